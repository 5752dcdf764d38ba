/*
 * Describes one drive and tells whether it is the collector's card. The constructor only builds
 * the empty labels: the caller sets the drive with setoDriveLetter and then calls Form_Load, which
 * has GetDriveInfo read the drive into the public fields and turns those into text. The card label
 * and collector name handed to the protected constructor let a derived window serve another
 * collector with the same code.
 */
#include "instruments/k9/ui/frmVOVIZE9SDCardInfo.h"

#include "common/cardlocator.h"
#include "common/programicons.h"
#include "common/ui/windowregistry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

frmVOVIZE9SDCardInfo::frmVOVIZE9SDCardInfo(QWidget *parent, VolumeQueries &volumes)
    : frmVOVIZE9SDCardInfo(parent, volumes, QStringLiteral("VOVIZE9"), QStringLiteral("K9"))
{
    setObjectName(QStringLiteral("frmVOVIZE9SDCardInfo"));
    setWindowTitle(QStringLiteral("Drive Info"));
}

// `cardLabel` has to be in capitals, since GetDriveInfo compares it with the volume label after
// turning that into capitals.
frmVOVIZE9SDCardInfo::frmVOVIZE9SDCardInfo(QWidget *parent, VolumeQueries &volumes, const QString &cardLabel,
                                           const QString &collector)
    : QDialog(parent), m_cardLabel(cardLabel), m_collector(collector), m_info(volumes)
{
    auto *frame = new QGroupBox(QStringLiteral("Property"), this);
    auto *grid = new QGridLayout(frame);
    for (int i = 0; i < 6; ++i) {
        Label1[size_t(i)] = new QLabel(frame);
        grid->addWidget(Label1[size_t(i)], i, 0);
    }
    // The drive's line beside the picture: a mount point, longer than a drive
    // letter, goes on over as many lines as it needs.
    Label1[1]->setWordWrap(true);
    grid->setVerticalSpacing(2);
    grid->setColumnStretch(0, 1);
    Image1 = new QLabel(frame);
    Image1->setFrameShape(QFrame::Box);
    Image1->setFixedSize(50, 50);
    Image1->setScaledContents(true);
    Image1->hide();
    Label2 = new QLabel(m_collector, frame);
    QFont bold = Label2->font();
    bold.setBold(true);
    bold.setPointSizeF(12);
    Label2->setFont(bold);
    Label2->setStyleSheet(QStringLiteral("color: #ffff80;"));
    grid->addWidget(Image1, 0, 1, 3, 1);
    // The name shares the top cell of the three that the picture spans. Created after the picture,
    // it lies over the picture's upper right corner.
    grid->addWidget(Label2, 0, 1, Qt::AlignTop | Qt::AlignRight);
    cmdExit = new QPushButton(ProgramIcon(QStringLiteral("application-exit")), QStringLiteral("Exit"), this);
    cmdExit->setDefault(true);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(cmdExit, 0, Qt::AlignRight);
    // A fixed tool window with a client area of 4680 x 2985 twips, centred
    // on its owner by its frame.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // 4680 / 15 = 312 and 2985 / 15 = 199 pixels.
    setFixedSize(312, 199);
    CentreOuter(this, parent);
}

bool frmVOVIZE9SDCardInfo::GetDriveInfo(quint8 &picture)
{
    m_info.setDrive(m_drive);
    // Kind and picture come from the drive type alone, so they are set even for a drive that turns
    // out not to be present.
    switch (m_info.DriveType()) {
    case DriveTypeCode::Removable:
        DriveKind = QStringLiteral("Removable"), picture = 4;
        break;
    case DriveTypeCode::Fixed:
        DriveKind = QStringLiteral("HDD"), picture = 2;
        break;
    case DriveTypeCode::Remote:
        DriveKind = QStringLiteral("Network"), picture = 0;
        break;
    case DriveTypeCode::CdRom:
        DriveKind = QStringLiteral("CD-ROM"), picture = 3;
        break;
    case DriveTypeCode::RamDisk:
        DriveKind = QStringLiteral("RAM Disk"), picture = 0;
        break;
    default:
        DriveKind = QStringLiteral("Unknown"), picture = 0;
        break;
    }
    DriveUnit = m_drive.toUpper();
    if (!m_info.Present()) {
        // Clears what an earlier drive may have left, so the window does not show its label or
        // sizes. A removable drive that is not present still reports "Removable" and picture 4,
        // with zeros for the rest.
        VolumeLabel.clear(), Serial = 0, FreeBytes = TotalBytes = 0;
        return false;
    }
    VolumeLabel = m_info.Label();
    Serial = m_info.SerialNumberValue();
    FreeBytes = m_info.FreeSpace();
    TotalBytes = m_info.TotalSpace();
    // Either sign is enough. With the label VOVIZE9, a volume named " vovize9 " matches, and a
    // renamed card still counts when its serial number equals the constant. A match replaces the
    // picture chosen by drive type.
    const bool card = VolumeLabel.trimmed().toUpper() == m_cardLabel || Serial == CardSerialConstant;
    if (card)
        picture = 1;
    return card;
}

void frmVOVIZE9SDCardInfo::Form_Load()
{
    // On a second call this removes the former drive's picture, as picture 0 sets none.
    Image1->hide();
    quint8 picture = 0;
    const bool card = GetDriveInfo(picture);
    const QLocale locale;
    Label1[0]->setText(QStringLiteral("Drive Type: ") + (card ? QStringLiteral("microSDCard") : DriveKind));
    Label1[1]->setText(QStringLiteral("Drive Unit: ") + DriveUnit + (card ? QStringLiteral(" (TREMO %1)").arg(m_collector) : QString()));
    // Hexadecimal without leading zeros: 255 shows as FF, 10 as A.
    Label1[2]->setText(QStringLiteral("Drive S/N: ") + QString::number(Serial, 16).toUpper());
    Label1[3]->setText(QStringLiteral("Volume label: ") + VolumeLabel);
    // Adding half a kilobyte rounds to the nearest one: 1536 bytes give 2, 1535 give 1. The free
    // space is rounded the same way.
    Label1[4]->setText(QStringLiteral("Total Space: ") + locale.toString(qulonglong((TotalBytes + 512) / 1024))
                       + QStringLiteral(" Kbytes"));
    Label1[5]->setText(QStringLiteral("Free Space: ") + locale.toString(qulonglong((FreeBytes + 512) / 1024))
                       + QStringLiteral(" Kbytes"));
    static const char *const icons[] = {"media-flash", "drive-harddisk", "media-optical", "drive-removable-media"};
    // Picture numbers start at 1 and the icons at 0, so picture 2 takes "drive-harddisk". Without
    // this test a 0 would read before the start of the array.
    if (picture != 0) {
        Image1->setPixmap(ProgramIcon(QLatin1String(icons[picture - 1])).pixmap(48, 48));
        Image1->show();
    }
}
