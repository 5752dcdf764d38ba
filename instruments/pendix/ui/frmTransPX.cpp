/*
 * Runs the window that copies balancer files over a serial port into the database, by button or by
 * dragging a row onto the tree. ConectPX opens the port and waits for an answer, ShowPXList fills
 * the list, MarkStored tags the rows the database already holds, and TransferPX and DeleteRow act
 * on one row found by its key. Waits let events through, so PXBusy, m_connecting and m_waits hold
 * off commands and closing meanwhile, and StopRequested ends a wait. A close asked for during a
 * wait is done later by EndOfWait; RunClosing then ends the link and brings the alarms up to date.
 */
#include "instruments/pendix/ui/frmTransPX.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/mainwindowstate.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/messages.h"
#include "common/ui/keypreview.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/connection.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/measurementbalancer.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Measures of the layout are in twips, 1/1440 inch, which makes 15 to a pixel at 96 pixels per
// inch.
constexpr double kTwipsPerPixel = 15.0;
constexpr int kKeyRole = frmTransPX::RowKeyRole;
constexpr int kTagRole = frmTransPX::RowTagRole;

// Rounds to the nearest pixel: 2664 twips are 177.6 and give 178. The cast cuts towards zero, so
// this holds for sizes that are not negative; Layout raises smaller widths and heights to 1.
int Px(double twips)
{
    return int(twips / kTwipsPerPixel + 0.5);
}

double Twips(int pixels)
{
    return pixels * kTwipsPerPixel;
}

QString Text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

// ---------------------------------------------------------------- tree and list

const char *const PXDatabaseTree::kRowMimeType = "application/x-orvanta-pendix-row";

namespace {

// An empty key stands for "not one of our rows" and makes the drag and drop handlers refuse. Files
// or text dragged in from elsewhere lack the MIME type and end here.
QString DraggedKey(const QMimeData *mime)
{
    if (mime == nullptr || !mime->hasFormat(QString::fromLatin1(PXDatabaseTree::kRowMimeType)))
        return QString();
    return QString::fromUtf8(mime->data(QString::fromLatin1(PXDatabaseTree::kRowMimeType)));
}

} // namespace

// Entering is judged by the data alone. Whether the node under the pointer fits is decided in
// dragMoveEvent.
void PXDatabaseTree::dragEnterEvent(QDragEnterEvent *event)
{
    if (DraggedKey(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void PXDatabaseTree::dragMoveEvent(QDragMoveEvent *event)
{
    const QString key = DraggedKey(event->mimeData());
    if (key.isEmpty()) {
        event->ignore();
        return;
    }
    QTreeWidgetItem *node = itemAt(event->position().toPoint());
    if (node != nullptr) {
        // Highlight only: selecting by program runs no node click, so no
        // level is filled while the pointer passes.
        setCurrentItem(node);
    }
    // Without an Accepts function, or between nodes, the drop is refused.
    if (node != nullptr && Accepts && Accepts(node, key))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PXDatabaseTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    QTreeWidget::dragLeaveEvent(event);
}

void PXDatabaseTree::dropEvent(QDropEvent *event)
{
    if (HandleDrop(event->position().toPoint(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Takes over a drop and says whether one of our rows was dropped. True does not mean the transfer
// succeeded, since it has not started yet.
bool PXDatabaseTree::HandleDrop(const QPoint &at, const QMimeData *mime)
{
    const QString key = DraggedKey(mime);
    if (key.isEmpty())
        return false;
    // The transfer runs once the drag has ended, never inside it.
    QPointer<PXDatabaseTree> self(this);
    // The node is remembered by its key and not by pointer, because the tree may be filled anew
    // before the timer fires. Dropped then gets the node found again, or null if it is gone.
    const QString nodeKey = TreeNodeKeyOf(itemAt(at));
    QTimer::singleShot(0, this, [self, nodeKey, key] {
        if (self && self->Dropped)
            self->Dropped(FindTreeNode(self, nodeKey), key);
    });
    return true;
}

void PXFileList::startDrag(Qt::DropActions)
{
    QTreeWidgetItem *row = currentItem();
    if (row == nullptr)
        return;
    // DragStarted and DragEnded enclose exec(), which returns when the drag is over, cancelled or
    // not.
    if (DragStarted)
        DragStarted();
    // The drag takes ownership of the MIME data. It carries only the row's key, and the receiver
    // finds the row again by it.
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(PXDatabaseTree::kRowMimeType), frmTransPX::RowKey(row).toUtf8());
    // The drag picture: the row's text in a frame, right of the pointer.
    const QString text = row->text(0);
    const QFontMetrics metrics(font());
    QPixmap picture(metrics.horizontalAdvance(text) + 6, metrics.height() + 4);
    picture.fill(Qt::white);
    {
        // The inner block ends the painter before the pixmap is handed to the drag.
        QPainter p(&picture);
        p.setPen(Qt::black);
        p.drawRect(picture.rect().adjusted(0, 0, -1, -1));
        p.drawText(picture.rect(), Qt::AlignCenter, text);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(picture);
    // A negative x moves the picture to the right of the pointer by its own height: a picture 20
    // pixels high starts 20 pixels away.
    drag->setHotSpot(QPoint(-picture.height(), 0));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (DragEnded)
        DragEnded();
}

// ---------------------------------------------------------------- closing routines

PXClosingRoutines DefaultPXClosingRoutines()
{
    // The services and the connection are looked up when a routine is called, not now, so what
    // counts is the state at closing. Where a service is not registered, its routine does nothing.
    PXClosingRoutines r;
    r.PrintTransferReport = [](quint8 alarmKind, double transDate, qint32 rows) {
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(alarmKind, transDate, rows);
    };
    r.UpdateAlarmsStatus = [] { return UpdateAlarmsStatus(*CurrentDatabase.Connection); };
    r.StoreAlarmStatus = [] { StoreAlarmStatus(*CurrentDatabase.Connection, false); };
    r.MarkAlarmStatusStale = [] {
        if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
            alarms->MarkAlarmStatusStale();
    };
    r.RefreshAlarmStatusBand = [] {
        if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
            alarms->RefreshAlarmStatusBand();
    };
    return r;
}

// ---------------------------------------------------------------- the window

frmTransPX::frmTransPX(QWidget *parent)
    : QDialog(parent)
    , StopRequested(m_port.StopRequested)
{
    setObjectName(QStringLiteral("frmTransPX"));
    setModal(true);
    setWindowTitle(Text("Transfer from Pendix", 414));

    picProg1 = new PictureBox(this);
    Combo2 = new QComboBox(this);
    Combo1 = new SerialPortBox(this);
    Label1 = new QLabel(QStringLiteral("  "), this);
    // Hidden until the link reports a wait through m_link.Elapsed, which shows the seconds here.
    Label1->hide();
    Image2 = new QLabel(this);
    Image2->setPixmap(
        ProgramIcon(QStringLiteral("drive-removable-media"), ProgramIcon(QStringLiteral("media-flash"))).pixmap(64, 64));
    Image2->setAlignment(Qt::AlignCenter);
    Image1 = new QLabel(this);
    Image1->setPixmap(ProgramIcon(QStringLiteral("computer")).pixmap(64, 64));
    Image1->setAlignment(Qt::AlignCenter);
    cmdTransfer = new QToolButton(this);
    cmdTransfer->setIcon(ProgramIcon(QStringLiteral("go-next")));
    cmdTransfer->setIconSize(QSize(28, 28));
    cmdTransfer->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid gray; border-radius: 20px; }"));
    lblVersion = new QLabel(this);
    ListView1 = new PXFileList(this);
    ListView1->setRootIsDecorated(false);
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Moves must arrive without a pressed button, since eventFilter takes the tip away once the
    // pointer leaves its row.
    ListView1->setMouseTracking(true);
    ListView1->header()->setSectionsClickable(true);
    tvTreeView = new PXDatabaseTree(this);
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setAcceptDrops(true);
    tvTreeView->setDragDropMode(QAbstractItemView::DropOnly);
    tvTreeView->setDropIndicatorShown(true);
    cmdPXDelete = new QPushButton(Text("Delete", 118), this);
    cmdPXDelete->setEnabled(false); // until the balancer's files are listed
    ckAutoReport = new QCheckBox(Text("Automatic Alarm Report", 349), this);
    ckAutoDelete = new QCheckBox(Text("Automatic Delete", 415), this);
    Check1 = new QCheckBox(Text("Update alarms", 9099), this);
    Check1->setChecked(true);
    cmdTerminare = new QPushButton(Text("Terminate", 225), this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPicture = new QLabel(StatusBar1);
    StatusText = new QLabel(StatusBar1);
    StatusNotes = new QLabel(StatusBar1);
    StatusSummary = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPicture);
    StatusBar1->addWidget(StatusText, 1);
    StatusBar1->addPermanentWidget(StatusNotes);
    StatusBar1->addPermanentWidget(StatusSummary);

    // The smallest size is also the opening size: 7560 by 6045 twips, or 504 by 403 pixels.
    setMinimumSize(Px(7560), Px(6450 - 405));
    resize(Px(7560), Px(6045));
    // A hidden window gets its resize event only when shown; the list's
    // column widths below are taken from its laid-out width.
    Layout();

    // Opening.
    StopRequested = false;
    PXBusy = false;
    PXSpectraStored = 0;
    PXEnvelopesStored = 0;
    // Marks changes made by the program. OnPortChosen, OnKindChosen and OnTreeNodeClick return at
    // once while it is set, so filling the controls starts no connection and no further filling.
    PXFilling = true;
    // Taken once for the whole session: the transfers are stored with this date, and the report at
    // closing is asked for by the same value.
    PXTransDate = DateTimeToSerial(QDateTime::currentDateTime());
    Combo2->addItem(Text("Spectrum Data", 352), PXCollector::Spectra);
    Combo2->addItem(Text("Balancing Data", 353), PXCollector::Balancing);
    Combo2->addItem(Text("Coast down", 35), PXCollector::CoastDown);
    Combo2->addItem(Text("Evelope", 10048), PXCollector::Envelope);
    const int kind = UserSettings::Instance().Get(UserKey::PXColector);
    // A remembered kind that the box does not offer gives -1 and falls back to the first entry.
    const int kindIndex = Combo2->findData(kind);
    Combo2->setCurrentIndex(kindIndex >= 0 ? kindIndex : 0);
    Check_port();
    FillHeaderListView1();
    // Reports belong to machines, so for them the tree is opened down to the machines at once; for
    // other kinds it is filled level by level on clicks.
    if (CollectorKind() == PXCollector::Balancing)
        FillDatabaseTreeAll();
    else
        FillDatabaseTree();
    PXFilling = false;

    m_link.Progress = [this](float fraction) { DrawProgress(fraction); };
    m_link.Elapsed = [this](bool shown, double seconds) {
        Label1->setVisible(shown);
        Label1->setText(QString::number(seconds, 'f', 1));
    };
    connect(Combo1, &SerialPortBox::PortChosen, this, &frmTransPX::OnPortChosen);
    // The activated signal comes from the user's choice and not from setCurrentIndex, so choosing
    // the remembered kind above triggers nothing.
    connect(Combo2, &QComboBox::activated, this, &frmTransPX::OnKindChosen);
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this] { OnTreeNodeClick(); });
    NodeClickByKeys(tvTreeView, [this](QTreeWidgetItem *) { OnTreeNodeClick(); });
    // Opening or closing a branch runs the click handler too. It works on the current node, which
    // need not be the branch that was opened.
    connect(tvTreeView, &QTreeWidget::itemExpanded, this, [this] { OnTreeNodeClick(); });
    connect(tvTreeView, &QTreeWidget::itemCollapsed, this, [this] { OnTreeNodeClick(); });
    connect(ListView1, &QTreeWidget::itemClicked, this, [this] { CheckButtonTransfer(); });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { CheckButtonTransfer(); });
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // One direction serves the whole list, so a click on another column turns it round as
        // well. Sorting moves rows about, which is why they are looked up by key elsewhere.
        m_sortAscending = !m_sortAscending;
        ListView1->setSortingEnabled(true);
        ListView1->sortItems(column, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
    // A replaceable function, so the question can be answered without a message box. No is the
    // default button because an erased file cannot be restored.
    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    connect(cmdTransfer, &QToolButton::clicked, this, &frmTransPX::cmdTransfer_Click);
    connect(cmdPXDelete, &QPushButton::clicked, this, &frmTransPX::cmdPXDelete_Click);
    connect(cmdTerminare, &QPushButton::clicked, this, &frmTransPX::reject);
    ListView1->DragStarted = [this] { PXDragging = true; };
    ListView1->DragEnded = [this] { PXDragging = false; };
    // Reports go onto a machine ("M"), measurements onto a direction ("D"). While a command runs
    // no node accepts, so a second transfer cannot be dropped into the first.
    tvTreeView->Accepts = [this](QTreeWidgetItem *node, const QString &rowKey) {
        const QString nodeKey = TreeNodeKeyOf(node);
        if (PXBusy)
            return false;
        return rowKey.startsWith(QStringLiteral("BA")) ? nodeKey.startsWith(QLatin1Char('M'))
                                                        : nodeKey.startsWith(QLatin1Char('D'));
    };
    tvTreeView->Dropped = [this](QTreeWidgetItem *node, const QString &rowKey) { DropOnTree(node, rowKey); };
    // The mouse events of the rows go to the viewport and not to the list widget itself.
    ListView1->viewport()->installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Every key reaches the window before the control that has the focus.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return key->type() == QEvent::KeyPress && StopKey(key); });
    CheckButtonTransfer();
    Layout();
    DrawProgress(0);
}

// Closes the port also when the window is destroyed without passing through reject().
frmTransPX::~frmTransPX()
{
    m_port.Close();
}

DbConnection &frmTransPX::Db() const
{
    return *CurrentDatabase.Connection;
}

// Gives -1 when nothing is chosen, which lies outside the range that ListPXFiles and
// FillHeaderListView1 accept.
int frmTransPX::CollectorKind() const
{
    const QVariant data = Combo2->currentData();
    return data.isValid() ? data.toInt() : -1;
}

// A null row gives an empty key, so callers can pass currentItem() or itemAt() without a test of
// their own.
QString frmTransPX::RowKey(const QTreeWidgetItem *row)
{
    return row != nullptr ? row->data(0, kKeyRole).toString() : QString();
}

QString frmTransPX::RowTag(const QTreeWidgetItem *row)
{
    return row != nullptr ? row->data(0, kTagRole).toString() : QString();
}

// Searches row by row, because sorting and erasing change the positions. Null means the row has
// left the list, and callers have to expect that.
QTreeWidgetItem *frmTransPX::FindRow(const QString &key) const
{
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        if (RowKey(ListView1->topLevelItem(i)) == key)
            return ListView1->topLevelItem(i);
    }
    return nullptr;
}

// The picture is 1 for ready, 2 while waiting or fetching and 3 for an error.
void frmTransPX::SetStatus(const QString &text, int picture)
{
    StatusText->setText(text);
    StatusPicture->setPixmap(TransferStatusIcon(picture).pixmap(16, 16));
}

void frmTransPX::DrawProgress(float fraction)
{
    if (auto canvas = picProg1->canvas())
        DrawProgressBar(*canvas, fraction, QStringLiteral("*"), RGB(0, 0, 192), 0);
    picProg1->update();
}

// ---------------------------------------------------------------- the serial link

void frmTransPX::Check_port()
{
    // The remembered port is chosen again; "Other device…" adds one by its path.
    Combo1->Fill(UserSettings::Instance().Get(UserKey::PXSerialPort));
}

// Brings the window back to the unconnected state: the rows go, because they cannot be fetched any
// more, and the port box is opened so that another port can be chosen. StopRequested ends a wait
// that may still run.
void frmTransPX::PortError()
{
    PXBusy = false;
    StopRequested = true;
    // The port layer's reason (for a port without rights: the group that gives them).
    const QString reason = m_port.ErrorText();
    SetStatus(Text("Wrong serial communication port", 420)
                  + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason),
              3);
    cmdPXDelete->setEnabled(false);
    ListView1->clear();
    PXConnected = false;
    Combo1->setEnabled(true);
    CheckButtonTransfer();
}

// Connects, lists and marks in one loop. Events processed inside it can call this function again,
// and such a call must not open the port a second time: it leaves two flags and returns, and the
// running loop starts over with the port now chosen.
void frmTransPX::ConectPX()
{
    if (m_connecting) {
        // An attempt is waiting below us: end it, and let it start anew.
        StopRequested = true;
        m_reconnect = true;
        return;
    }
    m_connecting = true;
    // Held until the loop has ended, so that a close asked for meanwhile is postponed and the
    // window is not taken down under this function.
    ++m_waits;
    int listings = 0;
    do {
        // Cleared at the start of a pass. It is set again by a nested call or by a listing that
        // failed.
        m_reconnect = false;
        cmdPXDelete->setEnabled(false);
        cmdTransfer->setEnabled(false);
        Combo1->setEnabled(true);
        m_port.Close();
        const SerialPortChoice *chosen = Combo1->ChosenPort();
        if (chosen == nullptr || !m_port.Open(chosen->Location, ProgramSettings.SerialSettings)) {
            PortError();
            break;
        }
        ListView1->clear();
        SetStatus(Text("Awaiting Connection", 10026), 2);
        // Has to be reset after the port is open: OnPortChosen sets it just before calling, and
        // the loop below would otherwise end without one attempt.
        StopRequested = false;
        // The attentions go on until the balancer answers, the user chooses
        // a port or closes the window (both set StopRequested), or the port
        // is lost.
        bool answered = false;
        while (!StopRequested && !m_closed) {
            // The user may choose a port or close the window in here, so the flags are tested
            // again before the link is used.
            QApplication::processEvents();
            if (StopRequested || m_closed || !m_port.IsOpen())
                break;
            if (m_link.PXAttn(8)) {
                answered = true;
                break;
            }
        }
        if (StopRequested || m_closed) {
            // In a do loop, continue goes to the condition at the bottom, which holds here, and
            // the next pass opens the new port.
            if (m_reconnect && !m_closed)
                continue;
            break;
        }
        // Neither stopped nor answered leaves one way out of the loop above: the port is no longer
        // open.
        if (!answered) {
            PortError();
            break;
        }
        // Turns transfers, a change of kind and closing away while the version and the list are
        // read.
        PXBusy = true;
        QString version;
        if (m_link.GetPXVersion(version)) {
            lblVersion->setText(version.trimmed());
            SetStatus(Text("Pendix connection Ok", 418), 1);
            PXConnected = true;
            Combo1->setEnabled(false);
            // A connection that answers but cannot list is tried once more,
            // never deeper.
            if (ShowPXList()) {
                // New rows start without a tag, so they have to be marked before the transfer
                // button can be judged.
                MarkStored();
            } else if (++listings < 2) {
                // The first failed listing raises the count to 1 and connects again; the second
                // raises it to 2 and ends in the error state below.
                m_reconnect = true;
            } else {
                SetStatus(Text("Pendix connection error", 419), 3);
                PXConnected = false;
                Combo1->setEnabled(true);
            }
        } else {
            lblVersion->clear();
            SetStatus(Text("Pendix connection error", 419), 3);
            cmdPXDelete->setEnabled(false);
            ListView1->clear();
            PXConnected = false;
            Combo1->setEnabled(true);
            CheckButtonTransfer();
        }
        PXBusy = false;
        StopRequested = true;
        CheckButtonTransfer();
    } while (m_reconnect && !m_closed);
    // Both must be released before EndOfWait, which does nothing while either is held.
    m_connecting = false;
    --m_waits;
    EndOfWait();
}

QString frmTransPX::TransferSummary() const
{
    return QStringLiteral("Transfers: %1 stored, %2 refused, %3 failed")
        .arg(TransfersStored)
        .arg(TransfersRefused)
        .arg(TransfersFailed);
}

void frmTransPX::OnPortChosen(int index)
{
    if (PXFilling)
        return;
    // Ends the attempt on the old port that may be waiting below. The choice is remembered before
    // connecting, so it is kept even if the port does not open.
    StopRequested = true;
    if (index >= 0 && index < Combo1->Ports().size())
        UserSettings::Instance().Set(UserKey::PXSerialPort, Combo1->Ports().at(index).Name);
    ConectPX();
}

// ---------------------------------------------------------------- the file list

void frmTransPX::FillHeaderListView1()
{
    const int kind = CollectorKind();
    if (kind < PXCollector::Spectra || kind > PXCollector::Envelope)
        return;
    // The rows stay until the next listing, which selects the row at the
    // index selected now.
    ListView1->setColumnCount(9);
    ListView1->setHeaderLabels({Text("Name", 124), Text("Date", 279), Text("No. channels", 416),
                                QStringLiteral("Data lenght"), QStringLiteral("Unit"), QStringLiteral("BC"),
                                QStringLiteral("Meas. speed"), QStringLiteral("Max. freq."),
                                QStringLiteral("Time signal")});
    // Before the list has been laid out its viewport has no width, and 3375 twips stand in for it.
    const double w = Twips(ListView1->viewport()->width() > 0 ? ListView1->width() : Px(3375));
    // In twips; 0 hides a column. "Data lenght" is hidden but still filled, because TransferPX
    // reads the length from it, and BC is hidden for envelopes. In a list 300 pixels wide, 4500
    // twips, the name gets 2070 twips or 138 pixels before its heading is considered.
    const double widths[] = {0.46 * w, 0.34 * w, 0.14 * w, 0, 700, kind == PXCollector::Envelope ? 0.0 : 700.0,
                             700, 700, 700};
    // A column is never narrower than its heading (the list scrolls sideways instead).
    const QFontMetrics heading = ListView1->header()->fontMetrics();
    for (int c = 0; c < 9; ++c) {
        ListView1->setColumnHidden(c, widths[c] <= 0);
        if (widths[c] > 0)
            ListView1->setColumnWidth(
                c, std::max(Px(widths[c]), heading.horizontalAdvance(ListView1->headerItem()->text(c)) + 16));
    }
}

// Returns true when the list was filled. Otherwise it starts a new connection, unless one is
// already being made, and returns false even if that connection lists successfully: ConectPX has
// then marked the rows itself, and the caller need not.
bool frmTransPX::ShowPXList()
{
    StopRequested = false;
    // Read before the list is cleared. It is -1 when nothing is selected, for which topLevelItem()
    // below gives null and nothing is selected again.
    const int selectedIndex = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    Combo2->setEnabled(false);
    cmdTransfer->setEnabled(false);
    bool answered = false;
    if (PXConnected) {
        // Counts as a wait, so a close during the listing is put off until EndOfWait.
        ++m_waits;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const PXListing listing =
            ListPXFiles(m_link, CollectorKind(), [this](float fraction) { DrawProgress(fraction); });
        QApplication::restoreOverrideCursor();
        --m_waits;
        answered = listing.Answered;
        if (answered) {
            ListView1->clear();
            // With sorting on, rows would move while their texts are being set. The new list thus
            // appears in the balancer's order until a heading is clicked.
            ListView1->setSortingEnabled(false);
            for (const MeasurementListItem &row : listing.Rows) {
                auto *item = new QTreeWidgetItem(ListView1);
                item->setText(0, row.Text);
                for (int c = 0; c < row.SubItems.size(); ++c)
                    item->setText(c + 1, row.SubItems.at(c));
                item->setData(0, kKeyRole, row.Key);
                // An empty tag means "not known to be stored"; MarkStored fills it in.
                item->setData(0, kTagRole, QString());
                // Empty for a row without a time signal. TransferPXEntry would then use the row's
                // own line.
                item->setData(0, RowTimeSignalRole, listing.TimeSignalLines.value(row.Key));
                item->setData(0, TreePictureRole, row.Icon);
                item->setIcon(0, TreeImage(row.Icon));
            }
            QStringList notes;
            for (const DecodeWarning &w : listing.Warnings)
                notes << w.Reason;
            // The bar shows how many notes there are, and the tip gives the reasons one per line.
            StatusNotes->setText(notes.isEmpty() ? QString()
                                                 : GetMessageText(QStringLiteral("%1 file(s) not listed"), 14796).arg(notes.size()));
            StatusNotes->setToolTip(notes.join(QLatin1Char('\n')));
            if (ListView1->topLevelItemCount() > 0) {
                // The row at the index selected before, whichever file it is now.
                if (QTreeWidgetItem *again = ListView1->topLevelItem(selectedIndex))
                    ListView1->setCurrentItem(again);
                cmdPXDelete->setEnabled(true);
            }
            SetStatus(Text("Ready to transfer data", 421), 1);
            PXBusy = false;
            Combo2->setEnabled(true);
            DrawProgress(0);
            EndOfWait();
            return true;
        }
    }
    // When ConectPX itself called, it sees the false and decides about another try. Calling it
    // from here would only nest.
    if (!m_connecting) {
        ConectPX();
        DrawProgress(0);
    }
    EndOfWait();
    return answered;
}

// Copies the rows into plain items, lets the database mark them in one call and writes tags and
// pictures back. Both loops go by index, so nothing may reorder or remove rows between them.
void frmTransPX::MarkStored()
{
    QList<BalancerListItem> items;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = ListView1->topLevelItem(i);
        BalancerListItem item;
        item.Key = RowKey(row);
        item.DateText = row->text(1);
        item.Tag = RowTag(row);
        item.Icon = row->data(0, TreePictureRole).toInt();
        item.HasTimeSignal = row->text(8) == QStringLiteral("Yes");
        items << item;
    }
    if (items.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    MarkStoredBalancerRecords(Db(), items);
    QApplication::restoreOverrideCursor();
    for (int i = 0; i < items.size(); ++i) {
        QTreeWidgetItem *row = ListView1->topLevelItem(i);
        row->setData(0, kTagRole, items.at(i).Tag);
        // Touches the picture only where marking changed it.
        if (items.at(i).Icon != row->data(0, TreePictureRole).toInt()) {
            row->setData(0, TreePictureRole, items.at(i).Icon);
            row->setIcon(0, TreeImage(items.at(i).Icon));
        }
    }
}

void frmTransPX::OnKindChosen(int)
{
    if (PXBusy || PXFilling)
        return;
    UserSettings::Instance().Set(UserKey::PXColector, CollectorKind());
    FillHeaderListView1();
    // The tree is filled anew because the kinds need different depths: machines for reports,
    // directions for the rest.
    if (CollectorKind() == PXCollector::Balancing)
        FillDatabaseTreeAll();
    else
        FillDatabaseTree();
    // If the listing failed, ConectPX has taken over and marked the rows, so marking is left out
    // here.
    if (PXConnected && ShowPXList())
        MarkStored();
}

// ---------------------------------------------------------------- the tree

void frmTransPX::FillDatabaseTree()
{
    // Filling makes the tree send signals that would count as clicks and fill further levels.
    PXFilling = true;
    // The route or filter chosen in the main window, 0 and empty while none.
    FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    PXFilling = false;
}

void frmTransPX::FillDatabaseTreeAll()
{
    PXFilling = true;
    FillTreePlants(Db(), tvTreeView, CurrentDatabase.OrvantaName, CurrentFilter.RRID, CurrentFilter.Name);
    // The plants are collected first, because adding machines while the iterator walks the tree
    // would change what it walks over.
    QList<QTreeWidgetItem *> plants;
    for (QTreeWidgetItemIterator it(tvTreeView); *it != nullptr; ++it) {
        if (TreeNodeKeyOf(*it).startsWith(QLatin1Char('I')))
            plants << *it;
    }
    for (QTreeWidgetItem *plant : plants) {
        tvTreeView->setCurrentItem(plant);
        // A node key is a letter and the record's number: "I12" gives plant 12.
        FillTreeMachines(Db(), tvTreeView, TreeNodeKeyOf(plant).mid(1).toInt(), CurrentFilter.RRID);
        plant->setExpanded(true);
    }
    CheckButtonTransfer();
    PXFilling = false;
}

// Fills one level on demand: a plant gets its machines, a machine its points. For reports it stops
// at the machine, which is itself the target.
void frmTransPX::OnTreeNodeClick()
{
    if (PXFilling)
        return;
    const QString key = TreeNodeKeyOf(tvTreeView->currentItem());
    if (key.startsWith(QLatin1Char('I'))) {
        FillTreeMachines(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
    } else if (key.startsWith(QLatin1Char('M')) && CollectorKind() != PXCollector::Balancing) {
        FillTreePoints(Db(), tvTreeView, key.mid(1).toInt(), CurrentFilter.RRID);
    }
    CheckButtonTransfer();
}

// Offers the transfer when row and node fit together. A measurement needs an empty tag and a
// direction; a report needs a machine, whatever its tag. Called after changes of row, node or
// connection, because it does not watch them itself.
void frmTransPX::CheckButtonTransfer()
{
    bool result = false;
    const QTreeWidgetItem *row = ListView1->currentItem();
    const QString prefix = RowKey(row).left(2);
    const QString node = TreeNodeKeyOf(tvTreeView->currentItem());
    static const QStringList measurements = {QStringLiteral("MU"), QStringLiteral("M1"), QStringLiteral("M2"),
                                             QStringLiteral("CU"), QStringLiteral("C1"), QStringLiteral("C2"),
                                             QStringLiteral("EU")};
    if (measurements.contains(prefix))
        result = RowTag(row).trimmed().isEmpty() && node.startsWith(QLatin1Char('D'));
    else if (prefix == QStringLiteral("BA"))
        result = node.startsWith(QLatin1Char('M'));
    // A port that could not be opened keeps the command off.
    const SerialPortChoice *port = Combo1->ChosenPort();
    if (port == nullptr || port->HasError)
        result = false;
    if (PXBusy)
        result = false;
    cmdTransfer->setEnabled(result);
}

// ---------------------------------------------------------------- transfer and delete

void frmTransPX::TransferPX(const QString &PXFileNume)
{
    // Guards against a second start, since events may still be handled while the first transfer
    // runs.
    if (PXBusy)
        return;
    StopRequested = false;
    PXBusy = true;
    ++m_waits;
    cmdTerminare->setEnabled(false);
    cmdTransfer->setEnabled(false);
    Combo2->setEnabled(false);
    const QTreeWidgetItem *row = FindRow(PXFileNume);
    bool reconnect = false;
    if (PXConnected && row != nullptr) {
        PXTransferRequest request;
        request.Key = PXFileNume;
        request.DataLength = row->text(3).toLongLong();
        request.HasTimeSignal = row->text(8) == QStringLiteral("Yes");
        request.TimeSignalLine = row->data(0, RowTimeSignalRole).toString();
        request.CollectorKind = CollectorKind();
        // The target is the current tree node, "D57" giving 57. Whoever calls this must have
        // selected the node first, as DropOnTree does.
        request.TargetId = TreeNodeKeyOf(tvTreeView->currentItem()).mid(1).toInt();
        request.TransDate = PXTransDate;
        // Set by the first status text, which tells a file that went over the link from one
        // refused before the fetch.
        bool fetching = false;
        const PXTransferOutcome outcome = TransferPXEntry(m_link, Db(), request, [&](const QString &status) {
            SetStatus(status, 2);
            cmdPXDelete->setEnabled(false);
            fetching = true;
        });
        // Added before the result is looked at: a transfer that failed at the time signal may
        // still have stored its spectrum.
        PXSpectraStored += outcome.SpectraStored;
        PXEnvelopesStored += outcome.EnvelopesStored;
        switch (outcome.End) {
        case PXTransferEnd::Stored: ++TransfersStored; break;
        // Refused means that the data were there but not taken; failed means that the fetch, the
        // key or a look-up did not work.
        case PXTransferEnd::Duplicate:
        case PXTransferEnd::WrongData:
        case PXTransferEnd::NotStored: ++TransfersRefused; break;
        case PXTransferEnd::FetchFailed:
        case PXTransferEnd::Error: ++TransfersFailed; break;
        case PXTransferEnd::OtherKind: break;
        }
        StatusSummary->setText(TransferSummary());
        switch (outcome.End) {
        case PXTransferEnd::Stored:
            cmdPXDelete->setEnabled(true);
            // Erased only once every record of the entry is stored, and the
            // partner channel's too (the marks tell).
            if (ckAutoDelete->isChecked()) {
                MarkStored();
                // Passing the key a second time tells DeleteRow that this row is stored. A report
                // needs this, because it gets no tag and would otherwise block its own automatic
                // delete.
                DeleteRow(PXFileNume, PXFileNume);
            }
            SetStatus(Text("Ready to transfer data", 421), 1);
            break;
        case PXTransferEnd::OtherKind:
            SetStatus(Text("Ready to transfer data", 421), 1);
            break;
        case PXTransferEnd::Duplicate: {
            ShowPlainMessage(this, Text("This Spectrum already exist in the database", 423) + QStringLiteral("\r\n")
                                       + Text("Can't be added twice!", 424));
            break;
        }
        case PXTransferEnd::WrongData: {
            ShowPlainMessage(this, Text("Wrong data coming from Pendix", 425) + QStringLiteral("\r\n") + outcome.Message);
            break;
        }
        case PXTransferEnd::FetchFailed:
            // Connecting waits until this transfer has given up its flags below; started here, it
            // would run inside the wait counted above.
            reconnect = true;
            break;
        case PXTransferEnd::NotStored:
        case PXTransferEnd::Error: {
            ShowWarning(this, outcome.Message);
            SetStatus(Text("Ready to transfer data", 421), 1);
            break;
        }
        }
        // Delete stays off while the link fetches (an erase must not cut into
        // a fetch); once the file has arrived it is offered again, also for a
        // file that could not be stored. A failed fetch connects again.
        if (fetching && !reconnect && ListView1->topLevelItemCount() > 0)
            cmdPXDelete->setEnabled(true);
    }
    PXBusy = false;
    StopRequested = false;
    // Tags the row just stored, which keeps the transfer button off for it.
    MarkStored();
    cmdTerminare->setEnabled(true);
    Combo2->setEnabled(true);
    --m_waits;
    // ConectPX ends with EndOfWait itself, so a postponed close is carried out on both ways.
    if (reconnect)
        ConectPX();
    else
        EndOfWait();
}

void frmTransPX::cmdTransfer_Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (row == nullptr)
        return;
    // Moves on to the following row after the transfer, so repeated clicks work down the list. At
    // the last row the selection stays, and with automatic delete it is not moved here.
    const int position = ListView1->indexOfTopLevelItem(row);
    TransferPX(RowKey(row));
    if (ListView1->topLevelItemCount() > 0 && !ckAutoDelete->isChecked()
        && position + 1 < ListView1->topLevelItemCount())
        ListView1->setCurrentItem(ListView1->topLevelItem(position + 1));
    DrawProgress(0);
    CheckButtonTransfer();
}

void frmTransPX::cmdPXDelete_Click()
{
    QTreeWidgetItem *row = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || row == nullptr)
        return;
    // Without a second key, rows that the database lacks lead to a question instead of a silent
    // refusal.
    DeleteRow(RowKey(row));
}

// Erases a file on the balancer and then its rows. The second key is given by the automatic delete
// and names the row that was just stored; it also decides whether unstored rows lead to a question
// or to leaving the file alone.
void frmTransPX::DeleteRow(const QString &key, const QString &justStored)
{
    cmdPXDelete->setEnabled(false);
    StopRequested = false;
    const PXErasePlan plan = PlanPXErase(CollectorKind(), key, [this](const QString &k) -> std::optional<QString> {
        const QTreeWidgetItem *row = FindRow(k);
        if (row == nullptr)
            return std::nullopt;
        return RowTag(row);
    });
    QStringList unstored = plan.Unstored;
    // Take a pair with M1 just stored and M2 not yet: the key of M1 is removed here, that of M2
    // stays, and the automatic delete leaves the file. After M2 is transferred as well, M1 has its
    // tag, nothing is left over and the file is erased.
    unstored.removeAll(justStored);
    bool erase = plan.What == PXErasePlan::Action::Erase;
    if (erase && !unstored.isEmpty()) {
        if (!justStored.isEmpty()) {
            erase = false; // the automatic delete waits until every row is stored
        } else {
            QString names;
            for (const QString &k : unstored) {
                const QTreeWidgetItem *row = FindRow(k);
                names += QStringLiteral("\n    ") + (row != nullptr ? row->text(0) : k.mid(2));
                if (row != nullptr && !row->text(1).isEmpty())
                    names += QStringLiteral("  ") + row->text(1);
                if (row != nullptr && !row->text(2).isEmpty())
                    names += QStringLiteral("  (") + Text("No. channels", 416) + QLatin1Char(' ') + row->text(2)
                        + QLatin1Char(')');
            }
            // With no AskYesNo set there is no consent, and nothing is erased.
            erase = AskYesNo && AskYesNo(Text("The database does not hold:", 13000) + names + QStringLiteral("\n\n")
                                         + Text("Erase the file on the balancer all the same? What is erased "
                                                "there cannot be brought back.",
                                                13001));
        }
    }
    if (erase) {
        ++m_waits;
        const bool erased = RunPXErase(m_link, plan);
        --m_waits;
        // The rows go only after the instrument has confirmed, so the list keeps showing a file
        // whose erase failed. Deleting an item takes it out of the list, and a row already gone
        // gives null, which delete ignores.
        if (erased) {
            for (const QString &k : plan.RowsRemoved)
                delete FindRow(k);
        }
    }
    if (ListView1->topLevelItemCount() > 0)
        cmdPXDelete->setEnabled(true);
    EndOfWait();
}

void frmTransPX::DropOnTree(QTreeWidgetItem *node, const QString &rowKey)
{
    // Only a row of our own list carries a key (the drag's MIME type).
    if (rowKey.isEmpty() || PXBusy)
        return;
    PXDragging = false;
    // The node was looked up by key after the drag and may have vanished since.
    if (node == nullptr)
        return;
    const QString nodeKey = TreeNodeKeyOf(node);
    if (!nodeKey.startsWith(QLatin1Char('D')) && !(rowKey.startsWith(QStringLiteral("BA")) && nodeKey.startsWith(QLatin1Char('M'))))
        return;
    // TransferPX takes its target from the current node, so the node has to be selected before the
    // call.
    tvTreeView->setCurrentItem(node);
    if (QTreeWidgetItem *row = FindRow(rowKey))
        ListView1->setCurrentItem(row);
    TransferPX(rowKey);
    CheckButtonTransfer();
}

// ---------------------------------------------------------------- events

void frmTransPX::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Connects at the first showing only; hiding and showing the window again starts nothing. With
    // ConnectWhenShown off it opens without touching a port.
    if (m_started || !ConnectWhenShown)
        return;
    m_started = true;
    QPointer<frmTransPX> self(this);
    // ConectPX stays in its waiting loop until the balancer answers, so it is started from the
    // event loop and not from inside the show event.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_closed)
            self->ConectPX();
    });
}

void frmTransPX::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Layout();
}

// Places the controls by hand. The upper ones are centred on a quarter, half and three quarters of
// the width; the lower ones are measured up from the bottom edge, and list and tree take what is
// left. At the opening height of 6045 twips that is 6045 - 645 - 315 - 40 - 2460 = 2585 twips, or
// 172 pixels.
void frmTransPX::Layout()
{
    const double W = Twips(width());
    const double H = Twips(height());
    auto place = [](QWidget *w, double left, double top, double width, double height) {
        w->setGeometry(Px(left), Px(top), std::max(Px(width), 1), std::max(Px(height), 1));
    };
    const double statusHeight = 315;
    const double deleteHeight = 645;
    const double checkHeight = 276;
    place(picProg1, 20, 60, W - 40, 255);
    place(Combo2, W / 4 - 2664 / 2.0, 420, 2664, 315);
    place(Image2, W / 4 - 1605 / 2.0, 840, 1605, 1170);
    place(Combo1, 0.75 * W - 2652 / 2.0, 420, 2652, 315);
    place(Image1, 0.75 * W - 1545 / 2.0, 870, 1545, 1260);
    place(Label1, W / 2 - 945 / 2.0, 420, 945, 195);
    place(cmdTransfer, W / 2 - 615 / 2.0, 1200, 615, 615);
    place(lblVersion, 90, 2100, 3345, 255);
    const double buttonsTop = H - deleteHeight - statusHeight - 20;
    place(cmdPXDelete, 20, buttonsTop, 1125, deleteHeight);
    place(cmdTerminare, W - 1065 - 20, buttonsTop, 1065, deleteHeight);
    const double listTop = 2460;
    const double listHeight = H - deleteHeight - statusHeight - 40 - listTop;
    place(ListView1, 20, listTop, W / 2 - 40, listHeight);
    place(tvTreeView, W / 2 + 20, listTop, W / 2 - 40, listHeight);
    const double checkTop = H - checkHeight - statusHeight - 20;
    place(ckAutoDelete, 1260, checkTop, 2052, checkHeight);
    place(Check1, 3450, checkTop, 2745, checkHeight);
    place(ckAutoReport, 3450, H - 2 * checkHeight - statusHeight - 40, 2724, checkHeight);
    place(StatusBar1, 0, H - statusHeight, W, statusHeight);
}

bool frmTransPX::StopKey(const QKeyEvent *event)
{
    // While connected, Escape stops a wait and any other key takes the request
    // back. Escape never closes the window.
    if (PXConnected)
        StopRequested = event->key() == Qt::Key_Escape;
    // True consumes the key. Passed on to QDialog, Escape would call reject().
    return event->key() == Qt::Key_Escape;
}

void frmTransPX::keyPressEvent(QKeyEvent *event)
{
    if (StopKey(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

// Watches the list's viewport and passes the events on in each case, so selecting and dragging go
// on as usual.
bool frmTransPX::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            OnListMousePress(static_cast<QMouseEvent *>(event));
        else if (event->type() == QEvent::MouseMove) {
            const QTreeWidgetItem *row = ListView1->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The tip belongs to the row that was pressed last; over another row it would name the
            // wrong direction.
            if (row == nullptr || RowKey(row) != PXTipKey)
                ListView1->setToolTip(QString());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (QTreeWidgetItem *row = ListView1->itemAt(at)) {
                // After a click in the lower half the row below is brought into view, in the upper
                // half the row above, so the list can be walked through by clicking near its
                // edges.
                QTreeWidgetItem *next = at.y() > ListView1->viewport()->height() / 2 ? ListView1->itemBelow(row)
                                                                                      : ListView1->itemAbove(row);
                if (next != nullptr)
                    ListView1->scrollToItem(next);
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Pressing a stored row shows where it is stored: its tag is the number of the direction, used for
// the tip and for the node "D" plus tag. A row without a tag just loses the tip.
void frmTransPX::OnListMousePress(QMouseEvent *event)
{
    if (!PXBusy)
        DrawProgress(0);
    PXDragging = ListView1->currentItem() != nullptr;
    if (event->button() != Qt::LeftButton)
        return;
    const QTreeWidgetItem *row = ListView1->itemAt(event->position().toPoint());
    const QString tag = RowTag(row).trimmed();
    if (row == nullptr || tag.isEmpty()) {
        ListView1->setToolTip(QString());
        return;
    }
    ListView1->setToolTip(GetDirectionNames(Db(), tag.toInt()));
    // The node is found only if its level has been filled already; otherwise the tree keeps its
    // selection.
    if (QTreeWidgetItem *node = FindTreeNode(tvTreeView, QStringLiteral("D") + tag))
        tvTreeView->setCurrentItem(node);
    PXTipKey = RowKey(row);
}

// ---------------------------------------------------------------- closing

void frmTransPX::EndOfWait()
{
    // Goes on only when the last wait has ended and a close was put off. Functions that wait call
    // this at their end, after giving back their own count.
    if (m_waits > 0 || m_connecting || !m_closePending || m_closed)
        return;
    m_closePending = false;
    QPointer<frmTransPX> self(this);
    // Runs from the event loop, because the functions that called this still have to return before
    // the window may go.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reject();
    });
}

void frmTransPX::closeEvent(QCloseEvent *event)
{
    // The event is refused in each case, so that closing by the frame takes the same way through
    // reject() as the button.
    event->ignore();
    reject();
}

// The one way to close. It refuses during a transfer, puts the close off during a wait and
// otherwise closes at once.
void frmTransPX::reject()
{
    if (m_closed)
        return;
    if (PXBusy)
        return; // a transfer runs: the user closes again once it has ended
    StopRequested = true;
    if (m_waits > 0 || m_connecting) {
        // A wait is running below us: it ends at its next pass, then we close.
        m_closePending = true;
        return;
    }
    // Set before the closing work, so that a second call arriving meanwhile returns at the top and
    // the work is done once.
    m_closed = true;
    RunClosing();
    QDialog::reject();
}

void frmTransPX::RunClosing()
{
    StopRequested = true;
    // The balancer can be told to quit only while the port is open, so this comes before Close().
    if (m_port.IsOpen())
        m_link.PXQuit();
    m_port.Close();
    if (ckAutoReport->isChecked() && Closing.PrintTransferReport)
        Closing.PrintTransferReport(0, PXTransDate, 5);
    // The alarms can have changed only if spectra or envelopes were stored. A spectrum whose time
    // signal failed is counted too.
    if (PXSpectraStored > 0 || PXEnvelopesStored > 0) {
        if (Check1->isChecked()) {
            // The new status is stored and shown only when the update reports success.
            if (Closing.UpdateAlarmsStatus && Closing.UpdateAlarmsStatus()) {
                if (Closing.StoreAlarmStatus)
                    Closing.StoreAlarmStatus();
                if (Closing.RefreshAlarmStatusBand)
                    Closing.RefreshAlarmStatusBand();
            }
        } else {
            // Without the update the status is marked as out of date first, so that the refreshed
            // band can show it.
            if (Closing.MarkAlarmStatusStale)
                Closing.MarkAlarmStatusStale();
            if (Closing.RefreshAlarmStatusBand)
                Closing.RefreshAlarmStatusBand();
        }
    }
}

// ---------------------------------------------------------------- opener

void RegisterPendixCommands()
{
    RegisterCommand(QStringLiteral("ShowPendixTransfer"), std::function<void()>([] {
                        WindowOpener *opener = TheWindowOpener();
                        // The window lives on the stack: exec() returns once it is closed, and the
                        // destructor then closes the port. Without an opener it has no parent.
                        frmTransPX window(opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow())
                                                            : nullptr);
                        window.exec();
                    }));
}
