// The main cursor of the spectrum window: coordinate mappers and value readers on
// the last drawing, the read-outs of spectra, envelopes and time signals, the
// harmonic and sideband lines, and the placement that linked windows follow.

#include "spectrum/ui/frmspectru.h"

#include "common/formats.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"
#include "common/units.h"
#include "spectrum/identify.h"
#include "spectrum/peakinterpolation.h"
#include "spectrum/plotgeometry.h"
#include "spectrum/ui/spectrumwindows.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPalette>

#include <cmath>
#include <optional>

namespace {

constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kDarkGrey = 0x404040;

// MainCursorMode, read at every use: the main window's cursor-mode tools store
// it and then place every window's cursor again.
static_assert(MainCursorModeKind::Peak == int(MainCursorMode::Peak) &&
              MainCursorModeKind::Line == int(MainCursorMode::Line) &&
              MainCursorModeKind::Free == int(MainCursorMode::Free));
int CursorMode()
{
    return int(UserSettings::Instance().Get(UserKey::MainCursorMove));
}

bool SincroCursorOn()
{
    return UserSettings::Instance().Get(UserKey::SpectrumSincroCursor);
}

quint32 SystemColor(QPalette::ColorRole role)
{
    return QColorToOleColor(QApplication::palette().color(role));
}

float LineAt(const SpectrumLineArray &lines, qint64 index, bool &ok)
{
    if (index < 0 || index >= qint64(lines.size())) {
        ok = false;
        return 0;
    }
    return lines[size_t(index)];
}

qint64 NearestIndex(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 4e18)
        return -1;
    return qint64(std::nearbyint(value));
}

} // namespace

// --- coordinate mappers ---------------------------------------------------------

float frmSpectru::GetX_SP(float frequency) const
{
    return float(::GetX_SP(S, frequency, S.Geometry.ScaleWidth));
}

float frmSpectru::GetX_EN(float frequency) const
{
    return float(::GetX_EN(S, frequency, S.Geometry.ScaleWidth));
}

float frmSpectru::GetX_TS(float time) const
{
    return float(::GetX_TS(S, time, S.Geometry.ScaleWidth));
}

namespace {

// The y of an amplitude on a spectrum or envelope plot, held inside the plot area.
float AmplitudeToY(const SpectrumPlotGeometry &g, float amplitude)
{
    float y = float(g.ScaleHeight - g.MarginBottom);
    if (g.UnitsPerY != 0)
        y -= amplitude / g.UnitsPerY;
    if (y < g.MarginTop)
        y = g.MarginTop;
    if (y > g.ScaleHeight - g.MarginBottom)
        y = float(g.ScaleHeight - g.MarginBottom);
    return y;
}

} // namespace

float frmSpectru::GetY_SP(float frequency, bool interpolate) const
{
    return float(::GetY_SP(S, frequency, S.Geometry.ScaleHeight, interpolate, CursorMode()));
}

float frmSpectru::GetY_SP_B(float frequency, bool interpolate) const
{
    return float(::GetY_SP_B(S, frequency, S.Geometry.ScaleHeight, interpolate, CursorMode()));
}

float frmSpectru::GetY_EN(float frequency, bool interpolate) const
{
    return float(::GetY_EN(S, frequency, S.Geometry.ScaleHeight, interpolate, CursorMode()));
}

float frmSpectru::GetY_EN_B(float frequency, bool interpolate) const
{
    return float(::GetY_EN_B(S, frequency, S.Geometry.ScaleHeight, interpolate, CursorMode()));
}

float frmSpectru::GetY_TS(float time) const
{
    return float(::GetY_TS(S, time, S.Geometry.ScaleHeight));
}

// --- value readers ----------------------------------------------------------------

float frmSpectru::GetValue_SP(float frequencyIn, float &frequencyOut) const
{
    return ::GetValue_SP(S, frequencyIn, frequencyOut, CursorMode());
}

float frmSpectru::GetValue_SP_B(float frequencyIn, float &frequencyOut) const
{
    return ::GetValue_SP_B(S, frequencyIn, frequencyOut, CursorMode());
}

float frmSpectru::GetValue_EN(float frequencyIn, float &frequencyOut) const
{
    return ::GetValue_EN(S, frequencyIn, frequencyOut, CursorMode());
}

float frmSpectru::GetValue_EN_B(float frequencyIn, float &frequencyOut) const
{
    return ::GetValue_EN_B(S, frequencyIn, frequencyOut, CursorMode());
}

// --- labels -------------------------------------------------------------------------

void frmSpectru::SizeLabel(OverlayLabel &label) const
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(label.FontSize);
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(3780); // 96 dpi, so that twips are 15 to the pixel
    probe.setDotsPerMeterY(3780);
    const QFontMetricsF fm(font, &probe);
    const QStringList lines = QString(label.Caption).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    double w = 0;
    for (const QString &line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    label.Width = std::ceil(w + 6) * 15.0;
    label.Height = std::ceil(fm.lineSpacing() * lines.size() + 2) * 15.0;
}

double frmSpectru::LabelWidth(const OverlayLabel &label) const
{
    return label.Width;
}

// --- cursor controls ------------------------------------------------------------------

void frmSpectru::HideCursorControls()
{
    SpectrumOverlays &o = S.Overlays;
    o.LineLinkCursor.Visible = false;
    o.LineCursor.Visible = false;
    o.LineCursorO.Visible = false;
    o.shpCursor.Visible = false;
    o.lblCursor.Visible = false;
    o.LineCursorB.Visible = false;
    o.LineCursorOB.Visible = false;
    o.shpCursorB.Visible = false;
    o.lblCursorB.Visible = false;
}

void frmSpectru::HideHarmonics()
{
    for (OverlayLabel &l : S.Overlays.lblHar)
        l.Visible = false;
    for (OverlayLine &l : S.Overlays.LineHar)
        l.Visible = false;
}

void frmSpectru::OutOfRangeCursor()
{
    HideCursorControls();
    HideHarmonics();
    S.Overlays.LineSide.resize(1);
    UpdateOverlays();
}

void frmSpectru::CursorShow(bool visible)
{
    SpectrumOverlays &o = S.Overlays;
    o.LineLinkCursor.Visible = visible;
    o.shpCursor.Visible = visible;
    o.lblCursor.Visible = visible;
    o.LineCursor.Visible = visible;
    o.LineCursorO.Visible = visible;
    UpdateOverlays();
}

void frmSpectru::CursorSpectrum(float frequency)
{
    PlaceMainCursor(false, frequency);
}

void frmSpectru::CursorEnvelope(float frequency)
{
    PlaceMainCursor(true, frequency);
}

void frmSpectru::PlaceMainCursor(bool envelope, float frequency)
{
    SpectrumOverlays &o = S.Overlays;
    const SpectrumPlotGeometry &g = S.Geometry;
    HideCursorControls();
    float &cursor = envelope ? S.EnvelopeCursor : S.Cursor;
    cursor = frequency;
    const float start = envelope ? S.EnvelopeStart : S.FStart;
    const float end = envelope ? S.EnvelopeEnd : S.FEnd;
    const float df = envelope ? S.EnvelopeLineSpacing : S.SpecLBanda;
    if (!(cursor >= 0) || cursor < start || cursor > end) {
        OutOfRangeCursor();
        return;
    }
    if (df <= 0 || !g.Drawn) {
        // A placement that cannot complete shows no half-placed cursor.
        OutOfRangeCursor();
        return;
    }
    const int mode = CursorMode();
    auto readValue = [&](bool baseline, float f, float &out) {
        if (envelope)
            return baseline ? GetValue_EN_B(f, out) : GetValue_EN(f, out);
        return baseline ? GetValue_SP_B(f, out) : GetValue_SP(f, out);
    };
    struct Reading
    {
        float A = 0, F = 0;
        QString B1, B2, B3, B4;
    };
    auto read = [&](bool baseline) {
        Reading r;
        switch (mode) {
        case MainCursorModeKind::Line:
            cursor = float(std::floor(double(cursor) / df + 1e-6) * df);
            r.A = readValue(baseline, cursor, r.F);
            r.F = cursor;
            break;
        case MainCursorModeKind::Peak: {
            cursor = float(double(NearestIndex(double(cursor) / df)) * df);
            r.A = readValue(baseline, cursor, r.F);
            if (r.F != cursor) {
                r.B1 = r.B3 = QStringLiteral("[");
                r.B2 = r.B4 = QStringLiteral("]");
            }
            break;
        }
        case MainCursorModeKind::Free:
            r.A = readValue(baseline, cursor, r.F);
            r.F = cursor;
            r.B3 = QStringLiteral("[");
            r.B4 = QStringLiteral("]");
            break;
        default:
            r.A = 0;
            r.F = 0;
            break;
        }
        return r;
    };

    const bool inHz = FrequencyInHz();
    const QString unitWord = inHz ? HzText() : RpmText();
    const float fullScale = envelope ? S.EnvelopeRange : S.SpectruRange;
    const QString unitText = envelope ? S.EnvelopeUnitText : S.Unit;
    const Reading main = read(false);
    QString caption = main.B1 + FormatValueByRange(inHz ? 1 : 0, main.F, end - start) + main.B2 +
                      QStringLiteral(" ") + unitWord + QStringLiteral(" - ") + main.B3 +
                      FormatValueFine(main.A, fullScale) + main.B4 + QStringLiteral(" ") + unitText;
    const bool baselineLoaded = envelope ? S.EnvelopeBaselineLoaded : S.BaselineLoaded;
    Reading base;
    if (baselineLoaded) {
        base = read(true);
        const QString fbt = inHz ? FormatNumber(base.F, 1) : FormatNumber(double(base.F) * 60.0, 1, true);
        o.lblCursorB.Caption = base.B1 + fbt + base.B2 + QStringLiteral(" ") + unitWord + QStringLiteral(" - ") +
                               base.B3 + FormatValueFine(base.A, fullScale) + base.B4 + QStringLiteral(" ") +
                               unitText;
    }
    const QString id = IdentifyFrequency(main.F, SpectrumGapHz, QStringLiteral("\r\n"), S.DefectTable);
    if (id != QStringLiteral(" ?"))
        caption += id;
    o.lblCursor.Caption = caption;
    o.lblCursor.BackColor = SystemColor(QPalette::ToolTipBase);
    o.lblCursor.ForeColor = SystemColor(QPalette::WindowText);
    o.lblCursor.Opaque = true;
    o.lblCursor.Border = true;
    SizeLabel(o.lblCursor);
    const double w = o.lblCursor.Width;
    const double h = o.lblCursor.Height;

    const float x = envelope ? GetX_EN(main.F) : GetX_SP(main.F);
    const float y = envelope ? GetY_EN(main.F, true) : GetY_SP(main.F, true);
    const int style = ProgramSettings.MainCursorType > 1 ? 2 : ProgramSettings.MainCursorType;
    const int width = ProgramSettings.MainCursorWidth > 3 ? 4 : ProgramSettings.MainCursorWidth;
    const double c = double(x) + 150;
    const double roomWidth = style == 2 ? g.OuterWidth : g.ScaleWidth;
    double left = 0, xL = 0;
    if (roomWidth - w >= c) {
        left = c;
        xL = c;
    } else {
        left = c - h - w;
        xL = c - h;
    }
    double t = style == 0 ? double(S.Y) + 300 : double(g.MarginTop) + 100;
    if (t <= g.MarginTop)
        t = g.MarginTop;
    if (g.ScaleHeight - g.MarginBottom - h <= t)
        t = g.ScaleHeight - g.MarginBottom - h;
    const double bottom = g.ScaleHeight - g.MarginBottom;

    auto setLine = [](OverlayLine &l, double x1, double y1, double x2, double y2, quint32 color) {
        l.X1 = x1;
        l.Y1 = y1;
        l.X2 = x2;
        l.Y2 = y2;
        l.Color = color;
        l.Visible = true;
    };
    auto setSquare = [](OverlayShape &s, double cx, double cy, double side) {
        s.Left = cx - side / 2;
        s.Top = cy - side / 2;
        s.Width = side;
        s.Height = side;
        s.BorderColor = kRed;
        s.Visible = true;
    };
    if (style >= 0 && style <= 2) {
        const int border = style == 0 ? width : 1;
        o.LineCursor.BorderWidth = border;
        o.LineCursorO.BorderWidth = border;
        o.shpCursor.BorderWidth = border;
        const double s = width * 80.0;
        if (style == 0) {
            // The envelope cursor line runs down to the axis.
            setLine(o.LineCursor, x, g.MarginTop, x, envelope ? bottom : double(y), kRed);
            setLine(o.LineLinkCursor, x, std::min(double(S.Y), double(y)), xL, t, SystemColor(QPalette::WindowText));
        } else if (style == 1) {
            setLine(o.LineCursor, x, y - s, x, y + s, kRed);
            setLine(o.LineCursorO, x - s, y, x + s, y, kRed);
            setSquare(o.shpCursor, x, y, 1.2 * s);
        } else {
            setLine(o.LineCursor, x, g.MarginTop, x, bottom, kRed);
            setLine(o.LineCursorO, g.MarginLeft, y, g.ScaleWidth - g.MarginRight, y, kRed);
        }
        o.lblCursor.Left = left;
        o.lblCursor.Top = t;
        o.lblCursor.Visible = true;

        if (baselineLoaded) {
            const float xB = (envelope ? GetX_EN_B(base.F) : GetX_SP_B(base.F)) + S.BaselineOffsetX;
            const float yB = (envelope ? GetY_EN_B(base.F, true) : GetY_SP_B(base.F, true)) - S.BaselineOffsetY;
            o.lblCursorB.BackColor = 0xFFFFFF;
            o.lblCursorB.ForeColor = kDarkGrey;
            SizeLabel(o.lblCursorB);
            o.lblCursorB.Left = left;
            o.lblCursorB.Top = t + h;
            o.lblCursorB.Visible = true;
            if (style == 0) {
                setLine(o.LineCursorB, xB, g.MarginTop, xB, yB, kDarkGrey);
            } else if (style == 1) {
                setLine(o.LineCursorB, xB, yB - s, xB, yB + s, kDarkGrey);
                setLine(o.LineCursorOB, xB - s, yB, xB + s, yB, kRed);
                setSquare(o.shpCursorB, xB, yB, 1.2 * s);
            } else {
                setLine(o.LineCursorB, xB, g.MarginTop, xB, bottom - S.BaselineOffsetY, kDarkGrey);
                setLine(o.LineCursorOB, g.MarginLeft + S.BaselineOffsetX, yB, g.ScaleWidth - g.MarginRight, yB,
                        kRed);
            }
        }
    }
    setShowHarm(quint8(std::clamp(SpectrumHarmonicCount, 0, 255)));
    if (envelope)
        DrawPeakE(cursor);
    else
        DrawPeak(cursor);
    UpdateOverlays();
}

void frmSpectru::CursorTimeSignal(float time)
{
    SpectrumOverlays &o = S.Overlays;
    const SpectrumPlotGeometry &g = S.Geometry;
    HideCursorControls();
    S.TimeCursor = time;
    if (time < 0) {
        UpdateOverlays();
        return;
    }
    if (time >= S.TimeStart && time <= S.TimeEnd) {
        const qint64 k = S.TimeStep > 0 ? NearestIndex(double(time) / S.TimeStep) : -1;
        bool ok = k >= 0 && k < S.TimeSampleCount;
        const float amplitude = ok ? LineAt(S.TimeSamples, k, ok) : 0;
        if (!ok || !g.Drawn) {
            // Beyond the last sample: the hide path.
            HideCursorControls();
            UpdateOverlays();
            return;
        }
        o.lblCursor.Caption = FormatNumber(time, 4) + QStringLiteral(" ") + SecondsText() + QStringLiteral("\r\n") +
                              FormatValueFine(amplitude, S.SpectruRange) + QStringLiteral(" ") + S.TimeUnitText;
        o.lblCursor.BackColor = SystemColor(QPalette::ToolTipBase);
        o.lblCursor.ForeColor = SystemColor(QPalette::WindowText);
        SizeLabel(o.lblCursor);
        const double w = o.lblCursor.Width;
        const double h = o.lblCursor.Height;
        o.LineCursor.BorderWidth = 1;
        o.LineCursorO.BorderWidth = 1;
        o.shpCursor.BorderWidth = 1;
        const double x = GetX_TS(time);
        double left = x + 150;
        if (g.OuterWidth - w < x + 150)
            left = x + 150 - h - w;
        double top = double(g.MarginTop) + 100;
        if (g.OuterHeight - h <= top)
            top = g.OuterHeight - h;
        const double y = GetY_TS(time);
        o.lblCursor.Left = left;
        o.lblCursor.Top = top;
        o.lblCursor.Visible = true;
        o.LineCursor = OverlayLine{true, x, g.MarginTop, x, g.ScaleHeight - g.MarginBottom, kRed, 1};
        o.LineCursorO = OverlayLine{true, g.MarginLeft, y, g.ScaleWidth - g.MarginRight, y, kRed, 1};
    }
    // A time signal has no harmonic or sideband lines.
    HideHarmonics();
    for (OverlayLine &l : o.LineSide)
        l.Visible = false;
    UpdateOverlays();
}

// --- placement and linked windows ---------------------------------------------------------

float frmSpectru::Cursor() const
{
    switch (S.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        return S.Cursor;
    case SpectrumPlotKind::TimeSignal:
        return S.TimeCursor;
    case SpectrumPlotKind::Envelope:
        return S.EnvelopeCursor;
    default:
        return 0;
    }
}

void frmSpectru::SetCursor(float position)
{
    switch (S.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        CursorSpectrum(position);
        break;
    case SpectrumPlotKind::TimeSignal:
        CursorTimeSignal(position);
        break;
    case SpectrumPlotKind::Envelope:
        CursorEnvelope(position);
        break;
    default:
        break;
    }
}

namespace {

// Whether SpectrumLinkLevel admits `other` beside `self`.
bool LinkAdmits(const frmSpectru &self, const frmSpectru &other)
{
    switch (SpectrumLinkLevel) {
    case 0:
        return true;
    case 1:
        return other.DirectionID() == self.DirectionID();
    case 2:
        return other.PointID() == self.PointID();
    case 3:
        return other.MachID() == self.MachID();
    default:
        return false;
    }
}

} // namespace

void frmSpectru::ShowAllCursors(float position)
{
    if (!SincroCursorOn()) {
        SetCursor(position);
        return;
    }
    const float y = S.Y;
    const quint8 kind = S.TypeGrafic;
    const QPointer<frmSpectru> self(this);
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (self.isNull())
            return;
        if (w->TypeGrafic() != kind || !LinkAdmits(*this, *w))
            continue;
        w->setY(y);
        w->SetCursor(position);
    }
}

void frmSpectru::LinkCursorToWindows(float y, float value)
{
    if (!SincroCursorOn()) {
        setY(y);
        SetCursor(value);
        return;
    }
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (!LinkAdmits(*this, *w))
            continue;
        w->setY(y);
        w->SetCursor(value);
    }
}

// --- harmonic and sideband lines --------------------------------------------------------------

void frmSpectru::setShowHarm(quint8 harmonicCount)
{
    SpectrumOverlays &o = S.Overlays;
    o.LineSide.resize(1);
    const int available = int(o.lblHar.size()) - 1; // ShaftSpeedHarmonicCount
    float c = 0, start = 0, end = 0;
    bool envelope = false;
    switch (S.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        c = S.Cursor;
        start = S.FStart;
        end = S.FEnd;
        break;
    case SpectrumPlotKind::Envelope:
        c = S.EnvelopeCursor;
        start = S.EnvelopeStart;
        end = S.EnvelopeEnd;
        envelope = true;
        break;
    case SpectrumPlotKind::TimeSignal:
        HideHarmonics();
        UpdateOverlays();
        return;
    default:
        return;
    }
    auto xOf = [&](float f) { return envelope ? GetX_EN(f) : GetX_SP(f); };
    auto yOf = [&](float f) { return envelope ? GetY_EN(f, true) : GetY_SP(f, true); };
    const float s = S.CursorShaftSpeed;
    for (int k = 0; k <= harmonicCount; ++k) {
        const float harmonic = float(k + 1) * c;
        if (k >= 1 && k <= available) {
            OverlayLabel &label = o.lblHar[size_t(k)];
            OverlayLine &line = o.LineHar[size_t(k)];
            if (harmonic < start || harmonic > end) {
                label.Visible = false;
                line.Visible = false;
            } else {
                QString suffix;
                if (k == 1)
                    suffix = S.OrdinalStText;
                else if (k == 2)
                    suffix = S.OrdinalNdText;
                else if (k == 3)
                    suffix = S.OrdinalRdText;
                label.Caption = QString::number(k) + suffix;
                label.ForeColor = S.ColorHarmonics;
                label.BackColor = S.ColorSpectruBack;
                label.Border = false;
                SizeLabel(label);
                const float x = xOf(harmonic);
                label.Left = x - label.Width / 2;
                label.Top = S.Geometry.MarginTop + label.Height;
                label.Visible = true;
                line = OverlayLine{true, x, S.Geometry.MarginTop, x, yOf(harmonic), S.ColorHarmonics, 1};
            }
        }
        for (int a = 1; a <= SpectrumSidebandCount; ++a) {
            for (const float f : {harmonic + float(a) * s, harmonic - float(a) * s}) {
                if (f < start || f > end)
                    continue;
                const float x = xOf(f);
                o.LineSide.push_back(OverlayLine{true, x, S.Geometry.MarginTop, x, yOf(f), S.ColorSidebands, 1});
            }
        }
    }
    for (int k = int(harmonicCount) + 1; k <= available; ++k) {
        o.lblHar[size_t(k)].Visible = false;
        o.LineHar[size_t(k)].Visible = false;
    }
    UpdateOverlays();
}

// --- peak mark, cursor steps and the largest line ----------------------------------------------

// The "-^-" mark of the estimated peak: a stem up from (x, y) under a short bar.
void frmSpectru::ShowPeakMark(float x, float y)
{
    SpectrumOverlays &o = S.Overlays;
    o.LineEst1 = OverlayLine{true, x, y, x, y - 250, S.ColorBearing, 1};
    o.LineEst2 = OverlayLine{true, x - 60, y - 250, x + 60, y - 250, S.ColorBearing, 1};
    o.lblEst.Caption = QStringLiteral("-^-");
    o.lblEst.Opaque = false;
    o.lblEst.Border = false;
    o.lblEst.ForeColor = S.ColorBearing;
    SizeLabel(o.lblEst);
    o.lblEst.Left = x - o.lblEst.Width / 2;
    o.lblEst.Top = y - 250 - o.lblEst.Height;
    o.lblEst.Visible = true;
}

void frmSpectru::DrawPeak(float cursor)
{
    SpectrumOverlays &o = S.Overlays;
    if (S.IsZoom)
        return;
    o.LineEst1.Visible = o.LineEst2.Visible = o.lblEst.Visible = false;
    if (CursorMode() != MainCursorModeKind::Peak || S.SpecLBanda <= 0)
        return;
    const PeakEstimate e =
        AlgoritmOrv(S.SpectrumLines, S.SpecLBanda, cursor, S.TipUnit, S.TipAverage, S.RecordSensitivity);
    if (!e.Found || e.Frequency == cursor)
        return;
    const float x = GetX_SP(e.Frequency);
    const float y = AmplitudeToY(S.Geometry, e.Draw > 0 ? e.Draw : e.Amplitude);
    ShowPeakMark(x, y);
}

void frmSpectru::DrawPeakE(float cursor)
{
    SpectrumOverlays &o = S.Overlays;
    if (S.IsZoom)
        return;
    o.LineEst1.Visible = o.LineEst2.Visible = o.lblEst.Visible = false;
    if (CursorMode() != MainCursorModeKind::Peak || S.EnvelopeLineSpacing <= 0)
        return;
    const PeakEstimate e = S.EnvelopeUnit == 1 ? AlgoritmOrv_EN_DB(S.EnvelopeLines, S.EnvelopeLineSpacing, cursor)
                                               : AlgoritmOrv_EN(S.EnvelopeLines, S.EnvelopeLineSpacing, cursor, 0);
    if (!e.Found || e.Frequency == cursor)
        return;
    const float x = GetX_EN(e.Frequency);
    const float y = AmplitudeToY(S.Geometry, e.Amplitude);
    ShowPeakMark(x, y);
}

float frmSpectru::ChangeManualCursor(float direction, bool fast) const
{
    return ::ChangeManualCursor(S, direction, fast, CursorMode());
}

void frmSpectru::PutCursor2MaxValue()
{
    float best = 0;
    float bestValue = 0;
    if (S.TypeGrafic == SpectrumPlotKind::Spectrum) {
        const float df = S.SpecLBanda;
        if (df <= 0)
            return;
        for (qint64 k = NearestIndex(double(S.FStart) / df) + 1; k * double(df) <= S.FEnd + df * 1e-4; ++k) {
            bool ok = true;
            const float line = LineAt(S.SpectrumLines, k, ok);
            if (!ok)
                break;
            const float v = ConvertLineAmplitude(line, float(k) * df, S.TipUnit, S.TipAverage, S.RecordSensitivity);
            if (line > 0 && v > bestValue) {
                bestValue = v;
                best = float(k) * df;
            }
        }
    } else if (S.TypeGrafic == SpectrumPlotKind::Envelope) {
        const float df = S.EnvelopeLineSpacing;
        if (df <= 0)
            return;
        for (qint64 k = NearestIndex(double(S.EnvelopeStart) / df); k * double(df) <= S.EnvelopeEnd + df * 1e-4; ++k) {
            bool ok = true;
            const float v = LineAt(S.EnvelopeLines, k, ok);
            if (!ok)
                break;
            if (v > bestValue) {
                bestValue = v;
                best = float(k) * df;
            }
        }
    } else {
        return;
    }
    if (!SincroCursorOn()) {
        SetCursor(best);
        return;
    }
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (LinkAdmits(*this, *w))
            w->SetCursor(best);
    }
}
