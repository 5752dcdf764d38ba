/*
 * Builds reports through ReportDocument and judges them by what a reader gets: the printed PDF,
 * the exported RTF and the laid-out text document. A report is opened with StartDoc, filled with
 * paragraphs and tables, and closed with EndDoc; pages, PDF and export are looked at after that.
 * The first tests run the PDF tools themselves, while the later ones get lines, words and page
 * images from shared helpers and describe with PageRules which lines belong together. Many row
 * counts and heights are chosen so that page ends fall in awkward places, so changing one can
 * empty a test of its purpose.
 */
#include "common/rtf.h"
#include "reports/reportdocument.h"
#include "pdfpages.h"
#include "testfolder.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace {

// Waits at most 60 seconds and returns what the tool wrote to standard output. The exit code is
// not looked at: a tool that cannot start gives an empty string, which the callers' checks on the
// text then catch.
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks only at the frames directly below the root, so a table nested in another is not found. For
// a plain text block currentFrame() is null, and the cast passes that on as null.
QTextTable *FirstTable(const QTextDocument &doc)
{
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            return t;
    return nullptr;
}

// Counts rows and columns from 0 with the header as row 0, while TableCell counts columns and body
// rows from 1. What was written to row 60, column 3 is read here as (60, 2).
QString CellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

// The trend report's value table: its columns (fractions of the printable
// width `w` that add up to 1.04) and its shaded header.
void AddTrendValueTable(ReportDocument &report, double w)
{
    // Each width is rounded to whole twips: with the printable 9,026 twips of an A4 page, 0.07
    // gives 632. All eight come to about 9,390, which is more than the page offers, so the report
    // has to settle the table itself.
    QStringList format;
    for (const double f : {0.07, 0.25, 0.10, 0.14, 0.10, 0.14, 0.10, 0.14})
        format << QString::number(qRound(f * w));
    report.AddTable(format.join(QLatin1Char('|')),
                    QStringLiteral("Nos|Date|Value|Alarm status|BC|Alarm status|Envelope|Alarm status"), QString(),
                    QColor(200, 200, 250));
}

// A report as the producers build one: title, a 60-row table whose first
// column merges equal points, a shaded header, a picture.
void BuildReport(ReportDocument &report, const QString &exportFile)
{
    report.SetExportFile(exportFile, ReportExportFormat::WordProcessor);
    report.StartDoc();
    // The bars separate the parts of the title, and %d becomes the page number, which the PDF test
    // looks for on each page.
    report.SetPageTitle(QStringLiteral("Orvanta|TREND VALUES|Page %d"));
    report.SetFontName(QStringLiteral("Tahoma"));
    report.SetFontSize(20);
    report.SetTextColor(Qt::blue);
    report.SetTextAlign(ReportAlign::Centre);
    report.Paragraph(QStringLiteral("TREND REPORT"));
    report.SetFontSize(10);
    report.SetTextColor(Qt::black);
    report.Paragraph(QString());
    report.SetTableStyle(7);
    report.SetTableSwitches(true, true);
    report.StartTable();
    // The widths add up to 2000 + 1500 + 1200 + 1000 = 5700 twips, the figure the export test
    // measures.
    report.AddTable(QStringLiteral("2000|^1500|^1200|1000"), QStringLiteral("Point|Date|Value|Unit"), QString(),
                    QColor(192, 192, 192));
    // Counts body rows only; with the header the table has 61.
    report.TableCell(TableCellSetting::BodyRows, 60);
    for (int r = 1; r <= 60; ++r) {
        // Ten rows share a name: rows 1 to 10 are "Point 1", 11 to 20 "Point 2", up to "Point 6".
        // Merging joins such equal neighbours to one cell of ten rows.
        report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("Point %1").arg((r - 1) / 10 + 1));
        report.TableCell(TableCellSetting::Merge, r, 1, true);
        // The remainder keeps the day between 01 and 28: row 1 gives 02, row 28 gives 01.
        report.TableCell(TableCellSetting::Text, r, 2, QStringLiteral("2023-05-%1").arg(r % 28 + 1, 2, 10, QLatin1Char('0')));
        report.TableCell(TableCellSetting::Text, r, 3, QString::number(r * 0.25, 'f', 2));
        report.TableCell(TableCellSetting::Text, r, 4, QStringLiteral("mm/s"));
    }
    // One coloured body cell, away from the shaded header, to show that a fill reaches exactly the
    // cell named.
    report.TableCell(TableCellSetting::FillColor, 5, 3, QColor(255, 0, 0));
    report.TableCell(TableCellSetting::Style40, 0);
    report.EndTable();
    QImage picture(300, 150, QImage::Format_RGB32);
    // Nothing else in this report is green, so the PDF test can find the picture by its colour
    // alone.
    picture.fill(QColor(0, 160, 0));
    // Both sides are 15 times the pixel size, 300 to 4500 and 150 to 2250, so the picture keeps
    // its shape.
    report.Picture(picture, QSizeF(4500, 2250));
    report.Paragraph(QStringLiteral("End of report"));
}

} // namespace

TEST(ReportDocument, PdfShowsTitleOnEveryPageTheTableAndThePicture)
{
    const QString folder = TestScratchFolder(QStringLiteral("report"));
    ReportDocument report;
    BuildReport(report, folder + QStringLiteral("/Report.rtf"));
    ASSERT_TRUE(report.EndDoc().IsWritten());
    const int pages = report.PageCount();
    // With a single page the checks for the repeated title and header would show nothing.
    ASSERT_GE(pages, 2);
    const QString pdf = folder + QStringLiteral("/report.pdf");
    ASSERT_TRUE(report.WritePdf(pdf).IsWritten());

    // The layout mode keeps the columns in place as blanks in the text, on which the comparison of
    // column positions rests. The last "-" sends the text to standard output.
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The tool ends each page with a form feed, so the empty part after the last one is dropped.
    const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pageTexts.size(), pages);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Page %1").arg(p + 1)));
        EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("TREND VALUES")));
        // The shaded header row repeats on every page that holds rows.
        if (pageTexts[p].contains(QStringLiteral("mm/s"))) {
            EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Point")) && pageTexts[p].contains(QStringLiteral("Unit")));
        }
    }
    // Column boundaries: in each body line the date starts where the header's Date does.
    const QStringList lines = pageTexts[0].split(QLatin1Char('\n'));
    // Stays -1 until the header line has been met, so no date above it is compared.
    qsizetype headerDate = -1;
    int bodyLines = 0;
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral("Date")) && line.contains(QStringLiteral("Value")))
            headerDate = line.indexOf(QStringLiteral("Date"));
        const qsizetype date = line.indexOf(QStringLiteral("2023-05-"));
        if (date >= 0 && headerDate >= 0) {
            ++bodyLines;
            // Positions are character counts in the text output, which shift a little with the
            // widths of the letters; hence the room of 4.
            EXPECT_NEAR(date, headerDate, 4) << line.toStdString();
        }
    }
    // Without this the loop could pass by never finding a line to compare.
    EXPECT_GT(bodyLines, 20);
    EXPECT_EQ(text.count(QStringLiteral("Point 3")), 1); // merged: once, not ten times
    EXPECT_TRUE(text.contains(QStringLiteral("End of report")));

    // The picture: a green block on the last page.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                                     folder + QStringLiteral("/page")});
    bool green = false;
    // The tool pads page numbers once there are ten pages or more, so the first page may be page-1
    // or page-01; both names are tried.
    for (int p = 1; p <= pages; ++p) {
        QImage image(folder + QStringLiteral("/page-%1.png").arg(p));
        if (image.isNull())
            image.load(folder + QStringLiteral("/page-0%1.png").arg(p));
        // Every second pixel is enough, since the picture is many pixels wide even at 40 dots per
        // inch.
        for (int y = 0; y < image.height() && !green; y += 2)
            for (int x = 0; x < image.width() && !green; x += 2)
                green = image.pixelColor(x, y) == QColor(0, 160, 0);
    }
    EXPECT_TRUE(green);
}

TEST(ReportDocument, ExportReadsBackAsTheSameTable)
{
    const QString folder = TestScratchFolder(QStringLiteral("report"));
    const QString file = folder + QStringLiteral("/Report.rtf");
    {
        // An older file under the same name must be replaced. The block closes it, so its bytes
        // are on disk before EndDoc writes the report.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    ReportDocument report;
    BuildReport(report, file);
    ASSERT_TRUE(report.EndDoc().IsWritten());
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    const QByteArray rtf = exported.readAll();
    ASSERT_TRUE(IsRtf(rtf));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1); // no temporary file left

    QTextDocument back;
    ReadRtf(back, rtf);
    QTextTable *t = FirstTable(back);
    ASSERT_NE(t, nullptr);
    // 60 body rows and the header.
    EXPECT_EQ(t->rows(), 61);
    EXPECT_EQ(t->columns(), 4);
    EXPECT_EQ(CellText(t, 0, 1), QStringLiteral("Date"));
    EXPECT_EQ(CellText(t, 1, 0), QStringLiteral("Point 1"));
    // The merge survives the export as a real row span and not as repeated or blank cells.
    EXPECT_EQ(t->cellAt(1, 0).rowSpan(), 10);
    // Row 60 holds 60 * 0.25, printed with two decimals.
    EXPECT_EQ(CellText(t, 60, 2), QStringLiteral("15.00"));
    EXPECT_EQ(t->cellAt(0, 3).format().background().color(), QColor(192, 192, 192));
    EXPECT_EQ(t->cellAt(5, 2).format().background().color(), QColor(255, 0, 0));
    // The table spans the 5,700 twips of its columns, rules included, in the
    // report and read back alike (its right rule would fall off a page filled
    // to the edge otherwise); the first column keeps its 2,000.
    ASSERT_EQ(t->format().columnWidthConstraints().size(), 4);
    // The cast gives both pointers one type, which the braced list needs.
    for (const QTextDocument *doc : {&report.TextDocument(), static_cast<const QTextDocument *>(&back)}) {
        QTextTable *table = FirstTable(*doc);
        EXPECT_NEAR(doc->documentLayout()->frameBoundingRect(table).width() * kTwipsPerPixel, 5700, 15);
        const QTextLength first = table->format().columnWidthConstraints().value(0);
        // The stored constraint is narrower than the column asked for; TableColumnExtra gives the
        // rest, and only the sum is the 2,000 twips.
        EXPECT_NEAR((first.rawValue() + TableColumnExtra(table->format(), 0, 4)) * kTwipsPerPixel, 2000, 1);
    }
    EXPECT_TRUE(back.toPlainText().contains(QStringLiteral("TREND REPORT")));
    EXPECT_TRUE(back.toRawText().contains(QChar::ObjectReplacementCharacter));
}

TEST(ReportDocument, PositionsSettingsAndUnwritableExport)
{
    ReportDocument report;
    // The folder does not exist, so writing must fail, but only in EndDoc; everything before it
    // works as usual.
    report.SetExportFile(QStringLiteral("/nonexistent-folder/Report.rtf"));
    report.StartDoc();
    // 2880 is two margins of 1440 twips, an inch each, which leaves 9,026.
    EXPECT_NEAR(report.PrintableWidth(), 11906 - 2880, 1); // A4 is 11906 twips wide
    const double top = report.CurrentY();
    // A new document stands at the top margin, so positions count from the edge of the paper.
    EXPECT_DOUBLE_EQ(top, 1440);
    report.Paragraph(QStringLiteral("one line"));
    const double afterLine = report.CurrentY();
    EXPECT_GT(afterLine, top);
    report.SetCurrentY(afterLine + 1440);
    // The move ends on whole layout units, so it is compared with a little room.
    EXPECT_NEAR(report.CurrentY(), afterLine + 1440, 20);
    report.SetCurrentY(top); // never back up
    EXPECT_NEAR(report.CurrentY(), afterLine + 1440, 20);
    const WriteOutcome end = report.EndDoc();
    EXPECT_TRUE(end.IsFailed());
    EXPECT_TRUE(end.Reason.contains(QStringLiteral("/nonexistent-folder/Report.rtf")));
    // The failed export leaves the document as it was, and it can still be shown.
    EXPECT_EQ(report.TextDocument().toPlainText().trimmed(), QStringLiteral("one line"));
}

// The report file is a new file of the user, as the spreadsheets are: the
// mode the umask leaves.
TEST(ReportDocument, ExportTakesTheModeOfANewFileOfTheUser)
{
    const QString folder = TestScratchFolder(QStringLiteral("mode"));
    // umask can be read only by setting it. The old value is kept to be put back at the end,
    // because it holds for the whole process and so for later tests too.
    const mode_t before = ::umask(022);
    for (const mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
        SCOPED_TRACE(mask);
        ::umask(mask);
        // The mask is written in octal, as in Report027.rtf. Each mask gets a file name of its
        // own, since a file already there could bring its old mode along.
        const QString path = folder + QStringLiteral("/Report%1.rtf").arg(mask, 3, 8, QLatin1Char('0'));
        ReportDocument report;
        report.SetExportFile(path);
        report.StartDoc();
        report.Paragraph(QStringLiteral("one line"));
        ASSERT_TRUE(report.EndDoc().IsWritten());
        EXPECT_EQ(report.WrittenFile(), path);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        // The mask 027 leaves 0666 & ~027 = 0640; likewise 022 leaves 0644 and 077 leaves 0600.
        // The 0777 cuts the file type off the mode.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }
    ::umask(before);
}

TEST(ReportDocument, AnEmptyParagraphRightBelowATableKeepsItsLine)
{
    // A table with a line right below it, and one with an empty paragraph
    // between: the line of the second comes one line lower. Each table's
    // row has a least height, as the hand-filled forms' rows have.
    const auto gapBelow = [](bool emptyLine, const QString &name) {
        // Prints one report and returns two distances: from "Above" to "Below" across the table,
        // and from "Below" to "Last", which is the pitch of plain lines.
        ReportDocument report;
        report.SetExportFile(QString());
        report.StartDoc();
        report.Paragraph(QStringLiteral("Above"));
        report.StartTable();
        report.AddTable(QStringLiteral("3000|3000"), QStringLiteral("Head|Unit"), QString());
        report.TableCell(TableCellSetting::BodyRows, 1);
        report.TableCell(TableCellSetting::RowHeight, 1100);
        report.TableCell(TableCellSetting::Text, 1, 1, QStringLiteral("Cell"));
        report.EndTable();
        if (emptyLine)
            report.Paragraph(QString());
        report.Paragraph(QStringLiteral("Below"));
        report.Paragraph(QStringLiteral("Last"));
        EXPECT_TRUE(report.EndDoc().IsWritten());
        const PdfPages pages = PrintedPages(report, name);
        // A line that is not found leaves its 0, which the check of the pitch further down is
        // there to notice.
        double above = 0, below = 0, last = 0;
        for (const PdfLine &line : pages.lines) {
            if (line.text == QStringLiteral("Above"))
                above = line.top;
            else if (line.text == QStringLiteral("Below"))
                below = line.top;
            else if (line.text == QStringLiteral("Last"))
                last = line.top;
        }
        return std::pair(below - above, last - below);
    };
    const auto [direct, pitch] = gapBelow(false, QStringLiteral("direct"));
    const auto [spaced, pitch2] = gapBelow(true, QStringLiteral("spaced"));
    // Guards the comparison below: with a pitch near 0 two equal gaps would pass.
    ASSERT_GT(pitch, 5.0);
    // The table's height is in both gaps and drops out of the difference. If lines are 12 points
    // apart, the gap with the empty paragraph must be 12 points larger.
    EXPECT_NEAR(spaced - direct, pitch, 0.5);
    EXPECT_NEAR(pitch2, pitch, 0.01);
}

TEST(ReportDocument, NewPageStartsTheNextParagraphOnAPageOfItsOwn)
{
    ReportDocument report;
    report.StartDoc();
    report.SetPageTitle(QStringLiteral("Orvanta||Page %d"));
    report.Paragraph(QStringLiteral("First block"));
    report.NewPage();
    // A change of font between NewPage and the paragraph must not use up the pending break.
    report.SetFontBold(true);
    report.Paragraph(QStringLiteral("Second block"));
    report.Paragraph(QStringLiteral("Still the second page"));
    report.EndDoc();
    // Two pages and not three: the break holds for one paragraph only, and the next one follows it
    // on the same page.
    EXPECT_EQ(report.PageCount(), 2);
    // The index in the plain text serves as a document position, since each block end counts as
    // one character in both.
    const QTextBlock second = report.TextDocument().findBlock(
        report.TextDocument().toPlainText().indexOf(QStringLiteral("Second block")));
    ASSERT_TRUE(second.isValid());
    EXPECT_TRUE(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
}

namespace {

// Page numbers count from 1. The box is in PDF points, with y running down from the top of the
// page.
struct WordBox
{
    int page;
    QRectF box;
    QString text;
};

// The words of a PDF with their boxes (pdftotext -bbox).
std::vector<WordBox> PdfWords(const QString &pdf)
{
    const QString html = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<WordBox> words;
    int page = 0;
    // One pattern matches both page starts and words, so the matches come in the order of the
    // document and each word can be given the page opened last.
    static const QRegularExpression token(QStringLiteral(
        "<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // A page start has none of the number groups filled, so it is counted and skipped before
        // they are read.
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.push_back({page, QRectF(topLeft, bottomRight), m.captured(5)});
    }
    return words;
}

} // namespace

TEST(ReportDocument, TableRowsBrokenByAPageNeverOverprintTheRepeatedHeader)
{
    // Rows of one, three and six lines, the tall ones falling on page ends
    // somewhere, with merged cells; then a row taller than a page.
    const QString folder = TestScratchFolder(QStringLiteral("rows"));
    // The second run differs only in row 30, which gets 90 lines and cannot fit on any page.
    for (const bool tallRow : {false, true}) {
        SCOPED_TRACE(tallRow ? "with a row taller than a page" : "rows of a few lines");
        ReportDocument report;
        report.StartDoc();
        report.SetPageTitle(QStringLiteral("Orvanta|ROWS|Page %d"));
        report.Paragraph(QStringLiteral("Rows report"));
        report.StartTable();
        report.AddTable(QStringLiteral("1200|3000|^1500"), QStringLiteral("Row|Remark|Group"), QString(),
                        QColor(192, 192, 192));
        const int rows = 60;
        report.TableCell(TableCellSetting::BodyRows, rows);
        for (int r = 1; r <= rows; ++r) {
            // Three digits make the keys unique as plain text: R001 is not part of any other key,
            // as R1 would be of R10.
            report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')));
            QStringList remark;
            // The first condition that holds decides: row 21 divides by 7 and by 3 and gets six
            // lines, row 30 gets three unless it is the tall one. The uneven heights move the rows
            // against the page ends.
            const int lines = tallRow && r == 30 ? 90 : (r % 7 == 0 ? 6 : (r % 3 == 0 ? 3 : 1));
            for (int l = 1; l <= lines; ++l)
                remark << QStringLiteral("L%1x%2").arg(r).arg(l);
            report.TableCell(TableCellSetting::Text, r, 2, remark.join(QLatin1Char('\n')));
            // Five rows to a group, G1 for rows 1 to 5 and G12 for 56 to 60, so page ends can fall
            // inside a merged cell.
            report.TableCell(TableCellSetting::Text, r, 3, QStringLiteral("G%1").arg((r - 1) / 5 + 1));
            report.TableCell(TableCellSetting::Merge, r, 3, true);
        }
        report.EndTable();
        report.Paragraph(QStringLiteral("After the table"));
        ASSERT_TRUE(report.EndDoc().IsWritten());
        const QString pdf = folder + (tallRow ? QStringLiteral("/tall.pdf") : QStringLiteral("/rows.pdf"));
        ASSERT_TRUE(report.WritePdf(pdf).IsWritten());

        // No two words overlap on any page.
        const std::vector<WordBox> words = PdfWords(pdf);
        // An empty word list, as from a missing tool, would have no overlaps and pass.
        ASSERT_GT(words.size(), 100u);
        int overlaps = 0;
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                if (words[i].page != words[j].page)
                    continue;
                // The boxes are drawn in by half a point on each side so that words which only
                // touch do not count.
                const QRectF a = words[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
                // Counts every overlap but describes only the first five, which keeps a broken
                // layout from flooding the output.
                if (a.intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)) && ++overlaps <= 5)
                    ADD_FAILURE() << "page " << words[i].page << ": " << words[i].text.toStdString() << " over "
                                  << words[j].text.toStdString();
            }
        EXPECT_EQ(overlaps, 0);

        // Every row once and in order, every line of every remark once.
        const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        qsizetype last = -1;
        for (int r = 1; r <= rows; ++r) {
            const QString key = QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0'));
            EXPECT_EQ(text.count(key), 1) << key.toStdString();
            const qsizetype at = text.indexOf(key);
            // Each key must stand further on in the text than the one before, which shows the
            // order of the rows.
            EXPECT_GT(at, last) << key.toStdString();
            last = at;
            // The word boundaries matter for the tall row, where L30x1 would otherwise also match
            // L30x10 to L30x19.
            EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bL%1x1\\b").arg(r))), 1) << key.toStdString();
        }
        EXPECT_EQ(text.count(QStringLiteral("After the table")), 1);
        const int pages = report.PageCount();
        ASSERT_GE(pages, 2);
        // The header heads every page that holds rows.
        const QStringList pageTexts = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        // The header is asked for only in the run without the tall row.
        for (int p = 0; p < pageTexts.size(); ++p)
            if (pageTexts[p].contains(QRegularExpression(QStringLiteral("\\bR0\\d\\d\\b"))) && !tallRow) {
                EXPECT_TRUE(pageTexts[p].contains(QStringLiteral("Remark"))) << p;
            }
    }
}

TEST(ReportDocument, PagesKeepTablesInsideTheMarginsHeadingsWithTheirRowsAndRowsWhole)
{
    // Sections of a heading, a small table and a speed line below it, then a
    // long table whose rows wrap to two or three lines and whose columns add
    // up to more than the printable width.
    ReportDocument report;
    const QString exported = TestScratchFolder(QStringLiteral("settle")) + QStringLiteral("/Report.rtf");
    report.SetExportFile(exported);
    report.StartDoc();
    report.SetPageTitle(QStringLiteral("Orvanta|SECTIONS|Page %d"));
    // The columns are shares of the printable width, which is read once the document has been
    // started.
    const double w = report.PrintableWidth();
    for (int k = 1; k <= 24; ++k) {
        report.SetFontBold(true);
        report.Paragraph(QStringLiteral("%1. Section heading").arg(k));
        report.SetFontBold(false);
        // Every third section has two headings, and then both have to stay with the table.
        if (k % 3 == 0)
            report.Paragraph(QStringLiteral("Sub heading of section %1").arg(k));
        report.Paragraph(QString());
        report.StartTable();
        report.AddTable(QStringLiteral("%1|%2|%3").arg(w * 0.5).arg(w * 0.3).arg(w * 0.2),
                        QStringLiteral("Measured %1|Alarm|Level").arg(k), QString());
        // Two to four rows: section 1 has three, section 2 four, section 3 two. The changing
        // height lets page ends meet different parts of a section.
        report.TableCell(TableCellSetting::BodyRows, 2 + k % 3);
        for (int r = 1; r <= 2 + k % 3; ++r)
            report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("Value %1.%2").arg(k).arg(r));
        report.EndTable();
        report.Paragraph(QStringLiteral("Shaft Speed = %1 Hz").arg(k));
        report.Paragraph(QString());
    }
    report.Paragraph(QStringLiteral("Long table"));
    report.StartTable();
    AddTrendValueTable(report, w);
    report.TableCell(TableCellSetting::BodyRows, 90);
    for (int r = 1; r <= 90; ++r) {
        report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("R%1").arg(r, 2, 10, QLatin1Char('0')));
        // Every fourth row has three lines. Both forms hold "2026" once, so 90 of them mean that
        // no row is lost or doubled.
        report.TableCell(TableCellSetting::Text, r, 2,
                         r % 4 == 0 ? QStringLiteral("19.12.\n2026\n10:00") : QStringLiteral("19.12.2026"));
        report.TableCell(TableCellSetting::FillColor, r, 3, QColor(255, 128, 128));
        report.TableCell(TableCellSetting::Text, r, 8, QStringLiteral("Danger alarm"));
    }
    report.EndTable();
    ASSERT_TRUE(report.EndDoc().IsWritten());
    const PdfPages pages = PrintedPages(report, QStringLiteral("settled"));
    ASSERT_GE(pages.PageCount(), 4);
    // The rules tell the checker how to recognise lines: headings belong to the table below them,
    // trailers to the table above, and the other two patterns find header lines and the first line
    // of a row.
    PageRules rules;
    rules.heading = QRegularExpression(QStringLiteral("Section heading|^Sub heading|^Long table$"));
    rules.trailer = QRegularExpression(QStringLiteral("^Shaft Speed"));
    // The second pattern is for a header that wraps: "Alarm status" breaks in its narrow columns,
    // so a header line can begin with the repeated "status".
    rules.header = QRegularExpression(QStringLiteral("^Nos Date|^status status"));
    rules.rowStart = QRegularExpression(QStringLiteral("^R\\d\\d "));
    ExpectNoPageFaults(pages, rules);
    // Everything printed once.
    QString text;
    for (const PdfLine &line : pages.lines)
        text += line.text + QLatin1Char('\n');
    for (int r = 1; r <= 90; ++r)
        EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("\\bR%1\\b").arg(r, 2, 10, QLatin1Char('0')))), 1) << r;
    EXPECT_EQ(text.count(QStringLiteral("Section heading")), 24);
    EXPECT_EQ(text.count(QStringLiteral("2026")), 90);
    // The pages' own breaks stay out of the export: a word processor lays out
    // its pages itself.
    int moved = 0;
    for (QTextBlock b = report.TextDocument().begin(); b.isValid(); b = b.next())
        moved += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
    // The document itself does carry page breaks; only then does their absence from the RTF say
    // anything.
    EXPECT_GT(moved, 0);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // \pagebb is the RTF control word for a page break before a paragraph.
    EXPECT_FALSE(rtf.contains("\\pagebb"));
    // The exported file and the RTF handed out by the report must be the same bytes.
    EXPECT_EQ(rtf, report.Rtf());
}

TEST(ReportDocument, RowsKeepTheirHeightAtPageEndsAndCellsBreakOnlyBetweenWords)
{
    // The columns of the trend report (fractions adding up to 1.04 of the
    // printable width) and of narrow fixed fractions, filled with words that
    // hardly fit them, over three pages; each row's third cell red.
    ReportDocument report;
    report.StartDoc();
    report.SetPageTitle(QStringLiteral("Orvanta|ROWS|Page %d"));
    const double w = report.PrintableWidth();
    report.Paragraph(QStringLiteral("Rows"));
    report.StartTable();
    AddTrendValueTable(report, w);
    constexpr int rows = 100;
    report.TableCell(TableCellSetting::BodyRows, rows);
    for (int r = 1; r <= rows; ++r) {
        report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("R%1").arg(r, 3, 10, QLatin1Char('0')));
        report.TableCell(TableCellSetting::Text, r, 2, QStringLiteral("19.12.2026"));
        report.TableCell(TableCellSetting::FillColor, r, 3, QColor(255, 0, 0));
        // Odd rows say "Danger", even ones "(Unknown)", so each word comes 50 times in 100 rows.
        report.TableCell(TableCellSetting::Text, r, 4, r % 2 ? QStringLiteral("Danger") : QStringLiteral("(Unknown)"));
        report.TableCell(TableCellSetting::Text, r, 7, QStringLiteral("Envelope"));
    }
    report.EndTable();
    report.Paragraph(QStringLiteral("Narrow"));
    report.StartTable();
    // Three columns of 0.06 are about 540 twips or 27 points each, too narrow for words such as
    // "(Unknown)". The wide last column has the room they need.
    report.AddTable(QStringLiteral("%1|%2|%3|%4").arg(w * 0.06).arg(w * 0.06).arg(w * 0.06).arg(w * 0.82),
                    QStringLiteral("Danger|(Unknown)|Envelope|Text"), QString());
    report.TableCell(TableCellSetting::BodyRows, 2);
    report.EndTable();
    ASSERT_TRUE(report.EndDoc().IsWritten());
    const PdfPages pages = PrintedPages(report, QStringLiteral("rows"));
    ASSERT_GE(pages.PageCount(), 3);

    // Every word of a cell whole on one line.
    std::map<QString, int> words;
    for (const PdfWord &word : pages.words)
        ++words[word.text];
    // 50 from the rows and one from the header of the narrow table. A word broken in two would be
    // missing from the count.
    EXPECT_EQ(words[QStringLiteral("Danger")], rows / 2 + 1);
    EXPECT_EQ(words[QStringLiteral("(Unknown)")], rows / 2 + 1);
    // One in each of the 100 rows, one in the long table's header on each page, and one in the
    // narrow table's header.
    EXPECT_EQ(words[QStringLiteral("Envelope")], rows + pages.PageCount() + 1);
    EXPECT_EQ(words[QStringLiteral("19.12.2026")], rows);
    EXPECT_EQ(SplitCellWords(report.TextDocument(), pages), QStringList());
    // Looks for the pieces themselves: "Dang" is the beginning of "Danger" and would be reported.
    // Single characters are let through.
    for (const auto &[text, count] : words)
        for (const QString &whole : {QStringLiteral("Danger"), QStringLiteral("(Unknown)"), QStringLiteral("Envelope")})
            EXPECT_FALSE(text != whole && whole.startsWith(text) && text.size() > 1)
                << text.toStdString() << " is a piece of " << whole.toStdString();

    // The red cells: one run of red a row, every run as tall as the others,
    // the last row of a page included; the rest of the page is blank.
    const QString pdf = TestScratchFolder(QStringLiteral("rows")) + QStringLiteral("/rows.pdf");
    // Reads the same PDF that PrintedPages wrote under the name "rows", at 96 pixels to the inch.
    const std::vector<QImage> images = PdfPageImages(pdf, 96);
    ASSERT_EQ(int(images.size()), pages.PageCount());
    // The first "Value" is the header of the third column, the one whose cells are red.
    const auto value = std::find_if(pages.words.begin(), pages.words.end(),
                                    [](const PdfWord &word) { return word.text == QStringLiteral("Value"); });
    ASSERT_NE(value, pages.words.end());
    // From PDF points, 72 to the inch, to pixels at 96: a centre at 300 points is pixel 400.
    const int x = int(value->box.center().x() * 96 / 72);
    int runs = 0, height = 0;
    for (size_t page = 0; page < images.size(); ++page) {
        SCOPED_TRACE(page + 1);
        const auto red = ColourRuns(images[page], x, qRgb(255, 0, 0), 120);
        for (const auto &[top, tall] : red) {
            // The first run found sets the height for all the others, over all pages.
            if (height == 0)
                height = tall;
            EXPECT_NEAR(tall, height, 1) << "red run at y " << top;
            ++runs;
        }
        // The last page is left out, as other text follows the table there. A page without red has
        // no last row to measure from.
        if (page + 1 < images.size() && !red.empty()) {
            // Below the last row of the page, nothing down to the bottom margin.
            const int from = red.back().first + red.back().second + 4;
            // 96 pixels are one inch, the bottom margin.
            const int to = images[page].height() - 96;
            for (int y = from; y < to; ++y)
                ASSERT_EQ(images[page].pixel(x, y), qRgb(255, 255, 255)) << "y " << y << " of " << to;
        }
    }
    // A row divided between two pages would show as two runs and raise the count above 100.
    EXPECT_EQ(runs, rows);
    const QStringList ends = PageEndFaults(pdf, pages, PageRules());
    EXPECT_TRUE(ends.isEmpty()) << ends.join(QLatin1Char('\n')).toStdString();
}

TEST(ReportDocument, ManySmallSectionsEachOnOnePageAndLongTablesWithTheirHeadings)
{
    // Sections in the way of the total value report, a heading, a
    // description, a table and a notes line, of sizes that put many of them
    // across a page end, some one after another; now and then a long table
    // that moves with its heading and first rows only.
    ReportDocument report;
    report.StartDoc();
    const double w = report.PrintableWidth();
    const QString columns = QStringLiteral("%1|%2|%3").arg(w * 0.4).arg(w * 0.3).arg(w * 0.3);
    int rows = 0;
    for (int k = 1; k <= 60; ++k) {
        report.SetFontBold(true);
        report.Paragraph(QStringLiteral("Machine %1").arg(k));
        report.SetFontBold(false);
        report.Paragraph(k % 4 == 0 ? QStringLiteral("Description %1\nsecond line").arg(k)
                                    : QStringLiteral("Description %1").arg(k));
        // Sections 17, 34 and 51 get 50 rows. The others get 3 to 11: 7k mod 9 runs through all
        // nine remainders, so section 1 has 10 rows and section 2 has 8, and neighbours differ in
        // height.
        const int body = k % 17 == 0 ? 50 : 3 + (k * 7) % 9;
        report.StartTable();
        report.AddTable(columns, QStringLiteral("Direction|Date|Value"), QString());
        report.TableCell(TableCellSetting::BodyRows, body);
        for (int r = 1; r <= body; ++r)
            report.TableCell(TableCellSetting::Text, r, 1, QStringLiteral("D%1.%2").arg(k).arg(r));
        // Sums up the rows asked for, to be compared with the rows found in print.
        rows += body;
        report.EndTable();
        report.Paragraph(QStringLiteral("Notes of machine %1").arg(k));
        report.Paragraph(QString());
    }
    ASSERT_TRUE(report.EndDoc().IsWritten());
    const PdfPages pages = PrintedPages(report, QStringLiteral("sections"));
    PageRules rules;
    // The second line of a description counts as heading too, or a page end could come between it
    // and the table.
    rules.heading = QRegularExpression(QStringLiteral("^Machine \\d+$|^Description|^second line$"));
    rules.trailer = QRegularExpression(QStringLiteral("^Notes of machine"));
    rules.header = QRegularExpression(QStringLiteral("^Direction Date"));
    rules.rowStart = QRegularExpression(QStringLiteral("^D\\d+\\.\\d+"));
    ExpectNoPageFaults(pages, rules);
    // A small section lies on one page; every row is printed once.
    std::map<QString, int> pageOf;
    int printedRows = 0;
    for (const PdfLine &line : pages.lines) {
        // emplace keeps the first page of a text that comes again, such as the table header. The
        // headings and notes asked for below carry their section's number and are unique.
        pageOf.emplace(line.text, line.page);
        printedRows += rules.rowStart.match(line.text).hasMatch() ? 1 : 0;
    }
    EXPECT_EQ(printedRows, rows);
    int moved = 0;
    for (int k = 1; k <= 60; ++k) {
        const auto heading = pageOf.find(QStringLiteral("Machine %1").arg(k));
        const auto notes = pageOf.find(QStringLiteral("Notes of machine %1").arg(k));
        ASSERT_TRUE(heading != pageOf.end() && notes != pageOf.end()) << k;
        // The three long tables may run on to another page, so heading and notes need not share
        // one there.
        if (k % 17 != 0) {
            EXPECT_EQ(heading->second, notes->second) << "section " << k;
        }
    }
    for (QTextBlock b = report.TextDocument().begin(); b.isValid(); b = b.next())
        moved += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
    // Shows that many sections did meet a page end and were moved, so the checks above had
    // something to check.
    EXPECT_GT(moved, 10);
}

TEST(ReportDocument, RowsWithMergedCellsKeepTheirHeightAtPageEnds)
{
    // The total value report's table: points of one to four directions whose
    // point and direction columns merge equal neighbours, now and then a row
    // of several lines, every row 340 twips at least; several page ends fall
    // inside a merged point, some right after a tall row.
    const struct
    {
        const char *name;
        int directions, tallEvery;
    } cases[] = {{"merged points", 3, 0}, {"merged points and rows of several lines", 3, 4},
                 {"points of one to four directions", 0, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportDocument report;
        report.StartDoc();
        report.SetPageTitle(QStringLiteral("Orvanta|Total value Report|Page %d"));
        const double w = report.PrintableWidth();
        QStringList format;
        // These shares add up to 1.00, so unlike the trend table this one fills the width without
        // exceeding it.
        for (const double f : {0.21, 0.15, 0.17, 0.12, 0.15, 0.10, 0.10})
            format << QStringLiteral("^") + QString::number(qRound(f * w));
        report.SetTableStyle(7);
        report.SetTableSwitches(true, true);
        report.StartTable();
        report.AddTable(format.join(QLatin1Char('|')), QStringLiteral("Points|Direction|Date|Value|Unit|W HI|D HI"),
                        QString(), QColor(192, 255, 192));
        std::vector<std::pair<QString, QString>> rows;
        // Ends with a whole point, once 150 rows are reached. With three directions that takes 50
        // points.
        for (int p = 1; rows.size() < 150; ++p) {
            // The changing case runs 2, 3, 4, 1. A point with H alone is followed by one that
            // starts with H, so the direction column also has equal neighbours across two points.
            const int directions = c.directions > 0 ? c.directions : 1 + p % 4;
            for (int d = 0; d < directions; ++d)
                rows.emplace_back(QStringLiteral("Pump P%1").arg(p, 3, 10, QLatin1Char('0')),
                                  QString(QLatin1Char("HVAX"[d])));
        }
        const int count = int(rows.size());
        report.TableCell(TableCellSetting::BodyRows, count);
        report.TableCell(TableCellSetting::RowHeight, 340);
        for (int r = 1; r <= count; ++r) {
            // Merging is switched on before the text is there, the other way round from
            // BuildReport; either order must give the same merge.
            report.TableCell(TableCellSetting::Merge, r, 1, true);
            report.TableCell(TableCellSetting::Merge, r, 2, true);
            report.TableCell(TableCellSetting::Text, r, 1, rows[size_t(r - 1)].first);
            report.TableCell(TableCellSetting::Text, r, 2, rows[size_t(r - 1)].second);
            // A key for each row, in a column that is not merged, by which the printed rows are
            // counted.
            report.TableCell(TableCellSetting::Text, r, 3, QStringLiteral("D%1").arg(r, 3, 10, QLatin1Char('0')));
            report.TableCell(TableCellSetting::Text, r, 4, QStringLiteral("0.078"));
            // The first test also keeps the remainder from being taken by zero in the case without
            // tall rows.
            report.TableCell(TableCellSetting::Text, r, 5,
                             c.tallEvery > 0 && r % c.tallEvery == 0 ? QStringLiteral("gEN\nsecond\nthird")
                                                                     : QStringLiteral("gEN"));
        }
        report.TableCell(TableCellSetting::Style40, 0);
        report.EndTable();
        ASSERT_TRUE(report.EndDoc().IsWritten());
        // The index of the case, so that each report is printed to a file of its own.
        const QString name = QStringLiteral("merged%1").arg(&c - cases);
        const PdfPages pages = PrintedPages(report, name);
        ASSERT_GE(pages.PageCount(), 3);
        const QStringList ends = PageEndFaults(PrintedPdf(name), pages, PageRules());
        EXPECT_TRUE(ends.isEmpty()) << ends.join(QLatin1Char('\n')).toStdString();
        static const QRegularExpression rowKey(QStringLiteral("^D\\d{3}$"));
        int printed = 0;
        for (const PdfWord &word : pages.words)
            printed += rowKey.match(word.text).hasMatch();
        // A row lost at a page end or printed twice would change this number.
        EXPECT_EQ(printed, count);
    }
}

TEST(ReportDocument, DateAndNumberCellsKeepTheirTextOnOneLine)
{
    // Columns too narrow for a date with its time and for a number, in two
    // fonts: the columns widen, in proportion as for a long word, and no
    // date, time marker or number goes onto a second line; the words of the
    // plain text still wrap, and the table stays inside the margins.
    for (const double points : {10.0, 12.0}) {
        SCOPED_TRACE(points);
        ReportDocument report;
        report.StartDoc();
        report.SetPageTitle(QStringLiteral("Orvanta|TREND VALUES|Page %d"));
        report.SetFontSize(points);
        const double w = report.PrintableWidth();
        report.StartTable();
        // The date column gets 0.15 of the width, about 68 points, for 18 characters. The last
        // column is the wide one that can give way.
        report.AddTable(QStringLiteral("%1|%2|%3|%4").arg(w * 0.06).arg(w * 0.15).arg(w * 0.08).arg(w * 0.71),
                        QStringLiteral("No|Date|Value|Alarm"), QString());
        constexpr int rows = 24;
        report.TableCell(TableCellSetting::BodyRows, rows);
        for (int r = 1; r <= rows; ++r) {
            report.TableCell(TableCellSetting::Text, r, 1, QString::number(r));
            // Row 1 reads "01-Dec-26 10:11 AM" and row 24 "24-Dec-26 10:34 PM". The blanks are
            // places where a line could break, which must not happen here.
            report.TableCell(TableCellSetting::Text, r, 2,
                             QStringLiteral("%1-Dec-26 10:%2 %3")
                                 .arg(r, 2, 10, QLatin1Char('0'))
                                 .arg(r + 10)
                                 .arg(r % 2 ? QStringLiteral("AM") : QStringLiteral("PM")));
            report.TableCell(TableCellSetting::Text, r, 3, QStringLiteral("1234.%1").arg(r, 4, 10, QLatin1Char('0')));
            // Long plain text that has to wrap, so the rows are taller than their dates and
            // numbers need.
            report.TableCell(TableCellSetting::Text, r, 4,
                             QStringLiteral("Danger alarm level reached; ").repeated(6));
        }
        report.EndTable();
        ASSERT_TRUE(report.EndDoc().IsWritten());
        const PdfPages pages = PrintedPages(report, QStringLiteral("dates%1").arg(int(points)));
        QStringList printed;
        for (const PdfLine &line : pages.lines)
            printed << line.text;
        const QString all = printed.join(QLatin1Char('\n'));
        const QList<QTextTable *> tables = DocumentTables(report.TextDocument());
        ASSERT_EQ(tables.size(), 1);
        QStringList broken;
        for (int r = 1; r <= rows; ++r)
            for (const int c : {1, 2}) {
                // Columns 1 and 2, counted from 0, are the date and the value. The printed lines
                // were joined with line breaks, so a cell that went onto a second line is not
                // found as a whole.
                const QString cell = TableCellText(tables[0], r, c);
                if (!all.contains(cell))
                    broken << cell;
            }
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(" | ")).toStdString();
        // More than 48 lines for 24 rows shows that the remarks did wrap and that wrapping was not
        // simply switched off.
        EXPECT_GT(pages.lines.size(), size_t(2 * rows)); // the remarks on lines of their own
        const QStringList faults = PageLayoutFaults(pages, PageRules());
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
}
