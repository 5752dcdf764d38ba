/*
 * Shows a picture with a selection rectangle on it and keeps the selected part as an image for the
 * caller. Prepare loads the file, fits it to the screen and sets the first selection, and it must
 * have returned true before ShowModal runs the dialog. SelectionArea paints the state and turns
 * mouse events into the dialog's gesture methods, which work on the shared m_selection and
 * m_prevCursorPos. Positions are twips measured from the corner of the picture area and become
 * pixels for painting, widget layout and cutting. cmdOK_Click maps the selection back on to the
 * decoded picture.
 */
#include "views/ui/frmGWESelectPicture.h"

#include "common/messages.h"
#include "common/ui/warning.h"
#include "database/hierarchypicture.h"
#include "common/ui/windowregistry.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGWESelectPictureTw = 15.0;
// Side of a handle, 9 pixels. The same amount is kept free to the right of and below the selection
// when it is moved or resized, so the handles there stay inside the area.
constexpr double kHandle = 135.0;
constexpr double kButtonHeight = 495.0;
constexpr double kButtonWidth = 975.0;
// Works out at 162.67 pixels: a side of 162 pixels (2430 twips) is refused, one of 163 (2445
// twips) passes.
constexpr double kMinimumPicture = 2440.0;
constexpr double kMinimumSelectionWidth = 2880.0;
constexpr int kLargestPicturePixels = 20000;

// The static is created at the first call, so SetDriver does not depend on the order in which
// globals are initialised. While it is empty, ShowModal uses the ordinary modal loop.
std::function<void(frmGWESelectPicture &)> &Driver()
{
    static std::function<void(frmGWESelectPicture &)> driver;
    return driver;
}

// Whole number nearest to v, halves to even, then halved dropping the remainder.
qint64 HalfOfNearest(double v)
{
    // In the default rounding mode 6937.5 becomes 6938 and then 3469, and the handle's 135 becomes
    // 67, so the result is whole twips.
    return static_cast<qint64>(std::nearbyint(v)) / 2;
}

// Both ends count as inside. With a maximum below the minimum nothing is, which refuses a
// selection too large for the area.
bool Between(double value, double minimum, double maximum)
{
    return minimum <= value && value <= maximum;
}

} // namespace

// The picture area: the picture, the dashed selection and its handles.
class SelectionArea : public QWidget
{
public:
    explicit SelectionArea(frmGWESelectPicture *dialog) : QWidget(dialog), m_dialog(dialog)
    {
        setObjectName(QStringLiteral("picSelection"));
        // Without tracking, moves arrive only while a button is down, and the cursor could not
        // change when the pointer merely passes over the selection.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_dialog->m_shown);
        const auto px = [](const QRectF &r) {
            return QRectF(r.x() / kGWESelectPictureTw, r.y() / kGWESelectPictureTw, r.width() / kGWESelectPictureTw, r.height() / kGWESelectPictureTw);
        };
        p.save();
        // With a black pen this raster operation inverts the pixels below, so the dashes show on
        // light and dark pictures alike. The save and restore around it keep the mode away from
        // the handles.
        p.setCompositionMode(QPainter::RasterOp_SourceOrNotDestination);
        QPen pen(Qt::black);
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        // A one pixel pen draws drawRect's right and bottom edges one pixel beyond the rectangle,
        // hence the reduction by 1.
        p.drawRect(px(m_dialog->m_selection).adjusted(0, 0, -1, -1));
        p.restore();
        if (m_dialog->m_handlesShown) {
            for (const QRectF &h : m_dialog->m_handles) {
                p.fillRect(px(h), palette().base());
                p.setPen(palette().text().color());
                p.drawRect(px(h).adjusted(0, 0, -1, -1));
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        const QPointF twips = event->position() * kGWESelectPictureTw;
        // Handles are tried before the selection: they touch its edges, and a press on a shared
        // edge is meant for the handle. While they are hidden their old rectangles are ignored.
        m_handle = m_dialog->m_handlesShown ? m_dialog->HandleAt(twips) : -1;
        if (m_handle >= 0)
            m_dialog->lblSize_MouseDown(m_handle, event->buttons(), event->globalPosition().toPoint());
        else
            m_dialog->picSelection_MouseDown(event->buttons(), twips, event->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        // The handle chosen at the press stays in charge until the release, even if the pointer
        // leaves it. After a press with the right button the call does nothing, as m_resizing was
        // not set.
        if (m_handle >= 0) {
            m_dialog->lblSize_MouseMove(m_handle, global);
            return;
        }
        if (m_dialog->m_moving) {
            m_dialog->picSelection_MouseMove(global);
            return;
        }
        const QPointF twips = event->position() * kGWESelectPictureTw;
        const QRectF s = m_dialog->m_selection;
        const bool inside = Between(twips.x(), s.left(), s.left() + s.width())
            && Between(twips.y(), s.top(), s.top() + s.height());
        setCursor(inside ? Qt::SizeAllCursor : Qt::ArrowCursor);
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        if (m_handle >= 0)
            m_dialog->lblSize_MouseUp(m_handle);
        else
            m_dialog->picSelection_MouseUp();
        m_handle = -1;
    }

private:
    frmGWESelectPicture *m_dialog;
    int m_handle = -1;
};

frmGWESelectPicture &frmGWESelectPicture::Instance(QWidget *owner)
{
    static QPointer<frmGWESelectPicture> dialog;
    // The QPointer turns null when the dialog is deleted along with its owner, so the next call
    // builds a new one instead of using a dangling pointer.
    if (!dialog)
        dialog = new frmGWESelectPicture(owner);
    else if (dialog->parentWidget() != owner)
        dialog->setParent(owner, dialog->windowFlags());
    return *dialog;
}

void frmGWESelectPicture::SetDriver(std::function<void(frmGWESelectPicture &)> driver)
{
    Driver() = std::move(driver);
}

frmGWESelectPicture::frmGWESelectPicture(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmGWESelectPicture"));
    setWindowTitle(GetMessageText(QStringLiteral("Select Picture"), 2007));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_picture = new SelectionArea(this);
    m_ok = new QPushButton(GetMessageText(QStringLiteral("OK"), 10009), this);
    m_cancel = new QPushButton(GetMessageText(QStringLiteral("Cancel"), 115), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_ok, &QPushButton::clicked, this, &frmGWESelectPicture::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmGWESelectPicture::cmdCancel_Click);
}

QSizeF frmGWESelectPicture::ScreenSize() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 1024 x 768 pixels stand in, that is 15360 x 11520 twips.
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    return QSizeF(size.width() * kGWESelectPictureTw, size.height() * kGWESelectPictureTw);
}

bool frmGWESelectPicture::Prepare(const QString &path)
{
    // Prepared before it is shown: what it says is the editor's.
    QWidget *owner = isVisible() || parentWidget() == nullptr ? this : parentWidget();
    // The size normally comes from the file's header, so an oversized picture is refused before it
    // is decoded into memory. A size that can't be read is -1 x -1; it passes this test and the
    // loading below decides.
    const QSize declared = QImageReader(path).size();
    if (declared.width() > kLargestPicturePixels || declared.height() > kLargestPicturePixels) {
        ShowWarning(owner, GetMessageText(QStringLiteral("The picture %1 is too large (%2 x %3 pixels, at most %4 either way)."), 14407)
                              .arg(QDir::toNativeSeparators(path))
                              .arg(declared.width())
                              .arg(declared.height())
                              .arg(kLargestPicturePixels));
        return false;
    }
    // The whole picture: the region taken from it fills a screen.
    QString reason;
    const QImage image = LoadPictureScaled(path, &reason, PictureSize::Whole);
    if (image.isNull()) {
        ShowWarning(owner, reason);
        return false;
    }
    m_source = image;
    double w = image.width() * kGWESelectPictureTw, h = image.height() * kGWESelectPictureTw;
    if (w < kMinimumPicture || h < kMinimumPicture) {
        ShowWarning(owner, GetMessageText(QStringLiteral("This picture is to small"), 2013) + QStringLiteral("\r\n")
                               + GetMessageText(QStringLiteral("Please select another"), 2014));
        return false;
    }
    const QSizeF screen = ScreenSize();
    const double sw = screen.width(), sh = screen.height();
    const float ratio = static_cast<float>(h / w);
    const bool wide = w > sw, tall = h > sh, upright = h > w;
    // Both helpers take the other side from the original ratio, so one can follow the other
    // without distorting the picture. On a 1920 x 1080 screen, 4000 x 2000 pixels fitted by width
    // become 1536 x 768.
    const auto fitByHeight = [&] {
        h = 0.8 * sh;
        w = h / ratio;
    };
    const auto fitByWidth = [&] {
        w = 0.8 * sw;
        h = w * ratio;
    };
    if (wide && tall)
        upright ? fitByHeight() : fitByWidth();
    else if (tall)
        fitByHeight();
    else if (wide)
        fitByWidth();
    // The title bar and border count: the dialog's own once it has been
    // framed, before that its owner's, which the window manager frames alike.
    int frameHeight = OuterRect(this).height() - height();
    if (frameHeight <= 0 && parentWidget() != nullptr)
        frameHeight = OuterRect(parentWidget()->window()).height() - parentWidget()->window()->height();
    const double frame = std::max(0, frameHeight) * kGWESelectPictureTw;
    // The two button heights are the strip under the picture. This also catches a picture just
    // fitted by width: 3000 x 3000 pixels on a 1920 x 1080 screen first become 1536 x 1536, then
    // 864 x 864 by height.
    const bool tooTall = static_cast<float>(frame + h + 2 * kButtonHeight) > sh;
    if (wide || tall || tooTall) {
        if (tooTall)
            fitByHeight();
        m_shown = image.scaled(int(std::lround(w / kGWESelectPictureTw)), int(std::lround(h / kGWESelectPictureTw)), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
    } else {
        m_shown = image;
    }
    // Taken from the scaled image rather than from w and h, so that the limits of the selection
    // match the whole pixels on show.
    m_area = QSizeF(m_shown.width() * kGWESelectPictureTw, m_shown.height() * kGWESelectPictureTw);
    const int areaW = m_shown.width(), areaH = m_shown.height();
    const int buttonH = int(kButtonHeight / kGWESelectPictureTw), buttonW = int(kButtonWidth / kGWESelectPictureTw);
    m_picture->setGeometry(0, 0, areaW, areaH);
    setFixedSize(areaW, areaH + 2 * buttonH);
    // The buttons are 65 x 33 pixels and meet at the middle of a strip 66 pixels high, starting 16
    // pixels below the picture.
    m_ok->setGeometry(areaW / 2 - buttonW, areaH + buttonH / 2, buttonW, buttonH);
    m_cancel->setGeometry(areaW / 2, areaH + buttonH / 2, buttonW, buttonH);

    double selW = 0, selH = 0;
    // The shorter side sets the size. An upright area of 9000 x 12000 twips gives a selection of
    // 6750 x 5062.5 at (1125, 3469); a wide one of 23040 x 11520 gives 11520 x 8640 at (5760,
    // 1440).
    if (m_area.width() < m_area.height()) {
        selW = 0.75 * m_area.width();
        selH = 0.75 * selW;
    } else {
        selH = 0.75 * m_area.height();
        selW = selH * 4 / 3;
    }
    m_selection = QRectF(double(HalfOfNearest(m_area.width() - selW)), double(HalfOfNearest(m_area.height() - selH)),
                         selW, selH);
    // Centred on the screen by its frame, title bar included.
    CentreOuter(this, nullptr);
    PlaceHandles();
    m_moving = m_resizing = false;
    return true;
}

void frmGWESelectPicture::ShowModal()
{
    setModal(true);
    PlaceHandles();
    // show returns at once, so the driver runs straight away on the visible dialog and the dialog
    // is hidden when it returns. exec, by contrast, comes back only once the dialog has been
    // closed.
    if (Driver()) {
        show();
        Driver()(*this);
        hide();
        return;
    }
    exec();
}

void frmGWESelectPicture::PlaceHandles()
{
    const double L = m_selection.left(), T = m_selection.top(), W = m_selection.width(), H = m_selection.height();
    const auto at = [](double x, double y) { return QRectF(x, y, kHandle, kHandle); };
    // Centres the handle on the edge: for a width of 11520 it starts 5760 - 67 = 5693 twips right
    // of the selection's left side.
    const double middleX = L + double(HalfOfNearest(W)) - double(HalfOfNearest(kHandle));
    const double middleY = T + double(HalfOfNearest(H)) - double(HalfOfNearest(kHandle));
    m_handles[0] = at(L - kHandle, T - kHandle);
    m_handles[1] = at(middleX, T - kHandle);
    m_handles[2] = at(L + W, T - kHandle);
    m_handles[3] = at(L + W, middleY);
    m_handles[4] = at(L + W, T + H);
    m_handles[5] = at(middleX, T + H);
    m_handles[6] = at(L - kHandle, T + H);
    m_handles[7] = at(L - kHandle, middleY);
    m_handlesShown = true;
    m_picture->update();
}

int frmGWESelectPicture::HandleAt(QPointF twips) const
{
    // Searched from the last to the first because paintEvent draws them in rising order: where two
    // overlap, the one on top answers.
    for (int i = 7; i >= 0; --i) {
        if (m_handles[size_t(i)].contains(twips))
            return i;
    }
    return -1;
}

void frmGWESelectPicture::picSelection_MouseDown(Qt::MouseButtons buttons, QPointF twips, QPoint globalPixels)
{
    if (buttons == Qt::RightButton)
        return;
    const QRectF &s = m_selection;
    if (Between(twips.x(), s.left(), s.left() + s.width()) && Between(twips.y(), s.top(), s.top() + s.height())) {
        m_moving = true;
        // The drag is measured in screen pixels from here, and each move event then advances this
        // point.
        m_prevCursorPos = globalPixels;
        m_picture->setCursor(Qt::SizeAllCursor);
    }
}

void frmGWESelectPicture::picSelection_MouseMove(QPoint globalPixels)
{
    if (!m_moving)
        return;
    m_handlesShown = false;
    const double l = kGWESelectPictureTw * (globalPixels.x() - m_prevCursorPos.x()) + m_selection.left();
    const double t = kGWESelectPictureTw * (globalPixels.y() - m_prevCursorPos.y()) + m_selection.top();
    // Both axes must fit or the step is dropped whole. A pointer movement of 10 pixels is a step
    // of 150 twips.
    if (Between(l, 0, m_area.width() - m_selection.width() - kHandle)
        && Between(t, 0, m_area.height() - m_selection.height() - kHandle))
        m_selection.moveTo(l, t);
    // Moves on even after a refused step, so each event measures only the movement since the one
    // before it.
    m_prevCursorPos = globalPixels;
    m_picture->update();
}

void frmGWESelectPicture::picSelection_MouseUp()
{
    m_moving = false;
    m_picture->unsetCursor();
    // The handles were hidden during the drag and still have their old rectangles, so they are
    // placed afresh before they show again.
    PlaceHandles();
}

void frmGWESelectPicture::lblSize_MouseDown(int, Qt::MouseButtons buttons, QPoint globalPixels)
{
    if (buttons == Qt::RightButton)
        return;
    m_resizing = true;
    m_prevCursorPos = globalPixels;
    m_handlesShown = false;
    m_picture->update();
}

void frmGWESelectPicture::lblSize_MouseMove(int index, QPoint globalPixels)
{
    if (!m_resizing)
        return;
    const double dx = kGWESelectPictureTw * (globalPixels.x() - m_prevCursorPos.x());
    const double dy = kGWESelectPictureTw * (globalPixels.y() - m_prevCursorPos.y());
    const double L = m_selection.left(), T = m_selection.top(), W = m_selection.width(), H = m_selection.height();
    // The right and bottom edges are noted first, because the handles on the left and top keep
    // them still while the size changes.
    const double R = L + W, B = T + H;
    double l = L, t = T, w = W, h = H;
    // Vertical handles follow the height, the width 1.3 times it; horizontal
    // ones follow the width, the height three quarters of it.
    const auto heightOfWidth = [](double width) {
        // The integer division drops the remainder: a width of 4150 gives 12450 / 4 = 3112.
        return double(static_cast<qint64>(std::nearbyint(3 * width)) / 4);
    };
    switch (index) {
    case 0:
    case 1:
        // The bottom right corner stays put. With a height of 3000, a drag up by 20 pixels (dy =
        // -300) gives a height of 3300 and a width of 4290, whatever the sideways movement was.
        h = H - dy;
        w = 1.3 * h;
        l = R - w;
        t = B - h;
        break;
    case 2:
        // The bottom left corner stays put, so only the top is recomputed.
        h = H - dy;
        w = 1.3 * h;
        t = B - h;
        break;
    case 4:
    case 5:
        h = H + dy;
        w = 1.3 * h;
        break;
    case 3:
        w = W + dx;
        h = heightOfWidth(w);
        break;
    case 6:
    case 7:
        // The top right corner stays put: moving left makes dx negative and the selection wider,
        // while dy has no effect.
        w = W - dx;
        h = heightOfWidth(w);
        l = R - w;
        break;
    default:
        return;
    }
    // A new rectangle is taken whole or not at all. The minimum is 192 pixels of width.
    if (w >= kMinimumSelectionWidth && Between(l, 0, m_area.width() - w - kHandle)
        && Between(t, 0, m_area.height() - h - kHandle))
        m_selection = QRectF(l, t, w, h);
    m_prevCursorPos = globalPixels;
    m_picture->update();
}

void frmGWESelectPicture::lblSize_MouseUp(int)
{
    m_resizing = false;
    PlaceHandles();
}

void frmGWESelectPicture::cmdOK_Click()
{
    m_returnVal = QStringLiteral("OK");
    const QRect region(int(std::lround(m_selection.left() / kGWESelectPictureTw)), int(std::lround(m_selection.top() / kGWESelectPictureTw)),
                       int(std::lround(m_selection.width() / kGWESelectPictureTw)), int(std::lround(m_selection.height() / kGWESelectPictureTw)));
    // The region at the picture's own resolution, no finer than the screen it fills.
    const double fx = double(m_source.width()) / std::max(1, m_shown.width());
    const double fy = double(m_source.height()) / std::max(1, m_shown.height());
    // At least one pixel each way, since QImage::copy takes a null rectangle to mean the whole
    // image.
    QImage cut = m_source.copy(QRect(int(std::lround(region.left() * fx)), int(std::lround(region.top() * fy)),
                                     std::max(1, int(std::lround(region.width() * fx))),
                                     std::max(1, int(std::lround(region.height() * fy)))));
    const QSize screen = (ScreenSize() / kGWESelectPictureTw).toSize();
    // Only ever reduced: 2000 x 1500 becomes 1440 x 1080 on a 1920 x 1080 screen, while a smaller
    // cut keeps its size.
    if (cut.width() > screen.width() || cut.height() > screen.height())
        cut = cut.scaled(screen, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_region = cut;
    close();
}

void frmGWESelectPicture::cmdCancel_Click()
{
    // m_region keeps whatever an earlier OK left there, so callers have to look at ReturnVal
    // before they use Region.
    m_returnVal = QStringLiteral("CANCEL");
    close();
}
