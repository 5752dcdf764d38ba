#pragma once

#include "common/plotcanvas.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

// A picture box that keeps what is drawn on it: drawing routines paint into its
// image through a PlotCanvas (in twips by default), and the widget shows the
// image. Overlays (cursors, marks) are painted fresh over the kept image on every
// repaint by the overlay routine, so moving them never redraws the plot.
class PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget *parent = nullptr);

    // A canvas over the kept image (the widget's size, white until drawn on).
    // The picture shows the drawing once the canvas is gone (the widget
    // repaints). The canvas knows what the image held before: a picture
    // restored over the whole of it (RestorePicture) is copied back only
    // where drawn on since.
    std::unique_ptr<PlotCanvas> canvas();
    const QImage &image() const { return m_image; }

    // Painted over the kept image on every repaint, on a canvas of the widget.
    void setOverlay(std::function<void(PlotCanvas &)> overlay);
    // Repaints the column of pixels a vertical overlay line at `x` (in the
    // overlay canvas's units) covers, and its neighbours, where the line
    // moved but nothing else changed.
    void updateOverlayColumn(double x);
    // Run whenever the box takes another size, once the kept image has it: a
    // drawing placed by the box's size (a progress bar's centred text) is
    // drawn again where it belongs. It may set the next one.
    void setRedrawOnResize(std::function<void()> redraw);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureImage();

    QImage m_image;
    // What the image holds over the picture restored on it last.
    PlotCanvas::Followed m_held;
    std::function<void(PlotCanvas &)> m_overlay;
    std::function<void()> m_redraw;
};
