/*
 * Edits five multipliers, each a coefficient times a reference frequency of the machine, and shows
 * the product beside it. LoadData reads the machine's record and fills the rows; a change of
 * reference, coefficient or unit then leads to UpdateMult, which recomputes from the loaded
 * record. OK collects all rows into a copy of that record and passes it on for storing. MachID
 * must be set before loading.
 */
#include "machine/ui/frmmultiply.h"

#include "common/messages.h"
#include "common/types.h"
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

frmMultiply::frmMultiply(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Multiply frequency definition", 411));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        lblExplMult[i] = new QLabel(msg("Multiply frequency label", 412), this);
        txtLblMult[i] = new QLineEdit(this);
        txtLblMult[i]->setMaxLength(40);
        Label1[i] = new QLabel(QStringLiteral("="), this);
        Combo1[i] = new QComboBox(this);
        Label2[i] = new QLabel(QStringLiteral("X"), this);
        txtMult[i] = new QLineEdit(this);
        Label3[i] = new QLabel(QStringLiteral("="), this);
        lblRezMult[i] = new QLabel(this);
        lblRezMult[i]->setMinimumWidth(90);
        NumericBox(txtMult[i]);
        LabelBox(txtLblMult[i]);
        // Each multiplier takes two grid rows, its caption above its fields: i = 3 uses rows 6 and
        // 7.
        const int row = 2 * i;
        grid->addWidget(lblExplMult[i], row, 0, 1, 7);
        grid->addWidget(txtLblMult[i], row + 1, 0);
        grid->addWidget(Label1[i], row + 1, 1);
        grid->addWidget(Combo1[i], row + 1, 2);
        grid->addWidget(Label2[i], row + 1, 3);
        grid->addWidget(txtMult[i], row + 1, 4);
        grid->addWidget(Label3[i], row + 1, 5);
        grid->addWidget(lblRezMult[i], row + 1, 6);
        connect(Combo1[i], &QComboBox::currentIndexChanged, this, [this, i] { UpdateMult(i); });
        connect(txtMult[i], &QLineEdit::textChanged, this, [this, i] { UpdateMult(i); });
    }
    auto *all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addLayout(ButtonRow());
    connect(cmdOK, &QPushButton::clicked, this, &frmMultiply::OK);
}

void frmMultiply::LoadData()
{
    // The options act only once loading is done (a loaded flag): choosing Hz
    // here does not rewrite the setting.
    SelectStoredUnit(false);
    m_found = ReadMachineKinematics(*CurrentDatabase.Connection, m_machId, m_record);
    // The combo boxes then stay without a selection, UpdateMult ignores them, and OK reports the
    // missing machine.
    if (!m_found)
        return;
    const QString none = QLatin1Char('(') + msg("None", 69) + QLatin1Char(')');
    for (int n = 0; n < 5; ++n) {
        QComboBox *c = Combo1[n];
        // Clearing and refilling would otherwise run UpdateMult on a partly filled row.
        const QSignalBlocker block(c);
        c->clear();
        // The kind travels as item data because positions shift: line frequency is item 3, or item
        // 2 when the secondary shaft is left out.
        c->addItem(none, ReferenceFrequencyKind::None);
        c->addItem(m_record.LblRPM, ReferenceFrequencyKind::PrimaryShaft);
        // At a ratio of exactly 1 the secondary speed equals the primary, so it is not offered
        // separately.
        if (m_record.ValueRPMs != 1.0f)
            c->addItem(m_record.LblRPMs, ReferenceFrequencyKind::SecondaryShaft);
        c->addItem(m_record.LblLF, ReferenceFrequencyKind::LineFrequency);
        c->addItem(m_record.LblPPFreq, ReferenceFrequencyKind::PolePass);
        c->addItem(m_record.LblRBPFreq, ReferenceFrequencyKind::RotorBarPass);
        c->addItem(m_record.LblDriverDefFreq, ReferenceFrequencyKind::Belt);
        const int stored = m_record.RefSpeedMult[n];
        const int at = c->findData(stored);
        // A stored kind that is not in the list, such as the secondary shaft at ratio 1, is shown
        // as the first item, none.
        c->setCurrentIndex(at >= 0 ? at : 0);
        txtLblMult[n]->setText(m_record.LblMult[n]);
        txtMult[n]->setText(PlainNumberText(m_record.MultCoef[n]));
        // Needed although the boxes are connected: the combo's signals are blocked, and setText
        // emits nothing when the text is unchanged.
        UpdateMult(n);
    }
}

// Callable from outside, so it checks the row, and it leaves a row alone while its combo box has
// no selection.
void frmMultiply::UpdateMult(int row)
{
    if (row < 0 || row > 4 || Combo1[row]->currentIndex() < 0)
        return;
    const int kind = Combo1[row]->currentData().toInt();
    const bool on = kind != ReferenceFrequencyKind::None;
    for (QWidget *w : std::initializer_list<QWidget *>{lblRezMult[row], txtMult[row], txtLblMult[row], Label1[row],
                                                       Label2[row], Label3[row]})
        w->setEnabled(on);
    double reference = on ? double(MultiplierReferenceFrequency(kind, m_record)) : 0.0;
    // While the coefficient cannot be read, the last result stays on display.
    const auto coef = TypedNumber(txtMult[row]->text());
    if (!coef)
        return;
    // References are in Hz: 2.5 x 25 Hz shows as 62.50 in Hz, or as 3750 with no decimals in RPM.
    if (InRpm())
        lblRezMult[row]->setText(FormatGrouped(*coef * reference * 60.0, 0) + QLatin1Char(' ') + UnitText());
    else
        lblRezMult[row]->setText(FormatFixed(*coef * reference, 2) + QLatin1Char(' ') + UnitText());
}

void frmMultiply::UnitChanged()
{
    for (int i = 0; i < 5; ++i)
        UpdateMult(i);
}

void frmMultiply::OK()
{
    if (!m_found) {
        SaveFailed(msg("The machine was not found.", 14122));
        return;
    }
    // Starts from the loaded record, so the fields this dialog does not edit keep their values.
    MachineKinematicsRecord r = m_record;
    for (int n = 0; n < 5; ++n) {
        double coef = 0;
        // Every row must hold a number, those set to none included, and one failure returns before
        // anything is stored. The row number is added because all five captions read the same.
        if (!RequireNumber(txtMult[n], lblExplMult[n]->text() + QLatin1Char(' ') + QString::number(n + 1), coef))
            return;
        r.LblMult[n] = MultiplierLabelAsStored(txtLblMult[n]->text());
        r.MultCoef[n] = float(coef);
        r.RefSpeedMult[n] = quint8(Combo1[n]->currentData().toInt());
    }
    // Hands over both the loaded and the edited record; this method does nothing further after the
    // call.
    StoreMachineKinematics(m_machId, m_record, r);
}
