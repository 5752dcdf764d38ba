#pragma once

#include "common/driveinfo.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <optional>

// Volumes made of folders of a test: each folder is mounted as a root of its
// own with the type, label and serial number the test gives it. Roots are
// listed in the order they were added; a folder that has been removed
// answers as an unmounted root (no space, no information).
class FolderVolumes final : public VolumeQueries
{
public:
    struct Volume
    {
        QString Root; // ends in "/"
        quint32 Type = DriveTypeCode::Fixed;
        QString Label;
        quint32 Serial = 0;
        bool Ready = true; // false: the volume answers no space (a reader without its card)
    };

    // Adds `folder` (created when missing) as a mounted volume; returns its root.
    QString Add(const QString &folder, quint32 type, const QString &label, quint32 serial = 0)
    {
        QDir().mkpath(folder);
        QString root = QDir::cleanPath(folder);
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        m_volumes << Volume{root, type, label, serial, true};
        return root;
    }
    Volume *Find(const QString &root)
    {
        for (Volume &v : m_volumes)
            if (v.Root == root)
                return &v;
        return nullptr;
    }

    QString CurrentRoot() override { return m_volumes.isEmpty() ? QStringLiteral("/") : m_volumes.first().Root; }
    quint32 DriveType(const QString &root) override
    {
        const Volume *v = Find(root);
        if (v == nullptr || !QFileInfo(root).isDir())
            return DriveTypeCode::NoRootDirectory;
        return v->Type;
    }
    std::optional<VolumeSpace> DiskSpace(const QString &root) override
    {
        const Volume *v = Find(root);
        if (v == nullptr || !v->Ready || !QFileInfo(root).isDir())
            return std::nullopt;
        return VolumeSpace{1u << 20, 1u << 20, 1u << 30};
    }
    std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) override
    {
        const Volume *v = Find(root);
        if (v == nullptr || !QFileInfo(root).isDir())
            return std::nullopt;
        VolumeInformation info;
        info.Label = v->Label;
        info.SerialNumber = v->Serial;
        info.FileSystem = QStringLiteral("FAT");
        info.MaxFilenameLength = 255;
        return info;
    }
    QStringList MountedRoots() override
    {
        QStringList roots;
        for (const Volume &v : m_volumes)
            roots << v.Root;
        return roots;
    }

private:
    QList<Volume> m_volumes;
};
