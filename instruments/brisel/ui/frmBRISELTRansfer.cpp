#include "instruments/brisel/ui/frmBRISELTRansfer.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/routestore.h"
#include "instruments/brisel/briselrecords.h"
#include "instruments/brisel/briselroute.h"
#include "instruments/brisel/ui/frmBRISELBalancing.h"
#include "instruments/k9/ui/routetreenodes.h"
#include "instruments/serial/ui/serialportbox.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

QString Msg(const char *text, qint32 number)
{
    return GetMessageText(QString::fromUtf8(text), number);
}

const QString kCrLf = QStringLiteral("\r\n");
// The window's two widths (7620 and 11385 twips).
constexpr int kNarrowWidth = 508;
constexpr int kWideWidth = 759;

} // namespace

frmBRISELTRansfer::frmBRISELTRansfer(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(Msg("Transfer from Brisel", 9010));
    ShowReport = [this](const QString &report, const QString &question, bool cancelEnabled) {
        return ShowRouteTransferReport(this, report, question, cancelEnabled);
    };

    cmbPort = new SerialPortBox(this);
    auto *lblPort = new QLabel(Msg("Port:", 13022), this);
    lblPort->setBuddy(cmbPort);
    cmdOpen = new QPushButton(Msg("Connect", 1019), this);
    cmdTryAgain = new QPushButton(Msg("Try again", 356), this);
    CmdLoad = new QPushButton(QStringLiteral("\u2192 Brisel"), this);
    CmdLoad->setToolTip(Msg("Load the selected route from the database to Brisel", 9011));
    cmdUnLoad = new QPushButton(QStringLiteral("Brisel \u2192"), this);
    cmdUnLoad->setToolTip(Msg("Unload the selected measured route from Brisel to the database", 9012));
    cmdAbort = new QPushButton(Msg("Abort", 9014), this);
    CmdSincroClock = new QPushButton(Msg("Set clock", 9015), this);
    cmdExit = new QPushButton(Msg("Terminate", 225), this);
    Command1 = new QPushButton(this);
    Check1 = new QCheckBox(Msg("Update alarms", 9099), this);
    ckAutoReport = new QCheckBox(Msg("Automatic Alarm Report", 349), this);
    lvListRoute = new QTreeWidget(this);
    lvListRoute->setToolTip(Msg("Route stored into database", 9013));
    lvListRoute->setRootIsDecorated(false);
    tvRoute = new QTreeWidget(this);
    tvRoute->setHeaderHidden(true);
    picJX_LCD = new PictureBox(this);
    picJX_LCD->setMinimumSize(260, 80);
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(20);
    picInfo = new QLabel(this);
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmdShowBalancing = new QLabel(Msg("Show balancing", 9016), this);
    cmdShowBalancing->setCursor(Qt::PointingHandCursor);
    cmdShowBalancing->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    cmdShowBalancing->installEventFilter(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPicture = new QLabel(StatusBar1);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel2 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPicture);
    StatusBar1->addWidget(StatusPanel1, 1);
    StatusBar1->addWidget(StatusPanel2, 1);

    auto *grid = new QGridLayout(this);
    grid->addWidget(picJX_LCD, 0, 0, 1, 3);
    grid->addWidget(lblPort, 1, 0, Qt::AlignRight);
    grid->addWidget(cmbPort, 1, 1, 1, 2);
    grid->addWidget(cmdOpen, 2, 0);
    grid->addWidget(cmdTryAgain, 2, 1);
    grid->addWidget(CmdSincroClock, 2, 2);
    grid->addWidget(lvListRoute, 3, 0, 1, 3);
    grid->addWidget(CmdLoad, 4, 0);
    grid->addWidget(cmdUnLoad, 4, 1);
    grid->addWidget(cmdAbort, 4, 2);
    grid->addWidget(picProg1, 5, 0, 1, 3);
    grid->addWidget(Check1, 6, 0);
    grid->addWidget(ckAutoReport, 6, 1);
    grid->addWidget(cmdExit, 6, 2);
    grid->addWidget(cmdShowBalancing, 7, 0);
    grid->addWidget(Command1, 7, 2);
    grid->addWidget(tvRoute, 0, 3, 6, 1);
    grid->addWidget(picInfo, 6, 3);
    grid->addWidget(StatusBar1, 8, 0, 1, 4);
    tvRoute->hide();
    picInfo->hide();
    Command1->setText(Msg("Show details", 9009) + QStringLiteral(" >>"));
    resize(kNarrowWidth, 440);
    // Centred by its frame on the main window's client area.
    CentreOuter(this, parent);

    connect(cmdOpen, &QPushButton::clicked, this, &frmBRISELTRansfer::USBConnection);
    connect(cmbPort, &SerialPortBox::PortChosen, this, &frmBRISELTRansfer::OnPortChosen);
    connect(cmdTryAgain, &QPushButton::clicked, this, &frmBRISELTRansfer::Connect2BRISEL);
    connect(CmdSincroClock, &QPushButton::clicked, this, &frmBRISELTRansfer::SetClock);
    connect(cmdAbort, &QPushButton::clicked, this, [this] { AbortRequested = true; });
    connect(cmdExit, &QPushButton::clicked, this, &frmBRISELTRansfer::reject);
    connect(Command1, &QPushButton::clicked, this, &frmBRISELTRansfer::ToggleDetails);
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { RouteListClicked(); });
    lvListRoute->header()->setSectionsClickable(true);
    connect(lvListRoute->header(), &QHeaderView::sectionClicked, this, &frmBRISELTRansfer::SortRouteList);
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const qint32 routeId = RouteListRRID(item);
        if (routeId <= 0 || Db() == nullptr)
            return;
        ShowRouteEditor(2, routeId);
        FillRouteList(*Db(), lvListRoute, RouteListMode::Routes);
    });
    connect(CmdLoad, &QPushButton::clicked, this, [this] {
        QTreeWidgetItem *item = lvListRoute->currentItem();
        if (HasRoutes() && item != nullptr)
            TransferROUTE2JX(RouteListRRID(item), item->text(0));
    });
    connect(cmdUnLoad, &QPushButton::clicked, this, [this] {
        TransferredMeasurements = 0;
        TransferredSpectra = 0;
        TransferJX2ROUTE();
    });

    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());
    MetricUnits = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    PreviewBriselAbortKey(this, AbortRequested);
    Refresh_NoUSB();
}

frmBRISELTRansfer::~frmBRISELTRansfer()
{
    Device.Link.Close();
}

DbConnection *frmBRISELTRansfer::Db() const
{
    return CurrentDatabase.Connection && CurrentDatabase.Connection->IsOpen() ? CurrentDatabase.Connection.get()
                                                                               : nullptr;
}

QString frmBRISELTRansfer::StatusText() const
{
    return StatusPanel1->text();
}

void frmBRISELTRansfer::SetStatus(const QString &text)
{
    StatusPanel1->setText(text);
}

void frmBRISELTRansfer::SetTransferStatus(const QString &text, const QString &hint)
{
    StatusPanel1->setText(text);
    StatusPicture->setPixmap(TransferStatusIcon(1).pixmap(16, 16));
    StatusPanel2->setText(hint);
}

bool frmBRISELTRansfer::HasRoutes() const
{
    return lvListRoute->topLevelItemCount() > 0;
}

void frmBRISELTRansfer::Load()
{
    DrawProgressBar(0);
    AbortRequested = false;
    USBConnection();
    if (Db() != nullptr)
        FillRouteList(*Db(), lvListRoute, RouteListMode::Routes, true);
    RouteListClicked();
}

void frmBRISELTRansfer::DrawProgressBar(double fraction, const QString &text)
{
    if (auto canvas = picProg1->canvas())
        ::DrawProgressBar(*canvas, float(fraction), text, RGB(0, 0, 192), 0);
    picProg1->update();
}

void frmBRISELTRansfer::DrawPanel(const QStringList &lines)
{
    picJX_LCD->setProperty("lines", lines);
    picJX_LCD->setOverlay([lines](PlotCanvas &canvas) {
        QPainter *painter = canvas.painter();
        if (painter == nullptr)
            return;
        QFont font(QStringLiteral("Tahoma"), 9);
        font.setBold(true);
        painter->setFont(font);
        const QRect area = painter->viewport();
        const int height = painter->fontMetrics().height();
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QRect(0, 4 + i * height, area.width(), height), Qt::AlignHCenter, lines.at(i));
    });
    picJX_LCD->update();
}

void frmBRISELTRansfer::ShowJX_Serial()
{
    DrawPanel(BriselPanelLines(Device.MeterSerialNumber, Meter, false));
}

void frmBRISELTRansfer::ShowJX_Serial_Version(const QString &routeText)
{
    BriselMeterState shown = Meter;
    shown.RouteName = routeText;
    DrawPanel(BriselPanelLines(Device.MeterSerialNumber, shown, true));
}

void frmBRISELTRansfer::Refresh_NoUSB()
{
    DrawProgressBar(0);
    cmdOpen->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(cmdAbort), static_cast<QWidget *>(cmdTryAgain),
                       static_cast<QWidget *>(CmdSincroClock), static_cast<QWidget *>(CmdLoad),
                       static_cast<QWidget *>(cmdUnLoad), static_cast<QWidget *>(cmdShowBalancing)})
        w->setEnabled(false);
    ShowJX_Serial_Version(QString());
    SetStatus(Msg("Awaiting connetion", 417));
    Device.Link.Close();
}

void frmBRISELTRansfer::Refresh_NoBRISEL()
{
    DrawProgressBar(0);
    cmdTryAgain->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(cmdOpen), static_cast<QWidget *>(cmdAbort),
                       static_cast<QWidget *>(CmdSincroClock), static_cast<QWidget *>(CmdLoad),
                       static_cast<QWidget *>(cmdUnLoad), static_cast<QWidget *>(cmdShowBalancing)})
        w->setEnabled(false);
    SetStatus(Msg("Instrument not respond", 9045));
}

void frmBRISELTRansfer::USBConnection()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Meter.FirmwareVersion.clear();
    Refresh_NoUSB();
    const QString chosen = UserSettings::Instance().Get(UserKey::BriselPort);
    cmbPort->Fill(chosen);
    int opened = -1;
    const qint16 result = OpenBriselDevice(Device, cmbPort->Ports(), chosen, &opened);
    QApplication::restoreOverrideCursor();
    if (result == BriselOpened) {
        cmbPort->setCurrentIndex(opened);
        ShowJX_Serial();
        cmdOpen->setEnabled(false);
        Connect2BRISEL();
        return;
    }
    Refresh_NoUSB();
    if (result == BriselSeveralMeters) {
        Services.ShowError(QStringLiteral("***WARNING! More than one BRISEL Instrument connected.\nDisconnect the unneccessary "
                                 "Instruments\nAfter that press 'Connect' button to continue..."));
    } else {
        QString text = QStringLiteral("USB CONECTION ERROR!\nConnect USB cable from BRISEL to PC.\nPress 'Connect' "
                                      "button  to continue...");
        if (!Device.ErrorText.isEmpty())
            text = Device.ErrorText + QStringLiteral("\n\n") + text;
        else
            text += QStringLiteral("\n\nWhen the system does not tell which port is the BRISEL Instrument's, choose "
                                   "its port in the list \"Port\" (\"%1\" takes a device path).")
                        .arg(SerialPortBox::OtherDeviceText());
        Services.ShowError(text);
        cmbPort->setFocus();
    }
    SetStatus(QStringLiteral("USB connetion fail"));
}

void frmBRISELTRansfer::OnPortChosen(int index)
{
    if (Busy || index < 0 || index >= cmbPort->Ports().size())
        return;
    UserSettings::Instance().Set(UserKey::BriselPort, cmbPort->Ports().at(index).Name);
    USBConnection();
}

void frmBRISELTRansfer::Connect2BRISEL()
{
    const bool answered = Proceed_GV(Device, Meter) && Proceed_GH(Device, Meter);
    if (!answered) {
        Refresh_NoBRISEL();
        Services.ShowError(Msg("Start BRISEL Instrument.", 9046) + QLatin1Char('\n') + Msg("Select 'COMMUNICATION' menu", 9047)
                  + QLatin1Char('\n') + Msg("Press 'Try again' button to continue", 9048) + QStringLiteral("..."));
        return;
    }
    ShowJX_Serial_Version(Meter.RouteName);
    SetStatus(Msg("Ready to transfer", 492));
    CmdLoad->setEnabled(HasRoutes());
    cmdUnLoad->setEnabled(HasRoutes());
    CmdSincroClock->setEnabled(true);
    cmdShowBalancing->setEnabled(true);
    cmdTryAgain->setEnabled(false);
}

void frmBRISELTRansfer::RouteListClicked()
{
    const bool meter = !Meter.FirmwareVersion.isEmpty();
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (HasRoutes() && item != nullptr && Db() != nullptr) {
        MeasurementItems = 0;
        const qint32 routeId = RouteListRRID(item);
        FillRouteTree(*Db(), tvRoute, routeId, item->text(0));
        UpDateStatistics();
        CmdLoad->setEnabled(meter && !Busy);
        cmdUnLoad->setEnabled(meter && !Busy);
    } else {
        CmdLoad->setEnabled(false);
        cmdUnLoad->setEnabled(meter && !Busy);
    }
}

void frmBRISELTRansfer::SetClock()
{
    CmdSincroClock->setEnabled(false);
    const qint32 seconds = BriselClockSeconds(QDateTime::currentDateTime());
    switch (SetBriselClock(Device, seconds, [this] { return AbortRequested; })) {
    case BriselClockResult::Set:
    case BriselClockResult::Aborted: CmdSincroClock->setEnabled(true); break;
    case BriselClockResult::LinkLost: Refresh_NoUSB(); break;
    case BriselClockResult::NoAnswer:
        Refresh_NoBRISEL();
        Refresh_NoUSB();
        break;
    }
}

void frmBRISELTRansfer::BusyState()
{
    AbortRequested = false;
    SetTransferStatus(Msg("Busy to transfer", 491) + QStringLiteral("..."),
                      GetMessageText(QStringLiteral("Abort with ESC key"), 359));
    for (QWidget *w : {static_cast<QWidget *>(CmdLoad), static_cast<QWidget *>(cmdUnLoad),
                       static_cast<QWidget *>(cmdExit), static_cast<QWidget *>(CmdSincroClock),
                       static_cast<QWidget *>(cmdShowBalancing)})
        w->setEnabled(false);
    cmdAbort->setEnabled(true);
    cmbPort->setEnabled(false);
    Busy = true;
}

void frmBRISELTRansfer::ReadyState()
{
    Busy = false;
    DrawProgressBar(0);
    cmbPort->setEnabled(true);
    cmdExit->setEnabled(true);
    CmdSincroClock->setEnabled(true);
    cmdUnLoad->setEnabled(true);
    cmdShowBalancing->setEnabled(true);
    CmdLoad->setEnabled(HasRoutes());
    cmdAbort->setEnabled(false);
    SetTransferStatus(Msg("Ready to transfer", 10027), QString());
}

void frmBRISELTRansfer::CommunicationError(bool noUsb, qint32 routeMessage, const QString &details)
{
    if (noUsb)
        Refresh_NoUSB();
    else
        Refresh_NoBRISEL();
    Busy = false;
    cmbPort->setEnabled(true);
    ShowReport(Msg("Communication error [TIMEOUT ERROR] with Brisel!", 9027) + kCrLf + kCrLf
                   + Msg("Route not transferred!", routeMessage) + kCrLf + Msg("Try again", 9029) + QLatin1Char('!')
                   + details,
               QString(), false);
}

void frmBRISELTRansfer::TransferROUTE2JX(qint32 routeId, const QString &routeName)
{
    if (Db() == nullptr)
        return;
    BusyState();
    qint32 n = CountBriselRouteItems(*Db(), routeId);
    MeasurementItems = n;
    if (n == 0) {
        ShowReport(Msg("The route not have any measuring point!", 516) + kCrLf + kCrLf
                       + Msg("Route not transferred!", 515) + kCrLf + Msg("Please add direction!", 517),
                   QString(), false);
        ReadyState();
        return;
    }
    if (n == 1) {
        ShowReport(Msg("This Route have only one measurement and can't be loaded!", 503), QString(), false);
        ReadyState();
        return;
    }
    if (Meter.RouteDatabaseId != 0 && Meter.MeasuredCount != 0
        && !Services.AskYesByDefault(Msg("Old Brisel route measurements will be deleted!", 9017) + QStringLiteral("\n\n")
                     + Msg("Would you like to proceed anyway?", 10035))) {
        ReadyState();
        return;
    }
    if (n > kBriselRouteItemLimit) {
        const QString answer = ShowReport(Msg("Route too big. Only first 999 records will be transfered!", 9018),
                                          Msg("Do you want proceed anyway?", 510), true);
        if (answer.toUpper() == QStringLiteral("CANCEL")) {
            ReadyState();
            return;
        }
    }
    QElapsedTimer clock;
    clock.start();
    AbortRequested = false;
    n = std::min(n, kBriselRouteItemLimit);
    // The meter has taken the begin command when the route is read: the first
    // half of the bar, with the window's events running before each item so
    // that Escape and Cancel reach the abort request.
    auto readRoute = [&] {
        ShowJX_Serial_Version(QString());
        return BuildBriselRoute(
            *Db(), routeId, routeName, MetricUnits, CurrentDatabase.RegisterID, CurrentDatabase.OrvantaName,
            kBriselRouteItemLimit,
            [this, n](qint32 built) {
                QCoreApplication::processEvents();
                DrawProgressBar(double(built) * 0.5 / n, Msg("Preparing route definition", 497));
            },
            [this] { return AbortRequested; });
    };
    const BriselDownloadResult result = DownloadBriselRoute(
        Device, n, readRoute, [this] { return AbortRequested; },
        [this](double fraction, bool failed) {
            DrawProgressBar(fraction, Msg("Sending route definition to BRISEL", 9021)
                                          + (failed ? QStringLiteral(" (ERROR COMM)") : QString()));
        });
    const QString elapsed = Msg("Time of execution", 9022) + QLatin1Char(' ')
        + QString::number(double(clock.elapsed()) / 1000.0, 'f', 2) + QLatin1Char(' ') + Msg("seconds", 9023);
    QString report;
    switch (result.End) {
    case BriselDownloadEnd::LinkLost:
    case BriselDownloadEnd::BeginUnanswered: CommunicationError(true, 9028); return;
    case BriselDownloadEnd::RecordUnanswered:
    case BriselDownloadEnd::EndUnanswered: CommunicationError(false, 9028); return;
    case BriselDownloadEnd::Aborted:
    case BriselDownloadEnd::RouteUnreadable:
    case BriselDownloadEnd::Loaded:
        if (AbortRequested || result.End == BriselDownloadEnd::Aborted) {
            report = elapsed + kCrLf + Msg("STOP Communication aborted by the user", 9024);
        } else if (result.End == BriselDownloadEnd::Loaded) {
            Proceed_GH(Device, Meter);
            report = elapsed + kCrLf + Msg("Route successfully loaded!", 9025) + kCrLf + kCrLf
                + Msg("Total record no.", 9026) + QLatin1Char(' ') + QString::number(n);
        } else {
            report = Msg("Error durring reading route definiton from database", 9030) + kCrLf + kCrLf
                + Msg("Route not transferred!", 9028) + kCrLf + Msg("Try again", 9029) + QLatin1Char('!');
        }
        break;
    }
    ShowJX_Serial_Version(routeName);
    QCoreApplication::processEvents();
    ShowReport(report, QString(), false);
    ReadyState();
}

void frmBRISELTRansfer::TransferJX2ROUTE()
{
    if (Db() == nullptr)
        return;
    QElapsedTimer clock;
    clock.start();
    if (Meter.RouteDatabaseId != CurrentDatabase.RegisterID
        && !Services.AskYesNo(Msg("This route seems not to be for this database.", 5002) + QStringLiteral("\n\n")
                     + Msg("Do you want proceed anyway?", 510))) {
        ReadyState();
        return;
    }
    BusyState();
    Proceed_GH(Device, Meter);
    AbortRequested = false;
    DrawProgressBar(0);
    BriselRecordStore store(*Db(), TransferDate);
    const BriselUploadResult result = ::TransferJX2ROUTE(
        Device, Meter.RecordCount, store, [this] { return AbortRequested; },
        [this](double fraction, const QString &text) {
            DrawProgressBar(fraction, text.isNull() ? QStringLiteral("*") : text);
        });
    TransferredMeasurements += result.Measurements;
    TransferredSpectra += result.Spectra;
    if (result.End == BriselUploadEnd::LinkLost) {
        CommunicationError(true, 515, BriselUploadShortfall(result, Meter.MeasuredCount));
        return;
    }
    if (result.End == BriselUploadEnd::CommunicationError) {
        CommunicationError(false, 9028, BriselUploadShortfall(result, Meter.MeasuredCount));
        return;
    }
    ShowJX_Serial_Version(Meter.RouteName);
    ShowReport(BriselUploadReport(result, Meter.MeasuredCount, double(clock.elapsed()) / 1000.0), QString(), false);
    ReadyState();
}

void frmBRISELTRansfer::ToggleDetails()
{
    const bool wide = tvRoute->isHidden();
    tvRoute->setVisible(wide);
    picInfo->setVisible(wide);
    Command1->setText(wide ? Msg("Hide details", 9008) + QStringLiteral(" <<")
                           : Msg("Show details", 9009) + QStringLiteral(" >>"));
    resize(wide ? kWideWidth : kNarrowWidth, height());
}

void frmBRISELTRansfer::UpDateStatistics()
{
    const RouteTreeCounts counts = CountRouteTree(tvRoute);
    picInfo->setText(RouteTreeCountsText(counts, false));
    MeasurementItems = counts.Vibration + counts.Temperature + counts.Speed;
}

void frmBRISELTRansfer::SortRouteList(int column)
{
    RouteSortOrder = RouteSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvListRoute->setSortingEnabled(true);
    lvListRoute->sortByColumn(column, RouteSortOrder);
}

void frmBRISELTRansfer::Proceed_ALL_BAL()
{
    CreateReportsRTF();
    if (!Balancing) {
        // The list belongs to the main window and outlives this one.
        WindowOpener *opener = TheWindowOpener();
        QWidget *owner = opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
        Balancing = new frmBRISELBalancing(owner != nullptr ? owner : this);
        Balancing->setAttribute(Qt::WA_DeleteOnClose);
    }
    Balancing->ResetList();
    Balancing->show();
    Balancing->raise();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (quint8 slot = 0; slot < 10; ++slot)
        Proceed_BAL3(slot);
    for (quint8 slot = 0; slot < 10; ++slot)
        Proceed_BAL1(slot);
    if (Balancing)
        Balancing->UpdateAll();
    QApplication::restoreOverrideCursor();
}

bool frmBRISELTRansfer::Proceed_BAL1(quint8 slot)
{
    return ListBalancing(BriselBalancingKind::SinglePlane, slot);
}

bool frmBRISELTRansfer::Proceed_BAL3(quint8 slot)
{
    return ListBalancing(BriselBalancingKind::ThreePoint, slot);
}

bool frmBRISELTRansfer::ListBalancing(BriselBalancingKind kind, quint8 slot)
{
    const std::optional<BriselBalancingReport> report = ReadBriselBalancing(Device, kind, slot);
    if (!report || !Balancing)
        return false;
    Balancing->AddReport(*report);
    return true;
}

bool frmBRISELTRansfer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == cmdShowBalancing) {
        QFont font = cmdShowBalancing->font();
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::Leave:
            font.setBold(event->type() == QEvent::Enter);
            cmdShowBalancing->setFont(font);
            break;
        case QEvent::MouseButtonRelease:
            if (cmdShowBalancing->isEnabled() && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                Proceed_ALL_BAL();
            return true;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmBRISELTRansfer::keyPressEvent(QKeyEvent *event)
{
    if (!TakeBriselAbortKey(event, AbortRequested))
        QDialog::keyPressEvent(event);
}

void frmBRISELTRansfer::reject()
{
    if (Busy)
        return;
    AbortRequested = true;
    RunBriselClosing(Services, ckAutoReport->isChecked(), TransferDate,
                     TransferredMeasurements + TransferredSpectra > 0, Check1->isChecked());
    Device.Link.Close();
    QDialog::reject();
}

void RegisterBriselCommands()
{
    RegisterCommand(QStringLiteral("ShowBriselTransfer"), std::function<void()>([] {
                        // One window for the meter: opened again, it comes to the front.
                        static QPointer<frmBRISELTRansfer> open;
                        if (BringBriselWindowForward(open))
                            return;
                        WindowOpener *opener = TheWindowOpener();
                        open = new frmBRISELTRansfer(
                            opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
                        open->setAttribute(Qt::WA_DeleteOnClose);
                        open->show();
                        open->Load();
                    }));
}
