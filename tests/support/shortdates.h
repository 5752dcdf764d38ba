#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QScopeGuard>
#include <QString>

#include <functional>
#include <gtest/gtest.h>

// Runs `test` once in each of two locales whose short date format writes the
// year in two digits, each the program's default locale while it runs; the
// default locale is given back afterwards.
inline void ForEachTwoDigitYearLocale(const std::function<void(const QLocale &)> &test)
{
    const QLocale previous;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        EXPECT_FALSE(locale.dateFormat(QLocale::ShortFormat).contains(QLatin1String("yyyy")));
        test(locale);
    }
}

// Days as a user types them in `locale`'s short date format: a two-digit
// year of this century and of the last, and a year written in full.
struct TypedDay {
    QString typed;
    QDate day;
};
inline QList<TypedDay> TypedShortDates(const QLocale &locale)
{
    const QString fullYear = locale.dateFormat(QLocale::ShortFormat).replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return {
        {locale.toString(QDate(2023, 3, 15), QLocale::ShortFormat), QDate(2023, 3, 15)},
        {locale.toString(QDate(1999, 12, 31), QLocale::ShortFormat), QDate(1999, 12, 31)},
        {locale.toString(QDate(2021, 7, 4), fullYear), QDate(2021, 7, 4)},
    };
}
