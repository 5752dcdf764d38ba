#include "common/plotcanvas.h"

#include <QColorSpace>
#include <QFontMetricsF>
#include <QHash>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPalette>
#include <QPen>
#include <QStaticText>
#include <QTransform>
#include <bit>
#include <cmath>
#include <cstring>

QColor OleColorToQColor(quint32 color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

quint32 QColorToOleColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

quint32 ResolveColour(quint32 colour)
{
    if ((colour & 0x80000000u) == 0)
        return colour & 0x00FFFFFFu;
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    switch (colour & 0xFFu) {
    case 0: c = pal.color(QPalette::Mid); break;           // scroll bar
    case 1: c = pal.color(QPalette::Dark); break;          // desktop
    case 2: c = pal.color(QPalette::Highlight); break;     // active caption
    case 3: c = pal.color(QPalette::Midlight); break;      // inactive caption
    case 4: c = pal.color(QPalette::Window); break;        // menu background
    case 5: c = pal.color(QPalette::Base); break;          // window background
    case 7: c = pal.color(QPalette::WindowText); break;    // menu text
    case 8: c = pal.color(QPalette::Text); break;          // window text
    case 9: c = pal.color(QPalette::HighlightedText); break; // active caption text
    case 15: c = pal.color(QPalette::Button); break;       // button face
    case 17: c = pal.color(QPalette::Disabled, QPalette::Text); break; // grey text
    case 19: c = pal.color(QPalette::WindowText); break;   // inactive caption text
    case 24: c = pal.color(QPalette::ToolTipBase); break;  // tool-tip background
    default: c = pal.color(QPalette::Window); break;
    }
    return QColorToOleColor(c);
}

// --- cover ---------------------------------------------------------------------

PlotCanvasCover::PlotCanvasCover(QSize size)
    : m_size(size.expandedTo(QSize(0, 0)))
    , m_columns((m_size.width() + BlockWidth - 1) / BlockWidth)
    , m_rows((m_size.height() + BlockHeight - 1) / BlockHeight)
    , m_words((m_columns + 63) / 64)
    , m_bits(size_t(m_rows) * size_t(m_words), 0)
{
}

bool PlotCanvasCover::isEmpty() const
{
    return !m_whole && std::all_of(m_bits.begin(), m_bits.end(), [](quint64 w) { return w == 0; });
}

void PlotCanvasCover::add(double x1, double y1, double x2, double y2)
{
    if (m_whole)
        return;
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2))) {
        m_whole = true;
        return;
    }
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    const double right = m_size.width() - 1, bottom = m_size.height() - 1;
    if (x2 < 0 || y2 < 0 || x1 > right || y1 > bottom)
        return;
    const int c0 = int(std::max(0.0, x1)) / BlockWidth, c1 = int(std::min(right, x2)) / BlockWidth;
    const int r0 = int(std::max(0.0, y1)) / BlockHeight, r1 = int(std::min(bottom, y2)) / BlockHeight;
    for (int r = r0; r <= r1; ++r) {
        quint64 *bits = row(r);
        for (int w = c0 / 64; w <= c1 / 64; ++w) {
            const int from = std::max(c0 - w * 64, 0), to = std::min(c1 - w * 64, 63);
            bits[w] |= (~quint64(0) >> (63 - to)) & (~quint64(0) << from);
        }
    }
}

void PlotCanvasCover::add(const QRect &pixels)
{
    if (!pixels.isEmpty())
        add(pixels.left(), pixels.top(), pixels.right(), pixels.bottom());
}

void PlotCanvasCover::unite(const PlotCanvasCover &other)
{
    if (m_whole)
        return;
    if (other.m_whole || other.m_size != m_size) {
        m_whole = true;
        return;
    }
    for (size_t i = 0; i < m_bits.size(); ++i)
        m_bits[i] |= other.m_bits[i];
}

template <typename Run>
void PlotCanvasCover::forEachRun(int blockRow, Run run) const
{
    const quint64 *bits = row(blockRow);
    int w = 0;
    quint64 word = m_words > 0 ? bits[0] : 0;
    for (;;) {
        while (word == 0) {
            if (++w >= m_words)
                return;
            word = bits[w];
        }
        const int first = w * 64 + std::countr_zero(word);
        // The run's end: the next block not covered.
        quint64 gaps = ~word & (~quint64(0) << (first - w * 64));
        while (gaps == 0 && ++w < m_words)
            gaps = ~bits[w];
        const int end = gaps == 0 ? m_columns : std::min(m_columns, w * 64 + std::countr_zero(gaps));
        run(first, end - 1);
        if (end >= m_columns)
            return;
        w = end / 64;
        word = bits[w] & (~quint64(0) << (end - w * 64));
    }
}

void PlotCanvasCover::copy(const QImage &from, QImage &to) const
{
    if (from.size() != m_size || to.size() != m_size || from.depth() != 32 || to.depth() != 32)
        return;
    // Into the very pixels a painter may be drawing on (scanLine() could
    // detach a shared picture from them).
    auto copyRows = [&](int x0, int x1, int y0, int y1) {
        const size_t bytes = size_t(x1 - x0) * sizeof(quint32), at = size_t(x0) * sizeof(quint32);
        for (int y = y0; y < y1; ++y)
            std::memcpy(const_cast<uchar *>(to.constScanLine(y)) + at, from.constScanLine(y) + at, bytes);
    };
    if (m_whole) {
        copyRows(0, m_size.width(), 0, m_size.height());
        return;
    }
    for (int r = 0; r < m_rows; ++r) {
        const int y0 = r * BlockHeight, y1 = std::min(m_size.height(), y0 + BlockHeight);
        forEachRun(r, [&](int first, int last) {
            copyRows(first * BlockWidth, std::min(m_size.width(), (last + 1) * BlockWidth), y0, y1);
        });
    }
}

// --- canvas --------------------------------------------------------------------

PlotCanvas::PlotCanvas(QPaintDevice *device, const QRectF &target, const QSizeF &logicalSize)
{
    if (device) {
        m_owned = std::make_unique<QPainter>();
        if (m_owned->begin(device))
            m_painter = m_owned.get();
    }
    QRectF t = target;
    if (t.isEmpty() && device)
        t = QRectF(0, 0, device->width(), device->height());
    init(t, logicalSize);
}

PlotCanvas::PlotCanvas(QPainter *painter, const QRectF &target, const QSizeF &logicalSize)
{
    if (painter && painter->isActive()) {
        m_painter = painter;
        m_painter->save();
        m_saved = true;
    }
    init(target, logicalSize);
}

PlotCanvas::~PlotCanvas()
{
    if (m_saved && m_painter)
        m_painter->restore();
    if (m_owned && m_owned->isActive())
        m_owned->end();
}

void PlotCanvas::init(const QRectF &target, const QSizeF &logicalSize)
{
    m_target = target;
    m_logical = logicalSize.isValid() ? logicalSize : target.size();
    if (m_logical.width() < 0 || m_logical.height() < 0)
        m_logical = QSizeF(0, 0);
    m_font = QFont(QStringLiteral("DejaVu Sans"));
    m_font.setHintingPreference(QFont::PreferNoHinting);
    setScaleMode(Twips);
    if (!m_painter)
        return;
    if (m_logical.isEmpty() || m_target.isEmpty()) {
        m_painter->setClipRect(QRectF(0, 0, 0, 0), Qt::IntersectClip); // nothing to draw on
    } else {
        QTransform t;
        t.translate(m_target.x(), m_target.y());
        t.scale(m_target.width() / m_logical.width(), m_target.height() / m_logical.height());
        m_painter->setTransform(t, m_saved);
    }
    m_painter->setClipRect(QRectF(QPointF(0, 0), m_logical), Qt::IntersectClip);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_painter->setRenderHint(QPainter::TextAntialiasing, true);
}

bool PlotCanvas::isActive() const
{
    return m_painter && m_painter->isActive();
}

// --- scale -------------------------------------------------------------------

double PlotCanvas::unitsPerPixel(int mode, bool vertical) const
{
    switch (mode) {
    case User:
        if (vertical)
            return m_logical.height() > 0 ? m_height / m_logical.height() : 0.0;
        return m_logical.width() > 0 ? m_width / m_logical.width() : 0.0;
    case Twips:
        return 15.0;
    case Points:
        return 0.75;
    case Pixels:
        return 1.0;
    case Characters:
        return vertical ? 15.0 / 240.0 : 15.0 / 120.0;
    case Inches:
        return 1.0 / 96.0;
    case Millimeters:
        return 25.4 / 96.0;
    case Centimeters:
        return 2.54 / 96.0;
    default:
        return 0.0;
    }
}

bool PlotCanvas::setScaleMode(int mode)
{
    if (mode < User || mode > Centimeters)
        return false;
    m_scaleMode = mode;
    if (mode == User)
        return true;
    m_left = 0;
    m_top = 0;
    m_width = m_logical.width() * unitsPerPixel(mode, false);
    m_height = m_logical.height() * unitsPerPixel(mode, true);
    return true;
}

bool PlotCanvas::Scale(double x1, double y1, double x2, double y2)
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2) || x1 == x2 || y1 == y2)
        return false;
    m_scaleMode = User;
    m_left = x1;
    m_top = y1;
    m_width = x2 - x1;
    m_height = y2 - y1;
    return true;
}

void PlotCanvas::Scale()
{
    setScaleMode(Twips);
}

void PlotCanvas::setScaleLeft(double v)
{
    if (!std::isfinite(v))
        return;
    m_left = v;
    m_scaleMode = User;
}

void PlotCanvas::setScaleTop(double v)
{
    if (!std::isfinite(v))
        return;
    m_top = v;
    m_scaleMode = User;
}

bool PlotCanvas::setScaleWidth(double v)
{
    if (v == 0.0 || !std::isfinite(v))
        return false;
    m_width = v;
    m_scaleMode = User;
    return true;
}

bool PlotCanvas::setScaleHeight(double v)
{
    if (v == 0.0 || !std::isfinite(v))
        return false;
    m_height = v;
    m_scaleMode = User;
    return true;
}

double PlotCanvas::ScaleX(double width, int fromMode, int toMode) const
{
    const double from = unitsPerPixel(fromMode, false);
    const double to = unitsPerPixel(toMode, false);
    if (from == 0.0)
        return 0.0;
    return width / from * to;
}

double PlotCanvas::ScaleY(double height, int fromMode, int toMode) const
{
    const double from = unitsPerPixel(fromMode, true);
    const double to = unitsPerPixel(toMode, true);
    if (from == 0.0)
        return 0.0;
    return height / from * to;
}

double PlotCanvas::fromPixelX(double px) const
{
    if (m_logical.width() <= 0)
        return m_left;
    return m_left + px * m_width / m_logical.width();
}

double PlotCanvas::fromPixelY(double py) const
{
    if (m_logical.height() <= 0)
        return m_top;
    return m_top + py * m_height / m_logical.height();
}

// --- state -------------------------------------------------------------------

void PlotCanvas::setBackColor(quint32 color)
{
    m_backColor = color;
    Cls();
}

void PlotCanvas::fontChanged()
{
    m_drawingFont.reset();
    m_fontTables.reset();
}

void PlotCanvas::setFont(const QFont &font)
{
    m_font = font;
    m_font.setHintingPreference(QFont::PreferNoHinting);
    if (font.pointSizeF() > 0)
        m_fontSize = font.pointSizeF();
    fontChanged();
}

void PlotCanvas::setFontName(const QString &name)
{
    m_font.setFamily(name);
    fontChanged();
}

void PlotCanvas::setFontSize(double points)
{
    if (points > 0 && std::isfinite(points) && points != m_fontSize) {
        m_fontSize = points;
        fontChanged();
    }
}

void PlotCanvas::setFontBold(bool on)
{
    if (on != m_font.bold()) {
        m_font.setBold(on);
        fontChanged();
    }
}

void PlotCanvas::setFontItalic(bool on)
{
    if (on != m_font.italic()) {
        m_font.setItalic(on);
        fontChanged();
    }
}

const QFont &PlotCanvas::drawingFont() const
{
    // Points at 96 dpi in whole box pixels, as the screen draws them; the page
    // then scales the pixels with everything else.
    if (!m_drawingFont) {
        QFont f = m_font;
        f.setPixelSize(qMax(1, int(std::nearbyint(m_fontSize * 96.0 / 72.0))));
        m_drawingFont = f;
    }
    return *m_drawingFont;
}

QPen PlotCanvas::pen(quint32 color) const
{
    if (DrawStyle == Transparent)
        return QPen(Qt::NoPen);
    QPen p(OleColorToQColor(color));
    const int w = qMax(1, DrawWidth);
    p.setWidthF(w);
    if (w == 1) {
        switch (DrawStyle) {
        case Dash:
            p.setStyle(Qt::DashLine);
            break;
        case Dot:
            p.setStyle(Qt::DotLine);
            break;
        case DashDot:
            p.setStyle(Qt::DashDotLine);
            break;
        case DashDotDot:
            p.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
        p.setCapStyle(Qt::FlatCap);
    } else {
        p.setCapStyle(Qt::RoundCap);
        p.setJoinStyle(Qt::RoundJoin);
    }
    return p;
}

QBrush PlotCanvas::fillBrush() const
{
    const QColor c = OleColorToQColor(FillColor);
    switch (FillStyle) {
    case FillSolid:
        return QBrush(c);
    case FillHorizontal:
        return QBrush(c, Qt::HorPattern);
    case FillVertical:
        return QBrush(c, Qt::VerPattern);
    case FillUpwardDiagonal:
        return QBrush(c, Qt::BDiagPattern);
    case FillDownwardDiagonal:
        return QBrush(c, Qt::FDiagPattern);
    case FillCross:
        return QBrush(c, Qt::CrossPattern);
    case FillDiagonalCross:
        return QBrush(c, Qt::DiagCrossPattern);
    default:
        return QBrush(Qt::NoBrush);
    }
}

void PlotCanvas::applyDrawMode()
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    const bool rasterOps = m_painter->paintEngine() && m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    if (rasterOps) {
        switch (DrawMode) {
        case NotXorPen:
            mode = QPainter::RasterOp_NotSourceXorDestination;
            break;
        case XorPen:
            mode = QPainter::RasterOp_SourceXorDestination;
            break;
        case Invert:
            mode = QPainter::RasterOp_NotDestination;
            break;
        default:
            break;
        }
    }
    m_painter->setCompositionMode(mode);
}

// --- drawing -------------------------------------------------------------------

void PlotCanvas::Cls()
{
    CurrentX = 0;
    CurrentY = 0;
    if (!isActive())
        return;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->fillRect(QRectF(QPointF(0, 0), m_logical), OleColorToQColor(m_backColor));
    drewAll();
}

void PlotCanvas::Line(double x1, double y1, double x2, double y2, std::optional<quint32> color, LineBox box)
{
    CurrentX = x2;
    CurrentY = y2;
    if (!isActive())
        return;
    const quint32 c = color.value_or(ForeColor);
    applyDrawMode();
    const QPointF p1 = toPixel(x1, y1);
    const QPointF p2 = toPixel(x2, y2);
    drew(p1.x(), p1.y(), p2.x(), p2.y(), box == BoxFilled ? 1 : qMax(1, DrawWidth) + 1);
    if (box == BoxFilled) {
        m_painter->fillRect(QRectF(p1, p2).normalized(), OleColorToQColor(c));
        return;
    }
    // Strokes run through pixel centres: pixel x is the square from x to x + 1.
    const QPointF centre(0.5, 0.5);
    m_painter->setPen(pen(c));
    if (box == Box) {
        m_painter->setBrush(fillBrush());
        m_painter->drawRect(QRectF(p1 + centre, p2 + centre).normalized());
        return;
    }
    m_painter->drawLine(p1 + centre, p2 + centre);
}

void PlotCanvas::LineTo(double x2, double y2, std::optional<quint32> color)
{
    Line(CurrentX, CurrentY, x2, y2, color, NoBox);
}

void PlotCanvas::Lines(const std::vector<QLineF> &segments, std::optional<quint32> color)
{
    if (segments.empty())
        return;
    if (!isActive()) {
        for (const QLineF &s : segments)
            Line(s.x1(), s.y1(), s.x2(), s.y2(), color);
        return;
    }
    CurrentX = segments.back().x2();
    CurrentY = segments.back().y2();
    applyDrawMode();
    m_painter->setPen(pen(color.value_or(ForeColor)));
    const QPointF centre(0.5, 0.5);
    if (!strokesGroupable()) {
        // One stroke a call, as Line draws it.
        const double pad = qMax(1, DrawWidth) + 1;
        for (const QLineF &s : segments) {
            const QPointF from = toPixel(s.x1(), s.y1()), to = toPixel(s.x2(), s.y2());
            drew(from.x(), from.y(), to.x(), to.y(), pad);
            m_painter->drawLine(from + centre, to + centre);
        }
        return;
    }
    // The raster engine draws a thin solid line after another of one call
    // with a pixel more at their meeting end when the second runs against the
    // first (down after up, left after right); each stroke on its own would
    // not have it. Strokes that step the same way in x and in y can never run
    // against each other, so each of the four ways is handed over in one call
    // (in order within it) and lands on the pixels of one call a stroke: the
    // strokes are opaque, so their order does not show. A stroke with an end
    // off the device, which the engine cuts to the device first, is drawn on
    // its own.
    const QTransform toDevice = m_painter->combinedTransform() * m_painter->deviceTransform();
    const double dx = toDevice.dx(), dy = toDevice.dy();
    const double right = m_painter->device()->width() - 1, bottom = m_painter->device()->height() - 1;
    auto inside = [&](const QPointF &p) { return p.x() >= 0 && p.x() <= right && p.y() >= 0 && p.y() <= bottom; };
    ColumnFill fill = columnFill(color.value_or(ForeColor), dx, dy);
    static thread_local std::vector<QLineF> ways[4];
    for (std::vector<QLineF> &way : ways)
        way.clear();
    // The strokes inside the device (their ends finite) go to the cover as
    // the rows they take in each column of blocks, once for all of them. A
    // thin stroke takes the pixels up to one from its ends.
    constexpr int Block = PlotCanvasCover::BlockWidth;
    static thread_local std::vector<std::pair<double, double>> columnRows;
    if (m_follow)
        columnRows.assign(size_t(m_drawn.size().width() + Block) / Block, {1e300, -1e300});
    std::pair<double, double> *const rowsOfColumns = columnRows.data();
    auto rowsOf = [rowsOfColumns](int column, double t, double b) {
        std::pair<double, double> &rows = rowsOfColumns[column];
        rows.first = std::min(rows.first, t);
        rows.second = std::max(rows.second, b);
    };
    auto insideDrawn = [&](const QLineF &line) {
        // From one column short of the left end (not short of 0) to one past the right.
        const double l = std::min(line.x1(), line.x2()) - 1, r = std::max(line.x1(), line.x2()) + 1;
        const double t = std::min(line.y1(), line.y2()), b = std::max(line.y1(), line.y2());
        const int first = l > 0 ? int(l) / Block : 0, last = int(r) / Block;
        if (last - first > 1) {
            m_drawn.add(l, t - 2, r, b + 2);
            return;
        }
        rowsOf(first, t, b);
        if (last != first)
            rowsOf(last, t, b);
    };
    for (const QLineF &s : segments) {
        const QLineF line(toPixel(s.x1(), s.y1()) + centre, toPixel(s.x2(), s.y2()) + centre);
        const QPointF from = line.p1() + QPointF(dx, dy), to = line.p2() + QPointF(dx, dy);
        if (!inside(from) || !inside(to)) {
            drew(line.x1(), line.y1(), line.x2(), line.y2(), 2);
            m_painter->drawLine(line);
            continue;
        }
        if (m_follow)
            insideDrawn(line);
        // (Ends the engine takes for one point, it draws as a point.)
        if (fill.Pixels != nullptr && from.x() == to.x() && line.p1() != line.p2()) {
            fill.Stroke(from.x(), from.y(), to.y());
            continue;
        }
        ways[(from.x() > to.x() ? 1 : 0) + (from.y() > to.y() ? 2 : 0)].push_back(line);
    }
    if (m_follow) {
        for (size_t c = 0; c < columnRows.size(); ++c)
            if (columnRows[c].second >= columnRows[c].first)
                m_drawn.add(double(c) * Block, columnRows[c].first - 2, double(c) * Block + Block - 1,
                            columnRows[c].second + 2);
    }
    for (const std::vector<QLineF> &way : ways) {
        if (!way.empty())
            m_painter->drawLines(way.data(), int(way.size()));
    }
}

// A vertical stroke of the raster engine's thin pen takes the pixel column
// its x falls in, and the rows whose centres lie from its upper end (taken
// in 64ths of a pixel, cut towards zero) down to before its lower end,
// inside the clip: set here directly in the picture when the device is a
// picture of 32-bit pixels and the clip one whole-pixel rectangle.
PlotCanvas::ColumnFill PlotCanvas::columnFill(quint32 color, double dx, double dy) const
{
    ColumnFill fill;
    if (m_painter->device()->devType() != QInternal::Image)
        return fill;
    auto *image = static_cast<QImage *>(m_painter->device());
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        return fill;
    QRect clip = image->rect();
    if (m_painter->hasClipping()) {
        const QRegion region = m_painter->clipRegion();
        if (region.rectCount() != 1 || QRectF(region.boundingRect()) != m_painter->clipBoundingRect())
            return fill;
        clip &= region.boundingRect().translated(qRound(dx), qRound(dy));
        if (dx != std::round(dx) || dy != std::round(dy))
            return fill;
    }
    fill.Pixels = reinterpret_cast<quint32 *>(image->bits());
    fill.Stride = image->bytesPerLine() / 4;
    fill.Clip = clip;
    fill.Color = OleColorToQColor(color).rgba();
    return fill;
}

void PlotCanvas::ColumnFill::Stroke(double x, double y1, double y2) const
{
    if (y1 > y2)
        std::swap(y1, y2);
    const int column = int(x * 64.) >> 6;
    if (column < Clip.left() || column > Clip.right())
        return;
    const int from = std::max((int(y1 * 64.) + 32) >> 6, Clip.top());
    const int to = std::min((int(y2 * 64.) + 32) >> 6, Clip.bottom() + 1);
    for (int row = from; row < to; ++row)
        Pixels[qsizetype(row) * Stride + column] = Color;
}

// Strokes the raster engine draws one pixel wide, one by one, each from its
// own start: a thin solid pen, no smoothing, opaque drawing and a transform
// that only moves.
bool PlotCanvas::strokesGroupable() const
{
    const QPaintEngine *engine = m_painter->paintEngine();
    return engine != nullptr && engine->type() == QPaintEngine::Raster && qMax(1, DrawWidth) == 1
        && DrawStyle == Solid && m_painter->compositionMode() == QPainter::CompositionMode_SourceOver
        && !m_painter->testRenderHint(QPainter::Antialiasing)
        && (m_painter->combinedTransform() * m_painter->deviceTransform()).type() <= QTransform::TxTranslate;
}

void PlotCanvas::PSet(double x, double y, std::optional<quint32> color)
{
    CurrentX = x;
    CurrentY = y;
    if (!isActive())
        return;
    applyDrawMode();
    const QColor c = OleColorToQColor(color.value_or(ForeColor));
    const QPointF p = toPixel(x, y);
    const int w = qMax(1, DrawWidth);
    drew(p.x(), p.y(), p.x(), p.y(), w + 1);
    if (w == 1) {
        m_painter->fillRect(QRectF(std::floor(p.x()), std::floor(p.y()), 1, 1), c);
    } else {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(c);
        m_painter->drawEllipse(p, w / 2.0, w / 2.0);
    }
}

void PlotCanvas::Circle(double x, double y, double radius, std::optional<quint32> color)
{
    CurrentX = x;
    CurrentY = y;
    if (!isActive())
        return;
    const quint32 c = color.value_or(ForeColor);
    const QPointF centre = toPixel(x, y) + QPointF(0.5, 0.5);
    const double r = std::fabs(m_width == 0.0 ? 0.0 : radius * m_logical.width() / m_width);
    if (r < 0.5) {
        PSet(x, y, c);
        return;
    }
    drew(centre.x() - r, centre.y() - r, centre.x() + r, centre.y() + r, qMax(1, DrawWidth) + 1);
    applyDrawMode();
    m_painter->setPen(pen(c));
    m_painter->setBrush(fillBrush());
    m_painter->drawEllipse(centre, r, r);
}

// What the lines of text in one font give, worked out once and kept: the
// plots ask for the same labels on every redraw. Each thread keeps the tables
// of its fonts; a canvas holds those of its present font, so that a label is
// looked up by its text alone.
struct PlotCanvasFontTables
{
    // The line height and ascent (a font's metrics are looked up through the
    // font database each time they are asked for).
    double Height = 0;
    double Ascent = 0;
    // The advance of each line: shaping a text costs far more than a look-up.
    // The fonts carry a pixel size, so the advance is the same on every device.
    QHash<QString, double> Advances;
    // The laid-out glyphs of each line: laying out a text costs far more than
    // drawing its glyphs. On the raster engine without scaling the glyphs land
    // on the same pixels as QPainter::drawText's.
    QHash<QString, QStaticText> Lines;
    // The bounding rectangle of each line's glyphs from its origin on the
    // baseline (where a drawing over a kept picture may have changed it).
    QHash<QString, QRectF> InkBounds;
    // The pixels a line's glyphs gave over a plain background, by the line,
    // its colour, the background pixel and where in its pixel the line starts
    // (see PlotCanvasPaintKeptInk).
    struct InkKey
    {
        QString Line;
        quint32 Colour = 0, Back = 0;
        double FractionX = 0, FractionY = 0;
        int Format = 0;
        bool operator==(const InkKey &o) const
        {
            return Line == o.Line && Colour == o.Colour && Back == o.Back && FractionX == o.FractionX
                   && FractionY == o.FractionY && Format == o.Format;
        }
    };
    struct Ink
    {
        bool Usable = false; // false: the glyphs reached the edge of the trial picture
        QPoint Offset;       // top-left of the inked pixels from the line's whole pixel
        QImage Pixels;       // the inked rectangle over the background (null: no ink)
    };
    QHash<InkKey, Ink> Inks;
};

size_t qHash(const PlotCanvasFontTables::InkKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.Line, k.Colour, k.Back, k.FractionX, k.FractionY, k.Format);
}

namespace {

// The entry of `line` in `table`, made by `make` when missing; a table that
// grew past `limit` lines starts again.
template <typename T, typename Make>
const T &PlotCanvasKeptForLine(QHash<QString, T> &table, qsizetype limit, const QString &line, Make make)
{
    auto found = table.constFind(line);
    if (found != table.constEnd())
        return *found;
    if (table.size() >= limit)
        table.clear();
    return *table.insert(line, make());
}

double PlotCanvasLineAdvance(PlotCanvasFontTables &tables, const QFont &font, const QString &line)
{
    return PlotCanvasKeptForLine(tables.Advances, 20000, line,
                                 [&] { return QFontMetricsF(font).horizontalAdvance(line); });
}

QRectF PlotCanvasInkBounds(PlotCanvasFontTables &tables, const QFont &font, const QString &line)
{
    return PlotCanvasKeptForLine(tables.InkBounds, 20000, line,
                                 [&] { return QFontMetricsF(font).boundingRect(line); });
}

const QStaticText &PlotCanvasStaticLine(PlotCanvasFontTables &tables, const QFont &font, const QString &line)
{
    return PlotCanvasKeptForLine(tables.Lines, 4000, line, [&] {
        QStaticText text(line);
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), font);
        return text;
    });
}

// Draws `text` at `at` on `image` from the pixels the same line gave before,
// when that gives the very pixels the raster engine's glyph drawing would.
// The glyphs are blended pixel by pixel, each result depending only on the
// pixel under it, the coverage and the colour; so over a background of one
// pixel value a line gives the same pixels wherever it stands, as long as it
// starts at the same place inside its pixel. The first time a line is met it
// is drawn twice on a small picture (over the background and over its
// inverse) to learn which pixels it inks, at the same fraction of a pixel:
// the whole-pixel shift is exact (a smaller magnitude keeps every bit of the
// fraction). The kept pixels stand in only where every pixel they cover is
// the background; false: the caller draws the line itself.
bool PlotCanvasPaintKeptInk(QImage &image, PlotCanvasFontTables &tables, const QFont &font, const QColor &colour,
                            const QString &line, const QPointF &at, const QStaticText &text)
{
    constexpr int Pad = 16;
    const double wholeX = std::floor(at.x()), wholeY = std::floor(at.y());
    if (!(wholeX >= 0 && wholeY >= 0 && wholeX < image.width() && wholeY < image.height()))
        return false;
    const int x0 = int(wholeX), y0 = int(wholeY);
    const quint32 back = reinterpret_cast<const quint32 *>(image.constScanLine(y0))[x0];
    PlotCanvasFontTables::InkKey key{line, quint32(colour.rgba()), back, at.x() - wholeX, at.y() - wholeY,
                                     int(image.format())};
    auto found = tables.Inks.constFind(key);
    if (found == tables.Inks.constEnd()) {
        if (tables.Inks.size() >= 128)
            tables.Inks.clear();
        PlotCanvasFontTables::Ink ink;
        // The trial place's whole part is at most the line's own, so that
        // adding the fraction to it loses none of its bits.
        const int padX = int(std::min<double>(Pad, wholeX)), padY = int(std::min<double>(Pad, wholeY));
        const QSize size(int(std::ceil(text.size().width())) + padX + Pad, int(std::ceil(tables.Height)) + padY + Pad);
        const quint32 inverse = back ^ 0x00FFFFFFu;
        QImage over(size, image.format()), overInverse(size, image.format());
        over.fill(back);
        overInverse.fill(inverse);
        const QPointF trial(padX + key.FractionX, padY + key.FractionY);
        for (QImage *trialImage : {&over, &overInverse}) {
            QPainter p(trialImage);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(font);
            p.setPen(colour);
            p.drawStaticText(trial, text);
        }
        int left = size.width(), top = size.height(), right = -1, bottom = -1;
        for (int y = 0; y < size.height(); ++y) {
            const quint32 *a = reinterpret_cast<const quint32 *>(over.constScanLine(y));
            const quint32 *b = reinterpret_cast<const quint32 *>(overInverse.constScanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                if (a[x] != back || b[x] != inverse) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        if (right < 0) {
            ink.Usable = true; // no ink at all
        } else if (left > 0 && top > 0 && right < size.width() - 1 && bottom < size.height() - 1) {
            ink.Usable = true;
            ink.Offset = QPoint(left - padX, top - padY);
            ink.Pixels = over.copy(left, top, right - left + 1, bottom - top + 1);
        }
        found = tables.Inks.insert(key, std::move(ink));
    }
    const PlotCanvasFontTables::Ink &ink = *found;
    if (!ink.Usable)
        return false;
    if (ink.Pixels.isNull())
        return true;
    const QRect place(QPoint(x0, y0) + ink.Offset, ink.Pixels.size());
    if (!image.rect().contains(place))
        return false;
    const size_t rowBytes = size_t(place.width()) * sizeof(quint32);
    for (int y = place.top(); y <= place.bottom(); ++y) {
        const quint32 *row = reinterpret_cast<const quint32 *>(image.constScanLine(y)) + place.left();
        for (int x = 0; x < place.width(); ++x)
            if (row[x] != back)
                return false;
    }
    // Into the very pixels the painter draws on (scanLine() could detach a
    // shared picture from them).
    for (int y = 0; y < place.height(); ++y)
        std::memcpy(const_cast<uchar *>(image.constScanLine(place.top() + y)) + size_t(place.left()) * sizeof(quint32),
                    ink.Pixels.constScanLine(y), rowBytes);
    return true;
}

} // namespace

PlotCanvasFontTables &PlotCanvas::fontTables() const
{
    if (!m_fontTables) {
        thread_local QHash<QFont, std::shared_ptr<PlotCanvasFontTables>> fonts;
        const QFont &font = drawingFont();
        auto found = fonts.constFind(font);
        if (found == fonts.constEnd()) {
            if (fonts.size() >= 256)
                fonts.clear(); // the canvases that hold tables keep them
            auto tables = std::make_shared<PlotCanvasFontTables>();
            const QFontMetricsF fm(font);
            tables->Height = fm.height();
            tables->Ascent = fm.ascent();
            found = fonts.insert(font, std::move(tables));
        }
        m_fontTables = *found;
    }
    return *m_fontTables;
}

double PlotCanvas::TextWidth(const QString &text) const
{
    const QFont &font = drawingFont();
    PlotCanvasFontTables &tables = fontTables();
    double widest = 0;
    if (!text.contains(QLatin1Char('\n'))) {
        widest = PlotCanvasLineAdvance(tables, font, text);
    } else {
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, PlotCanvasLineAdvance(tables, font, line));
    }
    return std::fabs(widest * unitsPerPixel(User, false));
}

double PlotCanvas::TextHeight(const QString &text) const
{
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    return std::fabs(fontTables().Height * double(lines) * unitsPerPixel(User, true));
}

void PlotCanvas::Print(const QString &text, bool newLine)
{
    const double w = TextWidth(text);
    const double h = TextHeight(text);
    if (isActive()) {
        const QFont &f = drawingFont();
        PlotCanvasFontTables &tables = fontTables();
        const QStringList lines = text.contains(QLatin1Char('\n')) ? text.split(QLatin1Char('\n')) : QStringList{text};
        const QPointF at = toPixel(CurrentX, CurrentY);
        applyDrawMode();
        if (!FontTransparent) {
            double widest = 0;
            for (const QString &line : lines)
                widest = qMax(widest, PlotCanvasLineAdvance(tables, f, line));
            m_painter->fillRect(QRectF(at, QSizeF(widest, tables.Height * double(lines.size()))),
                                OleColorToQColor(m_backColor));
        }
        m_painter->setFont(f);
        m_painter->setPen(OleColorToQColor(ForeColor));
        const bool keptGlyphs = DrawMode == CopyPen && m_painter->paintEngine() != nullptr
            && m_painter->paintEngine()->type() == QPaintEngine::Raster
            && m_painter->deviceTransform().type() <= QTransform::TxTranslate;
        // A picture of the canvas's own, in its pixels, that nothing clips
        // but the canvas: a line's pixels may come from the ones kept.
        QImage *whole = nullptr;
        if (keptGlyphs && m_owned && m_painter->device()->devType() == QInternal::Image
            && m_painter->deviceTransform().type() == QTransform::TxNone && m_painter->opacity() == 1.0) {
            auto *image = static_cast<QImage *>(m_painter->device());
            const QRectF all(0, 0, image->width(), image->height());
            if (image->depth() == 32 && !image->colorSpace().isValid() && m_target == all && m_logical == all.size()
                && m_painter->compositionMode() == QPainter::CompositionMode_SourceOver)
                whole = image;
        }
        double y = at.y() + tables.Ascent;
        if (m_follow) {
            // The glyphs' boxes, the lines' own and a smoothed pixel more.
            double widest = 0, baseline = y;
            for (const QString &line : lines) {
                const QRectF ink = PlotCanvasInkBounds(tables, f, line);
                const double advance = PlotCanvasLineAdvance(tables, f, line);
                widest = qMax(widest, advance);
                drew(at.x() + qMin(0.0, ink.left()), baseline + qMin(-tables.Ascent, ink.top()),
                     at.x() + qMax(advance, ink.right()),
                     baseline + qMax(tables.Height - tables.Ascent, ink.bottom()), 2);
                baseline += tables.Height;
            }
            if (!FontTransparent)
                drew(at.x(), at.y(), at.x() + widest, at.y() + tables.Height * double(lines.size()), 1);
        }
        for (const QString &line : lines) {
            if (keptGlyphs) {
                const QPointF place(at.x(), y - tables.Ascent);
                const QStaticText &glyphs = PlotCanvasStaticLine(tables, f, line);
                if (whole == nullptr || !PlotCanvasPaintKeptInk(*whole, tables, f, m_painter->pen().color(), line, place, glyphs))
                    m_painter->drawStaticText(place, glyphs);
            } else {
                m_painter->drawText(QPointF(at.x(), y), line);
            }
            y += tables.Height;
        }
    }
    if (newLine) {
        CurrentX = m_left;
        CurrentY += (m_height < 0 ? -h : h);
    } else {
        CurrentX += (m_width < 0 ? -w : w);
    }
}

void PlotCanvas::PaintPicture(const QImage &image, double x, double y, double width, double height)
{
    if (!isActive() || image.isNull())
        return;
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QRectF r(toPixel(x, y), toPixel(x + width, y + height));
    drew(r.left(), r.top(), r.right(), r.bottom(), 1);
    m_painter->drawImage(r.normalized(), image);
}

namespace {

// The blocks in which two pictures of one size and format differ (the whole
// picture when they are not alike), kept for the last few pairs: the kept
// pictures a box shows by turns differ in few places, and are never drawn on.
PlotCanvasCover PlotCanvasDifference(const QImage &a, const QImage &b)
{
    PlotCanvasCover cover(b.size());
    if (a.isNull() || a.size() != b.size() || a.format() != b.format() || b.depth() != 32) {
        cover.setWhole();
        return cover;
    }
    struct Pair
    {
        qint64 A = 0, B = 0;
        PlotCanvasCover Blocks;
    };
    thread_local std::vector<Pair> pairs;
    const qint64 ka = a.cacheKey(), kb = b.cacheKey();
    for (const Pair &p : pairs)
        if ((p.A == ka && p.B == kb) || (p.A == kb && p.B == ka))
            return p.Blocks;
    constexpr int W = PlotCanvasCover::BlockWidth, H = PlotCanvasCover::BlockHeight;
    for (int y0 = 0; y0 < b.height(); y0 += H) {
        const int y1 = std::min(b.height(), y0 + H);
        for (int x0 = 0; x0 < b.width(); x0 += W) {
            const size_t at = size_t(x0) * sizeof(quint32), bytes = size_t(std::min(b.width() - x0, W)) * sizeof(quint32);
            for (int y = y0; y < y1; ++y) {
                if (std::memcmp(a.constScanLine(y) + at, b.constScanLine(y) + at, bytes) != 0) {
                    cover.add(QRect(x0, y0, 1, 1));
                    break;
                }
            }
        }
    }
    if (pairs.size() >= 8)
        pairs.erase(pairs.begin());
    pairs.push_back(Pair{ka, kb, cover});
    return cover;
}

} // namespace

QImage *PlotCanvas::followedImage() const
{
    if (!m_owned || !isActive() || m_painter->device()->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(m_painter->device());
    if (image->depth() != 32 || m_target != QRectF(image->rect()) || m_logical != QSizeF(image->size()))
        return nullptr;
    return image;
}

bool PlotCanvas::follow(Followed before)
{
    const QImage *image = followedImage();
    if (image == nullptr)
        return false;
    m_follow = true;
    m_picture = before.Picture;
    m_prior = PlotCanvasCover(image->size());
    m_prior.unite(before.Drawn);
    m_drawn = PlotCanvasCover(image->size());
    return true;
}

PlotCanvas::Followed PlotCanvas::followed() const
{
    if (!m_follow)
        return {};
    Followed now{m_picture, m_prior};
    now.Drawn.unite(m_drawn);
    return now;
}

void PlotCanvas::RestorePicture(const QImage &picture)
{
    if (!isActive() || picture.isNull())
        return;
    // Only where nothing but this canvas drew (its own clip and transform).
    QImage *image = m_follow && !m_painterOut ? followedImage() : nullptr;
    if (image != nullptr && picture.size() == image->size() && picture.format() == image->format()) {
        PlotCanvasCover back = m_prior;
        back.unite(m_drawn);
        if (m_picture.cacheKey() != picture.cacheKey())
            back.unite(PlotCanvasDifference(m_picture, picture));
        back.copy(picture, *image);
        m_picture = picture;
        m_prior = PlotCanvasCover(image->size());
        m_drawn = PlotCanvasCover(image->size());
        return;
    }
    const QPainter::CompositionMode mode = m_painter->compositionMode();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(QPoint(0, 0), picture);
    m_painter->setCompositionMode(mode);
    drewAll();
}
