/*
 * Checks the frequency arithmetic for motors, belts and gears, and the texts that show the
 * results, with numbers that can be redone by hand. Motor and belt values are computed in Hz, and
 * their format functions multiply by 60 when asked for RPM, so those tests put one result through
 * the formatter in both units. The tests share no state and can run in any order.
 */
#include "machine/machinefrequencies.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MachineFrequencies, ElectricalMotorWorkedExamples)
{
    const QString hz = QStringLiteral("Hz"), rpm = QStringLiteral("RPM");
    // 50 Hz line, 4 poles, 28 bars, primary speed 24.5 Hz.
    ElectricalMotorFrequencies f = ComputeElectricalMotorFrequencies(50.0f, 4.0f, 28.0f, 0, 24.5f, 2.0f);
    // Pole pass is slip times poles: the field turns at 2 x 50 / 4 = 25 Hz, the slip is 25 - 24.5
    // = 0.5 Hz, and 0.5 x 4 gives 2. Bar pass is 28 x 24.5 = 686.
    EXPECT_FLOAT_EQ(f.MotorSpeed, 24.5f);
    EXPECT_FLOAT_EQ(f.PolePass, 2.0f);
    EXPECT_FLOAT_EQ(f.RotorBarPass, 686.0f);
    MotorReadouts t = FormatMotorReadouts(f, true, hz);
    EXPECT_EQ(t.Speed, QStringLiteral(" = 24.50 Hz"));
    EXPECT_EQ(t.PolePass, QStringLiteral(" = 2.00 Hz"));
    EXPECT_EQ(t.RotorBarPass, QStringLiteral(" = 686.00 Hz"));
    t = FormatMotorReadouts(f, false, rpm);
    EXPECT_EQ(t.Speed, QStringLiteral(" = 1470.0 RPM"));
    EXPECT_EQ(t.PolePass, QStringLiteral(" = 120.0 RPM"));
    EXPECT_EQ(t.RotorBarPass, QStringLiteral(" = 41,160.0 RPM"));

    // Secondary speed: 24.5 x 2.
    f = ComputeElectricalMotorFrequencies(50.0f, 2.0f, 10.0f, 1, 24.5f, 2.0f);
    EXPECT_FLOAT_EQ(f.MotorSpeed, 49.0f);
    EXPECT_FLOAT_EQ(f.PolePass, 2.0f);
    EXPECT_FLOAT_EQ(f.RotorBarPass, 490.0f);

    // A speed of 0.1 Hz in RPM reads 06.0.
    f = ComputeElectricalMotorFrequencies(50.0f, 4.0f, 28.0f, 0, 0.1f, 1.0f);
    EXPECT_EQ(FormatMotorReadouts(f, false, rpm).Speed, QStringLiteral(" = 06.0 RPM"));
}

TEST(MachineFrequencies, ElectricalMotorFallbacks)
{
    // An empty bars box clears the pole pass as well, while 0 poles or an empty line box leave the
    // bar pass at 686. With no speed the pole pass is 0, not the 25 x 4 = 100 Hz that the slip
    // formula would give.
    struct Case
    {
        const char *name;
        std::optional<float> lf, poles, bars;
        int reference;
        float speed, polePass, barPass;
    } cases[] = {
        {"0 poles", 50.0f, 0.0f, 28.0f, 0, 24.5f, 0.0f, 686.0f},
        {"empty bars box", 50.0f, 4.0f, std::nullopt, 0, 24.5f, 0.0f, 0.0f},
        {"empty line box", std::nullopt, 4.0f, 28.0f, 0, 24.5f, 0.0f, 686.0f},
        {"none", 50.0f, 4.0f, 28.0f, 2, 0.0f, 0.0f, 0.0f},
        {"unknown reference", 50.0f, 4.0f, 28.0f, 7, 0.0f, 0.0f, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ElectricalMotorFrequencies f = ComputeElectricalMotorFrequencies(c.lf, c.poles, c.bars, c.reference,
                                                                               24.5f, 2.0f);
        EXPECT_FLOAT_EQ(f.MotorSpeed, c.speed);
        EXPECT_FLOAT_EQ(f.PolePass, c.polePass);
        EXPECT_FLOAT_EQ(f.RotorBarPass, c.barPass);
    }
}

TEST(MachineFrequencies, BeltWorkedExamples)
{
    // 25 Hz primary, pulley 200, belt 1500: 25 x 3.142 x 200 / 1500.
    const float s = DriveSpeed(0, 25.0f, 3.0f);
    const std::optional<float> f = BeltFrequency(200.0, 1500.0, s);
    ASSERT_TRUE(f);
    // The tolerance is tight enough to tell 3.142 from a full pi, which would give 10.47198.
    EXPECT_NEAR(*f, 10.4733333, 1e-5);
    BeltReadouts t = FormatBeltReadouts(s, f, true, QStringLiteral("Hz"));
    EXPECT_EQ(t.Speed, QStringLiteral(" = 25 Hz"));
    EXPECT_EQ(t.Frequency, QStringLiteral(" = 10.47 Hz"));
    t = FormatBeltReadouts(s, f, false, QStringLiteral("RPM"));
    EXPECT_EQ(t.Speed, QStringLiteral(" = 1,500.0 RPM"));
    EXPECT_EQ(t.Frequency, QStringLiteral(" = 628.4 RPM"));

    // Secondary speed 25 x 3 and the none entry.
    EXPECT_FLOAT_EQ(DriveSpeed(1, 25.0f, 3.0f), 75.0f);
    EXPECT_FLOAT_EQ(DriveSpeed(2, 25.0f, 3.0f), 0.0f);
    t = FormatBeltReadouts(0.0f, BeltFrequency(200.0, 1500.0, 0.0f), true, QStringLiteral("Hz"));
    EXPECT_EQ(t.Speed, QStringLiteral(" = 0 Hz"));
    EXPECT_EQ(t.Frequency, QStringLiteral(" = 0.00 Hz"));

    // Length 0: no frequency, the speed still shown in the unit chosen.
    EXPECT_FALSE(BeltFrequency(200.0, 0.0, s));
    t = FormatBeltReadouts(s, BeltFrequency(200.0, 0.0, s), false, QStringLiteral("RPM"));
    EXPECT_EQ(t.Speed, QStringLiteral(" = 1,500.0 RPM"));
    // With no value the text is a bare 0.00 without a unit, unlike the 0.00 Hz of a belt that
    // stands still.
    EXPECT_EQ(t.Frequency, QStringLiteral(" = 0.00"));
}

TEST(MachineFrequencies, StoredBeltLengthRoundsHalvesToEven)
{
    // 1500.5 goes down to the even 1500 and 1501.5 up to the even 1502; rounding halves up would
    // turn the first into 1501.
    EXPECT_EQ(StoredBeltLength(1500.6), std::optional<float>(1501.0f));
    EXPECT_EQ(StoredBeltLength(1500.5), std::optional<float>(1500.0f));
    EXPECT_EQ(StoredBeltLength(1501.5), std::optional<float>(1502.0f));
    EXPECT_FALSE(StoredBeltLength(std::nan("")));
    EXPECT_FALSE(StoredBeltLength(1e12));
}

TEST(MachineFrequencies, GearWorkedExamples)
{
    EXPECT_FLOAT_EQ(GearMeshFrequency(25.0f, 20.0f), 500.0f);
    EXPECT_FLOAT_EQ(GearMeshFrequency(25.0f * 60.0f, 20.0f), 30000.0f);

    struct Case
    {
        const char *name;
        float z1, s2, z2;
        bool whole;
    } cases[] = {
        {"mating point at 10 Hz", 20.0f, 10.0f, 50.0f, true},
        {"mating point at 12 Hz", 20.0f, 12.0f, 41.666667f, false},
        {"no mating point, Z1 20.04", 20.04f, 0.0f, 0.0f, true},
        {"no mating point, Z1 20.06", 20.06f, 0.0f, 0.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both gears mesh at the same frequency, so Z2 = 25 x 20 / 10 = 50. A mating speed of 0
        // gives 0 teeth, which pass as whole, so the verdict then rests on Z1: 20.04 is close
        // enough to 20, 20.06 is not.
        const float z2 = MatingGearTeeth(25.0f, c.z1, c.s2);
        EXPECT_NEAR(z2, c.z2, 1e-4);
        EXPECT_EQ(GearTeethAreWhole(c.z1, z2), c.whole);
    }
    EXPECT_EQ(PlainNumberText(MatingGearTeeth(25.0f, 20.0f, 12.0f)), QStringLiteral("41.66667"));
}

TEST(MachineFrequencies, LabelsAndFormats)
{
    // A label gets one trailing space and is then cut to 12 characters, so 11 letters keep the
    // space and 15 letters lose it.
    EXPECT_EQ(MachineFrequencyLabel(QStringLiteral("BF")), QStringLiteral("BF "));
    EXPECT_EQ(MachineFrequencyLabel(QStringLiteral("  ")), QStringLiteral(" "));
    EXPECT_EQ(MachineFrequencyLabel(QStringLiteral("ABCDEFGHIJKLMNO")), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(MachineFrequencyLabel(QStringLiteral("ABCDEFGHIJK")), QStringLiteral("ABCDEFGHIJK "));

    // The double nearest to 2.675 lies just below it, so rounding the binary value would give
    // 2.67. Halves go away from zero, and a negative number that rounds to zero loses its sign.
    EXPECT_EQ(FormatFixed(2.675, 2), QStringLiteral("2.68"));
    EXPECT_EQ(FormatFixed(-2.5, 0), QStringLiteral("-3"));
    EXPECT_EQ(FormatFixed(0.0049, 2), QStringLiteral("0.00"));
    EXPECT_EQ(FormatFixed(-0.001, 2), QStringLiteral("0.00"));
    EXPECT_EQ(FormatGrouped(1234567.25, 1), QStringLiteral("1,234,567.3"));
}
