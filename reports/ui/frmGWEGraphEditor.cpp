/*
 * Runs an editor window in which the plants, machines and points of a hierarchy tree are placed as
 * movable tags on a background picture, one picture for each level. The tree steers the picture:
 * the bold node names the level that is wanted, m_lastNodeShow the level on view, and
 * RefreshPicture brings the second in line with the first. Loading a level takes three steps in a
 * fixed order: UnloadAllTags, ShowLevel, then ShowPic. Positions on screen are in twips, while the
 * texts kept in a tag and the database hold fractions of the picture size, so a resize can
 * recompute them. A tag's move is written to the database when the mouse is released; menu changes
 * are written at once.
 */
#include "reports/ui/frmGWEGraphEditor.h"

#include "alarms/ui/ctrlAlarmnou.h"
#include "common/commandbarcontrol.h"
#include "common/messages.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/hierarchypicture.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/editorcommands.h"
#include "reports/ui/frmGWESelectPicture.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QImageReader>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace {

constexpr double kTw = 15.0;          // twips per screen pixel
// Side of the square at the free end of a tag's line: 135 twips / 15 = 9 pixels.
constexpr double kHandleSize = 135.0; // twips
const char *const kNodeMime = "application/x-orvanta-graph-node";
// Item data role holding the check state last seen for a node. The change handler compares with it
// to tell a changed check box from other changes such as a new font.
constexpr int kKnownCheckRole = Qt::UserRole + 3;

// The editor constructed last. The pointer clears itself when the window is destroyed, so Open()
// then gives null and no one has to reset it.
QPointer<frmGWEGraphEditor> &OpenEditor()
{
    static QPointer<frmGWEGraphEditor> editor;
    return editor;
}

frmGWEGraphEditor::PromptHook &Prompt()
{
    static frmGWEGraphEditor::PromptHook hook;
    return hook;
}

// Stored colours keep red in the low byte: 0xFF8000 becomes red 0, green 128, blue 255. Bits above
// the low 24 are dropped.
QColor ToColor(qint32 bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// Inverse of ToColor. Alpha is not carried, so a half transparent colour comes back opaque.
qint32 FromColor(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// Nodes are compared by their shown text, not by identity. A null on either side counts as
// different, even null against null, so callers may pass a missing parent or an unset m_lastNode
// pointer without checking first.
bool SameText(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    return a && b && a->text(0) == b->text(0);
}

QChar KeyLetter(const QTreeWidgetItem *node)
{
    const QString key = TreeNodeKeyOf(node);
    return key.isEmpty() ? QChar() : key.at(0);
}

// The key starts at 0, so a key text the parser takes nothing from yields 0.
qint32 KeyNumber(const QTreeWidgetItem *node)
{
    QChar letter;
    qint32 key = 0;
    ParseTreeNodeKey(TreeNodeKeyOf(node), &letter, &key);
    return key;
}

// Geometry is kept with float precision, hence the cast and the 7 significant digits. The text
// follows the default locale, so 0.25 may be written with a comma; the separator between numbers
// is therefore '#'.
QString Number(double value)
{
    return QLocale().toString(static_cast<float>(value), 'g', 7);
}

// Splits a geometry text into its numbers; empty when one is no number.
QVector<double> Numbers(const QString &text, int count)
{
    const QStringList parts = text.split(QLatin1Char('#'));
    // An empty text splits into one empty part, so a tag whose geometry was never set fails here
    // and gives no values.
    if (parts.size() != count)
        return {};
    QVector<double> values;
    for (const QString &part : parts) {
        bool ok = false;
        // Must use the same locale as Number, or a text written with a decimal comma would not
        // read back.
        const float v = QLocale().toFloat(part, &ok);
        if (!ok)
            return {};
        values << v;
    }
    return values;
}

// Null when there is no window opener. The callers test for it, so the editor also works without a
// command bar.
CommandBarControl *Bar()
{
    WindowOpener *opener = TheWindowOpener();
    return opener ? opener->CommandTools() : nullptr;
}

void PopUp(const QString &band)
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->PopUpBand(band);
}

// Precondition: CurrentDatabase.Connection is set, as it is dereferenced without a test. Load asks
// IsOpen() before it fills the tree.
DbConnection &Db()
{
    return *CurrentDatabase.Connection;
}

} // namespace

// ---------------------------------------------------------------- the window

frmGWEGraphEditor::frmGWEGraphEditor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGWEGraphEditor"));
    setWindowTitle(QStringLiteral("GraphEditor"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);
    resize(861, 640); // 12915 x 9600 twips
    // The buttons are children of the dialog, so Qt deletes them with it. No layout manager is
    // used: their places are set in resizeEvent.
    auto button = [this](const QString &name, const char *icon) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(QIcon::fromTheme(QLatin1String(icon)));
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
    // Mouse events of an item view arrive at its viewport and key events at the view itself, so
    // both need the filter.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    // Connected before the tree is filled, so filling and every later change of an item passes
    // through here. The two flags tested below separate changes made by this code from those of
    // the user.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (column != 0)
            return;
        // Other changes of a node (its bold font) come here too: only a check
        // box the user changed runs the check handler. Nodes come unchecked.
        const int state = item->checkState(0);
        const QVariant known = item->data(0, kKnownCheckRole);
        const int previous = known.isValid() ? known.toInt() : int(Qt::Unchecked);
        // Changes made by the code are only noted in the role, without running NodeCheck. If they
        // were not noted, the user's next change would be compared with an outdated state and
        // might be missed.
        if (m_settingCheck || m_fillingTree) {
            item->setData(0, kKnownCheckRole, state);
            return;
        }
        if (state == previous)
            return;
        // Storing the role is itself an item change and calls this handler again. The flag sends
        // that nested call into the branch above instead of on to NodeCheck.
        m_settingCheck = true;
        item->setData(0, kKnownCheckRole, state);
        m_settingCheck = false;
        NodeCheck(item);
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this, &frmGWEGraphEditor::tvdata_Expand);
    connect(m_tree, &QTreeWidget::itemCollapsed, this, &frmGWEGraphEditor::NodeCollapse);

    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setAutoFillBackground(true);
    // The picture area is a child of m_picture1, which acts as its viewport: ShowPic sizes it and
    // RepaintPicture2 centres it there.
    m_picture2 = new GraphPictureArea(this, m_picture1);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    OpenEditor() = this;
}

// The tree is a child widget and is destroyed only after this class's own members. The filters are
// taken off first, so no late event of the tree is sent to a filter whose state is gone.
frmGWEGraphEditor::~frmGWEGraphEditor()
{
    m_tree->viewport()->removeEventFilter(this);
    m_tree->removeEventFilter(this);
}

frmGWEGraphEditor *frmGWEGraphEditor::Open()
{
    return OpenEditor().data();
}

// The hook replaces the input dialog in SetCaption. It is shared by all editors and stays set
// until replaced; an empty hook brings the dialog back.
void frmGWEGraphEditor::SetPromptHook(PromptHook hook)
{
    Prompt() = std::move(hook);
}

// Shows the window, fills the tree and opens the top level. While m_formLoaded is false
// RefreshPicture does nothing, so the resize events caused by show() cannot read a level before
// the tree is there.
void frmGWEGraphEditor::Load()
{
    m_formLoaded = false;
    m_gridShown = false;
    if (CommandBarControl *bar = Bar()) {
        bar->SetChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), false);
        bar->SetToolTip(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), QStringLiteral("Show Grid"));
    }
    TranslateActiveBar();
    show();
    // Silences the check, expand and collapse handlers while nodes are added. It must be cleared
    // again before ResetGraphEditor, whose click on the root relies on them.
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
            NodeCheck(root);
            ShowStatusPath();
        }
    }
    m_fillingTree = false;
    // Does the first real load: it clears m_lastNodeShow, which makes the click on the root read
    // level 1. RefreshPicture could not do so here, as the form does not yet count as loaded.
    ResetGraphEditor();
    m_formLoaded = true;
}

// Puts the editor back on the top level. Also handles an empty tree, where only the tags and the
// picture are cleared.
void frmGWEGraphEditor::ResetGraphEditor()
{
    UnloadAllTags();
    m_picture3 = QImage();
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (!root) {
        RepaintPicture2();
        return;
    }
    m_settingCheck = true;
    root->setCheckState(0, Qt::Checked);
    root->setData(0, kKnownCheckRole, Qt::Checked);
    m_settingCheck = false;
    m_tree->setCurrentItem(root);
    // A null here is what TvData_NodeClick looks for on the root. With the old node left in place
    // it would skip loading level 1.
    m_lastNodeShow = nullptr;
    m_lastNodeBold = root;
    TvData_NodeClick(root);
}

// Forgets the remembered nodes without touching the tree. The three are plain pointers to tree
// items, so they have to be dropped when the items go away.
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
    const int frameWidth = w / 5;
    const int frameHeight = std::max(0, h - top - 3);
    m_frame1->setGeometry(0, top, frameWidth, frameHeight);
    m_tree->setGeometry(0, 3, frameWidth, frameHeight - 3);
    m_picture1->setGeometry(frameWidth + 1, top, std::max(0, w - frameWidth - 4), frameHeight);
    // ShowPic fits the picture and the tags already loaded to the new viewport. RefreshPicture
    // then reads the level again, but only once Load has finished.
    ShowPic();
    RefreshPicture();
}

// Size of the picture area in twips, the unit of all tag geometry. It is taken from the widget's
// whole pixels, so a fraction times this size matches what is really on screen.
QSizeF frmGWEGraphEditor::Picture2InnerSize() const
{
    return QSizeF(m_picture2->width() * kTw, m_picture2->height() * kTw);
}

// ---------------------------------------------------------------- tree

QTreeWidgetItem *frmGWEGraphEditor::SelectedNode() const
{
    return m_tree->currentItem();
}

void frmGWEGraphEditor::SetBold(QTreeWidgetItem *node, bool bold)
{
    if (!node)
        return;
    // A new font raises itemChanged, hence the flag. It is set to false at the end, not restored,
    // so calling this inside another section guarded by m_settingCheck would end that guard early.
    m_settingCheck = true;
    QFont f = node->font(0);
    f.setBold(bold);
    node->setFont(0, f);
    m_settingCheck = false;
}

void frmGWEGraphEditor::ShowStatusPath()
{
    // Walks from the selected node up to the top, adding each name in front, so the path reads
    // from the root down.
    QStringList path;
    for (QTreeWidgetItem *n = SelectedNode(); n; n = n->parent())
        path.prepend(n->text(0));
    m_status->showMessage(path.join(QLatin1Char('\\')));
}

// The mark goes to the node selected when the timer fires, not the one selected now. There is one
// pending value, so of several requests in the same event the last one decides. The dialog is the
// timer's context, so nothing runs once it is destroyed.
void frmGWEGraphEditor::QueueCheckMark(bool checked)
{
    m_pendingCheck = checked;
    // In place of the focus moving to a button whose GotFocus sets the mark:
    // the mark is set once the event that asked for it has ended.
    QTimer::singleShot(0, this, [this] {
        QTreeWidgetItem *node = SelectedNode();
        if (!node)
            return;
        // The mark is set under the flag, so correcting a box cannot run NodeCheck and add or
        // delete a tag.
        m_settingCheck = true;
        node->setCheckState(0, m_pendingCheck ? Qt::Checked : Qt::Unchecked);
        node->setData(0, kKnownCheckRole, node->checkState(0));
        m_settingCheck = false;
    });
}

// Reacts to a click on a node: folds the branch left behind, fills missing children, brings the
// picture to the wanted level and highlights the node's tag. The caller must have made the node
// current before, because CollapseLastBranch, the filling and the status path read the selected
// node.
void frmGWEGraphEditor::TvData_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    QTreeWidgetItem *root = m_tree->topLevelItem(0);
    if (node != root) {
        // Three cases. Going down to a child of the last node folds nothing. Going up to its
        // parent folds just the last node. Any other move, such as to a sibling or another branch,
        // folds the old branch.
        if (m_lastNodeClick && m_lastNodeClick->parent()) {
            if (!SameText(m_lastNodeClick, node->parent()) && !SameText(m_lastNodeClick->parent(), node))
                CollapseLastBranch();
            else if (SameText(m_lastNodeClick->parent(), node))
                m_tree->collapseItem(m_lastNodeClick);
        }
    } else {
        // Each collapse moves the bold mark to the parent through NodeCollapse, so the root is
        // made bold after the loop, not before it.
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (*it != root)
                m_tree->collapseItem(*it);
        }
        SetBold(m_lastNodeBold, false);
        m_lastNodeBold = root;
        SetBold(root, true);
    }
    QTreeWidgetItem *selected = SelectedNode();
    if (node->checkState(0) == Qt::Checked && node->childCount() == 0 && selected) {
        const QChar letter = KeyLetter(selected);
        if (letter == QLatin1Char('M'))
            FillGraphTreePoints(Db(), m_tree, KeyNumber(selected));
        else if (letter == QLatin1Char('I'))
            FillGraphTreeMachines(Db(), m_tree, KeyNumber(selected));
    }
    m_lastNodeClick = node;
    // Nothing is on view yet, which ResetGraphEditor arranges. Later clicks take the other branch,
    // and reload only if folding has moved the bold mark away from the node on view.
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
    // The old tag is dimmed before the new one is lit, so clicking the same node twice leaves its
    // tag lit. For an unchecked node the old tag is only dimmed.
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

// Folds upwards from the last clicked node until it stands beside the selected one. Example: from
// a machine of plant A to plant B, the first round folds the machine and A and moves up to A; in
// the second round A and B share a parent, so the loop ends. It moves m_lastNodeClick, which the
// caller then sets anew.
void frmGWEGraphEditor::CollapseLastBranch()
{
    while (m_lastNodeClick && m_lastNodeClick->parent()) {
        m_tree->collapseItem(m_lastNodeClick);
        QTreeWidgetItem *selected = SelectedNode();
        if (selected && SameText(selected->parent(), m_lastNodeClick->parent()))
            return;
        // The selected node is the root and the last one is directly below it, so nothing higher
        // is left to fold.
        if (selected && !selected->parent() && !m_lastNodeClick->parent()->parent())
            return;
        m_tree->collapseItem(m_lastNodeClick->parent());
        m_lastNodeClick = m_lastNodeClick->parent();
    }
}

// Opens the level below a node. It runs when the user expands a node in the tree and directly from
// Alarm_DblClick; the root is left out, as its level is loaded by a click.
void frmGWEGraphEditor::tvdata_Expand(QTreeWidgetItem *node)
{
    if (m_fillingTree || !node || node == m_tree->topLevelItem(0))
        return;
    if (m_lastNodeBold) {
        SetBold(m_lastNodeBold, false);
        SetBold(node, true);
        m_lastNodeBold = node;
    }
    // A node without a tag cannot be opened. Folding it again runs NodeCollapse, which gives the
    // bold mark just set back to the parent.
    if (node->checkState(0) != Qt::Checked) {
        m_tree->collapseItem(node);
        return;
    }
    UnloadAllTags();
    // True when called from Alarm_DblClick on a closed node. Signals are blocked because expanding
    // would call this method again and load the level twice.
    if (!node->isExpanded()) {
        const QSignalBlocker block(m_tree);
        m_tree->expandItem(node);
    }
    const QChar letter = KeyLetter(node);
    if (letter == QLatin1Char('I'))
        ShowLevel(2, KeyNumber(node));
    else if (letter == QLatin1Char('M'))
        ShowLevel(3, KeyNumber(node));
    m_lastNodeShow = node;
    ShowPic();
}

void frmGWEGraphEditor::NodeCollapse(QTreeWidgetItem *node)
{
    // The bold mark goes to the parent, but the picture is not reloaded here. The next click on a
    // node, or Enter, finds the bold node and the node on view different and refreshes.
    if (m_fillingTree || !node)
        return;
    if (node == m_tree->topLevelItem(0)) {
        // The root is kept open: it is expanded again at once, without signals.
        const QSignalBlocker block(m_tree);
        m_tree->expandItem(node);
        return;
    }
    SetBold(m_lastNodeBold, false);
    m_lastNodeBold = node->parent();
    SetBold(m_lastNodeBold, true);
}

// Returns true when the key is used up and must not reach the tree. Left and Right are swallowed,
// so the arrow keys cannot open or close a level.
bool frmGWEGraphEditor::TreeKeyDown(int key)
{
    QTreeWidgetItem *selected = SelectedNode();
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        return true;
    case Qt::Key_Escape:
        // Escape leaves an open node by selecting the one above it. On a closed node the key is
        // passed on.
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
        // Enter folds an unchecked node. On a checked, closed one it refreshes the picture if
        // folding has left another level on view.
        if (selected->checkState(0) != Qt::Checked)
            m_tree->collapseItem(selected);
        else if (!selected->isExpanded() && !SameText(m_lastNodeShow, m_lastNodeBold))
            RefreshPicture();
        return true;
    default:
        return false;
    }
}

// Runs before the tree handles the press. A second press on the node clicked last is left to the
// tree alone, which lets its check box work without the branch being folded or loaded again.
void frmGWEGraphEditor::TreeMouseDown(QPoint position)
{
    QTreeWidgetItem *node = m_tree->itemAt(position);
    if (!node || SameText(node, m_lastNodeClick))
        return;
    // The node must be current before TvData_NodeClick, which works on the selected node. The
    // queued mark keeps the state the box had when the mouse went down.
    m_tree->setCurrentItem(node);
    QueueCheckMark(node->checkState(0) == Qt::Checked);
    TvData_NodeClick(node);
    ShowStatusPath();
}

// A node can be dragged when it is unchecked, so has no tag yet, and its parent is the node on
// view. Otherwise the tag would belong to another picture.
void frmGWEGraphEditor::TreeMouseMove(Qt::MouseButtons buttons)
{
    QTreeWidgetItem *selected = SelectedNode();
    if (!selected || buttons != Qt::LeftButton || selected->checkState(0) == Qt::Checked
        || selected == m_tree->topLevelItem(0) || !SameText(selected->parent(), m_lastNodeShow))
        return;
    // The drop handler takes the selected node and this flag, not the dragged data; the data only
    // lets the picture area recognise the drag. The flag has to be set before exec(), which
    // returns after the drop.
    m_treeDragStarted = true;
    auto *drag = new QDrag(m_tree);
    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kNodeMime), TreeNodeKeyOf(selected).toUtf8());
    drag->setMimeData(mime);
    drag->setPixmap(selected->icon(0).pixmap(16, 16));
    drag->exec(Qt::CopyAction);
}

// Handles keys of the tree, the mouse on its viewport and the mouse on the lamps. Except for the
// keys used up and the double click, events go on to their widget afterwards.
bool frmGWEGraphEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tree && event->type() == QEvent::KeyPress) {
        if (TreeKeyDown(static_cast<QKeyEvent *>(event)->key()))
            return true;
    } else if (watched == m_tree->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_treePressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            TreeMouseDown(m_treePressAt);
        } else if (event->type() == QEvent::MouseMove) {
            auto *e = static_cast<QMouseEvent *>(event);
            // With no button down the start point follows the mouse. With one down, a drag starts
            // only after the system's drag distance, so a slightly shaky click stays a click.
            if (e->buttons() == Qt::NoButton)
                m_treePressAt = e->position().toPoint();
            else if ((e->position().toPoint() - m_treePressAt).manhattanLength() >= QApplication::startDragDistance())
                TreeMouseMove(e->buttons());
        }
    } else if (m_lampOf.contains(watched)) {
        // Lamps and their captions are both keys of m_lampOf, so a press on either finds the same
        // tag.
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
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- placing and removing

void frmGWEGraphEditor::NodeCheck(QTreeWidgetItem *node)
{
    // The root stands for the top level itself and stays checked.
    if (KeyLetter(node) == QLatin1Char('R')) {
        QueueCheckMark(true);
        return;
    }
    m_tree->setCurrentItem(node);
    // A change on a node that was not the one clicked last counts as a click. The box is then set
    // to what is true: checked if the node has a tag on the picture.
    if (!SameText(node, m_lastNodeClick)) {
        TvData_NodeClick(node);
        QueueCheckMark(m_tags.contains(GraphNodeIndex(node)));
        return;
    }
    const bool checked = node->checkState(0) == Qt::Checked;
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    bool lower = false;
    if (!checked) {
        // Asked only when unchecking. If the question fails, the answer is unknown, so the tag
        // stays and the box is checked again.
        const DbResult<bool> has = HasLowerLevelTags(Db(), kind, KeyNumber(node));
        if (!has) {
            ShowWarning(this, GetMessageText(QStringLiteral("Operation failed!"), 1027) + QLatin1Char('\n')
                                  + DbErrorText(has.Error()));
            QueueCheckMark(true);
            return;
        }
        lower = *has;
    }
    if (checked || !lower) {
        m_currentTagIndex = GraphNodeIndex(node);
        if (checked) {
            QTreeWidgetItem *parent = node->parent();
            // The first child's index is the base for the cascade in AddTag, so the tags of
            // siblings start from the top left corner.
            const int firstIndex = parent && parent->childCount() > 0 ? GraphNodeIndex(parent->child(0)) : 0;
            if (!SameText(parent, m_lastNodeShow))
                return;
            // An x of -1 means that no place was chosen and AddTag works one out.
            AddTag(node, firstIndex, QPointF(-1, -1));
        } else {
            DeleteTagOf(node);
            m_tree->collapseItem(node);
            // Folding may have moved the bold mark up from the node whose level was on view; the
            // picture has to follow.
            if (!SameText(m_lastNodeShow, m_lastNodeBold))
                RefreshPicture();
        }
        return;
    }
    ShowWarning(this,
                GetMessageText(QStringLiteral("This item can't be unchecked"), 2008) + QStringLiteral("\r\n")
                    + GetMessageText(QStringLiteral("because there is still information at lower levels !"), 137),
                QStringLiteral("Graph Editor"));
    QueueCheckMark(true);
}

// Creates the tag's controls, works out its geometry, stores it and then checks the node. The row
// is written last, because its size and colour values are read from the lamp itself. If the write
// fails, the controls are removed again.
void frmGWEGraphEditor::AddTag(QTreeWidgetItem *node, int firstIndex, QPointF place)
{
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent)
        return;
    const QChar parentLetter = KeyLetter(parent);
    const qint32 parentKey = KeyNumber(parent);
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    const int level = parentLetter == QLatin1Char('R') ? 1 : parentLetter == QLatin1Char('I') ? 2 : 3;
    const bool fits = (level == 1 && kind == GraphicKind::Plant) || (level == 2 && kind == GraphicKind::Machine)
        || (level == 3 && (kind == GraphicKind::Direction || kind == GraphicKind::ManualPoint));
    const int index = GraphNodeIndex(node);
    // Indexes up to 1 stand for no item that can carry a tag. A node that already has one is
    // refused, so there is one tag for each index.
    if (!fits || index <= 1 || m_tags.contains(index))
        return;
    // The settings of the picture the tag goes on; the database picture's row
    // is made with the first plant tag, lines on.
    const auto settings = ReadGraphicPictureSettings(Db(), level, parentKey);
    if (!settings) {
        ReportFailure(WriteOutcome::Failed(DbErrorText(settings.Error())));
        QueueCheckMark(false);
        return;
    }
    GraphicPictureSettings s;
    if (settings->has_value())
        s = **settings;
    else if (level == 1)
        s.LinesShown = true;
    // A size or width of 0 means not set and becomes 1, the smallest label and the thinnest line.
    if (s.LabelSize == 0)
        s.LabelSize = 1;
    if (s.LineWidth == 0)
        s.LineWidth = 1;

    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    // The fractions below divide by both, so a picture without a size takes no tag.
    if (w <= 0 || h <= 0)
        return;
    // The pointer, and the references taken from it below, lead into m_tags. They are dead after
    // RemoveTag(index), which is why the failed write returns right after it.
    Tag *tag = NewTagControls(index);
    ctrlAlarmnou *lamp = tag->Lamp;
    double left = place.x(), top = place.y();
    if (place.x() == -1) {
        // The offset grows by 5 percent per index so new tags do not cover each other: the fourth
        // child has k = 3 and, on an area 12000 twips wide, starts at 1800.
        const int k = index - firstIndex;
        left = k * 0.05 * w;
        top = k * 0.05 * h;
    }
    lamp->setHierarchy(kind);
    lamp->setId(KeyNumber(node));
    lamp->raise();
    lamp->setAlarmCode(1);
    lamp->setAlarmCaption(node->text(0));
    lamp->setSizeType(s.LabelSize);
    lamp->Deseneaza();
    lamp->show();
    // The lamp's size is known only after the label size and caption are set and it is drawn and
    // shown. It is needed to keep the whole lamp inside the picture: 900 wide on 12000, a left of
    // 11500 becomes 11100.
    const double lw = LampWidth(*tag), lh = LampHeight(*tag);
    if (left < 0)
        left = 0;
    if (left + lw > w)
        left = w - lw;
    if (top < 0)
        top = 0;
    if (top + lh > h)
        top = h - lh;
    GraphicTagGeometry g;
    g.LabelTop = float(top / h);
    g.LabelLeft = float(left / w);
    lamp->setScaleFactor(LampScale());
    PlaceLamp(*tag, left, top);
    g.BackStyle = lamp->BackStyle();
    g.BackColor = FromColor(lamp->BackColorImage());
    TagLine &line = tag->Line;
    // The size is read again, since the scale factor was set after the first reading. The line
    // starts at the centre of the lamp and runs straight to the middle height of the picture,
    // where the user can pick up its end.
    line.X1 = left + LampWidth(*tag) / 2;
    line.Y1 = top + LampHeight(*tag) / 2;
    line.X2 = line.X1;
    line.Y2 = h / 2;
    line.BorderWidth = s.LineWidth;
    line.BorderColor = s.LineColor;
    g.LineX1 = float(line.X1 / w);
    g.LineX2 = float(line.X2 / w);
    g.LineY1 = float(line.Y1 / h);
    g.LineY2 = float(line.Y2 / h);
    // The order is left, top here and X1, Y1, X2, Y2 for the line. ShowPic reads the numbers by
    // these places.
    tag->LampTag = Number(g.LabelLeft) + QLatin1Char('#') + Number(g.LabelTop);
    line.Tag = Number(g.LineX1) + QLatin1Char('#') + Number(g.LineY1) + QLatin1Char('#') + Number(g.LineX2)
        + QLatin1Char('#') + Number(g.LineY2);
    // The handle is centred on the line's end: for an end at 3000, 4500 its corner lies at 2932.5,
    // 4432.5.
    tag->Handle.Rect = QRectF(line.X2 - kHandleSize / 2, line.Y2 - kHandleSize / 2, kHandleSize, kHandleSize);
    tag->Handle.BackColor = s.LineColor;

    const qint32 itemKey = KeyNumber(node);
    WriteOutcome outcome;
    switch (kind) {
    case GraphicKind::Plant:
        outcome = AddPlantTag(Db(), itemKey, node->text(0), g);
        break;
    case GraphicKind::Machine:
        outcome = AddMachineTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    case GraphicKind::Direction:
        outcome = AddDirectionTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    default:
        outcome = AddManualPointTag(Db(), parentKey, itemKey, node->text(0), g);
        break;
    }
    if (!outcome.IsWritten()) {
        // Nothing was stored: no tag stays on the picture and the node shows it.
        RemoveTag(index);
        ReportFailure(outcome);
        QueueCheckMark(false);
        return;
    }
    // A dragged node is still unchecked at this point. The flag keeps the new mark from running
    // NodeCheck.
    m_settingCheck = true;
    node->setCheckState(0, Qt::Checked);
    node->setData(0, kKnownCheckRole, Qt::Checked);
    m_settingCheck = false;
    EnableTagTools(true);
    line.Visible = s.LinesShown;
    tag->Handle.Visible = s.LinesShown;
    lamp->show();
    m_picture2->update();
}

// Deletes the stored row first and touches the screen only when that has worked. After a failure
// the tag stays and the box is checked again.
void frmGWEGraphEditor::DeleteTagOf(QTreeWidgetItem *node)
{
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    if (kind == 0)
        return;
    const WriteOutcome outcome = DeleteTag(Db(), kind, KeyNumber(node));
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        QueueCheckMark(true);
        return;
    }
    RemoveTag(GraphNodeIndex(node));
    m_settingCheck = true;
    node->setCheckState(0, Qt::Unchecked);
    node->setData(0, kKnownCheckRole, Qt::Unchecked);
    m_settingCheck = false;
    // The tag commands have nothing to act on once the last tag is gone.
    if (m_tags.isEmpty())
        EnableTagTools(false);
}

void frmGWEGraphEditor::Picture2_DragDrop(QPointF twips)
{
    // Only a drag begun in this tree counts. The drop point becomes the lamp's top left corner, as
    // far as it fits.
    if (!m_treeDragStarted)
        return;
    QTreeWidgetItem *node = SelectedNode();
    m_currentTagIndex = GraphNodeIndex(node);
    AddTag(node, 0, twips);
    m_treeDragStarted = false;
}

void frmGWEGraphEditor::Picture2_MouseDown(Qt::MouseButton button, QPointF)
{
    if (button != Qt::RightButton)
        return;
    // The colour menu is shared, so its target is set before the menu opens: 1 is the background
    // of the selected tag, 2 the lines of the picture. ColorMenuChoice reads it.
    ColorMenuTarget = 2;
    PopUp(QStringLiteral("popPicture2"));
}

void frmGWEGraphEditor::cmdTagProp_Click()
{
    ColorMenuTarget = 1;
    PopUp(QStringLiteral("popGWETags"));
}

void frmGWEGraphEditor::cmdColor_Click()
{
    ColorMenuTarget = 2;
    PopUp(QStringLiteral("popPicture2"));
}

// ---------------------------------------------------------------- levels and tags

ctrlAlarmnou *frmGWEGraphEditor::Alarm(int index) const
{
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : it->Lamp.data();
}

QRectF frmGWEGraphEditor::LampRect(int index) const
{
    const auto it = m_tags.constFind(index);
    if (it == m_tags.constEnd() || !it->Lamp)
        return {};
    return QRectF(it->Left, it->Top, LampWidth(*it), LampHeight(*it));
}

QString frmGWEGraphEditor::LampTag(int index) const
{
    return m_tags.value(index).LampTag;
}

// The result points into m_tags, so it is good only until that tag is removed or the level is
// loaded again. ShP has the same limit.
const frmGWEGraphEditor::TagLine *frmGWEGraphEditor::LiN(int index) const
{
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : &it->Line;
}

const frmGWEGraphEditor::TagHandle *frmGWEGraphEditor::ShP(int index) const
{
    const auto it = m_tags.constFind(index);
    return it == m_tags.constEnd() ? nullptr : &it->Handle;
}

double frmGWEGraphEditor::LampWidth(const Tag &tag) const
{
    return tag.Lamp ? tag.Lamp->width() * kTw : 0;
}

double frmGWEGraphEditor::LampHeight(const Tag &tag) const
{
    return tag.Lamp ? tag.Lamp->height() * kTw : 0;
}

// Lamps are drawn at full size on a picture 1024 pixels wide; at 512 pixels the factor is 0.5.
float frmGWEGraphEditor::LampScale() const
{
    return static_cast<float>(Picture2InnerSize().width() / (kTw * 1024));
}

void frmGWEGraphEditor::PlaceLamp(Tag &tag, double left, double top)
{
    tag.Left = left;
    tag.Top = top;
    if (tag.Lamp)
        tag.Lamp->move(int(std::lround(left / kTw)), int(std::lround(top / kTw)));
}

// Callers make sure that the index has no tag yet; otherwise the old lamp would stay on the
// picture without an owner in m_tags. The lamp starts hidden, until its place and caption are set.
frmGWEGraphEditor::Tag *frmGWEGraphEditor::NewTagControls(int index)
{
    Tag &tag = m_tags[index];
    auto *lamp = new ctrlAlarmnou(m_picture2);
    lamp->setObjectName(QStringLiteral("Alarm%1").arg(index));
    lamp->hide();
    lamp->installEventFilter(this);
    // The caption is a widget of its own and gets the mouse events over it, so it needs the filter
    // and its own entry in m_lampOf.
    lamp->Caption()->installEventFilter(this);
    m_lampOf.insert(lamp, index);
    m_lampOf.insert(lamp->Caption(), index);
    tag.Lamp = lamp;
    return &tag;
}

void frmGWEGraphEditor::RemoveTag(int index)
{
    const auto it = m_tags.find(index);
    if (it == m_tags.end())
        return;
    if (ctrlAlarmnou *lamp = it->Lamp) {
        m_lampOf.remove(lamp);
        m_lampOf.remove(lamp->Caption());
        lamp->hide();
        // Deleted later, because this can run inside an event of the same lamp: a double click
        // opens the level below, which unloads all tags before the handler returns.
        lamp->deleteLater();
    }
    m_tags.erase(it);
    m_picture2->update();
}

void frmGWEGraphEditor::UnloadAllTags()
{
    // Works on a copy of the keys, as RemoveTag takes entries out of m_tags.
    const QList<int> indexes = m_tags.keys();
    for (int index : indexes)
        RemoveTag(index);
}

// Turns a stored row into a tag. The fractions are multiplied by the present area, so a left of
// 0.25 on 12000 twips is 3000. The lamp's scale is not set here; ShowPic does that after the level
// is read.
void frmGWEGraphEditor::CreateTag(const GraphicTag &row, const GraphicPictureSettings &settings, int index)
{
    RemoveTag(index); // a second row for one item: the row read last shows
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    Tag *tag = NewTagControls(index);
    ctrlAlarmnou *lamp = tag->Lamp;
    PlaceLamp(*tag, row.LabelLeft * w, row.LabelTop * h);
    lamp->setHierarchy(row.Kind);
    lamp->setId(row.ItemId);
    tag->LampTag = Number(row.LabelLeft) + QLatin1Char('#') + Number(row.LabelTop);
    lamp->setAlarmCode(1);
    lamp->setBackStyle(row.BackStyle);
    lamp->setBackColorImage(ToColor(row.BackColor));
    lamp->setSizeType(settings.LabelSize);
    lamp->setAlarmCaption(row.Caption);
    lamp->Deseneaza();
    lamp->show();
    lamp->raise();
    TagLine &line = tag->Line;
    line.X1 = row.LineX1 * w;
    line.X2 = row.LineX2 * w;
    line.Y1 = row.LineY1 * h;
    line.Y2 = row.LineY2 * h;
    line.BorderWidth = settings.LineWidth;
    line.Tag = Number(row.LineX1) + QLatin1Char('#') + Number(row.LineY1) + QLatin1Char('#') + Number(row.LineX2)
        + QLatin1Char('#') + Number(row.LineY2);
    line.BorderColor = settings.LineColor;
    line.Visible = settings.LinesShown;
    tag->Handle.Rect = QRectF(line.X2 - kHandleSize / 2, line.Y2 - kHandleSize / 2, kHandleSize, kHandleSize);
    tag->Handle.BackColor = settings.LineColor;
    tag->Handle.Visible = settings.LinesShown;
}

// Reads a level and builds its picture and tags. It does not remove the old tags and does not
// scale the new ones, so callers run UnloadAllTags before it and ShowPic after it.
void frmGWEGraphEditor::ShowLevel(int level, qint32 key)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const DbResult<GraphicLevelRecords> records = ReadGraphicLevel(Db(), level, key);
    QApplication::restoreOverrideCursor();
    // A failed read and a level without a picture row look alike: no picture, no tags and the tag
    // commands off.
    if (!records || !records->HasPictureRow) {
        m_picture3 = QImage();
        EnableTagTools(false);
        return;
    }
    CheckLabelSizeTool(records->Settings.LabelSize);
    m_picture3 = LoadPictureFromField(records->Picture, PictureSize::Whole);
    EnableTagTools(!records->Tags.isEmpty());
    for (const GraphicTag &row : records->Tags) {
        QTreeWidgetItem *node = FindTreeNode(m_tree, row.NodeKey());
        const int index = GraphNodeIndex(node);
        if (index <= 1)
            continue; // an item the tree does not list
        // A row in the database means that the node has a tag, so its box is checked to match,
        // without running NodeCheck.
        m_settingCheck = true;
        node->setCheckState(0, Qt::Checked);
        node->setData(0, kKnownCheckRole, Qt::Checked);
        m_settingCheck = false;
        CreateTag(row, records->Settings, index);
    }
}

// Loads the bold node's level again from the database and makes it the one on view. It is also the
// way back after a failed write, as it replaces what the screen shows with what is stored. All
// tags are rebuilt, so callers must not use a Tag reference or iterator afterwards.
void frmGWEGraphEditor::RefreshPicture()
{
    if (!m_formLoaded || !m_lastNodeBold)
        return;
    const QChar letter = KeyLetter(m_lastNodeBold);
    const bool level = letter == QLatin1Char('R') || letter == QLatin1Char('I') || letter == QLatin1Char('M');
    if (level) {
        UnloadAllTags();
        if (letter == QLatin1Char('I'))
            ShowLevel(2, KeyNumber(m_lastNodeBold));
        else if (letter == QLatin1Char('M'))
            ShowLevel(3, KeyNumber(m_lastNodeBold));
        else
            ShowLevel(1, 0);
    }
    // Follows the bold node even if its letter has no level; then tags and picture stay as they
    // are.
    m_lastNodeShow = m_lastNodeBold;
    if (level)
        ShowPic();
}

// Fits the picture into the viewport and places all tags anew from the fractions in their texts. A
// tag changed without RenewGeometryTexts would jump back to its old place here.
void frmGWEGraphEditor::ShowPic()
{
    // The last tag speaks for all, as lines are shown or hidden for a whole picture. With no tags
    // the answer is false.
    const bool linesShown = !m_tags.isEmpty() && m_tags.last().Line.Visible;
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            tag.Lamp->hide();
    }
    // 4:3 inside the viewport.
    const double w1 = m_picture1->width() * kTw, h1 = m_picture1->height() * kTw;
    double w2 = 0, h2 = 0;
    if (w1 >= h1) {
        h2 = h1;
        w2 = h2 * 4 / 3;
    } else {
        w2 = w1;
        h2 = w2 * 3 / 4;
    }
    // Corrects a viewport that is wider than high but less than 4:3. For 10000 x 9000 the first
    // try is 12000 x 9000, which is too wide, so it becomes 10000 x 7500.
    if (w2 > w1) {
        w2 = w1;
        h2 = w1 * 0.75;
    }
    // Must come before the area is read below, because the positions and the scale depend on the
    // new size.
    m_picture2->resize(int(std::lround(w2 / kTw)), int(std::lround(h2 / kTw)));
    RepaintPicture2();
    const QSizeF area = Picture2InnerSize();
    const float scale = LampScale();
    for (Tag &tag : m_tags) {
        const QVector<double> lamp = Numbers(tag.LampTag, 2);
        // A text that does not parse leaves the tag where it was.
        if (!lamp.isEmpty())
            PlaceLamp(tag, lamp[0] * area.width(), lamp[1] * area.height());
        if (tag.Lamp)
            tag.Lamp->setScaleFactor(scale);
        const QVector<double> line = Numbers(tag.Line.Tag, 4);
        if (!line.isEmpty()) {
            tag.Line.X1 = line[0] * area.width();
            tag.Line.Y1 = line[1] * area.height();
            tag.Line.X2 = line[2] * area.width();
            tag.Line.Y2 = line[3] * area.height();
        }
        tag.Handle.Rect.moveTo(tag.Line.X2 - kHandleSize / 2, tag.Line.Y2 - kHandleSize / 2);
    }
    for (Tag &tag : m_tags) {
        if (tag.Lamp)
            tag.Lamp->show();
        tag.Line.Visible = linesShown;
        tag.Handle.Visible = linesShown;
    }
    // ShowGrid is a switch, so calling it with the grid on turns it off. Its lines were worked out
    // for the former size.
    if (m_gridShown)
        ShowGrid();
    m_picture2->update();
}

void frmGWEGraphEditor::RepaintPicture2()
{
    const int left = static_cast<int>(std::nearbyint(double(m_picture1->width() - m_picture2->width()))) / 2;
    const int top = static_cast<int>(std::nearbyint(double(m_picture1->height() - m_picture2->height()))) / 2;
    m_picture2->move(left, top);
    m_picture2->update();
}

// The old lamp is dimmed before the index changes, so a click on the lit lamp dims and lights it
// again.
void frmGWEGraphEditor::HighlightLamp(int index)
{
    if (ctrlAlarmnou *old = Alarm(m_activeTagIndex))
        old->BaraDezActiva();
    m_activeTagIndex = index;
    if (ctrlAlarmnou *lamp = Alarm(index))
        lamp->BaraActiva();
}

// ---------------------------------------------------------------- moving tags

void frmGWEGraphEditor::Alarm_MouseDown(int index, Qt::MouseButton button, QPoint globalPixels)
{
    HighlightLamp(index);
    if (QTreeWidgetItem *node = FindGraphNode(m_tree, index)) {
        const QSignalBlocker block(m_tree);
        m_tree->setCurrentItem(node);
    }
    if (button == Qt::LeftButton) {
        // Global positions are used because the lamp moves under the mouse; a position relative to
        // the lamp would shift with every step.
        m_prevCursorPos = globalPixels;
        m_tagDragging = true;
        setCursor(Qt::SizeAllCursor);
    } else if (button == Qt::RightButton) {
        ColorMenuTarget = 1;
        PopUp(QStringLiteral("popGWETags"));
    }
}

// Works with the distance since the last event: 4 pixels to the right add 60 twips. The lamp is
// kept whole inside the picture and the line's start follows its centre, while the far end stays.
// Nothing is stored until the button is released.
void frmGWEGraphEditor::Alarm_MouseMove(int index, QPoint globalPixels)
{
    if (!m_tagDragging || !m_tags.contains(index))
        return;
    Tag &tag = m_tags[index];
    const QSizeF area = Picture2InnerSize();
    const double lw = LampWidth(tag), lh = LampHeight(tag);
    double left = tag.Left + (globalPixels.x() - m_prevCursorPos.x()) * kTw;
    double top = tag.Top + (globalPixels.y() - m_prevCursorPos.y()) * kTw;
    if (left < 0)
        left = 0;
    if (left > area.width() - lw)
        left = area.width() - lw;
    if (top < 0)
        top = 0;
    if (top > area.height() - lh)
        top = area.height() - lh;
    PlaceLamp(tag, left, top);
    tag.Line.X1 = left + lw / 2;
    tag.Line.Y1 = top + lh / 2;
    RenewGeometryTexts(tag);
    m_prevCursorPos = globalPixels;
    m_picture2->update();
}

void frmGWEGraphEditor::Alarm_MouseUp(int index)
{
    const QSizeF area = Picture2InnerSize();
    // An area without an inner size has no fractions to store.
    if (m_tagDragging && m_tags.contains(index) && !area.isEmpty()) {
        // The drag is ended before saving, because a failed save shows a warning and reloads the
        // tags. The values are copied into the change first, so the Tag reference is not needed
        // after that.
        m_tagDragging = false;
        const Tag &tag = m_tags[index];
        GraphicTagChange change;
        change.LineX1 = float(tag.Line.X1 / area.width());
        change.LineY1 = float(tag.Line.Y1 / area.height());
        change.LabelLeft = float(tag.Left / area.width());
        change.LabelTop = float(tag.Top / area.height());
        SaveTagChange(index, change);
    }
    m_tagDragging = false;
    unsetCursor();
}

// Goes down to the level of a plant or machine. Directions and manual points have no level below
// them.
void frmGWEGraphEditor::Alarm_DblClick(int index)
{
    ctrlAlarmnou *lamp = Alarm(index);
    if (!lamp || lamp->Hierarchy() == GraphicKind::Direction || lamp->Hierarchy() == GraphicKind::ManualPoint)
        return;
    QTreeWidgetItem *node = FindGraphNode(m_tree, index);
    if (!node)
        return;
    m_tree->setCurrentItem(node);
    // The click comes first, as it fills the children of a checked node; only then does childCount
    // tell whether there is something to open.
    TvData_NodeClick(node);
    if (node->childCount() > 0)
        tvdata_Expand(node);
}

// The index is not needed here: GraphPictureArea remembers the handle and passes it on to the move
// and release calls.
void frmGWEGraphEditor::ShP_MouseDown(int, Qt::MouseButton button, QPoint globalPixels)
{
    if (button != Qt::LeftButton)
        return;
    m_prevCursorPos = globalPixels;
    m_lineEndDragging = true;
    setCursor(Qt::SizeAllCursor);
}

void frmGWEGraphEditor::ShP_MouseMove(int index, QPoint globalPixels)
{
    if (!m_lineEndDragging || !m_tags.contains(index))
        return;
    m_currentTagIndex = index;
    Tag &tag = m_tags[index];
    const QSizeF area = Picture2InnerSize();
    QRectF &r = tag.Handle.Rect;
    double left = r.left() + (globalPixels.x() - m_prevCursorPos.x()) * kTw;
    double top = r.top() + (globalPixels.y() - m_prevCursorPos.y()) * kTw;
    if (left < 0)
        left = 0;
    if (left > area.width() - r.width())
        left = area.width() - r.width();
    if (top < 0)
        top = 0;
    if (top > area.height() - r.height())
        top = area.height() - r.height();
    // The handle is kept whole inside the picture and the line ends at its centre, so the end
    // stays at least 135 / 2 = 67.5 twips from each border.
    r.moveTo(left, top);
    tag.Line.X2 = left + r.width() / 2;
    tag.Line.Y2 = top + r.height() / 2;
    RenewGeometryTexts(tag);
    m_prevCursorPos = globalPixels;
    m_picture2->update();
}

void frmGWEGraphEditor::ShP_MouseUp(int index)
{
    const QSizeF area = Picture2InnerSize();
    // Only the far end is stored; the start of the line and the label did not move. Without a
    // handle drag, or without a size to divide by, nothing is written.
    if (m_lineEndDragging && m_tags.contains(index) && !area.isEmpty()) {
        m_lineEndDragging = false;
        const Tag &tag = m_tags[index];
        GraphicTagChange change;
        change.LineX2 = float(tag.Line.X2 / area.width());
        change.LineY2 = float(tag.Line.Y2 / area.height());
        SaveTagChange(index, change);
    }
    m_lineEndDragging = false;
    unsetCursor();
}

// Has to run after each change of a tag's geometry. ShowPic takes the positions from these texts,
// so a skipped call would undo the change at the next resize.
void frmGWEGraphEditor::RenewGeometryTexts(Tag &tag)
{
    const QSizeF area = Picture2InnerSize();
    const double w = area.width(), h = area.height();
    if (w <= 0 || h <= 0)
        return;
    tag.LampTag = Number(tag.Left / w) + QLatin1Char('#') + Number(tag.Top / h);
    tag.Line.Tag = Number(tag.Line.X1 / w) + QLatin1Char('#') + Number(tag.Line.Y1 / h) + QLatin1Char('#')
        + Number(tag.Line.X2 / w) + QLatin1Char('#') + Number(tag.Line.Y2 / h);
}

// Writes the fields the caller has set for one tag. A node whose letter gives no kind has no row
// and is passed over.
void frmGWEGraphEditor::SaveTagChange(int index, const GraphicTagChange &change)
{
    QTreeWidgetItem *node = FindGraphNode(m_tree, index);
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    if (kind == 0)
        return;
    const WriteOutcome outcome = SaveGraphicTag(Db(), kind, KeyNumber(node), change);
    if (outcome.IsWritten())
        return;
    ReportFailure(outcome);
    // The tag shows what is stored again.
    RefreshPicture();
}

void frmGWEGraphEditor::ReportFailure(const WriteOutcome &outcome)
{
    QString text = GetMessageText(QStringLiteral("Operation failed!"), 1027);
    if (!outcome.Reason.isEmpty())
        text += QLatin1Char('\n') + outcome.Reason;
    ShowWarning(this, text);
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
    // The table gives each tool its English text and message number, and GetMessageText supplies
    // the caption to show. The layout is renewed once at the end, as captions can change in
    // length.
    for (const Caption &c : captions)
        bar->SetCaption(QLatin1String(c.band), QLatin1String(c.tool),
                        GetMessageText(QLatin1String(c.english), c.number));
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

// Sizes 1, 2 and 3 check small, medium and large. Any other size leaves all three unchecked.
void frmGWEGraphEditor::CheckLabelSizeTool(int size)
{
    CommandBarControl *bar = Bar();
    if (!bar)
        return;
    const char *tools[] = {"butSmall", "butMedium", "butLarge"};
    for (int i = 0; i < 3; ++i)
        bar->SetChecked(QStringLiteral("popSize"), QLatin1String(tools[i]), size == i + 1);
}

// Switches the grid on or off with each call; the lines are built anew for the present area when
// it goes on.
void frmGWEGraphEditor::ShowGrid()
{
    m_gridShown = !m_gridShown;
    if (CommandBarControl *bar = Bar())
        bar->SetChecked(QStringLiteral("popPicture2"), QStringLiteral("butGrid"), m_gridShown);
    m_grid.clear();
    if (m_gridShown) {
        const QSizeF area = Picture2InnerSize();
        const qint64 w = std::llround(area.width()), h = std::llround(area.height());
        // Whole twips, so the tenth is rounded down: a width of 12345 gives a spacing of 1234 and
        // 11 lines, the last at 12340.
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

// Tells which picture the settings and background commands write to, and the key of its owner. The
// key is written in every case, so the pointer must not be null; a result of 0 means no picture to
// write to.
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

// Changes the background of the selected node's tag on the screen, then stores it. If the write
// fails, SaveTagChange reloads the stored look.
void frmGWEGraphEditor::SetBack(int Style, qint32 Color)
{
    QTreeWidgetItem *node = SelectedNode();
    const int i = GraphNodeIndex(node);
    ctrlAlarmnou *lamp = Alarm(i);
    if (i <= 1 || !lamp)
        return;
    lamp->setBackStyle(static_cast<qint16>(Style));
    // Style and colour are stored together, so keeping the colour means writing the one the lamp
    // has now.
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

// KeepCurrentColor stands for the entry without a colour: it sets background style 0, or hides the
// lines, and leaves the colour alone. A real colour goes with style 1, which for lines also shows
// them.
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
    const QString prompt = GetMessageText(QStringLiteral("Enter new name for "), 116) + QLatin1Char(' ') + node->text(0);
    std::optional<QString> answer;
    if (Prompt()) {
        answer = Prompt()(title, prompt);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, QString(), &ok);
        if (ok)
            answer = text;
    }
    // Cancelling and an empty name have the same result: the caption stays as it is.
    if (!answer || answer->isEmpty())
        return;
    GraphicTagChange change;
    change.Caption = *answer;
    const int kind = GraphicKindOfLetter(KeyLetter(node));
    const WriteOutcome outcome = SaveGraphicTag(Db(), kind, KeyNumber(node), change);
    if (!outcome.IsWritten()) {
        ReportFailure(outcome);
        return;
    }
    // The lamp changes only after the name is stored. The node keeps its own name, as the caption
    // belongs to the tag.
    if (ctrlAlarmnou *lamp = Alarm(i)) {
        lamp->setAlarmCaption(*answer);
        lamp->Deseneaza();
    }
}

// Shows, hides or recolours the lines of the whole picture. The tags are changed first and the
// setting is stored after, so a failed write needs a reload.
void frmGWEGraphEditor::SetLine(int IsLine, qint32 Color)
{
    for (Tag &tag : m_tags) {
        tag.Line.Visible = IsLine != 0;
        // When the lines are hidden their colour is kept, ready for when they are shown again.
        if (IsLine != 0 && Color != KeepCurrentColor)
            tag.Line.BorderColor = Color;
        tag.Handle.Visible = IsLine != 0;
        tag.Handle.BackColor = tag.Line.BorderColor;
    }
    // The colour is stored in any case, so the last tag's colour is used, or 0 on a picture
    // without tags.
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

// Changes the label size for the whole picture. The setting is stored first; then each tag is
// resized, pushed back inside the picture and stored, because a new size also moves the lamp's
// centre, where its line starts.
void frmGWEGraphEditor::SetSize(int pSize)
{
    // The last tag speaks for all. Without tags the size counts as 1, so choosing 1 then does
    // nothing.
    const int current = m_tags.isEmpty() || !m_tags.last().Lamp ? 1 : m_tags.last().Lamp->SizeType();
    if (current == pSize)
        return;
    qint32 key = 0;
    const int level = ShownLevel(&key);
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
        double left = tag.Left, top = tag.Top;
        if (left + LampWidth(tag) > w)
            left = w - LampWidth(tag);
        if (top + LampHeight(tag) > h)
            top = h - LampHeight(tag);
        PlaceLamp(tag, left, top);
        tag.Line.X1 = left + LampWidth(tag) / 2;
        tag.Line.Y1 = top + LampHeight(tag) / 2;
        RenewGeometryTexts(tag);
        GraphicTagChange change;
        change.LineX1 = float(tag.Line.X1 / w);
        change.LineY1 = float(tag.Line.Y1 / h);
        change.LabelLeft = float(left / w);
        change.LabelTop = float(top / h);
        QTreeWidgetItem *node = FindGraphNode(m_tree, it.key());
        const WriteOutcome saved =
            SaveGraphicTag(Db(), GraphicKindOfLetter(KeyLetter(node)), KeyNumber(node), change);
        if (!saved.IsWritten()) {
            ReportFailure(saved);
            // The reload replaces the tags, so the loop's iterator is no longer good and the
            // method must return. Tags before this one keep the geometry already stored.
            RefreshPicture();
            return;
        }
    }
    m_picture2->update();
}

// Stores the width first and changes the lines only if that worked, so a failure needs no reload.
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
    // The width is not part of the geometry texts, so they need no renewing.
    for (Tag &tag : m_tags)
        tag.Line.BorderWidth = pTick;
    m_picture2->update();
}

// ---------------------------------------------------------------- pictures

bool frmGWEGraphEditor::GoShowForm(const QString &path)
{
    return frmGWESelectPicture::Instance(this).Prepare(path);
}

// Lets the user choose a file and a region of it, then stores the region as a bitmap with the
// level on view. Tags keep their places, as they are fractions of the area and not of the picture.
void frmGWEGraphEditor::InsertPicture()
{
    static QString lastFile; // offered again while the program runs
    const QString filter = QStringLiteral(
        "(*.bmp,*.jpg,*.png,*.gif,*.wmf,*.rle,*.cur,*.ico)|*.bmp;*.jpg;*.png;*.gif;*.wmf;*.rle;*.cur;*.ico| "
        "(*.bmp)|*.bmp| (*.jpg)|*.jpg| (*.png)|*.png| (*.gif)|*.gif| (*.wmf)|*.wmf| (*.rle)|*.rle| (*.cur)|*.cur| "
        "(*.ico)|*.ico");
    // Asks again until a file is accepted by GoShowForm; cancelling the file dialog, or an empty
    // name, ends the command.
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
        lastFile = name;
        if (GoShowForm(name))
            break;
    }
    frmGWESelectPicture &dialog = frmGWESelectPicture::Instance(this);
    dialog.ShowModal();
    if (dialog.ReturnVal() != QLatin1String("OK"))
        return;
    m_picture3 = dialog.Region();
    QByteArray bytes;
    // The image is written into memory as BMP, and these bytes are what goes into the database.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (m_picture3.isNull() || !m_picture3.save(&buffer, "BMP")) {
        ReportFailure(WriteOutcome::Failed(QStringLiteral("The picture could not be written as a bitmap.")));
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
        ReportFailure(outcome);
        return;
    }
    RepaintPicture2();
}

// ---------------------------------------------------------------- the picture area

GraphPictureArea::GraphPictureArea(frmGWEGraphEditor *editor, QWidget *parent) : QWidget(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("Picture2"));
    // Needed for the drop events; Qt sends none to a widget that does not accept drops.
    setAcceptDrops(true);
}

// Draws background, lines, handles and grid in this order. The lamps are child widgets, so they
// cover all of it. Geometry is in twips and is divided by 15 for the painter.
void GraphPictureArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QImage &picture = m_editor->m_picture3;
    if (picture.isNull()) {
        p.fillRect(rect(), QColor(224, 224, 224));
        p.setPen(QColor(127, 127, 127));
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(20);
        p.setFont(font);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip,
                   GetMessageText(QStringLiteral("Select a background picture"), 4001));
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(rect(), picture);
    }
    const auto px = [](double twips) { return twips / kTw; };
    for (const frmGWEGraphEditor::Tag &tag : std::as_const(m_editor->m_tags)) {
        if (tag.Line.Visible) {
            QPen pen(ToColor(tag.Line.BorderColor));
            pen.setWidth(std::max(1, tag.Line.BorderWidth));
            p.setPen(pen);
            p.drawLine(QPointF(px(tag.Line.X1), px(tag.Line.Y1)), QPointF(px(tag.Line.X2), px(tag.Line.Y2)));
        }
    }
    // A second loop, so that no line of a later tag runs across a handle.
    for (const frmGWEGraphEditor::Tag &tag : std::as_const(m_editor->m_tags)) {
        if (tag.Handle.Visible) {
            const QRectF r(px(tag.Handle.Rect.x()), px(tag.Handle.Rect.y()), px(tag.Handle.Rect.width()),
                           px(tag.Handle.Rect.height()));
            p.fillRect(r, ToColor(tag.Handle.BackColor));
            p.setPen(Qt::black);
            // The outline is drawn one pixel smaller, as a pen adds its width on the right and
            // below; it then stays on the filled square.
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    if (!m_editor->m_grid.isEmpty()) {
        // Each grid pixel the inverse of the one beneath, so the grid shows on any picture.
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        // The pen has to be black: a source of 0 leaves just the inverted pixel, while another
        // colour would mix in its own bits. The mode stays set on the painter, so the grid has to
        // be drawn last.
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        for (const QLineF &line : std::as_const(m_editor->m_grid))
            p.drawLine(QLineF(px(line.x1()), px(line.y1()), px(line.x2()), px(line.y2())));
    }
}

// Gives 0 when no handle lies there, which is free because tags have indexes above 1. Where
// handles overlap the last one wins, the same one that was painted on top. Hidden handles cannot
// be picked.
int GraphPictureArea::HandleAt(QPointF twips) const
{
    int found = 0;
    for (auto it = m_editor->m_tags.cbegin(); it != m_editor->m_tags.cend(); ++it) {
        if (it->Handle.Visible && it->Handle.Rect.contains(twips))
            found = it.key();
    }
    return found;
}

void GraphPictureArea::mousePressEvent(QMouseEvent *event)
{
    const QPointF twips = event->position() * kTw;
    // Remembered until the release, so the drag goes on with this handle even when the mouse
    // leaves it or crosses another one.
    m_draggedHandle = HandleAt(twips);
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseDown(m_draggedHandle, event->button(), event->globalPosition().toPoint());
    else
        m_editor->Picture2_MouseDown(event->button(), twips);
}

void GraphPictureArea::mouseMoveEvent(QMouseEvent *event)
{
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseMove(m_draggedHandle, event->globalPosition().toPoint());
}

void GraphPictureArea::mouseReleaseEvent(QMouseEvent *)
{
    if (m_draggedHandle > 0)
        m_editor->ShP_MouseUp(m_draggedHandle);
    m_draggedHandle = 0;
}

// Accepts drags that carry the tree's own data format; others are not taken. The same test is made
// again while the drag moves.
void GraphPictureArea::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kNodeMime)))
        event->acceptProposedAction();
}

void GraphPictureArea::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kNodeMime)))
        event->acceptProposedAction();
}

// The position is turned into twips, the unit AddTag expects. The node itself is not read from the
// event; the editor takes the selected one.
void GraphPictureArea::dropEvent(QDropEvent *event)
{
    m_editor->Picture2_DragDrop(event->position() * kTw);
    event->acceptProposedAction();
}

// ---------------------------------------------------------------- commands

namespace {

// Keeps to one editor at a time: an open one is brought to the front instead of making a second.
void ShowGraphViewEditor()
{
    if (frmGWEGraphEditor *open = frmGWEGraphEditor::Open()) {
        open->raise();
        open->activateWindow();
        return;
    }
    WindowOpener *opener = TheWindowOpener();
    auto *owner = opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
    auto *editor = new frmGWEGraphEditor(owner);
    // The window deletes itself on closing, which also clears the pointer behind Open(), so the
    // next call makes a new editor.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::ApplicationModal);
    editor->setWindowState(editor->windowState() | Qt::WindowMaximized);
    // Must come last: Load shows the window, and modality and the maximized state have to be set
    // before that.
    editor->Load();
}

} // namespace

void RegisterGraphEditorCommands()
{
    RegisterCommand(QStringLiteral("ShowGraphViewEditor"), std::function<void()>([] { ShowGraphViewEditor(); }));
    // Wraps a call so that the editor is looked up each time the command runs. With no editor open
    // the command does nothing, and no pointer to a closed window is kept. The number in the
    // argument is passed on as the size, width or colour.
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
    RegisterCommand(QStringLiteral("frmGWEGraphEditor.ColorMenuChoice"),
                    onEditor([](frmGWEGraphEditor &e, int colour) { e.ColorMenuChoice(colour); }));
}
