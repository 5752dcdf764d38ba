/*
 * Turns the values of a trend window into rows of cells, which serve both the tab-separated text
 * and the spreadsheet, so the two show the same tables. The series are read through
 * TrendReportSource and count their points from 1; element 0 is not a point. WriteTrendWorkbook
 * opens the book, writes path, rows and pictures in that order and closes it, stopping at the
 * first failure it detects. The row tables and the picture places both take their counts from
 * CountOf, so they agree on which series have values.
 */
#include "trend/trendexport.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/workbook.h"

#include <QDir>
#include <QLocale>

#include <algorithm>

namespace {

const QString kTab = QStringLiteral("\t");
const QString kLineEnd = QStringLiteral("\r\n");

TrendTableCell Text(const QString &text)
{
    TrendTableCell c;
    c.Text = text;
    return c;
}

TrendTableCell Whole(qint32 n)
{
    TrendTableCell c;
    c.Text = QString::number(n);
    c.IsNumber = true;
    c.Number = n;
    return c;
}

// "0.00" with the locale's decimal separator.
TrendTableCell TwoDecimals(float value)
{
    TrendTableCell c;
    c.Text = FormatNumber(double(value), 2);
    // The text alone takes the locale's separator: 2.5 reads "2,50" where that is a comma, while
    // Number stays 2.5 for the sheet.
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        c.Text.replace(QLatin1Char('.'), point);
    c.IsNumber = true;
    c.Number = double(value);
    c.TwoDecimals = true;
    return c;
}

// The count of series `kind`, never past the points it holds.
qint32 CountOf(const TrendReportSource &source, int kind)
{
    // A vector of 8 elements holds 7 points. Raising the size to at least 1 first keeps an empty
    // vector from wrapping around in the unsigned subtraction; the clamp then also turns a
    // negative count into 0.
    const qint32 held = qint32(std::max<size_t>(source.Series(kind).size(), 1) - 1);
    return std::clamp(source.Count(kind), 0, held);
}

} // namespace

QList<TrendTableRow> TrendTableRows(const TrendReportSource &source)
{
    QList<TrendTableRow> rows;
    const QString nos = GetMessageText(QStringLiteral("Nos"), 325);
    const QString date = GetMessageText(QStringLiteral("Measuring date"), 595);
    const QString status = GetMessageText(QStringLiteral("Alarm status"), 447);

    const qint32 overallCount = CountOf(source, 1);
    if (overallCount > 0) {
        const std::vector<TrendPoint> &overall = source.Series(1);
        const std::vector<TrendPoint> &bc = source.Series(2);
        rows << TrendTableRow{Text(nos), Text(date),
                              Text(source.UnitTextRMS() + QLatin1Char(' ') + source.DetectionTextRMS()),
                              Text(status), Text(GetMessageText(QStringLiteral("BC"), 82)), Text(status)};
        // The index doubles as the printed number. The overall series decides how many rows there
        // are and supplies the date for the bearing condition too.
        for (qint32 i = 1; i <= overallCount; ++i) {
            const TrendPoint &p = overall[size_t(i)];
            TrendTableRow row{Whole(i), Text(MediumDateTime(p.MeasDate)), TwoDecimals(p.Value), Text(p.StatusText)};
            // Both series come from the same measurements; a shorter one
            // leaves its cells empty.
            if (size_t(i) < bc.size())
                row << TwoDecimals(bc[size_t(i)].Value) << Text(bc[size_t(i)].StatusText);
            else
                row << Text(QString()) << Text(QString());
            rows << row;
        }
        // Separates the two tables: a bare line end in the text, a skipped row in the sheet. It is
        // added even when no envelope table follows.
        rows << TrendTableRow{};
    }
    const qint32 envelopeCount = CountOf(source, 3);
    if (envelopeCount > 0) {
        const std::vector<TrendPoint> &envelope = source.Series(3);
        rows << TrendTableRow{Text(nos), Text(date),
                              Text(GetMessageText(QStringLiteral("Envelope"), 193) + QStringLiteral(" (") +
                                   EnvelopeUnitText() + QLatin1Char(')')),
                              Text(status)};
        for (qint32 i = 1; i <= envelopeCount; ++i) {
            const TrendPoint &p = envelope[size_t(i)];
            rows << TrendTableRow{Whole(i), Text(MediumDateTime(p.MeasDate)), TwoDecimals(p.Value),
                                  Text(p.StatusText)};
        }
    }
    return rows;
}

QString TrendTableText(const TrendReportSource &source)
{
    QString text;
    for (const TrendTableRow &row : TrendTableRows(source)) {
        QStringList fields;
        fields.reserve(row.size());
        for (const TrendTableCell &cell : row)
            fields << cell.Text;
        text += fields.join(kTab) + kLineEnd;
    }
    return text;
}

QString TrendPathText(const TrendReportSource &source)
{
    const QString sep = QStringLiteral("\\");
    return source.NamePlant() + sep + source.NameMachine() + sep + source.NamePoint() + sep +
           source.NameDirection() + kLineEnd + kLineEnd;
}

QString TrendSheetName(qint32 directionId)
{
    return QStringLiteral("Trend %1").arg(directionId);
}

QList<TrendPictureCell> TrendPictureCells(qint32 countOverall, qint32 countEnvelope, bool waterfallShown)
{
    QList<TrendPictureCell> cells;
    // The places are 22 rows apart. The bearing picture depends on the overall count, not on a
    // count of its own.
    if (countOverall > 0) {
        cells << TrendPictureCell{TrendPictureKind::Overall, QStringLiteral("K2")}
              << TrendPictureCell{TrendPictureKind::BearingCondition, QStringLiteral("K24")};
    }
    if (countEnvelope > 0)
        cells << TrendPictureCell{TrendPictureKind::Envelope, QStringLiteral("K46")};
    if (countOverall > 0 && waterfallShown)
        cells << TrendPictureCell{TrendPictureKind::Waterfall,
                                  countEnvelope > 0 ? QStringLiteral("K68") : QStringLiteral("K46")};
    return cells;
}

QSize TrendCopySize(const QSize &inner)
{
    int width = inner.width(), height = inner.height();
    if (width < 1 && height < 1)
        return QSize(900, 450);
    // The height is at least 1 here, as the case with neither has returned: 0 x 300 becomes 600 x
    // 300.
    if (width < 1)
        width = 2 * height;
    // 800 x 0 becomes 800 x 400; the lower limit matters for a width of 1, whose half would be 0.
    if (height < 1)
        height = std::max(1, width / 2);
    return QSize(width, height);
}

WriteOutcome WriteTrendWorkbook(const QString &path, TrendReportSource &source, qint32 directionId)
{
    const QString shown = QDir::toNativeSeparators(path);
    Workbook book(path);
    const int sheet = book.AddSheet(TrendSheetName(directionId));
    // The workbook's own error text is preferred; the general message stands in when it gives
    // none.
    if (!book.IsOpen() || sheet < 0)
        return WriteOutcome::Refused(book.Error().isEmpty()
                                         ? GetMessageText(QStringLiteral("The spreadsheet %1 could not be started."), 14313).arg(shown)
                                         : book.Error());
    const QString pathText = TrendPathText(source);
    // Cuts off the two line ends that TrendPathText appends, so A1 holds the bare path. A change
    // to that ending must be made here as well.
    book.WriteText(sheet, QStringLiteral("A1"), pathText.left(pathText.size() - 2 * kLineEnd.size()));
    quint32 row = 9; // A10
    for (const TrendTableRow &cells : TrendTableRows(source)) {
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const TrendTableCell &cell = cells.at(c);
            // Numbers go in as numbers, with the locale's separator left out of it; the cell's
            // Text is used for captions, dates and statuses. Empty cells are not written.
            if (cell.IsNumber) {
                book.WriteNumber(sheet, row, quint16(c), cell.Number,
                                 cell.TwoDecimals ? QStringLiteral("0.00") : QString());
            } else if (!cell.Text.isEmpty()) {
                book.WriteText(sheet, row, quint16(c), cell.Text);
            }
        }
        // Empty rows advance too, which keeps the gap between the tables.
        ++row;
    }
    const QSize size = TrendCopySize(source.InnerSize());
    for (const TrendPictureCell &place :
         TrendPictureCells(CountOf(source, 1), CountOf(source, 3), source.WaterfallShown())) {
        // The first three kinds have the values 1 to 3 that PlotPicture takes as plot numbers, so
        // the enumeration must not be renumbered.
        const QImage picture = place.Kind == TrendPictureKind::Waterfall
                                   ? source.WaterfallPicture(size)
                                   : source.PlotPicture(int(place.Kind), size);
        if (!book.InsertPicture(sheet, place.Cell, picture, size))
            return WriteOutcome::Failed(
                GetMessageText(QStringLiteral("The picture at %1 could not be written into the spreadsheet %2."), 14760).arg(place.Cell, shown));
    }
    QString why;
    // Success is reported after a successful Close and nowhere else; the earlier exits return
    // without calling it.
    if (!book.Close(&why))
        return WriteOutcome::Failed(why);
    return WriteOutcome::Written();
}
