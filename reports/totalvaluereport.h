#pragma once

#include "common/writeoutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ReportDocument;

// The total value report of one machine: the rows of its measurement list
// as one eight-column table (point, date, value, unit and the four limits).
// Rows are printed as the list holds them, in list order.

struct TotalValueReportRow
{
    QString Text;      // point "/" direction (manual rows: the point)
    QStringList Cells; // the list's cells 1 to 7: date, value, unit, W HI, D HI, W LO, D LO
    QString Colour;    // the list's cell 10: state colour number as decimal text
};

// The printed report, a new document of `control` (started and ended here):
// the upper-case title "TOTAL VALUE REPORT" (message 9518), the machine line
// "Machine: plant/machine" and the table, whose value cells are filled with
// the row's state colour. A colour text that is no number leaves its cell
// without fill. Column widths: 0.23, 0.13, 0.12, 0.12 and 0.10 four times of
// the printable width.
void PrintValori(ReportDocument &control, const QList<TotalValueReportRow> &rows, const QString &plantName,
                 const QString &machineName);

// The file report: the same table after one line break, every header and
// cell text preceded by a space, no fill and no alignment of its own (the
// cells keep the centred columns), written to the export file that
// `control` names (set before the call) when the document ends. The outcome
// of that write; Written when no file is named.
WriteOutcome PrintValoriFile(ReportDocument &control, const QList<TotalValueReportRow> &rows);

// The file report's RTF in memory (the [NTOT] placeholder's table).
QByteArray TotalValueTableRtf(const QList<TotalValueReportRow> &rows);

// "ReportTOTAL.rtf" in the program folder.
QString TotalValueReportFile();
