#include "app/treeicons.h"

#include "database/ui/hierarchytreewidget.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QPixmap>

#include <algorithm>

namespace {

struct TreeTile
{
    const char *letter;
    int state; // AlarmState: 0 no levels, 1 green, 2 yellow, 3 red; or kWaitingState
    enum Mark { Plain, Excluded, Empty } mark = Plain;
};

constexpr int kWaitingState = 4;  // blue: not yet in the database
constexpr int kBaselineState = 5; // violet: a measurement marked as baseline

// Index -> tile, the inverse of the tree's picture numbering.
const QHash<int, TreeTile> &tiles()
{
    static const QHash<int, TreeTile> table = [] {
        QHash<int, TreeTile> t;
        t.insert(1, {"DB", 0});
        // The current (or chosen) database in the lists of registrations.
        t.insert(27, {"DB", 1});
        t.insert(2, {"R", 0});
        t.insert(25, {"D", 0});
        struct Level
        {
            const char *letter;
            int pictures[4];
        };
        const Level levels[] = {{"P", {3, 43, 42, 41}},  {"M", {4, 46, 45, 44}},  {"S", {5, 49, 48, 47}},
                                {"H", {53, 56, 55, 54}}, {"T", {65, 65, 63, 64}}, {"N", {70, 70, 68, 69}},
                                {"D", {6, 52, 51, 50}},  {"B", {31, 28, 29, 30}}, {"E", {57, 60, 59, 58}}};
        for (const Level &level : levels) {
            for (int state = 3; state >= 0; --state) // a shared number keeps the lower state
                t.insert(level.pictures[state], {level.letter, state});
        }
        // The balancer's file rows: spectra (single, channel 1, channel 2),
        // coast-downs and balancing reports, grey until their measurement is
        // stored, then green.
        const struct
        {
            const char *letter;
            int unstored, stored;
        } files[] = {{"SP", 7, 11}, {"S1", 9, 12}, {"S2", 10, 13}, {"CD", 14, 17}, {"C1", 15, 18}, {"C2", 16, 19}};
        for (const auto &f : files) {
            t.insert(f.unstored, {f.letter, 0});
            t.insert(f.stored, {f.letter, 1});
        }
        t.insert(24, {"BA", 0});
        // A direction's measurement list: spectra by their alarm state (20
        // below warning, 21 warning, 22 danger, 23 no levels), a spectrum in
        // the sensor's volts, a time signal, and the baseline spectrum and
        // envelope.
        t.insert(20, {"SP", 1});
        t.insert(21, {"SP", 2});
        t.insert(22, {"SP", 3});
        t.insert(23, {"SP", 0});
        t.insert(26, {"mV", 0});
        t.insert(61, {"TS", 0});
        t.insert(8, {"SP", kBaselineState});
        t.insert(62, {"EN", kBaselineState});
        // A transfer file's other records, and a route of another database.
        t.insert(32, {"A", 0});
        t.insert(39, {"R", 0, TreeTile::Excluded});
        // Route items left out of the route: the included picture crossed out.
        // The measurement list shows the same 66 and 67 for temperature and
        // speed rows without limits.
        t.insert(33, {"D", 0, TreeTile::Excluded});
        t.insert(71, {"H", 0, TreeTile::Excluded});
        t.insert(66, {"T", 0, TreeTile::Excluded});
        t.insert(67, {"N", 0, TreeTile::Excluded});
        t.insert(92, {"XYZ", 0, TreeTile::Excluded});
        // A route or filter without plants; also the rows of the transfer-date list.
        t.insert(34, {"R", 0, TreeTile::Empty});
        // Narrow bands: no levels, warning, danger, below warning.
        t.insert(76, {"b", 0});
        t.insert(77, {"b", 2});
        t.insert(78, {"b", 3});
        t.insert(79, {"b", 1});
        // A machine placed in the machine exchange, waiting to be copied.
        t.insert(40, {"M", kWaitingState});
        const char *axes[3] = {"X", "Y", "Z"};
        for (int n = 0; n < 3; ++n) {
            t.insert(80 + n, {axes[n], 0});
            t.insert(85 + 3 * n, {axes[n], 1});
            t.insert(84 + 3 * n, {axes[n], 2});
            t.insert(83 + 3 * n, {axes[n], 3});
        }
        return t;
    }();
    return table;
}

QColor stateColour(int state)
{
    switch (state) {
    case 1:
        return QColor(0x2e, 0xa0, 0x43);
    case 2:
        return QColor(0xe8, 0xb9, 0x1c);
    case 3:
        return QColor(0xd0, 0x2b, 0x2b);
    case kWaitingState:
        return QColor(0x1f, 0x6f, 0xd1);
    case kBaselineState:
        return QColor(0x7a, 0x3e, 0xb8);
    default:
        return QColor(0x8a, 0x93, 0x9b);
    }
}

QPixmap drawTile(const TreeTile &tile, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = stateColour(tile.state);
    painter.setPen(fill.darker(140));
    painter.setBrush(tile.mark == TreeTile::Empty ? QColor(Qt::white) : fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), size / 5.0, size / 5.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    const int letters = int(qstrlen(tile.letter));
    font.setPixelSize(letters > 2 ? size * 4 / 11 : letters > 1 ? size * 5 / 11 : size * 2 / 3);
    painter.setFont(font);
    painter.setPen(tile.mark == TreeTile::Empty ? fill.darker(140)
                   : tile.state == 2            ? QColor(Qt::black)
                                                : QColor(Qt::white));
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(tile.letter));
    if (tile.mark == TreeTile::Excluded) {
        // A red stroke from the top left to the bottom right corner.
        QPen stroke(QColor(0xe0, 0x10, 0x10), std::max(1.5, size / 8.0));
        stroke.setCapStyle(Qt::RoundCap);
        painter.setPen(stroke);
        painter.drawLine(QPointF(1.5, 1.5), QPointF(size - 1.5, size - 1.5));
    }
    return pixmap;
}

} // namespace

QIcon TreePictureIcon(int index)
{
    static QHash<int, QIcon> cache;
    const auto found = cache.constFind(index);
    if (found != cache.constEnd())
        return *found;
    const auto tile = tiles().constFind(index);
    if (tile == tiles().constEnd())
        return QIcon();
    QIcon icon;
    for (int size : {16, 24, 32})
        icon.addPixmap(drawTile(*tile, size));
    cache.insert(index, icon);
    return icon;
}

void InstallTreeImages()
{
    SetTreeImageProvider([](int index) { return TreePictureIcon(index); });
}
