#include "common/ui/picturebox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {
// Follows what it draws into the box's image from what the image held, and
// repaints the box once it is finished.
class BoxCanvas : public PlotCanvas
{
public:
    BoxCanvas(QImage *image, QWidget *box, PlotCanvas::Followed *held)
        : PlotCanvas(image)
        , m_box(box)
        , m_held(held)
    {
        if (!isActive() || !follow(std::move(*held)))
            *held = {};
    }
    ~BoxCanvas()
    {
        if (isActive())
            *m_held = followed();
        m_box->update();
    }

private:
    QWidget *m_box;
    PlotCanvas::Followed *m_held;
};
} // namespace

PictureBox::PictureBox(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::ensureImage()
{
    const QSize size = this->size().expandedTo(QSize(1, 1));
    if (m_image.size() == size)
        return;
    // A resized box keeps what it had at its top-left, on white.
    m_held = {};
    QImage next(size, QImage::Format_RGB32);
    next.fill(Qt::white);
    if (!m_image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = next;
}

std::unique_ptr<PlotCanvas> PictureBox::canvas()
{
    ensureImage();
    return std::make_unique<BoxCanvas>(&m_image, this, &m_held);
}

void PictureBox::setOverlay(std::function<void(PlotCanvas &)> overlay)
{
    m_overlay = std::move(overlay);
    update();
}

void PictureBox::updateOverlayColumn(double x)
{
    // The overlay's canvas maps the units as paintEvent makes it.
    const PlotCanvas overlay(static_cast<QPainter *>(nullptr), QRectF(rect()), QSizeF(size()));
    const double px = overlay.toPixelX(x);
    if (!std::isfinite(px)) {
        update();
        return;
    }
    // A one-pixel line lands on the pixel at or next to its position.
    const int column = int(std::floor(px));
    update(QRect(column - 2, 0, 5, height()));
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    ensureImage();
    QPainter painter(this);
    // The picture rectangle by rectangle of the exposed region: under a clip
    // of one rectangle the engine copies the rows as they are, where the
    // region of a box with children over it (several rectangles) sends every
    // pixel through its general blending. The same pixels either way.
    const QRegion exposed = event->region();
    if (exposed.rectCount() <= 1) {
        painter.drawImage(0, 0, m_image);
    } else {
        for (const QRect &part : exposed) {
            painter.setClipRect(part);
            painter.drawImage(part.topLeft(), m_image, part);
        }
        painter.setClipping(false);
    }
    if (m_overlay) {
        PlotCanvas overlay(&painter, QRectF(rect()), QSizeF(size()));
        m_overlay(overlay);
    }
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ensureImage();
    if (m_redraw) {
        const std::function<void()> redraw = m_redraw; // it may set the next one
        redraw();
    }
}

void PictureBox::setRedrawOnResize(std::function<void()> redraw)
{
    m_redraw = std::move(redraw);
}
