// The K8 (or K9) card window for the screenshot tool: a card folder (mounted
// as a removable volume labelled "VADIZO8" or "VOVIZE9" through a VolumeQueries of folders)
// holding a two-channel and a triaxial spectra file and a damaged one, listed
// beside the demonstration database's tree opened at the cooling-water pump;
// then the information window of the first file.

#include "database/currentdatabase.h"
#include "database/hierarchylookup.h"
#include "database/ui/hierarchytreewidget.h"
#include "foldervolumes.h"
#include "instruments/k8/ui/frmK8MeasurementInfo.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "instruments/k9/ui/frmVOVIZE9_OFF_ROUTE_FROM_QM.h"
#include "measurementfilegenerator.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>

// The k9 flag picks the volume label, the file family and the window class; all later steps are
// the same for both collectors.
bool GrabK8Windows(const QStringList &paths, const std::function<bool(const QString &)> &grab, bool k9)
{
    if (paths.isEmpty())
        return false;
    QTemporaryDir folder;
    FolderVolumes volumes;
    const QString label = k9 ? QStringLiteral("VOVIZE9") : QStringLiteral("VADIZO8");
    const CollectorFamily family = k9 ? CollectorFamily::K9 : CollectorFamily::K8;
    const QString card = volumes.Add(folder.path() + QLatin1Char('/') + label, DriveTypeCode::Removable, label);
    GeneratedFile two = SpectraFile(family, 2, 800, 1024);
    two.Note = QStringLiteral("Pump DE after greasing");
    // No slash is added before SPECTRA, so the folder lies inside the card only if the path from
    // Add already ends in one.
    WriteGeneratedFile(card + QStringLiteral("SPECTRA"), QStringLiteral("SPEC0001.QM1"), BuildMeasurementFile(two));
    GeneratedFile tri = SpectraFile(family, 3, 1600, 0);
    // Moves the second file's time on by 1800 seconds, half an hour.
    tri.Seconds += 1800;
    WriteGeneratedFile(card + QStringLiteral("SPECTRA"), QStringLiteral("SPEC0002.QM1"), BuildMeasurementFile(tri));
    // Same content as the second file, but damaged in its length, so the card also holds a file
    // that is not valid.
    WriteGeneratedFile(card + QStringLiteral("SPECTRA"), QStringLiteral("SPEC0003.QM1"),
                       Damaged(BuildMeasurementFile(tri), FileDamage::WrongLength));

    // Both branches meet in a pointer to the K8 class, so the code below drives either window
    // through the K8 members.
    frmVADIZO8_OFF_ROUTE_FROM_QM *window = k9 ? new frmVOVIZE9_OFF_ROUTE_FROM_QM(nullptr, volumes)
                                              : new frmVADIZO8_OFF_ROUTE_FROM_QM(nullptr, volumes);
    window->resize(900, 600);
    window->Load();
    window->move(120, 100);
    const auto direction = FindDirectionByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                QStringLiteral("Pump DE"), QStringLiteral("H"));
    // Opens the tree level by level: nodes that appear during a pass are visited in the next one,
    // so plants come first and then their machines.
    for (int pass = 0; pass < 3; ++pass) {
        // The nodes are gathered before any is opened, so the iterator never walks a tree that
        // NodeAction is changing.
        QList<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItemIterator it(window->tvTreeView); *it; ++it)
            nodes << *it;
        for (QTreeWidgetItem *node : nodes) {
            const QString key = TreeNodeKeyOf(node);
            if (key.startsWith(QLatin1Char('I')) || key.startsWith(QLatin1Char('M'))) {
                window->tvTreeView->setCurrentItem(node);
                window->NodeAction();
                node->setExpanded(true);
            }
        }
    }
    // Comes after the passes because the direction's node must be in the tree to be found. Without
    // it the last opened node stays selected.
    if (direction)
        if (QTreeWidgetItem *node = FindTreeNode(window->tvTreeView, QStringLiteral("D%1").arg(*direction)))
            window->tvTreeView->setCurrentItem(node);
    window->ListView1->setCurrentItem(window->ListView1->topLevelItem(1));
    // Called once both the tree node and the list row, the second one counting from 0, are
    // selected.
    window->CheckButtonTransfer();
    bool ok = grab(paths.at(0));
    if (paths.size() > 1) {
        window->cmdFileInfo_Click();
        // With no information window open the move is skipped, and the picture is taken all the
        // same.
        if (frmK8MeasurementInfo *info = frmK8MeasurementInfo::Existing())
            info->move(560, 160);
        ok = grab(paths.at(1)) && ok;
    }
    // Closed while the card folder and its volumes still exist; both go when the function returns.
    window->close();
    return ok;
}
