/*
 * Runs the window that lists the records of one transfer file beside the plant tree and imports
 * them by button or by drag. Keys tie the parts together: the first letter of a row or node key
 * gives its kind, the rest its id. FillList reads a file into the shared handle m_file, and
 * showing notes, importing and deleting all go through that handle. The button and the drop both
 * end in ImportSelected, which removes the row once the record has left the file. RunClosing does
 * the work due after the imports, once per window.
 */
#include "instruments/transfer/ui/frmFileTransfer.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/measurementlists.h"
#include "database/transferfile.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/measurementlistwidget.h"
#include "instruments/transfer/transferimport.h"
#include "instruments/transfer/ui/frmQMSpectru.h"
#include "instruments/transfer/ui/frmQMTextShow.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QToolButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

// A pixel is 15 twips here, and the 0.5 rounds to the nearest one: 1900 twips are 126.67 pixels
// and give 127. Meant for values that are not negative.
int Px(double twips)
{
    return int(twips / 15.0 + 0.5);
}

QString Text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// The QPointer turns null by itself when the window is destroyed, so Instance() never returns a
// dead window.
QPointer<frmFileTransfer> &TheWindow()
{
    static QPointer<frmFileTransfer> window;
    return window;
}

// The busy pointer for the life of a scope.
class BusyPointer
{
public:
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
    // on every return path, and copying is barred because a copy would restore twice.
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// An empty key gives the null character, which matches none of the letters compared with it, so
// callers need no separate test.
QChar Letter(const QString &key)
{
    return key.isEmpty() ? QChar() : key.at(0);
}

qint32 RecordIdOf(const QString &key)
{
    // "K12" gives 12; a key without a number after its letter gives 0.
    return key.mid(1).toInt();
}

bool IsNote(QChar letter)
{
    return letter == QLatin1Char('B') || letter == QLatin1Char('A');
}

// An empty string means that the drag carries no transfer record, whether the mime data is null,
// has another format or holds an empty key. The three drag handlers of the tree rely on this one
// test.
QString DraggedRecord(const QMimeData *mime)
{
    const QString type = QString::fromLatin1(TransferRecordList::kRecordMimeType);
    return mime != nullptr && mime->hasFormat(type) ? QString::fromUtf8(mime->data(type)) : QString();
}

// A button with its picture above its caption, at its place in twips; where
// the twips are too narrow for the caption in the user's font, as wide as the
// caption needs.
QToolButton *Button(QWidget *parent, const QString &caption, const char *icon, int left, int top, int width, int height)
{
    auto *b = new QToolButton(parent);
    b->setText(caption);
    b->setIcon(ProgramIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Asked for after the text, icon and style are set, since the hint depends on all three.
    const QSize hint = b->sizeHint();
    b->setGeometry(Px(left), Px(top), std::max(Px(width), hint.width()), std::max(Px(height), hint.height()));
    return b;
}

// A check box with its box right of its text, its right edge at `right`
// (twips), as wide as its text needs where `width` is too narrow.
void PlaceCheckBox(QCheckBox *box, int right, int top, int width, int height)
{
    // A wider box keeps its right edge and grows to the left.
    const int w = std::max(Px(width), box->sizeHint().width());
    box->setGeometry(Px(right) - w, Px(top), w, std::max(Px(height), box->sizeHint().height()));
}

} // namespace

// ---------------------------------------------------------------- list and tree

const char *const TransferRecordList::kRecordMimeType = "application/x-orvanta-transfer-record";

// Replaces the drag of QTreeWidget, so that the drag carries the key of the current row instead of
// the item data. The key is enough because the window looks the record up in its own file.
void TransferRecordList::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *row = currentItem();
    if (row == nullptr)
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRecordMimeType), row->data(0, TreeNodeKeyRole).toString().toUtf8());
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    // The window's DragPicture also arms the drag, so it has to run before exec.
    if (DragPicture) {
        const QPixmap picture = DragPicture();
        drag->setPixmap(picture);
        // The picture hangs a tenth of its size below and right of the pointer.
        drag->setHotSpot(QPoint(-picture.width() / 10, -picture.height() / 10));
    }
    // exec returns when the drag is over. A drop on the tree is therefore handled inside this
    // call, and DragEnded comes after it and clears what an abandoned drag left armed.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (DragEnded)
        DragEnded();
}

void TransferTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (DraggedRecord(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

// Every place on the tree accepts the record while it moves; whether the node under it fits is
// decided after the drop.
void TransferTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (DraggedRecord(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TransferTree::dropEvent(QDropEvent *event)
{
    // Without a Dropped handler nothing would take the record, so the drop is refused.
    if (DraggedRecord(event->mimeData()).isEmpty() || !Dropped) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The position may lie on no node; DropOnTree gets a null item then and does nothing with it.
    Dropped(event->position().toPoint());
}

// ---------------------------------------------------------------- the window

frmFileTransfer *frmFileTransfer::Instance()
{
    return TheWindow();
}

frmFileTransfer::frmFileTransfer(QWidget *parent, DbConnection *connection)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_connection(connection)
{
    TheWindow() = this;
    // The connection is passed as a function, so Db() is evaluated when the protocol asks for it
    // and not while the window is being built.
    Closing = DefaultAlarmClosingProtocol([this]() -> DbConnection & { return Db(); });
    PrintTransferReport = [](quint8 alarmKind, double transDate, qint32 rows) {
        // The service is looked up at the time of printing; when none is registered, no report is
        // printed.
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(alarmKind, transDate, rows);
    };
    // The deletion question carries the exclamation mark.
    Ask = [this](const QString &question) {
        return QMessageBox::warning(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes)
            == QMessageBox::Yes;
    };

    // Load.
    ImportedCount = 0;
    // While this is set, tvTreeView_NodeClick returns at once, so filling the tree does not run
    // the node handling.
    FormLoading = true;
    setFixedSize(Px(7740), Px(4095));
    setWindowTitle(Text("Transfer", 28));

    lvListView = new TransferRecordList(this);
    lvListView->setGeometry(Px(60), Px(60), Px(3495), Px(3195));
    lvListView->setRootIsDecorated(false);
    lvListView->setUniformRowHeights(true);
    lvListView->setSelectionMode(QAbstractItemView::SingleSelection);
    lvListView->setDragEnabled(true);
    lvListView->setDragDropMode(QAbstractItemView::DragOnly);
    lvListView->header()->setSectionsClickable(true);
    lvListView->DragPicture = [this] { return DragImage(); };
    lvListView->DragEnded = [this] { RecordDragArmed = false; };
    // Mouse events arrive at the viewport and key events at the list itself, so eventFilter has to
    // watch both.
    lvListView->viewport()->installEventFilter(this);
    lvListView->installEventFilter(this);
    // The list's columns before any file is listed.
    lvListView->setHeaderLabels({Text("Date", 279), Text("Destination", 597)});
    lvListView->setColumnWidth(0, Px(1900));

    tvTreeView = new TransferTree(this);
    tvTreeView->setGeometry(Px(3660), Px(60), Px(3975), Px(3195));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setAcceptDrops(true);
    tvTreeView->setDragDropMode(QAbstractItemView::DropOnly);
    tvTreeView->Dropped = [this](const QPoint &at) { DropOnTree(tvTreeView->itemAt(at)); };

    cmdDelete = Button(this, Text("Delete", 118), "edit-delete", 60, 3360, 828, 672);
    cmdShow = Button(this, Text("Show", 120), "document-print-preview", 900, 3360, 828, 672);
    cmdFile = Button(this, Text("File", 268), "document-open", 1740, 3360, 828, 672);
    cmdTransfer = Button(this, Text("Transfer", 28), "go-next", 2730, 3360, 828, 672);
    // A button widened for its caption pushes the next one along.
    QToolButton *before = cmdDelete;
    // With its 55 pixels, cmdDelete covers 4 to 58, and cmdShow stays at 60. Widened to 70 it ends
    // at 73, and cmdShow moves to 75. Each button is compared with the one before it after that
    // one was moved, so a shift carries on to the right.
    for (QToolButton *b : {cmdShow, cmdFile, cmdTransfer}) {
        b->move(std::max(b->x(), before->geometry().right() + 1 + Px(12)), b->y());
        before = b;
    }
    cmdExit = Button(this, Text("Exit", 21), "application-exit", 6720, 3360, 945, 672);
    // A widened button keeps its right edge and grows to the left.
    cmdExit->move(Px(6720 + 945) - cmdExit->width(), cmdExit->y());
    Check1 = new QCheckBox(Text("Update alarms", 9099), this);
    Check1->setLayoutDirection(Qt::RightToLeft);
    PlaceCheckBox(Check1, 4080 + 2445, 3490, 2445, 275);
    Check1->setChecked(true);
    ckAutoReport = new QCheckBox(Text("Automatic Alarm Report", 349), this);
    ckAutoReport->setLayoutDirection(Qt::RightToLeft);
    PlaceCheckBox(ckAutoReport, 4080 + 2445, 3780, 2424, 276);
    // Taller than its twips at the user's font, the upper box keeps above the lower.
    if (Check1->geometry().bottom() >= ckAutoReport->y())
        Check1->move(Check1->x(), ckAutoReport->y() - Check1->height());
    Label6 = new QLabel(this);
    Label6->hide();
    Label6->setAutoFillBackground(true);
    Label6->setStyleSheet(QStringLiteral("background: white; color: black; border: 1px solid black; padding: 1px"));

    // Taken once when the window opens: the spectra imported through this window share this
    // TransDate, and RunClosing passes the same value to the report.
    ImportTransDate = DateTimeToSerial(QDateTime::currentDateTime());
    LastNodeKey.clear();
    TransferFilePath = UserSettings::Instance().Get(UserKey::TransferFileName);
    // A remembered file that is gone leaves the list empty without a message.
    if (!TransferFilePath.trimmed().isEmpty() && QFileInfo(TransferFilePath).isFile()) {
        setWindowTitle(Text("Transfer", 28) + QStringLiteral(": ") + TransferFilePath);
        QString why;
        // An empty reason means that the user cancelled the reading, which needs no message.
        if (!FillList(TransferFilePath, &why) && !why.isEmpty()) {
            // Said once the window is up: the file it last listed is no
            // longer one it can list.
            const QString text = QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(TransferFilePath), why);
            QTimer::singleShot(0, this, [this, text] { ShowFailure(text); });
        }
    }
    SetRecordButtons(RecordCount() > 0);
    // Stays off until a selection in the list or the tree turns it on.
    cmdTransfer->setEnabled(false);
    FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    if (RecordCount() > 0)
        lvListView_Click();

    connect(cmdFile, &QToolButton::clicked, this, &frmFileTransfer::cmdFile_Click);
    connect(cmdShow, &QToolButton::clicked, this, &frmFileTransfer::cmdShow_Click);
    connect(cmdDelete, &QToolButton::clicked, this, &frmFileTransfer::cmdDelete_Click);
    connect(cmdTransfer, &QToolButton::clicked, this, &frmFileTransfer::cmdTransfer_Click);
    connect(cmdExit, &QToolButton::clicked, this, &QDialog::close);
    connect(lvListView, &QTreeWidget::itemClicked, this, [this] { lvListView_Click(); });
    connect(lvListView->header(), &QHeaderView::sectionClicked, this, &frmFileTransfer::SortByColumn);
    // DropOnTree sets the flag while it selects the target node, so that this selection does not
    // run the node handling.
    connect(tvTreeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_selectingByDrop)
            tvTreeView_NodeClick();
    });
    // Expanding and collapsing run the handling for the current node, whichever node was opened or
    // closed; LastNodeKey ends it early when that node was the last one handled.
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { tvTreeView_NodeClick(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { tvTreeView_NodeClick(); });
    FormLoading = false;
    // Centred on the screen by its frame.
    CentreOuter(this, nullptr);
}

frmFileTransfer::~frmFileTransfer()
{
    // Covers a window that is deleted without a close event. After a normal close m_closed makes
    // this call do nothing.
    RunClosing();
}

DbConnection &frmFileTransfer::Db() const
{
    // The connection given to the constructor goes first. Without one, the current database's
    // connection is looked up on each call, so it must exist whenever this is used.
    return m_connection != nullptr ? *m_connection : *CurrentDatabase.Connection;
}

frmQMSpectru *frmFileTransfer::SpectrumViewer() const
{
    return m_spectrum;
}

frmQMTextShow *frmFileTransfer::TextViewer() const
{
    return m_text;
}

int frmFileTransfer::RecordCount() const
{
    return lvListView->topLevelItemCount();
}

QString frmFileTransfer::SelectedKey() const
{
    const QList<QTreeWidgetItem *> selected = lvListView->selectedItems();
    // The list allows one selected row, so the first is the only one.
    return selected.isEmpty() ? QString() : selected.first()->data(0, TreeNodeKeyRole).toString();
}

void frmFileTransfer::SetRecordButtons(bool on)
{
    cmdDelete->setEnabled(on);
    cmdShow->setEnabled(on);
}

void frmFileTransfer::ShowFailure(const QString &text)
{
    ShowWarning(this, text);
}

// Reads the file into a new handle and takes it over only on success; after a refusal the list and
// m_file are still those of the earlier file. False with an empty reason means that the user
// cancelled.
bool frmFileTransfer::FillList(const QString &path, QString *why)
{
    MeasurementList list;
    DecodeReport report;
    // The file as this window holds it from now on: imports, the time-signal
    // search and the viewers read it there, not from the file again.
    auto held = std::make_shared<TransferFileHandle>(path);
    held->Fill(list, &report, AccessReadWaiting(path));
    // Closes the progress dialog, if one was shown, before any failure is reported.
    m_reading.reset();
    if (report.IsRefused()) {
        if (why)
            *why = m_readingCancelled ? QString() : report.RefusedReason;
        m_readingCancelled = false;
        return false;
    }
    m_file = std::move(held);
    // The list's own widths: the date with its icon, the destination.
    if (list.Columns.size() == 2) {
        list.Columns[0].Width = 1900;
        list.Columns[1].Width = 1500;
    }
    ShowMeasurementList(lvListView, list);
    return true;
}

// Gives the reader a callback that shows the progress and answers whether to go on. The dialog is
// made on the first call, so a reading that never calls back shows none.
AccessReadWait frmFileTransfer::AccessReadWaiting(const QString &path)
{
    m_readingCancelled = false;
    return [this, path](qint64 elapsed, qint64 limit) {
        if (!m_reading) {
            // Shown over this window only: the rest of the program stays
            // usable while the reader works.
            m_reading = std::make_unique<QProgressDialog>(
                QStringLiteral("Reading %1 ...").arg(QDir::toNativeSeparators(path)),
                GetMessageText(QStringLiteral("Cancel"), 115), 0, 1000, this);
            m_reading->setWindowTitle(ProgramTitle());
            m_reading->setWindowModality(Qt::WindowModal);
            m_reading->setMinimumDuration(0);
            // The dialog must not close or reset itself, since FillList removes it when the
            // reading is over.
            m_reading->setAutoClose(false);
            m_reading->setAutoReset(false);
            m_reading->show();
        }
        // 1500 of 6000 gives 250 of 1000. The value stops at 999, so the bar does not look
        // finished while reading still goes on; a limit of 0 keeps it at 0.
        m_reading->setValue(int(std::min<qint64>(999, limit > 0 ? elapsed * 1000 / limit : 0)));
        // Once set, the flag stays set for this reading, so each later call answers false too.
        // FillList also uses it to tell a cancellation from a real refusal.
        if (m_reading->wasCanceled())
            m_readingCancelled = true;
        return !m_readingCancelled;
    };
}

QProgressDialog *frmFileTransfer::ReadingProgress() const
{
    return m_reading.get();
}

void frmFileTransfer::cmdFile_Click()
{
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    QString name = TransferFilePath, title;
    QString filter = Text("Transfer file", 410) + QStringLiteral(" (*.tr3 *.TR3)|*.tr3;*.TR3");
    qint32 index = 1, flags = 0;
    bool readOnly = false;
    const QString folder = QFileInfo(TransferFilePath).absolutePath();
    // The name goes in as the present file and comes back as the chosen one; when the dialog is
    // cancelled the window keeps its file.
    if (!dialog.VBGetOpenFileName(name, title, true, false, readOnly, true, filter, index,
                                  TransferFilePath.isEmpty() ? QString() : folder, QString(), QString(), this, flags))
        return;
    ChooseFile(name);
}

bool frmFileTransfer::ChooseFile(const QString &chosen)
{
    QString name = chosen.trimmed();
    // "data" becomes "data.tr3" and "data.txt" becomes "data.txt.tr3", while "DATA.TR3" stays as
    // it is.
    if (name.right(4).compare(QStringLiteral(".tr3"), Qt::CaseInsensitive) != 0)
        name += QStringLiteral(".tr3");
    if (!QFileInfo(name).isFile())
        return false;
    // The file is taken only once it is listed: the records listed are
    // always those of the file the window names (and imports from).
    QString why;
    if (!FillList(name, &why)) {
        if (!why.isEmpty())
            ShowFailure(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(name), why));
        return false;
    }
    TransferFilePath = name;
    setWindowTitle(Text("Transfer", 28) + QStringLiteral(": ") + name);
    UserSettings::Instance().Set(UserKey::TransferFileName, name);
    if (m_spectrum) {
        // An open viewer shows the records of the file now listed.
        m_spectrum->setTransferFilePath(name);
        // The viewer needs the new handle as well as the path; with the old one it would go on
        // using the earlier file's handle.
        m_spectrum->setTransferFile(m_file);
    }
    SetRecordButtons(RecordCount() > 0);
    return true;
}

// Runs after a click, after a key release in the list and at the end of loading. It sets the
// transfer button for the selected record and node and lets open viewers follow the selection.
void frmFileTransfer::lvListView_Click()
{
    const QString key = SelectedKey();
    if (RecordCount() == 0 || key.isEmpty())
        return;
    BusyPointer busy;
    const QChar letter = Letter(key);
    const qint32 recordId = RecordIdOf(key);
    const QString node = TreeNodeKeyOf(tvTreeView->currentItem());
    if (QTreeWidgetItem *item = lvListView->currentItem())
        cmdShow->setIcon(item->icon(0));
    if (letter == QLatin1Char('K') || letter == QLatin1Char('R')) {
        // Spectrum and coast-down records can be stored on a direction node only, the rule
        // PlaceTransferRecord applies as well.
        cmdTransfer->setEnabled(node.startsWith(QLatin1Char('D')));
        if (letter == QLatin1Char('K')) {
            // Comparing the ids keeps a second click on the same record from loading it again.
            if (QMSpectruOpen && m_spectrum && m_spectrum->SpectruID() != recordId) {
                m_spectrum->setSpectruID(recordId);
                m_spectrum->Reface_SpectruID();
            }
        } else if (TransferCoastDownViewer *viewer = TheService<TransferCoastDownViewer>()) {
            if (viewer->IsTransferCoastDownOpen() && viewer->TransferCoastDownRecord() != recordId)
                viewer->ShowTransferCoastDown(TransferFilePath, recordId, this);
        }
    } else if (IsNote(letter)) {
        const QChar first = Letter(node);
        if (first == QLatin1Char('S') || first == QLatin1Char('M') || first == QLatin1Char('D'))
            cmdTransfer->setEnabled(true);
        else if (first == QLatin1Char('R'))
            cmdTransfer->setEnabled(false);
        if (QMTextShowOpen && m_text) {
            MeasurementRecord record;
            // A note that cannot be read or is damaged leaves the viewer's text as it was;
            // cmdShow_Click is where the user is told about it.
            if (m_file && m_file->Read(recordId, record)) {
                if (const std::optional<QString> text = TransferNoteRtf(record))
                    m_text->setTextString(*text);
            }
        }
    }
}

void frmFileTransfer::tvTreeView_NodeClick()
{
    if (FormLoading)
        return;
    QTreeWidgetItem *node = tvTreeView->currentItem();
    const QString key = TreeNodeKeyOf(node);
    // Several signals can lead here for one node; without this test each of them would fill its
    // children again.
    if (node == nullptr || key == LastNodeKey)
        return;
    const bool noteSelected = RecordCount() > 0 && IsNote(Letter(SelectedKey()));
    switch (Letter(key).toLatin1()) {
    case 'M':
        cmdTransfer->setEnabled(noteSelected);
        FillTreePoints(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
        break;
    case 'S':
        cmdTransfer->setEnabled(noteSelected);
        break;
    // A direction takes every kind of record: spectra go onto it, and notes go to the machine two
    // levels above it.
    case 'D':
        cmdTransfer->setEnabled(true);
        break;
    case 'R':
        cmdTransfer->setEnabled(false);
        break;
    case 'I':
        cmdTransfer->setEnabled(false);
        FillTreeMachines(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
        break;
    default:
        break;
    }
    LastNodeKey = key;
}

// The common end of the button and the drop. The node may be null, which is what FindTreeNode's
// result can lead to, and the call then does nothing.
void frmFileTransfer::ImportSelected(QTreeWidgetItem *node)
{
    const QString key = SelectedKey();
    if (RecordCount() == 0 || key.isEmpty() || node == nullptr)
        return;
    QTreeWidgetItem *parent = node->parent();
    QTreeWidgetItem *grandParent = parent != nullptr ? parent->parent() : nullptr;
    const TransferPlacement place =
        PlaceTransferRecord(key, TreeNodeKeyOf(node), TreeNodeKeyOf(parent), TreeNodeKeyOf(grandParent));
    // A record that does not belong on this node is passed over without a message.
    if (place.Target == TransferPlacement::None || !m_file)
        return;
    TransferImportResult result;
    {
        BusyPointer busy;
        result = place.Target == TransferPlacement::Spectrum
            ? ImportSpectrumFromFile(Db(), *m_file, RecordIdOf(key), place.Key, ImportTransDate)
            : ImportNoteFromFile(Db(), *m_file, RecordIdOf(key), place.Key);
    }
    // Counted before the failures are looked at: a record that was stored but not removed from the
    // file still needs the closing work.
    if (result.Counted)
        ++ImportedCount;
    if (!result.Stored.IsWritten()) {
        ShowFailure(result.Stored.Reason);
        return;
    }
    // The row stays in the list because the file still holds the record.
    if (!result.RemovedFromFile) {
        ShowFailure(result.RemoveFailure);
        return;
    }
    RemoveSelected();
    if (RecordCount() == 0)
        cmdTransfer->setEnabled(false);
}

void frmFileTransfer::RemoveSelected()
{
    QTreeWidgetItem *item = lvListView->selectedItems().value(0);
    if (item == nullptr)
        return;
    // SelectionAfterRemoval counts positions from 1. The position has to be taken before the item
    // is deleted; deleting takes the row out of the list, so RecordCount() below is already the
    // number remaining.
    const int position = lvListView->indexOfTopLevelItem(item) + 1;
    delete item;
    const int next = SelectionAfterRemoval(position, RecordCount());
    // The new selection runs no list-click handling.
    const QSignalBlocker blocker(lvListView);
    lvListView->clearSelection();
    if (next >= 0) {
        lvListView->setCurrentItem(lvListView->topLevelItem(next));
        lvListView->topLevelItem(next)->setSelected(true);
    } else {
        lvListView->setCurrentItem(nullptr);
    }
    if (RecordCount() == 0) {
        SetRecordButtons(false);
        cmdTransfer->setEnabled(false);
    }
}

void frmFileTransfer::cmdTransfer_Click()
{
    ImportSelected(tvTreeView->currentItem());
}

void frmFileTransfer::cmdShow_Click()
{
    const QString key = SelectedKey();
    if (RecordCount() == 0 || key.isEmpty())
        return;
    BusyPointer busy;
    const QChar letter = Letter(key);
    const qint32 recordId = RecordIdOf(key);
    if (letter == QLatin1Char('K')) {
        if (!m_spectrum)
            m_spectrum = new frmQMSpectru(this);
        // The viewer is made once and used again for later records. It gets the path, the handle
        // and the id before Reface_SpectruID, which comes last so that it works with all three.
        m_spectrum->show();
        m_spectrum->raise();
        m_spectrum->setTransferFilePath(TransferFilePath);
        m_spectrum->setTransferFile(m_file);
        m_spectrum->setSpectruID(recordId);
        m_spectrum->Reface_SpectruID();
    } else if (letter == QLatin1Char('R')) {
        if (TransferCoastDownViewer *viewer = TheService<TransferCoastDownViewer>())
            viewer->ShowTransferCoastDown(TransferFilePath, recordId, this);
    } else if (IsNote(letter)) {
        MeasurementRecord record;
        if (!m_file || !m_file->Read(recordId, record)) {
            ShowFailure(GetMessageText(QStringLiteral("Record %1 cannot be read from the transfer file %2."), 14738)
                            .arg(recordId)
                            .arg(QDir::toNativeSeparators(TransferFilePath)));
            return;
        }
        // The text is checked before the viewer is made, so a damaged note neither opens an empty
        // window nor changes an open one.
        const std::optional<QString> text = TransferNoteRtf(record);
        if (!text) {
            ShowFailure(GetMessageText(QStringLiteral("The note of record %1 of the transfer file %2 is damaged."), 14740)
                            .arg(recordId)
                            .arg(QDir::toNativeSeparators(TransferFilePath)));
            return;
        }
        if (!m_text)
            m_text = new frmQMTextShow(this);
        m_text->setTextString(*text);
        m_text->show();
        m_text->raise();
    }
}

void frmFileTransfer::cmdDelete_Click()
{
    if (RecordCount() == 0)
        return;
    if (!Ask(Text("Delete this measurement", 409) + QStringLiteral("?")))
        return;
    // Read after the question is answered, so the id belongs to the row selected at that moment.
    const QString key = SelectedKey();
    if (key.isEmpty())
        return;
    QString why;
    // The file comes first: the row goes only when the record is really deleted, so the list keeps
    // matching the file.
    if (!m_file || !m_file->Delete(RecordIdOf(key), &why)) {
        ShowFailure(GetMessageText(QStringLiteral("Record %1 could not be deleted from the transfer file %2: %3"), 14741)
                        .arg(RecordIdOf(key))
                        .arg(QDir::toNativeSeparators(TransferFilePath), why));
        return;
    }
    RemoveSelected();
    if (RecordCount() > 0)
        SetRecordButtons(true);
}

void frmFileTransfer::SortByColumn(int column)
{
    // One flag serves all columns, so each click on a header turns the direction round, even when
    // it is on another column than before.
    m_sortAscending = !m_sortAscending;
    lvListView->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Brings the row next to the released one into view. In a viewport 200 pixels high, a release at
// 150 shows the row below and one at 50 the row above. At either end of the list topLevelItem
// gives null and nothing scrolls.
void frmFileTransfer::ScrollToNeighbour(const QPoint &at)
{
    QTreeWidgetItem *item = lvListView->itemAt(at);
    if (item == nullptr)
        return;
    const int index = lvListView->indexOfTopLevelItem(item);
    const bool lower = at.y() > lvListView->viewport()->height() / 2;
    if (QTreeWidgetItem *neighbour = lvListView->topLevelItem(lower ? index + 1 : index - 1))
        lvListView->scrollToItem(neighbour);
}

// Called by startDrag just before the drag begins, so it also arms it. The hidden Label6 serves as
// a canvas: it takes the first column's text and is grabbed as the picture.
QPixmap frmFileTransfer::DragImage()
{
    RecordDragArmed = !SelectedKey().isEmpty();
    QTreeWidgetItem *item = lvListView->currentItem();
    Label6->setText(item != nullptr ? item->text(0) : QString());
    Label6->adjustSize();
    return Label6->grab();
}

void frmFileTransfer::DropOnTree(QTreeWidgetItem *node)
{
    // A drop counts only for a drag armed by this window's list, and clearing the flag below uses
    // it up, so one drag starts at most one import.
    if (!RecordDragArmed)
        return;
    RecordDragArmed = false;
    if (node == nullptr)
        return;
    const QChar letter = Letter(SelectedKey());
    // Only a spectrum or coast-down record dropped on a direction moves the tree's selection; a
    // dropped note leaves it where it was.
    if ((letter == QLatin1Char('K') || letter == QLatin1Char('R')) && TreeNodeKeyOf(node).startsWith(QLatin1Char('D'))) {
        m_selectingByDrop = true;
        tvTreeView->setCurrentItem(node);
        m_selectingByDrop = false;
    }
    // The import runs once the drag has ended, never inside it.
    const QString nodeKey = TreeNodeKeyOf(node);
    // The key is kept instead of the item, because the item could be gone when the timer fires.
    // The node is searched for again then, and self guards against a window closed in between.
    QPointer<frmFileTransfer> self(this);
    QTimer::singleShot(0, this, [self, nodeKey] {
        if (self)
            self->ImportSelected(FindTreeNode(self->tvTreeView, nodeKey));
    });
}

void frmFileTransfer::closeEvent(QCloseEvent *event)
{
    RunClosing();
    QDialog::closeEvent(event);
}

void frmFileTransfer::RunClosing()
{
    if (m_closed)
        return;
    // Set before the steps below, since closeEvent and the destructor both come here and the
    // report must not be printed twice.
    m_closed = true;
    // The report depends on its check box alone and is printed even when nothing was imported. The
    // closing protocol below needs at least one counted import; notes alone leave the count at 0.
    if (ckAutoReport->isChecked() && PrintTransferReport) {
        hide();
        PrintTransferReport(0, ImportTransDate, 5);
    }
    if (ImportedCount >= 1)
        Closing.Run(Check1->isChecked());
    if (TransferCoastDownViewer *viewer = TheService<TransferCoastDownViewer>())
        viewer->CloseTransferCoastDown();
    if (m_spectrum)
        m_spectrum->close();
    if (m_text)
        m_text->close();
}

bool frmFileTransfer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvListView && event->type() == QEvent::KeyRelease)
        lvListView_Click(); // the keys move the selection as a click does
    // A press is seen here before the list has changed its selection. The item under the pointer
    // therefore counts as well as the row already selected; otherwise a drag starting on the first
    // row pressed would not be armed.
    if (watched == lvListView->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            RecordDragArmed = !SelectedKey().isEmpty() || lvListView->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()) != nullptr;
        else if (event->type() == QEvent::MouseButtonRelease)
            ScrollToNeighbour(static_cast<QMouseEvent *>(event)->position().toPoint());
    }
    // The cases above do not consume the event, so the list still selects, sorts and drags as
    // usual.
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- opener

void ShowFileTransfer()
{
    // One window serves all calls. WA_DeleteOnClose destroys it on closing, which empties the
    // QPointer behind Instance(), and the next call builds a new one that reads the remembered
    // file again.
    frmFileTransfer *window = frmFileTransfer::Instance();
    if (window == nullptr) {
        window = new frmFileTransfer;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

void RegisterFileTransferCommands()
{
    RegisterCommand(QStringLiteral("ShowFileTransfer"), std::function<void()>([] { ShowFileTransfer(); }));
}
