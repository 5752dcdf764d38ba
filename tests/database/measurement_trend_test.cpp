/*
 * Tests how measured totals become trend points: which column is read, how it is converted, and
 * how it is judged against the alarm levels of its direction. The first two tests check the
 * judging and the level conversion without a database. The others store rows for a direction and
 * compare the series reader with expected numbers or with the reader for a single record. Points
 * in a series count from 1, oldest first, and a baseline older than the newest points is still
 * included. A failed query has to come back as an error, not as an empty trend.
 */
#include "database/measurementlatest.h"
#include "database/measurementsettings.h"
#include "database/measurementwriters.h"
#include "database/trendseries.h"
#include "common/units.h"
#include "measurement_fixture.h"
#include "readok.h"

// Both 0 and 9999 stand for a level that is not set. A value equal to a level has reached it: 2
// against 2/3 is a warning and 3 is a danger. Danger is decided first, so 2.5 against a warning of
// 3 and a danger of 2 is Danger, although it lies below the warning.
TEST(TrendJudgement, LevelsAndColours)
{
    struct Case
    {
        float value, warning, danger;
        qint32 colour;
        const char *text;
    };
    const Case cases[] = {
        {5, 0, 0, AlarmColour::NoLevels, ""},          {5, 9999, 9999, AlarmColour::NoLevels, ""},
        {1, 2, 3, AlarmColour::Ok, "Ok"},              {2, 2, 3, AlarmColour::Warning, "Warning"},
        {3, 2, 3, AlarmColour::Danger, "Danger"},      {5, 4.5f, 9999, AlarmColour::Warning, "Warning"},
        {2.5f, 3, 2, AlarmColour::Danger, "Danger"},
        // A warning of 0 is no level (one grading rule, common/alarmlevels.h): with
        // no danger level either, nothing is judged.
        {0, 0, 9999, AlarmColour::NoLevels, ""},       {7, 0, 6, AlarmColour::Danger, "Danger"},
        {5, 0, 6, AlarmColour::Ok, "Ok"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " against " << c.warning << "/" << c.danger);
        TrendPoint p;
        p.Value = c.value;
        // The point carries its value in and gets its colour and status text back; the levels are
        // passed beside it in the same unit as the value.
        JudgeTrendPoint(p, c.warning, c.danger);
        EXPECT_EQ(p.Colour, c.colour);
        EXPECT_EQ(p.StatusText, QLatin1String(c.text));
    }
}

// Levels are stored in metric units and converted for display: 7.1 / 25.4 = 0.2795 for velocity
// and 50 / 25.4 = 1.9685 for displacement. Both marks for a level that is not set, 0 and 9999,
// must come out as 9999 and never be scaled.
TEST(TrendJudgement, ImperialLevelsFollowTheUnitRule)
{
    // The levels are filled by position: the overall warning comes first, and the envelope warning
    // used by the next helper is fifth. Reordering the members would make these helpers test the
    // wrong level without a compile error.
    auto overall = [](float stored, bool metric, qint32 unit) {
        return AlarmLevelsInUse(AlarmLevels{stored, 0, 0, 0, 0, 0}, {unit, metric, false}).OverallW;
    };
    auto envelope = [](float stored, bool inDb) {
        return AlarmLevelsInUse(AlarmLevels{0, 0, 0, 0, stored, 0}, {1, true, inDb}).NARROWAL1;
    };
    EXPECT_FLOAT_EQ(overall(7.1f, true, 1), 7.1f);
    EXPECT_NEAR(overall(7.1f, false, 1), 0.27953f, 1e-5);
    EXPECT_NEAR(overall(50.0f, false, 2), 1.9685f, 1e-4);
    EXPECT_FLOAT_EQ(overall(2.0f, false, 3), 2.0f); // acceleration: g in both systems
    EXPECT_FLOAT_EQ(overall(9999.0f, false, 1), 9999.0f); // "not set" stays not set
    EXPECT_FLOAT_EQ(overall(0.0f, false, 1), 9999.0f);
    // Zero has no finite logarithm, so it has to be taken as not set before the conversion to
    // decibels.
    EXPECT_FLOAT_EQ(envelope(0.0f, true), 9999.0f);
    // 20 * log10(0.5 / 0.00001) = 93.979.
    EXPECT_NEAR(envelope(0.5f, true), 93.979f, 1e-3);
}

using TrendSeriesRows = MeasurementDb;

TEST_F(TrendSeriesRows, NewestPointsWithTheBaselineAlwaysIncluded)
{
    // Six monthly spectra with velocity 1..6 mm/s; the oldest is the baseline.
    for (int m = 0; m < 6; ++m) {
        MeasurementRecord r = Spectrum(45000 + 30 * m, {1, 2, 3}, 1.25f, float(m + 1));
        r.BC = float(m);
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    }
    // This coast-down and the raw record after it are newer than the spectra and have a total of
    // 100. If either were taken into the series, it would be the newest point and raise the
    // maximum above 6.
    MeasurementRecord coast = Spectrum(45300, {1, 2, 3}, 1.25f, 100);
    coast.FlagByte = 1;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, coast)));
    MeasurementRecord raw = Spectrum(45301, {1, 2, 3}, 1.25f, 100);
    raw.UnitCode = 9;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, raw)));
    const qint32 oldest = Count(QStringLiteral("SELECT DataID FROM Data WHERE MeasDate = 45000"));
    SetDataBaseline(db, oldest, direction, true);
    for (int m = 0; m < 3; ++m) {
        // Envelope totals of 0.4, 0.8 and 1.2, so that the second reaches the warning level of 0.5
        // and the third the danger level.
        MeasurementRecord e = Spectrum(45000 + 30 * m, {1}, 1, 1);
        e.TotalRMSA = 0.4f * float(m + 1);
        ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    }

    // The limit is 3 for the overall points and 0, meaning no limit, for the envelope. The newest
    // three have velocities 4, 5 and 6; the baseline of 1 lies outside them and takes the place of
    // the 4, which leaves 1, 5 and 6.
    const TrendSeries s = ReadOk(ReadTrendSeries(db, direction, 3, 0, true, false));
    ASSERT_TRUE(s.AnyPoints());
    ASSERT_EQ(s.OverallCount, 3);
    // Three points need four entries, because index 0 is not used and the first point is at 1.
    ASSERT_EQ(s.Overall.size(), 4u);
    EXPECT_EQ(s.Overall[1].DataID, oldest); // the baseline took the oldest slot
    EXPECT_TRUE(s.Overall[1].Baseline);
    EXPECT_FLOAT_EQ(s.Overall[1].Value, 1.0f);
    EXPECT_FLOAT_EQ(s.Overall[2].Value, 5.0f);
    EXPECT_FLOAT_EQ(s.Overall[3].Value, 6.0f);
    EXPECT_EQ(s.Overall[1].Colour, AlarmColour::Ok);
    EXPECT_FLOAT_EQ(s.OverallMax, 6.0f); // the replaced point still counts
    // 5 mm/s lies between the warning of 4.5 and the danger of 7.1.
    EXPECT_EQ(s.Overall[2].Colour, AlarmColour::Warning);
    EXPECT_EQ(s.Bearing[3].Colour, AlarmColour::Warning); // BC 5 against 3 / 6
    EXPECT_EQ(s.UnitText, QStringLiteral("mm/s"));
    EXPECT_EQ(s.EnvelopeCount, 3);
    EXPECT_FLOAT_EQ(s.Envelope[3].Value, 1.2f);
    EXPECT_EQ(s.Envelope[3].Colour, AlarmColour::Danger);
    EXPECT_EQ(s.Envelope[2].Colour, AlarmColour::Warning);

    // Imperial display: 6 mm/s is 0.236 inch/s, against 4.5 / 25.4 and 7.1 / 25.4.
    const TrendSeries imperial = ReadOk(ReadTrendSeries(db, direction, 0, 0, false, true));
    ASSERT_TRUE(imperial.AnyPoints());
    EXPECT_EQ(imperial.OverallCount, 6);
    EXPECT_NEAR(imperial.Overall[6].Value, 6.0f / 25.4f, 1e-5);
    EXPECT_EQ(imperial.Overall[6].Colour, AlarmColour::Warning);
    EXPECT_EQ(imperial.UnitText, QStringLiteral("inch/s"));
    EXPECT_NEAR(imperial.Envelope[3].Value, AmplitudeToDb(1.2f), 1e-4);
    EXPECT_FLOAT_EQ(imperial.Levels.OverallW, 4.5f); // levels come back as stored

    // An unknown direction is not an error. The read succeeds with no points, levels that are not
    // set and no unit text.
    const TrendSeries none = ReadOk(ReadTrendSeries(db, 999, 10, 10, true, false));
    EXPECT_FALSE(none.AnyPoints());
    EXPECT_FLOAT_EQ(none.EnvelopeWarning(), 9999.0f);
    EXPECT_EQ(none.UnitText, QString());
}

// If 9999 were divided by 25.4 it would become about 394 and pass for a real level. The 500 mm/s
// stored here, about 19.7 inch/s, would then be judged Ok although nobody set a level.
TEST_F(TrendSeriesRows, NotSetLevelsStayNotSetInImperialUnits)
{
    const qint32 unset = AddDirection(QStringLiteral("A"), 9999, 9999);
    MeasurementRecord r = Spectrum(45000, {1, 2}, 1.25f, 500);
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, unset, r)));
    const TrendSeries s = ReadOk(ReadTrendSeries(db, unset, 0, 0, false, false));
    ASSERT_TRUE(s.AnyPoints());
    EXPECT_EQ(s.Overall[1].Colour, AlarmColour::NoLevels);
    LatestValues v;
    ReadTrendValues(db, unset, false, v);
    EXPECT_EQ(v.Overall.Colour, AlarmColour::NoLevels);
}

// Follows one direction from no measurements, through a spectrum and a newer raw reading, to
// changed alarm limits.
TEST_F(TrendSeriesRows, LatestValuesAgainstAlarmLimits)
{
    LatestValues empty;
    // With no measurement to read, the value becomes -1 but the key stays as the caller left it.
    // So -1 is the sign that nothing was found, not the key. The levels are filled in regardless.
    empty.Overall.DataID = 77;
    ASSERT_TRUE(ReadTrendValues(db, direction, true, empty));
    EXPECT_EQ(empty.Overall.Value, -1.0f);
    EXPECT_EQ(empty.Overall.DataID, 77);
    EXPECT_EQ(empty.Envelope.Value, -1.0f);
    EXPECT_FLOAT_EQ(empty.Levels.OverallW, 4.5f);
    EXPECT_FLOAT_EQ(empty.EnvelopeWarning(), 0.5f);

    MeasurementRecord old = Spectrum(45000, {1, 2}, 1.25f, 8.0f);
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, old)));
    // Newer than the spectrum, so it becomes the latest value. With unit code 9 the value is
    // TotalRMSD divided by the sensitivity, 10 / 2 = 5, and the unit text is taken from the record
    // itself. The trend series, by contrast, leaves such records out.
    MeasurementRecord raw = Spectrum(45010, {1, 2});
    raw.UnitCode = 9;
    raw.TotalRMSD = 10.0f;
    raw.Sensitivity = 2.0f;
    raw.Unit = QStringLiteral("bar");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, raw)));
    LatestValues v;
    ASSERT_TRUE(ReadTrendValues(db, direction, true, v));
    EXPECT_FLOAT_EQ(v.Overall.Value, 5.0f);
    EXPECT_EQ(v.UnitText, QStringLiteral("bar"));
    EXPECT_EQ(v.DetectionText, QStringLiteral("RMS"));

    // Reading by key ignores which record is newest: the older spectrum comes back with its 8
    // mm/s, above the danger level of 7.1.
    const qint32 oldId = Count(QStringLiteral("SELECT DataID FROM Data WHERE MeasDate = 45000"));
    LatestValues one;
    ASSERT_TRUE(ReadTrendValuesOfRecord(db, direction, oldId, true, one));
    EXPECT_FLOAT_EQ(one.Overall.Value, 8.0f);
    EXPECT_EQ(one.Overall.Colour, AlarmColour::Danger);
    EXPECT_EQ(one.Overall.StatusText, QStringLiteral("Danger"));

    // Six different numbers, so a level saved to or read from the wrong column shows up. The
    // overall danger is the fourth and the envelope danger the sixth.
    const AlarmLevels limits{1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(ReadOk(SaveDirectionAlarmLimits(db, direction, limits)));
    // Saving to an unknown direction is answered with false and not with a database error.
    EXPECT_FALSE(ReadOk(SaveDirectionAlarmLimits(db, 999, limits)));
    EXPECT_TRUE(DirectionExists(db, direction));
    EXPECT_FALSE(DirectionExists(db, 999));
    LatestValues after;
    ReadTrendValues(db, direction, true, after);
    EXPECT_FLOAT_EQ(after.Levels.OverallDg, 4.0f);
    EXPECT_FLOAT_EQ(after.EnvelopeDanger(), 6.0f);
}

// A read the database refuses comes back as its error, never as an empty
// trend or as a direction without levels.
TEST_F(TrendSeriesRows, AFailedReadIsTheDatabasesErrorNotAnEmptyTrend)
{
    // There is a good spectrum to read, so only the missing envelope table can make the reads
    // fail. The part that could be read must not be returned as if it were the whole trend.
    MeasurementRecord r = Spectrum(45000, {1, 2}, 1.25f, 5.0f);
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));

    const auto series = ReadTrendSeries(db, direction, 10, 10, true, false);
    ASSERT_FALSE(series);
    EXPECT_TRUE(series.Error().IsSet());
    // The text has to name the missing table, so that whoever reads the message can tell what
    // failed. Case is ignored because only the name matters.
    EXPECT_TRUE(DbErrorText(series.Error()).contains(QLatin1String("EnvelopeData"), Qt::CaseInsensitive)) << DbErrorText(series.Error()).toStdString();

    LatestValues v;
    const auto latest = ReadTrendValues(db, direction, true, v);
    ASSERT_FALSE(latest);
    EXPECT_TRUE(latest.Error().IsSet());

    // Takes away a column that holds one of the levels. A direction whose levels cannot be read
    // must not look like one that has none.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE Direction RENAME COLUMN NarrowAL2 TO Gone")));
    LatestValues levels;
    EXPECT_FALSE(ReadTrendValues(db, direction, true, levels)); // not "no levels"
    EXPECT_FALSE(ReadTrendSeries(db, direction, 10, 10, true, false));
}

// Each point of a trend series is what the one-record reader gives the same
// spectrum or envelope spectrum: values, dates, keys, baseline marks, colours
// and status texts, in both unit systems, with a baseline older than the
// newest points and totals of every level state.
TEST_F(TrendSeriesRows, EveryPointIsTheOneRecordReading)
{
    for (int m = 0; m < 12; ++m) {
        // The totals run from 0.8 to 7.2 in steps of 0.8 and then start again, so they fall below
        // 4.5, between 4.5 and 7.1, and above 7.1. The quarter days added to the dates show
        // whether the time of day is kept.
        MeasurementRecord r = Spectrum(45000 + 30 * m + 0.25 * (m % 3), {1, 2, 3}, 1.25f, 0.8f * float(m % 9 + 1));
        r.BC = float(m % 7);
        r.TotalRMSA = 0.05f * float(m + 1);
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
        MeasurementRecord e = Spectrum(45000 + 30 * m, {1}, 1, 1);
        e.TotalRMSA = 0.2f * float(m % 8 + 1);
        ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    }
    // This is the spectrum of m = 2, at 45000 + 60 + 0.5. The eight newest are m = 4 to 11, so it
    // gets into the series only as the baseline. The same holds for the envelope of m = 1 against
    // its six newest, m = 6 to 11.
    SetDataBaseline(db, Count(QStringLiteral("SELECT DataID FROM Data WHERE MeasDate = 45060.5")), direction, true);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET BaseLine = 1 WHERE MeasDate = 45030")));
    for (const bool metric : {true, false}) {
        SCOPED_TRACE(metric);
        const TrendSeries s = ReadOk(ReadTrendSeries(db, direction, 8, 6, metric, false));
        ASSERT_EQ(s.OverallCount, 8);
        ASSERT_EQ(s.EnvelopeCount, 6);
        EXPECT_TRUE(s.Overall[1].Baseline);
        EXPECT_TRUE(s.Envelope[1].Baseline);
        // Compares exactly, without a tolerance: both readers have to do the same arithmetic in
        // the same order, not merely come close.
        auto same = [](const TrendPoint &a, const TrendPoint &b) {
            EXPECT_EQ(a.Value, b.Value);
            EXPECT_EQ(a.MeasDate, b.MeasDate);
            EXPECT_EQ(a.TransDate, b.TransDate);
            EXPECT_EQ(a.DataID, b.DataID);
            EXPECT_EQ(a.Baseline, b.Baseline);
            EXPECT_EQ(a.Colour, b.Colour);
            EXPECT_EQ(a.StatusText, b.StatusText);
        };
        for (int k = 1; k <= s.OverallCount; ++k) {
            SCOPED_TRACE(k);
            LatestValues v;
            // Overall and bearing values come from the same row, so one read by key checks both
            // points.
            ASSERT_TRUE(ReadOk(ReadTrendValuesOfRecord(db, direction, s.Overall[size_t(k)].DataID, metric, v)));
            same(s.Overall[size_t(k)], v.Overall);
            same(s.Bearing[size_t(k)], v.Bearing);
        }
        for (int k = 1; k <= s.EnvelopeCount; ++k) {
            SCOPED_TRACE(k);
            LatestValues v;
            // The key belongs to the envelope table here, so only the envelope point of the result
            // is compared.
            ReadTrendValuesOfRecord(db, direction, s.Envelope[size_t(k)].DataID, metric, v);
            same(s.Envelope[size_t(k)], v.Envelope);
        }
    }
}

// The series takes each column as it is stored: a null number, date, key part
// or baseline mark reads as 0 (not set), a whole number as its value, and
// each quantity and detection picks its total. The rows are written as plain rows, not by the measurement writers.
TEST_F(TrendSeriesRows, ColumnsReadAsStoredForEachQuantity)
{
    // MeasDate, TransDate, BaseLine, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, TotalPeakV, TotalPeakA
    const char *const rows[] = {
        "45000.25, 45001.5, 0, 1.5, 0.01, 2.5, 0.3, 0.014, 3.5, 0.42",
        "45030, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "45060.75, 45061, 1, 2, 1, 4, 3, 2, 5, 6",
    };
    // The values are put into the statement as text because some of them are NULL. Unit code and
    // kind are the same for each row, and the direction and point are bound as parameters.
    for (const char *values : rows)
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Data (DirectionID, PointID, UnitCode, FlagByte, MeasDate, "
                                              "TransDate, BaseLine, BC, TotalRMSD, TotalRMSV, TotalRMSA, TotalPeakD, "
                                              "TotalPeakV, TotalPeakA) VALUES (?, ?, 2, 0, ")
                                   + QLatin1String(values) + QStringLiteral(")"),
                               {direction, point}))
            << DbErrorText(db.LastError()).toStdString();
    const char *const envelopes[] = {"45000.25, 45001.5, 0, 0.3", "45030, NULL, NULL, NULL", "45060.75, 45061, 1, 2"};
    for (const char *values : envelopes)
        ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO EnvelopeData (DirectionID, PointID, MeasDate, TransDate, "
                                              "BaseLine, TotalRMSA) VALUES (?, ?, ")
                                   + QLatin1String(values) + QStringLiteral(")"),
                               {direction, point}))
            << DbErrorText(db.LastError()).toStdString();
    // The rows were inserted one after another, so row k has the first key plus k. The checks
    // below tie each point to its row that way.
    const qint64 firstKey = Count(QStringLiteral("SELECT min(DataID) FROM Data"));
    const qint64 firstEnvelopeKey = Count(QStringLiteral("SELECT min(DataID) FROM EnvelopeData"));

    struct Case
    {
        int alarmUnit, detection;
        bool metric;
        float values[3]; // the overall value of each row, oldest first
        const char *unit, *detectionText;
    };
    // Units 0 and 1 both select velocity, 2 displacement and 3 acceleration. Detections 50 to 52
    // read the same as 0 to 2. P-P is twice the stored peak, and displacement goes from mm to um:
    // 0.014 * 2 * 1000 = 28. In mils the RMS of 0.01 mm is 10 / 25.4.
    const Case cases[] = {
        {1, 0, true, {2.5f, 0, 4}, "mm/s", "RMS"},
        {0, 1, true, {3.5f, 0, 5}, "mm/s", "Peak"},
        {1, 51, false, {3.5f / 25.4f, 0, 5 / 25.4f}, "inch/s", "Peak"},
        {2, 2, true, {28, 0, 4000}, "um", "P-P"},
        {2, 0, false, {10 / 25.4f, 0, 1000 / 25.4f}, "mils", "RMS"},
        {3, 50, true, {0.3f, 0, 3}, "g", "RMS"},
        {3, 52, false, {0.84f, 0, 12}, "g", "P-P"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "unit " << c.alarmUnit << ", detection " << c.detection << ", metric "
                                        << c.metric);
        // Only the settings of the direction change between cases; the measured rows stay as they
        // are. So the choice of column and unit has to come from the direction and not from the
        // record.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = ?, AlarmAverage = ? WHERE DirectionID = ?"),
                               {c.alarmUnit, c.detection, direction}));
        // No limit, and a limit equal to the number of rows, must give the same series. The
        // baseline is the newest row, so it takes no other point's place.
        for (const qint32 limit : {0, 3}) {
            SCOPED_TRACE(limit);
            const TrendSeries s = ReadOk(ReadTrendSeries(db, direction, limit, limit, c.metric, false));
            ASSERT_EQ(s.OverallCount, 3);
            ASSERT_EQ(s.EnvelopeCount, 3);
            EXPECT_EQ(s.UnitText, QLatin1String(c.unit));
            EXPECT_EQ(s.DetectionText, QLatin1String(c.detectionText));
            for (size_t k = 0; k < 3; ++k) {
                SCOPED_TRACE(k);
                const TrendPoint &p = s.Overall[k + 1];
                EXPECT_FLOAT_EQ(p.Value, c.values[k]);
                EXPECT_EQ(p.DataID, firstKey + qint64(k));
                EXPECT_EQ(s.Bearing[k + 1].DataID, p.DataID);
                EXPECT_EQ(s.Envelope[k + 1].DataID, firstEnvelopeKey + qint64(k));
            }
            // The third row has the largest total in each of the columns, so it is the maximum
            // whatever the unit or detection.
            EXPECT_FLOAT_EQ(s.OverallMax, c.values[2]);
        }
    }

    // The direction still has the settings of the last case, acceleration as P-P. The envelope
    // nevertheless comes back as the stored RMS, 0.3 and not 0.6, and the bearing values are the
    // plain BC column.
    const TrendSeries s = ReadOk(ReadTrendSeries(db, direction, 0, 0, true, false));
    const double measDates[] = {45000.25, 45030, 45060.75};
    const double transDates[] = {45001.5, 0, 45061};
    const bool baselines[] = {false, false, true};
    const float bearing[] = {1.5f, 0, 2};
    const float envelope[] = {0.3f, 0, 2};
    for (size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // The envelope rows were given the same dates and baseline marks as the spectra, so one
        // set of expected values serves all three lists. The fractions are quarters and halves,
        // which a double holds exactly.
        for (const TrendPoint *p : {&s.Overall[k + 1], &s.Bearing[k + 1], &s.Envelope[k + 1]}) {
            EXPECT_EQ(p->MeasDate, measDates[k]);
            EXPECT_EQ(p->TransDate, transDates[k]);
            EXPECT_EQ(p->Baseline, baselines[k]);
        }
        EXPECT_FLOAT_EQ(s.Bearing[k + 1].Value, bearing[k]);
        EXPECT_FLOAT_EQ(s.Envelope[k + 1].Value, envelope[k]);
    }
    EXPECT_FLOAT_EQ(s.BearingMax, 2);
    EXPECT_FLOAT_EQ(s.EnvelopeMax, 2);
}
