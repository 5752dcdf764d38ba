/*
 * Shows one route of a card in a grid of three measurement kinds by three counts, once as a check
 * of its files and once as the result of a transfer. The base class builds the cells, and each
 * Load fills them in the same order: SetCommonTexts resets everything, the counts are written, and
 * ZeroBlankCells turns what is still blank into "0". Route table, index and path have to be set
 * before Load, because Entry reads the table through a pointer that the dialog does not own.
 */
#include "instruments/lumex/ui/frmTransferLXCardInfo.h"

#include "common/messages.h"
#include "instruments/lumex/lumexcardimport.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>

#include <algorithm>

namespace {

QString LXCardText(const char *text, qint32 number)
{
    return GetMessageText(QLatin1String(text), number);
}

QLineEdit *LXCardCell(QWidget *parent, const QString &colour)
{
    auto *cell = new QLineEdit(parent);
    cell->setReadOnly(true);
    cell->setFocusPolicy(Qt::NoFocus);
    cell->setStyleSheet(QStringLiteral("background-color: %1;").arg(colour));
    return cell;
}

// The width a read-only cell needs to show `text` whole: the text, the
// line edit's own margins and its frame.
int LXCardCellWidth(const QLineEdit *cell, const QString &text)
{
    // With an 80 pixel text, no text margins and a frame of 1, the result is 80 + 2 + 4 + 2 = 88,
    // which still fits a number column of 92.
    const QMargins m = cell->textMargins();
    const int frame = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, cell);
    return cell->fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * frame + 2 * 2 + 2;
}

// The grid's columns in pixels at 96 dots per inch: the kind column 1695
// twips wide, the three number columns 1380 each.
constexpr int kLXCardTypeColumn = 113;
// A twip is 1/1440 inch, so 15 of them make a pixel at 96 dots per inch: 1695 / 15 = 113 and 1380
// / 15 = 92.
constexpr int kLXCardNumberColumn = 92;

// Checks the files of one kind: (readable, not readable).
QPair<qint16, qint16> LXCardCheckFiles(const QString &card, const QString &kind,
                                       const QList<LumexCard::CardMeasurementItem> &items)
{
    // Each item adds to exactly one of the two counters, so their sum is the number of items.
    qint16 ok = 0, wrong = 0;
    for (const LumexCard::CardMeasurementItem &item : items) {
        // Reading many files takes time; letting events run before each one keeps the window
        // painted.
        QCoreApplication::processEvents();
        if (LumexCard::ReadCardMeasurementFile(card, kind, item.MeasFile).IsRefused())
            ++wrong;
        else
            ++ok;
    }
    return {ok, wrong};
}

} // namespace

LumexCardRouteSummary::LumexCardRouteSummary(QWidget *parent, const char *name, const QString &firstColumnColour)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    // The selector limits the colour to the dialog itself, so the labels and cells keep their own
    // styles.
    setStyleSheet(QStringLiteral("QDialog { background-color: #dfe8f2; }"));
    Label1 = new QLabel(this);
    Label1->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11pt;"));
    auto *imgClose = new QLabel(QStringLiteral("\u2715"), this);
    imgClose->setObjectName(QStringLiteral("imgClose"));
    imgClose->setCursor(Qt::PointingHandCursor);
    lblRouteName = new QLabel(this);
    lblDatabaseName = new QLabel(this);
    lblTitle = new QLabel(this);
    lblTitle->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lblError = new QLabel(this);
    lblError->setStyleSheet(QStringLiteral("color: #800000;"));
    Label4 = new QLabel(QStringLiteral("Close"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setCursor(Qt::PointingHandCursor);
    txtTotalRecord = LXCardCell(this, QStringLiteral("white"));
    txtMeasuredRecord = LXCardCell(this, QStringLiteral("white"));
    auto *grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(imgClose, 0, 3, Qt::AlignRight);
    grid->addWidget(new QLabel(LXCardText("Total Records", 9398) + u':', this), 1, 0);
    grid->addWidget(txtTotalRecord, 1, 1);
    grid->addWidget(new QLabel(LXCardText("Measured Records", 9399) + u':', this), 1, 2);
    grid->addWidget(txtMeasuredRecord, 1, 3);
    grid->addWidget(lblRouteName, 2, 0, 1, 4);
    grid->addWidget(lblDatabaseName, 3, 0, 1, 4);
    grid->addWidget(lblTitle, 4, 0, 1, 4);
    const QString head = QStringLiteral("rgb(255, 255, 192)");
    // The four rows take grid rows 5 to 8. Row 9 is left free to stretch, and
    // frmTransferLXCardReport puts its problem list there; row 10 holds the error line and the
    // close label.
    for (int row = 0; row < 4; ++row) {
        txtType[row] = LXCardCell(this, head);
        txtTotal[row] = LXCardCell(this, row == 0 ? head : firstColumnColour);
        txtOKFiles[row] = LXCardCell(this, row == 0 ? head : QStringLiteral("white"));
        txtWrongFiles[row] = LXCardCell(this, row == 0 ? head : QStringLiteral("rgb(255, 192, 192)"));
        grid->addWidget(txtType[row], 5 + row, 0);
        grid->addWidget(txtTotal[row], 5 + row, 1);
        grid->addWidget(txtOKFiles[row], 5 + row, 2);
        grid->addWidget(txtWrongFiles[row], 5 + row, 3);
        // The columns take their widths from the grid, not from the cells.
        for (QLineEdit *cell : {txtType[row], txtTotal[row], txtOKFiles[row], txtWrongFiles[row]})
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    // Width beyond the column minimums is shared out in the proportion 1695 to 1380, the same as
    // that of the designed widths.
    grid->setColumnStretch(0, 1695);
    for (int c = 1; c < 4; ++c)
        grid->setColumnStretch(c, 1380);
    m_grid = grid;
    grid->addWidget(lblError, 10, 0, 1, 3);
    grid->addWidget(Label4, 10, 3, Qt::AlignRight);
    grid->setRowStretch(9, 1);
    // The four designed columns take 113 + 3 * 92 = 389 pixels, which leaves 22 for margins and
    // spacing.
    setMinimumWidth(411);
}

const LumexCard::CardRouteEntry *LumexCardRouteSummary::Entry() const
{
    // An unset table or an index outside it, such as the -1 of a list without a current row, gives
    // nullptr, so each Load has to test the result. The pointer leads into the caller's list and
    // holds only while that list is unchanged.
    if (m_table == nullptr || m_listIndex < 0 || m_listIndex >= m_table->size())
        return nullptr;
    return &m_table->at(m_listIndex);
}

void LumexCardRouteSummary::SetCommonTexts(const QString &title, const QString &sub, const QString &head1,
                                           const QString &head2, const QString &head3)
{
    lblRouteName->clear();
    lblDatabaseName->clear();
    lblError->clear();
    txtTotalRecord->setText(QStringLiteral("0"));
    txtMeasuredRecord->setText(QStringLiteral("0"));
    Label1->setText(title);
    setWindowTitle(title);
    lblTitle->setText(sub);
    // Row and column heads are written before the widths are worked out below, because the widths
    // are measured from the cells' texts.
    txtType[0]->setText(LXCardText("Measurement type", 9401));
    txtType[1]->setText(LXCardText("Spectrum", 33));
    txtType[2]->setText(LXCardText("Time-signal", 9402));
    txtType[3]->setText(LXCardText("Envelope", 193));
    txtTotal[0]->setText(head1);
    txtOKFiles[0]->setText(head2);
    txtWrongFiles[0]->setText(head3);
    // Each column as wide as designed, wider where its texts need it.
    int type = kLXCardTypeColumn;
    for (QLineEdit *cell : txtType)
        type = std::max(type, LXCardCellWidth(cell, cell->text()));
    m_grid->setColumnMinimumWidth(0, type);
    // heads starts at 0 while the number columns start at 1, hence c - 1: column 1 is measured by
    // txtTotal[0], column 3 by txtWrongFiles[0].
    const std::array<QLineEdit *, 3> heads{txtTotal[0], txtOKFiles[0], txtWrongFiles[0]};
    for (int c = 1; c < 4; ++c)
        m_grid->setColumnMinimumWidth(c, std::max(kLXCardNumberColumn, LXCardCellWidth(heads[size_t(c - 1)],
                                                                                      heads[size_t(c - 1)]->text())));
    // The counts are left blank rather than zero, so that ZeroBlankCells can tell at the end which
    // of them Load did not fill.
    for (int row = 1; row < 4; ++row) {
        txtTotal[row]->clear();
        txtOKFiles[row]->clear();
        txtWrongFiles[row]->clear();
    }
}

void LumexCardRouteSummary::ShowRoute(const LumexCard::CardRouteEntry &entry)
{
    lblRouteName->setText(LXCardText("Route Name", 9486) + QStringLiteral(": ") + entry.RouteName);
    lblDatabaseName->setText(LXCardText("DataBase ID", 9487) + QStringLiteral(": ") + entry.RouteDatabaseID);
    txtTotalRecord->setText(QString::number(entry.TotalRecords));
    txtMeasuredRecord->setText(QString::number(entry.MeasuredRecords));
}

void LumexCardRouteSummary::ZeroBlankCells()
{
    for (int row = 1; row < 4; ++row) {
        for (QLineEdit *cell : {txtTotal[row], txtOKFiles[row], txtWrongFiles[row]}) {
            if (cell->text().trimmed().isEmpty())
                cell->setText(QStringLiteral("0"));
        }
    }
}

void LumexCardRouteSummary::mousePressEvent(QMouseEvent *event)
{
    // A QLabel has no clicked signal and passes the press on to its parent, so the dialog finds
    // out here which label lies under the mouse. The "✕" label has no member, which is why it is
    // known by its object name.
    QWidget *child = childAt(event->position().toPoint());
    if (child != nullptr
        && (child == Label4 || child->objectName() == QLatin1String("imgClose"))) {
        close();
        return;
    }
    QDialog::mousePressEvent(event);
}

frmTransferLXCardInfo::frmTransferLXCardInfo(QWidget *parent)
    : LumexCardRouteSummary(parent, "frmTransferLXCardInfo", QStringLiteral("white"))
{
}

void frmTransferLXCardInfo::Load()
{
    SetCommonTexts(LXCardText("Route Unload Information", 9397), LXCardText("Measurement to be transferred", 9485),
                   LXCardText("Total", 483), LXCardText("OK Files", 9483), LXCardText("Wrong Files", 9484));
    // The override cursor is a stack: this call is paired with restoreOverrideCursor at the end,
    // and a return added in between would leave the wait cursor on for the whole program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents();
    if (const LumexCard::CardRouteEntry *entry = Entry()) {
        // The name is set ahead of the test, so that a route that cannot be recovered still shows
        // which one it is; its counts all end up as "0".
        lblRouteName->setText(LXCardText("Route Name", 9486) + QStringLiteral(": ") + entry->RouteName);
        if (entry->Unrecoverable) {
            lblError->setText(LXCardText("Cannot recover data from this route", 9489) + u'!');
        } else {
            ShowRoute(*entry);
            bool anyWrong = false;
            // Fills one row of the grid from the files of one kind and remembers in anyWrong
            // whether any kind had a file that was refused. The row numbers follow txtType: 1
            // spectra, 2 time signals, 3 envelopes.
            auto kind = [&](int row, const QString &folder, const QList<LumexCard::CardMeasurementItem> &items) {
                const auto [ok, wrong] = LXCardCheckFiles(m_path, folder, items);
                txtTotal[row]->setText(QString::number(items.size()));
                txtOKFiles[row]->setText(QString::number(ok));
                txtWrongFiles[row]->setText(QString::number(wrong));
                anyWrong = anyWrong || wrong > 0;
            };
            kind(1, LumexCard::kSpectrumFolder, entry->Spectra());
            // Replaces the total that kind has just written: for spectra the route's own record
            // count is shown, not the number of files listed. The line must therefore stay behind
            // the call.
            txtTotal[1]->setText(QString::number(entry->MeasuredRecords));
            if (entry->HasEnvelopes())
                kind(3, LumexCard::kEnvelopeFolder, entry->Envelopes());
            if (entry->HasTimeSignals())
                kind(2, LumexCard::kTimeSignalFolder, entry->TimeSignals());
            if (anyWrong)
                lblError->setText(LXCardText("Wrong measurement files in this route", 9488) + u'!');
        }
    }
    // Also covers the kinds the route does not have and the case without any route, where no row
    // was filled.
    ZeroBlankCells();
    QApplication::restoreOverrideCursor();
}

frmTransferLXCardReport::frmTransferLXCardReport(QWidget *parent)
    : LumexCardRouteSummary(parent, "frmTransferLXCardReport", QStringLiteral("rgb(192, 255, 192)"))
{
    txtProblems = new QPlainTextEdit(this);
    txtProblems->setObjectName(QStringLiteral("txtProblems"));
    txtProblems->setReadOnly(true);
    txtProblems->setMaximumHeight(90);
    // The cast relies on the base constructor having set a QGridLayout. The list takes row 9, the
    // one that stretches, over all four columns.
    static_cast<QGridLayout *>(layout())->addWidget(txtProblems, 9, 0, 1, 4);
    txtProblems->hide();
    // Problems are listed in txtProblems here, so the one-line error label of the base is not
    // shown.
    lblError->hide();
}

void frmTransferLXCardReport::Load()
{
    SetCommonTexts(LXCardText("LX SDCard Route Transfer", 10074), LXCardText("Transfer statistics", 9491),
                   LXCardText("Transferred", 9359), LXCardText("Exist", 10069), LXCardText("Not transferred", 9490));
    QCoreApplication::processEvents();
    const LumexCard::CardTransferStatisticsRecord &s = LumexCard::CardTransferStatistics();
    // The order has to match rows 1 to 3 of the grid, since row - 1 picks the counts: row 2 reads
    // counts[1], the time signals.
    const LumexCard::CardTransferCounts *counts[3] = {&s.Spectra, &s.TimeSignals, &s.Envelopes};
    for (int row = 1; row < 4; ++row) {
        txtTotal[row]->setText(QString::number(counts[row - 1]->Transferred));
        txtOKFiles[row]->setText(QString::number(counts[row - 1]->Existing));
        txtWrongFiles[row]->setText(QString::number(counts[row - 1]->NotTransferred));
    }
    // Without a route the name lines stay empty and both record counts keep the "0" from
    // SetCommonTexts, while the statistics above are shown all the same.
    if (const LumexCard::CardRouteEntry *entry = Entry())
        ShowRoute(*entry);
    ZeroBlankCells();
    txtProblems->setPlainText(s.Problems.join(u'\n'));
    txtProblems->setVisible(!s.Problems.isEmpty());
}
