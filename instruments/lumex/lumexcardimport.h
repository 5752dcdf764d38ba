#pragma once

#include "common/decoderesult.h"
#include "database/measurementrecords.h"
#include "instruments/lumex/lumexcard.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>

class DbConnection;

// The measurement files of the Lumex memory card and their import.
//
// Every integer of a card file is big-endian and every float a processor
// float (toIEEE, lumexcardformats.h). A file is read whole into a buffer one
// byte longer than the file (the extra byte 0); a float whose bytes do not
// all lie in that buffer reads 0, an integer or text byte that does not fails
// the file.
//
// Spectrum (ROUTEDAT): date YYYYMMDD at 0, time HHMMSS at 4, a 16-bit value
// at 8, unit at 12, Fmax at 16 (0: the file holds inspection codes only),
// speed at 20, line count at 32, BC at 52, 40 code characters stored last
// first from 99 down to 60, lines from 100 (RMS, in the unit at 12).
// Time signal (R-TIMDAT): unit at 32, 16,384 samples from 44.
// Envelope (R-ENVDAT): unit (16-bit) at 10, detection (16-bit) at 18, 1,024
// lines at 1 Hz from 44.

namespace LumexCard {

// Card measurement files above this size are refused unread.
inline constexpr qint64 kMaxCardFileBytes = 1 << 20;

// The file `name` in the kind's folder, read whole with the extra 0 byte.
// Refused (naming the file) when the name is not a card file name, the file
// is missing, unreadable or larger than kMaxCardFileBytes. An empty file
// gives the one 0 byte.
DecodeResult<QByteArray> ReadCardMeasurementFile(const QString &card, const QString &kind, const QString &name);

// The measurement date of a spectrum buffer (offsets 0 and 4); none when the
// fields lie outside the buffer or do not form a date.
std::optional<double> CardSpectrumDate(QByteArrayView buffer);

// The inspection-code text as written (bytes 99 down to 60, NUL as blank,
// Windows-1252 unless the bytes are valid UTF-8, trimmed); none when byte 99
// lies outside the buffer.
std::optional<QString> CardInspectionCodes(QByteArrayView buffer);

// A spectrum as read from its buffer (the lines are converted in place).
struct CardSpectrum
{
    bool CodesOnly = false;  // Fmax 0: Codes is all the file holds
    bool TooShort = false;   // the buffer does not hold its lines: not a failure of the file, not stored
    QString Codes;           // as written, before expansion
    MeasurementRecord Record; // FlagByte 0; Destination empty (the caller expands the codes)
};
// Refused (the file counts in none) when a field lies outside the buffer,
// the date cannot be read, or a field does not fit its width.
DecodeResult<CardSpectrum> DecodeCardSpectrum(QByteArray &buffer, double transDate, bool namedList);

// A time signal and an envelope dated and timed by their direction's
// spectrum: the record (FlagByte -1) with its samples and totals. Refused
// when a field lies outside the buffer or does not fit its width.
DecodeResult<MeasurementRecord> DecodeCardTimeSignal(QByteArrayView buffer, double measDate, double transDate,
                                                     float speed, float bc);
DecodeResult<MeasurementRecord> DecodeCardEnvelope(QByteArrayView buffer, double measDate, double transDate,
                                                   float speed);

// The counts of one kind of the last card unload.
struct CardTransferCounts
{
    qint32 Total = 0;
    qint32 Transferred = 0;
    qint32 Existing = 0;
    qint32 NotTransferred = 0;
};

// The counts of the last card unload, and one line for every measurement
// that was not stored or could not be read (naming its file and why).
struct CardTransferStatisticsRecord
{
    CardTransferCounts Spectra;
    CardTransferCounts TimeSignals;
    CardTransferCounts Envelopes;
    QStringList Problems;
};
CardTransferStatisticsRecord &CardTransferStatistics();

// What an import needs beside the database and the card.
struct CardImportOptions
{
    double TransferDate = 0;  // TransDate of every stored row, and the day of codes-only notes
    bool NamedListSupported = false;
    // The name of an inspection code; empty: the connection registry's.
    std::function<QString(qint32)> CodeName;
    // Progress: fraction and text ("*" for the percentage); may be empty.
    std::function<void(double fraction, const QString &text)> Progress;
};

// The date, speed and BC of the first spectrum item of `entry` with the
// direction; false (outputs untouched) when there is none.
bool SD_GetSpectrumInfo(const CardRouteEntry &entry, qint32 directionId, double &sDate, float &spSpeed, float &sBC1);

// The imports of one kind of `entry` into `db`. Each resets its counts
// (Total := the item count), then handles every item: a direction that no
// longer exists, an empty file, a date of 0, a refused or failed write count
// as not transferred; a measurement already stored (same kind, direction and
// date) as existing; a file that cannot be read or decoded counts in none.
// Each measurement is stored in a transaction of its own. TransferSP writes
// MeasDate (every decoded date), MeasSpeed and BC (every file with a spectrum
// whose header reads, also one found stored already) into the spectrum items,
// which TransferTS and TransferEN date and time their measurements by. A
// codes-only spectrum file appends its expanded codes to the machine's note
// of the transfer day unless that note holds them already (a card unloaded
// again); both count as transferred, a failed append as not transferred. It
// is existing when a spectrum of its direction and date is stored.
void TransferSP(DbConnection &db, const QString &card, CardRouteEntry &entry, const CardImportOptions &options);
void TransferTS(DbConnection &db, const QString &card, const CardRouteEntry &entry, const CardImportOptions &options);
void TransferEN(DbConnection &db, const QString &card, const CardRouteEntry &entry, const CardImportOptions &options);

// A whole route: the spectra, then the time signals and envelopes when the
// route has them (the counts of a kind it lacks become 0). Problems are
// cleared first.
void ImportCardRoute(DbConnection &db, const QString &card, CardRouteEntry &entry, const CardImportOptions &options);

} // namespace LumexCard
