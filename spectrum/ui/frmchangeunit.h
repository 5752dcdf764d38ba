#pragma once

#include <QDialog>
#include <QtGlobal>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The change-unit dialog of a spectrum stored in the sensor's raw voltage: a
// unit name (at most 6 characters stored) and a sensitivity in millivolts per
// unit for one Data row. The spectrum window opens it modally from its unit
// label and reloads the record when it closes, OK or Cancel.
class frmChangeUnit : public QDialog
{
    Q_OBJECT
public:
    explicit frmChangeUnit(QWidget *parent = nullptr);

    // The DataID edited; 0 none. Setting it fills the boxes: "mV" and 1, or
    // the stored unit and sensitivity when the row has a sensitivity.
    qint32 Id() const { return m_id; }
    void setId(qint32 id);

    // OK: stores the trimmed unit name (its first 6 characters) and the
    // sensitivity and closes. A sensitivity of 0 is stored as "none given".
    // A sensitivity that is empty or no number is refused: the text is
    // selected and the dialog stays open. False when nothing was stored: a row
    // that has gone closes the dialog silently, a write that failed on a row
    // still there is reported first.
    bool cmdOk_Click();

    // A sensitivity text as typed (a decimal comma or point); nullopt when it is
    // no number a Single can hold.
    static std::optional<float> ReadSensitivity(const QString &text);
    // OK stored the two values.
    bool Stored() const { return m_stored; }

    QLabel *lblUnit, *lblSensitivity, *lblmV;
    QLineEdit *txtUnit, *txtSensitivity;
    QPushButton *cmdOk, *cmdCancel;

private:
    qint32 m_id = 0;
    bool m_stored = false;
};

// Provides the change-unit dialog to the spectrum windows (UnitChangeDialog).
void ProvideChangeUnitDialog();
