// The graphic overview editor: the window, its tree of levels, the command bar
// and the picture inserted for a level. The tags on the picture and the
// picture area are in frmGWEGraphEditor_tags.cpp.

#include "views/ui/frmGWEGraphEditor.h"

#include "alarms/ui/ctrlAlarmnou.h"
#include "common/commandbarcontrol.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/editorcommands.h"
#include "views/ui/frmGWEGraphEditor_parts.h"
#include "views/ui/frmGWESelectPicture.h"
#include "common/programicons.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindowStateChangeEvent>

#include <cmath>

using namespace graph_editor_detail;

namespace {

// Runs the graphic overview editor: a tree of levels with check boxes on the left decides which
// picture and tags appear on the right, and command bar tools change that picture, its grid, lines
// and labels. Clicking or expanding a node passes through TvData_NodeClick or tvdata_Expand to
// ShowLevel and ShowPic. m_lastNodeShow then tells the bar tools which level's settings to save,
// while m_lastNodeClick and m_lastNodeBold follow the user's way through the tree. m_fillingTree
// and m_settingCheck keep changes made by the program from being taken for the user's. A new
// window needs Load before use, and the registered commands reach it through Open.
QPointer<frmGWEGraphEditor> &OpenEditor()
{
    // A QPointer turns null by itself when the window is destroyed, so Open gives null after a
    // close instead of a stale pointer.
    static QPointer<frmGWEGraphEditor> editor;
    return editor;
}

frmGWEGraphEditor::PromptHook &Prompt()
{
    // While the hook is empty, SetCaption asks with its own input dialog.
    static frmGWEGraphEditor::PromptHook hook;
    return hook;
}

// Null when there is no window opener. The callers test for it, so the editor also works without a
// command bar.
CommandBarControl *Bar()
{
    WindowOpener *opener = TheWindowOpener();
    return opener ? opener->CommandTools() : nullptr;
}

} // namespace

// ---------------------------------------------------------------- the window

frmGWEGraphEditor::frmGWEGraphEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGWEGraphEditor"));
    setWindowTitle(QStringLiteral("GraphEditor"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    // The window is still hidden, so Qt holds the resize event back until show. By then the child
    // widgets that resizeEvent lays out have been created.
    resize(861, 640); // 12915 x 9600 twips
    auto button = [this](const QString &name, const char *icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(ProgramIcon(QLatin1String(icon)));
        b->setIconSize(QSize(32, 32));
        b->setAutoRaise(true);
        return b;
    };
    cmdTagProp = button(QStringLiteral("cmdTagProp"), "document-properties");
    cmdTagProp->setToolTip(GetMessageText(QStringLiteral("Name"), 124));
    cmdColor = button(QStringLiteral("cmdColor"), "applications-graphics");
    cmdColor->setToolTip(GetMessageText(QStringLiteral("Picture"), 126));
    cmdExit = button(QStringLiteral("cmdExit"), "application-exit");
    connect(cmdTagProp, &QToolButton::clicked, this, &frmGWEGraphEditor::cmdTagProp_Click);
    connect(cmdColor, &QToolButton::clicked, this, &frmGWEGraphEditor::cmdColor_Click);
    connect(cmdExit, &QToolButton::clicked, this, &QDialog::close);

    m_frame1 = new QWidget(this);
    m_tree = new QTreeWidget(m_frame1);
    m_tree->setObjectName(QStringLiteral("TvData"));
    m_tree->setHeaderHidden(true);
    // A long name scrolls sideways instead of being cut.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Mouse events arrive at the viewport and key events at the tree itself, so both are watched;
    // eventFilter tells them apart by the watched object.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0)
            return;
        // Other changes of a node (its bold font) come here too: only a check
        // box the user changed runs the check handler. Nodes come unchecked.
        const int state = item->checkState(0);
        // kKnownCheckRole holds the check state last dealt with. A font change leaves the box
        // equal to it and ends below; a node without the role counts as unchecked.
        const QVariant known = item->data(0, kKnownCheckRole);
        const int previous = known.isValid() ? known.toInt() : int(Qt::Unchecked);
        // A change made by the program is only recorded. Storing the state emits itemChanged once
        // more, but that nested call stores an equal value, which emits nothing, so the recursion
        // ends.
        if (m_settingCheck || m_fillingTree) {
            item->setData(0, kKnownCheckRole, state);
            return;
        }
        if (state == previous)
            return;
        // Storing the state emits itemChanged again, and under the flag that nested call only
        // records. NodeCheck runs afterwards with the flag down, once for each change by the user.
        m_settingCheck = true;
        item->setData(0, kKnownCheckRole, state);
        m_settingCheck = false;
        NodeCheck(item);
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &frmGWEGraphEditor::tvdata_Expand);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &frmGWEGraphEditor::NodeCollapse);
    // Up, Down and the other keys that choose another node click it.
    NodeClickByKeys(m_tree, [this](QTreeWidgetItem *node) { TvData_NodeClick(node); });

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAutoFillBackground(true);
    m_picture2 = new GraphPictureArea(this, m_picture1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    // From here on Open finds this window, even before Load has run.
    OpenEditor() = this;
}

// Undoes minimising: the dialog returns to the state it had before, and its owner is brought back
// too if it went down with it.
void frmGWEGraphEditor::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !windowState().testFlag(Qt::WindowMinimized))
        return;
    // The old state without its minimised bit, so that a maximised window comes back maximised and
    // not in its normal size.
    const Qt::WindowStates before =
        static_cast<QWindowStateChangeEvent *>(event)->oldState() & ~Qt::WindowMinimized;
    // Deferred until the running state change has been handled. With this window as the timer's
    // context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, this, [this, before] {
        // A window manager minimises a dialog's owner with it.
        if (QWidget *owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
            owner != nullptr && owner->isMinimized())
            owner->setWindowState(owner->windowState() & ~Qt::WindowMinimized);
        if (isMinimized())
            setWindowState(before);
        raise();
        activateWindow();
    });
}

// The tree is deleted later, by the base class destructor. Taking the filters off here keeps
// events from its teardown away from a window whose own members are already gone.
frmGWEGraphEditor::~frmGWEGraphEditor()
{
    m_tree->viewport()->removeEventFilter(this);
    m_tree->removeEventFilter(this);
}

frmGWEGraphEditor *frmGWEGraphEditor::Open()
{
    return OpenEditor().data();
}

void frmGWEGraphEditor::SetPromptHook(PromptHook hook)
{
    Prompt() = std::move(hook);
}

// Brings the editor up in a fixed order: bar and captions, the window, the tree, then the first
// level. With a closed database the tree stays as it is and ResetGraphEditor does the rest.
void frmGWEGraphEditor::Load()
{
    m_formLoaded = false;
    m_gridShown = false;
    if (CommandBarControl *bar = Bar()) {
        bar->SetChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), false);
        bar->SetToolTip(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), QStringLiteral("Show Grid"));
    }
    TranslateActiveBar();
    // Showing first lets resizeEvent lay out the picture area, so it has been given a size before
    // ResetGraphEditor shows a level in it.
    show();
    // While this is set, tvdata_Expand and NodeCollapse return at once and a check change is only
    // recorded, so building the tree does not switch levels.
    m_fillingTree = true;
    if (Db().IsOpen()) {
        FillGraphTreePlants(Db(), m_tree, CurrentDatabase.OrvantaName);
        if (QTreeWidgetItem *root = m_tree->topLevelItem(0)) {
            m_lastNodeClick = root;
            SetBold(root, true);
            m_tree->setCurrentItem(root);
            m_lastNodeBold = root;
            m_lastNodeShow = root;
            root->setCheckState(0, Qt::Checked);
            root->setData(0, kKnownCheckRole, Qt::Checked);
            // Called directly because the check set above was only recorded while m_fillingTree is
            // set.
            NodeCheck(root);
            ShowStatusPath();
        }
    }
    m_fillingTree = false;
    // Must follow the clearing of m_fillingTree, since the click on the root that it makes relies
    // on the expand and collapse handlers working again.
    ResetGraphEditor();
    m_formLoaded = true;
}

// Returns to the top level: tags and picture are dropped, the root is checked and selected, and a
// click on it is carried out as if the user had made it.
void frmGWEGraphEditor::ResetGraphEditor()
{
    UnloadAllTags();
    m_picture3 = QImage();
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    // Without a tree there is no level to show, so just the emptied picture is painted.
    if (!root) {
        RepaintPicture2();
        return;
    }
    m_settingCheck = true;
    root->setCheckState(0, Qt::Checked);
    root->setData(0, kKnownCheckRole, Qt::Checked);
    m_settingCheck = false;
    m_tree->setCurrentItem(root);
    // A null m_lastNodeShow is what makes TvData_NodeClick show level 1. If it still held a node,
    // the click would at most refresh the picture.
    m_lastNodeShow = nullptr;
    m_lastNodeBold = root;
    TvData_NodeClick(root);
}

// The three point to items that the tree owns, so they have to be cleared when those items go.
// With m_lastNodeShow null, the next click on the root shows level 1 again.
void frmGWEGraphEditor::ResetNode()
{
    m_lastNodeClick = nullptr;
    m_lastNodeBold = nullptr;
    m_lastNodeShow = nullptr;
}

void frmGWEGraphEditor::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    const int w = width(), h = height() - m_status->sizeHint().height();
    cmdTagProp->setGeometry(3, 6, 49, 46);
    cmdColor->setGeometry(51, 6, 49, 46);
    cmdExit->setGeometry(117, 6, 49, 46);
    m_status->setGeometry(0, h, w, m_status->sizeHint().height());
    // Both columns start below the buttons; the tree takes a fifth of the width.
    const int top = cmdTagProp->y() + cmdTagProp->width() + 3;
    // At a window width of 861 the tree gets 172 pixels; the picture starts at 173 and is 861 -
    // 172 - 4 = 685 wide.
    const int frameWidth = w / 5;
    const int frameHeight = std::max(0, h - top - 3);
    m_frame1->setGeometry(0, top, frameWidth, frameHeight);
    m_tree->setGeometry(0, 3, frameWidth, frameHeight - 3);
    m_picture1->setGeometry(frameWidth + 1, top, std::max(0, w - frameWidth - 4), frameHeight);
    // Tag positions are saved as shares of the area, as SetSize writes them, and a share stands
    // for other twips once the area has changed. Picture and tags are therefore brought up again.
    ShowPic();
    RefreshPicture();
}

QSizeF frmGWEGraphEditor::Picture2InnerSize() const
{
    return QSizeF(m_picture2->width() * kTw, m_picture2->height() * kTw);
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem *frmGWEGraphEditor::SelectedNode() const
{
    return m_tree->currentItem();
}

// Accepts null, so callers can pass m_lastNodeBold before any node was bold. The flag is lowered
// at the end rather than restored, so a call placed inside another stretch guarded by
// m_settingCheck would end that guard early.
void frmGWEGraphEditor::SetBold(QTreeWidgetItem *node, bool bold)
{
    if (!node)
        return;
    m_settingCheck = true;
    QFont f = node->font(0);
    f.setBold(bold);
    node->setFont(0, f);
    m_settingCheck = false;
}

void frmGWEGraphEditor::ShowStatusPath()
{
    QStringList path;
    // Walks from the selected node up to the root and puts each name in front, giving
    // Root\Plant\Machine. With no selection the message is empty.
    for (QTreeWidgetItem *n = SelectedNode(); n; n = n->parent())
        path.prepend(n->text(0));
    m_status->showMessage(path.join(QLatin1Char('\\')));
}

// A second request before the timer fires replaces the first mark. The first timer then applies
// the newer one and the second finds nothing queued.
void frmGWEGraphEditor::QueueCheckMark(bool checked)
{
    m_pendingCheck = checked;
    m_checkMarkQueued = true;
    // In place of the focus moving to a button whose GotFocus sets the mark:
    // the mark is set once the event that asked for it has ended.
    QTimer::singleShot(0, this, &frmGWEGraphEditor::ApplyCheckMark);
}

// Runs from the timer or directly from eventFilter at the end of a mouse press. Whichever comes
// first clears the queue, and the later call does nothing.
void frmGWEGraphEditor::ApplyCheckMark()
{
    if (!m_checkMarkQueued)
        return;
    m_checkMarkQueued = false;
    QTreeWidgetItem *node = SelectedNode();
    if (!node)
        return;
    m_settingCheck = true;
    node->setCheckState(0, m_pendingCheck ? Qt::Checked : Qt::Unchecked);
    // The known state moves together with the box; otherwise the next itemChanged of this node
    // would look like a change by the user and run NodeCheck.
    node->setData(0, kKnownCheckRole, node->checkState(0));
    m_settingCheck = false;
}

// Handles a click by mouse, by key or from the program: closes the branch being left, fills in
// missing children, shows the level if needed and moves the active mark to the node's lamp.
// Children are looked up by the selected node, so callers make the clicked node current first.
void frmGWEGraphEditor::TvData_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (node != root) {
        if (m_lastNodeClick && m_lastNodeClick->parent()) {
            // Three cases. Going down to a child of the last clicked node closes nothing, going up
            // to its parent closes just the last node, and a jump elsewhere closes the whole
            // branch that is left.
            if (!SameText(m_lastNodeClick, node->parent()) && !SameText(m_lastNodeClick->parent(), node))
                CollapseLastBranch();
            else if (SameText(m_lastNodeClick->parent(), node))
                m_tree->collapseItem(m_lastNodeClick);
        }
    } else {
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (*it != root)
                m_tree->collapseItem(*it);
        }
        // Each collapse above moves the bold font to a parent through NodeCollapse, so the root
        // gets it only after the loop.
        SetBold(m_lastNodeBold, false);
        m_lastNodeBold = root;
        SetBold(root, true);
    }
    QTreeWidgetItem *selected = SelectedNode();
    // Children are read on demand: a checked node without any gets points below letter M or
    // machines below letter I. A node that already has children is not read again.
    if (node->checkState(0) == Qt::Checked && node->childCount() == 0 && selected) {
        const QChar letter = KeyLetter(selected);
        if (letter == QLatin1Char('M'))
            FillGraphTreePoints(Db(), m_tree, KeyNumber(selected));
        else if (letter == QLatin1Char('I'))
            FillGraphTreeMachines(Db(), m_tree, KeyNumber(selected));
    }
    m_lastNodeClick = node;
    // True for the first click after a reset. Later root clicks find m_lastNodeShow set and
    // refresh the picture only if the bold node is a different one.
    if (!m_lastNodeShow && node == root) {
        UnloadAllTags();
        ShowLevel(1, 0);
        m_lastNodeShow = node;
        ShowPic();
    } else if (!SameText(m_lastNodeShow, m_lastNodeBold)) {
        RefreshPicture();
    }
    ShowStatusPath();
    const int index = GraphNodeIndex(node);
    // The old lamp is deactivated before the new one is activated, so a repeated click on the same
    // node leaves its lamp active. An unchecked node just deactivates the old lamp.
    if (node->checkState(0) == Qt::Checked) {
        if (ctrlAlarmnou *old = Alarm(m_activeTagIndex))
            old->BaraDezActiva();
        if (ctrlAlarmnou *lamp = Alarm(index))
            lamp->BaraActiva();
        m_activeTagIndex = index;
    } else if (ctrlAlarmnou *old = Alarm(m_activeTagIndex)) {
        old->BaraDezActiva();
    }
}

// Climbs from the last clicked node, closing as it goes, until it stands beside the selected one.
// From a point under machine A to machine B of the same plant, it closes the point and A, then
// stops because A and B share a parent. m_lastNodeClick moves along, and the caller sets it anew.
void frmGWEGraphEditor::CollapseLastBranch()
{
    while (m_lastNodeClick && m_lastNodeClick->parent()) {
        m_tree->collapseItem(m_lastNodeClick);
        QTreeWidgetItem *selected = SelectedNode();
        if (selected && SameText(selected->parent(), m_lastNodeClick->parent()))
            return;
        // The selected node is the root and the climb has reached one of its direct children.
        // Stopping here keeps the root open.
        if (selected && !selected->parent() && !m_lastNodeClick->parent()->parent())
            return;
        m_tree->collapseItem(m_lastNodeClick->parent());
        m_lastNodeClick = m_lastNodeClick->parent();
    }
}

void frmGWEGraphEditor::tvdata_Expand(QTreeWidgetItem *node)
{
    if (m_fillingTree || !node || node == m_tree->topLevelItem(0))
        return;
    // The bold font goes to the node even if it is unchecked; the collapse just below then passes
    // it on to the parent through NodeCollapse.
    if (m_lastNodeBold) {
        SetBold(m_lastNodeBold, false);
        SetBold(node, true);
        m_lastNodeBold = node;
    }
    // An unchecked node cannot be opened: it is closed again at once and the picture stays on its
    // present level.
    if (node->checkState(0) != Qt::Checked) {
        m_tree->collapseItem(node);
        return;
    }
    UnloadAllTags();
    if (!node->isExpanded()) {
        // Without the blocked signals, this expansion would call the present handler a second
        // time.
        const QSignalBlocker block(m_tree);
        m_tree->expandItem(node);
    }
    const QChar letter = KeyLetter(node);
    if (letter == QLatin1Char('I'))
        ShowLevel(2, KeyNumber(node));
    else if (letter == QLatin1Char('M'))
        ShowLevel(3, KeyNumber(node));
    // ShownLevel reads this node's letter to find the level, so from now on picture and settings
    // are saved for the level just shown.
    m_lastNodeShow = node;
    ShowPic();
}

void frmGWEGraphEditor::NodeCollapse(QTreeWidgetItem *node)
{
    if (m_fillingTree || !node)
        return;
    // The root stays open: it is expanded again at once, with signals blocked so that
    // tvdata_Expand is not called for it.
    if (node == m_tree->topLevelItem(0)) {
        const QSignalBlocker block(m_tree);
        m_tree->expandItem(node);
        return;
    }
    SetBold(m_lastNodeBold, false);
    m_lastNodeBold = node->parent();
    SetBold(m_lastNodeBold, true);
}

// True swallows the key, false leaves it to the tree. Left and Right are swallowed, so they
// neither open nor close a node.
bool frmGWEGraphEditor::TreeKeyDown(int key)
{
    QTreeWidgetItem *selected = SelectedNode();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Escape:
        // On an open node Escape moves the selection one row up; on a closed one the key goes on.
        if (selected && selected->isExpanded()) {
            if (QTreeWidgetItem *above = m_tree->itemAbove(selected))
                m_tree->setCurrentItem(above);
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!selected)
            return true;
        // Enter closes an unchecked node. On a checked, closed node it refreshes the picture, but
        // only when the level shown is not that of the bold node.
        if (selected->checkState(0) != Qt::Checked)
            m_tree->collapseItem(selected);
        else if (!selected->isExpanded() && !SameText(m_lastNodeShow, m_lastNodeBold))
            RefreshPicture();
        return true;
    default:
        return false;
    }
}

void frmGWEGraphEditor::TreeMouseDown(QPoint position)
{
    QTreeWidgetItem *node = m_tree->itemAt(position);
    if (!node || SameText(node, m_lastNodeClick))
        return;
    // The node becomes current first because TvData_NodeClick reads the selection. Its check mark
    // is noted before the click is handled, so that ApplyCheckMark can write back the mark found
    // at the press.
    m_tree->setCurrentItem(node);
    QueueCheckMark(node->checkState(0) == Qt::Checked);
    TvData_NodeClick(node);
    ShowStatusPath();
}

void frmGWEGraphEditor::TreeMouseMove(Qt::MouseButtons buttons)
{
    QTreeWidgetItem *selected = SelectedNode();
    // Only an unchecked direct child of the level on the picture can be dragged, and only with the
    // left button alone.
    if (!selected || buttons != Qt::LeftButton || selected->checkState(0) == Qt::Checked
        || selected == m_tree->topLevelItem(0) || !SameText(selected->parent(), m_lastNodeShow))
        return;
    m_treeDragStarted = true;
    // The drag takes over the mime data, which carries the node's key as UTF-8. exec returns only
    // when the drag has ended.
    auto *drag = new QDrag(m_tree);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kNodeMime), TreeNodeKeyOf(selected).toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(selected->icon(0).pixmap(16, 16));
    drag->exec(Qt::CopyAction);
}

bool frmGWEGraphEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        if (TreeKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_treePressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            TreeMouseDown(m_treePressAt);
            // The press's mark is set when the press ends, before the release
            // that may toggle the check box: a release in the same batch of
            // events must not find it still pending, or the old mark would
            // come back over the box just checked and its lamp.
            ApplyCheckMark();
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            // With no button down the start point follows the pointer; once a button is held it
            // stays, and the drag begins after the system's drag distance.
            if (e->buttons() == Qt::NoButton)
                m_treePressAt = e->position().toPoint();
            else if ((e->position().toPoint() - m_treePressAt).manhattanLength() >= QApplication::startDragDistance())
                TreeMouseMove(e->buttons());
        }
    } else if (m_lampOf.contains(watched)) {
        const int index = m_lampOf.value(watched);
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            Alarm_MouseDown(index, e->button(), e->globalPosition().toPoint());
            break;
        }
        case QEvent::MouseMove:
            Alarm_MouseMove(index, static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
            break;
        case QEvent::MouseButtonRelease:
            Alarm_MouseUp(index);
            break;
        case QEvent::MouseButtonDblClick:
            Alarm_DblClick(index);
            // The one lamp event kept from the lamp itself; presses, moves and releases still
            // reach it after their handler.
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- command bar

void frmGWEGraphEditor::TranslateActiveBar()
{
    CommandBarControl *bar = Bar();
    if (!bar)
        return;
    struct Caption
    {
        const char *band;
        const char *tool;
        const char *english;
        int number;
    };
    static const Caption captions[] = {
        {"popPicture2", "butGrid", "Grid", 59},
        {"popPicture2", "butPicture", "Picture", 126},
        {"popPicture2", "butLines", "Line", 379},
        {"popGWETags", "butGWECaption", "Name", 124},
        {"popGWETags", "butGWESize", "Size", 460},
        {"popSize", "butSmall", "Small", 2004},
        {"popSize", "butMedium", "Medium", 2005},
        {"popSize", "butLarge", "Large", 2006},
        {"popGWETags", "butGWEBackColor", "BackColor", 2000},
        {"barColor", "miClrAuto", "Transparent", 2002},
        {"popLine", "butTick", "Tickness", 2011},
        {"popLine", "butLineColor", "Line Color", 2012},
    };
    for (const Caption &c : captions)
        bar->SetCaption(QLatin1String(c.band), QLatin1String(c.tool),
                        GetMessageText(QLatin1String(c.english), c.number));
    // One pass after the last caption, since translated texts change the width of the tools.
    bar->RecalcLayout();
}

void frmGWEGraphEditor::EnableTagTools(bool enabled)
{
    CommandBarControl *bar = Bar();
    if (!bar)
        return;
    bar->SetEnabled(QStringLiteral("popPicture2"), QStringLiteral("butLines"), enabled);
    for (const char *tool : {"butGWECaption", "butGWESize", "butGWEBackColor"})
        bar->SetEnabled(QStringLiteral("popGWETags"), QLatin1String(tool), enabled);
}

// Sizes 1, 2 and 3 stand for small, medium and large, so 2 checks butMedium alone. Any other value
// unchecks all three.
void frmGWEGraphEditor::CheckLabelSizeTool(int size)
{
    CommandBarControl *bar = Bar();
    if (!bar)
        return;
    const char *tools[] = {"butSmall", "butMedium", "butLarge"};
    for (int i = 0; i < 3; ++i)
        bar->SetChecked(QStringLiteral("popSize"), QLatin1String(tools[i]), size == i + 1);
}

void frmGWEGraphEditor::ShowGrid()
{
    m_gridShown = !m_gridShown;
    if (CommandBarControl *bar = Bar())
        bar->SetChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), m_gridShown);
    m_grid.clear();
    if (m_gridShown) {
        const QSizeF area = Picture2InnerSize();
        const qint64 w = std::llround(area.width()), h = std::llround(area.height());
        // Whole-number tenths: a width of 10005 twips gives a spacing of 1000 and lines at 0, 1000
        // ... 10000, the last one 5 twips short of the edge.
        const qint64 sx = w / 10, sy = h / 10;
        // An area under 10 twips either way has no spacing: no grid then.
        if (sx > 0 && sy > 0) {
            for (qint64 x = 0; x <= w; x += sx)
                m_grid << QLineF(double(x), 0, double(x), double(h));
            for (qint64 y = 0; y <= h; y += sy)
                m_grid << QLineF(0, double(y), double(w), double(y));
        }
    }
    m_picture2->update();
}

// Goes by the level on the picture and not by the selected node, which may be a tag on it. The
// result 0 means there is no level to save to, and callers stop there.
int frmGWEGraphEditor::ShownLevel(qint32 *key) const
{
    *key = KeyNumber(m_lastNodeShow);
    switch (KeyLetter(m_lastNodeShow).unicode()) {
    case 'R':
        return 1;
    case 'I':
        return 2;
    case 'M':
        return 3;
    default:
        return 0;
    }
}

void frmGWEGraphEditor::SetBack(int Style, qint32 Color)
{
    QTreeWidgetItem *node = SelectedNode();
    const int i = GraphNodeIndex(node);
    ctrlAlarmnou *lamp = Alarm(i);
    if (i <= 1 || !lamp)
        return;
    lamp->setBackStyle(static_cast<qint16>(Style));
    // The caller may ask to keep the colour; it is then read back from the lamp, so that the saved
    // change holds a real colour and not the marker value.
    if (Color == KeepCurrentColor)
        Color = FromColor(lamp->BackColorImage());
    else
        lamp->setBackColorImage(ToColor(Color));
    GraphicTagChange change;
    change.BackStyle = static_cast<qint16>(Style);
    change.BackColor = Color;
    lamp->Deseneaza();
    SaveTagChange(i, change);
}

void frmGWEGraphEditor::BackOrLine(int Varianta, int Stil, qint32 Culoare)
{
    if (Varianta == 1)
        SetBack(Stil, Culoare);
    else
        SetLine(Stil, Culoare);
}

// KeepCurrentColor means style 0, which for lines hides them, with the colour retained. Any other
// value sets style 1 in that colour. ColorMenuTarget 1 is the tag's background, anything else the
// lines.
void frmGWEGraphEditor::ColorMenuChoice(qint32 colour)
{
    if (colour == KeepCurrentColor) {
        if (ColorMenuTarget == 1)
            SetBack(0, KeepCurrentColor);
        else
            SetLine(0, KeepCurrentColor);
        return;
    }
    BackOrLine(ColorMenuTarget, 1, colour);
}

void frmGWEGraphEditor::SetCaption()
{
    QTreeWidgetItem *node = SelectedNode();
    const int i = GraphNodeIndex(node);
    if (i <= 1)
        return;
    const QString title = QStringLiteral("GraphEditor");
    const QString prompt = GetMessageText(QStringLiteral("Enter new name for"), 116) + QStringLiteral("  ") + node->text(0);
    std::optional<QString> answer;
    if (Prompt()) {
        answer = Prompt()(title, prompt);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (ok)
            answer = text;
    }
    // Cancelling and an empty text both leave the name as it was.
    if (!answer || answer->isEmpty())
        return;
    GraphicTagChange change;
    change.Caption = *answer;
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    // Written before the lamp is changed, so a failed write leaves the old name on the picture.
    const WriteOutcome outcome = SaveGraphicTag(Db(), kind, KeyNumber(node), change);
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        return;
    }
    if (ctrlAlarmnou *lamp = Alarm(i)) {
        lamp->setAlarmCaption(*answer);
        lamp->Deseneaza();
    }
}

// Changes the picture first and saves afterwards, so a failed write needs RefreshPicture. Hidden
// lines keep their colour for the next time they are shown.
void frmGWEGraphEditor::SetLine(int IsLine, qint32 Color)
{
    for (Tag &tag : m_tags) {
        tag.Line.Visible = IsLine != 0;
        if (IsLine != 0 && Color != KeepCurrentColor)
            tag.Line.BorderColor = Color;
        tag.Handle.Visible = IsLine != 0;
        tag.Handle.BackColor = tag.Line.BorderColor;
    }
    // The saved setting needs an actual colour: that of the last tag, or 0 on a picture without
    // tags.
    if (Color == KeepCurrentColor)
        Color = m_tags.isEmpty() ? 0 : m_tags.last().Line.BorderColor;
    m_picture2->update();
    qint32 key = 0;
    const int level = ShownLevel(&key);
    if (level == 0)
        return;
    GraphicSettingsChange change;
    change.LinesShown = IsLine != 0;
    change.LineColor = Color;
    const WriteOutcome outcome = SaveGraphicPictureSettings(Db(), level, key, change);
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        RefreshPicture();
    }
}

void frmGWEGraphEditor::SetSize(int pSize)
{
    const int current = m_tags.isEmpty() || !m_tags.last().Lamp ? 1 : m_tags.last().Lamp->SizeType();
    if (current == pSize)
        return;
    qint32 key = 0;
    const int level = ShownLevel(&key);
    // The empty-area test also protects the divisions by width and height further down.
    if (level == 0 || Picture2InnerSize().isEmpty())
        return;
    GraphicSettingsChange settings;
    settings.LabelSize = pSize;
    const WriteOutcome outcome = SaveGraphicPictureSettings(Db(), level, key, settings);
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        return;
    }
    CheckLabelSizeTool(pSize);
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    for (auto it = m_tags.begin(); it != m_tags.end(); ++it) {
        Tag &tag = *it;
        if (!tag.Lamp)
            continue;
        tag.Lamp->setSizeType(pSize);
        tag.Lamp->Deseneaza();
        // A larger lamp is pushed back inside the area. With a width of 10000, a lamp 1500 wide at
        // 9000 moves to 8500.
        double left = tag.Left, top = tag.Top;
        if (left + LampWidth(tag) > w)
            left = w - LampWidth(tag);
        if (top + LampHeight(tag) > h)
            top = h - LampHeight(tag);
        PlaceLamp(tag, left, top);
        // The line starts at the centre of the lamp, so it has to follow both the new size and the
        // new position.
        tag.Line.X1 = left + LampWidth(tag) / 2;
        tag.Line.Y1 = top + LampHeight(tag) / 2;
        RenewGeometryTexts(tag);
        GraphicTagChange change;
        // Saved as shares of the area, independent of the window size. The lamp at 8500 of 10000
        // gives LabelLeft 0.85, and its centre at 9250 gives LineX1 0.925.
        change.LineX1 = float(tag.Line.X1 / w);
        change.LineY1 = float(tag.Line.Y1 / h);
        change.LabelLeft = float(left / w);
        change.LabelTop = float(top / h);
        QTreeWidgetItem *node = FindGraphNode(m_tree, it.key());
        const WriteOutcome saved =
            SaveGraphicTag(Db(), GraphicKindOfLetter(KeyLetter(node)), KeyNumber(node), change);
        // Tags are written one by one, so those before the failure are already saved in the new
        // size. The refresh replaces the half-changed picture and the remaining tags are left
        // alone.
        if (!saved.IsWritten()) {
            ReportFailure(saved);
            RefreshPicture();
            return;
        }
    }
    m_picture2->update();
}

// The present width is read from the last tag and counts as 1 without tags. Saving comes before
// the change on screen, so a failure leaves the lines as they were and needs no refresh.
void frmGWEGraphEditor::SetLineTickness(int pTick)
{
    const int current = m_tags.isEmpty() ? 1 : m_tags.last().Line.BorderWidth;
    if (current == pTick)
        return;
    qint32 key = 0;
    const int level = ShownLevel(&key);
    if (level == 0)
        return;
    GraphicSettingsChange change;
    change.LineWidth = pTick;
    const WriteOutcome outcome = SaveGraphicPictureSettings(Db(), level, key, change);
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        return;
    }
    for (Tag &tag : m_tags)
        tag.Line.BorderWidth = pTick;
    m_picture2->update();
}

// ---------------------------------------------------------------- pictures

bool frmGWEGraphEditor::GoShowForm(const QString &path)
{
    return frmGWESelectPicture::Instance(this).Prepare(path);
}

void frmGWEGraphEditor::InsertPicture()
{
    static QString lastFile; // offered again while the program runs
    const QString filter = QStringLiteral(
        "(*.bmp,*.jpg,*.png,*.gif,*.wmf,*.rle,*.cur,*.ico)|*.bmp;*.jpg;*.png;*.gif;*.wmf;*.rle;*.cur;*.ico| "
        "(*.bmp)|*.bmp| (*.jpg)|*.jpg| (*.png)|*.png| (*.gif)|*.gif| (*.wmf)|*.wmf| (*.rle)|*.rle| (*.cur)|*.cur| "
        "(*.ico)|*.ico");
    // Asks again until GoShowForm accepts a file; cancelling or an empty name leaves without a
    // change.
    for (;;) {
        QString name = lastFile, title, chosenFilter = filter;
        bool readOnly = false;
        qint32 index = 1;
        qint32 flags = 0x28100C;
        if (!EditorDialog().VBGetOpenFileName(name, title, true, false, readOnly, true, chosenFilter, index, QString(),
                                              GetMessageText(QStringLiteral("Picture File"), 262), QString(), this,
                                              flags))
            return;
        if (name.isEmpty())
            return;
        // Remembered before the file is tried, so a refused one is offered again in the next
        // round.
        lastFile = name;
        if (GoShowForm(name))
            break;
    }
    // GoShowForm prepared this dialog with the chosen file in the loop above, so it only has to be
    // shown now.
    frmGWESelectPicture &dialog = frmGWESelectPicture::Instance(this);
    dialog.ShowModal();
    if (dialog.ReturnVal() != QLatin1String("OK"))
        return;
    m_picture3 = dialog.Region();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The chosen region is encoded as a bitmap in memory, whatever the format of the file. A null
    // region is reported in the same way as failed encoding.
    if (m_picture3.isNull() || !m_picture3.save(&buffer, "BMP")) {
        ReportPictureFailure(WriteOutcome::Failed(GetMessageText(QStringLiteral("The picture could not be written as a bitmap."), 14761)));
        return;
    }
    qint32 key = 0;
    WriteOutcome outcome;
    switch (ShownLevel(&key)) {
    case 1:
        outcome = SaveGraphDatabasePicture(Db(), bytes);
        break;
    case 2:
        outcome = SaveGraphPlantPicture(Db(), bytes, key);
        break;
    case 3:
        outcome = SaveGraphMachinePicture(Db(), bytes, key);
        break;
    default:
        break;
    }
    if (!outcome.IsWritten()) {
        ReportPictureFailure(outcome);
        return;
    }
    RepaintPicture2();
}

// ---------------------------------------------------------------- commands

namespace {

// Keeps to one editor at a time: an open one is brought to the front and nothing is loaded anew.
void ShowGraphViewEditor()
{
    if (frmGWEGraphEditor *open = frmGWEGraphEditor::Open()) {
        open->raise();
        open->activateWindow();
        return;
    }
    WindowOpener *opener = TheWindowOpener();
    // Null when there is no opener or its owner is not a widget; the editor then opens without a
    // parent.
    auto *owner = opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    auto *editor = new frmGWEGraphEditor(owner);
    // Closing deletes the window, which empties the pointer behind Open, so the next command
    // builds a new editor.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Modality and the maximised state have to be set before Load, because Load shows the window
    // and Qt applies a changed modality only at the next show.
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setWindowState(editor->windowState() | Qt::WindowMaximized);
    editor->Load();
}

} // namespace

void RegisterGraphEditorCommands()
{
    RegisterCommand(QStringLiteral("ShowGraphViewEditor"), std::function<void()>([] { ShowGraphViewEditor(); }));
    // Wraps a call so that the editor is looked up when the command runs. The commands can thus be
    // registered once, before any window exists, and do nothing while none is open.
    auto onEditor = [](std::function<void(frmGWEGraphEditor &, int)> call) {
        return CommandRoutine([call = std::move(call)](const CommandArgument &argument) {
            if (frmGWEGraphEditor *editor = frmGWEGraphEditor::Open())
                call(*editor, argument.number);
        });
    };
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.ShowGrid"),
                    onEditor([](frmGWEGraphEditor &e, int) { e.ShowGrid(); }));
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.InsertPicture"),
                    onEditor([](frmGWEGraphEditor &e, int) { e.InsertPicture(); }));
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.SetLineTickness"),
                    onEditor([](frmGWEGraphEditor &e, int n) { e.SetLineTickness(n); }));
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.SetSize"),
                    onEditor([](frmGWEGraphEditor &e, int n) { e.SetSize(n); }));
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.SetCaption"),
                    onEditor([](frmGWEGraphEditor &e, int) { e.SetCaption(); }));
    // The command's number carries the colour here, with KeepCurrentColor as a possible value.
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"),
                    onEditor([](frmGWEGraphEditor &e, int colour) { e.ColorMenuChoice(colour); }));
}
