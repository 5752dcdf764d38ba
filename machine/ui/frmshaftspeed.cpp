/*
 * The dialog works on a copy of the point's bearings: LoadData reads them into m_bearings, Clear
 * and ChooseFromLibrary change that copy, and OK writes it back. Two methods bring the copy to the
 * screen, UpDateListView for the rows with their sketches and Update for the details of the
 * selected row. UpDateListView silences the list's signals, so Update has to be called after it.
 * The speed is held in Hz and converted to rpm just for display.
 */
#include "machine/ui/frmshaftspeed.h"

#include "common/messages.h"
#include "database/currentdatabase.h"
#include "machine/bearingsketch.h"
#include "machine/kinematicsedit.h"
#include "machine/machinefrequencies.h"
#include "machine/ui/frmbearinglibrary.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The manufacturer text by which ChooseFromLibrary knows that no bearing was taken. The comparison
// is case-sensitive, so the spelling has to stay exactly as the library dialog gives it.
const QString kShaftspeedCancel = QStringLiteral("CaNcEl");
// The drawing area of the sketches: 675 x 615 twips at 15 twips a pixel.
const QSize kShaftspeedSketchSize(45, 41);
} // namespace

frmShaftSpeed::frmShaftSpeed(QWidget *parent) : KinematicsDialog(parent)
{
    setWindowTitle(msg("Bearing settings", 167));
    fraSpeed = new QGroupBox(msg("Shaft speed", 153), this);
    fraBearing = new QGroupBox(msg("Bearing", 152), this);
    Label17 = new QLabel(fraSpeed);
    Label17->setFrameShape(QFrame::Panel);
    Label17->setFrameShadow(QFrame::Sunken);
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = new QLabel(fraSpeed);
    ListView1 = new QTreeWidget(this);
    ListView1->setColumnCount(2);
    ListView1->setHeaderHidden(true);
    ListView1->setRootIsDecorated(false);
    ListView1->setIconSize(kShaftspeedSketchSize);
    Label14 = new QLabel(msg("Manufacturer", 174), fraBearing);
    Label15 = new QLabel(msg("Type number", 175), fraBearing);
    Label13[0] = new QLabel(fraBearing);
    Label13[1] = new QLabel(fraBearing);
    Label16 = new QLabel(fraBearing);
    Label10 = new QLabel(msg("Bearing Coef.", 168), fraBearing);
    Label11 = new QLabel(msg("Bearing Freq", 169), fraBearing);
    Label6 = new QLabel(msg("BPFO", 176), fraBearing);
    Label7 = new QLabel(msg("BPFI", 210), fraBearing);
    Label8 = new QLabel(msg("FTF", 177), fraBearing);
    Label9 = new QLabel(msg("BSF", 178), fraBearing);
    for (int k = 0; k < 4; ++k) {
        Label5[k] = new QLabel(fraBearing);
        Label12[k] = new QLabel(fraBearing);
        Label18[k] = new QLabel(fraBearing);
        Label5[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Label12[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    Command2 = new QPushButton(msg("Clear", 173), fraBearing);
    cmdLibrary = new QPushButton(msg("Library", 170), fraBearing);
    // Kept as members because Update switches Label16 between the two texts whenever another
    // bearing is shown.
    m_innerText = msg("Rotating inner race", 171);
    m_outerText = msg("Rotating outer race", 172);

    auto *speedRow = new QHBoxLayout(fraSpeed);
    speedRow->addWidget(Label17, 1);
    speedRow->addWidget(Label3);
    auto *b = new QGridLayout(fraBearing);
    b->addWidget(Label14, 0, 0);
    b->addWidget(Label13[0], 0, 1, 1, 2);
    b->addWidget(cmdLibrary, 0, 3);
    b->addWidget(Label15, 1, 0);
    b->addWidget(Label13[1], 1, 1, 1, 2);
    b->addWidget(Command2, 1, 3);
    b->addWidget(Label16, 2, 0, 1, 4);
    b->addWidget(Label10, 3, 1);
    b->addWidget(Label11, 3, 2);
    // Rows run BPFO, BPFI, FTF, BSF. Update fills Label5 and Label12 by the same index, so its
    // factors array has to keep this order.
    QLabel *heads[4] = {Label6, Label7, Label8, Label9};
    for (int k = 0; k < 4; ++k) {
        b->addWidget(heads[k], 4 + k, 0);
        b->addWidget(Label5[k], 4 + k, 1);
        b->addWidget(Label12[k], 4 + k, 2);
        b->addWidget(Label18[k], 4 + k, 3);
    }
    auto *right = new QVBoxLayout;
    right->addWidget(fraSpeed);
    right->addWidget(fraBearing);
    right->addStretch();
    right->addLayout(ButtonRow());
    auto *all = new QHBoxLayout(this);
    all->addWidget(ListView1, 1);
    all->addLayout(right, 2);

    // Covers selection changes by mouse, keyboard and SelectRow; the rebuild in UpDateListView is
    // blocked from arriving here.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { Update(); });
    connect(Command2, &QPushButton::clicked, this, &frmShaftSpeed::Clear);
    connect(cmdLibrary, &QPushButton::clicked, this, &frmShaftSpeed::ChooseFromLibrary);
    connect(cmdOK, &QPushButton::clicked, this, &frmShaftSpeed::OK);
    // This dialog's OK is written in capitals.
    cmdOK->setText(msg("OK", 10009));
    ShowLibrary = [](frmBearingLibrary &library) { library.exec(); };
}

// Sets the unit beside the shaft speed and beside each of the four frequencies. The numbers are
// left alone, so a unit change needs Update as well.
void frmShaftSpeed::setUnitTexts()
{
    Label3->setText(UnitText());
    for (QLabel *l : Label18)
        l->setText(UnitText());
}

void frmShaftSpeed::LoadData()
{
    // The unit is selected before any text is made, since the unit texts and the numbers in Update
    // both depend on it.
    SelectStoredUnit(true);
    setUnitTexts();
    DbConnection &db = *CurrentDatabase.Connection;
    PointSpeedRecord speed;
    ReadPointSpeed(db, m_pointId, speed);
    m_speed = speed.PointSpeed;
    ReadPointBearings(db, m_pointId, m_bearings);
    UpDateListView();
    Update();
}

// Counts from 1 so that 0 can mean no selection; m_bearings counts from 0, hence the i - 1 at each
// access.
int frmShaftSpeed::SelectedRow() const
{
    QTreeWidgetItem *item = ListView1->currentItem();
    return item ? ListView1->indexOfTopLevelItem(item) + 1 : 0;
}

// A row outside the list is ignored and the selection stays as it was.
void frmShaftSpeed::SelectRow(int row)
{
    if (row >= 1 && row <= ListView1->topLevelItemCount())
        ListView1->setCurrentItem(ListView1->topLevelItem(row - 1));
}

void frmShaftSpeed::UpDateListView()
{
    // Read before clear, which drops the current item.
    const int remembered = SelectedRow();
    // Without the blocker, clearing and reselecting would run Update in the middle of the rebuild,
    // while rows are missing.
    const QSignalBlocker block(ListView1);
    ListView1->clear();
    for (int i = 0; i < 4; ++i) {
        const PointBearingRecord &b = m_bearings[size_t(i)];
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, msg("Bearing", 152) + QStringLiteral(" #") + QString::number(i + 1));
        item->setText(1, b.BearProducer.trimmed() + QLatin1Char(' ') + b.BearType);
        item->setIcon(0, QIcon(QPixmap::fromImage(BearingSketchImage(kShaftspeedSketchSize, b.BallPitchRatio, b.NosOfBalls))));
    }
    ListView1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Turns the remembered row back into an index: row 3 gives index 2, and no selection gives the
    // first row.
    ListView1->setCurrentItem(ListView1->topLevelItem(remembered > 0 ? remembered - 1 : 0));
}

// Each frequency is the shaft speed times the bearing's factor. At 25 Hz a factor of 3.5 gives
// 87.50 Hz, or 25 * 3.5 * 60 = 5250 in rpm, where the shaft speed itself reads 1500. With no row
// selected the labels keep what they show.
void frmShaftSpeed::Update()
{
    const int i = SelectedRow();
    if (i < 1)
        return;
    const PointBearingRecord &b = m_bearings[size_t(i - 1)];
    const double factors[4] = {b.CoefBPFO, b.CoefBPFI, b.CoefFTF, b.CoefBSF};
    if (InRpm())
        Label17->setText(FormatFixed(double(m_speed) * 60.0, 0));
    else
        Label17->setText(FormatFixed(m_speed, 2));
    for (int k = 0; k < 4; ++k) {
        const double f = double(m_speed) * factors[k];
        Label12[k]->setText(InRpm() ? FormatGrouped(f * 60.0, 1) : FormatFixed(f, 2));
        Label5[k]->setText(FormatFixed(factors[k], 4));
    }
    Label13[0]->setText(b.BearProducer);
    Label13[1]->setText(b.BearType);
    Label16->setText(b.BearInner ? m_innerText : m_outerText);
}

void frmShaftSpeed::UnitChanged()
{
    setUnitTexts();
    Update();
}

// The stored bearing is untouched until OK. The list is rebuilt as well because the row's text and
// sketch come from the same record.
void frmShaftSpeed::Clear()
{
    const int i = SelectedRow();
    if (i < 1)
        return;
    ClearPointBearing(m_bearings[size_t(i - 1)]);
    UpDateListView();
    Update();
}

void frmShaftSpeed::ChooseFromLibrary()
{
    // With nothing selected the choice is made for the first bearing.
    const int i = std::max(SelectedRow(), 1);
    const PointBearingRecord &b = m_bearings[size_t(i - 1)];
    frmBearingLibrary library(this);
    // The library opens with the bearing's present manufacturer, model and rotating race.
    library.Manufacturer(b.BearProducer);
    library.Model(b.BearType);
    library.TipRotire(b.BearInner);
    ShowLibrary(library); // a missing library file says so and closes: "CaNcEl"
    // Tested before anything is applied, so a cancelled choice leaves m_bearings and the list as
    // they were.
    if (library.Manufacturer() == kShaftspeedCancel)
        return;
    // The factors go in the order BPFO, BPFI, FTF, BSF. The index returned says which bearing to
    // show, which need not be the one selected before.
    const int target = ApplyLibraryBearing(m_bearings, i - 1, library.Manufacturer(), library.Model(),
                                           {library.BPFO(), library.BPFI(), library.FTF(), library.BSF()},
                                           library.TipRotire());
    // Has to come before the rebuild: UpDateListView remembers the selected row and selects it
    // again, so the new target is carried over. The index counts from 0 and the row from 1.
    SelectRow(target + 1);
    UpDateListView();
    Update();
}

void frmShaftSpeed::OK()
{
    DbConnection &db = *CurrentDatabase.Connection;
    // All four bearings go in one call, including those not changed. After a failure the dialog
    // stays open with the edits still in m_bearings, so OK can be tried again.
    if (!SavePointBearings(db, m_pointId, m_bearings, 0)) {
        SaveFailed(db.LastError().description);
        return;
    }
    accept();
}
