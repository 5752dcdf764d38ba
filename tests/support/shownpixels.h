#pragma once

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

// The pixels of `w`'s area `r` as its window shows them and as `w` draws them
// afresh are the same.
inline void ExpectShownAsDrawn(QWidget *w, const QRect &r)
{
    const QPoint at = w->mapTo(w->window(), r.topLeft());
    const QImage shown = w->screen()
                             ->grabWindow(w->window()->winId(), at.x(), at.y(), r.width(), r.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(shown == w->grab(r).toImage().convertToFormat(QImage::Format_RGB32))
        << "the window shows other pixels than " << w->objectName().toStdString() << " draws";
}
