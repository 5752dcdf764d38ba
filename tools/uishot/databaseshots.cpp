// The database windows for the screenshot tool: the change window with a
// second registration (an empty measurement file made once beside the
// demonstration database), the creation wizard's summary page, and the
// registration window with the add window after a connection test.
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/registrations.h"
#include "database/upgradeaccess.h"
#include "database/ui/frmAddDatabase.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmCreateDatabase.h"
#include "database/ui/frmRegister.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringList>

#include <functional>

bool GrabDatabaseWindows(QWidget *main, const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.size() < 2)
        return false;
    const QString second = QFileInfo(DemoDatabasePath()).absolutePath() + QStringLiteral("/PlantNorth.ov3");
    if (!QFileInfo::exists(second)) {
        if (!CreateAccessDatabase(second))
            return false;
        UpgradeAccessSchema(second);
    }
    WriteRegistration(*CurrentDatabase.SettingsDatabase, QStringLiteral("Plant North"), 4, second,
                      QStringLiteral("MS Access"));
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w != main && w->isVisible())
            w->close();
    }
    bool ok = true;
    {
        frmChangeBase change(main);
        change.show();
        change.move(main->geometry().left() + 120, main->geometry().top() + 120);
        ok = grab(paths.at(0)) && ok;
    }
    {
        frmCreateDatabase wizard(main);
        wizard.show();
        wizard.move(main->geometry().left() + 120, main->geometry().top() + 120);
        if (wizard.CurrentPage == 1)
            wizard.cmdNext_Click();
        wizard.cmdNext_Click();
        wizard.txtDBName->setText(QStringLiteral("PlantSouth"));
        wizard.txtAlias->setText(QStringLiteral("Plant South"));
        wizard.cmdNext_Click();
        ok = wizard.CurrentPage == 4 && grab(paths.at(1)) && ok;
    }
    if (paths.size() > 2) {
        frmRegister registration(main);
        registration.Form_Load();
        registration.show();
        registration.move(main->geometry().left() + 80, main->geometry().top() + 80);
        frmAddDatabase add(&registration);
        add.show();
        add.move(main->geometry().left() + 200, main->geometry().top() + 220);
        add.Text2->setText(second);
        add.TT_Click();
        ok = grab(paths.at(2)) && ok;
    }
    return ok;
}
