#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;

// The demonstration data: a small plant whose machines (motor-driven pumps and
// a fan) have process points of manual entry (see DemoDataOptions) and points
// with bearings, single and triaxial directions with alarm
// levels, and monthly spectra, envelope spectra, time signals and a coast-down
// record per pump. The spectra carry the running speed and its second
// harmonic, twice the line frequency on motors, the vane and blade passing
// frequencies, and on one pump bearing an outer-race defect that appears after
// the first year and grows, so its direction passes from "Ok" through
// "Warning" to "Danger" (trend, envelope and bearing condition alike). The fan
// grows an unbalance. Everything is stored through the measurement writers.
//
// The same generator, larger, makes the databases of the benchmarks.

struct DemoDataOptions
{
    qint32 Plants = 1;
    qint32 MachinesPerPlant = 3; // machines cycle through the three demonstration machines
    qint32 Months = 24;          // one measurement a month and direction, the last in the month of LastDate
    qint32 SpectrumLines = 800;  // 1.25 Hz lines, 0 to 1000 Hz for 800
    bool Envelopes = true;
    bool TimeSignals = true;     // every sixth month and the last three
    bool CoastDowns = true;
    // Process points (bearing temperature, discharge pressure, motor current)
    // with limits and twice-monthly values over the last year, on the first
    // machine of each plant; the temperature climbs into its warning band with
    // the bearing defect.
    bool ProcessPoints = true;
    double LastDate = 0;         // day serial of the newest measurements; 0: today, or yesterday before 16:30
                                 // (nothing is dated later than the moment the data are made)
    quint32 Seed = 1931;
    // Called after each machine with the directions done and the total; false stops (and rolls back).
    std::function<bool(qint32 done, qint32 total)> Progress;
};

struct DemoDataSummary
{
    qint32 Plants = 0;
    qint32 Machines = 0;
    qint32 Points = 0;
    qint32 Directions = 0;
    qint32 Spectra = 0;
    qint32 Envelopes = 0;
    qint32 TimeSignals = 0;
    qint32 CoastDowns = 0;
    qint32 ProcessPoints = 0; // not counted in Points
    qint32 ManualValues = 0;
};

// Fills an open measurement database (full current schema) with demonstration
// data in one transaction. Refuses a database that already holds a plant, so
// user data is never mixed with it. False with `error` set when it refused or
// a write failed (nothing is then left behind).
bool FillDemonstrationDatabase(DbConnection &db, const DemoDataOptions &options, DemoDataSummary *summary = nullptr,
                               QString *error = nullptr);

// Start-up: opens the measurement database at `path` (normally
// DemoDatabasePath(), after PrepareDemoDatabase created it) and fills it with
// the default demonstration data when it holds no plant yet. True when the
// file holds data afterwards (also when it already did); otherwise `error`
// gets the database's reason. The start-up runs it on the demonstration
// database that PrepareDemoDatabase builds, before that file gets its name, so
// a user who emptied the demonstration database does not get it back.
bool FillDemonstrationDatabaseIfEmpty(const QString &path, QString *error = nullptr);
