/*
 * Merges a new message table into an installed one that holds the user's own texts, and checks
 * that rows are added and gaps filled without changing a visible text. Each test builds a new
 * table, runs UpGradeMessage or MergeMessageTables, then reads the installed file back with the
 * separate sqlite3 program or compares its digest. The sqlite3 program must therefore be on the
 * path. Refused merges have to leave the installed file the same byte for byte.
 */
#include "database/messagetablefile.h"
#include "testfolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using MessageTexts = std::array<std::optional<QString>, 6>;

// Texts left out of the braces become Null, so {t("Two")} sets Lang1 and leaves Lang2 to Lang6
// without a value. The default form 1 is one that the fixture's table has.
MessageRow message(qint32 number, MessageTexts texts, qint32 form = 1)
{
    MessageRow r;
    r.Nrcrt = number;
    r.Lang = std::move(texts);
    r.FormNameID = form;
    return r;
}

std::optional<QString> t(const char *text)
{
    return QString::fromUtf8(text);
}

// The table read back by the sqlite3 program, one line a row, Null as <null>.
QStringList dump(const QString &path, const char *query)
{
    // Opened read-only, so that looking at a table cannot alter the bytes a later digest compares.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), QStringLiteral("-nullvalue"),
                                             QStringLiteral("<null>"), path, QString::fromUtf8(query)});
    // waitForFinished is also false when the program could not be started. The failure comes back
    // as a row, so the comparison that fails prints the reason.
    if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
        return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(sqlite.readAllStandardError())};
    // Skipping empty parts drops the piece after the last newline, which would otherwise count as
    // one more row.
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Runs `script` on the database `path` with the sqlite3 program; its error text, empty when it ran.
QString runSqlite(const QString &path, const char *script)
{
    // Unlike dump, this opens for writing and creates the database when the path does not exist
    // yet, which the tests use to build tables by hand.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {path, QString::fromUtf8(script)});
    if (!sqlite.waitForFinished(30000))
        return QStringLiteral("sqlite3 did not finish");
    // The added space keeps a failure that printed nothing from looking like success.
    return sqlite.exitCode() == 0 ? QString() : QString::fromUtf8(sqlite.readAllStandardError()) + QLatin1Char(' ');
}

// Hashes the whole file, so a rewrite that leaves the rows equal but moves bytes still shows up.
QByteArray digest(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

class MessageMerge : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // `fresh` is only a path here, and each test that needs it writes the file itself. It lies
        // one folder deeper than `installed`, so cutting its last two parts with section(0, -3)
        // gives this folder again: .../merge/new/MessageOrv.mdb becomes .../merge.
        const QString folder = TestScratchFolder(QStringLiteral("merge"));
        installed = folder + QStringLiteral("/MessageOrv.mdb");
        fresh = folder + QStringLiteral("/new/MessageOrv.mdb");
        // The user's table: a translation of their own, blanks, a Null and a window row.
        ASSERT_TRUE(WriteMessageTableFile(
            installed,
            {message(1, {t("English"), t("Deutsch (mine)"), t("   "), std::nullopt, t(""), std::nullopt}),
             message(5, {t("RPM"), std::nullopt, t("rot/min"), std::nullopt, std::nullopt, std::nullopt}),
             message(900, {t("Only mine"), t("Nur meins"), std::nullopt, std::nullopt, std::nullopt, std::nullopt})},
            {FormRow{1, QStringLiteral("General")}, FormRow{7, QStringLiteral("My window")}}));
    }

    QString installed;
    QString fresh;
};

TEST_F(MessageMerge, AddsNewRowsFillsBlanksAndKeepsEverythingVisible)
{
    // Row 1 offers a text for a blank (Lang3), for a Null (Lang4) and against visible ones (Lang1,
    // Lang2), and only blanks for Lang6. Row 5 fills one Null, and row 6 is new and belongs to
    // form 7.
    ASSERT_TRUE(WriteMessageTableFile(
        fresh,
        {message(1, {t("English (new)"), t("Deutsch"), t("Română"), t("Français"), std::nullopt, t("  ")}),
         message(5, {t("RPM"), t("U/min"), t("rpm (new)"), std::nullopt, std::nullopt, std::nullopt}),
         message(6, {t("New message"), t("Neue Meldung"), std::nullopt, std::nullopt, std::nullopt, std::nullopt}, 7)},
        {FormRow{1, QStringLiteral("General (new)")}, FormRow{7, QStringLiteral("Other text")},
         FormRow{8, QStringLiteral("New window")}}));

    QString error;
    ASSERT_TRUE(UpGradeMessage(fresh, installed, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // Ordered by rowid to show that the new message 6 is appended behind 900 and that the user's
    // rows keep their places.
    EXPECT_EQ(dump(installed, "SELECT Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID "
                              "FROM Translate ORDER BY rowid"),
              (QStringList{
                  // Filled where blank or Null (not from the new blanks), kept where visible.
                  QString::fromUtf8("1|English|Deutsch (mine)|Română|Français||<null>|1"),
                  QStringLiteral("5|RPM|U/min|rot/min|<null>|<null>|<null>|1"),
                  QStringLiteral("900|Only mine|Nur meins|<null>|<null>|<null>|<null>|1"),
                  QStringLiteral("6|New message|Neue Meldung|<null>|<null>|<null>|<null>|7"),
              }));
    // Forms are matched by FormID: 1 and 7 keep the user's descriptions, and only 8 is added.
    EXPECT_EQ(dump(installed, "SELECT FormID, Description FROM FormTable ORDER BY FormID"),
              (QStringList{QStringLiteral("1|General"), QStringLiteral("7|My window"),
                           QStringLiteral("8|New window")}));

    // A second merge finds nothing to do, because the first left no gap that this new table can
    // fill.
    const MessageMergeOutcome again = MergeMessageTables(fresh, installed, true);
    EXPECT_TRUE(again.Ok);
    EXPECT_EQ(again.Added + again.Filled + again.FormsAdded, 0);
}

TEST_F(MessageMerge, IdenticalTablesAreLeftUntouched)
{
    ASSERT_TRUE(QFile::copy(installed, fresh.section(QLatin1Char('/'), 0, -3) + QStringLiteral("/copy.mdb")));
    const QString copy = fresh.section(QLatin1Char('/'), 0, -3) + QStringLiteral("/copy.mdb");
    const QByteArray before = digest(installed);
    const MessageMergeOutcome outcome = MergeMessageTables(copy, installed, true);
    EXPECT_TRUE(outcome.Ok);
    EXPECT_EQ(outcome.Added + outcome.Filled + outcome.FormsAdded, 0);
    // Equal counts would not be enough: the file must not be written at all when there is nothing
    // to merge.
    EXPECT_EQ(digest(installed), before);
}

TEST_F(MessageMerge, BadNewTablesAreRefusedAndTheInstalledTableKept)
{
    // Taken once, before the first attempt, so the later comparisons cover all the refusals up to
    // that point together.
    const QByteArray before = digest(installed);
    const QString folder = fresh.section(QLatin1Char('/'), 0, -3);

    // No messages at all.
    ASSERT_TRUE(WriteMessageTableFile(fresh, {}, {FormRow{9, QStringLiteral("x")}}));
    QString error;
    EXPECT_FALSE(UpGradeMessage(fresh, installed, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("holds no messages"))) << error.toStdString();

    // Not a database, and a database without Translate.
    const QString damaged = folder + QStringLiteral("/damaged.mdb");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, not at all");
    file.close();
    EXPECT_FALSE(UpGradeMessage(damaged, installed, &error));
    EXPECT_TRUE(error.contains(damaged)) << error.toStdString();

    // Has a form the user lacks but no messages table. Its form 20 must not slip in before the
    // refusal.
    const QString noTranslate = folder + QStringLiteral("/forms.mdb");
    ASSERT_EQ(runSqlite(noTranslate, "CREATE TABLE FormTable (FormID INTEGER PRIMARY KEY, Description TEXT);"
                                      "INSERT INTO FormTable VALUES (20, 'x');"),
              QString());
    EXPECT_FALSE(UpGradeMessage(noTranslate, installed, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a message table"))) << error.toStdString();

    // A row that cannot be written rolls back the rows added before it.
    const QString strict = folder + QStringLiteral("/strict.mdb");
    ASSERT_TRUE(WriteMessageTableFile(strict, {message(2, {t("Two")}), message(3, {t("Three")})},
                                      {FormRow{1, QStringLiteral("General")}}));
    // The written table is rebuilt without its constraints so that message 3 can carry a Null
    // form. Message 2 is good and comes first, so the merge has a row to undo when 3 fails.
    ASSERT_EQ(runSqlite(strict, "CREATE TABLE t2 AS SELECT * FROM Translate; DROP TABLE Translate;"
                                "CREATE TABLE Translate (Nrcrt INTEGER, Lang1 TEXT, Lang2 TEXT, Lang3 TEXT,"
                                " Lang4 TEXT, Lang5 TEXT, Lang6 TEXT, FormNameID INTEGER);"
                                "INSERT INTO Translate SELECT * FROM t2;"
                                "UPDATE Translate SET FormNameID = NULL WHERE Nrcrt = 3;"),
              QString());
    EXPECT_FALSE(UpGradeMessage(strict, installed, &error)); // FormNameID is NOT NULL in the user's table
    EXPECT_EQ(digest(installed), before);
    EXPECT_EQ(dump(installed, "SELECT COUNT(*) FROM Translate"), QStringList{QStringLiteral("3")});

    // A missing file is not created.
    EXPECT_FALSE(UpGradeMessage(folder + QStringLiteral("/none.mdb"), installed, &error));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/none.mdb")));
    EXPECT_EQ(digest(installed), before);
}

TEST_F(MessageMerge, ColumnsAreMatchedByName)
{
    // A new table whose columns stand in another order, with one the user's table lacks.
    const QString folder = fresh.section(QLatin1Char('/'), 0, -3);
    const QString other = folder + QStringLiteral("/other.mdb");
    // Copying by position would put 'Zwei' into the number column. Extra has no counterpart in the
    // installed table and must be passed over without an error.
    ASSERT_EQ(runSqlite(other, "CREATE TABLE Translate (Lang2 TEXT, Extra TEXT, Nrcrt INTEGER, Lang1 TEXT, "
                               "FormNameID INTEGER, Lang3 TEXT, Lang4 TEXT, Lang5 TEXT, Lang6 TEXT);"
                               "INSERT INTO Translate (Lang2, Extra, Nrcrt, Lang1, FormNameID) "
                               "VALUES ('Zwei', 'e', 2, 'Two', 3), ('Rote', 'e', 5, 'RPM', 1);"
                               "CREATE TABLE FormTable (Description TEXT, FormID INTEGER);"
                               "INSERT INTO FormTable VALUES ('Three', 3);"),
              QString());
    ASSERT_TRUE(UpGradeMessage(other, installed));
    // Message 2 is new and arrives whole. Message 5 exists, so only its Null Lang2 takes 'Rote'.
    EXPECT_EQ(dump(installed, "SELECT Nrcrt, Lang1, Lang2, FormNameID FROM Translate WHERE Nrcrt IN (2, 5) ORDER BY Nrcrt"),
              (QStringList{QStringLiteral("2|Two|Zwei|3"), QStringLiteral("5|RPM|Rote|1")}));
    EXPECT_EQ(dump(installed, "SELECT Description FROM FormTable WHERE FormID = 3"), QStringList{QStringLiteral("Three")});
}

} // namespace
