#include "database/measurementdates.h"

#include <QRegularExpression>

namespace {
bool IsColumnName(const QString &column)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re.match(column).hasMatch();
}

QString Range(const QString &column, const QString &low, const QString &high)
{
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    return QLatin1Char(' ') + column + QStringLiteral(" >= ") + low + QStringLiteral(" AND ") + column
        + QStringLiteral(" <=") + high + QLatin1Char(' ');
}

QString BoundRange(const QString &column, double low, double high, QVariantList &values)
{
    if (!IsColumnName(column))
        return QStringLiteral(" 1=0 ");
    values << low << high;
    return Range(column, QStringLiteral("?"), QStringLiteral("?"));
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
