#include "common/cardlocator.h"

#include <QDir>
#include <QFileInfo>

bool IsRemovableDrive(VolumeQueries &volumes, const QString &root)
{
    if (root.trimmed().isEmpty())
        return false;
    return volumes.DriveType(root) == DriveTypeCode::Removable;
}

std::optional<FoundCard> FindCard(VolumeQueries &volumes, const QString &familyLabel, quint32 serial)
{
    const QString wanted = familyLabel.trimmed().toUpper();
    for (const QString &root : volumes.MountedRoots()) {
        if (!IsRemovableDrive(volumes, root))
            continue;
        const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(root);
        if (!info)
            continue;
        const QString label = info->Label.trimmed();
        const bool byLabel = !wanted.isEmpty() && label.toUpper() == wanted;
        const bool bySerial = info->SerialNumber == serial;
        if (!byLabel && !bySerial)
            continue;
        // A volume whose space cannot be read is not ready (a reader without
        // its card, a card being removed): it is not taken for the card.
        if (!volumes.DiskSpace(root))
            continue;
        if (label.isEmpty() && !bySerial)
            continue;
        return FoundCard{root, info->Label, info->SerialNumber};
    }
    return std::nullopt;
}

QString DriveListEntry(VolumeQueries &volumes, const QString &root)
{
    const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(root);
    if (!info || info->Label.trimmed().isEmpty())
        return root;
    return root + QStringLiteral(" [") + info->Label.trimmed() + QLatin1Char(']');
}

QStringList DriveListEntries(VolumeQueries &volumes)
{
    QStringList entries;
    for (const QString &root : volumes.MountedRoots())
        entries << DriveListEntry(volumes, root);
    return entries;
}

QString CardDriveTypeText(VolumeQueries &volumes, const QString &root, QString &typeText)
{
    typeText = CardDriveTypeText(volumes.DriveType(root));
    const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(root);
    return info ? info->Label : QString();
}

QString CardDriveTypeText(quint32 code)
{
    switch (code) {
    case DriveTypeCode::Removable:
        return QStringLiteral("Removable");
    case DriveTypeCode::Fixed:
        return QStringLiteral("HDD");
    case DriveTypeCode::Remote:
        return QStringLiteral("Network");
    case DriveTypeCode::CdRom:
        return QStringLiteral("CD-ROM");
    case DriveTypeCode::RamDisk:
        return QStringLiteral("RAM Disk");
    default:
        return QStringLiteral("Unknown");
    }
}

QString RememberedCardFolder(const QString &lastFolder)
{
    return !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir() ? lastFolder : QString();
}

QString CardBrowseStart(const QString &lastFolder)
{
    const QString remembered = RememberedCardFolder(lastFolder);
    return remembered.isEmpty() ? QDir::homePath() : remembered;
}

ChosenCard ChooseCard(VolumeQueries &volumes, const QString &entry)
{
    ChosenCard chosen;
    const QString typed = entry.trimmed();
    if (typed.isEmpty())
        return chosen;
    chosen.Root = NormalisedDriveRoot(typed);
    if (volumes.MountedRoots().contains(chosen.Root)) {
        chosen.VolumeName = CardDriveTypeText(volumes, chosen.Root, chosen.TypeText);
        chosen.IsCard = chosen.TypeText == QLatin1String("Removable");
    } else if (QFileInfo(chosen.Root).isDir()) {
        chosen.TypeText = QStringLiteral("Folder");
        chosen.VolumeName = QDir(chosen.Root).dirName();
        chosen.IsCard = true;
        chosen.IsFolder = true;
    }
    return chosen;
}
