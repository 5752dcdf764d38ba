// The spectrum window: creation, loading of a measurement, display unit and
// scale, the redraw, the caption, the overlays and closing.

#include "spectrum/ui/frmspectru.h"

#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/ui/keypreview.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/units.h"
#include "common/commandbarcontrol.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementannotations.h"
#include "database/measurementheader.h"
#include "database/measurementsettings.h"
#include "database/readsnapshot.h"
#include "database/spectrumstore.h"
#include "spectrum/peakinterpolation.h"
#include "spectrum/peaklist.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/plotoverlay.h"
#include "spectrum/peaksearch.h"
#include "spectrum/shaftspeed.h"
#include "spectrum/spectrumanalysis.h"
#include "database/hierarchyrecords.h"
#include "database/ui/frmPictView.h"
#include "machine/defecttoolbox.h"
#include "machine/ui/frmeditangle.h"
#include "machine/ui/frmlistspec.h"
#include "spectrum/ui/spectrumwindows.h"
#include "common/programicons.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

DbConnection &SpectruDb()
{
    return *CurrentDatabase.Connection;
}

bool Finite(float v)
{
    return std::isfinite(v);
}

} // namespace

// --- creation and load --------------------------------------------------------------

frmSpectru::frmSpectru(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    RegisterOpenWindow(this);
    InstallSpectrumWindowLink();
    // Creation: flags and defaults are those of SpectrumWindowState.
    Form_Load();

    const int harmonics = std::clamp(ProgramSettings.ShaftSpeedHarmonics, 0, MaxHarmonics);
    D.Overlays.lblHar.assign(size_t(harmonics) + 1, OverlayLabel{});
    D.Overlays.LineHar.assign(size_t(harmonics) + 1, OverlayLine{});
    D.Overlays.LineSide.assign(1, OverlayLine{});
    V.IsMetric = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    V.ShowGrid = UserSettings::Instance().Get(UserKey::SpectrumShowGrid);
    V.MainCursorMode = StoredMainCursorMode();
    // A new cursor mode places the cursor again and redoes its read-out.
    connect(&UserSettings::Instance(), &UserSettings::Changed, this, [this](const SettingKey *key) {
        if (key != &UserKey::MainCursorMove)
            return;
        V.MainCursorMode = StoredMainCursorMode();
        if (D.Geometry.Drawn)
            SetCursor(Cursor());
    });
}

frmSpectru::~frmSpectru() = default;

void frmSpectru::Form_Load()
{
    // The window paints all of its own area (the tool bar's background under
    // the tool bar), so the frame around it is not repainted with the tool bar.
    setAutoFillBackground(true);
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setIconSize(QSize(16, 16));
    struct ButtonInfo
    {
        int index;
        const char *icon;
        const char *tip;
        qint32 message;
    };
    const ButtonInfo buttons[] = {
        {1, "view-statistics", "Spectrum", 33},       {2, "media-playlist-shuffle", "Timesignal", 10047},
        {3, "", "", 0},                                {4, "x-office-document", "Send to RTF Editor", 9519},
        {5, "x-office-spreadsheet", "Excel", 0},       {6, "media-playback-start", "Play Sound", 9526},
        {8, "applications-system", "Tools", 0},
    };
    for (const ButtonInfo &b : buttons) {
        if (b.index == 8)
            m_toolbar->addSeparator();
        QAction *a = m_toolbar->addAction(ProgramIcon(QString::fromLatin1(b.icon)),
                                          GetMessageText(QString::fromLatin1(b.tip), b.message));
        a->setToolTip(GetMessageText(QString::fromLatin1(b.tip), b.message));
        m_buttons[b.index] = a;
    }
    // Buttons 1 and 2 show pressed while their plot is drawn.
    m_buttons[1]->setCheckable(true);
    m_buttons[2]->setCheckable(true);
    connect(m_buttons[1], &QAction::triggered, this, [this] {
        V.ZoomMode = ZoomModeKind::None;
        V.TypeGrafic = V.ShowENSpectrum ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum;
        Desenare(0);
        ShowPlotKindButtons();
    });
    // Button 3 is a spacer.
    m_buttons[3]->setEnabled(false);
    connect(m_buttons[4], &QAction::triggered, this, [this] { Send2WordReport(); });
    connect(m_buttons[5], &QAction::triggered, this, [this] { Send2Excel(); });
    connect(m_buttons[6], &QAction::triggered, this, [this] { ShowPlayer(); });
    connect(m_buttons[8], &QAction::triggered, this, [this] {
        V.ZoomMode = ZoomModeKind::None;
        unsetCursor();
        ShowZoomTool();
    });
    connect(m_buttons[2], &QAction::triggered, this, [this] {
        V.ZoomMode = ZoomModeKind::None;
        if (R.TimeSampleCount > 0) {
            V.TypeGrafic = SpectrumPlotKind::TimeSignal;
            Desenare(0);
        }
        ShowPlotKindButtons();
    });
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("txtComment"));
    m_comment->setReadOnly(GraphViewActive);
    // The comment box takes the keys only when clicked into; the plot has them first.
    m_comment->setFocusPolicy(Qt::ClickFocus);
    m_comment->installEventFilter(this);
    connect(m_comment, &QLineEdit::textEdited, this, &frmSpectru::txtComment_Change);
    m_toolbar->addWidget(m_comment);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setReadOnly(true);
    m_pathItem = m_toolbar->addWidget(m_path);
    m_pathItem->setVisible(false);

    m_pic = new PictureBox(this);
    m_pic->setObjectName(QStringLiteral("picSpectru"));
    m_pic->setMouseTracking(true);
    m_pic->setFocusPolicy(Qt::StrongFocus);
    m_pic->installEventFilter(this);
    m_pic->setOverlay([this](PlotCanvas &canvas) { PaintOverlays(canvas); });
    m_pic->hide();
    installEventFilter(this);
    m_toolbar->installEventFilter(this);
    // Every key reaches the window before its controls, but for the comment box's.
    KeyPreview::Install(this, [this](QKeyEvent *key) { return WindowKey(key); })->Except(m_comment);

    // The zoom tool panel that slides in at the right edge of the plot.
    m_zoomTool = new QFrame(m_pic);
    m_zoomTool->setObjectName(QStringLiteral("picZoomTool"));
    m_zoomTool->setFrameShape(QFrame::Box);
    m_zoomTool->setAutoFillBackground(true);
    // Amplitude band, frequency band, rectangle, the whole view.
    static const char *const kZoomIcons[] = {"zoom-fit-height", "zoom-fit-width", "zoom-select", "zoom-original"};
    static const char16_t *const kZoomSigns[] = {u"\u2195", u"\u2194", u"\u25AD", u"1:1"};
    static const char *const kZoomTips[] = {"Amplitude zoom", "Frequency zoom", "Zoom", "Reset zoom"};
    for (int i = 0; i < 4; ++i) {
        // The program's picture where there is one, else a sign of the zoom's direction.
        const QIcon icon = ProgramIcon(QString::fromLatin1(kZoomIcons[i]));
        auto *b = !icon.isNull() ? new QPushButton(icon, QString(), m_zoomTool)
                                 : new QPushButton(QString::fromUtf16(kZoomSigns[i]), m_zoomTool);
        b->setObjectName(QStringLiteral("cmdZoom%1").arg(i));
        b->setToolTip(QString::fromLatin1(kZoomTips[i]));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdZoom_Click(i); });
        m_zoomButtons.append(b);
    }
    for (int i = 0; i < 10; ++i) {
        auto *b = new QPushButton(QStringLiteral("X%1").arg(i + 1), m_zoomTool);
        b->setObjectName(QStringLiteral("cmdHarmonic%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdHarmonic_Click(i); });
        m_harmonicButtons.append(b);
    }
    m_maximum = new QPushButton(QStringLiteral("MAX"), m_zoomTool);
    m_maximum->setObjectName(QStringLiteral("cmdMaximum"));
    m_maximum->setFocusPolicy(Qt::NoFocus);
    m_maximum->setFixedWidth(40);
    connect(m_maximum, &QPushButton::clicked, this, &frmSpectru::cmdMaximum_Click);
    m_slide = new QPropertyAnimation(m_zoomTool, "pos", this);
    ArrangeZoomTool();
    m_zoomTool->hide();

    // Load step.
    const UserSettings &settings = UserSettings::Instance();
    auto colour = [&settings](const ColourKey &key) { return ResolveColour(settings.Get(key)); };
    V.ColorHarmonics = colour(UserKey::SpectrumColorHarmonics);
    V.ColorSidebands = colour(UserKey::SpectrumColorSidebands);
    V.ColorBearing = colour(UserKey::SpectrumColorBearing);
    V.ColorAxisBack = colour(UserKey::SpectrumColorAxisBack);
    V.ColorAxisFont = colour(UserKey::SpectrumColorAxisFont);
    V.ColorSpectruBack = colour(UserKey::SpectrumColorSpectruBack);
    V.ColorSpectruLine = colour(UserKey::SpectrumColorSpectruLine);
    V.ColorBaseLine = colour(UserKey::SpectrumColorBaseLine);
    V.ColorGrid = colour(UserKey::SpectrumColorGrid);
    V.ColorOverall = colour(UserKey::SpectrumColorOverall);
    V.ColorCursor = colour(UserKey::SpectrumColorCursor);
    V.SpectruDrawWidth = settings.Get(UserKey::SpectruDrawWidth);
    V.StorageDateText = GetMessageText(QStringLiteral("Storage date"), 313);
    V.OrdinalStText = GetMessageText(QStringLiteral("st"), 314);
    V.OrdinalNdText = GetMessageText(QStringLiteral("nd"), 315);
    V.OrdinalRdText = GetMessageText(QStringLiteral("rd"), 316);
    V.BestShaftSpeedText = GetMessageText(QStringLiteral("Best shaft speed"), 317);
    V.OverallText = GetMessageText(QStringLiteral("Overall"), 81);
    SetFrequencyInHz(settings.Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz);
    SpectrumLinkLevel = settings.Get(UserKey::SpectrumLinkLevel);
    SpectrumHarmonicCount = settings.Get(UserKey::SpectrumHarmonicCount);
    SpectrumSidebandCount = settings.Get(UserKey::SpectrumSidebandCount);
    setWindowTitle(GetMessageText(QStringLiteral("Spectrum"), 33));
    m_noDataText = GetMessageText(QStringLiteral("No data"), 265);
    if (TheWindowOpener() == nullptr) {
        resize(640, 360);
    } else if (!V.IsQuickView) {
        const QSize client = MainClientSize();
        resize(int(std::nearbyint(0.48 * client.width())), client.height() / 3);
    }
    ShowButton(1, false);
    ShowButton(2, false);
    ShowButton(6, false);
    ShowButton(8, false);
    V.TypeGrafic = SpectrumPlotKind::Spectrum;
    m_loaded = true;
}

QAction *frmSpectru::ToolbarButton(int index) const
{
    if (index < 1 || index > 8)
        return nullptr;
    return m_buttons[index];
}

QWidget *frmSpectru::picZoomTool() const
{
    return m_zoomTool;
}

bool frmSpectru::IsPlotHidden() const
{
    return m_plotHidden;
}

void frmSpectru::SetPlotHidden(bool hidden)
{
    // The window's own painting (the empty-plot text) shows only where the
    // plot is hidden: it is painted again only when that changes.
    const bool changed = hidden != m_plotHidden || m_pic->isHidden() != hidden;
    m_plotHidden = hidden;
    if (!changed)
        return;
    m_pic->setVisible(!hidden);
    update();
}

// The tool bar across the top and the plot below it are placed here, not by a
// layout. A layout would pass each relayout of the tool bar (its buttons come
// and go with the time signal of the date shown) up to the window frame, which
// then works out its limits and its elided title again and repaints its frame.
// The tool bar is given a fixed size, so that its relayouts stop at itself; the
// window's own limits are the tool bar's, as a layout would give, and the frame
// hears of them only when they change (BarHintsChanged).
void frmSpectru::PlaceBars()
{
    const int top = m_toolbar->sizeHint().height();
    m_toolbar->setFixedSize(width(), top);
    m_toolbar->move(0, 0);
    m_pic->setGeometry(0, top, width(), std::max(1, height() - top));
}

QSize frmSpectru::sizeHint() const
{
    if (m_toolbar == nullptr)
        return QWidget::sizeHint();
    return m_toolbar->sizeHint().expandedTo(m_toolbar->minimumSizeHint());
}

QSize frmSpectru::minimumSizeHint() const
{
    if (m_toolbar == nullptr)
        return QWidget::minimumSizeHint();
    // A box layout's minimum for the tool bar: its minimum hint along a
    // direction its size policy lets it shrink, its size hint along the other.
    const QSizePolicy policy = m_toolbar->sizePolicy();
    const QSize hint = m_toolbar->sizeHint();
    const QSize least = m_toolbar->minimumSizeHint();
    return {(policy.horizontalPolicy() & QSizePolicy::ShrinkFlag) ? least.width() : std::max(hint.width(), least.width()),
            (policy.verticalPolicy() & QSizePolicy::ShrinkFlag) ? least.height()
                                                                 : std::max(hint.height(), least.height())};
}

// A tool-bar button shown or hidden with its action. The bar's layout shows
// and hides the buttons of its actions while it places them, and a button
// shown or hidden during that run asks the bar for another one: the bar would
// be laid out again at the next turn of the event loop (and the buttons just
// shown painted again) with nothing changed. The button is shown or hidden
// here instead, with the bar's layout held meanwhile (a button shown lays its
// bar out at once), so that the one run the action asked for finds every
// button as it should be.
void frmSpectru::ShowButton(int index, bool shown)
{
    QAction *action = m_buttons[index];
    if (action->isVisible() == shown)
        return;
    QLayout *layout = m_toolbar->layout();
    const bool enabled = layout != nullptr && layout->isEnabled();
    if (enabled)
        layout->setEnabled(false);
    action->setVisible(shown);
    if (QWidget *button = m_toolbar->widgetForAction(action))
        button->setVisible(shown);
    if (enabled)
        layout->setEnabled(true);
}

void frmSpectru::BarHintsChanged()
{
    if (m_toolbar->sizeHint().height() != m_toolbar->height() && m_loaded) {
        PlaceBars();
        Desenare(0);
    }
    // The frame reads the window's size hint whenever it needs it, but keeps
    // its minimum until told.
    const QSize least = minimumSizeHint();
    if (least != m_barMinimum) {
        m_barMinimum = least;
        updateGeometry();
    }
}

void frmSpectru::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_loaded)
        return;
    // While it becomes maximised, the frame resizes the window more than once,
    // not always in its final state: the path box follows the settled state.
    QMetaObject::invokeMethod(this, &frmSpectru::ShowPathWhileMaximised, Qt::QueuedConnection);
    PlaceBars();
    m_zoomTool->hide();
    V.ZoomMode = ZoomModeKind::None;
    Desenare(0);
}

void frmSpectru::ShowPathWhileMaximised()
{
    // Inside the main window it is the window's frame that is maximised.
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    const bool maximised = frame != nullptr ? frame->isMaximized() : isMaximized();
    if (maximised) {
        m_path->setText(R.PlantName + QStringLiteral("\\") + R.MachineName + QStringLiteral("\\") + R.PointName +
                        QStringLiteral("\\") + R.DirectionName);
        // As wide as its text, leaving the comment box at least half the bar.
        const int wanted = m_path->fontMetrics().horizontalAdvance(m_path->text()) + 4 * m_path->fontMetrics().averageCharWidth();
        m_path->setFixedWidth(std::max(1, std::min(wanted, width() / 2)));
    }
    m_pathItem->setVisible(maximised);
}

bool frmSpectru::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && isWindow())
        Form_Activate();
    if (event->type() == QEvent::ParentChange) {
        // Inside the main window's frame the sub-window tells when it becomes active.
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
            connect(frame, &QMdiSubWindow::windowStateChanged, this, &frmSpectru::FrameStateChanged,
                    Qt::UniqueConnection);
        }
    }
    return QWidget::event(event);
}

void frmSpectru::FrameStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState)
{
    if ((newState & Qt::WindowActive) && !(oldState & Qt::WindowActive))
        Form_Activate();
}

void frmSpectru::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

void frmSpectru::Form_Activate()
{
    SetFrequencyInHz(UserSettings::Instance().Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz);
    RefreshListe();
    UpDateToolBarSpectru();
    emit Activated();
}

void frmSpectru::closeEvent(QCloseEvent *event)
{
    if (V.IsTrendSpectrum || V.IsQuickView) {
        event->ignore();
        return;
    }
    SaveComments();
    // Marks the store refused are tried once more.
    for (quint8 kind = 1; kind <= 3; ++kind) {
        if (MarksPending(kind))
            ChangeMarks(kind, [](const QString &stored) { return stored; });
    }
    m_peakSource.reset();
    D.PeakFrequencies.clear();
    D.PeakAmplitudes.clear();
    D.EnvelopePeakFrequencies.clear();
    D.EnvelopePeakAmplitudes.clear();
    R.SpectrumLines.clear();
    R.BaselineLines.clear();
    R.TimeSamples.clear();
    R.EnvelopeLines.clear();
    R.EnvelopeBaselineLines.clear();
    event->accept();
    int open = 0;
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (w == this || !IsUnloaded(w))
            ++open;
    }
    if (open <= 1) {
        UserSettings::Instance().Set(UserKey::SpectrumShowGrid, V.ShowGrid);
        EnableGapBox(false);
        DescriptionShown = false;
        // The shared tool windows of the spectrum windows close with the last one.
        UnloadServingWindows(ServingWindowKind::TextEditor);
        UnloadServingWindows(ServingWindowKind::Notepad);
        UnloadWindowsOf<frmEditAngle>();
        UnloadWindowsOf<frmListSpec>();
        UnloadWindowsOf<frmPictView>();
        UnloadServingWindows(ServingWindowKind::BearingGauge);
        UnloadServingWindows(ServingWindowKind::SpectrumColours);
        if (LastSpectrumWindow() == this)
            SetLastSpectrumWindow(nullptr);
        // The spectrum tools go grey; the rest of the bar, the Window menu's
        // entries of the windows still open included, stays as it is.
        WindowOpener *opener = TheWindowOpener();
        if (CommandBarControl *bar = opener != nullptr ? opener->CommandTools() : nullptr) {
            for (const char *tool : {"butNotepad", "butDefectList", "butFrequencyList", "butFineSpeedAdjust"})
                bar->SetEnabled(QStringLiteral("bandToolSpectru"), QString::fromLatin1(tool), false);
        }
    }
}

// --- properties with more than a store ---------------------------------------------

void frmSpectru::setFStart(float v)
{
    if (!(v > 0)) {
        V.FStart = 0;
        return;
    }
    V.FStart = R.SpecLBanda > 0 ? float(std::floor(double(v) / R.SpecLBanda + 1e-6) * R.SpecLBanda) : v;
}

void frmSpectru::setFEnd(float v)
{
    RangeEndRef() = v;
}

float frmSpectru::SavedShaftSpeed() const
{
    return V.TypeGrafic == SpectrumPlotKind::Envelope ? R.EnvelopeSavedShaftSpeed : R.SavedShaftSpeed;
}

void frmSpectru::setSavedShaftSpeed(float v)
{
    if (V.TypeGrafic == SpectrumPlotKind::Envelope)
        R.EnvelopeSavedShaftSpeed = v;
    else
        R.SavedShaftSpeed = v;
}

void frmSpectru::setIsZoom(bool v)
{
    V.IsZoom = v;
    EnableHarmonicButtons();
    // A time signal keeps its range: nothing to redraw.
    if (V.TypeGrafic == SpectrumPlotKind::Spectrum || V.TypeGrafic == SpectrumPlotKind::Envelope) {
        float &start = RangeStartRef();
        float &end = RangeEndRef();
        if (v) {
            V.SavedRangeStart = start;
            V.SavedRangeEnd = end;
            start = V.FineRangeStart;
            end = V.FineRangeEnd;
        } else {
            start = V.SavedRangeStart;
            end = V.SavedRangeEnd;
        }
        Desenare(0);
    }
    // A quick-view pane takes the keys of the fine adjustment at once: the
    // quick view comes forward and the plot gets the focus.
    if (V.IsQuickView) {
        for (QWidget *quickView : OpenWindowsOfKind(ChildWindowKind::QuickView))
            quickView->setFocus();
        m_pic->setFocus();
    }
}

void frmSpectru::ShowPlotKindButtons()
{
    // A click on a button toggles its check: the plot kind shown decides.
    const bool timeSignal = V.TypeGrafic == SpectrumPlotKind::TimeSignal;
    const bool drawn = D.Geometry.Drawn;
    m_buttons[1]->setChecked(drawn && !timeSignal);
    m_buttons[2]->setChecked(drawn && timeSignal);
}

void frmSpectru::EnableHarmonicButtons()
{
    // The harmonics of the shaft speed have no place on a time signal, nor
    // while the view is held around the speed cursor.
    const bool enabled = !V.IsZoom && V.TypeGrafic != SpectrumPlotKind::TimeSignal;
    for (QPushButton *b : m_harmonicButtons)
        b->setEnabled(enabled);
    m_maximum->setEnabled(enabled);
}

void frmSpectru::setFindBestShaftSpeed(float &speed)
{
    // The caller's speed takes the start of the search: the real shaft speed,
    // or the highest line's frequency for a speed of 0.
    const std::optional<ShaftSpeedEstimate> e = EstimateShaftSpeed(V.TypeGrafic, speed, V.RealShaftSpeed,
                                                                   R.SpectrumLines, R.SpecLBanda, V.TipUnit,
                                                                   V.TipAverage);
    if (e) {
        V.FindBestShaftSpeed = e->Speed;
        V.FindBestShaftSpeedFound = e->Calculated;
    }
}

void frmSpectru::setCursorShaftSpeed(float v)
{
    V.CursorShaftSpeed = v;
    if (V.TypeGrafic == SpectrumPlotKind::Spectrum)
        SpeedCursorSP();
    else if (V.TypeGrafic == SpectrumPlotKind::Envelope)
        SpeedCursorEN();
}

namespace {

// The fine-adjustment range around the speed cursor.
void SpeedZoomAround(SpectrumView &v, float span, float df)
{
    const SpeedZoom zoom = SpeedZoomWindow(v.CursorShaftSpeed, df, span);
    v.FineRangeStart = zoom.Start;
    v.FineRangeEnd = zoom.End;
}

} // namespace

// The shaft-speed line at x, from the top to the bottom of the plot, shown as it was.
void frmSpectru::PlaceShaftSpeedLine(float x)
{
    const SpectrumPlotGeometry &g = D.Geometry;
    D.Overlays.LineShaftSpeed =
        OverlayLine{D.Overlays.LineShaftSpeed.Visible, x, g.MarginTop, x, g.ScaleHeight - g.MarginBottom,
                    V.ColorCursor, 1};
}

// The speed is kept within 0..span; a speed of 0 then becomes the point's own
// speed as the defect table is built for it, and the fine-adjustment range
// lies around that speed.
void frmSpectru::SpeedCursorSP()
{
    V.CursorShaftSpeed = ClampShaftSpeed(V.CursorShaftSpeed, V.SpectrumSpan);
    RebuildDefectTable();
    SpeedZoomAround(V, V.SpectrumSpan, R.SpecLBanda);
    PlaceSpeedCursor(false);
}

void frmSpectru::SpeedCursorEN()
{
    V.CursorShaftSpeed = ClampShaftSpeed(V.CursorShaftSpeed, V.EnvelopeSpan);
    RebuildDefectTable();
    SpeedZoomAround(V, V.EnvelopeSpan, R.EnvelopeLineSpacing);
    PlaceSpeedCursor(true);
}

// The speed line, its label, the handle under the plot with its tool tip and,
// in the fine speed adjustment, the estimate of the peak at the speed.
void frmSpectru::PlaceSpeedCursor(bool envelope)
{
    SpectrumOverlays &o = D.Overlays;
    const SpectrumPlotGeometry &g = D.Geometry;
    const float s = V.CursorShaftSpeed;
    const float x = envelope ? GetX_EN(s) : GetX_SP(s);
    PlaceShaftSpeedLine(x);
    if (V.IsZoom)
        PlaceSpeedEstimate(envelope);

    o.lblCurShaftSpeed.Caption =
        FrequencyInHz() ? FormatNumber(s, 3) + QStringLiteral(" ") + HzText()
                        : FormatNumber(double(s) * 60, 1, true) + QStringLiteral(" ") + RpmText();
    SizeLabel(o.lblCurShaftSpeed);
    o.lblCurShaftSpeed.Left = std::max(0.0, x - o.lblCurShaftSpeed.Width / 2);
    // Near the top of the plot, 3.5 of its own heights down.
    o.lblCurShaftSpeed.Top = 3.5 * o.lblCurShaftSpeed.Height;
    o.lblCurShaftSpeed.BackColor = V.ColorSpectruBack;

    // The handle's tool tip names the shaft as the defect table does.
    V.SpeedCursorText = D.DefectTable.size() > DefectEntry::ShaftSpeed
        ? D.DefectTable[DefectEntry::ShaftSpeed].Label
        : QString();
    o.SpeedHandleTip = V.SpeedCursorText + QStringLiteral(" = ") + o.lblCurShaftSpeed.Caption;
    constexpr double kHandleWidth = 150, kHandleHeight = 120;
    o.Image1 = OverlayShape{g.Drawn, x - kHandleWidth / 2, g.ScaleHeight - g.MarginBottom + 300, kHandleWidth,
                            kHandleHeight, V.ColorCursor, 1, true};
    // The step arrows beside the handle keep their visibility (the pointer on the handle shows them).
    constexpr double kArrow = 150;
    const bool arrows = g.Drawn && o.imgSpeedUP.Visible;
    o.imgSpeedUP = OverlayShape{arrows, o.Image1.Left + kHandleWidth, o.Image1.Top - 15, kArrow, kArrow,
                                V.ColorCursor, 1, true};
    o.imgSpeedDN = OverlayShape{arrows, o.Image1.Left - kArrow, o.Image1.Top - 15, kArrow, kArrow, V.ColorCursor, 1,
                                true};
    UpdateOverlays();
}

void frmSpectru::PlaceSpeedEstimate(bool envelope)
{
    SpectrumOverlays &o = D.Overlays;
    const SpectrumPlotGeometry &g = D.Geometry;
    o.LineEst1.Visible = o.LineEst2.Visible = o.lblEst.Visible = false;
    const float s = V.CursorShaftSpeed;
    const float df = envelope ? R.EnvelopeLineSpacing : R.SpecLBanda;
    if (s == 0 || !(df > 0) || !g.Drawn)
        return;
    const PeakEstimate e = PeakOfKind(V, envelope, s);
    if (!e.Found || e.Frequency == s)
        return;
    const float f = e.Frequency;
    const float range = envelope ? V.EnvelopeRange : V.SpectruRange;
    o.lblEst.Caption = V.BestShaftSpeedText + QStringLiteral("\r\n")
        + (FrequencyInHz() ? FormatNumberNoLeadingZero(f, 2) + HzText()
                           : FormatNumber(double(f) * 60, 1, true) + RpmText())
        + QStringLiteral("\r\n") + FormatValueFine(e.Amplitude, range) + QLatin1Char(' ')
        + (envelope ? R.EnvelopeUnitText : V.Unit);
    o.lblEst.Opaque = true;
    o.lblEst.Border = true;
    o.lblEst.ForeColor = 0x000000;
    o.lblEst.BackColor = QColorToOleColor(QApplication::palette().color(QPalette::Window));
    SizeLabel(o.lblEst);
    const double i = std::floor(double(f) / df);
    const float xP = envelope ? GetX_EN(f) : GetX_SP(f);
    // The apex stands at the drawn height of the peak, not kept inside the plot.
    const double yP = g.UnitsPerY != 0 ? g.ScaleHeight - g.MarginBottom - e.Draw / g.UnitsPerY
                                       : g.ScaleHeight - g.MarginBottom;
    const float fa = float(i * df), fb = float((i + 1) * df);
    const float xA = envelope ? GetX_EN(fa) : GetX_SP(fa), yA = envelope ? GetY_EN(fa) : GetY_SP(fa);
    const float xB = envelope ? GetX_EN(fb) : GetX_SP(fb), yB = envelope ? GetY_EN(fb) : GetY_SP(fb);
    // Centred over the peak, but not left of the plot area.
    o.lblEst.Left = std::max(double(g.MarginLeft), xP - o.lblEst.Width / 2);
    o.lblEst.Top = g.MarginTop + 500;
    o.LineEst1 = OverlayLine{true, xA, yA, xP, yP, V.ColorBearing, 1};
    o.LineEst2 = OverlayLine{true, xP, yP, xB, yB, V.ColorBearing, 1};
    o.lblEst.Visible = true;
}

// The baseline-offset handle at the origin of the drawn baseline, while a
// baseline of the shown kind is drawn.
void frmSpectru::PlaceOffsetHandle()
{
    SpectrumOverlays &o = D.Overlays;
    const SpectrumPlotGeometry &g = D.Geometry;
    const bool shown = g.Drawn
        && ((V.TypeGrafic == SpectrumPlotKind::Spectrum && R.BaselineLoaded && V.ShowBaseline)
            || (V.TypeGrafic == SpectrumPlotKind::Envelope && R.EnvelopeBaselineLoaded && V.ShowEnvelopeBaseline));
    const double x = g.MarginLeft + V.BaselineOffsetX;
    const double y = g.MarginTop + g.PlotHeight - V.BaselineOffsetY;
    o.lblOffset = OverlayShape{shown, x - 50, y - 50, 100, 100, V.ColorBaseLine, 1, false};
    o.shpCenter = OverlayShape{shown, x - 30, y - 30, 60, 60, V.ColorBaseLine, 1, true};
}

// --- loading -------------------------------------------------------------------------------

void frmSpectru::Load(quint8 kind, qint32 dataId, const std::optional<NarrowBandOverlay> &band)
{
    // An edited comment belongs to the record and kind shown until now.
    SaveComments();
    V.BandVisible = band.has_value();
    if (band) {
        V.BandName = band->Name;
        V.BandFreq = band->Frequency;
        V.BandGap = band->Gap;
        V.AlarmW = band->Warning;
        V.AlarmD = band->Danger;
        V.StringUnitBand = band->UnitText;
    }
    if (kind == SpectrumPlotKind::Envelope) {
        V.TypeGrafic = SpectrumPlotKind::Envelope;
        V.ShowENSpectrum = true;
        LoadEnvelope(dataId);
        return;
    }
    V.TypeGrafic = kind == SpectrumPlotKind::TimeSignal ? SpectrumPlotKind::TimeSignal : SpectrumPlotKind::Spectrum;
    V.ShowENSpectrum = false;
    R.SpectruID = dataId;
    Reface_SpectruID();
}

void frmSpectru::RefreshAgain()
{
    if (V.TypeGrafic == SpectrumPlotKind::Envelope)
        LoadEnvelope(R.EnvelopeID);
    else
        Reface_SpectruID();
}

void frmSpectru::EmptyWindow()
{
    for (int i : {1, 2, 4, 5, 6})
        ShowButton(i, false);
    ShowButton(8, true);
    HideCursorControls();
    HideHarmonics();
    D.Overlays.LineSide.resize(1);
    HidePlot();
    RefreshListe();
}

void frmSpectru::HidePlot()
{
    D.Geometry.Drawn = false;
    SetPlotHidden(true);
    PaintPlotCaption();
    UpDateToolBarSpectru();
}

void frmSpectru::ApplyShaftSpeedChoice(bool envelope)
{
    float speed = 0;
    const float measured = R.MeasuredShaftSpeed;
    switch (R.ShaftSpeedSource) {
    case 1:
        if (envelope)
            setFindBestShaftSpeed(R.DatabaseShaftSpeed);
        speed = V.FindBestShaftSpeed;
        break;
    case 2:
        speed = envelope ? measured : (measured > 0.5f ? measured : V.FindBestShaftSpeed);
        break;
    case 3:
        speed = R.DatabaseShaftSpeed;
        break;
    case 4:
        speed = envelope ? R.EnvelopeSavedShaftSpeed : R.SavedShaftSpeed;
        break;
    default:
        speed = measured >= 0.5f ? measured : V.FindBestShaftSpeed;
        break;
    }
    setCursorShaftSpeed(speed);
}

void frmSpectru::ReadBaseline()
{
    StoredSpectrum base;
    R.BaselineLoaded = R.DirectionID > 0 && ReadBaselineSpectrum(SpectruDb(), R.DirectionID, base) &&
                       base.LineSpacing > 0 && Finite(base.LineSpacing);
    if (!R.BaselineLoaded)
        return;
    R.BaselineLineSpacing = base.LineSpacing;
    R.BaselineLineCount = base.LineCount;
    R.BaselineLines = std::move(base.Lines);
    R.BaselineIsPeakList = base.PeakPair;
    R.BaselineSpan = R.BaselineLineSpacing * float(R.BaselineLineCount);
    if (R.BaselineSpan > V.SpectrumSpan)
        V.SpectrumSpan = R.BaselineSpan;
}

void frmSpectru::ReadEnvelopeBaseline()
{
    StoredEnvelope base;
    R.EnvelopeBaselineLoaded = R.DirectionID > 0 &&
                               ReadBaselineEnvelope(SpectruDb(), R.DirectionID, V.EnvelopeUnit, base) &&
                               base.BandWidth > 0 && Finite(base.BandWidth);
    if (!R.EnvelopeBaselineLoaded)
        return;
    R.EnvelopeBaselineLineSpacing = base.BandWidth;
    R.EnvelopeBaselineLineCount = base.NoLines;
    R.EnvelopeBaselineLines = std::move(base.Lines);
    R.EnvelopeBaselineSpan = R.EnvelopeBaselineLineSpacing * float(R.EnvelopeBaselineLineCount);
    if (R.EnvelopeBaselineSpan > V.EnvelopeSpan)
        V.EnvelopeSpan = R.EnvelopeBaselineSpan;
}

// The place, kinematics, bearings, speeds, totals and alarm levels of a record's header.
void frmSpectru::TakeHeader(const SpectrumHeader &header)
{
    R.DateStorage = header.MeasDate;
    R.Kinematics = header.Kinematics;
    // The machine's kinematics and the point's bearings come with the header,
    // of the same state of the file.
    R.MachineKinematics = header.MachineRecord.value_or(MachineKinematicsRecord{});
    R.PlantName = header.PlantName;
    R.MachineName = header.MachineName;
    R.PointName = header.PointName;
    R.DirectionName = header.DirectionName;
    R.PlantID = header.PlantID;
    R.MachID = header.MachineID;
    R.PointID = header.PointID;
    R.DirectionID = header.DirectionID;
    ReadBearings(header.PointBearingRows);
    R.BC = header.BC;
    R.DatabaseShaftSpeed = header.PointShaftSpeed;
    R.MeasuredShaftSpeed = header.MeasSpeed;
    R.TotalRMSD = header.TotalRMSD;
    R.TotalRMSV = header.TotalRMSV;
    R.TotalRMSA = header.TotalRMSA;
    R.TotalPeakD = header.TotalPeakD;
    R.TotalPeakV = header.TotalPeakV;
    R.TotalPeakA = header.TotalPeakA;
    R.RecordSensitivity = header.Sensitivity;
    R.UserUnitName = header.Unit;
    R.OverallW = header.Levels.OverallW;
    R.OverallD = header.Levels.OverallD;
    R.OverallWg = header.Levels.OverallWg;
    R.OverallDg = header.Levels.OverallDg;
    R.ShaftSpeedSource = header.ShaftSpeedSource;
}

void frmSpectru::Reface_SpectruID()
{
    V.SelectedBearing = 0;
    SaveComments();
    // What could not be stored of the record shown until now was said then.
    m_pendingComment[0].reset();
    m_pendingMarks[SpectrumPlotKind::Spectrum - 1].clear();
    m_pendingMarks[SpectrumPlotKind::TimeSignal - 1].clear();
    R.FilterText.clear();
    if (R.SpectruID == 0) {
        EmptyWindow();
        return;
    }
    // Setting a tool tip sends the box an event even when it stays the same.
    if (!m_pic->toolTip().isEmpty())
        m_pic->setToolTip(QString());
    R.CommentDataID = R.SpectruID;
    R.MeasuredShaftSpeed = 0;
    V.RealShaftSpeed = 0;
    V.SpectrumMarkStart = V.SpectrumMarkEnd = -1;
    R.SpectrumMarks.clear();

    // The record's reads under one lock of the file: after the comment of the
    // record shown until now is stored, and given back before the drawing
    // (which may store a comment again) and before anything lets events run.
    std::optional<ReadSnapshot> reads(std::in_place, SpectruDb());
    SpectrumHeader header;
    if (!ReadSpectrumHeader(SpectruDb(), R.SpectruID, V.IsMetric, header)) {
        reads.reset();
        R.SpectruID = 0;
        EmptyWindow();
        return;
    }
    StoredSpectrum stored;
    // A row whose lines cannot be read, or whose line spacing is no positive
    // number, leaves the window empty.
    if (!ReadSpectrumData(SpectruDb(), R.SpectruID, stored) || !(stored.LineSpacing > 0) || !Finite(stored.LineSpacing) ||
        stored.LineCount <= 0) {
        reads.reset();
        R.SpectruID = 0;
        EmptyWindow();
        return;
    }
    TakeHeader(header);
    ReadInstrumentInfo();
    V.RMS = header.OverallValue;
    V.TipUnit = header.OverallUnitCode;
    V.Unit = header.OverallUnitText;
    V.DetectionTextShown = header.OverallDetectionText;
    R.NarrowAl1 = header.Levels.NARROWAL1;
    R.NarrowAl2 = header.Levels.NARROWAL2;

    R.SpecLBanda = stored.LineSpacing;
    R.SpectrumLineCount = stored.LineCount;
    R.SpectrumLines = std::move(stored.Lines);
    R.HighestLineIndex = stored.HighestLine;
    R.SpectrumIsPeakList = stored.PeakPair;
    R.SpectrumMarks = stored.LabelDetails;
    V.SpectrumSpan = R.SpecLBanda * float(R.SpectrumLineCount);
    if (V.FEnd > V.SpectrumSpan)
        V.FEnd = V.SpectrumSpan;

    // The user's quantity and detector survive a reload; a window moving between
    // a raw-voltage record and a calibrated one takes the record's own, since
    // millivolts shown as a velocity (or the reverse) would be wrong values.
    const bool rawRecord = header.AlarmUnit == AlarmUnitKind::RawVoltage;
    const bool rawShown = V.AlarmUnit == AlarmUnitKind::RawVoltage;
    if (V.AlarmUnit == 0 || rawRecord != rawShown) {
        setTipAverage(header.AlarmAverage);
        setAlarmUnit(header.AlarmUnit);
    } else {
        setTipAverage(V.TipAverage);
        setAlarmUnit(V.AlarmUnit);
    }

    V.RealShaftSpeed = R.DatabaseShaftSpeed;
    setFindBestShaftSpeed(R.DatabaseShaftSpeed);
    R.SavedShaftSpeed = std::max(0.0f, ReadSavedSpeed(SpectruDb(), R.SpectruID));
    ApplyShaftSpeedChoice(false);
    V.SelectedBearing = 1;
    if (V.ShowBaseline)
        ReadBaseline();

    // The time signal taken with the spectrum.
    R.TimeSamples.assign(1, 0.0f);
    R.TimeSampleCount = 0;
    V.TimeMarkStart = V.TimeMarkEnd = -1;
    R.TimeMarks.clear();
    V.SelectedMarkIndex = 0;
    StoredTimeSignal ts;
    const bool found = R.DirectionID > 0 &&
                       ReadTimeSignalByDate(SpectruDb(), R.DirectionID, R.DateStorage, R.RecordSensitivity, ts) &&
                       ts.NoLines > 0;
    if (found) {
        R.TimeUnitCode = ts.UnitCode;
        R.TimeSampleCount = ts.NoLines;
        R.TimeSamples = std::move(ts.Samples);
        R.TimeMaxAbs = ts.LargestAbs;
        R.TimeSignalID = ts.DataID;
        R.TimeMarks = ts.LabelDetails;
        R.StoredTimeSpan = ts.BandWidth;
        R.TimeUnitText = R.UserUnitName;
        V.TimeRange = ScaleWithCaption(R.TimeMaxAbs, V.Unit);
        V.TimeStart = 0;
        if (R.StoredTimeSpan == -1 || !(R.StoredTimeSpan > 0)) {
            if (V.SpectrumSpan <= 200)
                R.TimeSpan = 32;
            else if (V.SpectrumSpan <= 3200)
                R.TimeSpan = 2;
            else
                R.TimeSpan = 0.4f;
        } else {
            R.TimeSpan = R.StoredTimeSpan;
        }
        if (V.TimeEnd > R.TimeSpan)
            V.TimeEnd = R.TimeSpan;
        R.TimeStep = R.TimeSpan / float(R.TimeSampleCount);
        ShowButton(2, true);
        ShowButton(6, true);
    } else {
        R.TimeSignalID = 0;
        ShowButton(2, false);
        ShowButton(6, false);
        if (V.TypeGrafic == SpectrumPlotKind::TimeSignal)
            V.TypeGrafic = SpectrumPlotKind::Spectrum;
    }
    // The drawing stores no comment of this record: its own comment is read
    // with the rest.
    const QString comment = ReadDataComments(SpectruDb(), R.SpectruID);
    reads.reset();
    ShowButton(1, true);
    ShowButton(8, true);
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
    ShowButton(4, true);
    ShowButton(5, true);
    R.SpectrumComment = comment;
    m_storedComment[0] = comment;
    ShowComment(R.SpectrumComment);
    V.CommentChanged = false;
}

// The comment box shows `text` as setText leaves it: the cursor at the end,
// nothing selected, nothing to undo or redo, not modified. A box already in
// that state with that text is left alone, so that it (and the tool bar and
// window frame behind it) is not painted again for nothing.
void frmSpectru::ShowComment(const QString &text)
{
    if (m_comment->text() == text && !m_comment->isModified() && !m_comment->hasSelectedText()
        && m_comment->cursorPosition() == text.size() && !m_comment->isUndoAvailable()
        && !m_comment->isRedoAvailable())
        return;
    m_comment->setText(text);
}

// The lines, overall, peak, band-pass filter and marks of a stored envelope.
void frmSpectru::TakeEnvelopeData(StoredEnvelope &env)
{
    R.EnvelopeOverall = env.TotalRMSA;
    R.EnvelopeLineCount = env.NoLines;
    R.EnvelopeLines = std::move(env.Lines);
    R.EnvelopePeakValue = env.ValuePeakMaxV;
    R.EnvelopePeakFrequency = env.FreqPeakMaxV;
    R.BandPassCode = env.UnitCode;
    R.EnvelopeAverageCode = env.AverageCode;
    R.EnvelopeMarks = env.LabelDetails;
    R.EnvelopeLineSpacing = env.BandWidth;
}

void frmSpectru::LoadEnvelope(qint32 dataId)
{
    R.EnvelopeID = dataId;
    V.SelectedBearing = 0;
    SaveComments();
    m_pendingComment[1].reset();
    m_pendingMarks[SpectrumPlotKind::Envelope - 1].clear();
    ShowButton(2, false);
    ShowButton(6, false);
    if (R.EnvelopeID == 0) {
        HidePlot();
        RefreshListe();
        return;
    }
    R.EnvelopeCommentDataID = R.EnvelopeID;
    R.MeasuredShaftSpeed = 0;
    V.RealShaftSpeed = 0;
    // The record's reads under one lock of the file (see Reface_SpectruID).
    std::optional<ReadSnapshot> reads(std::in_place, SpectruDb());
    SpectrumHeader header;
    if (!ReadEnvelopeHeader(SpectruDb(), R.EnvelopeID, V.EnvelopeUnit, V.IsMetric, header)) {
        reads.reset();
        R.EnvelopeID = 0;
        HidePlot();
        RefreshListe();
        return;
    }
    TakeHeader(header);

    R.EnvelopeLines.assign(1, 0.0f);
    R.EnvelopeLineCount = 0;
    V.EnvelopeMarkStart = V.EnvelopeMarkEnd = -1;
    R.EnvelopeMarks.clear();
    StoredEnvelope env;
    if (ReadEnvelopeData(SpectruDb(), R.EnvelopeID, V.EnvelopeUnit, env) && env.NoLines > 0 && env.BandWidth > 0 &&
        Finite(env.BandWidth)) {
        TakeEnvelopeData(env);
        R.BandPassText = BandPassTextFromCode(R.BandPassCode);
        // Each window keeps its own envelope unit text.
        R.EnvelopeUnitText = V.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
        V.EnvelopeRange = ScaleWithCaption(R.EnvelopePeakValue, R.EnvelopeUnitText);
        V.EnvelopeSpan = float(R.EnvelopeLineCount) * R.EnvelopeLineSpacing;
        if (V.EnvelopeEnd > V.EnvelopeSpan)
            V.EnvelopeEnd = V.EnvelopeSpan;
        V.EnvelopeStart = 0;
    }
    if (R.EnvelopeLineCount <= 0) {
        reads.reset();
        HidePlot();
        return;
    }
    RebuildEnvelopePeakList();
    V.RealShaftSpeed = R.DatabaseShaftSpeed;
    V.CursorShaftSpeed = R.DatabaseShaftSpeed;
    R.EnvelopeSavedShaftSpeed = std::max(0.0f, ReadEnvelopeSavedSpeed(SpectruDb(), R.EnvelopeID));
    ApplyShaftSpeedChoice(true);
    V.SelectedBearing = 1;
    if (V.ShowEnvelopeBaseline)
        ReadEnvelopeBaseline();
    V.Unit = R.EnvelopeUnitText;
    V.DetectionTextShown.clear();
    const QString comment = ReadEnvelopeComments(SpectruDb(), R.EnvelopeID);
    reads.reset();
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
    R.EnvelopeComment = comment;
    m_storedComment[1] = comment;
    ShowComment(R.EnvelopeComment);
    V.CommentChanged = false;
}

bool frmSpectru::ShowBaseline() const
{
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        return V.ShowBaseline;
    case SpectrumPlotKind::Envelope:
        return V.ShowEnvelopeBaseline;
    default:
        return false;
    }
}

void frmSpectru::setShowBaseline(bool v)
{
    if (V.TypeGrafic == SpectrumPlotKind::Spectrum) {
        V.ShowBaseline = v;
        if (v) {
            ReadBaseline();
        } else {
            R.BaselineLoaded = false;
            R.BaselineLines.clear();
        }
    } else if (V.TypeGrafic == SpectrumPlotKind::Envelope) {
        V.ShowEnvelopeBaseline = v;
        if (v) {
            ReadEnvelopeBaseline();
        } else {
            R.EnvelopeBaselineLoaded = false;
            R.EnvelopeBaselineLines.clear();
        }
    } else {
        return;
    }
    Desenare(0);
}

// --- units, detector and scale --------------------------------------------------------------

void frmSpectru::RebuildPeakList()
{
    m_peakSource = std::make_shared<const SpectrumPeakSource>(PeakSourceOf(V, R));
}

void frmSpectru::SettlePeakList() const
{
    if (!m_peakSource)
        return;
    PeakList list = SpectrumPeakList(*m_peakSource);
    m_peakSource.reset();
    // The window itself is never const: the list is part of its drawing state.
    auto &d = const_cast<SpectrumDrawing &>(D);
    d.PeakFrequencies = std::move(list.PeakFrequency);
    d.PeakAmplitudes = std::move(list.PeakAmplitude);
}

const SpectrumDrawing &frmSpectru::Drawing() const
{
    SettlePeakList();
    return D;
}

void frmSpectru::RebuildEnvelopePeakList()
{
    PeakList list = EnvelopePeakList(R);
    D.EnvelopePeakFrequencies = std::move(list.PeakFrequency);
    D.EnvelopePeakAmplitudes = std::move(list.PeakAmplitude);
}

void frmSpectru::setAlarmUnit(qint32 v)
{
    V.AlarmUnit = v;
    quint8 detection = V.TipAverage;
    float value = V.RMS;
    qint32 unit = V.TipUnit;
    QString unitText = V.Unit;
    QString detectionText = V.DetectionTextShown;
    SelectOverallValue(V.IsMetric, V.AlarmUnit, detection, R.TotalRMSD, R.TotalRMSV, R.TotalRMSA, R.TotalPeakD,
                       R.TotalPeakV, R.TotalPeakA, value, unit, unitText, detectionText, R.RecordSensitivity,
                       R.UserUnitName);
    V.TipAverage = detection;
    V.RMS = value;
    V.TipUnit = unit;
    V.Unit = unitText;
    V.DetectionTextShown = detectionText;
    RebuildPeakList();
    if ((V.IsQuickView || V.IsTrendSpectrum) && V.SpectrumScaleFixed)
        return;
    V.SpectruRange = ScaleWithCaption(V.RMS, V.Unit);
}

void frmSpectru::setEnvelopeUnit(quint8 code)
{
    V.EnvelopeUnit = code;
    setAlarmUnit(code);
    StoredEnvelope env;
    if (R.EnvelopeID != 0 && ReadEnvelopeData(SpectruDb(), R.EnvelopeID, code, env) && env.NoLines > 0 &&
        env.BandWidth > 0 && Finite(env.BandWidth)) {
        TakeEnvelopeData(env);
        // This window's label only: other windows keep their own envelope unit.
        R.EnvelopeUnitText = code == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
    }
    RebuildEnvelopePeakList();
    if (V.TypeGrafic == SpectrumPlotKind::Envelope)
        V.Unit = R.EnvelopeUnitText;
    if ((V.IsQuickView || V.IsTrendSpectrum) && V.EnvelopeScaleFixed)
        return;
    V.EnvelopeRange = ScaleWithCaption(R.EnvelopePeakValue, R.EnvelopeUnitText);
}

// The full scale on the ladder above v, its text shown on the splitter label.
float frmSpectru::ScaleWithCaption(float v, const QString &unit)
{
    QString label;
    const float scale = NiceScaleMax(v, unit, &label);
    D.Overlays.lblSplitter.Caption = label;
    return scale;
}

void frmSpectru::setSpectruRange(float v)
{
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        V.SpectruRange = ScaleWithCaption(v, V.Unit);
        break;
    case SpectrumPlotKind::TimeSignal:
        V.TimeRange = ScaleWithCaption(v, V.Unit);
        break;
    case SpectrumPlotKind::Envelope:
        // The envelope's own scale, kept on the ladder in its own unit.
        V.SpectruRange = v;
        V.EnvelopeRange = ScaleWithCaption(v, R.EnvelopeUnitText);
        break;
    default:
        V.SpectruRange = v;
        break;
    }
}

// --- tool windows ------------------------------------------------------------------------------

void frmSpectru::RefreshListe()
{
    EnableGapBox(ShowsData());
    // While the trend windows move their linked windows the tool windows keep
    // what the last refresh left, the toolbox's bearing included.
    if (!ToolWindowRefreshEnabled)
        return;
    UpdateList();
    UpDateAngle(V.SelectedBearing);
    UpdateTree();
}

bool frmSpectru::ShowsData() const
{
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        return R.SpectrumLines.size() > 1;
    case SpectrumPlotKind::TimeSignal:
        return R.TimeSamples.size() > 1;
    case SpectrumPlotKind::Envelope:
        return R.EnvelopeLines.size() > 1;
    default:
        return false;
    }
}

void frmSpectru::UpDateToolBarSpectru()
{
    WindowOpener *opener = TheWindowOpener();
    if (opener == nullptr)
        return;
    // The command bar follows the window in front: while another one is in
    // front (the trend pane of a quick view moving this window's date), this
    // window's state changes nothing on it, and the tools are set again when
    // this window comes to the front.
    const QObject *front = opener->ActiveChildWindow();
    if (front != nullptr && front != this)
        return;
    opener->UpdateSpectrumTools(this);
}

// --- redraw and caption -------------------------------------------------------------------------

float frmSpectru::SpanOfKind() const
{
    return ::SpanOfKind(V, R);
}

float frmSpectru::StepOfKind() const
{
    return ::StepOfKind(V, R);
}

float frmSpectru::RangeStart() const
{
    return ShownRangeStart(V);
}

float &frmSpectru::RangeStartRef()
{
    return OfKind(V.TypeGrafic, V.TimeStart, V.EnvelopeStart, V.FStart);
}

float &frmSpectru::RangeEndRef()
{
    return OfKind(V.TypeGrafic, V.TimeEnd, V.EnvelopeEnd, V.FEnd);
}

float &frmSpectru::FullScaleRef()
{
    return OfKind(V.TypeGrafic, V.TimeRange, V.EnvelopeRange, V.SpectruRange);
}

QString frmSpectru::AmplitudeUnitOfKind() const
{
    return V.TypeGrafic == SpectrumPlotKind::Envelope ? R.EnvelopeUnitText : V.Unit;
}

void frmSpectru::Desenare(quint8 mode)
{
    PaintPlotCaption();
    SaveComments();
    if (mode != 0) {
        RenderCopyPicture();
        return;
    }
    ++m_drawCount;
    NormaliseShownRange(V, R);
    // The marks take the current sideband base and bearing factors.
    RebuildDefectTable();
    bool drawn = false;
    if (HasRecordOfKind(V, R) && m_pic->width() > 1 && m_pic->height() > 1) {
        std::unique_ptr<PlotCanvas> canvas = m_pic->canvas();
        const PlotResult result =
            ::Desenare(*canvas, V, R, PlotMode::Screen, CurrentPlotSettings(V.MainCursorMode), &m_axisLayer);
        KeepScreenDrawing(result, V, D);
        drawn = result.Drawn;
    }
    D.Geometry.Drawn = drawn;
    SetPlotHidden(!drawn);
    PlaceOffsetHandle();
    if (!drawn) {
        HideCursorControls();
        HideHarmonics();
        D.Overlays.Image1.Visible = false;
        D.Overlays.HoverFrame.Visible = false;
        UpdateOverlays();
        return;
    }
    ShowPlotKindButtons();
    // The read-out follows the new scale.
    SetCursor(Cursor());
    if (V.TypeGrafic == SpectrumPlotKind::Spectrum) {
        SpeedCursorSP();
    } else if (V.TypeGrafic == SpectrumPlotKind::Envelope) {
        SpeedCursorEN();
    } else {
        D.Overlays.Image1.Visible = false;
        UpdateOverlays();
    }
}

bool frmSpectru::DrawOn(PlotCanvas &canvas, quint8 mode, SpectrumDrawing *out) const
{
    return DrawViewOn(canvas, mode, V, out);
}

bool frmSpectru::DrawKindOn(PlotCanvas &canvas, quint8 mode, quint8 kind) const
{
    SpectrumView shown = V;
    shown.TypeGrafic = kind;
    return DrawViewOn(canvas, mode, shown, nullptr);
}

bool frmSpectru::DrawViewOn(PlotCanvas &canvas, quint8 mode, const SpectrumView &shown, SpectrumDrawing *out) const
{
    // The canvas gets its own drawing: the view's range as a redraw would settle
    // it, its own geometry, and the cursor read-out placed again on that geometry.
    SpectrumView view = shown;
    NormaliseShownRange(view, R);
    SpectrumDrawing d;
    d.DefectTable = DefectTableFor(view, R, ProgramSettings, SidebandBaseFTF);
    d.Overlays.LineHar.assign(D.Overlays.LineHar.size(), OverlayLine{});
    d.Overlays.lblHar.assign(D.Overlays.lblHar.size(), OverlayLabel{});
    d.Overlays.LineSide.assign(1, OverlayLine{});
    bool drawn = false;
    if (HasRecordOfKind(view, R)) {
        const PlotResult result = ::Desenare(canvas, view, R, mode, CurrentPlotSettings(view.MainCursorMode));
        KeepScreenDrawing(result, view, d);
        drawn = result.Drawn;
    }
    if (drawn) {
        PlaceCursorOfKindOn(view, d);
        // The main cursor with its read-outs; the shaft-speed handle and its
        // speed are controls of the screen plot and stay out of the copy.
        PaintSpectrumOverlays(canvas, d.Overlays);
    }
    d.Geometry.Drawn = drawn;
    if (out)
        *out = std::move(d);
    return drawn;
}

void frmSpectru::RenderCopyPicture()
{
    // The copy picture is sized like the plot and drawn from the view and the
    // record, which the window's own drawing shares but never lends.
    const QSize size = m_pic->size().expandedTo(QSize(200, 150));
    m_copy = QImage(size, QImage::Format_RGB32);
    m_copy.fill(Qt::white);
    if (!HasRecordOfKind(V, R))
        return;
    PlotCanvas canvas(&m_copy);
    DrawOn(canvas, PlotMode::Copy);
}

void frmSpectru::Copy2Clip()
{
    Desenare(1);
    if (!m_copy.isNull()) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setImage(m_copy);
    }
    Desenare(0);
}

void frmSpectru::PaintPlotCaption()
{
    QString kind;
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        kind = GetMessageText(QStringLiteral("Spectrum"), 33);
        break;
    case SpectrumPlotKind::TimeSignal:
        kind = GetMessageText(QStringLiteral("Time signal"), 8008);
        break;
    case SpectrumPlotKind::Envelope:
        kind = GetMessageText(QStringLiteral("Envelope"), 8009);
        break;
    default:
        break;
    }
    if (V.IsQuickView) {
        if (V.TypeGrafic == 1 || V.TypeGrafic == 2)
            setWindowTitle(R.SpectruID != 0 ? kind : GetMessageText(QStringLiteral("Quick view"), 52));
        else if (V.TypeGrafic == 3)
            setWindowTitle(R.EnvelopeID != 0 ? kind : GetMessageText(QStringLiteral("Quick view"), 52));
    } else {
        const QString prefix =
            (V.BandVisible ? V.BandName + QStringLiteral(" ") : QString()) + kind + QStringLiteral(" ");
        const QString sep = QStringLiteral("\\");
        const QString dots = QStringLiteral("...");
        const QStringList candidates = {
            prefix + R.PlantName + sep + R.MachineName + sep + R.PointName + sep + R.DirectionName,
            prefix + dots + sep + R.MachineName + sep + R.PointName + sep + R.DirectionName,
            prefix + dots + sep + R.PointName + sep + R.DirectionName,
            prefix + dots + sep + R.DirectionName,
        };
        QFont font = this->font();
        font.setPointSizeF(8.25);
        const QFontMetricsF fm(font);
        const double available = width() - 180;
        QString caption = candidates.last();
        for (const QString &c : candidates) {
            if (fm.horizontalAdvance(c) < available) {
                caption = c;
                break;
            }
        }
        setWindowTitle(caption);
    }
}

void frmSpectru::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The empty-plot text, behind the plot picture. A repaint of the tool bar
    // alone does not reach its band across the middle of the window.
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(20);
    const QFontMetrics fm(font);
    const int baseline = height() / 2 - fm.height() / 2 + fm.ascent();
    if (!event->region().intersects(QRect(0, baseline - fm.ascent() - 2, width(), fm.height() + 4)))
        return;
    QPainter p(this);
    p.setFont(font);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    const int tw = fm.horizontalAdvance(m_noDataText);
    p.drawText(width() / 2 - tw / 2, baseline, m_noDataText);
}

// --- overlays --------------------------------------------------------------------------------------

void frmSpectru::UpdateOverlays()
{
    if (m_pic != nullptr)
        m_pic->update();
}

void frmSpectru::PaintOverlays(PlotCanvas &canvas) const
{
    PaintSpectrumOverlays(canvas, D.Overlays);
}
