/*
 * Turns a machine's stored speeds into one reference frequency, keeping no state: the kind code of
 * the chosen multiplier selects the formula, and the motor kinds depend on which shaft the motor
 * sits on.
 */
#include "common/machinefrequency.h"

float ComponentFaultFrequency(qint16 k, const MachineSpeedRecord &m, bool *ok)
{
    if (ok)
        *ok = true;
    if (k < 1 || k > 5) {
        if (ok)
            *ok = false;
        return 0.0f;
    }
    const int code = m.RefSpeedMult[k - 1];
    const float secondary = m.ValueRPM * m.ValueRPMs;
    const bool hasMotor = m.MachSpeedRef == 0.0f || m.MachSpeedRef == 1.0f;
    // MachSpeedRef 0 takes the primary shaft, 1 the secondary; for other values hasMotor keeps
    // this result from being used.
    const float motor = m.MachSpeedRef == 0.0f ? m.ValueRPM : secondary;
    switch (code) {
    case ReferenceFrequencyKind::PrimaryShaft:
        return m.ValueRPM;
    case ReferenceFrequencyKind::SecondaryShaft:
        return secondary;
    case ReferenceFrequencyKind::LineFrequency:
        return m.ValueLF;
    case ReferenceFrequencyKind::PolePass: {
        if (!hasMotor)
            return 0.0f;
        if (m.NosOfPole == 0.0f) {
            if (ok)
                *ok = false;
            return 0.0f;
        }
        const float synchronous = 2.0f * m.ValueLF / m.NosOfPole;
        // With ValueLF 50, 4 poles and a motor at 24.5, synchronous is 25, and the slip of 0.5
        // times 4 gives 2.
        return (synchronous - motor) * m.NosOfPole;
    }
    case ReferenceFrequencyKind::RotorBarPass:
        return hasMotor ? motor * m.NosOfBars : 0.0f;
    case ReferenceFrequencyKind::Belt: {
        if (m.BeltLen == 0.0f || (m.BeltInCoef != 0 && m.BeltInCoef != 1))
            return 0.0f;
        const float driver = m.BeltInCoef == 0 ? m.ValueRPM : secondary;
        return driver * 3.142f * m.DriverDia / m.BeltLen;
    }
    default:
        return 0.0f;
    }
}
