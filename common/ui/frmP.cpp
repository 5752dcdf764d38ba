/*
 * Keeps one progress strip for the whole program and lends it to the status bar while database
 * jobs run. ShowDatabaseBusy counts nested calls in g_busyDepth: the first true creates and
 * inserts the strip and hides the panel, and the last false undoes that. In between,
 * DrawDatabaseProgress passes the job's figures to the strip's canvas. SetDatabaseBusyHost must
 * have named a bar beforehand for the strip to be inserted.
 */
#include "common/ui/frmP.h"

#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"

#include <QApplication>
#include <QPointer>
#include <QStatusBar>

namespace {

// An inserted strip becomes a child of the status bar and dies with it; the QPointer then reads
// null instead of dangling.
QPointer<frmP> g_strip;
QPointer<QStatusBar> g_host;
int g_busyDepth = 0;

constexpr int kFrame = 2;

QWidget *DatabasePanel(QStatusBar *bar)
{
    return bar != nullptr ? bar->findChild<QWidget *>(QStringLiteral("lblStaDatabase")) : nullptr;
}

} // namespace

frmP::frmP(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmP"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Tool);
    setAutoFillBackground(true);
    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    resize(232, 12); // 3480 x 180 twips
    PlacePicture();
}

void frmP::PlacePicture()
{
    const int w = width() - 2 * kFrame;
    const int h = height() - 2 * kFrame;
    if (w < 0 || h < 0)
        return;
    Picture1->setGeometry(kFrame, kFrame, w, h);
    // The yellow stops with the first drawing, so a later resize does not paint over a bar or the
    // white strip.
    if (!m_drawn) {
        const auto canvas = Picture1->canvas();
        canvas->setBackColor(RGB(255, 255, 0));
        canvas->Cls();
    }
}

void frmP::DrawProgress(float fraction, const QString &text, quint32 colour)
{
    m_drawn = true;
    DrawProgressBar(*Picture1->canvas(), fraction, text, colour, 0);
}

void frmP::ClearPicture()
{
    m_drawn = true;
    const auto canvas = Picture1->canvas();
    canvas->setBackColor(RGB(255, 255, 255));
    canvas->Cls();
}

void frmP::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlacePicture();
}

frmP *ProgressStrip(bool create)
{
    if (!g_strip && create)
        g_strip = new frmP;
    return g_strip.data();
}

void UnloadProgressStrip()
{
    // removeWidget only hides the strip, hence the delete below. g_busyDepth stays as it is: a job
    // still open must end with its own false, which restores the pointer.
    if (g_strip && g_host)
        g_host->removeWidget(g_strip);
    delete g_strip.data();
    g_strip = nullptr;
    if (QWidget *panel = DatabasePanel(g_host))
        panel->show();
}

void SetDatabaseBusyHost(QStatusBar *statusBar)
{
    if (g_host && g_strip) {
        g_host->removeWidget(g_strip);
        g_strip->setParent(nullptr);
    }
    g_host = statusBar;
}

void ShowDatabaseBusy(bool shown)
{
    if (!shown) {
        if (g_busyDepth == 0)
            return;
        // The calls true, true, false, false count 1, 2, 1, 0, so only the last one gets past this
        // line.
        if (--g_busyDepth > 0)
            return;
        if (g_strip && g_host) {
            g_host->removeWidget(g_strip);
            g_strip->setParent(nullptr);
            g_strip->hide();
        }
        if (QWidget *panel = DatabasePanel(g_host))
            panel->show();
        if (QCoreApplication::instance() != nullptr)
            QApplication::restoreOverrideCursor();
        return;
    }
    if (g_busyDepth++ > 0)
        return;
    frmP *strip = ProgressStrip(true);
    if (g_host) {
        QWidget *panel = DatabasePanel(g_host);
        // A bar 30 pixels high gives a strip of 24, one of 20 gives the minimum of 16.
        const int height = std::max(g_host->height() - 6, 16);
        strip->setFixedHeight(height);
        strip->setMinimumWidth(panel != nullptr ? std::max(panel->width(), 200) : 200);
        // The database panel is the status bar's first ordinary panel.
        g_host->insertWidget(0, strip, 2);
        if (panel != nullptr)
            panel->hide();
        strip->show();
    }
    strip->PlacePicture();
    strip->ClearPicture();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

bool DatabaseBusyShown()
{
    return g_busyDepth > 0;
}

void DrawDatabaseProgress(float fraction, const QString &text, quint32 colour)
{
    if (g_strip)
        g_strip->DrawProgress(fraction, text, colour);
}
