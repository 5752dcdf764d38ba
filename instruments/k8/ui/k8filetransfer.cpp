/*
 * Pairs a measurement file from the list with a node of the plant tree and stores it in the
 * database. The rows of ListView1 carry the data of the files: ItemOf reads an item out of a row,
 * and a change counts only once ApplyItem has written it back. Clicks in the list and the tree
 * lead to CheckButtonTransfer, which decides whether the current pair may be transferred.
 * cmdTransfer_Click then runs K8TransferFile, the AfterTransfer hook and MatchStored in that
 * order. Closing prints the report if it is ticked and runs the alarm step if a transfer was
 * attempted.
 */
#include "instruments/k8/ui/k8filetransfer.h"

#include "common/programicons.h"
#include "common/ui/folderstatusbar.h"
#include "common/ui/listcolumns.h"
#include "common/bytecodec.h"
#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementfiles.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/k8/ui/frmK8MeasurementInfo.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

QString K8filetransferMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

QIcon K8ListIcon(int index)
{
    if (index == 1)
        return ProgramIcon(QStringLiteral("dialog-error"));
    if (index == 2)
        return ProgramIcon(QStringLiteral("dialog-warning"));
    if (index == 19)
        return ProgramIcon(QStringLiteral("media-flash"), ProgramIcon(QStringLiteral("text-x-generic")));
    if (index == 20)
        return ProgramIcon(QStringLiteral("emblem-important"));
    // Between 3 and 18 the parity chooses the picture: 4 gets the emblem, 5 the plain text file.
    // Numbers outside 1 to 20 end in an empty icon.
    if (index >= 3 && index <= 18)
        return index % 2 == 0 ? ProgramIcon(QStringLiteral("emblem-default"))
                              : ProgramIcon(QStringLiteral("text-x-generic"));
    return QIcon();
}

K8FileTransferWindow::K8FileTransferWindow(bool card, QWidget *parent) : QWidget(parent), m_card(card)
{
    // The connection is handed over as a function, so it is looked up when that function is called
    // and not while the window is being built.
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return *CurrentDatabase.Connection; });
    Reports = TheService<TransferReports>();
    // The questions and messages are replaceable function members. Each default reads
    // windowTitle() when it is called, because the title is set only after construction.
    AskYesNo = [this](const QString &question) {
        return QMessageBox::warning(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    AskDelete = [this](const QString &question) {
        return QMessageBox::question(this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) { QMessageBox::critical(this, windowTitle(), text); };

    Combo2 = new QComboBox(this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, move events would arrive only while a button is held, and eventFilter
    // could not drop the tooltip when the pointer leaves the pressed row.
    ListView1->setMouseTracking(true);
    ListView1->header()->setSectionsClickable(true);
    tvTreeView = new QTreeWidget(this);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    cmdTransfer = new QToolButton(this);
    cmdTransfer->setObjectName(QStringLiteral("cmdTransfer"));
    cmdTransfer->setIcon(ProgramIcon(QStringLiteral("go-next")));
    cmdTransfer->setIconSize(QSize(32, 32));
    cmdTransfer->setToolTip(K8filetransferMsg("Transfer", 1));
    cmdTransfer->setEnabled(false);
    cmdFileInfo = new QPushButton(K8filetransferMsg("Info", 9339), this);
    cmdFileInfo->setObjectName(QStringLiteral("cmdFileInfo"));
    cmdFileInfo->setToolTip(K8filetransferMsg("Show file info", 9382));
    cmdFileInfo->setIcon(ProgramIcon(QStringLiteral("dialog-information")));
    cmdExit = new QPushButton(K8filetransferMsg("Exit", 21), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdExit->setIcon(ProgramIcon(QStringLiteral("application-exit")));
    Check1 = new QCheckBox(K8filetransferMsg("Update alarms", 9099), this);
    ckAutoReport = new QCheckBox(K8filetransferMsg("Automatic Alarm Report", 349), this);
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    StatusBar1 = new FolderStatusBar(this);
    StatusPicture = StatusBar1->PictureLabel;
    StatusText = StatusBar1->TextLabel;

    // Taken once at opening, so the imports of this window and the report printed at closing share
    // one transfer date.
    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());

    // Clicks, keys, expanding and collapsing all lead to NodeAction, which works on the tree's
    // current node whichever node the signal names.
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { NodeAction(); });
    NodeClickByKeys(tvTreeView, [this](QTreeWidgetItem *) { NodeAction(); });
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { NodeAction(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { NodeAction(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { ListView1_Click(); });
    // This signal also comes when code changes the current row, so SelectRow refreshes the
    // Transfer button without a click.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { CheckButtonTransfer(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // One direction serves all columns and turns round at each header click, even when the
        // click is on another column.
        m_sortAscending = !m_sortAscending;
        // Sorted once a click: switching the view's own sorting off would
        // also make the header unclickable.
        ListView1->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // The activated signal reports only a choice by the user, so FillKinds can set the index
    // without setting off KindChanged.
    connect(Combo2, &QComboBox::activated, this, [this] { KindChanged(); });
    connect(cmdTransfer, &QToolButton::clicked, this, &K8FileTransferWindow::cmdTransfer_Click);
    connect(cmdFileInfo, &QPushButton::clicked, this, &K8FileTransferWindow::cmdFileInfo_Click);
    // Inside the main window the MDI frame goes with the window.
    connect(cmdExit, &QPushButton::clicked, this, [this] { UnloadWindow(this); });
    // Mouse events of an item view arrive at its viewport, so a filter on the tree widget itself
    // would miss them.
    ListView1->viewport()->installEventFilter(this);
}

void K8FileTransferWindow::FillKinds()
{
    // The number attached to each entry, not its place or text, is what Kind() casts to
    // MeasurementFileKind, so these numbers must agree with that enumeration.
    Combo2->clear();
    Combo2->addItem(K8filetransferMsg("Spectrum Data", 352), 0);
    Combo2->addItem(K8filetransferMsg("Evelope", 10048), 1);
    Combo2->addItem(K8filetransferMsg("Coast down", 35), 2);
    Combo2->addItem(K8filetransferMsg("Balancing Data", 353), 3);
    Combo2->setCurrentIndex(0);
}

void K8FileTransferWindow::LayOut(QLayout *top, QLayout *listColumn, const QList<QWidget *> &buttons,
                                  const QList<QWidget *> &checks)
{
    // A listColumn passed in must already hold ListView1, as the list is added here only when
    // there is none. The Exit button is always placed at the right end and does not belong in the
    // buttons argument. Call this once per window, since it installs the window's top layout.
    auto *middle = new QHBoxLayout;
    if (listColumn != nullptr)
        middle->addLayout(listColumn, 1);
    else
        middle->addWidget(ListView1, 1);
    middle->addWidget(tvTreeView, 1);
    auto *checkColumn = new QVBoxLayout;
    for (QWidget *check : checks)
        checkColumn->addWidget(check);
    auto *bottom = new QHBoxLayout;
    for (QWidget *button : buttons)
        bottom->addWidget(button);
    bottom->addLayout(checkColumn);
    bottom->addStretch();
    bottom->addWidget(cmdExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addWidget(picProg1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);
    // The size is converted from twips: 7755 / 15 by 6660 / 15 gives 517 by 444 pixels.
    resize(int(7755 / 15.0), int(6660 / 15.0));
}

DbConnection &K8FileTransferWindow::Db() const
{
    // Looked up at every call, so the window follows a change of the current connection. The
    // pointer is not tested: a connection must exist before any caller gets here.
    return *CurrentDatabase.Connection;
}

MeasurementFileKind K8FileTransferWindow::Kind() const
{
    // An empty combo yields 0, and the bounds keep the result within 0 to 3, so callers can use it
    // as an index into tables of four.
    return static_cast<MeasurementFileKind>(qBound(0, Combo2->currentData().toInt(), 3));
}

MeasurementFileItem K8FileTransferWindow::ItemOf(const QTreeWidgetItem *row)
{
    // The result is a copy, and a null row gives a default item. Path, date, tag and icon number
    // sit under roles of the name column; the rest is read back from the visible or hidden cell
    // texts.
    MeasurementFileItem item;
    if (row == nullptr)
        return item;
    item.Path = row->data(ColName, PathRole).toString();
    item.Date = row->data(ColName, DateRole).toDouble();
    item.Tag = row->data(ColName, TagRole).toString();
    item.SmallIcon = row->data(ColName, IconRole).toInt();
    item.Text = row->text(ColName);
    item.DateText = row->text(ColDate);
    item.Channels = row->text(ColChannels);
    item.Flag = row->text(ColFlag);
    item.KindCode = row->text(ColType);
    return item;
}

void K8FileTransferWindow::ApplyItem(QTreeWidgetItem *row, const MeasurementFileItem &item) const
{
    row->setData(ColName, PathRole, item.Path);
    row->setData(ColName, DateRole, item.Date);
    row->setData(ColName, TagRole, item.Tag);
    // The icon is fetched only for a new number or a row that has none yet, which spares repeated
    // lookups when thousands of rows are written back.
    if (row->data(ColName, IconRole).toInt() != item.SmallIcon || row->icon(ColName).isNull()) {
        row->setData(ColName, IconRole, item.SmallIcon);
        row->setIcon(ColName, K8ListIcon(item.SmallIcon));
    }
    row->setText(ColName, item.Text);
    row->setText(ColDate, item.DateText);
    row->setText(ColChannels, item.Channels);
    row->setText(ColFlag, item.Flag);
    row->setText(ColType, item.KindCode);
}

QList<MeasurementFileItem> K8FileTransferWindow::Items() const
{
    QList<MeasurementFileItem> items;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        items << ItemOf(ListView1->topLevelItem(i));
    return items;
}

void K8FileTransferWindow::SetItems(const QList<MeasurementFileItem> &items)
{
    // Clearing deletes the rows, so row pointers taken earlier are invalid from here on. Each new
    // row is appended to the list, and owned by it, through its constructor argument.
    ListView1->clear();
    for (const MeasurementFileItem &item : items) {
        auto *row = new QTreeWidgetItem(ListView1);
        ApplyItem(row, item);
    }
}

QTreeWidgetItem *K8FileTransferWindow::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = ListView1->selectedItems();
    // A current row stands in when nothing is selected. The result is null only if there is
    // neither.
    return selected.isEmpty() ? ListView1->currentItem() : selected.first();
}

void K8FileTransferWindow::SelectRow(int index)
{
    // An index outside the list gives null and changes nothing, so callers may pass one past the
    // end.
    if (QTreeWidgetItem *row = ListView1->topLevelItem(index)) {
        ListView1->setCurrentItem(row);
        row->setSelected(true);
    }
}

void K8FileTransferWindow::MatchStored()
{
    QList<MeasurementFileItem> items = Items();
    if (items.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MatchFilesToStoredMeasurements(Db(), items);
    QApplication::restoreOverrideCursor();
    // The items are written back by position, so the matching must keep their number and order,
    // and the rows must not be re-sorted in between.
    for (int i = 0; i < items.size(); ++i)
        ApplyItem(ListView1->topLevelItem(i), items.at(i));
}

void K8FileTransferWindow::FillHeaderListView1()
{
    ListView1->clear();
    QStringList headers{K8filetransferMsg("Name", 124), K8filetransferMsg("Date", 279), K8filetransferMsg("No. channels", 416), QStringLiteral("Flag"),
                        QStringLiteral("Type")};
    if (m_card)
        headers << QStringLiteral("Notes");
    ListView1->setColumnCount(static_cast<int>(headers.size()));
    ListView1->setHeaderLabels(headers);
    // The dates are shown whole, whatever the font; the names too.
    ListView1->header()->setSectionResizeMode(ColDate, QHeaderView::ResizeToContents);
    KeepColumnFractions(ListView1, {0.36, 0.44, 0.14}, ColName);
    // The columns from ColFlag on are hidden but needed: ItemOf reads the flag and the kind code
    // from their texts.
    for (int c = ColFlag; c < headers.size(); ++c)
        ListView1->setColumnHidden(c, true);
}

void K8FileTransferWindow::ShowPlantTree()
{
    FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
}

void K8FileTransferWindow::ShowMachineTree()
{
    ShowPlantTree();
    // The plants are gathered before any is filled, because filling adds nodes to the tree that
    // the iterator is still walking.
    QList<QTreeWidgetItem *> plants;
    for (QTreeWidgetItemIterator it(tvTreeView); *it != nullptr; ++it) {
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
            plants << *it;
    }
    for (QTreeWidgetItem *plant : plants) {
        tvTreeView->setCurrentItem(plant);
        // A node key is a letter followed by a number: "I12" is a plant, and mid(1) gives 12.
        FillTreeMachines(Db(), tvTreeView, TreeNodeKeyOf(plant).mid(1).toInt(), CurrentFilter.RRID);
    }
    CheckButtonTransfer();
}

// Acts on the first letter of the current node's key. A machine or plant may get its next level
// filled in, and the assignments shown in the list may be cleared. Other keys, such as "D" for a
// direction, leave the marks alone and only refresh the Transfer button.
void K8FileTransferWindow::NodeAction()
{
    QTreeWidgetItem *node = tvTreeView->currentItem();
    const QString key = TreeNodeKeyOf(node);
    const bool balancing = Kind() == MeasurementFileKind::Balancing;
    auto clearMarks = [this] {
        QList<MeasurementFileItem> items = Items();
        ClearFileAssignments(items);
        for (int i = 0; i < items.size(); ++i)
            ApplyItem(ListView1->topLevelItem(i), items.at(i));
    };
    if (key.startsWith(QLatin1Char('M'))) {
        // For files other than balancing, a machine click clears the marks in the files windows
        // but keeps them in the card window.
        if (!balancing) {
            FillTreePoints(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
            if (!m_card)
                clearMarks();
        } else if (m_card || Collector == MeasurementFileCollector::K9) {
            // The K8 files window alone keeps the marks on a machine click.
            clearMarks();
        }
    } else if (key.startsWith(QLatin1Char('I'))) {
        FillTreeMachines(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
        clearMarks();
    } else if (key.startsWith(QLatin1Char('R'))) {
        clearMarks();
    }
    // This comes last because the button depends on the tags and icons that clearing may just have
    // changed.
    CheckButtonTransfer();
}

// Besides setting the button, this updates the mark of a balancing row. Icon 20 with a machine
// number in Tag means that the chosen machine already has a record of that date; icon 19 means
// that none was found.
void K8FileTransferWindow::CheckButtonTransfer()
{
    bool enabled = false;
    QTreeWidgetItem *row = SelectedRow();
    QTreeWidgetItem *node = tvTreeView->currentItem();
    if (row != nullptr) {
        MeasurementFileItem item = ItemOf(row);
        const QString key = TreeNodeKeyOf(node);
        const int image = node != nullptr ? node->data(0, TreePictureRole).toInt() : 0;
        if (item.KindCode == QLatin1String("BA")) {
            // An earlier mark belongs to the machine chosen before, so it is taken back first. If
            // "M7" has a record the row gets Tag "7" and icon 20; moving on to "M8" without one
            // returns it to 19 and an empty tag.
            if (item.SmallIcon == 20) {
                item.Tag.clear();
                item.SmallIcon = 19;
            }
            enabled = TransferAllowed(item, key, image);
            if (enabled && item.SmallIcon == 19) {
                const qint32 machine = key.mid(1).toInt();
                // A failed query counts as no record here.
                if (HasBalancingRecord(Db(), machine, item.Date).ValueOr(false)) {
                    item.Tag = QString::number(machine);
                    item.SmallIcon = 20;
                }
            }
            ApplyItem(row, item);
        } else {
            enabled = TransferAllowed(item, key, image);
        }
    }
    cmdTransfer->setEnabled(enabled);
}

// Returns -1 without a row, 0 for a file that passed and the check's code otherwise. The code is
// also left in the shared CurrentFileHeader.
int K8FileTransferWindow::CheckSelectedFile()
{
    QTreeWidgetItem *row = SelectedRow();
    if (row == nullptr)
        return -1;
    MeasurementFileItem item = ItemOf(row);
    const bool balancing = Kind() == MeasurementFileKind::Balancing;
    const MeasurementFileRead read = balancing ? CheckBalancingFile(item.Path) : CheckMeasurementFile(item.Path);
    CheckButtonTransfer();
    if (read.Code != 0) {
        // CheckButtonTransfer may have rewritten the row, so the item is read again before the
        // failure icon is set. The button is switched off last, or that call's decision would
        // stand for a bad file.
        item = ItemOf(row);
        item.SmallIcon = read.Code == FileCheckCode::BadCheckValue ? 1 : 2;
        ApplyItem(row, item);
        cmdTransfer->setEnabled(false);
    }
    CurrentFileHeader.FileMark = read.Code;
    return read.Code;
}

void K8FileTransferWindow::ListView1_Click()
{
    DrawProgress(0);
    if (ListView1->topLevelItemCount() == 0) {
        cmdFileInfo->setEnabled(false);
        cmdTransfer->setEnabled(false);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = CheckSelectedFile();
    // Failure codes pass this test too, so the info command stays usable for a file that did not
    // pass. Only a missing row is excluded.
    if (result >= 0) {
        if (!m_card)
            cmdFileInfo->setEnabled(true);
        // Existing() is asked rather than Instance(), because a click in the list should refresh
        // an info window that is already visible but not open one.
        frmK8MeasurementInfo *info = frmK8MeasurementInfo::Existing();
        if (info != nullptr && info->isVisible()) {
            info->setFilename(ItemOf(SelectedRow()).Path);
            info->setFileType(KindInfo(Kind()).FileType);
            info->RefreshData();
        }
    }
    QApplication::restoreOverrideCursor();
}

void K8FileTransferWindow::cmdFileInfo_Click()
{
    QTreeWidgetItem *row = SelectedRow();
    if (row == nullptr)
        return;
    const QString path = ItemOf(row).Path;
    if (m_card) {
        // The card window's command only reads: it changes neither icon nor button.
        const MeasurementFileRead read = Kind() == MeasurementFileKind::Balancing ? CheckBalancingFile(path)
                                                                                  : CheckMeasurementFile(path);
        CurrentFileHeader.FileMark = read.Code;
    } else {
        CheckSelectedFile();
    }
    frmK8MeasurementInfo *info = frmK8MeasurementInfo::Instance();
    // Name and type have to be set before RefreshData, which fills the window for them.
    info->setFilename(path);
    info->setFileType(KindInfo(Kind()).FileType);
    info->RefreshData();
    info->show();
    info->raise();
}

// Imports the row's file onto the current tree node. Started says that an import was attempted,
// Stored that it succeeded, and Rows holds the key and date pairs that RowsStored looks up.
// Without a row or a node, or after a refused overwrite, the outcome comes back with nothing
// started.
K8FileTransferWindow::TransferOutcome K8FileTransferWindow::K8TransferFile(QTreeWidgetItem *row)
{
    TransferOutcome outcome;
    // The button stays off for the whole transfer; cmdTransfer_Click has it judged again at the
    // end.
    cmdTransfer->setEnabled(false);
    QTreeWidgetItem *node = tvTreeView->currentItem();
    if (row == nullptr || node == nullptr)
        return outcome;
    MeasurementFileItem item = ItemOf(row);
    const QString key = TreeNodeKeyOf(node);
    const MeasurementFileKind kind = Kind();
    K8ImportResult result;
    bool measurement = kind != MeasurementFileKind::Balancing;
    if (measurement) {
        const quint8 channel = ChannelOfKindCode(item.KindCode);
        qint32 direction = key.mid(1).toInt();
        // A triaxial file goes onto the group of the chosen direction: its
        // first direction is DirectionID - TriaxialNo as the database holds it.
        if (channel == 3) {
            const DbResult<QVector<qint32>> group = TriaxialGroupMembers(Db(), direction);
            // If the group cannot be read or is empty, the chosen direction itself remains the
            // start.
            if (group && !group->isEmpty())
                direction = group->first();
        }
        switch (kind) {
        case MeasurementFileKind::Spectra:
            result = ImportSpectraFile(Db(), item.Path, channel, direction, TransferDate, Collector);
            break;
        case MeasurementFileKind::Envelope:
            result = ImportEnvelopeFile(Db(), item.Path, channel, direction, TransferDate, Collector);
            break;
        // Only coast-down files reach this branch, as balancing files were separated above. This
        // import takes no Collector.
        default:
            result = ImportCoastDownFile(Db(), item.Path, channel, direction, TransferDate);
            break;
        }
        // Counted even when the import failed, so RunClosing runs the alarm step after any
        // attempt.
        ++MeasurementTransferCount;
        outcome.Started = true;
        outcome.Stored = result.IsStored();
        // Dates are counted in days, so 1.0 / 86400.0 is one second: on channel 2 a header time of
        // 12:00:00 is looked up as 12:00:01.
        const double date = channel == 2 ? CurrentFileHeader.MeasDate + 1.0 / 86400.0 : CurrentFileHeader.MeasDate;
        // A triaxial file fills three consecutive directions: if the group starts at 41, the rows
        // are 41, 42 and 43 with the same date.
        for (int i = 0; i < (channel == 3 ? 3 : 1); ++i)
            outcome.Rows << qMakePair(direction + i, date);
    } else {
        const qint32 machine = key.mid(1).toInt();
        bool import = true;
        // The question is asked only when a record exists for this machine and date. Without an
        // AskYesNo function the answer counts as no, so nothing is overwritten unasked.
        if (HasBalancingRecord(Db(), machine, item.Date).ValueOr(false))
            import = AskYesNo && AskYesNo(K8filetransferMsg("A balancing file exist", 9385) + QStringLiteral("!\n")
                                          + K8filetransferMsg("Overwrite it", 9344) + QLatin1Char('?'));
        if (import) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            const WriteOutcome written = ImportBalancingFile(Db(), item.Path, machine, item.Date);
            QApplication::restoreOverrideCursor();
            ++BalancingTransferCount;
            outcome.Started = true;
            outcome.Stored = written.IsWritten();
            outcome.Rows << qMakePair(machine, item.Date);
            if (!written.IsWritten() && ShowMessage)
                ShowMessage(written.Reason);
        }
    }
    if (outcome.Stored) {
        item.Flag = QStringLiteral("1");
        ApplyItem(row, item);
    }
    // The import is already finished here; these steps only let the bar run to its end, with waits
    // of about 0.3 seconds in total.
    for (const float fraction : {0.8f, 0.9f, 1.0f}) {
        DrawProgress(fraction);
        WaitSeconds(0.1f);
    }
    // Balancing files have reported their failure above and never fill result, so they must be
    // kept out of this test.
    if (measurement && !result.IsStored()) {
        item = ItemOf(row);
        item.SmallIcon = result.Status == ImportStatus::BadCheckValue ? 1 : 2;
        ApplyItem(row, item);
        if (ShowMessage)
            ShowMessage(ImportResultMessage(result));
    }
    return outcome;
}

bool K8FileTransferWindow::RowsStored(const TransferOutcome &outcome, MeasurementFileKind kind)
{
    if (!outcome.Stored || outcome.Rows.isEmpty())
        return false;
    // Every row must be found, so a triaxial file counts as stored only with all three directions
    // present. A failed query counts as not found.
    for (const auto &[key, date] : outcome.Rows) {
        DbResult<bool> found = false;
        switch (kind) {
        case MeasurementFileKind::Spectra:
            found = MeasurementStoredAt(Db(), StoredFileTable::Spectra, key, date);
            break;
        case MeasurementFileKind::Envelope:
            found = MeasurementStoredAt(Db(), StoredFileTable::Envelope, key, date);
            break;
        case MeasurementFileKind::CoastDown:
            found = MeasurementStoredAt(Db(), StoredFileTable::CoastDown, key, date);
            break;
        case MeasurementFileKind::Balancing:
            found = HasBalancingRecord(Db(), key, date);
            break;
        }
        if (!found.ValueOr(false))
            return false;
    }
    return true;
}

void K8FileTransferWindow::cmdTransfer_Click()
{
    QTreeWidgetItem *row = SelectedRow();
    if (row == nullptr)
        return;
    const int index = ListView1->indexOfTopLevelItem(row);
    const TransferOutcome outcome = K8TransferFile(row);
    // The hook may change the selection or the list, so the position was taken beforehand and the
    // row pointer is not used again after this call.
    AfterTransfer(index, outcome);
    MatchStored();
    DrawProgress(0);
    CheckButtonTransfer();
}

void K8FileTransferWindow::PressRow(QTreeWidgetItem *row)
{
    ListView1->setToolTip(QString());
    if (row == nullptr)
        return;
    const MeasurementFileItem item = ItemOf(row);
    // On other rows the tag is a direction number, but on balancing rows it is a machine number,
    // which must not be looked up as a direction.
    if (item.Tag.trimmed().isEmpty() || item.KindCode == QLatin1String("BA"))
        return;
    const qint32 direction = item.Tag.trimmed().toInt();
    QTreeWidgetItem *node = FindTreeNode(tvTreeView, QStringLiteral("D") + QString::number(direction));
    // The node may be absent because its branch has not been filled. The card window then gives
    // up, while the files window still shows the direction's names as a tooltip.
    if (node == nullptr && m_card)
        return;
    ListView1->setToolTip(GetDirectionNames(Db(), direction));
    if (node != nullptr) {
        // Making a node current can open its parents, and the resulting itemExpanded would run
        // NodeAction, which might clear the very marks being followed.
        const QSignalBlocker block(tvTreeView);
        tvTreeView->setCurrentItem(node);
    }
    m_pressedItem = row;
}

// Only watches the list's mouse events and passes them on to the base class, so normal selection
// and clicking still work.
bool K8FileTransferWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                PressRow(ListView1->itemAt(mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseMove) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QTreeWidgetItem *over = ListView1->itemAt(mouse->position().toPoint());
            if (over == nullptr || over != m_pressedItem)
                ListView1->setToolTip(QString());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            QTreeWidgetItem *under = ListView1->itemAt(mouse->position().toPoint());
            if (under != nullptr) {
                const int index = ListView1->indexOfTopLevelItem(under);
                // A release in the lower half brings the next row into view, one in the upper half
                // the previous row. In a viewport 300 pixels high, a release at y = 200 on row 7
                // scrolls to row 8; past either end there is no neighbour and nothing moves.
                const bool lower = mouse->position().y() > ListView1->viewport()->height() / 2;
                if (QTreeWidgetItem *neighbour = ListView1->topLevelItem(lower ? index + 1 : index - 1))
                    ListView1->scrollToItem(neighbour);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void K8FileTransferWindow::RunClosing()
{
    // A window can receive more than one close event, but the report and the alarm step must run
    // only once.
    if (m_closed)
        return;
    m_closed = true;
    if (ckAutoReport->isChecked() && Reports != nullptr)
        Reports->PrintTransferReport(0, TransferDate, 5);
    // The counts include failed attempts. The checkbox does not decide whether the step runs; its
    // state is passed on to it.
    if (MeasurementTransferCount + BalancingTransferCount > 0)
        Alarms.Run(Check1->isChecked());
    frmK8MeasurementInfo::UnloadShared();
}

void K8FileTransferWindow::closeEvent(QCloseEvent *event)
{
    RunClosing();
    QWidget::closeEvent(event);
}

void K8FileTransferWindow::DrawProgress(float fraction)
{
    // Callers pass fractions from 0 to 1, with 0 to reset the bar. Without a canvas the drawing is
    // skipped.
    if (auto canvas = picProg1->canvas())
        DrawProgressBar(*canvas, fraction, QStringLiteral("*"), RGB(0, 0, 192), 0);
    picProg1->update();
}

void K8FileTransferWindow::SetStatus(const QString &text, int picture)
{
    StatusBar1->Show(text, picture);
}
