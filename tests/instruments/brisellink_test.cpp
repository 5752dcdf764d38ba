/*
 * Checks the link to the meter, from single frames up to the commands built on them, against a
 * simulated meter whose device path is opened like a real port. The BriselLink fixture starts the
 * meter and opens the device; its tests then set the meter's replies, send requests and compare
 * the results with what the meter recorded. That record grows through a test, so the counts depend
 * on the order of the calls. The plain tests cover frame bytes, port choice and unit texts without
 * a running meter.
 */
#include "common/usersettings.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "simulatedbrisel.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The simulated meter, listed as the one FTDI port with a "JX" serial, and
// the device opened on it.
class BriselLink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(meter.DevicePath().isEmpty());
        meter.ListAsMeter();
        meter.Start();
        // Comes last: opening searches the listed ports, so the meter has to be listed and started
        // by then.
        ASSERT_EQ(OpenBriselDevice(device), BriselOpened) << device.ErrorText.toStdString();
    }

    SimulatedBrisel meter;
    // Declared after meter and therefore destroyed before it, so the device goes while the
    // simulator is still there.
    BriselDevice device;
};

TEST(BriselFrameBytes, RequestsOnTheWire)
{
    struct Case
    {
        quint8 Command;
        qint32 Address;
        QByteArray Payload;
        QByteArray Wire;
    };
    // In the first wire text 3c starts the frame, 14 is command 20, seven zero bytes hold status,
    // length and address, and 8e67 is the check value: 11 bytes without payload. An empty Wire
    // leaves the case to the comparison with the simulator.
    const Case cases[] = {
        {20, 0, {}, Hex("3c14000000000000008e67")},
        {28, 0, Hex("01000000"), QByteArray()},
        {21, 0x01020304, Hex("aabb"), QByteArray()},
    };
    for (const Case &c : cases) {
        BriselFrame frame;
        frame.Command = c.Command;
        frame.Address = c.Address;
        frame.Length = qint16(c.Payload.size());
        // Replaces as many bytes as it puts in, so the payload buffer keeps its size; Length says
        // how many of them are sent.
        frame.Payload.replace(0, c.Payload.size(), c.Payload);
        const QByteArray wire = EncodeBriselFrame(frame);
        // Built apart by the simulator: the two encoders agree.
        EXPECT_EQ(wire.toHex(), SimulatedBrisel::Frame(c.Command, 0, c.Address, c.Payload).toHex()) << int(c.Command);
        if (!c.Wire.isEmpty()) {
            EXPECT_EQ(wire.toHex(), c.Wire.toHex());
        }
        EXPECT_EQ(wire.size(), 11 + c.Payload.size());
    }
    BriselFrame tooLong;
    // A Length that is too large or negative gives no bytes at all instead of a cut frame.
    tooLong.Length = 4098;
    EXPECT_TRUE(EncodeBriselFrame(tooLong).isEmpty());
    tooLong.Length = -1;
    EXPECT_TRUE(EncodeBriselFrame(tooLong).isEmpty());
}

TEST(BriselPortChoice, FindsTheOneMeter)
{
    auto port = [](const char *name, quint16 vendor, const char *serial) {
        SerialPortChoice choice;
        choice.Name = QString::fromLatin1(name);
        choice.Location = QStringLiteral("/dev/") + choice.Name;
        choice.UsbVendorId = vendor;
        choice.UsbSerialNumber = QString::fromLatin1(serial);
        return choice;
    };
    struct Case
    {
        const char *Name;
        QList<SerialPortChoice> Ports;
        int Index;
        QString Serial;
    };
    // A port counts when its vendor is FTDI and its serial has JX in it, in upper or lower case.
    // The serial returned starts at JX and is eight characters long, so A1JX00004299 gives
    // JX000042. -1 means none and -2 more than one, both with an empty serial.
    const Case cases[] = {
        {"no ports", {}, -1, {}},
        {"no FTDI port", {port("ttyS0", 0, ""), port("ttyACM0", 0x2341, "JX000001")}, -1, {}},
        {"one JX port", {port("ttyS0", 0, ""), port("ttyUSB0", kFtdiVendorId, "JX000123")}, 1,
         QStringLiteral("JX000123")},
        {"lower-case serial", {port("ttyUSB0", kFtdiVendorId, "jx000042")}, 0, QStringLiteral("jx000042")},
        {"serial with a prefix", {port("ttyUSB0", kFtdiVendorId, "A1JX00004299")}, 0, QStringLiteral("JX000042")},
        {"one FTDI port without JX", {port("ttyUSB0", kFtdiVendorId, "FT12345")}, -1, {}},
        {"a cable beside the meter",
         {port("ttyUSB0", kFtdiVendorId, "FT12345"), port("ttyUSB1", kFtdiVendorId, "JX000777")}, 1,
         QStringLiteral("JX000777")},
        {"two meters", {port("ttyUSB0", kFtdiVendorId, "JX000001"), port("ttyUSB1", kFtdiVendorId, "jX000002")}, -2,
         {}},
    };
    for (const Case &c : cases) {
        QString serial;
        EXPECT_EQ(FindBriselPort(c.Ports, &serial), c.Index) << c.Name;
        EXPECT_EQ(serial, c.Serial) << c.Name;
    }
}

TEST(BriselPortChoice, OpenReportsTheMissingAndTheUnopenable)
{
    BriselDevice device;
    SetSerialPortLister([] { return QList<SerialPortChoice>{}; });
    // No meter listed and a port that will not open give the same result; the empty ErrorText
    // tells the first from the second.
    EXPECT_EQ(OpenBriselDevice(device), BriselOpenFailed);
    EXPECT_TRUE(device.ErrorText.isEmpty());

    SerialPortChoice gone;
    gone.Name = QStringLiteral("ttyUSB7");
    gone.Location = QStringLiteral("/dev/orvanta-no-such-port");
    gone.UsbVendorId = kFtdiVendorId;
    gone.UsbSerialNumber = QStringLiteral("JX000123");
    // Two entries are enough for BriselSeveralMeters although the path does not exist, so the
    // choice is settled before a port is opened.
    SetSerialPortLister([gone] { return QList<SerialPortChoice>{gone, gone}; });
    EXPECT_EQ(OpenBriselDevice(device), BriselSeveralMeters);
    EXPECT_FALSE(device.Link.IsOpen());

    SetSerialPortLister([gone] { return QList<SerialPortChoice>{gone}; });
    EXPECT_EQ(OpenBriselDevice(device), BriselOpenFailed);
    EXPECT_TRUE(device.ErrorText.contains(gone.Location)) << device.ErrorText.toStdString();
    // On many Linux systems dialout is the group that owns the serial ports, so the text also
    // points to missing rights.
    EXPECT_TRUE(device.ErrorText.contains(QStringLiteral("dialout"))) << device.ErrorText.toStdString();
    EXPECT_FALSE(device.Link.IsOpen());
    // The lister is set outside this test's own objects and would otherwise stay in place for the
    // tests that follow.
    SetSerialPortLister({});
}

TEST_F(BriselLink, AChosenPortIsTriedFirstAndOneThatIsGoneLeavesTheSearch)
{
    SerialPortChoice found, plain, gone;
    found.Name = found.Location = meter.DevicePath();
    found.UsbVendorId = kFtdiVendorId;
    found.UsbSerialNumber = QStringLiteral("JX000123");
    plain.Name = plain.Location = meter.DevicePath(); // the same meter, the system naming no adapter
    gone.Name = QStringLiteral("ttyUSB7");
    gone.Location = QStringLiteral("/dev/orvanta-no-such-port");
    struct Case
    {
        const char *Name;
        QList<SerialPortChoice> Ports;
        QString Chosen;
        qint16 Result;
        int Opened;
        QString Serial;
    };
    // Opened is the index of the port used, -1 for none. When a chosen port fails or is not
    // listed, the search for the meter takes over: with gone chosen, found at index 1 is opened.
    const Case cases[] = {
        {"none chosen: the meter found", {gone, found}, {}, BriselOpened, 1, QStringLiteral("JX000123")},
        {"chosen by hand, no serial", {plain}, plain.Name, BriselOpened, 0, {}},
        {"chosen port gone: the meter found", {gone, found}, gone.Name, BriselOpened, 1, QStringLiteral("JX000123")},
        {"chosen port not listed", {found}, QStringLiteral("ttyUSB9"), BriselOpened, 0, QStringLiteral("JX000123")},
        {"chosen port gone, no meter", {gone}, gone.Name, BriselOpenFailed, -1, {}},
    };
    for (const Case &c : cases) {
        // Neither an index nor -1, so a call that does not set it shows up.
        int opened = -2;
        EXPECT_EQ(OpenBriselDevice(device, c.Ports, c.Chosen, &opened), c.Result) << c.Name;
        EXPECT_EQ(opened, c.Opened) << c.Name;
        // The same device serves all cases, so the empty serial of the second also shows that the
        // one from the first is not carried over.
        EXPECT_EQ(device.MeterSerialNumber, c.Serial) << c.Name;
        EXPECT_EQ(device.Link.IsOpen(), c.Result == BriselOpened) << c.Name;
        if (c.Result != BriselOpened) {
            EXPECT_TRUE(device.ErrorText.contains(gone.Location)) << c.Name << ": " << device.ErrorText.toStdString();
        }
    }
}

TEST_F(BriselLink, VersionRequestIsLoggedAndAnswered)
{
    EXPECT_EQ(device.MeterSerialNumber, QStringLiteral("JX000123"));
    BriselMeterState state;
    ASSERT_TRUE(Proceed_GV(device, state));
    EXPECT_EQ(state.FirmwareVersion, QStringLiteral("1.23"));
    // One request in all: opening the device in SetUp sent nothing.
    ASSERT_EQ(meter.Requests().size(), 1);
    EXPECT_EQ(meter.Requests().at(0).Bytes.toHex(), Hex("3c14000000000000008e67").toHex());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::BriselSoftwareVersion), QStringLiteral("1.23"));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::BriselSerialNo), QStringLiteral("JX000123"));
}

TEST_F(BriselLink, RepliesRefusedOrAccepted)
{
    struct Case
    {
        const char *Name;
        QByteArray Reply; // empty: silence
        bool Accepted;
        int Status;
        int Length;
    };
    QByteArray wrongCheck = SimulatedBrisel::Frame(20, 0, 7, "abc");
    wrongCheck[wrongCheck.size() - 1] = char(wrongCheck.at(wrongCheck.size() - 1) ^ 0x5A);
    QByteArray huge = SimulatedBrisel::Frame(20, 0, 0, QByteArray(4096, 'x'));
    QByteArray negative = SimulatedBrisel::Frame(20, 0, 0, {});
    // Bytes 3 and 4 hold Length; both at 0xFF make a qint16 of -1.
    negative[3] = char(0xFF);
    negative[4] = char(0xFF);
    // Accepted speaks of the frame, not of the meter's consent: a status of 3 is still accepted
    // and left to the caller. A refused frame leaves its status and length readable, while silence
    // shows as status 255 and Length -1.
    const Case cases[] = {
        {"good reply", SimulatedBrisel::Frame(20, 0, 7, "abc"), true, 0, 3},
        {"no payload", SimulatedBrisel::Frame(20, 0, 0, {}), true, 0, 0},
        {"meter refuses", SimulatedBrisel::Frame(20, 3, 0, {}), true, 3, 0},
        {"wrong check value", wrongCheck, false, 0, 3},
        {"Length 4096", huge, false, 0, 4096},
        {"negative Length", negative, false, 0, -1},
        {"a stray byte first", QByteArray("\x11", 1) + SimulatedBrisel::Frame(20, 0, 7, "abc"), true, 0, 3},
        {"silence", QByteArray(), false, 255, -1},
    };
    for (const Case &c : cases) {
        const QByteArray reply = c.Reply;
        meter.SetResponder([reply](const SimulatedBrisel::Request &) { return reply; });
        BriselFrame request;
        request.Command = 20;
        ASSERT_TRUE(SendFrame(device, request)) << c.Name;
        BriselFrame answer;
        answer.Payload[0] = 'Z';
        EXPECT_EQ(ReceiveFrame(device, answer), c.Accepted) << c.Name;
        EXPECT_EQ(answer.Status, c.Status) << c.Name;
        EXPECT_EQ(answer.Length, c.Length) << c.Name;
        if (c.Accepted && c.Length == 3) {
            EXPECT_EQ(answer.Payload.left(3), QByteArray("abc")) << c.Name;
        }
        if (c.Accepted && c.Length == 0) {
            EXPECT_EQ(answer.Payload.at(0), 'Z') << c.Name << ": the payload stays as it was";
        }
        EXPECT_EQ(answer.Command, c.Reply.isEmpty() ? 255 : 20) << c.Name;
        // The line is empty for the next exchange.
        EXPECT_EQ(device.Link.BytesWaiting(), 0) << c.Name;
    }
}

TEST_F(BriselLink, RepliesToOtherRequestsAreDroppedAndTheReadGoesOn)
{
    // The request: record 5's values (command 21, Address 5).
    const QByteArray good = SimulatedBrisel::Frame(21, 0, 5, "abc");
    struct Case
    {
        const char *Name;
        QByteArray Reply; // everything the meter sends in answer
        bool Accepted;
        qint32 Discarded;
    };
    // A reply belongs to the request when command and address both match, and address 0 is taken
    // as matching too. Others are counted and dropped and the read goes on; when nothing fitting
    // follows, the exchange ends unanswered.
    const Case cases[] = {
        {"its own reply", good, true, 0},
        {"the late reply of record 4 first", SimulatedBrisel::Frame(21, 0, 4, "xyz") + good, true, 1},
        {"a spectrum reply first", SimulatedBrisel::Frame(37, 0, 5, "spectrum") + good, true, 1},
        {"a meter naming no address", SimulatedBrisel::Frame(21, 0, 0, "abc"), true, 0},
        {"only another record's reply", SimulatedBrisel::Frame(21, 0, 4, "xyz"), false, 1},
    };
    for (const Case &c : cases) {
        const QByteArray reply = c.Reply;
        meter.SetResponder([reply](const SimulatedBrisel::Request &) { return reply; });
        // The counter runs on over the cases, so the difference is compared.
        const qint32 before = device.DiscardedReplies;
        const BriselExchange exchange = ExchangeBriselCommand(device, 21, 5);
        EXPECT_TRUE(exchange.Sent) << c.Name;
        EXPECT_EQ(exchange.Answered, c.Accepted) << c.Name;
        EXPECT_EQ(device.DiscardedReplies - before, c.Discarded) << c.Name;
        if (c.Accepted) {
            EXPECT_EQ(exchange.Reply.Command, 21) << c.Name;
            EXPECT_EQ(exchange.Reply.Payload.left(exchange.Reply.Length), QByteArray("abc")) << c.Name;
        } else {
            EXPECT_EQ(exchange.Reply.Command, 255) << c.Name << ": the dropped reply's header is not kept";
        }
        EXPECT_EQ(device.Link.BytesWaiting(), 0) << c.Name;
    }
}

TEST_F(BriselLink, IdentificationAndPanelText)
{
    // Low byte first: four bytes of id, two each of records and measured, then the name. 12
    // records become 0c 00, and the part before the name is 8 bytes.
    auto header = [](qint32 id, qint16 records, qint16 measured, const QByteArray &name) {
        QByteArray bytes;
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(id) >> (8 * i)) & 0xFF));
        bytes.append(char(records & 0xFF)).append(char(records >> 8));
        bytes.append(char(measured & 0xFF)).append(char(measured >> 8));
        return bytes + name;
    };
    struct Case
    {
        const char *Name;
        QByteArray Version;
        QByteArray Header;
        bool VersionOk;
        bool HeaderOk;
        QList<QByteArray> Panel;
    };
    // Control characters in the name are dropped and the blanks at its ends trimmed, so the 11
    // bytes become "Pumps A". An empty header means no route and succeeds, while 3 bytes are too
    // few and fail. The NUL cases give their sizes because a plain C string would end at the NUL.
    const Case cases[] = {
        {"route held", "  2.05 ", header(77, 12, 5, QByteArray(" Pumps\x01\x1e A ", 11)), true, true,
         {"Serial no.: 123", "Version: 2.05", "Route: Pumps A", "12 / 5"}},
        {"no route", "2.05", QByteArray(), true, true, {"Serial no.: 123", "Version: 2.05", "Route: (none)"}},
        {"header too short", "2.05", QByteArray("\x01\x02\x03", 3), true, false, {}},
        {"blank version", "   ", QByteArray(), false, false, {}},
        {"NUL kept in the version", QByteArray("1\0002", 3), QByteArray(), true, true,
         {"Serial no.: 123", QByteArray("Version: 1\0002", 12), "Route: (none)"}},
    };
    for (const Case &c : cases) {
        meter.SetVersion(c.Version);
        meter.SetRouteHeader(c.Header);
        BriselMeterState state;
        state.RecordCount = 99;
        ASSERT_EQ(Proceed_GV(device, state), c.VersionOk) << c.Name;
        if (!c.VersionOk)
            continue;
        ASSERT_EQ(Proceed_GH(device, state), c.HeaderOk) << c.Name;
        if (!c.HeaderOk) {
            EXPECT_EQ(state.RecordCount, 99) << c.Name << ": a refused header changes nothing";
            continue;
        }
        if (c.Header.isEmpty()) {
            EXPECT_EQ(state.RecordCount, 99) << c.Name << ": the counts keep their values";
        }
        QStringList panel;
        for (const QByteArray &line : c.Panel)
            panel << QString::fromLatin1(line);
        EXPECT_EQ(BriselPanelLines(device.MeterSerialNumber, state, true), panel) << c.Name;
    }
    EXPECT_EQ(BriselPanelLines(QStringLiteral("jx000123"), {}, false), QStringList{QStringLiteral("Serial no.: 0")});
}

TEST_F(BriselLink, ClockPayloadAndRetries)
{
    struct Case
    {
        QDateTime Now;
        qint32 Seconds;
    };
    // Halves round to the even second: 0.5 gives 0 and 1.5 gives 2. The second case is one day and
    // one second, 86400 + 1.
    const Case cases[] = {
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0},
        {QDateTime(QDate(1980, 1, 2), QTime(0, 0, 1)), 86401},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0, 500)), 0},
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1, 500)), 2},
        {QDateTime(QDate(2026, 12, 18), QTime(6, 30, 15)), 1482042615},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BriselClockSeconds(c.Now), c.Seconds) << c.Now.toString(Qt::ISODateWithMs).toStdString();

    EXPECT_EQ(SetBriselClock(device, 86401, {}), BriselClockResult::Set);
    ASSERT_EQ(meter.Requests().size(), 1);
    EXPECT_EQ(meter.Requests().at(0).Command, 28);
    // 86401 is 0x00015181, sent low byte first.
    EXPECT_EQ(meter.Requests().at(0).Payload.toHex(), Hex("81510100").toHex());

    meter.SetResponder([](const SimulatedBrisel::Request &r) {
        return SimulatedBrisel::Frame(r.Command, 1, 0, {});
    });
    EXPECT_EQ(SetBriselClock(device, 1, {}), BriselClockResult::NoAnswer);
    // Three tries, each refused with status 1, bring the count from 1 to 4.
    EXPECT_EQ(meter.Commands().size(), 4);
    int asked = 0;
    EXPECT_EQ(SetBriselClock(device, 1, [&asked] { return ++asked == 2; }), BriselClockResult::Aborted);
    // The callback says yes when asked the second time, and two more requests have gone out by
    // then.
    EXPECT_EQ(meter.Commands().size(), 6);

    meter.Stop();
    device.Link.Close();
    // With the link closed the result is LinkLost and not NoAnswer, so a caller can tell the two
    // apart.
    EXPECT_EQ(SetBriselClock(device, 1, {}), BriselClockResult::LinkLost);
}

TEST(BriselUnits, TextsAndFormats)
{
    struct Case
    {
        int Code;
        const char *Text; // UTF-8
        const char *Format;
    };
    // The code picks both the unit and the number of decimals: 9 is mm with four, 29 is CPM with
    // none. 30 and 255 have no unit and give empty texts.
    const Case cases[] = {
        {0, "mV rms", "0.000"}, {1, "mm/s rms", "0.00"}, {4, "\u00b5m rms", "0"},  {9, "mm P-P", "0.0000"},
        {14, "g Peak", "0.000"}, {21, "mils P-P", "0.00"}, {25, "\u00b0C", "0"}, {28, "Hz", "0.00"},
        {29, "CPM", "0"},        {30, "", ""},             {255, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JX_Array_TVUnit(quint8(c.Code)), QString::fromUtf8(c.Text)) << c.Code;
        EXPECT_EQ(JX_Array_TVFormat(quint8(c.Code)), QString::fromUtf8(c.Format)) << c.Code;
    }
}

} // namespace
