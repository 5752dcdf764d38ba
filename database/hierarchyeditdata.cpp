/*
 * Answers what a hierarchy editor asks before it deletes a row or edits a machine note. A level
 * letter is turned into SQL with the key bound, and the count routines pass that SQL to one shared
 * helper, which hands a failed read on as an error and not as zero. Counting measurements first
 * works out which directions a delete would take, then counts the rows hanging on them table by
 * table. Nothing is kept between calls, so two calls can see different states of a shared
 * database.
 */
#include "database/hierarchyeditdata.h"
#include "common/messages.h"

#include "common/formats.h"
#include "database/connection.h"

#include <optional>

namespace {

// Builds the error itself and leaves the connection's own error alone, since no statement was run.
// Callers must take it from the returned result.
DbError unknownLevel(QChar letter)
{
    DbError error;
    error.number = DbErrorNumber::ValidationRule;
    error.description = GetMessageText(QStringLiteral("No tree level has the letter %1."), 14336).arg(letter);
    return error;
}

// The statement that lists the point keys below a node, with its bound key.
std::optional<QString> PointsBelow(QChar letter)
{
    // Each query has exactly one placeholder, so a caller can embed the text as a subquery and
    // bind the key once. The point case looks redundant but returns no row for a point that is
    // gone. The root and a direction have no query here and give nullopt.
    switch (letter.unicode()) {
    case 'I':
        return QStringLiteral("SELECT PointID FROM Point WHERE MachineID IN "
                              "(SELECT MachineID FROM Machine WHERE PlantID = ?)");
    case 'M':
        return QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ?");
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        return QStringLiteral("SELECT PointID FROM Point WHERE PointID = ?");
    default:
        return std::nullopt;
    }
}

// The statement must yield one number in its first column, as COUNT(*) does even when no row
// matches.
DbResult<qint64> CountOf(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    const auto v = connection.SelectValue(sql, values);
    if (!v)
        return FailureOf(connection);
    return v->toLongLong();
}

// The directions a delete of direction `key` takes: the whole triaxial group
// for a member of one (the rule of DeleteDirection), else the row itself.
DbResult<QVariantList> DirectionGroup(DbConnection &connection, qint32 key)
{
    const auto rows = connection.Select(
        QStringLiteral("SELECT PointID, Triaxial, TriaxialNo FROM Direction WHERE DirectionID = ?"), {key});
    if (!rows)
        return FailureOf(connection);
    if (rows->IsEmpty())
        return QVariantList{};
    const int triaxial = rows->Value(0, QStringLiteral("Triaxial")).toInt();
    const int number = rows->Value(0, QStringLiteral("TriaxialNo")).toInt();
    // A row outside a group, or with a number that cannot give a first key, stands alone.
    if (triaxial == 0 || number < 0 || number > 2)
        return QVariantList{key};
    // The keys of a group are consecutive, so the first follows from any member: key 42 with
    // TriaxialNo 2 gives 40, and the rows 40 to 42 are read.
    const qint32 first = key - number;
    const auto members = connection.Select(
        QStringLiteral("SELECT DirectionID, TriaxialNo FROM Direction WHERE PointID = ? AND DirectionID >= ? "
                       "AND DirectionID <= ? AND Triaxial <> 0"),
        {rows->Value(0, QStringLiteral("PointID")), first, first + 2});
    if (!members)
        return FailureOf(connection);
    QVariantList keys;
    for (qsizetype r = 0; r < members->Count(); ++r) {
        const qint32 id = members->Value(r, QStringLiteral("DirectionID")).toInt();
        // Lying in the key range is not enough, the number must fit as well: with first key 40,
        // row 41 counts only if its TriaxialNo is 1. This keeps out a neighbouring group of the
        // same point.
        if (members->Value(r, QStringLiteral("TriaxialNo")).toInt() == id - first)
            keys << id;
    }
    // The two reads are separate statements, so the row may have changed in between. The requested
    // key is then still counted.
    if (keys.isEmpty())
        keys << key;
    return keys;
}

} // namespace

DbResult<MachineNote> ReadMachineNote(DbConnection &connection, qint32 machineId)
{
    if (machineId == 0)
        return MachineNote();
    // The left join keeps the machine's row even when no plant matches; the plant name is then
    // null and becomes an empty text.
    const auto rows = connection.Select(
        QStringLiteral("SELECT Machine.Note, Machine.Name AS MachineName, Plant.Name AS PlantName FROM Machine "
                       "LEFT JOIN Plant ON Plant.PlantID = Machine.PlantID WHERE Machine.MachineID = ?"),
        {machineId});
    if (!rows)
        return FailureOf(connection);
    MachineNote note;
    if (rows->IsEmpty()) {
        const QString blank = QStringLiteral(" ");
        // StoredNote is not set here and keeps its default, an empty text, which tells a machine
        // without a row from one whose note is null.
        note.Note = note.MachineName = note.PlantName = blank;
        return note;
    }
    const QVariant stored = rows->Value(0, QStringLiteral("Note"));
    // A null QVariant also converts to an empty string, so null has to be tested before the
    // conversion or the difference is lost.
    note.StoredNote = stored.isNull() ? std::nullopt : std::optional<QString>(stored.toString());
    note.Note = ShownText(stored.toString());
    note.MachineName = rows->Value(0, QStringLiteral("MachineName")).toString();
    note.PlantName = rows->Value(0, QStringLiteral("PlantName")).toString();
    return note;
}

bool SaveMachineNote(DbConnection &connection, qint32 machineId, const QString &text)
{
    // An update that matches no row still succeeds, so the row count decides. It is compared after
    // the call because && evaluates its left side first.
    qint64 affected = 0;
    const QString stored = text.isEmpty() ? QStringLiteral(" ") : text;
    return connection.Update(QStringLiteral("Machine"), {{QStringLiteral("Note"), stored}},
                             QStringLiteral("MachineID = ?"), {machineId}, &affected)
        && affected == 1;
}

DbResult<qint64> CountChildRows(DbConnection &connection, QChar letter, qint32 key)
{
    switch (letter.unicode()) {
    case 'R':
        // The root has no row of its own: every plant counts and `key` is ignored.
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Plant"), {});
    case 'I':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Machine WHERE PlantID = ?"), {key});
    case 'M':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {key});
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        return CountOf(connection, QStringLiteral("SELECT COUNT(*) FROM Direction WHERE PointID = ?"), {key});
    case 'D':
        // Nothing in the tree lies below a direction, so no query is run and the key is not
        // checked.
        return qint64(0);
    default:
        return unknownLevel(letter);
    }
}

DbResult<qint64> CountMeasurementsBelow(DbConnection &connection, QChar letter, qint32 key)
{
    // Text of a subquery that selects the directions concerned, and the values for its
    // placeholders in the same order. Both branches fill the pair, so the loop below works for
    // either.
    QString directions;
    QVariantList directionValues;
    qint64 total = 0;
    if (letter == QLatin1Char('D')) {
        const auto group = DirectionGroup(connection, key);
        if (!group)
            return group.Error();
        // A direction without a row takes nothing with it. Leaving here also avoids building an
        // empty IN list.
        if (group->isEmpty())
            return qint64(0);
        QStringList marks;
        // One placeholder for each key, so a full group gives "?,?,?".
        for (qsizetype i = 0; i < group->size(); ++i)
            marks << QStringLiteral("?");
        directions = QStringLiteral("SELECT DirectionID FROM Direction WHERE DirectionID IN (%1)")
                         .arg(marks.join(QLatin1Char(',')));
        directionValues = *group;
    } else {
        const auto points = PointsBelow(letter);
        if (!points)
            return unknownLevel(letter);
        directions = QStringLiteral("SELECT DirectionID FROM Direction WHERE PointID IN (%1)").arg(*points);
        directionValues = {key};
        // Manual values hang on the point and not on a direction, so they are counted here.
        // Deleting a direction leaves them, which is why the other branch has no such count.
        const auto manual = CountOf(
            connection, QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID IN (%1)").arg(*points), {key});
        if (!manual)
            return manual;
        total += *manual;
    }
    // Table names cannot be bound, so they are put into the text; they come only from this fixed
    // list.
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
        const auto n = CountOf(connection,
                               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DirectionID IN (%2)")
                                   .arg(QLatin1String(table), directions),
                               directionValues);
        if (!n)
            return n;
        total += *n;
    }
    return total;
}

DbResult<bool> HierarchyRowExists(DbConnection &connection, QChar letter, qint32 key)
{
    QString sql;
    switch (letter.unicode()) {
    case 'R':
        return true;
    case 'I':
        sql = QStringLiteral("SELECT COUNT(*) FROM Plant WHERE PlantID = ?");
        break;
    case 'M':
        sql = QStringLiteral("SELECT COUNT(*) FROM Machine WHERE MachineID = ?");
        break;
    case 'S':
    case 'H':
    case 'T':
    case 'Z':
        sql = QStringLiteral("SELECT COUNT(*) FROM Point WHERE PointID = ?");
        break;
    case 'D':
        sql = QStringLiteral("SELECT COUNT(*) FROM Direction WHERE DirectionID = ?");
        break;
    default:
        return unknownLevel(letter);
    }
    const auto n = CountOf(connection, sql, {key});
    if (!n)
        return n.Error();
    return *n > 0;
}
