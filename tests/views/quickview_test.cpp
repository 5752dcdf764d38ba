// The quick view: its tree, the panes each kind of node drives, the carried
// cursor date, the held key, and the places of its group.

#include "overview_fixture.h"
#include "messageboxes.h"
#include "windowbox.h"
#include "shownpixels.h"

#include "common/inisettings.h"
#include "common/rtf.h"
#include "common/overviewservices.h"
#include "common/settingsstore.h"
#include "reports/ui/frmexcelquickreport.h"
#include "views/ui/frmquickview.h"
#include "views/ui/overviewwindows.h"
#include "common/plotcanvas.h"
#include "common/ui/picturebox.h"
#include "spectrum/spectrumplot.h"
#include "common/programsettings.h"
#include "spectrum/spectrumanalysis.h"
#include "machine/defecttoolbox.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementwriters.h"
#include "database/narrowband.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmtrend.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QAction>
#include <QMdiSubWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <optional>

using namespace overviewtest;

namespace {

class QuickView : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Build();
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override { CloseEverything(); }

    frmQuickView *Load()
    {
        auto *w = new frmQuickView;
        w->Load();
        return w;
    }
    // Clicks down to `key` through its plant and machine.
    void Reach(frmQuickView *w, const QVariant &machine, const QString &key)
    {
        Click(w->tvTreeView(), Key('I', F.plant));
        Click(w->tvTreeView(), Key('M', machine));
        ASSERT_NE(Click(w->tvTreeView(), key), nullptr) << key.toStdString();
    }

    Fixture F;
    MdiHost host;
};

void SendKey(QWidget *target, QEvent::Type type, int key, bool autoRepeat, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent e(type, key, mods, QString(), autoRepeat);
    QCoreApplication::sendEvent(target, &e);
}

} // namespace

TEST(QuickViewEmpty, AnEmptyDatabaseShowsTheRootOnlyAndItsClickEmptiesThePlots)
{
    const QString path = TestScratchFolder(QStringLiteral("db")) + QStringLiteral("/empty.ov3");
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    auto *w = new frmQuickView;
    w->Load();
    EXPECT_TRUE(QuickViewOpen);
    ASSERT_EQ(w->tvTreeView()->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvTreeView()->topLevelItem(0)->childCount(), 0);
    Click(w->tvTreeView(), QStringLiteral("R"));
    EXPECT_EQ(w->LastNodeKey(), QStringLiteral("R"));
    EXPECT_EQ(w->TrendWindow()->DirectionID(), 0);
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), 0);
    EXPECT_EQ(w->NotepadMachineID(), 0);
    EXPECT_EQ(SyncedMachineId(), 0);
    w->close();
    EXPECT_FALSE(QuickViewOpen);
    CloseEverything();
}

TEST_F(QuickView, ADirectionFillsTheTrendAndTheSpectrumUnderItsCursor)
{
    frmQuickView *w = Load();
    EXPECT_TRUE(w->TrendWindow()->IsQuickView());
    EXPECT_TRUE(w->SpectrumWindow()->IsQuickView());
    // Opening reads the plants only.
    EXPECT_EQ(FindTreeNode(w->tvTreeView(), Key('M', F.machine)), nullptr);
    Reach(w, F.machine, Key('D', F.dirH));
    EXPECT_EQ(w->TrendWindow()->DirectionID(), F.dirH.toInt());
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), F.dataIds.back()) << "the newest measurement";
    EXPECT_EQ(w->NotepadMachineID(), F.machine.toInt());
    EXPECT_EQ(SyncedMachineId(), F.machine.toInt());

    // A plant, a machine or a vibration point empties the plots and points the notepad.
    struct Case
    {
        QString key;
        qint32 notepadMachine;
    } cases[] = {{Key('M', F.pump), F.pump.toInt()}, {Key('S', F.pointP3), F.pump.toInt()},
                 {Key('I', F.plant), 0}, {QStringLiteral("R"), 0}};
    Click(w->tvTreeView(), Key('M', F.pump));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        Click(w->tvTreeView(), Key('D', F.dirH));
        ASSERT_NE(Click(w->tvTreeView(), c.key), nullptr);
        EXPECT_EQ(w->TrendWindow()->DirectionID(), 0);
        EXPECT_EQ(w->SpectrumWindow()->SpectruID(), 0);
        EXPECT_EQ(w->NotepadMachineID(), c.notepadMachine);
    }
    EXPECT_EQ(FindTreeNode(w->tvTreeView(), Key('S', F.pointP3))->childCount(), 0);
}

TEST_F(QuickView, TheCursorDateIsKeptWithinAMachineAndResetForAnother)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    // The user puts the cursor on the third day.
    w->TrendWindow()->setCursorDate(kFirstDate + 2);
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), F.dataIds[2]);

    Click(w->tvTreeView(), Key('D', F.dirV));
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), F.verticalIds[1]) << "the vertical spectrum of that day";

    Click(w->tvTreeView(), Key('M', F.pump));
    Click(w->tvTreeView(), Key('D', F.dirAxial));
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), F.axialIds.back()) << "another machine starts on its newest";
    EXPECT_EQ(w->CarriedDateMachineID(), F.pump.toInt());
}

TEST_F(QuickView, EachDateShowsItsOwnMeasurementHeaderCommentFilterAndNote)
{
    // Days 3 and 5 have a comment, filters and a note; days 4 and 6 have none
    // (their notes are the empty ones stored with the measurements).
    struct Day
    {
        int index; // in the overall trend, from 1
        const char *comment, *filter, *note;
        int highPass, lowPass;
    } days[] = {
        {3, "third day", "Filter: HP = 10 Hz LP = 1000 Hz", "note of the third day", 2, 6},
        {4, "", "Filter:(Not available)", "", 0, 0},
        {5, "fifth day", "Filter: HP = 5 Hz LP = 6400 Hz", "note of the fifth day", 1, 14},
        {6, "", "Filter:(Not available)", "", 0, 0},
    };
    for (const Day &d : days) {
        const qint32 id = F.dataIds[size_t(d.index - 1)];
        ASSERT_TRUE(F.Db().Update(QStringLiteral("Data"),
                                  {{QStringLiteral("UserComments"), QString::fromLatin1(d.comment)},
                                   {QStringLiteral("HPFilter"), d.highPass},
                                   {QStringLiteral("LPFilter"), d.lowPass}},
                                  QStringLiteral("DataID = ?"), {id}));
        double day = kFirstDate + d.index - 1;
        if (*d.note != 0) {
            ASSERT_TRUE(SaveDayNote(F.Db(), F.machine.toInt(), day, PlainTextToRtf(QString::fromLatin1(d.note)))
                            .IsWritten());
        }
    }
    frmQuickView *w = Load();
    ASSERT_TRUE(frmNotePad::Exists());
    Reach(w, F.machine, Key('D', F.dirH));
    frmNotePad &notepad = frmNotePad::Instance();
    // Twice over, so that each day follows one with other values and each
    // empty note follows another empty one.
    for (int round = 0; round < 2; ++round) {
        for (const Day &d : days) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", day " << d.index);
            frmSpectru *spectrum = w->SpectrumWindow();
            // The overall value's tool tip (the filters) of the date left is
            // not carried over to the new date.
            const PlotRect &rms = spectrum->Drawing().Geometry.lblRMS;
            ASSERT_GT(rms.Width, 0);
            spectrum->picSpectru_MouseMove(0, 0, float(rms.Left + rms.Width / 2), float(rms.Top + rms.Height / 2));
            w->TrendWindow()->lblVal_Click(0, d.index);
            EXPECT_EQ(spectrum->picSpectru()->toolTip(), QString());
            EXPECT_EQ(spectrum->SpectruID(), F.dataIds[size_t(d.index - 1)]);
            EXPECT_EQ(spectrum->Record().DateStorage, kFirstDate + d.index - 1);
            EXPECT_FLOAT_EQ(spectrum->Record().TotalRMSV, trendtest::Fixture::OverallOf(d.index));
            EXPECT_EQ(spectrum->Record().FilterText, QLatin1String(d.filter));
            EXPECT_EQ(spectrum->txtComment()->text(), QLatin1String(d.comment));
            EXPECT_EQ(notepad.rtfBoxNotes()->toPlainText().trimmed(), QLatin1String(d.note));
            EXPECT_EQ(notepad.Panel(3)->text(),
                      QLocale().toString(SerialToDateTime(kFirstDate + d.index - 1).date(), QLocale::ShortFormat));
            EXPECT_EQ(notepad.Panel(3)->toolTip(),
                      QLocale().toString(SerialToDateTime(kFirstDate + d.index - 1).date(), QLocale::LongFormat));
            const QTextCursor cursor = notepad.rtfBoxNotes()->textCursor();
            EXPECT_TRUE(cursor.atEnd() && !cursor.hasSelection());
        }
    }
}

// A date change stores the comment typed for the date it leaves, then reads
// the new date's record under one lock of the file and gives it back: another
// program's write committed before the change is shown, one not yet committed
// is not, and that program can commit at once after the change.
TEST_F(QuickView, ADateChangeStoresTheTypedCommentAndLeavesTheFileFreeForOthers)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmTrend *trend = w->TrendWindow();
    frmSpectru *spectrum = w->SpectrumWindow();
    DbConnection other;
    other.SetBusyTimeout(0);
    ASSERT_TRUE(other.OpenSqlite(F.Db().FilePath()));
    auto storedComment = [&other](qint32 id) {
        return other.SelectValue(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = ?"), {id})
            .value_or(QVariant())
            .toString();
    };
    auto moveTo = [&](int k) {
        trend->lblVal_Click(0, k);
        QCoreApplication::processEvents();
        ASSERT_EQ(spectrum->SpectruID(), F.dataIds[size_t(k - 1)]);
        EXPECT_FALSE(F.Db().InTransaction()) << "no read transaction stays open after a change";
    };

    moveTo(1);
    spectrum->txtComment()->clear();
    QTest::keyClicks(spectrum->txtComment(), QStringLiteral("loose coupling"));
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE Data SET UserComments = ? WHERE DataID = ?"),
                              {QStringLiteral("written elsewhere"), F.dataIds[1]}));
    moveTo(2);
    EXPECT_EQ(storedComment(F.dataIds[0]), QStringLiteral("loose coupling"));
    EXPECT_EQ(spectrum->txtComment()->text(), QStringLiteral("written elsewhere"));

    // Another program in the middle of a write: the change reads what is
    // committed, and the program's commit does not wait for the change.
    ASSERT_TRUE(other.BeginTransaction());
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE Data SET UserComments = ? WHERE DataID = ?"),
                              {QStringLiteral("not yet committed"), F.dataIds[2]}));
    moveTo(3);
    EXPECT_EQ(spectrum->txtComment()->text(), QString());
    EXPECT_TRUE(other.Commit()) << other.LastError().description.toStdString();
    moveTo(4);
    moveTo(3);
    EXPECT_EQ(spectrum->txtComment()->text(), QStringLiteral("not yet committed"));
    EXPECT_EQ(storedComment(F.dataIds[0]), QStringLiteral("loose coupling"));

    // Typed text that is the next date's comment: the box is left as a new
    // text leaves it (nothing to undo, not modified, the cursor at the end).
    QLineEdit *box = spectrum->txtComment();
    box->clear();
    QTest::keyClicks(box, QStringLiteral("loose coupling"));
    box->setCursorPosition(2);
    moveTo(1);
    EXPECT_EQ(storedComment(F.dataIds[2]), QStringLiteral("loose coupling"));
    EXPECT_EQ(box->text(), QStringLiteral("loose coupling"));
    EXPECT_FALSE(box->isUndoAvailable());
    EXPECT_FALSE(box->isModified());
    EXPECT_EQ(box->cursorPosition(), int(box->text().size()));
}

// The defect marks of a date change take the machine's kinematics and the
// point's bearings read with the date's record: the table is built again only
// when one of its inputs changed, another program's committed change to the
// machine or the bearings shows on the next date change, and a bearing picked
// in this window (not saved) marks the plot until the next date reads the
// stored ones again.
TEST_F(QuickView, DateChangesBuildTheDefectMarksAgainOnlyWhenTheMachineOrBearingsChanged)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmTrend *trend = w->TrendWindow();
    frmSpectru *spectrum = w->SpectrumWindow();
    DbConnection other;
    other.SetBusyTimeout(0);
    ASSERT_TRUE(other.OpenSqlite(F.Db().FilePath()));
    auto moveTo = [&](int k) {
        trend->lblVal_Click(0, k);
        QCoreApplication::processEvents();
        ASSERT_EQ(spectrum->SpectruID(), F.dataIds[size_t(k - 1)]);
        // The table shown is the one its inputs give now.
        const DefectFrequencyTable fresh =
            DefectTableFor(spectrum->View(), spectrum->Record(), ProgramSettings, SidebandBaseFTF);
        const DefectFrequencyTable &shown = spectrum->Drawing().DefectTable;
        ASSERT_EQ(shown.size(), fresh.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(shown[i].Label, fresh[i].Label);
            EXPECT_EQ(shown[i].Frequency, fresh[i].Frequency);
            EXPECT_EQ(shown[i].Shown, fresh[i].Shown);
            EXPECT_EQ(shown[i].SidebandLabel, fresh[i].SidebandLabel);
        }
    };
    moveTo(1);
    const int builds = spectrum->DefectTableBuilds();
    // The dates of one direction share the machine, the bearings and the speed.
    for (int k = 2; k <= 4; ++k)
        moveTo(k);
    EXPECT_EQ(spectrum->DefectTableBuilds(), builds);

    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE Machine SET LblRPM = 'drive shaft' WHERE MachineID = ?"),
                              {F.machine}));
    ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE Point SET BearProducer1 = 'Acme', BearType1 = '6205', "
                                             "CoefBPFO1 = 3.5 WHERE PointID = ?"),
                              {F.point}));
    moveTo(5);
    EXPECT_EQ(spectrum->DefectTableBuilds(), builds + 1);
    EXPECT_EQ(spectrum->Record().MachineKinematics.LblRPM, QStringLiteral("drive shaft"));
    EXPECT_EQ(spectrum->Record().Bearings[0].BearType, QStringLiteral("6205"));
    const DefectFrequencyTable &table = spectrum->Drawing().DefectTable;
    ASSERT_GT(table.size(), size_t(DefectEntry::FirstBearing));
    EXPECT_EQ(table[DefectEntry::PrimarySpeed].Label, QStringLiteral("drive shaft"));
    EXPECT_TRUE(table[DefectEntry::FirstBearing].Label.endsWith(QStringLiteral("(Acme-6205)")));
    EXPECT_FLOAT_EQ(table[DefectEntry::FirstBearing].Frequency, 3.5f * spectrum->View().CursorShaftSpeed);

    spectrum->SetNewBearingValues(1, QStringLiteral("Other"), QStringLiteral("NU 210"), 4.5f, 6.5f, 0.4f, 2.5f, true);
    EXPECT_TRUE(spectrum->Drawing().DefectTable[DefectEntry::FirstBearing].Label.endsWith(
        QStringLiteral("(Other-NU 210)")));
    moveTo(6);
    EXPECT_TRUE(spectrum->Drawing().DefectTable[DefectEntry::FirstBearing].Label.endsWith(
        QStringLiteral("(Acme-6205)")));
}

// The envelope trend's dates load the envelope spectrum the same way: its
// comment shown, a typed one stored on the envelope it was typed for.
TEST_F(QuickView, AnEnvelopeDateShowsItsCommentAndStoresTheTypedOne)
{
    ASSERT_GE(F.envelopeIds.size(), size_t(2));
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE EnvelopeData SET UserComments = ? WHERE DataID = ?"),
                               {QStringLiteral("outer race"), F.envelopeIds[1]}));
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmTrend *trend = w->TrendWindow();
    frmSpectru *spectrum = w->SpectrumWindow();
    auto moveTo = [&](int k) {
        trend->lblVal_Click(2, k);
        QCoreApplication::processEvents();
        ASSERT_EQ(spectrum->TypeGrafic(), SpectrumPlotKind::Envelope);
        ASSERT_EQ(spectrum->EnvelopeID(), F.envelopeIds[size_t(k - 1)]);
        EXPECT_FALSE(F.Db().InTransaction());
    };
    moveTo(2);
    EXPECT_EQ(spectrum->txtComment()->text(), QStringLiteral("outer race"));
    spectrum->txtComment()->clear();
    QTest::keyClicks(spectrum->txtComment(), QStringLiteral("cage"));
    moveTo(1);
    EXPECT_EQ(spectrum->txtComment()->text(), QString());
    EXPECT_EQ(F.Db().SelectValue(QStringLiteral("SELECT UserComments FROM EnvelopeData WHERE DataID = ?"),
                                 {F.envelopeIds[1]})
                  ->toString(),
              QStringLiteral("cage"));
    moveTo(2);
    EXPECT_EQ(spectrum->txtComment()->text(), QStringLiteral("cage"));
}

// The spectrum pane of each date as the trend cursor reaches it: the frame of
// axes, grid and labels kept from the date before gives the pixels of the same
// plot drawn afresh; a new unit draws the frame again.
TEST_F(QuickView, EachDatesSpectrumPaneIsThePlotDrawnAfresh)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmSpectru *spectrum = w->SpectrumWindow();
    auto fresh = [&] {
        QImage image(spectrum->picSpectru()->image().size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        PlotCanvas canvas(&image);
        Desenare(canvas, spectrum->View(), spectrum->Record(), PlotMode::Screen,
                 CurrentPlotSettings(spectrum->View().MainCursorMode));
        return image;
    };
    const int reuses = spectrum->AxisLayer().Reuses;
    for (int round = 0; round < 2; ++round) {
        for (int k = 1; k <= int(F.dataIds.size()); ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", date " << k);
            w->TrendWindow()->lblVal_Click(0, k);
            QCoreApplication::processEvents();
            ASSERT_EQ(spectrum->SpectruID(), F.dataIds[size_t(k - 1)]);
            EXPECT_EQ(spectrum->picSpectru()->image(), fresh());
        }
    }
    EXPECT_GE(spectrum->AxisLayer().Reuses - reuses, int(F.dataIds.size())) << "the second round finds its frames";

    const QImage before = spectrum->picSpectru()->image();
    const int draws = spectrum->AxisLayer().Draws;
    // As the unit menu's "g" does on the pane in front.
    spectrum->setAlarmUnit(3);
    spectrum->Desenare(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(spectrum->Unit(), QStringLiteral("g"));
    EXPECT_GT(spectrum->AxisLayer().Draws, draws);
    EXPECT_NE(spectrum->picSpectru()->image(), before);
    EXPECT_EQ(spectrum->picSpectru()->image(), fresh());
}

// Records the regions the event loop paints on a widget (a grab's own painting aside).
class PaintedRegion : public QObject
{
public:
    explicit PaintedRegion(QWidget *w)
        : m_widget(w)
    {
        w->installEventFilter(this);
    }
    ~PaintedRegion() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    QImage Grab()
    {
        m_grabbing = true;
        const QImage image = m_widget->grab().toImage();
        m_grabbing = false;
        return image;
    }
    QRegion Painted;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_grabbing)
            Painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    bool m_grabbing = false;
};

TEST_F(QuickView, ACursorMovePaintsEveryTrendPixelThatChanged)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmTrend *trend = w->TrendWindow();
    trend->lblVal_Click(0, 1);
    QCoreApplication::processEvents();
    std::vector<std::unique_ptr<PaintedRegion>> panes;
    for (int i = 0; i < 3; ++i)
        if (trend->Picture(i)->isVisible())
            panes.push_back(std::make_unique<PaintedRegion>(trend->Picture(i)));
    ASSERT_FALSE(panes.empty());
    // Forth and back over the dates, the plot in front changed on the way
    // (its frame moves), then a date clicked twice.
    const int count = int(F.dataIds.size());
    std::vector<std::pair<int, int>> clicks;
    for (int k = 2; k <= count; ++k)
        clicks.emplace_back(0, k);
    for (int k = count - 1; k >= 1; --k)
        clicks.emplace_back(k % 2 == 0 && panes.size() > 1 ? 1 : 0, k);
    clicks.emplace_back(0, 1);
    int changed = 0;
    for (const auto &[index, k] : clicks) {
        SCOPED_TRACE(testing::Message() << "plot " << index << ", date " << k);
        std::vector<QImage> before;
        for (auto &pane : panes) {
            before.push_back(pane->Grab());
            pane->Painted = QRegion();
        }
        trend->lblVal_Click(index, k);
        QCoreApplication::processEvents();
        for (size_t p = 0; p < panes.size(); ++p) {
            const QImage after = panes[p]->Grab();
            ASSERT_EQ(after.size(), before[p].size());
            for (int y = 0; y < after.height(); ++y)
                for (int x = 0; x < after.width(); ++x)
                    if (after.pixel(x, y) != before[p].pixel(x, y)) {
                        ++changed;
                        ASSERT_TRUE(panes[p]->Painted.contains(QPoint(x, y)))
                            << "pane " << p << " pixel " << x << "," << y << " changed unpainted";
                    }
        }
    }
    EXPECT_GT(changed, 0) << "the cursor moved on the panes";
}

// Counts the layout requests and paints a widget receives.
class LayoutAndPaints : public QObject
{
public:
    explicit LayoutAndPaints(QWidget *w) { w->installEventFilter(this); }
    int LayoutRequests = 0;
    int Paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        LayoutRequests += e->type() == QEvent::LayoutRequest;
        Paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The bar's shown buttons and boxes in the order of their actions, each one
// right of the one before.
void ExpectInARow(QToolBar *bar)
{
    int right = -1;
    for (QAction *a : bar->actions()) {
        QWidget *item = bar->widgetForAction(a);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isVisibleTo(bar), a->isVisible()) << a->text().toStdString();
        if (!a->isVisible())
            continue;
        EXPECT_GT(item->x(), right) << a->text().toStdString();
        right = item->geometry().right();
    }
}

// The spectrum pane's tool bar gains its time-signal buttons on a date with a
// time signal and loses them on the next. The tool bar stays across the top of
// the pane with the plot below it; the pane's size hint follows the tool bar
// (the frame takes it when the windows are cascaded) while its minimum stays;
// and the frame around the pane neither works out its limits again nor is
// repainted for it.
TEST_F(QuickView, TheTimeSignalButtonsComeAndGoInsideTheSpectrumPane)
{
    for (int day : {1, 3}) {
        MeasurementRecord t;
        t.MeasDate = kFirstDate + day;
        t.TransDate = t.MeasDate;
        t.UnitCode = 2;
        t.NoLines = 256;
        t.BandWidth = 0.1f;
        std::vector<float> samples(256);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(i % 32) / 8.0f - 2.0f;
        t.SpecData = trendtest::FloatBlob(samples);
        ASSERT_TRUE(IsWritten(SaveTimeSignalData(F.Db(), F.dirH.toInt(), t)));
    }
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmSpectru *spectrum = w->SpectrumWindow();
    auto *frame = qobject_cast<QMdiSubWindow *>(spectrum->parentWidget());
    ASSERT_NE(frame, nullptr);
    auto *bar = spectrum->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    ASSERT_NE(bar, nullptr);
    QAction *timeSignal = nullptr;
    for (QAction *a : bar->actions())
        if (a->text() == QStringLiteral("Timesignal"))
            timeSignal = a;
    ASSERT_NE(timeSignal, nullptr);
    frmTrend *trend = w->TrendWindow();
    trend->lblVal_Click(0, 1);
    QCoreApplication::processEvents();
    const QSize minimum = spectrum->minimumSizeHint();
    const QSize frameMinimum = frame->minimumSizeHint();
    EXPECT_GT(minimum.width(), 0);
    EXPECT_EQ(minimum.height(), bar->height());
    // Counted from the second round on: the frame is told of the pane's
    // minimum once, the first time the tool bar changes.
    std::optional<LayoutAndPaints> frameEvents;
    QSize withSignal, without;
    for (int round = 0; round < 2; ++round) {
        if (round == 1)
            frameEvents.emplace(frame);
        for (int k = 1; k <= int(F.dataIds.size()); ++k) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", date " << k);
            trend->lblVal_Click(0, k);
            QCoreApplication::processEvents();
            const bool signal = k == 2 || k == 4; // the days with a time signal
            ASSERT_EQ(spectrum->SpectruID(), F.dataIds[size_t(k - 1)]);
            EXPECT_EQ(timeSignal->isVisible(), signal);
            EXPECT_EQ(bar->widgetForAction(timeSignal)->isVisible(), signal);
            (signal ? withSignal : without) = spectrum->sizeHint();
            EXPECT_EQ(bar->geometry(), QRect(0, 0, spectrum->width(), bar->sizeHint().height()));
            EXPECT_EQ(spectrum->picSpectru()->geometry(),
                      QRect(0, bar->height(), spectrum->width(), spectrum->height() - bar->height()));
            EXPECT_EQ(spectrum->minimumSizeHint(), minimum);
            EXPECT_EQ(frame->minimumSizeHint(), frameMinimum);
            EXPECT_EQ(frame->sizeHint().width() - spectrum->sizeHint().width(),
                      frame->width() - spectrum->width());
            ExpectInARow(bar);
            ExpectShownAsDrawn(spectrum, bar->geometry());
        }
    }
    // A date with the same buttons as the one before lays the bar out no more
    // and leaves the buttons as they are painted.
    for (const auto &[from, to] : {std::pair{2, 4}, std::pair{1, 3}}) {
        SCOPED_TRACE(testing::Message() << "date " << from << " then " << to);
        trend->lblVal_Click(0, from);
        QCoreApplication::processEvents();
        LayoutAndPaints barEvents(bar), buttonEvents(bar->widgetForAction(timeSignal));
        trend->lblVal_Click(0, to);
        QCoreApplication::processEvents();
        EXPECT_EQ(barEvents.LayoutRequests, 0);
        EXPECT_EQ(buttonEvents.Paints, 0);
        ExpectShownAsDrawn(spectrum, bar->geometry());
    }
    // The two buttons (time signal and sound) widen the hint.
    EXPECT_GT(withSignal.width(), without.width());
    EXPECT_EQ(withSignal.height(), without.height());
    EXPECT_EQ(frameEvents->LayoutRequests, 0);
    EXPECT_EQ(frameEvents->Paints, 0);

    // A smaller frame keeps the tool bar across the top and the plot below it.
    frame->resize(frame->width() - 120, frame->height() - 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->geometry(), QRect(0, 0, spectrum->width(), bar->sizeHint().height()));
    EXPECT_EQ(spectrum->picSpectru()->geometry(),
              QRect(0, bar->height(), spectrum->width(), spectrum->height() - bar->height()));
}

TEST_F(QuickView, TheIniPlotCombinationAppliesToTheFirstDirectionOnly)
{
    ASSERT_TRUE(WriteIni(QStringLiteral("Trends"), QStringLiteral("Plot"), QStringLiteral("3")));
    frmQuickView *w = Load();
    EXPECT_TRUE(w->PlotKindPending());
    Reach(w, F.machine, Key('D', F.dirH));
    EXPECT_EQ(w->TrendWindow()->TipDesen(), 6);
    EXPECT_FALSE(w->PlotKindPending());
    w->TrendWindow()->setTipDesen(2); // the user's choice
    Click(w->tvTreeView(), Key('D', F.dirV));
    EXPECT_EQ(w->TrendWindow()->TipDesen(), 2);
}

TEST_F(QuickView, AHeldKeyLoadsOnceWhenReleased)
{
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('S', F.point));
    QTreeWidget *tree = w->tvTreeView();
    SendKey(tree, QEvent::KeyPress, Qt::Key_Down, false);
    EXPECT_TRUE(w->IsKeyDown());
    // The system's repeats of the held key, and the selection moving meanwhile.
    for (const QVariant &dir : {F.dirH, F.dirV}) {
        SendKey(tree, QEvent::KeyRelease, Qt::Key_Down, true);
        SendKey(tree, QEvent::KeyPress, Qt::Key_Down, true);
        tree->setCurrentItem(FindTreeNode(tree, Key('D', dir)));
        emit tree->itemClicked(tree->currentItem(), 0);
        EXPECT_TRUE(w->IsKeyDown());
        EXPECT_EQ(w->TrendWindow()->DirectionID(), 0) << "nothing loads while the key is held";
    }
    SendKey(tree, QEvent::KeyRelease, Qt::Key_Down, false);
    EXPECT_FALSE(w->IsKeyDown());
    EXPECT_EQ(w->LastNodeKey().toStdString(), Key('D', F.dirV).toStdString());
    EXPECT_EQ(w->TrendWindow()->DirectionID(), F.dirV.toInt());
}

TEST_F(QuickView, PointsAndBandsWithoutTheirPanesEmptyThePlots)
{
    frmQuickView *w = Load();
    EXPECT_EQ(w->ManualEntryWindow(), nullptr);
    Reach(w, F.machine, Key('D', F.dirH));
    Click(w->tvTreeView(), Key('M', F.pump));
    Click(w->tvTreeView(), Key('D', F.dirAxial));
    ASSERT_NE(Click(w->tvTreeView(), Key('T', F.temperature)), nullptr);
    EXPECT_EQ(w->TrendWindow()->DirectionID(), 0);
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), 0);
    EXPECT_EQ(w->NotepadMachineID(), F.pump.toInt());
}

TEST_F(QuickView, ADirectionWithoutValuesOrAnUnreadableKeyEmptiesThePlots)
{
    QVariant radial;
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), F.pointP2}, {QStringLiteral("Name"), QStringLiteral("Radial")}},
                              &radial));
    frmQuickView *w = Load();
    Reach(w, F.pump, Key('D', F.dirAxial));
    ASSERT_NE(w->SpectrumWindow()->SpectruID(), 0);
    ASSERT_NE(Click(w->tvTreeView(), Key('D', radial)), nullptr);
    EXPECT_EQ(w->TrendWindow()->DirectionID(), radial.toInt());
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), 0);

    // A node whose key carries no number.
    QTreeWidgetItem *direction = FindTreeNode(w->tvTreeView(), Key('D', F.dirAxial));
    auto *odd = new QTreeWidgetItem(direction->parent());
    odd->setData(0, TreeNodeKeyRole, QStringLiteral("Dx1"));
    Click(w->tvTreeView(), Key('D', F.dirAxial));
    w->tvTreeView()->setCurrentItem(odd);
    w->HandleNodeClick();
    EXPECT_EQ(w->LastNodeKey().toStdString(), "Dx1");
    EXPECT_EQ(w->TrendWindow()->DirectionID(), 0);
    EXPECT_EQ(w->SpectrumWindow()->SpectruID(), 0);
}

TEST_F(QuickView, ABandNodeShowsItsTrendInTheBandPaneInTheTrendsPlace)
{
    NarrowBandSlots bands;
    bands[0].BandName = QStringLiteral("1X");
    bands[0].Multiply = 1;
    bands[0].Gap = 2;
    bands[0].Warning = 3;
    bands[0].Danger = 6;
    bands[0].SpeedCalcID = 1;
    bands[0].SpeedTypeID = 12; // the point's shaft speed
    bands[0].BandEnable = true;
    bands[1] = bands[0];
    bands[1].BandName = QStringLiteral("off");
    bands[1].BandEnable = false;
    ASSERT_TRUE(SaveNarrowBands(F.Db(), {F.dirH.toInt()}, bands));
    RegisterBandTrendCommands();
    frmQuickView *w = Load();
    ASSERT_NE(w->BandTrendWindow(), nullptr);
    EXPECT_FALSE(OverviewFrame(w->BandTrendWindow())->isVisible());
    EXPECT_EQ(OverviewFrame(w->BandTrendWindow())->geometry(), OverviewFrame(w->TrendWindow())->geometry());

    Reach(w, F.machine, Key('D', F.dirH));
    QTreeWidgetItem *direction = FindTreeNode(w->tvTreeView(), Key('D', F.dirH));
    ASSERT_EQ(direction->childCount(), 1) << "the enabled band only";
    Click(w->tvTreeView(), TreeNodeKeyOf(direction->child(0)));
    auto *band = qobject_cast<frmBandTrend *>(w->BandTrendWindow());
    ASSERT_NE(band, nullptr);
    EXPECT_TRUE(OverviewFrame(band)->isVisible());
    EXPECT_FALSE(OverviewFrame(w->TrendWindow())->isVisible());
    EXPECT_EQ(band->DirectionID(), F.dirH.toInt());
    EXPECT_EQ(band->BandName(), QStringLiteral("1X"));
    EXPECT_FLOAT_EQ(band->Gap(), 2.0f);
    EXPECT_FLOAT_EQ(band->AlarmD(), 6.0f);

    // A plant afterwards hides the band pane and shows the empty trend.
    Click(w->tvTreeView(), Key('I', F.plant));
    EXPECT_FALSE(OverviewFrame(band)->isVisible());
    EXPECT_TRUE(OverviewFrame(w->TrendWindow())->isVisible());
    EXPECT_EQ(w->TrendWindow()->DirectionID(), 0);
}

// ---------------------------------------------------------------- spreadsheets

namespace {

struct FakeReports : QuickReportChoice, MachineSpreadsheets
{
    QList<qint32> ChooseQuickReportMachines(QObject *) override
    {
        QuickReportMachines = chosen;
        return chosen;
    }
    void Send2ExcelSelectedMachine(const QList<qint32> &machines) override { sent << machines; }
    void Send2ExcelWHOLEMachine() override { ++whole; }
    QList<qint32> chosen;
    QList<QList<qint32>> sent;
    int whole = 0;
};

} // namespace

TEST_F(QuickView, TheSpreadsheetReportsOfTheChosenMachinesAndOfAll)
{
    FakeReports reports;
    ProvideService<QuickReportChoice>(&reports);
    ProvideService<MachineSpreadsheets>(&reports);
    frmQuickView *w = Load();
    w->ShowExcelReport(); // cancelled
    EXPECT_TRUE(reports.sent.isEmpty());
    reports.chosen = {F.pump.toInt(), F.machine.toInt()};
    w->ShowExcelReport();
    EXPECT_EQ(reports.sent, (QList<QList<qint32>>{{F.pump.toInt(), F.machine.toInt()}}));
    EXPECT_TRUE(QuickReportMachines.isEmpty()) << "the choice is emptied after the export";

    QStringList asked;
    bool answer = false;
    frmQuickView::SetQuestionHook([&](const QString &q) {
        asked << q;
        return answer;
    });
    for (const bool yes : {false, true}) {
        answer = yes;
        SendKey(w->tvTreeView(), QEvent::KeyPress, Qt::Key_A, false, Qt::ControlModifier);
        SendKey(w->tvTreeView(), QEvent::KeyRelease, Qt::Key_A, false, Qt::ControlModifier);
        EXPECT_FALSE(w->IsKeyDown());
    }
    frmQuickView::SetQuestionHook(nullptr);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.value(0), QStringLiteral("Send all trend plot and spectra to EXCEL?"));
    EXPECT_EQ(reports.whole, 1);

    // The window's own question: a plain Yes/No box, no icon, Yes the
    // default, over the quick view; No sends nothing.
    AnsweredMessageBoxes boxes(QMessageBox::No);
    SendKey(w->tvTreeView(), QEvent::KeyPress, Qt::Key_A, false, Qt::ControlModifier);
    SendKey(w->tvTreeView(), QEvent::KeyRelease, Qt::Key_A, false, Qt::ControlModifier);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Send all trend plot and spectra to EXCEL?"));
    ExpectWindowBox(boxes.shown[0], {"Send all trend plot and spectra to EXCEL?", QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
                    w->window());
    EXPECT_EQ(reports.whole, 1);
}

// ---------------------------------------------------------------- places

TEST_F(QuickView, TheFirstOpeningArrangesTheGroupInQuarters)
{
    UserSettings::Instance().Set(UserKey::QuickViewNotepad, false); // the first arrangement sets it again
    frmQuickView *w = Load();
    const QSize client = OverviewClientSize();
    const int halfW = client.width() / 2, halfH = client.height() / 2;
    EXPECT_EQ(OverviewFrame(w)->geometry(), QRect(0, 0, halfW, halfH));
    EXPECT_EQ(OverviewFrame(w->TrendWindow())->geometry(), QRect(halfW, 0, halfW, halfH));
    EXPECT_EQ(OverviewFrame(w->SpectrumWindow())->geometry(), QRect(halfW, halfH, halfW, halfH - 3));
    ASSERT_TRUE(frmNotePad::Exists());
    frmNotePad &notepad = frmNotePad::Instance();
    EXPECT_TRUE(NotepadShown);
    const QPoint below = ClientOriginOnScreen() + QPoint(0, halfH);
    EXPECT_LE((notepad.pos() - below).manhattanLength(), 4) << "directly below the quick view";
    // Its frame, title bar included, is the spectrum window's size.
    EXPECT_EQ(OuterRect(&notepad).size(), QSize(halfW, halfH - 3));
}

TEST_F(QuickView, ClosedPlacesAndAHiddenNotepadComeBack)
{
    frmQuickView *w = Load();
    OverviewFrame(w)->setGeometry(10, 20, 300, 200);
    OverviewFrame(w->TrendWindow())->setGeometry(320, 20, 400, 250);
    OverviewFrame(w->SpectrumWindow())->setGeometry(320, 280, 400, 260);
    frmNotePad::Instance().close();
    EXPECT_FALSE(NotepadShown);
    w->close();
    delete w;
    EXPECT_FALSE(QuickViewOpen);
    EXPECT_FALSE(UserSettings::Instance().Get(UserKey::QuickViewNotepad));
    EXPECT_EQ(UserSettings::Instance().Stored(UserKey::QuickViewPlace.Width), 300 * 15);

    frmQuickView *again = Load();
    EXPECT_EQ(OverviewFrame(again)->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(OverviewFrame(again->TrendWindow())->geometry(), QRect(320, 20, 400, 250));
    EXPECT_EQ(OverviewFrame(again->SpectrumWindow())->geometry(), QRect(320, 280, 400, 260));
    EXPECT_FALSE(NotepadShown);
    EXPECT_FALSE(frmNotePad::Instance().isVisible());
}

TEST_F(QuickView, UnreadableOrOffScreenPlacesGiveTheFirstArrangementOrAClampedPlace)
{
    const QSize client = OverviewClientSize();
    WriteOverviewPlace(UserKey::QuickViewPlace, QRect(0, 0, 100, 100));
    WriteOverviewPlace(UserKey::QuickSpectrumPlace, QRect(0, 100, 100, 100));
    WriteOverviewPlace(UserKey::QuickTrendPlace, QRect(5000, -900, 100, 100)); // off screen
    {
        frmQuickView *w = Load();
        EXPECT_EQ(OverviewFrame(w->TrendWindow())->geometry(), QRect(client.width() - 100, 0, 100, 100));
        w->close();
        delete w;
    }
    SaveSetting(QStringLiteral("QuickView"), QStringLiteral("frmQTrendTop"), QStringLiteral("top"));
    frmQuickView *w = Load();
    EXPECT_EQ(OverviewFrame(w)->geometry(), QRect(0, 0, client.width() / 2, client.height() / 2));
}

TEST_F(QuickView, ReArrangingWithTheNotepadHiddenGivesTheSpectrumTheWholeLowerHalf)
{
    frmQuickView *w = Load();
    OverviewFrame(w)->setGeometry(30, 30, 200, 200);
    frmNotePad::Instance().close();
    w->QuickWindowArrange();
    const QSize client = OverviewClientSize();
    EXPECT_EQ(OverviewFrame(w)->geometry(), QRect(0, 0, client.width() / 2, client.height() / 2));
    EXPECT_EQ(OverviewFrame(w->SpectrumWindow())->geometry(),
              QRect(0, client.height() / 2, client.width(), client.height() / 2 - 3));
    EXPECT_FALSE(NotepadShown) << "re-arranging shows no hidden notepad";
}

TEST_F(QuickView, FineSpeedAdjustmentGivesTheSpectrumPaneTheArrowKeys)
{
    RegisterSpectrumWindowCommands();
    frmQuickView *w = Load();
    Reach(w, F.machine, Key('D', F.dirH));
    frmSpectru *spectrum = w->SpectrumWindow();
    ASSERT_EQ(LastSpectrumWindow(), spectrum);
    host.main.activateWindow();
    w->tvTreeView()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), w->tvTreeView());

    ASSERT_TRUE(RunCommand(QStringLiteral("ShowFineSpeed")));
    ASSERT_TRUE(spectrum->IsZoom());
    EXPECT_EQ(QApplication::focusWidget(), spectrum->picSpectru());
    // The right arrow now steps the shaft speed, not the tree.
    const float before = spectrum->CursorShaftSpeed();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_NEAR(spectrum->CursorShaftSpeed(), before + 0.1f, 1e-4f);
}
