/*
 * Runs the update check behind a small frameless window and downloads what the user agrees to.
 * Check leads: it connects, fetches the tips and the version file, then offers a service pack or a
 * revision, and after that the meter's firmware. The version file fills the shared
 * UpdateVersionInfo, which ServicePackDownload and FirmwareStep read, so they must run after it.
 * Signed files go through FetchSigned into a private folder and are renamed into place only after
 * their checks. Cancel works through the shared UpdateAbortRequested flag, which Download turns
 * into its own result.
 */
#include "app/ui/frmftpdownload.h"

#include "app/ui/frmoption.h"

#include "app/modftp.h"
#include "app/startup.h"
#include "common/bytecodec.h"
#include "common/drawing.h"
#include "common/ini.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/signature.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The two pictures of the advertising panel: a hand-held meter, lit and dark.
QPixmap MeterPicture(bool lit)
{
    QPixmap picture(56, 72);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(60, 70, 85));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(6, 4, 44, 64), 8, 8);
    p.setBrush(lit ? QColor(150, 230, 150) : QColor(110, 130, 110));
    p.drawRect(QRectF(12, 12, 32, 20));
    p.setBrush(QColor(200, 200, 200));
    // The three buttons start at x = 12, 24 and 36 and are 8 wide, so the last ends at 44, level
    // with the right edge of the display above.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(12 + i * 12, 44, 8, 8));
    return picture;
}

// The advertising panel's text pairs.
const char *const kAdvertising[4][2] = {
    {"Brisel vibrometers measure overall vibration, bearing condition and spectra",
     "and carry the readings of a whole route back into your machine database."},
    {"Lumex and Tremo analysers collect routes with spectra and envelope spectra,",
     "balance rotors in place and record coast-downs."},
    {"New firmware for your Brisel meter arrives through this update window:",
     "it is checked against the publisher's signature before it is offered."},
    {"Training courses in vibration analysis are held every season;",
     "ask for the dates and places near you."},
};

// Uses std::rename because QFile::rename refuses a target that already exists, while here an older
// download has to be replaced. Both paths must be on one file system, which is why the private
// folders are made inside the destination.
bool RenameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

// Draws a grey ring with a dark quarter on it. Qt counts arc angles in sixteenths of a degree,
// anticlockwise from three o'clock, so the minus sign makes the quarter run clockwise: step 0
// covers three to twelve o'clock, step 1 six to three o'clock. Steps 0 to 3 make one full turn.
QPixmap BusyPicture(int step)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 210, 225), 4));
    p.drawEllipse(QRectF(4, 4, 24, 24));
    p.setPen(QPen(QColor(49, 84, 127), 4));
    p.drawArc(QRectF(4, 4, 24, 24), -step * 90 * 16, 90 * 16);
    return picture;
}

frmFTPDownload::frmFTPDownload(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmFTPDownload"));
    setWindowTitle(QStringLiteral("Orvanta software upgrade"));
    // Closing must not delete the window: Check may still be running in it, further down the call
    // stack.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setFixedWidth(460);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Label2 = new QLabel(QStringLiteral("Orvanta software upgrade"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setStyleSheet(QStringLiteral("background:#31547f; color:white; font-weight:bold; font-size:13pt; padding:8px;"));
    layout->addWidget(Label2);

    auto *busyBand = new QFrame(this);
    busyBand->setStyleSheet(QStringLiteral("background:#e9eef5;"));
    auto *busyLayout = new QHBoxLayout(busyBand);
    Image1 = new QLabel(busyBand);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(32, 32);
    for (int i = 0; i < 4; ++i)
    Image1->setPixmap(BusyPicture(0));
    busyLayout->addWidget(Image1);
    auto *lines = new QVBoxLayout;
    Label1 = new QLabel(QStringLiteral("Checking for updates..."), busyBand);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font-weight:bold;"));
    lblDownloadPath = new QLabel(QStringLiteral("Download path:"), busyBand);
    lblDownloadPath->setObjectName(QStringLiteral("lblDownloadPath"));
    lblDownloadPath->setStyleSheet(QStringLiteral("font-weight:bold;"));
    lblDownloadPath->setWordWrap(true);
    lines->addWidget(Label1);
    lines->addWidget(lblDownloadPath);
    busyLayout->addLayout(lines, 1);
    layout->addWidget(busyBand);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("AdvertisingPanel"));
    auto *panelLayout = new QHBoxLayout(panel);
    Image2 = new QLabel(panel);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedSize(56, 72);
    panelLayout->addWidget(Image2, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    Label3 = new QLabel(QStringLiteral("Instruments for predictive maintenance"), panel);
    Label3->setStyleSheet(QStringLiteral("font-weight:bold; color:#31547f;"));
    Label5 = new QLabel(panel);
    Label6 = new QLabel(panel);
    Label7 = new QLabel(QStringLiteral("Ask your Orvanta distributor for details."), panel);
    Label4 = new QLabel(QStringLiteral("www.orvanta.example"), panel);
    Label4->setStyleSheet(QStringLiteral("color:blue; text-decoration:underline;"));
    for (QLabel *label : {Label3, Label5, Label6, Label7, Label4}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    // The first text pair is set before the height is worked out below, so that the fixed height
    // has room for it.
    Label5->setText(QString::fromLatin1(kAdvertising[0][0]));
    Label6->setText(QString::fromLatin1(kAdvertising[0][1]));
    panelLayout->addLayout(texts, 1);
    layout->addWidget(panel);

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(22);
    auto *barHolder = new QHBoxLayout;
    barHolder->setContentsMargins(8, 4, 8, 4);
    barHolder->addWidget(Picture1);
    layout->addLayout(barHolder);

    auto *bottom = new QFrame(this);
    bottom->setStyleSheet(QStringLiteral("background:#e9eef5;"));
    auto *bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch(1);
    Command1 = new QPushButton(QStringLiteral("Cancel"), bottom);
    Command1->setObjectName(QStringLiteral("Command1"));
    bottomLayout->addWidget(Command1);
    layout->addWidget(bottom);
    connect(Command1, &QPushButton::clicked, this, &frmFTPDownload::Command1_Click);

    // Load. The download-path line keeps its room while hidden: the window
    // keeps one height, centred on its owner.
    QSizePolicy pathPolicy = lblDownloadPath->sizePolicy();
    pathPolicy.setRetainSizeWhenHidden(true);
    lblDownloadPath->setSizePolicy(pathPolicy);
    lblDownloadPath->hide();
    // The wrapped labels make the height depend on the width, so it is asked for at the width
    // fixed above. It has to be fixed before the window is centred, as centring needs the final
    // size.
    setFixedHeight(layout->hasHeightForWidth() ? layout->totalHeightForWidth(width()) : layout->totalSizeHint().height());
    CentreOuter(this, owner);
    Image2->setPixmap(MeterPicture(true));

    // The timer fires only while events are processed. Check runs in one go on the same thread, so
    // the animation moves only when something beneath it lets events through.
    Timer1 = new QTimer(this);
    Timer1->setInterval(333);
    connect(Timer1, &QTimer::timeout, this, &frmFTPDownload::Timer1_Timer);
    Timer1->start();

    // These four members hold the actions that reach outside the window. They can be replaced
    // after construction, and the code tests each for being empty before calling it. The main
    // window is looked up at the time of the call, and without one the close does nothing.
    CloseMainWindow = [] {
        WindowOpener *opener = TheWindowOpener();
        if (auto *main = qobject_cast<QWidget *>(opener != nullptr ? opener->OwnerWindow() : nullptr))
            main->close();
    };
    StartProgram = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    CloseDatabasesRoutine = [] { CloseDatabases(); };
    ShowUpdateServerOptions = [] {
        WindowOpener *opener = TheWindowOpener();
        frmOption dialog(qobject_cast<QWidget *>(opener != nullptr ? opener->OwnerWindow() : nullptr));
        dialog.ShowUpdateServer();
        dialog.exec();
    };
}

frmFTPDownload::~frmFTPDownload() = default;

void frmFTPDownload::ProcessEvents()
{
    QCoreApplication::processEvents();
}

// Events are processed straight away because the caller goes on with blocking work, and the new
// text would otherwise not be painted until later. A press of Cancel can be handled inside this
// call too.
void frmFTPDownload::SetStatus(const QString &text)
{
    Label1->setText(text);
    ProcessEvents();
}

void frmFTPDownload::ResetProgress()
{
    if (auto canvas = Picture1->canvas())
        DrawProgressBar(*canvas, 0, QStringLiteral("*"), RGB(0, 0, 192), 0);
    Picture1->update();
}

// Common ending for a check that breaks off. The cursor and the connection are dealt with before
// the message, because the message waits for the user and should not hold the connection open
// meanwhile. Restoring the cursor does no harm when none was set.
void frmFTPDownload::FailureEnding()
{
    QApplication::restoreOverrideCursor();
    CloseUpdateServer();
    ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                      QStringLiteral("Error connecting to Orvanta Server\n\nTry again later!"));
    ResetProgress();
}

// Only ever switches the tips on. When no tips file arrived, the user's own setting stays as it
// is.
void frmFTPDownload::Check2ShowTOOLTIP(bool flag)
{
    if (flag)
        UserSettings::Instance().Set(UserKey::ShowTipsAtStartup, true);
}

// Wraps one transfer and tells a cancel from a failure. The flag is read again after the transfer
// and goes before its result, so a file that arrived complete still counts as cancelled if Cancel
// was pressed meanwhile.
frmFTPDownload::Fetch frmFTPDownload::Download(const QString &folder, const QString &file, const QString &target,
                                               qint32 expected, qint64 maxBytes)
{
    if (isHidden() && UpdateAbortRequested)
        return Fetch::Cancelled; // Cancel was pressed between two transfers
    const bool ok = DownloadUpdateFile(folder, file, target, expected, Picture1, maxBytes);
    if (UpdateAbortRequested)
        return Fetch::Cancelled;
    return ok ? Fetch::Ok : Fetch::Failed;
}

// Fetches a file and its ".sig" into the incoming folder and checks the one against the other. The
// refusal text is filled only when the signature is missing or wrong; after a plain transfer
// failure it stays as the caller left it, so callers clear it first. The texts name the path in
// the destination, since the incoming folder is gone by the time the user reads them.
frmFTPDownload::Fetch frmFTPDownload::FetchSigned(const QString &folder, const QString &file, const QString &incoming,
                                                  qint32 expected, qint64 maxBytes, const QString &destination,
                                                  QByteArray *bytes, QString *refusal)
{
    const QString path = QDir(incoming).filePath(file);
    const QString signature = path + QStringLiteral(".sig");
    const QString named = QDir(destination).filePath(file);
    Fetch result = Download(folder, file, path, expected, maxBytes);
    // The signature is fetched only after the file itself has arrived, so a missing file costs one
    // transfer, not two.
    if (result == Fetch::Ok)
        result = Download(folder, file + QStringLiteral(".sig"), signature, 64, 64);
    if (result != Fetch::Ok) {
        // A file without its signature is refused like one with a wrong one.
        if (result == Fetch::Failed && QFileInfo::exists(path) && !QFileInfo::exists(signature))
            *refusal = SignatureCheckText(SignatureCheck::NoSignature, named);
        return result;
    }
    const SignatureCheck check = CheckFileSignature(path, bytes, maxBytes);
    if (check != SignatureCheck::Valid) {
        *refusal = SignatureCheckText(check, named);
        return Fetch::Failed;
    }
    return Fetch::Ok;
}

// Downloads one signed file and puts it into the destination if the signature holds and the
// optional accept test agrees. A result of Failed with an empty refusal means a transfer, folder
// or rename error, or a "no" from accept; the caller picks its message by this.
frmFTPDownload::Fetch frmFTPDownload::DownloadSigned(const QString &folder, const QString &file,
                                                     const QString &destination, qint32 expected,
                                                     const std::function<bool(const QByteArray &)> &accept,
                                                     QString *refusal)
{
    refusal->clear();
    QDir().mkpath(destination);
    // The files arrive in a private folder beside their destination, so that
    // nothing there is replaced before they have passed every check.
    QTemporaryDir incoming(destination + QStringLiteral("/.download-XXXXXX"));
    // The folder deletes itself with its contents on every return, so a rejected download leaves
    // nothing behind.
    if (!incoming.isValid())
        return Fetch::Failed;
    // The file may hold no more than the version file announced.
    QByteArray bytes;
    // An announced length of 40000 also becomes the limit of 40000 bytes. With a length of 0 or
    // less there is nothing to go by, and UpdateTextFileMaxBytes is the limit.
    const Fetch result = FetchSigned(folder, file, incoming.path(), expected,
                                     expected > 0 ? expected : UpdateTextFileMaxBytes, destination, &bytes, refusal);
    if (result != Fetch::Ok)
        return result;
    // The test gets the bytes handed back by the signature check, not a second reading of the
    // file, so both judge the same content.
    if (accept && !accept(bytes))
        return Fetch::Failed;
    const QString path = incoming.filePath(file);
    const QString target = QDir(destination).filePath(file);
    // The signature moves first. If the second rename fails, the new file is simply not there yet;
    // a new file never stands beside an old signature.
    if (!RenameOver(path + QStringLiteral(".sig"), target + QStringLiteral(".sig")) || !RenameOver(path, target))
        return Fetch::Failed;
    return Fetch::Ok;
}

// Downloads a service pack in two stages: first the small signed manifest, then the cabinet it
// describes. The cabinet's name and size come from the manifest, so a damaged, mismatched or
// outdated pack is turned down before the large transfer begins.
frmFTPDownload::Fetch frmFTPDownload::DownloadServicePack(const QString &folder, const QString &number,
                                                          const QString &destination, QString *refusal)
{
    refusal->clear();
    QDir().mkpath(destination);
    QTemporaryDir incoming(destination + QStringLiteral("/.download-XXXXXX"));
    if (!incoming.isValid())
        return Fetch::Failed;
    const QString cabinetName = QStringLiteral("Patchrun") + number + QStringLiteral(".cab");
    const QString cabinet = incoming.filePath(cabinetName);
    const QString manifest = ManifestPath(cabinet);
    const QString manifestName = QFileInfo(manifest).fileName();
    QByteArray text;
    Fetch result = FetchSigned(folder, manifestName, incoming.path(), 0, ManifestMaxBytes, destination, &text, refusal);
    if (result != Fetch::Ok)
        return result;
    const std::optional<ServicePackManifest> parsed = ParseManifest(text);
    // The manifest must name exactly the cabinet asked for. A properly signed manifest of another
    // pack is refused here.
    if (!parsed || parsed->Cabinet != cabinetName) {
        *refusal = QStringLiteral("The manifest %1 is damaged or names another cabinet.")
                       .arg(QDir::toNativeSeparators(QDir(destination).filePath(manifestName)));
        return Fetch::Failed;
    }
    // An empty or non-numeric setting gives 0, which stands for no service pack. With 5 installed,
    // a manifest for 4 is refused while 5 passes: a new revision comes under the same service pack
    // number, so equal must be allowed.
    const qint32 installed = UserSettings::Instance().Get(UserKey::ServicePack).trimmed().toInt();
    if (parsed->Number < installed) {
        *refusal = QStringLiteral("Service pack %1 is older than the installed service pack %2.")
                       .arg(parsed->Number)
                       .arg(installed);
        return Fetch::Failed;
    }
    // The expected size is a 32-bit parameter, so it is capped: 3,000,000,000 bytes become
    // 2,147,483,647. The limit passed beside it is 64 bits wide and keeps the full size.
    const qint32 expected = static_cast<qint32>(std::min<qint64>(parsed->Size, std::numeric_limits<qint32>::max()));
    result = Download(folder, cabinetName, cabinet, expected, parsed->Size);
    if (result != Fetch::Ok)
        return result;
    // Checks the cabinet while it still lies beside its manifest in the private folder, before
    // anything in the destination changes.
    const ServicePackCheck checked = CheckServicePack(cabinet);
    if (!checked.Valid) {
        // The text names the files where they would go, not the private folder.
        *refusal = QString(checked.Reason).replace(QDir::toNativeSeparators(incoming.path()), QDir::toNativeSeparators(destination));
        return Fetch::Failed;
    }
    const QString target = QDir(destination).filePath(cabinetName);
    // The cabinet moves last, so once it appears under its final name its manifest and signature
    // are already in place. The first rename that fails stops the rest.
    if (!RenameOver(manifest + QStringLiteral(".sig"), ManifestPath(target) + QStringLiteral(".sig"))
        || !RenameOver(manifest, ManifestPath(target))
        || !RenameOver(cabinet, target))
        return Fetch::Failed;
    return Fetch::Ok;
}

// Downloads the pack named in UpdateVersionInfo and asks whether to install it. The answer goes
// into install, while the returned step tells only whether the download succeeded, so a "no" still
// gives Offered. Check must have read the version file before.
frmFTPDownload::Step frmFTPDownload::ServicePackDownload(const QString &appPath, const QString &openingWords,
                                                         bool *install)
{
    *install = false;
    const QString number = UpdateVersionInfo.Last_SP;
    // The number becomes part of file names, as in "7" giving "Patchrun7.cab", so anything but
    // digits is turned away before a path is built from it.
    if (!IsDigitsOnly(number)) {
        ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                          QStringLiteral("The update server names no valid service pack (\"") + number
                              + QStringLiteral("\"). Nothing is downloaded."));
        return Step::Failed;
    }
    const QString cabinet = QStringLiteral("Patchrun") + number + QStringLiteral(".cab");
    const QString folder = appPath + QStringLiteral("/SP_Download");
    lblDownloadPath->setText(QStringLiteral("Download path: ") + folder + QLatin1Char('/') + cabinet);
    lblDownloadPath->show();
    SetStatus(QStringLiteral("Downloading..."));
    QString refusal;
    const Fetch result = DownloadServicePack(QString::fromLatin1(kServicePackFolder), number, folder, &refusal);
    // A cancel gets no download message here; the caller ends the check on Failed.
    if (result == Fetch::Cancelled)
        return Step::Failed;
    if (result == Fetch::Failed) {
        if (refusal.isEmpty())
            ShowUpdateMessage(UpdateMessageIcon::Exclamation, QStringLiteral("Download with error, please try again"));
        else
            ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                              refusal + QStringLiteral("\n\nThe service pack is refused and will not be installed."));
        return Step::Failed;
    }
    *install = ShowUpdateMessage(UpdateMessageIcon::Question,
                                 openingWords + number + QStringLiteral(" successufully downloaded in \n") + folder
                                     + QStringLiteral(" \n\nWould you like to upgrade Orvanta software now?"),
                                 UpdateMessageButtons::YesNo);
    return Step::Offered;
}

// Offers and fetches new firmware for the meter. Done means there was nothing to offer, Offered
// that the user was asked, even if the answer was no, and Failed that the check must stop. Check
// needs the difference to decide whether to report that all is up to date.
frmFTPDownload::Step frmFTPDownload::FirmwareStep(const QString &appPath)
{
    const UserSettings &settings = UserSettings::Instance();
    const QString serial = settings.Get(UserKey::BriselSerialNo);
    const QString meterVersion = settings.Get(UserKey::BriselSoftwareVersion);
    if (!FirmwareIsOffered(serial, meterVersion, UpdateVersionInfo.Last_Version))
        return Step::Done;
    const bool yes = ShowUpdateMessage(
        UpdateMessageIcon::Information,
        QStringLiteral("A new software version ") + UpdateVersionInfo.Last_Version
            + QStringLiteral(" for Brisel instrument is available on Orvanta update server!\n\n"
                             "Would you like to download now the the latest version for your Brisel instrument?\n"
                             "\tSerial number: ")
            + serial + QStringLiteral("\n\tSoftware version:") + meterVersion + QLatin1Char('\n'),
        UpdateMessageButtons::YesNoDefaultNo);
    if (!yes)
        return Step::Offered;
    const QString name = UpdateVersionInfo.BIN_FileName;
    // The name comes from the server and is joined to a local folder, so it is tested before any
    // use as a path.
    if (!IsSafeUpdateFileName(name)) {
        ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                          QStringLiteral("The update server names the firmware file \"") + name
                              + QStringLiteral("\", which is not accepted. Nothing is downloaded."));
        return Step::Failed;
    }
    SetStatus(QStringLiteral("Downloading..."));
    const qint32 length = UpdateVersionInfo.BIN_FileLenght;
    const qint32 crc = IniWholeNumber32(UpdateVersionInfo.BIN_FileCRC).value_or(-1);
    // The length is compared first. The check value is computed only when it matches, which also
    // means the size fits the 32-bit cast.
    auto accept = [length, crc](const QByteArray &bytes) {
        return bytes.size() == length && ComputeCrc16(bytes, static_cast<qint32>(bytes.size())) == crc;
    };
    // Set and restored around a single call with no return in between, so each override has its
    // counterpart on every outcome.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString refusal;
    const QString folder = appPath + QStringLiteral("/BIN");
    const Fetch result =
        DownloadSigned(QString::fromLatin1(kFirmwareFolder), name, folder, length, accept, &refusal);
    QApplication::restoreOverrideCursor();
    if (result == Fetch::Cancelled)
        return Step::Failed;
    if (result == Fetch::Failed) {
        ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                          refusal.isEmpty() ? QStringLiteral("Download with error, please try again")
                                            : refusal + QStringLiteral("\n\nThe firmware is refused."));
        return Step::Failed;
    }
    const QString file = QDir(folder).filePath(name);
    const QString loader = settings.Get(UserKey::BriselFirmwareLoader);
    // With no loader set, the user only learns where the file is. Otherwise the loader gets the
    // path as one separate argument, so blanks in it need no quoting. A loader that will not start
    // does not make the step fail, because the firmware is already in place.
    if (loader.isEmpty()) {
        ShowUpdateMessage(UpdateMessageIcon::Information,
                          QStringLiteral("The new firmware has been downloaded and verified:\n") + file
                              + QStringLiteral("\n\nLoad it into the meter with the meter's firmware loader."));
    } else if (!StartProgram || !StartProgram(loader, {file})) {
        ShowUpdateMessage(UpdateMessageIcon::Exclamation, QStringLiteral("The firmware loader ") + loader
                                                              + QStringLiteral(" cannot be started.\nThe verified firmware is ")
                                                              + file);
    }
    return Step::Offered;
}

// Runs the whole check from start to end and returns when it is over. Each early return first
// closes whatever connection was opened. The window stays in existence afterwards; whoever opened
// it disposes of it.
void frmFTPDownload::Check()
{
    show();
    ProcessEvents();
    CloseUpdateServer();
    const QString appPath = UserSettings::Instance().Get(UserKey::AppPath).trimmed();
    if (appPath.isEmpty()) {
        // Only the check ends; the program goes on.
        ShowUpdateMessage(UpdateMessageIcon::None,
                          QStringLiteral("Please run once the Orvanta application before check for updates!"));
        return;
    }
    // Picks the tips file: a setting of 2 leads to "ORVANTA_TIP2.txt", and a missing or
    // non-numeric setting falls back to 1.
    const qint32 language =
        IniLeadingNumber(ReadIniValue(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"),
                                      appPath + QStringLiteral("/Orvanta.ini")))
            .value_or(1);
    if (!UpdateServerFromSettings()) {
        // Nothing to connect to: one message, and the way to set the server.
        const QString host = UserSettings::Instance().Get(UserKey::UpdateHost).trimmed();
        const QString what = host.isEmpty()
            ? QStringLiteral("No update server is set.")
            : QStringLiteral("The update server \"%1\" has no valid port (a number from 1 to 65535).").arg(host);
        ResetProgress();
        const bool set = ShowUpdateMessage(UpdateMessageIcon::Question,
                                           what + QStringLiteral("\n\nSet the update server (host, user and "
                                                                 "password) in Options now?"),
                                           UpdateMessageButtons::YesNoDefaultNo);
        if (set && ShowUpdateServerOptions) {
            // The window is hidden before the options dialog opens, so that it does not cover it.
            // The check ends afterwards in either case; new server settings take effect with the
            // next check.
            hide();
            ShowUpdateServerOptions();
        }
        return;
    }
    if (!OpenUpdateServer(Picture1)) {
        FailureEnding();
        return;
    }

    SetStatus(QStringLiteral("Checking for latest file..."));
    const QString tips = QStringLiteral("ORVANTA_TIP%1.txt").arg(language);
    const Fetch tipsResult = Download(QString::fromLatin1(kTipsFolder), tips, appPath + QLatin1Char('/') + tips, 5000);
    Check2ShowTOOLTIP(tipsResult == Fetch::Ok);
    // Tips are an extra: if their transfer fails, the check goes on, and only a cancel ends it.
    if (tipsResult == Fetch::Cancelled) {
        FailureEnding();
        return;
    }
    const QString versionFile = appPath + QLatin1Char('/') + QString::fromLatin1(kVersionFileName);
    const Fetch versionResult =
        Download(QString::fromLatin1(kUpdateFolder), QString::fromLatin1(kVersionFileName), versionFile, 175);
    if (versionResult != Fetch::Ok) {
        if (versionResult == Fetch::Failed)
            ShowUpdateMessage(UpdateMessageIcon::Exclamation, QStringLiteral("Download with error, please try again"));
        FailureEnding();
        return;
    }
    SetStatus(QStringLiteral("Check for latest update file..."));
    if (!QFileInfo::exists(versionFile)) {
        CloseUpdateServer();
        ResetProgress();
        return;
    }
    // From here on the shared record describes the server's state. The offers below and both
    // download steps work from it.
    UpdateVersionInfo = ReadUpdateVersionInfo(versionFile);
    if (!UpdateVersionInfo.NumbersValid) {
        // A length or check value that is no number: the check stops here.
        CloseUpdateServer();
        ResetProgress();
        return;
    }

    const ServicePackOffer offer = CompareServicePack(
        UpdateVersionInfo.Last_SP, UserSettings::Instance().Get(UserKey::ServicePack), ProgramVersionMajor);
    // The comparison may hand back its own form of the number. It replaces the one read, because
    // the messages and the cabinet's name are built from Last_SP.
    if (!offer.Number.isEmpty())
        UpdateVersionInfo.Last_SP = offer.Number;
    bool offered = false;
    bool install = false;
    bool installRevision = false;
    // A newer service pack goes before a newer revision, so at most one of the two is offered per
    // check. After a "no" to either, the check still goes on to the firmware.
    if (offer.Newer) {
        offered = true;
        QString text = QStringLiteral("A new Service Pack version SP") + UpdateVersionInfo.Last_SP
                       + QStringLiteral(" for Orvanta application is available on Orvanta update server!\n");
        if (ProgramVersionMajor < 4)
            text += QStringLiteral("This ServicePack will upgrade Orvanta to Ver.4.0\n");
        text += QStringLiteral("Would you like to download now the the latest version of Service Pack?\n");
        if (ShowUpdateMessage(UpdateMessageIcon::Information, text, UpdateMessageButtons::YesNoDefaultNo)) {
            if (ServicePackDownload(appPath, QStringLiteral("Latest Service Pack version SP"), &install)
                == Step::Failed) {
                FailureEnding();
                return;
            }
        }
    } else if (ServerVersionIsNewer(UpdateVersionInfo.Major, UpdateVersionInfo.Minor, UpdateVersionInfo.Revision,
                                    ProgramVersionMajor, ProgramVersionMinor, ProgramVersionRevision)) {
        offered = true;
        const QString text = QStringLiteral("A new revision %1.%2.%3 for Orvanta application is available on Orvanta "
                                            "update server!\nWould you like to download now the the latest revision of "
                                            "the Service Pack?\n")
                                 .arg(UpdateVersionInfo.Major)
                                 .arg(UpdateVersionInfo.Minor)
                                 .arg(UpdateVersionInfo.Revision);
        if (ShowUpdateMessage(UpdateMessageIcon::Information, text, UpdateMessageButtons::YesNoDefaultNo)) {
            if (ServicePackDownload(appPath, QStringLiteral("Latest revision of the Service Pack version SP"),
                                    &installRevision)
                == Step::Failed) {
                FailureEnding();
                return;
            }
            if (installRevision) {
                // A revision is installed at once: the program goes on with
                // its databases closed, and the check with the firmware (the
                // server stays open for it until the check ends).
                if (StartProgram && ServicePackIsSigned(appPath + QStringLiteral("/SP_Download")))
                    StartProgram(InstallerProgram(), QStringList());
                if (CloseDatabasesRoutine)
                    CloseDatabasesRoutine();
            } else {
                ShowUpdateMessage(UpdateMessageIcon::Information,
                                  QStringLiteral("To update the Orvanta run manually\n")
                                      + InstallerProgram()
                                      + QStringLiteral("\nFirst close the Orvanta application!"),
                                  UpdateMessageButtons::Ok, QStringLiteral("Orvanta Update"));
            }
        }
    }
    // Set only by a "yes" to installing a new service pack. The firmware is left out in this case,
    // because the program is about to end.
    if (install) {
        // The program ends in order; its exit starts the installer, which
        // checks the signature again.
        CloseUpdateServer();
        ResetProgress();
        InstallServicePackAtExit = true;
        if (CloseMainWindow)
            CloseMainWindow();
        return;
    }

    const Step firmware = FirmwareStep(appPath);
    if (firmware == Step::Failed) {
        FailureEnding();
        return;
    }
    // The message that all is up to date appears only if neither the program nor the firmware had
    // anything to offer. A declined offer counts as offered.
    offered = offered || firmware == Step::Offered;
    QApplication::restoreOverrideCursor();
    if (!offered) {
        ResetProgress();
        ShowUpdateMessage(UpdateMessageIcon::Exclamation,
                          QStringLiteral("All software are up-to-date\n\nNo any upgrade is needed!"));
    }
    CloseUpdateServer();
    ResetProgress();
}

// Advances the animation about three times a second. A third of the tick count, rounded, gives
// roughly the seconds, and dividing by 10 gives the phase: tick 28 gives 9 and phase 0, tick 29
// gives 10 and phase 1. Phases 2, 3 and 4 show text pairs 1, 2 and 3; all others show pair 0. The
// meter is lit in even phases.
void frmFTPDownload::Timer1_Timer()
{
    Image1->setPixmap(BusyPicture(m_ticks % 4));
    Image1->setVisible(true);
    ++m_ticks;
    m_phase = static_cast<int>(std::nearbyint(m_ticks / 3.0)) / 10;
    const int pair = (m_phase >= 2 && m_phase <= 4) ? m_phase - 1 : 0;
    Label5->setText(QString::fromLatin1(kAdvertising[pair][0]));
    Label6->setText(QString::fromLatin1(kAdvertising[pair][1]));
    lblDownloadPath->hide();
    Image2->setPixmap(MeterPicture(m_phase % 2 == 0));
}

void frmFTPDownload::Command1_Click()
{
    // The flag is set before events are processed, so that code woken by them already sees the
    // cancel. Hiding the window then makes Download refuse any further transfer while the flag
    // stands.
    UpdateAbortRequested = true;
    ProcessEvents();
    hide(); // the opener unloads the window when the check has ended
}

// QDialog calls this for Esc. It takes the same path as the Cancel button, so a running transfer
// is told to stop instead of the window merely vanishing.
void frmFTPDownload::reject()
{
    Command1_Click();
}

// The window has no title bar, so a press of the left button on it starts a move by the window
// system. The native handle is null until the window has been created, hence the test.
void frmFTPDownload::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr)
        windowHandle()->startSystemMove();
    QDialog::mousePressEvent(event);
}
