/*
 * Checks how an upgraded measurement file behaves once it holds rows: which deletes cascade, which
 * values and keys are refused, how stored values read back and what a rollback undoes. The fixture
 * builds the file by path, upgrades it and only then opens the connection that the tests share
 * with its helpers. Rows go in through a helper that hands back the new key, so a parent must be
 * inserted before the rows that refer to it. Results are read back as row counts or single values
 * over the same connection.
 */
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object, but the path is the same every time. The assertion on
// creation therefore also requires that no file is left there from the test before.
class UpgradedDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = TestScratchFolder(QStringLiteral("rel")) + QStringLiteral("/m.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        // The upgrade has to come before the opening: tables such as MEData, GMEData and
        // EnvelopeData are not in a newly created file, and the helpers below insert into them.
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
    }

    // Inserts one row and returns its key. A refused insert is reported with the table name but
    // does not stop the test, because the fatal assertions of GoogleTest cannot be used in a
    // function that returns a value.
    qint64 Add(const char *table, const DbValues &values)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QLatin1String(table), values, &key)) << table << " " << db.LastError().description.toStdString();
        return key.toLongLong();
    }

    int Count(const char *table)
    {
        // The table name is put into the text because SQL cannot bind an identifier. Only literals
        // of this file are passed in.
        return db.SelectValue(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table)))->toInt();
    }

    // One plant with everything that can hang below it; returns the plant's key.
    qint64 AddPlantTree(qint64 route, qint64 graph, const QString &name)
    {
        // Rows go in from the top down, since each child needs the key its parent was just given.
        // Plant, Machine, Point and Direction form the chain, and the measurement tables hang off
        // its ends.
        const qint64 plant = Add("Plant", {{QStringLiteral("Name"), name}});
        const qint64 machine = Add("Machine", {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), name}});
        const qint64 point = Add("Point", {{QStringLiteral("MachineID"), machine}});
        const qint64 direction = Add("Direction", {{QStringLiteral("PointID"), point}});
        Add("Data", {{QStringLiteral("DirectionID"), direction}, {QStringLiteral("Specdata"), QByteArray("\x01\x02", 2)}});
        Add("TimeSignalData", {{QStringLiteral("DirectionID"), direction}});
        Add("EnvelopeData", {{QStringLiteral("DirectionID"), direction}});
        Add("NarrowBand", {{QStringLiteral("DirectionID"), direction}});
        Add("MEData", {{QStringLiteral("PointID"), point}});
        Add("NotePad", {{QStringLiteral("MachineID"), machine}});
        Add("MachDesc", {{QStringLiteral("MachineID"), machine}});
        // From here on each row has two parents: the row above it in its own route or graph chain
        // and the plant, machine, point or direction it stands for. Deleting the plant has to
        // reach these rows as well.
        const qint64 rplant = Add("RPlant", {{QStringLiteral("RRID"), route}, {QStringLiteral("PlantID"), plant}});
        const qint64 rmachine = Add("RMachine", {{QStringLiteral("RFID"), rplant}, {QStringLiteral("MachineID"), machine}});
        const qint64 rpoint = Add("RPoint", {{QStringLiteral("RMID"), rmachine}, {QStringLiteral("PointID"), point}});
        Add("RDirection", {{QStringLiteral("RPID"), rpoint}, {QStringLiteral("DirectionID"), direction}});
        const qint64 gplant = Add("GPlant", {{QStringLiteral("GGID"), graph}, {QStringLiteral("PlantID"), plant}});
        const qint64 gmachine = Add("GMachine", {{QStringLiteral("GPID"), gplant}, {QStringLiteral("MachineID"), machine}});
        Add("GDirection", {{QStringLiteral("GMID"), gmachine}, {QStringLiteral("DirectionID"), direction}});
        Add("GMEData", {{QStringLiteral("GMID"), gmachine}, {QStringLiteral("PointID"), point}});
        return plant;
    }

    QString path;
    DbConnection db;
};

// The tables in which AddPlantTree writes exactly one row per call, so a count equals the number
// of trees. A table added there belongs here too. Route and GraphDatabase are left out because the
// trees only refer to them.
const char *const kTreeTables[] = {"Plant",      "Machine",  "Point",  "Direction", "Data",     "TimeSignalData",
                                   "EnvelopeData", "NarrowBand", "MEData", "NotePad",   "MachDesc", "RPlant",
                                   "RMachine",   "RPoint",   "RDirection", "GPlant",  "GMachine", "GDirection",
                                   "GMEData"};
} // namespace

TEST_F(UpgradedDatabase, DeletingAPlantRemovesEverythingBelowItAndNothingElse)
{
    const qint64 route = Add("Route", {{QStringLiteral("RRName"), QStringLiteral("R1")}, {QStringLiteral("RRDir"), 1}});
    // Both trees hang under the same route and the same graph, so a delete that climbed to a
    // parent would also be noticed in the second tree.
    const qint64 graph = Add("GraphDatabase", {{QStringLiteral("GGSpLong"), 0}});
    const qint64 first = AddPlantTree(route, graph, QStringLiteral("First"));
    AddPlantTree(route, graph, QStringLiteral("Second"));
    // Two rows everywhere is the precondition. Without it, a count of one after the delete could
    // come from an insert that never happened.
    for (const char *t : kTreeTables)
        ASSERT_EQ(Count(t), 2) << t;

    // Only the Plant row is named. The other 18 tables must lose their row through the relations
    // of the schema.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Plant WHERE PlantID = ?"), {first}));
    for (const char *t : kTreeTables)
        EXPECT_EQ(Count(t), 1) << t;
    // The parents of the deleted link rows stay, as the second tree still uses them.
    EXPECT_EQ(Count("Route"), 1);
    EXPECT_EQ(Count("GraphDatabase"), 1);
    // The counts alone do not tell which tree went, but the name of the remaining machine does.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Name FROM Machine"))->toString(), QStringLiteral("Second"));
}

TEST_F(UpgradedDatabase, BehavesAsTheAccessFilesDid)
{
    const qint64 plant = Add("Plant", {{QStringLiteral("Name"), QStringLiteral("Pump house")}});
    // Only Name was given, so these values are the column defaults. FlagKey is a text column,
    // hence the comparison with the text 0.
    auto row = db.Select(QStringLiteral("SELECT TreeOrder, FlagLogic, FlagLong, FlagByte, FlagKey, FlagAlarm FROM Plant"));
    EXPECT_EQ(row->rows[0][0].toInt(), 0);
    EXPECT_EQ(row->rows[0][1].toInt(), 0);
    EXPECT_EQ(row->rows[0][4].toString(), QStringLiteral("0"));
    EXPECT_EQ(row->rows[0][5].toInt(), 0);

    // One statement the database must refuse, with the values bound to its question marks in order
    // and the error number expected afterwards.
    struct Refusal
    {
        const char *name;
        const char *sql;
        QVariantList values;
        qint32 number;
    };
    // Values lie just outside a limit where there is one: 13 characters for a column of 12, 256
    // for a byte that ends at 255, and 40000 for a 16-bit number that ends at 32767. Key 999
    // belongs to no plant, and the Data row names no direction at all.
    const Refusal refusals[] = {
        {"empty text", "INSERT INTO Plant (Name) VALUES (?)", {QString(QLatin1String(""))}, DbErrorNumber::ZeroLengthText},
        {"text longer than its column", "INSERT INTO Machine (PlantID, LblRPM) VALUES (?, ?)",
         {plant, QStringLiteral("1234567890123")}, DbErrorNumber::FieldTooSmall},
        {"byte out of range", "INSERT INTO Plant (Name, FlagByte) VALUES ('x', ?)", {256}, DbErrorNumber::ValidationRule},
        {"integer out of range", "INSERT INTO Machine (PlantID, NosOfPole) VALUES (?, ?)", {plant, 40000},
         DbErrorNumber::ValidationRule},
        {"child without parent", "INSERT INTO Machine (PlantID) VALUES (?)", {999}, DbErrorNumber::RelatedRecordRequired},
        {"child left at key 0", "INSERT INTO Data (MeasDate) VALUES (?)", {1.0}, DbErrorNumber::RelatedRecordRequired},
        {"duplicate key", "INSERT INTO Plant (PlantID, Name) VALUES (?, 'x')", {plant}, DbErrorNumber::DuplicateKey},
    };
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(db.Execute(QLatin1String(r.sql), r.values));
        // The number is compared as well as the refusal, since a statement can fail for a reason
        // other than the one its case is about.
        EXPECT_EQ(db.LastError().number, r.number) << db.LastError().description.toStdString();
    }
    // A key of a parent with children does not change.
    Add("Machine", {{QStringLiteral("PlantID"), plant}});
    EXPECT_FALSE(db.Execute(QStringLiteral("UPDATE Plant SET PlantID = 77 WHERE PlantID = ?"), {plant}));

    // Yes is -1 whatever non-zero value is written; a label of 12 characters fits.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Plant SET FlagLogic = 1")));
    // The 1 written above reads back as -1.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT FlagLogic FROM Plant"))->toInt(), -1);
    const qint64 machine = Add("Machine", {{QStringLiteral("PlantID"), plant}, {QStringLiteral("FlagLogic"), true},
                                           {QStringLiteral("LblRPM"), QStringLiteral("123456789012")},
                                           {QStringLiteral("ValueRPM"), 0.1}, {QStringLiteral("MachPicture"), QByteArray(3, '\0')}});
    auto m = db.Select(QStringLiteral("SELECT FlagLogic, ValueRPM, MachPicture FROM Machine WHERE MachineID = ?"), {machine});
    EXPECT_EQ(m->rows[0][0].toInt(), -1);
    // The column keeps single precision. 0.1 comes back as about 0.10000000149, which equals 0.1f
    // widened to double and not the double 0.1.
    EXPECT_EQ(m->rows[0][1].toDouble(), static_cast<double>(0.1f));
    // Three zero bytes must come back as three, so the picture is stored by length and not cut at
    // the first zero.
    EXPECT_EQ(m->rows[0][2].toByteArray(), QByteArray(3, '\0'));

    // True written into a Byte column is 255, into a 16-bit one -1.
    ASSERT_TRUE(db.Update(QStringLiteral("Machine"), {{QStringLiteral("FlagByte"), true}, {QStringLiteral("NosOfPole"), true}},
                          QStringLiteral("MachineID = ?"), {machine}));
    auto flags = db.Select(QStringLiteral("SELECT FlagByte, NosOfPole FROM Machine WHERE MachineID = ?"), {machine});
    EXPECT_EQ(flags->rows[0][0].toInt(), 255);
    EXPECT_EQ(flags->rows[0][1].toInt(), -1);

    // Texts compare without regard to case.
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM Plant WHERE Name = ?"), {QStringLiteral("PUMP HOUSE")})->toInt(), 1);
    // The refused inserts came before this machine was added, and neither the update nor the
    // selects since then have moved the last key.
    EXPECT_EQ(db.LastInsertKey(), machine);
}

TEST_F(UpgradedDatabase, TransactionsRollBack)
{
    ASSERT_TRUE(db.BeginTransaction());
    Add("Plant", {{QStringLiteral("Name"), QStringLiteral("Gone")}});
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(Count("Plant"), 0);
    // A second transaction on the same connection shows that the rollback has ended the first one.
    ASSERT_TRUE(db.BeginTransaction());
    Add("Plant", {{QStringLiteral("Name"), QStringLiteral("Kept")}});
    ASSERT_TRUE(db.Commit());
    EXPECT_EQ(Count("Plant"), 1);
    // A table name carrying a second statement is refused as a whole, and the count below shows
    // that Plant still exists with its row.
    EXPECT_FALSE(db.Insert(QStringLiteral("Plant; DROP TABLE Plant"), {{QStringLiteral("Name"), QStringLiteral("x")}}));
    EXPECT_EQ(Count("Plant"), 1);
}
