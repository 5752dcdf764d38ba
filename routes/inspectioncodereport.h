#pragma once

#include "database/inspectioncodes.h"

#include <QDate>
#include <QVector>

class ReportDocument;

// The printed code list: title "Route inspection code" (Tahoma 20 pt, blue),
// the date line ("Date :" and `today` in the long format), and a table of
// the codes whose text, blanks removed at both ends, is longer than one
// character (number, text as stored), under the header "Code no." /
// "Description" shaded light blue. Starts and ends a new document on `control`.
void PrintInspectionCode(ReportDocument &control, const QVector<InspectionCodeRow> &codes, const QDate &today);
