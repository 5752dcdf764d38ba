/*
 * Edits the gear on one measuring point: the tooth count Z1, the mating point and the mesh label,
 * with Z2 worked out from both shaft speeds. Loading, choosing a mate and typing Z1 each refresh
 * the members m_s1, m_s2, m_z1, m_z2 and m_z2Id, then call Update, which writes the read-outs and
 * decides whether OK is enabled. PointID and MachID have to be set before loading, because the
 * queries use them. Speeds stay in Hz in the members; only the displayed text follows the chosen
 * unit.
 */
#include "machine/ui/frmgear.h"

#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytree.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

frmGear::frmGear(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Gear box defects", 450));
    fraGear = new QGroupBox(msg("Gear box definition", 451), this);
    QWidget *f = fraGear;
    lblLabelS1 = new QLabel(f);
    lblShaftZ1 = new QLabel(f);
    Label2 = new QLabel(QStringLiteral("X"), f);
    Label1 = new QLabel(msg("Z1", 453), f);
    txtZ1 = new QLineEdit(f);
    Label3 = new QLabel(QStringLiteral("="), f);
    lblSpeedZ1 = new QLabel(f);
    Label7 = new QLabel(msg("Frequency label Z1", 452), f);
    txtLabelZ1 = new QLineEdit(f);
    txtLabelZ1->setMaxLength(GearLabelLength);
    lblLabelS2 = new QLabel(f);
    lblShaftZ2 = new QLabel(f);
    Label5 = new QLabel(QStringLiteral("X"), f);
    Label6 = new QLabel(msg("Z2", 454), f);
    txtZ2 = new QLineEdit(f);
    // Z2 is a result, so the user changes it through Z1 or the mate, never by typing.
    txtZ2->setReadOnly(true);
    Label4 = new QLabel(QStringLiteral("="), f);
    lblSpeedZ2 = new QLabel(f);
    cmbTuratii = new QComboBox(f);
    NumericBox(txtZ1);
    LabelBox(txtLabelZ1);
    m_defaultLabel = msg("GM", 455);

    auto *g = new QGridLayout(f);
    g->addWidget(Label1, 0, 2);
    g->addWidget(Label7, 0, 5);
    // Each shaft's caption heads its column above its speed, so the two never overlap.
    g->addWidget(lblLabelS1, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    g->addWidget(lblShaftZ1, 1, 0, Qt::AlignRight);
    g->addWidget(Label2, 1, 1);
    g->addWidget(txtZ1, 1, 2);
    g->addWidget(Label3, 1, 3);
    g->addWidget(lblSpeedZ1, 1, 4);
    g->addWidget(txtLabelZ1, 1, 5);
    g->addWidget(Label6, 2, 2);
    g->addWidget(lblLabelS2, 2, 0, Qt::AlignRight | Qt::AlignBottom);
    g->addWidget(lblShaftZ2, 3, 0, Qt::AlignRight);
    g->addWidget(Label5, 3, 1);
    g->addWidget(txtZ2, 3, 2);
    g->addWidget(Label4, 3, 3);
    g->addWidget(lblSpeedZ2, 3, 4);
    g->addWidget(cmbTuratii, 3, 5);
    auto *all = new QVBoxLayout(this);
    all->addWidget(fraGear);
    all->addLayout(ButtonRow());

    connect(cmbTuratii, &QComboBox::currentIndexChanged, this, [this] {
        if (m_unitReady)
            chooseMate();
    });
    connect(txtZ1, &QLineEdit::textChanged, this, [this] {
        if (m_unitReady)
            z1Changed();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmGear::OK);
}

// Takes Hz and converts only for display: 25 Hz reads as 1500 in RPM mode and 25 in Hz mode.
QString frmGear::speedText(double hz) const
{
    return GeneralNumberText(InRpm() ? hz * 60.0 : hz, 7) + QLatin1Char(' ') + UnitText();
}

void frmGear::LoadData()
{
    // The loaded flag is the unit-ready flag: lists and boxes act only after loading.
    SelectStoredUnit(false);
    // Filling the list and the boxes emits the signals connected in the constructor; with the flag
    // down they cannot recompute from half-loaded members.
    m_unitReady = false;
    DbConnection &db = *CurrentDatabase.Connection;
    cmbTuratii->clear();
    if (const auto points = ReadMachinePointNames(db, m_machId)) {
        for (const MachinePointName &p : *points) {
            // The point itself is left out, as a gear cannot mesh with itself.
            if (p.PointID != m_pointId)
                cmbTuratii->addItem(p.Name, p.PointID);
        }
    }
    // Adding to an empty combo box selects its first item, so the selection is dropped until the
    // stored mate is looked up.
    cmbTuratii->setCurrentIndex(-1);
    PointSpeedRecord point;
    ReadPointSpeed(db, m_pointId, point);
    m_s1 = point.PointSpeed;
    m_z1 = point.Z1;
    m_z2Id = point.Z2Id;
    lblLabelS1->setText(point.PointSpeedLabel);
    txtZ1->setText(PlainNumberText(m_z1));
    txtLabelZ1->setText(point.LBLZ1);
    readMate();
    // A mate speed of zero, which is also what no mate gives, yields 0 teeth instead of a
    // calculation with a zero speed.
    m_z2 = m_s2 != 0 ? MatingGearTeeth(m_s1, m_z1, m_s2) : 0.0f;
    txtZ2->setText(PlainNumberText(m_z2));
    Update();
    // findData gives -1 when the stored mate is not in the list, which leaves the box without a
    // selection.
    cmbTuratii->setCurrentIndex(cmbTuratii->findData(m_z2Id));
    m_unitReady = true;
}

void frmGear::readMate()
{
    PointSpeedRecord mate;
    mate.PointSpeedLabel = QStringLiteral(" ");
    if (m_z2Id > 0)
        ReadPointSpeed(*CurrentDatabase.Connection, m_z2Id, mate);
    else
        mate.PointSpeed = 0;
    // With no mate the speed is 0, the value the callers test before deriving Z2.
    m_s2 = m_z2Id > 0 ? mate.PointSpeed : 0.0f;
    lblLabelS2->setText(mate.PointSpeedLabel);
}

void frmGear::Update()
{
    // Without a tooth count there is no gear, so all but the Z1 box and the two shaft captions is
    // disabled.
    const bool on = m_z1 != 0;
    for (QWidget *w : std::initializer_list<QWidget *>{lblShaftZ1, lblShaftZ2, lblSpeedZ1, lblSpeedZ2, txtLabelZ1,
                                                       txtZ2, cmbTuratii, Label1, Label2, Label3, Label4, Label5,
                                                       Label6, Label7})
        w->setEnabled(on);
    lblShaftZ1->setText(speedText(m_s1));
    lblSpeedZ1->setText(speedText(double(m_s1) * double(m_z1)));
    if (m_z2Id < 1) {
        m_z2 = 0;
        txtZ2->setText(QStringLiteral("0"));
        lblShaftZ2->setText(QStringLiteral("0 ") + UnitText());
    } else {
        lblShaftZ2->setText(speedText(m_s2));
        // Meshing gears share one frequency, so both rows should agree: 25 Hz x 40 teeth and 50 Hz
        // x 20 teeth are both 1000 Hz.
        lblSpeedZ2->setText(speedText(double(m_s2) * double(m_z2)));
    }
    cmdOK->setEnabled(GearTeethAreWhole(m_z1, m_z2));
}

void frmGear::chooseMate()
{
    // No selection carries no point key and must not replace the current mate.
    if (cmbTuratii->currentIndex() < 0)
        return;
    m_z2Id = cmbTuratii->currentData().toInt();
    readMate();
    m_z2 = m_s2 != 0 ? MatingGearTeeth(m_s1, m_z1, m_s2) : 0.0f;
    txtZ2->setText(PlainNumberText(m_z2));
    Update();
}

void frmGear::z1Changed()
{
    if (const auto v = TypedNumber(txtZ1->text()))
        m_z1 = float(*v);
    // With m_s2 at 0, m_z2 is already 0 from loading or from the last choice of mate, so it can
    // stay.
    if (m_s2 != 0)
        m_z2 = MatingGearTeeth(m_s1, m_z1, m_s2);
    txtZ2->setText(PlainNumberText(m_z2));
    Update();
}

void frmGear::UnitChanged()
{
    Update();
}

void frmGear::OK()
{
    // OK is public and can be called without the button, so the tooth-count condition is tested
    // here too.
    if (!cmdOK->isEnabled())
        return;
    DbConnection &db = *CurrentDatabase.Connection;
    // Z2 is not passed on: LoadData derives it again from the speeds.
    if (!SavePointGear(db, m_pointId, m_z1, m_z2Id, txtLabelZ1->text(), m_defaultLabel)) {
        SaveFailed(db.LastError().description);
        return;
    }
    accept();
}
