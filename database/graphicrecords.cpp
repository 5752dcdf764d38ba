/*
 * Reads and writes the pictures of three levels and the tags placed on them. The rows form a
 * chain: GraphDatabase holds the top picture, a GPlant row is a tag on it and also holds the
 * plant's own picture, a GMachine row does the same one level down, and GDirection and GMEData
 * rows are tags on a machine's picture. Two lookup tables turn a kind or level into table and
 * column names, from which shared functions build their SQL. Writes end as written, refused (the
 * data no longer fits the request) or failed (the database reported an error), and those that take
 * several statements run in a HierarchyTransaction and commit last.
 */
#include "database/graphicrecords.h"
#include "common/messages.h"

#include "database/connection.h"
#include "database/hierarchykeys.h"
#include "database/hierarchytransaction.h"
#include "database/sqldialect.h"

#include <QHash>

namespace {

// The table of a tag kind: item key column, parent link and column prefix.
struct TagTable
{
    const char *table;
    const char *item;
    const char *parent;
    const char *prefix;
};

// The rows stand in the order of the GraphicKind values, so kind 3 takes tables[2], GDirection.
// Any kind outside 1 to 4 gives null; SaveGraphicTag and DeleteTag test for that, while ReadTags
// and AddTag dereference at once and so must be given a valid kind.
const TagTable *TagTableOf(int kind)
{
    // The last two tables share the parent GMID and the prefix GD because both kinds of tag stand
    // on a machine's picture.
    static const TagTable tables[] = {
        {"GPlant", "PlantID", "GGID", "GP"},
        {"GMachine", "MachineID", "GPID", "GM"},
        {"GDirection", "DirectionID", "GMID", "GD"},
        {"GMEData", "PointID", "GMID", "GD"},
    };
    return kind >= 1 && kind <= 4 ? &tables[kind - 1] : nullptr;
}

// The picture row of a level, its key, the item that finds it and the
// settings it keeps for the tags on it.
struct PictureTable
{
    const char *table;
    const char *key;
    const char *item; // null: the first row of the table
    const char *picture;
    // This column and the next two carry the prefix of the tags on the picture, not of the row's
    // own table: the plant row keeps GMLabelSize for its machine tags. Width and dot carry the
    // row's own prefix, as in GPSpLong.
    const char *labelSize;
    const char *isLine;
    const char *lineColor;
    const char *width;
    const char *dot;  // True: round line-end dots
    const char *name; // the picture's title; null at level 1
};

// Level 2 is the plant's picture, tables[1], found by PlantID. Levels outside 1 to 3 give null.
const PictureTable *PictureTableOf(int level)
{
    static const PictureTable tables[] = {
        {"GraphDatabase", "GGID", nullptr, "GGPicture", "GPLabelSize", "GPIsLine", "GPLineColor", "GGSpLong",
         "GGSpBoolean", nullptr},
        {"GPlant", "GPID", "PlantID", "GPPicture", "GMLabelSize", "GMIsLine", "GMLineColor", "GPSpLong", "GPSpBoolean",
         "GPName"},
        {"GMachine", "GMID", "MachineID", "GMPicture", "GDLabelSize", "GDIsLine", "GDLineColor", "GMSpLong",
         "GMSpBoolean", "GMName"},
    };
    return level >= 1 && level <= 3 ? &tables[level - 1] : nullptr;
}

QString L1(const char *text)
{
    return QLatin1String(text);
}

// Col("GM", "LabelLeft") gives GMLabelLeft, so the tag tables can share one list of column
// endings.
QString Col(const char *prefix, const char *name)
{
    return QLatin1String(prefix) + QLatin1String(name);
}

// NULL becomes 0, so callers cannot tell an empty column from a stored 0. Values beyond 32 bits
// are cut by the cast.
qint32 Int(const QVariant &v)
{
    return v.isNull() ? 0 : static_cast<qint32>(v.toLongLong());
}

float Float(const QVariant &v)
{
    return v.isNull() ? 0.0f : static_cast<float>(v.toDouble());
}

// Takes the error from the connection, so it belongs directly after the call that failed, before
// another statement runs there.
WriteOutcome Failure(const DbConnection &connection)
{
    return WriteOutcome::Failed(DbErrorText(FailureOf(connection)));
}

// " WHERE item = ?" of a picture row, or the first row of level 1.
QString PictureRowCondition(const PictureTable &p)
{
    return p.item ? QStringLiteral(" WHERE ") + L1(p.item) + QStringLiteral(" = ?") : QString();
}

// Goes with PictureRowCondition: one value for its one placeholder, and none at level 1, where
// `itemKey` is ignored. Changing one without the other leaves the placeholders and values unequal.
QVariantList PictureRowValues(const PictureTable &p, qint32 itemKey)
{
    return p.item ? QVariantList{itemKey} : QVariantList{};
}

// The settings of a picture row; nullopt inside when there is none. The row
// is found by its item (`byPictureKey` false; the first row at level 1) or by
// its own key. `title` receives the picture's name when given.
DbResult<std::optional<GraphicPictureSettings>> ReadSettings(DbConnection &connection, const PictureTable &p,
                                                              qint32 itemKey, bool byPictureKey = false,
                                                              QString *title = nullptr)
{
    // The columns are read back by position below, so the order here is binding; the literal NULL
    // keeps position 6 filled at level 1, which has no title. By item at level 2 this becomes
    // SELECT GPID, GMLabelSize, GMIsLine, GMLineColor, GPSpLong, GPSpBoolean, GPName FROM GPlant
    // WHERE PlantID = ? ORDER BY GPID.
    QString sql = QStringLiteral("SELECT ") + L1(p.key) + QStringLiteral(", ") + L1(p.labelSize)
        + QStringLiteral(", ") + L1(p.isLine) + QStringLiteral(", ") + L1(p.lineColor) + QStringLiteral(", ")
        + L1(p.width) + QStringLiteral(", ") + L1(p.dot) + QStringLiteral(", ")
        + (p.name ? L1(p.name) : QStringLiteral("NULL")) + QStringLiteral(" FROM ") + L1(p.table);
    QVariantList values;
    // Level 1 has no item column, so it takes the other branch even with `byPictureKey` and reads
    // the first row whatever key was passed.
    if (byPictureKey && p.item) {
        sql += QStringLiteral(" WHERE ") + L1(p.key) + QStringLiteral(" = ?");
        values << itemKey;
    } else {
        sql += PictureRowCondition(p);
        values = PictureRowValues(p, itemKey);
    }
    // Makes "the first row" definite: it is the one with the lowest key.
    sql += QStringLiteral(" ORDER BY ") + L1(p.key);
    auto rows = connection.Select(sql, values);
    if (!rows)
        return FailureOf(connection);
    // A missing row is a successful read with nothing inside, which callers must tell apart from a
    // failed one. `title` is left as it was.
    if (rows->IsEmpty())
        return std::optional<GraphicPictureSettings>();
    const auto &r = rows->rows.first();
    GraphicPictureSettings s;
    s.Key = Int(r.at(0));
    // The cast keeps only the low eight bits: a stored 300 would come out as 44.
    s.LabelSize = static_cast<quint8>(Int(r.at(1)));
    s.LinesShown = Int(r.at(2)) != 0;
    s.LineColor = Int(r.at(3));
    // A width of 0 or NULL reads as 1, so settings taken from a row never carry a width of 0.
    s.LineWidth = Int(r.at(4)) == 0 ? 1 : Int(r.at(4));
    s.RoundDot = Int(r.at(5)) != 0;
    if (title)
        *title = r.at(6).toString();
    return std::optional<GraphicPictureSettings>(s);
}

// The stored bytes of picture row `key`; empty for none.
std::optional<QByteArray> ReadPictureBytes(DbConnection &connection, const PictureTable &p, qint32 key)
{
    // Kept apart from ReadSettings, so callers that need only the settings or the key do not load
    // the image. Here nullopt means the read failed; empty bytes mean no row or no stored picture.
    auto picture = connection.Select(QStringLiteral("SELECT ") + L1(p.picture) + QStringLiteral(" FROM ")
                                         + L1(p.table) + QStringLiteral(" WHERE ") + L1(p.key)
                                         + QStringLiteral(" = ?"),
                                     {key});
    if (!picture)
        return std::nullopt;
    return picture->IsEmpty() ? QByteArray() : picture->rows.first().at(0).toByteArray();
}

// Appends to `tags` without clearing it, which lets ReadLevelTags gather two kinds in one list.
// With `all` the parent key is not used.
bool ReadTags(DbConnection &connection, int kind, qint32 pictureKey, bool all, QVector<GraphicTag> &tags)
{
    const TagTable &t = *TagTableOf(kind);
    const char *p = t.prefix;
    // GPlant and GMachine rows carry their own key (the item's picture); the
    // two lower tables have none.
    const char *ownKey = kind == GraphicKind::Plant ? "GPID" : (kind == GraphicKind::Machine ? "GMID" : "0");
    // Fixes the positions used in the loop below: 0 is the item, 1 the parent picture, 2 the row's
    // own key (a constant 0 for the two lower tables), and the nine prefixed columns follow as 3
    // to 11. For a machine, position 3 is GMName and position 11 is GMBackColor. A column added in
    // the middle shifts all later reads.
    QString sql = QStringLiteral("SELECT ") + L1(t.item) + QStringLiteral(", ") + L1(t.parent) + QStringLiteral(", ")
        + L1(ownKey);
    for (const char *c : {"Name", "LabelLeft", "LabelTop", "LineX1", "LineY1", "LineX2", "LineY2", "BackStyle",
                          "BackColor"})
        sql += QStringLiteral(", ") + Col(p, c);
    sql += QStringLiteral(" FROM ") + L1(t.table);
    QVariantList values;
    if (!all) {
        sql += QStringLiteral(" WHERE ") + L1(t.parent) + QStringLiteral(" = ?");
        values << pictureKey;
    }
    sql += QStringLiteral(" ORDER BY ") + L1(t.item);
    auto rows = connection.Select(sql, values);
    if (!rows)
        return false;
    for (const auto &r : rows->rows) {
        GraphicTag tag;
        tag.Kind = kind;
        tag.ItemId = Int(r.at(0));
        tag.PictureKey = Int(r.at(1));
        tag.RowKey = Int(r.at(2));
        tag.Caption = r.at(3).toString();
        tag.LabelLeft = Float(r.at(4));
        tag.LabelTop = Float(r.at(5));
        tag.LineX1 = Float(r.at(6));
        tag.LineY1 = Float(r.at(7));
        tag.LineX2 = Float(r.at(8));
        tag.LineY2 = Float(r.at(9));
        tag.BackStyle = static_cast<qint16>(Int(r.at(10)));
        tag.BackColor = Int(r.at(11));
        tags << tag;
    }
    return true;
}

// The tags on picture `key` of `level` (`all`: every row of the table): level
// 3 directions first, then manual-entry points.
bool ReadLevelTags(DbConnection &connection, int level, qint32 key, bool all, QVector<GraphicTag> &tags)
{
    // Both callers have checked the level with PictureTableOf before, so the default branch stands
    // for level 3.
    switch (level) {
    case 1:
        return ReadTags(connection, GraphicKind::Plant, key, all, tags);
    case 2:
        return ReadTags(connection, GraphicKind::Machine, key, all, tags);
    default:
        return ReadTags(connection, GraphicKind::Direction, key, all, tags)
            && ReadTags(connection, GraphicKind::ManualPoint, key, all, tags);
    }
}

// SelectValue gives no value both on an error and when there is nothing to return; LastError
// separates the two, so nullopt means failure and 0 means nothing was counted.
std::optional<qint64> Count(DbConnection &connection, const QString &sql, const QVariantList &values)
{
    auto v = connection.SelectValue(sql, values);
    if (!v) {
        if (connection.LastError().IsSet())
            return std::nullopt;
        return 0;
    }
    return v->toLongLong();
}

// The parent of an item in the hierarchy (Machine.PlantID, the point's
// MachineID of a direction, Point.MachineID); nullopt when the read failed,
// 0 inside when the item is not there.
std::optional<qint32> HierarchyParent(DbConnection &connection, int kind, qint32 itemId)
{
    QString sql;
    switch (kind) {
    case GraphicKind::Plant:
        // A plant has no parent here, so the query returns its own key: plant 7 yields 7 when it
        // exists and 0 when it does not. This makes the call an existence test.
        sql = QStringLiteral("SELECT PlantID FROM Plant WHERE PlantID = ?");
        break;
    case GraphicKind::Machine:
        sql = QStringLiteral("SELECT PlantID FROM Machine WHERE MachineID = ?");
        break;
    case GraphicKind::Direction:
        // A direction does not name its machine; the way there leads through its point.
        sql = ConvertJoinsForOracle(QStringLiteral("SELECT Point.MachineID FROM Point INNER JOIN Direction ON "
                                                   "Point.PointID = Direction.PointID WHERE Direction.DirectionID = ?"),
                                    connection);
        break;
    case GraphicKind::ManualPoint:
        sql = QStringLiteral("SELECT MachineID FROM Point WHERE PointID = ?");
        break;
    default:
        return 0;
    }
    auto rows = connection.Select(sql, {itemId});
    if (!rows)
        return std::nullopt;
    // A NULL parent also becomes 0 through Int and is then treated like a missing item.
    return rows->IsEmpty() ? 0 : Int(rows->rows.first().at(0));
}

QString ItemWord(int kind)
{
    switch (kind) {
    case GraphicKind::Plant:
        return GetMessageText(QStringLiteral("plant"), 14409);
    case GraphicKind::Machine:
        return GetMessageText(QStringLiteral("machine"), 14410);
    case GraphicKind::Direction:
        return GetMessageText(QStringLiteral("direction"), 14411);
    default:
        return GetMessageText(QStringLiteral("point"), 14412);
    }
}

// Inserts a tag row of `kind` for `itemId` on the picture of `parentItem`
// (level kind for plants is 1, else the kind's own level).
WriteOutcome AddTag(DbConnection &connection, int kind, qint32 parentItem, qint32 itemId, const QString &caption,
                    const GraphicTagGeometry &g)
{
    // Checks in turn that the item still exists, belongs to the given parent and has no tag yet,
    // then finds the picture row and inserts the tag. Refusals return before anything is written.
    const TagTable &t = *TagTableOf(kind);
    // Opened before the checks, so that they and the insert belong to the same transaction.
    HierarchyTransaction transaction(connection);

    const std::optional<qint32> parent = HierarchyParent(connection, kind, itemId);
    if (!parent)
        return Failure(connection);
    // HierarchyParent answers a plant with its own key, hence the comparison with `itemId`; for
    // the other kinds 0 says that the item is gone.
    if (kind == GraphicKind::Plant ? *parent != itemId : *parent == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The %1 is no longer in the database."), 14324).arg(ItemWord(kind)));
    // Guards against a request made from an outdated view: if machine 12 now belongs to plant 3
    // and `parentItem` is 5, the tag is refused. Plants are left out because their `parentItem` is
    // a meaningless 0.
    if (kind != GraphicKind::Plant && *parent != parentItem)
        return WriteOutcome::Refused(
            GetMessageText(QStringLiteral("The %1 does not belong to the picture it was to be placed on."), 14325).arg(ItemWord(kind)));

    // One tag per item is a rule the other functions rest on: SaveGraphicTag and DeleteTag find
    // the row by the item key alone, so a second tag would be changed or deleted along with the
    // first.
    const std::optional<qint64> existing = Count(
        connection, QStringLiteral("SELECT COUNT(*) FROM ") + L1(t.table) + QStringLiteral(" WHERE ") + L1(t.item)
                        + QStringLiteral(" = ?"),
        {itemId});
    if (!existing)
        return Failure(connection);
    if (*existing > 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The %1 has a tag already."), 14326).arg(ItemWord(kind)));

    // The level of the picture the tag stands on, not of the item's own picture: a machine's tag
    // stands on level 2, the plant's picture, whose GPlant row is found with `parentItem`.
    const int level = kind == GraphicKind::Plant ? 1 : (kind == GraphicKind::Machine ? 2 : 3);
    auto settings = ReadSettings(connection, *PictureTableOf(level), parentItem);
    if (!settings)
        return Failure(connection);
    qint32 pictureKey = 0;
    if (settings->has_value()) {
        pictureKey = (*settings)->Key;
    } else if (kind == GraphicKind::Plant) {
        // The first plant tag creates the top picture's row. Lower levels cannot do the same,
        // because their picture row is itself the parent's tag and exists only once the parent has
        // been placed.
        qint64 key = 0;
        if (!connection.Insert(QStringLiteral("GraphDatabase"), {{QStringLiteral("GPIsLine"), 1}},
                               QStringLiteral("GGID"), key))
            return Failure(connection);
        pictureKey = Int(key);
    } else {
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The picture the %1 was to be placed on is no longer there."), 14327)
                                         .arg(ItemWord(kind)));
    }

    const char *p = t.prefix;
    // The parent column takes the picture row's key, not the hierarchy key. If plant 3 has the
    // GPlant row with GPID 8, a tag for machine 12 is stored with GPID 8 and MachineID 12.
    DbValues values{{L1(t.parent), pictureKey},
                    {L1(t.item), itemId},
                    {Col(p, "Name"), caption},
                    {Col(p, "LabelLeft"), double(g.LabelLeft)},
                    {Col(p, "LabelTop"), double(g.LabelTop)},
                    {Col(p, "LineX1"), double(g.LineX1)},
                    {Col(p, "Linex2"), double(g.LineX2)},
                    {Col(p, "LineY1"), double(g.LineY1)},
                    {Col(p, "LineY2"), double(g.LineY2)},
                    {Col(p, "BackStyle"), g.BackStyle},
                    {Col(p, "BackColor"), g.BackColor}};
    // The item's own picture, on which nothing stands yet.
    if (kind == GraphicKind::Plant)
        values << qMakePair(QStringLiteral("GMLabelSize"), QVariant(1)) << qMakePair(QStringLiteral("GMIsLine"), QVariant(1))
               << qMakePair(QStringLiteral("GPSpLong"), QVariant(1));
    else if (kind == GraphicKind::Machine)
        values << qMakePair(QStringLiteral("GDLabelSize"), QVariant(1)) << qMakePair(QStringLiteral("GDIsLine"), QVariant(1))
               << qMakePair(QStringLiteral("GMSpLong"), QVariant(1));
    if (!connection.Insert(L1(t.table), values))
        return Failure(connection);
    if (kind == GraphicKind::Machine) {
        // Has to follow the insert: SavePicture looks for the GMachine row by MachineID and would
        // refuse without it. Only a failure ends the operation, and it does so before Commit; a
        // refusal does not hold back the tag.
        const WriteOutcome copied = CopyMachinePicture(connection, itemId);
        if (copied.IsFailed())
            return copied;
    }
    if (!transaction.Commit())
        return Failure(connection);
    return WriteOutcome::Written();
}

} // namespace

// Accepts either case. Unknown letters give 0, a value for which TagTableOf has no table.
int GraphicKindOfLetter(QChar letter)
{
    switch (letter.toUpper().unicode()) {
    case 'I':
        return GraphicKind::Plant;
    case 'M':
        return GraphicKind::Machine;
    case 'D':
        return GraphicKind::Direction;
    case 'H':
        return GraphicKind::ManualPoint;
    default:
        return 0;
    }
}

// The letters stand in the order of the kinds and must match GraphicKindOfLetter: kind 2 gets M,
// and M leads back to kind 2. An unknown kind gives an empty key.
QString GraphicTagNodeKey(int kind, qint32 itemId)
{
    static const char letters[] = {'I', 'M', 'D', 'H'};
    if (kind < 1 || kind > 4)
        return QString();
    return MakeTreeNodeKey(QLatin1Char(letters[kind - 1]), itemId);
}

// Finds the picture by its item, reads the settings first because they supply the row key, and
// uses that key for the image and the tags. An unknown level or a missing row returns empty
// records rather than an error.
DbResult<GraphicLevelRecords> ReadGraphicLevel(DbConnection &connection, int level, qint32 itemKey)
{
    const PictureTable *p = PictureTableOf(level);
    if (!p)
        return GraphicLevelRecords();
    auto settings = ReadSettings(connection, *p, itemKey);
    if (!settings)
        return settings.Error();
    GraphicLevelRecords records;
    // Without a picture row there is no key to look for tags with, so none are read.
    if (!settings->has_value())
        return records;
    records.HasPictureRow = true;
    records.Settings = **settings;
    auto picture = ReadPictureBytes(connection, *p, records.Settings.Key);
    if (!picture)
        return FailureOf(connection);
    records.Picture = *picture;
    // At level 1 all GPlant rows are read, whichever GGID they carry; the lower levels take only
    // the tags linked to this picture's key.
    if (!ReadLevelTags(connection, level, records.Settings.Key, level == 1, records.Tags))
        return FailureOf(connection);
    return records;
}

// Differs from ReadGraphicLevel in that it starts from the picture's own key, also returns the
// title, matches the tags to `pictureKey` at level 1 too, and reads them even when no picture row
// was found.
DbResult<GraphicViewLevel> ReadGraphicViewLevel(DbConnection &connection, int level, qint32 pictureKey)
{
    const PictureTable *p = PictureTableOf(level);
    GraphicViewLevel view;
    if (!p)
        return view;
    auto settings = ReadSettings(connection, *p, pictureKey, true, &view.Title);
    if (!settings)
        return settings.Error();
    if (settings->has_value()) {
        view.HasPictureRow = true;
        view.Settings = **settings;
        auto picture = ReadPictureBytes(connection, *p, view.Settings.Key);
        if (!picture)
            return FailureOf(connection);
        view.Picture = *picture;
    } else {
        view.Settings = GraphicPictureSettings();
        // ReadSettings turns 0 into 1, so for levels 1 to 3 a width of 0 in the result tells that
        // no row was read.
        view.Settings.LineWidth = 0;
    }
    if (!ReadLevelTags(connection, level, pictureKey, false, view.Tags))
        return FailureOf(connection);
    return view;
}

// Returns the plant itself for a plant, and 0 without an error for a missing item or an unknown
// kind.
DbResult<qint32> GraphicTagParentItem(DbConnection &connection, int kind, qint32 itemId)
{
    const std::optional<qint32> parent = HierarchyParent(connection, kind, itemId);
    if (!parent)
        return FailureOf(connection);
    return *parent;
}

// An unknown level looks the same to the caller as a picture without a row: an empty optional and
// no error.
DbResult<std::optional<GraphicPictureSettings>> ReadGraphicPictureSettings(DbConnection &connection, int level,
                                                                           qint32 itemKey)
{
    const PictureTable *p = PictureTableOf(level);
    if (!p)
        return std::optional<GraphicPictureSettings>();
    return ReadSettings(connection, *p, itemKey);
}

WriteOutcome AddPlantTag(DbConnection &connection, qint32 plantId, const QString &caption,
                         const GraphicTagGeometry &geometry)
{
    // The 0 is never compared: AddTag skips the parent check for plants, and the level 1 lookup
    // ignores the item key.
    return AddTag(connection, GraphicKind::Plant, 0, plantId, caption, geometry);
}

WriteOutcome AddMachineTag(DbConnection &connection, qint32 plantId, qint32 machineId, const QString &caption,
                           const GraphicTagGeometry &geometry)
{
    return AddTag(connection, GraphicKind::Machine, plantId, machineId, caption, geometry);
}

WriteOutcome AddDirectionTag(DbConnection &connection, qint32 machineId, qint32 directionId, const QString &caption,
                             const GraphicTagGeometry &geometry)
{
    return AddTag(connection, GraphicKind::Direction, machineId, directionId, caption, geometry);
}

WriteOutcome AddManualPointTag(DbConnection &connection, qint32 machineId, qint32 pointId, const QString &caption,
                               const GraphicTagGeometry &geometry)
{
    return AddTag(connection, GraphicKind::ManualPoint, machineId, pointId, caption, geometry);
}

// Copies the machine's stored image onto its graph picture. The GMachine row has to exist already,
// otherwise SavePicture refuses.
WriteOutcome CopyMachinePicture(DbConnection &connection, qint32 machineId)
{
    auto rows = connection.Select(QStringLiteral("SELECT MachPicture FROM Machine WHERE MachineID = ?"), {machineId});
    if (!rows)
        return Failure(connection);
    const QByteArray bytes = rows->IsEmpty() ? QByteArray() : rows->rows.first().at(0).toByteArray();
    // A missing machine and one without an image both count as done, and the graph picture stays
    // as it is.
    if (bytes.isEmpty())
        return WriteOutcome::Written();
    return SaveGraphMachinePicture(connection, bytes, machineId);
}

// Writes only the fields set in `change`; the columns of the others are not mentioned in the
// update and keep their values.
WriteOutcome SaveGraphicTag(DbConnection &connection, int kind, qint32 itemId, const GraphicTagChange &change)
{
    const TagTable *t = TagTableOf(kind);
    if (!t)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The tag is of no known kind."), 14328));
    const char *p = t->prefix;
    DbValues values;
    if (change.Caption)
        values << qMakePair(Col(p, "Name"), QVariant(*change.Caption));
    // The list holds pointers to the optionals, so below `*value` asks whether a number was given
    // and `**value` is the number. A coordinate of 0.0 is therefore written like any other.
    const std::pair<const char *, const std::optional<float> *> floats[] = {
        {"LineX1", &change.LineX1}, {"Linex2", &change.LineX2},       {"LineY1", &change.LineY1},
        {"LineY2", &change.LineY2}, {"LabelLeft", &change.LabelLeft}, {"LabelTop", &change.LabelTop}};
    for (const auto &[name, value] : floats) {
        if (*value)
            values << qMakePair(Col(p, name), QVariant(double(**value)));
    }
    if (change.BackStyle)
        values << qMakePair(Col(p, "BackStyle"), QVariant(*change.BackStyle));
    if (change.BackColor)
        values << qMakePair(Col(p, "BackColor"), QVariant(*change.BackColor));
    // With nothing to set no statement is run, so this result does not prove that the tag exists.
    if (values.isEmpty())
        return WriteOutcome::Written();
    qint64 affected = 0;
    if (!connection.Update(L1(t->table), values, L1(t->item) + QStringLiteral(" = ?"), {itemId}, &affected))
        return Failure(connection);
    // The update itself succeeds when no row matches; the row count is what reveals that the tag
    // has been deleted meanwhile.
    if (affected == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The tag of this %1 is no longer in the database."), 14329).arg(ItemWord(kind)));
    return WriteOutcome::Written();
}

WriteOutcome SavePlantTag(DbConnection &connection, qint32 plantId, const GraphicTagChange &change)
{
    return SaveGraphicTag(connection, GraphicKind::Plant, plantId, change);
}

WriteOutcome SaveMachineTag(DbConnection &connection, qint32 machineId, const GraphicTagChange &change)
{
    return SaveGraphicTag(connection, GraphicKind::Machine, machineId, change);
}

WriteOutcome SaveDirectionTag(DbConnection &connection, qint32 directionId, const GraphicTagChange &change)
{
    return SaveGraphicTag(connection, GraphicKind::Direction, directionId, change);
}

WriteOutcome SaveManualPointTag(DbConnection &connection, qint32 pointId, const GraphicTagChange &change)
{
    return SaveGraphicTag(connection, GraphicKind::ManualPoint, pointId, change);
}

// Like SaveGraphicTag, changes only the settings that are given, here on the row that holds the
// picture. Turning the lines off at level 2 sets GMIsLine to 0 in the GPlant row with that
// PlantID.
WriteOutcome SaveGraphicPictureSettings(DbConnection &connection, int level, qint32 itemKey,
                                        const GraphicSettingsChange &change)
{
    const PictureTable *p = PictureTableOf(level);
    if (!p)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("No picture is shown."), 14330));
    DbValues values;
    if (change.LinesShown)
        values << qMakePair(L1(p->isLine), QVariant(*change.LinesShown ? 1 : 0));
    if (change.LineColor)
        values << qMakePair(L1(p->lineColor), QVariant(*change.LineColor));
    if (change.LabelSize)
        values << qMakePair(L1(p->labelSize), QVariant(*change.LabelSize));
    if (change.LineWidth)
        values << qMakePair(L1(p->width), QVariant(*change.LineWidth));
    if (values.isEmpty())
        return WriteOutcome::Written();
    qint64 affected = 0;
    // Level 1 has no item to search by, so the condition holds for every GraphDatabase row and
    // PictureRowValues supplies no value to bind. No affected row then means that the table is
    // empty.
    const QString where = p->item ? L1(p->item) + QStringLiteral(" = ?") : QStringLiteral("1 = 1");
    if (!connection.Update(L1(p->table), values, where, PictureRowValues(*p, itemKey), &affected))
        return Failure(connection);
    if (affected == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The picture is no longer in the database."), 14331));
    return WriteOutcome::Written();
}

namespace {

// Stores the image in the row that ReadSettings finds for the item. The level must be 1 to 3,
// since the table pointer is dereferenced without a test; the three functions that call this pass
// fixed levels.
WriteOutcome SavePicture(DbConnection &connection, int level, const QByteArray &bytes, qint32 itemKey)
{
    // Empty bytes leave a stored picture untouched, so this path cannot be used to clear one.
    if (bytes.isEmpty())
        return WriteOutcome::Written();
    const PictureTable &p = *PictureTableOf(level);
    // When AddTag places a machine, this transaction is opened while AddTag's own is still open on
    // the same connection.
    HierarchyTransaction transaction(connection);
    auto settings = ReadSettings(connection, p, itemKey);
    if (!settings)
        return Failure(connection);
    qint32 key = 0;
    if (settings->has_value()) {
        key = (*settings)->Key;
    } else if (level == 1) {
        // Only the top picture can be created here. Its new row starts with label size 1, lines
        // shown and line width 1.
        qint64 newKey = 0;
        if (!connection.Insert(QStringLiteral("GraphDatabase"), {{QStringLiteral("GPLabelSize"), 1},
                                                                  {QStringLiteral("GPIsLine"), 1},
                                                                  {QStringLiteral("GGSpLong"), 1}},
                               QStringLiteral("GGID"), newKey))
            return Failure(connection);
        key = Int(newKey);
    } else {
        // At levels 2 and 3 the picture lives in the item's tag row, so an item that has not been
        // placed has nowhere to keep one.
        return WriteOutcome::Refused(level == 2 ? GetMessageText(QStringLiteral("The plant is not placed on the database picture."), 14628)
                                                : GetMessageText(QStringLiteral("The machine is not placed on its plant's picture."), 14629));
    }
    qint64 affected = 0;
    // Goes by the row key found above, so at level 1 just that one row gets the image even if the
    // table has more.
    if (!connection.Update(L1(p.table), {{L1(p.picture), bytes}}, L1(p.key) + QStringLiteral(" = ?"), {key},
                           &affected))
        return Failure(connection);
    if (affected == 0)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The picture's entry is no longer in the database."), 14332));
    if (!transaction.Commit())
        return Failure(connection);
    return WriteOutcome::Written();
}

} // namespace

WriteOutcome SaveGraphDatabasePicture(DbConnection &connection, const QByteArray &bytes)
{
    return SavePicture(connection, 1, bytes, 0);
}

WriteOutcome SaveGraphPlantPicture(DbConnection &connection, const QByteArray &bytes, qint32 plantId)
{
    return SavePicture(connection, 2, bytes, plantId);
}

WriteOutcome SaveGraphMachinePicture(DbConnection &connection, const QByteArray &bytes, qint32 machineId)
{
    return SavePicture(connection, 3, bytes, machineId);
}

// Removes the tag and all tags on the pictures beneath it. Only the graph tables are touched; the
// plant, machine or point itself stays in the hierarchy. A tag that is already gone also ends as
// written, because affected rows are not counted.
WriteOutcome DeleteTag(DbConnection &connection, int kind, qint32 itemId)
{
    const TagTable *t = TagTableOf(kind);
    if (!t)
        return WriteOutcome::Refused(GetMessageText(QStringLiteral("The tag is of no known kind."), 14328));
    HierarchyTransaction transaction(connection);
    // Binds `itemId` once, so each statement passed in must have exactly one placeholder.
    auto run = [&](const char *sql) { return connection.Execute(QLatin1String(sql), {itemId}); };
    bool done = true;
    // The rows below go first: not every server deletes them with their parent.
    if (kind == GraphicKind::Plant) {
        // Deepest rows first, because they are found through the rows above them: once the
        // GMachine rows were deleted, the subqueries would find no GMID and the directions and
        // points would remain. The && stops at the first failure, so no later statement runs
        // before Failure reads the error.
        done = run("DELETE FROM GDirection WHERE GMID IN (SELECT GMID FROM GMachine WHERE GPID IN "
                   "(SELECT GPID FROM GPlant WHERE PlantID = ?))")
            && run("DELETE FROM GMEData WHERE GMID IN (SELECT GMID FROM GMachine WHERE GPID IN "
                   "(SELECT GPID FROM GPlant WHERE PlantID = ?))")
            && run("DELETE FROM GMachine WHERE GPID IN (SELECT GPID FROM GPlant WHERE PlantID = ?)");
    } else if (kind == GraphicKind::Machine) {
        done = run("DELETE FROM GDirection WHERE GMID IN (SELECT GMID FROM GMachine WHERE MachineID = ?)")
            && run("DELETE FROM GMEData WHERE GMID IN (SELECT GMID FROM GMachine WHERE MachineID = ?)");
    }
    if (!done
        || !connection.Execute(QStringLiteral("DELETE FROM ") + L1(t->table) + QStringLiteral(" WHERE ") + L1(t->item)
                                   + QStringLiteral(" = ?"),
                               {itemId}))
        return Failure(connection);
    if (!transaction.Commit())
        return Failure(connection);
    return WriteOutcome::Written();
}

// Tells whether deleting this tag would take others with it. Directions and manual-entry points
// have nothing beneath them, so no statement is run and the answer is false.
DbResult<bool> HasLowerLevelTags(DbConnection &connection, int kind, qint32 itemId)
{
    QStringList statements;
    if (kind == GraphicKind::Plant) {
        // Looking one level down is enough for a plant, since directions and points stand on
        // machine pictures and those need a GMachine row.
        statements << QStringLiteral("SELECT COUNT(*) FROM GPlant INNER JOIN GMachine ON GPlant.GPID = GMachine.GPID "
                                     "WHERE GPlant.PlantID = ?");
    } else if (kind == GraphicKind::Machine) {
        // Two counts, because the tags on a machine's picture are spread over two tables; the
        // second is run only if the first finds nothing.
        statements << QStringLiteral("SELECT COUNT(*) FROM GMachine INNER JOIN GDirection ON GMachine.GMID = "
                                     "GDirection.GMID WHERE GMachine.MachineID = ?")
                   << QStringLiteral("SELECT COUNT(*) FROM GMachine INNER JOIN GMEData ON GMachine.GMID = "
                                     "GMEData.GMID WHERE GMachine.MachineID = ?");
    }
    for (const QString &sql : std::as_const(statements)) {
        const std::optional<qint64> n = Count(connection, ConvertJoinsForOracle(sql, connection), {itemId});
        if (!n)
            return FailureOf(connection);
        if (*n > 0)
            return true;
    }
    return false;
}

// Builds the tree rows beneath one machine from two reads, joined in memory. Despite its name,
// `machineKey` is compared with Point.MachineID, so it is the hierarchy key and not a GMID.
std::optional<QVector<HierarchyNodeRow>> ReadGraphTreePoints(DbConnection &connection, qint32 machineKey)
{
    auto points = connection.Select(ConvertJoinsForOracle(QStringLiteral("SELECT PointID, Name, FlagKey FROM Point "
                                                                         "WHERE MachineID = ? ORDER BY TreeOrder, "
                                                                         "PointID"),
                                                          connection),
                                    {machineKey});
    if (!points)
        return std::nullopt;
    auto directions = connection.Select(
        ConvertJoinsForOracle(QStringLiteral("SELECT Direction.PointID, Direction.DirectionID, Direction.Name FROM "
                                             "Point INNER JOIN Direction ON Point.PointID = Direction.PointID WHERE "
                                             "Point.MachineID = ? ORDER BY Direction.TreeOrder, Direction.DirectionID"),
                              connection),
        {machineKey});
    if (!directions)
        return std::nullopt;
    // Holds pointers into `directions->rows`, so that result must stay alive and unchanged until
    // the loop below is done. Rows are added in query order, which keeps each point's directions
    // sorted by TreeOrder.
    QHash<qint32, QVector<const QVector<QVariant> *>> byPoint;
    for (const auto &r : directions->rows)
        byPoint[Int(r.at(0))] << &r;
    const QString parent = MakeTreeNodeKey(QLatin1Char('M'), machineKey);
    QVector<HierarchyNodeRow> result;
    for (const auto &r : points->rows) {
        const qint32 pointId = Int(r.at(0));
        const QString pointName = r.at(1).toString();
        // A manual-entry point gets a row of its own, and any directions it has still follow. A
        // point of another kind appears only through its directions, so without them it adds
        // nothing.
        if (PointKindFromFlagKey(r.at(2)) == PointKind::ManualEntry) {
            HierarchyNodeRow row;
            row.Key = MakeTreeNodeKey(QLatin1Char('H'), pointId);
            row.ParentKey = parent;
            row.Text = pointName;
            row.Picture = GraphTreePicture::ManualPoint;
            row.Id = pointId;
            row.ParentId = machineKey;
            result << row;
        }
        // A point without directions gives an empty list, and the loop is skipped.
        for (const QVector<QVariant> *d : byPoint.value(pointId)) {
            HierarchyNodeRow row;
            row.Id = Int(d->at(1));
            row.Key = MakeTreeNodeKey(QLatin1Char('D'), row.Id);
            row.ParentKey = parent;
            // There is no tree level for points, so the point's name goes into the text: the point
            // Bearing with directions H and V gives "Bearing / H" and "Bearing / V", both directly
            // under the machine.
            row.Text = pointName + QStringLiteral(" / ") + d->at(2).toString();
            row.Picture = GraphTreePicture::Direction;
            row.ParentId = machineKey;
            result << row;
        }
    }
    return result;
}
