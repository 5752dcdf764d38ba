#pragma once

#include "common/decoderesult.h"
#include "common/writeoutcome.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class DbConnection;

// The meter's measurement records, as the upload (commands 21 and 37) and
// the transfer files give them back.
//
// Measurement record (command 21), little-endian:
//   0 Present byte (0: no measurement)   1 KindFlags byte
//   4 ItemID int32 (direction, or the temperature or speed point)
//   8 AccOverall  12 VelOverall (a point's value)  16 DispOverall (µm)
//  20 BCValue  24 EnvValue (float32)  28 MeasTime Seconds1980
//  32 PeakUnitCode  33 RangeCode  34 ten peak amplitudes  74 ten frequencies
// (the peaks are read only from a record of 114 bytes or more).
// Spectrum record (command 37):
//   0 SampleUnitCode  1 RangeCode  2 DirectionID int32  6 MeasTime int32
//  10 LineCount int16 n  12 Fmax float32  16 Scale float32  20 n int16 samples

namespace BriselKind {
inline constexpr quint8 Vibration = 1;
inline constexpr quint8 BearingCondition = 2;
inline constexpr quint8 Envelope = 4;
inline constexpr quint8 Temperature = 8;
inline constexpr quint8 Speed = 16;
} // namespace BriselKind

struct BriselMeasurement
{
    quint8 KindFlags = 0;
    qint32 ItemID = 0;
    float AccOverall = 0;
    float VelOverall = 0;
    float DispOverall = 0;
    float BCValue = 0;
    float EnvValue = 0;
    qint32 MeasTime = 0;
    double MeasDate = 0;
    quint8 PeakUnitCode = 0;
    quint8 RangeCode = 0;
    float FreqRange = 0;  // Hz, from RangeCode
    float BcFilter = 0;   // Hz, from RangeCode
    QByteArray PeakBlob;  // ten (amplitude mm/s, frequency) pairs, largest first, and a 0 byte; empty without peaks
};

struct BriselSpectrum
{
    quint8 SampleUnitCode = 0;
    qint32 DirectionID = 0;
    qint32 MeasTime = 0;
    double MeasDate = 0;
    qint32 LineCount = 0;
    float Fmax = 0;
    float Scale = 0;
    float LineSpacing = 0; // Fmax / n, not rounded
    QByteArray Blob;       // lines 1 .. n-1 converted to mm/s as float32, then zeros: 4n + 6 bytes
};

// Frequency range and bearing-condition filter (Hz) of a RangeCode.
float BriselRangeFrequency(quint8 rangeCode);
float BriselBcFilterFrequency(quint8 rangeCode);

// Decodes the measurement record of `length` bytes of `payload`. A record
// whose Present byte is 0 is decoded with no record (nothing to store). A
// record shorter than its 34 fixed bytes, or longer than 33 and shorter than
// its peak list (114 bytes), is refused.
DecodeResult<BriselMeasurement> Proceed_GR(qint32 length, const QByteArray &payload);
// Decodes a spectrum record. Refused when the payload holds fewer than its
// 20 header bytes or fewer than 20 + 2n bytes. A spectrum of fewer than 10
// lines, an Fmax below 10 Hz or a negative Scale is passed over: decoded with
// no record (RecordsSkipped 1), as the meter's format has it.
DecodeResult<BriselSpectrum> Proceed_GetSpectrum(qint32 length, const QByteArray &payload);

// What the store did with one record. Written: rows stored. PassedOver:
// nothing stored, and nothing to tell the user, as the meter's format has it:
// a vibration record or a spectrum of a direction the database does not hold,
// a spectrum whose measurement row is not there, a record of no kind.
// Otherwise refused or failed, Outcome.Reason saying why.
struct BriselStoreOutcome
{
    WriteOutcome Outcome;
    bool PassedOver = false;

    bool IsWritten() const { return Outcome.IsWritten(); }
    bool IsFailed() const { return Outcome.IsFailed(); }
};

// Stores decoded records, each record in one transaction: a vibration
// measurement into the Data row of its direction and time (a new row when
// there is none) with its peak list (BC -1 when the record holds no
// bearing-condition reading) and, when measured, into the EnvelopeData row
// likewise (its blob Null), writing only the columns the record gives
// (database/briselrows.h); a temperature or speed value as a manual value.
// A spectrum fills the Data row of its direction and time, stored by this
// store or before; it never adds a row.
class BriselRecordStore
{
public:
    BriselRecordStore(DbConnection &db, double transDate);

    BriselStoreOutcome StoreMeasurement(const BriselMeasurement &measurement);
    BriselStoreOutcome StoreSpectrum(const BriselSpectrum &spectrum);

    // What the progress bar shows while a record payload of `length` bytes is
    // stored: " " for an empty slot (Present 0), otherwise the names of the
    // direction the record names (plant, machine, point and direction joined
    // by backslashes; empty when there is none); a null text (the percentage)
    // for a payload too short to name one.
    QString ProgressText(qint32 length, const QByteArray &payload, bool spectrum) const;

private:
    DbConnection &m_db;
    double m_transDate = 0;
};

// ---------------------------------------------------------------- the upload

struct BriselDevice;

enum class BriselUploadEnd
{
    Unloaded,           // every record asked for; the end command sent
    Aborted,            // the user stopped; the end command sent
    DatabaseError,      // a record could not be stored; the end command sent
    CommunicationError, // the begin command or a record got no good reply (the end command sent
                        // only when the user stopped just then)
    LinkLost,           // a request could not be written
};

struct BriselUploadResult
{
    BriselUploadEnd End = BriselUploadEnd::LinkLost;
    qint32 Measurements = 0; // command-21 replies with a payload
    qint32 Spectra = 0;      // command-37 replies with a payload
    qint32 Retries = 0;      // failed record requests
    qint32 Stored = 0;       // measurement records written
    qint32 SpectraStored = 0;
    qint32 PassedOver = 0;   // measurement records with nothing to store (an empty slot, an unknown direction)
    qint32 Dropped = 0;      // records the decoders refused
    qint32 Refused = 0;      // records the writers refused
    qint32 Failed = 0;       // records the database failed to store
    qint32 UnreadRecords = 0; // records whose values never came (the upload then ends)
    qint32 UnreadSpectra = 0; // spectra that never came
    QStringList Problems;    // one line each, naming the record number
};

// Unloads records 1 to `recordCount` of the meter: the begin command (24),
// every record's values (21, three attempts each), every record's spectrum
// (37, two attempts each), the end command (25). Each reply is taken for its
// own request only (ReceiveFrame): the late reply of a record that was asked
// for again is dropped when it is read for the next one. Records go to
// `store` as they arrive. A record or spectrum that never came is named in
// Problems. `abortRequested` is asked after each record and after each
// failed spectrum request; `progress` gets the fraction done and the text to
// show: a null text for the percentage, the store's ProgressText for a record
// with a payload.
using BriselProgress = std::function<void(double fraction, const QString &text)>;
BriselUploadResult TransferJX2ROUTE(BriselDevice &device, qint32 recordCount, BriselRecordStore &store,
                                     const std::function<bool()> &abortRequested, const BriselProgress &progress);

// The report of an upload that reached its end command: `measuredCount` is
// the meter's count of measured records, `seconds` the time it took. It says
// "Route successfully unloaded!" only when every measured record came and was
// stored or passed over and no spectrum was left unread.
QString BriselUploadReport(const BriselUploadResult &result, qint32 measuredCount, double seconds);

// What an upload that ended without its end command (a communication error)
// brought and left out: the transferred measurements and spectra, the
// measured records not stored (`measuredCount` less those stored or passed
// over) and the
// problems, each on a line of its own after a line break.
QString BriselUploadShortfall(const BriselUploadResult &result, qint32 measuredCount);
