/*
 * Shows a small waiting window whose single timer drives everything that moves in it. Each tick
 * advances one counter, and from that counter come the animation picture, the bar's position and
 * the moment the window appears. The timer runs while the window is still hidden, and ticks arrive
 * only while the thread handles events. The background is painted by the dialog itself, the bar
 * through an event filter on a plain widget.
 */
#include "app/ui/frmsplashadded.h"

#include "app/ui/frmftpdownload.h"
#include "common/drawing.h"
#include "common/plotcanvas.h"
#include "common/types.h"
#include "common/ui/windowregistry.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

namespace {

constexpr int kAddedWidth = 411;
constexpr int kAddedHeight = 156;
constexpr int kAddedEdge = 6; // the frame line along the window's edge
const QRect kAddedTitleBand(kAddedEdge, kAddedEdge, kAddedWidth - 2 * kAddedEdge, 26);
// Integer division gives (411 - 392) / 2 = 9, so the bar has 9 pixels to its left and 10 to its
// right.
const QRect kAddedBar((kAddedWidth - 392) / 2, 84, 392, 21);
// The height works out as 156 - 114 - 6 = 36, which ends the panel where the frame line begins.
const QRect kAddedWaitPanel(kAddedEdge, 114, kAddedWidth - 2 * kAddedEdge, kAddedHeight - 114 - kAddedEdge);

} // namespace

frmSplashAdded::frmSplashAdded(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplashAdded"));
    setFixedSize(kAddedWidth, kAddedHeight);

    Label2 = new QLabel(QStringLiteral("Orvanta software"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(kAddedTitleBand.adjusted(8, 0, -8, 0));
    Label2->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(18, 42, 32, 32);
    Image1->setPixmap(BusyPicture(0));

    Label1 = new QLabel(QStringLiteral("Checking for updates..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(58, 42, kAddedWidth - 58 - 18, 32);
    Label1->setAlignment(Qt::AlignCenter);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(kAddedBar);
    Picture1->installEventFilter(this);

    Label3 = new QLabel(QStringLiteral("Please wait..."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(kAddedWaitPanel);
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setStyleSheet(QStringLiteral("background: transparent;"));

    PlaceOuter(this, [](QSize outer) { return CentredWindowPlace(outer, nullptr); });

    Timer1 = new QTimer(this);
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &frmSplashAdded::Timer1_Timer);
    Timer1->start();
}

void frmSplashAdded::Timer1_Timer()
{
    Image1->setPixmap(BusyPicture(m_ticks % 4));
    // Raised after the picture is chosen, so the first tick shows picture 0 again, and before the
    // test, so the window appears about 1.5 seconds after construction. Testing for equality means
    // later ticks do not show a window that was hidden since.
    ++m_ticks;
    // Only a check that has run past its third tick shows the window.
    if (m_ticks == 3)
        show();
    Picture1->update();
}

void frmSplashAdded::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // The white ground comes first because it covers everything; the frame comes last so that it
    // lies on top.
    p.fillRect(rect(), Qt::white);
    p.fillRect(kAddedTitleBand, QColor(110, 131, 174));
    p.setPen(QColor(73, 87, 116));
    p.drawRect(kAddedTitleBand.adjusted(0, 0, -1, -1));
    p.fillRect(kAddedWaitPanel, QColor(242, 242, 242));
    QPen edge(QColor(129, 130, 134), kAddedEdge);
    edge.setJoinStyle(Qt::MiterJoin);
    p.setPen(edge);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so moving the rectangle in by 3, half the line's 6 pixels,
    // keeps the whole line inside the window.
    p.drawRect(QRectF(rect()).adjusted(kAddedEdge / 2.0, kAddedEdge / 2.0, -kAddedEdge / 2.0, -kAddedEdge / 2.0));
}

bool frmSplashAdded::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::Paint) {
        QPainter painter(Picture1);
        PlotCanvas canvas(&painter, QRectF(Picture1->rect()), QSizeF(Picture1->size()));
        // The bar has 101 positions: tick 100 fills it, tick 101 empties it. It shows that time
        // passes, not how far the check has come.
        DrawProgressBar(canvas, float(m_ticks % 101) / 100.0F, QString(), RGB(73, 87, 116), 0);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
