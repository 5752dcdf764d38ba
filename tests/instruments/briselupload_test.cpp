/*
 * Checks how the meter's records are decoded and stored, without the window. The BriselRecords
 * tests hand built payloads to the decoders and look at the status, the records and the blobs. The
 * BriselUpload tests run TransferJX2ROUTE between a simulated meter and a record store on the
 * fixture's database, then compare the result's counters, the meter's commands and the rows. An
 * upload sends 24, reads the measurements with 21, then the spectra with 37, and ends with 25
 * unless a measurement record fails for good. The payload builders write through the shared
 * BufferCursor and set it before they start.
 */
#include "common/bytecodec.h"
#include "instruments/brisel/briselframe.h"
#include "instruments/brisel/briselmeter.h"
#include "instruments/brisel/briselrecords.h"
#include "simulatedbrisel.h"
#include "tests/database/measurement_fixture.h"

#include <QMap>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Measurements and spectra share this second by default. A spectrum is stored in the row of its
// direction and time, so the two must agree for it to find its measurement.
constexpr qint32 kBriseluploadTime = 1482042615; // 2026-12-18 06:30:15

// A measurement record of the meter.
QByteArray MeasurementPayload(quint8 kind, qint32 item, float acc, float vel, float disp, float bc, float env,
                       qint32 time = kBriseluploadTime, quint8 range = 0x1a, int size = 114,
                       const QList<std::pair<float, float>> &peaks = {})
{
    // The fixed fields take 34 bytes, so at least that much is allocated and the writes below fit
    // even when a shorter record is asked for. The cut to size comes at the end.
    QByteArray bytes(std::max(size, 34), '\0');
    // The Put functions write at this global position and advance it; starting elsewhere would
    // shift all the fields.
    BufferCursor = 0;
    PutByte(1, bytes);
    PutByte(kind, bytes);
    PutInt16(0, bytes);
    PutInt32(item, bytes);
    // Five floats at bytes 8, 12, 16, 20 and 24, after the two leading bytes, a 16-bit zero and
    // the 32-bit item number.
    for (float v : {acc, vel, disp, bc, env})
        PutSingle(v, bytes);
    PutInt32(time, bytes);
    PutByte(1, bytes); // mm/s rms
    // Holds both the frequency range and the filter of the bearing condition; 0x1a stands for 1600
    // and 2000.
    PutByte(range, bytes);
    // A shorter record has no room for the peaks. Its bytes beyond the fixed fields stay zero.
    if (size >= 114) {
        for (int k = 0; k < 10; ++k) {
            // Ten values from byte 34 and ten frequencies from byte 74. The last frequency starts
            // at 74 + 36 = 110 and ends the 114 bytes exactly.
            BufferCursor = 34 + 4 * k;
            // Without given peaks the values rise from 0 to 0.9. With two given, slots 2 to 9 get
            // the value 0, while their frequencies keep the steps of 25 from 75 to 250.
            PutSingle(k < peaks.size() ? peaks.at(k).first : (peaks.isEmpty() ? 0.1f * float(k) : 0.0f), bytes);
            BufferCursor = 74 + 4 * k;
            PutSingle(k < peaks.size() ? peaks.at(k).second : 25.0f * float(k + 1), bytes);
        }
    }
    // Cuts the record to the length asked for, so that one shorter than its fixed fields can be
    // made too.
    return bytes.left(size);
}

// A spectrum record: raw line k = k, Scale `scale`.
QByteArray SpectrumPayload(qint32 direction, qint16 lines, float fmax, float scale = 0.5f, qint32 time = kBriseluploadTime,
                    int missing = 0)
{
    QByteArray bytes(20 + 2 * lines - missing, '\0');
    BufferCursor = 0;
    PutByte(1, bytes);
    PutByte(0x1a, bytes);
    PutInt32(direction, bytes);
    PutInt32(time, bytes);
    PutInt16(lines, bytes);
    PutSingle(fmax, bytes);
    PutSingle(scale, bytes);
    // Stops before a sample that would not fit. With 2 bytes missing from 100 lines, 99 samples
    // are written.
    for (int k = 0; k < lines && BufferCursor + 2 <= bytes.size(); ++k)
        PutInt16(qint16(k), bytes);
    return bytes;
}

float BlobValue(const QByteArray &blob, int slot)
{
    // Blobs are read here as a row of 4-byte floats, so slot 3 starts at byte 12.
    return GetSingle(blob, 4 * slot);
}

// Tells apart three outcomes: a record, a well-formed slot with nothing in it, and a payload of
// the wrong length.
TEST(BriselRecords, MeasurementRecordsDecodeOrAreRefused)
{
    struct Case
    {
        const char *Name;
        QByteArray Payload;
        DecodeStatus Status;
        int Records;
        int PeakBlob;
    };
    // All zero bytes in the full length mean a slot without a measurement. That decodes to no
    // record and is not a refusal.
    QByteArray empty(114, '\0');
    // A peak blob has 81 bytes: ten pairs of 4-byte floats and one closing byte. A record of 60
    // bytes decodes without peaks, one of 110 is refused because its peak table is cut, and one of
    // 30 cannot hold the fixed fields.
    const Case cases[] = {
        {"no measurement", empty, DecodeStatus::Decoded, 0, 0},
        {"with peaks", MeasurementPayload(1, 5, 0.3f, 2, 10, 0, 0), DecodeStatus::Decoded, 1, 81},
        {"without peaks", MeasurementPayload(1, 5, 0.3f, 2, 10, 0, 0, kBriseluploadTime, 0x1a, 60), DecodeStatus::Decoded, 1, 0},
        {"peaks cut short", MeasurementPayload(1, 5, 0.3f, 2, 10, 0, 0, kBriseluploadTime, 0x1a, 110), DecodeStatus::Refused, 0, 0},
        {"shorter than its fields", MeasurementPayload(1, 5, 0.3f, 2, 10, 0, 0).left(30), DecodeStatus::Refused, 0, 0},
    };
    for (const Case &c : cases) {
        const DecodeResult<BriselMeasurement> r = Proceed_GR(qint32(c.Payload.size()), c.Payload);
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        // An ASSERT, because the lines below read record 0, which a wrong count would not have.
        ASSERT_EQ(r.Records.size(), c.Records) << c.Name;
        if (c.Records == 1) {
            EXPECT_EQ(r.Records.at(0).PeakBlob.size(), c.PeakBlob) << c.Name;
            EXPECT_DOUBLE_EQ(r.Records.at(0).MeasDate, SecondsToDate(kBriseluploadTime)) << c.Name;
        }
    }

    struct Range
    {
        quint8 Code;
        float Fmax;
        float Filter;
    };
    // Two values come from one code byte, so they are checked in pairs. The pair of 0x1a turns up
    // again in the stored row of the upload test.
    for (const Range &c : {Range{0x0C, 6400, 500}, Range{0x15, 1000, 1000}, Range{0x23, 3200, 3000},
                           Range{0x00, 1000, 500}, Range{0x07, 1000, 500}, Range{0x1a, 1600, 2000}}) {
        EXPECT_EQ(BriselRangeFrequency(c.Code), c.Fmax) << int(c.Code);
        EXPECT_EQ(BriselBcFilterFrequency(c.Code), c.Filter) << int(c.Code);
    }
}

// Peaks are kept in falling order of velocity, not of the raw values the meter sends, so the
// conversion has to come before the sorting.
TEST(BriselRecords, PeaksAreSortedAfterTheirConversion)
{
    // In µm rms a peak of the lower raw value at the higher frequency is the larger velocity.
    QByteArray bytes = MeasurementPayload(1, 5, 0, 1, 1, 0, 0, kBriseluploadTime, 0x1a, 114, {{10, 10}, {2, 100}});
    // Byte 32 is the unit. The builder writes 1 for mm/s rms, and this turns the record into µm
    // rms.
    bytes[32] = 4;
    const DecodeResult<BriselMeasurement> r = Proceed_GR(114, bytes);
    ASSERT_EQ(r.Records.size(), 1);
    const QByteArray &blob = r.Records.at(0).PeakBlob;
    EXPECT_EQ(BlobValue(blob, 1), 100.0f);
    // Displacement becomes velocity by frequency / 159.155. The peak of 2 at 100 gives about
    // 1.257, that of 10 at 10 about 0.628, so the smaller raw value comes first.
    EXPECT_NEAR(BlobValue(blob, 0), 2 * 100 / 159.155f, 1e-4);
    EXPECT_EQ(BlobValue(blob, 3), 10.0f);
    // The closing byte after the twenty floats is zero.
    EXPECT_EQ(blob.at(80), 0);
}

TEST(BriselRecords, SpectrumRecordsDecodeOrAreRefused)
{
    struct Case
    {
        const char *Name;
        QByteArray Payload;
        bool Decoded;
        float Spacing;
        int BlobSize;
    };
    // The spacing is Fmax over the lines, so 1000 / 1600 gives 0.625 without rounding. A blob
    // takes 4 bytes a line and 6 more: 46 for ten lines, 6406 for 1600. Ten lines at 10 Hz are
    // accepted, while nine lines or 9.5 Hz are not.
    const Case cases[] = {
        {"ten lines up to 10 Hz", SpectrumPayload(5, 10, 10), true, 1.0f, 46},
        {"1600 lines up to 1000 Hz, unrounded", SpectrumPayload(5, 1600, 1000), true, 0.625f, 6406},
        {"nine lines", SpectrumPayload(5, 9, 10), true, 0, 0},
        {"Fmax below 10", SpectrumPayload(5, 10, 9.5f), true, 0, 0},
        {"negative scale", SpectrumPayload(5, 10, 10, -1), true, 0, 0},
        {"fewer samples than lines", SpectrumPayload(5, 100, 100, 1, kBriseluploadTime, 2), false, 0, 0},
        {"absurd line count", SpectrumPayload(5, 100, 100).left(20) + QByteArray(4, '\0'), false, 0, 0},
    };
    for (const Case &c : cases) {
        const DecodeResult<BriselSpectrum> r = Proceed_GetSpectrum(qint32(c.Payload.size()), c.Payload);
        // Refusal is kept for payloads whose length does not match their line count.
        EXPECT_EQ(r.Status == DecodeStatus::Decoded, c.Decoded) << c.Name;
        if (!c.Decoded) {
            // A refusal has to say why.
            EXPECT_FALSE(r.RefusedReason.isEmpty()) << c.Name;
            continue;
        }
        // A spectrum the meter could not have measured is passed over, not refused.
        if (c.BlobSize == 0) {
            EXPECT_TRUE(r.Records.isEmpty()) << c.Name;
            // Counted as skipped, so that an unusable spectrum differs from an empty result.
            EXPECT_EQ(r.RecordsSkipped, 1) << c.Name;
            continue;
        }
        ASSERT_EQ(r.Records.size(), 1) << c.Name;
        const BriselSpectrum &s = r.Records.at(0);
        EXPECT_EQ(s.LineSpacing, c.Spacing) << c.Name;
        EXPECT_EQ(s.Blob.size(), c.BlobSize) << c.Name;
        // Slot j holds line j + 1 (raw j + 1 times the scale of 0.5, in mm/s rms).
        EXPECT_EQ(BlobValue(s.Blob, 0), 0.5f) << c.Name;
        EXPECT_EQ(BlobValue(s.Blob, s.LineCount - 2), 0.5f * float(s.LineCount - 1)) << c.Name;
        EXPECT_EQ(BlobValue(s.Blob, s.LineCount - 1), 0.0f) << c.Name;
    }
}

// The fixture's two directions, a temperature and a speed point, and the
// simulated meter holding records 1 to 7 with their spectra.
class BriselUpload : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        // The points come before the records, whose payloads carry their keys.
        temperature = AddPoint(QStringLiteral("2"), QStringLiteral("\u00b0C"));
        speed = AddPoint(QStringLiteral("3"), QStringLiteral("Hz"));
        // Record 1 is a plain measurement and record 2 one with bearing condition and envelope.
        // Slot 3 is empty. Records 4 and 5 are temperatures a minute apart, so the second is no
        // repeat of the first, and 6 is a speed; these carry their value in the velocity field.
        // Record 7 names a direction that does not exist.
        records = {
            {1, MeasurementPayload(1, direction, 0.3f, 2.5f, 12, 0.7f, 0.4f)},
            {2, MeasurementPayload(7, other, 0.6f, 3.5f, 20, 0.9f, 0.8f)},
            {3, QByteArray()},
            {4, MeasurementPayload(8, temperature, 0, 61.5f, 0, 0, 0)},
            {5, MeasurementPayload(24, temperature, 0, 62.5f, 0, 0, 0, kBriseluploadTime + 60)},
            {6, MeasurementPayload(16, speed, 0, 24.75f, 0, 0, 0)},
            {7, MeasurementPayload(1, 99999, 0.3f, 2.5f, 12, 0.7f, 0.4f)},
        };
        // Spectra for the two vibration records. For other addresses the map gives an empty array,
        // and the meter answers with an empty frame.
        spectra = {{1, SpectrumPayload(direction, 1600, 1000)}, {2, SpectrumPayload(other, 800, 1000)}};
        ASSERT_FALSE(meter.DevicePath().isEmpty());
        meter.ListAsMeter();
        // Looks the payload up at the time of the request, so a test can change records or spectra
        // between two uploads and the meter follows.
        meter.SetResponder([this](const SimulatedBrisel::Request &r) {
            if (r.Command == 21)
                return SimulatedBrisel::Frame(21, 0, r.Address, records.value(r.Address));
            if (r.Command == 37)
                return SimulatedBrisel::Frame(37, 0, r.Address, spectra.value(r.Address));
            return SimulatedBrisel::Unhandled();
        });
        meter.Start();
        // Opening talks to the meter, so the meter has to be listed and running by now. The device
        // stays open for the uploads of the test.
        ASSERT_EQ(OpenBriselDevice(device), BriselOpened);
    }

    qint32 AddPoint(const QString &kind, const QString &unit)
    {
        QVariant key;
        // EXPECT and not ASSERT, because an ASSERT needs a function that returns nothing. If the
        // insert fails, the key stays empty and 0 is returned.
        EXPECT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                        {QStringLiteral("Name"), QStringLiteral("Value ") + kind},
                                                        {QStringLiteral("FlagKey"), kind},
                                                        {QStringLiteral("BearType1"), unit}},
                              &key));
        return key.toInt();
    }

    BriselUploadResult Upload()
    {
        // A new store for each upload, so nothing is remembered between two of them: a repeated
        // record must be recognised from the database. The number given here is the transfer date
        // found in the stored rows.
        BriselRecordStore store(db, 46000.25);
        // Asks for the addresses 1 to 7, whatever the test has left in the map; removed records
        // read as empty slots.
        return TransferJX2ROUTE(device, 7, store, {}, {});
    }

    qint32 temperature = 0, speed = 0;
    QMap<qint32, QByteArray> records, spectra;
    SimulatedBrisel meter;
    BriselDevice device;
};

// Checks which table each kind goes to and that a second upload of the same records adds nothing.
TEST_F(BriselUpload, RecordsOfEveryKindAreStoredOnce)
{
    BriselUploadResult result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    // Seven slots less the empty one. Of these six, record 7 has no direction to go to, which
    // leaves five stored.
    EXPECT_EQ(result.Measurements, 6);
    EXPECT_EQ(result.Spectra, 2);
    EXPECT_EQ(result.Stored, 5);
    EXPECT_EQ(result.SpectraStored, 2);
    // Record 7 names a direction the database does not hold: passed over without a word.
    EXPECT_EQ(result.PassedOver, 1);
    EXPECT_EQ(result.Refused, 0);
    EXPECT_TRUE(result.Problems.isEmpty()) << result.Problems.join(QLatin1Char('\n')).toStdString();
    // The upload is framed by its begin and end commands.
    EXPECT_EQ(meter.Commands().first(), 24);
    EXPECT_EQ(meter.Commands().last(), 25);

    // Records 1 and 2 go to Data, the envelope of record 2 to EnvelopeData, and the temperatures
    // and the speed to MEData: 2, 1 and 3 rows.
    auto rows = [&](const QString &table) { return Count(QStringLiteral("SELECT COUNT(*) FROM ") + table); };
    EXPECT_EQ(rows(QStringLiteral("Data")), 2);
    EXPECT_EQ(rows(QStringLiteral("EnvelopeData")), 1);
    EXPECT_EQ(rows(QStringLiteral("MEData")), 3);
    // Kind 1 stores no bearing condition; kind 7 its own and an envelope.
    const auto first = db.Select(QStringLiteral("SELECT BC, TotalRMSV, TotalRMSD, NoLines, BandWidth, InstrumentType, "
                                                    "JX_FreqRange, JX_BCFreqFilter, TransDate FROM Data "
                                                    "WHERE DirectionID = ?"),
                                     {direction});
    ASSERT_TRUE(first && first->rows.size() == 1);
    const QVector<QVariant> row = first->rows.at(0);
    // The meter did send 0.7 here, but for kind 1 it is not taken over; -1 marks the value as not
    // measured.
    EXPECT_EQ(row.at(0).toDouble(), -1.0);
    EXPECT_FLOAT_EQ(row.at(1).toFloat(), 2.5f);
    // The meter's displacement is divided by 1000 on its way in: 12 becomes 0.012.
    EXPECT_FLOAT_EQ(row.at(2).toFloat(), 0.012f);
    // The line count and the spacing, 1000 / 1600, come from the spectrum, which arrives after the
    // measurement and completes its row.
    EXPECT_EQ(row.at(3).toInt(), 1600);
    EXPECT_FLOAT_EQ(row.at(4).toFloat(), 0.625f);
    EXPECT_EQ(row.at(5).toInt(), 1);
    // Range and filter, decoded from the code 0x1a.
    EXPECT_EQ(row.at(6).toInt(), 1600);
    EXPECT_EQ(row.at(7).toInt(), 2000);
    EXPECT_DOUBLE_EQ(row.at(8).toDouble(), 46000.25);
    EXPECT_FLOAT_EQ(db.SelectValue(QStringLiteral("SELECT BC FROM Data WHERE DirectionID = ?"), {other})->toFloat(), 0.9f);
    // The fifth float of record 2, its envelope value.
    EXPECT_FLOAT_EQ(db.SelectValue(QStringLiteral("SELECT TotalRMSA FROM EnvelopeData"))->toFloat(), 0.8f);
    // The meter measures no envelope spectrum: its blob is Null, not an empty one.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData WHERE EnvelopeData IS NULL AND NoLines = 20")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"), {temperature}), 2);

    // Six measured records, one of them passed over, still count as a success, and the report does
    // not mention record 7.
    const QString report = BriselUploadReport(result, 6, 1.5);
    EXPECT_TRUE(report.contains(QStringLiteral("Route successfully unloaded!"))) << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Record 7"))) << report.toStdString();

    // The same records again: nothing added.
    records.remove(7);
    // The notes are counted as well, so a repeated upload may not leave a trace there either.
    const qint64 notes = rows(QStringLiteral("NotePad"));
    result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    EXPECT_EQ(rows(QStringLiteral("Data")), 2);
    EXPECT_EQ(rows(QStringLiteral("EnvelopeData")), 1);
    EXPECT_EQ(rows(QStringLiteral("MEData")), 3);
    EXPECT_EQ(rows(QStringLiteral("NotePad")), notes);
    // Finding everything stored already is a success, not a shortfall.
    EXPECT_TRUE(BriselUploadReport(result, 5, 1.5).contains(QStringLiteral("Route successfully unloaded!")));
}

// The meter reports 0 for an overall it did not measure: such a record is
// stored with its zeros, and its spectrum fills the row.
TEST_F(BriselUpload, RecordsWithAnOverallOfZeroAreStored)
{
    // The three overall values of one record; bearing condition and envelope stay 0 in this test.
    struct Case
    {
        const char *Name;
        float Acc, Vel, Disp;
    };
    const Case cases[] = {
        {"no displacement", 0.3f, 2.5f, 0},
        {"velocity only", 0, 2.5f, 0},
        {"no acceleration", 0, 1.5f, 8},
        {"all zero", 0, 0, 0},
    };
    for (const Case &c : cases) {
        // The cases share direction and time, so a row left from the case before would be found
        // again instead of a new one being stored.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        records = {{1, MeasurementPayload(1, direction, c.Acc, c.Vel, c.Disp, 0, 0)}};
        spectra = {{1, SpectrumPayload(direction, 800, 1000)}};
        const BriselUploadResult result = Upload();
        EXPECT_EQ(result.End, BriselUploadEnd::Unloaded) << c.Name;
        // A zero must not be read as a missing record, not even when all three values are zero.
        EXPECT_EQ(result.Stored, 1) << c.Name << ": " << result.Problems.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(result.SpectraStored, 1) << c.Name;
        EXPECT_EQ(result.Refused, 0) << c.Name;
        const auto stored = db.Select(QStringLiteral("SELECT TotalRMSA, TotalPeakA, TotalRMSV, TotalPeakV, TotalRMSD, "
                                                     "TotalPeakD, NoLines, InstrumentType FROM Data WHERE DirectionID = ?"),
                                      {direction});
        ASSERT_TRUE(stored && stored->rows.size() == 1) << c.Name;
        const QVector<QVariant> row = stored->rows.at(0);
        EXPECT_FLOAT_EQ(row.at(0).toFloat(), c.Acc) << c.Name;
        // The peak is the rms value times the square root of 2, so 2.5 gives about 3.54, and a 0
        // stays 0.
        EXPECT_FLOAT_EQ(row.at(1).toFloat(), std::sqrt(2.0f) * c.Acc) << c.Name;
        EXPECT_FLOAT_EQ(row.at(2).toFloat(), c.Vel) << c.Name;
        EXPECT_FLOAT_EQ(row.at(3).toFloat(), std::sqrt(2.0f) * c.Vel) << c.Name;
        // Divided by 1000 as in the other uploads, so the 8 of the third case becomes 0.008.
        EXPECT_FLOAT_EQ(row.at(4).toFloat(), c.Disp / 1000.0f) << c.Name;
        EXPECT_FLOAT_EQ(row.at(5).toFloat(), std::sqrt(2.0f) * c.Disp / 1000.0f) << c.Name;
        // The spectrum found its row even when the overall values in it are all 0.
        EXPECT_EQ(row.at(6).toInt(), 800) << c.Name;
        EXPECT_EQ(row.at(7).toInt(), 1) << c.Name;
        EXPECT_TRUE(BriselUploadReport(result, 1, 1.5).contains(QStringLiteral("Route successfully unloaded!")))
            << c.Name;
    }
}

// A measurement writes only the columns the meter gives: a stored row of the
// same time keeps the others, a new row has the table's defaults. A spectrum
// fills the row of its direction and time, whichever upload stored it.
TEST_F(BriselUpload, OnlyTheMetersColumnsAreWrittenAndASpectrumFindsItsStoredRow)
{
    // The same conversion the decoder uses, so the row inserted below counts as the meter's own
    // measurement.
    const double measDate = SecondsToDate(kBriseluploadTime);
    // Holds values the meter does not send, such as the speed of 25, and one it does: TotalRMSV is
    // 9 here and must become 2.5.
    ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                   {QStringLiteral("PointID"), point},
                                                   {QStringLiteral("MeasDate"), measDate},
                                                   {QStringLiteral("Unit"), QStringLiteral("mm/s")},
                                                   {QStringLiteral("FlagLong"), 7},
                                                   {QStringLiteral("MeasSpeed"), 25.0},
                                                   {QStringLiteral("TotalRMSV"), 9.0}}));
    // No spectrum in the first upload, so that the second can show them finding rows that are
    // already stored.
    spectra.clear();
    BriselUploadResult result = Upload();
    ASSERT_EQ(result.End, BriselUploadEnd::Unloaded);
    // One row taken over for direction and one new for other.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
    struct Kept
    {
        const char *Table;
        qint32 Direction;
        const char *Columns; // what the meter does not give
        QVariantList Values;
    };
    // The first entry mixes both sides: point, unit, flag and speed stay as inserted, while the
    // velocity and the instrument type are the meter's.
    const Kept kept[] = {
        {"Data", direction, "PointID, Unit, FlagLong, MeasSpeed, TotalRMSV, InstrumentType",
         {point, QStringLiteral("mm/s"), 7, 25.0, 2.5, 1}},
        // A new row: the table's defaults ('0' for a text column).
        {"Data", other, "PointID, Unit, FlagLong, UnitCode, InstrumentType", {0, QStringLiteral("0"), 0, 0, 1}},
        {"EnvelopeData", other, "PointID, Unit, FlagLong, EnvelopeData", {0, QStringLiteral("0"), 0, QVariant()}},
    };
    for (const Kept &k : kept) {
        SCOPED_TRACE(std::string(k.Table) + " " + std::to_string(k.Direction));
        const auto row = db.Select(QStringLiteral("SELECT %1 FROM %2 WHERE DirectionID = ?")
                                       .arg(QLatin1String(k.Columns), QLatin1String(k.Table)),
                                   {k.Direction});
        ASSERT_TRUE(row && row->rows.size() == 1);
        for (int c = 0; c < k.Values.size(); ++c) {
            const QVariant got = row->rows.at(0).at(c);
            // Null is tested apart, because it turns into the same empty text as an empty blob
            // would.
            if (k.Values.at(c).isNull())
                EXPECT_TRUE(got.isNull()) << c;
            else
                EXPECT_EQ(got.toString(), k.Values.at(c).toString()) << c;
        }
    }

    // The next upload brings only spectra: the rows stored above take them;
    // what has no row or cannot be a spectrum is passed over without a word.
    records.clear();
    // The first two have a row. The third has too few lines to be a spectrum, the fourth names an
    // unknown direction, and the fifth is an hour late for the stored measurement.
    spectra = {{1, SpectrumPayload(direction, 1600, 1000)},
               {2, SpectrumPayload(other, 800, 1000)},
               {3, SpectrumPayload(direction, 9, 10)},
               {4, SpectrumPayload(99999, 800, 1000)},
               {5, SpectrumPayload(direction, 800, 1000, 0.5f, kBriseluploadTime + 3600)}};
    result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    // Counts what the meter sent, five spectra, though the measurement slots were all empty this
    // time; two of them found a row.
    EXPECT_EQ(result.Spectra, 5);
    EXPECT_EQ(result.SpectraStored, 2);
    EXPECT_TRUE(result.Problems.isEmpty()) << result.Problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(BriselUploadReport(result, 0, 1).contains(QStringLiteral("Route successfully unloaded!")));
    for (const auto &[id, lines] : {std::pair{direction, 1600}, std::pair{other, 800}})
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT NoLines FROM Data WHERE DirectionID = ?"), {id})->toInt(), lines);
    // A spectrum alone does not create a row.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
}

// A coast-down stored in the direction at the meter's second is another
// measurement: the meter's record and its spectrum leave it as it was and
// take a row of their own kind.
TEST_F(BriselUpload, ACoastDownOfTheSameSecondKeepsItsRow)
{
    // The very time the meter's record will carry, so direction and time together cannot tell the
    // two measurements apart.
    const double measDate = SecondsToDate(kBriseluploadTime);
    // 25 bytes that only need to be recognised again afterwards.
    const QByteArray points(2 * 12 + 1, '\x11');
    ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), direction},
                                                   {QStringLiteral("MeasDate"), measDate},
                                                   {QStringLiteral("FlagByte"), MeasurementKind::CoastDown},
                                                   {QStringLiteral("NoLines"), 2},
                                                   {QStringLiteral("BandWidth"), 0.0},
                                                   {QStringLiteral("TotalRMSV"), 0.0},
                                                   {QStringLiteral("BC"), 0.0},
                                                   {QStringLiteral("SpecData"), points}}));
    // Reads the coast-down by its FlagByte of 1. Anything but exactly one row gives an empty list,
    // which then differs from the six values read at the start.
    const auto coastDown = [&] {
        const auto rows = db.Select(QStringLiteral("SELECT NoLines, BandWidth, TotalRMSV, BC, SpecData, InstrumentType "
                                                   "FROM Data WHERE DirectionID = ? AND FlagByte = 1"),
                                    {direction});
        return rows && rows->rows.size() == 1 ? QVariantList(rows->rows.first()) : QVariantList();
    };
    const QVariantList before = coastDown();
    // Makes sure there is something to compare; two empty lists would be equal.
    ASSERT_EQ(before.size(), 6);

    // First only the spectrum: no row of its kind at its time, passed over.
    records.clear();
    spectra = {{1, SpectrumPayload(direction, 1600, 1000)}};
    BriselUploadResult result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    // The direction and the second match but the kind does not, so the spectrum must not go into
    // the coast-down's row.
    EXPECT_EQ(result.SpectraStored, 0);
    EXPECT_EQ(coastDown(), before);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);

    // Then the record with its spectrum: a row of kind 0 beside the coast-down.
    records = {{1, MeasurementPayload(1, direction, 0.3f, 2.5f, 12, 0.7f, 0.4f)}};
    result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    // This time the measurement makes a row of its own, and its spectrum goes there.
    EXPECT_EQ(result.Stored, 1);
    EXPECT_EQ(result.SpectraStored, 1);
    EXPECT_EQ(coastDown(), before);
    const auto own = db.Select(QStringLiteral("SELECT TotalRMSV, NoLines, InstrumentType, MeasDate FROM Data "
                                              "WHERE DirectionID = ? AND FlagByte = 0"),
                               {direction});
    ASSERT_TRUE(own && own->rows.size() == 1);
    EXPECT_FLOAT_EQ(own->rows[0][0].toFloat(), 2.5f);
    EXPECT_EQ(own->rows[0][1].toInt(), 1600);
    EXPECT_EQ(own->rows[0][2].toInt(), 1);
    // The tolerance is in days and amounts to less than a hundredth of a millisecond.
    EXPECT_NEAR(own->rows[0][3].toDouble(), measDate, 1e-10);
}

// A reply has to be matched with its request. If replies were simply taken in order, one late or
// doubled frame would put each later value on the wrong record.
TEST_F(BriselUpload, LateDoubledAndStrayRepliesShiftNoRecord)
{
    // Without record 7 five records are measured and stored, and slot 7 is still read as an empty
    // one.
    records.remove(7);
    // The regular reply; the cases add to it or delay it.
    auto answer = [this](const SimulatedBrisel::Request &r) {
        return r.Command == 21 ? SimulatedBrisel::Frame(21, 0, r.Address, records.value(r.Address))
                               : SimulatedBrisel::Frame(37, 0, r.Address, spectra.value(r.Address));
    };
    struct Case
    {
        const char *Name;
        quint8 DelayedCommand; // 0: none
        qint32 DelayedRecord;
        std::function<QByteArray(const SimulatedBrisel::Request &)> Extra; // sent before the reply
        // Counts repeated requests for measurements. The delayed spectrum is asked for again too,
        // but the case expects 0.
        qint32 Retries;
    };
    const auto none = [](const SimulatedBrisel::Request &) { return QByteArray(); };
    // The delayed last record is the one whose late reply falls among the spectra, where a
    // different command is waiting for its answer.
    const Case cases[] = {
        {"record 2 answered after the time-out", 21, 2, none, 1},
        {"the last record answered after the time-out", 21, 7, none, 1},
        {"a spectrum answered after the time-out", 37, 1, none, 0},
        {"record 4 answered twice",
         0, 0, [&](const SimulatedBrisel::Request &r) { return r.Command == 21 && r.Address == 4 ? answer(r) : QByteArray(); }, 0},
        {"another command's reply first",
         0, 0,
         [&](const SimulatedBrisel::Request &r) {
             return r.Command == 21 && r.Address == 2 ? SimulatedBrisel::Frame(37, 0, 2, spectra.value(2)) : QByteArray();
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied for each case, so the row counts below belong to one upload.
        for (const char *table : {"Data", "EnvelopeData", "MEData"})
            ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
        const auto extra = c.Extra;
        meter.SetResponder([answer, extra](const SimulatedBrisel::Request &r) {
            if (r.Command != 21 && r.Command != 37)
                return SimulatedBrisel::Unhandled();
            // Both frames go out together with the stray one in front, so the device has to pass
            // over it to reach the right one.
            return extra(r) + answer(r);
        });
        if (c.DelayedCommand != 0)
            meter.DelayReply(c.DelayedCommand, c.DelayedRecord);
        // The device stays open across the cases and its counter runs on, so the difference is
        // checked.
        const qint32 discarded = device.DiscardedReplies;
        const BriselUploadResult result = Upload();
        EXPECT_GE(device.DiscardedReplies - discarded, 1) << "the stray reply was read and dropped";
        EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
        EXPECT_EQ(result.Retries, c.Retries);
        EXPECT_EQ(result.Measurements, 5);
        EXPECT_EQ(result.Stored, 5);
        EXPECT_EQ(result.SpectraStored, 2);
        EXPECT_TRUE(result.Problems.isEmpty()) << result.Problems.join(QLatin1Char('\n')).toStdString();
        // Each direction holds its own values and spectrum.
        for (const auto &[id, rms, lines] : {std::tuple{direction, 2.5f, 1600}, std::tuple{other, 3.5f, 800}}) {
            // A shifted reply would show here: 2.5 with 1600 lines belongs to one direction, 3.5
            // with 800 to the other.
            const auto row = db.Select(QStringLiteral("SELECT TotalRMSV, NoLines FROM Data WHERE DirectionID = ?"), {id});
            ASSERT_TRUE(row && row->rows.size() == 1);
            EXPECT_FLOAT_EQ(row->rows.at(0).at(0).toFloat(), rms);
            EXPECT_EQ(row->rows.at(0).at(1).toInt(), lines);
        }
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"), {temperature}), 2);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM MEData WHERE PointID = ?"), {speed}), 1);
        EXPECT_TRUE(BriselUploadReport(result, 5, 1).contains(QStringLiteral("Route successfully unloaded!")));
    }
}

TEST_F(BriselUpload, ARecordFailingThriceEndsWithoutTheEndCommand)
{
    // Record 3 is answered, but with status 1. A bad answer uses up a request just as silence
    // does.
    meter.SetResponder([this](const SimulatedBrisel::Request &r) {
        if (r.Command == 21 && r.Address == 3)
            return SimulatedBrisel::Frame(21, 1, r.Address, {});
        if (r.Command == 21)
            return SimulatedBrisel::Frame(21, 0, r.Address, records.value(r.Address));
        return SimulatedBrisel::Unhandled();
    });
    const BriselUploadResult result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::CommunicationError);
    EXPECT_EQ(result.Retries, 3);
    // The begin command, records 1 and 2, then record 3 three times. Neither spectra nor the end
    // command follow.
    EXPECT_EQ(meter.Commands(), (QList<quint8>{24, 21, 21, 21, 21, 21}));
    // What came before stays stored.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
    // The record is named, and the six measured records less the two stored are counted.
    EXPECT_EQ(result.UnreadRecords, 1);
    const QString text = BriselUploadShortfall(result, 6);
    EXPECT_TRUE(text.contains(QStringLiteral("Not transfered measurements: 4"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nRecord 3: no good reply after 3 requests"))) << text.toStdString();
}

// A lost spectrum is milder than a lost measurement: the upload goes on to its end, but the report
// may not call it a success.
TEST_F(BriselUpload, ASpectrumNeverAnsweredIsNamedAndTheReportNoSuccess)
{
    records.remove(7);
    meter.SetResponder([this](const SimulatedBrisel::Request &r) {
        if (r.Command == 21)
            return SimulatedBrisel::Frame(21, 0, r.Address, records.value(r.Address));
        // Just the spectrum of record 2 stays unanswered; its measurement was read before and is
        // stored.
        if (r.Command == 37 && r.Address == 2)
            return QByteArray();
        if (r.Command == 37)
            return SimulatedBrisel::Frame(37, 0, r.Address, spectra.value(r.Address));
        return SimulatedBrisel::Unhandled();
    });
    const BriselUploadResult result = Upload();
    // The end is a regular one, so the loss shows in UnreadSpectra and in the report.
    EXPECT_EQ(result.End, BriselUploadEnd::Unloaded);
    EXPECT_EQ(result.Stored, 5);
    EXPECT_EQ(result.UnreadSpectra, 1);
    const QString report = BriselUploadReport(result, 5, 1);
    EXPECT_FALSE(report.contains(QStringLiteral("Route successfully unloaded!"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("Spectrum of record 2: no good reply after 2 requests."))) << report.toStdString();
}

TEST_F(BriselUpload, ADatabaseErrorStopsWithTheRecordNumberAndTheEndCommand)
{
    // Of the seven records just record 2 has an envelope, so the trigger lets record 1 through and
    // fails in the middle of the next.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON EnvelopeData "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    const BriselUploadResult result = Upload();
    EXPECT_EQ(result.End, BriselUploadEnd::DatabaseError);
    EXPECT_EQ(result.Failed, 1);
    ASSERT_FALSE(result.Problems.isEmpty());
    EXPECT_TRUE(result.Problems.at(0).startsWith(QStringLiteral("Record 2: "))) << result.Problems.at(0).toStdString();
    // The meter is still answering, so it gets its end command, unlike after a communication
    // error.
    EXPECT_EQ(meter.Commands().last(), 25);
    // Record 2 is stored whole or not at all.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {other}), 0);
    // The record stored before the error is kept.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 1);
}

} // namespace
