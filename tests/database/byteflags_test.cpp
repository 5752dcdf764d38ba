/*
 * Checks how yes/no marks kept in byte columns are written, read back and converted. The writing
 * functions must store 255, while the reading functions take any value but 0 as true, so files
 * holding an older 1 still read correctly. ConvertByteFlags turns such a 1 into 255 and notes it
 * in the file's user_version, which later calls ask first. The tests build plant, machine, point,
 * direction and measurement rows with the fixture's helpers, then look at the raw columns, because
 * the reading functions cannot tell 1 from 255.
 */
#include "database/alarmdata.h"
#include "database/byteflags.h"
#include "database/hierarchyrecords.h"
#include "database/measurementsettings.h"
#include "hierarchyfixture.h"
#include "statementtrace.h"

namespace {

class ByteFlags : public HierarchyDatabase
{
protected:
    QVariant Stored(const QString &table, const QString &column, const QString &key, qint32 id)
    {
        // Table, column and key are pasted in as text, since SQL can bind values but not names;
        // just the id is bound. The key may therefore be any expression, which the AlarmStatus
        // case below makes use of.
        return Value(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(column, table, key), {id});
    }
};

} // namespace

TEST_F(ByteFlags, MarksAreWrittenAs255)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 spectrum = Spectrum(d, 38000.5);
    // Same direction and time as the spectrum. No call below names this row, yet its BaseLine is
    // expected to be 255: marking the spectrum has to mark the time signal measured with it.
    const qint32 signal = Spectrum(d, 38000.5, "TimeSignalData");
    const qint32 envelope = Spectrum(d, 38000.5, "EnvelopeData");
    ASSERT_TRUE(SetDataBaseline(db, spectrum, d, true));
    ASSERT_TRUE(SetEnvelopeBaseline(db, envelope, d, true));

    DirectionSettingsRecord settings;
    // Read before saving, so that the record handed back holds the stored settings apart from the
    // two marks changed here.
    ASSERT_TRUE(ReadDirectionSettings(db, d, settings));
    settings.RCollectBC = true;
    settings.RCollectTime = true;
    ASSERT_TRUE(SaveDirectionSettings(db, d, settings, false, true));

    PointBearings bearings;
    ASSERT_TRUE(ReadPointBearings(db, point, bearings));
    // The array counts from 0 and the columns from 1: index 2 is BearInner3 and index 3 is
    // BearInner4.
    bearings[2].BearInner = true;
    bearings[3].BearInner = false;
    ASSERT_TRUE(SavePointBearings(db, point, bearings, 0));
    ASSERT_TRUE(MarkAlarmStatusStale(db));

    struct Case
    {
        const char *table, *column, *key;
        qint32 id;
        int expected;
    };
    // The AlarmStatus case has no id to look up: its key 1 gives "WHERE 1 = ?" with 1 bound, which
    // is true for any row of that table.
    const Case cases[] = {{"Data", "BaseLine", "DataID", spectrum, 255},
                          {"TimeSignalData", "BaseLine", "DataID", signal, 255},
                          {"EnvelopeData", "BaseLine", "DataID", envelope, 255},
                          {"Direction", "RCollectBC", "DirectionID", d, 255},
                          {"Direction", "RcollectTime", "DirectionID", d, 255},
                          {"Point", "BearInner1", "PointID", point, 255}, // new points rotate the inner race
                          {"Point", "BearInner3", "PointID", point, 255},
                          {"Point", "BearInner4", "PointID", point, 0},
                          {"AlarmStatus", "FlagMustUpdate", "1", 1, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(Stored(QLatin1String(c.table), QLatin1String(c.column), QLatin1String(c.key), c.id).toInt(),
                  c.expected);
    }
}

TEST_F(ByteFlags, AnyValueOtherThanZeroReadsAsTrue)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    // Ending with 0 also shows that a mark can be cleared again, because the direction and point
    // rows are reused from round to round.
    for (const int stored : {1, 7, 255, 0}) {
        SCOPED_TRACE(stored);
        // Adding the stored value gives each round its own measurement time: 38001, 38007, 38255
        // and 38000.
        const qint32 spectrum = Spectrum(d, 38000 + stored);
        const qint32 envelope = Spectrum(d, 38000 + stored, "EnvelopeData");
        // One parameter list serves both statements, so the id is picked by whether the text names
        // the envelope table.
        for (const char *sql : {"UPDATE Data SET BaseLine = ? WHERE DataID = ?",
                                "UPDATE EnvelopeData SET BaseLine = ? WHERE DataID = ?"})
            ASSERT_TRUE(db.Execute(QLatin1String(sql), {stored, QString::fromLatin1(sql).contains(QLatin1String("Envelope")) ? envelope : spectrum}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RCollectBC = ?, RcollectTime = ? WHERE DirectionID = ?"),
                               {stored, stored, d}));
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearInner2 = ? WHERE PointID = ?"), {stored, point}));
        EXPECT_EQ(ReadDataBaseline(db, spectrum), stored != 0);
        EXPECT_EQ(ReadEnvelopeBaseline(db, envelope), stored != 0);
        DirectionSettingsRecord settings;
        ASSERT_TRUE(ReadDirectionSettings(db, d, settings));
        EXPECT_EQ(settings.RCollectBC, stored != 0);
        EXPECT_EQ(settings.RCollectTime, stored != 0);
        PointBearings bearings;
        ASSERT_TRUE(ReadPointBearings(db, point, bearings));
        // Index 1 is BearInner2, the column updated above.
        EXPECT_EQ(bearings[1].BearInner, stored != 0);
    }
}

TEST_F(ByteFlags, OldMarksAreConvertedAndOtherValuesKept)
{
    const qint32 point = Point(Machine(Plant()));
    const qint32 d = Direction(point);
    const qint32 one = Spectrum(d, 38000);
    const qint32 envelope = Spectrum(d, 38001, "EnvelopeData");
    const qint32 clear = Spectrum(d, 38002);
    // FlagLogic gets the same 1 as BaseLine, so a conversion that went by value instead of by
    // column would be caught below.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 1, FlagLogic = 1 WHERE DataID = ?"), {one}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE EnvelopeData SET BaseLine = 1 WHERE DataID = ?"), {envelope}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET RCollectBC = 1, RSampleNos = 4 WHERE DirectionID = ?"), {d}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET BearInner1 = 1, BearInner2 = 0 WHERE PointID = ?"), {point}));
    // A file of an older schema lacks some of the tables.
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TABLE MEData")));

    // Must succeed although MEData has just been dropped: a missing table is passed over and the
    // remaining ones are still converted.
    EXPECT_TRUE(ConvertByteFlags(db));
    EXPECT_EQ(Value(QStringLiteral("SELECT BaseLine FROM Data WHERE DataID = ?"), {one}).toInt(), 255);
    EXPECT_EQ(Value(QStringLiteral("SELECT BaseLine FROM Data WHERE DataID = ?"), {clear}).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT BaseLine FROM EnvelopeData WHERE DataID = ?"), {envelope}).toInt(), 255);
    EXPECT_EQ(Value(QStringLiteral("SELECT RCollectBC FROM Direction WHERE DirectionID = ?"), {d}).toInt(), 255);
    EXPECT_EQ(Value(QStringLiteral("SELECT BearInner1 FROM Point WHERE PointID = ?"), {point}).toInt(), 255);
    EXPECT_EQ(Value(QStringLiteral("SELECT BearInner2 FROM Point WHERE PointID = ?"), {point}).toInt(), 0);
    // Byte columns that are counts or keep marks are not flags.
    EXPECT_EQ(Value(QStringLiteral("SELECT FlagLogic FROM Data WHERE DataID = ?"), {one}).toInt(), 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT RSampleNos FROM Direction WHERE DirectionID = ?"), {d}).toInt(), 4);
}

// A converted file records it and is not scanned again; a file that cannot be
// written is read as it is.
TEST_F(ByteFlags, AConvertedFileIsNotScannedAgain)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    const qint32 spectrum = Spectrum(d, 38000);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {spectrum}));
    // SQLite reports 0 for a file in which no version was ever set, which here means not yet
    // converted.
    EXPECT_EQ(Value(QStringLiteral("PRAGMA user_version")).toInt(), 0);

    StatementTrace first(db);
    ASSERT_TRUE(first.Installed());
    EXPECT_TRUE(ConvertByteFlags(db));
    // Proves that the first call really looked through Data, so the missing scan in the second
    // call means something.
    EXPECT_GT(StatementTrace::Reading(first.Take(), QStringLiteral("Data")), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT BaseLine FROM Data WHERE DataID = ?"), {spectrum}).toInt(), 255);
    EXPECT_EQ(Value(QStringLiteral("PRAGMA user_version")).toInt(), 1);

    // A mark written as 1 afterwards stays: the second opening asks the file's
    // version and nothing else.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {spectrum}));
    StatementTrace again(db);
    EXPECT_TRUE(ConvertByteFlags(db));
    const QStringList statements = again.Take();
    // Compares the whole list, so one extra statement of any kind on the second call fails the
    // test.
    EXPECT_EQ(statements, QStringList{QStringLiteral("PRAGMA user_version")});
    EXPECT_EQ(Value(QStringLiteral("SELECT BaseLine FROM Data WHERE DataID = ?"), {spectrum}).toInt(), 1);
}

TEST_F(ByteFlags, AReadOnlyFileIsReadAsItIs)
{
    const qint32 d = Direction(Point(Machine(Plant())));
    const qint32 spectrum = Spectrum(d, 38000);
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {spectrum}));
    db.Close();

    DbConnection readOnly;
    ASSERT_TRUE(readOnly.OpenSqlite(path, DbOpenMode::ReadOnly));
    StatementTrace trace(readOnly);
    // Having nothing it may write is not an error here: the call returns true without looking at
    // the marks.
    EXPECT_TRUE(ConvertByteFlags(readOnly));
    EXPECT_EQ(StatementTrace::Reading(trace.Take(), QStringLiteral("Data")), 0);
    EXPECT_EQ(readOnly.SelectValue(QStringLiteral("SELECT BaseLine FROM Data"))->toInt(), 1);
    // The version stays 0, so the file still counts as unconverted if it is later opened for
    // writing.
    EXPECT_EQ(readOnly.SelectValue(QStringLiteral("PRAGMA user_version"))->toInt(), 0);
}
