// The graphic overview's plant lamp states (PlantGraphicAlarmState) over a
// generated database of 20 plants of 20 machines, up to 10 directions of each
// machine tagged on its picture, with 60 and with 600 monthly spectra a
// direction, beside the plain indexed query that reads the newest ordinary
// spectrum of each tagged direction on the same file in the same run. The
// danger levels are cleared so that every walk reaches every tag. Prints the
// times and their ratio at both sizes; asserts nothing about time.
//
// The databases are generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.

#include "alarms/graphicalarm.h"
#include "bench/benchdatabase.h"
#include "bench/benchtiming.h"
#include "database/connection.h"
#include "database/graphicrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kPlants = 20;
constexpr int kMachinesPerPlant = 20;
constexpr int kTagsPerMachine = 10;

// Tags every plant, machine and up to ten directions a machine, and clears
// the danger levels.
bool TagEverything(DbConnection &db)
{
    GraphicTagGeometry g;
    g.LabelLeft = g.LabelTop = 0.1f;
    auto plants = db.Select(QStringLiteral("SELECT PlantID FROM Plant"));
    auto machines = db.Select(QStringLiteral("SELECT MachineID, PlantID FROM Machine"));
    if (!plants || !machines)
        return false;
    for (const auto &p : plants->rows) {
        if (!AddPlantTag(db, p[0].toInt(), QStringLiteral("P"), g).IsWritten())
            return false;
    }
    for (const auto &m : machines->rows) {
        const qint32 machine = m[0].toInt();
        if (!AddMachineTag(db, m[1].toInt(), machine, QStringLiteral("M"), g).IsWritten())
            return false;
        auto directions = db.Select(QStringLiteral("SELECT Direction.DirectionID FROM Direction INNER JOIN Point ON "
                                                   "Point.PointID = Direction.PointID WHERE Point.MachineID = ? "
                                                   "ORDER BY Direction.DirectionID LIMIT %1")
                                        .arg(kTagsPerMachine),
                                    {machine});
        if (!directions)
            return false;
        for (const auto &d : directions->rows) {
            if (!AddDirectionTag(db, machine, d[0].toInt(), QStringLiteral("D"), g).IsWritten())
                return false;
        }
    }
    return db.Execute(QStringLiteral("UPDATE Direction SET OverallD = 0, OverallDg = 0"));
}

bool Generate(const QString &path, int months)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(kPlants, kMachinesPerPlant, months, 16, false)))
        return false;
    if (!TagEverything(db))
        return false;
    return FinishBenchDatabase(db, path);
}

// The newest ordinary spectrum of each tagged direction with its totals: one
// prepared statement, one indexed look-up a direction.
qint64 NewestOfTaggedPlain(sqlite3 *plain, const QVector<qint32> &directions)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT MeasDate, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA FROM "
                       "Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 ORDER BY MeasDate DESC LIMIT 1",
                       -1, &statement, nullptr);
    qint64 rows = 0;
    for (qint32 d : directions) {
        sqlite3_bind_int(statement, 1, d);
        rows += sqlite3_step(statement) == SQLITE_ROW;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    for (const int months : {60, 600}) {
        const QString path = BenchFolder()
            + QStringLiteral("/graphic-%1x%2x%3.ov3").arg(kPlants).arg(kMachinesPerPlant).arg(months);
        if (!QFile::exists(path) && !Generate(path, months)) {
            std::fprintf(stderr, "The benchmark database could not be prepared.\n");
            return 1;
        }
        DbConnection db;
        sqlite3 *plain = nullptr;
        if (!db.OpenSqlite(path)
            || sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "The benchmark database could not be opened.\n");
            return 1;
        }
        QVector<qint32> gpids, tagged;
        const auto plantTags = db.Select(QStringLiteral("SELECT GPID FROM GPlant"));
        const auto directionTags = db.Select(QStringLiteral("SELECT DirectionID FROM GDirection"));
        if (!plantTags || !directionTags) {
            std::fprintf(stderr, "The tags could not be read.\n");
            return 1;
        }
        for (const auto &r : plantTags->rows)
            gpids << r[0].toInt();
        for (const auto &r : directionTags->rows)
            tagged << r[0].toInt();
        const qint64 spectra = db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toLongLong();
        int states = 0;
        const double lamps = BestOfFiveMs([&] {
            states = 0;
            for (qint32 gpid : gpids)
                states += PlantGraphicAlarmState(db, gpid, true).ValueOr(0);
        });
        const double baseline = BestOfFiveMs([&] { NewestOfTaggedPlain(plain, tagged); });
        std::printf("%lld plant lamps over %lld tagged directions, %lld spectra (%d a direction): %.1f ms; "
                    "plain newest-spectrum query a tagged direction %.1f ms; ratio %.2f (aim: at most 3)\n",
                    static_cast<long long>(gpids.size()), static_cast<long long>(tagged.size()),
                    static_cast<long long>(spectra), months, lamps, baseline, baseline > 0 ? lamps / baseline : 0.0);
        sqlite3_close(plain);
        db.Close();
    }
    return 0;
}
