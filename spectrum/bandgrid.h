#pragma once

#include "common/alarmlevels.h"
#include "database/narrowband.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>

class BandReferenceTable;
class DbConnection;

// The texts of the band definition editor's grid as the band commands read and
// write them: 33 rows (row 0 the headers, rows 1..32 the slots) of 13 columns,
// cell (r, c) at index 13 r + c.
//
// Columns: 0 slot number, 1 the row's ID (shown only), 2 speed-calculation
// text, 3 band name, 4 reference name, 5 reference frequency (shown only),
// 6 Multiply, 7 Gap, 8 Warning, 9 Danger, 10 "Yes"/"No", 11 SpeedCalcID and
// 12 SpeedTypeID as decimal texts (hidden).

namespace BandGridColumn {
constexpr int Slot = 0, Key = 1, Type = 2, Name = 3, Reference = 4, Frequency = 5, Multiply = 6, Gap = 7,
              Warning = 8, Danger = 9, Active = 10, CalcID = 11, SpeedID = 12;
} // namespace BandGridColumn

constexpr int BandGridColumns = 13;
constexpr int BandGridRows = BandSlotCount + 1;
constexpr int BandGridCells = BandGridRows * BandGridColumns; // 429

constexpr int BandGridCellIndex(int row, int column)
{
    return row * BandGridColumns + column;
}

using BandGridTexts = std::array<QString, BandGridCells>;

// The band copy buffer: 430 texts laid out by cell index (entry 429 is never
// written), shared by every band editor for as long as the program runs.
using BandCopyBufferTexts = std::array<QString, BandGridCells + 1>;
inline BandCopyBufferTexts BandCopyBuffer;
// True when the buffer holds a cell whose trimmed text is not empty.
bool BandCopyBufferHasText();

// The speed-calculation texts in code order (0, 1, 2).
QStringList BandSpeedCalcTexts();
// The gap choices of the editor's list.
QStringList BandGapChoices();
// The text of `items` at `position`; empty outside the list.
QString ItemAt(const QStringList &items, int position);

// Header row and slot numbers.
void FillBandGridHeaders(BandGridTexts &grid);
// A band level as the grid shows it. Levels are stored in the metric unit of
// the direction's AlarmUnit; under imperial units (units.Metric false) they
// are shown through the one level rule (AlarmLevelShown, overall quantity:
// velocity and displacement divided by 25.4, acceleration as it is) with three
// decimals, in metric with two.
QString BandLevelText(float stored, const AlarmLevelUnits &units);
// The stored level of a level text (its leading number). A text that still
// reads as BandLevelText(*loaded) gives *loaded back, so that a level nobody
// touched keeps its stored value through the shown form.
float BandLevelFromText(const QString &text, const AlarmLevelUnits &units, const float *loaded = nullptr);

// Slot rows 1..32 from the stored slots. A slot without a row (ID 0) shows the
// empty-slot texts ("0" key, "0.0" frequency, "No", "-1" codes); a stored row
// shows its texts, with the reference name and its frequency (format "0.00")
// from `table`, and its levels in the form of `units` (BandLevelText).
void FillBandGrid(BandGridTexts &grid, const NarrowBandSlots &bandSlots, const BandReferenceTable &table,
                  const AlarmLevelUnits &units = {});

// The slot of grid row `row` as the save stores it: name "-" when blank,
// numbers from their leading number (decimal comma or point), levels back to
// their stored form (BandLevelFromText, against the slot `loaded` when given),
// "Active" only for exactly "Yes", SpeedCalcID from column 11 (0 when empty),
// SpeedTypeID from the reference name looked up in `table` (-1 empty, 0 unknown).
NarrowBandDefinition BandSlotFromGrid(const BandGridTexts &grid, int row, const BandReferenceTable &table,
                                      const AlarmLevelUnits &units = {}, const NarrowBandDefinition *loaded = nullptr);
NarrowBandSlots BandSlotsFromGrid(const BandGridTexts &grid, const BandReferenceTable &table,
                                  const AlarmLevelUnits &units = {}, const NarrowBandSlots *loaded = nullptr);

// Empties the cells of rows top..bottom and columns left..right (1..12) with
// the empty-slot texts taken in selection order (nine empty fields, "No",
// "-1", "-1"). An emptied Type or reference cell also resets both hidden code
// columns, so that no code outlives its text.
void EmptyBandGridCells(BandGridTexts &grid, int top, int left, int bottom, int right);

// Levels set from a baseline band value: below 0.01 the texts "0.02" and
// "0.03", otherwise value × 1.3 and × 1.7 with two decimals.
void AutomaticBandLevels(float baselineValue, QString &warning, QString &danger);

// What SetBandAlarmsFromBaseline found.
enum class BaselineBandResult : qint16 {
    Evaluated = 0,       // every slot evaluated
    HeaderUnreadable = 1, // the baseline measurement's direction settings could not be read
    NoBaseline = 2,      // no baseline spectrum, or its lines could not be read
};

// Evaluates every slot of `grid` (unsaved texts included) on the direction's
// baseline spectrum (BandCentreRule::Alarms) with a reference table built for
// the machine and point with the baseline's speed estimate. `values` gets one
// value per slot 1..32 (index 0..31), -1 for a slot without a reference row
// (column 12 below 1 or above 32).
BaselineBandResult SetBandAlarmsFromBaseline(DbConnection &db, const BandGridTexts &grid, qint32 machineId,
                                             qint32 pointId, qint32 directionId, std::array<float, BandSlotCount> &values);

// Writes the automatic levels of every slot whose value is not -1 into
// columns 8 and 9, in the form of `units` (the values are metric).
void ApplyBaselineBandLevels(BandGridTexts &grid, const std::array<float, BandSlotCount> &values,
                             const AlarmLevelUnits &units = {});
