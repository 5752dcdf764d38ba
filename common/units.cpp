/*
 * Converts stored vibration amplitudes into the numbers and names a display shows, and meter
 * readings back into the stored form. For spectrum lines, WithLineFormula picks the unit's formula
 * once and hands it to a loop, while ConvertLineWith holds the rules for a single value, so the
 * one-line and array functions agree. SelectOverallValue works on the ready totals instead and
 * sets unit, texts and value together. The Brisel functions at the end use their own rounded
 * constants and round to single after each step. The functions keep no state between calls;
 * ConvertByUnitSetting alone reads a user setting.
 */
#include "common/units.h"

#include "common/messages.h"
#include "common/usersettings.h"
#include "common/types.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

// Divides an acceleration in mm/s2 to give g in the line formulas, and multiplies the g totals to
// give mm/s2 in SelectOverallValue.
constexpr double MmPerS2PerG = 9810.0;

struct UnitName {
    qint32 message;
    const char *english;
};

// The position in the table is the unit code, so the order must not change: code 6 finds message
// 608 and "mm". A new entry also needs the array size and the limits in UnitTextByCode raised.
constexpr UnitName UnitNames[10] = {
    {606, "mm/s2"}, {103, "g"}, {104, "mm/s"}, {607, "m/s"}, {106, "inch/s"},
    {105, "um"},    {608, "mm"}, {107, "mils"}, {426, "thou"}, {427, "mV"},
};

} // namespace

QString UnitTextByCode(qint32 code)
{
    // Checked before the table is indexed; codes can come straight from a caller, as in
    // SelectOverallValue when the kind keeps the given code.
    if (code < 0 || code > 9)
        return QString();
    return GetMessageText(QString::fromLatin1(UnitNames[code].english), UnitNames[code].message);
}

QString UnitText(quint8 code)
{
    return UnitTextByCode(code);
}

QString DetectionText(quint8 code)
{
    switch (code) {
    case 0:
    case 50:
        return GetMessageText(QStringLiteral("RMS"), 108);
    case 1:
    case 51:
        return GetMessageText(QStringLiteral("Peak"), 109);
    case 2:
    case 52:
        return GetMessageText(QStringLiteral("P-P"), 110);
    default:
        return QString();
    }
}

// The factors hold for a sine: 10 mm/s RMS is 14.14 peak and 28.28 peak to peak.
double DetectionFactor(int detection)
{
    switch (detection) {
    case 0:
    case 50:
        return 1.0;
    case 1:
    case 51:
        return Sqrt2;
    case 2:
    case 52:
        return 2.0 * Sqrt2;
    // A factor of 0 makes each line formula give 0, which the line conversions then turn into
    // AmplitudeFloor, so an unknown detection needs no check of its own there.
    default:
        return 0.0;
    }
}

namespace {

// One line by `formula` (detection factor, amplitude, angular frequency).
template <typename Formula>
inline float ConvertLineWith(float amplitude, float frequency, double k, const Formula &formula)
{
    // Returns before the formula runs, because the displacement formulas divide by the angular
    // frequency.
    if (frequency == 0.0f)
        return AmplitudeFloor;
    const double a = amplitude == 0.0f ? double(AmplitudeFloor) : double(amplitude);
    const double w = double(frequency) * TwoPi;
    const float result = float(formula(k, a, w));
    // Written as a negated comparison so that NaN ends at the floor too, together with zero,
    // negative results and results too small for a single.
    if (!(result > 0.0f))
        return AmplitudeFloor;
    return result;
}

// Runs `use` with the formula of `unit`, chosen once for a whole array, and
// whether that formula reads the frequency.
template <typename Use>
inline void WithLineFormula(qint32 unit, float sensitivity, const Use &use)
{
    // The two tags differ in type, not only in value, so that a caller can choose its loop at
    // compile time with if constexpr.
    const std::true_type byFrequency;
    const std::false_type plain;
    switch (unit) {
    case UnitCode::G:
        // Velocity times angular frequency is acceleration: 10 mm/s RMS at 100 Hz gives 10 x
        // 628.32 / 9810, about 0.64 g.
        use([](double k, double a, double w) { return k * a * w / MmPerS2PerG; }, byFrequency);
        break;
    case UnitCode::MmPerS:
        use([](double k, double a, double) { return k * a; }, plain);
        break;
    case UnitCode::InchPerS:
        use([](double k, double a, double) { return k * a / MmPerInch; }, plain);
        break;
    case UnitCode::Um:
        // Velocity over angular frequency is displacement in mm, then um: 10 mm/s RMS at 100 Hz
        // gives 10 / 628.32 x 1000, about 15.9 um.
        use([](double k, double a, double w) { return a / w * k * 1000.0; }, byFrequency);
        break;
    case UnitCode::Mils:
    case UnitCode::Thou: // one thou is one mil
        use([](double k, double a, double w) { return a / w * 1000.0 * k / MmPerInch; }, byFrequency);
        break;
    case UnitCode::MilliVolt:
        // A sensitivity of zero, below zero or NaN fails this test and leaves the raw value
        // undivided.
        if (sensitivity > 0.0f) {
            const double s = double(sensitivity);
            use([s](double k, double a, double) { return k * a / s; }, plain);
        } else {
            use([](double k, double a, double) { return k * a; }, plain);
        }
        break;
    default:
        use([](double, double, double) { return 0.0; }, plain);
        break;
    }
}

} // namespace

// The generic lambda is needed because each unit passes a formula of a different type. The second
// argument, the frequency tag, is ignored here since ConvertLineWith checks the frequency itself.
float ConvertLineAmplitude(float amplitude, float frequency, qint32 unit, quint8 detection, float sensitivity)
{
    const double k = DetectionFactor(detection);
    float result = AmplitudeFloor;
    WithLineFormula(unit, sensitivity, [&](const auto &formula, auto) {
        result = ConvertLineWith(amplitude, frequency, k, formula);
    });
    return result;
}

void ConvertLineAmplitudes(const float *lines, qsizetype first, qsizetype end, float spacing, qint32 unit,
                           quint8 detection, float sensitivity, float *out)
{
    const double k = DetectionFactor(detection);
    // The frequency only decides whether the line is at 0 Hz: all of them at
    // spacing 0, line 0 at any finite spacing (0 x NaN or infinity is no
    // number). The loops below then have no branch to take.
    const bool allAtZero = spacing == 0.0f;
    const bool firstAtZero = std::isfinite(spacing);
    // Comparing k with 1.0 exactly is sound, as DetectionFactor returns that literal for RMS. The
    // sensitivity test must stay the opposite of the one in WithLineFormula, or this shortcut
    // would skip a division.
    if (k == 1.0 && (unit == UnitCode::MmPerS || (unit == UnitCode::MilliVolt && !(sensitivity > 0.0f)))) {
        // The stored form itself (RMS velocity, or raw values without a
        // sensitivity): a line above 0 stays as it is, any other gives the floor.
        // Line 0 first, so that the loop over the others is one the compiler
        // runs several lines at a time.
        qsizetype g = first;
        if (g == 0 && g < end) {
            out[0] = allAtZero || firstAtZero || !(lines[0] > 0.0f) ? AmplitudeFloor : lines[0];
            ++g;
        }
        if (allAtZero) {
            // The larger of g and end keeps the fill range from running backwards when the range
            // is empty.
            std::fill(out + g, out + std::max(g, end), AmplitudeFloor);
            return;
        }
        for (; g < end; ++g) {
            const float x = lines[g];
            out[g] = x > 0.0f ? x : AmplitudeFloor;
        }
        return;
    }
    WithLineFormula(unit, sensitivity, [&](const auto &formula, auto byFrequency) {
        if constexpr (decltype(byFrequency)::value) {
            for (qsizetype g = first; g < end; ++g)
                out[g] = ConvertLineWith(lines[g], float(double(g) * spacing), k, formula);
        } else {
            for (qsizetype g = first; g < end; ++g) {
                const float x = lines[g];
                const double a = x == 0.0f ? double(AmplitudeFloor) : double(x);
                // The angular frequency is passed as 0.0 because the formulas tagged plain do not
                // read it. The zero-amplitude and floor rules of ConvertLineWith are repeated in
                // this loop, so a change to one must be made in both.
                const float result = float(formula(k, a, 0.0));
                const bool atZero = allAtZero || (g == 0 && firstAtZero);
                out[g] = atZero || !(result > 0.0f) ? AmplitudeFloor : result;
            }
        }
    });
}

void ConvertLineAmplitudesAt(const float *amplitudes, const float *frequencies, qsizetype count, qint32 unit,
                             quint8 detection, float sensitivity, float *out)
{
    const double k = DetectionFactor(detection);
    WithLineFormula(unit, sensitivity, [&](const auto &formula, auto) {
        for (qsizetype g = 0; g < count; ++g)
            out[g] = ConvertLineWith(amplitudes[g], frequencies[g], k, formula);
    });
}

// Groups of four lanes, each lane keeping its own largest, so that no
// comparison waits for the one before.
float LargestValue(const float *values, qsizetype count)
{
    qsizetype i = 0;
    // Reads the first value unconditionally, which is why the count must be at least 1.
    float top = values[0];
#if defined(__GNUC__)
    using Lanes = float __attribute__((vector_size(16)));
    Lanes a = {top, top, top, top};
    Lanes b = a;
    // Takes eight values a pass and leaves the rest to the last loop: with 19 values the lanes
    // cover 0 to 15 and the tail 16 to 18. Without GNU vector support the tail loop does all the
    // work.
    for (; i + 8 <= count; i += 8) {
        Lanes x, y;
        // Copied with memcpy because `values` need not be aligned to 16 bytes.
        std::memcpy(&x, values + i, sizeof x);
        std::memcpy(&y, values + i + 4, sizeof y);
        a = x > a ? x : a;
        b = y > b ? y : b;
    }
    a = b > a ? b : a;
    for (int j = 0; j < 4; ++j)
        top = a[j] > top ? a[j] : top;
#endif
    for (; i < count; ++i)
        top = values[i] > top ? values[i] : top;
    return top;
}

// The steps depend on their order: detection is normalised first, then the kind fixes the unit,
// and the texts and the value follow from both. An early return leaves `value` as the caller had
// it, though detection, unit and texts may already have changed.
void SelectOverallValue(bool metric, qint32 kind, quint8 &detection, float totalRMSD, float totalRMSV,
                        float totalRMSA, float totalPeakD, float totalPeakV, float totalPeakA, float &value,
                        qint32 &unitCode, QString &unitText, QString &detectionText, float sensitivity,
                        const QString &sensorUnitText)
{
    if (detection >= 50 && detection <= 52)
        detection = quint8(detection - 50);

    switch (kind) {
    case 0:
    case 1:
        unitCode = metric ? UnitCode::MmPerS : UnitCode::InchPerS;
        break;
    case 2:
        unitCode = metric ? UnitCode::Um : UnitCode::Mils;
        break;
    case 3:
        unitCode = UnitCode::G;
        break;
    case 9:
        unitCode = UnitCode::MilliVolt;
        break;
    // The caller's unit code stays in force, so the later switch also handles units no kind
    // selects, such as mm or m/s.
    default:
        break;
    }

    detectionText = DetectionText(detection);
    unitText = UnitTextByCode(unitCode);

    if (detection > 2 || unitCode < 0 || unitCode > 9)
        return;

    const bool rms = detection == 0;
    // Only the peak totals are doubled; RMS has its own stored totals and is not derived from the
    // peak. A stored peak of 3 shows as 6 peak to peak.
    const double pp = detection == 2 ? 2.0 : 1.0;
    const double a = rms ? totalRMSA : totalPeakA * pp;
    const double v = rms ? totalRMSV : totalPeakV * pp;
    const double d = rms ? totalRMSD : totalPeakD * pp;
    double r = 0.0;
    switch (unitCode) {
    case UnitCode::MmPerS2:
        r = a * MmPerS2PerG;
        break;
    case UnitCode::G:
        r = a;
        break;
    case UnitCode::MmPerS:
        r = v;
        break;
    case UnitCode::MPerS:
        r = v / 1000.0;
        break;
    case UnitCode::InchPerS:
        r = v / MmPerInch;
        break;
    case UnitCode::Um:
        r = d * 1000.0;
        break;
    case UnitCode::Mm:
        r = d;
        break;
    case UnitCode::Mils:
    case UnitCode::Thou:
        // From mm to mils by way of um: 0.0254 mm is 25.4 um, which gives 1 mil.
        r = d * 1000.0 / MmPerInch;
        break;
    case UnitCode::MilliVolt:
        // Raw voltages are taken from the displacement totals; a sensitivity of 0 leaves them
        // undivided.
        r = sensitivity != 0.0f ? d / double(sensitivity) : d;
        if (sensorUnitText != QStringLiteral("mm/s"))
            unitText = sensorUnitText;
        break;
    default:
        return;
    }
    value = float(r);
}

float AmplitudeToDb(float amplitude)
{
    // Keeps the logarithm away from zero and negative numbers, and the result from falling below 0
    // dB.
    if (amplitude <= 0.00001f)
        return 0.0f;
    return float(20.0 * std::log(double(amplitude) / 0.00001) / std::log(10.0));
}

// Inverts AmplitudeToDb above its lower limit: 40 dB gives 0.001. As 0 dB gives 0.00001, an
// amplitude of zero does not come back as zero.
float DbToAmplitude(float dB)
{
    const double r = 0.00001 * std::exp(std::log(10.0) * double(dB) / 20.0);
    // Tested before the cast, since converting a double beyond the range of a single is undefined.
    // NaN gives 0 as well.
    if (!std::isfinite(r) || r > double(FLT_MAX))
        return 0.0f;
    return float(r);
}

namespace {
constexpr double BriselK = 159.155;  // 1000 / 2 pi, rounded
// Close to, but not the same as, 9810 / 2 pi (about 1561.3), so g values from the Brisel functions
// differ slightly from those of the line formulas.
constexpr double BriselG = 1560.71;  // g <-> mm/s at a frequency
// Rounds after each step of a conversion; merging steps in double could change the last digits of
// results.
inline float single(double x)
{
    return float(x);
}
} // namespace

// From code 1 the codes run in threes, RMS, peak and peak to peak of one unit, and each is brought
// to mm/s before the detection is divided out. Code 6, 100 um peak to peak at 50 Hz: 100 x 50 /
// 159.155 is 31.42, divided by 2.828 gives 11.1 mm/s RMS.
float ConvertAmplitude(int code, float value, float frequency)
{
    const double v = value;
    const double f = frequency;
    const double s2 = Sqrt2;
    const double s22 = 2.0 * Sqrt2;
    // Displacement in um (or mils x 25.4) to mm/s RMS.
    auto fromUm = [&](double um) { return single(um * f / BriselK); };
    auto fromG = [&](double g) { return f == 0.0 ? 0.0f : single(g * BriselG / f); };
    switch (code) {
    case 0:
    case 1:
        return value;
    case 2:
        return single(v / s2);
    case 3:
        return single(v / s22);
    case 4:
        return fromUm(v);
    case 5:
        return single(double(fromUm(v)) / s2);
    case 6:
        return single(double(fromUm(v)) / s22);
    // Displacement in mm and velocity in m/s: the same steps as um and mm/s, with
    // the unit's factor 1000 towards mm/s.
    case 7:
        return single(double(fromUm(v)) * 1000.0);
    case 8:
        return single(double(single(double(fromUm(v)) / s2)) * 1000.0);
    case 9:
        return single(double(single(double(fromUm(v)) / s22)) * 1000.0);
    case 10:
        return single(v * 1000.0);
    case 11:
        return single(double(single(v * 1000.0)) / s2);
    case 12:
        return single(double(single(v * 1000.0)) / s22);
    case 13:
        return fromG(v);
    case 14:
        return f == 0.0 ? 0.0f : single(double(fromG(v)) / s2);
    case 15:
        return f == 0.0 ? 0.0f : single(double(fromG(v)) / s22);
    case 16:
        return single(v * MmPerInch);
    case 17:
        return single(double(single(v * MmPerInch)) / s2);
    case 18:
        return single(double(single(v * MmPerInch)) / s22);
    case 19:
    case 22:
        return single(double(fromUm(v)) * MmPerInch);
    case 20:
    case 23:
        return single(double(single(double(fromUm(v)) * MmPerInch)) / s2);
    case 21:
    case 24:
        return single(double(single(double(fromUm(v)) * MmPerInch)) / s22);
    default:
        return value;
    }
}

// Goes the other way, from stored velocity to display, and looks the unit setting up anew on each
// call. 10 mm/s at 100 Hz as displacement is 15.9 um, or 0.627 mils in imperial units;
// acceleration is in g under both systems.
float ConvertByUnitSetting(float value, float frequency, quint8 quantity, quint8 detection)
{
    const bool metric = UserSettings::Instance().Get(UserKey::DisplayUnits) == UnitSystem::Metric;
    const double v = value;
    const double f = frequency;
    float r = 0.0f;
    switch (quantity) {
    case 0:
    case 1:
        r = metric ? value : single(v / MmPerInch);
        break;
    case 2:
        if (f == 0.0)
            r = 0.0f;
        else {
            r = single(v * BriselK / f);
            if (!metric)
                r = single(double(r) / MmPerInch);
        }
        break;
    case 3:
        r = single(v * f / BriselG);
        break;
    default:
        return 0.0f;
    }
    // Only 51 and 52 scale the result; any other code, 1 and 2 included, leaves the RMS value.
    switch (detection) {
    case 51:
        return single(double(r) * Sqrt2);
    case 52:
        return single(double(r) * 2.0 * Sqrt2);
    default:
        return r;
    }
}
