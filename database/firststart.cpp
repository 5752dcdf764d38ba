#include "database/firststart.h"

#include "common/programfolder.h"
#include "common/usersettings.h"
#include "database/createdatabase.h"
#include "database/upgradeaccess.h"

#include <QDir>
#include <QFileInfo>

void PrepareTemplateDatabase()
{
    const QString path = ProgramFile(QStringLiteral("Template.tp8"));
    if (!QFileInfo::exists(path))
        CreateTemplateDatabase(path);
    UpgradeAccessSchema(path);
}

bool PrepareSettingsDatabase()
{
    const QString path = ProgramFile(QStringLiteral("Orvanta.dat"));
    if (QFileInfo::exists(path))
        return true;
    if (!CreateSettingsDatabase(path))
        return false;
    UserSettings::Instance().Set(UserKey::DatabaseId, 1);
    return true;
}

bool PrepareDemoDatabase()
{
    const QString path = DemoDatabasePath();
    if (QFileInfo::exists(path))
        return true;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    if (!CreateAccessDatabase(path))
        return false;
    UpgradeAccessSchema(path);
    return true;
}
