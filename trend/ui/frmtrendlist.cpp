/*
 * Shows one machine's measurements as a table, either the latest values of its directions or those
 * of a single day. RefreshLIST and RefreshLISTByDate read the rows and pass them to ShowRows,
 * which keeps them in m_rows and fills the tree in the same order, so a row number fits both. A
 * click stores the row's date, record and plot kind, which a double-click then uses to open a
 * spectrum. Builds may run events, so m_building turns away a second one. m_dayShown says which
 * list is up, and only a day's list can become the baseline.
 */
#include "trend/ui/frmtrendlist.h"

#include "alarms/directionalarm.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/baselinemarks.h"
#include "database/currentdatabase.h"
#include "database/readsnapshot.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "reports/totalvaluereport.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallwindows.h"
#include "common/programicons.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolBar>
#include <QTreeWidget>

#include <cmath>
#include <iterator>

namespace {

// One hook for the whole program, made at first use. It is empty until SetQuestionHook fills it,
// and Ask then shows a real message box.
frmTrendList::QuestionHook &QuestionHookRef()
{
    static frmTrendList::QuestionHook hook;
    return hook;
}

// The hourglass for the time of a build.
class WaitCursor
{
public:
    // Override cursors are stacked, so each set needs exactly one restore. The destructor sees to
    // that, and copying is barred because a copy would restore once too often.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The row kinds the switches filter, by button key.
struct SwitchButton
{
    const char *key;
    int index;
    // A pointer to the option's member, so that one handler can write whichever flag belongs to
    // the button.
    bool MeasurementListOptions::*flag;
    const char *icon;
    const char *tip;
};
// The index is the button's slot in m_buttons. Slot 4 is the separator before B5, slot 6 the one
// before the baseline button, which has the key B6 but sits in slot 7.
constexpr SwitchButton kSwitches[] = {
    {"B1", 1, &MeasurementListOptions::ShowOverallRows, "view-statistics", "Overall"},
    {"B2", 2, &MeasurementListOptions::ShowBearingRows, "media-record", "Bearing condition"},
    {"B3", 3, &MeasurementListOptions::ShowEnvelopeRows, "view-media-equalizer", "Envelope"},
    {"B5", 5, &MeasurementListOptions::ShowManualRows, "accessories-calculator", "Manual entry"},
};

// How long a list's build runs before it lets pending events run, and then
// between two such runs, ms.
constexpr qint64 kTrendListEventsMs = 100;

// The progress of one build of `list`: pending events (the windows' painting
// among them) run once the build has taken kTrendListEventsMs and again each
// kTrendListEventsMs after, so that a long build leaves the program
// answering while a short one paints nothing half-built. The list is hidden
// before the first events run: it is shown again, filled, after the build.
MeasurementListProgress TrendListBuildProgress(QWidget *list)
{
    QElapsedTimer since;
    since.start();
    // The timer is moved along inside the callable, which has to be mutable to restart it. Each
    // build gets its own timer.
    return [since, list]() mutable {
        if (since.elapsed() < kTrendListEventsMs)
            return;
        list->hide();
        // Clicks and keys stay queued until later, so the user cannot act on a half-built list.
        // Other events do run and may ask for a new list, which m_building then refuses.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        since.restart();
    };
}

// Hides `list` before a build when it holds the keyboard focus: hiding moves
// the focus on, as a build has always done. Otherwise the list is hidden only
// once the build lets events run (TrendListBuildProgress).
void HideTrendListHoldingFocus(QWidget *list)
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus != nullptr && (focus == list || list->isAncestorOf(focus)))
        list->hide();
}

} // namespace

frmTrendList::frmTrendList(QWidget *parent)
    : QWidget(parent)
{
    RegisterOpenWindow(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmTrendList"));
    setWindowTitle(GetMessageText(QStringLiteral("Latest measurements"), 4211));
    m_metric = AlarmUnitsMetric();
    m_options.Metric = m_metric;

    // This label lies beneath the list and is seen while a build keeps the list hidden.
    m_message = new QLabel(GetMessageText(QStringLiteral("Transferring data"), 422), this);
    QFont big = m_message->font();
    big.setPointSize(24);
    big.setBold(true);
    m_message->setFont(big);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setForegroundRole(QPalette::Highlight);
    m_message->adjustSize();

    m_toolbar = new QToolBar(this);
    m_toolbar->setIconSize(QSize(16, 16));
    for (const SwitchButton &b : kSwitches) {
        if (b.index == 5)
            m_buttons[4] = m_toolbar->addSeparator();
        QAction *a = m_toolbar->addAction(ProgramIcon(QString::fromLatin1(b.icon)), QString::fromLatin1(b.key));
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        a->setCheckable(true);
        a->setChecked(true);
        const QString key = QString::fromLatin1(b.key);
        // triggered comes only from the user's action, not from setChecked, so setting a button in
        // code starts no build. The key is captured by value, as the loop's variable is gone by
        // then.
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
        m_buttons[size_t(b.index)] = a;
    }
    m_buttons[6] = m_toolbar->addSeparator();
    QAction *baseline = m_toolbar->addAction(ProgramIcon(QStringLiteral("bookmark-new")),
                                             GetMessageText(QStringLiteral("Set as Baseline"), 9527));
    baseline->setObjectName(QStringLiteral("B6"));
    baseline->setToolTip(GetMessageText(QStringLiteral("Set as Baseline"), 9527));
    connect(baseline, &QAction::triggered, this, [this] { Toolbar1_ButtonClick(QStringLiteral("B6")); });
    m_buttons[7] = baseline;
    baseline->setVisible(false); // shown with a day's list

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("lvList"));
    UseMeasuredHeader(m_list);
    UseMeasuredCells(m_list);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSortingEnabled(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Eight columns are shown; the last three are filled as well but hidden.
    m_list->setColumnCount(11);
    const QString blank;
    m_list->setHeaderLabels({GetMessageText(QStringLiteral("Point"), 10031), GetMessageText(QStringLiteral("Date"), 279),
                             GetMessageText(QStringLiteral("Value"), 162), GetMessageText(QStringLiteral("Unit"), 183),
                             QStringLiteral("W HI "), QStringLiteral("D HI "), QStringLiteral("W LO "),
                             QStringLiteral("D LO "), blank, blank, blank});
    const Qt::Alignment aligns[8] = {Qt::AlignLeft,  Qt::AlignHCenter, Qt::AlignRight, Qt::AlignHCenter,
                                     Qt::AlignRight, Qt::AlignRight,   Qt::AlignRight, Qt::AlignRight};
    for (int c = 0; c < 8; ++c)
        m_list->headerItem()->setTextAlignment(c, aligns[c] | Qt::AlignVCenter);
    for (int c = 8; c < 11; ++c)
        m_list->setColumnHidden(c, true);
    // The mouse events of a tree go to its viewport, so the filter for lvList_MouseUp has to sit
    // there.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { lvList_Click(m_list->indexOfTopLevelItem(item)); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { lvList_DblClick(); });

    resize(760, 420);
    // Called directly because a window not yet shown gets its resize event only later, and the
    // column widths below need the list's real width.
    LayoutChildren();
    // The columns take their share of the list's width at load: 1.6 widths in all.
    const double fractions[8] = {0.45, 0.2, 0.15, 0.2, 0.15, 0.15, 0.15, 0.15};
    // At a window width of 760 the list is 760 - 6 = 754 wide, so the first column gets int(0.45 *
    // 754) = 339. Later resizes leave the widths alone.
    for (int c = 0; c < 8; ++c)
        m_list->setColumnWidth(c, int(fractions[c] * m_list->width()));
}

frmTrendList::~frmTrendList() = default;

QAction *frmTrendList::ToolbarButton(int index) const
{
    return (index >= 1 && index <= 7) ? m_buttons[size_t(index)] : nullptr;
}

void frmTrendList::setMachineID(qint32 machineId)
{
    m_machineId = machineId;
    // Builds only if the machine differs from the one last listed; 0 empties the list.
    RefreshLIST(false, false);
}

bool frmTrendList::ShowGrid() const
{
    return m_showGrid;
}

void frmTrendList::setShowGrid(bool on)
{
    m_showGrid = on;
    m_list->setStyleSheet(on ? QString() : QStringLiteral("QTreeView::item { border: none; }"));
    // Without the grid, alternating row colours keep the rows apart.
    m_list->setAlternatingRowColors(!on);
}

qint32 frmTrendList::ListDate() const
{
    // The whole part of the serial date is the day: 45000.75 gives 45000.
    return qint32(std::floor(m_selectedDate));
}

QString frmTrendList::GetSQLDate(const QString &column, double day)
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::GetSQLDate(column, day);
}

// ------------------------------------------------------------------ the lists

void frmTrendList::RefreshLIST(bool forceRebuild, bool reuseDirections)
{
    if (m_building)
        return; // a build asked for by an event of a running build
    // forceRebuild lists the same machine again. reuseDirections keeps m_directions and reads only
    // the values, which is enough after a switch button, as that changes the kinds of rows and not
    // the directions.
    if (m_machineId != 0 && (forceRebuild || m_machineId != m_lastListed)) {
        m_building = true;
        setWindowTitle(GetMessageText(QStringLiteral("Latest measurements"), 4211));
        DbConnection &db = *CurrentDatabase.Connection;
        if (!reuseDirections) {
            // The old machine's rows go before the read starts, so they do not stand under the new
            // machine while it runs.
            m_lastListed = m_machineId;
            ShowRows({});
        }
        // The direction list and the machine's newest values under one lock
        // of the file; the build, which may let events run, after it.
        std::shared_ptr<const MachineLatestReads> newest;
        {
            WaitCursor wait;
            const ReadSnapshot snapshot(db);
            if (reuseDirections) {
                newest = ReadMachineLatest(db, m_machineId, m_options);
            } else {
                MeasurementListRead read = ReadMeasurementListAndLatest(db, m_machineId, CurrentFilter.RRID, m_options);
                // A read without keys leaves an empty list, not the directions of the machine
                // before.
                m_directions = read.Keys.value_or(QStringList());
                newest = std::move(read.Latest);
            }
        }
        // The build works on its own copy, which stays the same if an event changes m_directions
        // meanwhile.
        const QStringList keys = m_directions;
        HideTrendListHoldingFocus(m_list);
        QList<MeasurementListRow> rows;
        {
            WaitCursor wait;
            rows = BuildLatestValueRows(db, keys, m_options, m_machineId, m_path, TrendListBuildProgress(m_list),
                                        newest);
        }
        m_dayShown = false;
        m_buttons[7]->setVisible(false);
        ShowRows(rows);
        // The list may have been hidden for its focus or by the progress callback, so it is shown
        // in either case, after the rows are in.
        m_list->show();
        // Cleared only when rows, flags and visibility agree again; until then a call from an
        // event returns at once.
        m_building = false;
    }
    if (m_machineId == 0) {
        // Machine 0 means none. Forgetting the last one listed makes its list get built again when
        // the same machine is set next.
        m_lastListed = 0;
        m_dayShown = false;
        m_buttons[7]->setVisible(false);
        ShowRows({});
    }
}

void frmTrendList::RefreshLISTByDate(double day)
{
    if (m_building)
        return;
    if (m_machineId == 0) {
        m_lastListed = 0;
        m_dayShown = false;
        m_buttons[7]->setVisible(false);
        ShowRows({});
        return;
    }
    m_building = true;
    ShowRows({});
    // A day that is not finite or not a valid date only leaves the date out of the title; the rows
    // are asked for all the same.
    const QDateTime dt = SerialToDateTime(day);
    setWindowTitle(GetMessageText(QStringLiteral("Measurement List"), 10075) + QStringLiteral(" - ")
                   + (std::isfinite(day) && dt.isValid() ? QLocale().toString(dt.date(), QLocale::LongFormat)
                                                         : QString()));
    HideTrendListHoldingFocus(m_list);
    QList<MeasurementListRow> rows;
    {
        WaitCursor wait;
        rows = BuildDayRows(*CurrentDatabase.Connection, m_machineId, day, m_options, m_path,
                            TrendListBuildProgress(m_list));
    }
    m_dayShown = true;
    // Kept for Toolbar1_ButtonClick, which lists this day again when no row is current.
    m_listedDay = day;
    m_buttons[7]->setVisible(true);
    ShowRows(rows);
    m_list->show();
    m_building = false;
}

namespace {

// The row's text and ten cells, the last three of which fall in the hidden columns.
constexpr int kTrendListColumns = 11;

// The alignment of the cells of the columns 1 to 7 (the point's column and
// the hidden ones keep the view's own).
constexpr int kTrendListAlignments[8] = {0,
                                         Qt::AlignHCenter | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignHCenter | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter,
                                         Qt::AlignRight | Qt::AlignVCenter};

} // namespace

void frmTrendList::ShowRows(const QList<MeasurementListRow> &rows)
{
    // Rows and tree items must keep the same order and number, since the handlers use the tree's
    // row index to look into m_rows. An empty list simply clears both.
    m_rows = rows;
    QList<QTreeWidgetItem *> items;
    items.reserve(rows.size());
    for (const MeasurementListRow &row : rows) {
        QStringList texts;
        texts.reserve(kTrendListColumns);
        texts << row.Text;
        // value gives an empty text past the end, so a row with fewer cells still fills all its
        // columns.
        for (int c = 0; c < kTrendListColumns - 1; ++c)
            texts << row.Cells.value(c);
        // The icon held with the row's other values from the start: set
        // afterwards, it would be stored a second time, in the item's own store.
        QList<ListRowItem::Value> values{{0, Qt::UserRole, row.Key()}, {1, Qt::UserRole, row.Date}};
        // A negative icon number means no icon.
        if (row.Icon >= 0)
            values.push_back({0, Qt::DecorationRole, TreeImage(row.Icon)});
        items << new ListRowItem(std::move(texts), kTrendListAlignments, int(std::size(kTrendListAlignments)),
                                 std::move(values));
    }
    ReplaceTopLevelItems(m_list, items);
    // The first row is marked without a click: the selection properties stay.
    if (!items.isEmpty()) {
        QSignalBlocker block(m_list);
        m_list->setCurrentItem(items.first());
    }
}

// ------------------------------------------------------------------ row events

void frmTrendList::lvList_Click(int row)
{
    setFocus();
    // Also covers the -1 that indexOfTopLevelItem gives for an item it does not find.
    if (row < 0 || row >= m_rows.size())
        return;
    const MeasurementListRow &r = m_rows.at(row);
    if (!std::isfinite(r.Date) || r.Cells.value(0).isEmpty())
        return; // a date that cannot be read changes nothing
    const double day = std::floor(r.Date);
    // The first character of the key tells the kind of value. An unknown one gives plot kind 4,
    // for which a double-click opens nothing.
    const auto kind = ValueRowKindOf(r.Key().at(0));
    m_typeGrafic = kind ? PlotKindOf(*kind) : 4;
    m_cursorDataId = r.DataID();
    m_trendId = r.KeyID();
    // Only the day is kept, without the time; Refresh_Notepad and ListDate use it later.
    m_selectedDate = day;
    // Only the notepad follows the click; the description editor and the picture
    // window follow the list through Refresh_Notepad.
    SyncNotepadWindow(m_machineId, day);
}

void frmTrendList::lvList_DblClick()
{
    setFocus();
    QTreeWidgetItem *item = m_list->currentItem();
    if (item == nullptr)
        return;
    const int row = m_list->indexOfTopLevelItem(item);
    // The date is tested here as well, because lvList_Click changes nothing for an unreadable date
    // and the record of an earlier row would be opened.
    if (row < 0 || row >= m_rows.size() || !std::isfinite(m_rows.at(row).Date))
        return;
    // Must run first: it sets the plot kind and the record number used below. Kinds 1 and 2 both
    // open plot 1 of the spectrum window, kind 3 opens plot 3.
    lvList_Click(row);
    if (m_typeGrafic == 1 || m_typeGrafic == 2)
        m_openedOnDoubleClick = OpenSpectrumWindow(1, m_cursorDataId);
    else if (m_typeGrafic == 3)
        m_openedOnDoubleClick = OpenSpectrumWindow(3, m_cursorDataId);
}

void frmTrendList::lvList_MouseUp(Qt::MouseButton button)
{
    // The release that ends the double-click leaves the spectrum it opened in
    // front: the list takes the focus back only on other releases.
    if (QWidget *opened = m_openedOnDoubleClick.data()) {
        // Good for one release only. If the spectrum has been closed by then, the list takes the
        // focus as usual.
        m_openedOnDoubleClick.clear();
        if (!IsUnloaded(opened))
            return;
    }
    setFocus();
    if (button == Qt::RightButton && m_machineId != 0)
        ShowPopup();
}

bool frmTrendList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease)
        lvList_MouseUp(static_cast<QMouseEvent *>(event)->button());
    // The release is only watched, not taken, so the tree still handles it itself.
    return QWidget::eventFilter(watched, event);
}

// ------------------------------------------------------------------ commands

void frmTrendList::Toolbar1_ButtonClick(const QString &key)
{
    for (const SwitchButton &b : kSwitches) {
        if (key != QLatin1String(b.key))
            continue;
        if (LatestMeasurementsMark *view = TheService<LatestMeasurementsMark>())
            view->MarkLatestMeasurements();
        // The button has already changed when triggered arrives, so isChecked gives the new state.
        m_options.*(b.flag) = m_buttons[size_t(b.index)]->isChecked();
        // RefreshLIST does not clear the rows itself when it reuses the directions, so the old
        // ones are removed here.
        ShowRows({});
        // The latest values come back (also after a day's list), and with
        // them the baseline button goes.
        m_dayShown = false;
        m_buttons[7]->setVisible(false);
        RefreshLIST(true, true);
        return;
    }
    if (key != QLatin1String("B6"))
        return;
    // Both questions need a yes; a no to either leaves all as it is.
    if (!Ask(QStringLiteral("Declare this set of data as spectrum Baseline?")))
        return;
    if (!Ask(QStringLiteral("Older defined Baseline will be deleted. Proceed?")))
        return;
    SetAsBaseline();
    QTreeWidgetItem *item = m_list->currentItem();
    const int row = item ? m_list->indexOfTopLevelItem(item) : -1;
    // The day comes from the current row, or from the day listed when there is none. It is read
    // before RefreshLISTByDate replaces the rows.
    const double day = (row >= 0 && row < m_rows.size()) ? std::floor(m_rows.at(row).Date) : m_listedDay;
    RefreshLISTByDate(day);
}

bool frmTrendList::Ask(const QString &question)
{
    if (QuestionHookRef())
        return QuestionHookRef()(question);
    return QMessageBox::question(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
        == QMessageBox::Yes;
}

void frmTrendList::SetQuestionHook(QuestionHook hook)
{
    // An empty hook brings the message box back.
    QuestionHookRef() = std::move(hook);
}

bool frmTrendList::SetAsBaseline()
{
    if (!m_dayShown)
        return false; // the latest values of several days are no one set of data
    QList<BaselineMark> marks;
    marks.reserve(m_rows.size());
    // The marks are made in row order, so that an index into them is also an index into m_rows.
    for (const MeasurementListRow &row : m_rows)
        marks.push_back({QChar(QLatin1Char(char(row.Kind))), row.DataID(), row.KeyID()});
    DbConnection &db = *CurrentDatabase.Connection;
    const qsizetype failed = MarkBaselines(db, marks);
    // A negative result means that no row failed; otherwise it is the index of the row that did,
    // which the warning names.
    if (failed < 0)
        return true;
    const MeasurementListRow &row = m_rows.at(failed);
    // The texts go into one arg call together, so a percent sign with a digit in a point's name is
    // not taken for a place to fill.
    ShowWarning(this, GetMessageText(QStringLiteral("Row %1 (%2, %3) could not be marked as baseline: %4\nNo baseline was changed."), 14405)
                          .arg(row.Number)
                          .arg(row.Text, row.Cells.value(0), DbErrorText(db.LastError())));
    return false;
}

void frmTrendList::ShowPopup()
{
    const QString band = QStringLiteral("popList");
    // The tick is set at each opening, so the menu shows the grid's present state.
    SetBandToolState(band, QStringLiteral("butLGrid"), BandToolState::Checked, m_showGrid);
    const QStringList tools{QStringLiteral("butLGrid"),        QStringLiteral("butLShowNotePad"),
                            QStringLiteral("butLShowPicture"), QStringLiteral("butLShowSpectru"),
                            QStringLiteral("butLShowTrend"),   QStringLiteral("butLReport")};
    for (const QString &tool : tools)
        SetBandToolState(band, tool, BandToolState::Visible, true);
    PopupWaterfallBand(band, tools);
}

void frmTrendList::Refresh_Notepad()
{
    SyncMachineWindows(m_machineId, m_selectedDate);
}

void frmTrendList::PrintValori(ReportDocument &control)
{
    // Prints the rows as they stand in the list, with the switches applied, and reads no values
    // anew.
    WaitCursor wait;
    ::PrintValori(control, TotalValueRowsOf(m_rows), m_path.PlantName, m_path.MachineName);
}

void frmTrendList::ShowReport()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    // Where no printing service is registered, the command does nothing.
    if (printing == nullptr)
        return;
    ReportDocument &control = printing->PreviewDocument();
    PrintValori(control);
    printing->ShowPreview();
}

// ------------------------------------------------------------------ window

void frmTrendList::closeEvent(QCloseEvent *event)
{
    // A quick view stays open: the close is refused, and its companion windows stay too.
    if (m_isQuickView) {
        event->ignore();
        return;
    }
    // Done before the close is accepted, while this window still exists; WA_DeleteOnClose destroys
    // it afterwards.
    CloseListCompanionWindows(this);
    event->accept();
}

void frmTrendList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void frmTrendList::LayoutChildren()
{
    const QRect inner = contentsRect();
    const int toolbar = m_toolbar->sizeHint().height();
    m_toolbar->setGeometry(inner.left(), inner.top(), inner.width(), toolbar);
    // 100 by 400 twips less than the inner area, below the tool bar.
    const int w = std::max(0, inner.width() - 100 / 15);
    // Integer division: 400 / 15 gives 26 pixels, and 100 / 15 above gives 6. The lower bound of 0
    // keeps a tiny window from giving a negative size.
    const int h = std::max(0, inner.height() - 400 / 15);
    m_list->setGeometry(inner.left(), inner.top() + toolbar, w, h);
    m_message->move(inner.left() + (inner.width() - m_message->width()) / 2,
                    inner.top() + (inner.height() - m_message->height()) / 2);
    m_message->lower();
}
