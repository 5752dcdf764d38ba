/*
 * Draws a coast-down record once into a kept image and paints the cursor and the full-scale drag
 * over it, so moving either needs only a repaint. Redraw computes Layout first; the hit tests, the
 * cursor and the overlay then read that same Layout. The mouse handlers turn pixels into twips and
 * subtract the plot's corner before calling CursorMove or the Range methods. A finished drag goes
 * to the owner through FullScaleChanged, or straight to Redraw when no callback is set.
 */
#include "trend/ui/bodeview.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/usersettings.h"

#include <QMouseEvent>
#include <QPainter>

RunOutColours SavedRunOutColours()
{
    const UserSettings &settings = UserSettings::Instance();
    RunOutColours c;
    c.Grid = settings.Get(UserKey::RunOutColorGrid);
    c.AmplFore = settings.Get(UserKey::RunOutColorAmplFore);
    c.FazaFore = settings.Get(UserKey::RunOutColorFazaFore);
    c.AmplBack = settings.Get(UserKey::RunOutColorAmplBack);
    c.FazaBack = settings.Get(UserKey::RunOutColorFazaBack);
    c.Cursor = settings.Get(UserKey::RunOutColorCursor);
    c.AxisBack = settings.Get(UserKey::RunOutColorAxisBack);
    c.AxisFore = settings.Get(UserKey::RunOutColorAxisFore);
    return c;
}

BodeView::BodeView(QWidget *parent)
    : PictureBox(parent)
{
    setMouseTracking(true);
    setOverlay([this](PlotCanvas &canvas) {
        if (QPainter *p = canvas.painter())
            PaintOver(*p);
    });
}

void BodeView::Redraw()
{
    Layout = LayoutBode(width() * kTwipsPerPixel, height() * kTwipsPerPixel, Style, Curve);
    if (auto canvas = this->canvas()) {
        if (QPainter *p = canvas->painter())
            DrawBode(*p, Layout, Curve, Style, Colours);
    }
    // The cursor is placed again because its old position belongs to the previous layout.
    PutCursor(CursorSpeed);
}

void BodeView::PutCursor(float speed)
{
    const int index = Style.Drawn ? CursorPointIndex(Curve, speed) : -1;
    if (index < 0) {
        Cursor.Visible = false;
    } else {
        CursorIndex = float(index);
        // The transfer cursor stands at the asked speed, the other one at the speed of the chosen
        // point.
        const float lineSpeed = TransferCursor ? speed : Curve.Speeds[size_t(index)];
        Cursor = PlaceBodeCursor(Layout, Curve, index, lineSpeed,
                                 RunOutReadout(Curve, index, FrequencyInHz(), TransferCursor));
    }
    update();
}

void BodeView::KeyStep(int key)
{
    if (Curve.NoLines <= 0 || !Style.Drawn || (key != 37 && key != 39))
        return;
    CursorIndex = float(StepCursorIndex(int(CursorIndex), key, Curve.NoLines));
    // The speed goes to PutCursor without being stored, so the next Redraw puts the cursor back at
    // CursorSpeed.
    PutCursor(Curve.Speeds[size_t(CursorIndex)]);
}

void BodeView::CursorMove(double x)
{
    // The scale is in twips per Hz and divides x: at 60 twips per Hz, x = 3000 gives 50 Hz. A
    // scale of 0 ends here.
    if (Layout.AmplSpeedScale <= 0)
        return;
    CursorSpeed = float(x / Layout.AmplSpeedScale);
    PutCursor(CursorSpeed);
}

QString BodeView::SplitterCaption() const
{
    return QString::number(double(RangeDragScale), 'g', 7) + QLatin1Char(' ') + Curve.UnitCaption;
}

void BodeView::RangePress(double x, double y)
{
    RangeDragging = true;
    // The label starts at the ladder step of the present full scale.
    RangeDragScale = NiceScaleMax(Curve.FullScale, Curve.UnitCaption);
    RangeDragStartY = y;
    m_dragX = x;
    m_dragY = y;
    update();
}

void BodeView::RangeMove(double x, double y)
{
    if (!RangeDragging)
        return;
    // Curve.FullScale stays unchanged until the release, so each move is computed from the press
    // and steps do not add up. The leading :: is needed because the member RangeDragScale hides
    // the function of that name.
    const auto proposal = ::RangeDragScale(Curve.FullScale, Layout.Ampl.height(), y - RangeDragStartY,
                                         Curve.MaxAmplitude);
    if (!proposal)
        return;
    RangeDragScale = *proposal;
    m_dragX = x;
    m_dragY = y;
    update();
}

void BodeView::RangeRelease()
{
    if (!RangeDragging)
        return;
    // Cleared before the redraw so that the drag label is gone from it.
    RangeDragging = false;
    Curve.FullScale = NiceScaleMax(RangeDragScale, Curve.UnitCaption, &Curve.SplitterText);
    if (FullScaleChanged)
        FullScaleChanged();
    else
        Redraw();
}

void BodeView::ResetFullScale()
{
    Curve.FullScale = NiceScaleMax(Curve.MaxAmplitude, Curve.UnitCaption, &Curve.SplitterText);
    if (FullScaleChanged)
        FullScaleChanged();
    else
        Redraw();
}

QImage BodeView::Shown() const
{
    // A deep copy, so the overlays are not painted into the kept image.
    QImage shown = image().copy();
    if (shown.isNull())
        return shown;
    QPainter p(&shown);
    PaintOver(p);
    return shown;
}

void BodeView::PaintOver(QPainter &painter) const
{
    PaintBodeCursor(painter, Layout, Cursor, Colours);
    if (RangeDragging) {
        // The label's right edge at the pointer (m_dragX is in the plot's own twips).
        const double x = std::clamp(m_dragX, 0.0, Layout.Ampl.width());
        PaintRangeDrag(painter, Layout, x, m_dragY, SplitterCaption());
    }
}

void BodeView::mousePressEvent(QMouseEvent *event)
{
    const QPointF at = event->position() * kTwipsPerPixel;
    // The strip along the amplitude plot's top lies over the plot and takes
    // a press of any button for the range drag.
    if (Style.Drawn && Layout.ChRange().contains(at)) {
        RangePress(at.x() - Layout.Ampl.left(), at.y() - Layout.Ampl.top());
        return;
    }
    if (event->button() == Qt::RightButton && (Layout.Ampl.contains(at) || Layout.Faza.contains(at))) {
        if (ShowPopup)
            ShowPopup();
    }
}

void BodeView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF at = event->position() * kTwipsPerPixel;
    // A running drag takes every move, even off the strip, and leaves the cursor line alone.
    if (RangeDragging) {
        RangeMove(at.x() - Layout.Ampl.left(), at.y() - Layout.Ampl.top());
        return;
    }
    setCursor(Style.Drawn && Layout.ChRange().contains(at) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    // An exact comparison: with a second button held as well, the cursor stays.
    if (event->buttons() != Qt::LeftButton)
        return;
    for (const QRectF &plot : {Layout.Ampl, Layout.Faza}) {
        if (plot.contains(at)) {
            CursorMove(at.x() - plot.left());
            return;
        }
    }
}

void BodeView::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    RangeRelease();
}

// Does not call the base handler, whose Qt default would treat the second click as another press.
void BodeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (Style.Drawn && Layout.LeftA.contains(event->position() * kTwipsPerPixel))
        ResetFullScale();
}

void BodeView::resizeEvent(QResizeEvent *event)
{
    PictureBox::resizeEvent(event);
}
