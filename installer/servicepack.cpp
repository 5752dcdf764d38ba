#include "installer/servicepack.h"

#include "common/atomicfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

const QString kStagedSuffix = QStringLiteral(".sp-new");
const QString kOldSuffix = QStringLiteral(".sp-old");

QString oldPath(const QString &destination)
{
    return destination + kOldSuffix;
}

} // namespace

QString VersionText()
{
    return QStringLiteral(" Ver.") + ProgramVersionText();
}

QString DownloadFolder(const QString &programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("SP_Download"));
}

EntryRoute RouteOf(const QString &fileName)
{
    const QString upper = fileName.toUpper();
    if (upper == QStringLiteral("BRISEL_544.BIN"))
        return EntryRoute::BinFolder;
    if (upper == QStringLiteral("MESSAGEORV.MDB"))
        return EntryRoute::MessageTable;
    return EntryRoute::ProgramFolder;
}

QString RouteDestination(EntryRoute route, const QString &installFolder, const QString &fileName)
{
    if (route == EntryRoute::BinFolder)
        return installFolder + QStringLiteral("BIN/") + fileName;
    return installFolder + fileName;
}

QStringList FilesHeldOpen(const QStringList &paths)
{
    QStringList wanted;
    for (const QString &path : paths)
        wanted << QFileInfo(path).canonicalFilePath();
    QList<bool> held(paths.size(), false);
    const QString self = QString::number(QCoreApplication::applicationPid());
    const QDir proc(QStringLiteral("/proc"));
    // Only the user's own processes' descriptors can be read.
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString target = QFileInfo(fds.filePath(fd)).symLinkTarget();
            if (target.isEmpty())
                continue;
            for (qsizetype i = 0; i < wanted.size(); ++i) {
                if (!wanted[i].isEmpty() && target == wanted[i])
                    held[i] = true;
            }
        }
    }
    QStringList result;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (held[i])
            result << paths[i];
    }
    return result;
}

bool FolderIsWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

FileReplacement::~FileReplacement()
{
    if (m_committed && !m_finished)
        Restore();
    DropStaged();
}

QString FileReplacement::StagedPath(const QString &destination)
{
    return destination + kStagedSuffix;
}

bool FileReplacement::CopyFileWhole(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return WriteFileWhole(to, bytes, FileUnderConstruction::Existing::Replace);
}

bool FileReplacement::Stage(const QString &source, const QString &destination, qint64 expectedSize)
{
    const QString staged = StagedPath(destination);
    m_items.push_back({destination});
    if (QFileInfo(destination).isDir() || !QDir().mkpath(QFileInfo(destination).absolutePath()) || !CopyFileWhole(source, staged)) {
        QFile::remove(staged);
        return false;
    }
    const QFileInfo copied(staged);
    if (!copied.isFile() || (expectedSize >= 0 && copied.size() != expectedSize)) {
        QFile::remove(staged);
        return false;
    }
    // The replaced file's permissions stay.
    if (QFileInfo::exists(destination))
        QFile::setPermissions(staged, QFile::permissions(destination));
    return true;
}

bool FileReplacement::Commit(QString *failed)
{
    m_committed = true;
    for (Item &item : m_items) {
        const QString old = oldPath(item.Destination);
        QFile::remove(old);
        item.HadOld = QFileInfo::exists(item.Destination) || QFileInfo(item.Destination).isSymLink();
        if (item.HadOld && ::rename(QFile::encodeName(item.Destination).constData(), QFile::encodeName(old).constData()) != 0) {
            item.HadOld = false;
            if (failed != nullptr)
                *failed = item.Destination;
            Restore();
            return false;
        }
        item.Swapped = true;
        if (::rename(QFile::encodeName(StagedPath(item.Destination)).constData(),
                     QFile::encodeName(item.Destination).constData())
            != 0) {
            if (failed != nullptr)
                *failed = item.Destination;
            Restore();
            return false;
        }
    }
    return true;
}

void FileReplacement::Restore()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->Swapped)
            continue;
        // The new file (if it got there) goes back to its staged name and is dropped.
        if (QFileInfo::exists(it->Destination))
            ::rename(QFile::encodeName(it->Destination).constData(),
                     QFile::encodeName(StagedPath(it->Destination)).constData());
        if (it->HadOld)
            ::rename(QFile::encodeName(oldPath(it->Destination)).constData(),
                     QFile::encodeName(it->Destination).constData());
        it->Swapped = false;
    }
    m_finished = true;
    DropStaged();
}

void FileReplacement::Finish()
{
    for (const Item &item : m_items) {
        if (item.HadOld)
            QFile::remove(oldPath(item.Destination));
    }
    m_finished = true;
    m_items.clear();
}

void FileReplacement::DropStaged()
{
    for (const Item &item : m_items)
        QFile::remove(StagedPath(item.Destination));
}
