/*
 * Drives the measurement list window through its tool bar, clicks and direct calls, and compares
 * the rows, the database and the linked windows with what is expected. Giving a window its machine
 * fills the list with the latest values; a date fills it with one day's values, and a tool bar
 * switch returns to the latest ones. The tests read the result mostly as row keys, a kind letter
 * followed by the row's number. They share the fixture's database, and the question hook and the
 * synchronised machine and date are process-wide, so a test that changes them affects what runs
 * after it unless they are reset.
 */
#include "measurementlist_fixture.h"
#include "messageboxes.h"
#include "windowbox.h"

#include "common/machinewindowsync.h"
#include "common/windowopener.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTreeWidget>

using namespace trendtest;

namespace {

class TrendListWindow : public ListTest
{
protected:
    void TearDown() override
    {
        // The hook is static and the tests install lambdas that refer to their own local
        // variables, so it is taken out before the rest is torn down.
        frmTrendList::SetQuestionHook(nullptr);
        ListTest::TearDown();
    }
    // Setting the machine is what fills the list, so the window comes back with the latest values
    // in place. It has not been shown; tests that need geometry or focus show it themselves.
    frmTrendList *Window()
    {
        auto *w = new frmTrendList;
        w->setMachineID(F.machine.toInt());
        return w;
    }
    // Joins the keys stored under the user role of column 0, from top to bottom. An empty list
    // gives an empty string, which the tests use as the sign that nothing was listed.
    static QString Keys(const frmTrendList &w)
    {
        QStringList keys;
        for (int i = 0; i < w.lvList()->topLevelItemCount(); ++i)
            keys << w.lvList()->topLevelItem(i)->data(0, Qt::UserRole).toString();
        return keys.join(QLatin1Char(' '));
    }
    // Clicks switch `index` (1, 2, 3, 5) of the tool bar.
    static void Switch(frmTrendList &w, int index) { w.ToolbarButton(index)->trigger(); }
};

TEST_F(TrendListWindow, ListsTheLatestValuesAndSwitchesRenumber)
{
    frmTrendList *w = Window();
    EXPECT_EQ(Keys(*w), QStringLiteral("V1 B2 E3 M4 M5 M6"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Latest measurements"));
    EXPECT_EQ(w->LastListedMachineID(), F.machine.toInt());
    // Eleven columns exist, but column 8 is hidden; column 9 holds the direction's ID, so code
    // that reads cells by index must count the hidden one too.
    EXPECT_EQ(w->lvList()->columnCount(), 11);
    EXPECT_TRUE(w->lvList()->isColumnHidden(8));
    EXPECT_EQ(w->lvList()->topLevelItem(0)->text(9), QString::number(F.dirH.toInt()));
    EXPECT_EQ(w->lvList()->currentItem(), w->lvList()->topLevelItem(0));
    EXPECT_EQ(w->ListPath().MachineName, QStringLiteral("Fan"));
    // The baseline button belongs to the day list and stays hidden while the latest values are
    // listed.
    EXPECT_FALSE(w->ToolbarButton(7)->isVisible());

    Switch(*w, 2); // bearing condition off
    // Taking the B row out moves the later rows up and numbers them afresh: E3 becomes E2 and M4
    // becomes M3. A key is therefore valid only for the current filling.
    EXPECT_FALSE(w->ShowBearingRows());
    EXPECT_EQ(Keys(*w), QStringLiteral("V1 E2 M3 M4 M5"));
    // With the bearing condition already off, these three switches remove the V, E and M rows in
    // turn and leave nothing. Pressing 5 again brings back the manual values alone, numbered from
    // 1.
    Switch(*w, 1);
    Switch(*w, 3);
    Switch(*w, 5);
    EXPECT_EQ(Keys(*w), QString());
    Switch(*w, 5);
    EXPECT_EQ(Keys(*w), QStringLiteral("M1 M2 M3"));

    // The same machine again lists nothing anew; machine 0 empties the list.
    w->lvList()->clear();
    w->setMachineID(F.machine.toInt());
    EXPECT_EQ(Keys(*w), QString());
    w->setMachineID(0);
    EXPECT_EQ(w->LastListedMachineID(), 0);
    EXPECT_EQ(w->lvList()->topLevelItemCount(), 0);
    Switch(*w, 1); // still nothing to list
    EXPECT_EQ(w->lvList()->topLevelItemCount(), 0);
}

TEST_F(TrendListWindow, DayListAcrossMidnightsUnderADecimalComma)
{
    // Under this locale numbers are written with a comma. A date or value that took the locale's
    // form on its way into a query or a cell would change the rows or the text checked below.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The two spectra lie exactly on the borders of the day. The one at kLastDay belongs to it,
    // the one a full day later does not, so the day gains one V and B pair and not two.
    F.AddSpectrum(F.dirV, kLastDay, 2);
    F.AddSpectrum(F.dirV, kLastDay + 1, 3);
    frmTrendList *w = Window();
    w->RefreshLISTByDate(kLastDay);
    EXPECT_EQ(Keys(*w), QStringLiteral("V1 B2 E3 V4 B5 M6 M7 M8"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Measurement List - ")));
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("2025"))); // 17 December 2025, in German
    EXPECT_TRUE(w->ToolbarButton(7)->isVisible());
    // Row 3 is the V row of the added direction. The value 2 shows that the spectrum at the day's
    // start was taken and not the one with 3, and the point shows that the German locale does not
    // reach the cell.
    EXPECT_EQ(w->lvList()->topLevelItem(3)->text(2), QStringLiteral("2.000"));

    // A switch brings the latest values back and hides the baseline button.
    Switch(*w, 1);
    // Switch 1 took the V rows away, so each of the two directions is left with its B row,
    // followed by an E row where there is an envelope.
    EXPECT_EQ(Keys(*w), QStringLiteral("B1 E2 B3 M4 M5 M6"));
    EXPECT_FALSE(w->ToolbarButton(7)->isVisible());
    // Outside a day list there is no set of data to declare, so the call itself refuses too and
    // does not rely on the hidden button.
    EXPECT_FALSE(w->SetAsBaseline());
}

TEST_F(TrendListWindow, BaselinesOfTheDayOnePerDirection)
{
    // Gives the horizontal direction a second spectrum on the same day, so that the choice of one
    // baseline per direction has something to decide.
    const qint32 earlier = F.AddSpectrum(F.dirH, kLastDay + 0.1, 5);
    frmTrendList *w = Window();
    w->RefreshLISTByDate(kLastDay);
    QStringList asked;
    bool answer = false;
    // The hook returns the variable and not a fixed value, so setting `answer` later changes the
    // reply without installing a new hook.
    frmTrendList::SetQuestionHook([&](const QString &q) {
        asked << q;
        return answer;
    });
    // Read before the first press, so that answering No can be shown to leave the stored marks
    // exactly as they were.
    const QStringList before = F.Sqlite3(QStringLiteral("SELECT DataID FROM Data WHERE BaseLine <> 0"));
    w->ToolbarButton(7)->trigger(); // No: nothing changes
    EXPECT_EQ(asked, QStringList{QStringLiteral("Declare this set of data as spectrum Baseline?")});
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT DataID FROM Data WHERE BaseLine <> 0")), before);
    EXPECT_EQ(Keys(*w), QStringLiteral("V1 B2 E3 V4 B5 E6 M7 M8 M9"));

    answer = true;
    w->ToolbarButton(7)->trigger();
    // The press answered No asked once and stopped; the one answered Yes asks twice, which makes 1
    // + 2 = 3.
    EXPECT_EQ(asked.size(), 3);
    // Of the two spectra of that day one carries the mark, and it is the fixture's last one, not
    // the one added above. The result has a single line, so marks on other spectra would fail here
    // as well.
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT DirectionID, DataID FROM Data WHERE BaseLine <> 0")),
              QStringList{QStringLiteral("%1|%2").arg(F.dirH.toInt()).arg(F.dataIds.back())});
    EXPECT_EQ(F.Sqlite3(QStringLiteral("SELECT count(*) FROM EnvelopeData WHERE BaseLine <> 0")),
              QStringList{QStringLiteral("1")});
    // The day is listed again with its marks.
    EXPECT_EQ(w->Rows().at(3).Text, QStringLiteral("P1/Horizontal [BL]"));
    EXPECT_EQ(w->Rows().at(0).DataID(), earlier);
    EXPECT_EQ(w->Rows().at(0).Text, QStringLiteral("P1/Horizontal"));

    // The window's own question: the question icon, Yes and No with Yes the
    // default, over the list; answered No it asks nothing more.
    frmTrendList::SetQuestionHook(nullptr);
    AnsweredMessageBoxes boxes(QMessageBox::No);
    w->ToolbarButton(7)->trigger();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Declare this set of data as spectrum Baseline?"));
    ExpectWindowBox(boxes.shown[0], {"Declare this set of data as spectrum Baseline?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes},
                    w->window());
}

TEST_F(TrendListWindow, ClicksSetTheSelectionAndTheNotepadDay)
{
    frmTrendList *w = Window();
    // Filling makes the first row current, but that does not count as a choice: until a click the
    // kind and the data ID stay 0.
    EXPECT_EQ(w->TypeGrafic(), 0);
    EXPECT_EQ(w->CursorDataID(), 0);
    // The rows stand for the four kinds: row 0 is V with kind 1, row 1 is B with kind 2, row 2 is
    // E with kind 3, and row 5 is a manual value with kind 4. V and B share one data ID because
    // both come from the same spectrum, while E and M take theirs from the envelope and manual
    // records.
    const struct
    {
        int row;
        int kind;
        qint32 dataId, key;
        double day;
    } cases[] = {
        {0, 1, F.dataIds.back(), F.dirH.toInt(), kLastDay},
        {1, 2, F.dataIds.back(), F.dirH.toInt(), kLastDay},
        {2, 3, F.envelopeIds.back(), F.dirH.toInt(), kLastDay},
        {5, 4, F.manualIds[2], F.speed.toInt(), kLastDay},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        w->lvList_Click(c.row);
        EXPECT_EQ(w->TypeGrafic(), c.kind);
        EXPECT_EQ(w->CursorDataID(), c.dataId);
        // Both IDs must give the same key, also for a manual value, where the key is that of the
        // manual point and not of a direction.
        EXPECT_EQ(w->TrendID(), c.key);
        EXPECT_EQ(w->DirectionID(), c.key);
        EXPECT_EQ(w->ListDate(), qint32(c.day));
        EXPECT_DOUBLE_EQ(SyncedNoteDate(), c.day);
        EXPECT_EQ(SyncedMachineId(), F.machine.toInt());
    }
    // A refill keeps the selection.
    w->RefreshLIST(true, false);
    // The last case clicked a manual value, so kind 4 has to survive the new filling.
    EXPECT_EQ(w->TypeGrafic(), 4);
}

// A click on a row moves the notepad (saved first, then the day, the machine,
// the reload); the description editor and the picture window stay until the
// list hands its machine on through Refresh_Notepad.
TEST_F(TrendListWindow, ARowClickMovesOnlyTheNotepad)
{
    QStringList calls;
    QObject notepad, editor, picture;
    // The start value 77 is a marker: as long as it stands, the window in question has not been
    // told of a machine.
    qint32 editorMachine = 77, pictureMachine = 77;
    // The callbacks are given by position: the second saves, the third takes the day, the fourth
    // the machine, and the sixth reloads. An empty one is left out, as in the picture window
    // below, which just takes and returns a machine.
    JoinMachineWindowSync(MachineWindowRole::Notepad, &notepad,
                          {[] { return true; }, [&] { calls << QStringLiteral("notepad save"); },
                           [&](double d) { calls << QStringLiteral("notepad day %1").arg(d); },
                           [&](qint32 m) { calls << QStringLiteral("notepad machine %1").arg(m); }, {},
                           [&] { calls << QStringLiteral("notepad reload"); }});
    JoinMachineWindowSync(MachineWindowRole::Description, &editor,
                          {[] { return true; }, [&] { calls << QStringLiteral("editor save"); }, {},
                           [&](qint32 m) { editorMachine = m; }, {},
                           [&] { calls << QStringLiteral("editor reload"); }});
    JoinMachineWindowSync(MachineWindowRole::Picture, &picture,
                          {{}, {}, {}, [&](qint32 m) { pictureMachine = m; }, [&] { return pictureMachine; }, {}});

    frmTrendList *w = Window();
    w->resize(800, 400);
    w->show();
    // The click below needs real geometry, so the window has to be on screen before the row's
    // rectangle is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTreeWidgetItem *row = w->lvList()->topLevelItem(0);
    ASSERT_NE(row, nullptr);
    // An item view receives its mouse events in the viewport, and visualItemRect gives coordinates
    // of that viewport, so the two belong together.
    QTest::mouseClick(w->lvList()->viewport(), Qt::LeftButton, {},
                      w->lvList()->visualItemRect(row).center());
    const qint32 machine = F.machine.toInt();
    EXPECT_EQ(w->TypeGrafic(), 1);
    // The order matters: the notepad saves first, while it still stands on its old day and
    // machine, and reloads when both have been set. The whole list is compared, so an extra call,
    // such as an editor save, would fail here too.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("notepad save"), QStringLiteral("notepad day %1").arg(kLastDay),
                                  QStringLiteral("notepad machine %1").arg(machine),
                                  QStringLiteral("notepad reload")}));
    EXPECT_EQ(editorMachine, 77);
    EXPECT_EQ(pictureMachine, 77);

    calls.clear();
    w->Refresh_Notepad();
    EXPECT_TRUE(calls.contains(QStringLiteral("editor save")));
    EXPECT_TRUE(calls.contains(QStringLiteral("editor reload")));
    EXPECT_EQ(editorMachine, machine);
    EXPECT_EQ(pictureMachine, machine);
    // The window goes while the three partners and the variables their callbacks write to still
    // exist.
    delete w;
}

// Each item answers what its row holds, as an item given the values cell by
// cell would (through the item and through the view's model), and takes a
// value set afterwards like any item.
TEST_F(TrendListWindow, TheItemsAnswerTheirRowsAndTakeNewValues)
{
    frmTrendList *w = Window();
    const QList<MeasurementListRow> rows = w->Rows();
    ASSERT_EQ(w->lvList()->topLevelItemCount(), rows.size());
    ASSERT_FALSE(rows.isEmpty());
    const Qt::Alignment centre = Qt::AlignHCenter | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    // Entry 0 just fills the place, because the loop starts at column 1. Columns 8 to 10 lie
    // outside the array and are expected to have no alignment.
    const Qt::Alignment alignments[8] = {{}, centre, right, centre, right, right, right, right};
    for (int r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        QTreeWidgetItem *item = w->lvList()->topLevelItem(r);
        const MeasurementListRow &row = rows.at(r);
        EXPECT_EQ(item->text(0), row.Text);
        for (int c = 1; c < 11; ++c) {
            // Column 0 shows the row's Text, so cell c - 1 belongs to column c. A row with fewer
            // cells gives an empty string through value(), and the item must do the same.
            EXPECT_EQ(item->text(c), row.Cells.value(c - 1));
            EXPECT_EQ(w->lvList()->model()->index(r, c).data().toString(), row.Cells.value(c - 1));
            EXPECT_EQ(Qt::Alignment(item->data(c, Qt::TextAlignmentRole).toInt()), c < 8 ? alignments[c] : Qt::Alignment());
        }
        // No alignment may be reported at all for column 0; a default value would not pass as
        // invalid.
        EXPECT_FALSE(item->data(0, Qt::TextAlignmentRole).isValid());
        EXPECT_EQ(item->data(0, Qt::UserRole).toString(), row.Key());
        // The user role has a different meaning in each of these columns: the key in column 0 and
        // the date in column 1.
        EXPECT_EQ(item->data(1, Qt::UserRole).toDouble(), row.Date);
        EXPECT_EQ(item->icon(0).isNull(), row.Icon < 0 || TreeImage(row.Icon).isNull());
    }
    QTreeWidgetItem *first = w->lvList()->topLevelItem(0);
    int changes = 0;
    // Counts the notifications the view relies on. The four changes below touch different columns
    // and roles, and each must give exactly one signal, hence 4.
    QObject::connect(w->lvList()->model(), &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
    first->setText(2, QStringLiteral("9.99"));
    first->setTextAlignment(2, Qt::AlignLeft);
    first->setData(0, Qt::UserRole, QStringLiteral("X1"));
    first->setData(3, Qt::ToolTipRole, QStringLiteral("tip"));
    EXPECT_EQ(w->lvList()->model()->index(0, 2).data().toString(), QStringLiteral("9.99"));
    EXPECT_EQ(first->textAlignment(2), int(Qt::AlignLeft));
    EXPECT_EQ(first->data(0, Qt::UserRole).toString(), QStringLiteral("X1"));
    EXPECT_EQ(first->toolTip(3), QStringLiteral("tip"));
    EXPECT_EQ(changes, 4);
}

// Counts the times the list it watches is hidden.
class TrendListHideCounter : public QObject
{
public:
    int hides = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Adds one for a hide event and nothing for others. The filter returns false, so the list
        // still handles the event itself.
        hides += event->type() == QEvent::Hide ? 1 : 0;
        return false;
    }
};

TEST_F(TrendListWindow, AShortBuildLeavesTheListShownUnlessItHoldsTheFocus)
{
    // A short build runs no events, so nothing half-built is painted and the
    // list stays shown; a list that holds the keyboard focus is hidden during
    // the build, which moves the focus on, as builds always did. Either way
    // the list ends shown with the same rows.
    frmTrendList *w = Window();
    w->show();
    // A widget gets the keyboard focus only in the active window. Without this the setFocus below
    // would have no effect and the check after it would fail.
    QApplication::setActiveWindow(w);
    const QString latest = Keys(*w);
    TrendListHideCounter counter;
    w->lvList()->installEventFilter(&counter);
    // Runs both ways of filling with and without focus, in one window, so each round also starts
    // from the list the round before left.
    for (const bool byDate : {false, true})
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(testing::Message() << "by date " << byDate << ", focused " << focused);
            if (focused)
                w->lvList()->setFocus();
            else
                w->lvList()->clearFocus();
            ASSERT_EQ(w->lvList()->hasFocus(), focused);
            // Set back after the focus change and right before the build, so that just the hides
            // of that build are counted.
            counter.hides = 0;
            if (byDate)
                w->RefreshLISTByDate(kLastDay);
            else
                w->RefreshLIST(true, false);
            EXPECT_EQ(counter.hides, focused ? 1 : 0);
            EXPECT_FALSE(w->lvList()->isHidden());
            EXPECT_GT(w->lvList()->topLevelItemCount(), 0);
            // The keys were taken from the latest values, so the comparison holds for that
            // filling; a day list may have other rows.
            if (!byDate)
                EXPECT_EQ(Keys(*w), latest);
        }
    w->lvList()->removeEventFilter(&counter);
}

TEST_F(TrendListWindow, DoubleClickOpensTheSpectrumOfTheRow)
{
    frmTrendList *w = Window();
    // The double click handler works on the current item, so choosing the row stands in for the
    // first click.
    w->lvList()->setCurrentItem(w->lvList()->topLevelItem(1)); // bearing condition
    w->lvList_DblClick();
    QList<frmSpectru *> spectra = OpenWindowsOf<frmSpectru>();
    ASSERT_EQ(spectra.size(), 1);
    EXPECT_EQ(spectra[0]->SpectruID(), F.dataIds.back());
    w->lvList()->setCurrentItem(w->lvList()->topLevelItem(3)); // a manual value opens nothing
    w->lvList_DblClick();
    // The count stays at the one window opened before. The selection still moves to the manual
    // value, although there is no spectrum to show.
    EXPECT_EQ(OpenWindowsOf<frmSpectru>().size(), 1);
    EXPECT_EQ(w->TypeGrafic(), 4);
}

TEST_F(TrendListWindow, CloseIsRefusedWhileInTheListView)
{
    frmTrendList *w = Window();
    // Becomes null once the window is deleted, which lets the test tell a refused close from one
    // that went through without touching a dead pointer.
    QPointer<frmTrendList> alive(w);
    w->setIsQuickView(true);
    EXPECT_FALSE(UnloadWindow(w));
    EXPECT_FALSE(alive.isNull());
    // After the refusal the window must also still be known as the measurement list, not merely be
    // alive.
    EXPECT_EQ(TheMeasurementList(false), w);
    w->setIsQuickView(false);
    EXPECT_TRUE(UnloadWindow(w));
}

TEST_F(TrendListWindow, TheHiddenListWritesTheTotalValueFile)
{
    frmTrendListDummy dummy;
    // Giving this list its machine is enough to write the file; it needs neither showing nor a
    // further call.
    dummy.setMachineID(F.machine.toInt());
    EXPECT_EQ(dummy.Rows().size(), 6);
    QFile file(TotalValueReportFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    file.close();
    EXPECT_TRUE(first.contains("Pressure"));
    // The table can be had directly for a machine or by way of the listed rows, and both ways must
    // give the same RTF.
    EXPECT_EQ(TotalValueTableOf(F.machine.toInt()), TotalValueTableRtf(TotalValueRowsOf(dummy.Rows())));
    // Machine 0 keeps the rows and writes them again.
    ASSERT_TRUE(QFile::remove(TotalValueReportFile()));
    dummy.setMachineID(0);
    EXPECT_EQ(dummy.Rows().size(), 6);
    EXPECT_TRUE(QFile::exists(TotalValueReportFile()));
    // A file that cannot be written is named to the user.
    QStringList warnings;
    SetWarningHook([&](const QString &text) { warnings << text; });
    // The file has to go before a folder can take its name. Opening a folder for writing fails,
    // which gives the one warning expected below.
    ASSERT_TRUE(QFile::remove(TotalValueReportFile()));
    ASSERT_TRUE(QDir().mkpath(TotalValueReportFile())); // a folder in its place
    dummy.setMachineID(F.machine.toInt());
    EXPECT_EQ(warnings.size(), 1);
}

} // namespace
