// The buttons of the windows as the program opens them on the demonstration
// database: a picture button shows its picture (and, where it has one of its
// own, a disabled picture unlike its enabled one), and every button reads the
// text its window gives it ("OK" where the window writes it so, not "Ok").
#include "demoprogram.h"
#include "bearingsearchwindow.h"
#include "editorpath.h"
#include "englishmessagetable.h"
#include "manualroutefile.h"
#include "messageboxes.h"
#include "lumextransferwindow.h"
#include "simulatedlumex.h"
#include "app/treeicons.h"
#include "common/capabilities.h"
#include "common/ui/windowtitle.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "machine/ui/kinematicscommands.h"
#include "spectrum/ui/frmspectru.h"
#include "common/ui/windowregistry.h"
#include "common/programsettings.h"
#include "common/ui/frmTranslateORV.h"
#include "common/usersettings.h"
#include "instruments/brisel/ui/frmBRISELBalancing.h"
#include "instruments/brisel/ui/frmBRISELTRansfer.h"
#include "instruments/brisel/ui/frmJXFileTransfer.h"
#include "instruments/k9/ui/frmK8BalancingReport.h"
#include "database/ui/frmMaintenance.h"
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "instruments/pendix/ui/frmTransPX.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "routes/manual/ui/frmMainViewRoute.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/manualroute.h"
#include "routes/ui/frmRouteTransferError.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "instruments/brisel/briselmeter.h"
#include "simulatedbrisel.h"
#include "windowfakes.h"
#include "whenshown.h"
#include "views/ui/frmGWEGraphEditor.h"
#include "reports/ui/editorcommands.h"
#include "spectrum/ui/spectrumwindows.h"
#include "app/modftp.h"
#include "app/ui/frmftpdownload.h"
#include "common/inisettings.h"
#include "common/ui/frmSelectLanguage.h"
#include "database/ui/programfolderstart.h"

#include <QAbstractButton>
#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Renders the icon at 24 by 24 in the given mode and brings it to one pixel format. PictureDrawn
// can then read alpha the same way for every icon, and ExpectButton can compare two renderings as
// plain images.
QImage ButtonPixels(const QIcon &icon, QIcon::Mode mode)
{
    // QIcon does not scale a picture up, so an icon made from a 16 by 16 picture gives a 16 by 16
    // image here. Callers have to take the size from the image and not assume 24.
    return icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Tells a picture that can be seen from an icon that merely exists: one pixel with an alpha other
// than 0 is enough. An icon whose pixels are fully transparent counts as not drawn, which a plain
// isNull() test would miss.
bool PictureDrawn(const QIcon &icon)
{
    // A null icon has nothing to render, so the answer is given before any pixmap is asked for.
    if (icon.isNull())
        return false;
    // The Normal rendering is examined whatever the button's state, so a disabled button, such as
    // Cancel in the route transfer report, is judged by its enabled picture.
    const QImage image = ButtonPixels(icon, QIcon::Normal);
    // The bounds come from the image itself. If the icon gives an empty pixmap, height is 0, the
    // loops do not run and the result is false.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// What one button is expected to look like. The pointers are not owned: the characters must live
// until the check has run, which string literals do and which the keypad loop arranges with a
// local byte array.
struct ButtonCase
{
    // For windows searched by name this is the button's Qt object name and has to match exactly.
    // For a HeldButton it is just the label a failure is reported under.
    const char *name;
    const char *text;
    // False is a demand too: the button must then have a null icon, so giving a caption-only
    // button a picture fails the test.
    bool picture;
    // The default lets a row stop after three values. {"cmdPrint", "Preview", true, true} also
    // compares the disabled picture with the enabled one, while {"cmdPrint", "Preview", true} does
    // not.
    bool ownDisabledPicture = false;
};

// Checks one button against its expectation. The null check is fatal but leaves only this
// function, so after a missing button the callers go on to the next one and a single run reports
// several failures.
void ExpectButton(const QAbstractButton *button, const ButtonCase &b)
{
    // Puts the button's name into any failure message below; without it, a wrong text in a window
    // with six buttons would not say which button it belongs to.
    SCOPED_TRACE(b.name);
    // findChild gives null when no button has the name, so this must come before the first use of
    // the pointer.
    ASSERT_NE(button, nullptr);
    // The comparison is exact: "Ok" and "OK" differ, and an ampersand written for a shortcut key
    // counts as a character, as in "&Next".
    EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
    // Visibility is demanded just for picture buttons, so a caption button may be hidden at the
    // moment of the check. isVisible() is also false while a parent is hidden, so picture buttons
    // have to be checked when their window is on screen.
    if (b.picture) {
        EXPECT_TRUE(PictureDrawn(button->icon()));
        EXPECT_TRUE(button->isVisible());
    } else {
        EXPECT_TRUE(button->icon().isNull());
    }
    // Renders both modes and requires at least one differing pixel (or a different size).
    if (b.ownDisabledPicture)
        EXPECT_NE(ButtonPixels(button->icon(), QIcon::Disabled), ButtonPixels(button->icon(), QIcon::Normal));
}

// The buttons of `window` by their names.
void ExpectButtons(QWidget *window, std::initializer_list<ButtonCase> buttons)
{
    // This trace nests around the one in ExpectButton, so a failure names the window class as well
    // as the button.
    SCOPED_TRACE(window->metaObject()->className());
    // The search goes through children at any depth. A name that is not found passes a null
    // pointer on, and ExpectButton turns that into a failure.
    for (const ButtonCase &b : buttons)
        ExpectButton(window->findChild<QAbstractButton *>(QLatin1String(b.name)), b);
}

// The buttons of a window that names its buttons only as its members.
struct HeldButton
{
    // Points into a live window and owns nothing, so the list has to be built and checked while
    // that window exists, as the callbacks below do.
    const QAbstractButton *button;
    ButtonCase expected;
};

// This overload takes no window: the caller has already picked the buttons through the window's
// members, and the name in each expectation is used for the trace alone.
void ExpectButtons(std::initializer_list<HeldButton> buttons)
{
    for (const HeldButton &b : buttons)
        ExpectButton(b.button, b.expected);
}

// The Brisel transfer window the main window's tool shows (it connects, or
// says why it cannot, before it returns); null when none shows.
QPointer<frmBRISELTRansfer> ShownBriselWindow(frmMain &main)
{
    // The click has to come first, since the search below looks just at windows that are already
    // on screen.
    main.ABar2_ToolClick(QStringLiteral("butJXInstrument"));
    // Lets events queued by the click be handled before the visible windows are looked through.
    QApplication::processEvents();
    // A QPointer, since the window may be deleted while the caller still holds it; it then reads
    // as null instead of dangling.
    QPointer<frmBRISELTRansfer> meter;
    // Hidden windows of the class are passed over, so one left from an earlier step is not
    // mistaken for the one just shown. With several visible, the last in the list is returned.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<frmBRISELTRansfer *>(w); shown != nullptr && shown->isVisible())
            meter = shown;
    return meter;
}

} // namespace

// Every report window of the Report menu, and the dialogs the options and
// the editors open, each by its own command.
TEST(Buttons, PictureButtonsShowTheirPicturesAndButtonsTheirWindowsTexts)
{
    // Declared first and therefore destroyed last: the scope guards in this test run while the
    // program and its main window still exist.
    DemoProgram program;
    frmMain &main = program.Main();
    // Fatal, since the steps below query this connection directly and open windows that show its
    // data. An ASSERT in the test body ends the whole test, yet scope guards already set up still
    // run.
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    InstallTreeImages(); // the tree's pictures, as the program's start installs them
    // The provider is set for the whole process, so it is taken out again however the test ends;
    // otherwise later tests in the same run would start with it installed.
    const auto noTreeImages = qScopeGuard([] { SetTreeImageProvider({}); });

    // One row for each window that a single tool click opens: the tool, the window's name and its
    // buttons. The button lists are built in place and so live as long as this array. Copying such
    // a list elsewhere copies just a reference to its elements, so rows should be used from here
    // and not moved into a container.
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
        // The K9 card window: only its transfer button is a picture.
        {"butREVIV1INS",
         "frmVOVIZE9_OFF_ROUTE_FROM_QM",
         {{"cmdTransfer", "", true}, {"cmdDelete", "Delete", false}, {"cmdFileInfo", "Info", false},
          {"cmdExit", "Exit", false}}},
        {"butFromK8",
         "frmVADIZO8TransferRoute",
         {{"cmdUnLoad", "", true}, {"CmdLoad", "", true}, {"cmdDelete", "Delete", false}, {"cmdFileInfo", "Info", false},
          {"cmdRename", "Rename", false}, {"cmdCheckRoute", "Check File", false}, {"cmdExit", "Exit", false}}},
        {"butRDiag",
         "frmDiag",
         {{"cmdInfo", "Constants", true}, {"cmdPrint", "Report", true}, {"cmdCancel", "Cancel", true}}},
        {"butSetFilter",
         "frmRouteFilter",
         {{"cmdShow", "Show", true}, {"Command1", "", true}, {"cmdFinish", "OK", true}, {"cmdChange", "Change", true}}},
        {"butSetInspCode",
         "frmRouteInspectionCode",
         {{"cmdExport", "Export list", false}, {"cmdImport", "Import list", false}, {"cmdPrint", "Preview", true},
          {"cmdCancel", "Exit", true}}},
        {"butTExternalParam",
         "frmExternalParam",
         {{"cmdUnLoad", "From file", true}, {"CmdLoad", "To file", true}, {"cmdPrint", "Print", true},
          {"cmdExit", "Exit", true}}},
        {"butDChange",
         "frmChangeBase",
         {{"cmdChange", "Change", false}, {"cmdFinish", "Ok", false}, {"cmdCancel", "Cancel", false}}},
        {"butSetInstrument", "frmShowInstrument", {{"cmdOK", "OK", false}, {"cmdCancel", "Cancel", false}}},
        // The database creation wizard: Back and Next are pictures alone.
        {"butDCreate",
         "frmCreateDatabase",
         {{"cmdBack", "", true}, {"cmdNext", "", true}, {"cmdClose", "Cancel", false}, {"cmdHelp", "Help", false}}},
        {"butHTip", "frmTip", {{"cmdNextTip", "Next tip", false}, {"cmdOK", "OK", false}}},
        // The template library: its OK closes it.
        {"butSetTemplate",
         "frmTemplate",
         {{"cmdCancel", "OK", false}, {"cmdRemove", "Remove", false}, {"cmdRename", "Rename", false},
          {"cmdDescripition", "Description", false}, {"cmdExport", "Export", false}, {"cmdImport", "Import", false}}},
        {"butVMachinePlots", "frmTrendSpecView", {{"cmdShow", "Show", true}, {"cmdCancel", "Cancel", true}}},
        {"butVSelection", "frmViewLoad", {{"Command2", "Exit", true}, {"Command1", "Show", true}}},
        {"ButManualPointRoute",
         "frmMainViewRoute",
         {{"cmdChangeDate", "...", false}, {"cmdPrev", "", true}, {"cmdNext", "", true}, {"cmdInfo", "", true},
          {"cmdCancel", "", true}}},
    };
    // Each row is opened and checked on its own. The result is tested with EXPECT, so a window
    // that fails does not keep the rows after it from being checked.
    for (const auto &c : reports) {
        SCOPED_TRACE(c.tool);
        // The first callback checks the window and the second one opens it. The check is handed
        // over before the click because the click may not return until the window has been closed.
        EXPECT_TRUE(WhenShown(c.window, [&](QWidget *w) { ExpectButtons(w, c.buttons); },
                              [&] { main.ABar2_ToolClick(QString::fromLatin1(c.tool)); }));
    }

    // The diagnosis window's Constants, on a machine clicked in its tree:
    // the alarm constants window's Exit.
    EXPECT_TRUE(WhenShown(
        "frmDiag",
        [](QWidget *diagnosis) {
            // An ASSERT inside a callback leaves just that callback. The failure is recorded, the
            // rest of this window's checks are skipped, and the test goes on with the next step.
            auto *tree = diagnosis->findChild<QTreeWidget *>(QStringLiteral("tvTreeView"));
            ASSERT_NE(tree, nullptr);
            // Clicks the first row, from the top down, whose key begins with the letter, and
            // expands it. Expanding matters for the next call: a row below a collapsed one has no
            // place on screen that could be clicked.
            const auto click = [tree](const QChar letter) {
                // The iterator also visits rows inside collapsed branches, so finding a key does
                // not by itself mean that its row can be clicked; the levels above have to be
                // opened first.
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    if (TreeNodeKeyOf(*it).startsWith(letter)) {
                        // The row must be scrolled into view before its rectangle is taken,
                        // because visualItemRect() is measured in the viewport and changes with
                        // scrolling.
                        tree->scrollToItem(*it);
                        // Item views receive mouse events on their viewport, so the click goes
                        // there and not to the tree widget itself. The empty braces mean no
                        // modifier keys.
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(*it).center());
                        (*it)->setExpanded(true);
                        return true;
                    }
                // Reached when no key begins with the letter; the ASSERT_TRUE around the call then
                // ends the callback.
                return false;
            };
            // The order counts: the click on "I" expands that row, and a row "M" below it can then
            // be reached by the second call. With the two swapped, "M" could still be hidden in a
            // closed branch.
            ASSERT_TRUE(click(QLatin1Char('I')));
            ASSERT_TRUE(click(QLatin1Char('M')));
            auto *constants = diagnosis->findChild<QAbstractButton *>(QStringLiteral("cmdInfo"));
            ASSERT_NE(constants, nullptr);
            // Click() does nothing on a disabled button. Without this line a machine that was not
            // selected would show up merely as a window that did not appear.
            ASSERT_TRUE(constants->isEnabled());
            // Nested on purpose: the constants window is opened from, and checked over, the
            // diagnosis window, which is still open while this callback runs.
            EXPECT_TRUE(WhenShown(
                "frmDiagDetails", [](QWidget *w) { ExpectButtons(w, {{"cmdCancel", "Exit", false}}); },
                [constants] { constants->click(); }));
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butRDiag")); }));

    // The measurement files windows: the K8 one's transfer button alone is a
    // picture, the K9 one's four buttons all are.
    const struct
    {
        const char *tool;
        const char *window;
        // Applies to the Add, Info and Exit buttons; the transfer button is expected to have a
        // picture in both rows and is written as true below.
        bool pictures;
    } fileWindows[] = {{"butREVIV2FILE", "frmVADIZO8measFromFile", false},
                       {"butREVIV1FILE", "frmVOVIZE9measFromFile", true}};
    for (const auto &c : fileWindows) {
        SCOPED_TRACE(c.tool);
        // Both windows are handled through the one class frmVADIZO8measFromFile, and the name in
        // the row says which of the two is expected.
        EXPECT_TRUE(WhenShownAs<frmVADIZO8measFromFile>(
            c.window,
            [&](frmVADIZO8measFromFile *w) {
                ExpectButtons({{w->cmdAdd, {"cmdAdd", "Add", c.pictures}},
                               {w->cmdFileInfo, {"cmdFileInfo", "Info", c.pictures}},
                               {w->cmdTransfer, {"cmdTransfer", "", true}},
                               {w->cmdExit, {"cmdExit", "Exit", c.pictures}}});
            },
            [&] { main.ABar2_ToolClick(QString::fromLatin1(c.tool)); }));
    }
    // Open windows are cleared away between groups, so that a later step that looks for a window
    // does not come upon one from an earlier step.
    main.CloseAllWindows();

    // The K9 and K8 route-file windows: three picture buttons with captions.
    for (const char *const tool : {"butToFromFile", "butToFromFileK8"}) {
        SCOPED_TRACE(tool);
        // The whole string has to be compared, since "butToFromFile" is also the beginning of
        // "butToFromFileK8". For the first tool qstrcmp gives 0 and the K9 name is chosen; for the
        // second it does not, and the K8 name is.
        EXPECT_TRUE(WhenShownAs<frmVOVIZE9TransferFile>(
            qstrcmp(tool, "butToFromFile") == 0 ? "frmVOVIZE9TransferFile" : "frmVADIZO8TransferFile",
            [](frmVOVIZE9TransferFile *w) {
                ExpectButtons({{w->cmdUnLoad, {"cmdUnLoad", "From file", true}},
                               {w->CmdLoad, {"CmdLoad", "To file", true}},
                               {w->cmdExit, {"cmdExit", "Exit", true}}});
            },
            [&] { main.ABar2_ToolClick(QString::fromLatin1(tool)); }));
    }
    main.CloseAllWindows();

    // The transfer-file import: five picture buttons with captions.
    EXPECT_TRUE(WhenShownAs<frmFileTransfer>(
        "frmFileTransfer",
        [](frmFileTransfer *w) {
            ExpectButtons({{w->cmdDelete, {"cmdDelete", "Delete", true}},
                           {w->cmdShow, {"cmdShow", "Show", true}},
                           {w->cmdFile, {"cmdFile", "File", true}},
                           {w->cmdTransfer, {"cmdTransfer", "Transfer", true}},
                           {w->cmdExit, {"cmdExit", "Exit", true}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("ToolPXFromFile")); }));

    // Windows whose buttons are captions alone: the Brisel transfer-file
    // window, the database maintenance and the balancing report.
    EXPECT_TRUE(WhenShownAs<frmJXFileTransfer>(
        "frmJXFileTransfer",
        [](frmJXFileTransfer *w) {
            ExpectButtons({{w->Command1, {"Command1", "Open File", false}},
                           {w->cmdUnLoad, {"cmdUnLoad", "Transfer", false}},
                           {w->cmdAbort, {"cmdAbort", "Abort", false}},
                           {w->cmdExit, {"cmdExit", "Exit", false}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butJXFile")); }));
    main.CloseAllWindows();
    EXPECT_TRUE(WhenShownAs<frmMaintenance>(
        "frmMaintenance",
        [](frmMaintenance *w) {
            // The "Ok" here and the "OK" of other windows are both intended: the expectation
            // follows what each window writes, so they should not be made uniform in this test.
            ExpectButtons({{w->cmdCalendar1, {"cmdCalendar1", "Change", false}},
                           {w->Command1, {"Command1", "Details...", false}},
                           {w->cmdOk, {"cmdOk", "Ok", false}},
                           {w->cmdCancel, {"cmdCancel", "Cancel", false}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butDMaintenanceDatabase")); }));
    EXPECT_TRUE(WhenShownAs<frmK8BalancingReport>(
        "frmK8BalancingReport",
        [](frmK8BalancingReport *w) {
            ExpectButtons({{w->cmdHeader, {"cmdHeader", "Header", false}},
                           {w->cmdBody, {"cmdBody", "Body", false}},
                           {w->cmdPrint, {"cmdPrint", "Preview", false}},
                           {w->cmdDelete, {"cmdDelete", "Delete", false}},
                           {w->cmdCancel, {"cmdCancel", "Cancel", false}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butRBalancing")); }));
    main.CloseAllWindows();

    // The Pendix transfer window: its transfer button a picture without text.
    EXPECT_TRUE(WhenShownAs<frmTransPX>(
        "frmTransPX",
        [](frmTransPX *w) {
            ExpectButtons({{w->cmdTransfer, {"cmdTransfer", "", true}},
                           {w->cmdPXDelete, {"cmdPXDelete", "Delete", false}},
                           {w->cmdTerminare, {"cmdTerminare", "Terminate", false}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("ToolPXFromInstrument")); }));

    // The manual-entry window: its keypad's captions, and its Show trend and
    // Exit buttons with their pictures.
    EXPECT_TRUE(WhenShownAs<frmMETransfer>(
        "frmMETransfer",
        [](frmMETransfer *w) {
            // The index into Number is also the expected caption: Number[7] has to read "7". A
            // keypad stored in its on-screen order would fail here.
            for (int d = 0; d < 10; ++d) {
                // This local owns the characters that the expectation points to, and it lives
                // until the end of the loop pass, after the check is done.
                const QByteArray digit = QByteArray::number(d);
                ExpectButton(w->Number[d], {"Number", digit.constData(), false});
            }
            ExpectButtons({{w->Decimal, {"Decimal", ".", false}},
                           {w->CancelEntry, {"CancelEntry", "CE", false}},
                           {w->Cancel, {"Cancel", "C", false}},
                           {w->cmdEnter, {"cmdEnter", "->", false}},
                           {w->cmdCalendar1, {"cmdCalendar1", "...", false}},
                           {w->cmdShowTrend, {"cmdShowTrend", "Show", true}},
                           {w->cmdTerminare, {"cmdTerminare", "Exit", true}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butTManualEntry")); }));
    main.CloseAllWindows();

    // The Lumex transfer window on a collector that answers (its buttons are
    // looked at once it is connected: it closes at once then).
    {
        // The simulated collector is declared before the window pointer and has to run before the
        // window is opened, because the window is looked at in its connected state.
        SimulatedLumex lumex;
        // Held as a QPointer because the end of this block waits for the window's deletion, which
        // shows as the pointer turning null.
        const QPointer<frmRouteTransfer> transfer = OpenConnectedLumexTransfer(main, lumex);
        ASSERT_NE(transfer, nullptr);
        ExpectButtons({{transfer->cmdUnLoad, {"cmdUnLoad", "", true}},
                       {transfer->CmdLoad, {"CmdLoad", "", true}},
                       {transfer->cmdDeleteRoute, {"cmdDeleteRoute", "Delete route", false}},
                       {transfer->cmdTerminare, {"cmdTerminare", "Terminate", false}}});
        transfer->close();
        // Waits up to 5000 ms, running the event loop, until the window is really gone. Close()
        // alone may leave the deletion to a later event, and the window should not outlive the
        // collector it talks to.
        EXPECT_TRUE(QTest::qWaitFor([&transfer] { return transfer == nullptr; }, 5000));
        // Stopped last, once no window is connected to it.
        lumex.Stop();
    }

    // The collection settings of a direction, as the hierarchy editor opens
    // them for each default instrument, and the settings of a manual-entry
    // point: picture buttons without captions.
    {
        const qint16 instrument = ProgramSettings.DefaultInstrument;
        // The old value is captured by copy, as the loop below overwrites the setting. The guard
        // puts it back even when an ASSERT ends the test inside this block.
        const auto instrumentBack = qScopeGuard([instrument] { ProgramSettings.DefaultInstrument = instrument; });
        main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        // Every step in this block goes through the editor, so a missing window ends the test here
        // and not with a null pointer further on.
        ASSERT_NE(editor, nullptr);
        const auto direction =
            CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT MIN(DirectionID) FROM Direction"));
        // MIN() returns a row even for an empty table, but with no value in it. So the query's
        // result and the value inside it are checked separately before toInt() is used.
        ASSERT_TRUE(direction && direction->isValid());
        // The direction has to be selected before the buttons below are clicked, since they open
        // the settings of whatever the editor has selected.
        ASSERT_TRUE(SelectDirectionInEditor(editor, direction->toInt()));
        // Pairs each default instrument number with the settings window expected for it; with 2,
        // for example, the same button has to open frmVOVIZE9RouteSetting.
        const struct
        {
            qint16 instrument;
            const char *window;
        } collections[] = {{0, "frmRouteSetting"},
                           {1, "frmRouteSettingBRISEL"},
                           {2, "frmVOVIZE9RouteSetting"},
                           {3, "frmVADIZO8RouteSetting"}};
        for (const auto &c : collections) {
            SCOPED_TRACE(c.window);
            // Set before the click, as the same button opens a different window depending on this
            // setting. The editor and its selected direction stay as they are for the four passes.
            ProgramSettings.DefaultInstrument = c.instrument;
            EXPECT_TRUE(WhenShown(
                c.window,
                [](QWidget *w) {
                    // The four windows share these five button names, so one list serves them all;
                    // a button added to one window alone needs a list of its own.
                    ExpectButtons(w, {{"cmdCopy", "", true},
                                      {"cmdPaste", "", true},
                                      {"Command3", "", true},
                                      {"cmdOK", "", true},
                                      {"cmdCancel", "", true}});
                },
                [editor] { QTest::mouseClick(editor->cmdBeltGear, Qt::LeftButton); }));
        }
        // The band editor of the direction: its seven buttons are pictures
        // named by their tool tips.
        EXPECT_TRUE(WhenShown(
            "frmBandName",
            [](QWidget *w) {
                // Finds a button by its tool tip, compared exactly, and returns the first match.
                // When there is none it returns null, which ExpectButton reports under the tip it
                // was looking for.
                const auto byTip = [w](const char *tip) -> const QAbstractButton * {
                    for (const QAbstractButton *b : w->findChildren<QAbstractButton *>())
                        if (b->toolTip() == QLatin1String(tip))
                            return b;
                    return nullptr;
                };
                // The tip is used twice: to find the button and as the name in the trace.
                // Rewording a tool tip in the window therefore fails here as a missing button.
                for (const char *const tip : {"Delete selected rows", "Copy Table in Clipboard", "Paste rows",
                                              "Copy to all direction", "Alarms setting from BaseLine",
                                              "Save definitions in Database", "Close and Exit"})
                    ExpectButton(byTip(tip), {tip, "", true});
            },
            [editor] { QTest::mouseClick(editor->cmdMotorBearing, Qt::LeftButton); }));
        // A FlagKey other than '0' picks out a manual-entry point. The shaft speed step further
        // down asks for '0', so the two steps work on different kinds of point.
        const auto manualPoint =
            CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT MIN(PointID) FROM Point WHERE FlagKey <> '0'"));
        ASSERT_TRUE(manualPoint && manualPoint->isValid());
        // Moves the selection from the direction to the point; the click below has to act on the
        // point for the manual-entry settings to open.
        ASSERT_TRUE(SelectPointInEditor(editor, manualPoint->toInt()));
        EXPECT_TRUE(WhenShown(
            "frmMESetting",
            [](QWidget *w) {
                ExpectButtons(w, {{"cmdCopy", "", true},
                                  {"cmdPaste", "", true},
                                  {"cmdOK", "", true},
                                  {"cmdCancel", "", true}});
            },
            [editor] { QTest::mouseClick(editor->cmdSpeedAlarm, Qt::LeftButton); }));
        main.CloseAllWindows();
    }

    // The print preview as a report shows it: its two picture buttons
    // without captions on the print strip.
    ReportPrinting *printing = TheService<ReportPrinting>();
    // The service is looked up at run time, so it is checked before ShowPreview() is called
    // through the pointer.
    ASSERT_NE(printing, nullptr);
    EXPECT_TRUE(WhenShown(
        "frmPrintPreview",
        [](QWidget *w) { ExpectButtons(w, {{"cmdExport2Word", "", true}, {"cmdSaveAs", "", true}}); },
        [printing] { printing->ShowPreview(); }));

    // The graph editor's three picture buttons.
    EXPECT_TRUE(WhenShown(
        "frmGWEGraphEditor",
        [](QWidget *w) { ExpectButtons(w, {{"cmdTagProp", "", true}, {"cmdColor", "", true}, {"cmdExit", "", true}}); },
        [&] { main.ABar2_ToolClick(QStringLiteral("butGraphViewEditor")); }));

    // The time-signal player, from the spectrum window of a time signal that
    // the hierarchy editor's Show opens: five picture buttons.
    {
        main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
        frmDatabaseEdit *editor = DatabaseEditWindow(false);
        ASSERT_NE(editor, nullptr);
        // The direction is taken from the time signal table and not from Direction, so the one
        // selected is sure to have a time signal to show.
        const auto direction =
            CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT MIN(DirectionID) FROM TimeSignalData"));
        ASSERT_TRUE(direction && direction->isValid());
        ASSERT_TRUE(SelectDirectionInEditor(editor, direction->toInt()));
        QTreeWidgetItem *signal = nullptr;
        // The loop stops at the first row whose key begins with "TS", as its condition also tests
        // that nothing has been found yet. If no row matches, signal stays null and the ASSERT
        // below ends the test.
        for (int i = 0; signal == nullptr && i < editor->lvListView->topLevelItemCount(); ++i)
            if (editor->lvListView->topLevelItem(i)->data(0, TreeNodeKeyRole).toString().startsWith(QLatin1String("TS")))
                signal = editor->lvListView->topLevelItem(i);
        ASSERT_NE(signal, nullptr);
        // The same order as in the diagnosis tree: scroll first, then measure the row, then click
        // on the viewport. Show is pressed after that, with the signal's row chosen.
        editor->lvListView->scrollToItem(signal);
        QTest::mouseClick(editor->lvListView->viewport(), Qt::LeftButton, {},
                          editor->lvListView->visualItemRect(signal).center());
        QTest::mouseClick(editor->cmdShow, Qt::LeftButton);
        const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
        // Exactly one is demanded, so that front() below is the window just opened and not one
        // left over from an earlier step.
        ASSERT_EQ(spectra.size(), 1);
        QAction *play = nullptr;
        // Without a name, findChild returns the first tool bar it meets, and the player's button
        // is then looked for on that bar alone.
        QToolBar *bar = spectra.front()->findChild<QToolBar *>();
        ASSERT_NE(bar, nullptr);
        for (QAction *a : bar->actions())
            if (a->toolTip() == QStringLiteral("Play Sound"))
                play = a;
        ASSERT_NE(play, nullptr);
        // A disabled action has a disabled button, and a click on that would open nothing;
        // checking here gives the clearer failure.
        ASSERT_TRUE(play->isEnabled());
        // The action has no position of its own. widgetForAction() gives the button that stands
        // for it on this bar, and the mouse click is sent to that button as a user's would be.
        EXPECT_TRUE(WhenShown(
            "frmPlayWave",
            [](QWidget *w) {
                ExpectButtons(w, {{"cmdPlay", "", true},
                                  {"Command1", "", true},
                                  {"cmdStop", "", true},
                                  {"cmdSave", "", true},
                                  {"cmdExit", "", true}});
            },
            [bar, play] { QTest::mouseClick(bar->widgetForAction(play), Qt::LeftButton); }));
        main.CloseAllWindows();
    }

    // The Brisel transfer window's buttons, and the balancing list its
    // "Show balancing" opens (the link is offered once the meter holds
    // balancing runs): four picture buttons with captions.
    {
        // No meter on the USB line: its connection error is answered.
        AnsweredMessageBoxes boxes;
        // The message box answers have to be in place before this call: the connection is tried
        // inside it, and an unanswered error box would hold the test up.
        QPointer<frmBRISELTRansfer> meter = ShownBriselWindow(main);
        ASSERT_NE(meter, nullptr);
        ExpectButtons({{meter->cmdOpen, {"cmdOpen", "Connect", false}},
                       {meter->cmdTryAgain, {"cmdTryAgain", "Try again", false}},
                       {meter->cmdAbort, {"cmdAbort", "Abort", false}},
                       {meter->CmdSincroClock, {"CmdSincroClock", "Set clock", false}},
                       {meter->Command1, {"Command1", "Show details >>", false}},
                       {meter->cmdExit, {"cmdExit", "Terminate", false}}});
        // Enabled by hand because no meter is connected in this block. It makes the list reachable
        // for a look at its buttons; the block with the simulated meter asserts instead that the
        // link became enabled by itself.
        meter->cmdShowBalancing->setEnabled(true);
        EXPECT_TRUE(WhenShownAs<frmBRISELBalancing>(
            "frmBRISELBalancing",
            [](frmBRISELBalancing *w) {
                ExpectButtons({{w->cmdSendDB, {"cmdSendDB", "Send to database", true}},
                               {w->cmdSendWord, {"cmdSendWord", "Send to MSWord", true}},
                               {w->CmdPrint, {"CmdPrint", "Print out", true}},
                               {w->cmdExit, {"cmdExit", "Exit", true}}});
            },
            [&meter] { QTest::mouseClick(meter->cmdShowBalancing, Qt::LeftButton); }));
        // The window may already have closed and been deleted, in which case the QPointer is null
        // and there is nothing left to reject.
        if (meter)
            meter->reject();
        QApplication::processEvents();
    }

    // The quick view's spreadsheet report.
    main.ABar2_ToolClick(QStringLiteral("butVQuickView"));
    // The quick view has to be open before the report tool is clicked; this lets it finish
    // appearing.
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
            // Checked before "Set" is clicked, so a failure in the names window does not hide one
            // in the options window.
            ExpectButtons(options, {{"Command3", "Ok", false},
                                    {"Command4", "Cancel", false},
                                    {"CmdNames", "Set", false},
                                    {"cmdHeader", "Header", false},
                                    {"cmdBody", "Body", false}});
            auto *set = options->findChild<QPushButton *>(QStringLiteral("CmdNames"));
            ASSERT_NE(set, nullptr);
            EXPECT_TRUE(WhenShown(
                "frmHierachyNames",
                [](QWidget *names) {
                    ExpectButtons(names, {{"cmdCancel", "Cancel", true}, {"cmdOK", "Save", true}});
                    // Compared letter for letter with the title the window sets, so changing that
                    // title means changing this line as well.
                    EXPECT_EQ(names->windowTitle(), QStringLiteral("Default Hirerachy Names"));
                    // Equal widths pass. A narrower window would cut the caption short in its
                    // title bar, although its text would still compare equal.
                    EXPECT_GE(names->width(), TitleBarWidth(names));
                },
                [set] { set->click(); }));
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butSetOptions")); }));

    // The bearing library over a library file: its nine buttons' captions.
    ASSERT_TRUE(WriteBearingLibrary(QStringLiteral("SKF"), {QStringLiteral("6205")}, 3.58, 5.42, 0.4, 2.36));
    // The library file has to be written before this opens, since the window reads it from the
    // program folder.
    EXPECT_TRUE(WhenShownAs<frmBearingLibrary>(
        "frmBearingLibrary",
        [](frmBearingLibrary *w) {
            // "New", "Edit" and "Delete" occur twice among the nine, so captions cannot tell these
            // buttons apart; the checks go by the members.
            ExpectButtons({{w->Command1, {"Command1", "New", false}},
                           {w->Command2, {"Command2", "Edit", false}},
                           {w->Command3, {"Command3", "Delete", false}},
                           {w->Command4, {"Command4", "New", false}},
                           {w->Command5, {"Command5", "Edit", false}},
                           {w->Command6, {"Command6", "Delete", false}},
                           {w->Command7, {"Command7", "Save", false}},
                           {w->Command8, {"Command8", "Cancel", false}},
                           {w->Command9, {"Command9", "Search", false}}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butSetBearingLibrary")); }));

    // The registration window, and the add-database window its Add opens.
    EXPECT_TRUE(WhenShown(
        "frmRegister",
        [](QWidget *registration) {
            ExpectButtons(registration, {{"cmdAdd", "Add", false},
                                         {"cmdRename", "Rename", false},
                                         {"cmdRemove", "Remove", false},
                                         {"cmdFinish", "Cancel", false}});
            auto *add = registration->findChild<QAbstractButton *>(QStringLiteral("cmdAdd"));
            ASSERT_NE(add, nullptr);
            // The outer callback is still running here, so the registration window stays open
            // beneath the one its Add button shows.
            EXPECT_TRUE(WhenShown(
                "frmAddDatabase",
                [](QWidget *w) {
                    ExpectButtons(w, {{"cmdBrowse", "Browse...", false},
                                      {"cmdActivate", "Activate", false},
                                      {"cmdOK", "Ok", false},
                                      {"cmdCancel", "Cancel", false}});
                },
                [add] { add->click(); }));
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butDRegistration")); }));

    // The hierarchy editor's picture buttons, and its name dialog's ("Ok",
    // as that dialog writes it), opened by Add on the root.
    main.ABar2_ToolClick(QStringLiteral("butTBEdit"));
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    ASSERT_NE(editor, nullptr);
    // Picture buttons are required to be visible, so the test waits until the window system has
    // really put the editor on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // Checked directly and not through WhenShown, because the editor stays open after the tool
    // click has returned and is needed again for the steps below.
    ExpectButtons(editor, {{"cmdAdd", "Add", true}, {"cmdDelete", "Delete", true}, {"cmdRename", "Rename", true},
                           {"cmdShow", "Show", true}});
    // Add works on the selected row. The root is chosen explicitly so that the step does not
    // depend on what the editor selected when it opened.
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
    // LIMIT 1 can still give an empty list when no point matches, and first() on an empty list is
    // not allowed.
    ASSERT_FALSE(point->rows.isEmpty());
    EXPECT_TRUE(WhenShown(
        "frmShaftSpeed",
        [](QWidget *w) { ExpectButtons(w, {{"cmdOK", "OK", false}, {"cmdCancel", "Cancel", false}}); },
        [&] {
            // The values follow the order of the SELECT: column 0 is PointID and column 1 is
            // MachineID. Reordering the query without changing these two calls would open the
            // window for the wrong ids.
            ShowKinematicsDialog(KinematicsDialogKind::ShaftSpeed, point->rows.first().value(0).toInt(),
                                 point->rows.first().value(1).toInt());
        }));

    // The route editor's buttons, and its name dialog for a new route.
    EXPECT_TRUE(WhenShown(
        "frmRouteEdit",
        [](QWidget *editor) {
            ExpectButtons(editor, {{"cmdAdd", "Add", true},
                                   {"cmdRename", "Rename", true},
                                   {"cmdDelete", "Delete", true},
                                   {"cmdAddMachine", "Add", true},
                                   {"cmdRemove", "Remove", true},
                                   {"cmdExit", "Exit", true}});
            // Widened for picture and caption, the row's buttons stay apart.
            const auto edge = [editor](const char *name) {
                // Geometry() is relative to the button's parent, so the comparisons below hold for
                // buttons placed side by side in the same parent.
                return editor->findChild<QPushButton *>(QLatin1String(name))->geometry();
            };
            // QRect::right() is left + width - 1, so strictly less means that no pixel column is
            // shared. A button at left 10 with width 80 ends at 89, and a neighbour starting at 90
            // passes, while one starting at 89 fails.
            EXPECT_LT(edge("cmdAdd").right(), edge("cmdRename").left());
            EXPECT_LT(edge("cmdRename").right(), edge("cmdDelete").left());
            EXPECT_LT(edge("cmdDelete").right(), edge("cmdAddMachine").left());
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

    // The route transfer report as a transfer ends with it (its Cancel
    // disabled, the report read only): two picture buttons with captions.
    EXPECT_TRUE(WhenShown(
        "frmRouteTransferError",
        [](QWidget *w) { ExpectButtons(w, {{"cmdOK", "Ok", true}, {"cmdCancel", "Cancel", true}}); },
        [] { ShowRouteTransferReport(nullptr, QStringLiteral("Route not transferred!"), QString(), false); }));

    // The manual route's information window, from the route view's Info over
    // the route file the view opens: its one picture button.
    {
        // Deleted with its contents at the end of the block. Declared before the guard, it
        // outlives it, so the remembered route is put back while the file still exists.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("weekly.mpr"));
        ASSERT_TRUE(WriteOneRecordManualRoute(file));
        const auto remembered = UserSettings::Instance().Get(UserKey::ManualRoute);
        // Both places have to be reset: the user setting holds the path and ModManualRoute() the
        // loaded route. Putting back the setting alone would leave the test's route to be found by
        // a later opening.
        const auto routeBack = qScopeGuard([remembered] {
            UserSettings::Instance().Set(UserKey::ManualRoute, remembered);
            // The route stays in memory for the next opening: forgotten here.
            ModManualRoute() = ManualRouteState{};
        });
        // Has to be set before the route view is opened, since the view takes the file to open
        // from this setting.
        UserSettings::Instance().Set(UserKey::ManualRoute, file);
        EXPECT_TRUE(WhenShownAs<frmMainViewRoute>(
            "frmMainViewRoute",
            [](frmMainViewRoute *view) {
                // The Info button serves as the sign that the file was read. The message is there
                // because a disabled button would not by itself point to the route file.
                ASSERT_TRUE(view->cmdInfo->isEnabled()) << "the route file did not open";
                EXPECT_TRUE(WhenShownAs<frmInfoManualRoute>(
                    "frmInfoManualRoute",
                    [](frmInfoManualRoute *info) { ExpectButtons({{info->cmdClose, {"cmdClose", "", true}}}); },
                    [view] { QTest::mouseClick(view->cmdInfo, Qt::LeftButton); }));
            },
            [&] { main.ABar2_ToolClick(QStringLiteral("ButManualPointRoute")); }));
        main.CloseAllWindows();
    }

    // The Brisel machine picker, from the balancing list's "Send to database"
    // on a balancing the meter holds: two buttons with captions.
    {
        AnsweredMessageBoxes boxes;
        SimulatedBrisel brisel;
        // The content of one balancing record. Amplitude, phase, mass, angle and RunDone are given
        // three values each; what matters to this step is that the list gets a row that can be
        // sent.
        SimulatedBrisel::BalancingRuns runs;
        runs.Seconds = BriselClockSeconds(QDateTime(QDate(2026, 5, 14), QTime(10, 30, 15)));
        runs.Amplitude = {10.0f, 6.5f, 2.5f};
        runs.Phase = {12.4f, 359.6f, 90.0f};
        runs.Speed = {24.5f};
        runs.Mass = {3.456f, 10.0f, 0.5f};
        runs.Angle = {45.0f, 180.0f, 271.5f};
        runs.RunDone = {1, 1, 1};
        // The record is stored before Start(), and Start() comes before the window is opened,
        // because the window connects while it is being shown. A record added later would come too
        // late for that connection.
        brisel.SetBalancingRecord(34, 0, SimulatedBrisel::SinglePlaneRecord(runs));
        brisel.ListAsMeter();
        brisel.Start();
        QPointer<frmBRISELTRansfer> meter = ShownBriselWindow(main);
        ASSERT_NE(meter, nullptr);
        // Here the link must have been enabled by the connection itself, so this doubles as the
        // check that the simulated meter was found.
        ASSERT_TRUE(meter->cmdShowBalancing->isEnabled()) << "the meter did not connect";
        QTest::mouseClick(meter->cmdShowBalancing, Qt::LeftButton);
        // The list window is reached through the meter window that opened it. It is held as a
        // QPointer because it may be closed and deleted independently of this block.
        QPointer<frmBRISELBalancing> list = meter->Balancing;
        ASSERT_NE(list, nullptr);
        // TopLevelItem(0) returns null on an empty list, so the count is checked before the row is
        // used.
        ASSERT_GT(list->lvListView->topLevelItemCount(), 0);
        QTreeWidgetItem *first = list->lvListView->topLevelItem(0);
        QTest::mouseClick(list->lvListView->viewport(), Qt::LeftButton, {},
                          list->lvListView->visualItemRect(first).center());
        // Checked after the row was clicked, as sending needs a chosen balancing; a click on a
        // disabled button would show no picker.
        ASSERT_TRUE(list->cmdSendDB->isEnabled());
        EXPECT_TRUE(WhenShownAs<frmBRISEL_DBTree>(
            "frmBRISEL_DBTree",
            [](frmBRISEL_DBTree *picker) {
                ExpectButtons({{picker->Command1, {"Command1", "Send", false}},
                               {picker->Command2, {"Command2", "Cancel", false}}});
            },
            [&list] { QTest::mouseClick(list->cmdSendDB, Qt::LeftButton); }));
        // Taken down from the inside out: the list first, then the meter window that holds it,
        // then the pending events, and the simulated meter last, so that no window is left talking
        // to a stopped meter.
        if (list)
            list->close();
        if (meter)
            meter->reject();
        QApplication::processEvents();
        brisel.Stop();
    }

    // The graph editor's picture region dialog, from its picture tool over a
    // picture file: OK and Cancel with captions alone.
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("plant.png"));
        // A plain filled picture is enough, since the test looks at the dialog's buttons and not
        // at the region chosen.
        QImage picture(QSize(400, 300), QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        // The ".png" suffix decides the file format. Saving is checked because the picture tool
        // would otherwise be given a file that does not exist.
        ASSERT_TRUE(picture.save(file));
        FakeDialogs files;
        // Answers the file question with the picture's path, so that no real file dialog opens and
        // waits for a user. The path is captured by copy.
        files.Answer = [file](const FileDialogRequest &) { return file; };
        SetEditorDialogRunner(&files);
        // The editor is given a bare pointer to a local object. This guard is declared after that
        // object and so runs before it is destroyed, which leaves no dangling runner behind.
        const auto runnerBack = qScopeGuard([] { SetEditorDialogRunner(nullptr); });
        main.ABar2_ToolClick(QStringLiteral("butGraphViewEditor"));
        QPointer<frmGWEGraphEditor> graphs = frmGWEGraphEditor::Open();
        ASSERT_NE(graphs, nullptr);
        // The picture tool works on the open graph editor, so the test waits for that window
        // before the tool is clicked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(graphs));
        EXPECT_TRUE(WhenShown(
            "frmGWESelectPicture",
            [](QWidget *dialog) {
                ExpectButtons(dialog, {{"cmdOK", "OK", false}, {"cmdCancel", "Cancel", false}});
                // It has no close box: its Cancel ends it.
                if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel")))
                    QTest::mouseClick(cancel, Qt::LeftButton);
            },
            [&] { main.ABar2_ToolClick(QStringLiteral("butPicture")); }));
        if (graphs)
            graphs->close();
        main.CloseAllWindows();
    }

    // The change-unit dialog of a spectrum stored in the sensor's raw
    // voltage, from the window's unit label: Ok and Cancel with captions.
    {
        DbConnection &db = *CurrentDatabase.Connection;
        const auto row = db.Select(QStringLiteral("SELECT DataID, UnitCode, Sensitivity FROM Data ORDER BY DataID LIMIT 1"));
        ASSERT_TRUE(row);
        // Without a spectrum in the table there would be no row to alter, and first() below would
        // not be allowed.
        ASSERT_FALSE(row->rows.isEmpty());
        const QVariant id = row->rows.first().value(0);
        const QVariant unit = row->rows.first().value(1), sensitivity = row->rows.first().value(2);
        // Restores the row however the block ends. The old values are captured by copy and bound
        // in the order of the question marks: unit, sensitivity, then the id.
        const auto rowBack = qScopeGuard([&db, id, unit, sensitivity] {
            db.Execute(QStringLiteral("UPDATE Data SET UnitCode = ?, Sensitivity = ? WHERE DataID = ?"),
                       {unit, sensitivity, id});
        });
        // The row is changed before the window opens, so that the window loads the raw voltage
        // form. The guard above is already set by then, so no early exit can leave the
        // demonstration data altered.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 0 WHERE DataID = ?"), {id}));
        frmSpectru *spectrum = OpenSpectrumWindow(1, id.toInt());
        ASSERT_NE(spectrum, nullptr);
        // Confirms that the window loaded the altered row. If it showed another unit, a missing
        // dialog below would be hard to explain.
        ASSERT_EQ(spectrum->AlarmUnit(), 9);
        EXPECT_TRUE(WhenShown(
            "frmChangeUnit",
            [](QWidget *w) { ExpectButtons(w, {{"cmdOk", "Ok", false}, {"cmdCancel", "Cancel", false}}); },
            [spectrum] { spectrum->lblUnit_MouseDown(); }));
        main.CloseAllWindows();
    }

    // The update window, as Help's check for updates shows it while it
    // says that no update server is set: its Cancel.
    {
        const auto host = UserSettings::Instance().Get(UserKey::UpdateHost);
        // Puts back the host and clears the message hook as well. The hook refers to a local
        // variable of this block, so it must not be called once the block has ended.
        const auto hostBack = qScopeGuard([host] {
            UserSettings::Instance().Set(UserKey::UpdateHost, host);
            UpdateMessageBox() = nullptr;
        });
        UserSettings::Instance().Set(UserKey::UpdateHost, QString());
        bool looked = false;
        // The hook takes the place of the message box. It is called while the message would be on
        // screen, which is the moment when the update window can be examined.
        UpdateMessageBox() = [&looked](const UpdateMessage &) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *update = qobject_cast<frmFTPDownload *>(w); update != nullptr && update->isVisible()) {
                    looked = true;
                    ExpectButtons(update, {{"Command1", "Cancel", false}});
                }
            return false;
        };
        main.ABar2_ToolClick(QStringLiteral("butHUpdate"));
        // The button check sits inside the hook. Without this flag the block would pass with
        // nothing examined if the hook were not called or found no visible update window.
        EXPECT_TRUE(looked) << "the update window did not show";
    }

    // The first start's language window, as the start shows it when the
    // program folder holds no settings file: its one button, on both pages.
    {
        // The settings file the folder holds, if any, is put back after.
        const QString ini = ProgramIniFile();
        // The optional tells "no file" from "an empty file": the first leaves it without a value,
        // the second gives it an empty byte array, and the guard below treats them differently.
        std::optional<QByteArray> settings;
        // The file object lives just for this if statement, so the file is closed again before it
        // is removed below; some systems refuse to remove an open file.
        if (QFile kept(ini); kept.open(QIODevice::ReadOnly))
            settings = kept.readAll();
        // Removes whatever the start wrote and then writes the old bytes back, if there were any.
        // A folder that had no settings file ends up without one again.
        const auto iniBack = qScopeGuard([ini, settings] {
            QFile::remove(ini);
            QFile back(ini);
            if (settings && back.open(QIODevice::WriteOnly))
                back.write(*settings);
        });
        // Passes when the file is absent or could be removed. If it stayed, the start would not
        // ask for a language and the checks in the hook would not run.
        ASSERT_TRUE(!QFile::exists(ini) || QFile::remove(ini));
        bool asked = false;
        ProgramFolderStartHooks hooks;
        // Called in place of a user's answer to the language window. The flag shows afterwards
        // that the question was asked, since PrepareProgramFolder() returning true does not show
        // that.
        hooks.askLanguage = [&asked](frmSelectLanguage &language) {
            asked = true;
            // Answered as a new user does: the first language, then the
            // button on both pages.
            language.Option1[0]->click();
            // The same button is checked twice with a click between: it reads "&Next" on the first
            // page and "&OK" after the page has turned. The order of these lines is what ties each
            // caption to its page.
            ExpectButtons({{language.Command1, {"Command1", "&Next", false}}});
            language.Command1->click();
            ExpectButtons({{language.Command1, {"Command1", "&OK", false}}});
            language.Command1->click();
        };
        // Swallows warnings, so that none opens a message box that would wait for an answer.
        hooks.messageWarning = [](const QString &, const QString &) {};
        EXPECT_TRUE(PrepareProgramFolder(hooks));
        EXPECT_TRUE(asked);
    }

    // The translation editor over a message table: its Save&Exit a picture
    // button (its caption written with the ampersand doubled).
    ASSERT_TRUE(OpenEnglishMessageTable());
    // The table is opened for this step alone, and the guard closes it again however the test
    // ends.
    const auto tableBack = qScopeGuard([] { CloseEnglishMessageTable(); });
    EXPECT_TRUE(WhenShownAs<frmTranslateORV>(
        "frmTranslateORV",
        [](frmTranslateORV *editor) {
            // Answers no to the restart question, so that closing the editor cannot stop at a
            // question or restart the program under test.
            editor->AskRestart = [](const QString &) { return false; };
            ExpectButtons(editor, {{"Command1", "Search next >", false}, {"cmdFinish", "Save&&Exit", true}});
        },
        [&] { main.ABar2_ToolClick(QStringLiteral("butTranslate")); }));
}
