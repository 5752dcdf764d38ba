#pragma once

#include "common/ui/sizeddialog.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class DbConnection;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The machine exchange ("Machine exchange"): copies machines of one
// registered database (the source) into plants of another (the
// destination), each side on a connection of its own. Source machines are
// placed under destination plants as waiting nodes ("N" + MachineID, tag
// "NEW", picture 40); Save copies every waiting machine through
// CopyMachineToDatabase (database/machinecopy.h) with the three options, a
// copied node turning into a machine node (picture 4, no tag), and marks the
// destination's alarm status stale when anything was copied. A copy that
// fails leaves the destination unchanged and its node waiting. Nothing is
// stored when the window closes.
class frmMoveDatabase : public SizedDialog
{
    Q_OBJECT
public:
    // `settings`: the connection registry; null: CurrentDatabase's.
    explicit frmMoveDatabase(QWidget *parent = nullptr, DbConnection *settings = nullptr);
    ~frmMoveDatabase() override;

    // False, after message 602, when "Orvanta.dat" is missing (exec() then
    // does not open the window).
    bool IsLoaded() const { return m_loaded; }
    int exec() override;

    void RefreshButoane();
    void cmbSource_Click();
    void cmbDestination_Click();
    void tvTreeSource_NodeClick();
    void tvTreeDestination_NodeClick();
    void ck2_Click();
    void cmdMove_Click();
    void cmdRemove_Click();
    void cmdSave_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // The node tag of a placed machine waiting to be copied.
    static QString NodeTag(const QTreeWidgetItem *item);

    std::unique_ptr<DbConnection> SourceConnection;
    std::unique_ptr<DbConnection> DestinationConnection;

    // Replaceable (tests): a message box.
    std::function<void(const QString &text)> ShowMessage;

    QLabel *Label1, *Label2;
    QComboBox *cmbSource, *cmbDestination;
    QLabel *lblSVTypeS, *lblSVNameS, *lblDBNameS, *lblSVTypeD, *lblSVNameD, *lblDBNameD;
    QTreeWidget *tvTreeSource, *tvTreeDestination;
    QPushButton *cmdMove, *cmdRemove, *cmdSave, *cmdOK, *cmdCancel;
    QCheckBox *ck1, *ck2, *ck3;
    QLabel *lbl1, *lbl2, *lbl3;
    PictureBox *picProg;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ChooseDatabase(bool source);
    DbConnection &Settings() const;

    DbConnection *m_settings = nullptr;
    bool m_loaded = false;
    bool m_saving = false;
};

// The opener of "butDExportDatabase": the window modally over the main window.
void ShowMoveDatabase();
