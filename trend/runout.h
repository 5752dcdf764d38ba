#pragma once

#include "database/measurementrecords.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class DbConnection;

// Coast-down (run-up) records shown as frequency responses: the record held by a
// frequency-response window, its load, the rules of its axes, cursor and range
// drag, its point texts, the polar geometry and the transfer-file row it exports.
//
// Speeds are Hz, phases degrees as stored, amplitudes in the record's unit
// (`TipUnit`, RMS); lengths are twips.

struct CoastDownCurve
{
    bool IsMetric = true;     // "Settings"/"Unit" reads 0
    qint32 IDRunOut = 0;      // DataID (frequency-response window) or RecordID (transfer file); 0 none
    double DateStorage = 0;   // MeasDate
    QString PlName, MaName, PoName, DiName;
    qint32 MachID = 0;
    quint8 TipUnit = 0;       // UnitCode the amplitudes are held in
    quint8 AverageCode = 0;   // DetectionCode of the record
    QString UnitCaption;
    QString AverageCaption;
    qint32 NoLines = 0;
    // Elements 0 .. NoLines - 1 are the points; element NoLines is 0.
    std::vector<float> Speeds{0.0f};
    std::vector<float> Amplitudes{0.0f};
    std::vector<float> Phases{0.0f};
    float MaxAmplitude = 0;
    float FullScale = 0.001f; // a step of the NiceScaleMax ladder
    QString SplitterText;     // what NiceScaleMax wrote for FullScale ("5 mm/s")
    QString CommentText;
    bool CommentDirty = false;
    QByteArray StoredPoints;  // the record's point blob exactly as stored (the export writes it)

    // Points with a usable speed scale: at least one point, the first faster than 0.
    bool HasSpeedScale() const;
};

// The record's comment box holds at most this many characters (the column's size).
constexpr int kRunOutCommentLength = 255;

enum class CoastDownLoad
{
    Loaded,   // header and points read
    Header,   // header read, the points could not be (the curve has none)
    NoRecord, // no such row, or none above it: `curve` untouched
};

// Loads Data row `dataId` into `curve` (frequency-response window): header,
// names, captions by UnitTextByCode and DetectionText, the points converted into
// the record's unit, the largest amplitude, the full scale and the comment. The
// new values are built apart and take the place of the old ones whole.
CoastDownLoad LoadCoastDownCurve(DbConnection &db, qint32 dataId, bool metric, CoastDownCurve &curve);

// Fills the points of `curve` from a point blob of `noLines` 12-byte points,
// converting each amplitude at its speed into `curve.TipUnit`. Values the blob
// does not hold, and values that are not finite, are 0. The arrays, NoLines,
// MaxAmplitude, FullScale and SplitterText change together.
void SetCoastDownPoints(CoastDownCurve &curve, qint32 noLines, const QByteArray &blob);

// The `TipUnit` let of the frequency-response window: the caption of a unit
// family by the metric setting (message texts); `current` for codes outside it.
QString RunOutUnitCaption(quint8 code, bool metric, const QString &current);
// The same with the transfer-file window's fixed English texts.
QString TransferUnitCaption(quint8 code, bool metric, const QString &current);
// The transfer-file window's detection text: " RMS ", " Peak ", " P-P ", other codes as digits.
QString TransferAverageCaption(qint32 code);

// The end value of the speed axis for the first point's speed s0: s0 rounded
// (halves to even) when that is a multiple of 10, else the next multiple of 10.
float SpeedAxisEnd(float s0);
// Which speed divisions carry labels: 1 every one, 2 every second, 3 only
// multiples of 10. `labelWidth` is the width of a blank and the end value's
// label, `stripWidth` the width of the speed-axis strip.
int SpeedLabelStep(double labelWidth, int divisions, double stripWidth);
bool SpeedLabelShown(int division, int step);
// A speed-axis label: Hz "0.0", or RPM (x 60) "#,##0".
QString SpeedAxisLabel(double hz, bool inHz);

// The three texts of point i: speed ("23.50 Hz" or "1,410 RPM"), amplitude
// (FormatValueFine by `reference`, the unit and the detection) and phase
// ("121.7 Deg"). `compact` gives the transfer-file window's read-out forms
// (speed "0.00"/"#,##0", unit and detection joined, "deg").
struct PointTexts
{
    QString Speed, Amplitude, Phase;
};
PointTexts RunOutPointTexts(const CoastDownCurve &curve, int i, float reference, bool inHz, bool compact = false);
// The one-line cursor read-out of point i (reference FullScale).
QString RunOutReadout(const CoastDownCurve &curve, int i, bool inHz, bool compact = false);

// The point the cursor takes for `speed`: the first point, from 0, whose speed
// is not above it; -1 (cursor hidden) for a speed above the first point's or
// below the last point's, or a record without points.
int CursorPointIndex(const CoastDownCurve &curve, float speed);
// An arrow key (37 Left: one point towards lower speeds, 39 Right: towards
// higher speeds) from `index`, kept within 0 .. noLines - 1; other keys keep it.
int StepCursorIndex(int index, int key, int noLines);

// One move of the full-scale drag: `startScale` the full scale at the press,
// `plotHeight` the plot's inner height, `moved` the pointer's distance below the
// press (twips, negative above), `maxAmplitude` the record's largest amplitude.
// The new proposed full scale (a ladder step), or nothing when the move lies
// more than the plot height below the press and is ignored.
std::optional<float> RangeDragScale(float startScale, double plotHeight, double moved, float maxAmplitude);

// The angle in degrees brought into 0 .. 360 by whole turns (360 stays 360).
float NormalizePhase(float degrees);

// The polar plot's square: D the smaller outer side less two margins, the
// circle of radius D / 2 about (D / 2 + m, D / 2 + m).
struct NyquistGeometry
{
    double D = 0, Margin = 0;
    double Radius() const { return D / 2; }
    double Centre() const { return D / 2 + Margin; }
};
NyquistGeometry NyquistLayout(double outerWidth, double outerHeight, double margin);
// Where a point of amplitude `a` and phase `p` lies, `k` twips an amplitude
// unit: p degrees counterclockwise from the right of the centre.
QPointF NyquistPosition(const NyquistGeometry &g, double k, float a, float p);

// The window caption: the first of "plant\machine\point\direction",
// "...\machine\point\direction", "...\point\direction", "...\direction" whose
// width (by `textWidth`) is below `limit`; the last when none is.
QString FitRunOutCaption(const CoastDownCurve &curve, const std::function<double(const QString &)> &textWidth,
                         double limit);

// Plant, machine, point and direction names joined by backslashes.
QString RunOutLocationPath(const CoastDownCurve &curve);

// The transfer-file name for a name chosen in the save dialog: blanks trimmed,
// ".tr3" appended unless the name ends in it (any case).
QString TransferFileNameFor(const QString &chosen);
// The transfer-file row of the record: kind 1, its own UnitCode and its points
// exactly as stored, the location path (first 255 characters) as destination,
// "Exported CoastDown" as unit, `now` as transfer date.
MeasurementRecord CoastDownExportRecord(const CoastDownCurve &curve, double now);

// The outcome of an export, with the text to show.
struct CoastDownExportResult
{
    bool Written = false;
    QString Message;
};
// Appends `record` to the transfer file `path`, creating the file when there
// is none. A file created here and not written is removed again; a file that
// is not a transfer file is left as it was.
CoastDownExportResult ExportCoastDown(const QString &path, const MeasurementRecord &record);
