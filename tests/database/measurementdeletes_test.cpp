/*
 * Checks the three measurement deletes by counting the rows left in each table. A spectrum takes
 * the time signal of its own direction and moment with it, while a time signal or an envelope goes
 * alone. False means either nothing to delete or a refusal, and LastError tells the two apart.
 */
#include "database/measurementdeletes.h"
#include "hierarchyfixture.h"

namespace {
using MeasurementDeletes = HierarchyDatabase;
}

TEST_F(MeasurementDeletes, ASpectrumGoesWithItsOwnTimeSignalOnly)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 other = Direction(point, QStringLiteral("V"));
    const double date = 45000.5;
    const qint32 spectrum = Spectrum(d, date);
    // Dates 5e-11 apart count as one moment, so this signal goes too. The one 0.01 later and the
    // one in the other direction stay, hence 2 below.
    Spectrum(d, date + 5e-11, "TimeSignalData");
    const qint32 laterSignal = Spectrum(d, date + 0.01, "TimeSignalData");
    Spectrum(other, date, "TimeSignalData");
    const qint32 envelope = Spectrum(d, date, "EnvelopeData");
    EXPECT_TRUE(DeleteSpectrumMeasurement(db, spectrum));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")), 1);
    EXPECT_FALSE(DeleteSpectrumMeasurement(db, spectrum));
    EXPECT_FALSE(db.LastError().IsSet());

    // Stands at laterSignal's exact date: deleting a signal must not reach back to its spectrum.
    const qint32 kept = Spectrum(d, date + 0.01);
    EXPECT_TRUE(DeleteTimeSignalMeasurement(db, laterSignal));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DataID = ?"), {kept}), 1);
    EXPECT_FALSE(DeleteTimeSignalMeasurement(db, laterSignal));
    EXPECT_TRUE(DeleteEnvelopeMeasurement(db, envelope));
    EXPECT_FALSE(DeleteEnvelopeMeasurement(db, envelope));
}

TEST_F(MeasurementDeletes, ARefusedSpectrumDeleteKeepsItsTimeSignal)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    const qint32 spectrum = Spectrum(d, 45000.5);
    Spectrum(d, 45000.5, "TimeSignalData");
    // The trigger aborts the Data delete, so the signal must still be there afterwards.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER keep_data BEFORE DELETE ON Data BEGIN SELECT RAISE(ABORT, "
                                          "'refused'); END")));
    EXPECT_FALSE(DeleteSpectrumMeasurement(db, spectrum));
    EXPECT_TRUE(db.LastError().IsSet());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 1);
}
