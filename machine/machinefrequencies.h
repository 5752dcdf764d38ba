#pragma once

#include <QString>

#include <optional>

// Machine frequencies that follow from the kinematics the dialogs edit:
// electrical motor, belt and gear box. Speeds and frequencies are in Hz.

// DriveSpeedReference: which machine speed turns the motor or the belt's
// driving pulley: 0 the primary speed ValueRPM, 1 the secondary speed
// ValueRPM x ValueRPMs, 2 (or any other code) none, giving 0.
float DriveSpeed(int driveSpeedReference, float valueRPM, float valueRPMs);

struct ElectricalMotorFrequencies
{
    float MotorSpeed = 0.0f;   // Hz
    float PolePass = 0.0f;     // poles x (2 lf / poles - speed), Hz
    float RotorBarPass = 0.0f; // bars x speed, Hz
};

// The motor read-outs. An empty value stands for a box whose text is no number:
// it counts as 0 and makes the pole-pass frequency 0, as does a zero pole count.
// Reference 2 (none) or any other code gives all three 0.
ElectricalMotorFrequencies ComputeElectricalMotorFrequencies(std::optional<float> lineFrequency,
                                                             std::optional<float> poles, std::optional<float> bars,
                                                             int driveSpeedReference, float valueRPM,
                                                             float valueRPMs);

// Belt frequency = pitch diameter x (pulley speed x 3.142) / belt length, in
// 64-bit arithmetic kept as a 32-bit float (the constant is 3.142, not pi).
// Diameter and length in one length unit. Empty when the length is 0 or a
// value is not a finite number.
std::optional<float> BeltFrequency(double pitchDiameter, double beltLength, float pulleySpeed);

// The belt length as stored: the typed length brought to a whole number,
// halves to the even one. Empty when it is no number or out of 32-bit range.
std::optional<float> StoredBeltLength(double typedLength);

// Gear-mesh frequency of a shaft at `shaftSpeed` Hz with `teeth` teeth.
float GearMeshFrequency(float shaftSpeed, float teeth);

// The tooth count Z2 of the mating gear implied by the two shaft speeds:
// S1 x Z1 / S2, and 0 when S2 is 0.
float MatingGearTeeth(float speed1, float teeth1, float speed2);

// True when both tooth counts are whole numbers within 0.05
// (|Z - round(Z)| < 0.05, rounding halves to even).
bool GearTeethAreWhole(float teeth1, float teeth2);

// A machine frequency label as stored: the trimmed text with one blank
// appended, cut to 12 characters (an empty label becomes a single blank).
QString MachineFrequencyLabel(const QString &typed);

// Number formats of the read-outs; halves round away from zero.
// FormatFixed(v, 2) is "0.00"; FormatFixed(v, 1, 2) is "00.0";
// FormatGrouped(v, 1) is "#,##0.0". PlainNumberText gives the shortest text
// of a 32-bit float with up to 7 significant digits ("25", "41.66667").
QString FormatFixed(double value, int decimals, int minIntegerDigits = 1);
QString FormatGrouped(double value, int decimals);
QString PlainNumberText(float value);

// The three motor read-outs as the dialog shows them (" = ", value, " ", unit):
// in Hz "0.00" each; in RPM the values x 60, the speed "00.0", the others "#,##0.0".
struct MotorReadouts
{
    QString Speed;
    QString PolePass;
    QString RotorBarPass;
};
MotorReadouts FormatMotorReadouts(const ElectricalMotorFrequencies &f, bool inHz, const QString &unitText);

// The belt read-outs: in Hz the speed as plain number text and the frequency
// "0.00"; in RPM both x 60 with "#,##0.0". Without a frequency (length 0, a box
// without a number) the frequency reads " = 0.00".
struct BeltReadouts
{
    QString Speed;
    QString Frequency;
};
BeltReadouts FormatBeltReadouts(float pulleySpeed, std::optional<float> beltFrequency, bool inHz,
                                const QString &unitText);
