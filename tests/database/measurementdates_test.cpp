/*
 * Checks how stored measurements are found by date: the SQL conditions for an instant or a day,
 * the duplicate checks per kind of record, the spectrum that belongs to a time signal, and the
 * index that answers such look-ups during an import. Rows are placed just inside and just outside
 * the limits, since an instant matches within 1e-10 of a day. The index is held against the
 * statement it replaces: it may give no answer, but an answer it gives must agree. The last test
 * covers the page cache setting that is changed for the length of a scope.
 */
#include "database/measurementdates.h"
#include "database/machinenotes.h"
#include "hierarchyfixture.h"

#include <QLocale>

TEST(MeasurementDates, ConditionsWriteTheirBoundsWithADecimalPoint)
{
    // German writes a decimal comma, which would break a number inside SQL text. The default
    // locale is process-wide, so it is put back to C at the end; the checks in between are
    // EXPECTs, which do not leave the test early and skip that.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case
    {
        QString condition;
        const char *expected;
    };
    // An instant becomes a range of 1e-10 to either side. A day runs from its whole number to
    // 0.999991 past it, and 0.999991 * 86400 s is about 23:59:59.2. A column name that is more
    // than a plain or table-qualified identifier gives 1=0, a condition that matches no row.
    const Case cases[] = {
        {SqlDateEquals(QStringLiteral("MeasDate"), 38000.5), " MeasDate >= 38000.4999999999 AND MeasDate <=38000.5000000001 "},
        {SqlDateEquals(QStringLiteral("MeasDate"), 0), " MeasDate >= -1E-10 AND MeasDate <=1E-10 "},
        {SqlDateDay(QStringLiteral("Data.MeasDate"), 38000), " Data.MeasDate >= 38000 AND Data.MeasDate <=38000.999991 "},
        {SqlDateDay(QStringLiteral("MeasDate; DROP TABLE Data"), 38000), " 1=0 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.condition, QLatin1String(c.expected));
    EXPECT_EQ(SqlNumberText(1234.5), QStringLiteral("1234.5"));
    EXPECT_EQ(SqlNumberText(-45000.25), QStringLiteral("-45000.25"));
    QLocale::setDefault(QLocale::c());
}

TEST_F(HierarchyDatabase, DateConditionsFindTheRightRows)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    const double day = 38000;
    const double second = 1.0 / 86400.0;
    struct Row
    {
        double date;
        bool onDay;
        bool equalsNoon;
    };
    // The fourth and fifth rows straddle the end of the day: 23:59:59 is about 0.999988 and
    // belongs to it, while half a second later is about 0.999994, past the limit of 0.999991.
    const Row rows[] = {{day + 0.5, true, true},
                        {day + 0.5 + 5e-11, true, true},
                        {day + 0.5 + second, true, false},
                        {day + 1 - second, true, false},       // 23:59:59
                        {day + 1 - second / 2, false, false},  // 23:59:59.5
                        {day + 1, false, false},
                        {day - 1e-6, false, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.date);
        // With the table emptied first, each count can be just 0 or 1 and speaks for this row
        // alone.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Data")));
        Spectrum(d, r.date);
        // The overload with a value list binds its limits as parameters, the other writes them
        // into the text. Both must select the same rows.
        QVariantList values;
        QString sql = QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateDay(QStringLiteral("MeasDate"), day, values);
        EXPECT_EQ(Count(sql, values), r.onDay ? 1 : 0);
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateDay(QStringLiteral("MeasDate"), day)),
                  r.onDay ? 1 : 0);
        // The list must hold the values of the next condition alone, or they would not line up
        // with its placeholders.
        values.clear();
        sql = QStringLiteral("SELECT COUNT(*) FROM Data WHERE") + SqlDateEquals(QStringLiteral("Data.MeasDate"), day + 0.5, values);
        EXPECT_EQ(Count(sql, values), r.equalsNoon ? 1 : 0);
    }
}

TEST_F(HierarchyDatabase, DuplicateChecksSeeOnlyTheirKindDirectionAndInstant)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 other = Direction(point, QStringLiteral("V"));
    const double date = 38000.5;
    const qint32 spectrum = Spectrum(d, date + 5e-11);
    const qint32 runOut = Spectrum(d, date + 0.25);
    // A run-out lies in the same table as ordinary spectra and differs by FlagByte 1, so the
    // checks for the two kinds have to look at the flag as well as the date.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {runOut}));
    Spectrum(d, date + 0.1, "TimeSignalData");
    Spectrum(d, date + 0.2, "EnvelopeData");
    ASSERT_NE(spectrum, 0);

    using Check = DbResult<bool> (*)(DbConnection &, qint32, double);
    struct Case
    {
        const char *name;
        Check check;
        double stored; // the instant its own kind is stored at
    };
    const Case cases[] = {{"FindDataByDate", FindDataByDate, date},
                          {"FindRunOutByDate", FindRunOutByDate, date + 0.25},
                          {"FindTimeSignalByDate", FindTimeSignalByDate, date + 0.1},
                          {"FindEnvelopeByDate", FindEnvelopeByDate, date + 0.2}};
    const double second = 1.0 / 86400.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each check is asked at all four instants and may say yes at its own alone. Comparing the
        // doubles with == is exact here because both come from the same array.
        for (const Case &at : cases) {
            const DbResult<bool> found = c.check(db, d, at.stored);
            ASSERT_TRUE(found);
            EXPECT_EQ(*found, at.stored == c.stored) << "at the instant of " << at.name;
        }
        EXPECT_FALSE(*c.check(db, d, c.stored + second));
        EXPECT_FALSE(*c.check(db, other, c.stored));
    }
}

TEST_F(HierarchyDatabase, DuplicateChecksReportAFailedStatement)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    // A failed statement must not pass for "not stored", which an import could take as leave to
    // write a duplicate; the result is therefore empty and carries the error.
    const DbResult<bool> found = FindEnvelopeByDate(db, d, 38000);
    EXPECT_FALSE(found);
    EXPECT_TRUE(found.Error().IsSet());
}

TEST_F(HierarchyDatabase, SpectrumOfATimeSignalIsItsOwnDirectionsOrdinarySpectrum)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 other = Direction(point, QStringLiteral("V"));
    const double date = 38000.5;
    // Rows that share the instant but are not the signal's spectrum come first,
    // so that a look-up by date alone would take one of them.
    Spectrum(other, date);
    const qint32 runOut = Spectrum(d, date);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {runOut}));
    const qint32 spectrum = Spectrum(d, date + 5e-11);
    const qint32 signal = Spectrum(d, date, "TimeSignalData");
    const qint32 lonely = Spectrum(d, date + 1, "TimeSignalData");

    // A marker that no row id equals, so the checks can tell an id that was found from an output
    // that was left untouched.
    qint32 found = -7;
    EXPECT_TRUE(FindSpectrumOfTimeSignal(db, signal, found));
    EXPECT_EQ(found, spectrum);

    found = -7;
    EXPECT_FALSE(FindSpectrumOfTimeSignal(db, lonely, found)); // no spectrum at that instant
    // The sum is larger than either id, so it names no time signal. After a failed look-up the
    // output must still hold -7.
    EXPECT_FALSE(FindSpectrumOfTimeSignal(db, signal + lonely + 100, found)); // no such signal
    EXPECT_EQ(found, -7);
}

// The index of an import answers every look-up it knows exactly as the
// statement does, and leaves the rest to it.
TEST_F(HierarchyDatabase, StoredAtDateIndexAnswersAsTheLookUpDoes)
{
    const qint32 m1 = Machine(Plant()), m2 = Machine(Plant(QStringLiteral("Other plant")));
    const qint32 p1 = Point(m1), p2 = Point(m2);
    const qint32 d1 = Direction(p1), d2 = Direction(p1, QStringLiteral("V")), d3 = Direction(p2);
    // An id beyond the last direction, for asking about a direction that does not exist.
    const qint32 gone = d3 + 100;
    const double day = 38000, noon = day + 0.5, second = 1.0 / 86400.0;
    Spectrum(d1, noon + 5e-11);
    Spectrum(d2, noon + 2e-10); // outside the tolerance of noon
    const qint32 runOut = Spectrum(d2, noon + 0.1);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET FlagByte = 1 WHERE DataID = ?"), {runOut}));
    Spectrum(d1, noon + 0.2, "TimeSignalData");
    Spectrum(d3, day + 1, "EnvelopeData");
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET MeasDate = 38001"))); // stored as an integer
    QString text = QStringLiteral("Seen");
    ASSERT_TRUE(AppendMachineNote(db, m1, noon, text).IsWritten());
    text = QStringLiteral("Later");
    ASSERT_TRUE(AppendMachineNote(db, m2, day + 1.5, text).IsWritten());

    const double first = day + 0.25, last = day + 1.75;
    StoredAtDateIndex index;
    ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN")));
    // The list holds a missing direction and names d1 twice; neither may upset the reading.
    ASSERT_TRUE(index.Read(db, {d1, d2, d3, gone, d1}, first, last, true, true));
    const double dates[] = {noon, noon + 5e-11, noon + 1e-10, noon + 2e-10, noon + 0.1, noon + 0.2, day + 1,
                            day + 1 + 5e-11, day + 1.5, first, last, first - second, last + second};
    // Runs 4 directions, 13 dates and 4 block choices, 208 look-ups, through both the index and
    // the statement. Bit 0 of blocks asks for time signals and bit 1 for envelopes, so 3 asks for
    // both.
    const auto compare = [&](const char *when) {
        for (const qint32 d : {d1, d2, d3, gone})
            for (const double date : dates)
                for (const int blocks : {0, 1, 2, 3}) {
                    SCOPED_TRACE(testing::Message() << when << ": direction " << d << " at " << date << " blocks "
                                                    << blocks);
                    const bool ts = (blocks & 1) != 0, env = (blocks & 2) != 0;
                    const auto known = index.Find(d, date, ts, env);
                    const auto asked = FindStoredAtDate(db, d, date, ts, env);
                    ASSERT_TRUE(asked);
                    // Outside the window the index has read nothing, so it must give no answer
                    // instead of reporting that nothing is stored.
                    if (date < first || date > last) {
                        EXPECT_FALSE(known) << "outside the window";
                        continue;
                    }
                    if (!known)
                        continue;
                    EXPECT_EQ(known->DirectionExists, asked->DirectionExists);
                    EXPECT_EQ(known->Spectrum, asked->Spectrum);
                    EXPECT_EQ(known->TimeSignal, asked->TimeSignal);
                    EXPECT_EQ(known->Envelope, asked->Envelope);
                    EXPECT_EQ(known->DayNote, asked->DayNote);
                }
    };
    compare("as read");
    // Nothing written yet: it knows every direction inside the window.
    for (const qint32 d : {d1, d2, d3, gone})
        EXPECT_TRUE(index.Find(d, noon, true, true)) << d;
    EXPECT_TRUE(index.Find(d1, noon, false, false)->Spectrum);
    EXPECT_TRUE(index.Find(d3, day + 1, false, true)->Envelope);
    EXPECT_FALSE(index.Find(gone, noon, false, false)->DirectionExists);
    EXPECT_FALSE(index.Find(d1 + 1000, noon, false, false)) << "a direction not read";

    // Writes to d1 and the notes of m2: d1 and every direction of m1 and m2
    // on a day without its note are asked again; the rest stays known.
    Spectrum(d1, day + 1.25);
    Spectrum(d3, day + 1.25);
    text = QStringLiteral("New");
    ASSERT_TRUE(AppendMachineNote(db, m2, day + 1.25, text).IsWritten());
    ASSERT_TRUE(AppendMachineNote(db, m1, day + 1.25, text).IsWritten());
    // d2 was not written to, but it shares machine m1 with d1, so what the index knew of a day
    // without a note no longer holds for it either. Noon of day 38000 stays known for d2 because
    // m1 already had a note that day, and appending to it does not change that.
    index.Written(d1, m2);
    index.Written(d3, 0);
    EXPECT_FALSE(index.Find(d1, day + 1.25, false, false));
    EXPECT_FALSE(index.Find(d3, day + 1.25, false, false));
    EXPECT_FALSE(index.Find(d2, day + 1.25, false, false)) << "m1's note of the day";
    EXPECT_TRUE(index.Find(d2, noon, false, false)) << "m1's note of the day before stays";
    compare("after the writes");
    // A look-up asked meanwhile teaches it the new notes.
    index.Learn(d2, day + 1.25, *FindStoredAtDate(db, d2, day + 1.25, false, false));
    ASSERT_TRUE(index.Find(d2, day + 1.25, false, false));
    EXPECT_TRUE(index.Find(d2, day + 1.25, false, false)->DayNote);
    compare("after learning");
    ASSERT_TRUE(db.Execute(QStringLiteral("ROLLBACK")));
}

TEST_F(HierarchyDatabase, StoredAtDateIndexReadsOnlyWhatItCan)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    StoredAtDateIndex index;
    // Without the blocks asked for, a window turned round or a table.
    ASSERT_TRUE(index.Read(db, {d}, 38000, 38001, false, false));
    EXPECT_TRUE(index.Find(d, 38000.5, false, false));
    EXPECT_FALSE(index.Find(d, 38000.5, true, false));
    EXPECT_FALSE(index.Find(d, 38000.5, false, true));
    // A machine's notes written by a record it cannot tell.
    index.NotesWritten();
    // Each answer includes whether the day has a note, so once notes may have been written
    // unnoticed even a plain spectrum look-up on a day without one is unknown.
    EXPECT_FALSE(index.Find(d, 38000.5, false, false));
    EXPECT_FALSE(index.Read(db, {d}, 38001, 38000, false, false));
    EXPECT_FALSE(index.Find(d, 38000.5, false, false));
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE EnvelopeData")));
    // A failed Read must leave the index without answers, so that look-ups go to the statement.
    EXPECT_FALSE(index.Read(db, {d}, 38000, 38001, false, true));
    EXPECT_FALSE(index.Find(d, 38000.5, false, false));
}

// The import's page cache is SQLite's own while it lasts, the connection's
// again afterwards.
TEST_F(HierarchyDatabase, BulkWriteCacheGivesTheConnectionsCacheBack)
{
    // SQLite takes a negative cache_size as KiB: -65536 is 64 MiB, and -2000 is its built-in
    // default.
    const auto cacheSize = [this] { return Value(QStringLiteral("PRAGMA cache_size")).toInt(); };
    const int connections = cacheSize();
    EXPECT_EQ(connections, -65536);
    {
        // The inner scope sets the lifetime: the smaller cache holds until the closing brace,
        // where the destructor restores the former size. The transaction is committed before that,
        // and its rows must still be there afterwards.
        BulkWriteCache cache(db);
        EXPECT_EQ(cacheSize(), -2000);
        ASSERT_TRUE(db.Execute(QStringLiteral("BEGIN")));
        Direction(Point(Machine(Plant())));
        ASSERT_TRUE(db.Execute(QStringLiteral("COMMIT")));
    }
    EXPECT_EQ(cacheSize(), connections);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Direction")), 1);
}
