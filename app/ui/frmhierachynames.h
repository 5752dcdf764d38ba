#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The user's default names of new hierarchy items (plant, machine, point, direction
// and the three directions of a triaxial point). Shows ProgramSettings.HierarchyNames;
// Save stores all seven, without surrounding blanks, in the per-user section "Names"
// and in HierarchyNames; Cancel, Escape or the close button change nothing.
class frmHierachyNames : public QDialog
{
    Q_OBJECT

public:
    explicit frmHierachyNames(QWidget *parent = nullptr);

    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtPlant = nullptr;
    QLineEdit *txtMachine = nullptr;
    QLineEdit *txtPoint = nullptr;
    QLineEdit *txtDirection = nullptr;
    QLineEdit *txtDirectionX = nullptr;
    QLineEdit *txtDirectionY = nullptr;
    QLineEdit *txtDirectionZ = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
