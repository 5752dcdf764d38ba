/*
 * Checks the numeric code conversions for collection settings and the reading and writing of the
 * inspection-code file against fixed expected values. The conversion tests are mostly tables of
 * inputs and results, with out-of-range codes beside the normal ones, so the fallback for a bad
 * code is pinned as firmly as the regular mapping. The file tests work first on bytes in memory,
 * then write a real file and read it back. The tests share no state and can run in any order.
 */
#include "routes/collectioncodes.h"
#include "routes/inspectioncodefile.h"
#include "testfolder.h"

#include <QFile>

#include <gtest/gtest.h>

// The codes of the collection settings and the inspection-code file.

TEST(CollectionCodes, ResolutionFromFrequencyRangeAndLines)
{
    struct Case
    {
        int range, lines;
        float hz;
    };
    // A range of -1 gives 0 Hz, but a line code of -1 or 7 still gives a resolution taken from the
    // range: 8 Hz for range 3, 1 Hz for range 1.
    const Case cases[] = {
        {2, 3, 0.5F}, {0, 0, 0.5F}, {4, 3, 4.0F}, {-1, 2, 0.0F}, {1, 1, 1.0F}, {3, -1, 8.0F}, {1, 7, 1.0F},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.range * 10 + c.lines);
        EXPECT_FLOAT_EQ(CalculateResolution(c.range, c.lines), c.hz);
    }
}

TEST(CollectionCodes, FrequencyRangesStoreTheBriselPairs)
{
    struct Case
    {
        int position;
        float fmax, resolution;
    };
    // Positions 1 and 2 share one pair, as do 3 and 4, and -1 falls back to the pair of position
    // 1. These resolutions are exact in binary, so plain equality works below.
    const Case cases[] = {{0, 200, 0.03125F}, {1, 3200, 0.5F}, {2, 3200, 0.5F}, {3, 16000, 2.5F},
                          {4, 16000, 2.5F},   {-1, 3200, 0.5F}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(TremoMaximumFrequency(c.position).RFmax, c.fmax);
        EXPECT_EQ(TremoMaximumFrequency(c.position).RResolution, c.resolution);
    }
}

TEST(CollectionCodes, BriselOptionsOfStoredMaximumFrequencies)
{
    struct Case
    {
        float stored;
        int option;
    };
    // Probes both sides of each limit: 1 to 200 gives option 0, 201 to 3200 option 1, 3201 to
    // 16000 option 2. Zero, negative values and anything just past 16000 fall back to option 1.
    const Case cases[] = {{200, 0}, {1, 0}, {201, 1}, {1600, 1}, {3200, 1}, {3201, 2}, {16000, 2},
                          {0, 1},   {-5, 1}, {16001, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(BriselOptionOfFmax(c.stored), c.option);
    }
    EXPECT_EQ(BriselOption(0).RFmax, 200);
    EXPECT_EQ(BriselOption(2).RResolution, 2.5F);
    // The LPF warning: above 1600 Hz for option 0, above 3200 Hz for option 1, never for 2.
    EXPECT_EQ(BriselLpfWarning(0, 3), std::optional<bool>(true));
    EXPECT_EQ(BriselLpfWarning(0, 2), std::optional<bool>(false));
    EXPECT_EQ(BriselLpfWarning(1, 6), std::optional<bool>(true));
    EXPECT_EQ(BriselLpfWarning(1, 5), std::optional<bool>(false));
    EXPECT_EQ(BriselLpfWarning(2, 7), std::optional<bool>(false));
    // An unknown option yields no answer at all, which callers must tell apart from an answer of
    // false.
    EXPECT_EQ(BriselLpfWarning(-1, 7), std::nullopt);
    for (qint16 v : {0, 2, 3})
        EXPECT_TRUE(BriselEnvelopeTicked(v));
    for (qint16 v : {255, 4, -1})
        EXPECT_FALSE(BriselEnvelopeTicked(v));
}

TEST(CollectionCodes, AverageCountsAndBearingFilters)
{
    EXPECT_EQ(AverageCountPosition(1), std::optional<int>(0));
    EXPECT_EQ(AverageCountPosition(256), std::optional<int>(8));
    // 255 is accepted as a second spelling of 256. Other counts map by power of two, so 1 is
    // position 0 and 256 is position 8, while 3 and 0 have no position.
    EXPECT_EQ(AverageCountPosition(255), std::optional<int>(8));
    EXPECT_EQ(AverageCountPosition(3), std::nullopt);
    EXPECT_EQ(AverageCountPosition(0), std::nullopt);
    EXPECT_EQ(BearingFilterPosition(0), std::optional<int>(0));
    // 0 and 500 share position 0, so a stored 0 can't be recovered from the position alone.
    EXPECT_EQ(BearingFilterPosition(500), std::optional<int>(0));
    EXPECT_EQ(BearingFilterPosition(3000), std::optional<int>(3));
    EXPECT_EQ(BearingFilterPosition(1500), std::nullopt);
    EXPECT_EQ(BearingFilterHz(2), std::optional<float>(2000));
    EXPECT_EQ(BearingFilterHz(-1), std::nullopt);
    // The lists differ between the collectors only where the files say so.
    EXPECT_EQ(TremoEnvelopeBands(TremoFamily::K8).at(4), QStringLiteral("0.6 -  1.2 KHz"));
    // The K8 text has two spaces after the dash and this one has a single space; the comparison is
    // exact, so tidying either breaks the test.
    EXPECT_EQ(TremoEnvelopeBands(TremoFamily::K9).at(4), QStringLiteral("0.6 - 1.2 KHz"));
    EXPECT_EQ(TremoEnvelopeBands(TremoFamily::K9).at(6), QStringLiteral("150 - 600 KHz"));
    EXPECT_EQ(TremoEnvelopeBands(TremoFamily::K8).size(), TremoEnvelopeBandCount);
}

TEST(InspectionCodeFile, WritesTheFixedLinesInWindows1252)
{
    QStringList texts;
    // Text 1 checks trimming, text 2 a character outside ASCII, and the remaining 62 are null
    // strings that must still be written as empty entries.
    for (int n = 1; n <= 64; ++n)
        texts << (n == 1 ? QStringLiteral("  OK  ") : n == 2 ? QStringLiteral("Lager überhitzt") : QString());
    const QByteArray bytes = InspectionCodeFileBytes(texts);
    const QList<QByteArray> lines = bytes.split('\n');
    // Four header lines plus two for each of 64 codes make 132; the split adds an empty piece
    // after the last line feed. Code n has its section at index 4 + 2(n - 1), so code 64 is at
    // 130. Stopping here on a mismatch keeps the indexing below in range.
    ASSERT_EQ(lines.size(), 133); // 132 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (int i = 0; i < 132; ++i)
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    EXPECT_EQ(lines[0], QByteArrayLiteral("[Header]\r"));
    EXPECT_EQ(lines[1], QByteArrayLiteral("FileType = ICS\r"));
    EXPECT_EQ(lines[3], QByteArrayLiteral("Records = 64\r"));
    EXPECT_EQ(lines[4], QByteArrayLiteral("[IC01]\r"));
    EXPECT_EQ(lines[5], QByteArrayLiteral("String = OK\r"));
    // The literal is split after \xFC because the following b and e are hex digits and would
    // otherwise be read as part of the escape.
    EXPECT_EQ(lines[7], QByteArrayLiteral("String = Lager \xFC" "berhitzt\r"));
    EXPECT_EQ(lines[130], QByteArrayLiteral("[IC64]\r"));
    EXPECT_EQ(lines[131], QByteArrayLiteral("String = \r"));
}

TEST(InspectionCodeFile, ValidityOfHeaders)
{
    struct Case
    {
        const char *text;
        bool valid;
    };
    // Letter case, padding around values and quotes are tolerated, but a missing key, a wrong type
    // or a count other than 64 makes the header invalid.
    const Case cases[] = {
        {"[Header]\r\nFileType = ICS\r\nRecords = 64\r\n", true},
        {"[header]\r\nfiletype=ics\r\nrecords=64\r\n", true},
        {"[Header]\r\nFileType =   ICS   \r\nRecords = \"64\"\r\n", true},
        {"[Header]\r\nFileType = ICS\r\nRecords = 63\r\n", false},
        {"[Header]\r\nFileType = ICS\r\nRecords = many\r\n", false},
        {"[Header]\r\nFileType = ICS\r\n", false},
        {"[Header]\r\nRecords = 64\r\n", false},
        {"[Header]\r\nFileType = MPR\r\nRecords = 64\r\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const InspectionCodeFile file = ReadInspectionCodeFile(QByteArray(c.text));
        EXPECT_EQ(file.Valid, c.valid);
        // The list has 64 entries even for an invalid or empty file, so its size says nothing
        // about validity.
        EXPECT_EQ(file.Texts.size(), 64);
    }
}

TEST(InspectionCodeFile, RoundTripTrimsAndCutsTo38Characters)
{
    QStringList texts;
    for (int n = 1; n <= 64; ++n)
        texts << QStringLiteral(" Code %1 ").arg(n);
    // One character over the limit: 39 go in and 38 must come back.
    texts[5] = QString(39, QLatin1Char('x'));
    texts[6] = QStringLiteral("Pumpe ölt");
    const QString path = TestScratchFolder(QStringLiteral("ics")) + QStringLiteral("/codes.ics");
    QString reason;
    ASSERT_TRUE(WriteInspectionCodeFile(path, texts, &reason)) << reason.toStdString();
    QFile file(path);
    // Opened without text mode, so the parser gets the CR LF line ends as they are on disk.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const InspectionCodeFile read = ReadInspectionCodeFile(file.readAll());
    ASSERT_TRUE(read.Valid);
    EXPECT_EQ(read.Texts[0], QStringLiteral("Code 1"));
    EXPECT_EQ(read.Texts[5], QString(38, QLatin1Char('x')));
    EXPECT_EQ(read.Texts[6], QStringLiteral("Pumpe ölt"));
    EXPECT_EQ(read.Texts[63], QStringLiteral("Code 64"));
    // A header alone is valid and empties every text.
    const InspectionCodeFile bare =
        ReadInspectionCodeFile(QByteArrayLiteral("[Header]\r\nFileType = ICS\r\nRecords = 64\r\n"));
    EXPECT_TRUE(bare.Valid);
    EXPECT_TRUE(std::all_of(bare.Texts.begin(), bare.Texts.end(), [](const QString &t) { return t.isEmpty(); }));
    EXPECT_EQ(Format2(7), QStringLiteral("07"));
    EXPECT_EQ(Format2(64), QStringLiteral("64"));
}
