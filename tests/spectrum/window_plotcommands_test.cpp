// The main window's display, cursor, link and unit commands on the spectrum
// windows: which windows change, what is stored, and each target redrawn once.

#include "window_fixture.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/ui/frmPictView.h"

#include <QImage>

#include <algorithm>

using namespace spectrumtest;

namespace {

// Runs main-window commands by name through RunCommand and checks how the open spectrum and
// envelope windows respond. A command finds its target through main.active or through the window
// given to SetLastSpectrumWindow, so the tests set these by hand first. Link level, cursor counts
// and frequency unit are shared by the windows and also kept in UserSettings, so both places are
// compared. DrawCount is read just before a command and again after it, which separates the
// command's own redraws from those of the setup.
class PlotCommands : public CommandTest
{
};

} // namespace

TEST_F(PlotCommands, GridActsOnTheLastSpectrumWindowAndBaselineOnTheActiveOne)
{
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    frmSpectru *b = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirV));
    // The window named here takes the command even though b was opened after it.
    SetLastSpectrumWindow(a);
    const bool grid = a->ShowGrid();
    const int drawsA = a->DrawCount(), drawsB = b->DrawCount();
    RunCommand(QStringLiteral("ToggleSpectrumGrid"));
    EXPECT_EQ(a->ShowGrid(), !grid);
    EXPECT_EQ(a->DrawCount(), drawsA + 1);
    EXPECT_EQ(b->DrawCount(), drawsB);
    // A closed last window: nothing changes.
    SetLastSpectrumWindow(nullptr);
    RunCommand(QStringLiteral("ToggleSpectrumGrid"));
    EXPECT_EQ(a->ShowGrid(), !grid);

    // The last spectrum window is still null here, so the baseline toggle has to find b through
    // main.active alone.
    main.active = b;
    const bool baseline = b->ShowBaseline();
    RunCommand(QStringLiteral("ToggleSpectrumBaseline"));
    EXPECT_EQ(b->ShowBaseline(), !baseline);
    // A plain widget in front is no spectrum window; the command must then do nothing rather than
    // fall back on b, which was in front before.
    QWidget other;
    main.active = &other;
    RunCommand(QStringLiteral("ToggleSpectrumBaseline"));
    EXPECT_EQ(b->ShowBaseline(), !baseline);
}

TEST_F(PlotCommands, CursorCountsStoredWithinTheirRanges)
{
    ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    struct Case { const char *command; int value; int expectedCount; };
    // The order of the cases matters: each value above the range follows the limit itself. After
    // 29 harmonics a request for 30 leaves 29, and after 10 sidebands a request for 11 leaves 10.
    // Zero sidebands is a valid count.
    for (const Case c : {Case{"SetHarmonicCount", 5, 5}, Case{"SetHarmonicCount", 29, 29}, Case{"SetHarmonicCount", 30, 29},
                         Case{"SetSidebandCount", 0, 0}, Case{"SetSidebandCount", 10, 10}, Case{"SetSidebandCount", 11, 10}}) {
        RunCommand(QString::fromLatin1(c.command), c.value);
        // Wrapping the name in a QByteArray compares the text; comparing the bare pointers would
        // compare addresses.
        const bool harmonics = QByteArray(c.command) == "SetHarmonicCount";
        EXPECT_EQ(harmonics ? SpectrumHarmonicCount : SpectrumSidebandCount, c.expectedCount) << c.command << c.value;
        EXPECT_EQ(UserSettings::Instance().Get(harmonics ? UserKey::SpectrumHarmonicCount : UserKey::SpectrumSidebandCount),
                  c.expectedCount);
    }
}

TEST_F(PlotCommands, LinkLevelsAndSameCursorAreStored)
{
    struct Case { const char *command; int level; };
    // The levels are stored as plain numbers, so renumbering them would change what an existing
    // setting means. Neighbouring cases differ, so a command that did nothing would be noticed.
    for (const Case c : {Case{"SetSpectrumLinkMachine", 3}, Case{"SetSpectrumLinkPoint", 2},
                         Case{"SetSpectrumLinkDirection", 1}, Case{"SetSpectrumLinkAll", 0}}) {
        RunCommand(QString::fromLatin1(c.command));
        EXPECT_EQ(SpectrumLinkLevel, c.level);
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::SpectrumLinkLevel), c.level);
    }
    // This read has to come before the first toggle, which stores a value and so hides the
    // default.
    EXPECT_TRUE(UserSettings::Instance().Get(UserKey::SpectrumSincroCursor)); // on when never stored
    RunCommand(QStringLiteral("ToggleSpectrumSameCursor"));
    EXPECT_FALSE(UserSettings::Instance().Get(UserKey::SpectrumSincroCursor));
    RunCommand(QStringLiteral("ToggleSpectrumSameCursor"));
    EXPECT_TRUE(UserSettings::Instance().Get(UserKey::SpectrumSincroCursor));
}

TEST_F(PlotCommands, SameScaleReachesLinkedWindowsOfTheSourcesKindOnly)
{
    RunCommand(QStringLiteral("SetSpectrumLinkDirection"));
    frmSpectru *source = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    // Each other window differs from the source in one deciding way: this one only in date, so it
    // is linked; otherDir in direction; the envelope in kind, though it shares the direction.
    frmSpectru *sameDir = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH, false, kMeasDate + 1));
    frmSpectru *otherDir = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirV));
    frmSpectru *envelope = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirH));
    source->setFStart(100.0f);
    source->setFEnd(300.0f);
    main.active = source;
    const float envelopeEnd = envelope->FEnd();
    const float otherEnd = otherDir->FEnd();
    // Counted only after the source's range was set, so a redraw caused by the setters cannot pass
    // for one made by the command.
    std::map<frmSpectru *, int> draws;
    for (frmSpectru *w : {source, sameDir, otherDir, envelope})
        draws[w] = w->DrawCount();
    RunCommand(QStringLiteral("ApplySameScaleToSpectra"));
    EXPECT_FLOAT_EQ(sameDir->FStart(), 100.0f);
    EXPECT_FLOAT_EQ(sameDir->FEnd(), 300.0f);
    EXPECT_EQ(sameDir->DrawCount(), draws[sameDir] + 1);
    EXPECT_EQ(source->DrawCount(), draws[source] + 1);
    EXPECT_EQ(otherDir->DrawCount(), draws[otherDir]);
    EXPECT_FLOAT_EQ(otherDir->FEnd(), otherEnd);
    EXPECT_EQ(envelope->DrawCount(), draws[envelope]);
    EXPECT_FLOAT_EQ(envelope->FEnd(), envelopeEnd);

    // Already at the range: nothing redrawn.
    const int before = sameDir->DrawCount();
    RunCommand(QStringLiteral("ApplySameFrequencyRangeToSpectra"));
    EXPECT_EQ(sameDir->DrawCount(), before);

    // A level outside 0 to 3 links nothing.
    SpectrumLinkLevel = 7;
    // The source must move first: with both windows still at 300 an unwanted link would go unseen.
    // A link would now pull sameDir down to 200.
    source->setFEnd(200.0f);
    RunCommand(QStringLiteral("ApplySameFrequencyRangeToSpectra"));
    EXPECT_FLOAT_EQ(sameDir->FEnd(), 300.0f);
}

TEST_F(PlotCommands, FrequencyUnitSwitchesStoresAndRedrawsEverySpectrumWindow)
{
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    frmSpectru *e = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirH));
    // The starting unit is read, not assumed, so the test works from either one. Starting in Hz,
    // the first run stores Cpm and the second stores Hz again.
    const bool first = FrequencyInHz();
    const int drawsA = a->DrawCount(), drawsE = e->DrawCount();
    RunCommand(QStringLiteral("SpecChangeRPMHZ"));
    EXPECT_EQ(FrequencyInHz(), !first);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), first ? FrequencyUnit::Cpm : FrequencyUnit::Hz);
    EXPECT_EQ(a->DrawCount(), drawsA + 1);
    EXPECT_EQ(e->DrawCount(), drawsE + 1);
    RunCommand(QStringLiteral("SpecChangeRPMHZ"));
    EXPECT_EQ(FrequencyInHz(), first);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), first ? FrequencyUnit::Hz : FrequencyUnit::Cpm);
}

TEST_F(PlotCommands, EachCommandRedrawsTheWindowInFrontOnceAndNoOther)
{
    SetWarningHook([](const QString &) {}); // the speed summaries
    frmSpectru *spectrum = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH, false));
    frmSpectru *envelope = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirH));
    frmSpectru *other = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirP2, false));
    const char *commands[] = {"ToggleSpectrumGrid",        "ToggleSpectrumBaseline",    "UseCalculatedShaftSpeed",
                              "UseMeasuredShaftSpeed",     "UseDefinedShaftSpeed",      "UseSavedShaftSpeed",
                              "SaveShaftSpeedForSpectrum", "SaveShaftSpeedToAllPoints", "SaveMeasuredSpeedToAllPoints"};
    for (frmSpectru *front : {spectrum, envelope}) {
        for (const char *command : commands) {
            SCOPED_TRACE(::testing::Message() << command << (front == envelope ? " envelope" : " spectrum"));
            main.active = front;
            // Both targets are set because the grid command goes by the last spectrum window and
            // the baseline command by the active one.
            SetLastSpectrumWindow(front);
            // Gives each command the same starting speed, whatever the one before it left behind.
            // It stands before the counts are read, so a redraw it causes is not charged to the
            // command.
            front->setCursorShaftSpeed(26.0f);
            const int drawsFront = front->DrawCount();
            const int drawsOther = other->DrawCount();
            ASSERT_TRUE(RunCommand(QString::fromLatin1(command)));
            EXPECT_EQ(front->DrawCount(), drawsFront + 1);
            EXPECT_EQ(other->DrawCount(), drawsOther);
        }
    }
    // The hook is global and would otherwise stay in force after this test.
    SetWarningHook(nullptr);
}

TEST_F(PlotCommands, HarmonicCountPlacesTheCursorsOfEverySpectrumWindowAgain)
{
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    frmSpectru *b = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirV));
    // The harmonic lines hang on the cursor, so both windows need one before lines can be counted.
    for (frmSpectru *w : {a, b})
        w->SetCursor(25.0f);
    // Counts the visible entries, since the size of LineHar does not tell how many lines are
    // shown.
    auto shown = [](const frmSpectru *w) {
        const auto &lines = w->Drawing().Overlays.LineHar;
        return int(std::count_if(lines.begin(), lines.end(), [](const OverlayLine &l) { return l.Visible; }));
    };
    const int before = SpectrumHarmonicCount;
    // Going 3, 0, 5 checks that lines disappear as well as appear. The last entry puts the shared
    // count back to its starting value and is checked like the others.
    for (const int count : {3, 0, 5, before}) {
        SCOPED_TRACE(count);
        RunCommand(QStringLiteral("SetHarmonicCount"), count);
        EXPECT_EQ(shown(a), count);
        EXPECT_EQ(shown(b), count);
    }
}

TEST_F(PlotCommands, MachinePictureFollowsTheSpectrumWindowInFront)
{
    frmPictView *picture = frmPictView::Instance();
    const auto databaseReader = picture->ReadPicture;
    // The replacement returns a small valid image for any machine, so the test needs no picture in
    // the database. It also has to fill fileSize, which is an output parameter.
    picture->ReadPicture = [](qint32, qint32 &fileSize) {
        fileSize = 0;
        return QImage(8, 8, QImage::Format_RGB32);
    };
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    frmSpectru *b = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirB));
    QWidget other;
    struct Case { QObject *front; qint32 machine; };
    // The cases build on each other: b leaves machine B in the picture window, and the plain
    // widget and the null pointer after it must keep that machine.
    for (const Case c : {Case{a, fx.machineA.toInt()}, Case{b, fx.machineB.toInt()}, Case{&other, fx.machineB.toInt()},
                         Case{nullptr, fx.machineB.toInt()}}) {
        main.active = c.front;
        ASSERT_TRUE(RunCommand(QStringLiteral("ShowSpectrumMachinePicture")));
        EXPECT_EQ(picture->Nr(), c.machine);
    }
    // The picture window is a shared instance, so the reader saved above must go back or later
    // users would get the 8 x 8 image.
    picture->ReadPicture = databaseReader;
    picture->done(0);
}
