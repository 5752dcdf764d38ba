#include "common/swapjournal.h"

#include "common/atomicfile.h"
#include "common/usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace {

const QByteArray kHeader = QByteArrayLiteral("ServicePackSwap 1");

struct Journal
{
    qint32 Number = 0;
    bool Whole = false;
    std::vector<SwapJournalEntry> Entries;
};

bool exists(const QString &path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

bool renameOver(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Lines: the header, "number N", "state whole|unfinished", then one line per
// file, "old <path>" when a file was there before or "new <path>" when not,
// paths percent-encoded.
bool readJournal(const QString &path, Journal &journal)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 16 * 1024 * 1024)
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.size() < 3 || lines[0] != kHeader || !lines[1].startsWith("number ") || !lines[2].startsWith("state "))
        return false;
    bool ok = false;
    journal.Number = lines[1].mid(7).toInt(&ok);
    if (!ok)
        return false;
    const QByteArray state = lines[2].mid(6);
    if (state != "whole" && state != "unfinished")
        return false;
    journal.Whole = state == "whole";
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty())
            continue;
        const bool hadOld = line.startsWith("old ");
        if (!hadOld && !line.startsWith("new "))
            return false;
        const QString destination = QUrl::fromPercentEncoding(line.mid(4));
        if (!QDir::isAbsolutePath(destination))
            return false;
        journal.Entries.push_back({destination, hadOld});
    }
    return true;
}

// Puts the old file of one entry back; false when that failed.
bool rollBack(const SwapJournalEntry &entry)
{
    const QString old = SwapOldPath(entry.Destination);
    const QString staged = SwapNewPath(entry.Destination);
    if (entry.HadOld) {
        // Not moved aside yet: the file in place is the old one.
        if (!exists(old)) {
            QFile::remove(staged);
            return exists(entry.Destination);
        }
        // The new file, if it got into place, goes back to its staged name.
        if (exists(entry.Destination) && !renameOver(entry.Destination, staged))
            return false;
        if (!renameOver(old, entry.Destination))
            return false;
    } else if (!exists(staged) && exists(entry.Destination)) {
        // A file that is new to the program folder and was moved into place.
        if (!renameOver(entry.Destination, staged))
            return false;
    }
    QFile::remove(staged);
    return true;
}

} // namespace

QString SwapJournalPath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("ServicePack.journal"));
}

QString SwapNewPath(const QString &destination)
{
    return destination + QStringLiteral(".sp-new");
}

QString SwapOldPath(const QString &destination)
{
    return destination + QStringLiteral(".sp-old");
}

bool WriteSwapJournal(const QString &folder, const std::vector<SwapJournalEntry> &entries, qint32 number, bool whole,
                      QString *reason)
{
    QByteArray text = kHeader + "\nnumber " + QByteArray::number(number) + "\nstate "
                      + (whole ? QByteArrayLiteral("whole") : QByteArrayLiteral("unfinished")) + '\n';
    for (const SwapJournalEntry &entry : entries)
        text += (entry.HadOld ? "old " : "new ") + QUrl::toPercentEncoding(entry.Destination, "/") + '\n';
    return WriteFileWhole(SwapJournalPath(folder), text, FileUnderConstruction::Existing::Replace, reason);
}

SwapRecovery RecoverUnfinishedSwap(const QString &folder)
{
    const QString path = SwapJournalPath(folder);
    if (!QFileInfo::exists(path))
        return SwapRecovery::None;
    Journal journal;
    if (!readJournal(path, journal))
        return SwapRecovery::Failed;
    if (journal.Whole) {
        // Every new file is in place: the number is recorded before any old file goes.
        if (!UserSettings::Instance().Set(UserKey::ServicePack, QString::number(journal.Number)))
            return SwapRecovery::Failed;
        for (const SwapJournalEntry &entry : journal.Entries) {
            QFile::remove(SwapOldPath(entry.Destination));
            QFile::remove(SwapNewPath(entry.Destination));
        }
        QFile::remove(path);
        return SwapRecovery::Completed;
    }
    bool allBack = true;
    for (auto it = journal.Entries.rbegin(); it != journal.Entries.rend(); ++it)
        allBack = rollBack(*it) && allBack;
    if (!allBack)
        return SwapRecovery::Failed;
    QFile::remove(path);
    return SwapRecovery::RolledBack;
}

bool SwapRename(const QString &from, const QString &to, const QString &stage)
{
    if (!PassFileBuildCheckpoint(QFileInfo(to).fileName() + QStringLiteral(": ") + stage))
        return false;
    return renameOver(from, to);
}
