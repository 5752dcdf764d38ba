/*
 * Couples a tree of the database with a band list and the notepad, so that picking a node steers
 * the other two. Load shows the windows, places them and fills the tree; from then on the tree's
 * signals run NodeClick, which turns the current node's key into a machine and a point, hands them
 * to the list and synchronises the notepad. m_busy keeps NodeClick quiet while the tree is being
 * filled, and m_lastKey stops one node from being handled twice. Closing stores the places before
 * it takes the list and the notepad down.
 */
#include "trend/ui/frmbandview.h"

#include "common/capabilities.h"
#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/frmPictView.h"
#include "database/ui/hierarchytreewidget.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/trendwindows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QTreeWidget>

namespace {

// 1440 twips make an inch, so 15 fit a pixel at 96 dpi; a stored width of 6000 becomes 400 pixels.
constexpr int BandviewTwipsPerPixel = 15;
const QString Section = QStringLiteral("BandView");

// Returned by reference so that the constructor can enter itself. The QPointer turns null when the
// view is destroyed, so nobody has to clear it.
QPointer<frmBandView> &OpenView()
{
    static QPointer<frmBandView> view;
    return view;
}

// The frame that places a window: its MDI sub-window when it has one.
QWidget *Frame(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        return sub;
    return w;
}

// A window that already sits in an MDI sub-window is just shown; handing it to the opener is kept
// for one that has no sub-window yet.
void Show(QWidget *w)
{
    if (WindowOpener *opener = TheWindowOpener(); opener != nullptr && qobject_cast<QMdiSubWindow *>(w->parentWidget()) == nullptr)
        opener->ShowAsChildWindow(w);
    else
        w->show();
}

// This switches the notepad and does not set a state, so callers test NotepadShown first.
void ToggleNotepadWindow()
{
    if (NotepadToggle *notepad = TheService<NotepadToggle>())
        notepad->ToggleNotepad();
}

// An edge that was never stored counts as 0. The minimum of 80 by 60 pixels then still leaves a
// window that can be seen and grasped.
void Place(QWidget *w, const QString &name)
{
    using Edge = UserSettings::Edge;
    const UserSettings &settings = UserSettings::Instance();
    auto stored = [&](Edge edge) { return settings.GroupPositionTwips(Section, name, edge).value_or(0); };
    Frame(w)->setGeometry(stored(Edge::Left) / BandviewTwipsPerPixel, stored(Edge::Top) / BandviewTwipsPerPixel,
                          std::max(80, stored(Edge::Width) / BandviewTwipsPerPixel),
                          std::max(60, stored(Edge::Height) / BandviewTwipsPerPixel));
}

// Writes whole multiples of 15, so that the division in Place gives back the same pixels: 401 is
// stored as 6015 and read as 401.
void SavePlace(QWidget *w, const QString &name)
{
    using Edge = UserSettings::Edge;
    const QRect r = Frame(w)->geometry();
    UserSettings &settings = UserSettings::Instance();
    settings.SetGroupPositionTwips(Section, name, Edge::Left, r.x() * BandviewTwipsPerPixel);
    settings.SetGroupPositionTwips(Section, name, Edge::Top, r.y() * BandviewTwipsPerPixel);
    settings.SetGroupPositionTwips(Section, name, Edge::Width, r.width() * BandviewTwipsPerPixel);
    settings.SetGroupPositionTwips(Section, name, Edge::Height, r.height() * BandviewTwipsPerPixel);
}

// The room to arrange in is the widget that holds the MDI sub-window. A view without one gets an
// assumed 1200 by 800.
QSize ClientArea(const QWidget *view)
{
    const QWidget *frame = qobject_cast<QMdiSubWindow *>(view->parentWidget());
    if (frame != nullptr && frame->parentWidget() != nullptr)
        return frame->parentWidget()->size();
    return QSize(1200, 800);
}

} // namespace

// With a parent the view is an embedded widget, without one a window of its own. m_busy starts out
// true, so tree signals do nothing before Load has run.
frmBandView::frmBandView(QWidget *parent) : QWidget(parent, BandWindowFrame | (parent ? Qt::Widget : Qt::Window))
{
    setObjectName(QStringLiteral("frmBandView"));
    UseToolWindowBorder(this); // a sizable tool window: its frame has the small caption bar
    RegisterOpenWindow(this);
    OpenView() = this;
    setWindowTitle(GetMessageText(QStringLiteral("Database tree"), 2003));
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setHeaderHidden(true);
    auto handle = [this] { NodeClick(); };
    connect(tvTreeView, &QTreeWidget::itemClicked, this, handle);
    // One mouse click can raise both this signal and itemClicked; the second call finds its key in
    // m_lastKey and returns. Expanding and collapsing also act on the current node, which need not
    // be the one that was opened.
    connect(tvTreeView, &QTreeWidget::currentItemChanged, this, handle);
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, handle);
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, handle);
    // The list has no parent and is held by a QPointer, which is why later code tests m_list
    // before using it.
    m_list = new frmBandList;
}

frmBandView::~frmBandView()
{
    // Closing the view closes the list; a view that goes without closing
    // (the program ending) only lets the list go too.
    if (m_list)
        m_list->setIsQuickView(false);
}

frmBandView *frmBandView::Open()
{
    return OpenView().data();
}

void frmBandView::Load()
{
    m_busy = true;
    m_machine = 0;
    m_lastKey.clear();
    // Shown before placed: Frame can find a sub-window only after the window has been put into
    // one.
    Show(this);
    m_list->setIsQuickView(true);
    Show(m_list.data());
    // Never stored (or not a number): the windows are arranged afresh.
    const bool firstTime =
        !UserSettings::Instance().GroupPositionTwips(Section, QStringLiteral("frmBandView"), UserSettings::Edge::Left);
    if (!firstTime) {
        Place(this, QStringLiteral("frmBandView"));
        Place(m_list.data(), QStringLiteral("frmBandList"));
    } else {
        BandWindowArrangeFirstTime();
    }
    FillBandViewTree();
    // The setting counts as true when it was never stored. The test of NotepadShown matters
    // because toggling an open notepad would close it.
    if (UserSettings::Instance().GroupMemberShown(Section, QStringLiteral("frmNotePad"), true) && !NotepadShown) {
        ToggleNotepadWindow();
        // The first arrangement ran before the notepad was toggled, so the notepad is put in its
        // place once more.
        if (firstTime)
            PlaceNotepad();
    }
    // After the notepad: its load brings the whole command bar up to date,
    // which hides the arrangement tool.
    SetCommandStates(true);
    m_busy = false;
}

// Filling can change the tree's current item, which NodeClick would take for a choice by the user;
// m_busy holds it off meanwhile. Without a connection the tree keeps what it has.
void frmBandView::FillBandViewTree()
{
    m_busy = true;
    if (DbConnection *db = CurrentDatabase.Connection.get())
        FillTreePlants(*db, tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    m_busy = false;
}

void frmBandView::Refresh_Notepad()
{
    SyncMachineWindows(m_machine);
}

// Also run on demand by the ArrangeBandView command. In an area of 1200 by 800 the view's frame
// gets 600 by 400 at the top left, and the list starts at x 600 with the full height of 800.
// Storing the notepad as shown makes Load open it afterwards.
void frmBandView::BandWindowArrangeFirstTime()
{
    UserSettings::Instance().SetGroupMemberShown(Section, QStringLiteral("frmNotePad"), true);
    const QSize area = ClientArea(this);
    Frame(this)->setGeometry(0, 0, area.width() / 2, area.height() / 2);
    if (m_list)
        Frame(m_list.data())->setGeometry(area.width() / 2, 0, area.width() - width(), area.height());
    PlaceNotepad();
}

void frmBandView::PlaceNotepad()
{
    // The notepad, a window of its own, goes directly below the band view
    // with the view's outer size; it is placed, not shown.
    const QWidget *frame = Frame(this);
    // A sub-window's position is relative to its MDI area while the notepad is placed on the
    // screen, hence the mapping. A view at (100, 100) measuring 600 by 400 puts the notepad at
    // (100, 500).
    const QPoint corner = frame->parentWidget() != nullptr ? frame->parentWidget()->mapToGlobal(frame->pos())
                                                           : frame->frameGeometry().topLeft();
    const QSize outer = frame->frameGeometry().size();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (const ServingWindow *served = As<ServingWindow>(window);
            served != nullptr && served->ServedAs() == ServingWindowKind::Notepad)
            SetOuterGeometry(window, QRect(corner + QPoint(0, outer.height()), outer)); // its frame, once framed too
}

// Node keys are a letter followed by a number: "M17" is machine 17. The letter decides how much is
// known, from no machine at all down to one point, and whether a further level of the tree is
// loaded.
void frmBandView::NodeClick()
{
    // Returning here leaves m_lastKey alone, so the same node can still be handled by a later
    // signal.
    if (m_list && m_list->IsRefreshed())
        return;
    if (m_busy)
        return;
    const QString key = TreeNodeKeyOf(tvTreeView->currentItem());
    if (key.isEmpty() || key == m_lastKey)
        return;
    DbConnection *db = CurrentDatabase.Connection.get();
    const QChar letter = key.at(0);
    const qint32 number = key.mid(1).toInt();
    // Neither kind of node names a single machine, so machine and point are both cleared; an "I"
    // node also gets its machines loaded.
    if (letter == QLatin1Char('R') || letter == QLatin1Char('I')) {
        if (letter == QLatin1Char('I') && db != nullptr)
            FillTreeMachines(*db, tvTreeView, number, CurrentFilter.RRID);
        m_machine = 0;
        m_list->setPointID(0);
    } else if (letter == QLatin1Char('M')) {
        m_machine = number;
        if (db != nullptr)
            LoadBandPoints(*db, tvTreeView, number, CurrentFilter.RRID);
        m_list->setPointID(0);
    } else if (letter == QLatin1Char('S')) {
        m_point = number;
        // A point's key does not name its machine, so the number comes from the parent node: a
        // point below "M17" belongs to machine 17.
        const QString parent = TreeNodeKeyOf(tvTreeView->currentItem()->parent());
        m_machine = parent.mid(1).toInt();
        m_list->setMachineID(m_machine);
        m_list->setPointID(m_point);
    } else {
        // Any other letter changes neither the list nor the notepad, and is not remembered.
        return;
    }
    m_list->RefreshLIST(false);
    Refresh_Notepad();
    // Set last, after the list and the notepad have followed, so the key stands for a node that
    // was fully handled.
    m_lastKey = key;
}

// Does nothing when there is no command bar to set.
void frmBandView::SetCommandStates(bool open)
{
    WindowOpener *opener = TheWindowOpener();
    CommandBarControl *bar = opener != nullptr ? opener->CommandTools() : nullptr;
    if (bar == nullptr)
        return;
    bar->SetVisible(QStringLiteral("popWindow"), QStringLiteral("butWArrBandView"), open);
    bar->SetEnabled(QStringLiteral("bandToolSpectru"), QStringLiteral("butNotepad"), open);
}

void frmBandView::closeEvent(QCloseEvent *event)
{
    SavePlace(this, QStringLiteral("frmBandView"));
    if (m_list)
        SavePlace(m_list.data(), QStringLiteral("frmBandList"));
    // Must come before the toggle below, which closes the notepad; afterwards it would be stored
    // as hidden and not reopen with the next view.
    UserSettings::Instance().SetGroupMemberShown(Section, QStringLiteral("frmNotePad"), NotepadShown);
    SetCommandStates(false);
    if (m_list) {
        m_list->setIsQuickView(false);
        UnloadWindow(m_list.data());
    }
    if (NotepadShown)
        ToggleNotepadWindow();
    QWidget::closeEvent(event);
}

void frmBandView::resizeEvent(QResizeEvent *)
{
    tvTreeView->setGeometry(rect());
}

// ---------------------------------------------------------------- commands

namespace {

// Null when the active child is another kind of window, in which case the list commands do
// nothing.
frmBandList *ActiveBandList()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<frmBandList *>(opener->ActiveChildWindow()) : nullptr;
}

} // namespace

void RegisterBandViewCommands()
{
    RegisterCommand(QStringLiteral("ShowBandView"), std::function<void()>([] {
                        // A second call brings the existing view to the front instead of making
                        // another. Its frame is raised, since inside an MDI area that is the
                        // widget that overlaps the others.
                        if (frmBandView *open = frmBandView::Open()) {
                            Frame(open)->raise();
                            open->setFocus();
                            return;
                        }
                        (new frmBandView)->Load();
                    }));
    RegisterCommand(QStringLiteral("ArrangeBandView"), std::function<void()>([] {
                        if (frmBandView *open = frmBandView::Open())
                            open->BandWindowArrangeFirstTime();
                    }));
    RegisterCommand(QStringLiteral("ShowBandListMachinePicture"), std::function<void()>([] {
                        if (frmBandList *list = ActiveBandList())
                            ShowMachinePicture(list->MachineID());
                    }));
    RegisterCommand(QStringLiteral("ToggleBandListGrid"), std::function<void()>([] {
                        if (frmBandList *list = ActiveBandList())
                            list->setShowGrid(!list->ShowGrid());
                    }));
}
