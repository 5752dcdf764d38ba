#pragma once

#include "common/programsettings.h"
#include "spectrum/defecttable.h"

#include <QString>
#include <functional>
#include <vector>

// Which defect-frequency marks a spectrum window draws, held as a text of "0"
// and "1" (DefectCursorType): positions 1..6 switch the families (shaft speeds,
// electrical motor, belt, multiples, bearings, gears), position 6 + i the
// harmonics and sidebands of table entry i. Positions count from 1.

// A new window's text: 256 characters "0".
QString InitialDefectCursorType();
// True when position `bit` is "1"; false below 1 or beyond the end.
bool GetBitFromDefectCursor(const QString &defectCursorType, int bit);
// Sets position `bit` only when 1 <= bit < length (position = length is kept).
void SetBitFromDefectCursor(QString &defectCursorType, int bit, bool value);

// Family (1..6) of table entry `index`; 0 for index 0 or below.
int DefectFamilyOf(int index);

// One mark: a vertical line at Frequency from the curve up to the label,
// DrawStyle 1 dashed (fundamentals, harmonics) or 2 dotted (sidebands).
struct DefectMark
{
    float Frequency = 0;
    QString Label;
    int DrawStyle = 1;
};

// The marks switched on in `defectCursorType` for the shown range [start, end]
// (Hz), in drawing order: the family pass, then the entry pass. Harmonic counts
// (NoHarm…) and sideband counts (NoSide…) come from `settings`. `snapBearing`
// moves a bearing frequency onto its peak (may be empty: no move). Fundamentals
// of the family pass and harmonics need start < f < end; every mark needs
// start <= f <= end. An empty range (start >= end) gives no mark.
std::vector<DefectMark> BuildDefectMarks(const DefectFrequencyTable &table, const QString &defectCursorType,
                                         float start, float end, const ProgramSettingsRecord &settings,
                                         const std::function<float(float)> &snapBearing);

// ---------------------------------------------------------------- defect tree

// One node of the bearing toolbox's tree. Family nodes have an empty Parent.
struct DefectTreeNode
{
    QString Key;    // "SPED", "ELEC", "BELT", "MULT", "BEAR", "GEAR" or "D" + entry number
    QString Parent; // family key of an entry node
    QString Text;
    int Tag = 0;    // position in DefectCursorType
    bool Checked = false;
};

// Label of an entry frequency: "0.0000 Hz", or with the CPM display
// "#,##0.0 RPM" of f × 60.
QString LbLFreq(float frequency, bool inHz, const QString &hzText, const QString &rpmText);

// The speed-source word of the shaft-speeds caption: the first of measured (319
// "Measured"), calculated (318 "Calculated"), saved (8044 "Saved") that equals
// `cursorSpeed` exactly, else 320 "Defined".
QString SpeedSourceWord(float cursorSpeed, float measured, float calculated, float saved);

// The tree nodes, families in table order each followed by its shown entries;
// a family without any shown entry is left out. `speedWord` goes into the
// shaft-speeds caption as " [word]".
std::vector<DefectTreeNode> BuildDefectTree(const DefectFrequencyTable &table, const QString &defectCursorType,
                                            const QString &speedWord, bool inHz, const QString &hzText,
                                            const QString &rpmText);
