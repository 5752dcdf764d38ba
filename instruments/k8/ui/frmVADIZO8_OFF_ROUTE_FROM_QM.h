#pragma once

#include "common/driveinfo.h"
#include "common/usersettings.h"
#include "instruments/k8/ui/k8filetransfer.h"

#include <QString>

// What tells one family's card window from another's: its name, the card's
// volume label, its texts and the settings rows of its place.
struct CardWindowFamily
{
    QString WindowName;
    QString CardLabel;   // "VADIZO8"
    QString FamilyName;  // shown large: "K8"
    const char *English; // the caption, with its message number
    qint32 Message;
    const char *English2; // the card box's title
    qint32 Message2;
    NumberKey Left, Top;
    TextKey Folder; // the folder last chosen as a card
    MeasurementFileCollector Collector = MeasurementFileCollector::K8; // whose files the card holds
    bool PictureButtons = true; // Delete, Info and Exit show pictures, not only their captions
};
const CardWindowFamily &K8CardWindowFamily();

// The K8 card window (frmVADIZO8_OFF_ROUTE_FROM_QM): the off-route
// measurement files on the collector's memory card, one kind at a time, are
// listed from their headers, paired with a direction (a machine for
// balancing files) and stored; a file can be inspected or deleted, and with
// "Auto delete" a file is deleted once its rows are found in the database.
//
// The card is found among the mounted volumes by its label "VADIZO8" or the
// card serial number (common/cardlocator.h). Drive1 lists the mounted roots;
// a folder typed into it or picked with Browse stands for a card copied to
// disk, is shown as written and is offered again at the next opening when no
// card is found. Not modal.
class frmVADIZO8_OFF_ROUTE_FROM_QM : public K8FileTransferWindow
{
    Q_OBJECT
public:
    // `volumes`: where the card is looked for (tests give folders).
    explicit frmVADIZO8_OFF_ROUTE_FROM_QM(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());
    // The card window of another family.
    frmVADIZO8_OFF_ROUTE_FROM_QM(const CardWindowFamily &family, QWidget *parent, VolumeQueries &volumes);

    // The window's opening: position, kinds, tree, card search and listing.
    void Load();

    // The card: its root (a mount point or a folder, ending in "/"), empty
    // until one is known; its label and drive type text.
    QString CardDrive;
    QString CardVolumeName;
    QString CardDriveType;
    bool FilesListed = false;
    bool WindowLoading = false;

    // The first mounted card; false when there is none.
    bool FindVADIZO8Drive(QString &drive, QString &volumeName);
    // The type text of a root ("Removable", "HDD", "Network", "CD-ROM",
    // "RAM Disk", "Unknown") and its volume label.
    QString ShowDriveType(const QString &root, QString &typeText);
    // A drive chosen in Drive1 (an entry of the list or a typed folder).
    void ChooseDrive(const QString &entry);
    // Lists the files of the chosen kind in `folder`.
    void ShowFileList(const QString &folder);
    void EnableControls(bool enabled);
    void cmdDelete_Click();
    // Browse: the folder dialog from the folder chosen last; the folder
    // picked is chosen as the card.
    void cmdBrowse_Click();
    void Image1_Click();
    void Image2_Click();

    QComboBox *Drive1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblUnit = nullptr;
    QLabel *lblUnitName = nullptr;
    QLabel *lblDRIVE_Name = nullptr;
    QLabel *lblUnitType = nullptr;
    QLabel *lblDRIVE_Type = nullptr;
    QToolButton *Image1 = nullptr;
    QToolButton *Image2 = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdBrowse = nullptr;
    QCheckBox *ckAutoDelete = nullptr;
    // The folder dialog behind Browse (tests replace it): the folder picked,
    // "" when cancelled.
    std::function<QString(const QString &start)> PickFolder;

protected:
    void AfterTransfer(int index, const TransferOutcome &outcome) override;
    void KindChanged() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QString KindFolderOfCard() const;
    // `folder` as the status bar names it.
    QString StatusFolder(const QString &folder) const;
    void ListCard(const QString &statusPrefix, bool upper);
    void NoCard(const QString &statusPrefix);

    VolumeQueries &m_volumes;
    const CardWindowFamily &m_family;
    bool m_cardIsFolder = false; // the card is a copy on disk
};

// Registers the openers "ShowOffRouteVADIZO8" (the card window) and
// "ShowOffRouteFromFileK8" (the measurement files window).
void RegisterK8Commands();
