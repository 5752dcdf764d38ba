/*
 * Builds a new database file for every test and walks down its hierarchy, keeping each row's key
 * because the next level needs it as its parent. Tests then write the records from Spectrum under
 * a direction and look at the stored rows through Count. The point member is shared state:
 * AddDirection hangs new directions on whatever point it holds, so a test can redirect it to build
 * under another machine.
 */
#pragma once

#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/measurementcommon.h"
#include "database/measurementrecords.h"
#include "database/upgradeaccess.h"
#include "outcomes.h"
#include "testfolder.h"

#include <gtest/gtest.h>

#include <vector>

// A fresh measurement database with one plant, one machine (25 Hz), one point
// and two directions, for the measurement data-access tests.
class MeasurementDb : public ::testing::Test
{
protected:
    // The tables must exist and be upgraded before the connection opens and rows go in. A failed
    // ASSERT here ends the set-up, and GoogleTest then skips the test body.
    void SetUp() override
    {
        path = TestScratchFolder(QStringLiteral("measurement")) + QStringLiteral("/m.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant A")}}, &key));
        plant = key.toInt();
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                          {QStringLiteral("Name"), QStringLiteral("Pump 1")},
                                                          {QStringLiteral("ValueRPM"), 25.0},
                                                          {QStringLiteral("ValueRPMs"), 0.5}},
                              &key));
        machine = key.toInt();
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                        {QStringLiteral("Name"), QStringLiteral("Motor DE")},
                                                        {QStringLiteral("PointSpeedCoef"), 2.0},
                                                        {QStringLiteral("PointSpeedRef"), 0}},
                              &key));
        point = key.toInt();
        // Only possible once point is set, since AddDirection reads it as the parent key.
        direction = AddDirection(QStringLiteral("H"));
        other = AddDirection(QStringLiteral("V"));
    }

    // Adds a direction to the current point and returns its key. Only the overall limits, the
    // alarm unit and the average can be chosen; the g limits and narrow-band limits are the same
    // for every direction.
    qint32 AddDirection(const QString &name, float w = 4.5f, float d = 7.1f, qint32 alarmUnit = 1, float average = 0)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                            {QStringLiteral("Name"), name},
                                                            {QStringLiteral("OverallW"), double(w)},
                                                            {QStringLiteral("OverallD"), double(d)},
                                                            {QStringLiteral("OverallWg"), 3.0},
                                                            {QStringLiteral("OverallDg"), 6.0},
                                                            {QStringLiteral("NarrowAL1"), 0.5},
                                                            {QStringLiteral("NarrowAL2"), 1.0},
                                                            {QStringLiteral("AlarmUnit"), alarmUnit},
                                                            {QStringLiteral("AlarmAverage"), double(average)}},
                              &key));
        return key.toInt();
    }

    // Makes a record without touching the database. NoLines and SpecData come from the same
    // vector, so they agree. The totals are not calculated from the lines: they are fixed, except
    // that the velocity pair follows rmsV, where 2.0 gives a peak of 2.8284. Tests overwrite
    // single fields afterwards.
    static MeasurementRecord Spectrum(double date, std::vector<float> lines, float spacing = 1.25f, float rmsV = 2.0f)
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = date + 1;
        r.UnitCode = 2;
        r.NoLines = static_cast<qint32>(lines.size());
        r.BandWidth = spacing;
        r.TotalRMSD = 0.01f;
        r.TotalRMSV = rmsV;
        r.TotalRMSA = 0.3f;
        r.TotalPeakD = 0.014f;
        r.TotalPeakV = rmsV * 1.4142f;
        r.TotalPeakA = 0.42f;
        r.BC = 1.5f;
        r.MeasSpeed = 24.5f;
        r.Sensitivity = 100;
        r.SpecData = EncodeStoredValues(lines.data(), static_cast<qsizetype>(lines.size()));
        return r;
    }

    qint64 Count(const QString &sql, const QVariantList &values = {})
    {
        // -1 stands for a query that gave no value, so it cannot be mistaken for a count of zero.
        auto v = db.SelectValue(sql, values);
        return v ? v->toLongLong() : -1;
    }

    QString path;
    DbConnection db;
    qint32 plant = 0, machine = 0, point = 0, direction = 0, other = 0;
};
