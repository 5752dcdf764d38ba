/*
 * Exercises CabFile against cabinets written byte by byte by StoredCabinet and one made by the
 * gcab tool. The fixture stores a cabinet on disk and points CabFile at it; the tests then count,
 * list or extract, and compare signals, return values and the files on disk. Failures are read
 * from LastError straight after the call that caused them, as the next call may replace it.
 * Further tests feed in damaged cabinets and entry names that point outside the target folder, and
 * check the error code and that nothing partial or misplaced is left.
 */
#include "cabwriter.h"

#include "installer/cabfile.h"
#include "testfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <mspack.h>

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

// The arguments of one FileFound signal, kept so that a listing can be compared after GetInfo has
// returned.
struct Found
{
    QString FileName;
    QDateTime DateTime;
    qint64 Size = 0;
    QString Path;
};

// Turns the signals of one GetInfo call into a list. The slot runs directly inside the call, so
// the list is complete when GetInfo returns. An empty name asks for all entries; `ok` receives the
// return value, which tells an empty result from a failed one.
std::vector<Found> listEntries(CabFile &cab, const QString &name = QString(), bool *ok = nullptr)
{
    std::vector<Found> found;
    const auto connection = QObject::connect(
        &cab, &CabFile::FileFound,
        [&found](const QString &file, const QDateTime &date, qint64 size, const QString &path) {
            found.push_back({file, date, size, path});
        });
    const bool result = cab.GetInfo(name);
    if (ok != nullptr)
        *ok = result;
    // The slot refers to the local list while the cabinet object lives on. Left connected, a
    // second listing would write into a list that no longer exists.
    QObject::disconnect(connection);
    return found;
}

// The marker text makes a file that cannot be opened differ from one that is empty, so a
// comparison fails visibly in both cases.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every file below `folder`, relative, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files are included so that a stray one is noticed too. The iterator promises no
    // order, hence the sort before comparing.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Writes `entries` as a cabinet before each test. A test that needs other content assigns
// `entries` anew and writes the file again under the same CabName.
class StoredCab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = TestScratchFolder(QStringLiteral("cab"));
        out = TestScratchFolder(QStringLiteral("out"));
        cab.CabName = folder + QStringLiteral("/Patchrun17.cab");
        ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet(entries)));
    }

    // Cabinets keep times in steps of two seconds, so the seconds here are even and come back
    // exactly. The 40000-byte entry is larger than the 32768 bytes one data block can hold, so
    // reading it means joining blocks.
    std::vector<CabEntrySpec> entries{
        {"Orvanta.ini", "[General]\r\nx=1\r\n", QDateTime(QDate(2011, 5, 2), QTime(8, 30, 10))},
        {"BIN\\Brisel_544.bin", QByteArray(40000, 'b'), QDateTime(QDate(2010, 12, 31), QTime(23, 59, 58))},
        {"MessageOrv.mdb", "table", QDateTime(QDate(1999, 1, 1), QTime(0, 0, 0))},
    };
    QString folder;
    QString out;
    CabFile cab;
};

TEST_F(StoredCab, CountsAndListsEveryEntryInCabinetOrder)
{
    EXPECT_EQ(cab.FileCount(), 3);
    EXPECT_EQ(cab.FileCount(), 3); // counted afresh, not added up

    bool ok = false;
    const auto found = listEntries(cab, QString(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].FileName, QStringLiteral("Orvanta.ini"));
    EXPECT_EQ(found[0].Path, QString());
    // "[General]" and "x=1" are 9 + 3 characters, and the two line ends add 4, giving 16.
    EXPECT_EQ(found[0].Size, 16);
    EXPECT_EQ(found[0].DateTime, QDateTime(QDate(2011, 5, 2), QTime(8, 30, 10)));
    EXPECT_EQ(found[1].FileName, QStringLiteral("Brisel_544.bin"));
    // The folder is reported apart from the name, with forward slashes and one at the end; an
    // entry without a folder has an empty path.
    EXPECT_EQ(found[1].Path, QStringLiteral("BIN/"));
    EXPECT_EQ(found[1].Size, 40000);
    EXPECT_EQ(found[1].DateTime, QDateTime(QDate(2010, 12, 31), QTime(23, 59, 58)));
    EXPECT_EQ(found[2].FileName, QStringLiteral("MessageOrv.mdb"));

    // A named look-up reports the first match only, whatever the case or separator.
    const auto one = listEntries(cab, QStringLiteral("bin\\BRISEL_544.BIN"), &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].FileName, QStringLiteral("Brisel_544.bin"));
    EXPECT_TRUE(listEntries(cab, QStringLiteral("nothing.txt"), &ok).empty());
    // Finding no match is a successful look-up with no signals, not an error.
    EXPECT_TRUE(ok);
}

TEST_F(StoredCab, ExtractsOneAllOrNoneBelowTheirFolders)
{
    // One entry stored in a folder lands below that folder, created on the way.
    ASSERT_TRUE(cab.Extract(QStringLiteral("BIN/brisel_544.BIN"), out, QString()));
    EXPECT_EQ(filesBelow(out), QStringList{QStringLiteral("BIN/Brisel_544.bin")});
    EXPECT_EQ(readAll(out + QStringLiteral("/BIN/Brisel_544.bin")), QByteArray(40000, 'b'));

    // A name that matches nothing writes nothing and is no failure.
    const QString none = TestScratchFolder(QStringLiteral("none"));
    EXPECT_TRUE(cab.Extract(QStringLiteral("missing.txt"), none, QString()));
    EXPECT_TRUE(filesBelow(none).isEmpty());

    // All entries, in one walk, announced in cabinet order.
    const QString all = TestScratchFolder(QStringLiteral("all"));
    QStringList before;
    QStringList after;
    // Connected only now, so the two lists hold nothing from the extractions above.
    QObject::connect(&cab, &CabFile::BeforeExtract, [&before](const QString &name, bool &) { before << name; });
    QObject::connect(&cab, &CabFile::AfterExtract, [&after](const QString &target) { after << target; });
    ASSERT_TRUE(cab.Extract(QString(), all, QString()));
    // The two signals name an entry differently: BeforeExtract gives its path inside the cabinet,
    // AfterExtract the full path of the file written.
    EXPECT_EQ(before, (QStringList{QStringLiteral("Orvanta.ini"), QStringLiteral("BIN/Brisel_544.bin"),
                                   QStringLiteral("MessageOrv.mdb")}));
    EXPECT_EQ(after, (QStringList{all + QStringLiteral("/Orvanta.ini"), all + QStringLiteral("/BIN/Brisel_544.bin"),
                                  all + QStringLiteral("/MessageOrv.mdb")}));
    EXPECT_EQ(readAll(all + QStringLiteral("/Orvanta.ini")), QByteArray("[General]\r\nx=1\r\n"));
    EXPECT_EQ(readAll(all + QStringLiteral("/MessageOrv.mdb")), QByteArray("table"));
}

TEST_F(StoredCab, TargetsFollowOutputFileAndTheCabinetsFolder)
{
    // The third argument replaces the stored name of the entry.
    ASSERT_TRUE(cab.Extract(QStringLiteral("MessageOrv.mdb"), out, QStringLiteral("renamed.mdb")));
    EXPECT_EQ(filesBelow(out), QStringList{QStringLiteral("renamed.mdb")});
    // Without an output folder the entry goes next to the cabinet.
    ASSERT_TRUE(cab.Extract(QStringLiteral("Orvanta.ini"), QString(), QString()));
    EXPECT_EQ(readAll(folder + QStringLiteral("/Orvanta.ini")), QByteArray("[General]\r\nx=1\r\n"));
}

TEST_F(StoredCab, ACancelledEntryIsSkippedAndNotAnnounced)
{
    QStringList after;
    // The flag is passed by reference and the slot runs directly, so the extraction sees the value
    // set here before it writes the entry.
    QObject::connect(&cab, &CabFile::BeforeExtract, [](const QString &name, bool &cancel) {
        cancel = name.startsWith(QStringLiteral("BIN/"));
    });
    QObject::connect(&cab, &CabFile::AfterExtract, [&after](const QString &target) { after << target; });
    // Skipping an entry on request does not turn the whole extraction into a failure.
    EXPECT_TRUE(cab.Extract(QString(), out, QString()));
    EXPECT_EQ(filesBelow(out), (QStringList{QStringLiteral("MessageOrv.mdb"), QStringLiteral("Orvanta.ini")}));
    EXPECT_EQ(after.size(), 2);
}

TEST_F(StoredCab, TheXmlListingEscapesNamesAndKeepsItsSpacing)
{
    entries = {{"a<b>&'c\".txt", "x", QDateTime(QDate(2011, 5, 2), QTime(8, 30, 10))}};
    ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet(entries)));
    // The listing shows dates in the short format of the current locale, so the expected text is
    // computed the same way instead of being spelled out.
    const QString date = QLocale().toString(QDateTime(QDate(2011, 5, 2), QTime(8, 30, 10)), QLocale::ShortFormat);
    // The text is compared character for character, including the spaces around the equals sign
    // and the line end after the entry. Both names are equal because the entry has no folder.
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\"?><CABFILE CABFILENAME = '") + cab.CabName
        + QStringLiteral("'><FILES><FILE><FULLNAME>a&lt;b&gt;&amp;&apos;c&quot;.txt</FULLNAME>"
                         "<NAME>a&lt;b&gt;&amp;&apos;c&quot;.txt</NAME><DATE>")
        + date + QStringLiteral("</DATE><SIZE>1</SIZE><PATH></PATH></FILE>\r\n</FILES></CABFILE>");
    EXPECT_EQ(cab.GetXML(QString()), expected);

    // Control characters in a name: the listing still parses, and gives the name back as far as XML can hold it.
    entries = {{"a\x01" "b\tc.txt", "x", QDateTime(QDate(2011, 5, 2), QTime(8, 30, 10))}};
    ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet(entries)));
    QXmlStreamReader xml(cab.GetXML(QString()));
    QStringList names;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QStringLiteral("NAME"))
            names << xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // XML 1.0 cannot hold the character 0x01, which comes back as U+FFFD; a tab is allowed and
    // survives.
    EXPECT_EQ(names, QStringList{QStringLiteral(u"a\uFFFDb\tc.txt")});

    // A cabinet without entries is no valid cabinet to the library.
    ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet({})));
    EXPECT_TRUE(cab.GetXML(QString()).isEmpty());
    EXPECT_EQ(cab.LastError().Number, 13u);
    EXPECT_EQ(cab.LastError().Source, QStringLiteral("CabFile.GetXML"));
}

TEST_F(StoredCab, NamesAreDecodedFromTheCodePageOrUtf8)
{
    // The first name is one byte per character, with 0xFC for the u umlaut; the second is UTF-8
    // and marked so by the last field. The literal is split after \x9F because the following "e"
    // would be read as another hex digit.
    entries = {{"M\xFCller.txt", "1"}, {"Gr\xC3\xBC\xC3\x9F" "e.txt", "2", {}, true}};
    ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet(entries)));
    const auto found = listEntries(cab);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].FileName, QString::fromUtf8("M\xC3\xBCller.txt"));
    EXPECT_EQ(found[1].FileName, QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e.txt"));
    ASSERT_TRUE(cab.Extract(QString(), out, QString()));
    EXPECT_EQ(readAll(out + QString::fromUtf8("/M\xC3\xBCller.txt")), QByteArray("1"));
}

TEST(CabFileErrors, AnEmptyCabNameFailsEveryOperation)
{
    CabFile cab;
    const QString text =
        QStringLiteral("You must set the CabName property before taking any action on the CabFile object.");
    EXPECT_EQ(cab.FileCount(), -1);
    EXPECT_EQ(cab.LastError().Number, 0x800407A4u);
    EXPECT_EQ(cab.LastError().Source, QStringLiteral("CabFile"));
    EXPECT_EQ(cab.LastError().Description, text);
    // Extract, like FileCount, reports the plain source "CabFile", while GetInfo and GetXML add
    // their own name to it.
    EXPECT_FALSE(cab.Extract(QString(), QString(), QString()));
    EXPECT_EQ(cab.LastError().Source, QStringLiteral("CabFile"));
    EXPECT_FALSE(cab.GetInfo(QString()));
    EXPECT_EQ(cab.LastError().Source, QStringLiteral("CabFile.GetInfo"));
    EXPECT_EQ(cab.LastError().Number, 0x800407A4u);
    EXPECT_TRUE(cab.GetXML(QString()).isEmpty());
    EXPECT_EQ(cab.LastError().Source, QStringLiteral("CabFile.GetXML"));
    EXPECT_EQ(cab.LastError().Description, text);
}

TEST(CabFileErrors, DamagedCabinetsGiveTheirSystemErrors)
{
    const QString folder = TestScratchFolder(QStringLiteral("bad"));
    const QByteArray good = StoredCabinet({{"a.txt", QByteArray(5000, 'a')}, {"b.txt", QByteArray(5000, 'b')}});
    QByteArray badChecksum = good;
    // The first folder record follows the 36-byte header and starts with the offset of its data,
    // low byte first. Two bytes are enough for a cabinet this small, and quint8 keeps a byte above
    // 127 from turning negative. A data block begins with its checksum, so changing the byte at
    // that offset breaks it.
    const qsizetype dataAt = qsizetype(quint8(good[36])) | (qsizetype(quint8(good[37])) << 8);
    badChecksum[dataAt] = char(0x5A);
    // ListingFails separates damage met while reading the headers from damage in the data. Cut to
    // 50 bytes, the file ends inside the file list; without its last 3000 bytes the list is whole
    // and counting still gives 2.
    const struct
    {
        const char *Case;
        QByteArray Bytes;
        bool ListingFails;
        quint32 Error;
    } cases[] = {
        {"empty file", QByteArray(), true, 13},
        {"not a cabinet", QByteArray("PK\x03\x04 a zip archive ") + QByteArray(200, 'z'), true, 13},
        {"cut in the file list", good.left(50), true, 30},
        {"cut in the data", good.left(good.size() - 3000), false, 30},
        {"first of a set", StoredCabinet({{"a.txt", "a"}}, 2), true, 13},
        {"bad block checksum", badChecksum, false, 23},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        CabFile cab;
        cab.CabName = folder + QStringLiteral("/broken.cab");
        ASSERT_TRUE(WriteBytes(cab.CabName, c.Bytes));
        const QString out = TestScratchFolder(QString::fromLatin1(c.Case));
        if (c.ListingFails) {
            EXPECT_EQ(cab.FileCount(), -1);
            EXPECT_EQ(cab.LastError().Number, c.Error);
            EXPECT_EQ(cab.LastError().Description, SystemErrorText(c.Error));
            EXPECT_FALSE(cab.GetInfo(QString()));
        } else {
            EXPECT_EQ(cab.FileCount(), 2);
        }
        // Extraction has to fail in all cases, even where counting worked, because it is the step
        // that reads the data.
        EXPECT_FALSE(cab.Extract(QString(), out, QString()));
        EXPECT_EQ(cab.LastError().Number, c.Error);
        // A file that could not be written whole is not left behind.
        for (const QString &name : filesBelow(out))
            EXPECT_EQ(QFileInfo(out + QLatin1Char('/') + name).size(), 5000) << name.toStdString();
    }

    CabFile missing;
    missing.CabName = folder + QStringLiteral("/nothere.cab");
    EXPECT_EQ(missing.FileCount(), -1);
    EXPECT_EQ(missing.LastError().Number, 2u);
    EXPECT_EQ(missing.LastError().Description, QStringLiteral("The system cannot find the file specified."));
}

TEST(CabFileErrors, HostileNamesRefuseTheWholeCabinetWithNothingWritten)
{
    // The output folder lies two levels down so that an escaping entry would still land below
    // `root` and be seen: "..\evil.txt" would end up as work/evil.txt.
    const QString root = TestScratchFolder(QStringLiteral("hostile"));
    const QString out = root + QStringLiteral("/work/out");
    ASSERT_TRUE(QDir().mkpath(out));
    // Covers steps to the parent, absolute paths, drive letters, an empty or "." step and a path
    // that ends without a file name.
    for (const char *name : {"..\\evil.txt", "BIN\\..\\..\\evil.txt", "\\evil.txt", "/evil.txt", "C:evil.txt",
                             "C:\\evil.txt", "BIN\\\\evil.txt", ".\\evil.txt", "BIN\\"}) {
        SCOPED_TRACE(name);
        CabFile cab;
        cab.CabName = root + QStringLiteral("/work/hostile.cab");
        // The harmless entry comes first, so the names must be checked before anything is written
        // or announced; checking one at a time would let good.txt through.
        ASSERT_TRUE(WriteBytes(cab.CabName, StoredCabinet({{"good.txt", "fine"}, {name, "evil"}})));
        int found = 0;
        QObject::connect(&cab, &CabFile::FileFound, [&found] { ++found; });
        EXPECT_EQ(cab.FileCount(), -1);
        EXPECT_EQ(cab.LastError().Number, 123u);
        EXPECT_FALSE(cab.GetInfo(QString()));
        EXPECT_EQ(found, 0);
        EXPECT_FALSE(cab.Extract(QString(), out, QString()));
        // The same refusal must hold when the target is the cabinet's own folder.
        EXPECT_FALSE(cab.Extract(QString(), QString(), QString()));
        EXPECT_EQ(filesBelow(root), QStringList{QStringLiteral("work/hostile.cab")});
    }
}

TEST(CabFileGcab, ReadsAnMszipCabinetMadeByGcab)
{
    const QString gcab = QStandardPaths::findExecutable(QStringLiteral("gcab"));
    // Without the tool this test fails instead of being skipped.
    ASSERT_FALSE(gcab.isEmpty()) << "gcab (Debian package gcab) is needed";
    const QString source = TestScratchFolder(QStringLiteral("source"));
    ASSERT_TRUE(QDir(source).mkpath(QStringLiteral("BIN")));
    QByteArray big;
    // The numbers repeat after 1000 steps, so the text compresses well. At 3890 bytes a round, 20
    // rounds make 77800 bytes, enough for three data blocks.
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(i * 7919 % 1000) + ' ';
    ASSERT_TRUE(WriteBytes(source + QStringLiteral("/BIN/Brisel_544.bin"), big));
    ASSERT_TRUE(WriteBytes(source + QStringLiteral("/readme.txt"), "hello\n"));
    const QString cabPath = TestScratchFolder(QStringLiteral("made")) + QStringLiteral("/zip.cab");
    QProcess process;
    // The names given to gcab are relative to this folder and are stored that way, which yields
    // the BIN/ path checked below.
    process.setWorkingDirectory(source);
    process.start(gcab, {QStringLiteral("-c"), QStringLiteral("-z"), cabPath, QStringLiteral("readme.txt"),
                         QStringLiteral("BIN/Brisel_544.bin")});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    ASSERT_LT(QFileInfo(cabPath).size(), big.size() / 2); // really compressed

    CabFile cab;
    cab.CabName = cabPath;
    EXPECT_EQ(cab.FileCount(), 2);
    const auto found = listEntries(cab);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].FileName, QStringLiteral("readme.txt"));
    EXPECT_EQ(found[1].FileName, QStringLiteral("Brisel_544.bin"));
    EXPECT_EQ(found[1].Path, QStringLiteral("BIN/"));
    EXPECT_EQ(found[1].Size, big.size());
    // The time comes from a file written during the run, so only its validity can be checked.
    EXPECT_TRUE(found[1].DateTime.isValid());
    const QString out = TestScratchFolder(QStringLiteral("zipout"));
    ASSERT_TRUE(cab.Extract(QString(), out, QString()));
    EXPECT_EQ(readAll(out + QStringLiteral("/BIN/Brisel_544.bin")), big);
    EXPECT_EQ(readAll(out + QStringLiteral("/readme.txt")), QByteArray("hello\n"));
}

TEST(CabFileHelpers, ErrorTextsCodesAndPaths)
{
    // Different library errors may share a system code: bad format and failed decompression both
    // become 13.
    const struct
    {
        int Mspack;
        quint32 Code;
    } codes[] = {{MSPACK_ERR_OPEN, 2},   {MSPACK_ERR_READ, 30},   {MSPACK_ERR_WRITE, 29},
                 {MSPACK_ERR_SEEK, 25},  {MSPACK_ERR_NOMEMORY, 8}, {MSPACK_ERR_DATAFORMAT, 13},
                 {MSPACK_ERR_CHECKSUM, 23}, {MSPACK_ERR_DECRUNCH, 13}};
    for (const auto &c : codes)
        EXPECT_EQ(CabinetErrorCode(c.Mspack), c.Code) << c.Mspack;
    EXPECT_EQ(SystemErrorText(32),
              QStringLiteral("The process cannot access the file because it is being used by another process."));
    EXPECT_EQ(SystemErrorText(112), QStringLiteral("There is not enough space on the disk."));
    // A code without a text of its own gets a general one, not an empty string.
    EXPECT_EQ(SystemErrorText(999), QStringLiteral("Unknown error."));

    const QString root = TestScratchFolder(QStringLiteral("paths"));
    EXPECT_FALSE(CreatePath(QString()));
    EXPECT_TRUE(CreatePath(root + QStringLiteral("/a/b/c/")));
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/a/b/c")).isDir());
    EXPECT_TRUE(CreatePath(root + QStringLiteral("/a/b"))); // exists already
    ASSERT_TRUE(WriteBytes(root + QStringLiteral("/file"), "x"));
    // A plain file stands where a folder would be needed, so the path cannot be made.
    EXPECT_FALSE(CreatePath(root + QStringLiteral("/file/sub")));
}

} // namespace
