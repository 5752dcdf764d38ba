#pragma once

#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QCalendarWidget;

// The date picker ("Calendar"): a small fixed tool window holding one month
// calendar. The caller sets ValDate, places the window beside its "..."
// button (PlaceBesideButton), shows it modally and reads ValDate back: a
// click stores the clicked date, a double click stores it and closes the
// window, the close box (or Esc) closes it leaving ValDate as it was.
class frmCalendar : public QDialog
{
    Q_OBJECT
public:
    explicit frmCalendar(QWidget *parent = nullptr);

    // Stores the date and shows it in the month. False, and nothing changed,
    // for a date the calendar cannot show (invalid, or outside its range).
    bool setValDate(const QDate &date);
    QDate ValDate() const { return m_value; }

    // The month calendar's click and double click on a date.
    void MonthView1_DateClick(const QDate &date);
    void MonthView1_DateDblClick(const QDate &date);

    QCalendarWidget *MonthView1 = nullptr;

private:
    QDate m_value;
};

// Where a window of size `window` goes beside a button whose frame on the
// screen is `button`: its left edge at the button's right edge and its top
// level with the button's top, or, with `alignBottoms`, its bottom level with
// the button's bottom.
QPoint PlacementBesideButton(const QRect &button, const QSize &window, bool alignBottoms = false);

// Moves `window` beside `button` (PlacementBesideButton of the button's frame
// on the screen and the window's outer size).
void PlaceBesideButton(QWidget *window, const QWidget *button, bool alignBottoms = false);

// The calendar's whole round as the date fields use it: a calendar on `start`
// (today when invalid) beside `button`, modal, owned by `owner`; returns the
// date it closed on.
QDate PickDate(const QDate &start, QWidget *button, QWidget *owner, bool alignBottoms = false);
