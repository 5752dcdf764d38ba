#include "database/measurementdates.h"

#include "database/connection.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"

#include <QRegularExpression>

#include <array>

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
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    AppendDateEqualsBounds(date, values);
    return Range(column, QStringLiteral("?"), QStringLiteral("?"));
}

void AppendDateEqualsBounds(double date, QVariantList &values)
{
    values << date - kDateEqualTolerance << date + kDateEqualTolerance;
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

// The duplicate checks' statements, made once: `table` (Data, TimeSignalData,
// EnvelopeData) with the FlagByte condition when `kind` is set.
QString FindByDateText(const QString &table, bool kind, bool sqlite)
{
    QVariantList scratch;
    QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %1.DirectionID = ? AND ").arg(table);
    if (kind)
        sql += QStringLiteral("FlagByte = ? AND ");
    sql += SqlDateEquals(QStringLiteral("MeasDate"), 0, scratch);
    if (sqlite)
        sql += QStringLiteral(" LIMIT 1");
    return sql;
}

// Whether the table of `texts` (FindByDateText for a plain connection and for
// SQLite) holds a row of the direction at the date; `kind` is bound to the
// FlagByte condition of the Data table.
DbResult<bool> FindByDate(DbConnection &db, const QString (&texts)[2], qint32 directionId, double measDate,
                          std::optional<int> kind)
{
    QVariantList values{directionId};
    if (kind)
        values << *kind;
    AppendDateEqualsBounds(measDate, values);
    db.ClearError();
    const bool found = MeasurementFirstRow(db, texts[db.IsSqlite() ? 1 : 0], values, [](const MeasurementRowAt &) {});
    if (!found && db.LastError().IsSet())
        return FailureOf(db);
    return found;
}

} // namespace

DbResult<bool> FindRunOutByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("Data"), true, false),
                                     FindByDateText(QStringLiteral("Data"), true, true)};
    return FindByDate(db, texts, directionId, measDate, 1);
}

DbResult<bool> FindDataByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("Data"), true, false),
                                     FindByDateText(QStringLiteral("Data"), true, true)};
    return FindByDate(db, texts, directionId, measDate, 0);
}

DbResult<bool> FindTimeSignalByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("TimeSignalData"), false, false),
                                     FindByDateText(QStringLiteral("TimeSignalData"), false, true)};
    return FindByDate(db, texts, directionId, measDate, std::nullopt);
}

DbResult<bool> FindEnvelopeByDate(DbConnection &db, qint32 directionId, double measDate)
{
    static const QString texts[2] = {FindByDateText(QStringLiteral("EnvelopeData"), false, false),
                                     FindByDateText(QStringLiteral("EnvelopeData"), false, true)};
    return FindByDate(db, texts, directionId, measDate, std::nullopt);
}

std::optional<StoredAtDate> FindStoredAtDate(DbConnection &db, qint32 directionId, double measDate, bool timeSignal,
                                             bool envelope)
{
    if (!db.IsSqlite())
        return std::nullopt;
    // The statement of each choice of blocks, made once: absent blocks read 0.
    static const std::array<QString, 4> texts = [] {
        QVariantList scratch;
        const QString date = SqlDateEquals(QStringLiteral("MeasDate"), 0, scratch);
        auto stored = [&date](const char *table, bool kind) {
            return QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE DirectionID = ? AND %2%3)")
                .arg(QLatin1String(table), kind ? QStringLiteral("FlagByte = 0 AND ") : QString(), date);
        };
        std::array<QString, 4> made;
        for (int choice = 0; choice < 4; ++choice)
            made[size_t(choice)] = QStringLiteral("SELECT (SELECT COUNT(*) FROM Direction WHERE DirectionID = ?), ")
                + stored("Data", true) + QStringLiteral(", ")
                + ((choice & 1) ? stored("TimeSignalData", false) : QStringLiteral("0")) + QStringLiteral(", ")
                + ((choice & 2) ? stored("EnvelopeData", false) : QStringLiteral("0"))
                + QStringLiteral(", EXISTS (SELECT 1 FROM Direction INNER JOIN Point ON Point.PointID = "
                                 "Direction.PointID INNER JOIN Machine ON Machine.MachineID = Point.MachineID "
                                 "INNER JOIN NotePad ON NotePad.MachineID = Point.MachineID WHERE "
                                 "Direction.DirectionID = ? AND NotePad.NoteDate = ?)");
        return made;
    }();
    QVariantList values{directionId};
    for (const bool asked : {true, timeSignal, envelope}) {
        if (!asked)
            continue;
        values << directionId;
        AppendDateEqualsBounds(measDate, values);
    }
    values << directionId << NoteDay(measDate);
    std::optional<StoredAtDate> found;
    db.ClearError();
    MeasurementFirstRow(db, texts[size_t((timeSignal ? 1 : 0) | (envelope ? 2 : 0))], values,
                        [&found](const MeasurementRowAt &row) {
                            StoredAtDate s;
                            s.DirectionExists = row.Long(0).value_or(0) > 0;
                            s.Spectrum = row.Long(1).value_or(0) != 0;
                            s.TimeSignal = row.Long(2).value_or(0) != 0;
                            s.Envelope = row.Long(3).value_or(0) != 0;
                            s.DayNote = row.Long(4).value_or(0) != 0;
                            found = s;
                        });
    return found;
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
