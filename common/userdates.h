#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// A day written in the user's short date format (blanks around it ignored).
// A format with a two-digit year also takes the year written in full; a year
// of two digits is read as 1950 to 2049, so that the short date of a day the
// program writes itself reads back as that day. An invalid date when the
// text is no date of that format.
QDate ReadShortDate(const QString &text, const QLocale &locale = QLocale());
