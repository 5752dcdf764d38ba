#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct MachineKinematicsRecord;

// What the kinematics dialogs share: the OK and Cancel buttons, the two unit
// options Option1(0) (RPM) and Option1(1) (Hz), loading once when first shown,
// and the box that reports a refused value or a failed write.
//
// Openers set the dialog's key (MachID, PointID), then show it modally; tests
// call Form_Load() and the button routines directly.
class KinematicsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KinematicsDialog(QWidget *parent = nullptr);

    // Reads the dialog's data; runs once (showing the dialog runs it too).
    void Form_Load();
    bool IsLoaded() const { return m_loaded; }

    // Shows a failure or a refused value: text and title. Replaceable (tests).
    std::function<void(const QString &text, const QString &title)> ShowError;

    // True while the RPM option is selected.
    bool InRpm() const;
    // The unit text of the selected option (RpmText or HzText).
    QString UnitText() const;

    QRadioButton *Option1[2];
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;

    // The dialog's own loading, after the unit option is chosen.
    virtual void LoadData() = 0;
    // Runs after the unit option changed (the setting is already stored).
    virtual void UnitChanged() {}

    // Selects the option of the stored unit setting. With `storeWhenHz` the Hz
    // choice rewrites the setting as "0" (the dialogs without a loaded flag do).
    void SelectStoredUnit(bool storeWhenHz);
    // Marks a numeric box: key filter, select on focus, check on leaving.
    static void NumericBox(QLineEdit *box);
    // Marks a label box: select on focus.
    static void LabelBox(QLineEdit *box);
    // The number in a box; when it holds none, shows `what` as refused, puts
    // the focus on the box and gives false.
    bool RequireNumber(QLineEdit *box, const QString &what, double &value);
    // Reports a failed write of the dialog's data.
    void SaveFailed(const QString &detail);
    // Writes a machine's kinematics: on success keeps `record` in `held` and
    // closes the dialog; otherwise reports the failure and stays open.
    void StoreMachineKinematics(qint32 machineKey, MachineKinematicsRecord &held,
                                const MachineKinematicsRecord &record);
    // The bottom row: the two unit options on the left, OK and Cancel on the right.
    QHBoxLayout *ButtonRow();
    // Lists the machine speeds that can drive a part: the main speed (0), the
    // secondary one (1) where the machine has one, and "(None)" (2).
    static void FillDriveSpeeds(QComboBox *box, const MachineKinematicsRecord &record);
    // The drive speed chosen in a box FillDriveSpeeds filled; none (2) when nothing is chosen.
    static int ChosenDriveSpeed(const QComboBox *box);

    static QString msg(const char *english, int number);

    bool m_loaded = false;
    bool m_unitReady = false; // the unit options act once loading chose one
};
