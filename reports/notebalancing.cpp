/*
 * Checks the balancing record stored with a day note and prints it into the preview, or an error
 * page in its place. The header document is filled first because both pages carry it. The record
 * then reaches the parser only if CheckBalancingRecord returned an empty text, so an empty Error
 * is the signal to go on.
 */
#include "reports/notebalancing.h"
#include "common/messages.h"

#include "common/bytereaders.h"
#include "common/capabilities.h"
#include "database/connection.h"
#include "database/machinenotes.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"

#include <QTextCursor>
#include <QTextDocument>

QString CheckBalancingRecord(QByteArrayView record, bool found)
{
    if (!found)
        return QStringLiteral("ERROR: Balancing file not found in Database");
    if (!record.startsWith("QM01"))
        return QStringLiteral("ERROR: File found is not Tremo K9 balancing file");
    const std::optional<qint32> length = ReadLongAt(record, 4);
    // The stored length leaves out one byte: a record of 501 bytes must hold 500 here.
    if (!length || static_cast<qint64>(*length) != record.size() - 1)
        return QStringLiteral("ERROR: Invalid balancing file size");
    const std::optional<qint32> version = ReadLongAt(record, 8);
    if (!version || (*version != 100 && *version != 110))
        return QStringLiteral("ERROR: Invalid balancing file version");
    return QString();
}

NoteBalancingOutcome PrintNoteBalancingReport(DbConnection &db, qint32 machineId, double noteDate,
                                              const BalancingReportSections &sections)
{
    NoteBalancingOutcome outcome;
    ReportPrinting *printing = TheService<ReportPrinting>();
    BalancingReportPrinter *printer = TheService<BalancingReportPrinter>();
    if (printing == nullptr || printer == nullptr) {
        outcome.Error = GetMessageText(QStringLiteral("The balancing report cannot be printed here."), 14372);
        return outcome;
    }

    // The page header: report text 12 filled for the machine and the shown day.
    QTextDocument header;
    QTextCursor cursor(&header);
    const DbResult<QByteArray> headerText = ReadReportText(12);
    if (headerText) {
        // The field filler gets a copy, so the record lookup and the printing below work with
        // noteDate unchanged.
        double day = noteDate;
        const ReportFillOutcome filled = ReplaceReportFields(db, *headerText, cursor, machineId, day);
        // A header problem does not stop the report; it is only passed on in HeaderReason, and the
        // header prints with whatever was inserted.
        if (!filled.Ok)
            outcome.HeaderReason = filled.Reason;
    } else {
        outcome.HeaderReason = DbErrorText(headerText.Error());
    }
    cursor.insertBlock();

    bool found = false;
    const DbResult<QByteArray> record = ReadBalancingData(db, machineId, noteDate, found);
    if (!record)
        outcome.Error = GetMessageText(QStringLiteral("ERROR: %1"), 14373).arg(DbErrorText(record.Error()));
    else
        outcome.Error = CheckBalancingRecord(*record, found);
    if (outcome.Error.isEmpty()) {
        QString reason;
        // A record that passes the checks can still be refused here; Report then stays false and
        // the parser's reason goes on the error page below.
        if (printer->ParseBalancingFile(*record, &reason)) {
            printer->PrintBalancingReport(printing->PreviewDocument(), header, noteDate, sections);
            printing->HideWordExport();
            outcome.Report = true;
        } else {
            outcome.Error = GetMessageText(QStringLiteral("ERROR: %1"), 14373).arg(reason);
        }
    }
    if (!outcome.Report)
        printer->PrintBalancingReportError(printing->PreviewDocument(), header, outcome.Error, noteDate);
    printing->ShowPreview();
    return outcome;
}
