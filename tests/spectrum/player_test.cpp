// The time-signal player: its arithmetic, the signal it reads, and the window
// headless (load, selection, play, loop, save, a signal that cannot be read).

#include "outputs_fakes.h"
#include "window_fixture.h"
#include "filemode.h"

#include "common/plotcanvas.h"
#include "common/programfolder.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "spectrum/timesignalplayer.h"
#include "spectrum/ui/frmplaywave.h"

#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace spectrumtest;
using namespace outputstest;

TEST(PlayerArithmetic, DurationFollowsTheStoredLengthOrTheSpectrumsSpan)
{
    // A stored length of -1 means none, and the duration then follows from fmax. That is not a
    // plain proportion: 200 gives 32 s but 200.5 gives 2 s. Any other stored length is taken as it
    // is, even 0, which must not fall back on fmax.
    const struct
    {
        float bandWidth, fmax, seconds;
    } cases[] = {
        {-1, 200, 32}, {-1, 3200, 2}, {-1, 6400, 0.4f}, {-1, 200.5f, 2}, {1.5f, 6400, 1.5f}, {0, 100, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fmax);
        EXPECT_FLOAT_EQ(TimeSignalDurationSeconds(c.bandWidth, c.fmax), c.seconds);
    }
    // Frames x 1000 / milliseconds: 8192 x 1000 / 2000 = 4096.
    EXPECT_EQ(PlaybackRate(8192, 2000), 4096);
    EXPECT_EQ(PlaybackRate(5, 2), 2500);
    EXPECT_EQ(PlaybackRate(3, 2000), 2); // 1.5 to the even neighbour
    // A duration of zero or less gives a rate of 0 instead of a division by zero or a negative
    // rate.
    EXPECT_EQ(PlaybackRate(100, 0), 0);
    EXPECT_EQ(PlaybackRate(100, -1000), 0);
}

TEST(PlayerArithmetic, FullScaleLadderAndUnitTexts)
{
    // The scale is the next step at or above the value: 12.3 goes to 15, 16 to 20, 1500 to 5000. A
    // value exactly on a step keeps it, as 5 and 1000000 do, while 1000001 moves on to 10000000.
    // Zero and negative peaks get the smallest step, 0.001, so a drawing never divides by zero.
    const struct
    {
        float x, scale;
    } cases[] = {
        {0.7f, 1}, {12.3f, 15}, {5, 5}, {1500, 5000}, {0, 0.001f}, {-3, 0.001f}, {0.001f, 0.001f},
        {0.0011f, 0.005f}, {1000000, 1000000}, {1000001, 10000000}, {16, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_FLOAT_EQ(RoundUpToScale(c.x), c.scale);
    }
    // Codes just outside the table, 0 here and 10 below, give an empty text.
    EXPECT_EQ(GetUnitString(0), QString());
    EXPECT_EQ(GetUnitString(1), QStringLiteral("g"));
    EXPECT_EQ(GetUnitString(4), QStringLiteral("in/s"));
    EXPECT_EQ(GetUnitString(9), QStringLiteral("mV"));
    EXPECT_EQ(GetUnitString(10), QString());
}

TEST(PlayerArithmetic, SelectionProgressAndProposedName)
{
    // The scroll positions are thousandths of the signal: 250 x 8192 / 1000 = 2048 and 750 x 8192
    // / 1000 = 6144.
    const FrameRange r = SelectionFrames(250, 750, 8192);
    EXPECT_EQ(r.Start, 2048);
    EXPECT_EQ(r.End, 6144);
    // The percentage is of the selection, not of the signal. Positions 250 to 750 of 2000 ms last
    // 1000 ms, so 120 ms is 12 percent. A poll that comes after the end is held at 100.
    EXPECT_EQ(PlayProgressPercent(120, 2000, 250, 750), 12);
    EXPECT_EQ(PlayProgressPercent(960, 2000, 250, 750), 96);
    EXPECT_EQ(PlayProgressPercent(5000, 2000, 250, 750), 100);
    // The proposed name uses the default locale's decimal sign. The default belongs to the whole
    // process, so it is set back to C right after the German check.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(ProposedWaveFileName(40000.5), QStringLiteral("TS_40000,5.wav"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(ProposedWaveFileName(40000.5), QStringLiteral("TS_40000.5.wav"));
    EXPECT_EQ(ProposedWaveFileName(46000.25), QStringLiteral("TS_46000.25.wav"));
}

// Draws a tiny signal on an image and reads single pixels back. The peak of 5 is itself a step of
// the scale, so the samples +5 and -5 must touch the upper and lower edge of the plot.
TEST(PlayerArithmetic, WaveformPutsFullScaleOnTheFrameAndZeroOnTheMiddle)
{
    PlayerSignalRecord s;
    s.N = 3;
    // One sample more than N, as in the loaded records: three intervals need four points.
    s.Samples = {5.0f, -5.0f, 0.0f, 0.0f};
    s.Peak = 5;
    s.DurationMs = 2000;
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    const WaveformMargins m = DrawGraphWaveform(canvas, s, 255);
    EXPECT_FLOAT_EQ(m.Right, 240);
    // The lower margin grows with the font, so it is worked out from the canvas and not written as
    // a number.
    EXPECT_FLOAT_EQ(m.Bottom, float(2 * 255 + 2 * canvas.TextHeight(QStringLiteral("0"))));
    const double plot = canvas.ScaleWidth() - m.Left - m.Right;
    // The trace's three points: x = left + i x plot / 3.
    const auto pixelAt = [&](double x, double y) { return image.pixelColor(int(x / 15.0), int(y / 15.0)); };
    // Sample 0 is +5, at the left end of the upper edge. Sample 1 is -5, a third of the way along
    // on the lower edge.
    EXPECT_EQ(pixelAt(m.Left + 1, m.Top), QColor(Qt::black));
    EXPECT_EQ(pixelAt(m.Left + plot / 3, canvas.ScaleHeight() - m.Bottom), QColor(Qt::black));
    // Between the frame and the middle line, off the trace and the grid: white.
    const double middle = m.Top + (canvas.ScaleHeight() - m.Top - m.Bottom) / 2;
    // At 0.9 of the width the trace runs between the last two samples, both 0, and so lies on the
    // middle line. The point is halfway between the top and that line, moved down 45 units, three
    // pixels, to miss the grid.
    EXPECT_EQ(pixelAt(m.Left + plot * 0.9, (m.Top + middle) / 2 + 45), QColor(Qt::white));
}

namespace {

// Fixture for the player window. The sound output, the file dialogs, the warnings and the loaded
// wave are state shared by the whole process, so they are replaced for the length of a test and
// put back afterwards.
class Player : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        SetSpectrumOutputDialogs(&dialogs);
        // Collects the messages so that a test can count them, and no message box has to be
        // answered. The hook holds this fixture's address, so it must be cleared before the
        // fixture goes.
        SetWarningHook([this](const QString &text) { warnings << text; });
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        SetWarningHook(nullptr);
        SetSpectrumOutputDialogs(nullptr);
        // An empty path unloads the sound. Without this the next test could find frames loaded by
        // this one.
        LoadWaveFile(QString());
        WindowTest::TearDown();
    }

    // Direction and date have to be set before Form_Load, which uses them to find the signal. The
    // window is not shown; the load is called directly, so the result is ready on return.
    std::unique_ptr<frmPlayWave> OpenPlayer(const QVariant &direction, double date = kMeasDate)
    {
        auto player = std::make_unique<frmPlayWave>();
        player->setDirectionID(direction.toInt());
        player->setDateStorage(date);
        player->Form_Load();
        return player;
    }

    // Its constructor makes it the program's sound output and its destructor withdraws it, so
    // being a member is enough to cover the test.
    FakeSound sound;
    FakeDialogs dialogs;
    QStringList warnings;
};

} // namespace

TEST_F(Player, LoadsTheSignalAsAPrivateWaveFileAndDrawsIt)
{
    fx.AddSpectrum(fx.dirH); // 1024 samples, length -1: Fmax 500 Hz gives 2 s
    auto player = OpenPlayer(fx.dirH);
    ASSERT_TRUE(player->SignalLoaded()) << player->LoadProblem().toStdString();
    const PlayerSignalRecord &s = player->PlayerSignal();
    EXPECT_EQ(s.N, 1024);
    // One more than N, the closing point that the drawing needs.
    EXPECT_EQ(s.Samples.size(), 1025u);
    EXPECT_FLOAT_EQ(s.Peak, 2.0f);
    EXPECT_FLOAT_EQ(s.DurationMs, 2000.0f);
    EXPECT_EQ(s.PlantName, QStringLiteral("Plant 1"));
    // 1024 samples in 2 s.
    EXPECT_EQ(player->Label1()->text(), QStringLiteral("Sample/sec = 512"));
    EXPECT_TRUE(player->windowTitle().contains(QStringLiteral("Horizontal")));
    EXPECT_TRUE(warnings.isEmpty());

    QFile wave(player->TemporaryWavePath());
    ASSERT_TRUE(wave.open(QIODevice::ReadOnly));
    // The file must match the image byte for byte, since the tests below cut the expected sound
    // out of either.
    EXPECT_EQ(wave.readAll(), PlayerWaveImage(s));
    // The working copy must stay out of the program folder.
    EXPECT_FALSE(player->TemporaryWavePath().startsWith(TestProgramFolder()));
    EXPECT_EQ(LoadedFrameCount(), 1024);
    EXPECT_TRUE(player->cmdPlay()->isEnabled());
    EXPECT_FALSE(player->cmdStop()->isEnabled());
    // The trace is drawn in the picture.
    const QImage &image = player->picDrawX()->image();
    // Counts the black pixels in the middle column. Two could come from the upper and lower line
    // of a frame, so more than two are needed to show a trace.
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        dark += image.pixelColor(image.width() / 2, y) == QColor(Qt::black) ? 1 : 0;
    EXPECT_GT(dark, 2);

    // Leaving the player has to remove its temporary file.
    player->cmdExit_Click();
    EXPECT_FALSE(QFile::exists(player->TemporaryWavePath()));
}

TEST_F(Player, ScrollBarsKeepTheSelectionOpenAndPlaceTheMarkers)
{
    fx.AddSpectrum(fx.dirH);
    auto player = OpenPlayer(fx.dirH);
    ASSERT_TRUE(player->SignalLoaded());
    player->HScroll1()->setValue(250);
    player->HScroll2()->setValue(750);
    // 250 x 1024 / 1000 = 256, and 750 gives 768.
    EXPECT_EQ(WaveSelectionStart(), 256);
    EXPECT_EQ(WaveSelectionEnd(), 768);
    const WaveformMargins m = player->Margins();
    // The markers are placed in drawing units, 15 to a pixel, as a share of the plot between the
    // margins.
    const double plot = player->picDrawX()->width() * 15.0 - m.Left - m.Right;
    EXPECT_NEAR(player->LineLeftX(), m.Left + plot * 0.25, 1e-6);
    EXPECT_NEAR(player->LineRightX(), m.Left + plot * 0.75, 1e-6);

    // A bar cannot pass or meet the other: with the right one at 750 the left stops at 749. Below,
    // with the left at 0, the right stops at 1. The selection thus keeps at least one step.
    player->HScroll1()->setValue(900);
    EXPECT_EQ(player->HScroll1()->value(), 749);
    player->HScroll1()->setValue(0);
    player->HScroll2()->setValue(0);
    EXPECT_EQ(player->HScroll2()->value(), 1);
    EXPECT_EQ(WaveSelectionEnd(), 1); // 1 / 1000 x 1024, halves to even
}

TEST_F(Player, PlayHandsTheSelectionToTheOutputAndThePollFollowsIt)
{
    fx.AddSpectrum(fx.dirH);
    auto player = OpenPlayer(fx.dirH);
    ASSERT_TRUE(player->SignalLoaded());
    player->HScroll1()->setValue(250);
    player->HScroll2()->setValue(750);
    player->cmdPlay_Click();
    QFile wave(player->TemporaryWavePath());
    ASSERT_TRUE(wave.open(QIODevice::ReadOnly));
    // 44 bytes of header, then 2 bytes a frame: the selection starts at frame 256 and is 768 - 256
    // = 512 frames long. The device must get the samples alone, without the header.
    EXPECT_EQ(sound.Played, wave.readAll().mid(44 + 2 * 256, 2 * 512));
    EXPECT_EQ(sound.Format.SamplesPerSec, 512u);
    EXPECT_TRUE(player->Timer1()->isActive());

    // A second click while playing does nothing.
    sound.Played.clear();
    player->cmdPlay_Click();
    EXPECT_TRUE(sound.Played.isEmpty());

    // The tick is called by hand. It shows 12, which is what PlayProgressPercent gives 120 ms into
    // this selection of 1000 ms.
    player->Timer1_Timer();
    EXPECT_EQ(player->ProgressBar1()->value(), 12);
    EXPECT_TRUE(player->cmdStop()->isEnabled());
    // While a sound plays, Stop is the one button left; changing the selection, saving or leaving
    // has to wait.
    for (QToolButton *b : {player->cmdPlay(), player->Command1(), player->cmdSave(), player->cmdExit()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_FALSE(player->HScroll1()->isEnabled());

    // The fake's StopOnce calls the completion callback at once. The controls are checked after
    // the tick that follows, since it is the poll that notices the end and puts them back.
    player->cmdStop_Click(); // the device reports the buffer done
    player->Timer1_Timer();
    EXPECT_FALSE(player->Timer1()->isActive());
    EXPECT_TRUE(player->ProgressBar1()->isHidden());
    EXPECT_TRUE(player->cmdPlay()->isEnabled());
    EXPECT_TRUE(player->cmdExit()->isEnabled());
    EXPECT_FALSE(player->cmdStop()->isEnabled());
}

TEST_F(Player, ContinuousPlayLoopsTheSelectionUntilStopped)
{
    fx.AddSpectrum(fx.dirH);
    auto player = OpenPlayer(fx.dirH);
    ASSERT_TRUE(player->SignalLoaded());
    // The left bar is still at 0, so the selection is the first half, 512 frames or 1024 bytes.
    player->HScroll2()->setValue(500);
    player->Command1_Click();
    EXPECT_TRUE(sound.Looping);
    EXPECT_EQ(sound.Looped.Data.size(), 2 * 512);
    EXPECT_EQ(sound.Looped.Data, PlayerWaveImage(player->PlayerSignal()).mid(44, 2 * 512));
    EXPECT_TRUE(player->Timer2()->isActive());
    EXPECT_FALSE(player->cmdExit()->isEnabled());
    player->Timer2_Timer();
    // The last digit is left open because the elapsed time follows the real clock.
    EXPECT_TRUE(player->lblPlayTime()->text().startsWith(QStringLiteral("Elapsed time: 00:00:0")));

    player->cmdStop_Click();
    EXPECT_FALSE(sound.Looping);
    EXPECT_FALSE(player->Timer2()->isActive());
    // Stopping a loop restores the controls directly, with no further tick as after a single play.
    EXPECT_TRUE(player->lblPlayTime()->text().isEmpty());
    EXPECT_TRUE(player->cmdExit()->isEnabled());

    // A device that refuses the loop: no message, and the controls come back.
    sound.Refuse = true;
    player->Command1_Click();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(player->Timer2()->isActive());
    EXPECT_TRUE(player->cmdPlay()->isEnabled());
    EXPECT_TRUE(player->cmdExit()->isEnabled());
    EXPECT_FALSE(player->cmdStop()->isEnabled());
}

TEST_F(Player, SaveCopiesTheSoundUnderTheChosenName)
{
    fx.AddSpectrum(fx.dirH);
    auto player = OpenPlayer(fx.dirH);
    ASSERT_TRUE(player->SignalLoaded());
    const QString target = TestScratchFolder(QStringLiteral("saved")) + QStringLiteral("/kept.wav");
    // Plays the user: it checks what the save box was given and returns the chosen path. The
    // proposed name carries the measurement date with the decimal point of the C locale set by the
    // fixture.
    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_TRUE(request.Save);
        EXPECT_EQ(request.FileName, QStringLiteral("TS_46000.5.wav"));
        EXPECT_EQ(request.DefaultExt, QStringLiteral("WAV"));
        // The box opens in the program folder.
        EXPECT_EQ(request.InitDir, ProgramFolder());
        return target;
    };
    {
        // A file of the user's: the mode a new file gets, not a private one.
        ScopedUmask mask(027);
        player->cmdSave_Click();
    }
    EXPECT_EQ(FileModeBits(target), mode_t(0640));
    ASSERT_EQ(dialogs.Requests.size(), 1);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), PlayerWaveImage(player->PlayerSignal()));
    EXPECT_TRUE(warnings.isEmpty());

    // Cancelled: nothing; a folder that does not exist: named.
    dialogs.Answer = nullptr;
    // With no answer set the box counts as cancelled, which is no error and gives no message.
    player->cmdSave_Click();
    EXPECT_TRUE(warnings.isEmpty());
    dialogs.Answer = [](const FileDialogRequest &) {
        return TestScratchFolder(QStringLiteral("saved")) + QStringLiteral("/missing/kept.wav");
    };
    player->cmdSave_Click();
    // One message in all, from the failed write, and it has to name the file.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("kept.wav")));
}

TEST_F(Player, SignalThatCannotBePlayedIsNamedAndKeepsThePreviousSound)
{
    fx.AddSpectrum(fx.dirH);
    // Stays open to the end of the test: its sound is the one that must survive the failed loads
    // below.
    auto first = OpenPlayer(fx.dirH);
    ASSERT_TRUE(first->SignalLoaded());
    ASSERT_EQ(LoadedFrameCount(), 1024);

    // No time signal with the spectrum; no spectrum at that date; a blob
    // shorter than its samples; only zero samples; a length of 0.
    fx.AddSpectrum(fx.dirV, false);
    // The last argument is the stored length. 0 is a length in its own right, not the -1 that
    // derives one from fmax, so this signal lasts no time.
    fx.AddSpectrum(fx.dirP2, true, kMeasDate, 0.0f);
    // Two signals for one direction, one and two days earlier, so that each can be spoiled
    // separately.
    fx.AddSpectrum(fx.dirB, true, kMeasDate - 1);
    fx.AddSpectrum(fx.dirB, true, kMeasDate - 2);
    // The limit half a day between them picks the older one without comparing stored dates for
    // equality. The blob is 1024 samples of 4 bytes, complete in length but without a peak.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE TimeSignalData SET TimeSignalData = ? WHERE DirectionID = ? "
                                               "AND MeasDate < ?"),
                                {QByteArray(4 * 1024, '\0'), fx.dirB, kMeasDate - 1.5}));
    // Picks the signal of one day earlier and claims 2000 samples, while its blob still holds the
    // ones it was stored with.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE TimeSignalData SET NoLines = 2000 WHERE DirectionID = ? "
                                               "AND MeasDate > ? AND MeasDate < ?"),
                                {fx.dirB, kMeasDate - 1.5, kMeasDate - 0.5}));
    const struct
    {
        const char *name;
        QVariant direction;
        double date;
    } cases[] = {
        {"no time signal", fx.dirV, kMeasDate},
        {"no spectrum at the date", fx.dirH, kMeasDate + 1},
        {"length 0", fx.dirP2, kMeasDate},
        {"zero samples", fx.dirB, kMeasDate - 2},
        {"short blob", fx.dirB, kMeasDate - 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        warnings.clear();
        auto player = OpenPlayer(c.direction, c.date);
        EXPECT_FALSE(player->SignalLoaded());
        // Exactly one message, with the same text the window keeps as its load problem.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings.first(), player->LoadProblem());
        for (QToolButton *b : {player->cmdPlay(), player->Command1(), player->cmdSave()})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(player->cmdExit()->isEnabled());
        // The failed load must leave the loaded frames of the first player alone.
        EXPECT_EQ(LoadedFrameCount(), 1024);
        // Called directly because the button is disabled. The handler has to refuse by itself, or
        // it would play the first player's sound under this window.
        player->cmdPlay_Click();
        EXPECT_TRUE(sound.Played.isEmpty());
    }
}

TEST_F(Player, ToolBarButtonOpensThePlayerForTheWindowsDirectionAndDate)
{
    const qint32 id = fx.AddSpectrum(fx.dirV);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    int runs = 0;
    // The hook receives the player that the tool bar has set up, so the test loads it itself and
    // can see whether direction and date were passed on.
    SetPlayerRunHook([&](frmPlayWave &player) {
        ++runs;
        player.Form_Load();
        EXPECT_TRUE(player.SignalLoaded());
        EXPECT_EQ(player.PlayerSignal().DirectionName, QStringLiteral("Vertical"));
        EXPECT_DOUBLE_EQ(player.PlayerSignal().MeasDate, kMeasDate);
        // The progress bar stands inside the plot: its top is the picture's
        // height less both margins, + 40 (the margins follow the font).
        const WaveformMargins m = player.Margins();
        const double h = player.picDrawX()->height() * 15.0;
        EXPECT_EQ(player.ProgressBar1()->y(), int(std::lround((h - m.Top - m.Bottom + 40) / 15.0)));
        // Its save box opens in the program folder.
        QString folder;
        dialogs.Answer = [&](const FileDialogRequest &request) {
            folder = request.InitDir;
            // An empty answer is a cancel, so no file is written.
            return QString();
        };
        // A real click, which works only if the load has enabled the button.
        player.cmdSave()->click();
        EXPECT_EQ(folder, ProgramFolder());
        EXPECT_FALSE(folder.isEmpty());
    });
    ASSERT_TRUE(w->ToolbarButton(6)->isEnabled());
    w->ToolbarButton(6)->trigger();
    // The hook refers to local variables of this test and must be gone before they are.
    SetPlayerRunHook(nullptr);
    // Makes sure the hook ran; otherwise the checks inside it would have been passed over
    // unnoticed.
    EXPECT_EQ(runs, 1);
}

// A one-shot play that fails (the output device refuses the sound, no sound is
// loaded, the sound file could not be written) shows no message: the poll's
// next tick ends it with the controls restored. The sound of an earlier signal
// is never played in place of one whose file could not be written. The player
// as the spectrum window's tool bar opens it, its buttons clicked.
TEST_F(Player, AFailedPlayShowsNoMessageAndTheNextTickRestoresTheControls)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const struct
    {
        const char *name;
        bool refuse, unload, unwritable;
    } cases[] = {{"device refuses", true, false, false},
                 {"nothing loaded", false, true, false},
                 {"sound file not written", false, false, true}};
    // A plain file used as the temporary folder: nothing can be created beneath it, whatever
    // rights the test runs with.
    const QString notAFolder = TestScratchFolder(QStringLiteral("player")) + QStringLiteral("/file");
    {
        QFile file(notAFolder);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A null value means the variable was not set, which is different from set but empty; the
    // restore below keeps that difference.
    const QByteArray tmp = qgetenv("TMPDIR");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<frmPlayWave> earlier;
        if (c.unwritable) {
            // Has to be opened before TMPDIR is changed, as its own sound file must succeed.
            earlier = OpenPlayer(fx.dirH); // an earlier signal's sound stays loaded
            ASSERT_EQ(LoadedFrameCount(), 1024);
            qputenv("TMPDIR", notAFolder.toLocal8Bit()); // the player's private folder cannot be made
        }
        int runs = 0;
        SetPlayerRunHook([&](frmPlayWave &player) {
            ++runs;
            player.show(); // loads the signal and prepares its sound once shown
            // Showing the window only starts the load, so the event loop has to run until it is
            // done. A failed ASSERT in here leaves the hook, not the test, and the clean-up after
            // the trigger still runs.
            ASSERT_TRUE(QTest::qWaitFor([&] { return player.SignalLoaded(); }, 5000));
            sound.Refuse = c.refuse;
            if (c.unload)
                LoadWaveFile(QString());
            // The failed write has unloaded the earlier sound, so there is nothing left that could
            // be played by mistake.
            if (c.unwritable)
                EXPECT_EQ(LoadedFrameCount(), 0);
            player.cmdPlay()->click();
            // The poll starts even though the play failed, since the same poll is what brings the
            // controls back.
            EXPECT_TRUE(player.Timer1()->isActive());
            EXPECT_TRUE(sound.Played.isEmpty());
            // This time the timer fires by itself through the event loop, with no tick called by
            // hand.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !player.Timer1()->isActive(); }, 5000));
            EXPECT_TRUE(player.ProgressBar1()->isHidden());
            for (QToolButton *b : {player.cmdPlay(), player.Command1(), player.cmdSave(), player.cmdExit()})
                EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
            EXPECT_FALSE(player.cmdStop()->isEnabled());
            player.cmdExit()->click();
        });
        ASSERT_TRUE(w->ToolbarButton(6)->isEnabled());
        w->ToolbarButton(6)->trigger();
        // The hook and the temporary folder are put back before the next case, which opens its
        // files in the normal place again.
        SetPlayerRunHook(nullptr);
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
        sound.Refuse = false;
    }
}
