/*
 * Unloads a route's measurements from the collector over the serial link into the database and
 * writes the report. TransferLX2Route fetches three lists, then makes three passes over each kind,
 * where finished entries are skipped and pending ones tried again. Spectra must be done first:
 * their files carry the measurement date, which DateTimeSignalsAndEnvelopes hands on to the time
 * signals and envelopes of the same direction. Pending and Attempts of each entry decide both what
 * is retried and what is listed as lost. BytesDone and TotalBytes drive the progress display
 * throughout.
 */
#include "instruments/lumex/lumexserialtransfer.h"

#include "common/bytecodec.h"
#include "common/formats.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "database/connection.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytransaction.h"
#include "database/inspectioncodes.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/measurementwriters.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexrecords.h"
#include "instruments/serial/instrumentseriallink.h"

#include <QDateTime>
#include <QFile>
#include <QTime>

#include <cmath>

namespace {

// Enough for the two 32-bit values at offsets 0 and 4 that hold the date, so the whole file need
// not be read to learn it.
constexpr qint64 kLumexHeaderRead = 10;
constexpr int kLumexPasses = 3;

QString LumexUnloadMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// "hh:mm:ss" of a number of days.
QString LumexClockText(double days)
{
    // Negative times count as 0 and whole days are dropped: 0.001 days is 86.4 seconds and shows
    // "00:01:26", while 1.5 days shows "12:00:00".
    const qint64 seconds = qint64(std::llround(std::max(0.0, days) * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(int(seconds)).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

// Puts one measurement into its own transaction, so that it is stored completely or not at all and
// a later failure cannot undo it. A failed commit is turned into a failed outcome; callers
// therefore need to look at IsWritten only.
WriteOutcome StoreLumexRecord(DbConnection &db, LumexRecordKind kind, qint32 directionId, MeasurementRecord &record)
{
    HierarchyTransaction transaction(db);
    WriteOutcome outcome;
    switch (kind) {
    case LumexRecordKind::Spectrum: outcome = SaveSpectrumData(db, directionId, record); break;
    case LumexRecordKind::TimeSignal: outcome = SaveTimeSignalData(db, directionId, record); break;
    case LumexRecordKind::Envelope: outcome = SaveEnvelopeData(db, directionId, record); break;
    }
    if (!outcome.IsWritten()) {
        transaction.Rollback();
        return outcome;
    }
    if (!transaction.Commit())
        return WriteOutcome::Failed(db.LastError().description);
    return outcome;
}

// Three lines, the last one empty to set the block apart in the report. The caller supplies the
// middle line, which says what kind of measurement was lost.
QStringList LumexDirectionGoneLines(qint32 directionId, const QString &kindLine)
{
    return {LumexUnloadMsg("Direction with ID", 519) + QStringLiteral(" = ") + QString::number(directionId) + u' '
                + LumexUnloadMsg("does not exist anymore in the database!", 520),
            kindLine, QString()};
}

QStringList LumexExistingLines(LumexRecordKind kind, qint32 count)
{
    // No count, no lines: callers can add the result without testing it first.
    if (count <= 0)
        return {};
    const bool one = count == 1;
    QString first, last;
    switch (kind) {
    case LumexRecordKind::Spectrum:
        first = one ? LumexUnloadMsg("A spectrum with the same date and time does already exist in the database", 525)
                    : LumexUnloadMsg("Several spectra with the same date and time do already exist to in the database",
                                     526);
        last = one ? LumexUnloadMsg("spectrum not transferred!", 527) : LumexUnloadMsg("spectra not transferred!", 10037);
        break;
    case LumexRecordKind::TimeSignal:
        first = one ? LumexUnloadMsg("A time signal with the same date and time does already exist in the database",
                                     8023)
                    : LumexUnloadMsg(
                          "Several time signal with the same date and time do already exist to in the database", 8025);
        last = LumexUnloadMsg("time signal not transferred!", 8024);
        break;
    case LumexRecordKind::Envelope:
        first = one ? LumexUnloadMsg("A envelope with the same date and time does already exist in the database", 8026)
                    : LumexUnloadMsg("Several envelope with the same date and time do already exist to in the database",
                                     8028);
        last = LumexUnloadMsg("envelope not transferred!", 8027);
        break;
    }
    return {first, QString::number(count) + u' ' + last, QString()};
}

// Unlike LumexTotalLines, this block has no empty line at its end.
QStringList LumexTransferredLines(qint32 spectra, qint32 timeSignals, qint32 envelopes)
{
    return {QString::number(spectra) + u' ' + LumexUnloadMsg("spectra measurements transfered", 4036),
            QString::number(timeSignals) + u' ' + LumexUnloadMsg("time signal measurements transfered", 8029),
            QString::number(envelopes) + u' ' + LumexUnloadMsg("envelope measurements transfered", 8030)};
}

QStringList LumexTotalLines(qint32 spectra, qint32 timeSignals, qint32 envelopes)
{
    return {LumexUnloadMsg("Total spectra to transfer", 518) + QStringLiteral(": ") + QString::number(spectra),
            LumexUnloadMsg("Total time signal to transfer", 8014) + QStringLiteral(": ") + QString::number(timeSignals),
            LumexUnloadMsg("Total envelope to transfer", 8015) + QStringLiteral(": ") + QString::number(envelopes),
            QString()};
}

// Adds inspection codes that came without a spectrum to the machine's note of the given date. Held
// means that the note has the text already; callers treat it as success like Appended, which lets
// the same codes be unloaded twice without doubling them in the note.
LumexCodesEnd AppendLumexCodesOnly(DbConnection &db, qint32 directionId, double date, const QString &codes,
                                   QString *why)
{
    // Every exit goes through here, so `why` is also cleared on success and never keeps an older
    // reason.
    const auto end = [why](LumexCodesEnd e, const QString &reason = QString()) {
        if (why)
            *why = reason;
        return e;
    };
    if (codes.trimmed().isEmpty())
        return end(LumexCodesEnd::Failed, GetMessageText(QStringLiteral("the file holds no inspection codes."), 14729));
    // Notes belong to machines, not directions, so the machine must be found first; an ID of 0
    // counts as none.
    DirectionPath path;
    if (!GetDirectionPath(db, directionId, path) || path.MachineID == 0)
        return end(LumexCodesEnd::NoMachine, GetMessageText(QStringLiteral("the direction's machine cannot be read."), 14730));
    // Opened before the note is looked at, so that the check and the append belong to the same
    // transaction.
    HierarchyTransaction transaction(db);
    const DbResult<bool> held = DayNoteHoldsText(db, path.MachineID, date, codes);
    if (!held)
        return end(LumexCodesEnd::Failed, DbErrorText(held.Error()));
    if (*held)
        return end(LumexCodesEnd::Held);
    QString text = codes;
    const WriteOutcome outcome = AppendMachineNote(db, path.MachineID, date, text);
    // The commit is tried only after a successful append. When the append gives no reason, as can
    // happen if the commit is what failed, the database's last error is used instead.
    if (!outcome.IsWritten() || !transaction.Commit())
        return end(LumexCodesEnd::Failed, outcome.Reason.isEmpty() ? DbErrorText(db.LastError()) : outcome.Reason);
    return end(LumexCodesEnd::Appended);
}

LumexSerialUnload::LumexSerialUnload(LumexLink &link, DbConnection &db, double transferDate)
    : m_link(link)
    , m_db(db)
    , m_transferDate(transferDate)
{
    SpectrumCaption = LumexUnloadMsg("Spectrum measurements", 8004);
    TimeSignalCaption = LumexUnloadMsg("Time signal measurements", 8005);
    EnvelopeCaption = LumexUnloadMsg("Envelope measurements", 8006);
    ProgressCaption = LumexUnloadMsg("Route transfer progress", 8033);
    ElapsedCaption = LumexUnloadMsg("Elapsed time", 8042);
    RemainingCaption = LumexUnloadMsg("Remaining time", 8043);
    // Started here so that elapsed() has a valid start even before a run; TransferLX2Route
    // restarts it.
    m_clock.start();
}

// A caller's ExpandCodes replaces the built-in expansion entirely; without one the code names come
// from GetInspectionCodeName.
QString LumexSerialUnload::Expanded(const QString &codes) const
{
    if (ExpandCodes)
        return ExpandCodes(codes);
    return ExpandInspectionCodes(codes, [](qint32 code) { return GetInspectionCodeName(code); });
}

// Every report line goes both to the list in memory, from which the result is made, and to a
// report file that is removed when the run ends.
void LumexSerialUnload::Line(const QString &text)
{
    m_report << text;
    m_reportFile.AddLine(text);
}

// `bytes` is what has arrived of the file being read, while BytesDone covers the files before it.
// With 20000 bytes in total, 5000 done and 1000 arriving, the caption shows 30.0%.
void LumexSerialUnload::UpDateMainProgress(qint64 bytes)
{
    // Keeps the division below from a zero total, and so leaves the main progress still while the
    // lists are being fetched.
    if (TotalBytes <= 0)
        return;
    const double done = double(BytesDone) + double(bytes);
    if (Hooks.Caption)
        Hooks.Caption(QString::number(done * 100.0 / double(TotalBytes), 'f', 1) + QStringLiteral("% ")
                      + ProgressCaption);
    const double elapsedDays = double(m_clock.elapsed()) / 1000.0 * double(1.0f / 86400.0f);
    // Reckoned from the fixed rate set in TransferLX2Route, not from the speed measured so far:
    // 14000 bytes left give about 2.9 seconds, shown as "00:00:03". A negative rest is shown as
    // zero by LumexClockText.
    const double remainingDays = (double(TotalBytes) - done) * double(m_daysPerByte);
    if (Hooks.MainProgress)
        Hooks.MainProgress(float(std::min(1.0, done / double(TotalBytes))),
                           ElapsedCaption + QStringLiteral(": ") + LumexClockText(elapsedDays)
                               + QStringLiteral("    ") + RemainingCaption + QStringLiteral(": ")
                               + LumexClockText(remainingDays));
}

bool LumexSerialUnload::ReadFile(LumexRecordKind kind, const QString &name, qint64 size, const QString &text,
                                 QByteArray &data)
{
    // The link's progress callback shows this text while the bytes arrive, so it has to be set
    // before the read starts.
    m_stepText = text;
    switch (kind) {
    case LumexRecordKind::Spectrum: return m_link.GetDataFromLX_SP(name, data, size);
    case LumexRecordKind::TimeSignal: return m_link.GetDataFromLX_TS(name, data, size);
    case LumexRecordKind::Envelope: return m_link.GetDataFromLX_EN(name, data, size);
    }
    return false;
}

// Makes one pass over the spectra still pending. An entry is finished by setting Pending to 0; any
// other way out leaves it for the next pass. MeasDate is filled in here, and the time signals and
// envelopes cannot be fetched without it.
void LumexSerialUnload::TakeData_SP()
{
    if (Hooks.StepProgress)
        Hooks.StepProgress(0, QStringLiteral("*"));
    const bool namedList = NamedListSupported();
    for (LumexMeasurementEntry &e : SpectrumList.Entries) {
        if (e.Pending == 0)
            continue;
        // Counted before anything can fail, because ReportLost lists only entries that were really
        // tried.
        ++e.Attempts;
        auto failedRead = [&] {
            ++e.Pending;
            // The size is added to BytesDone after every attempt, so a file to be read again must
            // enlarge the total too. If a 4000-byte file out of 10000 fails, 4000 of 14000 are
            // done and 10000 are still to come.
            TotalBytes += float(e.FileSize);
        };
        // A lambda called on the spot, so that each `return` inside ends only this entry and still
        // reaches the byte count below it.
        [&] {
            // No destination means that the direction is gone from the database. Trying again
            // cannot help, so it is reported once and finished, and it does not appear among the
            // lost ones.
            if (e.Destination.isEmpty()) {
                for (const QString &line : LumexDirectionGoneLines(e.DirectionID, LumexUnloadMsg("(one) spectrum not transferred!", 521)))
                    Line(line);
                e.Pending = 0;
                return;
            }
            const QString entryText = SpectrumCaption + u' ' + e.Destination;
            if (Hooks.StepProgress)
                Hooks.StepProgress(0, entryText);
            QByteArray header;
            // Reading the start of the file first gives the date, and with it a measurement the
            // database already holds can be skipped without transferring all of it.
            if (!ReadFile(LumexRecordKind::Spectrum, e.FileName, kLumexHeaderRead, e.Destination, header)) {
                failedRead();
                return;
            }
            const auto date = DecodeLumexDate(GetInt32(header, 0), GetInt32(header, 4));
            if (!date) {
                // A file of inspection codes only.
                QByteArray block;
                if (!ReadFile(LumexRecordKind::Spectrum, e.FileName, e.FileSize, e.Destination, block)) {
                    failedRead();
                    return;
                }
                // A file without a date and without codes has nothing to store; it is finished
                // without being counted or reported.
                const QString codes = LumexInspectionCodesText(block);
                if (!codes.isEmpty()) {
                    QString why;
                    // The file gives no date of its own, so the codes go to the note under the
                    // current date.
                    const LumexCodesEnd end = AppendLumexCodesOnly(
                        m_db, e.DirectionID, DateTimeToSerial(QDateTime::currentDateTime()), Expanded(codes), &why);
                    if (end != LumexCodesEnd::Appended && end != LumexCodesEnd::Held) {
                        // Not in the note: said and tried again as a save
                        // that failed.
                        Line(LumexUnloadMsg("Can't save the spectrum to this destination", 524) + u' '
                             + e.Destination + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
                        Line(LumexUnloadMsg("(one) spectrum not transferred!", 521));
                        Blank();
                        return;
                    }
                    ++CodesOnlyCount;
                }
                e.Pending = 0;
                return;
            }
            // A file dated 30 December 1899, 00:00:00 is not read further: it
            // stays pending as it was, is asked for again at the next pass and
            // is listed as lost after the last.
            if (*date == 0)
                return;
            // Needed by the database check on the next line, and kept even when the spectrum
            // exists already, so that its time signal and envelope can still be dated.
            e.MeasDate = *date;
            // Also true when the database could not be asked; the entry then stays pending.
            if (FinishedByDatabase(e, SpectrumList, LumexRecordKind::Spectrum, entryText))
                return;
            QByteArray block;
            if (!ReadFile(LumexRecordKind::Spectrum, e.FileName, e.FileSize, entryText, block)) {
                failedRead();
                return;
            }
            LumexBlockFault fault = LumexBlockFault::None;
            auto decoded = DecodeLumexSpectrum(
                block, m_transferDate, namedList, [this](const QString &codes) { return Expanded(codes); }, &fault);
            if (decoded.IsRefused() || decoded.Records.isEmpty()) {
                // Short of its lines: read again. A header that cannot be
                // taken leaves the entry as it is for the next pass.
                if (fault != LumexBlockFault::Header)
                    failedRead();
                return;
            }
            MeasurementRecord record = decoded.Records.first();
            // Taken again from the decoded record, so that the dependent measurements get exactly
            // the date the spectrum is stored under.
            e.MeasDate = record.MeasDate;
            const WriteOutcome outcome = StoreLumexRecord(m_db, LumexRecordKind::Spectrum, e.DirectionID, record);
            if (outcome.IsWritten()) {
                ++SpectrumList.SavedCount;
                ++StoredCount;
                e.Pending = 0;
                return;
            }
            Line(LumexUnloadMsg("Can't save the spectrum to this destination", 524) + u' ' + e.Destination
                 + (outcome.Reason.isEmpty() ? QString() : QStringLiteral(": ") + outcome.Reason));
            Line(LumexUnloadMsg("(one) spectrum not transferred!", 521));
            Blank();
            // The entry stays pending as it is: tried again at the next pass,
            // and listed as lost after the last.
        }();
        // Runs for every outcome, failures included. The progress call passes 0 because this file
        // is now part of BytesDone.
        BytesDone += float(e.FileSize);
        UpDateMainProgress(0);
    }
}

void LumexSerialUnload::TakeData_TS()
{
    TakeDated(LumexRecordKind::TimeSignal);
}

void LumexSerialUnload::TakeData_EN()
{
    TakeDated(LumexRecordKind::Envelope);
}

// Makes one pass over the time signals or the envelopes, which differ only in list, texts, decoder
// and writer. It works like the spectrum pass, except that the date is already known from the
// spectrum, so no header is read beforehand.
void LumexSerialUnload::TakeDated(LumexRecordKind kind)
{
    const bool time = kind == LumexRecordKind::TimeSignal;
    LumexUnloadList &list = time ? TimeSignalList : EnvelopeList;
    const QString caption = time ? TimeSignalCaption : EnvelopeCaption;
    const QString lostLine = time ? LumexUnloadMsg("time signal measuement not transferred!", 10051)
                                  : QStringLiteral("1 ") + LumexUnloadMsg("envelope not transferred!", 8027);
    if (Hooks.StepProgress)
        Hooks.StepProgress(0, QStringLiteral("*"));
    for (LumexMeasurementEntry &e : list.Entries) {
        // An entry still without a date has no finished spectrum of its direction. It is passed
        // over before Attempts is counted, so it is not listed as lost either.
        if (e.Pending == 0 || e.MeasDate == 0)
            continue;
        ++e.Attempts;
        auto failedRead = [&] {
            ++e.Pending;
            TotalBytes += float(e.FileSize);
        };
        [&] {
            if (e.Destination.isEmpty()) {
                for (const QString &line : LumexDirectionGoneLines(e.DirectionID, lostLine))
                    Line(line);
                e.Pending = 0;
                return;
            }
            const QString entryText = caption + u' ' + e.Destination;
            if (Hooks.StepProgress)
                Hooks.StepProgress(0, entryText);
            // Asked before any reading: a measurement that is already stored costs no transfer
            // time at all.
            if (FinishedByDatabase(e, list, kind, entryText))
                return;
            QByteArray block;
            if (!ReadFile(kind, e.FileName, e.FileSize, entryText, block)) {
                failedRead();
                return;
            }
            LumexBlockFault fault = LumexBlockFault::None;
            // The date is passed in from the entry, so the measurement is stored under the same
            // date as its spectrum.
            auto decoded = time ? DecodeLumexTimeSignal(block, e.MeasDate, m_transferDate, &fault)
                                : DecodeLumexEnvelope(block, e.MeasDate, m_transferDate, &fault);
            if (decoded.IsRefused() || decoded.Records.isEmpty()) {
                // A fault in the header leaves Pending as it was, without adding to the total; the
                // entry is still above 0 and comes up again in the next pass.
                if (fault != LumexBlockFault::Header)
                    failedRead();
                return;
            }
            MeasurementRecord record = decoded.Records.first();
            const WriteOutcome outcome = StoreLumexRecord(m_db, kind, e.DirectionID, record);
            if (outcome.IsWritten()) {
                ++list.SavedCount;
                ++StoredCount;
                e.Pending = 0;
                return;
            }
            // Pending is not touched after a failed save, so the next pass reads the file and
            // tries again, and this message can appear once for each pass.
            Line((time ? LumexUnloadMsg("Can't save the time signal to this destination", 10052)
                       : LumexUnloadMsg("Can't save the envelope to this destination", 10053))
                 + u' ' + e.Destination
                 + (outcome.Reason.isEmpty() ? QString() : QStringLiteral(": ") + outcome.Reason));
            Line(QStringLiteral("1 ")
                 + (time ? LumexUnloadMsg("time signal not transferred!", 10049)
                         : LumexUnloadMsg("envelope not transferred!", 8027)));
            Blank();
        }();
        BytesDone += float(e.FileSize);
        UpDateMainProgress(0);
    }
}

// Gives time signals and envelopes the date of the spectrum of the same direction. If the spectrum
// of direction 12 is finished with date 45000.5, both its time signal and its envelope get
// 45000.5. Should a direction have several finished spectra, the last in the list counts.
void LumexSerialUnload::DateTimeSignalsAndEnvelopes()
{
    for (LumexUnloadList *list : {&TimeSignalList, &EnvelopeList}) {
        for (LumexMeasurementEntry &e : list->Entries) {
            for (const LumexMeasurementEntry &s : SpectrumList.Entries) {
                // Pending must be 0 as well: a spectrum whose date is known but which is not yet
                // in the database must not date anything.
                if (s.DirectionID == e.DirectionID && s.MeasDate != 0 && s.Pending == 0)
                    e.MeasDate = s.MeasDate;
            }
        }
    }
}

void LumexSerialUnload::ReportLost(const LumexUnloadList &list, LumexRecordKind kind)
{
    QStringList lost;
    for (const LumexMeasurementEntry &e : list.Entries) {
        // Entries never tried, for instance after a stop, have Attempts 0 and are left out;
        // finished ones have Pending 0.
        if (e.Attempts != 0 && e.Pending > 0)
            lost << e.Destination;
    }
    if (lost.isEmpty())
        return;
    QString header, count;
    switch (kind) {
    case LumexRecordKind::Spectrum:
        header = LumexUnloadMsg("Communication error when transferring spectra to the following destination", 8017);
        count = LumexUnloadMsg(" spectra measurements not transferred!", 8018);
        break;
    case LumexRecordKind::TimeSignal:
        header = LumexUnloadMsg(
            "Communication error when transferring time signals measurements to the following destination", 8019);
        count = QStringLiteral(" ") + LumexUnloadMsg("time signal measurements not transferred!", 8020);
        break;
    case LumexRecordKind::Envelope:
        header = LumexUnloadMsg(
            "Communication error when transferring envelope measurements to the following destination", 8021);
        count = LumexUnloadMsg("envelope spectra measurements not transferred!", 10050);
        break;
    }
    Line(header + QStringLiteral(": "));
    for (const QString &destination : lost)
        Line(destination);
    Blank();
    Line(QString::number(lost.size()) + u' ' + count);
    Blank();
}

void LumexSerialUnload::ReportExisting(const LumexUnloadList &list, LumexRecordKind kind)
{
    for (const QString &line : LumexExistingLines(kind, list.ExistCount))
        Line(line);
}

// Tells whether the entry needs no more work in this pass. True stands for two cases: the
// measurement exists and the entry is finished, or the query failed and the entry stays pending.
// Only false lets the caller go on to read the file. MeasDate must be set before the call.
bool LumexSerialUnload::FinishedByDatabase(LumexMeasurementEntry &e, LumexUnloadList &list, LumexRecordKind kind,
                                           const QString &entryText)
{
    const DbResult<bool> stored = kind == LumexRecordKind::Spectrum ? FindDataByDate(m_db, e.DirectionID, e.MeasDate)
                                  : kind == LumexRecordKind::TimeSignal
                                      ? FindTimeSignalByDate(m_db, e.DirectionID, e.MeasDate)
                                      : FindEnvelopeByDate(m_db, e.DirectionID, e.MeasDate);
    if (!stored) {
        // The database could not be asked: the entry waits for the next pass
        // as it is.
        return true;
    }
    if (!*stored)
        return false;
    ++list.ExistCount;
    if (Hooks.StepProgress) {
        // The file itself is not read, so the step bar is run from 0 to 1 in 51 calls to show the
        // entry as done.
        for (int k = 0; k <= 50; ++k)
            Hooks.StepProgress(float(k) / 50.0f, entryText);
    }
    e.Pending = 0;
    return true;
}

// Runs the complete unload of one route and returns the report. Lists, counts and progress start
// afresh, the work is done inside a lambda, and whatever way that ends, the closing part below it
// reports, closes the logs and gives the link its old callback back.
QString LumexSerialUnload::TransferLX2Route(const QString &routeName)
{
    InstrumentSerialLink &port = m_link.Port();
    const auto oldProgress = m_link.Progress;
    // The callback holds `this`, so the old one has to be put back at the end; otherwise the link
    // could call into an object that no longer exists.
    m_link.Progress = [this](qint64 received, qint64 expected) {
        UpDateMainProgress(received);
        if (Hooks.StepProgress && expected > 0)
            Hooks.StepProgress(float(double(received) / double(expected)), m_stepText);
    };

    LumexTransferLog log;
    log.OpenLog(QString::fromLatin1(kLumexUnloadLog));
    log.WriteHeader(QStringLiteral("Get route measurement from LX to PC"), routeName);
    m_report.clear();
    // Must be open before the first call of Line, which writes to it.
    m_reportFile.OpenLog(QString::fromLatin1(kLumexUnloadReport));
    CodesOnlyCount = 0;
    TotalBytes = 0;
    BytesDone = 0;
    // New lists also bring the saved and existing counts back to their starting values.
    SpectrumList = TimeSignalList = EnvelopeList = LumexUnloadList();
    m_clock.restart();
    m_link.PXAttn(1);

    auto listOf = [&](LumexListKind kind, const char *name) {
        log.Add2Log(QStringLiteral("<<START to take LIST OF %1 >>").arg(QLatin1String(name)));
        const auto step = [this, kind](float fraction) {
            if (!Hooks.StepProgress)
                return;
            const QString text = kind == LumexListKind::Spectra ? LumexUnloadMsg("Reading spectra route list", 8011)
                                 : kind == LumexListKind::TimeSignals
                                     ? LumexUnloadMsg("Reading time signal route list", 8012)
                                     : LumexUnloadMsg("Reading envelope route list", 8013);
            Hooks.StepProgress(fraction, text + (fraction == 0 ? QStringLiteral("...") : QString()));
        };
        const QString reply = GetRouteListFromLX(m_link, kind, MeasuredTotal, routeName, QuickRouteMode, step);
        log.Add2Log(reply);
        log.Add2Log(QStringLiteral("<<END to take LIST OF %1 >>").arg(QLatin1String(name)));
        return reply;
    };
    auto parse = [&](const QString &reply) { return ParseLumexMeasurementList(m_db, routeName, reply); };

    // Leaving early with `return` ends only the transfer; the reporting after the lambda still
    // takes place.
    [&] {
        const QString spectra = listOf(LumexListKind::Spectra, "SPECTRA");
        // Tested before the empty reply, so that a stop by the user is not reported as a reading
        // error.
        if (port.StopRequested)
            return;
        if (spectra.isEmpty()) {
            Line(QStringLiteral("Error reading spectra route list definition from Lumex"));
            Blank();
            return;
        }
        SpectrumList = parse(spectra);
        const QString times = listOf(LumexListKind::TimeSignals, "TIMESIGNAL");
        if (port.StopRequested)
            return;
        // Unlike the spectra, an empty reply here is no error: the list stays empty and the unload
        // goes on.
        if (!times.isEmpty())
            TimeSignalList = parse(times);
        const QString envelopes = listOf(LumexListKind::Envelopes, "ENVELOPE");
        if (port.StopRequested)
            return;
        if (!envelopes.isEmpty())
            EnvelopeList = parse(envelopes);
        for (const LumexUnloadList *list : {&SpectrumList, &TimeSignalList, &EnvelopeList}) {
            for (const LumexMeasurementEntry &e : list->Entries)
                TotalBytes += float(e.FileSize);
        }
        for (const QString &line : LumexTotalLines(SpectrumList.Count(), TimeSignalList.Count(), EnvelopeList.Count()))
            Line(line);
        Line(LumexUnloadMsg("Total data bytes to tranfer ", 8016) + QStringLiteral(": ") + FormatFileSize(TotalBytes));
        // Nothing to transfer; leaving here also keeps the passes from running without a total to
        // measure progress against.
        if (TotalBytes == 0) {
            Blank();
            return;
        }
        log.Add2Log(QStringLiteral("<<No of SPECTRA to take from LX    = %1>>").arg(SpectrumList.Count()));
        log.Add2Log(QStringLiteral("<<No of TIMESIGNAL to take from LX = %1>>").arg(TimeSignalList.Count()));
        log.Add2Log(QStringLiteral("<<No of ENVELOPE to take from LX   = %1>>").arg(EnvelopeList.Count()));
        log.Add2Log(QStringLiteral("<<AMOUNT OF ALL DATA = %1 bytes>>").arg(double(TotalBytes), 0, 'g', 7));
        // The assumed time for one byte, 12/57600 of a second, kept in days: 57600 bytes are
        // reckoned at 12 seconds.
        m_daysPerByte = (1.0f / 86400.0f) * 12.0f / 57600.0f;
        // Without spectra nothing can date the time signals and envelopes, so they are not fetched
        // either.
        if (SpectrumList.Entries.isEmpty())
            return;
        // All spectrum passes run before the first time signal, so a spectrum that succeeds only
        // at the third try can still date its companions.
        for (int pass = 0; pass < kLumexPasses; ++pass) {
            TakeData_SP();
            DateTimeSignalsAndEnvelopes();
            if (port.StopRequested)
                return;
        }
        for (int pass = 0; pass < kLumexPasses; ++pass) {
            TakeData_TS();
            if (port.StopRequested)
                return;
        }
        for (int pass = 0; pass < kLumexPasses; ++pass) {
            TakeData_EN();
            if (port.StopRequested)
                return;
        }
    }();

    if (Hooks.MainProgress)
        Hooks.MainProgress(1, QStringLiteral("*"));
    if (Hooks.StepProgress)
        Hooks.StepProgress(1, QStringLiteral("*"));
    // What was stored before the stop stays in the database, since each measurement was committed
    // by itself; the lines below count it as usual.
    if (port.StopRequested) {
        Line(LumexUnloadMsg("STOP Communication aborted by the user", 614));
        Blank();
        log.Add2Log(QStringLiteral("<<STOP Communication aborted by the user with ESC>>"));
    }
    for (const LumexUnloadList *list : {&TimeSignalList, &EnvelopeList}) {
        // Numbers the lost entries from 1 again for each list.
        qint32 k = 0;
        for (const LumexMeasurementEntry &e : list->Entries) {
            if (e.Attempts != 0 && e.Pending > 0)
                log.Add2Log(QString::number(++k) + QStringLiteral(" = ") + e.ListLine + QStringLiteral("  ->  ")
                            + e.Destination);
        }
    }
    ReportLost(SpectrumList, LumexRecordKind::Spectrum);
    ReportLost(TimeSignalList, LumexRecordKind::TimeSignal);
    ReportLost(EnvelopeList, LumexRecordKind::Envelope);
    ReportExisting(SpectrumList, LumexRecordKind::Spectrum);
    ReportExisting(TimeSignalList, LumexRecordKind::TimeSignal);
    ReportExisting(EnvelopeList, LumexRecordKind::Envelope);
    for (const QString &line :
         LumexTransferredLines(SpectrumList.SavedCount, TimeSignalList.SavedCount, EnvelopeList.SavedCount))
        Line(line);
    log.Add2Log(QStringLiteral("<<No of SPECTRA  saved in database   = %1>>").arg(SpectrumList.SavedCount));
    log.Add2Log(QStringLiteral("<<No of TIMESIGNAL saved in database = %1>>").arg(TimeSignalList.SavedCount));
    log.Add2Log(QStringLiteral("<<No of ENVELOPE  saved in database  = %1>>").arg(EnvelopeList.SavedCount));
    log.Add2Log(QStringLiteral("<<No of SPECTRA  allready exist in database   = %1>>").arg(SpectrumList.ExistCount));
    log.Add2Log(QStringLiteral("<<No of TIMESIGNAL allready exist in database = %1>>").arg(TimeSignalList.ExistCount));
    log.Add2Log(QStringLiteral("<<No of ENVELOPE  allready exist in database  = %1>>").arg(EnvelopeList.ExistCount));
    log.CloseLog();
    if (CodesOnlyCount != 0) {
        Line(QString::number(CodesOnlyCount) + u' '
             + LumexUnloadMsg("inspection code(s) without spectra transfered", 4035));
        Blank();
    }
    const QString path = m_reportFile.Path();
    m_reportFile.CloseLog();
    // The file has to be closed before it is removed, as Windows refuses to delete a file that is
    // open. The path is fetched ahead of CloseLog, and an empty one is left alone.
    if (!path.isEmpty())
        QFile::remove(path);
    m_link.Progress = oldProgress;
    return Report();
}
