#pragma once

#include "database/routestore.h"

#include <QChar>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <optional>

// The nodes of a route tree: what each route row shows (key, parent, text,
// picture, tag), in the order the nodes are added (depth first, every parent
// ahead of its children, each level in route order).

// The key of a route-tree node: "R" the root; otherwise a letter and the key
// of the route row it stands for: "F" + RFID (plant), "M" + RMID (machine),
// "S" + RPID (vibration point), "H" / "T" / "Z" + RPID (process, temperature,
// speed point), "D" + RDID (direction). A type of its own: its numbers are
// keys of the route rows, never of the hierarchy (TreeNodeKey).
struct RouteTreeNodeKey
{
    QChar Letter;
    qint32 Key = 0;

    QString Text() const;
    bool IsRoot() const { return Letter == QLatin1Char('R'); }
    bool IsPoint() const;      // "S", "H", "T", "Z"
    bool IsValuePoint() const; // "H", "T", "Z"
    // Parses "R", or a letter and a non-negative decimal number; nullopt otherwise.
    static std::optional<RouteTreeNodeKey> Parse(const QString &text);
    bool operator==(const RouteTreeNodeKey &) const = default;
};

// Pictures of the main window's tree image list that a route tree uses.
namespace RoutePicture {
constexpr int Route = 2;
constexpr int EmptyRoute = 34;
constexpr int Plant = 3;
constexpr int Machine = 4;
constexpr int VibrationPoint = 5;
constexpr int Direction = 6, DirectionExcluded = 33;
constexpr int ProcessPoint = 53, ProcessPointExcluded = 71;
constexpr int TemperaturePoint = 65, TemperaturePointExcluded = 66;
constexpr int SpeedPoint = 70, SpeedPointExcluded = 67;
constexpr int TriaxialX = 80, TriaxialExcluded = 92; // 80, 81, 82 by TriaxialNo
} // namespace RoutePicture

// A node's tag: the hierarchy key (PointID of "H" "T" "Z", DirectionID of
// "D"), "Ex" appended while the item is excluded; "TRIAXIAL" on a vibration
// point holding a triaxial direction; empty otherwise.
QString RouteTag(qint32 hierarchyKey, bool excluded);
const QString &TriaxialTag();
// The hierarchy key of a tag: the tag with every "Ex" removed, read as a
// number (0 when it is none).
qint32 RouteTagKey(const QString &tag);
bool RouteTagExcluded(const QString &tag);

// The picture of a point of `pointKind` (database/hierarchykeys.h), included or not.
int RoutePointPicture(int pointKind, bool included);
// The picture of a direction: single or the triaxial member `triaxialNo`.
int RouteDirectionPicture(bool triaxial, int triaxialNo, bool included);
// Whether a picture shows an included ("D" 6 80 81 82, "H" 53, "T" 65, "Z"
// 70) or excluded item; nullopt for a picture of neither kind.
std::optional<bool> RoutePictureIncluded(QChar letter, int picture);
// The other state's picture of a toggleable node (direction, value point);
// for a triaxial member `triaxialNo` picks 80 + n when it becomes included.
int RouteToggledPicture(QChar letter, int picture, int triaxialNo = 0);

struct RouteTreeNode
{
    QString Key;
    QString ParentKey;
    QString Text;
    int Picture = 0;
    QString Tag;
};

// The nodes of `rows` in the order they are added. Plants go under "R",
// machines under their plant, and so on; the root itself is not among them.
// A point holding a triaxial direction gets the tag "TRIAXIAL".
QVector<RouteTreeNode> RouteTreeNodes(const RouteTreeRows &rows);

// The counts of the route editor: machines, points and directions whose tag
// holds no "Ex". Value points count only in the filter editor or where the
// default instrument collects them (process points: 2 K9, 3 K8; temperature
// and speed points: 1 Brisel, 2, 3).
struct RouteCounts
{
    int Machines = 0;
    int Points = 0;
    int Directions = 0;
    bool operator==(const RouteCounts &) const = default;
};
struct RouteNodeFacts
{
    QString Key;
    QString Tag;
};
RouteCounts CountRouteNodes(const QVector<RouteNodeFacts> &nodes, bool filterEditor, int defaultInstrument);
