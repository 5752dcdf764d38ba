/*
 * Checks that a DbResult carries either a value or the connection's error, using a row count read
 * from a fresh scratch database. CountRows turns a query into such a result for an empty table, a
 * missing table and a closed connection; the second test builds failures straight from an error.
 */
#include "database/dbresult.h"
#include "testfolder.h"

#include <gtest/gtest.h>

namespace {

// A reader of the usual shape: the value, or what the connection said.
DbResult<qint64> CountRows(DbConnection &db, const QString &table)
{
    const auto n = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    if (!n)
        return FailureOf(db);
    return n->toLongLong();
}

TEST(DbResult, FailureKeepsTheDatabaseReasonAndNeverLooksLikeAValue)
{
    DbConnection db;
    const QString path = TestScratchFolder(QStringLiteral("dbresult")) + QStringLiteral("/r.ov3");
    ASSERT_TRUE(db.OpenSqlite(path, DbOpenMode::CreateNew));
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE T (A INTEGER)")));

    // Zero rows is a value, not a failure: HasValue is true and no error is set.
    const DbResult<qint64> empty = CountRows(db, QStringLiteral("T"));
    ASSERT_TRUE(empty.HasValue());
    EXPECT_EQ(*empty, 0);
    EXPECT_FALSE(empty.Error().IsSet());

    const DbResult<qint64> missing = CountRows(db, QStringLiteral("Missing"));
    ASSERT_FALSE(missing.HasValue());
    EXPECT_EQ(missing.Error().number, DbErrorNumber::ObjectNotFound);
    EXPECT_FALSE(DbErrorText(missing.Error()).isEmpty());
    EXPECT_EQ(missing.ValueOr(-1), -1);

    // After Close the same query must fail with some error; which number it carries is left open.
    db.Close();
    const DbResult<qint64> closed = CountRows(db, QStringLiteral("T"));
    ASSERT_FALSE(closed.HasValue());
    EXPECT_TRUE(closed.Error().IsSet());
}

TEST(DbResult, AnErrorWithoutNumberStillCountsAsFailure)
{
    // A default DbError still makes a failure, with the number Unspecified and a text to show.
    const DbResult<bool> unknown{DbError()};
    EXPECT_FALSE(unknown.HasValue());
    EXPECT_EQ(unknown.Error().number, DbErrorNumber::Unspecified);
    EXPECT_FALSE(DbErrorText(unknown.Error()).isEmpty());

    const DbResult<bool> gone{MissingRow(QStringLiteral("The machine is no longer in the database."))};
    EXPECT_EQ(gone.Error().number, DbErrorNumber::NoCurrentRecord);
    EXPECT_EQ(DbErrorText(gone.Error()), QStringLiteral("The machine is no longer in the database."));
}

} // namespace
