/*
 * Checks how report templates are filled from a small database: bracketed placeholders give way to
 * machine, plant and note values, and a note history repeats a template for its notes. SetUp
 * builds the SQLite database before each test, and Fill appends one filled template to a document
 * and returns its plain text. The note date travels by reference, so a fill can read it and also
 * change it for the next one. The database name and filter are global state, which TearDown
 * resets.
 */
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/rtf.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/upgradeaccess.h"
#include "reports/reportfields.h"
#include "testfolder.h"

#include <QLocale>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

QByteArray Template(const QString &text)
{
    return PlainTextToRtf(text);
}

// A machine "Pump A" of "Plant A" described "main pump", with notes on 1 and
// 5 March 2023 (days 44986 and 44990).
class ReportFields : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = TestScratchFolder(QStringLiteral("fields")) + QStringLiteral("/m.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db.OpenSqlite(path));
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant A")}}, &key));
        // The list copies the plant's key into PlantID before the call runs, so the same variable
        // can then receive the machine's key.
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), key},
                                                          {QStringLiteral("Name"), QStringLiteral("Pump A")},
                                                          {QStringLiteral("Note"), QStringLiteral("main pump")}},
                              &key));
        machine = key.toInt();
        // The note texts contain placeholders themselves, so a fill that scanned its own output
        // again would show up as a changed text.
        for (auto [day, text] : {std::pair{44986.0, "note one [Note]"}, std::pair{44990.0, "note five [date]"}}) {
            double d = day;
            ASSERT_TRUE(SaveDayNote(db, machine, d, Template(QString::fromLatin1(text))).IsWritten());
        }
        CurrentDatabase.OrvantaName = QStringLiteral("Plant database");
    }
    void TearDown() override
    {
        // The placeholder test sets a filter, whose name would otherwise be appended to [DBAS] in
        // later tests of the same process.
        CurrentFilter = CurrentFilterRecord{};
        CurrentDatabase.OrvantaName.clear();
    }
    // Fills at the end of the target, so calls on one document add up from top to bottom. The
    // checks are EXPECT because gtest's ASSERT macros need a function that returns void.
    QString Fill(const QString &text, double &noteDate, QTextDocument &target)
    {
        QTextCursor c(&target);
        c.movePosition(QTextCursor::End);
        const ReportFillOutcome r = ReplaceReportFields(db, Template(text), c, machine, noteDate);
        EXPECT_TRUE(r.Ok) << r.Reason.toStdString();
        // The cursor must be left behind the inserted text. characterCount includes the final
        // paragraph separator: a document holding just "Pump A" counts 7, and its end position is
        // 6.
        EXPECT_EQ(c.position(), target.characterCount() - 1);
        return target.toPlainText();
    }

    DbConnection db;
    qint32 machine = 0;
};

} // namespace

TEST_F(ReportFields, PlaceholdersInAnyCase)
{
    const QString today = QLocale().toString(QDate::currentDate(), QLocale::LongFormat);
    const QString march5 = QLocale().toString(QDate(2023, 3, 5), QLocale::LongFormat);
    struct Case
    {
        const char *text;
        double noteDate;
        QString expected;
        // Shows whether the template touched the date: [NDat] starting from 0 picks the latest
        // note and hands back 44990, while [DATE] leaves its 44990 as it was.
        double dateAfter;
    } cases[] = {
        {"[DATE] report", 44990, today + QStringLiteral(" report"), 44990},
        {"[mnam] of [MPar]: [mDes]", 44990, QStringLiteral("Pump A of Plant A: main pump"), 44990},
        {"[NDat]: [note]", 0, march5 + QStringLiteral(": note five [date]"), 44990}, // values are not filled again
        {"[NOTE] once", 44986, QStringLiteral("note one [Note] once"), 44986}, // a value is never filled again
        {"[ABCD] and [MNA", 44990, QStringLiteral("[ABCD] and [MNA"), 44990},
        {"[MPIC] none", 44990, QStringLiteral(" none"), 44990}, // no picture: nothing in its place
        {"[DBAS]", 44990, QStringLiteral("Plant database"), 44990},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QTextDocument target;
        double date = c.noteDate;
        EXPECT_EQ(Fill(QString::fromLatin1(c.text), date, target), c.expected);
        EXPECT_EQ(date, c.dateAfter);
    }
    // A template without [NOTE] or [NDAT] leaves the date alone; a day without a note gives " " and now.
    QTextDocument target;
    // Day 44988 lies between the two notes, so a fill that fell back to a neighbouring day would
    // be noticed.
    double date = 44988;
    EXPECT_EQ(Fill(QStringLiteral("[NOTE]|"), date, target), QStringLiteral(" |"));
    // The tolerance of 0.01 day is 14.4 minutes, which covers the time between the fill and this
    // check.
    EXPECT_NEAR(date, DateTimeToSerial(QDateTime::currentDateTime()), 0.01);
    CurrentFilter = {7, QStringLiteral("Weekly")};
    QTextDocument filtered;
    date = 44990;
    EXPECT_EQ(Fill(QStringLiteral("[DBAS]"), date, filtered), QStringLiteral("Plant database Weekly"));
    // The stored default description "0" is no description; adjacent placeholders all fill.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Machine SET Note = '0' WHERE MachineID = ?"), {machine}));
    QTextDocument blank;
    EXPECT_EQ(Fill(QStringLiteral("<[MDES]><[MPIC][MNAM]>"), date, blank), QStringLiteral("<><Pump A>"));
}

TEST_F(ReportFields, TwoFillsInARowBuildTheReportTopDown)
{
    QTextDocument target;
    double date = 44990;
    Fill(QStringLiteral("Header [MNAM]"), date, target);
    QTextCursor c(&target);
    c.movePosition(QTextCursor::End);
    // Fill continues where the document ends, so without a new block "Body" would follow directly
    // on "Pump A" in the same paragraph.
    c.insertBlock();
    const QString text = Fill(QStringLiteral("Body [MPIC] [MNAM]"), date, target);
    EXPECT_EQ(text, QStringLiteral("Header Pump A\nBody  Pump A"));
    // The total-value table comes from its provider, as rich text.
    struct Tables : TotalValueTables
    {
        QByteArray TotalValueTableRtf(qint32 id) override
        {
            asked = id;
            return R"({\rtf1\ansi\trowd\cellx1000\cellx2000\intbl Point\cell Value\cell\row})";
        }
        qint32 asked = 0;
    } tables;
    QTextDocument withTable;
    c = QTextCursor(&withTable);
    // No provider is registered yet, so [NTOT] has to make the fill fail; this check must come
    // before ProvideService.
    EXPECT_FALSE(ReplaceReportFields(db, Template(QStringLiteral("[NTOT] [MNAM]")), c, machine, date).Ok);
    EXPECT_TRUE(withTable.toPlainText().contains(QStringLiteral("[NTOT] [MNAM]"))); // stopped: the rest stays
    ProvideService<TotalValueTables>(&tables);
    QTextDocument ok;
    c = QTextCursor(&ok);
    EXPECT_TRUE(ReplaceReportFields(db, Template(QStringLiteral("[NTOT]")), c, machine, date).Ok);
    // The provider is a local object registered by its address, so it is withdrawn before it goes
    // out of scope. The EXPECT above does not leave the test early, so this line is still reached.
    WithdrawService<TotalValueTables>(&tables);
    EXPECT_EQ(tables.asked, machine);
    EXPECT_TRUE(ok.toPlainText().contains(QStringLiteral("Point\nValue")));
}

TEST_F(ReportFields, NotesHistoryModes)
{
    // These three days, the fixture's two and the one thirty days ago make six notes. They are
    // saved after later days, so the order of saving differs from the order of dates.
    for (double day : {44900.0, 44950.0, 44980.0}) {
        double d = day;
        ASSERT_TRUE(SaveDayNote(db, machine, d, Template(QStringLiteral("n%1").arg(day))).IsWritten());
    }
    const double today = std::floor(DateTimeToSerial(QDateTime::currentDateTime()));
    double d = today - 30;
    ASSERT_TRUE(SaveDayNote(db, machine, d, Template(QStringLiteral("thirty days ago"))).IsWritten());
    // Mode 0 takes all notes. Mode 1 takes the given number of notes, with 0 meaning all. Mode 2
    // goes by age: a count of 1 reaches the note of thirty days ago but none of the older ones,
    // and 2000 reaches all six.
    struct Case
    {
        quint8 mode;
        qint32 count;
        bool descending;
        int notes;
    } cases[] = {{0, 0, false, 6}, {1, 3, true, 3}, {1, 0, true, 6}, {2, 1, false, 1}, {2, 2000, false, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.count);
        QTextDocument target;
        QTextCursor cursor(&target);
        bool found = false;
        const ReportFillOutcome r =
            FillNotesHistory(db, machine, c.mode, c.count, c.descending, cursor, Template(QStringLiteral("<[NDAT]>")), found);
        EXPECT_TRUE(r.Ok);
        EXPECT_TRUE(found);
        // The template holds one "<", so counting that character counts how often the template was
        // filled.
        EXPECT_EQ(target.toPlainText().count(QLatin1Char('<')), c.notes);
        if (c.mode == 1 && c.count == 3) { // newest first
            EXPECT_TRUE(target.toPlainText().indexOf(QLocale().toString(SerialToDateTime(today - 30).date(), QLocale::LongFormat)) <
                        target.toPlainText().indexOf(QLocale().toString(QDate(2023, 3, 5), QLocale::LongFormat)));
        }
    }
    QTextDocument none;
    QTextCursor cursor(&none);
    // Starts as true, the opposite of the expected result, so the check passes only if the call
    // itself clears it.
    bool found = true;
    EXPECT_TRUE(FillNotesHistory(db, machine + 100, 0, 0, false, cursor, Template(QStringLiteral("x")), found).Ok);
    EXPECT_FALSE(found);
    EXPECT_EQ(none.toPlainText(), QStringLiteral("No notes !!!"));
}
