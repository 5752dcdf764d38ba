/*
 * Converts designed twip measures to pixels, looks up message texts, and creates picture buttons
 * whose width can later be fitted to their captions.
 */
#include "routes/ui/routewidgets.h"

#include "common/messages.h"
#include "common/programicons.h"

#include <QIcon>
#include <QPushButton>
#include <QStyle>

#include <cmath>

int RouteTwipsToPixels(double twips)
{
    // 1440 twips per inch at 96 dots per inch make 15 twips a pixel; 100 twips give 6.67, rounded
    // to 7.
    return static_cast<int>(std::lround(twips / 15.0));
}

QString RouteText(const char *english, qint32 number)
{
    return GetMessageText(QLatin1String(english), number);
}

QPushButton *PlacedButton(QWidget *parent, const char *name, int left, int top, int width, int height,
                          const char *icon)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(RouteTwipsToPixels(left), RouteTwipsToPixels(top), RouteTwipsToPixels(width), RouteTwipsToPixels(height));
    if (icon)
        b->setIcon(ProgramIcon(QLatin1String(icon)));
    return b;
}

// Call this after captions and icons are set, because it measures the current ones.
void KeepCaptionsWhole(std::initializer_list<QPushButton *> buttons)
{
    for (QPushButton *b : buttons) {
        if (b->icon().isNull() || b->text().isEmpty())
            continue;
        QString caption = b->text();
        // The mnemonic mark takes no width of its own when drawn.
        caption.remove(QLatin1Char('&'));
        const int frame = 2 * b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        // A 60 pixel caption, a 16 pixel icon, the gap of 4 and a frame of 2 per side need 84.
        const int needed = b->fontMetrics().horizontalAdvance(caption) + b->iconSize().width() + 4 + frame;
        if (needed > b->width())
            b->resize(needed, b->height());
    }
}
