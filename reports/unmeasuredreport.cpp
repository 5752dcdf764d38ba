/*
 * Turns a search result into grid texts and prints such texts as a document with one table.
 * UnmeasuredGridRows makes four texts per machine, and PrintRaport takes rows of that shape, so
 * printing needs no access to the machines themselves. PrintRaport drives the document as a
 * sequence: text settings come before the paragraphs they apply to, and the table is filled
 * between StartTable and EndTable, inside StartDoc and EndDoc.
 */
#include "reports/unmeasuredreport.h"

#include "common/messages.h"
#include "database/measurementcommon.h"
#include "database/reportqueries.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"
#include "reports/reportheading.h"

#include <QLocale>
#include <QTextDocument>

QList<QStringList> UnmeasuredGridRows(const QList<UnmeasuredMachine> &machines)
{
    QList<QStringList> rows;
    const QLocale locale;
    for (const UnmeasuredMachine &m : machines) {
        // The serial date is converted only when the machine has a measurement; otherwise
        // NewestMeasDate is not looked at.
        const QString latest = m.Measured
            ? locale.toString(SerialToDateTime(m.NewestMeasDate).date(), QLocale::ShortFormat)
            : GetMessageText(QStringLiteral("(None)"), 10040);
        // The size is read before the row is appended, so the first machine gets number 1.
        rows << QStringList{QString::number(rows.size() + 1), m.PlantName, m.MachineName, latest};
    }
    return rows;
}

void PrintRaport(ReportDocument &control, const QList<QStringList> &rows, double chosenDate, QByteArrayView headingRtf)
{
    const std::unique_ptr<QTextDocument> heading = ReportHeadingDocument(headingRtf);
    control.SetZoom(100);
    control.StartDoc();
    control.SetPageDecoration(0);
    const double width = control.PrintableWidth();

    control.SetTextAlign(ReportAlign::Right);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
    control.Paragraph(GetMessageText(QStringLiteral("Date"), 279) + QStringLiteral(": ")
                      + QLocale().toString(QDate::currentDate(), QLocale::LongFormat));
    control.Paragraph(QString());
    PrintReportHeading(control, heading.get(), GetMessageText(QStringLiteral("Un-measured machines report"), 4209));

    // Set again in full, so the body does not depend on what printing the heading left behind.
    control.SetTextAlign(ReportAlign::Left);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
    control.Paragraph(QString());
    control.Paragraph(GetMessageText(QStringLiteral("From date"), 4215) + QStringLiteral(": ")
                      + ReportLongDate(chosenDate));
    control.Paragraph(QString());

    QStringList format;
    // Whole numbers, in the unit of the printable width. A width of 9000 gives
    // "900|2700|2700|1800", which leaves a tenth of the line free.
    for (double fraction : kUnmeasuredColumnFractions)
        format << QString::number(fraction * width, 'f', 0);
    const QStringList header = {GetMessageText(QStringLiteral("Nos"), 325),
                                GetMessageText(QStringLiteral("Departments"), 1009),
                                GetMessageText(QStringLiteral("Machines"), 1010),
                                GetMessageText(QStringLiteral("Latest measurement"), 10044)};
    control.SetTableStyle(7);
    control.SetTableSwitches(true, true);
    control.StartTable();
    control.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), QString(), QColor(200, 200, 250));
    // The body was passed to AddTable as an empty text. The rows are made here and must exist
    // before their cells are addressed below.
    control.TableCell(TableCellSetting::BodyRows, int(rows.size()));
    const int aligns[4] = {ReportAlign::RightToo, ReportAlign::Left, ReportAlign::Left, ReportAlign::Left};
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 4; ++c) {
            // Table rows and columns count from 1, the lists from 0. A row with fewer than four
            // texts prints empty cells, because value() returns an empty text past the end.
            control.TableCell(TableCellSetting::Text, r + 1, c + 1, rows[r].value(c));
            control.TableCell(TableCellSetting::Align, r + 1, c + 1, aligns[c]);
        }
        // Only the plant column merges, and only down the column.
        control.TableCell(TableCellSetting::Merge, r + 1, 2, true);
    }
    control.TableCell(TableCellSetting::Style40, 0);
    control.EndTable();
    control.EndDoc();
}
