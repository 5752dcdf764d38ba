#include "fakewindows.h"

#include <QCloseEvent>

void RecordingWindow::closeEvent(QCloseEvent *event)
{
    if (log != nullptr)
        *log << QString::fromLatin1(metaObject()->className());
    QWidget::closeEvent(event);
}
