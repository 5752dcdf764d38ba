#pragma once

#include "common/programsettings.h"
#include "common/swapjournal.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// What the service-pack installer knows of the program it updates, and the
// file work of an installation: where the cabinet lies, where each of its
// entries goes, what holds the program folder, and replacing files so that
// a failure at any point leaves every old file in place.

// The number of this service pack (caption, cabinet name, the "ServicePack" setting).
constexpr qint32 ServicePackNo = ServicePackNumber;

// " Ver.4.17.36": appended to the installer's caption and page titles.
QString VersionText();

// The folder a service pack is downloaded into, inside the program folder.
QString DownloadFolder(const QString &programFolder);

// Where the installer sends a cabinet entry, by its upper-cased name.
enum class EntryRoute {
    ProgramFolder,    // the program folder (the user's data folder), under the name as written in the cabinet
    BinFolder,        // "BRISEL_544.BIN": the program folder's "BIN" subfolder
    MessageTable,     // "MESSAGEORV.MDB": merged into the user's message table
    ExecutableFolder, // a program file: the folder of the running program's executable
};
// A program file is "Orvanta" or "Patchrun", a shared library (".so",
// ".so.N"), or a file of that name already in `executableFolder` (when
// given); every other entry is a data file.
EntryRoute RouteOf(const QString &fileName, const QString &executableFolder = QString());

// The file an entry replaces: `installFolder` (ending in "/") followed by
// "BIN/" for BinFolder and the name as written; `executableFolder` (ending
// in "/") and the name for ExecutableFolder.
QString RouteDestination(EntryRoute route, const QString &installFolder, const QString &fileName,
                         const QString &executableFolder = QString());

// Of `paths`, those that a process of this user other than this one holds
// open (its open files under /proc); in the order given.
QStringList FilesHeldOpen(const QStringList &paths);

// Finishes or undoes a swap that a killed run left in `folder` (its journal),
// holding the folder's program lock while it does; None when the lock is held
// by a running program (which did it at its own start) or there is no journal.
SwapRecovery RecoverInterruptedSwap(const QString &folder);

// True when a file can be created in `folder`.
bool FolderIsWritable(const QString &folder);

// Replacing files as one step. Each new file is first copied beside the file
// it replaces (Stage); Commit writes the swap journal (common/swapjournal.h)
// into the journal folder, then moves every old file aside and the new one
// into its place, and on any failure moves every old file back; MarkWhole
// tells the journal that every new file is in place, and only then are the old
// files removed (Finish). Destroying the object before Finish puts
// everything back as it was; a process killed on the way leaves the journal,
// by which the next start finishes or undoes the swap.
class FileReplacement
{
public:
    // `journalFolder`: the program folder, which keeps the journal;
    // `number`: the service pack's number, recorded when a whole swap is
    // completed after a kill.
    FileReplacement(const QString &journalFolder, qint32 number);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    // Copies `source` beside `destination` and checks that the copy is
    // `expectedSize` bytes long (-1: not checked). False when the copy failed
    // or has another length (nothing of it is then left behind). The copy
    // takes the mode of the file it replaces; a new file gets 0755 when
    // `executable`, else 0644.
    bool Stage(const QString &source, const QString &destination, qint64 expectedSize, bool executable = false);
    // The path the new file of `destination` is staged at (its content may be
    // changed before Commit, as the message-table merge does).
    static QString StagedPath(const QString &destination);

    // Writes the journal, then swaps every staged file into place; false,
    // with every old file back in place, no journal and `failed` naming the
    // file, when a step fails.
    bool Commit(QString *failed = nullptr);
    // The journal says the swap is whole; false when it cannot be written
    // (then Restore).
    bool MarkWhole();
    // Puts every old file back after a Commit (a later step failed).
    void Restore();
    // Removes the old files and the journal after MarkWhole.
    void Finish();

    // Copies a file whole through a temporary file (common/atomicfile.h, whose
    // fault seam tests use), synced, replacing `to`.
    static bool CopyFileWhole(const QString &from, const QString &to);

private:
    struct Item
    {
        QString Destination;
        bool HadOld = false;
        bool Swapped = false;
    };
    void DropStaged();
    bool WriteJournal(bool whole);

    QString m_journalFolder;
    qint32 m_number = 0;
    std::vector<Item> m_items;
    bool m_committed = false;
    bool m_finished = false;
};
