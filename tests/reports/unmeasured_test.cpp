/*
 * Checks the list of machines without a recent measurement at three levels: the query
 * ReadUnmeasuredMachines, the window frmReportUnmeasured that runs it, and the pages printed from
 * the window's grid. The tests start from one small database whose measurement dates lie close
 * around a single day, so that moving the search day changes the list in a known way. The window
 * tests follow the order a user does: choose a date, search, then print, with the printed document
 * caught by the fixture. The route filter is global, so it is put back after each test.
 */
#include "reportwindowsfixture.h"

#include "pdfpages.h"
#include "shortdates.h"

#include "database/measurementcommon.h"
#include "database/reportqueries.h"
#include "reports/unmeasuredreport.h"
#include "reports/ui/frmreportunmeasured.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

namespace {

using namespace reportwindowstest;

constexpr double kDay = 45000; // the chosen day, midnight

// Pump A measured after midnight of the chosen day (not listed), Fan B at
// exactly that midnight (listed); further machines as the cases need.
class Unmeasured : public ReportWindowsDatabase
{
protected:
    void SetUp() override
    {
        // Runs first because the plant and the machines used below come from the base fixture.
        ReportWindowsDatabase::SetUp();
        const qint32 pumpH = AddDirection(AddPoint(a, QStringLiteral("P1")), QStringLiteral("H"));
        AddData(pumpH, kDay + 0.0001, kDay + 1);
        // The older record is added after the newer one: the newest date has to decide, not the
        // row stored last. Taken alone, day 44990 would put Pump A on the list for kDay.
        AddData(pumpH, kDay - 10, kDay - 9);
        const qint32 fanH = AddDirection(AddPoint(b, QStringLiteral("F1")), QStringLiteral("H"));
        // The second argument is the date the search compares. The third lies a day after kDay
        // here, and the machine is still expected on the list.
        AddData(fanH, kDay, kDay + 1);
        noPoints = AddMachine(plant, QStringLiteral("Idle C"));
        // Env D has a point and a direction, but its one record is an envelope. The cases below
        // expect it as never measured, so an envelope does not count as a measurement.
        const qint32 envH = AddDirection(AddPoint(AddMachine(plant, QStringLiteral("Env D")), QStringLiteral("E1")),
                                         QStringLiteral("H"));
        QVariant key;
        ASSERT_TRUE(db().Insert(QStringLiteral("EnvelopeData"), {{QStringLiteral("DirectionID"), envH},
                                                                {QStringLiteral("MeasDate"), kDay + 5}},
                                &key));
        // Plant and machine share one name on purpose: a grid that joins equal neighbouring cells
        // could merge the two columns of this row.
        coastPlant = AddPlant(QStringLiteral("Plant Z"), 5);
        const qint32 coastH = AddDirection(AddPoint(AddMachine(coastPlant, QStringLiteral("Plant Z")),
                                                    QStringLiteral("C1")),
                                           QStringLiteral("H"));
        AddData(coastH, kDay + 3, kDay + 3, 1); // a coast-down record counts
        AddPlant(QStringLiteral("Empty plant"), 6);
    }
    void TearDown() override
    {
        // The search reads this global filter. A route left in it would narrow the searches of the
        // next test.
        CurrentFilter = CurrentFilterRecord{};
        ReportWindowsDatabase::TearDown();
    }
    // Writes each machine as plant/machine, with " -" added when it was never measured, so that
    // one list comparison covers the order, the names and the Measured flag together.
    QStringList Names(const QList<UnmeasuredMachine> &list)
    {
        QStringList names;
        for (const UnmeasuredMachine &m : list)
            names << m.PlantName + QLatin1Char('/') + m.MachineName + (m.Measured ? QString() : QStringLiteral(" -"));
        return names;
    }
    qint32 noPoints = 0, coastPlant = 0;
};

TEST_F(Unmeasured, SearchListsMachinesNotMeasuredAfterTheDay)
{
    struct Case
    {
        double day;
        QStringList names;
    };
    // The limit is strict: a machine drops out only when measured after the day. For 44999, Fan B
    // (45000) and the machine of Plant Z (45003) are both later and drop out, leaving the two
    // never measured. For 45010 no record is later, so all five machines appear.
    const QList<Case> cases = {
        {kDay, {QStringLiteral("Plant A/Fan B"), QStringLiteral("Plant A/Idle C -"), QStringLiteral("Plant A/Env D -")}},
        {kDay - 1, {QStringLiteral("Plant A/Idle C -"), QStringLiteral("Plant A/Env D -")}},
        {kDay + 10, {QStringLiteral("Plant A/Pump A"), QStringLiteral("Plant A/Fan B"), QStringLiteral("Plant A/Idle C -"),
                     QStringLiteral("Plant A/Env D -"), QStringLiteral("Plant Z/Plant Z")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.day);
        // Zero as the route means no route: machines of all plants are searched.
        const auto found = ReadUnmeasuredMachines(db(), 0, c.day);
        ASSERT_TRUE(found);
        EXPECT_EQ(Names(*found), c.names);
    }
}

// The route lists the later plant first and reverses two machines of Plant A, so the order of the
// plain search would fail here. Pump A and Env D are left out of the route and must stay off the
// list, although day 45010 would include them.
TEST_F(Unmeasured, RouteGivesItsMachinesInItsOrder)
{
    QVariant route, rf1, rf2;
    ASSERT_TRUE(db().Insert(QStringLiteral("Route"), {{QStringLiteral("RRName"), QStringLiteral("Round")}}, &route));
    ASSERT_TRUE(db().Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route},
                                                      {QStringLiteral("PlantID"), coastPlant},
                                                      {QStringLiteral("RFIndex"), 1}},
                            &rf1));
    ASSERT_TRUE(db().Insert(QStringLiteral("RPlant"), {{QStringLiteral("RRID"), route},
                                                      {QStringLiteral("PlantID"), plant},
                                                      {QStringLiteral("RFIndex"), 2}},
                            &rf2));
    const qint32 coastMachine = db().SelectValue(QStringLiteral("SELECT MachineID FROM Machine WHERE PlantID = ?"),
                                                 {coastPlant})
                                    ->toInt();
    // RMIndex counts within one plant of the route, so index 1 occurs twice. Plants sort by
    // RFIndex first, then machines by RMIndex. The rows of the second plant are inserted first, so
    // the order of insertion gives a wrong result.
    for (auto [rf, machine, index] : {std::tuple{rf2, noPoints, 1}, std::tuple{rf2, b, 2}, std::tuple{rf1, coastMachine, 1}})
        ASSERT_TRUE(db().Insert(QStringLiteral("RMachine"), {{QStringLiteral("RFID"), rf},
                                                            {QStringLiteral("MachineID"), machine},
                                                            {QStringLiteral("RMIndex"), index}}));
    const auto found = ReadUnmeasuredMachines(db(), route.toInt(), kDay + 10);
    ASSERT_TRUE(found);
    EXPECT_EQ(Names(*found), (QStringList{QStringLiteral("Plant Z/Plant Z"), QStringLiteral("Plant A/Idle C -"),
                                          QStringLiteral("Plant A/Fan B")}));
}

TEST_F(Unmeasured, WindowGridCountAndMessages)
{
    frmReportUnmeasured window;
    // The window opens on the midnight 30 days back; floor removes the time of day from the
    // current moment.
    EXPECT_EQ(window.ChosenDate(), std::floor(DateTimeToSerial(QDateTime::currentDateTime())) - 30);
    EXPECT_TRUE(window.cmdSearch->isEnabled());
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_TRUE(window.lblResult->text().isEmpty());

    // An unreadable date keeps the chosen one and disables Search.
    window.txtDate->setText(QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat)); // day 45000
    EXPECT_EQ(window.ChosenDate(), kDay);
    window.txtDate->setText(QStringLiteral("31/31/31x"));
    EXPECT_EQ(window.lblStart->text(), QStringLiteral("Invalid date"));
    EXPECT_FALSE(window.cmdSearch->isEnabled());
    EXPECT_EQ(window.ChosenDate(), kDay);
    // ChooseDate stands in for the calendar dialog. Even when it returns the day it was given, the
    // date has to be taken over again, or Search would stay disabled by the unreadable text.
    window.ChooseDate = [](const QDate &start) { return start; }; // closed on the same day
    window.cmdCalendar1_Click();
    EXPECT_TRUE(window.cmdSearch->isEnabled());

    window.cmdSearch_Click();
    // Day 45000 gives the same three machines as the first case of the query test: Fan B, Idle C
    // and Env D.
    EXPECT_EQ(window.lblResult->text(), QStringLiteral("3 machine(s) found"));
    ASSERT_EQ(window.MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(window.MSFlexGrid1->item(0, 3)->text(), QLocale().toString(QDate(2023, 3, 15), QLocale::ShortFormat));
    EXPECT_EQ(window.MSFlexGrid1->item(1, 3)->text(), QStringLiteral("(None)"));
    EXPECT_EQ(window.MSFlexGrid1->rowSpan(0, 1), 3); // one plant cell for the three rows
    EXPECT_EQ(window.MSFlexGrid1->columnSpan(0, 1), 1);
    EXPECT_TRUE(window.cmdPrint->isEnabled());

    // A machine named like its plant keeps its own machine cell.
    window.ChooseDate = [](const QDate &) { return QDate(2023, 3, 25); };
    // 25 March 2023 is day 45010, the case in which all five machines are listed; the machine of
    // Plant Z is the last row.
    window.cmdCalendar1_Click();
    window.cmdSearch_Click();
    ASSERT_EQ(window.MSFlexGrid1->rowCount(), 5);
    EXPECT_EQ(window.MSFlexGrid1->item(4, 2)->text(), QStringLiteral("Plant Z"));
    EXPECT_EQ(window.MSFlexGrid1->columnSpan(4, 1), 1);

    // Nothing found: count 0, no Preview.
    window.ChooseDate = [](const QDate &) { return QDate(2000, 1, 1); };
    window.cmdCalendar1_Click();
    // An early date alone does not empty the list, because machines never measured are listed for
    // any day. The machines themselves have to go.
    ASSERT_TRUE(db().Execute(QStringLiteral("DELETE FROM Machine")));
    window.cmdSearch_Click();
    EXPECT_EQ(window.lblResult->text(), QStringLiteral("0 machine(s) found"));
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_TRUE(warnings.isEmpty());

    // A machine list that cannot be read is said, not counted as none.
    ASSERT_TRUE(db().Execute(QStringLiteral("ALTER TABLE RMachine RENAME TO RMachineGone")));
    // With a route chosen the search needs the RMachine table, which has just been renamed, so the
    // read fails whether or not route 7 exists.
    CurrentFilter = {7, QStringLiteral("Round")};
    window.cmdSearch_Click();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().startsWith(QStringLiteral("The machines could not be read")));
    // The count left by the previous search has to go too, or the failure would look like "0
    // machine(s) found".
    EXPECT_TRUE(window.lblResult->text().isEmpty());
}

// Locales whose short date has a two-digit year: the date the window writes
// into its box at opening, and one typed in that form, are days of this
// century, not of 1900 onwards.
TEST_F(Unmeasured, ShortDatesWithTwoDigitYearsReadAsTheirDay)
{
    // The window is created inside the callback, so that the date it writes at opening is already
    // in the short format of the locale being tried.
    ForEachTwoDigitYearLocale([&](const QLocale &locale) {
        frmReportUnmeasured window;
        const QDate start = QDate::currentDate().addDays(-30);
        EXPECT_EQ(window.ChosenDate(), std::floor(DateTimeToSerial(QDateTime::currentDateTime())) - 30);
        EXPECT_EQ(window.lblStart->text(), locale.toString(start, QLocale::LongFormat));
        for (const auto &c : TypedShortDates(locale)) {
            window.txtDate->setText(c.typed);
            EXPECT_EQ(window.ChosenDate(), DateTimeToSerial(QDateTime(c.day, QTime(0, 0)))) << c.typed.toStdString();
            EXPECT_EQ(window.lblStart->text(), locale.toString(c.day, QLocale::LongFormat));
        }
        // A day picked in the calendar comes back to the box and is that day.
        window.ChooseDate = [](const QDate &) { return QDate(2024, 2, 29); };
        // Both 1924 and 2024 have a 29 February, so a year "24" put in the wrong century would
        // still be a valid date, but 36525 days too early.
        window.cmdCalendar1_Click();
        EXPECT_EQ(window.ChosenDate(), DateTimeToSerial(QDateTime(QDate(2024, 2, 29), QTime(0, 0))));
    });
}

TEST_F(Unmeasured, PrintedColumnsAtTheirFractions)
{
    ASSERT_TRUE(SaveReportText(registry(), 10, QByteArray("{\\rtf1\\ansi  \\par}")).IsWritten());
    frmReportUnmeasured window;
    window.ChooseDate = [](const QDate &) { return QDate(2023, 3, 25); };
    window.cmdCalendar1_Click();
    window.cmdSearch_Click();
    window.cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    const QString text = PdfText(printing.document, true);
    EXPECT_TRUE(text.contains(QStringLiteral("Un-measured machines report"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("From date: ") + QLocale().toString(QDate(2023, 3, 25), QLocale::LongFormat)));
    QString row;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("Plant Z")))
            row = line;
    ASSERT_FALSE(row.isEmpty()) << text.toStdString();
    // Plant, machine and date columns start at 0.1, 0.4 and 0.7 of the printable width.
    const double plantAt = row.indexOf(QStringLiteral("Plant Z"));
    // The plant and the machine have the same text, so the second search starts one character
    // after the first hit.
    const double machineAt = row.indexOf(QStringLiteral("Plant Z"), qsizetype(plantAt) + 1);
    const double dateAt = row.indexOf(QLocale().toString(QDate(2023, 3, 18), QLocale::ShortFormat).left(2));
    // Positions are character columns of the extracted text, not lengths on paper, so only ratios
    // are compared: (0.4 - 0.1) / (0.7 - 0.1) = 0.5.
    EXPECT_NEAR((machineAt - plantAt) / (dateAt - plantAt), 0.5, 0.05) << row.toStdString();
    EXPECT_NEAR(plantAt / dateAt, 0.1 / 0.7, 0.05) << row.toStdString();
    // The plant shows once for its consecutive machines.
    EXPECT_EQ(text.count(QStringLiteral("Plant A")), 1);
    // Two hits are the plant cell and the machine cell of the one row of Plant Z.
    EXPECT_EQ(text.count(QStringLiteral("Plant Z")), 2);
}

TEST_F(Unmeasured, LongListOnPagesInsideTheMargins)
{
    // Ninety machines never measured, with long names, in a plant of their own.
    const qint32 plantY = AddPlant(QStringLiteral("Plant Y with a rather long name for its column"), 4);
    // The machines get a point and a direction but no data, so they are listed whatever day is
    // chosen.
    for (int i = 1; i <= 90; ++i)
        AddDirection(AddPoint(AddMachine(plantY, QStringLiteral("Circulation pump number %1 of the cooling tower").arg(i), i),
                              QStringLiteral("P1")),
                     QStringLiteral("H"));
    frmReportUnmeasured window;
    window.ChooseDate = [](const QDate &) { return QDate(2023, 3, 25); };
    window.cmdCalendar1_Click();
    window.cmdSearch_Click();
    window.cmdPrint_Click();
    ASSERT_EQ(printing.shown, 1);
    const PdfPages pages = PrintedPages(printing.document, QStringLiteral("unmeasured"));
    ASSERT_GE(pages.PageCount(), 2);
    ExpectNoPageFaults(pages, PageRules());
    // Each line adds 0 or 1. A row lost at a page break, or printed on both sides of it, would
    // move the sum away from 90.
    int rows = 0;
    for (const PdfLine &line : pages.lines)
        rows += line.text.contains(QStringLiteral("Circulation pump number"));
    EXPECT_EQ(rows, 90);
}

} // namespace
