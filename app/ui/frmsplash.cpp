/*
 * Paints the start-up window and runs the start-up work from inside it. Showing the window queues
 * a zero timer, the timer runs the caller's routine once, and the dialog then accepts itself. The
 * routine reports back through ShowProgress, which stores the fraction and text and forces a
 * repaint; the event filter then draws the bar from those two fields. The routine has to be
 * assigned before the timer fires, otherwise the window just closes.
 */
#include "app/ui/frmsplash.h"

#include "common/drawing.h"
#include "common/plotcanvas.h"
#include "common/programsettings.h"
#include "common/sysinfo.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kWidth = 480;
constexpr int kPictureHeight = 280;
constexpr int kBarHeight = 19;

// The splash picture, drawn here: a dark gradient with the program's name and a
// vibration trace.
QPixmap SplashPicture()
{
    // A new QPixmap holds undefined pixels, so the gradient has to cover the whole area before
    // anything else is drawn.
    QPixmap picture(kWidth, kPictureHeight);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, kPictureHeight);
    g.setColorAt(0.0, QColor(232, 238, 248));
    g.setColorAt(1.0, QColor(150, 170, 205));
    p.fillRect(picture.rect(), g);
    QPainterPath trace;
    const double mid = kPictureHeight * 0.62;
    trace.moveTo(0, mid);
    for (int x = 0; x <= kWidth; x += 2) {
        const double t = x / 18.0;
        // The middle line lies at 280 * 0.62 = 173.6. The 22 pixel wave fades to about 7 pixels at
        // the right edge, since exp(-480 / 420) is about 0.32, while the 9 pixel ripple keeps its
        // height. At x = 0 both sines are 0, so the curve begins on the middle line.
        const double y = mid - 22.0 * std::sin(t) * std::exp(-x / 420.0) - 9.0 * std::sin(3.1 * t);
        trace.lineTo(x, y);
    }
    p.setPen(QPen(QColor(3, 34, 98, 150), 2));
    p.drawPath(trace);
    QFont title(QStringLiteral("DejaVu Sans"), 30, QFont::Bold);
    p.setFont(title);
    p.setPen(QColor(3, 34, 98));
    p.drawText(QRect(0, 70, kWidth, 60), Qt::AlignCenter, QStringLiteral("Orvanta"));
    QFont sub(QStringLiteral("DejaVu Sans"), 10);
    p.setFont(sub);
    p.drawText(QRect(0, 125, kWidth, 24), Qt::AlignCenter, QStringLiteral("Predictive maintenance"));
    return picture;
}

QLabel *SplashLabel(QWidget *parent, const QString &text, double points)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: rgb(3, 34, 98); background: transparent;"));
    return label;
}

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setFixedSize(kWidth, kPictureHeight + kBarHeight);
    // In the middle of the screen.
    CentreOuter(this, nullptr);

    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, kWidth, kPictureHeight);
    Image1->setPixmap(SplashPicture());
    Image1->setScaledContents(true);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(0, kPictureHeight, kWidth, kBarHeight);
    // The bar is a plain QWidget; filtering its events lets this dialog paint it without a class
    // of its own.
    Picture1->installEventFilter(this);

    m_firstActivationPending = false;
    lblVista = SplashLabel(this, WindowsVersionText(), 9.75);
    lblVista->move(8, 6);
    Label2 = SplashLabel(this, QStringLiteral("Release date 17-03-2013"), 8.25);
    Label2->move(8, 26);
    Label1 = SplashLabel(this, QStringLiteral("VER ") + ProgramVersionText(), 9.75);
    // The value "0" stands for no service pack and leaves the label empty; "2" gives " Service
    // Pack 2".
    const QString servicePack = UserSettings::Instance().Get(UserKey::ServicePack);
    lblSP = SplashLabel(this, servicePack != QLatin1String("0") ? QStringLiteral(" Service Pack ") + servicePack
                                                                : QString(),
                        9.75);
    // Both labels need their final size first: the heights set their distance from the picture's
    // lower edge, and the width of Label1 sets where lblSP begins.
    Label1->adjustSize();
    lblSP->adjustSize();
    Label1->move(8, kPictureHeight - Label1->height() - 4);
    lblSP->move(8 + Label1->width(), kPictureHeight - lblSP->height() - 4);
    m_firstActivationPending = true;
}

void frmSplash::ShowProgress(float fraction, const QString &text)
{
    m_fraction = fraction;
    m_text = text;
    // The repaint is immediate, because the start-up routine keeps the event loop from painting in
    // the meantime. The call after it handles pending events, so other slots may run before this
    // method returns.
    Picture1->repaint();
    QCoreApplication::processEvents();
}

bool frmSplash::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && event->type() == QEvent::Paint) {
        QPainter painter(Picture1);
        // Grey stands for nothing reported yet; a text at fraction 0 already takes the other
        // branch.
        if (m_text.isEmpty() && m_fraction <= 0.0F) {
            painter.fillRect(Picture1->rect(), QColor(224, 224, 224)); // before the first step
        } else {
            PlotCanvas canvas(&painter, QRectF(Picture1->rect()), QSizeF(Picture1->size()));
            DrawProgressBar(canvas, m_fraction, m_text, 0x004000, 0); // RGB 0, 64, 0
        }
        // Returning true ends the paint event here, so the widget's own handler does not follow.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmSplash::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The zero timer puts the work off until control is back in the event loop, so the modal loop
    // is running when accept ends it.
    if (m_firstActivationPending)
        QTimer::singleShot(0, this, &frmSplash::RunOnce);
}

void frmSplash::RunOnce()
{
    // Several show events can each queue a call before the first one runs; the later ones end
    // here.
    if (!m_firstActivationPending)
        return;
    // Cleared before events are handled and the routine runs, so that a show event during either
    // does not start the work again.
    m_firstActivationPending = false;
    QCoreApplication::processEvents();
    if (Sequence)
        Sequence(*this);
    accept();
}
