#pragma once

#include "common/driveinfo.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

// The choice of the Lumex memory card: a card reader's volume or any folder
// the card was copied into. It proposes the first removable volume holding
// "ROUTELST" (FindRemovable); otherwise it opens on the program folder. The
// drive list holds the mounted volumes; the folder list the folders of the
// folder shown (".." goes up; a double click goes in); "Browse..." picks any
// folder. Select hands back the folder shown and the label of the volume in
// the drive list.
class frmSelectCardPath : public QDialog
{
    Q_OBJECT
public:
    explicit frmSelectCardPath(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());

    // Read by the caller once the dialog has closed.
    QString PathSelect() const { return m_pathSelect; }
    QString VolumeLabel() const { return m_volumeLabel; }
    bool CancelPressed() const { return m_cancelPressed; }

    // The dialog's opening (called by the constructor).
    void Load();
    bool FindRemovable(QString &path, QString &volumeName);
    QString FindDriveName(const QString &path);

    // The folder the folder list shows; false (nothing changes) when it is no folder.
    bool SetFolder(const QString &folder);
    QString Folder() const { return m_folder; }
    // A drive of the drive list chosen (its entry): the folder list goes to
    // its root, or stays where it was when the root cannot be read.
    void drivelist_Change(int index);
    void cmdsave_Click();
    void cmdExit_Click();
    void cmdBrowse_Click();

    // The folder chooser behind "Browse..." (tests replace it): the folder
    // picked, empty when cancelled.
    std::function<QString(const QString &start)> ChooseFolder;

    QComboBox *drivelist = nullptr;
    QListWidget *dirlist = nullptr;
    QLabel *lblFolder = nullptr;
    QPushButton *cmdsave = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdBrowse = nullptr;

private:
    void SelectDriveOf(const QString &folder);
    VolumeQueries &m_volumes;
    QString m_folder;
    QString m_pathSelect;
    QString m_volumeLabel;
    bool m_cancelPressed = true;
};
