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

namespace {

constexpr double kTransDate = 46000.5;
constexpr double kSecond = 1.0 / 86400.0;

float FloatAt(const QByteArray &blob, int index)
{
    return StoredFloatAt(blob.constData(), index);
}

// A measurement database with a triaxial group of three consecutive directions.
class K8Import : public MeasurementDb
{
protected:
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
        SetMachineNoteAppender({});
        MeasurementDb::TearDown();
    }

    QString Write(const QString &name, const QByteArray &bytes) { return WriteGeneratedFile(folder, name, bytes); }

    qint64 Rows(const char *table) { return Count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))); }
    qint64 AllRows() { return Rows("Data") + Rows("TimeSignalData") + Rows("EnvelopeData"); }

    QVariant Value(const QString &sql, const QVariantList &values = {})
    {
        return db.SelectValue(sql, values).value_or(QVariant());
    }

    qint32 third = 0;
    QString folder;
};

TEST_F(K8Import, ASpectraFileStoresVelocityLinesTimeSignalCommentAndDayNote)
{
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 1, 8, 4);
    generated.Detector = 1;
    generated.Data[0] = {9, 0.5f, 1.414214f, 0, 0, 0, 0, 0.25f};
    generated.Signal[0] = {1, -2, 3, -4};
    generated.Overall[0] = 2.828427f;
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
    ASSERT_EQ(blob.size(), 4 * 8 + 1);
    EXPECT_EQ(blob.back(), '\0');
    EXPECT_NEAR(FloatAt(blob, 0), 0.5 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(FloatAt(blob, 1), 1.0, 1e-6);
    EXPECT_FLOAT_EQ(FloatAt(blob, 7), 0.0f);
    EXPECT_EQ(rows->Value(0, QStringLiteral("NoLines")).toInt(), 8);
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalRMSV")).toDouble(), 2.0, 1e-5); // the instrument's overall
    EXPECT_NEAR(rows->Value(0, QStringLiteral("TotalPeakV")).toDouble(), 2.0 * std::sqrt(2.0), 1e-5);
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
    const QString two = Write(QStringLiteral("two.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    const QString three = Write(QStringLiteral("tri.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 3)));
    const double date = SecondsToDate(SpectraFile(CollectorFamily::K8, 1).Seconds);

    ASSERT_TRUE(ImportSpectraFile(db, two, 1, direction, kTransDate).IsStored());
    ASSERT_TRUE(ImportSpectraFile(db, two, 2, direction, kTransDate).IsStored());
    const auto dates = db.Select(QStringLiteral("SELECT MeasDate FROM Data WHERE DirectionID = ? ORDER BY MeasDate"),
                                 {direction});
    ASSERT_TRUE(dates && dates->Count() == 2);
    EXPECT_NEAR(dates->rows[0][0].toDouble(), date, 1e-9);
    EXPECT_NEAR(dates->rows[1][0].toDouble(), date + kSecond, 1e-9);

    ASSERT_TRUE(ImportSpectraFile(db, three, 3, direction, kTransDate).IsStored());
    for (const qint32 d : {direction, other, third}) {
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ? AND") +
                            SqlDateEquals(QStringLiteral("MeasDate"), date),
                        {d}),
                  1)
            << d;
    }
    // The triaxial file's first channel replaced the two-channel file's (same direction and time).
    EXPECT_EQ(Rows("TimeSignalData"), 4);
    EXPECT_EQ(Rows("Data"), 4);

    // Channels the file does not hold: nothing is stored.
    const qint64 before = AllRows();
    EXPECT_EQ(ImportSpectraFile(db, two, 3, direction, kTransDate).Code(), 5);
    const QString one = Write(QStringLiteral("one.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    EXPECT_EQ(ImportSpectraFile(db, one, 2, direction, kTransDate).Code(), 5);
    EXPECT_EQ(AllRows(), before);
}

struct DamageCase
{
    const char *name;
    FileDamage damage;
    quint8 code;
    quint8 coastCode; // a coast-down file whose sizes then disagree gives 4
};

class K8ImportDamage : public K8Import, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(K8ImportDamage, DamagedFilesStoreNothingAndStayOnDisk)
{
    const DamageCase c = GetParam();
    for (const int kind : {1, 2, 3}) {
        SCOPED_TRACE(kind);
        GeneratedFile generated = kind == 1   ? SpectraFile(CollectorFamily::K8, 3)
                             : kind == 2 ? EnvelopeFile(CollectorFamily::K9, 3)
                                         : CoastDownFile(CollectorFamily::K8, 3);
        const QByteArray bytes = Damaged(BuildMeasurementFile(generated), c.damage);
        const QString path = Write(QStringLiteral("d.QM%1").arg(kind), bytes);
        const K8ImportResult result = kind == 1   ? ImportSpectraFile(db, path, 3, direction, kTransDate)
                                      : kind == 2 ? ImportEnvelopeFile(db, path, 3, direction, kTransDate)
                                                  : ImportCoastDownFile(db, path, 3, direction, kTransDate);
        EXPECT_EQ(result.Code(), kind == 3 ? c.coastCode : c.code);
        EXPECT_TRUE(result.Reason.contains(QStringLiteral("d.QM%1").arg(kind))) << result.Reason.toStdString();
        EXPECT_FALSE(ImportResultMessage(result).isEmpty());
        EXPECT_EQ(AllRows(), 0);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, K8ImportDamage,
                         ::testing::Values(DamageCase{"wrong_mark", FileDamage::WrongMark, 5, 5},
                                           DamageCase{"wrong_check_value", FileDamage::WrongCheckValue, 1, 1},
                                           DamageCase{"check_upper_bytes", FileDamage::CheckUpperBytes, 1, 1},
                                           DamageCase{"truncated", FileDamage::Truncated, 1, 1},
                                           DamageCase{"block_past_end", FileDamage::BlockPastEnd, 5, 5},
                                           DamageCase{"negative_offset", FileDamage::NegativeOffset, 5, 5},
                                           DamageCase{"huge_lines", FileDamage::HugeNoLines, 5, 4},
                                           DamageCase{"last_channel_short", FileDamage::LastBlockShort, 5, 4}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(K8Import, AMissingFileIsFour)
{
    const K8ImportResult result = ImportEnvelopeFile(db, folder + QStringLiteral("/none.QM2"), 1, direction, kTransDate);
    EXPECT_EQ(result.Code(), 4);
    EXPECT_EQ(result.Status, ImportStatus::Missing);
    EXPECT_TRUE(ImportResultMessage(result).startsWith(QStringLiteral("Errors during transfer. Not transferred!")));
}

TEST_F(K8Import, AZeroTotalSpectrumIsNotStoredButItsDayNoteIs)
{
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 2, 16, 0);
    generated.Data[0].fill(0);
    generated.Overall[0] = 0;
    const QString path = Write(QStringLiteral("z.QM1"), BuildMeasurementFile(generated));
    const K8ImportResult first = ImportSpectraFile(db, path, 1, direction, kTransDate);
    EXPECT_EQ(first.Status, ImportStatus::NotStored);
    EXPECT_TRUE(ImportResultMessage(first).startsWith(QStringLiteral("Not stored!")));
    EXPECT_TRUE(first.Reason.startsWith(QStringLiteral("z.QM1: ")));
    EXPECT_EQ(Rows("Data"), 0);
    EXPECT_EQ(Rows("NotePad"), 1);
    // The other channel of the same file is sound and stored.
    EXPECT_TRUE(ImportSpectraFile(db, path, 2, direction, kTransDate).IsStored());
    EXPECT_EQ(Rows("Data"), 1);
}

TEST_F(K8Import, AFailedDayNoteRollsTheWholeFileBack)
{
    SetMachineNoteAppender([](DbConnection &, qint32, double, QString &) {
        return WriteOutcome::Failed(QStringLiteral("disk full"));
    });
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 3)));
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)));
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 3)));
    for (const K8ImportResult &result : {ImportEnvelopeFile(db, envelope, 3, direction, kTransDate),
                                         ImportSpectraFile(db, spectra, 3, direction, kTransDate),
                                         ImportCoastDownFile(db, coast, 3, direction, kTransDate)}) {
        EXPECT_EQ(result.Status, ImportStatus::DatabaseFailure);
        EXPECT_TRUE(result.Reason.contains(QStringLiteral("disk full"))) << result.Reason.toStdString();
        EXPECT_TRUE(ImportResultMessage(result).startsWith(QStringLiteral("Database error. Not transferred!")));
    }
    EXPECT_EQ(AllRows(), 0);
}

// The measurement database lies on a disk that fills during an import.
class K8ImportOnAFullDisk : public K8Import
{
protected:
    void SetUp() override
    {
        InstallFullDiskVfs();
        K8Import::SetUp();
    }
};

// A file that meets a full disk, at its first row or part of the way (after
// its spectra, before its time signal or day note), stores nothing: not its
// rows, not its machine's day note.
TEST_F(K8ImportOnAFullDisk, AFileThatMeetsAFullDiskStoresNothing)
{
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 3)));
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 3)));
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(CoastDownFile(CollectorFamily::K8, 3)));
    const QString before = DatabaseContent(db);
    for (qint64 freeBytes : {qint64(0), qint64(4096), qint64(8192), qint64(16384)}) {
        SCOPED_TRACE(freeBytes);
        DiskFull disk(freeBytes);
        for (const K8ImportResult &result : {ImportEnvelopeFile(db, envelope, 3, direction, kTransDate),
                                             ImportSpectraFile(db, spectra, 3, direction, kTransDate),
                                             ImportCoastDownFile(db, coast, 3, direction, kTransDate)}) {
            EXPECT_EQ(result.Status, ImportStatus::DatabaseFailure);
            EXPECT_TRUE(result.Reason.contains(QStringLiteral("full"))) << result.Reason.toStdString();
        }
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(DatabaseContent(db), before);
    }
}

TEST_F(K8Import, EnvelopeFilesStoreLinesPeakPositionAndFilterBand)
{
    GeneratedFile generated = EnvelopeFile(CollectorFamily::K8, 2, 4);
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
    EXPECT_NEAR(rows->Value(1, QStringLiteral("MeasDate")).toDouble() - rows->Value(0, QStringLiteral("MeasDate")).toDouble(),
                kSecond, 1e-9);
    EXPECT_EQ(rows->Value(0, QStringLiteral("UserComments")).toString(), QStringLiteral("Pump bearing"));

    // Again into the same direction: the row is overwritten in place.
    const qint64 id = rows->Value(0, QStringLiteral("DataID")).toLongLong();
    ASSERT_TRUE(ImportEnvelopeFile(db, path, 1, direction, kTransDate).IsStored());
    EXPECT_EQ(Rows("EnvelopeData"), 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE DataID = ?"), {id}), 1);

    // Corners of no known band (header 352 and 360) name no unit code: the
    // overwritten row keeps its own, not the header's filter code (275).
    GeneratedFile unknown = generated;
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
    EXPECT_NEAR(FloatAt(r.SpecData, 0), 50.8, 1e-5);
    EXPECT_EQ(r.UnitCode, 5);
}

TEST_F(K8Import, CoastDownRecordsConvertAmplitudesAndRunFromTheHighestSpeed)
{
    GeneratedFile runUp = CoastDownFile(CollectorFamily::K8, 1, 3, true);
    runUp.FileUnit = 1;
    runUp.Speeds = {5, 25, 50};
    runUp.Data[0] = {0.2f, 0.1f, 0.3f};
    runUp.Signal[0] = {10, 20, 30};
    const QString up = Write(QStringLiteral("up.QM3"), BuildMeasurementFile(runUp));
    ASSERT_TRUE(ImportCoastDownFile(db, up, 1, direction, kTransDate).IsStored());
    const auto rows = db.Select(
        QStringLiteral("SELECT Specdata, FlagByte, NoLines, UnitCode, Unit FROM Data WHERE DirectionID = ?"), {direction});
    ASSERT_TRUE(rows && rows->Count() == 1);
    const QByteArray blob = rows->Value(0, QStringLiteral("Specdata")).toByteArray();
    ASSERT_EQ(blob.size(), 12 * 3 + 1);
    EXPECT_FLOAT_EQ(FloatAt(blob, 0), 50.0f);  // first point: the highest speed
    EXPECT_FLOAT_EQ(FloatAt(blob, 2), 30.0f);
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
    ASSERT_TRUE(CoastDownRecordOfFile({1, 1}, {0, 0}, {50, 0}, h, r));
    EXPECT_FLOAT_EQ(FloatAt(r.SpecData, 0), 50.0f);
    EXPECT_FLOAT_EQ(FloatAt(r.SpecData, 4), 0.0f);
    h.FileUnit = 5;
    ASSERT_TRUE(CoastDownRecordOfFile({50, 50}, {0, 0}, {20, 10}, h, r));
    EXPECT_NEAR(FloatAt(r.SpecData, 1), 50.0 / 1000 * 2 * 3.14159265358 * 20, 1e-4);
}

TEST_F(K8Import, CoastDownSeriesThatDisagreeAreRefusedWithFour)
{
    GeneratedFile generated = CoastDownFile(CollectorFamily::K8, 1, 10);
    QByteArray bytes = BuildMeasurementFile(generated);
    PatchInt32(bytes, 336, 8); // SignalSize2 differs from DataSize2 (0)
    const QString path = Write(QStringLiteral("c.QM3"), bytes);
    const K8ImportResult result = ImportCoastDownFile(db, path, 1, direction, kTransDate);
    EXPECT_EQ(result.Code(), 4);
    EXPECT_EQ(result.Status, ImportStatus::SizesDisagree);
    EXPECT_EQ(AllRows(), 0);
}

TEST_F(K8Import, BalancingFilesAreStoredWholeOnceTheyPassTheChecks)
{
    const QByteArray bytes = BuildMeasurementFile(BalancingFile(CollectorFamily::K8));
    ASSERT_EQ(bytes.size(), 2000);
    const QString path = Write(QStringLiteral("b.QM4"), bytes);
    const double day = SecondsToDay(BalancingFile(CollectorFamily::K8).Seconds);
    ASSERT_TRUE(ImportBalancingFile(db, path, machine, day).IsWritten());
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
    ASSERT_TRUE(ImportBalancingFile(db, Write(QStringLiteral("c.QM4"), second), machine, day + 0.7).IsWritten());
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ?"), {machine}), 1);
    EXPECT_EQ(ReadBalancingData(db, machine, day, found)->left(second.size()), second);
    EXPECT_TRUE(ReadMachineNotes(db, machine, noteDay)->contains("kept"));

    // Refused: machine 0, no file, damaged, not a balancing file, a version the report refuses.
    GeneratedFile v102 = BalancingFile(CollectorFamily::K8);
    v102.Version = 102;
    const struct
    {
        QString path;
        qint32 machineId;
    } refused[] = {
        {path, 0},
        {folder + QStringLiteral("/none.QM4"), machine},
        {Write(QStringLiteral("d.QM4"), Damaged(bytes, FileDamage::WrongCheckValue)), machine},
        {Write(QStringLiteral("s.QM4"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1))), machine},
        {Write(QStringLiteral("v.QM4"), BuildMeasurementFile(v102)), machine},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.path.toStdString());
        EXPECT_TRUE(ImportBalancingFile(db, r.path, r.machineId, day + 5).IsRefused());
        EXPECT_FALSE(*HasBalancingRecord(db, machine, day + 5));
    }
}

TEST_F(K8Import, StoredFilesAreMatchedByTableKindAndDate)
{
    const QString spectra = Write(QStringLiteral("s.QM1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    GeneratedFile coastSpec = CoastDownFile(CollectorFamily::K8, 1);
    const QString coast = Write(QStringLiteral("c.QM3"), BuildMeasurementFile(coastSpec));
    const QString envelope = Write(QStringLiteral("e.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 1)));
    ASSERT_TRUE(ImportSpectraFile(db, spectra, 2, other, kTransDate).IsStored());
    ASSERT_TRUE(ImportCoastDownFile(db, coast, 1, third, kTransDate).IsStored());

    QList<MeasurementFileItem> items = ListMeasurementFile(spectra, MeasurementFileKind::Spectra);
    items += ListMeasurementFile(coast, MeasurementFileKind::CoastDown);
    items += ListMeasurementFile(envelope, MeasurementFileKind::Envelope);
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
        const QString sql = StoredMeasurementDirectionStatement(c.table, 45000.25, values);
        SCOPED_TRACE(sql.toStdString());
        const auto plan = db.Select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values);
        ASSERT_TRUE(plan);
        QString text;
        for (const auto &row : plan->rows)
            text += row.last().toString() + QLatin1Char('\n');
        EXPECT_TRUE(text.contains(QLatin1String(c.index))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("SCAN"))) << text.toStdString();
    }
}

} // namespace
