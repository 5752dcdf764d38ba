/*
 * Reads, saves and deletes the narrow bands stored for measuring directions, and finds the spectra
 * in Data that belong with them. Rows are read by column position, so a SELECT list and the
 * positions used with it have to change together. A direction's bands also exist as a fixed set of
 * slots, tied to its rows only by ascending ID, both when reading and when saving. Saving covers
 * several directions in one transaction. Readers return either a value or the connection's
 * failure, and finding no rows is not a failure.
 */
#include "database/narrowband.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/hierarchytransaction.h"
#include "database/measurementcommon.h"
#include "database/sqlitestatements.h"

namespace {

// A column put in the middle moves the later ones and needs the same change in kBandColumnPlaces.
// The compiler does not notice a mismatch.
const QString BandColumns = QStringLiteral(
    "ID, DirectionID, BandName, Multiply, Value, Gap, Warning, Danger, SpeedCalcID, SpeedTypeID, BandEnable");

// The places of a band's columns in a row; -1 for a column not read (its
// field keeps its default).
struct BandColumnPlaces
{
    int ID, DirectionID, BandName, Multiply, Value, Gap, Warning, Danger, SpeedCalcID, SpeedTypeID, BandEnable;
};
// BandColumns, in order.
constexpr BandColumnPlaces kBandColumnPlaces{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// A row's band columns, read by position.
NarrowBandDefinition BandFromRow(const MeasurementRowAt &row, const BandColumnPlaces &at = kBandColumnPlaces)
{
    NarrowBandDefinition d;
    // Only ID and Value may be marked as not read; the other places are used without a test and
    // must name a real column.
    if (at.ID >= 0)
        TakeIf(d.ID, row.Long(at.ID));
    TakeIf(d.DirectionID, row.Long(at.DirectionID));
    TakeIf(d.BandName, row.Text(at.BandName));
    TakeIf(d.Multiply, row.Single(at.Multiply));
    if (at.Value >= 0)
        TakeIf(d.Value, row.Single(at.Value));
    TakeIf(d.Gap, row.Single(at.Gap));
    TakeIf(d.Warning, row.Single(at.Warning));
    TakeIf(d.Danger, row.Single(at.Danger));
    TakeIf(d.SpeedCalcID, row.Long(at.SpeedCalcID));
    TakeIf(d.SpeedTypeID, row.Long(at.SpeedTypeID));
    d.BandEnable = row.Flag(at.BandEnable);
    return d;
}

// ID and Value are left out, so an update keeps the stored Value and an insert leaves both to the
// database. The direction comes from the argument, not from the definition, which lets one set of
// slots be saved to several directions.
DbValues SlotValues(qint32 directionId, const NarrowBandDefinition &d)
{
    return {{QStringLiteral("DirectionID"), directionId},
            {QStringLiteral("BandName"), d.BandName},
            {QStringLiteral("Multiply"), double(d.Multiply)},
            {QStringLiteral("Gap"), double(d.Gap)},
            {QStringLiteral("Warning"), double(d.Warning)},
            {QStringLiteral("Danger"), double(d.Danger)},
            {QStringLiteral("SpeedCalcID"), d.SpeedCalcID},
            {QStringLiteral("SpeedTypeID"), d.SpeedTypeID},
            {QStringLiteral("BandEnable"), d.BandEnable}};
}

// The keys of the direction's rows in ascending ID; nullopt on failure.
std::optional<std::vector<qint32>> BandKeys(DbConnection &db, qint32 directionId)
{
    // The same order as in ReadNarrowBands, so that slot s is written back to the row it was read
    // from.
    const auto rows = db.Select(QStringLiteral("SELECT ID FROM NarrowBand WHERE DirectionID = ? ORDER BY ID"),
                                {directionId});
    if (!rows)
        return std::nullopt;
    std::vector<qint32> keys;
    keys.reserve(size_t(rows->Count()));
    for (const auto &r : rows->rows)
        keys.push_back(r.at(0).toInt());
    return keys;
}

// Slots meet rows by place: with two rows stored, slots 0 and 1 update them and the slots from 2
// on are inserted. Rows beyond the slot count are left as they are. It opens no transaction, so
// the caller has to undo a partly saved direction.
bool SaveOneDirection(DbConnection &db, qint32 directionId, const NarrowBandSlots &bandSlots)
{
    const auto keys = BandKeys(db, directionId);
    if (!keys)
        return false;
    for (int s = 0; s < BandSlotCount; ++s) {
        const DbValues values = SlotValues(directionId, bandSlots[size_t(s)]);
        if (size_t(s) < keys->size()) {
            qint64 changed = 0;
            if (!db.Update(QStringLiteral("NarrowBand"), values, QStringLiteral("ID = ?"), {(*keys)[size_t(s)]},
                           &changed))
                return false;
            // The key was read a moment ago, so another count means that the row has since gone.
            // The update itself did not fail, therefore the error is set here for the caller to
            // report.
            if (changed != 1) {
                db.SetError(DbErrorNumber::NoCurrentRecord, GetMessageText(QStringLiteral("A band is no longer in the database."), 14357));
                return false;
            }
        } else if (!db.Insert(QStringLiteral("NarrowBand"), values)) {
            return false;
        }
    }
    return true;
}

// The columns DataID, MeasDate, TransDate, BaseLine, MeasSpeed, SavedSpeed of
// a row from position `first` on.
BandSpectrumRow BandSpectrumRowAt(const MeasurementRowAt &row, int first)
{
    // ReadBandSpectrumRows passes 0 and ReadPointNewestBandSpectra passes 4; in the second case
    // DataID is column 4 and SavedSpeed column 9.
    BandSpectrumRow r;
    TakeIf(r.DataID, row.Long(first));
    TakeIf(r.MeasDate, row.Double(first + 1));
    TakeIf(r.TransDate, row.Double(first + 2));
    r.Baseline = row.Flag(first + 3);
    TakeIf(r.MeasSpeed, row.Single(first + 4));
    TakeIf(r.SavedSpeed, row.Single(first + 5));
    return r;
}

// The first column of the first row (0 when there is none). Only SQLite is
// asked for one row; other servers return all and the first is taken.
DbResult<qint32> FirstKeyResult(DbConnection &db, QString sql, const QVariantList &values)
{
    // The limit is added at the end of the text, so statements passed in must end with their WHERE
    // or ORDER BY clause.
    if (db.IsSqlite())
        sql += QStringLiteral(" LIMIT 1");
    const auto rows = MeasurementSelect(db, Adapted(db, sql), values);
    if (!rows)
        return FailureOf(db);
    // No row is a normal answer, 0, and differs from the failure returned above. A Null key also
    // reads as 0.
    if (rows->IsEmpty())
        return qint32(0);
    return rows->rows.first().at(0).toInt();
}

} // namespace

// Gives the direction's bands whole: disabled ones and those beyond the slot count are included,
// and a direction without bands gives an empty vector.
DbResult<std::vector<NarrowBandDefinition>> ReadNarrowBands(DbConnection &db, qint32 directionId)
{
    // Read for every direction a band list shows: kept prepared.
    static const QString sql = QStringLiteral("SELECT %1 FROM NarrowBand WHERE DirectionID = ? ORDER BY ID").arg(BandColumns);
    const auto rows = MeasurementSelect(db, sql, {directionId});
    if (!rows)
        return FailureOf(db);
    std::vector<NarrowBandDefinition> out;
    out.reserve(size_t(rows->Count()));
    for (qsizetype i = 0; i < rows->Count(); ++i)
        out.push_back(BandFromRow(MeasurementRowAt(*rows, i)));
    return out;
}

// One query serves the whole point, and its rows are grouped by direction. A direction without
// bands has no entry in the result. ID and Value keep their defaults in these definitions, so they
// cannot be used to address a stored row.
DbResult<QHash<qint32, std::vector<NarrowBandDefinition>>> ReadPointNarrowBands(DbConnection &db, qint32 pointId)
{
    // BandColumns without ID and Value.
    static const QString sql = QStringLiteral(
        "SELECT DirectionID, BandName, Multiply, Gap, Warning, Danger, SpeedCalcID, SpeedTypeID, BandEnable FROM "
        "NarrowBand WHERE DirectionID IN (SELECT DirectionID FROM Direction WHERE PointID = ?) ORDER BY "
        "DirectionID, ID");
    // Leaving out two columns shifts the rest: Gap is at 3 here, but at 5 in BandColumns.
    static constexpr BandColumnPlaces places{-1, 0, 1, 2, -1, 3, 4, 5, 6, 7, 8};
    QHash<qint32, std::vector<NarrowBandDefinition>> out;
    // Points into the hash, where an insertion may move the values. It is therefore set anew at
    // each access to the hash and not used across one.
    std::vector<NarrowBandDefinition> *current = nullptr; // the rows of the direction of the row before
    auto take = [&](const MeasurementRowAt &row) {
        NarrowBandDefinition d = BandFromRow(row, places);
        // The rows come by direction.
        if (!current || current->front().DirectionID != d.DirectionID) {
            // For rows of directions 7, 7 and 9 the hash is accessed twice, not three times. The
            // vector is never empty when front() is called, since a row is added right after each
            // switch.
            current = &out[d.DirectionID];
            current->reserve(BandSlotCount);
        }
        current->push_back(std::move(d));
    };
    // On an SQLite file the rows are read from the engine by position.
    if (auto kept = KeptStatement::Of(db, sql, {pointId})) {
        while (kept->Next())
            take(MeasurementRowAt(*kept));
        if (!kept->Failed())
            return out;
        // FailureOf is handed only the connection, so the statement's failure is passed on first.
        // The rows gathered so far are dropped.
        kept->Fail();
        return FailureOf(db);
    }
    const auto rows = MeasurementSelect(db, sql, {pointId});
    if (!rows)
        return FailureOf(db);
    for (qsizetype i = 0; i < rows->Count(); ++i)
        take(MeasurementRowAt(*rows, i));
    return out;
}

DbResult<NarrowBandSlots> ReadNarrowBandSlots(DbConnection &db, qint32 directionId)
{
    auto rows = ReadNarrowBands(db, directionId);
    if (!rows)
        return rows.Error();
    // Slots without a stored row keep the default definition, and rows beyond the last slot are
    // not returned.
    NarrowBandSlots bandSlots;
    for (size_t s = 0; s < bandSlots.size() && s < rows->size(); ++s)
        bandSlots[s] = (*rows)[s];
    // Runs over the whole set, so that the slots left at their defaults carry the direction too.
    for (auto &slot : bandSlots)
        slot.DirectionID = directionId;
    return bandSlots;
}

// The same slots go to each direction listed. If the third direction fails, the changes to the
// first two are undone as well.
bool SaveNarrowBands(DbConnection &db, const QList<qint32> &directionIds, const NarrowBandSlots &bandSlots)
{
    HierarchyTransaction transaction(db);
    for (const qint32 direction : directionIds) {
        if (!SaveOneDirection(db, direction, bandSlots)) {
            transaction.Rollback();
            return false;
        }
    }
    return transaction.Commit();
}

// False covers both a statement that failed and an ID that no row has.
bool DeleteBand(DbConnection &db, qint32 bandId)
{
    qint64 removed = 0;
    return db.Execute(QStringLiteral("DELETE FROM NarrowBand WHERE ID = ?"), {bandId}, &removed) && removed == 1;
}

DbResult<QList<BandDirectionEntry>> ReadBandDirections(DbConnection &db, qint32 pointId, qint32 routeKey)
{
    QString sql;
    QVariantList values;
    // A route key of 0 stands for no route and lists the point's directions in tree order.
    // Otherwise only directions on that route with RDSpBoolean set are listed, in route order, and
    // one that the route holds twice appears twice.
    if (routeKey != 0) {
        sql = QStringLiteral(
            "SELECT Direction.DirectionID, Direction.Name FROM Direction INNER JOIN RDirection ON "
            "Direction.DirectionID = RDirection.DirectionID INNER JOIN RPoint ON RPoint.RPID = RDirection.RPID "
            "INNER JOIN RMachine ON RMachine.RMID = RPoint.RMID INNER JOIN RPlant ON RPlant.RFID = RMachine.RFID "
            "WHERE RDirection.RDSpBoolean <> 0 AND RPlant.RRID = ? AND Direction.PointID = ? "
            "ORDER BY RDirection.RDIndex, RDirection.RDID");
        // The order of the placeholders: first the route in RRID, then the point.
        values << routeKey << pointId;
    } else {
        sql = QStringLiteral("SELECT Direction.DirectionID, Direction.Name FROM Direction WHERE Direction.PointID = ? "
                             "ORDER BY Direction.TreeOrder, Direction.DirectionID");
        values << pointId;
    }
    QList<BandDirectionEntry> out;
    const bool ran = MeasurementEachRow(db, Adapted(db, sql), values, [&](const MeasurementRowAt &row) {
        out << BandDirectionEntry{row.Raw(0).toInt(), StoredText(row.Raw(1))};
    });
    if (!ran)
        return FailureOf(db);
    return out;
}

// Only enabled bands are listed. The letter before the number keeps the keys of the two levels
// apart: band 5 of direction 5 is B5 under D5.
DbResult<QList<BandTreeRow>> ReadTreeBands(DbConnection &db, qint32 machineId)
{
    const auto rows = db.Select(
        Adapted(db, QStringLiteral("SELECT NarrowBand.ID, NarrowBand.DirectionID, NarrowBand.BandName, NarrowBand.Value "
                                   "FROM (NarrowBand INNER JOIN Direction ON NarrowBand.DirectionID = "
                                   "Direction.DirectionID) INNER JOIN Point ON Direction.PointID = Point.PointID "
                                   "WHERE Point.MachineID = ? AND NarrowBand.BandEnable <> 0 "
                                   "ORDER BY NarrowBand.DirectionID, NarrowBand.ID")),
        {machineId});
    if (!rows)
        return FailureOf(db);
    QList<BandTreeRow> out;
    for (const auto &r : rows->rows) {
        BandTreeRow row;
        row.Key = QStringLiteral("B%1").arg(r.at(0).toInt());
        row.ParentKey = QStringLiteral("D%1").arg(r.at(1).toInt());
        row.Text = StoredText(r.at(2));
        // Value is rounded to the nearest whole number first, so 1.6 counts as 2 and gives picture
        // 77. Null reads as 0 and gets the default picture.
        switch (qRound(r.at(3).toDouble())) {
        case 1: row.Picture = 79; break;
        case 2: row.Picture = 77; break;
        case 3: row.Picture = 78; break;
        default: row.Picture = 76; break;
        }
        out << row;
    }
    return out;
}

// Uses the same conditions and order as ReadBandSpectrumRows without baselinesOnly, so both take
// their newest spectrum from the same rows. 0 means that there is none.
DbResult<qint32> GetLatestDataID(DbConnection &db, qint32 directionId)
{
    return FirstKeyResult(db,
                    QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8 "
                                   "ORDER BY MeasDate DESC"),
                    {directionId});
}

// Only a BaseLine of 255 counts here and UnitCode is not tested, whereas ReadBandSpectrumRows
// accepts any BaseLine other than 0.
DbResult<qint32> GetBaselineDataID(DbConnection &db, qint32 directionId)
{
    return FirstKeyResult(
        db, QStringLiteral("SELECT DataID FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND BaseLine = 255"),
        {directionId});
}

// A limit of 0 or less returns all matching rows. The baseline condition applies before the limit,
// so a limit of 3 with baselinesOnly gives the three newest baselines.
DbResult<std::vector<BandSpectrumRow>> ReadBandSpectrumRows(DbConnection &db, qint32 directionId, qint32 limit,
                                                            bool baselinesOnly)
{
    QString sql = QStringLiteral("SELECT DataID, MeasDate, TransDate, BaseLine, MeasSpeed, SavedSpeed FROM Data "
                                 "WHERE DirectionID = ? AND FlagByte = 0 AND UnitCode <= 8");
    if (baselinesOnly)
        sql += QStringLiteral(" AND BaseLine <> 0");
    sql += QStringLiteral(" ORDER BY MeasDate DESC");
    QVariantList values{directionId};
    // The value is added together with its placeholder, and after the direction, because values
    // are bound in the order of the question marks.
    if (limit > 0 && db.IsSqlite()) {
        sql += QStringLiteral(" LIMIT ?");
        values << limit;
    }
    std::vector<BandSpectrumRow> out;
    const bool ran = MeasurementEachRow(db, Adapted(db, sql), values, [&](const MeasurementRowAt &row) {
        // Keeps the limit where the statement has none: of ten rows with a limit of 3, the later
        // seven are still visited but not stored.
        if (limit > 0 && qint64(out.size()) >= limit)
            return;
        out.push_back(BandSpectrumRowAt(row, 0));
    });
    if (!ran)
        return FailureOf(db);
    return out;
}

// Fetches the newest spectrum of each direction of the point in one statement. A direction has no
// entry when no spectrum qualifies or when its lines cannot be decoded, and an undecodable newest
// spectrum is not replaced by an older one.
DbResult<QHash<qint32, NewestBandSpectrum>> ReadPointNewestBandSpectra(DbConnection &db, qint32 pointId)
{
    // The lines first, as DecodeSpectrumRow takes them; each direction's row
    // chosen by the very statement ReadBandSpectrumRows runs.
    static const QString sql = QStringLiteral(
        "SELECT Data.BandWidth, Data.NoLines, Data.SpecData, Direction.DirectionID, Data.DataID, Data.MeasDate, "
        "Data.TransDate, Data.BaseLine, Data.MeasSpeed, Data.SavedSpeed FROM Direction INNER JOIN Data ON "
        "Data.DataID = (SELECT Data.DataID FROM Data WHERE Data.DirectionID = Direction.DirectionID AND "
        "Data.FlagByte = 0 AND Data.UnitCode <= 8 ORDER BY Data.MeasDate DESC LIMIT 1) WHERE Direction.PointID = ?");
    QHash<qint32, NewestBandSpectrum> out;
    const bool ran = MeasurementEachRow(db, Adapted(db, sql), {pointId}, [&](const MeasurementRowAt &row) {
        const auto direction = row.Long(3);
        // The first row of a direction stays. Without this test a second row would overwrite the
        // entry, or remove it if its lines could not be decoded.
        if (!direction || out.contains(*direction))
            return;
        // Decoded in place: a row whose lines cannot be read is taken out again.
        NewestBandSpectrum &read = out[*direction];
        // Columns 0 to 2 hold what the decoding takes and column 3 the direction, so the
        // spectrum's own columns start at 4.
        read.Row = BandSpectrumRowAt(row, 4);
        read.Spectrum.HighestLine = 0;
        if (!DecodeSpectrumRow(row, false, read.Spectrum))
            out.remove(*direction);
    });
    if (!ran)
        return FailureOf(db);
    return out;
}
