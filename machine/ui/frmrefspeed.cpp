/*
 * Edits a machine's primary reference speed, the ratio that gives its secondary speed, their
 * labels and a flag that switches off the speed calculation. The record keeps the speed in Hz,
 * while the value box holds it in the chosen unit, so LoadData, UnitChanged and OK each convert.
 * Edits of value or ratio run UpDateRPMs, which shows the product and governs the secondary label.
 * OK writes the record first and then the flag.
 */
#include "machine/ui/frmrefspeed.h"

#include "common/messages.h"
#include "database/currentdatabase.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

frmRefSpeed::frmRefSpeed(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Speed reference settings", 159));
    Label1 = new QLabel(msg("Primary reference speed", 160), this);
    Label2 = new QLabel(msg("Label", 161), this);
    Label4 = new QLabel(msg("Label", 161), this);
    Label3 = new QLabel(msg("Value", 162), this);
    Label5 = new QLabel(msg("Ratio", 163), this);
    Label9 = new QLabel(msg("Secondary reference speed", 164), this);
    Label6 = new QLabel(this);
    Label7 = new QLabel(RpmText(), this);
    txtRPMLabel = new QLineEdit(this);
    txtRPMValue = new QLineEdit(this);
    txtRPMsLabel = new QLineEdit(this);
    txtRPMsValue = new QLineEdit(this);
    Check1 = new QCheckBox(QStringLiteral(" Do not calculate the speed for this machine"), this);
    NumericBox(txtRPMValue);
    NumericBox(txtRPMsValue);
    LabelBox(txtRPMLabel);
    LabelBox(txtRPMsLabel);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0, 1, 3);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(txtRPMLabel, 1, 1, 1, 2);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(txtRPMValue, 2, 1);
    grid->addWidget(Label7, 2, 2);
    grid->addWidget(Label9, 3, 0, 1, 3);
    grid->addWidget(Label4, 4, 0);
    grid->addWidget(txtRPMsLabel, 4, 1, 1, 2);
    grid->addWidget(Label5, 5, 0);
    grid->addWidget(txtRPMsValue, 5, 1);
    grid->addWidget(Label6, 5, 2);
    grid->addWidget(Check1, 6, 0, 1, 3);
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(ButtonRow());

    connect(txtRPMValue, &QLineEdit::textChanged, this, &frmRefSpeed::UpDateRPMs);
    connect(txtRPMsValue, &QLineEdit::textChanged, this, &frmRefSpeed::UpDateRPMs);
    connect(cmdOK, &QPushButton::clicked, this, &frmRefSpeed::OK);
}

void frmRefSpeed::LoadData()
{
    SelectStoredUnit(true);
    // Set before the boxes are filled, because UpDateRPMs takes the unit for its text from this
    // label.
    Label7->setText(UnitText());
    DbConnection &db = *CurrentDatabase.Connection;
    ReadMachineKinematics(db, m_machId, m_record);
    const DbResult<bool> flag = ReadMachineSpeedFlag(db, m_machId);
    // A flag that cannot be read shows as unchecked.
    Check1->setChecked(flag.ValueOr(false));
    txtRPMLabel->setText(m_record.LblRPM);
    txtRPMsLabel->setText(m_record.LblRPMs);
    // Kept apart from the box, and before the value and ratio are filled in: UpDateRPMs may
    // overwrite the box with the primary label.
    m_storedSecondaryLabel = m_record.LblRPMs;
    // A stored 24.75 Hz appears as 1485.00 in RPM or 24.750 in Hz.
    if (InRpm())
        txtRPMValue->setText(FormatFixed(double(m_record.ValueRPM) * 60.0, 2));
    else
        txtRPMValue->setText(FormatFixed(m_record.ValueRPM, 3));
    txtRPMsValue->setText(PlainNumberText(m_record.ValueRPMs));
    UpDateRPMs();
}

void frmRefSpeed::UpDateRPMs()
{
    const auto ratio = TypedNumber(txtRPMsValue->text());
    const auto value = TypedNumber(txtRPMValue->text());
    float p = 0;
    // The product stays 0 unless both boxes hold numbers; 1500 with a ratio of 0.5 shows 750.000.
    if (ratio && value)
        p = float(*ratio * *value);
    Label6->setText(QStringLiteral(" X ") + txtRPMLabel->text() + QStringLiteral(" = ") + FormatFixed(p, 3)
                    + QLatin1Char(' ') + Label7->text());
    // With a ratio of 1, or none readable, both speeds are the same, so the secondary label
    // mirrors the primary and is locked. Any other ratio unlocks it and brings back the loaded
    // label.
    if (!ratio || *ratio == 1.0) {
        txtRPMsLabel->setText(txtRPMLabel->text());
        txtRPMsLabel->setEnabled(false);
    } else {
        txtRPMsLabel->setEnabled(true);
        txtRPMsLabel->setText(m_storedSecondaryLabel);
    }
}

// Runs with the new unit already in force, so InRpm tells the direction: 25 becomes 1500 on
// changing to RPM. The unit label goes first, since setText triggers UpDateRPMs, which reads it.
// Fifteen digits keep repeated switching from wearing the value down.
void frmRefSpeed::UnitChanged()
{
    Label7->setText(UnitText());
    if (const auto v = TypedNumber(txtRPMValue->text()))
        txtRPMValue->setText(GeneralNumberText(InRpm() ? *v * 60.0 : *v / 60.0, 15));
}

void frmRefSpeed::OK()
{
    double value = 0, ratio = 0;
    if (!RequireNumber(txtRPMValue, Label3->text(), value) || !RequireNumber(txtRPMsValue, Label5->text(), ratio))
        return;
    MachineKinematicsRecord r = m_record;
    r.LblRPM = SpeedLabelAsStored(txtRPMLabel->text());
    // At ratio 1 the box only mirrors the primary label, so the record keeps its own secondary
    // label.
    if (ratio != 1.0)
        r.LblRPMs = SpeedLabelAsStored(txtRPMsLabel->text());
    // In RPM to 3 decimals of Hz, in Hz to 2, halves away from zero as the display does.
    const double hz = InRpm() ? std::round(value / 60.0 * 1000.0) / 1000.0 : std::round(value * 100.0) / 100.0;
    // The rounded Hz value is what gets stored: 1487 RPM is 24.78333 Hz and is kept as 24.783.
    r.ValueRPM = float(hz);
    r.ValueRPMs = float(ratio);
    DbConnection &db = *CurrentDatabase.Connection;
    // The flag is written only once the record has been; if either write fails, the dialog stays
    // open with the entries intact.
    if (!SaveMachineKinematics(db, m_machId, r) || !SaveMachineSpeedFlag(db, m_machId, Check1->isChecked())) {
        SaveFailed(db.LastError().description);
        return;
    }
    m_record = r;
    accept();
}
