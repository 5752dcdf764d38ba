#pragma once

#include "common/alarmlevels.h"
#include "common/writeoutcome.h"
#include "database/connection.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>

// Small helpers shared by the measurement data-access modules.

// The half-width of the equal-date window: two serials within it are the same instant.
constexpr double MeasurementDateTolerance = 1e-10;

// The largest number of stored values a row may claim before it counts as damaged.
constexpr qint64 MaxStoredValues = 1 << 22;

// Column positions of a result, looked up by name without regard to case in
// constant time (build one per result that is read many times).
class MeasurementColumns
{
public:
    explicit MeasurementColumns(const DbRows &rows);
    int Index(const QString &name) const
    {
        const auto it = m_index.find(name);
        return it == m_index.end() ? -1 : it->second;
    }

private:
    // Column names fold ASCII letters to compare without regard to case.
    struct FoldedHash
    {
        size_t operator()(const QString &s) const noexcept;
    };
    struct FoldedEqual
    {
        bool operator()(const QString &a, const QString &b) const noexcept
        {
            return a.compare(b, Qt::CaseInsensitive) == 0;
        }
    };
    std::unordered_map<QString, int, FoldedHash, FoldedEqual> m_index;
};

// A row of a DbRows result read by column name. Missing columns and nulls give
// nothing, so a caller keeps its previous value.
class MeasurementRow
{
public:
    MeasurementRow(const DbRows &rows, qsizetype row, const MeasurementColumns *columns = nullptr)
        : m_rows(rows), m_row(row), m_columns(columns)
    {
    }
    QVariant Raw(const QString &column) const;
    std::optional<double> Double(const QString &column) const;
    std::optional<float> Single(const QString &column) const;
    std::optional<qint32> Long(const QString &column) const;
    std::optional<QString> Text(const QString &column) const;
    std::optional<QByteArray> Bytes(const QString &column) const;
    // Baseline-style flag: any non-zero number is set; null counts as not set.
    bool Flag(const QString &column) const;

private:
    const DbRows &m_rows;
    qsizetype m_row;
    const MeasurementColumns *m_columns;
};

// A stored value as a number: nothing for null, or for text that is not a number.
std::optional<double> StoredNumber(const QVariant &value);
// A number as a 32-bit whole number, halves to even; nothing outside the range.
std::optional<qint32> StoredLong(const std::optional<double> &number);

class KeptStatement;

// A row read by column position, from a kept statement's current row or from
// a row of a DbRows result; the values as MeasurementRow gives them. Valid
// while its source stays on the row.
class MeasurementRowAt
{
public:
    explicit MeasurementRowAt(const KeptStatement &statement) : m_statement(&statement) {}
    MeasurementRowAt(const DbRows &rows, qsizetype row) : m_row(&rows.rows.at(row)) {}
    QVariant Raw(int column) const;
    std::optional<double> Double(int column) const;
    std::optional<float> Single(int column) const;
    std::optional<qint32> Long(int column) const;
    std::optional<QString> Text(int column) const;
    bool Flag(int column) const;
    // The number of a column of the engine's row that holds one; nullopt for
    // any other value and for a row of DbRows.
    std::optional<double> EngineNumber(int column) const;
    // The bytes of a blob column without a copy (nullopt for null); valid
    // while the row is.
    std::optional<QByteArray> BytesView(int column) const;

private:
    const KeptStatement *m_statement = nullptr;
    const QVector<QVariant> *m_row = nullptr;
};

// Runs a query of the hot paths and hands its first row to `take`. False when
// there is no row or the statement failed (LastError tells which).
bool MeasurementFirstRow(DbConnection &db, const QString &sql, const QVariantList &values,
                         const std::function<void(const MeasurementRowAt &row)> &take);
// Runs a query of the hot paths and hands each of its rows to `take` in turn.
// False when the statement failed (LastError tells which).
bool MeasurementEachRow(DbConnection &db, const QString &sql, const QVariantList &values,
                        const std::function<void(const MeasurementRowAt &row)> &take);

template <typename T, typename V>
inline void TakeIf(T &target, const std::optional<V> &value)
{
    if (value)
        target = static_cast<T>(*value);
}

// The six level columns of a Direction row ("OverallW, OverallD, OverallWg,
// OverallDg, NarrowAL1, NarrowAL2"), each qualified by `table` when one is given.
QString AlarmLevelColumns(const QString &table = QString());
// Reads those columns of a row into `levels`; a missing or null column keeps its level.
void TakeAlarmLevels(const MeasurementRow &row, AlarmLevels &levels);
// The six levels as the column values of an UPDATE, as stored (no conversion),
// in the order OverallD, OverallDg, OverallW, OverallWg, NarrowAL1, NarrowAL2.
DbValues AlarmLevelValues(const AlarmLevels &levels);

// The bound equal-date condition of measurementdates.h (SqlDateEquals): the
// column within MeasurementDateTolerance of the date, the two bounds appended
// to `values`.
QString BoundDateEquals(const QString &column, double date, QVariantList &values);

// A stored value as text in UTF-8 whatever the column holds (LabelDetails is
// a blob column in measurement databases).
QString StoredText(const QVariant &value);

// The outcome of a write the database turned down with `error`: a value that
// does not fit its column (too long, required, out of its range) or a row that
// names a parent row that does not exist is the record's fault (Refused);
// anything else is the store's (Failed). The reason is the engine's text, or a
// plain sentence when the engine gave none.
WriteOutcome WriteOutcomeOfDbError(const DbError &error);

// Statement through the dialect adapter of the connection.
QString Adapted(const DbConnection &db, const QString &sql);

// The float at value index i of a blob of little-endian 32-bit floats.
inline float StoredFloatAt(const char *data, qsizetype i)
{
    const uchar *p = reinterpret_cast<const uchar *>(data) + 4 * i;
    const quint32 bits = quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
    float f;
    static_assert(sizeof f == sizeof bits);
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// `count` floats as little-endian stored bytes.
QByteArray EncodeStoredValues(const float *values, qsizetype count);

// A day serial as a local date-time (no time zone), to the millisecond.
QDateTime SerialToDateTime(double serial);
// A time of day in the system locale's long time form (with seconds),
// without the time-zone name, which stored local times do not have.
QString LongTimeText(const QTime &time);
// The calendar day of a day serial, its time rounded to the millisecond
// (a time that rounds to midnight starts the next day), worked out without
// the time zone.
QDate SerialCalendarDate(double serial);
// The calendar day and the time of day of a day serial, as SerialToDateTime
// gives them, worked out without the time zone.
struct SerialDayTime
{
    QDate Day;
    QTime Time;
};
SerialDayTime SerialCalendarDayTime(double serial);
// A local date-time as a day serial.
double DateTimeToSerial(const QDateTime &dateTime);

// The statements of the measurement hot paths. On an SQLite connection they
// stay prepared between calls (closing the connection finalises them);
// elsewhere, and whenever a kept statement fails, they go through DbConnection,
// which reports the error. Failures set the connection's LastError.
std::optional<DbRows> MeasurementSelect(DbConnection &db, const QString &sql, const QVariantList &values = {});
bool MeasurementExecute(DbConnection &db, const QString &sql, const QVariantList &values = {},
                        qint64 *rowsAffected = nullptr);
// INSERT of `values` into `table` (plain identifiers).
bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values);
// The same, and `newKey` gets the new row's own key in `keyColumn`, as
// DbConnection's keyed Insert reads it (false, key 0, where it cannot be had).
bool MeasurementInsert(DbConnection &db, const QString &table, const DbValues &values, const QString &keyColumn,
                       qint64 &newKey);
// UPDATE of `values` in the row of `table` whose DataID is `dataId`.
bool MeasurementUpdateById(DbConnection &db, const QString &table, const DbValues &values, qint64 dataId,
                           qint64 *rowsAffected = nullptr);

// The INSERT and the UPDATE by DataID of one table with a fixed list of
// columns (plain identifiers), their texts made once: for writers that store
// many rows with the same columns. Values come in the order of the columns and
// run as MeasurementInsert and MeasurementUpdateById run them.
class MeasurementRowStatements
{
public:
    MeasurementRowStatements(const QString &table, const QStringList &columns);
    bool Insert(DbConnection &db, const QVariantList &values) const;
    bool UpdateById(DbConnection &db, const QVariantList &values, qint64 dataId, qint64 *rowsAffected = nullptr) const;

private:
    DbValues Pairs(const QVariantList &values) const;
    QString m_table;
    QStringList m_columns;
    QString m_insert;
    QString m_update;
    bool m_valid = false;
};
