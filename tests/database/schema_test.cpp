#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/schemadefinition.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
QString NewPath(const QString &name)
{
    return TestScratchFolder(QStringLiteral("schema")) + QLatin1Char('/') + name;
}

int CountRows(DbConnection &db, const QString &sql)
{
    auto v = db.SelectValue(sql);
    return v ? v->toInt() : -1;
}
} // namespace

TEST(MeasurementSchema, NewFileHasTheBaseTablesColumnsAndRelations)
{
    const QString path = NewPath(QStringLiteral("new.ov3"));
    ASSERT_TRUE(CreateAccessDatabase(path));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    int columns = 0;
    int relations = 0;
    for (const TableDef &t : MeasurementBaseTables()) {
        QStringList expected;
        for (const ColumnDef &c : t.columns)
            expected << c.name;
        EXPECT_EQ(db.TableColumns(t.name), expected) << t.name.toStdString();
        columns += static_cast<int>(expected.size());
        relations += CountRows(db, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('%1')").arg(t.name));
    }
    EXPECT_EQ(columns, 253);
    EXPECT_EQ(relations, 20);
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'")), 16);
    EXPECT_FALSE(db.TableExists(QStringLiteral("InfoDB")));
}

TEST(MeasurementSchema, UpgradeAddsTheLaterTablesAndTheVersion)
{
    const QString path = NewPath(QStringLiteral("up.ov3"));
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    for (const char *t : {"AlarmStatus", "MEData", "GMEData", "NarrowBand", "TimeSignalData", "EnvelopeData", "InfoDB"})
        EXPECT_TRUE(db.TableExists(QLatin1String(t))) << t;
    auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB ORDER BY rowid"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 3);
    EXPECT_EQ(rows->rows[0][0].toString(), QStringLiteral("Version"));
    EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("11"));
    EXPECT_EQ(rows->rows[1][0].toString(), QStringLiteral("Create"));
    EXPECT_EQ(rows->rows[2][0].toString(), QStringLiteral("Last Upgrade"));
}
