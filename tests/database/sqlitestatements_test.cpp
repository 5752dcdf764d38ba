#include "database/measurementcommon.h"
#include "database/readsnapshot.h"
#include "database/sqlitestatements.h"
#include "measurement_fixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Descriptors of this process open on `path`.
int OpenDescriptorsOf(const QString &path)
{
    const QString target = QFileInfo(path).canonicalFilePath();
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files | QDir::Dirs)) {
        if (QFileInfo(fds.filePath(fd)).symLinkTarget() == target)
            ++n;
    }
    return n;
}

} // namespace

using KeptStatements = MeasurementDb;

// The kept statements run on the connection QtSql opened: each side sees the
// other's writes at once, inside a transaction and after its rollback.
TEST_F(KeptStatements, SeeWhatTheConnectionLayerWritesAndTheOtherWayRound)
{
    const QString count = QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = ?");
    auto kept = [&] { return MeasurementSelect(db, count, {machine})->rows.at(0).at(0).toInt(); };
    auto layer = [&] { return db.SelectValue(count, {machine})->toInt(); };
    ASSERT_EQ(kept(), 0);

    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.Execute(QStringLiteral("INSERT INTO NotePad (MachineID, NoteDate) VALUES (?, 1)"), {machine}));
    EXPECT_EQ(kept(), 1);
    ASSERT_TRUE(MeasurementExecute(db, QStringLiteral("INSERT INTO NotePad (MachineID, NoteDate) VALUES (?, 2)"),
                                   {machine}));
    EXPECT_EQ(layer(), 2);
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(kept(), 0);
    EXPECT_EQ(layer(), 0);

    ASSERT_TRUE(MeasurementExecute(db, QStringLiteral("INSERT INTO NotePad (MachineID, NoteDate) VALUES (?, 3)"),
                                   {machine}));
    EXPECT_EQ(layer(), 1);
    // A second connection on the file sees what was committed.
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(path));
    EXPECT_EQ(MeasurementSelect(other, count, {machine})->rows.at(0).at(0).toInt(), 1);

    // A kept statement still runs after the table changed under it.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE NotePad ADD COLUMN Extra INTEGER")));
    EXPECT_EQ(kept(), 1);
}

// A failing kept statement reports as the connection layer does, and values
// come back as the connection layer gives them.
TEST_F(KeptStatements, ErrorsAndValuesAsTheConnectionLayerGivesThem)
{
    qint64 key = 0;
    EXPECT_FALSE(MeasurementInsert(db, QStringLiteral("Direction"),
                                   {{QStringLiteral("PointID"), 99999}, {QStringLiteral("Name"), QStringLiteral("x")}},
                                   QStringLiteral("DirectionID"), key));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::RelatedRecordRequired);
    const QString wrong = QStringLiteral("SELECT Nothing FROM Direction");
    EXPECT_FALSE(db.Select(wrong));
    const qint32 number = db.LastError().number;
    EXPECT_FALSE(MeasurementSelect(db, wrong));
    EXPECT_TRUE(db.LastError().IsSet());
    EXPECT_EQ(db.LastError().number, number);
    ASSERT_TRUE(MeasurementInsert(db, QStringLiteral("NotePad"),
                                  {{QStringLiteral("MachineID"), machine},
                                   {QStringLiteral("NoteDate"), 45000.25},
                                   {QStringLiteral("Notes"), QByteArray("ab\0c", 4)}},
                                  QStringLiteral("rowid"), key));
    EXPECT_FALSE(db.LastError().IsSet());
    const QString sql = QStringLiteral("SELECT MachineID, NoteDate, Notes, NULL, 'text' FROM NotePad WHERE rowid = ?");
    const auto kept = MeasurementSelect(db, sql, {key});
    const auto layer = db.Select(sql, {key});
    ASSERT_TRUE(kept && layer);
    ASSERT_EQ(kept->Count(), 1);
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        const QVariant a = kept->rows.at(0).at(c);
        const QVariant b = layer->rows.at(0).at(c);
        EXPECT_EQ(a.isNull(), b.isNull());
        if (!b.isNull()) {
            EXPECT_EQ(a.typeId(), b.typeId());
            EXPECT_EQ(a, b);
        }
    }
}

// Texts come back as the connection layer gives them, of ASCII characters
// alone or not, empty, with a zero character inside, with bytes that are no
// UTF-8, and a blob or a number read as text.
TEST_F(KeptStatements, TextsAsTheConnectionLayerGivesThem)
{
    const QString sql = QStringLiteral(
        "SELECT 'mm/s', '', 'Pump \u00e9 \u65e5\u672c \U0001F600', CAST(x'610062' AS TEXT), CAST(x'41ff42c328' AS TEXT), "
        "x'414243', 2.5, ?, ?");
    const QVariantList values{QStringLiteral("Gebl\u00e4se"), QStringLiteral("Fan 1")};
    const auto layer = db.Select(sql, values);
    ASSERT_TRUE(layer && layer->Count() == 1);
    const int columns = 9;
    std::vector<std::optional<QString>> texts;
    ASSERT_TRUE(MeasurementEachRow(db, sql, values, [&](const MeasurementRowAt &row) {
        for (int c = 0; c < columns; ++c)
            texts.push_back(row.Text(c));
    }));
    ASSERT_EQ(texts.size(), size_t(columns));
    const auto kept = MeasurementSelect(db, sql, values);
    ASSERT_TRUE(kept && kept->Count() == 1);
    for (int c = 0; c < columns; ++c) {
        SCOPED_TRACE(c);
        const QVariant want = layer->rows.at(0).at(c);
        EXPECT_EQ(kept->rows.at(0).at(c), want);
        ASSERT_TRUE(texts[size_t(c)]);
        EXPECT_EQ(*texts[size_t(c)], StoredText(want));
        EXPECT_EQ(texts[size_t(c)]->isNull(), StoredText(want).isNull());
    }
    EXPECT_EQ(*texts[0], QStringLiteral("mm/s"));
    EXPECT_TRUE(texts[1]->isEmpty());
    EXPECT_EQ(texts[3]->size(), 3);
    EXPECT_EQ(*texts[7], QStringLiteral("Gebl\u00e4se"));
}

// A table's fixed INSERT and UPDATE store what MeasurementInsert and
// MeasurementUpdateById store, and fail as they do.
TEST_F(KeptStatements, RowStatementsWriteAndFailAsTheSingleCalls)
{
    const MeasurementRowStatements notes(QStringLiteral("NotePad"), {QStringLiteral("MachineID"),
                                                                     QStringLiteral("NoteDate"),
                                                                     QStringLiteral("Notes")});
    qint64 key = 0;
    ASSERT_TRUE(notes.Insert(db, {machine, 45000.0, QByteArray("ab\0c", 4)}));
    EXPECT_FALSE(db.LastError().IsSet());
    key = db.InsertedKey(QStringLiteral("NotePad"), QStringLiteral("rowid"));
    const QString read = QStringLiteral("SELECT MachineID, NoteDate, Notes FROM NotePad WHERE rowid = ?");
    auto row = db.Select(read, {key});
    ASSERT_TRUE(row && row->Count() == 1);
    EXPECT_EQ(row->rows[0][1].toDouble(), 45000.0);
    EXPECT_EQ(row->rows[0][2].toByteArray(), QByteArray("ab\0c", 4));

    // The UPDATE by DataID: the measurement tables' key.
    const MeasurementRowStatements data(QStringLiteral("Data"),
                                        {QStringLiteral("DirectionID"), QStringLiteral("MeasDate"),
                                         QStringLiteral("TotalRMSV")});
    qint64 dataId = 0;
    ASSERT_TRUE(data.Insert(db, {direction, 45000.5, 1.5}));
    dataId = db.InsertedKey(QStringLiteral("Data"), QStringLiteral("DataID"));
    qint64 changed = 0;
    ASSERT_TRUE(data.UpdateById(db, {direction, 45000.75, 2.5}, dataId, &changed));
    EXPECT_EQ(changed, 1);
    row = db.Select(QStringLiteral("SELECT MeasDate, TotalRMSV FROM Data WHERE DataID = ?"), {dataId});
    ASSERT_TRUE(row && row->Count() == 1);
    EXPECT_EQ(row->rows[0][0].toDouble(), 45000.75);
    EXPECT_EQ(row->rows[0][1].toDouble(), 2.5);

    // A row naming no parent fails with the connection layer's error.
    const MeasurementRowStatements directions(QStringLiteral("Direction"),
                                              {QStringLiteral("PointID"), QStringLiteral("Name")});
    EXPECT_FALSE(directions.Insert(db, {99999, QStringLiteral("x")}));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::RelatedRecordRequired);
    // Names that are not plain identifiers and value lists of another length
    // run nothing.
    const MeasurementRowStatements wrong(QStringLiteral("NotePad"), {QStringLiteral("MachineID; DROP TABLE Data")});
    EXPECT_FALSE(wrong.Insert(db, {machine}));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::SyntaxError);
    EXPECT_FALSE(notes.Insert(db, {machine}));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::SyntaxError);
    EXPECT_TRUE(db.TableExists(QStringLiteral("Data")));
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT count(*) FROM NotePad"))->toInt(), 1);
}

// Closing the connection finalises the kept statements, so the file is
// really closed.
TEST_F(KeptStatements, CloseReleasesTheFile)
{
    ASSERT_TRUE(MeasurementSelect(db, QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ?"), {direction}));
    ASSERT_TRUE(MeasurementExecute(db, QStringLiteral("UPDATE Machine SET Name = Name WHERE MachineID = ?"), {machine}));
    EXPECT_GE(OpenDescriptorsOf(path), 1);
    db.Close();
    EXPECT_EQ(OpenDescriptorsOf(path), 0);
    ASSERT_TRUE(db.OpenSqlite(path));
    EXPECT_TRUE(MeasurementSelect(db, QStringLiteral("SELECT count(*) FROM Data WHERE DirectionID = ?"), {direction}));
}

// A statement run while the same statement is stepping (a read inside a
// read) gets a statement of its own; the outer one goes on where it was.
TEST_F(KeptStatements, ARunInsideARunOfTheSameStatement)
{
    ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("NoteDate"), 1.0}}));
    ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("NoteDate"), 2.0}}));
    const QString sql = QStringLiteral("SELECT NoteDate FROM NotePad WHERE MachineID = ? ORDER BY NoteDate");
    const auto outer = KeptStatement::Of(db, sql, {machine});
    ASSERT_TRUE(outer);
    QList<double> dates;
    while (outer->Next()) {
        dates << outer->Double(0);
        const auto inner = MeasurementSelect(db, sql, {machine});
        ASSERT_TRUE(inner);
        EXPECT_EQ(inner->Count(), 2);
    }
    EXPECT_FALSE(outer->Failed());
    EXPECT_EQ(dates, QList<double>({1.0, 2.0}));
}

// Texts built anew for every run, all of one length and each freed before the
// next is built (so that it may take the same memory), run their own
// statements; so does each text asked for again after the kept statements
// made room for new ones.
TEST_F(KeptStatements, EachTextRunsItsOwnStatementWhateverMemoryItTakes)
{
    for (int round = 0; round < 2; ++round) {
        for (int k = 0; k < 300; ++k) {
            const auto rows = MeasurementSelect(db, QStringLiteral("SELECT %1").arg(k, 3, 10, QLatin1Char('0')), {});
            ASSERT_TRUE(rows);
            ASSERT_EQ(rows->rows.at(0).at(0).toInt(), k) << "round " << round;
        }
    }
}

// A read snapshot holds the file's lock from its first read to its end, joins
// a transaction already open, loses nothing written inside it and keeps the
// connection's last error.
TEST_F(KeptStatements, ReadSnapshotHoldsTheLockAndLosesNothing)
{
    const QString insert = QStringLiteral("INSERT INTO NotePad (MachineID, NoteDate) VALUES (?, ?)");
    const QString count = QStringLiteral("SELECT count(*) FROM NotePad WHERE MachineID = ?");
    DbConnection writer;
    writer.SetBusyTimeout(0);
    ASSERT_TRUE(writer.OpenSqlite(path));
    {
        db.SetError(DbErrorNumber::Unspecified, QStringLiteral("earlier"));
        const ReadSnapshot snapshot(db);
        EXPECT_TRUE(db.InTransaction());
        EXPECT_EQ(db.LastError().description, QStringLiteral("earlier"));
        EXPECT_EQ(MeasurementSelect(db, count, {machine})->rows.at(0).at(0).toInt(), 0);
        // Another connection cannot write while the snapshot reads.
        EXPECT_FALSE(writer.Execute(insert, {machine, 1}));
        // A write made inside is kept.
        EXPECT_TRUE(MeasurementExecute(db, insert, {machine, 2}));
        db.SetError(DbErrorNumber::Unspecified, QStringLiteral("inside"));
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(db.LastError().description, QStringLiteral("inside"));
    EXPECT_TRUE(writer.Execute(insert, {machine, 3}));
    EXPECT_EQ(MeasurementSelect(db, count, {machine})->rows.at(0).at(0).toInt(), 2);

    // Inside a transaction of the caller's: neither committed nor ended.
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.Execute(insert, {machine, 4}));
    {
        const ReadSnapshot snapshot(db);
        EXPECT_EQ(MeasurementSelect(db, count, {machine})->rows.at(0).at(0).toInt(), 3);
    }
    EXPECT_TRUE(db.InTransaction());
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(MeasurementSelect(db, count, {machine})->rows.at(0).at(0).toInt(), 2);

    // A closed connection: nothing to do.
    db.Close();
    const ReadSnapshot closed(db);
    EXPECT_FALSE(db.InTransaction());
}
