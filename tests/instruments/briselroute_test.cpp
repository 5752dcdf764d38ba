/*
 * Checks how a route stored in the database becomes fixed-size records and reaches a Brisel meter,
 * with a simulated meter in place of the instrument. The fixture fills the database, lists and
 * starts the meter and opens the device; the tests then build the route and look at its bytes, or
 * run a download and read back the requests the meter recorded. A complete download sends a begin
 * command, reads the route through a callback, sends one command per record and closes with an end
 * command carrying a status. The meter's request history grows through a whole test, so a test
 * with several downloads must pick out the requests it means.
 */
#include "common/bytecodec.h"
#include "database/routestore.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "instruments/brisel/briselroute.h"
#include "simulatedbrisel.h"
#include "tests/database/measurement_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace {

// mid() clips at the end of the array, so a record that is too short gives fewer bytes and a
// failed comparison, not a read past its end.
QByteArray Field(const QByteArray &record, int offset, int width)
{
    return record.mid(offset, width);
}

// A route of the fixture's machine: its two directions, a temperature point
// and a process point, and the simulated meter on the port list.
class BriselRoute : public MeasurementDb
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the lines below already use db, machine, plant and
        // direction.
        MeasurementDb::SetUp();
        temperature = AddPoint(QStringLiteral("Bearing T"), QStringLiteral("2"), QStringLiteral("\u00b0F"));
        process = AddPoint(QStringLiteral("Pressure"), QStringLiteral("1"), QStringLiteral("bar"));
        // These columns feed the bytes RecordsFollowTheLayout expects for this direction: 1600 and
        // 2000 make the range byte 0x1a, RCollectBC adds 2 to the kind flags, and the filters come
        // out as 01 02 02 with TotalLPF last.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RFmax = 1600, NarrowAL4 = 2000, RCollectBC = 1, "
                                              "RCollectEnv_FRange = 0, TotalLPF = 2, TotalHPF = 1, SpectraHPF = 2 "
                                              "WHERE DirectionID = ?"),
                               {direction}))
            << DbErrorText(db.LastError()).toStdString();
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Weekly"), RouteKind::Route, &route));
        qint32 rfid = 0;
        ASSERT_EQ(AddMachineToRoute(db, route, machine, plant, rfid), RouteAddition::Added);
        ASSERT_FALSE(meter.DevicePath().isEmpty());
        // OpenBriselDevice is given no path, so the meter has to be listed and started before the
        // call. A fatal failure anywhere in SetUp keeps gtest from running the test body.
        meter.ListAsMeter();
        meter.Start();
        ASSERT_EQ(OpenBriselDevice(device), BriselOpened);
    }

    // Returns the new key, or 0 if the insert gave none. The check is an EXPECT because ASSERT
    // returns without a value and cannot be used in a function that returns one.
    qint32 AddPoint(const QString &name, const QString &kind, const QString &unit)
    {
        QVariant key;
        EXPECT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                        {QStringLiteral("Name"), name},
                                                        {QStringLiteral("FlagKey"), kind},
                                                        {QStringLiteral("BearType1"), unit}},
                              &key));
        return key.toInt();
    }

    // The 7 and "Demo database" come back in record 0 from offset 2; the limit caps the item
    // records, not counting record 0.
    BriselRouteBuild Build(qint32 limit = kBriselRouteItemLimit)
    {
        return BuildBriselRoute(db, route, QStringLiteral("Weekly"), true, 7, QStringLiteral("Demo database"), limit);
    }

    // Wraps a finished build as the callback a download reads its route from. The lambda holds its
    // own copy, so it stays valid after the caller's object is gone, and the test can compare what
    // was sent with the same build.
    static std::function<BriselRouteBuild()> Read(const BriselRouteBuild &build)
    {
        return [build] { return build; };
    }

    // Searches the whole history of the meter in order of arrival, so after a second download the
    // list also holds the requests of the first.
    QList<SimulatedBrisel::Request> Sent(quint8 command)
    {
        QList<SimulatedBrisel::Request> sent;
        for (const SimulatedBrisel::Request &r : meter.Requests()) {
            if (r.Command == command)
                sent << r;
        }
        return sent;
    }

    qint32 temperature = 0, process = 0, route = 0;
    // Members are destroyed in reverse order, so device goes before the meter it was opened on.
    SimulatedBrisel meter;
    BriselDevice device;
};

TEST_F(BriselRoute, RecordsFollowTheLayout)
{
    const BriselRouteBuild build = Build();
    ASSERT_TRUE(build.Ok) << build.Problem.toStdString();
    // The two directions and the temperature point; the process point is never sent.
    ASSERT_EQ(build.ItemCount, 3);
    // ItemCount leaves out record 0, which describes the route itself, so three items make four
    // records.
    ASSERT_EQ(build.Records.size(), 4);

    const QByteArray header = EncodeBriselRouteRecord(build.Records.at(0));
    const QByteArray item = EncodeBriselRouteRecord(build.Records.at(1));
    const QByteArray temp = EncodeBriselRouteRecord(build.Records.at(3));
    struct Case
    {
        const char *Name;
        // A reference, so header, item and temp have to outlive the table of cases.
        const QByteArray &Record;
        int Offset;
        QByteArray Bytes;
    };
    // PutInt32 and PutSingle take no offset but write at the shared BufferCursor, which therefore
    // goes back to 0 before each value.
    auto i32 = [](qint32 v) {
        QByteArray b(4, '\0');
        BufferCursor = 0;
        PutInt32(v, b);
        return b;
    };
    auto f32 = [](float v) {
        QByteArray b(4, '\0');
        BufferCursor = 0;
        PutSingle(v, b);
        return b;
    };
    // An id and its name take 20 bytes: 4 for the number, then 15 characters padded with spaces
    // and a closing '?'. The groups thus start at 2, 22, 42 and 62, and the unit code follows at
    // 82. A name that was never set is '?' throughout. Byte strings with zeros in them give their
    // length, since QByteArray would otherwise stop at the first zero.
    const Case cases[] = {
        {"record 0 number", header, 0, QByteArray("\0\0", 2)},
        {"record 0 database", header, 2, i32(7) + "Demo database  ?"},
        {"record 0 route", header, 22, i32(route) + "Weekly         ?"},
        {"record 0 item count", header, 42, i32(3)},
        {"record 0 point name never set", header, 46, QByteArray(16, '?')},
        {"record 0 item name never set", header, 66, QByteArray(16, '?')},
        {"record 0 unit text", header, 84, QByteArray(5, '?')},
        {"record 0 end mark", header, 237, QByteArray(5, '?')},
        {"item number", item, 0, QByteArray("\1\0", 2)},
        {"plant", item, 2, i32(plant) + "Plant A        ?"},
        {"machine", item, 22, i32(machine) + "Pump 1         ?"},
        {"point", item, 42, i32(point) + "Motor DE       ?"},
        {"direction", item, 62, i32(direction) + "H              ?"},
        {"unit code mm/s rms, vibration + BC + envelope", item, 82, QByteArray("\x01\x07", 2)},
        {"unit text", item, 84, "none?"},
        {"danger levels", item, 89, f32(7.1f) + f32(6.0f)},
        {"warning levels", item, 97, f32(4.5f) + f32(3.0f)},
        {"envelope levels", item, 105, f32(0.5f) + f32(1.0f)},
        {"no envelope measured", item, 141, f32(-1.0f)},
        {"range code 1600 Hz, 2000 Hz filter", item, 149, QByteArray("\x1a", 1)},
        {"reserved", item, 154, QByteArray(80, '\0')},
        {"filters", item, 234, QByteArray("\x01\x02\x02", 3)},
        {"end mark", item, 237, "### ?"},
        {"temperature item", temp, 62, i32(temperature) + "Use IR Sensor  ?"},
        {"temperature unit and kind", temp, 82, QByteArray("\x1a\x08", 2)},
        {"temperature without values", temp, 125, f32(-1.0f) + f32(0.98f)},
        {"temperature range", temp, 149, QByteArray("\x01", 1)},
    };
    // The length of the expected bytes decides how much of the record is compared; hex with spaces
    // keeps a mismatch in binary data readable.
    for (const Case &c : cases) {
        EXPECT_EQ(Field(c.Record, c.Offset, int(c.Bytes.size())).toHex(' '), c.Bytes.toHex(' ')) << c.Name;
        EXPECT_EQ(c.Record.size(), BriselRouteRecord::kSize) << c.Name;
    }
}

TEST(BriselRouteCodes, FiltersRangesAndUnits)
{
    // Each row holds the two arguments and the expected result. A filter may pass unchanged (5
    // with 3), drop to 0 (3 with 2) or, when it is 0 itself, become 1 (0 with 5).
    const std::array<std::array<int, 3>, 6> lpf{{{5, 3, 5}, {7, 3, 7}, {3, 2, 0}, {0, 5, 1}, {6, 4, 6}, {2, 1, 0}}};
    for (const auto &c : lpf)
        EXPECT_EQ(GetTotalLPF(quint8(c[0]), quint8(c[1])), c[2]) << c[0] << " " << c[1];
    // Upper bounds are inclusive: 3200 still gives 3, while 3200.5 gives 4. The codes do not rise
    // with the frequency, as 1000 has code 5 between 800 with 1 and 1600 with 2.
    const std::array<std::pair<float, int>, 6> fmax{{{3200, 3}, {3200.5f, 4}, {1000, 5}, {800, 1}, {0, 1}, {1600, 2}}};
    for (const auto &c : fmax)
        EXPECT_EQ(BriselFmaxCode(c.first), c.second) << c.first;
    // 1500 shows the fallback: it gets code 1, the same as 500, although it lies between 1000 with
    // 2 and 2000 with 3.
    const std::array<std::pair<float, int>, 5> bc{{{500, 1}, {1000, 2}, {1500, 1}, {2000, 3}, {3000, 4}}};
    for (const auto &c : bc)
        EXPECT_EQ(BriselBcFilterCode(c.first), c.second) << c.first;
}

TEST_F(BriselRoute, UnitCodesFollowTheAlarmQuantity)
{
    struct Case
    {
        int AlarmUnit;
        int Average;
        bool Metric;
        int Code;
    };
    // The code depends on the unit system as well as the alarm columns: AlarmUnit 1 with average
    // 51 gives 17 here with Metric false. Average 0 and AlarmUnit 7 also have to yield a code.
    const Case cases[] = {
        {2, 52, true, 6}, {1, 51, false, 17}, {0, 50, true, 1}, {0, 0, false, 16}, {3, 51, false, 14}, {7, 52, true, 2},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET AlarmUnit = ?, AlarmAverage = ? WHERE DirectionID = ?"),
                               {c.AlarmUnit, c.Average, other}));
        // A fresh record for each case, so no field can carry over from the one before.
        BriselRouteRecord record;
        ASSERT_TRUE(BuildBriselVibrationItem(db, other, c.Metric, record));
        EXPECT_EQ(record.ItemUnitCode, c.Code) << c.AlarmUnit << " " << c.Average;
        // Nothing collected beyond the overall value.
        EXPECT_EQ(record.KindFlags, 1);
    }
    // A direction without a row is a failure here, unlike a manual item, whose builder succeeds
    // for a missing point.
    BriselRouteRecord missing;
    EXPECT_FALSE(BuildBriselVibrationItem(db, 99999, true, missing));
}

TEST_F(BriselRoute, DownloadSendsEveryRecordAndEnds)
{
    const BriselRouteBuild build = Build();
    ASSERT_TRUE(build.Ok);
    QList<double> fractions;
    // The empty argument is the stop callback: a download may be run without one.
    const BriselDownloadResult result =
        DownloadBriselRoute(device, 3, Read(build), {}, [&](double f, bool) { fractions << f; });
    EXPECT_EQ(result.End, BriselDownloadEnd::Loaded);
    EXPECT_EQ(result.Acknowledged, 4);
    // 26 begins, 22 carries one record and 27 ends; the four 22s are record 0 and the three items.
    EXPECT_EQ(meter.Commands(), (QList<quint8>{26, 22, 22, 22, 22, 27}));
    // The begin command carries the 3 passed to DownloadBriselRoute as two bytes, low byte first.
    EXPECT_EQ(Sent(26).at(0).Payload.toHex(), QByteArray("0300"));
    const QList<SimulatedBrisel::Request> records = Sent(22);
    for (int i = 0; i < records.size(); ++i) {
        // The address of a record command is the index of the record, which the failure test
        // relies on to refuse one particular record.
        EXPECT_EQ(records.at(i).Address, i);
        EXPECT_EQ(records.at(i).Length, BriselRouteRecord::kSize);
        EXPECT_EQ(records.at(i).Payload, EncodeBriselRouteRecord(build.Records.at(i)));
    }
    EXPECT_EQ(Sent(27).at(0).Status, 0);
    EXPECT_EQ(fractions.last(), 1.0);
}

TEST_F(BriselRoute, DownloadFailuresAndTheEndStatus)
{
    const BriselRouteBuild build = Build();
    ASSERT_TRUE(build.Ok);

    // One record refused three times: no end command.
    meter.SetResponder([](const SimulatedBrisel::Request &r) {
        // Records 0 and 1 get the simulator's normal answer and count as acknowledged. Record 2 is
        // answered with status 1 each time, which gives the three 22s at the end of the command
        // list.
        if (r.Command == 22 && r.Address == 2)
            return SimulatedBrisel::Frame(22, 1, 0, {});
        return SimulatedBrisel::Unhandled();
    });
    BriselDownloadResult result = DownloadBriselRoute(device, 3, Read(build), {}, {});
    EXPECT_EQ(result.End, BriselDownloadEnd::RecordUnanswered);
    EXPECT_EQ(result.Acknowledged, 2);
    EXPECT_EQ(meter.Commands(), (QList<quint8>{26, 22, 22, 22, 22, 22}));

    // The user stops after the first record: the end command says not all arrived.
    meter.SetResponder({});
    const qsizetype before = meter.Requests().size();
    int asked = 0;
    // Asking first returns true and yet one record is acknowledged, so the question comes after a
    // record, not before it. Later calls would return false, so the first answer has to be enough
    // to stop.
    result = DownloadBriselRoute(device, 3, Read(build), [&] { return ++asked == 1; }, {});
    EXPECT_EQ(result.End, BriselDownloadEnd::Aborted);
    EXPECT_EQ(result.Acknowledged, 1);
    const QList<SimulatedBrisel::Request> requests = meter.Requests().mid(before);
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(2).Command, 27);
    EXPECT_EQ(requests.at(2).Status, 1);

    // Stopped as the last record is acknowledged: everything arrived, Status 0.
    result = DownloadBriselRoute(device, 3, Read(build), [&] { return meter.Commands().size() >= 3 + 11; }, {});
    // The callback turns true at 14 commands: 6 from the refused download, 3 from the stopped one,
    // and the begin command plus four records of this one. The result is still Aborted; only the
    // end status shows that nothing is missing.
    EXPECT_EQ(result.End, BriselDownloadEnd::Aborted);
    EXPECT_EQ(meter.Requests().last().Status, 0);

    // A route that cannot be read, or whose reading the user stopped, once
    // the meter has begun: the end command follows at once with Status 1.
    BriselRouteBuild unreadable;
    unreadable.Problem = QStringLiteral("Direction 1");
    BriselRouteBuild stopped;
    stopped.Aborted = true;
    // Neither build has records to send; Aborted alone separates a stop by the user from a route
    // that could not be read.
    const std::pair<BriselRouteBuild, BriselDownloadEnd> unsent[] = {{unreadable, BriselDownloadEnd::RouteUnreadable},
                                                                     {stopped, BriselDownloadEnd::Aborted}};
    for (const auto &[read, end] : unsent) {
        const qsizetype from = meter.Requests().size();
        result = DownloadBriselRoute(device, 3, Read(read), {}, {});
        EXPECT_EQ(result.End, end);
        EXPECT_EQ(result.Acknowledged, 0);
        const QList<SimulatedBrisel::Request> sent = meter.Requests().mid(from);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(sent.at(0).Command, 26);
        EXPECT_EQ(sent.at(1).Command, 27);
        EXPECT_EQ(sent.at(1).Status, 1);
    }

    // A silent meter: the begin command is given up.
    meter.SetSilent(true);
    bool read = false;
    result = DownloadBriselRoute(
        device, 3,
        [&] {
            read = true;
            return build;
        },
        {}, {});
    EXPECT_EQ(result.End, BriselDownloadEnd::BeginUnanswered);
    EXPECT_FALSE(read) << "the route is read only once the meter has begun";
}

// The last values sent with a direction come from its newest ordinary
// measurement whatever its unit, and from its newest envelope whatever its kind.
TEST_F(BriselRoute, LastValuesAreTheNewestRowsWhateverTheirUnitOrEnvelopeKind)
{
    struct Row
    {
        const char *Table;
        double MeasDate;
        int FlagByte;
        int UnitCode;
        float Value; // TotalRMSV (Data) or TotalRMSA (EnvelopeData)
    };
    // The Data rows share their other values, so TotalRMSV alone tells which row was used.
    // FlagByte 1 rules out the newest Data row, but the envelope row with FlagByte 1 is the one
    // expected.
    const Row rows[] = {
        {"Data", 46000, 0, 0, 1.5f},
        {"Data", 46001, 0, 9, 2.5f},  // newest ordinary row, in a unit the grading passes over
        {"Data", 46002, 1, 0, 9.5f},  // a coast-down record is no measurement
        {"EnvelopeData", 46000, 0, 0, 0.25f},
        {"EnvelopeData", 46001, 1, 0, 0.75f},
    };
    for (const Row &r : rows) {
        const QString table = QString::fromLatin1(r.Table);
        DbValues values{{QStringLiteral("DirectionID"), direction},
                        {QStringLiteral("MeasDate"), r.MeasDate},
                        {QStringLiteral("FlagByte"), r.FlagByte},
                        {QStringLiteral("UnitCode"), r.UnitCode}};
        if (table == QStringLiteral("Data"))
            values << qMakePair(QStringLiteral("TotalRMSA"), QVariant(0.5)) << qMakePair(QStringLiteral("TotalRMSD"), QVariant(0.004))
                   << qMakePair(QStringLiteral("BC"), QVariant(0.125)) << qMakePair(QStringLiteral("TotalRMSV"), QVariant(double(r.Value)));
        else
            values << qMakePair(QStringLiteral("TotalRMSA"), QVariant(double(r.Value)));
        ASSERT_TRUE(db.Insert(table, values)) << DbErrorText(db.LastError()).toStdString();
    }
    // Build runs inside the callback and so reads the rows just inserted.
    const BriselDownloadResult result = DownloadBriselRoute(device, 3, [this] { return Build(); }, {}, {});
    ASSERT_EQ(result.End, BriselDownloadEnd::Loaded);
    // Index 0 is the route's own record, so index 1 is the first item; its id is checked before
    // any value is compared.
    const QByteArray item = Sent(22).at(1).Payload;
    ASSERT_EQ(GetInt32(item, 62), direction);
    struct Field
    {
        const char *Name;
        int Offset;
        float Value;
    };
    // LastDisp is TotalRMSD times 1000: 0.004 goes out as 4.0. LastValue repeats the velocity,
    // 2.5, because that is the quantity this direction's alarm uses.
    const Field fields[] = {
        {"LastAcc", 113, 0.5f},   {"LastVel", 117, 2.5f}, {"LastDisp", 121, 4.0f},
        {"LastValue", 125, 2.5f}, {"LastBC", 133, 0.125f}, {"LastEnvelope", 141, 0.75f},
    };
    for (const Field &f : fields)
        EXPECT_FLOAT_EQ(GetSingle(item, f.Offset), f.Value) << f.Name;
}

// A direction of an older database with empty collection or alarm columns is
// sent with the meter's defaults for them.
TEST_F(BriselRoute, EmptyDirectionColumnsGoOutAsTheDefaultCodes)
{
    // Only TotalRMSV is filled, so LastValue is 2.5 just as long as the alarm quantity is
    // velocity.
    ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), other},
                                                   {QStringLiteral("MeasDate"), 46000},
                                                   {QStringLiteral("FlagByte"), 0},
                                                   {QStringLiteral("TotalRMSV"), 2.5}}))
        << DbErrorText(db.LastError()).toStdString();
    struct Case
    {
        const char *Empty;
        QByteArray UnitAndKind; // offsets 82 and 83
        QByteArray Range;       // offset 149
        QByteArray TotalLPF;    // offset 236
        float LastValue;
    };
    // The range byte is the frequency code plus 8 times the filter code: 1600 gives 2 and 2000
    // gives 3, so 2 + 24 = 0x1a. An empty RFmax counts as 1 (0x19) and also turns the low-pass
    // filter to 0; an empty NarrowAL4 counts as 1 (0x0a). An empty RCollectBC means collected, so
    // the kind is 3. An empty AlarmUnit changes the unit code to 1 and moves LastValue off the
    // velocity.
    const Case cases[] = {
        {"", QByteArray("\x02\x01", 2), QByteArray("\x1a", 1), QByteArray("\x02", 1), 2.5f},
        {"RFmax", QByteArray("\x02\x01", 2), QByteArray("\x19", 1), QByteArray("\x00", 1), 2.5f},
        {"NarrowAL4", QByteArray("\x02\x01", 2), QByteArray("\x0a", 1), QByteArray("\x02", 1), 2.5f},
        {"RCollectBC", QByteArray("\x02\x03", 2), QByteArray("\x1a", 1), QByteArray("\x02", 1), 2.5f},
        {"AlarmUnit", QByteArray("\x01\x01", 2), QByteArray("\x1a", 1), QByteArray("\x02", 1), 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Empty);
        // Sets all the columns again before one is emptied, so that no case inherits the NULL of
        // the case before.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RFmax = 1600, NarrowAL4 = 2000, RCollectBC = 0, "
                                              "AlarmUnit = 1, AlarmAverage = 51, TotalLPF = 2 WHERE DirectionID = ?"),
                               {other}));
        // A column name cannot be bound as a parameter, so it is put into the text; it comes from
        // the table above.
        if (*c.Empty)
            ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET %1 = NULL WHERE DirectionID = ?")
                                       .arg(QLatin1String(c.Empty)),
                                   {other}));
        const BriselDownloadResult result = DownloadBriselRoute(device, 3, [this] { return Build(); }, {}, {});
        ASSERT_EQ(result.End, BriselDownloadEnd::Loaded);
        // Records 0 to 3 of this download: the second direction is the one before last.
        const QList<SimulatedBrisel::Request> sent = Sent(22);
        ASSERT_GE(sent.size(), 4);
        // Counted from the end because the requests of earlier cases stay in the list: index 2 of
        // 4 in the first case, 6 of 8 in the second.
        const QByteArray item = sent.at(sent.size() - 2).Payload;
        ASSERT_EQ(GetInt32(item, 62), other);
        EXPECT_EQ(Field(item, 82, 2).toHex(' '), c.UnitAndKind.toHex(' '));
        EXPECT_EQ(Field(item, 149, 1).toHex(), c.Range.toHex());
        EXPECT_EQ(Field(item, 236, 1).toHex(), c.TotalLPF.toHex());
        EXPECT_FLOAT_EQ(GetSingle(item, 125), c.LastValue);
    }
}

// A read the database refuses while a temperature item is built stops the
// download as a route that cannot be read; a point without its row does not.
TEST_F(BriselRoute, ARefusedReadOfATemperaturePointEndsTheDownloadUnread)
{
    // With the table renamed, the query itself fails, which is different from a query that finds
    // no row.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE MEData RENAME TO MEDataAway")));
    const BriselRouteBuild build = Build();
    EXPECT_FALSE(build.Ok);
    EXPECT_FALSE(build.Aborted);
    EXPECT_FALSE(build.Problem.isEmpty());
    const BriselDownloadResult result = DownloadBriselRoute(device, 3, [this] { return Build(); }, {}, {});
    EXPECT_EQ(result.End, BriselDownloadEnd::RouteUnreadable);
    // The meter has already been told to begin when the read fails, so it still gets its end
    // command, with no record in between.
    EXPECT_EQ(meter.Commands(), (QList<quint8>{26, 27}));
    EXPECT_EQ(meter.Requests().last().Status, 1);
    // The table has to be back before the next check, or that read would be refused too.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE MEDataAway RENAME TO MEData")));

    BriselRouteRecord missing;
    // A point without a row still builds: the names stay empty, the last value is -1 and the unit
    // falls back to code 25.
    ASSERT_TRUE(BuildBriselManualItem(db, 99999, false, missing));
    EXPECT_EQ(missing.ItemUnitCode, 25);
    EXPECT_TRUE(missing.PlantName.isEmpty());
    EXPECT_EQ(missing.LastValue, -1.0f);
}

TEST_F(BriselRoute, TheItemLimitKeepsTheFirstItemsInRouteOrder)
{
    EXPECT_EQ(kBriselRouteItemLimit, 999);
    const BriselRouteBuild build = Build(2);
    ASSERT_TRUE(build.Ok);
    // The count covers the whole route and is not cut by the limit; only the records are, to
    // record 0 and two items.
    EXPECT_EQ(build.ItemCount, 3);
    ASSERT_EQ(build.Records.size(), 3);
    // Record 0 uses the point slot, offset 42, for the number of items sent: 2 here, 3 without the
    // limit.
    EXPECT_EQ(build.Records.at(0).PointID, 2);
    EXPECT_EQ(build.Records.at(1).ItemID, direction);
    EXPECT_EQ(build.Records.at(2).ItemID, other);

    // The building is told of each item before it is built, and stops when asked to.
    QList<qint32> told;
    // The number told is how many items are already built, so it starts at 0. The stop takes
    // effect after the second call, before a third could add a 2 to the list.
    const BriselRouteBuild stopped = BuildBriselRoute(
        db, route, QStringLiteral("Weekly"), true, 7, QStringLiteral("Demo database"), kBriselRouteItemLimit,
        [&](qint32 built) { told << built; }, [&] { return told.size() == 2; });
    EXPECT_TRUE(stopped.Aborted);
    EXPECT_FALSE(stopped.Ok);
    EXPECT_EQ(told, (QList<qint32>{0, 1}));

    // An excluded direction is not an item.
    const qint32 rdid =
        db.SelectValue(QStringLiteral("SELECT RDID FROM RDirection WHERE DirectionID = ?"), {other})->toInt();
    ASSERT_TRUE(SetRouteDirectionIncluded(db, rdid, true));
    EXPECT_EQ(CountBriselRouteItems(db, route), 2);
}

} // namespace
