// The transfer report as its window prints it, on pages: every entry's heading
// with its table, the speed line below it, and nothing past the margins.

#include "pdfpages.h"
#include "tests/spectrum/window_fixture.h"
#include "windowfakes.h"

#include "reports/ui/frmtransferreport.h"

#include <QTreeWidget>

using namespace spectrumtest;

namespace {

class TransferPages : public CommandTest
{
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        ProvideService<ReportPrinting>(&printing);
    }
    void TearDown() override
    {
        WithdrawService<ReportPrinting>(&printing);
        CommandTest::TearDown();
        // The report's spectrum windows open their tool windows (the frequency
        // list, the bearing angles), which outlive them: the next test starts
        // without any.
        for (QWidget *w : OpenWindows())
            delete w;
    }
    FakePrinting printing;
};

} // namespace

TEST_F(TransferPages, EntriesKeepTheirHeadingsAndSpeedLinesWithTheirTables)
{
    // One transfer of fourteen spectra: enough entries of 5 peak lines for
    // page ends to fall in every part of an entry.
    const QVariant directions[] = {fx.dirH, fx.dirV, fx.dirP2, fx.dirB};
    for (int i = 0; i < 14; ++i)
        fx.AddSpectrum(directions[i % 4], false, kMeasDate - 0.01 * (i + 1));
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET TransDate = ?"), {kMeasDate}));

    frmTransferReport window;
    ASSERT_EQ(window.ListView1->topLevelItemCount(), 1);
    window.cmdPrint_Click();
    ASSERT_EQ(printing.shown, 1);

    const PdfPages pages = PrintedPages(printing.document, QStringLiteral("transfer"));
    ASSERT_GE(pages.PageCount(), 3);
    PageRules rules;
    rules.heading = QRegularExpression(QStringLiteral("^\\d+\\. Plant 1|^Spectrum details"));
    rules.trailer = QRegularExpression(QStringLiteral("^Shaft Speed"));
    ExpectNoPageFaults(pages, rules);
    int entries = 0;
    for (const PdfLine &line : pages.lines)
        entries += QRegularExpression(QStringLiteral("^\\d+\\. Plant 1")).match(line.text).hasMatch();
    EXPECT_EQ(entries, 14);
}
