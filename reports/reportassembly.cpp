/*
 * Builds report text in a QTextDocument buffer and prints such a buffer into a ReportDocument. The
 * three report functions start with AssembleReportHeader, which empties the buffer, and then
 * append their own part at its end. Failures are gathered as lines in one outcome, so the buffer
 * may hold a partial report when Ok() is false.
 */
#include "reports/reportassembly.h"

#include "common/rtf.h"
#include "database/dbresult.h"
#include "database/machinedescription.h"
#include "reports/reportdocument.h"
#include "reports/reportfields.h"

#include <QTextCursor>
#include <QTextDocument>

namespace {

QTextCursor EndOf(QTextDocument &buffer)
{
    QTextCursor cursor(&buffer);
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

void Fill(DbConnection &db, QTextCursor &cursor, const QByteArray &text, qint32 machineId, double noteDate,
          ReportAssemblyOutcome &outcome)
{
    const ReportFillOutcome filled = ReplaceReportFields(db, text, cursor, machineId, noteDate);
    if (!filled.Ok)
        outcome.Problems << filled.Reason;
}

void History(DbConnection &db, QTextDocument &buffer, const QByteArray &body, qint32 machineId, quint8 mode,
             qint32 count, ReportAssemblyOutcome &outcome)
{
    QTextCursor cursor = EndOf(buffer);
    // Required by the call but not read afterwards: a machine without notes adds no problem
    // through it.
    bool found = false;
    const ReportFillOutcome filled =
        FillNotesHistory(db, machineId, mode, count, true, cursor, body, found);
    if (!filled.Ok)
        outcome.Problems << filled.Reason;
}

} // namespace

ReportAssemblyOutcome AssembleReportHeader(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                           qint32 machineId)
{
    ReportAssemblyOutcome outcome;
    buffer.clear();
    QTextCursor cursor(&buffer);
    Fill(db, cursor, header, machineId, 0, outcome);
    // Taken anew, so the break lands after all filled text wherever Fill left the cursor.
    cursor = EndOf(buffer);
    cursor.insertBlock();
    return outcome;
}

ReportAssemblyOutcome AssembleJobReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                        const QByteArray &body, const QList<qint32> &machines)
{
    ReportAssemblyOutcome outcome = AssembleReportHeader(db, buffer, header, 0);
    for (qint32 machineId : machines) {
        QTextCursor cursor = EndOf(buffer);
        // The header already ended with a break, so the first machine gets an empty paragraph
        // above it.
        cursor.insertBlock();
        History(db, buffer, body, machineId, 1, 1, outcome);
    }
    return outcome;
}

ReportAssemblyOutcome AssembleHistoryReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                            const QByteArray &body, qint32 machineId, quint8 mode, qint32 count)
{
    ReportAssemblyOutcome outcome = AssembleReportHeader(db, buffer, header, machineId);
    // Mode 0 drops the caller's count: mode 0 with 12 passes 0, mode 2 with 12 passes 12.
    History(db, buffer, body, machineId, mode, mode == 0 ? 0 : count, outcome);
    return outcome;
}

ReportAssemblyOutcome AssembleDescriptionReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                                qint32 machineId)
{
    ReportAssemblyOutcome outcome = AssembleReportHeader(db, buffer, header, machineId);
    const DbResult<MachineDescription> description = ReadMachineDescription(db, machineId);
    if (!description) {
        outcome.Problems << DbErrorText(description.Error());
        // The filled header stays in the buffer.
        return outcome;
    }
    QTextCursor cursor = EndOf(buffer);
    const RtfReadResult read = InsertRtf(cursor, description->Description);
    // Warnings count as problems: Ok() turns false even when text was inserted.
    outcome.Problems << read.Warnings;
    return outcome;
}

void PrintReportBuffer(ReportDocument &control, const QTextDocument &buffer, bool setZoom)
{
    // Replaces whatever `control` held, so it must come before any content.
    control.StartDoc();
    if (setZoom)
        control.SetZoom(100);
    control.Paragraph(QStringLiteral("   "));
    // Goes through RTF into a new paragraph below the blanks; `buffer` itself is unchanged.
    control.RichText(buffer);
    // Fits the tables, settles the page ends and writes the export file if one is set.
    control.EndDoc();
}
