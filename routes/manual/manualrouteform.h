#pragma once

#include "common/writeoutcome.h"
#include "routes/manual/manualroutefile.h"

#include <QList>
#include <QLocale>
#include <QString>

class ReportDocument;

// The paper form of a manual-measurement route, on which the process values
// are written down by hand: a page header ("Orvanta® Manual Entry List",
// "Page n"), the title, the database, route and record count, fill-in lines
// for the date and time, then per entry its record number, its place
// (plant\machine\point) and a table of the last value (two decimals in
// `locale`'s notation, -1.00 for none), an empty cell for the new value and
// the unit; the first entry of each machine (compared with the entry before,
// the first with machine 0) is followed by a comment box for that machine.
//
// Starts and ends the document on `control`; the outcome of ending it (the
// export file when one is named).
WriteOutcome PrintManualRouteForm(ReportDocument &control, const QString &databaseName, const QString &routeName,
                                  const QList<ManualRouteEntry> &entries, const QLocale &locale = QLocale());
