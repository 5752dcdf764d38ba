// The transfer report's entries printed by the hidden spectrum window that
// the spectrum windows provide (TransferEntryPrinters).

#include "window_fixture.h"

#include "common/capabilities.h"
#include "common/rtf.h"
#include "reports/reportdocument.h"
#include "reports/transferreport.h"
#include "spectrum/ui/spectrumwindows.h"

using namespace spectrumtest;

namespace {

using TransferEntries = WindowTest;

TEST_F(TransferEntries, HiddenWindowPrintsEachSpectrumOfTheBatch)
{
    // Registration comes before the lookup, since the next line expects the printers service to be
    // in place.
    RegisterSpectrumWindowCommands();
    TransferEntryPrinters *printers = TheService<TransferEntryPrinters>();
    ASSERT_NE(printers, nullptr);
    const qint32 h = fx.AddSpectrum(fx.dirH, false);
    const qint32 v = fx.AddSpectrum(fx.dirV, false);
    // Both rows get the date that is later passed to PrintTransferReport, which makes them the
    // batch of two it counts. The half day has an exact binary form, so the stored value and the
    // argument are the same number.
    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET TransDate = 46000.5 WHERE DataID IN (?, ?)"), {h, v}));

    const std::unique_ptr<TransferEntryPrinter> printer = printers->CreateTransferEntryPrinter();
    // The sum lies above both keys, as keys 1 and 2 would give 103, so it can match neither row
    // just added.
    EXPECT_FALSE(printer->LoadEntry(h + v + 100)); // no such spectrum
    EXPECT_TRUE(printer->LoadEntry(h));
    for (const frmSpectru *w : OpenWindowsOf<frmSpectru>())
        EXPECT_FALSE(w->isVisible()); // the entries' window is never shown

    ReportDocument doc;
    const TransferReportOutcome outcome = PrintTransferReport(doc, fx.Db(), 0, 46000.5, 3, *printer, QByteArray());
    EXPECT_TRUE(outcome.Started);
    EXPECT_EQ(outcome.Printed, 2);
    const QString text = RtfToPlainText(doc.Rtf());
    const qsizetype first = text.indexOf(QStringLiteral("1. Plant 1\\Fan\\P1\\Horizontal"));
    const qsizetype second = text.indexOf(QStringLiteral("2. Plant 1\\Fan\\P1\\Vertical"));
    // indexOf gives -1 for missing text, so this check must hold before the order means anything:
    // with first at -1, a second entry at 0 would still count as later.
    EXPECT_GE(first, 0) << text.toStdString();
    EXPECT_GT(second, first);
    EXPECT_TRUE(text.contains(QStringLiteral("TRANSFER REPORT")));
}

} // namespace
