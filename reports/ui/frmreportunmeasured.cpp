/*
 * Searches for machines without a measurement after a chosen day, lists them in a grid and prints
 * that grid. Each change of the date text is parsed; a valid date goes into m_chosenDate as a day
 * serial and enables Search, an invalid one disables it. The calendar writes its answer into the
 * same text field, so typed and picked dates take one path. Preview needs a search that found
 * rows, because the report is read back from the grid's cells and not from the database.
 */
#include "reports/ui/frmreportunmeasured.h"
#include "common/programicons.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/frmCalendar.h"
#include "common/userdates.h"
#include "common/ui/headerwidths.h"
#include "common/ui/warning.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/reportqueries.h"
#include "reports/unmeasuredreport.h"
#include "reports/ui/reportwindowparts.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Midnight is used so that the serial stands for the whole day and carries no time of day.
double SerialOfDay(const QDate &date)
{
    return DateTimeToSerial(QDateTime(date, QTime(0, 0)));
}

// A typed date by the user's short (or long) date format, or ISO; a time
// part is dropped.
QDate ReadTypedDate(const QString &text)
{
    const QLocale locale;
    const QString t = text.trimmed();
    // The first valid reading wins, so a text that fits several forms follows the user's short
    // format before the long one, and ISO comes last.
    if (const QDate d = ReadShortDate(t, locale); d.isValid())
        return d;
    if (const QDate d = locale.toDate(t, QLocale::LongFormat); d.isValid())
        return d;
    for (QLocale::FormatType f : {QLocale::ShortFormat, QLocale::LongFormat}) {
        const QDateTime dt = locale.toDateTime(t, f);
        if (!dt.isValid())
            continue;
        // A two-digit year as ReadShortDate reads it.
        const bool shortYear = !locale.dateTimeFormat(f).contains(QLatin1String("yyyy"));
        // For a format with a two-digit year Qt counts from 1900: 24 is read as 1924, lies below
        // 1950 and becomes 2024, while 75 stays 1975. A format with four digits is taken as read.
        return shortYear && dt.date().year() < 1950 ? dt.date().addYears(100) : dt.date();
    }
    // Ten characters are the length of yyyy-MM-dd, so "2024-05-17 08:30" gives 17 May 2024. Text
    // that fits no form, an empty one included, gives an invalid date, which txtDate_Change
    // reports.
    return QDate::fromString(t.left(10), Qt::ISODate);
}

} // namespace

frmReportUnmeasured::frmReportUnmeasured(QWidget *owner)
    : SizedDialog(owner)
{
    setObjectName(QStringLiteral("frmReportUnmeasured"));
    setWindowTitle(GetMessageText(QStringLiteral("Un-measured machines report"), 4209));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Centred by its frame, title bar included.
    CentreOuter(this, owner);
    auto *layout = new QVBoxLayout(this);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Shape3"));
    panel->setStyleSheet(QStringLiteral("#Shape3 { background: rgb(171,195,223); border: 1px solid rgb(128,128,128); }"));
    auto *dateLine = new QGridLayout(panel);
    lblTitle = new QLabel(GetMessageText(QStringLiteral("Search from"), 4210), panel);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    lblStart = new QLabel(panel);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    txtDate = new QLineEdit(panel);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setAlignment(Qt::AlignRight);
    txtDate->setFixedWidth(161);
    cmdCalendar1 = new QPushButton(QStringLiteral("..."), panel);
    cmdCalendar1->setObjectName(QStringLiteral("cmdCalendar1"));
    cmdCalendar1->setFixedSize(21, 21);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in the date field
    // would then press one of them. The three buttons at the bottom are treated the same way.
    cmdCalendar1->setAutoDefault(false);
    dateLine->addWidget(lblTitle, 0, 0);
    dateLine->addWidget(lblStart, 1, 0);
    dateLine->addWidget(txtDate, 0, 1, 2, 1);
    dateLine->addWidget(cmdCalendar1, 0, 2, 2, 1);
    layout->addWidget(panel);

    MSFlexGrid1 = new QTableWidget(0, 4, this);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->setHorizontalHeaderLabels({GetMessageText(QStringLiteral("Nos"), 325),
                                            GetMessageText(QStringLiteral("Departments"), 1009),
                                            GetMessageText(QStringLiteral("Machines"), 1010),
                                            GetMessageText(QStringLiteral("Latest measurement"), 10044)});
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths are divided by 15 in whole numbers, which gives 33, 166, 166 and 113 pixels, 478
    // together.
    const int widths[4] = {500, 2500, 2500, 1700};
    for (int c = 0; c < 4; ++c)
        MSFlexGrid1->setColumnWidth(c, widths[c] / 15);
    // The designed widths are made for a narrower font: no label is cut.
    WidenSectionsToLabels(MSFlexGrid1->horizontalHeader());
    // The grid is as wide as its columns need beside a vertical scroll bar,
    // so that no column reaches past its edge.
    const int columns = MSFlexGrid1->horizontalHeader()->length() + 2 * MSFlexGrid1->frameWidth()
                        + MSFlexGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, MSFlexGrid1);
    // The designed width of 499 pixels is the least; wider labels, frame or scroll bar push it up.
    MSFlexGrid1->setMinimumSize(std::max(499, columns), 197);
    layout->addWidget(MSFlexGrid1, 1);

    auto *buttons = new QHBoxLayout;
    cmdSearch = new QPushButton(GetMessageText(QStringLiteral("Search"), 101), this);
    cmdSearch->setObjectName(QStringLiteral("cmdSearch"));
    lblResult = new QLabel(this);
    lblResult->setObjectName(QStringLiteral("lblResult"));
    cmdPrint = new QPushButton(GetMessageText(QStringLiteral("Preview"), 273), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdCancel = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 115), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Search and Preview are picture buttons, greyed while disabled.
    cmdSearch->setIcon(ProgramIcon(QStringLiteral("edit-find")));
    cmdPrint->setIcon(ProgramIcon(QStringLiteral("document-print-preview")));
    for (QPushButton *b : {cmdSearch, cmdPrint})
        b->setIconSize(QSize(24, 24));
    for (QPushButton *b : {cmdSearch, cmdPrint, cmdCancel})
        b->setAutoDefault(false);
    buttons->addWidget(cmdSearch);
    buttons->addWidget(lblResult, 1);
    buttons->addWidget(cmdPrint);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);

    connect(txtDate, &QLineEdit::textChanged, this, &frmReportUnmeasured::txtDate_Change);
    connect(cmdCalendar1, &QPushButton::clicked, this, &frmReportUnmeasured::cmdCalendar1_Click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmReportUnmeasured::cmdSearch_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmReportUnmeasured::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The calendar sits behind a replaceable function. A replacement must return an invalid date
    // for "nothing chosen", since cmdCalendar1_Click then leaves the text alone.
    ChooseDate = [this](const QDate &start) { return PickDate(start, cmdCalendar1, ReportOwnerWindow()); };

    const QDate start = QDate::currentDate().addDays(-30);
    // The serial is set before the text, so m_chosenDate holds a real day even if the text could
    // not be read back.
    m_chosenDate = SerialOfDay(start);
    txtDate->setText(QLocale().toString(start, QLocale::ShortFormat));
    txtDate_Change();
    // There is nothing to print until a search has filled the grid.
    cmdPrint->setEnabled(false);
}

void frmReportUnmeasured::txtDate_Change()
{
    const QDate date = ReadTypedDate(txtDate->text());
    if (!date.isValid()) {
        // m_chosenDate is left alone here: it keeps the last valid day while the user is still
        // typing, and the calendar opens on that day.
        lblStart->setText(GetMessageText(QStringLiteral("Invalid date"), 4214));
        cmdSearch->setEnabled(false);
        return;
    }
    m_chosenDate = SerialOfDay(date);
    lblStart->setText(QLocale().toString(date, QLocale::LongFormat));
    cmdSearch->setEnabled(true);
}

void frmReportUnmeasured::cmdCalendar1_Click()
{
    const QDate start = SerialToDateTime(m_chosenDate).date();
    const QDate chosen = ChooseDate(start);
    QCoreApplication::processEvents();
    // Setting the text fires textChanged, and txtDate_Change then stores the new day. No second
    // assignment to m_chosenDate is needed.
    if (chosen.isValid())
        txtDate->setText(QLocale().toString(chosen, QLocale::ShortFormat));
}

void frmReportUnmeasured::cmdSearch_Click()
{
    SearchUnmeasuredMachines(m_chosenDate);
}

void frmReportUnmeasured::SearchUnmeasuredMachines(double chosenDate)
{
    lblResult->clear();
    cmdSearch->setEnabled(false);
    // The merged plant cells of the previous search are dropped with its rows, so the new result
    // starts on an unmerged grid.
    MSFlexGrid1->clearSpans();
    MSFlexGrid1->setRowCount(0);
    // The list stays empty without an open connection, and the search then ends normally with a
    // count of 0 and Preview disabled.
    QList<QStringList> rows;
    if (CurrentDatabase.Connection && CurrentDatabase.Connection->IsOpen()) {
        const DbResult<QList<UnmeasuredMachine>> found =
            ReadUnmeasuredMachines(*CurrentDatabase.Connection, CurrentFilter.RRID, chosenDate);
        if (found) {
            rows = UnmeasuredGridRows(*found);
        } else {
            ShowWarning(this, GetMessageText(QStringLiteral("The machines could not be read: "), 14392) + DbErrorText(found.Error()));
            // The grid has already been emptied, so Preview goes off with it. Search must be
            // enabled again on this way out as well, or the user could not retry.
            cmdPrint->setEnabled(false);
            cmdSearch->setEnabled(true);
            return;
        }
    }
    MSFlexGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            auto *cell = new QTableWidgetItem(rows[r].value(c));
            // The real row header is hidden; the button colour makes the number column look like
            // one.
            if (c == 0)
                cell->setBackground(MSFlexGrid1->palette().button());
            // Plant names stand at the top, so a merged name appears beside the first machine of
            // its group.
            cell->setTextAlignment(c == 0   ? Qt::AlignRight | Qt::AlignVCenter
                                   : c == 1 ? Qt::AlignLeft | Qt::AlignTop
                                            : Qt::AlignLeft | Qt::AlignVCenter);
            MSFlexGrid1->setItem(r, c, cell);
        }
    }
    // Consecutive rows of one plant show the plant once; the plant column
    // merges only down the column.
    for (int r = 0; r < rows.size();) {
        // The plants A, A, B, B, B give end = 2 and then end = 5, hence spans of two and three
        // rows. A plant that comes again after another one starts a new group, so the order of the
        // rows matters.
        int end = r + 1;
        while (end < rows.size() && rows[end].value(1) == rows[r].value(1))
            ++end;
        // A single row needs no span, and Qt warns about a span of one cell.
        if (end - r > 1)
            MSFlexGrid1->setSpan(r, 1, end - r, 1);
        r = end;
    }
    cmdPrint->setEnabled(!rows.isEmpty());
    lblResult->setText(QString::number(rows.size()) + QLatin1Char(' ')
                       + GetMessageText(QStringLiteral("machine(s) found"), 4213));
    cmdSearch->setEnabled(true);
}

void frmReportUnmeasured::cmdPrint_Click()
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QList<QStringList> rows;
    // The cells covered by a merged plant still hold their own items, so each printed row carries
    // its plant name.
    for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < 4; ++c)
            row << (MSFlexGrid1->item(r, c) != nullptr ? MSFlexGrid1->item(r, c)->text() : QString());
        rows << row;
    }
    QStringList problems;
    const QByteArray heading = ReportTextOrProblem(10, problems);
    PrintRaport(printing->PreviewDocument(), rows, m_chosenDate, heading);
    // The wait cursor ends before the warning, which waits for the user.
    QApplication::restoreOverrideCursor();
    if (!problems.isEmpty())
        ShowWarning(this, GetMessageText(QStringLiteral("The report heading could not be read: "), 14393) + problems.join(QLatin1Char('\n')));
    printing->ShowPreview();
}
