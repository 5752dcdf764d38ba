/*
 * Gives trend windows their cursor picture, read-out placement, date search and exports to the
 * word processor. Callers work in twips and the widgets in pixels, so values are divided by 15 on
 * the way to the screen and multiplied by 15 on the way back from the mouse. The picture only
 * paints what its public fields hold and reports the mouse through a callback; a caller that
 * changes a field must ask for the repaint itself. The exports go through the ReportPrinting
 * service and do nothing when it is absent.
 */
#include "trend/ui/trendcursorparts.h"

#include "common/capabilities.h"
#include "common/plotcanvas.h"
#include "common/ui/warning.h"
#include "reports/reportdocument.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QTemporaryFile>
#include <QToolTip>

#include <cmath>

namespace {

constexpr double TrendcursorpartsTwipsPerPixel = 15.0;

} // namespace

TrendCursorPicture::TrendCursorPicture(QWidget *parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held, and the callback would
    // miss plain hovering.
    setMouseTracking(true);
}

void TrendCursorPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Plot);
    if (!Baseline.isEmpty()) {
        // The mark is a triangle with its tip at the top middle. A Baseline at 1500, 300 sized 150
        // x 150 twips becomes 10 x 10 pixels at 100, 20: tip at (105, 20), base from (110, 30) to
        // (100, 30).
        const QRectF r(Baseline.x() / TrendcursorpartsTwipsPerPixel, Baseline.y() / TrendcursorpartsTwipsPerPixel, Baseline.width() / TrendcursorpartsTwipsPerPixel,
                       Baseline.height() / TrendcursorpartsTwipsPerPixel);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(QColor(0, 0, 160));
        painter.drawPolygon(QPolygonF{QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()});
    }
    // Drawn last, so the cursor line lies over the mark.
    if (CursorX >= 0) {
        painter.setPen(QPen(OleColorToQColor(CursorColour), 2));
        painter.drawLine(QPointF(CursorX / TrendcursorpartsTwipsPerPixel, CursorTop / TrendcursorpartsTwipsPerPixel),
                         QPointF(CursorX / TrendcursorpartsTwipsPerPixel, CursorBottom / TrendcursorpartsTwipsPerPixel));
    }
}

void TrendCursorPicture::mousePressEvent(QMouseEvent *e)
{
    Forward(e, true);
}

void TrendCursorPicture::mouseMoveEvent(QMouseEvent *e)
{
    Forward(e, false);
}

void TrendCursorPicture::Forward(QMouseEvent *e, bool press)
{
    // buttons() are those held down, button() the one that caused the event, which is Qt::NoButton
    // for a move. Pixel 100 is reported as 1500 twips.
    if (Mouse)
        Mouse(e->buttons(), e->position().x() * TrendcursorpartsTwipsPerPixel, e->position().y() * TrendcursorpartsTwipsPerPixel, press, e->button());
}

QLabel *NewTrendReadout(QWidget *picture)
{
    auto *label = new QLabel(picture);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignCenter);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(7.5);
    label->setFont(small);
    label->setPalette(QToolTip::palette());
    label->hide();
    return label;
}

void PlaceTrendReadout(QLabel *readout, const QRectF &marker, double top, double plotWidth, double plotHeight)
{
    // The label must take the size of its current text before it is measured.
    readout->adjustSize();
    const double w = readout->width() * TrendcursorpartsTwipsPerPixel, h = readout->height() * TrendcursorpartsTwipsPerPixel;
    double left = marker.right() + 100;
    // With a plot height of 3000 and a read-out 300 high, a top of 2900 is pulled up to 2700. The
    // width is handled the same way below.
    if (top + h >= plotHeight)
        top = plotHeight - h;
    if (left + w >= plotWidth)
        left = plotWidth - w;
    readout->move(int(std::lround(left / TrendcursorpartsTwipsPerPixel)), int(std::lround(top / TrendcursorpartsTwipsPerPixel)));
    readout->show();
    readout->raise();
}

int NearestDateIndex(int count, double date, const std::function<double(int)> &dateOf)
{
    // `count` serves as the "none found" result, so a caller must test for it before using the
    // index; an empty list returns 0, which equals its count. For dates 10, 20 and 30 and a search
    // for 25 the distances are 15, 5 and 5, and index 2 wins. An exact match ends the search at
    // its first occurrence.
    int best = count;
    double smallest = 50000;
    for (int i = 0; i < count; ++i) {
        const double distance = std::fabs(date - dateOf(i));
        if (distance == 0)
            return i;
        if (distance <= smallest) { // equal distances: the later index
            best = i;
            smallest = distance;
        }
    }
    return best;
}

void PaintTrendNotice(QWidget *window, const QString &text)
{
    QPainter painter(window);
    painter.fillRect(window->rect(), window->palette().window());
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(20);
    painter.setFont(f);
    painter.setPen(window->palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(window->rect(), Qt::AlignCenter, text);
}

void CopyTrendWindowToWord(QWidget *window)
{
    // Rendered off-screen: the window as shown, never covered by another one.
    const QImage picture = window->grab().toImage();
    // The clipboard is filled first, so the picture can be pasted even when the word processor
    // does not take it.
    QApplication::clipboard()->setImage(picture);
    SendPictureToWord(window, picture);
}

void SendPictureToWord(QWidget *window, const QImage &picture)
{
    if (ReportPrinting *printing = TheService<ReportPrinting>()) {
        QString reason;
        if (!printing->SendPictureToWordProcessor(picture, &reason))
            ShowWarning(window, reason);
    }
}

void SendTrendReportToWord(QWidget *window, const QString &stem, const std::function<bool()> &build)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    // A private file of its own for this export, never a fixed name.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/orvanta-") + stem + QStringLiteral("-XXXXXX.rtf"));
    // The file is removed by name on the paths below, not by the QTemporaryFile object.
    file.setAutoRemove(false);
    if (!file.open()) {
        ShowWarning(window, file.errorString());
        return;
    }
    const QString path = file.fileName();
    // Opening created the file and fixed its unique name; closing it lets the export write to it
    // by that name.
    file.close();
    // Must precede build(), which ends the document and so triggers the export.
    printing->PreviewDocument().SetExportFile(path);
    if (!build()) {
        QFile::remove(path);
        return;
    }
    QString reason;
    const bool sent = printing->SendRtfFileToWordProcessor(path, &reason);
    QFile::remove(path); // the word processor's copy is kept under a name of its own
    if (!sent)
        ShowWarning(window, reason);
}
