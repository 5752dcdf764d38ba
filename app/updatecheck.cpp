/*
 * Decides whether the update server offers something newer than what is installed.
 * CheckServicePackSilently() downloads the version file, ReadUpdateVersionInfo() turns it into a
 * record, and CompareServicePack() and ServerVersionIsNewer() judge that record against the user's
 * setting and the program's own version. The other rules cover firmware numbers and file names.
 * Text without a usable number counts as 0, and for lengths and the check value it also clears
 * NumbersValid.
 */
#include "app/updatecheck.h"

#include "app/modftp.h"
#include "common/ini.h"
#include "common/inisettings.h"
#include "common/programsettings.h"
#include "common/usersettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Clamping comes before the cast, so 40000 gives 32767 and does not wrap to a negative number;
// text without a leading number gives 0.
qint16 LeadingNumber16(const QString &text)
{
    const qint32 n = IniLeadingNumber(text).value_or(0);
    return static_cast<qint16>(std::clamp<qint32>(n, -32768, 32767));
}

} // namespace

bool IsDigitsOnly(const QString &text)
{
    // all_of is true for an empty range, hence the separate empty test.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

UpdateVersionInfoRecord ReadUpdateVersionInfo(const QString &path)
{
    // Only as much as an update server's text file may hold is read.
    QFile file(path);
    const IniDocument ini =
        file.open(QIODevice::ReadOnly) ? IniDocument::fromBytes(file.read(UpdateTextFileMaxBytes)) : IniDocument();
    auto read = [&ini](const char *section, const char *key, const char *defaultValue) {
        return ReadIniValue(ini, QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(defaultValue));
    };
    UpdateVersionInfoRecord info;
    bool valid = true;
    // One bad number keeps valid false for the rest of the read, while its own field becomes 0.
    auto whole = [&valid](const QString &text) {
        const std::optional<qint32> n = IniWholeNumber32(text);
        valid = valid && n.has_value();
        return n.value_or(0);
    };
    info.Last_Version = read("BRISEL", "Last_Version", "0");
    info.BIN_FileName = read("BRISEL", "BIN_FileName", "0");
    info.BIN_FileCRC = read("BRISEL", "BIN_FileCRC", "0");
    info.BIN_FileLenght = whole(read("BRISEL", "BIN_FileLenght", "100"));
    const std::optional<qint32> crc = IniWholeNumber32(info.BIN_FileCRC);
    valid = valid && crc.has_value();
    // "SP21" becomes "21"; the match is case-sensitive, so "sp21" keeps its letters and
    // CompareServicePack() then offers nothing.
    info.Last_SP = read("ORVANTA", "Last_SP", "0").remove(QStringLiteral("SP"));
    info.Major = LeadingNumber16(read("ORVANTA", "Major", "0"));
    info.Minor = LeadingNumber16(read("ORVANTA", "Minor", "0"));
    info.Revision = LeadingNumber16(read("ORVANTA", "Revision", "0"));
    info.CAB_FileLenght = whole(read("ORVANTA", "CAB_FileLenght", "2600000"));
    info.EXE_FileLenght = whole(read("ORVANTA", "EXE_FileLenght", "30000"));
    info.NumbersValid = valid;
    return info;
}

bool IsSafeUpdateFileName(const QString &name)
{
    // The pattern must match the whole name, so a slash, a space or an empty name is refused. Dots
    // are allowed, which is why "." and ".." need their own tests.
    static const QRegularExpression allowed(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return name != QStringLiteral(".") && name != QStringLiteral("..") && allowed.match(name).hasMatch();
}

ServicePackOffer CompareServicePack(const QString &lastSp, const QString &installedSetting, qint32 programMajor)
{
    ServicePackOffer offer;
    // Nine digits at most, up to 999999999, fit in qint32, so toInt() cannot overflow.
    if (!IsDigitsOnly(lastSp) || lastSp.size() > 9)
        return offer;
    qint32 server = lastSp.toInt();
    qint32 installed = 1;
    if (programMajor >= 4) {
        installed = IniLeadingNumber(installedSetting).value_or(0);
        // With major version 4 and "21", server becomes 2: an installed 1 makes it newer, an
        // installed 2 does not.
        if (server > 19)
            server -= 19;
    }
    offer.Number = QString::number(server);
    offer.Newer = installed < server;
    return offer;
}

bool ServerVersionIsNewer(qint32 major, qint32 minor, qint32 revision, qint32 ownMajor, qint32 ownMinor,
                          qint32 ownRevision)
{
    if (major != ownMajor)
        return major > ownMajor;
    if (minor != ownMinor)
        return minor > ownMinor;
    return revision > ownRevision;
}

qint32 FirmwareVersionNumber(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('.')).remove(QLatin1Char(','));
    return IniLeadingNumber(digits).value_or(0);
}

bool FirmwareIsOffered(const QString &serialNo, const QString &meterVersion, const QString &lastVersion)
{
    if (serialNo == QStringLiteral("JX00000") || meterVersion == QStringLiteral("0"))
        return false;
    const qint32 meter = FirmwareVersionNumber(meterVersion);
    const qint32 server = FirmwareVersionNumber(lastVersion);
    if (meter == 0 && server == 0)
        return false;
    // A meter version without a number counts as 0, so a server number above 0 is offered; equal
    // numbers are not.
    return server > meter;
}

bool CheckServicePackSilently()
{
    const QString appPath = UserSettings::Instance().Get(UserKey::AppPath).trimmed();
    // Leaving here also skips CloseUpdateServer(), so this check does not close the server while
    // UpdateTransferBusy is set.
    if (appPath.isEmpty() || !IsInternetConnected() || UpdateTransferBusy)
        return false;
    // The start-up waits for this check: it gives up after a few seconds.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + SilentCheckTimeLimitMs;
    bool newer = false;
    // The deadline is one point in time for both steps: if opening takes 3000 of 5000 ms, the
    // download has 2000 left.
    if (OpenUpdateServerQuietly(deadline)) {
        const QString versionFile = appPath + QLatin1Char('/') + QString::fromLatin1(kVersionFileName);
        if (DownloadUpdateFileQuietly(QString::fromLatin1(kUpdateFolder), QString::fromLatin1(kVersionFileName),
                                      versionFile, deadline)
            && QFileInfo::exists(versionFile)) {
            const UpdateVersionInfoRecord info = ReadUpdateVersionInfo(versionFile);
            const ServicePackOffer offer = CompareServicePack(
                info.Last_SP, UserSettings::Instance().Get(UserKey::ServicePack), ProgramVersionMajor);
            newer = offer.Newer
                    || ServerVersionIsNewer(info.Major, info.Minor, info.Revision, ProgramVersionMajor,
                                            ProgramVersionMinor, ProgramVersionRevision);
        }
    }
    // Reached after a failed opening or download too.
    CloseUpdateServer();
    return newer;
}
