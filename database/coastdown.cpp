/*
 * Reads coast-down records: the key of the earliest one, the header with the names above it, and
 * its curve of speed, amplitude and phase. The unit code found in the header is what the caller
 * hands on when reading the points, since amplitudes are converted while the blob is decoded. The
 * decoding works without a database, on a blob and a line count alone.
 */
#include "database/coastdown.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"

#include <algorithm>

// The inner joins demand the whole chain from direction to plant, so a record with a missing
// parent gives false, just like an unknown key or a failed read. In these cases `h` is not
// touched.
bool ReadRunOutHeader(DbConnection &db, qint32 dataId, RunOutHeader &h)
{
    // Four of the tables have a column Name; the aliases keep them apart when the row is read by
    // column name.
    const auto rows = MeasurementSelect(db, 
        Adapted(db, QStringLiteral(
                        "SELECT Data.MeasDate, Data.UnitCode, Data.AverageCode, Plant.PlantID, Machine.MachineID, "
                        "Point.PointID, Direction.DirectionID, Plant.Name AS PlName, Machine.Name AS MaName, "
                        "Point.Name AS PoName, Direction.Name AS DiName FROM Data INNER JOIN Direction ON "
                        "Direction.DirectionID = Data.DirectionID INNER JOIN Point ON Point.PointID = Direction.PointID "
                        "INNER JOIN Machine ON Machine.MachineID = Point.MachineID INNER JOIN Plant ON "
                        "Plant.PlantID = Machine.PlantID WHERE Data.DataID = ?")),
        {dataId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    TakeIf(h.MeasDate, row.Double(QStringLiteral("MeasDate")));
    TakeIf(h.PlantName, row.Text(QStringLiteral("PlName")));
    TakeIf(h.MachineName, row.Text(QStringLiteral("MaName")));
    TakeIf(h.PointName, row.Text(QStringLiteral("PoName")));
    TakeIf(h.DirectionName, row.Text(QStringLiteral("DiName")));
    TakeIf(h.UnitCode, row.Long(QStringLiteral("UnitCode")));
    TakeIf(h.AverageCode, row.Long(QStringLiteral("AverageCode")));
    // Both texts derive from the codes taken just above, so they must follow them.
    h.UnitText = UnitTextByCode(h.UnitCode);
    h.DetectionText = DetectionText(h.AverageCode);
    TakeIf(h.PlantID, row.Long(QStringLiteral("PlantID")));
    TakeIf(h.MachineID, row.Long(QStringLiteral("MachineID")));
    TakeIf(h.PointID, row.Long(QStringLiteral("PointID")));
    TakeIf(h.DirectionID, row.Long(QStringLiteral("DirectionID")));
    return true;
}

bool ReadRunOutPoints(DbConnection &db, qint32 dataId, qint32 unitCode, RunOutPoints &p)
{
    const auto rows = MeasurementSelect(db, Adapted(db, QStringLiteral("SELECT NoLines, SpecData FROM Data WHERE DataID = ?")),
                                {dataId});
    if (!rows || rows->IsEmpty())
        return false;
    const MeasurementRow row(*rows, 0);
    const auto noLines = row.Long(QStringLiteral("NoLines"));
    const auto blob = row.Bytes(QStringLiteral("SpecData"));
    // Each line takes three stored values, hence the limit of a third. The check comes first
    // because the count sizes the arrays; 0 lines pass and give an empty curve.
    if (!noLines || !blob || *noLines < 0 || *noLines > MaxStoredValues / 3)
        return false;
    DecodeRunOutPoints(*blob, *noLines, unitCode, p);
    return true;
}

void DecodeRunOutPoints(const QByteArray &blob, qint32 noLines, qint32 unitCode, RunOutPoints &p)
{
    const qint32 n = std::max<qint32>(0, noLines);
    p.NoLines = n;
    p.Stored = blob;
    // One element more than there are lines: with n = 2 the points are at 0 and 1, and element 2
    // stays 0.
    p.Speeds.assign(static_cast<size_t>(n) + 1, 0.0f);
    p.Amplitudes.assign(static_cast<size_t>(n) + 1, 0.0f);
    p.Phases.assign(static_cast<size_t>(n) + 1, 0.0f);
    p.MissingValues = 0;
    // Whole 4-byte values only; 26 bytes hold 6, and the last 2 bytes are ignored.
    const qsizetype held = blob.size() / 4;
    // A value beyond the blob is counted and leaves its target at 0. One that is stored but not
    // finite also becomes 0, yet is not counted as missing.
    auto value = [&](qsizetype i, float &target) {
        if (i >= held) {
            ++p.MissingValues;
            return false;
        }
        const float v = StoredFloatAt(blob.constData(), i);
        target = std::isfinite(v) ? v : 0.0f;
        return true;
    };
    // Line j uses values 3j, 3j+1 and 3j+2. With n = 3 and 28 bytes, 7 values are held: the third
    // line gets its speed from value 6, while 7 and 8 are missing.
    for (qint32 j = 0; j < n; ++j) {
        const size_t e = static_cast<size_t>(j);
        // The speed has to be decoded first, as the amplitude's conversion uses it.
        value(3 * qsizetype(j), p.Speeds[e]);
        float amplitude = 0;
        if (value(3 * qsizetype(j) + 1, amplitude)) {
            p.Amplitudes[e] = ConvertLineAmplitude(amplitude, p.Speeds[e], unitCode, 0, 1.0f);
            if (p.Amplitudes[e] >= p.LargestAmplitude)
                p.LargestAmplitude = p.Amplitudes[e];
        }
        value(3 * qsizetype(j) + 2, p.Phases[e]);
    }
}

std::optional<qint32> FirstCoastDownRecord(DbConnection &db)
{
    // "+MeasDate" keeps the date index from serving the order: walking it
    // would read every row for its kind, where the kind index holds them all.
    const auto rows = MeasurementSelect(
        db, Adapted(db, QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = ? ORDER BY +MeasDate, DataID")), {1});
    // No coast-down and a failed read both give nullopt.
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    const auto id = MeasurementRow(*rows, 0).Long(QStringLiteral("DataID"));
    return id ? std::optional<qint32>(*id) : std::nullopt;
}
