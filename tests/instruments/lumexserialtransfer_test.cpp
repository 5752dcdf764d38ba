/*
 * Runs route loads and measurement unloads against a simulated collector on a pseudo-terminal, and
 * route transfer files against the same kind of test database. A load turns the route's directions
 * into one definition text, and the tests compare that text, the report and the log. An unload
 * lists the files, reads the spectra in up to three passes and then takes the time signals and
 * envelopes, which get their date from the spectrum. Checks therefore look at three places
 * together: the commands the collector received, the rows and notes in the database, and the
 * report text. The full-disk fixtures repeat the unloads with writes refused and compare the whole
 * database content before and after.
 */
#include "common/programfolder.h"
#include "database/machinenotes.h"
#include "common/rtf.h"
#include "instruments/lumex/lumexroutedefinition.h"
#include "instruments/lumex/lumexroutetransferfile.h"
#include "instruments/lumex/lumexserialtransfer.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "lumexroutefixture.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The first line carries the route name, with spaces sent as underscores. After the bracket come
// the route number given to the load (1) and the number of directions (2), then the name tables,
// then one quoted entry per direction. An entry starts with its location code, built from the
// table codes: F1M1P1D2 is Mill, Pump 3, Motor DE, Vertical, followed by the direction ID 102. The
// comparison is byte for byte, so spacing and number format count too.
const QByteArray kLumexExampleDefinition =
    "P Line_1_weekly\r\n[1 2 \"F1 Mill\" \"M1 Pump 3\" \"P1 Motor DE\" \"D1 Horizontal\" \"D2 Vertical\" "
    "\"F1M1P1D1 101 2 0 2.35E+00 4.50E+00 7.10E+00 3200.0 8 0 1 1 0 0 4 2 -1 -1 -1 -1 -1 -1 Use ACC 0 transducer\" "
    "\"F1M1P1D2 102 2 0 -1.00E+00 4.50E+00 7.10E+00 3200.0 8 0 0 0 1 0 8 0 -1 -1 -1 -1 -1 -1 Use ACC 0 transducer\"]";

// Codes of only blanks give a null string, so no note text arises from them. Codes "3 5" become
// "Loose bolts 3 5", the text the tests later count in the machine's note.
QString LumexCodes(const QString &codes)
{
    return codes.trimmed().isEmpty() ? QString() : QStringLiteral("Loose bolts ") + codes.trimmed();
}

// The collector connected over a pseudo-terminal.
class LumexSerialTransfer : public LumexRouteDb
{
protected:
    // The order matters: the base fixture comes first, the collector has to run before the port
    // talks to it, and the version query fills the info that Load() passes on. A failed ASSERT
    // here makes GoogleTest skip the test body but still run TearDown().
    void SetUp() override
    {
        LumexRouteDb::SetUp();
        ASSERT_FALSE(lumex.DevicePath().isEmpty());
        lumex.Start();
        ASSERT_TRUE(port.Open(lumex.DevicePath(), QStringLiteral("57600,N,8,1")));
        ASSERT_TRUE(link.GetLXVersion(info));
    }
    // The port is closed while the collector at its other end still runs, and the database is
    // taken down after both.
    void TearDown() override
    {
        port.Close();
        lumex.Stop();
        MeasurementDb::TearDown();
    }

    LumexRouteLoadResult Load(std::function<bool(const QString &, const QString &)> confirm = {})
    {
        LumexRouteLoadHooks hooks;
        hooks.Confirm = std::move(confirm);
        return TransferROUTE2LX(link, db, route, QStringLiteral("Line 1 weekly"), 1, info, true, hooks);
    }
    // Each call builds a new unload object, so attempts and counts start afresh, while the member
    // stored adds up over the calls of a test. The transfer date 46373.25 counts days from 30
    // December 1899: 17 December 2026 at 06:00.
    QString Unload()
    {
        LumexSerialUnload unload(link, db, 46373.25);
        unload.MeasuredTotal = 3;
        unload.ExpandCodes = LumexCodes;
        const QString report = unload.TransferLX2Route(QStringLiteral("Line_1_weekly"));
        stored += unload.StoredCount;
        return report;
    }
    // File requests start with G, as in "GLine_1_weekly 101", whereas the list commands start with
    // T or N. Reading a header and reading the whole file each count as one request. The count
    // covers the whole session, so tests take a baseline first and compare differences.
    qint64 CountGets() const
    {
        qint64 n = 0;
        for (const QByteArray &c : lumex.Commands())
            n += c.startsWith('G') ? 1 : 0;
        return n;
    }

    // Has to stand before link, which is built from it: members are initialised in the order of
    // their declaration. Tests set its StopRequested flag to act as the user's stop.
    InstrumentSerialLink port;
    LumexLink link{port};
    // The collector's answer to the version query in SetUp(). Tests that need another transducer
    // or less memory change a copy, so that Load() keeps the real answer.
    LumexInstrumentInfo info;
    qint32 stored = 0;
};

} // namespace

TEST_F(LumexSerialTransfer, TheRouteDefinitionIsSentByteForByteAndLogged)
{
    const LumexRouteLoadResult result = Load();
    ASSERT_EQ(result.Outcome, LumexRouteLoadResult::End::Sent) << result.Report.toStdString();
    ASSERT_EQ(lumex.Definitions().size(), 1);
    EXPECT_EQ(lumex.Definitions().first(), kLumexExampleDefinition);
    // The memory need is the length of the text itself plus the room for the measurements to be
    // taken, so it changes with every byte added to the definition.
    EXPECT_EQ(result.Definition.MemoryNeed, kLumexExampleDefinition.size() + 25658 + 4152 + 25658 + 65584);
    EXPECT_TRUE(result.Report.contains(QStringLiteral("Total record no. 2")));

    QFile log(ProgramFile(QStringLiteral("Load_PC2LX.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("RouteName=Line_1_weekly"));
    EXPECT_TRUE(text.contains("RouteID=" + QByteArray::number(route)));
    EXPECT_TRUE(text.contains("Everityng is OK"));
    EXPECT_FALSE(text.contains(path.toUtf8())) << "no connection is named";
    // Masking out everything but the group and other read bits and expecting nothing left means
    // that the log can be read by its owner alone.
    EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
}

// A refusal is no load, nor is a collector that stays silent once the text
// has arrived until the user stops the wait: the report says the route was
// not transferred, and why.
TEST_F(LumexSerialTransfer, ARefusalOrASilenceIsNoLoad)
{
    struct Case
    {
        // How the simulated collector reacts once it holds the complete definition text.
        SimulatedLumex::DefinitionAnswer answer;
        const char *why;
    };
    const Case cases[] = {
        {SimulatedLumex::DefinitionAnswer::Refuse, "The collector refused the route definition."},
        {SimulatedLumex::DefinitionAnswer::Silent,
         "The wait for the collector's answer to the route definition was stopped."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        lumex.SetDefinitionAnswer(c.answer);
        // The collector keeps the definitions of earlier rounds, so each round compares with the
        // count at its own start.
        const qsizetype sent = lumex.Definitions().size();
        // The stop is requested only after the count has risen, that is, when the whole text has
        // arrived. A stop set earlier would break off the sending and test a different ending than
        // the wait for the answer.
        link.SendProgress = [&](float, const QString &) {
            if (c.answer == SimulatedLumex::DefinitionAnswer::Silent && lumex.Definitions().size() > sent)
                port.StopRequested = true;
        };
        const LumexRouteLoadResult result = Load();
        // The flag belongs to the port, which lives for the whole test, so it is taken back before
        // anything else uses the port.
        port.StopRequested = false;
        EXPECT_EQ(result.Outcome, LumexRouteLoadResult::End::NotAccepted);
        EXPECT_TRUE(result.Report.startsWith(QStringLiteral("Communication error with Lumex!\r\n\r\n"
                                                            "Route not transferred!")))
            << result.Report.toStdString();
        EXPECT_TRUE(result.Report.endsWith(QString::fromLatin1(c.why))) << result.Report.toStdString();
        EXPECT_FALSE(result.Report.contains(QStringLiteral("successfully")));
        // In both cases the text did reach the collector once; what fails is the acceptance. This
        // tells NotAccepted apart from the refusals that come before sending.
        EXPECT_EQ(lumex.Definitions().size(), sent + 1);
    }
    QFile log(ProgramFile(QStringLiteral("Load_PC2LX.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Read after both rounds, so neither the refusal nor the stopped wait may have left the
    // success line in the log.
    EXPECT_FALSE(log.readAll().contains("Everityng is OK"));
}

TEST_F(LumexSerialTransfer, RoutesTheCollectorCannotTakeAreRefusedBeforeAnythingIsSent)
{
    // Slot 0 a voltage input: no direction is usable, each named as a problem.
    LumexInstrumentInfo voltage = info;
    // The report shows this unit code as [mV]. Both directions use slot 0, so changing this one
    // transducer leaves the route without a usable direction.
    voltage.Transducers[0].Unit = 9;
    LumexRouteLoadHooks hooks;
    LumexRouteLoadResult result = TransferROUTE2LX(link, db, route, QStringLiteral("Line 1 weekly"), 1, voltage, true, hooks);
    EXPECT_EQ(result.Outcome, LumexRouteLoadResult::End::Refused);
    EXPECT_TRUE(result.Report.startsWith(QStringLiteral("This Route not have any valid directions to load !")));
    EXPECT_TRUE(result.Report.contains(QStringLiteral("1) Mill\\Pump 3\\Motor DE\\Horizontal")));
    EXPECT_TRUE(result.Report.contains(QStringLiteral("'ACC 0' [mV] ")));

    // Too little memory: loaded only when the user goes on.
    LumexInstrumentInfo small = info;
    // Far below the need of the example route, whose measurements alone take more than 100000
    // bytes.
    small.Memory = 1000;
    QStringList asked;
    // Returning false is the user's "no". The texts are collected so that the test can show that
    // exactly one question was asked and that it names the available memory.
    hooks.Confirm = [&asked](const QString &text, const QString &) {
        asked << text;
        return false;
    };
    result = TransferROUTE2LX(link, db, route, QStringLiteral("Line 1 weekly"), 1, small, true, hooks);
    EXPECT_EQ(result.Outcome, LumexRouteLoadResult::End::Cancelled);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().contains(QStringLiteral("Available memory in Lumex is only 1000 bytes")));
    EXPECT_TRUE(lumex.Definitions().isEmpty());
    // Neither the refused nor the cancelled load got as far as creating the log.
    EXPECT_FALSE(QFile::exists(ProgramFile(QStringLiteral("Load_PC2LX.log"))));

    // A route without included directions.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RDirection SET RDSpBoolean = 0")));
    result = Load();
    EXPECT_EQ(result.Outcome, LumexRouteLoadResult::End::NoDirections);
    EXPECT_TRUE(lumex.Definitions().isEmpty());
}

TEST(LumexRouteEntries, SettingsBecomeTheCollectorsFields)
{
    std::array<LumexTransducer, 10> transducers{};
    struct Case
    {
        // Held as QVariant because the settings come from database columns, where a missing value
        // is a null; two rows below use a null QVariant() for that.
        QVariant fmax, samples, slot, alarmUnit, average;
        bool metric;
        // What the collector's entry has to contain for the settings above.
        qint16 maxFrequency, spectrumSamples, slotOut, unit, detection;
        float last;
    };
    // An upper frequency of 150 goes up to 200 and 16000 is kept, while 1600, 20000, 0 and null
    // all give 3200. Samples of 0 or null give 8, and 1 gives 2. Slot 12 lies outside the ten
    // transducers 0 to 9 and falls back to 0, as null does. The unit code depends on the alarm
    // unit and on the metric flag: alarm unit 2 gives 5 in metric and 7 otherwise. The unknown
    // alarm unit 7 gives code 0 and a last overall of -1.
    const Case cases[] = {
        {1600, 0, 3, 1, 50, true, 3200, 8, 3, 2, 0, 2.0f},
        {20000, 1, 12, 3, 51, true, 3200, 2, 0, 1, 1, 0.5f},
        {150, 16, 9, 2, 52, true, 200, 16, 9, 5, 2, 2 * 1000 * 0.0254f},
        {0, QVariant(), QVariant(), 2, 50, false, 3200, 8, 0, 7, 0, 1000 * 0.0254f / 25.4f},
        {16000, 4, 1, 0, 0, false, 16000, 4, 1, 4, 0, 2.0f / 25.4f},
        {QVariant(), 4, 1, 7, 50, true, 3200, 4, 1, 0, 0, -1.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fmax.toString().toStdString() + " " + c.alarmUnit.toString().toStdString());
        LumexRouteDirectionRow row;
        row.RFmax = c.fmax;
        row.RSampleNos = c.samples;
        row.RTransdID = c.slot;
        row.AlarmUnit = c.alarmUnit;
        row.AlarmAverage = c.average;
        row.HasSpectrum = true;
        // The totals differ where a wrong choice has to show: 2.0 for velocity RMS, 0.5 for
        // acceleration peak. The displacement peak and RMS are equal, and the factor tells them
        // apart: average 52 doubles the peak, 2 * 1000 * 0.0254 = 50.8, while average 50 in
        // non-metric units gives 1000 * 0.0254 / 25.4 = 1.
        row.TotalRMSV = 2.0f;
        row.TotalPeakA = 0.5f;
        row.TotalPeakD = 0.0254f;
        row.TotalRMSD = 0.0254f;
        const LumexRouteEntry e = MakeLumexRouteEntry(row, transducers, c.metric);
        EXPECT_EQ(e.MaxFrequency, c.maxFrequency);
        EXPECT_EQ(e.SpectrumSamples, c.spectrumSamples);
        EXPECT_EQ(e.TransducerSlot, c.slotOut);
        EXPECT_EQ(e.UnitCode, c.unit);
        EXPECT_EQ(e.DetectionCode, c.detection);
        EXPECT_FLOAT_EQ(e.LastOverall, c.last);
    }
    // Names with commas are sent with points; long names shortened.
    LumexRouteDirectionRow row;
    row.PlantName = QStringLiteral("Compressor station north");
    row.DirectionName = QStringLiteral("Pump 1, drive end");
    // The 24 characters of "Compressor station north" are cut to 19: the first nine, a tilde and
    // the last nine. The route name in the first line also gets underscores, while the name in the
    // table keeps its spaces.
    const LumexRouteDefinition d =
        BuildLumexRouteDefinition(QStringLiteral("Compressor station north"), 3, {row, row}, transducers, true);
    EXPECT_TRUE(d.Text.startsWith(QStringLiteral("P Compresso~ion_north\r\n[3 2 \"F1 Compresso~ion north\" ")));
    EXPECT_TRUE(d.Text.contains(QStringLiteral("\"D1 Pump 1. drive end\"")));
    EXPECT_FALSE(d.Text.contains(u','));

    // An empty name is the tables' empty entry 0: no code of its level, no entry written.
    const LumexRouteDirectionRow unnamed;
    // The first row has a plant and a direction but no machine or point name, so its code is F1D1
    // with the M and P levels left out. The second row has no names at all and gets an empty code,
    // yet it still counts in the "3 2" after the bracket.
    const LumexRouteDefinition e =
        BuildLumexRouteDefinition(QStringLiteral("Unnamed"), 3, {row, unnamed}, transducers, true);
    ASSERT_EQ(e.Entries.size(), 2);
    EXPECT_EQ(e.Entries.at(0).LocationCode, QStringLiteral("F1D1"));
    EXPECT_EQ(e.Entries.at(1).LocationCode, QString());
    // One entry means that only the empty entry 0 is there, since neither row names a machine. The
    // plant table has that entry plus the one plant name, hence 2.
    EXPECT_EQ(e.Tables.MachineNameTable.size(), 1);
    EXPECT_EQ(e.Tables.PlantNameTable.size(), 2);
    EXPECT_TRUE(e.Text.startsWith(QStringLiteral("P Unnamed\r\n[3 2 \"F1 Compresso~ion north\" \"D1 Pump 1. drive end\" \"")))
        << e.Text.toStdString();
    // None of these codes may turn up: M1 and P1 would come from the missing machine and point
    // names, F2 and D2 from the second row's empty ones.
    for (const char *code : {"\"M1", "\"P1", "\"F2", "\"D2"})
        EXPECT_FALSE(e.Text.contains(QLatin1String(code))) << code;
}

TEST_F(LumexSerialTransfer, AnUnloadStoresEachKindOnceAndASecondRunReadsOnlyHeaders)
{
    // Puts the files of the example route on the collector: a spectrum, a time signal and an
    // envelope for direction 101, and a file that holds inspection codes without a spectrum.
    AddRouteFiles();
    const QString first = Unload();
    EXPECT_TRUE(first.contains(QStringLiteral("Total spectra to transfer: 2"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("1 spectra measurements transfered")));
    EXPECT_TRUE(first.contains(QStringLiteral("1 time signal measurements transfered")));
    EXPECT_TRUE(first.contains(QStringLiteral("1 envelope measurements transfered")));
    EXPECT_TRUE(first.contains(QStringLiteral("1 inspection code(s) without spectra transfered")));
    // Spectrum, time signal and envelope make three. The codes-only file is reported as
    // transferred but adds nothing to the stored count.
    EXPECT_EQ(stored, 3);

    const double date = Serial(2026, 12, 17, 9, 30, 15);
    // The database already holds an older spectrum of direction 101, so two rows are expected, and
    // the descending order puts the new one at index 0.
    const auto spectra = db.Select(QStringLiteral("SELECT MeasDate, TransDate, NoLines, BandWidth, MeasSpeed, BC, "
                                                  "UnitCode FROM Data WHERE DirectionID = 101 ORDER BY MeasDate DESC"));
    ASSERT_TRUE(spectra);
    ASSERT_EQ(spectra->Count(), 2);
    // The serial is in days, so 1e-6 is less than a tenth of a second: the seconds of 09:30:15
    // must survive the conversion.
    EXPECT_NEAR(spectra->Value(0, QStringLiteral("MeasDate")).toDouble(), date, 1e-6);
    EXPECT_DOUBLE_EQ(spectra->Value(0, QStringLiteral("TransDate")).toDouble(), 46373.25);
    EXPECT_EQ(spectra->Value(0, QStringLiteral("NoLines")).toInt(), 6400);
    EXPECT_FLOAT_EQ(spectra->Value(0, QStringLiteral("BandWidth")).toFloat(), 0.5f);
    EXPECT_FLOAT_EQ(spectra->Value(0, QStringLiteral("BC")).toFloat(), 1.5f);
    // Both rows have to carry the date of the spectrum, because the time signal and envelope are
    // matched to their direction's spectrum and dated by it.
    for (const char *table : {"TimeSignalData", "EnvelopeData"}) {
        SCOPED_TRACE(table);
        const auto row = db.Select(QStringLiteral("SELECT MeasDate, MeasSpeed FROM %1 WHERE DirectionID = 101")
                                       .arg(QLatin1String(table)));
        ASSERT_TRUE(row);
        ASSERT_EQ(row->Count(), 1);
        EXPECT_NEAR(row->Value(0, QStringLiteral("MeasDate")).toDouble(), date, 1e-6);
        EXPECT_FLOAT_EQ(row->Value(0, QStringLiteral("MeasSpeed")).toFloat(), 24.0f);
    }
    const qint64 gets = CountGets();
    EXPECT_EQ(gets, 6); // header and whole of each spectrum file, the time signal, the envelope

    const QString second = Unload();
    EXPECT_TRUE(second.contains(QStringLiteral("A spectrum with the same date and time does already exist")))
        << second.toStdString();
    EXPECT_TRUE(second.contains(QStringLiteral("A time signal with the same date and time does already exist")));
    EXPECT_TRUE(second.contains(QStringLiteral("0 spectra measurements transfered")));
    // Unchanged after the second run, since the member adds up both unloads and the second one
    // stored nothing.
    EXPECT_EQ(stored, 3);
    // The spectrum's header only, and the codes-only file whole again.
    EXPECT_EQ(CountGets() - gets, 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 1);

    // The codes reach today's note once; the second unload finds them there
    // and counts the file transferred all the same.
    double day = NoteDay(DateTimeToSerial(QDateTime::currentDateTime()));
    const auto note = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(note);
    // The note is kept as RTF, so it is turned into plain text before the search. A count of 1
    // after two unloads shows that the codes were not appended twice.
    EXPECT_EQ(RtfToPlainText(*note).count(QStringLiteral("Loose bolts 3 5")), 1);
    EXPECT_TRUE(second.contains(QStringLiteral("1 inspection code(s) without spectra transfered")));

    QFile log(ProgramFile(QStringLiteral("Load_LX2PC.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("<<No of SPECTRA  allready exist in database   = 1>>"));
    EXPECT_FALSE(text.contains("PWD") || text.contains(path.toUtf8()));
    // The error log stays absent even though the second run met existing measurements: duplicates
    // are reported but are not errors.
    EXPECT_FALSE(QFile::exists(ProgramFile(QStringLiteral("LXErrorRouteUnload.log"))));
}

// The measurement database lies on a disk that is full when the collector
// is unloaded.
class LumexSerialTransferOnAFullDisk : public LumexSerialTransfer
{
protected:
    // The VFS is installed before the base fixture sets up the database, so that the database's
    // writes go through the layer that can refuse them.
    void SetUp() override
    {
        InstallFullDiskVfs();
        LumexSerialTransfer::SetUp();
    }
};

// Nothing of the route is stored, no code reaches a note, and the report
// names the full disk.
TEST_F(LumexSerialTransferOnAFullDisk, AnUnloadOntoAFullDiskStoresNothing)
{
    // Done while there is still room, so that the preparation itself cannot fail and the content
    // taken next is the true starting state.
    AddRouteFiles();
    const QString before = DatabaseContent(db);
    // With 0 bytes free there is no room at all; with 6000 some data can still be written before
    // the disk refuses, so a partly written unload has to be undone as well.
    for (qint64 freeBytes : {qint64(0), qint64(6000)}) {
        SCOPED_TRACE(freeBytes);
        // The shortage lasts as long as this object, which ends with each round, so the second
        // round starts with its own amount of free space.
        DiskFull disk(freeBytes);
        const QString report = Unload();
        // Proves that the unload really ran into the full disk; without it the checks below could
        // pass simply because nothing was attempted.
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_TRUE(report.contains(QStringLiteral("full"))) << report.toStdString();
        // The codes-only file, whose codes could not be written, is not
        // counted as transferred.
        EXPECT_FALSE(report.contains(QStringLiteral("inspection code(s) without spectra transfered")))
            << report.toStdString();
        EXPECT_EQ(stored, 0);
        // Compares the complete content rather than single tables, which covers the notes as well
        // as the measurements.
        EXPECT_EQ(DatabaseContent(db), before);
    }
}

TEST_F(LumexSerialTransfer, ACollectorListingEveryRouteUnloadsOnlyThisOneAndABrokenListLosesNothing)
{
    // A collector that names its lists, outside quick mode: "NR " lists the
    // spectra of every route.
    lumex.SetInformation(SimulatedLumex::NamingInformation());
    // SetUp() asked for the version before the information was changed. Without asking again, the
    // link would go on using the commands of a collector that does not name its lists.
    ASSERT_TRUE(link.GetLXVersion(info));
    AddRouteFiles();
    // A collector of this kind is asked for time signals by route name, so the list has to be
    // filed under that command. No envelope list is given here, which is why two measurements are
    // stored below instead of three.
    lumex.SetDirectory("NH Line_1_weekly", "Line_1_weekly 101 65584\r\n");
    const QString first = Unload();
    EXPECT_TRUE(first.contains(QStringLiteral("Total spectra to transfer: 2"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("1 spectra measurements transfered")));
    EXPECT_TRUE(first.contains(QStringLiteral("1 time signal measurements transfered")));
    EXPECT_TRUE(lumex.Commands().contains("NR "));
    // This other route shares the beginning of the name, so a plain prefix comparison would have
    // fetched its file too.
    EXPECT_FALSE(lumex.Commands().contains("G" + QByteArray("Line_1_weekly_b 101")));
    const qint64 rows = Count(QStringLiteral("SELECT COUNT(*) FROM Data"));
    const qint64 times = Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData"));
    EXPECT_EQ(stored, 2);

    // A list broken off before its prompt, and one of malformed lines: the
    // report says so, and what is stored stays.
    struct Case
    {
        QByteArray list;
        // How much of the list is sent before the reply breaks off; -1 sends all of it.
        qint64 cut;
        const char *report;
    };
    // The cut at 30 falls inside the second line, as the first takes 25 characters with its line
    // end. That first line is complete and would be valid, but without the closing prompt the
    // whole list is rejected. The second list arrives in full, but its lines lack a size, have a
    // direction that is no number, or give a size of 0, so it counts as a list with nothing to
    // transfer.
    const Case cases[] = {
        {"Line_1_weekly 101 25700\r\nLine_1_weekly 102 100\r\n", 30,
         "Error reading spectra route list definition from Lumex"},
        {"Line_1_weekly 101\r\nLine_1_weekly x 100\r\nLine_1_weekly 102 0\r\n", -1,
         "Total spectra to transfer: 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.report);
        lumex.SetDirectory("NR ", c.list);
        lumex.SetDirectoryLimit(c.cut);
        const qint64 gets = CountGets();
        const QString report = Unload();
        EXPECT_TRUE(report.contains(QString::fromLatin1(c.report))) << report.toStdString();
        // No file may be requested in either case, not even the one named in the intact first line
        // of the broken list.
        EXPECT_EQ(CountGets(), gets);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), rows);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), times);
    }
    EXPECT_EQ(stored, 2);
}

TEST_F(LumexSerialTransfer, EscapeDuringAFileEndsTheUnloadWithItsReport)
{
    AddRouteFiles();
    // The collector stops sending at this limit, so the transfer is left waiting for the rest of a
    // file when the stop arrives.
    lumex.SetSendLimit(2000);
    // The timer belongs to the thread that runs the unload, so it can fire only because the
    // waiting transfer lets Qt process events. A wait that blocked them would never see the stop.
    QTimer::singleShot(700, [this] { port.StopRequested = true; });
    const QString report = Unload();
    EXPECT_TRUE(report.contains(QStringLiteral("STOP Communication aborted by the user"))) << report.toStdString();
    EXPECT_TRUE(report.contains(
        QStringLiteral("Communication error when transferring spectra to the following destination: \r\n"
                       "Mill\\Pump 3\\Motor DE\\Horizontal")));
    EXPECT_TRUE(report.contains(QStringLiteral("0 spectra measurements transfered")));
    // The stop ends the whole unload, not just the current file: the time signals, which come
    // after the spectra, are not stored.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
}

TEST_F(LumexSerialTransfer, ASpectrumWithoutValuesIsReportedAtEveryPassNotStored)
{
    // The header is valid and the number of lines matches it; only the values are all zero. So the
    // read succeeds and the refusal comes at saving, which has a message of its own.
    const QByteArray zero =
        SimulatedLumex::SpectrumFile(20261217, 101500, 2, 16000, 24.5f, 6400, 0, "", Lines(6400, 0.0f));
    lumex.AddFile("TR", "Line_1_weekly 102", zero);
    // The size in the list is that of the file, because the listed size takes part in the transfer
    // and a wrong one would bring in another kind of failure.
    lumex.SetDirectory("TR", "Line_1_weekly 102 " + QByteArray::number(zero.size()) + "\r\n");
    const QString report = Unload();
    EXPECT_TRUE(report.contains(QStringLiteral("Can't save the spectrum to this destination Mill\\Pump 3\\Motor DE\\Vertical: ")))
        << report.toStdString();
    EXPECT_EQ(report.count(QStringLiteral("Can't save the spectrum")), 3) << "tried again at each pass";
    // Three failed attempts still count as one lost measurement.
    EXPECT_TRUE(report.contains(QStringLiteral("1  spectra measurements not transferred!")));
    EXPECT_TRUE(report.contains(QStringLiteral("0 spectra measurements transfered")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = 102")), 0);
}

// A spectrum short of its lines is a failed read: it counts as more work and
// its entry as one more failure. One whose header cannot be taken (a value
// beyond 16 bits, a unit beyond 255) waits for the next pass as it is. Both
// are read at every pass and listed as lost after the last.
TEST_F(LumexSerialTransfer, ASpectrumShortOfItsLinesOrWithAHeaderOutOfRangeIsLostAfterThreePasses)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        qint16 pending; // after the three passes (3 when listed)
        int sizesOfWork; // TotalBytes in file sizes
    };
    // The first file announces 6400 lines but holds 100. Each of its three failed reads adds one
    // to Pending, 3 + 3 = 6, and one file size to the work, 1 + 3 = 4. The others keep 3 and 1.
    // The line count 40000 would fit an unsigned 16-bit number but exceeds the signed limit of
    // 32767; 300 fits 16 bits but not one byte.
    const Case cases[] = {
        {"short of its lines", SimulatedLumex::SpectrumFile(20261217, 101500, 2, 3200, 24.5f, 6400, 1, "", Lines(100, 0.5f)),
         6, 4},
        {"a unit beyond 16 bits", SimulatedLumex::SpectrumFile(20261217, 101500, 70000, 3200, 24.5f, 6400, 1, "", Lines(6400, 0.5f)),
         3, 1},
        {"a unit beyond 255", SimulatedLumex::SpectrumFile(20261217, 101500, 300, 3200, 24.5f, 6400, 1, "", Lines(6400, 0.5f)),
         3, 1},
        {"a line count beyond 16 bits", SimulatedLumex::SpectrumFile(20261217, 101500, 2, 3200, 24.5f, 40000, 1, "", Lines(6400, 0.5f)),
         3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lumex.AddFile("TR", "Line_1_weekly 102", c.file);
        lumex.SetDirectory("TR", "Line_1_weekly 102 " + QByteArray::number(c.file.size()) + "\r\n");
        const qint64 gets = CountGets();
        // Built here instead of through Unload(), because the test looks into the object's list
        // and byte counters after the transfer.
        LumexSerialUnload unload(link, db, 46373.25);
        unload.MeasuredTotal = 1;
        const QString report = unload.TransferLX2Route(QStringLiteral("Line_1_weekly"));
        // Has to be fatal: first() on an empty list is not allowed.
        ASSERT_EQ(unload.SpectrumList.Entries.size(), 1);
        const LumexMeasurementEntry &e = unload.SpectrumList.Entries.first();
        EXPECT_EQ(e.Attempts, 3);
        EXPECT_EQ(e.Pending, c.pending);
        EXPECT_FLOAT_EQ(unload.TotalBytes, float(c.sizesOfWork) * float(c.file.size()));
        // Progress moves on by one file size per pass in all cases, whether the read failed or the
        // header was not taken. Only the total above differs between them.
        EXPECT_FLOAT_EQ(unload.BytesDone, 3.0f * float(c.file.size()));
        EXPECT_EQ(CountGets() - gets, 6) << "the header and the whole file at each pass";
        EXPECT_TRUE(report.contains(
            QStringLiteral("Communication error when transferring spectra to the following destination: \r\n"
                           "Mill\\Pump 3\\Motor DE\\Vertical\r\n\r\n1  spectra measurements not transferred!")))
            << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("Can't save the spectrum")));
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = 102")), 0);
    }
}

TEST_F(LumexSerialTransfer, ASpectrumDatedZeroHasItsHeaderAskedForAtEachPassAndIsListedAsLost)
{
    // 101 dated 30 December 1899 at midnight (the date serial 0), its time
    // signal listed too; 102 one second later, which is a date.
    const QByteArray zero =
        SimulatedLumex::SpectrumFile(18991230, 0, 2, 3200, 24.5f, 6400, 1.5f, "", Lines(6400, 0.5f));
    // One second past midnight gives a serial of 1/86400, about 0.0000116: tiny but not zero, so
    // this file has to pass where the other does not.
    const QByteArray second =
        SimulatedLumex::SpectrumFile(18991230, 1, 2, 3200, 24.5f, 6400, 1.5f, "", Lines(6400, 0.5f));
    lumex.AddFile("TR", "Line_1_weekly 101", zero);
    lumex.AddFile("TR", "Line_1_weekly 102", second);
    lumex.SetDirectory("TR", "Line_1_weekly 101 " + QByteArray::number(zero.size()) + "\r\nLine_1_weekly 102 "
                                 + QByteArray::number(second.size()) + "\r\n");
    const QByteArray time = SimulatedLumex::TimeSignalFile(24.0f, 2, 1.25f, &LumexRouteDb::Sample);
    lumex.AddFile("TH", "Line_1_weekly 101", time);
    lumex.SetDirectory("TH", "Line_1_weekly 101 " + QByteArray::number(time.size()) + "\r\n");

    // Direction 101 already has a spectrum in the database, so the test compares with this count
    // instead of expecting zero rows.
    const qint64 held = Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = 101"));
    const QString report = Unload();
    // Three header reads of 101 (one a pass), the header and whole of 102;
    // the time signal of 101 never gets a date, so it is never asked for.
    EXPECT_EQ(CountGets(), 5);
    // The exact match counts requests for 101 alone. Three is one header per pass; fetching the
    // whole file as well would give six.
    EXPECT_EQ(lumex.Commands().count("GLine_1_weekly 101"), 3);
    EXPECT_TRUE(report.contains(
        QStringLiteral("Communication error when transferring spectra to the following destination: \r\n"
                       "Mill\\Pump 3\\Motor DE\\Horizontal\r\n\r\n1  spectra measurements not transferred!")))
        << report.toStdString();
    EXPECT_FALSE(report.contains(QStringLiteral("Can't save the spectrum"))) << report.toStdString();
    // The time signal is passed over in silence: it was not tried, so it is not listed as a failed
    // transfer either.
    EXPECT_FALSE(report.contains(QStringLiteral("time signals measurements to the following destination")));
    EXPECT_TRUE(report.contains(QStringLiteral("1 spectra measurements transfered")));
    EXPECT_TRUE(report.contains(QStringLiteral("0 time signal measurements transfered")));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = 101")), held);
    const auto rows = db.Select(QStringLiteral("SELECT MeasDate FROM Data WHERE DirectionID = 102"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Count(), 1);
    // The tolerance of 1e-9 days is well below one second, so a date rounded to 0 would fail here.
    EXPECT_NEAR(rows->Value(0, QStringLiteral("MeasDate")).toDouble(), 1.0 / 86400.0, 1e-9);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), 0);
}

// ---------------------------------------------------------------- route transfer files

TEST_F(LumexRouteDb, ARouteTransferFileUnloadsOnlyItsRouteOfItsRegister)
{
    // Builds a transfer file that also holds spectra which must not be taken over, among them one
    // for the direction 9999 that the database does not have.
    const QString file = MakeLumexRouteFile(TestScratchFolder(QStringLiteral("tr4")));
    const LumexRouteFileResult r =
        UnloadLumexRouteFile(db, file, QStringLiteral("Line_1_weekly"), 1, 46373.25, {}, LumexCodes);
    ASSERT_TRUE(r.Opened) << r.Report.toStdString();
    EXPECT_EQ(r.Spectra.Read, 4);
    EXPECT_EQ(r.Spectra.Stored, 1);
    EXPECT_EQ(r.Spectra.Existing, 1);
    EXPECT_EQ(r.TimeSignals.Stored, 1);
    EXPECT_EQ(r.Envelopes.Stored, 1);
    EXPECT_EQ(r.CodesOnly, 1);
    EXPECT_TRUE(r.Report.contains(QStringLiteral("Direction with ID = 9999 does not exist anymore in the database!")));
    EXPECT_TRUE(r.Report.contains(QStringLiteral("A spectrum with the same date and time does already exist")));
    // Spectra with these two dates, noon on 15 and 16 December 2026, must not have come into the
    // database.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE MeasDate = 46371.5 OR MeasDate = 46372.5")), 0);
    // The one spectrum newly stored, found by its measurement date, noon on 14 December 2026. Its
    // transfer date is the one passed to the call.
    const auto row = db.Select(QStringLiteral("SELECT TransDate, Unit FROM Data WHERE MeasDate = 46370.5"));
    ASSERT_TRUE(row);
    ASSERT_EQ(row->Count(), 1);
    EXPECT_DOUBLE_EQ(row->Value(0, QStringLiteral("TransDate")).toDouble(), 46373.25);
    EXPECT_EQ(row->Value(0, QStringLiteral("Unit")).toString(), QStringLiteral("mm/s")) << "not the route's name";

    // Again: everything is there already; the codes stand in the note once
    // and count as transferred.
    const LumexRouteFileResult again =
        UnloadLumexRouteFile(db, file, QStringLiteral("Line_1_weekly"), 1, 46373.25, {}, LumexCodes);
    EXPECT_EQ(again.StoredTotal(), 0);
    // One more than in the first run, because the spectrum stored then now counts as existing too.
    EXPECT_EQ(again.Spectra.Existing, 2);
    EXPECT_TRUE(again.Report.contains(QStringLiteral("Several spectra with the same date and time")));
    double day = 0;
    const auto note = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(note);
    EXPECT_EQ(RtfToPlainText(*note).count(QStringLiteral("Loose bolts 3 5")), 1);
    EXPECT_EQ(again.CodesOnly, 1);

    // A file that is no transfer file is refused, naming it.
    const QString foreign = TestScratchFolder(QStringLiteral("tr4")) + QStringLiteral("/foreign.tr4");
    QFile f(foreign);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    // Closing writes the buffered text to disk before the unload opens the file.
    f.close();
    const LumexRouteFileResult bad = UnloadLumexRouteFile(db, foreign, QStringLiteral("Line_1_weekly"), 1, 46373.25);
    // Opened tells a file that could not be used from one that was read but gave nothing new; the
    // counts alone would be zero in both cases.
    EXPECT_FALSE(bad.Opened);
    EXPECT_TRUE(bad.Report.contains(QStringLiteral("foreign.tr4")));
}

// The measurement database lies on a disk that is full when a route
// transfer file is unloaded.
class LumexRouteFileOnAFullDisk : public LumexRouteDb
{
protected:
    // As with the serial unload, the VFS has to be in place before the fixture creates the
    // database.
    void SetUp() override
    {
        InstallFullDiskVfs();
        LumexRouteDb::SetUp();
    }
};

TEST_F(LumexRouteFileOnAFullDisk, AnUnloadOntoAFullDiskStoresNothing)
{
    // Created before the disk fills up, so the transfer file is complete and only the storing can
    // fail.
    const QString file = MakeLumexRouteFile(TestScratchFolder(QStringLiteral("tr4")));
    const QString before = DatabaseContent(db);
    for (qint64 freeBytes : {qint64(0), qint64(6000)}) {
        SCOPED_TRACE(freeBytes);
        DiskFull disk(freeBytes);
        const LumexRouteFileResult r =
            UnloadLumexRouteFile(db, file, QStringLiteral("Line_1_weekly"), 1, 46373.25, {}, LumexCodes);
        // Reading the transfer file must still work on the full disk, so that the zeros below come
        // from refused writes and not from a file that was not opened.
        ASSERT_TRUE(r.Opened) << r.Report.toStdString();
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(r.StoredTotal(), 0);
        EXPECT_TRUE(r.Report.contains(QStringLiteral("full"))) << r.Report.toStdString();
        EXPECT_EQ(r.CodesOnly, 0) << "codes that could not be written";
        EXPECT_FALSE(r.Report.contains(QStringLiteral("inspection code(s) without spectra transfered")));
        // Also holds in the second round only if the first left nothing behind, as both are
        // compared with the same starting content.
        EXPECT_EQ(DatabaseContent(db), before);
    }
}
