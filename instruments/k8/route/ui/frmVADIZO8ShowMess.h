#pragma once

#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"

// The K8 route unload information window: the counts of the last route
// unload (RouteUnloadStatistics) per kind of measurement, the note when
// nothing was transferred, and the records the database did not take. The
// K8 and K9 unloads fill the same statistics, so it is the K9 window.
class frmVADIZO8ShowMess : public frmVOVIZE9ShowMess
{
    Q_OBJECT
public:
    explicit frmVADIZO8ShowMess(QWidget *parent = nullptr);
};

// Shows the window modally over `owner`.
void ShowVadizO8UnloadInformation(QWidget *owner, const QStringList &problems);
