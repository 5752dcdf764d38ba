#pragma once

#include <QStringList>

class QWidget;

// Saves the Brisel window connected to a simulated meter to the first path,
// and, when given, its balancing list to the second and the machine picker
// to the third; then ends the program. 0 when the pictures were saved.
int RunBriselShots(QWidget *main, const QStringList &paths);
