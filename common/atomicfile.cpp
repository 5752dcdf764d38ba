#include "common/atomicfile.h"
#include "common/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

FileBuildCheckpoint &Checkpoint()
{
    static FileBuildCheckpoint checkpoint;
    return checkpoint;
}

QString SystemReason(int error)
{
    return qt_error_string(error);
}

QString PartialPrefix(const QString &target)
{
    return QLatin1Char('.') + QFileInfo(target).fileName() + QStringLiteral(".part-");
}

// Syncs the path, opened for reading only, which is all a sync needs on
// Linux: a file's data and the size that reaches it (fdatasync), a folder's
// entries (fsync).
bool SyncPath(const QString &path, bool folder, QString *reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (reason)
            *reason = SystemReason(errno);
        return false;
    }
    const bool ok = (folder ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    const int error = errno;
    ::close(fd);
    if (!ok && reason)
        *reason = SystemReason(error);
    return ok;
}

bool Stage(const QString &target, const char *stage, QString *reason)
{
    if (PassFileBuildCheckpoint(QFileInfo(target).fileName() + QStringLiteral(": ") + QLatin1String(stage)))
        return true;
    if (reason)
        *reason = GetMessageText(QStringLiteral("stopped for a test"), 14300);
    return false;
}

void RemoveWithSideFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

// The thread of WriteBackWhileGrowing and how it is told to stop.
struct FileUnderConstruction::Writeback
{
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

FileUnderConstruction::FileUnderConstruction(const QString &target)
    : m_target(QFileInfo(target).absoluteFilePath())
{
}

FileUnderConstruction::~FileUnderConstruction()
{
    StopWriteback();
    if (!m_committed && !m_temporary.isEmpty())
        RemoveWithSideFiles(m_temporary);
}

void FileUnderConstruction::WriteBackWhileGrowing()
{
    if (m_temporary.isEmpty() || m_writeback)
        return;
    const int fd = ::open(QFile::encodeName(m_temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    m_writeback = std::make_unique<Writeback>();
    Writeback *writeback = m_writeback.get();
    writeback->thread = std::thread([writeback, fd] {
        // Every megabyte of growth the pages written so far go to the
        // disk; the writer never waits for them.
        constexpr off_t kStep = 1 << 20;
        off_t handedOver = 0;
        std::unique_lock<std::mutex> lock(writeback->mutex);
        while (!writeback->wake.wait_for(lock, std::chrono::milliseconds(5), [writeback] { return writeback->stop; })) {
            struct stat status;
            if (::fstat(fd, &status) != 0)
                break;
            if (status.st_size - handedOver < kStep)
                continue;
            handedOver = status.st_size;
            lock.unlock();
#ifdef __linux__
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
            lock.lock();
        }
        ::close(fd);
    });
}

void FileUnderConstruction::StopWriteback()
{
    if (!m_writeback)
        return;
    {
        const std::lock_guard<std::mutex> lock(m_writeback->mutex);
        m_writeback->stop = true;
    }
    m_writeback->wake.notify_one();
    m_writeback->thread.join();
    m_writeback.reset();
}

bool FileUnderConstruction::Create(QString *reason, Access access)
{
    const QFileInfo target(m_target);
    QTemporaryFile file(target.absolutePath() + QLatin1Char('/') + PartialPrefix(m_target) + QStringLiteral("XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    m_temporary = file.fileName();
    file.close();
    if (access == Access::User && !QFile::setPermissions(m_temporary, NewFilePermissions())) {
        if (reason)
            *reason = GetMessageText(QStringLiteral("its access rights cannot be set"), 14301);
        return false;
    }
    return Stage(m_target, "created", reason);
}

bool FileUnderConstruction::Commit(Existing existing, QString *reason)
{
    if (m_temporary.isEmpty() || m_committed) {
        if (reason)
            *reason = GetMessageText(QStringLiteral("no new file was begun"), 14302);
        return false;
    }
    StopWriteback();
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_target);
    bool ok = Stage(m_target, "built", reason) && SyncPath(m_temporary, false, reason)
              && Stage(m_target, "synced", reason);
    if (ok && existing == Existing::Replace) {
        ok = std::rename(from.constData(), to.constData()) == 0;
        if (!ok && reason)
            *reason = SystemReason(errno);
    } else if (ok) {
        // A hard link names the file only where no file is: a file that
        // appeared meanwhile is never replaced.
        if (::link(from.constData(), to.constData()) == 0) {
            ok = Stage(m_target, "named", reason);
            if (ok)
                ::unlink(from.constData());
            else
                ::unlink(to.constData());
        } else if (errno == EEXIST) {
            ok = false;
            if (reason)
                *reason = GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(m_target);
        } else if (!QFileInfo::exists(m_target)) {
            // A file system without hard links.
            ok = std::rename(from.constData(), to.constData()) == 0;
            if (!ok && reason)
                *reason = SystemReason(errno);
        } else {
            ok = false;
            if (reason)
                *reason = GetMessageText(QStringLiteral("The file %1 already exists."), 14062).arg(m_target);
        }
    }
    if (!ok) {
        RemoveWithSideFiles(m_temporary);
        m_temporary.clear();
        return false;
    }
    m_committed = true;
    // The new name is durable once the folder is synced; a failure there
    // leaves a complete file, so it is not worth undoing.
    SyncPath(QFileInfo(m_target).absolutePath(), true, nullptr);
    return true;
}

void RemovePartialFiles(const QString &target)
{
    const QFileInfo info(target);
    QDir folder(info.absolutePath());
    const QStringList leftovers = folder.entryList({PartialPrefix(target) + QLatin1Char('*')},
                                                   QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : leftovers)
        folder.remove(name);
}

bool FileUnderConstruction::Fill(const QByteArray &bytes, QString *reason)
{
    if (m_temporary.isEmpty() || m_committed) {
        if (reason)
            *reason = GetMessageText(QStringLiteral("no new file was begun"), 14302);
        return false;
    }
    QFile file(m_temporary);
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    file.close();
    return true;
}

bool WriteFileWhole(const QString &target, const QByteArray &bytes, FileUnderConstruction::Existing existing,
                    QString *reason, FileUnderConstruction::Access access)
{
    FileUnderConstruction build(target);
    return build.Create(reason, access) && build.Fill(bytes, reason) && build.Commit(existing, reason);
}

void SetFileBuildCheckpoint(FileBuildCheckpoint checkpoint)
{
    Checkpoint() = std::move(checkpoint);
}

bool PassFileBuildCheckpoint(const QString &stage)
{
    return !Checkpoint() || Checkpoint()(stage);
}

QFileDevice::Permissions NewFilePermissions()
{
    // The umask is read from the process's status, which leaves it in place;
    // setting it to read it back would race with files other threads create.
    mode_t mask = 022;
    bool known = false;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                mask = mode_t(line.mid(6).trimmed().toUInt(&known, 8));
                break;
            }
        }
    }
    if (!known) {
        mask = ::umask(022);
        ::umask(mask);
    }
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions permissions;
    const struct
    {
        mode_t bit;
        QFileDevice::Permissions given;
    } bits[] = {{S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                {S_IRGRP, QFileDevice::ReadGroup},
                {S_IWGRP, QFileDevice::WriteGroup},
                {S_IROTH, QFileDevice::ReadOther},
                {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto &b : bits)
        if (mode & b.bit)
            permissions |= b.given;
    return permissions;
}
