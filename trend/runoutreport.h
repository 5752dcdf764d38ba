#pragma once

#include "common/writeoutcome.h"
#include "trend/runout.h"

#include <QByteArray>
#include <QImage>

class ReportDocument;

// The coast-down report: the header (report text 9, or the title "COAST DOWN
// REPORT" when it holds no visible text), the location path, the measurement
// date, the plot picture and a table of every point (number, speed, amplitude
// and phase). `headerRtf` is the report text as stored; `picture` may be null
// (left out). Begins and ends a document of `doc`; the outcome is the end's
// (the export file named in `doc`, when there is one).
WriteOutcome PrintRunOutReport(ReportDocument &doc, const CoastDownCurve &curve, bool inHz, const QByteArray &headerRtf,
                       const QImage &picture);
