// Defect-frequency table: shaft, motor, belt, multiple, bearing and gear
// entries with their counts, the frequency identification over them, and
// the table a window keeps while its inputs stay.
#include "spectrum/defecttable.h"
#include "spectrum/identify.h"
#include "spectrum/spectrumanalysis.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A machine with a 25 Hz primary shaft, a secondary shaft at ratio 1, no motor and no belt, and a
// point turning at the primary speed. Tests change single fields and then call build.
struct DefectTableFixture
{
    PointKinematics kin;
    MachineKinematicsRecord machine;
    ProgramSettingsRecord settings;

    DefectTableFixture()
    {
        machine.ValueRPM = 25;
        machine.ValueRPMs = 1;
        // 2 switches the motor entries off; tests that need line frequency, pole pass or rotor
        // bars set 0. BeltInCoef works alike for the belt.
        machine.MachSpeedRef = 2;
        machine.BeltInCoef = 2;
        machine.LblRPM = QStringLiteral("Motor");
        machine.LblRPMs = QStringLiteral("Fan");
        machine.LblLF = QStringLiteral("LF");
        machine.LblPPFreq = QStringLiteral("PP");
        machine.LblRBPFreq = QStringLiteral("RBP");
        machine.LblDriverDefFreq = QStringLiteral("Belt");
        kin.PointSpeedRef = 0;
        kin.PointSpeedCoef = 1;
        kin.lblPointSpeed = QStringLiteral("Shaft");
        // Every bearing gets a name but only the first gets factors, which lets a test see a
        // bearing that is named yet hidden.
        for (auto &b : kin.Bearings) {
            b.BearProducer = QStringLiteral("SKF");
            b.BearType = QStringLiteral("6205");
        }
        kin.Bearings[0].CoefBPFO = 3.5f;
        kin.Bearings[0].CoefBPFI = 5.5f;
        kin.Bearings[0].CoefBSF = 2.25f;
        kin.Bearings[0].CoefFTF = 0.4f;
    }

    // The speed goes both ways: 0 asks for the speed defined by the kinematics, which is written
    // back, while any other value is used as given. A test must therefore reset it to 0 before it
    // wants the defined speed again.
    DefectFrequencyTable build(float &speed, bool atFtf = false) const
    {
        DefectFrequencyTable table;
        BuildDefectTable(kin, machine, table, speed, settings, atFtf);
        return table;
    }
};

// Gear data lies in parallel vectors read by a common index, so each one must grow by one element
// here. Index 0 is already taken in a fresh record, so the first gear added is number 1, with
// labels G1 and Mesh1.
void AddGear(PointKinematics &kin, qint16 z1, quint8 ref, float coef, quint8 mateRef, float mateCoef)
{
    kin.GearZ1.push_back(z1);
    kin.GearSpeedRef.push_back(ref);
    kin.GearSpeedCoef.push_back(coef);
    kin.GearLblPointSpeed.push_back(QStringLiteral("G%1").arg(kin.GearZ1.size() - 1));
    kin.GearLblZ1.push_back(QStringLiteral("Mesh%1").arg(kin.GearZ1.size() - 1));
    kin.MateSpeedRef.push_back(mateRef);
    kin.MateSpeedCoef.push_back(mateCoef);
    kin.MateLblPointSpeed.push_back(QStringLiteral("M%1").arg(kin.GearZ1.size() - 1));
    kin.MateZ1.push_back(0);
    kin.MateLblZ1.push_back(QString());
}

TEST(DefectTable, ShaftSpeedsFollowTheSpeedInUse)
{
    DefectTableFixture fx;
    float speed = 0;
    DefectFrequencyTable t = fx.build(speed);
    // Without gears the table has 29 entries: 1 to 3 for the shafts, 4 to 6 for the motor, 7 for
    // the belt, the multiples from 8, the first bearing at 13 to 16 and the next from 17.
    ASSERT_EQ(t.size(), 29u);
    EXPECT_FLOAT_EQ(speed, 25.0f); // the defined speed is written back
    EXPECT_TRUE(t[1].Shown);
    EXPECT_FLOAT_EQ(t[1].Frequency, 25.0f);
    EXPECT_EQ(t[1].Label, QStringLiteral("Motor"));
    EXPECT_EQ(t[1].HarmonicCount, 10);
    EXPECT_EQ(t[1].SidebandLabel, QStringLiteral("0"));
    EXPECT_FALSE(t[2].Shown); // ratio 1: secondary equals primary
    EXPECT_FALSE(t[3].Shown); // S equals F1
    EXPECT_EQ(t[3].Label, QStringLiteral("Motor"));
    EXPECT_FALSE(t[0].Shown);

    speed = 30;
    t = fx.build(speed);
    EXPECT_FLOAT_EQ(speed, 30.0f);
    // With a speed given, the primary speed is worked back from it, so the defined 25 Hz no longer
    // counts.
    EXPECT_NEAR(t[1].Frequency, 30.0f, 1e-4);
    EXPECT_FALSE(t[3].Shown);
    EXPECT_NEAR(t[13].Frequency, 105.0f, 1e-3); // 3.5 x 30

    // A point on the secondary shaft at another ratio gets its own entry 3.
    fx.machine.ValueRPMs = 2;
    // The defined speed is now 25 x 1.5 = 37.5 Hz, while the secondary shaft turns at 25 x 2 = 50
    // Hz. Entry 3 equals neither of them, so it is shown under the point's own label.
    fx.kin.PointSpeedCoef = 1.5f;
    speed = 0;
    t = fx.build(speed);
    EXPECT_FLOAT_EQ(speed, 37.5f);
    EXPECT_TRUE(t[2].Shown);
    EXPECT_FLOAT_EQ(t[2].Frequency, 50.0f);
    EXPECT_TRUE(t[3].Shown);
    EXPECT_EQ(t[3].Label, QStringLiteral("Shaft"));

    // No defined speed: the speed stays 0, bearings are hidden, entry 3 shows 0 Hz.
    fx.kin.PointSpeedRef = 2;
    // Without this reset the 37.5 Hz from the previous build would be taken as a given speed.
    speed = 0;
    t = fx.build(speed);
    EXPECT_EQ(speed, 0.0f);
    EXPECT_FALSE(t[13].Shown);
    EXPECT_TRUE(t[3].Shown);
    EXPECT_EQ(t[3].Frequency, 0.0f);
}

TEST(DefectTable, MotorBeltAndMultiples)
{
    struct Case
    {
        const char *name;
        float rpm, poles, bars, machRef;
        float lf, pp, rb;
    };
    // With 4 poles at 50 Hz line frequency the synchronous speed is 2 x 50 / 4 = 25 Hz. At 24.5 Hz
    // the slip is 0.5 Hz, times 4 poles gives a pole pass of 2 Hz, and 28 bars x 24.5 Hz gives 686
    // Hz. At 26 Hz there is no positive slip, so the pole pass is 0.
    const Case cases[] = {
        {"four poles at 24.5 Hz", 24.5f, 4, 28, 0, 50, 2, 686},
        {"above synchronous speed", 26, 4, 28, 0, 50, 0, 728},
        {"no poles", 24.5f, 0, 28, 0, 0, 0, 0},
        {"no motor", 24.5f, 4, 28, 2, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DefectTableFixture fx;
        fx.machine.ValueRPM = c.rpm;
        fx.machine.NosOfPole = c.poles;
        fx.machine.NosOfBars = c.bars;
        fx.machine.MachSpeedRef = c.machRef;
        fx.machine.ValueLF = 50;
        float speed = 0;
        const DefectFrequencyTable t = fx.build(speed);
        EXPECT_NEAR(t[4].Frequency, c.lf, 1e-4);
        EXPECT_NEAR(t[5].Frequency, c.pp, 1e-4);
        EXPECT_NEAR(t[6].Frequency, c.rb, 1e-3);
        // A motor entry with frequency 0 is hidden, so Shown follows directly from the expected
        // value.
        EXPECT_EQ(t[4].Shown, c.lf != 0);
        EXPECT_EQ(t[5].Shown, c.pp != 0);
        EXPECT_EQ(t[6].Shown, c.rb != 0);
        EXPECT_EQ(t[5].SidebandCount, 3);
        EXPECT_EQ(t[6].SidebandFrequency, speed);
    }

    DefectTableFixture fx;
    fx.machine.BeltInCoef = 0;
    fx.machine.DriverDia = 100;
    fx.machine.BeltLen = 1000;
    fx.machine.NosOfPole = 4;
    fx.machine.MachSpeedRef = 0;
    fx.machine.ValueLF = 50;
    fx.machine.ValueRPM = 24.5f;
    // The reference is one less than the table index: 4 means the pole pass in entry 5, and 6
    // means the belt in entry 7.
    fx.machine.RefSpeedMult[0] = 4; // twice the pole pass
    fx.machine.MultCoef[0] = 2;
    fx.machine.LblMult[0] = QStringLiteral("2PP");
    fx.machine.RefSpeedMult[1] = 6; // the belt
    fx.machine.MultCoef[1] = 1;
    float speed = 0;
    DefectFrequencyTable t = fx.build(speed);
    // Belt frequency is pi x diameter x speed / belt length; 100 / 1000 gives the 0.1, and the
    // result is about 7.7 Hz.
    EXPECT_NEAR(t[7].Frequency, 24.5 * 3.14159265358 * 0.1, 1e-4);
    EXPECT_TRUE(t[7].Shown);
    EXPECT_EQ(t[7].SidebandCount, 3);
    // Twice the 2 Hz pole pass.
    EXPECT_NEAR(t[8].Frequency, 4.0f, 1e-4);
    EXPECT_EQ(t[8].Label, QStringLiteral("2PP"));
    EXPECT_NEAR(t[9].Frequency, t[7].Frequency, 1e-5);
    EXPECT_FALSE(t[10].Shown);

    // A belt length of 0 drops the belt (and what refers to it), nothing else.
    fx.machine.BeltLen = 0;
    speed = 0;
    t = fx.build(speed);
    EXPECT_FALSE(t[7].Shown);
    EXPECT_EQ(t[7].Frequency, 0.0f);
    EXPECT_FALSE(t[9].Shown);
    EXPECT_TRUE(t[1].Shown);
    EXPECT_TRUE(t[5].Shown);
    EXPECT_TRUE(t[13].Shown);
    EXPECT_EQ(speed, 24.5f);
}

TEST(DefectTable, BearingsAndTheirSidebands)
{
    DefectTableFixture fx;
    // A given speed of 20 Hz replaces the defined 25 Hz, so the bearing frequencies below are
    // factor x 20: 3.5 gives 70, 5.5 gives 110, 2.25 gives 45 and 0.4 gives 8.
    float speed = 20;
    DefectFrequencyTable t = fx.build(speed);
    EXPECT_EQ(t[13].Label, QStringLiteral("BPFO(SKF-6205)"));
    EXPECT_EQ(t[14].Label, QStringLiteral("BPFI(SKF-6205)"));
    EXPECT_EQ(t[15].Label, QStringLiteral("BSF(SKF-6205)"));
    EXPECT_EQ(t[16].Label, QStringLiteral("FTF(SKF-6205)"));
    EXPECT_NEAR(t[13].Frequency, 70.0f, 1e-4);
    EXPECT_NEAR(t[14].Frequency, 110.0f, 1e-4);
    EXPECT_NEAR(t[15].Frequency, 45.0f, 1e-4);
    EXPECT_NEAR(t[16].Frequency, 8.0f, 1e-4);
    EXPECT_FLOAT_EQ(t[13].SidebandFrequency, 20.0f);
    // The point turns at the primary speed, so its sidebands take the primary shaft's label, not
    // the point's.
    EXPECT_EQ(t[13].SidebandLabel, QStringLiteral("Motor"));
    EXPECT_EQ(t[16].SidebandCount, 0);
    EXPECT_TRUE(t[16].SidebandLabel.isEmpty());
    // A bearing with no factors keeps its name but is hidden.
    EXPECT_FALSE(t[17].Shown);
    EXPECT_EQ(t[17].Label, QStringLiteral("BPFO(SKF-6205)"));

    // The last argument moves the sidebands of the other three bearing frequencies from shaft
    // speed to the cage frequency, 0.4 x 20 = 8 Hz. The FTF entry itself has no sidebands either
    // way.
    t = fx.build(speed, true);
    for (int i : {13, 14, 15}) {
        EXPECT_NEAR(t[size_t(i)].SidebandFrequency, 8.0f, 1e-4);
        EXPECT_EQ(t[size_t(i)].SidebandLabel, QStringLiteral("FTF"));
    }
    EXPECT_EQ(t[16].SidebandCount, 0);

    // Counts are kept to 8 bits; a negative count from a hand-edited file is 0.
    fx.settings.BearingHarmonics = -3;
    fx.settings.BearingSidebands = 300;
    t = fx.build(speed);
    EXPECT_TRUE(t[13].Shown);
    EXPECT_EQ(t[13].HarmonicCount, 0);
    // 300 is capped at 255; plain narrowing to 8 bits would leave 44.
    EXPECT_EQ(t[13].SidebandCount, 255);
}

TEST(DefectTable, GearEntriesGrowAndShrinkTheTable)
{
    DefectTableFixture fx;
    // The secondary shaft now turns at 25 x 0.5 = 12.5 Hz, which makes gears on the two shafts
    // distinguishable.
    fx.machine.ValueRPMs = 0.5f;
    AddGear(fx.kin, 1, 0, 1, 1, 1); // only one gear point: no gear entries
    float speed = 0;
    EXPECT_EQ(fx.build(speed).size(), 29u);

    AddGear(fx.kin, 40, 1, 1, 0, 1);
    AddGear(fx.kin, 3, 0, 2, 0, 0); // mating point that does not exist
    DefectFrequencyTable t = fx.build(speed);
    // Each gear point takes two entries from 29 on, one with sidebands at its own speed and one
    // with those of the mating shaft. The first gear keeps its pair, 29 and 30, though both are
    // hidden, so the second starts at 31.
    ASSERT_EQ(t.size(), 36u); // upper index 2n + 29 with n = 3
    EXPECT_FALSE(t[29].Shown); // Z1 of 1
    EXPECT_FALSE(t[30].Shown);
    EXPECT_TRUE(t[31].Shown);
    EXPECT_NEAR(t[31].Frequency, 40 * 12.5f, 1e-3);
    EXPECT_EQ(t[31].Label, QStringLiteral("Mesh2"));
    EXPECT_FLOAT_EQ(t[31].SidebandFrequency, 12.5f);
    EXPECT_EQ(t[31].SidebandLabel, QStringLiteral("Fan")); // coefficient exactly 1
    EXPECT_FLOAT_EQ(t[32].SidebandFrequency, 25.0f);
    EXPECT_EQ(t[32].SidebandLabel, QStringLiteral("Motor"));
    // 3 teeth at 25 x 2 = 50 Hz give 150 Hz. As the coefficient is 2 and not 1, the sidebands
    // carry the gear's own label instead of the shaft's.
    EXPECT_NEAR(t[33].Frequency, 150.0f, 1e-3);
    EXPECT_EQ(t[33].SidebandLabel, QStringLiteral("G3"));
    EXPECT_EQ(t[34].SidebandFrequency, 0.0f);
    EXPECT_FALSE(t[35].Shown);

    PointKinematics plain = DefectTableFixture().kin;
    // The same table object is passed in with its 36 entries, so the build must also cut off gear
    // entries left from before.
    BuildDefectTable(plain, fx.machine, t, speed, fx.settings, false);
    EXPECT_EQ(t.size(), 29u);
}

// A table whose only shown entry is the 25 Hz shaft speed "Motor".
DefectFrequencyTable MotorOnly()
{
    DefectFrequencyTable t(29);
    // The order is shown, harmonic count, frequency, label, then sideband count, sideband
    // frequency and sideband label.
    t[1] = {true, 10, 25.0f, QStringLiteral("Motor"), 0, 0, QStringLiteral("0")};
    return t;
}

TEST(IdentifyFrequency, HarmonicsAndSidebandsWithinTheGap)
{
    DefectFrequencyTable t = MotorOnly();
    const QString sep = QStringLiteral(", ");
    struct Case
    {
        float f;
        const char *expected;
    };
    // The gap is inclusive: 50.5 is exactly 0.5 from 2 x 25 and matches, 51.0 does not. 275 is the
    // 11th harmonic, beyond the 10 allowed. The first harmonic is written without a factor.
    for (const Case &c : {Case{25.3f, "Motor"}, Case{50.5f, "2XMotor"}, Case{51.0f, " ?"}, Case{275.0f, " ?"}}) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(IdentifyFrequency(c.f, 0.5f, sep, t), QLatin1String(c.expected));
    }

    // One harmonic at 100 Hz with three sidebands 25 Hz apart, so 125 Hz is both 5 x 25 and 100 +
    // 25, and both readings are reported in table order.
    t[13] = {true, 1, 100.0f, QStringLiteral("BPFO"), 3, 25.0f, QStringLiteral("Motor")};
    EXPECT_EQ(IdentifyFrequency(125, 0.5f, sep, t), QStringLiteral("5XMotor, BPFO+1XMotor"));
    EXPECT_EQ(IdentifyFrequency(150, 0.5f, sep, t), QStringLiteral("6XMotor, BPFO+2XMotor"));
    EXPECT_EQ(IdentifyFrequency(75, 0.5f, sep, t), QStringLiteral("3XMotor, BPFO-1XMotor"));

    t[4] = {true, 10, 50.0f, QStringLiteral("LF"), 0, 0, QStringLiteral("0")};
    t[5] = {true, 10, 2.0f, QStringLiteral("PP"), 3, 0, QStringLiteral("0")};
    // 98 = 2 x 50 - 2: the pole pass acts as a sideband of the line frequency harmonics. On its
    // own, at 2 Hz, it is not reported even though its entry is shown.
    EXPECT_EQ(IdentifyFrequency(98, 0.5f, sep, t), QStringLiteral("2XLF-1XPP"));
    EXPECT_EQ(IdentifyFrequency(2, 0.5f, sep, t), QStringLiteral(" ?"));

    // Line breaks: the text starts with the LF of the first separator.
    EXPECT_EQ(IdentifyFrequency(100, 0.5f, QStringLiteral("\r\n"), t),
              QStringLiteral("\n4XMotor\r\n2XLF\r\nBPFO"));

    t[1].Shown = false;
    // Hiding the motor entry removes its harmonics only. 100 - 3 x 25 still names Motor, because
    // that text comes from the bearing entry's sideband label.
    EXPECT_EQ(IdentifyFrequency(25, 0.5f, sep, t), QStringLiteral("BPFO-3XMotor"));
    EXPECT_EQ(IdentifyFrequency(25, 0.5f, sep, DefectFrequencyTable()), QStringLiteral(" ?"));
}

} // namespace

// The window's kept table is the table of its inputs as they are now: built
// again when any input changes, and not built when nothing changed.
TEST(DefectTable, TheKeptTableIsBuiltAgainWhenAnyOfItsInputsChanged)
{
    const DefectTableFixture f;
    SpectrumView view;
    SpectrumRecord record;
    record.MachID = 1;
    record.Kinematics = f.kin;
    record.MachineKinematics = f.machine;
    view.CursorShaftSpeed = 25;
    view.Bearings[0].BearProducer = QStringLiteral("SKF");
    view.Bearings[0].BearType = QStringLiteral("6205");
    view.Bearings[0].CoefBPFO = 3.5;
    ProgramSettingsRecord settings;
    bool atFtf = false;
    // Steps build on one another: a change is not undone, so their order matters. Each change runs
    // just before the table is requested, and built tells whether that request must cause a build.
    struct Step
    {
        const char *name;
        std::function<void()> change;
        bool built;
    } steps[] = {
        {"the first request", [] {}, true},
        {"nothing changed", [] {}, false},
        {"the shaft speed", [&] { view.CursorShaftSpeed = 24.5f; }, true},
        {"a factor of the view's bearing", [&] { view.Bearings[0].CoefBPFO = 3.25; }, true},
        {"the view's bearing model", [&] { view.Bearings[1].BearType = QStringLiteral("NU 210"); }, true},
        {"a machine label", [&] { record.MachineKinematics.LblRPM = QStringLiteral("Drive"); }, true},
        {"a multiplier factor", [&] { record.MachineKinematics.MultCoef[2] = 3; }, true},
        {"the point's speed label", [&] { record.Kinematics.lblPointSpeed = QStringLiteral("Input"); }, true},
        {"a gear point", [&] { AddGear(record.Kinematics, 20, 0, 1, 0, 0.5f); }, true},
        {"a harmonic count", [&] { settings.BearingHarmonics = 4; }, true},
        {"a sideband count", [&] { settings.GearSidebands = 5; }, true},
        {"the sideband base", [&] { atFtf = true; }, true},
        {"no machine", [&] { record.MachID = 0; }, true},
        {"still no machine, another speed", [&] { view.CursorShaftSpeed = 30; }, false},
        {"the machine again", [&] { record.MachID = 1; }, true},
        {"nothing changed again", [] {}, false},
    };
    // A new keeper holds no table yet, so the first step expects a build without any change. While
    // no machine is set, the speed has no effect on the table, so changing it then must not cause
    // one.
    DefectTableKeeper keeper;
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        // Builds counts over the keeper's whole life, so only the difference belongs to this step.
        const int before = keeper.Builds();
        const DefectFrequencyTable &kept = keeper.For(view, record, settings, atFtf);
        EXPECT_EQ(keeper.Builds() - before, s.built ? 1 : 0);
        // Built directly from the same inputs as the yardstick. The build count alone would not
        // notice a kept table that is out of date.
        const DefectFrequencyTable fresh = DefectTableFor(view, record, settings, atFtf);
        // Stops the test on different sizes, since the loop indexes both tables by the size of the
        // kept one.
        ASSERT_EQ(kept.size(), fresh.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(kept[i].Shown, fresh[i].Shown);
            // Exact float comparison is right here, since both tables result from the same
            // calculation on the same inputs.
            EXPECT_EQ(kept[i].Frequency, fresh[i].Frequency);
            EXPECT_EQ(kept[i].Label, fresh[i].Label);
            EXPECT_EQ(kept[i].HarmonicCount, fresh[i].HarmonicCount);
            EXPECT_EQ(kept[i].SidebandCount, fresh[i].SidebandCount);
            EXPECT_EQ(kept[i].SidebandFrequency, fresh[i].SidebandFrequency);
            EXPECT_EQ(kept[i].SidebandLabel, fresh[i].SidebandLabel);
        }
    }
}
