/*
 * Drives whole transfers, from listing to database, against a simulated balancer. A test places
 * files in the simulator under a type letter, ListPXFiles turns them into rows with prefixed keys,
 * and Transfer hands one row to TransferPXEntry, which fetches over the link and writes to the
 * fixture's database. Results are checked by the outcome's End value and message, by the rows in
 * the tables and by the commands the simulator received. Other tests stop the port, refuse a write
 * or limit the disk space, and expect the failed entry to leave nothing behind.
 */
#include "database/machinenotes.h"
#include "instruments/pendix/pendixformats.h"
#include "instruments/pendix/pendixlink.h"
#include "instruments/pendix/pendixtransfer.h"
#include "instruments/serial/instrumentseriallink.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "simulatedpendix.h"
#include "tests/database/measurement_fixture.h"

#include "common/rtf.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

const QString kPendixtransferRotor = QStringLiteral("ROTOR3 2009-11-30 23:59:59");

// A measurement database and the simulated balancer on a pseudo-terminal.
class PendixTransfer : public MeasurementDb
{
protected:
    // The base class comes first because it sets up the database, and the simulator is started
    // before the port opens its device. A failed ASSERT here keeps the test body from running,
    // while TearDown still runs.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        ASSERT_FALSE(pendix.DevicePath().isEmpty());
        pendix.Start();
        ASSERT_TRUE(port.Open(pendix.DevicePath(), QStringLiteral("57600,N,8,1"))) << port.ErrorText().toStdString();
    }
    // Undone in reverse order: the port is closed before the simulator at its other end stops.
    void TearDown() override
    {
        port.Close();
        pendix.Stop();
        MeasurementDb::TearDown();
    }

    // The pointer leads into listing.Rows, so the listing has to outlive it. Null means that no
    // row has the key.
    const MeasurementListItem *Find(const PXListing &listing, const QString &key)
    {
        for (const MeasurementListItem &row : listing.Rows) {
            if (row.Key == key)
                return &row;
        }
        return nullptr;
    }

    PXTransferOutcome Transfer(const PXListing &listing, const QString &key, qint32 target, int kind)
    {
        // The request is filled from the listed row: sub-item 2 is the file's length as text, and
        // sub-item 7 says whether a time signal exists. The target is a direction, except for a
        // balancing report (kind 1), which goes to a machine.
        const MeasurementListItem *row = Find(listing, key);
        // ASSERT_NE cannot be used in a function that returns a value, so the check is an EXPECT
        // followed by an early return.
        EXPECT_NE(row, nullptr) << key.toStdString();
        if (row == nullptr)
            return {};
        PXTransferRequest request;
        request.Key = key;
        request.TargetId = target;
        request.CollectorKind = kind;
        request.DataLength = row->SubItems.value(2).toLongLong();
        request.HasTimeSignal = row->SubItems.value(7) == QStringLiteral("Yes");
        // Noon of day 45000, a fixed value that a test can read back from the table.
        request.TransDate = 45000.5;
        return TransferPXEntry(link, db, request);
    }

    // A query that yields no value gives -1, so a failing statement cannot pass for an expected
    // count of 0.
    qint64 Count(const QString &sql, const QVariantList &values = {})
    {
        return db.SelectValue(sql, values).value_or(QVariant(-1)).toLongLong();
    }

    SimulatedPendix pendix;
    InstrumentSerialLink port;
    // Built from port, so port has to be declared before it: members are constructed in this order
    // and destroyed in reverse. Setting port.StopRequested therefore stops a fetch made through
    // link.
    PendixLink link{port};
};

// The first channel repeats 1 to 5 and the second the doubled values 2 to 10, so neither has an
// empty line and the two differ on every line.
QByteArray TwoChannelSpectrum()
{
    return SimulatedPendix::SpectrumFile(2, 3200, 0, 2, 2, 1.5f, 2.5f, 24.5f,
                                         [](int channel, int line) { return float(channel + 1) * (line % 5 + 1); });
}

} // namespace

TEST_F(PendixTransfer, TheLinkReadsVersionDirectoryAndHeaders)
{
    QString version;
    ASSERT_TRUE(link.PXAttn(8));
    ASSERT_TRUE(link.GetPXVersion(version));
    EXPECT_EQ(version, QStringLiteral("1.02.03"));

    pendix.AddFile('F', kPendixtransferRotor, TwoChannelSpectrum());
    pendix.SetDirectoryText('F', (kPendixtransferRotor + QStringLiteral("\r\n>junk\r\n")).toLatin1());
    ASSERT_TRUE(link.SetPXMode(QStringLiteral("MT")));
    ASSERT_TRUE(link.SetPXType(QStringLiteral("TF")));
    QString directory;
    ASSERT_TRUE(link.GetPXDirectory(directory));
    EXPECT_EQ(directory, kPendixtransferRotor + QStringLiteral("\r\n")); // only what came before the first prompt

    QByteArray header;
    ASSERT_TRUE(link.GetPXFileInfoSB(kPendixtransferRotor, header));
    EXPECT_GE(header.size(), 50);
    EXPECT_EQ(ReadPXFileHeader(header)->ChannelCount, 2);
    // The get command names the file by its whole line and ends with NUL.
    EXPECT_TRUE(pendix.Commands().contains((QStringLiteral("G") + kPendixtransferRotor).toLatin1()));
    // The check before this one finds the command's text; this one finds the NUL right behind it
    // in the raw bytes.
    EXPECT_TRUE(pendix.ReceivedBytes().contains((QStringLiteral("G") + kPendixtransferRotor).toLatin1() + '\0'));
}

TEST_F(PendixTransfer, TwoChannelsGoToOneDirectionOneSecondApartWithTheirTimeSignals)
{
    pendix.AddFile('F', kPendixtransferRotor, TwoChannelSpectrum());
    // Filed under the same line as the spectrum but with type T. This pairing is what makes
    // sub-item 7 say Yes.
    pendix.AddFile('T', kPendixtransferRotor, SimulatedPendix::TimeSignalFile(24.0f, 2, 8, 0.5f, 0.7f, [](int i) { return float(i); }));
    const PXListing listing = ListPXFiles(link, PXCollector::Spectra);
    ASSERT_TRUE(listing.Answered);
    // One file with two channels becomes two rows, told apart by the prefixes M1 and M2. It is an
    // ASSERT because the rows are indexed next.
    ASSERT_EQ(listing.Rows.size(), 2);
    EXPECT_EQ(listing.Rows[0].Key, QStringLiteral("M1") + kPendixtransferRotor);
    EXPECT_EQ(listing.Rows[1].Key, QStringLiteral("M2") + kPendixtransferRotor);
    EXPECT_EQ(listing.Rows[0].SubItems[2], QStringLiteral("25647"));
    EXPECT_EQ(listing.Rows[1].SubItems[1], QStringLiteral("2/2"));
    EXPECT_EQ(listing.Rows[0].SubItems[6], QStringLiteral("3200")); // MaxFreq 0 shows 3200
    EXPECT_EQ(listing.Rows[1].SubItems[7], QStringLiteral("Yes"));

    // Both channels have the same date in the instrument, so the second is stored one second later
    // to keep the two apart in the direction. Here that second also crosses midnight into
    // December.
    EXPECT_EQ(Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, direction, 0).End, PXTransferEnd::Stored);
    const PXTransferOutcome second = Transfer(listing, QStringLiteral("M2") + kPendixtransferRotor, direction, 0);
    EXPECT_EQ(second.End, PXTransferEnd::Stored) << second.Message.toStdString();
    EXPECT_EQ(second.SpectraStored, 1);

    // FlagByte 0 leaves out coast-downs, which share this table with a flag of 1. Sorting by date
    // puts the first channel in row 0.
    const auto rows = db.Select(QStringLiteral("SELECT MeasDate, NoLines, BandWidth, TransDate FROM Data "
                                               "WHERE DirectionID = ? AND FlagByte = 0 ORDER BY MeasDate"),
                                {direction});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->rows.size(), 2);
    const double first = *PXEntryDate(QStringLiteral("2009-11-30 23:59:59"), 0);
    EXPECT_NEAR(rows->rows[0][0].toDouble(), first, 1e-9);
    EXPECT_NEAR(rows->rows[1][0].toDouble() - first, 1.0 / 86400.0, 1e-9); // 2009-12-01 00:00:00
    EXPECT_EQ(rows->rows[0][1].toInt(), 3200);
    EXPECT_FLOAT_EQ(rows->rows[0][2].toFloat(), 1.0f);
    EXPECT_NEAR(rows->rows[0][3].toDouble(), 45000.5, 1e-9);

    const auto timeSignals = db.Select(QStringLiteral("SELECT MeasDate, NoLines, UnitCode, length(TimeSignalData) "
                                                  "FROM TimeSignalData WHERE DirectionID = ? ORDER BY MeasDate"),
                                   {direction});
    ASSERT_TRUE(timeSignals);
    ASSERT_EQ(timeSignals->rows.size(), 2);
    // Doubles of this size are about 7e-12 apart, so this tolerance asks for the identical value:
    // a time signal carries exactly the date of its spectrum.
    EXPECT_NEAR(timeSignals->rows[1][0].toDouble(), rows->rows[1][0].toDouble(), 1e-12);
    EXPECT_EQ(timeSignals->rows[0][1].toInt(), 16384);
    EXPECT_EQ(timeSignals->rows[1][2].toInt(), 8); // channel 2's unit, kept as 8
    EXPECT_EQ(timeSignals->rows[0][3].toInt(), 65537);

    // A repeat is refused before anything is fetched; another direction takes it.
    const qsizetype gets = pendix.FileCommands().size();
    EXPECT_EQ(Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, direction, 0).End, PXTransferEnd::Duplicate);
    // An unchanged count shows that the duplicate was recognised without asking the instrument for
    // the file.
    EXPECT_EQ(pendix.FileCommands().size(), gets);
    EXPECT_EQ(Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, other, 0).End, PXTransferEnd::Stored);
}

TEST_F(PendixTransfer, CoastDownEnvelopeAndBalancingReport)
{
    const QString coast = QStringLiteral("RUN 2011-05-06 07:08:09");
    const QString envelope = QStringLiteral("ENV 2011-05-06 07:08:10");
    const QString report = QStringLiteral("BAL 2011-05-06 07:08:11");
    pendix.AddFile('U', coast, SimulatedPendix::CoastDownFile(1, 2, 2, {{10, 1, 5}, {20, 2, 6}}));
    std::vector<float> lines(1024, 0.5f);
    lines[100] = 3.0f;
    pendix.AddFile('E', envelope, SimulatedPendix::EnvelopeFile(1, 4, 30.0f, lines));
    // The text contains RTF braces and control words. Written into the note unescaped, they would
    // be taken as commands by ReadRtf and be missing from the plain text.
    const QString text = QStringLiteral("{\\rtf1 Plane 1} \\par weight {12 g}");
    pendix.AddFile('B', report, text.toLatin1());

    const PXListing coastList = ListPXFiles(link, PXCollector::CoastDown);
    EXPECT_EQ(Transfer(coastList, QStringLiteral("CU") + coast, direction, 2).End, PXTransferEnd::Stored);
    // A coast-down goes into the same table as the spectra, marked by FlagByte 1. Its NoLines
    // counts the points, 2 here, and speed and overall stay 0.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ? AND FlagByte = 1 AND NoLines = 2 "
                                   "AND MeasSpeed = 0 AND TotalRMSV = 0"),
                    {direction}),
              1);

    const PXListing envelopeList = ListPXFiles(link, PXCollector::Envelope);
    const PXTransferOutcome env = Transfer(envelopeList, QStringLiteral("EU") + envelope, direction, 3);
    EXPECT_EQ(env.End, PXTransferEnd::Stored);
    EXPECT_EQ(env.EnvelopesStored, 1);
    const auto envRow = db.Select(QStringLiteral("SELECT ValuePeakMaxV, FreqPeakMaxV, NoLines FROM EnvelopeData "
                                                 "WHERE DirectionID = ?"),
                                  {direction});
    ASSERT_TRUE(envRow);
    ASSERT_EQ(envRow->rows.size(), 1);
    EXPECT_FLOAT_EQ(envRow->rows[0][0].toFloat(), 3.0f);
    EXPECT_FLOAT_EQ(envRow->rows[0][1].toFloat(), 100.0f);

    const PXListing reports = ListPXFiles(link, PXCollector::Balancing);
    ASSERT_EQ(reports.Rows.size(), 1);
    // A report is listed with length 0, so Transfer passes on a DataLength of 0 and the size says
    // nothing about where the text ends.
    EXPECT_EQ(reports.Rows[0].SubItems[2], QStringLiteral("0"));
    // The target is the machine and not a direction, because a report is added to the machine's
    // note for its day.
    EXPECT_EQ(Transfer(reports, QStringLiteral("BA") + report, machine, 1).End, PXTransferEnd::Stored);
    double day = *PXEntryDate(QStringLiteral("2011-05-06 07:08:11"), 0);
    const auto note = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(note);
    QTextDocument shown;
    // The note is rendered before it is compared, so the check covers the text a reader sees,
    // however its characters were escaped.
    ReadRtf(shown, *note);
    // The report's braces and backslashes are text of the note, not commands.
    EXPECT_TRUE(shown.toPlainText().contains(text)) << shown.toPlainText().toStdString();
}

TEST_F(PendixTransfer, BadFilesAndRefusedWritesStoreNothingOfTheEntry)
{
    pendix.AddFile('F', kPendixtransferRotor, TwoChannelSpectrum());
    const PXListing listing = ListPXFiles(link, PXCollector::Spectra);
    ASSERT_EQ(listing.Rows.size(), 2);
    // No T file was added, so the requests below ask for no time signal, and only the spectrum and
    // its note are at stake.
    EXPECT_EQ(listing.Rows[0].SubItems[7], QStringLiteral("No"));

    // A direction that does not exist: the writer refuses, nothing stays.
    const PXTransferOutcome refused = Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, 987654, 0);
    EXPECT_EQ(refused.End, PXTransferEnd::NotStored);
    EXPECT_TRUE(refused.Message.contains(QStringLiteral("ROTOR3")));
    EXPECT_EQ(refused.SpectraStored, 0);
    // Counted over the whole table, so a row under any direction would show. As nothing stayed,
    // the same key can be tried again below without ending as a duplicate.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 0);

    // The day's note cannot be written (a full disk): the entry's measurement
    // goes back with it, and the message does not say it was stored.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER DiskFull BEFORE INSERT ON NotePad BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")));
    // The trigger aborts the insert into NotePad but not the one into Data. An empty Data table
    // afterwards shows that the two writes are undone together.
    const PXTransferOutcome full = Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, direction, 0);
    EXPECT_EQ(full.End, PXTransferEnd::NotStored);
    EXPECT_TRUE(full.Message.contains(QStringLiteral("disk is full"))) << full.Message.toStdString();
    EXPECT_FALSE(full.Message.contains(QStringLiteral("was stored"))) << full.Message.toStdString();
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 0);
    // Dropped so that the note can be written again and the next failure belongs to the stopped
    // fetch.
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TRIGGER DiskFull")));

    // The transfer is stopped while the file arrives: the fetch fails and names it.
    pendix.SetSendLimit(1000);
    // A fraction above 0 means that part of the file is in. The stop is raised from inside the
    // transfer, because the test itself is held up in Transfer until that returns.
    link.Progress = [this](float fraction) {
        if (fraction > 0)
            port.StopRequested = true;
    };
    const PXTransferOutcome cut = Transfer(listing, QStringLiteral("M1") + kPendixtransferRotor, direction, 0);
    // FetchFailed and not NotStored: the entry ended while the file was being fetched, before
    // there was a record to write.
    EXPECT_EQ(cut.End, PXTransferEnd::FetchFailed);
    EXPECT_TRUE(cut.Message.contains(QStringLiteral("ROTOR3")));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 0);
}

// A transfer that ended between a spectrum and its time signal (a fetch
// that failed, the program ended) leaves the direction with the spectrum
// alone: the next transfer of the entry fetches the spectrum's header and the
// time signal and stores the time signal as an uninterrupted one would; once
// both are there the entry is a duplicate, nothing fetched.
TEST_F(PendixTransfer, ASpectrumStoredWithoutItsTimeSignalHasItFetchedByTheNextTransfer)
{
    struct Case
    {
        const char *what;
        QString line;
        qint32 linesSetting;
        // A setting of 3200 stores the time signal with 16384 lines, 1600 with 1024. The setting
        // comes from the spectrum's header, which is why the header is fetched again even when the
        // spectrum is already stored.
        qint32 noLines; // of the time signal
    };
    const Case cases[] = {
        {"long layout", QStringLiteral("ROTOR3 2009-11-30 23:59:59"), 3200, 16384},
        {"short layout", QStringLiteral("ROTOR4 2009-12-02 10:00:00"), 1600, 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pendix.AddFile('F', c.line,
                       SimulatedPendix::SpectrumFile(2, c.linesSetting, 0, 2, 2, 1.5f, 2.5f, 24.5f,
                                                     [](int channel, int line) { return float(channel + 1 + line % 5); }));
        pendix.AddFile('T', c.line, SimulatedPendix::TimeSignalFile(24.0f, 2, 8, 0.5f, 0.7f, [](int i) { return float(i % 9); }));
        const PXListing listing = ListPXFiles(link, PXCollector::Spectra);
        const QString key = QStringLiteral("M2") + c.line;
        // The last 19 characters of the line are its date, and the second channel adds one second:
        // midnight of 2009-12-01 in the first case, 10:00:01 in the second.
        const double date = *PXEntryDate(c.line.right(19), 1);
        const PXTransferOutcome whole = Transfer(listing, key, direction, 0);
        ASSERT_EQ(whole.End, PXTransferEnd::Stored) << whole.Message.toStdString();
        const QString timeSignal = QStringLiteral("SELECT MeasDate, NoLines, UnitCode, BC, MeasSpeed, TimeSignalData "
                                                  "FROM TimeSignalData WHERE DirectionID = ? AND abs(MeasDate - ?) < 1e-9");
        const auto uninterrupted = db.Select(timeSignal, {direction, date});
        ASSERT_TRUE(uninterrupted && uninterrupted->rows.size() == 1);
        EXPECT_EQ(uninterrupted->rows[0][1].toInt(), c.noLines);
        const auto spectrum = db.Select(QStringLiteral("SELECT DataID, TransDate FROM Data WHERE DirectionID = ?"),
                                        {direction});
        ASSERT_TRUE(spectrum);

        // The state such an end leaves.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData WHERE DirectionID = ?"), {direction}));
        // The simulator's command list grows over the whole test, so only the difference from this
        // count is meaningful.
        const qsizetype gets = pendix.FileCommands().size();
        const PXTransferOutcome again = Transfer(listing, key, direction, 0);
        EXPECT_EQ(again.End, PXTransferEnd::Stored) << again.Message.toStdString();
        // End says Stored because the time signal was written, while SpectraStored counts spectra
        // only.
        EXPECT_EQ(again.SpectraStored, 0);
        EXPECT_EQ(pendix.FileCommands().size() - gets, 2) << "the spectrum's header and the time signal";
        const auto back = db.Select(timeSignal, {direction, date});
        ASSERT_TRUE(back && back->rows.size() == 1);
        // The whole row is compared, samples included, so a layout chosen wrongly would show in
        // NoLines and in the block.
        EXPECT_EQ(back->rows[0], uninterrupted->rows[0]);
        // The query is not narrowed by date, so a second spectrum in the direction would show as
        // an extra row.
        const auto spectrumAfter = db.Select(QStringLiteral("SELECT DataID, TransDate FROM Data WHERE DirectionID = ?"),
                                             {direction});
        ASSERT_TRUE(spectrumAfter);
        EXPECT_EQ(spectrumAfter->rows, spectrum->rows) << "the spectrum is neither fetched nor stored again";

        const qsizetype before = pendix.FileCommands().size();
        EXPECT_EQ(Transfer(listing, key, direction, 0).End, PXTransferEnd::Duplicate);
        EXPECT_EQ(pendix.FileCommands().size(), before);
        // The next case reads the spectra by direction alone, so it has to start with empty
        // tables.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData")));
    }
}

TEST_F(PendixTransfer, AStoppedFetchFailsAndHandsBackNothing)
{
    // The same line is filed under three types, and each fetch function asks for its own.
    pendix.AddFile('F', kPendixtransferRotor, TwoChannelSpectrum());
    pendix.AddFile('U', kPendixtransferRotor, SimulatedPendix::CoastDownFile(1, 2, 2, {{10, 1, 5}}));
    pendix.AddFile('T', kPendixtransferRotor, SimulatedPendix::TimeSignalFile(24.0f, 2, 8, 0.5f, 0.7f, [](int i) { return float(i); }));
    pendix.SetSendLimit(100);
    // The user presses Escape once the first bytes are in.
    link.Progress = [this](float fraction) {
        if (fraction > 0)
            port.StopRequested = true;
    };
    struct Case
    {
        const char *what;
        std::function<bool(QByteArray &)> fetch;
    };
    const Case cases[] = {
        {"spectrum", [this](QByteArray &d) { return link.GetPXFileSB(kPendixtransferRotor, d, 25648); }},
        {"coast-down", [this](QByteArray &d) { return link.GetPXFileCD(kPendixtransferRotor, d, 1000); }},
        {"time signal",
         [this](QByteArray &d) { return link.GetPXFileTT(kPendixtransferRotor, d, kPXTimeSignalFileBytes); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A marker text shows both a cleared array and a partly filled one. The rule for callers:
        // when a fetch returns false, their data is as it was before.
        QByteArray data("untouched");
        EXPECT_FALSE(c.fetch(data));
        EXPECT_EQ(data, QByteArray("untouched"));
        // Progress raised the flag during the fetch. It is lowered here so that the next case
        // starts without a pending stop.
        port.StopRequested = false;
    }
}

TEST_F(PendixTransfer, EraseRemovesTheFileAndAnUnansweredEraseFails)
{
    const QString envelope = QStringLiteral("ENV 2011-05-06 07:08:10");
    pendix.AddFile('E', envelope, SimulatedPendix::EnvelopeFile(1, 4, 30.0f, std::vector<float>(1024, 1.0f)));
    // Without an answer the caller cannot know whether the file is gone, so the erase has to
    // report failure. The simulator keeps the file meanwhile, which lets the second attempt erase
    // it.
    pendix.SetEraseAnswered(false);
    EXPECT_FALSE(link.ErasePXFileEN(envelope));
    EXPECT_EQ(pendix.Lines('E').size(), 1);
    pendix.SetEraseAnswered(true);
    EXPECT_TRUE(link.ErasePXFileEN(envelope));
    EXPECT_TRUE(pendix.Lines('E').isEmpty());
    // The erase command is the letter E in front of the whole line, as G is for a fetch. It is not
    // the type letter E used with AddFile.
    EXPECT_TRUE(pendix.FileCommands().contains((QStringLiteral("E") + envelope).toLatin1()));
}

namespace {

// The measurement database lies on a disk that fills up during a transfer.
class PendixTransferOnAFullDisk : public PendixTransfer
{
protected:
    // SQLite ties a connection to its file system layer when the database is opened, so the layer
    // that can run full is installed before the base class does its set-up.
    void SetUp() override
    {
        InstallFullDiskVfs();
        PendixTransfer::SetUp();
    }
};

} // namespace

// A coast-down transferred onto a disk with less and less room: wherever the
// disk fills (the record's row, its day note), nothing of it is stored and
// the message says so, never that the record was stored; with room enough it
// is stored with its note.
TEST_F(PendixTransferOnAFullDisk, ACoastDownThatMeetsAFullDiskIsToldAsNotStored)
{
    const QString coast = QStringLiteral("RUN 2011-05-06 07:08:09");
    // 400 points of 12 bytes and one closing byte make a block of 4801 bytes. That is more than
    // one step of the loop below, so the disk can fill while the record itself is written.
    std::vector<std::vector<float>> points;
    for (int p = 0; p < 400; ++p)
        points.push_back({float(10 + p), 1.0f, 5.0f});
    pendix.AddFile('U', coast, SimulatedPendix::CoastDownFile(1, 2, 2, points));
    const PXListing listing = ListPXFiles(link, PXCollector::CoastDown);
    // Taken before the first attempt; each failed attempt has to leave exactly this content.
    const QString before = DatabaseContent(db);
    int noteRefused = 0;
    bool stored = false;
    // The free space grows by 1 KiB a round, up to 256 KiB, and the loop ends at the first
    // success. The steps have to be small enough for one of them to leave room for the record but
    // not for its note.
    for (qint64 freeBytes = 0; freeBytes <= 256 * 1024 && !stored; freeBytes += 1024) {
        SCOPED_TRACE(freeBytes);
        // Destroyed at the end of each round, so every attempt runs under its own limit.
        DiskFull disk(freeBytes);
        const PXTransferOutcome outcome = Transfer(listing, QStringLiteral("CU") + coast, direction, 2);
        if (outcome.End == PXTransferEnd::Stored) {
            stored = true;
            break;
        }
        EXPECT_EQ(outcome.End, PXTransferEnd::NotStored);
        // Ties the failure to the disk: at least one write was refused in this round.
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_TRUE(outcome.Message.contains(QStringLiteral("RUN"))) << outcome.Message.toStdString();
        EXPECT_TRUE(outcome.Message.contains(QStringLiteral("full"))) << outcome.Message.toStdString();
        EXPECT_FALSE(outcome.Message.contains(QStringLiteral("was stored"))) << outcome.Message.toStdString();
        // Counts the rounds that got as far as the note, recognised by that word in the message.
        noteRefused += outcome.Message.contains(QStringLiteral("note")) ? 1 : 0;
        EXPECT_EQ(DatabaseContent(db), before);
    }
    // Without such a round only the record's own write would have been tested, and not the undoing
    // of a record that had already been inserted.
    EXPECT_GT(noteRefused, 0) << "the disk never filled at the note";
    // The counts below have a meaning only after a success, so 256 KiB must have been enough.
    ASSERT_TRUE(stored);
    // One record and one note in spite of the attempts before: no failed round left a row that
    // would add to them.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ? AND FlagByte = 1"), {direction}), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = ?"), {machine}), 1);
}
