#pragma once

#include "database/dbresult.h"

#include <QHash>
#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

class DbConnection;

// Date conditions of the measurement look-ups. Dates are day serials (days
// since 30 December 1899 as a double, the time of day as the fraction) and are
// never compared for plain equality in SQL.
//
// The text forms put the bounds into the condition as numbers; the bound forms
// put "?" in their place and append the two bounds to `values`, for statements
// run through DbConnection. Both give the same rows. A column name must be a
// plain or table-qualified identifier ("MeasDate", "Data.MeasDate"); any other
// text gives the condition " 1=0 " (no row), never SQL made from that text.

// The number text of a double in SQL: 15 significant digits, trailing zeros
// dropped, a decimal point whatever the locale, exponent form as "1E-10".
QString SqlNumberText(double value);

// " c >= d-1e-10 AND c <=d+1e-10 ": the column equals the date within 1e-10 day
// (both bounds included). SqlDateEquals("MeasDate", 38000.5) gives
// " MeasDate >= 38000.4999999999 AND MeasDate <=38000.5000000001 ".
QString SqlDateEquals(const QString &column, double date);
QString SqlDateEquals(const QString &column, double date, QVariantList &values);
// The two bounds the bound form appends, alone: for a statement whose text
// (SqlDateEquals with `values`, the same for every date) is made once.
void AppendDateEqualsBounds(double date, QVariantList &values);

// " c >= d AND c <=d+0.999991 ": the column lies on the day that starts at d
// (callers pass the day's midnight; the range ends 0.000009 day before the
// next midnight). d is not rounded.
QString SqlDateDay(const QString &column, double day);
QString SqlDateDay(const QString &column, double day, QVariantList &values);

// " c >= d AND c <d+1 ": the column lies in the day that starts exactly at
// `day` (a time of day moves the whole range); a value stamped exactly d + 1
// belongs to the next day. The day condition of the measurement lists (the
// day list of a machine and the dates of the list view).
QString GetSQLDate(const QString &column, double day);
QString GetSQLDate(const QString &column, double day, QVariantList &values);

// The tolerance of an equal date and the length of a calendar day's range.
constexpr double kDateEqualTolerance = 1e-10;
constexpr double kDayRangeLength = 0.999991;

// Duplicate checks of the instrument imports: whether the direction already
// holds a measurement of that kind at `measDate` (within kDateEqualTolerance).
// A failed statement answers the database's error, never "not there".
//   FindRunOutByDate: a coast-down record (Data, FlagByte 1);
//   FindDataByDate: an ordinary spectrum (Data, FlagByte 0);
//   FindTimeSignalByDate: a TimeSignalData row;
//   FindEnvelopeByDate: an EnvelopeData row.
DbResult<bool> FindRunOutByDate(DbConnection &db, qint32 directionId, double measDate);
DbResult<bool> FindDataByDate(DbConnection &db, qint32 directionId, double measDate);
DbResult<bool> FindTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate);
DbResult<bool> FindEnvelopeByDate(DbConnection &db, qint32 directionId, double measDate);

// What an unload asks before it stores a vibration record: whether the
// direction still exists, and the duplicate checks above at `measDate`: the
// spectrum's, and the time signal's and the envelope's when asked (false
// otherwise); and whether the direction's machine holds its note of the day
// of `measDate` (the day of NoteDay, database/machinenotes.h). One statement
// on an SQLite file; nothing when it fails or the connection is another (the
// caller then asks the single checks, which report the database's error).
struct StoredAtDate
{
    bool DirectionExists = false;
    bool Spectrum = false, TimeSignal = false, Envelope = false;
    bool DayNote = false;
};
std::optional<StoredAtDate> FindStoredAtDate(DbConnection &db, qint32 directionId, double measDate, bool timeSignal,
                                             bool envelope);

// FindStoredAtDate's answers for the records of one import on an SQLite file,
// read at once before the first record is stored: the directions, their rows
// of the three tables within a window of dates and the notes of their
// machines on the days of that window. Only for an import whose one
// transaction is open from before Read to its end, so that nobody else writes
// meanwhile; it answers only what nothing written since can have changed:
// - Written tells it which direction and machines a record's writes (stored
//   or rolled back) may have touched: their answers are no longer known;
// - Learn takes FindStoredAtDate's answer asked meanwhile: a machine's note
//   of a day, once there, stays (a later rollback undoes only what came
//   after it).
// Whatever it cannot answer (a date outside the window, a direction not read,
// a table not read, a statement that failed) it leaves to FindStoredAtDate.
class StoredAtDateIndex
{
public:
    // Reads what `directions` hold at dates from `firstDate` to `lastDate`
    // (TimeSignalData and EnvelopeData only when asked). False when a
    // statement failed: the index then answers nothing.
    bool Read(DbConnection &db, const std::vector<qint32> &directions, double firstDate, double lastDate,
              bool timeSignals, bool envelopes);
    // What FindStoredAtDate would answer now, or nothing when not known.
    std::optional<StoredAtDate> Find(qint32 directionId, double measDate, bool timeSignal, bool envelope) const;
    void Learn(qint32 directionId, double measDate, const StoredAtDate &stored);
    // A record's writes to the rows of `directionId` and to the notes of its
    // machine and of `machineId` (0: none).
    void Written(qint32 directionId, qint32 machineId);
    // Writes to the notes of machines it cannot tell.
    void NotesWritten();

private:
    struct Direction
    {
        bool Exists = false;
        bool Known = true; // nothing written to it since Read
        bool HasMachine = false; // its point and machine exist
        qint32 Machine = 0;
        std::vector<double> Spectra, TimeSignals, Envelopes;
    };
    struct Machine
    {
        bool Known = true;
        std::vector<double> NoteDays; // stay, once there
    };
    bool m_read = false;
    bool m_timeSignals = false, m_envelopes = false;
    double m_first = 0, m_last = 0;
    QHash<qint32, Direction> m_directions;
    QHash<qint32, Machine> m_machines;
};

// The spectrum stored together with the time signal `timeSignalId`
// (TimeSignalData.DataID): the ordinary spectrum (FlagByte 0) of the same
// direction whose MeasDate lies within kDateEqualTolerance of the signal's.
// True and `dataId` set when found; false with `dataId` unchanged when the
// signal or its spectrum is missing or the database fails. The match takes
// the direction and the kind into account, so another direction's spectrum or
// a coast-down record taken at the same instant is never returned.
bool FindSpectrumOfTimeSignal(DbConnection &db, qint32 timeSignalId, qint32 &dataId);
