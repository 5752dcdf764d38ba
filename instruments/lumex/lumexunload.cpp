/*
 * Fetches the collector's list of measurement files over the serial link and turns it into entries
 * for an unload. GetRouteListFromLX sets mode and type, sends "D" and gathers the reply up to its
 * ">", with LumexListCommand choosing the type command. ParseLumexMeasurementList then splits that
 * text into lines and keeps those IsFromThisRoute accepts. An empty string from the fetch parses
 * to a list without entries, so only ListText tells a failed fetch from a list with no matching
 * line.
 */
#include "instruments/lumex/lumexunload.h"

#include "database/hierarchyrecords.h"
#include "database/measurementlatest.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexroutes.h"
#include "instruments/serial/instrumentseriallink.h"

#include <QElapsedTimer>

#include <limits>

namespace {

// Digits with leading blanks allowed; the value as a 32-bit integer.
bool ReadNumber(const QString &text, qint64 &value)
{
    qsizetype at = 0;
    while (at < text.size() && text.at(at) == u' ')
        ++at;
    const QString digits = text.mid(at);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        // QChar::isDigit also accepts decimal digits of other scripts, hence the ASCII limit. A
        // sign is refused too, so a value read here is never negative.
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    }
    bool ok = false;
    value = digits.toLongLong(&ok);
    return ok;
}

} // namespace

bool IsFromThisRoute(const QString &routeName, const QString &line, qint32 &direction, qint32 &size,
                     QString &fileName, const std::function<bool(qint32)> &directionExists)
{
    direction = 0;
    fileName.clear();
    const QString route = TrimLumexSpaces(routeName);
    if (route.isEmpty())
        return false;
    // Positions from 0: the first blank at or after the name's length.
    const qsizetype p1 = line.indexOf(u' ', qMax<qsizetype>(routeName.size() - 1, 0));
    // A route name may hold blanks itself, so the search starts at its last character. For "PUMP
    // 1" and the line "PUMP 1 42 5000" p1 is 6 and p2 is 9, which gives direction 42, size 5000
    // and the file name "PUMP 1 42".
    if (p1 < 0)
        return false;
    const qsizetype p2 = line.indexOf(u' ', p1 + 1);
    if (p2 < 0)
        return false;
    if (TrimLumexSpaces(line.left(p1)) != route)
        return false;
    qint64 number = 0;
    // The range is checked before the cast below, which would otherwise turn a too large number
    // into another direction's.
    if (!ReadNumber(line.mid(p1, p2 - p1), number) || number > std::numeric_limits<qint32>::max())
        return false;
    if (!directionExists(qint32(number)))
        return false;
    qint64 bytes = 0;
    if (!ReadNumber(line.mid(p2), bytes) || bytes <= 0 || bytes > kLumexMaxFileBytes)
        return false;
    // Outputs are set only once every check has passed; after a failure `size` still holds the
    // caller's value.
    direction = qint32(number);
    size = qint32(bytes);
    fileName = route + u' ' + TrimLumexSpaces(line.mid(p1, p2 - p1));
    return true;
}

LumexUnloadList ParseLumexMeasurementList(const QString &routeName, const QString &reply,
                                          const std::function<bool(qint32)> &directionExists,
                                          const std::function<QString(qint32)> &directionNames)
{
    LumexUnloadList list;
    list.ListText = reply;
    qsizetype at = 0;
    for (;;) {
        const qsizetype end = reply.indexOf(QStringLiteral("\r\n"), at);
        // Text after the last CR LF, such as a closing ">", is never taken as a line.
        if (end < 0)
            break;
        const QString line = TrimLumexSpaces(reply.mid(at, end - at));
        at = end + 2;
        if (line.isEmpty())
            break;
        LumexMeasurementEntry entry;
        if (!IsFromThisRoute(routeName, line, entry.DirectionID, entry.FileSize, entry.FileName, directionExists))
            continue;
        entry.ListLine = line;
        entry.Destination = directionNames(entry.DirectionID);
        list.Entries.append(entry);
    }
    return list;
}

LumexUnloadList ParseLumexMeasurementList(DbConnection &db, const QString &routeName, const QString &reply)
{
    return ParseLumexMeasurementList(
        routeName, reply, [&db](qint32 id) { return DirectionExists(db, id); },
        [&db](qint32 id) { return GetDirectionNames(db, id); });
}

QString LumexListCommand(LumexListKind kind, const QString &routeName, bool namedList, bool quickRouteMode)
{
    const QString route = TrimLumexSpaces(routeName);
    switch (kind) {
    case LumexListKind::Spectra:
        if (!namedList)
            return QStringLiteral("TR");
        return quickRouteMode ? QStringLiteral("NR ") + route : QStringLiteral("NR ");
    case LumexListKind::TimeSignals:
        return namedList ? QStringLiteral("NH ") + route : QStringLiteral("TH");
    case LumexListKind::Envelopes:
        return namedList ? QStringLiteral("NG ") + route : QStringLiteral("TG");
    }
    return {};
}

QString GetRouteListFromLX(LumexLink &link, LumexListKind kind, qint16 measuredTotal, const QString &routeName,
                           bool quickRouteMode, const std::function<void(float)> &progress)
{
    if (progress)
        progress(0);
    if (!link.SetPXMode(QStringLiteral("MT")))
        return {};
    const bool typed = link.SetPXType(LumexListCommand(kind, routeName, NamedListSupported(), quickRouteMode));
    if (!typed && kind == LumexListKind::Spectra)
        return {};
    InstrumentSerialLink &port = link.Port();
    // A ">" left over from an earlier answer would end the wait below at once.
    port.DropInput();
    QElapsedTimer clock;
    clock.start();
    port.Send(QByteArrayLiteral("D\r"));
    QByteArray reply;
    // A short reply comes within a second; a longer one has begun by then.
    const auto first = port.Wait(clock, 1.0, false, [&] {
        reply += port.ReadAll();
        return reply.contains('>') || reply.size() > 10;
    });
    if (first == InstrumentSerialLink::WaitEnd::TimedOut)
        return {};
    if (reply.contains('>'))
        return QString::fromLatin1(reply);
    // In seconds: a measuredTotal of 120 allows 30 s, so the bar stands at half after 15 s.
    const double limit = double(measuredTotal) / 4.0;
    for (;;) {
        const double elapsed = double(clock.elapsed()) / 1000.0;
        reply += port.ReadAll();
        port.Pause(1.0);
        // The input was read just before the pause, so nothing waiting now means a full second of
        // silence.
        if (port.BytesWaiting() == 0)
            break;
        if (progress)
            progress(limit > 0 ? float(qMin(1.0, elapsed / limit)) : 1.0f);
        reply += port.ReadAll();
        if (elapsed > limit || reply.contains('>') || port.StopRequested)
            break;
    }
    reply += port.ReadAll();
    // A list cut short is dropped whole, so the caller never takes a partial list for a complete
    // one.
    return reply.contains('>') ? QString::fromLatin1(reply) : QString();
}
