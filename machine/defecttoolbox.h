#pragma once

#include "common/usersettings.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The defect-frequency toolbox's rules: its tree nodes as the spectrum window
// hands them over, the families of the defect-frequency table, the harmonic
// and sideband counts with their limits and settings, and the program-wide
// flags it shares with the spectrum windows.

// True when the sidebands of bearing frequencies are spaced at the bearing's
// cage frequency (FTF) instead of the shaft speed. The toolbox sets it (False
// each time it loads); a spectrum window passes it to BuildDefectTable.
inline bool SidebandBaseFTF = false;
// While False the toolbox ignores changes of its contact-angle up-down: a
// spectrum window clears it while it writes the up-down (UpDateAngle).
inline bool AngleChangeEnabled = true;

// One node of the toolbox's tree. Family nodes have an empty Parent and keys
// "SPED", "ELEC", "BELT", "MULT", "BEAR", "GEAR"; entry nodes "D" + entry
// number under their family. Tag is the node's character in the owner's
// DefectCursorType (families 1..6, entry e at e + 6).
struct DefectToolNode
{
    QString Key;
    QString Parent;
    QString Text;
    int Tag = 0;
    bool Checked = false;
};

// The entry number written after the first character of a key; 0 for the
// family keys and anything else.
int EntryNumberOfKey(const QString &key);
// Family 1..6 of table entry e (1-3 shaft speeds, 4-6 motor, 7 belt, 8-12
// multipliers, 13-28 bearings, 29 on gears); 0 for e below 1.
int ToolboxFamilyOfEntry(int entry);
// The bearing 1..4 of a bearing entry (13..28); 0 otherwise.
int ToolboxBearingOfEntry(int entry);

// The counts and limits of a family as the toolbox shows them (from
// ProgramSettings). A family without sidebands (shaft speeds) has no
// sideband setting and a limit of 0; family 0 gives an empty record.
struct ToolboxFamilyCounts
{
    int ModeHeight = 0;     // 1, or 2 for the bearings
    int HarmonicLimit = 0;
    int Harmonics = 0;
    const WholeKey *HarmonicSetting = nullptr; // where the count is stored
    int SidebandLimit = 0;
    int Sidebands = 0;
    const WholeKey *SidebandSetting = nullptr;
};
ToolboxFamilyCounts ToolboxCounts(int family);
// Stores a family's harmonic (or sideband) count in ProgramSettings and in its
// user setting. Nothing for entry 0, nor a sideband count of the
// shaft speeds.
void StoreToolboxHarmonics(int entry, int value);
void StoreToolboxSidebands(int entry, int value);

// The frequency in Hz a tree node's text shows: the text after the first "="
// up to the unit text, read as the tree wrote it ("0.0000" Hz or "#,##0.0"
// RPM, divided by 60). Empty when the text has no "=" or no number there.
std::optional<float> TreeNodeFrequency(const QString &text, bool inHz, const QString &hzText,
                                       const QString &rpmText);
