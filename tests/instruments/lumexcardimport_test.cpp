/*
 * Builds card folders with LumexCardBuilder, unloads them through ImportCardRoute, and compares
 * the transfer statistics and the database rows with values worked out by hand. The fixture
 * prepares the options; a test then writes its card, reads the route entry from it and imports
 * that entry, in this order. The statistics are one record shared by the whole process, so a
 * reference taken after the first unload shows the counts of the next one too. The LumexCardFiles
 * tests need no database: they hand generated or shortened buffers straight to the decoders and
 * the file reader.
 */
#include "instruments/lumex/lumexcardimport.h"

#include "common/rtf.h"
#include "database/machinenotes.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "lumexcardgenerator.h"
#include "lumexcardfixture.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

// The card's measurement files read and stored: counts, rows, the dates and
// speeds time signals and envelopes take from their spectrum, notes of
// codes-only files, and a second unload that finds the measurements stored.

namespace {

// Given to the import as its code lookup. 12 and 5 are the codes MakeCard writes; any other code
// gets an empty name.
QString LumexImportCodeName(qint32 code)
{
    switch (code) {
    case 12: return QStringLiteral("Loose foot");
    case 5: return QStringLiteral("Noise");
    default: return {};
    }
}

// Days since 30 December 1899 with the time as a fraction of the day: 31 January 2024, 09:30:15 is
// 45322 + 34215 / 86400, about 45322.39601. The fraction is a sum of rounded quotients, so dates
// are compared within 1e-9 of a day, less than a tenth of a millisecond.
double LumexImportSerial(int y, int m, int d, int hh, int mm, int ss)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + hh / 24.0 + mm / 1440.0 + ss / 86400.0;
}

// k counts samples, not bytes. Nothing is checked here, so the caller must know that bytes holds
// at least 4 * k + 4 bytes.
float LumexImportSample(const QByteArray &bytes, int k)
{
    return qFromLittleEndian<float>(bytes.constData() + 4 * k);
}

} // namespace

class LumexCardImport : public LumexCardHierarchy
{
protected:
    void SetUp() override
    {
        LumexCardHierarchy::SetUp();
        // A fixed transfer date, one day after the spectra's own date, so that TransDate and
        // MeasDate cannot be mistaken for each other in a stored row.
        options.TransferDate = LumexImportSerial(2024, 2, 1, 12, 0, 0);
        options.CodeName = LumexImportCodeName;
    }

    // Route "Pump A": spectra of H (1,000 Hz), V (200 Hz, unit 8), a direction
    // that no longer exists, codes only on H, a missing file on V and a
    // spectrum of V whose lines are all 0; time signals of H and V; an
    // envelope of H.
    void MakeCard()
    {
        LumexCardBuilder card(folder.path());
        card.AddRoute("Pump A", "PUMPA001", 1, 10);
        LumexCardSpectrumSpec h;
        card.AddSpectrum("Pump A", dirH, "SP000001", LumexCardSpectrum(h));
        LumexCardSpectrumSpec v;
        v.Fmax = 200;
        v.Unit = 8;
        // Times are written as hhmmss in one number: 101500 is 10:15:00, and 93100 below, with its
        // leading zero lost, is 09:31:00.
        v.Time = 101500;
        v.Speed = 12.5f;
        card.AddSpectrum("Pump A", dirV, "SP000002", LumexCardSpectrum(v));
        card.AddSpectrum("Pump A", 999999, "SP000003", LumexCardSpectrum(h));
        LumexCardSpectrumSpec codes;
        // An upper frequency of 0 is what makes this a codes-only file: it brings text for the
        // day's note and no row in Data.
        codes.Fmax = 0;
        codes.Time = 93100;
        codes.Codes = "12 5";
        card.AddSpectrum("Pump A", dirH, "SP000004", LumexCardSpectrum(codes));
        // An empty array enters the record in the card's list but leaves its file missing.
        card.AddSpectrum("Pump A", dirV, "SP000005", QByteArray());
        // Copied from v with a time one minute later, so that it is a measurement of its own and
        // not a second copy of the one at 10:15:00.
        LumexCardSpectrumSpec zero = v;
        zero.Time = 101600;
        zero.Lines.fill(0.0f, 6400);
        card.AddSpectrum("Pump A", dirV, "SP000006", LumexCardSpectrum(zero));
        QVector<float> samples(16384);
        // Sample k is (k % 100) / 10, a pattern that lets a single stored sample be checked by its
        // index: sample 15 is 1.5.
        for (int k = 0; k < samples.size(); ++k)
            samples[k] = float(k % 100) / 10.0f;
        card.AddTimeSignal("Pump A", dirH, "TS000001", LumexCardTimeSignal(1, samples));
        card.AddTimeSignal("Pump A", dirV, "TS000002", LumexCardTimeSignal(1, samples));
        QVector<float> envelope(1024, 0.25f);
        // Two equal peaks, to settle which of them is reported as the highest line.
        envelope[7] = 3.0f;
        envelope[9] = 3.0f;
        card.AddEnvelope("Pump A", dirH, "EN000001", LumexCardEnvelope(1, 2, envelope));
        card.Write();
    }

    // Expects a card with exactly one route. The checks do not stop the test, so value(0) is used:
    // an empty table then gives a default entry instead of an access out of range. Each call reads
    // the card anew and owes nothing to an entry that was imported before.
    LumexCard::CardRouteEntry ReadRoute()
    {
        QList<LumexCard::CardRouteEntry> table;
        EXPECT_EQ(LumexCard::FillRouteStructure(folder.path(), table), 0);
        EXPECT_EQ(table.size(), 1);
        return table.value(0);
    }

    // Notes are looked up under the day of the transfer, not of the measurement. They are stored
    // as RTF, so the text is made plain before it is searched; a day without a note gives an empty
    // string.
    QString DayNote()
    {
        double day = NoteDay(options.TransferDate);
        const auto note = ReadMachineNotes(db, machine, day);
        return note ? RtfToPlainText(*note) : QString();
    }

    LumexCard::CardImportOptions options;
};

TEST_F(LumexCardImport, StoresEachKindAndFindsThemStoredTheSecondTime)
{
    MakeCard();
    LumexCard::CardRouteEntry route = ReadRoute();
    ASSERT_EQ(route.SpectrumCount(), 6);
    ASSERT_TRUE(route.HasTimeSignals());
    ASSERT_TRUE(route.HasEnvelopes());
    // The callback stays in the fixture's options and holds a reference to this list, so the
    // second unload below appends to it as well. The list has to outlive both.
    QList<double> progress;
    options.Progress = [&progress](double fraction, const QString &) { progress << fraction; };
    LumexCard::ImportCardRoute(db, folder.path(), route, options);

    const LumexCard::CardTransferStatisticsRecord &s = LumexCard::CardTransferStatistics();
    // Total counts the records of the route, whatever becomes of them, so the other three need not
    // add up to it: 3 + 0 + 2 = 5 of 6 here.
    EXPECT_EQ(s.Spectra.Total, 6);
    EXPECT_EQ(s.Spectra.Transferred, 3) << "H, V and the codes-only file";
    EXPECT_EQ(s.Spectra.Existing, 0);
    EXPECT_EQ(s.Spectra.NotTransferred, 2) << "the lost direction and the spectrum of zeros";
    EXPECT_EQ(s.TimeSignals.Transferred, 2);
    EXPECT_EQ(s.Envelopes.Transferred, 1);
    EXPECT_EQ(s.Problems.size(), 3) << s.Problems.join(u'\n').toStdString(); // the missing file counts in none
    EXPECT_TRUE(s.Problems.join(u'\n').contains(QStringLiteral("SP000005.TXT")));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 1.0);

    // The rows, as stored.
    const double dateH = LumexImportSerial(2024, 1, 31, 9, 30, 15);
    const double dateV = LumexImportSerial(2024, 1, 31, 10, 15, 0);
    // Expects exactly one row for the direction, which also proves that the codes-only file of H
    // and the spectrum of zeros of V left none. On failure it returns an empty list, so the size
    // assertions after each call must come before any indexing.
    auto row = [this](const char *sql, qint32 direction) {
        const auto rows = db.Select(QLatin1String(sql), {direction});
        EXPECT_TRUE(rows && rows->rows.size() == 1) << sql;
        return rows && !rows->IsEmpty() ? QVariantList(rows->rows.first()) : QVariantList();
    };
    const QVariantList h = row("SELECT MeasDate, TransDate, UnitCode, NoLines, BandWidth, MeasSpeed, BC, "
                               "FreqPeakMaxV FROM Data WHERE DirectionID = ?",
                               dirH);
    ASSERT_EQ(h.size(), 8);
    EXPECT_NEAR(h[0].toDouble(), dateH, 1e-9);
    EXPECT_NEAR(h[1].toDouble(), options.TransferDate, 1e-9);
    EXPECT_EQ(h[2].toInt(), 2);
    EXPECT_EQ(h[3].toInt(), 6400);
    EXPECT_FLOAT_EQ(h[4].toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(h[5].toFloat(), 24.5f);
    EXPECT_FLOAT_EQ(h[6].toFloat(), 0.75f);
    EXPECT_FLOAT_EQ(h[7].toFloat(), 25.0f) << "line 50 at 0.5 Hz";
    const QVariantList v = row("SELECT UnitCode, NoLines, BandWidth FROM Data WHERE DirectionID = ?", dirV);
    ASSERT_EQ(v.size(), 3);
    EXPECT_EQ(v[0].toInt(), 7) << "thou becomes mils";
    // 200 Hz over 6400 lines: 200 / 6400 = 0.03125.
    EXPECT_FLOAT_EQ(v[2].toFloat(), 0.03125f);
    const QVariantList ts = row("SELECT MeasDate, MeasSpeed, BC, NoLines, BandWidth, TimeSignalData FROM "
                                "TimeSignalData WHERE DirectionID = ?",
                                dirH);
    ASSERT_EQ(ts.size(), 6);
    EXPECT_NEAR(ts[0].toDouble(), dateH, 1e-9) << "dated by its spectrum";
    EXPECT_FLOAT_EQ(ts[1].toFloat(), 24.5f);
    EXPECT_FLOAT_EQ(ts[2].toFloat(), 0.75f);
    EXPECT_EQ(ts[3].toInt(), 16384);
    EXPECT_FLOAT_EQ(ts[4].toFloat(), -1.0f);
    // 15 % 100 / 10 = 1.5, found at byte 60: the samples are stored from the first byte on, with
    // no header before them.
    EXPECT_FLOAT_EQ(LumexImportSample(ts[5].toByteArray(), 15), 1.5f);
    // V also has a spectrum of zeros at 10:16:00. The time signal must take the date of the one
    // that was stored, 10:15:00. In the same way H is dated 09:30:15 and not by its codes-only
    // file of 09:31:00.
    EXPECT_NEAR(row("SELECT MeasDate FROM TimeSignalData WHERE DirectionID = ?", dirV).value(0).toDouble(), dateV,
                1e-9);
    const QVariantList en = row("SELECT MeasSpeed, AverageCode, ValuePeakMaxV, FreqPeakMaxV, NoLines FROM "
                                "EnvelopeData WHERE DirectionID = ?",
                                dirH);
    ASSERT_EQ(en.size(), 5);
    EXPECT_FLOAT_EQ(en[0].toFloat(), 24.5f);
    EXPECT_EQ(en[1].toInt(), 2);
    EXPECT_FLOAT_EQ(en[2].toFloat(), 3.0f);
    EXPECT_FLOAT_EQ(en[3].toFloat(), 7.0f) << "two equal highest lines give the lower";
    EXPECT_TRUE(DayNote().contains(QStringLiteral("Loose foot")));
    EXPECT_TRUE(DayNote().contains(QStringLiteral("Noise")));

    // The card read again and unloaded again: every stored measurement is
    // found stored, the codes-only file counts as transferred but its codes,
    // in the day's note already, are not added twice. A time signal and an
    // envelope deleted meanwhile come back with the speed (the time signal
    // the BC too) of their spectrum found stored.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData WHERE DirectionID = ?"), {dirH}));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM EnvelopeData WHERE DirectionID = ?"), {dirH}));
    // A fresh entry from the card, so whatever the second unload knows about the stored spectra
    // has to come from the database.
    LumexCard::CardRouteEntry again = ReadRoute();
    LumexCard::ImportCardRoute(db, folder.path(), again, options);
    EXPECT_EQ(s.Spectra.Transferred, 1) << "the codes-only file";
    // The counts start again with each unload: Transferred fell from 3 to 1 instead of growing to
    // 4. H and V are now the two existing ones, and the lost direction and the zeros fail as
    // before.
    EXPECT_EQ(s.Spectra.Existing, 2);
    EXPECT_EQ(s.Spectra.NotTransferred, 2);
    EXPECT_EQ(s.TimeSignals.Transferred, 1);
    EXPECT_EQ(s.TimeSignals.Existing, 1);
    EXPECT_EQ(s.Envelopes.Transferred, 1);
    EXPECT_EQ(DayNote().count(QStringLiteral("Loose foot")), 1);
    EXPECT_EQ(DayNote().count(QStringLiteral("Noise")), 1);
    const QVariantList back = row("SELECT MeasDate, MeasSpeed, BC FROM TimeSignalData WHERE DirectionID = ?", dirH);
    ASSERT_EQ(back.size(), 3);
    EXPECT_NEAR(back[0].toDouble(), dateH, 1e-9);
    EXPECT_FLOAT_EQ(back[1].toFloat(), 24.5f);
    EXPECT_FLOAT_EQ(back[2].toFloat(), 0.75f);
    const QVariantList envelopeBack = row("SELECT MeasDate, MeasSpeed, BC FROM EnvelopeData WHERE DirectionID = ?", dirH);
    ASSERT_EQ(envelopeBack.size(), 3);
    EXPECT_NEAR(envelopeBack[0].toDouble(), dateH, 1e-9);
    EXPECT_FLOAT_EQ(envelopeBack[1].toFloat(), 24.5f);
    EXPECT_FLOAT_EQ(envelopeBack[2].toFloat(), 0.0f);
    // Counted over the whole table, since the checks by direction would not notice a row stored
    // under the lost direction 999999.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
}

TEST_F(LumexCardImport, ARouteWithoutTimeSignalsZeroesTheirCountsAndTheCardStaysAsItWas)
{
    // Counts left by an earlier unload, set by hand. A route without time signals must clear them,
    // or they would be reported as its own.
    LumexCard::CardTransferStatistics().TimeSignals = {5, 4, 3, 2};
    LumexCardBuilder card(folder.path());
    card.AddRoute("Fan", "FAN00001", 1, 3);
    LumexCardSpectrumSpec h;
    card.AddSpectrum("Fan", dirH, "SP000001", LumexCardSpectrum(h));
    card.Write();
    // A read-only copy.
    QMap<QString, QByteArray> before;
    QStringList paths;
    for (QDirIterator it(folder.path(), QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
        paths << it.next();
    // The paths were all collected first, so no permission changes while the iterator is still
    // walking the folders.
    for (const QString &path : paths) {
        QFile file(path);
        // A folder cannot be opened as a file, so only files get a checksum.
        if (file.open(QIODevice::ReadOnly))
            before[path] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        // Folders keep their execute permission, without which the files in them could not be
        // reached. With write permission gone, the import must manage by reading alone.
        QFile::setPermissions(path, QFileInfo(path).isDir() ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                            : QFileDevice::ReadOwner);
    }
    LumexCard::CardRouteEntry route = ReadRoute();
    LumexCard::ImportCardRoute(db, folder.path(), route, options);
    const LumexCard::CardTransferStatisticsRecord &s = LumexCard::CardTransferStatistics();
    EXPECT_EQ(s.Spectra.Transferred, 1);
    EXPECT_EQ(s.TimeSignals.Total, 0);
    EXPECT_EQ(s.TimeSignals.Transferred, 0);
    EXPECT_EQ(s.TimeSignals.NotTransferred, 0);
    for (const QString &path : paths) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before.value(path))
                << path.toStdString();
        }
        // Write permission is given back so that the temporary folder can be removed at the end.
        // The checks above only record failures and do not leave the test, so this loop is reached
        // even when one of them fails.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(LumexCardImport, SpectraWhoseDirectionsFailedDateNothing)
{
    LumexCardBuilder card(folder.path());
    card.AddRoute("Mill", "MILL0001", 1, 3);
    card.AddSpectrum("Mill", dirH, "SP000001", QByteArray()); // missing
    // The envelope file itself is present; what it lacks is a date, since the only spectrum of its
    // direction has no file. It is counted as not transferred and no row is made for it.
    card.AddEnvelope("Mill", dirH, "EN000001", LumexCardEnvelope(1, 0, {1.0f}));
    card.Write();
    LumexCard::CardRouteEntry route = ReadRoute();
    LumexCard::ImportCardRoute(db, folder.path(), route, options);
    const LumexCard::CardTransferStatisticsRecord &s = LumexCard::CardTransferStatistics();
    EXPECT_EQ(s.Spectra.Total, 1);
    EXPECT_EQ(s.Spectra.Transferred + s.Spectra.Existing + s.Spectra.NotTransferred, 0);
    EXPECT_EQ(s.Envelopes.NotTransferred, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")), 0);
}

// The measurement database lies on a disk that is full when the card is
// unloaded.
class LumexCardImportOnAFullDisk : public LumexCardImport
{
protected:
    void SetUp() override
    {
        // SQLite ties a connection to its file system layer when the connection is opened, so this
        // must come before the base SetUp, which has the database open by the time it returns.
        InstallFullDiskVfs();
        LumexCardImport::SetUp();
    }
};

// No item of the card is stored, no day note made, and each item names the
// full disk.
TEST_F(LumexCardImportOnAFullDisk, AnUnloadOntoAFullDiskStoresNothing)
{
    MakeCard();
    LumexCard::CardRouteEntry route = ReadRoute();
    const QString before = DatabaseContent(db);
    // With 0 bytes the disk is full from the start. With 6000 a write may get some way before it
    // is refused, so whatever was begun has to be undone for the content to stay equal.
    for (qint64 freeBytes : {qint64(0), qint64(6000)}) {
        SCOPED_TRACE(freeBytes);
        LumexCard::CardTransferStatistics() = {};
        DiskFull disk(freeBytes);
        LumexCard::ImportCardRoute(db, folder.path(), route, options);
        const LumexCard::CardTransferStatisticsRecord &s = LumexCard::CardTransferStatistics();
        EXPECT_EQ(s.Spectra.Transferred + s.TimeSignals.Transferred + s.Envelopes.Transferred, 0);
        // Every spectrum file read, the codes-only one whose note could not
        // be written included, counts as not transferred.
        EXPECT_EQ(s.Spectra.NotTransferred, 5);
        EXPECT_TRUE(s.Problems.join(u'\n').contains(QStringLiteral("full"))) << s.Problems.join(u'\n').toStdString();
        // Shows that the disk really turned writes away; without this the checks could pass for an
        // unrelated reason.
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(DatabaseContent(db), before);
    }
}

TEST(LumexCardFiles, SpectrumFieldsLineRuleAndCodes)
{
    struct Case
    {
        float fmax;
        bool namedList;
        qint32 lines;
        float spacing;
    };
    // Without the named list the result has 6400 lines, though the file says 100. The spacing
    // follows ranges: 1000 Hz shares that of 3200 Hz, 3200 / 6400 = 0.5, and 16000 Hz gets 16000 /
    // 6400 = 2.5. Values outside, 16001 and -5, come out at 0.5 too. With the named list, 200 Hz
    // keeps the file's line count and gets 0.125.
    const Case cases[] = {
        {1000, false, 6400, 0.5f}, {3200, false, 6400, 0.5f},   {16000, false, 6400, 2.5f},
        {16001, false, 6400, 0.5f}, {-5, false, 6400, 0.5f},    {200, false, 6400, 0.03125f},
        {200, true, 100, 0.125f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmax);
        LumexCardSpectrumSpec s;
        s.Fmax = c.fmax;
        s.LineCount = 100;
        // The decoders are given what ReadCardMeasurementFile returns: the file's bytes and one 0
        // byte after them.
        QByteArray buffer = LumexCardSpectrum(s) + QByteArray(1, '\0');
        DecodeResult<LumexCard::CardSpectrum> read = LumexCard::DecodeCardSpectrum(buffer, 1.0, c.namedList);
        ASSERT_TRUE(read.IsDecoded()) << read.RefusedReason.toStdString();
        EXPECT_EQ(read.Records.first().Record.NoLines, c.lines);
        EXPECT_FLOAT_EQ(read.Records.first().Record.BandWidth, c.spacing);
        // One value more than there are lines, four bytes each, and a closing byte: 6401 * 4 + 1 =
        // 25605 for 6400 lines, 101 * 4 + 1 = 405 for 100.
        EXPECT_EQ(read.Records.first().Record.SpecData.size(), (c.lines + 1) * 4 + 1);
    }

    // Codes read from byte 99 down; a date of six digits fails the file; a time
    // of five digits is before ten o'clock.
    LumexCardSpectrumSpec codes;
    codes.Fmax = 0;
    codes.Codes = "125";
    QByteArray buffer = LumexCardSpectrum(codes) + QByteArray(1, '\0');
    EXPECT_EQ(LumexCard::CardInspectionCodes(buffer).value_or(QString()), QStringLiteral("125"));
    DecodeResult<LumexCard::CardSpectrum> read = LumexCard::DecodeCardSpectrum(buffer, 1.0, false);
    ASSERT_TRUE(read.IsDecoded());
    EXPECT_TRUE(read.Records.first().CodesOnly);
    EXPECT_NEAR(read.Records.first().Record.MeasDate, LumexImportSerial(2024, 1, 31, 9, 30, 15), 1e-9);
    // 99 bytes end at index 98, so byte 99, where the reading starts, is not there. The result is
    // then no value at all, which differs from an empty text.
    EXPECT_FALSE(LumexCard::CardInspectionCodes(buffer.left(99)).has_value());
    // The collector's own characters, whatever this system's locale.
    LumexCardSpectrumSpec accented = codes;
    // The literal is split after B0 because the C that follows is a hexadecimal digit and would be
    // taken into the escape.
    accented.Codes = "12 \xB0" "C \xE9t\xE9";
    EXPECT_EQ(LumexCard::CardInspectionCodes(LumexCardSpectrum(accented) + QByteArray(1, '\0')).value_or(QString()),
              QStringLiteral("12 \u00B0C \u00E9t\u00E9"));
    codes.Date = 202401;
    buffer = LumexCardSpectrum(codes) + QByteArray(1, '\0');
    EXPECT_TRUE(LumexCard::DecodeCardSpectrum(buffer, 1.0, false).IsRefused());
    QByteArray shortHeader = LumexCardSpectrum(LumexCardSpectrumSpec{}).left(20);
    EXPECT_TRUE(LumexCard::DecodeCardSpectrum(shortHeader, 1.0, false).IsRefused());

    // Lines the file does not hold: read, not stored.
    LumexCardSpectrumSpec cut;
    // Ten lines where the header promises 6400. The file still decodes, and the caller learns from
    // TooShort that it must not be stored.
    cut.Lines.fill(1.0f, 10);
    buffer = LumexCardSpectrum(cut) + QByteArray(1, '\0');
    read = LumexCard::DecodeCardSpectrum(buffer, 1.0, false);
    ASSERT_TRUE(read.IsDecoded());
    EXPECT_TRUE(read.Records.first().TooShort);

    // An out-of-range unit fails the file.
    LumexCardSpectrumSpec wide;
    wide.Unit = 40000;
    buffer = LumexCardSpectrum(wide) + QByteArray(1, '\0');
    EXPECT_TRUE(LumexCard::DecodeCardSpectrum(buffer, 1.0, false).IsRefused());
}

TEST(LumexCardFiles, TimeSignalsAndEnvelopesFromShortFiles)
{
    QVector<float> samples(16384, 2.0f);
    // The cut falls inside the samples. Those before it keep their 2.0, those after it read as 0,
    // and the record still has its full length of 16384 * 4 + 1 = 65537 bytes. Sample 238, next to
    // the cut, is not checked.
    QByteArray file = LumexCardTimeSignal(1, samples).left(999) + QByteArray(1, '\0');
    DecodeResult<MeasurementRecord> ts = LumexCard::DecodeCardTimeSignal(file, 2.0, 3.0, 10.0f, 0.5f);
    ASSERT_TRUE(ts.IsDecoded());
    const QByteArray &bytes = ts.Records.first().SpecData;
    EXPECT_EQ(bytes.size(), 65537);
    EXPECT_FLOAT_EQ(LumexImportSample(bytes, 237), 2.0f);
    EXPECT_EQ(LumexImportSample(bytes, 239), 0.0f);
    EXPECT_EQ(ts.Records.first().FlagByte, -1);
    EXPECT_TRUE(LumexCard::DecodeCardTimeSignal(file.left(35), 2.0, 3.0, 0, 0).IsRefused());

    DecodeResult<MeasurementRecord> en =
        LumexCard::DecodeCardEnvelope(LumexCardEnvelope(1, 0, QVector<float>(1024, -1.0f)) + QByteArray(1, '\0'), 2.0,
                                      3.0, 0);
    ASSERT_TRUE(en.IsDecoded());
    // With every line at -1 no line rises above 0, so the peak stays 0 at frequency 0 and does not
    // become -1.
    EXPECT_EQ(en.Records.first().ValuePeakMaxV, 0.0f);
    EXPECT_EQ(en.Records.first().FreqPeakMaxV, 0.0f);
    // The root of the sum of squares, not divided by the number of lines: the square root of 1024
    // * 1 is 32.
    EXPECT_FLOAT_EQ(en.Records.first().TotalRMSA, 32.0f);
    EXPECT_EQ(en.Records.first().SpecData.size(), 4097);
    EXPECT_TRUE(LumexCard::DecodeCardEnvelope(LumexCardEnvelope(1, 300, {}), 2.0, 3.0, 0).IsRefused());
}

TEST(LumexCardFiles, FilesAreReadWholeOnlyWithinTheirFolderAndSize)
{
    QTemporaryDir card;
    QDir(card.path()).mkpath(QStringLiteral("ROUTEDAT"));
    QFile big(card.filePath(QStringLiteral("ROUTEDAT/BIG00001.TXT")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte above the limit, the smallest size that must be refused.
    big.resize(LumexCard::kMaxCardFileBytes + 1);
    big.close();
    QFile small(card.filePath(QStringLiteral("ROUTEDAT/sp000001.txt")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("abc");
    small.close();
    // This file lies beside ROUTEDAT and does exist, so the refusal of "../x.TXT" is owed to its
    // path and not to a missing file.
    QFile outside(card.filePath(QStringLiteral("x.TXT")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("abc");
    outside.close();

    const auto read = [&card](const char *name) {
        return LumexCard::ReadCardMeasurementFile(card.path(), LumexCard::kSpectrumFolder, QLatin1String(name));
    };
    EXPECT_TRUE(read("BIG00001.TXT").RefusedReason.contains(QStringLiteral("too large")));
    EXPECT_TRUE(read("../x.TXT").IsRefused());
    EXPECT_TRUE(read("MISSING1.TXT").RefusedReason.contains(QStringLiteral("missing")));
    const DecodeResult<QByteArray> found = read("SP000001.TXT"); // written in lower case
    ASSERT_TRUE(found.IsDecoded());
    // The length 4 takes in the literal's own closing 0.
    EXPECT_EQ(found.Records.first(), QByteArray("abc", 4)) << "the file and one 0 byte";
}
