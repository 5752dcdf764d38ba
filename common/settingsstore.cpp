#include "common/settingsstore.h"

#include "common/ini.h"
#include "common/programfolder.h"

namespace {

bool needsQuotes(const QString &value)
{
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    if (value.front() == QLatin1Char('"'))
        return true;
    for (const QChar c : value) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return false;
}

} // namespace

QString BackslashEscaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '"': out += QLatin1String("\\\""); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default: out += c; break;
        }
    }
    return out;
}

QString EncodeSettingValue(const QString &value)
{
    if (!needsQuotes(value))
        return value;
    return QLatin1Char('"') + BackslashEscaped(value) + QLatin1Char('"');
}

QString DecodeSettingValue(const QString &stored)
{
    if (stored.size() < 2 || stored.front() != QLatin1Char('"') || stored.back() != QLatin1Char('"'))
        return stored;
    QString out;
    out.reserve(stored.size());
    const qsizetype end = stored.size() - 1;
    for (qsizetype i = 1; i < end; ++i) {
        const QChar c = stored[i];
        if (c != QLatin1Char('\\') || i + 1 >= end) {
            out += c;
            continue;
        }
        const QChar next = stored[++i];
        switch (next.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        default: out += next; break; // \\ and \" and anything else: the character itself
        }
    }
    return out;
}

std::optional<QString> FindSetting(const QString &section, const QString &key)
{
    IniDocument store;
    if (!store.load(SettingsStoreFile()))
        return std::nullopt;
    const auto stored = store.value(section, key);
    if (!stored)
        return std::nullopt;
    return DecodeSettingValue(*stored);
}

QString GetSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return FindSetting(section, key).value_or(defaultValue);
}

bool TrySaveSetting(const QString &section, const QString &key, const QString &value)
{
    const QString path = SettingsStoreFile();
    IniDocument store(QByteArrayLiteral("\n"));
    if (!store.load(path))
        return false;
    if (!store.setValue(section, key, EncodeSettingValue(value)))
        return false;
    return SaveIniDocument(store, path);
}

void SaveSetting(const QString &section, const QString &key, const QString &value)
{
    TrySaveSetting(section, key, value);
}
