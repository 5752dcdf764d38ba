/*
 * LoadData reads the point's record into m_point and fills the boxes; Update then computes the
 * speed from the typed coefficient and the reference chosen in cmbMult. The item data of cmbMult,
 * 0 for the primary and 1 for the secondary speed, is the value that Update tests and OK stores.
 * Speeds are in Hz and are multiplied by 60 for rpm. m_filling keeps Update from running while the
 * combo box is being rebuilt.
 */
#include "machine/ui/frmturatie.h"

#include "common/messages.h"
#include "common/usersettings.h"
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

namespace {
// Limits the typing in Text1 and, once more, the text that OK saves.
constexpr int kPointLabelLength = 50; // lblPointSpeed

} // namespace

frmTuratie::frmTuratie(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Shaft speed", 153));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    txtRPMValue = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("X"), this);
    cmbMult = new QComboBox(this);
    Label1 = new QLabel(QStringLiteral("="), this);
    Label17 = new QLabel(this);
    Label17->setFrameShape(QFrame::Box);
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label17->setMinimumWidth(80);
    Label3 = new QLabel(this);
    Label4 = new QLabel(msg("Label", 161), this);
    Text1 = new QLineEdit(this);
    Text1->setMaxLength(kPointLabelLength);
    NumericBox(txtRPMValue);
    LabelBox(Text1);

    auto *line = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{txtRPMValue, Label2, cmbMult, Label1, Label17, Label3})
        line->addWidget(w);
    auto *second = new QHBoxLayout;
    second->addWidget(Label4);
    second->addWidget(Text1, 1);
    auto *all = new QVBoxLayout(this);
    all->addLayout(line);
    all->addLayout(second);
    all->addStretch();
    all->addLayout(ButtonRow());
    resize(377, 181); // 5655 x 2715 twips
    setFixedSize(size());

    connect(txtRPMValue, &QLineEdit::textChanged, this, &frmTuratie::Update);
    // Clearing and refilling the box changes its index too, so the flag holds Update back until
    // LoadData has set the stored reference.
    connect(cmbMult, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_filling)
            Update();
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmTuratie::OK);
}

void frmTuratie::showEvent(QShowEvent *event)
{
    KinematicsDialog::showEvent(event);
    // Set after the base class has handled the event, so that the coefficient has the focus when
    // the dialog appears.
    txtRPMValue->setFocus();
}

void frmTuratie::LoadData()
{
    const UserSettings &settings = UserSettings::Instance();
    // Stored positions are in twips, 15 to a pixel: 300 twips give pixel 20.
    move(settings.PositionTwips(QStringLiteral("frmTuratie"), UserSettings::Edge::Left, 20) / 15,
         settings.PositionTwips(QStringLiteral("frmTuratie"), UserSettings::Edge::Top, 20) / 15);
    SelectStoredUnit(true);
    Label3->setText(UnitText());
    ReadPointSpeed(*CurrentDatabase.Connection, m_pointId, m_point);
    m_filling = true;
    cmbMult->clear();
    cmbMult->addItem(m_point.LblRPM, 0);
    // With a ratio of 1 the secondary speed equals the primary, so it is not offered as a choice.
    if (m_point.ValueRPMs != 1.0f)
        cmbMult->addItem(m_point.LblRPMs, 1);
    // The primary speed stays chosen when the stored reference is not in the box, as findData then
    // returns -1.
    cmbMult->setCurrentIndex(0);
    const int stored = cmbMult->findData(int(m_point.PointSpeedRef));
    if (stored >= 0)
        cmbMult->setCurrentIndex(stored);
    m_filling = false;
    txtRPMValue->setText(PlainNumberText(m_point.PointSpeedCoef));
    // Needed besides the setText above, because textChanged is not emitted when the text stays the
    // same.
    Update();
}

void frmTuratie::Update()
{
    bool ok = false;
    const int r = cmbMult->currentData().toInt(&ok);
    // An empty box has no item data, so the conversion fails and nothing is recomputed.
    if (!ok || (r != 0 && r != 1))
        return;
    const auto c = TypedNumber(txtRPMValue->text());
    if (c) {
        // The secondary speed is a ratio of the primary. A coefficient of 1.5 on a primary of 25
        // Hz with ratio 2 gives 1.5 * 25 * 2 = 75 Hz, or 4500 rpm. If the text is not a number,
        // Label17 keeps its last value.
        double speed = *c * double(m_point.ValueRPM);
        if (r == 1)
            speed *= double(m_point.ValueRPMs);
        Label17->setText(InRpm() ? FormatGrouped(speed * 60.0, 2) : FormatGrouped(speed, 3));
    }
    // At a coefficient of 1 the shaft turns at the reference speed and takes its label, which is
    // then not editable.
    if (!c || *c == 1.0) {
        Text1->setText(r == 0 ? m_point.LblRPM : m_point.LblRPMs);
        Text1->setEnabled(false);
    } else {
        Text1->setText(m_point.lblPointSpeed);
        Text1->setEnabled(true);
    }
}

void frmTuratie::UnitChanged()
{
    Label3->setText(UnitText());
    Update();
}

void frmTuratie::OK()
{
    double c = 0;
    if (!RequireNumber(txtRPMValue, msg("Shaft speed", 153), c))
        return;
    const quint8 r = quint8(cmbMult->currentData().toInt());
    DbConnection &db = *CurrentDatabase.Connection;
    // Text1 is saved even when disabled, so at a coefficient of 1 the reference speed's label is
    // stored for the point.
    if (!SavePointSpeed(db, m_pointId, float(c), r, Text1->text().trimmed().left(kPointLabelLength))) {
        SaveFailed(db.LastError().description);
        return;
    }
    accept();
}
