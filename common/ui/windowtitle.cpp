#include "common/ui/windowtitle.h"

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
    QFont bold = window->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window->windowTitle()) + kTitleBarFurniture;
}

void WidenToTitle(QWidget *window)
{
    const int needed = TitleBarWidth(window);
    if (window->layout() != nullptr)
        window->setMinimumWidth(std::max(window->minimumWidth(), needed));
    if (window->width() < needed)
        window->resize(needed, window->height());
}
