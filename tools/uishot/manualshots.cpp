// The manual entry window for the screenshot tool: a process point added to
// the first machine of the demonstration plant, with a few values, selected
// in the window with a value typed on the keypad.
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

bool GrabManualEntry(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    const auto plants = ReadTreePlants(db, 0, TreeDateFilterState{});
    if (!plants || plants->isEmpty())
        return false;
    const auto machines = ReadTreeMachines(db, plants->first().Id, 0, TreeDateFilterState{});
    if (!machines || machines->isEmpty())
        return false;
    const qint32 machine = machines->first().Id;
    qint32 point = 0;
    if (!AddPoint(db, machine, QStringLiteral("Lube oil pressure"), point, 1))
        return false;
    ManualPointSettingsWrite settings;
    settings.UnitStr = QStringLiteral("bar");
    settings.AHiD = 6;
    settings.AHiW = 5;
    settings.RangeHI = 10;
    settings.ProcessFlag = 1;
    SaveManualPointSettings(db, point, settings);
    const double now = DateTimeToSerial(QDateTime::currentDateTime());
    for (int day = 1; day <= 5; ++day)
        SaveManualValue(db, point, 3.5f + 0.25f * float(day), now - 7 * day, now - 7 * day);

    // The start-up notice and tip would cover the window.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && (WindowClassName(w) == "frmBetaRelease" || WindowClassName(w) == "frmTip"))
            w->close();
    auto *window = new frmMETransfer;
    window->resize(760, 520);
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(window);
    else
        window->setParent(main);
    window->show();
    for (const QString &key : {QStringLiteral("I%1").arg(plants->first().Id), QStringLiteral("M%1").arg(machine),
                               QStringLiteral("H%1").arg(point)}) {
        QTreeWidgetItem *item = FindTreeNode(window->tvTreeView, key);
        if (!item)
            return false;
        window->tvTreeView->setCurrentItem(item);
        window->NodeSelected();
        item->setExpanded(true);
    }
    for (const char k : QByteArray("4.75"))
        window->PressKey(KeypadKeyOf(QLatin1Char(k)));
    return grab(paths.first());
}
