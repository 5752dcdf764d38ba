/*
 * Works out where each numbered defect kind should appear in one direction's spectrum, reads its
 * amplitude there, labels spectrum lines with those defects and grades the results.
 * MakeDefectContext settles the shaft speed first, and GetDefectFrequency then derives a frequency
 * per kind from it and looks it up. MatchDefectLine and MatchHarmonicLine compare a line with the
 * finished rows, so the rows must be filled before them. CalculateAlarmStates belongs at the end,
 * because it builds line levels from the row levels and each line's kind and order.
 */
#include "alarms/diagnosis/defectfrequency.h"

#include "common/alarmlevels.h"
#include "common/messages.h"
#include "spectrum/bandvalues.h"
#include "spectrum/peaksearch.h"

#include <array>
#include <cmath>

namespace {

// Speeds the diagnosis accepts without a defined speed to check them against.
constexpr float LowestShaftSpeed = 0.5f;
constexpr float HighestShaftSpeed = 6400.0f;

// Both ends are excluded: 59.5 and 60.5 fail for a centre of 60, and so does NaN.
bool WithinOpen(float value, float centre)
{
    return value > centre - 0.5f && value < centre + 0.5f;
}

// A frequency in tenths of a hertz, halves to even.
qint64 Tenths(double value)
{
    // 12.25 becomes 122.5 and rounds to 122, while 12.75 becomes 127.5 and rounds to 128.
    return static_cast<qint64>(std::nearbyint(value * 10.0));
}

// Multiplier from shaft speed to bearing frequency. The row order must match the patterns in
// BearingRowName, or a row would carry another row's name.
float BearingFactor(const KinematicsBearing &b, int row)
{
    switch (row) {
    case 0: return b.CoefBPFI;
    case 1: return 2 * b.CoefBPFI;
    case 2: return b.CoefBPFO;
    case 3: return 2 * b.CoefBPFO;
    case 4: return b.CoefBSF;
    default: return b.CoefFTF;
    }
}

// The name of row 0..5 of bearing 1..4, such as "BPFO[2] X 2"; each made once.
QString BearingRowName(int bearing, int row)
{
    static const std::array<QString, 24> names = [] {
        static const char *const patterns[] = {"BPFI[%1]", "BPFI[%1] X 2", "BPFO[%1]",
                                               "BPFO[%1] X 2", "BSF[%1]", "FTF[%1]"};
        std::array<QString, 24> out;
        for (int i = 0; i < 24; ++i)
            out[size_t(i)] = QString::fromLatin1(patterns[i % 6]).arg(i / 6 + 1);
        return out;
    }();
    // Bearing 2, row 3 gives index 9: pattern 9 % 6 = 3 and number 9 / 6 + 1 = 2, so "BPFO[2] X
    // 2".
    return names[size_t((bearing - 1) * 6 + row)];
}

} // namespace

float LineFrequencyWindow(float valueLF)
{
    // A value near neither 50 nor 60, such as 0, also gets 50, so the line-frequency rows test the
    // machine's value against the window again.
    return WithinOpen(valueLF, 60.0f) ? 60.0f : 50.0f;
}

std::optional<float> DiagnosisShaftSpeed(const DiagnosisResultRecord &record, const PointKinematics &kinematics)
{
    // Stays 0 for any other source; 0 fails both tests below and so leads to the fallback when n
    // is set.
    float s = 0;
    if (record.SpeedSource == ShaftSpeedSource::Saved)
        s = record.SavedSpeed;
    else if (record.SpeedSource == ShaftSpeedSource::Measured)
        s = record.MeasSpeed;
    const float n = kinematics.MachineSpeeds.ValueRPM;
    auto plausible = [](float v) { return v >= LowestShaftSpeed && v < HighestShaftSpeed; };
    // With n = 25 a recorded speed must lie strictly between 6.25 and 100.
    bool accepted = n != 0 ? (s > n / 4 && s < 4 * n) : plausible(s);
    if (!accepted && n != 0) {
        if (kinematics.PointSpeedRef == 0)
            s = n * kinematics.PointSpeedCoef;
        else if (kinematics.PointSpeedRef == 1)
            s = n * kinematics.MachineSpeeds.ValueRPMs * kinematics.PointSpeedCoef;
        accepted = plausible(s);
    }
    if (!accepted || !std::isfinite(s))
        return std::nullopt;
    return s;
}

std::optional<DefectContext> MakeDefectContext(const DiagnosisResultRecord &record, const PointKinematics &kinematics,
                                               float gearTeeth)
{
    const auto s = DiagnosisShaftSpeed(record, kinematics);
    if (!s)
        return std::nullopt;
    DefectContext c;
    c.ShaftSpeed = *s;
    float at = *s;
    // The raw speed is kept beside the refined peak: rows 2 and 3 search afresh around 2s and 3s,
    // while the bar, pole, belt, gear and bearing rows scale the peak.
    c.PeakShaftSpeed = FindPeakNear(record.Spectrum, at, record.BandWidth, record.UnitCode, record.DetectionCode).Frequency;
    c.LineWindow = LineFrequencyWindow(kinematics.MachineSpeeds.ValueLF);
    c.GearTeeth = gearTeeth;
    c.Kinematics = kinematics;
    return c;
}

void GetDefectFrequency(qint16 kind, const DefectContext &context, const DiagnosisResultRecord &record,
                        DiagnosisDefectRow &row)
{
    const MachineSpeedRecord &m = context.Kinematics.MachineSpeeds;
    const float df = record.BandWidth;
    const float s = context.ShaftSpeed;
    const float sPeak = context.PeakShaftSpeed;
    const float lf = context.LineWindow;
    auto peakNear = [&](float x) {
        return FindPeakNear(record.Spectrum, x, df, record.UnitCode, record.DetectionCode).Frequency;
    };
    const QString shaft = GetMessageText(QStringLiteral("ShaftSpeed"), 9119);

    // f is the frequency to look up and g the width that selects the method below: above the line
    // spacing df a band RMS is taken, otherwise a single peak is read.
    float f = 0, g = 0;
    QString name, bearing;
    bool applies = true;
    switch (kind) {
    case 1: f = sPeak; g = df; name = shaft; break;
    case 2: f = peakNear(2 * s); g = df; name = QStringLiteral("X2 ") + shaft; break;
    case 3: f = peakNear(3 * s); g = df; name = QStringLiteral("X3 ") + shaft; break;
    case DefectKind::LowFrequency:
        // The one kind whose g can exceed df. At s = 25 Hz both are 1.25 Hz, so a spacing of 0.5
        // Hz gives a band value and a spacing of 2 Hz a peak.
        f = 0.05f * s;
        g = 0.05f * s;
        name = GetMessageText(QStringLiteral("LOW FREQ"), 9120).toUpper();
        break;
    case DefectKind::LineFrequency:
        applies = WithinOpen(m.ValueLF, lf);
        f = m.ValueLF;
        name = GetMessageText(QStringLiteral("LINE FREQ"), 9121).toUpper();
        break;
    case DefectKind::LineFrequencyX2:
        // Doubling halves the tolerance on the machine's value: 50.3 Hz passes the row above, but
        // 100.6 Hz lies outside 99.5 .. 100.5 and fails here.
        applies = WithinOpen(2 * m.ValueLF, 2 * lf);
        f = 2 * m.ValueLF;
        name = QStringLiteral("LF X 2");
        break;
    case DefectKind::RotorBarPass:
        applies = m.MachSpeedRef < 2;
        f = m.NosOfBars * sPeak;
        g = df;
        name = QStringLiteral("RBP");
        break;
    case DefectKind::PolePass:
        // With a 50 Hz supply, 4 poles and a shaft peak of 24.5 Hz the result is 100 - 98 = 2 Hz.
        applies = m.MachSpeedRef < 2 && WithinOpen(m.ValueLF, lf);
        // The pole count times the slip, written so that 0 poles need no division.
        f = 2 * m.ValueLF - m.NosOfPole * sPeak;
        g = df;
        name = QStringLiteral("PP");
        break;
    case DefectKind::Belt:
        applies = m.BeltLen != 0 && m.BeltInCoef < 2;
        // Belt speed over belt length, so both dimensions must share a unit: 25 Hz, diameter 200
        // and length 2000 give 7.855 Hz. The condition also keeps a zero length out of the
        // division.
        f = applies ? sPeak * 3.142f * m.DriverDia / m.BeltLen : 0;
        g = df;
        name = GetMessageText(QStringLiteral("BELT"), 9122).toUpper();
        break;
    case DefectKind::GearMesh:
        applies = context.GearTeeth > 0;
        f = context.GearTeeth * sPeak;
        g = df;
        name = QStringLiteral("GM");
        break;
    default:
        if (kind >= DefectKind::FirstBearing && kind <= DefectKind::Count) {
            // Kind 20 gives index 9: 9 / 6 = 1 selects the second bearing and 9 % 6 = 3 its fourth
            // row.
            const int index = kind - DefectKind::FirstBearing;
            const KinematicsBearing &b = context.Kinematics.Bearings[size_t(index / 6)];
            const QString type = b.BearType.trimmed();
            // A type of two characters or fewer after trimming counts as no bearing, which makes
            // its six rows not applicable.
            applies = type.size() > 2;
            name = BearingRowName(index / 6 + 1, index % 6);
            bearing = b.BearType;
            f = sPeak * BearingFactor(b, index % 6);
            g = df;
        } else {
            applies = false;
        }
    }
    if (!applies) {
        name = NotApplicableDefect;
        bearing.clear();
        f = 0;
        g = 0;
    }
    row.Name = name;
    row.BearingName = bearing;

    // -1 is the peak search's answer when it has no interpolated peak. Such a row keeps its name
    // and is still listed in the report, with zeros, unlike one that does not apply.
    if (f == -1.0f || name == NotApplicableDefect) {
        row.Amplitude = 0;
        row.Frequency = 0;
        row.ValueFound = false;
        return;
    }
    if (g != 0 && g > df) {
        row.Amplitude = GetBandRMS(f, g, record.Spectrum, df, record.UnitCode, record.DetectionCode);
        row.ValueFound = true;
        row.Frequency = f;
    } else {
        // The frequency found in the spectrum replaces the theoretical one, so the line matching
        // below works with measured positions.
        float value = 0, frequency = 0;
        row.ValueFound =
            GetPeakValueAt(record.Spectrum, f, df, value, frequency, record.UnitCode, record.DetectionCode);
        row.Amplitude = value;
        row.Frequency = frequency;
    }
    // The peak search can settle on a neighbouring line: with a 50 Hz window, a peak found at 50.6
    // Hz is not accepted as line frequency.
    const bool outsideWindow = (kind == DefectKind::LineFrequency && !WithinOpen(row.Frequency, lf))
        || (kind == DefectKind::LineFrequencyX2 && !WithinOpen(row.Frequency, 2 * lf));
    if (outsideWindow || row.Frequency < 0 || !std::isfinite(row.Frequency) || !std::isfinite(row.Amplitude)) {
        row.Amplitude = 0;
        row.Frequency = 0;
        row.ValueFound = false;
    }
}

QString MatchDefectLine(const DiagnosisResultRecord &record, float frequency, qint16 &kind)
{
    kind = 0;
    // 24.96 and 25.04 Hz both give 250 and match. The lowest kind wins when several rows share a
    // frequency, so the shaft speed goes before a bearing row.
    const qint64 line = Tenths(frequency);
    for (qint16 i = 1; i <= DefectKind::Count; ++i) {
        const DiagnosisDefectRow &row = record.Defect(i);
        // A row that does not apply holds frequency 0 and names no line.
        if (row.Frequency == 0)
            continue;
        if (Tenths(row.Frequency) == line) {
            kind = i;
            return row.Name;
        }
    }
    return QString();
}

QString MatchHarmonicLine(const DiagnosisResultRecord &record, float frequency, qint16 &kind, float &order)
{
    kind = 0;
    order = 1;
    if (frequency == 0)
        return QString();
    for (qint16 i = 1; i <= DefectKind::Count; ++i) {
        const DiagnosisDefectRow &row = record.Defect(i);
        if (row.Frequency == 0 || i == DefectKind::LowFrequency)
            continue;
        // With a row at 25 Hz, a line at 75.1 Hz gives 3.004, q = 30 and "[X 3]"; 76.5 Hz gives
        // 3.06, q = 31 and no match. Order 1 is left to MatchDefectLine by q > 10.
        const qint64 q = Tenths(double(frequency) / double(row.Frequency));
        if (q > 10 && q % 10 == 0) {
            kind = i;
            order = float(q / 10);
            return QStringLiteral("[X ") + QString::number(q / 10) + QStringLiteral("] ") + row.Name;
        }
        if (q == 5) {
            kind = i;
            order = 0.5f;
            return QStringLiteral("[X 0.5] ") + row.Name;
        }
    }
    return QString();
}

qint16 DiagnosisAlarmState(float value, float warning, float danger)
{
    return qint16(AlarmLevelState(value, warning, danger));
}

// Line levels are rebuilt from the row levels on each run, so grading the same records again gives
// the same result.
void CalculateAlarmStates(DiagnosisResults &results)
{
    for (DiagnosisResultRecord &r : results) {
        r.OverallState = DiagnosisAlarmState(r.OverallValue, r.OverallW, r.OverallD);
        r.BCState = DiagnosisAlarmState(r.BCValue, r.OverallWg, r.OverallDg);
        r.EnvelopeState = DiagnosisAlarmState(r.EnvelopeValue, r.EnvelopeW, r.EnvelopeD);
        for (DiagnosisDefectRow &row : r.Defects)
            row.State = DiagnosisAlarmState(row.Amplitude, row.Warning, row.Danger);
        for (DiagnosisPeakLine &line : r.HighestLines) {
            // A line without a defect row has no levels to inherit; Defect() must not be called
            // with kind 0, as it would index before the array.
            if (line.Kind < 1 || line.Kind > DefectKind::Count) {
                line.State = 0;
                line.Warning = 0;
                line.Danger = 0;
                continue;
            }
            const DiagnosisDefectRow &row = r.Defect(line.Kind);
            auto scaled = [&line](float level) {
                // Dividing the "not set" value would turn it into an ordinary-looking level, for
                // instance 9999 / 3 = 3333. 0 also means not set and survives scaling.
                if (level == AlarmLevelNotSet)
                    return 0.0f;
                // A row level of 2 becomes 1 for order 2 and also 1 for order 0.5, so a line away
                // from the defect's own frequency alarms earlier.
                return line.Order < 1 ? level * line.Order : level / line.Order;
            };
            line.Danger = scaled(row.Danger);
            line.Warning = scaled(row.Warning);
            line.State = DiagnosisAlarmState(line.Amplitude, line.Warning, line.Danger);
        }
    }
}
