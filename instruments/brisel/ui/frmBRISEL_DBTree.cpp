/*
 * Lets the user pick a machine from the database tree and leaves its number in MachineID. Load
 * drops the old choice and fills the tree; clicks, keys, expansion and collapse then lead to
 * NodeChosen, which reads the current node's key and keeps MachineID and the Send button in step.
 * Send ends the dialog with the choice kept, reject clears it first, so MachineID can be read
 * after either ending.
 */
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"

#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/ui/machineselection.h"
#include "common/ui/treekeys.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

frmBRISEL_DBTree::frmBRISEL_DBTree(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(GetMessageText(QStringLiteral("Databases structure"), 458));
    Label1 = new QLabel(GetMessageText(QStringLiteral("Select the machine destination"), 9001), this);
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setHeaderHidden(true);
    Command1 = new QPushButton(GetMessageText(QStringLiteral("Send"), 9002), this);
    Command2 = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 9003), this);
    const QFont buttons(QStringLiteral("Tahoma"), 8);
    Command1->setFont(buttons);
    Command2->setFont(buttons);
    // Push buttons in a dialog are auto-default, so without this Enter pressed in the tree could
    // click one of them.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(tvTreeView, 1);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Command1);
    row->addWidget(Command2);
    row->addStretch();
    layout->addLayout(row);
    resize(322, 493); // 4830 x 7395 twips
    // Centred by its frame on its owner.
    CentreOuter(this, parent);

    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { NodeChosen(); });
    NodeClickByKeys(tvTreeView, [this](QTreeWidgetItem *) { NodeChosen(); });
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { NodeChosen(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { NodeChosen(); });
    tvTreeView->installEventFilter(this);
    connect(Command1, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Command2, &QPushButton::clicked, this, &frmBRISEL_DBTree::reject);
}

void frmBRISEL_DBTree::Load()
{
    MachineID = 0;
    // "Send" stays disabled until a machine is chosen.
    Command1->setEnabled(false);
    FillReportTree(tvTreeView);
}

void frmBRISEL_DBTree::NodeChosen()
{
    // The key is a letter followed by a number: M17 sets MachineID to 17, while I5 asks for the
    // machines of plant 5.
    const QString key = TreeNodeKeyOf(tvTreeView->currentItem());
    if (key.startsWith(QLatin1Char('M'))) {
        MachineID = key.mid(1).toInt();
        Command1->setEnabled(true);
        return;
    }
    if (key.startsWith(QLatin1Char('I')) && CurrentDatabase.Connection)
        FillTreeMachines(*CurrentDatabase.Connection, tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
    // Plants and other nodes end here, so an earlier machine cannot be sent once the selection has
    // left it.
    MachineID = 0;
    Command1->setEnabled(false);
}

bool frmBRISEL_DBTree::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tvTreeView && event->type() == QEvent::KeyRelease)
        NodeChosen();
    return QDialog::eventFilter(watched, event);
}

void frmBRISEL_DBTree::reject()
{
    // Cleared before the base call, which emits the dialog's signals: a slot on rejected already
    // finds 0.
    MachineID = 0;
    QDialog::reject();
}
