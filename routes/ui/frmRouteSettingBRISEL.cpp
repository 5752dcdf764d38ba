/*
 * Edits the Brisel settings of one direction: the constructor builds and connects the controls,
 * ShowDirectionSettings fills them from a record and TakeControls writes them back. Choosing a
 * frequency option also updates m_settings at once, together with the resolution shown.
 * ActivateSign sets a warning sign from the chosen option and the total-value low-pass filter;
 * pointing at the sign opens a text box, which closes when the pointer reaches the background. The
 * flag m_showing keeps the option handler quiet while a record is being shown.
 */
#include "routes/ui/frmRouteSettingBRISEL.h"

#include "common/formats.h"
#include "common/messages.h"
#include "database/routestore.h"
#include "routes/collectioncodes.h"
#include "routes/ui/routewidgets.h"
#include "common/programicons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Gives up to six significant digits with the decimal sign of the system: 0.5 reads 0,5 where the
// comma is used.
QString LocalNumber(double value)
{
    return QLocale::system().toString(value, 'g', 6);
}

} // namespace

// The controls are created first, then laid out, then connected, so the handlers find every widget
// they reach. UpdateControls comes last because its ActivateSign needs the option buttons, the
// filter list and the sign.
frmRouteSettingBRISEL::frmRouteSettingBRISEL(DbConnection *connection, QWidget *parent)
    : CollectionSettingsWindow(connection, parent)
{
    setObjectName(QStringLiteral("frmRouteSettingBRISEL"));
    auto combo = [this](const char *name, const QStringList &entries) { return NamedCombo(name, entries); };
    MakeFMaxButtons(optFMax, {"1600 Hz", "3200 Hz", "6400 Hz"});
    lblResolution = new QLabel(this);
    lblResolution->setObjectName(QStringLiteral("cmbRes"));
    lblResolution->setFrameShape(QFrame::Box);
    lblResolution->setMinimumWidth(48);
    lblResolution->setAlignment(Qt::AlignCenter);
    cmbBearingHPF = combo("cmbBearingHPF", BearingFilterEntries());
    cmbTotalHPF = combo("cmbTotalHPF", BriselHighPassFilters());
    cmbSpectraHPF = combo("cmbSpectraHPF", BriselHighPassFilters());
    cmbTotalLPF = combo("cmbTotalLPF", BriselTotalLowPassFilters(RouteText("Spectrum HI", 9523)));
    CheckBC = new QCheckBox(this);
    CheckBC->setObjectName(QStringLiteral("CheckBC"));
    CheckEnv = new QCheckBox(this);
    CheckEnv->setObjectName(QStringLiteral("CheckEnv"));
    imgTotalLPF = new QLabel(this);
    imgTotalLPF->setObjectName(QStringLiteral("imgTotalLPF"));
    imgTotalLPF->setPixmap(ProgramIcon(QStringLiteral("dialog-warning")).pixmap(16, 16));
    // Without a usable icon the label would be empty and leave nothing to point at, so it falls
    // back to a text mark.
    if (imgTotalLPF->pixmap().isNull())
        imgTotalLPF->setText(QStringLiteral("!"));
    // eventFilter watches the pointer for this label. Tracking is needed because Qt otherwise
    // reports moves only while a mouse button is held.
    imgTotalLPF->installEventFilter(this);
    imgTotalLPF->setMouseTracking(true);
    imgTotalLPF->hide();
    // Kept out of the layouts: the box floats over the controls, and ShowLpfWarning sizes it by
    // its line breaks and places it each time.
    txtTextWarning = new QPlainTextEdit(
        QStringLiteral("Incorrect LPF value.\nMaximum value selected \nmust be Max.Spec.Range"), this);
    txtTextWarning->setObjectName(QStringLiteral("txtTextWarning"));
    txtTextWarning->setReadOnly(true);
    txtTextWarning->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 192);"));
    txtTextWarning->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtTextWarning->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtTextWarning->hide();

    // The window tracks moves for its margins (mouseMoveEvent), the content widget for the gaps
    // between controls (eventFilter); closing the warning box depends on both.
    setMouseTracking(true);
    m_content = new QWidget(this);
    m_content->setMouseTracking(true);
    m_content->installEventFilter(this);
    // Controls created with the window as parent pass to m_content or a group box once a layout
    // there takes them.
    auto *grid = new QGridLayout(m_content);
    auto *fmax = new QGroupBox(RouteText("Max. spectrum freq.", 188), m_content);
    auto *fmaxRow = new QHBoxLayout(fmax);
    for (QRadioButton *o : optFMax)
        fmaxRow->addWidget(o);
    grid->addWidget(fmax, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("HPF"), m_content), 0, 3);
    grid->addWidget(cmbSpectraHPF, 0, 4);
    grid->addWidget(new QLabel(RouteText("Spectrum resolution", 189), m_content), 1, 0);
    auto *res = new QHBoxLayout;
    res->addWidget(lblResolution);
    res->addWidget(new QLabel(QStringLiteral("Hz"), m_content));
    res->addStretch(1);
    grid->addLayout(res, 1, 1, 1, 2);
    auto *total = new QGroupBox(RouteText("Total value", 446), m_content);
    auto *totalRow = new QHBoxLayout(total);
    totalRow->addWidget(new QLabel(QStringLiteral("HPF"), total));
    totalRow->addWidget(cmbTotalHPF);
    totalRow->addSpacing(12);
    totalRow->addWidget(new QLabel(QStringLiteral("LPF"), total));
    totalRow->addWidget(cmbTotalLPF);
    totalRow->addWidget(imgTotalLPF);
    grid->addWidget(total, 2, 0, 1, 5);
    auto *bc = new QHBoxLayout;
    bc->addWidget(CheckBC);
    bc->addWidget(new QLabel(RouteText("Collect bearing condition", 8035), m_content));
    bc->addStretch(1);
    bc->addWidget(new QLabel(QStringLiteral("HPF"), m_content));
    bc->addWidget(cmbBearingHPF);
    bc->addWidget(new QLabel(QStringLiteral("Hz"), m_content));
    grid->addLayout(bc, 4, 0, 1, 5);
    auto *env = new QHBoxLayout;
    env->addWidget(CheckEnv);
    env->addWidget(new QLabel(RouteText("Collect envelope ", 8037), m_content));
    env->addStretch(1);
    grid->addLayout(env, 5, 0, 1, 5);
    FinishLayout(m_content);

    Frame1 = MakeTriaxialNotice(QStringLiteral("Brisel"), Label7);

    setWindowTitle(RouteText("Route settings", 8002) + QStringLiteral(" - ") + QStringLiteral("Brisel"));

    for (QRadioButton *o : optFMax) {
        // toggled comes from the button losing the choice as well as from the one gaining it; only
        // the latter is handled.
        connect(o, &QRadioButton::toggled, this, [this, o](bool on) {
            if (!on || m_showing)
                return;
            const BriselFrequencyOption &option = BriselOption(o->property("index").toInt());
            // These four fields come from one option row and must stay in step; TakeControls
            // writes the same four.
            m_settings.RFmax = option.RFmax;
            m_settings.REVIV_FreqRange = option.FreqRange;
            m_settings.REVIV_Resolution = option.Resolution;
            m_settings.RResolution = option.RResolution;
            // The resolution shown is a value of its own in the option, separate from the
            // RResolution stored above.
            lblResolution->setText(LocalNumber(option.ShownResolution));
            ActivateSign();
            MarkChanged();
        });
    }
    connect(CheckBC, &QCheckBox::toggled, this, [this](bool on) {
        cmbBearingHPF->setEnabled(on);
        MarkChanged();
    });
    connect(CheckEnv, &QCheckBox::toggled, this, [this] { MarkChanged(); });
    for (QComboBox *c : {cmbTotalHPF, cmbSpectraHPF, cmbBearingHPF})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
    // A new filter makes an open warning box out of date, so it closes before the sign is judged
    // again.
    connect(cmbTotalLPF, &QComboBox::currentIndexChanged, this, [this] {
        txtTextWarning->hide();
        ActivateSign();
        MarkChanged();
    });
    UpdateControls();
}

int frmRouteSettingBRISEL::SelectedOption() const
{
    for (int i = 0; i < 3; ++i) {
        if (optFMax[i]->isChecked())
            return i;
    }
    return -1;
}

// The sign is settled after the base class has updated the controls. While m_showing is set, the
// option handler returns before its own ActivateSign, so a change of option alone would leave the
// sign as it was.
void frmRouteSettingBRISEL::UpdateControls()
{
    CollectionSettingsWindow::UpdateControls();
    ActivateSign();
}

// When BriselLpfWarning gives no answer, the sign keeps its present state.
void frmRouteSettingBRISEL::ActivateSign()
{
    if (const auto shown = BriselLpfWarning(SelectedOption(), cmbTotalLPF->currentIndex()))
        imgTotalLPF->setVisible(*shown);
}

bool frmRouteSettingBRISEL::eventFilter(QObject *watched, QEvent *event)
{
    // Enter still goes on to the label, but a move is consumed here: a label ignores moves, so Qt
    // would offer it to the parent, whose background closes the box.
    if (watched == imgTotalLPF && (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)) {
        ShowLpfWarning();
        return event->type() == QEvent::MouseMove; // not passed on to the background under the sign
    }
    if (MovesOverBackground(watched, event, m_content))
        txtTextWarning->hide();
    return CollectionSettingsWindow::eventFilter(watched, event);
}

void frmRouteSettingBRISEL::ShowLpfWarning()
{
    // Over the controls under the sign, the window keeping its size: the box
    // as large as its three lines, its right edge under the sign's.
    const QFontMetrics metrics(txtTextWarning->font());
    int widest = 0;
    const QStringList lines = txtTextWarning->toPlainText().split(QLatin1Char('\n'));
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Frame and document margin count on both sides. With a frame of 1 and a margin of 4 this is 2
    // * (1 + 4) = 10, so a widest line of 150 gives a box 162 wide.
    const int around = 2 * (txtTextWarning->frameWidth() + int(std::ceil(txtTextWarning->document()->documentMargin())));
    const QSize size(widest + around + 2, int(lines.size()) * metrics.lineSpacing() + around);
    // The bottom right corner of the sign in window coordinates, since the box is a child of the
    // window and not of the sign's group box.
    const QPoint sign = imgTotalLPF->mapTo(this, QPoint(imgTotalLPF->width(), imgTotalLPF->height()));
    // A sign ending at 300 puts a box 162 wide at 138; one ending at 100 would give -62, so the
    // box starts at 0. The inner max keeps the upper bound from falling below 0, which std::clamp
    // does not allow.
    const int left = std::clamp(sign.x() - size.width(), 0, std::max(0, width() - size.width()));
    const int top = std::clamp(sign.y() + 2, 0, std::max(0, height() - size.height()));
    txtTextWarning->setGeometry(QRect(QPoint(left, top), size));
    txtTextWarning->raise();
    txtTextWarning->show();
}

void frmRouteSettingBRISEL::mouseMoveEvent(QMouseEvent *event)
{
    // The margins around the controls are the window's background too.
    if (childAt(event->position().toPoint()) == nullptr)
        txtTextWarning->hide();
    CollectionSettingsWindow::mouseMoveEvent(event);
}

void frmRouteSettingBRISEL::ShowDirectionSettings(DirectionSettingsRecord &record)
{
    const int option = BriselOptionOfFmax(record.RFmax);
    // The earlier state is put back afterwards rather than false, so a caller that had already set
    // the flag keeps it.
    const bool showing = m_showing;
    m_showing = true; // the option's own handler stays out of it
    optFMax[option]->setChecked(true);
    m_showing = showing;
    record.RResolution = BriselOption(option).RResolution;
    lblResolution->setText(LocalNumber(BriselOption(option).ShownResolution));
    CheckBC->setChecked(record.RCollectBC);
    CheckEnv->setChecked(BriselEnvelopeTicked(record.RCollectEnv_FRange));
    // A stored value above 2 has no entry and shows blank; TakeControls then leaves the stored
    // value alone.
    cmbTotalHPF->setCurrentIndex(record.TotalHPF <= 2 ? record.TotalHPF : -1);
    cmbSpectraHPF->setCurrentIndex(record.SpectraHPF <= 2 ? record.SpectraHPF : -1);
    // Values above 7 show as the last position: 9 selects entry 7.
    cmbTotalLPF->setCurrentIndex(std::min<int>(record.TotalLPF, 7));
    // Only these three exact frequencies have a position of their own; any other value, such as
    // 500, selects entry 0.
    cmbBearingHPF->setCurrentIndex(record.NarrowAL4 == 1000 ? 1
                                   : record.NarrowAL4 == 2000 ? 2
                                   : record.NarrowAL4 == 3000 ? 3
                                                              : 0);
    // Set directly because toggled is not emitted when the tick already had this state.
    cmbBearingHPF->setEnabled(CheckBC->isChecked());
}

void frmRouteSettingBRISEL::TakeControls(DirectionSettingsRecord &record)
{
    record.RCollectBC = CheckBC->isChecked();
    record.RCollectEnv_FRange = CheckEnv->isChecked() ? BriselEnvelopeOn : BriselEnvelopeOff;
    // With no option chosen, the record keeps its four frequency fields.
    if (const int option = SelectedOption(); option >= 0) {
        const BriselFrequencyOption &o = BriselOption(option);
        record.RFmax = o.RFmax;
        record.RResolution = o.RResolution;
        record.REVIV_FreqRange = o.FreqRange;
        record.REVIV_Resolution = o.Resolution;
    }
    // An empty list reports -1, which would become 255 as a quint8, so it must not be stored. The
    // same holds for the two lists below.
    if (cmbTotalHPF->currentIndex() >= 0)
        record.TotalHPF = quint8(cmbTotalHPF->currentIndex());
    if (cmbSpectraHPF->currentIndex() >= 0)
        record.SpectraHPF = quint8(cmbSpectraHPF->currentIndex());
    if (cmbTotalLPF->currentIndex() >= 0)
        record.TotalLPF = quint8(cmbTotalLPF->currentIndex());
    // A position without a frequency of its own stores 500 Hz.
    record.NarrowAL4 = BearingFilterHz(cmbBearingHPF->currentIndex()).value_or(500.0F);
}

void frmRouteSettingBRISEL::CopyControls(DirectionSettingsRecord &copy)
{
    TakeControls(copy);
}

