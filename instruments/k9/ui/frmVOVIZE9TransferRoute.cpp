#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"

#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/types.h"
#include "common/sysinfo.h"
#include "common/ui/frmDriveInfo.h"
#include "common/ui/folderstatusbar.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/listcolumns.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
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
#include <QFileDialog>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kVOVIZE9TransferRouteTwipsPerPixel = 15;
constexpr int kVOVIZE9TransferRouteNarrowTwips = 7620;
constexpr int kVOVIZE9TransferRouteWideTwips = 11385;
constexpr int kVOVIZE9TransferRouteHeightTwips = 6690;

DbConnection &VOVIZE9TransferRouteDb()
{
    return *CurrentDatabase.Connection;
}

} // namespace

RouteCardWindowSetup frmVOVIZE9TransferRoute::K9Setup()
{
    RouteCardWindowSetup setup;
    setup.Caption = GetMessageText(QStringLiteral("TREMO K9 Route Transfer"), 9551);
    setup.CardTitle = GetMessageText(QStringLiteral("TREMO K9 Card"), 9550);
    setup.LoadTip = GetMessageText(QStringLiteral("Load the selected route from the database to TREMO K9"), 9332);
    setup.UnloadTip =
        GetMessageText(QStringLiteral("Unload the selected measured route from TREMO K9 to the database"), 9333);
    return setup;
}

frmVOVIZE9TransferRoute::frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes)
    : frmVOVIZE9TransferRoute(parent, volumes, K9Setup())
{
}

const RouteFileFamily &frmVOVIZE9TransferRoute::Family() const
{
    return m_setup.Family != nullptr ? *m_setup.Family : K9RouteFiles();
}

frmVOVIZE9TransferRoute::frmVOVIZE9TransferRoute(QWidget *parent, VolumeQueries &volumes,
                                                 const RouteCardWindowSetup &setup)
    : QDialog(parent), m_setup(setup), m_volumes(volumes)
{
    setObjectName(QStringLiteral("frmVOVIZE9TransferRoute"));
    auto *frame = new QGroupBox(this);
    Drive1 = new QComboBox(this);
    lblDRIVE_Name = new QLabel(this);
    lblDRIVE_Type = new QLabel(this);
    Image2 = new QToolButton(this);
    Image2->setIcon(ProgramIcon(QStringLiteral("media-flash"), ProgramIcon(QStringLiteral("drive-removable-media"))));
    Image2->setIconSize(QSize(32, 32));
    Image2->setAutoRaise(true);
    cmdBrowse = new QPushButton(GetMessageText(QStringLiteral("Browse..."), 13021), this);
    auto *frameLayout = new QGridLayout(frame);
    auto *driveRow = new QHBoxLayout;
    driveRow->addWidget(Drive1, 1);
    driveRow->addWidget(cmdBrowse);
    frameLayout->addLayout(driveRow, 0, 0, 1, 2);
    frameLayout->addWidget(Image2, 0, 2, 3, 1);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Name"), 124), this), 1, 0);
    frameLayout->addWidget(lblDRIVE_Name, 1, 1);
    frameLayout->addWidget(new QLabel(GetMessageText(QStringLiteral("Type"), 533), this), 2, 0);
    frameLayout->addWidget(lblDRIVE_Type, 2, 1);
    frame->setTitle(m_setup.CardTitle);
    auto *frame2 = new QGroupBox(this);
    Image1 = new QToolButton(this);
    Image1->setIcon(ProgramIcon(QStringLiteral("computer")));
    Image1->setIconSize(QSize(32, 32));
    Image1->setAutoRaise(true);
    cmdRouteDetails = new QPushButton(QStringLiteral("Details"), this);
    auto *frame2Layout = new QHBoxLayout(frame2);
    frame2Layout->addWidget(Image1);
    frame2Layout->addWidget(cmdRouteDetails);
    // The card is on the left, the database on the right: Unload points to
    // the database, Load to the card.
    cmdUnLoad = new QToolButton(this);
    cmdUnLoad->setObjectName(QStringLiteral("cmdUnLoad"));
    cmdUnLoad->setIcon(ProgramIcon(QStringLiteral("go-next")));
    CmdLoad = new QToolButton(this);
    CmdLoad->setObjectName(QStringLiteral("CmdLoad"));
    CmdLoad->setIcon(ProgramIcon(QStringLiteral("go-previous")));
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
    // Half the list for the names (never narrower than the longest), 0.23 for each count.
    KeepColumnFractions(lvListVOVIZE9, {0.5, 0.23, 0.23}, 0);
    lvListRoute = new QTreeWidget(this);
    tvRoute = new QTreeWidget(this);
    tvRoute->setHeaderHidden(true);
    picInfo = new QLabel(this);
    picInfo->setStyleSheet(QStringLiteral("background: #ffffc0; padding: 4px;"));
    picInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picProg1 = new PictureBox(this);
    picProg1->setFixedHeight(19);
    cmdDelete = new QPushButton(this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdFileInfo = new QPushButton(this);
    cmdFileInfo->setObjectName(QStringLiteral("cmdFileInfo"));
    cmdRename = new QPushButton(this);
    cmdRename->setObjectName(QStringLiteral("cmdRename"));
    cmdCheckRoute = new QPushButton(this);
    cmdCheckRoute->setObjectName(QStringLiteral("cmdCheckRoute"));
    cmdExit = new QPushButton(this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    Check1 = new QCheckBox(this);
    ckAutoReport = new QCheckBox(this);
    StatusBar1 = new FolderStatusBar(this);
    StatusText = StatusBar1->TextLabel;

    // The narrow window: card box, arrows and the two lists; the wide one adds
    // the counts and the tree of the selected route on the right.
    auto *top = new QHBoxLayout;
    auto *arrows = new QVBoxLayout;
    arrows->addWidget(cmdUnLoad);
    arrows->addWidget(CmdLoad);
    top->addWidget(frame, 1);
    top->addLayout(arrows);
    top->addWidget(frame2);
    auto *lists = new QHBoxLayout;
    lists->addWidget(lvListVOVIZE9);
    lists->addWidget(lvListRoute);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdDelete, cmdFileInfo, cmdRename, cmdCheckRoute})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdExit);
    auto *checks = new QHBoxLayout;
    checks->addStretch();
    checks->addWidget(Check1);
    checks->addWidget(ckAutoReport);
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addLayout(lists, 1);
    left->addWidget(picProg1);
    left->addLayout(buttons);
    left->addLayout(checks);
    auto *right = new QVBoxLayout;
    right->addWidget(picInfo);
    right->addWidget(tvRoute, 1);
    auto *outer = new QHBoxLayout;
    outer->setContentsMargins(style()->pixelMetric(QStyle::PM_LayoutLeftMargin),
                              style()->pixelMetric(QStyle::PM_LayoutTopMargin),
                              style()->pixelMetric(QStyle::PM_LayoutRightMargin),
                              style()->pixelMetric(QStyle::PM_LayoutBottomMargin));
    outer->addLayout(left, 1);
    outer->addLayout(right);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->setSpacing(0);
    window->addLayout(outer, 1);
    window->addWidget(StatusBar1);
    picInfo->setFixedWidth(240);
    tvRoute->setFixedWidth(240);
    ShowWidth(false);
    for (QTreeWidget *list : {lvListVOVIZE9, lvListRoute}) {
        SortRouteListOnColumnClick(list);
        if (m_setup.FirstSortAscending)
            list->header()->setSortIndicator(0, Qt::DescendingOrder);
    }

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] { Drive1_Change(Drive1->currentText()); });
    connect(cmdRouteDetails, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdRouteDetails_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdBrowse_Click);
    connect(Image1, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::Image1_Click);
    connect(Image2, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::Image2_Click);
    connect(lvListRoute, &QTreeWidget::itemClicked, this, [this] { lvListRoute_Click(); });
    connect(lvListRoute, &QTreeWidget::itemDoubleClicked, this, [this] { lvListRoute_DblClick(); });
    connect(lvListVOVIZE9, &QTreeWidget::itemDoubleClicked, this, [this] { lvListVOVIZE9_DblClick(); });
    connect(lvListVOVIZE9, &QTreeWidget::itemClicked, this, [this] { ApplyFileButtons(); });
    connect(lvListVOVIZE9, &QTreeWidget::currentItemChanged, this, [this] { ApplyFileButtons(); });
    connect(CmdLoad, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::CmdLoad_Click);
    connect(cmdUnLoad, &QToolButton::clicked, this, &frmVOVIZE9TransferRoute::cmdUnLoad_Click);
    connect(cmdCheckRoute, &QPushButton::clicked, this, [this] { CheckRoute(true); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdDelete_Click);
    connect(cmdRename, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdRename_Click);
    connect(cmdFileInfo, &QPushButton::clicked, this, &frmVOVIZE9TransferRoute::cmdFileInfo_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::close);

    // Enter keeps what is on the card.
    AskYesNo = [this](const QString &question) {
        return QMessageBox::question(this, QCoreApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes;
    };
    AskYesByDefault = [this](const QString &question) {
        return QMessageBox::question(this, QCoreApplication::applicationName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    ShowMessage = [this](const QString &text) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), text);
    };
    ShowWarning = [this](const QString &text) {
        QMessageBox::warning(this, QCoreApplication::applicationName(), text);
    };
    ShowReport = [this](const QString &report) { ShowRouteTransferReport(this, report, QString(), false); };
    AskName = [this](const QString &offered) { return frmEditItem::Ask(this, offered); };
    PickFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, windowTitle(), start);
    };
    ShowInformation = [this](const QString &text) {
        QMessageBox::information(this, QCoreApplication::applicationName(), text);
    };
    ShowDrive = [](const QString &drive) { ShowDriveInfo(drive); };
    ShowUnloadInformation = [](const QStringList &problems) { ShowRouteUnloadInformation(RouteWindowOwner(), problems); };
    EditRoute = [](qint32 routeId) { ShowRouteEditor(2, routeId); };
    Alarms = DefaultAlarmClosingProtocol([]() -> DbConnection & { return VOVIZE9TransferRouteDb(); });
    Reports = TheService<TransferReports>();
}

void frmVOVIZE9TransferRoute::Load()
{
    FormLoading = true;
    setWindowTitle(m_setup.Caption);
    cmdUnLoad->setToolTip(m_setup.UnloadTip);
    CmdLoad->setToolTip(m_setup.LoadTip);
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
    Image1->setToolTip(WindowsVersionText());
    CmdLoad->setEnabled(false);
    UnitSystem = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric ? 0 : 1;
    DrawProgress(0);
    // Always narrow and centred: the place stored at the last closing is not applied.
    ShowWidth(false);
    CentreRouteWindow(this);
    Drive1->clear();
    Drive1->addItems(DriveListEntries(m_volumes));
    Drive1->setCurrentIndex(-1);
    if (FindVOVIZE9Drive()) {
        Drive1->setCurrentIndex(Drive1->findText(DriveListEntry(m_volumes, CardDrive)));
        lblDRIVE_Name->setText(CardVolumeName);
        lblDRIVE_Type->setText(CardVolumeName.trimmed().toUpper() == Family().Collector ? QStringLiteral("microSD")
                                                                                          : QStringLiteral("Removable"));
        ShowStatus(RouteFolder());
        // A card without its route folder gets one.
        if (!QFileInfo(RouteFolder()).isDir())
            QDir().mkpath(RouteFolder());
        CardReady = true;
        ShowFileList(RouteFolder());
    } else {
        ShowStatus(QString());
        CardReady = false;
        ShowFileList(QString());
    }
    Drive1->setEnabled(true);
    m_cardIsFolder = false;
    FillRouteList(VOVIZE9TransferRouteDb(), lvListRoute, 3, false);
    lvListRoute_Click();
    FormLoading = false;
    // Without a card, the copy of one chosen last, when it is still there.
    const QString last = RememberedCardFolder(UserSettings::Instance().Get(m_setup.Folder));
    if (!CardReady && !last.isEmpty())
        OfferFolder(last);
}

void frmVOVIZE9TransferRoute::cmdBrowse_Click()
{
    const QString start = CardBrowseStart(UserSettings::Instance().Get(m_setup.Folder));
    const QString picked = PickFolder ? PickFolder(start) : QString();
    if (!picked.isEmpty())
        OfferFolder(picked);
}

void frmVOVIZE9TransferRoute::OfferFolder(const QString &folder)
{
    const QString entry = QDir::toNativeSeparators(QDir::cleanPath(folder));
    int index = Drive1->findText(entry);
    if (index < 0) {
        Drive1->addItem(entry);
        index = Drive1->count() - 1;
    }
    if (Drive1->currentIndex() == index)
        Drive1_Change(entry);
    else
        Drive1->setCurrentIndex(index); // chooses it
}

QString frmVOVIZE9TransferRoute::ShowDriveType(const QString &drvpath, QString &outType)
{
    return CardDriveTypeText(m_volumes, NormalisedDriveRoot(drvpath), outType);
}

void frmVOVIZE9TransferRoute::Drive1_Change(const QString &entry)
{
    lvListVOVIZE9->clear();
    m_files.clear();
    if (FormLoading)
        return;
    ChosenCard chosen = ChooseCard(m_volumes, entry);
    // A copy's own route folder picked: the card is the folder above it.
    const QDir picked(chosen.Root);
    if (chosen.IsFolder && picked.dirName().compare(QStringLiteral("Route"), Qt::CaseInsensitive) == 0
        && !QFileInfo(CardRouteFolder(chosen.Root)).isDir()) {
        chosen.Root = NormalisedDriveRoot(QFileInfo(picked.absolutePath()).absolutePath());
        chosen.VolumeName = QDir(chosen.Root).dirName();
    }
    CardDrive = chosen.IsCard ? chosen.Root : QString();
    CardDriveType = chosen.TypeText;
    CardVolumeName = chosen.VolumeName;
    m_cardIsFolder = chosen.IsFolder;
    if (!chosen.IsCard) {
        NoCard();
        return;
    }
    if (chosen.IsFolder)
        UserSettings::Instance().Set(m_setup.Folder, QDir::cleanPath(entry.trimmed()));
    Drive1->setToolTip(QDir::toNativeSeparators(CardDrive)); // a long path shows whole
    lblDRIVE_Name->setText(CardVolumeName);
    lblDRIVE_Type->setText(chosen.IsFolder ? chosen.TypeText
                           : CardVolumeName.trimmed().toUpper() == Family().Collector ? QStringLiteral("microSD")
                                                                                      : QStringLiteral("Removable"));
    if (!ShowFileList(RouteFolder()))
        QDir().mkpath(RouteFolder());
    // A copy on disk keeps its path as written; a card chosen in the list is named in capitals.
    ShowStatus(m_cardIsFolder ? RouteFolder() : RouteFolder().toUpper());
    CmdLoad->setEnabled(LoadEnabled);
    cmdRouteDetails->setEnabled(true);
    CardReady = true;
}

void frmVOVIZE9TransferRoute::NoCard()
{
    lvListVOVIZE9->clear();
    m_files.clear();
    ShowStatus(QString());
    CardReady = false;
    lblDRIVE_Name->clear();
    lblDRIVE_Type->clear();
    CardFilesPresent = false;
    ApplyFileButtons();
    CmdLoad->setEnabled(false);
    cmdRouteDetails->setEnabled(true);
}

void frmVOVIZE9TransferRoute::ShowStatus(const QString &folder)
{
    const QString selected = GetMessageText(QStringLiteral("Selected Directory"), 9328) + QStringLiteral(": ");
    if (folder.isEmpty())
        StatusBar1->Show(selected + QStringLiteral("(") + GetMessageText(QStringLiteral("None"), 69) + QStringLiteral(")"), 4);
    else
        StatusBar1->Show(selected + QDir::toNativeSeparators(folder), 3);
}

void frmVOVIZE9TransferRoute::cmdRouteDetails_Click()
{
    ShowWidth(width() * kVOVIZE9TransferRouteTwipsPerPixel < kVOVIZE9TransferRouteWideTwips);
}

void frmVOVIZE9TransferRoute::ShowWidth(bool wide)
{
    m_wide = wide;
    picInfo->setVisible(wide);
    tvRoute->setVisible(wide);
    // The least size the layout gives the window follows the controls now
    // shown before the width is set: the wide window's would keep the
    // narrowed one wide.
    layout()->invalidate();
    layout()->activate();
    const int twips = wide ? kVOVIZE9TransferRouteWideTwips : kVOVIZE9TransferRouteNarrowTwips;
    resize(std::max(twips / kVOVIZE9TransferRouteTwipsPerPixel, minimumSizeHint().width()),
           kVOVIZE9TransferRouteHeightTwips / kVOVIZE9TransferRouteTwipsPerPixel);
}

void frmVOVIZE9TransferRoute::Image1_Click()
{
    ShowInformation(WindowsVersionText());
}

void frmVOVIZE9TransferRoute::Image2_Click()
{
    if (!Drive1->currentText().isEmpty())
        ShowDrive(Drive1->currentText());
}

bool frmVOVIZE9TransferRoute::FindVOVIZE9Drive()
{
    const auto card = FindCard(m_volumes, Family().Collector);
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
                                            : ListCardRouteFiles(folderspec,
                                                                 {CurrentDatabase.RegisterID, CurrentDatabase.OrvantaName},
                                                                 Family());
    if (files)
        m_files = *files;
    for (int i = 0; i < m_files.size(); ++i) {
        const CardRouteFile &f = m_files[i];
        auto *row = new QTreeWidgetItem(lvListVOVIZE9);
        row->setData(0, Qt::UserRole, i);
        const bool damaged = f.Check.Result == RouteFileCheck::DamagedHeader;
        row->setText(0, f.Name);
        row->setText(1, damaged ? QStringLiteral("?") : QString::number(f.Check.RecordCount));
        row->setText(2, f.Measured < 0 ? QStringLiteral("?") : QString::number(f.Measured));
        row->setText(3, damaged ? QStringLiteral("2")
                                : (f.Check.Result == RouteFileCheck::Valid ? QStringLiteral("1") : QStringLiteral("0")));
        row->setText(4, f.Check.Transferred ? QStringLiteral("1") : QStringLiteral("0"));
        row->setText(5, QString::number(f.WrongRecords));
        row->setIcon(0, CardRouteFileIcon(f.Icon()));
        if (damaged)
            row->setToolTip(0, GetMessageText(QStringLiteral("Bad CRC reading this route file"), 9342) + QLatin1Char('!'));
        else if (f.Check.Result == RouteFileCheck::OtherDatabase)
            row->setToolTip(0, GetMessageText(QStringLiteral("Route is not from this Database"), 9341) + QLatin1Char('!'));
    }
    CardFilesPresent = false;
    for (int i = 0; i < m_files.size(); ++i)
        if (m_files[i].Icon() != 2) {
            lvListVOVIZE9->setCurrentItem(RowOfFile(i));
            CardFilesPresent = true;
            break;
        }
    ApplyFileButtons();
    return files.has_value();
}

int frmVOVIZE9TransferRoute::SelectedFile(bool anyFile) const
{
    const QTreeWidgetItem *row = lvListVOVIZE9->currentItem();
    const int i = row != nullptr ? row->data(0, Qt::UserRole).toInt() : -1;
    return i >= 0 && i < m_files.size() && (anyFile || m_files[i].Icon() != 2) ? i : -1;
}

QList<CardRouteFile> frmVOVIZE9TransferRoute::Files() const
{
    QList<CardRouteFile> files;
    for (int r = 0; r < lvListVOVIZE9->topLevelItemCount(); ++r)
        files << m_files.value(lvListVOVIZE9->topLevelItem(r)->data(0, Qt::UserRole).toInt());
    return files;
}

QTreeWidgetItem *frmVOVIZE9TransferRoute::RowOfFile(int file) const
{
    for (int r = 0; r < lvListVOVIZE9->topLevelItemCount(); ++r)
        if (lvListVOVIZE9->topLevelItem(r)->data(0, Qt::UserRole).toInt() == file)
            return lvListVOVIZE9->topLevelItem(r);
    return nullptr;
}

void frmVOVIZE9TransferRoute::ApplyFileButtons()
{
    const bool usable = CardFilesPresent && SelectedFile() >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdUnLoad, cmdCheckRoute})
        w->setEnabled(usable);
    const bool editable = CardFilesPresent && SelectedFile(true) >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{cmdDelete, cmdRename})
        w->setEnabled(editable);
    cmdFileInfo->setEnabled(usable && (ShowRouteInformation || HasService<RouteFileViewer>()));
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
    cmdRouteDetails->setEnabled(item != nullptr);
}

void frmVOVIZE9TransferRoute::CmdLoad_Click()
{
    if (QTreeWidgetItem *item = lvListRoute->currentItem(); item != nullptr && LoadEnabled)
        TransferROUTE2VOVIZE9(RouteListRRID(item), item->text(0));
}

void frmVOVIZE9TransferRoute::TransferROUTE2VOVIZE9(qint32 routeId, const QString &routeName)
{
    bool adjusted = false;
    const QString name = RouteCardFileName(routeName, &adjusted, Family());
    if (name.isEmpty()) {
        ShowMessage(RouteFileSaveError() + kCrLf
                    + GetMessageText(QStringLiteral("The route name \"%1\" holds no letter or digit for a card file name."), 14797)
                          .arg(routeName));
        return;
    }
    if (adjusted)
        ShowWarning(GetMessageText(QStringLiteral("Route name too long"), 10066) + QStringLiteral("!") + kCrLf
                    + GetMessageText(QStringLiteral("File name will be adjusted automatically"), 9324)
                    + QStringLiteral("!"));
    const QString folder = RouteFolder();
    bool replace = false;
    if (QFileInfo::exists(CardRouteFilePath(folder, name, Family()))) {
        if (!AskYesNo(GetMessageText(QStringLiteral("Route file"), 9317) + QLatin1Char(' ') + name + QLatin1Char(' ')
                      + GetMessageText(QStringLiteral("exist"), 9343) + QStringLiteral("!") + kCrLf
                      + GetMessageText(QStringLiteral("Overwrite it"), 9344) + QStringLiteral("?")))
            return;
        replace = true;
    }
    UpDateStatistics();
    // No other transfer, nor closing, while the file is written.
    for (QWidget *w : std::initializer_list<QWidget *>{CmdLoad, cmdUnLoad, cmdExit})
        w->setEnabled(false);
    const QString rootText = tvRoute->topLevelItemCount() > 0 ? tvRoute->topLevelItem(0)->text(0) : routeName;
    const qint32 total = std::max(RouteRecordCount, 1);
    const RouteExportResult result =
        WriteRoute(RouteNodesOfTree(tvRoute), CurrentRouteFileIdentity(routeId, rootText), folder, name, replace,
                   adjusted, [this, total](qint32 done) {
                       QCoreApplication::processEvents();
                       DrawRoutePreparing(picProg1, float(done) / float(total));
                   });
    DrawProgress(result.IsWritten() ? 1 : 0);
    if (result.IsWritten()) {
        ShowFileList(folder);
        // The file just written holds no measured record yet: its row says 0
        // at once, as a check would.
        for (int i = 0; i < m_files.size(); ++i) {
            if (m_files[i].Name.compare(name, Qt::CaseInsensitive) != 0 || m_files[i].Icon() != 1)
                continue;
            m_files[i].Measured = 0;
            m_files[i].WrongRecords = 0;
            if (QTreeWidgetItem *row = RowOfFile(i))
                row->setText(2, QStringLiteral("0"));
        }
    }
    CmdLoad->setEnabled(LoadEnabled);
    cmdExit->setEnabled(true);
    ApplyFileButtons();
    // A card that refused the file: no row, and the reason under the message.
    if (result.Write.IsFailed())
        ShowMessage(result.Report);
    else
        ShowReport(result.Report);
    DrawProgress(0);
}

RouteExportResult frmVOVIZE9TransferRoute::WriteRoute(const std::vector<RouteNodeEntry> &nodes,
                                                      const RouteFileIdentity &identity, const QString &folder,
                                                      const QString &name, bool replace, bool adjusted,
                                                      const std::function<void(qint32)> &progress)
{
    return WriteRouteToCard(VOVIZE9TransferRouteDb(), *CurrentDatabase.SettingsDatabase, nodes,
                            DefaultRouteItemOptions(UnitSystem), identity, folder, name, replace, adjusted, progress);
}

void frmVOVIZE9TransferRoute::cmdUnLoad_Click()
{
    const int i = SelectedFile();
    if (i < 0)
        return;
    // The listing read the header: a file of another database is asked for.
    if (m_files[i].Check.Result == RouteFileCheck::OtherDatabase && !AskYesByDefault(OtherDatabaseRouteQuestion()))
        return;
    // A file not checked yet is counted first, so that its row shows what it holds.
    if (m_files[i].Measured < 0 && CheckRoute(false) < 0)
        return;
    RunCardRouteUnload(QDir(RouteFolder()).filePath(m_files[i].Name), m_files[i].Measured,
                       {AskYesNo, ShowMessage, ShowUnloadInformation, [this](float f) { DrawProgress(f); }});
    DrawProgress(0);
}

qint32 frmVOVIZE9TransferRoute::CheckRoute(bool inFlag)
{
    const int i = SelectedFile();
    if (i < 0)
        return -1;
    CardRouteFile &file = m_files[i];
    ShowCheckWait(true);
    const bool read = CheckCardRouteFile(RouteFolder(), file);
    ShowCheckWait(false);
    if (!read) {
        ShowMessage(RouteFileCheckMessage(RouteFileCheck::Unreadable, file.Name, Family()));
        return -1;
    }
    QTreeWidgetItem *row = RowOfFile(i);
    row->setText(2, QString::number(file.Measured));
    row->setText(5, QString::number(file.WrongRecords));
    row->setIcon(0, CardRouteFileIcon(file.Icon()));
    const QString head = GetMessageText(QStringLiteral("Route file"), 9317) + QStringLiteral(":") + kCrLf
        + QDir::toNativeSeparators(QDir(RouteFolder()).filePath(file.Name)) + kCrLf;
    if (file.WrongRecords > 0)
        ShowMessage(head + GetMessageText(QStringLiteral("has"), 9319) + QLatin1Char(' ')
                    + QString::number(file.WrongRecords) + QStringLiteral("  ")
                    + GetMessageText(QStringLiteral("wrong record(s)"), 9320));
    else if (inFlag)
        ShowWarning(head + GetMessageText(QStringLiteral("has no any error"), 9318) + QStringLiteral("!"));
    return file.WrongRecords;
}

void frmVOVIZE9TransferRoute::cmdFileInfo_Click()
{
    const int i = SelectedFile();
    if (i < 0 || CheckRoute(false) < 0)
        return;
    ShowRouteFile(i);
}

void frmVOVIZE9TransferRoute::ShowRouteFile(int file)
{
    const QString path = QDir(RouteFolder()).filePath(m_files[file].Name);
    if (ShowRouteInformation)
        ShowRouteInformation(path);
    else if (RouteFileViewer *viewer = TheService<RouteFileViewer>())
        viewer->ShowRouteFile(path, this);
}

void frmVOVIZE9TransferRoute::cmdDelete_Click()
{
    const int i = SelectedFile(true);
    if (i < 0 || !AskYesByDefault(GetMessageText(QStringLiteral("Do you really want to delete this route"), 475)
                           + QStringLiteral("?")))
        return;
    const WriteOutcome outcome = DeleteCardRouteFile(RouteFolder(), m_files[i].Name, Family());
    if (!outcome.IsWritten()) {
        // The card is most likely gone: the window forgets it.
        ShowMessage(GetMessageText(QStringLiteral("Error during deletion"), 9321) + kCrLf
                    + GetMessageText(QStringLiteral("Check connection and try again"), 9322) + QStringLiteral("!")
                    + kCrLf + outcome.Reason);
        const QString status = StatusText->text();
        const int picture = StatusBar1->Picture();
        NoCard();
        StatusBar1->Show(status, picture);
        return;
    }
    // Only its row goes: the other rows keep what their checks found.
    delete RowOfFile(i);
    if (lvListVOVIZE9->topLevelItemCount() == 0) {
        CardFilesPresent = false;
        ApplyFileButtons();
    } else {
        lvListVOVIZE9->setCurrentItem(lvListVOVIZE9->topLevelItem(0));
    }
}

void frmVOVIZE9TransferRoute::cmdRename_Click()
{
    const int i = SelectedFile(true);
    if (i < 0)
        return;
    const QString base = QFileInfo(m_files[i].Name).completeBaseName().trimmed();
    const QString typed = AskName(base).trimmed();
    if (typed == kEditItemCancel || typed == base)
        return;
    // No spaces, upper case, a name longer than 8 characters shortened to its
    // first five, "~" and its last two; a character a card name cannot hold
    // is dropped (RenameKeepsNameCharacters) or refused by the renaming.
    QString stem = typed;
    stem.remove(QLatin1Char(' '));
    if (m_setup.RenameKeepsNameCharacters)
        stem.removeIf([this](QChar c) {
            return !(c.isLetterOrNumber() && c.unicode() < 128) && !Family().NameCharacters.contains(c);
        });
    if (stem.isEmpty()) {
        ShowMessage(GetMessageText(QStringLiteral("\"%1\" holds no letter or digit for a card file name."), 10086).arg(typed));
        return;
    }
    const bool adjusted = stem.size() > 8;
    if (adjusted)
        stem = stem.left(5) + QLatin1Char('~') + stem.right(2);
    const QString name = stem.toUpper() + Family().UpperSuffix();
    if (adjusted)
        ShowWarning(GetMessageText(QStringLiteral("File name too long"), 9323) + QStringLiteral("!") + kCrLf
                    + GetMessageText(QStringLiteral("Route name automatically adjusted"), 10067) + QStringLiteral("!"));
    // A file of that name, in any letter case, is taken: the file itself too,
    // when only the case of its name was changed. The message names the file
    // as asked for, before the renaming makes it upper case.
    if (!name.isEmpty() && !CardFileNameIgnoringCase(RouteFolder(), name).isEmpty()) {
        const QString asked = (adjusted ? stem.toUpper() : stem) + QLatin1Char('.') + Family().Extension.toLower();
        ShowWarning(QDir::toNativeSeparators(QDir(RouteFolder()).filePath(asked)) + QLatin1Char(' ')
                    + GetMessageText(QStringLiteral("file already exist"), 9325) + QStringLiteral("!") + kCrLf
                    + GetMessageText(QStringLiteral("Choose another name for the file"), 9326));
        return;
    }
    const WriteOutcome outcome = RenameCardRouteFile(RouteFolder(), m_files[i].Name, name, Family());
    if (!outcome.IsWritten()) {
        ShowMessage(outcome.Reason);
        return;
    }
    // Only the row's name changes: what a check found stays.
    m_files[i].Name = name;
    RowOfFile(i)->setText(0, name);
}

void frmVOVIZE9TransferRoute::lvListRoute_DblClick()
{
    // The tree and the counts stay until the list is clicked again.
    EditListedRoute(lvListRoute, EditRoute);
}

void frmVOVIZE9TransferRoute::lvListVOVIZE9_DblClick()
{
    if (const int i = SelectedFile(); i >= 0)
        ShowRouteFile(i);
}

void frmVOVIZE9TransferRoute::RunClosing()
{
    if (m_closed)
        return;
    m_closed = true;
    RunRouteWindowClosing(ckAutoReport->isChecked(), Check1->isChecked(), Reports, Alarms);
    StoreRouteWindowPlace(this, m_setup.PlaceSection);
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
