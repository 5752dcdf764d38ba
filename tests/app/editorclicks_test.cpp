// The hierarchy editor as the main window opens it on the demonstration
// database, worked with the mouse: the measurement list's header clicks after
// each fill, and the tree's pop-up menu, which concerns the selected node
// whatever node the right button is pressed on.
#include "demoprogram.h"
#include "editorpath.h"
#include "app/ui/commandbar.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The keys of the list's rows, top to bottom.
QStringList EditorClicksRowKeys(const QTreeWidget *list)
{
    QStringList keys;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        keys << list->topLevelItem(i)->data(0, TreeNodeKeyRole).toString();
    return keys;
}

// Whether the rows follow `column`'s text, ascending or descending.
bool EditorClicksSorted(const QTreeWidget *list, int column, bool ascending)
{
    for (int i = 0; i + 1 < list->topLevelItemCount(); ++i) {
        const int order = QString::compare(list->topLevelItem(i)->text(column), list->topLevelItem(i + 1)->text(column));
        if (ascending ? order > 0 : order < 0)
            return false;
    }
    return true;
}

std::string EditorClicksColumn(const QTreeWidget *list, int column)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(column);
    return texts.join(QLatin1Char('|')).toStdString();
}

void EditorClicksHeader(QTreeWidget *list, int column)
{
    QApplication::processEvents(); // the list is laid out as shown
    QHeaderView *header = list->header();
    ASSERT_TRUE(header->isVisible());
    ASSERT_GT(header->sectionSize(column), 0);
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
    int clicks = 0;
    const auto seen = QObject::connect(header, &QHeaderView::sectionClicked, [&clicks] { ++clicks; });
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QObject::disconnect(seen);
    EXPECT_EQ(clicks, 1) << "header click at " << at.x() << "," << at.y() << " on " << header->width() << "x" << header->height() << " visible " << header->isVisible();
}

// Two directions of the demonstration database with several measurements each.
QList<qint32> EditorClicksDirections()
{
    QList<qint32> keys;
    if (auto rows = CurrentDatabase.Connection->Select(
            QStringLiteral("SELECT DirectionID FROM Data GROUP BY DirectionID HAVING COUNT(*) >= 3 ORDER BY DirectionID")))
        for (const QVariantList &row : rows->rows)
            keys << row.value(0).toInt();
    return keys;
}

} // namespace

TEST(EditorClicks, TheFirstHeaderClickAfterEveryFillSortsAscending)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    const QList<qint32> directions = EditorClicksDirections();
    ASSERT_GE(directions.size(), 2);
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    QTreeWidget *list = editor->lvListView;
    ASSERT_TRUE(SelectDirectionInEditor(editor, directions[0]));
    ASSERT_TRUE(list->isVisible());
    const QStringList filled = EditorClicksRowKeys(list);
    ASSERT_GE(filled.size(), 3);
    EditorClicksHeader(list, 0);
    const QStringList ascending = EditorClicksRowKeys(list);
    EXPECT_TRUE(EditorClicksSorted(list, 0, true)) << "the first click sorts ascending";

    // After an odd number of clicks, a fill by a node click starts over.
    ASSERT_TRUE(SelectDirectionInEditor(editor, directions[1]));
    EditorClicksHeader(list, 0);
    EXPECT_TRUE(EditorClicksSorted(list, 0, true)) << EditorClicksColumn(list, 0);
    ASSERT_TRUE(SelectDirectionInEditor(editor, directions[0]));
    ASSERT_EQ(EditorClicksRowKeys(list), filled);
    EditorClicksHeader(list, 0);
    EXPECT_EQ(EditorClicksRowKeys(list), ascending);

    // Later clicks flip, whichever column is clicked.
    EditorClicksHeader(list, 1);
    EXPECT_TRUE(EditorClicksSorted(list, 1, false));
    EditorClicksHeader(list, 0);
    EXPECT_EQ(EditorClicksRowKeys(list), ascending);
    EditorClicksHeader(list, 0);
    EXPECT_TRUE(EditorClicksSorted(list, 0, false));

    // A double click switches a baseline mark and fills the list again: the
    // next header click sorts ascending once more.
    QTreeWidgetItem *row = list->topLevelItem(0);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
    EditorClicksHeader(list, 0);
    EXPECT_EQ(EditorClicksRowKeys(list), ascending);
}

TEST(EditorClicks, ThePopUpConcernsTheSelectedNodeNotTheNodeUnderTheMouse)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    QTreeWidget *tree = editor->tvTreeView;
    QTreeWidgetItem *plant = nullptr;
    for (QTreeWidgetItemIterator it(tree); *it && !plant; ++it)
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
            plant = *it;
    ASSERT_NE(plant, nullptr);
    ASSERT_TRUE(editor->SelectNode(TreeNodeKeyOf(plant)));
    ASSERT_GT(plant->childCount(), 0);
    plant->setExpanded(true);
    QTreeWidgetItem *machine = plant->child(0);
    const QString machineKey = TreeNodeKeyOf(machine);
    ASSERT_TRUE(machineKey.startsWith(QLatin1Char('M')));
    ASSERT_TRUE(editor->SelectNode(machineKey));
    QApplication::processEvents();

    CommandBar *bar = main.ABar2();
    QMenu *menu = bar->BandMenu(QStringLiteral("popTreeView"));
    ASSERT_NE(menu, nullptr);
    // The tools carry the editor's captions.
    EXPECT_EQ(bar->ToolAction(QStringLiteral("popTreeView"), QStringLiteral("butTVCopyToTemplate"))->text(),
              QStringLiteral("Copy as template"));
    EXPECT_EQ(bar->ToolAction(QStringLiteral("popTreeView"), QStringLiteral("butTVCopyFromTemplate"))->text(),
              QStringLiteral("Copy from template"));

    // The right button on the plant's row: the machine stays selected and the
    // menu offers the machine's tools.
    const QRect plantRow = tree->visualItemRect(plant);
    ASSERT_TRUE(plantRow.isValid());
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, plantRow.center());
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, plantRow.center());
    QApplication::processEvents();
    EXPECT_EQ(TreeNodeKeyOf(tree->currentItem()), machineKey);
    EXPECT_TRUE(menu->isVisible());
    for (const char *tool : {"butTVCopy", "butTVCopyToTemplate", "butTVCopyFromTemplate", "butTVAdd"}) {
        SCOPED_TRACE(tool);
        EXPECT_TRUE(bar->ToolAction(QStringLiteral("popTreeView"), QLatin1String(tool))->isEnabled());
    }
    menu->close();

    // The same on the plant selected: the plant's tools.
    ASSERT_TRUE(editor->SelectNode(TreeNodeKeyOf(plant)));
    const QRect machineRow = tree->visualItemRect(machine);
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, machineRow.center());
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, machineRow.center());
    QApplication::processEvents();
    EXPECT_EQ(tree->currentItem(), plant);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(bar->ToolAction(QStringLiteral("popTreeView"), QStringLiteral("butTVCopy"))->isEnabled());
    EXPECT_TRUE(bar->ToolAction(QStringLiteral("popTreeView"), QStringLiteral("butTVAdd"))->isEnabled());
    menu->close();
}
