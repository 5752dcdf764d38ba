/*
 * Exercises the storage of graphic pictures and their tags against a SQLite test database, plus
 * the join rewrite for Oracle, which works on statement text alone. The fixture builds one small
 * plant, and most tests then call TagAll to put a tag on it and on the items below. Tags form a
 * chain: the database picture holds plant tags, a plant's picture holds machine tags, and a
 * machine's picture holds direction and manual-entry point tags, so they must be added from the
 * top down. Results are checked both through the library's own readers and through plain SQL, so
 * that a reader and a writer sharing a mistake would still show.
 */
#include "database/graphicrecords.h"
#include "database/sqldialect.h"
#include "database/ui/hierarchytreewidget.h"
#include "hierarchyfixture.h"

#include <QTreeWidget>

namespace {

// Goes to AdaptSqlDialect, which is given connection text, while ConvertJoinsForOracle is given a
// connection object. The test compares the two results.
const QString kOdbc = QStringLiteral("DRIVER={Oracle ODBC};DBQ=orcl;DSN=");

// Builds a tag position from the label's corner. The line starts 0.05 further along both axes and
// keeps its X, so Place(0.1, 0.1) runs from (0.15, 0.15) to (0.15, 0.5). The read-back test relies
// on the fixed end of 0.5.
GraphicTagGeometry Place(float left, float top)
{
    GraphicTagGeometry g;
    g.LabelLeft = left;
    g.LabelTop = top;
    g.LineX1 = left + 0.05f;
    g.LineY1 = top + 0.05f;
    g.LineX2 = left + 0.05f;
    g.LineY2 = 0.5f;
    return g;
}

// Adds the five items the tests tag. They are rows of the plain hierarchy at first: no tag or
// picture row exists until a test makes one.
class GraphicRecords : public HierarchyDatabase
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the helpers after it insert rows through the
        // inherited db.
        HierarchyDatabase::SetUp();
        plant = Plant(QStringLiteral("Plant A"));
        machine = Machine(plant, QStringLiteral("Pump"));
        point = Point(machine, QStringLiteral("P1"));
        direction = Direction(point, QStringLiteral("H"));
        // Kind 1 makes this a manual-entry point, which carries a tag itself. The measuring point
        // P1 is tagged through its direction instead.
        manual = Point(machine, QStringLiteral("Oil"), 1);
    }
    // Tags the plant, the machine, its direction and its manual-entry point.
    void TagAll()
    {
        // The order matters: a machine tag is refused while its plant has no tag, and the last two
        // need the machine's tag. The positions differ from call to call, so a later check can
        // tell whose values it reads. A failing ASSERT_TRUE leaves this helper but does not stop
        // the test that called it.
        ASSERT_TRUE(AddPlantTag(db, plant, QStringLiteral("Plant A"), Place(0.1f, 0.1f)).IsWritten());
        ASSERT_TRUE(AddMachineTag(db, plant, machine, QStringLiteral("Pump"), Place(0.2f, 0.2f)).IsWritten());
        ASSERT_TRUE(AddDirectionTag(db, machine, direction, QStringLiteral("P1 / H"), Place(0.3f, 0.3f)).IsWritten());
        ASSERT_TRUE(AddManualPointTag(db, machine, manual, QStringLiteral("Oil"), Place(0.4f, 0.4f)).IsWritten());
    }
    // Row keys, filled in by SetUp. GoogleTest makes a new fixture object for each test, so no key
    // carries over from one test to the next.
    qint32 plant = 0, machine = 0, point = 0, direction = 0, manual = 0;
};

} // namespace

// Neither connection is opened: setting the server kind is enough for the rewrite to choose its
// dialect.
TEST(ConvertJoinsForOracle, GivesTheDialectAdaptersRewriteOnOracleOnly)
{
    DbConnection oracle;
    oracle.SetServerKind(ServerKind::Oracle);
    DbConnection access;
    access.SetServerKind(ServerKind::AccessFile);
    access.SetConnectionString(QStringLiteral("Provider=Oracle;DSN=x")); // the text no longer decides

    struct Case
    {
        const char *name;
        const char *statement;
    };
    // The later check picks the OR statement as cases[2], so new cases belong at the end. That
    // statement shows why grouping matters: AND binds tighter than OR, so without parentheses the
    // half GMachine.GMID = 2 would escape the join condition and pair machine 2 with every
    // direction row.
    const Case cases[] = {
        {"no WHERE", "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID"},
        {"two joins",
         "SELECT GPlant.PlantID FROM GPlant INNER JOIN (GMachine INNER JOIN GDirection ON GMachine.GMID = "
         "GDirection.GMID) ON GPlant.GPID = GMachine.GPID WHERE GPlant.PlantID = ? ORDER BY GMachine.GMID"},
        {"an OR condition",
         "SELECT * FROM GMachine INNER JOIN GDirection ON GMachine.GMID = GDirection.GMID WHERE GMachine.GMID = 1 "
         "OR GMachine.GMID = 2"},
        {"no join", "SELECT PlantID, Name FROM Plant ORDER BY Plant.TreeOrder, Plant.PlantID"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QLatin1String(c.statement);
        EXPECT_EQ(ConvertJoinsForOracle(sql, oracle), AdaptSqlDialect(sql, kOdbc));
        // Without Oracle the joins stay as they are, but the whole statement is still turned to
        // upper case.
        EXPECT_EQ(ConvertJoinsForOracle(sql, access), sql.toUpper());
    }
    // The OR keeps its meaning: it is grouped, not spread among the ANDs.
    EXPECT_EQ(ConvertJoinsForOracle(QLatin1String(cases[2].statement), oracle),
              QStringLiteral("SELECT *   FROM GMACHINE,GDIRECTION  WHERE GMACHINE.GMID = GDIRECTION.GMID AND  "
                             "(GMACHINE.GMID = 1 OR GMACHINE.GMID = 2)"));

    // The newest-measurement statement of the graphic alarm states.
    const QString newest = QStringLiteral(
        " SELECT Data.MeasDate, Data.TotalRMSV , Data.TotalRMSA, Data.TotalRMSD, Data.TotalPeakA, Data.TotalPeakD, "
        "Data.TotalPeakV,  Data.BC, Data.FlagByte, Direction.DirectionID, data.dataid  FROM Direction INNER JOIN Data "
        "ON Direction.DirectionID = Data.DirectionID  WHERE Direction.DirectionId = 7 And Data.FlagByte=0 AND "
        "Data.UnitCode <= 8  ORDER BY Data.MeasDate desc");
    const QString rewritten = ConvertJoinsForOracle(newest, oracle);
    EXPECT_EQ(rewritten, AdaptSqlDialect(newest, kOdbc));
    // Folds each run of white space into one space, so that the check below does not depend on the
    // doubled spaces left by the rewrite.
    const QString plain = rewritten.simplified();
    // The ON condition becomes the first term of WHERE and the old conditions follow it after AND.
    // Upper-casing also makes DirectionId and DirectionID the same spelling.
    EXPECT_TRUE(plain.contains(QStringLiteral("FROM DIRECTION,DATA WHERE DIRECTION.DIRECTIONID = DATA.DIRECTIONID "
                                              "AND DIRECTION.DIRECTIONID = 7 AND DATA.FLAGBYTE=0")))
        << rewritten.toStdString();
}

// Reads the three levels one after another. The key argument names the owner of the picture: 0 for
// the single database picture, the plant's key for level 2 and the machine's key for level 3.
TEST_F(GraphicRecords, TagsOfEveryLevelAreStoredAndReadBack)
{
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), 0);
    TagAll();

    // The first plant tag made the database picture's row, lines on.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT GPIsLine FROM GraphDatabase")), 1);
    auto level1 = ReadGraphicLevel(db, 1, 0);
    ASSERT_TRUE(level1);
    ASSERT_TRUE(level1->HasPictureRow);
    // A row made by the first plant tag starts with label size 0. One made by saving the database
    // picture starts with 1, as PicturesAreStoredByLevel checks.
    EXPECT_EQ(level1->Settings.LabelSize, 0);
    EXPECT_EQ(level1->Settings.LineWidth, 1); // stored 0 reads as 1
    EXPECT_TRUE(level1->Settings.LinesShown);
    ASSERT_EQ(level1->Tags.size(), 1);
    EXPECT_EQ(level1->Tags[0].NodeKey(), QStringLiteral("I%1").arg(plant));
    // Ties the tag to the picture row it is drawn on, which is not the same key as the plant's
    // own.
    EXPECT_EQ(level1->Tags[0].PictureKey, level1->Settings.Key);
    EXPECT_FLOAT_EQ(level1->Tags[0].LabelLeft, 0.1f);
    EXPECT_FLOAT_EQ(level1->Tags[0].LineY2, 0.5f);
    // Place sets no colour, so this is the background a new tag starts with.
    EXPECT_EQ(level1->Tags[0].BackColor, 0x00C0FFFF);

    // A new plant or machine tag gives its own picture size 1, lines on, width 1.
    auto level2 = ReadGraphicLevel(db, 2, plant);
    ASSERT_TRUE(level2 && level2->HasPictureRow);
    EXPECT_EQ(level2->Settings.LabelSize, 1);
    EXPECT_TRUE(level2->Settings.LinesShown);
    ASSERT_EQ(level2->Tags.size(), 1);
    EXPECT_EQ(level2->Tags[0].Caption, QStringLiteral("Pump"));

    auto level3 = ReadGraphicLevel(db, 3, machine);
    ASSERT_TRUE(level3 && level3->HasPictureRow);
    ASSERT_EQ(level3->Tags.size(), 2);
    // Directions come before manual-entry points. Other tests rely on this order when they take
    // Tags[0] as the direction and Tags[1] as the point.
    EXPECT_EQ(level3->Tags[0].Kind, GraphicKind::Direction);
    EXPECT_EQ(level3->Tags[0].NodeKey(), QStringLiteral("D%1").arg(direction));
    EXPECT_EQ(level3->Tags[1].Kind, GraphicKind::ManualPoint);
    EXPECT_EQ(level3->Tags[1].NodeKey(), QStringLiteral("H%1").arg(manual));

    // An untagged level has no picture row.
    const qint32 other = Machine(plant, QStringLiteral("Fan"));
    auto empty = ReadGraphicLevel(db, 3, other);
    // A picture that does not exist is still a successful read: the result holds a value, and
    // HasPictureRow tells that no row was found.
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->HasPictureRow);
}

// Tries tags that would be duplicates, would point to deleted items or would sit on the wrong
// picture, then counts the rows to show that nothing was stored.
TEST_F(GraphicRecords, TagInsertsRefuseWhatWouldBreakTheInvariants)
{
    TagAll();
    // This plant stays untagged, which gives the cases below a real plant and a real machine that
    // have no picture row.
    const qint32 otherPlant = Plant(QStringLiteral("Plant B"));
    const qint32 otherMachine = Machine(otherPlant, QStringLiteral("Fan"));
    struct Case
    {
        const char *name;
        WriteOutcome outcome;
    };
    // The calls run in the listed order while the array is being built, so all of them are done
    // before the first check. In the case of another plant's picture both plant and machine exist
    // and the plant is tagged; the refusal rests on the machine belonging to otherPlant. Key 9999
    // stands for a row that does not exist.
    const Case cases[] = {
        {"second plant row", AddPlantTag(db, plant, QStringLiteral("x"), Place(0, 0))},
        {"second machine row", AddMachineTag(db, plant, machine, QStringLiteral("x"), Place(0, 0))},
        {"second direction row", AddDirectionTag(db, machine, direction, QStringLiteral("x"), Place(0, 0))},
        {"second point row", AddManualPointTag(db, machine, manual, QStringLiteral("x"), Place(0, 0))},
        {"deleted plant", AddPlantTag(db, 9999, QStringLiteral("x"), Place(0, 0))},
        {"machine of an untagged plant", AddMachineTag(db, otherPlant, otherMachine, QStringLiteral("x"), Place(0, 0))},
        {"machine on another plant's picture", AddMachineTag(db, plant, otherMachine, QStringLiteral("x"), Place(0, 0))},
        {"direction of an untagged machine", AddDirectionTag(db, otherMachine, direction, QStringLiteral("x"), Place(0, 0))},
        {"deleted direction", AddDirectionTag(db, machine, 9999, QStringLiteral("x"), Place(0, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.outcome.IsRefused()) << c.outcome.Reason.toStdString();
        // A refusal has to bring a text with it, so the caller can say why nothing was written.
        EXPECT_FALSE(c.outcome.Reason.isEmpty());
    }
    // The counts are those TagAll left: one row in each tag table, with none added by the refused
    // calls.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPlant")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMachine")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GDirection")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMEData")), 1);
}

TEST_F(GraphicRecords, MachineTagCopiesTheMachinesPicture)
{
    // The length is given because the data holds a zero byte, where a plain C string would end.
    // The 18 bytes are BM, the bytes 0 and 1, 13 characters of text and the literal's closing
    // zero. A copy cut at the first zero byte would keep just BM and fail the comparison.
    const QByteArray picture("BM\x00\x01picture bytes", 18);
    ASSERT_TRUE(db.Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), picture}},
                          QStringLiteral("MachineID = ?"), {machine}));
    // Has no picture, so its tag must be added without one rather than be refused.
    const qint32 bare = Machine(plant, QStringLiteral("Bare"));
    ASSERT_TRUE(AddPlantTag(db, plant, QStringLiteral("Plant A"), Place(0, 0)).IsWritten());
    ASSERT_TRUE(AddMachineTag(db, plant, machine, QStringLiteral("Pump"), Place(0, 0)).IsWritten());
    ASSERT_TRUE(AddMachineTag(db, plant, bare, QStringLiteral("Bare"), Place(0, 0)).IsWritten());
    EXPECT_EQ(Value(QStringLiteral("SELECT GMPicture FROM GMachine WHERE MachineID = ?"), {machine}).toByteArray(),
              picture);
    // A Null value also converts to an empty byte array, so the check accepts either form of no
    // picture.
    EXPECT_TRUE(Value(QStringLiteral("SELECT GMPicture FROM GMachine WHERE MachineID = ?"), {bare})
                    .toByteArray()
                    .isEmpty());
}

TEST_F(GraphicRecords, TagSavesWriteOnlyTheGivenColumns)
{
    TagAll();
    // Members that are not set stay absent, and their columns keep the stored value. Here two
    // columns change and the rest must survive.
    GraphicTagChange move;
    move.LabelLeft = 0.7f;
    move.LineX2 = -0.999f; // only an absent value is left alone
    ASSERT_TRUE(SaveManualPointTag(db, manual, move).IsWritten());
    auto level3 = ReadGraphicLevel(db, 3, machine);
    ASSERT_TRUE(level3);
    // A reference into level3, valid as long as level3 lives. Index 1 is the manual-entry point,
    // since the direction comes first.
    const GraphicTag &tag = level3->Tags[1];
    EXPECT_FLOAT_EQ(tag.LabelLeft, 0.7f);
    EXPECT_FLOAT_EQ(tag.LineX2, -0.999f);
    // Still the value from TagAll's Place(0.4, 0.4), as move gives no LabelTop.
    EXPECT_FLOAT_EQ(tag.LabelTop, 0.4f);
    EXPECT_EQ(tag.Caption, QStringLiteral("Oil"));
    EXPECT_FLOAT_EQ(level3->Tags[0].LabelLeft, 0.3f); // the direction tag is untouched

    GraphicTagChange look;
    look.Caption = QStringLiteral("@");
    look.BackStyle = 1;
    look.BackColor = 0x00800000;
    ASSERT_TRUE(SavePlantTag(db, plant, look).IsWritten());
    EXPECT_EQ(Value(QStringLiteral("SELECT GPName FROM GPlant")).toString(), QStringLiteral("@"));
    EXPECT_EQ(Count(QStringLiteral("SELECT GPBackColor FROM GPlant")), 0x00800000);

    // A tag row that is gone is refused, not passed for saved.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM GDirection")));
    // In SQL an UPDATE that matches no row is not an error, so the save has to notice for itself
    // that the tag is gone.
    const WriteOutcome gone = SaveDirectionTag(db, direction, move);
    EXPECT_TRUE(gone.IsRefused());
}

TEST_F(GraphicRecords, DeletingATagTakesItsPicturesTagsInOneTransaction)
{
    TagAll();
    // Two answers in one: the outer value tells whether the query worked, and the inner one
    // whether tags lie below. Each call is therefore asserted before its result is read.
    auto lower = HasLowerLevelTags(db, GraphicKind::Machine, machine);
    ASSERT_TRUE(lower);
    EXPECT_TRUE(*lower);
    ASSERT_TRUE(DeleteTag(db, GraphicKind::Direction, direction).IsWritten());
    // Manual-entry point tags still count as lower-level tags.
    lower = HasLowerLevelTags(db, GraphicKind::Machine, machine);
    ASSERT_TRUE(lower);
    EXPECT_TRUE(*lower);
    lower = HasLowerLevelTags(db, GraphicKind::Plant, plant);
    ASSERT_TRUE(lower);
    EXPECT_TRUE(*lower);
    // Directions are the lowest level, so the answer is false whatever else is tagged.
    lower = HasLowerLevelTags(db, GraphicKind::Direction, direction);
    ASSERT_TRUE(lower);
    EXPECT_FALSE(*lower);

    // A refused delete of a child row keeps every row.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON GMEData BEGIN SELECT RAISE(ABORT, "
                                          "'kept'); END")));
    // The trigger blocks the removal of the point's tag. The machine's tag must then stay too, or
    // the point's tag would be left without a picture.
    const WriteOutcome refused = DeleteTag(db, GraphicKind::Machine, machine);
    // An error raised by the database counts as failed. Refused is the outcome for a request that
    // breaks a rule, such as the unknown kind 0 at the end of this test.
    EXPECT_TRUE(refused.IsFailed());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMachine")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMEData")), 1);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TRIGGER keep")));

    ASSERT_TRUE(DeleteTag(db, GraphicKind::Machine, machine).IsWritten());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMachine")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GMEData")), 0);
    // Deleting works downwards: the plant's tag above the machine stays.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GPlant")), 1);
    lower = HasLowerLevelTags(db, GraphicKind::Plant, plant);
    ASSERT_TRUE(lower);
    EXPECT_FALSE(*lower);
    // Deleting what is not there leaves nothing to do.
    EXPECT_TRUE(DeleteTag(db, GraphicKind::Machine, machine).IsWritten());
    EXPECT_TRUE(DeleteTag(db, 0, machine).IsRefused());
}

TEST_F(GraphicRecords, PicturesAreStoredByLevel)
{
    const QByteArray bmp = QByteArray("BM") + QByteArray(500, 'x');
    // The database picture makes its row, with size 1, lines on and width 1.
    ASSERT_TRUE(SaveGraphDatabasePicture(db, bmp).IsWritten());
    // The BLOB has to come back byte for byte, all 502 bytes of it.
    EXPECT_EQ(Value(QStringLiteral("SELECT GGPicture FROM GraphDatabase")).toByteArray(), bmp);
    // In SQLite the || operator joins values as text, so label size 1, lines on and line width 1
    // read as 111 in one query.
    EXPECT_EQ(Value(QStringLiteral("SELECT GPLabelSize || GPIsLine || GGSpLong FROM GraphDatabase")).toString(),
              QStringLiteral("111"));
    // A machine or plant without its row: refused, nothing stored.
    EXPECT_TRUE(SaveGraphMachinePicture(db, bmp, machine).IsRefused());
    EXPECT_TRUE(SaveGraphPlantPicture(db, bmp, plant).IsRefused());
    TagAll();
    ASSERT_TRUE(SaveGraphPlantPicture(db, bmp, plant).IsWritten());
    // A shorter picture than the plant's, so a mix-up of the two levels would show when the
    // machine's is read back.
    ASSERT_TRUE(SaveGraphMachinePicture(db, bmp.left(100), machine).IsWritten());
    auto level3 = ReadGraphicLevel(db, 3, machine);
    ASSERT_TRUE(level3);
    EXPECT_EQ(level3->Picture, bmp.left(100));
    // The plant tag added by TagAll used the row that the database picture had already made,
    // instead of adding a second one.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM GraphDatabase")), 1);
}

TEST_F(GraphicRecords, PictureSettingsChangeTheShownPicturesRow)
{
    // Saving settings does not create the picture row. With no tag yet there is nothing to change,
    // so the call is refused.
    EXPECT_TRUE(SaveGraphicPictureSettings(db, 1, 0, {true, 0x80, {}, {}}).IsRefused());
    TagAll();
    // The members are, in order, lines shown, line colour, label size and line width. Empty braces
    // leave a setting as it is.
    GraphicSettingsChange lines{false, 0x008000, {}, {}};
    ASSERT_TRUE(SaveGraphicPictureSettings(db, 2, plant, lines).IsWritten());
    GraphicSettingsChange size{{}, {}, 3, 2};
    ASSERT_TRUE(SaveGraphicPictureSettings(db, 1, 0, size).IsWritten());
    auto settings = ReadGraphicPictureSettings(db, 2, plant);
    // The outer value tells that the read worked, the inner one that the picture has a row.
    ASSERT_TRUE(settings && settings->has_value());
    EXPECT_FALSE((*settings)->LinesShown);
    EXPECT_EQ((*settings)->LineColor, 0x008000);
    // Still the size a new plant tag gives. The size 3 saved for level 1 must not reach the
    // plant's picture.
    EXPECT_EQ((*settings)->LabelSize, 1);
    settings = ReadGraphicPictureSettings(db, 1, 0);
    ASSERT_TRUE(settings && settings->has_value());
    EXPECT_EQ((*settings)->LabelSize, 3);
    EXPECT_EQ((*settings)->LineWidth, 2);
}

TEST_F(GraphicRecords, TheEditorsTreeListsTaggableItemsWithIndexes)
{
    const qint32 second = Direction(point, QStringLiteral("V"));
    // A point of kind 2 cannot be tagged, so it must not appear among the rows below.
    Point(machine, QStringLiteral("Temp"), 2);
    // The kind is stored as text. With blanks around the 1 the point must still be listed as a
    // manual-entry point.
    ASSERT_TRUE(db.Update(QStringLiteral("Point"), {{QStringLiteral("FlagKey"), QStringLiteral(" 1 ")}},
                          QStringLiteral("PointID = ?"), {manual}));
    auto rows = ReadGraphTreePoints(db, machine);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ((*rows)[0].Key, QStringLiteral("D%1").arg(direction));
    EXPECT_EQ((*rows)[0].Text, QStringLiteral("P1 / H"));
    EXPECT_EQ((*rows)[1].Key, QStringLiteral("D%1").arg(second));
    EXPECT_EQ((*rows)[2].Key, QStringLiteral("H%1").arg(manual));
    EXPECT_EQ((*rows)[2].Picture, 41);

    QTreeWidget tree;
    FillGraphTreePlants(db, &tree, QStringLiteral("Demo"));
    QTreeWidgetItem *root = FindTreeNode(&tree, QStringLiteral("R"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Demo"));
    // Nodes are numbered from 1 in the order they are added: root 1, plant 2, machine 3, the two
    // directions 4 and 5, and the manual-entry point 6.
    EXPECT_EQ(GraphNodeIndex(root), 1);
    QTreeWidgetItem *plantNode = FindTreeNode(&tree, QStringLiteral("I%1").arg(plant));
    ASSERT_NE(plantNode, nullptr);
    EXPECT_EQ(GraphNodeIndex(plantNode), 2);
    // This test never calls TagAll, so the plant has no tag and its box is not ticked.
    EXPECT_EQ(plantNode->checkState(0), Qt::Unchecked);
    tree.setCurrentItem(plantNode);
    FillGraphTreeMachines(db, &tree, plant);
    QTreeWidgetItem *machineNode = FindTreeNode(&tree, QStringLiteral("M%1").arg(machine));
    ASSERT_NE(machineNode, nullptr);
    EXPECT_EQ(GraphNodeIndex(machineNode), 3);
    FillGraphTreeMachines(db, &tree, plant); // the node has children: nothing more
    EXPECT_EQ(plantNode->childCount(), 1);
    tree.setCurrentItem(machineNode);
    FillGraphTreePoints(db, &tree, machine);
    ASSERT_EQ(machineNode->childCount(), 3);
    EXPECT_EQ(GraphNodeIndex(machineNode->child(2)), 6);
    EXPECT_EQ(FindGraphNode(&tree, 6), machineNode->child(2));

    db.Close();
    FillGraphTreePlants(db, &tree, QStringLiteral("Demo"));
    // The fill replaced the earlier nodes with a single one holding the message, so no stale plant
    // is left to pick.
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("No connection to Demo"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
}

// Unlike ReadGraphicLevel, which takes the key of a plant or machine, the viewer's reader takes
// the key of the picture row itself: GGID, GPID or GMID.
TEST_F(GraphicRecords, TheViewerReadsAPictureByItsOwnKeyWithTitleDotsAndTags)
{
    TagAll();
    ASSERT_TRUE(SaveGraphMachinePicture(db, QByteArray("bytes"), machine).IsWritten());
    // Gives the machine's picture values that differ from the plant's. The 255 must read as a
    // round dot, and the plant's picture, which is not updated, must still read as false.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE GMachine SET GMSpBoolean = 255, GDLabelSize = 3")));
    // Count returns the query's single number, so it also serves to fetch a key. That works
    // because each of these tables holds one row here.
    const qint32 ggid = Count(QStringLiteral("SELECT GGID FROM GraphDatabase"));
    const qint32 gpid = Count(QStringLiteral("SELECT GPID FROM GPlant"));
    const qint32 gmid = Count(QStringLiteral("SELECT GMID FROM GMachine"));

    auto level1 = ReadGraphicViewLevel(db, 1, ggid);
    ASSERT_TRUE(level1 && level1->HasPictureRow);
    EXPECT_TRUE(level1->Title.isEmpty());
    ASSERT_EQ(level1->Tags.size(), 1);
    EXPECT_EQ(level1->Tags[0].ItemId, plant);

    auto level2 = ReadGraphicViewLevel(db, 2, gpid);
    ASSERT_TRUE(level2 && level2->HasPictureRow);
    EXPECT_EQ(level2->Title, QStringLiteral("Plant A"));
    EXPECT_FALSE(level2->Settings.RoundDot);
    ASSERT_EQ(level2->Tags.size(), 1);
    EXPECT_EQ(level2->Tags[0].Caption, QStringLiteral("Pump"));

    auto level3 = ReadGraphicViewLevel(db, 3, gmid);
    ASSERT_TRUE(level3 && level3->HasPictureRow);
    EXPECT_EQ(level3->Title, QStringLiteral("Pump"));
    EXPECT_EQ(level3->Picture, QByteArray("bytes"));
    EXPECT_TRUE(level3->Settings.RoundDot);
    EXPECT_EQ(level3->Settings.LabelSize, 3);
    ASSERT_EQ(level3->Tags.size(), 2);
    EXPECT_EQ(level3->Tags[0].Kind, GraphicKind::Direction);
    EXPECT_EQ(level3->Tags[1].Kind, GraphicKind::ManualPoint);

    // Tags whose picture row is gone are still read, under an empty title.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys = OFF")));
    // Foreign keys are off by now. With them on, this statement would either be refused or take
    // the tag rows along, and no orphans would remain to read.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM GMachine")));
    auto orphan = ReadGraphicViewLevel(db, 3, gmid);
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(orphan->HasPictureRow);
    EXPECT_TRUE(orphan->Title.isEmpty());
    EXPECT_TRUE(orphan->Picture.isEmpty());
    // With no row to read from, lines count as not shown, although a new machine tag starts with
    // them on.
    EXPECT_FALSE(orphan->Settings.LinesShown);
    EXPECT_EQ(orphan->Tags.size(), 2);

    // Other levels read nothing; a key without a row is no error.
    for (int level : {0, 4}) {
        // 0 and 4 lie just outside the three levels. They give an empty result rather than an
        // error.
        auto none = ReadGraphicViewLevel(db, level, 1);
        ASSERT_TRUE(none);
        EXPECT_FALSE(none->HasPictureRow);
        EXPECT_TRUE(none->Tags.isEmpty());
    }
    auto missing = ReadGraphicViewLevel(db, 2, 999);
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->HasPictureRow);
    EXPECT_TRUE(missing->Tags.isEmpty());
}
