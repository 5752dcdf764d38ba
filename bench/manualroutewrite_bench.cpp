// Writing the manual-measurement route file of a route of 500 and of 5,000
// process points (ten to a machine, ten machines to a plant, twelve values a
// point) as the route window does (WriteManualRouteFile: the route's points
// with their names, units and newest values, the file's text, a temporary
// file renamed into place), beside plain SQLite reading the same rows with one
// prepared statement and writing the same bytes with QSaveFile. Prints the
// best of nine runs by the wall clock and by processor time.

#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "database/hierarchyedit.h"
#include "database/routestore.h"
#include "routes/manual/manualroutefile.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <sqlite3.h>

#include <cstdio>

namespace {

// Builds the database both ways of writing read from and returns the route's key, with 0 standing
// for any failure. For 500 points it makes 5 plants, 50 machines and 6,000 values.
qint32 MakeRouteDatabase(const QString &path, int points)
{
    DbConnection db;
    if (!CreateBenchDatabase(path, db))
        return 0;
    qint32 route = 0;
    if (!InsertRoute(db, QStringLiteral("Weekly rounds"), RouteKind::Route, &route))
        return 0;
    // One transaction spans all the inserts, so SQLite does not have to commit each of them by
    // itself. For 5,000 points that is 60,000 values alone.
    db.BeginTransaction();
    qint32 plant = 0, machine = 0;
    for (int i = 0; i < points; ++i) {
        // A plant starts at every hundredth point and a machine at every tenth, the plant first
        // because AddMachine needs its key. Point 230 goes to machine 23, made in the same pass,
        // under plant 2, made at point 200.
        if (i % 100 == 0 && !AddPlant(db, QStringLiteral("Kraftwerk %1").arg(i / 100), plant))
            return 0;
        if (i % 10 == 0 && !AddMachine(db, plant, QStringLiteral("K\u00FChlwasserpumpe %1").arg(i / 10), machine))
            return 0;
        qint32 point = 0;
        if (!AddPoint(db, machine, QStringLiteral("Lager\u00F6l %1").arg(i), point, 1))
            return 0;
        // The dates run 30 days apart from 45000 to 45330, so the value of v = 11 is the newest.
        // Point 3 ends with 40 + 14 * 0.25 = 43.5.
        for (int v = 0; v < 12; ++v)
            db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                                 {QStringLiteral("MeasDate"), 45000.0 + 30 * v},
                                                 {QStringLiteral("MEValue"), 40.0 + (i + v) % 17 * 0.25}});
        // A machine joins the route only after its tenth point is stored. The number of points
        // must therefore be a multiple of ten, or the last machine would stay off the route and
        // main's check of the records would fail.
        if (i % 10 == 9) {
            qint32 rfid = 0;
            if (AddMachineToRoute(db, route, machine, plant, rfid) != RouteAddition::Added)
                return 0;
        }
    }
    return db.Commit() ? route : 0;
}

// The same rows through SQLite's own calls, then the same bytes written.
qint64 PlainWrite(sqlite3 *plain, qint32 route, const QByteArray &bytes, const QString &path)
{
    sqlite3_stmt *statement = nullptr;
    // The inner SELECT finds each point's newest value, with the higher DataID deciding between
    // equal dates. A point without values still gives a row, with NULL in column 9.
    sqlite3_prepare_v2(
        plain,
        "SELECT RPoint.PointID, Point.FlagKey, RPoint.RPSpBoolean, Plant.PlantID, Machine.MachineID, Plant.Name, "
        "Machine.Name, Point.Name, Point.BearType1, (SELECT MEValue FROM MEData WHERE MEData.PointID = "
        "RPoint.PointID ORDER BY MeasDate DESC, DataID DESC LIMIT 1) FROM RPlant INNER JOIN Plant ON Plant.PlantID = "
        "RPlant.PlantID INNER JOIN RMachine ON RMachine.RFID = RPlant.RFID INNER JOIN Machine ON Machine.MachineID = "
        "RMachine.MachineID INNER JOIN RPoint ON RPoint.RMID = RMachine.RMID INNER JOIN Point ON Point.PointID = "
        "RPoint.PointID WHERE RPlant.RRID = ? ORDER BY RPlant.RFIndex, RPlant.RFID, RMachine.RMIndex, RMachine.RMID, "
        "RPoint.RPIndex, RPoint.RPID",
        -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, route);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Columns 5 to 8 are the three names and BearType1, and column 9 is the newest value.
        // Despite its name, rows counts the filled values, up to five for each point, so 500
        // points give at most 2,500.
        for (int c = 5; c <= 8; ++c)
            rows += sqlite3_column_bytes(statement, c) > 0 ? 1 : 0;
        rows += sqlite3_column_double(statement, 9) > 0 ? 1 : 0;
    }
    sqlite3_finalize(statement);
    // QSaveFile also writes to a temporary file and renames it on commit, which keeps the two ways
    // of writing comparable. The -1 of a failed write is caught by main's test for rows <= 0.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    for (const int points : {500, 5000}) {
        const QString path = BenchFolder() + QStringLiteral("/manualroute-%1.ov3").arg(points);
        const qint32 route = MakeRouteDatabase(path, points);
        if (route == 0) {
            std::fprintf(stderr, "The benchmark database could not be prepared.\n");
            return 1;
        }
        const QString file = BenchFolder() + QStringLiteral("/manualroute-%1.mpr").arg(points);
        ManualRouteFileHeader header;
        header.DatabaseID = 7;
        header.DataBaseName = QStringLiteral("Bench plant data");
        header.RouteID = route;
        header.RouteName = QStringLiteral("Weekly rounds");
        // A fixed time keeps this header field the same in every run.
        header.Written = QDateTime(QDate(2026, 12, 18), QTime(9, 0));
        DbConnection db;
        sqlite3 *plain = nullptr;
        // Both connections are opened before any timing starts, so neither figure includes the
        // opening.
        if (!db.OpenSqlite(path)
            || sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return 1;
        qint32 records = 0;
        bool ok = true;
        const BenchTimes write = BestTimes(9, [&] {
            // The write stands before "&& ok" so that it still runs after an earlier failure,
            // while one failed run keeps ok false to the end.
            ok = WriteManualRouteFile(db, header, file, &records) == ManualRouteWrite::Written && ok;
        });
        // The finished file is read back here because the plain way has to write exactly these
        // bytes. This must follow the first measurement, which creates the file.
        QFile written(file);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        const QString plainFile = file + QStringLiteral(".plain");
        qint64 rows = 0;
        const BenchTimes bare = BestTimes(9, [&] { rows = PlainWrite(plain, route, bytes, plainFile); });
        // A failure is only reported on stderr, and the figures are still printed. Comparing
        // records with points shows whether the whole route reached the file.
        if (!ok || records != points || rows <= 0)
            std::fprintf(stderr, "The writing failed (%d records, %lld values).\n", records, static_cast<long long>(rows));
        std::printf("%5d points: route file %8.3f ms (cpu %8.3f), plain read and write %8.3f ms (cpu %8.3f): "
                    "%.2f x (cpu %.2f x)\n",
                    points, write.WallMs, write.CpuMs, bare.WallMs, bare.CpuMs, write.WallMs / bare.WallMs,
                    write.CpuMs / bare.CpuMs);
        sqlite3_close(plain);
        db.Close();
        for (const QString &f : {path, file, plainFile})
            QFile::remove(f);
    }
    return 0;
}
