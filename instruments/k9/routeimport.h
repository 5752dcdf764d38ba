#pragma once

#include "common/decoderesult.h"
#include "common/writeoutcome.h"
#include "database/measurementwriters.h"
#include "instruments/k9/k9routefile.h"
#include "instruments/k9/routefamily.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class DbConnection;

// Reading a route file back from the collector and storing what it measured.
//
// The file is checked first (ValidateRouteFile), then decoded whole
// (DecodeRouteFile: every count, offset and length is checked against the
// file before it is read), then stored record by record (ImportRouteFile):
// each record's spectrum, time signal, envelope, value, codes and note are
// stored whole or not at all (a savepoint inside the import's one SQLite
// transaction; a transaction of its own on the servers). Each block is
// tested for its own duplicate: a record whose spectrum is already stored can
// still bring its missing time signal or envelope (its codes and note go to
// the day note with its spectrum only, once). A damaged spectrum block
// ends its record (nothing of it is stored, only Spectrum.Errors counts it);
// a damaged time-signal block keeps the record's envelope out. Inside its
// own SQLite transaction the import reads what the file's directions hold at
// the file's dates once (StoredAtDateIndex, database/measurementdates.h) and
// the file ahead of the record it stores; a file cut short meanwhile stores
// nothing.
// The counters of RouteUnloadStatistics (routeunloadstate.h) say what
// happened.

// What ValidateRouteFile answers (the numbers the windows have always known).
enum class RouteFileCheck : quint8
{
    Valid = 0,          // for the open database
    OtherDatabase = 1,  // sound, but written for another database
    DamagedHeader = 2,  // the header's check value is wrong, or its counts do not fit the file
    NotRouteFile = 3,   // not the family's extension (".qmr", ".k8r") or no file mark
    Unreadable = 99,    // missing, locked or unreadable
};

struct RouteFileValidation
{
    RouteFileCheck Result = RouteFileCheck::Unreadable;
    qint32 FileLength = 0;   // Valid and OtherDatabase only
    bool Transferred = false;
    qint32 RecordCount = 0;
};

// The database a file must belong to: its register number and its name
// (the header's offsets 12 and 16; the name without case, trimmed).
struct RouteDatabaseIdentity
{
    qint32 RegisterID = 0;
    QString Name;
};

RouteFileValidation ValidateRouteFile(const QString &path, const RouteDatabaseIdentity &database,
                                      const RouteFileFamily &family = K9RouteFiles());

// The message a window shows for a check result other than Valid and
// OtherDatabase, naming the file ("... is not a VADIZO8 route file!").
QString RouteFileCheckMessage(RouteFileCheck result, const QString &path,
                              const RouteFileFamily &family = K9RouteFiles());

// A measured record with its blocks, checked.
struct MeasuredRouteRecord
{
    RouteItem Item;
    // The values of each present block whose check value is right, as the
    // file holds them (little-endian singles, the check value left out): a
    // view of the bytes given to DecodeRouteFile, valid while they are.
    std::optional<QByteArrayView> Spectrum, TimeSignal, Envelope;
    // A present block that lies outside the file, is shorter than 10 bytes
    // or has a wrong check value.
    bool SpectrumBad = false, TimeSignalBad = false, EnvelopeBad = false;
    QString Note; // empty when none
    bool NoteBad = false;
    bool HasCodesOrNote() const;
};

// The measured records of a whole file (records not measured are skipped
// silently; damaged ones are kept with Item.Damaged and a warning). Refused
// when the header is damaged or names more records than the file holds. The
// records' blocks are views of `bytes`, which must outlive them.
DecodeResult<MeasuredRouteRecord> DecodeRouteFile(const QByteArray &bytes, const DecodeOptions &options = {});

struct RouteImportOptions : DecodeOptions
{
    // The name of an inspection code (the registry's Code table).
    std::function<QString(qint32 codeNo)> CodeName;
    double TransferDate = -1; // the unload's date; -1: now
};

struct RouteImportResult
{
    DecodeReport Report;       // Refused: nothing was stored
    QList<QString> StoreErrors; // one sentence per record the database refused or failed
    bool Imported() const { return Report.IsDecoded(); }
};

// Imports the file at `path`. `measuredRecords` 0: MeasuredRecords becomes
// the number of measured records. Resets and fills RouteUnloadStatistics.
RouteImportResult ImportRouteFile(DbConnection &db, const QString &path, qint32 measuredRecords,
                                  const RouteImportOptions &options = {});

// The storers: each writes one block of CurrentRouteItem for its direction
// through the measurement writers, from the block's values as the file holds
// them (little-endian singles; a trailing part of a value is ignored).
// StoreRouteSpectrum is Refused when the value count is not the record's line
// count (RouteSpectrumFits); the writers' own refusals (zero totals) and
// failures pass on. Each blob is stored as the values and one zero byte
// (4 n + 1 bytes); FlagLong is 2 (measured) when the record asked for the
// speed to be measured, else 0; an envelope's unit is "gEN".
// `lookedUp` passes on to the writer (database/measurementwriters.h): what the
// unload has just looked up for the record.
bool RouteSpectrumFits(const RouteItem &item, QByteArrayView values);
WriteOutcome StoreRouteSpectrum(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                KnownBeforeWrite lookedUp = {});
WriteOutcome StoreRouteTimeSignal(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                  KnownBeforeWrite lookedUp = {});
WriteOutcome StoreRouteEnvelope(DbConnection &db, const RouteItem &item, QByteArrayView values, double transDate,
                                KnownBeforeWrite lookedUp = {});
// The manual value of a point record; `added` tells a new row from an
// overwritten one. It makes no day note: the unload gives one to the
// machine of a temperature, manual-entry or process record, none to a speed
// record's.
WriteOutcome StoreRouteManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate,
                                   bool &added);
// Appends the record's code names and its note to the machine's note of the
// measurement day. Written (nothing to do) when it has neither.
WriteOutcome AppendRouteCodesAndNote(DbConnection &db, const MeasuredRouteRecord &record,
                                     const std::function<QString(qint32)> &codeName);

// The code tables of a record's settings.
QString RouteUnitName(quint8 code);
quint8 RouteUnitToUnitCode(quint8 code);
float RouteFrequencyRange(quint8 code);
float RouteLineCount(quint8 code);
quint8 EnvelopeFilterUnitCode(quint8 code);
