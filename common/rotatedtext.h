#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class PlotCanvas;

// Text turned by an angle on a PlotCanvas (screen picture, copy or printed
// page): the labels of the defect-frequency marks run upward along their mark
// lines with an angle of 90 degrees.
//
// Use: set Device, then Angle, then the canvas's CurrentX/CurrentY to where the
// text starts (its top-left corner before turning), then Label. Device must be
// set again after the canvas's scale or size changed. The canvas's own scale,
// font and current position are left as they were.
class Rotator
{
public:
    // The font Label makes from the canvas font, in the platform's logical-font
    // terms: Height is the cell height in pixels, Escapement and Orientation are
    // tenths of a degree, Weight 400 normal and 700 bold. Fields Label does not
    // set stay 0.
    struct RotatedFontRecord
    {
        qint32 Height = 0;
        qint32 Width = 0;
        qint32 Escapement = 0;
        qint32 Orientation = 0;
        qint32 Weight = 0;
        quint8 Italic = 0;
        quint8 Underline = 0;
        quint8 StrikeOut = 0;
        QByteArray FaceName; // at most 31 bytes in Windows-1252, as the record holds them
    };

    // Keeps the canvas and computes the pixels per scale unit across and down
    // (YFactor is negative when the scale grows upward). A canvas without a
    // width or height gives factors of 0. The canvas's scale is put back as it was.
    void Device(PlotCanvas *canvas);
    qint16 Angle() const { return m_angle; }
    // Degrees counter-clockwise from the horizontal; stored as given.
    void Angle(qint16 degrees) { m_angle = degrees; }
    // Draws `text` at the canvas's current position turned by Angle, in its
    // ForeColor (opaque on BackColor when FontTransparent is false). Nothing
    // happens without a device.
    void Label(const QString &text);

    float XFactor() const { return m_xFactor; }
    float YFactor() const { return m_yFactor; }
    const RotatedFontRecord &RotatedFont() const { return m_font; }

    // A position in scale units to box pixels, halves to even.
    qint32 ScaleToPixelX(float x) const;
    qint32 ScaleToPixelY(float y) const;

    // Font cell height in pixels for a font of `points` on a device of `dpi`
    // dots per inch: round(dpi x points) (halves to even) divided by 72 with the
    // remainder dropped.
    static qint32 FontHeight(double points, int dpi = 96);

private:
    PlotCanvas *m_canvas = nullptr;
    float m_left = 0, m_top = 0;
    float m_xFactor = 0, m_yFactor = 0;
    qint16 m_angle = 0;
    RotatedFontRecord m_font;
};
