/*
 * Checks the headers that describe a stored spectrum or envelope: its place in the hierarchy,
 * overall value, alarm levels and machine kinematics. Each test writes rows through the fixture
 * and the save functions, adjusts columns with plain SQL and reads the header back by the row's
 * key. The one-row readers are compared with known numbers and with the separate machine and
 * bearing readers. They then serve as the reference for the readers that take many keys at once.
 * The last test reads headers before and after changes to the hierarchy, so no outdated names or
 * levels may come back.
 */
#include "common/units.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytransaction.h"
#include "database/measurementheader.h"
#include "database/measurementwriters.h"
#include "measurement_fixture.h"

#include <functional>

using SpectrumHeaders = MeasurementDb;

// Covers the gear lists together with two cases that override stored values: a machine whose speed
// is defined, and a row in the raw sensor unit.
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
    // The first gear point was inserted before its partner had a key, so the link back can only be
    // set now.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET Z2ID = ? WHERE PointID = ?"), {b, a}));
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Lonely")},
                                                    {QStringLiteral("Z1"), 10.0}, {QStringLiteral("Z2ID"), 9999}}, &c));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET FlagLogic = -1 WHERE MachineID = ?"), {machine}));

    MeasurementRecord r = Spectrum(45000.5, {1, 2, 3});
    // With unit code 9 the header describes the row in its own unit: the overall value expected
    // below is 50 / 100 = 0.5, the total divided by the sensitivity, and the unit text is the
    // record's "bar".
    r.UnitCode = 9;
    r.TotalRMSD = 50;
    r.Sensitivity = 100;
    r.Unit = QStringLiteral("bar");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));
    // Stores speed source 1 on the row. The header must still report 3, because FlagLogic = -1 on
    // the machine takes precedence.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagLong = 1")));
    // The direction asks for average 50 and alarm unit 1, but for a raw-unit row the header gives
    // average 0 and alarm unit 9.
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
    // Element 0 is an empty entry and the gear points follow from 1, so three of them give size 4.
    // The fixture's own point has no Z1 and is left out. The gear and mate arrays run in parallel:
    // entry 1 is the 21-tooth gear with its 63-tooth mate, entry 2 the reverse, and entry 3 has
    // mate 0 because point 9999 does not exist.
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
    // The same header is used again on purpose: its arrays still hold four elements, so the reader
    // has to shrink them and not just leave them alone.
    ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
    EXPECT_EQ(h.Kinematics.GearZ1.size(), 1u);
    EXPECT_EQ(h.Kinematics.MateLblZ1.size(), 1u);
}

// The batch reader has to sort gear points to the right header when neighbouring keys belong to
// different machines. A mix-up would show as wrong array contents or a wrong array size.
TEST_F(SpectrumHeaders, HeadersReadTogetherHoldTheGearPointsOfTheirOwnMachine)
{
    // Two machines with gear points of their own (one meshing with another
    // point), one without: spectra of all three asked for in one read, in an
    // order that mixes them, give each header the gear points the one-row
    // reader gives it.
    QVariant key, second, third, gearA, gearB;
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Gear in")},
                                                    {QStringLiteral("Z1"), 21.0}, {QStringLiteral("LBLZ1"), QStringLiteral("GMF1")}}, &gearA));
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Gear out")},
                                                    {QStringLiteral("Z1"), 63.0}, {QStringLiteral("Z2ID"), gearA}}, &gearB));
    const qint32 firstDirection = direction;
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump 2")}}, &second));
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump 3")}}, &third));
    std::vector<qint32> directions{firstDirection};
    for (const QVariant &m : {second, third}) {
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), m}, {QStringLiteral("Name"), QStringLiteral("P")}}, &key));
        // Redirects the fixture's point, so that AddDirection places the new direction under this
        // machine.
        point = key.toInt();
        directions.push_back(AddDirection(QStringLiteral("H")));
    }
    // This gear sits on another point than the measured one. The header lists the gears of the
    // whole machine, so spectra taken at point "P" must show it too.
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), second}, {QStringLiteral("Name"), QStringLiteral("Gear")},
                                                    {QStringLiteral("Z1"), 17.0}, {QStringLiteral("LBLZ1"), QStringLiteral("GMF")}}));
    std::vector<qint32> ids;
    for (int k = 0; k < 3; ++k)
        for (qint32 d : directions) {
            MeasurementRecord r = Spectrum(45000.5 + k, {1, 2, 3});
            ASSERT_TRUE(IsWritten(SaveSpectrumData(db, d, r)));
            // The highest key is taken as the row just written, which holds while keys grow with
            // each insert.
            ids.push_back(Count(QStringLiteral("SELECT max(DataID) FROM Data")));
        }
    // Before the swaps, key i belongs to machine i % 3. Exchanging 1 and 7 keeps the machine but
    // turns the dates round; exchanging 2 and 6 trades the third machine for the first. The
    // machines then run 1, 2, 1, 1, 2, 3, 3, 2, 3 and the keys no longer ascend, so a result
    // returned in key order would fail.
    std::swap(ids[1], ids[7]);
    std::swap(ids[2], ids[6]);

    std::vector<std::optional<SpectrumHeader>> headers;
    ASSERT_TRUE(ReadSpectrumHeaders(db, ids, true, headers));
    ASSERT_EQ(headers.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "key " << ids[i]);
        SpectrumHeader want;
        ASSERT_TRUE(ReadSpectrumHeader(db, ids[i], true, want));
        ASSERT_TRUE(headers[i]);
        const PointKinematics &got = headers[i]->Kinematics, &k = want.Kinematics;
        EXPECT_EQ(headers[i]->MachineID, want.MachineID);
        EXPECT_EQ(got.GearZ1, k.GearZ1);
        EXPECT_EQ(got.GearLblZ1, k.GearLblZ1);
        EXPECT_EQ(got.GearSpeedRef, k.GearSpeedRef);
        EXPECT_EQ(got.GearSpeedCoef, k.GearSpeedCoef);
        EXPECT_EQ(got.GearLblPointSpeed, k.GearLblPointSpeed);
        EXPECT_EQ(got.MateZ1, k.MateZ1);
        EXPECT_EQ(got.MateLblZ1, k.MateLblZ1);
        EXPECT_EQ(got.MateSpeedRef, k.MateSpeedRef);
        EXPECT_EQ(got.MateSpeedCoef, k.MateSpeedCoef);
        EXPECT_EQ(got.MateLblPointSpeed, k.MateLblPointSpeed);
        // The sizes include the empty first element: two gears give 3, one gives 2, and the
        // machine without gears gives 1. This absolute check is needed because the comparison
        // above would also pass if both readers lost the gears.
        const size_t gears = want.MachineID == machine ? 3 : want.MachineID == second.toInt() ? 2 : 1;
        EXPECT_EQ(got.GearZ1.size(), gears);
    }
}

// Reads one envelope row on the decibel scale and once more on the linear scale, and shows which
// fields of a header passed in survive the read.
TEST_F(SpectrumHeaders, EnvelopeHeaderInDecibels)
{
    // The three limits are a normal value, zero and the "not set" mark. On the dB scale 0.001
    // becomes 40 and the overall value 1.0 becomes 100, which fits 20 * log10(x / 0.00001). Zero
    // has no logarithm and must stay 0.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET OverallW = 0.001, OverallD = 0, OverallDg = 9999, AlarmUnit = 3 "
                                          "WHERE DirectionID = ?"),
                           {direction}));
    MeasurementRecord e = Spectrum(45000.5, {1, 2});
    e.TotalRMSA = 1.0f;
    e.MeasSpeed = 20;
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM EnvelopeData"));
    SpectrumHeader h;
    // Both values are set before the read to show that they are left alone: the row has speed 20
    // and the direction has a NarrowAL1 of 0.5, yet 12.5 and 7 must remain.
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

    // A new header has no speed of its own, so it takes the row's 20. Mode 2 leaves limits and
    // overall value as stored.
    SpectrumHeader linear;
    ASSERT_TRUE(ReadEnvelopeHeader(db, id, 2, true, linear));
    EXPECT_FLOAT_EQ(linear.Levels.OverallW, 0.001f);
    EXPECT_FLOAT_EQ(linear.OverallValue, 1.0f);
    EXPECT_FLOAT_EQ(linear.MeasSpeed, 20.0f);
}

// Every column of the header statement is read by its position: a value of
// its own in each column shows that each lands in its own field.
TEST_F(SpectrumHeaders, EveryColumnLandsInItsOwnField)
{
    // The values run from 11 to 24 in the order of the columns, with MachSpeedRef at 1 in the
    // place of 13. If two columns were read in swapped positions, both fields would show the wrong
    // number.
    ASSERT_TRUE(db.Execute(QStringLiteral(
                               "UPDATE Machine SET ValueRPM = 11, ValueRPMs = 12, MachSpeedRef = 1, ValueLF = 14, "
                               "NosOfPole = 15, NosOfBars = 16, BeltInCoef = 17, DriverDia = 18, BeltLen = 19, "
                               "RefSpeedMult1 = 20, RefSpeedMult2 = 21, RefSpeedMult3 = 22, RefSpeedMult4 = 23, "
                               "RefSpeedMult5 = 24 WHERE MachineID = ?"),
                           {machine}));
    QString bearings;
    // The first arg() fills every %1 with the bearing number and the following ones fill %2 to %6.
    // For bearing 2 this gives an inner value of 32 and coefficients 0.5, 5, 7 and 9. No
    // coefficient occurs twice over the four bearings, so a value that lands in the wrong slot is
    // noticed.
    for (int i = 1; i <= 4; ++i)
        bearings += QStringLiteral(", BearProducer%1 = 'P%1', BearType%1 = 'T%1', BearInner%1 = %2, CoefFTF%1 = %3, "
                                   "CoefBSF%1 = %4, CoefBPFO%1 = %5, CoefBPFI%1 = %6")
                        .arg(i)
                        .arg(30 + i)
                        .arg(0.25 * i)
                        .arg(2.5 * i)
                        .arg(3.5 * i)
                        .arg(4.5 * i);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET lblPointSpeed = 'shaft', PointSpeedRef = 1, "
                                          "PointSpeedCoef = 0.5")
                               + bearings + QStringLiteral(" WHERE PointID = ?"),
                           {point}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = 2, AlarmAverage = 1, OverallW = 41, "
                                          "OverallD = 42, OverallWg = 43, OverallDg = 44, NarrowAL1 = 45, "
                                          "NarrowAL2 = 46 WHERE DirectionID = ?"),
                           {direction}));
    MeasurementRecord r = Spectrum(45000.5, {1, 2, 3});
    r.BC = 1.75f;
    r.MeasSpeed = 24.25f;
    r.Sensitivity = 99;
    r.Unit = QStringLiteral("mm/s");
    r.TotalRMSD = 0.5f;
    r.TotalRMSV = 1.5f;
    r.TotalRMSA = 2.5f;
    r.TotalPeakD = 3.5f;
    r.TotalPeakV = 4.5f;
    r.TotalPeakA = 5.5f;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));
    // FlagLong 4 must come out as the speed source unchanged, since FlagLogic is not set on this
    // machine.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 255, FlagLong = 4")));

    SpectrumHeader h;
    ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
    EXPECT_EQ(h.PlantName, QStringLiteral("Plant A"));
    EXPECT_EQ(h.MachineName, QStringLiteral("Pump 1"));
    EXPECT_EQ(h.PointName, QStringLiteral("Motor DE"));
    EXPECT_EQ(h.DirectionName, QStringLiteral("H"));
    EXPECT_EQ(h.PlantID, plant);
    EXPECT_EQ(h.MachineID, machine);
    EXPECT_EQ(h.PointID, point);
    EXPECT_EQ(h.DirectionID, direction);
    EXPECT_EQ(h.MeasDate, 45000.5);
    EXPECT_FLOAT_EQ(h.BC, 1.75f);
    EXPECT_FLOAT_EQ(h.MeasSpeed, 24.25f);
    EXPECT_FLOAT_EQ(h.Sensitivity, 99.0f);
    EXPECT_EQ(h.Unit, QStringLiteral("mm/s"));
    EXPECT_TRUE(h.BaseLine);
    EXPECT_EQ(h.ShaftSpeedSource, 4);
    EXPECT_EQ(h.AlarmUnit, 2);
    EXPECT_EQ(h.AlarmAverage, 1);
    // The totals were stored as 0.5, 1.5 and so on up to 5.5, and the array lists them in that
    // order, so index i expects 0.5 + i. The levels below work the same way from 41 to 46.
    const float totals[] = {h.TotalRMSD, h.TotalRMSV, h.TotalRMSA, h.TotalPeakD, h.TotalPeakV, h.TotalPeakA};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(totals[i], 0.5f + i) << i;
    const float levels[] = {h.Levels.OverallW,  h.Levels.OverallD,  h.Levels.OverallWg,
                            h.Levels.OverallDg, h.Levels.NARROWAL1, h.Levels.NARROWAL2};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(levels[i], 41.0f + i) << i;
    // With PointSpeedRef 1 the secondary ratio takes part: 11 * 12 * 0.5 = 66.
    EXPECT_FLOAT_EQ(h.PointShaftSpeed, 11.0f * 12.0f * 0.5f);

    const PointKinematics &k = h.Kinematics;
    EXPECT_EQ(k.PointSpeedRef, 1);
    EXPECT_FLOAT_EQ(k.PointSpeedCoef, 0.5f);
    EXPECT_EQ(k.lblPointSpeed, QStringLiteral("shaft"));
    MachineSpeedRecord speeds;
    speeds.ValueRPM = 11;
    speeds.ValueRPMs = 12;
    speeds.MachSpeedRef = 1;
    speeds.ValueLF = 14;
    speeds.NosOfPole = 15;
    speeds.NosOfBars = 16;
    speeds.BeltInCoef = 17;
    speeds.DriverDia = 18;
    speeds.BeltLen = 19;
    for (int i = 0; i < 5; ++i)
        speeds.RefSpeedMult[i] = static_cast<quint8>(20 + i);
    EXPECT_TRUE(k.MachineSpeeds == speeds);
    MachineSpeedRecord read;
    // The separate reader must give the same record as the one inside the header; a column added
    // to only one of them would show here.
    ASSERT_TRUE(ReadMachineSpeeds(db, machine, read));
    EXPECT_TRUE(read == speeds);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        // The columns are numbered from 1, the array from 0.
        const KinematicsBearing &b = k.Bearings[static_cast<size_t>(i - 1)];
        EXPECT_EQ(b.BearProducer, QStringLiteral("P%1").arg(i));
        EXPECT_EQ(b.BearType, QStringLiteral("T%1").arg(i));
        EXPECT_EQ(b.BearInner, 30 + i);
        EXPECT_FLOAT_EQ(b.CoefFTF, 0.25f * i);
        EXPECT_FLOAT_EQ(b.CoefBSF, 2.5f * i);
        EXPECT_FLOAT_EQ(b.CoefBPFO, 3.5f * i);
        EXPECT_FLOAT_EQ(b.CoefBPFI, 4.5f * i);
    }
}

namespace {

// Every field of two headers, the kinematics included.
void ExpectSameHeader(const SpectrumHeader &a, const SpectrumHeader &b)
{
    // Compares floats exactly, without a tolerance, because both headers come from the same stored
    // row and must not differ even by rounding. The checks are EXPECTs, so one run lists every
    // field that differs.
    EXPECT_EQ(a.MeasDate, b.MeasDate);
    EXPECT_TRUE(a.Kinematics == b.Kinematics);
    EXPECT_EQ(a.OverallValue, b.OverallValue);
    EXPECT_EQ(a.PlantName, b.PlantName);
    EXPECT_EQ(a.MachineName, b.MachineName);
    EXPECT_EQ(a.PointName, b.PointName);
    EXPECT_EQ(a.DirectionName, b.DirectionName);
    EXPECT_EQ(a.BC, b.BC);
    EXPECT_EQ(a.PointShaftSpeed, b.PointShaftSpeed);
    EXPECT_EQ(a.MeasSpeed, b.MeasSpeed);
    EXPECT_EQ(a.BaseLine, b.BaseLine);
    EXPECT_EQ(a.OverallUnitCode, b.OverallUnitCode);
    EXPECT_EQ(a.AlarmUnit, b.AlarmUnit);
    EXPECT_EQ(a.AlarmAverage, b.AlarmAverage);
    EXPECT_EQ(a.OverallUnitText, b.OverallUnitText);
    EXPECT_EQ(a.OverallDetectionText, b.OverallDetectionText);
    EXPECT_EQ(a.PlantID, b.PlantID);
    EXPECT_EQ(a.MachineID, b.MachineID);
    EXPECT_EQ(a.PointID, b.PointID);
    EXPECT_EQ(a.DirectionID, b.DirectionID);
    const float totalsA[] = {a.TotalRMSD, a.TotalRMSV, a.TotalRMSA, a.TotalPeakD, a.TotalPeakV, a.TotalPeakA,
                             a.Sensitivity};
    const float totalsB[] = {b.TotalRMSD, b.TotalRMSV, b.TotalRMSA, b.TotalPeakD, b.TotalPeakV, b.TotalPeakA,
                             b.Sensitivity};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(totalsA[i], totalsB[i]) << i;
    EXPECT_EQ(a.Unit, b.Unit);
    EXPECT_TRUE(a.Levels == b.Levels);
    EXPECT_EQ(a.ShaftSpeedSource, b.ShaftSpeedSource);
}

} // namespace

// The headers of several rows read together (the hierarchy once a direction)
// are those the one-row reader gives each row: over directions of two
// machines, rows in the raw sensor unit, stored speed sources, a machine whose
// speed is defined, envelope rows in dB and not, a row whose point is gone, a
// key asked twice and one that is not there.
TEST_F(SpectrumHeaders, HeadersReadTogetherAreThoseOfEachRowReadAlone)
{
    QVariant second, secondPoint, orphanPoint;
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Fan")},
                                                      {QStringLiteral("ValueRPM"), 12.5}, {QStringLiteral("FlagLogic"), -1}}, &second));
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), second}, {QStringLiteral("Name"), QStringLiteral("Fan NDE")},
                                                    {QStringLiteral("PointSpeedRef"), 1}, {QStringLiteral("PointSpeedCoef"), 0.75},
                                                    {QStringLiteral("lblPointSpeed"), QStringLiteral("fan")},
                                                    {QStringLiteral("BearProducer2"), QStringLiteral("FAG")},
                                                    {QStringLiteral("CoefBPFO2"), 3.1}}, &secondPoint));
    // From here on point no longer names the fixture's "Motor DE". It moves to the fan for one
    // direction and then to the point that will be deleted for the next.
    point = secondPoint.toInt();
    const qint32 fan = AddDirection(QStringLiteral("Fan H"), 2.5f, 5.0f, 2, 52);
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), second}, {QStringLiteral("Name"), QStringLiteral("Gone")}}, &orphanPoint));
    point = orphanPoint.toInt();
    const qint32 orphan = AddDirection(QStringLiteral("Orphan"));
    // Gives the first machine a gear point while the fan has none, so headers that took over the
    // other machine's kinematics would differ.
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("Gear")},
                                                    {QStringLiteral("Z1"), 17.0}}));
    std::vector<qint32> spectra, envelopes;
    int k = 0;
    // Each of the five rows has its own speciality: row 1 is in the raw unit, row 2 is the fan's
    // baseline, row 3 belongs to the direction that will lose its point, and row 4 returns to the
    // first direction with a measured speed of zero. Since k % 5 equals k here, the stored speed
    // sources run from 0 to 4.
    for (const qint32 d : {direction, other, fan, orphan, direction}) {
        MeasurementRecord r = Spectrum(45000.25 + k, {1, 2, 3}, 1.25f, 2.0f + float(k));
        r.UnitCode = k == 1 ? 9 : 2;
        r.Unit = k == 1 ? QStringLiteral("bar") : QString();
        r.MeasSpeed = k == 4 ? 0.0f : 24.5f + float(k);
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, d, r)));
        spectra.push_back(Count(QStringLiteral("SELECT max(DataID) FROM Data")));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagLong = ?, BaseLine = ? WHERE DataID = ?"),
                               {k % 5, k == 2 ? 255 : 0, spectra.back()}));
        // An envelope is saved next to each spectrum, so both key lists have the same order and
        // can be rearranged in the same way below.
        MeasurementRecord e = Spectrum(45000.5 + k, {0.5f, 0.25f}, 2.5f, 1.0f);
        e.TotalRMSA = 0.1f * float(k + 1);
        e.TotalPeakA = 0.2f * float(k + 1);
        ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, d, e)));
        envelopes.push_back(Count(QStringLiteral("SELECT max(DataID) FROM EnvelopeData")));
        ++k;
    }
    // The point goes without its direction and rows, as in a damaged file.
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys=OFF")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Point WHERE PointID = ?"), {orphanPoint}));
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA foreign_keys=ON")));
    // Proves that the measurement itself survived. A missing header is then due to the missing
    // point and not to a missing row.
    ASSERT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = %1").arg(orphan)), 1);
    // Reorders each list to rows 3, 1, 2, 0, 4, then asks for row 1 again and for a key 100 above
    // it, which does not exist. The orphan now comes first, so a reader that drops missing rows
    // would shift all later headers by one place.
    for (std::vector<qint32> *keys : {&spectra, &envelopes}) {
        std::swap((*keys)[0], (*keys)[3]);
        keys->push_back((*keys)[1]);
        keys->push_back(keys->back() + 100);
    }

    struct Case
    {
        bool spectrum;
        // Only used for envelopes; the spectrum readers take no such argument.
        quint8 envelopeInDb;
        bool metric;
    };
    for (const Case &c : {Case{true, 0, true}, Case{true, 0, false}, Case{false, 0, true}, Case{false, 1, true},
                          Case{false, 1, false}}) {
        SCOPED_TRACE(testing::Message() << "spectrum " << c.spectrum << " dB " << int(c.envelopeInDb) << " metric "
                                        << c.metric);
        const std::vector<qint32> &keys = c.spectrum ? spectra : envelopes;
        std::vector<std::optional<SpectrumHeader>> headers;
        ASSERT_TRUE(c.spectrum ? ReadSpectrumHeaders(db, keys, c.metric, headers)
                               : ReadEnvelopeHeaders(db, keys, c.envelopeInDb, c.metric, headers));
        ASSERT_EQ(headers.size(), keys.size());
        // Counts real matches, since the loop would also be satisfied if both ways of reading
        // found nothing. Seven keys less the orphan and the unknown key leave 5, with the repeated
        // key counted twice.
        int found = 0;
        for (size_t i = 0; i < keys.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "key " << keys[i]);
            SpectrumHeader alone;
            const bool read = c.spectrum ? ReadSpectrumHeader(db, keys[i], c.metric, alone)
                                         : ReadEnvelopeHeader(db, keys[i], c.envelopeInDb, c.metric, alone);
            // A key without a header must leave an empty entry in its own position, so that
            // headers[i] always answers keys[i].
            ASSERT_EQ(headers[i].has_value(), read);
            if (read) {
                ++found;
                ExpectSameHeader(*headers[i], alone);
            }
        }
        EXPECT_EQ(found, 5); // neither the orphan's row nor the missing key
    }
}

// A single record's header carries the machine's whole kinematics and the
// point's bearings as their own readers give them from the same rows: each
// column holds a value of its own (a swapped column shows), a null multiplier
// label reads " ", blank and "0" bearing names read "-", and a null that
// makes a reader fail leaves that part out of the header (the rest is read).
TEST_F(SpectrumHeaders, TheMachineAndTheBearingsComeWithTheHeaderAsTheirReadersGiveThem)
{
    QString multipliers;
    // Multiplier i gets reference i, factor 1.5 * i and label "mult i", so the third has 3, 4.5
    // and "mult 3".
    for (int i = 1; i <= 5; ++i)
        multipliers += QStringLiteral(", RefSpeedMult%1 = %2, MultCoef%1 = %3, LblMult%1 = 'mult %1'")
                           .arg(i)
                           .arg(i)
                           .arg(1.5 * i);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Name = 'Fan 7', ValueRPM = 11, MachSpeedRef = 1, "
                                          "LblRPM = 'primary', ValueRPMs = 12, LblRPMs = 'secondary', ValueLF = 14, "
                                          "LblLF = 'line', NosOfPole = 4, LblPPFreq = 'pole', NosOfBars = 16, "
                                          "LblRBPFreq = 'bars', BeltInCoef = 1, DriverDia = 18, BeltLen = 19, "
                                          "LblDriverDefFreq = 'belt'")
                               + multipliers + QStringLiteral(" WHERE MachineID = ?"),
                           {machine}));
    QString bearings;
    // The types are stored with blanks around them to show that they are trimmed. BearInner
    // alternates 1, 0, 1, 0, so it is set for bearings 1 and 3 only.
    for (int i = 1; i <= 4; ++i)
        bearings += QStringLiteral(", BearProducer%1 = 'P%1', BearType%1 = ' T%1 ', BearInner%1 = %2, CoefFTF%1 = %3, "
                                   "CoefBSF%1 = %4, CoefBPFO%1 = %5, CoefBPFI%1 = %6")
                        .arg(i)
                        .arg(i % 2)
                        .arg(0.25 + 0.125 * i)
                        .arg(2.5 * i)
                        .arg(3.5 * i)
                        .arg(4.5 * i);
    // The list starts with a comma because it is built for appending. Here it directly follows
    // SET, so mid(1) cuts that comma off; the multipliers above follow other columns and keep
    // theirs.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET") + bearings.mid(1) + QStringLiteral(" WHERE PointID = ?"),
                           {point}));
    // Spoils two names in different ways, "0" in bearing 2 and only blanks in bearing 3. No WHERE
    // is needed, as the file holds a single point.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearProducer2 = '0', BearType3 = '  '")));
    MeasurementRecord r = Spectrum(45000.5, {1, 2, 3});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));

    struct Case
    {
        const char *name;
        const char *change; // run before the read, after those of the cases before; empty for none
        // Because the changes add up, a part that has failed stays failed in the cases after it.
        // The machine record is lost from the third case on, the bearings only in the last one.
        bool machineRead, bearingsRead;
        // Only compared while the machine record can be read, so it is empty for the later cases.
        const char *thirdLabel;
    } cases[] = {
        {"every column set", "", true, true, "mult 3"},
        {"a null multiplier label", "UPDATE Machine SET LblMult3 = NULL", true, true, " "},
        {"a null machine label", "UPDATE Machine SET LblPPFreq = NULL", false, true, ""},
        {"a null multiplier factor", "UPDATE Machine SET MultCoef5 = NULL", false, true, ""},
        {"a null bearing factor", "UPDATE Point SET CoefBPFI4 = NULL", false, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (*c.change != 0) {
            ASSERT_TRUE(db.Execute(QString::fromLatin1(c.change)));
        }
        SpectrumHeader h;
        // Must succeed in every case: a null in the machine or bearing columns costs only that
        // part, and the names still arrive.
        ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
        EXPECT_EQ(h.MachineName, QStringLiteral("Fan 7"));
        MachineKinematicsRecord machineRead;
        // First fixes what the separate reader does with these rows, then demands the same of the
        // header: filled when that reader succeeds, empty when it fails.
        ASSERT_EQ(ReadMachineKinematics(db, machine, machineRead), c.machineRead);
        ASSERT_EQ(h.MachineRecord.has_value(), c.machineRead);
        if (c.machineRead) {
            EXPECT_TRUE(*h.MachineRecord == machineRead);
            EXPECT_EQ(h.MachineRecord->Name, QStringLiteral("Fan 7"));
            EXPECT_EQ(h.MachineRecord->LblDriverDefFreq, QStringLiteral("belt"));
            for (int i = 0; i < 5; ++i) {
                EXPECT_EQ(h.MachineRecord->RefSpeedMult[i], i + 1) << i;
                EXPECT_FLOAT_EQ(h.MachineRecord->MultCoef[i], 1.5f * float(i + 1)) << i;
                // Index 2 is LblMult3, the one label the second case sets to null.
                EXPECT_EQ(h.MachineRecord->LblMult[i],
                          i == 2 ? QLatin1String(c.thirdLabel) : QStringLiteral("mult %1").arg(i + 1))
                    << i;
            }
        }
        PointBearings bearingsRead;
        ASSERT_EQ(ReadPointBearings(db, point, bearingsRead), c.bearingsRead);
        ASSERT_EQ(h.PointBearingRows.has_value(), c.bearingsRead);
        if (c.bearingsRead) {
            EXPECT_TRUE(*h.PointBearingRows == bearingsRead);
            const PointBearings &b = *h.PointBearingRows;
            EXPECT_EQ(b[0].BearType, QStringLiteral("T1"));
            EXPECT_EQ(b[1].BearProducer, QStringLiteral("-"));
            EXPECT_EQ(b[2].BearType, QStringLiteral("-"));
            // Bearing 4 has 3.5 * 4 = 14 and 4.5 * 4 = 18. Its BearInner is 0 and that of bearing
            // 3 is 1, which the two checks below tell apart.
            EXPECT_DOUBLE_EQ(b[3].CoefBPFO, 14.0);
            EXPECT_DOUBLE_EQ(b[3].CoefBPFI, 18.0);
            EXPECT_TRUE(b[2].BearInner);
            EXPECT_FALSE(b[3].BearInner);
        }
    }
}

// A header read again for a direction whose hierarchy changed in between
// shows the change, however it was made: by this connection, inside a
// transaction of its own (and no more once that is rolled back), through a
// kept statement, or by another program's connection to the file.
TEST_F(SpectrumHeaders, AHeaderReadAgainShowsTheHierarchyAsItIsNow)
{
    // Two rows of the same direction share one hierarchy. Reading one before a change and the
    // other after it would reveal hierarchy values carried over from the first read.
    for (const double date : {45000.5, 45001.5}) {
        MeasurementRecord r = Spectrum(date, {1, 2, 3});
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    }
    const qint32 first = Count(QStringLiteral("SELECT min(DataID) FROM Data"));
    const qint32 second = Count(QStringLiteral("SELECT max(DataID) FROM Data"));
    // A second connection to the same file. Its changes do not pass through db, so db cannot learn
    // of them from its own statements.
    DbConnection otherProgram;
    ASSERT_TRUE(otherProgram.OpenSqlite(path));
    const QString rename = QStringLiteral("UPDATE Machine SET Name = ? WHERE MachineID = ?");
    struct Case
    {
        const char *how;
        // Applies the new name in one particular way and returns whether that worked. The lambdas
        // hold references to this test's variables and are called only while those exist.
        std::function<bool(const QString &name)> change;
    };
    const Case cases[] = {
        {"this connection", [&](const QString &name) { return db.Execute(rename, {name, machine}); }},
        {"a kept statement", [&](const QString &name) { return MeasurementExecute(db, rename, {name, machine}); }},
        {"another program", [&](const QString &name) { return otherProgram.Execute(rename, {name, machine}); }},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // Gives Pump 2, Pump 3 and Pump 4. The fixture starts with Pump 1, so each name is new and
        // an old value cannot pass for the changed one.
        const QString name = QStringLiteral("Pump %1").arg(++n + 1);
        SpectrumHeader before, after;
        // This read has to come before the change: only then is there an earlier state that a
        // later read could wrongly return.
        ASSERT_TRUE(ReadSpectrumHeader(db, first, true, before));
        ASSERT_TRUE(c.change(name));
        ASSERT_TRUE(ReadSpectrumHeader(db, second, true, after));
        EXPECT_NE(before.MachineName, name);
        EXPECT_EQ(after.MachineName, name);
        // The machine's name appears twice in a header, on its own and inside the machine record,
        // and both have to be up to date.
        ASSERT_TRUE(after.MachineRecord);
        EXPECT_EQ(after.MachineRecord->Name, name);
    }

    // Read inside this connection's transaction, then again after its rollback.
    SpectrumHeader kept;
    ASSERT_TRUE(ReadSpectrumHeader(db, first, true, kept));
    {
        HierarchyTransaction transaction(db);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET OverallW = 99 WHERE DirectionID = ?"), {direction}));
        SpectrumHeader inside;
        // The change is not committed yet, but a connection sees its own open transaction, so 99
        // is expected here.
        ASSERT_TRUE(ReadSpectrumHeader(db, second, true, inside));
        EXPECT_FLOAT_EQ(inside.Levels.OverallW, 99.0f);
        // Ends the transaction before the last read. That read must go back to the limit from
        // before, 4.5 in the fixture, and must not reuse the 99 seen inside.
        transaction.Rollback();
    }
    SpectrumHeader rolledBack;
    ASSERT_TRUE(ReadSpectrumHeader(db, first, true, rolledBack));
    EXPECT_FLOAT_EQ(rolledBack.Levels.OverallW, kept.Levels.OverallW);
    EXPECT_NE(rolledBack.Levels.OverallW, 99.0f);
}
