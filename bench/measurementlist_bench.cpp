// The measurement lists: the latest values of a machine with 50 measured
// directions and 10 manual-entry points, and the list of one day holding 100
// spectra (two a direction, with their envelope spectra) and the manual
// values, each beside plain SQLite reading the same newest rows with indexed
// one-row queries (the day list: the same statements, prepared once); then
// the same for a machine ten times as large (500 directions, 100 manual
// points). An argument `profile` builds the two lists of the smaller machine
// 3,000 times each and nothing else; `profile 10` those of the larger 300 times.
#include "benchdatabase.h"
#include "benchplain.h"
#include "benchtiming.h"

#include "database/measurementwriters.h"
#include "reports/measurementlist.h"

#include <QCoreApplication>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kPoints = 5; // at 1x
constexpr int kDirectionsPerPoint = 10;
constexpr int kManualPoints = 10; // at 1x
constexpr int kDays = 24;
constexpr double kFirstDay = 46000;
// Day 46023, the last one. It is the only day on which each direction has two spectra.
constexpr double kListedDay = kFirstDay + kDays - 1;

// A spectrum record whose values are the same for each call; only the date and the length differ.
// The stored bytes match NoLines at four bytes a line, so 800 lines take 3,200 bytes.
MeasurementRecord Record(double date, int lines)
{
    MeasurementRecord r;
    r.MeasDate = date;
    r.TransDate = date;
    r.UnitCode = 2;
    r.NoLines = lines;
    r.BandWidth = 1;
    r.BC = 0.3f;
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 2.5f;
    r.TotalRMSA = 0.2f;
    r.TotalPeakD = 0.014f;
    r.TotalPeakV = 3.5f;
    r.TotalPeakA = 0.28f;
    r.SpecData = QByteArray(lines * 4, '\0');
    return r;
}

// One machine: 5 `scale` points of 10 directions with a spectrum and an
// envelope spectrum a day for 24 days (two spectra on the last day), and 10
// `scale` manual points with a value a day. Returns the machine's key (0 on
// failure).
qint32 MakeDatabase(const QString &building, int scale)
{
    DbConnection db;
    if (!CreateBenchDatabase(building, db))
        return 0;
    // Insert hands back the new row's key through its last argument, and the rows below refer to
    // their parent by it.
    QVariant plant, machine;
    if (!db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &plant)
        || !db.Insert(QStringLiteral("Machine"),
                      {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump")}}, &machine))
        return 0;
    // All the points and measurements go into one transaction. At 1x that is 1,250 spectra, 1,200
    // envelope spectra and 240 manual values, and at 10x ten times as many.
    db.BeginTransaction();
    for (int p = 0; p < kPoints * scale; ++p) {
        QVariant point;
        db.Insert(QStringLiteral("Point"),
                  {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)}},
                  &point);
        for (int d = 0; d < kDirectionsPerPoint; ++d) {
            QVariant dir;
            db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                    {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)},
                                                    {QStringLiteral("AlarmUnit"), 1},
                                                    {QStringLiteral("OverallW"), 4.5},
                                                    {QStringLiteral("OverallD"), 7.1}},
                      &dir);
            for (int k = 0; k < kDays; ++k) {
                // Both records carry the same date, for example 46000.3 on the first day.
                MeasurementRecord spectrum = Record(kFirstDay + k + 0.3, 800), envelope = spectrum;
                SaveSpectrumData(db, dir.toInt(), spectrum);
                SaveEnvelopeData(db, dir.toInt(), envelope);
            }
            // At 46023.6 this is the newest spectrum of the direction, later than its newest
            // envelope spectrum at 46023.3. The listed day thus holds two spectra and one envelope
            // spectrum for each direction.
            MeasurementRecord second = Record(kListedDay + 0.6, 800);
            SaveSpectrumData(db, dir.toInt(), second);
        }
    }
    for (int m = 0; m < kManualPoints * scale; ++m) {
        QVariant point;
        // The FlagKey of 1 is what marks a manual point for the plain query, which takes the
        // points whose FlagKey is not 0.
        db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                            {QStringLiteral("Name"), QStringLiteral("M%1").arg(m)},
                                            {QStringLiteral("FlagKey"), QStringLiteral("1")},
                                            {QStringLiteral("BearType1"), QStringLiteral("bar")},
                                            {QStringLiteral("CoefBSF1"), 10.0}},
                  &point);
        // The value rises by one a day, so the newest is 28, at 46023.5.
        for (int k = 0; k < kDays; ++k)
            db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                                 {QStringLiteral("MeasDate"), kFirstDay + k + 0.5},
                                                 {QStringLiteral("TransDate"), kFirstDay + k + 0.5},
                                                 {QStringLiteral("MEValue"), 5.0 + k}});
    }
    db.Commit();
    // Cutting nine characters off the building path gives the final path. The number has to agree
    // with the length of what BenchBuildingPath appends.
    return FinishBenchDatabase(db, building.chopped(9)) ? machine.toInt() : 0;
}

// The plain SQLite side of the comparison. Its statements are prepared once, when it is
// constructed, so the timed calls only bind, step and reset. Latest uses the first five statements
// and Day the other four.
struct Plain : BenchPlainSqlite
{
    sqlite3_stmt *directions = nullptr, *spectrum = nullptr, *envelope = nullptr, *points = nullptr,
                 *manual = nullptr;
    sqlite3_stmt *daySpectra = nullptr, *dayEnvelope = nullptr, *dayPoints = nullptr, *dayValue = nullptr;

    explicit Plain(const QString &path) : BenchPlainSqlite(path)
    {
        directions = Prepare("SELECT Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                             "Direction.PointID WHERE Point.MachineID = ?");
        spectrum = Prepare("SELECT DataID, MeasDate, BC, TotalRMSV FROM Data WHERE DirectionID = ? AND FlagByte = 0 "
                           "ORDER BY MeasDate DESC LIMIT 1");
        envelope = Prepare("SELECT DataID, MeasDate, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? ORDER BY "
                           "MeasDate DESC LIMIT 1");
        // A point whose FlagKey is NULL is left out as well, since comparing NULL with '0' is not
        // true in SQL.
        points = Prepare("SELECT PointID FROM Point WHERE MachineID = ? AND FlagKey <> '0'");
        manual = Prepare("SELECT DataID, MeasDate, MEValue FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC "
                         "LIMIT 1");
        // Returns one row for each spectrum and not for each direction, so a direction with two
        // spectra on the day appears twice.
        daySpectra = Prepare("SELECT Direction.DirectionID, Data.DataID FROM Point INNER JOIN Direction ON "
                             "Point.PointID = Direction.PointID INNER JOIN Data ON Direction.DirectionID = "
                             "Data.DirectionID WHERE Point.MachineID = ? AND Data.FlagByte = 0 AND Data.MeasDate >= ? "
                             "AND Data.MeasDate < ? ORDER BY Point.TreeOrder, Point.PointID, Direction.TreeOrder, "
                             "Direction.DirectionID, Data.MeasDate");
        dayEnvelope = Prepare("SELECT DataID, TotalRMSA FROM EnvelopeData WHERE DirectionID = ? AND MeasDate >= ? "
                              "AND MeasDate < ? ORDER BY MeasDate");
        dayPoints = Prepare("SELECT DISTINCT MEData.PointID FROM Point INNER JOIN MEData ON Point.PointID = "
                            "MEData.PointID WHERE Point.MachineID = ? AND MEData.MeasDate >= ? AND MEData.MeasDate < ?");
        dayValue = Prepare("SELECT DataID, MEValue FROM MEData WHERE PointID = ? AND MeasDate >= ? AND MeasDate < ? "
                           "ORDER BY MeasDate DESC LIMIT 1");
    }
    // Steps `s` bound to `key` (and the day's bounds) through its rows; the rows.
    static int Run(sqlite3_stmt *s, qint64 key, const double *day = nullptr)
    {
        sqlite3_bind_int64(s, 1, key);
        // The day runs from its start up to but not including the next, so day 46023 takes in
        // 46023.6 but not 46024.0. Statements without a day have a single parameter and skip this.
        if (day) {
            sqlite3_bind_double(s, 2, *day);
            sqlite3_bind_double(s, 3, *day + 1);
        }
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // Fetches one value of each row, so that the row is really read and not just stepped
            // over.
            sqlite3_column_double(s, 1);
            ++rows;
        }
        // Ends the read and makes the statement ready for the next key.
        sqlite3_reset(s);
        return rows;
    }
    // Collects the keys first and then reads the newest row for each with a query of its own. At
    // 1x the result is 50 spectra, 50 envelope spectra and 10 manual values, 110 rows in all.
    int Latest(qint32 machine)
    {
        int rows = 0;
        std::vector<qint64> keys;
        sqlite3_bind_int(directions, 1, machine);
        while (sqlite3_step(directions) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(directions, 0));
        sqlite3_reset(directions);
        for (qint64 d : keys)
            rows += Run(spectrum, d) + Run(envelope, d);
        keys.clear();
        sqlite3_bind_int(points, 1, machine);
        while (sqlite3_step(points) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(points, 0));
        sqlite3_reset(points);
        for (qint64 p : keys)
            rows += Run(manual, p);
        return rows;
    }
    // Counts the rows of one day. At 1x there are 100 spectra, each adding one for itself and one
    // for its direction's envelope spectrum, and 10 manual values, which makes 210.
    int Day(qint32 machine, double day)
    {
        int rows = 0;
        std::vector<qint64> keys;
        sqlite3_bind_int(daySpectra, 1, machine);
        sqlite3_bind_double(daySpectra, 2, day);
        sqlite3_bind_double(daySpectra, 3, day + 1);
        while (sqlite3_step(daySpectra) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(daySpectra, 0));
        sqlite3_reset(daySpectra);
        // The envelope query runs once for each spectrum, so it is repeated for a direction that
        // has two.
        for (qint64 d : keys)
            rows += 1 + Run(dayEnvelope, d, &day);
        keys.clear();
        // The DISTINCT in this statement gives each point once, however many values it has that
        // day. The query below then takes its newest value.
        sqlite3_bind_int(dayPoints, 1, machine);
        sqlite3_bind_double(dayPoints, 2, day);
        sqlite3_bind_double(dayPoints, 3, day + 1);
        while (sqlite3_step(dayPoints) == SQLITE_ROW)
            keys.push_back(sqlite3_column_int64(dayPoints, 0));
        sqlite3_reset(dayPoints);
        for (qint64 p : keys)
            rows += Run(dayValue, p, &day);
        return rows;
    }
};

// The machine of the database at `path`, made first when the file is not there.
qint32 BenchMachine(const QString &path, int scale)
{
    // A file that is there is used as it stands and never rebuilt, so changes to MakeDatabase show
    // only after it is deleted. One that cannot be opened, or that holds no machine, gives 0,
    // which main takes as failure.
    if (QFile::exists(path)) {
        DbConnection db;
        if (db.OpenSqlite(path))
            if (const auto key = db.SelectValue(QStringLiteral("SELECT MIN(MachineID) FROM Machine")))
                return key->toInt();
        return 0;
    }
    return MakeDatabase(BenchBuildingPath(path), scale);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Zero means a normal run with timings; otherwise it is the scale whose lists are to be built
    // for the profiler.
    const int profiled = BenchProfiledScale(argc, argv);
    const bool profile = profiled != 0;
    QDir().mkpath(BenchFolder());
    for (const int scale : {1, 10}) {
        // The scale is part of the name, so each size keeps its own file for later runs.
        const QString path = BenchFolder() + QStringLiteral("/measurementlist-%1x.ov3").arg(scale);
        const qint32 machine = BenchMachine(path, scale);
        if (machine == 0) {
            std::fprintf(stderr, "could not build the benchmark database\n");
            return 1;
        }
        DbConnection db;
        if (!db.OpenSqlite(path))
            return 1;
        Plain plain(path);
        const int directions = kPoints * kDirectionsPerPoint * scale, manual = kManualPoints * scale;

        // Both lambdas leave their result here, so the number of rows can be printed after the
        // timing. Each print has to come before the other list is built.
        QList<MeasurementListRow> list;
        auto latestList = [&] {
            MeasurementListPath p;
            // The list is built in two steps, first the keys of what the machine holds and then
            // their newest values, and both are timed. A failed key read gives an empty list,
            // which shows as 0 rows.
            const QStringList keys = ReadMeasurementListKeys(db, machine, 0).value_or(QStringList());
            list = BuildLatestValueRows(db, keys, {}, machine, p);
        };
        auto dayList = [&] {
            MeasurementListPath p;
            list = BuildDayRows(db, machine, kListedDay, {}, p);
        };
        // The check stands after the opening, so with `profile 10` the smaller database is still
        // made if it is not there, but no list is built from it.
        if (profile && scale != profiled)
            continue;
        if (profile) {
            // Gives 3,000 rounds at 1x and 300 at 10x, which keeps the total work roughly alike.
            // Returning afterwards leaves the plain statements and the timings out of the profile.
            for (int i = 0; i < 3000 / scale; ++i) {
                latestList();
                dayList();
            }
            return 0;
        }
        int rows = 0;
        // The row count comes from the last of the timed runs. Printed next to the time, it shows
        // whether the plain side read what was expected: 110 rows at 1x and 1,100 at 10x.
        const double plainLatest = BestOfFiveMs([&] { rows = plain.Latest(machine); });
        const double latest = BestOfFiveMs(latestList);
        std::printf("%dx: latest values of %d directions and %d manual points: %8.3f ms, %lld rows\n", scale,
                    directions, manual, latest, static_cast<long long>(list.size()));
        std::printf("    plain SQLite one-row reads of the same newest rows: %8.3f ms, %d rows (the list is %.2f x "
                    "this)\n",
                    plainLatest, rows, latest / plainLatest);

        // Read over the same day as the list, with 210 rows expected at 1x and 2,100 at 10x.
        const double plainDay = BestOfFiveMs([&] { rows = plain.Day(machine, kListedDay); });
        const double day = BestOfFiveMs(dayList);
        std::printf("%dx: day list of %d spectra and %d manual values: %8.3f ms, %lld rows\n", scale, 2 * directions,
                    manual, day, static_cast<long long>(list.size()));
        std::printf("    plain SQLite statements of the same day: %8.3f ms, %d rows (the list is %.2f x this)\n",
                    plainDay, rows, day / plainDay);
        db.Close();
    }
    return 0;
}
