/*
 * Reads one transfer batch and prints its rows in a single pass, with the caller's printer loading
 * and drawing each measurement. A failed read or an empty batch returns before the document is
 * opened; every later path reaches EndDoc. From then on a row that fails adds a line to Problems
 * and the walk continues, so only AbortRequested ends it early.
 */
#include "reports/transferreport.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "database/measurementcommon.h"
#include "database/reportqueries.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"
#include "reports/reportheading.h"

#include <QLocale>
#include <QTextDocument>

QString TransferBatchLine(double transDate)
{
    // With "AP" in the format the hours run on the 12-hour clock, so 14:05 is shown as 02:05 with
    // the locale's afternoon mark.
    const QTime time = SerialToDateTime(transDate).time();
    return GetMessageText(QStringLiteral("Transferred measurements"), 449) + QStringLiteral(" : ")
        + ReportLongDate(transDate) + QLatin1Char(' ') + QLocale().toString(time, QStringLiteral("hh:mm AP"));
}

TransferReportOutcome PrintTransferReport(ReportDocument &control, DbConnection &db, quint8 filter, double transDate,
                                          qint32 lines, TransferEntryPrinter &printer, QByteArrayView headerRtf,
                                          const TransferReportHooks &hooks)
{
    AbortRequested = false;
    TransferReportOutcome outcome;
    const DbResult<QList<TransferBatchRow>> batch = ReadTransferBatch(db, transDate);
    if (!batch) {
        outcome.Problems << DbErrorText(batch.Error());
        return outcome;
    }
    outcome.Rows = batch->size();
    if (batch->isEmpty())
        return outcome;

    QString damaged;
    const std::unique_ptr<QTextDocument> heading = ReportHeadingDocument(headerRtf, &damaged);
    // Damage is only recorded; whatever could be read of the text is still used as the heading.
    if (!damaged.isEmpty())
        outcome.Problems << damaged;

    control.SetZoom(100);
    control.StartDoc();
    outcome.Started = true;
    PrintReportHeading(control, heading.get(), GetMessageText(QStringLiteral("TRANSFER REPORT"), 10007));
    control.SetTextAlign(ReportAlign::Centre);
    control.SetTextColor(QColor(0, 0, 0));
    control.SetFontName(QStringLiteral("Tahoma"));
    control.SetFontSize(10);
    // The date comes from the stored row, not from the argument. first() needs a non-empty batch,
    // which the early return above ensures.
    control.Paragraph(TransferBatchLine(batch->first().TransDate));
    control.Paragraph(QString());

    const qsizetype count = batch->size();
    for (qsizetype i = 0; i < count; ++i) {
        const TransferBatchRow &row = batch->at(i);
        const QString number = QString::number(i + 1);
        if (printer.LoadEntry(row.DataID)) {
            QString problem;
            // Result and problem text are judged separately: an entry can count as printed and
            // still add a problem, or be left out without one.
            if (printer.PrintEntry(filter, control, lines, number, &problem))
                ++outcome.Printed;
            if (!problem.isEmpty())
                outcome.Problems << problem;
        } else {
            outcome.Problems << QStringLiteral("%1. %2\\%3\\%4\\%5 could not be loaded")
                                    .arg(number, row.PlantName, row.MachineName, row.PointName, row.DirectionName);
        }
        // Calling an empty std::function throws, and the default hooks are empty, hence the tests.
        if (hooks.ProcessEvents)
            hooks.ProcessEvents();
        if (hooks.Progress)
            hooks.Progress(float(i + 1) / float(count));
        if (AbortRequested) {
            // A stop noticed after the last row cut nothing off, so it does not count as aborted:
            // with 5 rows, i = 4 gives 5 < 5, false.
            outcome.Aborted = i + 1 < count;
            break;
        }
    }
    control.EndDoc();
    return outcome;
}
