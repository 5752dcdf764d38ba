/*
 * Checks the order in which the SQL Server and Oracle upgrades send their statements, how they
 * carry on after refusals, and what they leave in InfoDB. A table of the two kinds drives every
 * test, so both servers meet the same expectations. The helpers turn statement groups into golden
 * text, and build and read back an SQLite file with chosen version rows. Where no file stands
 * behind the runner, the test scripts the refusals and answers itself.
 */
#include "database/createdatabase.h"
#include "database/serverupgrade.h"
#include "database/upgradeaccess.h"
#include "recordingrunner.h"
#include "testfolder.h"

#include <gtest/gtest.h>

// The SQL Server and Oracle schema upgrades, through a double that records
// what they send. No server runs here: the statements are compared with
// golden files, and the version rows are written into an SQLite file behind
// the double.
namespace {

struct UpgradeKind
{
    const char *name;
    QVector<QStringList> (*groups)();
    void (*run)(StatementRunner &);
};

// The name also picks the golden file: "oracle" is compared with oracle_upgrade.sql, so a further
// entry needs a file named by the same pattern.
const UpgradeKind kKinds[] = {
    {"sqlserver", SqlServerUpgradeGroups, UpgradeSqlServerSchema},
    {"oracle", OracleUpgradeGroups, UpgradeOracleSchema},
};

// Puts a heading, counted from 1, before each group, so a statement that moves from one group into
// the next changes the text even when the overall order stays the same.
QString GroupsText(const QVector<QStringList> &groups)
{
    QString text;
    for (qsizetype i = 0; i < groups.size(); ++i)
        text += QStringLiteral("-- group %1\n").arg(i + 1) + GoldenText(groups[i]);
    return text;
}

// An SQLite measurement file with InfoDB holding `rows` (Contents, Value).
QString FileWithVersionRows(const QList<QPair<QString, QString>> &rows)
{
    // The counter gives each call its own folder, upgrade1, upgrade2 and so on, so the cases of
    // one run do not write into the same database file.
    static int made = 0;
    const QString path = TestScratchFolder(QStringLiteral("upgrade%1").arg(++made)) + QStringLiteral("/db.ov3");
    EXPECT_TRUE(CreateAccessDatabase(path));
    UpgradeAccessSchema(path);
    DbConnection db;
    EXPECT_TRUE(db.OpenSqlite(path));
    // Clears whatever version rows creation and upgrade left, so the table holds exactly `rows`;
    // an empty list gives an empty table.
    EXPECT_TRUE(db.Execute(QStringLiteral("DELETE FROM InfoDB")));
    for (const auto &[contents, value] : rows)
        EXPECT_TRUE(db.Execute(QStringLiteral("INSERT INTO InfoDB (Contents, Value) VALUES (?, ?)"), {contents, value}));
    return path;
}

// Includes the SQL text of each object, so an altered column shows as well as an added table.
// Sorting by name makes two lists comparable with a plain ==.
QStringList Schema(DbConnection &db)
{
    QStringList out;
    const auto rows = db.Select(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    for (const auto &row : rows->rows)
        out << row.value(0).toString() + QLatin1Char(' ') + row.value(1).toString() + QLatin1Char(' ') + row.value(2).toString();
    return out;
}

// The table was emptied before it was filled, so rowid order is the order of insertion. That order
// matters because the upgrade goes by the place of a row.
QList<QPair<QString, QString>> VersionRows(DbConnection &db)
{
    QList<QPair<QString, QString>> out;
    const auto rows = db.Select(QStringLiteral("SELECT Contents, Value FROM InfoDB ORDER BY rowid"));
    for (const auto &row : rows->rows)
        out << qMakePair(row.value(0).toString(), row.value(1).toString());
    return out;
}

} // namespace

TEST(ServerUpgrade, StatementsMatchTheGoldenFiles)
{
    for (const UpgradeKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(MatchesGolden(GroupsText(kind.groups()), QLatin1String(kind.name) + QStringLiteral("_upgrade.sql")));
    }
}

TEST(ServerUpgrade, EachGroupRunsInItsTransactionAndTheVersionRowsComeLast)
{
    for (const UpgradeKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RecordingRunner runner;
        // A refused statement in the middle of a group stops neither the group nor its commit.
        runner.FailWhen(QStringLiteral("TriaxialNo"), DbErrorNumber::CommandRefused);
        runner.Answer(QStringLiteral("FROM InfoDB"), DbRows{{QStringLiteral("Contents"), QStringLiteral("Value")}, {}});
        kind.run(runner);

        // Two groups of two and one statements would give BEGIN, a, b, COMMIT, BEGIN, c, COMMIT:
        // seven entries. The refused statement is among them too, since the runner records it
        // before or despite the refusal.
        QStringList expected;
        for (const QStringList &group : kind.groups())
            expected << QStringLiteral("BEGIN") << group << QStringLiteral("COMMIT");
        // Stops here if nothing follows the groups; last.first() below needs at least one element.
        ASSERT_GT(runner.statements.size(), expected.size());
        EXPECT_EQ(runner.statements.mid(0, expected.size()), expected);
        const QStringList last = runner.statements.mid(expected.size());
        EXPECT_EQ(last.first(), QStringLiteral("SELECT Contents, Value FROM InfoDB"));
        for (const QString &sql : last)
            EXPECT_TRUE(sql.contains(QLatin1String("InfoDB"))) << sql.toStdString();
        // The empty table gets its three rows in order, values bound.
        const QList<QVariantList> inserts = runner.boundValues.mid(expected.size() + 1);
        // Bound values run parallel to the statements. With seven expected entries, index 7 is the
        // SELECT and the inserts start at 8, hence the + 1 above. The count also proves that
        // nothing is sent after the third insert, and guards the indexing below.
        ASSERT_EQ(inserts.size(), 3);
        EXPECT_EQ(inserts[0], (QVariantList{QStringLiteral("Version"), QStringLiteral("11")}));
        EXPECT_EQ(inserts[1].value(0).toString(), QStringLiteral("Create"));
        EXPECT_EQ(inserts[2].value(0).toString(), QStringLiteral("Last Upgrade"));
        EXPECT_TRUE(inserts[2].value(1).toString().contains(QLatin1Char('.')));
        // The refusal set up above must not show afterwards, neither as the last error nor in the
        // provider's list.
        EXPECT_FALSE(runner.LastError().IsSet());
        EXPECT_TRUE(runner.ProviderErrors().isEmpty());
    }
}

TEST(ServerUpgrade, RefusedDefinitionsChangeOnlyTheVersionRows)
{
    struct Case
    {
        const char *name;
        QList<QPair<QString, QString>> before;
        QStringList contentsAfter;
    };
    const Case cases[] = {
        {"three rows", {{QStringLiteral("Version"), QStringLiteral("9")}, {QStringLiteral("Create"), QStringLiteral("100.5")},
                        {QStringLiteral("Last Upgrade"), QStringLiteral("100.5")}},
         {QStringLiteral("Version"), QStringLiteral("Create"), QStringLiteral("Last Upgrade")}},
        // The rows are taken by their place, whatever they are called; one or
        // two rows get no row added.
        {"first row named otherwise",
         {{QStringLiteral("Versione"), QStringLiteral("9")}, {QStringLiteral("Create"), QStringLiteral("100.5")},
          {QStringLiteral("Ultimo"), QStringLiteral("100.5")}},
         {QStringLiteral("Versione"), QStringLiteral("Create"), QStringLiteral("Ultimo")}},
        {"version only", {{QStringLiteral("Version"), QStringLiteral("10")}}, {QStringLiteral("Version")}},
        {"two rows", {{QStringLiteral("Version"), QStringLiteral("10")}, {QStringLiteral("Create"), QStringLiteral("100.5")}},
         {QStringLiteral("Version"), QStringLiteral("Create")}},
        {"empty", {}, {QStringLiteral("Version"), QStringLiteral("Create"), QStringLiteral("Last Upgrade")}},
    };
    for (const UpgradeKind &kind : kKinds) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + c.name);
            const QString path = FileWithVersionRows(c.before);
            DbConnection db;
            ASSERT_TRUE(db.OpenSqlite(path));
            const QStringList schemaBefore = Schema(db);
            RecordingRunner runner(&db);
            // Definitions are turned down, while the reads and writes of InfoDB still work on the
            // SQLite file.
            runner.FailWhen(QStringLiteral("^\\s*(CREATE|ALTER)\\b"), DbErrorNumber::CommandRefused);
            kind.run(runner);

            EXPECT_EQ(Schema(db), schemaBefore);
            const auto rows = VersionRows(db);
            QStringList contents;
            for (const auto &r : rows)
                contents << r.first;
            EXPECT_EQ(contents, c.contentsAfter);
            // Holds for each starting point: a row with 9 or 10 is updated, and an empty table
            // gets a new first row.
            EXPECT_EQ(rows.value(0).second, QStringLiteral("11"));
            if (c.before.size() > 1) {
                EXPECT_EQ(rows.value(1).second, QStringLiteral("100.5")); // "Create" keeps its day
            }
            // Only three rows or none end with a third row. The old value was 100.5, so a number
            // above 40000 shows that the upgrade wrote a new one.
            if (c.before.size() != 1 && c.before.size() != 2) {
                EXPECT_GT(rows.value(2).second.toDouble(), 40000.0);
            }
            EXPECT_FALSE(runner.LastError().IsSet());
        }
    }
}

TEST(ServerUpgrade, WithoutAVersionTableNothingIsWrittenAndNoErrorStays)
{
    for (const UpgradeKind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        RecordingRunner runner;
        // This refuses the SELECT on the version table as well. Refused statements are recorded
        // too, so even an attempted INSERT or UPDATE would show in the check below.
        runner.FailWhen(QStringLiteral("InfoDB"), DbErrorNumber::CommandRefused);
        kind.run(runner);
        EXPECT_TRUE(runner.Sent(QStringLiteral("^(INSERT|UPDATE)")).isEmpty());
        EXPECT_FALSE(runner.LastError().IsSet());
    }
}
