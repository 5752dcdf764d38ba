/*
 * Prints the trend of one measuring point: a heading, the point's path, the plots of up to three
 * series, a waterfall picture and a value table. The heading is filled from the database before
 * the document is opened, and the rest is drawn from the TrendReportSource. Its series are read
 * from index 1, with 1 the overall values, 2 BC and 3 the envelope. The overall series sets the
 * number of table rows; the other two are matched to it by position, not by date.
 */
#include "reports/trendreport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kLowestPicture = 3600.0; // 2.5 inches: the overall and waterfall pictures

// The columns of the value table: fraction of the printable width (1.04 in all) and alignment.
struct TrendreportColumn
{
    double fraction;
    int align;
};
constexpr TrendreportColumn kTrendreportColumns[8] = {{0.07, ReportAlign::RightToo}, {0.25, ReportAlign::Left},
                                {0.10, ReportAlign::RightToo}, {0.14, ReportAlign::Centre},
                                {0.10, ReportAlign::RightToo}, {0.14, ReportAlign::Centre},
                                {0.10, ReportAlign::RightToo}, {0.14, ReportAlign::Centre}};

// Converts a printed size to the pixel size asked of the source, rounded to the nearest pixel.
// Each side is at least 1, because a QSize with a zero side would describe an empty picture.
QSize PixelsOf(double widthTwips, double heightTwips)
{
    return QSize(std::max(1, int(std::lround(widthTwips / kTwipsPerPixel))),
                 std::max(1, int(std::lround(heightTwips / kTwipsPerPixel))));
}

} // namespace

std::unique_ptr<QTextDocument> FilledTrendReportHeading(DbConnection &db, qint32 machineId)
{
    const DbResult<QByteArray> text = ReadReportText(8);
    // An unreadable text and an empty one are treated alike: both give null, which makes
    // PrintValoriRmsBC print its own title.
    if (!text || text->isEmpty())
        return nullptr;
    auto heading = std::make_unique<QTextDocument>();
    QTextCursor cursor(heading.get());
    // Zero asks for the newest note's day if the text uses a note placeholder. The call may change
    // the variable, but the new value is not needed here.
    double noteDate = 0;
    ReplaceReportFields(db, *text, cursor, machineId, noteDate);
    // Only blanks give the title: a line break is text of the header.
    const QString plain = heading->toPlainText();
    // all_of is true for an empty range, so a text without any characters gives the title too.
    // This differs from ReportHeadingDocument, where line breaks alone also count as blank.
    if (std::all_of(plain.cbegin(), plain.cend(), [](QChar c) { return c == QLatin1Char(' '); }))
        return nullptr;
    return heading;
}

// Height that keeps the proportions of the plot area, but not below `minimum`. For a width of 9000
// and an area of 600 x 300 the aspect is 2 and the height 4500. At 600 x 200 it would be 3000,
// which a minimum of 3600 raises, giving up the proportions. An area with a zero or negative side
// counts as 2 to 1, which also avoids a division by zero.
double TrendPictureHeight(double width, const QSize &inner, double minimum)
{
    const double aspect = (inner.width() > 0 && inner.height() > 0) ? double(inner.width()) / inner.height() : 2.0;
    return std::max(width / aspect, minimum);
}

QString MediumDateTime(double serial)
{
    const QDateTime dt = SerialToDateTime(serial);
    // A date that cannot be shown becomes an empty cell text. The serial is tested as well as the
    // converted date, so an infinite or NaN value never prints as a date.
    if (!std::isfinite(serial) || !dt.isValid())
        return QString();
    const QLocale locale;
    // Gives texts such as "05-Mar-24 02:05 PM", with month name and day half taken from the
    // default locale.
    return locale.toString(dt.date(), QStringLiteral("dd-MMM-yy")) + QLatin1Char(' ')
        + locale.toString(dt.time(), QStringLiteral("hh:mm AP"));
}

QColor StatusColour(qint32 alarmColour)
{
    // Needs its own case: a signed 16-bit &H80FF widened to 32 bits is 0xFFFF80FF, which the
    // general path below would turn into 255, 128, 255 instead of orange.
    if (alarmColour == AlarmColour::Warning)
        return QColor(255, 128, 0); // the 16-bit &H80FF of the judging
    // The number holds red in its low byte, so 0x0000FF is red and 0xFF0000 blue. The mask drops
    // the top byte, which keeps negative numbers within three colour bytes.
    const quint32 bgr = quint32(alarmColour) & 0xFFFFFFu;
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

WriteOutcome PrintValoriRmsBC(ReportDocument &control, TrendReportSource &source, DbConnection &db)
{
    const std::unique_ptr<QTextDocument> heading = FilledTrendReportHeading(db, source.MachineID());

    control.StartDoc();
    control.SetPageDecoration(0);
    const double width = control.PrintableWidth();

    if (!heading) {
        control.SetTextAlign(ReportAlign::Centre);
        control.SetTextColor(QColor(0, 0, 255));
        control.SetFontName(QStringLiteral("Tahoma"));
        control.SetFontSize(20);
        control.Paragraph(GetMessageText(QStringLiteral("TREND REPORT"), 594));
    } else {
        control.RichText(*heading);
    }

    // Set again for both branches: the title leaves centred blue 20-point text behind, and a
    // heading document brings formats of its own.
    control.SetTextAlign(ReportAlign::Centre);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
    const QString sep = QStringLiteral("\\");
    control.Paragraph(source.NamePlant() + sep + source.NameMachine() + sep + source.NamePoint() + sep
                      + source.NameDirection());
    control.Paragraph(QString());

    // A negative count is treated as no points, which leaves the table with its header only.
    const qint32 countRMS = std::max(0, source.Count(1));
    for (int kind = 1; kind <= 3; ++kind) {
        if (source.Count(kind) > 0) {
            // Only the overall plot has a lowest height; with a minimum of 0 the other two simply
            // follow the proportions of the plot area.
            const double height = TrendPictureHeight(width, source.InnerSize(), kind == 1 ? kLowestPicture : 0.0);
            // The same width and height give both the pixel size and the printed size, so the
            // picture is not distorted beyond rounding.
            control.Picture(source.PlotPicture(kind, PixelsOf(width, height)), QSizeF(width, height));
        }
        // Written for every kind, including one without points, so the spacing stays the same
        // whichever plots are present.
        control.Paragraph(QString());
    }
    // The waterfall depends on the overall series: without points there it is left out even when
    // the source shows it.
    if (countRMS > 0 && source.WaterfallShown()) {
        const double height = TrendPictureHeight(width, source.InnerSize(), kLowestPicture);
        control.Picture(source.WaterfallPicture(PixelsOf(width, height)), QSizeF(width, height));
    }
    control.Paragraph(QString());

    QStringList format;
    // These widths carry no "^" prefix, unlike those of the total value tables; each body cell
    // gets its alignment in the loop below.
    for (const TrendreportColumn &c : kTrendreportColumns)
        format << QString::number(qRound(c.fraction * width));
    const QString status = GetMessageText(QStringLiteral("Alarm status"), 447);
    const QStringList headers{GetMessageText(QStringLiteral("Nos"), 325),
                              GetMessageText(QStringLiteral("Measuring date"), 595),
                              source.UnitTextRMS() + QLatin1Char(' ') + source.DetectionTextRMS(),
                              status,
                              GetMessageText(QStringLiteral("BC"), 82),
                              status,
                              GetMessageText(QStringLiteral("Envelope"), 193),
                              status};
    control.SetTableStyle(7);
    control.SetTableSwitches(true, true);
    control.StartTable();
    control.AddTable(format.join(QLatin1Char('|')), headers.join(QLatin1Char('|')), QString(), QColor(200, 200, 250));
    control.TableCell(TableCellSetting::BodyRows, int(countRMS));

    const std::vector<TrendPoint> &rms = source.Series(1);
    const std::vector<TrendPoint> &bc = source.Series(2);
    const std::vector<TrendPoint> &env = source.Series(3);
    const qint32 countBC = std::max(0, source.Count(2));
    const qint32 countENV = std::max(0, source.Count(3));
    const float maxRMS = source.MaxRMS();
    const QString none = GetMessageText(QStringLiteral("(None)"), 10040);
    // Point i of a series, or null past its count or its storage.
    auto at = [](const std::vector<TrendPoint> &series, qint32 count, int i) -> const TrendPoint * {
        // Points are numbered from 1, so `count` itself is a valid index and the storage needs
        // count + 1 elements. With a count of 5 and only 5 elements stored, point 5 gives null
        // instead of reading past the end.
        return (i <= count && size_t(i) < series.size()) ? &series[size_t(i)] : nullptr;
    };
    // Row i shows point i of all three series under the date of the overall point. With 3 overall
    // and 5 BC points the table has 3 rows, and BC points 4 and 5 do not appear in it.
    for (int i = 1; i <= countRMS; ++i) {
        QString texts[8];
        texts[0] = QString::number(i);
        const TrendPoint *overall = at(rms, countRMS, i);
        // Without an overall point the row keeps its number, while date, value and status stay
        // empty.
        if (overall) {
            texts[1] = MediumDateTime(overall->MeasDate);
            texts[2] = FormatValueFine(overall->Value, maxRMS);
            texts[3] = overall->StatusText;
        }
        const TrendPoint *b = at(bc, countBC, i);
        // A negative value stands for no reading and is shown as "(None)" with an empty status,
        // just like a missing point. Zero is a real reading. The envelope below follows the same
        // rule.
        const bool hasBC = b && b->Value >= 0;
        texts[4] = hasBC ? FormatNumber(double(b->Value), 3) : none;
        texts[5] = hasBC ? b->StatusText : QString();
        const TrendPoint *e = at(env, countENV, i);
        const bool hasENV = e && e->Value >= 0;
        texts[6] = hasENV ? FormatNumber(double(e->Value), 2) : none;
        texts[7] = hasENV ? e->StatusText : QString();
        for (int c = 1; c <= 8; ++c) {
            // Only the overall status is coloured; the BC and envelope status columns get no text
            // colour here. The test of `overall` is needed because the pointer is null for a
            // missing point.
            if (c == 4 && overall)
                control.TableCell(TableCellSetting::TextColor, i, c, StatusColour(overall->Colour));
            control.TableCell(TableCellSetting::Align, i, c, kTrendreportColumns[c - 1].align);
            control.TableCell(TableCellSetting::Text, i, c, texts[c - 1]);
        }
    }
    control.TableCell(TableCellSetting::Style40, 0);
    control.EndTable();
    return control.EndDoc();
}
