/*
 * Converts narrow-band definitions between their stored slots and the flat text grid of the band
 * editor, and derives alarm levels from a baseline spectrum. Grid row r belongs to slot index r -
 * 1, because row 0 holds the headers. FillBandGrid writes stored slots as text and
 * BandSlotsFromGrid reads them back, both using the same reference table and units so that labels
 * and levels match. For automatic alarms, SetBandAlarmsFromBaseline first computes one metric
 * value per slot, then ApplyBaselineBandLevels turns these values into Warning and Danger texts.
 * Neither step stores anything in the database.
 */
#include "spectrum/bandgrid.h"

#include "common/messages.h"
#include "database/measurementsettings.h"
#include "database/spectrumstore.h"
#include "spectrum/bandreference.h"
#include "spectrum/bandtrend.h"

#include <algorithm>
#include <cmath>

namespace {

// The index is not checked: row must be 0 to 32 and column 0 to 12. Row 2, column 4 is entry 13 *
// 2 + 4 = 30.
QString &Cell(BandGridTexts &grid, int row, int column)
{
    return grid[size_t(BandGridCellIndex(row, column))];
}

const QString &Cell(const BandGridTexts &grid, int row, int column)
{
    return grid[size_t(BandGridCellIndex(row, column))];
}

// The texts of an empty slot in columns 1..12.
const QStringList &EmptySlotFields()
{
    // Index 0 belongs to column 1, so a full row reads entry c - 1 for column c: "No" falls on
    // Active and the two "-1" texts on CalcID and SpeedID.
    static const QStringList fields{QString(), QString(), QString(), QString(), QString(), QString(),
                                    QString(), QString(), QString(), QStringLiteral("No"), QStringLiteral("-1"),
                                    QStringLiteral("-1")};
    return fields;
}

} // namespace

bool BandCopyBufferHasText()
{
    for (const QString &text : BandCopyBuffer)
        if (!text.trimmed().isEmpty())
            return true;
    return false;
}

QStringList BandSpeedCalcTexts()
{
    // The position in this list is the stored SpeedCalcID, which FillBandGrid uses as an index.
    // Reordering the texts would relabel bands already stored.
    return {QStringLiteral("Calculated"), QStringLiteral("Defined"), QStringLiteral("Mesured")};
}

QStringList BandGapChoices()
{
    return {QStringLiteral("0.0"),  QStringLiteral("1.0"),  QStringLiteral("3.0"), QStringLiteral("5.0"),
            QStringLiteral("10.0"), QStringLiteral("20.0"), QStringLiteral("50.0")};
}

QString ItemAt(const QStringList &items, int position)
{
    return position >= 0 && position < items.size() ? items.at(position) : QString();
}

void FillBandGridHeaders(BandGridTexts &grid)
{
    using namespace BandGridColumn;
    Cell(grid, 0, Key) = QStringLiteral("Empty");
    Cell(grid, 0, Type) = GetMessageText(QStringLiteral("Type"), 533);
    Cell(grid, 0, Name) = GetMessageText(QStringLiteral("Band name"), 9076);
    Cell(grid, 0, Reference) = GetMessageText(QStringLiteral("Frequency"), 374);
    Cell(grid, 0, Frequency) = GetMessageText(QStringLiteral("Value"), 162) + QStringLiteral("(Hz)");
    Cell(grid, 0, Multiply) = GetMessageText(QStringLiteral("Multiply"), 9077);
    Cell(grid, 0, Gap) = GetMessageText(QStringLiteral("Gap"), 558) + QStringLiteral("(Hz)");
    Cell(grid, 0, Warning) = GetMessageText(QStringLiteral("War"), 0);
    Cell(grid, 0, Danger) = GetMessageText(QStringLiteral("Dan"), 0);
    Cell(grid, 0, Active) = GetMessageText(QStringLiteral("Active"), 9078);
    Cell(grid, 0, CalcID) = QStringLiteral("CalcID");
    Cell(grid, 0, SpeedID) = QStringLiteral("SpeedID");
    // Slot numbers are written only here; FillBandGrid starts at the Key column and leaves column
    // 0 alone.
    for (int r = 1; r < BandGridRows; ++r)
        Cell(grid, r, Slot) = QString::number(r);
}

QString BandLevelText(float stored, const AlarmLevelUnits &units)
{
    if (units.Metric)
        return BandNumberText(stored, 2);
    return BandNumberText(AlarmLevelShown(stored, AlarmQuantity::Overall, units), 3);
}

float BandLevelFromText(const QString &text, const AlarmLevelUnits &units, const float *loaded)
{
    // Compares texts, not numbers, to detect an untouched level. In metric units a stored 4.567 is
    // shown as "4.57"; while the cell still reads "4.57" the result is 4.567, and without this
    // test each save would replace it with the rounded 4.57.
    if (loaded != nullptr && text == BandLevelText(*loaded, units))
        return *loaded;
    const float shown = ReadBandNumber(text);
    if (units.Metric)
        return shown;
    return AlarmLevelStored(shown, AlarmQuantity::Overall, units);
}

void FillBandGrid(BandGridTexts &grid, const NarrowBandSlots &bandSlots, const BandReferenceTable &table,
                  const AlarmLevelUnits &units)
{
    using namespace BandGridColumn;
    for (int r = 1; r < BandGridRows; ++r) {
        const NarrowBandDefinition &d = bandSlots[size_t(r - 1)];
        // An ID of 0 marks a slot without a stored row, whatever its other fields hold.
        if (d.ID == 0) {
            Cell(grid, r, Key) = QStringLiteral("0");
            for (int c = Type; c <= SpeedID; ++c)
                Cell(grid, r, c) = EmptySlotFields().at(c - 1);
            // Has to follow the loop, which has just blanked this cell along with the other
            // columns.
            Cell(grid, r, Frequency) = QStringLiteral("0.0");
            continue;
        }
        Cell(grid, r, Key) = QString::number(d.ID);
        // A code outside 0 to 2, such as -1, gives an empty text through ItemAt, while the hidden
        // CalcID column still keeps the number.
        Cell(grid, r, Type) = ItemAt(BandSpeedCalcTexts(), d.SpeedCalcID);
        Cell(grid, r, Name) = d.BandName;
        Cell(grid, r, Reference) = table.Row(d.SpeedTypeID).Label;
        Cell(grid, r, Multiply) = BandNumberText(d.Multiply, 3);
        Cell(grid, r, Gap) = BandNumberText(d.Gap, 1);
        Cell(grid, r, Warning) = BandLevelText(d.Warning, units);
        Cell(grid, r, Danger) = BandLevelText(d.Danger, units);
        Cell(grid, r, Active) = d.BandEnable ? QStringLiteral("Yes") : QStringLiteral("No");
        Cell(grid, r, CalcID) = QString::number(d.SpeedCalcID);
        Cell(grid, r, SpeedID) = QString::number(d.SpeedTypeID);
        // Code -1 means that no reference is chosen and is shown as "0.00". Codes 1 to 32 show the
        // table's frequency before Multiply is applied.
        if (d.SpeedTypeID == -1)
            Cell(grid, r, Frequency) = BandNumberText(0, 2);
        else if (d.SpeedTypeID >= 1 && d.SpeedTypeID <= BandReferenceTable::RowCount)
            Cell(grid, r, Frequency) = BandNumberText(table.Frequency(d.SpeedTypeID), 2);
    }
}

NarrowBandDefinition BandSlotFromGrid(const BandGridTexts &grid, int row, const BandReferenceTable &table,
                                      const AlarmLevelUnits &units, const NarrowBandDefinition *loaded)
{
    using namespace BandGridColumn;
    // The ID is not taken from the Key column; it keeps the default of a new NarrowBandDefinition.
    NarrowBandDefinition d;
    const QString &name = Cell(grid, row, Name);
    d.BandName = name.trimmed().isEmpty() ? QStringLiteral("-") : name;
    d.Multiply = ReadBandNumber(Cell(grid, row, Multiply));
    d.Gap = ReadBandNumber(Cell(grid, row, Gap));
    d.Warning = BandLevelFromText(Cell(grid, row, Warning), units, loaded != nullptr ? &loaded->Warning : nullptr);
    d.Danger = BandLevelFromText(Cell(grid, row, Danger), units, loaded != nullptr ? &loaded->Danger : nullptr);
    d.BandEnable = Cell(grid, row, Active) == QLatin1String("Yes");
    const float code = ReadBandNumber(Cell(grid, row, CalcID));
    // Clamped before the cast because converting an out-of-range float to an integer is undefined.
    // A typed 40000 becomes 32767.
    d.SpeedCalcID = qint16(std::clamp(std::nearbyint(code), -32768.0f, 32767.0f));
    // Taken from the visible reference name, not from the hidden SpeedID column, so `table` has to
    // carry the same labels as the one the grid was filled from.
    d.SpeedTypeID = qint16(table.FindLabel(Cell(grid, row, Reference)));
    return d;
}

NarrowBandSlots BandSlotsFromGrid(const BandGridTexts &grid, const BandReferenceTable &table,
                                  const AlarmLevelUnits &units, const NarrowBandSlots *loaded)
{
    NarrowBandSlots bandSlots;
    // `loaded` has to hold the slots this grid was filled from, in the same order, since each row
    // compares its level texts with the slot at its own position.
    for (int r = 1; r < BandGridRows; ++r)
        bandSlots[size_t(r - 1)] =
            BandSlotFromGrid(grid, r, table, units, loaded != nullptr ? &(*loaded)[size_t(r - 1)] : nullptr);
    return bandSlots;
}

void EmptyBandGridCells(BandGridTexts &grid, int top, int left, int bottom, int right)
{
    using namespace BandGridColumn;
    // Clamping protects the header row and the slot-number column. A selection lying wholly
    // outside gives an empty range, and nothing is changed.
    top = std::max(top, 1);
    left = std::max(left, 1);
    bottom = std::min(bottom, BandGridRows - 1);
    right = std::min(right, BandGridColumns - 1);
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            Cell(grid, r, c) = EmptySlotFields().at(c - left);
            if (c == Type || c == Reference) {
                Cell(grid, r, CalcID) = QStringLiteral("-1");
                Cell(grid, r, SpeedID) = QStringLiteral("-1");
            }
        }
    }
}

void AutomaticBandLevels(float baselineValue, QString &warning, QString &danger)
{
    // Very small baselines get fixed levels, since multiplying them would give texts near "0.00"
    // or two equal ones. A baseline of 0.005 gives "0.02" and "0.03", and one of 2.0 gives "2.60"
    // and "3.40".
    if (baselineValue < 0.01f) {
        warning = BandNumberText(0.02, 2);
        danger = BandNumberText(0.03, 2);
        return;
    }
    warning = BandNumberText(double(baselineValue) * 1.3, 2);
    danger = BandNumberText(double(baselineValue) * 1.7, 2);
}

BaselineBandResult SetBandAlarmsFromBaseline(DbConnection &db, const BandGridTexts &grid, qint32 machineId,
                                             qint32 pointId, qint32 directionId, std::array<float, BandSlotCount> &values)
{
    // Filled before the first return, so on every failure the caller finds -1 throughout and
    // ApplyBaselineBandLevels would change no cell.
    values.fill(-1.0f);
    const auto baseline = GetBaselineDataID(db, directionId);
    if (!baseline || *baseline == 0)
        return BaselineBandResult::NoBaseline;
    BandUnit unit;
    if (!ReadBandUnit(db, directionId, unit))
        return BaselineBandResult::HeaderUnreadable;
    StoredSpectrum stored;
    stored.HighestLine = 0;
    if (!ReadSpectrumData(db, *baseline, stored))
        return BaselineBandResult::NoBaseline;

    BandReferenceTable table;
    // The speed estimate in Hz is the line spacing times the one-based number of the highest line:
    // spacing 0.5 and HighestLine 49 give 0.5 * 50 = 25. The clamp on the next line keeps the
    // conversion to qint32 in range. FillBandFrequency uses the estimate only when the machine's
    // stored speed is 0.
    const double estimate = std::nearbyint(double(stored.LineSpacing) * (stored.HighestLine + 1));
    GetBandFrequency(db, machineId, pointId, table, qint32(std::clamp(estimate, -2.0e9, 2.0e9)));

    BandSpectrum spectrum;
    // Points into `stored`, which therefore has to live until the last EvaluateBand call below.
    spectrum.Lines = &stored.Lines;
    spectrum.LineSpacing = stored.LineSpacing;
    spectrum.Unit = unit.Unit;
    spectrum.Detection = unit.Detection;
    spectrum.SavedSpeed = ReadSavedSpeed(db, *baseline);

    using namespace BandGridColumn;
    for (int s = 1; s <= BandSlotCount; ++s) {
        // Reads the hidden code column, unlike BandSlotFromGrid, which looks the label up. An
        // editor that changes the reference name has to keep SpeedID in step, or the band is
        // evaluated on the former reference.
        const float t = std::nearbyint(ReadBandNumber(Cell(grid, s, SpeedID)));
        if (t < 1 || t > BandReferenceTable::RowCount)
            continue;
        BandParameters band;
        band.Multiply = ReadBandNumber(Cell(grid, s, Multiply));
        band.Gap = ReadBandNumber(Cell(grid, s, Gap));
        // The band centre is the reference frequency times Multiply: 25 Hz with a multiplier of 2
        // gives 50 Hz.
        band.Freq = table.Frequency(int(t)) * band.Multiply;
        band.DefectNo = qint16(t);
        // The point's shaft speed goes along for every band, whichever reference the band itself
        // uses.
        band.ShaftSpeed = table.Frequency(BandSpeedType::PointShaftSpeed);
        values[size_t(s - 1)] = EvaluateBand(band, spectrum, BandCentreRule::Alarms).Value;
    }
    return BaselineBandResult::Evaluated;
}

void ApplyBaselineBandLevels(BandGridTexts &grid, const std::array<float, BandSlotCount> &values,
                             const AlarmLevelUnits &units)
{
    for (int s = 1; s <= BandSlotCount; ++s) {
        const float v = values[size_t(s - 1)];
        // Exact comparison is sound because -1 is assigned as a marker and is exactly
        // representable. Skipped slots keep the levels already in the grid.
        if (v == -1.0f)
            continue;
        QString &warning = Cell(grid, s, BandGridColumn::Warning);
        QString &danger = Cell(grid, s, BandGridColumn::Danger);
        AutomaticBandLevels(v, warning, danger);
        // AutomaticBandLevels writes metric texts with two decimals, and these rounded numbers are
        // what gets converted. For a velocity value of 10, "13.00" and "17.00" become 13 / 25.4 =
        // "0.512" and 17 / 25.4 = "0.669".
        if (!units.Metric) {
            warning = BandLevelText(ReadBandNumber(warning), units);
            danger = BandLevelText(ReadBandNumber(danger), units);
        }
    }
}
