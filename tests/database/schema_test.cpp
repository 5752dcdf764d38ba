/*
 * Checks the schema of measurement files: what a new file contains, what the upgrade adds, and
 * that running the upgrade again leaves the schema alone. The functions under test take a path, so
 * a test creates a file, upgrades it and then opens its own connection to look inside. Where a
 * test changes the file between two upgrades, it closes that connection first. Whole schemas are
 * compared as text dumps, while the three InfoDB rows are read in rowid order and checked by
 * position.
 */
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/schemadefinition.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
// The tests share one folder, and creation refuses a file that already exists, so every caller
// passes a file name of its own.
QString NewPath(const QString &name)
{
    return TestScratchFolder(QStringLiteral("schema")) + QLatin1Char('/') + name;
}

int SchemaCountRows(DbConnection &db, const QString &sql)
{
    auto v = db.SelectValue(sql);
    // A query that yields no value gives -1, which no count can be, so a failed query is not
    // mistaken for zero rows.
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
    // The file is compared with the table definitions, column by column and in order. The fixed
    // totals after the loop guard the definitions themselves: a column dropped from them would
    // vanish from the file too, and the comparison alone would still pass.
    for (const TableDef &t : MeasurementBaseTables()) {
        QStringList expected;
        for (const ColumnDef &c : t.columns)
            expected << c.name;
        EXPECT_EQ(db.TableColumns(t.name), expected) << t.name.toStdString();
        columns += static_cast<int>(expected.size());
        relations += SchemaCountRows(db, QStringLiteral("SELECT count(*) FROM pragma_foreign_key_list('%1')").arg(t.name));
    }
    EXPECT_EQ(columns, 253);
    EXPECT_EQ(relations, 20);
    // SQLite makes sqlite_sequence itself when a table uses AUTOINCREMENT, so it does not count as
    // a table of the schema.
    EXPECT_EQ(SchemaCountRows(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name <> 'sqlite_sequence'")), 16);
    // InfoDB comes with the upgrade, as the next test shows, so a file that was only created has
    // no version yet.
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
    // Ordering by rowid returns the rows in the order they were written, and the checks below rely
    // on those positions.
    auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB ORDER BY rowid"));
    ASSERT_TRUE(rows);
    // This has to be fatal, since the lines below index three rows.
    ASSERT_EQ(rows->Count(), 3);
    EXPECT_EQ(rows->rows[0][0].toString(), QStringLiteral("Version"));
    EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("11"));
    EXPECT_EQ(rows->rows[1][0].toString(), QStringLiteral("Create"));
    EXPECT_EQ(rows->rows[2][0].toString(), QStringLiteral("Last Upgrade"));
}

namespace {
// Includes the SQL text of every object, so it is stricter than StructureDump: two tables with
// equal columns but differently written statements differ here. It suits comparing a file with
// itself.
QString SchemaDump(DbConnection &db)
{
    auto rows = db.Select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    QStringList out;
    for (const auto &r : rows->rows)
        out << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString();
    return out.join(QLatin1Char('\n'));
}
// Every table's columns (name, type, not null, default, key), relations and
// indexes, and the triggers: what the schema is, whatever its SQL text.
QString StructureDump(DbConnection &db)
{
    QStringList out;
    const auto objects = db.Select(QStringLiteral("SELECT type, name FROM sqlite_master ORDER BY type, name"));
    for (const auto &o : objects->rows) {
        const QString type = o.value(0).toString();
        const QString name = o.value(1).toString();
        // Triggers and indexes contribute this line only. The indexes turn up again under their
        // table through index_list.
        out << type + QLatin1Char(' ') + name;
        if (type != QLatin1String("table"))
            continue;
        for (const QString &pragma : {QStringLiteral("table_info"), QStringLiteral("foreign_key_list"),
                                      QStringLiteral("index_list")}) {
            const auto rows = db.Select(QStringLiteral("SELECT * FROM pragma_%1('%2')").arg(pragma, name));
            for (const auto &r : rows->rows) {
                QStringList cells;
                for (const QVariant &v : r)
                    cells << v.toString();
                // A column line looks like "table_info: 47|TrendPlot|BYTE|0|255|0": position,
                // name, type, not null, default, key.
                out << QStringLiteral("  %1: %2").arg(pragma, cells.join(QLatin1Char('|')));
            }
        }
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

// Two ways lead to the current schema: base tables followed by the upgrade, or the current tables
// built at once. A schema change made in only one of them shows up here as a difference between
// the dumps.
TEST(MeasurementSchema, FileCreatedAtTheCurrentSchemaEqualsAnUpgradedBaseFile)
{
    const QString upgraded = NewPath(QStringLiteral("upgraded.ov3"));
    ASSERT_TRUE(CreateAccessDatabase(upgraded));
    ASSERT_TRUE(UpgradeAccessSchema(upgraded, nullptr));
    const QString current = NewPath(QStringLiteral("current.ov3"));
    DbError error;
    ASSERT_TRUE(BuildDatabaseFile(current, CreateCurrentAccessTables, FileUnderConstruction::Existing::Keep, &error))
        << error.description.toStdString();
    // The upgrade runs on the file built at the current schema too, and must succeed there without
    // altering the structure.
    ASSERT_TRUE(UpgradeAccessSchema(current, nullptr));

    DbConnection a;
    DbConnection b;
    ASSERT_TRUE(a.OpenSqlite(upgraded));
    ASSERT_TRUE(b.OpenSqlite(current));
    const QString dump = StructureDump(a);
    // One known line is checked first, because two empty dumps would also be equal.
    EXPECT_TRUE(dump.contains(QLatin1String("table_info: 47|TrendPlot|BYTE|0|255|0"))) << dump.toStdString();
    EXPECT_EQ(StructureDump(b), dump);
}

TEST(MeasurementSchema, SecondUpgradeChangesNoSchemaAndKeepsTheCreateRow)
{
    const QString path = NewPath(QStringLiteral("twice.ov3"));
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    const QString before = SchemaDump(db);
    // Marks the two rows that the next run has to rewrite. The Create row is spared so that its
    // value can be compared later.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = 'old' WHERE Contents <> 'Create'")));
    const QString created = db.SelectValue(QStringLiteral("SELECT Value FROM InfoDB WHERE Contents = 'Create'"))->toString();
    // The upgrade works on the file by path, so this connection is closed first and opened again
    // afterwards.
    db.Close();

    UpgradeAccessSchema(path);
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_EQ(SchemaDump(db), before);
    auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB ORDER BY rowid"));
    ASSERT_EQ(rows->Count(), 3);
    EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("11"));
    // The creation time survives, while the version and the time of the last upgrade have lost
    // their mark.
    EXPECT_EQ(rows->rows[1][1].toString(), created);
    EXPECT_NE(rows->rows[2][1].toString(), QStringLiteral("old"));
}

TEST(MeasurementSchema, UpgradeWidensAReadIndexOfAnOlderFile)
{
    const QString path = NewPath(QStringLiteral("narrow.ov3"));
    ASSERT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    const QString indexColumns = QStringLiteral("SELECT count(*) FROM pragma_index_info('Data_DirectionKindDate')");
    const int wide = SchemaCountRows(db, indexColumns);
    // The index made below has three columns. If the real one were no wider, the test would prove
    // nothing.
    EXPECT_GT(wide, 3);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP INDEX Data_DirectionKindDate")));
    // The replacement keeps the name. An upgrade that only asked whether an index of that name
    // exists would leave these three columns in place.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE INDEX Data_DirectionKindDate ON Data (DirectionID, FlagByte, MeasDate)")));
    db.Close();

    UpgradeAccessSchema(path);
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_EQ(SchemaCountRows(db, indexColumns), wide);
}

TEST(MeasurementSchema, VersionRowsAreCompletedNeverLost)
{
    // The Contents values left in InfoDB before the upgrade, and those expected after it, in row
    // order.
    struct Case
    {
        const char *name;
        QStringList contents;
        QStringList expectedContents;
    };
    // Missing rows are added by position: one row gains two and two rows gain one. Three rows stay
    // as they are, even if their names are not the usual ones.
    const Case cases[] = {
        {"one row", {QStringLiteral("Version")},
         {QStringLiteral("Version"), QStringLiteral("Create"), QStringLiteral("Last Upgrade")}},
        {"two rows", {QStringLiteral("Version"), QStringLiteral("Create")},
         {QStringLiteral("Version"), QStringLiteral("Create"), QStringLiteral("Last Upgrade")}},
        {"first row of another name keeps its place", {QStringLiteral("Create"), QStringLiteral("X"), QStringLiteral("Y")},
         {QStringLiteral("Create"), QStringLiteral("X"), QStringLiteral("Y")}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = NewPath(QStringLiteral("rows%1.ov3").arg(++n));
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        {
            // The inner block ends the connection before the upgrade runs on the same file.
            DbConnection db;
            ASSERT_TRUE(db.OpenSqlite(path));
            ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM InfoDB")));
            for (const QString &text : c.contents)
                ASSERT_TRUE(db.Insert(QStringLiteral("InfoDB"), {{QStringLiteral("Contents"), text}, {QStringLiteral("Value"), QStringLiteral("9")}}));
        }
        UpgradeAccessSchema(path);
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path));
        auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB ORDER BY rowid"));
        QStringList contents;
        for (const auto &r : rows->rows)
            contents << r.value(0).toString();
        EXPECT_EQ(contents, c.expectedContents);
        // The version goes into the first row whatever that row is called. In the last case it is
        // the row named Create that turns from 9 to 11.
        EXPECT_EQ(rows->rows[0][1].toString(), QStringLiteral("11"));
    }
}

TEST(MeasurementSchema, CreationRefusesAnExistingFileOrAMissingFolder)
{
    const QString path = NewPath(QStringLiteral("taken.ov3"));
    {
        // The block closes the file, so its text is on disk before creation is tried.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not mine");
    }
    EXPECT_FALSE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path); // not a database: left alone
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not mine"));
    const QString missing = NewPath(QStringLiteral("missing.ov3"));
    // Opening a missing SQLite file for writing would normally create it, so the upgrade has to
    // leave such a path alone.
    UpgradeAccessSchema(missing);
    EXPECT_FALSE(QFile::exists(missing));
    const QString nowhere = NewPath(QStringLiteral("no/such/folder/x.ov3"));
    EXPECT_FALSE(CreateAccessDatabase(nowhere));
    // The missing folders are not made either.
    EXPECT_FALSE(QFile::exists(nowhere));
}

TEST(MeasurementSchema, TemplateNameAnywhereInThePathKeepsTheVersionRows)
{
    // Rows as an earlier upgrade left them; a template's stay, a measurement
    // file's get the version and the time of this run.
    struct Case
    {
        const char *folder;
        const char *file;
        bool kept;
    };
    // The ending .tp7 or .tp8 counts in any letter case, in the folder or in the file name, and
    // also in the middle as in "in.tp7.ov3". A folder called just "tp8", without the dot, does not
    // make a template.
    const Case cases[] = {
        {"Old.tp8", "in.ov3", true},   {"OLD.TP7", "in.ov3", true}, {"plain", "Other.Tp8", true},
        {"plain", "in.tp7.ov3", true}, {"plain", "in.ov3", false},  {"tp8", "in.ov3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.folder) + "/" + c.file);
        const QString path = TestScratchFolder(QLatin1String(c.folder)) + QLatin1Char('/') + QLatin1String(c.file);
        // Creation refuses an existing file, so one left by an earlier run has to go first.
        QFile::remove(path);
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        {
            DbConnection db;
            ASSERT_TRUE(db.OpenSqlite(path));
            // 10 and 1.5 are values the upgrade would not write itself, so whatever still holds
            // them was left alone.
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = '10' WHERE Contents = 'Version'")));
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE InfoDB SET Value = '1.5'  WHERE Contents <> 'Version'")));
        }
        UpgradeAccessSchema(path);
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(path));
        auto rows = db.Select(QStringLiteral("SELECT Value FROM InfoDB ORDER BY rowid"));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->Count(), 3);
        EXPECT_EQ(rows->rows[0][0].toString(), c.kept ? QStringLiteral("10") : QStringLiteral("11"));
        // The Create row keeps its value in both kinds of file. Only the first and the last row
        // tell them apart.
        EXPECT_EQ(rows->rows[1][0].toString(), QStringLiteral("1.5"));
        // Compares two truths: the last row must still hold 1.5 for a template and must no longer
        // hold it for a measurement file.
        EXPECT_EQ(rows->rows[2][0].toString() == QStringLiteral("1.5"), c.kept);
    }
}
