#include "database/maintenance.h"
#include "database/sqldialect.h"
#include "measurement_fixture.h"
#include "recordingrunner.h"

#include <QDir>
#include <QFile>
#include <QProcess>

// The deletion modes on a small database: two machines, their spectra, time
// signals, envelope spectra, manual values and notes, each row named by its
// FlagKey so that the rows left are read back by name (through sqlite3).
//
//   machine A: point "0" with directions H (dA1) and V (dA2); manual point of kind 1 (pM)
//   machine B: point with direction dB
class Maintenance : public MeasurementDb
{
protected:
    static constexpr double T1 = 45010.0 + 1.0 / 3.0; // a transfer at 08:00
    static constexpr double T2 = 45020.5;

    void SetUp() override
    {
        MeasurementDb::SetUp();
        machineA = machine;
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineA},
                                                        {QStringLiteral("Name"), QStringLiteral("Pressure")},
                                                        {QStringLiteral("FlagKey"), QStringLiteral("1")}},
                              &key));
        manualPoint = key.toInt();
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET FlagKey='0' WHERE PointID=?"), {point}));
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Fan")}},
                              &key));
        machineB = key.toInt();
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machineB},
                                                        {QStringLiteral("Name"), QStringLiteral("Fan DE")},
                                                        {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                              &key));
        pointB = key.toInt();
        ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), pointB}, {QStringLiteral("Name"), QStringLiteral("H")}},
                              &key));
        dirB = key.toInt();

        // name, direction, point, MeasDate, TransDate, BaseLine (FlagByte 1: s8 is a coast-down)
        Row(QStringLiteral("Data"), "s1", direction, point, 45000.1, T1, 0);
        Row(QStringLiteral("Data"), "s2", direction, point, 45005.2, T1, 0);
        Row(QStringLiteral("Data"), "s3", direction, point, 45009.9, T1, 1);
        Row(QStringLiteral("Data"), "s4", direction, point, 45015.5, T2, 0);
        Row(QStringLiteral("Data"), "s5", direction, point, 45015.5, T2, 0); // ties with s4, higher key
        Row(QStringLiteral("Data"), "s6", other, point, 45003.0, T1, 0);
        Row(QStringLiteral("Data"), "s7", dirB, pointB, 45004.0, T2, 0);
        Row(QStringLiteral("Data"), "s8", direction, point, 45010.0, T1, 0, 1);
        Row(QStringLiteral("Data"), "s9", dirB, pointB, 45005.0, T2, 0); // at midnight
        Row(QStringLiteral("TimeSignalData"), "t1", direction, point, 45005.2, T1, 0, 0, 1); // marked 1 before
        Row(QStringLiteral("TimeSignalData"), "t2", dirB, pointB, 45004.0, T2, 0);
        Row(QStringLiteral("EnvelopeData"), "e1", other, point, 45003.0, T1, 0);
        Row(QStringLiteral("EnvelopeData"), "e2", other, point, 45012.0, T2, 1);
        Manual("m1", manualPoint, 45002.0, T1, 1);
        Manual("m2", manualPoint, 45008.0, T1, 0);
        Manual("m3", manualPoint, 45016.0, T2, 0);
        Manual("m4", point, 45001.0, T1, 0); // a manual value of a vibration point
        Note(machineA, 45005, 0);
        Note(machineA, 45010, 0);
        Note(machineB, 45010, -1); // protected by an earlier run
        Note(machineB, 45004, 0);
        Note(machineA, 45009, 0);
        Note(machineA, 45003, 0);
        db.Close(); // sqlite3 reads and writes alongside; each case reopens
        ASSERT_TRUE(db.OpenSqlite(path));
    }

    void Row(const QString &table, const char *name, qint32 dir, qint32 pt, double meas, double trans, int baseline,
             int flagByte = 0, int flagLogic = 0)
    {
        ASSERT_TRUE(db.Insert(table, {{QStringLiteral("DirectionID"), dir},
                                      {QStringLiteral("PointID"), pt},
                                      {QStringLiteral("MeasDate"), meas},
                                      {QStringLiteral("TransDate"), trans},
                                      {QStringLiteral("BaseLine"), baseline},
                                      {QStringLiteral("FlagByte"), flagByte},
                                      {QStringLiteral("FlagLogic"), flagLogic},
                                      {QStringLiteral("FlagKey"), QString::fromLatin1(name)}}))
            << db.LastError().description.toStdString();
    }
    void Manual(const char *name, qint32 pt, double meas, double trans, int baseline)
    {
        ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), pt},
                                                         {QStringLiteral("MeasDate"), meas},
                                                         {QStringLiteral("TransDate"), trans},
                                                         {QStringLiteral("MEValue"), 1.0},
                                                         {QStringLiteral("BaseLine"), baseline},
                                                         {QStringLiteral("FlagLogic"), 1},
                                                         {QStringLiteral("FlagKey"), QString::fromLatin1(name)}}));
    }
    void Note(qint32 m, int day, int mark)
    {
        ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), m},
                                                          {QStringLiteral("NoteDate"), day},
                                                          {QStringLiteral("FlagLogic"), mark}}));
    }

    // The answer of the sqlite3 program, its lines joined by " ".
    QString Sqlite3(const QString &query) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path, query});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    }
    QString Left(const char *table) const
    {
        return Sqlite3(QStringLiteral("SELECT FlagKey FROM %1 ORDER BY FlagKey").arg(QLatin1String(table)));
    }
    // "A5" for machine A's note of day 45005; marked notes end in "*".
    QString Notes() const
    {
        return Sqlite3(QStringLiteral("SELECT CASE MachineID WHEN %1 THEN 'A' ELSE 'B' END || CAST(NoteDate - 45000 AS INTEGER)"
                                      " || CASE WHEN FlagLogic <> 0 THEN '*' ELSE '' END FROM NotePad"
                                      " ORDER BY MachineID, NoteDate")
                           .arg(machineA));
    }

    qint32 machineA = 0, machineB = 0, manualPoint = 0, pointB = 0, dirB = 0;
};

struct ModeCase
{
    const char *name;
    std::function<MaintenanceOutcome(DbConnection &)> run;
    MaintenanceFigures figures;
    const char *data, *timeSignals, *envelopes, *manual, *notes;
};

void ExpectFigures(const MaintenanceFigures &got, const MaintenanceFigures &want)
{
    EXPECT_EQ(got.Spectra, want.Spectra);
    EXPECT_EQ(got.TimeSignals, want.TimeSignals);
    EXPECT_EQ(got.Envelopes, want.Envelopes);
    EXPECT_EQ(got.ManualValues, want.ManualValues);
    EXPECT_EQ(got.Notes, want.Notes);
}

TEST_F(Maintenance, EachModeLeavesTheRowsAndMarksItsRulesKeep)
{
    const QList<ModeCase> cases = {
        // The transfer of 08:00: its unmarked notes of the day go (B10 is
        // marked), the coast-down and every manual value go, baselines stay.
        {"route T1", [](DbConnection &c) { return DeleteByTransfer(c, T1); }, {4, 1, 1, 3, 1},
         "s3 s4 s5 s7 s9", "t2", "e2", "m3", "A3 A5 A9 B4 B10*"},
        {"route T2", [](DbConnection &c) { return DeleteByTransfer(c, T2); }, {4, 1, 0, 1, 0},
         "s1 s2 s3 s6 s8", "t1", "e1 e2", "m1 m2 m4", "A3 A5 A9 A10 B4 B10*"},
        {"route of no transfer", [](DbConnection &c) { return DeleteByTransfer(c, 45030.5); }, {0, 0, 0, 0, 0},
         "s1 s2 s3 s4 s5 s6 s7 s8 s9", "t1 t2", "e1 e2", "m1 m2 m3 m4", "A3 A5 A9 A10 B4 B10*"},
        // Up to the day: the midnight spectrum s9 goes, s2 of 04:48 that day
        // stays; A5 is spared by t1's mark, A9 by the baseline s3.
        {"date with notes", [](DbConnection &c) { return DeleteByDate(c, 45005.0, true); }, {4, 1, 1, 2, 2},
         "s2 s3 s4 s5 s8", "t1", "e2", "m2 m3", "A5* A9* A10 B10"},
        {"date without notes", [](DbConnection &c) { return DeleteByDate(c, 45005.0, false); }, {4, 1, 1, 2, 0},
         "s2 s3 s4 s5 s8", "t1", "e2", "m2 m3", "A3 A5 A9 A10 B4 B10"},
        // The newest of each direction (s5 wins its tie with s4) and the
        // baselines; e2, a baseline, takes the one place of its direction.
        {"number 1 with notes", [](DbConnection &c) { return DeleteByNumber(c, 1, true); }, {5, 0, 1, 2, 2},
         "s3 s5 s6 s9", "t1 t2", "e2", "m3 m4", "A3* A5* A9* B4*"},
        {"number 0 with notes", [](DbConnection &c) { return DeleteByNumber(c, 0, true); }, {8, 2, 1, 3, 5},
         "s3", "", "e2", "m4", "A9*"},
        {"number above the count", [](DbConnection &c) { return DeleteByNumber(c, 100, false); }, {0, 0, 0, 0, 0},
         "s1 s2 s3 s4 s5 s6 s7 s8 s9", "t1 t2", "e1 e2", "m1 m2 m3 m4", "A3 A5 A9 A10 B4 B10"},
        {"number above the count with notes", [](DbConnection &c) { return DeleteByNumber(c, 2147483647, true); },
         {0, 0, 0, 0, 1}, "s1 s2 s3 s4 s5 s6 s7 s8 s9", "t1 t2", "e1 e2", "m1 m2 m3 m4", "A3* A5* A9* A10* B4*"},
    };
    for (const ModeCase &c : cases) {
        SCOPED_TRACE(c.name);
        db.Close();
        QFile::remove(path);
        SetUp();
        const MaintenanceOutcome outcome = c.run(db);
        db.Close();
        ASSERT_TRUE(outcome.Done) << outcome.FailedStep.toStdString();
        ExpectFigures(outcome.Figures, c.figures);
        EXPECT_EQ(outcome.Figures.AnyDeleted(), c.figures.AnyDeleted());
        EXPECT_EQ(Left("Data"), QString::fromLatin1(c.data));
        EXPECT_EQ(Left("TimeSignalData"), QString::fromLatin1(c.timeSignals));
        EXPECT_EQ(Left("EnvelopeData"), QString::fromLatin1(c.envelopes));
        EXPECT_EQ(Left("MEData"), QString::fromLatin1(c.manual));
        EXPECT_EQ(Notes(), QString::fromLatin1(c.notes));
    }
}

TEST_F(Maintenance, DeleteByNumberLeavesItsMarksForDeleteByDate)
{
    ASSERT_TRUE(DeleteByNumber(db, 1, false).Done);
    db.Close();
    // Every remaining measurement is marked kept, every manual value 0.
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT DISTINCT FlagLogic FROM Data")), QStringLiteral("1"));
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT DISTINCT FlagLogic FROM TimeSignalData")), QStringLiteral("1"));
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT DISTINCT FlagLogic FROM EnvelopeData")), QStringLiteral("1"));
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT DISTINCT FlagLogic FROM MEData")), QStringLiteral("0"));
    // t2 of machine B on day 45004 now spares B's note of that day; A3 goes.
    ASSERT_TRUE(db.OpenSqlite(path));
    const MaintenanceOutcome byDate = DeleteByDate(db, 45004.0, true);
    db.Close();
    ASSERT_TRUE(byDate.Done);
    EXPECT_EQ(Notes(), QStringLiteral("A5* A9* A10 B4* B10"));
}

// A time signal or envelope spectrum keeps its machine's note by its
// direction alone: the measurement writers leave PointID at the column's
// default 0, and a machine copied from another database brings that
// database's keys.
TEST_F(Maintenance, TimeSignalsAndEnvelopesOfAnyPointKeyKeepTheirMachinesNote)
{
    Row(QStringLiteral("TimeSignalData"), "t3", dirB, 0, 45030.25, T2, 0);
    Row(QStringLiteral("EnvelopeData"), "e3", dirB, 987654, 45031.25, T2, 0);
    Note(machineB, 45030, 0);
    Note(machineB, 45031, 0);
    Note(machineB, 45032, 0); // nothing of B on that day
    ASSERT_TRUE(DeleteByNumber(db, 30, true).Done);
    db.Close();
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT NoteDate FROM NotePad WHERE MachineID = %1 AND NoteDate >= 45030 "
                                     "ORDER BY NoteDate")
                          .arg(machineB)),
              QStringLiteral("45030.0 45031.0"));
    // The marks the deletion by number left on them spare the same notes
    // from a deletion by date, which takes the rows themselves.
    ASSERT_TRUE(db.OpenSqlite(path));
    ASSERT_TRUE(DeleteByDate(db, 45040.0, true).Done);
    db.Close();
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT NoteDate FROM NotePad WHERE MachineID = %1 AND NoteDate >= 45030 "
                                     "ORDER BY NoteDate")
                          .arg(machineB)),
              QStringLiteral("45030.0 45031.0"));
    EXPECT_EQ(Sqlite3(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE FlagKey = 't3'")),
              QStringLiteral("0"));
}

TEST_F(Maintenance, DeleteByNumberKeepsOnlyTheBaselinesOfMissingDirections)
{
    // Rows of a direction that has no Direction row, or of none, written by
    // sqlite3 (which does not enforce the relation): only the baselines stay,
    // however many places N leaves.
    db.Close();
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
        ASSERT_TRUE(Sqlite3(QStringLiteral("INSERT INTO %1 (DirectionID, PointID, MeasDate, BaseLine, FlagKey) VALUES"
                                           " (999999, %2, 45030, 0, 'o1'), (999999, %2, 45001, 1, 'o2'),"
                                           " (NULL, %2, 45030, 0, 'o3')")
                                .arg(QLatin1String(table))
                                .arg(point))
                        .isEmpty());
    }
    ASSERT_TRUE(db.OpenSqlite(path));
    const MaintenanceOutcome outcome = DeleteByNumber(db, 100, false);
    db.Close();
    ASSERT_TRUE(outcome.Done);
    ExpectFigures(outcome.Figures, {2, 2, 2, 0, 0});
    EXPECT_EQ(Left("Data"), QStringLiteral("o2 s1 s2 s3 s4 s5 s6 s7 s8 s9"));
    EXPECT_EQ(Left("TimeSignalData"), QStringLiteral("o2 t1 t2"));
    EXPECT_EQ(Left("EnvelopeData"), QStringLiteral("e1 e2 o2"));
}

TEST_F(Maintenance, MarksAreWrittenOnlyWhereTheyChange)
{
    ASSERT_TRUE(DeleteByNumber(db, 1, true).Done);
    // A second run finds every mark as it would set it: nothing is written.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TEMP TABLE Writes(Name TEXT)")));
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData", "MEData", "NotePad"})
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TEMP TRIGGER w_%1 AFTER UPDATE ON main.%1 BEGIN"
                                              " INSERT INTO Writes VALUES('%1'); END")
                                   .arg(QLatin1String(table))));
    const MaintenanceOutcome again = DeleteByNumber(db, 1, true);
    ASSERT_TRUE(again.Done);
    EXPECT_FALSE(again.Figures.AnyDeleted());
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Writes"))->toInt(), 0);
}

TEST_F(Maintenance, AFailureWhileMarkingLeavesTheDatabaseUnchanged)
{
    db.Close();
    const QString before = Sqlite3(QStringLiteral(".dump"));
    ASSERT_TRUE(Sqlite3(QStringLiteral("CREATE TRIGGER injected BEFORE UPDATE OF FlagLogic ON NotePad"
                                       " BEGIN SELECT RAISE(ABORT, 'injected failure'); END"))
                    .isEmpty());
    const QString armed = Sqlite3(QStringLiteral(".dump"));
    ASSERT_TRUE(db.OpenSqlite(path));
    int reports = 0;
    // The spectra are marked and deleted before the notes: all of it goes back.
    const MaintenanceOutcome outcome = DeleteByNumber(db, 1, true, [&](float) { ++reports; });
    db.Close();
    EXPECT_FALSE(outcome.Done);
    EXPECT_EQ(outcome.FailedStep, QStringLiteral("marking the notes"));
    EXPECT_TRUE(outcome.Error.description.contains(QStringLiteral("injected failure")));
    EXPECT_FALSE(outcome.Figures.AnyDeleted());
    EXPECT_GT(reports, 1);
    EXPECT_EQ(Sqlite3(QStringLiteral(".dump")), armed);
    EXPECT_NE(before, armed);
}

TEST_F(Maintenance, TransferDatesAreListedNewestFirstWithoutCoastDownsOrZero)
{
    Row(QStringLiteral("Data"), "c1", direction, point, 45020.0, 45025.0, 0, 1); // only a coast-down
    Row(QStringLiteral("Data"), "z1", direction, point, 45020.0, 0, 0);
    const auto dates = ReadTransferDates(db);
    ASSERT_TRUE(dates);
    EXPECT_EQ(*dates, (QVector<double>{T2, T1}));
    // The date read back deletes its transfer.
    EXPECT_EQ(DeleteByTransfer(db, dates->at(1)).Figures.Spectra, 4);
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
    EXPECT_TRUE(ReadTransferDates(db)->isEmpty());
}

TEST(MaintenanceInput, TheKeepCountIsAWholeNumberWithinThirtyOneBits)
{
    const struct
    {
        const char *text;
        std::optional<qint32> value;
    } cases[] = {{"30", 30},          {" 0 ", 0},       {"2147483647", 2147483647}, {"2147483648", std::nullopt},
                 {"-1", std::nullopt}, {"", std::nullopt}, {"3.5", std::nullopt},      {"1e3", std::nullopt},
                 {"+5", std::nullopt}, {"abc", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseKeepCount(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(MaintenanceStatistics, RunningWithoutAnAffectedCountCountsAsDone)
{
    RecordingRunner server; // answers no affected rows
    EXPECT_TRUE(UpdateStatistics(server));
    EXPECT_EQ(server.statements, QStringList{QStringLiteral("EXEC sp_updatestats")});
    server.FailWhen(QStringLiteral("sp_updatestats"), DbErrorNumber::CommandRefused);
    EXPECT_FALSE(UpdateStatistics(server));
    server.open = false;
    EXPECT_FALSE(UpdateStatistics(server));
}

TEST_F(Maintenance, RepairCompactsTheFileInPlaceAndLeavesNoTemporaryFile)
{
    // Free pages to give back.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Filler(B BLOB)")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Filler VALUES(zeroblob(2000000))")));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE Filler")));
    db.Close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const QFile::Permissions permissions = QFile::permissions(path);
    const QStringList before = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);
    QList<float> steps;
    const RepairOutcome outcome = RepairDatabaseFile(path, [&](float f) { steps << f; });
    ASSERT_TRUE(outcome.Done) << outcome.Reason.toStdString();
    EXPECT_GT(outcome.InitialBytes, 2000000.0);
    EXPECT_LT(outcome.FinalBytes, 1000000.0);
    EXPECT_EQ(outcome.FinalBytes, double(QFileInfo(path).size()));
    EXPECT_EQ(steps, (QList<float>{0.3f, 0.7f, 1.0f}));
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), before);
    EXPECT_EQ(QFile::permissions(path), permissions);
    EXPECT_EQ(Left("Data"), QStringLiteral("s1 s2 s3 s4 s5 s6 s7 s8 s9"));
    EXPECT_EQ(Sqlite3(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
}

TEST_F(Maintenance, ADamagedFileIsNotRepairedAndStaysAsItWas)
{
    db.Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A page in the middle of the file overwritten.
    const qsizetype page = 4096;
    const qsizetype at = (bytes.size() / page / 2) * page;
    for (qsizetype i = at + 8; i < at + page; ++i)
        bytes[i] = static_cast<char>(0xA5);
    file.seek(0);
    file.write(bytes);
    file.close();
    const QStringList folder = QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden);

    const RepairOutcome outcome = RepairDatabaseFile(path);
    EXPECT_FALSE(outcome.Done);
    EXPECT_TRUE(outcome.Damaged);
    EXPECT_FALSE(outcome.Reason.isEmpty());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden), folder);

    // A file that is no database at all.
    QFile foreign(path);
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly | QIODevice::Truncate));
    foreign.write(QByteArray("SQLite format 3") + QByteArray(5000, 'Z'));
    foreign.close();
    const RepairOutcome notADatabase = RepairDatabaseFile(path);
    EXPECT_FALSE(notADatabase.Done);
    EXPECT_TRUE(notADatabase.Damaged);
    EXPECT_EQ(QFileInfo(path).size(), 5015);
}

TEST_F(Maintenance, RepairNeverRollsBackAJournalLeftBesideTheFile)
{
    // A transaction caught half-way: its pages already in the file, their
    // old contents in the journal. Both files are copied while it is open,
    // as a crash would leave them.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Filler(B BLOB)")));
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO Filler VALUES(zeroblob(400000)), (zeroblob(400000))")));
    ASSERT_TRUE(db.Execute(QStringLiteral("PRAGMA cache_size = 10")));
    ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN")));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Filler SET B = randomblob(400000)")));
    const QString crashed = QFileInfo(path).absolutePath() + QStringLiteral("/crashed.ov3");
    ASSERT_TRUE(QFile::copy(path, crashed));
    ASSERT_TRUE(QFile::copy(path + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    ASSERT_TRUE(db.Execute(QStringLiteral("ROLLBACK")));
    QFile file(crashed);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // Whatever the repair makes of it, the file and its journal stay as they
    // were for the program's own opening to recover.
    EXPECT_FALSE(RepairDatabaseFile(crashed).Done);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    EXPECT_TRUE(QFile::exists(crashed + QStringLiteral("-journal")));
}
