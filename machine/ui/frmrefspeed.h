#pragma once

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// The machine's two reference speeds: the primary speed (value and label), the
// secondary speed as a ratio of the primary (ratio and label), and the flag that
// the speed is not to be calculated. Speeds are stored in Hz and shown in the
// unit of "Settings"/"CPM".
class frmRefSpeed : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmRefSpeed(QWidget *parent = nullptr);

    void MachID(qint32 key) { m_machId = key; }

    // Recomputes the secondary-speed read-out and the secondary label box.
    void UpDateRPMs();
    // OK: stores the record and the flag; closes only when both were written.
    void OK();

    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label9;
    QLineEdit *txtRPMLabel, *txtRPMValue, *txtRPMsLabel, *txtRPMsValue;
    QCheckBox *Check1;

protected:
    void LoadData() override;
    void UnitChanged() override;

private:
    qint32 m_machId = 0;
    MachineKinematicsRecord m_record;
    QString m_storedSecondaryLabel;
};
