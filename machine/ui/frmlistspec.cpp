/*
 * Shows the peaks of a spectrum in a single tool window, sorts them and copies them to the
 * clipboard. A list arrives through ShowListOf, which builds it at once when the window is visible
 * or leaves the input in m_pending for showEvent; both ways end in ShowList, which refills the
 * grid. Grid row 0 is an ordinary table row used as headings, so an event filter on the viewport
 * gives it its own mouse handling, and sorting and the data copies start at row 1. Place, size and
 * the first three column widths are read in the constructor and written back in closeEvent.
 */
#include "machine/ui/frmlistspec.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "common/ui/keypreview.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QClipboard>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTableWidget>

#include <algorithm>

namespace {
const QString kName = QStringLiteral("frmListSpec"); // its place under this name

// Closing the window deletes it, and the QPointer then turns null by itself, so the next
// Instance(true) builds a new list instead of returning a dangling pointer.
QPointer<frmListSpec> &listspecInstance()
{
    static QPointer<frmListSpec> w;
    return w;
}


// Reads a cell for sorting: commas are dropped, so "1,480.5" gives 1480.5. Text that is not a
// number counts as 0 and sorts among the zeros.
double cellNumber(const QString &text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(QString(text).remove(QLatin1Char(',')).trimmed(), &ok);
    return ok ? v : 0.0;
}

QString listspecMsg(const char *english, int number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}
} // namespace

// Returns null when no list exists and `create` is false, so such callers must test the result.
frmListSpec *frmListSpec::Instance(bool create)
{
    if (!listspecInstance() && create)
        listspecInstance() = new frmListSpec(MainOwnerWindow()); // a tool window stays above its owner
    return listspecInstance().data();
}

frmListSpec::frmListSpec(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Grid1 = new QTableWidget(1, 4, this);
    Grid1->horizontalHeader()->hide();
    Grid1->verticalHeader()->hide();
    // A contiguous selection is one rectangle, which is why the sort and copy code can take the
    // first selected range as the whole selection.
    Grid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid1->setContextMenuPolicy(Qt::CustomContextMenu);
    mnuPop = new QMenu(this);
    mnuCopyLab = mnuPop->addAction(listspecMsg("Copy labeled", 394), this, [this] { CopyLabeled(); });
    mnuCopyLab->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    mnuCopySel = mnuPop->addAction(listspecMsg("Copy selection", 395), this, [this] { CopySelection(); });
    mnuCopySel->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    mnuCopy2Clip = mnuPop->addAction(listspecMsg("Copy all", 393), this, [this] { CopyAll(); });
    mnuCopy2Clip->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    connect(Grid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { mnuPop->popup(Grid1->viewport()->mapToGlobal(at)); });
    // A press on the heading row is the grid's heading click (see
    // eventFilter); a double-click elsewhere reaches Grid1_DblClick as the
    // view reports it.
    Grid1->viewport()->installEventFilter(this);
    // Without tracking, move events arrive only while a button is held, and eventFilter could not
    // switch the pointer on hover.
    Grid1->viewport()->setMouseTracking(true); // the pointer follows the mouse
    connect(Grid1, &QTableWidget::cellDoubleClicked, this, [this] { Grid1_DblClick(); });

    // Loading: widths and place in twips, 15 to the pixel.
    const UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    // Integer division drops the remainder: the default 770 twips become 51 pixels. Column 3 has
    // no stored width; resizeEvent gives it what is left over.
    Grid1->setColumnWidth(0, settings.ColumnTwips(kName, 0, 500) / 15);
    Grid1->setColumnWidth(1, settings.ColumnTwips(kName, 1, 770) / 15);
    Grid1->setColumnWidth(2, settings.ColumnTwips(kName, 2, 770) / 15);
    int left = settings.PositionTwips(kName, Edge::Left, 1440);
    int top = settings.PositionTwips(kName, Edge::Top, 1440);
    if (const QScreen *screen = this->screen()) {
        const QRect g = screen->geometry();
        // Keeps the left edge within 95% of the screen width, so a place stored on a larger screen
        // is still reachable: on 1920 pixels the limit is 27360 twips, or 1824 pixels. The top
        // edge is limited likewise by the height.
        left = std::min(left, int(0.95 * g.width() * 15));
        top = std::min(top, int(0.95 * g.height() * 15));
    }
    // The stored place and size are the frame's, title bar included.
    SetOuterGeometry(this, QRect(left / 15, top / 15, settings.PositionTwips(kName, Edge::Width, 4250) / 15,
                                 settings.PositionTwips(kName, Edge::Height, 3500) / 15));
    RegisterOpenWindow(this);
    // The copy keys act whichever control has the focus; the grid never sees
    // them (it would copy its current cell alone).
    KeyPreview::Install(this, [this](QKeyEvent *key) { return CopyKey(key); })->TakeUsedKeys();
}

frmListSpec::~frmListSpec() = default;

bool frmListSpec::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        CheckWindowTools(CheckingWindow::FrequencyList, true);
    return QWidget::event(event);
}

// Writes pixels times 15, the inverse of the constructor's division, so a size survives each close
// and reopen unchanged: 51 pixels are stored as 765 and read back as 51.
void frmListSpec::closeEvent(QCloseEvent *event)
{
    CheckWindowTools(CheckingWindow::FrequencyList, false);
    UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    const QRect outer = OuterRect(this);
    settings.SetPositionTwips(kName, Edge::Left, outer.x() * 15);
    settings.SetPositionTwips(kName, Edge::Top, outer.y() * 15);
    settings.SetPositionTwips(kName, Edge::Width, outer.width() * 15);
    settings.SetPositionTwips(kName, Edge::Height, outer.height() * 15);
    for (int c = 0; c < 3; ++c)
        settings.SetColumnTwips(kName, c, Grid1->columnWidth(c) * 15);
    QWidget::closeEvent(event);
}

void frmListSpec::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Grid1->setGeometry(rect());
    // Column 3 takes the width left by the others less 18 pixels (280 / 15): in a 280-pixel grid
    // with columns of 33, 51 and 51 it gets 127. When nothing is left, it keeps its former width.
    const int rest = Grid1->width() - Grid1->columnWidth(0) - Grid1->columnWidth(1) - Grid1->columnWidth(2) - 280 / 15;
    if (rest > 0)
        Grid1->setColumnWidth(3, rest);
}

// Serves both the key preview and keyPressEvent. The modifiers must equal Ctrl exactly, so
// Ctrl+Shift+C is not taken as a copy.
bool frmListSpec::CopyKey(const QKeyEvent *event)
{
    if (event->type() != QEvent::KeyPress || event->modifiers() != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_S:
        CopySelection();
        return true;
    case Qt::Key_C:
        CopyAll();
        return true;
    case Qt::Key_L:
        CopyLabeled();
        return true;
    default:
        return false;
    }
}

void frmListSpec::keyPressEvent(QKeyEvent *event)
{
    if (!CopyKey(event))
        QWidget::keyPressEvent(event);
}

void frmListSpec::ShowListOf(const QString &caption, const FrequencyListInput &input)
{
    if (isVisible()) {
        ShowList(caption, BuildFrequencyList(input));
        return;
    }
    m_pending = PendingList{caption, input};
}

void frmListSpec::showEvent(QShowEvent *event)
{
    if (m_pending) {
        // Moved out into a local first, because ShowList resets m_pending and would otherwise
        // destroy the input it is being built from.
        const PendingList pending = std::move(*m_pending);
        ShowList(pending.Caption, BuildFrequencyList(pending.Input));
    }
    QWidget::showEvent(event);
}

void frmListSpec::ShowList(const QString &caption, const FrequencyListContent &content)
{
    // Drops any input still waiting, so that an older list cannot replace this one at the next
    // showEvent.
    m_pending.reset();
    setWindowTitle(caption);
    // Hidden while it is refilled, so the half-built grid is not painted.
    Grid1->hide();
    Grid1->clearContents();
    Grid1->setRowCount(1 + int(content.Rows.size()));
    const Qt::Alignment align[4] = {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignRight | Qt::AlignTop,
                                    Qt::AlignRight | Qt::AlignTop, Qt::AlignLeft | Qt::AlignVCenter};
    for (int c = 0; c < 4; ++c) {
        // Every one of the four heading cells gets an item, with empty text where the content has
        // fewer headings. The table owns the items it is given.
        auto *head = new QTableWidgetItem(c < content.Headers.size() ? content.Headers.at(c) : QString());
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        Grid1->setItem(0, c, head);
    }
    for (int r = 0; r < content.Rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // Short rows are padded with empty items too; SortRows relies on this, as it writes to
            // each cell's item without a null test.
            auto *item = new QTableWidgetItem(c < content.Rows.at(r).size() ? content.Rows.at(r).at(c) : QString());
            item->setTextAlignment(align[c]);
            Grid1->setItem(r + 1, c, item);
        }
    }
    Grid1->show();
}

// Nothing happens for an object that does not offer ToolWindowSource.
void frmListSpec::RefreshFromSpectrum(QObject *spectrum)
{
    if (ToolWindowSource *source = As<ToolWindowSource>(spectrum))
        source->UpdateList();
}

// Index 0 of the result is grid row 1, an offset that SortRows has to undo.
QVector<QStringList> frmListSpec::DataRows() const
{
    QVector<QStringList> rows;
    for (int r = 1; r < Grid1->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row << (Grid1->item(r, c) ? Grid1->item(r, c)->text() : QString());
        rows << row;
    }
    return rows;
}

void frmListSpec::SortByColumn(int column)
{
    SortRows(1, Grid1->rowCount() - 1, column);
}

// Sorts only the given span and leaves the rows outside it in place. The bounds are clamped to the
// data rows, so the headings never move, and a span of one row or an unknown column does nothing.
void frmListSpec::SortRows(int first, int last, int column)
{
    first = std::max(first, 1);
    last = std::min(last, Grid1->rowCount() - 1);
    if (column < 0 || column > 3 || last <= first)
        return;
    const QVector<QStringList> all = DataRows();
    // Grid rows count from 1 and the vector from 0, with an exclusive end: rows 2 to 4 are the
    // elements at 1, 2 and 3.
    QVector<QStringList> rows(all.begin() + (first - 1), all.begin() + last);
    // A stable sort keeps equal rows in their present order, so an earlier sort by another column
    // still shows within ties. The comparisons must stay strict; allowing equality would break
    // what std::stable_sort requires.
    std::stable_sort(rows.begin(), rows.end(), [column](const QStringList &a, const QStringList &b) {
        switch (column) {
        case 0:
        case 1:
            return cellNumber(a.at(column)) < cellNumber(b.at(column));
        case 2:
            return cellNumber(a.at(2)) > cellNumber(b.at(2));
        default:
            return QString::compare(a.at(3), b.at(3), Qt::CaseSensitive) > 0;
        }
    });
    // Whole rows are written back as text into the existing items, so each column keeps its
    // alignment.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 4; ++c)
            Grid1->item(first + r, c)->setText(rows.at(r).at(c));
}

void frmListSpec::HeadingClick(int column)
{
    if (Grid1->rowCount() < 2)
        return;
    // Makes the first data cell current without touching the selection, which is set in the next
    // two steps. Grid1_DblClick depends on this cell: its row permits the sort and its column is
    // the sort key.
    Grid1->setCurrentCell(1, column, QItemSelectionModel::NoUpdate);
    Grid1->clearSelection();
    Grid1->setRangeSelected(QTableWidgetSelectionRange(1, column, Grid1->rowCount() - 1, column), true);
}

void frmListSpec::Grid1_DblClick()
{
    if (Grid1->currentRow() != 1)
        return;
    const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
    if (ranges.isEmpty())
        return;
    // After a heading click the range is the full column, so all data rows are sorted; a smaller
    // selection from row 1 sorts just its own rows.
    SortRows(ranges.first().topRow(), ranges.first().bottomRow(), Grid1->currentColumn());
}

const QCursor &frmListSpec::ColumnPointer()
{
    // Drawn once, on the first call, which needs a running GUI application because of the QPixmap.
    static const QCursor pointer = [] {
        // A black downward arrow with a white rim, its tip the hot spot.
        QPixmap picture(16, 16);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        const QPolygon arrow({QPoint(6, 1), QPoint(9, 1), QPoint(9, 8), QPoint(13, 8), QPoint(7, 14), QPoint(2, 8),
                              QPoint(6, 8)});
        painter.setPen(Qt::white);
        painter.setBrush(Qt::black);
        painter.drawPolygon(arrow);
        // Painting has to end before the pixmap is copied into the cursor.
        painter.end();
        return QCursor(picture, 7, 14);
    }();
    return pointer;
}

bool frmListSpec::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Grid1->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex at = Grid1->indexAt(mouse->position().toPoint());
        // Other buttons, empty space and data rows go on to the view, which handles them as usual.
        if (mouse->button() != Qt::LeftButton || !at.isValid() || at.row() != 0)
            break;
        // The heading row is the grid's fixed row: the view never sees the
        // press, nor the moves and the release that follow it.
        m_headingPressed = true;
        HeadingClick(at.column());
        // Qt sends a press before the double-click event, so the column is already selected once;
        // selecting it again does no harm, and then the sort runs.
        if (event->type() == QEvent::MouseButtonDblClick)
            Grid1_DblClick();
        return true;
    }
    case QEvent::MouseMove: {
        // Near the grid's top edge (200 twips) the grid shows its column
        // pointer, a downward arrow: a click there takes the column.
        const QPoint at = Grid1->viewport()->mapTo(Grid1, static_cast<QMouseEvent *>(event)->position().toPoint());
        // The position is measured from the grid's own top edge; 200 / 15 is 13, so the arrow
        // shows for y below 13.
        if (at.y() < 200 / 15)
            Grid1->viewport()->setCursor(ColumnPointer());
        else
            Grid1->viewport()->unsetCursor();
        // While a heading press is held the moves are swallowed, or the view could start a drag
        // selection and undo the column selection.
        if (m_headingPressed)
            return true;
        break;
    }
    case QEvent::MouseButtonRelease:
        // The release belonging to a swallowed press is swallowed as well, and normal handling
        // resumes.
        if (m_headingPressed && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_headingPressed = false;
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Joins cells with tabs and rows with CR LF, with nothing after the last: two rows by two columns
// give "a\tb\r\nc\td". With no selection the clipboard receives empty text.
QString frmListSpec::CopySelection()
{
    QString text;
    const QList<QTableWidgetSelectionRange> ranges = Grid1->selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange &s = ranges.first();
        for (int r = s.topRow(); r <= s.bottomRow(); ++r) {
            if (r > s.topRow())
                text += QStringLiteral("\r\n");
            for (int c = s.leftColumn(); c <= s.rightColumn(); ++c) {
                if (c > s.leftColumn())
                    text += QLatin1Char('\t');
                if (const QTableWidgetItem *item = Grid1->item(r, c))
                    text += item->text();
            }
        }
    }
    QApplication::clipboard()->setText(text);
    return text;
}

QString frmListSpec::CopyAll()
{
    // Built from DataRows, so the rows come in their present sorted order and the heading row is
    // not handed over.
    const QString text = FrequencyListCopyText(DataRows(), false);
    QApplication::clipboard()->setText(text);
    return text;
}

QString frmListSpec::CopyLabeled()
{
    const QString text = FrequencyListCopyText(DataRows(), true);
    QApplication::clipboard()->setText(text);
    return text;
}
