/*
 * Shows the installer's one window and runs an installation from it. WizardStep says what the next
 * click does: 0 shows the welcome page, 1 runs Install, and 10 stands for the finished page.
 * Install goes from checks through extraction into a private working folder to staging, commit and
 * the recorded number; it hands back a failure text, and RunInstallation then picks the page.
 * InUseList is shared by the steps as the list of names to report, so it must be empty when each
 * one starts. It all runs on the window's own thread, so Pump lets the labels repaint between
 * files.
 */
#include "installer/ui/frmServicePack.h"

#include "common/drawing.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/signature.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "database/messagetablefile.h"
#include "installer/cabfile.h"
#include "installer/servicepack.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>

namespace {

constexpr int kWidth = 495;
constexpr int kHeight = 363;
const quint32 kProgressColour = RGB(0, 0, 192); // &HC00000

QString productTitle()
{
    return QStringLiteral("ServicePack Installer for Orvanta 4.0");
}

QString numberText()
{
    return QString::number(ServicePackNo);
}

QString runOnceText()
{
    return QStringLiteral("Before to install Service Pack ") + numberText() + QStringLiteral(" please run once Orvanta 4.0");
}

QFont tahoma(double points, bool bold = false)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The product's banner: the program's name and the service pack on a dark blue band.
QPixmap bannerPicture(int width, int height)
{
    QPixmap picture(width, height);
    picture.fill(QColor(3, 34, 98));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, height - 60, width, 60), QColor(60, 100, 170));
    p.setPen(Qt::white);
    p.setFont(tahoma(17, true));
    p.drawText(QRect(0, 40, width, 40), Qt::AlignCenter, QStringLiteral("Orvanta"));
    p.setFont(tahoma(9));
    p.drawText(QRect(0, 80, width, 24), Qt::AlignCenter, QStringLiteral("Service Pack ") + numberText());
    return picture;
}

QLabel *pageLabel(QWidget *parent, const QRect &place, const QFont &font)
{
    auto *label = new QLabel(parent);
    label->setGeometry(place);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("background: transparent; color: black;"));
    return label;
}

QPushButton *button(QWidget *parent, const QString &text, const QRect &place)
{
    auto *b = new QPushButton(text, parent);
    b->setGeometry(place);
    b->setFont(tahoma(8.25));
    return b;
}

} // namespace

frmServicePack::frmServicePack(QWidget *parent) : QDialog(parent)
{
    setFixedSize(kWidth, kHeight);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(ProgramIcon(QStringLiteral("system-software-update")));

    Picture1 = new QWidget(this);
    Picture1->setGeometry(3, 0, 489, 313);
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);

    Image1 = new QLabel(Picture1);
    Image1->setGeometry(0, 0, 159, 311);
    Image1->setScaledContents(true);
    Image1->setPixmap(bannerPicture(159, 311));

    Label1 = pageLabel(Picture1, QRect(175, 20, 305, 61), tahoma(11.25, true));
    Label2 = pageLabel(Picture1, QRect(176, 80, 305, 117), tahoma(8.25));
    Label3 = pageLabel(Picture1, QRect(176, 200, 305, 77), tahoma(8.25));
    picProg = new PictureBox(Picture1);
    picProg->setGeometry(176, 284, 305, 17);
    picProg->setFont(tahoma(8.25));
    chkReinstall = new QCheckBox(QStringLiteral("Install again a service pack that is installed already"), Picture1);
    // The box (y 250 to 270) lies inside Label3's area (y 200 to 277), so only one of them may
    // show: ShowWelcome clears Label3 when it shows the box, and RunInstallation hides the box
    // before Label3 gets any text.
    chkReinstall->setGeometry(176, 250, 305, 20);
    chkReinstall->setFont(tahoma(8.25));

    cmdBack = button(this, QStringLiteral("< &Back"), QRect(208, 328, 85, 25));
    cmdNext = button(this, QStringLiteral("&Next >"), QRect(292, 328, 85, 25));
    cmdCancel = button(this, QStringLiteral("Cancel"), QRect(392, 328, 85, 25));
    cmdNext->setDefault(true);
    connect(cmdNext, &QPushButton::clicked, this, &frmServicePack::cmdNext_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmServicePack::cmdBack_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmServicePack::cmdCancel_Click);

    // Centred on the screen by its frame, title bar included, once framed.
    CentreOuter(this, nullptr);

    // Ends in a slash because RouteDestination joins names straight onto it.
    ExecutableFolder = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    // The load: caption, then the welcome page.
    setWindowTitle(productTitle() + QStringLiteral(" SP") + numberText() + VersionText());
    // Step 0 makes the call below show the welcome page and move on to step 1; it must come after
    // every widget exists.
    WizardStep = 0;
    cmdNext_Click();
}

frmServicePack::~frmServicePack()
{
    RemoveTempFiles();
}

void frmServicePack::cmdNext_Click()
{
    // Pump runs events while Install is at work; a click that gets through must not start a second
    // run inside the first.
    if (m_running)
        return;
    switch (WizardStep) {
    case 0:
        ShowWelcome();
        break;
    case 1:
        RunInstallation();
        break;
    default:
        break;
    }
}

void frmServicePack::cmdBack_Click()
{
    // Back has no page logic of its own. It works from the failure page, where ShowFailure has set
    // WizardStep to 0, so the same call leads to the welcome page.
    cmdNext_Click();
}

void frmServicePack::cmdCancel_Click()
{
    close();
}

void frmServicePack::reject()
{
    // Escape reaches a QDialog as reject(). Passing it to close() lets closeEvent decide, so
    // Escape cannot hide the window during a run.
    close();
}

void frmServicePack::closeEvent(QCloseEvent *event)
{
    // A run is never left half done.
    if (m_running) {
        event->ignore();
        return;
    }
    RemoveTempFiles();
    // The base closeEvent is not called: QDialog's version would call reject(), which here leads
    // back to close().
    event->accept();
}

void frmServicePack::ShowWelcome()
{
    // Also reached by Back after a failure, so the controls a run may have changed are set again.
    // The tick in chkReinstall is left as the user set it.
    cmdBack->setEnabled(false);
    cmdNext->setEnabled(true);
    cmdCancel->setEnabled(true);
    cmdCancel->setText(QStringLiteral("Cancel"));
    picProg->hide();
    SetProgress(0);
    Label1->setText(QStringLiteral("Welcome to the ") + productTitle() + VersionText());
    Label2->setText(QStringLiteral("The ServicePack Installer(R) will upgrade Orvanta software to Ver.4.0 ")
                    + QStringLiteral(". To continue, click Next."));
    Label3->clear();
    chkReinstall->show();
    WizardStep = 1;
}

void frmServicePack::RunInstallation()
{
    cmdBack->setEnabled(true);
    cmdNext->setEnabled(false);
    cmdCancel->setEnabled(false);
    picProg->hide();
    SetProgress(0);
    Label1->setText(productTitle() + VersionText());
    Label2->clear();
    Label3->clear();
    chkReinstall->hide();
    // Both lists are only appended to during a run, so names from a failed earlier try would
    // otherwise be reported or installed again.
    InUseList.clear();
    CabEntries.clear();
    RemoveTempFiles();

    m_running = true;
    QString failure;
    const bool done = Install(failure);
    // Released only after Install has returned: its FileReplacement is a local whose destructor
    // may still put files back, and that must happen under the lock.
    m_lock.reset();
    m_running = false;
    if (done)
        ShowFinished();
    else
        ShowFailure(failure);
}

// The run's steps; false with the failure page's text when one fails. Nothing
// in the program folder or the settings changes before the last step.
bool frmServicePack::Install(QString &failure)
{
    const QString aborted = QStringLiteral("Installation aborted!");
    UserSettings &settings = UserSettings::Instance();

    // The program folder, and the cabinet in its download folder.
    const QString appPath = settings.Get(UserKey::AppPath).trimmed();
    // An empty setting and "0" both count as no folder known; main makes the same test before its
    // own recovery.
    if (appPath.isEmpty() || appPath == QStringLiteral("0")) {
        failure = runOnceText();
        return false;
    }
    InstallFolder = appPath.endsWith(QLatin1Char('/')) ? appPath : appPath + QLatin1Char('/');
    const QString download = DownloadFolder(InstallFolder);
    CabinetPath = ServicePackCabinet(download);
    if (!QFileInfo(CabinetPath).isFile()) {
        failure = QStringLiteral("File ") + CabinetPath + QStringLiteral(" missing!\nInstallation aborted");
        return false;
    }
    if (!QFileInfo(InstallFolder + QStringLiteral("Orvanta.ini")).isFile()) {
        failure = QStringLiteral("Orvanta 4.0 software must be installed first!\n") + runOnceText();
        return false;
    }
    auto unwritable = [&] {
        return QStringLiteral("The program folder ") + InstallFolder + QStringLiteral(" cannot be written.\n") + aborted;
    };
    // Asked before the recovery below, which needs to create a lock file in this folder.
    if (!FolderIsWritable(InstallFolder)) {
        failure = unwritable();
        return false;
    }

    // A swap that a killed run left unfinished is finished or undone first.
    if (RecoverInterruptedSwap(InstallFolder) == SwapRecovery::Failed) {
        failure = QStringLiteral("An earlier installation could not be finished or undone (") + SwapJournalPath(InstallFolder)
                  + QStringLiteral(").\n") + aborted;
        return false;
    }

    // Only a cabinet that its signed manifest names is installed, and only
    // the bytes that were checked: they are copied into a private working
    // folder as they are checked.
    m_work = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/Patchrun-XXXXXX"));
    const QString work = TempFolder();
    if (work.isEmpty()) {
        failure = QStringLiteral("The working folder cannot be created.\n") + aborted;
        return false;
    }
    const QString privateCabinet = work + QStringLiteral("/") + QFileInfo(CabinetPath).fileName();
    // All later reading uses privateCabinet; CabinetPath serves only for messages, so a change to
    // the download after this point does not reach the run.
    const ServicePackCheck checked = CheckServicePack(CabinetPath, privateCabinet);
    if (!checked.Valid) {
        failure = checked.Reason + QLatin1Char('\n') + aborted;
        return false;
    }
    // No older pack over a newer one; the same one again only when asked.
    const qint32 number = checked.Manifest.Number;
    // Text that is empty or not a number gives 0. With 5 recorded, pack 4 is refused, 5 needs the
    // tick, and 6 goes on.
    const qint32 installed = settings.Get(UserKey::ServicePack).trimmed().toInt();
    if (number < installed) {
        failure = QStringLiteral("Service pack %1 is older than the installed service pack %2.\n")
                      .arg(number)
                      .arg(installed)
                  + aborted;
        return false;
    }
    if (number == installed && !chkReinstall->isChecked()) {
        failure = QStringLiteral("Service pack %1 is installed already. To install it again, tick \"%2\" on the "
                                 "first page.\n")
                      .arg(number)
                      .arg(chkReinstall->text())
                  + aborted;
        return false;
    }

    // The listing.
    CabFile cab;
    cab.CabName = privateCabinet;
    // The entries are collected by signal while cab walks the cabinet, so CabEntries is to be used
    // only after GetInfo has returned.
    connect(&cab, &CabFile::FileFound,
            [this](const QString &fileName, const QDateTime &dateTime, qint64 size, const QString &path) {
                CabEntries.push_back({fileName, dateTime, size, path});
            });
    auto cabinetFailure = [&] {
        // Read when called, so the lambda serves both the listing and the extraction. The message
        // names the cabinet in the download folder, which the user can find, not the working copy.
        const CabError &e = cab.LastError();
        return QStringLiteral("Error %1 (%2) reading %3:\n%4\n")
                   .arg(QString::number(e.Number), e.Source, CabinetPath, e.Description)
               + aborted;
    };
    const qint32 entryCount = cab.FileCount();
    if (entryCount < 0 || !cab.GetInfo(QString())) {
        failure = cabinetFailure();
        return false;
    }

    // Nothing may hold the program folder: not a running Orvanta (its lock),
    // nor any process holding a file to be replaced open.
    m_lock = std::make_unique<QLockFile>(InstallFolder + ProgramLockFileName());
    m_lock->setStaleLockTime(0);
    // LockFailedError means that another process has the lock, which is dealt with below; any
    // other error means that the lock file itself could not be made.
    if (!m_lock->tryLock(0) && m_lock->error() != QLockFile::LockFailedError) {
        failure = unwritable();
        return false;
    }
    // The holder joins the same list as the open files, so the user sees everything to close at
    // once. pid stays 0 if the lock file tells nothing.
    if (!m_lock->isLocked()) {
        qint64 pid = 0;
        QString host;
        QString application;
        m_lock->getLockInfo(&pid, &host, &application);
        AddLine(QStringLiteral("Orvanta (process %1)").arg(pid));
        m_lock.reset();
    }
    QStringList destinations;
    bool programFiles = false;
    for (const CabEntry &entry : CabEntries) {
        const EntryRoute route = RouteOf(entry.FileName, ExecutableFolder);
        programFiles = programFiles || route == EntryRoute::ExecutableFolder;
        // The user's message table may be spelled in another case on disk, so the file really
        // there is looked up; every other entry replaces exactly its own name.
        destinations << (route == EntryRoute::MessageTable
                             ? FindFileIgnoringCase(InstallFolder + entry.FileName)
                             : RouteDestination(route, InstallFolder, entry.FileName, ExecutableFolder));
    }
    for (const QString &held : FilesHeldOpen(destinations))
        AddLine(QFileInfo(held).fileName());
    // Past this test the list is empty again, and the extraction and staging steps reuse it for
    // their own errors.
    if (!InUseList.isEmpty()) {
        failure = QStringLiteral("The following files are in use\n") + InUseList
                  + QStringLiteral("\nPlease close any Orvanta 4.0 programs and try again.\n") + aborted;
        return false;
    }
    // Program files go beside the running program, which must take them.
    if (programFiles && !FolderIsWritable(ExecutableFolder)) {
        failure = QStringLiteral("The folder of the program files %1 cannot be written: installing this service pack "
                                 "needs the right to write there (its owner or an administrator can install it).\n")
                      .arg(QDir::toNativeSeparators(ExecutableFolder))
                  + aborted;
        return false;
    }

    // Extraction, in one walk, into the working folder; each file is measured where it was written.
    Label2->clear();
    Label3->clear();
    cmdBack->setEnabled(false);
    picProg->show();
    const QString unpacked = work + QStringLiteral("/files");
    const QString extractionFailed = QStringLiteral("The following file(s) extracted with errors \n");
    int extracted = 0;
    connect(&cab, &CabFile::BeforeExtract, [this](const QString &fileName, bool &) {
        Label2->setText(QStringLiteral("Extracting file ") + QFileInfo(fileName).fileName());
        Pump();
    });
    connect(&cab, &CabFile::AfterExtract, [this, &extracted, entryCount](const QString &) {
        ++extracted;
        // Extraction fills the first 45 percent: 10 files of 20 give 0.225. The max avoids
        // dividing by zero for a count of 0.
        SetProgress(0.45f * float(extracted) / float(std::max(entryCount, 1)));
    });
    if (!cab.Extract(QString(), unpacked, QString())) {
        failure = cabinetFailure();
        return false;
    }
    auto unpackedPath = [&unpacked](const CabEntry &entry) {
        // Path and name are joined directly, so an entry.Path that is not empty has to end in a
        // slash.
        return unpacked + QLatin1Char('/') + entry.Path + entry.FileName;
    };
    for (const CabEntry &entry : CabEntries) {
        const QFileInfo written(unpackedPath(entry));
        if (!written.isFile() || written.size() != entry.Size)
            AddLine(entry.FileName);
    }
    if (!InUseList.isEmpty()) {
        failure = extractionFailed + InUseList + QStringLiteral("\nPlease try again.\n") + aborted;
        return false;
    }

    // Copying: every file is staged beside the one it replaces and measured there.
    FileReplacement replacement(InstallFolder, number);
    // Holds destinations, not entry names: the same name in two cabinet folders leads to one file,
    // because RouteDestination takes no account of entry.Path.
    QSet<QString> planned;
    for (size_t i = 0; i < CabEntries.size(); ++i) {
        const CabEntry &entry = CabEntries[i];
        const EntryRoute route = RouteOf(entry.FileName, ExecutableFolder);
        if (route != EntryRoute::MessageTable) {
            Label2->setText(QStringLiteral("Copying file ") + entry.FileName);
            Pump();
            const QString destination = RouteDestination(route, InstallFolder, entry.FileName, ExecutableFolder);
            // Two entries for one file cannot both be installed.
            if (planned.contains(destination)
                || !replacement.Stage(unpackedPath(entry), destination, entry.Size, route == EntryRoute::ExecutableFolder))
                AddLine(entry.FileName);
            planned.insert(destination);
        }
        // Staging covers 0.45 to 0.90: entry 5 of 10 (i = 4) gives 0.675.
        SetProgress(0.45f + 0.45f * float(i + 1) / float(CabEntries.size()));
    }
    // Returning here destroys replacement, whose destructor removes what was staged; no installed
    // file has been replaced yet.
    if (!InUseList.isEmpty()) {
        failure = extractionFailed + InUseList + QStringLiteral("\nPlease try again.\n") + aborted;
        return false;
    }

    // The message table: the user's copy with the new messages merged in, or the new table.
    const auto table = std::find_if(CabEntries.begin(), CabEntries.end(), [](const CabEntry &entry) {
        // The executable folder can be left out: RouteOf tests for the message table before it
        // looks there.
        return RouteOf(entry.FileName) == EntryRoute::MessageTable;
    });
    if (table != CabEntries.end()) {
        const QString installed = FindFileIgnoringCase(InstallFolder + table->FileName);
        // The user's table, or its backup when an interrupted swap left only that.
        QString users = installed;
        if (!QFileInfo(users).isFile())
            users = FindFileIgnoringCase(SwapOldPath(InstallFolder + table->FileName));
        // A backup's name is its file's name plus a suffix, so the length of SwapOldPath for an
        // empty path is the number of characters to cut. The target then keeps the spelling of the
        // user's own file.
        const QString target = users == installed ? installed : users.chopped(SwapOldPath(QString()).size());
        if (QFileInfo(users).isFile()) {
            Label2->setText(QStringLiteral("Upgrading file ") + table->FileName);
            Pump();
            // The size is not checked, because the listing gives that of the cabinet's table, not
            // of the user's.
            if (!replacement.Stage(users, target, -1)) {
                failure = extractionFailed + QStringLiteral("       - ") + table->FileName
                          + QStringLiteral("\n\nPlease try again.\n") + aborted;
                return false;
            }
            QString why;
            // The merge works on the staged copy, so a failed merge costs only that copy and the
            // user's table stays as it was.
            if (!UpGradeMessage(unpackedPath(*table), FileReplacement::StagedPath(target), &why)) {
                failure = QStringLiteral("The message table could not be updated:\n") + why
                          + QStringLiteral("\n") + aborted;
                return false;
            }
        } else {
            Label2->setText(QStringLiteral("Copying file ") + table->FileName);
            Pump();
            if (!replacement.Stage(unpackedPath(*table), installed, table->Size)) {
                failure = extractionFailed + QStringLiteral("       - ") + table->FileName
                          + QStringLiteral("\n\nPlease try again.\n") + aborted;
                return false;
            }
        }
    }

    // Every new file into its place at once, then the number of the service pack.
    SetProgress(0.95f);
    QString notReplaced;
    // Commit has already put the files back when it fails, so unlike the two steps below this one
    // calls no Restore.
    if (!replacement.Commit(&notReplaced)) {
        failure = QStringLiteral("The file ") + notReplaced
                  + QStringLiteral(" could not be replaced; every file was put back.\n") + aborted;
        return false;
    }
    if (!replacement.MarkWhole()) {
        replacement.Restore();
        failure = QStringLiteral("The installation journal could not be written; every file was put back.\n") + aborted;
        return false;
    }
    // The number is recorded after the files are in place but before Finish: this is the last step
    // whose failure is undone here, and undoing it needs the backups that Finish removes.
    if (!settings.Set(UserKey::ServicePack, QString::number(number))) {
        replacement.Restore();
        failure = QStringLiteral("The service-pack number could not be recorded; every file was put back.\n") + aborted;
        return false;
    }
    replacement.Finish();
    SetProgress(1);
    return true;
}

bool frmServicePack::UpGradeMessage(const QString &strSourceFile, const QString &strDestFile, QString *error)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::UpGradeMessage(strSourceFile, strDestFile, error);
}

void frmServicePack::ShowFailure(const QString &text)
{
    Label2->setText(text);
    Label3->setText(QStringLiteral("Press Cancel to exit"));
    cmdBack->setEnabled(true);
    cmdNext->setEnabled(false);
    cmdCancel->setEnabled(true);
    WizardStep = 0;
}

void frmServicePack::ShowFinished()
{
    Label2->setText(QStringLiteral("Setup successfully done"));
    Label3->setText(QStringLiteral("Press Finish to exit"));
    cmdCancel->setText(QStringLiteral("Finish"));
    cmdCancel->setEnabled(true);
    cmdCancel->setFocus();
    picProg->hide();
    cmdNext->setEnabled(false);
    cmdBack->setEnabled(false);
    // A step without a case in cmdNext_Click, so no click can start another run.
    WizardStep = 10;
}

void frmServicePack::RemoveTempFiles()
{
    // QTemporaryDir deletes its folder with everything in it on destruction. Resetting an empty
    // pointer does nothing, so closeEvent and the destructor may both call this.
    m_work.reset();
}

QString frmServicePack::TempFolder() const
{
    // An empty string stands both for no folder and for one that could not be created.
    return m_work && m_work->isValid() ? m_work->path() : QString();
}

void frmServicePack::SetProgress(float fraction)
{
    m_progress = fraction;
    DrawProgressBar(*picProg->canvas(), fraction, QStringLiteral("*"), kProgressColour, 0);
}

void frmServicePack::AddLine(const QString &name)
{
    InUseList += QStringLiteral("       - ") + name + QLatin1Char('\n');
}

void frmServicePack::Pump()
{
    // Labels repaint here, while clicks and keys wait in the queue until normal event handling
    // resumes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
