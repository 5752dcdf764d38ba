/*
 * Builds names for export files in one folder that is made on demand. The folder is a process-wide
 * override or, when that is empty, the system's documents location, with the home folder as the
 * last resort. UniqueExportFile returns a path only and creates no file.
 */
#include "common/exportfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &FolderOverride()
{
    static QString folder;
    return folder;
}

QString SafeStem(const QString &stem)
{
    QString safe;
    safe.reserve(stem.size());
    for (const QChar c : stem) {
        const bool bad = c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c);
        safe += bad ? QLatin1Char('_') : c;
    }
    // Blanks and dots go in any mixture, so " .. a. " becomes "a".
    while (!safe.isEmpty() && (safe.front().isSpace() || safe.front() == QLatin1Char('.')))
        safe.remove(0, 1);
    while (!safe.isEmpty() && (safe.back().isSpace() || safe.back() == QLatin1Char('.')))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("Orvanta") : safe.left(200);
}

} // namespace

QString ExportDocumentsFolder()
{
    QString folder = FolderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    QDir().mkpath(folder);
    return folder;
}

void SetExportDocumentsFolderOverride(const QString &folder)
{
    FolderOverride() = folder;
}

QString UniqueExportFile(const QString &stem, const QString &extension)
{
    const QDir dir(ExportDocumentsFolder());
    const QString safe = SafeStem(stem);
    QString path = dir.filePath(safe + QLatin1Char('.') + extension);
    // The plain name counts as the first: with "a.rtf" and "a (2).rtf" present the result is "a
    // (3).rtf".
    for (int n = 2; QFileInfo::exists(path) && n < 100000; ++n)
        path = dir.filePath(QStringLiteral("%1 (%2).%3").arg(safe).arg(n).arg(extension));
    return path;
}

QString ExportStamp()
{
    // Dots part the time because SafeStem would turn colons into "_".
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
}
