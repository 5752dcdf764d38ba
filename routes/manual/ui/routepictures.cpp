/*
 * Paints each route state picture from scratch as a 32 by 32 pixmap with a transparent background,
 * choosing colours and shapes by kind; no state is kept between calls, so every call paints anew.
 */
#include "routes/manual/ui/routepictures.h"

#include <QPainter>
#include <QPainterPath>

QPixmap RouteStatePicture(RoutePictureKind kind)
{
    QPixmap picture(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before the painter starts; otherwise
    // the area around the shapes could show garbage.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case RoutePictureKind::Measured: {
        p.setPen(QPen(QColor(0, 150, 0), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(6, 17);
        tick.lineTo(13, 25);
        tick.lineTo(26, 7);
        p.drawPath(tick);
        break;
    }
    case RoutePictureKind::NotMeasured:
        p.setPen(QPen(QColor(210, 0, 0), 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 8, 24, 24);
        p.drawLine(24, 8, 8, 24);
        break;
    case RoutePictureKind::Wrong: {
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(Qt::white);
        // The half-pixel offsets centre the 1-pixel pen on whole pixels: the left edge at 6.5
        // covers exactly 6 to 7, so antialiasing does not blur it.
        p.drawRect(QRectF(6.5, 2.5, 19, 27));
        QFont font = p.font();
        font.setBold(true);
        font.setPixelSize(20);
        p.setFont(font);
        p.setPen(QColor(230, 180, 0));
        p.drawText(QRectF(6, 3, 20, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case RoutePictureKind::Corrupted:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 0, 0));
        p.drawEllipse(QRectF(2, 2, 28, 28));
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(11, 11, 21, 21);
        p.drawLine(21, 11, 11, 21);
        break;
    case RoutePictureKind::Sound: {
        p.setPen(QPen(Qt::black, 1.5));
        p.drawLine(4, 4, 4, 28);
        p.drawLine(4, 28, 29, 28);
        p.setPen(QPen(QColor(0, 90, 200), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF trend[] = {{6, 22}, {11, 18}, {16, 20}, {21, 12}, {27, 8}};
        p.drawPolyline(trend, 5);
        break;
    }
    }
    return picture;
}
