/*
 * Lets the user pick a folder and hands it back with a volume label. Load sets the starting
 * folder; after that the drive list, a double click in the folder list and the folder chooser all
 * lead to SetFolder, which alone changes m_folder and rebuilds the list. SelectDriveOf moves the
 * drive list to match a folder without changing the folder in turn. The caller reads the results
 * after exec and has to look at CancelPressed first, since a proposed path may be set even when
 * the user cancelled.
 */
#include "instruments/lumex/ui/frmSelectCardPath.h"

#include "common/cardlocator.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/ui/windowregistry.h"
#include "instruments/lumex/sdcardlx.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

// Both sides of a path comparison pass through here, so that "/media/card" and "/media/card/"
// count as the same folder.
QString SelectCardPathRoot(const QString &root)
{
    return root.endsWith(u'/') ? root : root + u'/';
}

} // namespace

frmSelectCardPath::frmSelectCardPath(QWidget *parent, VolumeQueries &volumes)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_volumes(volumes)
{
    setObjectName(QStringLiteral("frmSelectCardPath"));
    setWindowTitle(QStringLiteral("Select LX SD Card"));
    drivelist = new QComboBox(this);
    drivelist->setObjectName(QStringLiteral("drivelist"));
    dirlist = new QListWidget(this);
    dirlist->setObjectName(QStringLiteral("dirlist"));
    lblFolder = new QLabel(this);
    lblFolder->setWordWrap(true);
    cmdsave = new QPushButton(QStringLiteral("Select"), this);
    cmdsave->setObjectName(QStringLiteral("cmdsave"));
    cmdExit = new QPushButton(QStringLiteral("Cancel"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    cmdBrowse = new QPushButton(GetMessageText(QStringLiteral("Browse..."), 13021), this);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Drive:"), this), 0, 0, 1, 3);
    grid->addWidget(drivelist, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Directory selection:"), this), 2, 0, 1, 3);
    grid->addWidget(lblFolder, 3, 0, 1, 3);
    grid->addWidget(dirlist, 4, 0, 1, 3);
    grid->addWidget(cmdsave, 5, 0);
    grid->addWidget(cmdBrowse, 5, 1);
    grid->addWidget(cmdExit, 5, 2);
    setFixedSize(360, 380);
    // Its frame opens centred on its owner.
    CentreOuter(this, parent);

    ChooseFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, windowTitle(), start);
    };
    // activated fires for the user's choice and not for setCurrentIndex, so Load and SelectDriveOf
    // can move the drive list without changing the folder shown.
    connect(drivelist, &QComboBox::activated, this, &frmSelectCardPath::drivelist_Change);
    connect(dirlist, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        SetFolder(item->data(Qt::UserRole).toString());
    });
    connect(cmdsave, &QPushButton::clicked, this, &frmSelectCardPath::cmdsave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSelectCardPath::cmdExit_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmSelectCardPath::cmdBrowse_Click);
    Load();
}

void frmSelectCardPath::Load()
{
    m_pathSelect.clear();
    m_volumeLabel.clear();
    // Cancelled is the starting state, so closing the window by its title bar counts as a cancel.
    m_cancelPressed = true;
    drivelist->clear();
    drivelist->addItems(DriveListEntries(m_volumes));
    QString path, volume;
    if (FindRemovable(path, volume)) {
        m_pathSelect = path;
        m_volumeLabel = volume;
        SetFolder(path);
        drivelist->setCurrentIndex(drivelist->findText(DriveListEntry(m_volumes, path)));
    } else {
        SetFolder(ProgramFolder());
        SelectDriveOf(ProgramFolder());
    }
}

bool frmSelectCardPath::FindRemovable(QString &path, QString &volumeName)
{
    return ::FindRemovable(m_volumes, path, volumeName);
}

QString frmSelectCardPath::FindDriveName(const QString &path)
{
    return ::FindDriveName(m_volumes, path);
}

bool frmSelectCardPath::SetFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir() || !info.isReadable())
        return false;
    QString shown = QDir::cleanPath(info.absoluteFilePath());
    // A mount point keeps its trailing "/", as the drive list gives it.
    for (const QString &root : m_volumes.MountedRoots()) {
        if (QDir::cleanPath(root) == shown)
            shown = SelectCardPathRoot(shown);
    }
    m_folder = shown;
    lblFolder->setText(QDir::toNativeSeparators(m_folder));
    dirlist->clear();
    const QDir dir(m_folder);
    if (!dir.isRoot()) {
        auto *up = new QListWidgetItem(QStringLiteral(".."), dirlist);
        // The parent comes from the cleaned path because a mount point ends in "/": the path() of
        // "/media/card/" is "/media/card", the same folder again, while that of "/media/card" is
        // "/media".
        up->setData(Qt::UserRole, QFileInfo(QDir::cleanPath(m_folder)).path());
    }
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto *item = new QListWidgetItem(ProgramIcon(QStringLiteral("folder")), name, dirlist);
        item->setData(Qt::UserRole, dir.filePath(name));
    }
    return true;
}

void frmSelectCardPath::SelectDriveOf(const QString &folder)
{
    QString best;
    // The folder gets its "/" too, so that a folder that is itself a mount point matches its own
    // root.
    const QString target = SelectCardPathRoot(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (const QString &root : m_volumes.MountedRoots()) {
        // The longest matching root wins: "/media/card/lx/" starts with both "/" and
        // "/media/card/", and the second is taken. The closing "/" keeps "/media/card" from
        // matching "/media/card2/".
        if (target.startsWith(SelectCardPathRoot(QDir::cleanPath(root))) && root.size() > best.size())
            best = root;
    }
    drivelist->setCurrentIndex(best.isEmpty() ? -1 : drivelist->findText(DriveListEntry(m_volumes, best)));
}

void frmSelectCardPath::drivelist_Change(int index)
{
    if (index < 0)
        return;
    // Changes nothing after a click in the list, but a direct call with an index needs it to move
    // the list as well.
    drivelist->setCurrentIndex(index);
    SetFolder(NormalisedDriveRoot(drivelist->itemText(index)));
}

void frmSelectCardPath::cmdBrowse_Click()
{
    const QString folder = ChooseFolder ? ChooseFolder(m_folder) : QString();
    // The drive follows only once SetFolder has accepted the folder, and it is found from
    // m_folder, the cleaned absolute path.
    if (!folder.isEmpty() && SetFolder(folder))
        SelectDriveOf(m_folder);
}

void frmSelectCardPath::cmdsave_Click()
{
    m_pathSelect = m_folder;
    // With no drive current (index -1, as when no mounted root holds the folder) the label is
    // handed back empty.
    const QString drive = drivelist->currentIndex() >= 0 ? NormalisedDriveRoot(drivelist->currentText()) : QString();
    m_volumeLabel = drive.isEmpty() ? QString() : FindDriveName(drive);
    m_cancelPressed = false;
    accept();
}

void frmSelectCardPath::cmdExit_Click()
{
    m_cancelPressed = true;
    reject();
}
