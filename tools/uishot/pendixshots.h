#pragma once

#include <QStringList>

class QWidget;

// Saves the balancer transfer window listing a simulated balancer's spectra
// beside the database tree, then ends the program. 0 when the picture was saved.
int RunPendixShots(QWidget *main, const QStringList &paths);
