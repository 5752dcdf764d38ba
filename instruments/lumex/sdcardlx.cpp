/*
 * Decides whether a path exists on the card and which mounted volume it belongs to. FindRemovable
 * walks the mounted roots and tests each removable one with CardFolderExists, while FindDriveName
 * compares path prefixes alone and needs no card. Every question about volumes goes through the
 * VolumeQueries argument, and nothing is kept between calls.
 */
#include "instruments/lumex/sdcardlx.h"

#include "common/cardlocator.h"
#include "common/driveinfo.h"
#include "common/messages.h"
#include "instruments/lumex/lumexcard.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString SdCardParent(const QString &path)
{
    // cleanPath drops a trailing slash first: "/media/card/ROUTELST/" gives the parent
    // "/media/card" and, in SdCardName, the name "ROUTELST" instead of an empty one.
    return QFileInfo(QDir::cleanPath(path)).path();
}

QString SdCardName(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path)).fileName();
}

} // namespace

bool CardFolderExists(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    const QString name = SdCardName(path);
    return !name.isEmpty() && QFileInfo(LumexCard::CardKindFolder(SdCardParent(path), name)).isDir();
}

bool CardFileExists(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    return QFileInfo(FindFileIgnoringCase(QDir::cleanPath(path))).isFile();
}

bool FindRemovable(VolumeQueries &volumes, QString &path, QString &volumeName)
{
    path.clear();
    volumeName.clear();
    for (const QString &root : volumes.MountedRoots()) {
        if (!IsRemovableDrive(volumes, root) || !CardFolderExists(QDir(root).filePath(LumexCard::kRouteFolder)))
            continue;
        // An unreadable label does not spoil the find: the root is still returned, with an empty
        // name.
        const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(root);
        volumeName = info ? info->Label : QString();
        path = root;
        return true;
    }
    return false;
}

QString FindDriveName(VolumeQueries &volumes, const QString &path)
{
    if (path.trimmed().isEmpty())
        return {};
    QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The closing slash keeps "/media/card" from matching a path under "/media/card2".
    if (!target.endsWith(u'/'))
        target += u'/';
    QString best;
    for (const QString &root : volumes.MountedRoots()) {
        QString r = QDir::cleanPath(root);
        if (!r.endsWith(u'/'))
            r += u'/';
        if (target.startsWith(r) && r.size() > best.size())
            best = root;
    }
    if (best.isEmpty())
        return {};
    const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(best);
    return info ? info->Label : QString();
}
