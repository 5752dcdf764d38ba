/*
 * Runs the window that finds a measurement card among the mounted volumes, or takes a folder in
 * its place, lists its files of one kind and lets them be transferred or deleted. The constructors
 * build and wire the widgets, and Load then fills them, so Load has to follow construction. Load,
 * ChooseDrive, KindChanged, cmdDelete_Click and AfterTransfer all list through ShowFileList, which
 * reads the folder that KindFolderOfCard derives from CardDrive. FilesListed carries the result of
 * the last listing to the Delete and Info buttons. The texts, card label and settings keys come
 * from a CardWindowFamily, and RegisterK8Commands offers the windows by command name.
 */
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"

#include "common/cardlocator.h"
#include "common/messages.h"
#include "common/programicons.h"
#include "common/ui/frmDriveInfo.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"
#include "common/ui/windowregistry.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Converts between the stored window position, in twips, and pixels: 100 pixels are kept as 1500.
constexpr double kTwipsPerPixel = 15.0;

// The text is read as Latin-1, so the literals passed here must not hold UTF-8 sequences.
QString VADIZO8OFFROUTEFROMQMMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

// The two members left out of the initialiser keep their defaults from the struct: collector K8
// and picture buttons on.
const CardWindowFamily &K8CardWindowFamily()
{
    // Static because each window keeps only a reference to its family; a temporary would leave
    // m_family dangling once the constructor returned.
    static const CardWindowFamily family{QStringLiteral("frmVADIZO8_OFF_ROUTE_FROM_QM"),
                                         QStringLiteral("VADIZO8"),
                                         QStringLiteral("K8"),
                                         "VADIZO8 off-route measurements transfer",
                                         9537,
                                         "VADIZO8 Card",
                                         10080,
                                         UserKey::K8CardWindowLeft,
                                         UserKey::K8CardWindowTop,
                                         UserKey::K8CardFolder};
    return family;
}

frmVADIZO8_OFF_ROUTE_FROM_QM::frmVADIZO8_OFF_ROUTE_FROM_QM(QWidget *parent, VolumeQueries &volumes)
    : frmVADIZO8_OFF_ROUTE_FROM_QM(K8CardWindowFamily(), parent, volumes)
{
}

// Both `family` and `volumes` are held by reference and must outlive the window. The base
// constructor has to have made cmdTransfer, cmdFileInfo, cmdExit, Combo2, ListView1 and the check
// boxes, since they are placed or changed here without being created.
frmVADIZO8_OFF_ROUTE_FROM_QM::frmVADIZO8_OFF_ROUTE_FROM_QM(const CardWindowFamily &family, QWidget *parent,
                                                           VolumeQueries &volumes)
    : K8FileTransferWindow(true, parent), m_volumes(volumes), m_family(family)
{
    setObjectName(family.WindowName);
    Collector = family.Collector;
    setWindowFlag(Qt::Window);
    // The window frees itself when it is closed, so it has to be created with new, and a pointer
    // to it is no longer valid after closing.
    setAttribute(Qt::WA_DeleteOnClose);

    Drive1 = new QComboBox(this);
    Drive1->setEditable(true);
    // A folder typed and confirmed with Enter is handed to ChooseDrive but does not become an
    // entry of the drive list.
    Drive1->setInsertPolicy(QComboBox::NoInsert);
    Label1 = new QLabel(family.FamilyName, this);
    QFont big = Label1->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    Label1->setFont(big);
    lblUnit = new QLabel(this);
    lblUnitName = new QLabel(this);
    lblDRIVE_Name = new QLabel(this);
    lblUnitType = new QLabel(this);
    lblDRIVE_Type = new QLabel(this);
    Image2 = new QToolButton(this);
    Image2->setIcon(ProgramIcon(QStringLiteral("media-flash"), ProgramIcon(QStringLiteral("drive-removable-media"))));
    Image2->setIconSize(QSize(48, 48));
    Image2->setAutoRaise(true);
    Image1 = new QToolButton(this);
    Image1->setIcon(ProgramIcon(QStringLiteral("help-about")));
    Image1->setIconSize(QSize(48, 48));
    Image1->setAutoRaise(true);
    cmdDelete = new QPushButton(this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    // A family without picture buttons leaves Delete without an icon and takes the icons off the
    // two buttons inherited from the base.
    if (family.PictureButtons) {
        cmdDelete->setIcon(ProgramIcon(QStringLiteral("edit-delete")));
    } else {
        cmdFileInfo->setIcon(QIcon());
        cmdExit->setIcon(QIcon());
    }
    ckAutoDelete = new QCheckBox(QStringLiteral("Auto delete"), this);
    cmdBrowse = new QPushButton(GetMessageText(QStringLiteral("Browse..."), 13021), this);
    // Kept as a replaceable function so that Browse can run without a real dialog; cmdBrowse_Click
    // treats an unset function like a cancelled choice.
    PickFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, windowTitle(), start);
    };

    auto *cardBox = new QGroupBox(this);
    auto *cardGrid = new QGridLayout(cardBox);
    cardGrid->addWidget(lblUnit, 0, 0, 1, 2);
    auto *driveRow = new QHBoxLayout;
    driveRow->addWidget(Drive1, 1);
    driveRow->addWidget(cmdBrowse);
    cardGrid->addLayout(driveRow, 1, 0);
    cardGrid->addWidget(Label1, 1, 1);
    cardGrid->addWidget(lblUnitName, 2, 0);
    cardGrid->addWidget(lblDRIVE_Name, 3, 0);
    cardGrid->addWidget(lblUnitType, 4, 0);
    cardGrid->addWidget(lblDRIVE_Type, 5, 0);
    cardGrid->addWidget(Image2, 2, 1, 4, 1);
    auto *aboutBox = new QGroupBox(this);
    auto *aboutLayout = new QVBoxLayout(aboutBox);
    aboutLayout->addWidget(Image1, 0, Qt::AlignCenter);

    auto *top = new QHBoxLayout;
    top->addWidget(cardBox);
    top->addWidget(cmdTransfer, 0, Qt::AlignCenter);
    top->addWidget(aboutBox);
    auto *left = new QVBoxLayout;
    left->addWidget(Combo2);
    left->addWidget(ListView1, 1);
    LayOut(top, left, {cmdDelete, cmdFileInfo}, {ckAutoDelete, Check1, ckAutoReport});

    // `activated` fires for a choice by the user, not for setCurrentIndex, so Load can preselect
    // the card's entry without starting a second listing. Typed text arrives through returnPressed
    // instead.
    connect(Drive1, &QComboBox::activated, this, [this] { ChooseDrive(Drive1->currentText()); });
    connect(Drive1->lineEdit(), &QLineEdit::returnPressed, this, [this] { ChooseDrive(Drive1->currentText()); });
    connect(cmdDelete, &QPushButton::clicked, this, &frmVADIZO8_OFF_ROUTE_FROM_QM::cmdDelete_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmVADIZO8_OFF_ROUTE_FROM_QM::cmdBrowse_Click);
    connect(Image1, &QToolButton::clicked, this, &frmVADIZO8_OFF_ROUTE_FROM_QM::Image1_Click);
    connect(Image2, &QToolButton::clicked, this, &frmVADIZO8_OFF_ROUTE_FROM_QM::Image2_Click);
}

// Resets the card state, places the window, fills the texts and looks for a card. With a card the
// window is shown first and then listed; without one it is shown empty, and the remembered folder
// is tried last, through the same ChooseDrive that a user's choice takes.
void frmVADIZO8_OFF_ROUTE_FROM_QM::Load()
{
    CardDrive.clear();
    CardDriveType.clear();
    CardVolumeName.clear();
    m_cardIsFolder = false;
    // Position: a stored Left other than 0, else centred over the main window.
    const double leftTwips = UserSettings::Instance().Get(m_family.Left);
    if (leftTwips != 0) {
        MoveOuter(this, QPoint(int(leftTwips / kTwipsPerPixel), int(UserSettings::Instance().Get(m_family.Top) / kTwipsPerPixel)));
    } else if (QWidget *owner = parentWidget()) {
        CentreOuter(this, owner);
    }
    MeasurementTransferCount = 0;
    BalancingTransferCount = 0;
    FillKinds();
    FillHeaderListView1();
    ShowPlantTree();
    // Makes ChooseDrive return at once while the processEvents calls below let user input through,
    // so a choice in Drive1 cannot start a listing in the middle of the opening.
    WindowLoading = true;

    setWindowTitle(VADIZO8OFFROUTEFROMQMMsg(m_family.English, m_family.Message));
    cmdDelete->setToolTip(VADIZO8OFFROUTEFROMQMMsg("Delete files from SD Card", 9381));
    lblUnit->setText(VADIZO8OFFROUTEFROMQMMsg(m_family.English2, m_family.Message2));
    lblUnitName->setText(VADIZO8OFFROUTEFROMQMMsg("Name", 124));
    lblUnitType->setText(VADIZO8OFFROUTEFROMQMMsg("Type", 9383));
    cmdDelete->setText(VADIZO8OFFROUTEFROMQMMsg("Delete", 118));
    DrawProgress(0);

    Drive1->clear();
    Drive1->addItems(DriveListEntries(m_volumes));
    QString drive, volume;
    if (FindVADIZO8Drive(drive, volume)) {
        CardDrive = drive;
        CardVolumeName = volume;
        // The index is looked up by the text built for this root; if the list has no such entry,
        // findText gives -1 and nothing is selected.
        Drive1->setCurrentIndex(Drive1->findText(DriveListEntry(m_volumes, drive)));
        lblDRIVE_Name->setText(CardVolumeName);
        lblDRIVE_Type->setText(QStringLiteral("Removable"));
        const QString folder = KindFolderOfCard();
        SetStatus(VADIZO8OFFROUTEFROMQMMsg("Selected Directory", 9328) + QStringLiteral(": ") + QDir::toNativeSeparators(folder), 3);
        // Shown and painted before the listing, so the user sees the window while the files are
        // being read.
        show();
        QApplication::processEvents();
        EnableControls(false);
        ShowFileList(folder);
        EnableControls(true);
        CheckButtonTransfer();
        // Has to follow EnableControls(true), which switches Delete and Info on even when the list
        // is empty.
        cmdDelete->setEnabled(FilesListed);
        cmdFileInfo->setEnabled(FilesListed);
        // Comes after EnableControls(true) for the same reason, as Drive1 is among the controls it
        // switches on. cmdBrowse is not, so it is set separately.
        Drive1->setEnabled(false);
        cmdBrowse->setEnabled(false);
        lblDRIVE_Type->setText(QStringLiteral("microSDCard"));
    } else {
        NoCard(VADIZO8OFFROUTEFROMQMMsg("Selected Directory", 9328));
        Drive1->setEnabled(true);
        cmdBrowse->setEnabled(true);
        Drive1->setCurrentIndex(-1);
        show();
        QApplication::processEvents();
    }
    DrawProgress(0);
    // Must be cleared before the remembered folder is tried, or ChooseDrive would ignore it.
    WindowLoading = false;
    // Without a card, the copy of one chosen last, when it is still there.
    const QString last = RememberedCardFolder(UserSettings::Instance().Get(m_family.Folder));
    // A card found above wins over the remembered folder, because CardDrive is then already set.
    if (CardDrive.isEmpty() && !last.isEmpty()) {
        Drive1->setEditText(QDir::toNativeSeparators(last));
        ChooseDrive(last);
    }
}

void frmVADIZO8_OFF_ROUTE_FROM_QM::cmdBrowse_Click()
{
    const QString start = CardBrowseStart(UserSettings::Instance().Get(m_family.Folder));
    const QString picked = PickFolder ? PickFolder(start) : QString();
    if (picked.isEmpty())
        return;
    // Setting the text only shows the path; it does not raise the signals wired to ChooseDrive,
    // hence the direct call after it.
    Drive1->setEditText(QDir::toNativeSeparators(picked));
    ChooseDrive(picked);
}

// Both outputs are overwritten in either case: without a card they come back empty, not with their
// former values.
bool frmVADIZO8_OFF_ROUTE_FROM_QM::FindVADIZO8Drive(QString &drive, QString &volumeName)
{
    const std::optional<FoundCard> card = FindCard(m_volumes, m_family.CardLabel);
    drive = card ? card->Root : QString();
    volumeName = card ? card->VolumeName : QString();
    return card.has_value();
}

QString frmVADIZO8_OFF_ROUTE_FROM_QM::ShowDriveType(const QString &root, QString &typeText)
{
    return CardDriveTypeText(m_volumes, root, typeText);
}

// Replaces the current card with the chosen entry, then either lists its files or leaves the
// window in the state NoCard sets. The three card fields are assigned before that decision because
// NoCard shows CardVolumeName and KindFolderOfCard reads CardDrive.
void frmVADIZO8_OFF_ROUTE_FROM_QM::ChooseDrive(const QString &entry)
{
    if (WindowLoading)
        return;
    const ChosenCard chosen = ChooseCard(m_volumes, entry);
    CardDrive = chosen.Root;
    CardDriveType = chosen.TypeText;
    CardVolumeName = chosen.VolumeName;
    // cleanPath drops the ending slash of the root, so "/home/copy/" is remembered as
    // "/home/copy".
    if (chosen.IsFolder)
        UserSettings::Instance().Set(m_family.Folder, QDir::cleanPath(chosen.Root));
    if (!chosen.IsCard) {
        NoCard(VADIZO8OFFROUTEFROMQMMsg("Selected Directory", 9379));
        FilesListed = false;
        return;
    }
    const QString folder = KindFolderOfCard();
    EnableControls(false);
    ShowFileList(folder);
    lblDRIVE_Name->setText(CardVolumeName);
    lblDRIVE_Type->setText(CardDriveType);
    // Has to be set before StatusFolder is called below, which reads it to choose how the path is
    // written.
    m_cardIsFolder = chosen.IsFolder;
    SetStatus(VADIZO8OFFROUTEFROMQMMsg("Selected Directory", 9379) + QStringLiteral(": ") + StatusFolder(folder), 3);
    EnableControls(true);
    CheckButtonTransfer();
    cmdDelete->setEnabled(FilesListed);
    cmdFileInfo->setEnabled(FilesListed);
}

// Empties the list and turns off the buttons that need a file. It leaves Drive1 and cmdBrowse
// alone, so another card can still be chosen, and does not touch CardDrive, which is the caller's
// to set.
void frmVADIZO8_OFF_ROUTE_FROM_QM::NoCard(const QString &statusPrefix)
{
    ListView1->clear();
    SetStatus(statusPrefix + QStringLiteral(": (") + VADIZO8OFFROUTEFROMQMMsg("None", 69) + QLatin1Char(')'), 4);
    cmdDelete->setEnabled(false);
    cmdFileInfo->setEnabled(false);
    cmdTransfer->setEnabled(false);
    lblDRIVE_Name->setText(CardVolumeName);
    lblDRIVE_Type->clear();
    FilesListed = false;
}

QString frmVADIZO8_OFF_ROUTE_FROM_QM::StatusFolder(const QString &folder) const
{
    // A copy on disk keeps its path as written; a card chosen in the list is named in capitals.
    const QString shown = QDir::toNativeSeparators(folder);
    // With a folder "/media/card", a card shows as "/MEDIA/CARD" and a copy on disk stays
    // "/media/card". The result is for display only, since on a case-sensitive file system the
    // capitals may name nothing.
    return m_cardIsFolder ? shown : shown.toUpper();
}

QString frmVADIZO8_OFF_ROUTE_FROM_QM::KindFolderOfCard() const
{
    return CardDrive.isEmpty() ? QString() : KindFolder(CardDrive, Kind());
}

// Replaces the whole list, so row pointers taken before the call must not be used after it.
// Callers disable the controls around it and afterwards set the buttons from FilesListed.
void frmVADIZO8_OFF_ROUTE_FROM_QM::ShowFileList(const QString &folder)
{
    ListView1->clear();
    // The callback keeps the window repainting during a long listing. Clicks and keys are held
    // back until later, so the user cannot start another action on a half-built list.
    const QList<MeasurementFileItem> items =
        ListMeasurementFolder(folder, Kind(), [] { QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
    SetItems(items);
    MatchStored();
    if (ListView1->topLevelItemCount() > 0)
        SelectRow(0);
    FilesListed = ListView1->topLevelItemCount() > 0;
}

// Sets the listed controls without regard to the selection or the list's content, so after passing
// true the callers narrow the file buttons again.
void frmVADIZO8_OFF_ROUTE_FROM_QM::EnableControls(bool enabled)
{
    // The element type is spelled out because the pointers are of different widget classes and no
    // common type would be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{Drive1, cmdTransfer, Combo2, cmdDelete, cmdFileInfo, tvTreeView,
                                                        cmdExit})
        w->setEnabled(enabled);
}

// Sets the columns and the tree for the new kind before listing: balancing files are paired with
// machines, other kinds with the plant tree. The card stays the same; only the folder below it
// changes.
void frmVADIZO8_OFF_ROUTE_FROM_QM::KindChanged()
{
    DrawProgress(0);
    FillHeaderListView1();
    if (Kind() == MeasurementFileKind::Balancing)
        ShowMachineTree();
    else
        ShowPlantTree();
    const QString folder = KindFolderOfCard();
    SetStatus(VADIZO8OFFROUTEFROMQMMsg("Selected Directory", 9328) + QStringLiteral(": ") + StatusFolder(folder), 3);
    EnableControls(false);
    ShowFileList(folder);
    CheckButtonTransfer();
    EnableControls(true);
    // Repeated because EnableControls(true) has just switched cmdTransfer on unconditionally.
    CheckButtonTransfer();
    cmdDelete->setEnabled(FilesListed);
    cmdFileInfo->setEnabled(FilesListed);
}

void frmVADIZO8_OFF_ROUTE_FROM_QM::cmdDelete_Click()
{
    QTreeWidgetItem *row = SelectedRow();
    if (row == nullptr)
        return;
    // Taken before the question and the relisting, while the row still exists.
    const QString path = ItemOf(row).Path;
    // An unset AskDelete counts as a refusal, so nothing is deleted without an answer.
    if (!AskDelete || !AskDelete(VADIZO8OFFROUTEFROMQMMsg("Do you really want to delete this file", 9378) + QLatin1Char('?')))
        return;
    QFile file(path);
    if (!file.remove()) {
        if (ShowMessage)
            ShowMessage(VADIZO8OFFROUTEFROMQMMsg("Error during deletion", 9321) + QStringLiteral("\r\n")
                        + VADIZO8OFFROUTEFROMQMMsg("Check connection and try again", 9322) + QLatin1Char('!'));
        // After a failed deletion the list is dropped, as the card may no longer be reachable.
        // CardDrive is kept, so choosing a kind or a drive lists again.
        FilesListed = false;
        ListView1->clear();
        EnableControls(true);
        cmdTransfer->setEnabled(false);
        cmdDelete->setEnabled(false);
        cmdFileInfo->setEnabled(false);
        lblDRIVE_Name->clear();
        lblDRIVE_Type->clear();
        return;
    }
    EnableControls(false);
    ShowFileList(KindFolderOfCard());
    EnableControls(true);
    CheckButtonTransfer();
    cmdDelete->setEnabled(FilesListed);
    cmdFileInfo->setEnabled(FilesListed);
}

// Deletes the transferred file only if "Auto delete" is ticked, its rows are stored and no
// companion channel is still pending; then moves the selection on for the next transfer.
void frmVADIZO8_OFF_ROUTE_FROM_QM::AfterTransfer(int index, const TransferOutcome &outcome)
{
    const bool deleted = ckAutoDelete->isChecked() && RowsStored(outcome, Kind())
        && !CompanionChannelPending(Items(), index);
    if (deleted) {
        // The path is read from the row before ShowFileList clears the list and the index stops
        // meaning this file.
        QFile::remove(ItemOf(ListView1->topLevelItem(index)).Path);
        EnableControls(false);
        ShowFileList(KindFolderOfCard());
        EnableControls(true);
        if (!FilesListed) {
            CheckButtonTransfer();
            cmdDelete->setEnabled(false);
            cmdFileInfo->setEnabled(false);
        }
    }
    // A deleted row lets the next file move up into its place: after row 2 goes, the former row 3
    // is row 2, so the index stays. Without deletion the next file is at index + 1, which for the
    // last row is one past the end.
    SelectRow(ckAutoDelete->isChecked() ? index : index + 1);
}

void frmVADIZO8_OFF_ROUTE_FROM_QM::Image1_Click()
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAbout();
}

void frmVADIZO8_OFF_ROUTE_FROM_QM::Image2_Click()
{
    // Without a card there is no root to describe, so the click does nothing.
    if (!CardDrive.isEmpty())
        ShowDriveInfo(CardDrive);
}

// Saves the position under the family's own keys, so each family's window reopens in its own
// place. An x of 200 is stored as 3000, and Load divides it back to 200.
void frmVADIZO8_OFF_ROUTE_FROM_QM::closeEvent(QCloseEvent *event)
{
    UserSettings::Instance().Set(m_family.Left, double(qint64(x() * kTwipsPerPixel)));
    UserSettings::Instance().Set(m_family.Top, double(qint64(y() * kTwipsPerPixel)));
    K8FileTransferWindow::closeEvent(event);
}

// ---------------------------------------------------------------- openers

void RegisterK8Commands()
{
    // Each call opens a new window, which deletes itself on closing. Without an opener, or when
    // its owner is not a widget, the parent is null and Load does not centre the window.
    RegisterCommand(QStringLiteral("ShowOffRouteVADIZO8"), std::function<void()>([] {
                        WindowOpener *opener = TheWindowOpener();
                        auto *window = new frmVADIZO8_OFF_ROUTE_FROM_QM(
                            opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr);
                        window->Load();
                        window->show();
                    }));
    RegisterCommand(QStringLiteral("ShowOffRouteFromFileK8"), std::function<void()>([] {
                        auto *window = new frmVADIZO8measFromFile;
                        // Handed to the opener before Load, so it is already hosted when it is
                        // filled; without an opener it appears as a window of its own.
                        if (WindowOpener *opener = TheWindowOpener())
                            opener->ShowAsChildWindow(window);
                        window->Load();
                        window->show();
                    }));
}
