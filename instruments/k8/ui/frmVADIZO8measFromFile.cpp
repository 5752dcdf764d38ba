/*
 * Lets the user pick measurement files of one kind from any folder and lists them for the shared
 * transfer window to pair and store. A pick runs through cmdAdd_Click, which fills PickedFolder
 * and PickedFiles, then through ShowFileList, which turns those names into rows and matches them
 * with the database. Load has to follow construction, because it fills the combo that Kind() reads
 * and builds the headers and the tree. What differs between families comes from a
 * FilesWindowFamily held by reference, so a family must outlive its windows.
 */
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"

#include "common/commondialog.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Window places are kept in twips, 15 to a pixel: a frame at x = 100 is stored as 1500.
constexpr double kVADIZO8measFromFileTwipsPerPixel = 15.0;

QString VADIZO8measFromFileMsg(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

} // namespace

const FilesWindowFamily &K8FilesWindowFamily()
{
    // The static lives until the program ends, which the window relies on as it keeps only a
    // reference. The titles stand in the order of the kind numbers 0 to 3, because cmdAdd_Click
    // indexes them by kind.
    static const FilesWindowFamily family{QStringLiteral("frmVADIZO8measFromFile"),
                                          QStringLiteral("K8"),
                                          {{{9538, "Select one or more K8 Spectrum files (max.4000)"},
                                            {9539, "Select one or more K8 Envelope files (max.4000)"},
                                            {9540, "Select one or more K8 Coast files (max.4000)"},
                                            {9541, "Select one or more K8 Balancing files (max.4000)"}}},
                                          frmVADIZO8measFromFile::MaximumPickedFiles,
                                          UserKey::K8FilesWindowLeft,
                                          UserKey::K8FilesWindowTop,
                                          UserKey::K8MeasurementFolder};
    return family;
}

frmVADIZO8measFromFile::frmVADIZO8measFromFile(QWidget *parent) : frmVADIZO8measFromFile(K8FilesWindowFamily(), parent)
{
}

frmVADIZO8measFromFile::frmVADIZO8measFromFile(const FilesWindowFamily &family, QWidget *parent)
    : K8FileTransferWindow(false, parent), m_family(family)
{
    setObjectName(family.WindowName);
    Collector = family.Collector;
    setAttribute(Qt::WA_DeleteOnClose);
    cmdAdd = new QPushButton(this);
    if (family.PictureButtons) {
        cmdAdd->setIcon(ProgramIcon(QStringLiteral("document-open")));
    } else {
        // The base constructor has given both buttons a picture, so a family without pictures
        // takes them off again.
        cmdFileInfo->setIcon(QIcon());
        cmdExit->setIcon(QIcon());
    }

    auto *top = new QHBoxLayout;
    top->addWidget(Combo2, 1);
    top->addWidget(cmdAdd);
    top->addWidget(cmdTransfer);
    LayOut(top, nullptr, {cmdFileInfo}, {Check1, ckAutoReport});

    connect(cmdAdd, &QPushButton::clicked, this, &frmVADIZO8measFromFile::cmdAdd_Click);
}

void frmVADIZO8measFromFile::Load()
{
    // The place of the window's frame: where it was left, or centred at the
    // first opening.
    const double leftTwips = UserSettings::Instance().Get(m_family.Left);
    // Zero stands for no stored place. Only Left is tested; Top is read along with it.
    if (leftTwips != 0)
        MoveOuter(this, QPoint(int(leftTwips / kVADIZO8measFromFileTwipsPerPixel),
                               int(UserSettings::Instance().Get(m_family.Top) / kVADIZO8measFromFileTwipsPerPixel)));
    else
        CentreInClientArea(this);
    // The combo must be filled before KindChanged reads it. Setting its index in code does not
    // emit activated, so KindChanged is called by hand here.
    FillKinds();
    KindChanged();
    setWindowTitle(VADIZO8measFromFileMsg("Measurements Transfer", 9395));
    cmdAdd->setText(VADIZO8measFromFileMsg("Add", 117));
    cmdAdd->setToolTip(VADIZO8measFromFileMsg("Add measurement files in the list", 9396));
    DrawProgress(0);
    cmdTransfer->setEnabled(false);
    ShowNoFolder();
}

void frmVADIZO8measFromFile::ShowNoFolder()
{
    SetStatus(VADIZO8measFromFileMsg("Selected Directory", 9328) + QStringLiteral(": (") + VADIZO8measFromFileMsg("None", 69) + QLatin1Char(')'), 4);
}

void frmVADIZO8measFromFile::cmdAdd_Click()
{
    static const char *const filters[] = {"%1 Spectrum File (*", "%1 Envelope File (*", "%1 Cost File (*",
                                          "%1 Balancing File (*"};
    const int kind = static_cast<int>(Kind());
    const QString extension = QStringLiteral(".") + KindInfo(Kind()).Extension;
    // For the family name "K8" and an extension ".x" the spectrum filter becomes "K8 Spectrum File
    // (*.x)|*.x": the caption stands before the bar, the pattern after it.
    QString filter = QString::fromLatin1(filters[kind]).arg(m_family.FamilyName) + extension + QStringLiteral(")|*") + extension;
    QString fileName, fileTitle;
    bool readOnly = false;
    qint32 filterIndex = 1;
    qint32 flags = 0x28120C;
    QString start = UserSettings::Instance().Get(m_family.Folder);
    if (start.isEmpty())
        start = ProgramFolder();
    GCommonDialog dialog(Dialogs != nullptr ? *Dialogs : QtCommonDialogRunner());
    const bool picked = dialog.VBGetOpenFileName(fileName, fileTitle, true, true, readOnly, true, filter, filterIndex,
                                                 start, VADIZO8measFromFileMsg(m_family.PickTitles[size_t(kind)].English, m_family.PickTitles[size_t(kind)].Message), extension, this, flags);
    QStringList files = dialog.SelectedFiles();
    // A cancelled or empty pick clears the list but leaves the remembered folder setting
    // untouched.
    if (!picked || files.isEmpty()) {
        ListView1->clear();
        cmdFileInfo->setEnabled(false);
        cmdTransfer->setEnabled(false);
        ShowNoFolder();
        return;
    }
    // The folder comes from the first file and the others keep only their names, which
    // ShowFileList joins to it again. All files of one pick must therefore lie in one folder.
    PickedFolder = QFileInfo(files.first()).absolutePath();
    PickedFiles.clear();
    QStringList leftOut;
    for (const QString &file : files) {
        if (PickedFiles.size() < m_family.MaximumPickedFiles)
            PickedFiles << QFileInfo(file).fileName();
        else
            leftOut << QFileInfo(file).fileName();
    }
    EnableControls(false);
    ShowFileList(PickedFolder);
    // This switches on all five controls whatever their state, so the Transfer button is judged
    // again, and Info switched off for an empty list, only afterwards.
    EnableControls(true);
    CheckButtonTransfer();
    if (ListView1->topLevelItemCount() == 0)
        cmdFileInfo->setEnabled(false);
    UserSettings::Instance().Set(m_family.Folder, PickedFolder);
    SetStatus(VADIZO8measFromFileMsg("Selected Directory", 9328) + QStringLiteral(": (") + QDir::toNativeSeparators(PickedFolder)
                  + QLatin1Char(')'),
              3);
    if (!leftOut.isEmpty() && ShowMessage) {
        // With a limit of 4000 and 4012 files picked, 12 are left out: ten are named, followed by
        // "... (2 more)".
        const int shown = 10;
        QString names = QStringList(leftOut.mid(0, shown)).join(QStringLiteral(", "));
        if (leftOut.size() > shown)
            names += QStringLiteral(" ... (%1 more)").arg(leftOut.size() - shown);
        ShowMessage(GetMessageText(QStringLiteral("Only the first %1 files are listed; %2 files were left out: %3"), 13019)
                        .arg(m_family.MaximumPickedFiles)
                        .arg(leftOut.size())
                        .arg(names));
    }
}

bool frmVADIZO8measFromFile::ShowFileList(const QString &folder)
{
    ListView1->clear();
    const QDir dir(folder);
    // False means that the folder is missing. A folder in which no picked name fits the kind still
    // gives true with an empty list.
    if (folder.isEmpty() || !dir.exists())
        return false;
    const QString extension = KindInfo(Kind()).Extension;
    QList<MeasurementFileItem> items;
    for (const QString &name : PickedFiles) {
        // The suffix is the part after the last dot, compared without regard to case, so the
        // kind's extension must carry no dot of its own.
        if (name.trimmed().isEmpty() || QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0)
            continue;
        items += ListMeasurementFile(dir.filePath(name), Kind());
    }
    SetItems(items);
    MatchStored();
    if (ListView1->topLevelItemCount() > 0) {
        SelectRow(0);
        // The icon is read only after MatchStored, which may change it. Icons 1 and 2 are the ones
        // CheckSelectedFile gives to files that failed their check.
        const int icon = ItemOf(ListView1->topLevelItem(0)).SmallIcon;
        cmdFileInfo->setEnabled(icon != 1 && icon != 2);
    } else {
        cmdFileInfo->setEnabled(false);
    }
    return true;
}

void frmVADIZO8measFromFile::EnableControls(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{cmdAdd, cmdFileInfo, Combo2, cmdTransfer, cmdExit})
        w->setEnabled(enabled);
}

void frmVADIZO8measFromFile::KindChanged()
{
    ListView1->clear();
    FillHeaderListView1();
    if (Kind() == MeasurementFileKind::Balancing)
        ShowMachineTree();
    else
        ShowPlantTree();
    cmdFileInfo->setEnabled(false);
    cmdTransfer->setEnabled(false);
}

void frmVADIZO8measFromFile::AfterTransfer(int index, const TransferOutcome &)
{
    // Moving on to the next row lets repeated transfers walk down the list. After the last row the
    // index finds nothing and the selection stays.
    SelectRow(index + 1);
}

void frmVADIZO8measFromFile::closeEvent(QCloseEvent *event)
{
    // The outer frame is saved, as Load restores the place by the frame too, and this happens
    // before the base class runs its closing steps.
    const QRect outer = OuterRect(this);
    UserSettings::Instance().Set(m_family.Left, double(qint64(outer.x() * kVADIZO8measFromFileTwipsPerPixel)));
    UserSettings::Instance().Set(m_family.Top, double(qint64(outer.y() * kVADIZO8measFromFileTwipsPerPixel)));
    K8FileTransferWindow::closeEvent(event);
}
