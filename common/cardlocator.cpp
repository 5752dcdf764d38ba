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
    switch (volumes.DriveType(root)) {
    case DriveTypeCode::Removable:
        typeText = QStringLiteral("Removable");
        break;
    case DriveTypeCode::Fixed:
        typeText = QStringLiteral("HDD");
        break;
    case DriveTypeCode::Remote:
        typeText = QStringLiteral("Network");
        break;
    case DriveTypeCode::CdRom:
        typeText = QStringLiteral("CD-ROM");
        break;
    case DriveTypeCode::RamDisk:
        typeText = QStringLiteral("RAM Disk");
        break;
    default:
        typeText = QStringLiteral("Unknown");
        break;
    }
    const std::optional<VolumeInformation> info = volumes.ReadVolumeInformation(root);
    return info ? info->Label : QString();
}
