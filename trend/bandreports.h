#pragma once

#include "spectrum/bandtrend.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class ReportDocument;

// The band reports, built in a report document: each starts the document and
// ends its table; the caller ends the document (and so writes its export).

// The AlarmState of a band value against its levels, by the one level rule
// (a level of 0 or 9999 is not set): 0 no level set, 3 at or above a set
// danger level, 2 at or above a set warning level, else 1.
int BandAlarmState(float value, float warning, float danger);
// The row colour of a state: white (no levels), light green, light yellow, light red.
QColor BandStateColour(int state);
// The same as a Windows colour number (red in the low byte).
qint32 BandStateColourNumber(int state);

// The band trend report: title, location, band name, the plot, and one row per
// measurement (date, band centre ± gap, value, unit, levels) coloured by state.
struct BandTrendReport
{
    QStringList Location; // plant, machine, point, direction names
    QString BandName;
    QString UnitStr;
    float Gap = 0;
    float AlarmW = 0, AlarmD = 0;
    std::vector<BandTrendPoint> Points{BandTrendPoint()}; // [0] empty, newest first
    QImage Plot;          // the plot as drawn for the page (printable width wide)
};
void PrintTrendReportBAND(ReportDocument &doc, const BandTrendReport &report);

// The band list report: the listed point and every list row as shown.
struct BandListReportRow
{
    QStringList Cells; // the seven visible columns
    qint32 Colour = 0xFFFFFF; // the row's alarm colour, Windows colour number
};
struct BandListReport
{
    QString PlantName, MachineName, PointName;
    std::vector<BandListReportRow> Rows;
};
void PrintBandListReport(ReportDocument &doc, const BandListReport &report);
