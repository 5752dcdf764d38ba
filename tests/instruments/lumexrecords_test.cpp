/*
 * Decodes collector files built in memory by the simulator and compares the resulting measurement
 * records field by field. A spectrum carries its own date, while time signals and envelopes get
 * theirs from the caller. Line values feed the peak and total fields of the record, and the test
 * data is chosen so that these come out as round numbers or simple roots. Damaged input must give
 * a refusal with a reason and without records.
 */
#include "common/bytecodec.h"
#include "instruments/lumex/lumexrecords.h"
#include "simulatedlumex.h"

#include <QDate>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Days since 30 December 1899, the day-serial convention of OLE dates, with the time as a
// fraction: 12:00 on 1 January 1900 is 2.5.
double Serial(int y, int m, int d, int hh = 0, int mm = 0, int ss = 0)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + hh / 24.0 + mm / 1440.0 + ss / 86400.0;
}

TEST(LumexRecords, DatesAreReadFromTheirDecimalDigits)
{
    EXPECT_DOUBLE_EQ(*DecodeLumexDate(20261218, 93015), Serial(2026, 12, 18, 9, 30, 15));
    EXPECT_DOUBLE_EQ(*DecodeLumexDate(20261218, 235959), Serial(2026, 12, 18, 23, 59, 59));
    EXPECT_DOUBLE_EQ(*DecodeLumexDate(20261301, 0), Serial(2027, 1, 1)) << "a month above 12 carries";
    EXPECT_DOUBLE_EQ(*DecodeLumexDate(20260231, 0), Serial(2026, 3, 3)) << "a day beyond the month carries";
    EXPECT_DOUBLE_EQ(*DecodeLumexDate(2026121, 0), Serial(2026, 12, 1)) << "seven digits: a one-digit day";
    EXPECT_FALSE(DecodeLumexDate(0, 0).has_value());
    // Six digits hold a year and a month but no day, so there is no date to return. A time of 0 is
    // midnight and valid, a negative one is not.
    EXPECT_FALSE(DecodeLumexDate(202612, 0).has_value());
    EXPECT_FALSE(DecodeLumexDate(-20261218, 0).has_value());
    EXPECT_FALSE(DecodeLumexDate(20261218, -5).has_value());
}

TEST(LumexRecords, TheLineRuleFollowsFmax)
{
    struct Case
    {
        float fmax;
        bool named;
        qint32 lines;
        float spacing;
    };
    const Case cases[] = {
        {16000, false, 6400, 2.5f},  {16001, false, 6400, 0.5f}, {3200, false, 6400, 0.5f},
        {3201, false, 6400, 2.5f},   {200, false, 6400, 0.03125f}, {200, true, 1600, 0.125f},
        {201, true, 6400, 0.5f},     {0, true, 6400, 0.5f},      {-5, false, 6400, 0.5f},
    };
    for (const Case &c : cases) {
        // The spacing is the top of a band divided by the lines: 200 / 6400 = 0.03125, 3200 / 6400
        // = 0.5, 16000 / 6400 = 2.5. The upper edge belongs to its band, and a range of zero,
        // below zero or above 16000 falls back to 0.5. The 1600 passed in is used for the named
        // list at 200, giving 200 / 1600 = 0.125.
        const LumexLineRule rule = LumexSpectrumLines(c.fmax, 1600, c.named);
        EXPECT_EQ(rule.Lines, c.lines) << c.fmax;
        EXPECT_FLOAT_EQ(rule.Spacing, c.spacing) << c.fmax;
    }
}

TEST(LumexRecords, SpectraBecomeVelocityRecordsWithTheirCodes)
{
    QList<float> lines(6400, 0.0f);
    lines[10] = 2.0f;
    lines[20] = 2.0f; // a tie: the lower line stays the peak
    lines[5] = 1.0f;
    const QByteArray file = SimulatedLumex::SpectrumFile(20261218, 93015, 2, 1000, 24.5f, 0, 3.5f, QByteArray("12 7", 4),
                                                         lines);
    QString seen;
    const auto result = DecodeLumexSpectrum(file, 46000.5, false, [&seen](const QString &codes) {
        seen = codes;
        return QStringLiteral("Leak, Noise");
    });
    ASSERT_TRUE(result.IsDecoded()) << result.RefusedReason.toStdString();
    ASSERT_EQ(result.Records.size(), 1);
    const MeasurementRecord &r = result.Records.first();
    EXPECT_EQ(seen, QStringLiteral("12 7"));
    EXPECT_EQ(r.Destination, QStringLiteral("Leak, Noise"));
    EXPECT_EQ(r.FlagByte, 0);
    EXPECT_DOUBLE_EQ(r.MeasDate, Serial(2026, 12, 18, 9, 30, 15));
    EXPECT_DOUBLE_EQ(r.TransDate, 46000.5);
    EXPECT_EQ(r.UnitCode, 2);
    EXPECT_FLOAT_EQ(r.MeasSpeed, 24.5f);
    EXPECT_FLOAT_EQ(r.BC, 3.5f);
    EXPECT_EQ(r.NoLines, 6400);
    EXPECT_FLOAT_EQ(r.BandWidth, 0.5f);
    EXPECT_FLOAT_EQ(r.ValuePeakMaxV, 2.0f);
    EXPECT_FLOAT_EQ(r.FreqPeakMaxV, 5.0f) << "index x spacing";
    // The root of the sum of squares: 4 + 4 + 1 = 9 gives 3.
    EXPECT_FLOAT_EQ(r.TotalRMSV, 3.0f);
    EXPECT_FLOAT_EQ(r.TotalPeakV, 3.0f * std::sqrt(2.0f));
    EXPECT_EQ(r.SpecData.size(), 4 * 6401 + 1);
    EXPECT_FLOAT_EQ(GetSingle(r.SpecData, 40), 2.0f);

    // Unit 8 (thou) is stored as 7 (mils).
    const auto thou = DecodeLumexSpectrum(SimulatedLumex::SpectrumFile(20261218, 93015, 8, 1000, 1, 0, 0, {}, lines),
                                          0, false, {});
    ASSERT_TRUE(thou.IsDecoded());
    EXPECT_EQ(thou.Records.first().UnitCode, 7);
}

TEST(LumexRecords, DamagedSpectraAreRefused)
{
    const QList<float> lines(6400, 1.0f);
    struct Case
    {
        const char *what;
        QByteArray file;
        LumexBlockFault fault;
    };
    QByteArray shortLines = SimulatedLumex::SpectrumFile(20261218, 0, 2, 1000, 1, 0, 0, {}, lines);
    // Four bytes are one line value, so the header is intact and 6399 of 6400 lines remain.
    shortLines.chop(4);
    QByteArray badUnit = SimulatedLumex::SpectrumFile(20261218, 0, 70000, 1000, 1, 0, 0, {}, lines);
    const Case cases[] = {
        {"shorter than its header", QByteArray(60, '\0'), LumexBlockFault::Header},
        {"short of its lines", shortLines, LumexBlockFault::Data},
        {"a codes-only file", SimulatedLumex::SpectrumFile(0, 0, 2, 1000, 1, 0, 0, "5", {}), LumexBlockFault::Header},
        {"a unit out of range", badUnit, LumexBlockFault::Header},
        {"a unit beyond 255", SimulatedLumex::SpectrumFile(20261218, 0, 256, 1000, 1, 0, 0, {}, lines),
         LumexBlockFault::Header},
        {"a named-list count of lines beyond the file",
         SimulatedLumex::SpectrumFile(20261218, 0, 2, 100, 1, 7000, 0, {}, lines), LumexBlockFault::Data},
    };
    for (const Case &c : cases) {
        LumexBlockFault fault = LumexBlockFault::None;
        // The named-list flag is on, so the last case, with its range of 100, takes 7000 lines
        // from the header although the file holds 6400. The others use 1000 and expect 6400.
        const auto result = DecodeLumexSpectrum(c.file, 0, true, {}, &fault);
        EXPECT_TRUE(result.IsRefused()) << c.what;
        EXPECT_TRUE(result.Records.isEmpty()) << c.what;
        EXPECT_FALSE(result.RefusedReason.isEmpty()) << c.what;
        EXPECT_EQ(fault, c.fault) << c.what;
    }
    EXPECT_EQ(LumexInspectionCodesText(SimulatedLumex::SpectrumFile(0, 0, 2, 1000, 1, 0, 0, " 5 12", {})),
              QStringLiteral("5 12"));
    // The collector writes its own code page: 0xE9 is an e with an acute accent.
    EXPECT_EQ(LumexInspectionCodesText(SimulatedLumex::SpectrumFile(0, 0, 2, 1000, 1, 0, 0, "Lag\xE9r 3", {})),
              QString::fromUtf8("Lag\u00E9r 3"));
}

TEST(LumexRecords, TimeSignalsAndEnvelopesTakeSpeedAndBCFromTheirOwnHeader)
{
    const QByteArray ts = SimulatedLumex::TimeSignalFile(25.0f, 1, 0.75f, [](int i) { return float(i % 7); });
    const auto signal = DecodeLumexTimeSignal(ts, 46000.25, 46001.0);
    ASSERT_TRUE(signal.IsDecoded());
    const MeasurementRecord &t = signal.Records.first();
    EXPECT_EQ(t.FlagByte, -1);
    EXPECT_DOUBLE_EQ(t.MeasDate, 46000.25);
    EXPECT_FLOAT_EQ(t.MeasSpeed, 25.0f);
    EXPECT_FLOAT_EQ(t.BC, 0.75f);
    EXPECT_EQ(t.UnitCode, 1);
    EXPECT_EQ(t.NoLines, 16384);
    // A time signal has no bandwidth, peak or totals, and -1 marks them as absent.
    for (float v : {t.BandWidth, t.ValuePeakMaxV, t.FreqPeakMaxV, t.TotalRMSD, t.TotalRMSV, t.TotalRMSA, t.TotalPeakD,
                    t.TotalPeakV, t.TotalPeakA})
        EXPECT_FLOAT_EQ(v, -1.0f);
    // The samples are taken over as they are from behind the 48-byte header, plus one closing zero
    // byte. One byte too few is enough for a refusal.
    EXPECT_EQ(t.SpecData, ts.mid(48) + QByteArray(1, '\0'));
    EXPECT_TRUE(DecodeLumexTimeSignal(ts.left(ts.size() - 1), 1, 1).IsRefused());

    QList<float> lines(1024, 0.0f);
    lines[3] = 4.0f;
    lines[9] = 4.0f;
    lines[100] = 3.0f;
    const QByteArray en = SimulatedLumex::EnvelopeFile(30.0f, 0, 1, lines);
    const auto envelope = DecodeLumexEnvelope(en, 46000.25, 46001.0);
    ASSERT_TRUE(envelope.IsDecoded());
    const MeasurementRecord &e = envelope.Records.first();
    EXPECT_EQ(e.NoLines, 1024);
    EXPECT_FLOAT_EQ(e.BandWidth, 1.0f);
    EXPECT_EQ(e.AverageCode, 1);
    EXPECT_FLOAT_EQ(e.MeasSpeed, 30.0f);
    EXPECT_FLOAT_EQ(e.BC, 0.0f);
    EXPECT_FLOAT_EQ(e.ValuePeakMaxV, 4.0f);
    EXPECT_FLOAT_EQ(e.FreqPeakMaxV, 3.0f);
    EXPECT_FLOAT_EQ(e.TotalRMSA, std::sqrt(41.0f));
    EXPECT_FLOAT_EQ(e.TotalPeakA, std::sqrt(41.0f) * std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(e.TotalRMSD, 0.0f);
    EXPECT_EQ(e.SpecData.size(), 4097);
    EXPECT_TRUE(DecodeLumexEnvelope(en.left(4000), 1, 1).IsRefused());
}

} // namespace
