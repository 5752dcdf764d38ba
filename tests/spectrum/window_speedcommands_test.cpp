// The shaft-speed commands of the main window on the spectrum window in front:
// the speed source of one measurement, and a speed carried to every point of
// its machine measured in the same transfer.

#include "window_fixture.h"

#include "common/ui/warning.h"
#include "common/windowopener.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

using namespace spectrumtest;

namespace {

class SpeedCommands : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        SetWarningHook([this](const QString &text) { shown << text; });
    }
    void TearDown() override
    {
        SetWarningHook(nullptr);
        CommandTest::TearDown();
    }
    // (FlagLong, SavedSpeed, MeasSpeed) of a row.
    std::tuple<qint32, double, double> Row(const char *table, qint32 id)
    {
        const auto rows = fx.Db().Select(
            QStringLiteral("SELECT FlagLong, SavedSpeed, MeasSpeed FROM %1 WHERE DataID = ?").arg(QLatin1String(table)),
            {id});
        if (!rows || rows->IsEmpty())
            return {-1, -1, -1};
        return {rows->rows[0][0].toInt(), rows->rows[0][1].toDouble(), rows->rows[0][2].toDouble()};
    }
    QStringList shown;
};

} // namespace

TEST_F(SpeedCommands, SourceCommandsWriteTheRowOfTheWindowInFront)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    struct Case { const char *command; qint32 flag; };
    for (const bool envelope : {false, true}) {
        frmSpectru *w = OpenSpectrumWindow(envelope ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum,
                                           envelope ? env : id);
        const char *table = envelope ? "EnvelopeData" : "Data";
        const qint32 key = envelope ? env : id;
        for (const Case c : {Case{"UseCalculatedShaftSpeed", 1}, Case{"UseMeasuredShaftSpeed", 2},
                             Case{"UseDefinedShaftSpeed", 3}, Case{"UseSavedShaftSpeed", 4}}) {
            ASSERT_TRUE(RunCommand(QString::fromLatin1(c.command)));
            EXPECT_EQ(std::get<0>(Row(table, key)), c.flag) << c.command << " envelope " << envelope;
        }
        // The saved speed survives a change of source and comes back with it.
        w->setCursorShaftSpeed(31.5f);
        RunCommand(QStringLiteral("SaveShaftSpeedForSpectrum"));
        EXPECT_EQ(Row(table, key), std::make_tuple(4, 31.5, 25.0));
        EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), 31.5f); // reloaded with the saved speed
        RunCommand(QStringLiteral("UseCalculatedShaftSpeed"));
        RunCommand(QStringLiteral("UseSavedShaftSpeed"));
        EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), 31.5f);
        delete w;
    }
    // The envelope's speed is its own: the spectrum of the same direction and date kept its own.
    EXPECT_EQ(std::get<1>(Row("Data", id)), 31.5);
}

TEST_F(SpeedCommands, TimeSignalOtherWindowOrNoneChangeNothing)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, id);
    w->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    QWidget other;
    for (QObject *front : {static_cast<QObject *>(w), static_cast<QObject *>(&other), static_cast<QObject *>(nullptr)}) {
        main.active = front;
        for (const char *c : {"UseCalculatedShaftSpeed", "SaveShaftSpeedForSpectrum", "SaveMeasuredSpeedToAllPoints"})
            RunCommand(QString::fromLatin1(c));
        EXPECT_EQ(Row("Data", id), std::make_tuple(2, 0.0, 25.0));
    }
    EXPECT_TRUE(shown.isEmpty());
    // The saved speed to all points says that nothing changed.
    RunCommand(QStringLiteral("SaveShaftSpeedToAllPoints"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Error saving shaft speed.\r\nNo changed occur.Try again!")});
}

TEST_F(SpeedCommands, SpeedToAllPointsScaledPerPointWithSummary)
{
    const qint32 h = fx.AddSpectrum(fx.dirH, false);
    const qint32 v = fx.AddSpectrum(fx.dirV, false);
    const qint32 p2 = fx.AddSpectrum(fx.dirP2, false);
    const qint32 b = fx.AddSpectrum(fx.dirB, false);
    const qint32 later = fx.AddSpectrum(fx.dirV, false, kMeasDate + 1);
    const qint32 envH = fx.AddEnvelope(fx.dirH);
    const qint32 envP2 = fx.AddEnvelope(fx.dirP2);

    frmSpectru *w = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, h);
    w->setCursorShaftSpeed(24.0f);
    RunCommand(QStringLiteral("SaveShaftSpeedToAllPoints"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Changed speed for 3 spectra! ")});
    EXPECT_EQ(Row("Data", h), std::make_tuple(4, 24.0, 25.0));
    EXPECT_EQ(Row("Data", v), std::make_tuple(4, 24.0, 25.0));
    EXPECT_EQ(Row("Data", p2), std::make_tuple(4, 48.0, 25.0));
    EXPECT_EQ(Row("Data", b), std::make_tuple(2, 0.0, 25.0));     // another machine
    EXPECT_EQ(Row("Data", later), std::make_tuple(2, 0.0, 25.0)); // another transfer
    EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), 24.0f);

    // From an envelope window: envelopes only, both lines.
    shown.clear();
    frmSpectru *e = OpenSpectrumWindow(SpectrumPlotKind::Envelope, envH);
    e->setCursorShaftSpeed(10.0f);
    RunCommand(QStringLiteral("SaveShaftSpeedToAllPoints"));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Changed speed for 0 spectra.\r\nChanged speed for 2 envelope!")});
    EXPECT_EQ(Row("EnvelopeData", envP2), std::make_tuple(4, 20.0, 25.0));

    // The measured speed: factor from the measured 25 Hz, the shown row the cursor's speed.
    shown.clear();
    main.active = w;
    w->setCursorShaftSpeed(26.0f);
    RunCommand(QStringLiteral("SaveMeasuredSpeedToAllPoints"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(Row("Data", h), std::make_tuple(2, 24.0, 26.0));
    EXPECT_EQ(Row("Data", p2), std::make_tuple(2, 48.0, 50.0));
    EXPECT_EQ(Row("Data", later), std::make_tuple(2, 0.0, 25.0));
}

TEST_F(SpeedCommands, ShownPointOfRelativeSpeedZeroIsRefused)
{
    const qint32 h = fx.AddSpectrum(fx.dirH, false);
    const qint32 p2 = fx.AddSpectrum(fx.dirP2, false);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Point SET PointSpeedCoef = 0 WHERE PointID = ?"), {fx.pointP1}));
    OpenSpectrumWindow(SpectrumPlotKind::Spectrum, h)->setCursorShaftSpeed(24.0f);
    RunCommand(QStringLiteral("SaveShaftSpeedToAllPoints"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Error saving shaft speed.\r\n")));
    EXPECT_EQ(std::get<0>(Row("Data", h)), 2);
    EXPECT_EQ(std::get<0>(Row("Data", p2)), 2);
}

namespace {

// Clicks a button of the window's own tool bar as the user does.
void ClickToolbarButton(frmSpectru *w, int index)
{
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    QWidget *button = bar->widgetForAction(w->ToolbarButton(index));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// The ten harmonic buttons and MAX of the zoom palette: how many are enabled.
int EnabledPaletteButtons(frmSpectru *w)
{
    int enabled = 0;
    for (int i = 0; i < 10; ++i) {
        auto *b = w->findChild<QPushButton *>(QStringLiteral("cmdHarmonic%1").arg(i));
        enabled += b != nullptr && b->isEnabled() ? 1 : 0;
    }
    auto *max = w->findChild<QPushButton *>(QStringLiteral("cmdMaximum"));
    return enabled + (max != nullptr && max->isEnabled() ? 1 : 0);
}

} // namespace

// Fine speed adjustment disables the harmonic buttons and MAX of a spectrum
// and gives them back; a time signal keeps them disabled whatever it is set to.
TEST_F(SpeedCommands, FineSpeedAdjustmentNeverEnablesTheHarmonicButtonsOfATimeSignal)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    ASSERT_EQ(LastSpectrumWindow(), w);
    auto *palette = w->findChild<QWidget *>(QStringLiteral("picZoomTool"));
    ASSERT_NE(palette, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 8)); // the palette
    ASSERT_TRUE(palette->isVisible());
    EXPECT_EQ(EnabledPaletteButtons(w), 11);
    RunCommand(QStringLiteral("ShowFineSpeed"));
    EXPECT_TRUE(w->IsZoom());
    EXPECT_EQ(EnabledPaletteButtons(w), 0);
    RunCommand(QStringLiteral("ShowFineSpeed"));
    EXPECT_EQ(EnabledPaletteButtons(w), 11);

    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 2)); // the time signal
    ASSERT_EQ(w->TypeGrafic(), SpectrumPlotKind::TimeSignal);
    const int draws = w->DrawCount();
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        RunCommand(QStringLiteral("ShowFineSpeed"));
        EXPECT_EQ(w->IsZoom(), on);
        EXPECT_EQ(EnabledPaletteButtons(w), 0);
        palette->hide();
        ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 8)); // opened again
        ASSERT_TRUE(palette->isVisible());
        EXPECT_EQ(EnabledPaletteButtons(w), 0);
    }
    // The time signal keeps its range: switching draws nothing.
    EXPECT_EQ(w->DrawCount(), draws);
}

// Button 1 shows pressed while the spectrum (or the envelope) is drawn,
// button 2 while the time signal is; a click on the drawn one keeps it pressed.
TEST_F(SpeedCommands, ThePlotButtonsShowWhichPlotIsDrawn)
{
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirH));
    QAction *spectrum = w->ToolbarButton(1), *time = w->ToolbarButton(2);
    auto pressed = [&] { return std::pair{spectrum->isChecked(), time->isChecked()}; };
    EXPECT_EQ(pressed(), std::pair(true, false));
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 2));
    EXPECT_EQ(pressed(), std::pair(false, true));
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 2));
    EXPECT_EQ(pressed(), std::pair(false, true));
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 1));
    EXPECT_EQ(pressed(), std::pair(true, false));
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 1));
    EXPECT_EQ(pressed(), std::pair(true, false));

    // A spectrum without its time signal: button 2 draws nothing and stays up.
    frmSpectru *alone = ShowWindow(SpectrumPlotKind::Spectrum, fx.AddSpectrum(fx.dirV, false));
    ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(alone, 2));
    EXPECT_EQ(alone->TypeGrafic(), SpectrumPlotKind::Spectrum);
    EXPECT_TRUE(alone->ToolbarButton(1)->isChecked());
    EXPECT_FALSE(alone->ToolbarButton(2)->isChecked());

    // The envelope is drawn under button 1 too.
    frmSpectru *envelope = ShowWindow(SpectrumPlotKind::Envelope, fx.AddEnvelope(fx.dirP2));
    EXPECT_TRUE(envelope->ToolbarButton(1)->isChecked());
    EXPECT_FALSE(envelope->ToolbarButton(2)->isChecked());
}

// At the size a trend's "Show spectrum" gives the window (606 x 300), the zoom
// palette slid in at the plot's top right holds all fifteen buttons inside the
// plot, each one reached by a click: the palette stands in as many columns as
// the plot's height asks.
TEST_F(SpeedCommands, EveryButtonOfTheZoomPaletteIsReachedAtTheDefaultSize)
{
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenSpectrumWindow"), fx.AddSpectrum(fx.dirH)));
    auto *w = qobject_cast<frmSpectru *>(main.active);
    ASSERT_NE(w, nullptr);
    w->resize(606, 300);
    QApplication::processEvents();
    ASSERT_FALSE(w->IsPlotHidden());
    auto *pic = w->findChild<QWidget *>(QStringLiteral("picSpectru"));
    auto *palette = w->findChild<QWidget *>(QStringLiteral("picZoomTool"));
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(palette, nullptr);
    QStringList names;
    for (int i = 0; i < 4; ++i)
        names << QStringLiteral("cmdZoom%1").arg(i);
    for (int i = 0; i < 10; ++i)
        names << QStringLiteral("cmdHarmonic%1").arg(i);
    names << QStringLiteral("cmdMaximum");
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        palette->hide();
        ASSERT_NO_FATAL_FAILURE(ClickToolbarButton(w, 8));
        ASSERT_TRUE(palette->isVisible());
        const int right = pic->width() - palette->width();
        ASSERT_TRUE(QTest::qWaitFor([&] { return palette->x() == right; }, 5000)); // slid in
        EXPECT_EQ(palette->y(), int(w->Drawing().Geometry.MarginTop / 15));
        auto *button = palette->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        const QRect place(button->mapTo(pic, QPoint(0, 0)), button->size());
        EXPECT_TRUE(pic->rect().contains(place)) << place.y() << " + " << place.height() << " in " << pic->height();
        EXPECT_TRUE(button->isEnabled());
        // A click in the middle of the button reaches it: the palette hides,
        // but for the reset, which keeps it open on a time signal only.
        QTest::mouseClick(pic->childAt(place.center()), Qt::LeftButton, {},
                          pic->childAt(place.center())->mapFrom(pic, place.center()));
        QApplication::processEvents();
        EXPECT_FALSE(palette->isVisible());
    }
    // MAX, clicked last, put the cursor on the largest line.
    EXPECT_FLOAT_EQ(w->View().Cursor, 25.0f);
}
