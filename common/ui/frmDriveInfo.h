#pragma once

#include "common/driveinfo.h"

#include <QDialog>
#include <QPixmap>

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The drive information window ("DriveInfo"): the volume statistics of one
// drive in eleven read-only boxes and a picture of the kind of drive. Its
// captions are fixed English. The card transfer windows set oDriveLetter to
// the entry of their drive list and show it modally (ShowDriveInfo).
class frmDriveInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmDriveInfo(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());
    ~frmDriveInfo() override;

    // The drive to show: a drive-list entry or a mount point (or any folder).
    // Set before the window is shown.
    void setoDriveLetter(const QString &drive) { m_driveLetter = drive; }
    QString oDriveLetter() const { return m_driveLetter; }

    // Load (the first showing runs it): the drive of oDriveLetter, read and shown.
    void Form_Load();
    // Fills the boxes and the picture from the drive object.
    void GetDriveInfo();
    void cmdRefresh_Click();
    void cmdExit_Click();

    // The picture shown (1 to 4), 0 when Image1 is hidden.
    int ShownPicture() const { return m_shownPicture; }
    CDriveInfo &DriveInfo() { return m_drive; }

    QGroupBox *Frame1 = nullptr;
    std::array<QLabel *, 11> lbl{};
    std::array<QLineEdit *, 11> txt{};
    QLabel *Image1 = nullptr;
    // Pictures 1 to 4 (index 0 is picture 1): a card the serial number marks,
    // a fixed disk, an optical disc, a removable disk.
    std::array<QPixmap, 4> ImageList1;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    CDriveInfo m_drive;
    QString m_driveLetter;
    bool m_loaded = false;
    int m_shownPicture = 0;
};

// Shows the drive information of `drive` modally, owned by the main window.
void ShowDriveInfo(const QString &drive);
