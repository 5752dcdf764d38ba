#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "messageboxes.h"
#include "routefixture.h"
#include "routes/manual/manualkeypad.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteInspectionCode.h"
#include "spectrum/ui/spectrumwindows.h"
#include "testfolder.h"
#include "windowfakes.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The message boxes of the route, manual-entry and spectrum windows as their
// users meet them: each window opened under a shown main window the way its
// opener opens it, the box raised by the user's own step, and its icon,
// buttons, default button and owner read off the box that opened.

namespace {

QTreeWidgetItem *NodeOf(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (TreeNodeKeyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

} // namespace

class WindowBoxes : public RouteDatabase
{
protected:
    void SetUp() override
    {
        RouteDatabase::SetUp();
        SetWarningHook(nullptr);
        instrument = ProgramSettings.DefaultInstrument;
        ProgramSettings.DefaultInstrument = 0;
        CurrentFilter = CurrentFilterRecord{};
        TreeDateFilter = TreeDateFilterState{};
    }
    void TearDown() override
    {
        windows.clear();
        ResetCommandRegistry();
        ProgramSettings.DefaultInstrument = instrument;
        CurrentFilter = CurrentFilterRecord{};
        TreeDateFilter = TreeDateFilterState{};
    }

    // The window a case's box belongs to: deleted with the fixture.
    template <typename W> W *Keep(W *window)
    {
        windows.emplace_back(window);
        return window;
    }

    MdiWindowOpener opener; // the shown main window, installed as the opener
    std::vector<std::unique_ptr<QWidget>> windows;
    DbConnection registry;
    decltype(ProgramSettings.DefaultInstrument) instrument{};
};

TEST_F(WindowBoxes, EachBoxOpensWithItsIconButtonsDefaultAndOwner)
{
    enum class Owner { Window, Main };
    struct Case
    {
        const char *box;
        // Opens the window as its opener does, takes the user's step that
        // raises the box and gives the window the box belongs to.
        std::function<QWidget *()> raise;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        // Empty where the case leaves the default unchecked.
        std::optional<QMessageBox::StandardButton> defaultButton;
        Owner owner;
    };
    const QString folder = TestScratchFolder(QStringLiteral("boxes"));
    const Case cases[] = {
        {"replace the inspection codes by a file",
         [&]() -> QWidget * {
             if (!CreateSettingsDatabase(folder + QStringLiteral("/Orvanta.dat"))
                 || !registry.OpenSqlite(folder + QStringLiteral("/Orvanta.dat")))
                 return nullptr;
             auto *window = Keep(new frmRouteInspectionCode(&opener.Main, &registry));
             window->show();
             window->cmdImport->click();
             return window;
         },
         QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, Owner::Window},
        {"machine already in the route",
         [&]() -> QWidget * {
             auto *editor = Keep(new frmRouteEdit(2, &opener.Main, &db));
             editor->setRouteID(weekly);
             editor->UpdateRoute();
             editor->show();
             for (const QString &key : {QStringLiteral("I%1").arg(plantA), QStringLiteral("M%1").arg(m1)}) {
                 editor->tvTreeView->setCurrentItem(NodeOf(editor->tvTreeView, key));
                 editor->tvTreeView_NodeClick();
             }
             editor->cmdAddMachine_Click(); // added
             editor->cmdAddMachine_Click(); // the same machine again
             return editor;
         },
         QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, Owner::Window},
        {"invalid numeric entry of the manual entry window",
         [&]() -> QWidget * {
             auto *window = new frmMETransfer(nullptr, &db);
             opener.ShowAsChildWindow(window);
             Keep(window);
             for (const QString &key : {QStringLiteral("I%1").arg(plantA), QStringLiteral("M%1").arg(m1),
                                        QStringLiteral("H%1").arg(pointP)}) {
                 window->tvTreeView->setCurrentItem(NodeOf(window->tvTreeView, key));
                 window->NodeSelected();
             }
             window->PressKey(KeypadKey::ClearEntry);
             for (const char k : QByteArray("1.."))
                 window->PressKey(KeypadKeyOf(QLatin1Char(k)));
             window->SaveEntry();
             return window;
         },
         QMessageBox::NoIcon, QMessageBox::Ok, std::nullopt, Owner::Window},
        {"shaft speed to all points with no spectrum in front",
         [&]() -> QWidget * {
             RegisterSpectrumWindowCommands();
             RunCommand(QStringLiteral("SaveShaftSpeedToAllPoints"));
             return &opener.Main;
         },
         QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok, Owner::Main},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        AnsweredMessageBoxes boxes(QMessageBox::No); // a question answered No changes nothing
        QWidget *window = c.raise();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const AnsweredMessageBoxes::Shown &box = boxes.shown[0];
        EXPECT_EQ(box.Icon, c.icon);
        EXPECT_EQ(box.Buttons, c.buttons);
        if (c.defaultButton)
            EXPECT_EQ(box.Default, *c.defaultButton);
        EXPECT_EQ(box.Owner, c.owner == Owner::Main ? &opener.Main : window->window());
        EXPECT_EQ(box.Title, ProgramTitle());
    }
}
