#include "alarmfixture.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "alarms/directionalarm.h"
#include "readok.h"

#include <QFile>
#include <QFileInfo>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// The roll-up through an ODBC connection, whose statements the dialect
// adapter rewrites (joins into comma joins). The SQLite ODBC driver stands in
// for a server, registered in a private odbcinst.ini.
TEST_F(AlarmDb, RollUpThroughAnOdbcSource)
{
#if defined(__SANITIZE_ADDRESS__)
    // The driver manager keeps allocations of libraries it unloads again: not ours to report.
    __lsan_disable();
#endif
    const qint32 plant = AddPlant(), machine = AddMachine(plant), point = AddPoint(machine);
    const qint32 temperature = AddPoint(machine, QStringLiteral("2"), 90, 70);
    const qint32 warning = AddDirection(point), ok = AddDirection(point);
    AddSpectrum(warning, 10, 5.0f);
    AddSpectrum(ok, 10, 1.0f);
    AddEnvelope(ok, 12, 0.1f);
    AddManualValue(temperature, 10, 50);
    db.Close();

    if (!RegisterOdbcSource(QStringLiteral("AlarmTest")))
        GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
    {
        DbConnection odbc;
        ASSERT_TRUE(odbc.OpenOdbc(QStringLiteral("DSN=AlarmTest"))) << odbc.LastError().description.toStdString();
        odbc.SetConnectionString(QStringLiteral("DSN=AlarmTest"));
        ASSERT_TRUE(UpdateAlarmsStatus(odbc, AlarmRollUpHooks()));
        EXPECT_EQ(LastAlarmRollUpCounts().Directions, 2);
        EXPECT_EQ(LastAlarmRollUpCounts().ManualPoints, 1);
        ASSERT_TRUE(StoreAlarmStatusAt(odbc, false, 46000.5));
        double date = 0;
        EXPECT_EQ(ReadOk(EvaluateDirectionAlarm(odbc, ok, true, date, true)), 1);
        EXPECT_EQ(date, 12);
        odbc.Close();
    }
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_EQ(Flag("Direction", "DirectionID", warning), 2);
    EXPECT_EQ(Flag("Direction", "DirectionID", ok), 1);
    EXPECT_EQ(Flag("Point", "PointID", point), 2);
    EXPECT_EQ(Flag("Point", "PointID", temperature), 1);
    EXPECT_EQ(Flag("Machine", "MachineID", machine), 2);
    EXPECT_EQ(Flag("Plant", "PlantID", plant), 2);
    EXPECT_FALSE(ReadAlarmStatus(db)->FlagMustUpdate);
}
