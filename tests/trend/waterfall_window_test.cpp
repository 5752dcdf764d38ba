// The waterfall windows and the waterfall pane of the trend window, headless.
#include "trend_fixture.h"
#include "focuswalk.h"

#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/measurementwriters.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmwaterfall.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallplot.h"
#include "trend/ui/waterfallwindows.h"

#include <QAction>
#include <QLabel>
#include <QMouseEvent>

using namespace trendtest;

namespace {

class Waterfall : public TrendWindowTest
{
protected:
    static void Mouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, QPointF twips,
                      Qt::MouseButtons held = Qt::NoButton)
    {
        SendMouse(target, type, button, twips.x(), twips.y(), held);
    }
    static void Click(QWidget *target, QPointF twips, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(target, QEvent::MouseButtonPress, button, twips);
        Mouse(target, QEvent::MouseButtonRelease, button, twips);
    }
    // The pointer over frequency f of the selected plane, left button held.
    static void DragCursorTo(WaterfallPlot *plot, double f)
    {
        const WaterfallLayout &l = plot->Layout;
        const double x = l.MarginLeft + f / l.FreqPerTwip + (plot->View.SelectedTrace - 1) * plot->View.OffsetX / 10;
        Mouse(plot, QEvent::MouseMove, Qt::NoButton, QPointF(x, l.H / 2), Qt::LeftButton);
    }
    static int PixelsOf(const QImage &image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
        return n;
    }
};

} // namespace

TEST_F(Waterfall, SpectraWindowCaptionUnitsAndZoom)
{
    frmWaterfall *w = OpenWaterfallWindow(F.dirH.toInt());
    w->resize(900, 500);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spectra - Plant 1\\Fan\\P1\\Horizontal"));
    EXPECT_EQ(w->Data().TraceCount, kMeasurements);
    EXPECT_EQ(w->MachineID(), F.machine.toInt());
    EXPECT_EQ(w->Label2()->text(), QStringLiteral("mm/s"));
    EXPECT_EQ(w->Label3()->text(), QStringLiteral("RMS"));
    EXPECT_EQ(w->UnitMenuName(), QStringLiteral("mnuSpecUnitMM"));
    w->resize(160, 300);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Spectra - ...\\"))) << w->windowTitle().toStdString();

    // A detection alone keeps the direction's unit family.
    w->ChooseTipAverage(1);
    EXPECT_EQ(w->Label2()->text(), QStringLiteral("mm/s"));
    EXPECT_EQ(w->Label3()->text(), QStringLiteral("Peak"));
    EXPECT_EQ(w->UnitChoice().AlarmUnit, 0);
    w->ChooseAlarmUnit(3);
    EXPECT_EQ(w->Label2()->text(), QStringLiteral("g"));

    // 100 lines of 5 Hz: 500 Hz, halved down to 62.5 Hz.
    EXPECT_FLOAT_EQ(w->View().FreqMax, 500);
    for (float expected : {250.0f, 125.0f, 62.5f, 62.5f}) {
        w->ZoomInWaterfall(true);
        EXPECT_FLOAT_EQ(w->View().FreqMax, expected);
    }
    w->setZoomOut(0);
    EXPECT_FLOAT_EQ(w->ZoomIn(), 0.25f);
    w->resize(700, 450);
    w->ZoomDefault();
    EXPECT_FLOAT_EQ(w->View().FreqMax, 500);
    EXPECT_EQ(w->size(), QSize(508, 290));

    // Hz and RPM through the capability.
    WaterfallFrequencyUnit *unit = As<WaterfallFrequencyUnit>(w);
    ASSERT_NE(unit, nullptr);
    unit->setFreqUnitChange(!unit->FreqUnitChange());
    EXPECT_FALSE(w->FreqUnitChange());
    EXPECT_TRUE(Implements<WaterfallZoom>(w) && Implements<ClipboardCopy>(w) && Implements<QuantityChoice>(w));
}

TEST_F(Waterfall, CursorTraceChoiceCopyAndDrag)
{
    frmWaterfall *w = OpenWaterfallWindow(F.dirH.toInt());
    w->resize(700, 450);
    WaterfallPlot *plot = w->Plot();
    DragCursorTo(plot, 100);
    ASSERT_TRUE(plot->Cursor.Visible);
    EXPECT_EQ(plot->CursorLine, 20);
    EXPECT_TRUE(plot->Cursor.Text.startsWith(QStringLiteral("100.0 Hz")));
    w->Form_KeyDown(39);
    EXPECT_EQ(plot->CursorLine, 21);

    // The copy: the window's inner size, the magenta cursor lines and the read-out.
    const WaterfallLayout before = plot->Layout;
    w->Copy2Clip();
    EXPECT_EQ(w->CopyPicture().size(), w->size());
    EXPECT_GT(PixelsOf(w->CopyPicture(), qRgb(255, 0, 255)), 20);
    EXPECT_GT(PixelsOf(w->CopyPicture(), qRgb(255, 255, 192)), 100);
    EXPECT_EQ(plot->Layout.FreqPerTwip, before.FreqPerTwip);

    // Up and Down stay within the loaded traces; a date click selects.
    for (int i = 0; i < 12; ++i)
        w->Form_KeyDown(38);
    EXPECT_EQ(w->View().SelectedTrace, kMeasurements);
    EXPECT_FALSE(plot->Cursor.Visible);
    for (int i = 0; i < 12; ++i)
        w->Form_KeyDown(40);
    EXPECT_EQ(w->View().SelectedTrace, 1);
    Click(plot, plot->Layout.DateLabels[2].center(), Qt::MiddleButton); // a label's click is the left button's
    EXPECT_EQ(w->View().SelectedTrace, 1);
    Click(plot, plot->Layout.DateLabels[3].center());
    EXPECT_EQ(w->View().SelectedTrace, 3);
    EXPECT_EQ(plot->Layout.SelectedTraceDrawn, 3);

    // The depth drag redraws only when an offset moves by a whole pixel and
    // keeps each offset within its limits.
    const QPointF handle = plot->Layout.Handle.center();
    Mouse(plot, QEvent::MouseButtonPress, Qt::LeftButton, handle, Qt::LeftButton);
    EXPECT_TRUE(plot->Dragging);
    const int drawings = plot->ScreenDrawings;
    const float x0 = plot->View.OffsetX, y0 = plot->View.OffsetY;
    Mouse(plot, QEvent::MouseMove, Qt::NoButton, handle + QPointF(3, 0), Qt::LeftButton);
    Mouse(plot, QEvent::MouseMove, Qt::NoButton, handle + QPointF(3, 0), Qt::LeftButton);
    EXPECT_LE(plot->ScreenDrawings, drawings + 1);
    Mouse(plot, QEvent::MouseMove, Qt::NoButton, handle + QPointF(300, -150), Qt::LeftButton);
    EXPECT_FLOAT_EQ(plot->View.OffsetX, x0 + 300);
    EXPECT_FLOAT_EQ(plot->View.OffsetY, y0 + 150);
    // Far down (offset below 0) and far left (beyond the left margin): both stay.
    const float x1 = plot->View.OffsetX, y1 = plot->View.OffsetY;
    plot->OffsetPressed(1, 35, 35);
    plot->OffsetMoved(1, 35 - 100000, 35 + 100000);
    EXPECT_FLOAT_EQ(plot->View.OffsetX, x1);
    EXPECT_FLOAT_EQ(plot->View.OffsetY, y1);
    // Far up (beyond 80 % of the height): the vertical offset stays, the horizontal follows.
    plot->OffsetMoved(1, 35 + 15, 35 - 100000);
    EXPECT_FLOAT_EQ(plot->View.OffsetX, x1 + 15);
    EXPECT_FLOAT_EQ(plot->View.OffsetY, y1);
    plot->OffsetReleased(1);
    EXPECT_FALSE(plot->Dragging);
}

TEST_F(Waterfall, EnvelopeWindowInDecibels)
{
    ProgramSettings.dBScale = true;
    frmWaterfallENV *w = OpenEnvelopeWaterfallWindow(F.dirH.toInt());
    w->resize(900, 500);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Envelope -Plant 1\\Fan\\P1\\Horizontal"));
    ASSERT_EQ(w->Data().TraceCount, kMeasurements);
    EXPECT_FLOAT_EQ(w->Data().FreqRange, 50);
    DragCursorTo(w->Plot(), 10);
    ASSERT_TRUE(w->Plot()->Cursor.Visible);
    EXPECT_TRUE(w->Plot()->Cursor.Text.endsWith(QStringLiteral(" dB"))) << w->Plot()->Cursor.Text.toStdString();
    EXPECT_FALSE(Implements<QuantityChoice>(w));
}

TEST_F(Waterfall, WindowOnADirectionWithoutSpectraStaysEmpty)
{
    frmWaterfall *w = OpenWaterfallWindow(F.dirV.toInt());
    w->resize(600, 400);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spectra - \\\\\\"));
    EXPECT_EQ(w->Data().TraceCount, 0);
    EXPECT_FALSE(w->Plot()->Drawn);
    w->Copy2Clip();
    EXPECT_TRUE(w->CopyPicture().isNull());
}

TEST_F(Waterfall, TrendPaneFollowsItsTrendAndLinkedSpectrum)
{
    frmTrend *w = F.Window(F.dirH, 0);
    auto *spectrum = new frmSpectru;
    spectrum->resize(600, 400);
    w->setIsTrendSpectrum(true);
    w->setHwndSpectru(WindowHandle(spectrum));
    QAction *button = w->ToolbarButton(10);
    ASSERT_TRUE(button->isEnabled());
    button->trigger();
    ASSERT_TRUE(w->WaterfallShown());
    WaterfallPlot *pane = w->WaterfallPicture();
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(pane->Drawn);
    EXPECT_FLOAT_EQ(pane->View.OffsetX, WaterfallOffsetX);
    EXPECT_EQ(pane->Data.TraceCount, kMeasurements);
    EXPECT_DOUBLE_EQ(w->CursorDate(), kFirstDate + kMeasurements - 1);
    EXPECT_FLOAT_EQ(spectrum->FEnd(), 500);
    EXPECT_EQ(w->WTLabel(2)->text(), QStringLiteral("mm/s"));
    EXPECT_EQ(w->WTLabel(4)->text(), QStringLiteral("Grid"));

    // A date label moves the trend cursors to its spectrum.
    Click(pane, pane->Layout.DateLabels[2].center(), Qt::MiddleButton);
    EXPECT_EQ(pane->View.SelectedTrace, 1);
    Click(pane, pane->Layout.DateLabels[3].center());
    EXPECT_EQ(pane->View.SelectedTrace, 3);
    EXPECT_DOUBLE_EQ(w->CursorDate(), kFirstDate + kMeasurements - 3);
    EXPECT_EQ(w->CursorDataID(), F.dataIds[size_t(kMeasurements - 3)]);

    // Every zoom step sets the linked spectrum window's range end.
    w->ZoomInWaterfall(true);
    EXPECT_FLOAT_EQ(spectrum->FEnd(), 250);
    w->ZoomDefault();
    EXPECT_FLOAT_EQ(spectrum->FEnd(), 500);

    // The copy: the window's inner size, no cursor; the screen's layout stays.
    DragCursorTo(pane, 100);
    ASSERT_TRUE(pane->Cursor.Visible);
    const WaterfallLayout before = pane->Layout;
    w->Copy2Clip();
    EXPECT_EQ(w->WaterfallCopy().size(), w->size());
    EXPECT_EQ(PixelsOf(w->WaterfallCopy(), qRgb(0, 0, 255)), 0);
    EXPECT_EQ(pane->Layout.AmplPerTwip, before.AmplPerTwip);
    EXPECT_EQ(pane->Layout.FreqPerTwip, before.FreqPerTwip);

    // Keys: the pane's cursor stops at line 1.
    for (int i = 0; i < 30; ++i)
        w->Form_KeyDown(37, 0);
    EXPECT_EQ(pane->CursorLine, 1);

    // The grid switch, by the left button's click.
    for (Qt::MouseButton other : {Qt::RightButton, Qt::MiddleButton})
        Click(w->WTLabel(4), QPointF(150, 100), other);
    EXPECT_FALSE(w->WaterfallGrid());
    Click(w->WTLabel(4), QPointF(150, 100));
    EXPECT_TRUE(w->WaterfallGrid());

    // A detection alone keeps the direction's unit.
    w->ChooseTipAverage(1);
    EXPECT_EQ(w->WTLabel(2)->text(), QStringLiteral("mm/s"));
    EXPECT_EQ(w->WTLabel(3)->text(), QStringLiteral("Peak"));

    // A new measurement: the reload takes the cursor to the new trace 1.
    MeasurementRecord r;
    r.MeasDate = kFirstDate + 30;
    r.TransDate = r.MeasDate;
    r.UnitCode = 2;
    r.NoLines = 100;
    r.BandWidth = 5;
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 2;
    r.TotalRMSA = 0.2f;
    r.SpecData = FloatBlob(std::vector<float>(100, 0.1f));
    ASSERT_TRUE(IsWritten(SaveSpectrumData(F.Db(), F.dirH.toInt(), r)));
    w->RefreshTREND();
    EXPECT_DOUBLE_EQ(pane->Data.Traces[1].MeasDate, kFirstDate + 30);
    EXPECT_DOUBLE_EQ(w->CursorDate(), kFirstDate + 30);

    // Releasing button 10 leaves the pane.
    button->trigger();
    EXPECT_FALSE(w->WaterfallShown());
    EXPECT_TRUE(pane->isHidden());
}

TEST_F(Waterfall, PaneFrequencyUnitIsTheProgramWideOne)
{
    UserSettings::Instance().Set(UserKey::FrequencyDisplay, FrequencyUnit::Cpm);
    frmTrend *w = F.Window(F.dirH, 0);
    w->ToolbarButton(10)->trigger();
    EXPECT_FALSE(w->FreqUnitChange());
    w->setFreqUnitChange(true);
    EXPECT_TRUE(w->FreqUnitChange());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Hz);
    EXPECT_TRUE(FrequencyInHz());
}

TEST_F(Waterfall, CommandsAreRegistered)
{
    RegisterTrendCommands();
    // (The waterfall of a trend or list is opened by the main window's commands, tests/app.)
    for (const char *name : {"ToggleWaterfallRpmHz", "ToggleEnvelopeWaterfallRpmHz"})
        EXPECT_TRUE(IsCommandRegistered(QString::fromLatin1(name))) << name;
    ResetCommandRegistry();
}

TEST_F(Waterfall, TheKeysActWhicheverControlHasTheFocus)
{
    // Both waterfall windows: Left and Right move the cursor, Up and Down choose the trace.
    frmWaterfall *spectra = OpenWaterfallWindow(F.dirH.toInt());
    frmWaterfallENV *envelopes = OpenEnvelopeWaterfallWindow(F.dirH.toInt());
    for (WaterfallWindow *w : std::initializer_list<WaterfallWindow *>{spectra, envelopes}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->resize(700, 450);
        WaterfallPlot *plot = w->Plot();
        const auto reset = [&] {
            plot->View.SelectedTrace = 2;
            DragCursorTo(plot, 10);
        };
        const auto state = [&] { return QStringLiteral("%1 %2").arg(plot->CursorLine).arg(plot->View.SelectedTrace); };
        for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            SCOPED_TRACE(key);
            EXPECT_GE(ExpectKeysActFromEveryControl(w, reset, state, {{key}}).size(), 1u);
        }
    }

    // The trend window's pane: the arrow keys drive its keyboard cursor.
    frmTrend *trend = F.Window(F.dirH, 0);
    trend->ToolbarButton(10)->trigger();
    ASSERT_TRUE(trend->WaterfallShown());
    WaterfallPlot *pane = trend->WaterfallPicture();
    const auto state = [&] { return QStringLiteral("%1 %2").arg(pane->CursorLine).arg(pane->Cursor.LabelPos.y()); };
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        EXPECT_GE(ExpectKeysActFromEveryControl(trend, [&] { DragCursorTo(pane, 100); }, state, {{key}}).size(), 1u);
    }
}
