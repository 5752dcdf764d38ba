#pragma once

#include "common/writeoutcome.h"
#include "database/measurementrecords.h"
#include "instruments/lumex/lumexlogs.h"
#include "instruments/lumex/lumexunload.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class DbConnection;
class LumexLink;

// The kinds of measurement the Lumex unloads store.
enum class LumexRecordKind
{
    Spectrum,
    TimeSignal,
    Envelope,
};

// Stores one decoded record for a direction through the measurement writers,
// in one transaction of its own: nothing of it stays when a step fails.
WriteOutcome StoreLumexRecord(DbConnection &db, LumexRecordKind kind, qint32 directionId, MeasurementRecord &record);

// What became of the inspection codes of a codes-only file.
enum class LumexCodesEnd
{
    Appended,  // added to the day's note
    Held,      // the day's note holds them already (the file unloaded again): nothing added
    NoMachine, // the direction's machine cannot be read, or there is none
    Failed,    // the note could not be read or written: nothing added
};
// Appends the inspection codes of a spectrum that came without one (a
// codes-only file) to the note of the direction's machine for the day of
// `date`, unless that day's note holds them already (compared without
// regard to blanks), in one transaction: a card or collector unloaded again
// adds them once only. Appended and Held both count the file transferred.
// `why` gets the reason of NoMachine and Failed. Blank codes give Failed.
LumexCodesEnd AppendLumexCodesOnly(DbConnection &db, qint32 directionId, double date, const QString &codes,
                                   QString *why = nullptr);

// Report lines shared by the unloads: a direction that is gone (its line, the
// kind's line, an empty line); measurements found stored already (none for a
// count of 0); the stored counts; the listed totals and an empty line.
QStringList LumexDirectionGoneLines(qint32 directionId, const QString &kindLine);
QStringList LumexExistingLines(LumexRecordKind kind, qint32 count);
QStringList LumexTransferredLines(qint32 spectra, qint32 timeSignals, qint32 envelopes);
QStringList LumexTotalLines(qint32 spectra, qint32 timeSignals, qint32 envelopes);

// What an unload draws while it runs.
struct LumexUnloadHooks
{
    // The step bar: fraction and text ("*" shows the percentage).
    std::function<void(float fraction, const QString &text)> StepProgress;
    // The overall bar: fraction and the elapsed and remaining times.
    std::function<void(float fraction, const QString &text)> MainProgress;
    // The window's caption (the overall percentage).
    std::function<void(const QString &caption)> Caption;
};

// One unload of a route from the Lumex over the serial line: the three lists
// of the route's files, up to three passes per kind (spectra first, so that
// time signals and envelopes take their direction's date), the transfer log
// "Load_LX2PC.log" and the report of what was listed, stored, found stored
// and lost. The collector must be connected; StopRequested of the link's port
// (Escape) ends every wait.
class LumexSerialUnload
{
public:
    LumexSerialUnload(LumexLink &link, DbConnection &db, double transferDate);
    LumexSerialUnload(const LumexSerialUnload &) = delete;
    LumexSerialUnload &operator=(const LumexSerialUnload &) = delete;

    // The sum of the route list's "Measured" column (the list readers' limit).
    qint16 MeasuredTotal = 0;
    // INI "RouteMode"/"Quick" read "0": the spectra list by route name.
    bool QuickRouteMode = false;
    // Inspection codes into their names (default: the registry's names).
    std::function<QString(const QString &codes)> ExpandCodes;
    LumexUnloadHooks Hooks;

    // Texts of the progress displays (the window's captions).
    QString SpectrumCaption, TimeSignalCaption, EnvelopeCaption;
    QString ProgressCaption, ElapsedCaption, RemainingCaption;

    LumexUnloadList SpectrumList, TimeSignalList, EnvelopeList;
    // Codes-only files whose codes are in the day's note (added now or found
    // there from an earlier unload); codes that could not be written count
    // as a spectrum not saved.
    qint32 CodesOnlyCount = 0;
    float TotalBytes = 0;
    float BytesDone = 0;
    // Measurements stored by this unload.
    qint32 StoredCount = 0;

    // Runs the unload of route `routeName` (as the collector lists it) and
    // answers the report text (lines joined by CR LF).
    QString TransferLX2Route(const QString &routeName);

    // One pass over a kind's list (entries still pending; time signals and
    // envelopes only once dated).
    void TakeData_SP();
    void TakeData_TS();
    void TakeData_EN();
    // The dates of finished spectra to the time signals and envelopes of
    // their directions.
    void DateTimeSignalsAndEnvelopes();

    void UpDateMainProgress(qint64 bytes);
    // The report so far.
    QString Report() const { return m_report.join(QStringLiteral("\r\n")); }

private:
    void TakeDated(LumexRecordKind kind);
    void Line(const QString &text);
    void Blank() { Line(QString()); }
    bool ReadFile(LumexRecordKind kind, const QString &name, qint64 size, const QString &text, QByteArray &data);
    void ReportLost(const LumexUnloadList &list, LumexRecordKind kind);
    void ReportExisting(const LumexUnloadList &list, LumexRecordKind kind);
    // The database's answer for the entry: true when it is finished (stored
    // already) or must wait for the next pass (the check failed).
    bool FinishedByDatabase(LumexMeasurementEntry &e, LumexUnloadList &list, LumexRecordKind kind,
                            const QString &entryText);
    QString Expanded(const QString &codes) const;

    LumexLink &m_link;
    DbConnection &m_db;
    double m_transferDate = 0;
    QStringList m_report;
    LumexTransferLog m_reportFile;
    QElapsedTimer m_clock;
    float m_daysPerByte = 0;
    QString m_stepText;
};
