/*
 * Copies a machine with its points, directions, bands and measurements between databases and
 * checks both the copied rows and what is left behind when a copy fails. One path goes through a
 * template file: CopyMachineToTemplate stages the machine under a key, and
 * PasteMachineFromTemplate puts it into an existing target machine. The other,
 * CopyMachineToDatabase, writes straight into a second database, with options for notes and
 * measurements. The fixtures build on one another: the source machine and template file first,
 * then a destination database, then a disk that fills up. Copied points carry their source key in
 * FlagLong, which is how the tests find a copy again.
 */
#include "database/machinecopy.h"

#include "database/hierarchykeys.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "hierarchyfixture.h"

#include <QFile>

namespace {

// The arguments of one AddCopiedNode call; nodes are built by position, so the order of the fields
// counts.
struct Node
{
    QString parent, key, text;
    int picture;
};

// Stands in for the tree view during a paste and writes down what it is told, so the test can
// check the calls and their order without a widget.
class RecordingView : public TemplatePasteView
{
public:
    void ShowCopyStatus(const QString &text) override
    {
        status = text;
        shown = true;
    }
    void SetCopyProgress(int percent) override { progress << percent; }
    void RemoveChildNodes(const QString &machineNodeKey) override { cleared << machineNodeKey; }
    void AddCopiedNode(const QString &parentKey, const QString &key, const QString &text, int picture) override
    {
        nodes.append({parentKey, key, text, picture});
    }
    // Clears the flag alone; the last status text stays readable.
    void HideCopyStatus() override { shown = false; }

    QString status;
    bool shown = false;
    QList<int> progress;
    QStringList cleared;
    QVector<Node> nodes;
};

// A source machine: a picture and a description; vibration point P1 (gear
// reference to P2) with a triaxial group and a single direction holding a
// band; vibration point P2; manual-entry point H whose Z2Id setting equals
// P1's key; spectra, time signals, envelopes (one each a baseline), manual
// values and two notes.
class MachineCopy : public HierarchyDatabase
{
protected:
    // The base set-up runs first because it provides the database that the source machine goes
    // into. The template file is created and brought to the current schema before a copy can use
    // it.
    void SetUp() override
    {
        HierarchyDatabase::SetUp();
        templatePath = TestScratchFolder(QStringLiteral("template")) + QStringLiteral("/Template.tp8");
        ASSERT_TRUE(CreateTemplateDatabase(templatePath));
        UpgradeAccessSchema(templatePath);

        plant = Plant();
        source = Machine(plant, QStringLiteral("Pump"));
        // The length is given because the bytes contain a zero: a string constructor without it
        // would stop there and lose the last eleven bytes, and with them the check that blobs are
        // copied whole.
        picture = QByteArray("\x89PNG picture bytes\0with a zero", 30);
        ASSERT_TRUE(db.Update(QStringLiteral("Machine"),
                              {{QStringLiteral("MachPicture"), picture}, {QStringLiteral("Note"), QStringLiteral("n1")},
                               {QStringLiteral("ValueRPM"), 25.0}},
                              QStringLiteral("MachineID = ?"), {source}));
        ASSERT_TRUE(db.Insert(QStringLiteral("MachDesc"), {{QStringLiteral("MachineID"), source},
                                                            {QStringLiteral("Description"), QByteArray("{\\rtf1 d}")}}));
        p1 = Point(source, QStringLiteral("P1"));
        p2 = Point(source, QStringLiteral("P2"));
        manual = Point(source, QStringLiteral("H"), 1);
        // Z2Id of a vibration point names another point of the same machine, so a copy has to
        // replace it with the key of the copied point.
        ASSERT_TRUE(db.Update(QStringLiteral("Point"), {{QStringLiteral("Z2Id"), p2}}, QStringLiteral("PointID = ?"), {p1}));
        // On a manual point the same column is a plain setting. It is given a number that is also
        // a valid point key, so a copy that translated the column for all points would be caught.
        ASSERT_TRUE(
            db.Update(QStringLiteral("Point"), {{QStringLiteral("Z2Id"), p1}}, QStringLiteral("PointID = ?"), {manual}));
        // The triaxial group takes three consecutive keys and the single direction the next one,
        // which makes it the fourth row when sorted by key.
        triaxial = Triaxial(p1);
        single = Direction(p1, QStringLiteral("A"));
        ASSERT_TRUE(db.Insert(QStringLiteral("NarrowBand"),
                              {{QStringLiteral("DirectionID"), single}, {QStringLiteral("BandName"), QStringLiteral("1x")}}));
        // Three measurement days per table: the second is the baseline and the third has a null
        // blob.
        for (int i = 0; i < 3; ++i) {
            const double date = 45000.25 + i;
            // Blobs of 100, 101 and 102 bytes, each filled with a letter of its own, so that a
            // blob landing in the wrong row is noticed.
            const QByteArray blob(100 + i, char('a' + i));
            for (const char *table : {"Data", "TimeSignalData", "EnvelopeData"}) {
                // The spectra table calls its blob column SpecData; in the other two the column
                // has the name of the table.
                const QString blobColumn = qstrcmp(table, "Data") == 0 ? QStringLiteral("SpecData") : QLatin1String(table);
                ASSERT_TRUE(db.Insert(QLatin1String(table),
                                      {{QStringLiteral("DirectionID"), single},
                                       {QStringLiteral("MeasDate"), date},
                                       {QStringLiteral("BaseLine"), i == 1 ? 1 : 0},
                                       {blobColumn, i == 2 ? QVariant() : QVariant(blob)}}));
            }
        }
        // The second manual value is marked as a baseline too, yet a copy of baselines alone is
        // expected to bring no manual values.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), manual},
                                                             {QStringLiteral("MeasDate"), 45000.0 + i},
                                                             {QStringLiteral("MEValue"), 3.5},
                                                             {QStringLiteral("BaseLine"), i}}));
        // The note is dated 14:30 on day 45001, as 14.5 / 24 of a day. The copy is expected to
        // keep the day and drop the time.
        ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), source},
                                                          {QStringLiteral("NoteDate"), 45001.0 + 14.5 / 24},
                                                          {QStringLiteral("FlagLong"), 7},
                                                          {QStringLiteral("Notes"), QByteArray("note text")}}));
    }

    // Opens its own read-only connection per call, so it sees what is committed in the file and
    // holds nothing open while the copy code works. A failed query gives -1, which no expected
    // count equals.
    qint64 TemplateCount(const QString &table)
    {
        DbConnection tpl;
        EXPECT_TRUE(tpl.OpenSqlite(templatePath, DbOpenMode::ReadOnly));
        auto v = tpl.SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table);
        return v ? v->toLongLong() : -1;
    }

    // The target: a machine with one point holding a measurement.
    qint32 Target()
    {
        const qint32 target = Machine(plant, QStringLiteral("Target"));
        const qint32 point = Point(target, QStringLiteral("Old"));
        // Day 45100 occurs nowhere in the source machine, so this measurement can later be counted
        // by its date.
        Spectrum(Direction(point), 45100.0);
        return target;
    }

    QString templatePath;
    QByteArray picture;
    qint32 plant = 0, source = 0, p1 = 0, p2 = 0, manual = 0, triaxial = 0, single = 0;
};

TEST_F(MachineCopy, CopyThenPasteRebuildsTheMachineAndEmptiesTheTemplate)
{
    // Starts as true, so the check below proves that the copy wrote false into it.
    bool missing = true;
    QString reason;
    const qint32 key = CopyMachineToTemplate(db, source, templatePath, &missing, &reason);
    ASSERT_GT(key, 0) << reason.toStdString();
    EXPECT_FALSE(missing);
    EXPECT_EQ(TemplateCount(QStringLiteral("Point")), 3);
    // Three axes and the single direction.
    EXPECT_EQ(TemplateCount(QStringLiteral("Direction")), 4);
    EXPECT_EQ(TemplateCount(QStringLiteral("NarrowBand")), 1);
    EXPECT_EQ(TemplateCount(QStringLiteral("MachDesc")), 1);

    // The target is created after the copy, so its rows can't have reached the template.
    const qint32 target = Target();
    RecordingView view;
    // The flag after the view asks for the template to be removed once the paste has succeeded.
    ASSERT_TRUE(PasteMachineFromTemplate(db, key, target, &view, true, templatePath, &reason)) << reason.toStdString();

    // The target keeps its name and plant and takes the settings, picture and description.
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Machine WHERE MachineID = ?"), {target}).toString(), QStringLiteral("Target"));
    // Compared with all 30 bytes, the zero in the middle included.
    EXPECT_EQ(Value(QStringLiteral("SELECT MachPicture FROM Machine WHERE MachineID = ?"), {target}).toByteArray(), picture);
    EXPECT_EQ(Value(QStringLiteral("SELECT Note FROM Machine WHERE MachineID = ?"), {target}).toString(), QStringLiteral("n1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ValueRPM FROM Machine WHERE MachineID = ?"), {target}).toDouble(), 25.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM MachDesc WHERE MachineID = ?"), {target}).toByteArray(),
              QByteArray("{\\rtf1 d}"));
    // The former point went with its measurement; the new points carry their source keys.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ? AND Name = 'Old'"), {target}), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE MeasDate = 45100")), 0);
    // The new keys aren't known beforehand. The source key kept in FlagLong leads from p1 to its
    // copy, and the condition on the target machine keeps other machines out.
    const qint32 newP1 = Value(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? AND FlagLong = ?"), {target, p1}).toInt();
    const qint32 newP2 = Value(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? AND FlagLong = ?"), {target, p2}).toInt();
    const qint32 newH = Value(QStringLiteral("SELECT PointID FROM Point WHERE MachineID = ? AND FlagLong = ?"), {target, manual}).toInt();
    ASSERT_GT(newP1, 0);
    ASSERT_GT(newP2, 0);
    ASSERT_GT(newH, 0);
    // The gear reference names the pasted copy; the manual point's setting stays.
    EXPECT_EQ(Value(QStringLiteral("SELECT Z2Id FROM Point WHERE PointID = ?"), {newP1}).toInt(), newP2);
    EXPECT_EQ(Value(QStringLiteral("SELECT Z2Id FROM Point WHERE PointID = ?"), {newH}).toInt(), p1);
    // The triaxial group on consecutive keys in X, Y, Z order; the band under its direction.
    auto dirs = db.Select(QStringLiteral("SELECT DirectionID, TriaxialNo, Triaxial FROM Direction WHERE PointID = ? "
                                         "ORDER BY DirectionID"),
                          {newP1});
    // The rows are read by fixed index below, so both the query and the count have to hold first.
    ASSERT_TRUE(dirs && dirs->Count() == 4);
    const qint32 x = dirs->rows[0][0].toInt();
    for (int i = 0; i < 3; ++i) {
        // The axes have to stay on neighbouring keys, because x + 1 and x + 2 are how the rest of
        // a group is found from its first direction.
        EXPECT_EQ(dirs->rows[i][0].toInt(), x + i);
        EXPECT_EQ(dirs->rows[i][1].toInt(), i);
    }
    // The fourth row is the single direction, and the band has to follow it to its new key.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NarrowBand WHERE DirectionID = ? AND BandName = '1x'"),
                    {dirs->rows[3][0]}),
              1);
    // The tree got the nodes, the status went, and the staged template left the file.
    EXPECT_EQ(view.cleared, QStringList{MakeTreeNodeKey(QLatin1Char('M'), target)});
    // Three points and four directions. P1 comes first, followed by its axes at 1 to 3 and the
    // single direction at 4, and the manual point comes last at 6.
    ASSERT_EQ(view.nodes.size(), 7);
    EXPECT_EQ(view.nodes[0].key, MakeTreeNodeKey(QLatin1Char('S'), newP1));
    EXPECT_EQ(view.nodes[1].picture, 80);
    EXPECT_EQ(view.nodes[3].picture, 82);
    EXPECT_EQ(view.nodes[4].picture, 6);
    EXPECT_EQ(view.nodes[6].key, MakeTreeNodeKey(QLatin1Char('H'), newH));
    EXPECT_EQ(view.nodes[6].picture, 53);
    EXPECT_FALSE(view.shown);
    // The exact sequence is compared, so a step added to or taken from the paste has to be matched
    // here.
    EXPECT_EQ(view.progress, (QList<int>{0, 10, 20, 30, 60}));
    // Removing the template has to clear its points, directions, bands and description as well as
    // the machine row.
    for (const char *table : {"Machine", "Point", "Direction", "NarrowBand", "MachDesc"})
        EXPECT_EQ(TemplateCount(QLatin1String(table)), 0) << table;
}

TEST_F(MachineCopy, PasteKeepsTheTemplateWithoutRemoveAndKeepsAPictureTheTemplateLacks)
{
    // Picture and description are taken from the source before the copy, so the template has
    // neither and the paste has nothing to put over the target's own.
    ASSERT_TRUE(db.Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), QVariant()}},
                          QStringLiteral("MachineID = ?"), {source}));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM MachDesc WHERE MachineID = ?"), {source}));
    const qint32 key = CopyMachineToTemplate(db, source, templatePath);
    ASSERT_GT(key, 0);
    EXPECT_EQ(TemplateCount(QStringLiteral("MachDesc")), 0);
    const qint32 target = Target();
    ASSERT_TRUE(db.Update(QStringLiteral("Machine"), {{QStringLiteral("MachPicture"), QByteArray("own")}},
                          QStringLiteral("MachineID = ?"), {target}));
    ASSERT_TRUE(db.Insert(QStringLiteral("MachDesc"), {{QStringLiteral("MachineID"), target},
                                                        {QStringLiteral("Description"), QByteArray("own text")}}));
    // The view is optional: with a null pointer the paste runs without reporting.
    ASSERT_TRUE(PasteMachineFromTemplate(db, key, target, nullptr, false, templatePath));
    // The template is still there, as the first paste was told not to remove it. The second one
    // replaces the points of the first, so the count below is 3 and not 6.
    ASSERT_TRUE(PasteMachineFromTemplate(db, key, target, nullptr, false, templatePath)); // once more
    EXPECT_EQ(Value(QStringLiteral("SELECT MachPicture FROM Machine WHERE MachineID = ?"), {target}).toByteArray(), QByteArray("own"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Description FROM MachDesc WHERE MachineID = ?"), {target}).toByteArray(),
              "own text");
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {target}), 3);
    EXPECT_EQ(TemplateCount(QStringLiteral("Machine")), 1);
}

TEST_F(MachineCopy, AMissingDamagedOrRefusedTemplateLeavesTheTargetWhole)
{
    const qint32 target = Target();
    // Counted before the failing pastes: the one old point of the target, which has to survive
    // them all.
    const qint64 before = Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {target});
    QString reason;
    // No such template.
    EXPECT_FALSE(PasteMachineFromTemplate(db, 999, target, nullptr, true, templatePath, &reason));
    // The reason names the template key that was not found.
    EXPECT_TRUE(reason.contains(QLatin1String("999")));
    // A file that is no template: the measurement database itself, and a damaged file.
    EXPECT_FALSE(PasteMachineFromTemplate(db, 1, target, nullptr, true, path, &reason));
    const QString damaged = TestScratchFolder(QStringLiteral("damaged")) + QStringLiteral("/Bad.tp8");
    {
        // The inner scope closes the file, which writes the bytes out before the paste opens it.
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The 16-byte header of an SQLite file, its closing zero included, followed by 7 bytes of
        // rubbish. The file looks like a database at first and fails when it is read.
        f.write("SQLite format 3\0garbage", 23);
    }
    EXPECT_FALSE(PasteMachineFromTemplate(db, 1, target, nullptr, true, damaged, &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("Bad.tp8"))) << reason.toStdString();
    // A template point whose name the database refuses: the whole paste rolls back.
    const qint32 key = CopyMachineToTemplate(db, source, templatePath);
    // The trigger refuses P2 and lets P1 through, so the paste fails in the middle of the points
    // and has work to undo.
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Point WHEN NEW.Name = 'P2' "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    EXPECT_FALSE(PasteMachineFromTemplate(db, key, target, nullptr, true, templatePath, &reason));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {target}), before);
    // The old measurement is back too, so the removal of the target's former content belongs to
    // the same transaction as the new rows.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE MeasDate = 45100")), 1);
    EXPECT_EQ(TemplateCount(QStringLiteral("Machine")), 1); // the template stays for another try
}

TEST_F(MachineCopy, CopyOfAMissingMachineWritesNothing)
{
    // Starts as false here, the reverse of the successful copy, so that the flag is seen to
    // change.
    bool missing = false;
    // The returned key 0 means that nothing was copied, and missing tells that the machine itself
    // was not found.
    EXPECT_EQ(CopyMachineToTemplate(db, 4711, templatePath, &missing), 0);
    EXPECT_TRUE(missing);
    EXPECT_EQ(TemplateCount(QStringLiteral("Machine")), 0);
}

// A second database to copy into.
class MachineCopyToDatabase : public MachineCopy
{
protected:
    void SetUp() override
    {
        // The source database and machine have to exist before a destination is added beside them.
        MachineCopy::SetUp();
        destinationPath = TestScratchFolder(QStringLiteral("destination")) + QStringLiteral("/dest.ov3");
        ASSERT_TRUE(CreateAccessDatabase(destinationPath));
        UpgradeAccessSchema(destinationPath);
        ASSERT_TRUE(destination.OpenSqlite(destinationPath));
        // The destination has a plant of its own to copy into; its key comes back in the last
        // argument.
        ASSERT_TRUE(AddPlant(destination, QStringLiteral("Other plant"), destinationPlant));
    }
    // Uses the open destination connection, so it sees what that connection sees. A failed query
    // gives -1 and matches no expected count.
    qint64 DestCount(const QString &sql, const QVariantList &values = {})
    {
        auto v = destination.SelectValue(sql, values);
        return v ? v->toLongLong() : -1;
    }

    QString destinationPath;
    DbConnection destination;
    qint32 destinationPlant = 0;
};

TEST_F(MachineCopyToDatabase, EachOptionCopiesItsRows)
{
    // The options of one copy and the number of rows each table should hold afterwards; noteText
    // tells whether the note arrives with its text.
    struct Case
    {
        MachineCopyOptions options;
        qint64 spectra, timeSignals, envelopes, manualValues, notes;
        bool noteText;
    };
    // The options stand in the order notes, measurements, baselines only. Measurements bring the
    // note without its text and notes alone bring it with the text. Baselines only gives one of
    // the three rows per measurement table and neither manual values nor a note.
    const Case cases[] = {
        {{false, false, false}, 0, 0, 0, 0, 0, false},
        {{true, false, false}, 0, 0, 0, 0, 1, true},
        {{false, true, false}, 3, 3, 3, 2, 1, false},
        {{false, false, true}, 1, 1, 1, 0, 0, false},
        {{true, true, true}, 3, 3, 3, 2, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.options.WithNotes << c.options.WithMeasurements << c.options.BaselinesOnly);
        // Deleting the machine takes its dependent rows with it, which the counts over whole
        // tables below rely on from one case to the next.
        ASSERT_TRUE(destination.Execute(QStringLiteral("DELETE FROM Machine")));
        QString reason;
        ASSERT_TRUE(CopyMachineToDatabase(db, source, destination, destinationPlant, c.options, {}, &reason))
            << reason.toStdString();
        // The destination was emptied just before, so the one machine in it is the copy and needs
        // no condition.
        const qint32 copy = destination.SelectValue(QStringLiteral("SELECT MachineID FROM Machine"))->toInt();
        EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT Name FROM Machine"))->toString(), QStringLiteral("Pump"));
        EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT MachPicture FROM Machine"))->toByteArray(), picture);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM MachDesc WHERE MachineID = ?"), {copy}), 1);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM Point WHERE MachineID = ?"), {copy}), 3);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM NarrowBand")), 1);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM Data")), c.spectra);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData")), c.timeSignals);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM EnvelopeData")), c.envelopes);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM MEData")), c.manualValues);
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ?"), {copy}), c.notes);
        if (c.notes > 0) {
            // The source note was taken at 14:30; the copy keeps the day alone.
            EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT NoteDate FROM NotePad"))->toDouble(), 45001.0);
            EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT FlagLong FROM NotePad"))->toInt(), 7);
            EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT Notes FROM NotePad"))->toByteArray(),
                      c.noteText ? QByteArray("note text") : QByteArray());
        }
        // Blobs arrive byte for byte; a null blob stays empty, never another row's.
        if (c.spectra == 3) {
            auto blobs = destination.Select(QStringLiteral("SELECT SpecData FROM Data ORDER BY MeasDate"));
            ASSERT_TRUE(blobs && blobs->Count() == 3);
            EXPECT_EQ(blobs->rows[0][0].toByteArray(), QByteArray(100, 'a'));
            EXPECT_EQ(blobs->rows[1][0].toByteArray(), QByteArray(101, 'b'));
            // The third row follows two filled ones, so a buffer carried over from the row before
            // would show here.
            EXPECT_TRUE(blobs->rows[2][0].toByteArray().isEmpty());
        }
        // Source keys in FlagLong; the gear reference re-pointed.
        const qint32 newP1 = destination.SelectValue(QStringLiteral("SELECT PointID FROM Point WHERE FlagLong = ?"), {p1})->toInt();
        const qint32 newP2 = destination.SelectValue(QStringLiteral("SELECT PointID FROM Point WHERE FlagLong = ?"), {p2})->toInt();
        EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT Z2Id FROM Point WHERE PointID = ?"), {newP1})->toInt(), newP2);
        // The manual point's setting keeps the number it had in the source, which is not a key in
        // the destination's sense.
        EXPECT_EQ(destination.SelectValue(QStringLiteral("SELECT Z2Id FROM Point WHERE FlagLong = ?"), {manual})->toInt(), p1);
    }
}

TEST_F(MachineCopyToDatabase, AFailingCopyLeavesTheDestinationUnchanged)
{
    QString reason;
    // A plant that is not in the destination.
    EXPECT_FALSE(CopyMachineToDatabase(db, source, destination, 999, {}, {}, &reason));
    // The reason names the machine whose copy failed.
    EXPECT_TRUE(reason.contains(QLatin1String("Pump"))) << reason.toStdString();
    // A machine that is not in the source.
    EXPECT_FALSE(CopyMachineToDatabase(db, 4711, destination, destinationPlant, {}, {}, &reason));
    // Cancelled half-way through the spectra.
    MachineCopyOptions all{true, true, false};
    QList<double> drawn;
    // The callback cancels the copy by returning false. With three spectra the fraction rises by
    // thirds, so 1/3 still passes and the first step beyond one half stops the copy.
    auto cancelAtHalf = [&](double fraction, const QString &caption) {
        drawn << fraction;
        EXPECT_TRUE(caption.endsWith(QLatin1String(" Pump")));
        return fraction < 0.5;
    };
    EXPECT_FALSE(CopyMachineToDatabase(db, source, destination, destinationPlant, all, cancelAtHalf, &reason));
    // The first report comes at fraction 0, before the point where the callback cancels.
    EXPECT_EQ(drawn.first(), 0.0);
    // The points and directions were under way when the copy was cancelled, so empty tables show
    // that cancelling rolls back like a failure.
    for (const char *table : {"Machine", "Point", "Direction", "NarrowBand", "Data", "MachDesc", "NotePad", "MEData"})
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0) << table;
    // A spectrum the destination refuses takes the whole machine back.
    ASSERT_TRUE(destination.Execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Data WHEN NEW.MeasDate > "
                                                   "45001 BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    // The trigger lets the spectrum of day 45000.25 in and refuses the one of 45001.25, so the
    // failure comes after rows have been written.
    EXPECT_FALSE(CopyMachineToDatabase(db, source, destination, destinationPlant, all, {}, &reason));
    // The database's own message has to reach the reason, not just the fact that the copy failed.
    EXPECT_TRUE(reason.contains(QLatin1String("refused"))) << reason.toStdString();
    for (const char *table : {"Machine", "Point", "Direction", "Data", "TimeSignalData"})
        EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)), 0) << table;
    // The same destination is used once more below, and the trigger would refuse that copy too.
    ASSERT_TRUE(destination.Execute(QStringLiteral("DROP TRIGGER refuse")));
    // The same copy run through reports each spectrum and ends full.
    drawn.clear();
    // Returns true at every step, so this copy runs to its end while the fractions are collected.
    auto record = [&](double fraction, const QString &) {
        drawn << fraction;
        return true;
    };
    EXPECT_TRUE(CopyMachineToDatabase(db, source, destination, destinationPlant, all, record, &reason));
    ASSERT_GE(drawn.size(), 4);
    // The fractions begin with 0 twice and then move on by one spectrum in three, so the third
    // entry is 1/3 and the last one is 1.
    EXPECT_DOUBLE_EQ(drawn[1], 0.0);
    EXPECT_DOUBLE_EQ(drawn[2], 1.0 / 3);
    EXPECT_DOUBLE_EQ(drawn.last(), 1.0);
}

TEST_F(MachineCopyToDatabase, AColumnEitherSideLacksIsSkipped)
{
    // An older source: its directions lack a later column, which keeps the
    // destination's default; a destination without a column takes the rest.
    ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE Direction DROP COLUMN AlarmAverage")));
    ASSERT_TRUE(destination.Execute(QStringLiteral("ALTER TABLE Point DROP COLUMN LBLZ1")));
    // The connection is opened again after the column is dropped, so the copy meets the table as a
    // fresh connection sees it.
    destination.Close();
    ASSERT_TRUE(destination.OpenSqlite(destinationPath));
    QString reason;
    EXPECT_TRUE(CopyMachineToDatabase(db, source, destination, destinationPlant, {true, true, false}, {}, &reason))
        << reason.toStdString();
    // Full row counts on both levels: a column missing on one side costs that column's value and
    // not the row.
    EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM Point")), 3);
    EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM Direction")), 4);
    EXPECT_EQ(DestCount(QStringLiteral("SELECT COUNT(*) FROM Data")), 3);
}

TEST_F(MachineCopy, TemplatesTravelBetweenTemplateFiles)
{
    // The same machine is staged twice and makes two templates with different keys; the second
    // doesn't replace the first.
    const qint32 first = CopyMachineToTemplate(db, source, templatePath);
    const qint32 second = CopyMachineToTemplate(db, source, templatePath);
    ASSERT_GT(second, first);
    const QString other = TestScratchFolder(QStringLiteral("export")) + QStringLiteral("/Other.tp7");
    ASSERT_TRUE(CreateTemplateDatabase(other));
    UpgradeAccessSchema(other);
    QString reason;
    // Returns the number of templates copied, and the keys may come in any order, here the later
    // one first.
    EXPECT_EQ(CopyTemplates(templatePath, {second, first}, other, &reason), 2) << reason.toStdString();
    DbConnection out;
    ASSERT_TRUE(out.OpenSqlite(other, DbOpenMode::ReadOnly));
    // A template's machine row belongs to no plant and has PlantID 0.
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Machine WHERE PlantID = 0"))->toInt(), 2);
    // Two templates with three points each make 6, and with four directions each they make 8.
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Point"))->toInt(), 6);
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Direction"))->toInt(), 8);
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT COUNT(*) FROM MachDesc"))->toInt(), 2);
    // Narrow bands are not carried along between template files, although the source templates
    // have them.
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT COUNT(*) FROM NarrowBand"))->toInt(), 0);
    EXPECT_EQ(out.SelectValue(QStringLiteral("SELECT MachPicture FROM Machine LIMIT 1"))->toByteArray(), picture);
    // A measurement database is no template file.
    EXPECT_FALSE(IsTemplateFile(path, &reason));
    // A destination that is no template file gives a count of 0 and no rows: the next check looks
    // for template machines in the measurement database.
    EXPECT_EQ(CopyTemplates(templatePath, {first}, path, &reason), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Machine WHERE PlantID = 0")), 0);
}

} // namespace

// The destination lies on a disk that fills during the copy.
class MachineCopyToAFullDisk : public MachineCopyToDatabase
{
protected:
    // The file layer that can refuse writes is installed before the base set-up, because the
    // databases opened there have to go through it.
    void SetUp() override
    {
        InstallFullDiskVfs();
        MachineCopyToDatabase::SetUp();
    }
};

// A copy that meets a full disk, at its first row or part of the way, leaves
// the destination as it was and says why.
TEST_F(MachineCopyToAFullDisk, ACopyThatMeetsAFullDiskLeavesTheDestinationAsItWas)
{
    // The content before any copy, the destination's own plant included, is what each failed copy
    // has to restore.
    const QString before = DatabaseContent(destination);
    // With 0 bytes free the first write fails; the two larger amounts let the copy get part of the
    // way before the disk is full.
    for (qint64 freeBytes : {qint64(0), qint64(6000), qint64(12000)}) {
        SCOPED_TRACE(freeBytes);
        QString reason;
        // The limit lasts as long as this object, so it ends with the round, and the next one
        // starts with its own amount.
        DiskFull disk(freeBytes);
        EXPECT_FALSE(CopyMachineToDatabase(db, source, destination, destinationPlant, {true, true, false}, {}, &reason));
        // At least one write was refused, so the copy failed because of the disk and not for some
        // other reason.
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_TRUE(reason.contains(QLatin1String("full"))) << reason.toStdString();
        // Compared after each round, which also means that the next round starts from an unchanged
        // destination.
        EXPECT_EQ(DatabaseContent(destination), before);
    }
}
