/*
 * Runs the SQL for manual values in MEData and for their points' rows in Point, on the
 * DbConnection the caller passes in; the functions keep no state between calls. A single value and
 * a route file take the same path: the point is looked up first, then a row at the same date, and
 * an insert follows where there is none. They differ on a row already there, which the first
 * overwrites and the second leaves alone. Error texts come from the connection's last error, so
 * they are fetched directly after the statement that failed. No function here opens a transaction,
 * so statements that succeeded before a failure are not undone here.
 */
#include "database/manualentry.h"

#include "common/bytecodec.h"
#include "common/formats.h"
#include "common/messages.h"
#include "database/alarmdata.h"
#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include <sqlite3.h>

namespace {

// Pictures of the values list beside the manual-entry point's own (53).
constexpr qint32 kInsideLimits = 56;
constexpr qint32 kWarning = 55;
constexpr qint32 kDanger = 54;
constexpr qint32 kBaseline = 27;

// Takes whatever error the connection holds last, not that of a given statement, so ask for it
// before running anything else on db.
QString DbFailureText(const DbConnection &db)
{
    return db.LastError().description;
}

// Of two rows with the same MeasDate the higher DataID wins: with rows 12 and 15 on one date, 15
// is returned. An empty optional means the read failed, while a point without values gives a
// result with no rows; callers must tell the two apart.
std::optional<DbRows> NewestValueRow(DbConnection &db, qint32 pointId)
{
    return db.Select(QStringLiteral("SELECT MEValue, MeasDate FROM MEData WHERE PointID = ? ORDER BY MeasDate DESC, "
                                    "DataID DESC LIMIT 1"),
                     {pointId});
}

} // namespace

// The baseline is tested before the state, so a baseline value in state 3 shows 27 and not 54. A
// state outside 1 to 3 falls back to the point's own picture.
qint32 ManualValuePicture(int state, bool baseline)
{
    if (baseline)
        return kBaseline;
    switch (state) {
    case 1:
        return kInsideLimits;
    case 2:
        return kWarning;
    case 3:
        return kDanger;
    default:
        return TreePicture::ManualEntryPoint;
    }
}

WriteOutcome SaveManualValue(DbConnection &db, qint32 pointId, float value, double measDate, double transDate,
                             ManualValueDayNote dayNote)
{
    // The point is read before anything is written, so that no MEData row is stored under a
    // missing point. The same read supplies the machine needed for the day's note.
    const auto point = db.Select(QStringLiteral("SELECT MachineID FROM Point WHERE PointID = ?"), {pointId});
    if (!point)
        return WriteOutcome::Failed(DbFailureText(db));
    if (point->IsEmpty())
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The point no longer exists."), 14080));
    const QVariant machine = point->Value(0, QStringLiteral("MachineID"));
    // Placeholders are bound by position: pointId has to be in the list before SqlDateEquals
    // receives it, because the PointID test comes first in the statement. The literals around the
    // fragment hold no blanks, so the fragment itself must stay apart from AND and ORDER BY.
    QVariantList values{pointId};
    const QString sameDate = SqlDateEquals(QStringLiteral("MeasDate"), measDate, values);
    const auto existing = db.Select(
        QStringLiteral("SELECT DataID FROM MEData WHERE PointID = ? AND") + sameDate + QStringLiteral("ORDER BY DataID"),
        values);
    if (!existing)
        return WriteOutcome::Failed(DbFailureText(db));
    if (!existing->IsEmpty()) {
        // When several rows match the date, the one with the lowest DataID is overwritten and the
        // others stay as they are.
        const QVariant dataId = existing->Value(0, QStringLiteral("DataID"));
        if (!db.Execute(QStringLiteral("UPDATE MEData SET PointID = ?, MeasDate = ?, TransDate = ?, MEValue = ? "
                                       "WHERE DataID = ?"),
                        {pointId, measDate, transDate, double(value), dataId}))
            return WriteOutcome::Failed(DbFailureText(db));
        return WriteOutcome::Written();
    }
    if (!db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), pointId},
                                              {QStringLiteral("MeasDate"), measDate},
                                              {QStringLiteral("TransDate"), transDate},
                                              {QStringLiteral("MEValue"), double(value)}}))
        return WriteOutcome::Failed(DbFailureText(db));
    if (dayNote == ManualValueDayNote::None)
        return WriteOutcome::Written();
    // The value is stored; the day's empty note is a courtesy whose failure
    // does not undo it.
    QString empty;
    AppendMachineNote(db, machine.toInt(), measDate, empty);
    return WriteOutcome::Written();
}

bool DeleteManualValue(DbConnection &db, qint32 dataId)
{
    qint64 affected = 0;
    // A refused statement and a DataID that no longer exists both give false; the caller cannot
    // tell them apart from the result.
    return db.Execute(QStringLiteral("DELETE FROM MEData WHERE DataID = ?"), {dataId}, &affected) && affected == 1;
}

float ReadLastManualValue(DbConnection &db, qint32 pointId)
{
    // A failed read, a missing value and a stored reading of -1 all come out as -1 here. Use the
    // checked variant where a failure must be noticed.
    return ReadLastManualValueChecked(db, pointId).ValueOr(-1.0f);
}

DbResult<float> ReadLastManualValueChecked(DbConnection &db, qint32 pointId)
{
    const auto rows = NewestValueRow(db, pointId);
    if (!rows)
        return FailureOf(db);
    // A NULL in the newest row counts as no value; the search does not go back to an older row
    // that has one.
    if (rows->IsEmpty() || rows->Value(0, QStringLiteral("MEValue")).isNull())
        return -1.0f;
    return rows->Value(0, QStringLiteral("MEValue")).toFloat();
}

qint32 ReadLastManualDate(DbConnection &db, qint32 pointId)
{
    const auto rows = NewestValueRow(db, pointId);
    // A failed read also gives 0, the same as a point without values.
    if (!rows || rows->IsEmpty())
        return 0;
    return DateToSeconds(rows->Value(0, QStringLiteral("MeasDate")).toDouble());
}

QStringList ReadManualUnitList(DbConnection &db)
{
    const auto rows = db.Select(QStringLiteral("SELECT DISTINCT BearType1 FROM Point WHERE FlagKey <> '0' AND "
                                               "BearType1 IS NOT NULL ORDER BY BearType1"));
    QStringList units;
    if (!rows)
        return units;
    for (qsizetype r = 0; r < rows->Count(); ++r) {
        const QString unit = rows->Value(r, QStringLiteral("BearType1")).toString();
        // Trimming serves the blank test alone; the unit goes into the list with its blanks as
        // stored.
        if (!unit.trimmed().isEmpty())
            units << unit;
    }
    return units;
}

DbResult<bool> ManualValueGrid(DbConnection &db, qint32 pointId, MeasurementList &list)
{
    // This test comes before the list is cleared, which is what leaves the caller's list intact
    // for point 0.
    if (pointId == 0)
        return false;
    list = MeasurementList();
    qint32 count = 0;
    ManualValueReading reading;
    ManualPointSettings settings;
    ReadManualPointSettings(db, pointId, settings);
    reading.UnitStr = settings.UnitStr;
    list.Columns = {{GetMessageText(QStringLiteral("Date Time"), 358), 1800, false},
                    {GetMessageText(QStringLiteral("Value"), 10025), 1200, true},
                    {GetMessageText(QStringLiteral("Unit"), 10010), 800, false},
                    {QStringLiteral("A"), 0, false},
                    {QStringLiteral("B"), 0, false},
                    {QStringLiteral("Baseline"), 0, false}};
    const DbResult<bool> read = ReadManualValuesChecked(db, pointId, count, reading);
    if (!read)
        return read.Error();
    // The list then goes back with its columns and no items. The result is still true, because
    // false is reserved for point 0.
    if (!*read)
        return true;
    // The width sets the decimals of each shown value. Taking the absolute difference makes
    // swapped limits work too: 0 and 100 give 100 in either order.
    const float width = std::fabs(reading.RangeHI - reading.RangeLO);
    const QLocale locale = QLocale::system();
    for (qsizetype i = 0; i < reading.Rows.size(); ++i) {
        const ManualValueRow &row = reading.Rows.at(i);
        const QDateTime when = SerialToDateTime(row.MeasDate);
        MeasurementListItem item;
        item.Key = QStringLiteral("HP") + QString::number(row.DataID);
        item.Text = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char('-')
            + locale.toString(when.time(), QLocale::ShortFormat);
        // The item's Text fills the first of the six columns, so these five texts must stay in the
        // order of the remaining columns.
        item.SubItems = {FormatValueFine(float(row.MEValue), width), reading.UnitStr, QStringLiteral("X"),
                         MeasurementSortText(row.MeasDate), row.BaseLine ? QStringLiteral("BASELINE") : QString()};
        // States runs parallel to Rows by index. A row without an entry gets the default 0 from
        // value(), and so the picture for no limits.
        item.Icon = ManualValuePicture(reading.States.value(i), row.BaseLine);
        list.Items << item;
    }
    return true;
}

DbResult<int> RaiseManualPointAlarm(DbConnection &db, qint32 pointId, bool write, double &date)
{
    // Two layers: the outer result is empty when the read failed, the inner one when the point has
    // no limits. Missing limits are no error and lead to state 0 further down.
    const auto limits = ReadManualAlarmLimits(db, pointId);
    if (!limits)
        return limits.Error();
    NewestMeasurementReader reader(db);
    NewestManualValue newest;
    const auto read = reader.ReadManualValue(pointId, newest);
    if (read == NewestMeasurementReader::Result::Failed)
        return reader.Error();
    // A point without a value leaves here, before the raising step, so nothing is written even
    // when write is set.
    if (read != NewestMeasurementReader::Result::Found) {
        date = 0;
        return 0;
    }
    date = newest.MeasDate;
    // Speed points in "RPM" scale value and limits alike: the state is that of the stored numbers.
    const int state = *limits ? ManualLimitState(newest.Value, **limits) : 0;
    if (write && !RaisePointAlarmPath(db, pointId, state))
        return FailureOf(db);
    return state;
}

namespace {

// True when the failed write of `db` was refused by the database itself (a
// full disk, a read-only or damaged file, a lock, a lost connection), false
// when a rule refused the row's own values (a constraint or a trigger of the
// table, a value the column cannot hold).
bool RefusedByTheDatabaseItself(const DbConnection &db)
{
    // An ODBC source is judged by the SQLSTATE class: 22 (data exception) and 23 (integrity
    // constraint violation) blame the row, and everything else, an empty state included, blames
    // the database.
    const ProviderError first = db.ProviderErrors().value(0);
    if (db.LastError().source == QLatin1String("ODBC"))
        return !first.sqlState.startsWith(QLatin1String("22")) && !first.sqlState.startsWith(QLatin1String("23"));
    // SQLite may report an extended code whose low byte is the primary one. A unique violation,
    // 2067, masks to 19, which is SQLITE_CONSTRAINT; without the mask it would fall to the default
    // and end the whole storing.
    switch (first.nativeError & 0xff) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return false;
    default:
        return true;
    }
}

} // namespace

// All records share one measDate, so a PointID occurring twice in the list is stored once: the
// second record finds the row of the first and lands in Existing.
ManualRouteStore StoreManualRouteValues(DbConnection &db, double measDate, double transDate,
                                        const QList<ManualRouteValue> &values)
{
    ManualRouteStore result;
    // The database's own refusal ends the storing; a refused value is skipped.
    const auto refused = [&](qint32 record, bool valueRefused) {
        // This only records the stop. The caller has to break out of the loop itself after passing
        // false.
        if (!valueRefused) {
            result.Stopped = record;
            result.StopReason = DbFailureText(db);
            return;
        }
        result.Failed << record;
        if (result.Error.isEmpty())
            result.Error = DbFailureText(db);
    };
    for (const ManualRouteValue &v : values) {
        const auto point = db.Select(QStringLiteral("SELECT MachineID, FlagKey FROM Point WHERE PointID = ?"), {v.PointID});
        if (!point) {
            refused(v.Record, false);
            break;
        }
        // A row under a vibration point or under no point would be shown nowhere.
        if (point->IsEmpty() || PointKindFromFlagKey(point->Value(0, QStringLiteral("FlagKey"))) == PointKind::Vibration) {
            result.NoPoint << v.Record;
            continue;
        }
        QVariantList bound{v.PointID};
        const QString sameDate = SqlDateEquals(QStringLiteral("MeasDate"), measDate, bound);
        const auto existing =
            db.Select(QStringLiteral("SELECT DataID FROM MEData WHERE PointID = ? AND") + sameDate, bound);
        if (!existing) {
            refused(v.Record, false);
            break;
        }
        if (!existing->IsEmpty()) {
            result.Existing << v.Record;
            continue;
        }
        if (!db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), v.PointID},
                                                  {QStringLiteral("MeasDate"), measDate},
                                                  {QStringLiteral("TransDate"), transDate},
                                                  {QStringLiteral("MEValue"), double(v.Value)}})) {
            // The error is classified before any further statement runs on db, since both the test
            // and the reason text read the connection's current error.
            const bool valueRefused = !RefusedByTheDatabaseItself(db);
            refused(v.Record, valueRefused);
            if (!valueRefused)
                break;
            continue;
        }
        // The value counts as stored before its comment is tried, so a record can be in Stored and
        // in NoteFailed at once. A failed note does not end the loop.
        ++result.Stored;
        QString comment = v.Comment.trimmed();
        if (!comment.isEmpty()
            && AppendMachineNote(db, point->Value(0, QStringLiteral("MachineID")).toInt(), measDate, comment).IsFailed())
            result.NoteFailed << v.Record;
    }
    return result;
}

bool ReadManualPointFlags(DbConnection &db, qint32 pointId, quint8 &flagByte, quint8 &z2id)
{
    const auto rows = db.Select(QStringLiteral("SELECT FlagByte, Z2ID FROM Point WHERE PointID = ?"), {pointId});
    // Both outputs are assigned after this test, so a failure leaves them untouched. A NULL column
    // reads as 0, and the casts keep the low eight bits.
    if (!rows || rows->IsEmpty())
        return false;
    flagByte = quint8(rows->Value(0, QStringLiteral("FlagByte")).toInt());
    z2id = quint8(rows->Value(0, QStringLiteral("Z2ID")).toInt());
    return true;
}

WriteOutcome SaveManualPointSettings(DbConnection &db, qint32 pointId, const ManualPointSettingsWrite &settings)
{
    // The length is counted in QString's UTF-16 units: 25 pass, 26 are refused before any SQL is
    // built.
    if (settings.UnitStr.size() > ManualUnitLength)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The unit is longer than %1 characters."), 14081)
                                         .arg(ManualUnitLength));
    // The two lists grow in step, since the nth value is bound to the nth column. With
    // WriteNumbers off and only Z2ID given, the statement becomes UPDATE Point SET BearType1 = ?,
    // Z2ID = ? WHERE PointID = ?, with three values.
    QStringList columns{QStringLiteral("BearType1")};
    QVariantList values{settings.UnitStr};
    if (settings.WriteNumbers) {
        // The column names say nothing about their use here, so the pairing rests on order alone:
        // CoefBSF1 takes AHiD, CoefFTF1 AHiW, CoefBPFO1 ALoW, CoefBPFI1 ALoD, CoefFTF2 RangeHI and
        // CoefBSF2 RangeLO.
        columns << QStringLiteral("CoefBSF1") << QStringLiteral("CoefFTF1") << QStringLiteral("CoefBPFO1")
                << QStringLiteral("CoefBPFI1") << QStringLiteral("CoefFTF2") << QStringLiteral("CoefBSF2");
        values << double(settings.AHiD) << double(settings.AHiW) << double(settings.ALoW) << double(settings.ALoD)
               << double(settings.RangeHI) << double(settings.RangeLO);
    }
    if (settings.ProcessFlag) {
        columns << QStringLiteral("FlagByte");
        values << int(*settings.ProcessFlag);
    }
    if (settings.Z1) {
        columns << QStringLiteral("Z1");
        values << double(*settings.Z1);
    }
    if (settings.Z2ID) {
        columns << QStringLiteral("Z2ID");
        values << int(*settings.Z2ID);
    }
    // The column names are this routine's own; every value is bound.
    QString sql = QStringLiteral("UPDATE Point SET ");
    for (qsizetype i = 0; i < columns.size(); ++i)
        sql += (i ? QStringLiteral(", ") : QString()) + columns.at(i) + QStringLiteral(" = ?");
    sql += QStringLiteral(" WHERE PointID = ?");
    // Goes in last because the WHERE placeholder follows those of the SET list.
    values << pointId;
    qint64 affected = 0;
    if (!db.Execute(sql, values, &affected))
        return WriteOutcome::Failed(DbFailureText(db));
    // No earlier read checks the point; a count of 0 is how a vanished row shows.
    if (affected != 1)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The point no longer exists."), 14080));
    return WriteOutcome::Written();
}
