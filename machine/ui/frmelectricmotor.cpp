/*
 * Edits a motor's line frequency, pole and bar counts, their labels and the drive speed they refer
 * to, showing the resulting frequencies while the user types. LoadData reads the machine's stored
 * record into m_record and the boxes; UpdateReadouts then recomputes from the boxes, the chosen
 * speed and the speeds in m_record. OK turns the boxes into a new record and passes it on for
 * storing. LoadData has to run first, since both the readouts and OK build on m_record.
 */
#include "machine/ui/frmelectricmotor.h"

#include "database/currentdatabase.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"
#include "common/ui/windowtitle.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmElectricMotor::frmElectricMotor(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Setting of Electrical Motor defect frequencies", 396));
    auto *speed = new QGroupBox(msg("Motor speed", 402), this);
    auto *line = new QGroupBox(msg("Line Frequency", 397), this);
    auto *pole = new QGroupBox(msg("Pole", 398), this);
    auto *bars = new QGroupBox(msg("Bars", 399), this);
    cmbMult = new QComboBox(speed);
    Label5 = new QLabel(speed);
    txtLF = new QLineEdit(line);
    Label3 = new QLabel(QStringLiteral("Hz"), line);
    txtLFLabel = new QLineEdit(line);
    txtPole = new QLineEdit(pole);
    txtPoleLabel = new QLineEdit(pole);
    Label6 = new QLabel(pole);
    txtBars = new QLineEdit(bars);
    txtBarslabel = new QLineEdit(bars);
    Label7 = new QLabel(bars);
    for (QLineEdit *e : {txtLF, txtPole, txtBars})
        NumericBox(e);
    for (QLineEdit *e : {txtLFLabel, txtPoleLabel, txtBarslabel})
        LabelBox(e);

    auto *s = new QHBoxLayout(speed);
    s->addWidget(cmbMult, 1);
    s->addWidget(Label5, 1);
    auto *l = new QGridLayout(line);
    l->addWidget(new QLabel(msg("Value", 162), line), 0, 0);
    l->addWidget(txtLF, 0, 1);
    l->addWidget(Label3, 0, 2);
    l->addWidget(new QLabel(msg("Label", 161), line), 1, 0);
    l->addWidget(txtLFLabel, 1, 1, 1, 2);
    auto *p = new QGridLayout(pole);
    p->addWidget(new QLabel(msg("Nos", 325), pole), 0, 0);
    p->addWidget(txtPole, 0, 1);
    p->addWidget(new QLabel(msg("Pole pass", 400), pole), 1, 0);
    p->addWidget(txtPoleLabel, 1, 1);
    p->addWidget(Label6, 1, 2);
    auto *b = new QGridLayout(bars);
    b->addWidget(new QLabel(msg("Nos", 325), bars), 0, 0);
    b->addWidget(txtBars, 0, 1);
    b->addWidget(new QLabel(msg("Rotor bar pass", 401), bars), 1, 0);
    b->addWidget(txtBarslabel, 1, 1);
    b->addWidget(Label7, 1, 2);
    auto *all = new QVBoxLayout(this);
    for (QWidget *w : std::initializer_list<QWidget *>{speed, line, pole, bars})
        all->addWidget(w);
    all->addLayout(ButtonRow());

    // The label boxes are left out because their text does not enter the computation.
    for (QLineEdit *e : {txtLF, txtPole, txtBars})
        connect(e, &QLineEdit::textChanged, this, &frmElectricMotor::UpdateReadouts);
    connect(cmbMult, &QComboBox::currentIndexChanged, this, &frmElectricMotor::UpdateReadouts);
    connect(cmdOK, &QPushButton::clicked, this, &frmElectricMotor::OK);
    // The long title shows whole.
    WidenToTitle(this);
}

void frmElectricMotor::LoadData()
{
    SelectStoredUnit(true);
    ReadMachineKinematics(*CurrentDatabase.Connection, m_machId, m_record);
    // Holds until the function returns, so filling the list and choosing an entry start no
    // computation. The text boxes are not blocked: each changed text still runs UpdateReadouts on
    // values that are not yet complete, and the call at the end replaces those results.
    const QSignalBlocker block(cmbMult);
    txtLF->setText(PlainNumberText(m_record.ValueLF));
    txtPole->setText(PlainNumberText(m_record.NosOfPole));
    txtBars->setText(PlainNumberText(m_record.NosOfBars));
    txtLFLabel->setText(m_record.LblLF);
    txtPoleLabel->setText(m_record.LblPPFreq);
    txtBarslabel->setText(m_record.LblRBPFreq);
    FillDriveSpeeds(cmbMult, m_record);
    const float stored = m_record.MachSpeedRef;
    int at = cmbMult->count() - 1; // none, unless the stored entry is offered
    // The entries' whole numbers are compared as floats, the type of the stored reference, and the
    // first match wins. With five entries, a stored 2 selects the entry whose data is 2, wherever
    // it stands; a stored 1.5 matches none and leaves index 4. An empty list gives -1, which is no
    // selection.
    for (int i = 0; i < cmbMult->count(); ++i) {
        if (float(cmbMult->itemData(i).toInt()) == stored) {
            at = i;
            break;
        }
    }
    cmbMult->setCurrentIndex(at);
    // Needed because the selection was made with the combo box's signals blocked.
    UpdateReadouts();
}

void frmElectricMotor::UpdateReadouts()
{
    // Text that is no number becomes an absent value, not 0, so the computation can tell an
    // unfinished box from a typed zero.
    auto number = [](QLineEdit *e) -> std::optional<float> {
        if (const auto v = TypedNumber(e->text()))
            return float(*v);
        return std::nullopt;
    };
    const int reference = ChosenDriveSpeed(cmbMult);
    // The two speeds come from the loaded record, as this dialog has no boxes for them. Nothing is
    // written to m_record here.
    const ElectricalMotorFrequencies f = ComputeElectricalMotorFrequencies(
        number(txtLF), number(txtPole), number(txtBars), reference, m_record.ValueRPM, m_record.ValueRPMs);
    const MotorReadouts r = FormatMotorReadouts(f, !InRpm(), UnitText());
    Label5->setText(r.Speed);
    Label6->setText(r.PolePass);
    Label7->setText(r.RotorBarPass);
}

// Only the readouts follow the unit; the boxes keep their numbers, since the line frequency is
// entered in Hz either way.
void frmElectricMotor::UnitChanged()
{
    UpdateReadouts();
}

void frmElectricMotor::OK()
{
    double lf = 0, poles = 0, bars = 0;
    // The tests run left to right and stop at the first box that fails, so nothing is stored
    // unless all three pass.
    if (!RequireNumber(txtLF, msg("Line Frequency", 397), lf) || !RequireNumber(txtPole, msg("Pole", 398), poles)
        || !RequireNumber(txtBars, msg("Bars", 399), bars))
        return;
    // Starting from a copy keeps the fields that are not edited here, such as the speeds, and
    // leaves m_record as loaded, so that the store call gets both the earlier and the edited
    // record.
    MachineKinematicsRecord r = m_record;
    r.ValueLF = float(lf);
    r.NosOfPole = float(poles);
    r.NosOfBars = float(bars);
    r.LblLF = MachineFrequencyLabel(txtLFLabel->text());
    r.LblPPFreq = MachineFrequencyLabel(txtPoleLabel->text());
    r.LblRBPFreq = MachineFrequencyLabel(txtBarslabel->text());
    // Kept as a float, the form in which LoadData looks for it among the entries.
    r.MachSpeedRef = float(ChosenDriveSpeed(cmbMult));
    StoreMachineKinematics(m_machId, m_record, r);
}

// Plain Escape is accepted here and not passed to the base class, so it does not close the dialog
// and lose what was typed; Escape with a modifier and all other keys go on as usual.
void frmElectricMotor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    KinematicsDialog::keyPressEvent(event);
}
