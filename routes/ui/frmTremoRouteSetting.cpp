/*
 * Edits the collection settings of one direction for the two TREMO families, K8 and K9, in one
 * shared window class. The constructor builds the controls and connects them,
 * ShowDirectionSettings fills them from a record, and takeInto reads them back both for the
 * direction itself and for copies. Most fields store the position in a list, so the order of the
 * entries is part of the stored data. The transducer choice and its type decide through
 * EnableEnvelope whether envelope and bearing condition are offered, and takeInto respects that.
 * For a triaxial direction StoreExtra also saves the shared fields for its group.
 */
#include "routes/ui/frmTremoRouteSetting.h"

#include "common/formats.h"
#include "common/inputfilters.h"
#include "common/messages.h"
#include "common/ui/numerictextbox.h"
#include "database/routestore.h"
#include "routes/ui/routewidgets.h"
#include "common/programicons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Position of "User Defined" in cmbTrans; it must move with the entry if that list is reordered.
constexpr int kUserDefined = 4;
// Position of "Triaxial" in cmbTrans, and also the REVIV_Transducer value stored for a triaxial
// direction.
constexpr int kTriaxialTransducer = 3;

// Formats with a point first and then swaps in the decimal sign of the system, so 0.25 reads 0,25
// where the comma is used.
QString LocalNumber(double value, int decimals)
{
    QString text = FormatNumber(value, decimals);
    const QString point = QLocale::system().decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    return text;
}

// The cases follow the order of cmbTransUnit: Acc, Vel, Displ. Any other type gives null, and the
// callers then keep the unit already shown.
const char *SensitivityUnit(int type)
{
    switch (type) {
    case 0: return "mV/g";
    case 1: return "mV/mm/s";
    case 2: return "mV/um";
    default: return nullptr;
    }
}

// A position outside the list, such as an unknown stored code, leaves the selection as it was.
void Select(QComboBox *list, int position)
{
    if (position >= 0 && position < list->count())
        list->setCurrentIndex(position);
}


} // namespace

// Widgets come first, then the frames, then the connections, and UpdateControls last. Handlers
// such as the one of cmbTrans reach widgets in several frames, so connecting them earlier could
// let them run on pointers not yet set.
TremoRouteSettingWindow::TremoRouteSettingWindow(TremoFamily family, DbConnection *connection, QWidget *parent)
    : CollectionSettingsWindow(connection, parent), m_family(family)
{
    const bool k8 = family == TremoFamily::K8;
    // The two families share the class but keep separate object names.
    setObjectName(k8 ? QStringLiteral("frmVADIZO8RouteSetting") : QStringLiteral("frmVOVIZE9RouteSetting"));
    setStyleSheet(QStringLiteral("QGroupBox { background-color: rgb(171, 195, 223); font-weight: bold; }"
                                 "QGroupBox QLabel, QGroupBox QCheckBox { font-weight: normal; }"));

    auto combo = [this](const char *name, const QStringList &entries) { return NamedCombo(name, entries); };
    auto check = [this](const char *name) {
        auto *c = new QCheckBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // Labels given a name can be found again through findChild, as showUserTransducer does for its
    // captions.
    auto label = [this](const QString &text, const char *name = nullptr) {
        auto *l = new QLabel(text, this);
        if (name)
            l->setObjectName(QLatin1String(name));
        return l;
    };
    auto readout = [&label](const char *name) {
        QLabel *l = label(QString(), name);
        l->setFrameShape(QFrame::Box);
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(48);
        l->setStyleSheet(QStringLiteral("background-color: rgb(235, 232, 215);"));
        return l;
    };
    // Warning boxes start hidden and sit in a layout row of their frame, so the frame makes room
    // when eventFilter shows one.
    auto warning = [this](const char *name, const QString &text) {
        auto *w = new QPlainTextEdit(text, this);
        w->setObjectName(QLatin1String(name));
        w->setReadOnly(true);
        w->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
        w->setMaximumHeight(56);
        w->hide();
        return w;
    };
    // Signs need tracking so that eventFilter hears of the pointer without a button held.
    auto sign = [&label](const char *name) {
        QLabel *l = label(QString(), name);
        l->setPixmap(ProgramIcon(QStringLiteral("dialog-warning")).pixmap(16, 16));
        if (l->pixmap().isNull())
            l->setText(QStringLiteral("!"));
        l->setMouseTracking(true);
        l->hide();
        return l;
    };

    // Both average lists are built from AverageCountTable, so a list position is also the index
    // takeInto uses to read the count back.
    QStringList counts;
    for (qint16 n : AverageCountTable)
        counts << QString::number(n);

    cmbFreqRange = combo("cmbFreqRange", TremoFrequencyRanges());
    Combo8 = combo("Combo8", {QStringLiteral("Hanning"), QStringLiteral("Hamming"), QStringLiteral("Kaiser-Bessel"),
                              RouteText("Rectangular", 9351)});
    cmbLines = combo("cmbLines", TremoLineCounts());
    Combo3 = combo("Combo3", {RouteText("Linear", 9352), RouteText("Exponential", 9353), RouteText("Peak-Hold", 9354)});
    ComboHP = combo("ComboHP", TremoHighPassFilters());
    Combo2 = combo("Combo2", BearingFilterEntries());
    // The captions of positions 1 and 2 depend on the family, but the positions stored in
    // REVIV_Tacho_Speed run the same way for both.
    Combo4 = combo("Combo4", {RouteText("Auto - detect", 9303), k8 ? RouteText("Tacho Std", 0) : RouteText("Internal", 9304),
                              k8 ? RouteText("Tacho Ext", 0) : RouteText("External", 9305), RouteText("Coil", 10065),
                              RouteText("Installed", 9307)});
    cmbNoSampleSpectrum = combo("cmbNoSampleSpectrum", counts);
    cmbNoSampleEnv = combo("cmbNoSampleEnv", counts);
    // REVIV_Transducer stores the position in this list; kTriaxialTransducer and kUserDefined name
    // entries 3 and 4.
    cmbTrans = combo("cmbTrans", {RouteText("Auto-detect", 10064), RouteText("Installed", 9355), RouteText("Transducer #1", 0),
                                  RouteText("Triaxial", 0), RouteText("User Defined", 9356), RouteText("Transducer #2", 0)});
    cmbTransUnit = combo("cmbTransUnit", {QStringLiteral("Acc"), QStringLiteral("Vel"), QStringLiteral("Displ")});
    Combo1 = combo("Combo1", TremoEnvelopeBands(family));

    CheckTime = check("CheckTime");
    CheckSync = check("CheckSync");
    CheckEnv = check("CheckEnv");
    CheckBC = check("CheckBC");
    CheckTransPower = check("CheckTransPower");
    CheckMeasSpeed = check("CheckMeasSpeed");
    lblCalcResolution = readout("lblCalcResolution");
    lblSpeedUnit = readout("lblSpeedUnit");
    lblSpeedUnit->setText(QStringLiteral("Hz"));
    Image1 = sign("Image1");
    imgTotalLPF = sign("imgTotalLPF");
    Label3_5 = label(QString(), "Label3_5");
    Label11 = label(QStringLiteral("Measure speed"), "Label11");
    Label13 = label(QStringLiteral("Unit"), "Label13");
    txtTransducerName = new QLineEdit(this);
    txtTransducerName->setObjectName(QStringLiteral("txtTransducerName"));
    // The same 32 characters to which takeInto cuts and pads the name.
    txtTransducerName->setMaxLength(32);
    txtSensitivity = new QLineEdit(this);
    txtSensitivity->setObjectName(QStringLiteral("txtSensitivity"));
    NumericTextBoxFilter::Install(txtSensitivity);
    const QString suffix = k8 ? QStringLiteral(" for TREMO K8.") : QStringLiteral(" for TREMO K9.");
    Text1 = warning("Text1", QStringLiteral("Warning!\nThis filter is not suitable\n") + suffix);
    txtTextWarning = warning("txtTextWarning", QStringLiteral("Warning!\nTriaxial transducer must\n be activated."));

    auto frame = [this](const char *name, const QString &title) {
        auto *g = new QGroupBox(title, this);
        g->setObjectName(QLatin1String(name));
        return g;
    };
    FrameSpectrum = frame("FrameSpectrum", QStringLiteral("Spectrum"));
    auto *spectrum = new QGridLayout(FrameSpectrum);
    spectrum->addWidget(label(QStringLiteral("Frequency range")), 0, 0);
    spectrum->addWidget(cmbFreqRange, 0, 1);
    spectrum->addWidget(label(QStringLiteral("Windows")), 0, 2);
    spectrum->addWidget(Combo8, 0, 3);
    spectrum->addWidget(label(RouteText("Spectrum lines", 9348) + QLatin1Char(' '), "Label4"), 1, 0);
    spectrum->addWidget(cmbLines, 1, 1);
    spectrum->addWidget(label(RouteText("Resolution", 9347), "lblResolution"), 1, 2);
    auto *resolution = new QHBoxLayout;
    resolution->addWidget(lblCalcResolution);
    resolution->addWidget(label(QStringLiteral("Hz")));
    resolution->addStretch(1);
    spectrum->addLayout(resolution, 1, 3);
    spectrum->addWidget(label(RouteText("Spectrum avg.", 9349), "Label3_4"), 2, 0);
    spectrum->addWidget(cmbNoSampleSpectrum, 2, 1);
    spectrum->addWidget(label(QStringLiteral("Average type")), 2, 2);
    spectrum->addWidget(Combo3, 2, 3);
    spectrum->addWidget(label(QStringLiteral("HP Filter")), 3, 0);
    spectrum->addWidget(ComboHP, 3, 1);
    auto *time = new QHBoxLayout;
    time->addWidget(CheckTime);
    time->addWidget(label(RouteText("Collect time signal", 8036), "Label2"));
    time->addStretch(1);
    spectrum->addLayout(time, 3, 2, 1, 2);
    CheckSync->hide(); // carried from the row to the row, never shown

    // An empty frame with the same title that takes the place of FrameEnvelope when EnableEnvelope
    // rules the envelope out.
    Frame2 = frame("Frame2", QStringLiteral("Envelope and Bearing Condition"));
    FrameEnvelope = frame("FrameEnvelope", QStringLiteral("Envelope and Bearing Condition"));
    // The filter on the frame notices the pointer leaving the sign for the background, which
    // closes Text1.
    FrameEnvelope->installEventFilter(this);
    FrameEnvelope->setMouseTracking(true);
    auto *envelope = new QGridLayout(FrameEnvelope);
    auto *envChecks = new QHBoxLayout;
    envChecks->addWidget(CheckEnv);
    envChecks->addWidget(label(RouteText("Collect envelope ", 8037), "Label9"));
    envChecks->addSpacing(12);
    envChecks->addWidget(CheckBC);
    envChecks->addWidget(label(RouteText("Collect bearing condition", 8035), "Label1"));
    envChecks->addStretch(1);
    envelope->addLayout(envChecks, 0, 0, 1, 4);
    envelope->addWidget(label(RouteText("Band pass filter", 9350), "Label6"), 1, 0);
    auto *band = new QHBoxLayout;
    band->addWidget(Combo1, 1);
    band->addWidget(Image1);
    envelope->addLayout(band, 1, 1);
    envelope->addWidget(label(QStringLiteral(" Filter")), 1, 2);
    auto *filter = new QHBoxLayout;
    filter->addWidget(Combo2, 1);
    filter->addWidget(label(QStringLiteral("Hz")));
    envelope->addLayout(filter, 1, 3);
    envelope->addWidget(label(RouteText("Spectrum avg.", 9349), "Label3_0"), 2, 0);
    envelope->addWidget(cmbNoSampleEnv, 2, 1);
    envelope->addWidget(Text1, 3, 0, 1, 4);
    Image1->installEventFilter(this);

    Frame1 = frame("Frame1", QStringLiteral("Vibration Transducer selection"));
    Frame1->installEventFilter(this);
    Frame1->setMouseTracking(true);
    auto *transducer = new QGridLayout(Frame1);
    transducer->addWidget(label(RouteText("Transducer", 10033), "Label8"), 0, 0);
    auto *trans = new QHBoxLayout;
    trans->addWidget(cmbTrans, 1);
    trans->addWidget(imgTotalLPF);
    transducer->addLayout(trans, 0, 1);
    transducer->addWidget(label(QStringLiteral("Name"), "Label3_7"), 0, 2);
    transducer->addWidget(txtTransducerName, 0, 3);
    transducer->addWidget(label(QStringLiteral("Sensitivity"), "Label16"), 1, 0);
    auto *sensitivity = new QHBoxLayout;
    sensitivity->addWidget(txtSensitivity, 1);
    sensitivity->addWidget(Label3_5);
    transducer->addLayout(sensitivity, 1, 1);
    auto *power = new QHBoxLayout;
    power->addWidget(CheckTransPower);
    power->addWidget(label(QStringLiteral("Power on"), "Label18"));
    transducer->addLayout(power, 1, 2);
    auto *type = new QHBoxLayout;
    type->addWidget(label(RouteText("Type", 533), "Label3_2"));
    type->addWidget(cmbTransUnit, 1);
    transducer->addLayout(type, 1, 3);
    transducer->addWidget(txtTextWarning, 2, 0, 1, 4);
    imgTotalLPF->installEventFilter(this);

    FrameSpeed = frame("FrameSpeed", QStringLiteral("Speed/Tacho sensor"));
    auto *speed = new QGridLayout(FrameSpeed);
    auto *measure = new QHBoxLayout;
    measure->addWidget(CheckMeasSpeed);
    measure->addWidget(Label11);
    speed->addLayout(measure, 0, 0);
    speed->addWidget(label(QStringLiteral("Tacho selection")), 0, 1);
    speed->addWidget(Combo4, 0, 2);
    speed->addWidget(Label13, 1, 0);
    speed->addWidget(lblSpeedUnit, 1, 1);
    Label11->installEventFilter(this);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(FrameSpectrum);
    column->addWidget(FrameEnvelope);
    column->addWidget(Frame2);
    column->addWidget(Frame1);
    column->addWidget(FrameSpeed);
    // Only one of the two envelope frames is visible at a time; EnableEnvelope swaps them.
    Frame2->hide();
    FinishLayout(content);
    setWindowTitle(RouteText("Route settings", 8002) + QStringLiteral(" - ") + (k8 ? QStringLiteral("TREMO K8")
                                                                            : QStringLiteral("TREMO K9")));

    // Edit handlers: every change marks the window changed; dependents follow.
    auto changed = [this] { MarkChanged(); };
    // These controls have nothing depending on them; those that have get handlers of their own
    // below.
    for (QComboBox *c : {Combo2, Combo3, Combo4, Combo8, ComboHP, cmbNoSampleEnv, cmbNoSampleSpectrum})
        connect(c, &QComboBox::currentIndexChanged, this, changed);
    for (QCheckBox *c : {CheckSync, CheckTime, CheckTransPower})
        connect(c, &QCheckBox::toggled, this, changed);
    connect(txtSensitivity, &QLineEdit::textChanged, this, changed);
    connect(txtTransducerName, &QLineEdit::textChanged, this, changed);
    // The text is checked once editing ends, not at each key, so a half-typed number is not
    // disturbed.
    connect(txtSensitivity, &QLineEdit::editingFinished, this, [this] { ValidateNumericText(txtSensitivity); });
    connect(CheckBC, &QCheckBox::toggled, this, [this](bool on) {
        Combo2->setEnabled(on);
        MarkChanged();
    });
    // Band and averages mean something only with the envelope ticked. The sign depends on both the
    // tick and band 0, so this handler and the one of Combo1 each work it out anew.
    connect(CheckEnv, &QCheckBox::toggled, this, [this](bool on) {
        Combo1->setEnabled(on);
        cmbNoSampleEnv->setEnabled(on);
        Image1->setVisible(on && Combo1->currentIndex() == 0);
        MarkChanged();
    });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int index) {
        Image1->setVisible(CheckEnv->isChecked() && index == 0);
        MarkChanged();
    });
    // The unit is of use only while the speed is measured.
    connect(CheckMeasSpeed, &QCheckBox::toggled, this, [this](bool on) {
        Label13->setVisible(on);
        lblSpeedUnit->setVisible(on);
        MarkChanged();
    });
    // The resolution depends on the range and the line count together, so either list refreshes
    // it.
    connect(cmbFreqRange, &QComboBox::currentIndexChanged, this, [this] {
        showResolution();
        MarkChanged();
    });
    connect(cmbLines, &QComboBox::currentIndexChanged, this, [this] {
        showResolution();
        MarkChanged();
    });
    // The choice of transducer decides both which detail fields appear and whether the envelope is
    // offered.
    connect(cmbTrans, &QComboBox::currentIndexChanged, this, [this] {
        showUserTransducer();
        EnableEnvelope();
        MarkChanged();
    });
    connect(cmbTransUnit, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An empty list reports -1, which would turn into 255 as a quint8, so only a real position
        // goes into m_settings.
        if (index >= 0)
            m_settings.REVIV_TransType = quint8(index);
        if (const char *unit = SensitivityUnit(index))
            Label3_5->setText(QLatin1String(unit));
        EnableEnvelope();
        MarkChanged();
    });
    // During construction a virtual call reaches the overrides of this class and not those of the
    // two family classes.
    UpdateControls();
}

bool TremoRouteSettingWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        // A sign shows its box; its moves are not passed on to the frame under it.
        if (watched == Image1) {
            Text1->show();
            // Enter continues to the sign, while a move stops here. The frame under the sign would
            // take a passed-on move as one over its background and close the box again.
            return event->type() == QEvent::MouseMove;
        }
        // Only K8 has this box; ShowDirectionSettings likewise shows its sign for K8 alone.
        if (watched == imgTotalLPF && m_family == TremoFamily::K8) {
            txtTextWarning->show();
            return event->type() == QEvent::MouseMove;
        }
    }
    if (MovesOverBackground(watched, event, FrameEnvelope))
        Text1->hide();
    else if (MovesOverBackground(watched, event, Frame1))
        txtTextWarning->hide();
    else if (event->type() == QEvent::MouseButtonRelease && watched == Label11) {
        Label11_Click();
    }
    return CollectionSettingsWindow::eventFilter(watched, event);
}

void TremoRouteSettingWindow::Label11_Click()
{
    MarkChanged();
}

float TremoRouteSettingWindow::CalculateResolution() const
{
    // The leading :: picks the free function. Without it the lookup would stop at this member,
    // which takes no arguments.
    return ::CalculateResolution(cmbFreqRange->currentIndex(), cmbLines->currentIndex());
}

void TremoRouteSettingWindow::showResolution()
{
    lblCalcResolution->setText(LocalNumber(CalculateResolution(), 2));
}

// The details of a transducer apply to the user-defined one only. Hiding them leaves their values
// in place, and takeInto still reads them.
void TremoRouteSettingWindow::showUserTransducer()
{
    const bool user = cmbTrans->currentIndex() == kUserDefined;
    for (QWidget *w : {static_cast<QWidget *>(txtSensitivity), static_cast<QWidget *>(CheckTransPower),
                       static_cast<QWidget *>(cmbTransUnit), static_cast<QWidget *>(Label3_5),
                       static_cast<QWidget *>(txtTransducerName)})
        w->setVisible(user);
    // These captions have no member, so they are looked up by the names given in the constructor.
    // A renamed label would be skipped without a message and stay as it was.
    for (const char *name : {"Label16", "Label18", "Label3_2", "Label3_7"})
        if (auto *l = findChild<QLabel *>(QLatin1String(name)))
            l->setVisible(user);
}

// The envelope is ruled out only for a user-defined transducer whose type is not Acc: position 4
// with Vel (1) hides it, position 4 with Acc (0) or position 1 with any type allows it. The result
// is kept for takeInto, which must not store settings from the hidden frame.
void TremoRouteSettingWindow::EnableEnvelope()
{
    m_envelopeAllowed = !(cmbTrans->currentIndex() == kUserDefined && cmbTransUnit->currentIndex() != 0);
    FrameEnvelope->setVisible(m_envelopeAllowed);
    Frame2->setVisible(!m_envelopeAllowed);
}

void TremoRouteSettingWindow::ShowDirectionSettings(DirectionSettingsRecord &record)
{
    const bool k8 = m_family == TremoFamily::K8;
    Select(cmbFreqRange, record.REVIV_FreqRange);
    Select(Combo8, record.REVIV_SP_Window);
    Select(Combo3, record.REVIV_SP_AverageType);
    Select(ComboHP, record.REVIV_SP_HI_PASS);
    CheckSync->setChecked(record.REVIV_SP_Sync != 0);

    CheckBC->setChecked(record.RCollectBC);
    // Set here as well as in the handler, because toggled is not emitted when the tick does not
    // change between two records.
    Combo2->setEnabled(record.RCollectBC);
    if (const auto position = BearingFilterPosition(record.NarrowAL4))
        Combo2->setCurrentIndex(*position);

    Select(cmbLines, record.REVIV_Resolution);
    // Called directly since the lists emit nothing when the new record selects the same positions.
    showResolution();

    // A triaxial direction has its transducer fixed: the entry is selected and the list locked.
    // The other branch must unlock it again for the next direction.
    if (record.Triaxial == 1) {
        cmbTrans->setCurrentIndex(kTriaxialTransducer);
        cmbTrans->setEnabled(false);
        imgTotalLPF->setVisible(k8);
    } else {
        imgTotalLPF->hide();
        // For K8 a stored code above 5 falls back to "Installed": 6 selects entry 1. For K9 the
        // code goes to Select unchanged.
        Select(cmbTrans, k8 && record.REVIV_Transducer > 5 ? 1 : record.REVIV_Transducer);
        cmbTrans->setEnabled(true);
    }
    Command3->setEnabled(true);
    // Repeated here because the handler of cmbTrans does not run when the selection stays the
    // same.
    showUserTransducer();

    txtSensitivity->setText(LocalNumber(record.REVIV_TransSensitivity, 3));
    Select(cmbTransUnit, record.REVIV_TransType);
    if (const char *unit = SensitivityUnit(record.REVIV_TransType))
        Label3_5->setText(QLatin1String(unit));
    CheckTransPower->setChecked(record.REVIV_Trans_Power != 0);
    // The stored name is padded with spaces, which are taken off for editing and put back by
    // takeInto.
    txtTransducerName->setText(record.REVIV_UnitName.trimmed());

    CheckMeasSpeed->setChecked(record.REVIV_MeasureRPM != 0);
    Label13->setVisible(CheckMeasSpeed->isChecked());
    lblSpeedUnit->setVisible(CheckMeasSpeed->isChecked());
    lblSpeedUnit->setText(QStringLiteral("Hz"));
    Select(Combo4, record.REVIV_Tacho_Speed);

    // Entry 0 is the fallback for a stored count that the table does not contain.
    cmbNoSampleSpectrum->setCurrentIndex(0);
    if (const auto position = AverageCountPosition(record.RSampleNos))
        cmbNoSampleSpectrum->setCurrentIndex(*position);
    // Corrects the record itself and not only the display: an envelope average count of 0 or 300
    // becomes 1.
    if (record.NarrowAL3 < 1 || record.NarrowAL3 > 256)
        record.NarrowAL3 = 1;
    if (const auto position = AverageCountPosition(record.NarrowAL3))
        cmbNoSampleEnv->setCurrentIndex(*position);

    CheckTime->setChecked(record.RCollectTime);

    // NarrowAL6 holds the band position, and a value outside the band list means no envelope.
    // takeInto writes 255 for that case.
    const bool envelope = record.NarrowAL6 >= 0 && record.NarrowAL6 < TremoEnvelopeBandCount;
    CheckEnv->setChecked(envelope);
    Combo1->setEnabled(envelope);
    cmbNoSampleEnv->setEnabled(envelope);
    // Without an envelope the list shows the band TremoNoEnvelopeBand, so ticking the envelope
    // later starts from there.
    Combo1->setCurrentIndex(envelope ? int(record.NarrowAL6) : TremoNoEnvelopeBand);
    Image1->setVisible(envelope && record.NarrowAL6 == 0);
    // A box left open for the previous direction would otherwise stay.
    Text1->hide();
    // Comes after the transducer and its type have been set, since it judges both.
    EnableEnvelope();
}

// Serves TakeControls and CopyControls, which differ only in how the transducer of a triaxial
// record is treated. Lists without a selection and texts that are not numbers leave the field of
// the record as it is.
void TremoRouteSettingWindow::takeInto(DirectionSettingsRecord &record, bool forCopy)
{
    const int range = cmbFreqRange->currentIndex();
    if (range >= 0)
        record.REVIV_FreqRange = quint8(range);
    // Maximum frequency and resolution are not entered; they follow from the chosen range.
    const MaximumFrequency fmax = TremoMaximumFrequency(range);
    record.RFmax = fmax.RFmax;
    record.RResolution = fmax.RResolution;
    // Stores a list position as one byte. The test keeps -1, an empty list, from being stored as
    // 255.
    auto position = [](QComboBox *list, quint8 &field) {
        if (list->currentIndex() >= 0)
            field = quint8(list->currentIndex());
    };
    position(cmbLines, record.REVIV_Resolution);
    position(Combo8, record.REVIV_SP_Window);
    position(Combo3, record.REVIV_SP_AverageType);
    position(ComboHP, record.REVIV_SP_HI_PASS);
    record.REVIV_SP_Sync = CheckSync->isChecked() ? 1 : 0;
    record.RCollectTime = CheckTime->isChecked();
    // A ticked envelope with band 2 stores 2; no tick, no band or a transducer that rules the
    // envelope out stores 255. ShowDirectionSettings reads the field by the same rule.
    record.NarrowAL6 = m_envelopeAllowed && CheckEnv->isChecked() && Combo1->currentIndex() >= 0
        ? float(Combo1->currentIndex())
        : 255.0F;
    // The bearing condition shares the frame with the envelope, so it is dropped too when that
    // frame is hidden, even if its box is still ticked.
    record.RCollectBC = m_envelopeAllowed && CheckBC->isChecked();
    if (const auto hz = BearingFilterHz(Combo2->currentIndex()))
        record.NarrowAL4 = *hz;
    // The table is indexed by the list position, so an empty list must not get this far.
    if (cmbNoSampleEnv->currentIndex() >= 0)
        record.NarrowAL3 = AverageCountTable[cmbNoSampleEnv->currentIndex()];
    // A copy takes the choice in the list even if the receiving record is triaxial. For the
    // direction itself a triaxial record stores 3, whatever the list shows.
    if (forCopy || record.Triaxial != 1)
        position(cmbTrans, record.REVIV_Transducer);
    else
        record.REVIV_Transducer = kTriaxialTransducer;
    // Text that cannot be read as a number keeps the earlier sensitivity.
    if (const auto sensitivity = ReadNumberText(txtSensitivity->text()))
        record.REVIV_TransSensitivity = float(*sensitivity);
    position(cmbTransUnit, record.REVIV_TransType);
    record.REVIV_Trans_Power = CheckTransPower->isChecked() ? 1 : 0;
    // The field has a fixed width of 32: "ABC" is stored as 3 letters and 29 spaces, and a longer
    // text is cut.
    record.REVIV_UnitName = txtTransducerName->text().trimmed().left(32).leftJustified(32, QLatin1Char(' '));
    record.REVIV_MeasureRPM = CheckMeasSpeed->isChecked() ? 1 : 0;
    position(Combo4, record.REVIV_Tacho_Speed);
    if (cmbNoSampleSpectrum->currentIndex() >= 0)
        record.RSampleNos = AverageCountTable[cmbNoSampleSpectrum->currentIndex()];
}

void TremoRouteSettingWindow::TakeControls(DirectionSettingsRecord &record)
{
    takeInto(record, false);
}

void TremoRouteSettingWindow::CopyControls(DirectionSettingsRecord &copy)
{
    takeInto(copy, true);
}

// Other directions have nothing more to save and count as success. For a triaxial one the
// measuring settings go out with the direction's ID, but the transducer fields are not among them.
// The result is that of the save.
bool TremoRouteSettingWindow::StoreExtra(const DirectionSettingsRecord &record)
{
    if (record.Triaxial != 1)
        return true;
    TriaxialGroupCollection group;
    group.FreqRange = record.REVIV_FreqRange;
    group.SpSync = record.REVIV_SP_Sync;
    group.SampleNos = record.RSampleNos;
    group.TachoSpeed = record.REVIV_Tacho_Speed;
    group.MeasureRPM = record.REVIV_MeasureRPM;
    group.SpWindow = record.REVIV_SP_Window;
    group.SpHiPass = record.REVIV_SP_HI_PASS;
    group.SpAverageType = record.REVIV_SP_AverageType;
    group.Resolution = record.REVIV_Resolution;
    // Here the tick and the band travel separately, unlike in the record, where 255 stands for no
    // envelope. An unticked envelope therefore still passes on its band position.
    group.Envelope = CheckEnv->isChecked();
    // An empty band list gives -1, which is raised to 0.
    group.NarrowAL6 = float(std::max(0, Combo1->currentIndex()));
    group.NarrowAL3 = record.NarrowAL3;
    return SaveTriaxialGroupCollection(Connection(), DirectionID(), group);
}

// Each of the two family windows only fixes the family; all differences are decided inside the
// shared class by m_family.
frmVADIZO8RouteSetting::frmVADIZO8RouteSetting(DbConnection *connection, QWidget *parent)
    : TremoRouteSettingWindow(TremoFamily::K8, connection, parent)
{
}

frmVOVIZE9RouteSetting::frmVOVIZE9RouteSetting(DbConnection *connection, QWidget *parent)
    : TremoRouteSettingWindow(TremoFamily::K9, connection, parent)
{
}
