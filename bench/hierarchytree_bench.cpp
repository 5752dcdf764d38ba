// Expanding every machine of the hierarchy tree (FillTreePoints) on generated
// databases of about 6,000 and 60,000 directions, beside the bare work in the
// same run: the same two queries through plain SQLite calls and the same tree
// items made and added without anything else. Prints the cost per node added
// at both sizes and the ratios; asserts nothing about time.
//
// The databases are generated once into $ORVANTA_BENCH_DIR (default: the
// system's temporary folder + "/orvanta-bench") and reused by later runs.

#include "bench/benchdatabase.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/ui/hierarchytreewidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sqlite3.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kMachinesPerPlant = 82; // 22 directions each three machines: about 600 directions a plant

struct Size
{
    int plants = 0;
    QString path;
};

bool Generate(const QString &path, int plants)
{
    DbConnection db;
    if (!CreateBenchDatabase(BenchBuildingPath(path), db))
        return false;
    if (!FillBenchDatabase(db, BenchDemoOptions(plants, kMachinesPerPlant, 1, 100, false)))
        return false;
    return FinishBenchDatabase(db, path);
}

int CountNodes(QTreeWidget &tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        ++n;
    return n;
}

struct Expansion
{
    double seconds = 0;
    int nodes = 0;
    int machines = 0;
};

// Fills the plants and every plant's machines, then expands every machine
// the way a click does (the machine made current, then filled); the fills
// are timed.
Expansion ExpandEveryMachine(DbConnection &db)
{
    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Bench"), 0, QString());
    QTreeWidgetItem *root = tree.topLevelItem(0);
    std::vector<QTreeWidgetItem *> plants;
    for (int i = 0; i < root->childCount(); ++i)
        plants.push_back(root->child(i));
    for (QTreeWidgetItem *plant : plants) {
        QChar letter;
        qint32 key = 0;
        ParseTreeNodeKey(TreeNodeKeyOf(plant), &letter, &key);
        tree.setCurrentItem(plant);
        FillTreeMachines(db, &tree, key, 0);
    }
    std::vector<std::pair<QTreeWidgetItem *, qint32>> machines;
    for (QTreeWidgetItem *plant : plants) {
        for (int i = 0; i < plant->childCount(); ++i) {
            QChar letter;
            qint32 key = 0;
            ParseTreeNodeKey(TreeNodeKeyOf(plant->child(i)), &letter, &key);
            machines.emplace_back(plant->child(i), key);
        }
    }
    const int before = CountNodes(tree);
    qint64 nanoseconds = 0;
    for (const auto &[item, key] : machines) {
        tree.setCurrentItem(item);
        QElapsedTimer timer;
        timer.start();
        FillTreePoints(db, &tree, key, 0);
        nanoseconds += timer.nsecsElapsed();
    }
    Expansion e;
    e.seconds = static_cast<double>(nanoseconds) / 1e9;
    e.nodes = CountNodes(tree) - before;
    e.machines = static_cast<int>(machines.size());
    return e;
}

// The bare work of the same expansions: the points and directions of each
// machine read with plain SQLite calls (prepared once), the same items made
// with their text, key and picture, and added under their machine and point.
Expansion ExpandEveryMachinePlain(const QString &path)
{
    sqlite3 *plain = nullptr;
    Expansion e;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &plain, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return e;
    std::vector<qint32> machineKeys;
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v2(plain, "SELECT MachineID FROM Machine ORDER BY PlantID, TreeOrder, MachineID", -1, &list,
                       nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        machineKeys.push_back(sqlite3_column_int(list, 0));
    sqlite3_finalize(list);

    QTreeWidget tree;
    auto *root = new QTreeWidgetItem;
    tree.addTopLevelItem(root);
    std::vector<QTreeWidgetItem *> machineItems;
    for (qint32 key : machineKeys) {
        auto *item = new QTreeWidgetItem;
        item->setData(0, TreeNodeKeyRole, MakeTreeNodeKey(QLatin1Char('M'), key));
        root->addChild(item);
        machineItems.push_back(item);
    }

    sqlite3_stmt *points = nullptr;
    sqlite3_stmt *directions = nullptr;
    sqlite3_prepare_v2(plain,
                       "SELECT Point.PointID, Point.MachineID, Point.Name, Point.FlagKey FROM Point WHERE "
                       "Point.MachineID = ? ORDER BY Point.TreeOrder, Point.PointID",
                       -1, &points, nullptr);
    sqlite3_prepare_v2(plain,
                       "SELECT Direction.DirectionID, Direction.Name, Direction.PointID, Direction.Triaxial, "
                       "Direction.TriaxialNo FROM Direction INNER JOIN Point ON Direction.PointID = Point.PointID "
                       "WHERE Point.MachineID = ? ORDER BY Direction.PointID, Direction.TreeOrder, "
                       "Direction.DirectionID",
                       -1, &directions, nullptr);
    auto text = [](sqlite3_stmt *s, int c) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
    };
    const int before = CountNodes(tree);
    QElapsedTimer timer;
    timer.start();
    for (size_t m = 0; m < machineKeys.size(); ++m) {
        QHash<qint32, QTreeWidgetItem *> pointItems;
        QList<QTreeWidgetItem *> children;
        sqlite3_bind_int(points, 1, machineKeys[m]);
        while (sqlite3_step(points) == SQLITE_ROW) {
            auto *item = new QTreeWidgetItem;
            const qint32 id = sqlite3_column_int(points, 0);
            item->setText(0, text(points, 2));
            item->setData(0, TreeNodeKeyRole, MakeTreeNodeKey(QLatin1Char('S'), id));
            item->setData(0, TreePictureRole, TreePicture::VibrationPoint);
            pointItems.insert(id, item);
            children << item;
        }
        sqlite3_reset(points);
        sqlite3_bind_int(directions, 1, machineKeys[m]);
        while (sqlite3_step(directions) == SQLITE_ROW) {
            QTreeWidgetItem *parent = pointItems.value(sqlite3_column_int(directions, 2));
            if (!parent)
                continue;
            auto *item = new QTreeWidgetItem;
            item->setText(0, text(directions, 1));
            item->setData(0, TreeNodeKeyRole, MakeTreeNodeKey(QLatin1Char('D'), sqlite3_column_int(directions, 0)));
            item->setData(0, TreePictureRole, TreePicture::Direction);
            parent->addChild(item);
        }
        sqlite3_reset(directions);
        machineItems[m]->addChildren(children);
    }
    e.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    e.nodes = CountNodes(tree) - before;
    e.machines = static_cast<int>(machineKeys.size());
    sqlite3_finalize(points);
    sqlite3_finalize(directions);
    sqlite3_close(plain);
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir().mkpath(BenchFolder());

    const Size sizes[] = {{10, QString()}, {100, QString()}};
    double perNode[2] = {0, 0};
    double baselinePerNode[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const Size &size = sizes[s];
        const QString path =
            BenchFolder() + QStringLiteral("/tree-%1x%2.ov3").arg(size.plants).arg(kMachinesPerPlant);
        if (!QFile::exists(path) && !Generate(path, size.plants)) {
            std::fprintf(stderr, "The benchmark database could not be prepared.\n");
            return 1;
        }
        DbConnection db;
        if (!db.OpenSqlite(path)) {
            std::fprintf(stderr, "The benchmark database could not be opened.\n");
            return 1;
        }
        const qint64 directions = db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction"))->toLongLong();
        // Each the better of two runs, so that neither pays for a cold file alone.
        auto better = [](const Expansion &a, const Expansion &b) { return a.seconds <= b.seconds ? a : b; };
        const Expansion ours = better(ExpandEveryMachine(db), ExpandEveryMachine(db));
        const Expansion plain = better(ExpandEveryMachinePlain(path), ExpandEveryMachinePlain(path));
        perNode[s] = ours.seconds * 1e6 / std::max(ours.nodes, 1);
        baselinePerNode[s] = plain.seconds * 1e6 / std::max(plain.nodes, 1);
        std::printf("%lld directions, %d machines expanded: %d nodes in %.3f s, %.2f us a node; bare work: %d nodes "
                    "in %.3f s, %.2f us a node; ratio %.2f (aim: at most 2)\n",
                    directions, ours.machines, ours.nodes, ours.seconds, perNode[s], plain.nodes, plain.seconds,
                    baselinePerNode[s], perNode[s] / baselinePerNode[s]);
    }
    std::printf("Cost a node at the larger size against the smaller: %.2f (aim: at most 1.5)\n", perNode[1] / perNode[0]);
    return 0;
}
