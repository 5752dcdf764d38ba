#pragma once

#include <QString>

#include <optional>

// The per-user settings store (application "Orvanta"): an INI file at
// SettingsStoreFile(), written by the INI writer of common/ini.h (mode 0600,
// through a temporary file). Section and key names compare without regard to
// case ("OrvDatabaseId" and "OrvDatabaseID" are one entry). Values are texts
// and come back exactly as they were saved, blanks, quotes and line breaks
// included, with no length limit; a stored empty text is returned as it is.
// A missing entry gives `defaultValue`. Nothing is ever deleted.
//
// The program reads and writes the store through the typed settings of
// common/usersettings.h, which name every section and key; these raw texts
// serve that facade and tests.
QString GetSetting(const QString &section, const QString &key, const QString &defaultValue = QString());
void SaveSetting(const QString &section, const QString &key, const QString &value);

// The stored text of an entry; nullopt when the store holds no such entry (or
// cannot be read).
std::optional<QString> FindSetting(const QString &section, const QString &key);

// As SaveSetting; false when nothing was written (an empty name, a name with a
// line break, "]" in a section or "=" in a key; a store that cannot be read
// or written). The store is left as it was then.
bool TrySaveSetting(const QString &section, const QString &key, const QString &value);

// The text with \\, \", newline, carriage return and tab written as their
// backslash escapes, as a C++ or store literal spells them.
QString BackslashEscaped(const QString &value);

// How a value stands in the store file: unchanged when it reads back alike,
// otherwise in double quotes with \\, \", \n, \r and \t escapes.
QString EncodeSettingValue(const QString &value);
QString DecodeSettingValue(const QString &stored);
