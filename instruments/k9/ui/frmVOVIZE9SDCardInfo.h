#pragma once

#include "common/driveinfo.h"

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;

// The card drive information window: the kind, mount point, serial number,
// label and space of one drive, and whether it is the collector's card (the
// K9's here; the K8's window, frmVADIZO8SDCardInfo, is this one with the K8
// card's label and name). Its texts are fixed English. Nothing in the
// program opens it yet.
class frmVOVIZE9SDCardInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmVOVIZE9SDCardInfo(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());

    // The drive to describe: a mount point or any folder on it.
    void setoDriveLetter(const QString &drive) { m_drive = drive; }

    // Reads the drive; `picture` 1 the collector's card, 2 fixed disk, 3
    // optical disc, 4 removable, 0 none. True for the collector's card.
    bool GetDriveInfo(quint8 &picture);
    void Form_Load();

    std::array<QLabel *, 6> Label1{};
    QLabel *Image1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdExit = nullptr;

    // What GetDriveInfo read.
    QString DriveKind, DriveUnit, VolumeLabel;
    quint32 Serial = 0;
    quint64 FreeBytes = 0, TotalBytes = 0;

protected:
    // The window for the cards labelled `cardLabel` ("VADIZO8"), named
    // `collector` ("K8") in its lines.
    frmVOVIZE9SDCardInfo(QWidget *parent, VolumeQueries &volumes, const QString &cardLabel, const QString &collector);

private:
    QString m_cardLabel, m_collector;
    CDriveInfo m_info;
    QString m_drive;
};
