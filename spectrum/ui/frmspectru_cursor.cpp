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
#include <QHash>
#include <QImage>
#include <QPalette>

#include <cmath>
#include <optional>

namespace {

// Colours here are OLE values with blue in the high byte and red in the low one, so 0x0000FF is
// red, the reverse of the usual RGB hex order.
constexpr quint32 kRed = 0x0000FF;
constexpr quint32 kDarkGrey = 0x404040;

// The cursor mode travels as a plain int through the readers and switches below, so these values
// must stay equal to the enum. Renumbering one side alone stops the build here instead of silently
// changing how the cursor snaps.
static_assert(MainCursorModeKind::Peak == int(MainCursorMode::Peak) &&
              MainCursorModeKind::Line == int(MainCursorMode::Line) &&
              MainCursorModeKind::Free == int(MainCursorMode::Free));

bool SincroCursorOn()
{
    return UserSettings::Instance().Get(UserKey::SpectrumSincroCursor);
}

quint32 SystemColor(QPalette::ColorRole role)
{
    return QColorToOleColor(QApplication::palette().color(role));
}

// Only ever clears ok, never sets it, so the caller must start it as true or with a check of its
// own. An index outside the array gives 0, which is also a legal amplitude; ok is the only way to
// tell the two apart.
float LineAt(const SpectrumLineArray &lines, qint64 index, bool &ok)
{
    if (index < 0 || index >= qint64(lines.size())) {
        ok = false;
        return 0;
    }
    return lines[size_t(index)];
}

// Gives -1, which LineAt rejects, for NaN, infinity and magnitudes above 4e18, because converting
// a double that does not fit into qint64 is undefined behaviour. In the default rounding mode
// halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint64 NearestIndex(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > 4e18)
        return -1;
    return qint64(std::nearbyint(value));
}

} // namespace

// --- coordinate mappers ---------------------------------------------------------

namespace {

// The axes of a drawing for the spectrum, envelope or time-signal range of a view.
PlotAxes SpectrumAxes(const SpectrumView &v, const SpectrumDrawing &d)
{
    // View and drawing come in as parameters, so the const placement functions can work on a pair
    // other than the window's own V and D. The three helpers differ only in which range start sits
    // at the left edge.
    return AxesOf(d.Geometry, v.FStart);
}
PlotAxes EnvelopeAxes(const SpectrumView &v, const SpectrumDrawing &d)
{
    return AxesOf(d.Geometry, v.EnvelopeStart);
}
PlotAxes TimeAxes(const SpectrumView &v, const SpectrumDrawing &d)
{
    return AxesOf(d.Geometry, v.TimeStart);
}

} // namespace

// Keeps two cases apart: a setting never stored gives the Line mode, while one that is stored but
// yields no value gives Unreadable, for which PlaceMainCursorOn shows no cursor at all.
int frmSpectru::StoredMainCursorMode()
{
    const UserSettings &settings = UserSettings::Instance();
    if (!settings.IsStored(UserKey::MainCursorMoveByte))
        return MainCursorModeKind::Line;
    return settings.Stored(UserKey::MainCursorMoveByte).value_or(MainCursorModeKind::Unreadable);
}

float frmSpectru::GetX_SP(float frequency) const
{
    return float(MapX(SpectrumAxes(V, D), frequency));
}

float frmSpectru::GetX_EN(float frequency) const
{
    return float(MapX(EnvelopeAxes(V, D), frequency));
}

float frmSpectru::GetX_TS(float time) const
{
    return float(MapX(TimeAxes(V, D), time));
}

float frmSpectru::GetY_SP(float frequency, bool interpolate) const
{
    return float(MapCurveY(SpectrumAxes(V, D), SpectrumCurve(V, R), frequency, interpolate, V.MainCursorMode));
}

float frmSpectru::GetY_SP_B(float frequency, bool interpolate) const
{
    return float(MapCurveY(SpectrumAxes(V, D), BaselineCurve(V, R), frequency, interpolate, V.MainCursorMode));
}

float frmSpectru::GetY_EN(float frequency, bool interpolate) const
{
    return float(MapCurveY(EnvelopeAxes(V, D), EnvelopeCurve(V, R), frequency, interpolate, V.MainCursorMode));
}

float frmSpectru::GetY_EN_B(float frequency, bool interpolate) const
{
    return float(
        MapCurveY(EnvelopeAxes(V, D), EnvelopeBaselineCurve(V, R), frequency, interpolate, V.MainCursorMode));
}

float frmSpectru::GetY_TS(float time) const
{
    return float(MapTimeY(TimeAxes(V, D), TimeSignalCurve(R), time));
}

// --- value readers ----------------------------------------------------------------

float frmSpectru::GetValue_SP(float frequencyIn, float &frequencyOut) const
{
    // The amplitude is the return value and frequencyOut receives the frequency it belongs to,
    // which may differ from frequencyIn. PlaceMainCursorOn relies on that difference in Peak mode
    // to decide on the brackets.
    return ReadCurveValue(SpectrumCurve(V, R), frequencyIn, frequencyOut, V.MainCursorMode);
}

float frmSpectru::GetValue_SP_B(float frequencyIn, float &frequencyOut) const
{
    return ReadCurveValue(BaselineCurve(V, R), frequencyIn, frequencyOut, V.MainCursorMode);
}

float frmSpectru::GetValue_EN(float frequencyIn, float &frequencyOut) const
{
    return ReadCurveValue(EnvelopeCurve(V, R), frequencyIn, frequencyOut, V.MainCursorMode);
}

float frmSpectru::GetValue_EN_B(float frequencyIn, float &frequencyOut) const
{
    return ReadCurveValue(EnvelopeBaselineCurve(V, R), frequencyIn, frequencyOut, V.MainCursorMode);
}

// --- labels -------------------------------------------------------------------------

void frmSpectru::SizeLabel(OverlayLabel &label) const
{
    SizeOverlayLabel(label);
}

double frmSpectru::LabelWidth(const OverlayLabel &label) const
{
    return label.Width;
}

// --- cursor controls ------------------------------------------------------------------

namespace {

// Clears visibility flags only: positions and captions stay, and no repaint is requested.
// Harmonics, sidebands and the peak mark are not touched, so callers that want those gone must
// hide them separately.
void HideCursorOverlays(SpectrumOverlays &o)
{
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

// The arrays keep their length, because PlaceHarmonicsOn takes the number of usable harmonic slots
// from the size of lblHar.
void HideHarmonicOverlays(SpectrumOverlays &o)
{
    for (OverlayLabel &l : o.lblHar)
        l.Visible = false;
    for (OverlayLine &l : o.LineHar)
        l.Visible = false;
}

// The cursor read-out, its lines, the harmonics and the sidebands all hidden.
void HideOutOfRangeCursor(SpectrumOverlays &o)
{
    HideCursorOverlays(o);
    HideHarmonicOverlays(o);
    // Element 0 is a permanent slot that stays in the list; real sidebands are appended after it
    // by PlaceHarmonicsOn, so cutting back to one element removes them all.
    o.LineSide.resize(1);
}

} // namespace

void frmSpectru::HideCursorControls()
{
    HideCursorOverlays(D.Overlays);
}

void frmSpectru::HideHarmonics()
{
    HideHarmonicOverlays(D.Overlays);
}

void frmSpectru::OutOfRangeCursor()
{
    HideOutOfRangeCursor(D.Overlays);
    UpdateOverlays();
}

// Switches only the main cursor's own parts, at whatever positions the last placement left.
// Baseline cursor, harmonics and sidebands keep their state.
void frmSpectru::CursorShow(bool visible)
{
    SpectrumOverlays &o = D.Overlays;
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

// The requested frequency goes into the view first because PlaceMainCursorOn reads it from there.
// The value it settles on is then written back, so later reads of the cursor see the snapped
// frequency. The repaint comes last, once every overlay is in place.
void frmSpectru::PlaceMainCursor(bool envelope, float frequency)
{
    float &cursor = envelope ? V.EnvelopeCursor : V.Cursor;
    cursor = frequency;
    const float settled = PlaceMainCursorOn(V, D, envelope);
    cursor = settled;
    UpdateOverlays();
}

// Fills the overlays of d and returns the frequency the cursor settled on, without storing it or
// repainting; PlaceMainCursor does both. Range, units and offsets come from v, but the cursor mode
// is taken from V and the measured data from R. The early exits return the requested frequency
// unsnapped.
float frmSpectru::PlaceMainCursorOn(const SpectrumView &v, SpectrumDrawing &d, bool envelope) const
{
    SpectrumOverlays &o = d.Overlays;
    const SpectrumPlotGeometry &g = d.Geometry;
    HideCursorOverlays(o);
    float cursor = envelope ? v.EnvelopeCursor : v.Cursor;
    const float start = envelope ? v.EnvelopeStart : v.FStart;
    const float end = envelope ? v.EnvelopeEnd : v.FEnd;
    const float df = envelope ? R.EnvelopeLineSpacing : R.SpecLBanda;
    // A mode that is no byte fails the placement: nothing is shown.
    if (!(cursor >= 0) || cursor < start || cursor > end || V.MainCursorMode == MainCursorModeKind::Unreadable) {
        HideOutOfRangeCursor(o);
        return cursor;
    }
    // The line spacing is a divisor in the snapping below, and without a completed drawing the
    // geometry gives no valid positions.
    if (df <= 0 || !g.Drawn) {
        // A placement that cannot complete shows no half-placed cursor.
        HideOutOfRangeCursor(o);
        return cursor;
    }
    const int mode = V.MainCursorMode;
    const PlotAxes axes = envelope ? EnvelopeAxes(v, d) : SpectrumAxes(v, d);
    const CurveSource mainCurve = envelope ? EnvelopeCurve(v, R) : SpectrumCurve(v, R);
    const CurveSource baseCurve = envelope ? EnvelopeBaselineCurve(v, R) : BaselineCurve(v, R);
    auto readValue = [&](bool baseline, float f, float &out) {
        return ReadCurveValue(baseline ? baseCurve : mainCurve, f, out, mode);
    };
    struct Reading
    {
        float A = 0, F = 0;
        QString B1, B2, B3, B4;
    };
    // Besides reading a value, this snaps the captured cursor according to the mode. The main
    // curve is therefore read first, and the baseline read starts from the already settled
    // frequency. The harmonics, the peak mark and the return value use the result as well.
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
            // The reader answered with a frequency off the line, so both the frequency and the
            // amplitude are put in brackets to set them apart from values of a stored line.
            if (r.F != cursor) {
                r.B1 = r.B3 = QStringLiteral("[");
                r.B2 = r.B4 = QStringLiteral("]");
            }
            break;
        }
        case MainCursorModeKind::Free:
            // The cursor stays exactly where it was put, so only the amplitude gets brackets; the
            // frequency shown is the requested one.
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
    const float fullScale = envelope ? v.EnvelopeRange : v.SpectruRange;
    const QString unitText = envelope ? R.EnvelopeUnitText : v.Unit;
    const Reading main = read(false);
    QString caption = main.B1 + FormatValueByRange(inHz ? 1 : 0, main.F, end - start) + main.B2 +
                      QStringLiteral(" ") + unitWord + QStringLiteral(" - ") + main.B3 +
                      FormatValueFine(main.A, fullScale) + main.B4 + QStringLiteral(" ") + unitText;
    const bool baselineLoaded = envelope ? R.EnvelopeBaselineLoaded : R.BaselineLoaded;
    Reading base;
    if (baselineLoaded) {
        base = read(true);
        // Frequencies are held in Hz and multiplied by 60 only for display, so 25 Hz reads as 1500
        // in the per-minute unit.
        const QString fbt = inHz ? FormatNumber(base.F, 1) : FormatNumber(double(base.F) * 60.0, 1, true);
        o.lblCursorB.Caption = base.B1 + fbt + base.B2 + QStringLiteral(" ") + unitWord + QStringLiteral(" - ") +
                               base.B3 + FormatValueFine(base.A, fullScale) + base.B4 + QStringLiteral(" ") +
                               unitText;
    }
    // The text " ?" is the answer for a frequency without a match and is left out of the caption.
    // The label must be sized after this step, since an identification lengthens the text.
    const QString id = IdentifyFrequency(main.F, FrequencyGap, QStringLiteral("\r\n"), d.DefectTable);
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

    const int readerMode = V.MainCursorMode;
    const float x = float(MapX(axes, main.F));
    const float y = float(MapCurveY(axes, mainCurve, main.F, true, readerMode));
    // Every type above 1 counts as 2 and every width above 3 as 4. A negative type passes through
    // and fails the range test further down, so no cursor lines or label appear, though harmonics
    // and peak mark are still placed.
    const int style = ProgramSettings.MainCursorType > 1 ? 2 : ProgramSettings.MainCursorType;
    const int width = ProgramSettings.MainCursorWidth > 3 ? 4 : ProgramSettings.MainCursorWidth;
    const double c = double(x) + 150;
    const double roomWidth = style == 2 ? g.OuterWidth : g.ScaleWidth;
    double left = 0, xL = 0;
    // The label goes to the right of the cursor if it fits, otherwise to the left. With x 9000,
    // label 2000 by 400 and room 10000, c is 9150 and 8000 is too small, so left becomes 6750 and
    // the right edge 8750. xL is the label edge facing the cursor, where the link line ends.
    if (roomWidth - w >= c) {
        left = c;
        xL = c;
    } else {
        left = c - h - w;
        xL = c - h;
    }
    // In style 0 the label follows the height stored in v.Y, which is why linked windows set Y
    // before the cursor; the other styles keep it near the top margin.
    double t = style == 0 ? double(v.Y) + 300 : double(g.MarginTop) + 100;
    if (t <= g.MarginTop)
        t = g.MarginTop;
    // Runs after the top limit, so for a label taller than the plot area the bottom edge decides.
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
        // Half the arm length of the cross in style 1: a width of 2 gives 160, so arms of 320 from
        // end to end and a square with a side of 192.
        const double s = width * 80.0;
        if (style == 0) {
            // The envelope cursor line runs down to the axis.
            setLine(o.LineCursor, x, g.MarginTop, x, envelope ? bottom : double(y), kRed);
            // Y grows downwards, so the minimum picks the higher of the stored Y and the curve
            // point as the start of the link line.
            setLine(o.LineLinkCursor, x, std::min(double(v.Y), double(y)), xL, t, SystemColor(QPalette::WindowText));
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
            // The baseline cursor is moved right by the X offset and, because Y grows downwards,
            // up by subtracting the Y offset.
            const float xB = float(MapX(axes, base.F)) + v.BaselineOffsetX;
            const float yB = float(MapCurveY(axes, baseCurve, base.F, true, readerMode)) - v.BaselineOffsetY;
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
                setLine(o.LineCursorB, xB, g.MarginTop, xB, bottom - v.BaselineOffsetY, kDarkGrey);
                setLine(o.LineCursorOB, g.MarginLeft + v.BaselineOffsetX, yB, g.ScaleWidth - g.MarginRight, yB,
                        kRed);
            }
        }
    }
    // The parameter is a quint8, so the count is clamped before the cast; otherwise 256 would wrap
    // round to 0. The settled cursor is passed, not the requested one, so the multiples belong to
    // the frequency in the label.
    PlaceHarmonicsOn(v, d, quint8(std::clamp(SpectrumHarmonicCount, 0, 255)), cursor);
    PlacePeakMarkOn(v, d, envelope, cursor);
    return cursor;
}

// The time is stored as given and never snapped to a sample, unlike the frequency cursors.
void frmSpectru::CursorTimeSignal(float time)
{
    V.TimeCursor = time;
    PlaceTimeCursorOn(V, D);
    UpdateOverlays();
}

// A negative time hides the cursor and leaves at once. A time outside the visible range also shows
// no cursor, but still goes on to hide the harmonic and sideband lines.
void frmSpectru::PlaceTimeCursorOn(const SpectrumView &v, SpectrumDrawing &d) const
{
    SpectrumOverlays &o = d.Overlays;
    const SpectrumPlotGeometry &g = d.Geometry;
    HideCursorOverlays(o);
    const float time = v.TimeCursor;
    if (time < 0)
        return;
    if (time >= v.TimeStart && time <= v.TimeEnd) {
        // The amplitude comes from the nearest sample: 0.0126 s at a step of 0.005 s gives 2.52,
        // so sample 3, while the vertical line stays at 0.0126 s. A step of zero or less yields -1
        // and ends in the hide path.
        const qint64 k = R.TimeStep > 0 ? NearestIndex(double(time) / R.TimeStep) : -1;
        bool ok = k >= 0 && k < R.TimeSampleCount;
        // LineAt can still clear ok here if the array holds fewer samples than TimeSampleCount
        // says.
        const float amplitude = ok ? LineAt(R.TimeSamples, k, ok) : 0;
        if (!ok || !g.Drawn) {
            // Beyond the last sample: the hide path.
            HideCursorOverlays(o);
            return;
        }
        o.lblCursor.Caption = FormatNumber(time, 4) + QStringLiteral(" ") + SecondsText() + QStringLiteral("\r\n") +
                              FormatValueFine(amplitude, v.SpectruRange) + QStringLiteral(" ") + R.TimeUnitText;
        o.lblCursor.BackColor = SystemColor(QPalette::ToolTipBase);
        o.lblCursor.ForeColor = SystemColor(QPalette::WindowText);
        SizeLabel(o.lblCursor);
        const double w = o.lblCursor.Width;
        const double h = o.lblCursor.Height;
        o.LineCursor.BorderWidth = 1;
        o.LineCursorO.BorderWidth = 1;
        o.shpCursor.BorderWidth = 1;
        const PlotAxes axes = TimeAxes(v, d);
        const double x = float(MapX(axes, time));
        double left = x + 150;
        if (g.OuterWidth - w < x + 150)
            left = x + 150 - h - w;
        double top = double(g.MarginTop) + 100;
        if (g.OuterHeight - h <= top)
            top = g.OuterHeight - h;
        const double y = float(MapTimeY(axes, TimeSignalCurve(R), time));
        o.lblCursor.Left = left;
        o.lblCursor.Top = top;
        o.lblCursor.Visible = true;
        o.LineCursor = OverlayLine{true, x, g.MarginTop, x, g.ScaleHeight - g.MarginBottom, kRed, 1};
        o.LineCursorO = OverlayLine{true, g.MarginLeft, y, g.ScaleWidth - g.MarginRight, y, kRed, 1};
    }
    // A time signal has no harmonic or sideband lines.
    HideHarmonicOverlays(o);
    for (OverlayLine &l : o.LineSide)
        l.Visible = false;
}

void frmSpectru::PlaceCursorOfKindOn(const SpectrumView &v, SpectrumDrawing &d) const
{
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        PlaceMainCursorOn(v, d, false);
        break;
    case SpectrumPlotKind::TimeSignal:
        PlaceTimeCursorOn(v, d);
        break;
    case SpectrumPlotKind::Envelope:
        PlaceMainCursorOn(v, d, true);
        break;
    default:
        break;
    }
}

// --- placement and linked windows ---------------------------------------------------------

float frmSpectru::Cursor() const
{
    // Each plot kind keeps a cursor of its own, so changing the kind does not lose the position in
    // the others.
    switch (V.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        return V.Cursor;
    case SpectrumPlotKind::TimeSignal:
        return V.TimeCursor;
    case SpectrumPlotKind::Envelope:
        return V.EnvelopeCursor;
    default:
        return 0;
    }
}

// For the two frequency plots the stored position may differ from the one passed in, because the
// placement snaps it to a line; callers that need the result should read Cursor() afterwards.
void frmSpectru::SetCursor(float position)
{
    switch (V.TypeGrafic) {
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

// Compares the identifiers for the current link level. At levels 0 to 3 a window admits itself, so
// the loops over open windows also place the calling window's cursor. At any other level nothing
// is admitted, the caller included.
bool SpectrumLinkAdmits(const frmSpectru &self, const frmSpectru &other)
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


void frmSpectru::ShowAllCursors(float position)
{
    if (!SincroCursorOn()) {
        SetCursor(position);
        return;
    }
    const float y = V.Y;
    const quint8 kind = V.TypeGrafic;
    // Placing a cursor in another window may lead to this one being destroyed, so the loop checks
    // the guarded pointer before it uses this again. Height and plot kind are copied beforehand
    // for the same reason.
    const QPointer<frmSpectru> self(this);
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (self.isNull())
            return;
        if (w->TypeGrafic() != kind || !SpectrumLinkAdmits(*this, *w))
            continue;
        // Y must be set first, because the label placement inside SetCursor reads it.
        w->setY(y);
        w->SetCursor(position);
    }
}

// Does not compare plot kinds as ShowAllCursors does: each admitted window takes the value as a
// position on whatever plot it currently shows.
void frmSpectru::LinkCursorToWindows(float y, float value)
{
    if (!SincroCursorOn()) {
        setY(y);
        SetCursor(value);
        return;
    }
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        if (!SpectrumLinkAdmits(*this, *w))
            continue;
        w->setY(y);
        w->SetCursor(value);
    }
}

// --- harmonic and sideband lines --------------------------------------------------------------

void frmSpectru::setShowHarm(quint8 harmonicCount)
{
    PlaceHarmonicsOn(V, D, harmonicCount, V.TypeGrafic == SpectrumPlotKind::Envelope ? V.EnvelopeCursor : V.Cursor);
    UpdateOverlays();
}

// Range and curve are chosen by v.TypeGrafic, not by an envelope argument, so the cursor passed
// must belong to that plot kind. The sideband list is rebuilt from scratch on each call.
void frmSpectru::PlaceHarmonicsOn(const SpectrumView &v, SpectrumDrawing &d, quint8 harmonicCount,
                                  float cursor) const
{
    SpectrumOverlays &o = d.Overlays;
    o.LineSide.resize(1);
    // Slot 0 is not used for a label, so the usable slots run from 1 to this number.
    const int available = int(o.lblHar.size()) - 1; // ShaftSpeedHarmonicCount
    float start = 0, end = 0;
    bool envelope = false;
    switch (v.TypeGrafic) {
    case SpectrumPlotKind::Spectrum:
        start = v.FStart;
        end = v.FEnd;
        break;
    case SpectrumPlotKind::Envelope:
        start = v.EnvelopeStart;
        end = v.EnvelopeEnd;
        envelope = true;
        break;
    case SpectrumPlotKind::TimeSignal:
        HideHarmonicOverlays(o);
        return;
    default:
        return;
    }
    const PlotAxes axes = envelope ? EnvelopeAxes(v, d) : SpectrumAxes(v, d);
    const CurveSource curve = envelope ? EnvelopeCurve(v, R) : SpectrumCurve(v, R);
    const int readerMode = V.MainCursorMode;
    auto xOf = [&](float f) { return float(MapX(axes, f)); };
    auto yOf = [&](float f) { return float(MapCurveY(axes, curve, f, true, readerMode)); };
    const float top = d.Geometry.MarginTop;
    const float s = v.CursorShaftSpeed;
    // Slot k marks the multiple k + 1: with the cursor at 25 Hz, k = 2 lies at 75 Hz and is
    // labelled 2 with its ordinal suffix. k = 0 is the cursor itself, which gets sidebands but no
    // label. Counts beyond the available slots still produce sidebands.
    for (int k = 0; k <= harmonicCount; ++k) {
        const float harmonic = float(k + 1) * cursor;
        if (k >= 1 && k <= available) {
            OverlayLabel &label = o.lblHar[size_t(k)];
            OverlayLine &line = o.LineHar[size_t(k)];
            if (harmonic < start || harmonic > end) {
                label.Visible = false;
                line.Visible = false;
            } else {
                QString suffix;
                if (k == 1)
                    suffix = v.OrdinalStText;
                else if (k == 2)
                    suffix = v.OrdinalNdText;
                else if (k == 3)
                    suffix = v.OrdinalRdText;
                label.Caption = QString::number(k) + suffix;
                label.ForeColor = v.ColorHarmonics;
                label.BackColor = v.ColorSpectruBack;
                label.Border = false;
                SizeLabel(label);
                const float x = xOf(harmonic);
                label.Left = x - label.Width / 2;
                label.Top = top + label.Height;
                label.Visible = true;
                line = OverlayLine{true, x, top, x, yOf(harmonic), v.ColorHarmonics, 1};
            }
        }
        // Runs even if the harmonic itself is out of range, since a sideband may still fall
        // inside: with the end at 100, a harmonic at 105 and a spacing of 10, the line at 95 is
        // drawn.
        for (int a = 1; a <= SpectrumSidebandCount; ++a) {
            for (const float f : {harmonic + float(a) * s, harmonic - float(a) * s}) {
                if (f < start || f > end)
                    continue;
                const float x = xOf(f);
                o.LineSide.push_back(OverlayLine{true, x, top, x, yOf(f), v.ColorSidebands, 1});
            }
        }
    }
    // Slots above the new count may still be visible from an earlier call with a larger one.
    for (int k = int(harmonicCount) + 1; k <= available; ++k) {
        o.lblHar[size_t(k)].Visible = false;
        o.LineHar[size_t(k)].Visible = false;
    }
}

// --- peak mark, cursor steps and the largest line ----------------------------------------------

void frmSpectru::DrawPeak(float cursor)
{
    // Changes the overlay records without asking for a repaint, so the caller has to trigger one;
    // the same holds for DrawPeakE.
    PlacePeakMarkOn(V, D, false, cursor);
}

void frmSpectru::DrawPeakE(float cursor)
{
    PlacePeakMarkOn(V, D, true, cursor);
}

// Selects the estimator by plot kind and, for envelopes, by unit, with 1 being decibels. Callers
// must check Found before using the other fields.
PeakEstimate frmSpectru::PeakOfKind(const SpectrumView &v, bool envelope, float frequency) const
{
    const float df = envelope ? R.EnvelopeLineSpacing : R.SpecLBanda;
    if (!envelope)
        return AlgoritmOrv(R.SpectrumLines, df, frequency, v.TipUnit, v.TipAverage, R.RecordSensitivity);
    if (v.EnvelopeUnit == 1)
        return AlgoritmOrv_EN_DB(R.EnvelopeLines, df, frequency);
    return AlgoritmOrv_EN(R.EnvelopeLines, df, frequency, 0);
}

void frmSpectru::PlacePeakMarkOn(const SpectrumView &v, SpectrumDrawing &d, bool envelope, float cursor) const
{
    SpectrumOverlays &o = d.Overlays;
    // During a zoom the function leaves before the hiding step, so an existing mark stays as it
    // was.
    if (v.IsZoom)
        return;
    o.LineEst1.Visible = o.LineEst2.Visible = o.lblEst.Visible = false;
    const float df = envelope ? R.EnvelopeLineSpacing : R.SpecLBanda;
    if (V.MainCursorMode != MainCursorModeKind::Peak || df <= 0)
        return;
    const PeakEstimate e = PeakOfKind(v, envelope, cursor);
    // An estimate exactly at the cursor adds nothing to the line already marked, so no peak is
    // drawn.
    if (!e.Found || e.Frequency == cursor)
        return;
    // Two lines from the tops of the lines either side of the peak up to the
    // estimated peak, and a small "-^-" near the top of the plot above it.
    const SpectrumPlotGeometry &g = d.Geometry;
    const PlotAxes axes = envelope ? EnvelopeAxes(v, d) : SpectrumAxes(v, d);
    const CurveSource curve = envelope ? EnvelopeCurve(v, R) : SpectrumCurve(v, R);
    // Finds the two stored lines around the estimate: at a spacing of 0.5 a peak at 10.2 gives
    // 20.4, so the lines at 10.0 and 10.5.
    const double below = std::floor(double(e.Frequency) / df);
    const double fa = below * df, fb = (below + 1) * df;
    const double xP = MapX(axes, e.Frequency);
    // The apex is not kept inside the plot area: a peak above full scale points past its top.
    const double yP = g.ScaleHeight - g.MarginBottom - (g.UnitsPerY != 0 ? e.Draw / g.UnitsPerY : 0.0);
    const double xA = MapX(axes, fa), yA = MapCurveY(axes, curve, fa, false, int(V.MainCursorMode));
    const double xB = MapX(axes, fb), yB = MapCurveY(axes, curve, fb, false, int(V.MainCursorMode));
    o.LineEst1 = OverlayLine{true, xA, yA, xP, yP, V.ColorBearing, 1};
    o.LineEst2 = OverlayLine{true, xP, yP, xB, yB, V.ColorBearing, 1};
    o.lblEst.Caption = QStringLiteral("-^-");
    o.lblEst.Opaque = true;
    o.lblEst.Border = false;
    o.lblEst.ForeColor = 0x000000;
    o.lblEst.BackColor = 0xFFFF00; // cyan
    SizeLabel(o.lblEst);
    o.lblEst.Left = std::max(xP - o.lblEst.Width / 2, double(g.MarginLeft));
    o.lblEst.Top = g.MarginTop + 500;
    // On a decibel envelope the mark sits on the bottom edge of the plot area.
    if (envelope && v.EnvelopeUnit == 1)
        o.lblEst.Top = g.ScaleHeight - g.MarginBottom - o.lblEst.Height;
    o.lblEst.Visible = true;
}

float frmSpectru::ChangeManualCursor(float direction, bool fast) const
{
    // The leading :: is required, because the member of the same name hides the free function. The
    // new position is only returned; nothing moves until it is passed to SetCursor.
    return ::ChangeManualCursor(V, R, direction, fast, V.MainCursorMode);
}

void frmSpectru::PutCursor2MaxValue()
{
    // From the range's start, one line spacing at a time, every line after the
    // start's position up to the first position at or beyond the range's end
    // (or the last stored line); the largest value wins, the lowest frequency
    // among equals. Spectrum lines compare in the display unit and detection,
    // envelope lines as stored.
    const bool envelope = V.TypeGrafic == SpectrumPlotKind::Envelope;
    if (!envelope && V.TypeGrafic != SpectrumPlotKind::Spectrum)
        return;
    const float df = envelope ? R.EnvelopeLineSpacing : R.SpecLBanda;
    if (df <= 0)
        return;
    const double start = envelope ? V.EnvelopeStart : V.FStart;
    const double end = envelope ? V.EnvelopeEnd : V.FEnd;
    // Both start at 0, so only values above 0 compete; if there are none, the cursor is sent to 0.
    float best = 0;
    float bestValue = 0;
    for (qint64 n = 1;; ++n) {
        const double f = start + double(n) * df;
        const qint64 k = NearestIndex(f / df);
        bool ok = true;
        const float line = LineAt(envelope ? R.EnvelopeLines : R.SpectrumLines, k, ok);
        // Running off the stored lines also ends the otherwise unbounded loop when the range
        // reaches beyond the data.
        if (!ok)
            break;
        const float v = envelope ? line
                                 : ConvertLineAmplitude(line, float(f), V.TipUnit, V.TipAverage, R.RecordSensitivity);
        // The strict comparison is what keeps the lowest frequency among equal values.
        if (v > bestValue) {
            bestValue = v;
            best = float(f);
        }
        // The small tolerance lets a position that rounding leaves just short of the end count as
        // the end, so no extra line past the range is examined.
        if (f >= end - df * 1e-4)
            break;
    }
    if (!SincroCursorOn()) {
        SetCursor(best);
        return;
    }
    // The linked windows that show the same plot kind.
    for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
        // Y is not passed along here, so each window keeps its own label height.
        if (w->V.TypeGrafic == V.TypeGrafic && SpectrumLinkAdmits(*this, *w))
            w->SetCursor(best);
    }
}
