/*
 * Reads one stored route as rows, turns them into display nodes and compares these by position
 * with a fixed table; further tables check the helpers for key text, tags, pictures and counts
 * without a database. A node key is a letter for the kind plus a number, and a tag is a hierarchy
 * key with Ex added when the node is excluded. The first test changes flags with plain SQL between
 * AddM1 and ReadRouteTree, so its expected nodes depend on the points and directions the fixture
 * gives machine m1.
 */
#include "routefixture.h"

#include "routes/routetree.h"

#include <gtest/gtest.h>

// The nodes a route shows, from the store's rows: keys, parents, pictures and
// tags by kind and state, depth first in route order.

namespace {

// One node in depth-first order. Row numbers come from the database, so only the letter of the
// parent is fixed here.
struct Expected
{
    QString parentLetter; // letter of the parent key
    QString text;
    int picture;
    QString tag; // "#" stands for the hierarchy key, "#Ex" for it excluded
};

} // namespace

using RouteTreeOfStore = RouteDatabase;

TEST_F(RouteTreeOfStore, KeysPicturesAndTagsByKindAndState)
{
    const qint32 rfid = AddM1(weekly);
    // Exclude the process point, the temperature point, direction V and the
    // triaxial member Y; leave the speed point included.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPSpBoolean = 0 WHERE PointID IN (?, ?)"), {pointP, pointT}));
    // The three members of the triaxial point have consecutive direction keys: triaxial is X, + 1
    // is Y and + 2 is Z.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RDirection SET RDSpBoolean = 0 WHERE DirectionID IN (?, ?)"),
                           {dirV, triaxial + 1}));
    // A null flag reads as excluded, a vibration point keeps picture 5.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPSpBoolean = 0 WHERE PointID = ?"), {pointV}));

    const auto rows = ReadRouteTree(db, RouteTreeScope::Route, weekly);
    ASSERT_TRUE(rows);
    const QVector<RouteTreeNode> nodes = RouteTreeNodes(*rows);

    // Directions and points need separate maps, because V, X and Z each name both a point and a
    // direction.
    const QMap<QString, qint32> hierarchy{{QStringLiteral("H"), dirH}, {QStringLiteral("V"), dirV},
                                           {QStringLiteral("X"), triaxial}, {QStringLiteral("Y"), triaxial + 1},
                                           {QStringLiteral("Z"), triaxial + 2}};
    // Exclusion changes picture and tag together: direction H has 6 and its key, the excluded V
    // has 33 and its key with Ex. Point V is excluded too, but keeps picture 5 and an empty tag.
    const Expected expected[] = {
        {QStringLiteral("R"), QStringLiteral("A"), 3, QString()},
        {QStringLiteral("F"), QStringLiteral("M1"), 4, QString()},
        {QStringLiteral("M"), QStringLiteral("V"), 5, QString()},
        {QStringLiteral("S"), QStringLiteral("H"), 6, QStringLiteral("#")},
        {QStringLiteral("S"), QStringLiteral("V"), 33, QStringLiteral("#Ex")},
        {QStringLiteral("M"), QStringLiteral("X"), 5, QStringLiteral("TRIAXIAL")},
        {QStringLiteral("S"), QStringLiteral("X"), 80, QStringLiteral("#")},
        {QStringLiteral("S"), QStringLiteral("Y"), 92, QStringLiteral("#Ex")},
        {QStringLiteral("S"), QStringLiteral("Z"), 82, QStringLiteral("#")},
        {QStringLiteral("M"), QStringLiteral("P"), 71, QStringLiteral("#Ex")},
        {QStringLiteral("M"), QStringLiteral("T"), 66, QStringLiteral("#Ex")},
        {QStringLiteral("M"), QStringLiteral("Z"), 70, QStringLiteral("#")},
    };
    // One plant, one machine, five points and five directions make 12 nodes. The loop and the
    // fixed indexes at the end rely on this size.
    ASSERT_EQ(nodes.size(), std::size(expected));
    // Points V and X are left out: their expected tags hold no #, so the 0 looked up for them is
    // never put in.
    const QMap<QString, qint32> points{{QStringLiteral("P"), pointP}, {QStringLiteral("T"), pointT},
                                       {QStringLiteral("Z"), pointZ}};
    const QString pointLetters = QStringLiteral("SSSSSSSSHTZ");
    for (int i = 0; i < nodes.size(); ++i) {
        const RouteTreeNode &n = nodes[i];
        const Expected &e = expected[i];
        SCOPED_TRACE(n.Key.toStdString());
        EXPECT_TRUE(n.ParentKey.startsWith(e.parentLetter));
        EXPECT_EQ(n.Text, e.text);
        EXPECT_EQ(n.Picture, e.picture);
        QString tag = e.tag;
        const bool isDirection = n.Key.startsWith(QLatin1Char('D'));
        const qint32 id = isDirection ? hierarchy.value(n.Text) : points.value(n.Text);
        tag.replace(QLatin1Char('#'), QString::number(id));
        EXPECT_EQ(n.Tag, tag);
        // Every node's parent was added before it.
        if (i > 0) {
            // Nodes can be inserted into a tree one after another only if the parent comes first.
            // The root R is accepted by name because it is not in the list.
            EXPECT_TRUE(std::any_of(nodes.begin(), nodes.begin() + i, [&](const RouteTreeNode &p) {
                return p.Key == n.ParentKey;
            }) || n.ParentKey == QLatin1String("R"));
        }
    }
    EXPECT_EQ(nodes.first().Key, QStringLiteral("F") + QString::number(rfid));
    // The value points' keys carry their kind.
    EXPECT_TRUE(nodes[9].Key.startsWith(QLatin1Char('H')));
    EXPECT_TRUE(nodes[10].Key.startsWith(QLatin1Char('T')));
    EXPECT_TRUE(nodes[11].Key.startsWith(QLatin1Char('Z')));
}

TEST(RouteTreeKeys, ParseAndTagsTable)
{
    // For invalid text the letter and key are placeholders that are not compared.
    struct Case
    {
        QString text;
        bool valid;
        char letter;
        qint32 key;
    };
    // R stands alone with key 0, while D needs a number. A negative number, an unknown letter and
    // 99999999999, which exceeds the 32-bit maximum of 2147483647, are refused.
    const Case cases[] = {
        {QStringLiteral("R"), true, 'R', 0},          {QStringLiteral("F12"), true, 'F', 12},
        {QStringLiteral("H7"), true, 'H', 7},         {QStringLiteral("I3"), false, 0, 0},
        {QStringLiteral("D"), false, 0, 0},           {QStringLiteral("D-4"), false, 0, 0},
        {QStringLiteral("D99999999999"), false, 0, 0}, {QString(), false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto key = RouteTreeNodeKey::Parse(c.text);
        ASSERT_EQ(key.has_value(), c.valid);
        if (key) {
            EXPECT_EQ(key->Letter, QLatin1Char(c.letter));
            EXPECT_EQ(key->Key, c.key);
            EXPECT_EQ(key->Text(), c.text);
        }
    }
    // The key is the number at the start of the tag; what follows does not matter, even a doubled
    // Ex. An empty tag gives 0.
    EXPECT_EQ(RouteTagKey(QStringLiteral("41Ex")), 41);
    EXPECT_EQ(RouteTagKey(QStringLiteral("41ExEx")), 41);
    EXPECT_EQ(RouteTagKey(QString()), 0);
    EXPECT_TRUE(RouteTagExcluded(RouteTag(5, true)));
    EXPECT_FALSE(RouteTagExcluded(RouteTag(5, false)));
    EXPECT_FALSE(RouteTagExcluded(TriaxialTag()));

    // Toggled pictures go back and forth; a triaxial member comes back as itself.
    EXPECT_EQ(RouteToggledPicture(QLatin1Char('D'), 81), 92);
    // The third argument is the member's place in the triaxial point: 1, for Y, leads to 81,
    // between 80 for X and 82 for Z.
    EXPECT_EQ(RouteToggledPicture(QLatin1Char('D'), 92, 1), 81);
    EXPECT_EQ(RouteToggledPicture(QLatin1Char('Z'), 70), 67);
    EXPECT_EQ(RouteToggledPicture(QLatin1Char('Z'), 67), 70);
    // Three answers are possible: included, excluded, or none when the picture does not belong to
    // that kind. 70 is a speed point's picture, so T gets no answer.
    EXPECT_EQ(RoutePictureIncluded(QLatin1Char('T'), 66), std::optional<bool>(false));
    EXPECT_EQ(RoutePictureIncluded(QLatin1Char('T'), 70), std::nullopt);
}

TEST(RouteCountsTable, PointsCountByTheDefaultInstrument)
{
    // One vibration point with two directions (one excluded), one process,
    // one temperature and one speed point, and an excluded process point.
    const QVector<RouteNodeFacts> nodes{
        {QStringLiteral("R"), {}},           {QStringLiteral("F1"), {}},          {QStringLiteral("M1"), {}},
        {QStringLiteral("S1"), {}},          {QStringLiteral("D1"), QStringLiteral("10")},
        {QStringLiteral("D2"), QStringLiteral("11Ex")}, {QStringLiteral("H2"), QStringLiteral("20")},
        {QStringLiteral("T3"), QStringLiteral("21")},   {QStringLiteral("Z4"), QStringLiteral("22")},
        {QStringLiteral("H5"), QStringLiteral("23Ex")},
    };
    struct Case
    {
        bool filter;
        int instrument;
        int points;
    };
    // Outside a filter, instrument 0 counts the vibration point alone, 1 counts three points, and
    // 2 and 3 count all four that are not excluded. In a filter the instrument makes no
    // difference.
    const Case cases[] = {{false, 0, 1}, {false, 1, 3}, {false, 2, 4}, {false, 3, 4}, {true, 0, 4}, {true, 1, 4}};
    for (const Case &c : cases) {
        // Adding 10 marks the filter cases, so 11 in a failure message means filter with
        // instrument 1.
        SCOPED_TRACE(c.instrument + (c.filter ? 10 : 0));
        EXPECT_EQ(CountRouteNodes(nodes, c.filter, c.instrument), (RouteCounts{1, c.points, 1}));
    }
}
