#pragma once

#include <QStringList>

class QWidget;

// Saves the Brisel window connected to a simulated meter to the first path,
// and, when given, its balancing list to the second and the machine picker
// to the third; then ends the program. 0 when the pictures were saved.
// With "--port" first: the meter's port is one the system names no meter
// on; the window that found none with its port list open goes to the first
// path, the window connected through "Other device…" to the second.
int RunBriselShots(QWidget *main, const QStringList &paths);
