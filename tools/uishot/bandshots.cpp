// The band pictures of orv_uishot: the band view with the band list of the
// demonstration pump's drive end, and the trend of one of its bands.

#include "app/application.h"
#include "app/ui/frmmain.h"
#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/hierarchyrecords.h"
#include "database/narrowband.h"
#include "database/ui/hierarchytreewidget.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "trend/ui/frmbandlist.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmbandview.h"
#include "trend/ui/trendwindows.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <functional>
#include <optional>

// The pump's drive end (horizontal), its path in `path`, given its bands: the
// shaft speed, its harmonics and the bearing. None when it is not found or its
// bands are not saved.
std::optional<qint32> PumpDirectionWithBands(DirectionPath &path)
{
    DbConnection &db = *CurrentDatabase.Connection;
    const auto direction =
        FindDirectionByNames(db, QStringLiteral("Cooling Water Pump"), QStringLiteral("Pump DE"), QStringLiteral("H"));
    if (!direction || !GetDirectionPath(db, *direction, path))
        return std::nullopt;
    NarrowBandSlots bands;
    const struct
    {
        const char *name;
        qint16 type;
        float multiply, gap, warning, danger;
    } defined[] = {{"1X", 1, 1, 2, 2.0f, 4.0f}, {"2X", 1, 2, 2, 1.0f, 2.0f}, {"3X", 1, 3, 2, 0.5f, 1.0f},
                   {"BPFO", 17, 1, 3, 0.3f, 0.6f}, {"BPFI", 16, 1, 3, 0.3f, 0.6f}};
    for (size_t i = 0; i < std::size(defined); ++i) {
        NarrowBandDefinition &b = bands[i];
        b.BandName = QLatin1String(defined[i].name);
        b.SpeedTypeID = defined[i].type;
        b.SpeedCalcID = 0;
        b.Multiply = defined[i].multiply;
        b.Gap = defined[i].gap;
        b.Warning = defined[i].warning;
        b.Danger = defined[i].danger;
        b.BandEnable = true;
    }
    if (!SaveNarrowBands(db, {*direction}, bands))
        return std::nullopt;
    return direction;
}

bool GrabBandWindows(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    DirectionPath path;
    const auto direction = paths.size() < 2 ? std::nullopt : PumpDirectionWithBands(path);
    if (!direction)
        return false;

    // The start-up notice and tip would cover the band view.
    CloseStartupNotices();
    RunCommand(QStringLiteral("ShowBandView"));
    frmBandView *view = frmBandView::Open();
    if (view == nullptr)
        return false;
    view->BandWindowArrangeFirstTime();
    QTreeWidget *tree = view->Tree();
    for (const QString &key : {QStringLiteral("I%1").arg(path.PlantID), QStringLiteral("M%1").arg(path.MachineID),
                               QStringLiteral("S%1").arg(path.PointID)}) {
        if (QTreeWidgetItem *item = FindTreeNode(tree, key)) {
            tree->setCurrentItem(item);
            item->setExpanded(true);
        }
    }
    bool ok = grab(paths.at(0));

    frmBandList *list = view->BandList();
    if (list == nullptr)
        return false;
    list->ClickRow(1);
    if (auto *frame = qobject_cast<QMdiSubWindow *>(list->parentWidget()))
        frame->setFocus();
    if (WindowOpener *opener = TheWindowOpener())
        opener->ShowAsChildWindow(list); // make it the active child
    RunCommand(QStringLiteral("ShowBandTrendFromList"));
    for (frmBandTrend *trend : OpenWindowsOf<frmBandTrend>()) {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(trend->parentWidget()))
            // Over the empty lower half of the band list (the notepad, a
            // window of its own, stands below the band view).
            frame->setGeometry(MainClientSize().width() / 2, MainClientSize().height() / 2,
                               MainClientSize().width() / 2, MainClientSize().height() / 2);
        trend->DrawGraph();
        trend->activateWindow();
    }
    ok = grab(paths.at(1)) && ok;
    return ok;
}
