/*
 * Checks the alarm diagnosis from its coefficient file up to the graded result. The first tests
 * load Constants.ini into the global AlarmConstants and look at both the file and the values. The
 * next ones describe a machine and a spectrum, derive a context from them with MakeDefectContext
 * and let GetDefectFrequency fill one row per defect kind. The last ones put finished rows into a
 * record by hand, to test line labels and alarm states without a spectrum. AlarmConstants and its
 * file outlive a single test, so the constants tests first set the state they rely on.
 */
#include "diagnosisfixture.h"

#include "alarms/diagnosis/alarmconstants.h"
#include "alarms/diagnosis/defectfrequency.h"
#include "common/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Speeds are in Hz: the 25 here comes back as the shaft speed. Four poles at 50 Hz give a
// synchronous speed of 2 * 50 / 4 = 25 Hz, from which the pole pass row takes its slip.
PointKinematics FixtureKinematics()
{
    PointKinematics k;
    k.MachineSpeeds.ValueRPM = 25;
    k.MachineSpeeds.ValueRPMs = 1;
    k.MachineSpeeds.MachSpeedRef = 0;
    k.MachineSpeeds.ValueLF = 50;
    k.MachineSpeeds.NosOfPole = 4;
    k.MachineSpeeds.NosOfBars = 7;
    k.MachineSpeeds.BeltInCoef = 2;
    k.PointSpeedRef = 0;
    k.PointSpeedCoef = 1;
    // The last four factors are multiples of shaft speed in the order FTF, BSF, BPFO, BPFI, as the
    // expected rows show: 3.6 * 24.75 = 89.1 Hz, found on the 0.25 Hz line at 89.0.
    k.Bearings[0] = {QStringLiteral("SKF"), QStringLiteral("6205"), 0, 0.4f, 2.4f, 3.6f, 5.4f};
    k.Bearings[1] = {QStringLiteral("SKF"), QStringLiteral("62"), 0, 0.4f, 2.4f, 3.6f, 5.0f};
    k.Bearings[2].BearType = QStringLiteral("-");
    k.Bearings[3].BearType = QStringLiteral("-");
    return k;
}

// Only the line spacing follows df. The amplitudes stay the same, so another df spreads the same
// values over other frequencies.
DiagnosisResultRecord FixtureRecord(float df = 0.25f)
{
    DiagnosisResultRecord r;
    r.Spectrum = PeakSpectrum(FixturePeaks);
    r.Spectrum[0] = 0;
    r.Spectrum.resize(r.Spectrum.size() + 6, 0.0f);
    r.BandWidth = df;
    r.UnitCode = 2;
    r.SpeedSource = ShaftSpeedSource::Calculated;
    return r;
}

// A failed ASSERT leaves just this helper while the calling test runs on; the macro also needs the
// void return type. The file closes when f goes out of scope, so a load after the call sees all
// the bytes.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Opened without text mode, so the CR LF pairs reach the comparison unchanged. A file that cannot
// be opened reads as empty.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// ---------------------------------------------------------------- Constants.ini

TEST(AlarmConstants, AMissingFileIsWrittenWithTheDefaultsAndRead)
{
    const QString path = AlarmConstantsFile();
    QFile::remove(path);
    // A value unlike the default shows that the load replaces what was in memory.
    AlarmConstants.COEFF_BANDALARM_1 = 7;
    LoadAlarmConstants();
    const QByteArray expected =
        "[Coefficients]\r\n* Alarm coeff for 1XRPM\r\nCOEFF_BANDALARM_1 =0.8\r\n* Alarm coeff for 2XRPM\r\n"
        "COEFF_BANDALARM_2 = 0.5\r\n* Alarm coeff for 3XRPM\r\nCOEFF_BANDALARM_3 = 0.3\r\n"
        "* Alarm coeff for LOW FREQ\r\nCOEFF_BANDALARM_LOW = 0.1\r\n* Alarm coeff for LINE FREQ\r\n"
        "COEFF_BANDALARM_LF = 0.1\r\n* Alarm coeff for Rotor Bar Pass\r\nCOEFF_BANDALARM_RBP = 0.1\r\n"
        "* Alarm coeff for Pole Pass\r\nCOEFF_BANDALARM_PP = 0.1\r\n* Alarm coeff for Belt defect freq\r\n"
        "COEFF_BANDALARM_BELT = 0.2\r\n* Alarm coeff for Gear Mesh\r\nCOEFF_BANDALARM_GM = 0.1\r\n"
        "* Alarm coeff for bearing defect frequncies\r\nCOEFF_BANDALARM_BEARING = 0.05\r\n";
    EXPECT_EQ(ReadFile(path), expected);
    const BandAlarmCoefficients &c = AlarmConstants;
    const float values[] = {c.COEFF_BANDALARM_1,  c.COEFF_BANDALARM_2,  c.COEFF_BANDALARM_3,    c.COEFF_BANDALARM_LOW,
                            c.COEFF_BANDALARM_LF, c.COEFF_BANDALARM_RBP, c.COEFF_BANDALARM_PP,  c.COEFF_BANDALARM_BELT,
                            c.COEFF_BANDALARM_GM, c.COEFF_BANDALARM_BEARING};
    const float defaults[] = {0.8f, 0.5f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.1f, 0.05f};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(values[i], defaults[i]) << i;
}

TEST(AlarmConstants, ValuesAreTheLeadingNumberAndAFileThatExistsIsNeverRewritten)
{
    struct Case
    {
        const char *name;
        QByteArray from, to;
        float BandAlarmCoefficients::*field;
        float expected;
    };
    // A key that is absent falls back to its default, while a key that is present without a
    // leading number reads as 0; "0,15" stops at the comma and gives 0 too. Text after the number
    // is ignored, and the key may be in lower case.
    const Case cases[] = {
        {"edited belt", "COEFF_BANDALARM_BELT = 0.2", "COEFF_BANDALARM_BELT = 0.25",
         &BandAlarmCoefficients::COEFF_BANDALARM_BELT, 0.25f},
        {"deleted line", "COEFF_BANDALARM_LOW = 0.1\r\n", "", &BandAlarmCoefficients::COEFF_BANDALARM_LOW, 0.1f},
        {"decimal comma", "COEFF_BANDALARM_GM = 0.1", "COEFF_BANDALARM_GM = 0,15",
         &BandAlarmCoefficients::COEFF_BANDALARM_GM, 0.0f},
        {"empty value", "COEFF_BANDALARM_PP = 0.1", "COEFF_BANDALARM_PP =", &BandAlarmCoefficients::COEFF_BANDALARM_PP,
         0.0f},
        {"trailing remark", "COEFF_BANDALARM_2 = 0.5", "COEFF_BANDALARM_2 = 0.4 (was 0.5)",
         &BandAlarmCoefficients::COEFF_BANDALARM_2, 0.4f},
        {"leading point", "COEFF_BANDALARM_3 = 0.3", "coeff_bandalarm_3 = .35",
         &BandAlarmCoefficients::COEFF_BANDALARM_3, 0.35f},
        {"no number", "COEFF_BANDALARM_RBP = 0.1", "COEFF_BANDALARM_RBP = high",
         &BandAlarmCoefficients::COEFF_BANDALARM_RBP, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = DefaultConstantsBytes();
        // Without this check a changed default text would make the replacement do nothing, and the
        // case would test an unedited file.
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        WriteFile(AlarmConstantsFile(), bytes);
        LoadAlarmConstants();
        EXPECT_FLOAT_EQ(AlarmConstants.*(c.field), c.expected);
        EXPECT_EQ(ReadFile(AlarmConstantsFile()), bytes);
    }
}

TEST(AlarmConstants, AFileThatCannotBeReadLeavesTheDefaults)
{
    // A folder in the file's place can be neither written nor read.
    QFile::remove(AlarmConstantsFile());
    ASSERT_TRUE(QDir().mkpath(AlarmConstantsFile()));
    AlarmConstants.COEFF_BANDALARM_GM = 3;
    LoadAlarmConstants();
    EXPECT_FLOAT_EQ(AlarmConstants.COEFF_BANDALARM_GM, 0.1f);
    EXPECT_TRUE(QFileInfo(AlarmConstantsFile()).isDir());
}

TEST(AlarmConstants, EachKindTakesItsCoefficient)
{
    AlarmConstants = BandAlarmCoefficients();
    AlarmConstants.COEFF_BANDALARM_LF = 0.15f;
    // Kinds 11 to 34 are the bearing rows, and numbers outside 1 to 34 get the bearing coefficient
    // too instead of being rejected. The result is the second argument times the coefficient: 4 *
    // 0.8 = 3.2 for kind 1.
    const std::pair<qint16, float> cases[] = {{1, 0.8f},  {2, 0.5f},  {3, 0.3f},  {4, 0.1f},   {5, 0.15f},
                                              {6, 0.15f}, {7, 0.1f},  {8, 0.1f},  {9, 0.2f},   {10, 0.1f},
                                              {11, 0.05f}, {34, 0.05f}, {0, 0.05f}, {35, 0.05f}};
    for (const auto &[kind, coefficient] : cases)
        EXPECT_FLOAT_EQ(BandAlarmCoefficient(kind, 4), 4 * coefficient) << kind;
}

// ---------------------------------------------------------------- shaft speed

TEST(DiagnosisDefects, ShaftSpeedAcceptance)
{
    struct Case
    {
        const char *name;
        qint32 source;
        float measured, saved, rpm;
        quint8 ref;
        float coef, ratio;
        std::optional<float> expected;
    };
    // The defined speed is rpm * coef, times ratio for reference 1: 25 * 2 * 0.5 = 25. A measured
    // 120 exceeds 4 * 25 = 100 and is dropped in its favour, yet with reference 2 that limit does
    // not apply and 200 stays. 0.5 Hz is still accepted as a speed, 0.4 Hz is not.
    const Case cases[] = {
        {"measured outside N/4..4N falls back", 2, 120, 0, 25, 0, 1, 1, 25.0f},
        {"measured inside is kept", 2, 26, 0, 25, 0, 1, 1, 26.0f},
        {"saved speed is taken for source 4", 4, 99, 30, 25, 0, 1, 1, 30.0f},
        {"calculated always falls back", 1, 26, 0, 25, 0, 2, 1, 50.0f},
        {"secondary reference", 1, 0, 0, 25, 1, 2, 0.5f, 25.0f},
        {"calculated without defined speed", 1, 26, 0, 0, 0, 1, 1, std::nullopt},
        {"saved 0.4 Hz without defined speed", 4, 0, 0.4f, 0, 0, 1, 1, std::nullopt},
        {"saved 0.5 Hz without defined speed", 4, 0, 0.5f, 0, 0, 1, 1, 0.5f},
        {"speed 0 everywhere", 2, 0, 0, 0, 0, 0, 0, std::nullopt},
        {"defined speed below 0.5 Hz", 1, 0, 0, 0.4f, 0, 1, 1, std::nullopt},
        {"another reference keeps the measured speed", 2, 200, 0, 25, 2, 1, 1, 200.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DiagnosisResultRecord r;
        r.SpeedSource = c.source;
        r.MeasSpeed = c.measured;
        r.SavedSpeed = c.saved;
        PointKinematics k;
        k.MachineSpeeds.ValueRPM = c.rpm;
        k.MachineSpeeds.ValueRPMs = c.ratio;
        k.PointSpeedRef = c.ref;
        k.PointSpeedCoef = c.coef;
        const auto s = DiagnosisShaftSpeed(r, k);
        // Has to be fatal: the comparison below dereferences c.expected, which holds a value only
        // if both sides agree.
        ASSERT_EQ(s.has_value(), c.expected.has_value());
        if (s) {
            EXPECT_FLOAT_EQ(*s, *c.expected);
        }
    }
}

// ---------------------------------------------------------------- the 34 kinds

TEST(DiagnosisDefects, TheThirtyFourKindsOfTheFixtureMachine)
{
    DiagnosisResultRecord r = FixtureRecord();
    const auto context = MakeDefectContext(r, FixtureKinematics(), 0);
    ASSERT_TRUE(context);
    EXPECT_FLOAT_EQ(context->ShaftSpeed, 25);
    // The nominal 25 Hz is moved to the spectrum peak one line lower. Rotor bar, pole pass and
    // bearing rows build on this 24.75, not on 25.
    EXPECT_FLOAT_EQ(context->PeakShaftSpeed, 24.75f);
    struct Case
    {
        qint16 kind;
        const char *name;
        float frequency;
        bool found;
        const char *bearing = "";
    };
    // Rotor bars give 7 * 24.75 = 173.25, pole pass (25 - 24.75) * 4 = 1.0. Bearing frequencies
    // land on the nearest line: 5.4 * 24.75 = 133.65 becomes 133.75. A row that applies but finds
    // no peak keeps its name, whereas one that does not apply is "***" with zeros.
    const Case cases[] = {
        {1, "ShaftSpeed", 24.75f, true},      {2, "X2 ShaftSpeed", 49.5f, true}, {3, "X3 ShaftSpeed", 0, false}, // 75 Hz lies 3 lines from the peak at 74.25 Hz
        {4, "LOW FREQ", 1.25f, true},         {5, "LINE FREQ", 50, false},       {6, "LF X 2", 100, false},
        {7, "RBP", 173.25f, false},           {8, "PP", 1.0f, false},            {9, "***", 0, false},
        {10, "***", 0, false},                {11, "BPFI[1]", 133.75f, true, "6205"},
        {12, "BPFI[1] X 2", 267.25f, false, "6205"}, {13, "BPFO[1]", 89.0f, true, "6205"},
        {14, "BPFO[1] X 2", 178.25f, false, "6205"}, {15, "BSF[1]", 59.5f, false, "6205"},
        {16, "FTF[1]", 10.0f, false, "6205"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        DiagnosisDefectRow row;
        GetDefectFrequency(c.kind, *context, r, row);
        EXPECT_EQ(row.Name, QLatin1String(c.name));
        EXPECT_EQ(row.BearingName, QLatin1String(c.bearing));
        EXPECT_NEAR(row.Frequency, c.frequency, 0.01);
        EXPECT_EQ(row.ValueFound, c.found);
        if (c.found) {
            EXPECT_GT(row.Amplitude, 0.03f);
        }
        if (row.Name == QLatin1String("***")) {
            EXPECT_EQ(row.Amplitude, 0.0f);
        }
    }
    // Bearing 2 ("62") and the two bearings without a type do not apply.
    for (qint16 kind = 17; kind <= 34; ++kind) {
        // A bearing takes six kinds, so 17 to 22 belong to bearing 2, 23 to 28 to bearing 3 and 29
        // to 34 to bearing 4.
        DiagnosisDefectRow row;
        GetDefectFrequency(kind, *context, r, row);
        EXPECT_EQ(row.Name, QStringLiteral("***")) << kind;
        EXPECT_EQ(row.Frequency, 0.0f) << kind;
    }
}

TEST(DiagnosisDefects, MachineVariantsSwitchRowsOff)
{
    struct Case
    {
        const char *name;
        std::function<void(PointKinematics &)> change;
        float gearTeeth;
        qint16 kind;
        const char *expected;
    };
    // The changes are applied to a fresh fixture per case and do not add up. 55 Hz fits neither a
    // 50 nor a 60 Hz supply, which removes all three rows based on line frequency. The type " 62 "
    // is judged without its blanks, and two characters are too few for a bearing.
    const Case cases[] = {
        {"no motor: rotor bars", [](PointKinematics &k) { k.MachineSpeeds.MachSpeedRef = 2; }, 0, 7, "***"},
        {"no motor: pole pass", [](PointKinematics &k) { k.MachineSpeeds.MachSpeedRef = 2; }, 0, 8, "***"},
        {"a belt", [](PointKinematics &k) { k.MachineSpeeds.BeltInCoef = 0; k.MachineSpeeds.BeltLen = 1000;
                                            k.MachineSpeeds.DriverDia = 100; }, 0, 9, "BELT"},
        {"belt length 0", [](PointKinematics &k) { k.MachineSpeeds.BeltInCoef = 0; }, 0, 9, "***"},
        {"gear teeth", [](PointKinematics &) {}, 20, 10, "GM"},
        {"bearing type of two characters", [](PointKinematics &k) { k.Bearings[0].BearType = QStringLiteral(" 62 "); },
         0, 11, "***"},
        {"line frequency 55 Hz", [](PointKinematics &k) { k.MachineSpeeds.ValueLF = 55; }, 0, 5, "***"},
        {"line frequency 55 Hz doubled", [](PointKinematics &k) { k.MachineSpeeds.ValueLF = 55; }, 0, 6, "***"},
        {"line frequency 55 Hz pole pass", [](PointKinematics &k) { k.MachineSpeeds.ValueLF = 55; }, 0, 8, "***"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PointKinematics k = FixtureKinematics();
        c.change(k);
        DiagnosisResultRecord r = FixtureRecord();
        const auto context = MakeDefectContext(r, k, c.gearTeeth);
        ASSERT_TRUE(context);
        DiagnosisDefectRow row;
        GetDefectFrequency(c.kind, *context, r, row);
        EXPECT_EQ(row.Name, QLatin1String(c.expected));
    }
}

// The line-frequency rows judge a 60 Hz machine in the 60 Hz window whatever
// the display unit setting says.
TEST(DiagnosisDefects, ASixtyHertzMachineGetsItsLineRows)
{
    PointKinematics k = FixtureKinematics();
    k.MachineSpeeds.ValueLF = 60;
    DiagnosisResultRecord r = FixtureRecord();
    r.Spectrum = PeakSpectrum({{24.75f, 4.0f}, {60.0f, 1.5f}, {120.0f, 0.7f}});
    r.Spectrum.resize(r.Spectrum.size() + 6, 0.0f);
    const auto context = MakeDefectContext(r, k, 0);
    ASSERT_TRUE(context);
    EXPECT_FLOAT_EQ(context->LineWindow, 60);
    // The synchronous speed is now 2 * 60 / 4 = 30 Hz, so pole pass becomes (30 - 24.75) * 4 = 21.
    const std::tuple<qint16, const char *, float> cases[] = {
        {5, "LINE FREQ", 60}, {6, "LF X 2", 120}, {8, "PP", 21}};
    for (const auto &[kind, name, frequency] : cases) {
        DiagnosisDefectRow row;
        GetDefectFrequency(kind, *context, r, row);
        EXPECT_EQ(row.Name, QLatin1String(name)) << kind;
        EXPECT_NEAR(row.Frequency, frequency, 0.01) << kind;
    }
    EXPECT_FLOAT_EQ(LineFrequencyWindow(50), 50);
    EXPECT_FLOAT_EQ(LineFrequencyWindow(59.4f), 50);
    EXPECT_FLOAT_EQ(LineFrequencyWindow(60.4f), 60);
}

TEST(DiagnosisDefects, TheLowFrequencyRowIsABandUnlessTheLinesAreCoarse)
{
    struct Case
    {
        float df;
        bool band;
    };
    // At 0.25 Hz spacing the row combines several lines as the root of their summed squares,
    // sqrt(10 * 0.0001) = 0.0316, and reports the middle of the band as its frequency. At 2 Hz
    // spacing it looks at a single line instead, and the floor there does not count as found.
    for (const Case c : {Case{0.25f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(c.df);
        DiagnosisResultRecord r = FixtureRecord(c.df);
        const auto context = MakeDefectContext(r, FixtureKinematics(), 0);
        ASSERT_TRUE(context);
        DiagnosisDefectRow row;
        GetDefectFrequency(DefectKind::LowFrequency, *context, r, row);
        if (c.band) {
            // Lines 0..10 (0 .. 2.5 Hz) of the 0.01 floor, line 0 being 0.
            EXPECT_TRUE(row.ValueFound);
            EXPECT_FLOAT_EQ(row.Frequency, 1.25f);
            EXPECT_NEAR(row.Amplitude, std::sqrt(10 * 0.0001f), 1e-5);
        } else {
            EXPECT_FALSE(row.ValueFound);
            EXPECT_NEAR(row.Frequency, 2.0f, 1e-5); // the nearest line of 2 Hz spacing
        }
    }
}

// ---------------------------------------------------------------- labels

TEST(DiagnosisDefects, LinesAreLabelledByDefectHarmonicOrHalf)
{
    DiagnosisResultRecord r;
    r.Defect(1) = {1, QStringLiteral("ShaftSpeed"), {}, 3.2f, 6.4f, 4, 24.75f};
    r.Defect(4) = {4, QStringLiteral("LOW FREQ"), {}, 0.4f, 0.8f, 0.1f, 1.25f};
    r.Defect(9) = {9, QStringLiteral("***"), {}, 0.8f, 1.6f, 0, 0};
    r.Defect(13) = {13, QStringLiteral("BPFO[1]"), QStringLiteral("6205"), 0.2f, 0.4f, 0.6f, 89.0f};
    struct Case
    {
        float frequency;
        const char *label;
        qint16 kind;
        float order;
    };
    // 99 = 4 * 24.75 and 12.375 = 24.75 / 2 get a label, but 1.5 times a defect does not, and the
    // low-frequency row takes no harmonics. 24.79 shows that a line slightly off still matches.
    // The "***" row has frequency 0 and must not catch lines at or near 0.
    const Case cases[] = {
        {24.75f, "ShaftSpeed", 1, 1},   {24.79f, "ShaftSpeed", 1, 1},      {99.0f, "[X 4] ShaftSpeed", 1, 4},
        {12.375f, "[X 0.5] ShaftSpeed", 1, 0.5f}, {133.5f, "", 0, 1}, // 1.5 x BPFO
        {178.0f, "[X 2] BPFO[1]", 13, 2}, {2.5f, "", 0, 1},         // twice the low-frequency row
        {0.0f, "", 0, 1},               {0.04f, "", 0, 1},               // never the row that does not apply
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frequency);
        qint16 kind = -1;
        float order = -1;
        QString label = MatchDefectLine(r, c.frequency, kind);
        // Harmonics are tried after a direct match has failed, so a defect's own label wins.
        // MatchHarmonicLine leaves order at 1 when it finds nothing.
        order = 1;
        if (label.isEmpty())
            label = MatchHarmonicLine(r, c.frequency, kind, order);
        EXPECT_EQ(label, QLatin1String(c.label));
        EXPECT_EQ(kind, c.kind);
        EXPECT_FLOAT_EQ(order, c.order);
    }
}

// ---------------------------------------------------------------- grading

TEST(DiagnosisGrading, OneValueAgainstItsPair)
{
    struct Case
    {
        float value, warning, danger;
        qint16 state;
    };
    // State 0 is not graded, 1 below the levels, 2 warning, 3 danger. Both 0 and 9999 stand for a
    // level that is not set. Reaching a level counts, so 4 against 4 is 3 while 3.99 is 1. Danger
    // takes precedence: 7 against a warning of 8 and a danger of 6 gives 3.
    const Case cases[] = {{5, 0, 0, 0},       {5, 9999, 9999, 0}, {4, 0, 4, 3},       {3.99f, 0, 4, 1},
                          {2, 2, 4, 2},       {4, 2, 4, 3},       {1, 2, 4, 1},       {0, 0.5f, 1, 1},
                          {100, 9999, 0, 0},  {7, 8, 6, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(DiagnosisAlarmState(c.value, c.warning, c.danger), c.state)
            << c.value << " " << c.warning << " " << c.danger;
}

TEST(DiagnosisGrading, RecordsLinesTakeTheirRowsLevelsByOrder)
{
    DiagnosisResults results(1);
    DiagnosisResultRecord &r = results[0];
    r.OverallValue = 5;
    r.OverallW = 4;
    r.OverallD = 8;
    r.BCValue = 1;
    r.EnvelopeW = 9999;
    r.EnvelopeD = 9999;
    r.Defect(1) = {1, QStringLiteral("ShaftSpeed"), {}, 3.2f, 6.4f, 4, 24.75f};
    r.Defect(2) = {2, QStringLiteral("X2 ShaftSpeed"), {}, 2, 9999, 1, 49.5f};
    struct Case
    {
        qint16 kind;
        float order, amplitude;
        float warning, danger;
        qint16 state;
    };
    // Levels come from the row of the line's kind, scaled by its order: order 4 divides 3.2 and
    // 6.4 by 4, order 0.5 multiplies them by 0.5, so both lower the levels. Kind 0 has no row and
    // stays ungraded. For kind 2 the unset danger of 9999 arrives in the line as 0, and 3 against
    // 2 is a warning.
    const Case cases[] = {{1, 1, 4, 3.2f, 6.4f, 2},   {1, 0.5f, 3.3f, 1.6f, 3.2f, 3}, {1, 4, 1, 0.8f, 1.6f, 2},
                          {0, 1, 9, 0, 0, 0},         {2, 1, 3, 2, 0, 2}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        DiagnosisPeakLine &line = r.HighestLines[i];
        line.Kind = cases[i].kind;
        line.Order = cases[i].order;
        line.Amplitude = cases[i].amplitude;
    }
    CalculateAlarmStates(results);
    EXPECT_EQ(r.OverallState, 2);
    EXPECT_EQ(r.BCState, 0);
    EXPECT_EQ(r.EnvelopeState, 0);
    EXPECT_EQ(r.Defect(1).State, 2);
    EXPECT_EQ(r.Defect(2).State, 1);
    EXPECT_EQ(r.Defect(3).State, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const DiagnosisPeakLine &line = r.HighestLines[i];
        EXPECT_FLOAT_EQ(line.Warning, cases[i].warning);
        EXPECT_FLOAT_EQ(line.Danger, cases[i].danger);
        EXPECT_EQ(line.State, cases[i].state);
    }
}
