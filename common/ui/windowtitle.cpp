#include "common/ui/windowtitle.h"

#include <QFont>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace {

// The title bar's picture, its three buttons and the margins between them.
constexpr int kTitleBarFurniture = 110;

} // namespace

int TitleBarWidth(const QWidget *window)
{
    // The window manager writes the title in a font of its own, commonly the
    // desktop's bold sans serif (openbox: "sans", bold, 8 points): the title
    // takes the wider of that and the window's own bold font.
    QFont bold = window->font();
    bold.setBold(true);
    QFont desktop(QStringLiteral("Sans"));
    desktop.setPointSizeF(bold.pointSizeF() > 0 ? bold.pointSizeF() : 8.25);
    desktop.setBold(true);
    const QString &title = window->windowTitle();
    return std::max(QFontMetrics(bold).horizontalAdvance(title), QFontMetrics(desktop).horizontalAdvance(title))
        + kTitleBarFurniture;
}

void WidenToTitle(QWidget *window)
{
    const int needed = TitleBarWidth(window);
    if (window->layout() != nullptr)
        window->setMinimumWidth(std::max(window->minimumWidth(), needed));
    if (window->width() < needed)
        window->resize(needed, window->height());
}
