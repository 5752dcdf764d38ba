#pragma once

#include "machine/ui/kinematicsdialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The gear on a measuring point: its tooth count Z1, the mating point whose
// shaft carries the mating gear, and the label of the gear-mesh frequency. Z2
// is derived from the two shaft speeds; OK is possible only while both tooth
// counts are whole numbers within 0.05.
class frmGear : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmGear(QWidget *parent = nullptr);

    void PointID(qint32 key) { m_pointId = key; }
    void MachID(qint32 key) { m_machId = key; }

    // Enabled states and both rows' read-outs.
    void Update();
    // OK: writes Z1, Z2ID and LBLZ1 of the point; closes when written.
    void OK();

    float Z1() const { return m_z1; }
    float Z2() const { return m_z2; }
    qint32 Z2ID() const { return m_z2Id; }

    QGroupBox *fraGear;
    QLabel *lblLabelS1, *lblShaftZ1, *lblSpeedZ1, *lblLabelS2, *lblShaftZ2, *lblSpeedZ2;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
    QLineEdit *txtZ1, *txtZ2, *txtLabelZ1;
    QComboBox *cmbTuratii;

protected:
    void LoadData() override;
    void UnitChanged() override;

private:
    void chooseMate();
    void z1Changed();
    void readMate();
    QString speedText(double hz) const;

    qint32 m_pointId = 0;
    qint32 m_machId = 0;
    float m_s1 = 0, m_s2 = 0, m_z1 = 0, m_z2 = 0;
    qint32 m_z2Id = 0;
    QString m_defaultLabel;
};
