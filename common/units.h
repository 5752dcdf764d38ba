#pragma once

#include <QString>
#include <QtGlobal>

// Unit and detection names and the amplitude conversions between the stored form
// and what a display shows.
//
// Stored form: spectrum lines and coast-down amplitudes are velocities in mm/s RMS
// (raw values for unit 9); the six totals are displacement (mm), velocity (mm/s)
// and acceleration (g), each as RMS and as peak. 2 pi is taken as 6.28318530716,
// one g as 9810 mm/s2, one inch as 25.4 mm.

// 2 pi as the conversions take it, and the square root of 2 (RMS to peak).
inline constexpr double TwoPi = 6.28318530716;
inline constexpr double Sqrt2 = 1.4142135623730951;
// Millimetres in one inch.
inline constexpr double MmPerInch = 25.4;

// The smallest value a display conversion returns (single nearest 1e-18).
constexpr float AmplitudeFloor = 1e-18f;

// Translated unit name of a UnitCode (0..9); empty for any other code.
QString UnitText(quint8 code);
QString UnitTextByCode(qint32 code);
// Translated detection name of codes 0/50 "RMS", 1/51 "Peak", 2/52 "P-P"; empty otherwise.
QString DetectionText(quint8 code);

// Multiplier from RMS for a detection code: 1, sqrt 2, 2 sqrt 2; 0 for unknown codes.
double DetectionFactor(int detection);

// One stored velocity line (mm/s RMS, or the raw value for unit 9) at `frequency`
// Hz in display unit `unit` and detection `detection`. Returns at least
// AmplitudeFloor: frequency 0, unknown codes and results not above 0 give the
// floor. A zero amplitude is taken as the floor (the caller's data is not changed).
// Units 0 "mm/s2", 3 "m/s" and 6 "mm" are not display units here: floor.
// Unit 8 "thou" converts as mils. For unit 9 the value is divided by a positive
// `sensitivity`.
float ConvertLineAmplitude(float amplitude, float frequency, qint32 unit, quint8 detection, float sensitivity);
// ConvertLineAmplitude of lines[g] at float(g x spacing) Hz into out[g], for
// every g from `first` up to, not including, `end` (the same values, one by one).
// `out` may be `lines` itself: each line is read before its place is written.
void ConvertLineAmplitudes(const float *lines, qsizetype first, qsizetype end, float spacing, qint32 unit,
                           quint8 detection, float sensitivity, float *out);
// ConvertLineAmplitude of amplitudes[g] at frequencies[g] Hz into out[g], for
// every g below `count`, the unit's formula chosen once for all of them (the
// same values, one by one). `out` may be `amplitudes`.
void ConvertLineAmplitudesAt(const float *amplitudes, const float *frequencies, qsizetype count, qint32 unit,
                             quint8 detection, float sensitivity, float *out);

// The largest of `count` (at least 1) numbers, none of them NaN (either zero
// when the largest is 0).
float LargestValue(const float *values, qsizetype count);

// Picks the overall value of a measurement for display.
//  metric: metric units; kind: AlarmUnitKind (0/1 velocity, 2 displacement,
//  3 acceleration, 9 raw voltage; another kind keeps `unitCode`).
//  detection is normalised in place (50..52 -> 0..2). unitCode is set from the
//  kind. unitText/detectionText get the translated names; for unit 9 the unit text
//  is `sensorUnitText` unless that is exactly "mm/s". `value` is written only for
//  detections 0..2 and units 0..9 (P-P is twice the stored peak total).
void SelectOverallValue(bool metric, qint32 kind, quint8 &detection, float totalRMSD, float totalRMSV,
                        float totalRMSA, float totalPeakD, float totalPeakV, float totalPeakA, float &value,
                        qint32 &unitCode, QString &unitText, QString &detectionText, float sensitivity,
                        const QString &sensorUnitText);

// Decibels against 0.00001: 0 at or below it (0.00001 as a single), 1 gives 100 dB.
float AmplitudeToDb(float amplitude);
// Back from dB: 0.00001 x 10^(dB/20); 0 when the result overflows a single (above ~870.64 dB).
float DbToAmplitude(float dB);

// Brisel meter units (0..24 amplitudes, 25.. temperatures and speeds) to mm/s RMS
// at `frequency` Hz. Unknown codes return the value unchanged; conversions that
// divide by the frequency give 0 at 0 Hz.
float ConvertAmplitude(int briselUnitCode, float value, float frequency);

// A stored velocity (mm/s RMS) at `frequency` Hz in the quantity (0/1 velocity,
// 2 displacement, 3 acceleration in g) and detection (0/50, 51, 52) a display asks
// for, metric or imperial by the per-user setting "Settings"/"Unit" (0 metric).
// Unknown quantities give 0; displacement at 0 Hz gives 0.
float ConvertByUnitSetting(float value, float frequency, quint8 quantity, quint8 detection);
