/*
 * Turns mouse events into cursor moves, trace selection and depth-offset drags over a waterfall
 * picture. Event positions are multiplied by 15 into twips before they are compared with Layout,
 * which DrawScreen refreshes and on which the hit tests and the cursor placement depend. A press
 * settles the target, and m_press holds it until the release, so the moves between go to the same
 * place. The cursor, the handle and the drag mark are painted by the overlay above the kept image,
 * so moving the cursor needs an update() but no new drawing.
 */
#include "trend/ui/waterfallplot.h"

#include <QMouseEvent>

#include <cmath>

namespace {

constexpr double kWaterfallplotTwipsPerPixel = 15;

int ButtonOf(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The buttons held during a move, as one number (1 left, 2 right, 4 middle).
int ButtonsOf(Qt::MouseButtons b)
{
    // Buttons held together add up: left and right give 3, which neither MouseMOVEWaterFall nor
    // OffsetMoved takes for the left button, so both stand still while a second button is down.
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

} // namespace

WaterfallPlot::WaterfallPlot(const WaterfallStyle &style, QWidget *parent)
    : PictureBox(parent)
    , Style(style)
{
    // Without tracking, Qt reports moves only while a button is held, and PlotHovered would not be
    // called for a plain hover.
    setMouseTracking(true);
    setOverlay([this](PlotCanvas &c) { PaintOver(c); });
}

void WaterfallPlot::DrawScreen()
{
    if (CanDraw && !CanDraw())
        return;
    {
        auto canvas = this->canvas();
        DrawGraphWaterfall(*canvas, Data, View, Style, WaterfallTarget::Screen, Layout);
    }
    Drawn = true;
    ++ScreenDrawings;
    // A drawing may have changed the scales, the offsets or the selected trace, so the line under
    // the last left-button position is looked up afresh.
    MouseMOVEWaterFall(1, 0, LastMouseX, LastMouseY);
    update();
}

QImage WaterfallPlot::CopyImage(const QSize &size) const
{
    // A zero or negative size is raised to one pixel, since a QImage without area is null and
    // cannot be painted on.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    PlotCanvas canvas(&image);
    WaterfallLayout layout = Layout; // the screen's layout stays as it is
    DrawGraphWaterfall(canvas, Data, View, Style, WaterfallTarget::Copy, layout, Cursor);
    return image;
}

void WaterfallPlot::PlaceReadout(double y)
{
    // The read-out stands 180 twips, 12 pixels, right of the cursor line and below the pointer.
    const double left = Cursor.Line1.x1() + 180;
    double top = y + 180;
    // The pane keeps the read-out below the top of the cursor line.
    if (Style.PaneCursor && !(y > Cursor.Line1.y2()))
        top = Cursor.Line1.y2();
    Cursor.LabelPos = QPointF(left, top);
}

void WaterfallPlot::MouseMOVEWaterFall(int button, int, double x, double y)
{
    if (button != 1)
        return;
    // Stored before the look-up, so a position that finds no line now is tried again by the next
    // DrawScreen.
    LastMouseX = float(x);
    LastMouseY = float(y);
    const auto line = WaterfallMouseLine(Data, View, Layout, Style, x);
    if (!line || !PlaceWaterfallCursor(Data, View, Layout, Style, *line, Cursor)) {
        HideCursor();
        return;
    }
    CursorLine = *line;
    PlaceReadout(y);
    update();
}

void WaterfallPlot::MoveCursor(int direction)
{
    bool shown = false;
    CursorLine = WaterfallKeyLine(Data, View, Layout, Style, CursorLine, direction, &shown);
    // Read before PlaceWaterfallCursor, which sets Visible to true when it succeeds.
    const bool wasVisible = Cursor.Visible;
    if (!shown || !PlaceWaterfallCursor(Data, View, Layout, Style, CursorLine, Cursor)) {
        HideCursor();
        return;
    }
    // Keys move the read-out sideways; its height stays where the last mouse placement left it.
    Cursor.LabelPos.setX(Cursor.Line1.x1() + 180);
    // The pane's keys move the cursor without showing a hidden one.
    if (Style.PaneCursor)
        Cursor.Visible = wasVisible;
    update();
}

void WaterfallPlot::HideCursor()
{
    Cursor.Visible = false;
    update();
}

void WaterfallPlot::OffsetPressed(int button, double x, double y)
{
    if (button == 2) {
        if (ShowPopup)
            ShowPopup();
        return;
    }
    if (button != 1)
        return;
    PressX = float(x);
    PressY = float(y);
    // The drag adds the pointer's way to these twips, while the rounded pixel values tell whether
    // a redraw is due: 300 twips are 20 pixels.
    m_pressOffset = QPointF(View.OffsetX, View.OffsetY);
    OffsetXPixels = float(std::nearbyint(View.OffsetX / kWaterfallplotTwipsPerPixel));
    OffsetYPixels = float(std::nearbyint(View.OffsetY / kWaterfallplotTwipsPerPixel));
    CursorLine = 0;
    Dragging = true;
    update();
}

void WaterfallPlot::OffsetMoved(int button, double x, double y)
{
    if (button != 1 || !Dragging)
        return;
    bool changed = false;
    // The offsets follow the pointer's whole way from the press (the handle
    // itself moves with the back plane while it is dragged).
    const double candidateX = x - PressX + m_pressOffset.x();
    // A candidate outside its range is dropped and the last accepted offset stays, each axis
    // judged alone. From 300 twips, a way of 4 gives 304, still 20 pixels and no redraw; a way of
    // 30 gives 330, 22 pixels, and is taken.
    if (candidateX >= -Layout.MarginLeft && candidateX <= 0.7 * Layout.W) {
        const float pixels = float(std::nearbyint(candidateX / kWaterfallplotTwipsPerPixel));
        if (pixels != OffsetXPixels) {
            OffsetXPixels = pixels;
            View.OffsetX = float(candidateX);
            changed = true;
        }
    }
    // Twips grow downwards, so the pointer's way is subtracted: dragging up by 30 raises OffsetY
    // by 30.
    const double candidateY = m_pressOffset.y() - (y - PressY);
    if (candidateY > 0 && candidateY < 0.8 * Layout.H) {
        const float pixels = float(std::nearbyint(candidateY / kWaterfallplotTwipsPerPixel));
        if (pixels != OffsetYPixels) {
            OffsetYPixels = pixels;
            View.OffsetY = float(candidateY);
            changed = true;
        }
    }
    if (changed)
        DrawScreen();
}

void WaterfallPlot::OffsetReleased(int button)
{
    if (button != 1 || !Dragging)
        return;
    // Cleared before the drawing, so that the repaint it asks for comes without the drag mark.
    Dragging = false;
    DrawScreen();
}

void WaterfallPlot::PaintOver(PlotCanvas &c)
{
    if (Cursor.Visible)
        PaintWaterfallCursor(c, Cursor, Style);
    if (Drawn)
        PaintWaterfallHandle(c, Layout);
    if (Dragging) {
        // The drag mark at the top right (Image1): a four-way arrow.
        const double x = c.Width() - 400, y = 120;
        c.DrawWidth = 2;
        c.Line(x, y + 120, x + 240, y + 120, 0x000000);
        c.Line(x + 120, y, x + 120, y + 240, 0x000000);
        c.DrawWidth = 1;
    }
}

void WaterfallPlot::mousePressEvent(QMouseEvent *event)
{
    const double x = event->position().x() * kWaterfallplotTwipsPerPixel, y = event->position().y() * kWaterfallplotTwipsPerPixel;
    const int button = ButtonOf(event->button());
    const QPointF at(x, y);
    // Layout means something only after a drawing, hence the test of Drawn. The handle is tested
    // before the date labels and wins where they overlap.
    if (Drawn && Layout.Handle.contains(at)) {
        m_press = Press::Handle;
        m_handleOrigin = Layout.Handle.topLeft();
        OffsetPressed(button, x - m_handleOrigin.x(), y - m_handleOrigin.y());
        return;
    }
    if (const int k = Drawn ? Layout.DateLabelAt(at) : 0) {
        if (button == 2) {
            if (ShowPopup)
                ShowPopup();
            return;
        }
        // A date label's click is the left button's.
        if (button == 1) {
            m_press = Press::Label;
            m_pressLabel = k;
        }
        return;
    }
    m_press = Press::Plot;
    if (button == 2 && ShowPopup)
        ShowPopup();
    PressX = float(x);
    PressY = float(y);
    MouseMOVEWaterFall(button, 0, x, y);
}

void WaterfallPlot::mouseMoveEvent(QMouseEvent *event)
{
    const double x = event->position().x() * kWaterfallplotTwipsPerPixel, y = event->position().y() * kWaterfallplotTwipsPerPixel;
    const int buttons = ButtonsOf(event->buttons());
    if (m_press == Press::Handle) {
        OffsetMoved(buttons, x - m_handleOrigin.x(), y - m_handleOrigin.y());
        return;
    }
    if (PlotHovered)
        PlotHovered();
    MouseMOVEWaterFall(buttons, 0, x, y);
}

void WaterfallPlot::mouseReleaseEvent(QMouseEvent *event)
{
    const double x = event->position().x() * kWaterfallplotTwipsPerPixel, y = event->position().y() * kWaterfallplotTwipsPerPixel;
    const Press press = m_press;
    // Reset before the drag's last drawing or the owner's callback runs, so both find the plot
    // without a press pending.
    m_press = Press::None;
    if (press == Press::Handle) {
        OffsetReleased(ButtonOf(event->button()));
        return;
    }
    // A click counts when press and release fall on the same label; leaving it with the button
    // held cancels the selection.
    if (press == Press::Label && Layout.DateLabelAt(QPointF(x, y)) == m_pressLabel && DateLabelClicked)
        DateLabelClicked(m_pressLabel);
}
