#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class DbConnection;
class ReportDocument;
class TransferEntryPrinter;

// The transfer report: one entry per ordinary spectrum of a transfer batch
// (the measurements stored under one TransDate), in hierarchy order, under
// the transfer report header (report text 6) or the title "TRANSFER REPORT",
// and the batch line with the batch's date and time.

struct TransferReportHooks
{
    // Lets the interface process pending events; called after each row.
    std::function<void()> ProcessEvents;
    // The progress after each row: the row's position (1-based) / the rows.
    std::function<void(float fraction)> Progress;
};

struct TransferReportOutcome
{
    bool Started = false; // a document was started (the batch has rows)
    qsizetype Rows = 0;   // ordinary spectra of the batch
    qsizetype Printed = 0;
    bool Aborted = false; // AbortRequested stopped the walk
    // What was left out or could not be read (the batch read, a spectrum
    // that did not load, a damaged header), one line each.
    QStringList Problems;
};

// Builds the report of batch `transDate` as a new document of `control`
// (started and ended here); an empty batch starts none. Each row is loaded
// into `printer` and printed with `filter` (0 all, 1 warning or above, 2
// danger), `lines` ordered lines and its running number n (n counts every
// row, printed or not). AbortRequested is cleared first and checked after
// each row; a stop ends the document with the entries printed so far.
// `headerRtf` is report text 6, printed unchanged unless it holds no
// visible text.
TransferReportOutcome PrintTransferReport(ReportDocument &control, DbConnection &db, quint8 filter, double transDate,
                                          qint32 lines, TransferEntryPrinter &printer, QByteArrayView headerRtf,
                                          const TransferReportHooks &hooks = {});

// The batch line: "Transferred measurements : " + the long date + " " + the
// medium time of `transDate`.
QString TransferBatchLine(double transDate);
