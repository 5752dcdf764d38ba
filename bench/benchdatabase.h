#pragma once

// What the database benchmarks share: where their generated databases live
// and the steps that generate one into "<path>.building" and move it into
// place only once it is complete.

#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/demodata.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>

// $ORVANTA_BENCH_DIR, else the system's temporary folder + "/orvanta-bench".
inline QString BenchFolder()
{
    const QByteArray env = qgetenv("ORVANTA_BENCH_DIR");
    return env.isEmpty() ? QDir::tempPath() + QStringLiteral("/orvanta-bench") : QString::fromLocal8Bit(env);
}

// The half-built file a bench database is generated into.
inline QString BenchBuildingPath(const QString &path)
{
    return path + QStringLiteral(".building");
}

// Makes the building file afresh with the current schema and opens it on `db`.
inline bool CreateBenchDatabase(const QString &building, DbConnection &db)
{
    QFile::remove(building);
    if (!CreateAccessDatabase(building))
        return false;
    UpgradeAccessSchema(building);
    return db.OpenSqlite(building);
}

// Demonstration data of monthly spectra up to day 46000, without time signals
// or coast-downs; the progress goes to stderr.
inline DemoDataOptions BenchDemoOptions(int plants, int machinesPerPlant, int months, int spectrumLines,
                                        bool envelopes)
{
    DemoDataOptions options;
    options.Plants = plants;
    options.MachinesPerPlant = machinesPerPlant;
    options.Months = months;
    options.SpectrumLines = spectrumLines;
    options.Envelopes = envelopes;
    options.TimeSignals = false;
    options.CoastDowns = false;
    options.ProcessPoints = false; // the benchmark data stay as their figures were measured on
    options.LastDate = 46000;
    options.Progress = [](qint32 done, qint32 total) {
        std::fprintf(stderr, "\rGenerating the benchmark database: %d of %d directions", done, total);
        return true;
    };
    return options;
}

// Fills `db` with the demonstration data; prints the error when that fails.
inline bool FillBenchDatabase(DbConnection &db, const DemoDataOptions &options)
{
    QString error;
    if (!FillDemonstrationDatabase(db, options, nullptr, &error)) {
        std::fprintf(stderr, "\n%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Closes the finished building file and puts it in place as `path`.
inline bool FinishBenchDatabase(DbConnection &db, const QString &path)
{
    db.Close();
    std::fprintf(stderr, "\n");
    QFile::remove(path);
    return QFile::rename(BenchBuildingPath(path), path);
}
