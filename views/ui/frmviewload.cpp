/*
 * Lets the user gather spectra and trends from the hierarchy tree and open them together.
 * HandleTreeSelection fills the right side for the chosen node with machine details or a
 * measurement list. Items reach the selection list by double click or drag, as copies of key, text
 * and picture, and OpenSelectedViews turns the keys into windows through OpenViewOfKey.
 * eventFilter, installed on the viewports of all three lists, starts the drags and takes the
 * drops. Load must follow the constructor before the dialog is shown, as OpenViewLoad does,
 * because it sets the texts and fills the tree.
 */
#include "views/ui/frmviewload.h"

#include "common/capabilities.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchyeditdata.h"
#include "database/hierarchykeys.h"
#include "database/manualentry.h"
#include "database/hierarchyrecords.h"
#include "database/measurementdates.h"
#include "database/measurementlists.h"
#include "database/ui/frmPictView.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/measurementlistwidget.h"
#include "machine/bearingsketch.h"
#include "machine/databaseeditdata.h"
#include "reports/ui/frmtexteditor.h"
#include "spectrum/spectrumstate.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/runoutwindows.h"
#include "trend/ui/trendwindows.h"
#include "views/ui/overviewwindows.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QEventLoop>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace {

// The private MIME type of the loader's drags: "tree", "measurements" or
// "selection" and, for the last, the 1-based position of the dragged item.
const QString kDragMime = QStringLiteral("application/x-orvanta-viewload-item");

// Empty until SetMessageHook is called; AddSelectionItem then shows its message in a window.
frmViewLoad::MessageHook &MessageHookSlot()
{
    static frmViewLoad::MessageHook hook;
    return hook;
}

// Not checked for null: the current database must have a connection before a node is chosen.
DbConnection &ViewloadDb()
{
    return *CurrentDatabase.Connection;
}

// Asked at each fill of the measurement list, so a change of units shows with the next direction
// chosen.
bool ViewloadMetricUnits()
{
    return UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
}

QString Msg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// The place is in the parent's coordinates, so labels inside a frame count from that frame's
// corner.
QLabel *NewLabel(QWidget *parent, const QRect &place, bool bold, bool framed = false)
{
    auto *label = new QLabel(parent);
    label->setGeometry(place);
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    if (framed)
        label->setFrameShape(QFrame::Box);
    return label;
}

// Source and position are joined by a line break: the third item of the selection list travels as
// "selection", a break and "3". For the other two sources the position stays 0 and is not used,
// because the drop works on their current items. The caller owns the result until it hands it to a
// QDrag.
QMimeData *DragData(const QString &source, int position = 0)
{
    auto *data = new QMimeData;
    data->setData(kDragMime, (source + QLatin1Char('\n') + QString::number(position)).toUtf8());
    return data;
}

// The source and position a drag carries; an empty source for a foreign one.
QString DragSource(const QMimeData *data, int *position)
{
    // On this return and the next, position is not written, so callers start it at 0.
    if (data == nullptr || !data->hasFormat(kDragMime))
        return QString();
    const QStringList parts = QString::fromUtf8(data->data(kDragMime)).split(QLatin1Char('\n'));
    if (parts.size() != 2)
        return QString();
    // A position that is not a number makes the whole drag count as foreign.
    bool ok = false;
    *position = parts[1].toInt(&ok);
    return ok ? parts[0] : QString();
}

// Nodes with these letters are treated alike when a node is chosen, added, dragged or opened; all
// four places ask here.
bool IsValuePointLetter(QChar letter)
{
    return letter == QLatin1Char('H') || letter == QLatin1Char('T') || letter == QLatin1Char('Z');
}

// Draws the selection list's drop highlight, the target of a move within
// the list, as a selected row; the other rows as the selection has them.
class DropHighlightDelegate : public QStyledItemDelegate
{
public:
    DropHighlightDelegate(const QPersistentModelIndex &highlight, QObject *parent)
        : QStyledItemDelegate(parent), m_highlight(highlight)
    {
    }

protected:
    // Only adds the selected state to the highlighted row and never takes it from another. Column
    // is not compared, so the whole row is marked.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_highlight.isValid() && index.row() == m_highlight.row() && index.parent() == m_highlight.parent())
            option->state |= QStyle::State_Selected;
    }

private:
    // A reference to the dialog's own index, not a copy: SetDropHighlight changes it and repaints,
    // and the delegate needs no call of its own.
    const QPersistentModelIndex &m_highlight;
};

} // namespace

frmViewLoad::frmViewLoad(QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmViewLoad"));
    RegisterOpenWindow(this);
    // The dialog deletes itself on closing, so a pointer to it must not be kept beyond that. Open
    // looks it up afresh each time.
    setAttribute(Qt::WA_DeleteOnClose);
    BuildControls();
}

frmViewLoad::~frmViewLoad() = default;

frmViewLoad *frmViewLoad::Open()
{
    const QList<frmViewLoad *> open = OpenWindowsOf<frmViewLoad>();
    return open.isEmpty() ? nullptr : open.first();
}

void frmViewLoad::SetMessageHook(MessageHook hook)
{
    MessageHookSlot() = std::move(hook);
}

// Everything sits at fixed coordinates in a dialog of fixed size, without a layout. Captions are
// left empty here for Load to set.
void frmViewLoad::BuildControls()
{
    setFixedSize(529, 378);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setGeometry(8, 4, 257, 297);

    m_noData = NewLabel(this, QRect(272, 80, 217, 25), true);
    m_noData->setAlignment(Qt::AlignCenter);

    m_frameMach = new QFrame(this);
    m_frameMach->setObjectName(QStringLiteral("frameMach"));
    m_frameMach->setFrameShape(QFrame::StyledPanel);
    m_frameMach->setGeometry(272, 0, 253, 173);
    {
        // The frame's caption and button, both "Machine description", share
        // one row: in the dialog font they fit side by side.
        QFont dialogFont(QStringLiteral("DejaVu Sans"));
        dialogFont.setPointSizeF(8.25);
        m_frameMach->setFont(dialogFont);
    }
    m_machineName = NewLabel(m_frameMach, QRect(8, 12, 237, 21), true, true);
    m_description = new QPushButton(m_frameMach);
    m_description->setObjectName(QStringLiteral("Command3"));
    m_description->setGeometry(132, 40, 113, 21);
    m_noteCaption = NewLabel(m_frameMach, QRect(8, 44, 120, 17), false);
    m_note = NewLabel(m_frameMach, QRect(8, 68, 237, 21), false, true);
    m_image = NewLabel(m_frameMach, QRect(8, 96, 237, 73), false);
    m_image->setAlignment(Qt::AlignCenter);
    // Lies over the middle of the machine picture's label. HandleTreeSelection hides the one
    // before or after it shows the other, so they do not stay up together.
    m_bearing = NewLabel(m_frameMach, QRect(88, 96, 73, 73), false);

    // Has the same place as the machine frame; ShowFrames is called with one of the two at most.
    m_frameDir = new QFrame(this);
    m_frameDir->setObjectName(QStringLiteral("frameDir"));
    m_frameDir->setFrameShape(QFrame::StyledPanel);
    m_frameDir->setGeometry(272, 0, 253, 173);
    m_measurementsCaption = NewLabel(m_frameDir, QRect(8, 8, 237, 17), true);
    m_measurementsCaption->setAlignment(Qt::AlignCenter);
    m_measurements = new QTreeWidget(m_frameDir);
    m_measurements->setObjectName(QStringLiteral("List1"));
    m_measurements->setRootIsDecorated(false);
    m_measurements->setGeometry(4, 28, 245, 137);

    m_selectionCaption = NewLabel(this, QRect(272, 174, 253, 17), true);
    m_selectionCaption->setAlignment(Qt::AlignCenter);
    m_selection = new QTreeWidget(this);
    m_selection->setObjectName(QStringLiteral("List2"));
    m_selection->setRootIsDecorated(false);
    m_selection->setGeometry(272, 192, 253, 161);

    m_exit = new QPushButton(this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    m_exit->setGeometry(35, 306, 65, 49);
    m_exit->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    m_show = new QPushButton(this);
    m_show->setObjectName(QStringLiteral("Command1"));
    m_show->setGeometry(168, 306, 67, 47);
    m_show->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar1"));
    m_status->setSizeGripEnabled(false);
    // The status bar is placed by hand along the bottom edge: 358 + 20 = 378, the dialog's height.
    m_status->setGeometry(0, 358, 529, 20);

    // The drag picture: the dragged item's text on white in a frame, drawn
    // greyed but over the selection list. Pointer events pass through it.
    m_dragPicture = new QLabel(this);
    m_dragPicture->setObjectName(QStringLiteral("Picture1"));
    m_dragPicture->setFrameShape(QFrame::Box);
    m_dragPicture->setMargin(1);
    m_dragPicture->setAutoFillBackground(true);
    {
        QPalette palette = m_dragPicture->palette();
        palette.setColor(QPalette::Window, Qt::white);
        // Black is set for the active and inactive groups only. The disabled group keeps the
        // style's own text colour, and that is what greys the picture when it is disabled.
        palette.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        palette.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
        m_dragPicture->setPalette(palette);
    }
    m_dragPicture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragPicture->hide();

    connect(m_tree, &QTreeWidget::itemClicked, this, [this] { HandleTreeSelection(); });
    // A press selects at once. The click signal that follows finds the key unchanged and returns.
    connect(m_tree, &QTreeWidget::itemPressed, this, [this] { HandleTreeSelection(); });
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this] { HandleTreeSelection(); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this] { HandleTreeSelection(); });
    // The arrow keys choose a node as a click does.
    NodeClickByKeys(m_tree, [this](QTreeWidgetItem *) { HandleTreeSelection(); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { AddTreeNodeToSelection(); });
    // The measurement list's double click: the event filter (the row it began on).
    connect(m_selection, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveFromSelection(); });
    connect(m_show, &QPushButton::clicked, this, [this] { OpenSelectedViews(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { close(); });
    connect(m_description, &QPushButton::clicked, this, [this] { OpenMachineDescription(); });
    // Item views get their mouse and drag events on the viewport, so a filter on the lists
    // themselves would miss them.
    for (QTreeWidget *list : {m_tree, m_measurements, m_selection})
        list->viewport()->installEventFilter(this);
    // The selection list takes drops at all times, while the dialog does so only for the length of
    // a drag in StartDrag.
    m_selection->viewport()->setAcceptDrops(true);
    m_selection->setItemDelegate(new DropHighlightDelegate(m_dropHighlight, m_selection));
}

void frmViewLoad::Load()
{
    setWindowTitle(Msg("View", 29));
    m_noData->setText(Msg("No data", 265));
    m_noteCaption->setText(Msg("Machine description", 91));
    m_noteCaption->adjustSize();
    m_description->setText(Msg("Machine description", 91));
    {
        // As wide as its caption needs, never narrower than designed, its
        // right edge where it was designed.
        const QRect designed(132, 40, 113, 21);
        const int frame = 2 * m_description->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_description);
        const int width = std::max(designed.width(),
                                   m_description->fontMetrics().horizontalAdvance(m_description->text()) + frame + 6);
        // A caption of 130 pixels with a frame of 4 needs 130 + 4 + 6 = 140. The right edge stays
        // at 245, so the button starts at 105 instead of 132.
        m_description->setGeometry(designed.right() + 1 - width, designed.y(), width, designed.height());
    }
    m_measurementsCaption->setText(Msg("Measurements", 198));
    m_exit->setText(Msg("Exit", 21));
    m_show->setText(Msg("Show", 120));
    m_selectionCaption->setText(Msg("Spectrum and trends to show", 305));

    m_selection->clear();
    m_selection->setColumnCount(1);
    m_selection->setHeaderLabels({Msg("List of selection", 306)});
    // A fixed width, taken from the viewport as it is at this moment.
    m_selection->setColumnWidth(0, m_selection->viewport()->width());
    ShowFrames(false, false);
    m_frameDir->move(m_frameMach->pos());
    // Nothing is selected yet; UpdateShowButton enables the button with the first item.
    m_show->setEnabled(false);
    // Makes the first node chosen count as new.
    m_lastNodeKey.clear();
    FillOverviewTree(m_tree);
}

// With both arguments false the "No data" label takes the place of the frames.
void frmViewLoad::ShowFrames(bool machine, bool direction)
{
    m_frameMach->setVisible(machine);
    m_frameDir->setVisible(direction);
    m_noData->setVisible(!machine && !direction);
}

// Joins the texts from the outermost of the levels down to the node. With 3 levels, node "X" under
// "Point 1" under "Pump 2" gives "Pump 2\Point 1\X". A node nearer the root than that gives fewer
// parts.
QString frmViewLoad::NodePathText(const QTreeWidgetItem *node, int levels) const
{
    QStringList texts;
    for (int i = 0; i < levels && node != nullptr; ++i, node = node->parent())
        texts.prepend(node->text(0));
    return texts.join(QLatin1Char('\\'));
}

// ---------------------------------------------------------------- the tree

void frmViewLoad::HandleTreeSelection()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (node == nullptr)
        return;
    const QString key = TreeNodeKeyOf(node);
    // Press, click, expansion and arrow keys all come here, often for the same node. The
    // comparison keeps the database reads to one round per change of node.
    if (key == m_lastNodeKey)
        return;
    QStringList path;
    // The status bar shows the whole path up to the root, unlike the three levels used in the
    // selection list.
    for (const QTreeWidgetItem *n = node; n != nullptr; n = n->parent())
        path.prepend(n->text(0));
    m_status->showMessage(path.join(QLatin1Char('\\')));

    QChar letter;
    qint32 id = 0;
    if (!OverviewNodeKey(node, &letter, &id)) {
        ShowFrames(false, false); // a key whose number does not read: no data
    } else if (letter == QLatin1Char('M')) {
        // The description button opens this machine. Machine, point and direction nodes set it;
        // value points leave it alone, since their frame has no such button.
        m_shownMachineId = id;
        // The points of a machine are loaded when it is first chosen here, as its plant's machines
        // are further down.
        FillTreePoints(ViewloadDb(), m_tree, id, CurrentFilter.RRID);
        m_machineName->setText(node->text(0));
        // A note that cannot be read shows as empty text, not as the note of the machine before.
        const DbResult<MachineNote> note = ReadMachineNote(ViewloadDb(), id);
        m_note->setText(note ? note->Note : QString());
        m_image->hide();
        frmPictView *picture = frmPictView::Instance();
        // The number must be set before Picture is asked, because the instance is shared and may
        // still be on another machine.
        picture->setNr(id);
        // A null image clears the label, so the last machine's picture does not remain. Otherwise
        // the image is fitted into 237 by 73 with its proportions kept: 730 by 730 becomes 73 by
        // 73.
        const QImage image = picture->Picture();
        m_image->setPixmap(image.isNull() ? QPixmap()
                                          : QPixmap::fromImage(image.scaled(m_image->size(), Qt::KeepAspectRatio,
                                                                            Qt::SmoothTransformation)));
        m_image->show();
        ShowFrames(true, false);
        m_bearing->hide();
    } else if (letter == QLatin1Char('S')) {
        ShowFrames(true, false);
        m_machineName->setText(node->parent() ? node->parent()->text(0) : QString());
        m_shownMachineId = AncestorKeyNumber(node, 1);
        PointBearings bearings{};
        // A failed read may have filled part of the values, so they are all set back to their
        // defaults.
        if (!ReadPointBearings(ViewloadDb(), id, bearings))
            bearings = PointBearings{};
        m_bearing->hide();
        // Only the first bearing of the point is drawn. For a point without data the sketch is
        // asked for with zeros.
        m_bearing->setPixmap(QPixmap::fromImage(
            BearingSketchImage(m_bearing->size(), bearings[0].BallPitchRatio, bearings[0].NosOfBalls)));
        m_bearing->show();
        m_image->hide();
    } else if (IsValuePointLetter(letter)) {
        ShowFrames(false, true);
        MeasurementList list;
        // The list is shown even when it is empty, which also clears the values of the previous
        // node.
        ManualValueGrid(ViewloadDb(), id, list); // a read that fails shows no values
        ShowMeasurementList(m_measurements, list);
        m_measurements->show();
    } else if (letter == QLatin1Char('D')) {
        ShowFrames(false, true);
        // A direction lies two levels below its machine, a point one.
        m_shownMachineId = AncestorKeyNumber(node, 2);
        MeasurementList list;
        FillMeasurementList(ViewloadDb(), id, 3, false, ViewloadMetricUnits(), list);
        ShowMeasurementList(m_measurements, list);
        m_measurements->show();
    } else if (letter == QLatin1Char('R')) {
        ShowFrames(false, false);
    } else if (letter == QLatin1Char('I')) {
        ShowFrames(false, false);
        FillTreeMachines(ViewloadDb(), m_tree, id, CurrentFilter.RRID);
    }
    // Stored for every kind of node, also for one whose key did not read, so choosing it again
    // does no work.
    m_lastNodeKey = key;
}

// ---------------------------------------------------------------- the selection list

QString frmViewLoad::SelectionKey(int row) const
{
    // A row outside the list gives no item and so an empty key; SelectionPicture gives 0 in the
    // same case.
    const QTreeWidgetItem *item = m_selection->topLevelItem(row);
    return item ? TreeNodeKeyOf(item) : QString();
}

int frmViewLoad::SelectionPicture(int row) const
{
    const QTreeWidgetItem *item = m_selection->topLevelItem(row);
    return item ? item->data(0, TreePictureRole).toInt() : 0;
}

// Every path that adds or removes an item has to end here, or the button would no longer match the
// list.
void frmViewLoad::UpdateShowButton()
{
    m_show->setEnabled(m_selection->topLevelItemCount() > 0);
}

// Duplicates are found by key, not by text, so two items may read the same but never open the same
// view. A refused item gives a message and false, and the list stays as it was.
bool frmViewLoad::AddSelectionItem(const QString &key, const QString &text, int picture)
{
    for (int i = 0; i < m_selection->topLevelItemCount(); ++i) {
        if (SelectionKey(i) == key) {
            const QString message = Msg("This item is already added", 307) + QStringLiteral(" !");
            if (MessageHookSlot())
                MessageHookSlot()(message);
            else
                ShowPlainMessage(this, message);
            return false;
        }
    }
    auto *item = new QTreeWidgetItem(m_selection);
    item->setText(0, text);
    // The key goes under the same role as in the hierarchy tree, so TreeNodeKeyOf reads items of
    // either list.
    item->setData(0, TreeNodeKeyRole, key);
    SetTreeNodePicture(item, picture);
    return true;
}

void frmViewLoad::AddTreeNodeToSelection()
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    QChar letter;
    qint32 id = 0;
    // Only directions and value points can be shown as a trend. Other nodes are passed over
    // without a message, because a double click on them also opens or closes the branch.
    if (OverviewNodeKey(node, &letter, &id) && (letter == QLatin1Char('D') || IsValuePointLetter(letter))) {
        // A direction always gets the plain direction picture, while a value point keeps the one
        // it has in the tree.
        const int picture = letter == QLatin1Char('D') ? kDirectionPicture : node->data(0, TreePictureRole).toInt();
        AddSelectionItem(TreeNodeKeyOf(node), NodePathText(node, 3), picture);
    }
    UpdateShowButton();
}

void frmViewLoad::AddMeasurementToSelection()
{
    const QTreeWidgetItem *item = m_measurements->currentItem();
    const QTreeWidgetItem *direction = m_tree->currentItem();
    if (item != nullptr && direction != nullptr) {
        const QString key = TreeNodeKeyOf(item);
        static const QStringList kinds{QStringLiteral("SP"), QStringLiteral("SV"), QStringLiteral("EN"),
                                       QStringLiteral("RP")};
        // Both sides must fit: the line is of one of the four kinds and the tree stands on a
        // direction. The lines of a value point's list are therefore not added; there the point
        // itself is the item to choose.
        if (kinds.contains(key.left(2)) && TreeNodeKeyOf(direction).startsWith(QLatin1Char('D')))
            AddSelectionItem(key, NodePathText(direction, 3) + QStringLiteral(" - ") + item->text(0),
                             item->data(0, TreePictureRole).toInt());
    }
    UpdateShowButton();
}

void frmViewLoad::RemoveFromSelection()
{
    QTreeWidgetItem *item = m_selection->currentItem();
    // An item can be current without being selected, for instance after the selection was cleared.
    // It is not removed then.
    if (item == nullptr || !item->isSelected())
        return;
    // Deleting a QTreeWidgetItem also takes it out of its list.
    delete item;
    UpdateShowButton();
}

// Brings the next row into view in the direction of the pointer. In a viewport 100 high a release
// at 80 scrolls to the row below the one hit, a release at 50 to the row above. The row is looked
// up at x = 1, so the pointer's column does not matter.
void frmViewLoad::ScrollMeasurementNeighbour(int y)
{
    QTreeWidgetItem *item = m_measurements->itemAt(QPoint(1, y));
    if (item == nullptr)
        return;
    const bool lowerHalf = y > m_measurements->viewport()->height() / 2;
    QTreeWidgetItem *neighbour = lowerHalf ? m_measurements->itemBelow(item) : m_measurements->itemAbove(item);
    if (neighbour != nullptr)
        m_measurements->scrollToItem(neighbour);
}

void frmViewLoad::OpenMachineDescription()
{
    // Modal over the loader until the editor is closed.
    ShowTextEditorModal(LoadMachineDescriptionEditor(m_shownMachineId));
}

// ---------------------------------------------------------------- Show

bool OpenViewOfKey(const QString &key)
{
    QString kind;
    qint32 dataId = 0;
    QChar letter;
    qint32 treeId = 0;
    // Measurement keys are tried first. Once a key parses as one it does not reach the tree keys
    // below, so a kind not listed here returns false.
    if (ParseMeasurementListKey(key, kind, dataId)) {
        if (kind == QLatin1String("SP") || kind == QLatin1String("SV"))
            return OpenSpectrumWindow(SpectrumPlotKind::Spectrum, dataId) != nullptr;
        if (kind == QLatin1String("EN"))
            return OpenSpectrumWindow(SpectrumPlotKind::Envelope, dataId) != nullptr;
        if (kind == QLatin1String("RP"))
            return OpenRunOutWindow(dataId) != nullptr;
        if (kind == QLatin1String("TS")) {
            // A time signal is shown by the window of the spectrum recorded with it.
            qint32 spectrum = 0;
            // With no spectrum to open, the item counts as not opened and keeps its picture.
            if (!FindSpectrumOfTimeSignal(*CurrentDatabase.Connection, dataId, spectrum))
                return false;
            frmSpectru *window = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, spectrum);
            if (window == nullptr)
                return false;
            // The window has opened on the spectrum; the plot kind is switched first and the
            // redraw then shows the time signal.
            window->setTypeGrafic(SpectrumPlotKind::TimeSignal);
            window->Desenare(0);
            return true;
        }
        return false;
    }
    if (!ParseTreeNodeKey(key, &letter, &treeId))
        return false;
    if (letter == QLatin1Char('D'))
        return OpenTrendWindow(treeId, 0, DefaultTrendPlotKind()) != nullptr;
    if (IsValuePointLetter(letter)) {
        // While the service is not provided a value point opens nothing and false is returned.
        if (ManualEntryTrends *trends = TheService<ManualEntryTrends>())
            return trends->ShowManualEntryTrend(treeId) != nullptr;
    }
    return false;
}

void frmViewLoad::OpenSelectedViews()
{
    // Override cursors are stacked, so the restore at the end has to be reached. There is no
    // return in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The loader comes in front of the windows it opens: it stays where it is.
    const KeptInPlace kept(this);
    const int count = m_selection->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        // The count was taken before any window opened, so a row may be gone by now.
        QTreeWidgetItem *item = m_selection->topLevelItem(i);
        // The opened picture doubles as the mark of a finished item: a second press on the button
        // opens only what was added since or failed before.
        if (item == nullptr || item->data(0, TreePictureRole).toInt() == kOpenedPicture)
            continue;
        if (OpenViewOfKey(TreeNodeKeyOf(item)))
            SetTreeNodePicture(item, kOpenedPicture);
    }
    show();
    raise();
    activateWindow();
    // Windows that keep places of their own are not tiled.
    bool tile = true;
    // One such window is enough to leave all windows where they are.
    for (QWidget *w : OpenWindows()) {
        const MachinePlotMember *member = As<MachinePlotMember>(w);
        const frmSpectru *spectrum = qobject_cast<const frmSpectru *>(w);
        if ((member != nullptr && member->IsTrendSpectrum()) || (spectrum != nullptr && spectrum->IsQuickView())) {
            tile = false;
            break;
        }
    }
    WindowOpener *o = TheWindowOpener();
    if (tile && o != nullptr)
        o->Arrange(1);
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------- drag and drop

QMimeData *frmViewLoad::DragDataFromTree() const
{
    QChar letter;
    qint32 id = 0;
    // Returning null means no drag starts; the nodes allowed here are those AddTreeNodeToSelection
    // accepts.
    if (!OverviewNodeKey(m_tree->currentItem(), &letter, &id) ||
        !(letter == QLatin1Char('D') || IsValuePointLetter(letter)))
        return nullptr;
    return DragData(QStringLiteral("tree"));
}

QMimeData *frmViewLoad::DragDataFromMeasurements() const
{
    return m_measurements->currentItem() != nullptr ? DragData(QStringLiteral("measurements")) : nullptr;
}

QMimeData *frmViewLoad::DragDataFromSelection() const
{
    QTreeWidgetItem *item = m_selection->currentItem();
    // Counted from 1, so the first item is 1 and the 0 of the other sources cannot be taken for a
    // row.
    return item != nullptr ? DragData(QStringLiteral("selection"), m_selection->indexOfTopLevelItem(item) + 1)
                           : nullptr;
}

void frmViewLoad::PrepareDragPicture(const QString &text)
{
    // The label sizes itself to its text; the picture is the label with its frame.
    m_dragPicture->setText(text);
    m_dragPicture->adjustSize();
    m_dragPicture->setEnabled(false);
    m_dragPicture->hide();
    // Centres the picture on the pointer and lifts it above it: 100 by 20 gives -50 and -22, which
    // leaves 2 pixels between its lower edge and the pointer.
    m_dragOffset = QPointF(-0.5 * m_dragPicture->width(), -1.1 * m_dragPicture->height());
}

void frmViewLoad::DragOverFeedback(QWidget *control, const QPoint &position, bool entered, bool overSelection)
{
    if (!entered) {
        m_dragPicture->hide();
        return;
    }
    // A position with a 0 in either coordinate does not move the picture; it is shown where it
    // last was.
    if (position.x() != 0 && position.y() != 0) {
        // The picture is a child of the dialog, so a position in the selection list's viewport has
        // to be mapped to the dialog first.
        const QPointF at = QPointF(control->mapTo(this, position)) + m_dragOffset;
        m_dragPicture->move(at.toPoint());
    }
    // Black over the selection list, where a drop counts, and grey everywhere else.
    m_dragPicture->setEnabled(overSelection);
    m_dragPicture->raise();
    m_dragPicture->show();
}

bool frmViewLoad::IsOwnDrag(const QMimeData *data)
{
    int position = 0;
    return !DragSource(data, &position).isEmpty();
}

void frmViewLoad::StartDrag(QMimeData *data, QTreeWidget *source)
{
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    // Both flags hold only while exec runs. dragEnterEvent and eventFilter read them to tell these
    // drags from a move within the selection list, which has a highlight and no moving picture.
    m_dragFromTree = source == m_tree;
    m_dragFromMeasurements = source == m_measurements;
    if (m_dragFromTree || m_dragFromMeasurements) {
        const QTreeWidgetItem *item = source->currentItem();
        PrepareDragPicture(item != nullptr ? item->text(0) : QString());
        // The window's own picture follows the pointer: the platform's is
        // an empty one, and the window itself takes the drag-over events of
        // its controls (none takes the drop).
        QPixmap none(1, 1);
        none.fill(Qt::transparent);
        drag->setPixmap(none);
        setAcceptDrops(true);
    }
    // Returns only when the drag has ended, by a drop or a cancel, so the lines below tidy up
    // after both.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    setAcceptDrops(false);
    SetDropHighlight(nullptr);
    m_dragPicture->hide();
    m_dragFromTree = false;
    m_dragFromMeasurements = false;
}

void frmViewLoad::dragEnterEvent(QDragEnterEvent *event)
{
    // A move within the selection list and a drag from elsewhere are turned away by the dialog
    // itself.
    if (!(m_dragFromTree || m_dragFromMeasurements) || !IsOwnDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    // Taken, so that the moves and the leave come here; no drop is possible.
    event->accept();
    DragOverFeedback(this, event->position().toPoint(), true, false);
}

void frmViewLoad::dragMoveEvent(QDragMoveEvent *event)
{
    DragOverFeedback(this, event->position().toPoint(), true, false);
    // Ignoring the move shows the pointer that no drop is possible here, while the picture has
    // already followed it.
    event->ignore();
}

void frmViewLoad::dragLeaveEvent(QDragLeaveEvent *)
{
    DragOverFeedback(this, QPoint(), false, false);
}

// Returns whether the list changed. The two adding methods return nothing, and a duplicate may
// have been refused, so their effect is read from the item count.
bool frmViewLoad::DropOnSelection(const QMimeData *data, const QPoint &position)
{
    int from = 0;
    const QString source = DragSource(data, &from);
    bool changed = false;
    const int before = m_selection->topLevelItemCount();
    if (source == QLatin1String("measurements")) {
        AddMeasurementToSelection();
        changed = m_selection->topLevelItemCount() != before;
    } else if (source == QLatin1String("tree")) {
        AddTreeNodeToSelection();
        changed = m_selection->topLevelItemCount() != before;
    } else if (source == QLatin1String("selection")) {
        // A drop below the last row hits no item and moves nothing.
        QTreeWidgetItem *target = m_selection->itemAt(position);
        if (target != nullptr) {
            const int to = m_selection->indexOfTopLevelItem(target) + 1;
            // The position comes from the drag data and is checked against the present list before
            // use.
            if (to != from && from >= 1 && from <= m_selection->topLevelItemCount()) {
                MoveSelectionItem(from, to);
                m_selection->scrollToItem(m_selection->topLevelItem(to - 1));
                changed = true;
            }
        }
    }
    UpdateShowButton();
    return changed;
}

// Positions count from 1, and the item ends at position to in either direction. With A B C D,
// moving 1 to 3 gives B C A D and moving 4 to 2 gives A D B C. No correction is needed for the row
// taken out first.
void frmViewLoad::MoveSelectionItem(int from, int to)
{
    const int count = m_selection->topLevelItemCount();
    if (from < 1 || from > count || to < 1 || to > count || from == to)
        return;
    QTreeWidgetItem *item = m_selection->takeTopLevelItem(from - 1);
    m_selection->insertTopLevelItem(to - 1, item);
    m_selection->setCurrentItem(item);
}

QTreeWidgetItem *frmViewLoad::DropHighlight() const
{
    return m_dropHighlight.isValid() ? m_selection->topLevelItem(m_dropHighlight.row()) : nullptr;
}

void frmViewLoad::SetDropHighlight(QTreeWidgetItem *item)
{
    const int row = item != nullptr ? m_selection->indexOfTopLevelItem(item) : -1;
    // Drag moves come in quick succession; the list is repainted only when the highlighted row
    // changes, with -1 for none.
    if (row == (m_dropHighlight.isValid() ? m_dropHighlight.row() : -1))
        return;
    // A persistent index follows its row when others are inserted or removed, and turns invalid
    // when the row goes.
    m_dropHighlight = row >= 0 ? QPersistentModelIndex(m_selection->model()->index(row, 0)) : QPersistentModelIndex();
    m_selection->viewport()->update();
}

bool frmViewLoad::eventFilter(QObject *watched, QEvent *event)
{
    QTreeWidget *list = nullptr;
    for (QTreeWidget *l : {m_tree, m_measurements, m_selection}) {
        if (watched == l->viewport())
            list = l;
    }
    if (list == nullptr)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Remembers where a drag may begin. A press of another button clears it.
        m_pressSource = mouse->button() == Qt::LeftButton ? list : nullptr;
        m_pressPosition = mouse->position().toPoint();
        if (list == m_measurements && mouse->button() == Qt::LeftButton) {
            // The release scrolls this list, so by the second click another row may lie under the
            // pointer. The row is kept from the press for the double click to use.
            m_measurementPressed = QPersistentModelIndex(list->indexAt(m_pressPosition));
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (list == m_measurements) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton)
                break;
            // The second click comes as the double click itself: the row is
            // the one of the first click's press.
            const QPersistentModelIndex first = m_measurementPressed;
            if (QTreeWidgetItem *item = first.isValid() ? list->topLevelItem(first.row()) : nullptr) {
                list->setCurrentItem(item);
                AddMeasurementToSelection();
            }
            // The list does not see the double click, which would act on the row now under the
            // pointer.
            return true;
        }
        break;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressSource != list || !(mouse->buttons() & Qt::LeftButton))
            break;
        // Small movements are kept from the list until the drag distance is reached, so a slightly
        // shaky click does not drag or change the selection.
        if ((mouse->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return true;
        // Cleared before the drag runs, so a new drag needs a new press. The move is consumed even
        // when there is nothing to drag.
        m_pressSource = nullptr;
        QMimeData *data = list == m_tree           ? DragDataFromTree()
                          : list == m_measurements ? DragDataFromMeasurements()
                                                   : DragDataFromSelection();
        if (data != nullptr)
            StartDrag(data, list);
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressSource = nullptr;
        if (list == m_measurements)
            ScrollMeasurementNeighbour(static_cast<QMouseEvent *>(event)->position().toPoint().y());
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
        if (list == m_selection) {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto *drag = static_cast<QDragMoveEvent *>(event);
            int from = 0;
            const QString source = DragSource(drag->mimeData(), &from);
            if (source.isEmpty()) {
                drag->ignore();
            } else {
                if (source == QLatin1String("selection")) {
                    // The item under the pointer, marked, shows where the dragged one goes.
                    QTreeWidgetItem *target = m_selection->itemAt(drag->position().toPoint());
                    SetDropHighlight(target);
                    // Scrolling to the target lets a drag reach rows that are only partly in view.
                    if (target != nullptr)
                        m_selection->scrollToItem(target);
                    drag->setDropAction(Qt::MoveAction);
                } else {
                    drag->setDropAction(Qt::CopyAction);
                    if (m_dragFromTree || m_dragFromMeasurements)
                        DragOverFeedback(list->viewport(), drag->position().toPoint(), true, true);
                }
                drag->accept();
            }
            return true;
        }
        break;
    case QEvent::DragLeave:
        // The mark would otherwise remain on a row after the pointer has left the list.
        if (list == m_selection)
            SetDropHighlight(nullptr);
        if (list == m_selection && (m_dragFromTree || m_dragFromMeasurements)) {
            DragOverFeedback(list->viewport(), QPoint(), false, true);
            return true;
        }
        break;
    case QEvent::Drop:
        if (list == m_selection) {
            auto *drop = static_cast<QDropEvent *>(event);
            // Taken away before the drop moves rows, as the persistent index would travel with its
            // row.
            SetDropHighlight(nullptr);
            DropOnSelection(drop->mimeData(), drop->position().toPoint());
            // Accepted also when nothing changed, for instance for a duplicate that
            // AddSelectionItem refused.
            drop->acceptProposedAction();
            return true;
        }
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmViewLoad::closeEvent(QCloseEvent *event)
{
    // Closes every open text editor, not only one opened from this dialog, and then records that
    // no description is shown.
    for (frmTextEditor *w : OpenWindowsOf<frmTextEditor>())
        w->close();
    DescriptionShown = false;
    event->accept();
}

frmViewLoad *OpenViewLoad()
{
    if (frmViewLoad *open = frmViewLoad::Open()) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return open;
        }
        // A hidden loader is shown again without Load, so its selection and its tree are as they
        // were left.
        open->show();
        return open;
    }
    WindowOpener *o = TheWindowOpener();
    // The opener's window becomes the owner when there is one; without it the dialog has no parent
    // and is not centred below.
    auto *w = new frmViewLoad(o ? qobject_cast<QWidget *>(o->OwnerWindow()) : nullptr);
    w->Load();
    w->show();
    // Done after show, when the window has its frame, since the outer size is what gets centred.
    if (QWidget *owner = w->parentWidget())
        CentreOuter(w, owner);
    return w;
}
