/*
 * Lets the user edit the message table in a grid and writes it back row by row. Form_Load opens a
 * session on the file and fills TranslationModel; edits go into the model, which marks the row,
 * and WriteRow stores a marked row when the user leaves it. The current cell or a clicked heading
 * sets m_searchColumn, which Command1_Click searches. Each way of closing leads to Form_Unload,
 * which stores the language names and the current row, asks about a restart and ends the session,
 * once only.
 */
#include "common/ui/frmTranslateORV.h"

#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"

#include <algorithm>
#include <QTimer>
#include <QAbstractItemDelegate>
#include <QAbstractTableModel>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTableView>

#include <cmath>
#include <set>

// The messages of the editor, edited in memory; a changed row stays marked
// until it has been written.
class TranslationModel final : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Column 0 is the message number, columns 1 to 6 are the languages and column 7 is the
    // description. Language column c is stored in Lang[c - 1], so column 3 is Lang[2].
    static constexpr int ColumnCount = 8;

    void SetRows(std::vector<TranslationRow> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        // The marks are row positions, so they mean nothing for a new set of rows.
        m_dirty.clear();
        endResetModel();
    }
    const TranslationRow &Row(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    bool IsDirty(int row) const { return m_dirty.count(row) != 0; }
    void SetClean(int row) { m_dirty.erase(row); }

    // The column must be 0 to 7; it is not checked here, unlike in Heading. The signal makes the
    // header repaint at once.
    void SetHeading(int column, const QString &text)
    {
        m_headings[static_cast<size_t>(column)] = text;
        emit headerDataChanged(Qt::Horizontal, column, column);
    }
    QString Heading(int column) const
    {
        return column >= 0 && column < ColumnCount ? m_headings[static_cast<size_t>(column)] : QString();
    }

    // The cell's text; nullopt for a Null language text.
    std::optional<QString> CellText(int row, int column) const
    {
        const TranslationRow &r = Row(row);
        if (column == 0)
            return QString::number(r.Nrcrt);
        if (column == 7)
            return r.Description;
        return r.Lang[static_cast<size_t>(column - 1)];
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        // A table has no child rows, so a valid parent has none; columnCount follows the same
        // rule.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Given as a number, not as text, for display and editing alike.
        if (index.column() == 0)
            return Row(index.row()).Nrcrt;
        const std::optional<QString> text = CellText(index.row(), index.column());
        if (role == Qt::EditRole)
            return text.value_or(QString()); // a Null cell is edited as an empty text
        return text ? QVariant(*text) : QVariant();
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole || index.column() < 1 || index.column() > 6)
            return false;
        auto &cell = m_rows.at(static_cast<size_t>(index.row())).Lang[static_cast<size_t>(index.column() - 1)];
        const QString text = value.toString();
        // Committing an unchanged text succeeds without marking the row, so nothing is written for
        // it. A Null cell that was opened and left empty stays Null instead of becoming an empty
        // text.
        if (cell.value_or(QString()) == text && (cell.has_value() || text.isEmpty()))
            return true;
        cell = text;
        m_dirty.insert(index.row());
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        // The number and the description stay read-only; setData refuses the same columns.
        if (index.column() >= 1 && index.column() <= 6)
            f |= Qt::ItemIsEditable;
        return f;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return Heading(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    std::vector<TranslationRow> m_rows;
    // Positions in m_rows of the rows changed since they were last written; WriteRow takes a row
    // out only after it was stored.
    std::set<int> m_dirty;
    std::array<QString, ColumnCount> m_headings;
};

namespace {

// Pixel positions of the design, at 96 dots per inch.
constexpr int kNamesFrameTop = 4;
constexpr int kNamesFrameHeight = 97;
// The names frame ends at 4 + 97 = 101, which leaves 6 pixels above the grid.
constexpr int kGridTop = 107;        // 1600 of the window's units
constexpr int kSearchFrameHeight = 69;
// Frame2 starts at 8, so a loss of 13 leaves 5 pixels free on its right.
constexpr int kFrameWidthLoss = 13;  // 200 units
constexpr int kFinishInset = 7;      // 100 units
constexpr int kGridColumnWidth = 259; // 3880 units

QFont DesignFont(double points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    return font;
}

// The leading number of a text as the program's number reading takes it:
// blanks skipped, an optional sign, digits with an optional decimal part;
// 0 when there is none ("12abc" is 12).
double LeadingNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i).isDigit())
        ++i;
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < text.size() && text.at(i).isDigit())
            ++i;
    }
    // A text without digits, such as "-" or "abc", fails to convert and gives 0. " -3.5x" gives
    // -3.5.
    bool ok = false;
    const double value = text.mid(start, i - start).toDouble(&ok);
    return ok ? value : 0.0;
}

} // namespace

frmTranslateORV::frmTranslateORV(TranslationTableFiles &files, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_files(files)
{
    setObjectName(QStringLiteral("frmTranslateORV"));
    setFont(DesignFont(8.25));
    setSizeGripEnabled(true);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFrameShape(QFrame::StyledPanel);
    // Two columns of three: i = 4 goes to left 204 and top 16 + 24 - 4 = 36. The tops are relative
    // to Frame2, hence the subtraction of its own top.
    for (int i = 0; i < 6; ++i) {
        const int left = i < 3 ? 12 : 204;
        const int top = 16 + 24 * (i % 3) - kNamesFrameTop;
        Option1[i] = new QRadioButton(QString::number(i + 1), Frame2);
        Option1[i]->setObjectName(QStringLiteral("Option1_%1").arg(i + 1));
        Option1[i]->setGeometry(left, top, 34, 17);
        Text1[i] = new QLineEdit(Frame2);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i + 1));
        Text1[i]->setGeometry(left + 36, top, 145, 19);
        // clicked comes from the user and not from setChecked, so Form_Load has to update the
        // columns itself. textChanged, in contrast, also follows a setText.
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
        connect(Text1[i], &QLineEdit::textChanged, this, &frmTranslateORV::UpdateHeadings);
    }
    QLabel **labels[] = {&Label1, &Label2, &Label3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(Frame2);
        (*labels[i])->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        (*labels[i])->setFont(DesignFont(9.75));
        (*labels[i])->setGeometry(392, 16 + 24 * i - kNamesFrameTop, 380, 20);
    }

    m_model = new TranslationModel(this);
    DataGrid1 = new QTableView(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setModel(m_model);
    DataGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DataGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);
    DataGrid1->verticalHeader()->setDefaultSectionSize(18);
    // Stays disabled until Form_Load has the messages.
    DataGrid1->setEnabled(false);
    // The selection model belongs to the model set above; setModel replaces it, so these
    // connections have to come after that call. Moving within a row does not write; leaving the
    // row does.
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &, const QModelIndex &previous) {
                if (previous.isValid())
                    WriteRow(previous.row());
            });
    connect(DataGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &frmTranslateORV::RefreshSearchFrame);
    connect(DataGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmTranslateORV::DataGrid1_HeadClick);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    lblSearch = new QLabel(Frame1);
    lblSearch->setObjectName(QStringLiteral("lblSearch"));
    lblSearch->setFont(DesignFont(9.75));
    lblSearch->setGeometry(8, 16, 420, 20);
    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(8, 40, 169, 21);
    Command1 = new QPushButton(QStringLiteral("Search next >"), Frame1);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(192, 40, 97, 25);
    // Buttons in a QDialog are auto-default unless told otherwise. With this off for both, Enter
    // in Text2 runs the search through returnPressed and does not also press a button.
    Command1->setAutoDefault(false);
    cmdFinish = new QPushButton(QStringLiteral("Save&&Exit"), Frame1);
    cmdFinish->setObjectName(QStringLiteral("cmdFinish"));
    cmdFinish->setIcon(ProgramIcon(QStringLiteral("document-save")));
    // The picture beside the caption: as wide as both need, never narrower than designed.
    cmdFinish->setFixedSize(std::max(69, cmdFinish->sizeHint().width()), 53);
    cmdFinish->setAutoDefault(false);
    connect(Text2, &QLineEdit::textChanged, this, &frmTranslateORV::RefreshSearchFrame);
    // Enter searches even when the button is disabled (an empty search text).
    connect(Text2, &QLineEdit::returnPressed, this, &frmTranslateORV::Command1_Click);
    connect(Command1, &QPushButton::clicked, this, &frmTranslateORV::Command1_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmTranslateORV::cmdFinish_Click);

    // Form_Unload calls this for its question and takes an empty function as No.
    AskRestart = [this](const QString &question) {
        return QMessageBox::question(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    resize(784, 490);
    CentreOuter(this, parent);
}

// Destroying the dialog does not run Form_Unload: without a close, nothing pending is stored and
// no question is asked.
frmTranslateORV::~frmTranslateORV() = default;

void frmTranslateORV::showEvent(QShowEvent *event)
{
    if (!m_loaded)
        Form_Load();
    QDialog::showEvent(event);
}

void frmTranslateORV::Form_Load()
{
    if (m_loaded)
        return;
    // Set before the file is opened, so a failed load is not tried again at the next show.
    m_loaded = true;
    const QString path = MessageTable().FilePath;
    QString reason;
    m_session = m_files.Open(path, &reason);
    if (!m_session) {
        m_loadFailed = true;
        ShowPlainMessage(this, QStringLiteral("Unable to find or to open ") + path + QStringLiteral(" file\r\n") + reason);
        // With no session this writes nothing, but it still asks the restart question.
        Form_Unload();
        // The dialog is still inside its show event, so the closing waits for the event loop. The
        // base reject() is enough, as Form_Unload has already run.
        QTimer::singleShot(0, this, [this] { QDialog::reject(); });
        return;
    }
    const auto names = m_session->LanguageNames();
    m_model->SetRows(m_session->Messages());

    setWindowTitle(QStringLiteral("Translate Orvanta messages"));
    Label1->setText(QStringLiteral("1. Check your language to translate from English."));
    Label2->setText(QStringLiteral("2. Fill bellow all empty rows with your proper translation."));
    Label3->setText(QStringLiteral("3. All changes are automatically saved on exit!"));
    DataGrid1->setEnabled(true);
    m_model->SetHeading(0, QStringLiteral("No."));
    m_model->SetHeading(7, QStringLiteral("Window description"));
    for (int i = 0; i < 6; ++i)
        Text1[i]->setText(names[static_cast<size_t>(i)].value_or(QString()));
    // A name that is empty from the start sends no textChanged, so the headings are set once more
    // for all six.
    UpdateHeadings();
    // English is the text translated from: its name cannot be edited and it cannot be picked as
    // the target.
    Text1[0]->setReadOnly(true);
    Option1[0]->setEnabled(false);
    // The fallback when the program's language is outside 1 to 6. For language 3 the next lines
    // check Option1[2], which unchecks this one.
    Option1[0]->setChecked(true);
    const int language = MessageTable().Language;
    if (language >= 1 && language <= 6)
        Option1[language - 1]->setChecked(true);
    UpdateColumnVisibility();
    for (int column = 1; column <= 7; ++column)
        DataGrid1->setColumnWidth(column, kGridColumnWidth);
    // The window descriptions are shown whole: the column takes their width
    // (not less than designed) and the rest of the window.
    DataGrid1->resizeColumnToContents(7);
    DataGrid1->setColumnWidth(7, std::max(kGridColumnWidth, DataGrid1->columnWidth(7)));
    DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // Making a cell current also sets the search column, through currentChanged. An empty table
    // has no current cell, so column 1 is set directly.
    if (m_model->rowCount() > 0)
        DataGrid1->setCurrentIndex(m_model->index(0, 1));
    else
        SetSearchColumn(1);
    RefreshSearchFrame();
    LayOut();
}

void frmTranslateORV::Option1_Click(int)
{
    UpdateColumnVisibility();
}

// Option1[i] governs column i + 1: with Option1[2] checked, column 3 is shown and 2, 4, 5 and 6
// are hidden. With Option1[0] checked, all five are hidden. The loop starts at 1 so that English
// is left alone.
void frmTranslateORV::UpdateColumnVisibility()
{
    // Number, English, the chosen language and the window description.
    for (int i = 1; i < 6; ++i)
        DataGrid1->setColumnHidden(i + 1, !Option1[i]->isChecked());
}

void frmTranslateORV::UpdateHeadings()
{
    for (int i = 0; i < 6; ++i)
        m_model->SetHeading(i + 1, Text1[i]->text());
    // The search label repeats the heading, so it has to follow a renamed language. The headings
    // of columns 0 and 7 do not come from Text1.
    if (m_searchColumn >= 1 && m_searchColumn <= 6)
        lblSearch->setText(QStringLiteral("Search in ") + m_model->Heading(m_searchColumn));
}

void frmTranslateORV::SetSearchColumn(int column)
{
    m_searchColumn = column;
    lblSearch->setText(QStringLiteral("Search in ") + m_model->Heading(column));
    // Trimmed in the same way as in Command1_Click, so blanks alone do not enable the button.
    Command1->setEnabled(!Text2->text().trimmed().isEmpty());
}

void frmTranslateORV::RefreshSearchFrame()
{
    // With no current cell the column is -1, and the search column stays as it was.
    const int column = DataGrid1->currentIndex().column();
    if (column >= 0 && column < TranslationModel::ColumnCount)
        SetSearchColumn(column);
}

// Chooses the search column without moving the current cell. The choice lasts until the current
// cell or the search text changes; RefreshSearchFrame then takes the column of the current cell
// again.
void frmTranslateORV::DataGrid1_HeadClick(int column)
{
    if (column >= 0 && column < TranslationModel::ColumnCount)
        SetSearchColumn(column);
}

// Looks for the text below the current row, ignoring case, and makes the hit the current cell,
// which also stores the row being left if it was changed. An empty text, possible through Enter,
// matches the next cell that is not Null in a text column.
void frmTranslateORV::Command1_Click()
{
    const int rows = m_model->rowCount();
    if (!m_session || rows == 0)
        return;
    const QString text = Text2->text().trimmed().toUpper();
    const int column = m_searchColumn;
    // The typed text is matched as it is, in memory: a quote is a quote.
    auto matches = [&](int row) {
        // The number column compares whole numbers instead of looking for a part: "12abc" finds
        // message 12 but not 112. Halves round to the even number by default, so "2.5" looks for
        // 2.
        if (column == 0)
            return m_model->Row(row).Nrcrt == static_cast<qint64>(std::nearbyint(LeadingNumber(text)));
        const std::optional<QString> cell = m_model->CellText(row, column);
        return cell.has_value() && cell->toUpper().contains(text);
    };
    int target = 0; // no later match: back to the first row, without a second search
    // Without a current cell row() is -1, so the search starts at row 0.
    for (int row = DataGrid1->currentIndex().row() + 1; row < rows; ++row) {
        if (matches(row)) {
            target = row;
            break;
        }
    }
    const QModelIndex index = m_model->index(target, column);
    DataGrid1->setCurrentIndex(index);
    DataGrid1->scrollTo(index);
    m_selection = Selection{};
    const QString cell = m_model->CellText(target, column).value_or(QString()).trimmed().toUpper();
    // Row 0 as the fallback need not contain the text, and a number hit on "12abc" shows only
    // "12". In both cases the cell becomes current but nothing is selected.
    if (!cell.contains(text))
        return;
    // For the cell "Save file" and the text "FILE" this is start 5, length 4.
    m_selection = Selection{target, column, static_cast<int>(cell.indexOf(text)), static_cast<int>(text.size())};
    DataGrid1->setFocus();
    if (m_model->flags(index) & Qt::ItemIsEditable) {
        DataGrid1->edit(index);
        // edit() has just created the editor as a child of the viewport, which is where it is
        // found.
        if (auto *editor = DataGrid1->viewport()->findChild<QLineEdit *>())
            editor->setSelection(m_selection.start, m_selection.length);
    }
}

// Returns true when there was nothing to write as well; false means the store failed and the user
// has been warned. The row then stays marked, and is tried again when it is next left or is
// current at closing.
bool frmTranslateORV::WriteRow(int row)
{
    if (!m_session || row < 0 || row >= m_model->rowCount() || !m_model->IsDirty(row))
        return true;
    const TranslationRow &r = m_model->Row(row);
    QString reason;
    if (m_session->StoreMessage(r.RowKey, r.Lang, &reason)) {
        m_model->SetClean(row);
        return true;
    }
    ShowWarning(this, GetMessageText(QStringLiteral("The translation of message %1 could not be saved:\r\n%2"), 14378).arg(r.Nrcrt).arg(reason));
    return false;
}

void frmTranslateORV::cmdFinish_Click()
{
    reject();
}

// Escape and cmdFinish both come through here, so both save.
void frmTranslateORV::reject()
{
    Form_Unload();
    QDialog::reject();
}

// QDialog::closeEvent may call reject() in turn; m_unloaded keeps the second Form_Unload from
// saving and asking again.
void frmTranslateORV::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmTranslateORV::Form_Unload()
{
    if (m_unloaded)
        return;
    // Set before the saving and the question, so that a close arriving meanwhile does not start
    // them again.
    m_unloaded = true;
    if (m_session && !m_loadFailed) {
        std::array<QString, 6> names;
        for (int i = 0; i < 6; ++i) {
            const QString text = Text1[i]->text();
            // A blank name is stored as "-"; other names go in as typed, outer blanks included.
            names[static_cast<size_t>(i)] = text.trimmed().isEmpty() ? QStringLiteral("-") : text;
        }
        QString reason;
        // A failure here is only reported; the current row is still written.
        if (!m_session->StoreLanguageNames(names, &reason))
            ShowWarning(this, GetMessageText(QStringLiteral("The language names could not be saved:\r\n"), 14379) + reason);
        // The cell being edited belongs to the current row.
        for (QLineEdit *editor : DataGrid1->viewport()->findChildren<QLineEdit *>())
            emit DataGrid1->itemDelegate()->commitData(editor);
        // Must follow the commit above, which puts the open editor's text into the model and marks
        // the row. The other way round, that last edit would not be written. Without a current
        // cell the row is -1 and WriteRow does nothing.
        WriteRow(DataGrid1->currentIndex().row());
    }
    // Asked at every close, whether or not anything was edited.
    const QString question = GetMessageText(QStringLiteral("Restart the application to update the translation"), 0)
        + QStringLiteral("! ") + GetMessageText(QStringLiteral("Close the application now"), 0) + QStringLiteral("?");
    m_closeApplication = AskRestart && AskRestart(question);
    // Released last, because the stores above need it; from here on WriteRow returns without
    // writing.
    m_session.reset();
}

void frmTranslateORV::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayOut();
}

// Stacks the names frame, the grid and the search frame; the grid takes the height left over. At
// 784 x 490 it gets 490 - 107 - 69 = 314 pixels and the search frame starts at 421. A window too
// small for a part leaves that part where it was.
void frmTranslateORV::LayOut()
{
    const int width = this->width();
    const int height = this->height();
    if (width - kFrameWidthLoss > 0)
        Frame2->setGeometry(8, kNamesFrameTop, width - kFrameWidthLoss, kNamesFrameHeight);
    const int gridHeight = height - kGridTop - kSearchFrameHeight;
    if (gridHeight > 0) {
        DataGrid1->setGeometry(0, kGridTop, width, gridHeight);
        Frame1->setGeometry(0, kGridTop + gridHeight, width, kSearchFrameHeight);
    }
    // Uses the width Frame1 was given just above: 784 with a button 69 wide puts it at 708.
    const int finishLeft = Frame1->width() - cmdFinish->width() - kFinishInset;
    if (finishLeft > 0)
        cmdFinish->move(finishLeft, 12);
}
