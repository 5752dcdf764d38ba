/*
 * Reads one drive through m_drive and copies the findings into rows of boxes and a picture.
 * ShowDriveInfo hands over the drive's name before exec; the first show event then runs Form_Load,
 * which sets the drive and fills the window. The Refresh button has the drive object read again
 * and fills the window the same way. GetDriveInfo is the step both share, and it treats a present
 * drive and an absent one differently.
 */
#include "common/ui/frmDriveInfo.h"

#include "common/programicons.h"
#include "common/windowopener.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr int kPictureSize = 48;

QPixmap DrivePicture(const char *themeName, QStyle::StandardPixmap fallback, QStyle *style)
{
    const QIcon icon = ProgramIcon(QString::fromLatin1(themeName), style->standardIcon(fallback));
    return icon.pixmap(kPictureSize, kPictureSize);
}

// The hourglass while the drive is read.
class BusyPointer
{
public:
    // QApplication keeps override cursors on a stack, so this push needs exactly one pop. The
    // destructor gives it on every way out of the scope.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor a second time.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

QString BooleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

frmDriveInfo::frmDriveInfo(QWidget *parent, VolumeQueries &volumes)
    : QDialog(parent)
    , m_drive(volumes)
{
    setObjectName(QStringLiteral("frmDriveInfo"));
    setWindowTitle(QStringLiteral("DriveInfo"));
    setWindowIcon(QIcon());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The position of a caption is its row and its index in lbl and txt. GetDriveInfo fills the
    // boxes by the same numbers, so a caption moved here must move there too.
    static const char *const captions[] = {"Volume Label:",        "Volume Serial Number:",    "Total Space:",
                                           "Total Free Space:",    "Available Free Space:",    "Maximum Filename Length:",
                                           "File System Name:",    "Drive Type:",              "Volume Compressed:",
                                           "File-Based Compression:", "Case Preserved:"};
    Frame1 = new QGroupBox(QStringLiteral("Volume Statistics"), this);
    auto *grid = new QGridLayout(Frame1);
    for (int i = 0; i < 11; ++i) {
        lbl[i] = new QLabel(QString::fromLatin1(captions[i]), Frame1);
        lbl[i]->setObjectName(QStringLiteral("lbl%1").arg(i));
        txt[i] = new QLineEdit(Frame1);
        txt[i]->setObjectName(QStringLiteral("txt%1").arg(i));
        txt[i]->setReadOnly(true);
        txt[i]->setMinimumWidth(260);
        lbl[i]->setBuddy(txt[i]);
        grid->addWidget(lbl[i], i, 0);
        grid->addWidget(txt[i], i, 1);
    }

    QStyle *s = style();
    // The order follows the numbers of DrivePictureNumber, each one higher than its index here.
    ImageList1 = {DrivePicture("media-flash", QStyle::SP_DriveFDIcon, s),
                  DrivePicture("drive-harddisk", QStyle::SP_DriveHDIcon, s),
                  DrivePicture("drive-optical", QStyle::SP_DriveCDIcon, s),
                  DrivePicture("drive-removable-media", QStyle::SP_DriveFDIcon, s)};
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPictureSize, kPictureSize);
    // Stays hidden until GetDriveInfo has a picture for the drive.
    Image1->hide();

    cmdRefresh = new QPushButton(QStringLiteral("&Refresh"), this);
    cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    cmdExit = new QPushButton(QStringLiteral("Exit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(cmdRefresh, &QPushButton::clicked, this, &frmDriveInfo::cmdRefresh_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDriveInfo::cmdExit_Click);

    auto *side = new QVBoxLayout;
    side->addWidget(Image1, 0, Qt::AlignHCenter);
    side->addStretch(1);
    side->addWidget(cmdRefresh);
    side->addWidget(cmdExit);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Frame1, 1);
    layout->addLayout(side);
}

frmDriveInfo::~frmDriveInfo() = default;

void frmDriveInfo::showEvent(QShowEvent *event)
{
    // The load waits for the first showing because the drive is named after construction. Qt also
    // sends a show event when a minimised window is restored, and the flag keeps that from loading
    // the drive again.
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmDriveInfo::Form_Load()
{
    // Set here and not in showEvent, so that a direct call before the window shows also counts as
    // the load.
    m_loaded = true;
    BusyPointer busy;
    m_drive.setDrive(m_driveLetter);
    GetDriveInfo();
}

void frmDriveInfo::GetDriveInfo()
{
    if (m_drive.Present()) {
        txt[0]->setText(m_drive.Label());
        txt[1]->setText(m_drive.SerialNumberEx());
        txt[2]->setText(FormatSize(m_drive.TotalSpace(), true));
        txt[3]->setText(FormatSize(m_drive.FreeSpace(), true));
        txt[4]->setText(FormatSize(m_drive.AvailableSpace(), true));
        // FAT keeps eight-character names, whatever the system reports.
        txt[5]->setText(m_drive.FileSystem().toUpper() == QLatin1String("FAT")
                            ? QStringLiteral("8")
                            : QString::number(m_drive.MaxFilenameLength()));
        txt[6]->setText(m_drive.FileSystem());
        txt[7]->setText(m_drive.DriveTypeEx());
        txt[8]->setText(BooleanText(m_drive.FileSystemFlag(FileSystemFlagBit::VolumeIsCompressed)));
        txt[9]->setText(BooleanText(m_drive.FileSystemFlag(FileSystemFlagBit::FileCompression)));
        txt[10]->setText(BooleanText(m_drive.FileSystemFlag(FileSystemFlagBit::CasePreservedNames)));
    } else {
        // A refresh may find the drive gone after an earlier fill, so the old figures must not
        // stay.
        for (QLineEdit *box : txt)
            box->clear();
        const quint32 type = m_drive.DriveType();
        // The type is shown even without a volume, and the label box then carries the reason. An
        // optical drive without a disc shows its type and "[Disc Not Present]", with the other
        // nine boxes empty. A type not listed below leaves the label box empty as well.
        txt[7]->setText(DriveTypeText(type));
        if (type == DriveTypeCode::NoRootDirectory)
            txt[0]->setText(QStringLiteral("[Drive Not Mapped]"));
        else if (type == DriveTypeCode::Removable)
            txt[0]->setText(QStringLiteral("[Disk Not Present]"));
        else if (type == DriveTypeCode::CdRom)
            txt[0]->setText(QStringLiteral("[Disc Not Present]"));
    }

    // Runs after both branches, so an absent drive can still get a picture by its type.
    m_shownPicture = DrivePictureNumber(m_drive.DriveType(), m_drive.SerialNumberValue());
    if (m_shownPicture == 0) {
        Image1->hide();
        Image1->clear();
    } else {
        // Picture numbers start at 1 because 0 means none: picture 3 is index 2.
        Image1->setPixmap(ImageList1[static_cast<size_t>(m_shownPicture - 1)]);
        Image1->show();
    }
}

void frmDriveInfo::cmdRefresh_Click()
{
    BusyPointer busy;
    m_drive.Refresh();
    GetDriveInfo();
}

void frmDriveInfo::cmdExit_Click()
{
    close();
}

void ShowDriveInfo(const QString &drive)
{
    WindowOpener *opener = TheWindowOpener();
    // With no opener, or an owner that is not a widget, this is null and the window opens without
    // a parent.
    auto *owner = opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    frmDriveInfo window(owner);
    window.setoDriveLetter(drive);
    window.exec();
}
