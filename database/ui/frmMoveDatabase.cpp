#include "database/ui/frmMoveDatabase.h"

#include "common/drawing.h"
#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "database/alarmdata.h"
#include "database/currentdatabase.h"
#include "database/machinecopy.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/registeredlists.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr quint32 kMoveDatabaseProgressColour = RGB(0, 0, 192);
// The tag is stored beside the node's key, in a role of its own. It holds kNewTag while a placed
// machine waits to be copied and is emptied once the copy is done.
constexpr int kTreeTagRole = Qt::UserRole + 2;
// A placed machine carries this picture until it is copied, then kMachinePicture.
constexpr int kWaitingMachinePicture = 40;
constexpr int kMachinePicture = 4;
const QString kNewTag = QStringLiteral("NEW");

QString MoveDatabaseMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromUtf8(english), number);
}

// The number after the key's letter ("M12" gives 12); 0 for none.
qint32 KeyNumber(const QString &key)
{
    return key.mid(1).toInt();
}

QString SelectedKey(const QTreeWidget *tree)
{
    return TreeNodeKeyOf(tree->currentItem());
}

void DrawEmpty(PictureBox *box)
{
    DrawProgressBar(*box->canvas(), 0, QStringLiteral("*"), kMoveDatabaseProgressColour, 0);
    box->repaint();
}

} // namespace

// Builds the window and loads the database lists. With settings null, Settings() falls back to the
// settings database of CurrentDatabase; a given connection is used but not closed here. If the
// data file is missing, the constructor returns early with m_loaded still false, and exec() then
// refuses to open the window.
frmMoveDatabase::frmMoveDatabase(QWidget *parent, DbConnection *settings) : SizedDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("frmMoveDatabase"));
    // Set before everything else because the constructor itself may have to show a message.
    ShowMessage = [this](const QString &text) { ShowPlainMessage(this, text); };

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    cmbSource = new QComboBox(this);
    cmbDestination = new QComboBox(this);
    lblSVTypeS = new QLabel(this);
    lblSVNameS = new QLabel(this);
    lblDBNameS = new QLabel(this);
    lblSVTypeD = new QLabel(this);
    lblSVNameD = new QLabel(this);
    lblDBNameD = new QLabel(this);
    tvTreeSource = new QTreeWidget(this);
    tvTreeDestination = new QTreeWidget(this);
    for (QTreeWidget *tree : {tvTreeSource, tvTreeDestination}) {
        tree->setHeaderHidden(true);
        tree->setMinimumSize(260, 300);
    }
    cmdMove = new QPushButton(QStringLiteral("\u2192"), this);
    cmdRemove = new QPushButton(QStringLiteral("\u2190"), this);
    cmdSave = new QPushButton(this);
    cmdOK = new QPushButton(this);
    cmdCancel = new QPushButton(this);
    ck1 = new QCheckBox(this);
    ck2 = new QCheckBox(this);
    ck3 = new QCheckBox(this);
    lbl1 = new QLabel(this);
    lbl2 = new QLabel(this);
    lbl3 = new QLabel(this);
    picProg = new PictureBox(this);
    picProg->setFixedHeight(20);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(cmbSource, 1, 0);
    grid->addWidget(cmbDestination, 1, 2);
    grid->addWidget(lblSVTypeS, 2, 0);
    grid->addWidget(lblSVTypeD, 2, 2);
    grid->addWidget(lblSVNameS, 3, 0);
    grid->addWidget(lblSVNameD, 3, 2);
    grid->addWidget(lblDBNameS, 4, 0);
    grid->addWidget(lblDBNameD, 4, 2);
    grid->addWidget(tvTreeSource, 5, 0);
    grid->addWidget(tvTreeDestination, 5, 2);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(cmdMove);
    middle->addWidget(cmdRemove);
    middle->addStretch();
    grid->addLayout(middle, 5, 1);
    auto *options = new QGridLayout;
    int row = 0;
    for (auto [box, label] : {std::pair{ck1, lbl1}, std::pair{ck2, lbl2}, std::pair{ck3, lbl3}}) {
        options->addWidget(box, row, 0);
        options->addWidget(label, row++, 1);
    }
    options->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(options);
    outer->addWidget(picProg);
    outer->addLayout(buttons);

    // activated is sent for the user's choice only, so filling the combos and setting their index
    // to -1 below opens no database.
    connect(cmbSource, &QComboBox::activated, this, [this] { cmbSource_Click(); });
    connect(cmbDestination, &QComboBox::activated, this, [this] { cmbDestination_Click(); });
    connect(tvTreeSource, &QTreeWidget::itemClicked, this, [this] { tvTreeSource_NodeClick(); });
    connect(tvTreeDestination, &QTreeWidget::itemClicked, this, [this] { tvTreeDestination_NodeClick(); });
    // itemClicked reports the mouse only; the same handlers are passed here so that the keyboard
    // has the same effect.
    NodeClickByKeys(tvTreeSource, [this](QTreeWidgetItem *) { tvTreeSource_NodeClick(); });
    NodeClickByKeys(tvTreeDestination, [this](QTreeWidgetItem *) { tvTreeDestination_NodeClick(); });
    connect(ck2, &QCheckBox::clicked, this, [this] { ck2_Click(); });
    connect(cmdMove, &QPushButton::clicked, this, [this] { cmdMove_Click(); });
    connect(cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    // Load.
    setWindowTitle(MoveDatabaseMsg("Machine exchange", 43));
    Label1->setText(MoveDatabaseMsg("Choose source Orvanta database", 600));
    Label2->setText(MoveDatabaseMsg("Choose destination Orvanta database", 601));
    lblSVTypeD->setText(MoveDatabaseMsg("Server type", 546) + QStringLiteral(": "));
    lblSVNameD->setText(MoveDatabaseMsg("Server/service name", 598) + QStringLiteral(": "));
    lblDBNameD->setText(MoveDatabaseMsg("Database name", 303) + QStringLiteral(": "));
    lblSVTypeS->setText(lblSVTypeD->text());
    lblSVNameS->setText(lblSVNameD->text());
    lblDBNameS->setText(lblDBNameD->text());
    cmdSave->setText(MoveDatabaseMsg("Save", 180));
    cmdOK->setText(MoveDatabaseMsg("OK", 10009));
    cmdCancel->setText(MoveDatabaseMsg("Cancel", 115));
    FillDatabaseCombo(cmbSource, Settings());
    FillDatabaseCombo(cmbDestination, Settings());
    // Nothing is preselected: a connection is opened only when the user picks a database.
    cmbSource->setCurrentIndex(-1);
    cmbDestination->setCurrentIndex(-1);
    for (QPushButton *b : {cmdMove, cmdRemove, cmdOK, cmdSave})
        b->setEnabled(false);
    DrawEmpty(picProg);
    if (!QFileInfo::exists(ProgramFile(QStringLiteral("Orvanta.dat")))) {
        ShowMessage(MoveDatabaseMsg("The 'Orvanta.dat' database is missing", 602) + QStringLiteral(" !"));
        return;
    }
    cmdMove->setToolTip(MoveDatabaseMsg("Add", 117));
    cmdRemove->setToolTip(MoveDatabaseMsg("Remove", 343));
    lbl1->setText(MoveDatabaseMsg("Including also notes", 626));
    lbl2->setText(MoveDatabaseMsg("Including measurements", 624));
    lbl3->setText(MoveDatabaseMsg("Only reference spectra", 625));
    ck1->setChecked(true);
    ck2->setChecked(true);
    ck3->setChecked(true);
    // setChecked does not send clicked, so ck2_Click has not run; the state it would give for a
    // checked ck2 is set here by hand.
    ck3->setEnabled(false);
    lbl3->setEnabled(false);
    m_loaded = true;
}

frmMoveDatabase::~frmMoveDatabase()
{
    // Either pointer is still null if its side was never chosen.
    for (auto *connection : {&SourceConnection, &DestinationConnection}) {
        if (*connection)
            (*connection)->Close();
    }
}

void frmMoveDatabase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // During a save the bar belongs to the copy in progress, so a show event must not clear it.
    if (!m_saving)
        DrawEmpty(picProg); // at the size the layout gave it
}

int frmMoveDatabase::exec()
{
    return m_loaded ? QDialog::exec() : QDialog::Rejected;
}

DbConnection &frmMoveDatabase::Settings() const
{
    return m_settings ? *m_settings : *CurrentDatabase.SettingsDatabase;
}

// Gives an empty string for a null item as well as for a node without a tag, so callers can
// compare with kNewTag directly.
QString frmMoveDatabase::NodeTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, kTreeTagRole).toString() : QString();
}

// Opens the database chosen on one side and shows its data and plants. With no choice made it
// returns at once and leaves that side untouched.
void frmMoveDatabase::ChooseDatabase(bool source)
{
    QComboBox *combo = source ? cmbSource : cmbDestination;
    if (combo->currentIndex() < 0)
        return;
    std::unique_ptr<DbConnection> &connection = source ? SourceConnection : DestinationConnection;
    QLabel *type = source ? lblSVTypeS : lblSVTypeD;
    QLabel *service = source ? lblSVNameS : lblSVNameD;
    QLabel *name = source ? lblDBNameS : lblDBNameD;
    QTreeWidget *tree = source ? tvTreeSource : tvTreeDestination;
    // Lives until the method returns, so it also covers the reading of the plants and the nested
    // call for the destination.
    BusyPointer busy;
    const qint32 registerId = combo->currentData().toInt();
    // Created at the first choice; later choices pass the existing object on to OpenNewConnection.
    if (!connection)
        connection = std::make_unique<DbConnection>();
    RegistrationInfo info;
    bool readOnly = false;
    const bool opened = OpenNewConnection(registerId, Settings(), connection, info, readOnly);
    type->setText(MoveDatabaseMsg("Server type", 546) + QStringLiteral(": ") + (opened ? info.ServerName : QString()));
    service->setText(MoveDatabaseMsg("Server/service name", 598) + QStringLiteral(": ") + (opened ? info.Service : QString()));
    QString database;
    QString tip;
    if (opened) {
        database = info.Name;
        // For a database file the label shows the short file name and the tool tip the full one.
        // For other kinds the tip stays empty, which also clears one left from an earlier choice.
        if (info.ServerKind == ServerKind::AccessFile) {
            database = FileBaseName(QFileInfo(info.Name).fileName());
            tip = info.Name;
        }
    }
    name->setText(MoveDatabaseMsg("Database name", 303) + QStringLiteral(": ") + database);
    name->setToolTip(tip);
    // The failed side ends up closed, with a single node that gets no key and so counts neither as
    // a plant nor as a machine.
    if (!opened) {
        connection->Close();
        tree->clear();
        auto *item = new QTreeWidgetItem(tree);
        item->setText(0, MoveDatabaseMsg("No active connection", 599));
        return;
    }
    FillTreePlants(*connection, tree, info.OrvantaName, 0, QString());
    // Once a source has opened, the destination is opened again too, if one is chosen. That call
    // passes false, so the recursion ends after one step.
    if (source)
        ChooseDatabase(false);
}

void frmMoveDatabase::cmbSource_Click()
{
    ChooseDatabase(true);
}

void frmMoveDatabase::cmbDestination_Click()
{
    ChooseDatabase(false);
}

void frmMoveDatabase::tvTreeSource_NodeClick()
{
    const QString key = SelectedKey(tvTreeSource);
    // The machines of a plant are read when its node is chosen: the key "I7" loads those of plant
    // 7. Other nodes only refresh the buttons.
    if (SourceConnection && key.startsWith(QLatin1Char('I')))
        FillTreeMachines(*SourceConnection, tvTreeSource, KeyNumber(key), 0);
    RefreshButoane();
}

void frmMoveDatabase::tvTreeDestination_NodeClick()
{
    const QString key = SelectedKey(tvTreeDestination);
    if (DestinationConnection && key.startsWith(QLatin1Char('I')))
        FillTreeMachines(*DestinationConnection, tvTreeDestination, KeyNumber(key), 0);
    RefreshButoane();
}

// Placing needs a plant selected in the destination and a machine in the source; removing needs a
// node placed by this window. Save and OK need both connections open and no save under way.
void frmMoveDatabase::RefreshButoane()
{
    const QString destination = SelectedKey(tvTreeDestination);
    cmdMove->setEnabled(destination.startsWith(QLatin1Char('I')) && SelectedKey(tvTreeSource).startsWith(QLatin1Char('M')));
    cmdRemove->setEnabled(destination.startsWith(QLatin1Char('N')));
    const bool open = SourceConnection && SourceConnection->IsOpen() && DestinationConnection && DestinationConnection->IsOpen();
    cmdOK->setEnabled(open && !m_saving);
    cmdSave->setEnabled(open && !m_saving);
}

// While all measurements are included, ck3 is forced on and locked; the user can change it only
// with ck2 off. Both states go to the copy as they stand.
void frmMoveDatabase::ck2_Click()
{
    const bool all = ck2->isChecked();
    ck3->setEnabled(!all);
    lbl3->setEnabled(!all);
    if (all)
        ck3->setChecked(true);
}

void frmMoveDatabase::cmdMove_Click()
{
    QTreeWidgetItem *plant = tvTreeDestination->currentItem();
    QTreeWidgetItem *machine = tvTreeSource->currentItem();
    // Checked again because the buttons are refreshed on node clicks, while the selection can also
    // move without one, as it does at the end of this method.
    if (!plant || !machine || !TreeNodeKeyOf(plant).startsWith(QLatin1Char('I'))
        || !TreeNodeKeyOf(machine).startsWith(QLatin1Char('M')))
        return;
    // Machine "M12" is placed as "N12". The whole destination tree is searched for that key, so a
    // machine can wait in one plant only, not in two.
    const QString key = QStringLiteral("N") + QString::number(KeyNumber(TreeNodeKeyOf(machine)));
    if (FindTreeNode(tvTreeDestination, key)) {
        ShowMessage(MoveDatabaseMsg("This machine already moved", 603) + QStringLiteral("!"));
        return;
    }
    // Created without a parent; the tree owns the node from addChild on, which is why the refusal
    // above comes before it.
    auto *placed = new QTreeWidgetItem;
    placed->setText(0, machine->text(0));
    placed->setData(0, TreeNodeKeyRole, key);
    placed->setData(0, kTreeTagRole, kNewTag);
    SetTreeNodePicture(placed, kWaitingMachinePicture);
    plant->addChild(placed);
    plant->setExpanded(true);
    // The selection moves to the next machine of the same plant, so pressing the button repeatedly
    // places them one after another. On the last one it stays.
    if (QTreeWidgetItem *parent = machine->parent()) {
        const int next = parent->indexOfChild(machine) + 1;
        if (next < parent->childCount())
            tvTreeSource->setCurrentItem(parent->child(next));
    }
}

void frmMoveDatabase::cmdRemove_Click()
{
    QTreeWidgetItem *item = tvTreeDestination->currentItem();
    if (!item || !TreeNodeKeyOf(item).startsWith(QLatin1Char('N')))
        return;
    // Deleting the item takes it out of its tree. No database is touched.
    delete item;
}

// Copies the waiting machines one by one and goes on after a refusal, so one failure does not hold
// up the rest. The message at the end names both groups.
void frmMoveDatabase::cmdSave_Click()
{
    if (!SourceConnection || !DestinationConnection || !SourceConnection->IsOpen() || !DestinationConnection->IsOpen())
        return;
    // Set before any event is handled: RefreshButoane then keeps Save and OK off, and showEvent
    // leaves the progress bar alone.
    m_saving = true;
    // Events are handled between the copies, and a click there must not change the trees or close
    // a connection that the loop is using.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdCancel, cmdOK, cmdSave, cmdMove, cmdRemove, cmbDestination,
                                                       cmbSource, tvTreeSource, tvTreeDestination})
        w->setEnabled(false);
    // The waiting nodes, collected before any event can add or remove one.
    QList<QTreeWidgetItem *> waiting;
    for (QTreeWidgetItemIterator it(tvTreeDestination); *it; ++it) {
        // The plant's key is read from the parent, so a node without one cannot be copied.
        if (NodeTag(*it) == kNewTag && (*it)->parent())
            waiting << *it;
    }
    MachineCopyOptions options;
    options.WithNotes = ck1->isChecked();
    options.WithMeasurements = ck2->isChecked();
    options.BaselinesOnly = ck3->isChecked();
    const MachineCopyProgress progress = [this](double fraction, const QString &caption) {
        DrawProgressBar(*picProg->canvas(), static_cast<float>(fraction), caption, kMoveDatabaseProgressColour, 0);
        picProg->repaint();
        return true;
    };
    int copied = 0;
    QStringList copiedNames, refusals;
    for (QTreeWidgetItem *node : std::as_const(waiting)) {
        QApplication::processEvents();
        // A node "N12" under "I7" copies machine 12 of the source into plant 7 of the destination.
        const qint32 machineKey = KeyNumber(TreeNodeKeyOf(node));
        const qint32 plantKey = KeyNumber(TreeNodeKeyOf(node->parent()));
        const QString name = node->text(0) + QStringLiteral(" (") + node->parent()->text(0) + QLatin1Char(')');
        QString reason;
        bool done = false;
        {
            // The block ends the busy pointer with each copy, before the next round handles
            // events.
            BusyPointer busy;
            done = CopyMachineToDatabase(*SourceConnection, machineKey, *DestinationConnection, plantKey, options,
                                         progress, &reason);
        }
        if (done) {
            // Without the tag a later save passes this node over. A refused one keeps its tag and
            // is tried again.
            node->setData(0, kTreeTagRole, QString());
            SetTreeNodePicture(node, kMachinePicture);
            ++copied;
            copiedNames << name;
        } else {
            refusals << name + QStringLiteral(": ") + reason;
        }
    }
    DrawEmpty(picProg);
    // Cleared before RefreshButoane, which reads it.
    m_saving = false;
    for (QWidget *w : std::initializer_list<QWidget *>{cmbDestination, cmbSource, cmdCancel, tvTreeSource, tvTreeDestination})
        w->setEnabled(true);
    RefreshButoane();
    // RefreshButoane has just enabled both, as the connections are open; they stay off until the
    // next node click refreshes them.
    cmdOK->setEnabled(false);
    cmdSave->setEnabled(false);
    // One mark after the loop is enough for all machines, and only the destination has gained
    // data.
    if (copied > 0)
        MarkAlarmStatusStale(*DestinationConnection);
    // What was copied, and why the others were not.
    const QString crlf = QStringLiteral("\r\n");
    // Put together from up to two parts: with two machines copied and one refused, the count and
    // the two names come first, then a blank line and the refusal with its reason. The text for an
    // empty list cannot meet either part, since nothing was tried.
    QString said;
    if (waiting.isEmpty())
        said = MoveDatabaseMsg("No machine was copied: none is placed in a plant of the destination database.", 14097);
    if (!copiedNames.isEmpty())
        said = QStringLiteral("%1 ").arg(copied)
            + (copied == 1 ? MoveDatabaseMsg("machine copied into", 14098) : MoveDatabaseMsg("machines copied into", 14099))
            + QLatin1Char(' ') + cmbDestination->currentText() + QLatin1Char(':') + crlf + copiedNames.join(crlf);
    if (!refusals.isEmpty())
        said += (said.isEmpty() ? QString() : crlf + crlf) + MoveDatabaseMsg("Not copied:", 14100) + crlf
            + refusals.join(crlf);
    ShowMessage(said);
}

// Closes the window even if some machines were refused; cmdSave_Click has reported them before
// that.
void frmMoveDatabase::cmdOK_Click()
{
    cmdSave_Click();
    cmdCancel_Click();
}

void frmMoveDatabase::cmdCancel_Click()
{
    reject();
}

void ShowMoveDatabase()
{
    // Lives on the stack, so its destructor closes both connections as soon as exec() has
    // returned.
    frmMoveDatabase window(MainWindowOwner());
    window.exec();
}
