/*
 * Tests the import of generated instrument files into the measurement database. Each test builds a
 * file's bytes in memory, usually writes them to a scratch folder, runs an import function and
 * then reads the tables back with SQL; a few tests call the record conversions, the file matching
 * or the look-up statement directly. The K8Import fixture supplies the database and three
 * directions with consecutive ids, and derived fixtures add parameters or a disk that can fill up.
 * Spectra and coast-down records share the Data table and differ by FlagByte 0 or 1, time signals
 * and envelopes have tables of their own, and balancing files go into NotePad. The channel choice
 * runs through the whole set: 1 or 2 takes that channel into the given direction, 3 spreads the
 * channels over the group.
 */
#include "common/bytecodec.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "database/measurementdates.h"
#include "database/measurementfiles.h"
#include "database/measurementwriters.h"
#include "instruments/k8/k8measurementimport.h"
#include "measurementfilegenerator.h"
#include "reports/notebalancing.h"
#include "tests/database/measurement_fixture.h"
#include "databasecontent.h"
#include "fulldisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The transfer date handed to every channel import. Tests compare it with TransDate unchanged, so
// it must not coincide with a date taken from a file.
constexpr double kTransDate = 46000.5;
// Dates count in days, so one second is 1/86400. The second channel of a file is expected this
// much later than the first when it is imported alone.
constexpr double kSecond = 1.0 / 86400.0;

// The index counts values and not bytes: for the samples 1, -2, 3, -4 index 3 gives -4. Nothing
// here checks the range, which is why blobs read from a table have their size asserted before the
// first call.
float FloatAt(const QByteArray &blob, int index)
{
    return StoredFloatAt(blob.constData(), index);
}

// A measurement database with a triaxial group of three consecutive directions.
class K8Import : public MeasurementDb
{
protected:
    // The base SetUp has to run first because it provides the direction and other ids compared
    // here. An import with choice 3 is expected to store at direction, direction + 1 and direction
    // + 2, so the ids must be consecutive. A fatal assertion in SetUp keeps GoogleTest from
    // running the test body, so a group with other ids stops the test here.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        third = AddDirection(QStringLiteral("A"));
        ASSERT_EQ(other, direction + 1);
        ASSERT_EQ(third, direction + 2);
        folder = TestScratchFolder(QStringLiteral("card"));
    }
    void TearDown() override
    {
        // The appender is set without naming a database, so one installed by a test would outlive
        // that test's fixture. Clearing it here keeps later tests in the same process on the
        // normal day notes, which some of them count in NotePad.
        SetMachineNoteAppender({});
        MeasurementDb::TearDown();
    }

    QString Write(const QString &name, const QByteArray &bytes) { return WriteGeneratedFile(folder, name, bytes); }

    // A table name cannot be a bound SQL parameter, so it is put into the text. Callers pass fixed
    // names.
    qint64 Rows(const char *table) { return Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    // Adds up the three tables that channel imports fill. NotePad is left out, so a total of 0
    // says nothing about day notes.
    qint64 AllRows() { return Rows("Data") + Rows("TimeSignalData") + Rows("EnvelopeData"); }

    // A select without a result turns into an invalid QVariant, which converts to 0 or to an empty
    // byte array. The callers expect other values, so a failed query shows up as a failed
    // expectation and not as a crash.
    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        return db.SelectValue(sql, values).value_or(QVariant());
    }

    qint32 third = 0;
    QString folder;
};

TEST_F(K8Import, ASpectraFileStoresVelocityLinesTimeSignalCommentAndDayNote)
{
    // One channel with 8 lines and 4 time samples, small enough to check by hand. The values below
    // are set before the file is built, because BuildMeasurementFile turns the finished
    // description into bytes.
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 1, 8, 4);
    generated.Detector = 1;
    generated.Data[0] = {9, 0.5f, 1.414214f, 0, 0, 0, 0, 0.25f};
    generated.Signal[0] = {1, -2, 3, -4};
    // With detector 1 this overall value is a peak: 2.828427 / sqrt(2) gives the stored TotalRMSV
    // of 2.0, while TotalPeakV stays at 2.828427. A total summed from the lines above would come
    // out differently.
    generated.Overall[0] = 2.828427f;
    // A negative BC is stored as 0, which the expectation on the BC column checks.
    generated.BC[0] = -0.5f;
    const QString path = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(generated));
    const K8ImportResult result = ImportSpectraFile(db, path, 1, direction, kTransDate);
    ASSERT_TRUE(result.IsStored()) << result.Reason.toStdString();
    EXPECT_EQ(result.Code(), 0);

    const double date = SecondsToDate(generated.Seconds);
    const auto rows = db.Select(QStringLiteral("SELECT Specdata, NoLines, BandWidth, TotalRMSV, TotalPeakV, BC, "
                                               "UnitCode, AverageCode, FlagByte, MeasDate, TransDate, UserComments, "
                                               "FreqPeakMaxV, ValuePeakMaxV FROM Data WHERE DirectionID = ?"),
                                {direction});
    ASSERT_TRUE(rows && rows->Count() == 1);
    const QByteArray blob = rows->Value(0, QStringLiteral("Specdata")).toByteArray();
    // Eight 4-byte floats and one closing zero byte make 33 bytes. The extra byte is part of the
    // stored format, so every length check in these tests adds 1.
    ASSERT_EQ(blob.size(), 4 * 8 + 1);
    EXPECT_EQ(blob.back(), '\0');
    EXPECT_NEAR(FloatAt(blob, 0), 0.5 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(FloatAt(blob, 1), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(FloatAt(blob, 7), 0.0f);
    EXPECT_EQ(rows->Value(0, QStringLiteral("NoLines")).toInt(), 8);
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalRMSV")).toDouble(), 2.0, 1e-5); // the instrument's overall
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalPeakV")).toDouble(), 2.0 * std::sqrt(2.0), 1e-5);
    // The largest stored line is the second one, with 1.0 against 0.35 for the first. Its position
    // of 2.5 is 2 times the line distance of 1.25, so the position follows the line number in the
    // file and not the blob index, which is 1.
    EXPECT_NEAR(rows->Value(0, QStringLiteral("FreqPeakMaxV")).toDouble(), 2.5, 1e-6);
    EXPECT_DOUBLE_EQ(rows->Value(0, QStringLiteral("BC")).toDouble(), 0.0);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UnitCode")).toInt(), 2);
    EXPECT_EQ(rows->Value(0, QStringLiteral("AverageCode")).toInt(), 1);
    EXPECT_EQ(rows->Value(0, QStringLiteral("FlagByte")).toInt(), 0);
    EXPECT_NEAR(rows->Value(0, QStringLiteral("MeasDate")).toDouble(), date, 1e-9);
    EXPECT_DOUBLE_EQ(rows->Value(0, QStringLiteral("TransDate")).toDouble(), kTransDate);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UserComments")).toString(), QStringLiteral("Pump bearing"));

    const QByteArray signal =
        Value(QStringLiteral("SELECT TimeSignalData FROM TimeSignalData WHERE DirectionID = ?"), {direction}).toByteArray();
    ASSERT_EQ(signal.size(), 4 * 4 + 1);
    EXPECT_FLOAT_EQ(FloatAt(signal, 3), -4.0f);
    EXPECT_NEAR(Value(QStringLiteral("SELECT BandWidth FROM TimeSignalData")).toDouble(), 0.390625 * 4 / 1000, 1e-7);
    // Day notes are kept under whole days, so the time of day is cut off with floor before the
    // look-up.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ? AND NoteDate = ?"),
                    {machine, std::floor(date)}),
              1);

    // Importing again replaces the rows.
    ASSERT_TRUE(ImportSpectraFile(db, path, 1, direction, kTransDate).IsStored());
    EXPECT_EQ(Rows("Data"), 1);
    EXPECT_EQ(Rows("TimeSignalData"), 1);
}

TEST_F(K8Import, ChannelChoicesGoToTheirDirectionsAndDates)
{
    // The two-channel file is imported one channel at a time into the same direction, the
    // three-channel file all at once over the group. Together they show when rows lie side by side
    // and when they replace each other.
    const QString two = Write(QStringLiteral("two.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    const QString three = Write(QStringLiteral("tri.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 3)));
    const double date = SecondsToDate(SpectraFile(CollectorFamily::K8, 1).Seconds);

    ASSERT_TRUE(ImportSpectraFile(db, two, 1, direction, kTransDate).IsStored());
    ASSERT_TRUE(ImportSpectraFile(db, two, 2, direction, kTransDate).IsStored());
    const auto dates = db.Select(QStringLiteral("SELECT MeasDate FROM Data WHERE DirectionID = ? ORDER BY MeasDate"),
                                 {direction});
    // Channel 2, imported alone, is dated one second after channel 1. Without that second both
    // would have the same direction and time, and the later import would replace the earlier row.
    ASSERT_TRUE(dates && dates->Count() == 2);
    EXPECT_NEAR(dates->rows[0][0].toDouble(), date, 1e-9);
    EXPECT_NEAR(dates->rows[1][0].toDouble(), date + kSecond, 1e-9);

    ASSERT_TRUE(ImportSpectraFile(db, three, 3, direction, kTransDate).IsStored());
    // With choice 3 the channels go to different directions, so no second is added and all three
    // rows have the file's own date. SqlDateEquals writes the date into the condition itself,
    // which leaves the direction as the single bound value.
    for (const qint32 d : {direction, other, third}) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ? AND") +
                            SqlDateEquals(QStringLiteral("MeasDate"), date),
                        {d}),
                  1)
            << d;
    }
    // The triaxial file's first channel replaced the two-channel file's (same direction and time).
    EXPECT_EQ(Rows("TimeSignalData"), 4);
    // Two rows from the first file and three from the second, less the one replaced: 2 + 3 - 1 =
    // 4.
    EXPECT_EQ(Rows("Data"), 4);

    // A channel the one-channel file does not hold: nothing is stored.
    const qint64 before = AllRows();
    const QString one = Write(QStringLiteral("one.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    EXPECT_EQ(ImportSpectraFile(db, one, 2, direction, kTransDate).Code(), 5);
    EXPECT_EQ(AllRows(), before);
}

// One kind of damage with the result codes it must lead to. The test applies it to a spectra, an
// envelope and a coast-down file in turn.
struct DamageCase
{
    // Becomes the last part of the GoogleTest name, so it must be unique within the list and may
    // hold letters, digits and underscores.
    const char *name;
    FileDamage damage;
    // The code expected for spectra and envelope files.
    quint8 code;
    quint8 coastCode; // a coast-down file whose sizes then disagree gives 4
};

class K8ImportDamage : public K8Import, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(K8ImportDamage, DamagedFilesStoreNothingAndStayOnDisk)
{
    const DamageCase c = GetParam();
    // The kind selects the generator, the import function and the digit in the file's extension.
    // All three rounds use one database, so the row count of 0 also covers the rounds before.
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        GeneratedFile generated = kind == 1   ? SpectraFile(CollectorFamily::K8, 3)
                             : kind == 2 ? EnvelopeFile(CollectorFamily::K9, 3)
                                         : CoastDownFile(CollectorFamily::K8, 3);
        const QByteArray bytes = Damaged(BuildMeasurementFile(generated), c.damage);
        const QString path = Write(QStringLiteral("d.QM%1").arg(kind), bytes);
        // Choice 3 asks for all three channels. The damage must therefore be noticed before the
        // first channel is stored, unlike in the partway cases further down, where sound channels
        // stay.
        const K8ImportResult result = kind == 1   ? ImportSpectraFile(db, path, 3, direction, kTransDate)
                                      : kind == 2 ? ImportEnvelopeFile(db, path, 3, direction, kTransDate)
                                                  : ImportCoastDownFile(db, path, 3, direction, kTransDate);
        EXPECT_EQ(result.Code(), kind == 3 ? c.coastCode : c.code);
        EXPECT_TRUE(result.Reason.contains(QStringLiteral("d.QM%1").arg(kind))) << result.Reason.toStdString();
        EXPECT_FALSE(ImportResultMessage(result).isEmpty());
        EXPECT_EQ(AllRows(), 0);
        // The import may neither remove nor alter the file it refuses, so the bytes on disk are
        // compared with those written.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

// Seven kinds of damage times three file kinds give 21 imports. A truncated file answers 1 like a
// wrong check value, while a block that lies outside the file answers 5. Whoever changes the order
// of the checks in the import will see it in these codes.
INSTANTIATE_TEST_SUITE_P(Cases, K8ImportDamage,
                         ::testing::Values(DamageCase{"wrong_mark", FileDamage::WrongMark, 5, 5},
                                           DamageCase{"wrong_check_value", FileDamage::WrongCheckValue, 1, 1},
                                           DamageCase{"check_upper_bytes", FileDamage::CheckUpperBytes, 1, 1},
                                           DamageCase{"truncated", FileDamage::Truncated, 1, 1},
                                           DamageCase{"block_past_end", FileDamage::BlockPastEnd, 5, 5},
                                           DamageCase{"negative_offset", FileDamage::NegativeOffset, 5, 5},
                                           DamageCase{"huge_lines", FileDamage::HugeNoLines, 5, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

// A file that fails part of the way: the channels stored before the failure
// stay, each row whole; the import gives 5 and the window's words.
struct PartwayCase
{
    const char *name;
    int kind; // 1 spectra, 2 envelope, 3 coast-down
    // A function and not finished bytes: the parameter list is built when the suite is registered,
    // but the file is generated only when the test calls it.
    std::function<QByteArray()> file;
    // The channel choice passed to the import; 3 asks for three channels even where the file holds
    // fewer.
    quint8 choice;
    // Direction ids are known only after SetUp has filled the database, which is later than the
    // building of this list. Hence 0 as a marker that the test replaces.
    qint32 target; // 0: the first direction of the group
    // Row counts expected after the failure. The first and the last are both counted in Data and
    // told apart by FlagByte.
    qint64 spectra, timeSignals, envelopes, coastDowns;
};

class K8ImportPartway : public K8Import, public ::testing::WithParamInterface<PartwayCase>
{
};

TEST_P(K8ImportPartway, KeepsTheChannelsStoredBeforeTheFailure)
{
    const PartwayCase &c = GetParam();
    const QByteArray bytes = c.file();
    const QString path = Write(QStringLiteral("p.QM%1").arg(c.kind), bytes);
    // Replaces the marker 0 with the id from the fixture; any other value goes to the import as it
    // stands, such as 9999 for a direction that does not exist.
    const qint32 target = c.target == 0 ? direction : c.target;
    const K8ImportResult result = c.kind == 1   ? ImportSpectraFile(db, path, c.choice, target, kTransDate)
                                  : c.kind == 2 ? ImportEnvelopeFile(db, path, c.choice, target, kTransDate)
                                                : ImportCoastDownFile(db, path, c.choice, target, kTransDate);
    EXPECT_EQ(result.Code(), 5);
    EXPECT_TRUE(result.Reason.startsWith(QStringLiteral("p.QM%1: ").arg(c.kind))) << result.Reason.toStdString();
    EXPECT_TRUE(ImportResultMessage(result).startsWith(QStringLiteral("Wrong file. Not transferred!\n")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagByte = 0")), c.spectra);
    EXPECT_EQ(Rows("TimeSignalData"), c.timeSignals);
    EXPECT_EQ(Rows("EnvelopeData"), c.envelopes);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagByte = 1")), c.coastDowns);
    // Stored rows lie on the first directions of the group and are whole.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID NOT IN (?, ?, ?) OR LENGTH(SpecData) <> "
                                   "(CASE FlagByte WHEN 1 THEN 12 ELSE 4 END) * NoLines + 1"),
                    {direction, other, third}),
              0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE LENGTH(EnvelopeData) <> 4 * NoLines + 1")),
              0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
}

// The bytes are taken by value, so the patch goes into a copy and the caller's array stays as
// built. The cases that use it expect code 5 and not the 1 of a wrong check value, so a patched
// file must still pass that check.
QByteArray WithInt32(QByteArray bytes, qint32 offset, qint32 value)
{
    PatchInt32(bytes, offset, value);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, K8ImportPartway,
    ::testing::Values(
        // Channel 3's block (size at header offset 316) one value short of NoLines.
        PartwayCase{"spectra_third_channel_short", 1,
                    [] { return Damaged(BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3, 64, 32)),
                                        FileDamage::LastBlockShort); },
                    3, 0, 2, 0, 0, 0},
        PartwayCase{"envelope_third_channel_short", 2,
                    [] { return Damaged(BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 3)),
                                        FileDamage::LastBlockShort); },
                    3, 0, 0, 0, 2, 0},
        // Channel 2's time signal (size at 336) one sample short: every spectrum and channel 1's signal stay.
        PartwayCase{"spectra_second_signal_short", 1,
                    [] {
                        // 32 samples need 4 * 32 = 128 bytes, but the header now says 124. The
                        // expected three spectra and one signal fix the order of storing: the
                        // spectra of all channels come first, then the signals one channel after
                        // another.
                        const QByteArray b = BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3, 64, 32));
                        return WithInt32(b, 336, 4 * 31);
                    },
                    3, 0, 3, 1, 0, 0},
        PartwayCase{"spectra_two_channels_as_three", 1,
                    [] { return BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2, 64, 0)); }, 3, 0, 2, 0,
                    0, 0},
        PartwayCase{"coast_two_channels_as_three", 3,
                    [] { return BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 2)); }, 3, 0, 0, 0, 0, 2},
        // Channel 2's data offset (304) past the end: every held channel is read, so nothing is stored.
        PartwayCase{"unchosen_channel_outside_the_file", 1,
                    [] {
                        // The file's size is the first offset with no byte behind it. Choice 1
                        // asks for the sound channel alone, and still no row may appear: a block
                        // outside the file is met while reading, before anything is stored. A
                        // block that is merely too short, as in the cases above, is met only when
                        // its own channel's turn comes.
                        const QByteArray b = BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2, 64, 0));
                        return WithInt32(b, 304, static_cast<qint32>(b.size()));
                    },
                    1, 0, 0, 0, 0, 0},
        PartwayCase{"direction_not_there", 2,
                    [] { return BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 1)); }, 1, 9999, 0, 0, 0,
                    0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(K8Import, ACoastDownRecordOfMoreThan32767PointsIsNotStored)
{
    // Tests both sides of the limit. 32767 points are stored as 12 * 32767 + 1 = 393205 bytes; one
    // point more gives 5, with the limit named in the reason.
    for (const qint32 points : {32767, 32768}) {
        SCOPED_TRACE(points);
        const QString path = Write(QStringLiteral("long%1.QM3").arg(points),
                                   BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 1, points)));
        const K8ImportResult result = ImportCoastDownFile(db, path, 1, direction, kTransDate);
        if (points == 32767) {
            EXPECT_TRUE(result.IsStored()) << result.Reason.toStdString();
            EXPECT_EQ(Value(QStringLiteral("SELECT LENGTH(SpecData) FROM Data")).toInt(), 12 * 32767 + 1);
            // Empties the table for the next round, whose count of 0 would otherwise include this
            // record.
            ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        } else {
            EXPECT_EQ(result.Code(), 5);
            EXPECT_TRUE(result.Reason.contains(QStringLiteral("32767"))) << result.Reason.toStdString();
            EXPECT_EQ(Rows("Data"), 0);
        }
    }
}

TEST_F(K8Import, AMissingFileIsFour)
{
    // Code 4 is shared with coast-down series whose sizes disagree, so the status is checked as
    // well to tell the two apart.
    const K8ImportResult result = ImportEnvelopeFile(db, folder + QStringLiteral("/none.QM2"), 1, direction, kTransDate);
    EXPECT_EQ(result.Code(), 4);
    EXPECT_EQ(result.Status, ImportStatus::Missing);
    EXPECT_TRUE(ImportResultMessage(result).startsWith(QStringLiteral("Errors during transfer. Not transferred!")));
}

TEST_F(K8Import, AZeroTotalSpectrumIsSkippedWithoutAMessageButItsDayNoteIsStored)
{
    // The lines and the overall value of channel 1 are both set to 0, while channel 2 keeps its
    // generated values. The file has no time signals, so Data and NotePad show the whole effect.
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 2, 16, 0);
    generated.Data[0].fill(0);
    generated.Overall[0] = 0;
    const QString path = Write(QStringLiteral("z.QM1"), BuildMeasurementFile(generated));
    const K8ImportResult first = ImportSpectraFile(db, path, 1, direction, kTransDate);
    // A skipped spectrum counts as success: IsStored() is true and the code is 0 although Data
    // stays empty. Callers cannot conclude from this result that a row exists.
    EXPECT_TRUE(first.IsStored()) << first.Reason.toStdString();
    EXPECT_EQ(first.Code(), 0);
    EXPECT_TRUE(ImportResultMessage(first).isEmpty());
    EXPECT_EQ(Rows("Data"), 0);
    EXPECT_EQ(Rows("NotePad"), 1);
    // The other channel of the same file is sound and stored.
    EXPECT_TRUE(ImportSpectraFile(db, path, 2, direction, kTransDate).IsStored());
    EXPECT_EQ(Rows("Data"), 1);
}

// The machine's day note fails: a spectrum or coast-down record is stored
// all the same (0); an envelope is stored but its import answers 5.
TEST_F(K8Import, AFailedDayNoteKeepsTheStoredRows)
{
    // Takes the place of the normal day note for the rest of this test and fails on each call,
    // ignoring its arguments. TearDown removes it again.
    SetMachineNoteAppender([](DbConnection &, qint32, double, QString &) {
        return WriteOutcome::Failed(QStringLiteral("disk full"));
    });
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 3)));
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)));
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 3)));

    const K8ImportResult spectraResult = ImportSpectraFile(db, spectra, 3, direction, kTransDate);
    EXPECT_TRUE(spectraResult.IsStored()) << spectraResult.Reason.toStdString();
    const K8ImportResult coastResult = ImportCoastDownFile(db, coast, 3, direction, kTransDate);
    EXPECT_TRUE(coastResult.IsStored()) << coastResult.Reason.toStdString();
    // Three spectra and three coast-down records, so the failing note stopped neither import
    // between channels.
    EXPECT_EQ(Rows("Data"), 6);
    EXPECT_EQ(Rows("TimeSignalData"), 3);
    // The comment belongs to the measurement row itself and is written with it, so it must be
    // there even when the day note is not.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE UserComments IS NULL OR UserComments = ''")), 0);

    // For envelopes the failing note ends the import: the first channel's row is stored with its
    // comment, then 5 is returned and channels 2 and 3 are not stored. Hence the single row
    // counted at the end, despite the message that nothing was transferred.
    const K8ImportResult envelopeResult = ImportEnvelopeFile(db, envelope, 3, direction, kTransDate);
    EXPECT_EQ(envelopeResult.Code(), 5);
    EXPECT_TRUE(envelopeResult.Reason.contains(QStringLiteral("disk full"))) << envelopeResult.Reason.toStdString();
    EXPECT_TRUE(ImportResultMessage(envelopeResult).startsWith(QStringLiteral("Wrong file. Not transferred!")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE DirectionID = ? AND UserComments = ?"),
                    {direction, QStringLiteral("Pump bearing")}),
              1);
    EXPECT_EQ(Rows("EnvelopeData"), 1);
}

// The measurement database lies on a disk that fills during an import.
class K8ImportOnAFullDisk : public K8Import
{
protected:
    // SQLite ties a connection to its VFS when the connection is opened. The replacement must
    // therefore be installed before the base SetUp prepares the database; installed later, it
    // would not limit that connection.
    void SetUp() override
    {
        InstallFullDiskVfs();
        K8Import::SetUp();
    }
};

// A file that meets a full disk, at its first row or part of the way, keeps
// the rows stored before the disk filled, each whole, and says so with the
// words of 5; what the database held before is untouched. Once there is room
// again the same files store every channel, replacing rather than adding.
TEST_F(K8ImportOnAFullDisk, AFileThatMeetsAFullDiskKeepsWholeRowsAndWhatWasThere)
{
    MeasurementRecord earlier = Spectrum(45000.5, {1, 2, 3}); // after the files' 2011 dates
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, earlier)));
    // Selects all columns of the one row dated after 45000, so a change in any of them is noticed,
    // not just a lost row. The imported rows lie before that date and stay out of it.
    const auto earlierRow = [this] {
        return db.Select(QStringLiteral("SELECT * FROM Data WHERE MeasDate > 45000"))->rows;
    };
    const auto before = earlierRow();
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 3)));
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)));
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 3)));
    // Imports the same three files on each call. A braced list is evaluated from left to right, so
    // the order is fixed: envelope, spectra, coast-down.
    const auto importAll = [&] {
        return QList<K8ImportResult>{ImportEnvelopeFile(db, envelope, 3, direction, kTransDate),
                                     ImportSpectraFile(db, spectra, 3, direction, kTransDate),
                                     ImportCoastDownFile(db, coast, 3, direction, kTransDate)};
    };
    // Rows stored in one round stay for the next, so later rounds replace old rows as well as add
    // new ones. Apart from the round with no room at all, the number of failures is left open,
    // since it depends on how much space the database file takes.
    for (qint64 freeBytes : {qint64(0), qint64(4096), qint64(8192), qint64(16384)}) {
        SCOPED_TRACE(freeBytes);
        int failed = 0;
        {
            // The limit holds while this object lives. The inner block ends before the rows are
            // examined, and the last imports after the loop run with room again.
            DiskFull disk(freeBytes);
            for (const K8ImportResult &result : importAll()) {
                if (result.IsStored())
                    continue;
                ++failed;
                EXPECT_EQ(result.Status, ImportStatus::StoreFailed);
                EXPECT_TRUE(result.Reason.contains(QStringLiteral("full"))) << result.Reason.toStdString();
                EXPECT_TRUE(ImportResultMessage(result).startsWith(QStringLiteral("Wrong file. Not transferred!")));
            }
            // This round has to come first: AllRows() is 1, the earlier spectrum, only while no
            // previous round has left rows behind.
            if (freeBytes == 0) {
                EXPECT_EQ(failed, 3);
                EXPECT_EQ(AllRows(), 1);
            }
        }
        EXPECT_EQ(earlierRow(), before);
        // Leaves out the earlier spectrum, which is compared in full just above, and checks the
        // lengths of the imported rows alone.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE MeasDate < 45000 AND LENGTH(SpecData) <> "
                                       "(CASE FlagByte WHEN 1 THEN 12 ELSE 4 END) * NoLines + 1")),
                  0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE LENGTH(EnvelopeData) <> 4 * NoLines + 1")),
                  0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE LENGTH(TimeSignalData) <> 4 * NoLines + 1")),
                  0);
    }
    for (const K8ImportResult &result : importAll())
        EXPECT_TRUE(result.IsStored()) << result.Reason.toStdString();
    // The earlier spectrum, three spectra and three coast-down records. Rows left by the partial
    // rounds must have been replaced, or the sum would exceed 7.
    EXPECT_EQ(Rows("Data"), 1 + 3 + 3);
    EXPECT_EQ(Rows("TimeSignalData"), 3);
    EXPECT_EQ(Rows("EnvelopeData"), 3);
    EXPECT_EQ(earlierRow(), before);
}

TEST_F(K8Import, EnvelopeFilesStoreLinesPeakPositionAndFilterBand)
{
    GeneratedFile generated = EnvelopeFile(CollectorFamily::K8, 2, 4);
    // Two equal largest values, so the peak value is 3. The total follows from all four: sqrt(0 +
    // 9 + 9 + 1) = sqrt(19), and the peak total is sqrt(2) times that, sqrt(38).
    generated.Data[0] = {0, 3, 3, 1};
    generated.Data[1] = {1, 1, 1, 1};
    generated.MeasSpeed = 12.5f;
    const QString path = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(generated));
    ASSERT_TRUE(ImportEnvelopeFile(db, path, 1, direction, kTransDate).IsStored());
    ASSERT_TRUE(ImportEnvelopeFile(db, path, 2, direction, kTransDate).IsStored());
    const auto rows = db.Select(QStringLiteral("SELECT ValuePeakMaxV, FreqPeakMaxV, TotalRMSA, TotalPeakA, TotalRMSD, "
                                               "UnitCode, EnvelopeData, MeasDate, UserComments, DataID FROM "
                                               "EnvelopeData WHERE DirectionID = ? ORDER BY MeasDate"),
                                {direction});
    ASSERT_TRUE(rows && rows->Count() == 2);
    EXPECT_FLOAT_EQ(rows->Value(0, QStringLiteral("ValuePeakMaxV")).toFloat(), 3.0f);
    EXPECT_FLOAT_EQ(rows->Value(0, QStringLiteral("FreqPeakMaxV")).toFloat(), 2.0f);
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalRMSA")).toDouble(), std::sqrt(19.0), 1e-5);
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalPeakA")).toDouble(), std::sqrt(38.0), 1e-5);
    EXPECT_DOUBLE_EQ(rows->Value(0, QStringLiteral("TotalRMSD")).toDouble(), 1.0);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UnitCode")).toInt(), 201); // version 102, 2200 - 3200 Hz
    EXPECT_EQ(rows->Value(0, QStringLiteral("EnvelopeData")).toByteArray().size(), 17);
    // As with spectra, channel 2 imported alone into the same direction is one second later, which
    // keeps the two rows apart.
    EXPECT_NEAR(rows->Value(1, QStringLiteral("MeasDate")).toDouble() - rows->Value(0, QStringLiteral("MeasDate")).toDouble(),
                kSecond, 1e-9);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UserComments")).toString(), QStringLiteral("Pump bearing"));

    // Again into the same direction: the row is overwritten in place.
    const qint64 id = rows->Value(0, QStringLiteral("DataID")).toLongLong();
    ASSERT_TRUE(ImportEnvelopeFile(db, path, 1, direction, kTransDate).IsStored());
    EXPECT_EQ(Rows("EnvelopeData"), 2);
    // The row count alone would also fit a delete followed by an insert. Finding the old DataID
    // again shows that the row kept its identity.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE DataID = ?"), {id}), 1);

    // Corners of no known band (header 352 and 360) name no unit code: the
    // overwritten row keeps its own, not the header's filter code (275).
    GeneratedFile unknown = generated;
    // In an envelope file the first two BC values serve as the lower and upper corner of the
    // filter. 1000 and 2000 form no known pair, and FilterCode 7 is set so that a code wrongly
    // taken from the header could not pass for the old 201.
    unknown.BC[0] = 1000.0f;
    unknown.BC[1] = 2000.0f;
    unknown.FilterCode = 7;
    const QString corners = Write(QStringLiteral("u.QM2"), BuildMeasurementFile(unknown));
    ASSERT_TRUE(ImportEnvelopeFile(db, corners, 1, direction, kTransDate).IsStored());
    EXPECT_EQ(Value(QStringLiteral("SELECT UnitCode FROM EnvelopeData WHERE DataID = ?"), {id}).toInt(), 201);
    EXPECT_EQ(Rows("EnvelopeData"), 2);

    // Another version keeps its filter code whatever its corners.
    generated.Version = 101;
    const QString v101 = Write(QStringLiteral("f.QM2"), BuildMeasurementFile(generated));
    ASSERT_TRUE(ImportEnvelopeFile(db, v101, 1, other, kTransDate).IsStored());
    EXPECT_EQ(Value(QStringLiteral("SELECT UnitCode FROM EnvelopeData WHERE DirectionID = ?"), {other}).toInt(), 202);
    // Both corners decide together: 2200 is the upper corner of one band and the lower corner of
    // another, and 2200 with 3300 instead of 3200 matches nothing and gives 0.
    EXPECT_EQ(EnvelopeFilterOfCorners(20, 320), 205);
    EXPECT_EQ(EnvelopeFilterOfCorners(275, 2200), 209);
    EXPECT_EQ(EnvelopeFilterOfCorners(2200, 3300), 0);
}

TEST_F(K8Import, SpectrumLineConversionsByUnit)
{
    // One line at 2 x Resolution (i = 2) of value 1.0, detector RMS.
    const struct
    {
        quint8 unit;
        // Acceleration units 1 and 2 are divided by 2 * pi * f, displacement units 5, 6 and 8
        // multiplied by it, and velocity units 3, 4 and 7 only scaled. At f = 2.5 the factor is
        // about 15.708, so unit 1 gives 9810 / 15.708 = 624.5 and unit 5 gives 0.0157. Units 0 and
        // 12 pass through unchanged.
        double v; // stored velocity of that line
    } cases[] = {{1, 9810.0 / (2 * 3.14159265358 * 2.5)},
                 {2, 1000.0 / (2 * 3.14159265358 * 2.5)},
                 {3, 1.0},
                 {4, 1000.0},
                 {7, 25.4},
                 {5, 1.0 / 1000 * 2 * 3.14159265358 * 2.5},
                 {6, 2 * 3.14159265358 * 2.5},
                 {8, 25.4 / 1000 * 2 * 3.14159265358 * 2.5},
                 {0, 1.0},
                 {12, 1.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.unit));
        MeasurementFileHeader h;
        h.NoLines = 4;
        h.Resolution = 1.25f;
        h.FileUnit = c.unit;
        MeasurementRecord r;
        ASSERT_TRUE(SpectrumRecordOfFile({0, 0, 1, 0}, h, 0, 0, r));
        // File value 2 is at blob index 1, since the value at index 0 is not stored. The tolerance
        // grows with the expected value because the cases range from about 0.016 to 1000.
        EXPECT_NEAR(FloatAt(r.SpecData, 1), c.v, 1e-4 * c.v);
        EXPECT_EQ(r.SpecData.size(), 17);
    }
    // Line 1 of an acceleration file has no velocity or displacement.
    MeasurementFileHeader h;
    h.NoLines = 3;
    h.Resolution = 1.0f;
    h.FileUnit = 1;
    MeasurementRecord r;
    ASSERT_TRUE(SpectrumRecordOfFile({0, 1, 0}, h, 0, 0, r));
    EXPECT_FLOAT_EQ(FloatAt(r.SpecData, 0), 0.0f);
    EXPECT_FLOAT_EQ(r.TotalRMSD, 0.0f);
    EXPECT_FLOAT_EQ(r.TotalRMSA, 0.0f); // the overall value 0 replaces the acceleration total
    // Two values for three lines: the record is refused with false instead of being filled up.
    EXPECT_FALSE(SpectrumRecordOfFile({0, 1}, h, 0, 0, r));
    // Equal largest lines: the lower frequency.
    h.FileUnit = 3;
    h.NoLines = 4;
    ASSERT_TRUE(SpectrumRecordOfFile({0, 2, 2, 1}, h, 0, 0, r));
    EXPECT_FLOAT_EQ(r.FreqPeakMaxV, 1.0f);
    // Time signals of a mils file are micrometres.
    h.FileUnit = 8;
    h.SampleCount = 1;
    ASSERT_TRUE(TimeSignalRecordOfFile({2.0f}, h, 0, r));
    // A time signal is scaled in its own quantity and not turned into velocity as a spectrum line
    // is: 2 * 25.4 = 50.8. The unit code changes along with the values, from 8 to 5.
    EXPECT_NEAR(FloatAt(r.SpecData, 0), 50.8, 1e-5);
    EXPECT_EQ(r.UnitCode, 5);
}

TEST_F(K8Import, CoastDownRecordsConvertAmplitudesAndRunFromTheHighestSpeed)
{
    GeneratedFile runUp = CoastDownFile(CollectorFamily::K8, 1, 3, true);
    runUp.FileUnit = 1;
    // The speeds rise, so the record must be turned round, and each amplitude and signal value has
    // to move with its speed. The stored points are 50 with 0.3 and 30, then 25 with 0.1 and 20,
    // then 5 with 0.2 and 10.
    runUp.Speeds = {5, 25, 50};
    runUp.Data[0] = {0.2f, 0.1f, 0.3f};
    runUp.Signal[0] = {10, 20, 30};
    const QString up = Write(QStringLiteral("up.QM3"), BuildMeasurementFile(runUp));
    ASSERT_TRUE(ImportCoastDownFile(db, up, 1, direction, kTransDate).IsStored());
    const auto rows = db.Select(
        QStringLiteral("SELECT Specdata, FlagByte, NoLines, UnitCode, Unit FROM Data WHERE DirectionID = ?"), {direction});
    ASSERT_TRUE(rows && rows->Count() == 1);
    const QByteArray blob = rows->Value(0, QStringLiteral("Specdata")).toByteArray();
    // Each point is three floats: speed, converted amplitude, signal value. Point n therefore
    // starts at index 3 * n, which is where the indices 0, 2, 4 and 6 below come from.
    ASSERT_EQ(blob.size(), 12 * 3 + 1);
    EXPECT_FLOAT_EQ(FloatAt(blob, 0), 50.0f);  // first point: the highest speed
    EXPECT_FLOAT_EQ(FloatAt(blob, 2), 30.0f);
    // The point's own speed serves as the frequency: 0.1 * 9810 / (2 * pi * 25) is about 6.245.
    // Using the speed of another point would give a clearly different number.
    EXPECT_NEAR(FloatAt(blob, 4), 0.1 * 9810 / (2 * 3.14159265358 * 25), 1e-4);
    EXPECT_FLOAT_EQ(FloatAt(blob, 6), 5.0f);
    EXPECT_EQ(rows->Value(0, QStringLiteral("FlagByte")).toInt(), 1);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UnitCode")).toInt(), 1);

    // A spectrum at the same time is neither found nor changed by re-imports.
    MeasurementRecord spectrum = Spectrum(SecondsToDate(runUp.Seconds), {1, 2, 3});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, spectrum)));
    ASSERT_TRUE(ImportCoastDownFile(db, up, 1, direction, kTransDate).IsStored());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagByte = 1")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE FlagByte = 0")), 1);

    // A coast-down keeps its order; a zero speed of a g file stores 0.
    MeasurementFileHeader h;
    h.NoLines = 2;
    h.FileUnit = 1;
    MeasurementRecord r;
    // The amplitudes are passed first and the speeds last, while the stored point begins with the
    // speed. Index 4 is the amplitude of the second point, whose speed of 0 would otherwise be the
    // divisor.
    ASSERT_TRUE(CoastDownRecordOfFile({1, 1}, {0, 0}, {50, 0}, h, r));
    EXPECT_FLOAT_EQ(FloatAt(r.SpecData, 0), 50.0f);
    EXPECT_FLOAT_EQ(FloatAt(r.SpecData, 4), 0.0f);
    h.FileUnit = 5;
    ASSERT_TRUE(CoastDownRecordOfFile({50, 50}, {0, 0}, {20, 10}, h, r));
    // Displacement is multiplied by the speed: 50 / 1000 * 2 * pi * 20 is about 6.283.
    EXPECT_NEAR(FloatAt(r.SpecData, 1), 50.0 / 1000 * 2 * 3.14159265358 * 20, 1e-4);
}

TEST_F(K8Import, CoastDownSeriesThatDisagreeAreRefusedWithFour)
{
    GeneratedFile generated = CoastDownFile(CollectorFamily::K8, 1, 10);
    QByteArray bytes = BuildMeasurementFile(generated);
    // The disagreement lies in channel 2, which this one-channel file does not hold and the import
    // does not ask for. The whole file is refused all the same, before channel 1 is stored.
    PatchInt32(bytes, 336, 8); // SignalSize2 differs from DataSize2 (0)
    const QString path = Write(QStringLiteral("c.QM3"), bytes);
    const K8ImportResult result = ImportCoastDownFile(db, path, 1, direction, kTransDate);
    EXPECT_EQ(result.Code(), 4);
    EXPECT_EQ(result.Status, ImportStatus::SizesDisagree);
    EXPECT_EQ(AllRows(), 0);
}

TEST_F(K8Import, BalancingFilesAreStoredWholeAndReplaceTheDaysRecord)
{
    const QByteArray bytes = BuildMeasurementFile(BalancingFile(CollectorFamily::K8));
    ASSERT_EQ(bytes.size(), 2000);
    const QString path = Write(QStringLiteral("b.QM4"), bytes);
    const double day = SecondsToDay(BalancingFile(CollectorFamily::K8).Seconds);
    ASSERT_TRUE(ImportBalancingFile(db, path, machine, day).IsWritten());
    // An out value that tells a day without a record from a failed read, which the returned
    // optional reports. Both are checked before the bytes are used.
    bool found = false;
    const auto stored = ReadBalancingData(db, machine, day, found);
    ASSERT_TRUE(stored && found);
    ASSERT_EQ(stored->size(), 2001);
    EXPECT_EQ(stored->left(2000), bytes);
    EXPECT_EQ(stored->back(), '\0');
    EXPECT_TRUE(CheckBalancingRecord(*stored, true).isEmpty());
    EXPECT_TRUE(*HasBalancingRecord(db, machine, day));

    // Overwrite: one row, the day's note kept.
    double noteDay = day;
    ASSERT_TRUE(SaveDayNote(db, machine, noteDay, QByteArrayLiteral("{\\rtf1 kept}")).IsWritten());
    const QByteArray second = BuildMeasurementFile(BalancingFile(CollectorFamily::K9, 3));
    // 0.7 of a day later is still the same day, so the new file replaces the record. NotePad keeps
    // one row for machine and day that holds both the balancing data and the note text, and
    // replacing the first must leave the second alone.
    ASSERT_TRUE(ImportBalancingFile(db, Write(QStringLiteral("c.QM4"), second), machine, day + 0.7).IsWritten());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ?"), {machine}), 1);
    EXPECT_EQ(ReadBalancingData(db, machine, day, found)->left(second.size()), second);
    EXPECT_TRUE(ReadMachineNotes(db, machine, noteDay)->contains("kept"));

    // Refused, nothing stored: machine 0, no file, an empty file.
    const struct
    {
        QString path;
        qint32 machineId;
    } refused[] = {
        {path, 0},
        {folder + QStringLiteral("/none.QM4"), machine},
        {Write(QStringLiteral("empty.QM4"), QByteArray()), machine},
    };
    // The refusals use a day five days on, which has no record yet. On the first day the record
    // stored above would make HasBalancingRecord true whatever the import did.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        EXPECT_TRUE(ImportBalancingFile(db, r.path, r.machineId, day + 5).IsRefused());
        EXPECT_FALSE(*HasBalancingRecord(db, machine, day + 5));
    }
}

// A file the balancing report or the check would refuse is stored as it is
// on a day without a record, but never over a record the report accepts:
// that one stays byte for byte and the refusal names the file.
TEST_F(K8Import, ABalancingFileIsStoredAsItIsButNeverOverASoundRecord)
{
    const QByteArray sound = BuildMeasurementFile(BalancingFile(CollectorFamily::K8));
    GeneratedFile v102 = BalancingFile(CollectorFamily::K8);
    v102.Version = 102; // header offset 8
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"version 102", BuildMeasurementFile(v102)},
        {"wrong check value", Damaged(sound, FileDamage::WrongCheckValue)},
        {"length one too many", Damaged(sound, FileDamage::WrongLength)},
        {"a spectra file", BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1))},
    };
    double day = SecondsToDay(BalancingFile(CollectorFamily::K8).Seconds);
    bool found = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a day without a record, so the first import of the file has nothing to
        // protect and must succeed.
        day += 1;
        const QString path = Write(QStringLiteral("x.QM4"), c.bytes);
        ASSERT_TRUE(ImportBalancingFile(db, path, machine, day).IsWritten());
        EXPECT_EQ(*ReadBalancingData(db, machine, day, found), c.bytes + QByteArray(1, '\0'));
        // This answers whether a record exists and not whether the report would accept it: it is
        // true here for damaged bytes too.
        EXPECT_TRUE(*HasBalancingRecord(db, machine, day));

        // A sound record replaces it; the damaged file then does not replace the sound one.
        ASSERT_TRUE(ImportBalancingFile(db, Write(QStringLiteral("g.QM4"), sound), machine, day).IsWritten());
        // The same file that was accepted a moment ago is now refused; what changed is the record
        // already there. The decision thus depends on both the new bytes and the stored ones.
        const WriteOutcome again = ImportBalancingFile(db, path, machine, day);
        EXPECT_TRUE(again.IsRefused());
        EXPECT_TRUE(again.Reason.startsWith(QStringLiteral("x.QM4: "))) << again.Reason.toStdString();
        EXPECT_EQ(*ReadBalancingData(db, machine, day, found), sound + QByteArray(1, '\0'));
    }
}

TEST_F(K8Import, StoredFilesAreMatchedByTableKindAndDate)
{
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    GeneratedFile coastSpec = CoastDownFile(CollectorFamily::K8, 1);
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(coastSpec));
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 1)));
    // Only channel 2 of the spectra file is stored, one second after the file's time, and the
    // envelope file is not imported at all. That leaves matched and unmatched items in one list.
    ASSERT_TRUE(ImportSpectraFile(db, spectra, 2, other, kTransDate).IsStored());
    ASSERT_TRUE(ImportCoastDownFile(db, coast, 1, third, kTransDate).IsStored());

    QList<MeasurementFileItem> items = ListMeasurementFile(spectra, MeasurementFileKind::Spectra);
    items += ListMeasurementFile(coast, MeasurementFileKind::CoastDown);
    items += ListMeasurementFile(envelope, MeasurementFileKind::Envelope);
    // A fifth item for the same channel as the first, but with a tag already set. It finds no
    // stored spectrum either, and its tag must survive the matching.
    items += ListMeasurementFile(spectra, MeasurementFileKind::Spectra).first();
    items.last().Tag = QStringLiteral("99");
    items.last().SmallIcon = 6;
    ASSERT_EQ(items.size(), 5);
    MatchFilesToStoredMeasurements(db, items);
    // The first channel's time holds only the coast-down record (FlagByte 1): not a spectrum.
    EXPECT_TRUE(items[0].Tag.isEmpty());
    EXPECT_EQ(items[0].SmallIcon, 5);
    EXPECT_EQ(items[1].Tag, QString::number(other));
    EXPECT_EQ(items[1].SmallIcon, 8);
    EXPECT_EQ(items[2].Tag, QString::number(third));
    EXPECT_EQ(items[2].SmallIcon, 12);
    EXPECT_TRUE(items[3].Tag.isEmpty());
    EXPECT_EQ(items[3].SmallIcon, 3);
    EXPECT_EQ(items[4].Tag, QStringLiteral("99"));
}

// A card of a thousand files is matched with a look-up each: every one must
// find its date in an index, never read the whole table.
TEST_F(K8Import, StoredFileLookUpsSearchTheDateIndex)
{
    const struct
    {
        StoredFileTable table;
        const char *index;
    } cases[] = {
        {StoredFileTable::Spectra, "Data_MeasDate"},
        {StoredFileTable::CoastDown, "Data_MeasDate"},
        {StoredFileTable::Envelope, "EnvelopeData_MeasDate"},
    };
    for (const auto &c : cases) {
        QVariantList values;
        // The statement function also fills the list of bound values, which has to go to Select
        // together with the text. No rows are needed, since the plan is examined and not a result.
        const QString sql = StoredMeasurementDirectionStatement(c.table, 45000.25, values);
        SCOPED_TRACE(sql.toStdString());
        const auto plan = db.Select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        ASSERT_TRUE(plan);
        QString text;
        // The last column of SQLite's query plan holds the description of each step. A step that
        // uses an index for the look-up says SEARCH and names the index; SCAN means the table or
        // index is read from end to end.
        for (const auto &row : plan->rows)
            text += row.last().toString() + QLatin1Char('\n');
        EXPECT_TRUE(text.contains(QLatin1String(c.index))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("SCAN"))) << text.toStdString();
    }
}

} // namespace
