#pragma once

#include "common/usersettings.h"
#include "instruments/k8/ui/k8filetransfer.h"

#include <QString>
#include <QStringList>

#include <array>

class CommonDialogRunner;

// What tells one family's measurement files window from another's.
// The title of the file dialog of one kind.
struct PickTitle
{
    qint32 Message;
    const char *English;
};

struct FilesWindowFamily
{
    QString WindowName;
    QString FamilyName;          // "K8", in the dialog's filters and the caption
    std::array<PickTitle, 4> PickTitles; // spectra, envelopes, coast-downs, balancing
    int MaximumPickedFiles;      // the most files one pick lists
    NumberKey Left, Top;
    TextKey Folder;     // the folder of the last pick
    MeasurementFileCollector Collector = MeasurementFileCollector::K8; // whose files it lists
    bool PictureButtons = false; // Add, Info and Exit show pictures beside their captions
};
const FilesWindowFamily &K8FilesWindowFamily();

// The K8 measurement files window (frmVADIZO8measFromFile, a child window of
// the main window): measurement files picked from any folder, one kind at a
// time, are listed, paired with a direction (a machine for balancing files)
// and stored as in the card window. It never deletes a file.
class frmVADIZO8measFromFile : public K8FileTransferWindow
{
    Q_OBJECT
public:
    explicit frmVADIZO8measFromFile(QWidget *parent = nullptr);
    // The measurement files window of another family.
    frmVADIZO8measFromFile(const FilesWindowFamily &family, QWidget *parent);

    // The most files one pick of the K8 window lists (the dialog's title announces it).
    static constexpr int MaximumPickedFiles = 4000;

    // The file dialogs (tests answer them).
    CommonDialogRunner *Dialogs = nullptr;

    void Load();
    // The pick of cmdAdd: the open-file dialog with several files allowed.
    void cmdAdd_Click();
    // Lists the picked files of the chosen kind; false when the folder cannot be opened.
    bool ShowFileList(const QString &folder);
    void EnableControls(bool enabled);

    // The folder of the last pick and the names picked in it, in the dialog's order.
    QString PickedFolder;
    QStringList PickedFiles;

    QPushButton *cmdAdd = nullptr;

protected:
    void AfterTransfer(int index, const TransferOutcome &outcome) override;
    void KindChanged() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowNoFolder();

    const FilesWindowFamily &m_family;
};
