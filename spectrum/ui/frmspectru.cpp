// The spectrum window: creation, loading of a measurement, display unit and
// scale, the redraw, the caption, the overlays and closing.

#include "spectrum/ui/frmspectru.h"

#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "common/ui/picturebox.h"
#include "common/ui/windowregistry.h"
#include "common/units.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/measurementannotations.h"
#include "database/measurementheader.h"
#include "database/measurementsettings.h"
#include "database/spectrumstore.h"
#include "spectrum/peakinterpolation.h"
#include "spectrum/peaklist.h"
#include "spectrum/plotoverlay.h"
#include "spectrum/peaksearch.h"
#include "spectrum/shaftspeed.h"
#include "database/hierarchyrecords.h"
#include "machine/defecttoolbox.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

frmSpectru::DrawRoutine &DrawRoutineSlot()
{
    static frmSpectru::DrawRoutine routine;
    return routine;
}

quint32 ColorSetting(const char *key, quint32 defaultValue)
{
    bool ok = false;
    const qlonglong v = GetSetting(QStringLiteral("Spectrum"), QString::fromLatin1(key),
                                   QString::number(defaultValue))
                            .trimmed()
                            .toLongLong(&ok);
    if (!ok || v < 0 || v > 0xFFFFFF)
        return defaultValue;
    return quint32(v);
}

int ByteSetting(const char *section, const char *key, int defaultValue)
{
    bool ok = false;
    const int v = GetSetting(QString::fromLatin1(section), QString::fromLatin1(key), QString::number(defaultValue))
                      .trimmed()
                      .toInt(&ok);
    return ok ? v : defaultValue;
}

DbConnection &Db()
{
    return *CurrentDatabase.Connection;
}

bool Finite(float v)
{
    return std::isfinite(v);
}

// The shared plot drawing, with the places of the legend texts, the range
// handles and the full-range sign kept for the pointer.
bool DrawSharedPlot(PlotCanvas &c, SpectrumWindowState &s, quint8 mode)
{
    PlotResult r;
    const bool drawn = DrawSpectrumWindowPlot(c, s, mode, CurrentPlotSettings(), &r);
    auto rect = [](const QRectF &q) { return PlotRect{q.left(), q.top(), q.width(), q.height()}; };
    SpectrumPlotGeometry &g = s.Geometry;
    g.lblUnit = rect(r.UnitLabel);
    g.lblAverage = rect(r.AverageLabel);
    g.lblRMS = rect(r.RMSLabel);
    g.lblBC = rect(r.BCLabel);
    g.lblChRange = rect(r.RangeHandle);
    g.lblChStart = rect(r.StartHandle);
    g.lblChEnd = rect(r.EndHandle);
    g.imgFreqRange = PlotRect{};
    if (drawn && r.MoreRange) {
        const double right = g.ScaleWidth - g.MarginRight;
        const double bottom = g.ScaleHeight - g.MarginBottom;
        g.imgFreqRange = PlotRect{right - 240, bottom - 240, 240, 240};
    }
    return drawn;
}

} // namespace

void frmSpectru::SetDrawRoutine(DrawRoutine routine)
{
    DrawRoutineSlot() = std::move(routine);
}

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
    S.Overlays.lblHar.assign(size_t(harmonics) + 1, OverlayLabel{});
    S.Overlays.LineHar.assign(size_t(harmonics) + 1, OverlayLine{});
    S.Overlays.LineSide.assign(1, OverlayLine{});
    S.IsMetric = GetSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("0")).trimmed() ==
                 QStringLiteral("0");
    S.ShowGrid = GetSetting(QStringLiteral("Spectrum"), QStringLiteral("ShowGrid"), QStringLiteral("1")).trimmed() ==
                 QStringLiteral("1");
}

frmSpectru::~frmSpectru() = default;

void frmSpectru::Form_Load()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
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
        {1, "view-statistics", "Spectrum", 33},       {2, "media-playlist-shuffle", "Timesignal", 8008},
        {3, "view-refresh", "", 0},                    {4, "x-office-document", "Send to RTF Editor", 9519},
        {5, "x-office-spreadsheet", "Excel", 0},       {6, "media-playback-start", "Play Sound", 9526},
        {8, "applications-system", "Tools", 0},
    };
    for (const ButtonInfo &b : buttons) {
        if (b.index == 8)
            m_toolbar->addSeparator();
        QAction *a = m_toolbar->addAction(QIcon::fromTheme(QString::fromLatin1(b.icon)),
                                          GetMessageText(QString::fromLatin1(b.tip), b.message));
        a->setToolTip(GetMessageText(QString::fromLatin1(b.tip), b.message));
        m_buttons[b.index] = a;
    }
    connect(m_buttons[1], &QAction::triggered, this, [this] {
        S.ZoomMode = ZoomModeKind::None;
        S.TypeGrafic = S.ShowENSpectrum ? SpectrumPlotKind::Envelope : SpectrumPlotKind::Spectrum;
        Desenare(0);
    });
    connect(m_buttons[2], &QAction::triggered, this, [this] {
        S.ZoomMode = ZoomModeKind::None;
        if (S.TimeSampleCount > 0) {
            S.TypeGrafic = SpectrumPlotKind::TimeSignal;
            Desenare(0);
        }
    });
    m_comment = new QLineEdit(this);
    m_comment->setObjectName(QStringLiteral("txtComment"));
    m_comment->setReadOnly(GraphViewActive);
    // The comment box takes the keys only when clicked into; the plot has them first.
    m_comment->setFocusPolicy(Qt::ClickFocus);
    m_comment->installEventFilter(this);
    connect(m_comment, &QLineEdit::textEdited, this, [this] { S.CommentChanged = true; });
    m_toolbar->addWidget(m_comment);
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("txtPath"));
    m_path->setReadOnly(true);
    m_path->hide();
    m_toolbar->addWidget(m_path);
    layout->addWidget(m_toolbar);
    layout->addStretch(1);

    m_pic = new PictureBox(this);
    m_pic->setObjectName(QStringLiteral("picSpectru"));
    m_pic->setMouseTracking(true);
    m_pic->setFocusPolicy(Qt::StrongFocus);
    m_pic->installEventFilter(this);
    m_pic->setOverlay([this](PlotCanvas &canvas) { PaintOverlays(canvas); });
    m_pic->hide();
    installEventFilter(this);
    m_toolbar->installEventFilter(this);

    // The zoom tool panel that slides in at the right edge of the plot.
    m_zoomTool = new QFrame(m_pic);
    m_zoomTool->setObjectName(QStringLiteral("picZoomTool"));
    m_zoomTool->setFrameShape(QFrame::Box);
    m_zoomTool->setAutoFillBackground(true);
    auto *zoomLayout = new QVBoxLayout(m_zoomTool);
    zoomLayout->setContentsMargins(2, 2, 2, 2);
    zoomLayout->setSpacing(1);
    for (int i = 0; i < 10; ++i) {
        auto *b = new QPushButton(QStringLiteral("X%1").arg(i + 1), m_zoomTool);
        b->setObjectName(QStringLiteral("cmdHarmonic%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(40);
        // Each button sends the digit one below its number.
        connect(b, &QPushButton::clicked, this, [this, i] {
            m_zoomTool->hide();
            Form_KeyDown(48 + i, 0);
        });
        zoomLayout->addWidget(b);
        m_harmonicButtons.append(b);
    }
    m_maximum = new QPushButton(QStringLiteral("MAX"), m_zoomTool);
    m_maximum->setObjectName(QStringLiteral("cmdMaximum"));
    m_maximum->setFocusPolicy(Qt::NoFocus);
    m_maximum->setFixedWidth(40);
    connect(m_maximum, &QPushButton::clicked, this, [this] {
        m_zoomTool->hide();
        PutCursor2MaxValue();
    });
    zoomLayout->addWidget(m_maximum);
    m_zoomTool->adjustSize();
    m_zoomTool->hide();

    // Load step.
    S.ColorHarmonics = ColorSetting("ColorHarmonics", 0xC000);
    S.ColorSidebands = ColorSetting("ColorSidebands", 0xC0C0);
    S.ColorBearing = ColorSetting("ColorBearing", 0xFF0000);
    S.ColorAxisBack =
        ColorSetting("ColorAxisBack", QColorToOleColor(QApplication::palette().color(QPalette::Button)));
    S.ColorAxisFont = ColorSetting("ColorAxisFont", 0);
    S.ColorSpectruBack = ColorSetting("ColorSpectruBack", 0xFFFFFF);
    S.ColorSpectruLine = ColorSetting("ColorSpectruLine", 0xFF);
    S.ColorBaseLine = ColorSetting("ColorBaseLine", 0x404040);
    S.ColorGrid = ColorSetting("ColorGrid", 0x808080);
    S.ColorOverall = ColorSetting("ColorOverall", 0xC00000);
    S.ColorCursor = ColorSetting("ColorCursor", 0xC000C0);
    S.SpectruDrawWidth = std::clamp(ByteSetting("Spectrum", "SpectruDrawWidth", 1), 1, 10);
    S.StorageDateText = GetMessageText(QStringLiteral("Storage date"), 313);
    S.OrdinalStText = GetMessageText(QStringLiteral("st"), 314);
    S.OrdinalNdText = GetMessageText(QStringLiteral("nd"), 315);
    S.OrdinalRdText = GetMessageText(QStringLiteral("rd"), 316);
    S.BestShaftSpeedText = GetMessageText(QStringLiteral("Best shaft speed"), 317);
    S.OverallText = GetMessageText(QStringLiteral("Overall"), 81);
    SetFrequencyInHz(GetSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0")) ==
                     QStringLiteral("0"));
    SpectrumLinkLevel = ByteSetting("Spectrum", "LevelSincro", 0);
    SpectrumHarmonicCount = ByteSetting("Spectrum", "NoHarmonics", 0);
    SpectrumSidebandCount = ByteSetting("Spectrum", "NoSidebands", 2);
    setWindowTitle(GetMessageText(QStringLiteral("Spectrum"), 33));
    m_noDataText = GetMessageText(QStringLiteral("No data"), 265);
    if (WindowOpener *opener = TheWindowOpener()) {
        if (auto *owner = qobject_cast<QWidget *>(opener->OwnerWindow()); owner != nullptr && !S.IsQuickView)
            resize(int(owner->width() * 0.48), std::max(200, owner->height() / 3));
    } else {
        resize(640, 360);
    }
    m_buttons[1]->setVisible(false);
    m_buttons[2]->setVisible(false);
    m_buttons[6]->setVisible(false);
    m_buttons[8]->setVisible(false);
    S.TypeGrafic = SpectrumPlotKind::Spectrum;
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
    m_plotHidden = hidden;
    m_pic->setVisible(!hidden);
    update();
}

void frmSpectru::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_loaded)
        return;
    const int top = m_toolbar->sizeHint().height();
    m_pic->setGeometry(0, top, width(), std::max(1, height() - top));
    if (isMaximized()) {
        m_path->setText(S.PlantName + QStringLiteral("\\") + S.MachineName + QStringLiteral("\\") + S.PointName +
                        QStringLiteral("\\") + S.DirectionName);
        m_path->show();
    } else {
        m_path->hide();
    }
    m_zoomTool->hide();
    S.ZoomMode = ZoomModeKind::None;
    Desenare(0);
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
    SetFrequencyInHz(GetSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0")) ==
                     QStringLiteral("0"));
    RefreshListe();
    UpDateToolBarSpectru();
    emit Activated();
}

void frmSpectru::closeEvent(QCloseEvent *event)
{
    if (S.IsTrendSpectrum || S.IsQuickView) {
        event->ignore();
        return;
    }
    SaveComments();
    S.PeakFrequencies.clear();
    S.PeakAmplitudes.clear();
    S.EnvelopePeakFrequencies.clear();
    S.EnvelopePeakAmplitudes.clear();
    S.SpectrumLines.clear();
    S.BaselineLines.clear();
    S.TimeSamples.clear();
    S.EnvelopeLines.clear();
    S.EnvelopeBaselineLines.clear();
    event->accept();
    int open = 0;
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (w == this || !IsUnloaded(w))
            ++open;
    }
    if (open <= 1) {
        SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("ShowGrid"),
                    S.ShowGrid ? QStringLiteral("1") : QStringLiteral("0"));
        DescriptionShown = false;
        // The shared tool windows of the spectrum windows close with the last one.
        for (const char *name :
             {"frmTextEditor", "frmNotePad", "frmEditAngle", "frmListSpec", "frmPictView", "frmBearing", "frmSelColor"}) {
            for (QWidget *w : OpenWindowsOfClass(QByteArray(name)))
                UnloadWindow(w);
        }
        if (LastSpectrumWindow() == this)
            SetLastSpectrumWindow(nullptr);
        if (WindowOpener *opener = TheWindowOpener())
            opener->UpdateCommandBarState();
    }
}

// --- properties with more than a store ---------------------------------------------

void frmSpectru::setFStart(float v)
{
    if (!(v > 0)) {
        S.FStart = 0;
        return;
    }
    S.FStart = S.SpecLBanda > 0 ? float(std::floor(double(v) / S.SpecLBanda + 1e-6) * S.SpecLBanda) : v;
}

void frmSpectru::setFEnd(float v)
{
    RangeEndRef() = v;
}

float frmSpectru::SavedShaftSpeed() const
{
    return S.TypeGrafic == SpectrumPlotKind::Envelope ? S.EnvelopeSavedShaftSpeed : S.SavedShaftSpeed;
}

void frmSpectru::setSavedShaftSpeed(float v)
{
    if (S.TypeGrafic == SpectrumPlotKind::Envelope)
        S.EnvelopeSavedShaftSpeed = v;
    else
        S.SavedShaftSpeed = v;
}

void frmSpectru::setIsZoom(bool v)
{
    S.IsZoom = v;
    for (QPushButton *b : m_harmonicButtons)
        b->setEnabled(!v);
    m_maximum->setEnabled(!v);
    if (S.TypeGrafic == SpectrumPlotKind::Spectrum || S.TypeGrafic == SpectrumPlotKind::Envelope) {
        float &start = RangeStartRef();
        float &end = RangeEndRef();
        if (v) {
            S.SavedRangeStart = start;
            S.SavedRangeEnd = end;
            start = S.FineRangeStart;
            end = S.FineRangeEnd;
        } else {
            start = S.SavedRangeStart;
            end = S.SavedRangeEnd;
        }
    }
    Desenare(0);
}

void frmSpectru::setFindBestShaftSpeed(float v)
{
    float speed = v;
    const std::optional<ShaftSpeedEstimate> e = EstimateShaftSpeed(S.TypeGrafic, speed, S.RealShaftSpeed,
                                                                   S.SpectrumLines, S.SpecLBanda, S.TipUnit,
                                                                   S.TipAverage);
    if (e)
        S.FindBestShaftSpeed = e->Speed;
}

void frmSpectru::setCursorShaftSpeed(float v)
{
    S.CursorShaftSpeed = v;
    if (S.TypeGrafic == SpectrumPlotKind::Spectrum)
        SpeedCursorSP();
    else if (S.TypeGrafic == SpectrumPlotKind::Envelope)
        SpeedCursorEN();
}

namespace {

// The speed cursor within 0..span, the fine-adjustment range around it, and
// the defect table for it.
void SpeedCursor(SpectrumWindowState &s, float span, float df)
{
    s.CursorShaftSpeed = ClampShaftSpeed(s.CursorShaftSpeed, span);
    const SpeedZoom zoom = SpeedZoomWindow(s.CursorShaftSpeed, df, span);
    s.FineRangeStart = zoom.Start;
    s.FineRangeEnd = zoom.End;
    if (s.MachID > 0) {
        float speed = s.CursorShaftSpeed;
        BuildDefectTable(s.Kinematics, s.MachineKinematics, s.DefectTable, speed, ProgramSettings, SidebandBaseFTF);
    }
}

} // namespace

// The shaft-speed line at x, from the top to the bottom of the plot, shown as it was.
void frmSpectru::PlaceShaftSpeedLine(float x)
{
    const SpectrumPlotGeometry &g = S.Geometry;
    S.Overlays.LineShaftSpeed =
        OverlayLine{S.Overlays.LineShaftSpeed.Visible, x, g.MarginTop, x, g.ScaleHeight - g.MarginBottom,
                    S.ColorCursor, 1};
}

void frmSpectru::SpeedCursorSP()
{
    SpeedCursor(S, S.SpectrumSpan, S.SpecLBanda);
    const SpectrumPlotGeometry &g = S.Geometry;
    const float x = GetX_SP(S.CursorShaftSpeed);
    PlaceShaftSpeedLine(x);
    S.Overlays.lblCurShaftSpeed.Caption =
        FrequencyInHz() ? FormatNumber(S.CursorShaftSpeed, 3) + QStringLiteral(" ") + HzText()
                        : FormatNumber(double(S.CursorShaftSpeed) * 60, 1, true) + QStringLiteral(" ") + RpmText();
    SizeLabel(S.Overlays.lblCurShaftSpeed);
    S.Overlays.lblCurShaftSpeed.Left = x - S.Overlays.lblCurShaftSpeed.Width / 2;
    S.Overlays.lblCurShaftSpeed.Top = g.ScaleHeight - g.MarginBottom - S.Overlays.lblCurShaftSpeed.Height;
    UpdateOverlays();
}

void frmSpectru::SpeedCursorEN()
{
    SpeedCursor(S, S.EnvelopeSpan, S.EnvelopeLineSpacing);
    PlaceShaftSpeedLine(GetX_EN(S.CursorShaftSpeed));
    UpdateOverlays();
}

// --- loading -------------------------------------------------------------------------------

void frmSpectru::RefreshAgain()
{
    if (S.TypeGrafic == SpectrumPlotKind::Envelope)
        Reface_EnvelopeID(S.EnvelopeID);
    else
        Reface_SpectruID();
}

void frmSpectru::SaveComments()
{
    if (!S.CommentChanged)
        return;
    S.CommentChanged = false;
    const QString text = m_comment->text();
    if (S.TypeGrafic == SpectrumPlotKind::Envelope) {
        if (S.EnvelopeCommentDataID != 0) {
            SaveEnvelopeComments(Db(), S.EnvelopeCommentDataID, text);
            S.EnvelopeComment = text.trimmed();
        }
    } else if (S.CommentDataID != 0) {
        SaveDataComments(Db(), S.CommentDataID, text);
        S.SpectrumComment = text.trimmed();
    }
}

void frmSpectru::EmptyWindow()
{
    for (int i : {1, 2, 4, 5, 6})
        m_buttons[i]->setVisible(false);
    m_buttons[8]->setVisible(true);
    HideCursorControls();
    HideHarmonics();
    S.Overlays.LineSide.resize(1);
    HidePlot();
    RefreshListe();
}

void frmSpectru::HidePlot()
{
    S.Geometry.Drawn = false;
    SetPlotHidden(true);
    PaintPlotCaption();
    UpDateToolBarSpectru();
}

void frmSpectru::ApplyShaftSpeedChoice(bool envelope)
{
    float speed = 0;
    const float measured = S.MeasuredShaftSpeed;
    switch (S.ShaftSpeedSource) {
    case 1:
        if (envelope)
            setFindBestShaftSpeed(S.DatabaseShaftSpeed);
        speed = S.FindBestShaftSpeed;
        break;
    case 2:
        speed = envelope ? measured : (measured > 0.5f ? measured : S.FindBestShaftSpeed);
        break;
    case 3:
        speed = S.DatabaseShaftSpeed;
        break;
    case 4:
        speed = envelope ? S.EnvelopeSavedShaftSpeed : S.SavedShaftSpeed;
        break;
    default:
        speed = measured >= 0.5f ? measured : S.FindBestShaftSpeed;
        break;
    }
    setCursorShaftSpeed(speed);
}

void frmSpectru::ReadBaseline()
{
    StoredSpectrum base;
    S.BaselineLoaded = S.DirectionID > 0 && ReadBaselineSpectrum(Db(), S.DirectionID, base) &&
                       base.LineSpacing > 0 && Finite(base.LineSpacing);
    if (!S.BaselineLoaded)
        return;
    S.BaselineLineSpacing = base.LineSpacing;
    S.BaselineLineCount = base.LineCount;
    S.BaselineLines = std::move(base.Lines);
    S.BaselineIsPeakList = base.PeakPair;
    S.BaselineSpan = S.BaselineLineSpacing * float(S.BaselineLineCount);
    if (S.BaselineSpan > S.SpectrumSpan)
        S.SpectrumSpan = S.BaselineSpan;
}

void frmSpectru::ReadEnvelopeBaseline()
{
    StoredEnvelope base;
    S.EnvelopeBaselineLoaded = S.DirectionID > 0 &&
                               ReadBaselineEnvelope(Db(), S.DirectionID, S.EnvelopeUnit, base) &&
                               base.BandWidth > 0 && Finite(base.BandWidth);
    if (!S.EnvelopeBaselineLoaded)
        return;
    S.EnvelopeBaselineLineSpacing = base.BandWidth;
    S.EnvelopeBaselineLineCount = base.NoLines;
    S.EnvelopeBaselineLines = std::move(base.Lines);
    S.EnvelopeBaselineSpan = S.EnvelopeBaselineLineSpacing * float(S.EnvelopeBaselineLineCount);
    if (S.EnvelopeBaselineSpan > S.EnvelopeSpan)
        S.EnvelopeSpan = S.EnvelopeBaselineSpan;
}

// The place, kinematics, bearings, speeds, totals and alarm levels of a record's header.
void frmSpectru::TakeHeader(const SpectrumHeader &header)
{
    S.DateStorage = header.MeasDate;
    S.Kinematics = header.Kinematics;
    S.MachineKinematics = MachineKinematicsRecord{};
    ReadMachineKinematics(Db(), header.MachineID, S.MachineKinematics);
    S.PlantName = header.PlantName;
    S.MachineName = header.MachineName;
    S.PointName = header.PointName;
    S.DirectionName = header.DirectionName;
    S.PlantID = header.PlantID;
    S.MachID = header.MachineID;
    S.PointID = header.PointID;
    S.DirectionID = header.DirectionID;
    ReadBearings();
    S.BC = header.BC;
    S.DatabaseShaftSpeed = header.PointShaftSpeed;
    S.MeasuredShaftSpeed = header.MeasSpeed;
    S.TotalRMSD = header.TotalRMSD;
    S.TotalRMSV = header.TotalRMSV;
    S.TotalRMSA = header.TotalRMSA;
    S.TotalPeakD = header.TotalPeakD;
    S.TotalPeakV = header.TotalPeakV;
    S.TotalPeakA = header.TotalPeakA;
    S.RecordSensitivity = header.Sensitivity;
    S.UserUnitName = header.Unit;
    S.OverallW = header.Levels.OverallW;
    S.OverallD = header.Levels.OverallD;
    S.OverallWg = header.Levels.OverallWg;
    S.OverallDg = header.Levels.OverallDg;
    S.ShaftSpeedSource = header.ShaftSpeedSource;
}

void frmSpectru::Reface_SpectruID()
{
    S.SelectedBearing = 0;
    SaveComments();
    if (S.SpectruID == 0) {
        EmptyWindow();
        return;
    }
    m_pic->setToolTip(QString());
    S.CommentDataID = S.SpectruID;
    S.MeasuredShaftSpeed = 0;
    S.RealShaftSpeed = 0;
    S.SpectrumMarkStart = S.SpectrumMarkEnd = -1;
    S.SpectrumMarks.clear();

    SpectrumHeader header;
    if (!ReadSpectrumHeader(Db(), S.SpectruID, S.IsMetric, header)) {
        S.SpectruID = 0;
        EmptyWindow();
        return;
    }
    StoredSpectrum stored;
    // A row whose lines cannot be read, or whose line spacing is no positive
    // number, leaves the window empty.
    if (!ReadSpectrumData(Db(), S.SpectruID, stored) || !(stored.LineSpacing > 0) || !Finite(stored.LineSpacing) ||
        stored.LineCount <= 0) {
        S.SpectruID = 0;
        EmptyWindow();
        return;
    }
    TakeHeader(header);
    S.RMS = header.OverallValue;
    S.TipUnit = header.OverallUnitCode;
    S.Unit = header.OverallUnitText;
    S.DetectionTextShown = header.OverallDetectionText;
    S.NarrowAl1 = header.Levels.NARROWAL1;
    S.NarrowAl2 = header.Levels.NARROWAL2;

    S.SpecLBanda = stored.LineSpacing;
    S.SpectrumLineCount = stored.LineCount;
    S.SpectrumLines = std::move(stored.Lines);
    S.HighestLineIndex = stored.HighestLine;
    S.SpectrumIsPeakList = stored.PeakPair;
    S.SpectrumMarks = stored.LabelDetails;
    S.SpectrumSpan = S.SpecLBanda * float(S.SpectrumLineCount);
    if (S.FEnd > S.SpectrumSpan)
        S.FEnd = S.SpectrumSpan;

    // The user's quantity and detector survive a reload; a window moving between
    // a raw-voltage record and a calibrated one takes the record's own, since
    // millivolts shown as a velocity (or the reverse) would be wrong values.
    const bool rawRecord = header.AlarmUnit == AlarmUnitKind::RawVoltage;
    const bool rawShown = S.AlarmUnit == AlarmUnitKind::RawVoltage;
    if (S.AlarmUnit == 0 || rawRecord != rawShown) {
        setTipAverage(header.AlarmAverage);
        setAlarmUnit(header.AlarmUnit);
    } else {
        setTipAverage(S.TipAverage);
        setAlarmUnit(S.AlarmUnit);
    }

    S.RealShaftSpeed = S.DatabaseShaftSpeed;
    setFindBestShaftSpeed(S.DatabaseShaftSpeed);
    S.SavedShaftSpeed = std::max(0.0f, ReadSavedSpeed(Db(), S.SpectruID));
    ApplyShaftSpeedChoice(false);
    S.SelectedBearing = 1;
    if (S.ShowBaseline)
        ReadBaseline();

    // The time signal taken with the spectrum.
    S.TimeSamples.assign(1, 0.0f);
    S.TimeSampleCount = 0;
    S.TimeMarkStart = S.TimeMarkEnd = -1;
    S.TimeMarks.clear();
    S.SelectedMarkIndex = 0;
    StoredTimeSignal ts;
    const bool found = S.DirectionID > 0 &&
                       ReadTimeSignalByDate(Db(), S.DirectionID, S.DateStorage, S.RecordSensitivity, ts) &&
                       ts.NoLines > 0;
    if (found) {
        S.TimeUnitCode = ts.UnitCode;
        S.TimeSampleCount = ts.NoLines;
        S.TimeSamples = std::move(ts.Samples);
        S.TimeMaxAbs = ts.LargestAbs;
        S.TimeSignalID = ts.DataID;
        S.TimeMarks = ts.LabelDetails;
        S.StoredTimeSpan = ts.BandWidth;
        S.TimeUnitText = S.UserUnitName;
        S.TimeRange = ScaleWithCaption(S.TimeMaxAbs, S.Unit);
        S.TimeStart = 0;
        if (S.StoredTimeSpan == -1 || !(S.StoredTimeSpan > 0)) {
            if (S.SpectrumSpan <= 200)
                S.TimeSpan = 32;
            else if (S.SpectrumSpan <= 3200)
                S.TimeSpan = 2;
            else
                S.TimeSpan = 0.4f;
        } else {
            S.TimeSpan = S.StoredTimeSpan;
        }
        if (S.TimeEnd > S.TimeSpan)
            S.TimeEnd = S.TimeSpan;
        S.TimeStep = S.TimeSpan / float(S.TimeSampleCount);
        m_buttons[2]->setVisible(true);
        m_buttons[6]->setVisible(true);
    } else {
        S.TimeSignalID = 0;
        m_buttons[2]->setVisible(false);
        m_buttons[6]->setVisible(false);
        if (S.TypeGrafic == SpectrumPlotKind::TimeSignal)
            S.TypeGrafic = SpectrumPlotKind::Spectrum;
    }
    m_buttons[1]->setVisible(true);
    m_buttons[8]->setVisible(true);
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
    m_buttons[4]->setVisible(true);
    m_buttons[5]->setVisible(true);
    S.SpectrumComment = ReadDataComments(Db(), S.SpectruID);
    m_comment->setText(S.SpectrumComment);
    S.CommentChanged = false;
}

// The lines, overall, peak, band-pass filter and marks of a stored envelope.
void frmSpectru::TakeEnvelopeData(StoredEnvelope &env)
{
    S.EnvelopeOverall = env.TotalRMSA;
    S.EnvelopeLineCount = env.NoLines;
    S.EnvelopeLines = std::move(env.Lines);
    S.EnvelopePeakValue = env.ValuePeakMaxV;
    S.EnvelopePeakFrequency = env.FreqPeakMaxV;
    S.BandPassCode = env.UnitCode;
    S.EnvelopeAverageCode = env.AverageCode;
    S.EnvelopeMarks = env.LabelDetails;
    S.EnvelopeLineSpacing = env.BandWidth;
}

void frmSpectru::Reface_EnvelopeID(qint32 dataId)
{
    S.EnvelopeID = dataId;
    S.SelectedBearing = 0;
    SaveComments();
    m_buttons[2]->setVisible(false);
    m_buttons[6]->setVisible(false);
    if (S.EnvelopeID == 0) {
        HidePlot();
        RefreshListe();
        return;
    }
    S.EnvelopeCommentDataID = S.EnvelopeID;
    S.MeasuredShaftSpeed = 0;
    S.RealShaftSpeed = 0;
    SpectrumHeader header;
    if (!ReadEnvelopeHeader(Db(), S.EnvelopeID, S.EnvelopeUnit, S.IsMetric, header)) {
        S.EnvelopeID = 0;
        HidePlot();
        RefreshListe();
        return;
    }
    TakeHeader(header);

    S.EnvelopeLines.assign(1, 0.0f);
    S.EnvelopeLineCount = 0;
    S.EnvelopeMarkStart = S.EnvelopeMarkEnd = -1;
    S.EnvelopeMarks.clear();
    StoredEnvelope env;
    if (ReadEnvelopeData(Db(), S.EnvelopeID, S.EnvelopeUnit, env) && env.NoLines > 0 && env.BandWidth > 0 &&
        Finite(env.BandWidth)) {
        TakeEnvelopeData(env);
        S.BandPassText = BandPassTextFromCode(S.BandPassCode);
        // Each window keeps its own envelope unit text.
        S.EnvelopeUnitText = S.EnvelopeUnit == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
        S.EnvelopeRange = ScaleWithCaption(S.EnvelopePeakValue, S.EnvelopeUnitText);
        S.EnvelopeSpan = float(S.EnvelopeLineCount) * S.EnvelopeLineSpacing;
        if (S.EnvelopeEnd > S.EnvelopeSpan)
            S.EnvelopeEnd = S.EnvelopeSpan;
        S.EnvelopeStart = 0;
    }
    if (S.EnvelopeLineCount <= 0) {
        HidePlot();
        return;
    }
    RebuildEnvelopePeakList();
    S.RealShaftSpeed = S.DatabaseShaftSpeed;
    S.CursorShaftSpeed = S.DatabaseShaftSpeed;
    S.EnvelopeSavedShaftSpeed = std::max(0.0f, ReadEnvelopeSavedSpeed(Db(), S.EnvelopeID));
    ApplyShaftSpeedChoice(true);
    S.SelectedBearing = 1;
    if (S.ShowEnvelopeBaseline)
        ReadEnvelopeBaseline();
    S.Unit = S.EnvelopeUnitText;
    S.DetectionTextShown.clear();
    Desenare(0);
    UpDateToolBarSpectru();
    RefreshListe();
    S.EnvelopeComment = ReadEnvelopeComments(Db(), S.EnvelopeID);
    m_comment->setText(S.EnvelopeComment);
    S.CommentChanged = false;
}

bool frmSpectru::ShowBaseline() const
{
    switch (S.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        return S.ShowBaseline;
    case SpectrumPlotKind::Envelope:
        return S.ShowEnvelopeBaseline;
    default:
        return false;
    }
}

void frmSpectru::setShowBaseline(bool v)
{
    if (S.TypeGrafic == SpectrumPlotKind::Spectrum) {
        S.ShowBaseline = v;
        if (v) {
            ReadBaseline();
        } else {
            S.BaselineLoaded = false;
            S.BaselineLines.clear();
        }
    } else if (S.TypeGrafic == SpectrumPlotKind::Envelope) {
        S.ShowEnvelopeBaseline = v;
        if (v) {
            ReadEnvelopeBaseline();
        } else {
            S.EnvelopeBaselineLoaded = false;
            S.EnvelopeBaselineLines.clear();
        }
    } else {
        return;
    }
    Desenare(0);
}

// --- units, detector and scale --------------------------------------------------------------

void frmSpectru::RebuildPeakList()
{
    PeakList list;
    list.PeakFrequency.assign(1, 0.0f);
    list.PeakAmplitude.assign(1, 0.0f);
    BuildPeakList(30, S.SpectrumLines, S.SpecLBanda, S.TipUnit, S.TipAverage, list);
    S.PeakFrequencies = std::move(list.PeakFrequency);
    S.PeakAmplitudes = std::move(list.PeakAmplitude);
}

void frmSpectru::RebuildEnvelopePeakList()
{
    PeakList list;
    list.PeakFrequency.assign(1, 0.0f);
    list.PeakAmplitude.assign(1, 0.0f);
    BuildEnvelopePeakList(30, S.EnvelopeLines, S.EnvelopeLineSpacing, list);
    S.EnvelopePeakFrequencies = std::move(list.PeakFrequency);
    S.EnvelopePeakAmplitudes = std::move(list.PeakAmplitude);
}

void frmSpectru::setAlarmUnit(qint32 v)
{
    S.AlarmUnit = v;
    quint8 detection = S.TipAverage;
    float value = S.RMS;
    qint32 unit = S.TipUnit;
    QString unitText = S.Unit;
    QString detectionText = S.DetectionTextShown;
    SelectOverallValue(S.IsMetric, S.AlarmUnit, detection, S.TotalRMSD, S.TotalRMSV, S.TotalRMSA, S.TotalPeakD,
                       S.TotalPeakV, S.TotalPeakA, value, unit, unitText, detectionText, S.RecordSensitivity,
                       S.UserUnitName);
    S.TipAverage = detection;
    S.RMS = value;
    S.TipUnit = unit;
    S.Unit = unitText;
    S.DetectionTextShown = detectionText;
    RebuildPeakList();
    if (S.AlarmUnit == AlarmUnitKind::RawVoltage && S.RecordSensitivity > 0) {
        for (size_t i = 1; i < S.PeakAmplitudes.size(); ++i)
            S.PeakAmplitudes[i] /= S.RecordSensitivity;
    }
    if ((S.IsQuickView || S.IsTrendSpectrum) && S.SpectrumScaleFixed)
        return;
    S.SpectruRange = ScaleWithCaption(S.RMS, S.Unit);
}

void frmSpectru::setEnvelopeUnit(quint8 code)
{
    S.EnvelopeUnit = code;
    setAlarmUnit(code);
    StoredEnvelope env;
    if (S.EnvelopeID != 0 && ReadEnvelopeData(Db(), S.EnvelopeID, code, env) && env.NoLines > 0 &&
        env.BandWidth > 0 && Finite(env.BandWidth)) {
        TakeEnvelopeData(env);
        // This window's label only: other windows keep their own envelope unit.
        S.EnvelopeUnitText = code == 1 ? QStringLiteral("dB") : QStringLiteral("gEN");
    }
    RebuildEnvelopePeakList();
    if (S.TypeGrafic == SpectrumPlotKind::Envelope)
        S.Unit = S.EnvelopeUnitText;
    if ((S.IsQuickView || S.IsTrendSpectrum) && S.EnvelopeScaleFixed)
        return;
    S.EnvelopeRange = ScaleWithCaption(S.EnvelopePeakValue, S.EnvelopeUnitText);
}

// The full scale on the ladder above v, its text shown on the splitter label.
float frmSpectru::ScaleWithCaption(float v, const QString &unit)
{
    QString label;
    const float scale = NiceScaleMax(v, unit, &label);
    S.Overlays.lblSplitter.Caption = label;
    return scale;
}

void frmSpectru::setSpectruRange(float v)
{
    switch (S.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        S.SpectruRange = ScaleWithCaption(v, S.Unit);
        break;
    case SpectrumPlotKind::TimeSignal:
        S.TimeRange = ScaleWithCaption(v, S.Unit);
        break;
    case SpectrumPlotKind::Envelope:
        // The envelope's own scale, kept on the ladder in its own unit.
        S.SpectruRange = v;
        S.EnvelopeRange = ScaleWithCaption(v, S.EnvelopeUnitText);
        break;
    default:
        S.SpectruRange = v;
        break;
    }
}

// --- tool windows ------------------------------------------------------------------------------

void frmSpectru::RefreshListe()
{
    // While the trend windows move their linked windows the tool windows keep
    // what the last refresh left, the toolbox's bearing included.
    if (!ToolWindowRefreshEnabled)
        return;
    UpdateList();
    UpDateAngle(S.SelectedBearing);
    UpdateTree();
}

void frmSpectru::UpDateToolBarSpectru()
{
    if (WindowOpener *opener = TheWindowOpener())
        opener->UpdateCommandBarState();
}

// --- redraw and caption -------------------------------------------------------------------------

float frmSpectru::SpanOfKind() const
{
    return OfKind(S.TypeGrafic, S.TimeSpan, S.EnvelopeSpan, S.SpectrumSpan);
}

float frmSpectru::StepOfKind() const
{
    return OfKind(S.TypeGrafic, S.TimeStep, S.EnvelopeLineSpacing, S.SpecLBanda);
}

float frmSpectru::RangeStart() const
{
    return OfKind(S.TypeGrafic, S.TimeStart, S.EnvelopeStart, S.FStart);
}

float &frmSpectru::RangeStartRef()
{
    return OfKind(S.TypeGrafic, S.TimeStart, S.EnvelopeStart, S.FStart);
}

float &frmSpectru::RangeEndRef()
{
    return OfKind(S.TypeGrafic, S.TimeEnd, S.EnvelopeEnd, S.FEnd);
}

float &frmSpectru::FullScaleRef()
{
    return OfKind(S.TypeGrafic, S.TimeRange, S.EnvelopeRange, S.SpectruRange);
}

QString frmSpectru::AmplitudeUnitOfKind() const
{
    return S.TypeGrafic == SpectrumPlotKind::Envelope ? S.EnvelopeUnitText : S.Unit;
}

void frmSpectru::NormaliseShownRange()
{
    if (S.TypeGrafic < 1 || S.TypeGrafic > 3)
        return;
    float &start = RangeStartRef();
    float &end = RangeEndRef();
    const float limit = SpanOfKind();
    const float step = StepOfKind();
    if (!Finite(start) || start < 0)
        start = 0;
    if (!Finite(end) || end > limit)
        end = limit;
    if (step > 0 && S.TypeGrafic == SpectrumPlotKind::Spectrum)
        start = float(std::floor(double(start) / step + 1e-6) * step);
    if (step > 0 && S.TypeGrafic != SpectrumPlotKind::Spectrum) {
        start = float(std::floor(double(start) / step + 1e-6) * step);
        end = float(std::floor(double(end) / step + 1e-6) * step);
    }
    if (step > 0 && end - start < 20 * step) {
        start = std::max(0.0f, end - 20 * step);
        if (end - start < 20 * step)
            end = start + 20 * step;
    }
    if (end > limit)
        end = limit;
}

void frmSpectru::Desenare(quint8 mode)
{
    PaintPlotCaption();
    SaveComments();
    if (mode != 0) {
        RenderCopyPicture();
        return;
    }
    NormaliseShownRange();
    // The marks take the current sideband base and bearing factors.
    RebuildDefectTable();
    bool drawn = false;
    const bool hasRecord = S.TypeGrafic == SpectrumPlotKind::Envelope ? S.EnvelopeID != 0 : S.SpectruID != 0;
    if (hasRecord && m_pic->width() > 1 && m_pic->height() > 1) {
        std::unique_ptr<PlotCanvas> canvas = m_pic->canvas();
        const DrawRoutine &routine = DrawRoutineSlot();
        drawn = routine ? routine(*canvas, S, mode) : DrawSharedPlot(*canvas, S, mode);
    }
    S.Geometry.Drawn = drawn;
    SetPlotHidden(!drawn);
    if (!drawn) {
        HideCursorControls();
        HideHarmonics();
        UpdateOverlays();
        return;
    }
    // The read-out follows the new scale.
    SetCursor(Cursor());
    if (S.TypeGrafic == SpectrumPlotKind::Spectrum)
        SpeedCursorSP();
    else if (S.TypeGrafic == SpectrumPlotKind::Envelope)
        SpeedCursorEN();
}

void frmSpectru::RenderCopyPicture()
{
    // The copy is drawn with its own margins; the cursor read-out is placed again
    // on that drawing and painted into it, then the screen state comes back.
    const QSize size = m_pic->size().expandedTo(QSize(200, 150));
    m_copy = QImage(size, QImage::Format_RGB32);
    m_copy.fill(Qt::white);
    const bool hasRecord = S.TypeGrafic == SpectrumPlotKind::Envelope ? S.EnvelopeID != 0 : S.SpectruID != 0;
    if (!hasRecord)
        return;
    const SpectrumWindowState screen = S;
    {
        PlotCanvas canvas(&m_copy);
        const DrawRoutine &routine = DrawRoutineSlot();
        NormaliseShownRange();
        const bool drawn = routine ? routine(canvas, S, PlotMode::Copy) : DrawSharedPlot(canvas, S, PlotMode::Copy);
        S.Geometry.Drawn = drawn;
        if (drawn) {
            SetCursor(Cursor());
            const bool cursorShown = S.Overlays.lblCursor.Visible;
            PaintSpectrumOverlays(canvas, S.Overlays);
            if (cursorShown && S.TypeGrafic != SpectrumPlotKind::TimeSignal) {
                // The shaft-speed handle and its speed under the plot.
                const bool envelope = S.TypeGrafic == SpectrumPlotKind::Envelope;
                const double xs = envelope ? GetX_EN(S.CursorShaftSpeed) : GetX_SP(S.CursorShaftSpeed);
                const double h = canvas.ScaleHeight();
                canvas.FillStyle = PlotCanvas::FillSolid;
                canvas.FillColor = S.ColorCursor;
                canvas.Line(xs - 75, h - 280, xs + 25, h - 180, S.ColorCursor, PlotCanvas::BoxFilled);
                canvas.FillStyle = PlotCanvas::FillTransparent;
                const QString text = FrequencyInHz() ? FormatNumber(S.CursorShaftSpeed, 3) + QStringLiteral(" ") + HzText()
                                                     : FormatNumber(double(S.CursorShaftSpeed) * 60, 1, true) +
                                                           QStringLiteral(" ") + RpmText();
                canvas.ForeColor = 0x000000;
                canvas.CurrentX = xs - canvas.TextWidth(text) / 2;
                canvas.CurrentY = h - 180;
                canvas.Print(text, false);
            }
        }
    }
    S = screen;
    UpdateOverlays();
}

void frmSpectru::PaintPlotCaption()
{
    QString kind;
    switch (S.TypeGrafic) {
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
    if (S.IsQuickView) {
        if (S.TypeGrafic == 1 || S.TypeGrafic == 2)
            setWindowTitle(S.SpectruID != 0 ? kind : GetMessageText(QStringLiteral("Quick view"), 52));
        else if (S.TypeGrafic == 3)
            setWindowTitle(S.EnvelopeID != 0 ? kind : GetMessageText(QStringLiteral("Quick view"), 52));
    } else {
        const QString prefix =
            (S.BandVisible ? S.BandName + QStringLiteral(" ") : QString()) + kind + QStringLiteral(" ");
        const QString sep = QStringLiteral("\\");
        const QString dots = QStringLiteral("...");
        const QStringList candidates = {
            prefix + S.PlantName + sep + S.MachineName + sep + S.PointName + sep + S.DirectionName,
            prefix + dots + sep + S.MachineName + sep + S.PointName + sep + S.DirectionName,
            prefix + dots + sep + S.PointName + sep + S.DirectionName,
            prefix + dots + sep + S.DirectionName,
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
    update();
}

void frmSpectru::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The empty-plot text, behind the plot picture.
    QPainter p(this);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(20);
    p.setFont(font);
    p.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm(font);
    const int tw = fm.horizontalAdvance(m_noDataText);
    p.drawText(width() / 2 - tw / 2, height() / 2 - fm.height() / 2 + fm.ascent(), m_noDataText);
}

// --- overlays --------------------------------------------------------------------------------------

void frmSpectru::UpdateOverlays()
{
    if (m_pic != nullptr)
        m_pic->update();
}

void frmSpectru::PaintOverlays(PlotCanvas &canvas) const
{
    PaintSpectrumOverlays(canvas, S.Overlays);
}
