/*
 * Shows and edits the narrow band definitions of one direction in a grid and stores them in the
 * database. Load fills the grid from the stored slots, BandCellDelegate opens an editor per cell
 * and writes its text back together with the cells derived from it, and Save2Database turns the
 * grid's texts into slots again. Text in an open editor is not yet in the grid, so it has to be
 * committed through Fg2_GotFocus before the grid is read. The enabled state of the Save button is
 * the only record of unsaved changes. Levels are shown and read back in m_levelUnits, which
 * UpdateControls must set before the grid is filled.
 */
#include "spectrum/ui/frmbandname.h"

#include "common/capabilities.h"
#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/headerwidths.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/dbresult.h"
#include "database/hierarchyrecords.h"

#include <QApplication>
#include <QFontMetrics>
#include <QCloseEvent>
#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// Sizes below are written in twips and divided as integers, so fractions are cut off: 1150 twips
// become 76 pixels.
constexpr int TwipsPerPixel = 15;

// The connection stays owned by CurrentDatabase and may be null, so each caller tests the pointer
// before using it.
DbConnection *Db()
{
    return CurrentDatabase.Connection.get();
}

// Together with IsNumberColumn and the Name column this decides what can be edited. The
// constructor clears the editable flag on the other columns, and createEditor returns null for
// them.
bool IsListColumn(int c)
{
    using namespace BandGridColumn;
    return c == Type || c == Reference || c == Gap || c == Active;
}

bool IsNumberColumn(int c)
{
    using namespace BandGridColumn;
    return c == Multiply || c == Warning || c == Danger;
}

// Digits, ".", "," and backspace pass; any other character beeps and is dropped.
class NumericKeys : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const QString text = key->text();
            // Only a single printable character is judged. Arrow keys have no text, control
            // characters lie below 32 and Ctrl shortcuts are left out, so all of these reach the
            // text box.
            if (text.size() == 1 && !(key->modifiers() & Qt::ControlModifier) && text.at(0).unicode() >= 32) {
                qint16 code = qint16(text.at(0).unicode());
                if (NumericKeyFilter(code)) {
                    QApplication::beep();
                    // Returning true swallows the key, so the text box never sees the character.
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// The position of the list item equal to `text`: case and surrounding blanks
// ignored; for numbers (the gap) the values compare. -1 when none matches.
int MatchingItem(const QComboBox *list, const QString &text, bool numeric)
{
    // The first match wins, so of two equal items the upper one is selected.
    for (int i = 0; i < list->count(); ++i) {
        const QString item = list->itemText(i);
        if (numeric ? ReadBandNumber(item) == ReadBandNumber(text)
                    : item.trimmed().compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------- delegate

BandCellDelegate::BandCellDelegate(frmBandName *window) : QStyledItemDelegate(window), m_window(window) {}

// The view asks for an editor here, then has it filled by setEditorData and read by setModelData.
// List columns get a combo box, the name and the numbers a text box. The parent owns the editor,
// and m_open remembers it so that the window can commit it later.
QWidget *BandCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    using namespace BandGridColumn;
    const int c = index.column();
    QWidget *editor = nullptr;
    if (IsListColumn(c)) {
        auto *list = new QComboBox(parent);
        if (c == Type)
            list->addItems(BandSpeedCalcTexts());
        else if (c == Reference)
            list->addItems(m_window->ReferenceTable().Labels());
        else if (c == Gap) {
            // The list proposes gaps; any other gap of 0 or more can be typed.
            list->addItems(BandGapChoices());
            // Being editable changes how the value is read: setModelData takes the line edit's
            // text for this list and the chosen item for the others.
            list->setEditable(true);
            // Otherwise Enter would add the typed gap to the list as a new item.
            list->setInsertPolicy(QComboBox::NoInsert);
            // Up to five digits, then at most one separator with up to three decimals: "12,5" and
            // "0.125" pass, "-1" cannot be typed. An empty text passes too, and setModelData deals
            // with it.
            list->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,5}([.,]\\d{0,3})?")), list));
        }
        else
            list->addItems({QStringLiteral("Yes"), QStringLiteral("No")});
        editor = list;
    } else if (c == Name || IsNumberColumn(c)) {
        auto *edit = new QLineEdit(parent);
        // The filter is a child of the text box and is deleted with it.
        if (IsNumberColumn(c))
            edit->installEventFilter(new NumericKeys(edit));
        editor = edit;
    }
    if (editor != nullptr)
        editor->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    m_open = editor;
    return editor;
}

void BandCellDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The editor gets the cell's text when it opens; a commit that writes the
    // cell leaves the editor's own text as the user left it.
    if (editor == m_filled.data())
        return;
    // The view calls this method again when the data of the cell being edited changes, which
    // SetCellText causes during a commit. Remembering the filled editor makes those later calls do
    // nothing.
    m_filled = editor;
    const QString text = index.data().toString();
    if (auto *list = qobject_cast<QComboBox *>(editor)) {
        const bool gap = index.column() == BandGridColumn::Gap;
        int at = MatchingItem(list, text, gap);
        // A stored gap that is not among the proposed ones is put on top of the list, so that
        // opening the cell shows it instead of another value.
        if (at < 0 && gap && !text.trimmed().isEmpty()) {
            list->insertItem(0, text);
            at = 0;
        }
        // Without a match `at` is -1, which would leave the list with no selection, so the first
        // item is taken.
        list->setCurrentIndex(std::max(at, 0));
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->setCursorPosition(int(text.size()));
    }
    // The text to compare with is taken after filling. If the focus arrived earlier, the text
    // noted then was that of the unfilled editor, and filling it would look like a change by the
    // user.
    m_focused = editor;
    m_textAtFocus = EditorText(editor);
}

// Gives the text as the user sees it, without trimming or number formatting, so that the
// comparison at focus loss reacts to any typed difference. A null pointer or another kind of
// widget gives an empty text.
QString BandCellDelegate::EditorText(const QWidget *editor)
{
    if (auto *list = qobject_cast<const QComboBox *>(editor))
        return list->currentText();
    if (auto *edit = qobject_cast<const QLineEdit *>(editor))
        return edit->text();
    return QString();
}

// Compares the editor's text with the one noted when it got the focus and marks the window
// modified when they differ. It looks at the editor and not at the cell.
void BandCellDelegate::EditorLostFocus(QWidget *editor) const
{
    if (editor == nullptr || editor != m_focused.data())
        return;
    // Clearing first makes each stay in the editor count once: when a focus loss is followed by
    // destroyEditor, the second call returns at the test above.
    m_focused.clear();
    if (EditorText(editor) != m_textAtFocus)
        m_window->MarkModified();
}

// The text must be read before the base class disposes of the editor.
void BandCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // An editor closed without a focus change of its own loses the focus here.
    EditorLostFocus(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

// Writes the editor's text into the grid and updates the cells that depend on it. A new type sets
// CalcID, a new reference sets SpeedID and Frequency, so a row never keeps the values of its
// former choice.
void BandCellDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    using namespace BandGridColumn;
    // Row 0 of the cell numbering is the header, so the view's row 0 is grid row 1.
    const int row = index.row() + 1;
    const int c = index.column();
    QString text;
    if (auto *list = qobject_cast<QComboBox *>(editor))
        text = list->isEditable() ? list->lineEdit()->text().trimmed() : list->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    else
        return;
    if (c == Gap) {
        if (text.isEmpty())
            return; // nothing typed: the gap stays
        const float gap = ReadBandNumber(text);
        // A gap that is a whole number of tenths gets one decimal, any other three. 2.5 * 10 is 25
        // and passes; 1.25 * 10 is 12.5, half away from the nearest whole number, and gets three.
        // The tolerance absorbs 32-bit rounding.
        const bool tenths = std::abs(gap * 10 - std::round(gap * 10)) < 1e-4f;
        text = BandNumberText(gap, tenths ? 1 : 3);
    }
    m_window->SetCellText(BandGridCellIndex(row, c), text);
    if (c == Type) {
        // The number stored is the text's position in the same list that filled the combo box,
        // counted from 0.
        m_window->SetCellText(BandGridCellIndex(row, CalcID),
                              QString::number(BandSpeedCalcTexts().indexOf(text)));
    } else if (c == Reference) {
        // One index serves both cells, so the frequency shown belongs to the SpeedID stored beside
        // it.
        const int n = m_window->getDefectListIndex(text);
        m_window->SetCellText(BandGridCellIndex(row, SpeedID), QString::number(n));
        m_window->SetCellText(BandGridCellIndex(row, Frequency),
                              BandNumberText(m_window->ReferenceTable().Frequency(n), 2));
    }
}

// The view installs the delegate as event filter on its editors, so their events pass here first.
// The first part follows the focus to detect changes, the second lets arrow keys leave the cell.
bool BandCellDelegate::eventFilter(QObject *object, QEvent *event)
{
    using namespace BandGridColumn;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // A list's own drop-down and the switch to another window move no focus
        // between the window's controls.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *editor = qobject_cast<QWidget *>(object);
        // m_open may already be cleared by CommitOpenEditor while the editor still has the focus,
        // so m_focused is accepted as well.
        if (editor != nullptr && (editor == m_open.data() || editor == m_focused.data())
            && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (event->type() == QEvent::FocusIn) {
                m_focused = editor;
                m_textAtFocus = EditorText(editor);
            } else {
                EditorLostFocus(editor);
            }
        }
    }
    if (event->type() == QEvent::KeyPress && object == m_open.data()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool list = qobject_cast<QComboBox *>(object) != nullptr;
        int rows = 0, columns = 0;
        // Up and Down leave a text box, while Left and Right still move its caret. In a list it is
        // the other way round, since Up and Down choose an item there.
        if (!list && (key == Qt::Key_Up || key == Qt::Key_Down))
            rows = key == Qt::Key_Up ? -1 : 1;
        else if (list && (key == Qt::Key_Left || key == Qt::Key_Right))
            columns = key == Qt::Key_Left ? -1 : 1;
        if (rows != 0 || columns != 0) {
            QTableWidget *grid = m_window->Grid();
            int row = grid->currentRow(), column = grid->currentColumn();
            // The text is committed before the current cell moves, and the focus goes to the grid
            // so that the next key acts on the new cell.
            CommitOpenEditor();
            grid->setFocus(Qt::OtherFocusReason);
            if (rows != 0) {
                // At the first or last row the clamp keeps the current cell where it is.
                row = std::clamp(row + rows, 0, grid->rowCount() - 1);
            } else if (columns < 0) {
                // Going left skips hidden columns and stops short of Slot. If no visible column is
                // found, `column` keeps its value.
                for (int c = column - 1; c > Slot; --c)
                    if (!grid->isColumnHidden(c)) {
                        column = c;
                        break;
                    }
            } else if (column < Danger) {
                // Danger is the last column the Right key can reach.
                column += 1;
            }
            grid->setCurrentCell(row, column);
            // The key is used up here, because the editor it was meant for has just been closed.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// Writes the open editor's text into its cell and closes the editor; without an open editor it
// does nothing. The view answers the first signal with setModelData and the second with
// destroyEditor, so the commit has to come first.
void BandCellDelegate::CommitOpenEditor()
{
    if (QWidget *editor = m_open.data()) {
        // Cleared before the signals, so that a call made while they are handled finds no editor
        // to commit a second time.
        m_open.clear();
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// ---------------------------------------------------------------- window

frmBandName::frmBandName(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBandName"));
    // The widget's rows hold only the band slots. The header row of the grid texts lives in the
    // horizontal header, which is why CellText and SetCellText subtract 1 from the row.
    fg2 = new QTableWidget(BandSlotCount, BandGridColumns, this);
    fg2->setObjectName(QStringLiteral("fg2"));
    m_delegate = new BandCellDelegate(this);
    fg2->setItemDelegate(m_delegate);
    // A character typed opens the cell's editor with it; Enter, Ctrl+Enter and
    // a click open it with the cell's text.
    fg2->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
    fg2->installEventFilter(this);
    // A click whose cell is not the current one opens no editor.
    connect(fg2, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid() && index == fg2->currentIndex())
            OpenCellEditor();
    });
    // A selection is a single rectangle, so cmdDelete_Click needs to look at the first range only.
    fg2->setSelectionMode(QAbstractItemView::ContiguousSelection);
    lblAlarmUnit = new QLabel(this);
    Label1 = new QLabel(QStringLiteral("Ctrl+Enter  - ") + GetMessageText(QStringLiteral("Edit Cell"), 9089), this);
    Label2 = new QLabel(QStringLiteral("Enter - ") + GetMessageText(QStringLiteral("Save and Exit from Cell Edit Mode"), 9090),
                        this);
    Label3 = new QLabel(
        QStringLiteral("Escape - ") + GetMessageText(QStringLiteral("Exit from Cell Edit Mode, don't save"), 9091), this);
    // Buttons with a picture and a tool tip; one whose picture the theme
    // lacks shows its tool tip as its text.
    auto button = [this](const char *picture, const char *tip, qint32 number, void (frmBandName::*slot)()) {
        auto *b = new QPushButton(ProgramIcon(QLatin1String(picture)), QString(), this);
        b->setToolTip(GetMessageText(QLatin1String(tip), number));
        if (b->icon().isNull())
            b->setText(b->toolTip());
        // A push button in a dialog is an auto-default button unless told otherwise, and Enter
        // could then press it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    cmdDelete = button("edit-delete", "Delete selected rows", 9073, &frmBandName::cmdDelete_Click);
    cmdCopy = button("edit-copy", "Copy Table in Clipboard", 9071, &frmBandName::cmdCopy_Click);
    cmdPaste = button("edit-paste", "Paste rows", 9074, &frmBandName::cmdPaste_Click);
    cmdCopyToAll = button("go-down", "Copy to all direction", 9072, &frmBandName::cmdCopyToAll_Click);
    cmdAlarm = button("dialog-warning", "Alarms setting from BaseLine", 9069, &frmBandName::cmdAlarm_Click);
    cmdSave = button("document-save", "Save definitions in Database", 9075, &frmBandName::cmdSave_Click);
    cmdCancel = button("application-exit", "Close and Exit", 9070, &frmBandName::cmdCancel_Click);

    const int widths[BandGridColumns] = {300, 1, 1150, 1150, 1150, 1000, 600, 700, 500, 500, 700, 0, 0};
    for (int c = 0; c < BandGridColumns; ++c)
        fg2->setColumnWidth(c, widths[c] / TwipsPerPixel);
    fg2->setColumnHidden(BandGridColumn::Slot, true);
    fg2->setColumnHidden(BandGridColumn::Key, true);
    fg2->setColumnHidden(BandGridColumn::CalcID, true);
    fg2->setColumnHidden(BandGridColumn::SpeedID, true);
    // The labels from the start, each column at least as wide as its label.
    BandGridTexts headers{};
    // Fills row 0 of the texts, which the loop below reads as the labels. The columns are widened
    // only after the labels are set.
    FillBandGridHeaders(headers);
    for (int c = 0; c < BandGridColumns; ++c)
        fg2->setHorizontalHeaderItem(c, new QTableWidgetItem(headers[size_t(BandGridCellIndex(0, c))]));
    WidenSectionsToLabels(fg2->horizontalHeader());
    for (int r = 0; r < BandSlotCount; ++r)
        for (int c = 0; c < BandGridColumns; ++c) {
            auto *item = new QTableWidgetItem;
            // OpenCellEditor checks this flag, so Enter or a click on a derived cell such as
            // Frequency opens nothing.
            if (!IsListColumn(c) && !IsNumberColumn(c) && c != BandGridColumn::Name)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            fg2->setItem(r, c, item);
        }

    // Layout: the grid above, the unit label, the buttons and key help below.
    // As wide as the visible columns with the row header, the scroll bar and
    // the frame, and never narrower than the buttons' row.
    int columns = 0;
    for (int c = 0; c < BandGridColumns; ++c)
        if (!fg2->isColumnHidden(c))
            columns += fg2->columnWidth(c);
    const int gridWidth = columns + fg2->verticalHeader()->sizeHint().width()
                          + fg2->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * fg2->frameWidth() + 2;
    int buttons = 0;
    for (QPushButton *b : {cmdDelete, cmdCopy, cmdPaste, cmdCopyToAll, cmdAlarm, cmdSave, cmdCancel})
        buttons += std::max(525 / TwipsPerPixel, b->sizeHint().width()) + 6;
    int help = 0;
    for (QLabel *l : {Label1, Label2, Label3})
        help = std::max(help, l->sizeHint().width());
    // The widest of three needs wins: 552 pixels from the design width, the grid's columns, or the
    // button row with the key help. The width is then fixed, so the user can change only the
    // height.
    const int width = std::max({8280 / TwipsPerPixel, gridWidth, buttons + help + 40});
    setFixedWidth(width);
    setMinimumHeight(2500 / TwipsPerPixel);
    resize(width, 480);

    // Questions and messages go through these two callable members instead of direct calls, so
    // they can be replaced from one place. Only a press on Yes returns true.
    AskYesNo = [this](const QString &text, const QString &title, QMessageBox::Icon icon) {
        QMessageBox box(icon, title, text, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text, const QString &title, QMessageBox::Icon icon) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, this);
        box.setDefaultButton(QMessageBox::Ok);
        box.exec();
    };
}

frmBandName::~frmBandName() = default;

// Lays the window out from the bottom edge upwards, and the grid takes what is left. At a height
// of 480 the buttons are 33 high and start at 441, the unit label starts at 417 and the grid gets
// 411.
void frmBandName::resizeEvent(QResizeEvent *)
{
    const int w = width(), h = height();
    const int bh = 495 / TwipsPerPixel;
    const int top = h - 100 / TwipsPerPixel - bh;
    struct Place
    {
        QPushButton *button;
        int left;
    };
    // Each button as wide as its caption needs (at least its design width).
    auto buttonWidth = [](QPushButton *b) { return std::max(525 / TwipsPerPixel, b->sizeHint().width()); };
    int x = 0;
    for (QPushButton *b : {cmdDelete, cmdCopy, cmdPaste, cmdCopyToAll, cmdAlarm}) {
        b->setGeometry(x, top, buttonWidth(b), bh);
        x += buttonWidth(b) + 6;
    }
    // The two right-hand buttons are placed from the right edge inwards: Cancel first, then Save
    // to its left.
    const int cancelLeft = w - 100 / TwipsPerPixel - buttonWidth(cmdCancel);
    cmdCancel->setGeometry(cancelLeft, top, buttonWidth(cmdCancel), bh);
    cmdSave->setGeometry(cancelLeft - 6 - buttonWidth(cmdSave), top, buttonWidth(cmdSave), bh);
    const int lh = std::max(195 / TwipsPerPixel + 2, Label1->sizeHint().height());
    // The key help between the left and the right buttons.
    const int labelLeft = std::max(3360 / TwipsPerPixel, x + 6);
    // Zero when the left and right buttons leave no room between them, as a negative width must
    // not reach setGeometry.
    const int labelWidth = std::max(0, cmdSave->x() - 6 - labelLeft);
    Label3->setGeometry(labelLeft, h - 70 / TwipsPerPixel - lh, labelWidth, lh);
    Label2->setGeometry(labelLeft, h - 80 / TwipsPerPixel - 2 * lh, labelWidth, lh);
    Label1->setGeometry(labelLeft, h - 90 / TwipsPerPixel - 3 * lh, labelWidth, lh);
    const int unitTop = h - 200 / TwipsPerPixel - bh - 255 / TwipsPerPixel;
    lblAlarmUnit->setGeometry(60 / TwipsPerPixel, unitTop, 4815 / TwipsPerPixel, 255 / TwipsPerPixel);
    fg2->setGeometry(0, 0, w, std::max(0, unitTop - 100 / TwipsPerPixel));
    // When the labels would start beyond the Save button, they are hidden rather than laid over
    // it.
    const bool help = Label3->geometry().right() <= cmdSave->x();
    for (QLabel *l : {Label1, Label2, Label3})
        l->setVisible(help);
}

// Maps a running index to a cell, row by row: index BandGridColumns + 2 is row 1, column 2, held
// by widget item (0, 2). An index outside the grid gives an empty text.
QString frmBandName::CellText(int index) const
{
    const int r = index / BandGridColumns, c = index % BandGridColumns;
    if (index < 0 || r >= BandGridRows)
        return QString();
    if (r == 0) {
        const QTableWidgetItem *h = fg2->horizontalHeaderItem(c);
        return h != nullptr ? h->text() : QString();
    }
    // The slot number is worked out from the row and not read from the item, so text written to
    // that column has no effect on what is returned.
    if (c == BandGridColumn::Slot)
        return QString::number(r);
    const QTableWidgetItem *item = fg2->item(r - 1, c);
    return item != nullptr ? item->text() : QString();
}

// Takes the same index as CellText and ignores one outside the grid. It does not mark the window
// modified; that is left to the caller.
void frmBandName::SetCellText(int index, const QString &text)
{
    const int r = index / BandGridColumns, c = index % BandGridColumns;
    if (index < 0 || r >= BandGridRows)
        return;
    if (r == 0) {
        // The table takes ownership of the new header item and deletes the one it replaces.
        fg2->setHorizontalHeaderItem(c, new QTableWidgetItem(text));
        return;
    }
    if (QTableWidgetItem *item = fg2->item(r - 1, c))
        item->setText(text);
}

// Takes a copy of all cells, the header row and the hidden columns included. Changes to the copy
// reach the window only through SetGridTexts.
BandGridTexts frmBandName::GridTexts() const
{
    BandGridTexts t;
    for (int i = 0; i < BandGridCells; ++i)
        t[size_t(i)] = CellText(i);
    return t;
}

void frmBandName::SetGridTexts(const BandGridTexts &texts)
{
    for (int i = 0; i < BandGridCells; ++i)
        SetCellText(i, texts[size_t(i)]);
    // A number is never broken over two lines: its column widens to the
    // widest number it shows.
    const QFontMetrics metrics(fg2->font());
    // Room for the cell's inner margin on both sides plus 2 pixels. With a style margin of 2 this
    // is 8, so a number 60 pixels wide needs a column of 68.
    const int margins = 2 * (fg2->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, fg2) + 1) + 2;
    for (int c = 0; c < BandGridColumns; ++c) {
        if (!IsNumberColumn(c) || fg2->isColumnHidden(c))
            continue;
        int widest = 0;
        for (int r = 0; r < fg2->rowCount(); ++r) {
            if (const QTableWidgetItem *cell = fg2->item(r, c))
                widest = std::max(widest, metrics.horizontalAdvance(cell->text()));
        }
        // Columns only grow here, so a width the user has enlarged is kept.
        if (fg2->columnWidth(c) < widest + margins)
            fg2->setColumnWidth(c, widest + margins);
    }
}

// Reads where the direction belongs and which alarm unit it uses. The ids found here are needed by
// Load, cmdCopyToAll_Click and cmdAlarm_Click, and m_levelUnits by every conversion of levels.
void frmBandName::UpdateControls()
{
    DbConnection *db = Db();
    DirectionPath path;
    if (db != nullptr && GetDirectionPath(*db, m_directionId, path)) {
        m_plantId = path.PlantID;
        m_machineId = path.MachineID;
        m_pointId = path.PointID;
    }
    setWindowTitle(GetMessageText(QStringLiteral("Narrow Band Setting"), 9088) + QStringLiteral(" - ") +
                   QStringList{path.PlantName, path.MachineName, path.PointName, path.DirectionName}.join(
                       QLatin1Char('/')));
    DirectionSettingsRecord settings;
    // Defaults for a direction whose settings are not found: together they show as "mm/sec RMS",
    // or "inch/sec RMS" in imperial units.
    settings.AlarmUnit = 1;
    settings.AlarmAverage = 50;
    if (db != nullptr)
        ReadDirectionSettings(*db, m_directionId, settings);
    // The grid shows the levels in the unit system of the display setting
    // (bandgrid.h: BandLevelText), and the label names that unit.
    const bool imperial = UserSettings::Instance().Get(UserKey::DisplayUnits) != UnitSystem::Metric;
    m_levelUnits = AlarmLevelUnits{settings.AlarmUnit, !imperial, false};
    QString unit;
    // Unit and average are joined to one text: unit 2 with average 52 gives "um P-P" in metric
    // units. Codes 0 and 1 read alike, and an unknown code adds nothing.
    switch (settings.AlarmUnit) {
    case 0:
    case 1: unit = imperial ? QStringLiteral("inch/sec ") : QStringLiteral("mm/sec "); break;
    case 2: unit = imperial ? QStringLiteral("mils ") : QStringLiteral("um "); break;
    case 3: unit = QStringLiteral("g "); break;
    default: break;
    }
    switch (settings.AlarmAverage) {
    case 0:
    case 50: unit += QStringLiteral("RMS"); break;
    case 51: unit += QStringLiteral("Peak"); break;
    case 52: unit += QStringLiteral("P-P"); break;
    default: break;
    }
    lblAlarmUnit->setText(GetMessageText(QStringLiteral("Alarm unit"), 9092) + QStringLiteral(": ") + unit);
}

// The direction must be set beforehand. UpdateControls comes first because the reads below use its
// ids and units, and m_table is read before the slots because FillBandGrid needs it.
void frmBandName::Load()
{
    UpdateControls();
    cmdPaste->setEnabled(ClipStatus());
    cmdCopyToAll->setEnabled(true);
    cmdSave->setEnabled(false);
    BandGridTexts texts;
    FillBandGridHeaders(texts);
    if (DbConnection *db = Db()) {
        GetBandFrequency(*db, m_machineId, m_pointId, m_table, 0);
        const auto stored = ReadNarrowBandSlots(*db, m_directionId);
        // Kept as the state in the database, which later saves pass along for comparison. After a
        // failed read it is a set of empty slots.
        m_loadedSlots = stored ? *stored : NarrowBandSlots{};
        if (stored)
            FillBandGrid(texts, *stored, m_table, m_levelUnits);
        else
            ShowMessage(DbErrorText(stored.Error()), windowTitle(), QMessageBox::Warning);
    }
    // Runs without a database as well, so the grid then shows its headers over empty rows.
    SetGridTexts(texts);
    fg2->setCurrentCell(0, BandGridColumn::Type);
}

// There is no separate flag: MarkModified enables the Save button, while Load and a successful
// save disable it.
bool frmBandName::IsModified() const
{
    return cmdSave->isEnabled();
}

void frmBandName::MarkModified()
{
    cmdSave->setEnabled(true);
}

void frmBandName::OpenCellEditor()
{
    const QModelIndex index = fg2->currentIndex();
    // Besides the derived columns this also covers a grid without a current cell.
    if (!index.isValid() || !(index.flags() & Qt::ItemIsEditable))
        return;
    fg2->edit(index);
    // The text box shows the cell's text with the caret at its end, nothing selected.
    if (auto *edit = qobject_cast<QLineEdit *>(m_delegate->OpenEditor())) {
        edit->deselect();
        edit->setCursorPosition(int(edit->text().size()));
    }
}

bool frmBandName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fg2 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries the keypad modifier. Removing it makes that key count as
        // plain Enter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            // The number columns take no control character: it beeps, and the
            // editor opens with the cell's text all the same.
            if (IsNumberColumn(fg2->currentColumn()))
                QApplication::beep();
            OpenCellEditor();
            // The key stops here, so neither the grid nor the dialog acts on Enter as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Moves the text of an open editor into its cell. Closing the editor also runs the delegate's
// change check, so a last edit still in progress enables the Save button.
void frmBandName::Fg2_GotFocus()
{
    m_delegate->CommitOpenEditor();
}

// Stores the committed cells for this direction and returns whether that worked. The texts are
// read back in the same units they were shown in.
bool frmBandName::Save2Database()
{
    DbConnection *db = Db();
    if (db == nullptr)
        return false;
    const NarrowBandSlots bandSlots = BandSlotsFromGrid(GridTexts(), m_table, m_levelUnits, &m_loadedSlots);
    if (!SaveNarrowBands(*db, {m_directionId}, bandSlots)) {
        ShowMessage(DbErrorText(FailureOf(*db)), windowTitle(), QMessageBox::Warning);
        // After a failure the window counts as modified, even when the save came from a paste or a
        // delete, so the user can try again and is asked before closing.
        cmdSave->setEnabled(true);
        return false;
    }
    m_loadedSlots = bandSlots; // the levels now stored, for the next save's comparison
    cmdSave->setEnabled(false);
    return true;
}

void frmBandName::cmdSave_Click()
{
    Fg2_GotFocus();
    Save2Database();
}

// Tells whether the window may close: yes when nothing changed, when the user declines to save, or
// when saving worked. A failed save keeps the window open with its contents.
bool frmBandName::ConfirmClose()
{
    // The commit comes before the test, because only then does text still in an editor show up in
    // the Save button's state.
    Fg2_GotFocus();
    if (!cmdSave->isEnabled())
        return true;
    const QString question = GetMessageText(QStringLiteral("Modification done is not saved in the Database"), 9079) +
                             QStringLiteral("\r\n") + GetMessageText(QStringLiteral("Save the modification now"), 9080) +
                             QLatin1Char('?');
    if (!AskYesNo(question, QApplication::applicationName(), QMessageBox::Question))
        return true;
    return Save2Database();
}

void frmBandName::cmdCancel_Click()
{
    if (!ConfirmClose())
        return;
    // Set before closing, so that a close event or reject() that follows does not ask again.
    m_closing = true;
    done(QDialog::Rejected);
}

void frmBandName::closeEvent(QCloseEvent *event)
{
    if (m_closing || ConfirmClose()) {
        // The base class may call the virtual reject() from its close handling; with the flag set,
        // that call goes straight through.
        m_closing = true;
        QDialog::closeEvent(event);
    } else {
        event->ignore();
    }
}

// Escape pressed in the dialog arrives here without a close event, so the question has to be asked
// here too.
void frmBandName::reject()
{
    if (m_closing || ConfirmClose()) {
        m_closing = true;
        QDialog::reject();
    }
}

void frmBandName::cmdCopy_Click()
{
    Fg2_GotFocus();
    // The hidden id columns are copied along, so a later paste restores type and reference
    // together with their ids.
    for (int i = 0; i < BandGridCells; ++i)
        BandCopyBuffer[size_t(i)] = CellText(i);
    cmdPaste->setEnabled(true);
    cmdCopyToAll->setEnabled(true);
}

void frmBandName::cmdPaste_Click()
{
    Fg2_GotFocus();
    // Replaces the whole grid, not just the selected rows, and the result is stored at once.
    for (int i = 0; i < BandGridCells; ++i)
        SetCellText(i, BandCopyBuffer[size_t(i)]);
    Save2Database();
}

void frmBandName::cmdDelete_Click()
{
    const QList<QTableWidgetSelectionRange> ranges = fg2->selectedRanges();
    // Rows are counted from 1 as in the grid texts: a selection of widget rows 2 to 4 becomes 3 to
    // 5. With neither a selection nor a current cell, bottom stays below top and the message
    // appears, as it does for a single empty cell.
    int top = 0, left = 0, bottom = -1, right = -1;
    if (!ranges.isEmpty()) {
        top = ranges.first().topRow() + 1;
        left = ranges.first().leftColumn();
        bottom = ranges.first().bottomRow() + 1;
        right = ranges.first().rightColumn();
    } else if (fg2->currentRow() >= 0) {
        top = bottom = fg2->currentRow() + 1;
        left = right = fg2->currentColumn();
    }
    if (bottom < top || (top == bottom && left == right && CellText(top, left).isEmpty())) {
        ShowMessage(QStringLiteral("Nothing to delete!\r\nNo definition selected to be delete."),
                    QApplication::applicationName(), QMessageBox::Warning);
        return;
    }
    Fg2_GotFocus();
    BandGridTexts texts = GridTexts();
    // Column 0 is left out even when the selection includes it.
    EmptyBandGridCells(texts, top, std::max(left, 1), bottom, right);
    SetGridTexts(texts);
    Save2Database();
}

void frmBandName::cmdCopyToAll_Click()
{
    DbConnection *db = Db();
    if (db != nullptr) {
        // The targets are the other directions of the same point; this direction is filtered out
        // of the list below.
        const auto directions = ReadBandDirections(*db, m_pointId, 0);
        QList<qint32> others;
        if (directions)
            for (const BandDirectionEntry &d : *directions)
                if (d.DirectionID != m_directionId)
                    others << d.DirectionID;
        // When the directions cannot be read, the test ends at its first half and nothing is
        // saved.
        if (!directions || !SaveNarrowBands(*db, others, BandSlotsFromGrid(GridTexts(), m_table, m_levelUnits, &m_loadedSlots)))
            ShowMessage(DbErrorText(FailureOf(*db)), windowTitle(), QMessageBox::Warning);
    }
    Fg2_GotFocus();
}

void frmBandName::cmdAlarm_Click()
{
    const QString title = QStringLiteral("Automatic Alarms setting");
    if (!AskYesNo(QStringLiteral("This action will change the existing alarm settings\r\nfor all Band definitions.\r\n"
                                 "BaseLine spectrum will be used as reference.\r\nDo you realy want to proceed?"),
                  title, QMessageBox::Warning))
        return;
    DbConnection *db = Db();
    if (db == nullptr)
        return;
    Fg2_GotFocus();
    std::array<float, BandSlotCount> values{};
    // Works on a copy, so the grid and the database stay as they were when the baseline cannot be
    // evaluated.
    BandGridTexts texts = GridTexts();
    const BaselineBandResult r = SetBandAlarmsFromBaseline(*db, texts, m_machineId, m_pointId, m_directionId, values);
    if (r != BaselineBandResult::Evaluated) {
        const QString line = r == BaselineBandResult::HeaderUnreadable
            ? QStringLiteral("Error durring reading information from Database")
            : QStringLiteral("Error durring reading BaseLine spectrum or BaseLine spectrum not set.");
        ShowMessage(line + QStringLiteral("\r\nAlarm setting aborted!"), title, QMessageBox::Critical);
        return;
    }
    // Puts the levels into the texts in the units the grid shows, since Save2Database reads them
    // back in those units.
    ApplyBaselineBandLevels(texts, values, m_levelUnits);
    SetGridTexts(texts);
    Save2Database();
}

// ---------------------------------------------------------------- service

namespace {

class BandNameOpener : public BandNameDialog
{
public:
    void ShowBandName(qint32 directionId) override
    {
        WindowOpener *opener = TheWindowOpener();
        auto *owner = opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
        frmBandName dialog(owner);
        // Load reads by this id, so it has to be set first. The dialog lives on the stack and
        // exec() blocks until it is closed.
        dialog.setDirectionID(directionId);
        dialog.Load();
        dialog.exec();
    }
};

} // namespace

void ProvideBandNameDialog()
{
    // Static because the service keeps a pointer to it: the object has to outlive this call.
    static BandNameOpener opener;
    ProvideService<BandNameDialog>(&opener);
}
