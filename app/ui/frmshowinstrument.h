#pragma once

#include "common/ui/sizeddialog.h"

#include <QDialog>

class CommandBar;
class QPushButton;
class QRadioButton;

// The default instrument: one of the four route instruments (type 0 Lumex,
// 1 Brisel, 2 Tremo K9, 3 Tremo K8). OK takes the choice into
// ProgramSettings.DefaultInstrument, shows it in the main window's instrument
// band and stores it as INI "Default Instrument"/"Type"; Cancel or Escape
// changes nothing.
class frmShowInstrument : public SizedDialog
{
    Q_OBJECT

public:
    explicit frmShowInstrument(QWidget *owner = nullptr);

    void cmdOK_Click();

    // Options left to right Brisel, Lumex, Tremo K8, Tremo K9; indexed as the
    // option array: 0 Brisel, 1 Lumex, 2 Tremo K9, 3 Tremo K8.
    QRadioButton *optInstrument[4] = {};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

// Shows instrument `type` in the band "BandInstrument" of `bar`: the picture
// and tool tip of "butInstrument", the caption of "lblInstrument". A type
// outside 0 to 3 leaves the band as it is.
void ShowInstrumentOnBand(CommandBar &bar, int type);
