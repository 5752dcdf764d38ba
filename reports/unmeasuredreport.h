#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

class ReportDocument;
struct UnmeasuredMachine;

// The report of the machines not measured since a day: a grid of running
// number, plant ("Departments"), machine and the newest measurement date
// (short date, or "(None)"), printed under the report heading (report text
// 10) or the title "Un-measured machines report".

// The grid rows of a search result, in its order: four texts each.
QList<QStringList> UnmeasuredGridRows(const QList<UnmeasuredMachine> &machines);

// The column widths of the printed table as fractions of the printable width.
inline constexpr double kUnmeasuredColumnFractions[4] = {0.1, 0.3, 0.3, 0.2};

// PrintRaport: a new document of `control` (started and ended here): the
// date of today at the right, the heading, "From date: " and the chosen
// date, and the table of `rows` (the plant column merged where consecutive
// rows hold the same plant).
void PrintRaport(ReportDocument &control, const QList<QStringList> &rows, double chosenDate, QByteArrayView headingRtf);
