// The shaft-speed cursor of a spectrum window: the speed the search did not
// find in the toolbox, the best-speed estimate of the fine adjustment, the
// handle under the plot with its tool tip and drag; the baseline-offset
// handle; the frames of the read-out texts; the window's own tool bar.

#include "window_fixture.h"

#include "common/ui/picturebox.h"
#include "database/measurementsettings.h"
#include "machine/ui/frmeditangle.h"

#include <QAction>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

using namespace spectrumtest;

namespace {

class SpectrumSpeed : public WindowTest
{
protected:
    QString ShaftSpeedsCaption()
    {
        frmEditAngle *box = frmEditAngle::Instance(false);
        if (box == nullptr)
            return QString();
        // As the user sees it: a hidden toolbox is filled when it is shown.
        box->show();
        for (int i = 0; i < box->TreeView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *n = box->TreeView1->topLevelItem(i);
            if (n->data(0, Qt::UserRole).toString() == QLatin1String("SPED"))
                return n->text(0);
        }
        return QString();
    }
    void TearDown() override
    {
        if (frmEditAngle *box = frmEditAngle::Instance(false))
            delete box;
        WindowTest::TearDown();
    }
};

float Mid(const OverlayShape &s, bool vertical = false)
{
    return float(vertical ? s.Top + s.Height / 2 : s.Left + s.Width / 2);
}

} // namespace

TEST_F(SpectrumSpeed, ASpeedWithoutAPeakThereIsNotCalledCalculatedInTheToolbox)
{
    // 30 Hz lies on the flat floor of the test spectrum; 25 Hz on its peak.
    const struct
    {
        double machineSpeed;
        bool found;
        const char *word;
    } cases[] = {{30.0, false, "[Defined]"}, {25.0, true, "[Calculated]"}};
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET FlagLong = 1, MeasSpeed = 0 WHERE DataID = ?"), {id}));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, 0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.machineSpeed);
        ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Machine SET ValueRPM = ? WHERE MachineID = ?"),
                                    {c.machineSpeed, fx.machineA}));
        w->Load(SpectrumPlotKind::Spectrum, id);
        w->UpdateTree();
        EXPECT_EQ(w->View().FindBestShaftSpeedFound, c.found);
        if (!c.found) {
            EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), 30.0f); // the defined speed stands
        }
        const QString caption = ShaftSpeedsCaption();
        EXPECT_TRUE(caption.endsWith(QLatin1String(c.word))) << caption.toStdString();
    }
}

TEST_F(SpectrumSpeed, TheFineAdjustmentShowsTheBestShaftSpeedOfThePeakNearTheCursor)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    w->setCursorShaftSpeed(25.0f);
    EXPECT_FALSE(o.lblEst.Visible) << "the estimate belongs to the fine adjustment";

    w->setIsZoom(true);
    w->setCursorShaftSpeed(25.0f);
    ASSERT_TRUE(o.lblEst.Visible);
    const QStringList lines = o.lblEst.Caption.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Best shaft speed"));
    // The peak lies within a line of the 25 Hz line.
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("Hz")));
    EXPECT_NEAR(lines[1].chopped(2).toFloat(), 25.0f, kSpacing);
    EXPECT_TRUE(lines[2].endsWith(QLatin1String(" mm/s")));
    EXPECT_TRUE(o.LineEst1.Visible && o.LineEst2.Visible);
    EXPECT_DOUBLE_EQ(o.LineEst1.X2, o.LineEst2.X1); // both sides meet at the estimated peak
    // The sides run from the tops of the lines either side of the peak (23.75
    // and 25 Hz: 1 below, 0.5 above) up to the apex, above the 25 Hz line.
    EXPECT_NEAR(o.LineEst1.X1, w->GetX_SP(23.75f), 0.01);
    EXPECT_NEAR(o.LineEst1.Y1, w->GetY_SP(23.75f), 0.01);
    EXPECT_NEAR(o.LineEst2.X2, w->GetX_SP(25.0f), 0.01);
    EXPECT_LE(o.LineEst1.Y2, w->GetY_SP(25.0f));
    // The label stands centred over the apex, 500 below the top margin.
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    EXPECT_NEAR(o.lblEst.Left + o.lblEst.Width / 2, o.LineEst1.X2, 0.01);
    EXPECT_DOUBLE_EQ(o.lblEst.Top, g.MarginTop + 500.0);

    // On the flat floor there is no peak to estimate.
    w->setCursorShaftSpeed(100.0f);
    EXPECT_FALSE(o.lblEst.Visible);
    EXPECT_FALSE(o.LineEst1.Visible);
}

TEST_F(SpectrumSpeed, TheHandleUnderThePlotNamesTheShaftAndDragsTheSpeed)
{
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Point SET lblPointSpeed = 'Fan shaft' WHERE PointID = ?"),
                                {fx.pointP2}));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirP2));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    ASSERT_TRUE(o.Image1.Visible);
    EXPECT_GT(o.Image1.Top, g.ScaleHeight - g.MarginBottom); // under the plot
    EXPECT_NEAR(Mid(o.Image1), w->GetX_SP(w->CursorShaftSpeed()), 1.0);
    // The measured 25 Hz, named by the point's own label.
    EXPECT_EQ(o.SpeedHandleTip, QStringLiteral("Fan shaft = 25.000 Hz"));

    // Hovering shows the speed line, its label and the tool tip.
    w->picSpectru_MouseMove(0, 0, Mid(o.Image1), Mid(o.Image1, true));
    EXPECT_TRUE(o.LineShaftSpeed.Visible);
    EXPECT_TRUE(o.lblCurShaftSpeed.Visible);
    EXPECT_EQ(w->picSpectru()->toolTip(), o.SpeedHandleTip);
    // The speed label stands near the top of the plot, 3.5 of its heights
    // down, centred on the line.
    const OverlayLabel &label = o.lblCurShaftSpeed;
    ASSERT_GT(label.Height, 0);
    EXPECT_DOUBLE_EQ(label.Top, 3.5 * label.Height);
    EXPECT_LT(label.Top + label.Height, g.ScaleHeight / 2);
    EXPECT_NEAR(label.Left + label.Width / 2, w->GetX_SP(w->CursorShaftSpeed()), 1.0);

    // Dragging moves the speed to the frequency under the pointer.
    const float y = Mid(o.Image1, true);
    w->picSpectru_MouseDown(1, 0, Mid(o.Image1), y);
    w->picSpectru_MouseMove(1, 0, w->GetX_SP(100.0f), y);
    EXPECT_NEAR(w->CursorShaftSpeed(), 100.0f, g.HzPerX * 1.5);
    w->picSpectru_MouseUp(1, 0, w->GetX_SP(100.0f), y);
    EXPECT_FALSE(w->View().SpeedHandleDrag);
    EXPECT_NEAR(Mid(o.Image1), w->GetX_SP(w->CursorShaftSpeed()), 1.0);
    EXPECT_FALSE(o.LineShaftSpeed.Visible);

    // Leaving the handle hides the hover elements and the tip.
    w->picSpectru_MouseMove(0, 0, float(g.MarginLeft + 300), float(g.MarginTop + 300));
    EXPECT_FALSE(o.lblCurShaftSpeed.Visible);
    EXPECT_TRUE(w->picSpectru()->toolTip().isEmpty());
}

TEST_F(SpectrumSpeed, TheBaselineOffsetHandleMovesTheBaselineWithinHalfThePicture)
{
    const qint32 base = fx.AddSpectrum(fx.dirH, false, kMeasDate - 30);
    ASSERT_TRUE(SetDataBaseline(fx.Db(), base, fx.dirH.toInt(), true));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    EXPECT_FALSE(o.lblOffset.Visible) << "no baseline shown yet";
    w->setShowBaseline(true);
    w->Desenare(0);
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    ASSERT_TRUE(o.lblOffset.Visible);
    ASSERT_TRUE(o.shpCenter.Visible);
    EXPECT_DOUBLE_EQ(Mid(o.shpCenter), g.MarginLeft + 700);
    EXPECT_DOUBLE_EQ(Mid(o.shpCenter, true), g.MarginTop + g.PlotHeight - 700);

    struct Case
    {
        float dx, dy;
        float x, y; // offsets after the drag
    };
    const Case cases[] = {{300, -200, 1000, 900}, {-5000, 5000, 0, 0}, {1e6f, -1e6f, float(g.ScaleWidth / 2), float(g.ScaleHeight / 2)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dx);
        const float x = Mid(o.lblOffset), y = Mid(o.lblOffset, true);
        w->picSpectru_MouseDown(1, 0, x, y);
        w->picSpectru_MouseUp(1, 0, x + c.dx, y + c.dy);
        EXPECT_FLOAT_EQ(w->View().BaselineOffsetX, c.x);
        EXPECT_FLOAT_EQ(w->View().BaselineOffsetY, c.y);
        EXPECT_DOUBLE_EQ(Mid(o.shpCenter), g.MarginLeft + c.x);
    }
}

TEST_F(SpectrumSpeed, AReadOutTextShowsAFrameWhileThePointerIsOnIt)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    const SpectrumOverlays &o = w->Drawing().Overlays;
    for (const PlotRect *r : {&g.lblUnit, &g.lblAverage, &g.lblRMS}) {
        ASSERT_GT(r->Width, 0);
        w->picSpectru_MouseMove(0, 0, float(r->Left + r->Width / 2), float(r->Top + r->Height / 2));
        ASSERT_TRUE(o.HoverFrame.Visible);
        EXPECT_LE(o.HoverFrame.Left, r->Left);
        EXPECT_GE(o.HoverFrame.Left + o.HoverFrame.Width, r->Left + r->Width);
    }
    w->picSpectru_MouseMove(0, 0, float(g.MarginLeft + 500), float(g.MarginTop + 500));
    EXPECT_FALSE(o.HoverFrame.Visible);
}

// A double-click on the overall value (velocity) or the bearing condition
// opens its chart and takes the frame away.
TEST_F(SpectrumSpeed, ADoubleClickOnAReadOutTextTakesItsFrameAway)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    const SpectrumOverlays &o = w->Drawing().Overlays;
    for (const PlotRect *r : {&g.lblRMS, &g.lblBC}) {
        if (r == &g.lblBC && r->Width <= 0)
            continue; // no bearing condition drawn
        const QPoint at(int((r->Left + r->Width / 2) / 15), int((r->Top + r->Height / 2) / 15));
        QTest::mouseMove(w->picSpectru(), at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return o.HoverFrame.Visible; }));
        QTest::mouseDClick(w->picSpectru(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_FALSE(o.HoverFrame.Visible);
    }
}

TEST_F(SpectrumSpeed, ToolBarSpacerIsDisabledOutputsAreEnabledAndToolsOpensThePanel)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    EXPECT_FALSE(w->ToolbarButton(3)->isEnabled());
    for (int index : {4, 5, 6}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(w->ToolbarButton(index)->isEnabled());
    }
    ASSERT_TRUE(w->ToolbarButton(8)->isEnabled());
    w->ArmZoom(ZoomModeKind::Rectangle);
    w->ToolbarButton(8)->trigger();
    EXPECT_TRUE(w->picZoomTool()->isVisible());
    EXPECT_EQ(w->View().ZoomMode, ZoomModeKind::None);
}

// The shaft-speed handle follows any mouse button: a right-button drag moves
// the speed and ends on the right button's release, without the pop-up.
TEST_F(SpectrumSpeed, AnyMouseButtonDragsTheShaftSpeedHandle)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirP2));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    ASSERT_TRUE(o.Image1.Visible);
    QWidget *pic = w->picSpectru();
    auto pixel = [](float twips) { return int(std::lround(twips / 15.0)); };
    const int y = pixel(Mid(o.Image1, true));
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::LeftButton}) {
        SCOPED_TRACE(int(button));
        w->setCursorShaftSpeed(25.0f);
        const QPoint handle(pixel(Mid(o.Image1)), y);
        ASSERT_EQ(pixel(Mid(o.Image1)), pixel(w->GetX_SP(25.0f)));
        QTest::mousePress(pic, button, Qt::NoModifier, handle);
        EXPECT_TRUE(w->View().SpeedHandleDrag);
        EXPECT_TRUE(o.LineShaftSpeed.Visible);
        QMouseEvent move(QEvent::MouseMove, QPointF(pixel(w->GetX_SP(100.0f)), y), pic->mapToGlobal(QPointF(0, 0)),
                         Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(pic, &move);
        EXPECT_NEAR(w->CursorShaftSpeed(), 100.0f, g.HzPerX * 15 * 1.5);
        QTest::mouseRelease(pic, button, Qt::NoModifier, QPoint(pixel(w->GetX_SP(100.0f)), y));
        EXPECT_FALSE(w->View().SpeedHandleDrag);
        EXPECT_FALSE(o.LineShaftSpeed.Visible);
        EXPECT_NEAR(Mid(o.Image1), w->GetX_SP(w->CursorShaftSpeed()), 15.0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST_F(SpectrumSpeed, TheBestShaftSpeedBelowOneHertzIsWrittenWithoutALeadingZero)
{
    // An envelope peak at 0.5 Hz leaning towards 1 Hz: the estimate lies
    // between the two lines.
    std::vector<float> lines(400, 0.01f);
    lines[1] = 0.25f;
    lines[2] = 0.2f;
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirH, kMeasDate, 0.01f, lines));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    RegisterSpectrumWindowCommands();
    ASSERT_EQ(LastSpectrumWindow(), w);
    RunCommand(QStringLiteral("ShowFineSpeed"));
    ASSERT_TRUE(w->IsZoom());
    w->setCursorShaftSpeed(0.5f);
    ASSERT_TRUE(o.lblEst.Visible);
    const QStringList text = o.lblEst.Caption.split(QStringLiteral("\r\n"));
    ASSERT_EQ(text.size(), 3);
    ASSERT_TRUE(text[1].endsWith(QLatin1String("Hz"))) << text[1].toStdString();
    const QString number = text[1].chopped(2);
    EXPECT_TRUE(number.startsWith(QLatin1Char('.'))) << number.toStdString();
    EXPECT_EQ(number.size(), 3);
    EXPECT_GT(number.toFloat(), 0.5f);
    EXPECT_LT(number.toFloat(), 1.0f);
}
