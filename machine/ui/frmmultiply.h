#pragma once

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

// The five frequency multipliers of a machine: each a coefficient times one of
// the machine's reference frequencies, with a label of up to 12 characters.
class frmMultiply : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmMultiply(QWidget *parent = nullptr);

    void MachID(qint32 key) { m_machId = key; }

    // Recomputes and shows the result of row 0..4.
    void UpdateMult(int row);
    // OK: stores the five multipliers; closes when written.
    void OK();

    QLabel *lblExplMult[5];
    QLineEdit *txtLblMult[5];
    QLabel *Label1[5];
    QComboBox *Combo1[5];
    QLabel *Label2[5];
    QLineEdit *txtMult[5];
    QLabel *Label3[5];
    QLabel *lblRezMult[5];

protected:
    void LoadData() override;
    void UnitChanged() override;

private:
    qint32 m_machId = 0;
    bool m_found = false;
    MachineKinematicsRecord m_record;
};
