/*
 * Checks how a diagnosis report compares two measurements of a machine and what it puts on the
 * page. The database tests first fill three result arrays through Diagnose (last, baseline and
 * previous), hand them with two availability flags to PrintDiagnosisReport, and then look at the
 * outcome in two ways: through the tables of the text document, and through the written PDF as
 * read back by command line tools. The flags, not the contents of the arrays, decide which
 * comparison columns are filled. The change calculation and its text form are tested without a
 * database, on records built by hand.
 */
#include "diagnosisfixture.h"
#include "documenttables.h"
#include "pdfpages.h"

#include "alarms/diagnosis/diagnosisreport.h"
#include "common/ui/programfonts.h"
#include "database/machinenotes.h"
#include "reports/reportdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextTable>

namespace {

// A cell without a background brush reads as black here, since that is the colour of a default
// QBrush. A test that expects white therefore demands a fill that was really set.
QColor CellFill(QTextTable *t, int r, int c)
{
    return t->cellAt(r, c).format().background().color();
}

// Only these three fields are set; the others keep the defaults of the type. An empty label stands
// for a peak that was not recognised, which leaves the frequency as the only means of finding its
// counterpart.
DiagnosisPeakLine Line(const char *label, float amplitude, float frequency)
{
    DiagnosisPeakLine l;
    l.Label = QString::fromLatin1(label);
    l.Amplitude = amplitude;
    l.Frequency = frequency;
    return l;
}

} // namespace

// The sign depends on the side of comparison: 1.5 against 1.0 is +50 against a baseline and -50
// against a previous measurement. A counterpart is looked for by frequency or by label, wherever
// it stands in the other list.
TEST(DiagnosisReport, ChangesOfTheHighestLines)
{
    // One direction each, so index 0 is the only valid one. The references below write straight
    // into the records that are compared.
    DiagnosisResults last(1), other(1);
    auto &l = last[0].HighestLines;
    auto &o = other[0].HighestLines;
    // (1.5 - 1.0) / 1.0 gives 50 percent. The label exists on one side only, so this pair can
    // match by frequency alone.
    l[0] = Line("ShaftSpeed", 1.5f, 25.0f);
    o[0] = Line("", 1.0f, 25.001f);        // same frequency at 0.01 Hz
    // The counterpart stands at another index, 1 Hz lower and with blanks around its label, so the
    // match needs the label to be trimmed. 2.0 against 1.0 is a change of 100.
    l[1] = Line("BPFO[1]", 2.0f, 89.0f);
    o[5] = Line(" BPFO[1] ", 1.0f, 88.0f); // same label, the speed moved
    // Neither rule applies here: 130 and 131 Hz are different lines, and the labels are compared
    // with regard to case. The change must stay unknown.
    l[2] = Line("bpfi[1]", 1.0f, 130.0f);
    o[6] = Line("BPFI[1]", 1.0f, 131.0f);  // labels differ in case only
    // Dividing by an amplitude of 0 has no result, so the change is set to +100, with the same
    // sign for both kinds of comparison.
    l[3] = Line("", 1.0f, 40.0f);
    o[7] = Line("", 0.0f, 40.0f);          // a counterpart of amplitude 0
    // The two candidates tell which one is used. The baseline comparison takes the first, (3 - 1)
    // / 1 = 200 percent, and the previous one takes the second, (3 - 2) / 2 = 50 percent with its
    // sign turned.
    l[4] = Line("", 3.0f, 60.0f);
    o[8] = Line("", 1.0f, 60.0f);          // two matches: the first by frequency,
    o[9] = Line("", 2.0f, 60.0f);          // the second too
    // Lines not set above would otherwise share a frequency of 0 with each other and count as
    // matches. 300 Hz on this side and 500 Hz on the other keep them apart.
    for (auto &line : o)
        if (line.Frequency == 0)
            line.Frequency = 300; // the rest match nothing
    for (size_t i = 5; i < l.size(); ++i)
        l[i].Frequency = 500;

    struct Case
    {
        const char *name;
        bool baseline, previous;
        float expected[5];
    };
    const float unknown = NoCounterpartChange;
    const Case cases[] = {
        {"against the baseline", true, false, {50, 100, unknown, 100, 200}},
        {"against the previous measurement", false, true, {-50, -100, unknown, 100, -50}},
        {"neither", false, false, {unknown, unknown, unknown, unknown, unknown}},
    };
    // The cases run on the same array, so each call must overwrite the changes of the one before.
    // The case with neither flag shows this: its lines go back to unknown.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same array serves as baseline and as previous measurement, so a difference between
        // the results can come only from the flags.
        ASSERT_TRUE(ComparePeakLines(last, other, other, 0, c.baseline, c.previous));
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(l[size_t(i)].Change, c.expected[i]) << i;
        // This line and many of the others have an empty label. That it stays unknown shows that
        // two empty labels do not count as a match.
        EXPECT_FLOAT_EQ(l[10].Change, unknown);
    }
    // An index outside the arrays changes nothing and does not fail.
    EXPECT_TRUE(ComparePeakLines(last, other, other, 3, true, true));
    // Index 0 exists in the last results but not in the two empty arrays, as after a run that
    // filled nothing. The call must cope with that although both flags are set.
    EXPECT_TRUE(ComparePeakLines(last, {}, {}, 0, true, true));
}

// Negative changes stand in parentheses with a blank after the sign, positive ones and zero carry
// a plus. The value for a missing counterpart is turned into a word and never printed as a number.
TEST(DiagnosisReport, ChangeTexts)
{
    // -0.004 rounds to 0.00 but keeps its minus and parentheses, so the sign is taken from the
    // value before rounding.
    const std::pair<float, const char *> cases[] = {{0, "+ 0.00"},       {12.5f, "+ 12.50"}, {-3.25f, "(- 3.25)"},
                                                    {100, "+ 100.00"},   {-0.004f, "(- 0.00)"},
                                                    {NoCounterpartChange, "(Unknown)"}};
    for (const auto &[change, text] : cases)
        EXPECT_EQ(ChangeText(change), QLatin1String(text)) << change;
}

// Holds the three result arrays and their flags for one report, on top of the machine with three
// directions that the base class stores.
class DiagnosisReportDb : public DiagnosisRunDb
{
protected:
    // Must return void, because the ASSERT macros leave a function with a plain return. The tests
    // call it before they print, since the arrays are empty until then.
    void Diagnose()
    {
        LineSink sink;
        ASSERT_TRUE(DiagnoseMachine(db, machine, last, sink, DataChoice::Last));
        // P1/V has no baseline row, so this run fails partway and leaves an array that is only
        // partly filled. The false flag is what keeps those values out of the report.
        baselineAvailable = DiagnoseMachine(db, machine, baseline, sink, DataChoice::Baseline);
        ASSERT_FALSE(baselineAvailable);
        // The older row of day 46000 exists for each of the three directions, so this run
        // succeeds.
        previousAvailable = DiagnoseMachine(db, machine, previous, sink, DataChoice::Previous);
        ASSERT_TRUE(previousAvailable);
    }
    DiagnosisResults last, baseline, previous;
    bool baselineAvailable = false, previousAvailable = false;
    ReportDocument report;
};

// Follows the full report from the database to the finished file: fonts, page division, headings,
// tables, state colours, and the same content as RTF.
TEST_F(DiagnosisReportDb, FullReportOfThreeDirectionsAsPdfAndRtf)
{
    Diagnose();
    double day = 46010.25;
    QString text = QStringLiteral("Bearing noise on the fan side");
    // The note has to be stored before printing, because its text is looked for under COMMENTS in
    // the printed report.
    ASSERT_TRUE(AppendMachineNote(db, machine, day, text).IsWritten());
    // The final argument false asks for the full report with titles and defect tables; true, used
    // further down, gives the short form.
    PrintDiagnosisReport(report, db, last, baseline, previous, 1, baselineAvailable, previousAvailable, false);

    const QString folder = TestScratchFolder(QStringLiteral("diagreport"));
    const QString pdf = folder + QStringLiteral("/d.pdf");
    ASSERT_TRUE(report.WritePdf(pdf).IsWritten());
    // Set in Tahoma, the report carries the Tahoma the program adds at its
    // start (fonts-wine), DejaVu Sans where that is not installed.
    const QString fonts = ToolOutput(QStringLiteral("pdffonts"), {pdf});
    // The blank after the regular face's name matters: without it the bold face, whose name begins
    // the same way, would satisfy both checks.
    if (QFile::exists(TahomaFontFolder() + QStringLiteral("/tahoma.ttf"))) {
        // The faces' own names: fonts-wine's regular and bold Tahoma.
        for (const char *face : {"WineTahoma ", "WineTahomaBold "})
            EXPECT_TRUE(fonts.contains(QLatin1String(face))) << fonts.toStdString();
    } else {
        EXPECT_TRUE(fonts.contains(QStringLiteral("DejaVuSans"))) << fonts.toStdString();
    }
    // The -layout option keeps the cells of a table row on one text line, and the last argument
    // sends the text to standard output.
    const QString all = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // pdftotext closes each page with a form feed, so the empty piece after the last one has to be
    // dropped to get a true page count.
    const QStringList pages = all.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("DIAGNOSIS REPORT")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Machine: Works/Fan")));
    // Each direction begins a page of its own, after the page header.
    const char *directions[] = {"DIRECTION: P1/H", "DIRECTION: P1/V", "DIRECTION: P2/H"};
    // Starts below the first page index, so that the first direction may stand on page 0.
    int previousPage = -1;
    for (const char *direction : directions) {
        SCOPED_TRACE(direction);
        // Stays -1 when the title is found nowhere, which fails the next assertion because no
        // earlier page is lower than that. With several hits the last page counts.
        int page = -1;
        for (int p = 0; p < pages.size(); ++p)
            if (pages[p].contains(QLatin1String(direction)))
                page = p;
        ASSERT_GT(page, previousPage);
        // List indexes start at 0 and printed page numbers at 1, so index 1 must read "Page 2".
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1").arg(page + 1)));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Orvanta\u00AE Diagnosis Report")));
        // The first page is left out because the report title and the machine line may come before
        // its direction.
        if (page > 0) {
            QStringList lines = pages[page].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            lines.removeFirst(); // the page header
            // Lines holding only blanks are not empty parts for split, so they are still in the
            // list and must go before the first real line can be judged.
            while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
                lines.removeFirst();
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.first().contains(QLatin1String(direction))) << lines.first().toStdString();
        }
        previousPage = page;
    }
    // The texts are matched letter by letter, so a wording changed in the report has to be changed
    // here too. "[X 4] ShaftSpeed" is the 99 Hz peak, 4 x 24.75 Hz, and "(none)" comes from P2/H,
    // which has no levels.
    for (const char *expected : {"TOTAL VALUES TABLE", "DEFECT FREQUENCY TABLE - LAST MEASUREMENTS",
                                 "DEFECT FREQUENCY TABLE - PREVIOUS MEASUREMENTS",
                                 "HIGEST VALUES IN SPECTRUM - LAST VALUE", "HIGEST VALUES IN SPECTRUM - PREVIOUS VALUE",
                                 "[X 4] ShaftSpeed", "BPFI[1]", "LOW FREQ", "(none)", "24.75 Hz", "(Fan)", "COMMENTS",
                                 "Bearing noise on the fan side"})
        EXPECT_TRUE(all.contains(QLatin1String(expected))) << expected;
    // The baseline run failed, so its table must be missing even though the array holds a record
    // for P1/H.
    EXPECT_FALSE(all.contains(QStringLiteral("BASE LINE MEASUREMENTS")));
    // The cells break between words only ("Danger", "(Unknown)", "Envelope" whole).
    EXPECT_EQ(SplitCellWords(report.TextDocument(), ReadPdfPages(pdf)), QStringList());

    // The state colours on the first page: the overall row at warning, the found peaks on green.
    ToolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"),
                                          QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, folder + QStringLiteral("/p")});
    // pdftoppm pads the page number to the digits of the page count: p-1.png for a report of up to
    // nine pages, p-01.png from ten on.
    QImage page(folder + QStringLiteral("/p-1.png"));
    if (page.isNull())
        page.load(folder + QStringLiteral("/p-01.png"));
    ASSERT_FALSE(page.isNull());
    // One pixel of a colour is enough to set its flag, and a flag once set stays set.
    bool yellow = false, green = false, lightGreen = false;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // The ranges leave room for small deviations in rendering. They stand around (255,
            // 255, 192), (0, 255, 0) and (192, 255, 192).
            yellow |= c.red() > 245 && c.green() > 245 && std::abs(c.blue() - 192) < 10;
            green |= c.red() < 10 && c.green() > 245 && c.blue() < 10;
            lightGreen |= std::abs(c.red() - 192) < 10 && c.green() > 245 && std::abs(c.blue() - 192) < 10;
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(green);
    EXPECT_TRUE(lightGreen);

    const QByteArray rtf = report.Rtf();
    for (const char *expected : {"TOTAL VALUES TABLE", "ShaftSpeed", "BPFO[1]", "Bearing noise on the fan side"})
        EXPECT_TRUE(rtf.contains(expected)) << expected;
    // The control word \trowd opens a table row in RTF, so the tables are exported as real tables
    // and not as plain text.
    EXPECT_TRUE(rtf.contains("\\trowd"));
}

// Uses the short report, whose tables are easy to address by index, to check cell texts and fills,
// first without and then with a previous measurement.
TEST_F(DiagnosisReportDb, TotalValuesTableCellsAndStaleResults)
{
    Diagnose();
    // A previous-measurement array left from an earlier report is not shown
    // when this run did not compute it.
    PrintDiagnosisReport(report, db, last, baseline, previous, 0, false, false, true);
    const auto tables = DocumentTables(report.TextDocument());
    ASSERT_EQ(tables.size(), 3); // the short report: one total values table per direction
    QTextTable *t = tables[0];
    ASSERT_EQ(t->rows(), 4); // header, overall, BC, envelope
    // The previous and baseline columns are empty although both arrays hold values, because both
    // flags were false in the call above.
    const char *expected[4][7] = {
        {"Name", "Last value", "Prev value", "Base Line", "Unit", "W HI", "D HI"},
        {"Total", "5.000", "", "", "mm/s RMS", "4.00", "8.00"},
        {"BC", "2.500", "", "", "gBC", "3.00", "6.00"},
        {"Envelope", "0.700", "", "", "gEN", "0.50", "1.00"},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(TableCellText(t, r, c), QLatin1String(expected[r][c])) << r << "," << c;
    // 5.0 lies between the levels 4 and 8 and gets the warning fill; the BC value 2.5 is below its
    // level of 3 and gets the light green one.
    EXPECT_EQ(CellFill(t, 1, 0), QColor(255, 255, 192));
    EXPECT_EQ(CellFill(t, 2, 0), QColor(192, 255, 192));
    // P2/H has no overall levels: a white row with "(none)"; no envelope row.
    QTextTable *none = tables[2];
    ASSERT_EQ(none->rows(), 3);
    EXPECT_EQ(TableCellText(none, 1, 5), QStringLiteral("(none)"));
    EXPECT_EQ(TableCellText(none, 1, 6), QStringLiteral("(none)"));
    EXPECT_EQ(CellFill(none, 1, 0), QColor(255, 255, 255));

    // With the previous run of this report, its values fill the column.
    PrintDiagnosisReport(report, db, last, baseline, previous, 0, false, true, true);
    // Printing again replaces the content of the document, so the table pointers from before must
    // not be used any more and are fetched anew.
    t = DocumentTables(report.TextDocument())[0];
    // 3.000 is the default velocity value of the older row, which the previous run read.
    EXPECT_EQ(TableCellText(t, 1, 2), QStringLiteral("3.000"));
    EXPECT_EQ(TableCellText(t, 1, 3), QString());
    EXPECT_EQ(TableCellText(t, 3, 2), QStringLiteral("0.000")); // no envelope value of that measurement
    // The short form leaves out the section titles and the comments, so neither may turn up in the
    // text.
    const QString plain = report.TextDocument().toPlainText();
    EXPECT_FALSE(plain.contains(QStringLiteral("TOTAL VALUES TABLE")));
    EXPECT_FALSE(plain.contains(QStringLiteral("COMMENTS")));
}

// Measures the full report with the previous measurement included, where the defect tables have
// the most columns filled in this class.
TEST_F(DiagnosisReportDb, WideTablesAreScaledToThePrintableWidth)
{
    Diagnose();
    PrintDiagnosisReport(report, db, last, baseline, previous, 0, false, true, false);
    const auto tables = DocumentTables(report.TextDocument());
    ASSERT_GE(tables.size(), 5);
    const QString folder = TestScratchFolder(QStringLiteral("diagwide"));
    const QString pdf = folder + QStringLiteral("/w.pdf");
    ASSERT_TRUE(report.WritePdf(pdf).IsWritten());
    // Every cell text stays on the page: the widest rows keep their last column.
    const QString all = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(all.contains(QStringLiteral("Peak")));
    // Both days store the same peaks, so a matched line shows a change of zero. The text belongs
    // to the change column and proves that it was not cut off.
    EXPECT_TRUE(all.contains(QStringLiteral("+ 0.00")));
    EXPECT_EQ(SplitCellWords(report.TextDocument(), ReadPdfPages(pdf)), QStringList());
    // Each table, laid out with its cells' rules, stays within the printable width.
    for (QTextTable *t : tables)
        EXPECT_LE(report.TextDocument().documentLayout()->frameBoundingRect(t).width(),
                  report.PrintableWidth() / 15 + 1);
}

// The "% Change" column and the total values of the printed page: a line
// that grew from 1.0 to 1.5 shows (- 50.00) against the previous measurement
// and + 50.00 against the baseline; a counterpart of amplitude 0 gives
// + 100.00; a previous measurement without an envelope value shows 0.000.
TEST_F(DiagnosisReportDb, ChangesAndPreviousValuesOnThePrintedPage)
{
    // Built by hand, since the rows of the fixture have the same peaks on both days and could show
    // no change other than zero.
    DiagnosisResults now(1), then(1);
    for (DiagnosisResults *results : {&now, &then}) {
        DiagnosisResultRecord &r = results->front();
        r.Valid = true;
        r.PointID = 1;
        r.DirectionID = 7;
        r.PlantName = QStringLiteral("Works");
        r.MachineName = QStringLiteral("Fan");
        r.PointName = QStringLiteral("P1");
        r.DirectionName = QStringLiteral("H");
        r.UnitName = QStringLiteral("mm/s");
        r.DetectionName = QStringLiteral("RMS");
        r.MeasDate = 46010.25;
        r.OverallValue = 2;
        r.OverallState = 1;
        r.OverallW = 4;
        r.OverallD = 8;
        // Fillers at 700 Hz and up on one side and 900 Hz and up on the other never meet, so only
        // the lines set below find a counterpart.
        for (size_t i = 0; i < r.HighestLines.size(); ++i)
            r.HighestLines[i] = Line("", 0.1f, results == &now ? 700.0f + float(i) : 900.0f + float(i));
    }
    now[0].EnvelopeValue = 0.7f;
    now[0].EnvelopeState = 1;
    // The partner stands at index 3, not 0, so the match cannot rest on the position in the list.
    now[0].HighestLines[0] = Line("", 1.5f, 25.0f);
    then[0].HighestLines[3] = Line("", 1.0f, 25.0f);
    now[0].HighestLines[1] = Line("", 0.4f, 40.0f);
    then[0].HighestLines[4] = Line("", 0.0f, 40.0f);

    struct Case
    {
        const char *name;
        bool baseline, previous;
        const char *grown, *fromZero;
    };
    const Case cases[] = {
        {"against the previous measurement", false, true, "(- 50.00)", "+ 100.00"},
        {"against the baseline", true, false, "+ 50.00", "+ 100.00"},
    };
    const QString folder = TestScratchFolder(QStringLiteral("diagchange"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, hiding the member of the fixture, so nothing of the
        // first case is left in the second.
        ReportDocument report;
        // The same record is passed as baseline and as previous measurement; the flags alone
        // decide the sign and the column.
        PrintDiagnosisReport(report, db, now, then, then, 0, c.baseline, c.previous, false);
        const QString pdf = folder + QStringLiteral("/c.pdf");
        ASSERT_TRUE(report.WritePdf(pdf).IsWritten());
        const QString all =
            ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // A frequency alone would not single out a row, as the table of the other measurement
        // lists 25.00 Hz too, with 1.000. The amplitude picks the row of the last measurement. A
        // row not found leaves its string empty and fails the checks below.
        QString grown, fromZero, envelope;
        for (const QString &line : all.split(QLatin1Char('\n'))) {
            if (line.contains(QStringLiteral("25.00 Hz")) && line.contains(QStringLiteral("1.500")))
                grown = line;
            if (line.contains(QStringLiteral("40.00 Hz")) && line.contains(QStringLiteral("0.400")))
                fromZero = line;
            if (line.contains(QStringLiteral("Envelope")) && line.contains(QStringLiteral("gEN")))
                envelope = line;
        }
        EXPECT_TRUE(grown.contains(QLatin1String(c.grown))) << grown.toStdString();
        EXPECT_TRUE(fromZero.contains(QLatin1String(c.fromZero))) << fromZero.toStdString();
        // Last value 0.700, then the other measurement's 0.000 in its column.
        EXPECT_TRUE(envelope.contains(QRegularExpression(QStringLiteral("0\\.700\\s+0\\.000"))))
            << envelope.toStdString();
        // The empty line after the total values table stands between its
        // last row and the next title.
        const QString boxes = ToolOutput(QStringLiteral("pdftotext"),
                                         {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        // With -bbox, pdftotext gives each word with its box. The captures are the top edge, the
        // bottom edge and the word itself.
        const QRegularExpression word(
            QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">(Envelope|DEFECT)<"));
        // 0 means not found yet, so the loop keeps the first hit of either word and ignores later
        // ones.
        double rowTop = 0, rowBottom = 0, titleTop = 0;
        for (auto it = word.globalMatch(boxes); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (m.captured(3) == QLatin1String("Envelope") && rowBottom == 0) {
                rowTop = m.captured(1).toDouble();
                rowBottom = m.captured(2).toDouble();
            } else if (m.captured(3) == QLatin1String("DEFECT") && titleTop == 0) {
                titleTop = m.captured(1).toDouble();
            }
        }
        // Without these two checks a row that was not found would leave 0 as its edges, and the
        // comparison below would pass for no reason.
        ASSERT_GT(rowBottom, 0);
        ASSERT_GT(titleTop, 0);
        // Coordinates grow downwards. The gap must be larger than the word is high: with a row
        // from 200 to 212, the title has to start below 224.
        EXPECT_GT(titleTop - rowBottom, rowBottom - rowTop) << boxes.toStdString();
    }
}
