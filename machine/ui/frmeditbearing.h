#pragma once

#include "machine/bearinggeometry.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The bearing editor: names one bearing model and sets its four defect factors
// (orders of shaft speed, inner race rotating), typed directly ("Edit frequency
// data") or derived from the geometry d/D, number of rolling elements and
// contact angle ("Edit dimensions"). Whichever side is edited, the other is
// recomputed at every change. The dialog reads and writes no file.
//
// Calling order: EditBPFI, EditBPFO, EditFTF, EditBSF, CapName, EditString,
// exec(); then RetValueName ("CaNcEl" unless OK) and the RetValue factors.
class frmEditBearing : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditBearing(QWidget *parent = nullptr);

    void EditBPFO(double value);
    void EditBPFI(double value);
    void EditFTF(double value);
    void EditBSF(double value);
    void CapName(const QString &text);
    void EditString(const QString &text);

    QString RetValueName() const { return m_retName; }
    double RetValueBPFO() const { return m_ret.BPFO; }
    double RetValueBPFI() const { return m_ret.BPFI; }
    double RetValueFTF() const { return m_ret.FTF; }
    double RetValueBSF() const { return m_ret.BSF; }

    // The working factors (full precision, as computed or set).
    BearingFactors WorkingFactors() const { return m_factors; }
    // True while a sketch is shown in picBear.
    bool SketchShown() const;

    // Shows why OK was refused; a message box unless replaced (tests).
    std::function<void(const QString &text)> ShowRefusal;

    // OK and Cancel, as the buttons do.
    void Accept();
    void Cancel();

    QLineEdit *Text1;
    QLineEdit *Text2, *Text4, *Text5, *Text6, *Text7, *Text8, *Text9;
    QRadioButton *Option1[2];
    QGroupBox *Frame1, *Frame2;
    QLabel *picBear;
    QPushButton *Command1, *Command2;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    enum class Mode
    {
        None,
        Factors,
        Dimensions,
    };
    void setMode(Mode mode);
    void setFactorFromOutside(double BearingFactors::*field, QLineEdit *box, double value);
    void showBearD();
    void showBearF();
    void drawSketch();
    void eraseSketch();
    void onBoxChanged(QLineEdit *box);
    bool checkBoxes(std::initializer_list<QLineEdit *> boxes);

    Mode m_mode = Mode::None;
    QString m_capName;
    QString m_editString;
    BearingFactors m_factors;
    double m_ratio = 0.0;     // d/D
    float m_elements = 0.0f;  // rolling elements
    double m_angle = 0.0;     // radians
    QString m_retName;
    BearingFactors m_ret;
};
