/*
 * Fills Qt tree widgets from a seeded database and compares node keys, pictures, order and the SQL
 * that ran with what was stored. The tree grows one level at a time: plants first, then the
 * machines of a plant, then the points of a machine together with their directions. A fill below
 * the root gets a database key and no node, so the tests make the parent node current before they
 * call it. Results also depend on shared state, namely the AlarmStatus setting and the global
 * TreeDateFilter, which has to be put back after use. Further tests cover saving the sibling
 * order, the flat direction list, the gear point combo and reading through ODBC.
 */
#include "common/settingsstore.h"
#include "database/currentdatabase.h"
#include "database/firststart.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "hierarchyfixture.h"
#include "statementtrace.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The ODBC driver manager keeps a few bytes per loaded driver until exit.
#define ORV_ODBC_LEAKS_IGNORED __lsan::ScopedDisabler odbcAllocations
#else
#define ORV_ODBC_LEAKS_IGNORED
#endif

namespace {

using HierarchyTree = HierarchyDatabase;

// Lists direct children from top to bottom, so a comparison checks both membership and order. A
// null item gives an empty list, the same answer as a node without children.
QStringList ChildKeys(const QTreeWidgetItem *item)
{
    QStringList keys;
    for (int i = 0; item && i < item->childCount(); ++i)
        keys << TreeNodeKeyOf(item->child(i));
    return keys;
}

// Gives -1 when no node has the key, so a missing node can't pass for one with a picture number of
// zero or more.
int Picture(const QTreeWidget &tree, const QString &key)
{
    const QTreeWidgetItem *item = FindTreeNode(&tree, key);
    return item ? item->data(0, TreePictureRole).toInt() : -1;
}

QString K(char letter, qint32 key)
{
    return MakeTreeNodeKey(QLatin1Char(letter), key);
}

} // namespace

TEST_F(HierarchyTree, FirstLevelOfALargeDatabaseReadsNoLevelBelow)
{
    // The 50 plants and their 1000 machines go in as one transaction; outside one, SQLite would
    // commit statement by statement.
    ASSERT_TRUE(db.BeginTransaction());
    QVector<qint32> plants;
    for (int p = 0; p < 50; ++p) {
        plants << Plant(QStringLiteral("Plant %1").arg(p));
        for (int m = 0; m < 20; ++m)
            Machine(plants.last(), QStringLiteral("Machine %1").arg(m));
    }
    ASSERT_TRUE(db.Commit());
    // The trace starts after the seeding, so the inserts are not among the statements counted
    // below.
    StatementTrace trace(db);
    ASSERT_TRUE(trace.Installed());

    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Demo"), 0, QString());
    // Take hands over the statements recorded so far and empties the record. The later checks for
    // one statement and for none count from the previous Take.
    QStringList run = trace.Take();
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("Demo"));
    EXPECT_EQ(root->childCount(), 50);
    EXPECT_EQ(tree.currentItem(), root);
    // Reading counts the statements that touch a table. On failure the message prints the
    // statements that ran, which shows where the extra read came from.
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("Machine")), 0) << run.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("Point")), 0);
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("Direction")), 0);
    // One statement for 50 plants: a read per plant for its alarm state would make the count grow
    // with the database.
    EXPECT_EQ(run.size(), 1); // the plants with their alarm states

    // The plant's node is made current first, because FillTreeMachines receives the plant's key
    // but not the node to fill.
    tree.setCurrentItem(root->child(3));
    FillTreeMachines(db, &tree, plants[3], 0);
    run = trace.Take();
    EXPECT_EQ(root->child(3)->childCount(), 20);
    EXPECT_EQ(StatementTrace::Reading(run, QStringLiteral("Point")), 0);
    EXPECT_EQ(run.size(), 1); // the machines with their alarm states

    // A second click finds the level filled and reads nothing.
    FillTreeMachines(db, &tree, plants[3], 0);
    EXPECT_TRUE(trace.Take().isEmpty());
}

// The node of a key found by walking the whole tree, first in tree order.
QTreeWidgetItem *WalkFind(QTreeWidget &tree, const QString &key)
{
    // The iterator visits a parent before its children and siblings from top to bottom, which
    // fixes what "first" means when two nodes share a key. It reads the items directly and uses no
    // index, so it can serve as the reference for FindTreeNode.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        if (TreeNodeKeyOf(*it) == key)
            return *it;
    }
    // Null for an absent key matches what FindTreeNode has to return, so the two can also be
    // compared for nodes that were deleted.
    return nullptr;
}

// Changes the tree through the fills and through plain Qt calls, and after each step looks up a
// fixed list of keys twice, by FindTreeNode and by WalkFind. An index entry that is stale, missing
// or points to the wrong twin shows up as two different pointers.
TEST_F(HierarchyTree, TheKeyIndexFollowsEveryChangeOfTheTree)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 other = Plant(QStringLiteral("Q"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 second = Machine(plant, QStringLiteral("N"));
    const qint32 vib = Point(machine, QStringLiteral("vib"), 0);
    const qint32 vib2 = Point(machine, QStringLiteral("vib2"), 0);
    const qint32 d1 = Direction(vib);
    const qint32 d2 = Direction(vib2);
    // This direction lies two levels below the second machine, so it later shows whether a moved
    // machine takes its deeper nodes along in the index.
    const qint32 d3 = Direction(Point(second, QStringLiteral("s"), 0));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagAlarm = 2")));
    // Of the three directions just this one gets an alarm state; the second keeps the plain
    // picture as a contrast.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET FlagAlarm = 3 WHERE DirectionID = ?"), {d1}));
    // Alarm pictures have to be switched on before the fills, since the check below expects them
    // on freshly added rows without a call to SetTreeAlarmIcons.
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("Enable"), QStringLiteral("1"));

    QTreeWidget tree;
    // "X1" belongs to no node until a direction is re-keyed below. Up to then both lookups have to
    // return null for it.
    const QStringList keys{QStringLiteral("R"), K('I', plant), K('I', other), K('M', machine), K('M', second),
                           K('S', vib),         K('S', vib2),  K('D', d1),    K('D', d2),      K('D', d3),
                           QStringLiteral("X1")};
    auto expectIndexMatchesTree = [&](const char *step) {
        // The same comparison runs after many steps, so the step name in the trace is what tells
        // one failure from another.
        SCOPED_TRACE(step);
        for (const QString &key : keys)
            EXPECT_EQ(FindTreeNode(&tree, key), WalkFind(tree, key)) << key.toStdString();
    };
    // Selects the node and fills the level below it: machines for a plant, otherwise points with
    // their directions. The node has to be in the tree already, which is why the calls go from the
    // plant downwards.
    auto expand = [&](QChar letter, qint32 key) {
        tree.setCurrentItem(FindTreeNode(&tree, MakeTreeNodeKey(letter, key)));
        if (letter == QLatin1Char('I'))
            FillTreeMachines(db, &tree, key, 0);
        else
            FillTreePoints(db, &tree, key, 0);
    };

    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    expand(QLatin1Char('I'), plant);
    expand(QLatin1Char('M'), machine);
    expand(QLatin1Char('M'), second);
    expectIndexMatchesTree("filled");
    // Two lookups that both return null also agree, so a tree left empty would pass the
    // comparison. This proves that the deepest level was really filled.
    ASSERT_NE(FindTreeNode(&tree, K('D', d3)), nullptr);
    // The rows a fill adds come with their alarm pictures.
    EXPECT_EQ(Picture(tree, K('M', machine)), AlarmStatePicture(QLatin1Char('M'), 2));
    EXPECT_EQ(Picture(tree, K('D', d1)), AlarmStatePicture(QLatin1Char('D'), 3));
    // With alarm pictures on, a direction without an alarm state still shows the plain direction
    // picture.
    EXPECT_EQ(Picture(tree, K('D', d2)), TreePicture::Direction);

    // Folding a node adds and removes no items, so the lookups have to give the same nodes
    // afterwards.
    tree.collapseItem(FindTreeNode(&tree, K('M', machine)));
    tree.expandItem(FindTreeNode(&tree, K('M', machine)));
    expectIndexMatchesTree("collapsed and expanded");

    // Deleting a point takes its directions with it; filling the machine again puts them back once.
    delete FindTreeNode(&tree, K('S', vib));
    expectIndexMatchesTree("point deleted");
    // The direction was destroyed as a child of the deleted point, without a call that named it.
    // The index has to drop such descendants as well, or it would return a dangling pointer.
    EXPECT_EQ(FindTreeNode(&tree, K('D', d1)), nullptr);
    // This pointer stays valid through the next steps, as just the children are removed and the
    // machine's own item remains.
    QTreeWidgetItem *machineNode = FindTreeNode(&tree, K('M', machine));
    // takeChildren detaches the items while they are still alive, and the deletion follows outside
    // the tree. The index therefore has to react to the removal and can't wait for the items to be
    // destroyed. The machine is now without children, so the next fill reads its points again.
    qDeleteAll(machineNode->takeChildren());
    expectIndexMatchesTree("children taken");
    expand(QLatin1Char('M'), machine);
    expectIndexMatchesTree("filled again");
    // Exactly two keys in their former order: the refill neither doubles the points nor leaves one
    // out.
    EXPECT_EQ(ChildKeys(machineNode), QStringList({K('S', vib), K('S', vib2)}));

    // Moved under another plant, a machine is found with its whole subtree there.
    QTreeWidgetItem *from = FindTreeNode(&tree, K('I', plant));
    // The inner lookup runs before the item is detached. Between takeChild and addChild the item
    // belongs to no tree and the test owns it.
    QTreeWidgetItem *moved = from->takeChild(from->indexOfChild(FindTreeNode(&tree, K('M', second))));
    FindTreeNode(&tree, K('I', other))->addChild(moved);
    expectIndexMatchesTree("machine moved");
    // From the direction up to its point and on to the machine: the moved item itself is found,
    // with the old subtree under it.
    EXPECT_EQ(FindTreeNode(&tree, K('D', d3))->parent()->parent(), moved);

    // A node given another key is found by the new one only.
    FindTreeNode(&tree, K('D', d2))->setData(0, TreeNodeKeyRole, QStringLiteral("X1"));
    expectIndexMatchesTree("re-keyed");
    // The comparison before this line would also pass if both lookups still found the old key, so
    // its absence is checked on its own.
    EXPECT_EQ(FindTreeNode(&tree, K('D', d2)), nullptr);

    // Two nodes with one key (only code outside the fills makes them): the
    // first in tree order, then the other once the first is gone.
    auto *twin = new QTreeWidgetItem;
    // The twin takes the key of a direction that still hangs deep under the first plant.
    twin->setData(0, TreeNodeKeyRole, K('D', d1));
    // Appended to the root it comes after both plants, and so after the original direction in tree
    // order, although it sits at a higher level. A lookup that preferred the shallower or the
    // newer node would return the wrong one.
    tree.topLevelItem(0)->addChild(twin);
    expectIndexMatchesTree("twin added");
    // The lookup gives the original here, because it comes first; deleting it must not remove the
    // twin's entry along with it.
    delete FindTreeNode(&tree, K('D', d1));
    expectIndexMatchesTree("first twin deleted");
    EXPECT_EQ(FindTreeNode(&tree, K('D', d1)), twin);

    // clear destroys the items, the hand-made twin included, and each key in the list has to come
    // back as null.
    tree.clear();
    expectIndexMatchesTree("cleared");
    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    expand(QLatin1Char('I'), plant);
    // Only the plants and the first plant's machines are back at this point. The keys of points
    // and directions have to stay null in both lookups.
    expectIndexMatchesTree("filled after clearing");
}

TEST_F(HierarchyTree, NodesCarryKeysPicturesAndAlarmStates)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    // The last argument is the point kind, and the kind decides the key letter expected below: 0
    // gives S, 1 gives H, 2 gives T and 3 gives Z.
    const qint32 vib = Point(machine, QStringLiteral("vib"), 0);
    const qint32 manual = Point(machine, QStringLiteral("manual"), 1);
    const qint32 temp = Point(machine, QStringLiteral("temp"), 2);
    const qint32 speed = Point(machine, QStringLiteral("speed"), 3);
    const qint32 single = Direction(vib);
    // Triaxial adds three directions on consecutive keys and returns the first, so x, x + 1 and x
    // + 2 name the three axes.
    const qint32 x = Triaxial(vib);
    // A kind stored as text with blanks around it still has to count as 1: the point is expected
    // below with letter H and picture 53.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET FlagKey = ' 1 ' WHERE PointID = ?"), {manual}));
    // The first axis loses its number. It still has to show picture 80, so a null counts as axis
    // 0.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET TriaxialNo = NULL WHERE DirectionID = ?"), {x}));
    // A direction under a manual point has no "S" node to go under.
    ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), manual}, {QStringLiteral("Name"), QStringLiteral("odd")}}));

    // With the setting at 0 the nodes show the plain pictures of their kind, the base for the
    // comparison with the alarm pictures further down.
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("Enable"), QStringLiteral("0"));
    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    EXPECT_EQ(Picture(tree, QStringLiteral("R")), TreePicture::DatabaseRoot);
    EXPECT_EQ(Picture(tree, K('I', plant)), 3);
    tree.setCurrentItem(FindTreeNode(&tree, K('I', plant)));
    FillTreeMachines(db, &tree, plant, 0);
    tree.setCurrentItem(FindTreeNode(&tree, K('M', machine)));
    FillTreePoints(db, &tree, machine, 0);
    // The points stand in the order they were added, whatever their kind.
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('M', machine))),
              QStringList({K('S', vib), K('H', manual), K('T', temp), K('Z', speed)}));
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('S', vib))),
              QStringList({K('D', single), K('D', x), K('D', x + 1), K('D', x + 2)}));
    // The manual point exists, as the check before shows, and its stray direction is left out
    // without disturbing the rest of the fill.
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('H', manual))), QStringList());
    // The expected plain picture for each kind. The three axes have pictures of their own, 80 to
    // 82, while a single direction has 6.
    const std::pair<QString, int> pictures[] = {{K('S', vib), 5},    {K('H', manual), 53}, {K('T', temp), 65},
                                                {K('Z', speed), 70}, {K('D', single), 6},  {K('D', x), 80},
                                                {K('D', x + 1), 81}, {K('D', x + 2), 82}};
    for (const auto &[key, picture] : pictures)
        EXPECT_EQ(Picture(tree, key), picture) << key.toStdString();

    // With alarm pictures on, each node shows its stored state.
    SaveSetting(QStringLiteral("AlarmStatus"), QStringLiteral("Enable"), QStringLiteral("1"));
    // The three tables get different states, 3, 2 and 1, so a picture taken from the wrong level
    // would show. The machine is not updated and is expected with picture 4.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Plant SET FlagAlarm = 3")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET FlagAlarm = 2")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET FlagAlarm = 1")));
    // Changes the pictures on the nodes already in the tree; nothing is filled again between the
    // two rounds of checks.
    SetTreeAlarmIcons(db, &tree);
    // Each kind has its own alarm pictures: state 2 gives 48 on a vibration point but 55 on a
    // manual one. The first and third axis are six apart here, 85 and 91, where their plain
    // pictures are two apart.
    const std::pair<QString, int> alarms[] = {{K('I', plant), 41},   {K('M', machine), 4}, {K('S', vib), 48},
                                              {K('H', manual), 55},  {K('T', temp), 63},   {K('Z', speed), 68},
                                              {K('D', single), 52},  {K('D', x), 85},      {K('D', x + 2), 91}};
    for (const auto &[key, picture] : alarms)
        EXPECT_EQ(Picture(tree, key), picture) << key.toStdString();

    // An empty database gives the root alone.
    ASSERT_TRUE(DeletePlant(db, plant));
    // Filling the plants replaces the whole tree, so there is still one root and no node of the
    // deleted plant.
    FillTreePlants(db, &tree, QStringLiteral("Empty"), 0, QString());
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(Picture(tree, QStringLiteral("R")), 1);
}

TEST_F(HierarchyTree, RoutesAndTheDateFilterChooseWhatIsListed)
{
    // Dates are day numbers with the time of day as the fraction. The spectra at 45000.25,
    // 45000.35 and 45000.45 share one day, and 45001.5 is noon of the next.
    const double day = 45000;
    const qint32 a = Plant(QStringLiteral("A"));
    const qint32 b = Plant(QStringLiteral("B"));
    const qint32 ma = Machine(a, QStringLiteral("MA"));
    const qint32 ma2 = Machine(a, QStringLiteral("MA2"));
    const qint32 mb = Machine(b, QStringLiteral("MB"));
    const qint32 pa = Point(ma);
    const qint32 shown = Direction(pa, QStringLiteral("shown"));
    const qint32 hidden = Direction(pa, QStringLiteral("hidden"));
    const qint32 db2 = Direction(Point(mb));
    // Three measurements on one day must not list the plant, the machine or the direction three
    // times, as a plain join with the measurements would.
    for (int i = 0; i < 3; ++i)
        Spectrum(shown, day + 0.25 + i * 0.1);
    Spectrum(db2, day + 1.5); // the next day
    QVariant route, rfB, rfA, rm, rm2, rp;
    ASSERT_TRUE(db.Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("Round")}}, &route));
    // The route puts B at index 1 and A at index 2, against the order of their keys, so the list
    // below shows that the route's order is the one used.
    ASSERT_TRUE(db.Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), b}, {QStringLiteral("RFIndex"), 1}}, &rfB));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), a}, {QStringLiteral("RFIndex"), 2}}, &rfA));
    ASSERT_TRUE(db.Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rfA}, {QStringLiteral("MachineID"), ma}}, &rm));
    // The second machine is on the route but gets no points there and has no measurements. It is
    // listed without the date filter and drops out with it.
    ASSERT_TRUE(db.Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rfA}, {QStringLiteral("MachineID"), ma2}}, &rm2));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), pa}}, &rp));
    // RDSpBoolean decides whether a direction is measured on the route: -1, the usual true value
    // of Access, lists it, and the 0 in the next row leaves it out.
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), shown}, {QStringLiteral("RDSpBoolean"), -1}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), hidden}, {QStringLiteral("RDSpBoolean"), 0}}));

    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Db"), route.toInt(), QStringLiteral("Round"));
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Db - Round"));
    EXPECT_EQ(Picture(tree, QStringLiteral("R")), TreePicture::RouteRoot);
    EXPECT_EQ(ChildKeys(tree.topLevelItem(0)), QStringList({K('I', b), K('I', a)}));
    tree.setCurrentItem(FindTreeNode(&tree, K('I', a)));
    FillTreeMachines(db, &tree, a, route.toInt());
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('I', a))), QStringList({K('M', ma), K('M', ma2)}));
    tree.setCurrentItem(FindTreeNode(&tree, K('M', ma)));
    FillTreePoints(db, &tree, ma, route.toInt());
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('S', pa))), QStringList({K('D', shown)}));

    // The filter is a global that the fills read themselves, so from here until it is reset it
    // applies to every fill in the program.
    TreeDateFilter = TreeDateFilterState{true, day};
    FillTreePlants(db, &tree, QStringLiteral("Db"), route.toInt(), QStringLiteral("Round"));
    // Just the beginning is compared, because the bracket goes on with text that the filter adds.
    EXPECT_TRUE(tree.topLevelItem(0)->text(0).startsWith(QStringLiteral("Db - Round [")));
    // Plant B was measured at 45001.5 alone, which is the next day, so A remains.
    EXPECT_EQ(ChildKeys(tree.topLevelItem(0)), QStringList({K('I', a)}));
    tree.setCurrentItem(FindTreeNode(&tree, K('I', a)));
    FillTreeMachines(db, &tree, a, route.toInt());
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('I', a))), QStringList({K('M', ma)}));

    // Route 0 with the filter on: every plant, but only machines measured
    // that day which some route holds.
    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    // Without a route the filter doesn't thin out the plants; it takes effect one level below.
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 2);
    tree.setCurrentItem(FindTreeNode(&tree, K('I', b)));
    FillTreeMachines(db, &tree, b, 0);
    // Plant B's machine fails on both counts: it was measured a day later and is on no route.
    EXPECT_EQ(ChildKeys(FindTreeNode(&tree, K('I', b))), QStringList());
    // A filter left on would change what later tests in the same process list.
    TreeDateFilter = TreeDateFilterState{};
}

// The current database, opened as the program opens it, loses its
// connection: the tree reconnects it and shows the plants; when the file is
// gone for good, three reads fail and the root says so.
TEST_F(HierarchyTree, AFailedPlantReadReconnectsTheCurrentDatabase)
{
    Plant(QStringLiteral("Only"));
    // The fixture's own connection gives the file up, so that it is opened through the settings as
    // in the program, and can be renamed later.
    db.Close();
    ASSERT_TRUE(PrepareSettingsDatabase());
    ASSERT_TRUE(OpenSettingsDatabase());
    QVariant key;
    // Registers the file as a database: Name holds the path and OrvantaName the name shown on the
    // root. The new row's key comes back in key.
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->Insert(
        QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), QStringLiteral("Db")},
                                     {QStringLiteral("ServerID"), ServerKind::AccessFile},
                                     {QStringLiteral("Name"), path}},
        &key));
    // The stored key selects the registered database, so it has to be saved before OpenServer is
    // called.
    SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId"), key.toString());
    bool readOnly = false;
    ASSERT_TRUE(OpenServer(false, readOnly));
    // A reference to the program's own connection object. The reconnect has to reopen this object,
    // since the check for IsOpen below looks at it and not at a new one.
    DbConnection &current = *CurrentDatabase.Connection;

    // Closing the connection behind the tree's back stands for a lost connection: the next read
    // fails, although the file is still there.
    current.Close();
    QTreeWidget tree;
    FillTreePlants(current, &tree, CurrentDatabase.OrvantaName, 0, QString());
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Db"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 1);
    EXPECT_TRUE(current.IsOpen());

    current.Close();
    // Renamed after the close, since some platforms refuse to rename an open file. With the path
    // empty, a reconnect can't succeed.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".gone")));
    FillTreePlants(current, &tree, CurrentDatabase.OrvantaName, 0, QString());
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("No connection to Db"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(path)); // no empty file made in its place
    CloseCurrentDatabase();
    // The record is global; later tests must not find the closed connection and the old name in
    // it.
    CurrentDatabase = CurrentDatabaseRecord();
}

TEST_F(HierarchyTree, SaveTreeOrderNumbersTheShownSiblings)
{
    const qint32 plant = Plant();
    const qint32 m1 = Machine(plant, QStringLiteral("1"));
    const qint32 m2 = Machine(plant, QStringLiteral("2"));
    const qint32 m3 = Machine(plant, QStringLiteral("3"));
    QTreeWidget tree;
    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    QTreeWidgetItem *plantNode = FindTreeNode(&tree, K('I', plant));
    tree.setCurrentItem(plantNode);
    FillTreeMachines(db, &tree, plant, 0);
    // Move the second machine up, as the editor does.
    QTreeWidgetItem *moved = plantNode->takeChild(1);
    // The siblings now stand as second, first, third, in the widget alone; the database still has
    // the old order.
    plantNode->insertChild(0, moved);
    // SaveTreeOrder gets no parent, so the current node tells it which group of siblings to
    // number.
    tree.setCurrentItem(moved);
    ASSERT_TRUE(SaveTreeOrder(db, &tree));
    // Numbers start at 1 and follow the position in the tree, so the machine moved to the top gets
    // 1 although its key is the second.
    EXPECT_EQ(Value(QStringLiteral("SELECT TreeOrder FROM Machine WHERE MachineID = ?"), {m2}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT TreeOrder FROM Machine WHERE MachineID = ?"), {m1}).toInt(), 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT TreeOrder FROM Machine WHERE MachineID = ?"), {m3}).toInt(), 3);
    // A new machine comes after the arranged ones; the refill shows the order.
    const qint32 m4 = Machine(plant, QStringLiteral("4"));
    FillTreePlants(db, &tree, QStringLiteral("Db"), 0, QString());
    // The refill builds the tree anew, so the plant's node is looked up again and the earlier
    // pointer is not used any more.
    plantNode = FindTreeNode(&tree, K('I', plant));
    tree.setCurrentItem(plantNode);
    FillTreeMachines(db, &tree, plant, 0);
    EXPECT_EQ(ChildKeys(plantNode), QStringList({K('M', m2), K('M', m1), K('M', m3), K('M', m4)}));

    // Points of every kind share one sequence; the root changes nothing.
    const qint32 p1 = Point(m1, QStringLiteral("a"), 1);
    const qint32 p2 = Point(m1, QStringLiteral("b"), 0);
    const qint32 p3 = Point(m1, QStringLiteral("c"), 2);
    tree.setCurrentItem(FindTreeNode(&tree, K('M', m1)));
    FillTreePoints(db, &tree, m1, 0);
    QTreeWidgetItem *machineNode = FindTreeNode(&tree, K('M', m1));
    // The third point is taken out before it is inserted at the top, which turns a, b, c into c,
    // a, b. The three are of different kinds, so numbering per kind would give equal numbers.
    machineNode->insertChild(0, machineNode->takeChild(2));
    tree.setCurrentItem(machineNode->child(0));
    ASSERT_TRUE(SaveTreeOrder(db, &tree));
    // The first machine holds the only points in this database, so the query needs no condition on
    // the machine.
    auto order = db.Select(QStringLiteral("SELECT PointID FROM Point ORDER BY TreeOrder"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->rows[0][0].toInt(), p3);
    EXPECT_EQ(order->rows[1][0].toInt(), p1);
    EXPECT_EQ(order->rows[2][0].toInt(), p2);
    tree.setCurrentItem(tree.topLevelItem(0));
    // The root stands for no stored row that has an order, so the call reports false.
    EXPECT_FALSE(SaveTreeOrder(db, &tree));
}

TEST_F(HierarchyTree, DirectionListAndGearList)
{
    const qint32 machine = Machine(Plant(), QStringLiteral("M"));
    const qint32 vib = Point(machine, QStringLiteral("V"));
    const qint32 d = Direction(vib, QStringLiteral("H"));
    Direction(vib, QStringLiteral("unmeasured"));
    // A hundred measurements of one direction still have to make one row in the list.
    for (int i = 0; i < 100; ++i)
        Spectrum(d, 45000 + i);
    const qint32 t2 = Point(machine, QStringLiteral("T2"), 2);
    const qint32 t10 = Point(machine, QStringLiteral("T10"), 1);
    // The order numbers 2 and 10 are chosen because they sort differently as text and as numbers;
    // the list below expects the text order.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET TreeOrder = 2 WHERE PointID = ?"), {t2}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET TreeOrder = 10 WHERE PointID = ?"), {t10}));
    QTreeWidget list;
    list.resize(200, 100);
    FillDirectionList(db, &list, machine, 0);
    // One measured direction and two manual points make three rows; the unmeasured direction is
    // left out.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    EXPECT_EQ(list.headerItem()->text(0), QStringLiteral("Selected directions"));
    EXPECT_EQ(list.columnCount(), 2);
    // Both manual points come with letter H in this list, even the one of kind 2, which the tree
    // shows with letter T.
    EXPECT_EQ(TreeNodeKeyOf(list.topLevelItem(0)), K('D', d));
    // The row text is the path of machine, point and direction. A manual point has no direction,
    // so its path ends after the point.
    EXPECT_EQ(list.topLevelItem(0)->text(0), QStringLiteral("M\\V\\H"));
    EXPECT_EQ(TreeNodeKeyOf(list.topLevelItem(1)), K('H', t10)); // "10" sorts before "2"
    EXPECT_EQ(TreeNodeKeyOf(list.topLevelItem(2)), K('H', t2));
    EXPECT_EQ(list.topLevelItem(2)->text(0), QStringLiteral("M\\T2"));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    // Machine 0 empties the list but leaves the columns set up.
    FillDirectionList(db, &list, 0, 0);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.columnCount(), 2);

    // The directions cannot be read (their measurements' table is gone): the
    // points are still listed.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys=OFF")));
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE Data RENAME TO DataAway")));
    FillDirectionList(db, &list, machine, 0);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(TreeNodeKeyOf(list.topLevelItem(0)), K('H', t10));
    EXPECT_EQ(TreeNodeKeyOf(list.topLevelItem(1)), K('H', t2));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE DataAway RENAME TO Data")));
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys=ON")));

    QComboBox combo;
    EXPECT_TRUE(FillGearPointCombo(db, machine, vib, &combo));
    ASSERT_EQ(combo.count(), 2);
    // The sum checks that both other points are offered, in whichever order; the point the choice
    // is made for is not among them.
    EXPECT_EQ(combo.itemData(0).toInt() + combo.itemData(1).toInt(), t2 + t10);
    const qint32 lone = Machine(Plant(), QStringLiteral("L"));
    const qint32 only = Point(lone);
    // A machine whose single point is the one being edited is a success with nothing to choose
    // from, unlike the unknown machine below, which gives false.
    EXPECT_TRUE(FillGearPointCombo(db, lone, only, &combo));
    EXPECT_EQ(combo.count(), 0);
    EXPECT_FALSE(FillGearPointCombo(db, lone + 5, 0, &combo));

    const qint32 tri = Point(lone);
    Triaxial(tri);
    EXPECT_TRUE(PointHasTriaxial(db, tri));
    EXPECT_FALSE(PointHasTriaxial(db, vib));
    EXPECT_FALSE(PointHasTriaxial(db, only));
}

// The lean reader of the direction list gives the rows of the full one, in
// the same order, with the same letter and number as the full row's key.
TEST_F(HierarchyTree, DirectionListEntriesAreTheRowsWithoutTheirTexts)
{
    const qint32 plant = Plant();
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 v1 = Point(machine, QStringLiteral("V1"));
    const qint32 v2 = Point(machine, QStringLiteral("V2"));
    const qint32 a = Direction(v1, QStringLiteral("A"));
    const qint32 b = Direction(v1, QStringLiteral("B"));
    Direction(v1, QStringLiteral("unmeasured"));
    const qint32 c = Direction(v2, QStringLiteral("C"));
    for (qint32 d : {a, b, c})
        Spectrum(d, 45000 + d);
    const qint32 t2 = Point(machine, QStringLiteral("T2"), 2);
    const qint32 t10 = Point(machine, QStringLiteral("T10"), 1);
    // The order numbers contradict the order of creation for both the vibration and the manual
    // points, so the two readers can't agree by listing rows as they were added.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET TreeOrder = 2 WHERE PointID = ?"), {t2}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET TreeOrder = 10 WHERE PointID = ?"), {t10}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET TreeOrder = 1 WHERE PointID = ?"), {v2}));
    QVariant route, rf, rm, rp1, rp2;
    ASSERT_TRUE(db.Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("Round")}}, &route));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), plant}, {QStringLiteral("RFIndex"), 1}}, &rf));
    ASSERT_TRUE(db.Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rf}, {QStringLiteral("MachineID"), machine}}, &rm));
    // On the route the second point comes before the first, and below that B comes before A, so
    // the route's order differs from the tree's.
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), v1}, {QStringLiteral("RPIndex"), 2}}, &rp1));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), v2}, {QStringLiteral("RPIndex"), 1}}, &rp2));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp1}, {QStringLiteral("DirectionID"), b}, {QStringLiteral("RDSpBoolean"), -1}, {QStringLiteral("RDIndex"), 1}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp1}, {QStringLiteral("DirectionID"), a}, {QStringLiteral("RDSpBoolean"), -1}, {QStringLiteral("RDIndex"), 2}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp2}, {QStringLiteral("DirectionID"), c}, {QStringLiteral("RDSpBoolean"), 0}, {QStringLiteral("RDIndex"), 1}}));

    // One machine and route with the number of rows expected from both readers.
    struct Case
    {
        qint32 Machine;
        qint32 Route;
        qsizetype Rows;
    };
    // Without a route the rows are A, B, C and the two manual points; on the route one fewer.
    // Machine 0 and an unknown machine have to give an empty list and not a failed read.
    for (const Case &k : {Case{machine, 0, 5}, Case{machine, route.toInt(), 4}, Case{0, 0, 0}, Case{machine + 100, 0, 0}}) {
        SCOPED_TRACE(QStringLiteral("machine %1 route %2").arg(k.Machine).arg(k.Route).toStdString());
        const auto full = ReadDirectionListRows(db, k.Machine, k.Route);
        const auto lean = ReadDirectionListEntries(db, k.Machine, k.Route);
        ASSERT_TRUE(full);
        ASSERT_TRUE(lean);
        ASSERT_EQ(full->size(), k.Rows);
        // Equal sizes are asserted before the loop, because it uses one index for both lists.
        ASSERT_EQ(lean->size(), full->size());
        for (qsizetype i = 0; i < full->size(); ++i) {
            const DirectionListRow &f = full->at(i);
            const DirectionListRow &l = lean->at(i);
            EXPECT_FALSE(f.Text.isEmpty());
            // The full key is the letter followed by the number, so a caller of the lean reader
            // can still build it from the two fields it gets.
            EXPECT_EQ(f.Key, QString(f.Letter) + QString::number(f.Id));
            EXPECT_EQ(l.Letter, f.Letter);
            EXPECT_EQ(l.Id, f.Id);
            EXPECT_EQ(l.Order, f.Order);
            EXPECT_EQ(l.Picture, f.Picture);
            EXPECT_EQ(l.PointKind, f.PointKind);
            // The lean reader leaves key and text empty; a caller that needs them has to use the
            // full one.
            EXPECT_TRUE(l.Key.isEmpty());
            EXPECT_TRUE(l.Text.isEmpty());
        }
    }
    // The route's order: B before A; C is not measured on the route.
    const auto inRoute = ReadDirectionListEntries(db, machine, route.toInt());
    ASSERT_TRUE(inRoute);
    // The two rows are read by position below, so a shorter list has to stop the test here.
    ASSERT_GE(inRoute->size(), 2);
    EXPECT_EQ(inRoute->at(0).Id, b);
    EXPECT_EQ(inRoute->at(1).Id, a);
}

TEST_F(HierarchyTree, ReadsRunThroughAnOdbcSourceWithTheRewrittenJoins)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("V"));
    const qint32 d = Direction(point, QStringLiteral("H"));
    // Noon of day 45000, inside the day of the filter used below. Had it missed that day, the
    // filtered reads would come back empty.
    Spectrum(d, 45000.5);
    QVariant route, rf, rm, rp;
    ASSERT_TRUE(db.Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("R")}}, &route));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), plant}}, &rf));
    ASSERT_TRUE(db.Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rf}, {QStringLiteral("MachineID"), machine}}, &rm));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), point}}, &rp));
    ASSERT_TRUE(db.Insert(QStringLiteral("RDirection"), {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), d}, {QStringLiteral("RDSpBoolean"), -1}}));
    // The native connection is closed first, so the driver below is the one user of the file.
    db.Close();

    // Under the address sanitizer this declares a scoped object, which covers allocations until
    // the test ends. It stands before the connection so that it outlives it.
    ORV_ODBC_LEAKS_IGNORED;
    DbConnection odbc;
    const QString text = QStringLiteral("DRIVER={SQLite3};Database=%1;DSN=").arg(path);
    // The driver is part of the machine's setup and not of the program, so its absence skips the
    // test and doesn't fail it.
    if (!odbc.OpenOdbc(text))
        GTEST_SKIP() << "no SQLite ODBC driver: " << odbc.LastError().description.toStdString();
    odbc.SetConnectionString(text);
    // These readers take the filter as an argument, so the global one stays untouched and needs no
    // reset.
    const TreeDateFilterState filter{true, 45000};
    const qint32 r = route.toInt();
    // Route and date filter are both set, which brings the route tables and the measurements into
    // one query, the kind whose joins have to be rewritten for this source.
    auto plants = ReadTreePlants(odbc, r, filter);
    ASSERT_TRUE(plants) << odbc.LastError().description.toStdString();
    ASSERT_EQ(plants->size(), 1);
    auto machines = ReadTreeMachines(odbc, plant, r, filter);
    ASSERT_TRUE(machines) << odbc.LastError().description.toStdString();
    EXPECT_EQ(machines->size(), 1);
    auto points = ReadTreePoints(odbc, machine, r);
    ASSERT_TRUE(points) << odbc.LastError().description.toStdString();
    // One point and its one direction: the reader returns both levels in a single list.
    EXPECT_EQ(points->size(), 2);
    auto list = ReadDirectionListRows(odbc, machine, r);
    ASSERT_TRUE(list) << odbc.LastError().description.toStdString();
    EXPECT_EQ(list->size(), 1);
    // The same list without a route takes the other form of the query and finds the same
    // direction.
    list = ReadDirectionListRows(odbc, machine, 0);
    ASSERT_TRUE(list) << odbc.LastError().description.toStdString();
    EXPECT_EQ(list->size(), 1);
}
