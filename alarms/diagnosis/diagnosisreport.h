#pragma once

#include "alarms/diagnosis/diagnosisrecord.h"

#include <QString>
#include <QtGlobal>

class DbConnection;
class ReportDocument;

// The diagnosis report of one machine, written as a new document of `control`
// (started and ended here): the page header with the page number, the title,
// the machine line, one block per direction of `last` (header lines, the
// total values table and, in the full report, the defect-frequency and
// highest-values tables of the last measurement and of the baseline or the
// previous one), and with `includeNotes` 1 the machine's note of the day of
// the first direction's measurement. In the full report every direction
// after the first starts a new page. Tables wider than the printable width
// are scaled to fit it.
//
// The baseline and previous columns show only results of this run
// (`baselineAvailable`, `previousAvailable`): a result that is not available
// gives an empty cell. `last` gets the Change of its highest lines
// (ComparePeakLines). `db` is read for the note only.
void PrintDiagnosisReport(ReportDocument &control, DbConnection &db, DiagnosisResults &last,
                          const DiagnosisResults &baseline, const DiagnosisResults &previous, quint8 includeNotes,
                          bool baselineAvailable, bool previousAvailable, bool shortReport);

// Sets the Change of the 20 highest lines of direction `index` (0-based) of
// `last`: first against the baseline when it is available, (last -
// baseline) x 100 / baseline, the first matching line counting; then against
// the previous result when that is available, (previous - last) x 100 /
// previous, so that a line that grew shows a negative change, the last
// matching line counting and replacing the baseline's change. 100 where the
// counterpart's amplitude is 0 or below. A line matches by its trimmed,
// non-empty label (case-sensitive) or by its frequency rounded to 0.01 Hz.
// NoCounterpartChange for a line without counterpart. An index outside the
// arrays changes only what exists.
bool ComparePeakLines(DiagnosisResults &last, const DiagnosisResults &baseline, const DiagnosisResults &previous,
                      qsizetype index, bool baselineAvailable, bool previousAvailable);

// The measurement date as the report prints it: the short date, followed by
// the time of day when that is not midnight.
QString DiagnosisDateText(double serial);

// A change as "+ 12.50" or "(- 3.25)"; the marker as "(" Unknown ")".
QString ChangeText(float change);
