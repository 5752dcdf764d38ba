#pragma once

#include "common/writeoutcome.h"
#include "reports/trendreport.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QtGlobal>

// The spreadsheet export of a trend window: a sheet "Trend " + DirectionID
// with the direction's path at A1, the value tables from A10 and a picture of
// each plot that has values (and of the waterfall pane while it is shown) in
// column K. The window is read through TrendReportSource (reports/
// trendreport.h), as the trend value report reads it; its counts are those of
// the series the last load found values for.

// One cell of the value tables.
struct TrendTableCell
{
    QString Text;          // as the table text shows it
    bool IsNumber = false; // written as a number
    double Number = 0;
    bool TwoDecimals = false; // the number shown "0.00"
};
using TrendTableRow = QList<TrendTableCell>;

// The rows of the value tables. When the overall series has values: a header
// ("Nos", "Measuring date", unit and detection, "Alarm status", "BC",
// "Alarm status"), one row per overall measurement (its number, the medium
// date and time, the overall value, its status, the bearing condition and its
// status) and an empty row. Then, when the envelope series has values: a
// header ("Nos", "Measuring date", "Envelope (" + EnvelopeUnitText + ")",
// "Alarm status") and one row per envelope measurement with its own date.
// A point without a value keeps its stored -1 (-1.00) and its status.
QList<TrendTableRow> TrendTableRows(const TrendReportSource &source);

// The same rows as text: fields separated by a tab, each row ended by CR LF;
// numbers with the locale's decimal separator. Empty for a window without values.
QString TrendTableText(const TrendReportSource &source);

// Plant, machine, point and direction joined by "\", then two CR LF.
QString TrendPathText(const TrendReportSource &source);

// The sheet of a direction: "Trend " followed by its key ("Trend 1043").
QString TrendSheetName(qint32 directionId);

// What stands where in column K.
enum class TrendPictureKind { Overall = 1, BearingCondition = 2, Envelope = 3, Waterfall = 4 };
struct TrendPictureCell
{
    TrendPictureKind Kind;
    QString Cell;
};
// Overall at K2 and bearing condition at K24 when the overall series has
// values; the envelope at K46 when it has values; the waterfall pane, when
// shown and the overall series has values, at K46 or, below an envelope
// picture, at K68.
QList<TrendPictureCell> TrendPictureCells(qint32 countOverall, qint32 countEnvelope, bool waterfallShown);

// The size (pixels) of a picture of a window whose inner area is `inner`:
// that size; a window without height gives a picture twice as wide as high,
// one without width twice as wide as its height (900 x 450 with neither).
QSize TrendCopySize(const QSize &inner);

// Writes the sheet of `source` into a new workbook at `path` (which must not
// exist). Refused for a target that cannot be written, with no file left at
// `path`; the reason names the file.
WriteOutcome WriteTrendWorkbook(const QString &path, TrendReportSource &source, qint32 directionId);
