/*
 * Fills a database from a seeded random generator and compares several ways of reading the same
 * measurement list. Reading item by item serves as the reference; the other ways read the machine
 * as a whole, either during the call or beforehand. Generate() builds the data, and the one
 * parameterised test then goes through five sets of options, comparing the latest values and the
 * rows of three days. No expected values are written down, so a difference shows that two ways
 * disagree, not which of them is right.
 */
#include "measurementlist_fixture.h"

#include "database/readsnapshot.h"
#include "reports/measurementlist.h"

#include <random>

// The measurement lists read a machine's directions together on an SQLite
// file. On generated machines (points and directions in shuffled tree order,
// spectra of every kind and unit, equal dates, baselines, levels set, unset
// and 9999, a point whose speed column is empty, manual-entry points of every
// kind with and without limits and values, a direction and a manual point of
// another machine among the items) they must give exactly the rows, order,
// colours and last path that reading every item on its own gives.

namespace {

using trendtest::ListFixture;

// A case is repeated through its seed. The standard fixes the numbers of mt19937 but not those of
// the distributions, so the same seed may give another machine with another standard library.
struct MeasurementListGeneratedCase
{
    unsigned seed;
    bool emptySpeedColumn; // one point's PointSpeedCoef empty: its directions have no path
    bool otherMachineItem; // a direction and a manual point of another machine listed too
};

// Opens the database in Generate() and not in SetUp(), because the contents depend on the test's
// parameter. TearDown() closes it even when Generate() has stopped half way.
class MeasurementListGenerated : public testing::TestWithParam<MeasurementListGeneratedCase>
{
protected:
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        CloseCurrentDatabase();
    }

    ListFixture F;
    // One generator serves all helpers, so each value depends on the number of draws before it. An
    // added or removed draw changes everything generated after it, for every seed.
    std::mt19937 random;
    QVariant otherDirection, otherManualPoint;

    // Draws one value of the list, each place being equally likely. A repeated value therefore
    // weighs more: {0, 0, 0, 1} gives 1 in one draw out of four. The list must not be empty, as
    // size() - 1 would wrap around.
    template <typename T>
    T Pick(std::initializer_list<T> values)
    {
        std::uniform_int_distribution<size_t> d(0, values.size() - 1);
        return *(values.begin() + d(random));
    }
    // Both ends can be drawn: Between(0, 2) gives 0, 1 or 2.
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Inserts a direction with random levels and returns its key. Each level is drawn on its own,
    // so one of a pair may be set while the other is 0 or 9999. With only three values for
    // TreeOrder, directions of a point often tie, and both ways of reading must then order them
    // alike.
    QVariant AddDirection(const QVariant &point, const QString &name)
    {
        QVariant key;
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns
        // nothing.
        EXPECT_TRUE(F.Db().Insert(QStringLiteral("Direction"),
                                  {{QStringLiteral("PointID"), point},
                                   {QStringLiteral("Name"), name},
                                   {QStringLiteral("TreeOrder"), Between(0, 2)},
                                   {QStringLiteral("AlarmUnit"), Between(0, 3)},
                                   {QStringLiteral("AlarmAverage"), Pick({0, 1, 2, 50, 51})},
                                   {QStringLiteral("OverallW"), Pick({0.0, 9999.0, 2.5, 4.5})},
                                   {QStringLiteral("OverallD"), Pick({0.0, 9999.0, 4.5, 7.1})},
                                   {QStringLiteral("OverallWg"), Pick({0.0, 9999.0, 0.3})},
                                   {QStringLiteral("OverallDg"), Pick({0.0, 9999.0, 0.6})},
                                   {QStringLiteral("NarrowAL1"), Pick({0.0, 9999.0, 0.2})},
                                   {QStringLiteral("NarrowAL2"), Pick({0.0, 9999.0, 0.5})}},
                                  &key));
        return key;
    }

    // Spectra and envelope spectra over the three days before the manual
    // values' day, some at the same instant.
    void AddMeasurements(const QVariant &point, const QVariant &direction)
    {
        // Either count can be 0, which gives directions with no measurement at all, with spectra
        // only or with envelope spectra only.
        const int spectra = Between(0, 5), envelopes = Between(0, 3);
        // Dates run from 46005.25 to 46007.75. Noon is listed twice and so takes half of the
        // draws, which makes equal instants likely and puts the choice between equally new
        // measurements to the test.
        auto date = [this] { return trendtest::kLastDay - Between(0, 2) + Pick({0.25, 0.5, 0.5, 0.75}); };
        for (int i = 0; i < spectra; ++i) {
            const double d = date();
            // From 0.5 to 9.0, which lies on both sides of the levels 2.5, 4.5 and 7.1 drawn for
            // the directions. The other totals are scaled from it: 5.0 gives a TotalRMSD of 0.05,
            // a TotalRMSA of 0.5 and a TotalPeakV of 7.0.
            const float v = float(Between(5, 90)) / 10.0f;
            // The row is inserted directly and without SpecData, which leaves FlagByte, UnitCode
            // and BaseLine free to be mixed at will.
            EXPECT_TRUE(F.Db().Insert(QStringLiteral("Data"),
                                      {{QStringLiteral("DirectionID"), direction},
                                       {QStringLiteral("PointID"), point},
                                       {QStringLiteral("MeasDate"), d},
                                       {QStringLiteral("TransDate"), d},
                                       {QStringLiteral("FlagByte"), Pick({0, 0, 0, 1})},
                                       {QStringLiteral("UnitCode"), Pick({2, 2, 5, 9, 10})},
                                       {QStringLiteral("BaseLine"), Pick({0, 0, 1})},
                                       {QStringLiteral("Sensitivity"), 0.1},
                                       {QStringLiteral("Unit"), QStringLiteral("mV")},
                                       {QStringLiteral("BC"), float(Between(0, 9)) / 10.0f},
                                       {QStringLiteral("TotalRMSD"), v / 100.0f},
                                       {QStringLiteral("TotalRMSV"), v},
                                       {QStringLiteral("TotalRMSA"), v / 10.0f},
                                       {QStringLiteral("TotalPeakD"), v / 70.0f},
                                       {QStringLiteral("TotalPeakV"), 1.4f * v},
                                       {QStringLiteral("TotalPeakA"), v / 7.0f}}));
        }
        for (int i = 0; i < envelopes; ++i) {
            const double d = date();
            // Values from 0.1 to 0.9, again on both sides of the small levels between 0.2 and 0.6.
            EXPECT_TRUE(F.Db().Insert(QStringLiteral("EnvelopeData"),
                                      {{QStringLiteral("DirectionID"), direction},
                                       {QStringLiteral("PointID"), point},
                                       {QStringLiteral("MeasDate"), d},
                                       {QStringLiteral("TransDate"), d},
                                       {QStringLiteral("BaseLine"), Pick({0, 0, 1})},
                                       {QStringLiteral("TotalRMSA"), float(Between(1, 9)) / 10.0f}}));
        }
    }

    // Values of a manual point over the three days, some at the same instant, some baselines.
    void AddManualValues(const QVariant &point, int count)
    {
        // A count of 0 is allowed and leaves a point without values.
        for (int v = 0; v < count; ++v) {
            const double date = trendtest::kLastDay - Between(0, 2) + Pick({0.25, 0.5, 0.5});
            // MEValue runs from 0 to 25 in quarters, so it can fall below the low limits 2 and 4,
            // above the high limits 15 and 20, or between them.
            EXPECT_TRUE(F.Db().Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                                                 {QStringLiteral("MeasDate"), date},
                                                                 {QStringLiteral("TransDate"), date},
                                                                 {QStringLiteral("BaseLine"), Pick({0, 0, 1})},
                                                                 {QStringLiteral("MEValue"), Between(0, 100) / 4.0}}));
        }
    }

    // Manual-entry points of every kind and unit, limits set or not, some without values.
    void AddGeneratedManualPoints()
    {
        const int points = Between(2, 4);
        for (int p = 0; p < points; ++p) {
            // Kind, unit and limits are drawn independently, so any combination can occur. The
            // order in which a compiler evaluates function arguments is not fixed, so the same
            // draws may land in different limits; the comparison does not depend on which.
            // TreeOrder overlaps the 2, 3 and 4 of the fixture's own manual points.
            const QVariant point = F.ManualPoint(
                QStringLiteral("N%1").arg(p), Pick({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}),
                Pick({QStringLiteral("bar"), QStringLiteral("RPM"), QStringLiteral("\u00B0C")}), Pick({0.0, 20.0}),
                Pick({0.0, 15.0}), Pick({0.0, 2.0}), Pick({0.0, 4.0}), Between(0, 5));
            AddManualValues(point, Between(0, 4));
        }
    }

    // Builds the whole database for one case. Its ASSERTs end only this function, so the caller
    // has to check HasFatalFailure() before it reads anything.
    void Generate(const MeasurementListGeneratedCase &c)
    {
        // Must come before the first draw, or the data would not follow from the seed.
        random.seed(c.seed);
        F.Open();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // These fixed points have values on the last day whatever the seed, so the day lists
        // compared later are sure to contain manual rows.
        F.AddManualPoints();
        AddGeneratedManualPoints();
        for (const QVariant &d : {F.dirH, F.dirV})
            AddMeasurements(F.point, d);
        const int points = Between(2, 4);
        for (int p = 0; p < points; ++p) {
            QVariant point;
            // TreeOrder again has only three values for up to four points, so points can tie as
            // well as directions.
            ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                                      {{QStringLiteral("MachineID"), F.machine},
                                       {QStringLiteral("Name"), QStringLiteral("G%1").arg(p)},
                                       {QStringLiteral("TreeOrder"), Between(0, 2)},
                                       {QStringLiteral("PointSpeedRef"), Pick({0, 1})},
                                       {QStringLiteral("PointSpeedCoef"), 1.0}},
                                      &point));
            const int directions = Between(1, 3);
            for (int d = 0; d < directions; ++d)
                AddMeasurements(point, AddDirection(point, QStringLiteral("D%1").arg(d)));
            // Only the first generated point is changed, so that directions with and without a
            // path stand in the same list. The column becomes NULL, which is not the same as a
            // speed of 0.
            if (c.emptySpeedColumn && p == 0) {
                ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Point SET PointSpeedCoef = NULL WHERE PointID = ?"),
                                           {point}));
            }
        }
        // The second machine is built in every case, even when its items are not listed. Rows of
        // it that slipped into the joint read would show up as a difference.
        QVariant machine, point;
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Machine"),
                                  {{QStringLiteral("PlantID"), F.plant},
                                   {QStringLiteral("Name"), QStringLiteral("Other")}},
                                  &machine));
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                                  {{QStringLiteral("MachineID"), machine},
                                   {QStringLiteral("Name"), QStringLiteral("O1")},
                                   {QStringLiteral("PointSpeedCoef"), 1.0}},
                                  &point));
        otherDirection = AddDirection(point, QStringLiteral("Far"));
        AddMeasurements(point, otherDirection);
        ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"),
                                  {{QStringLiteral("MachineID"), machine},
                                   {QStringLiteral("Name"), QStringLiteral("Far flow")},
                                   {QStringLiteral("FlagKey"), QStringLiteral("1")},
                                   {QStringLiteral("BearType1"), QStringLiteral("l/s")},
                                   {QStringLiteral("CoefBSF1"), 10.0}},
                                  &otherManualPoint));
        // Always two values, so the foreign manual point is never empty.
        AddManualValues(otherManualPoint, 2);
    }

    // Compares two lists row by row and then their paths. Rows are matched by position, so a
    // different order fails just as a different value does.
    static void ExpectSameRows(const QList<MeasurementListRow> &together, const QList<MeasurementListRow> &alone,
                               const MeasurementListPath &pathTogether, const MeasurementListPath &pathAlone)
    {
        // Ends the comparison here when the lengths differ, as the loop would otherwise index past
        // the end of the shorter list.
        ASSERT_EQ(together.size(), alone.size());
        for (qsizetype i = 0; i < together.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(together[i].Key(), alone[i].Key());
            EXPECT_EQ(together[i].Text, alone[i].Text);
            EXPECT_EQ(together[i].Icon, alone[i].Icon);
            // Compared without a tolerance: both ways read the same stored number, so the dates
            // must agree exactly.
            EXPECT_EQ(together[i].Date, alone[i].Date);
            EXPECT_EQ(together[i].Cells, alone[i].Cells);
        }
        EXPECT_EQ(pathTogether.DirectionID, pathAlone.DirectionID);
        EXPECT_EQ(pathTogether.PlantID, pathAlone.PlantID);
        EXPECT_EQ(pathTogether.MachineID, pathAlone.MachineID);
        EXPECT_EQ(pathTogether.PlantName, pathAlone.PlantName);
        EXPECT_EQ(pathTogether.MachineName, pathAlone.MachineName);
        EXPECT_EQ(pathTogether.PointName, pathAlone.PointName);
        EXPECT_EQ(pathTogether.DirectionName, pathAlone.DirectionName);
    }
};

TEST_P(MeasurementListGenerated, MachineReadTogetherGivesTheRowsOfEachItemReadAlone)
{
    const MeasurementListGeneratedCase c = GetParam();
    Generate(c);
    ASSERT_FALSE(HasFatalFailure());
    const qint32 machine = F.machine.toInt();
    // A failed read becomes an empty list here, and the next line then stops the test.
    QStringList keys = ReadMeasurementListKeys(F.Db(), machine, 0).value_or(QStringList());
    ASSERT_FALSE(keys.isEmpty());
    if (c.otherMachineItem) {
        // A key is a letter and a number: D with the direction's, H with the manual point's.
        // Places 1 and 3 put the foreign items between the machine's own: a, b, c becomes a, Far,
        // b, Far flow, c. The joint read thus has to leave and resume its machine in the middle of
        // the list.
        keys.insert(1, QStringLiteral("D%1").arg(otherDirection.toInt()));
        keys.insert(3, QStringLiteral("H%1").arg(otherManualPoint.toInt()));
    }

    MeasurementListOptions noBearing, imperial, file, several;
    noBearing.ShowBearingRows = false;
    imperial.Metric = false;
    file.Variant = MeasurementListVariant::TotalValueFile;
    several.Variant = MeasurementListVariant::SeveralMachines;
    qsizetype vibrationRows = 0, manualRows = 0;
    // Each set differs from the defaults in one field only, so a failure can be traced to that
    // option.
    for (MeasurementListOptions options : {MeasurementListOptions(), noBearing, imperial, file, several}) {
        SCOPED_TRACE(int(options.Variant));
        MeasurementListOptions alone = options;
        // The only difference between the two calls compared: the same options, but every item
        // read on its own.
        alone.ReadItemByItem = true;
        MeasurementListPath pathTogether, pathAlone;
        const auto together = BuildLatestValueRows(F.Db(), keys, options, machine, pathTogether);
        // An empty list is accepted unless the database also reports an error, so a failed read
        // cannot pass as a machine without values.
        ASSERT_FALSE(F.Db().LastError().IsSet() && together.isEmpty());
        ExpectSameRows(together, BuildLatestValueRows(F.Db(), keys, alone, machine, pathAlone), pathTogether,
                       pathAlone);
        // The machine's newest values read beforehand, under the lock of the direction list's read.
        std::shared_ptr<const MachineLatestReads> newest;
        {
            // The snapshot is held over both reads, so the keys and the newest values belong to
            // the same state of the database. It ends with the braces, while the values read live
            // on in the shared pointer.
            const ReadSnapshot snapshot(F.Db());
            // The two foreign items were added to the list by hand, so the database's own list is
            // shorter by two in those cases.
            EXPECT_EQ(ReadMeasurementListKeys(F.Db(), machine, 0).value_or(QStringList()).size(),
                      keys.size() - (c.otherMachineItem ? 2 : 0));
            newest = ReadMachineLatest(F.Db(), machine, options);
        }
        ASSERT_NE(newest, nullptr);
        MeasurementListPath pathBeforehand;
        // The values read beforehand are those of one machine, while the keys may also name items
        // of the other. The rows of those items must come out the same as well.
        ExpectSameRows(together, BuildLatestValueRows(F.Db(), keys, options, machine, pathBeforehand, {}, newest),
                       pathTogether, pathBeforehand);
        // The direction list and the newest values read with the directions read once.
        const MeasurementListRead once = ReadMeasurementListAndLatest(F.Db(), machine, 0, options);
        ASSERT_TRUE(once.Keys.has_value());
        // The combined read must return the same keys in the same order as the separate one.
        EXPECT_EQ(*once.Keys, ReadMeasurementListKeys(F.Db(), machine, 0).value_or(QStringList()));
        ASSERT_NE(once.Latest, nullptr);
        MeasurementListPath pathOnce;
        ExpectSameRows(together, BuildLatestValueRows(F.Db(), keys, options, machine, pathOnce, {}, once.Latest),
                       pathTogether, pathOnce);
        // Goes back from the last day, 46007, to 46005, the three days over which the generated
        // dates are spread.
        for (int day = 0; day < 3; ++day) {
            SCOPED_TRACE(day);
            MeasurementListPath dayTogether, dayAlone;
            const auto rows = BuildDayRows(F.Db(), machine, trendtest::kLastDay - day, options, dayTogether);
            ExpectSameRows(rows, BuildDayRows(F.Db(), machine, trendtest::kLastDay - day, alone, dayAlone),
                           dayTogether, dayAlone);
            for (const MeasurementListRow &r : rows) {
                // A comparison adds 1 when it is true. The counts run over all five sets of
                // options and all three days.
                vibrationRows += r.Kind != ValueRowKind::Manual;
                manualRows += r.Kind == ValueRowKind::Manual;
            }
        }
    }
    // The generated days are not empty.
    EXPECT_GT(vibrationRows, 0);
    EXPECT_GT(manualRows, 0);
}

// Seeds 1 and 5 run the plain machine, 2 only the empty column, 3 only the foreign items, and 4
// and 6 both together.
INSTANTIATE_TEST_SUITE_P(Seeds, MeasurementListGenerated,
                         testing::Values(MeasurementListGeneratedCase{1, false, false},
                                         MeasurementListGeneratedCase{2, true, false},
                                         MeasurementListGeneratedCase{3, false, true},
                                         MeasurementListGeneratedCase{4, true, true},
                                         MeasurementListGeneratedCase{5, false, false},
                                         MeasurementListGeneratedCase{6, true, true}));

} // namespace
