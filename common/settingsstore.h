#pragma once

#include <QString>

// The per-user settings store (application "Orvanta"): an INI file at
// SettingsStoreFile(). Section and key names compare without regard to case
// ("OrvDatabaseId" and "OrvDatabaseID" are one entry). Values are texts;
// a missing entry gives `defaultValue`. Nothing is ever deleted.
QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);
