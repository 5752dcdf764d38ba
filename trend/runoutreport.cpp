/*
 * Writes the coast-down report from top to bottom in one pass over the document: heading, location
 * path, collection time, picture and a four-column table of points. Font, size, colour and
 * alignment carry over from one paragraph to the next, so each block sets what it needs first. The
 * single result handed back is that of EndDoc.
 */
#include "trend/runoutreport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "trend/trendplot.h"

#include <QLocale>

#include <algorithm>

WriteOutcome PrintRunOutReport(ReportDocument &doc, const CoastDownCurve &c, bool inHz, const QByteArray &headerRtf,
                       const QImage &picture)
{
    const QString font = QStringLiteral("Tahoma");
    doc.StartDoc();
    doc.SetFontName(font);
    if (RtfToPlainText(headerRtf).trimmed().isEmpty()) {
        doc.SetFontSize(20);
        doc.SetTextColor(QColor(0, 0, 255));
        doc.SetTextAlign(ReportAlign::Centre);
        doc.Paragraph(GetMessageText(QStringLiteral("COAST DOWN REPORT"), 10028));
    } else {
        doc.RichText(headerRtf);
    }
    // Set again because the title branch leaves 20-point blue text behind; the lines below must
    // look alike after either heading.
    doc.SetFontName(font);
    doc.SetFontSize(12);
    doc.SetTextColor(Qt::black);
    doc.SetTextAlign(ReportAlign::Centre);
    doc.Paragraph(RunOutLocationPath(c));
    doc.Paragraph(QString());
    doc.SetFontSize(10);
    doc.SetTextAlign(ReportAlign::Left);
    const QString time = QLocale::system().toString(SerialToDateTime(c.DateStorage).time(), QLocale::ShortFormat);
    doc.Paragraph(GetMessageText(QStringLiteral("Collected"), 10039) + QStringLiteral(" :") + TrendLongDate(c.DateStorage)
                  + QLatin1Char(' ') + time);
    doc.Paragraph(QString());
    if (!picture.isNull()) {
        doc.SetTextAlign(ReportAlign::Centre);
        // Counts 15 twips a pixel and shrinks to the printable width, keeping the proportions: 600
        // x 300 pixels ask for 9000 x 4500, and with 8000 printable become 8000 x 4000.
        const double width = std::min(doc.PrintableWidth(), picture.width() * 15.0);
        const double height = picture.width() > 0 ? width * picture.height() / picture.width() : 0;
        doc.Picture(picture, QSizeF(width, height));
    }
    doc.Paragraph(QString());
    doc.SetFontSize(9);
    doc.SetTextAlign(ReportAlign::Centre);
    const QString header = QStringList{
        GetMessageText(QStringLiteral("Nos"), 325),
        GetMessageText(QStringLiteral("Frequency"), 374) + QStringLiteral(" (") + (inHz ? HzText() : RpmText())
            + QLatin1Char(')'),
        GetMessageText(QStringLiteral("Amplitude scale"), 73) + QLatin1Char(' ') + c.UnitCaption + QLatin1Char(' ')
            + c.AverageCaption,
        GetMessageText(QStringLiteral("Phase"), 429)}.join(QLatin1Char('|'));
    doc.StartTable();
    doc.AddTable(QStringLiteral("770|2400|2400|1440"), header, QString(), QColor(200, 200, 250));
    // A negative count gives a table without body rows. Speeds, Amplitudes and Phases must each
    // hold at least NoLines elements, as the loop indexes them unchecked.
    const int n = std::max(0, c.NoLines);
    doc.TableCell(TableCellSetting::BodyRows, n);
    for (int i = 0; i < n; ++i) {
        const size_t e = size_t(i);
        // The order must match the captions and widths above. Speeds are held in Hz, so 25 is
        // printed from 25 or, for rpm, from 1500.
        const QString cells[4] = {
            QString::number(i + 1),
            inHz ? FormatNumber(c.Speeds[e], 2) : FormatNumber(double(c.Speeds[e]) * 60.0, 1, true),
            FormatValueFine(c.Amplitudes[e], c.FullScale),
            FormatNumber(c.Phases[e], 1),
        };
        for (int col = 0; col < 4; ++col) {
            // Table rows and columns count from 1, the arrays from 0.
            doc.TableCell(TableCellSetting::Text, i + 1, col + 1, cells[col]);
            doc.TableCell(TableCellSetting::Align, i + 1, col + 1, ReportAlign::Right);
        }
    }
    doc.TableCell(TableCellSetting::Style40, 0);
    doc.EndTable();
    return doc.EndDoc();
}
