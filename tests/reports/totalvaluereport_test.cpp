/*
 * Checks the total value report in both its forms: printed by PrintValori into a document, and
 * written as a table file by PrintValoriFile. The printed form is judged from outside, by running
 * pdftotext and pdftoppm on the PDF, and from the report's own QTextDocument for the column
 * widths. The file form is read back with InsertRtf and must also equal what TotalValueTableRtf
 * gives for the same rows. Rows() feeds both forms, so a change to it shifts the row counts, cell
 * texts and fill colours expected further down.
 */
#include "common/rtf.h"
#include "reports/reportdocument.h"
#include "reports/totalvaluereport.h"
#include "pdfpages.h"
#include "testfolder.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <gtest/gtest.h>

namespace {

// Waits up to 60 seconds and returns what the tool wrote to standard output. The exit code is not
// looked at: a tool that cannot start gives an empty string, and the caller's expectations on the
// text then fail.
QString TotalvaluereportRunTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<QTextTable *> Tables(const QTextDocument &doc)
{
    QList<QTextTable *> tables;
    // Only direct children of the root frame are visited, so a table nested in a cell is not
    // counted. currentFrame() is null at plain paragraphs, and the cast passes that null on. The
    // pointers belong to the document and live no longer than it does.
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            tables << t;
    return tables;
}

QString TotalvaluereportCellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

TotalValueReportRow Row(const char *text, const char *value, const char *colour)
{
    // The seven texts stand in column order after the point: Date, Value, Unit, W HI, D HI, W LO,
    // D LO. The colour is a decimal number with red in its lowest byte: 8421631 is 0x8080FF, so
    // red 255, green 128, blue 128.
    return {QString::fromLatin1(text),
            {QStringLiteral("12/16/25"), QString::fromLatin1(value), QStringLiteral("mm/s"), QStringLiteral("4.50"),
             QStringLiteral("7.10"), QStringLiteral("(none)"), QStringLiteral("(none)")},
            QString::fromLatin1(colour)};
}

// A normal, a warning, a danger row and one whose colour is no number.
QList<TotalValueReportRow> Rows()
{
    return {Row("P1/Horizontal", "3.000", "16777215"), Row("P1/Vertical", "5.000", "8454143"),
            Row("P2/Axial", "8.000", "8421631"), Row("P2/Radial", "1.000", "yellow")};
}

TEST(TotalValueReport, PrintedReportInPdf)
{
    const QString folder = TestScratchFolder(QStringLiteral("total"));
    ReportDocument report;
    PrintValori(report, Rows(), QStringLiteral("Plant 1"), QStringLiteral("Fan"));
    const QString pdf = folder + QStringLiteral("/total.pdf");
    ASSERT_TRUE(report.WritePdf(pdf).IsWritten());

    // The final "-" sends the text to standard output, and -layout keeps the cells of one table
    // row on one text line, which the column check below relies on.
    const QString text = TotalvaluereportRunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("TOTAL VALUE REPORT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Machine: Plant 1/Fan")));
    // The eight columns in their order, on one line each.
    const QStringList lines = text.split(QLatin1Char('\n'));
    auto inOrder = [](const QString &line, const QStringList &words) {
        qsizetype at = -1;
        for (const QString &w : words) {
            // The search starts one past the last hit, so the second "(none)" must be another
            // occurrence than the first. A missing word gives -1, which is never above at and ends
            // the check.
            const qsizetype next = line.indexOf(w, at + 1);
            if (next <= at)
                return false;
            at = next;
        }
        return true;
    };
    int header = 0, body = 0;
    for (const QString &line : lines) {
        header += inOrder(line, {QStringLiteral("Points"), QStringLiteral("Date"), QStringLiteral("Value"),
                                 QStringLiteral("Unit"), QStringLiteral("W HI"), QStringLiteral("D HI"),
                                 QStringLiteral("W LO"), QStringLiteral("D LO")});
        body += inOrder(line, {QStringLiteral("P2/Axial"), QStringLiteral("12/16/25"), QStringLiteral("8.000"),
                               QStringLiteral("mm/s"), QStringLiteral("4.50"), QStringLiteral("7.10"),
                               QStringLiteral("(none)"), QStringLiteral("(none)")});
    }
    EXPECT_EQ(header, 1);
    EXPECT_EQ(body, 1) << text.toStdString();
    // The widths: fractions of the printable width.
    const QList<QTextTable *> tables = Tables(report.TextDocument());
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0]->rows(), 5);
    const QVector<QTextLength> widths = tables[0]->format().columnWidthConstraints();
    ASSERT_EQ(widths.size(), 8);
    // The fractions add up to 1.00, so each can be compared with a column's share of the summed
    // spans.
    const double fractions[8] = {0.23, 0.13, 0.12, 0.12, 0.10, 0.10, 0.10, 0.10};
    // Each column's span on the page: its width and its rules.
    double spans[8];
    double total = 0;
    for (int c = 0; c < 8; ++c)
        total += spans[c] = widths[c].rawValue() + TableColumnExtra(tables[0]->format(), c, 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_NEAR(spans[c] / total, fractions[c], 0.002) << c;

    // Warning and danger fill their value cells; white elsewhere.
    TotalvaluereportRunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), pdf, folder + QStringLiteral("/p")});
    QImage page(folder + QStringLiteral("/p-1.png"));
    if (page.isNull())
        page.load(folder + QStringLiteral("/p-01.png"));
    ASSERT_FALSE(page.isNull());
    int yellow = 0, red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            // Only the exact fill colours count, so blended pixels at the edges of text and rules
            // are left out: 8454143 is 0x80FFFF, which is red 255, green 255, blue 128.
            const QColor c = page.pixelColor(x, y);
            yellow += c == QColor(255, 255, 128);
            red += c == QColor(255, 128, 128);
        }
    EXPECT_GT(yellow, 20);
    EXPECT_GT(red, 20);
}

TEST(TotalValueReport, RowsAtPageEndsKeepTheirHeight)
{
    // Enough rows for three pages, every other one at danger: the last row
    // of a page keeps its height and nothing is drawn under it.
    QList<TotalValueReportRow> rows;
    for (int i = 1; i <= 120; ++i) {
        // The array must outlive the call, because Row receives a bare pointer into it; Row copies
        // the text into a QString.
        const QByteArray point = QStringLiteral("Pump DE/A%1").arg(i).toLatin1();
        rows << Row(point.constData(), "2.932", i % 2 ? "8421631" : "16777215");
    }
    ReportDocument report;
    PrintValori(report, rows, QStringLiteral("Plant 1"), QStringLiteral("Pump"));
    const PdfPages pages = PrintedPages(report, QStringLiteral("longtotal"));
    ASSERT_GE(pages.PageCount(), 3);
    const QStringList ends = PageEndFaults(PrintedPdf(QStringLiteral("longtotal")), pages, PageRules());
    EXPECT_TRUE(ends.isEmpty()) << ends.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SplitCellWords(report.TextDocument(), pages), QStringList());
    // The count catches both a row lost at a page end and one printed again on the next page.
    int printed = 0;
    for (const PdfLine &line : pages.lines)
        printed += line.text.startsWith(QStringLiteral("Pump DE/A"));
    EXPECT_EQ(printed, 120);
}

TEST(TotalValueReport, FileReportReadBackAsOneTable)
{
    // Removes what an earlier run left, so the first pass can only read what it wrote itself. The
    // second pass finds the first one's file in place: one table with a single row shows that the
    // file was replaced, not added to.
    QFile::remove(TotalValueReportFile());
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        ReportDocument report;
        report.SetExportFile(TotalValueReportFile(), ReportExportFormat::TableFile);
        const QList<TotalValueReportRow> rows = empty ? QList<TotalValueReportRow>() : Rows();
        ASSERT_TRUE(PrintValoriFile(report, rows).IsWritten());
        QFile file(TotalValueReportFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextDocument doc;
        QTextCursor cursor(&doc);
        InsertRtf(cursor, file.readAll());
        const QList<QTextTable *> tables = Tables(doc);
        ASSERT_EQ(tables.size(), 1);
        EXPECT_EQ(tables[0]->rows(), empty ? 1 : 5);
        EXPECT_EQ(tables[0]->columns(), 8);
        EXPECT_EQ(TotalvaluereportCellText(tables[0], 0, 0), QStringLiteral(" Points"));
        EXPECT_EQ(TotalvaluereportCellText(tables[0], 0, 7), QStringLiteral(" D LO"));
        if (!empty) {
            // Row 0 holds the headings, so row 3 is the third entry of Rows(). The texts in the
            // file's cells begin with a space.
            EXPECT_EQ(TotalvaluereportCellText(tables[0], 3, 0), QStringLiteral(" P2/Axial"));
            EXPECT_EQ(TotalvaluereportCellText(tables[0], 3, 2), QStringLiteral(" 8.000"));
        }
        // The same table in memory.
        EXPECT_EQ(TotalValueTableRtf(rows), report.Rtf());
    }
}

} // namespace
