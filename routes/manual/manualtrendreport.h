#pragma once

#include "database/hierarchyeditdata.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QtGlobal>

class QTextDocument;
class ReportDocument;

// The "TREND REPORT" of a manual-entry point: the heading (the filled report
// text of trend reports, or the title), the point's location, its display
// range and the limits that are set, the trend picture and a table of every
// value, newest first, with its alarm state.

struct ManualTrendReport
{
    QString NamePlant, NameMachine, NamePoint;
    QString UnitStr;
    float RangeHI = 0, RangeLO = 0;
    float DangerHI = 0, AlertHI = 0, AlertLO = 0, DangerLO = 0; // 0 = not set
    QList<ManualValueRow> Rows; // newest first
    QList<quint8> States;       // AlarmState of each row
    int Decimals = 3;           // of the value format of the last drawing
    QImage Plot;                // the trend drawn for the page; null: no picture
    double PlotHeight = 0;      // twips; the picture is the printable width wide
};

// The default text of a 32-bit float: up to seven significant digits, the
// system locale's decimal sign, no thousands separators ("90", "0.5" or "0,5",
// "1234567").
QString ManualLimitText(float value);

// Builds the report as a new document of `doc` (started here, not ended):
// `heading` replaces the title when given. A point without values gets the
// heading, location, range and limit lines and a table of its header row.
void PrintTrendReportME(ReportDocument &doc, const QTextDocument *heading, const ManualTrendReport &report);
