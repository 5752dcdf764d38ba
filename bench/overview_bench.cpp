// The day list of the list view: the note days of a machine that has 1,000 of
// them (measurements of its 10 directions on nine days in ten, manual values
// on the others but every fortieth) read as the list view reads them, newest
// first with the default limit of 24 and without a limit, beside plain
// SQLite reading the distinct measurement days of that machine.
#include "benchdatabase.h"
#include "benchtiming.h"

#include "database/overviewdata.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>
#include <set>

namespace {

// The note days run without gaps from 45000 to 45999.
constexpr int kNoteDays = 1000;
constexpr int kDirections = 10;
constexpr double kFirstDay = 45000;

// Builds and finishes the database and returns the machine's key, or 0 on failure, which main
// takes as the signal to stop. The path passed in is the temporary building path; the final path
// is derived from it at the end.
qint32 MakeDatabase(const QString &building)
{
    DbConnection db;
    if (!CreateBenchDatabase(building, db))
        return 0;
    QVariant plant, machine, point, manual;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant)
        || !db.Insert(QStringLiteral("Machine"),
                      {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")}}, &machine)
        || !db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                {QStringLiteral("Name"), QStringLiteral("P1")}},
                      &point)
        || !db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                {QStringLiteral("Name"), QStringLiteral("Flow")},
                                                {QStringLiteral("FlagKey"), QStringLiteral("1")}},
                      &manual))
        return 0;
    // The thousands of inserts below share one transaction, which spares a commit for each row.
    db.BeginTransaction();
    QList<QVariant> directions;
    for (int d = 0; d < kDirections; ++d) {
        QVariant dir;
        db.Insert(QStringLiteral("Direction"),
                  {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)}}, &dir);
        directions << dir;
    }
    // 400 four-byte lines, 1,600 bytes a spectrum. The values are all zero, since this benchmark
    // looks for days and not for amplitudes.
    const QByteArray lines(400 * 4, '\0');
    // Every day gets a note, but not every day gets a value. For example, k = 11 gets ten spectra,
    // k = 10 a manual value and k = 40 nothing. That makes 900 days with spectra, 75 with a manual
    // value and 25 with a note alone.
    for (int k = 0; k < kNoteDays; ++k) {
        const double day = kFirstDay + k;
        db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine},
                                              {QStringLiteral("NoteDate"), day},
                                              {QStringLiteral("Notes"), QByteArray("{\\rtf1 }")}});
        if (k % 10 != 0) {
            for (const QVariant &dir : std::as_const(directions))
                db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), dir},
                                                   {QStringLiteral("MeasDate"), day + 0.4},
                                                   {QStringLiteral("TransDate"), day + 0.4},
                                                   {QStringLiteral("FlagByte"), 0},
                                                   {QStringLiteral("UnitCode"), 2},
                                                   {QStringLiteral("TotalRMSV"), 2.5},
                                                   {QStringLiteral("SpecData"), lines}});
        } else if (k % 40 != 0) {
            db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), manual},
                                                 {QStringLiteral("MeasDate"), day + 0.5},
                                                 {QStringLiteral("MEValue"), 5.0}});
        }
    }
    db.Commit();
    // Cutting nine characters off the building path must give exactly the path main opens, so the
    // number has to match the length of the suffix BenchBuildingPath adds.
    return FinishBenchDatabase(db, building.chopped(9)) ? machine.toInt() : 0;
}

// Plain SQLite: the distinct days on which the machine has an ordinary spectrum.
int PlainMeasurementDays(sqlite3 *db, qint32 machine)
{
    // MeasDate carries a time of day, so the cast cuts it to the day: 45001.4 becomes 45001, and
    // the ten spectra of a day collapse into one result. Manual values are not in the Data table,
    // so the expected count is 900, not 975.
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT DISTINCT CAST(Data.MeasDate AS INTEGER) FROM Point INNER JOIN Direction ON "
                       "Point.PointID = Direction.PointID INNER JOIN Data ON Direction.DirectionID = Data.DirectionID "
                       "WHERE Point.MachineID = ? AND Data.FlagByte = 0",
                       -1, &s, nullptr);
    sqlite3_bind_int(s, 1, machine);
    std::set<qint64> days;
    while (sqlite3_step(s) == SQLITE_ROW)
        days.insert(sqlite3_column_int64(s, 0));
    sqlite3_finalize(s);
    return int(days.size());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    const QString path = BenchFolder() + QStringLiteral("/overview.ov3");
    const qint32 machine = MakeDatabase(BenchBuildingPath(path));
    if (machine == 0) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    DbConnection db;
    if (!db.OpenSqlite(path))
        return 1;
    // A second connection to the same file, open beside the first. From here on both only read, so
    // neither blocks the other.
    sqlite3 *plain = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &plain, SQLITE_OPEN_READONLY, nullptr);

    int plainDays = 0;
    // The result goes to an outer variable so that the day count can be printed. The time is the
    // divisor for both ratios below.
    const double plainMs = BestOfFiveMs([&] { plainDays = PlainMeasurementDays(plain, machine); });
    std::printf("Plain SQLite distinct measurement days of the machine: %8.3f ms, %d days\n", plainMs, plainDays);
    // The second limit equals the number of note days, so it cuts nothing off and stands for an
    // unlimited list.
    for (qint32 limit : {24, kNoteDays}) {
        qsizetype listed = 0;
        const double ms = BestOfFiveMs([&] {
            // A failed read counts as an empty list, so it shows up as 0 days in the printed line
            // and does not stop the run.
            listed = ReadMeasuredNoteDays(db, machine, limit).ValueOr({}).size();
        });
        std::printf("Day list of 1000 note days, limit %4d: %8.3f ms, %lld days (%.2f x the plain query)\n", limit, ms,
                    static_cast<long long>(listed), ms / plainMs);
    }
    sqlite3_close(plain);
    db.Close();
    return 0;
}
