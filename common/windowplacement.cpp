/*
 * Computes window geometry only and moves no window itself. PlaceAside tries a fixed list of
 * places and picks one by counting pixels, and it calls VisiblePart to see whether a place would
 * land on a part of another window still in sight. Both functions depend on their arguments alone
 * and share no state.
 */
#include "common/windowplacement.h"

#include <algorithm>
#include <limits>
#include <vector>

qint64 VisiblePart(const QRect &r, const QList<QRect> &covers)
{
    if (r.isEmpty())
        return 0;
    // The covers cut `r` into cells along their edges; a cell is hidden
    // exactly when one cover holds it whole.
    std::vector<int> xs{r.left(), r.right() + 1};
    std::vector<int> ys{r.top(), r.bottom() + 1};
    QList<QRect> clipped;
    for (const QRect &c : covers) {
        const QRect part = c.intersected(r);
        if (part.isEmpty())
            continue;
        clipped << part;
        xs.insert(xs.end(), {part.left(), part.right() + 1});
        ys.insert(ys.end(), {part.top(), part.bottom() + 1});
    }
    const qint64 whole = qint64(r.width()) * r.height();
    if (clipped.isEmpty())
        return whole;
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    qint64 hidden = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        for (size_t j = 0; j + 1 < ys.size(); ++j) {
            const QPoint corner(xs[i], ys[j]);
            // Every edge of a clipped cover is a cut line, so no cover ends inside a cell and its
            // top left pixel speaks for all of it. Example: a 10x10 `r` at (0,0) and a cover from
            // (5,5) cut x and y at 0, 5, 10; only the last cell is covered, 25 pixels, leaving 75.
            const bool covered = std::any_of(clipped.cbegin(), clipped.cend(),
                                             [&](const QRect &c) { return c.contains(corner); });
            if (covered)
                hidden += qint64(xs[i + 1] - xs[i]) * (ys[j + 1] - ys[j]);
        }
    }
    return whole - hidden;
}

QPoint PlaceAside(const QRect &floating, const QRect &keep, const QRect &area, const QList<QRect> &others)
{
    const auto hides = [&keep](const QRect &r) {
        const QRect part = r.intersected(keep);
        return part.isEmpty() ? qint64(0) : qint64(part.width()) * part.height();
    };
    const qint64 hiddenNow = hides(floating);
    if (hiddenNow == 0)
        return floating.topLeft();
    // A place over the part of another window that `keep` leaves in sight
    // is no place to go.
    const auto coversOther = [&](const QRect &r) {
        for (const QRect &other : others) {
            const QRect part = r.intersected(other);
            if (!part.isEmpty() && VisiblePart(part, {keep}) > 0)
                return true;
        }
        return false;
    };
    const QSize size = floating.size();
    // The top left that keeps a window of `size` inside the area.
    const auto inside = [&](QPoint p) {
        // The max comes last so that the left edge wins for a window that is too wide: with an
        // area 100 wide from 0 and a width of 120, min gives at most -20 and max brings it back to
        // 0.
        p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - size.width())));
        p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - size.height())));
        return p;
    };
    const QPoint candidates[] = {
        inside(floating.topLeft()),
        inside(area.topLeft()),
        inside(QPoint(area.right() + 1 - size.width(), area.top())),
        inside(QPoint(area.left(), area.bottom() + 1 - size.height())),
        inside(QPoint(area.right() + 1 - size.width(), area.bottom() + 1 - size.height())),
        inside(QPoint(keep.right() + 1, floating.top())),
        inside(QPoint(keep.left() - size.width(), floating.top())),
        inside(QPoint(floating.left(), keep.bottom() + 1)),
        inside(QPoint(floating.left(), keep.top() - size.height())),
    };
    QPoint best = floating.topLeft();
    qint64 bestHidden = std::numeric_limits<qint64>::max();
    qint64 bestDistance = 0;
    for (const QPoint &p : candidates) {
        if (coversOther(QRect(p, size)))
            continue;
        const qint64 hidden = hides(QRect(p, size));
        const QPoint d = p - floating.topLeft();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        // Squared distances order the same as real ones. On a full tie the earlier candidate
        // stays.
        if (hidden < bestHidden || (hidden == bestHidden && distance < bestDistance)) {
            best = p;
            bestHidden = hidden;
            bestDistance = distance;
        }
    }
    // No place that hides less without covering another window: it stays.
    if (!others.isEmpty() && bestHidden >= hiddenNow)
        return floating.topLeft();
    // With no `others` the choice may hide as much as before, yet it has still been moved inside
    // `area`.
    return best;
}
