/*
 * Reads the newest spectrum and envelope values of a direction, or those of a whole machine at
 * once, and judges them against the direction's alarm levels. ReadLatest serves one direction with
 * a statement per table. The machine and day readers work on SQLite only: they first load the
 * directions with their settings through ReadLatestDirections, then run one statement per table
 * over all of them and match the rows by DirectionID. Both routes pass their rows through the same
 * Take functions, which read columns by position, so the column lists and those functions have to
 * change together.
 */
#include "database/measurementlatest.h"

#include "common/units.h"
#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/sqlitestatements.h"
#include "database/trendseries.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>
#include <functional>

namespace {

// The columns of the newest-row statements, in the order the Take functions read them.
const QString kLatestDataColumns =
    QStringLiteral("Data.DataID, Data.MeasDate, Data.TransDate, Data.BaseLine, Data.BC, Data.UnitCode, "
                   "Data.Sensitivity, Data.Unit, Data.TotalRMSD, Data.TotalRMSV, Data.TotalRMSA, Data.TotalPeakD, "
                   "Data.TotalPeakV, Data.TotalPeakA");
// The machine and day statements append Direction.DirectionID to these lists and read it by
// position: column 5 after this list, column 14 after kLatestDataColumns. A column added to either
// list shifts that number.
const QString kLatestEnvelopeColumns = QStringLiteral(
    "EnvelopeData.DataID, EnvelopeData.MeasDate, EnvelopeData.TransDate, EnvelopeData.BaseLine, "
    "EnvelopeData.TotalRMSA");

// Takes the settings into `v`; the levels in use (envelope values never in dB here).
AlarmLevels TakeLatestSettings(const DirectionAlarmSettings &s, bool metric, LatestValues &v)
{
    // `v` keeps the direction's own levels, while the returned levels, which take the alarm unit
    // and `metric` into account, are the ones to judge with.
    v.AlarmUnit = s.AlarmUnit;
    v.AlarmAverage = s.AlarmAverage;
    v.Levels = s.Levels;
    return AlarmLevelsInUse(s.Levels, {s.AlarmUnit, metric, false});
}

// A row of kLatestDataColumns into the overall and bearing values of `v`.
void TakeLatestSpectrum(const MeasurementRowAt &row, const DirectionAlarmSettings &s, const AlarmLevels &inUse,
                        bool metric, LatestValues &v)
{
    auto single = [&row](int column) { return row.Single(column).value_or(0.0f); };
    // A row in the raw sensor unit is not shown in the direction's alarm unit: RawVoltage replaces
    // it, and the row's own sensitivity and unit text go along. For other rows those two are
    // passed as 0 and an empty text.
    const bool raw = row.Long(5).value_or(0) == UnitCode::MilliVolt;
    quint8 detection = s.AlarmAverage;
    qint32 unitCode = 0;
    float value = 0;
    SelectOverallValue(metric, raw ? AlarmUnitKind::RawVoltage : s.AlarmUnit, detection, single(8), single(9),
                       single(10), single(11), single(12), single(13), value, unitCode, v.UnitText, v.DetectionText,
                       raw ? single(6) : 0.0f, raw ? row.Text(7).value_or(QString()) : QString());
    // Overall and bearing value come from the same Data row, so they share its dates, key and
    // baseline mark and differ only in value and levels.
    for (TrendPoint *p : {&v.Overall, &v.Bearing}) {
        p->MeasDate = row.Double(1).value_or(0.0);
        p->TransDate = row.Double(2).value_or(0.0);
        p->DataID = row.Long(0).value_or(0);
        p->Baseline = row.Flag(3);
    }
    v.Overall.Value = value;
    v.Bearing.Value = single(4);
    // Judging comes last, when value and row data are in place. The overall value has its own pair
    // of levels and the bearing value another.
    JudgeTrendPoint(v.Overall, inUse.OverallW, inUse.OverallD);
    JudgeTrendPoint(v.Bearing, inUse.OverallWg, inUse.OverallDg);
}

// A row of kLatestEnvelopeColumns into the envelope value of `v`.
void TakeLatestEnvelope(const MeasurementRowAt &row, const AlarmLevels &inUse, LatestValues &v)
{
    v.Envelope.Value = row.Single(4).value_or(0.0f);
    v.Envelope.MeasDate = row.Double(1).value_or(0.0);
    v.Envelope.TransDate = row.Double(2).value_or(0.0);
    v.Envelope.DataID = row.Long(0).value_or(0);
    v.Envelope.Baseline = row.Flag(3);
    JudgeTrendPoint(v.Envelope, inUse.NARROWAL1, inUse.NARROWAL2);
}

DbResult<bool> ReadLatest(DbConnection &db, qint32 directionId, std::optional<qint32> dataId, bool metric,
                          LatestValues &v)
{
    const auto read = ReadDirectionAlarmSettings(db, directionId);
    // Two outcomes are kept apart: a failed read ends here with its error, while a direction
    // without a row is no error and goes on with default settings.
    if (!read)
        return read.Error();
    // A direction without a row reads with every level 0.
    const DirectionAlarmSettings s = read->value_or(DirectionAlarmSettings());
    const AlarmLevels inUse = TakeLatestSettings(s, metric, v);

    // The statements by key (DataID, DirectionID) and by whether the
    // connection is SQLite (which takes LIMIT 1), built once.
    const QVariant keyValue = dataId ? *dataId : directionId;
    // Indexes 0 and 1 select by DataID, 2 and 3 by DirectionID, and the odd ones carry LIMIT 1.
    // The newest row of a direction on SQLite is 2 + 1 = 3: DirectionID with LIMIT 1. Without the
    // limit, the descending date order still puts the newest row first.
    const int variant = (dataId ? 0 : 2) + (db.IsSqlite() ? 1 : 0);
    static const auto statements = [](const QString &text) {
        std::array<QString, 4> out;
        for (int i = 0; i < 4; ++i)
            out[size_t(i)] = text.arg(i < 2 ? QStringLiteral("DataID") : QStringLiteral("DirectionID"))
                + (i % 2 ? QStringLiteral(" LIMIT 1") : QString());
        return out;
    };
    static const std::array<QString, 4> dataSql = statements(
        QStringLiteral("SELECT ") + kLatestDataColumns
        + QStringLiteral(" FROM Data WHERE Data.%1 = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 9 "
                         "ORDER BY Data.MeasDate DESC"));
    static const std::array<QString, 4> envelopeSql =
        statements(QStringLiteral("SELECT ") + kLatestEnvelopeColumns
                   + QStringLiteral(" FROM EnvelopeData WHERE EnvelopeData.%1 = ? "
                                    "ORDER BY EnvelopeData.MeasDate DESC"));
    const bool spectrumFound = MeasurementFirstRow(
        db, dataSql[size_t(variant)], {keyValue},
        [&](const MeasurementRowAt &row) { TakeLatestSpectrum(row, s, inUse, metric, v); });
    // A false answer covers both a failed query and no matching row. Only LastError separates
    // them, so it is asked before the value is marked as missing.
    if (!spectrumFound && db.LastError().IsSet())
        return FailureOf(db);
    // -1 stands for "no measurement", the same mark ReadLatestDirections gives its directions at
    // the start.
    if (!spectrumFound)
        v.Overall.Value = -1;

    const bool envelopeFound =
        MeasurementFirstRow(db, envelopeSql[size_t(variant)], {keyValue},
                            [&](const MeasurementRowAt &row) { TakeLatestEnvelope(row, inUse, v); });
    if (!envelopeFound && db.LastError().IsSet())
        return FailureOf(db);
    if (!envelopeFound)
        v.Envelope.Value = -1;
    // The levels stand whether or not a measurement was found.
    return true;
}

// Runs a kept statement of `sql` bound to `values` and hands each row to
// `take`; false when the connection keeps no statements or the run failed.
bool LatestEachRow(DbConnection &db, const QString &sql, const QVariantList &values,
                   const std::function<void(const KeptStatement &row)> &take)
{
    // Rows are handed over as they arrive, so `take` may have run for some of them before a
    // failure shows. The callers here therefore drop what they collected when this returns false.
    auto statement = KeptStatement::Of(db, sql, values);
    if (!statement)
        return false;
    while (statement->Next())
        take(*statement);
    return !statement->Failed();
}

// The two texts of a statement `head` + condition: the rows of the machine
// ([0]), or of one of its points ([1]); `values` takes what either binds.
struct LatestPlaceSql
{
    explicit LatestPlaceSql(const QString &head)
        : Sql{head + QStringLiteral(" WHERE Point.MachineID = ?"),
              head + QStringLiteral(" WHERE Point.MachineID = ? AND Point.PointID = ?")}
    {
    }
    const QString &Of(qint32 machineId, qint32 pointId, QVariantList &values) const
    {
        // The list is set anew on each call, so its length fits the text returned: one value for
        // the machine text, two for the point text. Calling it for two statements in a row with
        // the same list leaves the values right for both. A `pointId` of 0 means the whole
        // machine.
        values = {machineId};
        if (pointId == 0)
            return Sql[0];
        values << pointId;
        return Sql[1];
    }
    QString Sql[2];
};

// A value of an ORDER BY column as SQLite orders it: nulls first, then
// numbers by value, then texts and blobs by their bytes.
struct SqlOrderValue
{
    int Class = 0; // 0 null, 1 number, 2 text, 3 blob
    double Number = 0;
    QByteArray Bytes;

    static SqlOrderValue Of(const KeptStatement &at, int column)
    {
        SqlOrderValue v;
        switch (at.TypeAndNumber(column, v.Number)) {
        case KeptStatement::NullValue:
            v.Class = 0;
            break;
        case KeptStatement::NumberValue:
            v.Class = 1;
            break;
        case KeptStatement::TextValue:
            v.Class = 2;
            // This constructor makes its own copy of the bytes, which the sort needs because it
            // runs after the statement has moved past the row.
            v.Bytes = QByteArray(at.BlobData(column), at.BlobSize(column));
            break;
        case KeptStatement::BlobValue:
            v.Class = 3;
            v.Bytes = QByteArray(at.BlobData(column), at.BlobSize(column));
            break;
        }
        return v;
    }
    // -1, 0 or 1 as `a` orders before, with or after `b`.
    static int Compare(const SqlOrderValue &a, const SqlOrderValue &b)
    {
        // The class decides before the content, so null comes before 5 and 5 before the text "1".
        if (a.Class != b.Class)
            return a.Class < b.Class ? -1 : 1;
        if (a.Class == 1)
            return a.Number < b.Number ? -1 : b.Number < a.Number ? 1 : 0;
        // Texts compare byte by byte, so "10" comes before "9". When one is the start of the
        // other, the shorter comes first: "ab" before "abc". Two nulls have no bytes and compare
        // as equal.
        const int c = std::memcmp(a.Bytes.constData(), b.Bytes.constData(),
                                  size_t(std::min(a.Bytes.size(), b.Bytes.size())));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return a.Bytes.size() < b.Bytes.size() ? -1 : b.Bytes.size() < a.Bytes.size() ? 1 : 0;
    }
};

// A measured direction and the columns the direction list orders by.
struct ListedDirection
{
    SqlOrderValue PointOrder;
    qint64 PointID = 0;
    SqlOrderValue DirectionOrder;
    qint64 DirectionID = 0;

    // The point's columns come first, which keeps the directions of a point together. The two keys
    // break ties between equal TreeOrder values, so the result does not depend on the order in
    // which the rows were read.
    bool operator<(const ListedDirection &o) const
    {
        if (const int c = SqlOrderValue::Compare(PointOrder, o.PointOrder))
            return c < 0;
        if (PointID != o.PointID)
            return PointID < o.PointID;
        if (const int c = SqlOrderValue::Compare(DirectionOrder, o.DirectionOrder))
            return c < 0;
        return DirectionID < o.DirectionID;
    }
};

// The directions of the machine (of its point `pointId` when not 0) with
// their paths and alarm settings. With `measured`, the directions of the
// whole machine are read, and those that hold a measurement are added to
// `measured` in the order of the machine's direction list (its ORDER BY in
// hierarchytree.cpp, applied here to the few rows read).
bool ReadLatestDirections(DbConnection &db, qint32 machineId, qint32 pointId,
                          QHash<qint32, MachineDirectionValues> &out, QVector<qint32> *measured = nullptr)
{
    static const QString head = QStringLiteral("SELECT Direction.DirectionID, ") + DirectionPathColumns()
        + QStringLiteral(", Direction.AlarmUnit, Direction.AlarmAverage, ")
        + AlarmLevelColumns(QStringLiteral("Direction"));
    static const QString from =
        QStringLiteral(" FROM Plant INNER JOIN Machine ON Plant.PlantID = Machine.PlantID INNER JOIN Point ON "
                       "Machine.MachineID = Point.MachineID INNER JOIN Direction ON Point.PointID = "
                       "Direction.PointID");
    static const LatestPlaceSql sql(head + from);
    // The extra columns stand after those of `head`, so columns 0 to 19 hold the same in both
    // statements. Column 20 is the measured mark and 21 to 23 are the values to sort by.
    static const QString listedSql = head
        + QStringLiteral(", EXISTS (SELECT 1 FROM Data WHERE Data.DirectionID = Direction.DirectionID), "
                         "Point.TreeOrder, Point.PointID, Direction.TreeOrder")
        + from + QStringLiteral(" WHERE Point.MachineID = ?");
    QVariantList values;
    const QString &text = measured ? listedSql : sql.Of(machineId, pointId, values);
    // The listing statement has a single placeholder, for the machine, so `pointId` plays no part
    // when `measured` is given.
    if (measured)
        values = {machineId};
    std::vector<ListedDirection> listed;
    QVector<QVariant> row(20);
    const bool read = LatestEachRow(db, text, values, [&](const KeptStatement &at) {
        for (int c = 0; c < 20; ++c)
            row[c] = at.Value(c);
        const qint32 id = static_cast<qint32>(row[0].toLongLong());
        if (out.contains(id))
            return;
        // The EXISTS column counts Data rows of any FlagByte or UnitCode, while the newest-row
        // statements filter on both. A direction can thus be listed here and still have no overall
        // value. One with envelope rows alone is not listed.
        if (measured && at.Integer(20) != 0)
            listed.push_back({SqlOrderValue::Of(at, 21), at.Integer(22), SqlOrderValue::Of(at, 23), at.Integer(0)});
        MachineDirectionValues &d = out[id];
        d.Placed = DirectionPathOfRow(row, 1, d.Path) < 0;
        d.Settings = DirectionAlarmSettingsOfRow(row, 12);
        // The values start as missing, and a direction for which no row turns up later keeps them
        // so.
        d.Values.Overall.Value = d.Values.Bearing.Value = d.Values.Envelope.Value = -1;
    });
    // The list is sorted and handed over only after a complete read, so a failure adds nothing to
    // `measured`.
    if (read && measured) {
        std::sort(listed.begin(), listed.end());
        measured->reserve(measured->size() + qsizetype(listed.size()));
        // A negative key is listed as 0, although `out` holds the direction under its own number.
        for (const ListedDirection &d : listed)
            measured->push_back(std::max<qint32>(0, static_cast<qint32>(d.DirectionID)));
    }
    return read;
}

} // namespace

DbResult<bool> ReadTrendValues(DbConnection &db, qint32 directionId, bool metric, LatestValues &values)
{
    return ReadLatest(db, directionId, std::nullopt, metric, values);
}

DbResult<bool> ReadTrendValuesOfRecord(DbConnection &db, qint32 directionId, qint32 dataId, bool metric,
                                       LatestValues &values)
{
    return ReadLatest(db, directionId, dataId, metric, values);
}

namespace {

std::optional<QHash<qint32, MachineDirectionValues>> ReadLatestOfMachine(DbConnection &db, qint32 machineId, bool metric,
                                                                       qint32 pointId, bool envelopes,
                                                                       QVector<qint32> *measured)
{
    QHash<qint32, MachineDirectionValues> out;
    // On a connection other than SQLite this returns before any statement is run. A nullopt means
    // that no values could be gathered this way, which differs from an empty hash for a machine
    // without directions.
    if (!db.IsSqlite() || !ReadLatestDirections(db, machineId, pointId, out, measured))
        return std::nullopt;
    // Each direction's newest row, chosen by the very statement ReadTrendValues runs.
    static const LatestPlaceSql dataSql(
        QStringLiteral("SELECT ") + kLatestDataColumns
        + QStringLiteral(", Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                         "Direction.PointID INNER JOIN Data ON Data.DataID = (SELECT Data.DataID FROM Data WHERE "
                         "Data.DirectionID = Direction.DirectionID AND Data.FlagByte = 0 AND Data.UnitCode <= 9 "
                         "ORDER BY Data.MeasDate DESC LIMIT 1)"));
    // As in ReadLatest, envelope rows are chosen by date alone, without the flag and unit
    // conditions of Data. The inner join gives no row for a direction without envelope spectra.
    static const LatestPlaceSql envelopeSql(
        QStringLiteral("SELECT ") + kLatestEnvelopeColumns
        + QStringLiteral(", Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                         "Direction.PointID INNER JOIN EnvelopeData ON EnvelopeData.DataID = (SELECT "
                         "EnvelopeData.DataID FROM EnvelopeData WHERE EnvelopeData.DirectionID = "
                         "Direction.DirectionID ORDER BY EnvelopeData.MeasDate DESC LIMIT 1)"));
    QVariantList values;
    const QString &dataText = dataSql.Of(machineId, pointId, values);
    const QString &envelopeText = envelopeSql.Of(machineId, pointId, values);
    auto take = [&](const KeptStatement &at, int keyColumn, bool spectrum) {
        // ReadLatestDirections also joins Machine and Plant, which these statements do not, so a
        // row may belong to a direction that was not loaded. Such a row is passed over.
        const auto it = out.find(static_cast<qint32>(at.Integer(keyColumn)));
        if (it == out.end())
            return;
        MachineDirectionValues &d = *it;
        const AlarmLevels inUse = TakeLatestSettings(d.Settings, metric, d.Values);
        if (spectrum)
            TakeLatestSpectrum(MeasurementRowAt(at), d.Settings, inUse, metric, d.Values);
        else
            TakeLatestEnvelope(MeasurementRowAt(at), inUse, d.Values);
        // Either kind of row sets the mark, so a direction with only an envelope spectrum counts
        // as found while its overall value stays -1.
        d.Found = true;
    };
    if (!LatestEachRow(db, dataText, values, [&](const KeptStatement &at) { take(at, 14, true); })
        || (envelopes
            && !LatestEachRow(db, envelopeText, values, [&](const KeptStatement &at) { take(at, 5, false); })))
        return std::nullopt;
    // Directions without any row never passed through `take`, and this gives them their alarm unit
    // and levels too. For the others it sets the same settings again and leaves the measured
    // values alone.
    for (MachineDirectionValues &d : out)
        TakeLatestSettings(d.Settings, metric, d.Values);
    return out;
}

} // namespace

std::optional<QHash<qint32, MachineDirectionValues>> ReadMachineLatestValues(DbConnection &db, qint32 machineId,
                                                                             bool metric, qint32 pointId,
                                                                             bool envelopes)
{
    return ReadLatestOfMachine(db, machineId, metric, pointId, envelopes, nullptr);
}

std::optional<QHash<qint32, MachineDirectionValues>> ReadMachineLatestValues(DbConnection &db, qint32 machineId,
                                                                             bool metric, QVector<qint32> &measured)
{
    // ReadLatestDirections appends to the list, so it has to start empty. It is cleared again on
    // failure because the directions may have been read and listed before a later statement
    // failed.
    measured.clear();
    auto out = ReadLatestOfMachine(db, machineId, metric, 0, true, &measured);
    if (!out)
        measured.clear();
    return out;
}

std::optional<MachineDayValues> ReadMachineDayValues(DbConnection &db, qint32 machineId, double day, bool metric)
{
    MachineDayValues out;
    if (!db.IsSqlite() || !ReadLatestDirections(db, machineId, 0, out.Directions))
        return std::nullopt;
    // The machine key is bound first because its placeholder stands before the date condition.
    // GetSQLDate is given the same list, so its condition has to stay behind that placeholder in
    // the text.
    QVariantList values{machineId};
    const QString dataSql = QStringLiteral("SELECT ") + kLatestDataColumns
        + QStringLiteral(", Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                         "Direction.PointID INNER JOIN Data ON Direction.DirectionID = Data.DirectionID WHERE "
                         "Point.MachineID = ? AND Data.FlagByte = 0 AND Data.UnitCode <= 9 AND ")
        + GetSQLDate(QStringLiteral("Data.MeasDate"), day, values);
    const bool spectra = LatestEachRow(db, dataSql, values, [&](const KeptStatement &at) {
        const auto it = out.Directions.constFind(static_cast<qint32>(at.Integer(14)));
        if (it == out.Directions.constEnd())
            return;
        // Spectra are stored by DataID, so several of one direction on the same day are all kept,
        // unlike the envelopes below, which are stored by direction.
        LatestValues &v = out.Spectra[static_cast<qint32>(at.Integer(0))];
        // The copy starts from the direction's unfilled values, so the parts this row does not
        // supply stay missing: a spectrum entry keeps its envelope value at -1.
        v = it->Values;
        const AlarmLevels inUse = TakeLatestSettings(it->Settings, metric, v);
        TakeLatestSpectrum(MeasurementRowAt(at), it->Settings, inUse, metric, v);
    });
    if (!spectra)
        return std::nullopt;
    // The first envelope spectrum of the day of each direction: oldest first,
    // as the day list's own statement orders them.
    values = {machineId};
    const QString envelopeSql = QStringLiteral("SELECT ") + kLatestEnvelopeColumns
        + QStringLiteral(", Direction.DirectionID FROM Point INNER JOIN Direction ON Point.PointID = "
                         "Direction.PointID INNER JOIN EnvelopeData ON Direction.DirectionID = "
                         "EnvelopeData.DirectionID WHERE Point.MachineID = ? AND ")
        + GetSQLDate(QStringLiteral("EnvelopeData.MeasDate"), day, values)
        + QStringLiteral(" ORDER BY Direction.DirectionID, EnvelopeData.MeasDate, EnvelopeData.DataID");
    const bool envelopes = LatestEachRow(db, envelopeSql, values, [&](const KeptStatement &at) {
        const qint32 direction = static_cast<qint32>(at.Integer(5));
        const auto it = out.Directions.constFind(direction);
        // The rows come in date order within a direction, so the first one seen is the earliest
        // and later ones are skipped: of spectra taken at 08:00 and 14:00 the one of 08:00 stays.
        // Equal dates are decided by the lower DataID.
        if (it == out.Directions.constEnd() || out.Envelopes.contains(direction))
            return;
        LatestValues &v = out.Envelopes[direction];
        v = it->Values;
        const AlarmLevels inUse = TakeLatestSettings(it->Settings, metric, v);
        TakeLatestEnvelope(MeasurementRowAt(at), inUse, v);
    });
    if (!envelopes)
        return std::nullopt;
    return out;
}

DbResult<bool> SaveDirectionAlarmLimits(DbConnection &db, qint32 directionId, const AlarmLevels &levels)
{
    qint64 changed = 0;
    if (!db.Update(QStringLiteral("Direction"), AlarmLevelValues(levels), QStringLiteral("DirectionID = ?"),
                   {directionId}, &changed))
        return FailureOf(db);
    // A statement that ran but matched no direction gives false as its value, while a failed one
    // gives an error. Callers have to look at both.
    return changed > 0;
}

bool DirectionExists(DbConnection &db, qint32 directionId)
{
    // The plain bool has no room for an error, unlike the DbResult functions above, so a false
    // does not tell the caller why.
    const auto v = db.SelectValue(QStringLiteral("SELECT DirectionID FROM Direction WHERE DirectionID = ?"),
                                  {directionId});
    return v.has_value();
}
