#pragma once

#include "common/writeoutcome.h"
#include "database/dbresult.h"
#include "database/hierarchytree.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

class DbConnection;

// The graphic overview of a measurement database: one background picture per
// level with the tags of the level below on it.
//
//   level 1, the database picture: the first `GraphDatabase` row; its tags are
//            the `GPlant` rows (one per plant);
//   level 2, a plant's picture:    the plant's `GPlant` row; its tags are the
//            `GMachine` rows whose GPID is that row's;
//   level 3, a machine's picture:  the machine's `GMachine` row; its tags are
//            the `GDirection` and then the `GMEData` rows of its GMID.
//
// So a `GPlant` row is at once the plant's tag on the database picture and
// the picture row of the plant's own picture (likewise `GMachine`). Positions
// are fractions of the picture area's inner width (x) and height (y): 0.5 is
// its middle, whatever size the area has. Colours are 0x00BBGGRR.
//
// Invariants kept by the writers here: `GraphDatabase` holds at most one row
// (readers take the first); one tag row per item; a tag's parent link is the
// picture row of the item's own parent (a machine is tagged on the picture of
// its own plant, a direction or manual-entry point on that of its machine).
// A tag row whose item is no longer in the hierarchy, or a second row for an
// item, is refused.

namespace GraphicKind {
constexpr int Plant = 1;       // GPlant, tree key "I"
constexpr int Machine = 2;     // GMachine, "M"
constexpr int Direction = 3;   // GDirection, "D"
constexpr int ManualPoint = 4; // GMEData, "H"
} // namespace GraphicKind

// The kind of the tree key letter "I", "M", "D", "H"; 0 for any other.
int GraphicKindOfLetter(QChar letter);
// The tree key of a tag's item ("I12"); empty for an unknown kind.
QString GraphicTagNodeKey(int kind, qint32 itemId);

// The settings a picture keeps for all its tags.
struct GraphicPictureSettings
{
    qint32 Key = 0;          // GGID, GPID or GMID of the picture row
    int LabelSize = 0;       // lamp size step: 1 small, 2 medium, 3 large (0 drawn small); read as 8 bits
    bool LinesShown = false; // pointer lines and handles shown
    qint32 LineColor = 0;    // line and handle colour
    qint32 LineWidth = 1;    // pixels; a stored 0 reads as 1
    bool RoundDot = false;   // line ends: round dots (false: square)
};

// One tag row.
struct GraphicTag
{
    int Kind = 0;            // GraphicKind
    qint32 ItemId = 0;       // PlantID, MachineID, DirectionID or PointID
    qint32 PictureKey = 0;   // GGID, GPID or GMID of the picture it is on
    qint32 RowKey = 0;       // the row's own key, that of the item's picture: GPID, GMID; 0 below
    QString Caption;
    float LabelLeft = 0, LabelTop = 0; // lamp's top-left corner
    float LineX1 = 0, LineY1 = 0;      // pointer line at the lamp's centre
    float LineX2 = 0, LineY2 = 0;      // free end (the handle)
    qint16 BackStyle = 0;              // 0 transparent, 1 opaque
    qint32 BackColor = 0;
    QString NodeKey() const { return GraphicTagNodeKey(Kind, ItemId); }
};

// One level as the editor and the viewer show it.
struct GraphicLevelRecords
{
    bool HasPictureRow = false; // false: nothing else is set
    GraphicPictureSettings Settings;
    QByteArray Picture;         // the stored bytes; empty for none
    QVector<GraphicTag> Tags;   // level 3: directions first, then manual-entry points
};

// Reads level 1 (itemKey ignored), 2 (PlantID) or 3 (MachineID). No picture
// row (an empty `GraphDatabase`, an untagged plant or machine) gives
// HasPictureRow false. Any other level gives an empty result.
DbResult<GraphicLevelRecords> ReadGraphicLevel(DbConnection &connection, int level, qint32 itemKey);

// One picture of the graphic overview viewer, found by its own key (the
// GGID, GPID or GMID that the tag one level up carries): its title (the name
// of the plant's or machine's picture row; empty at level 1 and without a
// row), its bytes, its settings and the tags standing on it (those whose
// parent link is the key, also when the picture row itself is gone; level 3:
// directions first, then manual-entry points). At level 1 the picture row is
// the first `GraphDatabase` row whatever the key. Without a picture row
// HasPictureRow is false, the settings are 0 (lines off, width 0) and the
// picture empty. Any other level gives an empty result.
struct GraphicViewLevel
{
    bool HasPictureRow = false;
    QString Title;
    QByteArray Picture;
    GraphicPictureSettings Settings;
    QVector<GraphicTag> Tags;
};
DbResult<GraphicViewLevel> ReadGraphicViewLevel(DbConnection &connection, int level, qint32 pictureKey);

// The item that holds a tagged item in the hierarchy: a machine's PlantID,
// the MachineID of a direction's or of a manual-entry point's point; a plant
// gives itself. 0 when the item is no longer there or the kind is unknown.
DbResult<qint32> GraphicTagParentItem(DbConnection &connection, int kind, qint32 itemId);

// The settings of one picture; std::nullopt inside when it has no row.
DbResult<std::optional<GraphicPictureSettings>> ReadGraphicPictureSettings(DbConnection &connection, int level,
                                                                           qint32 itemKey);

// A new tag's place and look (fractions, see above).
struct GraphicTagGeometry
{
    float LabelLeft = 0, LabelTop = 0;
    float LineX1 = 0, LineY1 = 0, LineX2 = 0, LineY2 = 0;
    qint16 BackStyle = 0;
    qint32 BackColor = 0x00C0FFFF; // the lamp's default background, light yellow
};

// Inserts a tag row. A plant tag creates the `GraphDatabase` row (pointer
// lines on, every other setting at its default) when the table is empty; a
// new plant or machine tag gives the item's own picture the settings label
// size 1, lines on, line width 1, colour 0. AddMachineTag also copies the
// machine's own picture (`Machine.MachPicture`) into the new row.
// Refused: the item (or, for a machine, direction or manual-entry point, its
// parent's picture row) is not there, the item is not a child of the given
// parent, or the item has a tag already. All in one transaction.
WriteOutcome AddPlantTag(DbConnection &connection, qint32 plantId, const QString &caption,
                         const GraphicTagGeometry &geometry);
WriteOutcome AddMachineTag(DbConnection &connection, qint32 plantId, qint32 machineId, const QString &caption,
                           const GraphicTagGeometry &geometry);
WriteOutcome AddDirectionTag(DbConnection &connection, qint32 machineId, qint32 directionId, const QString &caption,
                             const GraphicTagGeometry &geometry);
WriteOutcome AddManualPointTag(DbConnection &connection, qint32 machineId, qint32 pointId, const QString &caption,
                               const GraphicTagGeometry &geometry);

// Copies the machine's own picture into its `GMachine` row; a machine without
// a picture leaves the row's picture as it was. Refused when the machine has
// no `GMachine` row.
WriteOutcome CopyMachinePicture(DbConnection &connection, qint32 machineId);

// What a tag save changes: only the values given.
struct GraphicTagChange
{
    std::optional<QString> Caption;
    std::optional<float> LineX1, LineX2, LineY1, LineY2, LabelLeft, LabelTop;
    std::optional<qint16> BackStyle;
    std::optional<qint32> BackColor;
};

// Writes the given values into the tag row of the item (one UPDATE). Refused
// when the item has no tag row; nothing given writes nothing (Written).
WriteOutcome SaveGraphicTag(DbConnection &connection, int kind, qint32 itemId, const GraphicTagChange &change);
WriteOutcome SavePlantTag(DbConnection &connection, qint32 plantId, const GraphicTagChange &change);
WriteOutcome SaveMachineTag(DbConnection &connection, qint32 machineId, const GraphicTagChange &change);
WriteOutcome SaveDirectionTag(DbConnection &connection, qint32 directionId, const GraphicTagChange &change);
WriteOutcome SaveManualPointTag(DbConnection &connection, qint32 pointId, const GraphicTagChange &change);

// What a picture settings command changes: only the values given.
struct GraphicSettingsChange
{
    std::optional<bool> LinesShown;
    std::optional<qint32> LineColor;
    std::optional<int> LabelSize;
    std::optional<qint32> LineWidth;
};

// Updates the settings of picture `level` (1: every `GraphDatabase` row, 2:
// the plant's row, 3: the machine's row). Refused when the picture has no row.
WriteOutcome SaveGraphicPictureSettings(DbConnection &connection, int level, qint32 itemKey,
                                        const GraphicSettingsChange &change);

// Stores `bytes` (a whole picture file) as the picture of a level. The
// database picture creates its row (label size 1, lines on, width 1) when the
// table is empty; a plant or machine without its row is Refused. Empty bytes
// store nothing.
WriteOutcome SaveGraphDatabasePicture(DbConnection &connection, const QByteArray &bytes);
WriteOutcome SaveGraphPlantPicture(DbConnection &connection, const QByteArray &bytes, qint32 plantId);
WriteOutcome SaveGraphMachinePicture(DbConnection &connection, const QByteArray &bytes, qint32 machineId);

// Deletes the tag row of an item (kind by its tree key letter) and, in the
// same transaction, every tag row on the item's own picture and below it, so
// no tag row is left pointing at a deleted picture row on any server. An item
// without a row is Written (nothing to delete); an unknown kind is Refused.
WriteOutcome DeleteTag(DbConnection &connection, int kind, qint32 itemId);

// Whether the picture of plant or machine `itemId` holds tags: machine tags on
// a plant's picture; direction or manual-entry point tags on a machine's.
// False for the other kinds.
DbResult<bool> HasLowerLevelTags(DbConnection &connection, int kind, qint32 itemId);

// The nodes of the editor's tree under machine `machineKey`, in point order
// (TreeOrder, PointID): a manual-entry point as "H" + PointID (its name,
// picture 41), and the directions of every point as "D" + DirectionID (point
// name + " / " + direction name, picture 6), in TreeOrder, DirectionID. All
// under "M" + MachineID.
std::optional<QVector<HierarchyNodeRow>> ReadGraphTreePoints(DbConnection &connection, qint32 machineKey);

// The picture numbers of the editor's tree.
namespace GraphTreePicture {
constexpr int Root = 1;
constexpr int Plant = 3;
constexpr int Machine = 4;
constexpr int Direction = 6;
constexpr int ManualPoint = 41;
} // namespace GraphTreePicture
