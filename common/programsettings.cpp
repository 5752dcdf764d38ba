/*
 * Holds the single ProgramSettings record and reads settings from the INI file and the per-user
 * store. ReadHierarchyNames writes into the record; the other readers go to ReadIni on each call
 * and return the value without storing it.
 */
#include "common/programsettings.h"

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/usersettings.h"

ProgramSettingsRecord ProgramSettings;

QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3").arg(ProgramVersionMajor).arg(ProgramVersionMinor).arg(ProgramVersionRevision);
}

void ReadHierarchyNames()
{
    const UserSettings &settings = UserSettings::Instance();
    // Looked up once, because it is the default of four names: a text "Dir" would give "DirX",
    // "DirY" and "DirZ".
    const QString direction = GetMessageText(QStringLiteral("NewDirection"), 141);
    HierarchyNamesRecord &names = ProgramSettings.HierarchyNames;
    names.Plant = settings.Stored(UserKey::NamePlant).value_or(GetMessageText(QStringLiteral("NewPlant"), 138));
    names.Machine = settings.Stored(UserKey::NameMachine).value_or(GetMessageText(QStringLiteral("NewMachine"), 139));
    names.Point = settings.Stored(UserKey::NamePoint).value_or(GetMessageText(QStringLiteral("NewPoint"), 140));
    names.Direction = settings.Stored(UserKey::NameDirection).value_or(direction);
    names.DirectionX = settings.Stored(UserKey::NameDirectionX).value_or(direction + QLatin1Char('X'));
    names.DirectionY = settings.Stored(UserKey::NameDirectionY).value_or(direction + QLatin1Char('Y'));
    names.DirectionZ = settings.Stored(UserKey::NameDirectionZ).value_or(direction + QLatin1Char('Z'));
}

std::optional<qint32> TrendBufferSetting()
{
    return IniWholeNumber32(ReadIni(QStringLiteral("Trends"), QStringLiteral("Buffer"), QStringLiteral("24")).trimmed());
}

bool NotepadAllNotesSetting()
{
    // Text that is no whole number gives nullopt, which does not equal 1, so the answer is false.
    return IniWholeNumber32(ReadIni(QStringLiteral("General"), QStringLiteral("Notepad"), QStringLiteral("0"))) == 1;
}

bool QuickRouteModeSetting()
{
    // Quick mode needs a stored 0; unreadable text compares unequal and gives false.
    return IniWholeNumber32(ReadIni(QStringLiteral("RouteMode"), QStringLiteral("Quick"), QStringLiteral("1"))) == 0;
}

QString MessageTableSetting(const QString &fallback)
{
    return ReadIni(QStringLiteral("General"), QStringLiteral("MessageOrv"), fallback).trimmed();
}
