#pragma once

#include "common/types.h"
#include "database/measurementrecords.h"
#include "machine/bearingchoice.h"
#include "spectrum/defecttable.h"

#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <vector>

// The state of one spectrum window (frmSpectru), in three parts that change
// for different reasons:
//   SpectrumView    what the user chose: plot kind, ranges, cursors, units and
//                   detector, full scales, shaft speeds, the bearing picks,
//                   display options and the state of a mouse or key gesture.
//   SpectrumRecord  what was loaded: the header, the lines of the spectrum, its
//                   time signal, the envelope spectrum, the baselines, the user
//                   marks and the stored comment. It changes only when a record
//                   (or a baseline, or the envelope in another unit) is loaded,
//                   and when the window writes the comment or the saved speed to
//                   the stored row.
//   SpectrumDrawing what follows from the two: the plot geometry of the last
//                   drawing, the overlays placed on it, the peak lists of the
//                   shown unit and the defect-frequency table of the shaft speed.
// The drawing routines (Desenare, spectrumplot.h) take the view and the record
// const and hand back what they settle; a clipboard copy, a printed page or a
// report picture is drawn from the same two onto its own canvas, so the window's
// own drawing is never borrowed and put back.
//
// Units: frequencies and shaft speeds in Hz, times in seconds, positions in the
// scale units of the plot picture (twips, 1/1440 inch, y downwards), colours as
// 0x00BBGGRR. Each plot kind keeps its own range, cursor, full scale, marks and
// data, so switching between a spectrum and its time signal needs no reload.
//
// Some members are known under a second name in the plotting and analysis code;
// the names here hold (the other name is noted beside the member):
//   SpecLBanda (SpectrumLineSpacing), SpectrumSpan (SpectrumMaxFrequency),
//   Cursor (SpectrumCursor), TimeCursor (TimeSignalCursor), TimeSpan
//   (TimeLength), TimeRange (TimeSignalRange), TimeUnitText (TimeSignalUnit),
//   EnvelopeStart/EnvelopeEnd (EnvelopeFStart/EnvelopeFEnd), EnvelopeSpan
//   (EnvelopeMaxFrequency), SpectrumScaleFixed/TimeScaleFixed/EnvelopeScaleFixed
//   (FixedScaleSpectrum/FixedScaleTime/FixedScaleEnvelope), BaselineLoaded
//   (SpectrumBaselineLoaded), BaselineIsPeakList (PeakPairBaseline),
//   SpectrumIsPeakList (PeakPairSpectrum), SpectrumMarks/TimeMarks/EnvelopeMarks
//   (SpectrumMarksText/TimeSignalMarksText/EnvelopeMarksText), BandPassText
//   (EnvelopeFilterText), DetectionTextShown (AverageText), RecordSensitivity
//   (Sensitivity), HzPerX (HzPerUnit), LabelFontSize (LabelSize), OverallText
//   (OverallLabel).

// SpectrumPlotKind, held in TypeGrafic.
namespace SpectrumPlotKind {
constexpr quint8 Spectrum = 1;
constexpr quint8 TimeSignal = 2;
constexpr quint8 Envelope = 3;
} // namespace SpectrumPlotKind

// MainCursorMode: per-user "Spectrum"/"MainCursorMove" (default "1").
namespace MainCursorModeKind {
constexpr int Peak = 0;
constexpr int Line = 1;
constexpr int Free = 2;
// A stored text that is no byte: the menu checks Peak, a placement fails.
constexpr int Unreadable = -1;
} // namespace MainCursorModeKind

// ZoomMode of the plot's mouse handlers.
namespace ZoomModeKind {
constexpr quint8 AmplitudeBand = 0;
constexpr quint8 FrequencyBand = 1;
constexpr quint8 Rectangle = 2;
constexpr quint8 None = 99;
} // namespace ZoomModeKind

// The defect-frequency table types (DefectFrequencyEntry, DefectFrequencyTable)
// come from spectrum/defecttable.h; PointKinematics from database/measurementrecords.h.

// A rectangle on the plot picture, scale units (Width 0: not placed).
struct PlotRect
{
    double Left = 0, Top = 0, Width = 0, Height = 0;
    bool Contains(double x, double y) const
    {
        return Width > 0 && Height > 0 && x >= Left && x <= Left + Width && y >= Top && y <= Top + Height;
    }
};

// Where the last drawing put the plot area, and its scales. Written by every
// drawing of the plot, read by the mouse, cursor and range code.
struct SpectrumPlotGeometry
{
    double ScaleWidth = 0;   // inner size of the picture drawn on, scale units
    double ScaleHeight = 0;
    double OuterWidth = 0;   // outer size (borders included), scale units
    double OuterHeight = 0;
    float MarginLeft = 0;
    float MarginRight = 0;
    float MarginTop = 0;
    float MarginBottom = 0;
    qint32 PlotWidth = 0;    // ScaleWidth - MarginLeft - MarginRight, whole units
    qint32 PlotHeight = 0;   // ScaleHeight - MarginTop - MarginBottom, whole units
    float HzPerX = 0;        // (end - start of the shown range) / PlotWidth (s on a time signal)
    float UnitsPerY = 0;     // full scale / PlotHeight (2 x full scale on a time signal)
    float LabelFontSize = 8.25f;
    bool Drawn = false;      // a drawing completed; false while the plot picture is hidden
    // Where the drawing put the legend texts and the range handles, so that the
    // window can tell which one the pointer is over.
    PlotRect lblUnit, lblAverage, lblRMS, lblBC;
    PlotRect lblChRange, lblChStart, lblChEnd, imgFreqRange;
};

// Overlay elements painted over the kept plot image (cursor lines, labels,
// shapes, marker lines). Positions in plot scale units; colours 0x00BBGGRR.
struct OverlayLine
{
    bool Visible = false;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    quint32 Color = 0x0000FF;
    int BorderWidth = 1;
};

struct OverlayShape
{
    bool Visible = false;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    quint32 BorderColor = 0x0000FF;
    int BorderWidth = 1;
    bool Filled = false; // filled with BorderColor (handles, markers)
};

struct OverlayLabel
{
    bool Visible = false;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QString Caption;           // lines separated by CR LF
    quint32 ForeColor = 0x000000;
    quint32 BackColor = 0xE1FFFF;
    bool Opaque = true;
    bool Border = true;        // single black border
    double FontSize = 8.25;
    QString Tag;
};

// The cursor and marker overlays of one window.
struct SpectrumOverlays
{
    // Main cursor and its baseline twin.
    OverlayLine LineCursor;      // vertical line (or the target's vertical arm)
    OverlayLine LineCursorO;     // horizontal arm
    OverlayLine LineLinkCursor;  // leader from the cursor to the label
    OverlayShape shpCursor;
    OverlayLabel lblCursor;
    OverlayLine LineCursorB;
    OverlayLine LineCursorOB;
    OverlayShape shpCursorB;
    OverlayLabel lblCursorB;
    // Harmonic lines and labels, elements 1..ShaftSpeedHarmonicCount (0 unused),
    // and the sideband lines of the last placement, elements 1..n (0 unused).
    std::vector<OverlayLine> LineHar;
    std::vector<OverlayLabel> lblHar;
    std::vector<OverlayLine> LineSide;
    // Interpolated-peak mark.
    OverlayLine LineEst1;
    OverlayLine LineEst2;
    OverlayLabel lblEst;
    // Zoom outline and the pending mark's rubber band.
    OverlayShape Shape1;
    OverlayLine LineTS[3];
    OverlayLabel lblCursorTS;
    // Range-handle guide and value label.
    OverlayLine lineSplitter;
    OverlayLabel lblSplitter;
    // Shaft-speed handle line and label.
    OverlayLine LineShaftSpeed;
    OverlayLabel lblCurShaftSpeed;
    // The shaft-speed handle under the plot at the speed cursor (Image1, and
    // Image2 while it is dragged) and its tool tip: the shaft's label, " = "
    // and the speed.
    OverlayShape Image1;
    QString SpeedHandleTip;
    // The step arrows beside the handle (shown while the pointer is on it).
    OverlayShape imgSpeedUP;
    OverlayShape imgSpeedDN;
    // The baseline-offset handle (lblOffset) at the origin of the drawn
    // baseline, with its centre mark (shpCenter).
    OverlayShape lblOffset;
    OverlayShape shpCenter;
    // The frame of the read-out text under the pointer (lblUnit, lblAverage,
    // lblRMS or lblBC): those texts can be clicked.
    OverlayShape HoverFrame;
};

// Program-wide display values of the spectrum windows that no other header holds.
// Sidebands drawn on each side of the cursor and of each harmonic, 0..10,
// per-user "Spectrum"/"NoSidebands" (default "2"). Also called SidebandCount.
inline int SpectrumSidebandCount = 2;

// The narrow band a band spectrum shows over its plot (a band list opens it).
struct NarrowBandOverlay
{
    QString Name;
    float Frequency = 0;       // centre, Hz
    float Gap = 0;             // half-width, Hz
    float Warning = 0;         // AlarmW, in the unit of UnitText
    float Danger = 0;          // AlarmD
    QString UnitText;          // unit and detection of the levels ("mm/s RMS")
};

// What the user chose for one spectrum window.
struct SpectrumView
{
    quint8 TypeGrafic = SpectrumPlotKind::Spectrum;

    // --- units, detector and amplitude scale ----------------------------
    qint32 AlarmUnit = 0;        // AlarmUnitKind shown; 0 before the first load
    quint8 TipAverage = 0;       // DetectionCode shown
    qint32 TipUnit = 0;          // UnitCode shown
    QString Unit;                // unit text shown ("mm/s", "gEN", "dB" ...)
    QString DetectionTextShown;
    float RMS = 0;               // overall value in the shown unit and detector
    bool IsMetric = true;
    int MainCursorMode = 1;      // MainCursorModeKind, from the user setting
    quint8 EnvelopeUnit = 0;     // 1 dB, 0 gEN
    float SpectruRange = 1.0f;
    float TimeRange = 1.0f;
    float EnvelopeRange = 0;
    bool SpectrumScaleFixed = false;
    bool TimeScaleFixed = false;
    bool EnvelopeScaleFixed = false;

    // --- shown ranges and cursors (Hz; s on the time signal) ----------------
    // The highest frequency a range may reach: the record's span, raised by a
    // loaded baseline; 3200 Hz once a peak-pair spectrum has been drawn.
    float SpectrumSpan = 0;
    float FStart = 0;
    float FEnd = 80000;
    float Cursor = -1;           // spectrum cursor; -1 not placed
    float EnvelopeSpan = 0;
    float EnvelopeStart = 0;
    float EnvelopeEnd = 80000;
    float EnvelopeCursor = -1;
    float TimeStart = 0;
    float TimeEnd = 80000;
    float TimeCursor = -1;
    bool ShowBaseline = false;
    bool ShowEnvelopeBaseline = false;
    // A user mark being placed: start, end (-1 none) and the pointer's value.
    float SpectrumMarkStart = -1, SpectrumMarkEnd = -1;
    float SpectrumMarkPointer = 0;
    float TimeMarkStart = -1, TimeMarkEnd = -1;
    float TimeMarkPointer = 0;
    float EnvelopeMarkStart = -1, EnvelopeMarkEnd = -1;
    float EnvelopeMarkPointer = 0;
    qint16 SelectedMarkIndex = 0;

    // --- shaft speeds (Hz) ----------------------------------------------------
    float CursorShaftSpeed = 0;
    float FindBestShaftSpeed = 0;  // the calculated speed
    bool FindBestShaftSpeedFound = false; // the value is the calculated speed; false: the start speed stands in
    float RealShaftSpeed = 0;
    // The fine-adjustment range around the speed cursor, and the range shown before it.
    float FineRangeStart = 0, FineRangeEnd = 0;
    float SavedRangeStart = 0, SavedRangeEnd = 0;
    bool IsZoom = false;         // fine speed adjustment

    // --- bearing selection ------------------------------------------------------
    // The window's own copy of the point's four bearings, taken from the record
    // at load; the picks and angle changes act on it until SaveBearings writes
    // the selected one. The defect table reads these factors.
    PointBearings Bearings;
    quint8 SelectedBearing = 0;
    bool BearInner = false;
    QString BearProducer, BearType;
    double BPFO = 0, BPFI = 0, FTF = 0, BSF = 0;
    QString DefectCursorType = QString(256, QLatin1Char('0'));

    // --- display options ----------------------------------------------------------
    quint32 ColorSpectruLine = 0x0000FF;
    quint32 ColorBaseLine = 0x404040;
    quint32 ColorSpectruBack = 0xFFFFFF;
    quint32 ColorAxisBack = 0xF0F0F0;
    quint32 ColorHarmonics = 0x00C000;
    quint32 ColorSidebands = 0x00C0C0;
    quint32 ColorAxisFont = 0x000000;
    quint32 ColorBearing = 0xFF0000;
    quint32 ColorOverall = 0xC00000;
    quint32 ColorCursor = 0xC000C0;
    quint32 ColorGrid = 0x808080;
    qint32 SpectruDrawWidth = 1;
    bool ShowGrid = true;
    bool IsQuickView = false;
    bool IsTrendSpectrum = false;
    qint32 NrOrder = 0;
    bool ShowENSpectrum = false;
    // The narrow band of a band spectrum and its levels (the drawing may lower them).
    bool BandVisible = false;
    QString BandName;
    float BandFreq = 0, BandGap = 0, AlarmW = 0, AlarmD = 0;
    QString StringUnitBand;
    QString HexString;
    QString OverallText, BestShaftSpeedText, StorageDateText;
    QString OrdinalStText, OrdinalNdText, OrdinalRdText;
    QString SpeedCursorText;
    float BaselineOffsetX = 700;
    float BaselineOffsetY = 700;

    // --- the gesture under way --------------------------------------------------------
    quint8 ZoomMode = ZoomModeKind::None;
    bool ZoomDragging = false;
    float DragStartX = 0, DragStartY = 0;
    float MouseDownX = 0;
    float Y = 0;                 // height of the last press; travels with the cursor
    bool MouseButtonDown = false;
    bool CtrlKeyDown = false;
    qint16 LastShift = 0;
    bool ExportStop = false;
    bool CommentHasFocus = false;
    bool CommentChanged = false;
    bool SpeedStepStop = false;
    bool SpeedHandleDrag = false;
    float OffsetDragX = 0, OffsetDragY = 0;
    bool RangeDragActive = false;
    float HandleDragStartX = 0, HandleDragStartY = 0;
    float PendingStart = 0, PendingEnd = 0, PendingRange = 0;
    qint16 ToggledWindowState = 0; // the window state the next double-click applies: 0 normal, 2 maximised

    bool operator==(const SpectrumView &) const = default;
};

// What was loaded for one spectrum window.
struct SpectrumRecord
{
    // --- record identity and header -------------------------------------
    qint32 SpectruID = 0;        // Data row of kinds 1 and 2; 0 none
    qint32 EnvelopeID = 0;       // EnvelopeData row of kind 3; 0 none
    double DateStorage = 0;      // MeasDate, day serial
    QString PlantName, MachineName, PointName, DirectionName;
    qint32 PlantID = 0;
    qint32 MachID = -1;
    qint32 PointID = -1;
    qint32 DirectionID = -1;
    float BC = 0;                // bearing condition, g
    float TotalRMSD = 0, TotalRMSV = 0, TotalRMSA = 0;
    float TotalPeakD = 0, TotalPeakV = 0, TotalPeakA = 0;
    float RecordSensitivity = 0; // mV per user unit
    QString UserUnitName;        // the record's Unit text
    float OverallW = 0, OverallD = 0, OverallWg = 0, OverallDg = 0;
    float NarrowAl1 = 0, NarrowAl2 = 0;
    qint32 ShaftSpeedSource = 0;
    float MeasuredShaftSpeed = 0;
    float DatabaseShaftSpeed = 0;  // the point's defined speed
    float SavedShaftSpeed = 0;
    float EnvelopeSavedShaftSpeed = 0;
    PointKinematics Kinematics;    // bearings as the header stores them
    MachineKinematicsRecord MachineKinematics; // the machine's numbers and labels
    PointBearings Bearings;        // the point's four bearings with their geometry
    qint32 CommentDataID = 0;
    qint32 EnvelopeCommentDataID = 0;
    QString SpectrumComment;     // as stored (trimmed)
    QString EnvelopeComment;
    // The instrument's filters of the spectrum ("Filter: HP = ... LP = ..."),
    // the overall value's tool tip; empty when unknown.
    QString FilterText;

    // --- kind 1, spectrum -------------------------------------------------
    float SpecLBanda = 2.5f;     // line spacing
    qint32 SpectrumLineCount = 0;
    SpectrumLineArray SpectrumLines; // element k (1..) at k x SpecLBanda; stored unit
    qint32 HighestLineIndex = 0;
    bool SpectrumIsPeakList = false;
    QString SpectrumMarks;       // UserMarkList
    bool BaselineLoaded = false;
    float BaselineLineSpacing = 0;
    qint32 BaselineLineCount = 0;
    SpectrumLineArray BaselineLines;
    float BaselineSpan = 0;
    bool BaselineIsPeakList = false;

    // --- kind 2, time signal ----------------------------------------------
    qint32 TimeSignalID = 0;
    quint8 TimeUnitCode = 0;
    QString TimeUnitText;
    qint32 TimeSampleCount = 0;
    std::vector<float> TimeSamples; // sample i at i x TimeStep
    float TimeMaxAbs = 0;
    float StoredTimeSpan = 0;    // -1 not stored
    float TimeSpan = 0;
    float TimeStep = 0;
    QString TimeMarks;

    // --- kind 3, envelope spectrum ------------------------------------------
    // The envelope unit text of the lines held ("gE" until an envelope is
    // loaded, then "dB" or "gEN"); each window keeps its own.
    QString EnvelopeUnitText = QStringLiteral("gE");
    float EnvelopeLineSpacing = 0;
    qint32 EnvelopeLineCount = 0;
    SpectrumLineArray EnvelopeLines; // element i at i x EnvelopeLineSpacing; dB when read in dB
    float EnvelopePeakValue = 0, EnvelopePeakFrequency = 0;
    float EnvelopeOverall = 0;
    qint16 BandPassCode = 0;
    qint16 EnvelopeAverageCode = 0;
    QString BandPassText;
    QString EnvelopeMarks;
    bool EnvelopeBaselineLoaded = false;
    float EnvelopeBaselineLineSpacing = 0;
    qint32 EnvelopeBaselineLineCount = 0;
    SpectrumLineArray EnvelopeBaselineLines;
    float EnvelopeBaselineSpan = 0;

    bool operator==(const SpectrumRecord &) const = default;
};

// A drawn user mark and where its label goes (screen mode): a press on the
// label picks the mark.
struct UserMarkPlacement
{
    int Line = 0;   // 1..62
    QString Tag;    // the stored line, CR LF included
    QRectF Rect;    // twips
};

// What follows from the view and the record on one picture.
struct SpectrumDrawing
{
    SpectrumPlotGeometry Geometry; // of the last drawing
    SpectrumOverlays Overlays;     // placed on that geometry
    // Peak lists of the shown unit, 1-based (element 0 unused), the 30 largest first.
    std::vector<float> PeakFrequencies, PeakAmplitudes;
    std::vector<float> EnvelopePeakFrequencies, EnvelopePeakAmplitudes;
    // The defect frequencies of the speed cursor (entry 0 unused).
    DefectFrequencyTable DefectTable;
    // The user marks drawn on the screen picture, one label each.
    std::vector<UserMarkPlacement> MarkLabels;
};
