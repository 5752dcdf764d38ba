// The manual-entry point settings dialog for the screenshot tool, hosted by
// the hierarchy editor: a process point of the demonstration plant, then a
// temperature point in °F with its emissivity (the dialog following the
// editor's tree).
//
//   ... orv_uishot --mesetting process.png [temperature.png]
#include "tools/uishot/manualshots.h"
#include "tools/uishot/startupnotices.h"

#include "common/capabilities.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "machine/ui/frmDatabaseEdit.h"

#include <QApplication>
#include <QWidget>

#include <functional>

bool GrabManualSettings(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    const auto process = FindOrAddManualDemoPoint(db, QStringLiteral("Lube oil pressure"), 1);
    const auto temperature = FindOrAddManualDemoPoint(db, QStringLiteral("Bearing temperature"), 2);
    if (!process || !temperature)
        return false;
    // The start-up notice and tip would cover the windows.
    CloseStartupNotices();
    ShowDatabaseEdit();
    frmDatabaseEdit *editor = DatabaseEditWindow(false);
    if (!editor || !editor->SelectNode(QStringLiteral("I%1").arg(process->PlantID))
        || !editor->SelectNode(QStringLiteral("M%1").arg(process->MachineID))
        || !editor->SelectNode(QStringLiteral("H%1").arg(process->PointID)))
        return false;
    editor->cmdSpeedAlarm_Click();
    bool ok = grab(paths.at(0));
    if (paths.size() > 1) {
        ok = editor->SelectNode(QStringLiteral("T%1").arg(temperature->PointID)) && ok;
        ok = grab(paths.at(1)) && ok;
    }
    return ok;
}
