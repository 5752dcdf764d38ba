#pragma once

#include <QStringList>

class QWidget;

// Saves the Brisel window connected to a simulated meter, then ends the
// program. 0 when the picture was saved.
int RunBriselShots(QWidget *main, const QStringList &paths);
