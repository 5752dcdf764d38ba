#include "common/units.h"
#include "database/measurementheader.h"
#include "database/measurementwriters.h"
#include "measurement_fixture.h"

using SpectrumHeaders = MeasurementDb;

TEST_F(SpectrumHeaders, GearPointsSpeedSourceAndRawUnit)
{
    // Two gear points that mesh with each other, one naming a point that is gone.
    QVariant a, b, c;
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Gear in")},
                                                    {QStringLiteral("Z1"), 21.0}, {QStringLiteral("LBLZ1"), QStringLiteral("GMF1")},
                                                    {QStringLiteral("PointSpeedCoef"), 1.0}}, &a));
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Gear out")},
                                                    {QStringLiteral("Z1"), 63.0}, {QStringLiteral("LBLZ1"), QStringLiteral("GMF2")},
                                                    {QStringLiteral("PointSpeedCoef"), 0.333}, {QStringLiteral("Z2ID"), a}}, &b));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z2ID = ? WHERE PointID = ?"), {b, a}));
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Lonely")},
                                                    {QStringLiteral("Z1"), 10.0}, {QStringLiteral("Z2ID"), 9999}}, &c));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagLogic = -1 WHERE MachineID = ?"), {machine}));

    MeasurementRecord r = Spectrum(45000.5, {1, 2, 3});
    r.UnitCode = 9;
    r.TotalRMSD = 50;
    r.Sensitivity = 100;
    r.Unit = QStringLiteral("bar");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagLong = 1")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET AlarmAverage = 50 WHERE DirectionID = ?"), {direction}));

    SpectrumHeader h;
    ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
    EXPECT_EQ(h.ShaftSpeedSource, 3); // the machine's speed is defined, not calculated
    EXPECT_EQ(h.AlarmUnit, 9);
    EXPECT_EQ(h.OverallUnitCode, 9);
    EXPECT_FLOAT_EQ(h.OverallValue, 0.5f);
    EXPECT_EQ(h.AlarmAverage, 0);
    EXPECT_EQ(h.OverallUnitText, QStringLiteral("bar"));
    const PointKinematics &k = h.Kinematics;
    ASSERT_EQ(k.GearZ1.size(), 4u);
    EXPECT_EQ(k.GearZ1[0], 0);
    EXPECT_EQ(k.GearZ1[1], 21);
    EXPECT_EQ(k.MateZ1[1], 63);
    EXPECT_EQ(k.MateLblZ1[1], QStringLiteral("GMF2"));
    EXPECT_EQ(k.MateZ1[2], 21);
    EXPECT_EQ(k.GearZ1[3], 10);
    EXPECT_EQ(k.MateZ1[3], 0);
    EXPECT_FLOAT_EQ(k.MachineSpeeds.ValueRPM, 25.0f);

    // A missing row leaves every field, arrays included, as it was.
    SpectrumHeader kept = h;
    kept.PlantName = QStringLiteral("untouched");
    EXPECT_FALSE(ReadSpectrumHeader(db, id + 50, true, kept));
    EXPECT_EQ(kept.PlantName, QStringLiteral("untouched"));
    EXPECT_EQ(kept.Kinematics.GearZ1.size(), 4u);

    // Without gear points the arrays shrink to the single empty element.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z1 = 0")));
    ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
    EXPECT_EQ(h.Kinematics.GearZ1.size(), 1u);
    EXPECT_EQ(h.Kinematics.MateLblZ1.size(), 1u);
}

TEST_F(SpectrumHeaders, EnvelopeHeaderInDecibels)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET OverallW = 0.001, OverallD = 0, OverallDg = 9999, AlarmUnit = 3 "
                                          "WHERE DirectionID = ?"),
                           {direction}));
    MeasurementRecord e = Spectrum(45000.5, {1, 2});
    e.TotalRMSA = 1.0f;
    e.MeasSpeed = 20;
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM EnvelopeData"));
    SpectrumHeader h;
    h.MeasSpeed = 12.5f;
    h.Levels.NARROWAL1 = 7;
    ASSERT_TRUE(ReadEnvelopeHeader(db, id, 1, true, h));
    EXPECT_NEAR(h.Levels.OverallW, 40.0f, 1e-4);
    EXPECT_FLOAT_EQ(h.Levels.OverallD, 0.0f);
    EXPECT_FLOAT_EQ(h.Levels.OverallDg, 9999.0f); // not set stays not set on the dB scale
    EXPECT_NEAR(h.OverallValue, 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(h.MeasSpeed, 12.5f); // a speed passed in stays
    EXPECT_FLOAT_EQ(h.Levels.NARROWAL1, 7.0f);
    EXPECT_EQ(h.ShaftSpeedSource, 2);

    SpectrumHeader linear;
    ASSERT_TRUE(ReadEnvelopeHeader(db, id, 2, true, linear));
    EXPECT_FLOAT_EQ(linear.Levels.OverallW, 0.001f);
    EXPECT_FLOAT_EQ(linear.OverallValue, 1.0f);
    EXPECT_FLOAT_EQ(linear.MeasSpeed, 20.0f);
}
