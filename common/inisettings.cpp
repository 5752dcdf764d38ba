#include "common/inisettings.h"

#include "common/ini.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/usersettings.h"

#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

QString &databaseLogin()
{
    static QString login;
    return login;
}

bool isSettingBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Length of the number at `text[start]` (sign, digits, fraction, exponent),
// 0 when none stands there.
qsizetype numberLength(QStringView text, qsizetype start)
{
    qsizetype i = start;
    const qsizetype n = text.size();
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && isDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i - start;
}

template <typename Int>
std::optional<Int> roundToInt(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value);
    if (rounded < double(std::numeric_limits<Int>::min()) || rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return Int(rounded);
}

template <typename Int>
std::optional<Int> wholeNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSettingBlank(text[begin]))
        ++begin;
    while (end > begin && isSettingBlank(text[end - 1]))
        --end;
    const QStringView body = text.mid(begin, end - begin);
    if (body.isEmpty() || numberLength(body, 0) != body.size())
        return std::nullopt;
    bool ok = false;
    const double value = body.toString().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return roundToInt<Int>(value);
}

// A leading-number key with an upper bound; a value outside the 32-bit range
// leaves the field's default.
qint32 boundedLeading(const IniDocument &ini, const char *section, const char *key, qint32 defaultValue,
                      qint32 bound)
{
    const QString text = ReadIniValue(ini, QLatin1String(section), QLatin1String(key), QString::number(defaultValue));
    const qint32 value = IniLeadingNumber(text).value_or(defaultValue);
    return std::min(value, bound);
}

bool flagKey(const IniDocument &ini, const char *section, const char *key)
{
    const QString text = ReadIniValue(ini, QLatin1String(section), QLatin1String(key), QStringLiteral("0"));
    return IniWholeNumber(text).value_or(0) == 1;
}

} // namespace

QString ProgramIniFile()
{
    return ProgramFile(QStringLiteral("Orvanta.ini"));
}

QString ReadIni(const QString &section, const QString &key, const QString &defaultValue)
{
    return ReadIniValue(section, key, defaultValue, ProgramIniFile());
}

bool WriteIni(const QString &section, const QString &key, const QString &value)
{
    return WriteIniValue(section, key, value, ProgramIniFile());
}

double LeadingNumberValue(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isSettingBlank(text[start]))
        ++start;
    const qsizetype length = numberLength(text, start);
    if (length == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, length).toString().toDouble(&ok);
    if (ok)
        return value;
    // Only an exponent beyond the range of a double fails here.
    return text.mid(start, 1) == QLatin1String("-") ? -std::numeric_limits<double>::infinity()
                                                     : std::numeric_limits<double>::infinity();
}

std::optional<qint32> IniLeadingNumber(QStringView text)
{
    return roundToInt<qint32>(LeadingNumberValue(text));
}

std::optional<qint16> IniWholeNumber(QStringView text)
{
    return wholeNumber<qint16>(text);
}

std::optional<qint32> IniWholeNumber32(QStringView text)
{
    return wholeNumber<qint32>(text);
}

QStringList DefaultIniLines()
{
    const QString language = QString::number(MessageTable().Language);
    const QString messageFile = ProgramFolder() + QLatin1Char('/') + MessageTableFileName();
    QStringList lines{
        QStringLiteral("[General]"),
        QStringLiteral("Language=") + language,
        QStringLiteral("MessageOrv=") + messageFile,
        QStringLiteral("TranslateMode=0"),
        QStringLiteral("; TranslateMode=0 Un-translated message will be shown in English"),
        QStringLiteral("; TranslateMode=1 Un-translated message will be shown as #NoMessage = Message in English"),
        QStringLiteral("; TranslateMode=2 Un-translated message can be edited on fly"),
        QString(),
        QStringLiteral("SettingComPX = 57600"),
        QString(),
        QStringLiteral("[Trends]"),
        QStringLiteral("Buffer=24"),
        QStringLiteral("OverallLineWidth=2"),
        QStringLiteral("BCLineWidth=2"),
        QString(),
        QStringLiteral("[Spectrum]"),
        QStringLiteral("LineWidth=1"),
        QStringLiteral("MainCursorWidth=1"),
        QStringLiteral("MainCursorType=0"),
        QString(),
        QStringLiteral("[ShaftSpeed]"),
        QStringLiteral("HarmonicsNos=10"),
        QString(),
    };
    for (const char *section : {"Bearing", "Belt", "Gear", "Multiply"}) {
        lines << QLatin1Char('[') + QLatin1String(section) + QLatin1Char(']') << QStringLiteral("HarmonicsNos=10")
              << QStringLiteral("SideBandsNos=3") << QString();
    }
    lines << QStringLiteral("[ElectricalMotor]") << QStringLiteral("HarmonicsNos=10")
          << QStringLiteral("SideBandsLFNos=3") << QString() << QStringLiteral("[Default Instrument]")
          << QStringLiteral("Type = 0") << QString() << QStringLiteral("[SQL]") << QStringLiteral("PSW = ")
          << QString();
    return lines;
}

bool WriteDefaultIni(const QString &path, QString *why)
{
    QByteArray bytes;
    for (const QString &line : DefaultIniLines())
        bytes += line.toUtf8() + "\r\n";
    QSaveFile file(path);
    const auto fail = [&file, why] {
        if (why)
            *why = file.errorString();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail();
    }
    return file.commit() || fail();
}

QString SerialSettingsFromSpeed(const QString &speedText)
{
    static const QStringList speeds{QStringLiteral("2400"),  QStringLiteral("4800"),   QStringLiteral("9600"),
                                    QStringLiteral("19200"), QStringLiteral("38400"),  QStringLiteral("56000"),
                                    QStringLiteral("57600"), QStringLiteral("128000"), QStringLiteral("256000")};
    const QString speed = speedText.trimmed();
    return (speeds.contains(speed) ? speed : QStringLiteral("57600")) + QStringLiteral(",N,8,1");
}

void ReadIniSettings(const IniDocument &ini)
{
    ProgramSettingsRecord &p = ProgramSettings;

    QString login = ReadIniValue(ini, QStringLiteral("SQL"), QStringLiteral("PSW"), QString());
    login.remove(QChar(0));
    databaseLogin() = login.trimmed();

    const QString type = ReadIniValue(ini, QStringLiteral("Default Instrument"), QStringLiteral("Type"),
                                      QStringLiteral("0"));
    p.DefaultInstrument = IniWholeNumber(type).value_or(0);

    p.OverallLineWidth = boundedLeading(ini, "Trends", "OverallLineWidth", 2, MaxTrendLineWidth);
    p.BCLineWidth = boundedLeading(ini, "Trends", "BCLineWidth", 2, MaxTrendLineWidth);
    p.LineWidth = boundedLeading(ini, "Spectrum", "LineWidth", 1, MaxLineWidth);
    p.MainCursorWidth = boundedLeading(ini, "Spectrum", "MainCursorWidth", 1, MaxMainCursorWidth);
    p.MainCursorType = boundedLeading(ini, "Spectrum", "MainCursorType", 0, MaxMainCursorType);
    p.ShaftSpeedHarmonics = boundedLeading(ini, "ShaftSpeed", "HarmonicsNos", 10, MaxHarmonics);
    p.BearingHarmonics = boundedLeading(ini, "Bearing", "HarmonicsNos", 10, MaxHarmonics);
    p.BearingSidebands = boundedLeading(ini, "Bearing", "SideBandsNos", 3, MaxSidebands);
    p.BeltHarmonics = boundedLeading(ini, "Belt", "HarmonicsNos", 10, MaxHarmonics);
    p.BeltSidebands = boundedLeading(ini, "Belt", "SideBandsNos", 3, MaxSidebands);
    p.GearHarmonics = boundedLeading(ini, "Gear", "HarmonicsNos", 10, MaxHarmonics);
    p.GearSidebands = boundedLeading(ini, "Gear", "SideBandsNos", 3, MaxSidebands);
    p.MultiplyHarmonics = boundedLeading(ini, "Multiply", "HarmonicsNos", 10, MaxHarmonics);
    p.MultiplySidebands = boundedLeading(ini, "Multiply", "SideBandsNos", 3, MaxSidebands);
    p.MotorHarmonics = boundedLeading(ini, "ElectricalMotor", "HarmonicsNos", 10, MaxHarmonics);
    p.MotorLineSidebands = boundedLeading(ini, "ElectricalMotor", "SideBandsLFNos", 3, MaxSidebands);

    p.SerialSettings = SerialSettingsFromSpeed(
        ReadIniValue(ini, QStringLiteral("General"), QStringLiteral("SettingComPX"), QStringLiteral("57600")));

    // The per-user counts of the spectrum window's defect-frequency toolbox.
    const UserSettings &user = UserSettings::Instance();
    p.NoSideBear = user.Get(UserKey::NoSideBear);
    p.NoSideElect = user.Get(UserKey::NoSideElect);
    p.NoSideBelt = user.Get(UserKey::NoSideBelt);
    p.NoSideMult = user.Get(UserKey::NoSideMult);
    p.NoSideGear = user.Get(UserKey::NoSideGear);
    p.NoHarmShaft = user.Get(UserKey::NoHarmShaft);
    p.NoHarmBear = user.Get(UserKey::NoHarmBear);
    p.NoHarmElect = user.Get(UserKey::NoHarmElect);
    p.NoHarmBelt = user.Get(UserKey::NoHarmBelt);
    p.NoHarmMult = user.Get(UserKey::NoHarmMult);
    p.NoHarmGear = user.Get(UserKey::NoHarmGear);

    p.LiveAlarmChange = flagKey(ini, "Trends", "Alarm");
    p.SmallFaultFont = flagKey(ini, "Spectrum", "FaultFont");
    p.UnitOnRight = flagKey(ini, "Spectrum", "UnitOnRight");
}

void ReadIniSettings()
{
    IniDocument ini;
    if (!ini.load(ProgramIniFile()))
        ini = IniDocument();
    ReadIniSettings(ini);
}

QString DatabaseLogin()
{
    return databaseLogin();
}

qint16 DefaultTrendPlotKind()
{
    const qint16 plot = IniWholeNumber(ReadIni(QStringLiteral("Trends"), QStringLiteral("Plot"), QStringLiteral("1")))
                            .value_or(1);
    switch (plot) {
    case 2: return 3;
    case 3: return 6;
    case 4: return 5;
    case 5: return 2;
    default: return 0;
    }
}

StoredVersion ReadStoredVersion()
{
    IniDocument ini;
    if (!ini.load(ProgramIniFile()))
        ini = IniDocument();
    auto number = [&ini](const char *key) {
        return IniLeadingNumber(ReadIniValue(ini, QStringLiteral("Version"), QLatin1String(key), QStringLiteral("0")))
            .value_or(0);
    };
    return StoredVersion{number("Major"), number("Minor"), number("Revision")};
}

bool StoredVersionIsOlder(const StoredVersion &stored, qint32 major, qint32 minor, qint32 revision)
{
    return stored.Major < major || stored.Minor < minor || stored.Revision < revision;
}
