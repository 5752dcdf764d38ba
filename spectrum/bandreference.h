#pragma once

#include "database/hierarchyrecords.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class DbConnection;

// The reference frequencies narrow bands are centred on (BandSpeedType codes
// 1 to 30), built for one machine and point from its kinematics.
//
// Numbers that travel as text between the band windows (reference frequencies,
// the band editor's cells, the band list's hidden columns) are written with a
// decimal point and read with ReadBandNumber, which takes a decimal comma
// alike.

// BandSpeedType codes with a rule of their own in the band evaluations.
namespace BandSpeedType {
constexpr qint16 LineFrequency = 8;
constexpr qint16 PolePass = 9;
constexpr qint16 PointShaftSpeed = 12;
constexpr qint16 Fixed1Hz = 30;
} // namespace BandSpeedType

// The leading decimal number of a text after every "," is taken as ".":
// "12,5" gives 12.5, "1.5.2" 1.5; an empty or non-numeric text gives 0.
float ReadBandNumber(const QString &text);
// A number with `decimals` decimals and a decimal point, halves away from zero.
QString BandNumberText(double value, int decimals);

struct BandReferenceRow
{
    QString Label;         // empty: the reference does not apply here
    QString FrequencyText; // Hz, three decimals ("1.00" for the fixed 1 Hz); may be empty
};

// Rows 1 to 32; the row number is the BandSpeedType code. Rows 31 and 32 stay empty.
class BandReferenceTable
{
public:
    static constexpr int RowCount = 32;

    // Row `code` (1..32); an empty row for any other code.
    const BandReferenceRow &Row(int code) const;
    BandReferenceRow &Row(int code);
    // The frequency of row `code`, Hz; 0 for an empty text or a code outside 1..32.
    float Frequency(int code) const;
    // The first row (1..32) whose label equals `label` exactly (case-sensitive);
    // -1 for an empty label, 0 when no row has it.
    int FindLabel(const QString &label) const;
    // The labels that are not blank, in row order (what the band editor offers).
    QStringList Labels() const;
    void Clear();

private:
    std::array<BandReferenceRow, RowCount + 1> m_rows; // [0] stays empty
};

// Fills `table` for machine `machineId` and point `pointId` of the current
// measurement database: shaft speeds (1, 2), the five multipliers (3..7), line
// (8), pole-pass (9), rotor-bar-pass (10) and belt (11) frequencies, the
// point's shaft speed (12), its gear mesh (13), the defect frequencies FTF,
// BSF, BPFI, BPFO of its four bearings (14..29) and the fixed 1 Hz (30).
// `fallbackSpeed` (Hz) replaces a stored primary speed of exactly 0 for this
// call (not for the gear-mesh row). A machine key of 0 or less leaves the
// table untouched; a missing machine leaves rows 1 to 11 empty, a missing
// point rows 13 to 29. Never fails.
void GetBandFrequency(DbConnection &db, qint32 machineId, qint32 pointId, BandReferenceTable &table,
                      qint32 fallbackSpeed);

// What GetBandFrequency reads of the machine and the point, read once where
// several directions of a point fill the table with their own fallback speeds.
struct BandFrequencyInputs
{
    qint32 MachineID = 0;
    bool HasMachine = false, HasPoint = false, HasBearings = false;
    MachineKinematicsRecord Machine;
    PointSpeedRecord Point;
    PointBearings Bearings;
};
BandFrequencyInputs ReadBandFrequencyInputs(DbConnection &db, qint32 machineId, qint32 pointId);
// GetBandFrequency on inputs already read.
void FillBandFrequency(const BandFrequencyInputs &in, BandReferenceTable &table, qint32 fallbackSpeed);
