#include "trend_fixture.h"

#include "pdfpages.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "database/createdatabase.h"
#include "database/machinenotes.h"
#include "reports/reportdocument.h"
#include "reports/trendreport.h"
#include "reports/ui/frmprintpreview.h"
#include "trend/ui/trendvaluereport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>

using namespace trendtest;

namespace {

// The print preview as the reports use it: its document, and what was asked of it.
struct Preview : ReportPrinting
{
    ReportDocument document;
    int shown = 0;
    QStringList sentFiles;
    ReportDocument &PreviewDocument() override { return document; }
    void ShowPreview() override { ++shown; }
    bool PrintPreviewDocument(QString *) override { return false; }
    bool SendPictureToWordProcessor(const QImage &, QString *) override { return false; }
    // Refuses with a fixed reason, so a test can check that the path was handed over and that this
    // very text reaches the user.
    bool SendRtfFileToWordProcessor(const QString &path, QString *reason) override
    {
        sentFiles << path;
        *reason = QStringLiteral("no word processor");
        return false;
    }
};

// Goes through a real PDF, so it shows what is printed and not just what the document holds. The
// layout option keeps the cells of a table row on one line, which the search for rows depends on,
// and the final "-" sends the text to standard output.
QString PdfText(const ReportDocument &doc)
{
    const QString pdf = TestScratchFolder(QStringLiteral("trendreport")) + QStringLiteral("/r.pdf");
    EXPECT_TRUE(doc.WritePdf(pdf).IsWritten());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Waits up to a minute for the tool to end, since its output is read in one go afterwards.
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TrendReport : public TrendWindowTest
{
protected:
    void SetUp() override
    {
        TrendWindowTest::SetUp();
        ProvideService<ReportPrinting>(&preview);
    }
    void TearDown() override
    {
        // The service refers to the member below and is withdrawn before the fixture goes. The
        // settings database is closed ahead of the base's own clearing up, also in tests that did
        // not open it.
        WithdrawService<ReportPrinting>(&preview);
        CurrentDatabase.SettingsDatabase->Close();
        TrendWindowTest::TearDown();
    }
    Preview preview;
};

TEST(TrendReportLayout, PictureHeights)
{
    // The height follows the window's proportions at width 9000: 800 by 400 gives 4500. For 1600
    // by 400 it would be 2250, which a minimum of 3600 raises and a minimum of 0 leaves. A window
    // without height counts as twice as wide as high, even if its width is 0 as well.
    const struct
    {
        QSize inner;
        double minimum, height;
    } cases[] = {
        {{800, 400}, 3600, 4500}, {{1600, 400}, 3600, 3600}, {{1600, 400}, 0, 2250},
        {{800, 0}, 3600, 4500},   {{0, 0}, 0, 4500}, // no height: twice as wide as high
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.inner.width() << "x" << c.inner.height());
        EXPECT_DOUBLE_EQ(TrendPictureHeight(9000, c.inner, c.minimum), c.height);
    }
    EXPECT_EQ(StatusColour(AlarmColour::Warning), QColor(255, 128, 0));
    EXPECT_EQ(StatusColour(AlarmColour::Danger), QColor(255, 0, 0));
    EXPECT_EQ(StatusColour(AlarmColour::NoLevels), QColor(0, 0, 0));
}

TEST_F(TrendReport, ReportOfTheRisingTrend)
{
    frmTrend *w = F.Window(F.dirH);
    w->resize(1200, 300); // a wide window: the overall picture is raised to 3600
    ShowTrendValueReport(*w);
    EXPECT_EQ(preview.shown, 1);
    const QString text = PdfText(preview.document);
    EXPECT_TRUE(text.contains(QStringLiteral("TREND REPORT")));
    EXPECT_TRUE(text.contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));
    EXPECT_TRUE(text.contains(QStringLiteral("mm/s")));
    // Row k: its number, the overall value with two decimals (largest 8),
    // the bearing condition with three and the envelope with two.
    const QStringList lines = text.split(QLatin1Char('\n'));
    // For k = 3 the row must hold 3.00, 0.300 and 0.15. The bearing condition is put together from
    // whole numbers, 3 * 100 behind "0.", so it does not depend on rounding.
    for (int k = 1; k <= kMeasurements; ++k) {
        SCOPED_TRACE(k);
        const QString overall = QString::number(k) + QStringLiteral(".00");
        const QString bc = QStringLiteral("0.%1").arg(k * 100, 3, 10, QLatin1Char('0'));
        const QString env = QString::number(0.05 * k, 'f', 2);
        bool found = false;
        for (const QString &line : lines) {
            const QStringList words = line.simplified().split(QLatin1Char(' '));
            // The number must come first in the line, while the three values may stand anywhere in
            // it, because the date and status words between them shift the positions.
            if (words.value(0) == QString::number(k) && words.contains(overall) && words.contains(bc)
                && words.contains(env))
                found = true;
        }
        EXPECT_TRUE(found);
    }
    EXPECT_TRUE(text.contains(QStringLiteral("Danger")));
    const QList<QSizeF> sizes = PictureSizes(preview.document.TextDocument());
    ASSERT_EQ(sizes.size(), 3);
    // At 1200 by 300 the full width of 9026 would give a height of about 2257, so the overall
    // picture is raised to 3600 and its ratio falls to about 2.5.
    EXPECT_NEAR(sizes[0].width() / sizes[0].height(), 9026.0 / 3600, 0.05); // raised
    // The second picture has no such minimum and keeps the window's ratio, 1200 to the height of
    // the inner area. That height is asked from the window, because a frame would make it smaller
    // than 300.
    EXPECT_NEAR(sizes[1].width() / sizes[1].height(), 4.0 * 300 / w->contentsRect().height(), 0.05);
    EXPECT_NEAR(sizes[2].width(), sizes[0].width(), 0.5);
}

TEST_F(TrendReport, LongTrendOnPagesInsideTheMargins)
{
    // Forty more measurements: the value table, as long as the trend holds
    // points, runs onto a second page.
    for (int k = 1; k <= 40; ++k) {
        MeasurementRecord r;
        // One point a day, placed after the fixture's own measurements, so the dates do not
        // collide with those already stored.
        r.MeasDate = kFirstDate + kMeasurements + k;
        r.TransDate = r.MeasDate;
        r.UnitCode = 2;
        r.MeasSpeed = 25;
        r.BC = 0.5f;
        r.NoLines = 100;
        r.BandWidth = 5;
        r.TotalRMSV = 9.0f;
        r.TotalRMSD = 0.01f;
        r.TotalRMSA = 0.2f;
        r.TotalPeakD = 0.02f;
        r.TotalPeakV = 12.6f;
        r.TotalPeakA = 0.3f;
        // The blob holds 100 values to match NoLines above.
        r.SpecData = FloatBlob(std::vector<float>(100, 0.1f));
        ASSERT_TRUE(IsWritten(SaveSpectrumData(F.Db(), F.dirH.toInt(), r)));
    }
    frmTrend *w = F.Window(F.dirH);
    ShowTrendValueReport(*w);
    ASSERT_EQ(preview.shown, 1);
    // On its pages: the status columns inside the right margin, the table's
    // rows whole under its repeated header.
    const PdfPages pages = PrintedPages(preview.document, QStringLiteral("trend"));
    EXPECT_GE(pages.PageCount(), 2);
    PageRules rules;
    // The header is wrapped over several printed lines, so the pattern lists the words such a line
    // can begin with. A row is known by its leading number.
    rules.header = QRegularExpression(QStringLiteral("^(Nos|date|RMS|status)\\b"));
    rules.rowStart = QRegularExpression(QStringLiteral("^\\d+ "));
    ExpectNoPageFaults(pages, rules);
    // Each row at its own height, the last of a page too (the first page
    // ends with the plots); no word of a cell ("Envelope" of the header)
    // broken.
    ASSERT_GE(pages.PageCount(), 3);
    const QStringList ends = PageEndFaults(PrintedPdf(QStringLiteral("trend")), pages, rules, 1);
    EXPECT_TRUE(ends.isEmpty()) << ends.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(SplitCellWords(preview.document.TextDocument(), pages), QStringList());
    int rows = 0, danger = 0;
    for (const PdfLine &line : pages.lines) {
        // The date's first digits are asked for as well, as in "12 17-", so that other lines
        // beginning with a number are not counted as rows.
        rows += QRegularExpression(QStringLiteral("^\\d+ \\d\\d-")).match(line.text).hasMatch();
        danger += line.text.contains(QStringLiteral("Danger"));
    }
    const QList<QTextTable *> tables = DocumentTables(preview.document.TextDocument());
    ASSERT_EQ(tables.size(), 1);
    // One is taken off for the header row. The printed rows must equal the table's rows, so a row
    // lost or printed twice at a page break shows up here.
    EXPECT_GT(tables[0]->rows() - 1, 20);
    EXPECT_EQ(rows, tables[0]->rows() - 1);
    // One row stays without the word Danger; the others must each show it on their line.
    EXPECT_EQ(danger, rows - 1);
    // Each date cell and each number cell on one line, whatever the font's
    // widths: its whole text within one printed line.
    QStringList printed;
    for (const PdfLine &line : pages.lines)
        printed << line.text;
    // Lines are joined with line breaks while the cell texts have single spaces, so a date or
    // number that was wrapped inside its cell is not found. Columns 1 and 2 are the date and the
    // overall value.
    const QString all = printed.join(QLatin1Char('\n'));
    QStringList broken;
    for (int r = 1; r < tables[0]->rows(); ++r)
        for (const int c : {1, 2}) {
            const QString cell = TableCellText(tables[0], r, c).simplified();
            if (!cell.isEmpty() && !all.contains(cell))
                broken << cell;
        }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(TrendReport, EmptyWindowAndHeadingAndTheWordProcessorFile)
{
    // No values: heading, path, the table's header only; no picture.
    frmTrend *empty = F.Window(QVariant(999999));
    ShowTrendValueReport(*empty);
    EXPECT_TRUE(PictureSizes(preview.document.TextDocument()).isEmpty());
    EXPECT_TRUE(PdfText(preview.document).contains(QStringLiteral("TREND REPORT")));

    // A report text 8 replaces the title, its placeholders filled.
    const QString registry = ProgramFolder() + QStringLiteral("/Orvanta.dat");
    ASSERT_TRUE(CreateSettingsDatabase(registry));
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registry));
    // A heading needs the settings database, so it is created and opened first. The placeholder is
    // replaced by the machine's name, which makes "Trend of Fan" out of this text.
    ASSERT_TRUE(SaveReportText(*CurrentDatabase.SettingsDatabase, 8, PlainTextToRtf(QStringLiteral("Trend of [MNAM]")))
                    .IsWritten());
    QStringList warnings;
    SetWarningHook([&](const QString &text) { warnings << text; });
    frmTrend *w = F.Window(F.dirH);
    SendTrendValueReportToWord(*w);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("no word processor")});
    const QString text = PdfText(preview.document);
    EXPECT_TRUE(text.contains(QStringLiteral("Trend of Fan")));
    EXPECT_FALSE(text.contains(QStringLiteral("TREND REPORT")));
    // Written as Report1.rtf, handed on, kept when nothing opened it.
    const QString file = ProgramFolder() + QStringLiteral("/Report1.rtf");
    // The same path must be handed over once, and the file must still be there after the refusal.
    EXPECT_EQ(preview.sentFiles, QStringList{file});
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(TrendReport, OnlyAnEmptyOrBlankHeaderGivesTheTitle)
{
    const QString registry = ProgramFolder() + QStringLiteral("/Orvanta.dat");
    ASSERT_TRUE(CreateSettingsDatabase(registry));
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registry));
    // Blanks count as no heading, so the title is printed. A line break counts as content, even
    // next to blanks, and suppresses the title although nothing can be read in its place.
    const struct
    {
        const char *name;
        QByteArray header;
        bool title;
    } cases[] = {
        {"empty", QByteArray("{\\rtf1\\ansi }"), true},
        {"blanks", PlainTextToRtf(QStringLiteral("    ")), true},
        {"line breaks", PlainTextToRtf(QStringLiteral("\n\n")), false},
        {"line breaks and blanks", QByteArray("{\\rtf1\\ansi   \\line  \\par }"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Overwrites report text 8 in each round, and a report made afterwards must take up the
        // new text.
        ASSERT_TRUE(SaveReportText(*CurrentDatabase.SettingsDatabase, 8, c.header).IsWritten());
        ShowTrendValueReport(*F.Window(F.dirH));
        const QString text = PdfText(preview.document);
        EXPECT_EQ(text.contains(QStringLiteral("TREND REPORT")), c.title);
        // The path does not depend on the heading and is printed in all four cases.
        EXPECT_TRUE(text.contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));
    }
}

TEST_F(TrendReport, PreviewHandsTheWordProcessorTheReportOnScreen)
{
    // The program's own preview. The horizontal direction's report is
    // previewed (Report.rtf then holds it) and goes to the word processor
    // through the window's "Send to RTF Editor"; then the vertical
    // direction's report is previewed and its button pressed.
    WithdrawService<ReportPrinting>(&preview);
    ProvidePrintPreviewService();
    ReadingOpener opener;
    ProvideService<DesktopOpener>(&opener);
    frmTrend *horizontal = F.Window(F.dirH);
    // The preview is modal and ShowReport does not return until it is closed. The timer has to be
    // started beforehand; it fires in the dialog's own event loop and closes it.
    QTimer::singleShot(0, [] {
        if (auto *shown = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget()))
            shown->reject();
    });
    horizontal->ShowReport();
    {
        // The braces close the file before the next report is made. The check inside sets the
        // scene: Report.rtf has to hold the horizontal report for the later comparison to mean
        // something.
        QFile earlier(ProgramFolder() + QStringLiteral("/Report.rtf"));
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        ASSERT_TRUE(RtfToPlainText(earlier.readAll()).contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));
    }
    // The action is looked up by its tool tip, since the test has no index for it. If the tip is
    // changed, the ASSERT below stops the test before the null pointer is used.
    QAction *send = nullptr;
    for (QAction *a : horizontal->findChild<QToolBar *>()->actions())
        if (a->toolTip() == QStringLiteral("Send to RTF Editor"))
            send = a;
    ASSERT_NE(send, nullptr);
    send->trigger();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.texts[0].contains(QStringLiteral("Plant 1\\Fan\\P1\\Horizontal")));

    frmTrend *vertical = F.Window(F.dirV);
    // An ASSERT inside the lambda leaves just the lambda, not the test. This flag lets the test
    // body see whether the click was really reached.
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(shown, nullptr);
        shown->resize(1600, 900); // wide enough for the whole strip
        // The resize takes effect through events. They are handled here so that the button has its
        // final place before it is checked and clicked.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(shown->ButtonExport2Word()->isVisible());
        QTest::mouseClick(shown->ButtonExport2Word(), Qt::LeftButton);
        clicked = true;
        shown->reject();
    });
    vertical->ShowReport();
    EXPECT_TRUE(clicked);
    ASSERT_EQ(opener.opened.size(), 2);
    // Report.rtf held the horizontal report earlier, so text from an older file would show here.
    // The word processor must get the vertical report that was on screen when the button was
    // pressed.
    EXPECT_TRUE(opener.texts[1].contains(QStringLiteral("Plant 1\\Fan\\P1\\Vertical"))) << opener.texts[1].toStdString();
    EXPECT_FALSE(opener.texts[1].contains(QStringLiteral("Horizontal")));
    // The opener is a local object, so its service is withdrawn before the test returns. The
    // program's preview goes as well, leaving later tests to provide their own.
    WithdrawService<DesktopOpener>(&opener);
    WithdrawPrintPreviewService();
}

} // namespace
