/*
 * Drives the calendar window as a user would, with mouse events on the grid inside its
 * QCalendarWidget, and checks which date it holds afterwards and whether it closed by itself. A
 * date goes in through setValDate and is read back with ValDate after closing. PickDate wraps this
 * in a modal call, so its test has to queue the user's action before making the call. Placement
 * beside a button is checked as plain arithmetic first and then with real windows.
 */
#include "common/ui/frmCalendar.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The cell of day `day` of the shown month in the calendar's grid.
QPoint CellOfDay(QCalendarWidget *calendar, int day, QAbstractItemView **viewOut)
{
    // The grid is a private child of QCalendarWidget, reachable only by the object name Qt gives
    // it.
    auto *view = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    *viewOut = view;
    // The caller tells a missing grid from a found cell by the view pointer, since the returned
    // point alone would not show it.
    if (view == nullptr)
        return {};
    const QAbstractItemModel *model = view->model();
    // Row 0 holds the weekday names, so the search for a number starts below it.
    for (int row = 1; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            // The first cell with the number wins. That suits a day in mid-month such as 20,
            // because the cells before the 1st show just the last days of the previous month.
            if (model->data(index).toInt() == day)
                return view->visualRect(index).center();
        }
    return {};
}

enum class Gesture { None, Click, ClickThenClose, DoubleClick };

struct CalendarCase {
    const char *name;
    Gesture gesture;
    int expectedDay;
    // Whether the gesture alone hides the window, before the test calls close().
    bool closesByItself;
};

} // namespace

TEST(frmCalendar, ClickDoubleClickAndCloseBox)
{
    const CalendarCase cases[] = {
        {"closed without a click", Gesture::None, 15, false},
        {"a click, then the close box", Gesture::ClickThenClose, 20, false},
        {"a double click", Gesture::DoubleClick, 20, true},
    };
    for (const CalendarCase &c : cases) {
        SCOPED_TRACE(c.name);
        frmCalendar calendar;
        ASSERT_TRUE(calendar.setValDate(QDate(2026, 3, 15)));
        EXPECT_EQ(calendar.MonthView1->selectedDate(), QDate(2026, 3, 15));
        calendar.show();
        // The cell positions and mouse events need a window that is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));

        QAbstractItemView *view = nullptr;
        const QPoint cell = CellOfDay(calendar.MonthView1, 20, &view);
        ASSERT_NE(view, nullptr);
        if (c.gesture == Gesture::ClickThenClose)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
        if (c.gesture == Gesture::DoubleClick) {
            // A double click begins with a single one. The case before this shows that the single
            // click selects the day but leaves the window open.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        }
        EXPECT_EQ(calendar.isVisible(), !c.closesByItself);
        calendar.close();
        EXPECT_FALSE(calendar.isVisible());
        // Read after closing: the date has to outlive the visible window, whichever way it was
        // closed.
        EXPECT_EQ(calendar.ValDate(), QDate(2026, 3, c.expectedDay));
    }
}

TEST(frmCalendar, RefusesADateItCannotShow)
{
    frmCalendar calendar;
    ASSERT_TRUE(calendar.setValDate(QDate(2026, 3, 15)));
    // One invalid date and the two days just outside the range of the widget.
    for (const QDate &date : {QDate(), calendar.MonthView1->minimumDate().addDays(-1),
                              calendar.MonthView1->maximumDate().addDays(1)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_FALSE(calendar.setValDate(date));
        // A refusal leaves both the stored date and the marked day as they were.
        EXPECT_EQ(calendar.ValDate(), QDate(2026, 3, 15));
        EXPECT_EQ(calendar.MonthView1->selectedDate(), QDate(2026, 3, 15));
    }
}

TEST(frmCalendar, PlacedBesideTheButton)
{
    const QRect button(QPoint(300, 200), QSize(25, 21)); // right edge 324, bottom 220
    EXPECT_EQ(PlacementBesideButton(button, QSize(180, 159)), QPoint(325, 200));
    // With true the bottom edges line up: the top is 221 - 159 = 62, so the window's last row is
    // 220, like the button's.
    EXPECT_EQ(PlacementBesideButton(button, QSize(180, 159), true), QPoint(325, 221 - 159));

    QWidget caller;
    caller.setGeometry(100, 100, 400, 300);
    auto *dots = new QPushButton(QStringLiteral("..."), &caller);
    dots->setGeometry(200, 40, 25, 21);
    caller.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caller));
    frmCalendar calendar(&caller);
    PlaceBesideButton(&calendar, dots);
    // The button's real screen position is asked for, as the window system may not put the caller
    // exactly where it was told.
    const QPoint buttonTopLeft = dots->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(calendar.frameGeometry().topLeft(), QPoint(buttonTopLeft.x() + 25, buttonTopLeft.y()));
}

TEST(frmCalendar, PickDateReturnsTheDateItClosedOn)
{
    QWidget caller;
    auto *dots = new QPushButton(QStringLiteral("..."), &caller);
    // PickDate blocks until the calendar closes. The zero timer is queued beforehand and fires
    // inside the calendar's own event loop.
    QTimer::singleShot(0, [] {
        auto *calendar = qobject_cast<frmCalendar *>(QApplication::activeModalWidget());
        ASSERT_NE(calendar, nullptr);
        calendar->MonthView1_DateDblClick(QDate(2027, 1, 2));
    });
    EXPECT_EQ(PickDate(QDate(2026, 12, 24), dots, &caller), QDate(2027, 1, 2));

    QTimer::singleShot(0, [] {
        if (auto *calendar = qobject_cast<frmCalendar *>(QApplication::activeModalWidget()))
            calendar->close();
    });
    // A null date opens the calendar on today, and closing it without a choice returns that day.
    EXPECT_EQ(PickDate(QDate(), dots, &caller), QDate::currentDate());
}
