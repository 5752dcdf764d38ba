#pragma once

#include "common/writeoutcome.h"
#include "database/measurementrecords.h"

#include <QColor>

#include <QImage>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

class DbConnection;
class ReportDocument;
class QTextDocument;

// The trend value report of one direction: a heading, the direction's path,
// a picture of each plot that has values (and of the waterfall pane while it
// is shown) and the table of the overall measurements with their bearing-
// condition and envelope values beside them, each with its alarm status.

// What the report reads of a trend window, as its last load left it.
class TrendReportSource
{
public:
    virtual ~TrendReportSource() = default;
    virtual QString NamePlant() const = 0;
    virtual QString NameMachine() const = 0;
    virtual QString NamePoint() const = 0;
    virtual QString NameDirection() const = 0;
    virtual qint32 MachineID() const = 0;
    // Series 1 overall, 2 bearing condition, 3 envelope: elements 1 to the
    // count hold the points, oldest first (element 0 unused). A negative
    // value is a missing measurement.
    virtual const std::vector<TrendPoint> &Series(int kind) const = 0;
    virtual qint32 Count(int kind) const = 0;
    virtual float MaxRMS() const = 0;
    virtual QString UnitTextRMS() const = 0;
    virtual QString DetectionTextRMS() const = 0;
    virtual bool WaterfallShown() const = 0;
    // The window's inner size (pixels): its aspect sizes the pictures.
    virtual QSize InnerSize() const = 0;
    // Plot `kind` (1..3) drawn into a picture of `pixels`.
    virtual QImage PlotPicture(int kind, const QSize &pixels) = 0;
    // The waterfall pane (with its grid switch) drawn into a picture of `pixels`.
    virtual QImage WaterfallPicture(const QSize &pixels) = 0;
};

// The height (twips) of a picture `width` twips wide for a window of inner
// size `inner`: width / aspect, raised to `minimum`. A window without width
// or height counts as twice as wide as high.
double TrendPictureHeight(double width, const QSize &inner, double minimum);

// Report text 8 (the heading of the trend reports) filled for the machine
// (placeholders, newest note); null when it cannot be read or its plain text
// is empty or holds only spaces (a line break counts as text).
std::unique_ptr<QTextDocument> FilledTrendReportHeading(DbConnection &db, qint32 machineId);

// "Medium date" and "Medium time" joined by a space ("15-Dec-26 05:30 PM").
QString MediumDateTime(double serial);

// The text colour of a status cell: the point's alarm colour
// (AlarmColour); black for no levels.
QColor StatusColour(qint32 alarmColour);

// Builds the report as a new document of `control` (started and ended here).
// The heading is report text 8 filled for the window's machine
// (placeholders, newest note), or "TREND REPORT" (message 594) centred in
// blue when that text is empty once trimmed or cannot be read. `db` fills
// the placeholders.
// The outcome of writing the control's export file (Written when none is named).
WriteOutcome PrintValoriRmsBC(ReportDocument &control, TrendReportSource &source, DbConnection &db);
