/*
 * Saves measurement records through the writers for spectra, time signals, envelope spectra and
 * machine notes, then checks what reached the SQLite tables, by plain SQL or through the matching
 * readers. Outcomes are told apart as written, refused (the input gives nothing acceptable to
 * store) or failed (the store did not take it). The writers take records and note texts by
 * reference and may change them, which several tests check after the call. Dates are day numbers
 * whose fraction is the time of day, and a machine has one note per whole day, shared by its
 * directions.
 */
#include "common/rtf.h"
#include "common/units.h"
#include "database/measurementheader.h"
#include "database/measurementwriters.h"
#include "database/spectrumstore.h"
#include "measurement_fixture.h"

#include <cmath>
#include <functional>
#include <optional>

using MeasurementWriters = MeasurementDb;

TEST_F(MeasurementWriters, SpectrumRoundTripsWithHeaderLinesTotalsAndNote)
{
    MeasurementRecord r = Spectrum(45000.5, {0.1f, 0.2f, 3.5f, 0.4f});
    r.Destination = QStringLiteral("IC: loose bolt");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));

    // The table holds a single row at this point, so the query needs no condition; Count serves
    // here to fetch an integer, the id that both readers are given.
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM Data"));
    StoredSpectrum s;
    ASSERT_TRUE(ReadSpectrumData(db, id, s));
    EXPECT_FLOAT_EQ(s.LineSpacing, 1.25f);
    EXPECT_EQ(s.LineCount, 4);
    // Lines is filled from index 1: the first amplitude 0.1 is at Lines[1] and the peak 3.5 at
    // Lines[3]. HighestLine is expected as 2, one less than the peak's index in Lines, so the two
    // cannot be used together without an offset.
    ASSERT_EQ(s.Lines.size(), 10u);
    EXPECT_FLOAT_EQ(s.Lines[1], 0.1f);
    EXPECT_FLOAT_EQ(s.Lines[3], 3.5f);
    EXPECT_FLOAT_EQ(s.Lines[4], 0.0f); // the last stored line is cleared
    EXPECT_EQ(s.HighestLine, 2);

    SpectrumHeader h;
    ASSERT_TRUE(ReadSpectrumHeader(db, id, true, h));
    EXPECT_EQ(h.PlantName, QStringLiteral("Plant A"));
    EXPECT_EQ(h.DirectionName, QStringLiteral("H"));
    EXPECT_EQ(h.DirectionID, direction);
    EXPECT_DOUBLE_EQ(h.MeasDate, 45000.5);
    EXPECT_FLOAT_EQ(h.TotalRMSV, 2.0f);
    EXPECT_FLOAT_EQ(h.OverallValue, 2.0f);
    EXPECT_EQ(h.OverallUnitCode, 2);
    EXPECT_FLOAT_EQ(h.PointShaftSpeed, 50.0f);
    EXPECT_EQ(h.ShaftSpeedSource, 2);
    EXPECT_EQ(h.Unit, QStringLiteral("mm/s"));
    EXPECT_FLOAT_EQ(h.MeasSpeed, 24.5f);

    // NoteDate holds the whole day: the record's 45000.5 is filed under 45000.
    const auto notes = db.SelectValue(QStringLiteral("SELECT Notes FROM NotePad WHERE MachineID = ? AND NoteDate = 45000"),
                                      {machine});
    ASSERT_TRUE(notes);
    EXPECT_TRUE(notes->toByteArray().contains("IC: loose bolt"));
}

TEST_F(MeasurementWriters, SameDirectionKindAndDateReplacesTheRow)
{
    MeasurementRecord a = Spectrum(45000.5, {1, 2, 3});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, a)));
    // 5e-11 of a day is about 4 microseconds, still several steps of a double near 45000, so b
    // really carries another date. It must count as the same instant because stored dates are
    // matched within a tolerance, and the row that remains must be b's, with its 4 lines.
    MeasurementRecord b = Spectrum(45000.5 + 5e-11, {7, 8, 9, 10});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, b)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT NoLines FROM Data")), 4);

    // Another kind, another direction, another second: new rows.
    MeasurementRecord coast = Spectrum(45000.5, {1, 2, 3});
    coast.FlagByte = 1;
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, coast)));
    MeasurementRecord elsewhere = Spectrum(45000.5, {1, 2, 3});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, other, elsewhere)));
    // One second is 1/86400, about 0.0000116 of a day and far beyond the tolerance. Together with
    // the coast record and the one of the other direction this makes 1 + 3 = 4 rows.
    MeasurementRecord later = Spectrum(45000.5 + 1.0 / 86400, {1, 2, 3});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, later)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 4);
}

TEST_F(MeasurementWriters, KindAndOverallTestsDecideWhatIsStored)
{
    // A zero-overall spectrum is refused (it used to be reported as stored),
    // yet its note line is appended.
    MeasurementRecord zero = Spectrum(45001, {1, 2}, 1.25f, 0.0f);
    zero.Destination = QStringLiteral("note of a zero spectrum");
    EXPECT_TRUE(IsRefused(SaveSpectrumData(db, direction, zero)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 1);

    zero.FlagByte = 1; // a coast-down record is stored whatever its totals
    EXPECT_TRUE(IsWritten(SaveSpectrumData(db, direction, zero)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data WHERE FlagByte = 1")), 1);

    // This local record hides the fixture's direction of the same name for the rest of the test.
    // The lambdas below capture it by reference and run in table order, so each sees what the
    // previous one left in it. The last two assign a new record first; otherwise the kind 300 set
    // earlier could cause the refusal instead of the missing direction.
    MeasurementRecord other = Spectrum(45002, {1});
    MeasurementRecord noDate = Spectrum(0, {1});
    MeasurementRecord nanDate = Spectrum(std::nan(""), {1});
    struct Case
    {
        const char *name;
        std::function<WriteOutcome()> save;
    } refused[] = {
        {"kind 2", [&] { other.FlagByte = 2; return SaveSpectrumData(db, direction, other); }},
        {"kind 300", [&] { other.FlagByte = 300; return SaveSpectrumData(db, direction, other); }},
        {"spectrum without date", [&] { return SaveSpectrumData(db, direction, noDate); }},
        {"spectrum date not a number", [&] { return SaveSpectrumData(db, direction, nanDate); }},
        {"time signal without date", [&] { return SaveTimeSignalData(db, direction, noDate); }},
        {"envelope without date", [&] { return SaveEnvelopeData(db, direction, noDate); }},
        {"spectrum of a missing direction", [&] { return SaveSpectrumData(db, 999, other = Spectrum(45005, {1})); }},
        {"time signal of a missing direction", [&] { return SaveTimeSignalData(db, 999, other = Spectrum(45005, {1})); }},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        const WriteOutcome outcome = c.save();
        EXPECT_TRUE(IsRefused(outcome));
        EXPECT_FALSE(outcome.Reason.isEmpty());
    }
    // The one row is the coast-down record from above and the one note is that of day 45001.
    // Unlike the zero-overall spectrum, these refused saves must not leave a note for their own
    // day, such as 45002.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM TimeSignalData")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 1);
}

TEST_F(MeasurementWriters, FailuresOfTheStoreAreFailedNotRefused)
{
    // A store that cannot be written: every writer fails, nothing changes.
    {
        // A second connection to the file that db has open. Direction, machine and record are all
        // acceptable, so the read-only store is what makes the calls fail, and the outcome must
        // not be Refused.
        DbConnection readOnly;
        ASSERT_TRUE(readOnly.OpenSqlite(path, DbOpenMode::ReadOnly));
        MeasurementRecord r = Spectrum(45000.5, {1, 2});
        r.Destination = QStringLiteral("a line");
        EXPECT_TRUE(IsFailed(SaveSpectrumData(readOnly, direction, r)));
        EXPECT_TRUE(IsFailed(SaveEnvelopeData(readOnly, direction, r)));
        EXPECT_TRUE(IsFailed(SaveTimeSignalData(readOnly, direction, r)));
        QString line = QStringLiteral("a line");
        EXPECT_TRUE(IsFailed(AppendMachineNote(readOnly, machine, 45000.5, line)));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 0);

    // The measurement is stored but its note is not: the save is Failed, says
    // so, and the connection keeps no error of the measurement's own.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER NoNotes BEFORE INSERT ON NotePad BEGIN SELECT RAISE(ABORT, 'notes are full'); END")));
    // The day has no note yet, so the save has to insert one and sets off the trigger.
    // RAISE(ABORT) undoes just the statement that hit it, so the measurement row stays: a Failed
    // outcome does not mean that nothing was stored.
    MeasurementRecord r = Spectrum(45000.5, {1, 2});
    r.Destination = QStringLiteral("a line");
    const WriteOutcome outcome = SaveSpectrumData(db, direction, r);
    EXPECT_TRUE(IsFailed(outcome));
    EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("notes are full")));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 1);
}

TEST_F(MeasurementWriters, MachineNoteTellsAddedRefusedAndFailedApart)
{
    // Reads the day's note afresh at each call; a missing row comes back as an empty byte array
    // instead of an empty optional being dereferenced.
    auto notes = [&] {
        return db.SelectValue(QStringLiteral("SELECT Notes FROM NotePad WHERE MachineID = ? AND NoteDate = 45000"),
                              {machine})
            .value_or(QVariant())
            .toByteArray();
    };
    QString text = QStringLiteral("  ");
    EXPECT_TRUE(IsWritten(AppendMachineNote(db, machine, 45000.25, text))); // the day's note is created, empty
    EXPECT_EQ(text, QString());
    EXPECT_TRUE(IsRtf(notes()));
    EXPECT_EQ(RtfToPlainText(notes()), QString());
    // The call above trimmed text in place, so it is empty now. Blank text counts as written when
    // it creates the day's note and as refused once that note exists.
    EXPECT_TRUE(IsRefused(AppendMachineNote(db, machine, 45000.5, text))); // nothing to add to it
    // Braces delimit groups in RTF, so they have to be escaped on the way in; the plain text read
    // back below must show them unchanged.
    text = QStringLiteral("first {line}");
    EXPECT_TRUE(IsWritten(AppendMachineNote(db, machine, 45000.5, text)));
    text = QStringLiteral("second");
    EXPECT_TRUE(IsWritten(AppendMachineNote(db, machine, 45000.75, text)));
    // The day's note was there (empty), so the first text too starts a line of its own.
    EXPECT_EQ(RtfToPlainText(notes()), QStringLiteral("\nfirst {line}\nsecond"));

    // text still holds "second", so blank text is not the reason for these refusals: machine 0 and
    // a date that is not a number are. Neither may add a row.
    EXPECT_TRUE(IsRefused(AppendMachineNote(db, 0, 45000.5, text)));
    EXPECT_TRUE(IsRefused(AppendMachineNote(db, machine, std::nan(""), text)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 1);
}

TEST_F(MeasurementWriters, BcAndUnit)
{
    MeasurementRecord r = Spectrum(45003, {1, 2});
    // Without KeepNotMeasured a BC of -1 becomes 0, in the caller's record as well as in the row,
    // and a unit of blanks is replaced by mm/s.
    r.BC = -1;
    r.Unit = QStringLiteral("   ");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    EXPECT_EQ(r.BC, 0.0f);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Unit FROM Data"))->toString(), QStringLiteral("mm/s"));

    MeasurementRecord keep = Spectrum(45004, {1, 2});
    // The replacement is for -1 itself and not for negative values at large: -1.5 is stored as it
    // is. A unit that holds some text keeps its surrounding blanks.
    keep.BC = -1.5f;
    keep.Unit = QStringLiteral(" g ");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, keep)));
    // The condition leaves out the row of 45003, so rows[0] belongs to this second record.
    const auto row = db.Select(QStringLiteral("SELECT BC, Unit FROM Data WHERE MeasDate > 45003.5"));
    EXPECT_FLOAT_EQ(row->rows[0][0].toFloat(), -1.5f);
    EXPECT_EQ(row->rows[0][1].toString(), QStringLiteral(" g "));
}

TEST_F(MeasurementWriters, NotMeasuredIsKeptOnlyWhenTheRecordAsks)
{
    // What a BC of -1 and a null blob turn into under each setting: when not kept, BC is stored as
    // 0 and the blob as something other than NULL; when kept, they stay -1 and NULL.
    struct Case
    {
        bool Keep;
        double BC;      // stored
        bool NullBlob;  // the envelope row's blob
    };
    double date = 45020;
    for (const Case &c : {Case{false, 0.0, false}, Case{true, -1.0, true}}) {
        SCOPED_TRACE(c.Keep);
        // Each pass has its own whole-number date, 45021 and then 45022. A double holds these
        // exactly, so plain equality in the queries finds the row.
        date += 1;
        MeasurementRecord r = Spectrum(date, {1, 2});
        r.BC = -1;
        r.KeepNotMeasured = c.Keep;
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
        MeasurementRecord e = Spectrum(date, {});
        e.SpecData = QByteArray();
        e.KeepNotMeasured = c.Keep;
        ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
        EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT BC FROM Data WHERE MeasDate = ?"), {date})->toDouble(), c.BC);
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM EnvelopeData WHERE MeasDate = ? AND EnvelopeData IS NULL"),
                        {date}),
                  c.NullBlob ? 1 : 0);
        // Without this check a missing envelope row would also give the count of 0 that the first
        // case expects above.
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM EnvelopeData WHERE MeasDate = ?"), {date}), 1);
    }
}

TEST_F(MeasurementWriters, TimeSignalAndEnvelopeRoundTrip)
{
    MeasurementRecord t = Spectrum(45010.25, {0.5f, -2.0f, 1.0f, 2.0f, -0.25f});
    t.BandWidth = 0.5f; // record length, s
    t.Destination = QStringLiteral("no note for time signals");
    ASSERT_TRUE(IsWritten(SaveTimeSignalData(db, direction, t)));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 0);
    StoredTimeSignal ts;
    // The fourth argument divides the samples: -2.0 is read as -1.0, -0.25 as -0.125, and the
    // largest magnitude 2.0 as 1.0. Samples counts from 0, unlike the Lines of a spectrum.
    ASSERT_TRUE(ReadTimeSignalByDate(db, direction, 45010.25, 2.0f, ts));
    EXPECT_EQ(ts.NoLines, 5);
    EXPECT_FLOAT_EQ(ts.Samples[1], -1.0f);
    EXPECT_FLOAT_EQ(ts.Samples[4], -0.125f); // the last samples are read too
    EXPECT_FLOAT_EQ(ts.LargestAbs, 1.0f);
    EXPECT_FLOAT_EQ(ts.BandWidth, 0.5f);
    // The date matches but the direction does not, so nothing may be found.
    EXPECT_FALSE(ReadTimeSignalByDate(db, other, 45010.25, 0, ts));

    MeasurementRecord e = Spectrum(45010.25, {0.01f, 1.0f, 0.00001f});
    e.TotalRMSA = 0.5f;
    e.Unit = QStringLiteral("dB"); // what a window showed: not stored
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, e)));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Unit FROM EnvelopeData"))->toString(), QStringLiteral("gE"));
    const qint32 id = Count(QStringLiteral("SELECT DataID FROM EnvelopeData"));
    StoredEnvelope env;
    ASSERT_TRUE(ReadEnvelopeData(db, id, 1, env));
    // Envelope amplitudes are read back as decibels. The expected values fit a reference of
    // 0.00001: an amplitude of 1.0 gives 20 * log10(100000) = 100, and 0.00001 itself gives 0. The
    // total goes through the same conversion.
    EXPECT_NEAR(env.Lines[1], 100.0f, 1e-4);
    EXPECT_FLOAT_EQ(env.Lines[2], 0.0f);
    EXPECT_NEAR(env.TotalRMSA, AmplitudeToDb(0.5f), 1e-4);
    EXPECT_EQ(env.Lines.size(), 4u * 4 + 1);
}

// What an instrument's stored form names: the speed source of a spectrum or
// envelope spectrum (2, measured, unless the record says otherwise) and the
// unit of an envelope spectrum ("gE" unless the record names one).
TEST_F(MeasurementWriters, SpeedSourceAndEnvelopeUnitComeFromTheRecord)
{
    struct Case
    {
        const char *name;
        // Empty means that the record's own default is left alone. A plain integer could not
        // express that, because 0 is itself a value to be stored.
        std::optional<qint32> flagLong;
        const char *envelopeUnit;
        qint32 storedFlagLong;
        const char *storedUnit;
    };
    const Case cases[] = {
        {"as the transfers store", std::nullopt, "", 2, "gE"},
        {"no measured speed", 0, "  ", 0, "gE"},
        {"an instrument's unit", 2, "gEN", 2, "gEN"},
    };
    double date = 45040;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        date += 1;
        MeasurementRecord r = Spectrum(date, {1, 2, 3});
        if (c.flagLong)
            r.FlagLong = *c.flagLong;
        r.EnvelopeUnit = QLatin1String(c.envelopeUnit);
        ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
        ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, r)));
        QVariantList at{date};
        const auto spectrum = db.SelectValue(QStringLiteral("SELECT FlagLong FROM Data WHERE MeasDate = ?"), at);
        const auto envelope = db.Select(QStringLiteral("SELECT FlagLong, Unit FROM EnvelopeData WHERE MeasDate = ?"), at);
        // Stops the test before the lines below dereference an empty result or index a row that is
        // not there.
        ASSERT_TRUE(spectrum && envelope && envelope->Count() == 1);
        EXPECT_EQ(spectrum->toInt(), c.storedFlagLong);
        EXPECT_EQ(envelope->rows[0][0].toInt(), c.storedFlagLong);
        EXPECT_EQ(envelope->rows[0][1].toString(), QLatin1String(c.storedUnit));
    }
}

TEST_F(MeasurementWriters, EngineStatementsMatchTheConnectionLayer)
{
    MeasurementRecord r = Spectrum(45000.5, {0.1f, 0.2f});
    r.Unit = QStringLiteral("mm/s");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, r)));
    // Integer, real, text and blob columns are mixed so that both ways of reading are compared on
    // each storage type. The loop bound of 6 below is the number of columns here and has to change
    // with it.
    const QString sql = QStringLiteral("SELECT DataID, MeasDate, Unit, Specdata, BC, LabelDetails FROM Data WHERE DirectionID = ?");
    const auto fast = MeasurementSelect(db, sql, {direction});
    const auto plain = db.Select(sql, {direction});
    ASSERT_TRUE(fast && plain);
    ASSERT_EQ(fast->Count(), 1);
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(fast->rows[0][c].isNull(), plain->rows[0][c].isNull());
        EXPECT_EQ(fast->rows[0][c].toString(), plain->rows[0][c].toString());
    }
    // toString decodes a blob as UTF-8, which can make different bytes look alike, so the blob is
    // also compared byte for byte with what was saved.
    EXPECT_EQ(fast->rows[0][3].toByteArray(), r.SpecData);

    // A statement that cannot be prepared gives an empty result and sets the connection's error,
    // which keeps it apart from a query that finds no rows.
    EXPECT_FALSE(MeasurementSelect(db, QStringLiteral("SELECT Nothing FROM Nowhere")));
    EXPECT_TRUE(db.LastError().IsSet());
    MeasurementRecord outOfRange = Spectrum(45001.5, {1});
    // The value is turned down as the record's fault, so the outcome is Refused, yet the
    // connection still reports a ValidationRule error.
    outOfRange.UnitCode = 300;
    EXPECT_TRUE(IsRefused(SaveSpectrumData(db, direction, outOfRange)));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::ValidationRule);
    // A unit text longer than its column is stored cut to the column.
    MeasurementRecord tooLong = Spectrum(45002.5, {1});
    // The stored text "far too lo" is the first 10 characters. An overlong unit is thus shortened
    // and written, while an overlarge unit code stops the save.
    tooLong.Unit = QStringLiteral("far too long a unit");
    EXPECT_TRUE(IsWritten(SaveSpectrumData(db, direction, tooLong)));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT Unit FROM Data WHERE MeasDate = 45002.5"))->toString(),
              QStringLiteral("far too lo"));

    // The connection closes and opens again cleanly after engine statements.
    db.Close();
    ASSERT_TRUE(db.OpenSqlite(path));
    // The first record and the one with the cut unit; the refused one left no row.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Data")), 2);
}

// Records with a blank note line only make sure of their machine's note of the
// day: created once, then left byte for byte; a note rolled back with its
// savepoint is made again, and a point moved to another machine takes the
// next day note to that machine.
TEST_F(MeasurementWriters, BlankNoteLinesMakeSureOfTheDayNoteOnly)
{
    // The result is empty when the machine has no note for that day, so it can be tested for
    // existence as well as read.
    auto note = [&](qint32 machineId, double day) {
        return db.SelectValue(QStringLiteral("SELECT Notes FROM NotePad WHERE MachineID = ? AND NoteDate = ?"),
                              {machineId, day});
    };
    // Everything up to the commit runs in one transaction, inside which the savepoint below can be
    // undone without losing the earlier rows.
    ASSERT_TRUE(db.BeginTransaction());
    MeasurementRecord first = Spectrum(45000.25, {1, 2});
    first.Destination = QStringLiteral("  ");
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, first)));
    EXPECT_EQ(first.Destination, QString());
    ASSERT_TRUE(note(machine, 45000));
    EXPECT_EQ(note(machine, 45000)->toByteArray(), EmptyNoteRtf());

    // A note with text stays as it is under blank lines of the same day.
    QString line = QStringLiteral("bearing noise");
    ASSERT_TRUE(IsWritten(AppendMachineNote(db, machine, 45000.3, line)));
    const QByteArray kept = note(machine, 45000)->toByteArray();
    // Another direction and another kind of record, but the same machine and day, so it falls
    // under the existing note and must neither change it nor add one.
    MeasurementRecord envelope = Spectrum(45000.5, {1, 2});
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, other, envelope)));
    MeasurementRecord second = Spectrum(45000.75, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, second)));
    EXPECT_EQ(note(machine, 45000)->toByteArray(), kept);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 1);

    // The note made inside a savepoint that is rolled back is made again.
    ASSERT_TRUE(db.Execute(QStringLiteral("SAVEPOINT writers_test")));
    MeasurementRecord next = Spectrum(45001.5, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, next)));
    ASSERT_TRUE(note(machine, 45001));
    // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then removes it. The note
    // of 45001 is gone, so a writer that relied on having made it earlier would leave the day
    // without one.
    ASSERT_TRUE(db.Execute(QStringLiteral("ROLLBACK TO writers_test")));
    ASSERT_TRUE(db.Execute(QStringLiteral("RELEASE writers_test")));
    EXPECT_FALSE(note(machine, 45001));
    MeasurementRecord again = Spectrum(45001.75, {1, 2});
    ASSERT_TRUE(IsWritten(SaveEnvelopeData(db, direction, again)));
    EXPECT_TRUE(note(machine, 45001));

    // The point moves to another machine: its next records note that machine.
    QVariant key;
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                      {QStringLiteral("Name"), QStringLiteral("Pump 2")}},
                          &key));
    const qint32 moved = key.toInt();
    // The direction id passed to the writer stays the same; just the machine above its point
    // changes. A machine remembered from an earlier save of this direction would put the note in
    // the wrong place.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET MachineID = ? WHERE PointID = ?"), {moved, point}));
    MeasurementRecord later = Spectrum(45001.9, {1, 2});
    ASSERT_TRUE(IsWritten(SaveSpectrumData(db, direction, later)));
    EXPECT_TRUE(note(moved, 45001));
    ASSERT_TRUE(db.Commit());
    // The old machine has notes for 45000 and 45001, the new one for 45001.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM NotePad")), 3);
}
