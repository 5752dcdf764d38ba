#pragma once

#include <QStringList>

class QWidget;

// Saves the alarm settings dialog, the ISO chart (metric, imperial), the
// bearing-condition gauge and a row of alarm lamps, one picture per path, then
// ends the program. The exit code: 0 when every picture was saved.
int RunAlarmShots(QWidget *main, const QStringList &paths);
