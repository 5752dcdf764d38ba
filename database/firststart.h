#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The start-up steps that give a first start its files (the start-up
// sequence calls them in this order, before it opens the registry and the
// current database). Each file is built whole under a temporary name and
// then named (database/createdatabase.h), so a start killed at any moment
// leaves either the complete file or none; the next start builds what is
// missing. Every `failure` receives the text shown to the user: what was not
// created, the file's name and the database's or the system's reason.

// Clears what an interrupted first start left behind: the temporary files of
// the template, the registry, the demonstration database and the files
// copied from the defaults. Only while this process holds the first-start
// lock (FirstStartLock), so no other start's build is removed.
void RemoveFirstStartLeftovers();

// Held for the whole first start, so two starts of the program never build
// the same file at once nor remove each other's temporary files. A lock left
// by a killed program is taken over.
class FirstStartLock
{
public:
    FirstStartLock();
    ~FirstStartLock();
    FirstStartLock(const FirstStartLock &) = delete;
    FirstStartLock &operator=(const FirstStartLock &) = delete;
    bool IsHeld() const { return m_held; }

private:
    bool m_held = false;
    struct Lock;
    Lock *m_lock = nullptr;
};

// True when `path` holds nothing the user could lose: no file, an empty
// (0-byte) file, or an SQLite file without a single table. Such a file of the
// first start is built anew; anything else is left to the normal opening,
// which refuses a damaged file with its message.
bool HoldsNothing(const QString &path);

// Creates "Template.tp8" in the program folder when it holds nothing, then
// brings it to the current schema (at every start). False when it had to be
// created and could not be.
bool PrepareTemplateDatabase(QString *failure = nullptr);

// Creates the connection registry "Orvanta.dat" in the program folder when it
// holds nothing (an empty file, as a killed older start left it, is
// replaced), and then makes its demonstration database (RegisterID 1) the
// current one ("Database"/"OrvDatabaseId" = "1"). Any other existing file is
// never touched. True when the registry exists afterwards.
bool PrepareSettingsDatabase(QString *failure = nullptr);

// What the start-up does with a new demonstration database before it gets
// its name: fills it and records its alarm states. Gets the temporary file's
// path; false with `reason` when it failed.
using DemoDatabaseFill = std::function<bool(const QString &temporaryPath, QString *reason)>;

// Creates the demonstration database "Data/DemoOrvanta.ov3" in the program
// folder when it holds nothing: the full current schema, then `fill`, all
// before the file gets its name. True when it exists afterwards.
bool PrepareDemoDatabase(const DemoDatabaseFill &fill = {}, QString *failure = nullptr);

// The text of a failed first-start file: "<what> not created: <path>" and
// the reason on the next line.
QString FirstStartFailure(const QString &what, const QString &path, const QString &reason);
