/*
 * Stores what a Brisel meter sends into the database and reads the tables of its transfer files.
 * Both writers first confirm that the direction exists, then look up a row by direction and time;
 * the key found decides between updating, inserting and refusing. None of them opens a
 * transaction, so a failure halfway leaves the earlier statements for the caller to roll back. A
 * spectrum needs the Data row of its time, so its measurement has to be written first.
 */
#include "database/briselrows.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/measurementcommon.h"
#include "database/sqldialect.h"
#include "database/dbresult.h"
#include "database/machinenotes.h"
#include "database/measurementrecords.h"
#include "database/measurementwriters.h"
#include "database/transferfile.h"

#include <QFile>

#include <optional>

namespace {

// Whether the direction exists: true, false, or nullopt when the read failed.
std::optional<bool> DirectionExists(DbConnection &db, qint32 directionId)
{
    const auto rows = MeasurementSelect(db, QStringLiteral("SELECT DirectionID FROM Direction WHERE DirectionID = ?"),
                                        {directionId});
    if (!rows)
        return std::nullopt;
    return !rows->IsEmpty();
}

// The key of the first row of `table` of the direction at `measDate`: 0 when
// there is none, -1 when the read failed. In Data only rows of the meter's own
// kind count (FlagByte 0): a coast-down of the same second is another
// measurement and keeps its values.
qint64 RowAtDate(DbConnection &db, const QString &table, qint32 directionId, double measDate)
{
    // The values are bound by position, so they must be appended in the order in which their
    // placeholders appear in the SQL: direction, then FlagByte where used, then whatever the date
    // condition adds.
    QVariantList values{directionId};
    QString sql = QStringLiteral("SELECT DataID FROM %1 WHERE DirectionID = ?").arg(table);
    if (table == QStringLiteral("Data")) {
        sql += QStringLiteral(" AND FlagByte = ?");
        values << MeasurementKind::Ordinary;
    }
    sql += QStringLiteral(" AND") + BoundDateEquals(QStringLiteral("MeasDate"), measDate, values)
        + QStringLiteral(" ORDER BY DataID");
    const auto rows = MeasurementSelect(db, AdaptSqlDialect(sql, db), values);
    if (!rows)
        return -1;
    // With several rows at the same time the lowest DataID wins, so repeated writes hit the same
    // row.
    return rows->IsEmpty() ? 0 : rows->rows.first().value(0).toLongLong();
}

// Updates row `key` of `table`, or inserts one when `key` is 0.
bool WriteRow(DbConnection &db, const QString &table, qint64 key, const DbValues &values)
{
    // A negative key would end up in the insert, so callers must sort out the -1 of RowAtDate
    // before they come here.
    if (key > 0)
        return db.Update(table, values, QStringLiteral("DataID = ?"), {key});
    return db.Insert(table, values);
}

// The reason is taken from the connection, so call this directly after the failed statement,
// before another one runs on it.
WriteOutcome Failure(DbConnection &db)
{
    return WriteOutcomeOfDbError(FailureOf(db));
}

} // namespace

WriteOutcome WriteBriselMeasurement(DbConnection &db, const BriselMeasurementRow &m)
{
    const std::optional<bool> exists = DirectionExists(db, m.DirectionID);
    // Two different tests: an empty optional is a failed read, a held false is a missing
    // direction. Both return before the first write.
    if (!exists)
        return Failure(db);
    if (!*exists)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("Direction %1 is not in the database."), 14316).arg(m.DirectionID));

    const qint64 data = RowAtDate(db, QStringLiteral("Data"), m.DirectionID, m.MeasDate);
    if (data < 0)
        return Failure(db);
    // FlagByte is not in the list: an update keeps the 0 by which the row was found, and an insert
    // leaves it to the table's default.
    const DbValues dataValues{
        {QStringLiteral("DirectionID"), m.DirectionID},
        {QStringLiteral("TransDate"), m.TransDate},
        {QStringLiteral("MeasDate"), m.MeasDate},
        {QStringLiteral("JX_FreqRange"), double(m.JX_FreqRange)},
        {QStringLiteral("JX_BCFreqFilter"), double(m.JX_BCFreqFilter)},
        {QStringLiteral("BandWidth"), double(m.BandWidth)},
        {QStringLiteral("NoLines"), m.NoLines},
        {QStringLiteral("SpecData"), m.SpecData},
        {QStringLiteral("TotalRMSD"), double(m.TotalRMSD)},
        {QStringLiteral("TotalPeakD"), double(m.TotalPeakD)},
        {QStringLiteral("TotalRMSV"), double(m.TotalRMSV)},
        {QStringLiteral("TotalPeakV"), double(m.TotalPeakV)},
        {QStringLiteral("TotalRMSA"), double(m.TotalRMSA)},
        {QStringLiteral("TotalPeakA"), double(m.TotalPeakA)},
        {QStringLiteral("BC"), double(m.BC)},
        {QStringLiteral("InstrumentType"), 1},
    };
    if (!WriteRow(db, QStringLiteral("Data"), data, dataValues))
        return Failure(db);
    // Key 0 meant an insert, so this remembers whether a row was new.
    bool added = data == 0;

    // Without an envelope, an EnvelopeData row already stored at this time stays untouched.
    if (m.Envelope) {
        const qint64 envelope = RowAtDate(db, QStringLiteral("EnvelopeData"), m.DirectionID, m.MeasDate);
        if (envelope < 0)
            return Failure(db);
        // The blob is a typed Null, so updating an existing row also clears the envelope spectrum
        // it held.
        const DbValues envelopeValues{
            {QStringLiteral("DirectionID"), m.DirectionID},
            {QStringLiteral("TransDate"), m.TransDate},
            {QStringLiteral("MeasDate"), m.MeasDate},
            {QStringLiteral("TotalRMSA"), double(m.EnvelopeRMSA)},
            {QStringLiteral("TotalPeakA"), double(m.EnvelopePeakA)},
            {QStringLiteral("BandWidth"), 1.0},
            {QStringLiteral("NoLines"), 20},
            {QStringLiteral("EnvelopeData"), QVariant(QMetaType(QMetaType::QByteArray))},
        };
        if (!WriteRow(db, QStringLiteral("EnvelopeData"), envelope, envelopeValues))
            return Failure(db);
        // Either new row is enough. Sending a record again finds both rows, leaves this false and
        // skips the note; a record that now brings its first envelope sets it true.
        added = added || envelope == 0;
    }

    if (added) {
        const std::optional<qint32> machine = MachineOfDirection(db, m.DirectionID);
        if (!machine)
            return Failure(db);
        // Machine 0 means there is none to carry a note; the measurement still counts as written.
        if (*machine != 0) {
            // An empty text only makes sure the day has its note.
            QString text;
            const WriteOutcome note = AppendMachineNote(db, *machine, m.MeasDate, text);
            // Only a failed note is passed on. Any other outcome of the note leaves the result at
            // Written.
            if (note.IsFailed())
                return note;
        }
    }
    return WriteOutcome::Written();
}

WriteOutcome WriteBriselSpectrum(DbConnection &db, qint32 directionId, double measDate, float bandWidth,
                                 qint32 noLines, const QByteArray &specData)
{
    const std::optional<bool> exists = DirectionExists(db, directionId);
    if (!exists)
        return Failure(db);
    if (!*exists)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("Direction %1 is not in the database."), 14316).arg(directionId));
    const qint64 data = RowAtDate(db, QStringLiteral("Data"), directionId, measDate);
    if (data < 0)
        return Failure(db);
    // Stopping at key 0 matters because WriteRow would otherwise insert a row holding nothing but
    // a spectrum.
    if (data == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("Direction %1 holds no measurement of the spectrum's time."), 14317)
                                         .arg(directionId));
    // Just these three columns change; the totals and the other settings of the measurement stay.
    const DbValues values{{QStringLiteral("BandWidth"), double(bandWidth)},
                          {QStringLiteral("NoLines"), noLines},
                          {QStringLiteral("SpecData"), specData}};
    return WriteRow(db, QStringLiteral("Data"), data, values) ? WriteOutcome::Written() : Failure(db);
}

bool ReadBriselFileTable(const QString &path, const QString &table, DbRows &rows, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // The content decides, not the file name. The length 16 is given explicitly because the
    // signature ends in a zero byte, at which a plain C string would stop after 15. A file shorter
    // than 16 bytes never matches and goes to the Access reader.
    const bool sqlite = file.read(16) == QByteArray("SQLite format 3\0", 16);
    file.close();
    if (!sqlite)
        return ReadAccessTable(path, table, rows, error);
    DbConnection connection;
    if (!connection.OpenSqlite(path, DbOpenMode::ReadOnly)) {
        error = DbErrorText(connection.LastError());
        return false;
    }
    // Only the two tables of the format are read: the name is never taken from outside.
    const QString sql = table == QStringLiteral("InfoDB") ? QStringLiteral("SELECT * FROM InfoDB")
                                                          : QStringLiteral("SELECT * FROM Data ORDER BY rowid");
    const std::optional<DbRows> read = connection.Select(sql);
    if (!read) {
        error = DbErrorText(connection.LastError());
        connection.Close();
        return false;
    }
    // Assigned only after a successful read, so a failure on the SQLite path leaves the caller's
    // rows as they were.
    rows = *read;
    connection.Close();
    return true;
}
