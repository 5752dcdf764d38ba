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
