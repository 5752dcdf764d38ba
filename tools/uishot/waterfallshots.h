#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// "orv_uishot --waterfall spectra.png envelope.png pane.png" saves, with `grab`, the waterfall window of spectra (paths.at(0)), the
// envelope waterfall window (1) and a trend window's waterfall pane (2) of the
// demonstration plant's defect direction.
bool GrabWaterfalls(const QStringList &paths, const std::function<bool(const QString &)> &grab);
