#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// The journal of a service pack's file swap. Before the first old file is
// moved aside, the journal in the program folder lists every file to be
// replaced (synced to disk); it says "whole" only once every new file is in
// place. A swap that a kill or a power cut interrupts is therefore finished or
// undone at the next start of either program (RecoverUnfinishedSwap): an
// unfinished swap puts every old file back, a whole one removes the old files
// and records the pack's number. The old files are never removed before the
// journal says the swap is whole.
//
// Beside each replaced file "X": "X.sp-new" the staged new file, "X.sp-old"
// the old file moved aside.

// "<folder>/ServicePack.journal".
QString SwapJournalPath(const QString &folder);
QString SwapNewPath(const QString &destination);
QString SwapOldPath(const QString &destination);

struct SwapJournalEntry
{
    QString Destination; // absolute path of the file replaced
    bool HadOld = false; // a file was there before the swap
};

// Writes the journal whole and synced (common/atomicfile.h). `whole`: every
// new file is in place. `number` is the service pack's number, recorded in
// the settings when a whole swap is completed.
bool WriteSwapJournal(const QString &folder, const std::vector<SwapJournalEntry> &entries, qint32 number, bool whole,
                      QString *reason = nullptr);

enum class SwapRecovery {
    None,       // no journal
    RolledBack, // an unfinished swap: every old file is back
    Completed,  // a whole swap: the old files removed, the number recorded
    Failed,     // the journal cannot be read or a file cannot be moved back; the journal stays
};

// Finishes or undoes the swap that the journal in `folder` records, then
// removes the journal. Call it only while holding the program folder's lock.
SwapRecovery RecoverUnfinishedSwap(const QString &folder);

// Renames `from` to `to` (replacing `to`), passing the fault seam of
// common/atomicfile.h first with the stage "<file name of to>: <stage>".
// False when the seam refuses or the rename fails.
bool SwapRename(const QString &from, const QString &to, const QString &stage);
