/*
 * Moves records out of a transfer file, an SQLite file with a Data table, into a measurement
 * database and checks both ends after each attempt. The fixture fills the file through its own
 * connection, while the import functions open it by path or through a held handle; tests that
 * compare journal modes, copy the file or fork close that connection first. An import stores first
 * and removes from the file afterwards, so the two outcomes are asserted separately. Later tests
 * cover the write-ahead log, a killed process and a full disk. The last two tests are plain tables
 * that need no database.
 */
#include "database/exportdatabase.h"
#include "database/machinenotes.h"
#include "database/measurementwriters.h"
#include "database/transferfile.h"
#include "instruments/transfer/transferimport.h"
#include "trend/runout.h"
#include "tests/database/measurement_fixture.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "transferfixture.h"

#include <QFile>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives the same empty array as an empty file. Tests take one reading
// before a call and one after it, to show that not a byte of the transfer file changed.
QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Dates are doubles that count days, so a second is 1/86400 of one. Multiples of this place a time
// signal a chosen number of seconds after its spectrum.
constexpr double kTransferimportSecond = 1.0 / 86400.0;
// The quarter day leaves room on both sides: offsets of seconds or minutes stay within day 45000,
// which matters because notes are kept by day.
constexpr double kTransferimportDay = 45000.25;

// A measurement database and a transfer file of the records the import meets.
class TransferFileImport : public MeasurementDb
{
protected:
    // The assertion is fatal, and a fatal failure in SetUp keeps the test body from running, so no
    // test starts without an open transfer file.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        file = NewTransferFile(QStringLiteral("import.tr3"));
        ASSERT_TRUE(tr3.OpenSqlite(file));
    }
    // Runs after every test, including those that have closed tr3 themselves, so closing a second
    // time has to do nothing.
    void TearDown() override { tr3.Close(); }

    // Adds a row; its RecordID.
    qint32 Add(qint32 kind, double date, const QByteArray &blob, const QString &destination = QString(),
               float rmsV = 2.0f)
    {
        // Built only for the TotalRMSD and TotalRMSA values it brings along. Kind, blob and
        // destination come from the caller, so the same helper adds spectra, coast-down records,
        // notes and time signals.
        MeasurementRecord r = Spectrum(date, {0.5f, 4.0f, 1.0f}, 1.25f, rmsV);
        QVariant key;
        // NoLines is the blob length in four-byte values: three floats give 3, a blob of 6 bytes
        // gives 1. The check is EXPECT because ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(tr3.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), kind},
                                                        {QStringLiteral("MeasDate"), date},
                                                        {QStringLiteral("TransDate"), date + 3},
                                                        {QStringLiteral("UnitCode"), 2},
                                                        {QStringLiteral("NoLines"), qint32(blob.size() / 4)},
                                                        {QStringLiteral("BandWidth"), 1.25},
                                                        {QStringLiteral("TotalRMSD"), double(r.TotalRMSD)},
                                                        {QStringLiteral("TotalRMSV"), double(rmsV)},
                                                        {QStringLiteral("TotalRMSA"), double(r.TotalRMSA)},
                                                        {QStringLiteral("Specdata"), blob},
                                                        {QStringLiteral("Destination"), destination}},
                               &key));
        return key.toInt();
    }
    QByteArray Lines(std::vector<float> lines)
    {
        // The same encoder makes the blobs put into the file and the ones expected in the
        // database, so stored samples can be compared byte for byte.
        return EncodeStoredValues(lines.data(), static_cast<qsizetype>(lines.size()));
    }
    bool InFile(qint32 recordId)
    {
        // Reads by path and not through tr3, so it also answers after a test has closed that
        // connection. The record's contents are thrown away; only whether it was found counts.
        MeasurementRecord r;
        return ReadTransferFileRecord(recordId, file, r);
    }
    QString Note(double date)
    {
        double day = date;
        const auto notes = ReadMachineNotes(db, machine, day);
        // A day without notes becomes a null string, so a contains check on it simply fails.
        return notes ? QString::fromLatin1(*notes) : QString();
    }

    QString file;
    DbConnection tr3;
};

} // namespace

TEST_F(TransferFileImport, ASpectrumGoesInWithItsTimeSignalAndLeavesTheFile)
{
    const qint32 spectrum = Add(0, kTransferimportDay, Lines({0.5f, 4.0f, 1.0f}), QStringLiteral("Plant A\\Pump 1\\Motor DE\\H"));
    // Stamped 0.3 seconds after the spectrum, so the pair is found only if the search allows for a
    // small difference in time and does not ask for equal dates.
    const qint32 signal = Add(81, kTransferimportDay + 0.3 * kTransferimportSecond, Lines({1, -1, 1, -1}), QStringLiteral("Plant A\\Pump 1\\Motor DE\\H"));
    // Add gave the row a TransDate of date + 3, here 45003.25. Finding 46000.5 in the database
    // shows that the argument is stored and not the date from the file.
    const double transDate = 46000.5;

    const TransferImportResult result = ImportSpectrumFromFile(db, file, spectrum, direction, transDate);
    ASSERT_TRUE(IsWritten(result.Stored));
    EXPECT_TRUE(result.Counted);
    EXPECT_TRUE(result.RemovedFromFile);
    EXPECT_TRUE(result.RemoveFailure.isEmpty());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ? AND FlagByte = 0 AND TransDate = ?"),
                    {direction, transDate}),
              1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE DirectionID = ?"), {direction}), 1);
    const auto samples = db.SelectValue(QStringLiteral("SELECT TimeSignalData FROM TimeSignalData"));
    ASSERT_TRUE(samples);
    EXPECT_EQ(samples->toByteArray(), Lines({1, -1, 1, -1}));
    // Importing a spectrum also writes a line into the machine's notes for the day of the
    // measurement, in the same step as the data.
    EXPECT_TRUE(Note(kTransferimportDay).contains(QStringLiteral("Motor DE")));
    EXPECT_FALSE(InFile(spectrum));
    EXPECT_TRUE(InFile(signal)); // time signals stay in the file

    // The same measurement once more: the stored row is replaced, not doubled.
    const qint32 again = Add(0, kTransferimportDay, Lines({0.5f, 9.0f, 1.0f}));
    ASSERT_TRUE(IsWritten(ImportSpectrumFromFile(db, file, again, direction, transDate).Stored));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);
    // The first import left the signal in the file, so this one can meet it again. One row shows
    // that the signal is replaced along with its spectrum.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE DirectionID = ?"), {direction}), 1);

    // A coast-down record is stored with FlagByte 1.
    const qint32 coast = Add(1, kTransferimportDay + 1, QByteArray(24, '\0'));
    ASSERT_TRUE(IsWritten(ImportSpectrumFromFile(db, file, coast, other, transDate).Stored));
    // The query selects FlagByte itself, so the 1 is the kind of the stored row and not a number
    // of rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT FlagByte FROM Data WHERE DirectionID = ?"), {other}), 1);
}

TEST_F(TransferFileImport, WhatIsNotStoredStaysInTheFileWithAReasonNamingIt)
{
    const qint32 zero = Add(0, kTransferimportDay, Lines({0.5f, 4.0f}), QStringLiteral("zero overall"), 0.0f);
    const qint32 spectrum = Add(0, kTransferimportDay + 1, Lines({0.5f, 4.0f}), QStringLiteral("with its signal"));
    // Carries the same date as the second spectrum, so that its import has a time signal to store
    // and reaches the trigger below.
    Add(81, kTransferimportDay + 1, Lines({1, 2, 3}));
    // With the test's own connection closed, the byte comparisons below see only what the import
    // does to the file.
    tr3.Close();

    // The step in before runs just ahead of its import, and what it does to the database lasts:
    // the trigger of the second case is still there in the third, which ends earlier because its
    // record does not exist.
    struct Case
    {
        const char *name;
        qint32 record;
        std::function<void()> before;
    } cases[] = {
        {"zero overall", zero, [] {}},
        {"the time signal cannot be stored", spectrum,
         [this] {
             // The abort strikes at the insert of the time signal. The spectrum row and the note
             // line of the same import then have to be undone with it, which the three zero counts
             // below show.
             ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON TimeSignalData "
                                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
         }},
        {"removed meanwhile", 99, [] {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        const QByteArray before = FileBytes(file);
        const TransferImportResult result = ImportSpectrumFromFile(db, file, c.record, direction, 46000);
        EXPECT_FALSE(result.Stored.IsWritten());
        // The reason has to name both the record number and the file, so that a user who moves
        // many records can tell which one stayed behind.
        EXPECT_TRUE(result.Stored.Reason.contains(QString::number(c.record))) << result.Stored.Reason.toStdString();
        EXPECT_TRUE(result.Stored.Reason.contains(QStringLiteral("import.tr3")));
        EXPECT_FALSE(result.Counted);
        EXPECT_FALSE(result.RemovedFromFile);
        EXPECT_EQ(FileBytes(file), before);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad")), 0); // the note line rolled back too
    }
    EXPECT_TRUE(InFile(zero));
    EXPECT_TRUE(InFile(spectrum));
}

TEST_F(TransferFileImport, SpectraOfOneSecondGetTheirOwnTimeSignals)
{
    // All but the last row share one date, so time alone cannot pair them. The signals are added
    // in the order V, H while the spectra come H, V, which makes a plain "first match" give the
    // wrong answer for H.
    const QString h = QStringLiteral("Pump\\DE\\H"), v = QStringLiteral("Pump\\DE\\V");
    const qint32 first = Add(0, kTransferimportDay, Lines({1}), h);
    const qint32 second = Add(0, kTransferimportDay, Lines({2}), v);
    const qint32 signalV = Add(81, kTransferimportDay, Lines({20}), v);
    const qint32 signalH = Add(81, kTransferimportDay, Lines({10}), h);
    const qint32 third = Add(0, kTransferimportDay, Lines({3}), QStringLiteral("elsewhere"));
    const qint32 nextUnnamed = Add(81, kTransferimportDay, Lines({30}), QStringLiteral("unnamed"));
    // Two seconds later but with destination h: a matching name must not win over a time that is
    // too far off.
    const qint32 otherSecond = Add(81, kTransferimportDay + 2 * kTransferimportSecond, Lines({40}), h);
    (void)otherSecond;

    struct Case
    {
        // The spectrum number tells the search where to start when no destination matches. The
        // rows are numbered in the order added, so the third spectrum is row 5 and the next signal
        // after it is row 6; starting from 0, the nearest is signalV in row 3.
        qint32 spectrum;
        QString destination;
        qint32 expected;
    } cases[] = {
        {first, h, signalH},        // the same destination, though another comes first
        {second, v, signalV},
        {third, QStringLiteral("elsewhere"), nextUnnamed}, // none of its name: the next one after it
        {0, QStringLiteral("elsewhere"), signalV},          // ... or the nearest following the given record
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spectrum);
        MeasurementRecord r;
        // The record is input and output at once: its Destination steers the search, and a hit
        // overwrites the record with the time signal found.
        r.Destination = c.destination;
        ASSERT_TRUE(FindTransferFileTimeSignal(kTransferimportDay + 0.2 * kTransferimportSecond, file, r, c.spectrum));
        EXPECT_EQ(r.FlagByte, 81);
        MeasurementRecord expected;
        ASSERT_TRUE(ReadTransferFileRecord(c.expected, file, expected));
        // Each signal was given a sample value of its own, so equal SpecData identifies the row
        // that was picked.
        EXPECT_EQ(r.SpecData, expected.SpecData);
    }
    MeasurementRecord none;
    // The latest signal lies at 2 seconds, 3 seconds before the time asked for, so nothing is
    // close enough even though the search is free to take any name.
    EXPECT_FALSE(FindTransferFileTimeSignal(kTransferimportDay + 5 * kTransferimportSecond, file, none, first));

    ASSERT_TRUE(IsWritten(ImportSpectrumFromFile(db, file, second, other, 46000).Stored));
    const auto stored = db.SelectValue(QStringLiteral("SELECT TimeSignalData FROM TimeSignalData WHERE DirectionID = ?"),
                                       {other});
    ASSERT_TRUE(stored);
    // The full import has to choose as the search alone did: the sample 20 belongs to V, the
    // destination of the second spectrum.
    EXPECT_EQ(stored->toByteArray(), Lines({20}));
}

TEST_F(TransferFileImport, NotesGoToTheMachineOfTheDayAndLeaveTheFileOnlyWhenWritten)
{
    const qint32 b = Add(2, kTransferimportDay, Utf16(QStringLiteral("{\\rtf1\\ansi Bearing noisy\\par }")));
    const qint32 a = Add(3, kTransferimportDay, Utf16(QStringLiteral("{\\rtf1\\ansi Oil topped up\\par }")));
    // The extra byte makes the blob's length odd, so it cannot be a whole number of two-byte
    // UTF-16 units and is no readable note.
    const qint32 odd = Add(3, kTransferimportDay, Utf16(QStringLiteral("{\\rtf1 odd}")) + 'x');

    // Key 0 stands for no machine. The note is not written, and it must then still be in the file,
    // because that is its only copy.
    const TransferImportResult toMachine0 = ImportNoteFromFile(db, file, b, 0);
    EXPECT_FALSE(toMachine0.Stored.IsWritten());
    EXPECT_TRUE(InFile(b));

    const TransferImportResult noteB = ImportNoteFromFile(db, file, b, machine);
    ASSERT_TRUE(IsWritten(noteB.Stored));
    EXPECT_FALSE(noteB.Counted); // notes are not counted for the alarm protocol
    EXPECT_TRUE(noteB.RemovedFromFile);
    // The second note falls on the same day of the same machine. Both texts are looked for
    // afterwards, since the later one has to be added to the day's notes and not replace them.
    ASSERT_TRUE(IsWritten(ImportNoteFromFile(db, file, a, machine).Stored));
    const QString note = Note(kTransferimportDay);
    EXPECT_TRUE(note.contains(QStringLiteral("Bearing noisy")));
    EXPECT_TRUE(note.contains(QStringLiteral("Oil topped up")));
    EXPECT_FALSE(InFile(b));
    EXPECT_FALSE(InFile(a));

    const QByteArray before = FileBytes(file);
    const TransferImportResult damaged = ImportNoteFromFile(db, file, odd, machine);
    // Refused is asked for here, a narrower outcome than not written: the blob itself is rejected,
    // and file and notes both keep their former state.
    EXPECT_TRUE(damaged.Stored.IsRefused());
    EXPECT_TRUE(damaged.Stored.Reason.contains(QString::number(odd)));
    EXPECT_EQ(FileBytes(file), before);
    EXPECT_EQ(Note(kTransferimportDay), note);
}

TEST_F(TransferFileImport, AFileWithTriggersOrAnotherLayoutIsNeverWritten)
{
    const qint32 record = Add(0, kTransferimportDay, Lines({1}));
    ASSERT_TRUE(tr3.Execute(QStringLiteral("CREATE TABLE Log (x)")));
    // Deleting a row from Data would run this trigger and write to Log as well, a change the
    // removal did not ask for. The removal therefore declines such a file altogether.
    ASSERT_TRUE(tr3.Execute(QStringLiteral("CREATE TRIGGER spy AFTER DELETE ON Data BEGIN INSERT INTO Log VALUES (1); END")));
    tr3.Close();
    const QByteArray before = FileBytes(file);
    QString why;
    // The last argument receives the reason for the failure; the return value alone says only that
    // the row was not deleted.
    EXPECT_FALSE(DeleteTransferFileRecord(record, file, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(FileBytes(file), before);
    // The import stores the spectrum, then reports that it stays in the file.
    const TransferImportResult result = ImportSpectrumFromFile(db, file, record, direction, 46000);
    // Stored and RemovedFromFile part ways here. A removal that fails does not undo the import, so
    // the record now exists in both places and RemoveFailure is what tells the user.
    EXPECT_TRUE(result.Stored.IsWritten());
    EXPECT_FALSE(result.RemovedFromFile);
    EXPECT_TRUE(result.RemoveFailure.contains(QStringLiteral("import.tr3")));
    EXPECT_EQ(FileBytes(file), before);

    // Hides the fixture's direction of the same name for the rest of this test.
    const QString other = TestScratchFolder(QStringLiteral("tr3")) + QStringLiteral("/other.tr3");
    {
        // The braces end this connection before the bytes are read, so the reading is of a
        // finished file.
        DbConnection db2;
        ASSERT_TRUE(db2.OpenSqlite(other, DbOpenMode::CreateNew));
        // The table has the expected name and a RecordID, but lacks columns such as FlagByte and
        // Specdata. A row with number 1 exists, so only the layout can be the ground for
        // declining.
        ASSERT_TRUE(db2.Execute(QStringLiteral("CREATE TABLE Data (RecordID INTEGER, Kind INTEGER)")));
        ASSERT_TRUE(db2.Execute(QStringLiteral("INSERT INTO Data VALUES (1, 0)")));
    }
    const QByteArray otherBefore = FileBytes(other);
    EXPECT_FALSE(DeleteTransferFileRecord(1, other, &why));
    EXPECT_EQ(FileBytes(other), otherBefore);
}

// A file made by another program carries unit labels of up to 20 characters
// where the measurement database holds 10: the record is stored with its label
// cut to the column and leaves the file.
TEST_F(TransferFileImport, UnitLabelsLongerThanTheDatabaseColumnAreStoredCut)
{
    const QString made = NewTransferFileOfLayout(QStringLiteral("made-elsewhere.tr3"));
    struct Case
    {
        qint32 kind;
        // The first label is 9 + 4 + 1 = 14 characters, and its first ten are "Exported s". "Route
        // 12 Plant North" keeps "Route 12 P" in the same way.
        QString unit; // 14, 18 and 20 characters
        const char *stored;
    } cases[] = {
        {0, QStringLiteral("Exported ") + QStringLiteral("spectrum").left(4) + QLatin1Char('.'), "Exported s"},
        {1, QStringLiteral("Exported CoastDown"), "Exported C"},
        {0, QStringLiteral("Route 12 Plant North"), "Route 12 P"},
    };
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(made));
    double date = kTransferimportDay;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.unit.toStdString());
        // A day of its own for each case lets the query below find exactly the row just imported,
        // by date and kind.
        date += 1;
        const float lines[] = {0.5f, 4.0f, 1.0f};
        QVariant key;
        ASSERT_TRUE(other.Insert(QStringLiteral("Data"), {{QStringLiteral("MeasDate"), date},
                                                          {QStringLiteral("TransDate"), date},
                                                          {QStringLiteral("Unit"), c.unit},
                                                          {QStringLiteral("UnitCode"), 2},
                                                          {QStringLiteral("NoLines"), c.kind == 0 ? 3 : 1},
                                                          {QStringLiteral("BandWidth"), 1.25},
                                                          {QStringLiteral("TotalRMSD"), 0.01},
                                                          {QStringLiteral("TotalRMSV"), 2.0},
                                                          {QStringLiteral("TotalRMSA"), 0.3},
                                                          {QStringLiteral("Specdata"), c.kind == 0 ? EncodeStoredValues(lines, 3) : QByteArray(12, '\1')},
                                                          {QStringLiteral("FlagByte"), c.kind},
                                                          {QStringLiteral("Destination"), QStringLiteral("Pump\\DE\\H")}},
                                 &key));
        // Closed so that the import works on the file without a second connection to it, and
        // opened again at the end of the loop for the next insert.
        other.Close();
        const TransferImportResult result = ImportSpectrumFromFile(db, made, key.toInt(), direction, 46000);
        ASSERT_TRUE(IsWritten(result.Stored));
        EXPECT_TRUE(result.RemovedFromFile);
        const auto unit = db.SelectValue(QStringLiteral("SELECT Unit FROM Data WHERE MeasDate = ? AND FlagByte = ?"),
                                         {date, c.kind});
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->toString(), QString::fromLatin1(c.stored));
        ASSERT_TRUE(other.OpenSqlite(made));
    }
}

// The run-out window's own export of a stored coast-down record imports back
// onto its direction with the same points.
TEST_F(TransferFileImport, ARunOutExportImportsBackOntoItsDirection)
{
    MeasurementRecord coast = Spectrum(kTransferimportDay, {});
    coast.FlagByte = 1;
    QByteArray points;
    // Writes each float with its lowest byte first, whatever the byte order of the host. 10.0f has
    // the bits 0x41200000 and becomes the bytes 00 00 20 41.
    for (float v : {10.0f, 1.5f, 30.0f, 20.0f, 2.5f, 45.0f}) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        for (int i = 0; i < 4; ++i)
            points += char(bits >> (8 * i));
    }
    coast.SpecData = points;
    // Three values make one point, so the six floats above are 2 points; NoLines counts points
    // here and not values.
    coast.NoLines = 2;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, coast)));
    const auto dataId = db.SelectValue(QStringLiteral("SELECT DataID FROM Data WHERE FlagByte = 1"));
    ASSERT_TRUE(dataId);
    CoastDownCurve curve;
    ASSERT_EQ(LoadCoastDownCurve(db, dataId->toInt(), true, curve), CoastDownLoad::Loaded);
    const QString exported = TestScratchFolder(QStringLiteral("runout")) + QStringLiteral("/coast.tr3");
    const MeasurementRecord record = CoastDownExportRecord(curve, 46000.5);
    ASSERT_EQ(record.Unit, QStringLiteral("Exported CoastDown"));
    ASSERT_TRUE(ExportCoastDown(exported, record).Written);
    // Clears the source row, so that the one found after the import can only have come from the
    // exported file.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));

    // The export made a new file with a single record, which therefore has number 1.
    const TransferImportResult result = ImportSpectrumFromFile(db, exported, 1, direction, 46001);
    ASSERT_TRUE(IsWritten(result.Stored)) << result.Stored.Reason.toStdString();
    EXPECT_TRUE(result.RemovedFromFile);
    const auto rows = db.Select(QStringLiteral("SELECT Specdata, NoLines, Unit FROM Data WHERE DirectionID = ? AND FlagByte = 1"),
                                {direction});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 1);
    EXPECT_EQ(rows->rows[0][0].toByteArray(), points);
    EXPECT_EQ(rows->rows[0][1].toInt(), 2);
    // The label checked before the export has 18 characters; the import cuts it to the ten that
    // the column holds.
    EXPECT_EQ(rows->rows[0][2].toString(), QStringLiteral("Exported C"));
}

// An import through the file as the window holds it (read once, its rows held
// from the listing on) stores the same rows as one record at a time through
// routines that each read the file afresh, and leaves the same file.
TEST_F(TransferFileImport, TheHeldFileStoresWhatFreshReadsStore)
{
    const QString h = QStringLiteral("Pump\\DE\\H"), v = QStringLiteral("Pump\\DE\\V");
    QList<qint32> records;
    records << Add(0, kTransferimportDay, Lines({1, 2, 3}), h) << Add(0, kTransferimportDay, Lines({4, 5, 6}), v);
    // The V signal is added ahead of the H signal although the spectra come the other way round,
    // so both routes have to pair them by destination.
    Add(81, kTransferimportDay + 0.4 * kTransferimportSecond, Lines({20, 21}), v);
    Add(81, kTransferimportDay, Lines({10, 11}), h);
    records << Add(1, kTransferimportDay + 1, QByteArray(24, '\2'), h);
    records << Add(0, kTransferimportDay + 2, Lines({7, 8}), QString());       // no time signal
    records << Add(0, kTransferimportDay + 3, Lines({9}), h, 0.0f);           // not stored: overall 0
    // Six bytes are one whole float and half of another. Both routes must treat such a blob alike.
    records << Add(0, kTransferimportDay + 4, Lines({1, 1, 1}).left(6), v);   // a short blob, kept
    tr3.Close();
    const QString copy = TestScratchFolder(QStringLiteral("tr3")) + QStringLiteral("/copy.tr3");
    // Copied after the close and before any import, so both routes start from the same rows with
    // the same record numbers.
    ASSERT_TRUE(QFile::copy(file, copy));

    TransferFileHandle held(file);
    MeasurementList list;
    ASSERT_TRUE(held.Fill(list));
    for (qint32 record : records) {
        SCOPED_TRACE(record);
        // Each record goes in twice, through the held file to one direction and through the copy
        // to the other. The directions keep the two results apart in one database.
        const TransferImportResult once = ImportSpectrumFromFile(db, held, record, direction, 46000);
        const TransferImportResult fresh = ImportSpectrumFromFile(db, copy, record, other, 46000);
        EXPECT_EQ(once.Stored.IsWritten(), fresh.Stored.IsWritten());
        EXPECT_EQ(once.RemovedFromFile, fresh.RemovedFromFile);
    }
    for (const char *table : {"Data", "TimeSignalData"}) {
        SCOPED_TRACE(table);
        const QString sql = QStringLiteral("SELECT * FROM %1 WHERE DirectionID = ? ORDER BY MeasDate, DataID")
                                .arg(QString::fromLatin1(table));
        const auto a = db.Select(sql, {direction});
        const auto b = db.Select(sql, {other});
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->Count(), b->Count());
        // Two empty results would agree in every comparison, so some rows must be there for the
        // test to mean anything.
        EXPECT_GT(a->Count(), 0);
        for (qsizetype r = 0; r < a->Count(); ++r) {
            for (qsizetype c = 0; c < a->columns.size(); ++c) {
                const QString &column = a->columns.at(c);
                // These two differ by design: each row gets its own DataID, and the direction is
                // what separates the two routes.
                if (column == QStringLiteral("DataID") || column == QStringLiteral("DirectionID"))
                    continue;
                EXPECT_EQ(a->rows[r][c], b->rows[r][c]) << column.toStdString();
            }
        }
    }
    const auto left = [](const QString &path) {
        DbConnection f;
        // Opened for reading only, so that looking at the remaining rows cannot alter either file.
        EXPECT_TRUE(f.OpenSqlite(path, DbOpenMode::ReadOnly));
        return f.Select(QStringLiteral("SELECT RecordID, FlagByte FROM Data ORDER BY RecordID"))->rows;
    };
    // The refused record with overall 0 and the time signals have to be left in both files, under
    // the same numbers.
    EXPECT_EQ(left(file), left(copy));
}

// The window's file is held in the write-ahead log while it removes records,
// and is the one file in its rollback journal again once given up: at once
// when no other connection holds it, else by the next handle that can write
// it. Another connection reads the removals meanwhile.
TEST_F(TransferFileImport, AHeldFileIsOneFileInItsJournalAgainOnceGivenUp)
{
    QList<qint32> records;
    for (int i = 0; i < 3; ++i) {
        records << Add(0, kTransferimportDay + i, Lines({1, 2, 3}), QStringLiteral("Line %1").arg(i));
        Add(81, kTransferimportDay + i, Lines({4, 5}));
    }
    tr3.Close();
    ASSERT_EQ(SqliteFormatVersions(file), kRollbackJournal);
    // Lists by path, through a connection separate from the held handle. The keys are "K" and the
    // record number, and time signals are not among them.
    const auto listed = [this] {
        MeasurementList list;
        EXPECT_TRUE(FillTransferFileList(file, list));
        QStringList keys;
        for (const MeasurementListItem &item : list.Items)
            keys << item.Key;
        return keys;
    };
    {
        TransferFileHandle held(file);
        MeasurementList list;
        ASSERT_TRUE(held.Fill(list));
        EXPECT_EQ(SqliteFormatVersions(file), kRollbackJournal); // a listing writes nothing
        // The first removal is the first write, and it is what moves the file from the rollback
        // journal to the write-ahead log.
        ASSERT_TRUE(ImportSpectrumFromFile(db, held, records[0], direction, 46000).RemovedFromFile);
        EXPECT_EQ(SqliteFormatVersions(file), kWriteAheadLog);
        EXPECT_EQ(listed(), (QStringList{QStringLiteral("K%1").arg(records[1]), QStringLiteral("K%1").arg(records[2])}));
        EXPECT_EQ(SqliteFormatVersions(file), kWriteAheadLog); // the other connection did not take it from the log
    }
    // The handle was the last connection, so giving it up has folded the log into the file and
    // left no log file beside it.
    EXPECT_EQ(SqliteFormatVersions(file), kRollbackJournal);
    EXPECT_FALSE(SqliteLogBeside(file));

    // Given up while another connection that read it in the log has it
    // open: it stays in the log, and the next handle that can write it
    // brings it back.
    DbConnection other;
    {
        TransferFileHandle held(file);
        MeasurementList list;
        ASSERT_TRUE(held.Fill(list));
        ASSERT_TRUE(ImportSpectrumFromFile(db, held, records[1], direction, 46000).RemovedFromFile);
        ASSERT_TRUE(other.OpenSqlite(file, DbOpenMode::ReadOnly));
        // SQLite reads nothing from a file when it is opened. This query makes the connection
        // really take part in the log, which then keeps the handle from switching the file back.
        ASSERT_TRUE(other.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Data")));
    }
    EXPECT_EQ(SqliteFormatVersions(file), kWriteAheadLog);
    // Two of the three spectra have been removed by now, and the connection still open sees both
    // removals.
    EXPECT_EQ(other.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagByte = 0"))->toInt(), 1);
    other.Close();
    // This call is itself the next handle that can write the file, so it has the side effect
    // checked on the two lines after it; the order matters.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("K%1").arg(records[2])}));
    EXPECT_EQ(SqliteFormatVersions(file), kRollbackJournal);
    EXPECT_FALSE(SqliteLogBeside(file));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE DirectionID = ?"), {direction}), 2);
}

// A transfer ended by SIGKILL after two records: the removals that returned
// are in the file, which opens (SQLite recovers its log) and lists the
// records not yet stored; transferring those stores each note line once.
TEST_F(TransferFileImport, RecordsRemovedBeforeAKillStayRemoved)
{
    QList<qint32> records;
    for (int i = 0; i < 4; ++i) {
        // The records lie one minute apart: far enough that each finds only its own time signal,
        // near enough that all four note lines fall on one day.
        records << Add(0, kTransferimportDay + i * kTransferimportSecond * 60, Lines({1, 2, 3}),
                       QStringLiteral("Line %1").arg(i));
        Add(81, kTransferimportDay + i * kTransferimportSecond * 60, Lines({4, 5}));
    }
    // SQLite connections must not be carried across a fork, so the transfer file is closed here
    // and the child opens its own for both files.
    tr3.Close();
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's own connections, as a program of its own opens them.
        DbConnection mine;
        TransferFileHandle held(file);
        MeasurementList list;
        // Leaves with _exit, so that the child runs none of the destructors and exit handlers it
        // inherited from the test program.
        if (!mine.OpenSqlite(path) || !held.Fill(list))
            _exit(2);
        for (int i = 0; i < 2; ++i) {
            if (!ImportSpectrumFromFile(mine, held, records[i], direction, 46000).RemovedFromFile)
                _exit(3);
        }
        // SIGKILL cannot be caught, so held never gets to close the file and the log stays beside
        // it, as after a real crash.
        std::raise(SIGKILL);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The child's exit codes 2, 3 and 4 tell a failed opening, a failed import and an outlived
    // signal apart; with any of them the assertion fails and prints the status.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(SqliteFormatVersions(file), kWriteAheadLog);
    EXPECT_TRUE(SqliteLogBeside(file));

    TransferFileHandle again(file);
    MeasurementList list;
    ASSERT_TRUE(again.Fill(list));
    QStringList keys;
    for (const MeasurementListItem &item : list.Items)
        keys << item.Key;
    EXPECT_EQ(keys, (QStringList{QStringLiteral("K%1").arg(records[2]), QStringLiteral("K%1").arg(records[3])}));
    for (int i = 2; i < 4; ++i)
        EXPECT_TRUE(ImportSpectrumFromFile(db, again, records[i], direction, 46000).RemovedFromFile);
    // Two rows come from the child before it was killed and two from this process.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 4);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE DirectionID = ?"), {direction}), 4);
    const QString note = Note(kTransferimportDay);
    // A line counted twice would mean that a record already stored had still been in the file and
    // was transferred again.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(note.count(QStringLiteral("Line %1").arg(i)), 1) << note.toStdString();
}

namespace {

// The measurement database lies on a disk that fills during an import.
class TransferFileImportOnAFullDisk : public TransferFileImport
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, because SQLite binds a connection to its file layer
        // at the moment of opening.
        InstallFullDiskVfs();
        TransferFileImport::SetUp();
    }
};

} // namespace

// A spectrum with its time signal, and a note, that meet a full disk store
// nothing, stay in the file and name the full disk.
TEST_F(TransferFileImportOnAFullDisk, ARecordThatMeetsAFullDiskStoresNothingAndStaysInTheFile)
{
    const QString destination = QStringLiteral("Plant A\\Pump 1\\Motor DE\\H");
    // 1600 floats take 6400 bytes and the signal's 2048 take 8192, together 14592: more than the
    // 12288 bytes of the roomiest disk tried below.
    const qint32 spectrum = Add(0, kTransferimportDay, Lines(std::vector<float>(1600, 0.5f)), destination);
    Add(81, kTransferimportDay + 0.3 * kTransferimportSecond, Lines(std::vector<float>(2048, 0.25f)), destination);
    const qint32 note = Add(3, kTransferimportDay + 2,
                            Utf16(QStringLiteral("{\\rtf1\\ansi %1\\par }").arg(QString(6000, QLatin1Char('x')))));
    const QString before = DatabaseContent(db);
    for (qint64 freeBytes : {qint64(0), qint64(4096), qint64(12288)}) {
        SCOPED_TRACE(freeBytes);
        DiskFull disk(freeBytes);
        const TransferImportResult stored = ImportSpectrumFromFile(db, file, spectrum, direction, 46000.5);
        EXPECT_FALSE(IsWritten(stored.Stored));
        EXPECT_TRUE(stored.Stored.Reason.contains(QStringLiteral("full"))) << stored.Stored.Reason.toStdString();
        EXPECT_FALSE(stored.Counted);
        const TransferImportResult noted = ImportNoteFromFile(db, file, note, machine);
        EXPECT_FALSE(IsWritten(noted.Stored));
        // Shows that writes really were turned away. Without it, an import that failed for some
        // other reason would look like a passed test.
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(DatabaseContent(db), before);
        EXPECT_TRUE(InFile(spectrum));
        EXPECT_TRUE(InFile(note));
    }
}

TEST(TransferFileSelection, AfterARemoval)
{
    struct Case
    {
        // The position is 1-based, and the function is given the count after the removal. Removing
        // the fifth of 5 leaves 4 and selects index 3, the last; removing the only record leaves
        // nothing to select.
        int count, position, expected; // expected: 0-based, -1 none
    } cases[] = {{5, 5, 3}, {5, 1, 0}, {5, 3, 1}, {3, 2, 1}, {2, 2, -1}, {2, 1, 0}, {1, 1, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " at " << c.position);
        EXPECT_EQ(SelectionAfterRemoval(c.position, c.count - 1), c.expected);
    }
}

TEST(TransferFilePlacement, RecordsGoOnlyWhereTheyFit)
{
    struct Case
    {
        // The letter of a key decides. K and R records fit only a D node itself, while A and B
        // records take the M node found at the node, its parent or its grandparent, so B9 on D40
        // lands on 12. An H node takes nothing, even directly below M12.
        const char *record, *node, *parent, *grandParent;
        TransferPlacement::Kind target;
        qint32 key;
    } cases[] = {
        {"K7", "D40", "S3", "M12", TransferPlacement::Spectrum, 40},
        {"R8", "D41", "S3", "M12", TransferPlacement::Spectrum, 41},
        {"K7", "S3", "M12", "I1", TransferPlacement::None, 0},
        {"K7", "M12", "I1", "R", TransferPlacement::None, 0},
        {"R7", "I1", "R", "", TransferPlacement::None, 0},
        {"K7", "H5", "M12", "I1", TransferPlacement::None, 0},
        {"B9", "M12", "I1", "R", TransferPlacement::Note, 12},
        {"A9", "S3", "M12", "I1", TransferPlacement::Note, 12},
        {"B9", "D40", "S3", "M12", TransferPlacement::Note, 12},
        {"A9", "I1", "R", "", TransferPlacement::None, 0},
        {"B9", "R", "", "", TransferPlacement::None, 0},
        {"A9", "H5", "M12", "I1", TransferPlacement::None, 0},
        {"B9", "", "", "", TransferPlacement::None, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " on " << c.node);
        const TransferPlacement p = PlaceTransferRecord(QString::fromLatin1(c.record), QString::fromLatin1(c.node),
                                                        QString::fromLatin1(c.parent), QString::fromLatin1(c.grandParent));
        EXPECT_EQ(p.Target, c.target);
        // The key is the number of the node that receives the record, which need not be the node
        // it was dropped on; without a target it is 0.
        EXPECT_EQ(p.Key, c.key);
    }
}
