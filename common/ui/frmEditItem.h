#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The name dialogs: frmEditItem asks for one name, frmEditItemPoint for the name
// and kind of a new point, frmEditItemDirection for one direction name or the
// three names of a triaxial group. The name and point dialogs open centred by
// their frames on their owner; the direction dialog where the window manager
// places it.
//
// Protocol: set EditString (the offered name; empty is allowed) and, if wanted,
// CapName; show the dialog modally (exec()); then read the results. A name result
// equal to kEditItemCancel ("CaNcEl", compared exactly) means the user cancelled,
// closed the window or left a required name blank; the caller then does nothing.
// A name that is not blank comes back exactly as typed, blanks included. The
// results stay readable after the dialog has closed, until it is shown again.
//
// Showing runs Form_Load (captions, results reset to the cancel text and kind 0)
// and Form_Activate (the offered name in the box, selected); tests may call them
// directly and then press the buttons through their Click members.

inline const QString kEditItemCancel = QStringLiteral("CaNcEl");

class frmEditItem : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditItem(QWidget *parent = nullptr);

    QString EditString;
    QString CapName;  // kept aside when not blank; the caption is built from EditString
    QString RetValue; // the typed name or "CaNcEl"
    // Longest name the box accepts (the 255 characters of the names it edits).
    int MaxLength = 255;

    void Form_Load();
    void Form_Activate();
    void Command1_Click(); // OK
    void Command2_Click(); // Cancel

    // Shows the dialog modally over `owner` and returns RetValue.
    static QString Ask(QWidget *owner, const QString &editString, const QString &capName = QString());

    QLabel *Label1;
    QLineEdit *Text1;
    QPushButton *Command1;
    QPushButton *Command2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_workingName;
    QString m_captionName;
    QString m_capName;
};

class frmEditItemPoint : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditItemPoint(QWidget *parent = nullptr);

    QString EditString;
    QString CapName;
    QString RetValue;
    quint8 TipPunct = 0; // PointKind: 0 vibration, 1 manual entry, 2 temperature, 3 speed
    int MaxLength = 255;

    void Form_Load();
    void Form_Activate();
    void Option1_Click(int index);
    void Command1_Click();
    void Command2_Click();

    QLineEdit *Text1;
    QRadioButton *Option1[4]; // by PointKind; shown in the order 0, 2, 3, 1
    QPushButton *Command1;
    QPushButton *Command2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString m_workingName;
    QString m_captionName;
    QString m_capName;
};

class frmEditItemDirection : public QDialog
{
    Q_OBJECT
public:
    explicit frmEditItemDirection(QWidget *parent = nullptr);

    QString EditString;
    QString CapName;
    QString RetValueX; // single direction or X of a triaxial group, or "CaNcEl"
    QString RetValueY; // written only by a triaxial OK
    QString RetValueZ;
    quint8 TipDirectie = 0; // 0 single-axis, 1 triaxial
    int MaxLength = 255;

    void Form_Load();
    void Form_Activate();
    // 0 single-axis: the offered name back in the first box, the other boxes
    // hidden; 1 triaxial: the user's default X, Y, Z direction names in the three
    // boxes, shown with their labels and the note.
    void Option1_Click(int index);
    void Command1_Click();
    void Command2_Click();

    QLineEdit *Text1[3];
    QLabel *LabelX, *LabelY, *LabelZ;
    QRadioButton *Option1[2];
    QLabel *Picture1;
    QLabel *Label1; // the note on triaxial directions
    QPushButton *Command1;
    QPushButton *Command2;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showTriaxialBoxes(bool shown);

    QString m_workingName;
    QString m_captionName;
    QString m_capName;
};
