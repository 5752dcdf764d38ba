#include "database/measurementdates.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QRegularExpression>

namespace {
bool IsColumnName(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(column).hasMatch();
}

// `upper` is the comparison of the upper bound: "<=" (included) or "<".
QString Range(const QString &column, const QString &low, const QString &high, const char *upper = " <=")
{
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    return QLatin1Char(' ') + column + QStringLiteral(" >= ") + low + QStringLiteral(" AND ") + column
        + QLatin1String(upper) + high + QLatin1Char(' ');
}

QString BoundRange(const QString &column, double low, double high, QVariantList &values, const char *upper = " <=")
{
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    values << low << high;
    return Range(column, QStringLiteral("?"), QStringLiteral("?"), upper);
}
} // namespace

QString SqlNumberText(double value)
{
    // QString::number is locale independent; 'g' drops trailing zeros.
    QString text = QString::number(value, 'g', 15);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        QString mantissa = text.left(e);
        QString exponent = text.mid(e + 1);
        QChar sign = QLatin1Char('+');
        if (exponent.startsWith(QLatin1Char('-')) || exponent.startsWith(QLatin1Char('+'))) {
            sign = exponent.at(0);
            exponent.remove(0, 1);
        }
        while (exponent.size() > 2 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = mantissa + QLatin1Char('E') + sign + exponent;
    }
    return text;
}

QString SqlDateEquals(const QString &column, double date)
{
    return Range(column, SqlNumberText(date - kDateEqualTolerance), SqlNumberText(date + kDateEqualTolerance));
}

QString SqlDateEquals(const QString &column, double date, QVariantList &values)
{
    return BoundRange(column, date - kDateEqualTolerance, date + kDateEqualTolerance, values);
}

QString SqlDateDay(const QString &column, double day)
{
    return Range(column, SqlNumberText(day), SqlNumberText(day + kDayRangeLength));
}

QString SqlDateDay(const QString &column, double day, QVariantList &values)
{
    return BoundRange(column, day, day + kDayRangeLength, values);
}

QString GetSQLDate(const QString &column, double day)
{
    return Range(column, SqlNumberText(day), SqlNumberText(day + 1), " <");
}

QString GetSQLDate(const QString &column, double day, QVariantList &values)
{
    return BoundRange(column, day, day + 1, values, " <");
}

namespace {

// Whether `table` holds a row of the direction at the date; `kind` adds the
// FlagByte condition of the Data table.
DbResult<bool> FindByDate(DbConnection &db, const QString &table, qint32 directionId, double measDate,
                          std::optional<int> kind)
{
    QVariantList values{directionId};
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %1.DirectionID = ? AND ").arg(table);
    if (kind) {
        sql += QStringLiteral("FlagByte = ? AND ");
        values << *kind;
    }
    sql += SqlDateEquals(QStringLiteral("MeasDate"), measDate, values);
    if (db.IsSqlite()) {
        sql += QStringLiteral(" LIMIT 1");
    }
    const auto rows = MeasurementSelect(db, sql, values);
    if (!rows)
        return FailureOf(db);
    return !rows->IsEmpty();
}

} // namespace

DbResult<bool> FindRunOutByDate(DbConnection &db, qint32 directionId, double measDate)
{
    return FindByDate(db, QStringLiteral("Data"), directionId, measDate, 1);
}

DbResult<bool> FindDataByDate(DbConnection &db, qint32 directionId, double measDate)
{
    return FindByDate(db, QStringLiteral("Data"), directionId, measDate, 0);
}

DbResult<bool> FindTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate)
{
    return FindByDate(db, QStringLiteral("TimeSignalData"), directionId, measDate, std::nullopt);
}

DbResult<bool> FindEnvelopeByDate(DbConnection &db, qint32 directionId, double measDate)
{
    return FindByDate(db, QStringLiteral("EnvelopeData"), directionId, measDate, std::nullopt);
}

bool FindSpectrumOfTimeSignal(DbConnection &db, qint32 timeSignalId, qint32 &dataId)
{
    const auto signal = db.Select(
        QStringLiteral("SELECT DirectionID, MeasDate FROM TimeSignalData WHERE DataID = ?"), {timeSignalId});
    if (!signal || signal->IsEmpty())
        return false;
    const QVariant direction = signal->rows.at(0).at(0);
    const QVariant date = signal->rows.at(0).at(1);
    if (direction.isNull() || date.isNull())
        return false;
    QVariantList values{direction.toInt()};
    // The nearest row wins should two lie within the tolerance.
    QString sql = QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND")
        + SqlDateEquals(QStringLiteral("MeasDate"), date.toDouble(), values)
        + QStringLiteral("ORDER BY ABS(MeasDate - ?)");
    if (db.IsSqlite())
        sql += QStringLiteral(" LIMIT 1");
    values << date.toDouble();
    const auto spectrum = db.Select(sql, values);
    if (!spectrum || spectrum->IsEmpty() || spectrum->rows.at(0).at(0).isNull())
        return false;
    dataId = spectrum->rows.at(0).at(0).toInt();
    return true;
}
