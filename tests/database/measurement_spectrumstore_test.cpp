#include "database/coastdown.h"
#include "database/measurementsettings.h"
#include "database/measurementwriters.h"
#include "database/spectrumstore.h"
#include "measurement_fixture.h"

#include <QtEndian>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

TEST(StoredSpectrumCount, NormalisationTable)
{
    struct Case
    {
        float spacing;
        qint32 lines;
        qint32 count;
    };
    const Case cases[] = {{5.0f, 1024, 1280}, {5.01f, 1024, 1024}, {3.5f, 914, 914}, {2.5f, 914, 1000},
                          {1.25f, 800, 1000}, {1.0f, 500, 500},    {1.0f, 501, 1000}, {1.0f, 1000, 1000},
                          {1.0f, 1001, 1001}, {0.25f, 20, 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines at " << c.spacing);
        EXPECT_EQ(NormalisedLineCount(c.spacing, c.lines), c.count);
    }
}

TEST(StoredSpectrumDecode, EightHundredLinesSpanAThousand)
{
    std::vector<float> lines(800);
    for (size_t i = 0; i < lines.size(); ++i)
        lines[i] = float(i) + 1;
    StoredSpectrum s;
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), 800), 800, 1.25f, s));
    EXPECT_EQ(s.LineCount, 1000);
    ASSERT_EQ(s.Lines.size(), 1006u);
    EXPECT_EQ(s.Lines[0], 0.0f);
    EXPECT_EQ(s.Lines[1], 1.0f);
    EXPECT_EQ(s.Lines[799], 799.0f);
    EXPECT_EQ(s.Lines[800], 0.0f);
    EXPECT_EQ(s.Lines[1005], 0.0f);
    EXPECT_EQ(s.HighestLine, 799); // the last stored line takes part in the search
}

TEST(StoredSpectrumDecode, PeakPairsExpandToTwelveThousandEightHundredLines)
{
    // (amplitude, frequency) pairs with known places: f / 0.25 rounded half to even.
    const std::vector<float> pairs{2.0f, 100.0f,  1.0f, 0.125f,  3.0f,  0.375f, 4.0f, 3201.3f, 5.0f,  3201.4f,
                                   0.0f, 50.0f,   6.0f, -1.0f,   7.0f,  1001.5f, 8.0f, 1500.0f, 9.0f, 2000.0f};
    StoredSpectrum s;
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(pairs.data(), 20), 20, 1.0f, s));
    EXPECT_TRUE(s.PeakPair);
    EXPECT_EQ(s.LineCount, 12800);
    EXPECT_FLOAT_EQ(s.LineSpacing, 0.25f);
    ASSERT_EQ(s.Lines.size(), 12806u);
    EXPECT_EQ(s.Lines[400], 2.0f);
    EXPECT_EQ(s.Lines[0], 1.0f);  // 0.5 rounds to the even 0
    EXPECT_EQ(s.Lines[2], 3.0f);  // 1.5 rounds to 2
    EXPECT_EQ(s.Lines[12805], 4.0f);
    EXPECT_EQ(s.Lines[200], 0.0f); // amplitude 0 is not placed
    EXPECT_EQ(s.Lines[4006], 7.0f); // above 1000 Hz, kept
    EXPECT_EQ(s.Lines[8000], 9.0f); // the tenth pair
    int placed = 0;
    for (float v : s.Lines)
        placed += v != 0.0f;
    EXPECT_EQ(placed, 7);
}

TEST(StoredSpectrumDecode, HighestLineSearch)
{
    // Lines 0..3 lie at or below 1.5 Hz with spacing 0.5 and are never chosen.
    const std::vector<float> lines{9, 9, 9, 9, 1, 5, 2, 5, 1};
    StoredSpectrum s;
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), 9), 9, 0.5f, s));
    EXPECT_EQ(s.HighestLine, 7); // ties go to the later line

    StoredSpectrum zero;
    const std::vector<float> zeros(6, 0.0f);
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(zeros.data(), 6), 6, 0.5f, zero));
    EXPECT_EQ(zero.HighestLine, 5);

    StoredSpectrum off;
    off.HighestLine = 10;
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), 9), 9, 0.25f, off));
    EXPECT_EQ(off.HighestLine, 10);

    // No line lies above 1.5 Hz at a spacing of 0, below 0 or not a number.
    for (float spacing : {0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        StoredSpectrum none;
        ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), 9), 9, spacing, none));
        EXPECT_EQ(none.HighestLine, 0) << spacing;
    }
}

TEST(StoredSpectrumDecode, HighestLineSameAsLookingAtEveryLine)
{
    // Few values, so that ties (in any lane of eight), signed zeros, lines
    // all below 0 and damaged lines meet; the result of looking at every line
    // above 1.5 Hz in turn, keeping the last one not below the highest so far.
    const float values[] = {-1, -0.0f, 0, 1, 2, 2, 3, std::numeric_limits<float>::quiet_NaN()};
    std::mt19937 random(2468);
    for (int round = 0; round < 2000; ++round) {
        const int count = int(random() % 40) + 1;
        const size_t kinds = round % 2 == 0 ? 3 : std::size(values);
        std::vector<float> lines(static_cast<size_t>(count));
        for (float &v : lines)
            v = values[random() % kinds];
        qint32 expected = -5;
        float highest = 0;
        for (int i = 4; i < count; ++i) { // 0.5 Hz apart: from line 4 on
            const float v = std::isnan(lines[size_t(i)]) ? 0.0f : lines[size_t(i)];
            if (v >= highest) {
                expected = i;
                highest = v;
            }
        }
        StoredSpectrum s;
        s.HighestLine = -5;
        ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), count), count, 0.5f, s));
        ASSERT_EQ(s.HighestLine, expected) << "round " << round;
    }
}

TEST(StoredSpectrumDecode, SameAsDecodingEachValueIntoReusedStorage)
{
    // Each blob is decoded into the storage the one before left (longer or
    // shorter, holding other values), as a caller reusing it does: every
    // element, the count of damaged values and the highest line are those of
    // reading the values one by one into fresh storage.
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {-1, -0.0f, 0, 1, 2, 2.5f, 3, std::numeric_limits<float>::quiet_NaN(), inf, -inf, -7};
    std::mt19937 random(1357);
    StoredSpectrum s;
    for (int round = 0; round < 3000; ++round) {
        // Long spectra span several blocks of values that are searched
        // together; in some, one or two lines stand above all others.
        int count = int(random() % (round % 3 == 0 ? 400 : 70));
        if (count == 20)
            count = 21; // 20 values are a peak-pair list
        const int heldCount = round % 5 == 0 ? int(random() % (count + 1)) : count;
        const float spacing = std::array<float, 3>{0.5f, 0.1f, 2.0f}[random() % 3];
        const bool fewPeaks = round % 4 == 1;
        std::vector<float> lines(static_cast<size_t>(heldCount));
        for (float &v : lines)
            v = values[random() % (fewPeaks ? 4 : std::size(values))];
        if (fewPeaks && heldCount > 0)
            for (int peak = 0; peak < 2; ++peak)
                lines[random() % size_t(heldCount)] = 2.5f + float(random() % 2) * 0.5f;

        std::vector<float> expected(static_cast<size_t>(count) + 6, 0.0f);
        qint32 invalid = 0, highest = -5;
        float top = 0;
        for (int i = 0; i < heldCount; ++i) {
            const float v = lines[size_t(i)];
            const float read = std::isfinite(v) ? v : 0.0f;
            invalid += std::isfinite(v) ? 0 : 1;
            expected[size_t(i) + 1] = read;
            if (double(i) * spacing > 1.5 && read >= top) {
                highest = i;
                top = read;
            }
        }
        expected[size_t(count)] = 0.0f;

        s.HighestLine = -5;
        ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), heldCount), count, spacing, s));
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << count << " lines, " << heldCount << " held");
        ASSERT_EQ(s.LineCount, count);
        ASSERT_EQ(s.Lines.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(s.Lines[i], expected[i]) << "element " << i;
            ASSERT_EQ(std::signbit(s.Lines[i]), std::signbit(expected[i])) << "element " << i;
        }
        ASSERT_EQ(s.InvalidLines, invalid);
        ASSERT_EQ(s.MissingLines, count - heldCount);
        ASSERT_EQ(s.HighestLine, highest);
    }
}

TEST(StoredSpectrumDecode, DamagedBlobsGiveAClearResult)
{
    std::vector<float> lines{1, 2, 3, 4, 5, 6};
    lines[2] = std::numeric_limits<float>::quiet_NaN();
    lines[3] = std::numeric_limits<float>::infinity();
    QByteArray blob = EncodeStoredValues(lines.data(), 6);
    blob.chop(6); // 4 x 6 - 6 bytes: values 0..3 complete
    StoredSpectrum s;
    ASSERT_TRUE(DecodeStoredSpectrum(blob, 6, 1.0f, s));
    EXPECT_EQ(s.MissingLines, 2);
    EXPECT_EQ(s.InvalidLines, 2);
    EXPECT_EQ(s.Lines[1], 1.0f);
    EXPECT_EQ(s.Lines[3], 0.0f);
    EXPECT_EQ(s.Lines[5], 0.0f);

    StoredSpectrum longer;
    ASSERT_TRUE(DecodeStoredSpectrum(EncodeStoredValues(lines.data(), 6), 3, 1.0f, longer));
    EXPECT_EQ(longer.LineCount, 3);

    StoredSpectrum bad;
    EXPECT_FALSE(DecodeStoredSpectrum(blob, -1, 1.0f, bad));
    EXPECT_FALSE(DecodeStoredSpectrum(blob, 2000000000, 1.0f, bad));
}

using StoredSpectrumRows = MeasurementDb;

// The spectra of several rows read in one statement are those the one-row
// reader builds, field by field and line by line, in storage that held longer
// spectra before: rows of every kind of line count (normalised, peak pairs,
// short blobs, values that are no numbers), a null blob, a line count out of
// range, a key asked twice and one that is not there.
TEST_F(StoredSpectrumRows, SpectraReadTogetherAreThoseOfEachRowReadAlone)
{
    std::vector<float> pairs(20, 0.0f);
    pairs[0] = 1.5f;
    pairs[1] = 250.0f;
    std::vector<float> nan = {1, std::numeric_limits<float>::quiet_NaN(), 3, 0.5f};
    const std::vector<std::pair<std::vector<float>, float>> rows = {
        {std::vector<float>(800, 0.25f), 1.25f}, {std::vector<float>(1024, 0.5f), 5.0f}, {pairs, 1.0f},
        {nan, 0.5f}, {{3, 2, 1}, 0.0f}, {std::vector<float>(12800, 0.125f), 0.125f}, {{7, 8}, 2.0f}, {{4, 5}, 1.0f}};
    std::vector<qint32> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        MeasurementRecord r = Spectrum(45030 + double(i), rows[i].first, rows[i].second);
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
        ids.push_back(Count(QStringLiteral("SELECT max(DataID) FROM Data")));
    }
    // A blob shorter than its line count, a null blob, a count out of range.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET NoLines = 10 WHERE DataID = ?"), {ids[3]}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET SpecData = NULL WHERE DataID = ?"), {ids[6]}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET NoLines = 5000000 WHERE DataID = ?"), {ids[7]}));
    std::swap(ids[0], ids[5]);
    ids.push_back(ids[2]);
    ids.push_back(ids.back() + 1000);

    std::vector<StoredSpectrum> together(ids.size());
    for (StoredSpectrum &s : together) {
        s.Lines.assign(20000, 9.0f);
        s.HighestLine = 0;
    }
    std::vector<bool> read;
    ASSERT_TRUE(ReadSpectraData(db, ids, together, read));
    ASSERT_EQ(read.size(), ids.size());
    int found = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "key " << ids[i]);
        StoredSpectrum alone;
        const bool readAlone = ReadSpectrumData(db, ids[i], alone);
        ASSERT_EQ(read[i], readAlone);
        if (!readAlone)
            continue;
        ++found;
        const StoredSpectrum &t = together[i];
        EXPECT_EQ(t.LineSpacing, alone.LineSpacing);
        EXPECT_EQ(t.LineCount, alone.LineCount);
        EXPECT_EQ(t.HighestLine, alone.HighestLine);
        EXPECT_EQ(t.PeakPair, alone.PeakPair);
        EXPECT_EQ(t.StoredLines, alone.StoredLines);
        EXPECT_EQ(t.MissingLines, alone.MissingLines);
        EXPECT_EQ(t.InvalidLines, alone.InvalidLines);
        ASSERT_EQ(t.Lines.size(), alone.Lines.size());
        EXPECT_EQ(0, std::memcmp(t.Lines.data(), alone.Lines.data(), alone.Lines.size() * sizeof(float)));
    }
    EXPECT_EQ(found, 7); // all but the null blob, the count out of range and the missing key
}

TEST_F(StoredSpectrumRows, BaselinePeakPairsKeepEveryPeakAndDamagedRowsFailCleanly)
{
    std::vector<float> pairs(20, 0.0f);
    pairs[0] = 2.5f;
    pairs[1] = 1500.0f; // above 1000 Hz
    MeasurementRecord r = Spectrum(45020, pairs);
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));
    ASSERT_TRUE(SetDataBaseline(db, id, direction, true) || ReadDataBaseline(db, id));
    StoredSpectrum base;
    ASSERT_TRUE(ReadBaselineSpectrum(db, direction, base));
    EXPECT_TRUE(base.PeakPair);
    EXPECT_EQ(base.LineCount, 12800);
    EXPECT_EQ(base.Lines[6000], 2.5f);

    // A null blob, a missing row, a blob too short for an envelope.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET Specdata = NULL")));
    StoredSpectrum s;
    EXPECT_FALSE(ReadSpectrumData(db, id, s));
    EXPECT_FALSE(ReadSpectrumData(db, id + 100, s));

    MeasurementRecord e = Spectrum(45021, {1, 2, 3, 4});
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET NoLines = 5")));
    StoredEnvelope env;
    const qint32 envId = Count(QStringLiteral("SELECT DataID FROM EnvelopeData"));
    EXPECT_FALSE(ReadEnvelopeData(db, envId, 0, env));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET NoLines = 4, BaseLine = 1")));
    StoredEnvelope be;
    ASSERT_TRUE(ReadBaselineEnvelope(db, direction, 0, be));
    EXPECT_EQ(be.HighestLine, 3);
    EXPECT_EQ(be.Lines.size(), 10u);
    EXPECT_EQ(be.Lines[4], 0.0f);
}

// The instruments' imports store their values followed by one zero byte
// (4 n + 1 bytes, 12 n + 1 for coast-down points), other writers without
// it: every reader takes the same values from both forms.
TEST_F(StoredSpectrumRows, ReadersTakeTheValuesWithOrWithoutATrailingZeroByte)
{
    const std::vector<float> values{0.5f, 1.25f, -2.0f, 4.0f, 30.0f, 7.5f, 12.0f, 45.0f, 3.0f, 10.0f, 0.25f, 90.0f};
    const auto blobOf = [&](qsizetype count, bool zeroByte) {
        QByteArray blob(4 * count, '\0');
        for (qsizetype i = 0; i < count; ++i)
            qToLittleEndian(values[size_t(i)], blob.data() + 4 * i);
        if (zeroByte)
            blob.append('\0');
        return blob;
    };
    for (const bool zeroByte : {false, true}) {
        SCOPED_TRACE(zeroByte);
        const double date = 45030 + (zeroByte ? 1 : 0);
        const auto insert = [&](const char *table, const char *blobColumn, qint32 noLines, const QByteArray &blob,
                                qint32 kind) {
            QVariant key;
            DbValues row{{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), date},
                         {QStringLiteral("NoLines"), noLines},       {QStringLiteral("BandWidth"), 0.5},
                         {QLatin1String(blobColumn), blob}};
            if (kind >= 0)
                row.append(qMakePair(QStringLiteral("FlagByte"), QVariant(kind)));
            EXPECT_TRUE(db.Insert(QLatin1String(table), row, &key));
            return key.toInt();
        };
        const qint32 spectrum = insert("Data", "SpecData", 4, blobOf(4, zeroByte), 0);
        const qint32 envelope = insert("EnvelopeData", "EnvelopeData", 4, blobOf(4, zeroByte), -1);
        insert("TimeSignalData", "TimeSignalData", 4, blobOf(4, zeroByte), -1);
        const qint32 coastDown = insert("Data", "SpecData", 4, blobOf(12, zeroByte), 1);

        StoredSpectrum sp;
        ASSERT_TRUE(ReadSpectrumData(db, spectrum, sp));
        EXPECT_EQ(sp.MissingLines, 0);
        EXPECT_EQ((std::vector<float>(sp.Lines.begin() + 1, sp.Lines.begin() + 4)),
                  (std::vector<float>(values.begin(), values.begin() + 3)));
        StoredEnvelope en;
        ASSERT_TRUE(ReadEnvelopeData(db, envelope, 0, en));
        EXPECT_EQ((std::vector<float>(en.Lines.begin(), en.Lines.begin() + 4)),
                  (std::vector<float>(values.begin(), values.begin() + 4)));
        StoredTimeSignal ts;
        ASSERT_TRUE(ReadTimeSignalByDate(db, direction, date, 0.0f, ts));
        EXPECT_EQ((std::vector<float>(ts.Samples.begin(), ts.Samples.begin() + 4)),
                  (std::vector<float>(values.begin(), values.begin() + 4)));
        RunOutPoints cd;
        ASSERT_TRUE(ReadRunOutPoints(db, coastDown, 2, cd));
        EXPECT_EQ(cd.MissingValues, 0);
        EXPECT_EQ((std::vector<float>(cd.Speeds.begin(), cd.Speeds.begin() + 4)),
                  (std::vector<float>{values[0], values[3], values[6], values[9]}));
        EXPECT_EQ((std::vector<float>(cd.Phases.begin(), cd.Phases.begin() + 4)),
                  (std::vector<float>{values[2], values[5], values[8], values[11]}));
    }
}
