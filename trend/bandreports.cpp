/*
 * Builds the printed trend and list reports of bands and defines the colours that stand for alarm
 * states. Both reports run the same way: start the document, write headings whose font settings
 * stay in force for what follows, size the columns as fractions of the printable width, then fill
 * a table cell by cell and close it. The trend report works out the state and colour of a row from
 * its value and the report's levels, while the list report takes a ready colour number from each
 * row. The document is left open at the end for the caller to finish.
 */
#include "trend/bandreports.h"

#include "common/alarmlevels.h"
#include "common/messages.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "spectrum/bandreference.h"
#include "trend/trendplot.h"

#include <QLocale>

int BandAlarmState(float value, float warning, float danger)
{
    return AlarmLevelState(value, warning, danger);
}

QColor BandStateColour(int state)
{
    switch (state) {
    case 1: return QColor(128, 255, 128);
    case 2: return QColor(255, 255, 128);
    case 3: return QColor(255, 128, 128);
    default: return QColor(255, 255, 255);
    }
}

// Packs the colour with red in the low byte: state 3 is (255, 128, 128), which gives 0x8080FF.
// FromNumber undoes this, so a colour can travel through a list row as a plain number and come
// back unchanged.
qint32 BandStateColourNumber(int state)
{
    const QColor c = BandStateColour(state);
    return qint32(RGB(c.red(), c.green(), c.blue()));
}


namespace {

// Takes red from the low byte, then green, then blue; the top byte is ignored. 0x8080FF gives
// (255, 128, 128).
QColor FromNumber(qint32 colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// The font name, size, weight and colour are set on the document and not put back, so text written
// after a heading keeps them until something else sets them. Alignment is left to the caller.
void Heading(ReportDocument &doc, const QString &text, double points, bool bold, const QColor &colour)
{
    doc.SetFontName(QStringLiteral("Tahoma"));
    doc.SetFontSize(points);
    doc.SetFontBold(bold);
    doc.SetTextColor(colour);
    doc.Paragraph(text);
}

QString Width(double twips)
{
    return BandNumberText(twips, 0);
}

} // namespace

void PrintTrendReportBAND(ReportDocument &doc, const BandTrendReport &report)
{
    doc.StartDoc();
    const double p = doc.PrintableWidth();
    doc.SetTextAlign(ReportAlign::Centre);
    Heading(doc, GetMessageText(QStringLiteral("BAND REPORT"), 9085).toUpper(), 20, false, Qt::blue);
    doc.SetTextAlign(ReportAlign::Left);
    Heading(doc, GetMessageText(QStringLiteral("Location"), 10055) + QStringLiteral(": ") +
                     report.Location.join(QLatin1Char('\\')),
            12, true, Qt::black);
    Heading(doc, GetMessageText(QStringLiteral("Band Name"), 9100) + QStringLiteral(": ") + report.BandName, 12, true,
            Qt::black);
    doc.Paragraph(QString());
    // The picture fills the printable width and its height follows the image's own proportions: an
    // 800 by 400 image on a width of 9000 is 4500 high. The lower bound of 1 keeps the division
    // valid for a width of zero.
    if (!report.Plot.isNull())
        doc.Picture(report.Plot, QSizeF(p, p * report.Plot.height() / std::max(1, report.Plot.width())));
    doc.Paragraph(QString());
    // The last heading left the font at 12 points bold, so both are reset before the table is
    // built.
    doc.SetFontSize(10);
    doc.SetFontBold(false);

    // The fractions add up to 0.9, so the columns together take nine tenths of the printable
    // width. Widths, header texts and the cells of a row must stay in the same order and number.
    const double widths[] = {0.2, 0.2, 0.15, 0.15, 0.1, 0.1};
    QStringList format;
    for (size_t i = 0; i < std::size(widths); ++i)
        format << (i == 0 ? QString() : QStringLiteral("^")) + Width(widths[i] * p);
    const QStringList header{GetMessageText(QStringLiteral("Date"), 279),
                             GetMessageText(QStringLiteral("Freq"), 9144) + QStringLiteral("(Hz)"),
                             GetMessageText(QStringLiteral("Value"), 162), GetMessageText(QStringLiteral("Unit"), 183),
                             QStringLiteral("Warning"), QStringLiteral("Danger")};
    doc.SetTableStyle(7);
    doc.SetTableSwitches(true, true);
    doc.StartTable();
    doc.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), QString());
    // Points[0] is an empty placeholder, so four entries make three body rows, and table row i
    // shows Points[i] without an offset.
    const int n = int(report.Points.size()) - 1;
    doc.TableCell(TableCellSetting::BodyRows, n);
    for (int i = 1; i <= n; ++i) {
        const BandTrendPoint &pt = report.Points[size_t(i)];
        // The colour is worked out once for the row and applied to all its cells. The warning and
        // danger levels belong to the report, so older measurements are judged by the same levels
        // as the newest.
        const QColor colour = BandStateColour(BandAlarmState(pt.Value, report.AlarmW, report.AlarmD));
        const QStringList cells{TrendShortDate(pt.MeasDate),
                                pt.CentreText + QStringLiteral(" ± ") + BandNumberText(report.Gap, 1),
                                BandNumberText(pt.Value, 4), report.UnitStr, BandNumberText(report.AlarmW, 1),
                                BandNumberText(report.AlarmD, 1)};
        // Table columns count from 1 but the list from 0, hence the c - 1 when the text is
        // fetched.
        for (int c = 1; c <= cells.size(); ++c) {
            doc.TableCell(TableCellSetting::FillColor, i, c, colour);
            // Date and unit are centred and the numeric columns go to the right; the value in
            // column 3 is also bold.
            doc.TableCell(TableCellSetting::Align, i, c,
                          c == 1 || c == 4 ? ReportAlign::Centre : ReportAlign::RightToo);
            doc.TableCell(TableCellSetting::Bold, i, c, c == 3);
            doc.TableCell(TableCellSetting::Text, i, c, cells.at(c - 1));
        }
    }
    doc.TableCell(TableCellSetting::Style40, 0);
    doc.EndTable();
}

void PrintBandListReport(ReportDocument &doc, const BandListReport &report)
{
    doc.StartDoc();
    const double p = doc.PrintableWidth();
    doc.SetTextAlign(ReportAlign::Centre);
    Heading(doc, GetMessageText(QStringLiteral("Band Alarm"), 9082).toUpper(), 20, false, Qt::blue);
    Heading(doc, GetMessageText(QStringLiteral("Report"), 31).toUpper(), 20, false, Qt::blue);
    doc.Paragraph(QString());
    doc.SetTextAlign(ReportAlign::Left);
    Heading(doc, GetMessageText(QStringLiteral("Machine"), 147) + QStringLiteral(": ") + report.PlantName +
                     QLatin1Char('/') + report.MachineName + QLatin1Char('/') + report.PointName,
            10, true, Qt::black);
    doc.Paragraph(QString());

    // Seven fractions adding up to 0.96. The header, the alignment array and the column loop below
    // all rely on there being seven columns.
    const double widths[] = {0.20, 0.16, 0.15, 0.14, 0.15, 0.08, 0.08};
    QStringList format;
    for (double w : widths)
        format << QStringLiteral("^") + Width(w * p);
    const QStringList header{GetMessageText(QStringLiteral("Direction/Band"), 9083),
                             GetMessageText(QStringLiteral("Date"), 279),
                             GetMessageText(QStringLiteral("Freq"), 9144) + QStringLiteral("(Hz)"),
                             GetMessageText(QStringLiteral("Value"), 162), GetMessageText(QStringLiteral("Unit"), 183),
                             QStringLiteral("W HI"), QStringLiteral("D HI")};
    const int align[] = {ReportAlign::Left,     ReportAlign::Centre,   ReportAlign::RightToo, ReportAlign::RightToo,
                         ReportAlign::Centre,   ReportAlign::RightToo, ReportAlign::RightToo};
    doc.SetTableStyle(7);
    doc.SetTableSwitches(true, true);
    doc.StartTable();
    doc.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), QString());
    doc.TableCell(TableCellSetting::BodyRows, int(report.Rows.size()));
    // Rows has no placeholder entry, unlike Points in the trend report, so table row i reads
    // Rows[i - 1]. An empty list leaves a table with headings and no body rows.
    for (int i = 1; i <= int(report.Rows.size()); ++i) {
        const BandListReportRow &row = report.Rows[size_t(i - 1)];
        for (int c = 1; c <= 7; ++c) {
            doc.TableCell(TableCellSetting::FillColor, i, c, FromNumber(row.Colour));
            doc.TableCell(TableCellSetting::Align, i, c, align[c - 1]);
            doc.TableCell(TableCellSetting::Bold, i, c, c == 4);
            // QStringList::value returns an empty string past the end, so a row with fewer than
            // seven cells prints blanks in the remaining columns.
            doc.TableCell(TableCellSetting::Text, i, c, row.Cells.value(c - 1));
        }
    }
    doc.TableCell(TableCellSetting::Style40, 0);
    doc.EndTable();
}
