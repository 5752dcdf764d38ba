#include "reports/ui/reportwindows.h"

#include "common/capabilities.h"
#include "common/windowopener.h"
#include "reports/ui/frmexcelquickreport.h"
#include "reports/ui/frmhistoryreport.h"
#include "reports/ui/frmjobreport.h"
#include "reports/ui/frmmachinereport.h"
#include "reports/ui/frmreporttotal.h"
#include "reports/ui/frmreportunmeasured.h"
#include "reports/ui/frmtransferreport.h"
#include "reports/ui/reportwindowparts.h"

#include <QPointer>

namespace {

// The report printed after a transfer: all measurements, five ordered lines,
// no progress strip.
class AutomaticTransferReport : public TransferReports
{
public:
    void PrintTransferReport(quint8 alarmKind, double transDate, qint32 rowCount) override
    {
        ShowTransferReport(alarmKind, transDate, rowCount, false);
    }
};

// The machine choice of the spreadsheet report, modal over the main window
// and centred over the window that asks.
class QuickReportDialog : public QuickReportChoice
{
public:
    QList<qint32> ChooseQuickReportMachines(QObject *over) override
    {
        frmExcelQuickReport dialog(ReportOwnerWindow());
        auto *widget = qobject_cast<QWidget *>(over);
        dialog.CentreOver(widget != nullptr ? widget : ReportOwnerWindow());
        return dialog.exec() == QDialog::Accepted ? QuickReportMachines : QList<qint32>();
    }
};

// A modeless report window owned by the main window, one at a time: an open
// one is brought to the front.
template <typename Window>
void ShowModeless()
{
    static QPointer<Window> open;
    if (!open) {
        open = new Window(ReportOwnerWindow());
        open->setAttribute(Qt::WA_DeleteOnClose);
    }
    open->show();
    open->raise();
    open->activateWindow();
}

} // namespace

void RegisterReportWindowCommands()
{
    static AutomaticTransferReport transferReports;
    ProvideService<TransferReports>(&transferReports);
    static QuickReportDialog quickReport;
    ProvideService<QuickReportChoice>(&quickReport);
    RegisterCommand(QStringLiteral("ShowTransferReport"), std::function<void()>([] {
                        frmTransferReport window(ReportOwnerWindow());
                        window.exec();
                    }));
    RegisterCommand(QStringLiteral("ShowUnmeasuredReport"), std::function<void()>([] {
                        frmReportUnmeasured window(ReportOwnerWindow());
                        window.exec();
                    }));
    RegisterCommand(QStringLiteral("ShowJobReport"), std::function<void()>(ShowModeless<frmJobReport>));
    RegisterCommand(QStringLiteral("ShowTotalReport"), std::function<void()>(ShowModeless<frmReportTotal>));
    RegisterCommand(QStringLiteral("ShowHistoryReport"), std::function<void()>(ShowModeless<frmHistoryReport>));
    RegisterCommand(QStringLiteral("ShowMachineReport"), std::function<void()>(ShowModeless<frmMachineReport>));
}
