/*
 * Tests the transfer file from both ends: records are exported into a fresh file, then listed,
 * read back, deleted and decoded, and the results are held against what went in. Most tests start
 * from a small file made by a helper. Rows the exporter would not write, such as other kinds,
 * nulls or blobs that are too short, are inserted straight through a database connection. Later
 * tests feed damaged or foreign files and expect a refusal with a reason and untouched output. The
 * last test swaps the external Access reader for small shell scripts through process-wide
 * settings, which it sets again before its final check.
 */
#include "database/exportdatabase.h"
#include "database/measurementwriters.h"
#include "database/transferfile.h"
#include "measurement_fixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>

namespace {

// EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
// function that returns the path. If the file cannot be created, the failure is recorded and the
// calling test still runs on.
QString NewTransferFile(const QString &name = QStringLiteral("t.tr3"))
{
    const QString path = TestScratchFolder(QStringLiteral("transfer")) + QLatin1Char('/') + name;
    EXPECT_TRUE(CreateExportDatabase(path));
    return path;
}

// NoLines has to agree with the blob: three floats of 4 bytes make 12 bytes of SpecData. A test
// that wants a mismatch builds its row by hand. The kind lands in FlagByte, and TransDate is two
// days after the measuring date.
MeasurementRecord Record(double date, qint32 kind)
{
    MeasurementRecord r;
    r.FlagByte = kind;
    r.MeasDate = date;
    r.TransDate = date + 2;
    r.UnitCode = 2;
    r.AverageCode = 1;
    r.MeasSpeed = 24.75f;
    r.BC = 0.5f;
    const float lines[] = {0.5f, 1.5f, 2.5f};
    r.SpecData = EncodeStoredValues(lines, 3);
    r.NoLines = 3;
    r.BandWidth = 1.25f;
    r.TotalRMSD = 0.01f;
    r.TotalRMSV = 2.0f;
    r.TotalRMSA = 0.3f;
    r.Destination = QStringLiteral("Plant A\\Pump 1\\Motor DE\\H");
    r.Sensitivity = 100;
    r.Unit = QStringLiteral("Exported spectrum");
    return r;
}

} // namespace

// The steps build on each other: three accepted exports give RecordIDs 1 to 3, and the later
// checks read record 1 and delete record 2 by those numbers.
TEST(TransferFile, ExportReadAndDeleteRoundTrip)
{
    const QString path = NewTransferFile();
    MeasurementList list;
    // False here means that there is nothing to list, and the two columns are set up all the same,
    // so a view can show its header over an empty list.
    EXPECT_FALSE(FillTransferFileList(path, list)); // empty table
    EXPECT_EQ(list.Columns.size(), 2);

    const MeasurementRecord spectrum = Record(45000.5, 0);
    ASSERT_TRUE(IsWritten(ExportMeasurementToFile(path, spectrum)));
    ASSERT_TRUE(IsWritten(ExportMeasurementToFile(path, spectrum))); // every export appends
    ASSERT_TRUE(IsWritten(ExportMeasurementToFile(path, Record(45001, 7)))); // other kinds are written as 0
    MeasurementRecord tooLong = Record(45002, 0);
    // The text has 27 characters. The refused export must leave no row behind, which the count of
    // three items further down confirms.
    tooLong.Unit = QStringLiteral("a unit text far over twenty");
    EXPECT_TRUE(IsRefused(ExportMeasurementToFile(path, tooLong)));

    DecodeReport report;
    // A value no decode would give, so the 0 expected afterwards proves that the call wrote the
    // field itself.
    report.RecordsSkipped = -1;
    ASSERT_TRUE(FillTransferFileList(path, list, &report));
    ASSERT_EQ(list.Items.size(), 3);
    EXPECT_EQ(report.RecordsRead, 3);
    EXPECT_EQ(report.RecordsSkipped, 0);
    EXPECT_TRUE(report.Warnings.isEmpty());
    // The key is a letter followed by the RecordID. Exported spectra get K with icon 20, while the
    // note in the next test gets B with icon 24.
    EXPECT_EQ(list.Items[0].Key, QStringLiteral("K1"));
    EXPECT_EQ(list.Items[1].Key, QStringLiteral("K2"));
    EXPECT_EQ(list.Items[0].Icon, 20);
    EXPECT_EQ(list.Items[0].SubItems[0], spectrum.Destination);

    MeasurementRecord back;
    // Set to something other than the stored kind, so that reading 0 back shows the field was
    // overwritten and not merely left at its default.
    back.FlagByte = 5;
    ASSERT_TRUE(ReadTransferFileRecord(1, path, back));
    EXPECT_EQ(back.FlagByte, 0);
    EXPECT_DOUBLE_EQ(back.MeasDate, 45000.5);
    EXPECT_FLOAT_EQ(back.MeasSpeed, 24.75f);
    EXPECT_EQ(back.SpecData, spectrum.SpecData);
    EXPECT_EQ(back.NoLines, 3);
    EXPECT_FLOAT_EQ(back.TotalRMSV, 2.0f);
    EXPECT_EQ(back.Unit, spectrum.Unit);
    EXPECT_EQ(back.AverageCode, 1);
    // A read that finds no such record returns false and must not touch the caller's record, so
    // the text put in beforehand has to survive.
    MeasurementRecord untouched;
    untouched.Unit = QStringLiteral("mine");
    EXPECT_FALSE(ReadTransferFileRecord(99, path, untouched));
    EXPECT_EQ(untouched.Unit, QStringLiteral("mine"));

    // The second call finds the row gone and says so with false; deleting is not silently
    // repeatable.
    EXPECT_TRUE(DeleteTransferFileRecord(2, path));
    EXPECT_FALSE(DeleteTransferFileRecord(2, path));
    ASSERT_TRUE(FillTransferFileList(path, list));
    EXPECT_EQ(list.Items.size(), 2);
}

// One file holds six rows of four further kinds, and each routine has to pick out its own: the
// list takes the note, the time signal search takes kind 81, and the route summary takes the route
// rows.
TEST(TransferFile, ForeignKindsNotesTimeSignalsAndRoutes)
{
    const QString path = NewTransferFile(QStringLiteral("route.tr4"));
    DbConnection db;
    ASSERT_TRUE(db.OpenSqlite(path));
    const QString note = QStringLiteral("Oil level low");
    // A note is stored as UTF-16 with the low byte first, so 'O' becomes 4F 00 and the 13
    // characters fill 26 bytes. Writing the bytes one by one keeps the order the same on any
    // machine.
    QByteArray utf16;
    for (QChar c : note)
        utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
    // Dates count in days, so one second is 1/86400.
    const double second = 1.0 / 86400;
    // Inserts directly, because the exporter writes other kinds as 0. The ASSERT inside leaves
    // only the lambda, not the test; a failed insert is still recorded as a failure.
    auto add = [&](qint32 kind, double date, const QString &unit, double band1, double band2, const QVariant &blob,
                   const QVariant &destination) {
        ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), kind},
                                                       {QStringLiteral("MeasDate"), date},
                                                       {QStringLiteral("Unit"), unit},
                                                       {QStringLiteral("Band1Val"), band1},
                                                       {QStringLiteral("Band2Val"), band2},
                                                       {QStringLiteral("Specdata"), blob},
                                                       {QStringLiteral("Destination"), destination}}));
    };
    add(2, 45000, QStringLiteral("Spectrum"), 0, 0, utf16, QVariant());
    // Stored 0.2 seconds after 45000.5, to show that the search for a time signal allows a small
    // difference in time.
    add(81, 45000.5 + 0.2 * second, QStringLiteral("Spectrum"), 0, 0, QByteArray("abcd"), QStringLiteral("ts"));
    add(4, 45000.5, QStringLiteral("O'Brien line"), 1, 12, QByteArray(), QVariant());
    add(4, 45000.6, QStringLiteral("O'BRIEN LINE"), 1, 12, QByteArray(), QVariant()); // one route in any case
    add(4, 45000.7, QStringLiteral("O'Brien line"), 2, 5, QByteArray(), QVariant());
    add(82, 45000.7, QStringLiteral("O'Brien line"), 2, 5, QByteArray(), QVariant());
    // The routines below take the path and open the file themselves, so this connection is
    // finished first.
    db.Close();

    MeasurementList list;
    DecodeReport report;
    ASSERT_TRUE(FillTransferFileList(path, list, &report));
    // Of the six rows only the note becomes an item. The time signal and the four route rows are
    // counted as read and skipped, so 1 + 5 = 6.
    ASSERT_EQ(list.Items.size(), 1);
    EXPECT_EQ(list.Items[0].Key, QStringLiteral("B1"));
    EXPECT_EQ(list.Items[0].Icon, 24);
    // The note's Destination is null, and the list shows a single blank in its place.
    EXPECT_EQ(list.Items[0].SubItems[0], QStringLiteral(" "));
    EXPECT_EQ(report.RecordsRead, 6);
    EXPECT_EQ(report.RecordsSkipped, 5);
    MeasurementRecord n;
    ASSERT_TRUE(ReadTransferFileRecord(1, path, n));
    EXPECT_EQ(n.FlagByte, 0); // a note's kind is not taken
    EXPECT_EQ(TransferNoteText(n), note);

    MeasurementRecord ts;
    ts.Unit = QStringLiteral("from the spectrum");
    // The stored time is 0.2 seconds away and is found. The second search asks for 2 seconds
    // later, which is 1.8 seconds from the stored row, and finds nothing.
    ASSERT_TRUE(FindTransferFileTimeSignal(45000.5, path, ts));
    EXPECT_EQ(ts.FlagByte, 81);
    EXPECT_EQ(ts.SpecData, QByteArray("abcd"));
    EXPECT_FALSE(FindTransferFileTimeSignal(45000.5 + 2 * second, path, ts));

    // The list still holds the note from before. The first item now being a route shows that the
    // summary replaces the items and does not append to them. The apostrophe in the name would end
    // an SQL string if it were pasted into a query unescaped.
    ASSERT_TRUE(FillRouteFileSummary(path, 1, list));
    ASSERT_EQ(list.Items.size(), 2);
    EXPECT_EQ(list.Items[0].Text, QStringLiteral("O'Brien line"));
    EXPECT_EQ(list.Items[0].SubItems, (QStringList{QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("1")}));
    EXPECT_EQ(list.Items[0].Icon, 2);
    EXPECT_EQ(list.Items[1].Icon, 39);
    EXPECT_EQ(list.Items[1].Tag.toString(), QStringLiteral("X"));
    EXPECT_FALSE(FillRouteFileSummary(QStringLiteral("   "), 1, list));
}

// Whatever is wrong with the file, listing, reading, exporting and deleting must all fail, and the
// bytes on disk must stay as they were.
TEST(TransferFile, DamagedAndForeignFilesGiveAClearError)
{
    const QString folder = TestScratchFolder(QStringLiteral("damaged"));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray jet(4096, '\0');
    // Access files carry this text at offset 4. It has 15 characters and replaces 15 bytes, so the
    // array keeps its 4096 bytes and only the signature is genuine.
    jet.replace(4, 15, "Standard Jet DB");
    // The third entry passes the length 23 because its text contains a zero byte: 15 characters of
    // signature, the zero and 7 of garbage. Without the length the array would end at that zero.
    const Case cases[] = {{"garbage.tr3", QByteArray("not a database at all")},
                          {"jet.tr3", jet},
                          {"sqlite.tr3", QByteArray("SQLite format 3\0garbage", 23) + QByteArray(200, 'x')}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        MeasurementList list;
        // A refused fill must leave the caller's list alone, selection included, so this mark is
        // checked after the call.
        list.Selected = 7;
        DecodeReport report;
        EXPECT_FALSE(FillTransferFileList(path, list, &report));
        EXPECT_TRUE(report.IsRefused());
        EXPECT_FALSE(report.RefusedReason.isEmpty());
        EXPECT_EQ(list.Selected, 7);
        MeasurementRecord r;
        EXPECT_FALSE(ReadTransferFileRecord(1, path, r));
        EXPECT_FALSE(ExportMeasurementToFile(path, r).IsWritten());
        EXPECT_FALSE(DeleteTransferFileRecord(1, path));
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), c.bytes); // nothing written
    }
    DecodeReport report;
    MeasurementList list;
    EXPECT_FALSE(FillTransferFileList(folder + QStringLiteral("/missing.tr3"), list, &report));
    EXPECT_FALSE(report.RefusedReason.isEmpty());
    EXPECT_TRUE(IsRefused(ExportMeasurementToFile(folder + QStringLiteral("/missing.tr3"), MeasurementRecord())));

    // A file of another layout: no transfer table.
    const QString other = folder + QStringLiteral("/other.tr3");
    {
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(other, DbOpenMode::CreateNew));
        // The table has the expected name but none of the transfer columns, so the name alone must
        // not be enough for a file to be accepted.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Data (X INTEGER)")));
    }
    // Cleared so that the reason checked below belongs to this file and is not left over from the
    // missing one.
    report = DecodeReport();
    EXPECT_FALSE(FillTransferFileList(other, list, &report));
    EXPECT_FALSE(report.RefusedReason.isEmpty());
    EXPECT_TRUE(IsRefused(ExportMeasurementToFile(other, MeasurementRecord())));
}

// A file of three good rows and the damage the decoder reports row by row:
// RecordID 2 has no kind, RecordID 4 holds one of its three values, and a
// coast-down row claims more points than it holds.
QString DamagedRowsFile()
{
    const QString path = NewTransferFile(QStringLiteral("rows.tr3"));
    // Only the first row goes through the exporter. The others need kinds, nulls and lengths that
    // it would not write, so they are inserted as plain rows and numbered 2 to 5 in the order of
    // insertion.
    EXPECT_TRUE(IsWritten(ExportMeasurementToFile(path, Record(45000.5, 0))));
    DbConnection db;
    EXPECT_TRUE(db.OpenSqlite(path));
    EXPECT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("MeasDate"), 45001.0}}));
    // Set to NULL explicitly, so the row has no kind even if the column fills in a default on
    // insert.
    EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = NULL WHERE RecordID = 2")));
    EXPECT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), 3}, {QStringLiteral("MeasDate"), 45002.0}}));
    const float one = 1.5f;
    // One value is 4 bytes, while NoLines 3 would need 12.
    EXPECT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), 0},
                                                   {QStringLiteral("MeasDate"), 45003.0},
                                                   {QStringLiteral("NoLines"), 3},
                                                   {QStringLiteral("Specdata"), EncodeStoredValues(&one, 1)}}));
    EXPECT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), 1},
                                                   {QStringLiteral("MeasDate"), 45004.0},
                                                   {QStringLiteral("NoLines"), 2},
                                                   {QStringLiteral("Specdata"), QByteArray(12, '\0')}}));
    return path;
}

TEST(TransferFileDecoder, ReportsEveryRowReadSkippedOrDoubted)
{
    const QString path = DamagedRowsFile();
    TransferFileOptions options;
    // Defaults supply what a row leaves null. Record 1 has its own destination and keeps it;
    // record 3 has none and takes this text.
    options.Defaults.Destination = QStringLiteral("kept where null");
    const auto result = DecodeTransferFile(path, options);
    ASSERT_TRUE(result.IsDecoded());
    EXPECT_EQ(result.RecordsRead, 5);
    EXPECT_EQ(result.RecordsSkipped, 1);
    // Each row read ends up either among the records or among the skipped, here 5 = 4 + 1. A row
    // that is kept with a warning counts as a record.
    EXPECT_EQ(result.RecordsRead, result.Records.size() + result.RecordsSkipped);
    ASSERT_EQ(result.Records.size(), 4);
    EXPECT_EQ(result.Records[0].RecordID, 1);
    EXPECT_EQ(result.Records[0].Measurement.Destination, QStringLiteral("Plant A\\Pump 1\\Motor DE\\H"));
    // The skipped row leaves no gap, so position and RecordID drift apart: index 1 holds record 3.
    // Look records up by RecordID, not by position.
    EXPECT_EQ(result.Records[1].RecordID, 3);
    EXPECT_EQ(result.Records[1].Kind, 3);
    EXPECT_EQ(result.Records[1].Measurement.Destination, QStringLiteral("kept where null"));
    EXPECT_EQ(result.Records[2].Measurement.SpecData.size(), 4); // kept, with its warning
    ASSERT_EQ(result.Warnings.size(), 3);
    // Warnings follow the order of the rows and name the RecordID. Record 2 was dropped, while 4
    // and 5 were kept in spite of theirs.
    const qint64 records[] = {2, 4, 5};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(result.Warnings[i].Record, records[i]);
        EXPECT_EQ(result.Warnings[i].Offset, -1);
        EXPECT_FALSE(result.Warnings[i].Reason.isEmpty());
    }

    // Kinds not asked for are counted as skipped, without a warning.
    options.Kinds = {TransferKind::CoastDown};
    // Rows 1, 3 and 4 are of other kinds and row 2 has none, which makes four skipped. Row 4 loses
    // its warning because its kind was not asked for.
    const auto coast = DecodeTransferFile(path, options);
    ASSERT_EQ(coast.Records.size(), 1);
    EXPECT_EQ(coast.Records[0].RecordID, 5);
    EXPECT_EQ(coast.RecordsRead, 5);
    EXPECT_EQ(coast.RecordsSkipped, 4);
    EXPECT_EQ(coast.Warnings.size(), 2); // the kindless row and the short coast-down
}

// The path result is the yardstick, and the open file, the memory buffer and the raw bytes must
// each give the same records and warnings.
TEST(TransferFileDecoder, PathDeviceAndBytesDecodeAlike)
{
    const QString path = DamagedRowsFile();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // This leaves the file positioned at its end, so the device overload below must not depend on
    // the caller having rewound it.
    const QByteArray bytes = f.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const auto fromPath = DecodeTransferFile(path, {});
    const auto fromFile = DecodeTransferFile(f, {});
    const auto fromBuffer = DecodeTransferFile(buffer, {});
    const auto fromBytes = DecodeTransferFile(bytes, {});
    for (const auto *result : {&fromFile, &fromBuffer, &fromBytes}) {
        ASSERT_TRUE(result->IsDecoded());
        ASSERT_EQ(result->Records.size(), fromPath.Records.size());
        for (qsizetype i = 0; i < result->Records.size(); ++i) {
            EXPECT_EQ(result->Records[i].RecordID, fromPath.Records[i].RecordID);
            EXPECT_EQ(result->Records[i].Measurement.SpecData, fromPath.Records[i].Measurement.SpecData);
        }
        EXPECT_EQ(result->Warnings, fromPath.Warnings);
    }

    // Whatever the input, bytes that are no transfer file are refused whole.
    struct Case
    {
        const char *name;
        // The cut case keeps the first 100 bytes, which is just the SQLite file header. The
        // signature is right but the pages are gone, and the result must still be a refusal
        // without any records.
        QByteArray bytes;
    } refused[] = {{"empty", QByteArray()},
                   {"text", QByteArray("RecordID;FlagByte\n1;0\n")},
                   {"cut short", bytes.left(100)}};
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const auto result = DecodeTransferFile(c.bytes, {});
        EXPECT_TRUE(result.IsRefused());
        EXPECT_FALSE(result.RefusedReason.isEmpty());
        EXPECT_TRUE(result.Records.isEmpty());
    }
    EXPECT_TRUE(DecodeTransferFile(path + QStringLiteral(".missing"), {}).IsRefused());
}

TEST(TransferFileDecoder, ProgressCountsRowsAndCancels)
{
    const QString path = DamagedRowsFile();
    QList<QPair<qint64, qint64>> calls;
    TransferFileOptions options;
    // Returning true lets the decoder go on. Five rows give six calls, from (0, 5) before the
    // first row to (5, 5) after the last, and the skipped row counts as done too.
    options.Progress = [&](qint64 done, qint64 total) {
        calls << qMakePair(done, total);
        return true;
    };
    ASSERT_TRUE(DecodeTransferFile(path, options).IsDecoded());
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls.first(), qMakePair(qint64(0), qint64(5)));
    EXPECT_EQ(calls.last(), qMakePair(qint64(5), qint64(5)));

    // Stopping after the first row keeps what was decoded before.
    options.Progress = [](qint64 done, qint64) { return done < 1; };
    const auto cancelled = DecodeTransferFile(path, options);
    EXPECT_TRUE(cancelled.IsCancelled());
    ASSERT_EQ(cancelled.Records.size(), 1);
    EXPECT_EQ(cancelled.RecordsRead, 1);
    // False on the very first call, when 0 rows are done, so the decode is cancelled before any
    // row is read.
    options.Progress = [](qint64, qint64) { return false; };
    const auto never = DecodeTransferFile(path, options);
    EXPECT_TRUE(never.IsCancelled());
    EXPECT_TRUE(never.Records.isEmpty());
    EXPECT_EQ(never.RecordsRead, 0);
}

using TransferImport = MeasurementDb;

// A round trip from the database to a transfer file and back. The alias above gives the shared
// fixture a suite name of its own.
TEST_F(TransferImport, AnExportedSpectrumImportsBackUnchanged)
{
    MeasurementRecord r = Spectrum(45000.5, {0.5f, 4.0f, 1.0f});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    const QString path = NewTransferFile();
    ASSERT_TRUE(IsWritten(ExportMeasurementToFile(path, r)));
    MeasurementRecord back;
    ASSERT_TRUE(ReadTransferFileRecord(1, path, back));
    // Saved under the other direction, so that the import stands beside the original as a second
    // row. Ordering by DataID then puts the original first, and the blobs can be compared byte for
    // byte.
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, other, back)));
    const auto rows = db.Select(QStringLiteral("SELECT Specdata, TotalRMSV, NoLines FROM Data ORDER BY DataID"));
    ASSERT_EQ(rows->Count(), 2);
    EXPECT_EQ(rows->rows[0][0].toByteArray(), rows->rows[1][0].toByteArray());
    EXPECT_EQ(rows->rows[0][1].toDouble(), rows->rows[1][1].toDouble());
}

// The Access reader runs in a process of its own: one that hangs is killed
// past its time, one that crashes or answers nonsense is a refusal naming the
// file, and the caller goes on.
TEST(AccessReader, AHangingCrashingOrGarbledReaderIsARefusal)
{
    const QString folder = TestScratchFolder(QStringLiteral("reader"));
    QByteArray jet(4096, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const QString file = folder + QStringLiteral("/foreign.tr3");
    {
        // The inner block closes the file, which flushes it to disk before another process opens
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    struct Case
    {
        const char *name;
        // In the first script exec makes the shell become the sleep itself, so killing the process
        // leaves no sleeping child behind. The garbage script writes to its third argument, where
        // the answer is expected. The last one reports success without an answer, so an exit code
        // of 0 must not be enough.
        const char *script;
    } cases[] = {
        {"hangs", "exec sleep 30\n"},
        {"crashes", "kill -SEGV $$\n"},
        {"fails", "exit 1\n"},
        {"answers garbage", "printf 'not a database' > \"$3\"\n"},
        {"answers nothing", "exit 0\n"},
    };
    SetAccessReaderTimeLimit(700);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString script = folder + QLatin1Char('/') + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_'));
        {
            // Closed at the end of the block, so the whole script is on disk before it is started.
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("#!/bin/sh\n") + c.script);
        }
        // Without the execute right the script could not start, and each case would test a failed
        // start in place of its own fault.
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        SetAccessReaderProgram(script);
        DbRows rows;
        QString error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(ReadAccessTable(file, QStringLiteral("Data"), rows, error));
        // Far above the time limit but well below the 30 seconds of the sleeping script, so a slow
        // machine passes and a reader that is waited out does not.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_TRUE(error.contains(QStringLiteral("foreign.tr3"))) << error.toStdString();
        EXPECT_TRUE(rows.rows.isEmpty());
        // The transfer-file routines refuse it the same way.
        MeasurementList list;
        DecodeReport report;
        EXPECT_FALSE(FillTransferFileList(file, list, &report));
        EXPECT_TRUE(report.RefusedReason.contains(QStringLiteral("foreign.tr3")));
    }
    // Both settings reach past the loop, so they are set again here; otherwise the last check
    // would run the final script and not the real reader.
    SetAccessReaderProgram(QString());
    SetAccessReaderTimeLimit(0);
    // The real reader refuses the damaged file (no hang, no crash of ours).
    DbRows rows;
    QString error;
    EXPECT_FALSE(ReadAccessTable(file, QStringLiteral("Data"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("foreign.tr3"))) << error.toStdString();
}
