/*
 * Calculates motor, belt and gear frequencies and turns them into read-out texts. Calculations
 * stay in Hz, and the factor 60 for RPM is applied only in the read-out functions. A result that
 * is not finite becomes 0 or an empty optional in the motor, belt and mating-gear calculations, so
 * it does not reach the dialogs as a number. FormatMotorReadouts takes the record that
 * ComputeElectricalMotorFrequencies fills, and FormatBeltReadouts accepts the optional that
 * BeltFrequency returns.
 */
#include "machine/machinefrequencies.h"

#include "common/formats.h"

#include <cmath>
#include <limits>

float DriveSpeed(int driveSpeedReference, float valueRPM, float valueRPMs)
{
    switch (driveSpeedReference) {
    case 0:
        return valueRPM;
    case 1:
        return valueRPM * valueRPMs;
    default:
        return 0.0f;
    }
}

ElectricalMotorFrequencies ComputeElectricalMotorFrequencies(std::optional<float> lineFrequency,
                                                             std::optional<float> poles, std::optional<float> bars,
                                                             int driveSpeedReference, float valueRPM,
                                                             float valueRPMs)
{
    ElectricalMotorFrequencies f;
    // DriveSpeed alone would not be enough for these codes: with speed 0 the pole-pass formula
    // still gives 2 x lf, for instance 100 Hz at a 50 Hz line.
    if (driveSpeedReference != 0 && driveSpeedReference != 1)
        return f;
    // Only the pole-pass frequency needs all three numbers. With an empty line frequency the
    // rotor-bar value is still worked out.
    const bool allNumbers = lineFrequency && poles && bars;
    const float lf = lineFrequency.value_or(0.0f);
    const float p = poles.value_or(0.0f);
    const float b = bars.value_or(0.0f);
    f.MotorSpeed = DriveSpeed(driveSpeedReference, valueRPM, valueRPMs);
    if (allNumbers && p != 0.0f) {
        // With lf 50, 4 poles and a speed of 24.5 Hz this is 4 x (25 - 24.5) = 2 Hz. With 40 bars
        // the rotor-bar value below is 980 Hz.
        const float polePass = p * (2.0f * lf / p - f.MotorSpeed);
        f.PolePass = std::isfinite(polePass) ? polePass : 0.0f;
    }
    const float barPass = b * f.MotorSpeed;
    f.RotorBarPass = std::isfinite(barPass) ? barPass : 0.0f;
    return f;
}

std::optional<float> BeltFrequency(double pitchDiameter, double beltLength, float pulleySpeed)
{
    if (beltLength == 0.0)
        return std::nullopt;
    // Diameter 200, length 1571 and 25 Hz give 200 x 78.55 / 1571 = 10 Hz.
    const double f = pitchDiameter * (double(pulleySpeed) * 3.142) / beltLength;
    // The range is checked in double, because converting a value beyond the float range is
    // undefined in C++.
    if (!std::isfinite(f) || std::fabs(f) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(f);
}

std::optional<float> StoredBeltLength(double typedLength)
{
    if (!std::isfinite(typedLength))
        return std::nullopt;
    // nearbyint follows the current rounding mode. In the default mode 2.5 becomes 2 and 3.5
    // becomes 4.
    const double whole = std::nearbyint(typedLength);
    if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return float(whole);
}

float GearMeshFrequency(float shaftSpeed, float teeth)
{
    return shaftSpeed * teeth;
}

float MatingGearTeeth(float speed1, float teeth1, float speed2)
{
    // 25 Hz with 20 teeth against 10 Hz gives 25 x 20 / 10 = 50 teeth. A zero speed would divide
    // by zero.
    if (speed2 == 0.0f)
        return 0.0f;
    const float z2 = speed1 * teeth1 / speed2;
    return std::isfinite(z2) ? z2 : 0.0f;
}

bool GearTeethAreWhole(float teeth1, float teeth2)
{
    // 19.96 is 0.04 from 20 and passes, 19.9 does not. Infinity and NaN fail too, since their
    // difference is NaN and compares false.
    auto whole = [](float z) { return std::fabs(double(z) - std::nearbyint(double(z))) < 0.05; };
    return whole(teeth1) && whole(teeth2);
}

QString MachineFrequencyLabel(const QString &typed)
{
    // The blank is added before the cut: "Fan" becomes "Fan ", while a label of 12 or more
    // characters ends up without it.
    return (typed.trimmed() + QLatin1Char(' ')).left(12);
}

QString FormatFixed(double value, int decimals, int minIntegerDigits)
{
    if (!std::isfinite(value))
        return QString();
    QString text = FormatNumber(value, decimals);
    // The sign is taken off so that the zeros go between it and the digits: -5.2 with one decimal
    // and two integer digits becomes "-05.2", not "0-5.2".
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    // Without decimals there is no point to look for, so the whole text counts as integer digits.
    const qsizetype point = decimals > 0 ? text.indexOf(QLatin1Char('.')) : text.size();
    if (point < minIntegerDigits)
        text.prepend(QString(minIntegerDigits - point, QLatin1Char('0')));
    return negative ? QLatin1Char('-') + text : text;
}

QString FormatGrouped(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString();
    return FormatNumber(value, decimals, true);
}

QString PlainNumberText(float value)
{
    // Seven digits hide the noise of widening to double: 0.1f reads "0.1", not "0.10000000149".
    // Large values switch to exponent form, so 1e7 reads "1e+07".
    return QString::number(double(value), 'g', 7);
}

MotorReadouts FormatMotorReadouts(const ElectricalMotorFrequencies &f, bool inHz, const QString &unitText)
{
    const QString head = QStringLiteral(" = ");
    const QString tail = QLatin1Char(' ') + unitText;
    MotorReadouts r;
    if (inHz) {
        r.Speed = head + FormatFixed(f.MotorSpeed, 2) + tail;
        r.PolePass = head + FormatFixed(f.PolePass, 2) + tail;
        r.RotorBarPass = head + FormatFixed(f.RotorBarPass, 2) + tail;
    } else {
        // The speed is not grouped but the other two are: 25 Hz reads " = 1500.0 RPM", while a
        // pole-pass value of 20 Hz reads " = 1,200.0 RPM".
        r.Speed = head + FormatFixed(double(f.MotorSpeed) * 60.0, 1, 2) + tail;
        r.PolePass = head + FormatGrouped(double(f.PolePass) * 60.0, 1) + tail;
        r.RotorBarPass = head + FormatGrouped(double(f.RotorBarPass) * 60.0, 1) + tail;
    }
    return r;
}

BeltReadouts FormatBeltReadouts(float pulleySpeed, std::optional<float> beltFrequency, bool inHz,
                                const QString &unitText)
{
    const QString head = QStringLiteral(" = ");
    const QString tail = QLatin1Char(' ') + unitText;
    BeltReadouts r;
    if (inHz)
        r.Speed = head + PlainNumberText(pulleySpeed) + tail;
    else
        r.Speed = head + FormatGrouped(double(pulleySpeed) * 60.0, 1) + tail;
    // The empty case must come first, as both branches below dereference the optional. Its text
    // carries no unit.
    if (!beltFrequency)
        r.Frequency = QStringLiteral(" = 0.00");
    else if (inHz)
        r.Frequency = head + FormatFixed(*beltFrequency, 2) + tail;
    else
        r.Frequency = head + FormatGrouped(double(*beltFrequency) * 60.0, 1) + tail;
    return r;
}
