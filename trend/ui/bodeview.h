#pragma once

#include "common/ui/picturebox.h"
#include "trend/runoutplot.h"

#include <functional>

// The plot colours stored in section "RunOut" (their defaults when none are).
RunOutColours SavedRunOutColours();

// The Bode pair of a coast-down record as one picture box over the window's
// inner area: the drawing (DrawBode) is kept as an image, the cursor and the
// full-scale drag are painted over it. The frequency-response window and the
// transfer-file window each hold one.
//
// Mouse: the left button held alone moves the cursor over either plot; a press
// on the strip along the top of the amplitude plot drags the full scale; a
// double click on the amplitude axis sets the full scale back from the record's
// largest amplitude; the right button asks for the pop-up menu. Positions are
// twips of the window's inner area (15 a pixel).
class BodeView : public PictureBox
{
    Q_OBJECT
public:
    explicit BodeView(QWidget *parent = nullptr);

    CoastDownCurve Curve;
    BodeStyle Style;
    RunOutColours Colours;
    // The transfer-file window's cursor: lines at the asked speed, compact read-out.
    bool TransferCursor = false;

    float CursorIndex = 0;
    float CursorSpeed = 0;
    bool RangeDragging = false;
    float RangeDragScale = 0;
    double RangeDragStartY = 0;

    BodeLayout Layout;  // of the last drawing
    BodeCursor Cursor;  // as shown

    std::function<void()> ShowPopup;
    // A drag or a double click changed FullScale: the owner redraws.
    std::function<void()> FullScaleChanged;

    // Lays out and draws into the kept image, then puts the cursor at CursorSpeed.
    void Redraw();
    // The cursor on the point for `speed` (Hz), or hidden.
    void PutCursor(float speed);
    // Arrow keys (37 Left, 39 Right): one point, CursorSpeed unchanged.
    void KeyStep(int key);
    // The left button moved to x (twips inside a plot).
    void CursorMove(double x);
    // The full-scale drag; y twips inside the amplitude plot, x for the label.
    void RangePress(double x, double y);
    void RangeMove(double x, double y);
    void RangeRelease();
    // FullScale back to the ladder step of the largest amplitude.
    void ResetFullScale();
    // The view as shown (drawing and overlays) at its own size.
    QImage Shown() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PaintOver(QPainter &painter) const;
    QString SplitterCaption() const;

    double m_dragX = 0, m_dragY = 0;
};

// The eight colour properties of a window that shows its record in a BodeView
// (`Window` has Bode() and Grafic()): each is kept in the view, and setting
// one redraws the window.
template <typename Window>
class RunOutColourProperties
{
public:
    quint32 ColorCursor() const { return Colours().Cursor; }
    void setColorCursor(quint32 c) { Set(&RunOutColours::Cursor, c); }
    quint32 ColorAxisBack() const { return Colours().AxisBack; }
    void setColorAxisBack(quint32 c) { Set(&RunOutColours::AxisBack, c); }
    quint32 ColorAxisFore() const { return Colours().AxisFore; }
    void setColorAxisFore(quint32 c) { Set(&RunOutColours::AxisFore, c); }
    quint32 ColorGrid() const { return Colours().Grid; }
    void setColorGrid(quint32 c) { Set(&RunOutColours::Grid, c); }
    quint32 ColorAmplBack() const { return Colours().AmplBack; }
    void setColorAmplBack(quint32 c) { Set(&RunOutColours::AmplBack, c); }
    quint32 ColorAmplFore() const { return Colours().AmplFore; }
    void setColorAmplFore(quint32 c) { Set(&RunOutColours::AmplFore, c); }
    quint32 ColorFazaBack() const { return Colours().FazaBack; }
    void setColorFazaBack(quint32 c) { Set(&RunOutColours::FazaBack, c); }
    quint32 ColorFazaFore() const { return Colours().FazaFore; }
    void setColorFazaFore(quint32 c) { Set(&RunOutColours::FazaFore, c); }

protected:
    ~RunOutColourProperties() = default;

private:
    const RunOutColours &Colours() const { return static_cast<const Window *>(this)->Bode()->Colours; }
    void Set(quint32 RunOutColours::*member, quint32 c)
    {
        auto *w = static_cast<Window *>(this);
        w->Bode()->Colours.*member = c;
        w->Grafic();
    }
};
