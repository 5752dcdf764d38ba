/*
 * Builds a job report from a list of machines and sends it to the print preview. The
 * MachineSelectionPanel holds the list, and its CountChanged signal drives UpdateButtons, so the
 * buttons follow the list without asking for it. Header and Body pass the panel's
 * SelectedTreeNumber to the text editor, while printing takes MachineIDs, the whole list.
 */
#include "reports/ui/frmjobreport.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "reports/reportassembly.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

frmJobReport::frmJobReport(QWidget *owner)
    : ReportDesignWindow(owner, "frmJobReport", GetMessageText(QStringLiteral("Job Report design"), 389))
{
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, owner);
    Selection = new MachineSelectionPanel(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(Selection->SideBySide(221));

    cmdHeader = MakeReportButton(this, ReportButton::Header, "cmdHeader");
    cmdBody = MakeReportButton(this, ReportButton::Body, "cmdBody");
    cmdPrint = MakeReportButton(this, ReportButton::Preview, "cmdPrint");
    cmdCancel = MakeReportButton(this, ReportButton::Cancel, "cmdCancel");
    layout->addLayout(ReportButtonRow({cmdHeader, cmdBody}, {cmdPrint, cmdCancel}));

    connect(cmdHeader, &QPushButton::clicked, this, &frmJobReport::cmdHeader_Click);
    connect(cmdBody, &QPushButton::clicked, this, &frmJobReport::cmdBody_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmJobReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject); // Escape too
    connect(Selection, &MachineSelectionPanel::CountChanged, this, &frmJobReport::UpdateButtons);

    // Sets the starting state without waiting for a CountChanged. The tree is filled last, when
    // the signal is already connected, so a count reported during filling is not lost.
    UpdateButtons(0);
    Selection->FillTree();
}

// Cancel is left out, so the window can be left with an empty list.
void frmJobReport::UpdateButtons(int count)
{
    for (QPushButton *b : {cmdHeader, cmdBody, cmdPrint})
        b->setEnabled(count > 0);
}

void frmJobReport::cmdHeader_Click()
{
    DesignReportText(ReportTextNo::JobHeader, Selection->SelectedTreeNumber());
    Selection->tvTreeView->setFocus();
}

void frmJobReport::cmdBody_Click()
{
    DesignReportText(ReportTextNo::JobBody, Selection->SelectedTreeNumber());
    Selection->tvTreeView->setFocus();
}

void frmJobReport::cmdPrint_Click()
{
    // Tested again because this method is public and can be called without the button. Returning
    // here, before the wait cursor is set, leaves no override cursor behind.
    if (Selection->Count() == 0 || !CurrentDatabase.Connection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList problems;
    // A problem with a text does not stop the report: it joins the same list as the assembly's
    // problems, and the preview receives them together.
    const QByteArray header = ReportTextOrProblem(ReportTextNo::JobHeader, problems);
    const QByteArray body = ReportTextOrProblem(ReportTextNo::JobBody, problems);
    QTextDocument buffer;
    problems << AssembleJobReport(*CurrentDatabase.Connection, buffer, header,
                                  body, Selection->MachineIDs())
                    .Problems;
    PreviewReportBuffer(this, buffer, true, problems);
}


