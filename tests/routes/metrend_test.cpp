// The manual-entry trend: its plot, the window's cursor and "No data", and
// the trend report with its exports.

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/mainwindowstate.h"
#include "common/plotcanvas.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/manualentry.h"
#include "reports/reportdocument.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/wordexport.h"
#include "routefixture.h"
#include "routes/manual/manualtrendplot.h"
#include "routes/manual/manualtrendreport.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "routes/manual/ui/frmMETrend.h"
#include "common/windowopener.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"
#include "database/ui/hierarchytreewidget.h"
#include "tests/spectrum/recordingbar.h"
#include "filemode.h"
#include "testfolder.h"
#include "trend/ui/trendwindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace {

// Day number from which the tests count their dates; each stored value lies a whole number of days
// from it, so a fractional offset such as kDay + 2.5 falls between two values.
constexpr double kDay = 45000; // 15 March 2023

// Writes the document as a PDF into the scratch folder and has the external pdftotext tool print
// it to standard output, which the last argument "-" asks for. The write check is an EXPECT
// because a function that returns a value can't use ASSERT. If the tool doesn't start, the result
// is empty and the callers' checks for present text fail.
QString PdfText(const ReportDocument &doc)
{
    const QString pdf = TestScratchFolder(QStringLiteral("metrend")) + QStringLiteral("/report.pdf");
    EXPECT_TRUE(doc.WritePdf(pdf).IsWritten());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Point P (unit "bar", range 0 to 100, limits 20, 30, 80, 90) with five values
// a day apart, newest first: 10 (danger low), 25 (warning low), 50, 85
// (warning high), 95 (danger high).
class ManualTrend : public RouteDatabase
{
protected:
    // The base runs first because db, path and pointP come from it. The global connection then
    // opens the same database file that the tests write through db. A failed ASSERT here ends the
    // set-up, and the test body doesn't run.
    void SetUp() override
    {
        RouteDatabase::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ManualPointSettingsWrite settings;
        settings.UnitStr = QStringLiteral("bar");
        settings.RangeHI = 100;
        settings.RangeLO = 0;
        settings.AHiD = 90;
        settings.AHiW = 80;
        settings.ALoW = 30;
        settings.ALoD = 20;
        ASSERT_TRUE(SaveManualPointSettings(db, pointP, settings).IsWritten());
        // Index i is stored at kDay + i, while the window numbers its rows newest first, so row r
        // holds index 4 - r. Row 3, for example, is index 1: 85 bar on kDay + 1.
        const float values[] = {95, 85, 50, 25, 10}; // oldest first
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(SaveManualValue(db, pointP, values[i], kDay + i, kDay + i).IsWritten());
    }
    // Reverse order of SetUp: the global connection is closed before the base takes down what it
    // set up.
    void TearDown() override
    {
        CurrentDatabase.Connection->Close();
        RouteDatabase::TearDown();
    }
    // Gives the window a fixed size and shows it before the point is set and drawn, so that the
    // geometry and marker positions the tests ask for belong to a laid-out, visible window.
    void Open(frmMETrend &w, qint32 point)
    {
        w.resize(900, 400);
        w.show();
        w.setPointID(point);
        w.RefreshDraw();
    }
    // Sends the key presses straight to the window. sendEvent returns only after the event was
    // handled, so the cursor can be checked on the next line without running the event loop.
    static void Key(frmMETrend &w, Qt::Key key, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&w, &e);
        }
    }
};

TEST_F(ManualTrend, TheCursorFollowsKeysClicksDragsAndDates)
{
    frmMETrend w;
    Open(w, pointP);
    ASSERT_EQ(w.Count(), 5);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("A\\M1\\P"));
    EXPECT_TRUE(w.ReportButtonEnabled());
    // A fresh drawing puts the cursor on row 0, the newest value, which is 10 bar on kDay + 4.
    EXPECT_EQ(w.CursorRow(), 0);
    EXPECT_TRUE(w.CursorVisible());
    EXPECT_DOUBLE_EQ(w.CursorDate(), kDay + 4);
    EXPECT_TRUE(w.CursorText().endsWith(QStringLiteral("\r\n10.0 bar"))) << w.CursorText().toStdString();
    // Rows 0 to 4 hold 10, 25, 50, 85 and 95. Against the limits 20, 30, 80 and 90, 10 is below
    // 20, 25 lies between 20 and 30, 50 is inside, 85 lies between 80 and 90, and 95 is above 90.
    const QStringList states{w.GetAlarmTXT(0), w.GetAlarmTXT(1), w.GetAlarmTXT(2), w.GetAlarmTXT(3), w.GetAlarmTXT(4)};
    EXPECT_EQ(states, (QStringList{QStringLiteral("Danger"), QStringLiteral("Warning"), QStringLiteral("OK"),
                                   QStringLiteral("Warning"), QStringLiteral("Danger")}));

    // Arrows: left goes older, right newer, and neither passes the ends.
    Key(w, Qt::Key_Left);
    EXPECT_EQ(w.CursorRow(), 1);
    // Nine presses from row 1 are more than the three rows left, so this stops at row 4, the
    // oldest; the nine to the right stop at row 0 in the same way.
    Key(w, Qt::Key_Left, 9);
    EXPECT_EQ(w.CursorRow(), 4);
    Key(w, Qt::Key_Right, 9);
    EXPECT_EQ(w.CursorRow(), 0);

    // A click on a marker, any button, puts the cursor there.
    const QPointF marker = w.Marker(2).center();
    w.PictureMouse(Qt::RightButton, marker.x(), marker.y(), true, Qt::RightButton);
    EXPECT_EQ(w.CursorRow(), 2);
    EXPECT_TRUE(w.CursorText().endsWith(QStringLiteral("50.0 bar")));

    // Dragging left of the oldest value hides the cursor line; back over a value brings it back.
    const ManualTrendGeometry &g = w.Geometry();
    const double midY = g.T + g.H() / 2;
    // One unit right of the plot's left edge, (x - L) * 5 / W rounds to 0, which gives row 5 - 0 =
    // 5. That equals Count, one past the last valid row, and means that the cursor stands on no
    // value.
    w.PictureMouse(Qt::LeftButton, g.L + 1, midY, false, Qt::NoButton);
    EXPECT_EQ(w.CursorRow(), 5);
    EXPECT_FALSE(w.CursorVisible());
    // The centre of a slot lies exactly halfway between two roundings. Ten units to the right, (x
    // - L) * 5 / W is just above 1.5 and rounds to 2, so the row is 5 - 2 = 3 without depending on
    // how a tie is rounded.
    w.PictureMouse(Qt::LeftButton, ManualTrendX(g, 3) + 10, midY, false, Qt::NoButton);
    EXPECT_EQ(w.CursorRow(), 3);
    EXPECT_TRUE(w.CursorVisible());
    EXPECT_FALSE(w.ReadoutVisible()); // a read-out inside the plot goes as the mouse moves

    // A date between two values: the nearer; exactly halfway: the older.
    const struct
    {
        double date;
        int row;
    } dates[] = {{kDay + 3.2, 1}, {kDay + 2.5, 2}, {kDay + 4, 0}, {kDay - 60000, 5}};
    // kDay + 3.2 is 0.2 from row 1 and 0.8 from row 0. kDay + 2.5 is as far from row 2 as from row
    // 1 and takes row 2, the older. The last date is far before the oldest value and gives row 5,
    // past the end, instead of the nearest row.
    for (const auto &d : dates) {
        SCOPED_TRACE(d.date);
        w.setCursorDate(d.date);
        EXPECT_EQ(w.CursorRow(), d.row);
    }
    // The loop ends on the date that matches no row, so CursorDate gives this fixed number and not
    // the date that was set.
    EXPECT_DOUBLE_EQ(w.CursorDate(), 72686); // before 1980: "no date"

    // A value above the range: its read-out stays pinned to the top edge.
    ASSERT_TRUE(SaveManualValue(db, pointP, 120, kDay + 5, kDay + 5).IsWritten());
    // Drawing again moves the cursor from "no row" back to the newest value, which is now the 120
    // bar just saved.
    w.RefreshDraw();
    ASSERT_EQ(w.CursorRow(), 0);
    // Vertical positions grow downwards, so a marker above the top edge T has the smaller y. The
    // marker leaves the plot area while its read-out stays within 15 units of the edge.
    EXPECT_LT(w.Marker(0).center().y(), w.Geometry().T);
    EXPECT_NEAR(w.ReadoutRect().top(), w.Geometry().T, 15);
    // A move with no button held, away from the marker. The pinned read-out survives it, unlike
    // the one inside the plot, which was gone after the drag above.
    w.PictureMouse(Qt::NoButton, ManualTrendX(w.Geometry(), 3), midY + 300, false, Qt::NoButton);
    EXPECT_TRUE(w.ReadoutVisible());
}

TEST_F(ManualTrend, APointWithoutValuesShowsNoDataAndKeepsTheLastSettings)
{
    // The window first shows a point that has values and settings, so that the switch to the empty
    // point has something to clear (rows, picture, cursor) and something to keep (the unit).
    frmMETrend w;
    Open(w, pointP);
    ASSERT_EQ(w.Count(), 5);
    w.setPointID(pointT);
    w.RefreshDraw();
    EXPECT_EQ(w.Count(), 0);
    EXPECT_FALSE(w.Picture()->isVisible());
    EXPECT_FALSE(w.ReportButtonEnabled());
    EXPECT_FALSE(w.CursorVisible());
    EXPECT_FALSE(w.OffersNotepad());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("A\\M1\\T"));
    EXPECT_EQ(w.UnitStr(), QStringLiteral("bar")); // the previous point's
    // "No data" in grey where the picture was.
    const QImage shot = w.grab().toImage();
    bool grey = false;
    // Looks for a single pixel in the palette's disabled text colour and stops at the first hit.
    // This finds the message without depending on its font or exact position.
    for (int y = 0; y < shot.height() && !grey; ++y)
        for (int x = 0; x < shot.width() && !grey; ++x)
            grey = shot.pixelColor(x, y) == w.palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_TRUE(grey);
    // The keys do nothing harmful without values.
    Key(w, Qt::Key_Left);
    Key(w, Qt::Key_Right);
    EXPECT_FALSE(w.CursorVisible());

    // A pane of the quick view refuses to close and still offers the notepad.
    frmMETrend pane(nullptr, true);
    pane.ShowPointOf(pointT, 0);
    EXPECT_TRUE(pane.OffersNotepad());
    EXPECT_FALSE(pane.close());
    pane.setIsQuickView(false);
    EXPECT_TRUE(pane.close());
}

TEST_F(ManualTrend, TheServicesOpenTheWindowAndThePane)
{
    // Registers both services, the one for trend windows and the one for quick-view panes. The
    // registry outlives the test, so both are withdrawn at the end.
    RegisterManualEntryTrend();
    ManualEntryTrends *trends = TheService<ManualEntryTrends>();
    ManualEntryPanes *panes = TheService<ManualEntryPanes>();
    ASSERT_NE(trends, nullptr);
    ASSERT_NE(panes, nullptr);
    // The caller owns the returned window here, and the unique_ptr deletes it at the end of the
    // test. No RefreshDraw is needed: the service has already set the point and read its values.
    std::unique_ptr<QObject> opened(trends->ShowManualEntryTrend(pointP));
    auto *w = qobject_cast<frmMETrend *>(opened.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PointID(), pointP);
    EXPECT_EQ(w->Count(), 5); // read and drawn
    EXPECT_NE(As<MachinePlotMember>(w), nullptr);

    std::unique_ptr<QObject> made(panes->CreateManualEntryPane());
    auto *pane = qobject_cast<frmMETrend *>(made.get());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->IsQuickView());
    // kDay + 1.1 is nearest to the value of kDay + 1, which is index 1 from the oldest and so row
    // 3 from the newest.
    As<ManualEntryPane>(pane)->ShowPointOf(pointP, kDay + 1.1);
    EXPECT_EQ(pane->CursorRow(), 3);
    pane->setIsQuickView(false);
    WithdrawService<ManualEntryTrends>(trends);
    WithdrawService<ManualEntryPanes>(panes);
}

// "Same plots" of the pop-up is offered, and gives the manual-entry trend
// windows the link level reaches the grid and alarm-limit display of the
// window in front.
TEST_F(ManualTrend, SamePlotsGivesTheLinkedWindowsTheDisplayOfTheOneInFront)
{
    // A point on the second machine. With pointP and pointT on the first, the three windows tell
    // the link levels apart: different points, one shared machine, one other machine.
    const qint32 otherMachine = Point(m2, QStringLiteral("Q"), 1);
    // Stands in for the program's main window: it records which pop-up was asked for and the state
    // of its tools, and its active member decides which window the commands treat as the one in
    // front.
    spectrumtest::PopupOpener opener;
    SetWindowOpener(&opener);
    RegisterManualEntryTrend();
    RegisterTrendCommands();
    ManualEntryTrends *trends = TheService<ManualEntryTrends>();
    ASSERT_NE(trends, nullptr);
    std::unique_ptr<QObject> a(trends->ShowManualEntryTrend(pointP));
    std::unique_ptr<QObject> b(trends->ShowManualEntryTrend(pointT));
    std::unique_ptr<QObject> c(trends->ShowManualEntryTrend(otherMachine));
    auto *front = qobject_cast<frmMETrend *>(a.get());
    auto *same = qobject_cast<frmMETrend *>(b.get());
    auto *other = qobject_cast<frmMETrend *>(c.get());
    ASSERT_TRUE(front && same && other);
    // The click below is sent to the plot widget inside this window, so the window must be on
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(front));
    opener.active = front;

    // The right button on the plot pops up the trend menu with the tool enabled.
    auto *plot = front->findChild<QWidget *>(QStringLiteral("picDraw"));
    ASSERT_NE(plot, nullptr);
    ASSERT_TRUE(plot->isVisible());
    QTest::mouseClick(plot, Qt::RightButton, {}, plot->rect().center());
    EXPECT_EQ(opener.popped, QStringList{QStringLiteral("popTrend")});
    EXPECT_EQ(opener.bar.Get("popTrend", "butTChangeSamePlot").enabled, std::optional<bool>(true));
    EXPECT_EQ(opener.bar.Get("popTrend", "butTShowSpectru").enabled, std::optional<bool>(false));

    // Grid toggled in the front window only, then the same plots at "Same machine", then at "All shown".
    const bool grid = front->ShowGrid();
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleTrendGrid")));
    ASSERT_EQ(front->ShowGrid(), !grid);
    ASSERT_EQ(same->ShowGrid(), grid);
    // The steps build on each other, from the narrowest level to the widest. At the point level
    // neither window follows, since each shows a different point. At the machine level only the
    // pointT window takes the new grid, and at the last level the window of the other machine does
    // too.
    struct
    {
        const char *level;
        bool sameGrid, otherGrid;
    } const steps[] = {{"SetTrendLinkPoint", grid, grid}, {"SetTrendLinkMachine", !grid, grid}, {"SetTrendLinkAll", !grid, !grid}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.level);
        ASSERT_TRUE(RunCommand(QLatin1String(step.level)));
        ASSERT_TRUE(RunCommand(QStringLiteral("ApplySameTrendPlots")));
        EXPECT_EQ(front->ShowGrid(), !grid);
        EXPECT_EQ(same->ShowGrid(), step.sameGrid);
        EXPECT_EQ(other->ShowGrid(), step.otherGrid);
    }
    // The alarm limits follow too.
    front->setShowAlarm(!front->ShowAlarm());
    // The link level is still the widest one from the last step, so both other windows must take
    // the alarm-limit display as well.
    ASSERT_TRUE(RunCommand(QStringLiteral("ApplySameTrendPlots")));
    EXPECT_EQ(same->ShowAlarm(), front->ShowAlarm());
    EXPECT_EQ(other->ShowAlarm(), front->ShowAlarm());
    ResetCommandRegistry();
    WithdrawService<ManualEntryTrends>(trends);
    if (ManualEntryPanes *panes = TheService<ManualEntryPanes>())
        WithdrawService<ManualEntryPanes>(panes);
    // The opener is a local object, so the global pointer to it is cleared before it goes out of
    // scope.
    SetWindowOpener(nullptr);
}

// "Show trend" on a manual value of a day's list opens a new trend of the
// point with its cursor on that day's value, not on the newest.
TEST_F(ManualTrend, ShowTrendOnAListRowPutsTheCursorAtTheRowsDate)
{
    spectrumtest::PopupOpener opener;
    SetWindowOpener(&opener);
    RegisterManualEntryTrend();
    RegisterMeasurementListCommands();
    auto *list = new frmTrendList;
    list->setMachineID(m1);
    // Fills the list with the values of one day. The machine must be set before, as the list is
    // read for that machine.
    list->RefreshLISTByDate(kDay + 1);
    list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
    opener.active = list;
    // A row's key is kept in the user data of its first column, and the rows searched for here are
    // those whose key starts with "M". If none is found, the test stops before the null pointer is
    // used.
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < list->lvList()->topLevelItemCount(); ++i)
        if (list->lvList()->topLevelItem(i)->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('M')))
            row = list->lvList()->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the tree widget itself.
    QTest::mouseClick(list->lvList()->viewport(), Qt::LeftButton, {},
                      list->lvList()->visualItemRect(row).center());
    // Confirms that the click selected the row and that the list holds its day, since the command
    // below works from what the list has stored.
    ASSERT_EQ(list->TypeGrafic(), 4);
    ASSERT_EQ(list->ListDate(), qint32(kDay + 1));

    // The same command is run twice with the same row selected. The number of open trends must go
    // from 1 to 2, and the last in the list is the one just opened.
    for (int opened = 1; opened <= 2; ++opened) { // a new window each time
        ASSERT_TRUE(RunCommand(QStringLiteral("ShowTrendOfMeasurementList")));
        const QList<frmMETrend *> trends = OpenWindowsOf<frmMETrend>();
        ASSERT_EQ(trends.size(), opened);
        EXPECT_EQ(trends.last()->PointID(), pointP);
        EXPECT_EQ(trends.last()->Count(), 5);
        EXPECT_EQ(trends.last()->CursorRow(), 3); // 85 bar, the day after the oldest
        EXPECT_DOUBLE_EQ(trends.last()->CursorDate(), kDay + 1);
    }
    // No object in the test owns these windows. Left open, they would be counted by other tests
    // that use OpenWindowsOf, such as the next one, which expects exactly one trend.
    for (frmMETrend *w : OpenWindowsOf<frmMETrend>())
        delete w;
    delete list;
    ResetCommandRegistry();
    WithdrawService<ManualEntryTrends>(TheService<ManualEntryTrends>());
    WithdrawService<ManualEntryPanes>(TheService<ManualEntryPanes>());
    WithdrawService<TotalValueTables>(TheService<TotalValueTables>());
    SetWindowOpener(nullptr);
}

TEST_F(ManualTrend, TheEntryWindowsTrendFollowsItsSelectedPoint)
{
    // A second point on the same machine with a single value, so that the counts 5 and 1 show
    // which point the trend is drawing.
    const qint32 second = Point(m1, QStringLiteral("Q"), 1);
    ASSERT_TRUE(SaveManualValue(db, second, 7, kDay, kDay).IsWritten());
    RegisterManualEntryTrend();
    frmMETransfer entry(nullptr, &db);
    // Makes the node current and then calls NodeSelected directly. The ASSERT leaves only this
    // lambda: with a missing node the test records a failure and goes on with the old selection.
    auto select = [&](const QString &key) {
        QTreeWidgetItem *item = FindTreeNode(entry.tvTreeView, key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        entry.tvTreeView->setCurrentItem(item);
        entry.NodeSelected();
    };
    select(QStringLiteral("I%1").arg(plantA));
    select(QStringLiteral("M%1").arg(m1));
    select(QStringLiteral("H%1").arg(pointP));
    ASSERT_TRUE(entry.cmdShowTrend->isEnabled());
    entry.cmdShowTrend->click();
    QList<frmMETrend *> open = OpenWindowsOf<frmMETrend>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->Count(), 5);
    // Another point: the same window shows it.
    select(QStringLiteral("H%1").arg(second));
    // The list of open windows is read again, because a second window instead of a reused one
    // would only show up in a new list.
    open = OpenWindowsOf<frmMETrend>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->PointID(), second);
    EXPECT_EQ(open.first()->Count(), 1);
    // Closing the entry window doesn't delete the trend, so the test deletes it itself.
    entry.close();
    delete open.first();
    WithdrawService<ManualEntryTrends>(TheService<ManualEntryTrends>());
    WithdrawService<ManualEntryPanes>(TheService<ManualEntryPanes>());
}

// Checks the plot's arithmetic without a window: slot centres, the row under an x position, and
// the division of the value axis.
TEST(ManualTrendPlot, SlotsRowsAndValueAxis)
{
    ManualTrendGeometry g;
    g.L = 100;
    g.R = 50;
    g.Width = 1150; // plot width 1000, right edge 1100
    g.Count = 4;
    // Four slots of 1000 / 4 = 250 units, with the newest value in the rightmost. Row 0 lies at
    // 100 + 3.5 * 250 = 975, row 1 at 100 + 2.5 * 250 = 725 and row 3 at 100 + 0.5 * 250 = 225.
    const std::pair<int, double> centres[] = {{0, 975}, {1, 725}, {3, 225}};
    for (const auto &[row, x] : centres)
        EXPECT_DOUBLE_EQ(ManualTrendX(g, row), x);
    // n - round((x - L) n / W), halves to even; not limited to the rows.
    const std::pair<double, int> under[] = {{1100, 0}, {980, 0}, {850, 1}, {700, 2}, {150, 4}, {101, 4}, {1300, -1}};
    for (const auto &[x, row] : under) {
        SCOPED_TRACE(x);
        EXPECT_EQ(ManualTrendRowAt(g, x), row);
    }
    g.Count = 1; // a single value: picture width / 2 + L - R, whatever the date
    // 1150 / 2 + 100 - 50 = 625. The slot formula would give 600 for one value, so the single
    // value is a case of its own.
    EXPECT_DOUBLE_EQ(ManualTrendX(g, 0), 625);
    // 120 - 100 - 50 leaves a width of -30, and the result is -1 instead of a division by a
    // useless width.
    g.Width = 120; // no plot width: no row under the mouse
    EXPECT_EQ(ManualTrendRowAt(g, 110), -1);

    // Divisions is the number of whole steps in the range: 2500 / 400 = 6.25 gives 6, and 12 / 5 =
    // 2.4 gives 2. Ranges of 0.03 and 0 still get one division. A negative range keeps the
    // smallest step and gives a negative count, -10 / 0.1 = -100, so a loop over the divisions
    // runs zero times.
    const struct
    {
        float range;
        double step;
        int decimals, divisions;
    } axes[] = {{100, 10, 1, 10}, {2500, 400, 0, 6}, {1000, 100, 0, 10}, {12, 5, 1, 2},   {1, 0.1, 3, 10},
                {0.03f, 0.1, 3, 1}, {0, 0.1, 3, 1}, {-10, 0.1, 3, -100}, {250000, 100000, 0, 2}};
    for (const auto &a : axes) {
        SCOPED_TRACE(a.range);
        const ManualValueAxis axis = ManualValueDivision(a.range);
        EXPECT_DOUBLE_EQ(axis.Step, a.step);
        EXPECT_EQ(axis.Decimals, a.decimals);
        EXPECT_EQ(axis.Divisions, a.divisions);
    }
    EXPECT_EQ(ManualValueText(416.66, 0), QStringLiteral("417"));
    EXPECT_EQ(ManualValueText(2.5, 3), QStringLiteral("2.500"));
}

// Paints the plot into an image and reads single pixels back, for screen and report output, with
// the bands on, off and without limits.
TEST(ManualTrendPlot, MarkersLieInTheirBandsInTheColoursOfTheirStates)
{
    // Newest first: 10 danger low, 25 warning low, 50 inside, 85 warning high, 95 danger high.
    QList<ManualValueRow> rows;
    const double values[] = {10, 25, 50, 85, 95};
    for (int i = 0; i < 5; ++i)
        rows << ManualValueRow{i + 1, kDay - i, values[i], false};
    // One state per row, in the order of the rows: 3 is danger, 2 warning, 1 inside the limits and
    // 0 no state, which is drawn as a black marker.
    const QList<quint8> states{3, 2, 1, 2, 3};
    const QList<quint8> none{0, 0, 0, 0, 0};
    const QColor red(255, 0, 0), yellow(255, 255, 0), green(0, 255, 0), black(0, 0, 0);
    // The bands are pale versions of the marker colours, so a pixel tells whether it belongs to a
    // marker or to the band behind it.
    const QColor bandRed(255, 192, 192), bandYellow(255, 255, 192), bandGreen(192, 255, 192), back(240, 240, 240);
    const struct
    {
        const char *name;
        bool screen, showAlarm, limits;
        std::vector<QColor> markers, bands;
    } cases[] = {
        {"screen with bands", true, true, true, {red, yellow, green, yellow, red},
         {bandRed, bandYellow, bandGreen, bandYellow, bandRed}},
        {"report picture with bands", false, true, true, {red, yellow, green, yellow, red},
         {bandRed, bandYellow, bandGreen, bandYellow, bandRed}},
        {"bands switched off", true, false, true, {red, yellow, green, yellow, red}, {back, back, back, back, back}},
        {"no limits: plain background, black markers", false, true, false, {black, black, black, black, black},
         {back, back, back, back, back}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ManualTrendInput in;
        // The input holds pointers only, so rows and the state lists are declared outside the loop
        // and outlive the painting.
        in.Rows = &rows;
        in.States = c.limits ? &states : &none;
        in.RangeHI = 100;
        // Without limits the four fields keep their defaults. Together with the zero states this
        // gives the plain background, even though ShowAlarm is on in that case.
        if (c.limits) {
            in.DangerHI = 90;
            in.AlertHI = 80;
            in.AlertLO = 30;
            in.DangerLO = 20;
        }
        in.ShowAlarm = c.showAlarm;
        in.ShowGrid = false;
        in.ColorTrendBack = 0xF0F0F0;
        in.Screen = c.screen;
        QImage image(700, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        ManualTrendResult r;
        {
            // The canvas lives in a block of its own so that it is gone, and the painting
            // finished, before the image's pixels are read.
            PlotCanvas canvas(&image);
            r = PaintManualTrendPlot(canvas, in);
        }
        ASSERT_EQ(r.Geometry.Count, 5);
        const double slot = r.Geometry.W() / 5;
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            // Geometry and markers are in plot units, 15 to an image pixel, hence the division by
            // 15 wherever a pixel is read. The 40 units added below are a little under 3 pixels.
            const QPointF m = r.Markers[size_t(i)].center();
            EXPECT_NEAR(m.y(), ManualTrendY(r.Geometry, float(values[i])), 1e-9);
            // Right of the centre: clear of the line to the older value, drawn over a report square.
            EXPECT_EQ(image.pixelColor(int((m.x() + 40) / 15), int(m.y() / 15)), c.markers[size_t(i)]);
            // Beside the marker, off the trend line: the band of its value.
            EXPECT_EQ(image.pixelColor(int((m.x() - 0.4 * slot) / 15), int(m.y() / 15)), c.bands[size_t(i)]);
        }
    }
}

TEST(ManualTrendReport, TitleLocationRangeLimitsAndTable)
{
    ManualTrendReport r;
    r.NamePlant = QStringLiteral("Plant");
    r.NameMachine = QStringLiteral("Pump");
    r.NamePoint = QStringLiteral("Oil");
    r.UnitStr = QStringLiteral("bar");
    // RangeLO, AlertHI and DangerLO are left at their defaults. The report must print the lower
    // range as 0 all the same, but leave out the two limits that aren't set.
    r.RangeHI = 100;
    r.DangerHI = 90;
    r.AlertLO = 30.5f;
    r.Decimals = 1;
    for (int i = 0; i < 25; ++i)
        r.Rows << ManualValueRow{i + 1, kDay - i, 40.0 + i, false};
    for (int i = 0; i < 25; ++i)
        r.States << quint8(i == 0 ? 3 : 1);
    ReportDocument doc;
    // With a null heading the report prints its own title. EndDoc has to come before the PDF is
    // written from the document.
    PrintTrendReportME(doc, nullptr, r);
    ASSERT_TRUE(doc.EndDoc().IsWritten());
    const QString text = PdfText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("TREND REPORT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Plant\\Pump\\Oil")));
    // The set limits only, after the range lines, in their order.
    const QString lines[] = {QStringLiteral("Range HI: 100 bar"), QStringLiteral("Range LO: 0 bar"),
                             QStringLiteral("Danger HI: 90 bar"), QStringLiteral("Warning LO: 30.5 bar")};
    // Each line must be found further on than the one before, which checks the order. A missing
    // line gives -1 and fails the same comparison.
    qsizetype at = 0;
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const qsizetype found = text.indexOf(line);
        EXPECT_GT(found, at);
        at = found;
    }
    EXPECT_FALSE(text.contains(QStringLiteral("Warning HI")));
    EXPECT_FALSE(text.contains(QStringLiteral("Danger LO")));
    // Rows 1 (the newest, danger) to 25.
    EXPECT_TRUE(text.contains(QStringLiteral("40.0 bar")));
    // The newest row has 40 and the 25th has 40 + 24 = 64, so this is the last row's value. Table
    // values use the fixed number of decimals, while the limits above show decimals only where
    // needed: 90, but 30.5.
    EXPECT_TRUE(text.contains(QStringLiteral("64.0 bar")));
    EXPECT_TRUE(text.contains(QStringLiteral("Danger")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b25\\s"))));

    // A heading replaces the title.
    QTextDocument heading(QStringLiteral("Acme Works"));
    ReportDocument withHeading;
    PrintTrendReportME(withHeading, &heading, r);
    ASSERT_TRUE(withHeading.EndDoc().IsWritten());
    const QString headed = PdfText(withHeading);
    EXPECT_TRUE(headed.contains(QStringLiteral("Acme Works")));
    EXPECT_FALSE(headed.contains(QStringLiteral("TREND REPORT")));
}

// The print preview's document and the word processor, as the window uses them.
struct WordPreview : ReportPrinting
{
    // Records what the window sends instead of showing or printing it. The RTF file is read inside
    // the call because the window removes it afterwards.
    ReportDocument document;
    int shown = 0;
    QStringList sentFiles;
    QByteArray sentRtf;
    QSize sentPicture;
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override { ++shown; }
    bool PrintPreviewDocument(QString *) override { return false; }
    bool SendPictureToWordProcessor(const QImage &image, QString *) override
    {
        sentPicture = image.size();
        return true;
    }
    bool SendRtfFileToWordProcessor(const QString &path, QString *) override
    {
        sentFiles << path;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            sentRtf = file.readAll();
        return true;
    }
};

// Sent to the word processor through the program's own preview, the trend
// report is a document of the user's documents folder, with the permissions
// of the user's new files.
TEST_F(ManualTrend, TheReportSentToTheWordProcessorIsADocumentOfTheUsers)
{
    ProvidePrintPreviewService();
    // Takes the place of the desktop: it notes the path and reports success, so no word processor
    // is started.
    struct : DesktopOpener
    {
        QStringList opened;
        bool OpenFile(const QString &path) override
        {
            opened << path;
            return true;
        }
    } opener;
    ProvideService<DesktopOpener>(&opener);
    const QString folder = TestScratchFolder(QStringLiteral("sent"));
    SetWordExportFolderOverride(folder);
    // With this mask, an ordinary new file created with 0666 ends up as 0644, the mode checked
    // below. A file created with owner-only permissions would stay at 0600 and fail the check.
    const ScopedUmask mask(022);
    frmMETrend w;
    Open(w, pointP);
    w.Send2WordReport();
    // The folder override and the services are global, so they are undone before the first ASSERT;
    // a failure there would leave the test early.
    SetWordExportFolderOverride(QString());
    WithdrawService<DesktopOpener>(&opener);
    WithdrawPrintPreviewService();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].startsWith(folder)) << opener.opened[0].toStdString();
    EXPECT_EQ(FileModeBits(opener.opened[0]), mode_t(0644));
    // Exactly one file means that no intermediate file stays beside the document.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

TEST_F(ManualTrend, TheWindowsReportGoesToThePreviewAndTheWordProcessor)
{
    WordPreview preview;
    ProvideService<ReportPrinting>(&preview);
    frmMETrend w;
    Open(w, pointP);
    w.ShowReport();
    EXPECT_EQ(preview.shown, 1);
    const QString text = PdfText(preview.document);
    EXPECT_TRUE(text.contains(QStringLiteral("A\\M1\\P")));
    EXPECT_TRUE(text.contains(QStringLiteral("Warning HI: 80 bar")));
    EXPECT_TRUE(text.contains(QStringLiteral("95.0 bar")));

    // The two calls take different paths: the first sends the report as an RTF file, the second a
    // picture of the window. Hence one sent file in total.
    w.Send2WordReport();
    w.Copy2Word();
    WithdrawService<ReportPrinting>(&preview);
    ASSERT_EQ(preview.sentFiles.size(), 1);
    EXPECT_FALSE(QFile::exists(preview.sentFiles[0])); // not left behind
    EXPECT_TRUE(preview.sentRtf.contains("TREND REPORT"));
    EXPECT_TRUE(preview.sentRtf.contains("Danger LO: 20 bar"));
    EXPECT_TRUE(preview.sentRtf.contains("\\red255\\green0\\blue0"));   // a danger cell
    EXPECT_TRUE(preview.sentRtf.contains("\\red200\\green200\\blue250")); // the header shade
    // The picture has device pixels, so on a scaled display it is larger than the window's logical
    // size by the pixel ratio.
    EXPECT_EQ(preview.sentPicture, w.size() * w.devicePixelRatio());
}

// The report's numbers are shown numbers: they take the system locale's
// decimal sign (test_routes.commalocale runs this under de_DE).
TEST_F(ManualTrend, ShownNumbersOfTheReportFollowTheLocale)
{
    // The expected texts depend on the locale the test runs under, so the same test holds with a
    // decimal point and with a comma.
    const bool comma = QLocale::system().decimalPoint() == QStringLiteral(",");
    const auto shown = [comma](const char *fixed, const char *german) {
        return QString::fromUtf8(comma ? german : fixed);
    };
    // These settings replace those of SetUp and must be saved before the window opens and reads
    // them. 99.5 and 80.25 are exact in binary, so the float adds no stray digits to the shown
    // text.
    ManualPointSettingsWrite settings;
    settings.UnitStr = QStringLiteral("bar");
    settings.RangeHI = 99.5f;
    settings.AHiD = 90;
    settings.AHiW = 80.25f;
    ASSERT_TRUE(SaveManualPointSettings(db, pointP, settings).IsWritten());
    WordPreview preview;
    ProvideService<ReportPrinting>(&preview);
    frmMETrend w;
    Open(w, pointP);
    w.ShowReport();
    WithdrawService<ReportPrinting>(&preview);
    const QString text = PdfText(preview.document);
    // Whole numbers are the same in both locales, so only the three texts with a decimal sign have
    // two forms.
    for (const QString &line : {shown("Range HI: 99.5 bar", "Range HI: 99,5 bar"), QStringLiteral("Range LO: 0 bar"),
                                QStringLiteral("Danger HI: 90 bar"), shown("Warning HI: 80.25 bar", "Warning HI: 80,25 bar"),
                                shown("95.0 bar", "95,0 bar")})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
}

} // namespace
