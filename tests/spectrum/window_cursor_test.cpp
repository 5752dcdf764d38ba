// The main cursor of the spectrum window: placement by property, by a click and
// by keys; linked windows; the time-signal crosshair; harmonic and sideband
// lines; zoom selections; the caption.

#include "window_fixture.h"

#include "focuswalk.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/mainwindowstate.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace spectrumtest;

namespace {

class SpectrumWindowCursor : public ::testing::Test
{
protected:
    void SetUp() override { fx.Open(); }
    void TearDown() override
    {
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
            delete w;
        CloseCurrentDatabase();
        SpectrumLinkLevel = 0;
    }
    // The cursor mode stored as text (odd texts too) and announced, as the
    // main window's cursor-mode tools do; open windows take it on the notice.
    static void Mode(const char *mode)
    {
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QString::fromLatin1(mode));
        emit UserSettings::Instance().Changed(&UserKey::MainCursorMove);
    }
    // A left click on the plot of `w` at `value`, half a line to the right so that
    // pixel rounding cannot move it below the line.
    static void Click(frmSpectru *w, float value)
    {
        const float half = w->TypeGrafic() == SpectrumPlotKind::TimeSignal ? 0.0f : w->SpecLBanda() / 2;
        const int y = int(w->Drawing().Geometry.ScaleHeight / 2 / 15);
        QTest::mouseClick(w->picSpectru(), Qt::LeftButton, Qt::NoModifier, QPoint(PixelX(*w, value + half), y));
    }
    Fixture fx;
};

} // namespace

TEST_F(SpectrumWindowCursor, PropertyPlacementSnapsByTheCursorMode)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const float df = kSpacing;
    const struct
    {
        const char *mode;
        float asked;
        float placed;
        bool shown;
    } cases[] = {
        {"1", 1.99f * df, df, true},       {"1", 16 * df, 16 * df, true}, {"0", 2.5f * df, 2 * df, true},
        {"0", 3.5f * df, 4 * df, true},    {"2", 10.3f, 10.3f, true},     {"7", 1.99f * df, 1.99f * df, true},
        {"1", -1, -1, false},              {"1", 500.5f, 500.5f, false},   {"x", 1.99f * df, 1.99f * df, false},
        {"", 1.99f * df, 1.99f * df, false}, {"256", 1.99f * df, 1.99f * df, false}, {"1.6", 1.99f * df, 1.99f * df, true},
        {"1", 0, 0, true},                 {"1", 500, 500, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((QByteArray(c.mode) + " " + QByteArray::number(c.asked)).toStdString());
        Mode(c.mode);
        w->SetCursor(c.asked);
        EXPECT_FLOAT_EQ(w->Cursor(), c.placed);
        EXPECT_EQ(w->Drawing().Overlays.lblCursor.Visible, c.shown);
    }
    // Peak mode beside a peak: both values bracketed, the marks at the peak.
    Mode("0");
    w->SetCursor(25.0f);
    EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Caption.startsWith(QStringLiteral("[")));
    // A byte that is no mode reads frequency 0 and amplitude 0 and places the
    // marks at 0; the cursor keeps the value given.
    Mode("1");
    w->SetCursor(0.0f);
    w->SetCursor(10.3f);
    const QString atTen = w->Drawing().Overlays.lblCursor.Caption;
    Mode("7");
    w->SetCursor(10.3f);
    EXPECT_FLOAT_EQ(w->Cursor(), 10.3f);
    const QString none = w->Drawing().Overlays.lblCursor.Caption;
    EXPECT_NE(none, atTen);
    const QString first = none.split(QStringLiteral("\r\n")).first();
    ASSERT_TRUE(first.contains(QStringLiteral(" Hz - "))) << first.toStdString();
    EXPECT_EQ(first.section(QStringLiteral(" Hz - "), 0, 0).toFloat(), 0.0f) << first.toStdString();
    EXPECT_EQ(first.section(QStringLiteral(" Hz - "), 1).section(QLatin1Char(' '), 0, 0).toFloat(), 0.0f)
        << first.toStdString();
    EXPECT_NEAR(w->Drawing().Overlays.LineCursor.X1, w->GetX_SP(0.0f), 1.0);
    // The shaft speed and its harmonics are named under the value.
    Mode("1");
    w->SetCursor(50.0f);
    EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Caption.contains(QStringLiteral("\n2XSpeed")))
        << w->Drawing().Overlays.lblCursor.Caption.toStdString();
    // Cycles per minute.
    Mode("1");
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("1"));
    SetFrequencyInHz(false);
    w->SetCursor(25.0f);
    EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Caption.startsWith(QStringLiteral("1,500.00 RPM - ")));
    SetFrequencyInHz(true);
}

// The window reads the cursor mode when it loads and on the settings' change
// notice, not at every placement.
TEST_F(SpectrumWindowCursor, TheCursorModeChangesOnTheSettingsNotice)
{
    Mode("1");
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const float df = kSpacing;
    w->SetCursor(3.5f * df);
    EXPECT_FLOAT_EQ(w->Cursor(), 3 * df);
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("0"));
    w->SetCursor(3.5f * df);
    EXPECT_FLOAT_EQ(w->Cursor(), 3 * df);
    ASSERT_TRUE(UserSettings::Instance().Set(UserKey::MainCursorMove, MainCursorMode::Peak));
    w->SetCursor(3.5f * df);
    EXPECT_FLOAT_EQ(w->Cursor(), 4 * df);
}

TEST_F(SpectrumWindowCursor, ClickAndKeysPlaceTheCursor)
{
    Mode("1");
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    Click(w, 25.0f);
    EXPECT_FLOAT_EQ(w->Cursor(), 25.0f);
    EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Visible);
    EXPECT_FALSE(w->View().MouseButtonDown);

    QTest::keyClick(w, Qt::Key_Right);
    EXPECT_FLOAT_EQ(w->Cursor(), 26.25f);
    QTest::keyClick(w, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(w->Cursor(), 13.75f);
    QTest::keyClick(w, Qt::Key_0);
    EXPECT_FLOAT_EQ(w->Cursor(), w->CursorShaftSpeed());
    QTest::keyClick(w, Qt::Key_1);
    EXPECT_FLOAT_EQ(w->Cursor(), 2 * w->CursorShaftSpeed());
    QTest::keyClick(w, Qt::Key_9, Qt::KeypadModifier);
    EXPECT_FLOAT_EQ(w->Cursor(), 10 * w->CursorShaftSpeed());
    // Up stops at the top margin.
    for (int i = 0; i < 100; ++i)
        w->Form_KeyDown(38, 0);
    EXPECT_FLOAT_EQ(w->Y(), w->Drawing().Geometry.MarginTop);

    // While the comment box has the focus, keys belong to it.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w->txtComment(), &in);
    const float before = w->Cursor();
    w->Form_KeyDown(39, 0);
    w->Form_KeyDown(27, 0);
    EXPECT_FLOAT_EQ(w->Cursor(), before);
    EXPECT_FALSE(w->View().ExportStop);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->txtComment(), &out);
    w->Form_KeyDown(27, 0);
    EXPECT_TRUE(w->View().ExportStop);

    // F11 zooms about the cursor, F12 zooms out again.
    // 500 Hz shown, cursor at 490 Hz: 125 Hz either side, shifted down to end at 500.
    w->SetCursor(490.0f);
    w->Form_KeyDown(122, 0);
    EXPECT_FLOAT_EQ(w->FStart(), 250.0f);
    EXPECT_FLOAT_EQ(w->FEnd(), 500.0f);
    w->SetCursor(300.0f);
    w->Form_KeyDown(122, 0);
    EXPECT_FLOAT_EQ(w->FStart(), 237.5f); // 300 - 62, down to a whole line
    EXPECT_FLOAT_EQ(w->FEnd(), 362.0f);
    w->Form_KeyDown(123, 0);
    EXPECT_FLOAT_EQ(w->FStart(), 175.0f); // 300 - 124
    EXPECT_FLOAT_EQ(w->FEnd(), 424.0f);
}

// The read-out is as wide as its text is drawn: a clear column of its own
// background stands inside the border on either side of the text, for a
// short and a long read-out, whatever font stands in for Tahoma.
TEST_F(SpectrumWindowCursor, TheReadOutHoldsItsTextInsideItsBorder)
{
    Mode("1");
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    for (float value : {25.0f, 88.75f, 488.75f}) {
        SCOPED_TRACE(value);
        Click(w, value);
        const OverlayLabel &label = w->Drawing().Overlays.lblCursor;
        ASSERT_TRUE(label.Visible);
        const QImage shown = w->picSpectru()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect box(int(std::lround(label.Left / 15.0)), int(std::lround(label.Top / 15.0)),
                        int(std::lround(label.Width / 15.0)), int(std::lround(label.Height / 15.0)));
        ASSERT_TRUE(shown.rect().contains(box)) << label.Caption.toStdString();
        const QColor back = OleColorToQColor(label.BackColor);
        // The text is there, and the columns just inside the border (drawn
        // at the box's left edge and one past its right) are background.
        int inked = 0;
        for (int y = box.top() + 1; y < box.bottom(); ++y)
            for (int x = box.left() + 1; x <= box.right(); ++x)
                inked += shown.pixelColor(x, y) != back;
        EXPECT_GT(inked, 20) << label.Caption.toStdString();
        for (int x : {box.left() + 1, box.right()}) {
            int foreign = 0;
            for (int y = box.top() + 1; y < box.bottom(); ++y)
                foreign += shown.pixelColor(x, y) != back;
            EXPECT_EQ(foreign, 0) << "column " << x - box.left() << " of " << box.width() << ": "
                                  << label.Caption.toStdString();
        }
    }
}

TEST_F(SpectrumWindowCursor, LinkedWindowsOfTheLevelFollowAClick)
{
    Mode("1");
    const qint32 h = fx.AddSpectrum(fx.dirH);
    const qint32 v = fx.AddSpectrum(fx.dirV);
    const qint32 other = fx.AddSpectrum(fx.dirB);
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, h);
    frmSpectru *sameDirection = ShowWindow(SpectrumPlotKind::Spectrum, h);
    frmSpectru *samePoint = ShowWindow(SpectrumPlotKind::Spectrum, v);
    frmSpectru *otherMachine = ShowWindow(SpectrumPlotKind::Spectrum, other);
    frmSpectru *timeSignal = ShowWindow(SpectrumPlotKind::Spectrum, h);
    timeSignal->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    timeSignal->Desenare(0);

    SpectrumLinkLevel = 1;
    Click(a, 25.0f);
    EXPECT_FLOAT_EQ(a->Cursor(), 25.0f);
    EXPECT_FLOAT_EQ(sameDirection->Cursor(), 25.0f);
    EXPECT_FLOAT_EQ(sameDirection->Y(), a->Y());
    EXPECT_FLOAT_EQ(samePoint->Cursor(), -1);
    EXPECT_FLOAT_EQ(otherMachine->Cursor(), -1);
    EXPECT_FLOAT_EQ(timeSignal->Cursor(), -1);

    SpectrumLinkLevel = 3;
    Click(a, 50.0f);
    EXPECT_FLOAT_EQ(samePoint->Cursor(), 50.0f);
    EXPECT_FLOAT_EQ(otherMachine->Cursor(), -1);
    EXPECT_FLOAT_EQ(timeSignal->Cursor(), -1);

    // Same cursor off: only the clicked window moves.
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("SincroCursor"), QStringLiteral("0"));
    Click(a, 75.0f);
    EXPECT_FLOAT_EQ(a->Cursor(), 75.0f);
    EXPECT_FLOAT_EQ(sameDirection->Cursor(), 50.0f);

    // The keys link by the same level, to every plot kind.
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("SincroCursor"), QStringLiteral("1"));
    SpectrumLinkLevel = 2;
    a->Form_KeyDown(48, 0); // the shaft speed, 25 Hz
    EXPECT_FLOAT_EQ(samePoint->Cursor(), 25.0f);
    EXPECT_FLOAT_EQ(otherMachine->Cursor(), -1);
    EXPECT_FLOAT_EQ(timeSignal->Cursor(), 25.0f); // outside its 2 s: kept, not shown
    EXPECT_FALSE(timeSignal->Drawing().Overlays.lblCursor.Visible);

    // The fine speed keys move every window of the machine, other points in proportion.
    frmSpectru *p2 = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirP2));
    ASSERT_FLOAT_EQ(p2->RealShaftSpeed(), 50.0f);
    a->setIsZoom(true);
    a->Form_KeyDown(37, 2);
    EXPECT_FLOAT_EQ(a->CursorShaftSpeed(), 23.0f);
    EXPECT_FLOAT_EQ(samePoint->CursorShaftSpeed(), 23.0f);
    EXPECT_FLOAT_EQ(p2->CursorShaftSpeed(), 46.0f);
    EXPECT_FLOAT_EQ(otherMachine->CursorShaftSpeed(), 25.0f);
}

TEST_F(SpectrumWindowCursor, TimeSignalCrosshairReadsTheNearestSample)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    w->Desenare(0);
    ASSERT_FALSE(w->IsPlotHidden());
    const float step = w->Record().TimeStep;
    // Sample 256 is (256 mod 64) / 16 - 2 = -2; halfway between 256 and 257 the even one.
    w->SetCursor(256.5f * step);
    const SpectrumOverlays &o = w->Drawing().Overlays;
    EXPECT_FLOAT_EQ(w->Cursor(), 256.5f * step);
    EXPECT_EQ(o.lblCursor.Caption,
              FormatNumber(256.5f * step, 4) + QStringLiteral(" sec.\r\n-2.000 mm/s"));
    EXPECT_TRUE(o.LineCursor.Visible);
    EXPECT_TRUE(o.LineCursorO.Visible);
    EXPECT_FALSE(o.LineLinkCursor.Visible);
    EXPECT_FLOAT_EQ(float(o.LineCursorO.Y1), w->GetY_TS(256 * step));
    EXPECT_FLOAT_EQ(float(o.LineCursor.X1), w->GetX_TS(256.5f * step));
    // The end of the shown range is inside; beyond it the cursor hides.
    w->SetCursor(w->View().TimeEnd);
    EXPECT_FALSE(o.lblCursor.Visible); // beyond the last sample
    w->SetCursor(-1);
    EXPECT_FALSE(o.lblCursor.Visible);
    // A click places it in seconds.
    Click(w, 0.5f);
    EXPECT_NEAR(w->Cursor(), 0.5f, 2 * w->Drawing().Geometry.HzPerX * 15);
}

TEST_F(SpectrumWindowCursor, HarmonicAndSidebandLinesAroundTheCursor)
{
    Mode("1");
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setFEnd(200);
    w->Desenare(0);
    w->setCursorShaftSpeed(10);
    SpectrumHarmonicCount = 0;
    SpectrumSidebandCount = 2;
    w->SetCursor(50);
    const SpectrumOverlays &o = w->Drawing().Overlays;
    ASSERT_EQ(o.LineSide.size(), 5u);
    const float expected[] = {60, 40, 70, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(float(o.LineSide[size_t(i) + 1].X1), w->GetX_SP(expected[i]));

    w->setFEnd(100);
    w->Desenare(0);
    SpectrumHarmonicCount = 3;
    w->SetCursor(30);
    ASSERT_GE(o.lblHar.size(), 4u);
    EXPECT_TRUE(o.lblHar[1].Visible);
    EXPECT_EQ(o.lblHar[1].Caption, QStringLiteral("1st"));
    EXPECT_FLOAT_EQ(float(o.LineHar[1].X1), w->GetX_SP(60));
    EXPECT_EQ(o.lblHar[2].Caption, QStringLiteral("2nd"));
    EXPECT_FALSE(o.lblHar[3].Visible);
    // Out of range: all lines go.
    w->SetCursor(150);
    EXPECT_FALSE(o.lblHar[1].Visible);
    EXPECT_EQ(o.LineSide.size(), 1u);
    SpectrumHarmonicCount = 0;
}

TEST_F(SpectrumWindowCursor, FrequencyBandZoomRefusesNarrowBands)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const SpectrumPlotGeometry g = w->Drawing().Geometry;
    auto xOf = [&](float f) { return (f - w->FStart()) / g.HzPerX + g.MarginLeft; };
    const float y = float(g.ScaleHeight / 2);
    auto band = [&](float from, float to) {
        w->ArmZoom(ZoomModeKind::FrequencyBand);
        w->picSpectru_MouseDown(1, 0, xOf(from), y);
        w->picSpectru_MouseMove(1, 0, xOf(to), y);
        w->picSpectru_MouseUp(1, 0, xOf(to), y);
    };
    band(100, 103.75f); // three lines
    EXPECT_FLOAT_EQ(w->FStart(), 0);
    EXPECT_FLOAT_EQ(w->FEnd(), 500);
    EXPECT_EQ(w->View().ZoomMode, ZoomModeKind::None);
    band(106.25f, 100); // five lines, right to left; drawn 20 lines wide
    EXPECT_NEAR(w->FStart(), 81.25f, 0.01f);
    EXPECT_NEAR(w->FEnd(), 106.25f, 0.05f);
    w->imgFreqRange_Click();
    EXPECT_FLOAT_EQ(w->FStart(), 0);
    EXPECT_FLOAT_EQ(w->FEnd(), 500);
    // A band released right of the plot ends at the span.
    w->ArmZoom(ZoomModeKind::FrequencyBand);
    w->picSpectru_MouseDown(1, 0, xOf(300), y);
    w->picSpectru_MouseUp(1, 0, float(g.ScaleWidth + 3000), y);
    EXPECT_FLOAT_EQ(w->FEnd(), 500);
}

TEST_F(SpectrumWindowCursor, CaptionShortensFromTheLeftAndEmptyWindowsSayNoData)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->resize(1400, 500);
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spectrum Plant 1\\Fan\\P1\\Horizontal"));
    w->resize(330, 300);
    QApplication::processEvents();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Spectrum ...\\")));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("\\Horizontal")));
    w->resize(100, 300);
    QApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Spectrum ...\\Horizontal"));

    frmSpectru *quick = new frmSpectru;
    quick->setIsQuickView(true);
    quick->Reface_SpectruID();
    EXPECT_EQ(quick->windowTitle(), QStringLiteral("Quick view"));
    EXPECT_TRUE(quick->IsPlotHidden());
    quick->Load(SpectrumPlotKind::Spectrum, id);
    EXPECT_EQ(quick->windowTitle(), QStringLiteral("Spectrum"));
    quick->setIsQuickView(false);
}

// MAX on the zoom tool: the largest line after the range's first, in the window
// and in the linked windows that show the same plot kind.
TEST_F(SpectrumWindowCursor, MaximumMovesTheLinkedCursorsOfTheSameKindOnly)
{
    Mode("1");
    const qint32 h = fx.AddSpectrum(fx.dirH);
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, h);
    frmSpectru *linked = ShowWindow(SpectrumPlotKind::Spectrum, h);
    frmSpectru *timeSignal = ShowWindow(SpectrumPlotKind::Spectrum, h);
    timeSignal->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    timeSignal->Desenare(0);
    timeSignal->SetCursor(0.01f);
    ASSERT_FLOAT_EQ(timeSignal->Cursor(), 0.01f);
    // The envelope's line at 0 Hz is its largest, but the scan starts after it.
    frmSpectru *envelope = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirH, kMeasDate, 1.0f));
    ASSERT_EQ(envelope->TypeGrafic(), SpectrumPlotKind::Envelope);
    envelope->SetCursor(100.0f);

    SpectrumLinkLevel = 0;
    auto clickMaximum = [](frmSpectru *w) {
        // The zoom tool opens from the tool bar's Tools button.
        w->ToolbarButton(8)->trigger();
        auto *max = w->findChild<QPushButton *>(QStringLiteral("cmdMaximum"));
        ASSERT_NE(max, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return max->isVisible() && max->isEnabled(); }));
        QTest::mouseClick(max, Qt::LeftButton);
    };
    clickMaximum(a);
    EXPECT_FLOAT_EQ(a->Cursor(), kPeakLine * kSpacing);
    EXPECT_FLOAT_EQ(linked->Cursor(), kPeakLine * kSpacing);
    EXPECT_FLOAT_EQ(timeSignal->Cursor(), 0.01f);
    EXPECT_FLOAT_EQ(envelope->Cursor(), 100.0f);

    clickMaximum(envelope);
    EXPECT_FLOAT_EQ(envelope->Cursor(), 25.0f);
    EXPECT_FLOAT_EQ(a->Cursor(), kPeakLine * kSpacing);
    EXPECT_FLOAT_EQ(timeSignal->Cursor(), 0.01f);
}

TEST_F(SpectrumWindowCursor, TheKeysActWhicheverControlHasTheFocusButTheCommentBox)
{
    Mode("1");
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const auto reset = [&] { w->SetCursor(25.0f); };
    const auto state = [&] { return QString::number(w->Cursor()); };
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_1}) {
        SCOPED_TRACE(key);
        const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(w, reset, state, {{key}});
        EXPECT_NE(std::find(visited.begin(), visited.end(), w->picSpectru()), visited.end());
    }
    // The comment box, clicked into, keeps every key.
    w->txtComment()->setText(QStringLiteral("ab"));
    QTest::mouseClick(w->txtComment(), Qt::LeftButton);
    ASSERT_TRUE(w->txtComment()->hasFocus());
    w->txtComment()->setCursorPosition(2);
    reset();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    EXPECT_FLOAT_EQ(w->Cursor(), 25.0f);
    EXPECT_EQ(w->txtComment()->text(), QStringLiteral("a1b"));
}

// In peak mode a click near a peak marks the estimated peak: a "-^-" on cyan
// near the top of the plot over it, and two lines from the tops of the lines
// either side of it up to the estimated height.
TEST_F(SpectrumWindowCursor, PeakModeMarksTheEstimateFromTheLinesEitherSide)
{
    Mode("0");
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    const SpectrumOverlays &o = w->Drawing().Overlays;
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    Click(w, 25.0f);
    // 4 at 25 Hz with 1 below and 0.5 above: the estimate lies just below 25 Hz,
    // between the lines at 23.75 and 25 Hz.
    ASSERT_TRUE(o.lblEst.Visible);
    EXPECT_EQ(o.lblEst.Caption, QStringLiteral("-^-"));
    EXPECT_TRUE(o.lblEst.Opaque);
    EXPECT_EQ(o.lblEst.BackColor, 0xFFFF00u);
    EXPECT_DOUBLE_EQ(o.lblEst.Top, g.MarginTop + 500.0);
    ASSERT_TRUE(o.LineEst1.Visible && o.LineEst2.Visible);
    EXPECT_NEAR(o.LineEst1.X1, w->GetX_SP(23.75f), 0.01);
    EXPECT_NEAR(o.LineEst1.Y1, w->GetY_SP(23.75f), 0.01);
    EXPECT_NEAR(o.LineEst2.X2, w->GetX_SP(25.0f), 0.01);
    EXPECT_NEAR(o.LineEst2.Y2, w->GetY_SP(25.0f), 0.01);
    EXPECT_DOUBLE_EQ(o.LineEst1.X2, o.LineEst2.X1);
    EXPECT_DOUBLE_EQ(o.LineEst1.Y2, o.LineEst2.Y1);
    const double apexX = o.LineEst1.X2, apexY = o.LineEst1.Y2;
    EXPECT_GT(apexX, o.LineEst1.X1);
    EXPECT_LE(apexX, o.LineEst2.X2);
    EXPECT_LE(apexY, o.LineEst2.Y2); // not below the 25 Hz line: the window loss is put back
    EXPECT_NEAR(o.lblEst.Left + o.lblEst.Width / 2, apexX, 1.0);

    // A click on the mark takes it away.
    const QPoint on(int((o.lblEst.Left + o.lblEst.Width / 2) / 15), int((o.lblEst.Top + o.lblEst.Height / 2) / 15));
    QTest::mouseClick(w->picSpectru(), Qt::LeftButton, Qt::NoModifier, on);
    EXPECT_FALSE(o.lblEst.Visible);
    EXPECT_FALSE(o.LineEst1.Visible || o.LineEst2.Visible);

    // Off a peak, and in the other modes, there is no mark.
    Click(w, 25.0f);
    ASSERT_TRUE(o.lblEst.Visible);
    Click(w, 100.0f);
    EXPECT_FALSE(o.lblEst.Visible);
    Click(w, 25.0f);
    Mode("1");
    Click(w, 25.0f);
    EXPECT_FALSE(o.lblEst.Visible);
    EXPECT_FALSE(o.LineEst1.Visible);
}

// Near the left edge the mark stays inside the plot; on a decibel envelope it
// sits on the bottom edge of the plot area.
TEST_F(SpectrumWindowCursor, PeakModeMarkOnTheEdgesOfThePlot)
{
    Mode("0");
    std::vector<float> v(400, 0.01f);
    v[1] = 0.3f; // 0.5 Hz, over 0.01 below and 0.2 above
    v[2] = 0.2f;
    v[50] = 0.25f; // 25 Hz, over 0.01 below and 0.2 above
    v[51] = 0.2f;
    const qint32 id = fx.AddEnvelope(fx.dirH, kMeasDate, 0.01f, v);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Envelope, id);
    const SpectrumOverlays &o = w->Drawing().Overlays;
    const SpectrumPlotGeometry &g = w->Drawing().Geometry;
    w->SetCursor(0.5f);
    ASSERT_TRUE(o.lblEst.Visible);
    EXPECT_DOUBLE_EQ(o.lblEst.Left, g.MarginLeft);
    EXPECT_DOUBLE_EQ(o.lblEst.Top, g.MarginTop + 500.0);

    w->setEnvelopeUnit(1);
    w->SetCursor(25.0f);
    ASSERT_TRUE(o.lblEst.Visible);
    EXPECT_DOUBLE_EQ(o.lblEst.Top, g.ScaleHeight - g.MarginBottom - o.lblEst.Height);
    EXPECT_GT(o.LineEst1.X2, w->GetX_EN(25.0f)); // the larger neighbour above draws the peak up
}
