#pragma once

#include "database/measurementrecords.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

class DbConnection;
class PlotCanvas;

// The waterfall: the ten newest spectra (or envelope spectra) of a measuring
// direction drawn one behind the other on ten planes, the newest in front, each
// further plane shifted right and up by a tenth of the depth offsets. Three
// windows show it: the waterfall window of spectra, the envelope waterfall window
// and the waterfall pane of the trend window. They share this engine: the traces
// and their scale (WaterfallData), the user's view of them (WaterfallView), the
// layout a drawing settles (WaterfallLayout) and a style record for what the
// three do differently (WaterfallStyle).
//
// One name for each value that the windows name apart:
//   FreqRange      the whole frequency range of the loaded traces, Hz (the
//                  envelope window's FreqMax);
//   FreqMax        the highest frequency shown, FreqRange x ZoomIn (the envelope
//                  window's FreqRange);
//   ZoomIn         the share of FreqRange shown: 1, 0.5, 0.25 ... (ZoomFactor);
//   AmplMax        the largest amplitude loaded (AmplitudeMax);
//   AmplFullScale  the amplitude at the top of every plane (FullScale);
//   FreqPerTwip, AmplPerTwip  the scales of a drawing (HzPerX, AmplitudePerY);
//   SelectedTraceDrawn  the trace the cursor reads (ActiveTrace).
//
// Coordinates are twips (1/1440 inch) from the top-left corner of the plot,
// y growing downwards. Trace k (1..10) lies on plane k, shifted (k - 1) x
// OffsetX / 10 to the right and (k - 1) x OffsetY / 10 upwards.

constexpr int WaterfallPlanes = 10;
// Depth offsets of a new view and of the default zoom, twips.
constexpr float WaterfallOffsetX = 2390;
constexpr float WaterfallOffsetY = 2490;

// One loaded spectrum. Point j (0..NoLines - 1) lies at j x BandWidth Hz with
// amplitude Amplitudes[j] in the trace's unit and detection (envelope: gE or
// dB). A trace whose MeasDate is not above 0 is empty.
struct WaterfallTrace
{
    qint32 DataID = 0;
    double MeasDate = 0;
    // The stored header: names, keys, kinematics, totals, levels (the envelope
    // header with its levels and acceleration totals in dB when so loaded).
    SpectrumHeader Header;
    qint32 UnitCode = 0;       // unit of the amplitudes
    qint32 AlarmUnit = 0;      // quantity the unit was chosen from
    quint8 AlarmAverage = 0;   // detection of the amplitudes
    QString UnitLabel, DetectionLabel;
    float BandWidth = 0;       // Hz
    qint32 NoLines = 0;        // points held; 0 for a trace without lines
    std::vector<float> Amplitudes;
    qint32 PeakLine = 0;       // stored index of the largest line above 1.5 Hz (spectra)
    bool IsPeakList = false;   // a stored peak-pair list: no points

    bool Empty() const { return !(MeasDate > 0); }
    float Frequency(qint32 j) const { return BandWidth * float(j); }
};

// The traces of a load and the values that scale them.
struct WaterfallData
{
    std::array<WaterfallTrace, WaterfallPlanes + 1> Traces; // 1..10; 0 unused
    qint16 TraceCount = 0;     // rows selected by the last load (0..10)
    float FreqRange = 0;
    float AmplMax = 0;
    float AmplFullScale = 0;
    qint32 MachineID = 0;      // of trace 1; 0 until a load found a row
    bool MetricUnits = true;
    QString UnitCaption, DetectionCaption; // of trace 1

    const WaterfallTrace &Trace(int k) const { return Traces[size_t(k >= 1 && k <= WaterfallPlanes ? k : 0)]; }
};

// The user's choice of unit and detection in a window.
//   AlarmUnit 1 velocity, 2 displacement, 3 acceleration; 0 keeps the unit
//   family the stored header chose (the detection alone was chosen).
//   TipAverage 0 RMS, 1 Peak, 2 P-P; another value keeps the header's.
struct WaterfallUnitChoice
{
    bool UnitsChosen = false;
    qint32 AlarmUnit = 0;
    quint8 TipAverage = 0;
};

// The unit code and its translated label for a chosen quantity: 1 "mm/s" or
// "inch/s", 2 "um" or "mils", 3 (and any other value) "g".
qint32 WaterfallUnitCode(qint32 alarmUnit, bool metric);

// Reads the ten newest ordinary spectra of `directionId` (Data rows of kind 0 in
// a vibration unit) into data.Traces, newest first, with their headers, every
// line converted into the trace's unit and detection (ConvertLineAmplitude,
// sensitivity 1), and sets TraceCount, AmplMax (the largest PeakLine amplitude),
// FreqRange (the largest BandWidth x NoLines), MachineID and MetricUnits.
// A header that cannot be read leaves its trace empty; lines that cannot be read
// end the load there (false). A peak-pair list gives a trace without points.
// No row: TraceCount 0, FreqRange and AmplMax kept, true; a read that failed
// gives the same with false.
bool getWaterfallArray(DbConnection &db, qint32 directionId, bool metric, const WaterfallUnitChoice &choice,
                       WaterfallData &data);

// The same for the ten newest ordinary envelope spectra (EnvelopeData rows of
// kind 0), in dB when `inDb`. AmplMax is the largest line of all traces.
bool getEnvelopeWaterfallArray(DbConnection &db, qint32 directionId, bool metric, bool inDb, WaterfallData &data);

// The derived values of a load: AmplFullScale := NiceScaleMax(AmplMax); a
// FreqRange of 0 (nothing loaded, or only traces without lines) becomes 1000 Hz
// with a full scale of 1.0; the captions of trace 1.
void FinishWaterfallLoad(WaterfallData &data);

// ------------------------------------------------------------------ the view

struct WaterfallView
{
    float OffsetX = WaterfallOffsetX, OffsetY = WaterfallOffsetY; // twips
    float ZoomIn = 1;
    float FreqMax = 0;
    qint16 SelectedTrace = 1;
    bool FreqUnitChange = true; // Hz; false RPM (Hz x 60)
    bool Grid = true;           // the pane's grid switch; the windows always draw it
};

// After a load: the whole range shown, trace 1 selected.
void ResetWaterfallZoom(WaterfallView &view, const WaterfallData &data);
// One zoom step: in halves ZoomIn while FreqRange x ZoomIn is above 100 Hz; out
// doubles it while it is 0.5 or less. FreqMax := FreqRange x ZoomIn.
void ZoomWaterfall(WaterfallView &view, float freqRange, bool zoomIn);
// Default offsets and the whole range.
void ZoomWaterfallDefault(WaterfallView &view, float freqRange);
// Up (older, +1) or down (newer, -1) within 1..traceCount.
void StepSelectedTrace(WaterfallView &view, int step, qint16 traceCount);

// ------------------------------------------------------------------ style

// What the three waterfalls do differently.
struct WaterfallStyle
{
    quint32 GridColor = 0xE0E0E0;      // 0x00BBGGRR
    quint32 HighlightColor = 0xFF0000; // blue
    quint32 CursorColor = 0xFF00FF;    // magenta
    quint32 BackColor = 0xFFFFF5;
    quint32 ReadoutBackColor = 0xC0FFFF;
    // Where the unit text goes: the spectra window writes UnitCaption and
    // DetectionCaption at (100, 100) of the copy; the pane three spaces, the
    // captions, at (10, 10) in 9-point type after the spectra; the envelope
    // window its AmplitudeUnit ("gEN" or "dB") above the amplitude axis of both.
    enum class UnitPlace { CopyTopLeft, CopyAfterSpectra, AboveAxis } Unit = UnitPlace::CopyTopLeft;
    QString AmplitudeUnit;             // the envelope's unit text
    // The polyline ends after the segment reaching FreqMax (false), or after the
    // one reaching FreqMax - 1 Hz or the trace's last line (true, envelope).
    bool EnvelopeEnd = false;
    // Cursor limits: the pane stops at ZoomIn x (NoLines - 1) and keeps the
    // read-out below the top of the cursor line; the windows stop at ZoomIn x
    // NoLines, where the envelope window also never passes the last line.
    bool PaneCursor = false;
    bool ClampToLastLine = false;
    // The copy carries the cursor lines and read-out (the windows) or not (pane).
    bool CopyCursor = true;
    double HandleSize = 70; // the depth-offset handle, twips
};

WaterfallStyle SpectraWaterfallStyle();
WaterfallStyle EnvelopeWaterfallStyle(bool inDb);
WaterfallStyle PaneWaterfallStyle();

// ------------------------------------------------------------------ drawing

// The layout a drawing settles; the cursor works with the screen's.
struct WaterfallLayout
{
    double W = 0, H = 0; // the target's inner size
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    float FreqPerTwip = 0, AmplPerTwip = 0;
    qint16 SelectedTraceDrawn = 0;
    // The date texts of the drawn traces (1..10), the click targets on the
    // screen; empty for planes without a spectrum.
    std::array<QRectF, WaterfallPlanes + 1> DateLabels{};
    QRectF Handle; // the depth-offset handle, centred on the back plane's origin

    // The label under (x, y): 1..10, 0 none.
    int DateLabelAt(const QPointF &at) const;
};

// The cursor lines and read-out, painted over the plot (and into a copy).
struct WaterfallCursor
{
    bool Visible = false;
    qint32 CursorLine = 0;
    QLineF Line1, Line2; // on the selected plane; across the depth to plane 10
    QString Text;        // two lines separated by CR LF
    QPointF LabelPos;    // top-left corner of the read-out
};

enum class WaterfallTarget { Screen, Copy };

// Amplitude scale text of `value` on a full scale `fullScale` (the decimals by
// the full scale's band; 0 gives "0"; above 1000 in thousands with " K").
QString FormatRangeW(float value, float fullScale);

// The date text of a trace: three spaces, the short date, a space, hh:mm:ss.
QString WaterfallDateText(double measDate);

// Draws the planes, box, grids, scales, date texts and traces onto `canvas`
// (cleared first), in twips, with `layout` receiving the margins and scales
// (a zero plot width or height keeps the previous scale; SelectedTraceDrawn is
// kept when the selected trace is empty). The copy also gets the unit text and,
// where the style says so, `cursor`. Each trace is one polyline decimated to
// the smallest and largest value of every pixel column. Nothing is checked
// about the data: callers decide whether to draw (no traces: the windows keep
// their picture; the pane draws the empty box).
void DrawGraphWaterfall(PlotCanvas &canvas, const WaterfallData &data, const WaterfallView &view,
                        const WaterfallStyle &style, WaterfallTarget target, WaterfallLayout &layout,
                        const WaterfallCursor &cursor = WaterfallCursor());

// The read-out label's box (twips) for a cursor text, in its 6.75-point font.
QSizeF WaterfallReadoutSize(const QString &text);
// Paints the cursor lines and read-out (the screen overlay and the copy).
void PaintWaterfallCursor(PlotCanvas &canvas, const WaterfallCursor &cursor, const WaterfallStyle &style);
// Paints the depth-offset handle: a filled black circle.
void PaintWaterfallHandle(PlotCanvas &canvas, const WaterfallLayout &layout);

// ------------------------------------------------------------------ cursor

// The line of trace SelectedTraceDrawn under the pointer at x (twips): the line
// nearest to the frequency under the pointer on the selected plane, held at the
// last line shown. Nothing when the trace has no such point (left of its
// origin, right of its last line, fewer than two points, no trace drawn).
std::optional<qint32> WaterfallMouseLine(const WaterfallData &data, const WaterfallView &view,
                                         const WaterfallLayout &layout, const WaterfallStyle &style, double x);

// The keyboard step from `line`: direction 1 one line up in frequency, 2 one
// line down, within the limits of the style. `shown` tells whether the new line
// can be shown (the windows never show line 0 or a line past the last by keys).
qint32 WaterfallKeyLine(const WaterfallData &data, const WaterfallView &view, const WaterfallLayout &layout,
                        const WaterfallStyle &style, qint32 line, int direction, bool *shown);

// Places the cursor on point `line` of trace SelectedTraceDrawn: the lines and
// the read-out text ("12.5 Hz" or "750 RPM", CR LF, the amplitude by
// FormatValueFine with the full scale, the unit and detection). The read-out
// keeps its place; the caller moves it. False (cursor hidden) when the trace
// has no such point.
bool PlaceWaterfallCursor(const WaterfallData &data, const WaterfallView &view, const WaterfallLayout &layout,
                          const WaterfallStyle &style, qint32 line, WaterfallCursor &cursor);

// The window caption's path for trace 1: the first of Plant\Machine\Point\Direction,
// ...\Machine\Point\Direction, ...\Point\Direction, ...\Direction narrower than
// `room` pixels in the 8.25-point window font; the last when none is.
QString WaterfallCaptionPath(const WaterfallData &data, double room);
