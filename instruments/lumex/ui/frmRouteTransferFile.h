#pragma once

#include "alarms/closingprotocol.h"

#include <QDialog>
#include <QString>

#include <functional>

class CommonDialogRunner;
class PictureBox;
class QCheckBox;
class QPushButton;
class QTreeWidget;

// Unloading a route of a route transfer file (".tr4", read only): the routes
// the file holds (name, total, measured, source database), and Transfer for
// the selected one. The report of each transfer is shown at its end; closing
// prints the transfer report when asked and, after anything was stored, runs
// the alarm-status step. The file shown is kept in "FileTransfer"/"FileName"
// (shared with the transfer-file window).
class frmRouteTransferFile : public QDialog
{
    Q_OBJECT
public:
    explicit frmRouteTransferFile(QWidget *parent = nullptr);

    // What the window asks and shows; tests replace them.
    std::function<bool(const QString &text)> AskYesNo;
    std::function<void(const QString &report)> ShowReport;
    std::function<void(quint8 alarmKind, double transDate, qint32 rows)> PrintTransferReport;
    AlarmClosingProtocol Closing;
    CommonDialogRunner *Dialogs = nullptr; // null: Qt's dialogs

    // State.
    QString RouteFilePath;
    double TransferDate = 0;
    qint32 SpectraStored = 0, TimeSignalsStored = 0, EnvelopesStored = 0;

    // Shows the routes of the file at `path` and keeps it as the file in use;
    // a file that cannot be read is named in a warning and not taken.
    void OpenRouteTransferFile(const QString &path);
    // Transfer enabled while a route is listed.
    void ActivateLX2ROUTE_Transfer();
    void cmdFile_Click();
    // Takes a chosen name (".tr4" appended when it ends otherwise).
    void ChooseFile(const QString &name);
    void cmdTransfer_Click();

    PictureBox *picProg1 = nullptr;
    QTreeWidget *lvListLX = nullptr;
    QPushButton *cmdFile = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QCheckBox *Check1 = nullptr;      // "Update alarms"
    QCheckBox *ckAutoReport = nullptr; // "Automatic Alarm Report"
    QPushButton *cmdExit = nullptr;

    static constexpr int RowTagRole = Qt::UserRole + 2;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DrawBar(float fraction, const QString &text);
    void ShowListColumns();
    void RunClosing();
    bool m_closed = false;
    bool m_ascending = true;
};

// Shows the route transfer file window, modeless over the main window.
void ShowLumexRouteFileTransfer();
