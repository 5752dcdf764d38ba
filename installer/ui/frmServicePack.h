#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <memory>
#include <vector>

class CabFile;
class PictureBox;
class QCheckBox;
class QLabel;
class QLockFile;
class QPushButton;
class QTemporaryDir;

// One entry of the cabinet as the listing reported it.
struct CabEntry
{
    QString FileName; // without folder
    QDateTime DateTime;
    qint64 Size = 0;  // uncompressed length in bytes
    QString Path;     // the folder inside the cabinet with a trailing "/", empty at the top
};

// The service-pack installer's wizard (Patchrun's only window): a welcome
// page, then one run that checks, unpacks, replaces the program's files,
// merges the message table and records the service-pack number, ending on a
// failure page or the finished page. Texts are fixed English.
//
// The program folder is the setting "General"/"AppPath" (the user's data
// folder, which Orvanta writes at every start); the cabinet lies in its
// "SP_Download" folder beside its signed manifest (common/signature.h),
// which names the pack's number: a pack older than the installed one is
// refused, one of the same number only installed again when the user ticks
// chkReinstall, and the number recorded is the manifest's. A run changes
// nothing unless every step succeeds: new files are staged beside the old
// ones and swapped in together at the end, the old ones put back on any
// failure, and "ServicePack" is written only after that.
class frmServicePack : public QDialog
{
    Q_OBJECT

public:
    explicit frmServicePack(QWidget *parent = nullptr);
    ~frmServicePack() override;

    // 0 the welcome page is due, 1 the welcome page is shown (Next runs the
    // installation), 10 the installation finished.
    qint16 WizardStep = 0;
    // The program folder with a trailing "/".
    QString InstallFolder;
    // The folder of the running program's executable with a trailing "/":
    // program files go there (Orvanta starts the installer installed beside
    // itself, so it is this program's own folder); data files and the
    // message table stay in InstallFolder.
    QString ExecutableFolder;
    // The cabinet found in the download folder.
    QString CabinetPath;
    std::vector<CabEntry> CabEntries;
    // The files a failure names, each line "       - name" and a line break.
    QString InUseList;

    // The page logic of the current WizardStep (Next and Back alike).
    void cmdNext_Click();
    void cmdBack_Click();
    // Closes the window (not while a run is in progress).
    void cmdCancel_Click();

    // Merges the message table `strSourceFile` into `strDestFile`; true when
    // merged, otherwise `error` says why and `strDestFile` is unchanged.
    bool UpGradeMessage(const QString &strSourceFile, const QString &strDestFile, QString *error = nullptr);
    // Removes the working folder of the last run (nothing when there is none).
    void RemoveTempFiles();
    // The working folder of the current run; empty when there is none.
    QString TempFolder() const;

    // The part of the progress strip drawn (0 to 1).
    float ProgressFraction() const { return m_progress; }

    QWidget *Picture1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr; // page title
    QLabel *Label2 = nullptr; // page text, progress line, result and error texts
    QLabel *Label3 = nullptr; // "Press Cancel to exit", "Press Finish to exit"
    PictureBox *picProg = nullptr;
    // On the welcome page: install a service pack of the installed number again.
    QCheckBox *chkReinstall = nullptr;
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Escape closes the window as Cancel does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void ShowWelcome();
    void RunInstallation();
    bool Install(QString &failure);
    void ShowFailure(const QString &text);
    void ShowFinished();
    void SetProgress(float fraction);
    void AddLine(const QString &name);
    void Pump();

    float m_progress = 0;
    bool m_running = false;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<QLockFile> m_lock;
};
