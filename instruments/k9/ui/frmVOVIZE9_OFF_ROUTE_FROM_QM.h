#pragma once

#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "instruments/k8/ui/frmVADIZO8measFromFile.h"

// The K9 card window (frmVOVIZE9_OFF_ROUTE_FROM_QM): the K8 card window's
// listing, pairing, transfer, Auto delete and closing, for the card labelled
// "VOVIZE9" (or holding the collectors' card serial number), with its own
// texts and place. Opened modal.
class frmVOVIZE9_OFF_ROUTE_FROM_QM : public frmVADIZO8_OFF_ROUTE_FROM_QM
{
    Q_OBJECT
public:
    explicit frmVOVIZE9_OFF_ROUTE_FROM_QM(QWidget *parent = nullptr,
                                          VolumeQueries &volumes = SystemVolumeQueries());

    // The first mounted K9 card; false when there is none.
    bool FindVOVIZE9Drive(QString &drive, QString &volumeName) { return FindVADIZO8Drive(drive, volumeName); }
};

// The K9 measurement files window (frmVOVIZE9measFromFile, a child window of
// the main window): at most 127 files a pick.
class frmVOVIZE9measFromFile : public frmVADIZO8measFromFile
{
    Q_OBJECT
public:
    static constexpr int MaximumPickedFiles = 127;
    explicit frmVOVIZE9measFromFile(QWidget *parent = nullptr);
};

const CardWindowFamily &K9CardWindowFamily();
const FilesWindowFamily &K9FilesWindowFamily();
