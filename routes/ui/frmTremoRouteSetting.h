#pragma once

#include "routes/collectioncodes.h"
#include "routes/ui/collectionsettingswindow.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The collection settings of one direction for the Tremo K8 and K9
// collectors (frmVADIZO8RouteSetting, frmVOVIZE9RouteSetting below): spectrum
// range, lines, window, averaging, high-pass filter, time signal, envelope
// band and averages, bearing condition and its filter, transducer, speed and
// tacho. Lists store the positions of their entries (routes/collectioncodes.h).
//
// A member of a triaxial group shows "Triaxial" (disabled) and stores
// transducer code 3; its shared settings go to all three members, in the
// same transaction as the direction's own row. Average counts of 256 are
// stored as 255 everywhere.
class TremoRouteSettingWindow : public CollectionSettingsWindow
{
    Q_OBJECT
public:
    TremoFamily Family() const { return m_family; }
    // Chosen transducer allows envelope and bearing condition.
    bool EnvelopeAllowed() const { return m_envelopeAllowed; }
    // The line spacing of the chosen range and lines, Hz.
    float CalculateResolution() const;
    void EnableEnvelope();
    void Label11_Click(); // "Measure speed": marks changed, the box stays as it is

    QGroupBox *FrameSpectrum, *FrameEnvelope, *Frame2, *Frame1, *FrameSpeed;
    QComboBox *cmbFreqRange, *Combo8, *cmbLines, *cmbNoSampleSpectrum, *Combo3, *ComboHP;
    QComboBox *Combo1, *Combo2, *cmbNoSampleEnv, *cmbTrans, *cmbTransUnit, *Combo4;
    QCheckBox *CheckTime, *CheckSync, *CheckEnv, *CheckBC, *CheckTransPower, *CheckMeasSpeed;
    QLabel *lblCalcResolution, *Image1, *imgTotalLPF, *Label3_5, *Label11, *Label13, *lblSpeedUnit;
    QLineEdit *txtTransducerName, *txtSensitivity;
    QPlainTextEdit *Text1, *txtTextWarning;

protected:
    TremoRouteSettingWindow(TremoFamily family, DbConnection *connection, QWidget *parent);
    void ShowDirectionSettings(DirectionSettingsRecord &record) override;
    void TakeControls(DirectionSettingsRecord &record) override;
    void CopyControls(DirectionSettingsRecord &copy) override;
    bool StoreExtra(const DirectionSettingsRecord &record) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void takeInto(DirectionSettingsRecord &record, bool forCopy);
    void showUserTransducer();
    void showResolution();

    TremoFamily m_family;
    bool m_envelopeAllowed = true;
};

class frmVADIZO8RouteSetting : public TremoRouteSettingWindow
{
    Q_OBJECT
public:
    explicit frmVADIZO8RouteSetting(DbConnection *connection = nullptr, QWidget *parent = nullptr);
};

class frmVOVIZE9RouteSetting : public TremoRouteSettingWindow
{
    Q_OBJECT
public:
    explicit frmVOVIZE9RouteSetting(DbConnection *connection = nullptr, QWidget *parent = nullptr);
};
