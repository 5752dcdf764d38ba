/*
 * Runs the hierarchy editor through its command methods and compares the tree nodes, the database
 * rows and the panel after a step. Starting rows are written with the fixture's helpers before the
 * first call of Editor(), which fills the tree from them. Dialog answers are queued ahead of the
 * command that takes them, and offered names, questions and messages are read from the fixture's
 * lists afterwards. Selection goes from the top down, because selecting a node is what brings the
 * levels below it into the tree.
 */
#include "databaseedit_fixture.h"

#include "database/hierarchykeys.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

// Builds a hierarchy through the editor's Add command: a plant, a machine, a
// point of each kind and single and triaxial directions, checking the rows and
// the nodes after each step.
TEST_F(DatabaseEditTest, AddBuildsTheHierarchyRowByRowAndNodeByNode)
{
    frmDatabaseEdit &e = Editor();
    // The root takes children but is no stored item itself: Add is on, Delete and Rename are off.
    EXPECT_EQ(Selected(), QStringLiteral("R"));
    EXPECT_TRUE(e.cmdAdd->isEnabled());
    EXPECT_FALSE(e.cmdDelete->isEnabled());
    EXPECT_FALSE(e.cmdRename->isEnabled());
    // isVisibleTo tells whether a widget would show if the editor did. The tests here never call
    // show(), so isVisible would not do.
    EXPECT_FALSE(e.Frame1->isVisibleTo(&e) || e.Frame2->isVisibleTo(&e) || e.Frame3->isVisibleTo(&e));

    // Plant under the root: the name is stored and shown exactly as typed.
    names = {QStringLiteral(" O'Brien works ")};
    // The apostrophe would break SQL put together from text, and the outer blanks would go if the
    // name were trimmed; this one name checks both.
    e.cmdAdd_Click();
    EXPECT_EQ(offeredNames.takeLast(), QStringLiteral("NewPlant"));
    const QString plant = LastChild(QStringLiteral("R"));
    // A node key is a level letter followed by the row's id, such as I1. The letter is checked
    // here because Id() drops the first character whatever it is.
    ASSERT_TRUE(plant.startsWith(QLatin1Char('I')));
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Plant WHERE PlantID = ?"), {Id(plant)}).toString(),
              QStringLiteral(" O'Brien works "));
    EXPECT_EQ(Node(plant)->text(0), QStringLiteral(" O'Brien works "));
    EXPECT_EQ(Node(plant)->data(0, TreePictureRole).toInt(), TreePicture::Plant);
    // Add leaves the parent selected, so the next Add makes a sibling and not a child of the new
    // plant.
    EXPECT_EQ(Selected(), QStringLiteral("R"));
    EXPECT_TRUE(Node(QStringLiteral("R"))->isExpanded());

    // A second plant goes after the first.
    names = {QStringLiteral("Second")};
    e.mnuAdd_Click();
    EXPECT_EQ(ChildKeys(QStringLiteral("R")).size(), 2);
    EXPECT_EQ(Node(LastChild(QStringLiteral("R")))->text(0), QStringLiteral("Second"));

    // Machine under the plant.
    ASSERT_TRUE(e.SelectNode(plant));
    EXPECT_TRUE(e.cmdDelete->isEnabled());
    names = {QStringLiteral("Pump")};
    e.cmdAdd_Click();
    EXPECT_EQ(offeredNames.takeLast(), QStringLiteral("NewMachine"));
    const QString machine = LastChild(plant);
    ASSERT_TRUE(machine.startsWith(QLatin1Char('M')));
    // The count is bound to the parent's id, so a machine stored under the second plant would fail
    // here.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine WHERE PlantID = ? AND Name = 'Pump'"), {Id(plant)}),
              1);
    EXPECT_EQ(Node(machine)->data(0, TreePictureRole).toInt(), TreePicture::Machine);

    // One point of each kind under the machine.
    ASSERT_TRUE(e.SelectNode(machine));
    EXPECT_TRUE(e.Frame2->isVisibleTo(&e));
    EXPECT_TRUE(e.Frame3->isVisibleTo(&e));
    EXPECT_EQ(e.lblMachineName->text(), QStringLiteral("Pump"));
    // CurMachID keeps this id while a point or direction below the machine is selected, and goes
    // back to 0 at the root.
    EXPECT_EQ(e.CurMachID, Id(machine));
    // Each name follows a backslash and the root is left out. The plant's own blanks stay, hence
    // the gaps around it.
    EXPECT_EQ(e.StatusBar1->currentMessage(), QStringLiteral("\\ O'Brien works \\Pump"));
    // The kind number decides three things: the key letter, the picture and the FlagKey text. Kind
    // 2, for example, gives a key starting with T, picture 65 and FlagKey "2".
    struct Kind
    {
        int kind;
        QChar letter;
        int picture;
    };
    const Kind kinds[] = {{0, QLatin1Char('S'), 5}, {1, QLatin1Char('H'), 53}, {2, QLatin1Char('T'), 65},
                          {3, QLatin1Char('Z'), 70}};
    QString vibration;
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.kind);
        points = {{QStringLiteral("P%1").arg(k.kind), static_cast<quint8>(k.kind)}};
        // The machine stays selected through the loop, so all four points land under it, each as
        // the last child.
        e.cmdAdd_Click();
        const QString key = LastChild(machine);
        ASSERT_EQ(key.at(0), k.letter);
        EXPECT_EQ(Node(key)->data(0, TreePictureRole).toInt(), k.picture);
        EXPECT_EQ(Value(QStringLiteral("SELECT FlagKey FROM Point WHERE PointID = ?"), {Id(key)}).toString(),
                  QString::number(k.kind));
        if (k.kind == 0)
            vibration = key;
    }
    EXPECT_EQ(offeredNames.last(), QStringLiteral("NewPoint"));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {Id(machine)}), 4);

    // A single direction, then a triaxial group, under the vibration point.
    ASSERT_TRUE(e.SelectNode(vibration));
    // The last member tells a single direction (0) from a triaxial group (1). A single one leaves
    // the second and third name empty.
    directions = {{QStringLiteral("Horizontal"), {}, {}, 0}};
    e.cmdAdd_Click();
    EXPECT_EQ(offeredNames.takeLast(), QStringLiteral("NewDirection"));
    const QString single = LastChild(vibration);
    EXPECT_EQ(Node(single)->data(0, TreePictureRole).toInt(), TreePicture::Direction);
    directions = {{QStringLiteral("AX"), QStringLiteral("AY"), QStringLiteral("AZ"), 1}};
    e.cmdAdd_Click();
    const QStringList keys = ChildKeys(vibration);
    // One single direction and the three of the group; the single one is keys[0], so the group
    // starts at index 1.
    ASSERT_EQ(keys.size(), 4);
    // The group must get consecutive ids: if first is 2, the keys are D2, D3 and D4.
    const qint32 first = Id(keys[1]);
    EXPECT_EQ(keys.mid(1), (QStringList{QStringLiteral("D%1").arg(first), QStringLiteral("D%1").arg(first + 1),
                                        QStringLiteral("D%1").arg(first + 2)}));
    // Along the group the picture runs 80, 81, 82 while TriaxialNo runs 0, 1, 2.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Node(keys[i + 1])->data(0, TreePictureRole).toInt(), 80 + i);
        EXPECT_EQ(Value(QStringLiteral("SELECT TriaxialNo FROM Direction WHERE DirectionID = ?"), {first + i}).toInt(),
                  i);
    }
    EXPECT_EQ(Node(keys[3])->text(0), QStringLiteral("AZ"));
    EXPECT_EQ(Selected(), vibration);

    // A refilled editor shows the same tree.
    editor.reset();
    // The reset destroyed the editor that `e` refers to, so `e` must not be used from here on;
    // Editor() builds a new one on the same database. Selecting the machine is enough to load its
    // points with their directions, so the vibration point itself is not selected.
    ASSERT_TRUE(Editor().SelectNode(plant));
    ASSERT_TRUE(Editor().SelectNode(machine));
    EXPECT_EQ(ChildKeys(vibration), keys);
}

// Add writes nothing in three cases: a cancelled name dialog, a cancelled direction dialog and a
// level that takes no children. The row counts must stay at what was written beforehand.
TEST_F(DatabaseEditTest, AddDoesNothingOnCancelOrAtLevelsWithoutChildren)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 manual = Point(machine, QStringLiteral("Oil"), 1);
    const qint32 point = Point(machine, QStringLiteral("Bearing"), 0);
    const qint32 direction = Direction(point, QStringLiteral("H"));
    frmDatabaseEdit &e = Editor();

    names = {QStringLiteral("CaNcEl")};
    e.cmdAdd_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Plant")), 1);
    EXPECT_EQ(ChildKeys(QStringLiteral("R")).size(), 1);

    // Each level is selected in turn, since the machine's points enter the tree only once the
    // machine is selected.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    // A triaxial answer with a blank name comes back as a cancel: no row at all.
    directions = {{QStringLiteral("CaNcEl"), {}, {}, 1}};
    // The 1 asks for a group, yet the cancel in the first name decides, so the one direction
    // written above stays alone.
    e.cmdAdd_Click();
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 1);

    // Directions and value points take no children: no dialog, nothing written.
    for (const QString &key : {QStringLiteral("D%1").arg(direction), QStringLiteral("H%1").arg(manual)}) {
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(e.SelectNode(key));
        EXPECT_FALSE(e.cmdAdd->isEnabled());
        // The two cancelled dialogs above already left their offers in the list, so its size is
        // compared instead of being checked for zero.
        const int before = offeredNames.size();
        // The direct call goes past the disabled button, so the handler itself has to refuse. The
        // answer queues are empty by now, and a dialog would also fail the test in the fixture.
        e.cmdAdd_Click();
        EXPECT_EQ(offeredNames.size(), before);
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 1);
}

// The panel of each level: frames, button pictures and the settings captions.
TEST_F(DatabaseEditTest, PanelFollowsTheSelectedLevel)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"), 0);
    const qint32 manual = Point(machine, QStringLiteral("Oil"), 2);
    const qint32 direction = Direction(point, QStringLiteral("H"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Note = 'runs hot' WHERE MachineID = ?"), {machine}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearProducer1 = 'SKF', BearType1 = '6205', "
                                          "BearProducer2 = 'X', BearType2 = '1' WHERE PointID = ?"),
                           {point}));
    // One measurement for the direction and one for the value point, so both lists have exactly
    // one row to show.
    Insert("Data", {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), 45000.5}});
    Insert("MEData", {{QStringLiteral("PointID"), manual},
                      {QStringLiteral("MeasDate"), 45001.25},
                      {QStringLiteral("MEValue"), 71.5}});
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    EXPECT_EQ(e.Text1->text(), QStringLiteral("runs hot"));
    // The same button changes its caption with the level: on the value point further down it reads
    // "Alarm settings".
    EXPECT_EQ(e.cmdSpeedAlarm->text(), QStringLiteral("Reference Speed"));
    // Text3 is shared too: a size on a machine, the bearings on a point. Text left from the level
    // before would show up in these checks.
    EXPECT_EQ(e.Text3->text(), QStringLiteral("0 bytes"));
    // The button carries its picture number as a property, so it can be compared as a number. It
    // shows what Add would create, a point under a machine.
    EXPECT_EQ(e.cmdAdd->property("picture").toInt(), TreePicture::VibrationPoint);

    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    EXPECT_EQ(e.cmdMotorBearing->text(), QStringLiteral("Bearing"));
    EXPECT_FALSE(e.cmdMultiply->isVisibleTo(&e));
    // A maker of one character is left out.
    EXPECT_EQ(e.Text3->text(), QStringLiteral("SKF 6205; "));
    EXPECT_EQ(e.lblMachineName->text(), QStringLiteral("M"));
    EXPECT_EQ(e.CurMachID, machine);

    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    EXPECT_TRUE(e.Frame1->isVisibleTo(&e));
    EXPECT_FALSE(e.Frame3->isVisibleTo(&e));
    EXPECT_FALSE(e.cmdAdd->isEnabled());
    EXPECT_EQ(e.lvListView->topLevelItemCount(), 1);
    EXPECT_EQ(e.cmdBeltGear->text(), QStringLiteral("Route settings"));
    EXPECT_EQ(e.CurMachID, machine);

    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(manual)));
    ASSERT_EQ(e.lvListView->topLevelItemCount(), 1);
    // Rows of the list have two letters before the id, where tree keys have one.
    EXPECT_EQ(e.lvListView->topLevelItem(0)->data(0, TreeNodeKeyRole).toString().left(2), QStringLiteral("HP"));
    // The value with the decimals of the point's display range (0 to 100).
    EXPECT_EQ(e.lvListView->topLevelItem(0)->text(1), QStringLiteral("71.5"));
    EXPECT_FALSE(e.cmdMotorBearing->isVisibleTo(&e));
    EXPECT_EQ(e.cmdSpeedAlarm->text(), QStringLiteral("Alarm settings"));

    // The selection comes from a point, so the panel and CurMachID hold values that the root has
    // to clear.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("R")));
    EXPECT_FALSE(e.Frame1->isVisibleTo(&e) || e.Frame2->isVisibleTo(&e) || e.Frame3->isVisibleTo(&e));
    EXPECT_TRUE(e.Label2->isVisibleTo(&e));
    EXPECT_EQ(e.CurMachID, 0);
}

// The note is stored when it changed, trimmed, and a blank note as one blank.
TEST_F(DatabaseEditTest, MachineNoteIsStoredOnlyWhenChanged)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Note = 'old' WHERE MachineID = ?"), {machine}));
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    // The handlers are called directly, without real focus events. LostFocus writes only if the
    // text differs from what it was at GotFocus, so the two go in pairs.
    e.Text1_GotFocus();
    // The box still shows "old" while the row now says "elsewhere". A write on LostFocus would put
    // "old" back, so the surviving text proves that none took place.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Note = 'elsewhere' WHERE MachineID = ?"), {machine}));
    e.Text1_LostFocus(); // unchanged text: nothing written
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Machine WHERE MachineID = ?"), {machine}).toString(),
              QStringLiteral("elsewhere"));
    e.Text1_GotFocus();
    e.Text1->setText(QStringLiteral("  new note "));
    e.Text1_LostFocus();
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Machine WHERE MachineID = ?"), {machine}).toString(),
              QStringLiteral("new note"));
    e.Text1_GotFocus();
    // Three blanks trim to nothing, and the row then gets a single blank. An empty text or a null
    // would both read as "" here and fail the check.
    e.Text1->setText(QStringLiteral("   "));
    e.Text1_LostFocus();
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Machine WHERE MachineID = ?"), {machine}).toString(),
              QStringLiteral(" "));
}

// A note the database refuses is not lost without a word.
TEST_F(DatabaseEditTest, ARefusedNoteIsReported)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Note = 'old' WHERE MachineID = ?"), {machine}));
    // The trigger aborts an update that sets Note but leaves reads alone, so only the storing on
    // LostFocus fails. It must come after the update to 'old', which it would abort as well.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER keepnote BEFORE UPDATE OF Note ON Machine "
                                          "BEGIN SELECT RAISE(ABORT, 'notes are locked'); END")));
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    e.Text1_GotFocus();
    e.Text1->setText(QStringLiteral("new note"));
    e.Text1_LostFocus();
    // The refusal comes through ShowMessage and exactly once; the size is asserted first because
    // messages[0] is read next.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The change could not be stored."))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("notes are locked")));
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Machine WHERE MachineID = ?"), {machine}).toString(),
              QStringLiteral("old"));
}

// What cannot be read is reported, never shown as "nothing there": the values
// of a point, the note of a machine, and the counts a delete asks with (then
// nothing is asked and nothing goes).
TEST_F(DatabaseEditTest, FailedReadsAreReportedNotShownAsEmpty)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 manual = Point(machine, QStringLiteral("Oil"), 2);
    Insert("MEData", {{QStringLiteral("PointID"), manual},
                      {QStringLiteral("MeasDate"), 45001.25},
                      {QStringLiteral("MEValue"), 71.5}});
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    // Starting from no messages, the counts 1, 2 and 3 below stand for one report per failed read.
    ASSERT_TRUE(messages.isEmpty());
    // The box is enabled while the note can be read, so its disabled state at the end comes from
    // the failure.
    EXPECT_TRUE(e.Text1->isEnabled());

    // Another program took the values table away.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE MEData RENAME TO MEDataElsewhere")));
    // The rename makes reads of MEData fail but keeps its rows. Selecting the point still
    // succeeds; only its list stays empty, with a message.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(manual)));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The data could not be read."))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("MEData")));
    EXPECT_EQ(e.lvListView->topLevelItemCount(), 0);

    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    // The delete counts the measurements below the machine before it asks anything, and that count
    // needs MEData.
    e.cmdDelete_Click();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("The data could not be read.")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine")), 1);

    // A note that cannot be read is neither shown as empty nor open to be written over.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE MEDataElsewhere RENAME TO MEData")));
    // MEData is back under its name, so the third message can only concern the missing Note
    // column.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE Machine RENAME COLUMN Note TO NoteElsewhere")));
    // Going to the point and back makes the editor read the machine's note again.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("T%1").arg(manual)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[2].contains(QStringLiteral("Note")));
    EXPECT_FALSE(e.Text1->isEnabled());
    EXPECT_TRUE(e.Text1->text().isEmpty());
}

// A name the database cannot hold is refused with a message; nothing changes.
TEST_F(DatabaseEditTest, RefusedNamesAreReportedAndChangeNothing)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    frmDatabaseEdit &e = Editor();
    const QString tooLong(256, QLatin1Char('n'));
    names = {tooLong};
    e.cmdAdd_Click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Plant")), 1);
    EXPECT_EQ(ChildKeys(QStringLiteral("R")).size(), 1);

    // Rename needs a stored item, so the plant is selected first; at the root the command is off.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    // The Add above took the queued name, so Rename needs its own.
    names = {tooLong};
    e.cmdRename_Click();
    EXPECT_EQ(messages.size(), 2);
    // Node and row are both checked, since a refused rename must not change one without the other.
    EXPECT_EQ(Node(QStringLiteral("I%1").arg(plant))->text(0), QStringLiteral("P"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Plant")).toString(), QStringLiteral("P"));
}
