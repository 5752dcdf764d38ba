/*
 * Lets the user pick a machine in a tree, trim and reorder the entries it puts in the list beside
 * it, then opens plot windows for them, stacked down the main window. Node clicks load the tree
 * and the list from the current database; double clicks and drops edit the list, which
 * cmdShow_Click then works through from the top. The code tells nodes and entries apart by their
 * keys, a kind letter followed by a numeric id. m_loading mutes node handling during construction,
 * and m_busy refuses to close the dialog while windows are being opened.
 */
#include "trend/ui/frmtrendspecview.h"

#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/machineplots.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindows.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <cmath>

frmTrendSpecView::frmTrendSpecView(QWidget *parent)
    : QDialog(parent)
{
    // While this is set, tvTreeView_NodeClick returns at once, so signals fired as the tree is
    // filled load nothing and leave the Show button alone.
    m_loading = true;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(GetMessageText(QStringLiteral("Trend and Spectrum View"), 366));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    // The launcher picks machines; it renames nothing.
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("List2"));
    m_list->setRootIsDecorated(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FillDirectionList(*CurrentDatabase.Connection, m_list, 0, 0); // the header, no entries yet
    m_list->setDragEnabled(true);
    m_list->setAcceptDrops(true);
    m_list->setDragDropMode(QAbstractItemView::DragDrop);
    // A drag that ended as a move would make the view remove the dragged row itself. With the
    // ignore action the rows stay, and MoveEntry does the reordering.
    m_list->setDefaultDropAction(Qt::IgnoreAction);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A long name scrolls sideways instead of being cut, in the tree and in
    // the list.
    for (QTreeWidget *view : {m_tree, m_list}) {
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    // Item views receive drag and drop events on their viewport, so the filter has to sit there
    // and not on the list.
    m_list->viewport()->installEventFilter(this);
    m_show = new QPushButton(ProgramIcon(QStringLiteral("document-open")), GetMessageText(QStringLiteral("Show"), 120), this);
    m_show->setObjectName(QStringLiteral("cmdShow"));
    m_show->setEnabled(false);
    m_cancel = new QPushButton(ProgramIcon(QStringLiteral("dialog-cancel")), GetMessageText(QStringLiteral("Cancel"), 115),
                               this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    // A fixed border around a client area of 7305 x 4380 twips, the
    // controls at their places in it (15 twips a pixel).
    const auto place = [](QWidget *w, int left, int top, int width, int height) {
        // For example, the tree's 240, 330, 3315, 3195 become 16, 22, 221, 213 pixels.
        w->setGeometry(left / 15, top / 15, width / 15, height / 15);
    };
    place(m_tree, 240, 330, 3315, 3195);
    place(m_list, 3690, 330, 3555, 3195);
    place(m_show, 5100, 3600, 1005, 675);
    place(m_cancel, 6210, 3600, 1035, 675);
    setFixedSize(7305 / 15, 4380 / 15);
    connect(m_show, &QPushButton::clicked, this, &frmTrendSpecView::cmdShow_Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { List2_DblClick(); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { tvTreeView_NodeClick(); });
    NodeClickByKeys(m_tree, [this](QTreeWidgetItem *) { tvTreeView_NodeClick(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { tvTreeView_NodeClick(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { tvTreeView_NodeClick(); });
    if (CurrentDatabase.Connection->IsOpen())
        FillTreePlants(*CurrentDatabase.Connection, m_tree, CurrentDatabase.OrvantaName, CurrentFilter.RRID,
                       CurrentFilter.Name);
    m_busy = false;
    m_loading = false;
}

QStringList frmTrendSpecView::ListKeys() const
{
    QStringList keys;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        keys << TreeNodeKeyOf(m_list->topLevelItem(i));
    return keys;
}

// Clicks, key moves, expanding and collapsing all end here. The current item is what counts, which
// need not be the node that was expanded or collapsed.
void frmTrendSpecView::tvTreeView_NodeClick()
{
    if (m_loading)
        return;
    const QString key = TreeNodeKeyOf(m_tree->currentItem());
    // The same node again loads nothing, so entries removed or reordered in the list survive a
    // repeated click. Visiting another node first makes a later return load anew.
    if (!key.isEmpty() && key != m_lastNodeKey) {
        // Key "M12" gives id 12 and fills the list; "I3" gives 3 and fills in machines in the
        // tree. Other letters load nothing but are still remembered as the last node.
        const qint32 id = key.mid(1).toInt();
        if (key.startsWith(QLatin1Char('M'))) {
            // The machine's measured directions and its non-vibration points,
            // those of the route or filter of the trees when one is chosen.
            FillDirectionList(*CurrentDatabase.Connection, m_list, id, CurrentFilter.RRID);
        } else if (key.startsWith(QLatin1Char('I'))) {
            FillTreeMachines(*CurrentDatabase.Connection, m_tree, id, CurrentFilter.RRID);
        }
        m_lastNodeKey = key;
    }
    m_show->setEnabled(m_list->topLevelItemCount() > 0);
}

void frmTrendSpecView::List2_DblClick()
{
    // Deleting a QTreeWidgetItem also takes it out of its list, so no separate removal is needed.
    if (QTreeWidgetItem *item = m_list->currentItem())
        delete item;
    m_show->setEnabled(m_list->topLevelItemCount() > 0);
}

// Moves entry s to place t, both counted from 1. Equal or out-of-range places, including the 0
// that eventFilter passes for "no entry", change nothing.
void frmTrendSpecView::MoveEntry(int s, int t)
{
    const int n = m_list->topLevelItemCount();
    if (t <= 0 || s == t || s < 1 || s > n || t > n)
        return;
    // The entries themselves move, with their keys, texts and pictures.
    std::vector<QTreeWidgetItem *> entries;
    // takeTopLevelItem hands over ownership without deleting, so the vector holds the sole
    // pointers to the items until they are added back below.
    while (m_list->topLevelItemCount() > 0)
        entries.push_back(m_list->takeTopLevelItem(0));
    MoveListEntry(entries, s, t);
    for (QTreeWidgetItem *item : entries)
        m_list->addTopLevelItem(item);
    QCoreApplication::processEvents();
    m_list->scrollToItem(m_list->topLevelItem(t - 1));
}

bool frmTrendSpecView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::DragEnter) {
            // Counted from 1: a missing current item has index -1 and becomes 0, which MoveEntry
            // refuses.
            m_dragIndex = m_list->indexOfTopLevelItem(m_list->currentItem()) + 1;
        } else if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            if (drop->source() == m_list) {
                QTreeWidgetItem *target = m_list->itemAt(drop->position().toPoint());
                MoveEntry(m_dragIndex, target ? m_list->indexOfTopLevelItem(target) + 1 : 0);
            }
            // Handling the event here keeps the view from inserting a copy, and the ignore action
            // keeps the source from removing its row. Drops from other sources end here too,
            // without effect.
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Replaces the previous set of plot windows with one built from the list, then closes the dialog.
// NotepadShown is off during the run and gets its earlier value back at the end.
void frmTrendSpecView::cmdShow_Click()
{
    const bool notepad = NotepadShown;
    NotepadShown = false;
    m_show->setEnabled(false);
    m_busy = true;
    // The earlier set goes, newest first; a trend window takes its spectrum window with it.
    QList<QWidget *> windows = OpenWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const MachinePlotMember *member = As<MachinePlotMember>(*it);
        if (member != nullptr && member->IsTrendSpectrum())
            UnloadWindow(*it);
    }
    // Copied up front because the loop deletes the top entry after handling each key.
    const QStringList keys = ListKeys();
    int k = 0;
    int nextTop = 0;
    int firstWidth = 0;
    // Events processed in the loop can destroy the dialog, for instance along with its parent,
    // although m_busy blocks closing. The pointer then turns null, and the check near the loop's
    // end returns before members are touched.
    QPointer<frmTrendSpecView> self(this);
    for (const QString &key : keys) {
        QCoreApplication::processEvents();
        if (m_list->topLevelItemCount() > 0)
            m_list->setCurrentItem(m_list->topLevelItem(0));
        const QSize client = MainClientSize();
        // In a client area of 1000 x 700 the first window is asked to be 480 x 350 at top 0, and
        // the next starts at top 350 if that size holds. Later windows reuse the width the first
        // one really got.
        const int width = k == 0 ? int(std::nearbyint(0.48 * client.width())) : firstWidth;
        const int height = int(std::nearbyint(client.height() / 2.0));
        QWidget *placed = nullptr;
        const qint32 id = key.mid(1).toInt();
        if (key.startsWith(QLatin1Char('D'))) {
            auto *trend = new frmTrend;
            // The trend and its spectrum share this number; an entry that opens no window uses
            // none up.
            ++k;
            trend->setIsTrendSpectrum(true);
            trend->setNrOrder(k);
            trend->setDirectionID(id);
            trend->setTipDesen(DefaultTrendPlotKind());
            trend->RefreshTREND();
            auto *spectrum = new frmSpectru;
            spectrum->setIsTrendSpectrum(true);
            spectrum->setNrOrder(k);
            // Read after RefreshTREND, so the refreshed trend decides what its companion loads:
            // graph 3 gives the envelope spectrum, any other the plain one.
            const bool envelope = trend->GraphActive() == 3;
            spectrum->Load(envelope ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum, trend->CursorDataID());
            trend->setHwndSpectru(WindowHandle(spectrum));
            WindowOpener *opener = TheWindowOpener();
            if (opener)
                opener->ShowAsChildWindow(trend);
            else
                trend->show();
            PlaceChildWindow(trend, 0, nextTop, width, height);
            if (opener)
                opener->ShowAsChildWindow(spectrum);
            else
                spectrum->show();
            // Uses the rectangle the trend really has, so the spectrum joins its right edge even
            // if it settled on another size.
            const QRect r = ChildWindowRect(trend);
            PlaceChildWindow(spectrum, r.left() + r.width(), r.top(), r.width(), height);
            placed = trend;
        } else if (key.startsWith(QLatin1Char('H')) || key.startsWith(QLatin1Char('T')) ||
                   key.startsWith(QLatin1Char('Z'))) {
            // The manual-entry trend: opened by its own subsystem once that exists.
            ManualEntryTrends *manual = TheService<ManualEntryTrends>();
            auto *window = qobject_cast<QWidget *>(manual != nullptr ? manual->ShowManualEntryTrend(id) : nullptr);
            // Without the service or a fitting window, placed stays null: the number and the next
            // top position are unchanged, and the entry just leaves the list.
            if (MachinePlotMember *member = As<MachinePlotMember>(window)) {
                placed = window;
                ++k;
                member->setIsTrendSpectrum(true);
                member->setNrOrder(k);
                PlaceChildWindow(placed, 0, nextTop, width, height);
            }
        }
        if (placed) {
            const QRect r = ChildWindowRect(placed);
            if (k == 1)
                firstWidth = r.width();
            nextTop = r.top() + r.height();
        }
        if (!self)
            return;
        if (m_list->topLevelItemCount() > 0)
            delete m_list->takeTopLevelItem(0);
    }
    SetBandToolState(QStringLiteral("popWindow"), QStringLiteral("butWArrMachinePlots"), BandToolState::Visible, true);
    m_show->setEnabled(true);
    NotepadShown = notepad;
    // Has to be cleared before close(), because closeEvent ignores the request while it is set.
    m_busy = false;
    close();
}

void frmTrendSpecView::closeEvent(QCloseEvent *event)
{
    if (m_busy)
        event->ignore();
    else
        event->accept();
}

frmTrendSpecView *ShowTrendSpecView()
{
    // Turns null when the closed dialog is deleted (WA_DeleteOnClose), so the next call builds a
    // new one. Until then the same dialog comes back with its list as it was.
    static QPointer<frmTrendSpecView> launcher;
    if (!launcher) {
        QWidget *owner = nullptr;
        if (WindowOpener *o = TheWindowOpener())
            owner = qobject_cast<QWidget *>(o->OwnerWindow());
        launcher = new frmTrendSpecView(owner);
        launcher->setModal(false);
        // Centred on its owner by its frame, title bar included.
        CentreOuter(launcher, owner);
    }
    launcher->show();
    launcher->activateWindow();
    return launcher;
}
