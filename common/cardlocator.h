#pragma once

#include "common/driveinfo.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Finding an instrument's memory card among the mounted volumes.
//
// A card is the mount point the desktop gives it (usually named after its
// label, "/media/<user>/VADIZO8/"). A collector prepares its cards with a
// volume label of its family ("VADIZO8" for the K8) and with one fixed volume
// serial number, so a card is found by either: a card whose label was lost is
// still known by its serial number. Every family's card window uses the one
// routine below, with its own label.
//
// All figures come through VolumeQueries (common/driveinfo.h): the program
// passes SystemVolumeQueries(), tests a VolumeQueries over folders of their
// own making.

// The volume serial number the collectors give the cards they prepare. One
// half is 0xDC4F, which gives the card its own picture in the drive
// information window (DrivePictureNumber).
constexpr quint32 CardSerialConstant = 0x4B38DC4Fu;

// A card found on this machine.
struct FoundCard
{
    QString Root;       // the mount point, ending in "/"
    QString VolumeName; // its volume label as the volume gives it (may be empty)
    quint32 Serial = 0; // its volume serial number (0: none known)
};

// True when `root` (a mount point or any folder on a volume) lies on a
// removable volume: USB sticks, card readers and built-in SD readers count;
// fixed disks, network, CD-ROM and RAM volumes do not, nor a root that does
// not exist.
bool IsRemovableDrive(VolumeQueries &volumes, const QString &root);

// The first mounted root, in the order VolumeQueries::MountedRoots() lists
// them, that
//   - is removable (IsRemovableDrive),
//   - has its label, trimmed and upper-cased, equal to `familyLabel`
//     upper-cased, or its serial number equal to `serial`,
//   - answers both its volume information and its space (a volume that cannot
//     be read is passed over), and
//   - has a non-blank label or that serial number.
// Nothing when no root passes or the roots cannot be listed. An empty
// `familyLabel` finds cards by serial number only.
std::optional<FoundCard> FindCard(VolumeQueries &volumes, const QString &familyLabel,
                                  quint32 serial = CardSerialConstant);

// The type text the card windows show for a drive type code: "Removable",
// "HDD", "Network", "CD-ROM", "RAM Disk" or "Unknown".
QString CardDriveTypeText(quint32 code);

// One entry of a drive list: the root, then " [label]" when the volume has a
// label ("/media/card/ [VADIZO8]"); NormalisedDriveRoot gives the root back.
QString DriveListEntry(VolumeQueries &volumes, const QString &root);
// The entries of every mounted root, in their order.
QStringList DriveListEntries(VolumeQueries &volumes);

// The type text a card window shows for the volume holding `root` in
// `typeText` ("Removable", "HDD", "Network", "CD-ROM", "RAM Disk", or
// "Unknown" for any other kind, one that cannot be read included); returns
// the volume's label ("" when it has none or cannot be read).
QString CardDriveTypeText(VolumeQueries &volumes, const QString &root, QString &typeText);

// A card chosen by hand in a card window: an entry of the drive list, or a
// folder typed or picked that holds a card copied to disk.
struct ChosenCard
{
    QString Root;         // the root ending in "/" ("" when the entry is blank)
    QString TypeText;     // the volume's type text, or "Folder" for a copy on disk
    QString VolumeName;   // the volume's label, or the folder's own name
    bool IsCard = false;  // a removable volume, or an existing folder that is no mounted root
    bool IsFolder = false; // the copy on disk
};
// A mounted root is a card when it is removable; any other existing folder
// stands for a card copied to disk and keeps its path as written (no case
// change). A blank entry, a missing folder and a fixed disk's root are no card.
ChosenCard ChooseCard(VolumeQueries &volumes, const QString &entry);

// The folder last chosen as a card when it is still there, else "".
QString RememberedCardFolder(const QString &lastFolder);
// Where the folder dialog of a card window opens: the remembered folder,
// else the home folder.
QString CardBrowseStart(const QString &lastFolder);
