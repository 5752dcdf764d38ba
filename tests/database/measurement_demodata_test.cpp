/*
 * Fills an empty database with a demonstration plant and then checks the result twice: against the
 * counts the fill reports, and by reading the tables back. The trend, spectrum, latest-value and
 * manual-value readers run on the same rows, so the checks also show that the filled data suits
 * those readers. Many expectations build on 24 measuring rounds over 22 directions. Both tests
 * start from a file that has its tables but no plant, because the fill refuses a database that
 * already holds one.
 */
#include "database/demodata.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/measurementlatest.h"
#include "database/spectrumstore.h"
#include "database/trendseries.h"
#include "measurement_fixture.h"
#include "readok.h"

#include "common/rtf.h"

#include <QMap>
#include <QTextDocument>

namespace {

// Creates the tables, brings them to the current schema and returns the path instead of an open
// connection, so each test decides who opens the file. The check is an EXPECT because the fatal
// ASSERT macros need a function returning void.
QString EmptyDatabase()
{
    const QString path = TestScratchFolder(QStringLiteral("demo")) + QStringLiteral("/DemoOrvanta.ov3");
    EXPECT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    return path;
}

} // namespace

TEST(DemonstrationData, APlantWorthLookingAtWithAGrowingBearingDefect)
{
    const QString path = EmptyDatabase();
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    DemoDataOptions options;
    options.LastDate = 46000; // 9 December 2025
    DemoDataSummary summary;
    QString error;
    ASSERT_TRUE(FillDemonstrationDatabase(db, options, &summary, &error)) << error.toStdString();
    EXPECT_EQ(summary.Plants, 1);
    EXPECT_EQ(summary.Machines, 3);
    EXPECT_EQ(summary.Points, 9);
    EXPECT_EQ(summary.Directions, 22);
    // One spectrum for each direction in each round: 22 * 24 = 528. The same product is counted in
    // the Data table further down, so the reported summary cannot drift from what was stored.
    EXPECT_EQ(summary.Spectra, 22 * 24);
    EXPECT_GT(summary.Envelopes, 0);
    EXPECT_GT(summary.TimeSignals, 0);
    EXPECT_EQ(summary.CoastDowns, 2);
    // Process points of manual entry on the first pump, a year of values each.
    EXPECT_EQ(summary.ProcessPoints, 3);
    EXPECT_EQ(summary.ManualValues, 3 * 24);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM MEData"))->toInt(), 3 * 24);
    {
        // FlagKey '1' picks a process point with manual values; the label check further down uses
        // '0' for the points that have frequencies.
        const qint32 temperature =
            db.SelectValue(QStringLiteral("SELECT PointID FROM Point WHERE FlagKey = '1' AND Name = "
                                          "'Bearing temperature'"))
                ->toInt();
        ManualPointSettings settings;
        ASSERT_TRUE(ReadManualPointSettings(db, temperature, settings));
        EXPECT_EQ(settings.UnitStr, QStringLiteral("\u00B0C"));
        EXPECT_EQ(settings.AHiW, 70.0f);
        EXPECT_EQ(settings.AHiD, 85.0f);
        // Warm now with the bearing defect, in its warning band.
        const float newest = ReadLastManualValue(db, temperature);
        EXPECT_GT(newest, 70.0f);
        EXPECT_LT(newest, 85.0f);
        const double oldest =
            db.SelectValue(QStringLiteral("SELECT min(MeasDate) FROM MEData WHERE PointID = ?"), {temperature})->toDouble();
        // Dates are day numbers, so the oldest value must lie between 45645 and 45655.
        EXPECT_NEAR(46000 - oldest, 350, 5); // eleven months and two weeks back
        const double newestDate =
            db.SelectValue(QStringLiteral("SELECT max(MeasDate) FROM MEData WHERE PointID = ?"), {temperature})->toDouble();
        EXPECT_LT(newestDate, 46000); // never ahead of the last day
    }
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE FlagByte = 0"))->toInt(), 22 * 24);
    // One baseline for each of the 22 directions. This counts any non-zero mark and the later
    // query counts exactly 255; as both give 22, no baseline carries another non-zero value.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE BaseLine <> 0"))->toInt(), 22);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction WHERE Triaxial <> 0"))->toInt(), 6);
    // Baselines are marked with True as a Byte column holds it (255), and every
    // frequency of the machines carries a real label, never the default "0".
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data WHERE BaseLine = 255"))->toInt(), 22);
    // A column name cannot be bound as a parameter, so it is put into the text, where one arg()
    // call replaces both %1 markers. NULL needs its own test because IN does not match it.
    for (const char *column : {"LblRPM", "LblRPMs", "LblLF", "LblPPFreq", "LblRBPFreq", "LblDriverDefFreq", "LblMult1",
                               "LblMult2", "LblMult5"}) {
        SCOPED_TRACE(column);
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Machine WHERE %1 IS NULL OR %1 IN ('0', '')")
                                     .arg(QLatin1String(column)))
                      ->toInt(),
                  0);
    }
    // (The process points have no frequencies.)
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Point WHERE FlagKey = '0' AND LBLZ1 IN ('0', '')"))
                  ->toInt(),
              0);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT MultCoef1 FROM Machine WHERE Name = 'Cooling Water Pump P-101'"))
                  ->toInt(),
              5); // vanes

    // The pump's drive-end horizontal direction: healthy a year ago, in danger now.
    const qint32 pumpDe = db.SelectValue(QStringLiteral(
        "SELECT Direction.DirectionID FROM Direction INNER JOIN Point ON Direction.PointID = Point.PointID INNER JOIN "
        "Machine ON Point.MachineID = Machine.MachineID WHERE Machine.Name = 'Cooling Water Pump P-101' AND "
        "Point.Name = 'Pump DE' AND Direction.Name = 'H'"))->toInt();
    // The lists of the series are used from index 1, the oldest round and the baseline, to index
    // 24, the newest.
    const TrendSeries s = ReadOk(ReadTrendSeries(db, pumpDe, 24, 24, true, false));
    ASSERT_TRUE(s.AnyPoints());
    ASSERT_EQ(s.OverallCount, 24);
    EXPECT_TRUE(s.Overall[1].Baseline);
    EXPECT_EQ(s.Overall[6].Colour, AlarmColour::Ok);
    EXPECT_EQ(s.Overall[24].Colour, AlarmColour::Danger);
    EXPECT_EQ(s.Bearing[24].Colour, AlarmColour::Danger);
    EXPECT_EQ(s.Envelope[24].Colour, AlarmColour::Danger);
    EXPECT_EQ(s.Envelope[6].Colour, AlarmColour::Ok);
    bool warned = false;
    // Looks between the healthy round 6 and the dangerous round 24. At least one Warning is needed
    // there, so the trend may not jump straight from Ok to Danger.
    for (int k = 7; k < 24; ++k)
        warned = warned || s.Overall[k].Colour == AlarmColour::Warning;
    EXPECT_TRUE(warned);
    // The newest round falls within the last day itself, between 46000.1 and 46000.7, while the
    // manual values above stay below 46000.
    EXPECT_NEAR(s.Overall[24].MeasDate, 46000.4, 0.3);

    // Its newest spectrum carries the defect at the outer-race frequency.
    StoredSpectrum spectrum;
    ASSERT_TRUE(ReadSpectrumData(db, s.Overall[24].DataID, spectrum));
    EXPECT_EQ(spectrum.LineCount, 1000);
    const double bpfo = 3.585 * 24.75;
    const size_t line = static_cast<size_t>(std::lround(bpfo / 1.25));
    float nearBpfo = 0;
    for (size_t k = line - 2; k <= line + 2; ++k)
        nearBpfo = std::max(nearBpfo, spectrum.Lines[k]);
    EXPECT_GT(nearBpfo, 1.5f);

    // A healthy direction stays healthy.
    LatestValues healthy;
    // The query names neither point nor direction, so the check holds for whichever direction of
    // this pump comes back.
    const qint32 p102 = db.SelectValue(QStringLiteral(
        "SELECT Direction.DirectionID FROM Direction INNER JOIN Point ON Direction.PointID = Point.PointID INNER JOIN "
        "Machine ON Point.MachineID = Machine.MachineID WHERE Machine.Name = 'Process Pump P-102'"))->toInt();
    ReadTrendValues(db, p102, true, healthy);
    EXPECT_EQ(healthy.Overall.Colour, AlarmColour::Ok);

    // Every day note tells what was seen and done that day: the pump's
    // bearing defect and the work on it, the fan's unbalance, the healthy
    // pump's rounds. The notes are the days of the rounds and readings.
    {
        const auto rows = db.Select(QStringLiteral(
            "SELECT Machine.Name, NotePad.NoteDate, NotePad.Notes FROM NotePad INNER JOIN Machine ON "
            "Machine.MachineID = NotePad.MachineID ORDER BY Machine.Name, NotePad.NoteDate"));
        ASSERT_TRUE(rows);
        // 72 notes for three machines with 24 rounds each, plus 24 for the days of the manual
        // readings, make 96.
        EXPECT_EQ(rows->rows.size(), 3 * 24 + 24);
        QMap<QString, QString> newest;
        QMap<QString, QString> all;
        for (const QVariantList &row : rows->rows) {
            QTextDocument note;
            // The notes are stored as RTF. Converting them first makes the length check below
            // count readable text and not markup.
            ReadRtf(note, row.value(2).toByteArray());
            const QString text = note.toPlainText().trimmed();
            EXPECT_GT(text.size(), 20) << row.value(0).toString().toStdString() << " " << row.value(1).toDouble();
            // Rows arrive in date order within a machine, so each one overwrites the one before
            // and the latest note remains. Without the ORDER BY this map would hold an arbitrary
            // note.
            newest[row.value(0).toString()] = text;
            all[row.value(0).toString()] += text + QLatin1Char('\n');
        }
        const QString pump = newest.value(QStringLiteral("Cooling Water Pump P-101"));
        EXPECT_TRUE(all.value(QStringLiteral("Cooling Water Pump P-101")).contains(QStringLiteral("Spare bearing SKF 6205 ordered")));
        EXPECT_TRUE(all.value(QStringLiteral("Cooling Water Pump P-101")).contains(QStringLiteral("Pump DE: the defect keeps growing")));
        EXPECT_TRUE(all.value(QStringLiteral("Cooling Water Pump P-101")).contains(QStringLiteral("bearing temperature is in its warning")));
        EXPECT_TRUE(all.value(QStringLiteral("Supply Fan F-201")).contains(QStringLiteral("unbalance")));
        EXPECT_TRUE(all.value(QStringLiteral("Supply Fan F-201")).contains(QStringLiteral("blades cleaned")));
        EXPECT_TRUE(newest.value(QStringLiteral("Process Pump P-102")).contains(QStringLiteral("levels normal")));
    }

    // A database with plants is never filled again.
    EXPECT_FALSE(FillDemonstrationDatabase(db, options, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    db.Close();
    // Returns true although nothing is added: the result tells that the file can be used, not that
    // it was filled. The plant count of 1 after reopening shows that no second plant was written.
    EXPECT_TRUE(FillDemonstrationDatabaseIfEmpty(path));
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant"))->toInt(), 1);
}

TEST(DemonstrationData, StartUpFillsAnEmptyFileOnceAndRefusesOthers)
{
    const QString path = EmptyDatabase();
    EXPECT_TRUE(FillDemonstrationDatabaseIfEmpty(path));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    // No options are passed on this path, so only a lower bound is checked.
    EXPECT_GT(db.SelectValue(QStringLiteral("SELECT count(*) FROM Data"))->toInt(), 500);
    db.Close();
    // Nothing was created at this path, and a file that is not there must be refused.
    EXPECT_FALSE(FillDemonstrationDatabaseIfEmpty(TestScratchFolder(QStringLiteral("none")) + QStringLiteral("/x.ov3")));
}
