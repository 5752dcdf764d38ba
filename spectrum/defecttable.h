#pragma once

#include "common/programsettings.h"
#include "database/hierarchyrecords.h"
#include "database/measurementrecords.h"

#include <QString>
#include <QtGlobal>

#include <vector>

// The defect-frequency table of a measuring point (modSpectru): the shaft
// speeds, the motor, belt and multiplier frequencies, the four bearings and the
// gear meshes, each with its harmonic and sideband counts. Frequencies in Hz.

struct DefectFrequencyEntry
{
    bool Shown = false;
    quint8 HarmonicCount = 0;
    float Frequency = 0;      // Hz, first harmonic
    QString Label;
    quint8 SidebandCount = 0;
    float SidebandFrequency = 0; // Hz
    QString SidebandLabel;
};

// Indexed from 0; entry 0 stays empty. 1..3 shaft speeds, 4 line frequency,
// 5 pole pass, 6 rotor-bar pass, 7 belt, 8..12 multiples, 13..28 bearings 1..4
// (BPFO, BPFI, BSF, FTF), from 29 two entries per gear point and one empty last
// entry (only with two or more gear points).
using DefectFrequencyTable = std::vector<DefectFrequencyEntry>;

namespace DefectEntry {
constexpr int PrimarySpeed = 1;
constexpr int SecondarySpeed = 2;
constexpr int ShaftSpeed = 3;
constexpr int LineFrequency = 4;
constexpr int PolePass = 5;
constexpr int RotorBarPass = 6;
constexpr int Belt = 7;
constexpr int FirstMultiple = 8;
constexpr int FirstBearing = 13;
constexpr int LastFixed = 28;
constexpr int FirstGear = 29;
} // namespace DefectEntry

// The harmonic and sideband counts of the table, taken from the INI counts of
// `settings` (ShaftSpeedHarmonics … MotorLineSidebands); each count is kept to
// 0..255 (a negative count from a hand-edited INI file counts as 0).
//
// The machine's numbers, labels and multiplier factors come from `machine`
// (the Machine row); the point's speed reference, bearings and gear lists from
// `kinematics` (its MachineSpeeds are not read).
// Rebuilds `table` completely for the shaft speed `shaftSpeed` (Hz; 0 asks for
// the point's defined speed, which is then written back). Machine speeds
// follow the shaft speed in proportion; the line frequency does not. A belt
// length or pulley of 0 gives a belt frequency of 0 (the belt entry is then not
// shown; every other entry is built). `bearingSidebandsAtFTF` puts the bearing
// sidebands at the cage frequency instead of the shaft speed.
void BuildDefectTable(const PointKinematics &kinematics, const MachineKinematicsRecord &machine,
                      DefectFrequencyTable &table, float &shaftSpeed,
                      const ProgramSettingsRecord &settings, bool bearingSidebandsAtFTF);
