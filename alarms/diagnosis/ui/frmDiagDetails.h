#pragma once

#include "alarms/diagnosis/diagnosisrecord.h"

#include <QDialog>

class DbConnection;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// Fills `combo` with the machine's measured directions ("point/direction",
// tree or route order) and `records` with one record each: keys and names,
// the overall and bearing-condition levels as stored, the envelope levels
// (9999 when not set) and the unit and detection texts of the direction's
// newest measurement in metric units (the unit of the stored levels), then
// selects the first entry. False, with neither changed, when the machine has
// no measured direction or the database cannot be read.
bool FillDirectionCombo(DbConnection &db, QComboBox *combo, qint32 machineId, DiagnosisResults &records);

// The alarm constants window: for one machine its picture and note, and for
// the direction chosen its overall, bearing-condition and envelope levels and
// the band levels of the 14 coefficient rows (coefficient x overall level).
// Read-only: nothing is saved.
class frmDiagDetails : public QDialog
{
    Q_OBJECT

public:
    explicit frmDiagDetails(QWidget *parent = nullptr);

    qint32 MachineID() const { return m_machineId; }
    void setMachineID(qint32 machineId) { m_machineId = machineId; }

    // Fills the window for MachineID (the opener calls it before showing it).
    void Form_Load();
    // Shows result record `item` (1-based) of the direction list.
    void FillAlarm(int item);
    // Shows the ten coefficients in the grid.
    void FillConstants();

    QComboBox *Combo1() const { return m_combo; }
    QLabel *Label(const QString &name) const;
    QPlainTextEdit *Text1() const { return m_note; }
    QLabel *Image1() const { return m_image; }
    QLabel *lblPicture() const { return m_noPicture; }
    const DiagnosisResults &Results() const { return m_results; }

private:
    QLabel *AddLabel(const QString &name, const QString &text = QString());

    qint32 m_machineId = 0;
    qint32 m_pictureSize = 0;
    DiagnosisResults m_results;
    QComboBox *m_combo = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_noPicture = nullptr;
    QPushButton *m_exit = nullptr;
    QWidget *m_levels = nullptr;
    QWidget *m_grid = nullptr;
};
