#pragma once

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The machine's belt drive: which machine speed turns the driving pulley, the
// pulley's pitch diameter, the belt length and the belt frequency's label.
class frmBelt : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmBelt(QWidget *parent = nullptr);

    void MachID(qint32 key) { m_machId = key; }

    // Recomputes the pulley speed and belt frequency read-outs.
    void Update();
    // OK: stores the record; closes when written.
    void OK();

    QComboBox *cmbMult;
    QLabel *lblSpeedRez, *lblBFRez, *Label1, *Label2;
    QLineEdit *txtDia, *txtLeng, *txtLblBF;

protected:
    void LoadData() override;
    void UnitChanged() override;

private:
    qint32 m_machId = 0;
    MachineKinematicsRecord m_record;
};
