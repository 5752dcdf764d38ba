// The commands that open a plot from the plot window in front: which source
// window and kind open which window, and a new window at every click.

#include "../trend/measurementlist_fixture.h"

#include "app/plotopeners.h"
#include "common/capabilities.h"
#include "common/windowopener.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "common/ui/windowregistry.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/frmwaterfall.h"

#include <gtest/gtest.h>

using namespace trendtest;

namespace {

// The band list as the band spectrum reads it: the row's spectrum and the band.
class BandList : public QWidget, public BandCursor, public ChildWindowOfKind
{
    Q_OBJECT
public:
    // MakeSource fills this in directly, and CursorBand hands it out as the band under the cursor.
    BandCursorRecord record;
    BandCursorRecord CursorBand() const override { return record; }
    ChildWindowKind ChildKind() const override { return ChildWindowKind::BandList; }
};

// Takes the main window's place for the commands. They ask it for the window in front, which is
// whatever the test last put in `active`. Showing a window does not change `active`, so a command
// run twice sees the same source both times.
class Opener : public WindowOpener
{
public:
    QObject *active = nullptr;
    QObject *ActiveChildWindow() const override { return active; }
    void ShowAsChildWindow(QObject *window) override
    {
        // Registration puts the window in the list that OpenWindows returns, which is where Opened
        // looks for it. Every window passed in must be a QWidget, because show() is called on the
        // result of the cast.
        RegisterOpenWindow(qobject_cast<QWidget *>(window));
        qobject_cast<QWidget *>(window)->show();
    }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
};

// The order counts: MakeSource turns these values into graph and row numbers by subtraction and
// tests the list sources as a range. Keep the three trend values together, and the list values
// between ListNoRow and ListManual in row order.
enum class Source { None, Trend1, Trend2, Trend3, ListNoRow, ListOverall, ListBearing, ListEnvelope, ListManual, Band };

class PlotOpeners : public ListTest
{
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        // The global opener points at a member of this fixture, so TearDown has to clear it before
        // the fixture object goes.
        SetWindowOpener(&opener);
        RegisterPlotOpenerCommands();
    }
    void TearDown() override
    {
        ResetCommandRegistry();
        SetWindowOpener(nullptr);
        ListTest::TearDown();
    }

    // The source window of `source`, made the active child window.
    void MakeSource(Source source)
    {
        // Clearing this first makes Source::None mean that no window is in front, even after an
        // earlier case has set one.
        opener.active = nullptr;
        if (source == Source::Trend1 || source == Source::Trend2 || source == Source::Trend3) {
            frmTrend *trend = F.Window(F.dirH, 6);
            // Graph numbers start at 1: Trend1 gives 1 and Trend3 gives 3, the graph whose
            // spectrum is expected to be the envelope.
            trend->setGraphActive(quint8(int(source) - int(Source::Trend1) + 1));
            // The cases expect the record at index 4 of dataIds or envelopeIds for this cursor
            // date.
            trend->setCursorDate(kFirstDate + 4);
            opener.active = trend;
        } else if (source >= Source::ListNoRow && source <= Source::ListManual) {
            auto *list = new frmTrendList;
            list->setMachineID(F.machine.toInt());
            // Rows count from 0, so ListEnvelope clicks row 2 and ListManual row 3. ListNoRow
            // skips the click and leaves the list without a chosen row.
            if (source != Source::ListNoRow)
                list->lvList_Click(int(source) - int(Source::ListOverall)); // rows V, B, E, manual
            opener.active = list;
        } else if (source == Source::Band) {
            auto *band = new BandList;
            // The list registers itself here without going through the opener, so it is counted
            // among the open windows but never shown.
            RegisterOpenWindow(band);
            band->record.DataID = F.dataIds[2];
            band->record.BandName = QStringLiteral("BPFO");
            band->record.Freq = 175;
            band->record.Gap = 1;
            opener.active = band;
        }
    }

    // The windows opened since `before` windows were open, described.
    QStringList Opened(qsizetype before) const
    {
        QStringList out;
        const QList<QWidget *> open = OpenWindows();
        // New windows are expected at the end of the list: with 3 open before and 4 now, only
        // index 3 is described. This holds while no window closes in between. Windows of other
        // types add nothing to the result.
        for (qsizetype i = before; i < open.size(); ++i) {
            // The number after the name is TypeGrafic, and it decides which ID follows: type 3 is
            // described by its envelope ID, any other type by its spectrum ID. An envelope with ID
            // 12 reads "frmSpectru3:12".
            if (const auto *s = qobject_cast<frmSpectru *>(open[i]))
                out << QStringLiteral("frmSpectru%1:%2")
                           .arg(s->TypeGrafic())
                           .arg(s->TypeGrafic() == 3 ? s->EnvelopeID() : s->SpectruID());
            else if (const auto *w = qobject_cast<WaterfallWindow *>(open[i]))
                out << QStringLiteral("%1:%2")
                           .arg(qobject_cast<const frmWaterfallENV *>(w) != nullptr ? QStringLiteral("frmWaterfallENV")
                                                                                    : QStringLiteral("frmWaterfall"))
                           .arg(w->DirectionID());
        }
        return out;
    }

    Opener opener;
};

} // namespace

TEST_F(PlotOpeners, EachSourceAndKindOpensItsWindowOrNone)
{
    // Passed through int so that the text has the same form as the DirectionID that Opened prints.
    const QString dirH = QString::number(F.dirH.toInt());
    const auto sp = [](qint32 id) { return QStringLiteral("frmSpectru1:%1").arg(id); };
    const auto en = [](qint32 id) { return QStringLiteral("frmSpectru3:%1").arg(id); };
    const struct
    {
        Source source;
        const char *command;
        QStringList opened;
    } cases[] = {
        {Source::Trend1, "ShowSpectrumOfTrend", {sp(F.dataIds[4])}},
        {Source::Trend2, "ShowSpectrumOfTrend", {sp(F.dataIds[4])}},
        {Source::Trend3, "ShowSpectrumOfTrend", {en(F.envelopeIds[4])}},
        {Source::Trend1, "ShowWaterfallOfTrend", {QStringLiteral("frmWaterfall:") + dirH}},
        {Source::Trend3, "ShowWaterfallOfTrend", {QStringLiteral("frmWaterfallENV:") + dirH}},
        {Source::Trend1, "ShowSpectrumOfMeasurementList", {}},
        {Source::ListOverall, "ShowSpectrumOfMeasurementList", {sp(F.dataIds.back())}},
        {Source::ListBearing, "ShowSpectrumOfMeasurementList", {sp(F.dataIds.back())}},
        {Source::ListEnvelope, "ShowSpectrumOfMeasurementList", {en(F.envelopeIds.back())}},
        {Source::ListManual, "ShowSpectrumOfMeasurementList", {}},
        {Source::ListNoRow, "ShowSpectrumOfMeasurementList", {}},
        {Source::ListBearing, "ShowWaterfallOfMeasurementList", {QStringLiteral("frmWaterfall:") + dirH}},
        {Source::ListEnvelope, "ShowWaterfallOfMeasurementList", {QStringLiteral("frmWaterfallENV:") + dirH}},
        {Source::ListManual, "ShowWaterfallOfMeasurementList", {}},
        {Source::ListOverall, "ShowSpectrumOfTrend", {}},
        {Source::Band, "ShowBandSpectrum", {sp(F.dataIds[2])}},
        {Source::Band, "ShowSpectrumOfTrend", {}},
        {Source::None, "ShowSpectrumOfTrend", {}},
        {Source::None, "ShowWaterfallOfMeasurementList", {}},
        {Source::None, "ShowBandSpectrum", {}},
    };
    // All rows run in one fixture and nothing closes the windows between them, so each row is
    // judged only by what its own command adds.
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 from source %2").arg(QString::fromLatin1(c.command)).arg(int(c.source)).toStdString());
        MakeSource(c.source);
        // Counted after MakeSource, because the source window can be in the list itself, as
        // BandList is, and must not pass for one the command opened.
        const qsizetype before = OpenWindows().size();
        // The command must report success even where the row expects no window, as with
        // Source::None.
        ASSERT_TRUE(RunCommand(QString::fromLatin1(c.command)));
        EXPECT_EQ(Opened(before).join(QLatin1Char(' ')).toStdString(), c.opened.join(QLatin1Char(' ')).toStdString());
    }
}

TEST_F(PlotOpeners, TwoClicksOpenTwoWindowsAndTheBandIsDrawnOverTheSpectrum)
{
    MakeSource(Source::Band);
    const qsizetype before = OpenWindows().size();
    RunCommand(QStringLiteral("ShowBandSpectrum"));
    RunCommand(QStringLiteral("ShowBandSpectrum"));
    const QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(Opened(before).size(), 2);
    ASSERT_EQ(spectra.size(), 2);
    EXPECT_NE(spectra[0], spectra[1]);
    // The second window is checked, so the band must be passed on at a repeated click too, with
    // the name and frequency MakeSource put in the record.
    EXPECT_TRUE(spectra[1]->View().BandVisible);
    EXPECT_EQ(spectra[1]->View().BandName, QStringLiteral("BPFO"));
    EXPECT_FLOAT_EQ(spectra[1]->View().BandFreq, 175.0f);
}

#include "plotopeners_test.moc"

TEST_F(PlotOpeners, ShowTrendTwiceGivesOneTrendWindowWithItsCursorOnTheSpectrum)
{
    RegisterTrendCommands();
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, F.dataIds[2]);
    // Counts only the trend windows of this direction, so a trend window of another direction
    // would not affect the result.
    const auto trendsOfDirection = [this] {
        int n = 0;
        for (frmTrend *t : OpenWindowsOf<frmTrend>())
            n += t->DirectionID() == F.dirH.toInt() ? 1 : 0;
        return n;
    };
    opener.active = spectrum;
    RunCommand(QStringLiteral("ShowTrendOfSpectrum"));
    ASSERT_EQ(trendsOfDirection(), 1);
    frmTrend *trend = OpenWindowsOf<frmTrend>().back();
    // Moves the cursor to the first date, so that the check below passes only if the second run
    // puts it back on the spectrum's date in the window already open.
    trend->setCursorDate(kFirstDate);
    opener.active = spectrum;
    RunCommand(QStringLiteral("ShowTrendOfSpectrum"));
    EXPECT_EQ(trendsOfDirection(), 1);
    EXPECT_NEAR(trend->CursorDate(), spectrum->DateStorage(), 1e-6);
    // A window of another kind in front: nothing opens.
    opener.active = trend;
    RunCommand(QStringLiteral("ShowTrendOfSpectrum"));
    EXPECT_EQ(trendsOfDirection(), 1);
}
