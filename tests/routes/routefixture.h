#pragma once

#include "../database/hierarchyfixture.h"
#include "database/routestore.h"

// A small hierarchy for the route tests:
//   plant A: machine M1 with a vibration point V (directions H, V), a
//            vibration point X holding a triaxial group, a process point P,
//            a temperature point T and a speed point Z; machine M2 with one
//            vibration point and one direction;
//   plant B: no machines;
// and routes of every kind: "Weekly" (route), "Pumps" (filter), "Imported"
// (kind 2, as another program leaves it).
class RouteDatabase : public HierarchyDatabase
{
protected:
    void SetUp() override
    {
        HierarchyDatabase::SetUp();
        plantA = Plant(QStringLiteral("A"));
        plantB = Plant(QStringLiteral("B"));
        m1 = Machine(plantA, QStringLiteral("M1"));
        m2 = Machine(plantA, QStringLiteral("M2"));
        pointV = Point(m1, QStringLiteral("V"));
        dirH = Direction(pointV, QStringLiteral("H"));
        dirV = Direction(pointV, QStringLiteral("V"));
        pointX = Point(m1, QStringLiteral("X"));
        triaxial = Triaxial(pointX); // triaxial, triaxial + 1, triaxial + 2
        pointP = Point(m1, QStringLiteral("P"), 1);
        pointT = Point(m1, QStringLiteral("T"), 2);
        pointZ = Point(m1, QStringLiteral("Z"), 3);
        pointM2 = Point(m2, QStringLiteral("W"));
        dirM2 = Direction(pointM2, QStringLiteral("A"));
        weekly = NewRoute(QStringLiteral("Weekly"), RouteKind::Route);
        pumps = NewRoute(QStringLiteral("Pumps"), RouteKind::Filter);
        ASSERT_TRUE(db.Insert(QStringLiteral("Route"),
                              {{QStringLiteral("RRName"), QStringLiteral("Imported")}, {QStringLiteral("RRDir"), 2}},
                              nullptr));
        imported = static_cast<qint32>(db.LastInsertKey());
    }

    qint32 NewRoute(const QString &name, qint32 kind)
    {
        qint32 key = 0;
        const auto rows = InsertRoute(db, name, kind, &key);
        EXPECT_TRUE(rows && *rows == 1) << db.LastError().description.toStdString();
        return key;
    }
    qint32 AddM1(qint32 route)
    {
        qint32 rfid = 0;
        EXPECT_EQ(AddMachineToRoute(db, route, m1, plantA, rfid), RouteAddition::Added)
            << db.LastError().description.toStdString();
        return rfid;
    }
    qint64 RouteRows()
    {
        return Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM RPlant) + (SELECT COUNT(*) FROM RMachine) + "
                                    "(SELECT COUNT(*) FROM RPoint) + (SELECT COUNT(*) FROM RDirection)"));
    }

    qint32 plantA = 0, plantB = 0, m1 = 0, m2 = 0;
    qint32 pointV = 0, dirH = 0, dirV = 0, pointX = 0, triaxial = 0, pointP = 0, pointT = 0, pointZ = 0;
    qint32 pointM2 = 0, dirM2 = 0;
    qint32 weekly = 0, pumps = 0, imported = 0;
};

// The manual-measurement route: "Weekly" with machine M1 (process point P in
// "bar", last value 12.5) and machine M2 (process point Q in "m³/h", no value).
class ManualRouteDatabase : public RouteDatabase
{
protected:
    void SetUp() override
    {
        RouteDatabase::SetUp();
        pointQ = Point(m2, QStringLiteral("Q"), 1);
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = 'bar' WHERE PointID = ?"), {pointP}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = ? WHERE PointID = ?"),
                               {QStringLiteral("m\u00B3/h"), pointQ}));
        ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), pointP},
                                                         {QStringLiteral("MeasDate"), 45000.5},
                                                         {QStringLiteral("MEValue"), 12.5}}));
        AddM1(weekly);
        qint32 rfid = 0;
        ASSERT_EQ(AddMachineToRoute(db, weekly, m2, plantA, rfid), RouteAddition::Added);
    }

    qint32 pointQ = 0;
};
