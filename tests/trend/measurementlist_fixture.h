#pragma once

// The trend fixture's machine with manual-entry points for the measurement
// lists: a process point (limits 20/80 warning, 10/100 danger), a
// temperature point without limits and a speed point in "RPM" (stored in Hz,
// danger high 30 Hz), each with values on the fixture's last day.

#include "trend_fixture.h"

#include "database/measurementcommon.h"

#include <QLocale>
#include <QProcess>

namespace trendtest {

// The last day of the rising trend (its midnight) and its spectrum's time.
constexpr double kLastDay = 46007.0;

struct ListFixture : Fixture
{
    QVariant process, temperature, speed;
    std::vector<qint32> manualIds; // process, temperature, speed (the later process value last)

    QVariant ManualPoint(const QString &name, const QString &kind, const QString &unit, double dangerHigh,
                         double warningHigh, double dangerLow, double warningLow, int order)
    {
        QVariant key;
        EXPECT_TRUE(Db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                          {QStringLiteral("Name"), name},
                                                          {QStringLiteral("FlagKey"), kind},
                                                          {QStringLiteral("BearType1"), unit},
                                                          {QStringLiteral("CoefBSF1"), dangerHigh},
                                                          {QStringLiteral("CoefFTF1"), warningHigh},
                                                          {QStringLiteral("CoefBPFI1"), dangerLow},
                                                          {QStringLiteral("CoefBPFO1"), warningLow},
                                                          {QStringLiteral("CoefFTF2"), 200.0},
                                                          {QStringLiteral("TreeOrder"), order}},
                                &key));
        return key;
    }

    qint32 ManualValue(const QVariant &point, double date, double value)
    {
        QVariant key;
        EXPECT_TRUE(Db().Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                                           {QStringLiteral("MeasDate"), date},
                                                           {QStringLiteral("TransDate"), date},
                                                           {QStringLiteral("MEValue"), value}},
                                &key));
        return key.toInt();
    }

    void AddManualPoints()
    {
        process = ManualPoint(QStringLiteral("Pressure"), QStringLiteral("1"), QStringLiteral("bar"), 100, 80, 10,
                              20, 2);
        temperature = ManualPoint(QStringLiteral("Bearing temp"), QStringLiteral("2"), QStringLiteral("\u00B0C"), 0, 0,
                                  0, 0, 3);
        speed = ManualPoint(QStringLiteral("Shaft"), QStringLiteral("3"), QStringLiteral("RPM"), 30, 0, 0, 0, 4);
        ManualValue(process, kLastDay - 3 + 0.5, 50);
        ManualValue(process, kLastDay + 0.2, 85);
        manualIds.push_back(ManualValue(process, kLastDay + 0.9, 90)); // the later value of the day
        manualIds.push_back(ManualValue(temperature, kLastDay + 0.4, 61.5));
        manualIds.push_back(ManualValue(speed, kLastDay + 0.4, 25));
    }

    // One ordinary spectrum of `direction` whose overall velocity is `overall` mm/s.
    qint32 AddSpectrum(const QVariant &direction, double date, float overall)
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = date;
        r.UnitCode = 2;
        r.MeasSpeed = 25;
        r.BC = 0.2f;
        r.NoLines = 100;
        r.BandWidth = 5;
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = overall;
        r.TotalRMSA = 0.2f;
        r.TotalPeakD = 0.02f;
        r.TotalPeakV = 1.4f * overall;
        r.TotalPeakA = 0.3f;
        r.SpecData = FloatBlob(std::vector<float>(100, 0.1f));
        EXPECT_TRUE(IsWritten(SaveSpectrumData(Db(), direction.toInt(), r)));
        return Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    }

    // A column of the database file read by the sqlite3 program itself.
    QStringList Sqlite3(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {Db().FilePath(), sql});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

// The list tests: the fixture's database with the rising trend and the
// manual-entry points, and every window, hook and setting gone afterwards.
class ListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Open();
        if (HasFatalFailure())
            return;
        F.AddRisingTrend();
        F.AddManualPoints();
    }
    void TearDown() override
    {
        for (QWidget *w : OpenWindows())
            delete w;
        SetWarningHook(nullptr);
        QLocale::setDefault(QLocale::c());
        CloseCurrentDatabase();
    }

    ListFixture F;
};

} // namespace trendtest
