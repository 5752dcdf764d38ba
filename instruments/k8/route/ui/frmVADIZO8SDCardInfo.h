#pragma once

#include "instruments/k9/ui/frmVOVIZE9SDCardInfo.h"

// The K8 card information window ("TREMO K8"): the drive information window
// of the card windows, knowing the K8 collector's card by its label
// "VADIZO8" or its serial number. Nothing in the program opens it: an opener
// sets oDriveLetter and shows it.
class frmVADIZO8SDCardInfo : public frmVOVIZE9SDCardInfo
{
    Q_OBJECT
public:
    explicit frmVADIZO8SDCardInfo(QWidget *parent = nullptr, VolumeQueries &volumes = SystemVolumeQueries());
};
