/*
 * Prints the description report of the one machine selected in a tree. Clicks, keys, expansion and
 * collapse all end in NodeChosen, which loads machines into the tree and switches the Header and
 * Preview buttons. The buttons' handlers keep no machine of their own: they ask ChosenMachine at
 * the moment of the click, so the tree's selection is the only record of the choice.
 */
#include "reports/ui/frmmachinereport.h"

#include "common/messages.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportassembly.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"
#include "common/ui/windowregistry.h"
#include "common/ui/windowtitle.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTextDocument>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

frmMachineReport::frmMachineReport(QWidget *owner)
    : ReportDesignWindow(owner, "frmMachineReport", GetMessageText(QStringLiteral("Machine Description Report design"), 371))
{
    // Keeps NodeChosen idle while the tree is filled, because its signals are connected before
    // FillReportTree runs.
    m_isLoading = true;
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, owner);
    auto *layout = new QVBoxLayout(this);
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setFixedSize(245, 157);
    // The names whole, the tree scrolling sideways where they are longer.
    tvTreeView->header()->setStretchLastSection(false);
    tvTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(tvTreeView);

    cmdHeader = MakeReportButton(this, ReportButton::Header, "cmdHeader");
    cmdPrint = MakeReportButton(this, ReportButton::Preview, "cmdPrint");
    cmdCancel = MakeReportButton(this, ReportButton::Cancel, "cmdCancel");
    layout->addLayout(ReportButtonRow({cmdHeader}, {cmdPrint, cmdCancel}));

    connect(cmdHeader, &QPushButton::clicked, this, &frmMachineReport::cmdHeader_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmMachineReport::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // The item a signal carries is ignored in favour of the current one. Collapsing another plant
    // while a machine is current therefore leaves the buttons on, in step with the selection.
    auto chosen = [this](QTreeWidgetItem *) { NodeChosen(tvTreeView->currentItem()); };
    connect(tvTreeView, &QTreeWidget::itemClicked, this, chosen);
    NodeClickByKeys(tvTreeView, chosen);
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, chosen);
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, chosen);

    cmdHeader->setEnabled(false);
    cmdPrint->setEnabled(false);
    FillReportTree(tvTreeView);
    m_isLoading = false;
    WidenToTitle(this); // the whole title in its title bar
}

qint32 frmMachineReport::ChosenMachine() const
{
    return SelectedMachineOf(tvTreeView);
}

void frmMachineReport::NodeChosen(QTreeWidgetItem *node)
{
    if (m_isLoading || node == nullptr)
        return;
    LoadPlantMachines(tvTreeView, node);
    // The key's first letter tells a machine node: "M12" turns both buttons on, while an empty key
    // or one with another first letter turns them off.
    const bool machine = TreeNodeKeyOf(node).startsWith(QLatin1Char('M'));
    cmdHeader->setEnabled(machine);
    cmdPrint->setEnabled(machine);
}

void frmMachineReport::cmdHeader_Click()
{
    DesignReportText(ReportTextNo::DescriptionHeader, ChosenMachine());
    tvTreeView->setFocus();
}

void frmMachineReport::cmdPrint_Click()
{
    // Read once, so the machine tested against 0 is the one the report is assembled for.
    const qint32 machine = ChosenMachine();
    if (machine == 0 || !CurrentDatabase.Connection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList problems;
    const QByteArray header = ReportTextOrProblem(ReportTextNo::DescriptionHeader, problems);
    QTextDocument buffer;
    problems << AssembleDescriptionReport(*CurrentDatabase.Connection, buffer, header, machine).Problems;
    PreviewReportBuffer(this, buffer, true, problems);
}

void frmMachineReport::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape by rejecting the dialog, so the key must not reach it. Other
    // keys keep their usual handling there.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}


