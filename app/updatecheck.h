#pragma once

#include <QString>
#include <QtGlobal>

// The rules of the update check: the version file "LastVersion.txt" that the
// update server keeps in "/OrvUPDATE", which service pack, revision and
// meter firmware it offers against what is installed, and the silent check
// at start-up.

// Server folders and files.
inline constexpr char kUpdateFolder[] = "/OrvUPDATE";
inline constexpr char kTipsFolder[] = "/OrvUPDATE/ORVANTA_TIPS";
inline constexpr char kServicePackFolder[] = "/OrvUPDATE/CD_IMAGE_ORVANTA/ServicePack/";
inline constexpr char kFirmwareFolder[] = "/OrvUPDATE/BRISEL";
inline constexpr char kVersionFileName[] = "LastVersion.txt";

// The version file as the check uses it (missing keys give the defaults).
struct UpdateVersionInfoRecord
{
    // Section "BRISEL".
    QString Last_Version = QStringLiteral("0");
    QString BIN_FileName = QStringLiteral("0");
    QString BIN_FileCRC = QStringLiteral("0");
    qint32 BIN_FileLenght = 100;
    // Section "ORVANTA". Last_SP without its "SP" letters.
    QString Last_SP = QStringLiteral("0");
    qint32 CAB_FileLenght = 2600000;
    qint32 EXE_FileLenght = 30000;
    qint16 Major = 0;
    qint16 Minor = 0;
    qint16 Revision = 0;
    // False when a length or the check value is not a whole number: the check
    // stops there.
    bool NumbersValid = true;
};

// Reads the version file at `path` through the INI reading rule.
UpdateVersionInfoRecord ReadUpdateVersionInfo(const QString &path);

// A file name from the version file that may become a local file: letters,
// digits, ".", "_" and "-" only, and not "." or "..".
bool IsSafeUpdateFileName(const QString &name);

// True when `text` is one or more of the digits 0 to 9 and nothing else.
bool IsDigitsOnly(const QString &text);

// The service-pack comparison. `lastSp` is Last_SP without "SP",
// `installedSetting` the per-user "General"/"ServicePack". From major version
// 4 on, the installed number is that setting and a server number above 19 is
// reduced by 19; below 4 the installed number is 1. A server number that is
// not all digits offers nothing.
struct ServicePackOffer
{
    bool Newer = false;
    QString Number; // the offered number as the cabinet's name carries it
};
ServicePackOffer CompareServicePack(const QString &lastSp, const QString &installedSetting, qint32 programMajor);

// True when the server's version is newer: a greater major number, or equal
// major and greater minor, or equal major and minor and greater revision.
bool ServerVersionIsNewer(qint32 major, qint32 minor, qint32 revision, qint32 ownMajor, qint32 ownMinor,
                          qint32 ownRevision);

// A firmware version as a whole number: "." and "," removed, then the
// leading number rounded ("5.44" and "5,44" give 544); 0 when none.
qint32 FirmwareVersionNumber(const QString &text);

// True when the version file offers newer firmware for the meter last met:
// never while no meter is known (serial "JX00000" or version "0").
bool FirmwareIsOffered(const QString &serialNo, const QString &meterVersion, const QString &lastVersion);

// The time the silent check may take before it gives up, in milliseconds.
inline qint32 SilentCheckTimeLimitMs = 5000;

// The silent start-up check: downloads the version file and answers whether
// the server offers a newer service pack or a newer program version. False,
// without a message, on any failure and when the time limit runs out; the
// earlier version file is then kept.
bool CheckServicePackSilently();
