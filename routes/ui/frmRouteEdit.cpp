/*
 * Runs the modal editor for routes or filters: a list on the left, the database tree in the middle
 * and the chosen entry's structure on the right. Plants and machines are copied from the database
 * tree into the route tree, where they can be removed, reordered, or have their directions and
 * points included or excluded. Edits go to the database first, and the tree nodes are changed only
 * after the store succeeded. The counts at the bottom are computed from the route tree, so they
 * are refreshed after it changes. Ctrl, tracked by key preview and mouse presses, arms the move
 * buttons and turns a click into a toggle. Settings windows are borrowed as children while the
 * editor is open and must be handed back before it is destroyed.
 */
#include "routes/ui/frmRouteEdit.h"

#include "common/messages.h"
#include "common/programsettings.h"
#include "common/ui/helppage.h"
#include "common/ui/keypreview.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchykeys.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/routetree.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routewidgets.h"
#include "common/programicons.h"
#include "common/ui/windowregistry.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Shows the wait cursor for the length of a scope, so an early return or a failed store still
// restores the pointer.
class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    // Qt keeps override cursors on a stack, so a copied object would pop one entry more than was
    // pushed.
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// Gives nothing both for a null node and for a key that does not parse, so callers can pass
// currentItem() or parent() unchecked and test the result once.
std::optional<RouteTreeNodeKey> NodeKey(const QTreeWidgetItem *node)
{
    return node ? RouteTreeNodeKey::Parse(TreeNodeKeyOf(node)) : std::nullopt;
}

// The mode names what the next click will do, not the state of the item: an included item gets
// ModeExclude. It affects only the caption and icon of cmdRemove; the click handler decides afresh
// from the node's key and picture.
enum RemoveMode { ModeRemove = 0, ModeExclude = 1, ModeInclude = 2 };

// The collection settings window of default instrument 0..3.
std::optional<SettingsPanelKind> CollectionPanelKind(qint16 instrument)
{
    switch (instrument) {
    case 0: return SettingsPanelKind::LumexRoute;
    case 1: return SettingsPanelKind::BriselRoute;
    case 2: return SettingsPanelKind::VovizE9Route;
    case 3: return SettingsPanelKind::VadizO8Route;
    // Any other instrument has no collection window, and the callers then leave out that step and
    // still handle the alarm window.
    default: return std::nullopt;
    }
}

} // namespace

// ---------------------------------------------------------------- frmRouteTip

frmRouteTip::frmRouteTip(QWidget *parent) : frmEditItem(parent)
{
    // The positions below are plain pixels at 15 twips each: 4290 / 15 = 286 wide and 1605 / 15 =
    // 107 high. The base dialog's layout has to go first, because an active layout would set the
    // geometry of its widgets again.
    setObjectName(QStringLiteral("frmRouteTip"));
    // Its own design, without the name dialog's banner: the name box above
    // the two picture buttons in a client area of 4290 x 1605 twips.
    delete layout();
    Label1->parentWidget()->hide();
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
    Text1->setGeometry(18, 18, 255, 21);
    Command1->setGeometry(74, 52, 61, 49);
    Command2->setGeometry(158, 52, 61, 49);
    resize(286, 107);
}

// The title is put together here and not in the constructor, because the caller assigns EditString
// after construction and before exec(). Centring comes last, when the caption is already set.
void frmRouteTip::showEvent(QShowEvent *event)
{
    frmEditItem::showEvent(event);
    setWindowTitle(RouteText("Enter new name for", 116) + QStringLiteral(": ") + EditString);
    // The route name dialog's OK is written in capitals.
    Command1->setText(RouteText("OK", 10009));
    // Centred by its frame on its owner at the width its caption gave it.
    CentreOuter(this, parentWidget());
}

// ---------------------------------------------------------------- frmRouteEdit

frmRouteEdit::frmRouteEdit(quint8 typeRoute, QWidget *parent, DbConnection *connection)
    : QDialog(parent), m_connection(connection), m_typeRoute(typeRoute == 4 ? 4 : 2)
{
    // The kind is reduced to two values before anything reads it: 4 edits filters, and every other
    // argument is treated as 2, a route. The rest of the class therefore only needs to compare
    // with 4.
    setObjectName(QStringLiteral("frmRouteEdit"));
    SetHelpPage(this, QStringLiteral("Routes.html")); // the route and the filter editor alike
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setFixedSize(RouteTwipsToPixels(9930), RouteTwipsToPixels(6270));

    // Takes its coordinates in twips. The height has a floor of 14 pixels: 195 twips at 15 per
    // pixel would be 13, which is raised to 14.
    auto label = [this](const char *name, int l, int t, int w, int h, Qt::Alignment align = Qt::AlignLeft) {
        auto *lbl = new QLabel(this);
        lbl->setObjectName(QLatin1String(name));
        lbl->setGeometry(RouteTwipsToPixels(l), RouteTwipsToPixels(t), RouteTwipsToPixels(w), std::max(RouteTwipsToPixels(h), 14));
        lbl->setAlignment(align | Qt::AlignVCenter);
        return lbl;
    };
    auto tree = [this](const char *name, int l, int t, int w, int h) {
        auto *tv = new QTreeWidget(this);
        tv->setObjectName(QLatin1String(name));
        tv->setGeometry(RouteTwipsToPixels(l), RouteTwipsToPixels(t), RouteTwipsToPixels(w), RouteTwipsToPixels(h));
        tv->setHeaderHidden(true);
        return tv;
    };
    auto button = [this](const char *name, int l, int t, int w, int h, const char *icon) {
        return PlacedButton(this, name, l, t, w, h, icon);
    };

    Label9 = label("Label9", 330, 330, 2865, 195, Qt::AlignHCenter);
    lvRoute = tree("lvRoute", 300, 720, 2955, 4455);
    lvRoute->setHeaderHidden(false);
    // The list is a flat table built on a tree widget, so it gets a visible clickable header for
    // sorting and no expand marks.
    lvRoute->setRootIsDecorated(false);
    lvRoute->header()->setSectionsClickable(true);
    Label10 = label("Label10", 3450, 330, 2985, 195, Qt::AlignHCenter);
    tvTreeView = tree("tvTreeView", 3390, 720, 3105, 4425);
    Label11 = label("Label11", 6690, 330, 3015, 195, Qt::AlignHCenter);
    tvRoute = tree("tvRoute", 6660, 720, 3105, 4425);
    // The route's names whole, the tree scrolling sideways where they are longer.
    tvRoute->header()->setStretchLastSection(false);
    tvRoute->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    for (QLabel *caption : {Label9, Label10, Label11})
        caption->setStyleSheet(QStringLiteral("background-color: rgb(49, 84, 127); color: rgb(224, 224, 224); font-weight: bold;"));
    cmdAdd = button("cmdAdd", 330, 5520, 825, 672, "document-new");
    cmdRename = button("cmdRename", 1350, 5520, 825, 672, "edit-rename");
    cmdDelete = button("cmdDelete", 2370, 5520, 825, 672, "edit-delete");
    cmdAddMachine = button("cmdAddMachine", 4980, 5520, 825, 675, "go-next");
    cmdRemove = button("cmdRemove", 6030, 5520, 825, 675, "list-remove");
    cmdUp = button("cmdUp", 6870, 5520, 195, 336, nullptr);
    cmdDown = button("cmdDown", 6870, 5865, 195, 336, nullptr);
    cmdUp->setText(QString(QChar(0x2191)));
    cmdDown->setText(QString(QChar(0x2193)));
    Label1 = label("Label1", 7260, 5580, 810, 195);
    Label3 = label("Label3", 8090, 5580, 490, 195, Qt::AlignRight);
    Label5 = label("Label5", 7260, 5790, 585, 195);
    Label6 = label("Label6", 8090, 5790, 490, 195, Qt::AlignRight);
    Label2 = label("Label2", 7260, 6000, 855, 195);
    Label4 = label("Label4", 8090, 6000, 490, 195, Qt::AlignRight);
    cmdExit = button("cmdExit", 8940, 5520, 888, 672, "application-exit");
    for (QPushButton *b : {cmdAdd, cmdRename, cmdDelete, cmdAddMachine, cmdRemove, cmdExit})
        b->setIconSize(QSize(16, 16));
    // These four depend on a selection or on Ctrl. tvTreeView_NodeClick, tvRoute_NodeClick and
    // setCtrlHeld enable them later.
    for (QPushButton *b : {cmdAddMachine, cmdRemove, cmdUp, cmdDown})
        b->setEnabled(false);

    // Captions by kind (step 1 of the load).
    const bool filters = m_typeRoute == 4;
    setWindowTitle(filters ? RouteText("Edit filter", 10043) : RouteText("Edit Route", 456));
    Label9->setText(filters ? RouteText("Filter's list", 4028) : RouteText("Route list", 457));
    Label11->setText(filters ? RouteText("Filter structure", 4029) : RouteText("Route structure", 459));
    Label10->setText(RouteText("Database structure", 10029));
    cmdAdd->setText(RouteText("Add", 117));
    cmdRename->setText(RouteText("Rename", 119));
    cmdDelete->setText(RouteText("Delete", 118));
    KeepCaptionsWhole({cmdAdd, cmdRename, cmdDelete});
    cmdAddMachine->setText(RouteText("Add", 117));
    // The action button is as wide as the widest of its captions (Remove,
    // Exclude, Include), growing to the left; the add button keeps its
    // distance from it.
    {
        // QRect::right() is x + width - 1, hence the corrections by one. With x 402 and width 55,
        // right is 456; if the widest caption needs 70, the new x is 456 + 1 - 70 = 387 and the
        // right edge stays where it was.
        const int right = cmdRemove->geometry().right();
        int width = cmdRemove->width();
        for (const QString &caption : {RouteText("Remove", 343), RouteText("Include", 439), RouteText("Exclude", 463)}) {
            cmdRemove->setText(caption);
            width = std::max(width, cmdRemove->sizeHint().width());
        }
        // The gap is measured before cmdRemove changes. Continuing the example, an add button at
        // 332 to 386 leaves a gap of 15; its right edge may then reach 387 - 15 - 1 = 371, so it
        // moves to x 317 and the gap is 15 again.
        const int gap = cmdRemove->x() - (cmdAddMachine->geometry().right() + 1);
        cmdRemove->setGeometry(right + 1 - width, cmdRemove->y(), width, cmdRemove->height());
        const int addRight = cmdRemove->x() - gap - 1;
        if (cmdAddMachine->geometry().right() > addRight)
            cmdAddMachine->move(addRight + 1 - cmdAddMachine->width(), cmdAddMachine->y());
        // Until an item is chosen it reads Remove, as designed.
        cmdRemove->setText(RouteText("Remove", 343));
    }
    Label1->setText(RouteText("Machines", 464) + QLatin1Char(':'));
    Label5->setText(RouteText("Points", 465) + QLatin1Char(':'));
    Label2->setText(RouteText("Directions", 466) + QLatin1Char(':'));
    cmdExit->setText(RouteText("Exit", 1021));
    for (QLabel *count : {Label3, Label6, Label4})
        count->setText(QStringLiteral("0"));
    // The counts' captions as wide as the widest of them, one text line high,
    // each number right after its caption, up to six digits as far as the Exit button leaves room.
    {
        int captionWidth = 0;
        for (const QLabel *caption : {Label1, Label5, Label2})
            captionWidth = std::max(captionWidth, caption->fontMetrics().horizontalAdvance(caption->text()) + 2);
        const int line = std::max(Label1->height(), Label1->fontMetrics().height());
        // Aims at the width of six digits, cut to the space left before cmdExit, but never goes
        // below the width the label was designed with.
        const int numberWidth =
            std::max(Label3->width(), std::min(Label3->fontMetrics().horizontalAdvance(QStringLiteral("000000")),
                                               cmdExit->x() - (Label1->x() + captionWidth + 4)));
        const std::pair<QLabel *, QLabel *> rows[] = {{Label1, Label3}, {Label5, Label6}, {Label2, Label4}};
        // Label1 is the anchor for the three rows. Row 0 sets it to its own x and y, so the later
        // rows still read an unchanged origin and are placed one and two text lines below it.
        for (int i = 0; i < 3; ++i) {
            QLabel *caption = rows[i].first;
            caption->setGeometry(Label1->x(), Label1->y() + i * line, captionWidth, line);
            rows[i].second->setGeometry(caption->x() + captionWidth + 2, caption->y(), numberWidth, line);
        }
    }

    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdRename, &QPushButton::clicked, this, [this] { cmdRename_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdAddMachine, &QPushButton::clicked, this, [this] { cmdAddMachine_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdUp, &QPushButton::clicked, this, [this] { cmdUp_Click(); });
    connect(cmdDown, &QPushButton::clicked, this, [this] { cmdDown_Click(); });
    // Leaving goes through close() so that closeEvent runs and the borrowed settings windows are
    // returned.
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { tvTreeView_NodeClick(); });
    connect(lvRoute, &QTreeWidget::itemClicked, this, [this] { lvRoute_Click(); });
    connect(lvRoute->header(), &QHeaderView::sectionClicked, this, [this](int c) { lvRoute_ColumnClick(c); });
    // itemClicked carries no modifiers, so the ones eventFilter stored at the mouse press on the
    // viewport are used. They describe the press, even if Ctrl was let go before the button.
    connect(tvRoute, &QTreeWidget::itemClicked, this, [this] { tvRoute_NodeClick(m_pressModifiers); });
    // Moving through the trees by keyboard acts like a click. For the route tree it passes no
    // modifier, so a key stroke can select a node but does not toggle it.
    NodeClickByKeys(tvTreeView, [this](QTreeWidgetItem *) { tvTreeView_NodeClick(); });
    NodeClickByKeys(tvRoute, [this](QTreeWidgetItem *) { tvRoute_NodeClick(Qt::NoModifier); });
    // A double click with Ctrl is part of toggling and must not open the settings windows.
    connect(tvRoute, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!(m_pressModifiers & Qt::ControlModifier))
            tvRoute_DblClick();
    });

    // Each click on the route tree brings its own modifiers.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
    tvRoute->viewport()->installEventFilter(this);
    installEventFilter(this);
    // Key strokes reach the window before its controls, so Ctrl is seen
    // whatever has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return CtrlKey(key); });

    // The questions, the name prompts and the beep are held in callable members, and the handlers
    // reach the user through them. Yes is the default button, so Enter confirms.
    AskYesNo = [this](const QString &text) {
        QMessageBox box(QMessageBox::Warning, ProgramTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    AskNewName = [this](const QString &initial) {
        // Owned by the main window, as the editor is.
        frmRouteTip tip(parentWidget() != nullptr ? parentWidget() : this);
        tip.EditString = initial;
        tip.exec();
        // The handlers compare the returned text with kEditItemCancel to recognise a cancelled
        // prompt, so the value is passed on unchanged.
        return tip.RetValue;
    };
    AskRename = [this](const QString &current) { return frmEditItem::Ask(this, current); };
    Beep = [] { QApplication::beep(); };

    // Place on the main window's middle.
    if (QWidget *owner = parentWidget())
        CentreOuter(this, owner);

    if (Connection().IsOpen())
        FillTreePlants(Connection(), tvTreeView, CurrentDatabase.OrvantaName, 0, QString());
    // The list comes before the structure, because ShowRouteStructure reads the list's current
    // row.
    FillRouteOrFilterList();
    ShowRouteStructure();
}

// Qt deletes child widgets together with their parent. Handing the settings windows back here
// keeps them alive if the editor goes away without a close event; after a normal close there is
// nothing left to return.
frmRouteEdit::~frmRouteEdit()
{
    releasePanels();
}

// A connection given to the constructor takes precedence over that of the current database. The
// fallback is dereferenced without a test, so CurrentDatabase.Connection must be set when none was
// given.
DbConnection &frmRouteEdit::Connection() const
{
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

qint32 frmRouteEdit::selectedRouteKey() const
{
    return RouteListRRID(lvRoute->currentItem());
}

// The reason is read from the connection and not passed in, so this has to be called right after
// the failed operation, before another one uses the same connection.
void frmRouteEdit::storeFailed(const QString &what)
{
    ShowWarning(this, what + QStringLiteral("\r\n") + DbErrorText(FailureOf(Connection())));
}

// Reloads the list only. The route tree is emptied when no entry is left, but otherwise still
// shows its former content, so callers follow up with ShowRouteStructure.
void frmRouteEdit::FillRouteOrFilterList()
{
    FillRouteList(Connection(), lvRoute, m_typeRoute == 4 ? RouteListMode::Filters : RouteListMode::Routes, false);
    const bool any = lvRoute->topLevelItemCount() > 0;
    if (!any)
        tvRoute->clear();
    for (QWidget *w : {static_cast<QWidget *>(tvRoute), static_cast<QWidget *>(cmdRename),
                       static_cast<QWidget *>(cmdDelete)})
        w->setEnabled(any);
}

// Loads the current row's structure into the route tree. Without a current row there is nothing to
// act on, so only the action button is disabled. The counts come last because they are taken from
// the filled tree.
void frmRouteEdit::ShowRouteStructure()
{
    if (QTreeWidgetItem *item = lvRoute->currentItem())
        FillRouteTree(Connection(), tvRoute, RouteListRRID(item), item->text(0));
    else
        cmdRemove->setEnabled(false);
    UpDateStatistics();
}

// Selects the entry whose id was set beforehand; id 0 means no wish. List items are looked up by
// the letter R and the number, so id 12 is searched as R12. If it is not found, the current row
// stays and its structure is loaded.
void frmRouteEdit::UpdateRoute()
{
    if (m_routeId == 0 || lvRoute->topLevelItemCount() == 0)
        return;
    if (QTreeWidgetItem *item = FindRouteListItem(lvRoute, QStringLiteral("R") + QString::number(m_routeId)))
        lvRoute->setCurrentItem(item);
    // setCurrentItem emits no itemClicked, so the click handler is called directly to load the
    // structure.
    lvRoute_Click();
}

// Walks the whole route tree, collapsed branches included, and leaves the counting to
// CountRouteNodes, which also gets the kind and the default instrument. No database access happens
// here, so nodes and their tags must be up to date before the call.
void frmRouteEdit::UpDateStatistics()
{
    QVector<RouteNodeFacts> nodes;
    for (QTreeWidgetItemIterator it(tvRoute); *it; ++it)
        nodes.append(RouteNodeFacts{TreeNodeKeyOf(*it), RouteNodeTag(*it)});
    const RouteCounts counts = CountRouteNodes(nodes, m_typeRoute == 4, ProgramSettings.DefaultInstrument);
    Label3->setText(QString::number(counts.Machines));
    Label6->setText(QString::number(counts.Points));
    Label4->setText(QString::number(counts.Directions));
}

// Arms or disarms moving. The early return applies only to arming, so letting go of Ctrl always
// disables the buttons, even if the tree was emptied while the key was down.
void frmRouteEdit::setCtrlHeld(bool held)
{
    if (tvRoute->topLevelItemCount() == 0
        || (tvRoute->topLevelItemCount() == 1 && tvRoute->topLevelItem(0)->childCount() == 0)) {
        if (held)
            return; // the root alone: nothing to move
    }
    m_ctrl = held;
    cmdUp->setEnabled(held);
    cmdDown->setEnabled(held);
}

// Reports Ctrl as handled in any case, but changes the state only on the real press and release.
// The repeats a held key produces are ignored.
bool frmRouteEdit::CtrlKey(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Control)
        return false;
    if (!key->isAutoRepeat())
        setCtrlHeld(key->type() == QEvent::KeyPress);
    return true;
}

// Observes events before the watched control gets them, which is why the modifiers are already
// stored when the route tree emits its click signal. Events are not consumed here but passed to
// the base class.
bool frmRouteEdit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (watched == this)
            CtrlKey(static_cast<QKeyEvent *>(event)); // those of the controls come through the keyboard preview
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const Qt::KeyboardModifiers modifiers = static_cast<QMouseEvent *>(event)->modifiers();
        if (watched == tvRoute->viewport())
            m_pressModifiers = modifiers;
        // A key-up that never arrived (the focus went elsewhere) must not
        // leave the Ctrl actions armed.
        if (m_ctrl && !(modifiers & Qt::ControlModifier))
            setCtrlHeld(false);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog answers Escape with reject(). Using close() instead takes the same way out as the Exit
// button, with the work done in closeEvent.
void frmRouteEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmRouteEdit::closeEvent(QCloseEvent *event)
{
    // The windows are handed back while the editor is still open, so their visibility and position
    // can be read and restored.
    releasePanels();
    event->accept();
    QDialog::closeEvent(event);
    if (WindowOpener *opener = TheWindowOpener())
        if (auto *main = qobject_cast<QWidget *>(opener->OwnerWindow()))
            main->setFocus();
}

// ---------------------------------------------------------------- list

void frmRouteEdit::cmdAdd_Click()
{
    const bool filters = m_typeRoute == 4;
    const QString initial = filters ? RouteText("New Filter", 4030) : RouteText("New Route", 467);
    const QString name = AskNewName(initial);
    if (name != kEditItemCancel) {
        qint32 key = 0;
        DbConnection &db = Connection();
        const auto added = InsertRoute(db, name, filters ? RouteKind::Filter : RouteKind::Route, &key);
        // The insert must report exactly one row. An empty result and any other count are both
        // treated as not stored, and the list is then left as it was.
        if (!added || *added != 1) {
            storeFailed(RouteText("The new definition was not stored:", 14129) + QStringLiteral("\r\n") + name.left(80));
        } else {
            FillRouteOrFilterList();
            // The list was rebuilt, so the new entry is found again by the key the insert
            // returned. Making it current does not load its structure, which is why
            // ShowRouteStructure follows.
            if (QTreeWidgetItem *item = FindRouteListItem(lvRoute, QStringLiteral("R") + QString::number(key)))
                lvRoute->setCurrentItem(item);
            ShowRouteStructure();
        }
    }
    lvRoute->setFocus();
}

// Renames the current entry and, once stored, changes just its row instead of reloading the list.
void frmRouteEdit::cmdRename_Click()
{
    QTreeWidgetItem *item = lvRoute->currentItem();
    if (!item)
        return;
    const QString name = AskRename(item->text(0));
    if (name != kEditItemCancel) {
        const auto renamed = RenameRoute(Connection(), RouteListRRID(item), name);
        if (!renamed || *renamed != 1) {
            // A result without an error but with a count other than 1 means that no such row was
            // found, for example because it was deleted elsewhere. That gets its own message, as
            // there is no database error to show.
            if (renamed && !Connection().LastError().IsSet())
                ShowWarning(this, RouteText("This definition is no longer in the database:", 14130) + QStringLiteral("\r\n")
                                      + item->text(0));
            else
                storeFailed(RouteText("The name was not stored:", 14131) + QStringLiteral("\r\n") + item->text(0));
        } else {
            item->setText(0, name);
        }
    }
    lvRoute->setFocus();
}

void frmRouteEdit::cmdDelete_Click()
{
    QTreeWidgetItem *item = lvRoute->currentItem();
    if (!item)
        return;
    const QString question = (m_typeRoute == 4 ? RouteText("Delete filter", 4031) : RouteText("Delete route", 468))
        + QLatin1Char(' ') + item->text(0) + QStringLiteral(" ?");
    if (!AskYesNo(question))
        return;
    const QString name = item->text(0);
    DbConnection &db = Connection();
    bool deleted = false;
    {
        // The inner scope ends the wait cursor before a message box can appear.
        BusyPointer busy;
        deleted = DeleteRoute(db, RouteListRRID(item));
    }
    if (!deleted && db.LastError().IsSet())
        storeFailed(RouteText("The definition was not deleted:", 14132) + QStringLiteral("\r\n") + name);
    // The list is also reloaded after an error, so it shows what the database really holds. If
    // nothing was deleted and no error is set, the display stays untouched.
    if (deleted || db.LastError().IsSet()) {
        FillRouteOrFilterList();
        ShowRouteStructure();
    }
}

void frmRouteEdit::lvRoute_Click()
{
    ShowRouteStructure();
    // The newly loaded tree has no clicked node yet, so the button must not act on whatever was
    // chosen in the previous route.
    cmdRemove->setEnabled(false);
    // UpdateRoute comes through here before the dialog is shown, and the focus is left alone in
    // that case.
    if (isVisible())
        lvRoute->setFocus();
}

// One flag serves all columns and flips before the sort, so clicking a different column also
// reverses the direction.
void frmRouteEdit::lvRoute_ColumnClick(int column)
{
    m_sortDescending = !m_sortDescending;
    lvRoute->sortItems(column, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// ---------------------------------------------------------------- database tree

void frmRouteEdit::tvTreeView_NodeClick()
{
    if (lvRoute->topLevelItemCount() == 0) {
        cmdAddMachine->setEnabled(false);
        return;
    }
    cmdAddMachine->setEnabled(true);
    QChar letter;
    qint32 key = 0;
    if (ParseTreeNodeKey(TreeNodeKeyOf(tvTreeView->currentItem()), &letter, &key) && letter == QLatin1Char('I'))
        FillTreeMachines(Connection(), tvTreeView, key, 0);
}

void frmRouteEdit::cmdAddMachine_Click()
{
    // A tree with fewer than two nodes holds nothing to add. Counting stops at two, so a large
    // tree is not walked to the end.
    int nodes = 0;
    for (QTreeWidgetItemIterator it(tvTreeView); *it && nodes < 2; ++it)
        ++nodes;
    if (nodes < 2 || lvRoute->currentItem() == nullptr)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    QChar letter;
    qint32 key = 0;
    if (!ParseTreeNodeKey(TreeNodeKeyOf(node), &letter, &key))
        return;
    DbConnection &db = Connection();
    const qint32 route = selectedRouteKey();
    {
        BusyPointer busy;
        qint32 rfid = 0;
        if (letter == QLatin1Char('I')) {
            if (!AddPlantToRoute(db, route, key, rfid))
                storeFailed(RouteText("The plant was not added to the route:", 14133) + QStringLiteral("\r\n") + node->text(0));
            else
                FillRouteTreeMachines(db, tvRoute, rfid, node->text(0));
        } else if (letter == QLatin1Char('M') && node->parent()) {
            QChar plantLetter;
            qint32 plantId = 0;
            ParseTreeNodeKey(TreeNodeKeyOf(node->parent()), &plantLetter, &plantId);
            switch (AddMachineToRoute(db, route, key, plantId, rfid)) {
            case RouteAddition::Added: FillRouteTreeMachines(db, tvRoute, rfid, node->parent()->text(0)); break;
            case RouteAddition::Already: {
                ShowError(this, RouteText("This machine does already exist in the route", 528) + QLatin1Char('!'),
                          ProgramTitle());
                break;
            }
            case RouteAddition::Failed:
                storeFailed(RouteText("The machine was not added to the route:", 14134) + QStringLiteral("\r\n") + node->text(0));
                break;
            }
        }
    }
    UpDateStatistics();
}

// ---------------------------------------------------------------- route tree

void frmRouteEdit::setRemoveMode(int mode)
{
    switch (mode) {
    case ModeInclude:
        cmdRemove->setText(RouteText("Include", 439));
        cmdRemove->setIcon(ProgramIcon(QStringLiteral("list-add")));
        break;
    case ModeExclude:
        cmdRemove->setText(RouteText("Exclude", 463));
        cmdRemove->setIcon(ProgramIcon(QStringLiteral("list-remove")));
        break;
    default:
        cmdRemove->setText(RouteText("Remove", 343));
        cmdRemove->setIcon(ProgramIcon(QStringLiteral("list-remove")));
        break;
    }
}

// With Ctrl the click toggles at once. Otherwise it only prepares cmdRemove for the node: M and F
// can be removed, S and R cannot be acted on, and D, H, T and Z can be included or excluded.
void frmRouteEdit::tvRoute_NodeClick(Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::ControlModifier) {
        AddRemoveItem();
        return;
    }
    QTreeWidgetItem *node = tvRoute->currentItem();
    const auto key = NodeKey(node);
    if (!key)
        return;
    switch (key->Letter.unicode()) {
    case 'M':
    case 'F':
        cmdRemove->setEnabled(true);
        setRemoveMode(ModeRemove);
        break;
    case 'S':
    case 'R':
        cmdRemove->setEnabled(false);
        setRemoveMode(ModeRemove);
        break;
    case 'D':
    case 'H':
    case 'T':
    case 'Z': {
        cmdRemove->setEnabled(true);
        // Whether the item is included is read from its picture. A picture that tells nothing
        // about it leaves the caption as it was.
        if (const auto included = RoutePictureIncluded(key->Letter, RouteNodePicture(node)))
            setRemoveMode(*included ? ModeExclude : ModeInclude);
        followSelection(node);
        break;
    }
    default:
        break;
    }
}

// Does without a question what cmdRemove does for directions and value points. Plants and machines
// are deliberately not matched here, so a Ctrl click cannot remove them.
void frmRouteEdit::AddRemoveItem()
{
    cmdRemove->setEnabled(true);
    QTreeWidgetItem *node = tvRoute->currentItem();
    const auto key = NodeKey(node);
    if (key && key->Letter == QLatin1Char('D')) {
        // A D node is either a single direction, recognised by its two pictures, or part of a
        // triaxial group, whose members are switched together.
        const int picture = RouteNodePicture(node);
        if (picture == RoutePicture::Direction || picture == RoutePicture::DirectionExcluded)
            toggleItem(node);
        else
            toggleTriaxialGroup(node);
    } else if (key && key->IsValuePoint()) {
        toggleItem(node);
    }
    UpDateStatistics();
}

// Acts on the key's letter, not on the button's caption. The key is a copy, so it stays valid
// after the node is deleted; deleting a tree item also takes it and its children out of the
// widget.
void frmRouteEdit::cmdRemove_Click()
{
    QTreeWidgetItem *node = tvRoute->currentItem();
    const auto key = NodeKey(node);
    if (key) {
        DbConnection &db = Connection();
        switch (key->Letter.unicode()) {
        case 'F':
            if (AskYesNo(RouteText("Remove this department", 469) + QLatin1Char('?'))) {
                if (DeleteRoutePlant(db, key->Key))
                    delete node;
                else if (db.LastError().IsSet())
                    storeFailed(RouteText("The plant was not removed from the route:", 14135) + QStringLiteral("\r\n")
                                + node->text(0));
            }
            break;
        case 'M':
            if (AskYesNo(RouteText("Remove this machine", 470) + QLatin1Char('?'))) {
                QTreeWidgetItem *plant = node->parent();
                const auto plantKey = NodeKey(plant);
                // A plant is never left without machines: its last machine takes it along.
                const bool whole = plant && plantKey && plant->childCount() == 1;
                const bool removed = whole ? DeleteRoutePlant(db, plantKey->Key) : DeleteRouteMachine(db, key->Key);
                if (removed)
                    delete (whole ? plant : node);
                else if (db.LastError().IsSet())
                    storeFailed(RouteText("The machine was not removed from the route:", 14136) + QStringLiteral("\r\n")
                                + node->text(0));
                cmdRemove->setEnabled(false);
            }
            break;
        case 'D':
            if (const int picture = RouteNodePicture(node);
                picture == RoutePicture::Direction || picture == RoutePicture::DirectionExcluded)
                toggleItem(node);
            else if (RoutePictureIncluded(key->Letter, picture).has_value())
                toggleTriaxialGroup(node);
            break;
        case 'H':
        case 'T':
        case 'Z': toggleItem(node); break;
        default: break;
        }
    }
    UpDateStatistics();
}

// Flips one direction or value point. The present state comes from the node's picture, the store
// is tried first, and tag and picture change only if a row was really updated, so a failure leaves
// the tree as it was.
void frmRouteEdit::toggleItem(QTreeWidgetItem *node)
{
    const auto key = NodeKey(node);
    const auto included = key ? RoutePictureIncluded(key->Letter, RouteNodePicture(node)) : std::nullopt;
    if (!included)
        return;
    const bool excluding = *included;
    DbConnection &db = Connection();
    const auto stored = key->Letter == QLatin1Char('D') ? SetRouteDirectionIncluded(db, key->Key, excluding)
                                                        : SetRoutePointIncluded(db, key->Key, excluding);
    if (!stored) {
        storeFailed(RouteText("The change was not stored:", 14137) + QStringLiteral("\r\n") + node->text(0));
        return;
    }
    // The statement ran but matched no row, so there was no database error to report.
    if (*stored == 0) {
        ShowWarning(this, RouteText("This item is no longer in the route:", 14138) + QStringLiteral("\r\n") + node->text(0));
        return;
    }
    // The key inside the tag is kept and only its flag is renewed, because followSelection and
    // tvRoute_DblClick read that key to find the settings.
    SetRouteNodeTag(node, RouteTag(RouteTagKey(RouteNodeTag(node)), excluding));
    SetTreeNodePicture(node, RouteToggledPicture(key->Letter, RouteNodePicture(node)));
    // The button now offers the way back: an item just excluded shows Include.
    setRemoveMode(excluding ? ModeInclude : ModeExclude);
}

// Switches the directions that belong to the same group as the node. Members are identified by the
// key in the node's tag, not by the node's own key as in toggleItem, and each one flips according
// to its own picture, so a mixed group stays mixed.
void frmRouteEdit::toggleTriaxialGroup(QTreeWidgetItem *node)
{
    DbConnection &db = Connection();
    const auto members = TriaxialGroupMembers(db, RouteTagKey(RouteNodeTag(node)));
    if (!members) {
        storeFailed(RouteText("The change was not stored:", 14137) + QStringLiteral("\r\n") + node->text(0));
        return;
    }
    for (int place = 0; place < members->size(); ++place) {
        const qint32 member = members->at(place);
        const auto held = DirectionInAnyRoute(db, member);
        if (!held) {
            storeFailed(RouteText("The change was not stored:", 14137) + QStringLiteral("\r\n") + node->text(0));
            return;
        }
        // The skipped member still counts in place, which must keep matching the member's position
        // in the group.
        if (!*held)
            continue;
        for (QTreeWidgetItemIterator it(tvRoute); *it; ++it) {
            QTreeWidgetItem *n = *it;
            if (!TreeNodeKeyOf(n).startsWith(QLatin1Char('D')) || RouteTagKey(RouteNodeTag(n)) != member)
                continue;
            // The pictures follow the order of the members: place 1 belongs to TriaxialX + 1. A
            // node showing that picture is included and becomes TriaxialExcluded; a node showing
            // TriaxialExcluded gets TriaxialX + 1 back.
            const bool excluding = RouteNodePicture(n) == RoutePicture::TriaxialX + place;
            const auto stored = SetDirectionIncludedInRoutes(db, member, excluding);
            if (!stored) {
                storeFailed(RouteText("The change was not stored:", 14137) + QStringLiteral("\r\n") + n->text(0));
                return;
            }
            SetRouteNodeTag(n, RouteTag(member, excluding));
            SetTreeNodePicture(n, excluding ? RoutePicture::TriaxialExcluded : RoutePicture::TriaxialX + place);
            setRemoveMode(excluding ? ModeInclude : ModeExclude);
        }
    }
}

void frmRouteEdit::cmdUp_Click()
{
    moveNode(true);
}

void frmRouteEdit::cmdDown_Click()
{
    moveNode(false);
}

// Exchanges the current node with its neighbour under the same parent. The root has no parent and
// cannot move, and the members of a triaxial group keep their order, since toggleTriaxialGroup
// relies on it for their pictures.
void frmRouteEdit::moveNode(bool up)
{
    if (!m_ctrl)
        return;
    QTreeWidgetItem *node = tvRoute->currentItem();
    QTreeWidgetItem *parent = node ? node->parent() : nullptr;
    if (!parent || RouteNodeTag(parent) == TriaxialTag())
        return;
    const int index = parent->indexOfChild(node);
    const int target = up ? index - 1 : index + 1;
    // At either end of the siblings the move is refused with a beep and nothing is stored.
    if (target < 0 || target >= parent->childCount()) {
        Beep();
        return;
    }
    const auto key = NodeKey(node);
    if (!key)
        return;
    // The new order is stored before the tree shows it.
    QVector<qint32> keys;
    for (int i = 0; i < parent->childCount(); ++i) {
        if (const auto k = NodeKey(parent->child(i)))
            keys.append(k->Key);
    }
    // The complete order of the siblings is stored, so one unreadable key cancels the move rather
    // than saving a list with a gap.
    if (keys.size() != parent->childCount())
        return;
    // With keys 11, 12, 13 and the last node moved up, index is 2 and target 1, which gives 11,
    // 13, 12.
    keys.swapItemsAt(index, target);
    if (!SaveRouteOrder(Connection(), key->Letter, keys)) {
        storeFailed(RouteText("The new order was not stored:", 14139) + QStringLiteral("\r\n") + node->text(0));
        return;
    }
    const bool expanded = key->Letter == QLatin1Char('F');
    // After the removal, inserting at target is right in both directions: moving A down in A, B, C
    // leaves B, C, and inserting at 1 gives B, A, C.
    QTreeWidgetItem *moved = parent->takeChild(index);
    parent->insertChild(target, moved);
    // Taking an item out of the tree loses its expanded state, so it is set again: open for F
    // nodes, closed for others, with the children collapsed.
    moved->setExpanded(expanded);
    for (int i = 0; i < moved->childCount(); ++i)
        moved->child(i)->setExpanded(false);
    // The moved node is made current again so that repeated clicks carry the same node further.
    tvRoute->setCurrentItem(moved);
    tvRoute->setFocus();
}

// ---------------------------------------------------------------- settings windows

QWidget *frmRouteEdit::panel(SettingsPanelKind kind, bool create)
{
    SettingsPanels *provider = TheService<SettingsPanels>(ServiceKey(kind));
    if (provider == nullptr)
        return nullptr;
    auto *w = qobject_cast<QWidget *>(provider->SettingsPanel(create));
    if (w == nullptr || As<HierarchySettingsPanel>(w) == nullptr)
        return nullptr;
    if (w->parentWidget() != this) {
        // A tool window of the modal editor stays usable beside it.
        const bool shown = w->isVisible();
        // A window never shown nor placed has no place to keep yet.
        const bool placed = shown || w->testAttribute(Qt::WA_Moved);
        const QPoint at = w->pos();
        // The former parent is noted before setParent replaces it; releasePanels needs it to undo
        // the adoption. A parentless window is recorded with null and becomes parentless again.
        m_panelOwners.insert(w, w->parentWidget());
        // setParent hides a widget and can reset its position, so both were read above and are
        // restored afterwards.
        w->setParent(this, w->windowFlags() | Qt::Tool);
        if (placed)
            w->move(at);
        if (shown)
            w->show();
    }
    return w;
}

// Gives the adopted windows back to their former parents with position and visibility kept. It
// goes through the editor's present children and not through the recorded pointers, so a window
// destroyed in the meantime is not touched. A second call finds no records and does nothing.
void frmRouteEdit::releasePanels()
{
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!m_panelOwners.contains(w))
            continue;
        const bool shown = w->isVisible();
        const bool placed = shown || w->testAttribute(Qt::WA_Moved);
        const QPoint at = w->pos();
        w->setParent(m_panelOwners.value(w).data(), w->windowFlags());
        if (placed)
            w->move(at);
        if (shown)
            w->show();
    }
    m_panelOwners.clear();
}

// Keeps settings windows that are already open in step with the clicked node. Nothing is created
// or shown here; hidden windows stay hidden and are not updated.
void frmRouteEdit::followSelection(QTreeWidgetItem *node)
{
    const auto key = NodeKey(node);
    if (!key)
        return;
    const qint32 hierarchyKey = RouteTagKey(RouteNodeTag(node));
    auto follow = [hierarchyKey](QWidget *w) {
        if (w && w->isVisible())
            As<HierarchySettingsPanel>(w)->ShowSettingsOf(hierarchyKey);
    };
    if (key->Letter == QLatin1Char('D')) {
        follow(panel(SettingsPanelKind::Alarm, false));
        if (const auto kind = CollectionPanelKind(ProgramSettings.DefaultInstrument))
            follow(panel(*kind, false));
    } else if (key->IsValuePoint()) {
        follow(panel(SettingsPanelKind::ManualEntry, false));
    }
}

// Opens the settings of the current node, for routes only and not while Ctrl is held. A direction
// gets the alarm window and that of the default instrument, a value point the manual entry window.
// Each window is given the key before it is shown.
void frmRouteEdit::tvRoute_DblClick()
{
    if (m_typeRoute == 4 || m_ctrl)
        return;
    QTreeWidgetItem *node = tvRoute->currentItem();
    const auto key = NodeKey(node);
    if (!key)
        return;
    const qint32 hierarchyKey = RouteTagKey(RouteNodeTag(node));
    if (key->Letter == QLatin1Char('D')) {
        QWidget *alarm = panel(SettingsPanelKind::Alarm, true);
        if (alarm) {
            As<HierarchySettingsPanel>(alarm)->ShowSettingsOf(hierarchyKey);
            alarm->show();
        }
        const auto kind = CollectionPanelKind(ProgramSettings.DefaultInstrument);
        QWidget *collection = kind ? panel(*kind, true) : nullptr;
        if (collection) {
            As<HierarchySettingsPanel>(collection)->ShowSettingsOf(hierarchyKey);
            collection->show();
            // Its frame 300 twips right of and below the alarm dialog's frame.
            PlaceOuter(collection, [this, alarm = QPointer<QWidget>(alarm)](QSize) {
                // Without an alarm window, the editor's own top right corner is the starting
                // point. The guarded pointer turns null if the alarm window is destroyed before
                // the placement runs.
                const QPoint corner = alarm ? OuterScreenRect(alarm).topLeft() : frameGeometry().topRight();
                return corner + QPoint(RouteTwipsToPixels(300), RouteTwipsToPixels(300));
            });
        }
    } else if (key->IsValuePoint()) {
        if (QWidget *manual = panel(SettingsPanelKind::ManualEntry, true)) {
            As<HierarchySettingsPanel>(manual)->ShowSettingsOf(hierarchyKey);
            manual->show();
        }
    }
}

// ---------------------------------------------------------------- opener

void ShowRouteEditor(quint8 typeRoute, qint32 routeId)
{
    if (!CurrentDatabase.Connection->IsOpen())
        return;
    QWidget *owner = nullptr;
    if (WindowOpener *opener = TheWindowOpener())
        owner = qobject_cast<QWidget *>(opener->OwnerWindow());
    frmRouteEdit editor(typeRoute, owner);
    editor.setWindowModality(Qt::WindowModal);
    // The id has to be set before UpdateRoute, which reads it. Id 0 leaves the selection made
    // while the list was filled.
    if (routeId != 0) {
        editor.setRouteID(routeId);
        editor.UpdateRoute();
    }
    editor.exec();
}
