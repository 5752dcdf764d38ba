#pragma once

#include "database/hierarchyrecords.h"
#include "machine/ui/kinematicsdialog.h"

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class frmBearingLibrary;

// A measuring point's shaft speed (shown) and its four rolling bearings (set
// from the bearing library or cleared, written together on OK).
class frmShaftSpeed : public KinematicsDialog
{
    Q_OBJECT
public:
    explicit frmShaftSpeed(QWidget *parent = nullptr);

    void PointID(qint32 key) { m_pointId = key; }

    // Rebuilds the sketches and rows of the bearing list, keeping the selected row.
    void UpDateListView();
    // Shows the shaft speed and the selected bearing.
    void Update();
    // Clears the selected bearing (in memory).
    void Clear();
    // Opens the bearing library for the selected bearing and takes its choice.
    void ChooseFromLibrary();
    // OK: writes all four bearings; closes only when the write succeeded.
    void OK();

    // The selected row 1..4 (0: none).
    int SelectedRow() const;
    void SelectRow(int row);
    const PointBearings &Bearings() const { return m_bearings; }
    float ShaftSpeed() const { return m_speed; }

    // Shows the library modally; replaceable (tests pick a model instead).
    std::function<void(frmBearingLibrary &library)> ShowLibrary;

    QGroupBox *fraSpeed, *fraBearing;
    QLabel *Label17, *Label3;
    QTreeWidget *ListView1;
    QLabel *Label14, *Label15, *Label16, *Label10, *Label11, *Label6, *Label7, *Label8, *Label9;
    QLabel *Label13[2];
    QLabel *Label5[4];
    QLabel *Label12[4];
    QLabel *Label18[4];
    QPushButton *Command2, *cmdLibrary;

protected:
    void LoadData() override;
    void UnitChanged() override;

private:
    void setUnitTexts();

    qint32 m_pointId = 0;
    float m_speed = 0;
    PointBearings m_bearings;
    QString m_innerText, m_outerText;
};
