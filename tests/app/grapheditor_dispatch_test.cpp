// The graphic overview editor reached through the main window's command bar:
// the opener, and the tools of its menus through their dispatch rows.
#include "app/commandregistration.h"
#include "app/startup.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/frmGWEGraphEditor.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class GraphEditorTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterAllCommands();
        main = std::make_unique<frmMain>();
        main->WaitHalfSecond = [] {};
        RunStartupSequence({});
        ASSERT_TRUE(CurrentDatabase.IsOpen);
    }
    void TearDown() override
    {
        delete frmGWEGraphEditor::Open();
        main->CloseAllWindows();
        main.reset();
        CloseCurrentDatabase();
    }
    qint64 Count(const char *sql)
    {
        auto v = CurrentDatabase.Connection->SelectValue(QLatin1String(sql));
        return v ? v->toLongLong() : -1;
    }
    std::unique_ptr<frmMain> main;
};

} // namespace

TEST_F(GraphEditorTools, TheMenuToolsReachTheOpenEditorOnly)
{
    // No editor: the tools do nothing.
    main->ABar2_ToolClick(QStringLiteral("butGrid"));
    main->ABar2_ToolClick(QStringLiteral("butLarge"));
    EXPECT_EQ(frmGWEGraphEditor::Open(), nullptr);

    main->UpdateCommandBarState();
    EXPECT_TRUE(main->ABar2()->IsEnabled(QStringLiteral("popDataBase"), QStringLiteral("butGraphViewEditor")));
    main->ABar2_ToolClick(QStringLiteral("butGraphViewEditor"));
    frmGWEGraphEditor *editor = frmGWEGraphEditor::Open();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(editor->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main->ABar2()->Caption(QStringLiteral("popSize"), QStringLiteral("butMedium")), QStringLiteral("Medium"));

    // Tag the first plant, then the label size and the line width through their tools.
    QTreeWidgetItem *root = editor->TvData()->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->childCount(), 0);
    QTreeWidgetItem *plant = root->child(0);
    editor->TvData()->setCurrentItem(plant);
    editor->TvData_NodeClick(plant);
    plant->setCheckState(0, Qt::Checked);
    QApplication::processEvents();
    ASSERT_EQ(Count("SELECT COUNT(*) FROM GPlant"), 1);
    EXPECT_TRUE(main->ABar2()->IsEnabled(QStringLiteral("popGWETags"), QStringLiteral("butGWECaption")));

    main->ABar2_ToolClick(QStringLiteral("butLarge"));
    EXPECT_EQ(Count("SELECT GPLabelSize FROM GraphDatabase"), 3);
    EXPECT_TRUE(main->ABar2()->IsChecked(QStringLiteral("popSize"), QStringLiteral("butLarge")));
    main->ABar2_ToolClick(QStringLiteral("butLine2"));
    EXPECT_EQ(Count("SELECT GGSpLong FROM GraphDatabase"), 2);
    main->ABar2_ToolClick(QStringLiteral("butGrid"));
    EXPECT_TRUE(editor->GridShown());
    EXPECT_TRUE(main->ABar2()->IsChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid")));

    // The colour menu under the tag menu colours the selected tag's background
    // (the editor's menu buttons set the target, then pop the band up).
    ColorMenuTarget = 1;
    main->ABar2_ToolClick(QStringLiteral("miClr13"));
    EXPECT_EQ(Count("SELECT GPBackStyle FROM GPlant"), 1);
    EXPECT_EQ(Count("SELECT GPBackColor FROM GPlant"), 0x008000);
    // Under the picture menu, the pointer lines.
    ColorMenuTarget = 2;
    main->ABar2_ToolClick(QStringLiteral("miClrAuto"));
    EXPECT_EQ(Count("SELECT GPIsLine FROM GraphDatabase"), 0);
}
