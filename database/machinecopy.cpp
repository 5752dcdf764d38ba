/*
 * Copies machines with their points, directions, narrow bands and description between measurement
 * databases and SQLite template files. ReadMachineTree loads a machine into a MachineTree; the
 * writing side then stores the machine row and its description, and WritePoints goes down the
 * tree, because a child row needs the new key of its parent. PointWriteRules and TreeHooks carry
 * what differs between the copy directions, so they can share that walk. Rows go through
 * RowWriter, which matches columns by name, or, for measurements between two SQLite files, through
 * SqliteRowPipe. The writes for one machine sit in one HierarchyTransaction that is committed only
 * after the last of them succeeded. FlagLong and Z2Id link the copies: FlagLong remembers a source
 * point key, and Z2Id is matched against it to find the new point.
 */
#include "database/machinecopy.h"

#include "common/messages.h"
#include "common/programfolder.h"
#include "database/connection.h"
#include "database/hierarchyedit.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytransaction.h"
#include "database/sqlitestatements.h"
#include "database/transactionstate.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Column names are compared through this on both sides, so layouts that differ only in case still
// match.
QString Lower(const QString &s)
{
    return s.toLower();
}

QString FileName(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString EngineText(const DbConnection &db)
{
    // The text belongs to the connection's last error, so callers read it before running anything
    // else on that connection.
    return db.LastError().description;
}

// Inserts rows of one source layout into one destination table: the columns
// both sides have (matched without case) minus those the copy sets itself,
// then the set columns. The first skipped column is the table's key, the
// one a new row's key is read from. The statement is prepared once; on an SQLite file it
// is kept prepared on the connection (the measurement rows are the bulk).
class RowWriter
{
public:
    RowWriter(DbConnection &db, const QString &table, const QStringList &sourceColumns, const QStringList &skipped,
              const QStringList &setColumns)
        : m_db(db)
        , m_table(table)
        , m_keyColumn(skipped.value(0))
    {
        // Maps the lower-case name to the spelling the destination uses, because the statement is
        // built with the destination's spelling.
        QHash<QString, QString> destination;
        for (const QString &c : db.TableColumns(table))
            destination.insert(Lower(c), c);
        QSet<QString> skip;
        // The set columns are skipped along with the key, so a source column of the same name
        // cannot appear twice in the INSERT; the caller's value takes its place.
        for (const QString &c : skipped + setColumns)
            skip.insert(Lower(c));
        for (int i = 0; i < sourceColumns.size(); ++i) {
            const QString key = Lower(sourceColumns.at(i));
            if (skip.contains(key) || !destination.contains(key))
                continue;
            // m_index and m_names grow together: entry i of m_index is the source position whose
            // value goes to entry i of m_names. A source with PointID, MachineID, Name that skips
            // PointID and sets MachineID gives m_index {2} and the names Name, MachineID.
            m_index << i;
            m_names << destination.value(key);
        }
        for (const QString &c : setColumns) {
            // The set columns follow the copied ones. One that the destination lacks is marked -1,
            // and Insert then drops its value, which keeps the values in step with m_names.
            m_setIndex << (destination.contains(Lower(c)) ? m_names.size() : -1);
            if (destination.contains(Lower(c)))
                m_names << destination.value(Lower(c));
        }
        // A table without any columns is taken as absent. CopyMachineToDatabase asks for this
        // before it inserts measurement rows.
        m_tableExists = !destination.isEmpty();
        if (db.IsSqlite()) {
            // The declared types of the destination's columns: the template
            // keeps some settings as yes/no where the database has a Byte.
            QHash<QString, QString> types;
            if (auto info = db.Select(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table})) {
                for (const auto &r : std::as_const(info->rows))
                    types.insert(Lower(r.value(0).toString()), r.value(1).toString().toUpper());
            }
            // Types run parallel to m_names. A column without a known type gets an empty string,
            // which ForColumn passes through unchanged; for other engines the list stays empty and
            // nothing is converted.
            for (const QString &n : std::as_const(m_names))
                m_types << types.value(Lower(n));
        }
        QStringList quoted, marks;
        for (const QString &n : m_names) {
            quoted << QLatin1Char('"') + n + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        m_sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                    .arg(table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        m_kept = db.IsSqlite();
    }

    bool TableExists() const { return m_tableExists; }

    // Builds the values in the order of m_names: copied columns first, then the set columns. `set`
    // must hold one value for each set column given to the constructor, in the same order, or
    // values and names fall out of step. `newKey` is filled only on success.
    bool Insert(const QVector<QVariant> &row, const QVariantList &set, qint64 *newKey = nullptr)
    {
        QVariantList values;
        values.reserve(m_names.size());
        for (int i : m_index)
            values << row.value(i);
        for (int i = 0; i < set.size() && i < m_setIndex.size(); ++i) {
            if (m_setIndex.at(i) >= 0)
                values << set.at(i);
        }
        for (int i = 0; i < m_types.size() && i < values.size(); ++i)
            values[i] = ForColumn(m_types.at(i), values.at(i));
        if (m_kept) {
            // When no kept statement comes back, the row takes the general path below, which hands
            // names and values to the connection.
            if (std::unique_ptr<KeptStatement> s = KeptStatement::Of(m_db, m_sql, values)) {
                if (!s->Run()) {
                    s->Fail();
                    return false;
                }
                // Read straight after the run, before another insert on this connection can move
                // the last key on.
                if (newKey)
                    *newKey = s->LastInsertKey();
                return true;
            }
        }
        DbValues pairs;
        for (int i = 0; i < m_names.size(); ++i)
            pairs << qMakePair(m_names.at(i), values.at(i));
        // A new row's key is read by its key column (a writer without one
        // is refused), so that it is this row's own on every server.
        if (newKey)
            return m_db.Insert(m_table, pairs, m_keyColumn, *newKey);
        return m_db.Insert(m_table, pairs);
    }

private:
    // A value as the destination column holds it: Single columns rounded to
    // float, yes/no as -1 or 0, a yes (-1) in a Byte column as 255.
    static QVariant ForColumn(const QString &type, const QVariant &value)
    {
        const bool number = type == QLatin1String("FLOAT") || type == QLatin1String("BOOLEAN")
            || type == QLatin1String("BYTE");
        // Nulls stay null rather than becoming 0, and a value of another declared type is not
        // touched. The comparison relies on the constructor having put the type into upper case.
        if (!number || value.isNull() || !value.isValid())
            return value;
        bool ok = false;
        const double d = value.toDouble(&ok);
        // Text that is not a number goes through as it is, leaving the decision to the engine.
        if (!ok)
            return value;
        if (type == QLatin1String("FLOAT"))
            return DbConnection::ToSingle(d);
        // Any nonzero number counts as yes, so 1 and 255 both become -1.
        if (type == QLatin1String("BOOLEAN"))
            return d != 0.0 ? -1 : 0;
        if (type == QLatin1String("BYTE") && d == -1.0)
            return 255;
        return value;
    }

    DbConnection &m_db;
    QString m_table;
    QString m_keyColumn; // the first skipped column: the table's key
    QStringList m_types;
    QVector<int> m_index;
    // Position in m_names for each set column, or -1 where the destination has no such column.
    QVector<int> m_setIndex;
    QStringList m_names;
    QString m_sql;
    bool m_kept = false;
    bool m_tableExists = false;
};

// Measurement rows from one SQLite file into another, through SQLite's own
// calls on the drivers' handles (the same files, transactions and locks as
// the connections): each value goes over as the engine holds it, without a
// copy into the program's own values. These rows are the bulk of a copy with
// measurements; both files have the measurement layout, so no value needs
// converting.
class SqliteRowPipe
{
public:
    SqliteRowPipe(DbConnection &source, DbConnection &destination, const QString &table, const QString &filter)
        : m_source(source), m_destination(destination)
    {
        // Leaves m_valid false on each early return, so a caller must ask Valid() before it calls
        // Copy. Both statements then belong to this object until the destructor.
        sqlite3 *in = SqliteHandleOf(source);
        sqlite3 *out = SqliteHandleOf(destination);
        if (in == nullptr || out == nullptr)
            return;
        // `filter` is pasted in right after the parameter, so it has to be empty or start with a
        // space and AND. The order by DataID makes the rows arrive, and so be inserted, in the
        // order of their source keys.
        const QByteArray read = QStringLiteral("SELECT * FROM \"%1\" WHERE DirectionID = ?%2 ORDER BY DataID")
                                    .arg(table, filter)
                                    .toUtf8();
        if (sqlite3_prepare_v2(in, read.constData(), -1, &m_read, nullptr) != SQLITE_OK)
            return;
        QHash<QString, QString> columns;
        for (const QString &c : destination.TableColumns(table))
            columns.insert(Lower(c), c);
        QStringList names, marks;
        for (int c = 0; c < sqlite3_column_count(m_read); ++c) {
            const QString name = Lower(QString::fromUtf8(sqlite3_column_name(m_read, c)));
            // DataID is left for the destination to assign, and DirectionID is added by hand below
            // because it changes to the new direction's key. Columns the destination does not have
            // are dropped.
            if (name == QLatin1String("dataid") || name == QLatin1String("directionid") || !columns.contains(name))
                continue;
            m_index << c;
            names << QLatin1Char('"') + columns.value(name) + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        // DirectionID comes last, so its parameter number is one more than the count of copied
        // columns; Copy relies on this when it binds.
        names << QStringLiteral("\"DirectionID\"");
        marks << QStringLiteral("?");
        const QByteArray write = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                                     .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                     .toUtf8();
        m_valid = sqlite3_prepare_v2(out, write.constData(), -1, &m_write, nullptr) == SQLITE_OK;
        if (!m_valid)
            Fail(out);
    }
    ~SqliteRowPipe()
    {
        // Finalizing a null statement does nothing in SQLite, so a constructor that stopped
        // halfway needs no special case here. The object has to go before either connection closes
        // its handle.
        sqlite3_finalize(m_read);
        sqlite3_finalize(m_write);
    }
    // A copy would finalize the same two statements a second time.
    SqliteRowPipe(const SqliteRowPipe &) = delete;
    SqliteRowPipe &operator=(const SqliteRowPipe &) = delete;

    bool Valid() const { return m_valid; }

    // The rows of source direction `from` written under direction `to`;
    // `beforeRow` runs before each and may stop the copy. False on a refused
    // row (the destination connection's LastError() says why) or a stop.
    bool Copy(qint32 from, qint32 to, const std::function<bool()> &beforeRow)
    {
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // reset comes before the bind when the pipe is reused for the next direction.
        sqlite3_reset(m_read);
        sqlite3_bind_int(m_read, 1, from);
        int step = SQLITE_ROW;
        bool ok = true;
        bool first = true;
        bool stopped = false;
        while (ok) {
            step = sqlite3_step(m_read);
            // Only the first step, before any row has been delivered, is waited out. A lock
            // reported on a later step ends the loop and is recorded as a failure after it.
            if (first && DbLockWait::IsLocked(step))
                step = SqliteStepWhileLocked(m_source, m_read, step, &stopped);
            first = false;
            if (stopped) {
                // The wait was on the source, but callers read the reason from the destination, so
                // the error is carried over.
                m_destination.SetError(m_source.LastError().number, m_source.LastError().description);
                ok = false;
                break;
            }
            if (step != SQLITE_ROW)
                break;
            // Asked before the write, so a stop leaves the current row unwritten. The rows already
            // written remain for the caller's transaction to undo.
            if (!beforeRow()) {
                ok = false;
                break;
            }
            // SQLite numbers parameters from 1 and columns from 0. The bind copies the value, so
            // it must happen before the next step on the read statement replaces the current row.
            for (int i = 0; i < m_index.size(); ++i)
                sqlite3_bind_value(m_write, i + 1, sqlite3_column_value(m_read, m_index.at(i)));
            // With three copied columns the new direction key goes to parameter 4.
            sqlite3_bind_int(m_write, static_cast<int>(m_index.size()) + 1, to);
            int written = sqlite3_step(m_write);
            if (DbLockWait::IsLocked(written))
                written = SqliteStepWhileLocked(m_destination, m_write, written, &stopped);
            ok = written == SQLITE_DONE;
            // After a stop during the lock wait the error already in place is kept instead of
            // being replaced by the engine's lock message.
            if (!ok && !stopped)
                Fail(sqlite3_db_handle(m_write));
            // Makes the statement ready for the next row's bindings, and also leaves it inactive
            // after a failure.
            sqlite3_reset(m_write);
        }
        // Still being ok here means the loop ended because no further row came. Anything but
        // SQLITE_DONE is then a read error and must not pass for the end of the data.
        if (ok && step != SQLITE_DONE) {
            Fail(sqlite3_db_handle(m_read));
            ok = false;
        }
        // Ends the read, so that no open cursor stays on the source between directions.
        sqlite3_reset(m_read);
        return ok;
    }

private:
    // Records a failure of either handle on the destination connection, because that is where the
    // callers of Copy look for the reason.
    void Fail(sqlite3 *handle)
    {
        const int code = sqlite3_extended_errcode(handle);
        m_destination.SetError(DbErrorNumber::Unspecified, QString::fromUtf8(sqlite3_errmsg(handle)));
        NoteEngineFailure(m_destination, code);
    }

    DbConnection &m_source;
    DbConnection &m_destination;
    sqlite3_stmt *m_read = nullptr;
    sqlite3_stmt *m_write = nullptr;
    QVector<int> m_index;
    bool m_valid = false;
};

// The columns of `row` for an UPDATE of `table`: those the table has, minus
// `skipped`; a null `MachPicture` is left out (the target keeps its picture).
DbValues UpdateValues(DbConnection &db, const QString &table, const DbRows &rows, int row, const QStringList &skipped)
{
    // Built from the destination's own columns, so settings that only one side knows are ignored
    // instead of failing the UPDATE. The result may be empty, and callers then leave the UPDATE
    // out.
    QHash<QString, QString> destination;
    for (const QString &c : db.TableColumns(table))
        destination.insert(Lower(c), c);
    QSet<QString> skip;
    for (const QString &c : skipped)
        skip.insert(Lower(c));
    DbValues values;
    for (int i = 0; i < rows.columns.size(); ++i) {
        const QString key = Lower(rows.columns.at(i));
        if (skip.contains(key) || !destination.contains(key))
            continue;
        const QVariant v = rows.rows.at(row).value(i);
        // An empty picture is treated like a null one. Other columns get no such exception: a null
        // in the source overwrites the target's value.
        if (key == QLatin1String("machpicture") && (v.isNull() || v.toByteArray().isEmpty()))
            continue;
        values << qMakePair(destination.value(key), v);
    }
    return values;
}

// A machine as read for a copy: its row, its first description row, and its
// points with their directions and each direction's bands.
struct PointTree
{
    // Values by position; the names that give them meaning are in the pointColumns of the
    // MachineTree.
    QVector<QVariant> row;
    QVector<QVector<QVariant>> directions;
    QVector<DbRows> bands; // one per direction
};
// Holds the column names once per table rather than per row. This works because the rows of a
// table all come from the same SELECT * and so share one layout.
struct MachineTree
{
    DbRows machine; // one row
    DbRows description;
    QStringList pointColumns, directionColumns, bandColumns;
    QVector<PointTree> points;
};

// TreeOrder reads the points as they are sorted in the tree, with PointID deciding ties. It is
// used when a machine goes into a template, so the points are inserted there in that order; the
// other copies read by PointID.
enum class PointOrder { TreeOrder, Key };

// Reads machine `key` whole. Nothing when the machine has no row (`missing`
// set) or a read failed (`reason` set).
std::optional<MachineTree> ReadMachineTree(DbConnection &db, qint32 key, PointOrder order, bool withBands,
                                           bool *missing, QString *reason)
{
    // Adds the engine's text to the message, so it has to be called directly after the failed
    // query, before another one changes the last error.
    auto fail = [&](const QString &what) {
        if (reason)
            *reason = what + QStringLiteral(": ") + EngineText(db);
        return std::nullopt;
    };
    MachineTree tree;
    auto machine = db.Select(QStringLiteral("SELECT * FROM Machine WHERE MachineID = ?"), {key});
    if (!machine)
        return fail(GetMessageText(QStringLiteral("The machine could not be read"), 14635));
    if (machine->IsEmpty()) {
        // Only ever set to true here; the caller must start it at false to tell a missing machine
        // from a failed read.
        if (missing)
            *missing = true;
        if (reason)
            *reason = GetMessageText(QStringLiteral("Machine %1 does not exist."), 14338).arg(key);
        return std::nullopt;
    }
    tree.machine = *machine;
    // Without the table the description stays empty, which WriteDescription takes as nothing to
    // do.
    if (db.TableExists(QStringLiteral("MachDesc"))) {
        auto description = db.Select(QStringLiteral("SELECT * FROM MachDesc WHERE MachineID = ? LIMIT 1"), {key});
        if (!description)
            return fail(GetMessageText(QStringLiteral("The machine's description could not be read"), 14636));
        tree.description = *description;
    }
    const QString pointSql = order == PointOrder::TreeOrder
        ? QStringLiteral("SELECT * FROM Point WHERE MachineID = ? ORDER BY TreeOrder, PointID")
        : QStringLiteral("SELECT * FROM Point WHERE MachineID = ? ORDER BY PointID");
    auto points = db.Select(pointSql, {key});
    if (!points)
        return fail(GetMessageText(QStringLiteral("The machine's points could not be read"), 14637));
    tree.pointColumns = points->columns;
    // Narrow bands are optional in two ways: the caller may not want them, and the database may
    // not have the table.
    const bool bands = withBands && db.TableExists(QStringLiteral("NarrowBand"));
    const int pointKey = points->ColumnIndex(QStringLiteral("PointID"));
    for (const auto &p : std::as_const(points->rows)) {
        PointTree point;
        point.row = p;
        auto directions =
            db.Select(QStringLiteral("SELECT * FROM Direction WHERE PointID = ? ORDER BY DirectionID"), {p.value(pointKey)});
        if (!directions)
            return fail(GetMessageText(QStringLiteral("The directions could not be read"), 14638));
        tree.directionColumns = directions->columns;
        point.directions = directions->rows;
        const int directionKey = directions->ColumnIndex(QStringLiteral("DirectionID"));
        for (const auto &d : std::as_const(directions->rows)) {
            DbRows b;
            if (bands) {
                auto read = db.Select(QStringLiteral("SELECT * FROM NarrowBand WHERE DirectionID = ? ORDER BY ID"),
                                      {d.value(directionKey)});
                if (!read)
                    return fail(GetMessageText(QStringLiteral("The narrow bands could not be read"), 14639));
                b = *read;
                if (!b.columns.isEmpty())
                    tree.bandColumns = b.columns;
            }
            // Appended even when no bands were read, so that bands and directions have the same
            // length and WritePoints can use one index for both.
            point.bands << b;
        }
        tree.points << point;
    }
    // A machine without points never runs the direction query, so the names are taken from the
    // table instead. The writers in WritePoints are built from these lists before the first row is
    // seen.
    if (tree.directionColumns.isEmpty())
        tree.directionColumns = db.TableColumns(QStringLiteral("Direction"));
    if (tree.bandColumns.isEmpty() && bands)
        tree.bandColumns = db.TableColumns(QStringLiteral("NarrowBand"));
    return tree;
}

// How the points are written below the new or target machine.
struct PointWriteRules
{
    // When false, the FlagLong already stored in the source goes over unchanged. A source point
    // with PointID 12 and FlagLong 7 is written with 12 under true and with 7 under false.
    bool flagLongFromSourceKey = true; // FlagLong := the source PointID
    // Stores a blank FlagKey as "0", and the point's kind is then worked out from that "0".
    bool blankFlagKeyIsVibration = false;
    bool withBands = true;
    // Changes Z2Id of the copied points from the source's key to the new point's key. Copies into
    // a template switch this off, since the later paste does it.
    bool repointGears = true;
};

// One tree node to show after the copy. WritePoints appends a point before its directions, so
// adding the nodes in list order always finds the parent present; the machine's own node is not in
// the list.
struct WrittenNode
{
    QString parentKey, key, text;
    int picture = 0;
};

// Per point and per direction, what else the caller copies (manual values,
// measurements); false stops the copy.
struct TreeHooks
{
    std::function<bool(const QVector<QVariant> &sourcePoint, qint32 newPoint)> point;
    std::function<bool(const QVector<QVariant> &sourceDirection, qint32 newDirection, qint32 newPoint)> direction;
};

// Writes each point, then its directions, each followed by its bands and the direction hook, and
// corrects the gear references at the end. It stops at the first refusal and leaves the rows
// written so far in place, so it must run inside the caller's transaction. `nodes` may be null
// when no tree is shown.
bool WritePoints(DbConnection &db, const MachineTree &tree, qint32 machineKey, const PointWriteRules &rules,
                 const TreeHooks &hooks, QVector<WrittenNode> *nodes)
{
    // The order here is the order in which the values are passed to pointWriter.Insert below;
    // change both together.
    const QStringList pointSet{QStringLiteral("MachineID"), QStringLiteral("FlagLong"), QStringLiteral("FlagKey")};
    RowWriter pointWriter(db, QStringLiteral("Point"), tree.pointColumns, {QStringLiteral("PointID")}, pointSet);
    RowWriter directionWriter(db, QStringLiteral("Direction"), tree.directionColumns, {QStringLiteral("DirectionID")},
                              {QStringLiteral("PointID")});
    // Built only when there are bands to write and a table to take them; an empty optional skips
    // the band loop.
    std::optional<RowWriter> bandWriter;
    if (rules.withBands && !tree.bandColumns.isEmpty() && db.TableExists(QStringLiteral("NarrowBand")))
        bandWriter.emplace(db, QStringLiteral("NarrowBand"), tree.bandColumns, QStringList{QStringLiteral("ID")},
                           QStringList{QStringLiteral("DirectionID")});
    // Finds a column without regard to case and gives -1 when it is missing. Reading a row with
    // value(-1) yields an invalid QVariant, so a layout without Z2Id, for example, simply has gear
    // reference 0.
    auto column = [](const QStringList &columns, const char *name) {
        return static_cast<int>(columns.indexOf(QRegularExpression(QLatin1String(name),
                                                                   QRegularExpression::CaseInsensitiveOption)));
    };
    const int pKey = column(tree.pointColumns, "^PointID$");
    const int pFlagLong = column(tree.pointColumns, "^FlagLong$");
    const int pFlagKey = column(tree.pointColumns, "^FlagKey$");
    const int pName = column(tree.pointColumns, "^Name$");
    const int pGear = column(tree.pointColumns, "^Z2Id$");
    const int dName = column(tree.directionColumns, "^Name$");
    const int dTriaxial = column(tree.directionColumns, "^Triaxial$");
    const int dTriaxialNo = column(tree.directionColumns, "^TriaxialNo$");

    // Keyed by the FlagLong written to the copy, which is the source PointID or the carried-over
    // FlagLong depending on the rules. If two points share a FlagLong, the later one replaces the
    // earlier.
    QHash<qint64, qint32> copyOfSource; // source key (FlagLong of the copy) -> new PointID
    struct Gear
    {
        qint32 point;
        qint64 reference;
    };
    QVector<Gear> gears;
    const QString machineNode = MakeTreeNodeKey(QLatin1Char('M'), machineKey);
    for (const PointTree &p : tree.points) {
        // Settled before the insert because the stored FlagKey, the kind, the node letter and the
        // picture all follow from it.
        QVariant flagKey = p.row.value(pFlagKey);
        if (rules.blankFlagKeyIsVibration && flagKey.toString().trimmed().isEmpty())
            flagKey = QStringLiteral("0");
        const QVariant flagLong = rules.flagLongFromSourceKey ? p.row.value(pKey) : p.row.value(pFlagLong);
        qint64 key = 0;
        // A key that is not positive counts as a failure as well, since the directions could not
        // be hung below it.
        if (!pointWriter.Insert(p.row, {machineKey, flagLong, flagKey}, &key) || key <= 0)
            return false;
        const auto newPoint = static_cast<qint32>(key);
        if (!flagLong.isNull())
            copyOfSource.insert(flagLong.toLongLong(), newPoint);
        const int kind = PointKindFromFlagKey(flagKey);
        const qint64 gear = p.row.value(pGear).toLongLong();
        // Only vibration points with a nonzero Z2Id are noted. They are resolved after the loop,
        // because the referenced point may come later and has no new key yet.
        if (kind == PointKind::Vibration && gear != 0)
            gears.append({newPoint, gear});
        const QString pointNode = MakeTreeNodeKey(PointKeyLetter(kind), newPoint);
        if (nodes)
            nodes->append({machineNode, pointNode, p.row.value(pName).toString(), PointPicture(kind)});
        // Runs once the new point exists, so the rows the hook adds can refer to it.
        if (hooks.point && !hooks.point(p.row, newPoint))
            return false;
        for (int d = 0; d < p.directions.size(); ++d) {
            const QVector<QVariant> &direction = p.directions.at(d);
            // A direction's new key is needed for its bands and for the hook, so it is checked in
            // the same way as the point's.
            qint64 dkey = 0;
            if (!directionWriter.Insert(direction, {newPoint}, &dkey) || dkey <= 0)
                return false;
            const auto newDirection = static_cast<qint32>(dkey);
            if (nodes)
                nodes->append({pointNode, MakeTreeNodeKey(QLatin1Char('D'), newDirection),
                               direction.value(dName).toString(),
                               DirectionPicture(direction.value(dTriaxial).toInt() != 0,
                                                direction.value(dTriaxialNo).toInt())});
            if (bandWriter) {
                for (const auto &band : p.bands.at(d).rows) {
                    if (!bandWriter->Insert(band, {newDirection}))
                        return false;
                }
            }
            if (hooks.direction && !hooks.direction(direction, newDirection, newPoint))
                return false;
        }
    }
    if (!rules.repointGears)
        return true;
    // Example: points 5 and 8 with Z2Id 8 on point 5 go into a template with FlagLong 5 and 8, and
    // Z2Id stays 8. If the paste creates them as 31 and 32, the map holds 5 to 31 and 8 to 32, so
    // point 31 gets Z2Id 32.
    for (const Gear &g : std::as_const(gears)) {
        const auto copy = copyOfSource.constFind(g.reference);
        if (copy == copyOfSource.constEnd())
            continue; // a point outside the machine keeps its reference
        if (!db.Update(QStringLiteral("Point"), {{QStringLiteral("Z2Id"), copy.value()}},
                       QStringLiteral("PointID = ?"), {g.point}))
            return false;
    }
    return true;
}

// Writes the description row of `machineKey`: the first row of `description`
// replaces the stored one or is added. A null text leaves a stored one.
bool WriteDescription(DbConnection &db, qint32 machineKey, const DbRows &description)
{
    // No description to copy, or no table for it, counts as success, so the machine is still
    // copied.
    if (description.IsEmpty() || !db.TableExists(QStringLiteral("MachDesc")))
        return true;
    const QVariant text = description.Value(0, QStringLiteral("Description"));
    auto existing = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM MachDesc WHERE MachineID = ?"), {machineKey});
    if (!existing)
        return false;
    // Updating the stored row avoids a second description for the machine, which a plain insert
    // would add.
    if (existing->toLongLong() > 0) {
        if (text.isNull())
            return true;
        return db.Update(QStringLiteral("MachDesc"), {{QStringLiteral("Description"), text.toByteArray()}},
                         QStringLiteral("MachineID = ?"), {machineKey});
    }
    // With a null text the row is still added, holding only the MachineID.
    DbValues values{{QStringLiteral("MachineID"), machineKey}};
    if (!text.isNull())
        values << qMakePair(QStringLiteral("Description"), QVariant(text.toByteArray()));
    return db.Insert(QStringLiteral("MachDesc"), values);
}

// Inserts the machine row of `tree` as a new row of `db`'s Machine table.
bool InsertMachine(DbConnection &db, const MachineTree &tree, const QVariant &plant, qint32 &newKey)
{
    // An invalid `plant` means that the PlantID of the source row is copied like any other column,
    // while a valid one, including 0, replaces it. The same test picks the column list here and
    // the value list below, so the two always match in length.
    RowWriter writer(db, QStringLiteral("Machine"), tree.machine.columns, {QStringLiteral("MachineID")},
                     plant.isValid() ? QStringList{QStringLiteral("PlantID")} : QStringList{});
    qint64 key = 0;
    if (!writer.Insert(tree.machine.rows.first(), plant.isValid() ? QVariantList{plant} : QVariantList{}, &key)
        || key <= 0)
        return false;
    newKey = static_cast<qint32>(key);
    return true;
}

bool OpenTemplateFile(DbConnection &db, const QString &path, DbOpenMode mode, QString *reason)
{
    // The check uses a read-only connection of its own, so a file that is no template is turned
    // away before it is opened in the requested mode.
    if (!IsTemplateFile(path, reason))
        return false;
    if (!db.OpenSqlite(path, mode)) {
        if (reason)
            *reason = GetMessageText(QStringLiteral("The template file %1 cannot be opened: %2"), 14339).arg(FileName(path), EngineText(db));
        return false;
    }
    return true;
}

// Lets callers pass null when they do not want a reason.
void SetReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

} // namespace

QString TemplateLibraryPath()
{
    return ProgramFile(QStringLiteral("Template.tp8"));
}

// Judges the file by its tables rather than its name. The file check comes first to give a missing
// path its own message.
bool IsTemplateFile(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        SetReason(reason, GetMessageText(QStringLiteral("The template file %1 does not exist."), 14640).arg(FileName(path)));
        return false;
    }
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadOnly)) {
        SetReason(reason, GetMessageText(QStringLiteral("%1 is not a machine template file: %2"), 14641).arg(FileName(path), EngineText(db)));
        return false;
    }
    // NarrowBand is not demanded here; the copy and delete functions look for it themselves.
    for (const char *table : {"Machine", "Point", "Direction", "MachDesc"}) {
        if (!db.TableExists(QLatin1String(table))) {
            SetReason(reason, GetMessageText(QStringLiteral("%1 is not a machine template file."), 14340).arg(FileName(path)));
            return false;
        }
    }
    // A measurement database can hold the four tables above as well, so the presence of Plant is
    // what tells the two apart.
    if (db.TableExists(QStringLiteral("Plant"))) {
        SetReason(reason, GetMessageText(QStringLiteral("%1 is a measurement database, not a machine template file."), 14642).arg(FileName(path)));
        return false;
    }
    return true;
}

// Returns the new machine's key in the template file, or 0 on failure; InsertMachine accepts only
// positive keys, so 0 is never a real one. The machine is read completely before the template file
// is opened.
qint32 CopyMachineToTemplate(DbConnection &db, qint32 machineKey, const QString &templatePath, bool *machineMissing,
                             QString *reason)
{
    // Reset here because ReadMachineTree only ever sets it to true.
    if (machineMissing)
        *machineMissing = false;
    const std::optional<MachineTree> tree =
        ReadMachineTree(db, machineKey, PointOrder::TreeOrder, true, machineMissing, reason);
    if (!tree)
        return 0;
    DbConnection tpl;
    if (!OpenTemplateFile(tpl, templatePath, DbOpenMode::ReadWrite, reason))
        return 0;
    HierarchyTransaction transaction(tpl);
    qint32 templateKey = 0;
    PointWriteRules rules;
    rules.repointGears = false; // the template keeps the source keys; the paste points them
    // The conditions run from left to right and stop at the first failure, so Commit is reached
    // only after all writes went through. InsertMachine has to be first, as it supplies
    // templateKey for the others.
    if (!InsertMachine(tpl, *tree, QVariant(), templateKey) || !WriteDescription(tpl, templateKey, tree->description)
        || !WritePoints(tpl, *tree, templateKey, rules, {}, nullptr) || !transaction.Commit()) {
        // The message is put together before the rollback, while the last error still describes
        // the step that failed.
        SetReason(reason, GetMessageText(QStringLiteral("The machine could not be copied into the template file %1: %2"), 14643)
                              .arg(FileName(templatePath), EngineText(tpl)));
        transaction.Rollback();
        return 0;
    }
    return templateKey;
}

// Removes the machine from the leaves upwards within one transaction. Each failure returns before
// Commit.
bool DeleteTemplateMachine(DbConnection &templateDb, qint32 templateKey)
{
    HierarchyTransaction transaction(templateDb);
    // The bands go explicitly: an older file's bands need not hang off its
    // directions by a cascading relation.
    if (templateDb.TableExists(QStringLiteral("NarrowBand"))
        && !templateDb.Execute(QStringLiteral("DELETE FROM NarrowBand WHERE DirectionID IN (SELECT DirectionID FROM "
                                              "Direction WHERE PointID IN (SELECT PointID FROM Point WHERE "
                                              "MachineID = ?))"),
                               {templateKey}))
        return false;
    // Directions are found through the points and points through the machine, so each level must
    // be deleted before the one that its subquery reads.
    if (!templateDb.Execute(QStringLiteral("DELETE FROM Direction WHERE PointID IN (SELECT PointID FROM Point WHERE "
                                           "MachineID = ?)"),
                            {templateKey})
        || !templateDb.Execute(QStringLiteral("DELETE FROM Point WHERE MachineID = ?"), {templateKey})
        || !templateDb.Execute(QStringLiteral("DELETE FROM Machine WHERE MachineID = ?"), {templateKey})
        || !templateDb.Execute(QStringLiteral("DELETE FROM MachDesc WHERE MachineID = ?"), {templateKey}))
        return false;
    return transaction.Commit();
}

// Replaces the points and settings of an existing machine with those of a template, while the
// target keeps its key, plant and name. The database part is committed before the view is changed
// and before the template is removed, so a failure up to that point leaves the view's nodes and
// the template file as they were. `view` may be null.
bool PasteMachineFromTemplate(DbConnection &db, qint32 templateKey, qint32 targetKey, TemplatePasteView *view,
                              bool removeTemplate, const QString &templatePath, QString *reason)
{
    // Hides the status on every way out of the function, including the early returns.
    struct StatusGuard
    {
        TemplatePasteView *view;
        ~StatusGuard()
        {
            if (view)
                view->HideCopyStatus();
        }
    } guard{view};
    if (view) {
        view->ShowCopyStatus(GetMessageText(QStringLiteral("Copying"), 539) + QStringLiteral("..."));
        view->SetCopyProgress(0);
    }
    DbConnection tpl;
    // Opened for writing because the template may be deleted from this file at the end.
    if (!OpenTemplateFile(tpl, templatePath, DbOpenMode::ReadWrite, reason))
        return false;
    bool missing = false;
    QString readReason;
    const std::optional<MachineTree> tree =
        ReadMachineTree(tpl, templateKey, PointOrder::Key, true, &missing, &readReason);
    if (!tree) {
        // A template that is not there gets a message of its own; otherwise the reader's reason is
        // passed on with the file name.
        SetReason(reason, missing ? GetMessageText(QStringLiteral("The template file %1 holds no template %2."), 14644)
                                        .arg(FileName(templatePath))
                                        .arg(templateKey)
                                  : GetMessageText(QStringLiteral("The template file %1: %2"), 14645).arg(FileName(templatePath), readReason));
        return false;
    }
    if (view)
        view->SetCopyProgress(10);

    QVector<WrittenNode> nodes;
    {
        HierarchyTransaction transaction(db);
        bool ok = true;
        auto target = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Machine WHERE MachineID = ?"), {targetKey});
        // A failed query and a vanished machine are answered alike. Nothing has been written at
        // this point.
        if (!target || target->toLongLong() == 0) {
            SetReason(reason, GetMessageText(QStringLiteral("Machine %1 is no longer in the database."), 14646).arg(targetKey));
            return false;
        }
        // The keys are collected before the first deletion, and each old point goes through
        // DeletePoint. The loop ends at the first one that fails.
        auto points = db.Select(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ?"), {targetKey});
        ok = points.has_value();
        for (qsizetype i = 0; ok && i < points->Count(); ++i)
            ok = DeletePoint(db, points->rows.at(i).value(0).toInt());
        if (ok) {
            // MachineID, PlantID and Name are kept out of the UPDATE, so the machine stays at its
            // place in the hierarchy under its own name.
            const DbValues settings = UpdateValues(db, QStringLiteral("Machine"), tree->machine, 0,
                                                   {QStringLiteral("MachineID"), QStringLiteral("PlantID"),
                                                    QStringLiteral("Name")});
            // With no column in common there is nothing to update, and that counts as success.
            ok = settings.isEmpty()
                || db.Update(QStringLiteral("Machine"), settings, QStringLiteral("MachineID = ?"), {targetKey});
        }
        ok = ok && WriteDescription(db, targetKey, tree->description);
        if (view && ok) {
            view->SetCopyProgress(20);
            view->SetCopyProgress(30);
        }
        PointWriteRules rules;
        // The template's FlagLong holds the point key of the original machine, which is also what
        // its Z2Id values refer to. Writing the template's own PointID instead would leave the
        // gear references without a match.
        rules.flagLongFromSourceKey = false;
        rules.blankFlagKeyIsVibration = true;
        ok = ok && WritePoints(db, *tree, targetKey, rules, {}, &nodes);
        if (!ok || !transaction.Commit()) {
            // Reads the engine's text before Rollback, as the last error should still be that of
            // the failed step.
            SetReason(reason, GetMessageText(QStringLiteral("The template could not be pasted onto the machine: %1"), 14647).arg(EngineText(db)));
            transaction.Rollback();
            return false;
        }
    }
    if (view) {
        const QString machineNode = MakeTreeNodeKey(QLatin1Char('M'), targetKey);
        // The old child nodes stand for points that were just deleted, so they go before the new
        // ones are added. This happens only after the commit, so the tree does not show rows that
        // were rolled back.
        view->RemoveChildNodes(machineNode);
        for (const WrittenNode &n : std::as_const(nodes))
            view->AddCopiedNode(n.parentKey, n.key, n.text, n.picture);
    }
    // The paste is already committed, so a failed removal only fills `reason` and the function
    // still returns true. Callers can therefore see success together with a reason. Deleting last
    // also means that a failure leaves the machine in both places rather than in neither.
    if (removeTemplate && !DeleteTemplateMachine(tpl, templateKey))
        SetReason(reason, GetMessageText(QStringLiteral("The copied machine could not be removed from the template file %1: %2"), 14648)
                              .arg(FileName(templatePath), EngineText(tpl)));
    if (view)
        view->SetCopyProgress(60);
    return true;
}

// Copies a machine below `plantKey` of another database, with notes and measurements as the
// options ask. Everything is written in one transaction on the destination, so a refusal or a
// cancel at any step returns before Commit.
bool CopyMachineToDatabase(DbConnection &source, qint32 machineKey, DbConnection &destination, qint32 plantKey,
                           const MachineCopyOptions &options, const MachineCopyProgress &progress, QString *reason)
{
    bool missing = false;
    QString readReason;
    const std::optional<MachineTree> tree =
        ReadMachineTree(source, machineKey, PointOrder::Key, true, &missing, &readReason);
    if (!tree) {
        SetReason(reason, readReason);
        return false;
    }
    const QString name = tree->machine.Value(0, QStringLiteral("Name")).toString();
    const QString caption = GetMessageText(QStringLiteral("Copy machine"), 10011) + QLatin1Char(' ') + name;
    // Always returns false, so that a failing step can end with a single return. It adds the
    // destination's last error, which is why SqliteRowPipe puts its errors there too.
    auto failed = [&](const QString &what) {
        SetReason(reason, QStringLiteral("%1 \"%2\": %3").arg(what, name, EngineText(destination)));
        return false;
    };
    bool cancelled = false;
    // A cancel is remembered: once the callback has refused, each later call also returns false,
    // and the flag later selects the message. Without a callback the copy cannot be cancelled.
    auto report = [&](double fraction) {
        if (progress && !progress(fraction, caption))
            cancelled = true;
        return !cancelled;
    };
    if (!report(0.0))
        return failed(GetMessageText(QStringLiteral("Copy cancelled:"), 14649));

    const bool withMeasurements = options.WithMeasurements;
    // The full measurements include the baselines, so BaselinesOnly matters only when they were
    // not asked for.
    const bool baselines = !withMeasurements && options.BaselinesOnly;
    double total = 0;
    if (withMeasurements) {
        auto count = source.SelectValue(
            QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID IN (SELECT DirectionID FROM Direction WHERE "
                           "PointID IN (SELECT PointID FROM Point WHERE MachineID = ?))"),
            {machineKey});
        // A failed count is not an error. A total of 0 just switches off the reports per row, and
        // with them the chance to cancel between rows; this is also the case when only baselines
        // are copied.
        total = count ? count->toDouble() : 0;
    }
    double done = 0;

    HierarchyTransaction transaction(destination);
    qint32 newMachine = 0;
    // AddMachine creates the row with its plant and name, so these and the key are left out of the
    // settings written next.
    if (!AddMachine(destination, plantKey, name, newMachine))
        return failed(GetMessageText(QStringLiteral("The plant refused the machine"), 14650));
    const DbValues settings = UpdateValues(destination, QStringLiteral("Machine"), tree->machine, 0,
                                           {QStringLiteral("MachineID"), QStringLiteral("PlantID"),
                                            QStringLiteral("Name")});
    if (!settings.isEmpty()
        && !destination.Update(QStringLiteral("Machine"), settings, QStringLiteral("MachineID = ?"), {newMachine}))
        return failed(GetMessageText(QStringLiteral("The machine's settings could not be stored"), 14651));
    if (!WriteDescription(destination, newMachine, tree->description))
        return failed(GetMessageText(QStringLiteral("The description could not be stored"), 14652));

    // Copying measurements brings the note rows along even when notes were not asked for, but then
    // without their text.
    if ((options.WithNotes || withMeasurements) && source.TableExists(QStringLiteral("NotePad"))) {
        auto notes = source.Select(QStringLiteral("SELECT * FROM NotePad WHERE MachineID = ?"), {machineKey});
        if (!notes)
            return failed(GetMessageText(QStringLiteral("The notes could not be read"), 14653));
        for (qsizetype i = 0; i < notes->Count(); ++i) {
            DbValues values{{QStringLiteral("MachineID"), newMachine}};
            const QVariant date = notes->Value(i, QStringLiteral("NoteDate"));
            // Keeps the whole part of the date and drops the fraction, so 36526.75 is stored as
            // 36526. A null date stays null.
            values << qMakePair(QStringLiteral("NoteDate"),
                                date.isNull() ? QVariant() : QVariant(std::floor(date.toDouble())));
            // These columns are copied only if the source has them.
            for (const char *column : {"FlagLogic", "FlagLong", "FlagByte"}) {
                if (notes->ColumnIndex(QLatin1String(column)) >= 0)
                    values << qMakePair(QString::fromLatin1(column), notes->Value(i, QLatin1String(column)));
            }
            const QVariant text = notes->Value(i, QStringLiteral("Notes"));
            if (options.WithNotes && !text.isNull())
                values << qMakePair(QStringLiteral("Notes"), text);
            if (!destination.Insert(QStringLiteral("NotePad"), values))
                return failed(GetMessageText(QStringLiteral("A note could not be stored"), 14654));
        }
    }

    // The measurement tables, read per direction and written through one
    // prepared statement each.
    struct MeasurementTable
    {
        QString name;
        std::optional<RowWriter> writer;
    };
    std::vector<MeasurementTable> tables;
    if (withMeasurements || baselines) {
        // Without measurements or baselines the list stays empty, and the direction hook has
        // nothing to loop over.
        for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"})
            tables.push_back({QLatin1String(table), std::nullopt});
    }
    std::optional<RowWriter> manualWriter;
    // Goes directly after "DirectionID = ?" in both the piped and the general query, hence the
    // leading space.
    const QString measurementFilter = baselines ? QStringLiteral(" AND BaseLine <> 0") : QString();

    TreeHooks hooks;
    // Copies the manual values of a point. They belong to the full measurements only, so a
    // baseline copy leaves them out.
    hooks.point = [&](const QVector<QVariant> &point, qint32 newPoint) {
        if (!withMeasurements || !source.TableExists(QStringLiteral("MEData")))
            return true;
        const int kind = tree->pointColumns.indexOf(QRegularExpression(QStringLiteral("^FlagKey$"),
                                                                       QRegularExpression::CaseInsensitiveOption));
        // Points with FlagKey "0" are passed over without a query. A blank FlagKey is not equal to
        // "0", so such a point is still looked up.
        if (point.value(kind).toString().trimmed() == QLatin1String("0"))
            return true;
        const int key = tree->pointColumns.indexOf(QRegularExpression(QStringLiteral("^PointID$"),
                                                                      QRegularExpression::CaseInsensitiveOption));
        auto rows = source.Select(QStringLiteral("SELECT * FROM MEData WHERE PointID = ?"), {point.value(key)});
        if (!rows)
            return false;
        if (rows->IsEmpty())
            return true;
        // Created at the first point that has rows, because the column layout is known only from a
        // result. Later points reuse it, as the same table gives the same columns.
        if (!manualWriter)
            manualWriter.emplace(destination, QStringLiteral("MEData"), rows->columns,
                                 QStringList{QStringLiteral("DataID")}, QStringList{QStringLiteral("PointID")});
        for (const auto &row : std::as_const(rows->rows)) {
            if (!manualWriter->Insert(row, {newPoint}))
                return false;
        }
        return true;
    };
    const int directionKey = tree->directionColumns.indexOf(
        QRegularExpression(QStringLiteral("^DirectionID$"), QRegularExpression::CaseInsensitiveOption));
    // Between two SQLite files the rows go through the engine's own calls.
    const bool pipes = source.IsSqlite() && destination.IsSqlite();
    // One slot per entry of `tables`, sharing its index, so `tables` must be complete before this
    // line. Being declared after the transaction, the pipes are destroyed first and their
    // statements are finalized before the transaction object goes.
    std::vector<std::unique_ptr<SqliteRowPipe>> pipe(tables.size());
    // Copies the rows of each measurement table for one direction, through the pipe where both
    // sides are SQLite and have the table, otherwise through a RowWriter.
    hooks.direction = [&](const QVector<QVariant> &direction, qint32 newDirection, qint32) {
        for (size_t t = 0; t < tables.size(); ++t) {
            MeasurementTable &table = tables[t];
            if (!source.TableExists(table.name))
                continue;
            if (pipes && destination.TableExists(table.name)) {
                // Built when the first direction needs it and kept for the rest, so the two
                // statements are prepared once per table.
                if (!pipe[t])
                    pipe[t] = std::make_unique<SqliteRowPipe>(source, destination, table.name, measurementFilter);
                if (!pipe[t]->Valid())
                    return false;
                if (!pipe[t]->Copy(direction.value(directionKey).toInt(), newDirection, [&] {
                        // Reports before counting the row: with a total of 200, the 51st row
                        // reports 50 / 200 = 0.25. Returning false stops the pipe before that row
                        // is written.
                        if (total > 0 && !report(done / total))
                            return false;
                        done += 1;
                        return true;
                    }))
                    return false;
                continue;
            }
            // This path holds the rows of one direction and table in memory at a time.
            auto rows = source.Select(QStringLiteral("SELECT * FROM %1 WHERE DirectionID = ?%2 ORDER BY DataID")
                                          .arg(table.name, measurementFilter),
                                      {direction.value(directionKey)});
            if (!rows)
                return false;
            if (rows->IsEmpty())
                continue;
            if (!table.writer)
                table.writer.emplace(destination, table.name, rows->columns, QStringList{QStringLiteral("DataID")},
                                     QStringList{QStringLiteral("DirectionID")});
            if (!table.writer->TableExists())
                continue; // a destination without the table takes none of its rows
            for (const auto &row : std::as_const(rows->rows)) {
                // Follows the same order as the piped path, so progress and cancelling behave
                // alike for both.
                if (total > 0 && !report(done / total))
                    return false;
                done += 1;
                if (!table.writer->Insert(row, {newDirection}))
                    return false;
            }
        }
        return true;
    };
    // The defaults fit a direct copy: FlagLong becomes the source PointID, which is what the
    // source's Z2Id refers to, so the gears find their new points.
    PointWriteRules rules;
    // A cancel and a refused row both come back as false from WritePoints; the flag set by
    // `report` tells them apart.
    if (!WritePoints(destination, *tree, newMachine, rules, hooks, nullptr))
        return failed(cancelled ? GetMessageText(QStringLiteral("Copy cancelled:"), 14649)
                                : GetMessageText(QStringLiteral("The machine could not be copied"), 14655));
    // The last chance to cancel, as nothing can be taken back after the commit.
    if (!report(1.0))
        return failed(GetMessageText(QStringLiteral("Copy cancelled:"), 14649));
    if (!transaction.Commit())
        return failed(GetMessageText(QStringLiteral("The machine could not be copied"), 14655));
    return true;
}

// Returns how many templates were copied. Each has its own transaction, so one that fails does not
// undo the others, and `reason` then holds the last failure even though the count may be above 0.
// A key listed twice is copied and counted twice.
int CopyTemplates(const QString &sourcePath, const QList<qint32> &templateKeys, const QString &destinationPath,
                  QString *reason)
{
    DbConnection source, destination;
    if (!OpenTemplateFile(source, sourcePath, DbOpenMode::ReadOnly, reason)
        || !OpenTemplateFile(destination, destinationPath, DbOpenMode::ReadWrite, reason))
        return 0;
    int copied = 0;
    for (qint32 key : templateKeys) {
        QString readReason;
        // Bands are neither read here nor written below.
        const std::optional<MachineTree> tree = ReadMachineTree(source, key, PointOrder::Key, false, nullptr, &readReason);
        if (!tree) {
            SetReason(reason, QStringLiteral("%1: %2").arg(FileName(sourcePath), readReason));
            continue;
        }
        HierarchyTransaction transaction(destination);
        qint32 newKey = 0;
        PointWriteRules rules;
        // The source is a template already, so its FlagLong and Z2Id still refer to the original
        // machine's points. Both go over unchanged, which keeps them matching each other for a
        // later paste.
        rules.flagLongFromSourceKey = false;
        rules.withBands = false;
        rules.repointGears = false;
        // QVariant(0) is a valid value, so the copy gets PlantID 0 instead of the one in the
        // source row.
        if (!InsertMachine(destination, *tree, QVariant(0), newKey)
            || !WriteDescription(destination, newKey, tree->description)
            || !WritePoints(destination, *tree, newKey, rules, {}, nullptr) || !transaction.Commit()) {
            SetReason(reason, GetMessageText(QStringLiteral("The template could not be copied into %1: %2"), 14656)
                                  .arg(FileName(destinationPath), EngineText(destination)));
            // The rollback clears this template's rows before the loop opens a new transaction for
            // the next key.
            transaction.Rollback();
            continue;
        }
        ++copied;
    }
    return copied;
}
