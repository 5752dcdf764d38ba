/*
 * Moves routes between the database and a Lumex collector on a serial port, in a window with one
 * list for each side. Showing the window first starts ConectPX, which opens the chosen port, waits
 * for the collector to answer, reads its version and lists its routes; the arrow and delete
 * buttons then run one exchange at a time. Connected, TransferBusy and StopRequested are shared by
 * all of this and decide which buttons work. Port choices and close requests can arrive while a
 * wait is still on the call stack, so they are only noted in flags there and carried out once the
 * wait has ended.
 */
#include "instruments/lumex/ui/frmRouteTransfer.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/inisettings.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/programsettings.h"
#include "common/types.h"
#include "common/ui/keypreview.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/lumex/lumexroutedefinition.h"
#include "instruments/lumex/lumexserialtransfer.h"
#include "instruments/lumex/ui/frmLXInfo.h"
#include "instruments/lumex/ui/frmRouteTransferFile.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The tag under this role is either empty or "X", and "X" means something different in each list.
// In lvListLX it marks a route whose database id is not that of the open database; in lvListRoute
// it marks a route that the collector already holds.
constexpr int kLumexTagRole = frmRouteTransfer::RowTagRole;

QString LumexWindowMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// An arrow button: the theme's arrow, or the arrow character where the theme has none.
QToolButton *LumexArrowButton(QWidget *parent, const char *icon, QChar arrow)
{
    auto *button = new QToolButton(parent);
    const QIcon themed = ProgramIcon(QLatin1String(icon));
    if (themed.isNull()) {
        button->setText(arrow);
        QFont font = button->font();
        font.setPointSize(font.pointSize() * 2);
        button->setFont(font);
    } else {
        button->setIcon(themed);
        button->setIconSize(QSize(32, 32));
    }
    button->setMinimumSize(48, 48);
    return button;
}

} // namespace

QString frmRouteTransfer::RowTag(const QTreeWidgetItem *item)
{
    // No item gives the same empty text as an unmarked row, so callers that care about the
    // difference test the pointer themselves.
    return item != nullptr ? item->data(0, kLumexTagRole).toString() : QString();
}

// Builds the window, sets the captions, fills the route list and chooses a port, but opens no
// port: that waits for showEvent. StopRequested is tied here to the port's flag of the same name,
// so setting it in the window is how a running exchange is told to stop.
frmRouteTransfer::frmRouteTransfer(QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
    , StopRequested(m_port.StopRequested)
{
    setObjectName(QStringLiteral("frmRouteTransfer"));

    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(17);
    picProg2 = new PictureBox(this);
    picProg2->setFixedHeight(17);

    Frame1 = new QGroupBox(QStringLiteral("Lumex"), this);
    lblInfo = new QLabel(Frame1);
    cmdInfo = new QPushButton(LumexWindowMsg("transducer", 496), Frame1);
    Image2 = new QToolButton(Frame1);
    Image2->setIcon(ProgramIcon(QStringLiteral("input-tablet"), ProgramIcon(QStringLiteral("drive-removable-media"))));
    Image2->setIconSize(QSize(48, 48));
    Image2->setAutoRaise(true);
    // A small green square, shown by ConectPX only when NamedListSupported() says so for the
    // connected collector.
    Shape1 = new QLabel(Frame1);
    Shape1->setFixedSize(13, 13);
    Shape1->setStyleSheet(QStringLiteral("background: #00a000; border: 1px solid black;"));
    auto *f1 = new QGridLayout(Frame1);
    f1->addWidget(Image2, 0, 0, 2, 1);
    f1->addWidget(lblInfo, 0, 1);
    f1->addWidget(Shape1, 0, 2);
    f1->addWidget(cmdInfo, 1, 1, 1, 2);

    Frame2 = new QGroupBox(QStringLiteral("PC"), this);
    Combo1 = new SerialPortBox(Frame2);
    Image1 = new QLabel(Frame2);
    Image1->setPixmap(ProgramIcon(QStringLiteral("computer")).pixmap(48, 48));
    Image1->setCursor(Qt::PointingHandCursor);
    imgSfaeMode = new QLabel(Frame2);
    imgSfaeMode->setPixmap(ProgramIcon(QStringLiteral("dialog-information")).pixmap(16, 16));
    if (imgSfaeMode->pixmap().isNull())
        imgSfaeMode->setText(QStringLiteral("(i)"));
    // The note's lines end in CR LF; the label breaks its lines at the LF alone.
    lblSafeMode = new QLabel(
        QStringLiteral("Safe Mode transfer availbale.\r\nSee Settings -> Optional Settings ->\r\nTransfer\r\n")
            .remove(QLatin1Char('\r')),
        Frame2);
    // The note's place is kept while it is hidden, so that showing it moves
    // nothing: the picture stays under the pointer that shows the note.
    QSizePolicy notePolicy = lblSafeMode->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    lblSafeMode->setSizePolicy(notePolicy);
    // Room for each of its lines, the empty one after the last line break too.
    lblSafeMode->setMinimumHeight(lblSafeMode->fontMetrics().height()
                                  * int(lblSafeMode->text().count(QLatin1Char('\n')) + 1));
    lblSafeMode->hide();
    // Without tracking, a widget gets move events only while a mouse button is held, and
    // eventFilter would miss the pointer passing over these.
    for (QWidget *w : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(Image1),
                       static_cast<QWidget *>(imgSfaeMode)})
        w->setMouseTracking(true);
    auto *f2 = new QGridLayout(Frame2);
    f2->addWidget(Image1, 0, 0, 2, 1);
    f2->addWidget(Combo1, 0, 1);
    f2->addWidget(imgSfaeMode, 1, 2);
    f2->addWidget(lblSafeMode, 1, 1);

    cmdUnLoad = LumexArrowButton(this, "go-next", QChar(0x2192));
    CmdLoad = LumexArrowButton(this, "go-previous", QChar(0x2190));
    auto *arrows = new QVBoxLayout;
    arrows->addStretch();
    arrows->addWidget(cmdUnLoad);
    arrows->addWidget(CmdLoad);
    arrows->addStretch();

    // Left is the collector and right is the database, matching the frames above; the arrow
    // buttons and the direction of the progress bars follow the same layout.
    lvListLX = new QTreeWidget(this);
    lvListRoute = new QTreeWidget(this);
    for (QTreeWidget *list : {lvListLX, lvListRoute}) {
        list->setRootIsDecorated(false);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->header()->setSectionsClickable(true);
        list->header()->setSortIndicatorShown(false);
    }
    cmdDeleteRoute = new QPushButton(this);
    ckAutoReport = new QCheckBox(this);
    Check1 = new QCheckBox(this);
    Check1->setChecked(true);
    cmdTerminare = new QPushButton(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPicture = new QLabel(StatusBar1);
    StatusText = new QLabel(StatusBar1);
    StatusHint = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPicture);
    StatusBar1->addWidget(StatusText, 1);
    StatusBar1->addWidget(StatusHint, 1);

    auto *frames = new QHBoxLayout;
    frames->addWidget(Frame1, 1);
    frames->addLayout(arrows);
    frames->addWidget(Frame2, 1);
    auto *lists = new QHBoxLayout;
    lists->addWidget(lvListLX, 1);
    lists->addWidget(lvListRoute, 1);
    auto *checks = new QVBoxLayout;
    checks->addWidget(ckAutoReport);
    checks->addWidget(Check1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(cmdDeleteRoute);
    bottom->addLayout(checks);
    bottom->addStretch();
    bottom->addWidget(cmdTerminare);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(picProg1);
    layout->addWidget(picProg2);
    layout->addLayout(frames);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    layout->addWidget(StatusBar1);
    // At least 7545 x 6645 window units, and room for every text (the
    // safe-mode note's place is kept while it is hidden).
    setMinimumSize(QSize(503, 443).expandedTo(layout->minimumSize()));
    resize(QSize(560, 470).expandedTo(minimumSize()));

    // Opening.
    QuickRouteMode = QuickRouteModeSetting();
    QuickRouteTransfer = QuickRouteMode ? 1 : 0;
    Shape1->hide();
    StopRequested = false;
    TransferBusy = false;
    StoredCount = 0;
    FormLoading = true;
    lblInfo->clear();
    cmdInfo->setEnabled(false);
    Image2->setEnabled(false);
    setWindowTitle(LumexWindowMsg("Transfer from Lumex", 476));
    Check1->setText(LumexWindowMsg("Update alarms", 9099));
    CmdLoad->setToolTip(LumexWindowMsg("Load the selected route from the database to Lumex", 477));
    cmdUnLoad->setToolTip(LumexWindowMsg("Unload the selected measured route from Lumex to the database", 478));
    cmdDeleteRoute->setToolTip(LumexWindowMsg("Delete route in Lumex", 479));
    lvListLX->setToolTip(LumexWindowMsg("Route stored into Lumex", 480));
    lvListRoute->setToolTip(LumexWindowMsg("Route stored into database", 481));
    cmdTerminare->setText(LumexWindowMsg("Terminate", 225));
    ckAutoReport->setText(LumexWindowMsg("Automatic Alarm Report", 349));
    cmdDeleteRoute->setText(LumexWindowMsg("Delete route", 468));
    // Taken once for the life of the window: every unload made here carries this same date, and
    // the report printed on closing is asked for with it.
    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());
    MetricUnits = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    Check_port();
    lvListLX->setColumnCount(4);
    lvListLX->setHeaderLabels({LumexWindowMsg("Route name", 482), LumexWindowMsg("Total", 483),
                               LumexWindowMsg("Measured", 319), QStringLiteral("DatabaseID")});
    // The database id stays with its row without being shown; ListInstrumentRoutes turns it into
    // the row's tag.
    lvListLX->setColumnHidden(3, true);
    FillRoutes();
    FormLoading = false;
    Connected = false;
    DrawBar(picProg1, 0, QStringLiteral("*"));
    DrawBar(picProg2, 0, QStringLiteral("*"));
    SpectrumCaption = LumexWindowMsg("Spectrum measurements", 8004);
    TimeSignalCaption = LumexWindowMsg("Time signal measurements", 8005);
    EnvelopeCaption = LumexWindowMsg("Envelope measurements", 8006);
    ProgressCaption = LumexWindowMsg("Route transfer progress", 8033);
    ElapsedCaption = LumexWindowMsg("Elapsed time", 8042);
    RemainingCaption = LumexWindowMsg("Remaining time", 8043);
    cmdUnLoad->setEnabled(false);
    CmdLoad->setEnabled(false);
    cmdDeleteRoute->setEnabled(false);

    // Questions, messages, reports and the other windows are reached through these replaceable
    // functions. Callers test for an empty one before the call, and a missing AskYesNo counts as
    // No, so nothing foreign is unloaded and no measured route is deleted without an answer.
    AskYesNo = [this](const QString &text) {
        return QMessageBox::question(this, QApplication::applicationName(), text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
               == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::information(this, LumexWindowMsg("Warning", 181), text);
    };
    ShowReport = [this](const QString &report, const QString &question, bool cancelEnabled) {
        return ShowRouteTransferReport(this, report, question, cancelEnabled);
    };
    ShowInfo = [this] {
        frmLXInfo info(this);
        info.exec();
    };
    EditRoute = [](qint32 rrid) { ShowRouteEditor(2, rrid); };
    PrintTransferReport = [](quint8 alarmKind, double transDate, qint32 rows) {
        if (TransferReports *reports = TheService<TransferReports>())
            reports->PrintTransferReport(alarmKind, transDate, rows);
    };
    // The connection is looked up when the closing work asks for it, not captured now, so it is
    // the one in use at that time.
    Closing = DefaultAlarmClosingProtocol([]() -> DbConnection & { return *CurrentDatabase.Connection; });
    // While the directory comes both bars sweep from empty to full every ten
    // seconds, the step bar naming the seconds elapsed.
    m_link.DirectoryProgress = [this](double seconds) {
        // The seconds are rounded, cut to 0..9 and divided by 9, so that the last step fills the
        // bar: 12.4 s gives 12, then 2, then 2/9 or about 0.22; 19 s gives 1.0 and 20 s starts
        // again at 0.
        const float fraction = float(qint64(std::nearbyint(seconds)) % 10) / 9.0f;
        DrawBar(picProg1, fraction, LumexWindowMsg("Reading route list", 484) + QStringLiteral("..."));
        DrawBar(picProg2, fraction, QString::number(seconds, 'f', 1));
    };
    // Sending fills the bar from the right, since the data goes from the PC on the right to the
    // Lumex on the left.
    m_link.SendProgress = [this](float fraction, const QString &text) { DrawBar(picProg1, fraction, text, true); };

    // The signals are connected only after the port box and the route list have been filled, so
    // filling them triggers none of these handlers.
    connect(Combo1, &SerialPortBox::PortChosen, this, &frmRouteTransfer::OnPortChosen);
    connect(cmdDeleteRoute, &QPushButton::clicked, this, &frmRouteTransfer::cmdDeleteRoute_Click);
    connect(CmdLoad, &QToolButton::clicked, this, &frmRouteTransfer::CmdLoad_Click);
    connect(cmdUnLoad, &QToolButton::clicked, this, &frmRouteTransfer::cmdUnLoad_Click);
    connect(cmdInfo, &QPushButton::clicked, this, &frmRouteTransfer::cmdInfo_Click);
    connect(Image2, &QToolButton::clicked, this, &frmRouteTransfer::cmdInfo_Click);
    connect(cmdTerminare, &QPushButton::clicked, this, &frmRouteTransfer::reject);
    // Both signals are needed: a click on the row that is already current does not change the
    // current item, and moving with the keyboard is not a click.
    connect(lvListLX, &QTreeWidget::itemClicked, this, [this] { ActivateLX2ROUTE_Transfer(); });
    connect(lvListLX, &QTreeWidget::currentItemChanged, this, [this] { ActivateLX2ROUTE_Transfer(); });
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { ActivateROUTE2LX_Transfer(); });
    connect(lvListRoute, &QTreeWidget::currentItemChanged, this, [this] { ActivateROUTE2LX_Transfer(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    connect(lvListLX->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(lvListLX, column, m_lxAscending); });
    connect(lvListRoute->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortList(lvListRoute, column, m_routeAscending); });
    // Covers the child widgets that exist at this point, so a control created later needs its own
    // filter. The filter must therefore stay below the building of the window.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    // Mouse events over the rows arrive at the list's viewport and not at the tree widget, so this
    // is the object that eventFilter compares with.
    lvListLX->viewport()->installEventFilter(this);
    // ESC reaches the window whatever control has the focus; no control gets it.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return key->type() == QEvent::KeyPress && StopKey(key); })
        ->TakeUsedKeys();
}

frmRouteTransfer::~frmRouteTransfer()
{
    // RunClosing closes the port on the normal way out; this covers a window destroyed without
    // passing through reject().
    m_port.Close();
}

// Rebuilds the database's list and finds the selected route again by its key, because the old
// items do not outlive the refill. A route that is gone leaves the selection as the refill made
// it. Without an open database the list stays as it is.
void frmRouteTransfer::FillRoutes()
{
    if (CurrentDatabase.Connection == nullptr || !CurrentDatabase.Connection->IsOpen())
        return;
    const QString selected = RouteListKey(lvListRoute->currentItem());
    FillRouteList(*CurrentDatabase.Connection, lvListRoute, 3, false);
    if (QTreeWidgetItem *again = FindRouteListItem(lvListRoute, selected))
        lvListRoute->setCurrentItem(again);
    // The rows start untagged. The marks for routes already on the collector come from
    // CheckIfExist_ListLXInListROUTE, which has to follow a refill made while connected.
    for (int i = 0; i < lvListRoute->topLevelItemCount(); ++i)
        lvListRoute->topLevelItem(i)->setData(0, kLumexTagRole, QString());
    SizeColumns();
}

void frmRouteTransfer::SizeColumns()
{
    // The name takes what Total and Measured leave of the width (the
    // database's list shares its width between name and kind itself).
    const int number = fontMetrics().horizontalAdvance(QStringLiteral("Measured")) + 16;
    // The last column would otherwise stretch as well and take spare width from the route name.
    lvListLX->header()->setStretchLastSection(false);
    lvListLX->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvListLX->setColumnWidth(1, number);
    lvListLX->setColumnWidth(2, number);
}

// As used here, picture 1 goes with ready, busy and connected, 2 with waiting for the collector,
// and 3 with an error.
void frmRouteTransfer::SetStatus(const QString &text, int picture, const QString &hint)
{
    StatusText->setText(text);
    StatusPicture->setPixmap(TransferStatusIcon(picture).pixmap(16, 16));
    StatusHint->setText(hint);
}

void frmRouteTransfer::SetReady()
{
    SetStatus(LumexWindowMsg("Ready to transfer", 492), 1);
}

void frmRouteTransfer::SetBusy(const QString &text)
{
    SetStatus(text + QStringLiteral("..."), 1, GetMessageText(QStringLiteral("Abort with ESC key"), 359));
}

// Paints the bar into the box's canvas and then asks for a repaint. The canvas variable lives only
// inside the if, so it is gone before update() is called. The redraw function holds its own copies
// of the values, because the caller's text may no longer exist when a resize comes. Callers put a
// bar back to rest with fraction 0 and the text "*".
void frmRouteTransfer::DrawBar(PictureBox *box, float fraction, const QString &text, bool fromRight)
{
    if (auto canvas = box->canvas())
        DrawProgressBar(*canvas, fraction, text, RGB(0, 0, 192), fromRight ? 1 : 0);
    box->update();
    // A bar drawn before the window is laid out is drawn again at its size.
    box->setRedrawOnResize([this, box, fraction, text, fromRight] { DrawBar(box, fraction, text, fromRight); });
}

// ---------------------------------------------------------------- the serial link

void frmRouteTransfer::Check_port()
{
    // The stored port is chosen again; "Other device…" adds one by its path.
    UserSettings &settings = UserSettings::Instance();
    if (settings.IsStored(UserKey::PXSerialPort)) {
        Combo1->Fill(settings.Get(UserKey::PXSerialPort));
        return;
    }
    // Never chosen: the system's second port, or its first where it has only
    // one (the paths the user added come after the system's ports).
    Combo1->Fill(QString());
    const QStringList added = ConfiguredSerialDevices();
    // Counts only the ports that the user did not add. With two system ports and one added, the
    // count is 2 and index 1 is chosen; with one system port and one added, the count is 1 and
    // index 0 is chosen, where counting the whole list would have picked the added device.
    const auto system = std::count_if(Combo1->Ports().cbegin(), Combo1->Ports().cend(),
                                      [&](const SerialPortChoice &p) { return !added.contains(p.Location); });
    Combo1->SelectPort(system >= 2 ? 1 : 0);
}

// Stores the choice by its name, although ConectPX opens the port by its location. An index
// outside the list stores nothing, but a connection is still tried.
void frmRouteTransfer::OnPortChosen(int index)
{
    if (FormLoading)
        return;
    // Ends a wait that may be running further down the stack. ConectPX then either leaves word for
    // that wait to start again or, if none is running, connects directly and clears the flag
    // itself.
    StopRequested = true;
    if (index >= 0 && index < Combo1->Ports().size())
        UserSettings::Instance().Set(UserKey::PXSerialPort, Combo1->Ports().at(index).Name);
    ConectPX();
}

// Each pass of the loop is one attempt: buttons off, port closed and opened again, wait for an
// answer, read the version, list the routes. A call made while an attempt is running starts no
// second one; it sets m_reconnect, and the running loop makes another pass. On leaving, Connected
// tells the result and both TransferBusy and the wait are over.
void frmRouteTransfer::ConectPX()
{
    if (m_connecting) {
        // A wait is running below us: it ends, then connects on the new port.
        StopRequested = true;
        m_reconnect = true;
        return;
    }
    m_connecting = true;
    do {
        m_reconnect = false;
        cmdDeleteRoute->setEnabled(false);
        cmdUnLoad->setEnabled(false);
        CmdLoad->setEnabled(false);
        // The port box has to work during the wait, since choosing another port is one way out of
        // it. It is locked once a collector has given its version.
        Combo1->setEnabled(true);
        m_port.Close();
        const SerialPortChoice *chosen = Combo1->ChosenPort();
        if (chosen == nullptr || !m_port.Open(chosen->Location, ProgramSettings.SerialSettings)) {
            // Why it failed shows in the port list's entry.
            SetStatus(LumexWindowMsg("Wrong serial port", 490), 3);
            cmdDeleteRoute->setEnabled(false);
            lvListLX->clear();
            Combo1->setEnabled(true);
            Connected = false;
            break;
        }
        lvListLX->clear();
        SetStatus(LumexWindowMsg("Awaiting connection with Lumex", 485), 2);
        // Has to be cleared here: a port choice and the end of an earlier pass both leave the flag
        // set, and the wait below would end before its first try.
        StopRequested = false;
        bool answered = false;
        // The collector answers once switched on and in its transfer menu:
        // the attention goes on until then, a port choice or a close.
        while (!StopRequested && !m_closed && m_port.IsOpen()) {
            if (m_link.PXAttn(8)) {
                answered = true;
                break;
            }
        }
        if (!answered) {
            // Only a port that went away by itself is shown as an error; a requested stop changes
            // no status. The continue below goes to the loop's condition, so m_reconnect and
            // m_closed decide what follows.
            if (!m_port.IsOpen() && !StopRequested) {
                SetStatus(LumexWindowMsg("Wrong serial port", 490), 3);
                Connected = false;
            }
            continue; // a port choice starts again; a close ends
        }
        // Set only now, after the wait: reject() refuses to close while TransferBusy is set, so a
        // window still waiting for its collector could not be closed if this came earlier.
        TransferBusy = true;
        if (m_link.GetLXVersion(InstrumentInfo)) {
            SetStatus(LumexWindowMsg("Connection establish", 486), 1);
            Combo1->setEnabled(false);
            Connected = true;
            // The version is shown up to and including its first blank, so "3.10 beta" becomes
            // "VER. 3.10 ". A text without a blank shows "VER. " alone.
            const QString version = InstrumentInfo.Version;
            const qsizetype blank = version.indexOf(u' ');
            lblInfo->setText(QStringLiteral("VER. ") + (blank >= 0 ? version.left(blank + 1) : QString()));
            cmdInfo->setEnabled(true);
            Image2->setEnabled(true);
            Shape1->setVisible(NamedListSupported());
            const QDateTime now = QDateTime::currentDateTime();
            // The difference is taken in days without its sign, so a clock that is ahead counts
            // like one that is behind. 0.1666 of a day is just under four hours: three hours off
            // gives 0.125 and passes, four hours gives 0.1667 and brings the message. A clock that
            // is not valid is not compared.
            if (InstrumentInfo.Clock.isValid()
                && std::abs(double(InstrumentInfo.Clock.secsTo(now))) / 86400.0 > 0.1666 && ShowMessage)
                ShowMessage(LumexWindowMsg("Lumex has a different time than the computer", 487) + QStringLiteral("\r\n")
                            + LumexWindowMsg("Please adjust the Lumex date and time", 488));
            if (!ListInstrumentRoutes()) {
                // The collector answers but cannot list: connect once more.
                Connected = false;
                m_reconnect = !StopRequested && !m_closed;
            }
        } else {
            cmdInfo->setEnabled(false);
            Image2->setEnabled(false);
            QString balancer;
            // A device that answered the attention but not the Lumex version query is asked in a
            // second way. If that succeeds, the user learns that the device cannot be used for
            // routes. Either way the pass ends unconnected with the port box enabled, and another
            // pass follows only if m_reconnect was set meanwhile.
            if (m_link.GetPXVersion(balancer))
                ShowPlainMessage(this, LumexWindowMsg("Pendix", 46) + QStringLiteral(" (") + balancer.trimmed()
                                 + QStringLiteral(")\r\n") + LumexWindowMsg("Can't be used for route measurements", 489));
            InstrumentInfo.Version = balancer;
            SetStatus(LumexWindowMsg("Communication error", 355), 3);
            cmdDeleteRoute->setEnabled(false);
            lvListLX->clear();
            Connected = false;
            Combo1->setEnabled(true);
        }
        TransferBusy = false;
        // The flag stays set while nothing runs, so each exchange has to clear it before it
        // starts.
        StopRequested = true;
        // ListInstrumentRoutes already made these calls, but TransferBusy was still set then and
        // kept the buttons off. They have to be repeated now that it is cleared.
        if (Connected) {
            ActivateLX2ROUTE_Transfer();
            ActivateROUTE2LX_Transfer();
        }
    } while (m_reconnect && !m_closed);
    TransferBusy = false;
    StopRequested = true;
    // Must come before EndOfWait, which does nothing while m_connecting is set; in the other order
    // a close asked for during the wait would stay pending.
    m_connecting = false;
    EndOfWait();
}

// Reads the collector's route directory into lvListLX and refreshes the marks in the database's
// list. It returns false when not connected or when a step on the link fails, and leaves it to the
// caller to connect again. The marks are refreshed on those paths too, so that they match whatever
// the left list then holds.
bool frmRouteTransfer::ListInstrumentRoutes()
{
    StopRequested = false;
    cmdUnLoad->setEnabled(false);
    CmdLoad->setEnabled(false);
    cmdDeleteRoute->setEnabled(false);
    // The selection is kept by row number and not by name. An empty list counts as row 0. With no
    // current item the number is -1, the range check further down rejects it, and the first row
    // stays selected.
    const int remembered = lvListLX->topLevelItemCount() > 0
                               ? lvListLX->indexOfTopLevelItem(lvListLX->currentItem())
                               : 0;
    if (!Connected) {
        CheckIfExist_ListLXInListROUTE();
        return false;
    }
    SetBusy(LumexWindowMsg("Busy to transfer", 491));
    lvListLX->clear();
    QString reply;
    const QString reading = LumexWindowMsg("Reading route list", 484) + QStringLiteral("...");
    DrawBar(picProg1, 0, reading);
    DrawBar(picProg2, 0, QStringLiteral("0.0"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The steps build on each other and stop at the first failure: the directory is not asked for
    // unless both mode and type were accepted.
    const bool listed = m_link.SetPXMode(QStringLiteral("MT")) && m_link.SetPXType(QStringLiteral("TL"))
                        && m_link.GetPXDirectory(reply);
    QApplication::restoreOverrideCursor();
    DrawBar(picProg1, 0, QStringLiteral("*"));
    DrawBar(picProg2, 0, QStringLiteral("*"));
    if (!listed) {
        CheckIfExist_ListLXInListROUTE();
        return false;
    }
    qint32 measured = 0;
    for (const InstrumentRouteEntry &entry : ParseLumexRouteDirectory(reply)) {
        measured += entry.Measured;
        auto *item = new QTreeWidgetItem(lvListLX);
        item->setText(0, entry.Name);
        item->setText(1, QString::number(entry.Total));
        item->setText(2, QString::number(entry.Measured));
        item->setText(3, QString::number(entry.DatabaseId));
        // A route from another database is still listed, but its tag makes cmdUnLoad_Click ask
        // before taking it over.
        const bool ours = entry.DatabaseId == CurrentDatabase.RegisterID;
        item->setData(0, kLumexTagRole, ours ? QString() : QStringLiteral("X"));
        item->setData(0, TreePictureRole, ours ? 2 : 39);
        item->setIcon(0, TreeImage(ours ? 2 : 39));
    }
    // The sum is held to the range of a qint16: 40000 measured points become 32767 instead of
    // wrapping to a negative number. TransferLX2Route hands the total to the unload.
    MeasuredTotal = qint16(std::clamp(measured, 0, 32767));
    // Free memory and clock as they are now.
    LumexInstrumentInfo now = InstrumentInfo;
    // A failed query leaves the earlier values in place, and the version read on connecting is
    // kept in either case.
    if (m_link.GetLXVersion(now)) {
        InstrumentInfo.Memory = now.Memory;
        InstrumentInfo.Clock = now.Clock;
    }
    if (lvListLX->topLevelItemCount() > 0) {
        lvListLX->setCurrentItem(lvListLX->topLevelItem(0));
        cmdDeleteRoute->setEnabled(true);
    }
    CheckIfExist_ListLXInListROUTE();
    if (remembered >= 0 && remembered < lvListLX->topLevelItemCount())
        lvListLX->setCurrentItem(lvListLX->topLevelItem(remembered));
    ActivateLX2ROUTE_Transfer();
    ActivateROUTE2LX_Transfer();
    SetReady();
    return true;
}

// Lists the routes, and connects from the start if that fails, unless the window has been closed
// meanwhile.
void frmRouteTransfer::ShowLXList()
{
    if (ListInstrumentRoutes())
        return;
    if (!m_closed)
        ConectPX();
}

// Changes the tag, the stored picture number and the icon together, so that what the row shows
// agrees with what RowTag reports.
void frmRouteTransfer::MarkItem(QTreeWidgetItem *item, bool marked)
{
    item->setData(0, kLumexTagRole, marked ? QStringLiteral("X") : QString());
    item->setData(0, TreePictureRole, marked ? 39 : 2);
    item->setIcon(0, TreeImage(marked ? 39 : 2));
}

// Marks each database route whose name SameLumexRoute matches with a name in the collector's list;
// the inner loop ends at the first match. With an empty left list every mark is removed. Updates
// are held back so that the list repaints once and not for each row.
void frmRouteTransfer::CheckIfExist_ListLXInListROUTE()
{
    lvListRoute->setUpdatesEnabled(false);
    for (int r = 0; r < lvListRoute->topLevelItemCount(); ++r) {
        QTreeWidgetItem *route = lvListRoute->topLevelItem(r);
        bool marked = false;
        for (int i = 0; i < lvListLX->topLevelItemCount() && !marked; ++i)
            marked = SameLumexRoute(lvListLX->topLevelItem(i)->text(0), route->text(0));
        MarkItem(route, marked);
    }
    lvListRoute->setUpdatesEnabled(true);
}

// A route tagged "X" is already on the collector and is not offered for loading. It becomes
// available again once it has left the collector and the marks have been refreshed.
void frmRouteTransfer::ActivateROUTE2LX_Transfer()
{
    const QTreeWidgetItem *item = lvListRoute->currentItem();
    CmdLoad->setEnabled(lvListRoute->topLevelItemCount() > 0 && item != nullptr && Connected && !TransferBusy
                        && RowTag(item) != QStringLiteral("X"));
}

// Asks only for a list that is not empty, not for a selected row, so the click handlers check the
// current item themselves.
void frmRouteTransfer::ActivateLX2ROUTE_Transfer()
{
    const bool on = lvListLX->topLevelItemCount() > 0 && Connected && !TransferBusy;
    cmdUnLoad->setEnabled(on);
    cmdDeleteRoute->setEnabled(on);
}

// ---------------------------------------------------------------- transfers

void frmRouteTransfer::TransferROUTE2LX(qint32 routeId, QString &routeName)
{
    // Sends one database route to the collector and acts on the outcome. TransferBusy is set by
    // the caller, and routeName comes back as the converted name from the result.
    cmdUnLoad->setEnabled(false);
    CmdLoad->setEnabled(false);
    cmdDeleteRoute->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LumexRouteLoadHooks hooks;
    hooks.Progress = [this](float fraction, const QString &text) {
        DrawBar(picProg1, fraction, text, true);
        // Lets the bar repaint during the transfer, while key presses and clicks stay queued until
        // it is over or a later call takes them.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    hooks.Confirm = [this](const QString &report, const QString &question) {
        // The wait cursor is taken off for the question and put back afterwards. Override cursors
        // are stacked, so the pair has to balance for the restore after the transfer to remove the
        // last one.
        QApplication::restoreOverrideCursor();
        // With nobody to ask, the transfer is given up. The answer is compared without regard to
        // letter case, and anything other than CANCEL lets it go on.
        const QString answer = ShowReport ? ShowReport(report, question, true) : QStringLiteral("CANCEL");
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return answer.toUpper() != QStringLiteral("CANCEL");
    };
    m_link.Port().StopRequested = false;
    // The leading :: picks the free function; the plain name would find this member function.
    const LumexRouteLoadResult result = ::TransferROUTE2LX(m_link, *CurrentDatabase.Connection, routeId, routeName,
                                                           CurrentDatabase.RegisterID, InstrumentInfo, MetricUnits,
                                                           hooks);
    QApplication::restoreOverrideCursor();
    routeName = result.ConvertedName;
    DrawBar(picProg1, 0, QStringLiteral("*"));
    // A cancelled load brings no report, since the user ended it. After Sent the collector is
    // listed again to show the new route, after NotAccepted the connection is made anew, and any
    // other outcome only goes on to the buttons.
    const bool reported = result.Outcome != LumexRouteLoadResult::End::Cancelled;
    if (reported && ShowReport)
        ShowReport(result.Report, QString(), false);
    if (result.Outcome == LumexRouteLoadResult::End::Sent) {
        ShowLXList();
    } else if (result.Outcome == LumexRouteLoadResult::End::NotAccepted) {
        // The new connection may wait a long time for the collector, and reject() would refuse to
        // close the window during it if the flag were still set.
        TransferBusy = false;
        ConectPX();
        return;
    }
    ActivateLX2ROUTE_Transfer();
    ActivateROUTE2LX_Transfer();
}

// Takes one measured route from the collector into the database through an unload object made for
// this one transfer. The object gets the window's captions, date and settings, and reports back
// through three hooks: the lower bar for the step, the upper bar for the whole, and the window
// title.
void frmRouteTransfer::TransferLX2Route(const QString &routeName)
{
    LumexSerialUnload unload(m_link, *CurrentDatabase.Connection, TransferDate);
    unload.MeasuredTotal = MeasuredTotal;
    unload.QuickRouteMode = QuickRouteMode;
    unload.SpectrumCaption = SpectrumCaption;
    unload.TimeSignalCaption = TimeSignalCaption;
    unload.EnvelopeCaption = EnvelopeCaption;
    unload.ProgressCaption = ProgressCaption;
    unload.ElapsedCaption = ElapsedCaption;
    unload.RemainingCaption = RemainingCaption;
    unload.Hooks.StepProgress = [this](float fraction, const QString &text) { DrawBar(picProg2, fraction, text); };
    unload.Hooks.MainProgress = [this](float fraction, const QString &text) { DrawBar(picProg1, fraction, text); };
    unload.Hooks.Caption = [this](const QString &caption) {
        // The title is set only when it differs, however often the hook is called.
        if (windowTitle() != caption)
            setWindowTitle(caption);
    };
    cmdUnLoad->setEnabled(false);
    CmdLoad->setEnabled(false);
    cmdDeleteRoute->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const QString report = unload.TransferLX2Route(routeName);
    QApplication::restoreOverrideCursor();
    // Added up over all the unloads of this window; RunClosing uses the sum to decide whether the
    // closing work is needed.
    StoredCount += unload.StoredCount;
    if (ShowReport)
        ShowReport(report, QString(), false);
    ActivateLX2ROUTE_Transfer();
    ActivateROUTE2LX_Transfer();
    DrawBar(picProg1, 0, QStringLiteral("*"));
    DrawBar(picProg2, 0, QStringLiteral("*"));
}

void frmRouteTransfer::CmdLoad_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    // The button's state alone is not relied on: the selection, a running exchange and the
    // connection are tested again on each click.
    if (item == nullptr || TransferBusy || !Connected)
        return;
    SetBusy(LumexWindowMsg("Busy to transfer", 491));
    StopRequested = false;
    TransferBusy = true;
    QString name = item->text(0);
    TransferROUTE2LX(RouteListRRID(item), name);
    // The button updates made inside the transfer still saw TransferBusy set and left the buttons
    // off. The calls below repeat them after the flag is cleared.
    TransferBusy = false;
    StopRequested = true;
    // The transfer may have lost the connection and tried to make it again. If that failed, the
    // status text left by ConectPX stays in view.
    if (Connected)
        SetReady();
    ActivateLX2ROUTE_Transfer();
    ActivateROUTE2LX_Transfer();
    EndOfWait();
}

void frmRouteTransfer::cmdUnLoad_Click()
{
    QTreeWidgetItem *item = lvListLX->currentItem();
    if (item == nullptr || TransferBusy || !Connected)
        return;
    // The collector's route carries another database's id. The unload goes on only after a clear
    // Yes.
    if (RowTag(item) == QStringLiteral("X")
        && !(AskYesNo && AskYesNo(LumexWindowMsg("This route seems not to be for this database.", 5002)
                                  + QStringLiteral("\r\n\r\n") + LumexWindowMsg("Do you want proceed anyway?", 510))))
        return;
    SetBusy(LumexWindowMsg("Busy to transfer", 491));
    StopRequested = false;
    TransferBusy = true;
    TransferLX2Route(item->text(0));
    TransferBusy = false;
    StopRequested = true;
    SetReady();
    ActivateLX2ROUTE_Transfer();
    ActivateROUTE2LX_Transfer();
    // A close may have been noted while a connection was being waited for; it is carried out now
    // that nothing runs any more.
    EndOfWait();
}

void frmRouteTransfer::cmdDeleteRoute_Click()
{
    // The unload button's state stands for "connected, idle and at least one route listed". When
    // it is off although the collector is connected and idle, the click reads the route list again
    // and deletes nothing.
    if (!cmdUnLoad->isEnabled() || TransferBusy) {
        if (!TransferBusy && Connected)
            ShowLXList();
        return;
    }
    QTreeWidgetItem *item = lvListLX->currentItem();
    if (lvListLX->topLevelItemCount() == 0 || item == nullptr)
        return;
    // Column 2 holds the number of measured points. A route without measurements is deleted
    // without a question.
    if (item->text(2).toInt() > 0
        && !(AskYesNo && AskYesNo(LumexWindowMsg("This route contains measured spectra", 474) + QStringLiteral("\r\n")
                                  + LumexWindowMsg("Do you really want to delete this route", 475) + u'?')))
        return;
    cmdDeleteRoute->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetBusy(LumexWindowMsg("Busy to delete", 9521));
    // Row and name have to be taken before clear(), which deletes the item they come from.
    const int position = lvListLX->indexOfTopLevelItem(item);
    const QString name = item->text(0);
    lvListLX->clear();
    StopRequested = false;
    TransferBusy = true;
    const bool erased = m_link.ErasePXListRoute(name);
    // Cleared before the list is read again, so that the button updates at the end of
    // ListInstrumentRoutes can switch the buttons on.
    TransferBusy = false;
    const bool listed = erased && ListInstrumentRoutes();
    StopRequested = true;
    QApplication::restoreOverrideCursor();
    // The left list was emptied above, so after a failed delete or a failed listing the routes
    // have to be read anew through a fresh connection. ConectPX handles a pending close itself,
    // which is why this path returns without EndOfWait.
    if (!listed) {
        ConectPX();
        return;
    }
    // The row that held the deleted route now holds its successor. Of three routes, deleting row 1
    // selects the former row 2; deleting row 2 leaves two rows, the check fails, and the first row
    // stays selected as ListInstrumentRoutes left it.
    if (position >= 0 && position < lvListLX->topLevelItemCount())
        lvListLX->setCurrentItem(lvListLX->topLevelItem(position));
    SetReady();
    ActivateLX2ROUTE_Transfer();
    EndOfWait();
}

void frmRouteTransfer::cmdInfo_Click()
{
    if (ShowInfo)
        ShowInfo();
}

void frmRouteTransfer::lvListRoute_DblClick()
{
    const QTreeWidgetItem *item = lvListRoute->currentItem();
    if (!Connected || item == nullptr || TransferBusy || !EditRoute)
        return;
    EditRoute(RouteListRRID(item));
    // The editor may have renamed the route, so the list, the marks against the collector and the
    // load button are all brought up to date.
    FillRoutes();
    CheckIfExist_ListLXInListROUTE();
    ActivateROUTE2LX_Transfer();
}

// Each list has its own direction flag, passed by reference. It flips at every header click,
// whichever column is clicked, so moving to another column reverses the direction too. Sorting
// stays switched on afterwards.
void frmRouteTransfer::SortList(QTreeWidget *list, int column, bool &ascending)
{
    ascending = !ascending;
    list->setSortingEnabled(true);
    list->sortItems(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// ---------------------------------------------------------------- events

void frmRouteTransfer::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window connects only on its first showing; being minimized and shown again must not
    // start a second connection.
    if (m_started || !ConnectWhenShown)
        return;
    m_started = true;
    QPointer<frmRouteTransfer> self(this);
    // ConectPX does not return until the collector has answered or the wait was stopped. Starting
    // it from the event loop lets the showing finish first, and a window closed in the meantime
    // does not connect.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->m_closed)
            self->ConectPX();
    });
}

void frmRouteTransfer::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Routes added or renamed in another window show up on coming back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && Connected && !TransferBusy) {
        // The isActiveWindow test above leaves out the half of the change in which the window
        // loses its activation. Closing one of this window's own message boxes can also lead here.
        FillRoutes();
        CheckIfExist_ListLXInListROUTE();
        ActivateROUTE2LX_Transfer();
    }
}

// Returns true for Escape even when there is nothing to stop, so that the key counts as used and
// QDialog's own handling, which would close the window, does not get it. Before the first
// connection Connected is false, and Escape leaves the wait running.
bool frmRouteTransfer::StopKey(const QKeyEvent *event)
{
    // Escape stops a running exchange; it never closes the window.
    if (event->key() != Qt::Key_Escape)
        return false;
    if (Connected)
        StopRequested = true;
    return true;
}

void frmRouteTransfer::keyPressEvent(QKeyEvent *event)
{
    if (StopKey(event))
        event->accept();
    else
        QDialog::keyPressEvent(event);
}

bool frmRouteTransfer::eventFilter(QObject *watched, QEvent *event)
{
    // The pointer moving over the information picture shows the safe-mode
    // note, over the port frame's background or the computer picture hides it.
    // A move the pictures pass on reaches the frame too: what counts is the
    // widget under the pointer.
    if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
        && (watched == imgSfaeMode || watched == Frame2 || watched == Image1)) {
        // A move reported by the frame is traced to the child under the pointer. Over the port
        // box, for example, the child is neither of the two pictures nor the frame, and the note
        // stays as it is.
        QObject *over = watched;
        if (watched == Frame2 && event->type() == QEvent::MouseMove) {
            if (QWidget *child = Frame2->childAt(static_cast<QMouseEvent *>(event)->position().toPoint()))
                over = child;
        }
        if (over == imgSfaeMode)
            lblSafeMode->show();
        else if (over == Frame2 || over == Image1)
            lblSafeMode->hide();
    }
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The computer picture shows the program's About window.
        if (WindowOpener *opener = TheWindowOpener())
            opener->ShowAbout();
        // The release ends here and is not passed on to the picture.
        return true;
    }
    if (watched == lvListLX->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The neighbour of the item under the pointer comes into view: the
        // next one in the lower half of the list, the one before in the upper.
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A click on the empty part of the list scrolls nothing, and neither does one on the first
        // row in the upper half or on the last row in the lower half, where there is no neighbour.
        if (QTreeWidgetItem *item = lvListLX->itemAt(at)) {
            QTreeWidgetItem *next =
                at.y() > lvListLX->viewport()->height() / 2 ? lvListLX->itemBelow(item) : lvListLX->itemAbove(item);
            if (next != nullptr)
                lvListLX->scrollToItem(next);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Carries out a close that reject() had to put off. It does nothing while a connection or a
// transfer is still running, so every path that ends one can call it.
void frmRouteTransfer::EndOfWait()
{
    if (m_connecting || TransferBusy || !m_closePending || m_closed)
        return;
    m_closePending = false;
    QPointer<frmRouteTransfer> self(this);
    // Run from the event loop, the close happens after the handler that called this has returned,
    // so the window does not go away beneath it.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->reject();
    });
}

void frmRouteTransfer::closeEvent(QCloseEvent *event)
{
    // The close box and Terminate close as Escape would; a close the window
    // took is let through, so the opener's window goes and the next opening
    // connects anew.
    reject();
    // When reject() could not close yet, because of a running transfer or connection wait, the
    // event is ignored and the window stays. In the case of a wait, EndOfWait closes it later.
    if (m_closed)
        event->accept();
    else
        event->ignore();
}

// The single way out for the Terminate button, the close box and a close that was put off. A
// running transfer blocks it altogether, a connection wait delays it, and otherwise the closing
// work runs once and the dialog ends.
void frmRouteTransfer::reject()
{
    if (m_closed || TransferBusy)
        return; // a transfer runs: Escape stops it first
    StopRequested = true;
    if (m_connecting) {
        // The connection wait below us ends at its next pass, then we close.
        m_closePending = true;
        return;
    }
    // Set before the closing work, so that another close request arriving during it returns at the
    // first test and does not run it twice.
    m_closed = true;
    RunClosing();
    QDialog::reject();
}

// The order matters: PXQuit needs the port open, so it comes before Close, and the collector is
// released before the printing and the alarm work begin.
void frmRouteTransfer::RunClosing()
{
    StopRequested = true;
    if (m_port.IsOpen())
        m_link.PXQuit();
    m_port.Close();
    if (ckAutoReport->isChecked() && PrintTransferReport)
        PrintTransferReport(0, TransferDate, 5);
    // The closing work runs only if an unload stored something in this window; the "Update alarms"
    // box is read now, at the end, and not when the unload was made.
    if (StoredCount >= 1)
        Closing.Run(Check1->isChecked());
}

// ---------------------------------------------------------------- openers

void RegisterLumexSerialCommands()
{
    RegisterCommand(QStringLiteral("ShowLumexRouteTransfer"), std::function<void()>([] {
                        // One window at a time owns the serial port.
                        static QPointer<frmRouteTransfer> open;
                        // Deleting the window on closing turns this pointer null, so the next
                        // command makes a new window that connects afresh. While one is open, the
                        // command only brings it to the front.
                        if (open == nullptr) {
                            WindowOpener *opener = TheWindowOpener();
                            open = new frmRouteTransfer(
                                opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
                            open->setAttribute(Qt::WA_DeleteOnClose);
                        }
                        open->show();
                        open->raise();
                        open->activateWindow();
                    }));
    RegisterCommand(QStringLiteral("ShowLumexRouteFileTransfer"), std::function<void()>([] {
                        ShowLumexRouteFileTransfer();
                    }));
}
