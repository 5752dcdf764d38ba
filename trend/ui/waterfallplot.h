#pragma once

#include "common/ui/picturebox.h"
#include "trend/waterfall.h"

#include <QImage>
#include <functional>

// The plot of a waterfall (the picture box picDraw of the waterfall windows,
// picWTDraw of the trend window's pane): it keeps the traces, the view, the
// screen's layout and the cursor, draws the waterfall into its kept image, and
// paints the cursor lines, the read-out and the depth-offset handle over it.
//
// Mouse: the left button moves the cursor over the selected trace; a click on
// a date text selects that trace; the handle at the back plane's origin drags
// the depth offsets (a redraw only when an offset moves by a whole pixel); the
// right button asks for the pop-up menu. Positions are twips (15 to a pixel).
class WaterfallPlot : public PictureBox
{
    Q_OBJECT
public:
    explicit WaterfallPlot(const WaterfallStyle &style, QWidget *parent = nullptr);

    WaterfallData Data;
    WaterfallView View;
    WaterfallStyle Style;
    WaterfallLayout Layout; // of the last screen drawing
    WaterfallCursor Cursor;
    qint32 CursorLine = 0;
    float LastMouseX = 0, LastMouseY = 0;
    float PressX = 0, PressY = 0;
    float OffsetXPixels = 0, OffsetYPixels = 0;
    bool Drawn = false;    // a screen drawing happened (the handle is shown)
    bool Dragging = false; // the depth-offset handle is held (Image1 shown)
    int ScreenDrawings = 0;

    // What the owner decides: whether a drawing happens at all (the windows
    // draw only with traces loaded, the pane only while its trend has values).
    std::function<bool()> CanDraw;
    std::function<void()> ShowPopup;
    std::function<void(int trace)> DateLabelClicked;
    // A move over the plot (the owner removes the hover marks of its labels).
    std::function<void()> PlotHovered;

    // DrawGraphWaterfall on the screen, then the cursor placed again at the
    // last left-button position.
    void DrawScreen();
    // The copy picture of `size` pixels: the waterfall drawn apart from the
    // screen's layout, with the cursor when the style copies it.
    QImage CopyImage(const QSize &size) const;

    // Left button (1) alone: the cursor on the line under x; anything else
    // does nothing. y places the read-out.
    void MouseMOVEWaterFall(int button, int shift, double x, double y);
    // Keyboard cursor: 1 one line up in frequency, 2 one line down.
    void MoveCursor(int direction);
    void HideCursor();

    // The depth-offset drag; positions relative to the handle's top-left corner
    // at the press.
    void OffsetPressed(int button, double x, double y);
    void OffsetMoved(int button, double x, double y);
    void OffsetReleased(int button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void PaintOver(PlotCanvas &canvas);
    void PlaceReadout(double y);

    enum class Press { None, Plot, Handle, Label };
    Press m_press = Press::None;
    int m_pressLabel = 0;
    QPointF m_handleOrigin;  // where the handle was at the press
    QPointF m_pressOffset;   // the offsets at the press
};
