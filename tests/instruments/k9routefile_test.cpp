/*
 * Checks the byte layout of route files from single fields up to whole files: fixed texts and
 * numbers, check values, records, the header, the code list and a count over a file on disk. The
 * field readers and writers share the global BufferCursor, so tests of them set it first and then
 * check how far it moved. Record tests write a sample item into a filled buffer, compare bytes at
 * known offsets or read the item back in full, without texts or as a peek. The last test works on
 * the global RouteUnloadStatistics and sets it back.
 */
#include "common/bytecodec.h"
#include "instruments/k9/k9routefile.h"
#include "instruments/k9/routeunloadstate.h"
#include "testfolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds expected bytes low byte first without the codec under test, so an error there cannot hide
// in both sides of a comparison.
QByteArray K9routefileUtf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

TEST(K9RouteCodec, FixedTextFieldsAreWrittenAsTheCollectorReadsThem)
{
    struct Case
    {
        const char *name;
        QString text;
        int width;
        bool trim;
        QString units; // the field's code units; the rest are zeros
    };
    // A field takes two bytes per unit of width and its last unit is zero, so at most width - 1
    // units of text remain. Without trim the text is padded with spaces to width - 1; with trim it
    // is stripped and gets one space, and zeros fill the rest. So "  mm/s " at width 16 gives 5
    // units and 11 zero units, and "Pump" at width 20 gives 4 letters, 15 spaces and one zero.
    const Case cases[] = {
        {"unit text trimmed with a space", QStringLiteral("  mm/s "), 16, true, QStringLiteral("mm/s ")},
        {"long text keeps width - 1 units", QString(30, QLatin1Char('P')), 28, false, QString(27, QLatin1Char('P'))},
        {"trimmed text of width - 1 loses its space", QString(15, QLatin1Char('x')), 16, true,
         QString(15, QLatin1Char('x'))},
        {"short text without trim is space padded", QStringLiteral("Pump"), 20, false,
         QStringLiteral("Pump").leftJustified(19, QLatin1Char(' '))},
        {"empty text with trim is one space", QString(), 8, true, QStringLiteral(" ")},
        {"characters beyond Latin-1 keep both bytes", QStringLiteral("\u0141\u00B0C"), 4, false,
         QStringLiteral("\u0141\u00B0C")},
        {"width 1 is the closing zero only", QStringLiteral("abc"), 1, false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Two marker bytes stand on either side of the field, so a write beyond it shows in the
        // checks below.
        QByteArray buffer(2 + 2 * c.width + 2, '\xEE');
        BufferCursor = 2;
        ASSERT_TRUE(PutFixedText(c.text, buffer, c.width, c.trim));
        EXPECT_EQ(BufferCursor, 2 + 2 * c.width);
        QByteArray expected = K9routefileUtf16(c.units);
        expected.append(QByteArray(2 * c.width - expected.size(), '\0'));
        EXPECT_EQ(buffer.mid(2, 2 * c.width), expected);
        EXPECT_EQ(buffer.left(2), QByteArray(2, '\xEE'));
        EXPECT_EQ(buffer.right(2), QByteArray(2, '\xEE'));

        BufferCursor = 2;
        // A field with nothing but spaces or zeros leaves the target as it was, so "before" must
        // survive there; other texts come back trimmed.
        QString back = QStringLiteral("before");
        ASSERT_TRUE(GetFixedText(back, buffer, c.width));
        EXPECT_EQ(BufferCursor, 2 + 2 * c.width);
        EXPECT_EQ(back, c.units.trimmed().isEmpty() ? QStringLiteral("before") : c.units.trimmed());
    }
}

TEST(K9RouteCodec, ReadsAndWritesOutsideTheBufferAreRefusedAndMoveNothing)
{
    QByteArray buffer(10, '\x01');
    BufferCursor = 4;
    EXPECT_FALSE(PutFixedText(QStringLiteral("abc"), buffer, 4, false)); // needs 8 bytes
    EXPECT_FALSE(PutFixedText(QStringLiteral("abc"), buffer, 0, false));
    EXPECT_FALSE(PutFixedText(QStringLiteral("abc"), buffer, 256, false));
    EXPECT_EQ(BufferCursor, 4);
    EXPECT_EQ(buffer, QByteArray(10, '\x01'));

    QString text = QStringLiteral("kept");
    EXPECT_FALSE(GetFixedText(text, buffer, 4));
    EXPECT_EQ(text, QStringLiteral("kept"));
    // Three bytes remain, so both four-byte reads are refused. The two-byte read and the one-byte
    // read then succeed and end exactly at 10, which shows that the refused reads moved nothing.
    BufferCursor = 7;
    qint32 i32 = 5;
    float f = 5;
    qint16 i16 = 5;
    quint8 b = 5;
    EXPECT_FALSE(GetNextInt32(i32, buffer));
    EXPECT_FALSE(GetNextSingle(f, buffer));
    EXPECT_TRUE(GetNextInt16(i16, buffer));
    EXPECT_EQ(i16, 0x0101);
    EXPECT_TRUE(GetNextByte(b, buffer));
    EXPECT_EQ(BufferCursor, 10);
    EXPECT_FALSE(GetNextByte(b, buffer));
    EXPECT_EQ(BufferCursor, 10);
    BufferCursor = -1;
    EXPECT_FALSE(GetNextByte(b, buffer));
    EXPECT_EQ(i32, 5);
    EXPECT_EQ(f, 5.0f);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ReadUtf16At(buffer, 8, 2), std::nullopt);
    EXPECT_EQ(ReadUtf16At(buffer, 6, 2), QString(2, QChar(0x0101)));
}

TEST(K9RouteCodec, GetNextReadsLittleEndianFieldsInOrder)
{
    QByteArray buffer = QByteArray::fromHex("ff" "3412" "78563412" "0000803f");
    BufferCursor = 0;
    quint8 b = 0;
    qint16 i16 = 0;
    qint32 i32 = 0;
    float f = 0;
    // The operands of && run from left to right, which the shared cursor relies on: the reads
    // start at 0, 1, 3 and 7 and end at 11.
    ASSERT_TRUE(GetNextByte(b, buffer) && GetNextInt16(i16, buffer) && GetNextInt32(i32, buffer)
                && GetNextSingle(f, buffer));
    EXPECT_EQ(b, 0xFF);
    EXPECT_EQ(i16, 0x1234);
    EXPECT_EQ(i32, 0x12345678);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(BufferCursor, 11);
}

TEST(K9RouteCodec, RangeCheckValuesKnownAnswers)
{
    const QByteArray bytes = QByteArrayLiteral("xxabc123456789yy");
    struct Case
    {
        qint32 start, end, value;
        bool ok;
    };
    // The end is exclusive: 2 to 5 covers abc and 5 to 14 the nine digits. An empty or reversed
    // range is valid with value 0; a range outside the 16 bytes also gives 0, so the flag alone
    // tells them apart.
    const Case cases[] = {
        {2, 5, 0xF76D, true}, {5, 14, 0x4777, true}, {5, 5, 0, true}, {9, 3, 0, true},
        {10, 17, 0, false},   {-1, 3, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        bool ok = !c.ok;
        EXPECT_EQ(RangeCrc16(bytes, c.start, c.end, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

// The 30-letter plant name is longer than its field, the tooth count is negative and the last code
// slot holds 255, so cutting, sign and the array's end are covered. Fields not set here keep the
// defaults of RouteItem, which the offset test expects as -1 or 0.
RouteItem SampleItem()
{
    RouteItem item;
    item.PlantID = 7;
    item.PlantName = QString(30, QLatin1Char('p'));
    item.MachineID = 8;
    item.MachineName = QStringLiteral("Pump 1");
    item.PointID = 9;
    item.PointName = QStringLiteral("Motor DE");
    item.DirectionID = 10;
    item.DirectionName = QStringLiteral("H");
    item.Kind = RouteRecordKind::TriaxialAxis;
    item.UnitCode = RouteUnitCode::InchesPerSecond;
    item.Sensitivity = 100;
    item.SpeedTeeth = -2;
    item.EnvelopeFilter = 9;
    item.SpeedOrEmissivity = 24.5f;
    item.LastValue = 0.1f;
    item.Codes[15] = 255;
    item.Envelope = {4096, 52};
    item.UnitText = QStringLiteral("mm/s");
    item.LastTime = 123456789;
    return item;
}

TEST(K9RouteRecords, EachFieldLandsAtItsOffsetAndReadsBack)
{
    QByteArray buffer(3 * RouteRecordSize, '\0');
    RouteItem item = SampleItem();
    item.Number = 55; // the record's place wins
    ASSERT_TRUE(WriteRouteRecord(buffer, 2, item));
    // Record n starts at n * 512, because the header takes the first block; record 2 starts at
    // 1024.
    const qint32 s = 2 * RouteRecordSize;
    struct Field
    {
        int offset;
        qint32 value;
    };
    const Field int32Fields[] = {{0, 2}, {4, 7}, {64, 8}, {124, 9}, {168, 10}, {212, -1}, {344, 4096}, {348, 52},
                                 {416, 123456789}, {284, 0}};
    for (const Field &f : int32Fields) {
        SCOPED_TRACE(f.offset);
        EXPECT_EQ(GetInt32(buffer, s + f.offset), f.value);
    }
    EXPECT_EQ(quint8(buffer[s + 216]), 99);
    EXPECT_EQ(quint8(buffer[s + 220]), 4);
    EXPECT_EQ(GetSingle(buffer, s + 224), 100.0f);
    EXPECT_EQ(GetInt16(buffer, s + 240), -2);
    EXPECT_EQ(quint8(buffer[s + 243]), 9);
    EXPECT_EQ(GetSingle(buffer, s + 244), 24.5f);
    EXPECT_EQ(GetSingle(buffer, s + 280), 0.1f);
    EXPECT_EQ(GetSingle(buffer, s + 288), -1.0f);
    EXPECT_EQ(GetSingle(buffer, s + 352), -1.0f);
    EXPECT_EQ(quint8(buffer[s + 319]), 255);
    EXPECT_EQ(buffer.mid(s + 8, 56), K9routefileUtf16(QString(27, QLatin1Char('p'))) + QByteArray(2, '\0'));
    EXPECT_EQ(buffer.mid(s + 172, 40), K9routefileUtf16(QStringLiteral("H").leftJustified(19, QLatin1Char(' '))) + QByteArray(2, '\0'));
    EXPECT_EQ(buffer.mid(s + 356, 12), K9routefileUtf16(QStringLiteral("mm/s ")) + QByteArray(2, '\0'));
    // The check value covers bytes 0 to 507 of the record and stands right behind them, so it has
    // to be computed after the other fields are in place.
    EXPECT_EQ(GetInt32(buffer, s + 508), RangeCrc16(buffer, s, s + 508));
    EXPECT_EQ(item.CheckValue, GetInt32(buffer, s + 508));
    EXPECT_EQ(buffer.left(s), QByteArray(s, '\0'));

    const auto back = ReadRouteRecord(buffer, 2);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->Damaged);
    EXPECT_EQ(back->Number, 2);
    EXPECT_EQ(back->PlantName, QString(27, QLatin1Char('p')));
    EXPECT_EQ(back->UnitText, QStringLiteral("mm/s"));
    EXPECT_EQ(back->Envelope.Offset, 4096);
    EXPECT_EQ(back->Codes, item.Codes);
    EXPECT_EQ(back->LastTime, 123456789);
    // Read without its texts: the same fields and check value, no names.
    const auto bare = ReadRouteRecord(buffer, 2, RouteRecordTexts::Skip);
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->Damaged);
    EXPECT_EQ(bare->CheckValue, back->CheckValue);
    EXPECT_EQ(bare->Envelope.Offset, 4096);
    EXPECT_EQ(bare->LastTime, 123456789);
    EXPECT_TRUE(bare->PlantName.isEmpty() && bare->DirectionName.isEmpty() && bare->UnitText.isEmpty());

    const char measured = buffer[s + 300];
    // A byte changed without a new check value marks the record as damaged, but its fields are
    // still delivered. Putting the byte back makes it valid again.
    buffer[s + 300] = 1;
    const auto changed = ReadRouteRecord(buffer, 2);
    ASSERT_TRUE(changed);
    EXPECT_TRUE(changed->Damaged);
    EXPECT_EQ(changed->Measured, 1);
    buffer[s + 300] = measured;
    EXPECT_FALSE(ReadRouteRecord(buffer, 2, RouteRecordTexts::Skip)->Damaged);
    buffer[s + 130] = 'q'; // a name changed: damaged whether or not texts are read
    EXPECT_TRUE(ReadRouteRecord(buffer, 2, RouteRecordTexts::Skip)->Damaged);
}

// The fields an import peeks at before reading the records are those the
// full read gives, whatever their values.
TEST(K9RouteRecords, PeekGivesTheFieldsTheReadGives)
{
    struct Case
    {
        qint32 direction;
        quint8 kind, envelope, time;
        qint32 measuredTime;
        quint8 measured;
    };
    // The extremes and flag values such as 2 and 255 make sure that neither reader turns a byte
    // into a plain yes or no, or loses the sign of a number.
    const Case cases[] = {{10, RouteRecordKind::Direction, 1, 1, 1234567, 1},
                          {-7, RouteRecordKind::TriaxialAxis, 0, 1, 0, 0},
                          {0x7FFFFFFF, RouteRecordKind::Temperature, 255, 0, -1, 1},
                          {0, 99, 2, 255, 0x7FFFFFFF, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.direction);
        QByteArray buffer(3 * RouteRecordSize, '\0');
        RouteItem item = SampleItem();
        item.DirectionID = c.direction, item.Kind = c.kind, item.CollectEnvelope = c.envelope;
        item.CollectTime = c.time, item.MeasuredTime = c.measuredTime, item.Measured = c.measured;
        ASSERT_TRUE(WriteRouteRecord(buffer, 2, item));
        const auto read = ReadRouteRecord(buffer, 2, RouteRecordTexts::Skip);
        const auto peek = PeekRouteRecord(buffer, 2);
        ASSERT_TRUE(read && peek);
        EXPECT_EQ(peek->DirectionID, read->DirectionID);
        EXPECT_EQ(peek->Kind, read->Kind);
        EXPECT_EQ(peek->CollectEnvelope, read->CollectEnvelope);
        EXPECT_EQ(peek->CollectTime, read->CollectTime);
        EXPECT_EQ(peek->MeasuredTime, read->MeasuredTime);
        EXPECT_EQ(peek->Measured, read->Measured);
        EXPECT_EQ(read->DirectionID, c.direction);
        EXPECT_EQ(read->MeasuredTime, c.measuredTime);
        // Record 2 needs all of the bytes 1024 to 1535, so one byte less refuses it. Place 0 is
        // the header and place 3 would start at the buffer's end.
        EXPECT_FALSE(PeekRouteRecord(buffer.left(3 * RouteRecordSize - 1), 2));
        EXPECT_FALSE(PeekRouteRecord(buffer, 0));
        EXPECT_FALSE(PeekRouteRecord(buffer, 3));
    }
}

// A record read without its texts holds every other field as the full read
// does: given the texts back, it writes the same bytes.
TEST(K9RouteRecords, ReadWithoutTextsGivesEveryOtherField)
{
    RouteItem measured = SampleItem();
    measured.Measured = 1, measured.MeasuredTime = 987654321, measured.MeasuredValue = 3.25f;
    measured.Spectrum = {1024, 3204}, measured.Note = {9000, 12}, measured.Codes[0] = 7;
    // Negative zero equals 0 as a number but differs in its bytes, so the byte comparison below
    // would catch a lost sign; -32768 is the smallest value of the 16-bit field.
    measured.Sensitivity = -0.0f, measured.SpeedTeeth = -32768, measured.Spare392 = 1e30f;
    RouteItem plain;
    for (RouteItem item : {SampleItem(), measured, plain}) {
        QByteArray buffer(4 * RouteRecordSize, '\x5A');
        ASSERT_TRUE(WriteRouteRecord(buffer, 3, item));
        const auto full = ReadRouteRecord(buffer, 3);
        const qint32 fullCursor = BufferCursor;
        auto bare = ReadRouteRecord(buffer, 3, RouteRecordTexts::Skip);
        ASSERT_TRUE(full && bare);
        // Skipping the texts must still move the cursor over them, so that it ends where the full
        // read leaves it.
        EXPECT_EQ(BufferCursor, fullCursor);
        EXPECT_EQ(bare->CheckValue, full->CheckValue);
        EXPECT_EQ(bare->Damaged, full->Damaged);
        // The texts are empty after a bare read; without putting them back the second write would
        // give blank names and another check value.
        bare->PlantName = full->PlantName, bare->MachineName = full->MachineName;
        bare->PointName = full->PointName, bare->DirectionName = full->DirectionName;
        bare->UnitText = full->UnitText;
        QByteArray again(4 * RouteRecordSize, '\x5A');
        ASSERT_TRUE(WriteRouteRecord(again, 3, *bare));
        EXPECT_EQ(again, buffer);
    }
}

TEST(K9RouteRecords, RecordsAndHeadersOutsideTheBufferAreRefused)
{
    // One byte short of the header block plus record 1, so that record does not fit.
    QByteArray buffer(2 * RouteRecordSize - 1, '\0');
    RouteItem item = SampleItem();
    EXPECT_FALSE(WriteRouteRecord(buffer, 1, item));
    EXPECT_FALSE(WriteRouteRecord(buffer, 0, item));
    EXPECT_FALSE(ReadRouteRecord(buffer, 1));
    EXPECT_FALSE(ReadRouteRecord(buffer, -4));
    // The place times 512 does not fit in 32 bits here; an offset that wrapped round could look
    // valid.
    EXPECT_FALSE(ReadRouteRecord(buffer, 0x7FFFFFFF));
    EXPECT_EQ(buffer, QByteArray(2 * RouteRecordSize - 1, '\0'));
    EXPECT_FALSE(ReadRouteFileHeader(QByteArray(511, '\0')));
    EXPECT_FALSE(ReadRouteCodes(buffer, 1, 1));
    EXPECT_FALSE(ReadRouteCodes(buffer, 0, -1));
    EXPECT_FALSE(ReadRouteCodes(buffer, 0x7FFFFFFF, 0x7FFFFFFF));
}

TEST(K9RouteRecords, HeaderAndCodeListRoundTrip)
{
    std::vector<RouteFileCode> codes = {{1, QStringLiteral("Leak")}, {255, QString(70, QLatin1Char('n'))}};
    QByteArray buffer(int(RouteFileLength(1, 2)), '\0');
    ASSERT_TRUE(WriteRouteCodes(buffer, 1, codes));
    RouteFileHeader header;
    header.FileLength = buffer.size();
    header.RegisterID = 4711;
    header.DatabaseName = QStringLiteral("Plant database");
    header.RouteID = 3;
    header.RouteName = QStringLiteral("Daily");
    header.RecordCount = 1;
    header.CodeCount = 2;
    header.Created = 1000;
    ASSERT_TRUE(WriteRouteFileHeader(buffer, header));
    EXPECT_EQ(GetInt32(buffer, 160), RouteFileMark);
    EXPECT_EQ(GetInt32(buffer, 176), 1000);
    EXPECT_EQ(buffer.mid(180, 4), K9routefileUtf16(QStringLiteral(" ")) + QByteArray(2, '\0'));
    EXPECT_EQ(GetInt32(buffer, 508), RangeCrc16(buffer, 0, 508));
    // The codes start behind record 1 at 1024 and take 128 bytes each, with the number first.
    EXPECT_EQ(GetInt16(buffer, 1024 + 128), 255);

    const auto back = ReadRouteFileHeader(buffer);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Header.CheckValue, back->ComputedCheckValue);
    EXPECT_EQ(back->Header.DatabaseName, header.DatabaseName);
    EXPECT_EQ(back->Header.RouteName, QStringLiteral("Daily"));
    EXPECT_EQ(back->Header.RegisterID, 4711);
    const auto list = ReadRouteCodes(buffer, 1, 2);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].CodeName, QStringLiteral("Leak"));
    // Behind the two-byte number 126 bytes remain, 63 units with the closing zero, so 62 of the 70
    // letters are kept.
    EXPECT_EQ((*list)[1].CodeName, QString(62, QLatin1Char('n')));
}

TEST(K9RouteRecords, CountingMeasuredAndDamagedRecordsTrustsNoCount)
{
    QByteArray buffer(int(RouteFileLength(3, 0)), '\0');
    for (qint32 i = 1; i <= 3; ++i) {
        RouteItem item = SampleItem();
        item.Measured = i == 1 ? 0 : 1;
        ASSERT_TRUE(WriteRouteRecord(buffer, i, item));
    }
    buffer[3 * 512 + 100] = 'x'; // record 3: measured and damaged
    buffer[1 * 512 + 100] = 'x'; // record 1: damaged only
    const QString path = TestScratchFolder(QStringLiteral("count")) + QStringLiteral("/r.qmr");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buffer);
    file.close();

    struct Case
    {
        qint32 count;
        std::optional<qint32> measured;
        qint32 wrong;
    };
    // Record 1 is unmeasured and damaged, 2 measured and whole, 3 measured and damaged. Damage
    // does not take a record out of the measured count, so three records give 2 and 2. A count of
    // 4 goes beyond the file and is refused, as are a negative and a huge one; 0 is valid and
    // gives 0.
    const Case cases[] = {{3, 2, 2}, {0, 0, 0}, {1, 0, 1}, {4, std::nullopt, 0}, {-1, std::nullopt, 0},
                          {0x7FFFFFFF, std::nullopt, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        qint32 wrong = 99;
        EXPECT_EQ(CountRouteFileRecords(path, c.count, wrong), c.measured);
        EXPECT_EQ(wrong, c.wrong);
    }
    qint32 wrong = 0;
    EXPECT_EQ(CountRouteFileRecords(path + QStringLiteral("x"), 0, wrong), std::nullopt);
}

TEST(K9RouteUnloadState, ResetClearsEveryCounterAndKeepsTheRecordTotals)
{
    RouteUnloadStatistics.TotalRecords = 12;
    RouteUnloadStatistics.MeasuredRecords = 5;
    RouteUnloadStatistics.Process.Transferred = 3;
    RouteUnloadStatistics.Spectrum = {4, 2, 1};
    RouteUnloadStatistics.Envelope.Errors = 2;
    // The three numbers of Spectrum are total, transferred and errors, so 3 + 2 = 5 were
    // transferred and 1 + 2 = 3 failed.
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 5);
    EXPECT_EQ(RouteUnloadStatistics.ErrorTotal(), 3);
    ResetTransferStatistics(46000.25);
    EXPECT_EQ(RouteUnloadStatistics.TransferDate, 46000.25);
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 0);
    EXPECT_EQ(RouteUnloadStatistics.ErrorTotal(), 0);
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Total, 0);
    EXPECT_EQ(RouteUnloadStatistics.TotalRecords, 12);
    EXPECT_EQ(RouteUnloadStatistics.MeasuredRecords, 5);
    ResetTransferStatistics();
    EXPECT_GT(RouteUnloadStatistics.TransferDate, 46000.25);
    // The statistics are global, so values left here would reach tests that run later in the same
    // process.
    RouteUnloadStatistics = {};
}

} // namespace
