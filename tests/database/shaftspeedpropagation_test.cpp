/*
 * Builds a small measurement database and checks that a speed entered for one shown row is carried
 * over to the other directions of its machine in the same transfer. The factor is the entered
 * speed divided by the relative speed of the shown point, and each other row gets its own relative
 * speed times that factor. The two pure functions behind this arithmetic are tested first without
 * a database. The fixture tests then cover spectra, envelopes, the choice of saved or measured
 * speed, refusals and rollback.
 */
#include "database/measurementwriters.h"
#include "database/shaftspeedpropagation.h"
#include "measurement_fixture.h"

#include <cmath>

// A machine of two transfers: the fixture's point (primary shaft, relative
// speed 2, directions H and V), a point on the secondary shaft (machine ratio
// 0.5, coefficient 1: relative 0.5), a point whose coefficient is 0, and a
// second machine measured in the same transfer.
class ShaftSpeedPropagation : public MeasurementDb
{
protected:
    // Neighbouring doubles near 46000 lie about 7e-12 apart, so the offsets of 1e-10 and 3e-10
    // used in SetUp survive storage as distinct values. Rows 1e-10 away count as the same
    // transfer, the one 3e-10 away does not.
    static constexpr double T = 46000.25;

    void SetUp() override
    {
        // Must come first: the open database, the plant, the machine and the directions used below
        // are set up by the base class.
        MeasurementDb::SetUp();
        secondary = AddPoint(machine, 1.0, 1);
        secondaryDir = AddDirectionOn(secondary);
        zeroPoint = AddPoint(machine, 0.0, 0);
        zeroDir = AddDirectionOn(zeroPoint);
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                          {QStringLiteral("Name"), QStringLiteral("Fan 2")},
                                                          {QStringLiteral("ValueRPMs"), 1.0}},
                              &key));
        otherMachine = key.toInt();
        otherDir = AddDirectionOn(AddPoint(otherMachine, 1.0, 0));

        // The order of insertion matters: `shown` gets a lower DataID than sameDirLater, so a
        // choice of the newest row per direction would pick the wrong one.
        shown = AddSpectrum(direction, T);
        sameDirLater = AddSpectrum(direction, T); // a second row of the shown direction and transfer
        vDir = AddSpectrum(other, T + 1e-10);
        secondaryRow = AddSpectrum(secondaryDir, T - 1e-10);
        zeroRow = AddSpectrum(zeroDir, T);
        otherTransfer = AddSpectrum(other, T + 3e-10);
        otherMachineRow = AddSpectrum(otherDir, T);
        envShown = AddEnvelope(direction, T);
        envSecondary = AddEnvelope(secondaryDir, T);
    }

    // With `ref` 0 the point turns at `coef` alone; otherwise the machine's ratio is multiplied
    // in. Returns the key of the new row.
    qint32 AddPoint(qint32 machineId, double coef, qint32 ref)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineId},
                                                        {QStringLiteral("Name"), QStringLiteral("P")},
                                                        {QStringLiteral("PointSpeedCoef"), coef},
                                                        {QStringLiteral("PointSpeedRef"), ref}},
                              &key));
        return key.toInt();
    }
    qint32 AddDirectionOn(qint32 pointId)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QStringLiteral("Direction"),
                              {{QStringLiteral("PointID"), pointId}, {QStringLiteral("Name"), QStringLiteral("H")}},
                              &key));
        return key.toInt();
    }
    qint32 AddSpectrum(qint32 dir, double transDate)
    {
        // Each row its own measurement date: a second row of one date replaces the first.
        MeasurementRecord r = Spectrum(T - 1 - 0.01 * ++rowsMade, {0.1f, 0.2f, 0.3f});
        r.TransDate = transDate;
        EXPECT_TRUE(SaveSpectrumData(db, dir, r).IsWritten());
        // Relies on DataID growing with each insert, so the highest one belongs to the row just
        // saved.
        return qint32(Count(QStringLiteral("SELECT MAX(DataID) FROM Data")));
    }
    // Envelopes have their own table and their own DataID sequence, so an envelope key may equal a
    // spectrum key and must be read from the right table. The row counter is shared with
    // AddSpectrum, which keeps the measurement dates distinct.
    qint32 AddEnvelope(qint32 dir, double transDate)
    {
        MeasurementRecord r = Spectrum(T - 1 - 0.01 * ++rowsMade, {0.1f, 0.2f, 0.3f});
        r.TransDate = transDate;
        EXPECT_TRUE(SaveEnvelopeData(db, dir, r).IsWritten());
        return qint32(Count(QStringLiteral("SELECT MAX(DataID) FROM EnvelopeData")));
    }
    // (SavedSpeed, FlagLong, MeasSpeed) of a row.
    std::tuple<double, qint32, double> Row(const QString &table, qint32 id)
    {
        const auto rows = db.Select(QStringLiteral("SELECT SavedSpeed, FlagLong, MeasSpeed FROM %1 WHERE DataID = ?").arg(table), {id});
        // The value -99 is never expected by a test, so a missing row fails the comparison instead
        // of passing as zero.
        if (!rows || rows->IsEmpty())
            return {-99, -99, -99};
        return {rows->rows[0][0].toDouble(), rows->rows[0][1].toInt(), rows->rows[0][2].toDouble()};
    }

    // Counted up before use: the first row is measured at 46000.25 - 1 - 0.01 = 45999.24, the next
    // one 0.01 earlier.
    int rowsMade = 0;
    qint32 secondary = 0, secondaryDir = 0, zeroPoint = 0, zeroDir = 0, otherMachine = 0, otherDir = 0;
    qint32 shown = 0, sameDirLater = 0, vDir = 0, secondaryRow = 0, zeroRow = 0, otherTransfer = 0,
           otherMachineRow = 0, envShown = 0, envSecondary = 0;
};

// Reference 0 ignores the ratio: 2.5 with coefficient 1 gives 1. Any other reference tried here, 1
// or 2, multiplies both: 0.5 * 3 = 1.5. A ratio of 0 gives speed 0, which later cannot serve as a
// divisor.
TEST(RelativePointSpeedTest, PrimaryAndSecondaryShaft)
{
    struct Case { float ratio, coef; qint32 ref; float expected; };
    for (const Case c : {Case{2.5f, 1.0f, 0, 1.0f}, Case{2.5f, 1.0f, 1, 2.5f}, Case{0.5f, 3.0f, 2, 1.5f},
                         Case{0.0f, 2.0f, 1, 0.0f}}) {
        EXPECT_FLOAT_EQ(RelativePointSpeed(c.ratio, c.coef, c.ref), c.expected);
    }
}

TEST(ScaleDirectionSpeedsTest, FactorFromTheShownEntryAndZeroRefused)
{
    // Key 10 finds the first entry, whose speed 1 gives the factor 25 / 1 = 25. The second becomes
    // 2.5 * 25 = 62.5, and the entry of speed 0 stays 0.
    std::vector<DirectionSpeedEntry> list{{1, 1, 1, 10, 0, 1.0f}, {1, 2, 2, 11, 0, 2.5f}, {1, 3, 3, 0, 0, 0.0f}};
    ASSERT_TRUE(ScaleDirectionSpeeds(list, 10, false, 25.0f));
    EXPECT_FLOAT_EQ(list[0].speed, 25.0f);
    EXPECT_FLOAT_EQ(list[1].speed, 62.5f);
    EXPECT_FLOAT_EQ(list[2].speed, 0.0f);
    // The key is looked for in the field of the pass only.
    EXPECT_FALSE(ScaleDirectionSpeeds(list, 10, true, 25.0f));
    // A shown speed of 0 would mean a division by zero. The call returns false and leaves the list
    // as it was, so the second entry still holds 2.5.
    std::vector<DirectionSpeedEntry> zero{{1, 1, 1, 10, 0, 0.0f}, {1, 2, 2, 11, 0, 2.5f}};
    EXPECT_FALSE(ScaleDirectionSpeeds(zero, 10, false, 25.0f));
    EXPECT_FLOAT_EQ(zero[1].speed, 2.5f);
}

TEST_F(ShaftSpeedPropagation, SavedSpeedScaledToTheTransferOfTheMachine)
{
    const auto before = Row(QStringLiteral("Data"), otherTransfer);
    // The shown point has relative speed 2, so the factor is 25 / 2 = 12.5. V lies on the same
    // point and gets 25; the secondary point gets 0.5 * 12.5 = 6.25. The envelope key 0 leaves out
    // the envelope pass.
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, shown, 0, 25.0f, 25.0f);
    ASSERT_EQ(r.status, SpeedPropagationStatus::Done);
    EXPECT_EQ(r.spectra, 3); // H (shown), V, secondary; the zero-speed point skipped
    EXPECT_EQ(r.envelopes, 0);
    // A saved speed goes into SavedSpeed and turns FlagLong from 2 to 4; MeasSpeed keeps the 24.5
    // it was stored with.
    EXPECT_EQ(Row(QStringLiteral("Data"), shown), std::make_tuple(25.0, 4, double(24.5f)));
    EXPECT_EQ(std::get<0>(Row(QStringLiteral("Data"), vDir)), 25.0);
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("Data"), vDir)), 4);
    EXPECT_EQ(std::get<0>(Row(QStringLiteral("Data"), secondaryRow)), 6.25);
    // The shown row wins its direction; a zero-speed point, another transfer
    // and another machine keep what they held.
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("Data"), sameDirLater)), 2);
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("Data"), zeroRow)), 2);
    EXPECT_EQ(Row(QStringLiteral("Data"), otherTransfer), before);
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("Data"), otherMachineRow)), 2);
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("EnvelopeData"), envShown)), 2);
}

TEST_F(ShaftSpeedPropagation, EnvelopePassChangesEnvelopesOnly)
{
    // Spectrum key 0 leaves out the spectra. The factor is 30 / 2 = 15, so the secondary envelope
    // gets 0.5 * 15 = 7.5.
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, 0, envShown, 30.0f, 30.0f);
    ASSERT_EQ(r.status, SpeedPropagationStatus::Done);
    EXPECT_EQ(r.spectra, 0);
    EXPECT_EQ(r.envelopes, 2);
    EXPECT_EQ(std::get<0>(Row(QStringLiteral("EnvelopeData"), envShown)), 30.0);
    EXPECT_EQ(std::get<0>(Row(QStringLiteral("EnvelopeData"), envSecondary)), 7.5);
    EXPECT_EQ(std::get<1>(Row(QStringLiteral("Data"), shown)), 2);
}

TEST_F(ShaftSpeedPropagation, MeasuredSpeedMatchesTheTransferWindowOnSqlite)
{
    // The factor comes from the measured speed, the shown row gets the cursor's.
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Measured, machine, shown, 0, 20.0f, 22.0f);
    ASSERT_EQ(r.status, SpeedPropagationStatus::Done);
    EXPECT_EQ(r.spectra, 3);
    // The measured kind writes MeasSpeed alone: SavedSpeed stays 0 and FlagLong stays 2. The
    // factor 20 / 2 = 10 gives V 20 and the secondary point 5, while the last argument, 22, goes
    // only to the shown row.
    EXPECT_EQ(Row(QStringLiteral("Data"), shown), std::make_tuple(0.0, 2, 22.0));
    EXPECT_EQ(std::get<2>(Row(QStringLiteral("Data"), vDir)), 20.0);
    EXPECT_EQ(std::get<2>(Row(QStringLiteral("Data"), secondaryRow)), 5.0);
    EXPECT_EQ(std::get<2>(Row(QStringLiteral("Data"), otherTransfer)), double(24.5f));
}

TEST_F(ShaftSpeedPropagation, ShownPointOfSpeedZeroIsRefused)
{
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, zeroRow, 0, 25.0f, 25.0f);
    EXPECT_EQ(r.status, SpeedPropagationStatus::ShownSpeedZero);
    // FlagLong 4 marks a row with a propagated saved speed, so a count of 0 proves that no row was
    // touched.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagLong = 4")), 0);
}

TEST_F(ShaftSpeedPropagation, FailedWriteRollsBackBothPasses)
{
    // A trigger turns down the write of the secondary envelope after the
    // spectrum pass has written its rows.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON EnvelopeData WHEN NEW.DataID = %1 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(envSecondary)));
    // ABORT undoes only the failing UPDATE and leaves the transaction open. The spectra already
    // written vanish only because the function rolls back itself, and the counts below check both
    // tables for leftovers.
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, shown, envShown, 25.0f, 25.0f);
    EXPECT_EQ(r.status, SpeedPropagationStatus::Failed);
    EXPECT_EQ(r.spectra + r.envelopes, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagLong = 4")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE FlagLong = 4")), 0);
}

TEST_F(ShaftSpeedPropagation, MissingShownRowChangesNothing)
{
    const auto r = PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, 999999, 0, 25.0f, 25.0f);
    // Done does not mean that rows were written: an unknown key is no failure, so callers have to
    // look at the counts.
    EXPECT_EQ(r.status, SpeedPropagationStatus::Done);
    EXPECT_EQ(r.spectra, 0);
    // A shown row of another machine is not served either.
    EXPECT_EQ(PropagateShaftSpeed(db, PropagatedSpeed::Saved, machine, otherMachineRow, 0, 25.0f, 25.0f).spectra, 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagLong = 4")), 0);
}
