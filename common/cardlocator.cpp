#include "common/cardlocator.h"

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
