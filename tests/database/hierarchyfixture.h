/*
 * Gives each test a measurement database file of its own with a connection open on it, and builds
 * the plant, machine, point and direction tree through helpers that return the key the next level
 * down needs. The insert helpers use EXPECT, so a failed insert is reported with the database's
 * error text and the helper still returns its key variable. Count and Value read results back over
 * the same connection.
 */
#pragma once

#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/hierarchyedit.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <gtest/gtest.h>

// A new measurement database with the current schema, open on `db`.
class HierarchyDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The file has to exist with an upgraded schema before `db` opens it. A failing ASSERT
        // here keeps the test body from running.
        path = TestScratchFolder(QStringLiteral("hierarchy")) + QStringLiteral("/test.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
    }

    qint32 Plant(const QString &name = QStringLiteral("Plant"))
    {
        qint32 key = 0;
        EXPECT_TRUE(AddPlant(db, name, key)) << db.LastError().description.toStdString();
        return key;
    }
    qint32 Machine(qint32 plant, const QString &name = QStringLiteral("Machine"))
    {
        qint32 key = 0;
        EXPECT_TRUE(AddMachine(db, plant, name, key)) << db.LastError().description.toStdString();
        return key;
    }
    qint32 Point(qint32 machine, const QString &name = QStringLiteral("Point"), int kind = 0)
    {
        qint32 key = 0;
        EXPECT_TRUE(AddPoint(db, machine, name, key, kind)) << db.LastError().description.toStdString();
        return key;
    }
    qint32 Direction(qint32 point, const QString &name = QStringLiteral("H"))
    {
        qint32 key = 0;
        EXPECT_TRUE(AddDirection(db, point, name, QString(), QString(), 0, key))
            << db.LastError().description.toStdString();
        return key;
    }
    // Inserts three directions in one call and returns the key of the first; the tests reach the
    // others as key + 1 and key + 2.
    qint32 Triaxial(qint32 point)
    {
        qint32 key = 0;
        EXPECT_TRUE(AddDirection(db, point, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), 1, key))
            << db.LastError().description.toStdString();
        return key;
    }
    qint64 Count(const QString &sql, const QVariantList &values = {})
    {
        // No value gives -1, which no COUNT(*) can return, so a failed query never matches an
        // expected count.
        auto v = db.SelectValue(sql, values);
        return v ? v->toLongLong() : -1;
    }
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        auto v = db.SelectValue(sql, values);
        return v ? *v : QVariant();
    }
    // A spectrum row of a direction at `date`; returns its DataID.
    qint32 Spectrum(qint32 direction, double date, const char *table = "Data")
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QLatin1String(table),
                              {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("MeasDate"), date}}, &key))
            << db.LastError().description.toStdString();
        return key.toInt();
    }

    QString path;
    DbConnection db;
};
