#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

struct PlotCanvasFontTables;

// The part of a picture a drawing may have changed, in blocks of 16 columns
// by 8 rows: every pixel the drawing changed lies in a block of the cover (a
// block may hold pixels it left as they were). A whole cover stands for every
// pixel, whatever its blocks.
class PlotCanvasCover
{
public:
    static constexpr int BlockWidth = 16, BlockHeight = 8;

    PlotCanvasCover() = default;
    // An empty cover of a picture of `size` pixels.
    explicit PlotCanvasCover(QSize size);
    QSize size() const { return m_size; }
    bool isWhole() const { return m_whole; }
    bool isEmpty() const;
    void setWhole() { m_whole = true; }
    // Covers the pixels from (x1, y1) to (x2, y2), both included, cut to the
    // picture; a value that is not finite covers the whole picture.
    void add(double x1, double y1, double x2, double y2);
    void add(const QRect &pixels);
    // Adds the blocks of a cover of a picture of the same size (else the
    // whole picture).
    void unite(const PlotCanvasCover &other);
    // Copies the pixels of the covered blocks from `from` into `to` (both of
    // this cover's size, of one format of 32-bit pixels), into the very
    // pixels of `to` (a painter may be drawing on it).
    void copy(const QImage &from, QImage &to) const;

private:
    quint64 *row(int blockRow) { return m_bits.data() + size_t(blockRow) * size_t(m_words); }
    const quint64 *row(int blockRow) const { return m_bits.data() + size_t(blockRow) * size_t(m_words); }
    // The runs of covered blocks in a row of blocks, as (first, last) blocks.
    template <typename Run>
    void forEachRun(int blockRow, Run run) const;

    QSize m_size;
    int m_columns = 0, m_rows = 0, m_words = 0; // blocks across and down; 64-bit words a row of blocks
    bool m_whole = false;
    std::vector<quint64> m_bits; // a row of blocks after another, a bit a block
};

// Colours as stored in settings and the database (0x00BBGGRR) and back.
QColor OleColorToQColor(quint32 color);
quint32 QColorToOleColor(const QColor &color);
// The RGB value (0x00BBGGRR) a stored colour stands for now: an RGB value as
// it is, 0x80000000 plus a system colour index (15 button face, 17 grey text,
// 5 window, 8 window text, 2 and 9 an active title bar and its text, 3 and 19
// an inactive one and its text ...) from the application palette.
quint32 ResolveColour(quint32 colour);

// The picture-box surface every plot routine draws on: the same routine paints
// the screen image, the clipboard copy and a printed page.
//
// The box has an inner size in pixels (`logicalSize`, screen pixels of 15 twips,
// 96 to the inch) and a coordinate scale over it: twips by default (ScaleMode 1,
// y downwards from the top-left corner), or a scale of the caller's own set with
// Scale(x1, y1, x2, y2) whose ranges may run backwards (y upwards) but never have
// zero width. Every position passes through toPixelX/toPixelY; the canvas maps
// those pixels onto the target rectangle of the device, so a page at 600 dpi gets
// the same picture as the screen, only finer. Line widths (DrawWidth) are in box
// pixels, font sizes in points at 96 dpi; text is measured the same way on every
// device, so layouts computed with TextWidth/TextHeight do not move between
// screen and paper.
//
// Colours are 0x00BBGGRR values. A colour argument left empty means ForeColor.
// Text needs a QGuiApplication (fonts); everything else works without one.
class PlotCanvas
{
public:
    enum ScaleModes { User = 0, Twips = 1, Points = 2, Pixels = 3, Characters = 4, Inches = 5, Millimeters = 6, Centimeters = 7 };
    enum DrawModes { Invert = 6, XorPen = 7, NotXorPen = 10, CopyPen = 13 };
    enum DrawStyles { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Transparent = 5, InsideSolid = 6 };
    enum FillStyles { FillSolid = 0, FillTransparent = 1, FillHorizontal = 2, FillVertical = 3, FillUpwardDiagonal = 4,
                      FillDownwardDiagonal = 5, FillCross = 6, FillDiagonalCross = 7 };
    enum LineBox { NoBox, Box, BoxFilled };

    // Paints on `device` inside `target` (device coordinates; empty: the whole
    // device). `logicalSize` (box pixels; invalid: the target's size) is stretched
    // over the target.
    explicit PlotCanvas(QPaintDevice *device, const QRectF &target = QRectF(), const QSizeF &logicalSize = QSizeF());
    // Paints through a painter that is already active (a page of a multi-page
    // document). The painter's state is saved and restored.
    PlotCanvas(QPainter *painter, const QRectF &target, const QSizeF &logicalSize);
    virtual ~PlotCanvas();
    PlotCanvas(const PlotCanvas &) = delete;
    PlotCanvas &operator=(const PlotCanvas &) = delete;

    bool isActive() const;
    // The painter, to draw through directly. On a canvas that follows what it
    // draws (PictureBox) that drawing is not followed: the whole box counts
    // as drawn on.
    QPainter *painter() const
    {
        if (m_follow) {
            m_drawn.setWhole();
            m_painterOut = true;
        }
        return m_painter;
    }
    // The painter, to look at its state only.
    const QPainter *painterState() const { return m_painter; }

    // Inner size in box pixels, and the outer size in twips.
    double pixelWidth() const { return m_logical.width(); }
    double pixelHeight() const { return m_logical.height(); }
    double Width() const { return m_logical.width() * 15.0; }
    double Height() const { return m_logical.height() * 15.0; }

    // --- scale -------------------------------------------------------------
    int ScaleMode() const { return m_scaleMode; }
    // A standard mode sets ScaleLeft/Top to 0 and Width/Height to the box size in
    // that unit; 0 keeps the present values as the caller's scale. Unknown modes
    // are refused (false).
    bool setScaleMode(int mode);
    // A scale of the caller's own from (x1, y1) at the top-left to (x2, y2) at the
    // bottom-right. Refused (false, scale unchanged) when x1 == x2 or y1 == y2 or
    // a value is not finite.
    bool Scale(double x1, double y1, double x2, double y2);
    // Back to twips.
    void Scale();
    double ScaleLeft() const { return m_left; }
    double ScaleTop() const { return m_top; }
    double ScaleWidth() const { return m_width; }
    double ScaleHeight() const { return m_height; }
    void setScaleLeft(double v);
    void setScaleTop(double v);
    bool setScaleWidth(double v);  // 0 refused
    bool setScaleHeight(double v); // 0 refused
    // A length converted between ScaleModes (0 means the present user scale).
    double ScaleX(double width, int fromMode, int toMode) const;
    double ScaleY(double height, int fromMode, int toMode) const;

    // Scale units <-> box pixels (not rounded). A box without width or height
    // maps everything to pixel 0 and pixel 0 back to ScaleLeft/ScaleTop.
    // Inline: the curves map every stroke's ends.
    double toPixelX(double x) const { return m_width == 0.0 ? 0.0 : (x - m_left) * m_logical.width() / m_width; }
    double toPixelY(double y) const { return m_height == 0.0 ? 0.0 : (y - m_top) * m_logical.height() / m_height; }
    QPointF toPixel(double x, double y) const { return {toPixelX(x), toPixelY(y)}; }
    double fromPixelX(double px) const;
    double fromPixelY(double py) const;

    // --- state -------------------------------------------------------------
    double CurrentX = 0;
    double CurrentY = 0;
    int DrawWidth = 1;             // pixels (at least 1)
    int DrawStyle = Solid;         // styles apply at DrawWidth 1, as on screen
    int DrawMode = CopyPen;        // raster modes where the device supports them, else copy
    quint32 ForeColor = 0x000000;
    int FillStyle = FillTransparent;
    quint32 FillColor = 0x000000;
    bool FontTransparent = true;

    quint32 BackColor() const { return m_backColor; }
    // Sets the background colour and clears the box with it (as a picture box does).
    void setBackColor(quint32 color);
    // Sets the background colour the next Cls clears with, leaving the box as it is
    // and CurrentX and CurrentY where they are (for a drawing that will copy a
    // whole picture over the box).
    void setBackColorUnpainted(quint32 color) { m_backColor = color; }

    QFont Font() const { return m_font; }
    void setFont(const QFont &font);
    QString FontName() const { return m_font.family(); }
    void setFontName(const QString &name);
    double FontSize() const { return m_fontSize; }
    void setFontSize(double points);
    bool FontBold() const { return m_font.bold(); }
    void setFontBold(bool on);
    bool FontItalic() const { return m_font.italic(); }
    void setFontItalic(bool on);

    // --- drawing -------------------------------------------------------------
    // Clears with BackColor; CurrentX and CurrentY become 0.
    void Cls();
    // Line from (x1, y1) to (x2, y2), or a box (outline filled by FillStyle), or a
    // filled box in the line colour. CurrentX/Y move to (x2, y2).
    void Line(double x1, double y1, double x2, double y2, std::optional<quint32> color = std::nullopt, LineBox box = NoBox);
    // Line from (CurrentX, CurrentY) to (x2, y2).
    void LineTo(double x2, double y2, std::optional<quint32> color = std::nullopt);
    // The segments (in scale units) drawn as Line draws each of them in turn,
    // under one pen set once; CurrentX/Y move to the end of the last one.
    void Lines(const std::vector<QLineF> &segments, std::optional<quint32> color = std::nullopt);
    // One point of DrawWidth pixels; CurrentX/Y move there.
    void PSet(double x, double y, std::optional<quint32> color = std::nullopt);
    // Circle around (x, y); the radius is measured along the x scale. Filled by
    // FillStyle. CurrentX/Y move to the centre.
    void Circle(double x, double y, double radius, std::optional<quint32> color = std::nullopt);
    // Text at (CurrentX, CurrentY) (its top-left corner) in ForeColor. With
    // `newLine` CurrentX returns to ScaleLeft and CurrentY moves down one text
    // height; otherwise CurrentX moves past the text.
    void Print(const QString &text, bool newLine = true);
    // Size of the text in scale units (always positive; lines separated by "\n").
    double TextWidth(const QString &text) const;
    double TextHeight(const QString &text) const;
    // Stretches an image over the rectangle (x, y, width, height) in scale units.
    void PaintPicture(const QImage &image, double x, double y, double width, double height);
    // Copies `picture` (of the box's size in pixels) over the whole box, pixel
    // for pixel, without blending. A canvas that knows its picture held
    // `picture` with drawings over a known part of it since copies back only
    // that part: the same pixels.
    void RestorePicture(const QImage &picture);

    // What a canvas over a kept picture knows of that picture: the one
    // RestorePicture copied over it last (null: none known) and a cover of
    // what was drawn on it since.
    struct Followed
    {
        QImage Picture;
        PlotCanvasCover Drawn;
    };

protected:
    // Follows what the canvas draws from here on, the picture holding
    // `before`; nothing is followed (false) unless the canvas paints a whole
    // picture of 32-bit pixels in its own pixels.
    bool follow(Followed before);
    // What the picture holds now (no Picture when the canvas did not follow).
    Followed followed() const;

private:
    // Covers what a drawing call may change: pixels from (x1, y1) to (x2, y2)
    // and `pad` more on every side.
    void drew(double x1, double y1, double x2, double y2, double pad)
    {
        if (m_follow)
            m_drawn.add(std::min(x1, x2) - pad, std::min(y1, y2) - pad, std::max(x1, x2) + pad,
                        std::max(y1, y2) + pad);
    }
    void drewAll()
    {
        if (m_follow)
            m_drawn.setWhole();
    }
    QImage *followedImage() const;
    void init(const QRectF &target, const QSizeF &logicalSize);
    double unitsPerPixel(int mode, bool vertical) const;
    QPen pen(quint32 color) const;
    QBrush fillBrush() const;
    void applyDrawMode();
    bool strokesGroupable() const;
    struct ColumnFill
    {
        quint32 *Pixels = nullptr;
        qsizetype Stride = 0;
        QRect Clip;
        quint32 Color = 0;
        void Stroke(double x, double y1, double y2) const;
    };
    ColumnFill columnFill(quint32 color, double dx, double dy) const;
    // The font text is drawn in, and what is kept of its lines, settled once
    // a font (every setting of the font forgets them).
    const QFont &drawingFont() const;
    PlotCanvasFontTables &fontTables() const;
    void fontChanged();

    QPainter *m_painter = nullptr;
    std::unique_ptr<QPainter> m_owned;
    bool m_saved = false;
    QRectF m_target;
    QSizeF m_logical;
    int m_scaleMode = Twips;
    double m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    quint32 m_backColor = 0xFFFFFF;
    QFont m_font;
    double m_fontSize = 8.25;
    mutable std::optional<QFont> m_drawingFont;
    mutable std::shared_ptr<PlotCanvasFontTables> m_fontTables;
    // Following what is drawn: the picture restored last, what the picture
    // held over it before this canvas (until it restores) and what this
    // canvas drew since it began or restored.
    bool m_follow = false;
    QImage m_picture;
    PlotCanvasCover m_prior;
    mutable PlotCanvasCover m_drawn;
    mutable bool m_painterOut = false; // painter() was asked for
};
