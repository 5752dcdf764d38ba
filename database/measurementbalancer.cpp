/*
 * Converts balancer dates between serial numbers and the text shown in the system locale, and uses
 * that text to find which listed records are already in the database. BalancerDateText and
 * ParseBalancerDateText share one format, so a text written by the first can be read by the
 * second. MarkStoredBalancerRecords parses each untagged item's date, looks for a row with that
 * date and puts its key into the item.
 */
#include "database/measurementbalancer.h"

#include "database/connection.h"
#include "database/measurementcommon.h"

#include <QLocale>

namespace {

// The short date with a four-digit year: a two-digit year would read back in
// another century, and no stored row would be found for it.
QString DateTimeFormat()
{
    QString date = QLocale::system().dateFormat(QLocale::ShortFormat);
    // Without this check the replacement would double a year that already has four digits;
    // "dd.MM.yy" becomes "dd.MM.yyyy".
    if (!date.contains(QStringLiteral("yyyy")))
        date.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return date + QStringLiteral(" hh:mm:ss");
}

} // namespace

QString BalancerDateText(double serial)
{
    return QLocale::system().toString(SerialToDateTime(serial), DateTimeFormat());
}

bool ParseBalancerDateText(const QString &text, double &serial)
{
    QDateTime dt = QLocale::system().toDateTime(text.trimmed(), DateTimeFormat());
    // Second try for texts in the locale's own short form. When this fails too, `serial` keeps its
    // old value.
    if (!dt.isValid())
        dt = QLocale::system().toDateTime(text.trimmed(), QLocale::ShortFormat);
    if (!dt.isValid())
        return false;
    serial = DateTimeToSerial(dt);
    return true;
}

void MarkStoredBalancerRecords(DbConnection &db, QList<BalancerListItem> &items)
{
    for (BalancerListItem &item : items) {
        if (!item.Tag.trimmed().isEmpty())
            continue;
        // The first two characters of the key choose the query and the icon, case-sensitively.
        // "C2" searches Data with FlagByte 1 and gives icon 17 + 2 = 19; "E1" searches
        // EnvelopeData and gives 11 + 1 = 12.
        const QString code = item.Key.left(2);
        if (code.size() < 2)
            continue;
        const QChar letter = code.at(0);
        const QChar channel = code.at(1);
        if (channel != QLatin1Char('U') && channel != QLatin1Char('1') && channel != QLatin1Char('2'))
            continue;
        const int channelIndex = channel == QLatin1Char('U') ? 0 : (channel == QLatin1Char('1') ? 1 : 2);
        QString table;
        QVariantList values;
        QString kindCondition;
        qint32 icon = 0;
        if (letter == QLatin1Char('M')) {
            table = QStringLiteral("Data");
            kindCondition = QStringLiteral(" AND d.FlagByte = 0");
            icon = 11 + channelIndex;
        } else if (letter == QLatin1Char('C')) {
            table = QStringLiteral("Data");
            kindCondition = QStringLiteral(" AND d.FlagByte = 1");
            icon = 17 + channelIndex;
        } else if (letter == QLatin1Char('E')) {
            table = QStringLiteral("EnvelopeData");
            icon = 11 + channelIndex;
        } else {
            continue;
        }
        double date = 0;
        if (!ParseBalancerDateText(item.DateText, date))
            continue;
        // Each date condition adds its values as it is built, so the conditions must be built in
        // the order in which they stand in the statement.
        QString sql = QStringLiteral("SELECT DirectionID FROM %1 d WHERE").arg(table)
            + BoundDateEquals(QStringLiteral("d.MeasDate"), date, values) + kindCondition;
        if (letter == QLatin1Char('M') && item.HasTimeSignal)
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM TimeSignalData t WHERE t.DirectionID = d.DirectionID AND")
                + BoundDateEquals(QStringLiteral("t.MeasDate"), date, values) + QStringLiteral(")");
        const auto rows = db.Select(sql, values);
        // A failed query leaves the item as it was and the loop goes on with the next one.
        if (!rows)
            continue;
        if (rows->IsEmpty()) {
            item.Tag.clear();
            continue;
        }
        // When several rows share the date, the first one returned supplies the tag. The icon
        // changes only together with a tag.
        item.Tag = QString::number(rows->rows.at(0).value(0).toLongLong());
        item.Icon = icon;
    }
}
