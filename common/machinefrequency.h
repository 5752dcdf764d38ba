#pragma once

#include "common/types.h"

#include <QtGlobal>

// Reference frequency (Hz) of speed multiplier k (1..5) of a machine: the
// ReferenceFrequencyKind in RefSpeedMult[k-1] picks a shaft speed, the line
// frequency, the pole-pass or rotor-bar-pass frequency of the motor or the belt
// frequency (pi taken as 3.142). Kinds without data (no motor, no belt, belt
// length 0) and unknown kinds give 0. k outside 1..5, or the pole-pass frequency
// of a motor with 0 poles, is a failure: 0 with *ok false (callers keep their
// previous value for that multiplier).
float ComponentFaultFrequency(qint16 k, const MachineSpeedRecord &machine, bool *ok = nullptr);
