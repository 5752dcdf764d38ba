/*
 * Checks how route items for the collector are ordered, valued and built. Two tests work on plain
 * structures: one puts hand-made items in order and compares a short text of the result, the other
 * runs a table of unit, detection and unit setting against fixed totals. The other two go through
 * the fixture database: they store measurements with the database writers, build items from
 * hierarchy keys with BuildRouteItems and read the finished fields. There the saves must come
 * before the build, since the last values are read from the stored rows.
 */
#include "common/bytecodec.h"
#include "database/manualentry.h"
#include "database/measurementwriters.h"
#include "instruments/k9/routeitems.h"
#include "k9routefixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Number is given in the order of creation and moves with the item, so after ordering it tells
// where the item stood before.
RouteItem Axis(qint32 point, quint8 axis, qint32 number)
{
    RouteItem r;
    r.Kind = RouteRecordKind::TriaxialAxis;
    r.PointID = point;
    r.Axis = axis;
    r.Number = number;
    return r;
}

// Kind stays at its default, which is not TriaxialAxis, so such an item breaks a run of axes.
RouteItem Single(qint32 point, qint32 number)
{
    RouteItem r;
    r.PointID = point;
    r.Number = number;
    return r;
}

// Writes "number:axis" for each item. The 9 for other kinds lies outside the axis numbers the
// cases use (0 to 3), so the two cannot be mixed up.
QString Order(const std::vector<RouteItem> &items)
{
    QStringList parts;
    for (const RouteItem &r : items)
        parts << QStringLiteral("%1:%2").arg(r.Number).arg(r.Kind == RouteRecordKind::TriaxialAxis ? r.Axis : 9);
    return parts.join(QLatin1Char(' '));
}

TEST(K9RouteItems, TriaxialAxesAreOrderedOnlyWhereAllThreeStandTogether)
{
    struct Case
    {
        const char *name;
        std::vector<RouteItem> items;
        const char *order; // number:axis (9: not an axis) after ordering
    };
    // First row traced: items 1, 2 and 3 are axes 2, 0 and 1 of point 5, so sorting gives 2:0 3:1
    // 1:2 and item 4 stays last. A missing axis, a foreign item in between or an axis 3 leaves the
    // list as it was.
    const Case cases[] = {
        {"axes 2, 0, 1", {Axis(5, 2, 1), Axis(5, 0, 2), Axis(5, 1, 3), Single(6, 4)}, "2:0 3:1 1:2 4:9"},
        {"one axis left out", {Axis(5, 2, 1), Axis(5, 0, 2), Single(6, 3)}, "1:2 2:0 3:9"},
        {"two points one after the other",
         {Axis(5, 1, 1), Axis(5, 2, 2), Axis(5, 0, 3), Axis(7, 2, 4), Axis(7, 1, 5), Axis(7, 0, 6)},
         "3:0 1:1 2:2 6:0 5:1 4:2"},
        {"another point between", {Axis(5, 1, 1), Single(6, 2), Axis(5, 0, 3), Axis(5, 2, 4)},
         "1:1 2:9 3:0 4:2"},
        {"axis number out of range", {Axis(5, 3, 1), Axis(5, 0, 2), Axis(5, 1, 3)}, "1:3 2:0 3:1"},
        {"the last two items", {Single(6, 1), Axis(5, 1, 2), Axis(5, 0, 3)}, "1:9 2:1 3:0"},
        {"empty", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RouteItem> items = c.items;
        OrderTriaxialRecords(items);
        EXPECT_EQ(Order(items), QLatin1String(c.order));
    }
}

TEST(K9RouteItems, LastOverallValuesFollowUnitDetectionAndUnitSetting)
{
    SpectrumTotals t;
    // The six totals differ from one another, so a value taken from the wrong total shows up in
    // the result.
    t.RMSA = 0.3f, t.PeakA = 0.5f, t.RMSV = 2.0f, t.PeakV = 2.54f, t.RMSD = 0.008f, t.PeakD = 0.01f;
    struct Case
    {
        quint8 unit, average, setting;
        double value;
        quint8 code;
    };
    // Average 51 takes the peak, 52 twice the peak, 50 and 0 the RMS. Displacement is scaled by
    // 1000: 0.01 * 2 * 1000 = 20, and setting 1 divides by 25.4. Velocity 2.54 becomes 0.1 the
    // same way; acceleration stays 0.3 under either setting. An unlisted average (53) or unit (4)
    // gives 0.
    const Case cases[] = {
        {1, 51, 0, 2.54, 1},        {0, 51, 0, 2.54, 1},     {1, 51, 1, 0.1, 4},   {2, 52, 0, 20, 3},
        {2, 52, 1, 20 / 25.4, 5},   {3, 50, 1, 0.3, 2},      {3, 0, 0, 0.3, 2},    {1, 53, 0, 0, 1},
        {4, 50, 0, 0, 0},           {2, 50, 0, 8, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.unit) << "/" << int(c.average) << "/" << int(c.setting));
        EXPECT_NEAR(RouteLastOverallValue(t, c.unit, c.average, c.setting), c.value, 1e-5);
        EXPECT_EQ(RouteDirectionUnitCode(c.unit, c.setting), c.code);
    }
    // Totals without a measurement give -1, which tells "no value" from a real 0. The second call
    // shows that -1 is not run through the conversion to the other unit.
    EXPECT_EQ(RouteLastOverallValue(SpectrumTotals{}, 1, 50, 0), -1.0f);
    EXPECT_EQ(RouteLastOverallValue(SpectrumTotals{}, 2, 52, 1), -1.0f);
}

TEST_F(K9RouteItemsDb, DirectionRecordsCarrySettingsLevelsAndNewestValues)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET AlarmAverage = 51, RCollectBC = 1, NarrowAL6 = 4, "
                                          "NarrowAL4 = 2000, RSampleNos = 16, NarrowAL3 = 300, REVIV_UnitName = ? "
                                          "WHERE DirectionID = ?"),
                           {QStringLiteral("Accelerometer type 1234567"), direction}))
        << db.LastError().description.toStdString();
    // Built before anything is saved: the values without a measurement are -1 and the time is 0.
    RouteItem empty = Build(QLatin1Char('D'), direction);
    EXPECT_EQ(empty.LastValue, -1.0f);
    EXPECT_EQ(empty.SpeedOrEmissivity, -1.0f);
    EXPECT_EQ(empty.BearingCondition, -1.0f);
    EXPECT_EQ(empty.EnvelopeValue, -1.0f);
    EXPECT_EQ(empty.LastTime, 0);

    // The older spectrum has the larger total, 9 against 2.54, so taking the maximum instead of
    // the newest row would fail below.
    MeasurementRecord older = Spectrum(45000.25, {1, 2, 3});
    older.TotalPeakV = 9;
    ASSERT_TRUE(SaveSpectrumData(db, direction, older).IsWritten());
    MeasurementRecord newer = Spectrum(45001.5, {1, 2, 3});
    newer.TotalPeakV = 2.54f;
    ASSERT_TRUE(SaveSpectrumData(db, direction, newer).IsWritten());

    for (quint8 setting : {0, 1}) {
        SCOPED_TRACE(int(setting));
        const RouteItem r = Build(QLatin1Char('D'), direction, setting);
        EXPECT_EQ(r.Kind, RouteRecordKind::Direction);
        EXPECT_EQ(r.PlantName, QStringLiteral("Plant A"));
        EXPECT_EQ(r.MachineName, QStringLiteral("Pump 1"));
        EXPECT_EQ(r.PointName, QStringLiteral("Motor DE"));
        EXPECT_EQ(r.DirectionName, QStringLiteral("H"));
        EXPECT_EQ(r.PointID, point);
        EXPECT_EQ(r.UnitCode, setting ? 4 : 1);
        EXPECT_NEAR(r.LastValue, setting ? 0.1 : 2.54, 1e-6);
        EXPECT_EQ(r.Detection, 1);
        EXPECT_EQ(r.CollectBC, 1);
        EXPECT_EQ(r.CollectEnvelope, 1);
        EXPECT_EQ(r.EnvelopeFilter, 4);
        EXPECT_EQ(r.BcFilter, 2);
        EXPECT_EQ(r.SpectrumAverages, 16);
        // The stored 300 arrives as 255, the largest byte, and not as the 44 it would wrap to.
        EXPECT_EQ(r.EnvelopeAverages, 255);
        EXPECT_EQ(r.Danger, 7.1f); // metric whatever the setting
        EXPECT_EQ(r.Warning2, 3.0f);
        EXPECT_EQ(r.SpeedOrEmissivity, 24.5f);
        EXPECT_EQ(r.BearingCondition, 1.5f);
        EXPECT_EQ(r.LastTime, DateToSeconds(45001.5));
        EXPECT_EQ(r.UnitText, QStringLiteral("Accelerometer type 1234567"));
    }
}

TEST_F(K9RouteItemsDb, TriaxialAxesAndPointRecords)
{
    ASSERT_TRUE(SaveManualValue(db, temperature, 20, 45000.5, 45001).IsWritten());
    // Nine keys give six records: the vibration point itself, the axis with the flag set to true
    // and the unknown direction 999999 add none.
    auto items = BuildRouteItems(db,
                                 {{QLatin1Char('P'), point},
                                  {QLatin1Char('D'), axes[2]},
                                  {QLatin1Char('D'), axes[0]},
                                  {QLatin1Char('D'), axes[1], true},
                                  {QLatin1Char('D'), 999999},
                                  {QLatin1Char('T'), temperature},
                                  {QLatin1Char('Z'), speed},
                                  {QLatin1Char('H'), manual},
                                  {QLatin1Char('H'), process}},
                                 DefaultRouteItemOptions(0));
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 6u);
    const RouteItem &a2 = (*items)[0];
    EXPECT_EQ(a2.Kind, RouteRecordKind::TriaxialAxis);
    EXPECT_EQ(a2.Axis, 2);
    EXPECT_EQ(a2.Transducer, 3);
    EXPECT_EQ(a2.UnitCode, 2);
    // With one axis left out the two others keep the order of the keys, axis 2 before axis 0.
    EXPECT_EQ((*items)[1].Number, 2);

    const RouteItem &t = (*items)[2];
    EXPECT_EQ(t.Kind, RouteRecordKind::Temperature);
    EXPECT_EQ(t.UnitCode, RouteUnitCode::Fahrenheit);
    EXPECT_EQ(t.UnitText, QStringLiteral("F"));
    EXPECT_EQ(t.Danger, 212.0f);
    // 20 was stored and 20 * 9 / 5 + 32 = 68; the limit 212 is 100 degrees Celsius in the same
    // way.
    EXPECT_EQ(t.LastValue, 68.0f);
    EXPECT_EQ(t.DirectionID, temperature);
    EXPECT_EQ(t.DirectionName, QStringLiteral("Use IR Sensor"));
    EXPECT_EQ(t.SpeedTeeth, 1);
    EXPECT_NEAR(t.SpeedOrEmissivity, 0.98, 1e-6);

    const RouteItem &z = (*items)[3];
    EXPECT_EQ(z.Kind, RouteRecordKind::Speed);
    EXPECT_EQ(z.UnitCode, RouteUnitCode::Rpm);
    EXPECT_EQ(z.UnitText, QStringLiteral("RPM"));
    EXPECT_EQ(z.Warning, 1500.0f);
    EXPECT_EQ(z.EnvelopeDanger, 3024.0f);
    EXPECT_EQ(z.LastValue, -1.0f);
    EXPECT_EQ(z.SpeedSensor, 2);

    const RouteItem &m = (*items)[4];
    EXPECT_EQ(m.Kind, RouteRecordKind::ManualEntry);
    EXPECT_EQ(m.UnitCode, 99);
    // The text ends in mid-word at 16 characters, while the direction above keeps its 26
    // characters whole.
    EXPECT_EQ(m.UnitText, QStringLiteral("litres of oil he"));
    EXPECT_EQ(m.DirectionName, QStringLiteral("Manual Entry point"));
    const RouteItem &p = (*items)[5];
    EXPECT_EQ(p.Kind, RouteRecordKind::Process);
    EXPECT_EQ(p.DirectionName, QStringLiteral("Use Process cable "));
    // Numbers count the records made, not the keys given, so keys that were left out leave no gap.
    EXPECT_EQ(p.Number, 6);
}

TEST_F(K9RouteItemsDb, TheLimitStopsTheBuildAndAFailedReadIsAnError)
{
    auto two = BuildRouteItems(db, {{QLatin1Char('D'), direction}, {QLatin1Char('D'), other}, {QLatin1Char('T'), temperature}},
                               DefaultRouteItemOptions(0), 2);
    // Reaching the limit is a success with a shorter list: three keys, two items.
    ASSERT_TRUE(two);
    EXPECT_EQ(two->size(), 2u);
    // With the table gone the query fails. The result is then empty as a whole, which callers can
    // tell from a list with fewer items.
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    EXPECT_FALSE(BuildRouteItems(db, {{QLatin1Char('D'), direction}}, DefaultRouteItemOptions(0)));
}

} // namespace
