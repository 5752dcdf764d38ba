/*
 * Loads the newest spectra of a direction into numbered traces, draws them as planes set one
 * behind the other, and finds the line under a cursor. A loader fills the traces and the raw
 * maxima, FinishWaterfallLoad then derives the full scale and the captions, and a zoom function
 * sets the visible range, all before the first drawing. DrawGraphWaterfall records margins,
 * scales, label boxes and the highlighted trace in a WaterfallLayout. The cursor functions
 * calculate back from that layout, so it has to come from a drawing of the same data and view.
 */
#include "trend/waterfall.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/units.h"
#include "database/measurementcommon.h"
#include "database/measurementheader.h"
#include "database/newestmeasurements.h"
#include "database/readsnapshot.h"
#include "database/spectrumstore.h"
#include "spectrum/plotoverlay.h"
#include "trend/trendplot.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr quint32 kWaterfallBlack = 0x000000;

// Codes not listed, 1 among them, read as g, which agrees with the 1 that WaterfallUnitCode gives
// for quantities other than 1 and 2.
QString UnitLabelOf(qint32 code)
{
    switch (code) {
    case 2: return GetMessageText(QStringLiteral("mm/s"), 104);
    case 4: return GetMessageText(QStringLiteral("inch/s"), 106);
    case 5: return GetMessageText(QStringLiteral("um"), 105);
    case 7: return GetMessageText(QStringLiteral("mils"), 107);
    default: return GetMessageText(QStringLiteral("g"), 103);
    }
}

QString DetectionLabelOf(quint8 code)
{
    switch (code) {
    case 0: return GetMessageText(QStringLiteral("RMS"), 108);
    case 1: return GetMessageText(QStringLiteral("Peak"), 109);
    default: return GetMessageText(QStringLiteral("P-P"), 110);
    }
}

// The header's values under the trace's names.
void TakeHeaderValues(WaterfallTrace &t)
{
    // The trace gets its own copies, so ApplyChoice can put the window's unit and detection over
    // them while Header keeps what was read.
    const SpectrumHeader &h = t.Header;
    t.MeasDate = h.MeasDate;
    t.UnitCode = h.OverallUnitCode;
    t.AlarmUnit = h.AlarmUnit;
    t.AlarmAverage = h.AlarmAverage;
    t.UnitLabel = h.OverallUnitText;
    t.DetectionLabel = h.OverallDetectionText;
}

// The header is moved into the trace (a load reads each header for its trace
// alone).
void TakeHeader(WaterfallTrace &t, SpectrumHeader &&header)
{
    t.Header = std::move(header);
    TakeHeaderValues(t);
}

// An empty trace in place of `t`, assigned into the storage it holds.
void EmptyTrace(WaterfallTrace &t)
{
    static const WaterfallTrace empty;
    t = empty;
}

void ClearTraces(WaterfallData &data)
{
    for (WaterfallTrace &t : data.Traces)
        EmptyTrace(t);
    data.TraceCount = 0;
}

// The window's choice of unit and detection as a load applies it to each of
// its traces, the codes and labels found once a load.
struct ChosenUnits
{
    bool Unit = false, Detection = false;
    qint32 AlarmUnit = 0, UnitCode = 0;
    quint8 AlarmAverage = 0;
    QString UnitLabel, DetectionLabel;
};

// With both flags left false, ApplyChoice changes nothing. For example, quantity 1 with metric
// units gives code 2 and the label mm/s, worked out once here instead of for each trace.
ChosenUnits ChosenUnitsOf(const WaterfallUnitChoice &choice, bool metric)
{
    ChosenUnits c;
    if (!choice.UnitsChosen)
        return c;
    // A quantity of 0 (only the detection was chosen) keeps the unit the
    // header derived from the direction.
    if (choice.AlarmUnit != 0) {
        c.Unit = true;
        c.AlarmUnit = choice.AlarmUnit;
        c.UnitCode = WaterfallUnitCode(choice.AlarmUnit, metric);
        c.UnitLabel = UnitLabelOf(c.UnitCode);
    }
    // A value above 2 leaves the header's detection in force.
    if (choice.TipAverage <= 2) {
        c.Detection = true;
        c.AlarmAverage = choice.TipAverage;
        c.DetectionLabel = DetectionLabelOf(choice.TipAverage);
    }
    return c;
}

// The window's choice in place of the header's.
void ApplyChoice(WaterfallTrace &t, const ChosenUnits &c)
{
    if (c.Unit) {
        t.AlarmUnit = c.AlarmUnit;
        t.UnitCode = c.UnitCode;
        t.UnitLabel = c.UnitLabel;
    }
    if (c.Detection) {
        t.AlarmAverage = c.AlarmAverage;
        t.DetectionLabel = c.DetectionLabel;
    }
}

} // namespace

// The quantity and the unit system together give the code: 1 becomes 2 (mm/s) or 4 (inch/s), 2
// becomes 5 (um) or 7 (mils). Any other quantity becomes 1 (g) in both systems.
qint32 WaterfallUnitCode(qint32 alarmUnit, bool metric)
{
    if (alarmUnit == 1)
        return metric ? 2 : 4;
    if (alarmUnit == 2)
        return metric ? 5 : 7;
    return 1;
}

namespace {

// The outcomes steer LoadTraces differently: NoHeader empties the one trace and goes on, NoLines
// stops the whole load.
enum class TraceRead { Loaded, NoHeader, NoLines };

// What a loaded trace gives the load: its span in the frequency range, and
// the machine of trace 1.
void TraceLoaded(WaterfallData &data, const WaterfallTrace &t)
{
    const float span = t.BandWidth * float(t.NoLines);
    if (std::isfinite(span) && span > data.FreqRange)
        data.FreqRange = span;
    data.MachineID = data.Traces[1].Header.MachineID;
}

// The amplitudes of the traces a load replaces: storage that the next load
// fills again (its values are all written over), without allocating and
// clearing it anew.
using WaterfallStorage = std::array<std::vector<float>, WaterfallPlanes + 1>;

// The common frame of the two loaders: the traces cleared, one per key, each
// read by `read` with its key's place in `keys` and the storage the trace held
// before (which also raises AmplMax); a trace without header stays empty, one
// whose lines fail ends the load (false).
bool LoadTraces(WaterfallData &data, bool metric, const std::optional<std::vector<qint32>> &keys,
                const std::function<TraceRead(WaterfallTrace &, size_t, std::vector<float> &)> &read)
{
    // The amplitude vectors are swapped out before ClearTraces runs, since clearing would drop
    // their contents from the traces. Storage slot k belongs to trace k, with slot 0 unused by the
    // loop below.
    WaterfallStorage storage;
    for (size_t k = 0; k < storage.size(); ++k)
        storage[k].swap(data.Traces[k].Amplitudes);
    ClearTraces(data);
    data.MetricUnits = metric;
    if (!keys || keys->empty())
        return true;
    data.TraceCount = qint16(keys->size());
    // The keys are entered for all traces before any is read, so that a load that stops early
    // still leaves the later traces with their DataID.
    for (int k = 1; k <= data.TraceCount; ++k)
        data.Traces[size_t(k)].DataID = (*keys)[size_t(k - 1)];
    data.AmplMax = 0;
    data.FreqRange = 0;
    for (int k = 1; k <= data.TraceCount; ++k) {
        WaterfallTrace &t = data.Traces[size_t(k)];
        const TraceRead r = read(t, size_t(k - 1), storage[size_t(k)]);
        if (r == TraceRead::NoHeader) {
            // The reader may have left values behind, so the trace is replaced whole and only its
            // key is carried over.
            const qint32 id = t.DataID;
            t = WaterfallTrace();
            t.DataID = id;
            continue;
        }
        if (r == TraceRead::NoLines)
            return false;
        TraceLoaded(data, t);
    }
    return true;
}

// A spacing that places lines apart.
bool Spaced(float bandWidth)
{
    return std::isfinite(bandWidth) && bandWidth > 0;
}

} // namespace

bool getWaterfallArray(DbConnection &db, qint32 directionId, bool metric, const WaterfallUnitChoice &choice,
                       WaterfallData &data)
{
    // The rows go straight into the traces they replace, all of them read in
    // one statement with the direction's hierarchy read once: each header is
    // assigned into the trace's own, each spectrum decoded into the storage
    // of the trace's amplitudes and converted there in place.
    std::array<StoredSpectrum, WaterfallPlanes> spectra;
    std::vector<NewestSpectrumRead> rows;
    const bool ran = ReadNewestSpectraWithHeaders(
        db, directionId, WaterfallPlanes, metric,
        [&](size_t i) {
        WaterfallTrace &t = data.Traces[i + 1];
        StoredSpectrum &s = spectra[i];
        // Row i belongs to trace i + 1. The swap lends the trace's old vector to the decoder, and
        // the converted lines are swapped back further down, so the storage goes round from load
        // to load.
        s.Lines.swap(t.Amplitudes);
        s.HighestLine = 0;
        return NewestSpectrumPlace{&t.Header, &s};
    },
        rows);
    // A failed statement counts as no rows, so the loop below empties the traces before false is
    // returned. The upper limit keeps k within the fixed arrays.
    const size_t count = ran ? std::min(rows.size(), size_t(WaterfallPlanes)) : 0;
    // The traces no row was read into, and the unused one, are emptied.
    EmptyTrace(data.Traces[0]);
    for (size_t k = count + 1; k < data.Traces.size(); ++k)
        EmptyTrace(data.Traces[k]);
    data.TraceCount = qint16(count);
    data.MetricUnits = metric;
    if (!ran)
        return false;
    if (count == 0)
        return true;
    data.AmplMax = 0;
    data.FreqRange = 0;
    const ChosenUnits chosen = ChosenUnitsOf(choice, metric);
    for (size_t k = 1; k <= count; ++k) {
        WaterfallTrace &t = data.Traces[k];
        const NewestSpectrumRead &row = rows[k - 1];
        // A row without its header gives an empty trace.
        if (!row.HeaderRead) {
            EmptyTrace(t);
            t.DataID = row.DataID;
            continue;
        }
        t.DataID = row.DataID;
        TakeHeaderValues(t);
        ApplyChoice(t, chosen);
        t.PeakLine = 0;
        t.IsPeakList = false;
        if (!row.LinesRead) {
            // Lines that cannot be read end the load: this trace keeps its
            // header without points, the older ones their keys alone.
            t.BandWidth = 0;
            t.NoLines = 0;
            t.Amplitudes.clear();
            for (size_t j = k + 1; j <= count; ++j) {
                EmptyTrace(data.Traces[j]);
                data.Traces[j].DataID = rows[j - 1].DataID;
            }
            return false;
        }
        StoredSpectrum &stored = spectra[k - 1];
        t.BandWidth = stored.LineSpacing;
        t.PeakLine = stored.HighestLine;
        t.IsPeakList = stored.PeakPair;
        // A peak-pair list, or a spacing that places no line, gives no points;
        // a short blob was read as zeros.
        t.NoLines = t.IsPeakList || !Spaced(t.BandWidth) ? 0 : std::max<qint32>(0, stored.LineCount);
        // The count is also held to the values really present, because the conversion and the
        // drawing index the vector up to NoLines.
        t.NoLines = std::min<qint32>(t.NoLines, qint32(stored.Lines.size()));
        // Line j lies at BandWidth x j Hz: the product of two floats, the same
        // whether taken in float or in double and then rounded.
        ConvertLineAmplitudes(stored.Lines.data(), 0, t.NoLines, t.BandWidth, t.UnitCode, t.AlarmAverage, 1.0f,
                              stored.Lines.data());
        // Trimmed before the swap, so that Amplitudes holds exactly NoLines values; DrawTrace and
        // ReadTrace refuse a trace with fewer.
        stored.Lines.resize(size_t(t.NoLines));
        t.Amplitudes.swap(stored.Lines);
        // One amplitude of the trace is compared with the maximum, at the index after PeakLine: a
        // PeakLine of 99 reads index 100. An index outside the trace is skipped, which also covers
        // a trace without points.
        const qint32 peak = t.PeakLine + 1;
        if (peak >= 0 && peak < t.NoLines && t.Amplitudes[size_t(peak)] > data.AmplMax)
            data.AmplMax = t.Amplitudes[size_t(peak)];
        TraceLoaded(data, t);
    }
    return true;
}

bool getEnvelopeWaterfallArray(DbConnection &db, qint32 directionId, bool metric, bool inDb, WaterfallData &data)
{
    // Held until the function returns, so it spans the separate reads of keys, headers and lines.
    const ReadSnapshot snapshot(db);
    const auto keys = ReadNewestEnvelopeKeys(db, directionId, WaterfallPlanes);
    const quint8 dbFlag = inDb ? 1 : 0;
    std::vector<std::optional<SpectrumHeader>> headers;
    if (keys)
        ReadEnvelopeHeaders(db, *keys, dbFlag, metric, headers);
    return LoadTraces(data, metric, keys, [&](WaterfallTrace &t, size_t index, std::vector<float> &) {
        // Headers are matched by the key's place in the list. A list shorter than the keys, or a
        // gap in it, makes that trace an empty one.
        if (index >= headers.size() || !headers[index])
            return TraceRead::NoHeader;
        TakeHeader(t, std::move(*headers[index]));
        StoredEnvelope stored;
        if (!ReadEnvelopeData(db, t.DataID, dbFlag, stored))
            return TraceRead::NoLines;
        t.BandWidth = stored.BandWidth;
        // The stored count is trusted only within bounds: 1600 lines with 1200 values give 1200, a
        // negative count gives 0, and so does a spacing that is zero, negative or not finite.
        t.NoLines = Spaced(t.BandWidth)
                        ? std::min<qint32>(std::max<qint32>(0, stored.NoLines), qint32(stored.Lines.size()))
                        : 0;
        t.Amplitudes.assign(stored.Lines.begin(), stored.Lines.begin() + t.NoLines);
        // Here the maximum comes from a scan of the points. It starts at 0 in LoadTraces, so a
        // trace whose values are all negative, as dB values can be, does not change it.
        for (float a : t.Amplitudes)
            if (std::isfinite(a) && a > data.AmplMax)
                data.AmplMax = a;
        return TraceRead::Loaded;
    });
}

// Runs after a loader, whose AmplMax and FreqRange it reads. A range of exactly 0 means that no
// trace gave a span; 1000 Hz and a full scale of 1 then stand in, so that the axes can still be
// drawn. The captions come from trace 1 and speak for the whole plot.
void FinishWaterfallLoad(WaterfallData &data)
{
    data.AmplFullScale = NiceScaleMax(data.AmplMax, QString());
    if (data.FreqRange == 0) {
        data.FreqRange = 1000;
        data.AmplFullScale = 1.0f;
    }
    data.UnitCaption = data.Traces[1].UnitLabel;
    data.DetectionCaption = data.Traces[1].DetectionLabel;
}

// ------------------------------------------------------------------ the view

void ResetWaterfallZoom(WaterfallView &view, const WaterfallData &data)
{
    // The depth offsets stay as the user dragged them. ZoomWaterfallDefault does the reverse: it
    // restores the offsets and leaves the selected trace.
    view.ZoomIn = 1;
    view.FreqMax = data.FreqRange;
    view.SelectedTrace = 1;
}

// ZoomIn is the visible share of the range, so zooming in halves it. With 1000 Hz it goes 1, 0.5,
// 0.25, 0.125, 0.0625 and stops there, because 62.5 Hz is no longer above 100. Zooming out doubles
// it only up to 0.5, so from these steps it ends at 1 again.
void ZoomWaterfall(WaterfallView &view, float freqRange, bool zoomIn)
{
    if (zoomIn) {
        if (freqRange * view.ZoomIn > 100)
            view.ZoomIn /= 2;
    } else if (view.ZoomIn <= 0.5f) {
        view.ZoomIn *= 2;
    }
    view.FreqMax = freqRange * view.ZoomIn;
}

void ZoomWaterfallDefault(WaterfallView &view, float freqRange)
{
    view.OffsetX = WaterfallOffsetX;
    view.OffsetY = WaterfallOffsetY;
    view.ZoomIn = 1;
    view.FreqMax = freqRange;
}

// The sum is formed in int, so a large step cannot wrap in 16 bits. The lower bound is applied
// last: with no traces loaded the result is 1, not 0.
void StepSelectedTrace(WaterfallView &view, int step, qint16 traceCount)
{
    int k = view.SelectedTrace + step;
    if (k > traceCount)
        k = traceCount;
    if (k < 1)
        k = 1;
    view.SelectedTrace = qint16(k);
}

// ------------------------------------------------------------------ style

WaterfallStyle SpectraWaterfallStyle()
{
    return WaterfallStyle();
}

// AboveAxis makes both the axis and the read-out take AmplitudeUnit in place of the data's
// captions. EnvelopeEnd stops the curves 1 Hz earlier in PolylineEnd, and ClampToLastLine keeps
// the mouse cursor on the last line in WaterfallMouseLine.
WaterfallStyle EnvelopeWaterfallStyle(bool inDb)
{
    WaterfallStyle s;
    s.BackColor = 0xF5F5F5;
    s.Unit = WaterfallStyle::UnitPlace::AboveAxis;
    s.AmplitudeUnit = inDb ? QStringLiteral("dB") : QStringLiteral("gEN");
    s.EnvelopeEnd = true;
    s.ClampToLastLine = true;
    return s;
}

// Colours are OLE values with blue in the high byte, so the cursor's 0xFF0000 is blue, not red.
// PaneCursor changes behaviour as well as looks: it lowers the cursor's line limit by one at full
// zoom and selects the other stepping rules in WaterfallKeyLine.
WaterfallStyle PaneWaterfallStyle()
{
    WaterfallStyle s;
    s.GridColor = 0xC0C0C0;
    s.HighlightColor = 0xFF00FF;
    s.CursorColor = 0xFF0000;
    s.BackColor = 0xFFFFFF;
    s.ReadoutBackColor = 0x80000018u;
    s.Unit = WaterfallStyle::UnitPlace::CopyAfterSpectra;
    s.PaneCursor = true;
    s.CopyCursor = false;
    return s;
}

// ------------------------------------------------------------------ drawing

int WaterfallLayout::DateLabelAt(const QPointF &at) const
{
    // Labels are drawn from trace 1 upwards, so where two overlap the higher number lies on top;
    // searching downwards returns the one the user sees. An empty box belongs to a trace that was
    // not drawn.
    for (int k = WaterfallPlanes; k >= 1; --k)
        if (!DateLabels[size_t(k)].isEmpty() && DateLabels[size_t(k)].contains(at))
            return k;
    return 0;
}

QString FormatRangeW(float value, float fullScale)
{
    return FormatValue(value, fullScale);
}

QString WaterfallDateText(double measDate)
{
    return QStringLiteral("   ") + TrendShortDate(measDate) + QLatin1Char(' ') +
           SerialToDateTime(measDate).time().toString(QStringLiteral("HH:mm:ss"));
}

namespace {

// Appends the points of one trace, in box pixels, reduced to the lowest and
// the highest point of each pixel column, in the order met. The first and last
// points of a column lie between the two, so the curve covers the same pixels
// as the full one at the box's resolution, with at most two points a column.
class ColumnDecimator
{
public:
    explicit ColumnDecimator(QPolygonF &out) : m_out(out) {}

    void Add(double x, double y)
    {
        const double column = std::floor(x);
        if (!m_open || column != m_column) {
            Flush();
            m_open = true;
            m_column = column;
            m_min = m_max = QPointF(x, y);
            m_minFirst = true;
            return;
        }
        // The flag records which extreme was found last, and that one is written second. Heights
        // 5, 3, 8 in one column give 3 then 8, while 5, 8, 3 give 8 then 3, so the polyline keeps
        // its direction.
        if (y < m_min.y()) {
            m_min = QPointF(x, y);
            m_minFirst = false;
        } else if (y > m_max.y()) {
            m_max = QPointF(x, y);
            m_minFirst = true;
        }
    }

    // Add writes a column out only when the next one begins, so the caller has to flush once after
    // the last point or lose the last column. A column of one height gives a single point.
    void Flush()
    {
        if (!m_open)
            return;
        const QPointF &a = m_minFirst ? m_min : m_max, &b = m_minFirst ? m_max : m_min;
        m_out << a;
        if (b != a)
            m_out << b;
        m_open = false;
    }

private:
    QPolygonF &m_out;
    bool m_open = false;
    bool m_minFirst = true;
    double m_column = 0;
    QPointF m_min, m_max;
};

// Lengths are in twips, and FPT and APT are hertz and amplitude per twip. Plane k is shifted by (k
// - 1) tenths of the offsets: with an OffsetX of 300, plane 1 stands at 0, plane 4 at 90 and plane
// 10 at 270. A scale of 0 gives distance 0 instead of a division by zero.
struct Geometry
{
    double W, H;
    float ML, MR, MT, MB;
    float FPT, APT;
    double PW, PH;
    float OffsetX, OffsetY;

    double dx(int k) const { return (k - 1) * double(OffsetX) / 10; }
    double dy(int k) const { return (k - 1) * double(OffsetY) / 10; }
    double FreqX(double f) const { return FPT > 0 ? f / FPT : 0; }
    double AmplY(double a) const { return APT > 0 && std::isfinite(a) ? a / APT : 0; }
};

// The last point of trace `t` that its polyline reaches.
qint32 PolylineEnd(const WaterfallTrace &t, float freqMax, bool envelopeEnd)
{
    const qint32 n = t.NoLines;
    const float stop = envelopeEnd ? freqMax - 1 : freqMax;
    for (qint32 j = 1; j < n; ++j)
        if (t.Frequency(j) >= stop)
            return j;
    return n - 1;
}

void DrawTrace(PlotCanvas &c, const WaterfallTrace &t, const Geometry &g, int k, float freqMax, bool envelopeEnd,
               quint32 colour)
{
    // One point makes no line, and the size test guards the raw pointer read in the loop below.
    if (t.NoLines < 2 || t.Amplitudes.size() < size_t(t.NoLines))
        return;
    const qint32 last = PolylineEnd(t, freqMax, envelopeEnd);
    QPolygonF points;
    points.reserve(std::min<qint32>(last + 1, 4 * qint32(c.pixelWidth() + 2)));
    ColumnDecimator decimator(points);
    // Twips to box pixels is affine: take it once instead of per point.
    const double px0 = c.toPixelX(0), pxScale = c.toPixelX(1) - px0;
    const double py0 = c.toPixelY(0), pyScale = c.toPixelY(1) - py0;
    const double baseY = g.H - g.MB - g.dy(k);
    const double left = g.ML + g.dx(k);
    const double perHz = g.FPT > 0 ? 1.0 / g.FPT : 0;
    const double perAmpl = g.APT > 0 ? 1.0 / g.APT : 0;
    const double spacing = t.BandWidth;
    const float *a = t.Amplitudes.data();
    for (qint32 j = 0; j <= last; ++j) {
        double x = left + double(j) * spacing * perHz;
        // A drag can make OffsetX negative, which shifts the back planes left of the axis; their
        // points are drawn at the left margin instead of over the scale's numbers.
        if (x <= g.ML)
            x = g.ML;
        const double amplitude = std::isfinite(a[j]) ? double(a[j]) : 0.0;
        const double y = baseY - amplitude * perAmpl;
        decimator.Add(px0 + x * pxScale + 0.5, py0 + y * pyScale + 0.5);
    }
    decimator.Flush();
    if (points.size() < 2 || c.painter() == nullptr)
        return;
    QPen pen(OleColorToQColor(colour));
    pen.setWidthF(1);
    pen.setCosmetic(true); // one pixel on every device: Qt's line fast path
    c.painter()->setPen(pen);
    c.painter()->drawPolyline(points);
}

void Text(PlotCanvas &c, double x, double y, const QString &text)
{
    c.CurrentX = x;
    c.CurrentY = y;
    c.Print(text, false);
}

} // namespace

// The scales, grids and frame are drawn first and the spectra after them, front plane to back, so
// the curves lie over the grid. Text positions rest on measurements in the font set at the time,
// which fixes the order of font changes and measuring. A copy also receives the captions and the
// cursor; on the screen the widget's overlay paints the cursor.
void DrawGraphWaterfall(PlotCanvas &c, const WaterfallData &data, const WaterfallView &view,
                        const WaterfallStyle &style, WaterfallTarget target, WaterfallLayout &layout,
                        const WaterfallCursor &cursor)
{
    const bool screen = target == WaterfallTarget::Screen;
    const bool grid = view.Grid;
    c.Scale();
    c.setBackColor(ResolveColour(style.BackColor));
    c.setFontBold(false);
    c.ForeColor = kWaterfallBlack;
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontSize(7);
    c.DrawWidth = 1;
    c.DrawStyle = PlotCanvas::Solid;

    Geometry g{};
    g.W = c.ScaleWidth();
    g.H = c.ScaleHeight();
    // Measured after the font is set, because the margins below are multiples of the size of a
    // zero.
    const double tw0 = c.TextWidth(QStringLiteral("0")), th0 = c.TextHeight(QStringLiteral("0"));
    g.OffsetX = view.OffsetX;
    g.OffsetY = view.OffsetY;
    g.ML = float(10 * tw0);
    // The right margin includes OffsetX and the top margin is OffsetY, which leaves room for the
    // shifted planes. A larger offset therefore makes each plane smaller, and changes both scales.
    g.MR = float(8 * th0 + view.OffsetX);
    g.MT = view.OffsetY;
    g.MB = float(2 * th0);
    g.PW = g.W - g.ML - g.MR;
    g.PH = g.H - g.MT - g.MB;
    layout.W = g.W;
    layout.H = g.H;
    layout.MarginLeft = g.ML;
    layout.MarginRight = g.MR;
    layout.MarginTop = g.MT;
    layout.MarginBottom = g.MB;
    // A plot without room keeps the scales of the last drawing.
    if (g.PW > 0)
        layout.FreqPerTwip = float(view.FreqMax / g.PW);
    if (g.PH > 0)
        layout.AmplPerTwip = float(data.AmplFullScale / g.PH);
    g.FPT = layout.FreqPerTwip;
    g.APT = layout.AmplPerTwip;
    // Emptied first, so a trace that is not drawn this time cannot be clicked at its former place.
    layout.DateLabels.fill(QRectF());

    // The factor is the shift of the tenth plane, nine tenths of the offsets, the same as dx(10)
    // and dy(10).
    const double backX = 0.9 * view.OffsetX, backY = 0.9 * view.OffsetY;
    const double y0 = g.H - g.MB;

    // Frequency scale, floor and back-wall grid.
    const qint64 step = qint64(std::nearbyint(double(view.FreqMax))) / 4;
    // The step is a quarter of the rounded range in whole hertz: 1000 Hz gives marks at 0, 250,
    // 500, 750 and 1000. A range of 62.5 Hz rounds to 62, gives a step of 15 and ends with the
    // mark at 60. The limit on i ends the loop even when the step comes out as 0.
    for (int i = 0; i <= 100; ++i) {
        const double f = double(i) * double(step);
        if (f > view.FreqMax)
            break;
        const double x = g.ML + g.FreqX(f);
        c.Line(x, y0, x + backX, y0 - backY, style.GridColor);
        // True only for a mark exactly on the range's end, and that mark carries the unit: 1000 in
        // a range of 1000 does, 60 in a range of 62.5 does not.
        const bool atEnd = f == double(view.FreqMax);
        if (atEnd && grid)
            c.Line(x, y0, x + backX, y0 - backY, kWaterfallBlack);
        if (grid) {
            c.Line(x + backX, y0 - backY, x + backX, y0 - backY - g.PH, style.GridColor);
            c.Line(x, y0, x, y0 + 90, kWaterfallBlack);
        }
        const QString number = view.FreqUnitChange ? FormatNumber(f, 1) : FormatNumber(f * 60, 0);
        QString text = number;
        if (atEnd)
            text += view.FreqUnitChange ? QStringLiteral(" Hz") : QStringLiteral(" RPM");
        c.ForeColor = kWaterfallBlack;
        // Centred by the number alone, so the unit added at the last mark does not push its number
        // off the tick.
        Text(c, x - c.TextWidth(number) / 2, y0 + 90, text);
    }

    // Amplitude scale, left-wall and back-wall grid.
    for (int i = 0; i <= 5; ++i) {
        const float v = float(i) / 5.0f * data.AmplFullScale;
        const QString text = FormatRangeW(v, data.AmplFullScale);
        const double x = g.ML, y = y0 - g.AmplY(v);
        if (grid)
            c.Line(x, y, x + backX, y - backY, style.GridColor);
        Text(c, x - c.TextWidth(text + QStringLiteral("   ")), y - c.TextHeight(text) / 2, text);
        if (grid) {
            c.Line(x - 90, y, x, y, kWaterfallBlack);
            // The line for 0 would coincide with the lower edge of the back wall, which the frame
            // below draws in black.
            if (v != 0)
                c.Line(x + backX, y - backY, x + backX + g.PW, y - backY, style.GridColor);
        }
    }

    // The ten planes.
    for (int k = 1; k <= WaterfallPlanes; ++k) {
        const double x = g.ML + g.dx(k), y = y0 - g.dy(k);
        c.Line(x, y, g.W - g.MR + g.dx(k), y, style.GridColor);
        if (grid)
            c.Line(x, y, x, g.MT - g.dy(k), style.GridColor);
    }

    // The box's frame.
    c.Line(g.ML, y0, g.ML, g.MT, kWaterfallBlack);
    if (grid) {
        c.Line(g.ML, y0, g.ML + backX, y0 - backY, kWaterfallBlack);
        c.Line(g.ML, g.MT, g.ML + backX, g.MT - backY, kWaterfallBlack);
        c.Line(g.ML + backX, g.MT - backY, g.W - g.MR + backX, y0 - backY, kWaterfallBlack, PlotCanvas::Box);
    }

    const double hs = style.HandleSize;
    // The handle's centre is the origin of the tenth plane. Its box goes into the layout because
    // the widget needs it later, for painting and for testing a press.
    layout.Handle = QRectF(g.ML + backX - hs / 2, y0 - backY - hs / 2, hs, hs);
    if (!screen && style.Unit == WaterfallStyle::UnitPlace::CopyTopLeft) {
        c.ForeColor = kWaterfallBlack;
        Text(c, 100, 100, data.UnitCaption + QLatin1Char(' ') + data.DetectionCaption);
    }
    // Painted before the spectra, so in a copy the curves run over the cursor.
    // PaintWaterfallCursor puts the canvas font back, on which the text that follows relies.
    if (!screen && style.CopyCursor && cursor.Visible)
        PaintWaterfallCursor(c, cursor, style);
    if (style.Unit == WaterfallStyle::UnitPlace::AboveAxis) {
        c.ForeColor = kWaterfallBlack;
        const QString &unit = style.AmplitudeUnit;
        Text(c, (g.ML - c.TextWidth(unit)) / 2, g.MT - 1.5 * c.TextHeight(unit), unit);
    }

    // The spectra, from the front plane to the back.
    quint32 lastColour = kWaterfallBlack;
    // This and the colour outlive the loop: the caption after the spectra is written in the look
    // of the last trace drawn.
    bool lastBold = false;
    for (int k = 1; k <= WaterfallPlanes; ++k) {
        const WaterfallTrace &t = data.Traces[size_t(k)];
        if (t.Empty())
            continue;
        const bool selected = k == view.SelectedTrace;
        // Recorded only when the selected trace has something to draw. The cursor functions choose
        // their trace by this value, so they read the one that was highlighted on the plot.
        if (selected)
            layout.SelectedTraceDrawn = qint16(k);
        lastColour = selected ? style.HighlightColor : kWaterfallBlack;
        lastBold = selected;
        c.setFontSize(7);
        c.setFontBold(selected);
        c.ForeColor = lastColour;
        const QString label = WaterfallDateText(t.MeasDate);
        // The back planes' dates would run past the right edge: they keep to the picture.
        const double lx = std::min(g.W - g.MR + g.dx(k), g.W - c.TextWidth(label) - 30.0);
        const double ly = y0 - g.dy(k) - th0 / 2;
        Text(c, lx, ly, label);
        // Measured while this label's font is still set; bold text is wider, and the box has to
        // match what can be clicked.
        layout.DateLabels[size_t(k)] = QRectF(lx, ly, c.TextWidth(label), c.TextHeight(label));
        DrawTrace(c, t, g, k, view.FreqMax, style.EnvelopeEnd, lastColour);
    }
    if (!screen && style.Unit == WaterfallStyle::UnitPlace::CopyAfterSpectra) {
        c.setFontSize(9);
        c.setFontBold(lastBold);
        c.ForeColor = lastColour;
        Text(c, 10, 10, QStringLiteral("   ") + data.UnitCaption + QLatin1Char(' ') + data.DetectionCaption);
    }
    c.setFontBold(false);
    c.setFontSize(7);
    c.ForeColor = kWaterfallBlack;
}

QSizeF WaterfallReadoutSize(const QString &text)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(6.75);
    const QFontMetricsF fm(f);
    double w = 0;
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &line : lines)
        w = std::max(w, fm.horizontalAdvance(line));
    return QSizeF(w * 15 + 90, fm.height() * 15 * double(lines.size()) + 30);
}

void PaintWaterfallCursor(PlotCanvas &c, const WaterfallCursor &cursor, const WaterfallStyle &style)
{
    c.DrawWidth = 1;
    c.DrawStyle = PlotCanvas::Solid;
    c.Line(cursor.Line1.x1(), cursor.Line1.y1(), cursor.Line1.x2(), cursor.Line1.y2(), style.CursorColor);
    c.Line(cursor.Line2.x1(), cursor.Line2.y1(), cursor.Line2.x2(), cursor.Line2.y2(), style.CursorColor);
    OverlayLabel readout;
    readout.Caption = cursor.Text;
    readout.BackColor = ResolveColour(style.ReadoutBackColor);
    readout.FontSize = 6.75;
    // Saved because in a copy the drawing goes on with the same canvas after the cursor; without
    // the restoring at the end its later text would take the read-out's font.
    const QFont font = c.Font();
    const double fontSize = c.FontSize();
    c.setFontName(QStringLiteral("Tahoma"));
    c.setFontBold(false);
    c.setFontSize(readout.FontSize);
    // The label sizes itself to its text, measured as the canvas writes it.
    const QStringList lines = QString(cursor.Text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    double width = 0, height = 0;
    for (const QString &line : lines) {
        width = std::max(width, c.TextWidth(line));
        height += c.TextHeight(line);
    }
    PaintLabel(c, cursor.LabelPos.x(), cursor.LabelPos.y(), width + 90, height + 30, readout);
    c.setFont(font);
    c.setFontSize(fontSize);
}

void PaintWaterfallHandle(PlotCanvas &c, const WaterfallLayout &layout)
{
    if (layout.Handle.isEmpty())
        return;
    const QPointF centre = layout.Handle.center();
    // The fill style is canvas state that outlasts the circle, so it is set back to transparent
    // afterwards; otherwise boxes drawn later would be filled.
    c.FillStyle = PlotCanvas::FillSolid;
    c.FillColor = kWaterfallBlack;
    c.DrawWidth = 1;
    c.Circle(centre.x(), centre.y(), layout.Handle.width() / 2, kWaterfallBlack);
    c.FillStyle = PlotCanvas::FillTransparent;
}

// ------------------------------------------------------------------ cursor

namespace {

// Gives the trace highlighted by the last drawing, or null when it has nothing to read. A trace
// returned here has at least two lines, an amplitude for each of them and a spacing above 0, so
// callers may divide by the spacing and index any line below NoLines.
const WaterfallTrace *ReadTrace(const WaterfallData &data, const WaterfallLayout &layout)
{
    const int k = layout.SelectedTraceDrawn;
    if (k < 1 || k > WaterfallPlanes)
        return nullptr;
    const WaterfallTrace &t = data.Traces[size_t(k)];
    if (t.Empty() || t.NoLines < 2 || t.Amplitudes.size() < size_t(t.NoLines) || !(t.BandWidth > 0))
        return nullptr;
    return &t;
}

// The highest line the cursor may take at the zoom.
qint32 LineLimit(const WaterfallTrace &t, const WaterfallView &view, const WaterfallStyle &style)
{
    // The limit shrinks with the zoom: 800 lines at a ZoomIn of 0.5 give 400. At full zoom it is
    // 800, one past the last index, or 799 for the pane, so callers still compare the line with
    // NoLines.
    const double lines = style.PaneCursor ? double(t.NoLines - 1) : double(t.NoLines);
    return qint32(std::nearbyint(double(view.ZoomIn) * lines));
}

} // namespace

std::optional<qint32> WaterfallMouseLine(const WaterfallData &data, const WaterfallView &view,
                                         const WaterfallLayout &layout, const WaterfallStyle &style, double x)
{
    const WaterfallTrace *t = ReadTrace(data, layout);
    if (t == nullptr || !(layout.FreqPerTwip > 0))
        return std::nullopt;
    const double shiftX = (view.SelectedTrace - 1) * double(view.OffsetX) / 10;
    // The frequency under the pointer less 1 Hz, in whole Hz: the cursor
    // stands 1 Hz left of the pointer.
    const double f = std::nearbyint((x - layout.MarginLeft - shiftX) * double(layout.FreqPerTwip) - 1);
    const double exact = f / double(t->BandWidth);
    if (!std::isfinite(exact) || exact < -0.5 || exact > 1e9)
        return std::nullopt;
    qint32 line = qint32(std::nearbyint(exact));
    const qint32 limit = LineLimit(*t, view, style);
    if (line > limit)
        line = limit;
    if (style.ClampToLastLine && line > t->NoLines - 1)
        line = t->NoLines - 1;
    if (line < 0 || line >= t->NoLines)
        return std::nullopt;
    return line;
}

// Direction 1 steps up and any other value steps down. In the pane a step that would pass the
// limit or go below 1 is not taken, so the line stays put. The other windows step first and then
// pull the line back to the limit or to 0.
qint32 WaterfallKeyLine(const WaterfallData &data, const WaterfallView &view, const WaterfallLayout &layout,
                        const WaterfallStyle &style, qint32 line, int direction, bool *shown)
{
    const WaterfallTrace *t = ReadTrace(data, layout);
    const qint32 n = t ? t->NoLines : 0;
    const qint32 limit = t ? LineLimit(*t, view, style) : 0;
    if (style.PaneCursor) {
        if (direction == 1) {
            if (line + 1 <= limit)
                ++line;
        } else if (line - 1 >= 1) {
            --line;
        }
        if (shown)
            *shown = t != nullptr && line >= 0 && line < n;
        return line;
    }
    if (direction == 1) {
        ++line;
        if (t && line > limit)
            line = limit;
    } else {
        --line;
        if (line < 0)
            line = 0;
    }
    if (shown)
        *shown = t != nullptr && line >= 1 && line <= n - 1;
    return line;
}

bool PlaceWaterfallCursor(const WaterfallData &data, const WaterfallView &view, const WaterfallLayout &layout,
                          const WaterfallStyle &style, qint32 line, WaterfallCursor &cursor)
{
    const WaterfallTrace *t = ReadTrace(data, layout);
    // On failure only Visible changes; the lines and the text keep their former values, so a
    // caller has to go by the result. Testing both scales here allows the divisions below.
    if (t == nullptr || line < 0 || line >= t->NoLines || !(layout.FreqPerTwip > 0) || !(layout.AmplPerTwip > 0)) {
        cursor.Visible = false;
        return false;
    }
    const double shiftX = (view.SelectedTrace - 1) * double(view.OffsetX) / 10;
    const double shiftY = -(view.SelectedTrace - 1) * double(view.OffsetY) / 10;
    const float f = t->Frequency(line);
    const float a = t->Amplitudes[size_t(line)];
    // With a frequency of 250 Hz, 0.1 Hz per twip and a margin of 600 this is 3100, the position
    // on the front plane before any shift.
    const double x0 = f / layout.FreqPerTwip + layout.MarginLeft;
    const double aY = std::isfinite(a) ? a / layout.AmplPerTwip : 0;
    const double y0 = layout.H - layout.MarginBottom - aY;
    cursor.CursorLine = line;
    // The upright line stands on the selected trace's plane, from its amplitude up to the top
    // margin. The second line starts unshifted on the front plane and runs to the tenth, which
    // marks the same frequency and amplitude on the planes between.
    cursor.Line1 = QLineF(x0 + shiftX, y0 + shiftY, x0 + shiftX, layout.MarginTop + shiftY);
    cursor.Line2 = QLineF(x0, y0, x0 + 0.9 * view.OffsetX, y0 - 0.9 * view.OffsetY);
    QString text = view.FreqUnitChange ? FormatNumber(f, 1) + QStringLiteral(" Hz")
                                       : FormatNumber(double(f) * 60, 0) + QStringLiteral(" RPM");
    text += QStringLiteral("\r\n") + FormatValueFine(a, data.AmplFullScale) + QLatin1Char(' ');
    if (style.Unit == WaterfallStyle::UnitPlace::AboveAxis)
        text += style.AmplitudeUnit;
    else
        text += data.UnitCaption + QLatin1Char(' ') + data.DetectionCaption;
    cursor.Text = text;
    cursor.Visible = true;
    return true;
}

QString WaterfallCaptionPath(const WaterfallData &data, double room)
{
    const SpectrumHeader &h = data.Traces[1].Header;
    const QString sep = QStringLiteral("\\"), dots = QStringLiteral("...\\");
    const QString candidates[4] = {
        h.PlantName + sep + h.MachineName + sep + h.PointName + sep + h.DirectionName,
        dots + h.MachineName + sep + h.PointName + sep + h.DirectionName,
        dots + h.PointName + sep + h.DirectionName,
        dots + h.DirectionName,
    };
    // Font metrics need a QGuiApplication, so without one the shortest form is returned
    // unmeasured.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr)
        return candidates[3];
    QFont f = QGuiApplication::font();
    f.setPointSizeF(8.25);
    const QFontMetricsF fm(f);
    // Ordered from the full path to the direction alone, so the first that fits keeps the most
    // names. The room is in pixels, as the font metrics are. If none fits, the shortest is
    // returned although it is too wide.
    for (const QString &c : candidates)
        if (fm.horizontalAdvance(c) < room)
            return c;
    return candidates[3];
}
