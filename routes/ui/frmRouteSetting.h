#pragma once

#include "routes/ui/collectionsettingswindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QRadioButton;

// The Lumex collector's collection settings of one direction: the maximum
// spectrum frequency (200, 3200 or 16000 Hz, 6,400 lines each, which also
// set the spectrum resolution and the frequency-range and line codes), the
// spectrum averages, the transducer slot, bearing condition, time signal,
// and the envelope with its band and averages. A triaxial direction cannot
// be edited here: a notice covers every control.
//
// The average lists offer 1 to 256; 256 is stored as 255 (the form the
// route upload sends as one byte) and shown again as 256.
class frmRouteSetting : public CollectionSettingsWindow
{
    Q_OBJECT
public:
    explicit frmRouteSetting(DbConnection *connection = nullptr, QWidget *parent = nullptr);

    // Shows `record` in the controls and normalises its frequency fields
    // (RResolution and the two codes by the option its RFmax selects).
    void SelectFmaxOption(DirectionSettingsRecord &record);
    // The option chosen, -1 none.
    int SelectedOption() const;

    std::array<QRadioButton *, 3> optFMax{};
    QLabel *cmbRes = nullptr; // the resolution shown
    QComboBox *cmbNoSamp = nullptr, *cmbTrans = nullptr, *Combo1 = nullptr, *Combo3 = nullptr;
    QCheckBox *CheckBC = nullptr, *CheckTime = nullptr, *CheckEnv = nullptr;
    QFrame *Frame1 = nullptr; // the triaxial notice
    QLabel *Label7 = nullptr;

protected:
    void ShowDirectionSettings(DirectionSettingsRecord &record) override;
    void TakeControls(DirectionSettingsRecord &record) override;
    void CopyControls(DirectionSettingsRecord &copy) override;

private:
    void EnableEnvelope();
};

// The Lumex maximum-frequency options: RFmax, RResolution, frequency-range code.
struct LumexFrequencyOption
{
    float RFmax;
    float RResolution;
    quint8 FreqRange;
};
const LumexFrequencyOption &LumexOption(int option);
// The option a stored RFmax shows: (3200, 16000] 2, (0, 200] 0, anything else 1.
int LumexOptionOfFmax(float rfmax);
