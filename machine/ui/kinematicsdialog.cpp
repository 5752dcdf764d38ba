/*
 * Holds the behaviour the kinematics dialogs have in common. The first show event runs Form_Load,
 * which calls the derived dialog's LoadData a single time. A change of unit option does nothing
 * until SelectStoredUnit has run; after that it stores the unit first and then calls UnitChanged.
 * StoreMachineKinematics ends a save: it closes the dialog on success and reports through
 * ShowError on failure.
 */
#include "machine/ui/kinematicsdialog.h"

#include "common/messages.h"
#include "common/ui/numerictextbox.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "machine/kinematicsedit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

KinematicsDialog::KinematicsDialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Option1[0] = new QRadioButton(RpmText(), this);
    Option1[1] = new QRadioButton(HzText(), this);
    cmdOK = new QPushButton(msg("Ok", 114), this);
    cmdCancel = new QPushButton(msg("Cancel", 115), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    Option1[0]->setChecked(true);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 0; i < 2; ++i) {
        connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // One click emits toggled twice, off for the old option and on for the new one.
            // Reacting to the on signal alone stores the unit once.
            if (!on || !m_unitReady)
                return;
            SaveKinematicsUnit(i == 0);
            UnitChanged();
        });
    }
    ShowError = [this](const QString &text, const QString &title) { QMessageBox::critical(this, title, text); };
}

QString KinematicsDialog::msg(const char *english, int number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

bool KinematicsDialog::InRpm() const
{
    return Option1[0]->isChecked();
}

QString KinematicsDialog::UnitText() const
{
    return InRpm() ? RpmText() : HzText();
}

void KinematicsDialog::Form_Load()
{
    if (m_loaded)
        return;
    // Set before LoadData, so a call that comes back here while loading does not load again.
    m_loaded = true;
    LoadData();
}

void KinematicsDialog::showEvent(QShowEvent *event)
{
    Form_Load();
    QDialog::showEvent(event);
}

void KinematicsDialog::SelectStoredUnit(bool storeWhenHz)
{
    const bool rpm = KinematicsUnitIsRpm();
    // setChecked emits toggled at once. With the flag down the handler ignores it, so choosing the
    // stored unit neither writes it back nor calls UnitChanged.
    m_unitReady = false;
    Option1[rpm ? 0 : 1]->setChecked(true);
    if (!rpm && storeWhenHz)
        SaveKinematicsUnit(false);
    m_unitReady = true;
}

void KinematicsDialog::NumericBox(QLineEdit *box)
{
    NumericTextBoxFilter::Install(box);
}

void KinematicsDialog::LabelBox(QLineEdit *box)
{
    SelectOnFocusFilter::Install(box);
}

bool KinematicsDialog::RequireNumber(QLineEdit *box, const QString &what, double &value)
{
    if (const auto v = TypedNumber(box->text())) {
        value = *v;
        return true;
    }
    ShowError(msg("Enter a number", 13009) + QStringLiteral(": ") + what, windowTitle());
    box->setFocus();
    SelectAllText(box);
    return false;
}

void KinematicsDialog::SaveFailed(const QString &detail)
{
    QString text = msg("The changes could not be saved.", 13010);
    if (!detail.isEmpty())
        text += QStringLiteral("\r\n") + detail;
    ShowError(text, windowTitle());
}

QHBoxLayout *KinematicsDialog::ButtonRow()
{
    auto *row = new QHBoxLayout;
    row->addWidget(Option1[0]);
    row->addWidget(Option1[1]);
    row->addStretch();
    row->addWidget(cmdOK);
    row->addWidget(cmdCancel);
    return row;
}

void KinematicsDialog::FillDriveSpeeds(QComboBox *box, const MachineKinematicsRecord &record)
{
    box->clear();
    box->addItem(record.LblRPM, 0);
    // A ValueRPMs of exactly 1 leaves the second speed out. "(None)" then sits at index 1 but
    // still carries the value 2, so readers must use the item data and not the index.
    if (record.ValueRPMs != 1.0f)
        box->addItem(record.LblRPMs, 1);
    box->addItem(QLatin1Char('(') + msg("None", 69) + QLatin1Char(')'), 2);
}

int KinematicsDialog::ChosenDriveSpeed(const QComboBox *box)
{
    return box->currentIndex() < 0 ? 2 : box->currentData().toInt();
}

void KinematicsDialog::StoreMachineKinematics(qint32 machineKey, MachineKinematicsRecord &held,
                                              const MachineKinematicsRecord &record)
{
    DbConnection &db = *CurrentDatabase.Connection;
    if (!SaveMachineKinematics(db, machineKey, record)) {
        SaveFailed(db.LastError().description);
        return;
    }
    // Updated after the write succeeded, so a failed save leaves the caller's copy as it was.
    held = record;
    accept();
}
