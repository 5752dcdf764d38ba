#pragma once

#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "spectrum/spectrumstate.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <vector>

// The plot of a spectrum window (Desenare with DrawSpectrum, DrawEnvelope,
// DrawTimeSignal and their shared frame): one routine paints the screen image,
// the clipboard image and a printed page on the PlotCanvas it is given, in the
// canvas's twips scale (the canvas maps them onto its target rectangle).
//
// The routines read the window's view and record (spectrumstate.h) and change
// nothing in them: what a redraw settles (the corrected shown range, the plot
// geometry, the narrow-band levels, the label places) comes back in a
// PlotResult. The window keeps the result of its screen drawing; a copy, a page
// or a report picture keeps its own.
// The cursors, the harmonic and sideband lines and their labels are not part of
// this drawing: they are overlays painted over the kept image (plotoverlay.h).
//
// A curve with more lines than the plot has pixel columns is drawn as the
// lowest and highest point of each column joined in order, so the drawing cost
// follows the plot's width.

// Program-wide values a redraw reads; CurrentPlotSettings() collects them with
// the window's main cursor mode.
struct PlotSettings
{
    bool InHz = true;                       // Hz display; false: cycles per minute
    QString HzText = QStringLiteral("Hz");
    QString RpmText = QStringLiteral("RPM");
    bool UnitOnRight = false;               // INI [Spectrum] UnitOnRight
    bool SmallFaultFont = false;            // INI [Spectrum] FaultFont
    int MainCursorMode = 1;                 // per-user Spectrum/MainCursorMove
    int MainCursorWidth = 1;
    float FrequencyGap = 0.125f;            // Hz, bearing marks snap within it
    ProgramSettingsRecord Counts;           // harmonic and sideband counts of the marks
    bool BearingSidebandsAtFTF = false;     // sidebands of bearing frequencies at the cage frequency
    // Copy mode: the size of the window's own picture (user marks map their
    // heights on it); empty: the canvas's size.
    QSizeF ScreenSize;
};
PlotSettings CurrentPlotSettings(int mainCursorMode);

namespace PlotMode {
constexpr quint8 Screen = 0;
constexpr quint8 Copy = 1;
} // namespace PlotMode

struct PlotResult
{
    bool Drawn = false;       // false: nothing drawn (no data, or the frame could not be set up)
    QString ErrorText;        // what was printed on the empty picture
    float Start = 0, End = 0; // the corrected shown range of the plot kind (Hz, or s)
    float MaxFrequency = 0;   // highest frequency (or time) that may be shown; 3200 for a peak-pair spectrum
    bool PeakPairShown = false;
    float AlarmW = 0, AlarmD = 0; // narrow-band levels after the overlay adjusted them
    SpectrumPlotGeometry Geometry;
    bool MoreRange = false;   // more of the range can be shown (imgFreqRange)
    QRectF RangeSign;         // imgFreqRange as drawn at the picture's bottom right (twips); empty when hidden
    QRectF UnitLabel, AverageLabel, RMSLabel, BCLabel; // header texts (twips); BCLabel empty when not drawn
    QRectF DateLabel; // the measurement date in the header (twips); empty when the header has no room for it
    QRectF RangeHandle, StartHandle, EndHandle;          // lblChRange, lblChStart, lblChEnd
    QString SpeedToolTip;     // Image1 / Image2 tool tip
    std::vector<UserMarkPlacement> MarkLabels;
    int CurvePoints = 0;      // points handed to the canvas for the curves (drawing cost)
};

// The frame of a spectrum's screen drawing that a new record of the same
// direction leaves as it was, kept as a picture between drawings: the cleared
// picture, the narrow band, the margins, the unit, detection and scale texts of
// the header, the frequency unit, the amplitude and frequency axes with their
// ticks, grid and labels. `Key` holds every value that frame is drawn from (the
// picture's size, the font, the colours, the geometry and range, the full
// scale, the band and the texts). A drawing given the layer copies the picture
// when its own values are the same and otherwise draws the frame and keeps it
// anew; either way it then draws the record's texts (overall value, date,
// bearing condition) and the curves over it, so both give the same pixels as a
// drawing without the layer. Only a screen drawing of a spectrum on a canvas
// over a whole image takes the layer, and not while the record has user marks
// to draw (they lie under the grid).
struct SpectrumAxisKey
{
    QSize PictureSize;
    double Width = 0, Height = 0; // twips
    QString FontName;
    quint32 Back = 0, AxisBack = 0, AxisFont = 0, Grid = 0, Line = 0;
    bool ShowGrid = false;
    float MarginLeft = 0, MarginRight = 0, MarginTop = 0, MarginBottom = 0;
    float PlotWidth = 0, PlotHeight = 0, HzPerX = 0, UnitsPerY = 0;
    float Start = 0, End = 0, FullScale = 0;
    bool Band = false, BandInUnit = false;
    float BandFreq = 0, BandGap = 0, AlarmW = 0, AlarmD = 0;
    QString Unit, Average, Scale, FrequencyUnit, PeakListText;
    bool UnitOnRight = false, InHz = true, PeakList = false;
    bool operator==(const SpectrumAxisKey &) const = default;
};

// The last few frames are kept, newest first (an automatic full scale that
// moves between a few values from one record to the next finds each of them
// kept), as many as kMaxFrames and, past the first, as fit in kMaxPixels.
struct SpectrumAxisLayer
{
    static constexpr int kMaxFrames = 3;
    static constexpr qint64 kMaxPixels = 1'500'000;
    struct Frame
    {
        QImage Picture;
        SpectrumAxisKey Key;
    };
    std::vector<Frame> Frames;
    int Draws = 0;  // drawings that drew the frame and kept it
    int Reuses = 0; // drawings that copied a kept picture
    // Forgets the pictures: the next drawing draws its frame again.
    void Drop() { Frames.clear(); }
    // The kept picture of `key`, moved to the front; null when none is kept.
    const QImage *Find(const SpectrumAxisKey &key);
    // Keeps `picture` of `key` in front, letting go of the oldest past the limits.
    void Keep(const SpectrumAxisKey &key, QImage picture);
};

// Redraws the plot of the view's kind (TypeGrafic 1 spectrum, 2 time signal,
// 3 envelope; another kind only clears the canvas). `mode` 0 screen, 1 copy
// (top margin of five text heights, title and comment printed above the plot).
// Bad data (no lines, a spacing of 0, NaN values, a plot without room) gives a
// cleared canvas and Drawn false; values that are not finite are drawn on the
// zero line.
// `layer` (a spectrum's screen drawing only; may be null) is the kept frame.
PlotResult Desenare(PlotCanvas &canvas, const SpectrumView &view, const SpectrumRecord &record, quint8 mode,
                    const PlotSettings &settings, SpectrumAxisLayer *layer = nullptr);
PlotResult DrawSpectrum(PlotCanvas &canvas, const SpectrumView &view, const SpectrumRecord &record, quint8 mode,
                        const PlotSettings &settings, SpectrumAxisLayer *layer = nullptr);
PlotResult DrawEnvelope(PlotCanvas &canvas, const SpectrumView &view, const SpectrumRecord &record, quint8 mode,
                        const PlotSettings &settings);
PlotResult DrawTimeSignal(PlotCanvas &canvas, const SpectrumView &view, const SpectrumRecord &record, quint8 mode,
                          const PlotSettings &settings);

// Line n (from 1; below 1 the first) of a CR LF text without its CR LF; empty
// when the text has fewer line ends.
QString ExtractTS_LINE(qint32 n, const QString &text);
// Field n of a line whose fields end in ";@"; empty when missing.
QString ExtractTS_Column(qint32 n, const QString &line);
// The leading decimal number of a mark value ("," read as "."); 0 without one.
double ReadMarkNumber(const QString &text);

// The date text of the header: "dd-MMM-yy hh:mm:ss".
QString PlotDateText(double dateSerial);
