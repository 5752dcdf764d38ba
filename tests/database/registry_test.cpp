/*
 * Checks the database files that are built at first start: the settings registry, the template and
 * the demo database. The tests call the prepare or create function, then open the resulting file
 * through a separate DbConnection and compare rows, column defaults, relations and refusals with
 * fixed values. The registry and template tests also close the file and prepare it a second time,
 * to show that existing content survives. Files in the program folder and the settings store are
 * shared state, so the registry expectations need a registry that did not exist before.
 */
#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/dbmessages.h"
#include "database/firststart.h"
#include "database/schemadefinition.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

// The steps build on each other: the default rows are read first, then come the refused inserts,
// one accepted insert and the cascade. Moving a step changes the row counts and the key expected
// later.
TEST(SettingsDatabase, NewRegistryHoldsTheDefaultRowsAndRefusesWhatJetRefused)
{
    ASSERT_TRUE(PrepareSettingsDatabase());
    EXPECT_EQ(GetSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseID")), QStringLiteral("1"));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(ProgramFile(QStringLiteral("Orvanta.dat"))));

    auto servers = db.Select(QStringLiteral("SELECT ServerID, ServerName, Driver, IsActive FROM Server ORDER BY rowid"));
    // ASSERT rather than EXPECT, because rows[3] is indexed next and would be out of range with
    // fewer than four rows.
    ASSERT_EQ(servers->Count(), 4);
    EXPECT_EQ(servers->rows[3][1].toString(), QStringLiteral("MS Access"));
    EXPECT_EQ(servers->rows[3][2].toString(), QStringLiteral("{Microsoft Access Driver (*.mdb)}"));
    // Jet stores a true Yes/No value as -1, and the SQLite copy keeps that number instead of 1.
    EXPECT_EQ(servers->rows[0][3].toInt(), -1);
    auto demo = db.Select(QStringLiteral("SELECT RegisterID, OrvantaName, ServerID, Name, Password, Service, ReadOnly FROM Register"));
    ASSERT_EQ(demo->Count(), 1);
    EXPECT_EQ(demo->rows[0][0].toInt(), 1);
    EXPECT_EQ(demo->rows[0][1].toString(), QStringLiteral("DemoOrvanta"));
    // The stored path is absolute and depends on the program folder, so the expected text has to
    // be built at run time.
    EXPECT_EQ(demo->rows[0][3].toString(), ProgramFolder() + QStringLiteral("/Data/DemoOrvanta.ov3"));
    EXPECT_TRUE(demo->rows[0][4].isNull());
    EXPECT_EQ(demo->rows[0][5].toString(), QStringLiteral("MS Access"));
    EXPECT_EQ(demo->rows[0][6].toInt(), -1);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Code WHERE CodeName = '0'"))->toInt(), 60);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT CodeName FROM Code WHERE CodeNo = 4"))->toString(),
              QStringLiteral("Bearing super-heated"));
    auto setting = db.Select(QStringLiteral("SELECT * FROM Setting"));
    ASSERT_EQ(setting->Count(), 1);
    // Positions count from zero and SELECT * returns columns in declared order, so this pins
    // Header10 as the tenth column.
    EXPECT_EQ(setting->columns.at(9), QStringLiteral("Header10"));
    // The doubled backslash is one backslash in the stored RTF. Its \fs sizes are in half-points,
    // so \fs29 means 14.5 point.
    EXPECT_TRUE(setting->Value(0, QStringLiteral("Header6")).toString().contains(QLatin1String("\\fs29 TREND REPORT \\par")));
    EXPECT_TRUE(setting->Value(0, QStringLiteral("Header1")).toString().contains(QLatin1String("for [\\fs20 DBas]")));

    struct Refusal
    {
        const char *name;
        DbValues values;
        qint32 number;
    };
    // Each row breaks one rule. For example, "demoorvanta" differs from the default DemoOrvanta
    // only in case and still counts as a duplicate, and ServerID 5 has no match among the Server
    // rows.
    const Refusal refusals[] = {
        {"display name taken, in other letters",
         {{QStringLiteral("OrvantaName"), QStringLiteral("demoorvanta")}, {QStringLiteral("ServerID"), 4}},
         DbErrorNumber::DuplicateKey},
        {"unknown server kind", {{QStringLiteral("OrvantaName"), QStringLiteral("B")}, {QStringLiteral("ServerID"), 5}},
         DbErrorNumber::RelatedRecordRequired},
        {"empty name",
         {{QStringLiteral("OrvantaName"), QStringLiteral("C")}, {QStringLiteral("ServerID"), 4},
          {QStringLiteral("Name"), QString(QLatin1String(""))}},
         DbErrorNumber::ZeroLengthText},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(db.Insert(QStringLiteral("Register"), r.values));
        // Read straight after the failed insert, so the number belongs to this case and not to
        // another statement.
        EXPECT_EQ(db.LastError().number, r.number);
    }
    QVariant key;
    ASSERT_TRUE(db.Insert(QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), QStringLiteral("Second")},
                                                       {QStringLiteral("ServerID"), 2},
                                                       {QStringLiteral("Password"), QString(QLatin1String(""))}},
                          &key));
    // The default row has key 1 and the new one gets 2, so the refused inserts above used up no
    // numbers.
    EXPECT_EQ(key.toInt(), 2);
    EXPECT_FALSE(db.Insert(QStringLiteral("Code"), {{QStringLiteral("CodeNo"), 65}, {QStringLiteral("CodeName"), QString(40, QLatin1Char('x'))}}));
    // Register holds two rows here, the default one and "Second" on server 2. Deleting server 4
    // also removes its Register row, which leaves one.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Server WHERE ServerID = 4")));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Register"))->toInt(), 1);

    // An existing registry is never touched.
    db.Close();
    // The value 7 acts as a marker: building a new registry sets this setting to 1, as checked at
    // the start, so reading 7 afterwards shows that nothing was rebuilt.
    SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseID"), QStringLiteral("7"));
    EXPECT_TRUE(PrepareSettingsDatabase());
    EXPECT_EQ(GetSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseID")), QStringLiteral("7"));
}

TEST(TemplateDatabase, FirstStartCreatesAndUpgradesItAndLaterStartsKeepItsRows)
{
    PrepareTemplateDatabase();
    const QString path = ProgramFile(QStringLiteral("Template.tp8"));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    for (const TableDef &t : TemplateTables()) {
        QStringList expected;
        for (const ColumnDef &c : t.columns)
            expected << c.name;
        // Only the leading columns are compared, so a table may have further columns after the
        // defined ones. A missing or reordered column still fails, since mid() then returns a
        // different list.
        EXPECT_EQ(db.TableColumns(t.name).mid(0, expected.size()), expected) << t.name.toStdString();
    }
    EXPECT_FALSE(db.TableExists(QStringLiteral("Plant")));
    EXPECT_TRUE(db.TableExists(QStringLiteral("MEData")));
    EXPECT_TRUE(db.TableExists(QStringLiteral("GMEData")));
    // GMEData has its relation to Point, not the one to the missing GMachine.
    auto fks = db.Select(QStringLiteral("SELECT \"table\" FROM pragma_foreign_key_list('GMEData')"));
    ASSERT_EQ(fks->Count(), 1);
    EXPECT_EQ(fks->rows[0][0].toString(), QStringLiteral("Point"));
    EXPECT_TRUE(db.TableColumns(QStringLiteral("Direction")).contains(QStringLiteral("REVIV_UnitName")));

    QVariant machine;
    // With no values given, every column read back below shows its schema default.
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {}, &machine));
    auto m = db.Select(QStringLiteral("SELECT Name, ValueRPM, MachSpeedRef, LblMult3, BeltInCoef, TreeOrder FROM Machine"));
    EXPECT_EQ(m->rows[0][0].toString(), QStringLiteral("M"));
    EXPECT_EQ(m->rows[0][1].toDouble(), 50.0);
    EXPECT_EQ(m->rows[0][2].toInt(), 2);
    EXPECT_EQ(m->rows[0][3].toString(), QStringLiteral("Multiply3"));
    EXPECT_EQ(m->rows[0][4].toInt(), 2);
    // This default lies just under the signed 32-bit limit of 2147483647, so toInt() can still
    // hold it.
    EXPECT_EQ(m->rows[0][5].toInt(), 2147480000);
    QVariant point;
    // The returned keys link machine, point and direction into one chain, which the delete further
    // down relies on.
    ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}}, &point));
    auto p = db.Select(QStringLiteral("SELECT Name, LblPointSpeed, lblZ1, PointSpeedCoef, BearInner4 FROM Point"));
    EXPECT_EQ(p->rows[0][0].toString(), QStringLiteral("P"));
    EXPECT_EQ(p->rows[0][2].toString(), QStringLiteral("GM"));
    EXPECT_EQ(p->rows[0][4].toInt(), -1);
    ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point}}));
    auto d = db.Select(QStringLiteral("SELECT Name, RSampleNos, RFmax, RResolution, NarrowAL6 FROM Direction"));
    EXPECT_EQ(d->rows[0][0].toString(), QStringLiteral("D"));
    EXPECT_EQ(d->rows[0][3].toDouble(), 0.5);
    EXPECT_EQ(d->rows[0][4].toDouble(), 255.0);
    // No point has key 999, so the relation to Point must refuse the row.
    EXPECT_FALSE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), 999}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("MachDesc"), {{QStringLiteral("MachineID"), machine}}));
    // The delete cascades from Machine through Point to Direction, leaving no directions. The
    // MachDesc row carries the same machine key yet stays, so that table does not follow the
    // cascade.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Machine")));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Direction"))->toInt(), 0);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM MachDesc"))->toInt(), 1);

    // Marks every InfoDB row. After the second preparation all three must still read 'kept'; a
    // recreated file would have lost the mark.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = 'kept'")));
    db.Close();
    PrepareTemplateDatabase();
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM InfoDB WHERE Value = 'kept'"))->toInt(), 3);
}

TEST(TemplateDatabase, CreatingOverAnExistingFileShowsTheErrorAndKeepsTheFile)
{
    QString title;
    // The handler captures title by reference, so it must not stay installed after this test's
    // locals are gone.
    SetDbMessageHandler([&](const QString &t, const QString &, DbMessageIcon) { title = t; });
    const QString path = TestScratchFolder(QStringLiteral("tpl")) + QStringLiteral("/x.tp8");
    {
        // The inner block destroys the QFile, which flushes and closes it, so the bytes are on
        // disk before the create call meets the file.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    EXPECT_FALSE(CreateTemplateDatabase(path));
    EXPECT_EQ(title, QStringLiteral("CreateTemplate"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that the refused call neither truncated the file nor wrote
    // to it.
    EXPECT_EQ(f.readAll(), QByteArray("keep"));
    SetDbMessageHandler({});
}

TEST(DemoDatabase, FirstStartCreatesItWithTheFullSchema)
{
    ASSERT_TRUE(PrepareDemoDatabase());
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(DemoDatabasePath()));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Value FROM InfoDB"))->toString(), QStringLiteral("11"));
    // One table and one column are sampled here, unlike the template test, which walks through all
    // defined tables.
    EXPECT_TRUE(db.TableExists(QStringLiteral("EnvelopeData")));
    EXPECT_TRUE(db.TableColumns(QStringLiteral("NotePad")).contains(QStringLiteral("BalancingData")));
}
