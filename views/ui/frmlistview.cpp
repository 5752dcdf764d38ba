/*
 * Ties a tree of plants and machines and a list of measurement days to the measurement list window
 * and the notepad, so that one choice moves them together. Load obtains the measurement list,
 * places the windows and fills the tree while m_isLoading holds node handling back. From then on a
 * node choice ends in HandleNodeClick, which sets m_machineId, refills the day list and updates
 * the other windows. A day choice ends in DayChosen, which reads the day back from the row's
 * hidden column. closeEvent stores the window places and the notepad's state before it unloads the
 * other windows.
 */
#include "views/ui/frmlistview.h"

#include "common/programsettings.h"
#include "common/inisettings.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/overviewdata.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/measurementlist.h"
#include "reports/ui/frmnotepad.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/measurementlistwindows.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/overviewwindows.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <cmath>

namespace {

constexpr int kDayListTwips = 2500;
constexpr int kDateColumnTwips = 2100;
// Reads as an ordinary number inside the range StampDay accepts, so StampDay has to compare the
// text itself to reject it.
const QString kNoDateStamp = QStringLiteral("999999");
constexpr int kDayRowPicture = 4;

DbConnection &ListviewDb()
{
    return *CurrentDatabase.Connection;
}



// The note day a row's hidden text gives; nullopt for "999999", the no-date
// value or a text that is no date serial.
std::optional<double> StampDay(const QString &stamp)
{
    bool ok = false;
    const double day = stamp.toDouble(&ok);
    if (!ok || !std::isfinite(day) || stamp == kNoDateStamp || day == NoDateSerial || day <= -657434 ||
        day >= 2958466)
        return std::nullopt;
    return day;
}

} // namespace

frmListView::frmListView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmListView"));
    RegisterOpenWindow(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    // A click on a machine draws its node and the one chosen before again.
    UseMeasuredCells(m_tree);
    m_days = new QTreeWidget(this);
    m_days->setObjectName(QStringLiteral("lvList"));
    UseMeasuredHeader(m_days);
    UseMeasuredCells(m_days);
    m_days->setRootIsDecorated(false);
    m_days->hide();
    // Key events reach the tree and the list themselves, but mouse events go to an item view's
    // viewport, so the day list needs a filter on both.
    m_tree->installEventFilter(this);
    m_days->installEventFilter(this);
    m_days->viewport()->installEventFilter(this);
    // The three signals ignore which item they came from: HandleNodeClick works on the tree's
    // current item, so expanding a node that is not current loads nothing new.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { HandleNodeClick(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { HandleNodeClick(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { HandleNodeClick(); });
}

frmListView::~frmListView()
{
    // closeEvent withdraws the mark too; this covers a window destroyed without having been
    // closed.
    WithdrawService<LatestMeasurementsMark>(this);
}

frmTrendList *frmListView::MeasurementList() const
{
    // Null before Load has obtained the window and again once that window is destroyed, because
    // m_listWindow is a QPointer. That is why later handlers test the result before using it.
    return qobject_cast<frmTrendList *>(m_listWindow.data());
}

frmListView *frmListView::Open()
{
    const QList<frmListView *> open = OpenWindowsOf<frmListView>();
    return open.isEmpty() ? nullptr : open.first();
}

void frmListView::Load()
{
    m_listShown = false;
    setWindowTitle(GetMessageText(QStringLiteral("List View"), 9063) + QStringLiteral(" - ") +
                   GetMessageText(QStringLiteral("Database tree"), 2003));
    m_isLoading = true;
    // The most dated rows of the day list; a text that is no whole number gives the default.
    m_dateListLimit = TrendBufferSetting().value_or(24);
    m_machineId = 0;
    m_lastNodeKey.clear();
    ProvideService<LatestMeasurementsMark>(this);
    SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrListView"), BandToolState::Visible, true);

    // Has to come before the calls below that go through MeasurementList(), which only casts this
    // pointer.
    m_listWindow = TheMeasurementList(true);
    SetBaselineButtonVisible(false);
    // Both are tool windows: a sizable border and a close box only.
    UseToolWindowBorder(this);
    UseToolWindowBorder(MeasurementList());
    ShowOverviewChild(this);
    ShowOverviewChild(MeasurementList());
    // Only the list view's own tools follow it: the rest of the bar (the
    // Window menu's entries of the other open windows) stays as it is.
    SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled, true);

    const std::optional<QRect> own = ReadOverviewPlace(UserKey::ListViewPlace);
    const std::optional<QRect> list = ReadOverviewPlace(UserKey::ListTrendListPlace);
    // One missing place is enough to arrange both windows afresh, so a stored place is never
    // combined with a computed one.
    const bool firstTime = !own || !list;
    if (firstTime) {
        ListWindowArrangeFirstTime();
    } else {
        const QSize client = OverviewClientSize();
        OverviewFrame(this)->setGeometry(ClampedToClient(*own, client));
        OverviewFrame(MeasurementList())->setGeometry(ClampedToClient(*list, client));
    }
    // Events waiting in the queue are delivered here. m_isLoading is still true, so a tree event
    // among them does not start loading a node.
    QCoreApplication::processEvents();
    MeasurementList()->setIsQuickView(true);

    m_days->clear();
    m_days->setColumnCount(2);
    m_days->setHeaderLabels({GetMessageText(QStringLiteral("Date"), 279),
                             GetMessageText(QStringLiteral("TimeStamp"), 9524)});
    m_days->setColumnWidth(0, kDateColumnTwips / kOverviewTwipsPerPixel);
    // Column 1 carries each row's day as a number in text form; DayChosen reads it from there
    // rather than from the formatted date in column 0.
    m_days->setColumnHidden(1, true);
    LoadTree();

    // On a first-time start ListWindowArrangeFirstTime has already set this key to true, so the
    // notepad opens as well, and the arrangement is run again to give it its place.
    if (UserSettings::Instance().Get(UserKey::ListViewNotepad)) {
        ShowOverviewNotepad();
        if (firstTime)
            ListWindowArrangeFirstTime();
    }
    m_isLoading = false;
    ShowOverviewChild(this);
    m_tree->setFocus();
}

void frmListView::LoadTree()
{
    m_isLoading = true;
    FillOverviewTree(m_tree);
    m_isLoading = false;
}

void frmListView::Refresh_Notepad()
{
    SyncMachineWindows(m_machineId);
}

void frmListView::SetBaselineButtonVisible(bool visible)
{
    if (MeasurementList())
        if (QAction *button = MeasurementList()->ToolbarButton(7))
            button->setVisible(visible);
}

void frmListView::ListWindowArrangeFirstTime()
{
    UserSettings::Instance().Set(UserKey::ListViewNotepad, true);
    const QSize client = OverviewClientSize();
    const int w = client.width(), h = client.height();
    // A client area of 1000 by 800 gives 454 here (454.5 cut down), so the list view is asked to
    // be 454 by 400.
    const int ownWidth = int(w / 2.2);
    // Three passes: a window that refused a size in one pass may take it in the next.
    for (int pass = 0; pass < 3; ++pass) {
        PlaceChildWindow(this, 0, 0, ownWidth, h / 2);
        // Read back from the frame because the window may not have taken the size it was asked
        // for; the other two sizes are worked out from the real one.
        const QRect own = OverviewFrame(this)->geometry();
        PlaceChildWindow(MeasurementList(), ownWidth, 0, w - own.width(), h);
        PlaceNotepadBelow(own, own.width(), own.height());
    }
}

// ---------------------------------------------------------------- the day list

QTreeWidgetItem *frmListView::DayRow(const QString &key, const QString &text, const QString &stamp,
                                     const QIcon &picture)
{
    // The picture (as SetTreeNodePicture sets it) held with the key from the start.
    return new ListRowItem({text, stamp}, nullptr, 0,
                           {{0, TreeNodeKeyRole, key}, {0, TreePictureRole, kDayRowPicture},
                            {0, Qt::DecorationRole, picture}});
}

QString frmListView::DayKey(int row) const
{
    const QTreeWidgetItem *item = m_days->topLevelItem(row);
    return item ? item->data(0, TreeNodeKeyRole).toString() : QString();
}

QString frmListView::DayStamp(int row) const
{
    const QTreeWidgetItem *item = m_days->topLevelItem(row);
    return item ? item->text(1) : QString();
}

bool frmListView::HasSpectra(qint32 machineId, double day)
{
    // The leading :: reaches the database function, which this member of the same name would
    // otherwise hide.
    return ::HasSpectra(ListviewDb(), machineId, day).ValueOr(false);
}

bool frmListView::RefreshDateLIST()
{
    const QIcon picture = TreeImage(kDayRowPicture);
    QList<QTreeWidgetItem *> rows{
        DayRow(QStringLiteral("N1"), GetMessageText(QStringLiteral("Latest measurements"), 4211), kNoDateStamp, picture)};
    // A failed read leaves the first row alone.
    const QVector<double> days =
        m_machineId == 0 ? QVector<double>() : ReadMeasuredNoteDays(ListviewDb(), m_machineId, m_dateListLimit).ValueOr({});
    rows.reserve(days.size() + 1);
    // Keys go on from the first row's "N1". Days 45000 and 44990 become N2 with the stamp
    // "45000.000000" and N3 with "44990.000000".
    for (int i = 0; i < days.size(); ++i)
        rows << DayRow(QStringLiteral("N") + QString::number(i + 2), ListShortDate(days[i]),
                       QString::number(days[i], 'f', 6), picture);
    // The first row borrows the stamp of the first day read, so choosing "Latest measurements"
    // also gives the notepad a day. With no days it keeps "999999", which StampDay turns into no
    // day.
    if (rows.size() > 1)
        rows.first()->setText(1, rows.at(1)->text(1));
    ReplaceTopLevelItems(m_days, rows);
    // Laid out at once rather than at the list's next timer: the day list
    // is then drawn in the same painting as the measurement list.
    m_days->doItemsLayout();
    return true;
}

void frmListView::DayChosen()
{
    if (m_machineId == 0 || MeasurementList() == nullptr)
        return;
    QTreeWidgetItem *row = m_days->currentItem();
    if (m_days->topLevelItemCount() == 0 || row == nullptr) {
        SetBaselineButtonVisible(false);
        return;
    }
    const int index = m_days->indexOfTopLevelItem(row);
    const std::optional<double> day = StampDay(row->text(1));
    // Row 0 asks for the latest values and later rows for their own day. A later row whose stamp
    // gives no day leaves the measurement list as it was.
    if (index > 0) {
        SetBaselineButtonVisible(true);
        if (day)
            MeasurementList()->RefreshLISTByDate(*day);
    } else {
        SetBaselineButtonVisible(false);
        MeasurementList()->RefreshLIST(true, false);
    }
    frmNotePad &notepad = frmNotePad::Instance();
    // Saving must come before setNrMach and setNoteDate: the text still belongs to the machine and
    // day the notepad had until now.
    if (NotepadShown)
        notepad.SaveContinutNotepad();
    notepad.setNrMach(m_machineId);
    // Without a day the notepad keeps the date it had; only its machine changes.
    if (day)
        notepad.setNoteDate(*day);
    if (NotepadShown)
        notepad.RefaceNotepad();
}

void frmListView::MarkLatestMeasurements()
{
    if (QTreeWidgetItem *first = m_days->topLevelItem(0)) {
        // DayChosen is driven by key and mouse releases, not by selection signals, so marking the
        // row here does not load the measurements again.
        const QSignalBlocker blocker(m_days);
        m_days->setCurrentItem(first);
    }
}

// ---------------------------------------------------------------- the tree

void frmListView::HandleNodeClick()
{
    if (m_isLoading)
        return;
    QTreeWidgetItem *node = m_tree->currentItem();
    if (node == nullptr)
        return;
    const QString key = TreeNodeKeyOf(node);
    // One user action can arrive more than once, for example as a click and an expansion.
    // Comparing keys makes the reload happen once per change of node.
    if (key != m_lastNodeKey) {
        SetBaselineButtonVisible(false);
        QChar letter;
        qint32 id = 0;
        const bool parsed = OverviewNodeKey(node, &letter, &id);
        if (parsed && letter == QLatin1Char('M')) {
            m_listShown = true;
            LayoutChildren();
            // Set before RefreshDateLIST and Refresh_Notepad, which both take the machine from
            // this field.
            m_machineId = id;
            if (MeasurementList())
                MeasurementList()->setMachineID(m_machineId);
            RefreshDateLIST();
            if (MeasurementList())
                MeasurementList()->RefreshLIST(false, false);
            Refresh_Notepad();
        } else if (!parsed || letter == QLatin1Char('R') || letter == QLatin1Char('I')) {
            // The root, a plant, or a key whose number does not read: no machine.
            m_listShown = false;
            if (MeasurementList())
                SetChildWindowVisible(MeasurementList(), true);
            LayoutChildren();
            // A plant's machines are read when the plant is chosen, limited by the current
            // filter's RRID; the root has none to add.
            if (parsed && letter == QLatin1Char('I'))
                FillTreeMachines(ListviewDb(), m_tree, id, CurrentFilter.RRID);
            if (MeasurementList()) {
                MeasurementList()->setMachineID(0);
                MeasurementList()->RefreshLIST(false, false);
            }
            m_machineId = 0;
            Refresh_Notepad();
        }
        // Also remembered for a node letter handled by neither branch, which otherwise changes
        // nothing.
        m_lastNodeKey = key;
    }
    m_tree->setFocus();
}

void frmListView::LayoutChildren()
{
    const int dayWidth = kDayListTwips / kOverviewTwipsPerPixel;
    if (m_listShown) {
        m_days->setGeometry(width() - dayWidth, 0, dayWidth, height());
        m_days->show();
        // The day list keeps its fixed width and the tree takes the rest: with a dayWidth of 166,
        // a window 500 wide leaves 334. The max stops the tree's width from going negative in a
        // narrower window.
        m_tree->setGeometry(0, 0, std::max(width() - dayWidth, 0), height());
    } else {
        m_tree->setGeometry(0, 0, width(), height());
    }
}

void frmListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

bool frmListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyRelease) {
        // Holding an arrow key down produces repeated releases; skipping them loads only the node
        // on which the key is finally let go.
        if (!static_cast<QKeyEvent *>(event)->isAutoRepeat())
            HandleNodeClick();
    } else if ((watched == m_days && event->type() == QEvent::KeyRelease) ||
               (watched == m_days->viewport() && event->type() == QEvent::MouseButtonRelease)) {
        // On release the press has already moved the current row, which is what DayChosen reads.
        // The event is not consumed, so the list still handles it.
        DayChosen();
    }
    return QWidget::eventFilter(watched, event);
}

void frmListView::closeEvent(QCloseEvent *event)
{
    // A second close is accepted at once, so places are not written again after the other windows
    // have gone.
    if (m_unloaded) {
        event->accept();
        return;
    }
    m_unloaded = true;
    const QRect own = OverviewFrame(this)->geometry();
    WriteOverviewPlace(UserKey::ListViewPlace, own);
    // The smallest size stored: 5000 x 2000 twips.
    UserSettings::Instance().Set(UserKey::ListViewPlace.Width, std::max(own.width() * kOverviewTwipsPerPixel, 5000));
    // Width and height are set after WriteOverviewPlace so that the minimum has the last word. At
    // 15 twips to a pixel, a frame 100 high gives 1500 and 2000 is stored.
    UserSettings::Instance().Set(UserKey::ListViewPlace.Height, std::max(own.height() * kOverviewTwipsPerPixel, 2000));
    if (MeasurementList())
        WriteOverviewPlace(UserKey::ListTrendListPlace, OverviewFrame(MeasurementList())->geometry());
    // Taken before CloseOverviewNotepad below, so it records whether the notepad was in view at
    // closing; Load reads it to decide whether to show it again.
    UserSettings::Instance().Set(UserKey::ListViewNotepad, NotepadShown);
    SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrListView"), BandToolState::Visible, false);
    SetBandToolState(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), BandToolState::Enabled, false);
    WithdrawService<LatestMeasurementsMark>(this);
    if (MeasurementList()) {
        // Undoes the quick-view mode Load switched on, while the window still exists.
        MeasurementList()->setIsQuickView(false);
        UnloadWindow(MeasurementList());
    }
    CloseOverviewNotepad();
    event->accept();
}

frmListView *OpenListView()
{
    return ShowOverviewWindow<frmListView>();
}
