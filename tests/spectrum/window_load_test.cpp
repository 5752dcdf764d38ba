// Opening a spectrum window by measurement key: header, lines, speeds, time
// signal, envelope; keys that no longer exist and damaged rows.

#include "window_fixture.h"

#include "common/ui/warning.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

using namespace spectrumtest;

namespace {

// Drives real spectrum windows against a scratch database and checks what they show. A test stores
// rows through fx, opens a window by the returned DataID, then reads results back from the
// window's getters, its Record, View and Drawing, or straight from the tables. The database is
// built before each test; at the end windows go first and the connection last. A test that edits a
// row behind an open window must have the window read it again before checking.
class SpectrumWindowLoad : public ::testing::Test
{
protected:
    // Open reports failures with ASSERT, and googletest skips the test body after a fatal failure
    // in SetUp, so the tests may rely on every key of fx being set.
    void SetUp() override { fx.Open(); }
    void TearDown() override
    {
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
            delete w;
        // Runs deletions still queued through deleteLater while the connection is open, so that no
        // closed window outlives the database.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseCurrentDatabase();
    }
    qint64 RowCount(const char *table)
    {
        // A table name cannot be bound to a placeholder, so it is joined into the SQL; pass
        // literals only. count(*) yields a row even for an empty table, which is why the result is
        // dereferenced unchecked.
        return fx.Db().SelectValue(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table))->toLongLong();
    }
    Fixture fx;
};

} // namespace

TEST_F(SpectrumWindowLoad, OpensASpectrumByKeyWithItsHeaderSpeedAndTimeSignal)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const SpectrumView &view = w->View();
    const SpectrumRecord &record = w->Record();
    const SpectrumDrawing &drawing = w->Drawing();
    EXPECT_EQ(w->SpectruID(), id);
    EXPECT_EQ(w->PlantName(), QStringLiteral("Plant 1"));
    EXPECT_EQ(w->DirectionName(), QStringLiteral("Horizontal"));
    EXPECT_EQ(w->MachID(), fx.machineA.toInt());
    EXPECT_EQ(w->PointID(), fx.pointP1.toInt());
    EXPECT_EQ(w->DirectionID(), fx.dirH.toInt());
    EXPECT_DOUBLE_EQ(w->DateStorage(), kMeasDate);
    EXPECT_FLOAT_EQ(w->SpecLBanda(), kSpacing);
    // 400 lines of 1.25 Hz span 500 Hz.
    EXPECT_FLOAT_EQ(view.SpectrumSpan, kSpacing * kLines);
    EXPECT_FLOAT_EQ(w->FEnd(), view.SpectrumSpan);
    EXPECT_FLOAT_EQ(w->FStart(), 0);
    // Measured speed (FlagLong 2) above 0.5 Hz; defined speed from the point.
    EXPECT_FLOAT_EQ(w->MeasuredShaftSpeed(), 25.0f);
    // The fixture stores 25 both as MeasSpeed and as the machine's ValueRPM, so all these speeds
    // agree; ShaftSpeedFollowsTheRecordsSpeedSource sets the sources apart.
    EXPECT_FLOAT_EQ(w->DatabaseShaftSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(w->RealShaftSpeed(), 25.0f);
    EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), 25.0f);
    // Velocity RMS from the direction's settings.
    EXPECT_EQ(w->AlarmUnit(), 1);
    EXPECT_EQ(w->Unit(), QStringLiteral("mm/s"));
    EXPECT_FLOAT_EQ(float(w->RMS()), 4.5f);
    // The highest stored line is 4.0; the range comes out above it, at 5.
    EXPECT_FLOAT_EQ(w->SpectruRange(), 5.0f);
    // Time signal: a 500 Hz span and no stored length give 2 s.
    EXPECT_EQ(record.TimeSampleCount, 1024);
    EXPECT_FLOAT_EQ(record.TimeSpan, 2.0f);
    EXPECT_FLOAT_EQ(record.TimeStep, 2.0f / 1024);
    EXPECT_TRUE(w->ToolbarButton(2)->isVisible());
    EXPECT_FALSE(w->IsPlotHidden());
    EXPECT_TRUE(drawing.Geometry.Drawn);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Spectrum ")));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Fan\\P1\\Horizontal")));
}

TEST_F(SpectrumWindowLoad, MissingKeysDamagedRowsAndMissingTimeSignalsLeaveDataAlone)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 bare = fx.AddSpectrum(fx.dirV, false);
    const qint32 damaged = fx.AddSpectrum(fx.dirP2, false);
    // The row is saved whole first and then spoiled by SQL, so just this one column is wrong.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET BandWidth = 0 WHERE DataID = ?"), {damaged}));
    const qint32 unreadable = fx.AddSpectrum(fx.dirB, false);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET NoLines = -5 WHERE DataID = ?"), {unreadable}));
    // Counted after the damage is done, so a later difference could come only from the windows.
    const qint64 rows = RowCount("Data");

    // Three ways to have nothing to show: a key without a row, a line spacing of 0 and a negative
    // line count. Each must end as an empty window with SpectruID 0.
    for (const qint32 key : {qint32(987654), damaged, unreadable}) {
        SCOPED_TRACE(key);
        frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, key);
        EXPECT_EQ(w->SpectruID(), 0);
        EXPECT_TRUE(w->IsPlotHidden());
        EXPECT_FALSE(w->ToolbarButton(1)->isVisible());
        EXPECT_TRUE(w->ToolbarButton(8)->isVisible());
        // Input on the empty window changes nothing and does not fail.
        w->picSpectru_MouseDown(1, 0, 3000, 2000);
        w->picSpectru_MouseUp(1, 0, 3000, 2000);
        w->Form_KeyDown(39, 0);
        w->Form_KeyDown(122, 0);
        // A new window reports -1 too, so neither the click nor the keys placed a cursor.
        EXPECT_FLOAT_EQ(w->Cursor(), -1);
    }
    EXPECT_EQ(RowCount("Data"), rows);

    // A window showing the time signal that loads a record without one shows the spectrum.
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    w->Desenare(0);
    EXPECT_FALSE(w->IsPlotHidden());
    // The window's current kind, TimeSignal, is passed on purpose: the change back to Spectrum
    // must come from Load itself.
    w->Load(w->TypeGrafic(), bare);
    EXPECT_EQ(w->TypeGrafic(), SpectrumPlotKind::Spectrum);
    EXPECT_FALSE(w->ToolbarButton(2)->isVisible());
    EXPECT_FALSE(w->IsPlotHidden());
    // Only the first AddSpectrum stored a time signal, so one row means that loading `bare` added
    // none.
    EXPECT_EQ(RowCount("TimeSignalData"), 1);
}

TEST_F(SpectrumWindowLoad, StoredTimeLengthAndTheDefaultLengthBySpan)
{
    // The 0.5 s goes into the time signal's BandWidth and takes precedence over the 2 s that the
    // 500 Hz span would give.
    const qint32 stored = fx.AddSpectrum(fx.dirH, true, kMeasDate, 0.5f);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, stored);
    EXPECT_FLOAT_EQ(w->Record().TimeSpan, 0.5f);
    EXPECT_FLOAT_EQ(w->View().TimeEnd, 0.5f);
    w->setTypeGrafic(SpectrumPlotKind::TimeSignal);
    w->Desenare(0);
    EXPECT_FALSE(w->IsPlotHidden());
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Time signal ")));
}

TEST_F(SpectrumWindowLoad, ASecondLoadKeepsTheUsersQuantityWhileANewWindowTakesTheDirections)
{
    const qint32 a = fx.AddSpectrum(fx.dirH);
    const qint32 b = fx.AddSpectrum(fx.dirV);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, a);
    // The fixture's directions all store AlarmUnit 1, so 2 shows whether the second load kept the
    // user's choice or reset it.
    w->setAlarmUnit(2);
    w->Load(SpectrumPlotKind::Spectrum, b);
    EXPECT_EQ(w->AlarmUnit(), 2);
    EXPECT_EQ(w->Unit(), QStringLiteral("um"));
    frmSpectru *fresh = ShowWindow(SpectrumPlotKind::Spectrum, b);
    EXPECT_EQ(fresh->AlarmUnit(), 1);
}

TEST_F(SpectrumWindowLoad, EnvelopeUnitTextBelongsToEachWindowAndTheStoredUnitStaysGE)
{
    const qint32 e = fx.AddEnvelope(fx.dirH);
    frmSpectru *one = ShowWindow(SpectrumPlotKind::Envelope, e);
    // Both windows show the same row, so a unit text shared between windows would show up in `two`
    // once `one` changes.
    frmSpectru *two = ShowWindow(SpectrumPlotKind::Envelope, e);
    ASSERT_EQ(one->EnvelopeID(), e);
    EXPECT_EQ(one->Record().EnvelopeUnitText, QStringLiteral("gEN"));
    EXPECT_EQ(one->Record().EnvelopeLineCount, 400);
    // 400 lines of 0.5 Hz span 200 Hz.
    EXPECT_FLOAT_EQ(one->View().EnvelopeSpan, 200.0f);
    EXPECT_FLOAT_EQ(one->View().EnvelopeRange, 0.5f);
    EXPECT_FALSE(one->IsPlotHidden());

    one->setEnvelopeUnit(1);
    // The unit text, peak value and range are checked after a redraw with the new unit.
    one->Desenare(0);
    EXPECT_EQ(one->Record().EnvelopeUnitText, QStringLiteral("dB"));
    EXPECT_EQ(one->Unit(), QStringLiteral("dB"));
    // 0.25 is 20 log10(0.25 / 0.00001) = 87.96 dB, on the ladder 100.
    EXPECT_NEAR(one->Record().EnvelopePeakValue, 87.9588f, 1e-3);
    EXPECT_FLOAT_EQ(one->View().EnvelopeRange, 100.0f);
    EXPECT_EQ(two->Record().EnvelopeUnitText, QStringLiteral("gEN"));
    EXPECT_EQ(two->Unit(), QStringLiteral("gEN"));
    // Changing the display unit must not reach the table. The fixture holds a single envelope
    // here, so the query needs no WHERE.
    EXPECT_EQ(fx.Db().SelectValue(QStringLiteral("SELECT Unit FROM EnvelopeData"))->toString(), QStringLiteral("gE"));
}

TEST_F(SpectrumWindowLoad, BandPassTextsFollowTheirRule)
{
    // Codes with an empty text must give an empty string, including -1 and 300. Texts are compared
    // character by character, so case and blanks count.
    const struct
    {
        qint32 code;
        const char *text;
    } cases[] = {{0, "1.2 - 2.2 KHz"}, {4, "0.15 - 0.6 kHz"}, {38, "0.6 - 2.2 kHz"}, {56, "1.2 -4.2 kHz"},
                 {71, "2.2 - 3.2 kHz"}, {90, "3.2 - 20 kHz"},  {36, ""},              {52, ""},
                 {87, ""},              {300, ""},           {254, ""},             {209, "275 - 2200 Hz"},
                 {-1, ""},              {15, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(BandPassTextFromCode(c.code), QString::fromLatin1(c.text));
    }
}

TEST_F(SpectrumWindowLoad, LastWindowClosingSavesTheGridAndQuickViewPanesRefuseToClose)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *a = ShowWindow(SpectrumPlotKind::Spectrum, id);
    frmSpectru *b = ShowWindow(SpectrumPlotKind::Spectrum, id);
    EXPECT_EQ(LastSpectrumWindow(), b);
    // The grid is switched off in the window that closes last, so the "0" expected below is that
    // window's state.
    b->setShowGrid(false);
    a->setIsQuickView(true);
    EXPECT_FALSE(UnloadWindow(a));
    a->setIsQuickView(false);
    EXPECT_TRUE(UnloadWindow(a));
    // Window b is still open, so nothing is saved yet. This needs the setting to be absent or
    // empty when the test starts.
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("ShowGrid")), QString());
    EXPECT_TRUE(UnloadWindow(b));
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("ShowGrid")), QStringLiteral("0"));
    QApplication::processEvents();
    EXPECT_EQ(LastSpectrumWindow(), nullptr);
}

TEST_F(SpectrumWindowLoad, ShaftSpeedFollowsTheRecordsSpeedSource)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET SavedSpeed = 30 WHERE DataID = ?"), {id}));
    // Measured is 0.5 or 12, defined 25 and saved 30. Source 2 drops a measured 0.5 for the
    // calculated speed, while source 0 takes it as it is. Source 1 gives the calculated speed, or
    // the defined one with the machine's option on; source 4 ignores that option.
    const struct
    {
        int flagLong;
        double measured;
        bool speedOption;
        char expected; // 'c' calculated, 'm' measured, 'd' defined, 's' saved
    } cases[] = {
        {2, 0.5, false, 'c'}, {0, 0.5, false, 'm'}, {2, 12.0, false, 'm'}, {3, 12.0, false, 'd'},
        {4, 12.0, false, 's'}, {1, 12.0, false, 'c'}, {1, 12.0, true, 'd'}, {4, 12.0, true, 's'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.flagLong) + " " + std::to_string(c.measured) + " " +
                     std::to_string(c.speedOption));
        ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET FlagLong = ?, MeasSpeed = ? WHERE DataID = ?"),
                                    {c.flagLong, c.measured, id}));
        ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Machine SET FlagLogic = ? WHERE MachineID = ?"),
                                    {c.speedOption ? -1 : 0, fx.machineA}));
        // The rows were changed behind the window's back; this makes it read them again.
        w->Reface_SpectruID();
        // The calculated speed is taken from the window itself, so the loop checks which source is
        // chosen; the last check of the test bounds the value.
        const float expected = c.expected == 'c'   ? w->FindBestShaftSpeed()
                               : c.expected == 'm' ? float(c.measured)
                               : c.expected == 'd' ? 25.0f
                                                   : 30.0f;
        EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), expected);
        // The defined speed stays 25 whichever source the cursor follows.
        EXPECT_FLOAT_EQ(w->RealShaftSpeed(), 25.0f);
    }
    // The calculated speed is the refined 25 Hz peak.
    EXPECT_NEAR(w->FindBestShaftSpeed(), 25.0f, kSpacing / 2);
}

// A point whose defined speed is 0 takes the frequency of the spectrum's
// highest line as its defined speed, and the defined-speed cursor goes there.
TEST_F(SpectrumWindowLoad, ADefinedSpeedOfZeroBecomesTheHighestLine)
{
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Machine SET ValueRPM = 0 WHERE MachineID = ?"), {fx.machineA}));
    const qint32 id = fx.AddSpectrum(fx.dirH);
    // Source 3 selects the defined speed, which is 0 here.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET FlagLong = 3 WHERE DataID = ?"), {id}));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // The fallback shows in the cursor speed only; RealShaftSpeed still reports the 0.
    EXPECT_FLOAT_EQ(w->RealShaftSpeed(), 0.0f);
    EXPECT_FLOAT_EQ(w->CursorShaftSpeed(), kPeakLine * kSpacing); // 25 Hz, the highest line
    EXPECT_NEAR(w->FindBestShaftSpeed(), kPeakLine * kSpacing, kSpacing / 2);
    EXPECT_TRUE(w->Drawing().Overlays.Image1.Visible);
    // Left plus half the width is the marker's centre, which must lie within 1 unit of the
    // position of 25 Hz.
    EXPECT_NEAR(w->Drawing().Overlays.Image1.Left + w->Drawing().Overlays.Image1.Width / 2,
                w->GetX_SP(kPeakLine * kSpacing), 1.0);
}

TEST_F(SpectrumWindowLoad, PropertyRulesOfANewWindow)
{
    // Nothing is loaded, so these are the defaults. The window lives on the stack and is gone
    // before TearDown deletes the open ones.
    frmSpectru w;
    EXPECT_EQ(w.MachID(), -1);
    EXPECT_EQ(w.PointID(), -1);
    EXPECT_EQ(w.DirectionID(), -1);
    EXPECT_FLOAT_EQ(w.Cursor(), -1);
    EXPECT_EQ(w.TypeGrafic(), SpectrumPlotKind::Spectrum);
    EXPECT_FLOAT_EQ(w.SpecLBanda(), 2.5f);
    w.setFStart(-5);
    EXPECT_FLOAT_EQ(w.FStart(), 0);
    // 7.3 / 2.5 = 2.92 lines, and the start comes out at two whole lines, 5.0, not at the nearer
    // third.
    w.setFStart(7.3f);
    EXPECT_FLOAT_EQ(w.FStart(), 5.0f);
    w.setTypeGrafic(SpectrumPlotKind::TimeSignal);
    // With the time signal showing, the end goes to the view's TimeEnd and FEnd keeps its default.
    w.setFEnd(1.5f);
    EXPECT_FLOAT_EQ(w.View().TimeEnd, 1.5f);
    EXPECT_FLOAT_EQ(w.FEnd(), 80000.0f);
    // Set under the time signal and read back under the spectrum as 12, so those two share a value
    // while the envelope keeps its own 7.
    w.setSavedShaftSpeed(12);
    w.setTypeGrafic(SpectrumPlotKind::Envelope);
    w.setSavedShaftSpeed(7);
    EXPECT_FLOAT_EQ(w.SavedShaftSpeed(), 7.0f);
    w.setTypeGrafic(SpectrumPlotKind::Spectrum);
    EXPECT_FLOAT_EQ(w.SavedShaftSpeed(), 12.0f);
    // 9 is none of the three plot kinds: Cursor then reads 0, and SetCursor leaves the spectrum's
    // cursor at -1.
    w.setTypeGrafic(9);
    EXPECT_FLOAT_EQ(w.Cursor(), 0);
    w.SetCursor(5);
    EXPECT_FLOAT_EQ(w.View().Cursor, -1);
}

// A typed comment is stored when the box loses it; one the database refuses
// (longer than its column) is said, in a user's words, and the stored comment
// stays in the row.
TEST_F(SpectrumWindowLoad, ACommentTheDatabaseRefusesIsSaidAndTheStoredOneStays)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    QStringList warnings;
    SetWarningHook([&warnings](const QString &text) { warnings << text; });
    // Key clicks reach the box as typing does, unlike text set by code. SaveComments is called
    // directly instead of moving the focus.
    auto type = [w](const QString &text) {
        w->txtComment()->clear();
        QTest::keyClicks(w->txtComment(), text);
        w->SaveComments();
    };
    type(QStringLiteral("bearing noise"));
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(w->Record().SpectrumComment, QStringLiteral("bearing noise"));
    // One character more than the 255 that the column holds.
    type(QString(256, QLatin1Char('x')));
    // The hook refers to the local list, so it is removed before the ASSERT, which may leave the
    // test early.
    SetWarningHook({});
    ASSERT_EQ(warnings.size(), 1);
    // In a user's words, not the database's constraint.
    EXPECT_TRUE(warnings.front().startsWith(QStringLiteral("The comment of Spectrum ")))
        << warnings.front().toStdString();
    EXPECT_TRUE(warnings.front().endsWith(QStringLiteral(" could not be stored: A comment holds at most 255 characters.")))
        << warnings.front().toStdString();
    // After a refusal the window's record keeps the typed text while the row keeps the former
    // comment, so the two differ.
    EXPECT_EQ(w->Record().SpectrumComment, QString(256, QLatin1Char('x')));
    EXPECT_EQ(fx.Db().SelectValue(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = ?"), {id})->toString(),
              QStringLiteral("bearing noise"));
}
