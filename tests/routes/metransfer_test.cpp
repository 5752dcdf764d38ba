/*
 * Checks the window in which readings of process points are typed on a keypad and stored in the
 * MEData table. The fixture builds the window on the test database and replaces its message box
 * and the steps of its closing protocol by lambdas that record what was called. Most tests select
 * a point in the tree, set date and time, enter a number and call SaveEntry, then compare the
 * stored rows. Others open the window through its tool inside a main window, which needs the
 * current database opened on the same file and the window unloaded before that connection closes.
 */
#include "common/mainwindowstate.h"
#include "database/currentdatabase.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "routefixture.h"
#include "shortdates.h"
#include "routes/manual/ui/frmMETransfer.h"
#include "common/ui/windowregistry.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

// Holds one window at a time, which a test may replace through MakeWindow. Messages shown and
// closing steps taken are collected in two lists.
class ManualEntryWindow : public RouteDatabase
{
protected:
    void SetUp() override
    {
        RouteDatabase::SetUp();
        CurrentFilter = CurrentFilterRecord{};
        // The unit is written before the window is built; the unit label and the newest value in
        // the tree are expected to show it.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = 'bar' WHERE PointID = ?"), {pointP}));
        MakeWindow();
    }
    // Also called by tests that need a fresh window on the same data. The new window is built
    // before the old one is deleted, and the callbacks have to be set again because they belong to
    // the window.
    void MakeWindow()
    {
        window = std::make_unique<frmMETransfer>(nullptr, &db);
        window->ShowMessage = [this](const QString &text) { messages << text; };
        // The return value tells the window whether the update ran to its end. A test sets
        // rollUpCompletes to false to play a stopped update.
        window->Closing.UpdateAlarmsStatus = [this] {
            calls << QStringLiteral("update");
            return rollUpCompletes;
        };
        window->Closing.StoreAlarmStatus = [this] { calls << QStringLiteral("store"); };
        window->Closing.MarkAlarmStatusStale = [this] { calls << QStringLiteral("stale"); };
        window->Closing.RefreshAlarmStatusBand = [this] { calls << QStringLiteral("band"); };
    }
    void Select(QChar letter, qint32 key)
    {
        // Tree keys are a letter and a row ID, such as H and the ID of a process point.
        // NodeSelected is then called directly to stand for the user's choice.
        QTreeWidgetItem *item = FindTreeNode(window->tvTreeView, QString(letter) + QString::number(key));
        ASSERT_NE(item, nullptr) << letter.toLatin1() << key;
        window->tvTreeView->setCurrentItem(item);
        window->NodeSelected();
    }
    // Goes down from plant to machine to point, so that each node is looked up after its parent
    // has been selected.
    void SelectProcessPoint()
    {
        Select(QLatin1Char('I'), plantA);
        Select(QLatin1Char('M'), m1);
        Select(QLatin1Char('H'), pointP);
    }
    // Starts with the clear key, so digits left by an earlier entry do not run into the new one.
    // Each character is turned into its keypad key, and "1.." therefore presses the point twice.
    void Type(const char *keys)
    {
        window->PressKey(KeypadKey::ClearEntry);
        for (const char k : QByteArray(keys))
            window->PressKey(KeypadKeyOf(QLatin1Char(k)));
    }
    QStringList Values()
    {
        QStringList values;
        // Ordered by DataID, so the tests can compare the values as a list. A failed query gives
        // an empty list, since the loop tests rows before using it.
        const auto rows = db.Select(QStringLiteral("SELECT MEValue, MeasDate, TransDate FROM MEData ORDER BY DataID"));
        for (qsizetype r = 0; rows && r < rows->Count(); ++r)
            values << rows->Value(r, QStringLiteral("MEValue")).toString();
        return values;
    }
    // The window as its tool opens it in `main`, on the fixture's database
    // (the fixture's own window goes first: it would be brought forward).
    frmMETransfer *OpenedByItsTool(MdiWindowOpener &main)
    {
        window.reset();
        ShowManualEntryTransfer();
        return qobject_cast<frmMETransfer *>(main.ActiveChildWindow());
    }
    // Closes a window opened by its tool, its closing protocol kept quiet.
    static void Unload(frmMETransfer *shown)
    {
        // These are the two steps a close takes after a save when no update was chosen. They are
        // emptied so that they do not reach the real alarm status.
        shown->Closing.MarkAlarmStatusStale = [] {};
        shown->Closing.RefreshAlarmStatusBand = [] {};
        UnloadWindow(shown);
        // Delivers the pending deletion now, so the window is gone before the main window and the
        // database connection are.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<frmMETransfer> window;
    QStringList messages, calls;
    bool rollUpCompletes = true;
};

TEST_F(ManualEntryWindow, AProcessPointTakesTypedValuesAtTheChosenDate)
{
    // With no point selected there is nothing to draw a trend of.
    EXPECT_FALSE(window->cmdShowTrend->isEnabled());
    SelectProcessPoint();
    EXPECT_TRUE(window->cmdEnter->isEnabled());
    EXPECT_EQ(window->lblUnit->text(), QStringLiteral("bar"));
    EXPECT_EQ(window->StatusBar1->currentMessage(), QStringLiteral("A\\M1\\P"));

    // The date is written in the short format of the current locale, the form in which the window
    // reads it.
    window->txtDate->setText(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    window->txtOra->setText(QStringLiteral("09:05"));
    Type("1.5");
    EXPECT_EQ(window->Readout->text(), QStringLiteral("1.5"));
    ASSERT_TRUE(window->SaveEntry());
    // The same date again replaces the value.
    Type("2.25");
    ASSERT_TRUE(window->SaveEntry());
    // Two saves at one date and time leave a single row with the second value, 2.25 and not 1.5.
    EXPECT_EQ(Values(), QStringList{QStringLiteral("2.25")});
    // Shown at once: the newest value with its unit and date, and what was stored.
    const QString newest = window->tvTreeView->currentItem()->text(frmMETransfer::NewestValueColumn);
    EXPECT_TRUE(newest.startsWith(QLocale().toString(2.25) + QStringLiteral(" bar"))) << newest.toStdString();
    EXPECT_TRUE(newest.endsWith(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat) + QStringLiteral(" 09:05")))
        << newest.toStdString();
    EXPECT_TRUE(window->StatusBar1->currentMessage().startsWith(QStringLiteral("Stored ")));
    const double stored = db.SelectValue(QStringLiteral("SELECT MeasDate FROM MEData")).value_or(0).toDouble();
    // Dates are stored as day numbers with the time as a fraction. A tolerance of 1e-6 day is
    // 0.0864 seconds, enough for rounding but not for a wrong minute.
    EXPECT_NEAR(stored, DateTimeToSerial(QDateTime(QDate(2024, 3, 5), QTime(9, 5))), 1e-6);
    // A typed comma is a decimal separator as well.
    window->txtOra->setText(QStringLiteral("10:00"));
    // Written straight into the read-out, as if typed on the keyboard.
    window->Readout->setText(QStringLiteral("3,5"));
    ASSERT_TRUE(window->SaveEntry());
    EXPECT_EQ(Values(), (QStringList{QStringLiteral("2.25"), QStringLiteral("3.5")}));
    // SavedCount counts the saves and not the rows: 1.5, 2.25 and 3.5 make three, although the
    // second replaced the first and the table holds two.
    EXPECT_EQ(window->SavedCount(), 3);

    // Two points in a row are refused.
    Type("1..");
    EXPECT_FALSE(window->SaveEntry());
    ASSERT_EQ(messages, QStringList{QStringLiteral("Invalid numeric entry")});
    // A refused entry gives a message and leaves the stored rows as they were.
    EXPECT_EQ(Values().size(), 2);
}

TEST_F(ManualEntryWindow, OtherNodesAndBadDatesSwitchTheKeypadOff)
{
    SelectProcessPoint();
    Type("7");
    // A temperature point takes no typed values here. Selecting it turns the keypad off and clears
    // the 7, so the number cannot end up at another point.
    Select(QLatin1Char('T'), pointT);
    EXPECT_FALSE(window->cmdEnter->isEnabled());
    EXPECT_TRUE(window->Readout->text().isEmpty());
    EXPECT_EQ(window->StatusBar1->currentMessage(), QStringLiteral("Select a manual entry point!"));
    // SaveEntry refuses by itself too, and does not rely on the button being disabled.
    EXPECT_FALSE(window->SaveEntry());

    // A bad date keeps the last good one; a good time brings the keypad back.
    SelectProcessPoint();
    // Gives the window a known good date to fall back on before the bad one is entered.
    window->txtDate->setText(QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat));
    window->txtDate->setText(QStringLiteral("99/99/99x"));
    EXPECT_FALSE(window->cmdEnter->isEnabled());
    EXPECT_TRUE(window->lblStart->text().startsWith(QStringLiteral("Invalid date")));
    window->txtOra->setText(QStringLiteral("8:30"));
    EXPECT_TRUE(window->cmdEnter->isEnabled());
    // The date box still holds the bad text, yet the keypad is on again: the new time is joined
    // with 5 March 2024, the last date that could be read.
    EXPECT_EQ(window->MeasurementDate(), QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
}

TEST_F(ManualEntryWindow, ShortDatesWithTwoDigitYearsAreTheirDay)
{
    // The body runs once for each locale. The window is built inside it and deleted at its end, so
    // none lives on into the next locale.
    ForEachTwoDigitYearLocale([&](const QLocale &locale) {
        // Opened on today, written in the short date format.
        MakeWindow();
        EXPECT_EQ(window->MeasurementDate().date(), QDate::currentDate());
        EXPECT_TRUE(window->lblStart->text().startsWith(locale.toString(QDate::currentDate(), QLocale::LongFormat)));
        SelectProcessPoint();
        const QList<TypedDay> cases = TypedShortDates(locale);
        for (const auto &c : cases) {
            // With the text selected, the first key replaces the old date. The rest is typed key
            // by key, so the box passes through unfinished dates before the final one.
            window->txtDate->selectAll();
            QTest::keyClicks(window->txtDate, c.typed);
            EXPECT_EQ(window->MeasurementDate().date(), c.day) << c.typed.toStdString();
            EXPECT_TRUE(window->lblStart->text().startsWith(locale.toString(c.day, QLocale::LongFormat)));
        }
        // The value is stored at the typed day.
        window->txtOra->setText(QStringLiteral("07:30"));
        Type("5");
        ASSERT_TRUE(window->SaveEntry());
        // Rows stored under earlier locales stay in the table. MAX takes the newest, which must be
        // the last day typed in this round.
        const double stored = db.SelectValue(QStringLiteral("SELECT MAX(MeasDate) FROM MEData")).value_or(0).toDouble();
        EXPECT_NEAR(stored, DateTimeToSerial(QDateTime(cases.last().day, QTime(7, 30))), 1e-6);
        window.reset();
    });
}

TEST_F(ManualEntryWindow, ClosingFollowsTheAlarmProtocolOnlyAfterASave)
{
    struct
    {
        const char *name;
        bool save, update, completes;
        // The expected steps in order. An update that completes is followed by storing its result
        // and refreshing the band; a stopped one ends the protocol, so nothing half done is
        // stored.
        QStringList calls;
    } const cases[] = {
        {"nothing saved", false, true, true, {}},
        {"saved, not updating", true, false, true, {QStringLiteral("stale"), QStringLiteral("band")}},
        {"saved, updated", true, true, true, {QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}},
        {"saved, update stopped", true, true, false, {QStringLiteral("update")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MakeWindow();
        calls.clear();
        // Decides what the recorded update step returns when the window closes further down.
        rollUpCompletes = c.completes;
        if (c.save) {
            SelectProcessPoint();
            Type("4");
            ASSERT_TRUE(window->SaveEntry());
        }
        // The check box chooses between updating the alarms now and marking them stale.
        window->Check1->setChecked(c.update);
        // The fixture owns the window, so closing must not delete it; reset does so after the
        // calls have been compared.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->close();
        EXPECT_EQ(calls, c.calls);
        window.reset();
    }
}

TEST_F(ManualEntryWindow, MinusNinetyNineIsStoredLikeAnyReading)
{
    // -99 marks "not measured" in route files only: typed (or pasted) here it is a reading.
    SelectProcessPoint();
    // The spellings cover decimals, a comma as decimal sign and blanks around the number. -98.5
    // and 99 are ordinary readings for comparison.
    const char *const readouts[] = {"-99", "-99.00", "-99,0", " -99 ", "-98.5", "99"};
    for (int i = 0; i < int(std::size(readouts)); ++i) {
        const char *readout = readouts[i];
        SCOPED_TRACE(readout);
        messages.clear();
        // Each reading gets a minute of its own, 07:00 to 07:05. At one and the same time each
        // save would replace the one before, and a single row would be left.
        window->txtOra->setText(QStringLiteral("07:%1").arg(i, 2, 10, QLatin1Char('0')));
        window->Readout->setText(QString::fromUtf8(readout));
        EXPECT_TRUE(window->SaveEntry());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    }
    // The value is kept as a number and not as typed text, so "-99.00" and "-99,0" both read back
    // as -99.
    EXPECT_EQ(Values(), (QStringList{QStringLiteral("-99"), QStringLiteral("-99"), QStringLiteral("-99"),
                                     QStringLiteral("-99"), QStringLiteral("-98.5"), QStringLiteral("99")}));
}

TEST_F(ManualEntryWindow, AFixedFrameWithoutMinimiseOrMaximise)
{
    const Qt::WindowFlags minMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    EXPECT_FALSE(window->windowFlags() & minMax);
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // As a sub-window of the main window, too.
    QMdiArea area;
    area.resize(1000, 800);
    // Not held by a smart pointer: addSubWindow makes the window a child of the frame, which
    // deletes it.
    auto *shown = new frmMETransfer(nullptr, &db);
    QMdiSubWindow *frame = area.addSubWindow(shown);
    area.show();
    frame->show();
    EXPECT_FALSE(frame->windowFlags() & minMax);
    // The frame has to carry the fixed size as well, because it is the frame that the user would
    // drag.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    // Exit closes the whole window, its frame too.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QMdiSubWindow> watched(frame);
    shown->cmdTerminare->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area.subWindowList().isEmpty());
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ManualEntryWindow, ItsToolOpensItInTheMiddleOfTheMainWindowsClientArea)
{
    // The tool works on the current database, which is therefore opened on the fixture's file.
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    {
        MdiWindowOpener main;
        frmMETransfer *shown = OpenedByItsTool(main);
        ASSERT_NE(shown, nullptr);
        QMdiSubWindow *frame = MdiWindowOpener::FrameOf(shown);
        ASSERT_NE(frame, nullptr);
        const QSize area = main.Area->viewport()->size();
        // Half of the space left over on each side: an area 1000 wide and a frame 400 wide would
        // give x = 300.
        EXPECT_EQ(frame->pos(), QPoint((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 2));
        // A frame wider than the area would still fit the formula, with a negative x. This check
        // shows that there was room to centre it.
        EXPECT_GT(frame->x(), 0);
        Unload(shown);
    }
    CurrentDatabase.Connection->Close();
}

// Opened by its tool, the keypad is on before any point is chosen; after a
// keypad key the caret stands at the end of the read-out, so a typed digit
// goes after ".05" instead of replacing it.
TEST_F(ManualEntryWindow, TheKeypadIsOnAtOpeningAndAKeyLeavesTheCaretAtTheEnd)
{
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    {
        MdiWindowOpener main;
        frmMETransfer *shown = OpenedByItsTool(main);
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        // No node has been selected yet, so this is the state straight after opening. The casts
        // give the list one element type.
        for (QWidget *key : {static_cast<QWidget *>(shown->Number[0]), static_cast<QWidget *>(shown->Number[5]),
                             static_cast<QWidget *>(shown->Decimal), static_cast<QWidget *>(shown->cmdEnter),
                             static_cast<QWidget *>(shown->Readout)})
            EXPECT_TRUE(key->isEnabled()) << key->objectName().toStdString();
        // A click on a process point, then ".05" on the keypad and a typed 7.
        QTreeWidgetItem *plant = FindTreeNode(shown->tvTreeView, QStringLiteral("I%1").arg(plantA));
        ASSERT_NE(plant, nullptr);
        shown->tvTreeView->setCurrentItem(plant);
        QTreeWidgetItem *machine = FindTreeNode(shown->tvTreeView, QStringLiteral("M%1").arg(m1));
        ASSERT_NE(machine, nullptr);
        shown->tvTreeView->setCurrentItem(machine);
        QTreeWidgetItem *point = FindTreeNode(shown->tvTreeView, QStringLiteral("H%1").arg(pointP));
        ASSERT_NE(point, nullptr);
        shown->tvTreeView->setCurrentItem(point);
        // Selecting the process point must leave the keypad on.
        ASSERT_TRUE(shown->cmdEnter->isEnabled());
        // Pressed in the order point, 0, 5, which makes ".05" without a leading zero.
        for (QPushButton *key : {shown->Decimal, shown->Number[0], shown->Number[5]}) {
            QTest::mouseClick(key, Qt::LeftButton);
            QTest::qWait(20); // the focus handed back has been handled
        }
        EXPECT_EQ(shown->Readout->text(), QStringLiteral(".05"));
        EXPECT_FALSE(shown->Readout->hasSelectedText());
        // Position 3 is the end of the three characters. If the text were selected when the focus
        // came back, the typed 7 would replace it and leave "7".
        EXPECT_EQ(shown->Readout->cursorPosition(), 3);
        QTest::keyClick(shown->Readout, Qt::Key_7);
        EXPECT_EQ(shown->Readout->text(), QStringLiteral(".057"));
        Unload(shown);
    }
    CurrentDatabase.Connection->Close();
}

TEST_F(ManualEntryWindow, ProcessPointsShowTheirNewestValueWhenListed)
{
    // Stored before the tree lists the point, so the value shown can come only from the database
    // and not from an entry made in this window.
    ASSERT_TRUE(SaveManualValue(db, pointP, 4.5f, DateTimeToSerial(QDateTime(QDate(2024, 1, 2), QTime(8, 0))),
                                DateTimeToSerial(QDateTime::currentDateTime()))
                    .IsWritten());
    SelectProcessPoint();
    QTreeWidgetItem *node = FindTreeNode(window->tvTreeView, QStringLiteral("H%1").arg(pointP));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->text(frmMETransfer::NewestValueColumn).startsWith(QLocale().toString(4.5) + QStringLiteral(" bar")));
}

} // namespace

// Opened by its tool, the entry goes by Enter alone: Enter on a process point
// of the tree moves the focus to the date with its text selected, Enter there
// to the time, then to the read-out, and Enter in the read-out saves the value
// typed at the date and time typed, with the tree taking the focus again.
TEST_F(ManualEntryWindow, EnterMovesTheFocusFromTheTreeThroughDateAndTimeToTheReadout)
{
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    {
        MdiWindowOpener main;
        frmMETransfer *shown = OpenedByItsTool(main);
        ASSERT_NE(shown, nullptr);
        // Unloads the window on any way out of the block, a failed ASSERT included. It is declared
        // after the main window and so runs before that is destroyed.
        const auto unload = qScopeGuard([shown] { Unload(shown); });
        main.Main.activateWindow();
        // Keyboard focus exists only in the active window. Without this wait focusWidget could
        // still be null when the keys are sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main.Main));
        for (QChar letter : {QLatin1Char('I'), QLatin1Char('M'), QLatin1Char('H')}) {
            const qint32 key = letter == QLatin1Char('I') ? plantA : letter == QLatin1Char('M') ? m1 : pointP;
            QTreeWidgetItem *node = FindTreeNode(shown->tvTreeView, QString(letter) + QString::number(key));
            ASSERT_NE(node, nullptr);
            QTreeWidget *tree = shown->tvTreeView;
            // Scrolled into view first, because the click is aimed at the rectangle the row has on
            // the screen.
            tree->scrollToItem(node);
            // Item views receive the mouse in their viewport, and visualItemRect is given in the
            // coordinates of that viewport.
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
            if (letter != QLatin1Char('H'))
                QTest::keyClick(tree, Qt::Key_Right);
        }
        ASSERT_TRUE(shown->tvTreeView->hasFocus());
        ASSERT_TRUE(shown->cmdEnter->isEnabled());
        const QString day = QLocale().toString(QDate(2024, 3, 5), QLocale::ShortFormat);
        const struct
        {
            QLineEdit *box;
            QString typed;
        } steps[] = {{shown->txtDate, day}, {shown->txtOra, QStringLiteral("09:05")}, {shown->Readout, QStringLiteral("4.5")}};
        for (const auto &step : steps) {
            SCOPED_TRACE(step.typed.toStdString());
            // The key goes to whichever widget has the focus: the tree in the first step, then the
            // box filled in the step before.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), step.box);
            EXPECT_EQ(step.box->selectedText(), step.box->text());
            // The next key typed replaces the whole text.
            QTest::keyClicks(QApplication::focusWidget(), step.typed);
            EXPECT_EQ(step.box->text(), step.typed);
        }
        // This Enter is pressed in the read-out, where it saves instead of moving on.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(Values(), QStringList{QStringLiteral("4.5")});
        const double stored = db.SelectValue(QStringLiteral("SELECT MeasDate FROM MEData")).value_or(0).toDouble();
        EXPECT_NEAR(stored, DateTimeToSerial(QDateTime(QDate(2024, 3, 5), QTime(9, 5))), 1e-6);
        // Back in the tree, the user can go on to the next point without the mouse.
        EXPECT_EQ(QApplication::focusWidget(), shown->tvTreeView);
    }
    CurrentDatabase.Connection->Close();
}
