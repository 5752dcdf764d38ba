#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"

#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/types.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "instruments/k9/ui/routetransferflow.h"
#include "instruments/k9/ui/routetreenodes.h"
#include "routes/ui/frmRouteTransferError.h"
#include "routes/ui/routelist.h"
#include "routes/ui/routetreewidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

DbConnection &VOVIZE9TransferRouteDb()
{
    return *CurrentDatabase.Connection;
}

QIcon FileIcon(int icon)
{
    switch (icon) {
    case 1:
        return QIcon::fromTheme(QStringLiteral("text-x-generic"));
    case 2:
        return QIcon::fromTheme(QStringLiteral("dialog-error"));
    default:
        return QIcon::fromTheme(QStringLiteral("dialog-warning"));
    }
}

} // namespace

frmVOVIZE9TransferRoute::frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes)
    : QDialog(parent), m_volumes(volumes)
{
    setObjectName(QStringLiteral("frmVOVIZE9TransferRoute"));
    auto *frame = new QGroupBox(this);
    lblDRIVE_Name = new QLabel(this);
    lblDRIVE_Type = new QLabel(this);
    auto *frameLayout = new QGridLayout(frame);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Name"), 124), this), 0, 0);
    frameLayout->addWidget(lblDRIVE_Name, 0, 1);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Type"), 533), this), 1, 0);
    frameLayout->addWidget(lblDRIVE_Type, 1, 1);
    frame->setTitle(GetMessageText(QStringLiteral("TREMO K9 Card"), 9550));
    cmdUnLoad = new QToolButton(this);
    cmdUnLoad->setIcon(QIcon::fromTheme(QStringLiteral("go-previous")));
    CmdLoad = new QToolButton(this);
    CmdLoad->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    for (QToolButton *b : {cmdUnLoad, CmdLoad})
        b->setIconSize(QSize(32, 32));
    lvListVOVIZE9 = new QTreeWidget(this);
    lvListVOVIZE9->setHeaderLabels({GetMessageText(QStringLiteral("File name"), 1034),
                                    GetMessageText(QStringLiteral("Total"), 483),
                                    GetMessageText(QStringLiteral("Measured"), 319), QStringLiteral("DatabaseID"),
                                    QStringLiteral("Transfered"), QStringLiteral("WrongRecord")});
    for (int c = 3; c < 6; ++c)
        lvListVOVIZE9->setColumnHidden(c, true);
    lvListVOVIZE9->setRootIsDecorated(false);
    lvListVOVIZE9->setColumnWidth(0, 130);
    lvListVOVIZE9->setColumnWidth(1, 50);
    lvListRoute = new QTreeWidget(this);
    tvRoute = new QTreeWidget(this);
    tvRoute->setHeaderHidden(true);
    picInfo = new QLabel(this);
    picInfo->setStyleSheet(QStringLiteral("background: #ffffc0; padding: 4px;"));
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    cmdDelete = new QPushButton(this);
    cmdFileInfo = new QPushButton(this);
    cmdRename = new QPushButton(this);
    cmdCheckRoute = new QPushButton(this);
    cmdExit = new QPushButton(this);
    Check1 = new QCheckBox(this);
    ckAutoReport = new QCheckBox(this);
    StatusText = new QLabel(this);

    auto *grid = new QGridLayout(this);
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(cmdUnLoad);
    arrows->addWidget(CmdLoad);
    grid->addWidget(frame, 0, 0);
    grid->addLayout(arrows, 0, 1);
    grid->addWidget(picInfo, 0, 2);
    grid->addWidget(lvListVOVIZE9, 1, 0);
    grid->addWidget(lvListRoute, 1, 1);
    grid->addWidget(tvRoute, 1, 2);
    grid->addWidget(picProg1, 2, 0, 1, 3);
    auto *buttons = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDelete, cmdFileInfo, cmdRename, cmdCheckRoute, Check1,
                                                       ckAutoReport})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    grid->addLayout(buttons, 3, 0, 1, 3);
    grid->addWidget(StatusText, 4, 0, 1, 3);
    resize(900, 480);

    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListVOVIZE9, &QTreeWidget::itemClicked, this, [this] { ApplyFileButtons(); });
    connect(CmdLoad, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::CmdLoad_Click);
    connect(cmdUnLoad, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::cmdUnLoad_Click);
    connect(cmdCheckRoute, &QPushButton::clicked, this, [this] { CheckRoute(true); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdDelete_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdRename_Click);
    connect(cmdFileInfo, &QPushButton::clicked, this, [this] {
        const int i = SelectedFile();
        if (RouteFileViewer *viewer = TheService<RouteFileViewer>(); viewer != nullptr && i >= 0)
            viewer->ShowRouteFile(QDir(RouteFolder()).filePath(m_files[i].Name), this);
    });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, QCoreApplication::applicationName(), question) == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), text);
    };
    ShowReport = [this](const QString &report) { ShowRouteTransferReport(this, report, QString(), false); };
    AskName = [this](const QString &offered) { return frmEditItem::Ask(this, offered); };
    ShowUnloadInformation = [](const QStringList &problems) { ShowRouteUnloadInformation(RouteWindowOwner(), problems); };
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return VOVIZE9TransferRouteDb(); });
    Reports = TheService<TransferReports>();
}

void frmVOVIZE9TransferRoute::Load()
{
    setWindowTitle(GetMessageText(QStringLiteral("TREMO K9 Route Transfer"), 9551));
    cmdUnLoad->setToolTip(
        GetMessageText(QStringLiteral("Unload the selected measured route from TREMO K9 to the database"), 9333));
    CmdLoad->setToolTip(GetMessageText(QStringLiteral("Load the selected route from the database to TREMO K9"), 9332));
    lvListRoute->setToolTip(GetMessageText(QStringLiteral("Route stored into database"), 9013));
    cmdDelete->setText(GetMessageText(QStringLiteral("Delete"), 118));
    cmdDelete->setToolTip(GetMessageText(QStringLiteral("Delete Route file from SD Card"), 9334));
    cmdFileInfo->setText(GetMessageText(QStringLiteral("Info"), 9339));
    cmdFileInfo->setToolTip(GetMessageText(QStringLiteral("Show route file info"), 9337));
    cmdRename->setText(GetMessageText(QStringLiteral("Rename"), 119));
    cmdRename->setToolTip(GetMessageText(QStringLiteral("Rename Route file"), 9335));
    cmdCheckRoute->setText(GetMessageText(QStringLiteral("Check File"), 9340));
    cmdCheckRoute->setToolTip(GetMessageText(QStringLiteral("Check Route file"), 9336));
    cmdExit->setText(GetMessageText(QStringLiteral("Exit"), 21));
    Check1->setText(GetMessageText(QStringLiteral("Update alarms"), 9099));
    ckAutoReport->setText(GetMessageText(QStringLiteral("Automatic Alarm Report"), 349));
    CmdLoad->setEnabled(false);
    UnitSystem = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric ? 0 : 1;
    DrawProgress(0);
    const QString selected = GetMessageText(QStringLiteral("Selected Directory"), 9328) + QStringLiteral(": ");
    if (FindVOVIZE9Drive()) {
        lblDRIVE_Name->setText(CardVolumeName);
        lblDRIVE_Type->setText(CardVolumeName.toUpper() == QStringLiteral("VOVIZE9") ? QStringLiteral("microSD")
                                                                                      : QStringLiteral("Removable"));
        StatusText->setText(selected + RouteFolder());
        CardReady = ShowFileList(RouteFolder());
    } else {
        StatusText->setText(selected + QStringLiteral("(") + GetMessageText(QStringLiteral("None"), 69)
                            + QStringLiteral(")"));
        CardReady = false;
        ShowFileList(QString());
    }
    FillRouteList(VOVIZE9TransferRouteDb(), lvListRoute, 3, false);
    lvListRoute_Click();
}

bool frmVOVIZE9TransferRoute::FindVOVIZE9Drive()
{
    const auto card = FindCard(m_volumes, QStringLiteral("VOVIZE9"));
    if (!card) {
        CardDrive.clear(), CardVolumeName.clear(), CardDriveType.clear();
        return false;
    }
    CardDrive = card->Root;
    CardVolumeName = card->VolumeName;
    CardDriveType = QStringLiteral("Removable");
    return true;
}

QString frmVOVIZE9TransferRoute::RouteFolder() const
{
    return CardDrive.isEmpty() ? QString() : CardRouteFolder(CardDrive);
}

bool frmVOVIZE9TransferRoute::ShowFileList(const QString &folderspec)
{
    lvListVOVIZE9->clear();
    m_files.clear();
    const auto files = folderspec.isEmpty() ? std::nullopt
                                            : ListCardRouteFiles(folderspec, {CurrentDatabase.RegisterID,
                                                                              CurrentDatabase.OrvantaName});
    if (files)
        m_files = *files;
    for (const CardRouteFile &f : std::as_const(m_files)) {
        auto *row = new QTreeWidgetItem(lvListVOVIZE9);
        const bool damaged = f.Check.Result == RouteFileCheck::DamagedHeader;
        row->setText(0, f.Name);
        row->setText(1, damaged ? QStringLiteral("?") : QString::number(f.Check.RecordCount));
        row->setText(2, f.Measured < 0 ? QStringLiteral("?") : QString::number(f.Measured));
        row->setText(3, damaged ? QStringLiteral("2")
                                : (f.Check.Result == RouteFileCheck::Valid ? QStringLiteral("1") : QStringLiteral("0")));
        row->setText(4, f.Check.Transferred ? QStringLiteral("1") : QStringLiteral("0"));
        row->setText(5, QString::number(f.WrongRecords));
        row->setIcon(0, FileIcon(f.Icon()));
        if (damaged)
            row->setToolTip(0, GetMessageText(QStringLiteral("Bad CRC reading this route file"), 9342) + QLatin1Char('!'));
        else if (f.Check.Result == RouteFileCheck::OtherDatabase)
            row->setToolTip(0, GetMessageText(QStringLiteral("Route is not from this Database"), 9341) + QLatin1Char('!'));
    }
    CardFilesPresent = false;
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].Icon() != 2) {
            lvListVOVIZE9->setCurrentItem(lvListVOVIZE9->topLevelItem(i));
            CardFilesPresent = true;
            break;
        }
    ApplyFileButtons();
    return files.has_value();
}

int frmVOVIZE9TransferRoute::SelectedFile() const
{
    const int i = lvListVOVIZE9->indexOfTopLevelItem(lvListVOVIZE9->currentItem());
    return i >= 0 && i < m_files.size() && m_files[i].Icon() != 2 ? i : -1;
}

void frmVOVIZE9TransferRoute::ApplyFileButtons()
{
    const bool usable = CardFilesPresent && SelectedFile() >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdUnLoad, cmdDelete, cmdRename, cmdCheckRoute})
        w->setEnabled(usable);
    cmdFileInfo->setEnabled(usable && HasService<RouteFileViewer>());
}

qint32 frmVOVIZE9TransferRoute::UpDateStatistics()
{
    const RouteTreeCounts counts = CountRouteTree(tvRoute);
    picInfo->setText(RouteTreeCountsText(counts));
    RouteRecordCount = counts.Records();
    return RouteRecordCount;
}

void frmVOVIZE9TransferRoute::lvListRoute_Click()
{
    QTreeWidgetItem *item = lvListRoute->currentItem();
    LoadEnabled = item != nullptr && CardReady;
    if (item != nullptr) {
        FillInstrumentRouteTree(VOVIZE9TransferRouteDb(), tvRoute, RouteListRRID(item), item->text(0));
        UpDateStatistics();
    }
    CmdLoad->setEnabled(LoadEnabled);
}

void frmVOVIZE9TransferRoute::CmdLoad_Click()
{
    if (QTreeWidgetItem *item = lvListRoute->currentItem(); item != nullptr && LoadEnabled)
        TransferROUTE2VOVIZE9(RouteListRRID(item), item->text(0));
}

void frmVOVIZE9TransferRoute::TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName)
{
    bool adjusted = false;
    const QString name = RouteCardFileName(routeName, &adjusted);
    if (name.isEmpty()) {
        ShowMessage(RouteFileSaveError() + kCrLf + QStringLiteral("The route name gives no card file name."));
        return;
    }
    if (adjusted)
        ShowMessage(GetMessageText(QStringLiteral("Route name too long"), 9323) + QStringLiteral("!") + kCrLf
                    + GetMessageText(QStringLiteral("File name will be adjusted automatically"), 9324)
                    + QStringLiteral("!"));
    const QString folder = RouteFolder();
    bool replace = false;
    if (QFileInfo::exists(CardRouteFilePath(folder, name))) {
        if (!AskYesNo(GetMessageText(QStringLiteral("Route file"), 9317) + QLatin1Char(' ') + name + QLatin1Char(' ')
                      + GetMessageText(QStringLiteral("exist"), 9343) + QStringLiteral("!") + kCrLf
                      + GetMessageText(QStringLiteral("Overwrite it"), 9344) + QStringLiteral("?")))
            return;
        replace = true;
    }
    UpDateStatistics();
    const QString rootText = tvRoute->topLevelItemCount() > 0 ? tvRoute->topLevelItem(0)->text(0) : routeName;
    const RouteExportResult result =
        WriteRouteToCard(VOVIZE9TransferRouteDb(), *CurrentDatabase.SettingsDatabase, RouteNodesOfTree(tvRoute),
                         DefaultRouteItemOptions(UnitSystem), CurrentRouteFileIdentity(routeId, rootText), folder,
                         name, replace, adjusted);
    DrawProgress(0);
    if (result.Write.IsFailed()) {
        // The card refused the file: no row, and the reason under the message.
        ShowMessage(result.Report);
        return;
    }
    if (result.IsWritten())
        ShowFileList(folder);
    ShowReport(result.Report);
}

void frmVOVIZE9TransferRoute::cmdUnLoad_Click()
{
    const int i = SelectedFile();
    if (i < 0)
        return;
    RunRouteUnload(QDir(RouteFolder()).filePath(m_files[i].Name),
                   {AskYesNo, ShowMessage, ShowUnloadInformation, [this](float f) { DrawProgress(f); }});
}

qint32 frmVOVIZE9TransferRoute::CheckRoute(bool inFlag)
{
    const int i = SelectedFile();
    if (i < 0)
        return -1;
    CardRouteFile &file = m_files[i];
    if (!CheckCardRouteFile(RouteFolder(), file)) {
        ShowMessage(RouteFileCheckMessage(RouteFileCheck::Unreadable, file.Name));
        return -1;
    }
    QTreeWidgetItem *row = lvListVOVIZE9->topLevelItem(i);
    row->setText(2, QString::number(file.Measured));
    row->setText(5, QString::number(file.WrongRecords));
    row->setIcon(0, FileIcon(file.Icon()));
    if (file.WrongRecords > 0 || inFlag)
        ShowMessage(QStringLiteral("%1: %2 %3, %4 %5").arg(file.Name, GetMessageText(QStringLiteral("Measured"), 319),
                                                            QString::number(file.Measured),
                                                            GetMessageText(QStringLiteral("bad records"), 9533),
                                                            QString::number(file.WrongRecords)));
    return file.WrongRecords;
}

void frmVOVIZE9TransferRoute::cmdDelete_Click()
{
    const int i = SelectedFile();
    if (i < 0 || !AskYesNo(GetMessageText(QStringLiteral("Delete Route file from SD Card"), 9334) + QStringLiteral(" ")
                           + m_files[i].Name + QStringLiteral("?")))
        return;
    const WriteOutcome outcome = DeleteCardRouteFile(RouteFolder(), m_files[i].Name);
    if (!outcome.IsWritten())
        ShowMessage(outcome.Reason);
    ShowFileList(RouteFolder());
}

void frmVOVIZE9TransferRoute::cmdRename_Click()
{
    const int i = SelectedFile();
    if (i < 0)
        return;
    const QString name = AskName(m_files[i].Name.chopped(4));
    if (name == kEditItemCancel)
        return;
    const WriteOutcome outcome = RenameCardRouteFile(RouteFolder(), m_files[i].Name, name);
    if (!outcome.IsWritten())
        ShowMessage(outcome.Reason);
    ShowFileList(RouteFolder());
}

void frmVOVIZE9TransferRoute::RunClosing()
{
    if (m_closed)
        return;
    m_closed = true;
    RunRouteWindowClosing(ckAutoReport->isChecked(), Check1->isChecked(), Reports, Alarms);
}

void frmVOVIZE9TransferRoute::closeEvent(QCloseEvent *event)
{
    RunClosing();
    QDialog::closeEvent(event);
}

void frmVOVIZE9TransferRoute::done(int result)
{
    RunClosing();
    QDialog::done(result);
}

void frmVOVIZE9TransferRoute::DrawProgress(float fraction)
{
    DrawRouteProgress(picProg1, fraction);
}
