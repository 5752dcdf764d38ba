/*
 * Checks how machine descriptions are read and saved, through an open connection and through
 * template files named by path, and also how pictures are scaled on loading and how inspection
 * code numbers are replaced by names. The database tests act through the library calls and then
 * look at the file with the sqlite3 command line tool, so the stored rows are judged independently
 * of the code that wrote them. The order of steps within a test matters, because later checks
 * build on rows left by earlier ones.
 */
#include "database/createdatabase.h"
#include "database/hierarchypicture.h"
#include "database/inspectioncodes.h"
#include "database/machinedescription.h"
#include "measurement_fixture.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QProcess>

namespace {

// Runs as a process of its own, so it sees only what has been committed to the file. Columns come
// back separated by | and rows by line breaks, with outer white space trimmed. Only standard
// output is read: a statement that prints nothing gives an empty string.
QString Sqlite(const QString &file, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, sql});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

class MachineDescriptions : public MeasurementDb
{
protected:
    // The description is fetched as hex because a lone space would be lost in the trimming. For
    // machine 5 such a row reads "5|20", and a second row would add a line.
    QString Rows() { return Sqlite(path, QStringLiteral("SELECT MachineID, hex(Description) FROM MachDesc")); }
};

} // namespace

TEST_F(MachineDescriptions, MissingRowIsMadeOnceAndSavesReadBack)
{
    // The first read finds no row and makes one holding a single space. The second read below must
    // find that row, or Rows() would return two lines.
    const auto first = ReadMachineDescription(db, machine);
    ASSERT_TRUE(first) << DbErrorText(first.Error()).toStdString();
    EXPECT_EQ(first->Description, QByteArray(" "));
    EXPECT_EQ(first->MachineName, QStringLiteral("Pump 1"));
    EXPECT_EQ(ReadMachineDescription(db, machine)->Description, QByteArray(" "));
    EXPECT_EQ(Rows(), QStringLiteral("%1|20").arg(machine));

    // An apostrophe ends a quoted SQL string, so a text containing one shows that the description
    // is stored as data and not as part of a statement.
    const QByteArray rtf = "{\\rtf1\\ansi It's the main pump\\par}";
    EXPECT_TRUE(SaveMachineDescription(db, machine, rtf).IsWritten());
    // Saving the same bytes again still counts as written and must not add a row.
    EXPECT_TRUE(SaveMachineDescription(db, machine, rtf).IsWritten());
    // The hex() of SQLite gives capitals and QByteArray::toHex() small letters, hence the
    // toUpper().
    EXPECT_EQ(Rows(), QStringLiteral("%1|").arg(machine) + QString::fromLatin1(rtf.toHex().toUpper()));
    EXPECT_EQ(ReadMachineDescription(db, machine)->Description, rtf);

    // Machine 0 touches nothing; a machine that does not exist gets no row.
    EXPECT_EQ(ReadMachineDescription(db, 0)->Description, QByteArray());
    EXPECT_TRUE(SaveMachineDescription(db, 0, rtf).IsRefused());
    const auto missing = ReadMachineDescription(db, machine + 100);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.Error().number, DbErrorNumber::NoCurrentRecord);
    EXPECT_TRUE(SaveMachineDescription(db, machine + 100, rtf).IsRefused());
    EXPECT_EQ(Sqlite(path, QStringLiteral("SELECT count(*) FROM MachDesc")), QStringLiteral("1"));

    // A refused write keeps the stored description.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER Locked BEFORE UPDATE ON MachDesc BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    // The row exists by now, so the save has to update it and meets the trigger. A database error
    // is reported as failed, unlike the refusals above, and the reason carries the trigger's own
    // message.
    const WriteOutcome failed = SaveMachineDescription(db, machine, "{\\rtf1 lost}");
    EXPECT_TRUE(failed.IsFailed());
    EXPECT_TRUE(failed.Reason.contains(QStringLiteral("locked")));
    EXPECT_EQ(ReadMachineDescription(db, machine)->Description, rtf);
}

TEST(TemplateDescriptions, ReadSaveAndFilesOfAnotherKind)
{
    const QString folder = TestScratchFolder(QStringLiteral("template"));
    const QString file = folder + QStringLiteral("/Template.tp8");
    ASSERT_TRUE(CreateTemplateDatabase(file));
    {
        // The connection lives only in this block, since the functions under test are given the
        // path and not a connection. Machines 7 and 8 start without a description, and 9 is the
        // reverse, a description without a machine.
        DbConnection t;
        ASSERT_TRUE(t.OpenSqlite(file));
        ASSERT_TRUE(t.Execute(QStringLiteral("INSERT INTO Machine (MachineID, Name) VALUES (7, 'Fan template')")));
        ASSERT_TRUE(t.Execute(QStringLiteral("INSERT INTO Machine (MachineID, Name) VALUES (8, 'No description')")));
        ASSERT_TRUE(t.Execute(QStringLiteral("INSERT INTO MachDesc (MachineID, Description) VALUES (9, 'orphan')")));
    }
    // A machine without a description row: not found, nothing created.
    TemplateMachineDescription read = ReadTemplateMachineDescription(file, 8);
    EXPECT_FALSE(read.Found);
    EXPECT_TRUE(read.Reason.contains(file));
    EXPECT_FALSE(ReadTemplateMachineDescription(file, 9).Found); // a description without its machine

    const QByteArray rtf = "{\\rtf1\\ansi template text\\par}";
    EXPECT_TRUE(SaveTemplateMachineDescription(file, 7, rtf).IsWritten());
    // The first save has to insert the row for machine 7, the second finds it there; the count
    // below stays at 1.
    EXPECT_TRUE(SaveTemplateMachineDescription(file, 7, rtf).IsWritten());
    EXPECT_EQ(Sqlite(file, QStringLiteral("SELECT count(*) FROM MachDesc WHERE MachineID = 7")), QStringLiteral("1"));
    read = ReadTemplateMachineDescription(file, 7);
    EXPECT_TRUE(read.Found);
    EXPECT_EQ(read.Description, rtf);
    EXPECT_EQ(read.MachineName, QStringLiteral("Fan template"));
    ASSERT_EQ(Sqlite(file, QStringLiteral("UPDATE MachDesc SET Description = NULL WHERE MachineID = 7")), QString());
    // A null description reads as one space, the same value a newly made row has in the first
    // test.
    EXPECT_EQ(ReadTemplateMachineDescription(file, 7).Description, QByteArray(" "));

    // The machine is not in the file: refused, no row.
    const WriteOutcome noMachine = SaveTemplateMachineDescription(file, 42, rtf);
    EXPECT_TRUE(noMachine.IsRefused());
    EXPECT_TRUE(noMachine.Reason.contains(file));
    EXPECT_EQ(Sqlite(file, QStringLiteral("SELECT count(*) FROM MachDesc WHERE MachineID = 42")), QStringLiteral("0"));

    // Files of another kind: named in the reason, left as they were.
    const QString text = folder + QStringLiteral("/notes.txt");
    const QString otherDb = folder + QStringLiteral("/other.tp8");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database at all, just text\n");
        DbConnection o;
        ASSERT_TRUE(o.OpenSqlite(otherDb, DbOpenMode::CreateNew));
        // A Machine table with matching column names, but no MachDesc beside it, must not be
        // enough for the file to pass as a template.
        ASSERT_TRUE(o.Execute(QStringLiteral("CREATE TABLE Machine (MachineID INTEGER, Name TEXT)")));
    }
    for (const QString &bad : {text, otherDb, folder + QStringLiteral("/missing.tp8")}) {
        SCOPED_TRACE(bad.toStdString());
        const TemplateMachineDescription r = ReadTemplateMachineDescription(bad, 7);
        EXPECT_FALSE(r.Found);
        EXPECT_TRUE(r.Reason.contains(bad));
        const WriteOutcome w = SaveTemplateMachineDescription(bad, 7, rtf);
        // Refused or failed will both do here; what counts is that nothing is reported as written
        // and that the reason names the file.
        EXPECT_FALSE(w.IsWritten());
        EXPECT_TRUE(w.Reason.contains(bad));
    }
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database at all, just text\n"));
}

TEST(LoadPictureScaled, ScalesAroundTheLimitAndRefusesWhatIsNoPicture)
{
    const QString folder = TestScratchFolder(QStringLiteral("pictures"));
    // At 96 dots per inch a pixel is 15 twips: the limit of 12000 x 10000
    // twips is 533333 square pixels, the scaled width 8640 twips 576 pixels.
    const struct
    {
        int width, height;
        QSize expected;
    } cases[] = {
        {800, 666, {800, 666}},   // just below the area
        {800, 667, {576, 480}},   // just above: 576 wide, aspect kept
        {1600, 400, {576, 144}},  // wide and above
        {1000, 500, {1000, 500}}, // wide and below: its own size
        {1, 1, {1, 1}},
    };
    // The area decides, not the width. 800 x 666 is 532800 square pixels and keeps its size; 800 x
    // 667 is 533600 and shrinks to 576 wide, with a height of 667 * 576 / 800 = 480.24, so 480.
    // 1000 x 500 is wider than 576 but stays as it is.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        QImage image(c.width, c.height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // Qt keeps the resolution in dots per metre: 96 / 0.0254 is 3779.5, rounded up to 3780.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        const QString file = folder + QStringLiteral("/p%1x%2.png").arg(c.width).arg(c.height);
        ASSERT_TRUE(image.save(file));
        EXPECT_EQ(LoadPictureScaled(file).size(), c.expected);
    }

    QFile text(folder + QStringLiteral("/text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // The text starts with BM, the signature of a bitmap file, so neither the extension nor the
    // first two bytes can settle the matter.
    text.write("BM but not really a bitmap");
    text.close();
    // The last entry is the folder itself, a path that exists but cannot be read as a picture.
    for (const QString &bad : {text.fileName(), folder + QStringLiteral("/missing.png"), folder}) {
        SCOPED_TRACE(bad.toStdString());
        QString reason;
        EXPECT_TRUE(LoadPictureScaled(bad, &reason).isNull());
        EXPECT_TRUE(reason.contains(bad));
    }
    // A file above the size limit is not read at all.
    QFile huge(folder + QStringLiteral("/huge.png"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Resizing gives the file its length, one byte over the limit, without writing any picture
    // data.
    ASSERT_TRUE(huge.resize(kLargestPictureFileBytes + 1));
    huge.close();
    QString reason;
    EXPECT_TRUE(LoadPictureScaled(huge.fileName(), &reason).isNull());
    // The file would not decode anyway, so only the wording of the reason shows that its size
    // stopped it.
    EXPECT_TRUE(reason.contains(QStringLiteral("too large")));
}

TEST(InspectionCodeNames, ExpansionTable)
{
    const QHash<qint32, QString> names = {{1, QStringLiteral("A")}, {2, QStringLiteral("B")}, {3, QStringLiteral(" C ")}};
    int lookups = 0;
    // Counts the calls for the last check. A code missing from the table gives an empty string.
    const auto name = [&](qint32 code) {
        ++lookups;
        return names.value(code);
    };
    const struct
    {
        const char *text;
        // An expanded number becomes its trimmed name and a line break, and takes one separator
        // with it: "1  2" keeps the second blank. Neighbouring numbers are not all expanded, as "1
        // 2 3" and "1-2-3" show. 64 still counts as a code, while 65 and 012 stay as text. A code
        // without a name leaves just the line break.
        const char *expanded;
    } cases[] = {
        {"3", "C\r\n"},
        {"1 2 3", "A\r\n2 C\r\n"},
        {"1  2", "A\r\n B\r\n"},
        {"2 x 2", "B\r\nx 2"},
        {"1-2-3", "1 B\r\n3"},
        {"0", "\r\n"},
        {"65", "65"},
        {"012", "012"},
        {"pump noisy", "pump noisy"},
        {"", ""},
        {"1.2.", "1 B\r\n"},
        {"noise 2 and 2-2-", "noise B\r\nand 2 B\r\n"},
        {"9 bearing", "\r\nbearing"}, // a code without a name
        {"  64  ", "\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExpandInspectionCodes(QString::fromLatin1(c.text), name), QString::fromLatin1(c.expanded));
    }
    // The table above has already raised the counter, so it starts again from zero.
    lookups = 0;
    ExpandInspectionCodes(QStringLiteral("pump noisy"), name);
    EXPECT_EQ(lookups, 0); // names are asked only for numbers found
}
