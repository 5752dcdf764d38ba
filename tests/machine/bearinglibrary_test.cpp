/*
 * Runs BearingLibrary against real SQLite files and checks both the returned status and what a
 * later read finds. The fixture creates an empty library at the default path and opens it, and its
 * helpers add makers and models whose records the tests pass back into rename, edit and delete
 * calls. The tests without the fixture open the library themselves, because they need a seeded,
 * absent or foreign file in that place. Refused writes are followed by fresh listings in several
 * tests, so a refusal that still altered rows would show. The last test covers the translation
 * from search wildcards to SQL LIKE by itself.
 */
#include "common/programfolder.h"
#include "machine/bearingfacts.h"
#include "database/bearinglibrary.h"
#include "readok.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cmath>

namespace {
QStringList names(const QList<ManufacturerRecord> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.MANUFACTUR;
    return out;
}

QStringList models(const QList<BearingLibraryRecord> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.MODEL;
    return out;
}

// Compares names exactly, including case and blanks, and returns the first listed row when several
// makers share a name. A missing name records a non-fatal failure and yields a default record, so
// the calling test runs on and its later checks may fail as well.
ManufacturerRecord find(BearingLibrary &lib, const QString &name)
{
    for (const auto &m : ReadOk(lib.ListManufacturers())) {
        if (m.MANUFACTUR == name)
            return m;
    }
    ADD_FAILURE() << "no manufacturer " << name.toStdString();
    return {};
}

// A fresh, empty library in the program folder, open.
class BearingLibraryTest : public ::testing::Test
{
protected:
    // Create has to come first, since Open on an absent file reports Missing instead of making
    // one. A failed ASSERT here makes GoogleTest skip the test body, so the tests can rely on
    // `lib` being open.
    void SetUp() override
    {
        ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
        ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
    }
    // AddManufacturer fills in the key through the pointer, so the returned record identifies the
    // new row and can go straight into rename, delete or addModel. Two calls with one name give
    // two records that differ in ManufactID.
    ManufacturerRecord add(const QString &name, bool readOnly = false)
    {
        ManufacturerRecord m;
        m.MANUFACTUR = name;
        m.ReadOnly = readOnly;
        EXPECT_EQ(lib.AddManufacturer(name, &m.ManufactID, readOnly), BearingLibraryWrite::Done);
        return m;
    }
    // The factors are one consistent set for a nine-ball bearing: BPFO + BPFI = 3.5848 + 5.4152 =
    // 9, and BPFO / 9 is about 0.3983, the cage factor. The tests that read factors back expect
    // exactly these numbers.
    void addModel(const ManufacturerRecord &m, const QString &name, bool readOnly = false)
    {
        EXPECT_EQ(lib.AddBearingModel(m, name, 3.5848, 5.4152, 0.39828, 2.35675, readOnly),
                  BearingLibraryWrite::Done);
    }
    BearingLibrary lib;
};
} // namespace

TEST(ShippedBearingLibrary, HoldsTheSourcedBearingsReadOnly)
{
    ASSERT_TRUE(SeedProgramFolder());
    BearingLibrary lib;
    ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
    // Compares the whole list, so an added, lost or reordered maker in the shipped library fails
    // here.
    EXPECT_EQ(names(ReadOk(lib.ListManufacturers())),
              QStringList({QStringLiteral("GMN"), QStringLiteral("LDK"), QStringLiteral("LYC"), QStringLiteral("MB"),
                           QStringLiteral("NSK"), QStringLiteral("Rexnord"), QStringLiteral("SKF")}));

    QFile csv(FixturePath(QStringLiteral("machine/bearings.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<BearingFact> facts = ReadBearingFacts(csv).Facts;
    // Guards the loop below: with an empty or partly read CSV it would pass while checking few
    // bearings or none.
    ASSERT_EQ(facts.size(), 11);
    for (const BearingFact &f : facts) {
        SCOPED_TRACE(f.Designation.toStdString());
        const QList<BearingLibraryRecord> rows = ReadOk(lib.ListBearingModels(f.Manufacturer()));
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [&](const BearingLibraryRecord &r) { return r.MODEL == f.Model(); });
        // Has to be fatal, because the following lines dereference `it`, which must not be the end
        // iterator.
        ASSERT_NE(it, rows.end());
        // The tolerance is half a percent of the sourced value, so it scales with the factor: a
        // BPFO of 3.5848 may differ by about 0.018, an FTF of 0.398 by only about 0.002.
        EXPECT_NEAR(it->BPFO, f.BPFO, f.BPFO * 0.005);
        EXPECT_NEAR(it->BPFI, f.BPFI, f.BPFI * 0.005);
        EXPECT_NEAR(it->FTF, f.FTF, f.FTF * 0.005);
        EXPECT_NEAR(it->BSF, f.BSF, f.BSF * 0.005);
        EXPECT_TRUE(it->Readonly);
        // Really attempts the delete on each shipped model; the flag read on the line before would
        // not prove that the library enforces it.
        EXPECT_EQ(lib.DeleteBearingModel(*it), BearingLibraryWrite::ReadOnly);
    }
    const ManufacturerRecord skf = find(lib, QStringLiteral("SKF"));
    EXPECT_TRUE(skf.ReadOnly);
    EXPECT_EQ(lib.RenameManufacturer(skf, QStringLiteral("X")), BearingLibraryWrite::ReadOnly);
    // The lower-case name still finds the two SKF models, so makers are matched without regard to
    // case when models are listed.
    EXPECT_EQ(ReadOk(lib.ListBearingModels(QStringLiteral("skf"))).size(), 2);
}

TEST(BearingLibraryFile, MissingAndForeignFiles)
{
    BearingLibrary lib;
    EXPECT_EQ(lib.Open(), BearingLibraryOpen::Missing);
    // Open must not leave a new file behind. SQLite can create a database on opening, which would
    // turn a missing library into an empty one.
    EXPECT_FALSE(QFileInfo::exists(BearingLibrary::DefaultPath()));
    // Nothing is open: the readers say why instead of listing nothing.
    const auto closed = lib.ListManufacturers();
    ASSERT_FALSE(closed.HasValue());
    EXPECT_TRUE(closed.Error().description.contains(QStringLiteral("Bearing.dat")));
    EXPECT_FALSE(lib.ListBearingModels(QStringLiteral("SKF")).HasValue());
    EXPECT_FALSE(lib.SearchBearingModels(QStringLiteral("62*")).HasValue());
    EXPECT_EQ(lib.AddManufacturer(QStringLiteral("SKF")), BearingLibraryWrite::Failed);

    // A text file, and an SQLite file of another kind: refused, and left as they were.
    const QString text = ProgramFile(QStringLiteral("Bearing.dat"));
    {
        // The inner scope closes the file, which flushes the text to disk before Open looks at it.
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Manufact;Bearing\nSKF;6205\n");
    }
    EXPECT_EQ(lib.Open(), BearingLibraryOpen::WrongFormat);
    EXPECT_FALSE(lib.LastError().isEmpty());
    // A refused file must not leave the object half open; IsOpen goes by the last result, not by
    // the file's existence.
    EXPECT_FALSE(lib.IsOpen());
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("Manufact;Bearing\nSKF;6205\n"));
    }

    const QString other = TestScratchFolder(QStringLiteral("other")) + QStringLiteral("/Bearing.dat");
    {
        // The connection is closed at the end of this scope, so the library later meets a finished
        // file that nobody else holds.
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(other, DbOpenMode::CreateNew));
        // A valid SQLite file with a Manufact table but no Bearing table. Neither being SQLite nor
        // having one table of the right name is enough to be accepted.
        ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Manufact (ManufactID INTEGER, MANUFACTUR TEXT, ReadOnly INT)")));
    }
    EXPECT_EQ(lib.Open(other), BearingLibraryOpen::WrongFormat);
    // Create reports failure when a file already stands at the path, so it cannot be used to reset
    // an existing library.
    EXPECT_FALSE(BearingLibrary::Create(other));
}

TEST_F(BearingLibraryTest, NamesAreStoredAsTypedAndListedInOrder)
{
    // The apostrophe would end a quoted SQL string early if the name were pasted into a statement,
    // so this name and the model 62'05 test that text reaches the database intact.
    const ManufacturerRecord a = add(QStringLiteral("O'Neil"));
    add(QStringLiteral(" FAG "));
    add(QStringLiteral("abc"));
    add(QStringLiteral("NTN"));
    // Insertion order was O'Neil, FAG, abc, NTN. The leading blank sorts before any letter, and
    // abc stands before NTN only because case is ignored; by character code the capitals would
    // come first.
    EXPECT_EQ(names(ReadOk(lib.ListManufacturers())),
              QStringList({QStringLiteral(" FAG "), QStringLiteral("abc"), QStringLiteral("NTN"),
                           QStringLiteral("O'Neil")}));
    addModel(a, QStringLiteral("62'05"));
    addModel(a, QStringLiteral("6200"));
    addModel(a, QStringLiteral("b100"));
    addModel(a, QStringLiteral("A100"));
    // The apostrophe has a lower character code than the digits, so 62'05 precedes 6200. A100 was
    // added last yet comes before b100, so the order is by name and not by insertion.
    EXPECT_EQ(models(ReadOk(lib.ListBearingModels(QStringLiteral("O'Neil")))),
              QStringList({QStringLiteral("62'05"), QStringLiteral("6200"), QStringLiteral("A100"),
                           QStringLiteral("b100")}));
    EXPECT_TRUE(ReadOk(lib.ListBearingModels(QStringLiteral("FAG"))).isEmpty()); // blanks are part of the name
    const BearingLibraryRecord r = ReadOk(lib.ListBearingModels(QStringLiteral("O'Neil"))).at(0);
    EXPECT_EQ(r.MANUFACTUR, QStringLiteral("O'Neil"));
    EXPECT_EQ(r.ManufactID, a.ManufactID);
    // EXPECT_DOUBLE_EQ allows only a few units in the last place, so a factor that passed through
    // a float on its way to the file or back would fail.
    EXPECT_DOUBLE_EQ(r.BPFO, 3.5848);
    EXPECT_DOUBLE_EQ(r.BPFI, 5.4152);
    EXPECT_DOUBLE_EQ(r.FTF, 0.39828);
    EXPECT_DOUBLE_EQ(r.BSF, 2.35675);
    EXPECT_FALSE(r.Readonly);
    EXPECT_FALSE(find(lib, QStringLiteral("O'Neil")).ReadOnly);
}

TEST_F(BearingLibraryTest, ManufacturerRulesAndReadOnlyFlags)
{
    const ManufacturerRecord one = add(QStringLiteral("SKF"));
    // Names need not be unique: the second SKF is accepted as a row of its own, and only the key
    // in `one` and `two` tells them apart.
    const ManufacturerRecord two = add(QStringLiteral("SKF"));
    addModel(one, QStringLiteral("6205"));
    addModel(two, QStringLiteral("6203"));
    // Two rows of one name list their models together.
    EXPECT_EQ(models(ReadOk(lib.ListBearingModels(QStringLiteral("SKF")))),
              QStringList({QStringLiteral("6203"), QStringLiteral("6205")}));

    // Still has models: refused, nothing changes.
    EXPECT_EQ(lib.DeleteManufacturer(one), BearingLibraryWrite::HasModels);
    EXPECT_EQ(ReadOk(lib.ListManufacturers()).size(), 2);
    EXPECT_EQ(ReadOk(lib.ListBearingModels(QStringLiteral("SKF"))).size(), 2);

    // Renaming keeps the models under the new name.
    EXPECT_EQ(lib.RenameManufacturer(one, QStringLiteral("SKF Group")), BearingLibraryWrite::Done);
    EXPECT_EQ(models(ReadOk(lib.ListBearingModels(QStringLiteral("SKF Group")))), QStringList({QStringLiteral("6205")}));

    // A read-only maker keeps its name and row, but takes new models.
    const ManufacturerRecord locked = add(QStringLiteral("NSK"), true);
    EXPECT_TRUE(find(lib, QStringLiteral("NSK")).ReadOnly);
    EXPECT_EQ(lib.RenameManufacturer(locked, QStringLiteral("X")), BearingLibraryWrite::ReadOnly);
    EXPECT_EQ(lib.DeleteManufacturer(locked), BearingLibraryWrite::ReadOnly);
    // The helper expects Done, so this line is itself the check that the maker's lock does not
    // extend to adding models.
    addModel(locked, QStringLiteral("6205 DDU"));
    EXPECT_EQ(ReadOk(lib.ListBearingModels(QStringLiteral("NSK"))).size(), 1);

    const ManufacturerRecord empty = add(QStringLiteral("Empty"));
    EXPECT_EQ(lib.DeleteManufacturer(empty), BearingLibraryWrite::Done);
    // Three remain: SKF Group, the second SKF and NSK. Only the maker without models could be
    // deleted.
    EXPECT_EQ(ReadOk(lib.ListManufacturers()).size(), 3);
}

TEST_F(BearingLibraryTest, ModelEditsAndRefusals)
{
    const ManufacturerRecord m = add(QStringLiteral("SKF"));
    const ManufacturerRecord other = add(QStringLiteral("FAG"));
    addModel(m, QStringLiteral("6205"));
    addModel(m, QStringLiteral("6206"), true);
    QList<BearingLibraryRecord> rows = ReadOk(lib.ListBearingModels(QStringLiteral("SKF")));
    ASSERT_EQ(rows.size(), 2);
    // Copies, not references: `rows` is assigned again below, while these records keep naming the
    // same two rows. Position 0 is 6205 because models are listed by name.
    const BearingLibraryRecord plain = rows.at(0), locked = rows.at(1);
    EXPECT_TRUE(locked.Readonly);

    EXPECT_EQ(lib.EditBearingModel(plain, m, QStringLiteral("6205-2RS"), 1, 2, 0.3, 0.4), BearingLibraryWrite::Done);
    EXPECT_EQ(lib.EditBearingModel(locked, m, QStringLiteral("X"), 1, 2, 0.3, 0.4), BearingLibraryWrite::ReadOnly);
    // One factor that is not finite refuses the whole edit. The listing below still shows 6205-2RS
    // with the values of the earlier edit, so neither the name Y nor the valid factors were
    // written.
    EXPECT_EQ(lib.EditBearingModel(plain, m, QStringLiteral("Y"), std::nan(""), 2, 0.3, 0.4),
              BearingLibraryWrite::InvalidFactors);
    // Infinity is refused on adding as well; the count of two below shows that no row Z was
    // inserted.
    EXPECT_EQ(lib.AddBearingModel(m, QStringLiteral("Z"), 1, INFINITY, 0.3, 0.4), BearingLibraryWrite::InvalidFactors);
    EXPECT_EQ(lib.DeleteBearingModel(locked), BearingLibraryWrite::ReadOnly);

    rows = ReadOk(lib.ListBearingModels(QStringLiteral("SKF")));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).MODEL, QStringLiteral("6205-2RS"));
    EXPECT_DOUBLE_EQ(rows.at(0).BPFO, 1.0);
    EXPECT_DOUBLE_EQ(rows.at(0).BPFI, 2.0);
    EXPECT_DOUBLE_EQ(rows.at(0).FTF, 0.3);
    EXPECT_DOUBLE_EQ(rows.at(0).BSF, 0.4);
    EXPECT_EQ(rows.at(1).MODEL, QStringLiteral("6206"));

    // An edit writes the key of the manufacturer it is listed under.
    EXPECT_EQ(lib.EditBearingModel(rows.at(0), other, QStringLiteral("6205-2RS"), 1, 2, 0.3, 0.4),
              BearingLibraryWrite::Done);
    EXPECT_EQ(ReadOk(lib.ListBearingModels(QStringLiteral("FAG"))).size(), 1);

    EXPECT_EQ(lib.DeleteBearingModel(ReadOk(lib.ListBearingModels(QStringLiteral("FAG"))).at(0)), BearingLibraryWrite::Done);
    EXPECT_TRUE(ReadOk(lib.ListBearingModels(QStringLiteral("FAG"))).isEmpty());

    // Stored flags are Jet's True (-1) or empty.
    DbConnection db;
    // Reads the file through a separate read-only connection, past the library's own conversion of
    // the flag to bool, to see the raw stored number.
    ASSERT_TRUE(db.OpenSqlite(BearingLibrary::DefaultPath(), DbOpenMode::ReadOnly));
    const auto flags = db.Select(QStringLiteral("SELECT MODEL, Readonly FROM Bearing ORDER BY MODEL"));
    ASSERT_TRUE(flags.has_value());
    // One row is left: 6205-2RS was moved to FAG and deleted there, while the locked 6206
    // withstood both the edit and the delete.
    ASSERT_EQ(flags->Count(), 1);
    EXPECT_EQ(flags->rows.at(0).at(1).toInt(), -1);
}

TEST_F(BearingLibraryTest, SearchPatterns)
{
    const ManufacturerRecord m = add(QStringLiteral("SKF"));
    // The names include the SQL wildcards _ and % and an apostrophe as ordinary characters, and
    // 6205 at the start, in the middle and at the end, so each search kind gives a different
    // result.
    for (const char *name : {"6205-2RS", "16205", "6205", "62_05", "62%05", "O'6205", "a6205b"})
        addModel(m, QString::fromLatin1(name));
    // Typed % and _ stand for themselves, while * and ? are wildcards. Unescaped, 62%0 would also
    // find 6205, and 62_0 would also find 62%05. In 62?05 the ? needs exactly one character, so
    // 62%05 and 62_05 match but 6205 does not; 1*5 takes any run between, as in 16205. Case is
    // ignored, so A6205 finds a6205b.
    struct Case
    {
        const char *text;
        BearingSearchKind kind;
        // In listing order, since the comparison is of whole lists: a6205b comes before O'6205
        // because sorting ignores case.
        QStringList expected;
    } cases[] = {
        {"6205", BearingSearchKind::StartWith, {QStringLiteral("6205"), QStringLiteral("6205-2RS")}},
        {"6205", BearingSearchKind::Include,
         {QStringLiteral("16205"), QStringLiteral("6205"), QStringLiteral("6205-2RS"), QStringLiteral("a6205b"),
          QStringLiteral("O'6205")}},
        {"6205", BearingSearchKind::EndWith,
         {QStringLiteral("16205"), QStringLiteral("6205"), QStringLiteral("O'6205")}},
        {"A6205", BearingSearchKind::StartWith, {QStringLiteral("a6205b")}},
        {"o'", BearingSearchKind::Include, {QStringLiteral("O'6205")}},
        {"62_0", BearingSearchKind::Include, {QStringLiteral("62_05")}},
        {"62%0", BearingSearchKind::Include, {QStringLiteral("62%05")}},
        {"62?05", BearingSearchKind::StartWith, {QStringLiteral("62%05"), QStringLiteral("62_05")}},
        {"1*5", BearingSearchKind::StartWith, {QStringLiteral("16205")}},
        {"7", BearingSearchKind::Include, {}},
    };
    for (const Case &c : cases) {
        // Adds the search text to a failure message, since all cases fail on the same line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(models(ReadOk(lib.SearchBearingModels(BearingSearchPattern(QString::fromLatin1(c.text), c.kind)))),
                  c.expected);
    }
    // An empty search text, or one of wildcards only, lists every model in model order.
    const QStringList all = {QStringLiteral("16205"),    QStringLiteral("62%05"), QStringLiteral("6205"),
                             QStringLiteral("6205-2RS"), QStringLiteral("62_05"), QStringLiteral("a6205b"),
                             QStringLiteral("O'6205")};
    for (BearingSearchKind kind : {BearingSearchKind::StartWith, BearingSearchKind::Include, BearingSearchKind::EndWith})
        for (const char *text : {"", "*", "**"}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(models(ReadOk(lib.SearchBearingModels(BearingSearchPattern(QString::fromLatin1(text), kind)))), all);
        }
    // The ? demands at least one character, which every model here has, so this pattern also lists
    // them all.
    EXPECT_EQ(models(ReadOk(lib.SearchBearingModels(QStringLiteral("*?*")))), all);
    // Blanks are characters like any other: a pattern of blanks finds no model.
    EXPECT_TRUE(ReadOk(lib.SearchBearingModels(QStringLiteral(" * "))).isEmpty());
    // A second connection reads the same file while this one stays open.
    BearingLibrary search;
    ASSERT_EQ(search.Open(), BearingLibraryOpen::Opened);
    EXPECT_EQ(ReadOk(search.SearchBearingModels(QStringLiteral("1*"))).size(), 1);
    EXPECT_EQ(ReadOk(lib.ListBearingModels(QStringLiteral("SKF"))).size(), 7);
}

TEST(BearingLikePattern, Translation)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {{"62*", "62%"}, {"*6?5*", "%6_5%"}, {"6%_\\", "6\\%\\_\\\\"}, {"**", "%%"}, {"", ""}};
    for (const auto &c : cases)
        EXPECT_EQ(BearingLikePattern(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
}
