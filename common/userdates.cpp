/*
 * Reads a date typed in the locale's short format, trying a full year before a two-digit one.
 */
#include "common/userdates.h"

QDate ReadShortDate(const QString &text, const QLocale &locale)
{
    const QString value = text.trimmed();
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1String("yyyy")))
        return locale.toDate(value, format);
    QDate date = locale.toDate(value, QString(format).replace(QLatin1String("yy"), QLatin1String("yyyy")));
    if (date.isValid())
        return date;
    date = locale.toDate(value, format);
    // Qt reads two digits as 19xx, so 49 becomes 2049 and 50 stays 1950.
    if (date.isValid() && date.year() < 1950)
        date = date.addYears(100);
    return date;
}
