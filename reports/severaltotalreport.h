#pragma once

#include "reports/totalvaluereport.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextDocument;
class ReportDocument;

// The total value report of several machines: the filled report header, then
// one section per machine (heading "Machine: plant/machine", description,
// optionally the machine's picture, the seven-column table of its latest
// values and optionally its note of the day of its newest measurement),
// under the page title line "Orvanta|Total value Report|Page %d" on every
// page.

struct TotalReportSection
{
    QString PlantName, MachineName;
    std::optional<QString> Description; // as stored; none: it could not be read (or is null), no line
    QImage Picture;                     // null: none
    QList<TotalValueReportRow> Rows;    // the machine's latest values (text, cells 1 to 7)
    std::optional<QByteArray> NotesRtf; // none: no notes for this machine
};

struct TotalReportOptions
{
    bool IncludeNotes = true;
    bool IncludePicture = false;
};

// Column widths of the section table, fractions of the printable width.
inline constexpr double kSeveralTotalFractions[7] = {0.21, 0.15, 0.17, 0.12, 0.15, 0.10, 0.10};

// The point and direction columns of a row text: before and after its first
// "/" (the whole text and "" when it has none).
std::pair<QString, QString> SplitPointDirection(const QString &text);

// Builds the report as a new document of `control` (started and ended here)
// with `count` sections, section i given by `section(i)` when it is reached.
// AbortRequested is cleared first and checked between machines; a stop ends
// the document with the sections so far. The number of sections printed.
int PrintSeveralTotalValues(ReportDocument &control, const QTextDocument &header, int count,
                            const std::function<TotalReportSection(int index)> &section,
                            const TotalReportOptions &options);
