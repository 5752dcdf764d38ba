/*
 * Runs the filter chooser as two stages, a pending choice held in the dialog and the applied one
 * in the global CurrentFilter and TreeDateFilter. The constructor seeds the pending key, name and
 * day from CurrentFilter; cmdChange_Click replaces them from the selected row, and Command1_Click
 * replaces just the day. The globals are written in cmdFinish_Click alone, so leaving the dialog
 * any other way keeps the old filter. Clicking a row merely enables or disables controls. Days
 * travel as date serials and become QDate for display and for the calendar.
 */
#include "routes/ui/frmRouteFilter.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/frmCalendar.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/routestore.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routewidgets.h"

#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

namespace {

constexpr int kAppliedPicture = 27;
// Day 0 of the date serials, so 1 January 1900 is serial 2.
const QDate kSerialZero(1899, 12, 30);

// Rounds down, so a time of day in the fraction is dropped: 45000.75 gives 15 March 2023, the same
// as 45000.
QDate DayOfSerial(double day)
{
    return kSerialZero.addDays(static_cast<qint64>(std::floor(day)));
}

// Gives a whole number, the serial of that day's midnight. QDate::daysTo returns 0 for an invalid
// date, and Command1_Click takes 0 as no day picked.
double SerialOfDay(const QDate &date)
{
    return static_cast<double>(kSerialZero.daysTo(date));
}

} // namespace

// The handlers are connected to user signals (clicked, itemClicked), so filling the list and
// presetting the check box further down run none of them. That is why the enabled states are set
// by hand at the end.
frmRouteFilter::frmRouteFilter(QWidget *parent, DbConnection *connection) : QDialog(parent), m_connection(connection)
{
    setObjectName(QStringLiteral("frmRouteFilter"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(RouteTwipsToPixels(6060), RouteTwipsToPixels(2400) + 24);
    // Centred by its frame on the screen, whatever its owner.
    CentreOuter(this, nullptr);
    lvRoute = new QTreeWidget(this);
    lvRoute->setObjectName(QStringLiteral("lvRoute"));
    lvRoute->setGeometry(RouteTwipsToPixels(270), RouteTwipsToPixels(90), RouteTwipsToPixels(5655), RouteTwipsToPixels(1455));
    lvRoute->setRootIsDecorated(false);
    lvRoute->header()->setSectionsClickable(true);
    auto button = [this](const char *name, int l, int t, int w, int h, const char *icon) {
        return PlacedButton(this, name, l, t, w, h, icon);
    };
    cmdShow = button("cmdShow", 270, 1650, 945, 735, "document-open");
    lblDate = new QLabel(this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    lblDate->setGeometry(RouteTwipsToPixels(1380), RouteTwipsToPixels(1770), RouteTwipsToPixels(1875), RouteTwipsToPixels(285));
    lblDate->setFrameShape(QFrame::Box);
    lblDate->setAlignment(Qt::AlignCenter);
    Command1 = button("Command1", 3330, 1620, 525, 465, "x-office-calendar");
    Check1 = new QCheckBox(QStringLiteral("Specify date"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(RouteTwipsToPixels(1410), RouteTwipsToPixels(2100), RouteTwipsToPixels(2385), RouteTwipsToPixels(285));
    cmdFinish = button("cmdFinish", 4050, 1620, 915, 735, "dialog-ok");
    cmdChange = button("cmdChange", 5010, 1620, 915, 735, "go-jump");
    cmdChange->setDefault(true);
    // Without an icon the button would be blank, so it gets a text instead.
    if (Command1->icon().isNull())
        Command1->setText(QStringLiteral("..."));

    setWindowTitle(RouteText("Filter Setting", 471));
    cmdChange->setText(RouteText("Change", 38));
    KeepCaptionsWhole({cmdChange});
    cmdFinish->setText(RouteText("OK", 10009));
    cmdShow->setText(RouteText("Show", 120));

    connect(cmdChange, &QPushButton::clicked, this, [this] { cmdChange_Click(); });
    connect(cmdFinish, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    connect(cmdShow, &QPushButton::clicked, this, [this] { cmdShow_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(lvRoute, &QTreeWidget::itemClicked, this, [this] { lvRoute_Click(); });
    connect(lvRoute, &QTreeWidget::itemDoubleClicked, this, [this] { cmdChange_Click(); });
    connect(lvRoute->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvRoute_ColumnClick(c); });

    // The result of exec is not looked at; the day is read from the calendar however it was
    // closed.
    PickDay = [this](double offered) {
        frmCalendar calendar(this);
        calendar.setValDate(DayOfSerial(offered));
        PlaceBesideButton(&calendar, Command1, true);
        calendar.exec();
        return SerialOfDay(calendar.ValDate());
    };
    OpenEditor = [](quint8 typeRoute, qint32 routeId) { ShowRouteEditor(typeRoute, routeId); };

    // Opening: the list, the applied filter marked, the pending choice from it.
    fillList();
    // Seeding from the applied filter means that OK without a Change applies the same filter
    // again. The day is looked up afresh and the box starts unticked, so a date restriction has to
    // be ticked anew each time the dialog opens.
    m_pendingKey = CurrentFilter.RRID;
    m_pendingName = CurrentFilter.Name;
    m_pendingDay = LastRouteMeasurementDate(Connection(), m_pendingKey);
    showPendingDay();
    cmdShow->setEnabled(m_pendingKey != 0);
    Check1->setEnabled(m_pendingKey != 0);
    Check1->setChecked(false);
    Command1->setEnabled(false);
    lblDate->setEnabled(false);
}

// Looked up on each call rather than stored, so without a connection of its own the dialog uses
// whatever CurrentDatabase holds at that moment. One of the two must exist.
DbConnection &frmRouteFilter::Connection() const
{
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

// The applied row is found by its key, "R" and the number: filter 12 is "R12", and no filter is
// "R0".
void frmRouteFilter::fillList()
{
    FillRouteList(Connection(), lvRoute, RouteListMode::FilterChooser, false);
    MarkRouteListItem(lvRoute, QStringLiteral("R") + QString::number(CurrentFilter.RRID), kAppliedPicture);
}

// Day 0 stands for no day and must not reach DayOfSerial, which would show it as 30 December 1899.
void frmRouteFilter::showPendingDay()
{
    lblDate->setText(m_pendingDay == 0 ? QStringLiteral("(none)")
                                       : QLocale().toString(DayOfSerial(m_pendingDay), QLocale::ShortFormat));
}

// Whenever the dialog becomes active, also when the calendar or the route
// editor over it has closed, the list has the focus: Enter then runs Change.
bool frmRouteFilter::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        lvRoute->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(event);
}

// Makes the current row the pending choice; with no current row the earlier choice stays. The day
// is replaced by the last measurement date of the new choice, so a day picked in the calendar
// before this is lost.
void frmRouteFilter::cmdChange_Click()
{
    QTreeWidgetItem *item = lvRoute->currentItem();
    if (item) {
        m_pendingKey = RouteListRRID(item);
        m_pendingName = item->text(0);
        m_pendingDay = LastRouteMeasurementDate(Connection(), m_pendingKey);
        showPendingDay();
        MarkRouteListItem(lvRoute, RouteListKey(item), kAppliedPicture);
    }
    lvRoute->setFocus();
    Check1->setEnabled(m_pendingKey != 0);
}

// Adjusts the controls to the clicked row without touching the pending choice. The row with key 0
// switches off the date controls and Show, as there is nothing to open or to date.
void frmRouteFilter::lvRoute_Click()
{
    QTreeWidgetItem *item = lvRoute->currentItem();
    if (item && RouteListRRID(item) == 0) {
        for (QWidget *w : {static_cast<QWidget *>(Check1), static_cast<QWidget *>(cmdShow),
                           static_cast<QWidget *>(Command1), static_cast<QWidget *>(lblDate)})
            w->setEnabled(false);
        return;
    }
    cmdShow->setEnabled(item != nullptr);
    // Depends on the pending key and not on the clicked row, because the date will belong to the
    // filter that OK applies.
    Check1->setEnabled(m_pendingKey != 0);
    // Brings back the date controls after a visit to the row with key 0: with the box ticked,
    // clicking that row disables them and clicking another enables them again.
    if (Check1->isChecked()) {
        Command1->setEnabled(true);
        lblDate->setEnabled(true);
    }
}

void frmRouteFilter::Check1_Click()
{
    const bool on = Check1->isChecked() && m_pendingKey != 0;
    Command1->setEnabled(on);
    lblDate->setEnabled(on);
}

// The calendar is offered today, not the pending day. A result of 0 or less keeps the pending day;
// a positive one is cut to midnight.
void frmRouteFilter::Command1_Click()
{
    const double picked = PickDay(SerialOfDay(QDate::currentDate()));
    if (picked > 0)
        m_pendingDay = std::floor(picked);
    showPendingDay();
}

void frmRouteFilter::cmdShow_Click()
{
    QTreeWidgetItem *item = lvRoute->currentItem();
    if (!item || RouteListRRID(item) == 0)
        return;
    // The key is copied before the editor opens, because the list is refilled afterwards and the
    // item pointer must not be used past that point. If the row was deleted in the editor, the
    // search finds nothing and no row is selected here.
    const QString key = RouteListKey(item);
    OpenEditor(RouteListEditorKind(item), RouteListRRID(item));
    fillList();
    if (QTreeWidgetItem *again = FindRouteListItem(lvRoute, key))
        lvRoute->setCurrentItem(again);
}

void frmRouteFilter::lvRoute_ColumnClick(int column)
{
    // Flipped before sorting, so the first click sorts descending. One flag serves all columns:
    // clicking a second column continues the alternation.
    m_sortDescending = !m_sortDescending;
    lvRoute->sortItems(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Writes the shared filter state first and closes the windows after it, so that anything opened
// later reads the new values. With key 0 the name, day and date switch are cleared too, even if
// the box is still ticked.
void frmRouteFilter::cmdFinish_Click()
{
    CurrentFilter.RRID = m_pendingKey;
    CurrentFilter.Name = m_pendingKey != 0 ? m_pendingName : QString();
    // The day is stored even when the box is unticked; Enabled tells whether it counts.
    TreeDateFilter.Day = m_pendingKey != 0 ? m_pendingDay : 0;
    TreeDateFilter.Enabled = m_pendingKey != 0 && Check1->isChecked();
    if (WindowOpener *opener = TheWindowOpener()) {
        opener->UpdateCommandBarState();
        opener->CloseAllWindows();
    }
    accept();
}

// Needs CurrentDatabase.Connection to be set; if it is not open, nothing is shown.
void ShowRouteFilter()
{
    if (!CurrentDatabase.Connection->IsOpen())
        return;
    WindowOpener *opener = TheWindowOpener();
    QWidget *owner = opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    {
        // The inner block destroys the dialog before the command bar is updated.
        frmRouteFilter dialog(owner);
        dialog.exec();
    }
    if (opener)
        opener->UpdateCommandBarState();
}
