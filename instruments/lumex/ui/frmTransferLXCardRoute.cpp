/*
 * Moves measured routes from a memory card into the database, and can delete them from the card.
 * ReadCard fills CardRouteTable and one row per entry in lvListRouteLX; each row stores its table
 * index, which unloading, information and deletion use to find the entry. Long work runs in the
 * window's own thread and lets events through while it goes on, so buttons are disabled meanwhile,
 * and a disabled cmdExit blocks closing. Load must run before the window is shown, and RunClosing
 * does the work of leaving once.
 */
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"

#include "common/capabilities.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/sysinfo.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "instruments/k9/ui/routetransferflow.h"
#include "instruments/k9/ui/routetreenodes.h"
#include "instruments/lumex/lumexcardimport.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/ui/frmSelectCardPath.h"
#include "instruments/lumex/ui/frmTransferLXCardInfo.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"
#include "common/ui/treekeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Used both ways: Place divides the kept position by it and RunClosing multiplies by it, so the
// two have to stay in step.
constexpr double kLXCardTwipsPerPixel = 15.0;
// The window's two widths (the lists alone; with the route's details).
constexpr int kLXCardNarrowPx = 660;
constexpr int kLXCardWidePx = 990;
// Data kept on column 0 of each card row: the index into CardRouteTable, the icon code that also
// decides whether the route can be unloaded, and the tag "X" for a route of another database.
constexpr int kLXCardEntryRole = Qt::UserRole;
constexpr int kLXCardIconRole = Qt::UserRole + 1;
constexpr int kLXCardTagRole = Qt::UserRole + 2;

// Fetches the connection anew at each call instead of keeping a reference, and needs
// CurrentDatabase.Connection to be set.
DbConnection &LXCardDb()
{
    return *CurrentDatabase.Connection;
}

QString LXCardMsg(const char *text, qint32 number)
{
    return GetMessageText(QLatin1String(text), number);
}

QIcon LXCardIcon(int icon)
{
    // The codes are the ones ShowFileList gives: 1 for a usable route, 7 for one with another
    // database's id, and 2, through the default, for one that cannot be unloaded.
    switch (icon) {
    case 1: return ProgramIcon(QStringLiteral("media-flash"), ProgramIcon(QStringLiteral("drive-removable-media")));
    case 7: return ProgramIcon(QStringLiteral("dialog-warning"));
    default: return ProgramIcon(QStringLiteral("dialog-error"));
    }
}

// The card path in the status bar: whole below 54 characters, else its last 54 behind "...".
QString LXCardShownPath(const QString &path)
{
    return path.size() < 54 ? path : QStringLiteral("...") + path.right(54);
}

} // namespace

// Builds the widgets and their connections, but leaves most texts, the column set-up and the
// starting state of the buttons to Load. The dialogs the window opens are held in std::function
// members set at the end, so that they can be replaced without touching the code that calls them.
frmTransferLXCardRoute::frmTransferLXCardRoute(QWidget *parent, VolumeQueries &volumes)
    : QDialog(parent), m_volumes(volumes)
{
    setObjectName(QStringLiteral("frmTransferLXCardRoute"));
    Frame1 = new QGroupBox(this);
    lblUnitType = new QLabel(this);
    lblDRIVE_Label = new QLabel(this);
    lblDRIVE_Label->setObjectName(QStringLiteral("lblDRIVE_Label"));
    lblDRIVE_Label->setWordWrap(true);
    lblUnitName = new QLabel(this);
    lblDRIVE_Name = new QLabel(this);
    lblDRIVE_Name->setObjectName(QStringLiteral("lblDRIVE_Name"));
    for (QLabel *value : {lblDRIVE_Label, lblDRIVE_Name})
        value->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Image2 = new QToolButton(this);
    Image2->setIcon(ProgramIcon(QStringLiteral("media-flash"), ProgramIcon(QStringLiteral("drive-removable-media"))));
    Image2->setIconSize(QSize(40, 40));
    Image2->setAutoRaise(true);
    auto *frameGrid = new QGridLayout(Frame1);
    frameGrid->addWidget(lblUnitType, 0, 0);
    frameGrid->addWidget(lblDRIVE_Label, 1, 0);
    frameGrid->addWidget(lblUnitName, 2, 0);
    frameGrid->addWidget(lblDRIVE_Name, 3, 0);
    frameGrid->addWidget(Image2, 0, 1, 4, 1);
    frameGrid->setColumnStretch(0, 1);

    cmdUnLoad = new QToolButton(this);
    cmdUnLoad->setObjectName(QStringLiteral("cmdUnLoad"));
    cmdUnLoad->setIcon(ProgramIcon(QStringLiteral("go-next")));
    cmdUnLoad->setIconSize(QSize(32, 32));
    auto *frame2 = new QGroupBox(this);
    cmdRouteDetails = new QPushButton(this);
    cmdRouteDetails->setObjectName(QStringLiteral("cmdRouteDetails"));
    Image1 = new QToolButton(this);
    Image1->setIcon(ProgramIcon(QStringLiteral("computer")));
    Image1->setIconSize(QSize(32, 32));
    Image1->setAutoRaise(true);
    auto *frame2Layout = new QVBoxLayout(frame2);
    frame2Layout->addWidget(Image1, 0, Qt::AlignHCenter);
    frame2Layout->addWidget(cmdRouteDetails);

    lvListRouteLX = new QTreeWidget(this);
    lvListRouteLX->setObjectName(QStringLiteral("lvListRouteLX"));
    lvListRouteLX->setRootIsDecorated(false);
    lvListRoute = new QTreeWidget(this);
    lvListRoute->setObjectName(QStringLiteral("lvListRoute"));
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    cmdSelect = new QPushButton(this);
    cmdSelect->setObjectName(QStringLiteral("cmdSelect"));
    cmdFileInfo = new QPushButton(this);
    cmdFileInfo->setObjectName(QStringLiteral("cmdFileInfo"));
    cmdDelete = new QPushButton(this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdSelect->setIcon(ProgramIcon(QStringLiteral("folder-open")));
    cmdFileInfo->setIcon(ProgramIcon(QStringLiteral("dialog-information")));
    cmdDelete->setIcon(ProgramIcon(QStringLiteral("edit-delete")));
    cmdExit->setIcon(ProgramIcon(QStringLiteral("application-exit")));
    Check1 = new QCheckBox(this);
    ckAutoReport = new QCheckBox(this);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    StatusPanel1 = new QLabel(StatusBar1);
    StatusPanel2 = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPanel1, 1);
    StatusBar1->addWidget(StatusPanel2, 1);

    picInfo = new QLabel(this);
    picInfo->setObjectName(QStringLiteral("picInfo"));
    picInfo->setStyleSheet(QStringLiteral("background: white; padding: 4px;"));
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tvRoute = new QTreeWidget(this);
    tvRoute->setObjectName(QStringLiteral("tvRoute"));
    tvRoute->setHeaderHidden(true);

    auto *left = new QWidget(this);
    auto *grid = new QGridLayout(left);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(Frame1, 0, 0);
    grid->addWidget(cmdUnLoad, 0, 1, Qt::AlignCenter);
    grid->addWidget(frame2, 0, 2);
    grid->addWidget(lvListRouteLX, 1, 0);
    grid->addWidget(lvListRoute, 1, 1, 1, 2);
    grid->addWidget(picProg1, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdSelect, cmdFileInfo, cmdDelete}) {
        b->setMinimumHeight(48);
        buttons->addWidget(b);
    }
    auto *checks = new QVBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(ckAutoReport);
    buttons->addLayout(checks);
    buttons->addStretch(1);
    cmdExit->setMinimumHeight(48);
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // The 12 pixels are the outer layout's left and right margins of 6 each. With its width fixed
    // at 648, this side stays the same when the details open beside it.
    left->setFixedWidth(kLXCardNarrowPx - 12);

    auto *details = new QWidget(this);
    // SetDetailsShown finds this widget by its object name, so the two strings must agree.
    details->setObjectName(QStringLiteral("details"));
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->addWidget(picInfo);
    detailsLayout->addWidget(tvRoute, 1);
    details->hide();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 0);
    auto *row = new QHBoxLayout;
    row->addWidget(left);
    row->addWidget(details, 1);
    outer->addLayout(row, 1);
    outer->addWidget(StatusBar1);

    // The "please wait" box belongs to no layout: it has a fixed place and lies over the lists,
    // which is why the callers raise it after showing it.
    picInit = new QFrame(this);
    picInit->setObjectName(QStringLiteral("picInit"));
    picInit->setFrameShape(QFrame::Box);
    picInit->setAutoFillBackground(true);
    auto *wait = new QVBoxLayout(picInit);
    for (int i = 0; i < 3; ++i) {
        auto *line = new QLabel(picInit);
        line->setAlignment(Qt::AlignCenter);
        // The names become Label1 to Label3, and Load looks the lines up by them and uses the
        // result without a test for null.
        line->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        wait->addWidget(line);
    }
    picInit->setGeometry(131, 183, 224, 84);
    picInit->hide();

    connect(Image2, &QToolButton::clicked, this, &frmTransferLXCardRoute::cmdSelect_Click);
    connect(cmdSelect, &QPushButton::clicked, this, &frmTransferLXCardRoute::cmdSelect_Click);
    connect(cmdUnLoad, &QToolButton::clicked, this, &frmTransferLXCardRoute::cmdUnLoad_Click);
    connect(cmdFileInfo, &QPushButton::clicked, this, &frmTransferLXCardRoute::cmdFileInfo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTransferLXCardRoute::cmdDelete_Click);
    connect(cmdRouteDetails, &QPushButton::clicked, this, &frmTransferLXCardRoute::cmdRouteDetails_Click);
    // Goes through close, and so through closeEvent, like the title bar; that way the checks and
    // the closing work apply here as well.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);
    connect(lvListRouteLX, &QTreeWidget::itemClicked, this, [this] { lvListRouteLX_Click(); });
    connect(lvListRouteLX, &QTreeWidget::itemDoubleClicked, this, [this] { DrawProgress(0); });
    connect(lvListRouteLX->header(), &QHeaderView::sectionClicked, this,
            &frmTransferLXCardRoute::lvListRouteLX_ColumnClick);
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    lvListRoute->header()->setSectionsClickable(true);
    // The direction flips with every click, whichever column is clicked, since one order is kept
    // for the whole list.
    connect(lvListRoute->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_routeOrder = m_routeOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        lvListRoute->sortItems(column, m_routeOrder);
    });
    connect(tvRoute, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tvRoute_NodeClick(node); });
    NodeClickByKeys(tvRoute, [this](QTreeWidgetItem *node) { tvRoute_NodeClick(node); });
    connect(Image1, &QToolButton::clicked, this, [this] {
        QMessageBox::information(this, ProgramTitle(), Image1->toolTip());
    });

    // Returns false on a cancel and leaves path and label as they were. Both are copied out before
    // the dialog, a local object, is destroyed.
    ChooseCard = [this](QString &path, QString &label) {
        frmSelectCardPath dialog(RouteWindowOwner() != nullptr ? RouteWindowOwner() : this, m_volumes);
        dialog.exec();
        if (dialog.CancelPressed())
            return false;
        path = dialog.PathSelect();
        label = dialog.VolumeLabel();
        return true;
    };
    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, ProgramTitle(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &title, const QString &text, bool critical) {
        if (critical)
            QMessageBox::critical(this, title, text);
        else
            QMessageBox::information(this, title, text);
    };
    // The dialog gets a pointer to CardRouteTable and not a copy. That holds because the dialog is
    // local to this call, and the table is a member of the window that opened it.
    ShowRouteInfo = [this](qint16 index) {
        frmTransferLXCardInfo info(RouteWindowOwner() != nullptr ? RouteWindowOwner() : this);
        info.setRouteTable(&CardRouteTable);
        info.setListIndex(index);
        info.setoPath(CardPath);
        info.Load();
        info.exec();
    };
    ShowTransferReport = [this](qint16 index) {
        frmTransferLXCardReport report(RouteWindowOwner() != nullptr ? RouteWindowOwner() : this);
        report.setRouteTable(&CardRouteTable);
        report.setListIndex(index);
        report.setoPath(CardPath);
        report.Load();
        report.exec();
    };
    EditRoute = [](qint32 routeId) { ShowRouteEditor(2, routeId); };
    // Passes a function rather than a connection, so the connection is looked up when the protocol
    // asks for it.
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return LXCardDb(); });
    Reports = TheService<TransferReports>();
}

// Brings the window to its state without a card: texts set, unloading, information and deletion
// disabled, details hidden, database routes listed. It leaves CardPath and CardRouteTable alone;
// these are filled when a card is chosen.
void frmTransferLXCardRoute::Load()
{
    cmdFileInfo->setEnabled(false);
    cmdDelete->setEnabled(false);
    picInit->hide();
    picInit->findChild<QLabel *>(QStringLiteral("Label1"))->setText(LXCardMsg("Please wait", 564) + u'!');
    picInit->findChild<QLabel *>(QStringLiteral("Label2"))->setText(LXCardMsg("Checking all Route File", 9329)
                                                                     + QStringLiteral("..."));
    picInit->findChild<QLabel *>(QStringLiteral("Label3"))->setText(LXCardMsg("This can take some time", 9330)
                                                                     + QStringLiteral("..."));
    setWindowTitle(LXCardMsg("LX SD CARD", 9493));
    Check1->setText(LXCardMsg("Update alarms", 9099));
    ckAutoReport->setText(LXCardMsg("Automatic Alarm Report", 349));
    Check1->setChecked(false);
    ckAutoReport->setChecked(false);
    cmdUnLoad->setToolTip(LXCardMsg("Unload the selected measured route from SD Card to the database", 9494));
    cmdFileInfo->setToolTip(LXCardMsg("Show selected route information", 9495));
    cmdFileInfo->setText(QStringLiteral("Info"));
    cmdSelect->setToolTip(LXCardMsg("Select SD Card drive letter or a folder", 10068));
    cmdSelect->setText(LXCardMsg("Select Card", 9499));
    cmdDelete->setToolTip(LXCardMsg("Delete selected route", 9496));
    cmdDelete->setText(QStringLiteral("Delete"));
    cmdRouteDetails->setText(QStringLiteral("Details"));
    lblUnitName->setText(LXCardMsg("MSD Name", 9497));
    lblUnitType->setText(LXCardMsg("Drive & Folder", 9498));
    lblDRIVE_Label->setText(QStringLiteral("(not selected)"));
    lblDRIVE_Name->setText(QStringLiteral("(none)"));
    Frame1->setTitle(QStringLiteral("Card Info"));
    lvListRoute->setToolTip(LXCardMsg("Route stored into database", 9013));
    cmdExit->setText(LXCardMsg("Exit", 21));
    DrawProgress(0);
    SetDetailsShown(false);
    lvListRouteLX->setColumnCount(6);
    lvListRouteLX->setHeaderLabels({LXCardMsg("File name", 1034), LXCardMsg("Total", 483),
                                    LXCardMsg("Measured", 319), QStringLiteral("DatabaseID"),
                                    QStringLiteral("Transfered"), QStringLiteral("WrongRecord")});
    lvListRouteLX->header()->setStretchLastSection(false);
    lvListRouteLX->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvListRouteLX->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvListRouteLX->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Columns 3 to 5 are hidden from the user; the database id of each route is written to column
    // 3.
    for (int c = 3; c < 6; ++c)
        lvListRouteLX->setColumnHidden(c, true);
    lvListRouteLX->header()->setSectionsClickable(true);
    StatusPanel2->setText(LXCardMsg("Select LX SD Card path", 9492));
    StatusPanel1->clear();
    // Taken once, when the window is loaded. Every unload from this window carries the same date,
    // and RunClosing passes it to the report, so all of them can be found by that one value.
    TransferDate = DateTimeToSerial(QDateTime::currentDateTime());
    Image1->setToolTip(WindowsVersionText());
    cmdUnLoad->setEnabled(false);
    // Placing comes after the texts and the details switch, because both affect the size that is
    // being placed.
    Place();
    Activate();
}

void frmTransferLXCardRoute::Place()
{
    // The size first: the texts are set and the layout has its minimum.
    ensurePolished();
    // Makes the layout work out its sizes now instead of at the first show, so that the frame size
    // read below is up to date.
    if (layout() != nullptr)
        layout()->activate();
    const QSize size = frameGeometry().size();
    const double left = UserSettings::Instance().Get(UserKey::LumexCardWindowLeft);
    // The kept values are twips: 3000 gives 3000 / 15 = 200 pixels, and fractions are cut off. A
    // left value of 0 is taken to mean that no place is kept.
    const QPoint stored(int(left / kLXCardTwipsPerPixel),
                        int(UserSettings::Instance().Get(UserKey::LumexCardWindowTop) / kLXCardTwipsPerPixel));
    // A kept place is taken as it was while the window shows there; else it
    // is centred on the main window, inside the screen.
    if (left != 0 && PlaceOnScreen(stored, size))
        MoveOuter(this, stored);
    else
        CentreOuter(this, parentWidget());
}

void frmTransferLXCardRoute::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The frame is known once the window is made: the first place again.
    if (!m_placed && !event->spontaneous()) {
        // Set before placing and never reset, so later shows leave the window where the user has
        // moved it. Spontaneous shows, which come from the window system, as when a minimised
        // window is restored, do not count as the first.
        m_placed = true;
        Place();
    }
}

bool frmTransferLXCardRoute::event(QEvent *event)
{
    // The database routes are read again each time the window becomes active, so changes made in
    // another window appear on return. The event still goes on to QDialog.
    if (event->type() == QEvent::WindowActivate)
        Activate();
    return QDialog::event(event);
}

void frmTransferLXCardRoute::Activate()
{
    // Refills the list, so pointers to its items should not be kept across an activation.
    FillRouteList(LXCardDb(), lvListRoute, 3, false);
    cmdRouteDetails->setEnabled(lvListRoute->topLevelItemCount() > 0);
}

void frmTransferLXCardRoute::SetDetailsShown(bool shown)
{
    m_detailsShown = shown;
    if (QWidget *details = findChild<QWidget *>(QStringLiteral("details")))
        details->setVisible(shown);
    // Sets the width to one of the two fixed values but keeps the user's height when it is at
    // least 470: 520 stays 520, 400 becomes 470.
    resize(shown ? kLXCardWidePx : kLXCardNarrowPx, qMax(height(), 470));
}

void frmTransferLXCardRoute::cmdSelect_Click()
{
    QString path, label;
    // A cancelled choice returns before anything is changed, so the card read earlier stays listed
    // and usable.
    if (!ChooseCard || !ChooseCard(path, label))
        return;
    picInit->show();
    picInit->raise();
    // Set before the reading starts: the status bar, the information windows, unloading and
    // deletion all take the path from here.
    CardPath = path;
    lblDRIVE_Label->setText(QDir::toNativeSeparators(path));
    lblDRIVE_Name->setText(label);
    // Lets the wait box and the new labels be painted; the reading below would otherwise hold up
    // the painting.
    QCoreApplication::processEvents();
    ReadCard(CardPath);
    picInit->hide();
}

void frmTransferLXCardRoute::ReadCard(const QString &path)
{
    // The steps depend on each other: the left lists are removed before the card is read,
    // ShowFileList takes its rows from the table just filled, and ShowCardState goes by the number
    // of rows that came out.
    LumexCard::RemoveLeftLists(path);
    ShowFileList(FillRouteStructure(path));
    ShowCardState();
}

void frmTransferLXCardRoute::ShowCardState()
{
    const bool routes = lvListRouteLX->topLevelItemCount() > 0;
    // A card that could not be read also ends up here, because ShowFileList clears the rows before
    // it reports the error.
    if (!routes) {
        StatusPanel2->setText(LXCardMsg("Select LX SDCard path", 10078));
        StatusPanel1->clear();
        cmdUnLoad->setEnabled(false);
    } else {
        StatusPanel2->setText(LXCardMsg("Ready to transfer", 492));
        StatusPanel1->setText(LXCardShownPath(CardPath));
    }
    // Only information and deletion are enabled by the mere presence of routes. Unloading is left
    // as ShowFileList set it, since a list may hold nothing but unusable routes.
    cmdFileInfo->setEnabled(routes);
    cmdDelete->setEnabled(routes);
}

qint16 frmTransferLXCardRoute::FillRouteStructure(const QString &inPath)
{
    // The result is an error number for ShowFileList, where 1 means that the route list could not
    // be read; the routes themselves go into CardRouteTable.
    return LumexCard::FillRouteStructure(inPath, CardRouteTable);
}

// Turns CardRouteTable into rows, gives each its icon code and tag, and makes the first route that
// can be unloaded the current one. Returns false only for error number 1.
bool frmTransferLXCardRoute::ShowFileList(qint16 inErrorNumber)
{
    lvListRouteLX->clear();
    if (inErrorNumber == 1) {
        ShowMessage(LXCardMsg("SD Card Error", 9501), LXCardMsg("Unable to read the route list from SD Card", 9500) + u'!',
                    true);
        cmdUnLoad->setEnabled(false);
        return false;
    }
    lvListRouteLX->setSortingEnabled(false);
    for (qsizetype i = 0; i < CardRouteTable.size(); ++i) {
        const LumexCard::CardRouteEntry &entry = CardRouteTable.at(i);
        auto *row = new QTreeWidgetItem(lvListRouteLX);
        row->setText(0, entry.RouteName);
        row->setText(1, QString::number(entry.TotalRecords));
        row->setText(2, QString::number(entry.MeasuredRecords));
        row->setText(3, entry.RouteDatabaseID);
        int icon = 1;
        QString tag;
        bool numeric = false;
        // numeric tells whether the id is a number at all. An id that is not, or is empty, is
        // never compared with the database and brings no warning.
        const qint32 databaseId = entry.RouteDatabaseID.toInt(&numeric);
        // The first match decides. A wrong route file or an unrecoverable route gets icon 2 even
        // if its id differs too, so the question about another database is kept for routes that
        // can be unloaded: with RegisterID 3, a sound route with id "7" gets icon 7 and the tag
        // "X".
        if (entry.Status == 2 || entry.Status == 3) {
            icon = 2;
            row->setToolTip(0, LXCardMsg("Wrong route file", 9502) + u'!');
        } else if (entry.Unrecoverable) {
            icon = 2;
        } else if (numeric && databaseId != CurrentDatabase.RegisterID) {
            icon = 7;
            tag = QStringLiteral("X");
        }
        row->setIcon(0, LXCardIcon(icon));
        // The index is stored on the row because its position in the list no longer matches the
        // table once the user sorts by a column.
        row->setData(0, kLXCardEntryRole, qint32(i));
        row->setData(0, kLXCardIconRole, icon);
        row->setData(0, kLXCardTagRole, tag);
        // The fraction counts the rows already finished: with four routes the bar shows 0, 0.25,
        // 0.5 and 0.75, and it is emptied after the loop.
        DrawProgress(double(i) / double(CardRouteTable.size()), entry.RouteName);
        QCoreApplication::processEvents();
    }
    bool unloadable = false;
    if (lvListRouteLX->topLevelItemCount() > 0) {
        // Row 0 is the fallback, so that a list without any usable route still has a current row
        // for information and deletion.
        lvListRouteLX->setCurrentItem(lvListRouteLX->topLevelItem(0));
        for (int i = 0; i < lvListRouteLX->topLevelItemCount(); ++i) {
            const int icon = RowIcon(lvListRouteLX->topLevelItem(i));
            // Icon 7 counts as usable: such a route can be unloaded once the user has agreed to it
            // in cmdUnLoad_Click.
            if (icon == 1 || icon == 7) {
                lvListRouteLX->setCurrentItem(lvListRouteLX->topLevelItem(i));
                unloadable = true;
                break;
            }
        }
    }
    cmdUnLoad->setEnabled(unloadable);
    DrawProgress(0);
    return true;
}

qint16 frmTransferLXCardRoute::EntryOfRow(const QTreeWidgetItem *row) const
{
    // -1 stands for "no row" and is refused by the range checks of the callers and by Entry in the
    // information windows. The index is narrowed to 16 bits, the type used for route positions
    // throughout.
    return row == nullptr ? qint16(-1) : qint16(row->data(0, kLXCardEntryRole).toInt());
}

int frmTransferLXCardRoute::RowIcon(const QTreeWidgetItem *row)
{
    // 0 is none of the codes that ShowFileList gives, so a missing row is neither usable nor
    // marked as wrong.
    return row == nullptr ? 0 : row->data(0, kLXCardIconRole).toInt();
}

QString frmTransferLXCardRoute::RowTag(const QTreeWidgetItem *row)
{
    return row == nullptr ? QString() : row->data(0, kLXCardTagRole).toString();
}

QString frmTransferLXCardRoute::StatusPanel(int panel) const
{
    // Any number other than 1 gives the second panel, the one with the state of the transfer.
    return panel == 1 ? StatusPanel1->text() : StatusPanel2->text();
}

void frmTransferLXCardRoute::cmdUnLoad_Click()
{
    QTreeWidgetItem *row = lvListRouteLX->currentItem();
    const qint16 index = EntryOfRow(row);
    // The index is checked against the table as it is now, before it is used to reach an entry.
    if (lvListRouteLX->topLevelItemCount() == 0 || index < 0 || index >= CardRouteTable.size())
        return;
    // The tag was set by ShowFileList for a route with another database's id. Answering No leaves
    // here, before the button or the status text has changed.
    if (RowTag(row).toUpper() == QStringLiteral("X")
        && !AskYesNo(LXCardMsg("This route seems not to be for this database.", 5002) + QStringLiteral("\n\n")
                     + LXCardMsg("Do you want proceed anyway?", 510)))
        return;
    DrawProgress(0);
    QCoreApplication::processEvents();
    StatusPanel2->setText(LXCardMsg("Busy to transfer", 491) + QStringLiteral("..."));
    // Progress reports let events run during the transfer, so an enabled button could start a
    // second one inside the first.
    cmdUnLoad->setEnabled(false);
    TransferLX2Route(index);
    cmdUnLoad->setEnabled(true);
    StatusPanel2->setText(LXCardMsg("Ready to transfer", 492));
}

void frmTransferLXCardRoute::TransferLX2Route(qint16 routeIndex)
{
    if (routeIndex < 0 || routeIndex >= CardRouteTable.size())
        return;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    LumexCard::CardImportOptions options;
    options.TransferDate = TransferDate;
    options.NamedListSupported = NamedListSupported();
    // Called back while ImportCardRoute is at work; it draws the bar and lets events run, which
    // keeps the window painted during a long import.
    options.Progress = [this](double fraction, const QString &text) {
        DrawProgress(fraction, text);
        QCoreApplication::processEvents();
    };
    LumexCard::ImportCardRoute(LXCardDb(), CardPath, CardRouteTable[routeIndex], options);
    // Restored before the report opens, so that the user does not get the busy cursor over a
    // window that waits for a click.
    QApplication::restoreOverrideCursor();
    DrawProgress(1);
    if (ShowTransferReport)
        ShowTransferReport(routeIndex);
}

void frmTransferLXCardRoute::cmdFileInfo_Click()
{
    if (lvListRouteLX->topLevelItemCount() == 0)
        return;
    // The wait box stays up until the information window has been closed, because ShowRouteInfo
    // checks the route's files and then runs the window before it returns.
    picInit->show();
    picInit->raise();
    QCoreApplication::processEvents();
    if (ShowRouteInfo)
        ShowRouteInfo(EntryOfRow(lvListRouteLX->currentItem()));
    picInit->hide();
}

void frmTransferLXCardRoute::cmdDelete_Click()
{
    // Without a current row the index is -1 and nothing happens, not even the question.
    const qint16 index = EntryOfRow(lvListRouteLX->currentItem());
    if (index < 0 || index >= CardRouteTable.size())
        return;
    if (!AskYesNo(QStringLiteral("Delete route '") + CardRouteTable.at(index).RouteName + QStringLiteral("?")))
        return;
    // cmdExit is more than a button here: closeEvent and done read its disabled state as "a
    // deletion is running" and refuse to close. It must be disabled before DeleteRoute first lets
    // events run, and enabled on every way out.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdSelect, cmdDelete, cmdFileInfo, cmdUnLoad, cmdExit})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qint16 code = DeleteRoute(CardPath);
    DrawProgress(0);
    // The normal cursor returns before an error message is shown.
    QApplication::restoreOverrideCursor();
    if (code > 0) {
        // The text for the code comes first; the cause that LumexCard::DeleteRoute may have left
        // in m_deleteCause follows after an empty line.
        QString text = LumexCard::DeleteRouteErrorText(code);
        if (!m_deleteCause.isEmpty())
            text += QStringLiteral("\n\n") + m_deleteCause;
        ShowMessage(QStringLiteral("Delete Error"), text, true);
    }
    lblDRIVE_Label->setText(QDir::toNativeSeparators(CardPath));
    QCoreApplication::processEvents();
    // The card is read again after a failure as well, so the list shows what is on it now. This
    // also sets the buttons for unloading, information and deletion by what is left, which is why
    // only cmdSelect and cmdExit are enabled by hand below.
    ReadCard(CardPath);
    picInit->hide();
    cmdSelect->setEnabled(true);
    cmdExit->setEnabled(true);
}

// Deletes the current route from the card and returns 0 on success, else a code for
// DeleteRouteErrorText. Success is reported from here, a failure by cmdDelete_Click.
qint16 frmTransferLXCardRoute::DeleteRoute(const QString &inPath)
{
    DrawProgress(0, QStringLiteral("Backup copy of the route file"));
    // Cleared first, so that a cause from an earlier failure cannot turn up beside a new code.
    m_deleteCause.clear();
    const qint16 index = EntryOfRow(lvListRouteLX->currentItem());
    if (index < 0 || index >= CardRouteTable.size())
        return 5;
    // A copy, not a reference: events run while the route is being deleted, and the name is needed
    // again for the message afterwards.
    const LumexCard::CardRouteEntry entry = CardRouteTable.at(index);
    LumexCard::DeleteCounts counts;
    // Each record walked is reported; the bar is drawn, and events let run,
    // where its label or whole percent changes.
    QString shownLabel;
    // No percentage is negative, so the first report is drawn even when it is 0 with an empty
    // label.
    int shownPercent = -1;
    const auto progress = [&](double fraction, const QString &label) {
        // Cut to whole percent: 0.254 and 0.259 both give 25, so the second is skipped, while
        // 0.265 gives 26 and is drawn. With thousands of records this keeps the drawing from
        // slowing the deletion.
        const int percent = int(fraction * 100);
        if (percent == shownPercent && label == shownLabel)
            return;
        shownPercent = percent;
        shownLabel = label;
        DrawProgress(fraction, label);
        QCoreApplication::processEvents();
    };
    const qint16 code =
        LumexCard::DeleteRoute(inPath, entry.RouteName, entry.RouteFile, counts, &m_deleteCause, progress);
    if (code == 0) {
        // The arg calls belong to the last string alone, so a "%1" in a route name stays as it is.
        ShowMessage(QStringLiteral("Delete Route"),
                    QStringLiteral("Route '") + entry.RouteName + QStringLiteral("' deleted succesfully!\r\n\r\n")
                        + QStringLiteral("Deleted Spectra    : %1\r\nDeleted Envelope   : %2\r\nDeleted Time-Signal: %3")
                              .arg(counts.Spectra)
                              .arg(counts.Envelopes)
                              .arg(counts.TimeSignals),
                    false);
    }
    return code;
}

void frmTransferLXCardRoute::cmdRouteDetails_Click()
{
    // Fills the tree and the counts for the current route before the panel is switched, so that it
    // does not open with an earlier route's data.
    lvListRoute_Click();
    SetDetailsShown(!m_detailsShown);
}

void frmTransferLXCardRoute::lvListRouteLX_Click()
{
    // Routes with icon 2, a wrong file or an unrecoverable route, cannot be unloaded; choosing any
    // other row enables the button again.
    if (lvListRouteLX->topLevelItemCount() > 0)
        cmdUnLoad->setEnabled(RowIcon(lvListRouteLX->currentItem()) != 2);
    DrawProgress(0);
}

void frmTransferLXCardRoute::lvListRouteLX_ColumnClick(int column)
{
    if (lvListRouteLX->topLevelItemCount() > 0) {
        m_cardOrder = m_cardOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        // Only the rows move. Each one carries its table index with it, so the current row still
        // leads to its own route.
        lvListRouteLX->sortItems(column, m_cardOrder);
    }
    DrawProgress(0);
}

void frmTransferLXCardRoute::lvListRoute_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    // Without a route there is nothing to detail; the button stays off until a route is clicked or
    // the list is filled again.
    if (lvListRoute->topLevelItemCount() == 0 || item == nullptr) {
        cmdRouteDetails->setEnabled(false);
        return;
    }
    // The tree has to be filled first, because UpDateStatistics counts the nodes in it.
    FillInstrumentRouteTree(LXCardDb(), tvRoute, RouteListRRID(item), item->text(0));
    UpDateStatistics();
    cmdRouteDetails->setEnabled(true);
}

void frmTransferLXCardRoute::lvListRoute_DblClick()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (item == nullptr)
        return;
    if (EditRoute)
        EditRoute(RouteListRRID(item));
    // The editor may have changed the route, so the list is filled again. item is not used after
    // the editor has run, since a refill can replace the rows.
    FillRouteList(LXCardDb(), lvListRoute, 3, false);
}

void frmTransferLXCardRoute::tvRoute_NodeClick(QTreeWidgetItem *node)
{
    if (node != nullptr)
        node->setText(0, node->text(0) + u'-' + RouteNodeTag(node));
}

qint32 frmTransferLXCardRoute::UpDateStatistics()
{
    // The counts come from the nodes of tvRoute and not from the database, so they describe the
    // route shown there last.
    const RouteTreeCounts counts = CountRouteTree(tvRoute);
    picInfo->setText(RouteTreeCountsText(counts));
    return counts.Records();
}

void frmTransferLXCardRoute::DrawProgress(double fraction, const QString &text)
{
    // Does nothing to the picture when there is no canvas to draw on. The canvas goes out of scope
    // before update asks for the repaint.
    if (auto canvas = picProg1->canvas())
        DrawProgressBar(*canvas, float(fraction), text, RGB(0, 0, 192), 0);
    picProg1->update();
}

void frmTransferLXCardRoute::RunClosing()
{
    // Closing by the title bar or cmdExit comes here twice, from closeEvent and then from done,
    // which QDialog::closeEvent reaches through reject. The flag makes the report, the alarm
    // update and the saving happen once.
    if (m_closed)
        return;
    m_closed = true;
    if (ckAutoReport->isChecked() && Reports != nullptr)
        Reports->PrintTransferReport(0, TransferDate, 5);
    // Called whether or not the box is ticked; the tick is passed on as the argument. It follows
    // the transfer report.
    Alarms.Run(Check1->isChecked());
    // Saved in twips, the unit Place reads: a window at x 200 is kept as 200 * 15 = 3000. x and y
    // include the frame, which matches the outer position that Place sets.
    UserSettings::Instance().Set(UserKey::LumexCardWindowLeft, double(qint64(x() * kLXCardTwipsPerPixel)));
    UserSettings::Instance().Set(UserKey::LumexCardWindowTop, double(qint64(y() * kLXCardTwipsPerPixel)));
}

void frmTransferLXCardRoute::closeEvent(QCloseEvent *event)
{
    if (!cmdExit->isEnabled()) { // a deletion is running
        event->ignore();
        return;
    }
    // Runs before the base class closes the dialog, while the window still has its position and
    // its check boxes can be read.
    RunClosing();
    QDialog::closeEvent(event);
}

void frmTransferLXCardRoute::done(int result)
{
    if (!cmdExit->isEnabled()) // a deletion is running: Esc waits for it too
        return;
    // Esc goes through reject to done without a close event, so the closing work has to be started
    // from here too.
    RunClosing();
    QDialog::done(result);
}

void ShowLumexCardRouteTransfer()
{
    frmTransferLXCardRoute window(RouteWindowOwner());
    // Load comes before exec, since the constructor leaves the window without most of its texts
    // and without its lists. exec returns when the window is closed, and the local object is then
    // destroyed.
    window.Load();
    window.exec();
}

void RegisterLumexCardCommands()
{
    // Makes the window available under this name; the function has to be registered before
    // anything asks for the command.
    RegisterCommand(QStringLiteral("ShowLumexCardRouteTransfer"), std::function<void()>(ShowLumexCardRouteTransfer));
}
