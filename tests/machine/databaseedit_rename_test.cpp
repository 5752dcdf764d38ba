/*
 * Renames and reorders nodes in the tree of the database editor form, then compares the tree and,
 * where rows change, the tables behind it. A node key is a letter followed by a row id, such as M5
 * for machine row 5, so a node can be found again after its name or place has changed. Tests click
 * down from the plant because a machine reads its children when it is clicked. Some tests call the
 * form's handlers directly, while others send key events to widgets to cover the way a key reaches
 * the form.
 */
#include "databaseedit_fixture.h"

#include "focuswalk.h"

#include <QPushButton>

namespace {
// Returns the first column of the rows in the order of the query, so callers that check an order
// need an ORDER BY. A failed query gives an empty list, which then fails the caller's comparison.
QStringList Names(DbConnection &db, const QString &sql, const QVariantList &values)
{
    QStringList names;
    const auto rows = db.Select(sql, values);
    if (rows)
        for (const auto &row : rows->rows)
            names << row.value(0).toString();
    return names;
}
} // namespace

TEST_F(DatabaseEditTest, RenameStoresTheTypedNameOfTheSelectedRowOnly)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    // With true the point gets three directions with consecutive ids. x is the first, so x + 1 is
    // the middle one, which has a neighbour on both sides.
    const qint32 x = Direction(point, QStringLiteral("X"), true);
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));

    // One node to rename: key finds it in the tree, while table, column and id find its row in the
    // database.
    struct Case
    {
        QString key;
        QString table, column;
        qint32 id;
    };
    const Case cases[] = {{QStringLiteral("I%1").arg(plant), QStringLiteral("Plant"), QStringLiteral("PlantID"), plant},
                          {QStringLiteral("M%1").arg(machine), QStringLiteral("Machine"), QStringLiteral("MachineID"),
                           machine},
                          {QStringLiteral("S%1").arg(point), QStringLiteral("Point"), QStringLiteral("PointID"), point},
                          {QStringLiteral("D%1").arg(x + 1), QStringLiteral("Direction"),
                           QStringLiteral("DirectionID"), x + 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        ASSERT_TRUE(e.SelectNode(c.key));
        const QString oldText = Node(c.key)->text(0);
        // The blanks at both ends show that the name is not trimmed, and the apostrophe shows that
        // it reaches the SQL without breaking the statement.
        names = {QStringLiteral(" it's new ")};
        e.cmdRename_Click();
        // Taking the entry off the list also checks that the form offered the current name as the
        // default for this rename.
        EXPECT_EQ(offeredNames.takeLast(), oldText);
        EXPECT_EQ(Node(c.key)->text(0), QStringLiteral(" it's new "));
        // Table and column names cannot be bound as SQL parameters, so they are put into the text;
        // the id is bound.
        EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM %1 WHERE %2 = ?").arg(c.table, c.column), {c.id}).toString(),
                  QStringLiteral(" it's new "));
        // Cancel changes nothing.
        names = {QStringLiteral("CaNcEl")};
        // The reply CaNcEl must be taken as a cancelled dialog and not end up as the node's name.
        e.cmdName_Click();
        EXPECT_EQ(Node(c.key)->text(0), QStringLiteral(" it's new "));
    }
    // The other directions of the triaxial group keep their names.
    EXPECT_EQ(Names(db, QStringLiteral("SELECT Name FROM Direction WHERE PointID = ? ORDER BY DirectionID"), {point}),
              (QStringList{QStringLiteral("X"), QStringLiteral(" it's new "), QStringLiteral("XZ")}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DatabaseEditTest, RenameOfARowAnotherUserRemovedSaysSoAndReadsTheTreeAgain)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 gone = Machine(plant, QStringLiteral("Gone"));
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(gone)));
    // The row is deleted behind the form's back, so the tree still shows and selects a machine
    // that no longer exists.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Machine WHERE MachineID = ?"), {gone}));
    names = {QStringLiteral("Renamed")};
    e.cmdRename_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(Node(QStringLiteral("M%1").arg(gone)), nullptr);
    EXPECT_EQ(ChildKeys(QStringLiteral("I%1").arg(plant)), QStringList{QStringLiteral("M%1").arg(machine)});
    // The selected node is gone after the tree is read again, so the selection ends on its parent,
    // the plant.
    EXPECT_EQ(Selected(), QStringLiteral("I%1").arg(plant));
}

// Moving needs the Ctrl key; each move stores TreeOrder 1..n for every sibling.
TEST_F(DatabaseEditTest, MoveReordersSiblingsAndStoresTheOrder)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 a = Point(machine, QStringLiteral("A"));
    const qint32 b = Point(machine, QStringLiteral("B"));
    // The last argument makes this a point with a T key, so the siblings mix S and T nodes and
    // must still share one order.
    const qint32 c = Point(machine, QStringLiteral("C"), 2);
    const qint32 dir = Direction(b, QStringLiteral("H"));
    frmDatabaseEdit &e = Editor();
    const QString m = QStringLiteral("M%1").arg(machine);
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(m));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(b)));

    // Without Ctrl nothing moves and nothing beeps.
    e.cmdMoveUP_Click();
    EXPECT_EQ(beeps, 0);
    EXPECT_EQ(ChildKeys(m).indexOf(QStringLiteral("S%1").arg(b)), 1);

    e.Form_KeyDown(Qt::Key_Control);
    EXPECT_TRUE(e.MoveMode);
    EXPECT_TRUE(e.cmdMoveUP->isEnabled());
    e.cmdMoveUP_Click();
    EXPECT_EQ(ChildKeys(m), (QStringList{QStringLiteral("S%1").arg(b), QStringLiteral("S%1").arg(a),
                                         QStringLiteral("T%1").arg(c)}));
    // The moved point keeps its directions and stays selected.
    EXPECT_EQ(ChildKeys(QStringLiteral("S%1").arg(b)), QStringList{QStringLiteral("D%1").arg(dir)});
    EXPECT_EQ(Selected(), QStringLiteral("S%1").arg(b));
    EXPECT_EQ(Names(db, QStringLiteral("SELECT Name FROM Point WHERE MachineID = ? ORDER BY TreeOrder"), {machine}),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    // C did not change place, yet it must hold 3: a move numbers the whole row of siblings, not
    // just the two that swapped.
    EXPECT_EQ(Value(QStringLiteral("SELECT TreeOrder FROM Point WHERE PointID = ?"), {c}).toInt(), 3);

    // Up on the first sibling beeps and changes nothing.
    e.cmdMoveUP_Click();
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(ChildKeys(m).first(), QStringLiteral("S%1").arg(b));

    e.Form_KeyUp(Qt::Key_Control);
    EXPECT_FALSE(e.MoveMode);
    EXPECT_FALSE(e.cmdMoveDOWN->isEnabled());

    // Ctrl+Down in the tree moves by the modifiers of that key press, even when
    // the Ctrl press itself was not seen by the window.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(a)));
    // MoveMode is off at this point, so only the modifier passed here can allow the move. The
    // order B, A, C becomes B, C, A. The result true means the key was used up; a plain Down
    // returns false below.
    EXPECT_TRUE(e.tvTreeView_KeyDown(Qt::Key_Down, Qt::ControlModifier));
    EXPECT_EQ(Names(db, QStringLiteral("SELECT Name FROM Point WHERE MachineID = ? ORDER BY TreeOrder"), {machine}),
              (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_FALSE(e.tvTreeView_KeyDown(Qt::Key_Down, Qt::NoModifier));

    // A moved machine comes back without children and reads them on its next click.
    const qint32 other = Machine(plant, QStringLiteral("Other"));
    // The new machine was inserted while the form was open, so a new form is needed to read it.
    // The reference e ends with the old form; use f from here on.
    editor.reset();
    frmDatabaseEdit &f = Editor();
    ASSERT_TRUE(f.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(f.SelectNode(m));
    f.Form_KeyDown(Qt::Key_Control);
    f.cmdMoveDOWN_Click();
    EXPECT_EQ(ChildKeys(QStringLiteral("I%1").arg(plant)),
              (QStringList{QStringLiteral("M%1").arg(other), m}));
    EXPECT_EQ(Node(m)->childCount(), 0);
    f.tvTreeView_NodeClick();
    EXPECT_EQ(Node(m)->childCount(), 3);
}

TEST_F(DatabaseEditTest, CtrlUpAndDownOnTheRootBeepAndMoveNothing)
{
    const qint32 first = Plant(QStringLiteral("P"));
    const qint32 second = Plant(QStringLiteral("Q"));
    frmDatabaseEdit &e = Editor();
    ASSERT_EQ(e.tvTreeView->topLevelItemCount(), 1);
    const QString root = TreeNodeKeyOf(e.tvTreeView->topLevelItem(0));
    ASSERT_TRUE(root.startsWith(QLatin1Char('R')));
    ASSERT_TRUE(e.SelectNode(root));
    e.tvTreeView->setFocus();
    const QStringList plants{QStringLiteral("I%1").arg(first), QStringLiteral("I%1").arg(second)};
    ASSERT_EQ(ChildKeys(root), plants);
    int expected = 0;
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key == Qt::Key_Up ? "Ctrl+Up" : "Ctrl+Down");
        // A key event is sent to the tree itself, so the selection would move to a plant if the
        // form let the key through. The checks below require it to stay on the root.
        QTest::keyClick(e.tvTreeView, key, Qt::ControlModifier);
        EXPECT_EQ(beeps, ++expected);
        ASSERT_EQ(e.tvTreeView->topLevelItemCount(), 1);
        EXPECT_EQ(TreeNodeKeyOf(e.tvTreeView->topLevelItem(0)), root);
        EXPECT_EQ(Selected(), root);
        EXPECT_EQ(ChildKeys(root), plants);
    }
}

TEST_F(DatabaseEditTest, CtrlOnADirectionOfATriaxialPointIsRefused)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    const qint32 x = Direction(point, QStringLiteral("X"), true);
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    // The middle direction could move both up and down, so a refusal here cannot come from
    // standing at the end of the list.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(x + 1)));
    e.Form_KeyDown(Qt::Key_Control);
    EXPECT_EQ(beeps, 1);
    // The refusal also asks for a pause of one second, which the fixture records.
    EXPECT_FLOAT_EQ(paused, 1.0F);
    EXPECT_FALSE(e.MoveMode);
    EXPECT_FALSE(e.cmdMoveUP->isEnabled());
    // Ctrl+Up in the tree is refused the same way.
    e.tvTreeView_KeyDown(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ChildKeys(QStringLiteral("S%1").arg(point)).indexOf(QStringLiteral("D%1").arg(x + 1)), 1);
}

TEST_F(DatabaseEditTest, CtrlSwitchesMoveModeWhicheverControlHasTheFocus)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    const qint32 x = Direction(point, QStringLiteral("X"), true);
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    // The callback runs at each tab stop. It presses and releases Ctrl there, so MoveMode is off
    // again before the walk goes on to the next stop.
    const std::vector<QWidget *> visited = ForEachTabStop(&e, [&](QWidget *) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Control);
        EXPECT_TRUE(e.MoveMode);
        EXPECT_TRUE(e.cmdMoveUP->isEnabled());
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
        EXPECT_FALSE(e.MoveMode);
        EXPECT_FALSE(e.cmdMoveDOWN->isEnabled());
    });
    EXPECT_NE(std::find(visited.begin(), visited.end(), e.tvTreeView), visited.end());
    // Without these two checks a walk that reached no widget would pass, since the expectations
    // sit inside the callback.
    EXPECT_GE(visited.size(), 3u);

    // On a direction of a triaxial point every Ctrl press is refused once, with one beep.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(x + 1)));
    // Cleared after the selections so that only beeps from the walk count.
    beeps = 0;
    const std::vector<QWidget *> again = ForEachTabStop(&e, [&](QWidget *) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Control);
        EXPECT_FALSE(e.MoveMode);
    });
    // One beep for each stop: with five stops the count must be 5. If a key press were handled
    // both by the focused widget's path and by the form, it would be 10.
    EXPECT_EQ(beeps, int(again.size()));
}
