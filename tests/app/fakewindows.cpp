#include "fakewindows.h"

#include "common/windowopener.h"

#include <QCloseEvent>

void fake::RecordingWindow::closeEvent(QCloseEvent *event)
{
    if (log != nullptr)
        *log << QString::fromLatin1(WindowClassName(this));
    QWidget::closeEvent(event);
}
