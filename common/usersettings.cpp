/*
 * Reads and writes the per-user settings as typed values on top of a store that holds only text.
 * The templates Get and Stored fetch the text through StoredText and pass it to the ParseSetting
 * overload of the key's type; an empty result makes Get fall back to the row's default. Set goes
 * the other way through FormatSetting and Write, which announces the change. Window places bypass
 * the typed rows: their keys are built from window names and read with StoredInt.
 */
#include "common/usersettings.h"

#include "common/inisettings.h"
#include "common/settingsstore.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// The whole text as a finite number with a decimal point, blanks at both ends allowed.
std::optional<double> DecimalNumber(QStringView text)
{
    bool ok = false;
    // The C locale reads the decimal point the same way whatever the user's language.
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Qt also accepts texts such as "inf" and "nan" as numbers; they are turned away here, so
    // range checks further on never meet them.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> WholeNumber(NumberText rule, QStringView text)
{
    switch (rule) {
    case NumberText::Integer: {
        // Whole values only; 2^53 keeps every 32-bit value exact.
        const auto v = DecimalNumber(text);
        // The size limit also protects the cast below, as converting a double too large for 64
        // bits is undefined.
        if (!v || *v != std::floor(*v) || std::fabs(*v) > 9007199254740992.0)
            return std::nullopt;
        return qint64(*v);
    }
    case NumberText::Leading: {
        const auto v = IniLeadingNumber(text);
        return v ? std::optional<qint64>(*v) : std::nullopt;
    }
    case NumberText::Rounded: {
        const auto v = IniWholeNumber32(text);
        return v ? std::optional<qint64>(*v) : std::nullopt;
    }
    }
    return std::nullopt;
}

// The names are part of the stored keys, so changing one loses the places users have already
// saved.
QString EdgeName(UserSettings::Edge edge)
{
    switch (edge) {
    case UserSettings::Edge::Left: return QStringLiteral("Left");
    case UserSettings::Edge::Top: return QStringLiteral("Top");
    case UserSettings::Edge::Width: return QStringLiteral("Width");
    case UserSettings::Edge::Height: break;
    }
    return QStringLiteral("Height");
}

const QString &PositionSection()
{
    static const QString section = QStringLiteral("Position");
    return section;
}

const QString &PlacementSection()
{
    static const QString section = QStringLiteral("WindowPlacement");
    return section;
}

// A place in the store: a whole number as QString::toInt reads it, or nullopt.
std::optional<int> StoredInt(const QString &section, const QString &key)
{
    const std::optional<QString> text = FindSetting(section, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    // Stricter than NumberText::Integer: "12.0" is no number here, though a WholeKey would read it
    // as 12.
    const int v = text->toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

// ------------------------------------------------------------------ the rules

std::optional<bool> ParseSetting(const FlagKey &key, QStringView text)
{
    // This rule compares the raw text, so "1.0" and " 1" are off. It always yields a value, which
    // leaves the default for a missing entry only.
    if (key.OnlyTextOne)
        return text == u"1";
    const auto v = WholeNumber(key.Rule, text);
    if (!v)
        return std::nullopt;
    return *v == 1;
}

std::optional<qint32> ParseSetting(const WholeKey &key, QStringView text)
{
    // The number stays 64 bits wide until it is known to fit. With a range of 1 to 10 and Clamp,
    // "15" gives 10; with 0 to 255 and Default, "300" gives nullopt and so the row's default.
    const auto v = WholeNumber(key.Rule, text);
    if (!v)
        return std::nullopt;
    if (*v >= key.Min && *v <= key.Max)
        return qint32(*v);
    if (key.Outside == OutOfRange::Clamp)
        return qint32(std::clamp<qint64>(*v, key.Min, key.Max));
    return std::nullopt;
}

std::optional<double> ParseSetting(const NumberKey &key, QStringView text)
{
    const auto v = DecimalNumber(text);
    if (!v || *v < key.Min || *v > key.Max)
        return std::nullopt;
    return v;
}

// Any stored text is a value, so an empty entry reads as empty and does not bring back the
// default.
std::optional<QString> ParseSetting(const TextKey &key, QStringView text)
{
    return key.Trimmed ? text.trimmed().toString() : text.toString();
}

std::optional<quint32> ParseSetting(const ColourKey &, QStringView text)
{
    // The signed text the colour dialogs write, or an unsigned one.
    const auto v = WholeNumber(NumberText::Integer, text);
    if (!v || *v < std::numeric_limits<qint32>::min() || *v > std::numeric_limits<quint32>::max())
        return std::nullopt;
    // The cast wraps modulo 2^32, so "-2147483633" and "2147483663" both give 0x8000000F.
    return quint32(*v);
}

std::optional<UnitSystem> ParseSetting(const UnitSystemKey &, QStringView text)
{
    const auto v = DecimalNumber(text);
    if (!v)
        return std::nullopt;
    // Fractions count too: "0.5" is imperial.
    return *v == 0 ? UnitSystem::Metric : UnitSystem::Imperial;
}

std::optional<int> ParseChoice(int count, QStringView text)
{
    const auto v = WholeNumber(NumberText::Integer, text);
    // The bound is what lets the ChoiceKey template cast the number to its enum: with three
    // choices "2" is accepted and "3" is not.
    if (!v || *v < 0 || *v >= count)
        return std::nullopt;
    return int(*v);
}

QString FormatSetting(const FlagKey &, bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString FormatSetting(const WholeKey &, qint32 value)
{
    return QString::number(value);
}

QString FormatSetting(const NumberKey &, double value)
{
    // Writes the shortest text that reads back as exactly the same double, with a decimal point as
    // DecimalNumber expects.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString FormatSetting(const TextKey &, const QString &value)
{
    return value;
}

QString FormatSetting(const ColourKey &, quint32 value)
{
    // Written signed, the form the reader turns back by wrapping: 0x8000000F is stored as
    // "-2147483633".
    return QString::number(qint32(value));
}

QString FormatSetting(const UnitSystemKey &, UnitSystem value)
{
    return value == UnitSystem::Metric ? QStringLiteral("0") : QStringLiteral("1");
}

// ------------------------------------------------------------------ the facade

UserSettings &UserSettings::Instance()
{
    // Built on first use and shared by all callers, so a receiver connected to Changed hears of
    // writes made anywhere in the program.
    static UserSettings settings;
    return settings;
}

std::optional<QString> UserSettings::StoredText(const SettingKey &key) const
{
    return FindSetting(QString::fromUtf8(key.Section), QString::fromUtf8(key.Name));
}

bool UserSettings::IsStored(const SettingKey &key) const
{
    return StoredText(key).has_value();
}

bool UserSettings::Write(const SettingKey &key, const QString &text)
{
    if (!TrySaveSetting(QString::fromUtf8(key.Section), QString::fromUtf8(key.Name), text))
        return false;
    // Sent only after a successful write, even when the text is the same as before. Receivers get
    // the address of the caller's key, so it must outlive any queued delivery, as the UserKey rows
    // do. MainCursorMove and MainCursorMoveByte name one entry from two addresses, so the address
    // alone does not identify an entry.
    emit Changed(&key);
    return true;
}

int UserSettings::PositionTwips(const QString &window, Edge edge, int defaultTwips) const
{
    return StoredInt(PositionSection(), window + EdgeName(edge)).value_or(defaultTwips);
}

bool UserSettings::SetPositionTwips(const QString &window, Edge edge, int twips)
{
    return TrySaveSetting(PositionSection(), window + EdgeName(edge), QString::number(twips));
}

int UserSettings::ColumnTwips(const QString &window, int column, int defaultTwips) const
{
    // Column 3 of a window is stored under the window's name followed by "Col3", in the same
    // section as its edges.
    return StoredInt(PositionSection(), window + QStringLiteral("Col") + QString::number(column))
        .value_or(defaultTwips);
}

bool UserSettings::SetColumnTwips(const QString &window, int column, int twips)
{
    return TrySaveSetting(PositionSection(), window + QStringLiteral("Col") + QString::number(column),
                          QString::number(twips));
}

std::optional<int> UserSettings::GroupPositionTwips(const QString &group, const QString &window, Edge edge) const
{
    return StoredInt(group, window + EdgeName(edge));
}

bool UserSettings::SetGroupPositionTwips(const QString &group, const QString &window, Edge edge, int twips)
{
    return TrySaveSetting(group, window + EdgeName(edge), QString::number(twips));
}

bool UserSettings::GroupMemberShown(const QString &group, const QString &window, bool defaultShown) const
{
    const std::optional<int> stored = StoredInt(group, window);
    // A stored number other than 1 means hidden; a missing entry or one that is no whole number
    // gives the default.
    return stored ? *stored == 1 : defaultShown;
}

bool UserSettings::SetGroupMemberShown(const QString &group, const QString &window, bool shown)
{
    return TrySaveSetting(group, window, shown ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<UserSettings::Placement> UserSettings::WindowPlacement(const QString &window) const
{
    const QString &section = PlacementSection();
    const auto left = StoredInt(section, window + EdgeName(Edge::Left));
    const auto top = StoredInt(section, window + EdgeName(Edge::Top));
    const auto width = StoredInt(section, window + EdgeName(Edge::Width));
    const auto height = StoredInt(section, window + EdgeName(Edge::Height));
    // One missing or unreadable number discards the whole place, so a window never gets a
    // rectangle mixed from stored and default edges.
    if (!left || !top || !width || !height)
        return std::nullopt;
    Placement p;
    p.Normal = QRect(*left, *top, *width, *height);
    // A missing entry compares unequal to "1" and so means not maximised.
    p.Maximized = FindSetting(section, window + QStringLiteral("Maximized")) == QLatin1String("1");
    return p;
}

bool UserSettings::SetWindowPlacement(const QString &window, const Placement &placement)
{
    const QString &section = PlacementSection();
    const QRect &r = placement.Normal;
    bool ok = TrySaveSetting(section, window + EdgeName(Edge::Left), QString::number(r.x()));
    // The write stands before `&& ok` so that it still runs after an earlier one failed. Nothing
    // is rolled back: a false result can leave new and old numbers side by side.
    ok = TrySaveSetting(section, window + EdgeName(Edge::Top), QString::number(r.y())) && ok;
    ok = TrySaveSetting(section, window + EdgeName(Edge::Width), QString::number(r.width())) && ok;
    ok = TrySaveSetting(section, window + EdgeName(Edge::Height), QString::number(r.height())) && ok;
    ok = TrySaveSetting(section, window + QStringLiteral("Maximized"),
                        placement.Maximized ? QStringLiteral("1") : QStringLiteral("0")) &&
         ok;
    return ok;
}
