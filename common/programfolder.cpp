#include "common/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
QString &overrideStore()
{
    static QString file;
    return file;
}
} // namespace

QString SettingsStoreFile()
{
    if (!overrideStore().isEmpty())
        return overrideStore();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/Orvanta");
    return folder + QStringLiteral("/Settings.ini");
}

void SetSettingsStoreOverride(const QString &file)
{
    overrideStore() = file;
}

QString ProgramFolder()
{
    QString folder = overrideFolder();
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                 + QStringLiteral("/Orvanta");
    }
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

void SetProgramFolderOverride(const QString &folder)
{
    overrideFolder() = folder;
}

QString DefaultsFolder()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    if (QFileInfo(beside).isDir())
        return beside;
#ifdef ORVANTA_RESOURCE_DIR
    return QStringLiteral(ORVANTA_RESOURCE_DIR);
#else
    return beside;
#endif
}

QString ProgramFile(const QString &fileName)
{
    return ProgramFolder() + QLatin1Char('/') + fileName;
}

bool SeedProgramFolder()
{
    const QDir source(DefaultsFolder());
    const QString target = ProgramFolder();
    bool ok = true;
    QDirIterator it(source.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = source.relativeFilePath(from);
        if (relative.startsWith(QLatin1Char('.')))
            continue;
        const QString to = target + QLatin1Char('/') + relative;
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        if (!QFile::copy(from, to)) {
            ok = false;
            continue;
        }
        // Defaults are installed read-only; the user's copies must be writable.
        QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    return ok;
}
