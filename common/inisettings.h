#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

class IniDocument;

// The program's INI file "Orvanta.ini" in the program folder: the settings
// that apply to every user of the installation. Every reader goes through
// the reading rule of ReadIniValue (common/ini.h): a missing file, section or
// key gives the reader's default, a key present with nothing after "=" gives
// the empty text, values are cut to 254 characters and trimmed.

// Full path of "Orvanta.ini" in the program folder.
QString ProgramIniFile();

// One key of the program's INI file, through the reading rule.
QString ReadIni(const QString &section, const QString &key, const QString &defaultValue);

// Writes one key into the program's INI file (other lines kept). Returns false
// when nothing was written.
bool WriteIni(const QString &section, const QString &key, const QString &value);

// The number a text begins with: leading blanks skipped, then an optional
// sign, digits with an optional "." and fraction, and an optional exponent
// ("2.5x" gives 2.5, "-3" gives -3); a text that does not begin with a number
// gives 0.
double LeadingNumberValue(QStringView text);

// "Leading number": LeadingNumberValue rounded to the nearest 32-bit whole
// number, halves to the even neighbour (2.5 gives 2, 3.5 gives 4); nullopt
// when the value lies outside the 32-bit range.
std::optional<qint32> IniLeadingNumber(QStringView text);

// "Whole number": the whole text (blanks at both ends allowed) as a number,
// rounded halves to even, in the range of a 16-bit (IniWholeNumber) or 32-bit
// (IniWholeNumber32) integer; nullopt for a text that is not a number
// (empty, letters, "7x") or a value outside the range.
std::optional<qint16> IniWholeNumber(QStringView text);
std::optional<qint32> IniWholeNumber32(QStringView text);

// Writes the first-run INI file at `path` (replacing any file there): the 49
// lines of the first run, each ended by CR LF; "Language=" takes the current
// MessageTable().Language (0 on the first run) and "MessageOrv=" the program
// folder followed by "/" and the message table's file name (MessageTableFileName,
// common/messages.h). Mode 0600 (the file's "SQL" section holds the database
// login). Returns false when the file cannot be written, with the system's
// reason in `why` when given.
bool WriteDefaultIni(const QString &path, QString *why = nullptr);

// The lines WriteDefaultIni writes, without their line ends.
QStringList DefaultIniLines();

// Loads the INI fields of ProgramSettings (common/programsettings.h) and the
// database login from the program's INI file, and the per-user counts of
// section "Spectrum" from the settings store. A missing file or key gives the
// defaults; widths and counts above their bounds are loaded as the bound;
// nothing is shown.
void ReadIniSettings();
// The same from a document already read, for the INI part.
void ReadIniSettings(const IniDocument &ini);

// The database login for SQL Server and Oracle connections (INI "SQL", "PSW",
// blanks removed; empty when missing or empty: the connection code then uses
// the installation's standard login). Filled by ReadIniSettings. A secret:
// never log or show it.
QString DatabaseLogin();

// The plot selection of a new trend window from INI "Trends", "Plot"
// (default "1"): 1 gives 0 (overall value), 2 gives 3 (overall value and
// bearing condition), 3 gives 6 (all three), 4 gives 5 (bearing condition and
// envelope), 5 gives 2 (envelope); anything else 0.
qint16 DefaultTrendPlotKind();

// The serial speeds the balancer and route links accept in "SettingComPX",
// and the settings text ReadIniSettings makes of a stored speed text ("9600"
// gives "9600,N,8,1"; any other text "57600,N,8,1").
QString SerialSettingsFromSpeed(const QString &speedText);

// The program version stored in INI section "Version" ("Major", "Minor",
// "Revision", default 0 each; a text that is not a number counts as 0).
struct StoredVersion
{
    qint32 Major = 0;
    qint32 Minor = 0;
    qint32 Revision = 0;
};
StoredVersion ReadStoredVersion();

// True when the stored version counts as older than the running program's:
// its major number is less, or else its minor number is less, or else its
// revision number is less (compared rank by rank with "less than", so a
// stored 4.0.0 is older than a program 3.5.0).
bool StoredVersionIsOlder(const StoredVersion &stored, qint32 major, qint32 minor, qint32 revision);
