#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class DbConnection;
class QTextDocument;
class ReportDocument;

// The report buffer of the job, notes history and machine description
// reports: the header report text filled for a machine (or none) and note
// date 0, a line break, then each report's own part. Every step goes on
// when one fails; what failed is named in Problems, one line each.

struct ReportAssemblyOutcome
{
    QStringList Problems;
    bool Ok() const { return Problems.isEmpty(); }
};

// Report text numbers of the three reports.
namespace ReportTextNo {
constexpr int JobHeader = 1, JobBody = 2, HistoryHeader = 3, HistoryBody = 4, DescriptionHeader = 5;
} // namespace ReportTextNo

// Empties `buffer`, fills `header` for `machineId` (0: no machine) and note
// date 0 into it, and adds a line break. The cursor stands at the end.
ReportAssemblyOutcome AssembleReportHeader(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                           qint32 machineId);

// The job report: the header for no machine, then for each machine of
// `machines`, in order, a line break and `body` filled for the machine and
// its newest note ("No notes !!!" when it has none).
ReportAssemblyOutcome AssembleJobReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                        const QByteArray &body, const QList<qint32> &machines);

// The notes history of one machine: the header, then `body` once per note
// taken in, newest first. Modes: 0 every note, 1 the last `count` notes (0:
// all), 2 the notes of the last `count` months of 30 days. A day note without
// text or picture is left out (and not counted).
ReportAssemblyOutcome AssembleHistoryReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                            const QByteArray &body, qint32 machineId, quint8 mode, qint32 count);

// The description report: the header, then the machine's description as
// rich text (a machine without one adds a single blank).
ReportAssemblyOutcome AssembleDescriptionReport(DbConnection &db, QTextDocument &buffer, const QByteArray &header,
                                                qint32 machineId);

// The print-out of the buffer as a new document of `control`: zoom 100 when
// `setZoom`, a paragraph of three blanks, the buffer's rich text.
void PrintReportBuffer(ReportDocument &control, const QTextDocument &buffer, bool setZoom);
