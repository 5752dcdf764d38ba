#pragma once

#include <QString>

class VolumeQueries;

// Finding the Lumex memory card: the first removable volume that holds the
// card's route list folder "ROUTELST" (in any letter case). The volumes
// come through VolumeQueries (common/driveinfo.h): the program passes
// SystemVolumeQueries(), tests folders of their own.

// True with the card's root (ending in "/") and volume label when a mounted
// removable volume holds "ROUTELST"; the first in the order the system lists
// them. Both outputs are emptied first.
bool FindRemovable(VolumeQueries &volumes, QString &path, QString &volumeName);

// The label of the mounted volume that holds `path` (the deepest mount point
// it lies under); empty when none does or it cannot be read.
QString FindDriveName(VolumeQueries &volumes, const QString &path);

// Whether a folder, or a file, exists; the last name of the path is found in
// any letter case. False for an empty path and on any failure.
bool CardFolderExists(const QString &path);
bool CardFileExists(const QString &path);
