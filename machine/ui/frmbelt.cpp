/*
 * Edits one machine's belt drive: the dialog is filled from the stored kinematics record,
 * recalculated as the user types and written back as a changed copy. LoadData reads the record
 * into m_record and the fields, Update derives both read-outs from the fields and that record, and
 * OK validates the fields and hands the old and new records over for storing. Edits of the two
 * numbers, the speed choice and a unit change all end in Update, which changes nothing but the
 * read-outs.
 */
#include "machine/ui/frmbelt.h"

#include "database/currentdatabase.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmBelt::frmBelt(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Belt Setting", 403));
    cmbMult = new QComboBox(this);
    lblSpeedRez = new QLabel(this);
    txtDia = new QLineEdit(this);
    Label1 = new QLabel(this);
    txtLeng = new QLineEdit(this);
    Label2 = new QLabel(this);
    lblBFRez = new QLabel(this);
    txtLblBF = new QLineEdit(this);
    NumericBox(txtDia);
    NumericBox(txtLeng);
    LabelBox(txtLblBF);

    auto *g = new QGridLayout;
    g->addWidget(new QLabel(msg("Pulley", 404), this), 0, 0, 1, 3);
    g->addWidget(new QLabel(msg("Speed", 408), this), 1, 0);
    g->addWidget(cmbMult, 1, 1);
    g->addWidget(lblSpeedRez, 1, 2);
    g->addWidget(new QLabel(msg("Pitch diameter", 406), this), 2, 0);
    g->addWidget(txtDia, 2, 1);
    g->addWidget(Label1, 2, 2);
    g->addWidget(new QLabel(msg("Belt", 323), this), 3, 0, 1, 3);
    g->addWidget(new QLabel(msg("Length", 407), this), 4, 0);
    g->addWidget(txtLeng, 4, 1);
    g->addWidget(Label2, 4, 2);
    g->addWidget(new QLabel(msg("Frequency", 374), this), 5, 0);
    g->addWidget(lblBFRez, 5, 1, 1, 2);
    g->addWidget(new QLabel(msg("Frequency label", 405), this), 6, 0);
    g->addWidget(txtLblBF, 6, 1, 1, 2);
    auto *all = new QVBoxLayout(this);
    all->addLayout(g);
    all->addLayout(ButtonRow());

    connect(txtDia, &QLineEdit::textChanged, this, &frmBelt::Update);
    connect(txtLeng, &QLineEdit::textChanged, this, &frmBelt::Update);
    connect(cmbMult, &QComboBox::currentIndexChanged, this, &frmBelt::Update);
    connect(cmdOK, &QPushButton::clicked, this, &frmBelt::OK);
}

void frmBelt::LoadData()
{
    SelectStoredUnit(true);
    const QString length = LengthUnitIsMetric() ? QStringLiteral("mm") : QStringLiteral("inch");
    Label1->setText(length);
    Label2->setText(length);
    ReadMachineKinematics(*CurrentDatabase.Connection, m_machId, m_record);
    // Keeps the combo from running Update while its list is only partly filled. The text boxes are
    // not blocked and may still run it, so the call at the end of LoadData is the one that gives
    // the final read-outs.
    const QSignalBlocker block(cmbMult);
    txtDia->setText(PlainNumberText(m_record.DriverDia));
    txtLeng->setText(PlainNumberText(m_record.BeltLen));
    txtLblBF->setText(m_record.LblDriverDefFreq);
    FillDriveSpeeds(cmbMult, m_record);
    // A stored speed number that is not in the list falls back to the last row. With an empty list
    // that is row -1, which means no choice.
    const int at = cmbMult->findData(int(m_record.BeltInCoef));
    cmbMult->setCurrentIndex(at >= 0 ? at : cmbMult->count() - 1);
    Update();
}

void frmBelt::Update()
{
    const int reference = ChosenDriveSpeed(cmbMult);
    const float speed = DriveSpeed(reference, m_record.ValueRPM, m_record.ValueRPMs);
    // Stays empty unless both fields hold numbers, so a half-typed value never leaves a frequency
    // worked out from older input.
    std::optional<float> frequency;
    const auto dia = TypedNumber(txtDia->text());
    const auto len = TypedNumber(txtLeng->text());
    if (dia && len)
        frequency = BeltFrequency(*dia, *len, speed);
    const BeltReadouts r = FormatBeltReadouts(speed, frequency, !InRpm(), UnitText());
    lblSpeedRez->setText(r.Speed);
    lblBFRez->setText(r.Frequency);
}

void frmBelt::UnitChanged()
{
    Update();
}

void frmBelt::OK()
{
    double dia = 0, len = 0;
    // The length is checked only after the diameter has passed, so one press refuses at most one
    // field and stores nothing.
    if (!RequireNumber(txtDia, msg("Pitch diameter", 406), dia) || !RequireNumber(txtLeng, msg("Length", 407), len))
        return;
    // A length can be a number and still have no storable form; it is refused here with the focus
    // put back on the field.
    const auto storedLength = StoredBeltLength(len);
    if (!storedLength) {
        ShowError(msg("Enter a number", 13009) + QStringLiteral(": ") + msg("Length", 407), windowTitle());
        txtLeng->setFocus();
        return;
    }
    // Starting from a copy keeps the record's other values, while m_record stays as loaded and is
    // passed along as the state before the edit.
    MachineKinematicsRecord r = m_record;
    r.DriverDia = float(dia);
    r.BeltLen = *storedLength;
    r.LblDriverDefFreq = MachineFrequencyLabel(txtLblBF->text());
    r.BeltInCoef = qint16(ChosenDriveSpeed(cmbMult));
    StoreMachineKinematics(m_machId, m_record, r);
}
