#pragma once

#include "common/messages.h"
#include "common/settingsstore.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "tests/database/hierarchyfixture.h"

#include <QStringList>

// A measurement database with a plant and a machine, open both on `db` (for
// setting up and checking) and as the current database (what the dialogs use).
class KinematicsDatabase : public HierarchyDatabase
{
protected:
    void SetUp() override
    {
        HierarchyDatabase::SetUp();
        SetHzText(QStringLiteral("Hz"));
        SetRpmText(QStringLiteral("RPM"));
        machine = Machine(Plant());
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    }
    void TearDown() override { CurrentDatabase.Connection->Close(); }

    MachineKinematicsRecord Kinematics()
    {
        MachineKinematicsRecord r;
        EXPECT_TRUE(ReadMachineKinematics(db, machine, r));
        return r;
    }
    void SetKinematics(const std::function<void(MachineKinematicsRecord &)> &change)
    {
        MachineKinematicsRecord r = Kinematics();
        change(r);
        ASSERT_TRUE(SaveMachineKinematics(db, machine, r)) << db.LastError().description.toStdString();
    }
    // A point at `coefficient` x the machine's primary (reference 0) or secondary speed.
    qint32 SpeedPoint(const QString &name, float coefficient, quint8 reference = 0)
    {
        const qint32 p = Point(machine, name);
        EXPECT_TRUE(SavePointSpeed(db, p, coefficient, reference, name));
        return p;
    }

    qint32 machine = 0;
    QStringList errors;
};
