// Kept out of the batched build: the X11 headers define macros (None, Bool,
// Status ...) that other sources of a batch must not see.
#include "common/ui/windowtitle.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

#if defined(ORVANTA_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace {

// How the window manager lays out a title bar: the title's font, the boxes
// beside the title, the padding between them and whether the title is
// centred. Read from the window manager's own settings where it publishes
// them (openbox: its configuration file and its theme), otherwise those of
// a common desktop (bold sans serif of 8 points, the window's picture left,
// minimise, maximise and close right, centred).
struct TitleBarLayout
{
    QString family = QStringLiteral("sans");
    double points = 8;
    bool bold = true;
    bool italic = false;
    // The bar's parts in order, L the title: N the window's picture, the
    // others boxes (I minimise, M maximise, C close, S shade, D all desktops).
    QString order = QStringLiteral("NLIMC");
    int padding = 3;    // between the bar's edge, its boxes and its title
    bool centred = true;
};

// The resolution at which the desktop draws its texts: the X resources'
// Xft.dpi, otherwise the X screen's own (its height in pixels over its height
// in millimetres), as the X font library reckons it; 0 without an X server.
double DesktopDotsPerInch()
{
#if defined(ORVANTA_HAVE_X11)
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return 0;
    if (const char *resources = XResourceManagerString(display)) {
        static const QRegularExpression dpiLine(QStringLiteral("^Xft\\.dpi:\\s*([0-9.]+)\\s*$"),
                                                QRegularExpression::MultilineOption);
        const QRegularExpressionMatch m = dpiLine.match(QString::fromUtf8(resources));
        bool ok = false;
        const double dpi = m.hasMatch() ? m.captured(1).toDouble(&ok) : 0;
        if (ok && dpi > 0)
            return dpi;
    }
    const int screen = DefaultScreen(display);
    const int millimetres = DisplayHeightMM(display, screen);
    return millimetres > 0 ? DisplayHeight(display, screen) * 25.4 / millimetres : 0;
#else
    return 0;
#endif
}

// The text of the root window's property `name` (a UTF-8 string), empty
// when there is none or no X server.
QString RootWindowText(const char *name)
{
#if defined(ORVANTA_HAVE_X11)
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 != nullptr ? x11->display() : nullptr;
    if (display == nullptr)
        return {};
    const Atom property = XInternAtom(display, name, True);
    if (property == 0)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    QString text;
    if (XGetWindowProperty(display, DefaultRootWindow(display), property, 0, 1024, False, AnyPropertyType, &type,
                           &format, &count, &left, &data)
            == Success
        && data != nullptr) {
        if (format == 8)
            text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(count));
        XFree(data);
    }
    return text;
#else
    Q_UNUSED(name);
    return {};
#endif
}

// The title font and the order of the title bar's parts from openbox's
// configuration file (<theme><titleLayout> and <font place="ActiveWindow">).
void ReadOpenboxConfiguration(const QString &path, TitleBarLayout &layout)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&file);
    QStringList open; // the elements open at the reader's place
    bool activeFont = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.append(xml.name().toString());
            if (open.size() == 3 && open[1] == QLatin1String("theme") && open[2] == QLatin1String("font"))
                activeFont = xml.attributes().value(QLatin1String("place")) == QLatin1String("ActiveWindow");
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.isEmpty())
                open.removeLast();
        } else if (token == QXmlStreamReader::Characters && !xml.isWhitespace() && open.size() >= 3
                   && open[1] == QLatin1String("theme")) {
            const QString value = xml.text().toString().trimmed();
            if (open.size() == 3 && open[2] == QLatin1String("titleLayout")) {
                if (value.contains(QLatin1Char('L'), Qt::CaseInsensitive))
                    layout.order = value.toUpper();
            } else if (open.size() == 4 && open[2] == QLatin1String("font") && activeFont) {
                if (open[3] == QLatin1String("name"))
                    layout.family = value;
                else if (open[3] == QLatin1String("size") && value.toDouble() > 0)
                    layout.points = value.toDouble();
                else if (open[3] == QLatin1String("weight"))
                    layout.bold = value.compare(QLatin1String("bold"), Qt::CaseInsensitive) == 0;
                else if (open[3] == QLatin1String("slant"))
                    layout.italic = value.compare(QLatin1String("normal"), Qt::CaseInsensitive) != 0;
            }
        }
    }
}

// The padding and the title's justification from the openbox theme `name`.
void ReadOpenboxTheme(const QString &name, TitleBarLayout &layout)
{
    QStringList folders{QDir::homePath() + QStringLiteral("/.themes")};
    folders += QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("themes"),
                                         QStandardPaths::LocateDirectory);
    for (const QString &folder : folders) {
        QFile file(folder + QLatin1Char('/') + name + QStringLiteral("/openbox-3/themerc"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        // Openbox's own defaults where the theme names nothing.
        layout.padding = 3;
        layout.centred = false;
        QString justify;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine()).trimmed();
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (line.startsWith(QLatin1Char('!')) || colon < 0)
                continue;
            const QString key = line.left(colon).trimmed();
            const QString value = line.mid(colon + 1).trimmed();
            if (key == QLatin1String("padding.width") && value.toInt() >= 0)
                layout.padding = value.toInt();
            else if (key == QLatin1String("window.label.text.justify")
                     || (key == QLatin1String("*.justify") && justify.isEmpty()))
                justify = value;
        }
        layout.centred = justify.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0;
        return;
    }
}

const TitleBarLayout &DesktopTitleBar()
{
    static const TitleBarLayout layout = [] {
        TitleBarLayout l;
        const QString configuration = RootWindowText("_OB_CONFIG_FILE");
        if (!configuration.isEmpty())
            ReadOpenboxConfiguration(configuration, l);
        const QString theme = RootWindowText("_OB_THEME");
        if (!theme.isEmpty())
            ReadOpenboxTheme(theme, l);
        return l;
    }();
    return layout;
}

} // namespace

int TitleBarWidth(const QWidget *window)
{
    return TitleBarWidth(window, window->windowTitle());
}

int TitleBarWidth(const QWidget *window, const QString &title)
{
    const TitleBarLayout &bar = DesktopTitleBar();
    // The title's font at the desktop's resolution, in pixels of the screen.
    // Its measures are taken large and scaled down: the program's own fonts
    // come in whole pixels, the desktop's in fractions of one.
    const double desktopDpi = DesktopDotsPerInch();
    const double pixels = bar.points * (desktopDpi > 0 ? desktopDpi : window->logicalDpiY()) / 72;
    constexpr int kLarge = 1000;
    QFont font(bar.family);
    font.setPixelSize(kLarge);
    font.setBold(bar.bold);
    font.setItalic(bar.italic);
    const QFontMetricsF large(font);
    const double scale = pixels / kLarge;
    // The desktop places each character of the title at whole pixels.
    int text = 0;
    for (const char32_t c : title.toUcs4())
        text += int(std::lround(large.horizontalAdvance(QString::fromUcs4(&c, 1)) * scale));
    // The title's box is a line of that font high, with a pixel more; the
    // window's picture is as high and each button two pixels less, each
    // with the padding and a pixel beside it; the bar keeps the padding and
    // a pixel at each end and the title two pixels each side. A centred
    // title leaves as much room on its left as on its right.
    const int line = int(std::lround(large.ascent() * scale) + std::lround(large.descent() * scale)) + 1;
    int left = bar.padding + 1;
    int right = bar.padding + 1;
    bool pastTitle = false;
    for (const QChar part : bar.order) {
        if (part == QLatin1Char('L')) {
            pastTitle = true;
            continue;
        }
        (pastTitle ? right : left) += (part == QLatin1Char('N') ? line : line - 2) + bar.padding + 1;
    }
    const int beside = bar.centred ? 2 * std::max(left, right) : left + right;
    // (Two pixels more for a character the desktop rounds otherwise.)
    return text + 2 * 2 + 2 + beside;
}

void WidenToTitle(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    int needed = TitleBarWidth(window);
    // Never wider than the screen, its frame beside it.
    if (const QScreen *screen = window->screen()) {
        const int frame = std::max(2, window->frameGeometry().width() - window->width());
        needed = std::min(needed, screen->availableGeometry().width() - frame);
    }
    if (window->width() >= needed && window->minimumWidth() >= std::min(needed, window->maximumWidth()))
        return;
    if (window->minimumWidth() == window->maximumWidth()) {
        // A window of a fixed size stays fixed, at the wider width.
        if (window->width() < needed)
            window->setFixedWidth(needed);
        return;
    }
    if (window->layout() != nullptr)
        window->setMinimumWidth(std::max(window->minimumWidth(), needed));
    if (window->width() < needed)
        window->resize(needed, window->height());
}

void WidenMessageBoxToTitle(QMessageBox *box)
{
    // The box takes its width from its layout's least width as it shows:
    // the row of buttons, which spans the box, is held as wide as the title
    // needs.
    auto *buttons = box->findChild<QDialogButtonBox *>();
    if (buttons == nullptr || box->layout() == nullptr)
        return;
    const QMargins margins = box->layout()->contentsMargins();
    buttons->setMinimumWidth(std::max(0, TitleBarWidth(box) - margins.left() - margins.right()));
}
