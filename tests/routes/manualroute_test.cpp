/*
 * Tests the manual route's round trip between database and file: points are collected from a route
 * and written as an INI-style .mpr file, and values filled into that file are checked and imported
 * as measurements and notes. The ManualRouteFile fixture carries the file path and header those
 * tests share. A test first has to create the file, by the writer or from the hand-written
 * fixture, before it edits keys and imports. Results are mostly read back through the sqlite3
 * program, so what counts is what really reached the database file. The later tests cover the
 * neighbouring pieces: units and settings per kind of point, and the keypad whose readout must be
 * text that CsngE can read.
 */
#include "common/ini.h"
#include "database/measurementcommon.h"
#include "routefixture.h"
#include "routes/manual/manualroutefile.h"
#include "statementtrace.h"
#include "testfolder.h"

#include <QFile>
#include <QProcess>

#include <array>
#include <tuple>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so tests that need
// fixture bytes assert that the result is not empty. Without the Text flag the "\r\n" line ends
// stay as they are, which the byte comparisons rely on.
QByteArray ManualrouteReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds one section, key, value triple for Edit from plain literals, which keeps the case tables
// short.
std::array<QString, 3> K(const char *section, const char *key, const char *value)
{
    return {QString::fromUtf8(section), QString::fromUtf8(key), QString::fromUtf8(value)};
}

// Replaces the whole file. The function must return void because ASSERT_TRUE leaves by a plain
// return; that ends this helper, not the test that called it. The bytes are flushed when f goes
// out of scope, so a caller can read the file straight away.
void ManualrouteWriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ManualRouteText, NumbersAndSeparators)
{
    struct
    {
        qint32 n;
        const char *padded;
    } const records[] = {{1, "0001"}, {10, "0010"}, {999, "0999"}, {9999, "9999"}, {10000, "10000"}};
    // Four digits is a minimum width, not a limit: 1 becomes "0001", while 10000 keeps its five
    // digits. Both functions must agree on this.
    for (const auto &c : records) {
        EXPECT_EQ(Format4(c.n), QLatin1String(c.padded));
        EXPECT_EQ(PadRecordNumber(qint16(c.n == 10000 ? 10000 : c.n)), QLatin1String(c.padded));
    }
    // Blanks around the number are dropped before padding, and text longer than two digits is not
    // cut, so a year passes through whole.
    EXPECT_EQ(PadTwoDigits(QStringLiteral(" 7 ")), QStringLiteral("07"));
    EXPECT_EQ(PadTwoDigits(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(PadTwoDigits(QStringLiteral("2024")), QStringLiteral("2024"));

    // CsngE and the measured rule: any text that reads as -99 is not measured.
    struct
    {
        const char *text;
        // Whether CsngE finds a number at all; value is compared just for those rows. "1,234.5"
        // has both separators and is no number, so a thousands separator is never dropped
        // silently.
        bool number;
        float value;
        bool measured;
    } const values[] = {
        {"12,4", true, 12.4f, true},  {"12.4", true, 12.4f, true}, {" -3 ", true, -3.0f, true},
        {"-99", true, -99.0f, false}, {"-99.00", true, -99.0f, false}, {"-99,0", true, -99.0f, false},
        {"1,234.5", false, 0, false}, {"abc", false, 0, false},     {"", false, 0, false},
    };
    for (const auto &c : values) {
        SCOPED_TRACE(c.text);
        // The check for a value is an ASSERT because *v is read below, and dereferencing an empty
        // optional is undefined.
        const auto v = CsngE(QString::fromUtf8(c.text));
        ASSERT_EQ(v.has_value(), c.number);
        if (c.number) {
            EXPECT_FLOAT_EQ(*v, c.value);
        }
        bool ok = false;
        // A missing value has two causes that ok tells apart: "-99" and "" give no value with ok
        // true, since nothing was measured, while "abc" gives no value with ok false, since the
        // text could not be read.
        EXPECT_EQ(MeasuredValueOf(QString::fromUtf8(c.text), &ok).has_value(), c.measured);
        EXPECT_EQ(ok, c.number || !*c.text);
    }
    EXPECT_FALSE(IsDecimalComma(QLocale::c()));
    EXPECT_TRUE(IsDecimalComma(QLocale(QLocale::German)));
}

TEST(ManualRouteText, HeaderDatesTimesAndFileNames)
{
    // Month and day may have one digit. Text that is empty or names no real date gives no value
    // instead of an invalid QDate, and the times below follow the same rule.
    EXPECT_EQ(ParseRouteDate(QStringLiteral("2024/3/5")), QDate(2024, 3, 5));
    EXPECT_EQ(ParseRouteDate(QStringLiteral("2011/12/24")), QDate(2011, 12, 24));
    EXPECT_FALSE(ParseRouteDate(QStringLiteral("2024/13/40")));
    EXPECT_FALSE(ParseRouteDate(QString()));
    EXPECT_EQ(ParseRouteTime(QStringLiteral("9:5")), QTime(9, 5));
    EXPECT_EQ(ParseRouteTime(QStringLiteral("09:05:30")), QTime(9, 5, 30));
    EXPECT_FALSE(ParseRouteTime(QStringLiteral("25:00")));
    EXPECT_FALSE(ParseRouteTime(QString()));

    EXPECT_EQ(ProposedManualRouteFileName(QStringLiteral("Weekly")), QStringLiteral("Weekly.mpr"));
    // Slash, colon and tab each turn into an underscore while dots stay, so the result has no path
    // separator and names a file in the chosen folder. A name of nothing but dots falls back to
    // "Route".
    EXPECT_EQ(ProposedManualRouteFileName(QStringLiteral("../etc/a:b\tc")), QStringLiteral(".._etc_a_b_c.mpr"));
    EXPECT_EQ(ProposedManualRouteFileName(QStringLiteral("..")), QStringLiteral("Route.mpr"));
}

// Adds a scratch .mpr path and a matching header to the database fixture. The header's database
// number 7 must stay equal to the 7 passed to the import and to the identity check, or the file
// counts as another database's.
class ManualRouteFile : public ManualRouteDatabase
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the header below copies the value of weekly; a key
        // assigned later would not reach it.
        ManualRouteDatabase::SetUp();
        folder = TestScratchFolder(QStringLiteral("mpr"));
        file = folder + QStringLiteral("/weekly.mpr");
        header.DatabaseID = 7;
        header.DataBaseName = QStringLiteral("Plant data");
        header.RouteID = weekly;
        header.RouteName = QStringLiteral("Weekly");
        // The seconds are not zero, so the byte comparison with the fixture file also covers how
        // the writer deals with them.
        header.Written = QDateTime(QDate(2024, 3, 5), QTime(9, 5, 59));
    }
    // Writes the file through the code under test, in contrast to HandWritten, which does not
    // depend on the writer. The count of two pins the weekly route's content, which later checks
    // build on.
    void WriteWeekly()
    {
        qint32 records = 0;
        ASSERT_EQ(WriteManualRouteFile(db, header, file, &records), ManualRouteWrite::Written);
        ASSERT_EQ(records, 2);
    }
    // Sets keys of the written file as an editor would.
    void Edit(const QList<std::array<QString, 3>> &keys)
    {
        // Loads the file, changes the keys in memory and saves it whole, so the file must exist
        // before Edit is called.
        IniDocument doc;
        ASSERT_TRUE(doc.load(file));
        for (const auto &k : keys)
            ASSERT_TRUE(doc.setValue(k[0], k[1], k[2]));
        ASSERT_TRUE(SaveIniDocument(doc, file));
    }
    // The file as the hand-written fixture lays it out (two records, P of M1
    // and Q of M2, both "-99"), with this database's keys.
    void HandWritten()
    {
        QByteArray bytes = ManualrouteReadBytes(FixturePath(QStringLiteral("manualroute/weekly.mpr")));
        ASSERT_FALSE(bytes.isEmpty());
        // The keys come from the database of this run, so the fixture holds placeholders for the
        // route and both points.
        bytes.replace("{R}", QByteArray::number(weekly))
            .replace("{P}", QByteArray::number(pointP))
            .replace("{Q}", QByteArray::number(pointQ));
        ManualrouteWriteBytes(file, bytes);
    }
    // Database number 7 matches SetUp's header. The date of the stored values comes from the
    // file's own header, as the tests check.
    ManualRouteImport Import() { return ImportManualRouteFile(db, file, 7, 46000.0); }
    // Runs the sqlite3 command line program on the database file, so it needs that program on the
    // search path and sees committed data only. If the program fails or takes longer than ten
    // seconds, the text is empty or partial. Real numbers come back with a decimal part, hence
    // expected texts such as "6.0" and "50.0".
    QString Sqlite(const QString &sql)
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path, sql});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    QString folder, file;
    ManualRouteFileHeader header;
};

TEST_F(ManualRouteFile, TheWrittenFileEqualsTheHandWrittenOne)
{
    WriteWeekly();
    QByteArray golden = ManualrouteReadBytes(FixturePath(QStringLiteral("manualroute/weekly.mpr")));
    ASSERT_FALSE(golden.isEmpty());
    golden.replace("{R}", QByteArray::number(weekly))
        .replace("{P}", QByteArray::number(pointP))
        .replace("{Q}", QByteArray::number(pointQ));
    // Compares byte for byte, so spacing, key order and line ends are part of the format being
    // checked.
    EXPECT_EQ(ManualrouteReadBytes(file), golden);

    // The last value takes the user's decimal separator.
    const QList<ManualRouteEntry> entries = CollectManualRouteEntries(db, weekly);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(ManualRouteFileBytes(header, entries, QLocale(QLocale::German)).contains("LastValue = 12,5\r\n"));
}

// The points come plant by plant, machine by machine and point by point in
// the route's order (not the keys'), with the names of the point's own machine
// and plant, its unit and its newest value, from one statement whatever the
// route's size.
TEST_F(ManualRouteFile, RoutePointsComeInRouteOrderFromOneStatement)
{
    // S and R are created last but must come out first, so an order by key would fail the test.
    const qint32 m3 = Machine(plantB, QStringLiteral("M3"));
    const qint32 pointS = Point(m3, QStringLiteral("S"), 1);
    const qint32 pointR = Point(m2, QStringLiteral("R"), 1);
    qint32 rfid = 0;
    ASSERT_EQ(AddMachineToRoute(db, weekly, m3, plantB, rfid), RouteAddition::Added);
    // M2 is already in the route, so its new point R does not get there by adding a machine and
    // needs an RPoint row of its own under M2's RMID. S needs none here: adding M3 to the route
    // brings it along.
    const qint32 rmidM2 = qint32(Count(QStringLiteral("SELECT RMID FROM RMachine INNER JOIN RPlant ON RMachine.RFID = "
                                                      "RPlant.RFID WHERE RRID = ? AND MachineID = ?"),
                                       {weekly, m2}));
    ASSERT_TRUE(db.Insert(QStringLiteral("RPoint"), {{QStringLiteral("RMID"), rmidM2},
                                                     {QStringLiteral("PointID"), pointR},
                                                     {QStringLiteral("RPIndex"), 0},
                                                     {QStringLiteral("RPSpBoolean"), 255}}));
    // Puts plant B before plant A and M2 before the other machines. The two statements take
    // different bindings: the first is limited to one route and needs plant and route, the second
    // has the machine as its sole placeholder. The test for "RFIndex" in the text picks the right
    // list.
    for (const char *sql : {"UPDATE RPlant SET RFIndex = CASE PlantID WHEN ? THEN 0 ELSE 1 END WHERE RRID = ?",
                            "UPDATE RMachine SET RMIndex = CASE MachineID WHEN ? THEN 0 ELSE 1 END"})
        ASSERT_TRUE(db.Execute(QLatin1String(sql),
                               QString::fromLatin1(sql).contains(QLatin1String("RFIndex")) ? QVariantList{plantB, weekly}
                                                                                           : QVariantList{m2}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPIndex = 5 WHERE PointID = ?"), {pointQ}));
    // Q now belongs to M1, R has no unit; S has two values of one date, Q a
    // newest value without a number.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET MachineID = ? WHERE PointID = ?"), {m1, pointQ}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = NULL WHERE PointID = ?"), {pointR}));
    // The blanks around the unit must be trimmed before it is padded to its width.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearType1 = ' rpm ' WHERE PointID = ?"), {pointS}));
    for (const auto &[point, date, value] : {std::tuple<qint32, double, QVariant>{pointS, 45002.0, 7.0},
                                             {pointS, 45002.0, 8.0},
                                             {pointQ, 45000.0, 3.0},
                                             {pointQ, 45001.0, QVariant()}})
        ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point},
                                                         {QStringLiteral("MeasDate"), date},
                                                         {QStringLiteral("MEValue"), value}}));

    // Installed after all the set-up statements, so Take returns just what
    // CollectManualRouteEntries ran.
    StatementTrace trace(db);
    ASSERT_TRUE(trace.Installed());
    const QList<ManualRouteEntry> entries = CollectManualRouteEntries(db, weekly);
    EXPECT_EQ(trace.Take().size(), 1);

    struct
    {
        // Q keeps its route row under M2 although the point now belongs to M1. It therefore stands
        // right after R, by RPIndex 0 then 5, but carries M1's key and name.
        qint32 point, plant, machine;
        const char *plantName, *machineName, *pointName, *unit;
        // -1 means that there is no last value. R has no rows; Q's newest row holds no number, and
        // its older 3.0 is not used instead. S has two rows of the same date, and the one inserted
        // later, 8.0, wins.
        float last;
    } const expected[] = {
        {pointS, plantB, m3, "B", "M3", "S", "rpm", 8.0f},
        {pointR, plantA, m2, "A", "M2", "R", "", -1.0f},
        {pointQ, plantA, m1, "A", "M1", "Q", "m\u00B3/h", -1.0f},
        {pointP, plantA, m1, "A", "M1", "P", "bar", 12.5f},
    };
    ASSERT_EQ(entries.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const ManualRouteEntry &e = entries[i];
        const auto &x = expected[i];
        SCOPED_TRACE(x.pointName);
        // Record numbers start at 1 and run on across plants and machines.
        EXPECT_EQ(e.Number, i + 1);
        EXPECT_EQ(e.PointID, x.point);
        EXPECT_EQ(e.PlantID, x.plant);
        EXPECT_EQ(e.MachineID, x.machine);
        // Texts are filled with blanks on the right to a fixed width: 56 for plant and machine, 40
        // for the point, 32 for the unit. A missing unit is 32 blanks, not an empty string.
        EXPECT_EQ(e.PlantName, QString::fromUtf8(x.plantName).leftJustified(56));
        EXPECT_EQ(e.MachineName, QString::fromUtf8(x.machineName).leftJustified(56));
        EXPECT_EQ(e.PointName, QString::fromUtf8(x.pointName).leftJustified(40));
        EXPECT_EQ(e.Unit, QString::fromUtf8(x.unit).leftJustified(32));
        EXPECT_EQ(e.LastValue, x.last);
    }
}

TEST_F(ManualRouteFile, ARouteWithoutIncludedProcessPointsLeavesTheChosenFileAlone)
{
    // Stands for a file the user chose to overwrite. One read at the end covers both refused
    // writes, since either of them would have replaced this text.
    ManualrouteWriteBytes(file, "keep me");
    header.RouteID = pumps;
    EXPECT_EQ(WriteManualRouteFile(db, header, file), ManualRouteWrite::NoPoints);
    // Left out of the route counts as none.
    header.RouteID = weekly;
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPSpBoolean = 0")));
    EXPECT_EQ(WriteManualRouteFile(db, header, file), ManualRouteWrite::NoPoints);
    EXPECT_EQ(ManualrouteReadBytes(file), QByteArray("keep me"));
}

// Makes one change at a time to a freshly written file and checks the status. A file of another
// type or database is NotUsable, whereas a field that cannot be read as a number is a ReadError.
TEST_F(ManualRouteFile, TheIdentityCheckNamesWhatIsWrong)
{
    WriteWeekly();
    const QByteArray written = ManualrouteReadBytes(file);
    struct
    {
        const char *name;
        // Searched and replaced as raw text, so the search text must match the writer's layout
        // including the blanks around "=". An empty search text leaves the file as written.
        QByteArray from, to;
        ManualRouteFileStatus status;
    } const cases[] = {
        {"as written", {}, {}, ManualRouteFileStatus::Usable},
        {"lower-case type", "FileType = MPR", "FileType = mpr", ManualRouteFileStatus::Usable},
        {"another type", "FileType = MPR", "FileType = TXT", ManualRouteFileStatus::NotUsable},
        {"another database", "DatabaseID = 7", "DatabaseID = 8", ManualRouteFileStatus::NotUsable},
        {"database not a number", "DatabaseID = 7", "DatabaseID = x", ManualRouteFileStatus::ReadError},
        {"bad date", "Date = 2024/3/5", "Date = 2024/13/40", ManualRouteFileStatus::BadDate},
        {"no time", "Time = 9:5", "", ManualRouteFileStatus::BadTime},
        {"too many records", "Records = 2", "Records = 32768", ManualRouteFileStatus::ReadError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the untouched bytes, so changes do not add up.
        QByteArray bytes = written;
        if (!c.from.isEmpty())
            bytes.replace(c.from, c.to);
        ManualrouteWriteBytes(file, bytes);
        const ManualRouteFileInfo info = GetRouteFileInfoManual(file, 7);
        EXPECT_EQ(info.Status, c.status);
        if (c.status == ManualRouteFileStatus::Usable) {
            // A fresh file has two records but none measured, because their ActualValue still
            // reads as -99.
            EXPECT_EQ(info.Records, 2);
            EXPECT_EQ(info.Measured, 0);
        }
    }
    EXPECT_EQ(GetRouteFileInfoManual(QString(), 7).Status, ManualRouteFileStatus::NotUsable);
    // No file reads as no file of this kind; a path that cannot be read as a file is a read error.
    EXPECT_EQ(GetRouteFileInfoManual(folder + QStringLiteral("/missing.mpr"), 7).Status,
              ManualRouteFileStatus::NotUsable);
    EXPECT_EQ(GetRouteFileInfoManual(folder, 7).Status, ManualRouteFileStatus::ReadError);
}

TEST_F(ManualRouteFile, FilledValuesAreImportedOnceWithTheirComment)
{
    HandWritten();
    const QByteArray before = ManualrouteReadBytes(file);
    Edit({{QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("12,75")},
          {QStringLiteral("Record0001"), QStringLiteral("UserComments"), QStringLiteral("Seal leaking")},
          {QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("-99.00")},
          {QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("10:30:15")}});
    // Only the edited lines differ.
    const QList<QByteArray> a = before.split('\n'), b = ManualrouteReadBytes(file).split('\n');
    // Equal line counts show that no line was added or lost, and they keep the index valid for
    // both lists in the loop below.
    ASSERT_EQ(a.size(), b.size());
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            changed << b[i].trimmed();
    // The order is that of the file, so the header's Time comes first although it was edited last.
    // Edited lines lose the blanks around "="; a saver that reformatted the other lines would make
    // this list longer.
    EXPECT_EQ(changed, (QList<QByteArray>{"Time=10:30:15", "ActualValue=12,75", "UserComments=Seal leaking",
                                          "ActualValue=-99.00"}));
    // Kept to show at the end that neither import writes to the file.
    const QByteArray filled = ManualrouteReadBytes(file);

    // "-99.00" reads as -99: not measured, to the check and to the import alike.
    const ManualRouteFileInfo info = GetRouteFileInfoManual(file, 7);
    EXPECT_EQ(info.Measured, 1);
    ManualRouteImport first = Import();
    ASSERT_TRUE(first.Done) << first.Message.toStdString();
    EXPECT_EQ(first.Measured, 1);
    EXPECT_EQ(first.Stored, 1);
    // The measuring time is the header's Date joined with the edited Time, seconds included.
    const double measDate = DateTimeToSerial(QDateTime(QDate(2024, 3, 5), QTime(10, 30, 15)));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT MEValue FROM MEData WHERE PointID = %1 AND MeasDate > 45001").arg(pointP)),
              QStringLiteral("12.75"));
    EXPECT_NEAR(Sqlite(QStringLiteral("SELECT MeasDate FROM MEData WHERE MEValue = 12.75")).toDouble(), measDate, 1e-6);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData WHERE MEValue = -99")), QStringLiteral("0"));
    // The comment goes to its machine's note of the day; a value without one makes no note.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = %1").arg(m1)), QStringLiteral("1"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = %1").arg(m2)), QStringLiteral("0"));

    // A second import stores nothing.
    const ManualRouteImport second = Import();
    ASSERT_TRUE(second.Done);
    EXPECT_EQ(second.Stored, 0);
    // The import is still Done: a value already stored for that point and time is reported by its
    // record number instead of being added twice.
    EXPECT_EQ(second.Existing, (QList<qint32>{1}));
    // One row came with the fixture and one from the first import.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")), QStringLiteral("2"));
    EXPECT_EQ(ManualrouteReadBytes(file), filled);
}

// A wrong database, date or time rejects the file as a whole, before any record is stored.
TEST_F(ManualRouteFile, AFileOfAnotherDatabaseOrWithoutItsDateStoresNothing)
{
    const qint32 stored = Sqlite(QStringLiteral("SELECT count(*) FROM MEData")).toInt();
    struct
    {
        const char *name;
        QList<std::array<QString, 3>> edits;
        // 2024 is a leap year, but 30 February still does not exist, so the date case fails on the
        // calendar and not on its format.
        const char *message; // a part of the message
    } const cases[] = {
        {"another database's file", {K("Header", "DatabaseID", "8")}, "cannot be opened"},
        {"a bad date", {K("Header", "Date", "2024/2/30")}, "date"},
        {"no time", {K("Header", "Time", "")}, "time"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HandWritten();
        Edit(c.edits);
        // Gives the file a value worth storing; with both records at -99 an unchanged row count
        // would prove nothing.
        Edit({K("Record0001", "ActualValue", "1")});
        const QByteArray bytes = ManualrouteReadBytes(file);
        const ManualRouteImport result = Import();
        EXPECT_FALSE(result.Done);
        EXPECT_TRUE(result.Message.contains(file)) << result.Message.toStdString();
        EXPECT_TRUE(result.Message.contains(QLatin1String(c.message))) << result.Message.toStdString();
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")).toInt(), stored);
        EXPECT_EQ(ManualrouteReadBytes(file), bytes);
    }
    // A file gone since it was picked.
    QFile::remove(file);
    const ManualRouteImport gone = Import();
    EXPECT_FALSE(gone.Done);
    EXPECT_TRUE(gone.Message.contains(file));
}

// Record 1 holds the case; record 2 (point Q, 6) is stored every time.
TEST_F(ManualRouteFile, EachRecordIsStoredOrSkippedOnItsOwn)
{
    // What should become of record 1. NotMeasured has no list in the result: it shows as one value
    // stored and all the lists empty.
    enum Outcome { Stored, NotMeasured, Unreadable, NoPoint, Failed };
    const QString p = QString::number(pointP);
    const struct
    {
        const char *name;
        // A null string means that the PointID line is removed, which differs from a PointID that
        // is present but unreadable.
        QString pointId;
        const char *value;
        Outcome outcome;
        // The text sqlite3 prints for the value, or null when nothing may be stored. "41,5" in the
        // file thus becomes "41.5".
        const char *storedValue;
        // Extra header edits. A changed DataBaseName or an unreadable RouteID does not stop the
        // import. The point's key decides where a value goes, so even a point outside the route
        // gets its value.
        QList<std::array<QString, 3>> header;
    } cases[] = {
        {"a value that is no number", p, "abc", Unreadable, nullptr, {}},
        {"a PointID that is no number", QStringLiteral("x"), "5", Unreadable, nullptr, {}},
        {"a vibration point", QString::number(pointV), "5", NoPoint, nullptr, {}},
        {"no such point", QStringLiteral("999999"), "5", NoPoint, nullptr, {}},
        {"no PointID", QString(), "5", NoPoint, nullptr, {}},
        {"exactly -99", p, "-99", NotMeasured, nullptr, {}},
        {"empty", p, "", NotMeasured, nullptr, {}},
        {"-99 written otherwise", p, "-99,0", NotMeasured, nullptr, {}},
        {"-99 with decimals", p, "-99.00", NotMeasured, nullptr, {}},
        {"-99 with blanks", p, " -99 ", NotMeasured, nullptr, {}},
        {"near -99", p, "-99.5", Stored, "-99.5", {}},
        {"a temperature point the route does not hold", QString::number(pointT), "41,5", Stored, "41.5", {}},
        {"renamed database, RouteID no number", p, "7", Stored, "7.0",
         {K("Header", "DataBaseName", "Renamed"), K("Header", "RouteID", "x")}},
        {"refused by the database", p, "13", Failed, nullptr, {}},
    };
    // Makes the database itself refuse one value. Its message must arrive in result.Error, and
    // record 2 must be stored all the same, so one failed insert may not undo the others.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse13 BEFORE INSERT ON MEData WHEN NEW.MEValue = 13 "
                                          "BEGIN SELECT RAISE(ABORT, 'no thirteens'); END")));
    // The cases share one database, so each gets its own minute: "8:1" for the first, "8:2" for
    // the next. With a repeated time, record 2 would count as existing and not be stored.
    int minute = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HandWritten();
        const QString time = QStringLiteral("8:%1").arg(++minute);
        QList<std::array<QString, 3>> edits = c.header;
        edits << std::array<QString, 3>{QStringLiteral("Header"), QStringLiteral("Time"), time}
              << K("Record0001", "ActualValue", c.value) << K("Record0002", "ActualValue", "6");
        Edit(edits);
        if (c.pointId.isNull()) {
            QByteArray bytes = ManualrouteReadBytes(file);
            // Matches the fixture's exact spacing after "PointID =". This works after Edit because
            // lines that were not edited keep their layout.
            bytes.replace("PointID =   " + QByteArray::number(pointP) + "\r\n", "");
            ManualrouteWriteBytes(file, bytes);
        } else {
            Edit({{QStringLiteral("Record0001"), QStringLiteral("PointID"), c.pointId}});
        }
        const double measDate = DateTimeToSerial(QDateTime(QDate(2024, 3, 5), QTime(8, minute)));
        // Lists the values a point has at this case's time. group_concat joins several with
        // commas, so a double insert shows as "6.0,6.0", and none gives empty text. The tolerance
        // takes up rounding but keeps cases one minute apart from each other.
        const auto atDate = [&](qint32 point) {
            return Sqlite(QStringLiteral("SELECT group_concat(MEValue) FROM MEData WHERE PointID = %1 AND "
                                         "abs(MeasDate - %2) < 1e-6")
                              .arg(point)
                              .arg(measDate, 0, 'f', 8));
        };
        const ManualRouteImport result = Import();
        ASSERT_TRUE(result.Done) << result.Message.toStdString();
        // Record 2 always counts for one; record 1 adds the second when it is stored.
        EXPECT_EQ(result.Stored, c.outcome == Stored ? 2 : 1);
        EXPECT_EQ(result.Unreadable, c.outcome == Unreadable ? QList<qint32>{1} : QList<qint32>{});
        EXPECT_EQ(result.NoPoint, c.outcome == NoPoint ? QList<qint32>{1} : QList<qint32>{});
        EXPECT_EQ(result.Failed, c.outcome == Failed ? QList<qint32>{1} : QList<qint32>{});
        if (c.outcome == Failed) {
            EXPECT_TRUE(result.Error.contains(QLatin1String("no thirteens"))) << result.Error.toStdString();
        }
        EXPECT_EQ(atDate(pointQ), QStringLiteral("6.0"));
        if (c.storedValue) {
            EXPECT_EQ(atDate(c.pointId.toInt()), QLatin1String(c.storedValue));
        }
        // Counts over all points, so a value stored under the wrong point is noticed too.
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData WHERE abs(MeasDate - %1) < 1e-6")
                             .arg(measDate, 0, 'f', 8))
                      .toInt(),
                  c.outcome == Stored ? 2 : 1);
    }

    // A comment that cannot reach the note leaves its value stored.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refusenote BEFORE INSERT ON NotePad "
                                          "BEGIN SELECT RAISE(ABORT, 'no notes'); END")));
    HandWritten();
    // The time 9:30 lies outside the minutes used above, so the value is new. Record 2 stays at
    // -99, which leaves one value to store.
    Edit({K("Header", "Time", "9:30"), K("Record0001", "ActualValue", "8"), K("Record0001", "UserComments", "Hot")});
    const ManualRouteImport noted = Import();
    ASSERT_TRUE(noted.Done);
    EXPECT_EQ(noted.Stored, 1);
    EXPECT_EQ(noted.NoteFailed, QList<qint32>{1});
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData WHERE MEValue = 8")), QStringLiteral("1"));
}

} // namespace

#include "database/manualentry.h"
#include "routes/manual/manualsettings.h"

namespace {

TEST(ManualSettingsUnits, ShownAndStoredNumbersByKindAndUnit)
{
    // Kind "2" is stored in Celsius and kind "3" in Hz, whatever unit is shown: 80 shows as 80 *
    // 1.8 + 32 = 176 in Fahrenheit, and 25 Hz as 25 * 60 = 1500 RPM. For kind "1" the number is
    // shown as stored.
    struct
    {
        const char *kind;
        const char *unit;
        float stored, shown;
    } const cases[] = {
        {"2", "\u00B0C", 80, 80},   {"2", "\u00B0F", 80, 176}, {"2", "\u00B0F", -40, -40},
        {"3", "RPM", 25, 1500},     {"3", "Hz", 25, 25},       {"1", "bar", 7.5f, 7.5f},
    };
    for (const auto &c : cases) {
        const QString kind = QString::fromUtf8(c.kind), unit = QString::fromUtf8(c.unit);
        SCOPED_TRACE(c.unit);
        // Kind "1" has no position for "bar", so it falls back to 0, and the check that leads back
        // from position to unit is skipped for it.
        const int position = ManualUnitPosition(kind, unit).value_or(0);
        if (kind != QLatin1String("1")) {
            EXPECT_EQ(ManualUnitAt(kind, position), unit);
        }
        EXPECT_FLOAT_EQ(ManualShownValue(c.stored, kind, position), c.shown);
        EXPECT_NEAR(ManualStoredValue(c.shown, kind, position), c.stored, 1e-4);
    }
    // A unit must match exactly and belong to the kind: "C" lacks the degree sign, and "RPM" is a
    // unit of kind "3".
    EXPECT_FALSE(ManualUnitPosition(QStringLiteral("2"), QStringLiteral("C")));
    EXPECT_FALSE(ManualUnitPosition(QStringLiteral("1"), QStringLiteral("RPM")));
    // Typing 3000 RPM stores 50 Hz.
    EXPECT_FLOAT_EQ(ManualStoredValue(3000, QStringLiteral("3"), 0), 50);

    // A fresh object holds nothing and pastes nowhere. Once Held is set, the kind copied from must
    // equal the kind pasted onto.
    CopiedManualSettings copied;
    EXPECT_FALSE(copied.PastesOnto(QStringLiteral("2")));
    copied.Held = true;
    copied.Kind = QStringLiteral("2");
    EXPECT_TRUE(copied.PastesOnto(QStringLiteral("2")));
    EXPECT_FALSE(copied.PastesOnto(QStringLiteral("1")));
}

TEST_F(ManualRouteFile, PointSettingsAreWrittenPerKindAndTheUnitIsLimited)
{
    ManualPointSettingsWrite speed;
    speed.UnitStr = QStringLiteral("RPM");
    // Goes in as the stored number, 3000 / 60 = 50, and is found in CoefBSF1 below; RangeHI ends
    // up in CoefFTF2.
    speed.AHiD = ManualStoredValue(3000, QStringLiteral("3"), 0);
    speed.RangeHI = 100;
    speed.Z2ID = 3;
    ASSERT_TRUE(SaveManualPointSettings(db, pointZ, speed).IsWritten());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT BearType1 || ',' || CoefBSF1 || ',' || CoefFTF2 || ',' || Z2ID FROM Point "
                                    "WHERE PointID = %1")
                         .arg(pointZ)),
              QStringLiteral("RPM,50.0,100.0,3"));
    // Both start at 9, a value not written here, so the sensor check passes only if the read
    // really fills it in with the 3 saved as Z2ID.
    quint8 flag = 9, sensor = 9;
    ASSERT_TRUE(ReadManualPointFlags(db, pointZ, flag, sensor));
    EXPECT_EQ(sensor, 3);

    // Without numbers only the unit and the kind's own setting change.
    ManualPointSettingsWrite process;
    process.UnitStr = QString(25, QLatin1Char('u'));
    // The numbers in process were never set. CoefBSF1 still being 50.0 afterwards shows that they
    // were left out of the update, not written as defaults.
    process.WriteNumbers = false;
    process.ProcessFlag = 1;
    ASSERT_TRUE(SaveManualPointSettings(db, pointZ, process).IsWritten());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT CoefBSF1 || ',' || FlagByte FROM Point WHERE PointID = %1").arg(pointZ)),
              QStringLiteral("50.0,1"));

    // 25 characters are the longest unit accepted. The 26th gets the whole write refused, not cut,
    // so the stored unit keeps its length of 25. An unknown point is refused as well.
    process.UnitStr = QString(26, QLatin1Char('u'));
    EXPECT_TRUE(SaveManualPointSettings(db, pointZ, process).IsRefused());
    EXPECT_TRUE(SaveManualPointSettings(db, 999999, speed).IsRefused());
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT length(BearType1) FROM Point WHERE PointID = %1").arg(pointZ)),
              QStringLiteral("25"));
}

} // namespace

#include "routes/manual/manualkeypad.h"

namespace {

// Leading zeros vanish once more keys follow, so "0.05" reads ".05" and "07" reads "7", while the
// zeros in "100" stay. A second point is taken into the readout, but "1.." is then no number and
// cannot be saved.
TEST(ManualKeypad, KeySequencesGiveTheReadout)
{
    struct
    {
        const char *keys; // "E" CE, "C" back
        const char *readout;
        bool saves; // CsngE reads it
    } const cases[] = {
        {"1.5", "1.5", true}, {".5", ".5", true},   {"0.05", ".05", true}, {"07", "7", true},
        {"1..", "1..", false}, {"C", "", false},    {"12C", "1", true},    {"12E", "", false},
        {"0.0", ".0", true},  {"100", "100", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        // The readout is all that passes from one key to the next: each press takes the old text
        // and returns the new one. Back on an empty readout leaves it empty.
        QString readout;
        for (const char k : QByteArray(c.keys))
            readout = PressKeypad(readout, KeypadKeyOf(QLatin1Char(k)));
        EXPECT_EQ(readout, QLatin1String(c.readout));
        EXPECT_EQ(CsngE(readout).has_value(), c.saves);
    }
    // A typed comma saves like the keypad's point.
    EXPECT_FLOAT_EQ(*CsngE(QStringLiteral("1,5")), 1.5f);
}

} // namespace
