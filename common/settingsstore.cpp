#include "common/settingsstore.h"

#include "common/programfolder.h"

#include <QSettings>

// Placeholder until the store on the INI reader/writer lands.
QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    QSettings s(SettingsStoreFile(), QSettings::IniFormat);
    return s.value(section + QLatin1Char('/') + key, defaultValue).toString();
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    QSettings s(SettingsStoreFile(), QSettings::IniFormat);
    s.setValue(section + QLatin1Char('/') + key, value);
}
