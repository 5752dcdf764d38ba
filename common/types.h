#pragma once

#include <QtGlobal>
#include <vector>

// Small value types shared by the windows, the data access and the instrument
// transfers. Plain structs: the data-access code fills them, the windows read them.

// Amplitude unit of a measurement or a display (byte in the database).
namespace UnitCode {
constexpr int MmPerS2 = 0;  // "mm/s2", acceleration
constexpr int G = 1;        // "g", acceleration
constexpr int MmPerS = 2;   // "mm/s", velocity (the stored form of spectra)
constexpr int MPerS = 3;    // "m/s", velocity
constexpr int InchPerS = 4; // "inch/s", velocity
constexpr int Um = 5;       // "um", displacement
constexpr int Mm = 6;       // "mm", displacement
constexpr int Mils = 7;     // "mils", displacement
constexpr int Thou = 8;     // "thou", displacement (1 thou = 1 mil = 0.0254 mm)
constexpr int MilliVolt = 9; // "mV", raw sensor voltage
} // namespace UnitCode

// Detection (byte): 0/50 RMS, 1/51 peak (RMS x sqrt 2), 2/52 peak-to-peak (twice the peak).
namespace DetectionCode {
constexpr int Rms = 0;
constexpr int Peak = 1;
constexpr int PeakToPeak = 2;
constexpr int Rms50 = 50;
constexpr int Peak50 = 51;
constexpr int PeakToPeak50 = 52;
} // namespace DetectionCode

// Quantity shown (Direction.AlarmUnit): 1 velocity (0 counts as 1), 2 displacement,
// 3 acceleration; 9 the raw sensor voltage (only for SelectOverallValue).
namespace AlarmUnitKind {
constexpr int Velocity0 = 0;
constexpr int Velocity = 1;
constexpr int Displacement = 2;
constexpr int Acceleration = 3;
constexpr int RawVoltage = 9;
} // namespace AlarmUnitKind

// What one of a machine's five speed multipliers refers to.
namespace ReferenceFrequencyKind {
constexpr int None = 0;
constexpr int PrimaryShaft = 1;
constexpr int SecondaryShaft = 2;
constexpr int LineFrequency = 3;
constexpr int PolePass = 4;
constexpr int RotorBarPass = 5;
constexpr int Belt = 6;
} // namespace ReferenceFrequencyKind

// A stored spectrum: one single-precision amplitude a line (velocity in mm/s RMS,
// or the raw value for unit 9); line t lies at t x line spacing Hz.
using SpectrumLineArray = std::vector<float>;

// One point of a coast-down (run-up) record: 12 bytes on disk, three
// little-endian 32-bit floats in this order.
struct CoastDownPoint {
    float Speed = 0;     // Hz
    float Amplitude = 0; // velocity, mm/s
    float Phase = 0;     // degrees
};

// The machine kinematics that ComponentFaultFrequency reads; each field holds the
// Machine column of the same name (RefSpeedMult[0..4] = RefSpeedMult1..5).
// Speeds and frequencies in Hz.
struct MachineSpeedRecord {
    float ValueRPM = 0;     // primary shaft speed, Hz
    float ValueRPMs = 0;    // secondary speed / primary speed
    float MachSpeedRef = 0; // motor at 0 primary, 1 secondary speed, 2 no motor
    float ValueLF = 0;      // line frequency, Hz
    float NosOfPole = 0;    // motor poles
    float NosOfBars = 0;    // rotor bars
    qint16 BeltInCoef = 0;  // driving pulley on 0 primary, 1 secondary shaft, 2 no belt
    float DriverDia = 0;    // driving pulley diameter
    float BeltLen = 0;      // belt length, unit of DriverDia
    quint8 RefSpeedMult[5] = {0, 0, 0, 0, 0}; // ReferenceFrequencyKind of multipliers 1..5
    bool operator==(const MachineSpeedRecord &) const = default;
};

// The date serial (days since 1899-12-30) that stands for "no date": 1 January 1888.
constexpr double NoDateSerial = -4381.0;

// Colours as the 32-bit values stored in settings and the database: 0x00BBGGRR.
constexpr quint32 RGB(int r, int g, int b)
{
    return quint32(r & 0xFF) | (quint32(g & 0xFF) << 8) | (quint32(b & 0xFF) << 16);
}
