/*
 * Produces the value report of one trend window, either in the print preview or as a file for the
 * word processor. Both ways need the ReportPrinting service and a database connection, and return
 * silently without them. Both fill the preview's document through PrintValoriRmsBC, with a
 * TrendWindowSource standing between the report and the window.
 */
#include "trend/ui/trendvaluereport.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "reports/reportdocument.h"
#include "reports/trendreport.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/trendwindowsource.h"

#include <QApplication>
#include <QWidget>

void ShowTrendValueReport(frmTrend &window)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || !CurrentDatabase.Connection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TrendWindowSource source(window);
    const WriteOutcome written = PrintValoriRmsBC(printing->PreviewDocument(), source, *CurrentDatabase.Connection);
    // Restored before a warning can appear, so the wait cursor does not stay over the message;
    // each override needs its matching restore.
    QApplication::restoreOverrideCursor();
    if (!written.IsWritten())
        ShowWarning(MainOwnerWindow(), written.Reason);
    // Reached after a failed write too, following the warning.
    printing->ShowPreview();
}

void SendTrendValueReportToWord(frmTrend &window)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || !CurrentDatabase.Connection)
        return;
    const QString path = ProgramFile(QStringLiteral("Report1.rtf"));
    ReportDocument &control = printing->PreviewDocument();
    // The export target is set before the report is built, since building it writes the file.
    control.SetExportFile(path, ReportExportFormat::WordProcessor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TrendWindowSource source(window);
    const WriteOutcome written = PrintValoriRmsBC(control, source, *CurrentDatabase.Connection);
    QApplication::restoreOverrideCursor();
    if (!written.IsWritten()) {
        ShowWarning(MainOwnerWindow(), written.Reason);
        // A failed write ends here, so an incomplete file is not handed on.
        return;
    }
    QString reason;
    if (!printing->SendRtfFileToWordProcessor(path, &reason))
        ShowWarning(MainOwnerWindow(), reason);
}
