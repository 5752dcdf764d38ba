/*
 * Turns the rows of a route into a flat, depth-first list of tree nodes and reads state back out
 * of such nodes. Each node carries its kind and row key in the key text, and direction and value
 * point nodes carry their hierarchy key and excluded state in the tag, while the picture repeats
 * that state for the eye. The tag and picture functions therefore belong together: what RouteTag
 * and the picture choosers write, RouteTagKey, RouteTagExcluded and RoutePictureIncluded read.
 * CountRouteNodes relies on the key letters and tags alone.
 */
#include "routes/routetree.h"

#include "database/hierarchykeys.h"

#include <QHash>

namespace {
const QString kEx = QStringLiteral("Ex");
} // namespace

QString RouteTreeNodeKey::Text() const
{
    return IsRoot() ? QStringLiteral("R") : QString(Letter) + QString::number(Key);
}

bool RouteTreeNodeKey::IsPoint() const
{
    return Letter == QLatin1Char('S') || IsValuePoint();
}

bool RouteTreeNodeKey::IsValuePoint() const
{
    return Letter == QLatin1Char('H') || Letter == QLatin1Char('T') || Letter == QLatin1Char('Z');
}

// Reverses Text() strictly: "M12" gives letter M and key 12, while "M", "X5" and "M-5" give
// nullopt. Leading zeros are accepted, so "M007" becomes key 7 and its Text() is "M7".
std::optional<RouteTreeNodeKey> RouteTreeNodeKey::Parse(const QString &text)
{
    if (text == QLatin1String("R"))
        return RouteTreeNodeKey{QLatin1Char('R'), 0};
    if (text.size() < 2 || !QStringLiteral("FMSHTZD").contains(text.at(0)))
        return std::nullopt;
    const QString digits = text.mid(1);
    for (QChar c : digits) {
        // isDigit also accepts decimal digits of other scripts, hence the ASCII bound. Signs and
        // spaces, which toInt would take, fail here too.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    }
    bool ok = false;
    const qint32 key = digits.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return RouteTreeNodeKey{text.at(0), key};
}

QString RouteTag(qint32 hierarchyKey, bool excluded)
{
    return QString::number(hierarchyKey) + (excluded ? kEx : QString());
}

const QString &TriaxialTag()
{
    static const QString tag = QStringLiteral("TRIAXIAL");
    return tag;
}

// "12Ex" gives 12. "TRIAXIAL" and an empty tag give 0, so a 0 does not tell which of these the tag
// was.
qint32 RouteTagKey(const QString &tag)
{
    QString digits = tag;
    digits.remove(kEx);
    bool ok = false;
    const qint32 key = digits.trimmed().toInt(&ok);
    return ok ? key : 0;
}

bool RouteTagExcluded(const QString &tag)
{
    return tag.contains(kEx);
}

int RoutePointPicture(int pointKind, bool included)
{
    switch (pointKind) {
    case PointKind::ManualEntry: return included ? RoutePicture::ProcessPoint : RoutePicture::ProcessPointExcluded;
    case PointKind::Temperature:
        return included ? RoutePicture::TemperaturePoint : RoutePicture::TemperaturePointExcluded;
    case PointKind::Speed: return included ? RoutePicture::SpeedPoint : RoutePicture::SpeedPointExcluded;
    default: return RoutePicture::VibrationPoint; // its directions carry the state
    }
}

// Included members get 80, 81 or 82 for numbers 0 to 2, but excluded ones share picture 92. The
// number is lost there, so toggling back needs it from the caller.
int RouteDirectionPicture(bool triaxial, int triaxialNo, bool included)
{
    if (!triaxial)
        return included ? RoutePicture::Direction : RoutePicture::DirectionExcluded;
    return included ? RoutePicture::TriaxialX + triaxialNo : RoutePicture::TriaxialExcluded;
}

std::optional<bool> RoutePictureIncluded(QChar letter, int picture)
{
    struct Pair
    {
        char letter;
        int included, excluded;
    };
    static constexpr Pair pairs[] = {
        {'D', RoutePicture::Direction, RoutePicture::DirectionExcluded},
        {'D', RoutePicture::TriaxialX, RoutePicture::TriaxialExcluded},
        {'D', RoutePicture::TriaxialX + 1, RoutePicture::TriaxialExcluded},
        {'D', RoutePicture::TriaxialX + 2, RoutePicture::TriaxialExcluded},
        {'H', RoutePicture::ProcessPoint, RoutePicture::ProcessPointExcluded},
        {'T', RoutePicture::TemperaturePoint, RoutePicture::TemperaturePointExcluded},
        {'Z', RoutePicture::SpeedPoint, RoutePicture::SpeedPointExcluded},
    };
    for (const Pair &p : pairs) {
        // A letter can own several rows, so a picture that misses one goes on to the next: D with
        // 81 passes two rows and matches the third. S has no row and ends in nullopt.
        if (letter != QLatin1Char(p.letter))
            continue;
        if (picture == p.included)
            return true;
        if (picture == p.excluded)
            return false;
    }
    return std::nullopt;
}

// An unknown picture is returned unchanged for D, but for H, T and Z everything other than the
// included picture turns into the included one.
int RouteToggledPicture(QChar letter, int picture, int triaxialNo)
{
    switch (letter.unicode()) {
    case 'D':
        if (picture == RoutePicture::Direction)
            return RoutePicture::DirectionExcluded;
        if (picture == RoutePicture::DirectionExcluded)
            return RoutePicture::Direction;
        if (picture >= RoutePicture::TriaxialX && picture <= RoutePicture::TriaxialX + 2)
            return RoutePicture::TriaxialExcluded;
        if (picture == RoutePicture::TriaxialExcluded)
            return RoutePicture::TriaxialX + triaxialNo;
        return picture;
    case 'H': return picture == RoutePicture::ProcessPoint ? RoutePicture::ProcessPointExcluded : RoutePicture::ProcessPoint;
    case 'T':
        return picture == RoutePicture::TemperaturePoint ? RoutePicture::TemperaturePointExcluded
                                                         : RoutePicture::TemperaturePoint;
    case 'Z': return picture == RoutePicture::SpeedPoint ? RoutePicture::SpeedPointExcluded : RoutePicture::SpeedPoint;
    default: return picture;
    }
}

QVector<RouteTreeNode> RouteTreeNodes(const RouteTreeRows &rows)
{
    // Rows of each parent in their route order.
    auto byParent = [](const QVector<RouteTreeRow> &level) {
        // The hash holds pointers into `rows`, which must stay unchanged while the nodes are
        // built. Appending in row order keeps the route order within each parent.
        QHash<qint32, QVector<const RouteTreeRow *>> children;
        for (const RouteTreeRow &r : level)
            children[r.ParentKey].append(&r);
        return children;
    };
    const auto machines = byParent(rows.Machines);
    const auto points = byParent(rows.Points);
    const auto directions = byParent(rows.Directions);

    QVector<RouteTreeNode> nodes;
    nodes.reserve(rows.Plants.size() + rows.Machines.size() + rows.Points.size() + rows.Directions.size());

    auto addPoint = [&](const RouteTreeRow &p, const QString &parent) {
        const QChar letter = PointKeyLetter(p.PointKind);
        const QString key = QString(letter) + QString::number(p.Key);
        RouteTreeNode node{key, parent, p.Name, RoutePointPicture(p.PointKind, p.Included), QString()};
        if (letter != QLatin1Char('S'))
            node.Tag = RouteTag(p.HierarchyKey, !p.Included);
        const qsizetype at = nodes.size();
        nodes.append(node);
        // A direction shows under a vibration point only.
        if (letter != QLatin1Char('S'))
            return;
        for (const RouteTreeRow *d : directions.value(p.Key)) {
            nodes.append(RouteTreeNode{QStringLiteral("D") + QString::number(d->Key), key, d->Name,
                                       RouteDirectionPicture(d->Triaxial, d->TriaxialNo, d->Included),
                                       RouteTag(d->HierarchyKey, !d->Included)});
            // One triaxial direction is enough, even an excluded one; the direction's own tag
            // still keeps its key and state.
            if (d->Triaxial)
                nodes[at].Tag = TriaxialTag();
        }
    };
    auto addMachine = [&](const RouteTreeRow &m, const QString &parent) {
        const QString key = QStringLiteral("M") + QString::number(m.Key);
        nodes.append(RouteTreeNode{key, parent, m.Name, RoutePicture::Machine, QString()});
        for (const RouteTreeRow *p : points.value(m.Key))
            addPoint(*p, key);
    };

    // The topmost level that has rows decides where the walk starts. With machines but no plants,
    // a machine of parent 3 goes under "F3", a node this list does not contain. Rows below the
    // starting level whose parent is absent are never reached and give no node.
    if (!rows.Plants.isEmpty()) {
        for (const RouteTreeRow &f : rows.Plants) {
            const QString key = QStringLiteral("F") + QString::number(f.Key);
            nodes.append(RouteTreeNode{key, QStringLiteral("R"), f.Name, RoutePicture::Plant, QString()});
            for (const RouteTreeRow *m : machines.value(f.Key))
                addMachine(*m, key);
        }
    } else if (!rows.Machines.isEmpty()) {
        for (const RouteTreeRow &m : rows.Machines)
            addMachine(m, QStringLiteral("F") + QString::number(m.ParentKey));
    } else {
        for (const RouteTreeRow &p : rows.Points)
            addPoint(p, QStringLiteral("M") + QString::number(p.ParentKey));
    }
    return nodes;
}

RouteCounts CountRouteNodes(const QVector<RouteNodeFacts> &nodes, bool filterEditor, int defaultInstrument)
{
    // Instrument 1 counts temperature and speed points but not process points; 2 and 3 count all
    // three kinds; another number counts none of them unless the filter editor is on.
    const bool processPoints = filterEditor || defaultInstrument == 2 || defaultInstrument == 3;
    const bool otherPoints = filterEditor || defaultInstrument == 1 || defaultInstrument == 2 || defaultInstrument == 3;
    RouteCounts counts;
    for (const RouteNodeFacts &node : nodes) {
        if (node.Key.isEmpty())
            continue;
        const bool included = !RouteTagExcluded(node.Tag);
        switch (node.Key.at(0).unicode()) {
        // Machines count whatever their tag; a vibration point tagged "TRIAXIAL" counts as
        // included, because that text has no "Ex" in this case-sensitive search.
        case 'M': ++counts.Machines; break;
        case 'S': counts.Points += included ? 1 : 0; break;
        case 'H': counts.Points += included && processPoints ? 1 : 0; break;
        case 'T':
        case 'Z': counts.Points += included && otherPoints ? 1 : 0; break;
        case 'D': counts.Directions += included ? 1 : 0; break;
        default: break;
        }
    }
    return counts;
}
