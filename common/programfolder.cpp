#include "common/programfolder.h"

#include "common/atomicfile.h"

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

QString ProgramLockFileName()
{
    return QStringLiteral("Orvanta.lock");
}

QString InstallerProgram()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Patchrun");
}

QString ProgramFile(const QString &fileName)
{
    return ProgramFolder() + QLatin1Char('/') + fileName;
}

bool SeedProgramFolder(QStringList *failures)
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
        // A copy killed half-way left its temporary file, also one killed
        // after the copy got its name and before its temporary name went.
        RemovePartialFiles(to);
        if (QFileInfo::exists(to))
            continue;
        QDir().mkpath(QFileInfo(to).path());
        // The copy appears under its name only once complete (and, like
        // every user's copy, writable by its owner).
        QFile source(from);
        const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        QString reason = source.errorString();
        if (source.error() != QFileDevice::NoError
            || !WriteFileWhole(to, bytes, FileUnderConstruction::Existing::Keep, &reason)) {
            if (failures)
                failures->append(to + QLatin1Char('\n') + reason);
            ok = false;
            continue;
        }
    }
    return ok;
}
