/*
 * Creates an on-disk measurement database for a test, fills it with one small machine tree and
 * writes spectra into it. Open builds the file, upgrades its schema, opens it as the current
 * database and inserts plant, machine, point and directions in that order, because the key from
 * one insert is the foreign key of the next. AddSpectrum then stores measurements through the
 * program's own writer, with PeakLines as a ready source of lines. BandTest runs Open before each
 * test body and closes the database after it; the connection is the global CurrentDatabase one, so
 * everything in a test shares it.
 */
#pragma once

#include "floatblob.h"

// A measurement database for the narrow-band tests: plant "Works", machine
// "Pump" with full kinematics (primary 25 Hz, secondary ratio 0.5, motor on
// the secondary shaft, 50 Hz line, 4 poles, 28 bars, belt on the primary
// shaft, multiplier 1 = twice the primary speed), point "P1" at twice the
// primary speed with a 20-tooth gear and bearing 1 defined, and three
// directions "H", "V", "A" (velocity, RMS).

#include "common/ui/windowregistry.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/measurementwriters.h"
#include "database/upgradeaccess.h"
#include "outcomes.h"
#include "testfolder.h"

#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace bandtest {

using ::FloatBlob;

struct BandFixture
{
    QVariant plant, machine, point, dirH, dirV, dirA;

    DbConnection &Db() { return *CurrentDatabase.Connection; }

    // A failed ASSERT leaves Open early with the later keys still unset. googletest sees the fatal
    // failure raised during SetUp and skips the test body, so no test runs on half a tree.
    void Open()
    {
        const QString path = TestScratchFolder(QStringLiteral("db")) + QStringLiteral("/bands.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        // The upgrade works on the path, before the connection opens the file.
        UpgradeAccessSchema(path);
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Works")}}, &plant));
        // The values give derived frequencies that are easy to check: 25 x 0.5 = 12.5 Hz on the
        // secondary shaft, 28 bars x 12.5 = 350 Hz, and 2 x 25 = 50 Hz for multiplier 1.
        ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                {{QStringLiteral("PlantID"), plant},
                                 {QStringLiteral("Name"), QStringLiteral("Pump")},
                                 {QStringLiteral("ValueRPM"), 25.0},
                                 {QStringLiteral("LblRPM"), QStringLiteral("RPM")},
                                 {QStringLiteral("ValueRPMs"), 0.5},
                                 {QStringLiteral("LblRPMs"), QStringLiteral("RPMs")},
                                 {QStringLiteral("MachSpeedRef"), 1},
                                 {QStringLiteral("ValueLF"), 50.0},
                                 {QStringLiteral("LblLF"), QStringLiteral("LF")},
                                 {QStringLiteral("NosOfPole"), 4},
                                 {QStringLiteral("LblPPFreq"), QStringLiteral("PP")},
                                 {QStringLiteral("NosOfBars"), 28},
                                 {QStringLiteral("LblRBPFreq"), QStringLiteral("RBP")},
                                 {QStringLiteral("BeltInCoef"), 0},
                                 {QStringLiteral("DriverDia"), 100.0},
                                 {QStringLiteral("BeltLen"), 1000.0},
                                 {QStringLiteral("LblDriverDefFreq"), QStringLiteral("Belt")},
                                 {QStringLiteral("RefSpeedMult1"), 1},
                                 {QStringLiteral("MultCoef1"), 2.0},
                                 {QStringLiteral("LblMult1"), QStringLiteral("Mult1")}},
                                &machine));
        // The point turns at 2 x 25 = 50 Hz, so the gear gives 20 x 50 = 1000 Hz and the bearing
        // 3.5 x 50 = 175 Hz and 5.5 x 50 = 275 Hz.
        ASSERT_TRUE(Db().Insert(QStringLiteral("Point"),
                                {{QStringLiteral("MachineID"), machine},
                                 {QStringLiteral("Name"), QStringLiteral("P1")},
                                 {QStringLiteral("PointSpeedRef"), 0},
                                 {QStringLiteral("PointSpeedCoef"), 2.0},
                                 {QStringLiteral("lblPointSpeed"), QStringLiteral("0")},
                                 {QStringLiteral("Z1"), 20.0},
                                 {QStringLiteral("lblZ1"), QStringLiteral("GM")},
                                 {QStringLiteral("BearProducer1"), QStringLiteral("SKF")},
                                 {QStringLiteral("BearType1"), QStringLiteral("6205")},
                                 {QStringLiteral("CoefBPFO1"), 3.5},
                                 {QStringLiteral("CoefBPFI1"), 5.5},
                                 {QStringLiteral("CoefFTF1"), 0.4},
                                 {QStringLiteral("CoefBSF1"), 2.3}},
                                &point));
        dirH = Direction(QStringLiteral("H"), 1);
        dirV = Direction(QStringLiteral("V"), 2);
        dirA = Direction(QStringLiteral("A"), 3);
    }

    // Needs point to be inserted already. EXPECT is used because ASSERT compiles only in functions
    // returning void; a failed insert is recorded and the test goes on.
    QVariant Direction(const QString &name, int order)
    {
        QVariant key;
        EXPECT_TRUE(Db().Insert(QStringLiteral("Direction"),
                                {{QStringLiteral("PointID"), point},
                                 {QStringLiteral("Name"), name},
                                 {QStringLiteral("TreeOrder"), order},
                                 {QStringLiteral("AlarmUnit"), 1},
                                 {QStringLiteral("AlarmAverage"), 50},
                                 {QStringLiteral("OverallW"), 4.5},
                                 {QStringLiteral("OverallD"), 7.1}},
                                &key));
        return key;
    }

    // A spectrum of `lines` (mm/s RMS, spacing `df`) measured on `date`.
    qint32 AddSpectrum(const QVariant &direction, double date, const std::vector<float> &lines, float df,
                       bool baseline = false, qint32 flagByte = 0, qint32 unitCode = 2, float measSpeed = 25)
    {
        MeasurementRecord r;
        r.FlagByte = flagByte;
        r.MeasDate = date;
        // One day after the measurement, so a test can tell which of the two dates it was given.
        r.TransDate = date + 1;
        r.UnitCode = unitCode;
        r.MeasSpeed = measSpeed;
        r.NoLines = qint32(lines.size());
        r.BandWidth = df;
        r.TotalRMSV = 1;
        r.TotalPeakV = 1.4f;
        r.TotalRMSD = 0.01f;
        r.TotalRMSA = 0.1f;
        r.SpecData = FloatBlob(lines);
        EXPECT_TRUE(IsWritten(SaveSpectrumData(Db(), direction.toInt(), r)));
        // The writer's result is used only as success or failure here, so the key is read back as
        // the highest DataID of the direction, which is the row just added.
        const qint32 id =
            Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data WHERE DirectionID = ?"), {direction})->toInt();
        if (baseline) {
            // The baseline mark is set on the stored row afterwards; 255 marks a baseline and 0 an
            // ordinary spectrum.
            EXPECT_TRUE(Db().Execute(QStringLiteral("UPDATE Data SET BaseLine = 255 WHERE DataID = ?"), {id}));
        }
        return id;
    }

    // 600 lines of 0.25 Hz, 0.01 mm/s everywhere but a peak of `height` on line `at`
    // with neighbours of half its height.
    static std::vector<float> PeakLines(int at, float height, int count = 600)
    {
        std::vector<float> lines(size_t(count), 0.01f);
        lines[size_t(at)] = height;
        lines[size_t(at - 1)] = height / 2;
        lines[size_t(at + 1)] = height / 2;
        return lines;
    }
};

class BandTest : public testing::Test
{
protected:
    void SetUp() override { F.Open(); }
    void TearDown() override
    {
        // Windows go first, while the database they may still refer to is open.
        for (QWidget *w : OpenWindows())
            delete w;
        CloseCurrentDatabase();
    }

    BandFixture F;
};

} // namespace bandtest
