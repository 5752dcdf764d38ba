#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Volume statistics of one drive (class CDriveInfo) for the drive information
// window of the card transfer windows. A "drive" here is a mount point, or any
// folder, which then stands for the volume that holds it; the figures come
// through a VolumeQueries interface so that tests can give volumes of their
// own.

// Drive type codes, in the numbering the program has always used.
namespace DriveTypeCode {
constexpr quint32 Unknown = 0;
constexpr quint32 NoRootDirectory = 1; // the path is no folder (unmounted, removed)
constexpr quint32 Removable = 2;       // removable media, a built-in card reader included
constexpr quint32 Fixed = 3;
constexpr quint32 Remote = 4;          // a network file system
constexpr quint32 CdRom = 5;
constexpr quint32 RamDisk = 6;
} // namespace DriveTypeCode

// File-system flag bits.
namespace FileSystemFlagBit {
constexpr quint32 CaseSensitiveSearch = 0x1;
constexpr quint32 CasePreservedNames = 0x2;
constexpr quint32 FileCompression = 0x10;
constexpr quint32 VolumeIsCompressed = 0x8000;
} // namespace FileSystemFlagBit

// Byte counts of a volume.
struct VolumeSpace
{
    quint64 AvailableBytes = 0; // free bytes the calling user may use
    quint64 FreeBytes = 0;      // every free byte
    quint64 TotalBytes = 0;
};

// What the volume says of itself.
struct VolumeInformation
{
    QString Label;
    quint32 SerialNumber = 0; // 0: none known
    quint32 MaxFilenameLength = 0;
    quint32 FileSystemFlags = 0;
    QString FileSystem; // "FAT" for FAT volumes, otherwise the system's name ("ext4", "exfat" ...)
};

// Where the figures come from. Every call asks again.
class VolumeQueries
{
public:
    virtual ~VolumeQueries() = default;
    // The mount point of the volume that holds the current folder.
    virtual QString CurrentRoot() = 0;
    // A DriveTypeCode for the volume holding `root`.
    virtual quint32 DriveType(const QString &root) = 0;
    // nullopt when `root` cannot be read (missing, unmounted, no rights).
    virtual std::optional<VolumeSpace> DiskSpace(const QString &root) = 0;
    virtual std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) = 0;
    // The roots of the mounted volumes, in the order the system lists them
    // (each ending in "/"). None unless the queries know how to list them.
    virtual QStringList MountedRoots() { return {}; }
};

// This machine's volumes: the mounted roots, space, label and file system from QStorageInfo,
// the longest name from statvfs, the serial number from libblkid (the
// "XXXX-XXXX" volume id of FAT, exFAT and NTFS volumes; 0 for others),
// removable devices from sysfs, network file systems as remote.
VolumeQueries &SystemVolumeQueries();

// The root every query of `entry` uses: an entry of a drive list (a mount
// point, optionally followed by a blank and the volume name in brackets, as
// "/media/card [CARD]"; or a drive letter, a colon and the rest, which keeps
// only the letter in capitals and the colon) with a "/" appended unless it
// already ends in "/" or "\".
QString NormalisedDriveRoot(const QString &entry);

// Text and picture number (0: none) of a drive type code.
QString DriveTypeText(quint32 code);
qint16 DriveTypePicture(quint32 code);

// "XXXX-XXXX": the eight upper-case hexadecimal digits of `serial`; empty for 0.
QString SerialNumberText(quint32 serial);

// The picture of a drive in the drive information window (1 to 4), or 0 for
// none: none when the type has no picture, 1 when either half of the serial
// number is 0xDC4F, otherwise the type's picture.
int DrivePictureNumber(quint32 driveType, quint32 serial);

// A byte count as a short text with the user's locale's separators: below
// 1024 "1,023 bytes" ("1 byte"); otherwise in KB, MB, GB or TB with two
// decimals below 10, one below 100 and none above ("1.50 KB", "10.0 MB",
// "100 MB"), and with `withBytes` the exact count after it: "1.00 KB (1,024
// bytes)".
QString FormatSize(quint64 size, bool withBytes);

class CDriveInfo
{
public:
    // Starts on the volume of the current folder.
    explicit CDriveInfo(VolumeQueries &volumes = SystemVolumeQueries());

    // Normalises and stores the root (NormalisedDriveRoot), then Refresh.
    void setDrive(const QString &value);
    QString Drive() const { return m_root; }

    QString Label() const { return m_info.Label; }
    // Read the space figures again first.
    quint64 AvailableSpace();
    quint64 FreeSpace();
    // As last read.
    quint64 TotalSpace() const { return m_space.TotalBytes; }

    // Asked again at every read.
    quint32 DriveType() const;
    QString DriveTypeEx() const;
    qint16 DriveTypeNo() const;

    QString FileSystem() const { return m_info.FileSystem; }
    // True when every bit of `flag` is set in the flag word.
    bool FileSystemFlag(quint32 flag) const { return (m_info.FileSystemFlags & flag) == flag; }
    quint32 FileSystemFlags() const { return m_info.FileSystemFlags; }
    quint32 MaxFilenameLength() const { return m_info.MaxFilenameLength; }
    bool Present() const { return m_present; }
    // The serial number in decimal, as a signed 32-bit number.
    QString SerialNumber() const;
    QString SerialNumberEx() const { return SerialNumberText(m_info.SerialNumber); }
    quint32 SerialNumberValue() const { return m_info.SerialNumber; }

    // Reads the space figures and, when the drive is present, the volume
    // information. A failed read clears every figure and field, so nothing of
    // another drive stays behind.
    void Refresh();

private:
    void ReadDiskSpace();
    void ReadVolumeInformation();

    VolumeQueries &m_volumes;
    QString m_root;
    bool m_present = false;
    VolumeSpace m_space;
    VolumeInformation m_info;
};
