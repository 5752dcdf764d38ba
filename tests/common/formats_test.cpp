/*
 * Checks the helpers that turn numbers, file sizes, scale ends, text lines and day serials into
 * strings. Most of the work is done by tables of inputs with their expected texts, walked by a
 * loop. Two kinds of number text are kept apart: FormatNumber writes a fixed point and comma for
 * storage, while the helpers for shown values follow the system locale, so the tables with literal
 * points suit a system locale that writes numbers that way. The date test swaps the process-wide
 * default locale and puts it back at its end.
 */
#include "common/formats.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>

TEST(Formats, FormatNumberRoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        bool thousands;
        const char *text;
    };
    // A half is judged on the decimal digits, not on the stored binary value: 1.005 is held
    // slightly below the half and still gives "1.01". A negative number that rounds to nothing
    // loses its sign, so -0.0004 is "0.000". A carry may lengthen the text, as when 9.995 becomes
    // "10.00".
    const Case cases[] = {
        {2.5, 0, false, "3"},        {-2.5, 0, false, "-3"},       {0.5, 0, false, "1"},
        {1.005, 2, false, "1.01"},    {0.125, 2, false, "0.13"},    {9.995, 2, false, "10.00"},
        {999.95, 1, false, "1000.0"}, {0.0004, 3, false, "0.000"},  {-0.0004, 3, false, "0.000"},
        {1234567.5, 0, true, "1,234,568"}, {750, 0, true, "750"},    {45000, 1, true, "45,000.0"},
        {2.5, 7, false, "2.5000000"}, {1e-9, 2, false, "0.00"},     {123456789012.0, 0, false, "123456789012"},
        {4.35, 1, false, "4.4"},      {0.0, 3, false, "0.000"},     {-1234.5678, 2, true, "-1,234.57"},
        {1e20, 0, true, "100,000,000,000,000,000,000"},             {5e-324, 15, false, "0.000000000000000"},
        {99999.9999999999999, 3, true, "100,000.000"},              {1.7976931348623157e308, 0, false, nullptr},
    };
    for (const Case &c : cases) {
        // A null text marks the case whose expected string is too long for the table and is put
        // together here.
        if (c.text == nullptr) {
            // The largest double: its 15 leading digits, then zeros, 309 digits in all.
            EXPECT_EQ(FormatNumber(c.value, c.decimals, c.thousands),
                      QStringLiteral("179769313486232") + QString(294, QLatin1Char('0')));
            continue;
        }
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatNumber(c.value, c.decimals, c.thousands), QString::fromLatin1(c.text));
    }
}

// Values just off a half at their last decimal, and values whose binary form
// lies just below a half that their 15 leading digits reach: each is rounded
// on its 15-digit decimal, however the text is made.
TEST(Formats, FormatNumberRoundsOnFifteenDigitsNearHalves)
{
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // 1.00049999999999 has exactly fifteen digits, so it stays under the half and gives "1.000".
    // 0.049999999999999996 has seventeen; cut to fifteen it becomes 0.05, and one decimal gives
    // "0.1". Places past the fifteenth digit are filled with zeros, which is why
    // 1.2345678901234567 ends in 460.
    const Case cases[] = {
        {1.0005, 3, "1.001"},          {2.675, 2, "2.68"},           {0.0015, 3, "0.002"},
        {1.00049999, 3, "1.000"},      {1.00049999999999, 3, "1.000"}, {123.4565, 3, "123.457"},
        {-0.0005, 3, "-0.001"},        {1e13 + 0.5, 0, "10000000000001"}, {99999999999999.4, 0, "99999999999999"},
        {0.1, 15, "0.100000000000000"}, {1.2345678901234567, 15, "1.234567890123460"}, {-0.000001, 3, "0.000"},
        {0.30000000000000004, 1, "0.3"}, {4.45, 1, "4.5"},           {0.049999999999999996, 1, "0.1"},
        {3.3306690738754696e-16, 3, "0.000"}, {21.3, 3, "21.300"},   {19.1875, 2, "19.19"},
        {8.125, 2, "8.13"},            {-8.125, 2, "-8.13"},         {1234.5, 2, "1234.50"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Leaving out the third argument means no thousands separator: 1234.5 gives "1234.50".
        EXPECT_EQ(FormatNumber(c.value, c.decimals), QString::fromLatin1(c.text));
    }
}

TEST(Formats, FormatNumberNoLeadingZeroDropsTheZeroBeforeThePointOnly)
{
    // The zero goes after rounding, so 0.995 first becomes 1.00 and keeps its 1, and -0.25 keeps
    // its sign before the bare point. The zero in 10.00 is a digit of the number and stays.
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.5, ".50"}, {0.004, ".00"}, {0.0, ".00"}, {-0.25, "-.25"}, {0.995, "1.00"}, {12.345, "12.35"},
                 {-3.5, "-3.50"}, {10.0, "10.00"}};
    for (const auto &c : cases)
        EXPECT_EQ(FormatNumberNoLeadingZero(c.value, 2), QString::fromLatin1(c.text)) << c.value;
}

TEST(Formats, FormatValueBands)
{
    struct Case {
        // The scale chooses the number of decimals, and not in one direction: 1.0 reads "1.000" at
        // scale 0.02, "1.0000" at 0.05 and "1.000" again at 0.5.
        float value, scale;
        const char *coarse;
        const char *fine;
    };
    // A scale of exactly zero gives "0" even for 2.5. At large scales the two functions part: 2500
    // at scale 1500 is divided by 1000 for the coarse text, "2.5 K", but written out as "2500.0"
    // in the fine one.
    const Case cases[] = {
        {2.5f, 0.0f, "0", "0"},
        {2.5f, 0.01f, "2.5000", "2.5000000"},
        {2.5f, 0.011f, "2.500", "2.500000"},
        {2.5f, 15.0f, "2.50", "2.50"},
        {2.4f, 15.5f, "2", "2.40"},
        {2500.0f, 1500.0f, "2.5 K", "2500.0"},
        {1.0f, 0.02f, "1.000", "1.000000"},   // on a bound: the lower band
        {1.0f, 20.0f, "1", "1.00"},
        {1.0f, 0.05f, "1.0000", "1.000000"},
        {1.0f, 0.5f, "1.000", "1.0000"},
        {1.0f, -3.0f, "1.0000", "1.0000000"}, // negative scales take the first band
        {1234.5f, 5000.0f, "1.2 K", "1234.5"},
        {0.5f, 0.001f, "0.5000", "0.5000000"},
        {7.25f, 100.0f, "7", "7.3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " / " << c.scale);
        EXPECT_EQ(FormatValue(c.value, c.scale), QString::fromLatin1(c.coarse));
        EXPECT_EQ(FormatValueFine(c.value, c.scale), QString::fromLatin1(c.fine));
    }
}

TEST(Formats, NiceScaleMaxLadder)
{
    struct Case {
        float value;
        float result;
        const char *label;
    };
    // The result is the first step of a fixed ladder that is not below the value: 12 gives 15, and
    // 1000 stays 1000. Zero and negative values get the lowest step, 0.001. The steps are uneven,
    // so 240 gives 250 but 2000000 goes up to 10000000. The label changes to thousands with " K"
    // above 1000, not at it.
    const Case cases[] = {
        {0.0f, 0.001f, "0.001 mm/s"},     {-4.0f, 0.001f, "0.001 mm/s"},   {0.001f, 0.001f, "0.001 mm/s"},
        {0.003f, 0.005f, "0.005 mm/s"},   {0.015f, 0.02f, "0.02 mm/s"},    {0.3f, 0.5f, "0.5 mm/s"},
        {7.5f, 10.0f, "10 mm/s"},         {12.0f, 15.0f, "15 mm/s"},       {150.0f, 200.0f, "200 mm/s"},
        {240.0f, 250.0f, "250 mm/s"},     {1000.0f, 1000.0f, "1000 mm/s"}, {3000.0f, 5000.0f, "5.0 K mm/s"},
        {20000.0f, 50000.0f, "50.0 K mm/s"}, {1000000.0f, 1000000.0f, "1000.0 K mm/s"},
        {2000000.0f, 10000000.0f, "10000.0 K mm/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        QString label;
        // The floats are compared exactly, so the function has to return the step itself and not a
        // product that lands close to it.
        EXPECT_EQ(NiceScaleMax(c.value, QStringLiteral("mm/s"), &label), c.result);
        EXPECT_EQ(label, QString::fromLatin1(c.label));
    }
    // The label pointer may be left out when the number alone is wanted.
    EXPECT_EQ(NiceScaleMax(0.3f, QStringLiteral("g")), 0.5f);
}

TEST(Formats, FrequencyByRangeAndFileSizes)
{
    // With a first argument of 1 the value is shown as it is, and a wider range takes decimals
    // away, from five at 200 to two at 2500.
    EXPECT_EQ(FormatValueByRange(1, 12.5f, 200), QStringLiteral("12.50000"));
    EXPECT_EQ(FormatValueByRange(1, 12.5f, 500), QStringLiteral("12.5000"));
    EXPECT_EQ(FormatValueByRange(1, 12.5f, 1500), QStringLiteral("12.500"));
    EXPECT_EQ(FormatValueByRange(1, 12.5f, 2500), QStringLiteral("12.50"));
    // With 0 the value is multiplied by sixty first, 12.5 giving 750, and shows two decimals fewer
    // than 1 does at the same range: one instead of three at 1500.
    EXPECT_EQ(FormatValueByRange(0, 12.5f, 5000), QStringLiteral("750"));
    EXPECT_EQ(FormatValueByRange(0, 12.5f, 1500), QStringLiteral("750.0"));
    EXPECT_EQ(FormatValueByRange(0, 25.0f, 100), QStringLiteral("1,500.000"));

    EXPECT_EQ(FormatFileSize(1023), QStringLiteral("1023 bytes"));
    EXPECT_EQ(FormatFileSize(0), QStringLiteral("0 bytes"));
    EXPECT_EQ(FormatFileSize(1024), QStringLiteral("1.0 Kb"));
    EXPECT_EQ(FormatFileSize(1536), QStringLiteral("1.5 Kb"));
    EXPECT_EQ(FormatFileSize(1048576), QStringLiteral("1.0 Mb"));
    // The unit is chosen before rounding. One byte short of a megabyte is 1023.999 Kb, which
    // rounds to "1024.0 Kb" and does not move up to "1.0 Mb".
    EXPECT_EQ(FormatFileSize(1048575), QStringLiteral("1024.0 Kb"));
}

TEST(Formats, GetTextLine)
{
    // Lines count from 1, and numbers below 1 are taken as the first line.
    const QString abc = QStringLiteral("A\r\nB\r\nC\r\n");
    EXPECT_EQ(GetTextLine(2, abc), QStringLiteral("B"));
    EXPECT_EQ(GetTextLine(1, abc), QStringLiteral("A"));
    EXPECT_EQ(GetTextLine(0, abc), QStringLiteral("A"));
    EXPECT_EQ(GetTextLine(-3, abc), QStringLiteral("A"));
    EXPECT_EQ(GetTextLine(3, abc), QStringLiteral("C"));
    EXPECT_TRUE(GetTextLine(4, abc).isEmpty());
    // A line counts only once CR LF ends it, so the last piece of an unfinished text is not
    // returned.
    EXPECT_TRUE(GetTextLine(3, QStringLiteral("A\r\nB\r\nC")).isEmpty());
    EXPECT_TRUE(GetTextLine(1, QStringLiteral("no line end")).isEmpty());
    EXPECT_TRUE(GetTextLine(1, QString()).isEmpty());
    // An empty line and a missing line both come back empty, so a caller cannot tell them apart by
    // the result.
    EXPECT_EQ(GetTextLine(2, QStringLiteral("A\r\n\r\nC\r\n")), QString());
}

TEST(Formats, DateTextOfADaySerial)
{
    // Day serials count days from 30 December 1899; 46374 is 18 December 2026.
    const QLocale previous;
    // The default locale belongs to the whole process. The checks below use EXPECT, which carries
    // on after a failure, so the restoring line at the end is still reached.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        double serial;
        QDate day;
        const char *time; // appended after a blank; none at midnight
    } cases[] = {
        {46374.0, QDate(2026, 12, 18), nullptr},
        {46374.0 + (6 * 3600 + 30 * 60 + 42) / 86400.0, QDate(2026, 12, 18), "06:30:42"},
        {46374.0 + (23 * 3600 + 59 * 60 + 59) / 86400.0, QDate(2026, 12, 18), "23:59:59"},
        {46374.0 + 0.4 / 86400000.0, QDate(2026, 12, 18), nullptr}, // under half a millisecond
        {46374.9999999999, QDate(2026, 12, 19), nullptr},           // rounds to the next midnight
        {2.25, QDate(1900, 1, 1), "06:00:00"},
        {std::nan(""), QDate(1899, 12, 30), nullptr},
        {1.0e7, QDate(1899, 12, 30), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        // The day part is made by the locale itself, so the table tests the split into day and
        // time without fixing the date pattern.
        QString expected = QLocale().toString(c.day, QLocale::ShortFormat);
        if (c.time != nullptr)
            expected += QLatin1Char(' ') + QLatin1String(c.time);
        EXPECT_EQ(MeasurementDateText(c.serial), expected);
    }
    // One literal text pins the German pattern too; the half day is noon.
    EXPECT_EQ(MeasurementDateText(46374.5), QStringLiteral("18.12.26 12:00:00"));
    QLocale::setDefault(previous);
}

// Shown numbers take the decimal sign and thousands separator of the system
// locale; FormatNumber, for stored texts, keeps "." and ",". In the C locale
// both write "." and ","; test_common.commalocale runs this under de_DE.
TEST(Formats, ShownNumbersFollowTheLocaleStoredOnesDoNot)
{
    // The system locale is asked, not the default one, because the environment of the test run
    // sets it.
    const bool comma = QLocale::system().decimalPoint() == QStringLiteral(",");
    const auto shown = [comma](const char *fixed, const char *german) {
        return QString::fromUtf8(comma ? german : fixed);
    };
    QString label;
    NiceScaleMax(3000.0f, QStringLiteral("mm/s"), &label);
    EXPECT_EQ(label, shown("5.0 K mm/s", "5,0 K mm/s"));
    NiceScaleMax(0.3f, QStringLiteral("mm/s"), &label);
    EXPECT_EQ(label, shown("0.5 mm/s", "0,5 mm/s"));
    EXPECT_EQ(FormatValue(1.25f, 2.0f), shown("1.3", "1,3"));
    EXPECT_EQ(FormatValue(2500.0f, 5000.0f), shown("2.5 K", "2,5 K"));
    EXPECT_EQ(FormatValueFine(1.25f, 2.0f), shown("1.250", "1,250"));
    // 20.567 times sixty is 1234.02, large enough to show both signs, which trade places in
    // German.
    EXPECT_EQ(FormatValueByRange(0, 20.567f, 100.0f), shown("1,234.020", "1.234,020"));
    EXPECT_EQ(FormatValueByRange(1, 20.5f, 100.0f), shown("20.50000", "20,50000"));
    EXPECT_EQ(FormatFileSize(1536.0f), shown("1.5 Kb", "1,5 Kb"));
    EXPECT_EQ(FormatNumber(1234.5, 1, true), QStringLiteral("1,234.5"));
}
