// Adding a plant of 200 machines x 20 points x 3 directions to a route
// (AddPlantToRoute) and showing that route as a tree (FillRouteTree), beside
// the bare work in the same run: the same route rows written with plain
// SQLite inserts in one transaction, and one select joining the four route
// tables plus the bare creation of the same tree items. Prints the times and
// the ratios; asserts nothing about time.
//
// The hierarchy is generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.

#include "bench/benchdatabase.h"
#include "database/connection.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/ui/routetreewidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// One route of this plant takes 1 + 200 + 4,000 + 12,000 = 16,201 rows. The file name in main
// repeats these numbers and an existing file is reused, so a change here needs a new name there as
// well.
constexpr int kMachines = 200, kPoints = 20, kDirections = 3;

// The hierarchy is written at the building path, and only after a successful commit does
// FinishBenchDatabase get the final path. That order matters because main takes the mere existence
// of the final file as proof of a complete hierarchy.
bool Generate(const QString &path)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    // One transaction spans all 16,201 inserts; without it SQLite would commit each row on its
    // own, which is far slower.
    db.BeginTransaction();
    QVariant plant;
    // The last argument receives the new row's key, which the rows one level down store as their
    // parent key. Directions have no children, so their insert leaves it out.
    db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Bench plant")}}, &plant);
    for (int m = 0; m < kMachines; ++m) {
        QVariant machine;
        db.Insert(QStringLiteral("Machine"),
                  {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Machine %1").arg(m)},
                   {QStringLiteral("TreeOrder"), m}},
                  &machine);
        for (int p = 0; p < kPoints; ++p) {
            QVariant point;
            db.Insert(QStringLiteral("Point"),
                      {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("P%1").arg(p)},
                       {QStringLiteral("TreeOrder"), p}, {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                      &point);
            for (int d = 0; d < kDirections; ++d)
                db.Insert(QStringLiteral("Direction"),
                          {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("D%1").arg(d)},
                           {QStringLiteral("TreeOrder"), d}});
        }
    }
    if (!db.Commit())
        return false;
    return FinishBenchDatabase(db, path);
}

// Reads the timer without stopping it, so a caller can go on with untimed work after taking the
// figure.
double Seconds(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// The same rows as AddPlantToRoute writes, with plain prepared inserts in one transaction.
double PlainInserts(sqlite3 *plain, qint32 route, qint32 plantId)
{
    // The clock covers preparing the statements, the lookups, the inserts and the commit;
    // finalizing the statements comes after the figure is taken.
    QElapsedTimer timer;
    timer.start();
    sqlite3_exec(plain, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *rplant = nullptr, *rmachine = nullptr, *rpoint = nullptr, *rdirection = nullptr;
    sqlite3_stmt *machines = nullptr, *points = nullptr, *directions = nullptr;
    sqlite3_prepare_v2(plain, "INSERT INTO RPlant (RRID, PlantID, RFIndex) VALUES (?, ?, 1000000)", -1, &rplant, nullptr);
    sqlite3_prepare_v2(plain, "INSERT INTO RMachine (RFID, MachineID, RMIndex, RMSpBoolean) VALUES (?, ?, 1000000, -1)",
                       -1, &rmachine, nullptr);
    sqlite3_prepare_v2(plain, "INSERT INTO RPoint (RMID, PointID, RPSpBoolean) VALUES (?, ?, -1)", -1, &rpoint, nullptr);
    sqlite3_prepare_v2(plain, "INSERT INTO RDirection (RPID, DirectionID, RDSpBoolean) VALUES (?, ?, -1)", -1,
                       &rdirection, nullptr);
    sqlite3_prepare_v2(plain, "SELECT MachineID FROM Machine WHERE PlantID = ? ORDER BY TreeOrder, MachineID", -1,
                       &machines, nullptr);
    sqlite3_prepare_v2(plain, "SELECT PointID FROM Point WHERE MachineID = ? ORDER BY TreeOrder, PointID", -1, &points,
                       nullptr);
    // Fetches the directions of a whole machine at once, 60 rows here, so the run needs 200 such
    // queries instead of one for each of the 4,000 points.
    sqlite3_prepare_v2(plain,
                       "SELECT Direction.DirectionID, Direction.PointID FROM Direction INNER JOIN Point ON "
                       "Direction.PointID = Point.PointID WHERE Point.MachineID = ? ORDER BY Direction.TreeOrder, "
                       "Direction.DirectionID",
                       -1, &directions, nullptr);
    sqlite3_bind_int(rplant, 1, route);
    sqlite3_bind_int(rplant, 2, plantId);
    sqlite3_step(rplant);
    // SQLite keeps only the latest row id per connection, so each parent's key is copied before
    // the next insert replaces it. RFID goes into the machine rows, RMID into the point rows and
    // RPID into the direction rows.
    const sqlite3_int64 rfid = sqlite3_last_insert_rowid(plain);
    sqlite3_bind_int(machines, 1, plantId);
    while (sqlite3_step(machines) == SQLITE_ROW) {
        const int machine = sqlite3_column_int(machines, 0);
        sqlite3_bind_int64(rmachine, 1, rfid);
        sqlite3_bind_int(rmachine, 2, machine);
        sqlite3_step(rmachine);
        // A statement that has been stepped must be reset before new values can be bound to it.
        // The reset leaves the last row id alone, so reading it afterwards still gives this
        // machine's key.
        sqlite3_reset(rmachine);
        const sqlite3_int64 rmid = sqlite3_last_insert_rowid(plain);
        // Groups the machine's directions by PointID. Rows are appended as they arrive, so each
        // point's list keeps the TreeOrder of the query.
        QHash<int, QVector<int>> byPoint;
        sqlite3_bind_int(directions, 1, machine);
        while (sqlite3_step(directions) == SQLITE_ROW)
            byPoint[sqlite3_column_int(directions, 1)].append(sqlite3_column_int(directions, 0));
        sqlite3_reset(directions);
        sqlite3_bind_int(points, 1, machine);
        while (sqlite3_step(points) == SQLITE_ROW) {
            const int point = sqlite3_column_int(points, 0);
            sqlite3_bind_int64(rpoint, 1, rmid);
            sqlite3_bind_int(rpoint, 2, point);
            sqlite3_step(rpoint);
            sqlite3_reset(rpoint);
            const sqlite3_int64 rpid = sqlite3_last_insert_rowid(plain);
            // For a point without directions value() returns an empty list, and the point simply
            // gets no direction rows.
            for (int direction : byPoint.value(point)) {
                sqlite3_bind_int64(rdirection, 1, rpid);
                sqlite3_bind_int(rdirection, 2, direction);
                sqlite3_step(rdirection);
                sqlite3_reset(rdirection);
            }
        }
        // The points query is used again for the next machine, so it has to be reset before its
        // parameter is bound anew.
        sqlite3_reset(points);
    }
    sqlite3_exec(plain, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = Seconds(timer);
    for (sqlite3_stmt *s : {rplant, rmachine, rpoint, rdirection, machines, points, directions})
        sqlite3_finalize(s);
    return seconds;
}

// One select joining the four route tables (with the names) and the bare
// creation of the same items under their parents.
double PlainTree(sqlite3 *plain, qint32 route)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *all = nullptr;
    // The inner joins give one row per direction, 12,000 here, and would drop a plant, machine or
    // point that has none below it. The sort order keeps rows with the same parent together, which
    // the loop below relies on to create each parent once.
    sqlite3_prepare_v2(plain,
                       "SELECT RPlant.RFID, Plant.Name, RMachine.RMID, Machine.Name, RPoint.RPID, Point.Name, "
                       "RDirection.RDID, Direction.Name FROM RPlant INNER JOIN Plant ON RPlant.PlantID = Plant.PlantID "
                       "INNER JOIN RMachine ON RMachine.RFID = RPlant.RFID INNER JOIN Machine ON Machine.MachineID = "
                       "RMachine.MachineID INNER JOIN RPoint ON RPoint.RMID = RMachine.RMID INNER JOIN Point ON "
                       "Point.PointID = RPoint.PointID INNER JOIN RDirection ON RDirection.RPID = RPoint.RPID INNER "
                       "JOIN Direction ON Direction.DirectionID = RDirection.DirectionID WHERE RPlant.RRID = ? ORDER BY "
                       "RPlant.RFIndex, RPlant.RFID, RMachine.RMIndex, RMachine.RMID, RPoint.RPIndex, RPoint.RPID, "
                       "RDirection.RDIndex, RDirection.RDID",
                       -1, &all, nullptr);
    sqlite3_bind_int(all, 1, route);
    QTreeWidget tree;
    auto *root = new QTreeWidgetItem;
    tree.addTopLevelItem(root);
    QTreeWidgetItem *plant = nullptr, *machine = nullptr, *point = nullptr;
    // No real key may be -1: the first row then differs in all three and opens a plant, a machine
    // and a point before its direction is added.
    int plantKey = -1, machineKey = -1, pointKey = -1;
    // SQLite's text pointer holds only until the next step, so the text is copied into a QString
    // at once.
    auto text = [all](int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(all, c)), sqlite3_column_bytes(all, c));
    };
    // The new item belongs to its parent, and through the root to the tree, which deletes them all
    // when it goes out of scope.
    auto item = [](QTreeWidgetItem *parent, const QString &key, const QString &name) {
        auto *i = new QTreeWidgetItem;
        i->setText(0, name);
        i->setData(0, TreeNodeKeyRole, key);
        parent->addChild(i);
        return i;
    };
    while (sqlite3_step(all) == SQLITE_ROW) {
        if (sqlite3_column_int(all, 0) != plantKey) {
            plantKey = sqlite3_column_int(all, 0);
            plant = item(root, QStringLiteral("F") + QString::number(plantKey), text(1));
        }
        // The machine key needs no clearing when the plant changes, because each RMachine row
        // belongs to a single RPlant row. The same holds for points under machines.
        if (sqlite3_column_int(all, 2) != machineKey) {
            machineKey = sqlite3_column_int(all, 2);
            machine = item(plant, QStringLiteral("M") + QString::number(machineKey), text(3));
        }
        // With three directions to a point, rows 1 to 3 share one point item and row 4 opens the
        // next.
        if (sqlite3_column_int(all, 4) != pointKey) {
            pointKey = sqlite3_column_int(all, 4);
            point = item(machine, QStringLiteral("S") + QString::number(pointKey), text(5));
        }
        item(point, QStringLiteral("D") + QString::number(sqlite3_column_int(all, 6)), text(7));
    }
    sqlite3_finalize(all);
    // The result is computed before the local tree is destroyed, so deleting its items is not
    // counted.
    return Seconds(timer);
}

} // namespace

int main(int argc, char **argv)
{
    // Must happen before the QApplication is constructed, since that is when Qt picks its platform
    // plugin. A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(BenchFolder());
    const QString path = BenchFolder() + QStringLiteral("/routes-200x20x3.ov3");
    if (!QFile::exists(path) && !Generate(path))
        return 1;

    DbConnection db;
    if (!db.OpenSqlite(path))
        return 1;
    sqlite3 *plain = nullptr;
    // A second connection to the same file, for the bare SQLite work. Without the create flag it
    // opens only a file that already exists.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 1;
    const qint32 plantId = db.SelectValue(QStringLiteral("SELECT MIN(PlantID) FROM Plant"))->toInt();

    // Starting values far above any real time, so the first run always replaces them. Each figure
    // keeps its own minimum, so a ratio may combine two different runs.
    double store = 1e9, bare = 1e9, fill = 1e9, bareTree = 1e9;
    for (int run = 0; run < 3; ++run) {
        qint32 route = 0, rfid = 0;
        InsertRoute(db, QStringLiteral("Bench"), RouteKind::Route, &route);
        QElapsedTimer timer;
        timer.start();
        AddPlantToRoute(db, route, plantId, rfid);
        store = std::min(store, Seconds(timer));

        QTreeWidget tree;
        // Restarted after the tree widget is built, so only the filling is measured.
        timer.restart();
        FillRouteTree(db, &tree, route, QStringLiteral("Bench"));
        fill = std::min(fill, Seconds(timer));
        // Reads the rows that AddPlantToRoute has just written, so it has to run before the route
        // is deleted.
        bareTree = std::min(bareTree, PlainTree(plain, route));
        DeleteRoute(db, route);

        // PlainInserts writes only the rows below a route, so the route row itself is made first,
        // outside the measured time.
        InsertRoute(db, QStringLiteral("Plain"), RouteKind::Route, &route);
        bare = std::min(bare, PlainInserts(plain, route, plantId));
        DeleteRoute(db, route);
    }
    // sqlite3_close refuses while statements are still open; PlainInserts and PlainTree finalize
    // theirs before returning.
    sqlite3_close(plain);
    std::printf("AddPlantToRoute (%d machines x %d points x %d directions): %.3f s; plain inserts %.3f s; ratio %.2f\n",
                kMachines, kPoints, kDirections, store, bare, store / bare);
    std::printf("FillRouteTree: %.3f s; one joined select and bare items %.3f s; ratio %.2f\n", fill, bareTree,
                fill / bareTree);
    return 0;
}
