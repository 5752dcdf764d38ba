/*
 * Checks the functions that turn instrument replies and files into records, dates, erase plans and
 * time limits, without a device or a database. SimulatedPendix builds the binary files in memory,
 * a decoder takes them together with the settings from Options, and the result is either a decoded
 * record to inspect or a refusal with its reason. Many files hold ramps, so a number found in a
 * block tells which channel and line it was copied from. The cases mostly sit in tables, and
 * SCOPED_TRACE names the one that fails.
 */
#include "common/bytereaders.h"
#include "database/measurementbalancer.h"
#include "instruments/pendix/pendixformats.h"
#include "instruments/pendix/pendixtransfer.h"
#include "instruments/serial/instrumentseriallink.h"
#include "simulatedpendix.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts days from 1899-12-30 and adds the time as a fraction of 86400 seconds: 1900-01-01
// 12:00:00 gives 2.5, and 2009-11-30 23:59:59 gives 40147 + 86399/86400. Expected dates come from
// here and not from the code under test, so the two calculations stay independent.
double PendixformatsSerial(int y, int mo, int d, int h, int mi, int s)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, mo, d))) + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

// Slot 3 starts at byte 12. The result is dereferenced unchecked, so the slot has to lie wholly
// inside the block.
float PendixformatsFloatAt(const QByteArray &block, int slot)
{
    return *ReadSingleAt(block, 4 * qint64(slot));
}

// The prefix selects the channel to decode. The file name matters as well: the refusal checks look
// for ROTOR3 in the reason, and that text comes from here.
PXDecodeOptions Options(const QString &prefix)
{
    PXDecodeOptions o;
    o.Prefix = prefix;
    o.FileName = QStringLiteral("ROTOR3 2009-11-30 23:59:59");
    o.MeasDate = 40000;
    o.TransDate = 40001;
    return o;
}

} // namespace

TEST(PendixDirectory, LinesGiveNameDateAndTheLineUnchanged)
{
    struct Case
    {
        const char *reply;
        int entries;
        // This and the next two fields describe the last entry of the reply, so in the two-line
        // case they belong to B.
        const char *line;
        const char *name;
        double date;
    };
    const double rotor = PendixformatsSerial(2009, 11, 30, 23, 59, 59);
    const Case cases[] = {
        {"ROTOR3 2009-11-30 23:59:59\r\n", 1, "ROTOR3 2009-11-30 23:59:59", "ROTOR3", rotor},
        // The separator positions are not looked at.
        {"ROTOR3 2009/11/30.23:59:59\r\n", 1, "ROTOR3 2009/11/30.23:59:59", "ROTOR3", rotor},
        {"ROTOR3 2009x11x30x23x59x59\r\n", 1, "ROTOR3 2009x11x30x23x59x59", "ROTOR3", rotor},
        // Inner spaces stay; spaces before the date are trimmed from the name only.
        {"FAN 2 DE   2010-01-02 03:04:05\r\n", 1, "FAN 2 DE   2010-01-02 03:04:05", "FAN 2 DE",
         PendixformatsSerial(2010, 1, 2, 3, 4, 5)},
        // A last line without CR LF keeps its seconds.
        {"A 2010-01-02 03:04:05\r\nB 2010-01-02 03:04:06", 2, "B 2010-01-02 03:04:06", "B",
         PendixformatsSerial(2010, 1, 2, 3, 4, 6)},
        {"", 0, "", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto result = SplitPXDirectory(QString::fromLatin1(c.reply));
        ASSERT_EQ(result.Records.size(), c.entries);
        EXPECT_TRUE(result.Warnings.isEmpty());
        if (c.entries == 0)
            continue;
        const PXDirectoryEntry &e = result.Records.last();
        EXPECT_EQ(e.Line, QString::fromLatin1(c.line));
        EXPECT_EQ(e.Name, QString::fromLatin1(c.name));
        // 1e-9 days is under a tenth of a millisecond, while a lost second would shift the date by
        // about 1.2e-5.
        EXPECT_NEAR(e.MeasDate, c.date, 1e-9);
    }
}

TEST(PendixDirectory, LinesWithoutADateAreSkippedByNameAndTheRestIsRead)
{
    // SHORT has too few characters for a 19-character date, and BAD has a letter among the digits
    // of its month. Neither stops the split: each leaves a warning that quotes its line, in the
    // order of the reply, and the entry after them is still read.
    const auto result = SplitPXDirectory(
        QStringLiteral("SHORT\r\nBAD 2009-1x-30 23:59:59\r\nGOOD 2009-11-30 10:00:00\r\n"));
    ASSERT_EQ(result.Records.size(), 1);
    EXPECT_EQ(result.Records[0].Name, QStringLiteral("GOOD"));
    ASSERT_EQ(result.Warnings.size(), 2);
    EXPECT_TRUE(result.Warnings[0].Reason.contains(QStringLiteral("SHORT")));
    EXPECT_TRUE(result.Warnings[1].Reason.contains(QStringLiteral("BAD 2009-1x-30")));
}

TEST(PendixDirectory, ExtraSecondsCarryIntoTheNextYear)
{
    // One added second moves 23:59:59 to midnight, so day, month and year have to roll over
    // together. Raising only the seconds would give 60, which is no valid time.
    EXPECT_NEAR(*PXEntryDate(QStringLiteral("2009-12-31 23:59:59"), 1), PendixformatsSerial(2010, 1, 1, 0, 0, 0), 1e-9);
    EXPECT_NEAR(*PXEntryDate(QStringLiteral("2009-11-30 23:59:59"), 1), PendixformatsSerial(2009, 12, 1, 0, 0, 0), 1e-9);
    // QDate has no year 0, and the text after it is 16 characters long, without its seconds. Both
    // give an empty result instead of a date.
    EXPECT_FALSE(PXEntryDate(QStringLiteral("0000-11-30 23:59:59"), 0));
    EXPECT_FALSE(PXEntryDate(QStringLiteral("2009-11-30 23:59"), 0));
}

TEST(PendixSpectrum, ChannelsOfBothLayoutsTakeTheirOwnLines)
{
    struct Case
    {
        int channels;
        qint32 linesSetting;
        qint32 maxFreq;
        const char *prefix;
        // Lines and spacing depend on both settings: 1600 with a top frequency of 400 keeps 800
        // lines, 400 / 800 = 0.5 apart. A top frequency of 0 counts as 3200, so 3200 lines are 1.0
        // apart.
        int lines;
        float spacing;
        int firstValue; // the ramp value of the channel's first line
        // The size follows the channel count, not the lines used: 3200 x 4 + 1 = 12801 for two
        // channels, 6400 x 4 + 1 = 25601 for one.
        int blockBytes;
    };
    const Case cases[] = {
        {2, 3200, 0, "M1", 3200, 1.0f, 1, 12801},
        {2, 3200, 0, "M2", 3200, 1.0f, 10001, 12801},
        {2, 1600, 400, "M1", 800, 0.5f, 1, 12801},
        {2, 1600, 400, "M2", 800, 0.5f, 10001, 12801},
        {1, 6400, 6400, "MU", 6400, 1.0f, 1, 25601},
        {1, 1600, 800, "MU", 1600, 0.5f, 1, 25601},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.linesSetting));
        // Unit 9 (mV) keeps the values, so every line shows where it came from.
        const QByteArray file = SimulatedPendix::SpectrumFile(
            c.channels, c.linesSetting, c.maxFreq, 9, 9, 1.5f, 2.5f, 24.5f,
            [](int channel, int line) { return float(channel * 10000 + line + 1); });
        PXFileHeader header;
        const auto result = DecodePXSpectrum(file, Options(QString::fromLatin1(c.prefix)), &header);
        ASSERT_TRUE(result.IsDecoded()) << result.RefusedReason.toStdString();
        const MeasurementRecord &r = result.Records[0];
        EXPECT_EQ(r.NoLines, c.lines);
        EXPECT_FLOAT_EQ(r.BandWidth, c.spacing);
        EXPECT_EQ(r.SpecData.size(), c.blockBytes);
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, 0), float(c.firstValue));
        // For M2 with 3200 lines the last value is 10001 + 3199 = 13200. Checking both ends
        // catches a copy that starts one line off or stops early.
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, c.lines - 1), float(c.firstValue + c.lines - 1));
        // The slot after the last line exists only where the block is not full. With 800 lines it
        // ends at byte 3204 of 12801 and must be zero; with 3200 it would end at 12804, past the
        // block, so it is not read.
        if (4 * c.lines + 4 < r.SpecData.size()) {
            EXPECT_EQ(PendixformatsFloatAt(r.SpecData, c.lines), 0.0f);
        }
        EXPECT_EQ(r.SpecData.back(), '\0');
        // Wrapping the prefix in a QByteArray makes == compare the text; two char pointers would
        // be compared by address.
        EXPECT_FLOAT_EQ(r.BC, QByteArray(c.prefix) == "M2" ? 2.5f : 1.5f);
        EXPECT_FLOAT_EQ(r.MeasSpeed, 24.5f);
        EXPECT_EQ(r.FlagByte, 0);
        EXPECT_GT(r.TotalRMSV, 0.0f);
    }
}

TEST(PendixSpectrum, UnitCode8IsStoredAs7AndDamagedFilesAreRefusedByName)
{
    const QByteArray file = SimulatedPendix::SpectrumFile(1, 6400, 1000, 8, 8, 0, 0, 10,
                                                          [](int, int line) { return float(line % 7); });
    const auto ok = DecodePXSpectrum(file, Options(QStringLiteral("MU")));
    ASSERT_TRUE(ok.IsDecoded());
    EXPECT_EQ(ok.Records[0].UnitCode, 7);

    struct Bad
    {
        const char *what;
        QByteArray bytes;
    };
    QByteArray shortFile = file.left(file.size() - 4);
    QByteArray oversized = file;
    // Announces 1048576 words while the bytes stay as they were, so a decoder that relied on the
    // count alone would read far past the end.
    SimulatedPendix::SetWordCount(oversized, 1 << 20);
    QByteArray badUnit = SimulatedPendix::SpectrumFile(1, 6400, 1000, 300, 0, 0, 0, 10, [](int, int) { return 1.0f; });
    const Bad bad[] = {
        {"short", shortFile},
        {"longer than announced", file + QByteArray(4, '\0')},
        {"oversized word count", oversized},
        {"header only", file.left(40)},
        {"unit beyond a byte", badUnit},
    };
    // A refusal is total: no record comes along, and the reason names the file so that the user
    // can tell which one failed.
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        const auto result = DecodePXSpectrum(b.bytes, Options(QStringLiteral("MU")));
        EXPECT_TRUE(result.IsRefused());
        EXPECT_TRUE(result.Records.isEmpty());
        EXPECT_TRUE(result.RefusedReason.contains(QStringLiteral("ROTOR3")));
    }
}

TEST(PendixTimeSignal, RampSamplesLandInTheirChannelsBlock)
{
    struct Case
    {
        const char *prefix;
        qint32 linesSetting;
        // The line setting and the prefix decide which part of the file is taken. At 3200, M1 gets
        // samples 1 to 8192 and M2 8193 to 16384, while NoLines still says 16384 for both. At 1600
        // a channel has 1024 samples, and M2 starts at sample 2049.
        int stored;     // NoLines
        int firstValue; // ramp value of the first stored sample
        int copied;     // samples taken from the file
    };
    const Case cases[] = {
        {"MU", 3200, 16384, 1, 16384},
        {"M1", 3200, 16384, 1, 8192},
        {"M2", 3200, 16384, 8193, 8192},
        {"MU", 1600, 1024, 1, 1024},
        {"M1", 1600, 1024, 1, 1024},
        {"M2", 1600, 1024, 2049, 1024},
    };
    // Sample i holds i + 1, so no sample is zero and an unfilled slot cannot pass for a copied
    // one. One file serves both settings, because the line setting reaches the decoder as an
    // argument.
    const QByteArray file = SimulatedPendix::TimeSignalFile(12.5f, 8, 3, 0.5f, 0.75f,
                                                            [](int i) { return float(i + 1); });
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.linesSetting));
        const auto result = DecodePXTimeSignal(file, c.linesSetting, Options(QString::fromLatin1(c.prefix)));
        ASSERT_TRUE(result.IsDecoded()) << result.RefusedReason.toStdString();
        const MeasurementRecord &r = result.Records[0];
        EXPECT_EQ(r.NoLines, c.stored);
        EXPECT_EQ(r.SpecData.size(), 65537);
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, 0), float(c.firstValue));
        // The last sample of the channel is whole, and nothing follows it.
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, c.copied - 1), float(c.firstValue + c.copied - 1));
        // For M1 at 3200 this is slot 8192, which would hold 8193 if the copy ran on into channel
        // 2.
        if (c.copied < 16384) {
            EXPECT_EQ(PendixformatsFloatAt(r.SpecData, c.copied), 0.0f);
        }
        EXPECT_EQ(r.UnitCode, QByteArray(c.prefix) == "M2" ? 3 : 8); // a time signal keeps unit 8
        EXPECT_FLOAT_EQ(r.BandWidth, -1.0f);
        EXPECT_FLOAT_EQ(r.MeasSpeed, 12.5f);
    }
    // A file cut to 65580 bytes is refused whole rather than decoded up to its last sample.
    EXPECT_TRUE(DecodePXTimeSignal(file.left(65580), 3200, Options(QStringLiteral("MU"))).IsRefused());
}

TEST(PendixEnvelope, OverallAndTheFirstOfEqualPeaks)
{
    struct Case
    {
        const char *what;
        std::vector<float> lines;
        float peak;
        float line;
    };
    std::vector<float> twoPeaks(1024, 1.0f);
    twoPeaks[300] = 5.0f;
    twoPeaks[40] = 5.0f;
    const Case cases[] = {
        {"equal maxima", twoPeaks, 5.0f, 40.0f},
        {"nothing above 0", std::vector<float>(1024, -2.0f), 0.0f, 0.0f},
        {"all zero", std::vector<float>(1024, 0.0f), 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray file = SimulatedPendix::EnvelopeFile(1, 4, 30.0f, c.lines);
        const auto result = DecodePXEnvelope(file, Options(QStringLiteral("EU")));
        ASSERT_TRUE(result.IsDecoded()) << result.RefusedReason.toStdString();
        const MeasurementRecord &r = result.Records[0];
        float sum = 0;
        for (float v : c.lines)
            sum += v * v;
        // The overall is the root of the summed squares, not of their mean. The two-peak case
        // gives 1022 x 1 + 2 x 25 = 1072, so 32.74, and the peak value is that times the root of
        // 2, about 46.30.
        EXPECT_FLOAT_EQ(r.TotalRMSA, std::sqrt(sum));
        EXPECT_FLOAT_EQ(r.TotalPeakA, float(std::sqrt(2.0) * std::sqrt(sum)));
        EXPECT_FLOAT_EQ(r.ValuePeakMaxV, c.peak);
        EXPECT_FLOAT_EQ(r.FreqPeakMaxV, c.line);
        EXPECT_EQ(r.NoLines, 1024);
        EXPECT_EQ(r.SpecData.size(), 4097);
        EXPECT_FLOAT_EQ(r.MeasSpeed, 30.0f);
        EXPECT_EQ(r.UnitCode, 0);
    }
    const auto twoChannels =
        DecodePXEnvelope(SimulatedPendix::EnvelopeFile(2, 4, 30.0f, twoPeaks), Options(QStringLiteral("EU")));
    EXPECT_TRUE(twoChannels.IsRefused());
    EXPECT_TRUE(twoChannels.RefusedReason.contains(QStringLiteral("two channels")));
}

TEST(PendixCoastDown, LayoutsTakeTheirChannelsValues)
{
    struct Case
    {
        const char *prefix;
        int channels;
        float amplitude;
        float phase;
        qint32 unit;
    };
    const Case cases[] = {
        {"CU", 1, 2.0f, 30.0f, 2},
        {"C1", 2, 2.0f, 30.0f, 2},
        {"C2", 2, 4.0f, 60.0f, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix);
        // A point is speed, amplitude and phase, followed by a second amplitude and phase when the
        // file has two channels. The record keeps three floats a point, whichever channel was
        // asked for.
        std::vector<std::vector<float>> points;
        for (int p = 0; p < 3; ++p) {
            if (c.channels == 1)
                points.push_back({10.0f + p, 2.0f, 30.0f});
            else
                points.push_back({10.0f + p, 2.0f, 30.0f, 4.0f, 60.0f});
        }
        const QByteArray file = SimulatedPendix::CoastDownFile(c.channels, 2, 8, points);
        const auto result = DecodePXCoastDown(file, Options(QString::fromLatin1(c.prefix)));
        ASSERT_TRUE(result.IsDecoded()) << result.RefusedReason.toStdString();
        const MeasurementRecord &r = result.Records[0];
        EXPECT_EQ(r.FlagByte, 1);
        EXPECT_EQ(r.NoLines, 3);
        EXPECT_EQ(r.UnitCode, c.unit);
        EXPECT_EQ(r.SpecData.size(), 3 * 12 + 1);
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, 3 * 2 + 0), 12.0f); // speed of point 2
        EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, 2), c.phase);
        // Only unit 2 is compared here, since its amplitudes are stored as read.
        if (c.unit == 2) {
            EXPECT_FLOAT_EQ(PendixformatsFloatAt(r.SpecData, 1), c.amplitude); // mm/s kept
        }
        EXPECT_EQ(r.MeasSpeed, 0.0f);
        EXPECT_EQ(r.TotalRMSV, 0.0f);
    }

    QByteArray tooMany = SimulatedPendix::CoastDownFile(1, 2, 2, {{10, 1, 1}});
    // The point count sits at byte 8, lowest byte first: a1 86 01 00 is 0x186a1. The length of 4
    // is passed because the bytes include a NUL, where the constructor would otherwise stop.
    tooMany.replace(8, 4, QByteArray("\xa1\x86\x01\x00", 4)); // 100,001 points
    const auto refused = DecodePXCoastDown(tooMany, Options(QStringLiteral("CU")));
    EXPECT_TRUE(refused.IsRefused());
    QByteArray missing = SimulatedPendix::CoastDownFile(1, 2, 2, {{10, 1, 1}, {11, 1, 1}});
    missing.replace(8, 4, QByteArray("\x03\x00\x00\x00", 4)); // 3 points announced, 2 in the file
    EXPECT_TRUE(DecodePXCoastDown(missing, Options(QStringLiteral("CU"))).IsRefused());
}

TEST(PendixFormats, BalancingTextAndPartners)
{
    // The text ends before the > prompt and keeps its last line end. Of the NULs in front, both
    // are dropped in the first reply but only three of four in the second. Explicit lengths are
    // needed because the literals begin with NUL.
    EXPECT_EQ(*PXBalancingText(QByteArray("\0\0Report {a}\\b\r\n>\r\n", 20)), QStringLiteral("Report {a}\\b\r\n"));
    EXPECT_EQ(*PXBalancingText(QByteArray("\0\0\0\0X>\r\n", 8)), QString::fromLatin1("\0X", 2));
    EXPECT_FALSE(PXBalancingText(QByteArray("no end")));

    // Only the channel digit changes between partners; the rest of the key is carried over. A
    // single-channel key has no partner and gives an empty text.
    EXPECT_EQ(PXPartnerKey(QStringLiteral("M1A 2009-11-30 23:59:59")), QStringLiteral("M2A 2009-11-30 23:59:59"));
    EXPECT_EQ(PXPartnerKey(QStringLiteral("C2A 2009-11-30 23:59:59")), QStringLiteral("C1A 2009-11-30 23:59:59"));
    EXPECT_TRUE(PXPartnerKey(QStringLiteral("MUA 2009-11-30 23:59:59")).isEmpty());
}

TEST(SerialLink, LimitsFollowTheBaudRateAndNeverFallBelowTheInstrumentsOwn)
{
    struct Case
    {
        qint64 bytes;
        qint32 baud;
        // The least time in seconds. Above it a byte counts as 10 bits, stretched by 1.6, plus 1.5
        // s: 25648 bytes need 8.62 s at 57600 baud, which the 10 s cover, but 22.87 s at 19200. A
        // baud rate of 0 cannot be divided by, so the floor alone applies.
        double floor;
        double limit;
    };
    const Case cases[] = {
        {25648, 57600, 10.0, 10.0},                          // the instrument's 10 s suffice
        {25648, 19200, 10.0, 25648 * 10.0 / 19200 * 1.6 + 1.5}, // a slower line waits longer
        {65584, 57600, 65584 * 16.0 / 57600 + 1.5, 65584 * 16.0 / 57600 + 1.5},
        {65584, 9600, 19.72, 65584 * 10.0 / 9600 * 1.6 + 1.5},
        {100, 0, 2.0, 2.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        EXPECT_NEAR(SerialTransferLimit(c.bytes, c.baud, c.floor), c.limit, 1e-9);
    }
    const SerialLineSettings line = ParseSerialSettings(QStringLiteral("19200,N,8,1"));
    EXPECT_EQ(line.Baud, 19200);
    // Settings that cannot be read fall back to 57600 baud.
    EXPECT_EQ(ParseSerialSettings(QStringLiteral("x")).Baud, 57600);
}

TEST(PendixErase, PartnersAreFoundByKeyWhereverSortingPutThem)
{
    const QString line = QStringLiteral("A 2009-11-30 23:59:59");
    // A key in the map is a listed row. Its value is empty while the row is not stored and holds a
    // tag such as 7 once it is.
    QMap<QString, QString> tags = {{QStringLiteral("M1") + line, QString()}, {QStringLiteral("M2") + line, QStringLiteral("7")},
                                   {QStringLiteral("MUB 2009-11-30 23:59:59"), QString()}};
    // An absent key gives nullopt, which is not the same as a listed row with an empty tag. The
    // map is captured by reference, so the change at the end of the test reaches this function
    // too.
    auto tagOf = [&tags](const QString &key) -> std::optional<QString> {
        if (!tags.contains(key))
            return std::nullopt;
        return tags.value(key);
    };
    struct Case
    {
        int kind;
        QString key;
        PXErasePlan::Action action;
        int removed;
        const char *type;
        QStringList unstored; // erased only once the user agreed
    };
    const QStringList channel1 = {QStringLiteral("M1") + line};
    const Case cases[] = {
        // An unstored channel goes with its stored partner only when asked.
        {0, QStringLiteral("M1") + line, PXErasePlan::Action::Erase, 2, "TF", channel1},
        {0, QStringLiteral("M2") + line, PXErasePlan::Action::Erase, 2, "TF", channel1},
        {0, QStringLiteral("MUB 2009-11-30 23:59:59"), PXErasePlan::Action::Erase, 1, "TF",
         {QStringLiteral("MUB 2009-11-30 23:59:59")}},
        {0, QStringLiteral("EU") + line, PXErasePlan::Action::Nothing, 0, "TF", {}},
        {1, QStringLiteral("BA") + line, PXErasePlan::Action::Erase, 1, "TB", {QStringLiteral("BA") + line}},
        {2, QStringLiteral("C1") + line, PXErasePlan::Action::Nothing, 0, "TU", {}}, // no partner listed
        {3, QStringLiteral("EU") + line, PXErasePlan::Action::Erase, 1, "TE", {QStringLiteral("EU") + line}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Kinds 0 to 3 give the types TF, TB, TU and TE, even when nothing is to be erased. For
        // kinds 1 and 3 a row is planned although the map lacks its key; for kinds 0 and 2 an
        // unknown key gives Nothing.
        const PXErasePlan plan = PlanPXErase(c.kind, c.key, tagOf);
        EXPECT_EQ(plan.What, c.action);
        EXPECT_EQ(plan.RowsRemoved.size(), c.removed);
        EXPECT_EQ(plan.Type, QString::fromLatin1(c.type));
        // Without its two prefix characters the key is the line by which the instrument knows the
        // file.
        EXPECT_EQ(plan.FileName, c.key.mid(2));
        EXPECT_EQ(plan.Unstored, c.unstored);
    }
    // Both channels stored: nothing to ask.
    tags[QStringLiteral("M1") + line] = QStringLiteral("7");
    EXPECT_TRUE(PlanPXErase(0, QStringLiteral("M2") + line, tagOf).Unstored.isEmpty());
}

TEST(PendixFormats, ListDatesReadBackToTheSameSecond)
{
    // Dates of every century read back whole, whatever the locale's short year.
    for (double serial : {*PXEntryDate(QStringLiteral("2009-11-30 23:59:59"), 1),
                          *PXEntryDate(QStringLiteral("1999-01-02 03:04:05"), 0)}) {
        // The first date has rolled over to 2009-12-01 00:00:00, where the time part is zero. Half
        // a second is the most the way through text and back may cost.
        double back = 0;
        ASSERT_TRUE(ParseBalancerDateText(PXListDateText(serial), back));
        EXPECT_NEAR(back, serial, 0.5 / 86400.0);
    }
}
