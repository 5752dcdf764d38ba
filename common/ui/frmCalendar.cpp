/*
 * Lets the user pick a date in a modal month calendar. PickDate runs the round: it seeds the
 * calendar, has it placed beside the button, waits in exec and returns the stored date, however
 * the window was closed. That date is held apart from the calendar widget's selection, and
 * setValDate and the click handlers keep it up to date.
 */
#include "common/ui/frmCalendar.h"

#include "common/ui/windowregistry.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

frmCalendar::frmCalendar(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendar"));
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setObjectName(QStringLiteral("MonthView1"));
    MonthView1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(MonthView1);
    // Room for the whole month at the user's font; the window is not sizable.
    setFixedSize(layout->sizeHint().expandedTo(QSize(180, 159)));
    connect(MonthView1, &QCalendarWidget::clicked, this, &frmCalendar::MonthView1_DateClick);
    connect(MonthView1, &QCalendarWidget::activated, this, &frmCalendar::MonthView1_DateDblClick);
}

bool frmCalendar::setValDate(const QDate &date)
{
    if (!date.isValid() || date < MonthView1->minimumDate() || date > MonthView1->maximumDate())
        return false;
    m_value = date;
    MonthView1->setSelectedDate(date);
    return true;
}

void frmCalendar::MonthView1_DateClick(const QDate &date)
{
    if (date.isValid())
        m_value = date;
}

void frmCalendar::MonthView1_DateDblClick(const QDate &date)
{
    MonthView1_DateClick(date);
    // The date is stored before this, because accept ends the exec that the caller waits in.
    accept();
}

QPoint PlacementBesideButton(const QRect &button, const QSize &window, bool alignBottoms)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. A button at top 300, 20
    // high, has bottom 319; a window 200 high then gets top 120 and ends on row 319 too.
    const int top = alignBottoms ? button.bottom() + 1 - window.height() : button.top();
    return {button.right() + 1, top};
}

void PlaceBesideButton(QWidget *window, const QWidget *button, bool alignBottoms)
{
    if (window == nullptr || button == nullptr)
        return;
    const QRect frame(button->mapToGlobal(QPoint(0, 0)), button->size());
    // By the outer size, title bar included, which is known once it shows.
    PlaceOuter(window, [frame, alignBottoms](QSize outer) { return PlacementBesideButton(frame, outer, alignBottoms); });
}

QDate PickDate(const QDate &start, QWidget *button, QWidget *owner, bool alignBottoms)
{
    frmCalendar calendar(owner);
    // A refused start leaves the stored date null, so today takes its place.
    if (!calendar.setValDate(start))
        calendar.setValDate(QDate::currentDate());
    PlaceBesideButton(&calendar, button, alignBottoms);
    calendar.exec();
    return calendar.ValDate();
}
