/*
 * Runs the machine kinematics dialogs against a test database. A test writes a machine or point
 * row, gives the dialog its ID and loads it, changes the widgets, calls OK and reads the row back,
 * in several cases through a second dialog of the same kind. Speeds are stored in Hz; the CPM
 * setting, which the dialogs share, decides whether they are shown in RPM or Hz and outlasts the
 * dialog that changed it. A test that depends on the unit therefore sets it before loading.
 */
#include "kinematics_fixture.h"

#include "machine/kinematicsedit.h"
#include "machine/ui/frmbelt.h"
#include "machine/ui/frmelectricmotor.h"
#include "machine/ui/frmgear.h"
#include "machine/ui/frmmultiply.h"
#include "machine/ui/frmrefspeed.h"
#include "machine/ui/frmturatie.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
using KinematicsDialogs = KinematicsDatabase;

// A template, so it serves any dialog whose ShowError takes two strings. The list is held by
// reference and must outlive the dialog.
template <typename Dialog>
void Capture(Dialog &d, QStringList &errors)
{
    d.ShowError = [&errors](const QString &text, const QString &) { errors << text; };
}

// The default "missing" keeps a setting that was never written apart from one stored as "0".
QString cpm()
{
    return GetSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("missing"));
}
} // namespace

// ------------------------------------------------------------ unit setting

TEST_F(KinematicsDialogs, UnitSettingOpensRpmWhenMissingAndHzOtherwiseRewritingIt)
{
    // A null stored value means that nothing is saved, so that case has to come first: the later
    // ones leave a setting behind. Loading with no setting does not create one, and a value other
    // than 1 opens in Hz and is rewritten to 0.
    struct Case
    {
        const char *stored;
        bool rpm;
        const char *after;
    } cases[] = {{nullptr, true, "missing"}, {"1", true, "1"}, {"0", false, "0"}, {"2", false, "0"}, {"-1", false, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        if (c.stored)
            SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QLatin1String(c.stored));
        frmRefSpeed d;
        d.MachID(machine);
        // Loads the widgets without showing the dialog; the ID has to be set before this call.
        d.Form_Load();
        EXPECT_EQ(d.Option1[0]->isChecked(), c.rpm);
        EXPECT_EQ(d.Label7->text(), c.rpm ? QStringLiteral("RPM") : QStringLiteral("Hz"));
        EXPECT_EQ(cpm(), QLatin1String(c.after));
    }
}

// ------------------------------------------------------------ reference speeds

TEST_F(KinematicsDialogs, RefSpeedStoresRpmAsHzToThreeDecimalsCutsLabelsAndKeepsTheFlag)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        // 15 Hz is shown as 900 RPM. ValueRPMs is a ratio to the primary speed and not a speed, so
        // 0.5 gives 450 RPM.
        r.ValueRPM = 15;
        r.ValueRPMs = 0.5f;
        r.LblRPMs = QStringLiteral("Out");
    });
    frmRefSpeed d;
    d.MachID(machine);
    d.Form_Load();
    EXPECT_EQ(d.txtRPMValue->text(), QStringLiteral("900.00"));
    d.txtRPMLabel->setText(QStringLiteral("Primary"));
    d.txtRPMsValue->setText(QStringLiteral("0.50"));
    EXPECT_EQ(d.Label6->text(), QStringLiteral(" X Primary = 450.000 RPM"));
    EXPECT_TRUE(d.txtRPMsLabel->isEnabled());
    // 100 RPM is 1.66667 Hz and is stored as 1.667, which is why the reloaded dialog shows 1.667 x
    // 60 = 100.02.
    d.txtRPMValue->setText(QStringLiteral("100"));
    d.txtRPMLabel->setText(QStringLiteral("Motor shaft speed"));
    d.txtRPMsLabel->setText(QStringLiteral("   "));
    d.Check1->setChecked(true);
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MachineKinematicsRecord r = Kinematics();
    EXPECT_FLOAT_EQ(r.ValueRPM, 1.667f);
    // Labels are cut to 12 characters, and here the twelfth is the blank after "shaft". A label of
    // blanks is stored as a single blank.
    EXPECT_EQ(r.LblRPM, QStringLiteral("Motor shaft "));
    EXPECT_EQ(r.LblRPMs, QStringLiteral(" "));
    // A ticked box is stored as -1, so a comparison with 1 would miss it.
    EXPECT_EQ(Value(QStringLiteral("SELECT FlagLogic FROM Machine WHERE MachineID = ?"), {machine}).toInt(), -1);

    frmRefSpeed again;
    again.MachID(machine);
    again.Form_Load();
    EXPECT_EQ(again.txtRPMValue->text(), QStringLiteral("100.02"));
    EXPECT_TRUE(again.Check1->isChecked());
}

TEST_F(KinematicsDialogs, RefSpeedRatioOfOneKeepsTheStoredSecondaryLabelAndUnitSwitchOutlastsCancel)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 25;
        r.ValueRPMs = 2;
        r.LblRPM = QStringLiteral("In");
        r.LblRPMs = QStringLiteral("Out");
    });
    frmRefSpeed d;
    d.MachID(machine);
    d.Form_Load();
    // A ratio of 1 means that both shafts turn alike, so the secondary label box is disabled and
    // shows the primary label. That text is for display; OK must leave the stored "Out" alone.
    d.txtRPMsValue->setText(QStringLiteral("1.000"));
    EXPECT_FALSE(d.txtRPMsLabel->isEnabled());
    EXPECT_EQ(d.txtRPMsLabel->text(), QStringLiteral("In"));
    // Switching the unit saves the setting at once and converts the number in the box, so the 25
    // Hz stored above appear as 25.
    d.Option1[1]->setChecked(true);
    EXPECT_EQ(cpm(), QStringLiteral("0"));
    EXPECT_EQ(d.txtRPMValue->text(), QStringLiteral("25"));
    d.OK();
    const MachineKinematicsRecord r = Kinematics();
    EXPECT_EQ(r.LblRPMs, QStringLiteral("Out"));
    EXPECT_EQ(r.ValueRPMs, 1.0f);

    frmRefSpeed cancelled;
    cancelled.MachID(machine);
    cancelled.Form_Load();
    // The unit is saved the moment it is switched, so reject() takes back the typed speed but not
    // the unit.
    cancelled.Option1[0]->setChecked(true);
    cancelled.txtRPMValue->setText(QStringLiteral("6000"));
    cancelled.reject();
    EXPECT_EQ(cpm(), QStringLiteral("1"));
    EXPECT_EQ(Kinematics().ValueRPM, 25.0f);
}

TEST_F(KinematicsDialogs, OkOnAMissingRowOrWithoutANumberShowsWhyAndStaysOpen)
{
    frmRefSpeed missing;
    Capture(missing, errors);
    // No row has this ID. OK must report that instead of closing as if the values had been saved.
    missing.MachID(machine + 100);
    missing.Form_Load();
    missing.txtRPMValue->setText(QStringLiteral("10"));
    missing.txtRPMsValue->setText(QStringLiteral("1"));
    missing.OK();
    EXPECT_NE(missing.result(), QDialog::Accepted);
    ASSERT_EQ(errors.size(), 1);

    frmBelt belt;
    Capture(belt, errors);
    belt.MachID(machine);
    belt.Form_Load();
    belt.txtLeng->clear();
    belt.OK();
    EXPECT_NE(belt.result(), QDialog::Accepted);
    // The list is shared by both dialogs, so the count is cumulative: one message from each. The
    // stored length of 100 shows that an emptied box is not written as 0.
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(Kinematics().BeltLen, 100.0f);
}

// ------------------------------------------------------------ point speed

TEST_F(KinematicsDialogs, PointSpeedReadOutFollowsReferenceAndUnitAndOkStoresIt)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 10;
        r.ValueRPMs = 2;
        r.LblRPM = QStringLiteral("In");
        r.LblRPMs = QStringLiteral("Out");
    });
    const qint32 point = SpeedPoint(QStringLiteral("P1"), 1.0f);
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0"));
    frmTuratie d;
    d.PointID(point);
    d.Form_Load();
    // Both the primary and the secondary speed are offered, because the ratio differs from 1.
    ASSERT_EQ(d.cmbMult->count(), 2);
    EXPECT_FALSE(d.Text1->isEnabled());
    EXPECT_EQ(d.Text1->text(), QStringLiteral("In"));
    // A coefficient of 1 is the reference shaft itself, so the label box was disabled and showed
    // its label. At 1.5 the point has a speed of its own, 1.5 x 10 = 15 Hz, and the box opens.
    d.txtRPMValue->setText(QStringLiteral("1.5"));
    EXPECT_EQ(d.Label17->text(), QStringLiteral("15.000"));
    EXPECT_TRUE(d.Text1->isEnabled());
    // The secondary shaft turns at 10 x 2 = 20 Hz, so the point runs at 1.5 x 20 = 30 Hz, or 1,800
    // RPM.
    d.cmbMult->setCurrentIndex(1);
    EXPECT_EQ(d.Label17->text(), QStringLiteral("30.000"));
    d.Option1[0]->setChecked(true);
    EXPECT_EQ(d.Label17->text(), QStringLiteral("1,800.00"));
    d.Text1->setText(QStringLiteral(" Fan side "));
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    PointSpeedRecord back;
    ASSERT_TRUE(ReadPointSpeed(db, point, back));
    EXPECT_EQ(back.PointSpeedCoef, 1.5f);
    EXPECT_EQ(back.PointSpeedRef, 1);
    EXPECT_EQ(back.lblPointSpeed, QStringLiteral("Fan side"));
    // The speed is stored in Hz although the dialog was showing RPM when OK was called. The label
    // is stored without the blanks around it.
    EXPECT_FLOAT_EQ(back.PointSpeed, 30.0f);
}

// ------------------------------------------------------------ multipliers

TEST_F(KinematicsDialogs, MultipliersShowTheirFrequenciesAndStoreAndReloadTheFiveRows)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 25;
        r.ValueRPMs = 1;
        r.RefSpeedMult[0] = 2; // secondary speed: not offered with a ratio of 1
        r.RefSpeedMult[1] = 1;
        r.MultCoef[1] = 2;
        r.MachSpeedRef = 0;
        r.ValueLF = 50;
        r.NosOfPole = 0;
        r.RefSpeedMult[2] = 4;
    });
    frmMultiply d;
    d.MachID(machine);
    d.Form_Load();
    // The stored reference is not in the list, so the row falls back to 0, which closes its boxes.
    // OK then writes that 0 over the stored 2.
    EXPECT_EQ(d.Combo1[0]->currentData().toInt(), 0);
    EXPECT_FALSE(d.txtMult[0]->isEnabled());
    // Row 1 multiplies the primary speed: 2 x 25 Hz = 50 Hz, which is 3,000 RPM.
    EXPECT_EQ(d.lblRezMult[1]->text(), QStringLiteral("3,000 RPM"));
    EXPECT_EQ(d.lblRezMult[2]->text(), QStringLiteral("0 RPM")); // pole pass with 0 poles
    d.Option1[1]->setChecked(true);
    EXPECT_EQ(d.lblRezMult[1]->text(), QStringLiteral("50.00 Hz"));
    // Leading blanks are dropped before the cut to 12 characters; otherwise they would use up part
    // of the label.
    d.txtLblMult[3]->setText(QStringLiteral("   Gear mesh frequency  "));
    d.Combo1[3]->setCurrentIndex(d.Combo1[3]->findData(3));
    d.txtMult[3]->setText(QStringLiteral("2.5"));
    d.txtLblMult[4]->setText(QStringLiteral("   "));
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MachineKinematicsRecord r = Kinematics();
    EXPECT_EQ(r.RefSpeedMult[0], 0);
    EXPECT_EQ(r.LblMult[3], QStringLiteral("Gear mesh fr"));
    EXPECT_EQ(r.RefSpeedMult[3], 3);
    EXPECT_EQ(r.MultCoef[3], 2.5f);
    EXPECT_EQ(r.LblMult[4], QStringLiteral(" "));
    EXPECT_EQ(r.MultCoef[1], 2.0f);

    frmMultiply again;
    again.MachID(machine);
    again.Form_Load();
    EXPECT_EQ(again.txtMult[3]->text(), QStringLiteral("2.5"));
    // Kind 3 refers to the line frequency of 50 Hz, so a coefficient of 2.5 gives 125 Hz. The
    // dialog opens in Hz because the first one saved that unit.
    EXPECT_EQ(again.lblRezMult[3]->text(), QStringLiteral("125.00 Hz"));
}

// ------------------------------------------------------------ motor

TEST_F(KinematicsDialogs, MotorReadOutsAndRecordRoundTrip)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 24.5f;
        r.ValueRPMs = 1;
        r.MachSpeedRef = 1; // secondary: not offered with a ratio of 1
        r.ValueLF = 50;
        r.NosOfPole = 4;
        r.NosOfBars = 28;
    });
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("-1"));
    frmElectricMotor d;
    d.MachID(machine);
    d.Form_Load();
    EXPECT_EQ(cpm(), QStringLiteral("0"));
    // The stored reference is not offered, so the box falls back to the entry with data 2, for
    // which the pole pass read-out is zero. The numbering differs from the multiplier rows: here 0
    // is the primary shaft, there it is 1.
    EXPECT_EQ(d.cmbMult->currentData().toInt(), 2);
    EXPECT_EQ(d.Label6->text(), QStringLiteral(" = 0.00 Hz"));
    d.cmbMult->setCurrentIndex(0);
    EXPECT_EQ(d.Label5->text(), QStringLiteral(" = 24.50 Hz"));
    // Pole pass frequency is slip times poles. With 50 Hz and 4 poles the synchronous speed is 2 x
    // 50 / 4 = 25 Hz, the slip is 25 - 24.5 = 0.5 Hz, and 0.5 x 4 = 2 Hz.
    EXPECT_EQ(d.Label6->text(), QStringLiteral(" = 2.00 Hz"));
    // Bars times shaft speed: 28 x 24.5 = 686 Hz.
    EXPECT_EQ(d.Label7->text(), QStringLiteral(" = 686.00 Hz"));
    d.Option1[0]->setChecked(true);
    EXPECT_EQ(d.Label5->text(), QStringLiteral(" = 1470.0 RPM"));
    EXPECT_EQ(d.Label6->text(), QStringLiteral(" = 120.0 RPM"));
    d.txtLFLabel->setText(QStringLiteral("LF"));
    d.txtPoleLabel->setText(QStringLiteral("Pole pass frequency"));
    d.txtPole->setText(QStringLiteral("2"));
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MachineKinematicsRecord r = Kinematics();
    // A short label is stored with a blank after it, and a long one is cut to 12 characters.
    EXPECT_EQ(r.LblLF, QStringLiteral("LF "));
    EXPECT_EQ(r.LblPPFreq, QStringLiteral("Pole pass fr"));
    EXPECT_EQ(r.NosOfPole, 2.0f);
    EXPECT_EQ(r.MachSpeedRef, 0.0f);
    EXPECT_EQ(r.ValueRPM, 24.5f); // passes through

    frmElectricMotor again;
    again.MachID(machine);
    again.Form_Load();
    EXPECT_EQ(again.txtPole->text(), QStringLiteral("2"));
    EXPECT_EQ(again.cmbMult->currentData().toInt(), 0);
}

// Esc is not bound to Cancel in the motor dialog; Cancel still closes it.
TEST_F(KinematicsDialogs, MotorIgnoresEscButCancelCloses)
{
    frmElectricMotor d;
    d.MachID(machine);
    d.Form_Load();
    d.show();
    // QDialog rejects on Esc by default, so the dialog has to swallow the key itself for this to
    // hold.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    d.cmdCancel->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

// ------------------------------------------------------------ belt

TEST_F(KinematicsDialogs, BeltReadOutsAndLengthStoredAsAWholeNumber)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 25;
        r.BeltInCoef = 0;
        r.DriverDia = 200;
        r.BeltLen = 1500;
    });
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0"));
    // This setting changes the length unit on the label. The belt frequency does not depend on it,
    // since diameter and length are in the same unit and it cancels out.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("1"));
    frmBelt d;
    d.MachID(machine);
    d.Form_Load();
    EXPECT_EQ(d.Label1->text(), QStringLiteral("inch"));
    EXPECT_EQ(d.lblSpeedRez->text(), QStringLiteral(" = 25 Hz"));
    // Belt frequency is pi x diameter x speed / length: 3.14 x 200 x 25 / 1500 is about 10.47 Hz.
    EXPECT_EQ(d.lblBFRez->text(), QStringLiteral(" = 10.47 Hz"));
    d.Option1[0]->setChecked(true);
    EXPECT_EQ(d.lblSpeedRez->text(), QStringLiteral(" = 1,500.0 RPM"));
    EXPECT_EQ(d.lblBFRez->text(), QStringLiteral(" = 628.4 RPM"));
    // A length of 0 would be a division by zero, so the read-out shows a plain 0.00 without a
    // unit.
    d.txtLeng->setText(QStringLiteral("0"));
    EXPECT_EQ(d.lblBFRez->text(), QStringLiteral(" = 0.00"));
    d.txtLeng->setText(QStringLiteral("1500.5"));
    d.txtLblBF->setText(QStringLiteral("BF"));
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const MachineKinematicsRecord r = Kinematics();
    // The box accepts 1500.5 but the row keeps 1500, and the reloaded dialog shows the whole
    // number.
    EXPECT_EQ(r.BeltLen, 1500.0f);
    EXPECT_EQ(r.LblDriverDefFreq, QStringLiteral("BF "));
    EXPECT_EQ(r.BeltInCoef, 0);

    frmBelt again;
    again.MachID(machine);
    again.Form_Load();
    EXPECT_EQ(again.txtLeng->text(), QStringLiteral("1500"));
}

// ------------------------------------------------------------ gear

TEST_F(KinematicsDialogs, GearTeethFollowTheMatingPointAndOkOnlyWithWholeCounts)
{
    SetKinematics([](MachineKinematicsRecord &r) { r.ValueRPM = 25; });
    // The second argument is the coefficient on the 25 Hz reference, so the three points turn at
    // 25, 10 and 12 Hz.
    const qint32 point = SpeedPoint(QStringLiteral("Pinion"), 1.0f);
    const qint32 slow = SpeedPoint(QStringLiteral("Wheel"), 0.4f);   // 10 Hz
    const qint32 odd = SpeedPoint(QStringLiteral("Odd"), 0.48f);     // 12 Hz
    ASSERT_TRUE(SavePointGear(db, point, 20, 0, QString(), QStringLiteral("GM")));
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0"));
    frmGear d;
    Capture(d, errors);
    d.PointID(point);
    d.MachID(machine);
    d.Form_Load();
    // Three points exist and two are offered, because a gear cannot mate with its own point.
    EXPECT_EQ(d.cmbTuratii->count(), 2);
    // Mesh frequency is teeth times shaft speed: 20 x 25 = 500 Hz. The other shaft reads 0 until a
    // mate is chosen.
    EXPECT_EQ(d.lblSpeedZ1->text(), QStringLiteral("500 Hz"));
    EXPECT_EQ(d.lblShaftZ2->text(), QStringLiteral("0 Hz"));
    d.cmbTuratii->setCurrentIndex(d.cmbTuratii->findData(odd));
    // Both gears share the mesh frequency, so the mate needs 500 / 12 = 41.67 teeth. That is no
    // whole number, so OK is disabled; the 10 Hz point needs 500 / 10 = 50 and enables it again.
    EXPECT_NEAR(d.Z2(), 41.66667f, 1e-4);
    EXPECT_FALSE(d.cmdOK->isEnabled());
    d.cmbTuratii->setCurrentIndex(d.cmbTuratii->findData(slow));
    EXPECT_FLOAT_EQ(d.Z2(), 50.0f);
    EXPECT_TRUE(d.cmdOK->isEnabled());
    d.Option1[0]->setChecked(true);
    EXPECT_EQ(d.lblSpeedZ1->text(), QStringLiteral("30000 RPM"));

    d.txtLabelZ1->setText(QStringLiteral("Mesh 'A'; DROP TABLE Point"));
    // setText respects the box's length limit, so the limit is raised and the text set again to
    // let all 26 characters reach OK.
    d.txtLabelZ1->setMaxLength(100);
    d.txtLabelZ1->setText(QStringLiteral("Mesh 'A'; DROP TABLE Point"));
    d.OK();
    EXPECT_NE(d.result(), QDialog::Accepted); // 26 characters: refused, not cut
    EXPECT_EQ(errors.size(), 1);
    // The quotes must come back unchanged, which shows that the label is stored as data and does
    // not become part of the SQL text.
    d.txtLabelZ1->setText(QStringLiteral("Mesh 'A'"));
    d.OK();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    PointSpeedRecord back;
    ASSERT_TRUE(ReadPointSpeed(db, point, back));
    EXPECT_EQ(back.Z1, 20.0f);
    EXPECT_EQ(back.Z2Id, slow);
    EXPECT_EQ(back.LBLZ1, QStringLiteral("Mesh 'A'"));

    frmGear again;
    again.PointID(point);
    again.MachID(machine);
    again.Form_Load();
    EXPECT_EQ(again.cmbTuratii->currentData().toInt(), slow);
    EXPECT_EQ(again.txtLabelZ1->text(), QStringLiteral("Mesh 'A'"));
    again.txtLabelZ1->clear();
    // Without teeth there is no mesh to name, so the label box closes. The tooth box has to stay
    // open, or the count could not be entered again.
    again.txtZ1->setText(QStringLiteral("0"));
    EXPECT_FALSE(again.txtLabelZ1->isEnabled());
    EXPECT_TRUE(again.txtZ1->isEnabled());
    again.OK();
    ASSERT_TRUE(ReadPointSpeed(db, point, back));
    EXPECT_EQ(back.Z1, 0.0f);
    // An emptied label reads back as "GM" and not as an empty text.
    EXPECT_EQ(back.LBLZ1, QStringLiteral("GM"));
}

TEST_F(KinematicsDialogs, GearWithoutMateKeepsOkWithinTheToleranceOfAWholeCount)
{
    SetKinematics([](MachineKinematicsRecord &r) { r.ValueRPM = 25; });
    const qint32 point = SpeedPoint(QStringLiteral("Pinion"), 1.0f);
    frmGear d;
    d.PointID(point);
    d.MachID(machine);
    d.Form_Load();
    // A count 0.04 away from a whole number is accepted and one 0.06 away is not, so the limit
    // lies between them. The final 20 shows that OK comes back after it has been disabled.
    for (auto [text, ok] : {std::pair{"20.04", true}, std::pair{"20.06", false}, std::pair{"20", true}}) {
        SCOPED_TRACE(text);
        d.txtZ1->setText(QLatin1String(text));
        EXPECT_EQ(d.cmdOK->isEnabled(), ok);
    }
}

// ------------------------------------------------------------ label boxes

// A click into a label or name box selects its whole text, so typing replaces
// the label, as in the numeric boxes.
TEST_F(KinematicsDialogs, EnteringALabelBoxSelectsItsText)
{
    SetKinematics([](MachineKinematicsRecord &r) {
        r.ValueRPM = 25;
        r.ValueRPMs = 0.5f;
    });
    const qint32 point = SpeedPoint(QStringLiteral("P1"), 1.0f);
    QStringList errors;
    auto enter = [](QDialog &d, QLineEdit *box, const char *name) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(box->isEnabled());
        box->setText(QStringLiteral("Fan side"));
        // setText leaves nothing selected, and a click by itself only places the cursor, so a
        // selection found afterwards must come from the dialog.
        box->setCursorPosition(0);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->hasFocus() && box->selectedText() == QStringLiteral("Fan side"); }))
            << box->selectedText().toStdString();
        // Typing then replaces the label.
        QTest::keyClicks(box, QStringLiteral("Motor"));
        EXPECT_EQ(box->text(), QStringLiteral("Motor"));
        d.setFocus(); // leave the box for the next one
    };
    // There is no Form_Load call here, so showing the dialog has to load the row. Activation
    // matters because the boxes receive the focus only in an active window.
    auto open = [&errors](auto &d) {
        d.show();
        d.activateWindow();
        return QTest::qWaitForWindowActive(&d);
    };
    {
        // Each dialog lives in its own block, so it is destroyed before the next one is opened and
        // the two never compete for the focus.
        frmRefSpeed d;
        d.MachID(machine);
        ASSERT_TRUE(open(d));
        // A ratio other than 1 is needed, since at 1 the secondary label box is disabled and
        // enter() would stop at its first check.
        d.txtRPMsValue->setText(QStringLiteral("0.50"));
        enter(d, d.txtRPMLabel, "txtRPMLabel");
        enter(d, d.txtRPMsLabel, "txtRPMsLabel");
    }
    {
        frmTuratie d;
        d.PointID(point);
        ASSERT_TRUE(open(d));
        // The point was created with a coefficient of 1, which keeps Text1 disabled; 1.5 opens it.
        d.txtRPMValue->setText(QStringLiteral("1.5"));
        enter(d, d.Text1, "Text1");
    }
    {
        frmMultiply d;
        d.MachID(machine);
        ASSERT_TRUE(open(d));
        // A row's label is open once the row has a reference speed.
        for (int i = 0; i < 5; ++i) {
            d.Combo1[i]->setCurrentIndex(d.Combo1[i]->findData(ReferenceFrequencyKind::PrimaryShaft));
            enter(d, d.txtLblMult[i], "txtLblMult");
        }
    }
    {
        frmElectricMotor d;
        d.MachID(machine);
        ASSERT_TRUE(open(d));
        enter(d, d.txtLFLabel, "txtLFLabel");
        enter(d, d.txtPoleLabel, "txtPoleLabel");
        enter(d, d.txtBarslabel, "txtBarslabel");
    }
    {
        frmBelt d;
        d.MachID(machine);
        ASSERT_TRUE(open(d));
        enter(d, d.txtLblBF, "txtLblBF");
    }
    {
        ASSERT_TRUE(SavePointGear(db, point, 20, 0, QString(), QStringLiteral("GM"))); // a label once it has teeth
        frmGear d;
        d.PointID(point);
        d.MachID(machine);
        ASSERT_TRUE(open(d));
        enter(d, d.txtLabelZ1, "txtLabelZ1");
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}
