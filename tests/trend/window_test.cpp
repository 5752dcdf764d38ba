/*
 * Opens trend windows on a small test database and drives them by mouse, keys, toolbar and
 * commands, then checks the window state, the settings and the stored rows. State() exposes what
 * the last load and paint produced, so most tests follow one path: prepare rows or settings, open
 * the window, act, compare. Measurements, markers and cursors count from 1, while the fixture's ID
 * lists count from 0. Settings, hooks and flags such as CurrentFilter, GraphViewActive and the
 * window opener are shared by the whole program, so they are set before the step that reads them.
 */
#include "trend_fixture.h"
#include "common/ui/warning.h"

#include "alarms/alarmstatus.h"
#include "common/windowopener.h"
#include "database/demodata.h"
#include "common/mainwindowstate.h"
#include "common/ui/picturebox.h"
#include "spectrum/ui/frmspectru.h"
#include "database/trendseries.h"
#include "focuswalk.h"
#include "readok.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/machineplots.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/trendwindows.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace trendtest;

namespace {

// Positions handed to the mouse handlers are twips within a plot picture. SlotX takes them from
// the geometry of the last paint, so it needs a window that has already drawn the plot in
// question.
class TrendWindow : public TrendWindowTest
{
protected:
    // Twips x of point k of plot `index` as last painted.
    static double SlotX(const frmTrend &w, int index, int k) { return TrendSlotX(w.State().Geometry[size_t(index)], k); }
};

} // namespace

// Layout 6 shows the overall, bearing and envelope plots together. Plot index 0 is the overall
// plot, 1 the bearing plot and 2 the envelope plot in Painted, Geometry and Picture.
TEST_F(TrendWindow, LoadsTheRisingTrendWithAlarmColoursAndBaseline)
{
    frmTrend *w = F.Window(F.dirH, 6);
    const TrendWindowState &s = w->State();
    ASSERT_TRUE(s.OverallHasData && s.BCHasData && s.EnvelopeHasData);
    ASSERT_EQ(s.OverallCount, kMeasurements);
    for (int k = 1; k <= kMeasurements; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(s.OverallPoints[size_t(k)].Value, Fixture::OverallOf(k));
        // Point k pairs with dataIds[k - 1]: the point arrays leave element 0 unused, the
        // fixture's list does not.
        EXPECT_EQ(s.OverallPoints[size_t(k)].DataID, F.dataIds[size_t(k - 1)]);
        EXPECT_NEAR(s.BCPoints[size_t(k)].Value, 0.1f * float(k), 1e-6);
        // Below 4.5 green, from 4.5 yellow, from 7.1 red.
        const quint32 expected = k < 5 ? 0x00FF00u : k < 8 ? 0x00FFFFu : 0x0000FFu;
        // Marker colours hold red in the lowest byte, so 0x0000FF is red and 0x00FFFF is yellow.
        // The values rise by 1 per measurement: 4 is still green, 5 passes the warning level 4.5,
        // and 8 is the first above the danger level 7.1.
        EXPECT_EQ(s.Painted[0].MarkerColours[size_t(k)], expected);
        EXPECT_FALSE(s.Painted[0].Markers[size_t(k)].isEmpty());
    }
    EXPECT_EQ(s.Painted[0].BaselineIndex, 1);
    EXPECT_TRUE(s.OverallPoints[1].Baseline);
    EXPECT_FLOAT_EQ(s.OverallWarning(), 4.5f);
    EXPECT_FLOAT_EQ(s.OverallDanger(), 7.1f);
    // The largest overall value is 8, and the automatic scale goes up to the round full scale 10
    // above it.
    EXPECT_FLOAT_EQ(s.GetRangeYRMS, 10.0f);
    EXPECT_TRUE(s.AlarmLevelsSet);
    EXPECT_EQ(s.OverallCursor, kMeasurements);
    EXPECT_EQ(w->CursorDataID(), F.dataIds.back()); // the overall plot is painted last
    EXPECT_EQ(s.Caption, QStringLiteral("Plant 1\\Fan\\P1\\Horizontal"));
    EXPECT_TRUE(w->ToolbarButton(1)->isEnabled());
    // Button 8 saves moved alarm lines and stays hidden while there is nothing to save.
    EXPECT_FALSE(w->ToolbarButton(8)->isVisible());
    EXPECT_TRUE(s.Painted[0].RangeLabel.startsWith(QStringLiteral(" [Auto] ")));
}

TEST_F(TrendWindow, ImperialUnitsConvertVelocityLevelsOnly)
{
    // The unit setting is saved before the window opens, so the first load already converts: 4.5
    // mm/s / 25.4 is about 0.177. The bearing level is an acceleration and keeps its 0.5.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("1"));
    frmTrend *w = F.Window(F.dirH);
    EXPECT_NEAR(w->State().OverallWarning(), 4.5f / 25.4f, 1e-6);
    EXPECT_FLOAT_EQ(w->State().BCWarning(), 0.5f);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = 3 WHERE DirectionID = ?"), {F.dirH}));
    // The alarm unit belongs to the direction's row, so the changed value takes effect only with a
    // reload. The stored 4.5 is then taken as it stands, although the imperial setting is still
    // on.
    w->RefreshTREND();
    EXPECT_FLOAT_EQ(w->State().OverallWarning(), 4.5f); // g is g in both systems
}

TEST_F(TrendWindow, DirectionWithoutMeasurementsTakesTheNoDataPath)
{
    // Three ways to have nothing to show: a direction that exists but has no measurement, the ID
    // 0, and an ID that is not in the table. They must end in the same state.
    for (const QVariant &dir : {F.dirV, QVariant(0), QVariant(987654)}) {
        SCOPED_TRACE(dir.toInt());
        frmTrend *w = F.Window(dir);
        EXPECT_FALSE(w->RefreshTREND());
        EXPECT_EQ(w->CursorDataID(), 0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Overall"));
        EXPECT_FALSE(w->ToolbarButton(1)->isEnabled());
        EXPECT_FALSE(w->Picture(0)->isVisibleTo(w));
        // Drawing without points has no result to compare; the call only has to return without
        // touching the empty point arrays.
        w->DrawGraph(0);
        delete w;
    }
}

TEST_F(TrendWindow, ArrowKeysMoveTheCursorsAndIgnoreAutoRepeatReleases)
{
    frmTrend *w = F.Window(F.dirH, 6);
    // The cursor starts on the newest measurement, 8, so three steps left end on 5.
    for (int i = 0; i < 3; ++i)
        w->Form_KeyDown(37, 0);
    EXPECT_EQ(w->State().OverallCursor, 5);
    EXPECT_TRUE(w->State().ArrowKeyHeld);
    // X11 repeats a held key as release/press pairs: the repeated release is no release.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), true);
    // The last constructor argument marks the event as an auto-repeat. If the window took it for a
    // real release, it would end the key hold in the middle of a long press.
    QApplication::sendEvent(w, &repeatRelease);
    EXPECT_TRUE(w->State().ArrowKeyHeld);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    EXPECT_FALSE(w->State().ArrowKeyHeld);
    // After the real release the three plots agree on measurement 5. That is index 4 in the ID
    // list and four days after the first date, since the measurements lie one day apart.
    EXPECT_EQ(w->State().BCCursor, 5);
    EXPECT_EQ(w->State().EnvelopeCursor, 5);
    EXPECT_EQ(w->CursorDataID(), F.dataIds[4]);
    EXPECT_DOUBLE_EQ(w->CursorDate(), kFirstDate + 4);

    // Ten steps from 5 would lead to -5, so this checks the stop at measurement 1. The twelve
    // steps right below would lead to 13 and must stop at 8.
    for (int i = 0; i < 10; ++i)
        w->Form_KeyDown(37, 0);
    w->Form_KeyUp(37, 0);
    EXPECT_EQ(w->State().OverallCursor, 1);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    for (int i = 0; i < 12; ++i)
        QApplication::sendEvent(w, &right);
    w->Form_KeyUp(39, 0);
    EXPECT_EQ(w->State().OverallCursor, kMeasurements);
}

TEST_F(TrendWindow, ClicksSelectTheMeasurementOfTheSlotAndMarkers)
{
    frmTrend *w = F.Window(F.dirH, 6);
    // A reference, so it shows the geometry of the latest paint even after the clicks below have
    // redrawn the plot.
    const TrendPlotGeometry &g = w->State().Geometry[0];
    // XScale is slots per twip, so its inverse is the width of one slot in twips. The press then
    // lies 0.3 slots left of point 3 and 0.7 slots right of point 2.
    const double slot = 1.0 / g.XScale;
    // Left half of slot 3: measurement 3.
    w->picTrend_MouseDown(0, 1, 0, SlotX(*w, 0, 3) - 0.3 * slot, g.T + 500);
    EXPECT_EQ(w->State().OverallCursor, 3);
    EXPECT_EQ(w->State().EnvelopeCursor, 3);
    // A press in the left margin leaves the cursor.
    w->picTrend_MouseDown(0, 1, 0, g.L / 2, g.T + 500);
    EXPECT_EQ(w->State().OverallCursor, 3);
    // A real click on the marker square of measurement 6 of the bearing plot.
    const QRectF m = w->State().Painted[1].Markers[6];
    // An empty rectangle would mean the marker was not painted, and its centre would be no place
    // to click. The rectangle is a copy, so press and release hit the same spot even if the press
    // redraws the plot.
    ASSERT_FALSE(m.isEmpty());
    SendMouse(w->Picture(1), QEvent::MouseButtonPress, Qt::LeftButton, m.center().x(), m.center().y());
    SendMouse(w->Picture(1), QEvent::MouseButtonRelease, Qt::LeftButton, m.center().x(), m.center().y());
    // GraphActive counts from 1, so the picture with index 1 gives 2.
    EXPECT_EQ(w->GraphActive(), 2);
    EXPECT_EQ(w->State().BCCursor, 6);
    EXPECT_EQ(w->State().OverallCursor, 6);
    // Hovering a marker shows its value tip; a move over the plot hides it.
    SendMouse(w->Picture(0), QEvent::MouseMove, Qt::NoButton, w->State().Painted[0].Markers[8].center().x(),
              w->State().Painted[0].Markers[8].center().y());
    EXPECT_TRUE(w->State().lblCursor[0].contains(QStringLiteral(" = 8.00")));
    SendMouse(w->Picture(0), QEvent::MouseMove, Qt::NoButton, g.L + 10, g.T + 10);
    EXPECT_TRUE(w->State().lblCursor[0].isEmpty());
}

TEST_F(TrendWindow, AlarmLineDragAndSaveRoundTrip)
{
    ProgramSettings.LiveAlarmChange = true;
    // The update flag is cleared first, so that finding it set at the end can only come from
    // saving the alarm level.
    ASSERT_TRUE(StoreAlarmStatus(F.Db(), false));
    frmTrend *w = F.Window(F.dirH);
    ASSERT_TRUE(w->AlarmHandlesShown());
    // A copy this time: the expected level is worked out with the scale from before the drag,
    // whatever a redraw changes in between.
    const TrendPlotGeometry g = w->State().Geometry[0];
    // Drag the warning line 300 twips down with real mouse events on its handle.
    const double top = w->AlarmHandleTop(0, false);
    const double x = g.L + g.W / 2.0;
    // The press lies 20 twips below the handle's top and the move ends at 320, which makes the 300
    // twips of the drag.
    SendMouse(w->Picture(0), QEvent::MouseButtonPress, Qt::RightButton, x, top + 20);
    EXPECT_TRUE(w->State().AlarmDragging[0][0]);
    EXPECT_TRUE(w->State().AlarmCaption[0].endsWith(QStringLiteral(" mm/s")));
    SendMouse(w->Picture(0), QEvent::MouseMove, Qt::RightButton, x, top + 320);
    SendMouse(w->Picture(0), QEvent::MouseButtonRelease, Qt::RightButton, x, top + 320);
    // The level follows the pointer: its height above the zero line at T + H, in twips, times the
    // value per twip in YScale.
    const float expected = float((g.T + g.H - (top + 320)) * double(g.YScale));
    EXPECT_NEAR(w->State().OverallWarning(), expected, 1e-4);
    EXPECT_LT(w->State().OverallWarning(), 4.5f);
    EXPECT_TRUE(w->ToolbarButton(8)->isVisible());

    // Button 8 stores the levels and hides itself again, since nothing is left to save.
    w->Toolbar1_ButtonClick(8);
    EXPECT_FALSE(w->ToolbarButton(8)->isVisible());
    const auto stored = F.Db().SelectValue(QStringLiteral("SELECT OverallW FROM Direction WHERE DirectionID = ?"), {F.dirH});
    ASSERT_TRUE(stored);
    EXPECT_NEAR(stored->toFloat(), w->State().OverallWarning(), 1e-4);
    // Only the warning line was moved, so the danger level must come through the save with its old
    // value.
    EXPECT_NEAR(F.Db().SelectValue(QStringLiteral("SELECT OverallD FROM Direction WHERE DirectionID = ?"), {F.dirH})
                    ->toFloat(),
                7.1f, 1e-5);
    const auto status = ReadAlarmStatus(F.Db());
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->FlagMustUpdate);

    // A newly opened window reads the level from the database, which shows that the saved value
    // survives the round trip and was not merely kept in the first window.
    frmTrend *again = F.Window(F.dirH);
    EXPECT_NEAR(again->State().OverallWarning(), w->State().OverallWarning(), 1e-4);
}

// Dragging a warning line whose danger level is not set stops at the zero
// line: no negative level reaches the database.
TEST_F(TrendWindow, DragWithUnsetPartnerNeverSavesANegativeLevel)
{
    ProgramSettings.LiveAlarmChange = true;
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET OverallD = 0 WHERE DirectionID = ?"), {F.dirH}));
    frmTrend *w = F.Window(F.dirH);
    // A danger level of 0 counts as not set. Compared as a number it would colour even the first
    // value, 1, red.
    EXPECT_EQ(w->State().Painted[0].MarkerColours[1], 0x00FF00u); // not yellow or red for a level of 0
    w->lblChAlarm_MouseDown(0, false, 1, 0, 500, 10);
    // The pointer goes from 10 to 20000, far below the plot, where the height above the zero line
    // would turn negative. Normally the partner level also bounds a line, but here only the zero
    // line can stop it.
    w->lblChAlarm_MouseMove(0, false, 1, 0, 500, 20000);
    w->lblChAlarm_MouseUp(0, false, 1, 0, 500, 20000);
    EXPECT_GE(w->State().OverallWarning(), 0.0f);
    // Exactly 0 is expected, the value at the stop, and not just something that is not negative.
    EXPECT_EQ(w->State().OverallWarning(), 0.0f);
    ASSERT_TRUE(w->UpdateAlarm());
    EXPECT_GE(F.Db().SelectValue(QStringLiteral("SELECT OverallW FROM Direction WHERE DirectionID = ?"), {F.dirH})
                  ->toFloat(),
              0.0f);
}

TEST_F(TrendWindow, AFailedAlarmSaveIsReported)
{
    QStringList warnings;
    // The hook collects the warning texts, so the test can count them and read what the user would
    // be told.
    SetWarningHook([&](const QString &text) { warnings << text; });
    frmTrend *w = F.Window(F.dirH);
    CurrentDatabase.IsReadOnly = true;
    EXPECT_FALSE(w->UpdateAlarm());
    EXPECT_EQ(warnings.size(), 1);
    // The flag is taken back so that the second failure has one cause only, the missing row.
    CurrentDatabase.IsReadOnly = false;
    // The rows that refer to the direction go first and the direction last, which also holds where
    // the database enforces the reference.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("DELETE FROM Data WHERE DirectionID = ?"), {F.dirH}));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("DELETE FROM EnvelopeData WHERE DirectionID = ?"), {F.dirH}));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("DELETE FROM Direction WHERE DirectionID = ?"), {F.dirH}));
    // An update that finds no row to change counts as a failure too and gives its own warning.
    EXPECT_FALSE(w->UpdateAlarm());
    EXPECT_EQ(warnings.size(), 2);
}

// A read the database refuses shows its reason, never an empty trend; a
// failed save tells why.
TEST_F(TrendWindow, RefusedReadsAndWritesShowTheDatabasesReason)
{
    QStringList warnings;
    SetWarningHook([&](const QString &text) { warnings << text; });
    frmTrend *w = F.Window(F.dirH);
    ASSERT_TRUE(warnings.isEmpty());
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    EXPECT_FALSE(w->RefreshTREND());
    // One refused table gives one warning for the whole reload, though the overall and bearing
    // values could still be read.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("EnvelopeData"), Qt::CaseInsensitive)) << warnings[0].toStdString();

    ASSERT_TRUE(F.Db().Execute(QStringLiteral("ALTER TABLE Direction RENAME COLUMN TrendPlot TO Gone")));
    // 255 is also the answer for a layout that was never stored, so the return value alone does
    // not tell a failed read. The warning does: this read and the update below add one each, 1 + 2
    // = 3.
    EXPECT_EQ(w->GetTrendPlot(), 255);
    EXPECT_FALSE(w->UpdateTrendPlot());
    EXPECT_EQ(warnings.size(), 3);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("ALTER TABLE Direction RENAME COLUMN OverallW TO Gone2")));
    EXPECT_FALSE(w->UpdateAlarm());
    ASSERT_EQ(warnings.size(), 4);
    EXPECT_TRUE(warnings[3].contains(QLatin1String("OverallW"))) << warnings[3].toStdString();
}

TEST_F(TrendWindow, LinkedSpectrumWindowLoadsTheMeasurementUnderTheCursor)
{
    frmTrend *w = F.Window(F.dirH, 6);
    auto *spectrum = new frmSpectru;
    spectrum->resize(600, 400);
    // The pair is linked by a window handle, not by a pointer, and the flag marks the trend window
    // as one that leads a spectrum window.
    w->setIsTrendSpectrum(true);
    w->setHwndSpectru(WindowHandle(spectrum));
    // A press on slot 3 loads the third measurement, index 2 in the ID list. Unlike a held key, a
    // mouse press loads the spectrum at once.
    w->picTrend_MouseDown(0, 1, 0, SlotX(*w, 0, 3), w->State().Geometry[0].T + 300);
    EXPECT_EQ(spectrum->SpectruID(), F.dataIds[2]);
    EXPECT_EQ(spectrum->TypeGrafic(), 1);
    // A held key moves the cursor only; the release reloads the spectrum.
    w->Form_KeyDown(39, 0);
    EXPECT_EQ(spectrum->SpectruID(), F.dataIds[2]);
    w->Form_KeyUp(39, 0);
    EXPECT_EQ(spectrum->SpectruID(), F.dataIds[3]);
    // The envelope plot shows the envelope spectrum.
    w->picTrend_MouseDown(2, 1, 0, SlotX(*w, 2, 5), w->State().Geometry[2].T + 300);
    EXPECT_EQ(spectrum->TypeGrafic(), 3);
    EXPECT_EQ(spectrum->EnvelopeID(), F.envelopeIds[4]);
    // With the envelope plot active the cursor's ID is one of the envelope records, so it must be
    // read together with the active plot.
    EXPECT_EQ(w->CursorDataID(), F.envelopeIds[4]);
    // Closing the trend window closes its spectrum window.
    QPointer<frmSpectru> guard(spectrum);
    EXPECT_TRUE(UnloadWindow(w));
    // No event loop runs in the test, so deletions put off with deleteLater have to be carried out
    // by hand before the guard is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull() || IsUnloaded(guard));
}

TEST_F(TrendWindow, OtherTrendWindowsFollowTheCursorWithinTheLinkLevel)
{
    frmTrend *a = F.Window(F.dirH);
    // Layout 1 shows the bearing plot alone, so the two windows start with different plots of the
    // same direction.
    frmTrend *b = F.Window(F.dirH, 1);
    a->picTrend_MouseDown(0, 1, 0, SlotX(*a, 0, 2), a->State().Geometry[0].T + 300);
    EXPECT_EQ(b->State().BCCursor, kMeasurements); // "SincroCursor" never saved: nobody follows
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("SincroCursor"), QStringLiteral("1"));
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("SincroPlot"), QStringLiteral("1"));
    // Level 1 links the windows of one machine. The windows are already open, so the settings must
    // be read when the cursor moves, not only when a window is created.
    SaveSetting(QStringLiteral("Trend"), QStringLiteral("LevelSincro"), QStringLiteral("1"));
    a->picTrend_MouseDown(0, 1, 0, SlotX(*a, 0, 4), a->State().Geometry[0].T + 300);
    EXPECT_EQ(b->State().BCCursor, 4);
    EXPECT_EQ(b->State().OverallCursor, 4);
    // The click in window a made its overall plot active, and b takes over that choice although
    // its own layout shows only the bearing plot.
    EXPECT_EQ(b->GraphActive(), 1);
    EXPECT_EQ(TrendLinkLevel, 1);
    // Moving b to another machine ID puts it outside the link level, so its cursor stays on 4
    // while a goes to 7.
    b->setMachineID(b->MachineID() + 1000);
    a->picTrend_MouseDown(0, 1, 0, SlotX(*a, 0, 7), a->State().Geometry[0].T + 300);
    EXPECT_EQ(b->State().BCCursor, 4);
}

TEST_F(TrendWindow, ToolBarPlotButtonsChooseTheLayout)
{
    frmTrend *w = F.Window(F.dirH);
    // The plot buttons are switches. Bearing joins the overall plot (3), then releasing overall
    // leaves bearing alone (1) and makes it the active plot.
    w->ToolbarButton(2)->trigger();
    EXPECT_EQ(w->TipDesen(), 3);
    EXPECT_EQ(w->GraphActive(), 1);
    w->ToolbarButton(1)->trigger();
    EXPECT_EQ(w->TipDesen(), 1);
    EXPECT_EQ(w->GraphActive(), 2);
    EXPECT_TRUE(w->Picture(1)->isVisibleTo(w));
    EXPECT_FALSE(w->Picture(0)->isVisibleTo(w));
    w->ToolbarButton(2)->trigger(); // the last pressed button released: overall alone
    EXPECT_EQ(w->TipDesen(), 0);
    EXPECT_TRUE(w->ToolbarButton(1)->isChecked());
}

TEST_F(TrendWindow, ColourDialogColoursEveryTrendWindowAndSavesTheFirst)
{
    frmTrend *a = F.Window(F.dirH);
    frmTrend *b = F.Window(F.dirH);
    ColourSettingDialog *d = ShowColourDialog(ColourDialogKind::Trend);
    EXPECT_FALSE(d->SaveEnabled());
    d->SelectEntry(6); // trend background
    EXPECT_EQ(d->FramedCell(), 0); // white
    d->ClickCell(22);
    // The colour reaches both windows before anything is saved; saving only decides what is kept
    // in the settings.
    EXPECT_EQ(a->ColorTrendBack(), 0x00FF0000u);
    EXPECT_EQ(b->ColorTrendBack(), 0x00FF0000u);
    EXPECT_TRUE(d->SaveEnabled());
    d->cmdSave_Click();
    // Colours are stored as signed decimal numbers: 0x00FF0000 is 16711680, and a colour with the
    // top bit set, 0x8000000F, becomes -2147483633.
    EXPECT_EQ(GetSetting(QStringLiteral("Trend"), QStringLiteral("ColorTrendBack")), QStringLiteral("16711680"));
    EXPECT_EQ(GetSetting(QStringLiteral("Trend"), QStringLiteral("ColorAxisBack")), QStringLiteral("-2147483633"));
    d->cmdSetDefault_Click();
    EXPECT_EQ(a->ColorTrendENV(), 0x00FF0000u);
    d->SelectEntry(7);
    // The framed cell follows the entry's current colour. The default envelope colour equals that
    // of cell 22, so selecting the entry frames this cell.
    EXPECT_EQ(d->FramedCell(), 22);
    CloseColourDialog(ColourDialogKind::Trend);
}

// Clicks `item` of the launcher's tree with the left button, as a user does.
static void ClickLauncherNode(frmTrendSpecView *launcher, QTreeWidgetItem *item)
{
    QTreeWidget *tree = launcher->Tree();
    // An item scrolled out of view has a rectangle outside the viewport, and a click there would
    // miss it. The rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the tree widget.
    tree->scrollToItem(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
}

// The launcher's tree opened down to the fixture's machine by clicks.
static void ClickLauncherMachine(frmTrendSpecView *launcher)
{
    QTreeWidgetItem *plant = launcher->Tree()->topLevelItem(0)->child(0);
    ASSERT_NE(plant, nullptr);
    ClickLauncherNode(launcher, plant);
    // The machines are looked up only after the click on the plant. An ASSERT leaves just this
    // helper, so the calling test still runs on to its own checks.
    ASSERT_GT(plant->childCount(), 0);
    ClickLauncherNode(launcher, plant->child(0));
}

TEST_F(TrendWindow, LauncherOpensTrendAndSpectrumPairs)
{
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET FlagKey = '0'")));
    auto *launcher = new frmTrendSpecView;
    launcher->show();
    ClickLauncherMachine(launcher);
    // The vertical direction has no measurement.
    ASSERT_EQ(launcher->ListKeys(), QStringList{QStringLiteral("D") + F.dirH.toString()});
    EXPECT_EQ(launcher->List()->topLevelItem(0)->text(0), QStringLiteral("Fan\\P1\\Horizontal"));
    EXPECT_EQ(launcher->List()->headerItem()->text(0), QStringLiteral("Selected directions"));
    launcher->cmdShow_Click();
    const auto trends = OpenWindowsOf<frmTrend>();
    ASSERT_EQ(trends.size(), 1);
    EXPECT_TRUE(trends[0]->IsTrendSpectrum());
    EXPECT_EQ(trends[0]->NrOrder(), 1);
    frmSpectru *spectrum = nullptr;
    // The trend window knows its partner only by handle, so the open spectrum windows are searched
    // for the one that matches.
    for (frmSpectru *s : OpenWindowsOf<frmSpectru>())
        if (WindowHandle(s) == trends[0]->HwndSpectru())
            spectrum = s;
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(spectrum->NrOrder(), 1);
    EXPECT_EQ(spectrum->SpectruID(), F.dataIds.back());
    // The machine-plots layout finds the pair through the trend window's capability.
    EXPECT_EQ(trends[0]->PairedSpectrumWindow(), spectrum);
}

// With a route chosen for the trees the launcher lists the route's directions
// that collect spectra, in the route's order; without one every measured
// direction of the machine in tree order.
TEST_F(TrendWindow, LauncherListsTheDirectionsOfTheChosenRoute)
{
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET FlagKey = '0'")));
    // The oldest measurement moves to the vertical direction, so both directions have data and
    // only the route can make the lists differ.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET DirectionID = ? WHERE DataID = ?"),
                               {F.dirV, F.dataIds.front()}));
    QVariant route, rf, rm, rp;
    // The route is a chain of rows from plant down to direction. Each level needs the key returned
    // by the insert above it, which fixes the order of the inserts.
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("Round")}}, &route));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("RPlant"),
                              {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), F.plant},
                               {QStringLiteral("RFIndex"), 1}},
                              &rf));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("RMachine"),
                              {{QStringLiteral("RFID"), rf}, {QStringLiteral("MachineID"), F.machine}}, &rm));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("RPoint"),
                              {{QStringLiteral("RMID"), rm}, {QStringLiteral("PointID"), F.point}}, &rp));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("RDirection"),
                              {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), F.dirH},
                               {QStringLiteral("RDSpBoolean"), 0}, {QStringLiteral("RDIndex"), 1}}));
    // -1 is true and 0 is false in this column. Only the vertical direction collects spectra on
    // the route, so it alone is expected in the first case.
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("RDirection"),
                              {{QStringLiteral("RPID"), rp}, {QStringLiteral("DirectionID"), F.dirV},
                               {QStringLiteral("RDSpBoolean"), -1}, {QStringLiteral("RDIndex"), 2}}));
    struct Case
    {
        qint32 route;
        QStringList keys;
    };
    const Case cases[] = {
        {route.toInt(), {QStringLiteral("D") + F.dirV.toString()}},
        {0, {QStringLiteral("D") + F.dirH.toString(), QStringLiteral("D") + F.dirV.toString()}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // The filter is set before the launcher is created, because the tree is built from it.
        // Route 0 means that no route is chosen.
        CurrentFilter = {c.route, c.route != 0 ? QStringLiteral("Round") : QString()};
        auto *launcher = new frmTrendSpecView;
        launcher->show();
        ClickLauncherMachine(launcher);
        EXPECT_EQ(launcher->ListKeys(), c.keys);
        EXPECT_EQ(launcher->List()->headerItem()->text(0), QStringLiteral("Selected directions"));
        delete launcher;
    }
    // The filter outlives the test and would narrow the trees of later ones.
    CurrentFilter = {};
}

// Renders the rising trend for a look under a display:
// ORV_TREND_SCREENSHOT=/tmp/trend.png xvfb-run test_trend --gtest_filter=*Screenshot*
TEST_F(TrendWindow, Screenshot)
{
    const QByteArray path = qgetenv("ORV_TREND_SCREENSHOT");
    if (path.isEmpty())
        GTEST_SKIP() << "ORV_TREND_SCREENSHOT not set";
    frmTrend *w = F.Window(F.dirH, 3);
    w->show();
    QApplication::processEvents();
    // Five days after the first date is measurement 6, so the picture shows the cursor inside the
    // plot and not at its edge.
    w->setCursorDate(kFirstDate + 5);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(path)));
}

// The demonstration database's defect direction: its trend rises from green
// through its warning line into its danger line. With ORV_TREND_DEMO_SCREENSHOT
// set the window is saved there (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST(TrendDemo, DefectDirectionCrossesWarningAndDanger)
{
    // This test does not use the fixture; it builds its own database file and therefore has to
    // close it itself at the end.
    const QString path = TestScratchFolder(QStringLiteral("demo")) + QStringLiteral("/DemoOrvanta.ov3");
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    DemoDataOptions options;
    options.CoastDowns = false;
    options.TimeSignals = false;
    options.SpectrumLines = 100;
    options.LastDate = 46000;
    QString error;
    ASSERT_TRUE(FillDemonstrationDatabase(*CurrentDatabase.Connection, options, nullptr, &error))
        << error.toStdString();
    const auto directions = CurrentDatabase.Connection->Select(QStringLiteral("SELECT DirectionID FROM Direction"));
    ASSERT_TRUE(directions);
    frmTrend *found = nullptr;
    // Directions are tried one after another, with a window for each, until one starts green and
    // ends red. Windows that do not fit are deleted at once.
    for (qsizetype r = 0; r < directions->Count() && !found; ++r) {
        auto *w = new frmTrend;
        w->resize(900, 600);
        w->setDirectionID(directions->Value(r, QStringLiteral("DirectionID")).toInt());
        w->setTipDesen(6);
        w->RefreshTREND();
        const TrendWindowState &s = w->State();
        const auto &colours = s.Painted[0].MarkerColours;
        // The count and size checks come first because the colours are read at 1 and at
        // OverallCount, so the array needs one element more than there are points. More than two
        // points leave room for a yellow one between the ends.
        if (s.OverallCount > 2 && colours.size() > size_t(s.OverallCount) && colours[1] == 0x00FF00u &&
            colours[size_t(s.OverallCount)] == 0x0000FFu)
            found = w;
        else
            delete w;
    }
    ASSERT_NE(found, nullptr) << "no direction rises from Ok to Danger";
    const TrendWindowState &s = found->State();
    bool sawWarning = false;
    for (int k = 1; k <= s.OverallCount; ++k)
        sawWarning = sawWarning || s.Painted[0].MarkerColours[size_t(k)] == 0x00FFFFu;
    EXPECT_TRUE(sawWarning);
    EXPECT_TRUE(s.AlarmLevelsSet);
    const QByteArray shot = qgetenv("ORV_TREND_DEMO_SCREENSHOT");
    if (!shot.isEmpty()) {
        found->show();
        QApplication::processEvents();
        EXPECT_TRUE(found->grab().save(QString::fromLocal8Bit(shot)));
    }
    // The window goes before the database it was loaded from is closed.
    delete found;
    CloseCurrentDatabase();
}

TEST_F(TrendWindow, FullScaleDragFixesTheScaleAndDoubleClickRestoresIt)
{
    frmTrend *w = F.Window(F.dirH);
    const TrendPlotGeometry g = w->State().Geometry[0];
    // Just over half the plot height down: the value there (under 5 of 10) proposes 5.
    w->lblChRange_MouseDown(0, 1, 0, 500, 20);
    // Half the height plus 10 twips down, the value is slightly below 5 on the scale of 10, and
    // the proposal is the round value 5. It stays pending, shown only in the label, until the
    // button is released.
    w->lblChRange_MouseMove(0, 1, 0, 500, 20 + g.H / 2.0 + 10);
    EXPECT_FLOAT_EQ(w->State().RangePending[0], 5.0f);
    EXPECT_EQ(w->State().lblSplitter[0], QStringLiteral("5 mm/s"));
    w->lblChRange_MouseUp(0, 1, 0, 500, 20 + g.H / 2.0 + 10);
    EXPECT_FLOAT_EQ(w->GetRangeYRMS(), 5.0f);
    EXPECT_TRUE(w->State().OverallRangeFixed);
    EXPECT_TRUE(w->State().Painted[0].RangeLabel.startsWith(QStringLiteral(" [Fixed] ")));
    // A double click drops the fixed scale, and the automatic one finds 10 again from the same
    // values.
    w->picTrend_DblClick(0);
    EXPECT_FLOAT_EQ(w->GetRangeYRMS(), 10.0f);
    EXPECT_FALSE(w->State().OverallRangeFixed);
}

namespace {
// The main window's services as far as the trend commands use them.
class FakeOpener : public WindowOpener
{
public:
    // The window the commands take as the active one; a test sets it directly, since no main
    // window exists.
    QWidget *active = nullptr;
    QObject *ActiveChildWindow() const override { return active; }
    void ShowAsChildWindow(QObject *window) override { static_cast<QWidget *>(window)->show(); }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
};
} // namespace

TEST_F(TrendWindow, PlotWindowCommandsActOnTheActiveTrendWindow)
{
    FakeOpener opener;
    SetWindowOpener(&opener);
    RegisterTrendCommands();
    frmTrend *a = F.Window(F.dirH);
    frmTrend *b = F.Window(F.dirH);
    opener.active = a;
    // Setting the range by hand also fixes it, and the command below must carry both the value 20
    // and the fixed state over to b.
    a->setGetRangeYRMS(20);
    ASSERT_TRUE(RunCommand(QStringLiteral("SetTrendLinkMachine")));
    EXPECT_EQ(GetSetting(QStringLiteral("Trend"), QStringLiteral("LevelSincro")), QStringLiteral("1"));
    ASSERT_TRUE(RunCommand(QStringLiteral("ApplySameTrendScales")));
    EXPECT_FLOAT_EQ(b->GetRangeYRMS(), 20.0f);
    EXPECT_TRUE(b->State().OverallRangeFixed);
    const bool grid = a->ShowGrid();
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleTrendGrid")));
    // The grid belongs to the active window alone, whereas the alarm limits below switch in both
    // windows.
    EXPECT_NE(a->ShowGrid(), grid);
    EXPECT_EQ(b->ShowGrid(), grid);
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleTrendAlarmLimits")));
    EXPECT_FALSE(a->ShowAlarm());
    EXPECT_FALSE(b->ShowAlarm());
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleTrendSameCursor")));
    EXPECT_EQ(GetSetting(QStringLiteral("Trend"), QStringLiteral("SincroCursor")), QStringLiteral("1"));
    a->setTipDesen(5);
    ASSERT_TRUE(RunCommand(QStringLiteral("ApplySameTrendPlots")));
    EXPECT_EQ(b->TipDesen(), 5);
    // The active plot is adjusted along with the layout: layout 5 makes plot 2 active in b.
    EXPECT_EQ(b->GraphActive(), 2);
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowTrendWindow"), F.dirH.toInt()));
    EXPECT_EQ(OpenWindowsOf<frmTrend>().size(), 3);
    EXPECT_EQ(OpenWindowsOf<frmTrend>().last()->State().OverallCount, kMeasurements);
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowTrendColorDialog")));
    EXPECT_NE(OpenColourDialog(ColourDialogKind::Trend), nullptr);
    CloseColourDialog(ColourDialogKind::Trend);
    // The opener is a local object, so the global pointer to it must be cleared before the test
    // returns.
    SetWindowOpener(nullptr);
}

// The trend menu's spectrum tool (a main-window command, tests/app) opens the
// record under the trend window's cursor, which its RecordCursor gives.
TEST_F(TrendWindow, ShowSpectrumOfTrendOpensTheRecordUnderTheCursor)
{
    FakeOpener opener;
    SetWindowOpener(&opener);
    frmTrend *w = F.Window(F.dirH, 6);
    w->picTrend_MouseDown(2, 1, 0, SlotX(*w, 2, 5), w->State().Geometry[2].T + 300);
    const RecordCursor *cursor = As<RecordCursor>(w);
    ASSERT_NE(cursor, nullptr);
    // Plot kind 3 tells that the ID belongs to an envelope record. The two values only make sense
    // together, because measurements and envelopes are kept in separate tables.
    EXPECT_EQ(cursor->CursorPlotKind(), 3);
    EXPECT_EQ(cursor->CursorDataID(), F.envelopeIds[4]);
    OpenSpectrumWindow(SpectrumPlotKind::Envelope, cursor->CursorDataID());
    const auto spectra = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(spectra.size(), 1);
    EXPECT_EQ(spectra[0]->TypeGrafic(), 3);
    EXPECT_EQ(spectra[0]->EnvelopeID(), F.envelopeIds[4]);
    SetWindowOpener(nullptr);
}

TEST_F(TrendWindow, StoredPlotLayoutColumn)
{
    frmTrend *w = F.Window(F.dirH);
    EXPECT_EQ(w->GetTrendPlot(), 255);
    // Nothing stored (255) differs from the window's layout, so this counts as a change worth
    // saving.
    EXPECT_TRUE(w->CheckTrendPlotChange());
    w->setTipDesen(4);
    EXPECT_TRUE(w->UpdateTrendPlot());
    EXPECT_EQ(w->GetTrendPlot(), 4);
    w->setDirectionID(987654);
    EXPECT_EQ(w->GetTrendPlot(), 255);
    // No row has this ID, so the update changes nothing and reports failure, while the read above
    // falls back to 255.
    EXPECT_FALSE(w->UpdateTrendPlot());
}

TEST_F(TrendWindow, PopupMenuStatesFollowTheWindow)
{
    // A stand-in for the main window's command bar: bands are menus named by
    // band, tools actions named by tool.
    QWidget owner;
    // Menus and actions get their names as object names and the owner as parent, because that is
    // how they are found again and how they are freed.
    auto band = [&](const char *name, std::initializer_list<const char *> tools) {
        auto *menu = new QMenu(&owner);
        menu->setObjectName(QString::fromLatin1(name));
        for (const char *t : tools) {
            auto *a = new QAction(QString::fromLatin1(t), &owner);
            a->setObjectName(QString::fromLatin1(t));
            menu->addAction(a);
        }
        return menu;
    };
    band("popTrend", {"butTAlarmLimits", "butTGrid", "butTColor", "butTShowSpectru"});
    band("popTLinkLevel", {"butTLinkLevelGlobal", "butTLinkLevelMachine", "butTLinkLevelPoint"});
    struct Opener : WindowOpener
    {
        QObject *owner = nullptr;
        QObject *ActiveChildWindow() const override { return nullptr; }
        void ShowAsChildWindow(QObject *) override {}
        void RefreshAllForms() override {}
        void CloseAllWindows() override {}
        void UpdateCommandBarState() override {}
        QObject *OwnerWindow() const override { return owner; }
    } opener;
    opener.owner = &owner;
    SetWindowOpener(&opener);
    auto tool = [&](const char *name) { return owner.findChild<QAction *>(QString::fromLatin1(name)); };

    SaveSetting(QStringLiteral("Trend"), QStringLiteral("LevelSincro"), QStringLiteral("1"));
    frmTrend *w = F.Window(F.dirH);
    w->ShowPopup();
    EXPECT_TRUE(tool("butTLinkLevelMachine")->isChecked());
    EXPECT_FALSE(tool("butTLinkLevelGlobal")->isChecked());
    EXPECT_TRUE(tool("butTAlarmLimits")->isEnabled());
    EXPECT_TRUE(tool("butTAlarmLimits")->isChecked());
    EXPECT_EQ(tool("butTGrid")->isChecked(), w->ShowGrid());
    EXPECT_TRUE(tool("butTColor")->isVisible());

    // Without both levels "Alarm limits" is off; during the graphic view "Color" is gone.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Direction SET OverallW = 9999"), {}));
    // The window keeps the levels from its last load, so the 9999 written above, which counts as
    // no level, is noticed only after a reload.
    w->RefreshTREND();
    // The flag is global and is raised only around this one call, so the checks and later tests
    // run without it.
    GraphViewActive = true;
    w->ShowPopup();
    GraphViewActive = false;
    EXPECT_FALSE(tool("butTAlarmLimits")->isEnabled());
    EXPECT_FALSE(tool("butTAlarmLimits")->isChecked());
    EXPECT_FALSE(tool("butTColor")->isVisible());
    // The popups are still open after ShowPopup returns, and they are closed before their owner is
    // destroyed.
    for (QMenu *m : owner.findChildren<QMenu *>())
        m->close();
    SetWindowOpener(nullptr);
}

TEST_F(TrendWindow, TheArrowKeysMoveTheCursorsWhicheverControlHasTheFocus)
{
    frmTrend *w = F.Window(F.dirH, 6);
    ASSERT_GE(w->State().GraphActive, 1);
    // The cursors and the held-key flag in one string, so that a key which changes any of them
    // shows as a different state.
    const auto state = [&] {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(w->State().OverallCursor)
            .arg(w->State().BCCursor)
            .arg(w->State().EnvelopeCursor)
            .arg(w->State().ArrowKeyHeld);
    };
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        // The cursor is set back to measurement 4 of 8, which leaves room for a step in both
        // directions. From an end, one of the two keys would change nothing and look as if it had
        // been ignored.
        const std::vector<QWidget *> visited =
            ExpectKeysActFromEveryControl(w, [&] { w->setCursorDate(kFirstDate + 3); }, state, {{key}});
        // With no control visited the walk would pass without having tested a single key.
        EXPECT_GE(visited.size(), 1u);
    }
}
