#include "database/measurementdates.h"
#include "hierarchyfixture.h"

#include <QLocale>

TEST(MeasurementDates, ConditionsWriteTheirBoundsWithADecimalPoint)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        QString condition;
        const char *expected;
    };
    const Case cases[] = {
        {SqlDateEquals(QStringLiteral("MeasDate"), 38000.5), " MeasDate >= 38000.4999999999 AND MeasDate <=38000.5000000001 "},
        {SqlDateEquals(QStringLiteral("MeasDate"), 0), " MeasDate >= -1E-10 AND MeasDate <=1E-10 "},
        {SqlDateDay(QStringLiteral("Data.MeasDate"), 38000), " Data.MeasDate >= 38000 AND Data.MeasDate <=38000.999991 "},
        {SqlDateDay(QStringLiteral("MeasDate; DROP TABLE Data"), 38000), " 1=0 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.condition, QLatin1String(c.expected));
    EXPECT_EQ(SqlNumberText(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(SqlNumberText(-45000.25), QStringLiteral("-45000.25"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(HierarchyDatabase, DateConditionsFindTheRightRows)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    const double day = 38000;
    const double second = 1.0 / 86400.0;
    struct Row
    {
        double date;
        bool onDay;
        bool equalsNoon;
    };
    const Row rows[] = {{day + 0.5, true, true},
                        {day + 0.5 + 5e-11, true, true},
                        {day + 0.5 + second, true, false},
                        {day + 1 - second, true, false},       // 23:59:59
                        {day + 1 - second / 2, false, false},  // 23:59:59.5
                        {day + 1, false, false},
                        {day - 1e-6, false, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.date);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        Spectrum(d, r.date);
        QVariantList values;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateDay(QStringLiteral("MeasDate"), day, values);
        EXPECT_EQ(Count(sql, values), r.onDay ? 1 : 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateDay(QStringLiteral("MeasDate"), day)),
                  r.onDay ? 1 : 0);
        values.clear();
        sql = QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateEquals(QStringLiteral("Data.MeasDate"), day + 0.5, values);
        EXPECT_EQ(Count(sql, values), r.equalsNoon ? 1 : 0);
    }
}

TEST_F(HierarchyDatabase, DuplicateChecksSeeOnlyTheirKindDirectionAndInstant)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 other = Direction(point, QStringLiteral("V"));
    const double date = 38000.5;
    const qint32 spectrum = Spectrum(d, date + 5e-11);
    const qint32 runOut = Spectrum(d, date + 0.25);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {runOut}));
    Spectrum(d, date + 0.1, "TimeSignalData");
    Spectrum(d, date + 0.2, "EnvelopeData");
    ASSERT_NE(spectrum, 0);

    using Check = DbResult<bool> (*)(DbConnection &, qint32, double);
    struct Case
    {
        const char *name;
        Check check;
        double stored; // the instant its own kind is stored at
    };
    const Case cases[] = {{"FindDataByDate", FindDataByDate, date},
                          {"FindRunOutByDate", FindRunOutByDate, date + 0.25},
                          {"FindTimeSignalByDate", FindTimeSignalByDate, date + 0.1},
                          {"FindEnvelopeByDate", FindEnvelopeByDate, date + 0.2}};
    const double second = 1.0 / 86400.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (const Case &at : cases) {
            const DbResult<bool> found = c.check(db, d, at.stored);
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, at.stored == c.stored) << "at the instant of " << at.name;
        }
        EXPECT_FALSE(*c.check(db, d, c.stored + second));
        EXPECT_FALSE(*c.check(db, other, c.stored));
    }
}

TEST_F(HierarchyDatabase, DuplicateChecksReportAFailedStatement)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    const DbResult<bool> found = FindEnvelopeByDate(db, d, 38000);
    EXPECT_FALSE(found);
    EXPECT_TRUE(found.Error().IsSet());
}

TEST_F(HierarchyDatabase, SpectrumOfATimeSignalIsItsOwnDirectionsOrdinarySpectrum)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 other = Direction(point, QStringLiteral("V"));
    const double date = 38000.5;
    // Rows that share the instant but are not the signal's spectrum come first,
    // so that a look-up by date alone would take one of them.
    Spectrum(other, date);
    const qint32 runOut = Spectrum(d, date);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {runOut}));
    const qint32 spectrum = Spectrum(d, date + 5e-11);
    const qint32 signal = Spectrum(d, date, "TimeSignalData");
    const qint32 lonely = Spectrum(d, date + 1, "TimeSignalData");

    qint32 found = -7;
    EXPECT_TRUE(FindSpectrumOfTimeSignal(db, signal, found));
    EXPECT_EQ(found, spectrum);

    found = -7;
    EXPECT_FALSE(FindSpectrumOfTimeSignal(db, lonely, found)); // no spectrum at that instant
    EXPECT_FALSE(FindSpectrumOfTimeSignal(db, signal + lonely + 100, found)); // no such signal
    EXPECT_EQ(found, -7);
}
