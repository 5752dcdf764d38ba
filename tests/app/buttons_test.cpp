// The buttons of the windows as the program opens them on the demonstration
// database: a picture button shows its picture (and, where it has one of its
// own, a disabled picture unlike its enabled one), and every button reads the
// text its window gives it ("OK" where the window writes it so, not "Ok").
#include "demoprogram.h"
#include "app/treeicons.h"
#include "common/ui/windowtitle.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/kinematicscommands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

QImage ButtonPixels(const QIcon &icon, QIcon::Mode mode)
{
    return icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

bool PictureDrawn(const QIcon &icon)
{
    if (icon.isNull())
        return false;
    const QImage image = ButtonPixels(icon, QIcon::Normal);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// Runs `inspect` once on the first shown top-level window of class
// `className` that comes up while `open` runs (a modal one included), then
// closes that window; true when it was seen.
bool WhenShown(const char *className, const std::function<void(QWidget *)> &inspect,
               const std::function<void()> &open)
{
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        before.insert(w);
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (seen)
            return;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible() || qstrcmp(w->metaObject()->className(), className) != 0)
                continue;
            seen = true;
            poll.stop();
            QPointer<QWidget> window(w);
            inspect(w);
            if (window)
                window->close();
            return;
        }
    });
    poll.start();
    open();
    if (!seen)
        QTest::qWaitFor([&] { return seen; }, 3000);
    poll.stop();
    return seen;
}

struct ButtonCase
{
    const char *name;
    const char *text;
    bool picture;
    bool ownDisabledPicture = false;
};

void ExpectButtons(QWidget *window, std::initializer_list<ButtonCase> buttons)
{
    SCOPED_TRACE(window->metaObject()->className());
    for (const ButtonCase &b : buttons) {
        SCOPED_TRACE(b.name);
        auto *button = window->findChild<QAbstractButton *>(QLatin1String(b.name));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
        if (b.picture) {
            EXPECT_TRUE(PictureDrawn(button->icon()));
            EXPECT_TRUE(button->isVisible());
        } else {
            EXPECT_TRUE(button->icon().isNull());
        }
        if (b.ownDisabledPicture)
            EXPECT_NE(ButtonPixels(button->icon(), QIcon::Disabled), ButtonPixels(button->icon(), QIcon::Normal));
    }
}

} // namespace

// Every report window of the Report menu, and the dialogs the options and
// the editors open, each by its own command.
TEST(Buttons, PictureButtonsShowTheirPicturesAndButtonsTheirWindowsTexts)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    InstallTreeImages(); // the tree's pictures, as the program's start installs them
    const auto noTreeImages = qScopeGuard([] { SetTreeImageProvider({}); });

    const struct
    {
        const char *tool;
        const char *window;
        std::initializer_list<ButtonCase> buttons;
    } reports[] = {
        {"butRJobReport",
         "frmJobReport",
         {{"cmdHeader", "Header", true}, {"cmdBody", "Body", true}, {"cmdPrint", "Preview", true},
          {"cmdCancel", "Cancel", true}}},
        {"butRMachineReport",
         "frmHistoryReport",
         {{"cmdHeader", "Header", true}, {"cmdBody", "Body", true}, {"cmdPreview", "Preview", true},
          {"cmdCancel", "Cancel", true}}},
        {"butRMachineDesc",
         "frmMachineReport",
         {{"cmdHeader", "Header", true}, {"cmdPrint", "Preview", true}, {"cmdCancel", "Cancel", true}}},
        // Only its Print and Cancel buttons have pictures.
        {"butTotalReport",
         "frmReportTotal",
         {{"cmdHeader", "Header", false}, {"cmdPrint", "Preview", true}, {"cmdCancel", "Exit", true}}},
        {"butRUnmeasured",
         "frmReportUnmeasured",
         {{"cmdSearch", "Search", true, true}, {"cmdPrint", "Preview", true, true}}},
        // The instrument windows: their transfer buttons are pictures without a caption.
        {"butREVIV2INS",
         "frmVADIZO8_OFF_ROUTE_FROM_QM",
         {{"cmdTransfer", "", true}, {"cmdDelete", "Delete", true}, {"cmdFileInfo", "Info", true},
          {"cmdExit", "Exit", true}}},
        {"butFromTremo",
         "frmVOVIZE9TransferRoute",
         {{"cmdUnLoad", "", true}, {"CmdLoad", "", true}, {"cmdDelete", "Delete", false}, {"cmdFileInfo", "Info", false},
          {"cmdRename", "Rename", false}, {"cmdCheckRoute", "Check File", false}, {"cmdExit", "Exit", false}}},
        {"butRouteFromCard",
         "frmTransferLXCardRoute",
         {{"cmdUnLoad", "", true}, {"cmdSelect", "Select Card", true}, {"cmdFileInfo", "Info", true},
          {"cmdDelete", "Delete", true}, {"cmdExit", "Exit", true}}},
        {"ButManualPointRoute",
         "frmMainViewRoute",
         {{"cmdChangeDate", "...", false}, {"cmdPrev", "", true}, {"cmdNext", "", true}, {"cmdInfo", "", true},
          {"cmdCancel", "", true}}},
    };
    for (const auto &c : reports) {
        SCOPED_TRACE(c.tool);
        EXPECT_TRUE(WhenShown(c.window, [&](QWidget *w) { ExpectButtons(w, c.buttons); },
                              [&] { main.ABar2_ToolClick(QString::fromLatin1(c.tool)); }));
    }

    // The quick view's spreadsheet report.
    main.ABar2_ToolClick(QStringLiteral("butVQuickView"));
    QApplication::processEvents();
    EXPECT_TRUE(WhenShown(
        "frmExcelQuickReport",
        [](QWidget *w) { ExpectButtons(w, {{"cmdPrint", "Create", true}, {"cmdCancel", "Cancel", true}}); },
        [&] { main.ABar2_ToolClick(QStringLiteral("butExcelReport")); }));
    main.CloseAllWindows();

    // The default hierarchy names, from the options' "Set": its two picture
    // buttons, and its whole caption in its title bar.
    EXPECT_TRUE(WhenShown(
        "frmOption",
        [](QWidget *options) {
            auto *set = options->findChild<QPushButton *>(QStringLiteral("CmdNames"));
            ASSERT_NE(set, nullptr);
            EXPECT_TRUE(WhenShown(
                "frmHierachyNames",
                [](QWidget *names) {
                    ExpectButtons(names, {{"cmdCancel", "Cancel", true}, {"cmdOK", "Save", true}});
                    EXPECT_EQ(names->windowTitle(), QStringLiteral("Default Hirerachy Names"));
                    EXPECT_GE(names->width(), TitleBarWidth(names));
                },
                [set] { set->click(); }));
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butSetOptions")); }));

    // The hierarchy editor's picture buttons, and its name dialog's ("Ok",
    // as that dialog writes it), opened by Add on the root.
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ExpectButtons(editor, {{"cmdAdd", "Add", true}, {"cmdDelete", "Delete", true}, {"cmdRename", "Rename", true},
                           {"cmdShow", "Show", true}});
    ASSERT_TRUE(editor->SelectNode(QStringLiteral("R")));
    EXPECT_TRUE(WhenShown(
        "frmEditItem",
        [](QWidget *w) { ExpectButtons(w, {{"Command1", "Ok", true}, {"Command2", "Cancel", true}}); },
        [editor] { editor->cmdAdd->click(); }));
    main.CloseAllWindows();

    // A point's shaft speed and bearings, as the hierarchy editor opens it.
    const auto point = CurrentDatabase.Connection->Select(
        QStringLiteral("SELECT PointID, MachineID FROM Point WHERE FlagKey = '0' ORDER BY PointID LIMIT 1"));
    ASSERT_TRUE(point);
    ASSERT_FALSE(point->rows.isEmpty());
    EXPECT_TRUE(WhenShown(
        "frmShaftSpeed",
        [](QWidget *w) { ExpectButtons(w, {{"cmdOK", "OK", false}, {"cmdCancel", "Cancel", false}}); },
        [&] {
            ShowKinematicsDialog(KinematicsDialogKind::ShaftSpeed, point->rows.first().value(0).toInt(),
                                 point->rows.first().value(1).toInt());
        }));

    // The route editor's name dialog for a new route.
    EXPECT_TRUE(WhenShown(
        "frmRouteEdit",
        [](QWidget *editor) {
            auto *add = editor->findChild<QPushButton *>(QStringLiteral("cmdAdd"));
            ASSERT_NE(add, nullptr);
            EXPECT_TRUE(WhenShown(
                "frmRouteTip",
                [](QWidget *tip) {
                    ExpectButtons(tip, {{"Command1", "OK", true}, {"Command2", "Cancel", true}});
                },
                [add] { add->click(); }));
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butDRouteEdit")); }));
}
