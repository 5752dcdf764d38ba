#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>
#include <memory>

// Files that appear whole or not at all. A new file is built under a
// temporary name in its target's own folder (".<name>.part-XXXXXX"), filled
// completely, synced to disk and only then given its name, so a file found
// under its real name is complete by construction. A program killed on the
// way leaves at most the temporary file, which RemovePartialFiles clears.

class FileUnderConstruction
{
public:
    explicit FileUnderConstruction(const QString &target);
    // Removes the temporary file (and an SQLite journal beside it) unless it
    // was committed.
    ~FileUnderConstruction();
    FileUnderConstruction(const FileUnderConstruction &) = delete;
    FileUnderConstruction &operator=(const FileUnderConstruction &) = delete;

    // Who the file is for. A private file (0600) suits the program's own
    // files and files of secrets; a file written for the user or for an
    // instrument (exports, route files, card lists) gets the permissions of
    // a new file of the user (NewFilePermissions).
    enum class Access { Private, User };

    // Creates the empty temporary file, with the permissions of `access`.
    // False with `reason` (the system's text) when the folder cannot take it
    // or the permissions cannot be set.
    bool Create(QString *reason = nullptr, Access access = Access::Private);

    // Writes `bytes` as the whole content of the temporary file. False with
    // `reason` when it is not created or cannot take them.
    bool Fill(const QByteArray &bytes, QString *reason = nullptr);

    QString Target() const { return m_target; }
    QString TemporaryPath() const { return m_temporary; }

    // For a large file written by someone else (an SQLite connection, say):
    // from now until Commit, a thread keeps handing the temporary file's
    // new pages to the disk while it grows, so that the sync in Commit has
    // little left to wait for. It only starts writes; durability still
    // comes from that sync. Does nothing before Create.
    void WriteBackWhileGrowing();

    // How Commit treats a file that is already at the target.
    enum class Existing {
        Keep,    // the commit fails and the file stays as it is
        Replace, // the file is replaced in one step (only for files known to hold nothing)
    };

    // Syncs the temporary file's data, gives it the target's name and syncs
    // the folder. Every open handle on the temporary file (SQLite connections
    // included) must be closed first. False with `reason` when any step
    // failed; the temporary file is then removed and the target untouched.
    bool Commit(Existing existing = Existing::Keep, QString *reason = nullptr);

private:
    struct Writeback;
    void StopWriteback();

    QString m_target;
    QString m_temporary;
    bool m_committed = false;
    std::unique_ptr<Writeback> m_writeback;
};

// Removes the temporary files that builds of `target` left behind (the
// file's own ".<name>.part-*" entries in its folder, journals included).
// Call it only while no other build of that target can be running.
void RemovePartialFiles(const QString &target);

// Writes `bytes` as a new file at `target` through FileUnderConstruction.
bool WriteFileWhole(const QString &target, const QByteArray &bytes, FileUnderConstruction::Existing existing,
                    QString *reason = nullptr,
                    FileUnderConstruction::Access access = FileUnderConstruction::Access::Private);

// The permissions a new file of the user gets (read and write for all, less
// the process's umask): the temporary files above are private (0600), which
// suits files of secrets; an export handed to the user takes these instead.
QFileDevice::Permissions NewFilePermissions();

// Fault seam for tests: called at the stages of every build ("<file name>:
// <stage>", stages "created", "built", "synced", "named"); when it answers
// false the stage fails with the reason "simulated failure". A test may also
// end the process there. Empty by default.
using FileBuildCheckpoint = std::function<bool(const QString &stage)>;
void SetFileBuildCheckpoint(FileBuildCheckpoint checkpoint);
// Calls the checkpoint (true when none is installed); for the builders that
// have stages of their own.
bool PassFileBuildCheckpoint(const QString &stage);
