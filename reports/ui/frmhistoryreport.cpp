/*
 * Lets the user pick one machine in a tree and previews a report of its history. NodeChosen drives
 * the window: a machine node brings up the option frame and enables the report buttons, while
 * another node brings back the Label4 placeholder. The button handlers ask ChosenMachine for the
 * machine at the moment of the click instead of storing it. The preview also reads the radio
 * buttons and count boxes, then passes the assembled document on together with the problems met on
 * the way.
 */
#include "reports/ui/frmhistoryreport.h"

#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/ui/warning.h"
#include "database/currentdatabase.h"
#include "database/hierarchyeditdata.h"
#include "database/machinenotes.h"
#include "database/ui/hierarchytreewidget.h"
#include "reports/reportassembly.h"
#include "reports/ui/machineselection.h"
#include "reports/ui/reportwindowparts.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

frmHistoryReport::frmHistoryReport(QWidget *owner)
    : ReportDesignWindow(owner, "frmHistoryReport", GetMessageText(QStringLiteral("Machine Notes Report design"), 328))
{
    // Centred on its owner by its frame, title bar included.
    CentreOuter(this, owner);
    // NodeChosen returns at once while this is set, so tree signals raised during the filling
    // below neither read the database nor switch the panels.
    m_isLoading = true;

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setFixedSize(201, 157);
    // The machines' names whole in the tree's narrow width: each level
    // steps in by no more than its branch mark needs. A longer name scrolls
    // sideways instead of being cut.
    tvTreeView->setIndentation(12);
    // A stretched last section would override the resize mode set next, and this tree's only
    // column is also its last.
    tvTreeView->header()->setStretchLastSection(false);
    tvTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    top->addWidget(tvTreeView);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFixedSize(225, 161);
    auto *frame = new QGridLayout(Frame1);
    frame->setContentsMargins(4, 4, 4, 4);
    lblMachineName = new QLabel(Frame1);
    lblMachineName->setObjectName(QStringLiteral("lblMachineName"));
    lblMachineName->setFrameShape(QFrame::Box);
    QFont bold(QStringLiteral("Tahoma"), 10);
    bold.setBold(true);
    lblMachineName->setFont(bold);
    frame->addWidget(lblMachineName, 0, 0, 1, 3);
    Label1 = new QLabel(GetMessageText(QStringLiteral("Machine description"), 91), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Command2 = new QPushButton(GetMessageText(QStringLiteral("Details"), 330), Frame1);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Push buttons in a QDialog are auto-default, so without this the Enter key could open the
    // details.
    Command2->setAutoDefault(false);
    frame->addWidget(Label1, 1, 0, 1, 2);
    frame->addWidget(Command2, 1, 2);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    frame->addWidget(Text1, 2, 0, 1, 3);
    const QString last = GetMessageText(QStringLiteral("Last"), 10015);
    Option1[0] = new QRadioButton(GetMessageText(QStringLiteral("All history"), 331), Frame1);
    Option1[1] = new QRadioButton(last, Frame1);
    Option1[2] = new QRadioButton(last, Frame1);
    txtNumber = new ArrowCountBox(Frame1);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setRange(0, 24); // the opening count lies inside the arrows' range
    txtMonth = new ArrowCountBox(Frame1);
    txtMonth->setObjectName(QStringLiteral("txtMonth"));
    txtMonth->setRange(1, 36);
    frame->addWidget(Option1[0], 3, 0, 1, 3);
    frame->addWidget(Option1[1], 4, 0);
    frame->addWidget(txtNumber, 4, 1);
    frame->addWidget(new QLabel(GetMessageText(QStringLiteral("records"), 10024), Frame1), 4, 2);
    frame->addWidget(Option1[2], 5, 0);
    frame->addWidget(txtMonth, 5, 1);
    frame->addWidget(new QLabel(GetMessageText(QStringLiteral("months"), 333), Frame1), 5, 2);
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, so each button keeps its own number after the loop ends.
        // The clicked signal comes from the user's action and not from setChecked.
        Option1[i]->setObjectName(QStringLiteral("Option1%1").arg(i));
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    top->addWidget(Frame1);

    Label4 = new QLabel(GetMessageText(QStringLiteral("No settings"), 125) + QStringLiteral("..."), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setWordWrap(true);
    QFont big(QStringLiteral("Arial"), 16);
    big.setBold(true);
    Label4->setFont(big);
    // Same size as Frame1, so swapping the two does not shift the layout.
    Label4->setFixedSize(225, 161);
    Label4->setEnabled(false); // grey text
    top->addWidget(Label4);
    layout->addLayout(top);

    cmdHeader = MakeReportButton(this, ReportButton::Header, "cmdHeader");
    cmdBody = MakeReportButton(this, ReportButton::Body, "cmdBody");
    cmdPreview = MakeReportButton(this, ReportButton::Preview, "cmdPreview");
    cmdCancel = MakeReportButton(this, ReportButton::Cancel, "cmdCancel");
    layout->addLayout(ReportButtonRow({cmdHeader, cmdBody}, {cmdPreview, cmdCancel}));

    connect(cmdHeader, &QPushButton::clicked, this, &frmHistoryReport::cmdHeader_Click);
    connect(cmdBody, &QPushButton::clicked, this, &frmHistoryReport::cmdBody_Click);
    connect(Command2, &QPushButton::clicked, this, &frmHistoryReport::Command2_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmHistoryReport::cmdPreview_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The item carried by the signal is ignored in favour of the current one. Opening or closing a
    // branch elsewhere therefore leaves the panel on the node that is current.
    auto chosen = [this](QTreeWidgetItem *) { NodeChosen(tvTreeView->currentItem()); };
    connect(tvTreeView, &QTreeWidget::itemClicked, this, chosen);
    NodeClickByKeys(tvTreeView, chosen);
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, chosen);
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, chosen);

    // The count boxes are switched off by hand because checking the first option in code does not
    // run Option1_Click.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdHeader, cmdBody, cmdPreview, txtNumber, txtMonth})
        w->setEnabled(false);
    Option1[0]->setChecked(true);
    Frame1->hide();
    FillReportTree(tvTreeView);
    txtNumber->setValue(24);
    txtMonth->setValue(3);
    m_isLoading = false;
}

// Asks the tree each time, so the answer follows the current selection; cmdPreview_Click takes 0
// to mean that no machine is chosen.
qint32 frmHistoryReport::ChosenMachine() const
{
    return SelectedMachineOf(tvTreeView);
}

// Tells the nodes apart by their key: a machine's key is the letter M followed by its id, so "M57"
// reads the note of machine 57. Any other key goes to LoadPlantMachines. Does nothing for a null
// node, which is what the tree gives when it has no current item.
void frmHistoryReport::NodeChosen(QTreeWidgetItem *node)
{
    if (m_isLoading || node == nullptr)
        return;
    const QString key = TreeNodeKeyOf(node);
    const bool machine = key.startsWith(QLatin1Char('M'));
    if (machine) {
        const DbResult<MachineNote> note = ReadMachineNote(*CurrentDatabase.Connection, key.mid(1).toInt());
        // On a failed read the box is emptied before the warning, so the previous machine's note
        // does not stay on show under the new name.
        Text1->setText(note ? note->Note : QString());
        if (!note)
            ShowWarning(this, DbErrorText(note.Error()));
        lblMachineName->setText(node->text(0));
    } else {
        LoadPlantMachines(tvTreeView, node);
    }
    // The one hidden first, so that the other takes its place.
    (machine ? static_cast<QWidget *>(Label4) : Frame1)->hide();
    Frame1->setVisible(machine);
    Label4->setVisible(!machine);
    for (QPushButton *b : {cmdHeader, cmdBody, cmdPreview})
        b->setEnabled(machine);
}

// Index 0, all history, matches neither test and so disables both boxes; their values are kept for
// when an option is chosen again.
void frmHistoryReport::Option1_Click(int index)
{
    txtNumber->setEnabled(index == 1);
    txtMonth->setEnabled(index == 2);
}

void frmHistoryReport::cmdHeader_Click()
{
    DesignReportText(ReportTextNo::HistoryHeader, ChosenMachine());
    // Focus goes back to the tree so that the keyboard can carry on moving through the nodes.
    tvTreeView->setFocus();
}

void frmHistoryReport::cmdBody_Click()
{
    DesignReportText(ReportTextNo::HistoryBody, ChosenMachine());
    tvTreeView->setFocus();
}

void frmHistoryReport::Command2_Click()
{
    DesignMachineDescription(ChosenMachine());
    tvTreeView->setFocus();
}

// Reads the two report texts, turns the chosen option into a mode and a count, and assembles the
// report into a buffer for the preview. Problems do not stop it: they collect in one list that is
// handed over with the document.
void frmHistoryReport::cmdPreview_Click()
{
    const qint32 machine = ChosenMachine();
    // Checked before the wait cursor is set, so this early return leaves the cursor alone.
    if (machine == 0 || !CurrentDatabase.Connection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList problems;
    const QByteArray header = ReportTextOrProblem(ReportTextNo::HistoryHeader, problems);
    const QByteArray body = ReportTextOrProblem(ReportTextNo::HistoryBody, problems);
    // Mode 2 counts months, mode 1 counts records and mode 0 takes everything. With the month
    // option checked and 3 in its box the result is mode 2, count 3; with all history it is 0 and
    // 0, whatever the boxes hold.
    const quint8 mode = Option1[2]->isChecked() ? 2 : Option1[1]->isChecked() ? 1 : 0;
    const qint32 count = mode == 1 ? txtNumber->value() : mode == 2 ? txtMonth->value() : 0;
    // Lives on the stack until this method returns, so nothing may keep a reference to it beyond
    // that.
    QTextDocument buffer;
    problems << AssembleHistoryReport(*CurrentDatabase.Connection, buffer, header,
                                      body, machine, mode, count)
                    .Problems;
    PreviewReportBuffer(this, buffer, false, problems);
}


