#pragma once

#include "common/capabilities.h"

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class DbConnection;

// The balancing report of a day note: the balancing record stored with the
// note of a machine and day, printed through the BalancingReportPrinter
// service into the print preview (ReportPrinting service), or a one-page
// error report when the record is missing or is no balancing file.

// The first failing check of a record, in this order, as the error text the
// report shows; empty when the record passes. Every field is read inside the
// record (a field that does not lie wholly inside it fails its check):
//   not found                       "ERROR: Balancing file not found in Database"
//   bytes 0..3 not "QM01"            "ERROR: File found is not Tremo K9 balancing file"
//   int32 at 4 not size - 1          "ERROR: Invalid balancing file size"
//   int32 at 8 neither 100 nor 110   "ERROR: Invalid balancing file version"
QString CheckBalancingRecord(QByteArrayView record, bool found);

struct NoteBalancingOutcome
{
    bool Report = false; // the report was printed (false: the error page)
    QString Error;       // the error page's text
    QString HeaderReason; // why the page header could not be filled completely; empty when it was
};

// Prints the balancing report of machine `machineId`'s note of day `noteDate`
// and shows it in the preview (modal; returns when it closes). The page
// header is report text 12 with its placeholders filled for the machine and
// that day. The report holds the optional sections of `sections` (the notes
// window passes all; the balancing report window the stored choice). Without
// the printer and preview services nothing is printed and Error says so.
NoteBalancingOutcome PrintNoteBalancingReport(DbConnection &db, qint32 machineId, double noteDate,
                                              const BalancingReportSections &sections);
