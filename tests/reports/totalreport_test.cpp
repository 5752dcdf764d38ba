/*
 * Prints total value reports for a small plant of machines and checks the text, the pictures and
 * the page layout that come out. Choose() fills a window's selection list, cmdPrint_Click() turns
 * the list into sections in the order of the list, and the result is read back from the shared
 * printing.document or from a PDF made of it. One test calls PrintSeveralTotalValues directly with
 * sections of its own. AbortRequested, QuickReportMachines and the clipboard are shared by the
 * whole program, so the tests put the abort flag back after raising it.
 */
#include "reportwindowsfixture.h"

#include "pdfpages.h"

#include "database/hierarchyeditdata.h"
#include "database/hierarchypicture.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/severaltotalreport.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/frmreporttotal.h"
#include "reports/ui/machineselection.h"

#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTreeWidget>

namespace {

using namespace reportwindowstest;

QByteArray Png(const QImage &image)
{
    // The buffer writes straight into this array and so has to be declared after it and opened
    // before the image is saved.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Pump A with two directions of one point measured on day 45000 (its note
// of that day reads "pump day note") and a red picture; Fan B measured on
// day 45005 without a note that day; Motor C without rows.
class TotalReport : public ReportWindowsDatabase
{
protected:
    void SetUp() override
    {
        ReportWindowsDatabase::SetUp();
        c = AddMachine(plant, QStringLiteral("Motor C"));
        // The slash belongs to the point's name: since rows split at the first one, the direction
        // column will read "inboard/H" and "inboard/V".
        const qint32 p1 = AddPoint(a, QStringLiteral("P1/inboard"));
        for (const char *dir : {"H", "V"}) {
            const qint32 dirId = AddDirection(p1, QString::fromLatin1(dir));
            // The whole part of 45000.25 is the day, the fraction the time (a quarter of a day,
            // 6:00). The note saved below for day 45000 is therefore one of the measuring day.
            const qint32 data = AddData(dirId, 45000.25, 45001);
            ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Data SET TotalRMSV = 2.5, BC = 0.4 WHERE DataID = ?"), {data}));
        }
        const qint32 fanDir = AddDirection(AddPoint(b, QStringLiteral("F1")), QStringLiteral("A"));
        AddData(fanDir, 45005.5, 45006);
        double day = 45000;
        ASSERT_TRUE(SaveDayNote(db(), a, day, PlainTextToRtf(QStringLiteral("pump day note"))).IsWritten());
        // Long before the fan's measurement on day 45005, so this note must not get into the
        // report.
        day = 44000;
        ASSERT_TRUE(SaveDayNote(db(), b, day, PlainTextToRtf(QStringLiteral("fan old note"))).IsWritten());
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(255, 0, 0));
        ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Machine SET MachPicture = ? WHERE MachineID = ?"), {Png(red), a}));
        ASSERT_TRUE(SaveReportText(registry(), 1, PlainTextToRtf(QStringLiteral("TOTAL HEAD"))).IsWritten());
    }
    void Choose(MachineSelectionPanel &p, const QList<qint32> &machines)
    {
        // Tree keys are "I" or "M" followed by the number. The plant node is chosen before the
        // machines are looked up under their own keys. A failed ASSERT in here leaves only this
        // helper; the test that called it goes on.
        QTreeWidgetItem *plantNode = FindTreeNode(p.tvTreeView, QStringLiteral("I%1").arg(plant));
        p.tvTreeView->setCurrentItem(plantNode);
        p.TreeNodeChosen(plantNode);
        for (qint32 m : machines)
            ASSERT_TRUE(p.AddMachineNode(FindTreeNode(p.tvTreeView, QStringLiteral("M%1").arg(m))));
    }
    static bool HasPicture(const QTextDocument &doc)
    {
        // Goes through all text blocks, those in table cells included. A picture in a
        // QTextDocument is a fragment with an image format, so one such fragment settles it.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    return true;
        return false;
    }
    qint32 c = 0;
};

TEST_F(TotalReport, RowTextsSplitAtTheFirstSlash)
{
    struct Case
    {
        QString text, point, direction;
    } cases[] = {{QStringLiteral("P1/H"), QStringLiteral("P1"), QStringLiteral("H")},
                 {QStringLiteral("P1/inboard/V"), QStringLiteral("P1"), QStringLiteral("inboard/V")},
                 {QStringLiteral("Temperature"), QStringLiteral("Temperature"), QString()},
                 {QString(), QString(), QString()}};
    for (const Case &k : cases) {
        // A text without a slash is all point and has an empty direction; further slashes stay in
        // the direction.
        const auto [point, direction] = SplitPointDirection(k.text);
        EXPECT_EQ(point, k.point);
        EXPECT_EQ(direction, k.direction);
    }
}

TEST_F(TotalReport, SectionsInListOrderWithTheirOptions)
{
    // A known text is put there first, so that a picture passed through the clipboard while
    // printing would be noticed.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept on the clipboard"));
    frmReportTotal window;
    EXPECT_TRUE(window.Check1->isChecked());
    EXPECT_FALSE(window.Check2->isChecked());
    EXPECT_FALSE(window.cmdPrint->isEnabled());
    // Fan B is chosen before Pump A, so a report sorted by number or by name of plant entry would
    // not give the order expected below.
    Choose(*window.Selection, {b, a, c});
    EXPECT_TRUE(window.cmdPrint->isEnabled());
    window.cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    QString text = PdfText(printing.document);
    const qsizetype head = text.indexOf(QStringLiteral("TOTAL HEAD"));
    const qsizetype fan = text.indexOf(QStringLiteral("Machine: Plant A/Fan B"));
    const qsizetype pump = text.indexOf(QStringLiteral("Machine: Plant A/Pump A"));
    const qsizetype motor = text.indexOf(QStringLiteral("Machine: Plant A/Motor C"));
    // indexOf gives -1 for a missing text, which would pass as "before the fan". With the head
    // known to be found, the chain of comparisons proves the other three found as well.
    EXPECT_GE(head, 0);
    EXPECT_LT(head, fan);
    EXPECT_LT(fan, pump);
    EXPECT_LT(pump, motor); // a machine without rows is headed with its own names
    EXPECT_TRUE(text.contains(QStringLiteral("Description: short note")));
    EXPECT_TRUE(text.contains(QStringLiteral("pump day note")));
    EXPECT_FALSE(text.contains(QStringLiteral("fan old note"))); // not the day of its newest measurement
    EXPECT_TRUE(text.contains(QStringLiteral("Orvanta")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total value Report")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page 1")));
    // The merged point column shows the point once for its directions; the
    // direction column takes what follows the first "/".
    EXPECT_EQ(text.count(QStringLiteral("inboard/H")), 1);
    // "P1" is followed by a line break or a blank where it fills the point cell, so both are
    // counted; together they must give one although there are two directions.
    EXPECT_EQ(text.count(QStringLiteral("P1\n")) + text.count(QStringLiteral("P1 ")), 1);
    EXPECT_FALSE(HasPicture(printing.document.TextDocument()));

    // Pictures chosen, notes not: the picture is in, the clipboard untouched.
    window.Check1->setChecked(false);
    window.Check2->setChecked(true);
    window.cmdPrint_Click();
    text = PdfText(printing.document);
    EXPECT_FALSE(text.contains(QStringLiteral("pump day note")));
    EXPECT_TRUE(HasPicture(printing.document.TextDocument()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept on the clipboard"));
    const QString pdf = TestScratchFolder(QStringLiteral("totalpdf")) + QStringLiteral("/t.pdf");
    ASSERT_TRUE(printing.document.WritePdf(pdf).IsWritten());
    QProcess ppm;
    // Draws page 1 only, at 72 dots per inch, into p-1.png; the check for a null image also
    // catches a run that failed.
    ppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                                            QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), pdf, TestScratchFolder(QStringLiteral("totalpdf")) + QStringLiteral("/p")});
    ppm.waitForFinished(60000);
    const QImage page(TestScratchFolder(QStringLiteral("totalpdf")) + QStringLiteral("/p-1.png"));
    ASSERT_FALSE(page.isNull());
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
        {
            const QColor px(page.pixel(x, y));
            // The comparison adds 1 for a pixel that is clearly red. The limits leave room for
            // scaling and smoothing of the picture, which was pure red when stored.
            red += px.red() > 200 && px.green() < 80 && px.blue() < 80;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(window.Selection->Count(), 3);
    window.reject();
    // Leaving the window raises the flag, which would stop the next report, so it is lowered again
    // here.
    EXPECT_TRUE(AbortRequested);
    AbortRequested = false;
}

TEST_F(TotalReport, DescriptionLineWhateverTheDescriptionHolds)
{
    // Fan B's description is blank, Motor C's the stored default "0", Pump
    // A's null: the first two get their line as stored, the third none.
    ASSERT_TRUE(SaveMachineNote(db(), b, QString()));
    ASSERT_TRUE(SaveMachineNote(db(), c, QStringLiteral("0")));
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Machine SET Note = NULL WHERE MachineID = ?"), {a}));
    frmReportTotal window;
    Choose(*window.Selection, {b, c, a});
    window.cmdPrint_Click();
    const PdfPages pages = PrintedPages(printing.document, QStringLiteral("descriptions"));
    QStringList lines;
    // Keeps only the machine and description lines, so the exact list shows both their order and
    // that nothing follows the heading of Pump A.
    for (const PdfLine &line : pages.lines)
        if (line.text.startsWith(QStringLiteral("Machine:")) || line.text.startsWith(QStringLiteral("Description:")))
            lines << line.text;
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Machine: Plant A/Fan B"), QStringLiteral("Description:"),
                                  QStringLiteral("Machine: Plant A/Motor C"), QStringLiteral("Description: 0"),
                                  QStringLiteral("Machine: Plant A/Pump A")}));
}

TEST_F(TotalReport, TitleLineOnEveryPageAndAbortBetweenMachines)
{
    QTextDocument header;
    header.setPlainText(QStringLiteral("HEAD"));
    TotalReportSection section;
    section.PlantName = QStringLiteral("Plant A");
    section.MachineName = QStringLiteral("Long");
    // Sixty rows for each of three machines, enough to run over several pages.
    for (int i = 0; i < 60; ++i)
        section.Rows << TotalValueReportRow{QStringLiteral("Point %1/H").arg(i),
                                            {QStringLiteral("1/1/2023"), QStringLiteral("1.000"),
                                             QStringLiteral("mm/s RMS"), QStringLiteral("2.00"), QStringLiteral("4.00")},
                                            QString()};
    int asked = 0;
    const int printed = PrintSeveralTotalValues(printing.document, header, 3,
                                                [&](int) { return ++asked, section; }, TotalReportOptions());
    EXPECT_EQ(printed, 3);
    const int pages = printing.document.PageCount();
    EXPECT_GT(pages, 2);
    const QString text = PdfText(printing.document);
    // The title occurs once for each page, so the count has to equal the number of pages.
    EXPECT_EQ(text.count(QStringLiteral("Total value Report")), pages);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(pages)));

    asked = 0;
    const int stopped = PrintSeveralTotalValues(printing.document, header, 3,
                                                [&](int) {
                                                    // The flag goes up while the second section is being
                                                    // fetched. That machine is still counted, the third
                                                    // is not, so the result is 2 and the document is
                                                    // closed.
                                                    if (++asked == 2)
                                                        AbortRequested = true;
                                                    return section;
                                                },
                                                TotalReportOptions());
    EXPECT_EQ(stopped, 2);
    EXPECT_FALSE(printing.document.IsDocumentOpen());
    AbortRequested = false;
}

TEST_F(TotalReport, NotesDayComesFromAVibrationRowOnly)
{
    // A machine with manual values only: its point's key is no direction, so
    // no notes day is taken from it.
    const qint32 manualPoint = AddPoint(c, QStringLiteral("Temp"));
    ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Point SET FlagKey = '1' WHERE PointID = ?"), {manualPoint}));
    // Day 45000.5 falls on the day of the note saved below, so the missing notes come from the
    // kind of the row and not from a wrong day.
    ASSERT_TRUE(db().Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), manualPoint},
                                                      {QStringLiteral("MeasDate"), 45000.5},
                                                      {QStringLiteral("MEValue"), 40}}));
    double day = 45000;
    ASSERT_TRUE(SaveDayNote(db(), c, day, PlainTextToRtf(QStringLiteral("motor note"))).IsWritten());
    frmReportTotal window;
    const TotalReportSection s = window.SectionOf(c);
    EXPECT_FALSE(s.NotesRtf.has_value());
    const TotalReportSection pump = window.SectionOf(a);
    // Stops the test here if there are no notes, because the next line reads the optional's value.
    ASSERT_TRUE(pump.NotesRtf.has_value());
    EXPECT_TRUE(RtfToPlainText(*pump.NotesRtf).contains(QStringLiteral("pump day note")));
}

TEST_F(TotalReport, QuickReportChoiceInTheUsersOrder)
{
    QuickReportMachines.clear();
    frmExcelQuickReport dialog;
    EXPECT_FALSE(dialog.cmdPrint->isEnabled());
    Choose(*dialog.Selection, {a, b, c});
    // Drag data for the entry at index 2, the last of the three. The caller owns it, hence the
    // unique_ptr.
    std::unique_ptr<QMimeData> last(MachineSelectionPanel::EntryDragData(2));
    // The list needs its layout before visualItemRect can tell where the first row lies.
    dialog.show();
    QCoreApplication::processEvents();
    const QPoint first = dialog.Selection->List2->visualItemRect(dialog.Selection->List2->topLevelItem(0)).center();
    // A drop on the first entry puts the dragged one before it, so pump, fan, motor becomes motor,
    // pump, fan.
    ASSERT_TRUE(dialog.Selection->DropOnList(last.get(), first, dialog.Selection->List2));
    AbortRequested = false;
    dialog.cmdPrint_Click();
    EXPECT_EQ(QuickReportMachines, (QList<qint32>{c, a, b}));
    // The choice is handed over in QuickReportMachines; the flag was lowered just before the
    // click, so it is the click that raised it.
    EXPECT_TRUE(AbortRequested);

    // Cancel leaves the list as it was.
    frmExcelQuickReport again;
    Choose(*again.Selection, {b});
    again.reject();
    EXPECT_EQ(QuickReportMachines, (QList<qint32>{c, a, b}));
    // Half of the room left over on each side: 100 + (800 - 400) / 2 = 300 across and 100 + (600 -
    // 200) / 2 = 300 down.
    EXPECT_EQ(CentredOver(QRect(100, 100, 800, 600), QSize(400, 200)), QPoint(300, 300));
    AbortRequested = false;
}

} // namespace

TEST_F(TotalReport, LongMachineOnPagesWithHeadingsAndWholeRows)
{
    // A machine of 36 points of two directions each, every value at danger:
    // several pages of rows with a red value cell each.
    const qint32 big = AddMachine(plant, QStringLiteral("Long Line"));
    for (int p = 1; p <= 36; ++p) {
        // The number is padded to two digits, "01" to "36", and also given as the third argument.
        const qint32 point = AddPoint(big, QStringLiteral("Bearing point %1").arg(p, 2, 10, QLatin1Char('0')), p);
        for (const char *dir : {"Horizontal", "Vertical"}) {
            const qint32 dirId = AddDirection(point, QString::fromLatin1(dir));
            ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Direction SET OverallW = 2, OverallD = 3 WHERE DirectionID = ?"),
                                     {dirId}));
            // The times lie 0.001 day apart, about 86 seconds, and stay on day 46010 up to the
            // last point at 46010.436.
            const qint32 data = AddData(dirId, 46010.4 + p * 0.001, 46011);
            // 7.5 lies above the danger limit of 3 set for the direction, which makes the value
            // cell red.
            ASSERT_TRUE(db().Execute(QStringLiteral("UPDATE Data SET TotalRMSV = 7.5, BC = 0.4 WHERE DataID = ?"), {data}));
        }
    }
    frmReportTotal window;
    // The short section of Pump A comes first, so the long table does not start at the top of the
    // report.
    Choose(*window.Selection, {a, big});
    window.cmdPrint_Click();
    ASSERT_EQ(printing.shown, 1);
    const PdfPages pages = PrintedPages(printing.document, QStringLiteral("total"));
    ASSERT_GE(pages.PageCount(), 2);
    PageRules rules;
    rules.heading = QRegularExpression(QStringLiteral("^Machine: "));
    rules.header = QRegularExpression(QStringLiteral("^Points\\b"));
    // Whole rows: the first line under the header holds a whole date and its value.
    rules.rowStart = QRegularExpression(QStringLiteral("\\b\\d\\d? \\w+ \\d{4} [\\d.]+ "));
    ExpectNoPageFaults(pages, rules);
    // The last row of a page at its own height, nothing drawn below it.
    const QStringList ends = PageEndFaults(PrintedPdf(QStringLiteral("total")), pages, rules);
    EXPECT_TRUE(ends.isEmpty()) << ends.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SplitCellWords(printing.document.TextDocument(), pages), QStringList());
    int points = 0;
    for (const PdfLine &line : pages.lines)
        points += line.text.contains(QStringLiteral("Bearing point"));
    // 36 and not 72: a point's name is printed once for its two directions, also where a page ends
    // near them.
    EXPECT_EQ(points, 36);
}
