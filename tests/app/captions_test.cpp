// Captions and column headers at the windows' default sizes, on the
// demonstration database: no text is cut.
#include "demoprogram.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/frmRegister.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/machineselection.h"
#include "spectrum/ui/frmbandname.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Every shown column of `header` is at least as wide as its label needs.
void CaptionsExpectLabelsWhole(const QHeaderView *header)
{
    for (int c = 0; c < header->count(); ++c) {
        if (header->isSectionHidden(c) || header->sectionSize(c) == 0)
            continue;
        SCOPED_TRACE(header->model()->headerData(c, Qt::Horizontal).toString().toStdString());
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c));
    }
}

} // namespace

TEST(Captions, ButtonsAndColumnHeadersShowTheirWholeText)
{
    {
        DemoProgram program;
        frmMain &main = program.Main();
        ASSERT_TRUE(CurrentDatabase.IsOpen);

        // The hierarchy editor's buttons along its bottom edge, side by side.
        main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        ASSERT_NE(editor, nullptr);
        QPushButton *row[] = {editor->cmdAdd,    editor->cmdDelete, editor->cmdRename,
                              editor->cmdMoveUP, editor->cmdShow,   editor->cmdExit};
        for (QPushButton *b : {editor->cmdAdd, editor->cmdDelete, editor->cmdRename, editor->cmdShow}) {
            SCOPED_TRACE(b->text().toStdString());
            EXPECT_GE(b->width(), b->sizeHint().width());
        }
        for (int i = 0; i + 1 < 6; ++i)
            EXPECT_LT(row[i]->geometry().right(), row[i + 1]->geometry().left()) << row[i]->objectName().toStdString();

        // The band editor's columns.
        frmBandName bands;
        CaptionsExpectLabelsWhole(bands.Grid()->horizontalHeader());

        // The registration list, as its window opens.
        bool seen = false;
        QTimer::singleShot(0, [&seen] {
            if (auto *w = qobject_cast<frmRegister *>(QApplication::activeModalWidget())) {
                seen = true;
                CaptionsExpectLabelsWhole(w->lvListView->header());
                w->reject();
            }
        });
        main.ABar2_ToolClick(QStringLiteral("butDRegistration"));
        EXPECT_TRUE(seen);

        // The quick report's machine names, chosen from the tree.
        frmExcelQuickReport quick;
        quick.show();
        MachineSelectionPanel &p = *quick.Selection;
        ASSERT_GT(p.tvTreeView->topLevelItemCount(), 0);
        QTreeWidgetItem *plant = nullptr;
        for (QTreeWidgetItemIterator it(p.tvTreeView); *it && !plant; ++it)
            if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
                plant = *it;
        ASSERT_NE(plant, nullptr);
        p.tvTreeView->setCurrentItem(plant);
        p.TreeNodeChosen(plant);
        ASSERT_GT(plant->childCount(), 0);
        for (int i = 0; i < plant->childCount(); ++i)
            ASSERT_TRUE(p.AddMachineNode(plant->child(i)));
        QApplication::processEvents();
        for (QTreeWidget *list : {p.tvTreeView, p.List2}) {
            SCOPED_TRACE(list == p.List2 ? "chosen" : "tree");
            EXPECT_GE(list->columnWidth(0), static_cast<const QAbstractItemView *>(list)->sizeHintForColumn(0));
        }
    }
}
