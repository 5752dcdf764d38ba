#pragma once

#include "routes/ui/collectionsettingswindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

// The Brisel meter's collection settings of one direction: maximum spectrum
// frequency (three options that store RFmax, RResolution, REVIV_FreqRange
// and REVIV_Resolution), the spectrum and total-value filters, the bearing
// condition with its filter, and the envelope. A triaxial direction cannot
// be edited here: a notice covers every control.
//
// Apply gives the other directions of the machine these fields only; the
// settings of the other instruments keep each direction's own values.
class frmRouteSettingBRISEL : public CollectionSettingsWindow
{
    Q_OBJECT
public:
    explicit frmRouteSettingBRISEL(DbConnection *connection = nullptr, QWidget *parent = nullptr);

    void UpdateControls() override;
    // Shows the LPF warning sign when the total-value filter lies above the
    // chosen maximum frequency.
    void ActivateSign();
    // The option chosen, -1 none.
    int SelectedOption() const;

    std::array<QRadioButton *, 3> optFMax{};
    QLabel *lblResolution, *imgTotalLPF;
    QComboBox *cmbSpectraHPF, *cmbTotalHPF, *cmbTotalLPF, *cmbBearingHPF;
    QCheckBox *CheckBC, *CheckEnv;
    QPlainTextEdit *txtTextWarning;
    QFrame *Frame1; // the triaxial notice
    QLabel *Label7;

protected:
    void ShowDirectionSettings(DirectionSettingsRecord &record) override;
    void TakeControls(DirectionSettingsRecord &record) override;
    void CopyControls(DirectionSettingsRecord &copy) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // Shows the LPF warning beside its sign.
    void ShowLpfWarning();
    QWidget *m_content = nullptr;
};
