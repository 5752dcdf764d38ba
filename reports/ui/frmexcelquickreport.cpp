/*
 * Lets the user choose machines for the spreadsheet report and hands the choice on through the
 * shared QuickReportMachines list. The panel's count switches the Create button, Create copies the
 * panel's ids into the list, and accepting and rejecting both end in done().
 */
#include "reports/ui/frmexcelquickreport.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// A width of 300 over a frame at left 100 and 800 wide gives 100 + 250 = 350; a larger size
// overhangs on both sides.
QPoint CentredOver(const QRect &over, const QSize &size)
{
    return QPoint(over.left() + (over.width() - size.width()) / 2, over.top() + (over.height() - size.height()) / 2);
}

frmExcelQuickReport::frmExcelQuickReport(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmExcelQuickReport"));
    setWindowTitle(GetMessageText(QStringLiteral("Excel Quick Report"), 9476));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Selection = new MachineSelectionPanel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(Selection->SideBySide(221));
    cmdPrint = MakeReportButton(this, ReportButton::Create, "cmdPrint");
    cmdCancel = MakeReportButton(this, ReportButton::Cancel, "cmdCancel");
    layout->addLayout(ReportButtonRow({}, {cmdPrint, cmdCancel}));
    connect(cmdPrint, &QPushButton::clicked, this, &frmExcelQuickReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the tree is filled, so a count reported during the fill still reaches the
    // button.
    connect(Selection, &MachineSelectionPanel::CountChanged, this, [this](int n) { cmdPrint->setEnabled(n > 0); });
    cmdPrint->setEnabled(false);
    Selection->FillTree();
}

void frmExcelQuickReport::cmdPrint_Click()
{
    if (Selection->Count() == 0)
        return;
    QuickReportMachines = Selection->MachineIDs();
    accept();
}

void frmExcelQuickReport::CentreOver(QWidget *window)
{
    // Its frame, title bar included, centred over the frame of that window.
    PlaceOuter(this, [over = QPointer<QWidget>(window)](QSize outer) {
        // The QPointer turns null if the window is destroyed before this runs.
        return over ? CentredOver(OuterScreenRect(over), outer) : CentredWindowPlace(outer, nullptr);
    });
}

void frmExcelQuickReport::done(int result)
{
    // Raised before the base call, which hides the dialog and emits finished, so handlers already
    // see it.
    AbortRequested = true;
    QDialog::done(result);
}
