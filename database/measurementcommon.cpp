/*
 * Turns result values into typed optionals and back into stored form, so callers can tell an
 * absent value from a zero. Reads by column name pass through Raw, which finds the column in a
 * prebuilt MeasurementColumns index or else asks the result itself; the numeric reads then narrow
 * from double to float or 32-bit integer. The rest covers the six alarm levels, the sorting of
 * write errors into refused and failed, little-endian float blobs, and day serials. A
 * MeasurementRow holds a reference to its result and a plain pointer to the index, so both must
 * outlive it.
 */
#include "database/measurementcommon.h"

#include "common/formats.h"

#include "database/measurementdates.h"
#include "database/sqldialect.h"

#include <QLocale>
#include <QRegularExpression>

#include <cstring>

size_t MeasurementColumns::FoldedHash::operator()(const QString &s) const noexcept
{
    // The hash works on the folded UTF-16 units, so "OverallW" and "OVERALLW" land in the same
    // bucket and FoldedEqual gets to compare them.
    size_t h = 1469598103934665603ull;
    for (const QChar c : s) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = static_cast<char16_t>(u + 32);
        h = (h ^ u) * 1099511628211ull;
    }
    return h;
}

MeasurementColumns::MeasurementColumns(const DbRows &rows)
{
    m_index.reserve(static_cast<size_t>(rows.columns.size()));
    // emplace does not overwrite, so when a join returns the same column name twice, the first
    // position is the one found.
    for (qsizetype i = 0; i < rows.columns.size(); ++i)
        m_index.emplace(rows.columns.at(i), static_cast<int>(i));
}

QVariant MeasurementRow::Raw(const QString &column) const
{
    const int c = m_columns ? m_columns->Index(column) : m_rows.ColumnIndex(column);
    if (c < 0 || m_row < 0 || m_row >= m_rows.rows.size())
        return {};
    // value(c) rather than at(c): a row shorter than the column list gives an invalid QVariant,
    // which the typed readers turn into nothing.
    return m_rows.rows.at(m_row).value(c);
}

std::optional<double> StoredNumber(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

std::optional<qint32> StoredLong(const std::optional<double> &d)
{
    // The negated range test also turns away NaN, for which both comparisons are false; the cast
    // below would be undefined for it.
    if (!d || !(*d >= -2147483648.0 && *d <= 2147483647.0))
        return std::nullopt;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint32>(std::nearbyint(*d));
}

std::optional<double> MeasurementRow::Double(const QString &column) const
{
    return StoredNumber(Raw(column));
}

std::optional<float> MeasurementRow::Single(const QString &column) const
{
    const auto d = Double(column);
    if (!d)
        return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<qint32> MeasurementRow::Long(const QString &column) const
{
    return StoredLong(Double(column));
}

std::optional<QString> MeasurementRow::Text(const QString &column) const
{
    const QVariant v = Raw(column);
    // Only null or a missing column gives nothing; an empty text is returned as an empty string.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return StoredText(v);
}

std::optional<QByteArray> MeasurementRow::Bytes(const QString &column) const
{
    const QVariant v = Raw(column);
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toByteArray();
}

bool MeasurementRow::Flag(const QString &column) const
{
    const auto d = Double(column);
    return d && *d != 0.0;
}

QString BoundDateEquals(const QString &column, double date, QVariantList &values)
{
    return SqlDateEquals(column, date, values);
}

QString StoredText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

QString AlarmLevelColumns(const QString &table)
{
    // With table "Direction" the list starts "Direction.OverallW, Direction.OverallD"; without one
    // the names stand bare.
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    QStringList columns;
    for (const char *name : {"OverallW", "OverallD", "OverallWg", "OverallDg", "NarrowAL1", "NarrowAL2"})
        columns << prefix + QLatin1String(name);
    return columns.join(QStringLiteral(", "));
}

void TakeAlarmLevels(const MeasurementRow &row, AlarmLevels &levels)
{
    TakeIf(levels.OverallW, row.Single(QStringLiteral("OverallW")));
    TakeIf(levels.OverallD, row.Single(QStringLiteral("OverallD")));
    TakeIf(levels.OverallWg, row.Single(QStringLiteral("OverallWg")));
    TakeIf(levels.OverallDg, row.Single(QStringLiteral("OverallDg")));
    TakeIf(levels.NARROWAL1, row.Single(QStringLiteral("NarrowAL1")));
    TakeIf(levels.NARROWAL2, row.Single(QStringLiteral("NarrowAL2")));
}

DbValues AlarmLevelValues(const AlarmLevels &levels)
{
    // Widening float to double is exact, so the levels are handed on without rounding.
    return {{QStringLiteral("OverallD"), double(levels.OverallD)},   {QStringLiteral("OverallDg"), double(levels.OverallDg)},
            {QStringLiteral("OverallW"), double(levels.OverallW)},   {QStringLiteral("OverallWg"), double(levels.OverallWg)},
            {QStringLiteral("NarrowAL1"), double(levels.NARROWAL1)}, {QStringLiteral("NarrowAL2"), double(levels.NARROWAL2)}};
}

WriteOutcome WriteOutcomeOfDbError(const DbError &error)
{
    // A description of blanks alone counts as empty, while a usable one is passed on untrimmed.
    const QString reason = error.description.trimmed().isEmpty()
        ? QStringLiteral("The database did not store the record.")
        : error.description;
    switch (error.number) {
    case DbErrorNumber::FieldTooSmall:
    case DbErrorNumber::RequiredValue:
    case DbErrorNumber::ZeroLengthText:
    case DbErrorNumber::ValidationRule:
    case DbErrorNumber::RelatedRecordRequired:
        return WriteOutcome::Refused(reason);
    default:
        return WriteOutcome::Failed(reason);
    }
}

QString Adapted(const DbConnection &db, const QString &sql)
{
    // The statements of this module are a fixed set (values are bound), and
    // adapting the long ones costs more than running them: the connection
    // keeps each adapted text for its connection string.
    if (const QString *kept = db.AdaptedText(sql))
        return *kept;
    return db.KeepAdaptedText(sql, AdaptSqlDialect(sql, db));
}

// Inverse of StoredFloatAt: 1.0f has the bits 0x3F800000 and is stored as the bytes 00 00 80 3F.
// The array starts uninitialised, so either path has to fill all 4 * count bytes.
QByteArray EncodeStoredValues(const float *values, qsizetype count)
{
    QByteArray bytes(4 * count, Qt::Uninitialized);
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // The stored order is the host's: the floats' bytes as they stand.
        if (count > 0)
            std::memcpy(bytes.data(), values, size_t(4 * count));
        return bytes;
    }
    uchar *p = reinterpret_cast<uchar *>(bytes.data());
    for (qsizetype i = 0; i < count; ++i) {
        quint32 bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        p[4 * i] = uchar(bits);
        p[4 * i + 1] = uchar(bits >> 8);
        p[4 * i + 2] = uchar(bits >> 16);
        p[4 * i + 3] = uchar(bits >> 24);
    }
    return bytes;
}

namespace {
// Day 0 of the serials; 1 January 1900 is therefore day 2.
const QDate kSerialEpoch(1899, 12, 30);
} // namespace

QDateTime SerialToDateTime(double serial)
{
    // A serial holds the wall clock: its date and time of day are set as they
    // stand, so the times of a day on which the clock moves stay the stored ones.
    const SerialDayTime at = SerialCalendarDayTime(serial);
    return QDateTime(at.Day, at.Time);
}

QString LongTimeText(const QTime &time)
{
    // The format is worked out on the first call and kept for the life of the process. A pattern
    // such as "h:mm:ss AP t" becomes "h:mm:ss AP"; the blanks before the zone letters go with
    // them.
    static const QString format = [] {
        QString f = QLocale::system().timeFormat(QLocale::LongFormat);
        f.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
        return f.trimmed();
    }();
    return QLocale::system().toString(time, format);
}

QDate SerialCalendarDate(double serial)
{
    return SplitDaySerial(serial).Day;
}

SerialDayTime SerialCalendarDayTime(double serial)
{
    const SerialDaySplit at = SplitDaySerial(serial);
    return {at.Day, QTime::fromMSecsSinceStartOfDay(at.Milliseconds)};
}

double DateTimeToSerial(const QDateTime &dateTime)
{
    // Whole days and the time of day are added separately, without any time zone: noon on 1
    // January 1900 gives 2 + 43200000 / 86400000 = 2.5.
    const qint64 days = kSerialEpoch.daysTo(dateTime.date());
    return static_cast<double>(days) + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}
