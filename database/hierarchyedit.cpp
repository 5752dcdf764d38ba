/*
 * Adds, renames and deletes entries of the plant, machine, point and direction hierarchy. Adding
 * checks the name, then inserts a row filled with default values and hands back its key. Deleting
 * works from the given level down: a level reads its children's keys, removes them through the
 * next level's function, then clears its own dependent tables and last its own row, all inside the
 * one transaction that InTransaction opens. A triaxial direction is three rows with consecutive
 * keys; AddDirection enforces this and DeleteDirectionGroup relies on it. A rename or delete
 * returns false both for a database error and when no row had the key.
 */
#include "database/hierarchyedit.h"

#include "common/messages.h"
#include "database/byteflags.h"
#include "database/connection.h"
#include "database/hierarchytransaction.h"

namespace {

// A label of the message table, cut to the 12 characters of its column.
QString Label(const char *english, qint32 number)
{
    // Without a translation "Secondary RPM" (13 characters) is stored as "Secondary RP", while
    // "Primary RPM" (11) fits whole.
    return GetMessageText(QLatin1String(english), number).left(12);
}

// Checks a name before anything is written and leaves the reason in the connection's error. The
// adding and renaming functions go through it, so a refused name never reaches an INSERT or
// UPDATE.
bool NameAccepted(DbConnection &connection, const QString &name)
{
    // A null QString counts as empty too; a name of blanks alone is accepted.
    if (name.isEmpty()) {
        connection.SetError(DbErrorNumber::ZeroLengthText, GetMessageText(QStringLiteral("The name is empty."), 14083));
        return false;
    }
    // size() counts UTF-16 units, so a character outside the basic plane uses up two of the
    // allowed length.
    if (name.size() > kHierarchyNameLength) {
        connection.SetError(DbErrorNumber::FieldTooSmall,
                            GetMessageText(QStringLiteral("The name is longer than %1 characters."), 14775).arg(kHierarchyNameLength));
        return false;
    }
    return true;
}

// Inserts one row and narrows the generated key from 64 to 32 bits. newKey is assigned only on
// success, so after a failure the caller's variable still holds its old value.
bool InsertRow(DbConnection &connection, const QString &table, const QString &keyColumn, const DbValues &values,
               qint32 &newKey)
{
    qint64 k = 0;
    if (!connection.Insert(table, values, keyColumn, k))
        return false;
    // Keys are handled as qint32 throughout the hierarchy, so 2147483647 is the last one accepted;
    // 2147483648 would turn negative in the cast below. 0 is refused as well, because 0 stands for
    // "no key" in the group arrays of the direction functions.
    if (k <= 0 || k > 2147483647LL) {
        connection.SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database gave the new entry no number."), 14333));
        return false;
    }
    newKey = static_cast<qint32>(k);
    return true;
}

const QVariant kYes = ByteFlag(true); // the template's yes/no columns turn it into -1

// Builds the whole Point row in one value list and inserts it with a single statement, so no
// transaction is needed. pointKind chooses three of the columns; asciiUnit has an effect only for
// kinds 1 and 2, where the unit text is stored.
bool AddPointRow(DbConnection &connection, qint32 machineKey, const QString &name, qint32 &newKey, int pointKind,
                 bool asciiUnit)
{
    if (!NameAccepted(connection, name))
        return false;
    const QVariant blank = QStringLiteral(" ");
    DbValues v;
    v << qMakePair(QStringLiteral("MachineID"), QVariant(machineKey)) << qMakePair(QStringLiteral("Name"), QVariant(name))
      << qMakePair(QStringLiteral("LblPointSpeed"), QVariant(Label("Shaft speed", 153)))
      << qMakePair(QStringLiteral("Z1"), QVariant(0)) << qMakePair(QStringLiteral("lblZ1"), QVariant(Label("Gear mesh", 531)))
      << qMakePair(QStringLiteral("Z2Id"), QVariant(0)) << qMakePair(QStringLiteral("PointSpeedCoef"), QVariant(1))
      << qMakePair(QStringLiteral("PointSpeedRef"), QVariant(0)) << qMakePair(QStringLiteral("BearProducer1"), blank)
      << qMakePair(QStringLiteral("CoefFTF1"), QVariant(0)) << qMakePair(QStringLiteral("CoefBSF1"), QVariant(0))
      << qMakePair(QStringLiteral("CoefBPFO1"), QVariant(0)) << qMakePair(QStringLiteral("CoefBPFI1"), QVariant(0));
    const QString degrees = asciiUnit ? QStringLiteral("C") : QStringLiteral("\u00B0C");
    // These stay invalid QVariants unless a case below sets them; flagKey then serves as the
    // marker for all three, so the cases must set them together.
    QVariant flagKey, bearType1, coefFtf2;
    switch (pointKind) {
    case 0:
        flagKey = QStringLiteral("0");
        bearType1 = blank;
        coefFtf2 = 0;
        break;
    case 1:
    case 2:
        // Kinds 1 and 2 differ only in this text: kind 2 stores FlagKey "2", the degree unit in
        // BearType1 and 100 in CoefFTF2.
        flagKey = QString::number(pointKind);
        bearType1 = degrees;
        coefFtf2 = 100;
        break;
    case 3:
        flagKey = QStringLiteral("3");
        bearType1 = QStringLiteral("RPM");
        coefFtf2 = 5000;
        break;
    default:
        break; // not written: the schema's defaults stay
    }
    // For an unlisted kind the three columns are left out of the INSERT altogether. Adding them
    // with invalid values would write NULL instead of letting the column defaults apply.
    if (flagKey.isValid()) {
        v << qMakePair(QStringLiteral("FlagKey"), flagKey) << qMakePair(QStringLiteral("BearType1"), bearType1)
          << qMakePair(QStringLiteral("CoefFTF2"), coefFtf2);
    }
    v << qMakePair(QStringLiteral("CoefBSF2"), QVariant(0)) << qMakePair(QStringLiteral("BearInner1"), kYes)
      << qMakePair(QStringLiteral("BearType2"), blank) << qMakePair(QStringLiteral("BearProducer2"), blank)
      << qMakePair(QStringLiteral("CoefBPFO2"), QVariant(0)) << qMakePair(QStringLiteral("CoefBPFI2"), QVariant(0))
      << qMakePair(QStringLiteral("BearInner2"), kYes);
    // The columns ending in 3 and 4 share one pattern, unlike those ending in 1 and 2, some of
    // which carry values that depend on the kind.
    for (int n = 3; n <= 4; ++n) {
        const QString d = QString::number(n);
        v << qMakePair(QStringLiteral("BearType") + d, blank) << qMakePair(QStringLiteral("BearProducer") + d, blank)
          << qMakePair(QStringLiteral("CoefFTF") + d, QVariant(0)) << qMakePair(QStringLiteral("CoefBSF") + d, QVariant(0))
          << qMakePair(QStringLiteral("CoefBPFO") + d, QVariant(0)) << qMakePair(QStringLiteral("CoefBPFI") + d, QVariant(0))
          << qMakePair(QStringLiteral("BearInner") + d, kYes);
    }
    v << qMakePair(QStringLiteral("FlagByte"), QVariant(0)) << qMakePair(QStringLiteral("TreeOrder"), QVariant(kNewTreeOrder))
      << qMakePair(QStringLiteral("FlagLogic"), QVariant(0)) << qMakePair(QStringLiteral("FlagLong"), QVariant(0));
    return InsertRow(connection, QStringLiteral("Point"), QStringLiteral("PointID"), v, newKey);
}

// Builds the default row of one direction. triaxialNo is the place in the group, 0 to 2, and is 0
// for a single direction; together with Triaxial it is what DeleteDirectionGroup later reads to
// find the other members.
DbValues DirectionValues(qint32 pointKey, const QString &name, quint8 transducerKind, int triaxialNo)
{
    // The same value test as in AddDirection, which has already refused kinds above 1, so
    // everything that is not triaxial here is kind 0.
    const bool triaxial = transducerKind == 1;
    DbValues v;
    auto add = [&v](const char *column, const QVariant &value) { v << qMakePair(QLatin1String(column), value); };
    add("PointID", pointKey);
    add("Name", name);
    add("OverallW", 0);
    add("OverallD", 0);
    add("OverallWg", 0);
    add("OverallDg", 0);
    add("RSampleNos", 4);
    add("RTransdID", 0);
    add("RFmax", 3200);
    add("RResolution", 0.5);
    add("AlarmUnit", 1);
    add("AlarmAverage", 50);
    add("RCollectBC", 0);
    add("RCollectEnv", 0);
    add("RCollectEnv_FRange", 255);
    add("RCollectTime", 0);
    add("NarrowAL1", 0);
    add("NarrowAL2", 0);
    add("NarrowAL3", 1);
    add("NarrowAL4", 0);
    add("NarrowAL5", 0);
    add("NarrowAL6", 255);
    add("TreeOrder", kNewTreeOrder);
    add("FlagLogic", 0);
    add("FlagByte", 0);
    add("FlagLong", 0);
    add("FlagKey", QStringLiteral("0"));
    add("Triaxial", triaxial ? 1 : 0);
    add("TriaxialNo", triaxialNo);
    add("REVIV_FreqRange", 2);
    add("REVIV_Resolution", 3);
    add("REVIV_Transducer", triaxial ? 3 : 0);
    add("REVIV_TransType", 1);
    add("REVIV_TransSensitivity", 100.0);
    add("REVIV_Trans_Power", 0);
    // The place decides, not the transducer kind: a single direction and the first of a triaxial
    // group get 2, the second and third get 1.
    add("REVIV_SP_HI_PASS", triaxialNo == 0 ? 2 : 1);
    add("REVIV_SP_Sync", 0);
    add("REVIV_Tacho_Speed", 0);
    add("REVIV_MeasureRPM", 0);
    add("REVIV_UnitName", QStringLiteral(" "));
    add("REVIV_SP_AverageType", 0);
    add("REVIV_SP_Window", 0);
    add("REVIV_Speed_Teeth", 1);
    return v;
}

// Shared by the four rename functions. Table and key column become part of the SQL text and
// therefore come from literals in this file; name and key are passed as values.
bool Rename(DbConnection &connection, const char *table, const char *keyColumn, qint32 key, const QString &name)
{
    if (!NameAccepted(connection, name))
        return false;
    qint64 changed = 0;
    if (!connection.Update(QLatin1String(table), {{QStringLiteral("Name"), name}},
                           QLatin1String(keyColumn) + QStringLiteral(" = ?"), {key}, &changed))
        return false;
    // With no matching row the UPDATE itself succeeds with a count of 0, so the result is false
    // although this function sets no error.
    return changed == 1;
}

// Key column values of the rows of `sql` (a snapshot taken before any delete).
std::optional<QVector<qint32>> Keys(DbConnection &connection, const QString &sql, qint32 key)
{
    // Returns std::nullopt only when the query fails; a parent without children gives an empty
    // vector, which the delete loops simply pass over.
    auto rows = connection.Select(sql, {key});
    if (!rows)
        return std::nullopt;
    QVector<qint32> keys;
    for (const auto &r : rows->rows)
        keys << static_cast<qint32>(r.value(0).toLongLong());
    return keys;
}

// Runs a statement with exactly one placeholder, filled with key. The removed count is optional,
// since only the delete of a level's own row needs it.
bool Exec(DbConnection &connection, const char *sql, qint32 key, qint64 *removed = nullptr)
{
    return connection.Execute(QLatin1String(sql), {key}, removed);
}

// The cascade steps return false only on a database error; `deleted` tells
// whether the level's own row went.
bool DeleteDirectionRow(DbConnection &connection, qint32 key, bool &deleted)
{
    // Cleared first, so that an early return on an error can't leave a stale true from the caller.
    deleted = false;
    // Every measurement of the direction goes, so one statement a table does
    // what deleting each spectrum with its time signal, then each remaining
    // time signal and envelope spectrum, would do.
    if (!Exec(connection, "DELETE FROM TimeSignalData WHERE DirectionID = ?", key)
        || !Exec(connection, "DELETE FROM Data WHERE DirectionID = ?", key)
        || !Exec(connection, "DELETE FROM EnvelopeData WHERE DirectionID = ?", key))
        return false;
    // GDirection holds the direction's tag in the graphic overview; it is removed here by
    // DirectionID, whichever picture it stands on.
    if (!Exec(connection, "DELETE FROM NarrowBand WHERE DirectionID = ?", key)
        || !Exec(connection, "DELETE FROM GDirection WHERE DirectionID = ?", key)
        || !Exec(connection, "DELETE FROM RDirection WHERE DirectionID = ?", key))
        return false;
    qint64 removed = 0;
    if (!Exec(connection, "DELETE FROM Direction WHERE DirectionID = ?", key, &removed))
        return false;
    // A count of 0 means the row was already gone. That is reported through deleted, not as a
    // failure, so the surrounding cascade goes on.
    deleted = removed == 1;
    return true;
}

// The columns that decide whether a direction belongs to a triaxial group. When exists is false
// the other fields are just their defaults and say nothing.
struct DirectionFacts
{
    bool exists = false;
    qint32 pointId = 0;
    bool triaxial = false;
    int triaxialNo = 0;
};

// Keeps two outcomes apart: std::nullopt for a failed query, and facts with exists false for a key
// without a row.
std::optional<DirectionFacts> ReadDirectionFacts(DbConnection &connection, qint32 key)
{
    auto rows = connection.Select(
        QStringLiteral("SELECT PointID, Triaxial, TriaxialNo FROM Direction WHERE DirectionID = ?"), {key});
    if (!rows)
        return std::nullopt;
    DirectionFacts facts;
    if (rows->IsEmpty())
        return facts;
    const auto &r = rows->rows.at(0);
    facts.exists = true;
    facts.pointId = static_cast<qint32>(r.value(0).toLongLong());
    // Any value other than 0 counts as yes, so both 1 and -1 are read as triaxial; NULL is read as
    // no.
    facts.triaxial = !r.value(1).isNull() && r.value(1).toInt() != 0;
    facts.triaxialNo = r.value(2).isNull() ? 0 : r.value(2).toInt();
    return facts;
}

// Deletes a direction and, if it is triaxial, the other members of its group, whichever member key
// names. groupKeys receives the removed group's keys by place, with 0 for a place without a
// member. It stays all 0 for a single direction, a missing row or an error.
bool DeleteDirectionGroup(DbConnection &connection, qint32 key, qint32 groupKeys[3], bool &deleted)
{
    groupKeys[0] = groupKeys[1] = groupKeys[2] = 0;
    deleted = false;
    auto facts = ReadDirectionFacts(connection, key);
    if (!facts)
        return false;
    // A missing row is no error. DeletePointRow depends on this, because its key list still names
    // members that an earlier pass removed with their group.
    if (!facts->exists)
        return true;
    // A place outside 0 to 2 can't be used for the arithmetic below, so such a row is deleted
    // alone, like a single direction.
    if (!facts->triaxial || facts->triaxialNo < 0 || facts->triaxialNo > 2)
        return DeleteDirectionRow(connection, key, deleted);
    // The group is found by key arithmetic, but a key only counts as a member
    // when its row belongs to the same point, is triaxial and has the place
    // the arithmetic gives it.
    const qint32 first = key - facts->triaxialNo;
    qint32 members[3] = {0, 0, 0};
    for (int n = 0; n < 3; ++n) {
        const qint32 k = first + n;
        // The row asked for has been read and checked already, so it needs no second query.
        if (k == key) {
            members[n] = k;
            continue;
        }
        auto other = ReadDirectionFacts(connection, k);
        if (!other)
            return false;
        if (other->exists && other->pointId == facts->pointId && other->triaxial && other->triaxialNo == n)
            members[n] = k;
    }
    // Places without a member don't count against the result: an incomplete group of two is
    // reported as deleted when both of its rows went.
    bool all = true;
    for (int n = 0; n < 3; ++n) {
        if (members[n] == 0)
            continue;
        bool gone = false;
        if (!DeleteDirectionRow(connection, members[n], gone))
            return false;
        all = all && gone;
    }
    // Filled only after every member's delete has succeeded, so a failure partway leaves the zeros
    // set at the top.
    for (int n = 0; n < 3; ++n)
        groupKeys[n] = members[n];
    deleted = all;
    return true;
}

// Removes a point with its directions and dependent rows. Opens no transaction itself: a failure
// partway leaves earlier deletes in place until the caller rolls back.
bool DeletePointRow(DbConnection &connection, qint32 key, bool &deleted)
{
    deleted = false;
    auto directions = Keys(connection, QStringLiteral("SELECT DirectionID FROM Direction WHERE PointID = ?"), key);
    if (!directions)
        return false;
    // With a triaxial group 40, 41, 42 in the list, the pass for 40 removes all three, and the
    // passes for 41 and 42 find nothing. That is why gone is ignored here and only a database
    // error stops the loop.
    for (qint32 d : *directions) {
        qint32 group[3];
        bool gone = false;
        if (!DeleteDirectionGroup(connection, d, group, gone))
            return false;
    }
    if (!Exec(connection, "DELETE FROM MEData WHERE PointID = ?", key)
        || !Exec(connection, "DELETE FROM RPoint WHERE PointID = ?", key)
        || !Exec(connection, "DELETE FROM GMEData WHERE PointID = ?", key))
        return false;
    qint64 removed = 0;
    if (!Exec(connection, "DELETE FROM Point WHERE PointID = ?", key, &removed))
        return false;
    deleted = removed == 1;
    return true;
}

// Removes a machine with its points and, through them, their directions. The tags on the machine's
// own picture, in GDirection and GMEData, go in those lower steps; the GMachine row, which is both
// its tag and its picture, goes here afterwards.
bool DeleteMachineRow(DbConnection &connection, qint32 key, bool &deleted)
{
    deleted = false;
    auto points = Keys(connection, QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ?"), key);
    if (!points)
        return false;
    for (qint32 p : *points) {
        bool gone = false;
        if (!DeletePointRow(connection, p, gone))
            return false;
    }
    if (!Exec(connection, "DELETE FROM RMachine WHERE MachineID = ?", key)
        || !Exec(connection, "DELETE FROM GMachine WHERE MachineID = ?", key)
        || !Exec(connection, "DELETE FROM NotePad WHERE MachineID = ?", key)
        || !Exec(connection, "DELETE FROM MachDesc WHERE MachineID = ?", key))
        return false;
    qint64 removed = 0;
    if (!Exec(connection, "DELETE FROM Machine WHERE MachineID = ?", key, &removed))
        return false;
    deleted = removed == 1;
    return true;
}

// Top of the cascade. The machines go first, with their GMachine tags, and only then the GPlant
// row whose picture those tags stand on.
bool DeletePlantRow(DbConnection &connection, qint32 key, bool &deleted)
{
    deleted = false;
    auto machines = Keys(connection, QStringLiteral("SELECT MachineID FROM Machine WHERE PlantID = ?"), key);
    if (!machines)
        return false;
    for (qint32 m : *machines) {
        bool gone = false;
        if (!DeleteMachineRow(connection, m, gone))
            return false;
    }
    if (!Exec(connection, "DELETE FROM RPlant WHERE PlantID = ?", key)
        || !Exec(connection, "DELETE FROM GPlant WHERE PlantID = ?", key))
        return false;
    qint64 removed = 0;
    if (!Exec(connection, "DELETE FROM Plant WHERE PlantID = ?", key, &removed))
        return false;
    deleted = removed == 1;
    return true;
}

// Runs one cascade step in a transaction. The step's return value decides between rollback and
// commit, while deleted becomes the result: if the top row was missing, the transaction is still
// committed and false is returned.
template <typename Step>
bool InTransaction(DbConnection &connection, Step step)
{
    HierarchyTransaction transaction(connection);
    bool deleted = false;
    if (!step(deleted)) {
        transaction.Rollback();
        return false;
    }
    if (!transaction.Commit())
        return false;
    return deleted;
}

} // namespace

bool AddPlant(DbConnection &connection, const QString &name, qint32 &newKey)
{
    if (!NameAccepted(connection, name))
        return false;
    return InsertRow(connection, QStringLiteral("Plant"), QStringLiteral("PlantID"),
                     {{QStringLiteral("Name"), name},
                      {QStringLiteral("TreeOrder"), kNewTreeOrder},
                      {QStringLiteral("FlagLogic"), 0},
                      {QStringLiteral("FlagByte"), 0},
                      {QStringLiteral("FlagLong"), 0},
                      {QStringLiteral("FlagKey"), QStringLiteral("0")}},
                     newKey);
}

// The labels are fixed in the current message language when the machine is added; they are stored
// as text and don't follow a later change of language.
bool AddMachine(DbConnection &connection, qint32 plantKey, const QString &name, qint32 &newKey)
{
    if (!NameAccepted(connection, name))
        return false;
    DbValues v{{QStringLiteral("PlantID"), plantKey},
               {QStringLiteral("Name"), name},
               {QStringLiteral("LblRPM"), Label("Primary RPM", 165)},
               {QStringLiteral("ValueRPM"), 50},
               {QStringLiteral("LblRPMs"), Label("Secondary RPM", 166)},
               {QStringLiteral("ValueRPMs"), 1},
               {QStringLiteral("MachSpeedRef"), 2}};
    for (int n = 1; n <= 5; ++n) {
        const QString d = QString::number(n);
        // The text is cut to 11 characters, one fewer than in Label, so the digit still fits into
        // 12: "Multiply" becomes "Multiply1" to "Multiply5", and a longer translation loses its
        // end rather than its number.
        v << qMakePair(QStringLiteral("RefSpeedMult") + d, QVariant(0))
          << qMakePair(QStringLiteral("MultCoef") + d, QVariant(1))
          << qMakePair(QStringLiteral("LblMult") + d, QVariant(GetMessageText(QStringLiteral("Multiply"), 130).left(11) + d));
    }
    v << qMakePair(QStringLiteral("ValueLF"), QVariant(50))
      << qMakePair(QStringLiteral("LblLF"), QVariant(Label("Line Frequency", 397)))
      << qMakePair(QStringLiteral("NosOfPole"), QVariant(1))
      << qMakePair(QStringLiteral("LblPPFreq"), QVariant(Label("PP freq", 529)))
      << qMakePair(QStringLiteral("NosOfBars"), QVariant(1))
      << qMakePair(QStringLiteral("LblRBPFreq"), QVariant(Label("RBP freq", 530)))
      << qMakePair(QStringLiteral("BeltInCoef"), QVariant(2)) << qMakePair(QStringLiteral("DriverDia"), QVariant(10))
      << qMakePair(QStringLiteral("BeltLen"), QVariant(100))
      << qMakePair(QStringLiteral("LblDriverDefFreq"), QVariant(Label("Belt", 323)))
      << qMakePair(QStringLiteral("Note"), QVariant(QStringLiteral(" ")))
      << qMakePair(QStringLiteral("TreeOrder"), QVariant(kNewTreeOrder))
      << qMakePair(QStringLiteral("FlagLogic"), QVariant(0)) << qMakePair(QStringLiteral("FlagByte"), QVariant(0))
      << qMakePair(QStringLiteral("FlagLong"), QVariant(0))
      << qMakePair(QStringLiteral("FlagKey"), QVariant(QStringLiteral("0")));
    return InsertRow(connection, QStringLiteral("Machine"), QStringLiteral("MachineID"), v, newKey);
}

bool AddPoint(DbConnection &connection, qint32 machineKey, const QString &name, qint32 &newKey, int pointKind)
{
    return AddPointRow(connection, machineKey, name, newKey, pointKind, false);
}

// Differs from AddPoint only in the unit text of kinds 1 and 2, which is "C" without the degree
// sign.
bool AddPointAsciiUnit(DbConnection &connection, qint32 machineKey, const QString &name, qint32 &newKey,
                       int pointKind)
{
    return AddPointRow(connection, machineKey, name, newKey, pointKind, true);
}

// Adds one direction for kind 0, or three for kind 1. nameY and nameZ are neither checked nor used
// for kind 0. newKey is the key of the first row; the other two of a group are newKey + 1 and
// newKey + 2.
bool AddDirection(DbConnection &connection, qint32 pointKey, const QString &nameX, const QString &nameY,
                  const QString &nameZ, quint8 transducerKind, qint32 &newKey)
{
    if (transducerKind > 1) {
        connection.SetError(DbErrorNumber::ValidationRule, GetMessageText(QStringLiteral("The transducer is of no known kind."), 14334));
        return false;
    }
    const bool triaxial = transducerKind == 1;
    const QString names[3] = {nameX, nameY, nameZ};
    // All names needed are checked before the transaction opens, so a bad third name costs no
    // insert and no rollback.
    for (int n = 0; n < (triaxial ? 3 : 1); ++n) {
        if (!NameAccepted(connection, names[n]))
            return false;
    }
    HierarchyTransaction transaction(connection);
    qint32 keys[3] = {0, 0, 0};
    for (int n = 0; n < (triaxial ? 3 : 1); ++n) {
        if (!InsertRow(connection, QStringLiteral("Direction"), QStringLiteral("DirectionID"), DirectionValues(pointKey, names[n], transducerKind, n),
                       keys[n])) {
            transaction.Rollback();
            return false;
        }
    }
    // DeleteDirectionGroup finds the members by adding to the first key, so a group with gaps
    // could not be deleted as a whole. Keys 40, 41, 42 pass; 40, 41, 43, as when another insert
    // came between, are rolled back.
    if (triaxial && (keys[1] != keys[0] + 1 || keys[2] != keys[0] + 2)) {
        connection.SetError(DbErrorNumber::Unspecified, GetMessageText(QStringLiteral("The database did not number the three directions of the triaxial group one after another."), 14335));
        transaction.Rollback();
        return false;
    }
    if (!transaction.Commit())
        return false;
    // Assigned only after the commit, so the caller never gets the key of a row that was rolled
    // back.
    newKey = keys[0];
    return true;
}

bool RenamePlant(DbConnection &connection, qint32 plantKey, const QString &name)
{
    return Rename(connection, "Plant", "PlantID", plantKey, name);
}

bool RenameMachine(DbConnection &connection, qint32 machineKey, const QString &name)
{
    return Rename(connection, "Machine", "MachineID", machineKey, name);
}

bool RenamePoint(DbConnection &connection, qint32 pointKey, const QString &name)
{
    return Rename(connection, "Point", "PointID", pointKey, name);
}

bool RenameDirection(DbConnection &connection, qint32 directionKey, const QString &name)
{
    return Rename(connection, "Direction", "DirectionID", directionKey, name);
}

bool DeletePlant(DbConnection &connection, qint32 plantKey)
{
    return InTransaction(connection, [&](bool &deleted) { return DeletePlantRow(connection, plantKey, deleted); });
}

bool DeleteMachine(DbConnection &connection, qint32 machineKey)
{
    return InTransaction(connection, [&](bool &deleted) { return DeleteMachineRow(connection, machineKey, deleted); });
}

bool DeletePoint(DbConnection &connection, qint32 pointKey)
{
    return InTransaction(connection, [&](bool &deleted) { return DeletePointRow(connection, pointKey, deleted); });
}

// Deletes the direction together with its triaxial group and tells the caller which keys went, so
// that it can drop all of them and not just the one asked for. For a single direction groupKeys is
// all 0 even when the result is true.
bool DeleteDirection(DbConnection &connection, qint32 directionKey, qint32 groupKeys[3])
{
    // A local array is needed because the step fills it before the commit, which can still fail.
    qint32 keys[3] = {0, 0, 0};
    const bool result = InTransaction(
        connection, [&](bool &deleted) { return DeleteDirectionGroup(connection, directionKey, keys, deleted); });
    // Keys of rows that the rollback put back are not handed out.
    const bool committed = !connection.LastError().IsSet();
    // Every element is written on every path, so the caller need not initialise groupKeys.
    for (int n = 0; n < 3; ++n)
        groupKeys[n] = committed ? keys[n] : 0;
    return result;
}
