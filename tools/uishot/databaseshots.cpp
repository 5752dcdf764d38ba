// The database windows for the screenshot tool: the change window with a
// second registration (an empty measurement file made once beside the
// demonstration database), the creation wizard's summary page, and the
// registration window with the add window after a connection test; the
// maintenance window in route mode and the machine exchange with a machine
// placed.
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/registrations.h"
#include "database/upgradeaccess.h"
#include "database/ui/frmAddDatabase.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmCreateDatabase.h"
#include "database/ui/frmMaintenance.h"
#include "database/ui/frmMoveDatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/frmRegister.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include <functional>

bool GrabDatabaseWindows(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    // The first two pictures are required; the third to fifth are taken only when their paths are
    // given.
    if (paths.size() < 2)
        return false;
    const QString second = QFileInfo(DemoDatabasePath()).absolutePath() + QStringLiteral("/PlantNorth.ov3");
    // A file left by an earlier run is reused as it is: creation and schema upgrade happen only
    // when it is absent. The registration below is written on every run.
    if (!QFileInfo::exists(second)) {
        if (!CreateAccessDatabase(second))
            return false;
        UpgradeAccessSchema(second);
    }
    WriteRegistration(*CurrentDatabase.SettingsDatabase, QStringLiteral("Plant North"), 4, second,
                      QStringLiteral("MS Access"));
    // The pictures should hold one window each, so other visible top-level windows are closed
    // first; the main window stays as the background.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != main && w->isVisible())
            w->close();
    }
    bool ok = true;
    {
        // Shown with show() rather than run modally, so control comes straight back for the grab.
        // The end of the block destroys the window, which keeps it out of the next picture.
        frmChangeBase change(main);
        change.show();
        change.move(main->geometry().left() + 120, main->geometry().top() + 120);
        ok = grab(paths.at(0)) && ok;
    }
    {
        frmCreateDatabase wizard(main);
        wizard.show();
        wizard.move(main->geometry().left() + 120, main->geometry().top() + 120);
        // The wizard may open on page 1 or already past it. From page 1 this extra step leads to
        // page 2, so that the clicks below go on to 3 and, with the names filled in, to 4.
        if (wizard.CurrentPage == 1)
            wizard.cmdNext_Click();
        wizard.cmdNext_Click();
        wizard.txtDBName->setText(QStringLiteral("PlantSouth"));
        wizard.txtAlias->setText(QStringLiteral("Plant South"));
        wizard.cmdNext_Click();
        // The page is checked before the grab: if a step was refused, no picture is written and
        // the result is false.
        ok = wizard.CurrentPage == 4 && grab(paths.at(1)) && ok;
    }
    if (paths.size() > 2) {
        frmRegister registration(main);
        registration.Form_Load();
        registration.show();
        registration.move(main->geometry().left() + 80, main->geometry().top() + 80);
        // Declared after its parent, so it is destroyed first and has left the parent's child list
        // by the time the parent deletes its children.
        frmAddDatabase add(&registration);
        add.show();
        add.move(main->geometry().left() + 200, main->geometry().top() + 220);
        // Points the connection test at the second database, which exists by now.
        add.Text2->setText(second);
        add.TT_Click();
        ok = grab(paths.at(2)) && ok;
    }
    if (paths.size() > 3) {
        frmMaintenance maintenance(main);
        maintenance.show();
        maintenance.move(main->geometry().left() + 120, main->geometry().top() + 80);
        maintenance.Option1_Click(2);
        ok = grab(paths.at(3)) && ok;
    }
    if (paths.size() > 4) {
        frmMoveDatabase exchange(main);
        exchange.show();
        exchange.move(main->geometry().left() + 60, main->geometry().top() + 60);
        // Source and destination are both the open database, found by its register number. Each
        // click handler is called by hand after its box is set.
        exchange.cmbSource->setCurrentIndex(exchange.cmbSource->findData(CurrentDatabase.RegisterID));
        exchange.cmbSource_Click();
        exchange.cmbDestination->setCurrentIndex(exchange.cmbDestination->findData(CurrentDatabase.RegisterID));
        exchange.cmbDestination_Click();
        // Selects the first plant under the root in both trees; a tree without one keeps its
        // current item.
        for (QTreeWidget *tree : {exchange.tvTreeSource, exchange.tvTreeDestination}) {
            if (QTreeWidgetItem *root = tree->topLevelItem(0); root && root->childCount() > 0)
                tree->setCurrentItem(root->child(0));
        }
        exchange.tvTreeSource_NodeClick();
        exchange.tvTreeDestination_NodeClick();
        // Looked at only after the node click above has run for the plant. The source moves down
        // to the plant's first machine while the destination stays on the plant, so a machine is
        // moved onto a plant.
        if (QTreeWidgetItem *plant = exchange.tvTreeSource->currentItem(); plant && plant->childCount() > 0)
            exchange.tvTreeSource->setCurrentItem(plant->child(0));
        // Brings the buttons in line with the new selection before the move is clicked.
        exchange.RefreshButoane();
        exchange.cmdMove_Click();
        ok = grab(paths.at(4)) && ok;
    }
    return ok;
}
