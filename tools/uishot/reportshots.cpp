// The report window pictures of orv_uishot: the total value report window
// with three machines of the demonstration database chosen, the progress
// strip at work in the status bar, and the transfer report of the newest
// batch and the total value report as PDF.

#include "common/capabilities.h"
#include "common/types.h"
#include "common/ui/frmP.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementlists.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportdocument.h"
#include "reports/transferreport.h"
#include "reports/ui/frmreporttotal.h"
#include "reports/ui/machineselection.h"
#include "tools/uishot/reportshots.h"

#include <QCheckBox>
#include <QApplication>
#include <QTreeWidget>

#include <functional>

// Walks the plants under the first root in tree order and adds their machines until the panel
// holds `count`. The limit is a total, so machines already chosen count towards it. With `count` 3
// and plants of two and four machines, it takes both of the first and one of the second. A tree
// with too few machines gives fewer, and an empty tree none, without an error.
void ChooseFirstReportMachines(MachineSelectionPanel &p, int count)
{
    QTreeWidgetItem *root = p.tvTreeView->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount() && p.Count() < count; ++i) {
        QTreeWidgetItem *plant = root->child(i);
        p.tvTreeView->setCurrentItem(plant);
        p.TreeNodeChosen(plant);
        plant->setExpanded(true);
        // Read only after the plant was chosen, so machines added by that choice are included.
        for (int m = 0; m < plant->childCount() && p.Count() < count; ++m)
            p.AddMachineNode(plant->child(m));
    }
}

// "orv_uishot --reports total.png strip.png transfer.pdf total.pdf"
bool GrabReportWindows(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 4 || !CurrentDatabase.Connection)
        return false;
    // Each step below runs before `ok` is combined with it, so one failed picture doesn't skip the
    // next.
    bool ok = true;
    // The start-up notices stand aside.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && w->isWindow())
            w->hide();
    {
        frmReportTotal window(main);
        ChooseFirstReportMachines(*window.Selection, 3);
        window.Check2->setChecked(true);
        window.show();
        window.move(300, 200);
        ok = grab(paths.at(0)) && ok;
        if (ReportPrinting *printing = TheService<ReportPrinting>()) {
            // Fills the preview document that the next line writes as PDF. It is discarded
            // afterwards because the transfer report below goes into the same document.
            window.PrintValori();
            ok = printing->PreviewDocument().WritePdf(paths.at(3)).IsWritten() && ok;
            printing->PreviewDocument().Discard();
        }
        window.hide();
    }
    // The strip is drawn and grabbed between the two busy calls, so the picture shows it at work.
    ShowDatabaseBusy(true);
    DrawDatabaseProgress(0.42f, QStringLiteral("*"), RGB(0, 0, 192));
    ok = grab(paths.at(1)) && ok;
    ShowDatabaseBusy(false);

    MeasurementList batches;
    FillTransferDateList(*CurrentDatabase.Connection, 5000, batches);
    ReportPrinting *printing = TheService<ReportPrinting>();
    TransferEntryPrinters *printers = TheService<TransferEntryPrinters>();
    // Guards what follows: first() needs a non-empty list, and both services are dereferenced. The
    // pictures above are already saved when this returns false.
    if (batches.Items.isEmpty() || printing == nullptr || printers == nullptr)
        return false;
    const auto printer = printers->CreateTransferEntryPrinter();
    // A failed read becomes an empty header and doesn't stop the report.
    const DbResult<QByteArray> header = ReadReportText(6);
    const TransferReportOutcome outcome =
        PrintTransferReport(printing->PreviewDocument(), *CurrentDatabase.Connection, 0,
                            batches.Items.first().Tag.toDouble(), 5, *printer, header.ValueOr(QByteArray()));
    // `Started` is tested first, so no PDF is written for a report that didn't begin.
    ok = outcome.Started && printing->PreviewDocument().WritePdf(paths.at(2)).IsWritten() && ok;
    return ok;
}
