/*
 * Finds out what kind of volume a root is, how full it is and which serial it carries, and turns
 * the answers into texts and picture numbers. SystemVolumes asks the running Linux system through
 * QStorageInfo, statvfs, sysfs and libblkid. CDriveInfo holds one root and reaches the system only
 * through the VolumeQueries it was given, so another source can take its place. Choosing a drive
 * normalises the root, reads the space and, if that succeeds, the volume information. The space
 * getters and the drive type ask again on each call, while the serial comes from the last volume
 * read.
 */
#include "common/driveinfo.h"

#include "common/formats.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStorageInfo>

#include <blkid/blkid.h>
#include <sys/statvfs.h>

#include <cmath>
#include <cstdlib>

namespace {

// ---------------------------------------------------------------- this machine

bool IsNetworkFileSystem(const QByteArray &type)
{
    // Names are compared whole and in lower case, so a FUSE mount needs its own entry with the
    // "fuse." prefix.
    static const char *const network[] = {"nfs",  "nfs4", "cifs", "smb3",      "smbfs",      "ncpfs",      "afs",
                                          "9p",   "ceph", "sshfs", "fuse.sshfs", "glusterfs", "fuse.glusterfs",
                                          "davfs", "fuse.davfs2", "lustre"};
    for (const char *name : network)
        if (type == name)
            return true;
    return false;
}

bool IsFatFileSystem(const QByteArray &type)
{
    return type == "vfat" || type == "msdos" || type == "fat";
}

QByteArray ReadSysFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Sysfs values end in a line feed, which must go before a caller can compare with "1". A file
    // that cannot be opened reads as empty.
    return file.readAll().trimmed();
}

// "sdb1" of "/dev/sdb1"; empty when the device is no block device node.
QString BlockDeviceName(const QByteArray &device)
{
    const QString path = QString::fromLocal8Bit(device);
    if (!path.startsWith(QLatin1String("/dev/")))
        return {};
    // Resolving links turns a mapper name such as "/dev/mapper/data" into the kernel's name,
    // "dm-0" for instance, which is the one sysfs uses.
    return QFileInfo(QFileInfo(path).canonicalFilePath()).fileName();
}

// The sysfs folder of the whole disk a block device belongs to.
QString DiskSysFolder(const QString &name)
{
    // The class entry is a link into the device tree, where a partition's folder lies inside its
    // disk's: "sdb1" resolves to ".../block/sdb/sdb1". Only partitions have a "partition" file,
    // and for them the parent is returned, because "removable" is kept with the disk.
    const QString folder = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    if (QFileInfo::exists(folder + QStringLiteral("/partition")))
        return QFileInfo(folder).path();
    return folder;
}

// The 32-bit volume id of a FAT or exFAT ("ABCD-1234") or NTFS (16 hex digits,
// the low half) volume; 0 for any other form.
quint32 SerialFromUuid(const QString &uuid)
{
    static const QRegularExpression fat(QStringLiteral("^([0-9A-Fa-f]{4})-([0-9A-Fa-f]{4})$"));
    static const QRegularExpression ntfs(QStringLiteral("^[0-9A-Fa-f]{8}([0-9A-Fa-f]{8})$"));
    // "ABCD-1234" gives 0xABCD1234, and the NTFS form "0123456789ABCDEF" gives 0x89ABCDEF. The
    // long dashed UUID of ext4 matches neither pattern and gives 0.
    if (const auto m = fat.match(uuid); m.hasMatch())
        return (m.captured(1) + m.captured(2)).toUInt(nullptr, 16);
    if (const auto m = ntfs.match(uuid); m.hasMatch())
        return m.captured(1).toUInt(nullptr, 16);
    return 0;
}

QString VolumeUuid(const QByteArray &device)
{
    // Probing needs read rights on the device; without them the names udev
    // keeps under /dev/disk/by-uuid say the same.
    if (blkid_probe probe = blkid_new_probe_from_filename(device.constData())) {
        QString uuid;
        blkid_probe_enable_superblocks(probe, 1);
        blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID);
        const char *value = nullptr;
        // Only 0 means that one clear result was found; nothing found and conflicting signatures
        // return other values. The text belongs to the probe, so it is copied into `uuid` before
        // the probe is freed.
        if (blkid_do_safeprobe(probe) == 0 && blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0
            && value != nullptr)
            uuid = QString::fromLatin1(value);
        blkid_free_probe(probe);
        if (!uuid.isEmpty())
            return uuid;
    }
    const QString target = QFileInfo(QString::fromLocal8Bit(device)).canonicalFilePath();
    if (target.isEmpty())
        return {};
    // The entries are links named by UUID that point to device nodes. QDir::System is needed
    // because device nodes are not listed as ordinary files.
    QDirIterator it(QStringLiteral("/dev/disk/by-uuid"), QDir::System | QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (QFileInfo(it.filePath()).canonicalFilePath() == target)
            return it.fileName();
    }
    return {};
}

class SystemVolumes final : public VolumeQueries
{
public:
    QString CurrentRoot() override { return QStorageInfo(QDir::currentPath()).rootPath(); }

    QStringList MountedRoots() override
    {
        QStringList roots;
        for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
            if (!storage.isValid() || !storage.isReady())
                continue;
            // Each root ends in a slash, as NormalisedDriveRoot leaves it: "/media/usb" becomes
            // "/media/usb/", and "/" stays.
            QString root = storage.rootPath();
            if (!root.endsWith(QLatin1Char('/')))
                root += QLatin1Char('/');
            roots << root;
        }
        return roots;
    }

    quint32 DriveType(const QString &root) override
    {
        if (!QFileInfo(root).isDir())
            return DriveTypeCode::NoRootDirectory;
        const QStorageInfo storage(root);
        if (!storage.isValid())
            return DriveTypeCode::Unknown;
        // The file system type is judged first, because network and memory file systems have no
        // block device whose name or sysfs entry could tell.
        const QByteArray type = storage.fileSystemType();
        if (IsNetworkFileSystem(type))
            return DriveTypeCode::Remote;
        if (type == "iso9660" || type == "udf")
            return DriveTypeCode::CdRom;
        if (type == "tmpfs" || type == "ramfs")
            return DriveTypeCode::RamDisk;
        const QString name = BlockDeviceName(storage.device());
        if (name.startsWith(QLatin1String("sr")))
            return DriveTypeCode::CdRom;
        if (name.startsWith(QLatin1String("mmcblk")))
            return DriveTypeCode::Removable; // a built-in card reader
        // The flag is read from the whole disk, so "sdb1" is judged by "sdb". A missing or
        // unreadable flag is not "1", and the volume then counts as fixed.
        if (!name.isEmpty() && ReadSysFile(DiskSysFolder(name) + QStringLiteral("/removable")) == "1")
            return DriveTypeCode::Removable;
        return DriveTypeCode::Fixed;
    }

    std::optional<VolumeSpace> DiskSpace(const QString &root) override
    {
        if (!QFileInfo(root).isDir())
            return std::nullopt;
        const QStorageInfo storage(root);
        if (!storage.isValid() || !storage.isReady())
            return std::nullopt;
        VolumeSpace space;
        // QStorageInfo reports -1 for a size it does not know; without the lower bound the cast
        // would turn that into an enormous unsigned number. Available bytes are those the user may
        // fill, while free bytes may include reserved blocks.
        space.AvailableBytes = static_cast<quint64>(qMax<qint64>(0, storage.bytesAvailable()));
        space.FreeBytes = static_cast<quint64>(qMax<qint64>(0, storage.bytesFree()));
        space.TotalBytes = static_cast<quint64>(qMax<qint64>(0, storage.bytesTotal()));
        return space;
    }

    std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) override
    {
        if (!QFileInfo(root).isDir())
            return std::nullopt;
        const QStorageInfo storage(root);
        struct statvfs fs {};
        // QStorageInfo does not give the longest file name, so statvfs is asked as well; it
        // returns 0 on success, and any failure here gives no information at all.
        if (!storage.isValid() || !storage.isReady() || statvfs(QFile::encodeName(root).constData(), &fs) != 0)
            return std::nullopt;
        const QByteArray type = storage.fileSystemType();
        VolumeInformation info;
        info.Label = storage.name();
        info.MaxFilenameLength = static_cast<quint32>(fs.f_namemax);
        // The three FAT names become one, "FAT"; other types keep the system's name, such as
        // "ext4".
        info.FileSystem = IsFatFileSystem(type) ? QStringLiteral("FAT") : QString::fromLatin1(type);
        if (type != "msdos")
            info.FileSystemFlags |= FileSystemFlagBit::CasePreservedNames;
        if (!IsFatFileSystem(type) && type != "exfat" && type != "ntfs" && type != "ntfs3")
            info.FileSystemFlags |= FileSystemFlagBit::CaseSensitiveSearch;
        if (storage.device().startsWith("/dev/"))
            info.SerialNumber = SerialFromUuid(VolumeUuid(storage.device()));
        return info;
    }
};

// ---------------------------------------------------------------- texts

// "#,##0" with the locale's group separator.
QString GroupedWhole(quint64 value)
{
    const QString digits = QString::number(value);
    const QString separator = QLocale().groupSeparator();
    QString text;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come: "1234567" gets separators before the 2 and the 5.
        // Testing i > 0 keeps "123456" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += separator;
        text += digits.at(i);
    }
    return text;
}

} // namespace

VolumeQueries &SystemVolumeQueries()
{
    // One instance, built on first use and kept until the program ends, so callers may hold the
    // reference.
    static SystemVolumes volumes;
    return volumes;
}

QString NormalisedDriveRoot(const QString &entry)
{
    QString root = entry;
    // A colon in second place marks a drive letter, and everything after it is dropped: "c:
    // [DATA]" becomes "C:/". Other entries lose only a trailing volume name in brackets, so
    // "/media/usb [STICK]" becomes "/media/usb/". An empty entry becomes "/".
    if (root.indexOf(QLatin1Char(':')) == 1) {
        root = root.left(2).toUpper();
    } else {
        static const QRegularExpression volumeName(QStringLiteral(" \\[[^\\]]*\\]$"));
        root.remove(volumeName);
    }
    if (!root.endsWith(QLatin1Char('/')) && !root.endsWith(QLatin1Char('\\')))
        root += QLatin1Char('/');
    return root;
}

QString DriveTypeText(quint32 code)
{
    switch (code) {
    case DriveTypeCode::NoRootDirectory:
        return QStringLiteral("No Root Directory");
    case DriveTypeCode::Removable:
        return QStringLiteral("Removable");
    case DriveTypeCode::Fixed:
        return QStringLiteral("Fixed");
    case DriveTypeCode::Remote:
        return QStringLiteral("Remote");
    case DriveTypeCode::CdRom:
        return QStringLiteral("CD-ROM");
    case DriveTypeCode::RamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown");
    }
}

qint16 DriveTypePicture(quint32 code)
{
    switch (code) {
    case DriveTypeCode::Removable:
        return 4;
    case DriveTypeCode::Fixed:
        return 2;
    case DriveTypeCode::CdRom:
        return 3;
    default:
        // Remote, RAM disk, missing and unknown drives have no picture number of their own;
        // DrivePictureNumber passes this 0 on without looking at the serial.
        return 0;
    }
}

QString SerialNumberText(quint32 serial)
{
    if (serial == 0)
        return {};
    // Padding to eight digits keeps the dash in the middle: 0x1A2B3C gives "001A-2B3C".
    const QString hex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

int DrivePictureNumber(quint32 driveType, quint32 serial)
{
    const int picture = DriveTypePicture(driveType);
    if (picture == 0)
        return 0;
    // The search runs on the dashed text, so the four digits must fill one half: 0xDC4F0001 gives
    // picture 1, but 0x12DC4F34 reads "12DC-4F34" and keeps the picture of its type.
    return SerialNumberText(serial).contains(QLatin1String("DC4F")) ? 1 : picture;
}

QString FormatSize(quint64 size, bool withBytes)
{
    if (size < 1024)
        return GroupedWhole(size) + (size == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    struct Unit {
        quint64 divisor;
        const char *name;
    };
    static constexpr Unit units[] = {{1ULL << 40, " TB"}, {1ULL << 30, " GB"}, {1ULL << 20, " MB"}, {1ULL << 10, " KB"}};
    const Unit *unit = &units[3];
    // The units run from largest to smallest, so the first that fits is the right one. At least KB
    // fits, since smaller sizes have returned above.
    for (const Unit &u : units) {
        if (size >= u.divisor) {
            unit = &u;
            break;
        }
    }
    // Rounding to four places comes before the choice of decimals, so 99.99996 counts as 100 and
    // gets none. A size of 1536 gives 1.5 and, being below 10, two decimals: "1.50 KB".
    const double quotient =
        std::nearbyint(static_cast<double>(size) / static_cast<double>(unit->divisor) * 10000.0) / 10000.0;
    const int decimals = quotient >= 100.0 ? 0 : (quotient < 10.0 ? 2 : 1);
    QString text = FormatNumber(quotient, decimals);
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    text += QLatin1String(unit->name);
    if (withBytes)
        text += QStringLiteral(" (") + GroupedWhole(size) + QStringLiteral(" bytes)");
    return text;
}

// ---------------------------------------------------------------- CDriveInfo

CDriveInfo::CDriveInfo(VolumeQueries &volumes)
    : m_volumes(volumes)
    , m_root(volumes.CurrentRoot())
{
    // Reads at once, so the getters can answer for the current folder's volume. `volumes` is kept
    // by reference and must outlive this object.
    Refresh();
}

void CDriveInfo::setDrive(const QString &value)
{
    m_root = NormalisedDriveRoot(value);
    Refresh();
}

quint64 CDriveInfo::AvailableSpace()
{
    // Reading again follows a disk that fills up or disappears. It also updates m_present, but
    // leaves the volume information as it was.
    ReadDiskSpace();
    return m_space.AvailableBytes;
}

quint64 CDriveInfo::FreeSpace()
{
    ReadDiskSpace();
    return m_space.FreeBytes;
}

quint32 CDriveInfo::DriveType() const
{
    return m_volumes.DriveType(m_root);
}

QString CDriveInfo::DriveTypeEx() const
{
    return DriveTypeText(DriveType());
}

qint16 CDriveInfo::DriveTypeNo() const
{
    return DriveTypePicture(DriveType());
}

QString CDriveInfo::SerialNumber() const
{
    // The serial is shown as a signed decimal, so one with its top bit set comes out negative:
    // 0xFFFFFFFE gives "-2". SerialNumberText gives the hexadecimal form.
    return QString::number(static_cast<qint32>(m_info.SerialNumber));
}

void CDriveInfo::Refresh()
{
    // The space is read first because it decides m_present; the volume is asked only when the
    // drive answered.
    ReadDiskSpace();
    if (m_present)
        ReadVolumeInformation();
}

void CDriveInfo::ReadDiskSpace()
{
    // Cleared before asking, so a failed read cannot leave the sizes of an earlier drive or moment
    // behind.
    m_space = VolumeSpace{};
    m_present = false;
    const std::optional<VolumeSpace> space = m_volumes.DiskSpace(m_root);
    // A drive that is not there keeps what its last volume read held: the
    // window shows none of it, but its serial still chooses the picture.
    if (!space)
        return;
    m_space = *space;
    m_present = true;
}

void CDriveInfo::ReadVolumeInformation()
{
    const std::optional<VolumeInformation> info = m_volumes.ReadVolumeInformation(m_root);
    // Unlike a failed space read, a failure here does clear the old information, and it marks the
    // drive as not present although its sizes were read.
    m_info = info.value_or(VolumeInformation{});
    m_present = info.has_value();
}
