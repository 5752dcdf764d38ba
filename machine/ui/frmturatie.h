#pragma once

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;

// How a point's shaft speed follows from its machine's reference speeds: a
// coefficient times the primary or the secondary speed, with the point's own
// speed label (used when the coefficient is not 1).
class frmTuratie : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmTuratie(QWidget *parent = nullptr);

    void PointID(qint32 key) { m_pointId = key; }

    // Recomputes the shaft-speed read-out and the label box.
    void Update();
    // OK: stores coefficient, reference and label; closes when written.
    void OK();

    QLineEdit *txtRPMValue, *Text1;
    QComboBox *cmbMult;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label17;

protected:
    void LoadData() override;
    void UnitChanged() override;
    void showEvent(QShowEvent *event) override;

private:
    qint32 m_pointId = 0;
    PointSpeedRecord m_point;
    bool m_filling = false;
};
