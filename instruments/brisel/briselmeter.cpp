/*
 * Asks the meter for its firmware version and route header, sets its clock, and turns the answers
 * into text for the panel. Each request goes through ExchangeBriselCommand on an already opened
 * device, and the answers are kept in a BriselMeterState that BriselPanelLines reads later. An
 * empty route name in that state means no route. The unit lookups at the end need no device and
 * only read a fixed table.
 */
#include "instruments/brisel/briselmeter.h"

#include "common/bytecodec.h"
#include "common/messages.h"
#include "common/usersettings.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

// Database number (4 bytes) and two counts (2 bytes each); the route name starts right after them.
constexpr int kRouteHeaderFixed = 8;

// `length` is the end position in the payload, not a character count: from 8 with length 20, bytes
// 8 to 19 are read. The payload must hold at least `length` bytes.
QString Latin1Text(const QByteArray &payload, int from, int length, bool dropControl)
{
    QString text;
    for (int i = from; i < length; ++i) {
        const quint8 byte = quint8(payload.at(i));
        if (dropControl && byte < 31)
            continue;
        text += QChar::fromLatin1(char(byte));
    }
    return text;
}

// The serial number's number: the digits after removing "JX" (case as
// written), leading blanks skipped; 0 when no digit leads.
qint64 SerialNumberValue(QString serial)
{
    serial.remove(QStringLiteral("JX"));
    serial = serial.trimmed();
    qint64 value = 0;
    for (const QChar c : serial) {
        // isDigit also accepts digits of other scripts, for which subtracting '0' would give a
        // wrong value. "JX00123" gives 123.
        if (!c.isDigit() || c.unicode() > 127)
            break;
        value = value * 10 + (c.unicode() - '0');
        // Stops at 13 significant digits, far below the overflow of qint64.
        if (value > 999999999999LL)
            break;
    }
    return value;
}

struct UnitRow
{
    const char16_t *Text;
    const char *Format;
};

// The position in the table is the meter's unit code, so rows must not be moved: code 3 is "mm/s
// P-P", code 25 degrees Celsius.
constexpr std::array<UnitRow, 30> kUnits{{
    {u"mV rms", "0.000"},   {u"mm/s rms", "0.00"}, {u"mm/s P", "0.00"},   {u"mm/s P-P", "0.00"},
    {u"\u00b5m rms", "0"},  {u"\u00b5m P", "0"},   {u"\u00b5m P-P", "0"}, {u"mm rms", "0.0000"},
    {u"mm P", "0.0000"},    {u"mm P-P", "0.0000"}, {u"m/s rms", "0.0000"}, {u"m/s P", "0.0000"},
    {u"m/s P-P", "0.0000"}, {u"g rms", "0.000"},   {u"g Peak", "0.000"},  {u"g P-P", "0.000"},
    {u"in/s rms", "0.000"}, {u"in/s P", "0.000"},  {u"in/s P-P", "0.000"}, {u"mils rms", "0.00"},
    {u"mils P", "0.00"},    {u"mils P-P", "0.00"}, {u"thou rms", "0.00"}, {u"thou P", "0.00"},
    {u"thou P-P", "0.00"},  {u"\u00b0C", "0"},     {u"\u00b0F", "0"},     {u"RPM", "0"},
    {u"Hz", "0.00"},        {u"CPM", "0"},
}};

} // namespace

bool Proceed_GV(BriselDevice &device, BriselMeterState &state)
{
    const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::Version);
    if (!exchange.Answered)
        return false;
    // Only blanks are trimmed: other characters (NUL included) stay in the text.
    QString version = Latin1Text(exchange.Reply.Payload, 0, exchange.Reply.Length, false);
    while (version.startsWith(QLatin1Char(' ')))
        version.remove(0, 1);
    while (version.endsWith(QLatin1Char(' ')))
        version.chop(1);
    // Stored before the test for empty, so a blank answer clears an older version while the
    // settings keep theirs.
    state.FirmwareVersion = version;
    if (version.isEmpty())
        return false;
    UserSettings &settings = UserSettings::Instance();
    settings.Set(UserKey::BriselSoftwareVersion, version);
    // A meter on a port chosen by hand may not tell its serial number: the
    // last one known stays for the firmware check.
    if (!device.MeterSerialNumber.isEmpty())
        settings.Set(UserKey::BriselSerialNo, device.MeterSerialNumber);
    return true;
}

bool Proceed_GH(BriselDevice &device, BriselMeterState &state)
{
    const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::RouteHeader);
    if (!exchange.Answered)
        return false;
    const BriselFrame &reply = exchange.Reply;
    // Length 0 is let through, as it means no route; lengths 1 to 7 are refused before anything in
    // `state` changes.
    if (reply.Length > 0 && reply.Length < kRouteHeaderFixed)
        return false;
    state.RouteName.clear();
    if (reply.Length > 0) {
        state.RouteDatabaseId = GetInt32(reply.Payload, 0);
        state.RecordCount = GetInt16(reply.Payload, 4);
        state.MeasuredCount = GetInt16(reply.Payload, 6);
        state.RouteName = Latin1Text(reply.Payload, kRouteHeaderFixed, reply.Length, true).trimmed();
    }
    return true;
}

QStringList BriselPanelLines(const QString &serialNumber, const BriselMeterState &state, bool withVersion)
{
    QStringList lines;
    lines << QStringLiteral("Serial no.: ") + QString::number(SerialNumberValue(serialNumber));
    if (!withVersion)
        return lines;
    lines << QStringLiteral("Version: ") + state.FirmwareVersion;
    const QString route = GetMessageText(QStringLiteral("Route"), 48) + QStringLiteral(": ");
    // The name decides, not the counts: after a reply without payload the counts may still be
    // those of an earlier route.
    if (!state.RouteName.isEmpty()) {
        lines << route + state.RouteName;
        lines << QString::number(state.RecordCount) + QStringLiteral(" / ") + QString::number(state.MeasuredCount);
    } else {
        lines << route + GetMessageText(QStringLiteral("(none)"), 1059);
    }
    return lines;
}

qint32 BriselClockSeconds(const QDateTime &now)
{
    const QDate epoch(1980, 1, 1);
    // Counts calendar days, so a change to or from summer time does not shift the result.
    // 1980-01-02 00:00:10.5 gives 86400 + 10 = 86410.
    const qint64 days = epoch.daysTo(now.date());
    const double timeOfDay = now.time().msecsSinceStartOfDay() / 1000.0;
    // 23:59:59.6 rounds to 86400 and so runs over into the next day, as it should in a running
    // count of seconds.
    const qint64 seconds = days * 86400 + qint64(std::nearbyint(timeOfDay));
    // A date too far from 1980 stops at the limit of the 32-bit field instead of wrapping round.
    return qint32(std::clamp<qint64>(seconds, INT32_MIN, INT32_MAX));
}

BriselClockResult SetBriselClock(BriselDevice &device, qint32 seconds, const std::function<bool()> &abortRequested)
{
    QByteArray payload(4, '\0');
    // PutInt32 writes at the shared cursor, which must point to the start of the new payload.
    BufferCursor = 0;
    PutInt32(seconds, payload);
    // A repeated request sends the same `seconds`; the time spent on failed attempts is not added.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const BriselExchange exchange = ExchangeBriselCommand(device, BriselCommand::SetClock, 0, payload);
        if (!exchange.Sent)
            return BriselClockResult::LinkLost;
        if (exchange.Answered)
            return BriselClockResult::Set;
        // Also asked after the third failure, so a stop at that moment gives Aborted and not
        // NoAnswer.
        if (abortRequested && abortRequested())
            return BriselClockResult::Aborted;
    }
    return BriselClockResult::NoAnswer;
}

QString JX_Array_TVUnit(quint8 code)
{
    // The code is unsigned, so the upper bound is the only one to test before indexing.
    return code < kUnits.size() ? QString::fromUtf16(kUnits[code].Text) : QString();
}

QString JX_Array_TVFormat(quint8 code)
{
    return code < kUnits.size() ? QString::fromLatin1(kUnits[code].Format) : QString();
}
