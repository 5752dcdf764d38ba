/*
 * Lays out one machine's total values as an eight-column table, in a coloured form for printing
 * and a plain form for a file. PrintValori and PrintValoriFile open the document, set the text
 * style and hand the rows to AddTotalTable, whose flag selects the form, then close the document.
 * TotalValueTableRtf runs the file form on a document of its own and reads the result back from
 * memory.
 */
#include "reports/totalvaluereport.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "reports/reportdocument.h"

#include <QColor>

#include <optional>

namespace {

// Width, alignment and weight of one report column. The position in the array is the column number
// less one, and Headers and CellText follow the same order.
struct TotalvaluereportColumn
{
    double fraction;
    int align;
    bool bold;
};

// Report columns 1 to 8 (point, date, value, unit, W HI, D HI, W LO, D LO).
constexpr TotalvaluereportColumn kTotalvaluereportColumns[8] = {
    {0.23, ReportAlign::Left, false},     {0.13, ReportAlign::Centre, false},
    {0.12, ReportAlign::RightToo, true},  {0.12, ReportAlign::Left, false},
    {0.10, ReportAlign::RightToo, false}, {0.10, ReportAlign::RightToo, false},
    {0.10, ReportAlign::RightToo, false}, {0.10, ReportAlign::RightToo, false},
};

// Builds the width list for AddTable, one "^" entry per column. A width of 10000 gives
// "^2300|^1300|^1200|^1200" and then "^1000" four times; the fractions add up to 1.
QString ColumnFormat(double printableWidth)
{
    QStringList parts;
    for (const TotalvaluereportColumn &c : kTotalvaluereportColumns)
        parts << QStringLiteral("^") + QString::number(qRound(c.fraction * printableWidth));
    return parts.join(QLatin1Char('|'));
}

// The texts are joined with "|" in AddTotalTable, so there must be exactly one per column and none
// may contain that character.
QStringList Headers()
{
    return {GetMessageText(QStringLiteral("Points"), 465), GetMessageText(QStringLiteral("Date"), 279),
            GetMessageText(QStringLiteral("Value"), 162),  GetMessageText(QStringLiteral("Unit"), 183),
            QStringLiteral("W HI"),                        QStringLiteral("D HI"),
            QStringLiteral("W LO"),                        QStringLiteral("D LO")};
}

// Report column c (1..8) of a row.
QString CellText(const TotalValueReportRow &row, int c)
{
    // Column 1 is the row's own text, so the cells start at column 2: column 3, the value, reads
    // cell 1 and column 8 reads cell 6. A row with too few cells gives empty texts.
    return c == 1 ? row.Text : row.Cells.value(c - 2);
}

// The fill of a value cell: the colour number (red in the low byte) of the
// row, or none when the text is no number.
std::optional<QColor> FillOf(const QString &colourText)
{
    bool ok = false;
    const qlonglong n = colourText.trimmed().toLongLong(&ok);
    // Empty or non-numeric text leaves ok false. The range test rejects numbers that do not fit
    // three colour bytes, which would otherwise be cut down to some unrelated colour.
    if (!ok || n < 0 || n > 0xFFFFFF)
        return std::nullopt;
    // 33023 is 0x80FF: the low byte gives red 255, the next green 128 and the third blue 0, so the
    // cell turns orange.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

// The table of the two variants; `file` prefixes every text with a space and
// sets neither alignment nor fill.
void AddTotalTable(ReportDocument &control, const QList<TotalValueReportRow> &rows, double width, bool file)
{
    QStringList headers = Headers();
    // The headers get their space before they are joined; a prefix on the joined text would reach
    // the first column only.
    if (file)
        for (QString &h : headers)
            h.prepend(QLatin1Char(' '));
    control.StartTable();
    control.AddTable(ColumnFormat(width), headers.join(QLatin1Char('|')), QString(), QColor(255, 255, 255));
    control.TableCell(TableCellSetting::BodyRows, int(rows.size()));
    if (file)
        control.SetFontBold(false);
    // Rows and columns count from 1 as the table addresses them, so the list and the column array
    // are read at one less.
    for (int i = 1; i <= rows.size(); ++i) {
        const TotalValueReportRow &row = rows.at(i - 1);
        for (int c = 1; c <= 8; ++c) {
            const TotalvaluereportColumn &column = kTotalvaluereportColumns[c - 1];
            if (!file) {
                // Only the value column carries the state colour. When FillOf finds no usable
                // number, no fill call is made for the cell.
                if (c == 3)
                    if (const auto fill = FillOf(row.Colour))
                        control.TableCell(TableCellSetting::FillColor, i, c, *fill);
                control.TableCell(TableCellSetting::Align, i, c, column.align);
            }
            control.TableCell(TableCellSetting::Bold, i, c, column.bold);
            const QString text = CellText(row, c);
            // An empty cell text becomes a single space in the file form.
            control.TableCell(TableCellSetting::Text, i, c, file ? QLatin1Char(' ') + text : text);
        }
    }
    control.TableCell(TableCellSetting::Style40, 0);
    control.EndTable();
}

} // namespace

void PrintValori(ReportDocument &control, const QList<TotalValueReportRow> &rows, const QString &plantName,
                 const QString &machineName)
{
    control.StartDoc();
    control.SetPageDecoration(0);
    const double width = control.PrintableWidth();
    control.SetTextAlign(ReportAlign::Centre);
    control.SetTextColor(QColor(0, 0, 255));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(20);
    // Upper case is applied after the translation, so a translated title is capitalised as well.
    control.Paragraph(GetMessageText(QStringLiteral("Total value Report"), 9518).toUpper());
    control.Paragraph(QString());
    control.SetTextAlign(ReportAlign::Left);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontSize(10);
    control.SetFontBold(true);
    control.Paragraph(GetMessageText(QStringLiteral("Machine"), 147) + QStringLiteral(": ") + plantName
                      + QLatin1Char('/') + machineName);
    control.Paragraph(QString());
    control.SetTableStyle(7);
    control.SetTableSwitches(true, true);
    AddTotalTable(control, rows, width, false);
    control.EndDoc();
}

WriteOutcome PrintValoriFile(ReportDocument &control, const QList<TotalValueReportRow> &rows)
{
    control.StartDoc();
    control.SetPageDecoration(0);
    const double width = control.PrintableWidth();
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
    control.Paragraph(QStringLiteral("\r\n"));
    control.SetTableStyle(7);
    AddTotalTable(control, rows, width, true);
    return control.EndDoc();
}

QByteArray TotalValueTableRtf(const QList<TotalValueReportRow> &rows)
{
    ReportDocument control;
    control.SetExportFile(QString());
    // The write outcome is dropped because the result is taken from the document itself.
    // PrintValoriFile has ended the document by the time Rtf() is called.
    PrintValoriFile(control, rows);
    return control.Rtf();
}

QString TotalValueReportFile()
{
    return ProgramFile(QStringLiteral("ReportTOTAL.rtf"));
}
