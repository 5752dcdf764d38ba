// The manual entry window for the screenshot tool: the bearing temperature of
// the first machine of the demonstration plant, selected in the window, with a
// value typed on the keypad and stored.
#include "tools/uishot/manualshots.h"
#include "tools/uishot/startupnotices.h"

#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/hierarchyedit.h"
#include "database/hierarchytree.h"
#include "database/manualentry.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/manual/ui/frmMETransfer.h"

#include <QApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QTreeWidget>

#include <functional>

// Looks for the named point on the first machine of the first plant and creates it with settings
// and five past values when it is absent. Gives nullopt if there is no plant or machine, the
// points cannot be read, or the point cannot be added.
std::optional<ManualDemoPoint> FindOrAddManualDemoPoint(DbConnection &db, const QString &name, int kind)
{
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    if (!plants || plants->isEmpty())
        return std::nullopt;
    const auto machines = ReadTreeMachines(db, plants->first().Id, 0, TreeDateFilterState{});
    if (!machines || machines->isEmpty())
        return std::nullopt;
    // A PointID of 0 means "not found yet" until the search or AddPoint sets it.
    ManualDemoPoint demo{plants->first().Id, machines->first().Id, 0};
    const auto points = ReadTreePoints(db, demo.MachineID, 0);
    if (!points)
        return std::nullopt;
    // Points whose key starts with S are passed over even if the name matches; among several
    // matches the last one wins.
    for (const HierarchyNodeRow &row : *points)
        if (row.Text == name && !row.Key.startsWith(QLatin1Char('S')))
            demo.PointID = row.Id;
    // An existing point is returned untouched, so repeated runs add no further values; its kind is
    // not compared with the requested one.
    if (demo.PointID != 0)
        return demo;
    if (!AddPoint(db, demo.MachineID, name, demo.PointID, kind))
        return std::nullopt;
    ManualPointSettingsWrite settings;
    const double now = DateTimeToSerial(QDateTime::currentDateTime());
    if (kind == 2) {
        settings.UnitStr = QStringLiteral("\u00B0F");
        settings.AHiD = 90;
        settings.AHiW = 75;
        settings.RangeHI = 120;
        settings.Z1 = 0.95f;
        // Values lie a week apart and are higher the older they are: day 1 stores 58 dated 7 days
        // back, day 5 stores 70 dated 35 days back, all below the AHiW of 75.
        for (int day = 1; day <= 5; ++day)
            SaveManualValue(db, demo.PointID, 55.0f + 3.0f * float(day), now - 7 * day, now - 7 * day);
    } else {
        settings.UnitStr = QStringLiteral("bar");
        settings.AHiD = 6;
        settings.AHiW = 5;
        settings.RangeHI = 10;
        settings.ProcessFlag = 1;
        // Same pattern: 3.75 dated 7 days back up to 4.75 dated 35 days back, below the AHiW of 5.
        for (int day = 1; day <= 5; ++day)
            SaveManualValue(db, demo.PointID, 3.5f + 0.25f * float(day), now - 7 * day, now - 7 * day);
    }
    SaveManualPointSettings(db, demo.PointID, settings);
    return demo;
}

// Only the first path is used, and the window is left open after the picture.
bool GrabManualEntry(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    // The demonstration plant's own process point, with a value stored.
    const auto demo = FindOrAddManualDemoPoint(db, QStringLiteral("Bearing temperature"), 1);
    if (!demo)
        return false;

    // The start-up notice and tip would cover the window.
    CloseStartupNotices();
    auto *window = new frmMETransfer;
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(window);
    else
        window->setParent(main);
    // Needed after setParent in particular, because Qt hides a widget when its parent changes.
    window->show();
    // Selects from the top down, plant, machine, then point, so the point is the current node when
    // the value is typed. Plant 3 would be looked up as "I3"; a key missing from the tree ends the
    // run with false.
    for (const QString &key : {QStringLiteral("I%1").arg(demo->PlantID), QStringLiteral("M%1").arg(demo->MachineID),
                               QStringLiteral("H%1").arg(demo->PointID)}) {
        QTreeWidgetItem *item = FindTreeNode(window->tvTreeView, key);
        if (!item)
            return false;
        window->tvTreeView->setCurrentItem(item);
        window->NodeSelected();
        item->setExpanded(true);
    }
    // Sends four key presses, 7, 1, the decimal point and 8, one at a time as on the keypad.
    for (const char k : QByteArray("71.8"))
        window->PressKey(KeypadKeyOf(QLatin1Char(k)));
    // Stored before the picture is taken, so the window is shown in its state after saving.
    window->SaveEntry();
    return grab(paths.first());
}
