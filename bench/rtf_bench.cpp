// The RTF round trip (write and read back) of a report of about 50 pages,
// beside the HTML round trip of the same document by QTextDocument in the same
// run. Prints both times and their ratio; asserts nothing about time.

#include "bench/benchtiming.h"
#include "common/rtf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTextTableFormat>

#include <algorithm>
#include <cstdio>

namespace {

// Fifty sections, each a title, a paragraph and a 30-row table of readings:
// about a page each when printed.
void FillReport(QTextDocument &document)
{
    QTextCursor cursor(&document);
    QTextCharFormat title;
    title.setFontPointSize(14);
    title.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontPointSize(10);
    QTextTableFormat tableFormat;
    tableFormat.setHeaderRowCount(1);
    tableFormat.setCellPadding(2);
    for (int section = 0; section < 50; ++section) {
        // Machines count from 1 to 50 while pumps repeat from 1 to 7: section 7 gives "Machine 8 -
        // Pump 1".
        cursor.insertText(QStringLiteral("Machine %1 - Pump %2").arg(section + 1).arg(section % 7 + 1), title);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Overall velocity rose by 12 % since the last route; bearing defect "
                                         "frequencies of the drive end show sidebands at the shaft speed."),
                          body);
        cursor.insertBlock();
        // One heading row and 30 rows of readings. Inserting the table moves the cursor into its
        // first cell.
        QTextTable *table = cursor.insertTable(31, 5, tableFormat);
        const char *heads[] = {"Point", "Direction", "Date", "Value", "Alarm"};
        for (int c = 0; c < 5; ++c)
            table->cellAt(0, c).firstCursorPosition().insertText(QString::fromLatin1(heads[c]), body);
        for (int r = 1; r <= 30; ++r) {
            table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("P%1").arg(r), body);
            table->cellAt(r, 1).firstCursorPosition().insertText(QStringLiteral("H"), body);
            // The remainder keeps the day between 1 and 28: row 27 gives 28, row 28 gives 1.
            table->cellAt(r, 2).firstCursorPosition().insertText(QStringLiteral("2026-11-%1").arg(r % 28 + 1), body);
            // Values climb from 1.67 in row 1 to 6.60 in row 30, always with two decimals.
            table->cellAt(r, 3).firstCursorPosition().insertText(QString::number(1.5 + r * 0.17, 'f', 2), body);
            // Rows 9, 18 and 27 are marked, so each table has three alerts and 27 empty cells in
            // this column.
            table->cellAt(r, 4).firstCursorPosition().insertText(r % 9 == 0 ? QStringLiteral("Alert") : QString(), body);
        }
        // Takes the cursor out of the table again; otherwise the next section would be inserted
        // inside its first cell.
        cursor.movePosition(QTextCursor::End);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Text documents need the application object for their fonts, so it comes before the report.
    QGuiApplication app(argc, argv);
    QTextDocument report;
    FillReport(report);
    qsizetype rtfBytes = 0;
    qsizetype htmlBytes = 0;
    int rtfBlocks = 0;
    // The report is built beforehand and only read here. Each run fills a fresh document, so
    // nothing left from an earlier run affects the reading, and the sizes printed below are those
    // of the last run.
    const double rtf = BestOfFiveMs([&] {
        const QByteArray bytes = WriteRtf(report);
        QTextDocument back;
        ReadRtf(back, bytes);
        rtfBytes = bytes.size();
        rtfBlocks = back.blockCount();
    });
    const double html = BestOfFiveMs([&] {
        const QString text = report.toHtml();
        QTextDocument back;
        back.setHtml(text);
        htmlBytes = text.size();
    });
    // The block counts before and after stand side by side, so a round trip that loses or adds
    // blocks shows in the output. The ratio prints as 0 if the HTML time is zero, which avoids a
    // division by zero.
    std::printf("50-page report (%d blocks): RTF round trip %.1f ms (%lld kB, %d blocks read back); HTML round trip "
                "%.1f ms (%lld kB); ratio %.2f (aim: at most 3)\n",
                report.blockCount(), rtf, static_cast<long long>(rtfBytes / 1024), rtfBlocks, html,
                static_cast<long long>(htmlBytes / 1024), html > 0 ? rtf / html : 0.0);
    return 0;
}
