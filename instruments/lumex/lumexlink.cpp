#include "instruments/lumex/lumexlink.h"

#include "common/messages.h"
#include "common/units.h"
#include "common/usersettings.h"
#include "instruments/serial/instrumentseriallink.h"

#include <QElapsedTimer>
#include <QList>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr char kPrompt = '>';
constexpr double kInformationLimit = 4.0;
constexpr double kDirectoryLimit = 60.0;
constexpr double kEraseLimit = 60.0;
constexpr double kDefinitionLimit = 30.0;
constexpr qsizetype kDefinitionPiece = 2048;

PendixLinkLimits LumexLimits()
{
    PendixLinkLimits limits;
    limits.ModeSeconds = 3.0;
    limits.TypeSeconds = 1.0;
    limits.DirectorySeconds = 60.0;
    limits.ClearsStop = false;
    // A balancer on the collector's port is named by nine characters of its
    // version reply.
    limits.VersionLength = 9;
    return limits;
}

bool HoldsNamedListMark(const QString &version)
{
    return version.contains(QStringLiteral("***"));
}

// The clock line in the forms the collector and the system write.
QDateTime ReadClock(const QString &text)
{
    const QString line = text.simplified();
    static const char *const kForms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "dd/MM/yyyy HH:mm:ss",
                                         "dd/MM/yyyy H:mm:ss",  "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy H:mm:ss",
                                         "dd-MM-yyyy HH:mm:ss", "d/M/yyyy H:mm:ss",    "dd/MM/yy HH:mm:ss",
                                         "dd/MM/yyyy HH:mm",    "yyyy-MM-dd HH:mm"};
    for (const char *form : kForms) {
        const QDateTime value = QDateTime::fromString(line, QLatin1String(form));
        if (value.isValid())
            return value;
    }
    const QDateTime system = QLocale::system().toDateTime(line, QLocale::ShortFormat);
    return system;
}

// The leading number of a text ("512 kB" gives 512).
std::optional<double> LeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype n = 0;
    while (n < t.size() && (t.at(n).isDigit() || t.at(n) == u'.' || t.at(n) == u',' || (n == 0 && t.at(n) == u'-')))
        ++n;
    bool ok = false;
    double value = t.left(n).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<qint32> ByteValue(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 255)
        return std::nullopt;
    return value;
}

QString Quoted(const QString &name)
{
    return QStringLiteral("\"%1\"").arg(name.trimmed());
}

} // namespace

QString StoredLumexVersion()
{
    return UserSettings::Instance().Get(UserKey::LumexLastVersion);
}

void SetStoredLumexVersion(const QString &version)
{
    UserSettings::Instance().Set(UserKey::LumexLastVersion, version);
}

CurrentLumexInformation &CurrentLumexInfo()
{
    static CurrentLumexInformation info;
    return info;
}

bool NamedListSupported()
{
    return HoldsNamedListMark(StoredLumexVersion());
}

void NoteLumexVersion(const QString &version)
{
    SetStoredLumexVersion(version);
}

QString LumexTransducerType(qint32 unit)
{
    switch (unit) {
    case 0:
    case 1:
        return QStringLiteral("ACC");
    case 2:
    case 3:
    case 4:
        return QStringLiteral("VEL");
    case 5:
    case 6:
        return QStringLiteral("DISP");
    case 7:
    case 8:
        return QStringLiteral("DISPL");
    case 9:
        return QStringLiteral("VOLTM");
    default:
        return QStringLiteral("?");
    }
}

QString LumexTransducerUnit(qint32 unit)
{
    const QString text = unit >= 0 && unit <= 9 ? UnitText(quint8(unit)) : QString();
    return text.isEmpty() ? QStringLiteral("?") : text;
}

bool ParseLumexInfo(const QByteArray &reply, LumexInstrumentInfo &info)
{
    QByteArray text = reply;
    const qsizetype prompt = text.lastIndexOf(kPrompt);
    if (prompt >= 0)
        text.truncate(prompt);
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    auto line = [&lines](qsizetype i) { return i < lines.size() ? QString::fromLatin1(lines.at(i)) : QString(); };
    info.Version = line(0);
    if (const auto kb = LeadingNumber(line(1)))
        info.Memory = qint32(std::lround(float(*kb) * 1024.0f));
    const QDateTime clock = ReadClock(line(2));
    if (clock.isValid())
        info.Clock = clock;
    if (lines.size() < 4 || lines.at(3).isEmpty())
        return false;
    for (int i = 0; i < 10; ++i) {
        LumexTransducer &slot = info.Transducers[size_t(i)];
        slot.Number = quint8(i);
        const QString row = line(3 + i);
        const QStringList parts = row.split(u' ');
        if (parts.size() > 0) {
            if (const auto code = ByteValue(parts.at(0)))
                slot.Code = *code;
        }
        if (parts.size() > 1) {
            if (const auto unit = ByteValue(parts.at(1)))
                slot.Unit = *unit;
        }
        if (parts.size() > 2) {
            bool ok = false;
            const float sensitivity = QString(parts.at(2)).replace(u',', u'.').toFloat(&ok);
            if (ok)
                slot.Sensitivity = sensitivity;
        }
        if (parts.size() > 3)
            slot.Name = QStringList(parts.mid(3)).join(u' ').trimmed();
    }
    return true;
}

LumexLink::LumexLink(InstrumentSerialLink &port)
    : m_protocol(port, LumexLimits())
{
}

bool LumexLink::Fail(const QString &text)
{
    m_failure = text;
    return false;
}

bool LumexLink::GetPXDirectory(QString &list)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    const bool ok = Port().Exchange(
        QByteArrayLiteral("D\r"),
        [&](const QByteArray &collected) {
            if (DirectoryProgress)
                DirectoryProgress(double(clock.elapsed()) / 1000.0);
            return collected.contains(kPrompt);
        },
        kDirectoryLimit, true, &reply);
    list = ok ? QString::fromLatin1(reply) : QString();
    return ok;
}

bool LumexLink::ErasePXListRoute(const QString &sNumePXFile)
{
    if (!SetPXType(QStringLiteral("TL")))
        return false;
    QByteArray command("E");
    command += sNumePXFile.toLatin1();
    command += '\r';
    return Port().Exchange(command, QByteArray(1, kPrompt), kEraseLimit, true);
}

bool LumexLink::GetLXVersion(LumexInstrumentInfo &info)
{
    PXAttn(1);
    QByteArray reply;
    const bool answered =
        Port().Exchange(QByteArrayLiteral("I\r"), QByteArray(1, kPrompt), kInformationLimit, true, &reply);
    bool ok = false;
    if (answered) {
        ok = ParseLumexInfo(reply, info);
        CurrentLumexInformation &current = CurrentLumexInfo();
        current.Version = info.Version;
        current.MemoryMB = qint32(std::lround(float(info.Memory) / 1000000.0f));
        current.Clock = info.Clock;
        if (ok)
            current.Transducers = info.Transducers;
    }
    if (ok) {
        NoteLumexVersion(info.Version);
    } else {
        info.Version.clear();
        info.Memory = 0;
    }
    PXAttn(1);
    return ok;
}

bool LumexLink::Fetch(const QString &type, const QString &name, qint64 size, bool streamed, QByteArray &data)
{
    m_failure.clear();
    if (size <= 0 || size > kLumexMaxFileBytes)
        return Fail(GetMessageText(QStringLiteral("The file %1 is listed with a size the collector cannot hold (%2 bytes)."), 14787)
                        .arg(Quoted(name))
                        .arg(size));
    if (!SetPXMode(QStringLiteral("MB")) || !SetPXType(type))
        return Fail(GetMessageText(QStringLiteral("The collector did not answer the request for %1."), 14788).arg(Quoted(name)));
    InstrumentSerialLink &port = Port();
    const bool shortRead = !streamed && size <= kLumexShortRead;
    port.DropInput();
    QByteArray command("G");
    command += name.toLatin1();
    command += '\r';
    port.Send(command);
    QElapsedTimer clock;
    clock.start();
    const double limit = SerialTransferLimit(size, port.Baud(), double(size) * 16.0 / 57600.0 + 1.5);
    QByteArray buffer;
    qint64 received = 0;
    const auto end = port.Wait(clock, limit, true, [&] {
        if (!shortRead && Progress)
            Progress(received, size);
        if (streamed) {
            const QByteArray bytes = port.ReadAll();
            received += bytes.size();
            buffer += bytes.left(size + 1 - buffer.size());
        } else {
            received = port.BytesWaiting();
        }
        return received >= size;
    });
    if (end != InstrumentSerialLink::WaitEnd::Met) {
        if (!streamed)
            port.DropInput();
        return Fail(end == InstrumentSerialLink::WaitEnd::Stopped
                        ? GetMessageText(QStringLiteral("The transfer of %1 was stopped."), 14789).arg(Quoted(name))
                        : GetMessageText(QStringLiteral("The file %1 did not arrive whole (%2 of %3 bytes)."), 14790)
                              .arg(Quoted(name))
                              .arg(received)
                              .arg(size));
    }
    if (streamed) {
        buffer.append(QByteArray(size + 1 - buffer.size(), '\0'));
    } else {
        buffer = port.ReadAll(size);
        if (Progress && !shortRead)
            Progress(size, size);
    }
    data = buffer;
    if (shortRead)
        PXAttn(1);
    return true;
}

bool LumexLink::GetDataFromLX_SP(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize)
{
    return Fetch(QStringLiteral("TR"), RouteSpectrumName, DataSize, false, sPXData);
}

bool LumexLink::GetDataFromLX_TS(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize)
{
    return Fetch(QStringLiteral("TH"), RouteSpectrumName, DataSize, true, sPXData);
}

bool LumexLink::GetDataFromLX_EN(const QString &RouteSpectrumName, QByteArray &sPXData, qint64 DataSize)
{
    return Fetch(QStringLiteral("TG"), RouteSpectrumName, DataSize, true, sPXData);
}

bool LumexLink::PutRouteDefinition2LX(const QString &stringLoadPX)
{
    m_failure.clear();
    const QString barText = GetMessageText(QStringLiteral("Sending route"), 493) + QStringLiteral("...");
    auto bar = [this](float fraction, const QString &text) {
        if (SendProgress)
            SendProgress(fraction, text);
    };
    bar(0.1f, barText);
    const bool accepted = [&] {
        if (!SetPXType(QStringLiteral("TL")))
            return Fail(GetMessageText(QStringLiteral("The collector did not answer the route type."), 14791));
        InstrumentSerialLink &port = Port();
        const QByteArray text = stringLoadPX.toLatin1() + '\r';
        port.DropInput();
        for (qsizetype at = 0; at < text.size() && !port.StopRequested; at += kDefinitionPiece) {
            port.Pause(0);
            if (!port.Send(text.mid(at, kDefinitionPiece)))
                return Fail(GetMessageText(QStringLiteral("The route definition could not be sent."), 14792));
        }
        if (port.StopRequested)
            return Fail(GetMessageText(QStringLiteral("Sending the route definition was stopped."), 14793));
        // The answer: ">" ends the wait and is the load, "?>" the refusal.
        // Without a prompt (silence until the limit, a stop) nothing tells
        // that the collector took the route.
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        const InstrumentSerialLink::WaitEnd waited = port.Wait(clock, kDefinitionLimit, true, [&] {
            reply += port.ReadAll();
            bar(std::min(1.0f, float(clock.elapsed()) / 10000.0f + 0.1f), barText);
            return reply.contains(kPrompt);
        });
        if (reply.contains("?>"))
            return Fail(GetMessageText(QStringLiteral("The collector refused the route definition."), 14794));
        if (!reply.contains(kPrompt)) {
            if (waited == InstrumentSerialLink::WaitEnd::Stopped)
                return Fail(GetMessageText(
                    QStringLiteral("The wait for the collector's answer to the route definition was stopped."), 13401));
            return Fail(GetMessageText(QStringLiteral("The collector did not confirm the route definition."), 13400));
        }
        return true;
    }();
    bar(0, QStringLiteral("*"));
    return accepted;
}
