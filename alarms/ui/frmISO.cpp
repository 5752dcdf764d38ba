/*
 * Draws the ISO 10816 chart in a small fixed tool window and tracks a single instance that
 * ShowIsoChart and IsoChartWindow share. The constructor gathers the labels and restores the
 * position; after that, painting and the exported image both draw from m_texts. Closing stores the
 * position and, through WA_DeleteOnClose, deletes the window, so the next ShowIsoChart builds a
 * new one that reads the unit setting again.
 */
#include "alarms/ui/frmISO.h"

#include "alarms/ui/windowplace.h"
#include "common/messages.h"
#include "common/plotcanvas.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

namespace {

// The QPointer becomes null by itself when the window is deleted, so callers test it rather than
// keep a raw pointer.
QPointer<frmISO> &TheChart()
{
    static QPointer<frmISO> chart;
    return chart;
}

} // namespace

frmISO::frmISO(QWidget *owner) : QWidget(owner, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmISO"));
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterOpenWindow(this);
    setFixedSize(TwipsToPixels(IsoChartWidth), TwipsToPixels(IsoChartHeight));
    setMouseTracking(true);

    setWindowTitle(GetMessageText(QStringLiteral("ISO 10816"), 8040));
    m_texts.Title = GetMessageText(QStringLiteral("Extraction from ISO 10816"), 8041);
    // Every unit setting other than Metric gets the inch labels.
    const bool imperial = UserSettings::Instance().Get(UserKey::DisplayUnits) != UnitSystem::Metric;
    m_texts.Unit = imperial ? GetMessageText(QStringLiteral("inch/s"), 106) : GetMessageText(QStringLiteral("mm/s"), 104);
    m_texts.Boundaries = IsoBoundaryLabels(imperial, QLocale::system().decimalPoint());

    // Its frame on the screen where it was left; without a kept place at
    // 20, 20 twips.
    const QRect place =
        StoredWindowPlaceTwips(QStringLiteral("frmISO"), QRect(20, 20, IsoChartWidth, IsoChartHeight), false);
    move(TwipsToPixels(place.x()), TwipsToPixels(place.y()));
}

QImage frmISO::ChartImage() const
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    DrawIsoChart(canvas, m_texts);
    return image;
}

void frmISO::paintEvent(QPaintEvent *)
{
    PlotCanvas canvas(this);
    DrawIsoChart(canvas, m_texts);
}

bool frmISO::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Qt reports the mouse in pixels but the hit test works in twips: pixel 100 becomes 1500.
        // Group 0 means that no machine group lies there.
        const int group = IsoGroupAt(PixelsToTwips(help->pos().x()), PixelsToTwips(help->pos().y()));
        if (group != 0)
            QToolTip::showText(help->globalPos(), IsoGroupToolTip(group), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void frmISO::closeEvent(QCloseEvent *event)
{
    // Runs while the window still exists. The size is fixed, so only left and top are stored.
    StoreWindowPlace(this, QStringLiteral("frmISO"), false);
    event->accept();
}

frmISO *ShowIsoChart(bool bringToFront)
{
    QPointer<frmISO> &chart = TheChart();
    // A closed chart (deleted a moment later) loads afresh.
    if (chart && (IsUnloaded(chart) || !chart->isVisible()))
        chart = nullptr;
    if (chart && chart->isVisible()) {
        if (bringToFront) {
            chart->raise();
            chart->activateWindow();
        }
        return chart;
    }
    if (!chart) {
        QWidget *owner = nullptr;
        if (WindowOpener *opener = TheWindowOpener())
            owner = qobject_cast<QWidget *>(opener->OwnerWindow());
        // Without an opener the owner stays null and the chart has no parent window.
        chart = new frmISO(owner);
    }
    chart->show();
    chart->raise();
    return chart;
}

frmISO *IsoChartWindow()
{
    QPointer<frmISO> &chart = TheChart();
    return chart && !IsUnloaded(chart) && chart->isVisible() ? chart.data() : nullptr;
}
