// The commands that open spectrum windows and the unit menus that act on the
// active one; drags on the plot and the range handles.

#include "window_fixture.h"

#include "common/windowopener.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace spectrumtest;

namespace {

class SpectrumWindowCommands : public CommandTest
{
};

} // namespace

TEST_F(SpectrumWindowCommands, OpenersAndMenusReachTheActiveSpectrumWindow)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), id));
    auto *w = qobject_cast<frmSpectru *>(main.active);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SpectruID(), id);
    EXPECT_GT(main.spectrumToolUpdates, 0);
    w->resize(900, 520);
    QApplication::processEvents();

    RunCommand(QStringLiteral("mnuUM"));
    EXPECT_EQ(w->AlarmUnit(), 2);
    EXPECT_EQ(w->Unit(), QStringLiteral("um"));
    RunCommand(QStringLiteral("munPP"));
    EXPECT_EQ(w->TipAverage(), 2);
    EXPECT_NEAR(w->RMS(), 40.0, 1e-4); // twice TotalPeakD 0.02 mm in um
    RunCommand(QStringLiteral("mnug"));
    EXPECT_EQ(w->Unit(), QStringLiteral("g"));

    ASSERT_TRUE(RunCommand(QStringLiteral("OpenEnvelopeSpectrumWindow"), env));
    auto *e = qobject_cast<frmSpectru *>(main.active);
    ASSERT_NE(e, w);
    EXPECT_EQ(e->TypeGrafic(), SpectrumPlotKind::Envelope);
    RunCommand(QStringLiteral("mnuDb"));
    EXPECT_EQ(e->Record().EnvelopeUnitText, QStringLiteral("dB"));
    EXPECT_EQ(w->Record().EnvelopeUnitText, QStringLiteral("gE"));

    // A key that no longer exists opens the empty window.
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), 424242));
    EXPECT_TRUE(qobject_cast<frmSpectru *>(main.active)->IsPlotHidden());
    // The source-window commands do nothing without their source window.
    const int open = int(OpenWindowsOf<frmSpectru>().size());
    RunCommand(QStringLiteral("ShowSpectrumOfTrend"));
    RunCommand(QStringLiteral("ShowSpectrumOfMeasurementList"));
    RunCommand(QStringLiteral("ShowBandSpectrum"));
    EXPECT_EQ(int(OpenWindowsOf<frmSpectru>().size()), open);
}

TEST_F(SpectrumWindowCommands, DragsFollowThePointerAndHandlesKeepTheirLimits)
{
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("1"));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumPlotGeometry g = w->Drawing().Geometry;
    auto xOf = [&](float f) { return (f - w->FStart()) / g.HzPerX + g.MarginLeft; };
    const float y = float(g.ScaleHeight / 2);

    // The cursor follows a drag with the left button and hides outside the plot.
    w->picSpectru_MouseDown(1, 0, xOf(100.6f), y);
    w->picSpectru_MouseMove(1, 0, xOf(200.6f), y);
    EXPECT_FLOAT_EQ(w->Cursor(), 200.0f);
    w->picSpectru_MouseMove(1, 0, float(g.MarginLeft), y); // on the margin line: outside
    EXPECT_FLOAT_EQ(w->Cursor(), -1);
    EXPECT_FALSE(w->Drawing().Overlays.lblCursor.Visible);
    w->picSpectru_MouseUp(1, 0, float(g.MarginLeft), y);
    EXPECT_FALSE(w->View().MouseButtonDown);
    // The right button alone does not move it.
    w->SetCursor(50);
    w->picSpectru_MouseMove(2, 0, xOf(300.6f), y);
    EXPECT_FLOAT_EQ(w->Cursor(), 50.0f);

    // A Ctrl band sets range and scale and leaves the cursor alone.
    w->Form_KeyDown(17, 2);
    w->picSpectru_MouseDown(1, 2, xOf(100), float(g.MarginTop + g.PlotHeight / 2.0));
    EXPECT_FLOAT_EQ(w->Cursor(), 50.0f);
    w->picSpectru_MouseUp(1, 2, xOf(200), y);
    EXPECT_NEAR(w->FStart(), 100.0f, 1.3f);
    EXPECT_NEAR(w->FEnd(), 200.0f, 0.2f);
    EXPECT_FALSE(w->View().CtrlKeyDown);
    w->imgFreqRange_Click();

    // The end handle stops at the span, the start handle 20 lines below the end;
    // limits stay whole lines.
    const SpectrumPlotGeometry g2 = w->Drawing().Geometry;
    w->lblChEnd_MouseDown(100, 50);
    w->lblChEnd_MouseMove(400, 50);
    w->lblChEnd_MouseUp();
    EXPECT_FLOAT_EQ(w->FEnd(), w->View().SpectrumSpan);
    w->lblChEnd_MouseDown(100, 50);
    w->lblChEnd_MouseMove(-float(g2.PlotWidth) * 2, 50);
    w->lblChEnd_MouseUp();
    EXPECT_FLOAT_EQ(w->FEnd(), w->FStart() + 20 * kSpacing);
    w->imgFreqRange_Click();
    w->lblChStart_MouseDown(100, 50);
    w->lblChStart_MouseMove(100 + float(g2.PlotWidth) / 3, 50);
    w->lblChStart_MouseUp();
    const float start = w->FStart();
    EXPECT_GT(start, 0.0f);
    EXPECT_FLOAT_EQ(std::fmod(start, kSpacing), 0.0f);
    // A move or release without a press on a handle does nothing.
    w->lblChStart_MouseMove(5000, 50);
    w->lblChStart_MouseUp();
    EXPECT_FLOAT_EQ(w->FStart(), start);
}

TEST_F(SpectrumWindowCommands, ActivatingAChildWindowMakesItTheLastSpectrumWindow)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    auto *a = new frmSpectru;
    auto *b = new frmSpectru;
    QMdiSubWindow *fa = area.addSubWindow(a);
    QMdiSubWindow *fb = area.addSubWindow(b);
    a->Load(SpectrumPlotKind::Spectrum, id);
    b->Load(SpectrumPlotKind::Spectrum, id);
    fa->show();
    fb->show();
    area.setActiveSubWindow(fa);
    QApplication::processEvents();
    EXPECT_EQ(LastSpectrumWindow(), a);
    area.setActiveSubWindow(fb);
    QApplication::processEvents();
    EXPECT_EQ(LastSpectrumWindow(), b);
    area.setActiveSubWindow(fa);
    QApplication::processEvents();
    EXPECT_EQ(LastSpectrumWindow(), a);
}

TEST_F(SpectrumWindowCommands, TheCommandBarFollowsTheWindowInFrontAndNotOneBehindIt)
{
    const qint32 first = fx.AddSpectrum(fx.dirH);
    const qint32 second = fx.AddSpectrum(fx.dirV);
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), first));
    auto *behind = qobject_cast<frmSpectru *>(main.active);
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), second));
    auto *front = qobject_cast<frmSpectru *>(main.active);
    ASSERT_NE(behind, nullptr);
    ASSERT_NE(front, behind);

    // A trend moving the window behind from date to date leaves the bar alone.
    main.spectrumToolUpdates = 0;
    main.commandBarUpdates = 0;
    behind->Load(SpectrumPlotKind::Spectrum, second);
    behind->Load(SpectrumPlotKind::Spectrum, 0);
    EXPECT_EQ(behind->SpectruID(), 0);
    EXPECT_EQ(main.spectrumToolUpdates, 0);
    // The window in front sets its tools, and so does the one behind once it comes to the front.
    front->Load(SpectrumPlotKind::Spectrum, first);
    EXPECT_GT(main.spectrumToolUpdates, 0);
    main.spectrumToolUpdates = 0;
    main.active = behind;
    behind->Load(SpectrumPlotKind::Spectrum, first);
    EXPECT_GT(main.spectrumToolUpdates, 0);
    // Setting its tools is all a spectrum window does to the bar.
    EXPECT_EQ(main.commandBarUpdates, 0);
}
