/*
 * Pins how statements written with INNER JOIN are adapted to the kind of connection. An ODBC
 * string turns the joins into a table list with their conditions in the WHERE clause; otherwise
 * the statement is only upper-cased. One test goes through a table of statement shapes, one takes
 * the string from a connection, and the last checks that adapted measurement statements stay right
 * when connections and their strings change.
 */
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"

#include <gtest/gtest.h>

namespace {
// These two strings select the two behaviours: the ODBC one allows the rewriting of joins, the OLE
// DB one gives upper case alone.
const QString kSqldialectOdbc = QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=c.ov3 ;DefaultDir=;;UID=admin;PWD=;DSN=");
const QString kOleDb = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;Initial Catalog=x;Data Source=y");

// `expected` is compared character by character, so the runs of two or three spaces that the
// rewriting leaves behind are part of the contract.
struct DialectCase
{
    const char *name;
    QString connection;
    const char *statement;
    const char *expected;
};
} // namespace

TEST(AdaptSqlDialect, RewritesAndKeepsStatementsAsSpecified)
{
    // In the nested case the tables are listed from the outermost join inwards, MACHINE to DATA,
    // while the conditions come innermost first, starting with DIRECTION and DATA. The original
    // WHERE condition follows after the last AND. A bare OR there needs new parentheses: AND binds
    // tighter, so "join AND A=1 OR B=2" would also return each machine with B=2 paired with every
    // plant. Statements without a WHERE, without a FROM before it, or with only a LEFT JOIN keep
    // their joins.
    const DialectCase cases[] = {
        {"one join", kSqldialectOdbc,
         "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = 5",
         "SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  MACHINE.MACHINEID = 5"},
        {"nested joins with ORDER BY", kSqldialectOdbc,
         "SELECT Data.DataID FROM Machine INNER JOIN (Point INNER JOIN (Direction INNER JOIN Data ON "
         "Direction.DirectionID = Data.DirectionID) ON Point.PointID = Direction.PointID) ON Machine.MachineID = "
         "Point.MachineID WHERE Machine.MachineID=3 ORDER BY Data.MeasDate",
         "SELECT DATA.DATAID   FROM MACHINE,POINT ,DIRECTION ,DATA  WHERE DIRECTION.DIRECTIONID = DATA.DIRECTIONID AND "
         "POINT.POINTID = DIRECTION.POINTID AND MACHINE.MACHINEID = POINT.MACHINEID AND  MACHINE.MACHINEID=3 ORDER BY "
         "DATA.MEASDATE"},
        {"OLE DB connection keeps joins", kOleDb,
         "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = 5",
         "SELECT * FROM PLANT INNER JOIN MACHINE ON PLANT.PLANTID = MACHINE.PLANTID WHERE MACHINE.MACHINEID = 5"},
        {"no WHERE keeps joins", kSqldialectOdbc, "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID",
         "SELECT * FROM PLANT INNER JOIN MACHINE ON PLANT.PLANTID = MACHINE.PLANTID"},
        {"quoted values are upper-cased", kOleDb, "SELECT * FROM Plant WHERE Name = 'Pump'",
         "SELECT * FROM PLANT WHERE NAME = 'PUMP'"},
        {"LEFT JOIN alone is only upper-cased", kSqldialectOdbc,
         "SELECT * FROM Plant LEFT JOIN Machine ON Plant.PlantID = Machine.PlantID WHERE Plant.PlantID = ?",
         "SELECT * FROM PLANT LEFT JOIN MACHINE ON PLANT.PLANTID = MACHINE.PLANTID WHERE PLANT.PLANTID = ?"},
        {"placeholders survive", kSqldialectOdbc,
         "select * from Plant inner join Machine on Plant.PlantID = Machine.PlantID where Machine.Name = ?",
         "SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  MACHINE.NAME = ?"},
        // Mended: a blind removal of every parenthesis would make this
        // "... AND  A=1 OR B=2 AND C=3" and change its meaning.
        {"grouped OR keeps its parentheses", kSqldialectOdbc,
         "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID WHERE (Machine.A=1 OR "
         "Machine.B=2) AND Machine.C=3",
         "SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  (MACHINE.A=1 OR MACHINE.B=2) AND "
         "MACHINE.C=3"},
        {"bare OR is grouped before ORDER BY", kSqldialectOdbc,
         "SELECT * FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID WHERE Machine.A=1 OR Machine.B=2 "
         "ORDER BY Machine.Name",
         "SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  (MACHINE.A=1 OR MACHINE.B=2) "
         "ORDER BY MACHINE.NAME"},
        {"IN lists and functions keep their parentheses", kSqldialectOdbc,
         "SELECT Max(Data.MeasDate) FROM Direction INNER JOIN Data ON Direction.DirectionID = Data.DirectionID WHERE "
         "Data.FlagByte IN (0, 1)",
         "SELECT MAX(DATA.MEASDATE)   FROM DIRECTION,DATA  WHERE DIRECTION.DIRECTIONID = DATA.DIRECTIONID AND  "
         "DATA.FLAGBYTE IN (0, 1)"},
        {"commas inside a join condition stay with it", kSqldialectOdbc,
         "SELECT * FROM Point INNER JOIN Direction ON Point.PointID = Coalesce(Direction.PointID, 0) WHERE "
         "Direction.Name = ?",
         "SELECT *   FROM POINT,DIRECTION  WHERE POINT.POINTID = COALESCE(DIRECTION.POINTID, 0) AND  DIRECTION.NAME = ?"},
        {"no FROM before the WHERE", kSqldialectOdbc, "UPDATE Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID SET "
         "Machine.Name = ? WHERE Plant.PlantID = 1",
         "UPDATE PLANT INNER JOIN MACHINE ON PLANT.PLANTID = MACHINE.PLANTID SET MACHINE.NAME = ? WHERE PLANT.PLANTID = 1"},
        {"subquery before the main FROM", kSqldialectOdbc,
         "SELECT (SELECT Count(*) FROM Data WHERE Data.DirectionID = 1) AS N FROM Plant INNER JOIN Machine ON "
         "Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = 5",
         "SELECT (SELECT COUNT(*) FROM DATA WHERE DATA.DIRECTIONID = 1) AS N   FROM PLANT,MACHINE  WHERE "
         "PLANT.PLANTID = MACHINE.PLANTID AND  MACHINE.MACHINEID = 5"},
    };
    for (const DialectCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString statement = QString::fromLatin1(c.statement);
        // Keeps the text from before the call, so the comparison below shows that the caller's
        // statement is left unchanged.
        const QString copy = statement;
        EXPECT_EQ(AdaptSqlDialect(statement, c.connection).toStdString(), std::string(c.expected));
        EXPECT_EQ(statement, copy);
    }
}

TEST(AdaptSqlDialect, ReadsTheConnectionsStringAndStatisticsNeedAnOpenConnection)
{
    DbConnection closed;
    // Setting the string does not open the connection. Adapting needs only the string and works
    // here, while the statistics need a live database and report false.
    closed.SetConnectionString(kSqldialectOdbc);
    EXPECT_EQ(AdaptSqlDialect(QStringLiteral("select * from Plant inner join Machine on Plant.PlantID = "
                                             "Machine.PlantID where Plant.PlantID = 1"),
                              closed),
              QStringLiteral("SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  PLANT.PLANTID = 1"));
    EXPECT_FALSE(UpdateStatistics(closed));
}

// The measurement modules' statements are adapted once for a connection and
// kept: each connection answers for its own connection string, also for the
// very text another connection was asked for, and a changed string is
// answered anew (a kept answer of the old one would send the wrong dialect).
TEST(AdaptSqlDialect, TheMeasurementStatementsFollowTheirConnectionsStringAsItIsNow)
{
    // Both answers come from this one text, so any difference between steps can only come from the
    // connection's string at that moment.
    static const QString statement = QStringLiteral(
        "select * from Plant inner join Machine on Plant.PlantID = Machine.PlantID where Plant.PlantID = ?");
    const QString upper = statement.toUpper();
    const QString rewritten = QStringLiteral(
        "SELECT *   FROM PLANT,MACHINE  WHERE PLANT.PLANTID = MACHINE.PLANTID AND  PLANT.PLANTID = ?");
    DbConnection file, odbc;
    odbc.SetConnectionString(kSqldialectOdbc);
    // The steps hold pointers to the connections and strings of this test, so these have to
    // outlive the loop. A null `setString` leaves the connection as the step before left it,
    // whereas a pointer to `none` sets an empty string.
    struct Step
    {
        const char *name;
        DbConnection *connection;
        const QString *setString; // set before the step; nullptr for none
        const QString *expected;
    };
    const QString none;
    // The order is part of the test, as each step builds on the state left by the earlier ones.
    // The file is asked again after the ODBC source has had the same text, which would expose an
    // answer shared between connections. Its string then changes to ODBC and back, which would
    // expose an answer kept beyond its string. The last step changes the ODBC source in the same
    // way.
    const Step steps[] = {
        {"a file", &file, nullptr, &upper},
        {"an ODBC source, the same text", &odbc, nullptr, &rewritten},
        {"the file again", &file, nullptr, &upper},
        {"the file given an ODBC string", &file, &kSqldialectOdbc, &rewritten},
        {"the file given its own string back", &file, &none, &upper},
        {"the ODBC source given another kind's string", &odbc, &kOleDb, &upper},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (s.setString)
            s.connection->SetConnectionString(*s.setString);
        // The second round asks with nothing changed, so an answer kept from the first round has
        // to equal the fresh one.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Adapted(*s.connection, statement), *s.expected);
            // An equal text made anew gets the same answer.
            EXPECT_EQ(Adapted(*s.connection, QString(statement.constData(), statement.size())), *s.expected);
        }
    }
}
