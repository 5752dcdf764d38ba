#pragma once

#include <QKeyEvent>

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The machine's driving motor: line frequency, poles and rotor bars with the
// labels of their frequencies, and which machine speed turns the motor.
class frmElectricMotor : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmElectricMotor(QWidget *parent = nullptr);

    void MachID(qint32 key) { m_machId = key; }

    // Recomputes the motor speed, pole-pass and rotor-bar-pass read-outs.
    void UpdateReadouts();
    // OK: stores the record; closes when written.
    void OK();

    QComboBox *cmbMult;
    QLabel *Label5, *Label6, *Label7, *Label3;
    QLineEdit *txtLF, *txtLFLabel, *txtPole, *txtPoleLabel, *txtBars, *txtBarslabel;

protected:
    void LoadData() override;
    void UnitChanged() override;
    // Esc does not cancel this dialog; only Cancel and closing the window do.
    void keyPressEvent(QKeyEvent *event) override;

private:
    qint32 m_machId = 0;
    MachineKinematicsRecord m_record;
};
