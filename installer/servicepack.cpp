/*
 * Decides where each cabinet entry goes, finds which target files other processes hold open, and
 * swaps a set of files into place under a journal so that the whole set can be undone. The free
 * functions keep no state. FileReplacement carries its item list and two flags through Stage,
 * Commit, MarkWhole and Finish, in that order. Restore is the way back after Commit, and the
 * destructor takes it when Finish was not reached.
 */
#include "installer/servicepack.h"

#include "common/atomicfile.h"
#include "common/programfolder.h"
#include "common/swapjournal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <unistd.h>

namespace {

// QFileInfo::exists follows links and is false for a link whose target is gone; the second test
// counts such a link as present, so Commit moves it aside like a file.
bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// POSIX rename replaces an existing target in one step, where QFile::rename would refuse it. Both
// paths must lie on one file system.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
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

EntryRoute RouteOf(const QString &fileName, const QString &executableFolder)
{
    const QString upper = fileName.toUpper();
    if (upper == QStringLiteral("BRISEL_544.BIN"))
        return EntryRoute::BinFolder;
    if (upper == QStringLiteral("MESSAGEORV.MDB"))
        return EntryRoute::MessageTable;
    // Anchored at the end: LIBX.SO and LIBX.SO.5.2 match, LIBX.SO.BAK does not.
    static const QRegularExpression library(QStringLiteral("\\.SO(\\.[0-9]+)*$"));
    // The two program names and libraries count as program files even when no such file exists
    // yet; another name counts only if the executable's folder has that file now.
    if (upper == QStringLiteral("ORVANTA") || upper == QStringLiteral("PATCHRUN") || library.match(upper).hasMatch()
        || (!executableFolder.isEmpty() && QFileInfo(QDir(executableFolder).filePath(fileName)).isFile()))
        return EntryRoute::ExecutableFolder;
    return EntryRoute::ProgramFolder;
}

QString RouteDestination(EntryRoute route, const QString &installFolder, const QString &fileName,
                         const QString &executableFolder)
{
    // Plain joining, so both folders must already end in a slash. A MessageTable entry falls
    // through to the last line, like a data file.
    if (route == EntryRoute::BinFolder)
        return installFolder + QStringLiteral("BIN/") + fileName;
    if (route == EntryRoute::ExecutableFolder)
        return executableFolder + fileName;
    return installFolder + fileName;
}

QStringList FilesHeldOpen(const QStringList &paths)
{
    // A missing path gives an empty canonical name but still takes its slot, so that wanted, held
    // and paths share one index.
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

SwapRecovery RecoverInterruptedSwap(const QString &folder)
{
    if (!QFileInfo::exists(SwapJournalPath(folder)))
        return SwapRecovery::None;
    QLockFile lock(QDir(folder).filePath(ProgramLockFileName()));
    // Zero means that a held lock never expires by age, however long its owner runs; tryLock(0)
    // then answers at once instead of waiting.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return SwapRecovery::None;
    return RecoverUnfinishedSwap(folder);
}

bool FolderIsWritable(const QString &folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-test-XXXXXX")));
    return probe.open();
}

FileReplacement::FileReplacement(const QString &journalFolder, qint32 number)
    : m_journalFolder(journalFolder), m_number(number)
{
}

FileReplacement::~FileReplacement()
{
    // A commit that never reached Finish is undone here, so a caller's early return is enough to
    // roll back.
    if (m_committed && !m_finished)
        Restore();
    DropStaged();
}

QString FileReplacement::StagedPath(const QString &destination)
{
    return SwapNewPath(destination);
}

bool FileReplacement::CopyFileWhole(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // readAll returns what it got even after a read error, so the error state is checked before a
    // short copy can be written.
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return false;
    return WriteFileWhole(to, bytes, FileUnderConstruction::Existing::Replace);
}

bool FileReplacement::Stage(const QString &source, const QString &destination, qint64 expectedSize, bool executable)
{
    const QString staged = StagedPath(destination);
    // Listed before the copy is tried, so DropStaged also covers a failed attempt. The item stays
    // listed after a failure: do not Commit after a false.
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
    // The replaced file's permissions stay (or its backup's, when an earlier swap left only that).
    const QString old = SwapOldPath(destination);
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                              | QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions runnable =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (QFileInfo::exists(destination))
        QFile::setPermissions(staged, QFile::permissions(destination));
    else if (QFileInfo(old).isFile())
        QFile::setPermissions(staged, QFile::permissions(old));
    else
        QFile::setPermissions(staged, executable ? readable | runnable : readable);
    return true;
}

bool FileReplacement::WriteJournal(bool whole)
{
    // Paths are made absolute because a later process with another working folder may read them.
    // HadOld must be settled before this is called.
    std::vector<SwapJournalEntry> entries;
    for (const Item &item : m_items)
        entries.push_back({QFileInfo(item.Destination).absoluteFilePath(), item.HadOld});
    return WriteSwapJournal(m_journalFolder, entries, m_number, whole);
}

bool FileReplacement::Commit(QString *failed)
{
    // Set before any work, so that Restore and the destructor treat even a half-done commit as one
    // to undo.
    m_committed = true;
    auto fail = [&](const QString &name) {
        if (failed != nullptr)
            *failed = name;
        Restore();
        return false;
    };
    for (Item &item : m_items) {
        const QString old = SwapOldPath(item.Destination);
        // A backup that an earlier swap left without its file goes back first;
        // one beside its file is stale.
        if (exists(old) && !exists(item.Destination))
            renameOver(old, item.Destination);
        QFile::remove(old);
        item.HadOld = exists(item.Destination);
    }
    // The journal is on disk before the first file moves.
    if (!WriteJournal(false))
        return fail(SwapJournalPath(m_journalFolder));
    for (Item &item : m_items) {
        const QString old = SwapOldPath(item.Destination);
        if (item.HadOld && !SwapRename(item.Destination, old, QStringLiteral("swap-out"))) {
            item.HadOld = false;
            return fail(item.Destination);
        }
        // Set between the two renames. With files A, B and C, if B fails to move in, A and B are
        // marked and put back while C, not yet touched, is skipped. If B fails to move out, only A
        // is marked.
        item.Swapped = true;
        if (!SwapRename(StagedPath(item.Destination), item.Destination, QStringLiteral("swap-in")))
            return fail(item.Destination);
    }
    return true;
}

bool FileReplacement::MarkWhole()
{
    return WriteJournal(true);
}

void FileReplacement::Restore()
{
    // The journal stops saying "whole" before the first file goes back.
    if (m_committed && !m_finished)
        WriteJournal(false);
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->Swapped)
            continue;
        // The new file (if it got there) goes back to its staged name and is dropped.
        if (QFileInfo::exists(it->Destination))
            renameOver(it->Destination, StagedPath(it->Destination));
        if (it->HadOld)
            renameOver(SwapOldPath(it->Destination), it->Destination);
        it->Swapped = false;
    }
    m_finished = true;
    DropStaged();
    // The journal goes last, so a kill during the steps above still leaves it for the next start.
    // Without a commit this object has written none.
    if (m_committed)
        QFile::remove(SwapJournalPath(m_journalFolder));
}

void FileReplacement::Finish()
{
    for (const Item &item : m_items) {
        if (!item.HadOld)
            continue;
        PassFileBuildCheckpoint(QFileInfo(item.Destination).fileName() + QStringLiteral(": swap-drop"));
        QFile::remove(SwapOldPath(item.Destination));
    }
    // Removed only after the last backup, so a kill inside the loop leaves a journal that already
    // says whole.
    QFile::remove(SwapJournalPath(m_journalFolder));
    m_finished = true;
    m_items.clear();
}

void FileReplacement::DropStaged()
{
    for (const Item &item : m_items)
        QFile::remove(StagedPath(item.Destination));
}
