// The list view: its day list (the "Buffer" limit, days without measurements
// left out), the measurement list and notepad it drives, and its places.

#include "overview_fixture.h"

#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/windowopener.h"
#include "reports/ui/frmnotepad.h"
#include "common/settingsstore.h"
#include "database/overviewdata.h"
#include "trend/ui/frmtrendlist.h"
#include "views/ui/frmlistview.h"
#include "views/ui/overviewwindows.h"

#include <QAction>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace overviewtest;

namespace {

// Note days of machine "Fan" besides those its spectra brought (46000 to
// 46007): 46010 without any measurement, 46011 with a manual value only.
const double kNoteDays[] = {46010, 46011};

// Shared setup for the list view tests. The host member is constructed before SetUp runs, so it is
// already the registered window opener when a test creates its first window.
class ListView : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Build();
        // An ASSERT inside Build only returns from Build, so its failure has to be checked here to
        // keep SetUp from going on with a half-filled database.
        ASSERT_FALSE(HasFatalFailure());
        const QVariant manual = F.AddPoint(F.machine, QStringLiteral("Flow"), QStringLiteral("1"));
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), manual},
                                                             {QStringLiteral("MeasDate"), 46011.5},
                                                             {QStringLiteral("MEValue"), 12.5}}));
        for (double day : kNoteDays)
            ASSERT_TRUE(IsWritten(EnsureDayNote(F.Db(), F.machine.toInt(), day)));
    }
    // Runs while host and F still exist, so the windows are deleted before the area that frames
    // them and the database fixture go.
    void TearDown() override { CloseEverything(); }

    frmListView *Load()
    {
        auto *w = new frmListView;
        w->Load();
        return w;
    }
    // Joins each row's key and stamp as "N7=46003"; whatever follows the decimal point is cut off,
    // so a stamp of 46011.5 would compare as 46011.
    QStringList Stamps(frmListView *w)
    {
        QStringList out;
        for (int i = 0; i < w->lvList()->topLevelItemCount(); ++i)
            out << w->DayKey(i) + QLatin1Char('=') + w->DayStamp(i).section(QLatin1Char('.'), 0, 0);
        return out;
    }
    // Makes the row current first, then calls DayChosen directly instead of sending a click. Row 0
    // is the "Latest measurements" entry, so row r has the key N(r+1).
    void ChooseDay(frmListView *w, int row)
    {
        w->lvList()->setCurrentItem(w->lvList()->topLevelItem(row));
        w->DayChosen();
    }

    Fixture F;
    MdiHost host;
};

} // namespace

// N1 is the extra "Latest measurements" row and carries the stamp of the newest listed day, which
// is why 46011 appears twice. Day 46010 is skipped without using up the limit: with "2" the list
// holds 46011 and 46007. A limit of 0 still lists one day.
TEST_F(ListView, TheDayListHoldsMeasuredNoteDaysNewestFirstUpToTheBuffer)
{
    struct Case
    {
        const char *buffer;
        // A missing entry and one that is not a number both give 24.
        qint32 limit;
        const char *rows;
    } cases[] = {
        {nullptr, 24, "N1=46011 N2=46011 N3=46007 N4=46006 N5=46005 N6=46004 N7=46003 N8=46002 N9=46001 N10=46000"},
        {"2", 2, "N1=46011 N2=46011 N3=46007"},
        {"lots", 24, "N1=46011 N2=46011 N3=46007 N4=46006 N5=46005 N6=46004 N7=46003 N8=46002 N9=46001 N10=46000"},
        {"0", 0, "N1=46011 N2=46011"},
    };
    // The case without an entry has to come first, because the later rounds write "Buffer" and
    // nothing in the loop removes it again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buffer ? c.buffer : "none");
        if (c.buffer) {
            ASSERT_TRUE(WriteIni(QStringLiteral("Trends"), QStringLiteral("Buffer"), QString::fromLatin1(c.buffer)));
        }
        frmListView *w = Load();
        EXPECT_EQ(w->DateListLimit(), c.limit);
        // The plant is clicked before the machine so that the lazily filled tree holds the
        // machine's node; Click returns null without failing the test when a node is not found.
        Click(w->tvTreeView(), Key('I', F.plant));
        Click(w->tvTreeView(), Key('M', F.machine));
        EXPECT_TRUE(w->ListShown());
        EXPECT_EQ(Stamps(w).join(QLatin1Char(' ')).toStdString(), c.rows);
        w->close();
        delete w;
    }
}

// The pump keeps its two spectra and loses only its notes, so this shows that the days come from
// the notes and not from the measurements. The remaining row then has the stamp 999999.
TEST_F(ListView, AMachineWithoutMeasuredNotesListsOnlyTheLatest)
{
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("DELETE FROM NotePad WHERE MachineID = ?"), {F.pump}));
    frmListView *w = Load();
    Click(w->tvTreeView(), Key('I', F.plant));
    Click(w->tvTreeView(), Key('M', F.pump));
    EXPECT_EQ(Stamps(w).join(QLatin1Char(' ')).toStdString(), "N1=999999");
    EXPECT_EQ(w->MeasurementList()->MachineID(), F.pump.toInt());
    EXPECT_FALSE(w->MeasurementList()->ShowsDay());
}

TEST_F(ListView, HasSpectraLooksAtOrdinarySpectraAndManualValuesOfTheDay)
{
    // A coast-down record (FlagByte 1) on day 46020 counts for nothing.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET FlagByte = 1, MeasDate = 46020.5 WHERE DataID = ?"),
                               {F.dataIds.back()}));
    // Moving the last spectrum leaves 46007 empty, 46011 has just the manual value and 46010 just
    // a note. 46005.5 finds the spectrum of day 46005, so the time of day does not matter.
    struct Case
    {
        double day;
        bool has;
    } cases[] = {{46000, true}, {46007, false}, {46011, true}, {46010, false}, {46020, false}, {46005.5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        // A failed query falls back to the opposite of the expected answer, so it fails the check
        // instead of passing by chance.
        EXPECT_EQ(HasSpectra(F.Db(), F.machine.toInt(), c.day).ValueOr(!c.has), c.has);
    }
}

TEST_F(ListView, AChosenDayDrivesTheListTheBaselineButtonAndTheNotepad)
{
    frmListView *w = Load();
    frmTrendList *list = w->MeasurementList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->IsQuickView());
    QAction *baseline = list->ToolbarButton(7);
    Click(w->tvTreeView(), Key('I', F.plant));
    Click(w->tvTreeView(), Key('M', F.machine));
    EXPECT_EQ(SyncedMachineId(), F.machine.toInt());
    EXPECT_FALSE(baseline->isVisible());

    // Row 6 follows the latest row and the days 46011, 46007, 46006, 46005 and 46004.
    ChooseDay(w, 6); // N7: 46003
    EXPECT_TRUE(list->ShowsDay());
    EXPECT_DOUBLE_EQ(list->ListedDay(), 46003);
    EXPECT_TRUE(baseline->isVisible());
    EXPECT_EQ(frmNotePad::Instance().NrMach(), F.machine.toInt());
    EXPECT_DOUBLE_EQ(frmNotePad::Instance().NoteDate(), 46003);

    ChooseDay(w, 0); // "Latest measurements"
    EXPECT_FALSE(list->ShowsDay());
    EXPECT_FALSE(baseline->isVisible());
    EXPECT_DOUBLE_EQ(frmNotePad::Instance().NoteDate(), 46011) << "the newest listed day";

    // The root empties the list and the notepad's machine; the days stay.
    Click(w->tvTreeView(), QStringLiteral("R"));
    EXPECT_EQ(list->MachineID(), 0);
    EXPECT_TRUE(list->Rows().isEmpty());
    EXPECT_EQ(SyncedMachineId(), 0);
    // The latest row plus nine measured days: 46011 and 46000 to 46007.
    EXPECT_EQ(w->lvList()->topLevelItemCount(), 10);
    ChooseDay(w, 3);
    EXPECT_FALSE(list->ShowsDay()) << "no day is chosen without a machine";
}

// The notepad tool opens the notepad on the machine chosen in the list view
// when the list view is in front, whatever machine other windows pointed at
// since.
TEST_F(ListView, TheNotepadToolTakesTheMachineOfTheListViewInFront)
{
    RegisterReportCommands();
    frmListView *w = Load();
    Click(w->tvTreeView(), Key('I', F.plant));
    Click(w->tvTreeView(), Key('M', F.machine));
    // The tool depends on which child window is in front, so the list view's frame is activated
    // explicitly and confirmed before the command runs.
    host.area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    ASSERT_EQ(host.ActiveChildWindow(), w);
    // Points the shared machine at the pump, so that a notepad following it instead of the list
    // view would show the wrong machine below.
    SyncMachineWindows(F.pump.toInt());
    // The command toggles, so a notepad that is already open is closed first; the run being tested
    // must be the one that opens it.
    if (NotepadShown) {
        ASSERT_TRUE(RunCommand(QStringLiteral("ToggleNotepad")));
    }
    ASSERT_FALSE(NotepadShown);
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleNotepad")));
    ASSERT_TRUE(NotepadShown);
    EXPECT_EQ(frmNotePad::Instance().NrMach(), F.machine.toInt());
}

TEST_F(ListView, TheFirstOpeningAndTheClosingPlaces)
{
    frmListView *w = Load();
    const QSize client = OverviewClientSize();
    // The fraction is cut off here and the measurement list takes the rest of the width, so the
    // two frames meet without a gap.
    const int width = int(client.width() / 2.2);
    EXPECT_EQ(OverviewFrame(w)->geometry(), QRect(0, 0, width, client.height() / 2));
    EXPECT_EQ(OverviewFrame(w->MeasurementList())->geometry(),
              QRect(width, 0, client.width() - width, client.height()));
    EXPECT_TRUE(NotepadShown);
    const QPoint below = ClientOriginOnScreen() + QPoint(0, client.height() / 2);
    EXPECT_LE((frmNotePad::Instance().pos() - below).manhattanLength(), 4);

    // Closed at 4000 x 1500 twips: stored as the smallest place, 5000 x 2000.
    OverviewFrame(w)->setGeometry(20, 30, 4000 / 15, 1500 / 15);
    w->close();
    EXPECT_FALSE(NotepadShown);
    EXPECT_EQ(FindSetting(QStringLiteral("ListView"), QStringLiteral("frmListViewWidth")), QStringLiteral("5000"));
    EXPECT_EQ(FindSetting(QStringLiteral("ListView"), QStringLiteral("frmListViewHeight")), QStringLiteral("2000"));
    EXPECT_EQ(FindSetting(QStringLiteral("ListView"), QStringLiteral("frmListViewLeft")), QStringLiteral("300"));
    // Stored as 1 although the notepad is hidden by now: the entry keeps the state from before the
    // closing.
    EXPECT_EQ(FindSetting(QStringLiteral("ListView"), QStringLiteral("frmNotePad")), QStringLiteral("1"));
    delete w;

    frmListView *again = Load();
    // At 15 twips to the pixel the stored 5000 x 2000 comes back as 333 x 133, and the left edge
    // of 300 as 20. The enlarged size is restored, not the 266 x 100 the window was closed at.
    EXPECT_EQ(OverviewFrame(again)->geometry(), QRect(20, 30, 333, 133));
}
