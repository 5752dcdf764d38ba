#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"

#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "common/types.h"
#include "common/ui/frmDriveInfo.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k8/route/ui/frmRouteShow.h"
#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/routetransferflow.h"
#include "instruments/k9/ui/routetreenodes.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kVadizo8CrLf = QStringLiteral("\r\n");

DbConnection &Vadizo8RouteDb()
{
    return *CurrentDatabase.Connection;
}

QIcon Vadizo8FileIcon(int icon)
{
    switch (icon) {
    case 1:
        return QIcon::fromTheme(QStringLiteral("text-x-generic"));
    case 2:
        return QIcon::fromTheme(QStringLiteral("dialog-error"));
    case 6:
        return QIcon::fromTheme(QStringLiteral("text-x-generic-template"));
    default:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"));
    }
}

// Sorts a list by the clicked column, the order turning at each click.
void Vadizo8SortByColumn(QTreeWidget *list, int column)
{
    if (list->topLevelItemCount() == 0)
        return;
    const QHeaderView *header = list->header();
    const Qt::SortOrder order = header->sortIndicatorSection() == column && header->sortIndicatorOrder() == Qt::AscendingOrder
        ? Qt::DescendingOrder
        : Qt::AscendingOrder;
    list->sortItems(column, order);
}

} // namespace

frmVADIZO8TransferRoute::frmVADIZO8TransferRoute(QWidget *parent, VolumeQueries &volumes)
    : QDialog(parent), m_volumes(volumes)
{
    setObjectName(QStringLiteral("frmVADIZO8TransferRoute"));
    auto *frame1 = new QGroupBox(this);
    frame1->setTitle(GetMessageText(QStringLiteral("TREMO K8 Card"), 9531));
    Drive1 = new QComboBox(frame1);
    lblDRIVE_Name = new QLabel(frame1);
    lblDRIVE_Type = new QLabel(frame1);
    Image2 = new QToolButton(frame1);
    Image2->setIcon(QIcon::fromTheme(QStringLiteral("media-flash")));
    Image2->setIconSize(QSize(40, 40));
    Image2->setToolTip(QStringLiteral("Drive Info"));
    auto *frameLayout = new QGridLayout(frame1);
    frameLayout->addWidget(Drive1, 0, 0, 1, 3);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Name"), 124), frame1), 1, 0);
    frameLayout->addWidget(lblDRIVE_Name, 1, 1);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Type"), 533), frame1), 2, 0);
    frameLayout->addWidget(lblDRIVE_Type, 2, 1);
    frameLayout->addWidget(Image2, 1, 2, 2, 1);
    cmdUnLoad = new QToolButton(this);
    cmdUnLoad->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    CmdLoad = new QToolButton(this);
    CmdLoad->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    for (QToolButton *b : {cmdUnLoad, CmdLoad})
        b->setIconSize(QSize(32, 32));
    auto *frame2 = new QGroupBox(this);
    cmdRouteDetails = new QPushButton(frame2);
    auto *frame2Layout = new QVBoxLayout(frame2);
    auto *computer = new QLabel(frame2);
    computer->setPixmap(QIcon::fromTheme(QStringLiteral("computer")).pixmap(40, 40));
    frame2Layout->addWidget(computer, 0, Qt::AlignCenter);
    frame2Layout->addWidget(cmdRouteDetails, 0, Qt::AlignCenter);
    lvListVADIZO8 = new QTreeWidget(this);
    lvListVADIZO8->setHeaderLabels({GetMessageText(QStringLiteral("File name"), 1034),
                                    GetMessageText(QStringLiteral("Total"), 483),
                                    GetMessageText(QStringLiteral("Measured"), 319), QStringLiteral("DatabaseID"),
                                    QStringLiteral("Transfered"), QStringLiteral("WrongRecord")});
    for (int c = 3; c < 6; ++c)
        lvListVADIZO8->setColumnHidden(c, true);
    lvListVADIZO8->setRootIsDecorated(false);
    lvListVADIZO8->setColumnWidth(0, 120);
    lvListVADIZO8->setColumnWidth(1, 55);
    lvListVADIZO8->header()->setSectionsClickable(true);
    lvListRoute = new QTreeWidget(this);
    lvListRoute->header()->setSectionsClickable(true);
    tvRoute = new QTreeWidget(this);
    tvRoute->setHeaderHidden(true);
    picInfo = new QLabel(this);
    picInfo->setStyleSheet(QStringLiteral("background: #ffffc0; padding: 4px;"));
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picInit = new QLabel(lvListVADIZO8);
    picInit->setAlignment(Qt::AlignCenter);
    picInit->setStyleSheet(QStringLiteral("background: #ffffe0; border: 1px solid #806000;"));
    picInit->setGeometry(20, 40, 220, 84);
    picInit->hide();
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    cmdDelete = new QPushButton(this);
    cmdFileInfo = new QPushButton(this);
    cmdRename = new QPushButton(this);
    cmdCheckRoute = new QPushButton(this);
    cmdExit = new QPushButton(this);
    Check1 = new QCheckBox(this);
    ckAutoReport = new QCheckBox(this);
    StatusBar1 = new QLabel(this);
    StatusBar1->setFrameShape(QFrame::StyledPanel);

    auto *grid = new QGridLayout(this);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(cmdUnLoad);
    arrows->addWidget(CmdLoad);
    grid->addWidget(frame1, 0, 0);
    grid->addLayout(arrows, 0, 1);
    grid->addWidget(frame2, 0, 2);
    grid->addWidget(picInfo, 0, 3);
    grid->addWidget(lvListVADIZO8, 1, 0, 1, 2);
    grid->addWidget(lvListRoute, 1, 2);
    grid->addWidget(tvRoute, 1, 3, 3, 1);
    grid->addWidget(picProg1, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDelete, cmdFileInfo, cmdRename, cmdCheckRoute})
        buttons->addWidget(w);
    auto *checks = new QVBoxLayout;
    checks->addWidget(Check1);
    checks->addWidget(ckAutoReport);
    buttons->addLayout(checks);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(StatusBar1, 4, 0, 1, 4);
    picInfo->hide();
    tvRoute->hide();

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(); });
    connect(Image2, &QToolButton::clicked, this, [this] {
        if (ShowDriveInformation)
            ShowDriveInformation(NormalisedDriveRoot(Drive1->currentText()));
    });
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    connect(lvListRoute->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Vadizo8SortByColumn(lvListRoute, column); });
    connect(lvListVADIZO8, &QTreeWidget::itemClicked, this, [this] { ApplyItemButtons(); });
    connect(lvListVADIZO8, &QTreeWidget::itemDoubleClicked, this, [this] { lvListVADIZO8_DblClick(); });
    connect(lvListVADIZO8->header(), &QHeaderView::sectionClicked, this,
            &frmVADIZO8TransferRoute::lvListVADIZO8_ColumnClick);
    connect(CmdLoad, &QToolButton::clicked, this, &frmVADIZO8TransferRoute::CmdLoad_Click);
    connect(cmdUnLoad, &QToolButton::clicked, this, &frmVADIZO8TransferRoute::cmdUnLoad_Click);
    connect(cmdCheckRoute, &QPushButton::clicked, this, [this] { CheckRoute(true); });
    connect(cmdFileInfo, &QPushButton::clicked, this, &frmVADIZO8TransferRoute::cmdFileInfo_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmVADIZO8TransferRoute::cmdDelete_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmVADIZO8TransferRoute::cmdRename_Click);
    connect(cmdRouteDetails, &QPushButton::clicked, this, &frmVADIZO8TransferRoute::cmdRouteDetails_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, QCoreApplication::applicationName(), question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No)
            == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), text);
    };
    ShowReport = [this](const QString &report) { ShowRouteTransferReport(this, report, QString(), false); };
    AskName = [this](const QString &offered) { return frmEditItem::Ask(this, offered); };
    ShowUnloadInformation = [](const QStringList &problems) {
        ShowVadizO8UnloadInformation(RouteWindowOwner(), problems);
    };
    ShowRouteInformation = [this](const QString &path) { ShowRouteFileInformation(path, this); };
    ShowDriveInformation = [](const QString &drive) { ShowDriveInfo(drive); };
    EditRoute = [](qint32 routeId) { ShowRouteEditor(2, routeId); };
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return Vadizo8RouteDb(); });
    Reports = TheService<TransferReports>();
}

void frmVADIZO8TransferRoute::Load()
{
    LoadInProgress = true;
    picInit->setText(GetMessageText(QStringLiteral("Please wait"), 564) + QStringLiteral("!\n\n")
                     + GetMessageText(QStringLiteral("This can take some time"), 9330) + QStringLiteral("..."));
    setWindowTitle(GetMessageText(QStringLiteral("TREMO K8 Route Transfer"), 9528));
    Check1->setText(GetMessageText(QStringLiteral("Update alarms"), 9099));
    ckAutoReport->setText(GetMessageText(QStringLiteral("Automatic Alarm Report"), 349));
    CmdLoad->setToolTip(GetMessageText(QStringLiteral("Load the selected route from the database to TREMO K8"), 9529));
    cmdUnLoad->setToolTip(
        GetMessageText(QStringLiteral("Unload the selected measured route from TREMO K8 to the database"), 9530));
    cmdDelete->setText(GetMessageText(QStringLiteral("Delete"), 118));
    cmdDelete->setToolTip(GetMessageText(QStringLiteral("Delete Route file from SD Card"), 9334));
    cmdRename->setText(GetMessageText(QStringLiteral("Rename"), 119));
    cmdRename->setToolTip(GetMessageText(QStringLiteral("Rename Route file"), 9335));
    cmdCheckRoute->setText(GetMessageText(QStringLiteral("Check File"), 9340));
    cmdCheckRoute->setToolTip(GetMessageText(QStringLiteral("Check Route file"), 9336));
    cmdFileInfo->setText(GetMessageText(QStringLiteral("Info"), 9339));
    cmdFileInfo->setToolTip(GetMessageText(QStringLiteral("Show route file info"), 9337));
    cmdRouteDetails->setText(QStringLiteral("Details"));
    lvListRoute->setToolTip(GetMessageText(QStringLiteral("Route stored into database"), 9013));
    cmdExit->setText(GetMessageText(QStringLiteral("Exit"), 21));
    CmdLoad->setEnabled(false);
    UnitSystem = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric ? 0 : 1;
    DrawProgress(0);

    Drive1->clear();
    Drive1->addItems(DriveListEntries(m_volumes));
    if (FindVADIZO8Drive()) {
        for (int i = 0; i < Drive1->count(); ++i)
            if (NormalisedDriveRoot(Drive1->itemText(i)) == NormalisedDriveRoot(CardDrive))
                Drive1->setCurrentIndex(i);
        lblDRIVE_Name->setText(CardVolumeName);
        lblDRIVE_Type->setText(CardVolumeName.trimmed().toUpper() == QStringLiteral("VADIZO8")
                                   ? QStringLiteral("microSD")
                                   : QStringLiteral("Removable"));
        const QString folder = RouteFolder();
        if (QDir(folder).isEmpty(QDir::Files))
            QDir().mkpath(folder);
        ShowCardState(true);
    } else {
        ShowCardState(false);
    }
    ShowFileList(RouteFolder());
    ApplyCardButtons();
    FillRouteList(Vadizo8RouteDb(), lvListRoute, 3, false);
    lvListRoute_Click();
    LoadInProgress = false;
}

bool frmVADIZO8TransferRoute::FindVADIZO8Drive()
{
    const auto card = FindCard(m_volumes, K8RouteFiles().Collector);
    if (!card) {
        CardDrive.clear(), CardVolumeName.clear(), CardDriveType.clear();
        return false;
    }
    CardDrive = card->Root;
    CardVolumeName = card->VolumeName;
    CardDriveType = QStringLiteral("Removable");
    return true;
}

QString frmVADIZO8TransferRoute::ShowDriveType(const QString &drive, QString &typeText)
{
    CDriveInfo info(m_volumes);
    info.setDrive(drive);
    typeText = CardDriveTypeText(info.DriveType());
    return info.Label();
}

void frmVADIZO8TransferRoute::Drive1_Change()
{
    if (LoadInProgress)
        return;
    lvListVADIZO8->clear();
    m_files.clear();
    CardDrive = NormalisedDriveRoot(Drive1->currentText());
    QString type;
    CardVolumeName = CardDrive.isEmpty() ? QString() : ShowDriveType(CardDrive, type);
    CardDriveType = type;
    if (CardDrive.isEmpty() || type != QStringLiteral("Removable")) {
        CardDrive.clear();
        lblDRIVE_Name->clear();
        lblDRIVE_Type->clear();
        ShowCardState(false);
        CardActionsEnabled = false;
        ApplyCardButtons();
        CmdLoad->setEnabled(false);
        cmdRouteDetails->setEnabled(true);
        return;
    }
    lblDRIVE_Name->setText(CardVolumeName);
    lblDRIVE_Type->setText(CardVolumeName.trimmed().toUpper() == QStringLiteral("VADIZO8") ? QStringLiteral("microSD")
                                                                                             : QStringLiteral("Removable"));
    if (!ShowFileList(RouteFolder()))
        QDir().mkpath(RouteFolder());
    ShowCardState(true);
    ApplyCardButtons();
    CmdLoad->setEnabled(LoadAllowed);
    cmdRouteDetails->setEnabled(true);
}

void frmVADIZO8TransferRoute::ShowCardState(bool present)
{
    CardPresent = present;
    const QString selected = GetMessageText(QStringLiteral("Selected Directory"), 9328) + QStringLiteral(": ");
    StatusBar1->setText(present ? selected + RouteFolder()
                                : selected + QStringLiteral("(") + GetMessageText(QStringLiteral("None"), 69)
                                      + QStringLiteral(")"));
}

QString frmVADIZO8TransferRoute::RouteFolder() const
{
    return CardDrive.isEmpty() ? QString() : CardRouteFolder(CardDrive);
}

QList<CardRouteFile> frmVADIZO8TransferRoute::Files() const
{
    QList<CardRouteFile> files;
    for (int i = 0; i < lvListVADIZO8->topLevelItemCount(); ++i)
        files << m_files.value(lvListVADIZO8->topLevelItem(i)->data(0, Qt::UserRole).toInt());
    return files;
}

void frmVADIZO8TransferRoute::SetFileIcon(QTreeWidgetItem *row, const CardRouteFile &file)
{
    row->setIcon(0, Vadizo8FileIcon(file.Icon()));
    row->setData(1, Qt::UserRole, file.Icon());
}

bool frmVADIZO8TransferRoute::ShowFileList(const QString &folder)
{
    lvListVADIZO8->clear();
    m_files.clear();
    CardActionsEnabled = false;
    const auto files = folder.isEmpty() ? std::nullopt
                                        : ListCardRouteFiles(folder, {CurrentDatabase.RegisterID,
                                                                      CurrentDatabase.OrvantaName},
                                                             K8RouteFiles());
    if (files)
        m_files = *files;
    for (int i = 0; i < m_files.size(); ++i) {
        const CardRouteFile &f = m_files[i];
        auto *row = new QTreeWidgetItem(lvListVADIZO8);
        const bool damaged = f.Check.Result == RouteFileCheck::DamagedHeader;
        row->setData(0, Qt::UserRole, i);
        row->setText(0, f.Name);
        row->setText(1, damaged ? QStringLiteral("?") : QString::number(f.Check.RecordCount));
        row->setText(2, QStringLiteral("?"));
        row->setText(3, damaged ? QStringLiteral("2")
                                : (f.Check.Result == RouteFileCheck::Valid ? QStringLiteral("1") : QStringLiteral("0")));
        row->setText(4, f.Check.Transferred ? QStringLiteral("1") : QStringLiteral("0"));
        row->setText(5, QStringLiteral("0"));
        SetFileIcon(row, f);
        if (damaged)
            row->setToolTip(0, GetMessageText(QStringLiteral("Bad CRC reading this route file"), 9342) + QLatin1Char('!'));
        else if (f.Check.Result == RouteFileCheck::OtherDatabase)
            row->setToolTip(0, GetMessageText(QStringLiteral("Route is not from this Database"), 9341) + QLatin1Char('!'));
    }
    for (int i = 0; i < lvListVADIZO8->topLevelItemCount(); ++i)
        if (m_files[i].Icon() != 2) {
            lvListVADIZO8->setCurrentItem(lvListVADIZO8->topLevelItem(i));
            CardActionsEnabled = true;
            break;
        }
    ApplyCardButtons();
    return files.has_value();
}

int frmVADIZO8TransferRoute::SelectedFile() const
{
    const QTreeWidgetItem *row = lvListVADIZO8->currentItem();
    if (row == nullptr)
        return -1;
    const int i = row->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < m_files.size() && m_files[i].Icon() != 2 ? i : -1;
}

QTreeWidgetItem *frmVADIZO8TransferRoute::ItemOf(int file) const
{
    for (int i = 0; i < lvListVADIZO8->topLevelItemCount(); ++i)
        if (lvListVADIZO8->topLevelItem(i)->data(0, Qt::UserRole).toInt() == file)
            return lvListVADIZO8->topLevelItem(i);
    return nullptr;
}

void frmVADIZO8TransferRoute::ApplyCardButtons()
{
    for (QWidget *w : std::initializer_list<QWidget *>{cmdUnLoad, cmdDelete, cmdRename, cmdCheckRoute, cmdFileInfo})
        w->setEnabled(CardActionsEnabled);
    ApplyItemButtons();
}

void frmVADIZO8TransferRoute::ApplyItemButtons()
{
    // A file whose header is damaged can be neither read nor checked.
    const bool usable = CardActionsEnabled && SelectedFile() >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdUnLoad, cmdFileInfo, cmdCheckRoute})
        w->setEnabled(usable);
}

qint32 frmVADIZO8TransferRoute::UpDateStatistics()
{
    const RouteTreeCounts counts = CountRouteTree(tvRoute);
    picInfo->setText(RouteTreeCountsText(counts));
    RouteRecordCount = counts.Records();
    return RouteRecordCount;
}

void frmVADIZO8TransferRoute::lvListRoute_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (item == nullptr) {
        LoadAllowed = false;
        CmdLoad->setEnabled(false);
        cmdRouteDetails->setEnabled(false);
        return;
    }
    FillInstrumentRouteTree(Vadizo8RouteDb(), tvRoute, RouteListRRID(item), item->text(0));
    UpDateStatistics();
    LoadAllowed = CardPresent;
    CmdLoad->setEnabled(LoadAllowed);
    cmdRouteDetails->setEnabled(true);
}

void frmVADIZO8TransferRoute::lvListRoute_DblClick()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    if (item == nullptr)
        return;
    if (EditRoute)
        EditRoute(RouteListRRID(item));
    FillRouteList(Vadizo8RouteDb(), lvListRoute, 3, false);
}

void frmVADIZO8TransferRoute::CmdLoad_Click()
{
    if (QTreeWidgetItem *item = lvListRoute->currentItem(); item != nullptr && LoadAllowed)
        TransferROUTE2VADIZO8(RouteListRRID(item), item->text(0));
    ApplyCardButtons();
}

void frmVADIZO8TransferRoute::TransferROUTE2VADIZO8(qint32 routeId, const QString &routeName)
{
    bool adjusted = false;
    const QString name = RouteCardFileName(routeName, &adjusted, K8RouteFiles());
    if (name.isEmpty()) {
        ShowMessage(RouteFileSaveError() + kVadizo8CrLf
                    + QStringLiteral("The route name \"%1\" holds no letter or digit for a card file name.")
                          .arg(routeName));
        return;
    }
    if (adjusted)
        ShowMessage(GetMessageText(QStringLiteral("Route name too long"), 9323) + QStringLiteral("!") + kVadizo8CrLf
                    + GetMessageText(QStringLiteral("File name will be adjusted automatically"), 9324)
                    + QStringLiteral("!"));
    const QString folder = RouteFolder();
    bool replace = false;
    if (QFileInfo::exists(CardRouteFilePath(folder, name, K8RouteFiles()))) {
        if (!AskYesNo(GetMessageText(QStringLiteral("Route file"), 9317) + QLatin1Char(' ') + name + QLatin1Char(' ')
                      + GetMessageText(QStringLiteral("exist"), 9343) + QStringLiteral("!") + kVadizo8CrLf
                      + GetMessageText(QStringLiteral("Overwrite it"), 9344) + QStringLiteral("?")))
            return;
        replace = true;
    }
    UpDateStatistics();
    for (QWidget *w : std::initializer_list<QWidget *>{CmdLoad, cmdUnLoad, cmdExit})
        w->setEnabled(false);
    const QString rootText = tvRoute->topLevelItemCount() > 0 ? tvRoute->topLevelItem(0)->text(0) : routeName;
    const qint32 total = std::max(RouteRecordCount, 1);
    const RouteExportResult result = ::TransferROUTE2VADIZO8(
        Vadizo8RouteDb(), *CurrentDatabase.SettingsDatabase, RouteNodesOfTree(tvRoute), UnitSystem,
        CurrentRouteFileIdentity(routeId, rootText), K8RouteTarget::OnCard(folder, name, replace, adjusted),
        [this, total](qint32 done) {
            QCoreApplication::processEvents();
            DrawProgress(float(done) / float(total));
        });
    DrawProgress(result.IsWritten() ? 1 : 0);
    if (result.IsWritten())
        ShowFileList(folder);
    CmdLoad->setEnabled(LoadAllowed);
    cmdExit->setEnabled(true);
    ApplyCardButtons();
    // A card that refused the file: no row, and the reason under the message.
    if (result.Write.IsFailed())
        ShowMessage(result.Report);
    else
        ShowReport(result.Report);
    DrawProgress(0);
}

void frmVADIZO8TransferRoute::cmdUnLoad_Click()
{
    const int i = SelectedFile();
    if (i < 0)
        return;
    if (ItemOf(i)->text(2) == QStringLiteral("?") && CheckRoute(false) < 0)
        return;
    RunRouteUnload(QDir(RouteFolder()).filePath(m_files[i].Name),
                   {AskYesNo, ShowMessage, ShowUnloadInformation, [this](float f) { DrawProgress(f); }},
                   K8RouteFiles());
    DrawProgress(0);
}

qint32 frmVADIZO8TransferRoute::CheckRoute(bool inFlag)
{
    const int i = SelectedFile();
    if (i < 0)
        return -1;
    CardRouteFile &file = m_files[i];
    const QString path = QDir(RouteFolder()).filePath(file.Name);
    picInit->setText(GetMessageText(QStringLiteral("Please wait"), 564) + QStringLiteral("!\n")
                     + GetMessageText(QStringLiteral("Checking Route File"), 9316) + QStringLiteral("...\n")
                     + GetMessageText(QStringLiteral("This can take some time"), 9330) + QStringLiteral("..."));
    picInit->show();
    QCoreApplication::processEvents();
    const bool read = CheckCardRouteFile(RouteFolder(), file);
    picInit->hide();
    if (!read) {
        ShowMessage(RouteFileCheckMessage(RouteFileCheck::Unreadable, path, K8RouteFiles()));
        return -1;
    }
    QTreeWidgetItem *row = ItemOf(i);
    row->setText(2, QString::number(file.Measured));
    row->setText(5, QString::number(file.WrongRecords));
    SetFileIcon(row, file);
    const QString head = GetMessageText(QStringLiteral("Route file"), 9317) + QStringLiteral(":") + kVadizo8CrLf + path
        + kVadizo8CrLf;
    if (file.WrongRecords > 0)
        ShowMessage(head + GetMessageText(QStringLiteral("has"), 9319) + QLatin1Char(' ')
                    + QString::number(file.WrongRecords) + QStringLiteral("  ")
                    + GetMessageText(QStringLiteral("wrong record(s)"), 9320));
    else if (inFlag)
        ShowMessage(head + GetMessageText(QStringLiteral("has no any error"), 9318) + QLatin1Char('!'));
    return file.WrongRecords;
}

void frmVADIZO8TransferRoute::cmdFileInfo_Click()
{
    const int i = SelectedFile();
    if (i < 0 || CheckRoute(false) < 0)
        return;
    if (ShowRouteInformation)
        ShowRouteInformation(QDir(RouteFolder()).filePath(m_files[i].Name));
}

void frmVADIZO8TransferRoute::lvListVADIZO8_DblClick()
{
    const int i = SelectedFile();
    if (i >= 0 && ShowRouteInformation)
        ShowRouteInformation(QDir(RouteFolder()).filePath(m_files[i].Name));
}

void frmVADIZO8TransferRoute::cmdDelete_Click()
{
    const QTreeWidgetItem *row = lvListVADIZO8->currentItem();
    if (row == nullptr)
        return;
    const int i = row->data(0, Qt::UserRole).toInt();
    if (!AskYesNo(GetMessageText(QStringLiteral("Do you really want to delete this route"), 475) + QStringLiteral("?")))
        return;
    const WriteOutcome outcome = DeleteCardRouteFile(RouteFolder(), m_files[i].Name, K8RouteFiles());
    if (!outcome.IsWritten()) {
        ShowMessage(GetMessageText(QStringLiteral("Error during deletion"), 9321) + kVadizo8CrLf
                    + GetMessageText(QStringLiteral("Check connection and try again"), 9322) + QLatin1Char('!')
                    + kVadizo8CrLf + outcome.Reason);
        lvListVADIZO8->clear();
        m_files.clear();
        lblDRIVE_Name->clear();
        lblDRIVE_Type->clear();
        CardActionsEnabled = false;
        CardPresent = false;
        LoadAllowed = false;
        ApplyCardButtons();
        CmdLoad->setEnabled(false);
        return;
    }
    ShowFileList(RouteFolder());
}

void frmVADIZO8TransferRoute::cmdRename_Click()
{
    const QTreeWidgetItem *row = lvListVADIZO8->currentItem();
    if (row == nullptr)
        return;
    const int i = row->data(0, Qt::UserRole).toInt();
    const QString oldName = m_files[i].Name;
    const QString base = QFileInfo(oldName).completeBaseName().trimmed();
    const QString typed = AskName(base).trimmed();
    if (typed == kEditItemCancel || typed == base)
        return;
    // The same rule as a route's card name: letters, digits, "_" and "-", 8.3.
    bool adjusted = false;
    const QString newName = RouteCardFileName(typed, &adjusted, K8RouteFiles());
    if (newName.isEmpty()) {
        ShowMessage(QStringLiteral("\"%1\" holds no letter or digit for a card file name.").arg(typed));
        return;
    }
    if (adjusted)
        ShowMessage(GetMessageText(QStringLiteral("File name too long"), 9323) + QStringLiteral("!") + kVadizo8CrLf
                    + GetMessageText(QStringLiteral("Route name automatically adjusted"), 9324) + QStringLiteral("!"));
    const QString target = CardRouteFilePath(RouteFolder(), newName, K8RouteFiles());
    if (QFileInfo::exists(target)) {
        ShowMessage(target + QLatin1Char(' ') + GetMessageText(QStringLiteral("file already exist"), 9325)
                    + QStringLiteral("!") + kVadizo8CrLf
                    + GetMessageText(QStringLiteral("Choose another name for the file"), 9326));
        return;
    }
    const WriteOutcome outcome = RenameCardRouteFile(RouteFolder(), oldName, newName, K8RouteFiles());
    if (!outcome.IsWritten()) {
        ShowMessage(outcome.Reason);
        return;
    }
    m_files[i].Name = newName;
    ItemOf(i)->setText(0, newName);
}

void frmVADIZO8TransferRoute::cmdRouteDetails_Click()
{
    const bool show = !DetailsShown();
    picInfo->setVisible(show);
    tvRoute->setVisible(show);
    adjustSize();
}

bool frmVADIZO8TransferRoute::DetailsShown() const
{
    return !tvRoute->isHidden();
}

void frmVADIZO8TransferRoute::lvListVADIZO8_ColumnClick(int column)
{
    Vadizo8SortByColumn(lvListVADIZO8, column);
}

void frmVADIZO8TransferRoute::RunClosing()
{
    if (m_closed)
        return;
    m_closed = true;
    RunRouteWindowClosing(ckAutoReport->isChecked(), Check1->isChecked(), Reports, Alarms);
    UserSettings::Instance().Set(UserKey::K8RouteCardWindowLeft, double(qint64(x() * kTwipsPerPixel)));
    UserSettings::Instance().Set(UserKey::K8RouteCardWindowTop, double(qint64(y() * kTwipsPerPixel)));
}

void frmVADIZO8TransferRoute::closeEvent(QCloseEvent *event)
{
    RunClosing();
    QDialog::closeEvent(event);
}

void frmVADIZO8TransferRoute::done(int result)
{
    RunClosing();
    QDialog::done(result);
}

void frmVADIZO8TransferRoute::DrawProgress(float fraction)
{
    DrawRouteProgress(picProg1, fraction);
}

void ShowVadizO8RouteTransfer()
{
    frmVADIZO8TransferRoute window(RouteWindowOwner(), SystemVolumeQueries());
    window.show();
    window.Load();
    window.exec();
}
