/*
 * Edits the collection settings of a direction for one instrument type, on top of
 * CollectionSettingsWindow. SelectFmaxOption carries a record into the controls and TakeControls
 * carries the controls back into a record. Both rest on list positions matching stored values, so
 * the order of the list entries matters. The maximum frequency leads: resolution, range code and
 * line code are derived from the chosen option and cannot be set separately. m_showing keeps the
 * option buttons' handler from reacting while the controls are being filled.
 */
#include "routes/ui/frmRouteSetting.h"

#include "database/routestore.h"
#include "routes/collectioncodes.h"
#include "routes/ui/routewidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// The spectrum line codes of the three options: always 6,400 lines.
constexpr quint8 kLumexLineCode = 3;

// Keeps the order of AverageCountTable, because TakeControls uses the list index directly as an
// index into that table.
QStringList LumexAverageEntries()
{
    QStringList entries;
    for (qint16 count : AverageCountTable)
        entries << QString::number(count);
    return entries;
}

// A count that is not in the table leaves the selection as it was.
void LumexSelectCount(QComboBox *list, int stored)
{
    if (const auto position = AverageCountPosition(stored))
        list->setCurrentIndex(*position);
}

} // namespace

// Each row holds maximum frequency, resolution and range code. The first two always give 6,400
// lines: 200 / 0.03125, 3200 / 0.5 and 16000 / 2.5. The range codes are 0, 2 and 3, so they must
// not be confused with the option number. An option outside 0 to 2, such as the -1 of
// SelectedOption, yields the 3200 Hz row.
const LumexFrequencyOption &LumexOption(int option)
{
    static const LumexFrequencyOption options[3] = {{200, 0.03125f, 0}, {3200, 0.5f, 2}, {16000, 2.5f, 3}};
    return options[option < 0 || option > 2 ? 1 : option];
}

// Picks the smallest option that covers the stored maximum, upper limits included: 200 gives 0,
// 201 gives 1, 3200 gives 1 and 5000 gives 2. Zero, negative values and anything above 16000 fall
// back to option 1.
int LumexOptionOfFmax(float rfmax)
{
    if (rfmax > 3200 && rfmax <= 16000)
        return 2;
    if (rfmax > 200 && rfmax <= 3200)
        return 1;
    if (rfmax > 0 && rfmax <= 200)
        return 0;
    return 1;
}

// Lists are filled before their signals are connected, so building the window does not mark the
// settings as changed. UpdateControls runs last, when all controls exist.
frmRouteSetting::frmRouteSetting(DbConnection *connection, QWidget *parent)
    : CollectionSettingsWindow(connection, parent)
{
    setObjectName(QStringLiteral("frmRouteSetting"));
    auto combo = [this](const char *name, const QStringList &entries) { return NamedCombo(name, entries); };
    MakeFMaxButtons(optFMax, {"200 Hz", "3200 Hz", "16000 Hz"});
    // A label and not a list, since the resolution follows from the chosen maximum frequency.
    cmbRes = new QLabel(this);
    cmbRes->setObjectName(QStringLiteral("cmbRes"));
    cmbRes->setFrameShape(QFrame::Box);
    cmbRes->setMinimumWidth(56);
    cmbRes->setAlignment(Qt::AlignCenter);
    cmbNoSamp = combo("cmbNoSamp", LumexAverageEntries());
    Combo3 = combo("Combo3", LumexAverageEntries());
    QStringList transducers;
    // Entry and position are the same number, so the transducer number can be stored as the list
    // index.
    for (int i = 0; i <= 9; ++i)
        transducers << QString::number(i);
    cmbTrans = combo("cmbTrans", transducers);
    // The position of an entry, 0 to 3, is what RCollectEnv_FRange stores; reordering the entries
    // would change the meaning of stored settings.
    Combo1 = combo("Combo1", {QStringLiteral("1.2 - 2.2 KHz"), QStringLiteral("2.2 - 3.2 KHz"),
                              QStringLiteral("3.2 - 4.2 KHz"), QStringLiteral("3.2 - 20 KHz")});
    CheckBC = new QCheckBox(this);
    CheckBC->setObjectName(QStringLiteral("CheckBC"));
    CheckTime = new QCheckBox(this);
    CheckTime->setObjectName(QStringLiteral("CheckTime"));
    CheckEnv = new QCheckBox(this);
    CheckEnv->setObjectName(QStringLiteral("CheckEnv"));

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto band = [content](const QString &text) {
        auto *label = new QLabel(text, content);
        label->setStyleSheet(QStringLiteral("background-color: #203050; color: white; font-weight: bold; padding: 3px;"));
        return label;
    };
    column->addWidget(band(RouteText("Route settings", 8002)));
    auto *spectrum = new QGroupBox(content);
    auto *grid = new QGridLayout(spectrum);
    grid->addWidget(new QLabel(RouteText("Max. spectrum freq.", 188), spectrum), 0, 0, 1, 2);
    for (int i = 0; i < 3; ++i)
        grid->addWidget(optFMax[i], 1 + i, 0, 1, 2);
    grid->addWidget(new QLabel(RouteText("Spectrum resolution", 189), spectrum), 0, 2, 1, 2);
    grid->addWidget(cmbRes, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Hz"), spectrum), 1, 3);
    auto *bc = new QHBoxLayout;
    bc->addWidget(CheckBC);
    bc->addWidget(new QLabel(RouteText("Collect bearing condition", 8035), spectrum));
    bc->addStretch(1);
    grid->addLayout(bc, 4, 0, 1, 2);
    auto *time = new QHBoxLayout;
    time->addWidget(CheckTime);
    time->addWidget(new QLabel(RouteText("Collect time signal", 8036), spectrum));
    time->addStretch(1);
    grid->addLayout(time, 4, 2, 1, 2);
    grid->addWidget(new QLabel(RouteText("Transducer selection", 191), spectrum), 5, 0, 1, 2);
    grid->addWidget(cmbTrans, 5, 2, 1, 2);
    grid->addWidget(new QLabel(RouteText("Nos of spectrum sample", 190), spectrum), 6, 0, 1, 2);
    grid->addWidget(cmbNoSamp, 6, 2, 1, 2);
    column->addWidget(spectrum);
    column->addWidget(band(RouteText("Envelope", 8009)));
    auto *envelope = new QGroupBox(content);
    auto *envGrid = new QGridLayout(envelope);
    envGrid->addWidget(new QLabel(RouteText("Collect envelope ", 8037), envelope), 0, 0);
    envGrid->addWidget(CheckEnv, 0, 1);
    envGrid->addWidget(new QLabel(RouteText("Envelope band pass filter", 8038), envelope), 1, 0);
    envGrid->addWidget(Combo1, 1, 1);
    envGrid->addWidget(new QLabel(RouteText("Nos of spectrum sample", 190), envelope), 2, 0);
    envGrid->addWidget(Combo3, 2, 1);
    column->addWidget(envelope);
    FinishLayout(content);

    Frame1 = MakeTriaxialNotice(QStringLiteral("Lumex"), Label7);

    setWindowTitle(RouteText("Route settings", 8002) + QStringLiteral(" - ") + QStringLiteral("Lumex"));

    for (QRadioButton *o : optFMax) {
        connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
            // Choosing an option toggles two buttons. The one being switched off is ignored, as
            // are changes made by SelectFmaxOption itself.
            if (!on || m_showing)
                return;
            const LumexFrequencyOption &option = LumexOption(o->property("index").toInt());
            m_settings.RFmax = option.RFmax;
            m_settings.REVIV_FreqRange = option.FreqRange;
            m_settings.REVIV_Resolution = kLumexLineCode;
            // The record already has the new frequency here, so the refill selects the same option
            // and updates the resolution shown. MarkChanged follows once record and controls
            // agree.
            m_showing = true;
            SelectFmaxOption(m_settings);
            m_showing = false;
            MarkChanged();
        });
    }
    connect(CheckEnv, &QCheckBox::toggled, this, [this] {
        EnableEnvelope();
        MarkChanged();
    });
    for (QCheckBox *c : {CheckBC, CheckTime})
        connect(c, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    for (QComboBox *c : {Combo1, Combo3, cmbNoSamp, cmbTrans})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    UpdateControls();
}

// Returns -1 while no option is checked; TakeControls then leaves the frequency fields alone.
int frmRouteSetting::SelectedOption() const
{
    for (int i = 0; i < 3; ++i) {
        if (optFMax[i]->isChecked())
            return i;
    }
    return -1;
}

// Only the controls are locked. TakeControls still stores the envelope count while the box is
// unticked.
void frmRouteSetting::EnableEnvelope()
{
    Combo1->setEnabled(CheckEnv->isChecked());
    Combo3->setEnabled(CheckEnv->isChecked());
}

// Fills the controls and also corrects the record: resolution, range and line code are set to
// those of the option, and an out-of-range NarrowAL3 is replaced. RFmax itself is not altered
// here: a stored 5000 selects 16000 Hz and becomes 16000 only in TakeControls.
void frmRouteSetting::SelectFmaxOption(DirectionSettingsRecord &record)
{
    // The earlier value is restored at the end instead of false, because the option handler calls
    // this with the flag already set.
    const bool showing = m_showing;
    m_showing = true; // the option's own handler stays out of it
    const int option = LumexOptionOfFmax(record.RFmax);
    optFMax[option]->setChecked(true);
    record.RResolution = LumexOption(option).RResolution;
    record.REVIV_FreqRange = LumexOption(option).FreqRange;
    record.REVIV_Resolution = kLumexLineCode;
    cmbRes->setText(QLocale::system().toString(double(record.RResolution), 'g', 6));
    LumexSelectCount(cmbNoSamp, record.RSampleNos);
    // This field holds the envelope's average count. Values outside 1 to 256 become 1, so 300 is
    // shown and kept as 1.
    if (record.NarrowAL3 < 1 || record.NarrowAL3 > 256)
        record.NarrowAL3 = 1;
    LumexSelectCount(Combo3, record.NarrowAL3);
    // The list ends at 9; a higher number has no entry and leaves the selection unchanged.
    if (record.RTransdID <= 9)
        cmbTrans->setCurrentIndex(record.RTransdID);
    CheckBC->setChecked(record.RCollectBC);
    CheckTime->setChecked(record.RCollectTime);
    // The range code doubles as the on/off switch: 0 to 3 mean on with that filter, anything else
    // means off, including the 255 written by TakeControls.
    const bool envelope = record.RCollectEnv_FRange >= 0 && record.RCollectEnv_FRange <= 3;
    CheckEnv->setChecked(envelope);
    Combo1->setCurrentIndex(envelope ? record.RCollectEnv_FRange : 0);
    // Called directly because toggled is not emitted when the box already had the right state.
    EnableEnvelope();
    m_showing = showing;
}

// The record is passed on by reference, so the caller's copy receives the corrections too.
void frmRouteSetting::ShowDirectionSettings(DirectionSettingsRecord &record)
{
    SelectFmaxOption(record);
}

// The reverse of SelectFmaxOption. A list without a selection leaves its field as it was, so the
// record should hold valid settings beforehand.
void frmRouteSetting::TakeControls(DirectionSettingsRecord &record)
{
    record.RCollectBC = CheckBC->isChecked();
    record.RCollectTime = CheckTime->isChecked();
    // 255 marks the envelope as switched off, and the chosen filter is not kept in that case.
    record.RCollectEnv_FRange = CheckEnv->isChecked() && Combo1->currentIndex() >= 0 ? qint16(Combo1->currentIndex())
                                                                                       : qint16(255);
    if (Combo3->currentIndex() >= 0)
        record.NarrowAL3 = AverageCountTable[Combo3->currentIndex()];
    if (const int option = SelectedOption(); option >= 0) {
        const LumexFrequencyOption &o = LumexOption(option);
        record.RFmax = o.RFmax;
        record.RResolution = o.RResolution;
        record.REVIV_FreqRange = o.FreqRange;
        record.REVIV_Resolution = kLumexLineCode;
    }
    if (cmbNoSamp->currentIndex() >= 0)
        record.RSampleNos = AverageCountTable[cmbNoSamp->currentIndex()];
    if (cmbTrans->currentIndex() >= 0)
        record.RTransdID = quint8(cmbTrans->currentIndex());
}

// Copies the same fields as TakeControls; whatever else the target record holds stays as it is.
void frmRouteSetting::CopyControls(DirectionSettingsRecord &copy)
{
    TakeControls(copy);
}

