#include "common/programsettings.h"

#include "common/messages.h"
#include "common/settingsstore.h"

ProgramSettingsRecord ProgramSettings;

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
}

void ReadHierarchyNames()
{
    const QString section = QStringLiteral("Names");
    const QString direction = GetMessageText(QStringLiteral("NewDirection"), 141);
    HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
    names.Plant = GetSetting(section, QStringLiteral("Plant"), GetMessageText(QStringLiteral("NewPlant"), 138));
    names.Machine = GetSetting(section, QStringLiteral("Machine"), GetMessageText(QStringLiteral("NewMachine"), 139));
    names.Point = GetSetting(section, QStringLiteral("Point"), GetMessageText(QStringLiteral("NewPoint"), 140));
    names.Direction = GetSetting(section, QStringLiteral("Direction"), direction);
    names.DirectionX = GetSetting(section, QStringLiteral("DirectionX"), direction + QLatin1Char('X'));
    names.DirectionY = GetSetting(section, QStringLiteral("DirectionY"), direction + QLatin1Char('Y'));
    names.DirectionZ = GetSetting(section, QStringLiteral("DirectionZ"), direction + QLatin1Char('Z'));
}
