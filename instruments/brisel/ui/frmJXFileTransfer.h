#pragma once

#include "instruments/brisel/ui/briselwindowparts.h"
#include "instruments/brisel/briselfile.h"

#include <QWidget>
#include <QString>

#include <functional>

class PictureBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The window that imports a Brisel transfer file (".jxr") into the open
// database: a child window of the main window with a fixed border, sized so
// that the longest download date shows whole. Open File is disabled while an
// import runs; closing during an import asks it to stop and closes once the
// row in hand is done.
class frmJXFileTransfer : public QWidget
{
    Q_OBJECT
public:
    explicit frmJXFileTransfer(QWidget *parent = nullptr);

    // The Open File click: asks for a file, opens and checks it.
    void OpenFileClicked();
    // The import of the open file.
    void TransferJX2ROUTE();
    void ClearLabels();

    BriselTransferFile File;
    bool FileOpen = false;
    bool AbortRequested = false;
    bool Busy = false;
    double TransferDate = 0;
    BriselFileImport LastImport;

    // Tests replace them.
    std::function<QString()> ChooseTransferFile; // the path, empty when cancelled
    BriselWindowServices Services = DefaultBriselWindowServices(this);
    std::function<void(const QString &report)> ShowReport;

    QPushButton *Command1 = nullptr;
    QPushButton *cmdUnLoad = nullptr;
    QPushButton *cmdAbort = nullptr;
    QPushButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QLineEdit *txtFileName = nullptr;
    QLabel *lblSerialNo = nullptr;
    QLabel *lblVersion = nullptr;
    QLabel *lblDownload = nullptr;
    QLabel *lblRecord = nullptr;
    QLabel *lblRouteName = nullptr;
    PictureBox *picProg1 = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Refused while an import runs (the import is asked to stop and the
    // window closes after it); otherwise the closing steps run.
    void closeEvent(QCloseEvent *event) override;

private:
    // `text` as the bar shows it, "*" for the percentage.
    void DrawProgressBar(double fraction, const QString &text = QStringLiteral("*"));
    bool m_closePending = false;
};

// "ShowBriselFileTransfer": opens the window inside the main window, or
// brings the open one to the front.
void RegisterBriselFileCommands();
