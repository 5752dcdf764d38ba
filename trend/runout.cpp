/*
 * Loads a coast-down measurement into a CoastDownCurve and derives from it what a plot needs: axis
 * ends, labels, cursor texts, drag scaling and Nyquist positions. Loading and replacing points
 * both go through TakePoints, so the arrays, the largest amplitude and the full scale change
 * together. The cursor lookups rely on speeds that fall from index 0, the fastest point. The
 * stored blob is kept beside the decoded arrays, because an export passes it on as it is. To
 * export, build a record with CoastDownExportRecord and hand it to ExportCoastDown.
 */
#include "trend/runout.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/units.h"
#include "database/coastdown.h"
#include "database/exportdatabase.h"
#include "database/measurementannotations.h"
#include "database/transferfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

// Looks at the point count as well as the first speed, since a curve without points still carries
// one zero entry in its arrays.
bool CoastDownCurve::HasSpeedScale() const
{
    return NoLines > 0 && !Speeds.empty() && std::isfinite(Speeds[0]) && Speeds[0] > 0;
}

namespace {

// UnitCaption feeds the choice of scale, so it must be set before this is called. SplitterText
// goes into the same call by address and belongs to the scale chosen there.
void TakePoints(CoastDownCurve &c, qint32 n, std::vector<float> speeds, std::vector<float> amplitudes,
                std::vector<float> phases, float largest)
{
    c.NoLines = n;
    c.Speeds = std::move(speeds);
    c.Amplitudes = std::move(amplitudes);
    c.Phases = std::move(phases);
    c.MaxAmplitude = largest;
    c.FullScale = NiceScaleMax(largest, c.UnitCaption, &c.SplitterText);
}

} // namespace

// Fills a local curve and moves it into `curve` only at the end, so NoRecord leaves the caller's
// curve untouched. Header means that the names and units were read but the points were not.
CoastDownLoad LoadCoastDownCurve(DbConnection &db, qint32 dataId, bool metric, CoastDownCurve &curve)
{
    RunOutHeader h;
    if (!ReadRunOutHeader(db, dataId, h))
        return CoastDownLoad::NoRecord;
    CoastDownCurve c;
    c.IsMetric = metric;
    c.IDRunOut = dataId;
    c.DateStorage = h.MeasDate;
    c.PlName = h.PlantName;
    c.MaName = h.MachineName;
    c.PoName = h.PointName;
    c.DiName = h.DirectionName;
    c.TipUnit = h.UnitCode;
    c.AverageCode = h.AverageCode;
    c.UnitCaption = h.UnitText;
    c.AverageCaption = h.DetectionText;
    c.MachID = h.MachineID;
    RunOutPoints p;
    const bool points = ReadRunOutPoints(db, dataId, h.UnitCode, p);
    if (points) {
        c.StoredPoints = p.Stored;
        TakePoints(c, p.NoLines, std::move(p.Speeds), std::move(p.Amplitudes), std::move(p.Phases),
                   p.LargestAmplitude);
    } else {
        // One zero point keeps index 0 valid in all three arrays, while NoLines 0 tells the other
        // functions that there is nothing to look up.
        TakePoints(c, 0, {0.0f}, {0.0f}, {0.0f}, 0.0f);
    }
    c.CommentText = ReadDataComments(db, dataId).left(kRunOutCommentLength);
    c.CommentDirty = false;
    curve = std::move(c);
    return points ? CoastDownLoad::Loaded : CoastDownLoad::Header;
}

// Decodes with the curve's present unit code, so TipUnit has to be right beforehand. The blob is
// kept as given, so a later export carries the new points.
void SetCoastDownPoints(CoastDownCurve &curve, qint32 noLines, const QByteArray &blob)
{
    RunOutPoints p;
    DecodeRunOutPoints(blob, noLines, curve.TipUnit, p);
    curve.StoredPoints = blob;
    TakePoints(curve, p.NoLines, std::move(p.Speeds), std::move(p.Amplitudes), std::move(p.Phases),
               p.LargestAmplitude);
}

// Gives translated captions for the screen; a code not listed, such as 3, keeps the caption passed
// in.
QString RunOutUnitCaption(quint8 code, bool metric, const QString &current)
{
    switch (code) {
    case 1: return GetMessageText(QStringLiteral("g"), 103);
    case 2:
    case 4:
        return metric ? GetMessageText(QStringLiteral("mm/s"), 104) : GetMessageText(QStringLiteral("inch/s"), 106);
    case 5:
    case 6:
    case 7:
    case 8: return metric ? GetMessageText(QStringLiteral("um"), 105) : GetMessageText(QStringLiteral("mils"), 107);
    case 9: return GetMessageText(QStringLiteral("mV"), 427);
    default: return current;
    }
}

// Uses fixed English texts instead of messages, so the result does not depend on the program's
// language. Code 8 reads "Thou" whichever unit system is asked for.
QString TransferUnitCaption(quint8 code, bool metric, const QString &current)
{
    switch (code) {
    case 1: return QStringLiteral("g");
    case 2:
    case 4: return metric ? QStringLiteral("mm/s") : QStringLiteral("in/s");
    case 5:
    case 7: return metric ? QStringLiteral("um") : QStringLiteral("mils");
    case 8: return QStringLiteral("Thou");
    case 9: return QStringLiteral("mV");
    default: return current;
    }
}

QString TransferAverageCaption(qint32 code)
{
    switch (code) {
    case 0: return QStringLiteral(" RMS ");
    case 1: return QStringLiteral(" Peak ");
    case 2: return QStringLiteral(" P-P ");
    default: return QString::number(code);
    }
}

// Rounds to a whole number first, then goes up to the next multiple of ten unless already on one:
// 47.3 becomes 47 and then 50, while 40 stays 40. A speed that is not finite or not positive gives
// 0, meaning no axis.
float SpeedAxisEnd(float s0)
{
    if (!std::isfinite(s0) || s0 <= 0)
        return 0;
    const double r = std::nearbyint(double(s0));
    if (std::fmod(r, 10.0) == 0)
        return float(r);
    return float((std::trunc(r / 10.0) + 1) * 10.0);
}

// Returns a step code for SpeedLabelShown, not a distance: 1 shows every label, 2 every second and
// 3 only every tenth. With labels 40 wide and 10 divisions, a strip of 450 fits all 11 (440) and
// gives 1; a strip of 300 fits 6 (240) and gives 2.
int SpeedLabelStep(double labelWidth, int divisions, double stripWidth)
{
    if (labelWidth * (divisions + 1) < stripWidth)
        return 1;
    if (labelWidth * (divisions / 2.0 + 1) < stripWidth)
        return 2;
    return 3;
}

bool SpeedLabelShown(int division, int step)
{
    switch (step) {
    case 1: return true;
    case 2: return division % 2 == 0;
    default: return division % 10 == 0;
    }
}

QString SpeedAxisLabel(double hz, bool inHz)
{
    return inHz ? FormatNumber(hz, 1) : FormatNumber(hz * 60.0, 0, true);
}

PointTexts RunOutPointTexts(const CoastDownCurve &c, int i, float reference, bool inHz, bool compact)
{
    PointTexts t;
    // An index outside any one of the arrays gives empty texts, so -1 from CursorPointIndex may be
    // passed straight in.
    if (i < 0 || size_t(i) >= c.Speeds.size() || size_t(i) >= c.Amplitudes.size() || size_t(i) >= c.Phases.size())
        return t;
    const float speed = c.Speeds[size_t(i)];
    // Speeds are held in Hz; 25 Hz reads as 1500 in revolutions per minute.
    t.Speed = inHz ? FormatNumber(speed, 2) + QLatin1Char(' ') + HzText()
                   : FormatNumber(double(speed) * 60.0, 0, true) + QLatin1Char(' ') + RpmText();
    const QString value = FormatValueFine(c.Amplitudes[size_t(i)], reference);
    // The compact form puts no blank before the average caption, which suits captions that bring
    // their own, such as " RMS ".
    t.Amplitude = compact ? value + QLatin1Char(' ') + c.UnitCaption + c.AverageCaption
                          : value + QLatin1Char(' ') + c.UnitCaption + QLatin1Char(' ') + c.AverageCaption;
    t.Phase = FormatNumber(c.Phases[size_t(i)], 1) + QLatin1Char(' ')
        + (compact ? QStringLiteral("deg") : GetMessageText(QStringLiteral("Deg"), 253));
    return t;
}

QString RunOutReadout(const CoastDownCurve &c, int i, bool inHz, bool compact)
{
    const PointTexts t = RunOutPointTexts(c, i, c.FullScale, inHz, compact);
    return t.Speed + QLatin1Char(' ') + t.Amplitude + QLatin1Char(' ') + t.Phase;
}

// Finds the first point at or below the given speed: with speeds 50, 40 and 30, a speed of 42
// gives index 1. Anything outside the measured range gives -1 and is not moved to the nearest end.
int CursorPointIndex(const CoastDownCurve &c, float speed)
{
    if (c.NoLines <= 0 || size_t(c.NoLines) > c.Speeds.size() || !std::isfinite(speed))
        return -1;
    if (speed < c.Speeds[size_t(c.NoLines - 1)] || speed > c.Speeds[0])
        return -1;
    for (qint32 i = 0; i < c.NoLines; ++i) {
        if (c.Speeds[size_t(i)] <= speed)
            return i;
    }
    return -1;
}

int StepCursorIndex(int index, int key, int noLines)
{
    if (noLines <= 0)
        return index;
    // Speeds fall as the index rises, so key 37 steps to a slower point and key 39 to a faster
    // one. The clamp stops at both ends and also brings an index that was out of range back
    // inside.
    if (key == 37)
        ++index;
    else if (key == 39)
        --index;
    return std::clamp(index, 0, noLines - 1);
}

std::optional<float> RangeDragScale(float startScale, double plotHeight, double moved, float maxAmplitude)
{
    const double d = std::nearbyint(moved);
    if (d > plotHeight || plotHeight <= 0 || startScale <= 0)
        return std::nullopt;
    // Pixels per unit at the start of the drag. With a plot height of 200 and a scale of 10, k is
    // 20, so a move of 50 proposes 10 - 2.5 = 7.5.
    const double k = plotHeight / startScale;
    double proposal;
    if (d >= 0) {
        proposal = std::abs(startScale - d / k);
    } else {
        // Moves the other way act by their square, so a long drag enlarges much faster than a
        // short one. With k = 20 and a scale of 10, a move of -30 proposes |10 - 45| = 35, while
        // -10 gives 5 and is raised back to 10.
        proposal = std::abs(startScale - d * d / k);
        if (proposal < startScale)
            proposal = startScale;
    }
    // The scale that suits the largest amplitude is the upper limit, so dragging cannot enlarge
    // the axis beyond what the data needs.
    const float ceiling = NiceScaleMax(maxAmplitude, QString());
    if (ceiling <= proposal)
        proposal = ceiling;
    return NiceScaleMax(float(proposal), QString());
}

// Takes off or adds whole turns in one step: 725 becomes 5 and -30 becomes 330. Exactly 360 stays
// 360, and a value that is not finite becomes 0.
float NormalizePhase(float degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    double a = degrees;
    if (a > 360)
        a -= 360 * std::ceil((a - 360) / 360);
    if (a < 0)
        a += 360 * std::ceil(-a / 360);
    return float(a);
}

NyquistGeometry NyquistLayout(double outerWidth, double outerHeight, double margin)
{
    NyquistGeometry g;
    g.Margin = margin;
    // Never below 0, even when the margins take up more than the smaller side.
    g.D = std::max(0.0, std::min(outerWidth, outerHeight) - 2 * margin);
    return g;
}

QPointF NyquistPosition(const NyquistGeometry &g, double k, float a, float p)
{
    constexpr double kPi = 3.14159265358;
    // The phase is mirrored because y grows downwards: phase 0 lies to the right of the centre,
    // and phase 90 becomes 270, which lies above it.
    const double q = NormalizePhase(360.0f - p) * kPi / 180.0;
    return {g.Centre() + k * a * std::cos(q), g.Centre() + k * a * std::sin(q)};
}

QString FitRunOutCaption(const CoastDownCurve &c, const std::function<double(const QString &)> &textWidth,
                         double limit)
{
    const QString sep = QStringLiteral("\\");
    const QString dots = QStringLiteral("...");
    const QStringList candidates{
        QStringList{c.PlName, c.MaName, c.PoName, c.DiName}.join(sep),
        QStringList{dots, c.MaName, c.PoName, c.DiName}.join(sep),
        QStringList{dots, c.PoName, c.DiName}.join(sep),
        QStringList{dots, c.DiName}.join(sep),
    };
    for (const QString &candidate : candidates) {
        if (textWidth(candidate) < limit)
            return candidate;
    }
    // The shortest form is used even when it is too wide as well, so the caption is never empty.
    return candidates.last();
}

QString RunOutLocationPath(const CoastDownCurve &c)
{
    return QStringList{c.PlName, c.MaName, c.PoName, c.DiName}.join(QLatin1Char('\\'));
}

// The test ignores case: "pump.TR3" stays as it is, and "pump" becomes "pump.tr3".
QString TransferFileNameFor(const QString &chosen)
{
    QString name = chosen.trimmed();
    if (!name.right(4).endsWith(QLatin1String(".tr3"), Qt::CaseInsensitive))
        name += QStringLiteral(".tr3");
    return name;
}

MeasurementRecord CoastDownExportRecord(const CoastDownCurve &c, double now)
{
    MeasurementRecord r;
    r.FlagByte = TransferKind::CoastDown;
    r.MeasDate = c.DateStorage;
    r.TransDate = now;
    r.UnitCode = c.TipUnit;
    r.AverageCode = 0;
    r.NoLines = c.NoLines;
    // The stored bytes go out unchanged, so exporting loses nothing to decoding and encoding
    // again.
    r.SpecData = c.StoredPoints;
    r.Destination = RunOutLocationPath(c).left(255);
    r.Sensitivity = 0;
    r.Unit = QStringLiteral("Exported CoastDown").left(20);
    return r;
}

CoastDownExportResult ExportCoastDown(const QString &path, const MeasurementRecord &record)
{
    CoastDownExportResult result;
    const QString shown = QDir::toNativeSeparators(path);
    bool created = false;
    if (!QFileInfo::exists(path)) {
        QString reason;
        if (!CreateExportDatabase(path, &reason)) {
            result.Message = GetMessageText(QStringLiteral("%1 could not be created: %2"), 14375).arg(shown, reason);
            return result;
        }
        created = true;
    }
    const WriteOutcome written = ExportMeasurementToFile(path, record);
    if (!written.IsWritten()) {
        // Only a file created by this call is removed; one that was there before may hold other
        // records and stays.
        if (created)
            QFile::remove(path);
        result.Message = GetMessageText(QStringLiteral("The coast-down record was not exported to %1: %2"), 14376).arg(shown, written.Reason);
        return result;
    }
    result.Written = true;
    result.Message = GetMessageText(QStringLiteral("The coast-down record was exported to %1."), 14377).arg(shown);
    return result;
}
