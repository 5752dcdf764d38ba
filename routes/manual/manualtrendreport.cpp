/*
 * Writes the trend report from values and a picture prepared beforehand: heading, location, range
 * and limits, picture, then the table of values. ManualLimitText formats the range and limits by
 * their own digits, while the table uses the decimals handed over with the report. Row i of the
 * values is paired with state i, which decides both the colour and the text of the last column.
 */
#include "routes/manual/manualtrendreport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "reports/reportdocument.h"
#include "reports/reportheading.h"
#include "reports/trendreport.h"
#include "routes/manual/manualtrendplot.h"

#include <QColor>
#include <QStringList>

QString ManualLimitText(float value)
{
    // The shortest text of the float, its mantissa written as a shown number.
    const QString shortest = QString::number(double(value), 'g', 7);
    // FormatShownNumber gets only the mantissa, and the exponent is put back unchanged: 1.5e10
    // gives "1.5e+10", so "1.5" is formatted with one decimal and "e+10" follows.
    const qsizetype exponent = shortest.indexOf(QLatin1Char('e'));
    const QString mantissa = exponent < 0 ? shortest : shortest.left(exponent);
    const qsizetype point = mantissa.indexOf(QLatin1Char('.'));
    // The decimals are counted from the text, so 90 gets none and 0.25 gets two.
    const int decimals = point < 0 ? 0 : int(mantissa.size() - point - 1);
    return FormatShownNumber(mantissa.toDouble(), decimals) + (exponent < 0 ? QString() : shortest.mid(exponent));
}

void PrintTrendReportME(ReportDocument &doc, const QTextDocument *heading, const ManualTrendReport &r)
{
    doc.StartDoc();
    doc.SetPageDecoration(0);
    const double w = doc.PrintableWidth();
    PrintReportHeading(doc, heading, GetMessageText(QStringLiteral("TREND REPORT"), 594));

    doc.SetTextAlign(ReportAlign::Centre);
    doc.SetTextColor(Qt::black);
    doc.SetFontName(QStringLiteral("Tahoma"));
    doc.SetFontSize(10);
    const QChar sep = QLatin1Char('\\');
    doc.Paragraph(r.NamePlant + sep + r.NameMachine + sep + r.NamePoint);

    doc.SetTextAlign(ReportAlign::Left);
    auto line = [&](const char *label, qint32 message, float value) {
        doc.Paragraph(GetMessageText(QLatin1String(label), message) + QStringLiteral(": ") + ManualLimitText(value) +
                      QLatin1Char(' ') + r.UnitStr);
    };
    line("Range HI", 4012, r.RangeHI);
    line("Range LO", 4013, r.RangeLO);
    const struct
    {
        const char *label;
        qint32 message;
        float value;
    } limits[] = {{"Danger HI", 4008, r.DangerHI},
                  {"Warning HI", 4009, r.AlertHI},
                  {"Warning LO", 4010, r.AlertLO},
                  {"Danger LO", 4011, r.DangerLO}};
    // A limit of 0 is left out, whereas the two range lines above are printed even when they are
    // 0.
    for (const auto &l : limits)
        if (l.value != 0)
            line(l.label, l.message, l.value);
    doc.Paragraph(QString());
    // Without a given height the picture keeps its proportions: 800 by 300 pixels on a width of
    // 9000 becomes 3375 high. The product is taken in floating point, so no fraction is lost.
    if (!r.Plot.isNull())
        doc.Picture(r.Plot, QSizeF(w, r.PlotHeight > 0 ? r.PlotHeight : w * r.Plot.height() / r.Plot.width()));
    doc.Paragraph(QString());

    doc.SetFontSize(9);
    // The shares of 10, 30, 30 and 30 % fill the printable width, and the order must match the
    // header texts below.
    const QStringList format{QString::number(qRound(w * 0.1)), QString::number(qRound(w * 0.3)),
                             QString::number(qRound(w * 0.3)), QString::number(qRound(w * 0.3))};
    const QStringList header{GetMessageText(QStringLiteral("Nos"), 325),
                             GetMessageText(QStringLiteral("Measuring date"), 595),
                             GetMessageText(QStringLiteral("Value"), 162),
                             GetMessageText(QStringLiteral("Alarm status"), 447)};
    doc.SetTableStyle(7);
    doc.SetTableSwitches(true, true);
    doc.StartTable();
    doc.AddTable(format.join(QLatin1Char('|')), header.join(QLatin1Char('|')), QString(), QColor(200, 200, 250));
    const int count = int(r.Rows.size());
    doc.TableCell(TableCellSetting::BodyRows, count);
    for (int i = 0; i < count; ++i) {
        const int row = i + 1;
        // A row without a state counts as 0, which gives a black cell with no text.
        const int state = i < r.States.size() ? int(r.States.at(i)) : 0;
        const quint32 colour = ManualStateColour(state);
        doc.TableCell(TableCellSetting::Align, row, 1, ReportAlign::RightToo);
        doc.TableCell(TableCellSetting::Text, row, 1, QString::number(row));
        doc.TableCell(TableCellSetting::Align, row, 2, ReportAlign::Left);
        doc.TableCell(TableCellSetting::Text, row, 2, MediumDateTime(r.Rows.at(i).MeasDate));
        doc.TableCell(TableCellSetting::Align, row, 3, ReportAlign::RightToo);
        doc.TableCell(TableCellSetting::Text, row, 3,
                      ManualValueText(r.Rows.at(i).MEValue, r.Decimals) + QLatin1Char(' ') + r.UnitStr);
        // Red sits in the lowest byte, so the warning colour 0x00FFFF unpacks to red 255, green
        // 255, blue 0, which is yellow.
        doc.TableCell(TableCellSetting::FillColor, row, 4,
                      QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
        doc.TableCell(TableCellSetting::Align, row, 4, ReportAlign::Centre);
        doc.TableCell(TableCellSetting::Text, row, 4, ManualStateText(state));
    }
    doc.TableCell(TableCellSetting::Style40, 0);
    doc.EndTable();
}
