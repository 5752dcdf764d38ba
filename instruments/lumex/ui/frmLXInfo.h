#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QGroupBox;
class QLabel;

// What the Lumex collector that answered last told of itself (CurrentLumexInfo):
// version, free memory, clock and its ten transducers with their type, unit
// and sensitivity. Filled when made; shown modal over the transfer window.
class frmLXInfo : public QDialog
{
    Q_OBJECT
public:
    explicit frmLXInfo(QWidget *parent = nullptr);

    static QString GetType(qint32 inNumber);
    static QString GetUnit(qint32 inNumber);

    QLabel *Label2 = nullptr; // version
    QLabel *Label4 = nullptr; // free memory
    QLabel *Label6 = nullptr; // clock
    QGroupBox *Frame1 = nullptr;
    QList<QLabel *> lblName;
    QList<QLabel *> lblType;
    QList<QLabel *> lblUnit;
    QList<QLabel *> lblSensitivity;
};
