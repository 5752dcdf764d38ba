#pragma once

#include "alarms/diagnosis/diagnosisrecord.h"
#include "database/measurementrecords.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The 34 defect frequencies of a direction in its spectrum, the labels of its
// highest lines and the grading of every value of a result record.

// What the 34 rows of one direction share. The spectrum is the record's own
// (Spectrum, BandWidth, UnitCode, DetectionCode), read once per direction.
struct DefectContext
{
    float ShaftSpeed = 0;     // s, Hz
    float PeakShaftSpeed = 0; // s': the refined peak near s (-1 when the peak has no interpolation)
    float LineWindow = 50;    // LF: 60 when the machine's line frequency lies within 59.5..60.5 Hz, else 50
    float GearTeeth = 0;      // Z1 of the point
    PointKinematics Kinematics;
};

// The shaft speed s of the direction: the saved speed (SpeedSource 4) or the
// measured one (2) when it lies within N/4 .. 4N of the machine's primary
// speed N (0.5 .. 6400 Hz when N is 0); otherwise the point's defined speed
// (ValueRPM x PointSpeedCoef, x ValueRPMs as well for PointSpeedRef 1) when
// it lies within 0.5 .. 6400 Hz. Nothing when no speed is acceptable.
std::optional<float> DiagnosisShaftSpeed(const DiagnosisResultRecord &record, const PointKinematics &kinematics);

// The line-frequency window the machine's ValueLF lies in: 60 within 59.5 .. 60.5 Hz, else 50.
float LineFrequencyWindow(float valueLF);

// The context of a direction whose spectrum is in `record`; nothing when its
// shaft speed cannot be determined.
std::optional<DefectContext> MakeDefectContext(const DiagnosisResultRecord &record, const PointKinematics &kinematics,
                                               float gearTeeth);

// Row `kind` (1..34): Name, BearingName, Amplitude, Frequency, ValueFound. A
// kind that does not apply gets "***" and zeros. Kind, levels and state are
// not touched.
void GetDefectFrequency(qint16 kind, const DefectContext &context, const DiagnosisResultRecord &record,
                        DiagnosisDefectRow &row);

// The name of the first applicable defect row whose frequency equals
// `frequency` at 0.1 Hz (halves to even), with `kind` its row; "" and kind 0
// when none.
QString MatchDefectLine(const DiagnosisResultRecord &record, float frequency, qint16 &kind);

// "[X n] name" for a line on the n-th multiple (n > 1) of an applicable row
// other than the low-frequency one, "[X 0.5] name" on half of one (the
// quotient taken to 0.1, halves to even), with the row in `kind` and n or 0.5
// in `order`; "" with kind 0 and order 1 otherwise.
QString MatchHarmonicLine(const DiagnosisResultRecord &record, float frequency, qint16 &kind, float &order);

// The state of `value` against a warning and a danger level, each not set at
// 0 or 9999: 0 when neither is set, else 1, 2 at or above the warning level,
// 3 at or above the danger level.
qint16 DiagnosisAlarmState(float value, float warning, float danger);

// Grades the overall, bearing-condition and envelope values, the 34 rows and
// the 20 lines of every record; the line levels come from their row, divided
// by the order (multiplied by it below 1).
void CalculateAlarmStates(DiagnosisResults &results);
