#pragma once

#include "common/types.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

// The result of the automatic diagnosis for one measuring direction, and the
// numbering of its 34 defect rows.
//
// A machine's results are held in arrays of one record per measured
// direction, in the order of the machine's direction list; the arrays of the
// last, baseline and previous measurements of one report hold the same
// directions in the same order. Amplitudes and levels are in the record's
// UnitCode and DetectionCode (metric), frequencies in Hz.

// DefectKind: row number 1..34 of a defect frequency.
namespace DefectKind {
constexpr qint16 ShaftSpeed = 1;  // 1X, 2 and 3 its multiples
constexpr qint16 LowFrequency = 4;
constexpr qint16 LineFrequency = 5;
constexpr qint16 LineFrequencyX2 = 6;
constexpr qint16 RotorBarPass = 7;
constexpr qint16 PolePass = 8;
constexpr qint16 Belt = 9;
constexpr qint16 GearMesh = 10;
constexpr qint16 FirstBearing = 11; // six rows per bearing, four bearings
constexpr qint16 Count = 34;
} // namespace DefectKind

// DataChoice: which measurement of each direction a run diagnoses.
namespace DataChoice {
constexpr quint8 Last = 0;
constexpr quint8 Baseline = 1;
constexpr quint8 Previous = 2;
} // namespace DataChoice

// The name of a defect row that does not apply to the direction.
inline const QString NotApplicableDefect = QStringLiteral("***");

// The Change of a highest line that has no counterpart.
constexpr float NoCounterpartChange = -9999.9f;

constexpr int HighestLineCount = 20;

struct DiagnosisDefectRow
{
    qint16 Kind = 0;
    QString Name;          // "***" when the defect does not apply
    QString BearingName;   // bearing type of the bearing rows, else empty
    float Warning = 0;     // band levels: 9999 when the overall level is 9999
    float Danger = 0;
    float Amplitude = 0;   // 0 when not applicable
    float Frequency = 0;   // Hz; 0 when not applicable
    qint16 State = 0;      // AlarmState
    bool ValueFound = false; // taken from a spectral peak or a band
};

struct DiagnosisPeakLine
{
    QString Label;        // defect name, "[X n] name", "[X 0.5] name", and " (multiplier)"; empty when none fits
    qint16 Kind = 0;      // defect row of the label; 0 none
    float Amplitude = 0;
    float Frequency = 0;  // Hz
    float Order = 1;      // 1, n or 0.5
    float Warning = 0;
    float Danger = 0;
    qint16 State = 0;
    float Change = 0;     // percent against the baseline or previous line; NoCounterpartChange for none
};

struct DiagnosisResultRecord
{
    bool Valid = false;   // the measurement was read and its 34 rows computed
    qint32 PlantID = 0;
    qint32 MachineID = 0;
    qint32 PointID = 0;
    qint32 DirectionID = 0;
    QString PlantName;
    QString MachineName;
    QString PointName;
    QString DirectionName;
    double MeasDate = 0;
    qint32 UnitCode = 0;
    quint8 DetectionCode = 0; // 0 RMS, 1 Peak, 2 P-P
    QString UnitName;
    QString DetectionName;
    float OverallW = 0;
    float OverallD = 0;
    float OverallValue = 0;
    qint16 OverallState = 0;
    float OverallWg = 0;
    float OverallDg = 0;
    float BCValue = 0;
    qint16 BCState = 0;
    float EnvelopeW = 0;  // 9999 where the stored level is 0
    float EnvelopeD = 0;
    float EnvelopeValue = 0; // the direction's newest envelope value, gE (last measurement only)
    qint16 EnvelopeState = 0;
    float NominalSpeed = 0; // the point's defined shaft speed, Hz
    float MeasSpeed = 0;
    float SavedSpeed = 0;
    qint32 SpeedSource = 0; // ShaftSpeedSource
    float BandWidth = 0;    // line spacing, Hz
    qint32 NoLines = 0;
    SpectrumLineArray Spectrum;
    qint32 HighestLine = 0;
    bool PeakListStored = false;
    std::array<DiagnosisDefectRow, DefectKind::Count> Defects; // Defects[k - 1] is kind k
    std::array<DiagnosisPeakLine, HighestLineCount> HighestLines;
    QString Comment;

    DiagnosisDefectRow &Defect(qint16 kind) { return Defects[size_t(kind - 1)]; }
    const DiagnosisDefectRow &Defect(qint16 kind) const { return Defects[size_t(kind - 1)]; }
};

using DiagnosisResults = std::vector<DiagnosisResultRecord>;
