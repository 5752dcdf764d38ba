// What the parts of the trend window (frmtrend.cpp and frmtrend_cursors.cpp)
// share. For those files only.

#pragma once

#include "common/ui/warning.h"

#include <QString>
#include <QWidget>

namespace trend_window_detail {

inline void Warn(QWidget *parent, const QString &text)
{
    ShowWarning(parent, text);
}

inline int ShiftMask(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

} // namespace trend_window_detail
