/*
 * Exercises reading, checking, repairing and editing a manual route file, first through the plain
 * functions and then through the window that shows it. Each fixture test starts from the same
 * bytes on disk, lets the code under test change the file, and compares the bytes, the records in
 * memory and the texts on screen. ModManualRoute() is the shared state: loading fills it, the save
 * functions and the view work on it, so it is reset around each fixture test. The window tests
 * replace the message boxes and dialogs with callbacks, because a real one would wait for a user.
 */
#include "common/usersettings.h"
#include "focuswalk.h"
#include "common/ini.h"
#include "routes/manual/manualroute.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/ui/frmInfoManualRoute.h"
#include "routes/manual/ui/frmMainViewRoute.h"
#include "testfolder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A filled-in route file as the route export writes it, in Windows-1252
// (ü is \xFC, ° \xB0, € \x80): record 2 takes no comment, record 3 has no
// section at all, record 4 is of a point that is gone (PointID 0).
const QByteArray kRoute = "[Header]\r\n"
                          "FileType = MPR\r\n"
                          "DatabaseID = 7\r\n"
                          "DataBaseName = Plant data\r\n"
                          "RouteID = 3\r\n"
                          "RouteName = Weekly rounds\r\n"
                          "Records = 4\r\n"
                          "*-------------------------\r\n"
                          "* Date format: yyyy/mm/dd\r\n"
                          "Date = 2024/3/5\r\n"
                          "* Time format: hh:mm:ss\r\n"
                          "Time = 9:5\r\n"
                          "\r\n"
                          "[Record0001]\r\n"
                          "PointID =   11\r\n"
                          "Plant =     Kraftwerk S\xFC" "d\r\n"
                          "Machine =   K\xFChlwasserpumpe\r\n"
                          "Point =     Lager\xF6l\r\n"
                          "Unit =      \xB0" "C\r\n"
                          "LastValue = 12,5\r\n"
                          "* Fill the measurement result\r\n"
                          "ActualValue = -99\r\n"
                          "* User comments for machine: K\xFChlwasserpumpe\r\n"
                          "UserComments = \r\n"
                          "\r\n"
                          "[Record0002]\r\n"
                          "PointID = 12\r\n"
                          "Plant = Kraftwerk S\xFC" "d\r\n"
                          "Machine = K\xFChlwasserpumpe\r\n"
                          "Point = Druck\r\n"
                          "Unit = bar\r\n"
                          "LastValue = -1\r\n"
                          "ActualValue = 3.25\r\n"
                          "\r\n"
                          "[Record0004]\r\n"
                          "PointID = 0\r\n"
                          "Plant = Kraftwerk S\xFC" "d\r\n"
                          "Machine = L\xFC" "fter\r\n"
                          "Point = Strom\r\n"
                          "Unit = \x80/h\r\n"
                          "LastValue = 7.5\r\n"
                          "ActualValue = -99.00\r\n"
                          "UserComments = Riemen pr\xFC" "fen\r\n";

// What reading adds: the missing record's section with its three numbers.
const QByteArray kRecord3 = "\r\n[Record0003]\r\nPointID=0\r\nLastValue=-1\r\nActualValue=-99\r\n";

// Opened without the Text flag, so CR LF pairs arrive as they stand in the file and byte
// comparisons are exact. A file that cannot be opened gives the same empty array as an empty file.
QByteArray MainviewrouteReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content, since WriteOnly truncates. It must return void for ASSERT_TRUE to
// compile, and a failed assertion leaves this helper but not the test that called it.
void MainviewrouteWriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The lines of `after` that differ from those of `before` (same line count).
QList<QByteArray> ChangedLines(const QByteArray &before, const QByteArray &after)
{
    // Lines are compared by position, so the result means something only when both texts have the
    // same number of lines; one inserted line would make the lines after it differ too.
    const QList<QByteArray> a = before.split('\n'), b = after.split('\n');
    // EXPECT rather than ASSERT, as an ASSERT cannot return from a function that has a result. The
    // loop below therefore stops at the shorter list.
    EXPECT_EQ(a.size(), b.size());
    QList<QByteArray> changed;
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            changed << b[i].trimmed();
    return changed;
}

// Gives each test its own fresh copy of the route file and an empty route state. Tests work
// through `path`, and those that need another content overwrite the file before they call Load.
class ManualRouteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The state outlives a test, so settings such as DecimalComma or old records would
        // otherwise reach the next one.
        ModManualRoute() = ManualRouteState{};
        path = TestScratchFolder(QStringLiteral("mpr")) + QStringLiteral("/weekly.mpr");
        MainviewrouteWriteBytes(path, kRoute);
    }
    void TearDown() override { ModManualRoute() = ManualRouteState{}; }
    // LoadManualRouteFile takes no arguments: it finds the path and the record count in the state,
    // so both must be set before the call. The default 4 is the count in kRoute's header. Other
    // fields, such as DecimalComma, are not touched here and keep what the test has set.
    ManualRouteLoad Load(qint16 records = 4)
    {
        ModManualRoute().ManualRoutePath = path;
        ModManualRoute().RouteRecordCount = records;
        return LoadManualRouteFile();
    }
    QString path;
};

// These functions need neither a file nor the route state, hence no fixture.
TEST(ManualRouteNumbers, PaddingAndTheDecimalSeparatorTest)
{
    // Padding only ever adds zeros: 42 becomes 0042, while 12345 is longer than four digits and
    // stays whole. 32767 is the largest value a qint16 can hold.
    const struct
    {
        qint16 n;
        const char *text;
    } records[] = {{0, "0000"}, {1, "0001"}, {42, "0042"}, {999, "0999"}, {1000, "1000"}, {12345, "12345"}, {32767, "32767"}};
    for (const auto &c : records)
        EXPECT_EQ(PadRecordNumber(c.n), QLatin1String(c.text)) << c.n;

    // Blanks around the text go first, so " 7 " becomes 07. The length alone decides about the
    // zero: "x" gets one although it is no digit, an empty text stays empty and "2024" is left as
    // it is.
    const struct
    {
        const char *in, *out;
    } two[] = {{"7", "07"}, {" 7 ", "07"}, {"0", "00"}, {"12", "12"}, {"2024", "2024"}, {"", ""}, {"x", "0x"}};
    for (const auto &c : two)
        EXPECT_EQ(PadTwoDigits(QString::fromUtf8(c.in)), QLatin1String(c.out)) << c.in;

    // The country counts as well as the language: German uses a comma in Germany but a point in
    // Switzerland.
    const struct
    {
        QLocale locale;
        bool comma;
    } locales[] = {{QLocale::c(), false},
                   {QLocale(QLocale::English, QLocale::UnitedStates), false},
                   {QLocale(QLocale::German, QLocale::Germany), true},
                   {QLocale(QLocale::French, QLocale::France), true},
                   {QLocale(QLocale::German, QLocale::Switzerland), false}};
    for (const auto &c : locales)
        EXPECT_EQ(IsDecimalComma(c.locale), c.comma) << c.locale.name().toStdString();
}

TEST_F(ManualRouteTest, EveryRecordIsReadAndMissingKeysAreFilledIn)
{
    const ManualRouteLoad load = Load();
    ASSERT_TRUE(load.Loaded) << load.Message.toStdString();
    const ManualRouteHeader &h = ModManualRoute().RouteHeader;
    EXPECT_EQ(h.DatabaseID, QStringLiteral("7"));
    // Names are held padded with blanks to 64 characters: the 10 characters of "Plant data" are
    // followed by 54 blanks. Code that compares or shows them has to allow for that.
    EXPECT_EQ(h.DataBaseName, QStringLiteral("Plant data").leftJustified(64));
    EXPECT_EQ(h.RouteID, QStringLiteral("3"));
    EXPECT_EQ(h.RouteName, QStringLiteral("Weekly rounds").leftJustified(64));
    EXPECT_EQ(h.Records, 4);
    // Day, month and minute stand in the file without leading zeros, and the seconds are absent:
    // 2024/3/5 and 9:5 must still read, the latter as 09:05:00.
    EXPECT_EQ(h.Date, QDate(2024, 3, 5));
    EXPECT_EQ(h.Time, QTime(9, 5));

    // The text a record gets as its comment when it has no UserComments key at all. Record 1 has
    // the key with nothing after it and so reads as an empty comment; records 2 and 3 lack the key
    // and read as the marker. SaveRouteComment refuses a comment for record 2 later on for the
    // same difference.
    const QString marker = MissingKeyMarker();
    const struct
    {
        QString plant, machine;
        qint32 pointId;
        QString point;
        float last, actual;
        QString unit, comments;
        // Measured follows from the value: 0 while ActualValue is -99, 1 for record 2 with its
        // 3.25. Wrong and Corrupted are separate: record 4 has its texts but PointID 0, which
        // makes it corrupted and not wrong, while record 3 without a section is both.
        quint8 measured;
        bool wrong, corrupted;
    } expected[] = {
        {QStringLiteral("Kraftwerk Süd"), QStringLiteral("Kühlwasserpumpe"), 11, QStringLiteral("Lageröl"), 12.5f, -99,
         QStringLiteral("°C"), QString(), 0, false, false},
        {QStringLiteral("Kraftwerk Süd"), QStringLiteral("Kühlwasserpumpe"), 12, QStringLiteral("Druck"), -1, 3.25f,
         QStringLiteral("bar"), marker, 1, false, false},
        {QStringLiteral("(unknown)"), QStringLiteral("(unknown)"), 0, QStringLiteral("(unknown)"), -1, -99,
         QStringLiteral("?"), marker, 0, true, true},
        {QStringLiteral("Kraftwerk Süd"), QStringLiteral("Lüfter"), 0, QStringLiteral("Strom"), 7.5f, -99,
         QStringLiteral("€/h"), QStringLiteral("Riemen prüfen"), 0, false, true},
    };
    // An ASSERT, because the loop below dereferences four records.
    ASSERT_EQ(ModManualRoute().RouteRecords.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        // Record() counts from 1 like the section names, whereas the RouteRecords list and
        // `expected` count from 0.
        const ManualRouteRecord &r = *ModManualRoute().Record(i + 1);
        const auto &e = expected[i];
        EXPECT_EQ(r.Plant, e.plant);
        EXPECT_EQ(r.Machine, e.machine);
        EXPECT_EQ(r.PointID, e.pointId);
        EXPECT_EQ(r.Point, e.point);
        // Exact comparison of floats works here because 12.5, 3.25 and 7.5 have exact binary
        // forms. Record 1's value stands in the file as "12,5", so a decimal comma is read as
        // well.
        EXPECT_EQ(r.LastValue, e.last);
        EXPECT_EQ(r.ActualValue, e.actual);
        EXPECT_EQ(r.Unit, e.unit);
        EXPECT_EQ(r.UserComments, e.comments);
        EXPECT_EQ(r.Measured, e.measured);
        EXPECT_EQ(r.Wrong, e.wrong);
        EXPECT_EQ(r.Corrupted, e.corrupted);
    }
    // Only the missing section is added; every other byte stays.
    EXPECT_EQ(MainviewrouteReadBytes(path), kRoute + kRecord3);
    // Record 2 is the measured one, record 3 the wrong one, and records 3 and 4 are the corrupted
    // ones. A record can count in more than one sum.
    const ManualRouteCounts counts = CountManualRoute();
    EXPECT_EQ(counts.Measured, 1);
    EXPECT_EQ(counts.Wrong, 1);
    EXPECT_EQ(counts.Corrupted, 2);

    // A second reading finds nothing to fill in; no records is an empty route.
    ASSERT_TRUE(Load().Loaded);
    EXPECT_EQ(MainviewrouteReadBytes(path), kRoute + kRecord3);
    // The header in the file still says 4. The count in the state decides how many records are
    // read, and 0 is a successful load and not an error.
    ASSERT_TRUE(Load(0).Loaded);
    EXPECT_TRUE(ModManualRoute().RouteRecords.isEmpty());
}

TEST_F(ManualRouteTest, TheFileCheckReadsTheHeaderWhereverItStands)
{
    // The result is 0 for a route file, 99 when the type is another one or the header section is
    // absent, and 2 when the record count does not read. The cases change copies of kRoute, as
    // replace() works in place.
    const struct
    {
        const char *name;
        QByteArray bytes;
        quint8 result;
        qint16 records;
    } cases[] = {
        {"as written", kRoute, 0, 4},
        {"lines ending in LF", QByteArray(kRoute).replace("\r\n", "\n"), 0, 4},
        {"lines ending in CR", QByteArray(kRoute).replace("\r\n", "\r"), 0, 4},
        {"a bracket inside a header line", QByteArray(kRoute).replace("= Weekly rounds", "= [north] rounds"), 0, 4},
        {"a section before the header", "[Other]\r\nRecords = 9\r\n" + kRoute, 0, 4},
        {"lower-case type", QByteArray(kRoute).replace("= MPR", "= mpr"), 0, 4},
        {"another type", QByteArray(kRoute).replace("= MPR", "= ICS"), 99, 0},
        {"no header", QByteArray(kRoute).replace("[Header]", "[Head]"), 99, 0},
        {"records below 0", QByteArray(kRoute).replace("Records = 4", "Records = -1"), 2, 0},
        {"records no number", QByteArray(kRoute).replace("Records = 4", "Records = four"), 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MainviewrouteWriteBytes(path, c.bytes);
        // Set anew for each case, so that the 4 of an accepted file cannot pass for the result of
        // a later, refused one.
        qint16 records = 0;
        EXPECT_EQ(CheckManualRouteFile(path, records), c.result);
        EXPECT_EQ(records, c.records);
    }
    qint16 records = 0;
    // A file that is not there and an empty path give the same 2 as a count that does not read.
    EXPECT_EQ(CheckManualRouteFile(path + QStringLiteral(".missing"), records), 2);
    EXPECT_EQ(CheckManualRouteFile(QString(), records), 2);
}

TEST_F(ManualRouteTest, ValuesThatDoNotReadAreRepairedAndWrittenBack)
{
    // This first load adds the section of record 3. Starting the cases from the result means that
    // a later change in the file comes from the repair under test.
    ASSERT_TRUE(Load().Loaded);
    const QByteArray repaired = MainviewrouteReadBytes(path);
    const QDate today = QDate::currentDate();
    // A repaired date is written without leading zeros, for example 2024/3/5 and not 2024/03/05.
    const QString todayText = QStringLiteral("%1/%2/%3").arg(today.year()).arg(today.month()).arg(today.day());
    const struct
    {
        const char *name;
        QByteArray from, to;
        const char *section, *key;
        QString written; // the key's value afterwards; empty: the current time
        std::function<void(const ManualRouteState &)> check;
    } cases[] = {
        {"bad date", "Date = 2024/3/5", "Date = 2011/13/45", "Header", "Date", todayText,
         [&](const ManualRouteState &s) { EXPECT_EQ(s.RouteHeader.Date, today); }},
        {"no date", "Date = 2024/3/5\r\n", "", "Header", "Date", todayText,
         [&](const ManualRouteState &s) { EXPECT_EQ(s.RouteHeader.Date, today); }},
        {"bad time", "Time = 9:5", "Time = 25:99", "Header", "Time", QString(),
         [](const ManualRouteState &s) { EXPECT_TRUE(s.RouteHeader.Time.isValid()); }},
        {"empty time", "Time = 9:5", "Time =", "Header", "Time", QString(),
         [](const ManualRouteState &s) { EXPECT_EQ(s.RouteHeader.Time.msec(), 0); }},
        {"a value that is no number", "ActualValue = 3.25", "ActualValue = abc", "Record0002", "ActualValue",
         QStringLiteral("-99"),
         [](const ManualRouteState &s) {
             // A value that does not read is treated as not measured: -99 in memory and in the
             // file, with Measured 0. The record is not marked wrong for it, since the file has
             // been put right.
             EXPECT_EQ(s.RouteRecords[1].ActualValue, -99.0f);
             EXPECT_EQ(s.RouteRecords[1].Measured, 0);
             EXPECT_FALSE(s.RouteRecords[1].Wrong);
         }},
        {"a last value that is no number", "LastValue = 7.5", "LastValue = abc", "Record0004", "LastValue",
         QStringLiteral("-1"),
         [](const ManualRouteState &s) {
             // The last value has its own replacement, -1, which the view shows as an empty box.
             EXPECT_EQ(s.RouteRecords[3].LastValue, -1.0f);
             EXPECT_FALSE(s.RouteRecords[3].Wrong);
         }},
        {"an empty value", "ActualValue = 3.25", "ActualValue =", "Record0002", "ActualValue", QStringLiteral("-99"),
         [](const ManualRouteState &s) {
             EXPECT_EQ(s.RouteRecords[1].ActualValue, -99.0f);
             EXPECT_EQ(s.RouteRecords[1].Measured, 0);
             EXPECT_FALSE(s.RouteRecords[1].Wrong);
         }},
        {"an empty last value", "LastValue = 7.5", "LastValue =", "Record0004", "LastValue", QStringLiteral("-1"),
         [](const ManualRouteState &s) {
             EXPECT_EQ(s.RouteRecords[3].LastValue, -1.0f);
             EXPECT_FALSE(s.RouteRecords[3].Wrong);
         }},
        {"a point that is no number", "PointID =   11", "PointID = x1", "Record0001", "PointID", QStringLiteral("0"),
         [](const ManualRouteState &s) {
             // Point 0 means there is no point to measure, so the record becomes corrupted. Its
             // texts are kept, so the user can still see which machine was meant.
             EXPECT_EQ(s.RouteRecords[0].PointID, 0);
             EXPECT_TRUE(s.RouteRecords[0].Corrupted);
             EXPECT_EQ(s.RouteRecords[0].Plant, QStringLiteral("Kraftwerk Süd"));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = repaired;
        // The search text carries the exact blanks of kRoute, such as the three before 11, to hit
        // the one line meant. A text that did not match would leave the file undamaged.
        bytes.replace(c.from, c.to);
        MainviewrouteWriteBytes(path, bytes);
        const ManualRouteLoad load = Load();
        ASSERT_TRUE(load.Loaded) << load.Message.toStdString();
        ASSERT_EQ(ModManualRoute().RouteRecords.size(), 4);
        c.check(ModManualRoute());
        // The encoding has to be named: the bytes for letters such as ü are Windows-1252 and not
        // valid UTF-8.
        IniDocument file = IniDocument::fromBytes(MainviewrouteReadBytes(path), IniEncoding::Windows1252);
        const QTime time = ModManualRoute().RouteHeader.Time;
        // The moment of the repair is not known in advance, so the expected time is built from the
        // one the load left in memory. It is written without leading zeros, nine o'clock sharp as
        // 9:0:0.
        const QString expected = c.written.isEmpty()
                                     ? QStringLiteral("%1:%2:%3").arg(time.hour()).arg(time.minute()).arg(time.second())
                                     : c.written;
        EXPECT_EQ(file.value(QLatin1String(c.section), QLatin1String(c.key)), expected);
        // The rest of the file stays, and a second reading finds nothing to repair.
        EXPECT_EQ(file.lineCount(), IniDocument::fromBytes(repaired, IniEncoding::Windows1252).lineCount());
        // Repairs must settle after one pass. If the repaired text were itself repaired again,
        // each opening of the file would change it.
        const QByteArray once = MainviewrouteReadBytes(path);
        ASSERT_TRUE(Load().Loaded);
        EXPECT_EQ(MainviewrouteReadBytes(path), once);
    }
}

TEST_F(ManualRouteTest, EveryRecordTheHeaderCountsIsReadAndMissingSectionsAreMade)
{
    // Records 3, 5 and 6 have no section: each is made with its three numbers.
    const QByteArray six = QByteArray(kRoute).replace("Records = 4", "Records = 6");
    // The header and the count passed to Load have to agree, so both are raised to 6 here.
    MainviewrouteWriteBytes(path, six);
    ASSERT_TRUE(Load(6).Loaded);
    ASSERT_EQ(ModManualRoute().RouteRecords.size(), 6);
    EXPECT_EQ(ModManualRoute().RouteHeader.Records, 6);
    // Positions in the list, counted from 0: 2, 4 and 5 are records 3, 5 and 6. Record 4 lies
    // between them with a section of its own.
    for (int i : {2, 4, 5}) {
        SCOPED_TRACE(i);
        const ManualRouteRecord &r = ModManualRoute().RouteRecords[i];
        EXPECT_TRUE(r.Wrong);
        EXPECT_TRUE(r.Corrupted);
        EXPECT_EQ(r.LastValue, -1.0f);
        EXPECT_EQ(r.ActualValue, -99.0f);
    }
    // New sections go to the end of the file in the order of their numbers, so Record0003 ends up
    // behind Record0004. The order of sections in the file is thus not the order of records.
    EXPECT_EQ(MainviewrouteReadBytes(path),
              six + kRecord3 + "\r\n[Record0005]\r\nPointID=0\r\nLastValue=-1\r\nActualValue=-99\r\n"
                  + "\r\n[Record0006]\r\nPointID=0\r\nLastValue=-1\r\nActualValue=-99\r\n");
}

TEST_F(ManualRouteTest, EnteredValuesTakeEitherSeparatorAndMinus99IsRefused)
{
    ASSERT_TRUE(Load().Loaded);
    // The cases build on each other, as they all write to record 1. The last three are refused and
    // must therefore still show the -0.01 that the case before them stored. -99,004 is refused
    // because it rounds to -99.00, the mark of an unmeasured point.
    const struct
    {
        bool comma;
        const char *typed;
        RouteEntry result;
        const char *written; // the key's line afterwards
        const char *shown;
    } cases[] = {
        {false, "12,5", RouteEntry::Stored, "ActualValue=12.5", "12.50"},
        {true, "12.5", RouteEntry::Stored, "ActualValue=12,5", "12,50"}, // the same value is written again
        {true, "7.25", RouteEntry::Stored, "ActualValue=7,25", "7,25"},
        {false, "3.456", RouteEntry::Stored, "ActualValue=3.46", "3.46"},
        {false, "2.675", RouteEntry::Stored, "ActualValue=2.68", "2.68"}, // rounded as typed, not as its float
        {false, "-0.005", RouteEntry::Stored, "ActualValue=-0.01", "-0.01"},
        {false, "-99", RouteEntry::Unmeasured, "ActualValue=-0.01", "-0.01"},
        {false, "-99,004", RouteEntry::Unmeasured, "ActualValue=-0.01", "-0.01"},
        {false, "abc", RouteEntry::NotANumber, "ActualValue=-0.01", "-0.01"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The setting governs how a value is written and shown. What is typed may use either
        // separator, so "12.5" is accepted under a comma and written as 12,5.
        ModManualRoute().DecimalComma = c.comma;
        EXPECT_EQ(SaveRouteValue(1, QString::fromUtf8(c.typed)), c.result);
        // The line end belongs to the search text: without it, ActualValue=12.5 would also be
        // found in a longer number such as 12.55.
        EXPECT_TRUE(MainviewrouteReadBytes(path).contains(QByteArray(c.written) + "\r\n"));
        // Shown values have two decimals at all times, written ones drop trailing zeros: 12.5 is
        // in the file while 12.50 is on screen.
        EXPECT_EQ(ShownRouteValue(ModManualRoute().Record(1)->ActualValue), QLatin1String(c.shown));
        // Also holds after a refused entry, which leaves the earlier measurement in force.
        EXPECT_EQ(ModManualRoute().Record(1)->Measured, 1);
    }
    // Read back with the other separator, the value is the same.
    ModManualRoute().DecimalComma = true;
    // Written as 4,5 into a file whose other values may use a point. Reading does not depend on
    // the separator chosen when the value was saved.
    ASSERT_EQ(SaveRouteValue(2, QStringLiteral("4,5")), RouteEntry::Stored);
    ASSERT_TRUE(Load().Loaded);
    EXPECT_EQ(ModManualRoute().Record(2)->ActualValue, 4.5f);

    // A comment goes on one line, cut to 255 characters; a record without one takes none.
    const QString longComment = QString(200, QLatin1Char('a')) + QStringLiteral("\r\n") + QString(100, QLatin1Char('b'));
    // The line break becomes one blank, which counts towards the limit: 200 + 1 + 54 = 255, so 46
    // of the 100 letters b are cut off in the file.
    EXPECT_EQ(SaveRouteComment(1, longComment), RouteEntry::Stored);
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains(
        "UserComments=" + QByteArray(200, 'a') + ' ' + QByteArray(54, 'b') + "\r\n"));
    // The cut and the joining of lines concern the file alone. Memory keeps the full 302
    // characters with their line break until the file is read again.
    EXPECT_EQ(ModManualRoute().Record(1)->UserComments, longComment);
    EXPECT_EQ(SaveRouteComment(2, QStringLiteral("x")), RouteEntry::NoComment);
    // A time that is none is reported with the same result as a value that is no number.
    EXPECT_EQ(SaveRouteTime(QStringLiteral("25:99")), RouteEntry::NotANumber);
    EXPECT_EQ(SaveRouteTime(QStringLiteral("8:5")), RouteEntry::Stored);
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains("\r\nTime=8:5\r\n"));

    // A file that can no longer be written changes nothing in memory.
    QFile::remove(path);
    // Saving does not make the file anew. The write comes out as failed and the record keeps the
    // value last read, so that memory does not run ahead of the file.
    EXPECT_EQ(SaveRouteValue(1, QStringLiteral("5")), RouteEntry::NotWritten);
    EXPECT_EQ(ModManualRoute().Record(1)->ActualValue, -0.01f);
}

// Adds the route window to the file fixture. Its callbacks answer from the members below, which a
// test sets before it clicks, and what the view would have told the user is gathered in
// `messages`.
class RouteViewTest : public ManualRouteTest
{
protected:
    void SetUp() override
    {
        // The base goes first: the route state must be empty and the file written before the view
        // is made.
        ManualRouteTest::SetUp();
        view = std::make_unique<frmMainViewRoute>();
        // A real message box or dialog would run its own event loop and the test would stand
        // still, so each of these is replaced before the view is used.
        view->ShowMessage = [this](const QString &text) { messages << text; };
        view->ChooseRouteFile = [this](const QString &, const QString &) { return chosen; };
        // Without a picked date the callback hands back the one it was given, as when the calendar
        // is closed on the date shown.
        view->ChooseDate = [this](const QDate &start) { return pickedDate.isValid() ? pickedDate : start; };
        infoShown = 0;
        view->ShowInfoWindow = [this] { ++infoShown; };
        view->show();
        view->activateWindow();
        // Focus changes reach the controls only in an active window. Several tests rely on leaving
        // a box to store its value, so they must not start earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    }
    void TearDown() override
    {
        // The view is destroyed while the route state is still in place; the base then clears that
        // state.
        view.reset();
        ManualRouteTest::TearDown();
    }
    // Opens the file the way the view does at its start: the path is stored in the user settings
    // and Form_Load takes it from there. The status panel shows the path only after a successful
    // opening; if it does not, the gathered messages are printed as the reason.
    void Open()
    {
        ASSERT_TRUE(UserSettings::Instance().Set(UserKey::ManualRoute, path));
        view->Form_Load();
        ASSERT_EQ(view->StatusPanel1->text(), path) << messages.join(QLatin1Char('|')).toStdString();
    }
    // Types into a box that has the focus, as the user would.
    static void TypeInto(QWidget *box, const QString &text)
    {
        // The box needs the focus first, since a later move to another control is what makes the
        // view store the text.
        box->setFocus();
        QTest::keyClicks(box, text);
    }
    std::unique_ptr<frmMainViewRoute> view;
    QStringList messages;
    // The answer of the file dialog. Empty stands for a cancelled dialog.
    QString chosen;
    QDate pickedDate;
    int infoShown = 0;
};

TEST_F(RouteViewTest, TheRememberedFileOpensAndItsRecordsAreSteppedThrough)
{
    Open();
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("1/4"));
    EXPECT_EQ(view->lblRouteName->text(), QStringLiteral("Route name: Weekly rounds"));
    // The screen has leading zeros and seconds, the file has neither: 2024/3/5 is shown as
    // 2024/03/05 and 9:5 as 09:05:00.
    EXPECT_EQ(view->txtDate->text(), QStringLiteral("2024/03/05"));
    EXPECT_EQ(view->txtTime->text(), QStringLiteral("09:05:00"));
    // The date is locked for a remembered file and can be edited in one opened from the menu.
    EXPECT_TRUE(view->txtDate->isReadOnly());
    EXPECT_FALSE(view->txtMeasure->isReadOnly());
    EXPECT_EQ(view->txtRouteList[1]->text(), QStringLiteral("Kühlwasserpumpe"));
    // -99 must not be shown as if it had been measured, so the box of an unmeasured point is
    // empty. The same goes for a last value of -1 on record 2.
    EXPECT_EQ(view->txtMeasure->text(), QString());
    EXPECT_EQ(view->txtLastMeas->text(), QStringLiteral("12.50"));
    EXPECT_EQ(view->txtUnit->text(), QStringLiteral("°C"));
    EXPECT_FALSE(view->txtComments->isHidden());
    EXPECT_FALSE(view->cmdPrev->isEnabled());
    EXPECT_TRUE(view->cmdNext->isEnabled());

    view->cmdNext->click();
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("2/4"));
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("3.25"));
    EXPECT_EQ(view->txtLastMeas->text(), QString());
    // Record 2 has no comment key to write to, so the box is hidden instead of being shown empty.
    EXPECT_TRUE(view->txtComments->isHidden());
    EXPECT_TRUE(view->cmdPrev->isEnabled());
    view->cmdNext->click();
    view->cmdNext->click();
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("4/4"));
    EXPECT_FALSE(view->cmdNext->isEnabled());
    EXPECT_EQ(view->txtComments->toPlainText(), QStringLiteral("Riemen prüfen"));
    view->cmdPrev->click();
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("3/4"));
    EXPECT_TRUE(view->cmdNext->isEnabled());

    // Home and End from any control.
    view->cmdInfo->setFocus();
    // A button has no use of its own for End, a text box has. Both kinds of control are tried,
    // here and with Home below.
    QTest::keyClick(view->cmdInfo, Qt::Key_End);
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("4/4"));
    EXPECT_FALSE(view->cmdNext->isEnabled());
    QTest::keyClick(view->txtMeasure, Qt::Key_Home);
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("1/4"));
    EXPECT_FALSE(view->cmdPrev->isEnabled());
    // Each control the Tab key reaches, in turn.
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Home}) {
        SCOPED_TRACE(key);
        const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(
            view.get(),
            [&] {
                // The walk starts from record 2 because both keys lead away from it: End to 4/4
                // and Home to 1/4. From record 1, Home would change nothing that could be seen.
                view->GoToFirstRecord();
                view->cmdNext->click();
            },
            [&] { return view->txtRecord->text(); }, {{key}});
        // Guards against a walk that reached hardly any control and so proved nothing.
        EXPECT_GE(visited.size(), 4u);
    }

    view->cmdInfo->click();
    EXPECT_EQ(infoShown, 1);
    // The callback above merely counts the call, so the window is built here directly to check
    // what it shows for the loaded route.
    frmInfoManualRoute info(view.get());
    EXPECT_EQ(info.windowTitle(), QStringLiteral("Manual Route Info"));
    // The route's number and name, the database's number and name, the record count, then the
    // measured, wrong and corrupted sums of CountManualRoute. The names appear without the blanks
    // that pad them to 64 characters in memory.
    const char *values[] = {"3", "Weekly rounds", "7", "Plant data", "4", "1", "1", "2"};
    for (int row = 0; row < 8; ++row) {
        EXPECT_TRUE(info.txtValue[size_t(row)]->isReadOnly());
        EXPECT_EQ(info.txtValue[size_t(row)]->text(), QLatin1String(values[row])) << row;
    }
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RouteViewTest, AHeaderCountingTwelveRecordsWithoutTheirSectionsOpensTwelveRecords)
{
    // A damaged file: its header counts twelve records, and no record
    // section follows.
    const QByteArray damaged = QByteArray::fromHex(
        "5b4865616465725d0d0a46696c6554797065203d204d50520d0a44617461626173654944203d20310d0a446d65203d205477656c76"
        "6520706f696e74730d0a5265636f726473203d2031320d0a2a2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d2d617461426173654e616d6520"
        "3d20442d65");
    MainviewrouteWriteBytes(path, damaged);
    Open();
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("1/12"));
    ASSERT_EQ(ModManualRoute().RouteRecords.size(), 12);
    QTest::keyClick(view->txtMeasure, Qt::Key_End);
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("12/12"));
    const IniDocument file = IniDocument::fromBytes(MainviewrouteReadBytes(path), IniEncoding::Windows1252);
    // Opening wrote a section for each of the twelve records, so the file now agrees with its
    // header and the list in memory.
    for (int i = 1; i <= 12; ++i) {
        SCOPED_TRACE(i);
        const QString section = ManualRouteRecordSection(i);
        EXPECT_EQ(file.value(section, QStringLiteral("PointID")), QStringLiteral("0"));
        EXPECT_EQ(file.value(section, QStringLiteral("LastValue")), QStringLiteral("-1"));
        EXPECT_EQ(file.value(section, QStringLiteral("ActualValue")), QStringLiteral("-99"));
    }
}

TEST_F(RouteViewTest, HomeAndEndWriteAPendingEntryIntoItsOwnRecordFirst)
{
    Open();
    view->cmdNext->click();
    // A value typed on record 2, End pressed in the value box.
    TypeInto(view->txtMeasure, QStringLiteral("7,5"));
    // The comma is turned into a point while typing, so the box holds the separator in use before
    // the value is stored.
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("7.5"));
    // The order matters inside the view: the box is stored first and the record changed
    // afterwards. The other way round, 7.5 would land in record 4.
    QTest::keyClick(view->txtMeasure, Qt::Key_End);
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("4/4"));
    EXPECT_EQ(view->txtMeasure->text(), QString());
    EXPECT_EQ(ModManualRoute().Record(2)->ActualValue, 7.5f);
    EXPECT_EQ(ModManualRoute().Record(4)->Measured, 0);
    EXPECT_EQ(ModManualRoute().Record(4)->UserComments, QStringLiteral("Riemen prüfen"));

    // A comment typed on record 4, Home pressed in the comment box.
    view->txtComments->setFocus();
    // Typed text goes in at the cursor, so it is moved to the end to add to the comment already
    // there.
    view->txtComments->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->txtComments, QStringLiteral(" bald"));
    // In a text box Home usually moves the cursor to the start of the line. Here it has to change
    // the record, after the comment is stored.
    QTest::keyClick(view->txtComments, Qt::Key_Home);
    EXPECT_EQ(view->txtRecord->text(), QStringLiteral("1/4"));
    EXPECT_EQ(view->txtComments->toPlainText(), QString());
    EXPECT_EQ(ModManualRoute().Record(4)->UserComments, QStringLiteral("Riemen prüfen bald"));
    EXPECT_EQ(ModManualRoute().Record(1)->UserComments, QString());

    // What the file holds: record 2's value and record 4's comment, nothing in records 1 and 4 else.
    QByteArray expected = kRoute + kRecord3;
    // A saved key is written anew without the blanks around the equals sign, while untouched lines
    // keep theirs.
    expected.replace("ActualValue = 3.25", "ActualValue=7.5");
    expected.replace("UserComments = Riemen pr\xFC" "fen", "UserComments=Riemen pr\xFC" "fen bald");
    EXPECT_EQ(MainviewrouteReadBytes(path), expected);

    // Leaving the boxes of the record now shown writes nothing more.
    view->cmdCancel->setFocus();
    // Storing once more must change nothing: record 1 has an empty value box and an unchanged
    // comment, and neither may be written.
    view->CommitEntries();
    EXPECT_EQ(MainviewrouteReadBytes(path), expected);
}

TEST_F(RouteViewTest, TypingRefusesLettersAndLeavingTheBoxStoresTheValue)
{
    Open();
    TypeInto(view->txtMeasure, QStringLiteral("1a2"));
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("12"));
    // Completes the text to 12.345, which leaving the box rounds to 12.35 on screen, in memory and
    // in the file alike.
    QTest::keyClicks(view->txtMeasure, QStringLiteral(".345"));
    view->cmdNext->setFocus(); // leaves the value box
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("12.35"));
    EXPECT_EQ(ModManualRoute().Record(1)->ActualValue, 12.35f);
    EXPECT_EQ(ModManualRoute().Record(1)->Measured, 1);
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains("\r\nActualValue=12.35\r\n"));

    // -99 marks a point as unmeasured: typed, it is refused and the value stays.
    view->txtMeasure->setFocus();
    view->txtMeasure->selectAll();
    // The digits replace the selected text. The minus is typed in front afterwards, to show that
    // it is taken at the start of the box also when digits are already there.
    QTest::keyClicks(view->txtMeasure, QStringLiteral("99"));
    view->txtMeasure->home(false);
    QTest::keyClicks(view->txtMeasure, QStringLiteral("-"));
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("-99"));
    view->cmdNext->setFocus();
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("12.35"));
    EXPECT_EQ(ModManualRoute().Record(1)->ActualValue, 12.35f);
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains("\r\nActualValue=12.35\r\n"));

    // The time: a text that is no time of day is put back, one that is is written as typed.
    view->txtTime->setFocus();
    // setText goes past the key handling, so the bad time is caught when the box is left and not
    // while it is typed.
    view->txtTime->setText(QStringLiteral("25:99"));
    view->cmdNext->setFocus();
    EXPECT_EQ(view->txtTime->text(), QStringLiteral("09:05:00"));
    view->txtTime->setFocus();
    view->txtTime->setText(QStringLiteral("8:5"));
    view->cmdNext->setFocus();
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains("\r\nTime=8:5\r\n"));
    // Refused entries are put back silently, without a message box.
    EXPECT_TRUE(messages.isEmpty());
}

// A value the box shows rounded is written as shown when the box is left, unchanged.
TEST_F(RouteViewTest, LeavingTheValueBoxWritesTheNumberItHoldsAlsoUnchanged)
{
    MainviewrouteWriteBytes(path, QByteArray(kRoute).replace("ActualValue = -99", "ActualValue = 3.456"));
    Open();
    EXPECT_EQ(view->txtMeasure->text(), QStringLiteral("3.46"));
    // After opening, the value box already has the focus, so moving it away counts as leaving the
    // box although nothing was typed.
    EXPECT_TRUE(view->txtMeasure->hasFocus());
    view->cmdNext->setFocus();
    EXPECT_TRUE(MainviewrouteReadBytes(path).contains("\r\nActualValue=3.46\r\n")) << MainviewrouteReadBytes(path).toStdString();
    EXPECT_EQ(ModManualRoute().Record(1)->ActualValue, 3.46f);
    EXPECT_EQ(ModManualRoute().Record(1)->Measured, 1);
    // An empty box (a record not measured) writes nothing.
    view->cmdNext->click();
    view->cmdNext->click();
    // Taken after the clicks on record 3, so that anything paging writes is not mistaken for a
    // write caused by leaving the empty box.
    const QByteArray before = MainviewrouteReadBytes(path);
    ASSERT_TRUE(view->txtMeasure->text().isEmpty());
    view->cmdPrev->setFocus();
    EXPECT_EQ(MainviewrouteReadBytes(path), before);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RouteViewTest, SavingChangesOnlyTheEditedKeys)
{
    Open();
    // Read after the opening, which has already added record 3. Both sides of the later comparison
    // then have the same number of lines, as ChangedLines requires.
    const QByteArray opened = MainviewrouteReadBytes(path);
    EXPECT_EQ(opened, kRoute + kRecord3);

    // The boxes are filled without being entered or left, so it is the change of record that has
    // to store them.
    view->txtMeasure->setText(QStringLiteral("4.75"));
    view->txtComments->setPlainText(QStringLiteral("Öl nachfüllen\nbald"));
    pickedDate = QDate(2024, 3, 6);
    view->cmdChangeDate->click();
    EXPECT_EQ(view->txtDate->text(), QStringLiteral("2024/03/06"));
    view->txtTime->setText(QStringLiteral("10:30"));
    view->cmdNext->click(); // writes what record 1's boxes hold
    // The list follows the order of the lines in the file. The picked date is written with leading
    // zeros, the time as typed, and the line break in the comment as a blank.
    EXPECT_EQ(ChangedLines(opened, MainviewrouteReadBytes(path)),
              (QList<QByteArray>{"Date=2024/03/06", "Time=10:30", "ActualValue=4.75",
                                 "UserComments=\xD6l nachf\xFCllen bald"}));

    // The calendar closed on the date shown writes nothing.
    const QByteArray before = MainviewrouteReadBytes(path);
    // An invalid date makes the callback return the start date, so the view receives the date it
    // already shows.
    pickedDate = QDate();
    view->cmdChangeDate->click();
    view->reject();
    EXPECT_EQ(MainviewrouteReadBytes(path), before);
}

TEST_F(RouteViewTest, AFileThatIsNoRouteOrIsDamagedIsNamedAndLeftAlone)
{
    // The route file with `from` changed to `to`, opened as the view opens the last file; its bytes.
    auto open = [&](const QByteArray &from, const QByteArray &to) {
        QByteArray bytes = kRoute;
        bytes.replace(from, to);
        MainviewrouteWriteBytes(path, bytes);
        messages.clear();
        // Without this, the path of the case before could stand in the state and hide that a
        // refused file fails to clear it.
        ModManualRoute().ManualRoutePath.clear();
        EXPECT_TRUE(UserSettings::Instance().Set(UserKey::ManualRoute, path));
        view->Form_Load();
        return bytes;
    };
    const struct
    {
        // `message` is null where the view is expected to say nothing. The last case is one above
        // 32767, the largest count a qint16 can hold.
        const char *name;
        QByteArray from, to;
        const char *message;
    } cases[] = {
        {"another file type", "FileType = MPR", "FileType = ICS", "is not a Manual measurements route file!"},
        {"no file type", "FileType = MPR\r\n", "", "is not a Manual measurements route file!"},
        // A count that does not read leaves the view without a file, unsaid.
        {"records no number", "Records = 4", "Records = four", nullptr},
        {"too many records", "Records = 4", "Records = 32768", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = open(c.from, c.to);
        if (c.message) {
            // An ASSERT, as the lines below read the first message.
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].contains(path));
            EXPECT_TRUE(messages[0].contains(QLatin1String(c.message))) << messages[0].toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        }
        EXPECT_EQ(view->StatusPanel1->text(), QStringLiteral("(no route file selected)"));
        EXPECT_TRUE(view->txtMeasure->isReadOnly());
        EXPECT_FALSE(view->cmdInfo->isEnabled());
        EXPECT_TRUE(ModManualRoute().ManualRoutePath.isEmpty());
        // A refused file is also forgotten, so the next start does not try it again.
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::ManualRoute), QString());
        EXPECT_EQ(MainviewrouteReadBytes(path), bytes);
    }

    // A damaged date or value: the file opens, repaired as it is read.
    const struct
    {
        const char *name;
        QByteArray from, to, repaired;
    } damaged[] = {
        {"a bad date", "Date = 2024/3/5", "Date = 2024/2/30", "Date=" + QDate::currentDate().toString(QStringLiteral("yyyy/M/d")).toLatin1()},
        {"a value that is no number", "ActualValue = 3.25", "ActualValue = abc", "ActualValue=-99"},
    };
    for (const auto &c : damaged) {
        SCOPED_TRACE(c.name);
        open(c.from, c.to);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(view->StatusPanel1->text(), path);
        EXPECT_TRUE(MainviewrouteReadBytes(path).contains(c.repaired)) << MainviewrouteReadBytes(path).toStdString();
        // Needed besides the check above: ActualValue=-99 also stands in the section added for
        // record 3, so finding it does not by itself prove that record 2 was repaired.
        EXPECT_FALSE(MainviewrouteReadBytes(path).contains(c.to));
    }

    // From the menu: a good file opens with the date box editable; a cancelled
    // dialog leaves the view without a file and the setting on the last good one.
    MainviewrouteWriteBytes(path, kRoute);
    chosen = path;
    view->mnuOpenRouteFile_Click();
    EXPECT_EQ(view->StatusPanel1->text(), path);
    EXPECT_FALSE(view->txtDate->isReadOnly());
    // From here on the dialog counts as cancelled.
    chosen.clear();
    view->mnuOpenRouteFile_Click();
    EXPECT_EQ(view->StatusPanel1->text(), QStringLiteral("(no route file selected)"));
    // Cancelling differs from a refused file here: the view is empty in both cases, but the
    // remembered path survives a cancelled dialog.
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::ManualRoute), path);
    // Home and End do nothing without a file.
    view->txtMeasure->setFocus();
    QTest::keyClick(view->txtMeasure, Qt::Key_End);
    EXPECT_EQ(view->txtRecord->text(), QString());
}

} // namespace

// The view opened by its command on the remembered file, 7.25 typed into the
// value box of record 1 and the view closed in each of its ways: only the
// click on cmdCancel, which takes the focus from the box first, leaves the box
// for another control and writes the value; the close box, Esc and the menu's
// "Exit" close the view and write nothing.
TEST_F(ManualRouteTest, ClosingTheViewWritesNothingByItself)
{
    // Goes the way of the mouse, from the menu bar to the open menu to the entry, so that focus
    // and popup behave as for a user. Triggering the action directly would leave out both.
    const auto menuExit = [](frmMainViewRoute *view) {
        auto *bar = view->findChild<QMenuBar *>();
        ASSERT_NE(bar, nullptr);
        auto *file = view->findChild<QMenu *>();
        ASSERT_NE(file, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        // The menu opens through the event loop, and a click sent before it is visible would miss
        // the entry.
        ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(view->mnuExit).center());
    };
    const struct
    {
        const char *name;
        std::function<void(frmMainViewRoute *)> close;
        // Whether the typed 7.25 is expected in the file afterwards.
        bool written;
    } cases[] = {
        {"the close box", [](frmMainViewRoute *view) { view->close(); }, false},
        {"Esc", [](frmMainViewRoute *view) { QTest::keyClick(view->txtMeasure, Qt::Key_Escape); }, false},
        {"the menu's Exit", menuExit, false},
        {"cmdCancel", [](frmMainViewRoute *view) { QTest::mouseClick(view->cmdCancel, Qt::LeftButton); }, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test and not per case, so state and file are put back here
        // by hand.
        ModManualRoute() = ManualRouteState{};
        MainviewrouteWriteBytes(path, kRoute);
        ASSERT_TRUE(UserSettings::Instance().Set(UserKey::ManualRoute, path));
        bool closed = false;
        // ShowManualPointRoute does not return until the view is closed. The steps are therefore
        // queued before the call and run inside the view's own event loop.
        QTimer::singleShot(0, [&] {
            auto *view = qobject_cast<frmMainViewRoute *>(QApplication::activeModalWidget());
            ASSERT_NE(view, nullptr);
            // A failed ASSERT below leaves only this lambda. The guard then closes the view, as
            // otherwise ShowManualPointRoute would wait for ever and the test run with it.
            const auto leave = qScopeGuard([view] {
                if (view->isVisible())
                    view->done(QDialog::Rejected);
            });
            ASSERT_TRUE(QTest::qWaitForWindowActive(view));
            ASSERT_EQ(view->txtRecord->text(), QStringLiteral("1/4"));
            ASSERT_TRUE(view->txtMeasure->hasFocus());
            QTest::keyClicks(view->txtMeasure, QStringLiteral("7.25"));
            ASSERT_EQ(view->txtMeasure->text(), QStringLiteral("7.25"));
            c.close(view);
            // Closing may take a few turns of the event loop. The result is checked outside, after
            // the view has returned.
            closed = QTest::qWaitFor([view] { return !view->isVisible(); });
        });
        ShowManualPointRoute();
        EXPECT_TRUE(closed);
        // Runs what is still queued, so that a late write would show up in the comparison below.
        QApplication::processEvents();
        QByteArray expected = kRoute + kRecord3;
        // The start of the following comment line is part of the search text and ties the change
        // to record 1; record 4 has -99.00 and no such line after it.
        if (c.written)
            expected.replace("ActualValue = -99\r\n* User", "ActualValue=7.25\r\n* User");
        // The section of record 3 is expected in each case, because opening adds it before
        // anything is typed.
        EXPECT_EQ(MainviewrouteReadBytes(path), expected);
    }
}
