/*
 * Runs the defect frequency toolbox, a floating window whose checkable tree, counts and contact
 * angle steer the current spectrum window. Clicking a node moves the spectrum's cursor and shows
 * the frames and counts that belong to its entry; ticking a node or changing a count or the
 * sideband base sends the tree's check states and redraws. The spectrum window is reached only
 * through its capabilities and is looked up again for each action. Changes made by the code itself
 * are told apart from the user's by m_filling, m_countChangeEnabled and AngleChangeEnabled, which
 * must be set around any new code that fills the widgets. A tree or bearing handed over through
 * FillTreeOf or ShowBearingOf while the window is hidden waits until it is shown.
 */
#include "machine/ui/frmeditangle.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/ui/windowtitle.h"
#include "common/ui/windowregistry.h"
#include "machine/bearingchoice.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"
#include "machine/ui/spectrumwindowlink.h"
#include "common/ui/treekeys.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// This window counts 15 twips to a pixel: 3552 / 15 = 236.8, rounded up to 237.
constexpr int kMinWidth = 237; // 3552 twips
constexpr int kLabelHeight = 16;

// An up-down control of its own: the arrows alone, no text of their own (the
// value is written beside them).
class ArrowsOnlySpinBox : public QSpinBox
{
public:
    explicit ArrowsOnlySpinBox(QWidget *parent)
        : QSpinBox(parent)
    {
        lineEdit()->hide();
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // Worked example: in a 100 pixel wide box with the up arrow at 80 to 97, the width is 100
        // - 80 = 20, plus 99 - 97 = 2 for the left frame, so 22. With the arrows at the right edge
        // the current width cancels out.
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        // The arrows' width with the frame on both sides.
        return QSize(option.rect.width() - up.left() + (option.rect.right() - up.right()),
                     QSpinBox::sizeHint().height());
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QString editangleMsg(const char *english, int number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// The window deletes itself on closing. The QPointer then turns null on its own, so Instance can
// build a new window instead of returning a dangling pointer.
QPointer<frmEditAngle> &instance()
{
    static QPointer<frmEditAngle> w;
    return w;
}


// The spectrum window the toolbox serves, through its capabilities.
ToolWindowSource *toolOwner()
{
    return As<ToolWindowSource>(ToolSpectrumWindow());
}

BearingChoiceLink *bearingOwner()
{
    return As<BearingChoiceLink>(ToolSpectrumWindow());
}

void redrawOwner()
{
    if (ToolWindowSource *owner = toolOwner())
        owner->Desenare(0);
}
} // namespace

// With create false this only looks: the result is null while no toolbox is open.
frmEditAngle *frmEditAngle::Instance(bool create)
{
    if (!instance() && create)
        instance() = new frmEditAngle(MainOwnerWindow()); // a tool window stays above its owner
    return instance().data();
}

frmEditAngle::frmEditAngle(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(editangleMsg("Defect frequencies", 255));
    // The design's fonts keep their fractional point sizes.
    const auto arial = [](double points) {
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(points);
        return font;
    };
    Label5 = new QLabel(this);
    Label5->setFont(arial(7.5));
    // The caption names plant, machine, point and direction: it wraps rather than being cut.
    Label5->setWordWrap(true);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setHeaderHidden(true);
    Frame1 = new QFrame(this);
    Frame1->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(editangleMsg("No of harmonics", 256), Frame1);
    Label2 = new QLabel(editangleMsg("No of sidebands", 257), Frame1);
    Text2 = new QLineEdit(Frame1);
    Text3 = new QLineEdit(Frame1);
    for (QLineEdit *t : {Text2, Text3}) {
        t->setReadOnly(true);
        t->setFont(arial(7.5));
    }
    // The counts' arrows write their values into Text2 and Text3.
    UpDown2 = new ArrowsOnlySpinBox(Frame1);
    UpDown3 = new ArrowsOnlySpinBox(Frame1);
    for (QSpinBox *u : {UpDown2, UpDown3})
        u->setRange(0, 10);
    // One row a count, so that the captions are shown whole at the toolbox's width.
    auto *f1 = new QGridLayout(Frame1);
    f1->addWidget(Label1, 0, 0);
    f1->addWidget(Text2, 0, 1);
    f1->addWidget(UpDown2, 0, 2);
    f1->addWidget(Label2, 1, 0);
    f1->addWidget(Text3, 1, 1);
    f1->addWidget(UpDown3, 1, 2);
    f1->setColumnStretch(0, 1);
    for (QLineEdit *t : {Text2, Text3})
        t->setMaximumWidth(48);
    Frame2 = new QFrame(this);
    FrameSide = new QGroupBox(editangleMsg("Side bands", 9170), Frame2);
    // The caption is cut to 12 characters. The English text has 11 and stays whole; a longer
    // translation loses its end.
    optSide[0] = new QRadioButton(editangleMsg("Shaft speed", 153).left(12), FrameSide);
    optSide[1] = new QRadioButton(editangleMsg("FTF", 177), FrameSide);
    auto *side = new QHBoxLayout(FrameSide);
    side->addWidget(optSide[0]);
    side->addWidget(optSide[1]);
    lblBearName = new QLabel(Frame2);
    lblBearName->setAlignment(Qt::AlignCenter);
    Label4 = new QLabel(editangleMsg("Contact angle", 223), Frame2);
    Text1 = new QLineEdit(Frame2);
    QFont bold = arial(8.25);
    bold.setBold(true);
    Text1->setFont(bold);
    Text1->setToolTip(editangleMsg("Angle must be between 0 and 45 deg", 254));
    UpDown1 = new ArrowsOnlySpinBox(Frame2);
    // Counts tenths of a degree, so 450 is the 45 degree limit that AngleEntered also enforces.
    UpDown1->setRange(0, 450);
    Label3 = new QLabel(editangleMsg("deg", 10018), Frame2);
    cmdSave = new QPushButton(editangleMsg("Update", 258), Frame2);
    auto *angle = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{Label4, Text1, UpDown1, Label3, cmdSave})
        angle->addWidget(w);
    auto *f2 = new QVBoxLayout(Frame2);
    f2->addWidget(FrameSide);
    f2->addWidget(lblBearName);
    f2->addLayout(angle);

    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int) {
        if (!m_filling)
            NodeClick(item);
    });
    NodeClickByKeys(TreeView1, [this](QTreeWidgetItem *item) {
        if (!m_filling)
            NodeClick(item);
    });
    // itemChanged also fires for texts, data and check states set by code. Without the m_filling
    // test, filling the tree would count as the user ticking nodes.
    connect(TreeView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int) {
        if (!m_filling)
            NodeCheck(item);
    });
    // Reopens a node as soon as it is collapsed, so the tree stays fully expanded.
    connect(TreeView1, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) { item->setExpanded(true); });
    // The text follows every change of the value, even one made by code; whether the value is also
    // stored and redrawn is decided in countChanged.
    connect(UpDown2, &QSpinBox::valueChanged, this, [this](int v) {
        Text2->setText(QString::number(v));
        countChanged(true, v);
    });
    connect(UpDown3, &QSpinBox::valueChanged, this, [this](int v) {
        Text3->setText(QString::number(v));
        countChanged(false, v);
    });
    // clicked comes from the user and not from setChecked, so checking the first option during
    // loading does not redraw the spectrum.
    connect(optSide[0], &QRadioButton::clicked, this, [this] {
        SidebandBaseFTF = false;
        RedeseneazaSpectru();
    });
    connect(optSide[1], &QRadioButton::clicked, this, [this] {
        SidebandBaseFTF = true;
        RedeseneazaSpectru();
    });
    connect(UpDown1, &QSpinBox::valueChanged, this, &frmEditAngle::angleChanged);
    connect(cmdSave, &QPushButton::clicked, this, &frmEditAngle::Save);
    Text1->installEventFilter(this);

    // Loading.
    m_countChangeEnabled = false;
    SidebandBaseFTF = false;
    optSide[0]->setChecked(true);
    AngleChangeEnabled = true;
    Text2->clear();
    Text3->clear();
    UpDown2->setEnabled(false);
    UpDown3->setEnabled(false);
    // The height of 449 stands only while GraphViewActive is set; otherwise setModeHeight(0) below
    // replaces it.
    resize(262, 449); // 3930 x 6735 twips
    WidenToTitle(this);
    setModeHeight(0);
    const UserSettings &settings = UserSettings::Instance();
    int left = settings.PositionTwips(QStringLiteral("frmEditAngle"), UserSettings::Edge::Left, 2440);
    int top = settings.PositionTwips(QStringLiteral("frmEditAngle"), UserSettings::Edge::Top, 2440);
    // Keeps the stored corner within 95 percent of the screen size, so that a position saved on a
    // larger screen does not put the window out of reach. On a screen 1920 pixels wide the left
    // edge is held to about 1824.
    if (const QScreen *screen = this->screen()) {
        const QRect g = screen->geometry();
        left = std::min(left, int(0.95 * g.width() * 15));
        top = std::min(top, int(0.95 * g.height() * 15));
    }
    move(left / 15, top / 15);
    RegisterOpenWindow(this);
}

frmEditAngle::~frmEditAngle() = default;

bool frmEditAngle::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        CheckWindowTools(CheckingWindow::DefectList, true);
    return QWidget::event(event);
}

void frmEditAngle::closeEvent(QCloseEvent *event)
{
    CheckWindowTools(CheckingWindow::DefectList, false);
    UserSettings &settings = UserSettings::Instance();
    // Positions are kept in twips, 15 to a pixel, and the constructor divides by 15 again: 162
    // pixels are stored as 2430 and come back as 162.
    settings.SetPositionTwips(QStringLiteral("frmEditAngle"), UserSettings::Edge::Left, x() * 15);
    settings.SetPositionTwips(QStringLiteral("frmEditAngle"), UserSettings::Edge::Top, y() * 15);
    QWidget::closeEvent(event);
}

// Mode 0 shows the tree alone, 1 adds the counts in Frame1 and 2 also adds the bearing part in
// Frame2. While GraphViewActive is set nothing changes, not even m_modeHeight, so the layout keeps
// matching the frames on show.
void frmEditAngle::setModeHeight(quint8 mode)
{
    if (GraphViewActive)
        return;
    m_modeHeight = mode;
    Frame1->setVisible(mode >= 1);
    Frame2->setVisible(mode >= 2);
    // 4155 / 15 = 277 pixels for the tree. With a caption of 16 and a Frame1 of 60, mode 1 gives
    // 16 + 277 + 60 = 353. The width starts from the current one and can only grow.
    int h = labelHeight() + 277; // tree: 4155 twips
    int w = std::max(width(), kMinWidth);
    if (mode >= 1) {
        h += Frame1->sizeHint().height();
        w = std::max(w, Frame1->sizeHint().width());
    }
    if (mode >= 2) {
        h += Frame2->sizeHint().height();
        w = std::max(w, Frame2->sizeHint().width());
    }
    // The frames need their whole height: the window never ends above them.
    setMinimumHeight(h);
    resize(w, h);
    // resize sends no event when the size stays the same, so the frames are placed here
    // explicitly.
    layoutFrames();
}

void frmEditAngle::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Too narrow a window is widened again, and the resize event this causes does the layout.
    if (width() < kMinWidth) {
        resize(kMinWidth, height());
        return;
    }
    layoutFrames();
}

int frmEditAngle::labelHeight() const
{
    // The 16 pixels are the two side margins of 8 that layoutFrames gives the caption. The lower
    // limit of 1 keeps the width passed on positive in a very narrow window.
    return std::max(kLabelHeight, Label5->heightForWidth(std::max(1, width() - 16)));
}

// Stacks the frames from the bottom edge upwards and leaves the tree what remains below the
// caption. With a height of 400, a caption of 16, Frame2 of 100 and Frame1 of 60, Frame2 starts at
// 300, Frame1 at 240, and the tree runs from 16 for 224 pixels.
void frmEditAngle::layoutFrames()
{
    const int w = width();
    const int h = height();
    const int label = labelHeight();
    Label5->setGeometry(8, 0, w - 16, label);
    int bottom = h;
    if (m_modeHeight >= 2) {
        const int fh = Frame2->sizeHint().height();
        Frame2->setGeometry(0, bottom - fh, w, fh);
        bottom -= fh;
    }
    if (m_modeHeight >= 1) {
        const int fh = Frame1->sizeHint().height();
        Frame1->setGeometry(0, bottom - fh, w, fh);
        bottom -= fh;
    }
    TreeView1->setGeometry(0, label, w, std::max(0, bottom - label));
}

// Searches the whole tree and returns the first node with that key, or null, so keys need to be
// unique for parents and the selection to be found correctly.
QTreeWidgetItem *frmEditAngle::findNode(const QString &key) const
{
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// Takes a function rather than a finished list: for a hidden window it is called only when the
// window is shown, so the nodes are those of that moment. A second call before then replaces the
// first.
void frmEditAngle::FillTreeOf(const QString &caption, std::function<QVector<DefectToolNode>()> nodes)
{
    if (isVisible()) {
        FillTree(caption, nodes());
        return;
    }
    m_pendingTree = PendingTree{caption, std::move(nodes)};
}

void frmEditAngle::ShowBearingOf(float angleDegrees, const QString &bearingName)
{
    if (isVisible()) {
        ShowBearing(angleDegrees, bearingName);
        return;
    }
    m_pendingBearing = PendingBearing{angleDegrees, bearingName};
}

void frmEditAngle::showEvent(QShowEvent *event)
{
    // In the order of the owner's refresh: the bearing, then the tree.
    if (m_pendingBearing) {
        // Moved into a local first because ShowBearing resets m_pendingBearing at its start, which
        // would destroy the name it was given by reference. The tree below is moved out for the
        // same reason.
        const PendingBearing bearing = std::move(*m_pendingBearing);
        ShowBearing(bearing.AngleDegrees, bearing.Name);
    }
    if (m_pendingTree) {
        const PendingTree tree = std::move(*m_pendingTree);
        FillTree(tree.Caption, tree.Nodes());
    }
    QWidget::showEvent(event);
}

void frmEditAngle::FillTree(const QString &caption, const QVector<DefectToolNode> &nodes)
{
    // A direct fill replaces one still waiting, which would otherwise overwrite it at the next
    // show.
    m_pendingTree.reset();
    Label5->setText(caption);
    // A new caption may wrap to a different number of lines, which moves the top of the tree.
    layoutFrames();
    QTreeWidgetItem *current = TreeView1->currentItem();
    const QString selected = current ? current->data(0, Qt::UserRole).toString() : QString();
    m_filling = true;
    TreeView1->hide();
    TreeView1->clear();
    for (const DefectToolNode &n : nodes) {
        // Parents must come before their children in the list; a node whose parent is not found
        // yet is placed at the top level.
        QTreeWidgetItem *parent = n.Parent.isEmpty() ? nullptr : findNode(n.Parent);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView1);
        item->setText(0, n.Text);
        item->setData(0, Qt::UserRole, n.Key);
        item->setData(0, Qt::UserRole + 1, n.Tag);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.Checked ? Qt::Checked : Qt::Unchecked);
        item->setExpanded(true);
    }
    TreeView1->expandAll();
    // clear deleted the old items, so the selection is found again by its key. If that key is
    // gone, nothing is reselected here.
    if (QTreeWidgetItem *again = findNode(selected))
        TreeView1->setCurrentItem(again);
    TreeView1->show();
    m_filling = false;
}

void frmEditAngle::EmptyTree()
{
    m_pendingTree.reset();
    setModeHeight(0);
    m_filling = true;
    TreeView1->clear();
    m_filling = false;
    Label5->clear();
    TreeView1->show();
}

void frmEditAngle::ShowBearing(float angleDegrees, const QString &bearingName)
{
    m_pendingBearing.reset();
    // Without this, setting the arrows would run angleChanged and send the bearing's own angle
    // back to the spectrum window as if the user had changed it.
    AngleChangeEnabled = false;
    UpDown1->setValue(ContactAngleTenths(angleDegrees));
    AngleChangeEnabled = true;
    Text1->setText(FormatFixed(angleDegrees, 1));
    lblBearName->setText(bearingName);
}

void frmEditAngle::RefreshFromSpectrum(QObject *spectrum)
{
    if (ToolWindowSource *source = As<ToolWindowSource>(spectrum))
        source->UpdateTree();
}

void frmEditAngle::NodeClick(QTreeWidgetItem *node)
{
    if (node == nullptr)
        return;
    // GotoCursor and countChanged work on the current item, so the node must be made current
    // before anything else happens.
    TreeView1->setCurrentItem(node);
    // setMaximum and setValue below can both emit valueChanged, as a lower maximum also clamps the
    // value. Switched off, this does not store counts or redraw the spectrum.
    m_countChangeEnabled = false;
    GotoCursor();
    const int e = EntryNumberOfKey(node->data(0, Qt::UserRole).toString());
    // Entry 0 means the key stands for no entry: only the tree stays, and the arrows are disabled
    // because there is nothing to store counts for.
    if (e == 0) {
        setModeHeight(0);
        Text2->clear();
        Text3->clear();
        UpDown2->setEnabled(false);
        UpDown3->setEnabled(false);
    } else {
        const int family = ToolboxFamilyOfEntry(e);
        const ToolboxFamilyCounts c = ToolboxCounts(family);
        setModeHeight(quint8(c.ModeHeight));
        // The limit must come before the value. With an old maximum of 10 and a new one of 20, a
        // count of 15 set first would be cut to 10.
        UpDown2->setMaximum(c.HarmonicLimit);
        UpDown2->setValue(c.Harmonics);
        // Written explicitly because valueChanged stays silent when the value is the same, and the
        // text may have been cleared by an earlier node.
        Text2->setText(QString::number(UpDown2->value()));
        UpDown2->setEnabled(true);
        // Entries of family 1 take no sideband count.
        if (family == 1) {
            Text3->clear();
            UpDown3->setEnabled(false);
        } else {
            UpDown3->setMaximum(c.SidebandLimit);
            UpDown3->setValue(c.Sidebands);
            Text3->setText(QString::number(UpDown3->value()));
            UpDown3->setEnabled(true);
        }
        if (family == 5) {
            // Remembered beyond this click: angleChanged and Save apply the angle to this bearing
            // until another family 5 node is chosen.
            m_toolboxBearing = quint8(ToolboxBearingOfEntry(e));
            if (BearingChoiceLink *owner = bearingOwner())
                owner->UpDateAngle(m_toolboxBearing);
        }
    }
    m_countChangeEnabled = true;
}

// A tick also counts as a click, so the cursor, frames and counts move to the ticked node before
// the redraw.
void frmEditAngle::NodeCheck(QTreeWidgetItem *node)
{
    NodeClick(node);
    RedeseneazaSpectru();
}

void frmEditAngle::RedeseneazaSpectru()
{
    ToolWindowSource *owner = toolOwner();
    if (owner == nullptr)
        return;
    // Sends the state of every tagged node, not only the one that changed, and redraws once at the
    // end. Nodes with no tag or tag 0 have no bit to set and are skipped.
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) {
        const QVariant tag = (*it)->data(0, Qt::UserRole + 1);
        if (!tag.isValid() || tag.toInt() == 0)
            continue;
        owner->SetBitFromDefectCursor(tag.toInt(), (*it)->checkState(0) == Qt::Checked);
    }
    redrawOwner();
}

void frmEditAngle::GotoCursor()
{
    ToolWindowSource *owner = toolOwner();
    if (owner == nullptr)
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    // The frequency is read back from the node's displayed text, so that text must keep the form
    // and unit TreeNodeFrequency expects. With no current node or no frequency in it, the cursor
    // is given -1.
    const auto f = node ? TreeNodeFrequency(node->text(0), FrequencyInHz(), HzText(), RpmText()) : std::nullopt;
    owner->SetCursor(f ? *f : -1.0f);
}

void frmEditAngle::countChanged(bool harmonics, int value)
{
    if (!m_countChangeEnabled)
        return;
    QTreeWidgetItem *node = TreeView1->currentItem();
    // The count belongs to the entry of the current node; without a current node the entry is 0.
    const int e = node ? EntryNumberOfKey(node->data(0, Qt::UserRole).toString()) : 0;
    if (harmonics)
        StoreToolboxHarmonics(e, value);
    else
        StoreToolboxSidebands(e, value);
    RedeseneazaSpectru();
}

// Takes tenths of a degree, 155 for 15.5, and applies them to the remembered bearing before
// redrawing the spectrum and refreshing its lists. Nothing is saved until Save runs.
void frmEditAngle::angleChanged(int tenths)
{
    if (!AngleChangeEnabled)
        return;
    if (BearingChoiceLink *owner = bearingOwner()) {
        owner->SetBearTeta(m_toolboxBearing, ContactCosine(tenths));
        redrawOwner();
        if (ToolWindowSource *source = toolOwner())
            source->RefreshListe();
    }
    AngleChangeEnabled = true;
}

// Text that is no number or lies outside 0 to 45 is left selected for retyping and changes
// nothing. A valid angle goes through the arrows, whose valueChanged then runs angleChanged.
void frmEditAngle::AngleEntered()
{
    const auto v = TypedNumber(Text1->text());
    if (!v || *v < 0.0 || *v > 45.0) {
        Text1->setFocus();
        Text1->selectAll();
        return;
    }
    // Rounds to the nearest tenth: 12.34 becomes 123.4 and then 123. If that is the value already
    // set, no change is signalled.
    UpDown1->setValue(int(std::nearbyint(*v * 10.0)));
}

bool frmEditAngle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AngleEntered();
            // The key is consumed here; the other keys go on to the field, so a typed angle takes
            // effect only with Return or Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Saves through the current spectrum window, then gives the same angle to each open window on the
// same measuring point and redraws it, so that they all show the saved bearing alike.
void frmEditAngle::Save()
{
    BearingChoiceLink *owner = bearingOwner();
    if (owner == nullptr)
        return;
    m_savedPointId = owner->PointID();
    owner->SaveBearings();
    // The angle comes from the arrows and not from Text1, so it is the last one accepted.
    const float c = ContactCosine(UpDown1->value());
    for (QWidget *w : OpenWindowsWith<BearingChoiceLink>()) {
        BearingChoiceLink *spectrum = As<BearingChoiceLink>(w);
        if (spectrum->PointID() != m_savedPointId)
            continue;
        spectrum->SetBearTeta(m_toolboxBearing, c);
        if (ToolWindowSource *source = As<ToolWindowSource>(w))
            source->Desenare(0);
    }
}
