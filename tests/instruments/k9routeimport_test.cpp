#include "database/hierarchytransaction.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "instruments/k9/routeexport.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "k9routefixture.h"
#include "routecollector.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kMeasured = 46010.375; // 9:00 on the day of the round

// The ASSERT here leaves only this helper when the file cannot be opened: the test is marked
// failed but its caller runs on. The file closes at the end of the function, so the bytes are on
// disk before an import opens it.
void K9routeimportWriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, so comparing it with the non-empty bytes
// written before fails instead of passing unnoticed.
QByteArray K9routeimportReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The values run from 0 to 16 times the scale and start again every 17 entries. Index 0 is
// therefore 0 and the first peak is at index 16, which is what the checks on shifted spectra and
// on the envelope's peak line rely on. The count must not be negative, because it is cast to
// size_t.
std::vector<float> Ramp(int n, float scale)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        v[size_t(k)] = scale * float(k % 17);
    return v;
}

// The fixture route exported, then measured by the stand-in collector.
class K9RouteImport : public K9RouteDb
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first: the database connection and the direction used below
        // come from it. The direction settings must also be changed before the export, since the
        // route bytes are taken once and later updates would not reach them.
        K9RouteDb::SetUp();
        OpenRegistry();
        folder = TestScratchFolder(QStringLiteral("import"));
        // 800-line spectra, time signal and envelope on the first direction.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_Resolution = 0, REVIV_FreqRange = 0, "
                                              "RCollectTime = 1, NarrowAL6 = 2 WHERE DirectionID = ?"),
                               {direction}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_Resolution = 0 WHERE DirectionID <> ?"),
                               {direction}));
        identity.RegisterID = 4711;
        identity.DatabaseName = QStringLiteral("Demo works");
        identity.RouteID = 1;
        identity.RouteName = QStringLiteral("Round");
        const RouteExportResult exported =
            ExportRouteFile(db, registry, RouteNodes(), DefaultRouteItemOptions(0), identity,
                            folder + QStringLiteral("/ROUND.QMR"), true);
        ASSERT_TRUE(exported.IsWritten()) << exported.Report.toStdString();
        route = K9routeimportReadAll(folder + QStringLiteral("/ROUND.QMR"));
        // Number and name repeat those of the exported identity. Validation compares both, so a
        // file with the same number and another name counts as belonging to another database.
        database = {4711, QStringLiteral("Demo works")};
        // Spells each code as its number, so a test can search a day note for "Code 3" without a
        // table of code names.
        options.CodeName = [](qint32 code) { return QStringLiteral("Code %1").arg(code); };
        // Noon of the day after the measurement. Being different from the measuring time, it shows
        // that the transfer date column is filled from the options and not from the record.
        options.TransferDate = 46011.5;
    }

    // Records: 1 H (spectrum, time signal, envelope), 2 V, 3..5 the axes,
    // 6 temperature (°F), 7 speed (RPM), 8 manual entry, 9 process.
    std::vector<CollectorMeasurement> Round()
    {
        // One base time for the round; the other records follow at steps of one minute, so each
        // has a time of its own.
        const qint32 t = DateToSeconds(kMeasured);
        CollectorMeasurement h;
        h.Record = 1, h.Seconds = t, h.Value = 2.5f, h.BC = 1.25f, h.Speed = 24.8f;
        // The lengths fit the settings made in SetUp: resolution code 0 means 800 lines, and a
        // spectrum with another line count would be refused as damaged. Time signal and envelope
        // carry their own lengths, 256 and 400.
        h.Spectrum = Ramp(800, 0.1f), h.TimeSignal = Ramp(256, 0.01f), h.Envelope = Ramp(400, 0.02f);
        h.TimeStep = 0.5f, h.EnvelopeSpacing = 2.5f;
        h.Codes = {1, 3}, h.Note = QStringLiteral("Guard loose, noisy coupling");
        CollectorMeasurement axis;
        axis.Record = 4, axis.Seconds = t + 60, axis.Value = 0.3f, axis.Spectrum = Ramp(800, 0.001f);
        CollectorMeasurement temp;
        // 212 °F is chosen because it converts exactly: (212 - 32) * 5 / 9 = 100 °C.
        temp.Record = 6, temp.Seconds = t + 120, temp.Value = 212;
        CollectorMeasurement rpm;
        rpm.Record = 7, rpm.Seconds = t + 180, rpm.Value = 1485, rpm.Codes = {2};
        CollectorMeasurement oil;
        // The long note shows that the text reaches the day note uncut.
        oil.Record = 8, oil.Seconds = t + 240, oil.Value = 3.25f, oil.Note = QString(300, QLatin1Char('n'));
        return {h, axis, temp, rpm, oil};
    }

    // Calls without a name overwrite the same MEASURED.QMR. Give a name of its own to a file that
    // has to outlive the next call, or whose name or ending is part of the check.
    QString Measured(const QByteArray &bytes, const QString &name = QStringLiteral("MEASURED.QMR"))
    {
        const QString path = folder + QLatin1Char('/') + name;
        K9routeimportWriteAll(path, bytes);
        return path;
    }

    // Adds up the four measurement tables in one number. Day notes in NotePad are not included, so
    // tests that care about them count them separately.
    qint64 Rows()
    {
        return Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM TimeSignalData) + "
                                    "(SELECT COUNT(*) FROM EnvelopeData) + (SELECT COUNT(*) FROM MEData)"));
    }

    QString folder;
    // The exported route before any measurement; tests pass it to MeasureRouteFile again and
    // again, so it should stay unchanged within a test.
    QByteArray route;
    RouteFileIdentity identity;
    RouteDatabaseIdentity database;
    RouteImportOptions options;
};

TEST_F(K9RouteImport, AMeasuredRoundIsStoredOnceAndReadsBack)
{
    const QString path = Measured(MeasureRouteFile(route, Round()));
    EXPECT_EQ(ValidateRouteFile(path, database).Result, RouteFileCheck::Valid);
    qint32 wrong = 0;
    // The 9 is the number of records in the route. Only the five that carry a measurement are
    // counted, and none of them is reported as wrong.
    EXPECT_EQ(CountRouteFileRecords(path, 9, wrong), 5);
    EXPECT_EQ(wrong, 0);

    const RouteImportResult result = ImportRouteFile(db, path, 0, options);
    ASSERT_TRUE(result.Imported()) << result.Report.RefusedReason.toStdString();
    EXPECT_TRUE(result.StoreErrors.isEmpty()) << result.StoreErrors.join(QLatin1Char('\n')).toStdString();
    // This is a reference to the global counters, not a copy: after another import it would show
    // that import's figures.
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    EXPECT_EQ(s.TotalRecords, 9);
    EXPECT_EQ(s.MeasuredRecords, 5);
    EXPECT_EQ(s.TransferDate, 46011.5);
    // Two records carry a spectrum, the first direction and one axis. The three numbers are found,
    // stored and failed.
    EXPECT_EQ((std::vector<qint32>{s.Spectrum.Total, s.Spectrum.Transferred, s.Spectrum.Errors}),
              (std::vector<qint32>{2, 2, 0}));
    EXPECT_EQ(s.TimeSignal.Transferred, 1);
    EXPECT_EQ(s.Envelope.Transferred, 1);
    EXPECT_EQ(s.Temperature.Transferred, 1);
    EXPECT_EQ(s.Speed.Transferred, 1);
    EXPECT_EQ(s.ManualEntry.Transferred, 1);
    EXPECT_EQ(s.ErrorTotal(), 0);

    // The spectrum: 800 lines at 0.5 Hz, moved down one line, velocities RMS.
    const auto spectrum = db.Select(QStringLiteral("SELECT NoLines, BandWidth, UnitCode, TotalRMSV, BC, MeasSpeed, "
                                                   "FlagLong, SpecData, TransDate FROM Data WHERE DirectionID = ?"),
                                    {direction});
    // Only one of the two stored spectra belongs to this direction, the other is the axis. The
    // assertion also protects the reads of row 0 below.
    ASSERT_TRUE(spectrum && spectrum->Count() == 1);
    EXPECT_EQ(spectrum->Value(0, QStringLiteral("NoLines")).toInt(), 800);
    // Range code 0 is 400 Hz and resolution code 0 is 800 lines, so the line spacing is 400 / 800
    // = 0.5 Hz.
    EXPECT_FLOAT_EQ(spectrum->Value(0, QStringLiteral("BandWidth")).toFloat(), 0.5f);
    EXPECT_EQ(spectrum->Value(0, QStringLiteral("UnitCode")).toInt(), 2);
    EXPECT_FLOAT_EQ(spectrum->Value(0, QStringLiteral("TotalRMSV")).toFloat(), 2.5f);
    EXPECT_FLOAT_EQ(spectrum->Value(0, QStringLiteral("BC")).toFloat(), 1.25f);
    EXPECT_DOUBLE_EQ(spectrum->Value(0, QStringLiteral("TransDate")).toDouble(), 46011.5);
    const QByteArray blob = spectrum->Value(0, QStringLiteral("SpecData")).toByteArray();
    // Index 799 reads bytes 3196 to 3199, so the blob needs at least 3200 bytes before the reads
    // below are allowed.
    ASSERT_GE(blob.size(), 3200);
    EXPECT_FLOAT_EQ(StoredFloatAt(blob.constData(), 0), 0.1f);
    EXPECT_FLOAT_EQ(StoredFloatAt(blob.constData(), 15), 1.6f);
    EXPECT_FLOAT_EQ(StoredFloatAt(blob.constData(), 799), 0.0f);

    const auto timeSignal = db.Select(QStringLiteral("SELECT NoLines, BandWidth FROM TimeSignalData"));
    ASSERT_TRUE(timeSignal && timeSignal->Count() == 1);
    EXPECT_EQ(timeSignal->Value(0, QStringLiteral("NoLines")).toInt(), 256);
    // For a time signal this column holds the whole duration in seconds: 256 samples of 0.5 ms are
    // 0.128 s.
    EXPECT_FLOAT_EQ(timeSignal->Value(0, QStringLiteral("BandWidth")).toFloat(), 0.128f);
    const auto envelope = db.Select(QStringLiteral("SELECT UnitCode, BandWidth, FreqPeakMaxV FROM EnvelopeData"));
    ASSERT_TRUE(envelope && envelope->Count() == 1);
    // The envelope filter setting 2 from SetUp gives unit code 200 + 2.
    EXPECT_EQ(envelope->Value(0, QStringLiteral("UnitCode")).toInt(), 202);
    EXPECT_FLOAT_EQ(envelope->Value(0, QStringLiteral("BandWidth")).toFloat(), 2.5f);
    // The ramp's first maximum is at index 16. The value is a line number, not a frequency, which
    // would be 16 * 2.5 = 40, and it shows that the envelope is not moved down like the spectrum.
    EXPECT_EQ(envelope->Value(0, QStringLiteral("FreqPeakMaxV")).toInt(), 16);

    // Point values: °F back to °C, speed as measured.
    EXPECT_FLOAT_EQ(db.SelectValue(QStringLiteral("SELECT MEvalue FROM MEData WHERE PointID = ?"), {temperature})
                        ->toFloat(),
                    100.0f);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"), {speed}), 1);

    // The day note holds the codes and the whole note, even one of 300 characters.
    double day = kMeasured;
    const auto notes = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(notes);
    const QString text = QString::fromLatin1(*notes);
    EXPECT_NE(text.indexOf(QStringLiteral("Code 1")), -1);
    EXPECT_NE(text.indexOf(QStringLiteral("Code 3")), -1);
    EXPECT_NE(text.indexOf(QStringLiteral("Guard loose, noisy coupling")), -1);
    EXPECT_NE(text.indexOf(QString(300, QLatin1Char('n'))), -1);
    EXPECT_EQ(text.indexOf(QStringLiteral("Code 2")), -1); // speed values touch no note

    // The rows as another reader of the file sees them.
    QProcess sqlite;
    // The local path is the route file, so the database file of the fixture has to be reached
    // through this->path.
    sqlite.start(QStringLiteral("sqlite3"), {this->path,
                                             QStringLiteral("SELECT COUNT(*), SUM(LENGTH(SpecData)) FROM Data;")});
    // The check is made only where the sqlite3 tool can be started and ends well within ten
    // seconds; elsewhere the test goes on without it.
    if (sqlite.waitForFinished(10000) && sqlite.exitCode() == 0) {
        // Two spectra of 800 four-byte values plus one closing byte each: 2 * 3201 = 6402.
        EXPECT_EQ(QString::fromLatin1(sqlite.readAllStandardOutput()).trimmed(), QStringLiteral("2|6402"));
    }

    // A second import of the same file adds nothing.
    const qint64 rows = Rows();
    ASSERT_TRUE(ImportRouteFile(db, path, 0, options).Imported());
    EXPECT_EQ(Rows(), rows);
    // Duplicates still count in Total, because the file does contain them, but neither as
    // transferred nor as errors.
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 0);
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Total, 2);
    const auto again = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(again);
    EXPECT_EQ(QString::fromLatin1(*again).count(QStringLiteral("Guard loose")), 1);
}

// Stores the same measurement twice, first with its spectrum alone and then with all three blocks.
// The second import must skip the spectrum yet add the time signal and the envelope, so one stored
// block may not stand for the whole record.
TEST_F(K9RouteImport, EachBlockIsTestedForItsOwnDuplicate)
{
    std::vector<CollectorMeasurement> round = Round();
    // The record is copied before its blocks are cleared; round[0] stays complete for the second
    // file.
    std::vector<CollectorMeasurement> spectrumOnly = {round[0]};
    spectrumOnly[0].TimeSignal.clear();
    spectrumOnly[0].Envelope.clear();
    ASSERT_TRUE(ImportRouteFile(db, Measured(MeasureRouteFile(route, spectrumOnly), QStringLiteral("A.QMR")), 0,
                                options)
                    .Imported());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
    double day = kMeasured;
    const auto note = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(note);
    ASSERT_EQ(QString::fromLatin1(*note).count(QStringLiteral("Guard loose")), 1);
    ASSERT_TRUE(ImportRouteFile(db, Measured(MeasureRouteFile(route, {round[0]}), QStringLiteral("B.QMR")), 0, options)
                    .Imported());
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 0);
    EXPECT_EQ(RouteUnloadStatistics.TimeSignal.Transferred, 1);
    EXPECT_EQ(RouteUnloadStatistics.Envelope.Transferred, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);
    // The codes and note came with the spectrum: the day note stays as it was.
    day = kMeasured;
    // A failed read turns into an empty array here. As the first note is known to hold text, such
    // a failure cannot pass for an unchanged note.
    EXPECT_EQ(ReadMachineNotes(db, machine, day).ValueOr(QByteArray()), *note);
}

TEST_F(K9RouteImport, DamagedFilesAreRefusedAndDamagedBlocksCountAsErrorsOfTheirKind)
{
    const QByteArray good = MeasureRouteFile(route, Round());
    struct FileCase
    {
        const char *name;
        QByteArray bytes;
        const char *file;
        RouteFileCheck check;
    };
    QByteArray badMark = good;
    badMark[160] = 0;
    QByteArray badHeader = good;
    // Byte 20 lies in the name field, which starts at 16. The check value at 508 is left as it
    // was, so it no longer fits the header.
    badHeader[20] = 'x';
    QByteArray otherName = route;
    // Replaces the 32-byte database name and then writes a matching check value over bytes 0 to
    // 507. The order matters: a check value taken before the change would make this a damaged
    // header instead of a file from another database.
    BufferCursor = 16;
    PutFixedText(QStringLiteral("Another works"), otherName, 32, false);
    BufferCursor = 508;
    PutInt32(RangeCrc16(otherName, 0, 508), otherName);
    // A complete route needs 512 bytes of header and nine records of 512, that is 5120. Cutting at
    // 3000 therefore ends inside the fifth record, while 300 does not even hold the header.
    const FileCase files[] = {
        {"truncated in the records", good.left(3000), "CUT.QMR", RouteFileCheck::DamagedHeader},
        {"shorter than a header", good.left(300), "SHORT.QMR", RouteFileCheck::DamagedHeader},
        {"wrong mark", badMark, "MARK.QMR", RouteFileCheck::NotRouteFile},
        {"wrong header check value", badHeader, "CRC.QMR", RouteFileCheck::DamagedHeader},
        {"not a qmr name", good, "ROUND.TXT", RouteFileCheck::NotRouteFile},
        {"same number, another installation", otherName, "OTHER.QMR", RouteFileCheck::OtherDatabase},
    };
    for (const FileCase &c : files) {
        SCOPED_TRACE(c.name);
        const QString path = Measured(c.bytes, QLatin1String(c.file));
        EXPECT_EQ(ValidateRouteFile(path, database).Result, c.check);
        // For another database's file and for the wrong file ending only the validation is tested;
        // these cases are not given to the import.
        if (c.check == RouteFileCheck::OtherDatabase || !QString::fromLatin1(c.file).endsWith(QLatin1String(".QMR")))
            continue;
        const RouteImportResult r = ImportRouteFile(db, path, 0, options);
        // A damaged header must lead to a refusal that begins with the file name. For the wrong
        // mark only the two checks after this block apply.
        if (c.check == RouteFileCheck::DamagedHeader || c.bytes.size() < 512) {
            EXPECT_FALSE(r.Imported());
            EXPECT_TRUE(r.Report.RefusedReason.startsWith(QLatin1String(c.file)));
        }
        // Whatever the import answers, it may store nothing and may not alter the file it was
        // given.
        EXPECT_EQ(Rows(), 0);
        EXPECT_EQ(K9routeimportReadAll(path), c.bytes);
    }
    // No test step writes this file, so it stands for a path that cannot be opened.
    EXPECT_EQ(ValidateRouteFile(folder + QStringLiteral("/NONE.QMR"), database).Result, RouteFileCheck::Unreadable);
    EXPECT_EQ(RouteFileCheckMessage(RouteFileCheck::Unreadable, QStringLiteral("/x/NONE.QMR")),
              QStringLiteral("File /x/NONE.QMR\r\ncannot be opened!"));

    // Blocks past the end, a wrong block check value, a damaged record.
    std::vector<CollectorMeasurement> round = Round();
    QByteArray blocks = MeasureRouteFile(route, round);
    // Record n starts at n * 512, because the header takes the first 512 bytes.
    const qint32 r1 = 512;
    BufferCursor = r1 + 336; // the time signal points past the end
    // The address is 8 bytes before the end of the file, so the block starts inside the file but
    // its 256 samples run past the end.
    PutInt32(qint32(blocks.size()) - 8, blocks);
    // The record's check value is renewed after the patch. Without this the whole record would
    // count as damaged and the time-signal case would not be reached.
    BufferCursor = r1 + 508;
    PutInt32(RangeCrc16(blocks, r1, r1 + 508), blocks);
    // Offset 328 of a record holds the address of its spectrum block; record 4 is the measured
    // axis.
    const qint32 axisSpectrum = GetInt32(blocks, 4 * 512 + 328);
    // XOR with a value other than 0 is certain to change the byte. The block lies outside the
    // record, so the record's own check value still fits.
    blocks[axisSpectrum + 8] = char(blocks[axisSpectrum + 8] ^ 0x55); // wrong block check value
    // Here the check value is deliberately not renewed: the record itself is the damaged part, and
    // it still has to be counted under temperature.
    blocks[6 * 512 + 100] = 'x';                                   // temperature record damaged
    const RouteImportResult r = ImportRouteFile(db, Measured(blocks, QStringLiteral("BLOCKS.QMR")), 0, options);
    ASSERT_TRUE(r.Imported());
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    EXPECT_EQ(s.TimeSignal.Errors, 1);
    EXPECT_EQ(s.Spectrum.Errors, 1);
    // This is the first direction's spectrum, which is stored although the time signal behind it
    // is damaged.
    EXPECT_EQ(s.Spectrum.Transferred, 1);
    EXPECT_EQ(s.Envelope.Transferred, 0); // behind the damaged time signal: not read
    EXPECT_EQ(s.Envelope.Errors, 0);
    EXPECT_EQ(s.Temperature.Errors, 1);
    EXPECT_EQ(s.Temperature.Transferred, 0);
    // One warning for each damaged place: the time signal, the axis spectrum and the temperature
    // record.
    EXPECT_EQ(r.Report.Warnings.size(), 3);
}

// Sets a field of record `record` (offsets of the 512-byte record) and
// writes the record's check value again, as the collector would.
template <typename Put>
void K9routeimportPatch(QByteArray &file, qint32 record, qint32 offset, Put put)
{
    // For record 1 and offset 237 the callable writes at byte 512 + 237 = 749. It has to write
    // through BufferCursor and stay below offset 508, where the check value is put afterwards.
    const qint32 r = record * 512;
    BufferCursor = r + offset;
    put(file);
    // The cursor is set again because the callable may have moved it. The check value covers the
    // 508 bytes before it and so must be written last.
    BufferCursor = r + 508;
    PutInt32(RangeCrc16(file, r, r + 508), file);
}

// The stored forms of the route unload's column tables: each blob holds its
// n values and one zero byte (an 800-line spectrum: 3201 bytes, its last
// four-byte value 0, its first value at 1 x BandWidth); FlagLong follows the
// record's measure-speed setting (offset 237); the envelope's unit is "gEN"
// and its TotalRMSD 2.
TEST_F(K9RouteImport, UnloadedRowsHoldTheColumnTablesForms)
{
    std::vector<CollectorMeasurement> round = Round();
    CollectorMeasurement later = round[0];
    // One hour later, so the second file is not taken for a duplicate and its row comes second
    // when sorted by measuring date.
    later.Seconds += 3600;
    QByteArray first = MeasureRouteFile(route, {round[0]});
    QByteArray second = MeasureRouteFile(route, {later});
    K9routeimportPatch(second, 1, 237, [](QByteArray &f) { PutByte(1, f); });
    // Makes sure that the two files really differ in this setting; otherwise the FlagLong
    // comparison below would prove nothing.
    ASSERT_EQ(quint8(first[512 + 237]), 0);
    // Both files use the same name in turn; each is imported before the next one overwrites it.
    for (const QByteArray &bytes : {first, second})
        ASSERT_TRUE(ImportRouteFile(db, Measured(bytes), 0, options).Imported());
    // Covers the second import only, as the counters start again with each one. The row counts
    // below show that the first one stored its blocks too.
    ASSERT_EQ(RouteUnloadStatistics.ErrorTotal(), 0);

    struct Table
    {
        const char *name, *blob;
        qsizetype bytes;
        float firstValue;
    };
    // Only the spectrum is moved down a line and starts with 0.1; time signal and envelope keep
    // the ramp's first value, 0.
    const Table tables[] = {{"Data", "SpecData", 4 * 800 + 1, 0.1f},
                            {"TimeSignalData", "TimeSignalData", 4 * 256 + 1, 0.0f},
                            {"EnvelopeData", "EnvelopeData", 4 * 400 + 1, 0.0f}};
    for (const Table &t : tables) {
        SCOPED_TRACE(t.name);
        const auto rows = db.Select(QStringLiteral("SELECT %1, NoLines, FlagLong FROM %2 WHERE DirectionID = ? "
                                                   "ORDER BY MeasDate")
                                        .arg(QLatin1String(t.blob), QLatin1String(t.name)),
                                    {direction});
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->Count(), 2);
        for (qsizetype row = 0; row < 2; ++row) {
            const QByteArray blob = rows->rows.at(row).at(0).toByteArray();
            ASSERT_EQ(blob.size(), t.bytes);
            // NoLines has to agree with the blob it describes: 256 samples give 256 * 4 + 1 = 1025
            // bytes.
            EXPECT_EQ(rows->rows.at(row).at(1).toInt() * 4 + 1, blob.size());
            EXPECT_EQ(blob.back(), '\0');
            EXPECT_FLOAT_EQ(StoredFloatAt(blob.constData(), 0), t.firstValue);
            if (QLatin1String(t.name) == QLatin1String("Data"))
                EXPECT_FLOAT_EQ(StoredFloatAt(blob.constData(), 799), 0.0f);
        }
        // The time-signal table is left out of this check; the flag is compared for spectra and
        // envelopes only.
        if (QLatin1String(t.name) != QLatin1String("TimeSignalData")) {
            EXPECT_EQ(rows->rows.at(0).at(2).toInt(), 0) << "measure-speed setting 0";
            EXPECT_EQ(rows->rows.at(1).at(2).toInt(), 2) << "measure-speed setting 1";
        }
    }
    const auto envelope = db.Select(QStringLiteral("SELECT Unit, TotalRMSD FROM EnvelopeData"));
    ASSERT_TRUE(envelope && envelope->Count() == 2);
    for (qsizetype row = 0; row < 2; ++row) {
        EXPECT_EQ(envelope->rows.at(row).at(0).toString(), QStringLiteral("gEN"));
        EXPECT_FLOAT_EQ(envelope->rows.at(row).at(1).toFloat(), 2.0f);
    }
}

// A damaged block ends its record: a spectrum block that is too short, lies
// past the end of the file, fails its check value or holds another line
// count than the record's lets nothing of the record in (no time signal, no
// envelope, no codes, no note) and counts only as a spectrum error; a
// damaged time-signal block keeps the envelope out, the spectrum and the
// codes stay stored.
TEST_F(K9RouteImport, ADamagedBlockEndsItsRecord)
{
    const CollectorMeasurement h = Round()[0];
    CollectorMeasurement longer = h;
    // One line more than the record's setting asks for, while the block itself is complete and has
    // a matching check value.
    longer.Spectrum = Ramp(801, 0.1f);
    const QByteArray measured = MeasureRouteFile(route, {h});
    const qint32 r = 512;
    const qint32 spectrumAt = GetInt32(measured, r + 328);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        qint64 spectra, timeSignals, envelopes;
        qint32 spectrumErrors, timeSignalErrors;
        bool codes;
    };
    QByteArray eightBytes = measured;
    // Offset 332 holds the length of the spectrum block and 340 that of the time signal. The patch
    // renews the record's check value, so the record is accepted and only the block is found too
    // short.
    K9routeimportPatch(eightBytes, 1, 332, [](QByteArray &f) { PutInt32(8, f); });
    QByteArray pastTheEnd = measured;
    K9routeimportPatch(pastTheEnd, 1, 328, [&](QByteArray &f) { PutInt32(qint32(f.size()) - 8, f); });
    QByteArray wrongCheck = measured;
    // Changes a byte inside the block only, so the record needs no new check value.
    wrongCheck[spectrumAt + 4] = char(wrongCheck[spectrumAt + 4] ^ 0x55);
    QByteArray timeEightBytes = measured;
    K9routeimportPatch(timeEightBytes, 1, 340, [](QByteArray &f) { PutInt32(8, f); });
    const Case cases[] = {
        {"spectrum block of 8 bytes", eightBytes, 0, 0, 0, 1, 0, false},
        {"spectrum block past the end", pastTheEnd, 0, 0, 0, 1, 0, false},
        {"spectrum check value wrong", wrongCheck, 0, 0, 0, 1, 0, false},
        {"801 lines for 800", MeasureRouteFile(route, {longer}), 0, 0, 0, 1, 0, false},
        {"time-signal block of 8 bytes", timeEightBytes, 1, 0, 0, 0, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one measuring time. Rows left from the case before would make the next
        // one a duplicate, and an old note would hide that the codes were kept out.
        for (const char *table : {"Data", "TimeSignalData", "EnvelopeData", "NotePad"})
            ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table))));
        ASSERT_TRUE(ImportRouteFile(db, Measured(c.bytes), 0, options).Imported());
        const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), c.spectra);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), c.timeSignals);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")), c.envelopes);
        EXPECT_EQ(s.Spectrum.Errors, c.spectrumErrors);
        EXPECT_EQ(s.TimeSignal.Errors, c.timeSignalErrors);
        EXPECT_EQ(s.Envelope.Errors, 0);
        // Each kind is counted as found once even if its block was never read, so a damaged
        // spectrum does not make the blocks behind it vanish from the totals.
        EXPECT_EQ((std::vector<qint32>{s.Spectrum.Total, s.TimeSignal.Total, s.Envelope.Total}),
                  (std::vector<qint32>{1, 1, 1}));
        EXPECT_EQ(s.Spectrum.Transferred, c.spectra);
        double day = kMeasured;
        const auto notes = ReadMachineNotes(db, machine, day);
        // A missing day note counts as empty text, which is the expected result when the spectrum
        // is damaged.
        const QString text = notes ? QString::fromLatin1(*notes) : QString();
        EXPECT_EQ(text.contains(QStringLiteral("Code 3")), c.codes);
        EXPECT_EQ(text.contains(QStringLiteral("Guard loose")), c.codes);
    }
}

TEST_F(K9RouteImport, AStoreTheDatabaseRefusesRollsTheWholeRecordBack)
{
    std::vector<CollectorMeasurement> round = Round();
    round[0].Value = 0; // a zero overall value: the spectrum writer refuses it
    // The lines are zero as well, so the record is consistent and passes the file checks; the
    // refusal comes only when it is to be stored.
    round[0].Spectrum = std::vector<float>(800, 0.0f);
    const QByteArray bytes = MeasureRouteFile(route, {round[0], round[2]});
    const RouteImportResult r = ImportRouteFile(db, Measured(bytes), 0, options);
    ASSERT_TRUE(r.Imported());
    // The error names the record, and the last record keeps its texts,
    // though an import reads its records without them.
    const auto refused = ReadRouteRecord(bytes, round[0].Record);
    const auto last = ReadRouteRecord(bytes, round[2].Record);
    ASSERT_TRUE(refused && last);
    // One message for the record, although the spectrum and the time signal are both counted as
    // errors below.
    ASSERT_EQ(r.StoreErrors.size(), 1);
    EXPECT_TRUE(r.StoreErrors[0].startsWith(
        QStringLiteral("Record %1 (%2 %3): ").arg(round[0].Record).arg(refused->PointName, refused->DirectionName)))
        << r.StoreErrors[0].toStdString();
    EXPECT_FALSE(refused->PointName.isEmpty());
    EXPECT_FALSE(last->PointName.isEmpty());
    // After an import this global describes the last record read, here the temperature record.
    EXPECT_EQ(CurrentRouteItem.Number, round[2].Record);
    EXPECT_EQ(CurrentRouteItem.PointName, last->PointName);
    EXPECT_EQ(CurrentRouteItem.DirectionName, last->DirectionName);
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Errors, 1);
    EXPECT_EQ(RouteUnloadStatistics.TimeSignal.Errors, 1);
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 1); // the temperature record beside it
    EXPECT_EQ(r.StoreErrors.size(), 1);
    // Only the temperature value is left: time signal and envelope went back together with the
    // refused spectrum.
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"), {temperature}), 1);
    // The rollback of one record must not leave a transaction open for the next user of the
    // connection.
    EXPECT_FALSE(db.InTransaction());
}

// Spectra alone on a machine whose day note is there: the database refuses
// one of them. That record stores nothing, the records beside it are stored
// and a second unload stores the refused one alone.
TEST_F(K9RouteImport, ARefusedSpectrumOnADayWithItsNoteStoresNothingOfItsRecord)
{
    const qint32 t = DateToSeconds(kMeasured);
    std::vector<CollectorMeasurement> spectra;
    // Records 2 to 5 are the second direction and the three axes, each with nothing but a spectrum
    // and with times ten seconds apart.
    for (qint32 record : {2, 3, 4, 5}) {
        CollectorMeasurement m;
        m.Record = record, m.Seconds = t + 10 * record, m.Value = 0.5f, m.Spectrum = Ramp(800, 0.01f);
        spectra.push_back(m);
    }
    const QString path = Measured(MeasureRouteFile(route, spectra));
    // Runs once with the day note present and once without, because the import has to create the
    // note row itself in the second case.
    for (const bool noteFirst : {true, false}) {
        SCOPED_TRACE(noteFirst);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM NotePad")));
        if (noteFirst) {
            QString blank;
            ASSERT_TRUE(AppendMachineNote(db, machine, kMeasured, blank).IsWritten());
        }
        // The trigger fails the insert for one axis only. In SQLite, ABORT undoes the failing
        // statement but leaves the transaction open, so going back to the state before the record
        // is left to the import.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TEMP TRIGGER k9routeimport_refuse BEFORE INSERT ON Data "
                                              "WHEN NEW.DirectionID = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                                   .arg(axes[1])));
        const RouteImportResult r = ImportRouteFile(db, path, 0, options);
        ASSERT_TRUE(r.Imported());
        EXPECT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 3);
        EXPECT_EQ(RouteUnloadStatistics.Spectrum.Errors, 1);
        EXPECT_EQ(r.StoreErrors.size(), 1);
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {axes[1]}), 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 3);
        // Exactly one row in both runs: an existing note is not doubled and a missing one is
        // created.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ?"), {machine}), 1);

        // With the trigger gone the same file is imported again. Three spectra are now duplicates
        // and only the one refused before is added, which makes four.
        ASSERT_TRUE(db.Execute(QStringLiteral("DROP TRIGGER k9routeimport_refuse")));
        ASSERT_TRUE(ImportRouteFile(db, path, 0, options).Imported());
        EXPECT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {axes[1]}), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 4);
    }
}

TEST(K9RouteCodeTables, SettingCodesDecode)
{
    struct Case
    {
        quint8 code;
        const char *unit;
        quint8 unitCode;
        float range, lines;
        quint8 envelope;
    };
    // Codes without an entry of their own fall back: 7, 9 and 12 give mm/s with unit code 2, a
    // range of 3200 and 800 lines. The envelope code is 200 plus the setting, as in 9 to 209, but
    // 12 gives 254.
    const Case cases[] = {
        {0, "mm/s", 2, 400, 800, 200},   {1, "mm/s", 2, 1600, 1600, 201}, {2, "g", 1, 3200, 3200, 202},
        {3, "um", 5, 12800, 6400, 203},  {4, "inch/s", 4, 25600, 800, 204}, {5, "mils", 7, 3200, 800, 205},
        {6, "mV", 9, 3200, 800, 206},    {7, "mm/s", 2, 3200, 800, 207},  {9, "mm/s", 2, 3200, 800, 209},
        {12, "mm/s", 2, 3200, 800, 254},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.code));
        EXPECT_EQ(RouteUnitName(c.code), QLatin1String(c.unit));
        EXPECT_EQ(RouteUnitToUnitCode(c.code), c.unitCode);
        EXPECT_EQ(RouteFrequencyRange(c.code), c.range);
        EXPECT_EQ(RouteLineCount(c.code), c.lines);
        EXPECT_EQ(EnvelopeFilterUnitCode(c.code), c.envelope);
    }
}

} // namespace

// A file that loses its blocks while it is imported (a card taken out after
// the first record was stored) stores nothing and says it cannot be read.
// An import in a transaction of its own looks up what is stored once for the
// whole file and reads the file ahead; inside a caller's transaction each
// record asks and reads for itself. Both store the same rows and notes and
// count the same, also over a round partly stored before (its day note
// there) and records of two days.
TEST_F(K9RouteImport, AnImportOfItsOwnStoresWhatTheRecordByRecordWayStores)
{
    std::vector<CollectorMeasurement> round = Round();
    // Stores one axis and the temperature beforehand, so the comparison below also runs over
    // duplicates and an existing day note.
    ASSERT_TRUE(ImportRouteFile(db, Measured(MeasureRouteFile(route, {round[1], round[2]}), QStringLiteral("PART.QMR")),
                                0, options)
                    .Imported());
    // Taken from the measured axis, but given to record 5 and moved on by 86400 seconds, so its
    // note belongs to the following day.
    CollectorMeasurement nextDay = round[1];
    nextDay.Record = 5, nextDay.Seconds += 86400, nextDay.Note = QStringLiteral("Next day");
    CollectorMeasurement v;
    v.Record = 2, v.Seconds = round[0].Seconds + 30, v.Value = 1.5f, v.Spectrum = Ramp(800, 0.05f), v.Codes = {4};
    round.push_back(nextDay);
    round.push_back(v);
    const QString file = Measured(MeasureRouteFile(route, round));

    const QString otherPath = file + QStringLiteral(".ov3");
    // The database is copied after the partial import and before the full one, so both ways start
    // from the same rows. Here path is the fixture's database file.
    ASSERT_TRUE(QFile::copy(path, otherPath));
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(otherPath));

    const RouteImportResult own = ImportRouteFile(db, file, 0, options);
    // A real copy is needed: the second import overwrites the global counters.
    const RouteUnloadStatisticsRecord ownCounts = RouteUnloadStatistics;
    RouteImportResult byRecord;
    {
        // An open transaction on the connection makes the import work record by record. It is
        // committed before the tables are read for the comparison.
        HierarchyTransaction callers(other);
        byRecord = ImportRouteFile(other, file, 0, options);
        ASSERT_TRUE(callers.Commit());
    }
    ASSERT_TRUE(own.Imported() && byRecord.Imported());
    EXPECT_EQ(own.StoreErrors, byRecord.StoreErrors);
    const RouteUnloadStatisticsRecord &counts = RouteUnloadStatistics;
    // Pointers to members let one loop compare the same three figures for each kind of
    // measurement.
    for (const auto kind : {&RouteUnloadStatisticsRecord::Spectrum, &RouteUnloadStatisticsRecord::TimeSignal,
                            &RouteUnloadStatisticsRecord::Envelope, &RouteUnloadStatisticsRecord::Temperature,
                            &RouteUnloadStatisticsRecord::Speed, &RouteUnloadStatisticsRecord::ManualEntry}) {
        EXPECT_EQ((ownCounts.*kind).Total, (counts.*kind).Total);
        EXPECT_EQ((ownCounts.*kind).Transferred, (counts.*kind).Transferred);
        EXPECT_EQ((ownCounts.*kind).Errors, (counts.*kind).Errors);
    }
    EXPECT_EQ(ownCounts.Spectrum.Transferred, 3) << "H, V and the next day's axis; the first axis was stored before";
    for (const char *table : {"Data", "TimeSignalData", "EnvelopeData", "MEData", "NotePad"}) {
        SCOPED_TRACE(table);
        // Selects all columns in rowid order, so both ways must write equal values and also insert
        // the rows in the same sequence.
        const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table));
        const auto mine = db.Select(sql);
        const auto theirs = other.Select(sql);
        ASSERT_TRUE(mine && theirs);
        ASSERT_EQ(mine->Count(), theirs->Count());
        // Two empty tables would be equal too; this makes sure that there is something to compare.
        EXPECT_GT(mine->Count(), 0);
        for (qsizetype row = 0; row < mine->Count(); ++row)
            EXPECT_EQ(mine->rows.at(row), theirs->rows.at(row)) << "row " << row;
    }
    other.Close();
}

TEST_F(K9RouteImport, AFileCutShortDuringTheImportStoresNothing)
{
    const QString path = Measured(MeasureRouteFile(route, Round()));
    RouteImportOptions cutting = options;
    cutting.Progress = [&path](qint64 done, qint64) {
        // Cuts the file in the middle of the import, at the second progress step: 10 * 512 = 5120
        // bytes keep the header and nine records, and the blocks behind them are gone.
        if (done == 2)
            QFile::resize(path, 10 * 512); // the header and the records stay
        return true;
    };
    const RouteImportResult r = ImportRouteFile(db, path, 0, cutting);
    EXPECT_TRUE(r.Report.IsRefused());
    EXPECT_EQ(r.Report.RefusedReason, QStringLiteral("The file MEASURED.QMR cannot be read."));
    // The import is all or nothing here: what was stored before the cut is taken back, and the
    // counters return to zero with it.
    EXPECT_EQ(Rows(), 0);
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 0);
    EXPECT_FALSE(db.InTransaction());
}
