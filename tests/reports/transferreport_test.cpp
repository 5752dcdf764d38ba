/*
 * Exercises the transfer report from its queries up to its windows, and the progress strip shown
 * during database work. TransferReport's SetUp stores one batch of five records and one of a
 * single record, then offers fake entry printers as a service. Tests either hand a
 * FakeEntryPrinter straight to PrintTransferReport or let a window fetch one through the service;
 * the output lands in printing.document and is read back as PDF text. AbortRequested is shared by
 * printers, windows and tests, so it has to be cleared after each use.
 */
#include "reportwindowsfixture.h"

#include "messageboxes.h"

#include "common/types.h"
#include "common/ui/frmP.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/reportqueries.h"
#include "database/ui/frmMaintenance.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/transferreport.h"
#include "reports/ui/frmtransferreport.h"
#include "reports/ui/reportwindowparts.h"
#include "reports/ui/reportwindows.h"

#include <QAction>
#include <QComboBox>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace reportwindowstest;

// Prints "ENTRY <number> #<DataID>" for each spectrum that passes the
// filter; the states say which spectra are at warning (1) or danger (2).
class FakeEntryPrinter : public TransferEntryPrinter
{
public:
    // An ID listed in broken fails to load and leaves loaded at 0, so a later PrintEntry cannot
    // pass off the previous spectrum as this one.
    bool LoadEntry(qint32 dataId) override
    {
        loaded = broken.contains(dataId) ? 0 : dataId;
        return loaded != 0;
    }
    bool PrintEntry(quint8 filter, ReportDocument &control, qint32 rows, const QString &number, QString *) override
    {
        lines = rows;
        // A spectrum missing from states counts as 0. Filter 0 therefore passes everything, 1
        // passes states 1 and 2, and 2 passes state 2 alone; a higher filter passes nothing.
        const int state = states.value(loaded, 0);
        if (filter > 2 || state < filter)
            return false;
        control.Paragraph(QStringLiteral("ENTRY %1 #%2").arg(number).arg(loaded));
        // The flag is raised after the paragraph is written, so the aborting entry itself still
        // counts as printed and the run ends before the next one.
        if (number == abortAt)
            AbortRequested = true;
        return true;
    }
    QHash<qint32, int> states;
    QSet<qint32> broken;
    QString abortAt;
    // The -1 cannot be mistaken for a row count: a test that finds 5 here knows that PrintEntry
    // was reached with the caller's value.
    qint32 loaded = 0, lines = -1;
};

// Hands out a new printer for each request, with a copy of states taken at that moment, so later
// changes to states do not reach printers already made. The caller owns the printer; created
// counts the requests.
class FakeEntryPrinters : public TransferEntryPrinters
{
public:
    std::unique_ptr<TransferEntryPrinter> CreateTransferEntryPrinter() override
    {
        auto printer = std::make_unique<FakeEntryPrinter>();
        printer->states = states;
        ++created;
        return printer;
    }
    QHash<qint32, int> states;
    int created = 0;
};

// Day numbers whose fraction is the time of day: .5 is noon, which the batch line must show as
// 12:00 PM. kOther is the later of the two, so it comes first where the newest batch leads.
constexpr double kBatch = 46000.5;
constexpr double kOther = 46001.25;

class TransferReport : public ReportWindowsDatabase
{
protected:
    void SetUp() override
    {
        ReportWindowsDatabase::SetUp();
        ProvideService<TransferEntryPrinters>(&printers);
        // Plant B sorts before Plant A by TreeOrder; keys and measurement
        // order run the other way, so only the hierarchy order passes.
        const qint32 plantB = AddPlant(QStringLiteral("Plant B"), -1);
        const qint32 fan = AddMachine(plantB, QStringLiteral("Fan C"));
        const qint32 p2 = AddPoint(a, QStringLiteral("P2"), 2);
        const qint32 p1 = AddPoint(a, QStringLiteral("P1"), 1);
        const qint32 p2h = AddDirection(p2, QStringLiteral("H"));
        const qint32 p1v = AddDirection(p1, QStringLiteral("V"), 2);
        const qint32 p1h = AddDirection(p1, QStringLiteral("H"), 1);
        const qint32 fanH = AddDirection(AddPoint(fan, QStringLiteral("F1")), QStringLiteral("H"));
        // Five records share kBatch, one of them a coast-down, and one has kOther. The report
        // therefore expects 4 rows, while erasing the batch expects 5 and the table holds 6 in
        // all.
        dP2H = AddData(p2h, kBatch - 0.3, kBatch);
        dP1V = AddData(p1v, kBatch - 0.2, kBatch);
        dP1H = AddData(p1h, kBatch - 0.1, kBatch);
        dFan = AddData(fanH, kBatch - 0.4, kBatch);
        coastDown = AddData(p1h, kBatch - 0.05, kBatch, 1);
        other = AddData(p1h, kOther - 0.1, kOther);
    }
    void TearDown() override
    {
        // The service points at a member of this fixture, so it is withdrawn before the fixture
        // goes away. Clearing the flag keeps an abort in one test from stopping the reports of the
        // next.
        WithdrawService<TransferEntryPrinters>(&printers);
        AbortRequested = false;
        ReportWindowsDatabase::TearDown();
    }
    // Prints into the fixture's shared document with 5 lines per entry. Tests call it repeatedly
    // and count entries after each call, so they depend on each report replacing the one before.
    TransferReportOutcome Print(quint8 filter, FakeEntryPrinter &printer, const QByteArray &header = QByteArray(),
                                double batch = kBatch)
    {
        return PrintTransferReport(printing.document, db(), filter, batch, 5, printer, header);
    }
    FakeEntryPrinters printers;
    qint32 dP2H = 0, dP1V = 0, dP1H = 0, dFan = 0, coastDown = 0, other = 0;
};

TEST_F(TransferReport, BatchReadsInHierarchyOrderWithoutCoastDowns)
{
    const auto batch = ReadTransferBatch(db(), kBatch);
    ASSERT_TRUE(batch);
    QList<qint32> ids;
    for (const TransferBatchRow &row : *batch)
        ids << row.DataID;
    EXPECT_EQ(ids, (QList<qint32>{dFan, dP1H, dP1V, dP2H}));
    EXPECT_EQ(batch->first().PlantName, QStringLiteral("Plant B"));
    EXPECT_EQ(batch->at(1).DirectionName, QStringLiteral("H"));
}

TEST_F(TransferReport, FiltersKeepTheRunningNumbersOfTheWholeBatch)
{
    struct Case
    {
        quint8 filter;
        QList<int> numbers; // running numbers printed
    };
    // Entry 2 is dP1H at warning and entry 4 is dP2H at danger. Filter 1 thus prints numbers 2 and
    // 4, and filter 2 prints only 4: skipped spectra still use up their number.
    const QList<Case> cases = {{0, {1, 2, 3, 4}}, {1, {2, 4}}, {2, {4}}};
    const QList<qint32> order = {dFan, dP1H, dP1V, dP2H};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        FakeEntryPrinter printer;
        printer.states = {{dP1H, 1}, {dP2H, 2}};
        const TransferReportOutcome outcome = Print(c.filter, printer);
        EXPECT_TRUE(outcome.Started);
        EXPECT_EQ(outcome.Rows, 4);
        EXPECT_EQ(outcome.Printed, c.numbers.size());
        EXPECT_EQ(printer.lines, 5);
        const QString text = PdfText(printing.document);
        qsizetype at = 0;
        for (int n : c.numbers) {
            // Running numbers start at 1 and the list at 0, hence n - 1. Each search begins behind
            // the last hit, so entries printed in the wrong order are not found, and the -1 fails
            // the comparison.
            const QString line = QStringLiteral("ENTRY %1 #%2").arg(n).arg(order[n - 1]);
            const qsizetype found = text.indexOf(line, at);
            EXPECT_GE(found, at) << line.toStdString();
            at = found + 1;
        }
        EXPECT_EQ(text.count(QStringLiteral("ENTRY")), c.numbers.size());
    }
}

TEST_F(TransferReport, HeaderTextOrTitleThenTheBatchLine)
{
    struct Case
    {
        QByteArray header;
        QString shown, absent;
    };
    // No header, or one holding nothing but blanks and a paragraph mark, falls back to the title.
    // A header with text takes the title's place, and "[DATE]" in it is printed as it stands.
    const QList<Case> cases = {
        {QByteArray(), QStringLiteral("TRANSFER REPORT"), QString()},
        {QByteArray("{\\rtf1\\ansi   \\par   }"), QStringLiteral("TRANSFER REPORT"), QString()},
        {QByteArray("{\\rtf1\\ansi\\li2000 Site survey [DATE]\\par}"), QStringLiteral("Site survey [DATE]"),
         QStringLiteral("TRANSFER REPORT")},
        // A damaged header keeps what can be read and is named.
        {QByteArray("{\\rtf1\\ansi Broken head {\\b bold"), QStringLiteral("Broken head"),
         QStringLiteral("TRANSFER REPORT")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        FakeEntryPrinter printer;
        Print(0, printer, c.header);
        const QString text = PdfText(printing.document);
        EXPECT_TRUE(text.contains(c.shown));
        if (!c.absent.isEmpty()) {
            EXPECT_FALSE(text.contains(c.absent));
        }
        EXPECT_TRUE(text.contains(TransferBatchLine(kBatch))) << text.toStdString();
        EXPECT_LT(text.indexOf(c.shown), text.indexOf(QStringLiteral("Transferred measurements")));
    }
    EXPECT_TRUE(TransferBatchLine(kBatch).startsWith(QStringLiteral("Transferred measurements : ")));
    EXPECT_TRUE(TransferBatchLine(kBatch).endsWith(QStringLiteral("12:00 PM")));
}

TEST_F(TransferReport, EmptyBatchesAndUnloadableSpectra)
{
    FakeEntryPrinter printer;
    // Coast-downs only, and no measurement at all: no document.
    const qint32 direction = AddDirection(AddPoint(b, QStringLiteral("B1")), QStringLiteral("H"));
    AddData(direction, 46100, 46100.5, 1);
    for (double batch : {46100.5, 47000.0}) {
        // Earlier output is dropped first, so that HasDocument() can only be true if this call
        // began a document.
        printing.document.Discard();
        const TransferReportOutcome outcome = Print(0, printer, QByteArray(), batch);
        EXPECT_FALSE(outcome.Started);
        EXPECT_FALSE(printing.document.HasDocument());
        EXPECT_TRUE(outcome.Problems.isEmpty());
    }
    // A spectrum that does not load is named; the rest is printed.
    printer.broken = {dP1H};
    const TransferReportOutcome outcome = Print(0, printer);
    EXPECT_EQ(outcome.Printed, 3);
    ASSERT_EQ(outcome.Problems.size(), 1);
    EXPECT_TRUE(outcome.Problems.first().contains(QStringLiteral("2. Plant A\\Pump A\\P1\\H")));
}

TEST_F(TransferReport, AbortEndsTheDocumentWithTheEntriesSoFar)
{
    FakeEntryPrinter printer;
    // The printer compares the running number as text, so this stops the run within the second of
    // four entries. The document must still be ended properly, or its PDF could not be read below.
    printer.abortAt = QStringLiteral("2");
    const TransferReportOutcome outcome = Print(0, printer);
    EXPECT_TRUE(outcome.Aborted);
    EXPECT_EQ(outcome.Printed, 2);
    EXPECT_FALSE(printing.document.IsDocumentOpen());
    const QString text = PdfText(printing.document);
    EXPECT_TRUE(text.contains(QStringLiteral("ENTRY 2")));
    EXPECT_FALSE(text.contains(QStringLiteral("ENTRY 3")));
}

TEST_F(TransferReport, EraseNegatesTheWholeBatchInOneTransaction)
{
    // Erasing keeps the rows and only makes their TransDate negative: five become negative while
    // the table still counts six. Asking again for the same date then matches nothing and answers
    // 0, which is a success and not an error.
    auto erased = EraseTransferBatch(db(), kBatch);
    ASSERT_TRUE(erased);
    EXPECT_EQ(*erased, 5); // the coast-down record belongs to the transfer too
    // The connection is closed before the file is queried by its path, so the counts come from
    // what was really stored.
    db().Close();
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM Data WHERE TransDate < 0")), QStringLiteral("5"));
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM Data")), QStringLiteral("6"));
    ASSERT_TRUE(db().OpenSqlite(path));
    erased = EraseTransferBatch(db(), kBatch);
    ASSERT_TRUE(erased);
    EXPECT_EQ(*erased, 0);
    // A database that refuses the write answers its error and keeps the rows.
    db().Close();
    ASSERT_TRUE(db().OpenSqlite(path, DbOpenMode::ReadOnly));
    erased = EraseTransferBatch(db(), kOther);
    EXPECT_FALSE(erased);
    db().Close();
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM Data WHERE TransDate > 0")), QStringLiteral("1"));
    // Opens the database for writing again, so the test leaves it as open as SetUp did.
    ASSERT_TRUE(db().OpenSqlite(path));
}

// The remove question as the window asks it: Yes and No with the question
// icon over the window, Yes the default (Enter removes); No removes nothing.
TEST_F(TransferReport, TheRemoveQuestionHasYesAsItsDefault)
{
    frmTransferReport window;
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 2);
    // AskYesNo is left as the window sets it, so the question goes through a real message box,
    // which this object answers with No and records.
    AnsweredMessageBoxes boxes(QMessageBox::No);
    window.mnuDelete_Click();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const AnsweredMessageBoxes::Shown &box = boxes.shown.front();
    EXPECT_EQ(box.Text, QStringLiteral("Do you really want to remove this report?"));
    EXPECT_EQ(box.Title, QStringLiteral("Transfer Report"));
    EXPECT_EQ(box.Icon, QMessageBox::Question);
    EXPECT_EQ(box.Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.Default, QMessageBox::Yes);
    EXPECT_EQ(box.Owner, &window);
    EXPECT_EQ(window.ListView1->topLevelItemCount(), 2);
}

TEST_F(TransferReport, WindowListsPreviewsAndErases)
{
    frmTransferReport window;
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 2);
    EXPECT_DOUBLE_EQ(window.SelectedTransferDate(), kOther); // newest first
    EXPECT_TRUE(window.optA[0]->isChecked());
    EXPECT_EQ(window.Text1->value(), 5);
    EXPECT_TRUE(window.cmdPrint->isEnabled());

    window.ListView1->setCurrentItem(window.ListView1->topLevelItem(1));
    // No states were given to the fake printers, so each spectrum counts as 0 and filter 2 drops
    // all of them. The report is still shown, only without entries, and a single printer serves
    // the whole run.
    window.optA[2]->setChecked(true);
    window.cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_EQ(printers.created, 1);
    EXPECT_FALSE(PdfText(printing.document).contains(QStringLiteral("ENTRY")));
    EXPECT_FALSE(DatabaseBusyShown());

    // Erase asks first; No leaves the database as it was.
    QStringList asked;
    bool answer = false;
    // The comma records the question first and then returns answer. That variable is captured by
    // reference, so setting it to true later changes the reply without replacing the handler.
    window.AskYesNo = [&](const QString &text, const QString &) { return asked << text, answer; };
    window.mnuDelete_Click();
    EXPECT_EQ(asked, QStringList{QStringLiteral("Do you really want to remove this report?")});
    EXPECT_EQ(window.ListView1->topLevelItemCount(), 2);
    answer = true;
    window.mnuDelete_Click();
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 1);
    EXPECT_DOUBLE_EQ(window.SelectedTransferDate(), kOther); // the erased row's place is gone: the first
    window.mnuDelete_Click();
    EXPECT_EQ(window.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    EXPECT_FALSE(window.mnuDelete->isEnabled());
    window.mnuDelete_Click(); // nothing selected: nothing asked, nothing changed
    // Four clicks after the handler was set, but three questions: one answered No, two answered
    // Yes, and none for the click on the empty list.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_TRUE(warnings.isEmpty());
}

// The batches carry the transfer picture, and the date and time columns take
// 0.7 and 0.25 of the list's width, in the window as it opens and as it is
// after a resize and a refill.
TEST_F(TransferReport, WindowListShowsTheTransferPictureInColumnsOfTheListsWidth)
{
    frmTransferReport window;
    // The width is read at each call, so the same check holds before and after the resize. One
    // pixel of tolerance covers the rounding of 0.7 and 0.25 of the width to whole pixels.
    const auto checkColumns = [&window] {
        const int width = window.ListView1->width();
        EXPECT_NEAR(window.ListView1->columnWidth(0), 0.7 * width, 1.0) << width;
        EXPECT_NEAR(window.ListView1->columnWidth(1), 0.25 * width, 1.0) << width;
    };
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 2);
    checkColumns();
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(window.ListView1->topLevelItem(row)->data(0, TreePictureRole).toInt(), 34) << row;
    window.show();
    window.resize(window.width() + 200, window.height());
    // The new size reaches the list through the event loop, so this polls until it has arrived
    // instead of checking at once.
    QTRY_VERIFY(window.ListView1->width() > 360);
    window.AskYesNo = [](const QString &, const QString &) { return true; };
    // Erasing refills the list, which must leave neither the column widths nor the picture of the
    // remaining row changed.
    window.mnuDelete_Click();
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 1);
    checkColumns();
    EXPECT_EQ(window.ListView1->topLevelItem(0)->data(0, TreePictureRole).toInt(), 34);
}

TEST_F(TransferReport, WindowReadsTheUnitWithoutWritingIt)
{
    const SettingKey &key = UserKey::FrequencyDisplay;
    {
        frmTransferReport window;
        EXPECT_TRUE(window.Option1[1]->isChecked()); // Hz, the program's default
        // Showing the default must not store it: the key stays absent until the user clicks a
        // choice.
        EXPECT_FALSE(UserSettings::Instance().IsStored(key));
        window.Option1[0]->click();
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Cpm);
    }
    // The first window is gone by now, so the checked button can only come from the stored
    // setting.
    frmTransferReport again;
    EXPECT_TRUE(again.Option1[0]->isChecked());
    // Cleared first, so that the true value below is known to come from reject().
    AbortRequested = false;
    again.reject();
    EXPECT_TRUE(AbortRequested); // closing stops a running report
}

TEST_F(TransferReport, AutomaticReportThroughTheService)
{
    // Without an entry printer the window offers no preview.
    WithdrawService<TransferEntryPrinters>(&printers);
    {
        frmTransferReport window;
        EXPECT_FALSE(window.cmdPrint->isEnabled());
    }
    // Offered again for the calls below, and so that TearDown has a service to withdraw.
    ProvideService<TransferEntryPrinters>(&printers);
    ShowTransferReport(0, kBatch, 5, false);
    EXPECT_EQ(printing.shown, 1);
    EXPECT_EQ(PdfText(printing.document).count(QStringLiteral("ENTRY")), 4);
    // The date matches no record, so the count of shown reports stays at 1 from the call before.
    ShowTransferReport(0, 47000, 5, false); // empty: nothing shown
    EXPECT_EQ(printing.shown, 1);
}

TEST(ReportOpeners, TheReportMenuReachesItsWindows)
{
    RegisterReportWindowCommands();
    for (const char *name : {"ShowTransferReport", "ShowJobReport", "ShowHistoryReport", "ShowMachineReport",
                             "ShowUnmeasuredReport", "ShowTotalReport"})
        EXPECT_TRUE(IsCommandRegistered(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(HasService<TransferReports>());
    EXPECT_TRUE(HasService<QuickReportChoice>());
}

// ---------------------------------------------------------------- the progress strip

QColor CentreOf(const PictureBox &box)
{
    return QColor(box.image().pixel(box.image().width() / 2, box.image().height() / 2));
}
QColor LeftOf(const PictureBox &box)
{
    // Column 1 is close enough to the left edge for even a short bar to cover it, as the one drawn
    // for 1.5 does.
    return QColor(box.image().pixel(1, box.image().height() / 2));
}

TEST(ProgressStrip, PictureKeepsATwoPixelFrame)
{
    frmP strip;
    // A hidden widget receives its resize event only once it is shown, so the strip is made
    // visible before its geometry is read straight after each resize.
    strip.show();
    struct Case
    {
        QSize size;
        QRect picture;
    };
    // The picture is the strip less 2 pixels on each side: 200 by 20 gives 196 by 16. All cases
    // resize the same strip, so their order matters: 3 by 30 and 100 by 2 would need a negative
    // side, and keep the empty rectangle left by 4 by 4.
    const QList<Case> cases = {
        {QSize(200, 20), QRect(2, 2, 196, 16)},
        {QSize(4, 4), QRect(2, 2, 0, 0)},
        {QSize(3, 30), QRect(2, 2, 0, 0)}, // too narrow: stays where it was
        {QSize(100, 2), QRect(2, 2, 0, 0)},
        {QSize(50, 10), QRect(2, 2, 46, 6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size.width());
        strip.resize(c.size);
        EXPECT_EQ(strip.Picture1->geometry(), c.picture);
    }
    EXPECT_EQ(CentreOf(*strip.Picture1), QColor(255, 255, 0)); // yellow until drawn
}

TEST(ProgressStrip, HostedInPlaceOfTheDatabasePanel)
{
    QMainWindow main;
    auto *panel = new QToolButton;
    panel->setObjectName(QStringLiteral("lblStaDatabase"));
    main.statusBar()->addWidget(panel, 2);
    main.statusBar()->addWidget(new QToolButton, 1);
    main.resize(800, 400);
    main.show();
    SetDatabaseBusyHost(main.statusBar());
    ShowDatabaseBusy(true);
    ShowDatabaseBusy(true); // nested jobs share the strip
    // With false the call only returns a strip that already exists; after the unload at the end it
    // gives null instead of making a new one.
    frmP *strip = ProgressStrip(false);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->parentWidget(), main.statusBar());
    EXPECT_TRUE(panel->isHidden());
    // Lets the pending layout and paint events run, so the picture has its final size before its
    // pixels are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(CentreOf(*strip->Picture1), QColor(255, 255, 255)); // drawn empty
    DrawDatabaseProgress(1.5f, QStringLiteral("*"), RGB(0, 0, 192));
    EXPECT_EQ(LeftOf(*strip->Picture1), QColor(0, 0, 192));
    // Calls are counted: after two with true, the first false leaves the strip up and only the
    // second takes it down and brings the panel back.
    ShowDatabaseBusy(false);
    EXPECT_TRUE(DatabaseBusyShown());
    ShowDatabaseBusy(false);
    EXPECT_FALSE(DatabaseBusyShown());
    // The idle strip is no longer a child of the status bar, yet the same object is kept for the
    // next job.
    EXPECT_EQ(main.statusBar()->findChild<frmP *>(), nullptr);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(ProgressStrip(false), strip); // stays loaded between jobs
    UnloadProgressStrip();
    EXPECT_EQ(ProgressStrip(false), nullptr);
    // The status bar dies with this function's main window, so the host pointer is cleared before
    // that.
    SetDatabaseBusyHost(nullptr);
}

} // namespace

// The maintenance window's "Details..." prints the chosen transfer through the service.
TEST_F(TransferReport, MaintenanceDetailsPrintTheChosenTransfer)
{
    RegisterReportWindowCommands();
    frmMaintenance window;
    QStringList messages;
    // Messages are collected instead of shown, so a refusal to print would turn up in the list
    // below and not halt the test in a dialog.
    window.ShowMessage = [&](const QString &text) { messages << text; };
    ASSERT_EQ(window.TransferDates, (QVector<double>{kOther, kBatch}));
    window.Option1_Click(2);
    // The dates run newest first, so index 1 is kBatch. Its coast-down is left out of the report,
    // which makes four entries of five records.
    window.Combo1->setCurrentIndex(1);
    window.Command1_Click();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(printing.shown, 1);
    const QString text = PdfText(printing.document);
    EXPECT_EQ(text.count(QStringLiteral("ENTRY")), 4) << text.toStdString();
    EXPECT_TRUE(window.Command1->isEnabled());
}
