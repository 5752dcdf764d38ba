/*
 * Converts the plot windows' colour numbers to RGB for painting, and to and from the text kept in
 * the settings. The text is signed, so 0x8000000F is stored as -2147483633 and reads back to the
 * same bits. Reading does not resolve a system colour; that is left to ResolveColour, which asks
 * the palette at each call.
 */
#include "trend/trendcolours.h"

#include "common/plotcanvas.h"
#include "common/settingsstore.h"

#include <QGuiApplication>
#include <QPalette>

quint32 ResolveColour(quint32 colour)
{
    if ((colour & 0x80000000u) == 0)
        return colour & 0x00FFFFFFu;
    const QPalette pal = QGuiApplication::palette();
    QColor c;
    // The low byte alone picks the entry; an index without a case gets the window colour.
    switch (colour & 0xFFu) {
    case 0: c = pal.color(QPalette::Mid); break;           // scroll bar
    case 1: c = pal.color(QPalette::Dark); break;          // desktop
    case 2: c = pal.color(QPalette::Highlight); break;     // active caption
    case 3: c = pal.color(QPalette::Midlight); break;      // inactive caption
    case 4: c = pal.color(QPalette::Window); break;        // menu background
    case 5: c = pal.color(QPalette::Base); break;          // window background
    case 7: c = pal.color(QPalette::WindowText); break;    // menu text
    case 8: c = pal.color(QPalette::Text); break;          // window text
    case 15: c = pal.color(QPalette::Button); break;       // button face
    case 17: c = pal.color(QPalette::Disabled, QPalette::Text); break; // grey text
    case 24: c = pal.color(QPalette::ToolTipBase); break;  // tool-tip background
    default: c = pal.color(QPalette::Window); break;
    }
    return QColorToOleColor(c);
}

quint32 ColourFromSetting(const QString &section, const QString &key, quint32 defaultValue)
{
    bool ok = false;
    const qint64 v = GetSetting(section, key, QString()).trimmed().toLongLong(&ok);
    // Accepts the signed and the unsigned spelling of 32 bits: -1 and 4294967295 both give
    // 0xFFFFFFFF. Empty text fails the conversion and so gives the default.
    if (!ok || v < -2147483648LL || v > 4294967295LL)
        return defaultValue;
    return quint32(v);
}

QString ColourSettingText(quint32 colour)
{
    return QString::number(qint32(colour));
}
