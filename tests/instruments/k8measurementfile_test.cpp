/*
 * Builds measurement files in memory, optionally damages them, writes them to a scratch folder and
 * compares what the readers return with expected codes. The readers deliver their result in two
 * places: a returned object with code, reason and records, and the shared CurrentFileHeader, which
 * keeps its content from one call to the next. Tests that look at that header therefore depend on
 * the order of their reads, and some take a copy or reset it first. Later tests go from reading to
 * rewriting the note inside a file, then to the list rows made from files and the rules for
 * assigning those rows to tree nodes. Pure conversions, such as seconds to days or units to texts,
 * are checked against small tables without a file.
 */
#include "common/bytecodec.h"
#include "common/formats.h"
#include "instruments/k8/k8measurementfile.h"
#include "measurementfilegenerator.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Comparing the
// result with non-empty expected bytes therefore also fails when the file has vanished.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a full note array from its first few codes; the value-initialised rest stays zero and so
// ends the text. For {'a', 'b', 13, 10, 'c'} entries 0 to 4 are set and 5 to 127 are zero. The
// index is not checked, so a list may hold at most 128 values.
std::array<qint16, 128> Codes(std::initializer_list<int> values)
{
    std::array<qint16, 128> codes{};
    int i = 0;
    for (const int v : values)
        codes[static_cast<size_t>(i++)] = static_cast<qint16>(v);
    return codes;
}

struct ReaderCase
{
    // Becomes part of the generated test name, so it may contain only letters, digits and
    // underscores and must differ from the other rows.
    const char *name;
    FileDamage damage;
    quint8 listCode;  // ReadMeasurementFileHeader
    quint8 checkCode; // CheckMeasurementFile
};

class K8ReaderTable : public ::testing::TestWithParam<std::tuple<ReaderCase, CollectorFamily>>
{
};

TEST_P(K8ReaderTable, ListReaderAndCheckGiveTheirCodesAndNameTheFile)
{
    // Each damage runs once per collector family, so the expected codes must hold for both.
    const auto [c, family] = GetParam();
    const QByteArray file = Damaged(BuildMeasurementFile(SpectraFile(family, 2)), c.damage);
    const QString path = WriteGeneratedFile(TestScratchFolder(QStringLiteral("files")), QStringLiteral("a1.QM1"), file);

    // The list reader runs before the full check on the same untouched file, because the two are
    // expected to disagree on some kinds of damage.
    const MeasurementFileRead list = ReadMeasurementFileHeader(path);
    EXPECT_EQ(list.Code, c.listCode);
    EXPECT_EQ(list.IsRefused(), c.listCode != 0);
    if (list.IsRefused()) {
        EXPECT_TRUE(list.RefusedReason.startsWith(QStringLiteral("a1.QM1: "))) << list.RefusedReason.toStdString();
    }
    const MeasurementFileRead check = CheckMeasurementFile(path);
    EXPECT_EQ(check.Code, c.checkCode);
    // One record comes back on success and none on refusal, so a caller cannot pick up a half-read
    // record.
    EXPECT_EQ(check.Records.size(), c.checkCode == 0 ? 1 : 0);
    if (check.IsRefused()) {
        EXPECT_TRUE(check.RefusedReason.startsWith(QStringLiteral("a1.QM1: ")));
    }
    // The readers only read.
    EXPECT_EQ(ReadAll(path), file);
}

// The two readers look at different things. A wrong check value passes the list reader (0) and
// stops the check (1), while a wrong length stops the list reader (2) and passes the check (0). A
// block past the end and a huge line count pass both, so code 0 makes no statement about block
// positions or line counts.
INSTANTIATE_TEST_SUITE_P(
    Damage, K8ReaderTable,
    ::testing::Combine(
        ::testing::Values(ReaderCase{"sound", FileDamage::None, 0, 0},
                          ReaderCase{"truncated_header", FileDamage::TruncatedHeader, 2, 1},
                          ReaderCase{"truncated", FileDamage::Truncated, 2, 1},
                          ReaderCase{"wrong_mark", FileDamage::WrongMark, 2, 2},
                          ReaderCase{"wrong_check_value", FileDamage::WrongCheckValue, 0, 1},
                          ReaderCase{"check_upper_bytes", FileDamage::CheckUpperBytes, 0, 1},
                          ReaderCase{"wrong_length", FileDamage::WrongLength, 2, 0},
                          ReaderCase{"block_past_end", FileDamage::BlockPastEnd, 0, 0},
                          ReaderCase{"huge_lines", FileDamage::HugeNoLines, 0, 0}),
        ::testing::Values(CollectorFamily::K8, CollectorFamily::K9)),
    [](const auto &info) {
        // Joins both parameters, giving names such as truncated_K8 and truncated_K9. Without the
        // family suffix the two instances of a row would have the same name, which GoogleTest
        // rejects.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) == CollectorFamily::K8 ? "_K8" : "_K9");
    });

TEST(K8Readers, MissingAndShortFilesAreRefusedWithoutReadingPastTheirEnd)
{
    const QString folder = TestScratchFolder(QStringLiteral("files"));
    const QString missing = folder + QStringLiteral("/none.QM1");
    // The list reader uses code 2 for a missing file as well as for a malformed one; the two
    // checks have a code of their own, 3, for a file that is not there.
    EXPECT_EQ(ReadMeasurementFileHeader(missing).Code, 2);
    EXPECT_EQ(CheckMeasurementFile(missing).Code, 3);
    EXPECT_EQ(CheckBalancingFile(missing).Code, 3);

    // A sound frame that ends inside the header: the list reader has what it
    // needs, the check fails on the first field beyond the end.
    QByteArray shortFile(300, '\0');
    shortFile.replace(0, 4, QByteArrayLiteral("QM01"));
    // Offset 272 is the first byte after the note, which starts at 16 and takes 128 codes of two
    // bytes: 16 + 256 = 272.
    shortFile[272] = 1;
    shortFile[273] = 1;
    // The stored length has to equal the real size of 300, or the list reader would refuse the
    // file for its length and the case would no longer show the difference between the readers.
    PatchInt32(shortFile, 4, 300);
    const QString path = WriteGeneratedFile(folder, QStringLiteral("short.QM1"), shortFile);
    EXPECT_EQ(ReadMeasurementFileHeader(path).Code, 0);
    EXPECT_EQ(CheckMeasurementFile(path).Code, 4);
    EXPECT_EQ(CurrentFileHeader.FileUnit, 0);

    // Both sizes are too short even for the four-byte mark. The check answers 4 here and not 3,
    // since the file exists but ends too early.
    for (const int size : {0, 3}) {
        const QString tiny = WriteGeneratedFile(folder, QStringLiteral("tiny.QM1"), QByteArray(size, 'Q'));
        EXPECT_EQ(ReadMeasurementFileHeader(tiny).Code, 2) << size;
        EXPECT_EQ(CheckMeasurementFile(tiny).Code, 4) << size;
    }
}

TEST(K8Readers, AFailedCheckKeepsThePreviousHeaderAndAWrongMarkChangesOnlyTheMark)
{
    const QString folder = TestScratchFolder(QStringLiteral("files"));
    // The type, line count and sample count are chosen to be recognisable, and the second file
    // below gets another type and channel count, so a header that leaks from a refused file would
    // show in the comparison.
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 1, 16, 8);
    generated.MeasType = 8;
    const QString good = WriteGeneratedFile(folder, QStringLiteral("good.QM1"), BuildMeasurementFile(generated));
    ASSERT_EQ(CheckMeasurementFile(good).Code, 0);
    // A copy is needed: CurrentFileHeader is shared and the next reads may write to it.
    const MeasurementFileHeader before = CurrentFileHeader;
    EXPECT_EQ(before.MeasType, 8);
    EXPECT_EQ(before.NoLines, 16);
    EXPECT_EQ(before.SampleCount, 8);
    EXPECT_FLOAT_EQ(before.Resolution, 1.25f);
    EXPECT_DOUBLE_EQ(before.MeasDate, SecondsToDate(generated.Seconds));
    EXPECT_EQ(NoteArrayToText(before.NoteCodes), QStringLiteral("Pump bearing"));

    GeneratedFile other = SpectraFile(CollectorFamily::K8, 3);
    other.MeasType = 4;
    const QByteArray otherFile = BuildMeasurementFile(other);
    const QString badCheck =
        WriteGeneratedFile(folder, QStringLiteral("bad.QM1"), Damaged(otherFile, FileDamage::WrongCheckValue));
    EXPECT_EQ(CheckMeasurementFile(badCheck).Code, 1);
    // The check value has to be judged before the shared header is replaced; assigning the fields
    // first would leave the refused file's values here.
    EXPECT_EQ(CurrentFileHeader, before);

    const QString wrongMark =
        WriteGeneratedFile(folder, QStringLiteral("mark.QM1"), Damaged(otherFile, FileDamage::WrongMark));
    EXPECT_EQ(CheckMeasurementFile(wrongMark).Code, 2);
    MeasurementFileHeader expected = before;
    // The mark is held with its first character in the lowest byte: 0x51 is Q, 0x4D is M, 0x30 is
    // 0 and 0x32 is 2. Only this field may differ from the copy taken after the good file.
    expected.FileMark = 0x32304D51; // "QM02"
    EXPECT_EQ(CurrentFileHeader, expected);
}

TEST(K8Readers, TheDayReaderCutsToMidnight)
{
    GeneratedFile generated = BalancingFile(CollectorFamily::K8);
    // The last second of a day is the hardest case for cutting: rounding to the nearest day would
    // give 29322 instead of 29321.
    generated.Seconds = 86400 * 100 + 86399; // 23:59:59
    const QString path =
        WriteGeneratedFile(TestScratchFolder(QStringLiteral("files")), QStringLiteral("b.QM4"), BuildMeasurementFile(generated));
    ASSERT_EQ(ReadMeasurementFileHeaderDay(path).Code, 0);
    EXPECT_DOUBLE_EQ(CurrentFileHeader.MeasDate, 29221.0 + 100);
    ASSERT_EQ(ReadMeasurementFileDay(path).Code, 0);
    EXPECT_DOUBLE_EQ(CurrentFileHeader.MeasDate, 29221.0 + 100);
    // The plain header reader comes last and brings the time of day back, which shows that the
    // fraction is in the file and that the day readers remove it. The tolerance of 1e-9 day is
    // below a tenth of a millisecond, so an error of one second would be noticed.
    ASSERT_EQ(ReadMeasurementFileHeader(path).Code, 0);
    EXPECT_NEAR(CurrentFileHeader.MeasDate, 29221.0 + 100 + 86399.0 / 86400.0, 1e-9);
}

// One balancing file and its expected outcome. The file stores the speed in Hz and the header
// reports it per minute, so 24.5 becomes 24.5 * 60 = 1470. In rows with a non-zero code the rpm is
// not compared.
struct BalancingCase
{
    const char *name;
    CollectorFamily family;
    quint8 measType;
    float speedHz;
    quint8 code;
    float rpm;
};

class K8BalancingCheck : public ::testing::TestWithParam<BalancingCase>
{
};

TEST_P(K8BalancingCheck, ChecksKindAndSpeed)
{
    const BalancingCase c = GetParam();
    GeneratedFile generated = BalancingFile(c.family, 2);
    generated.MeasType = c.measType;
    generated.BalancingSpeed = c.speedHz;
    // The run count is expected back in the header's NoLines, so for balancing files that field
    // does not hold spectrum lines.
    generated.RunCount = 4;
    const QString path =
        WriteGeneratedFile(TestScratchFolder(QStringLiteral("files")), QStringLiteral("b.QM4"), BuildMeasurementFile(generated));
    // Resets the shared header, as a channel count of 2 left by an earlier case would otherwise
    // satisfy the expectation below even if nothing had been read.
    CurrentFileHeader = MeasurementFileHeader();
    const MeasurementFileRead read = ReadBalancingFileInfo(path);
    EXPECT_EQ(read.Code, c.code);
    EXPECT_EQ(CurrentFileHeader.ChannelCount, 2); // read before the kind is judged
    if (c.code == 0) {
        EXPECT_EQ(CurrentFileHeader.NoLines, 4);
        EXPECT_FLOAT_EQ(CurrentFileHeader.MeasSpeed, c.rpm);
    }
}

// Type 5 is accepted and type 1 is refused with 2 whatever its speed. The 600 Hz row has the right
// type and is refused for its speed with 4, so the two causes stay distinguishable.
INSTANTIATE_TEST_SUITE_P(Cases, K8BalancingCheck,
                         ::testing::Values(BalancingCase{"k8_25Hz", CollectorFamily::K8, 5, 25.0f, 0, 1500},
                                           BalancingCase{"k9_24_5Hz", CollectorFamily::K9, 5, 24.5f, 0, 1470},
                                           BalancingCase{"too_fast", CollectorFamily::K8, 5, 600.0f, 4, 0},
                                           BalancingCase{"spectra_kind", CollectorFamily::K8, 1, 25.0f, 2, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Division cuts toward zero, not downward, so the days on both sides of second 0 share a number:
// -1 gives 29221, where rounding down would give 29220. Likewise -86401 gives 29220 and not 29219.
TEST(K8Codes, SecondsToDayTruncatesTowardZero)
{
    const struct
    {
        qint32 seconds;
        double day;
    } cases[] = {{0, 29221}, {86399, 29221}, {86400, 29222}, {-1, 29221}, {-86400, 29220}, {-86401, 29220}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(SecondsToDay(c.seconds), c.day) << c.seconds;
}

// Several file units share one unit code. Code and text describe the shared unit, while the name
// keeps the file's own: unit 4 gives code 2 and text mm/s but the name m/s. Values outside the
// table, tried with 10 and 255, fall back to code 9 and mV with an empty name.
TEST(K8Codes, UnitAndDetectorTables)
{
    const struct
    {
        quint8 unit;
        quint8 code;
        const char *text;
        const char *name;
    } units[] = {{0, 9, "mV", "mV"},  {1, 1, "g", "g"},       {2, 1, "g", "m/s2"}, {3, 2, "mm/s", "mm/s"},
                 {4, 2, "mm/s", "m/s"}, {5, 5, "mm", "um"},   {6, 5, "mm", "mm"},  {7, 2, "mm/s", "in/s"},
                 {8, 5, "mm", "mils"}, {9, 5, "mm", "thou"},  {10, 9, "mV", ""},   {255, 9, "mV", ""}};
    for (const auto &u : units) {
        SCOPED_TRACE(u.unit);
        EXPECT_EQ(FileUnitToUnitCode(u.unit), u.code);
        EXPECT_EQ(FileUnitToUnitText(u.unit), QString::fromLatin1(u.text));
        EXPECT_EQ(FileUnitText(u.unit), QString::fromLatin1(u.text));
        EXPECT_EQ(FileUnitName(u.unit), QString::fromLatin1(u.name));
    }
    const char *detectors[] = {"RMS", "Peak", "P-P", "True RMS", "True Peak", ""};
    // Index 5 lies one past the last known detector and must give an empty name. The index is
    // printed as int because a quint8 would be streamed as a character.
    for (quint8 d = 0; d < 6; ++d)
        EXPECT_EQ(FileDetectorName(d), QString::fromLatin1(detectors[d])) << int(d);
}

TEST(K8Notes, NoteTextsFromCodes)
{
    // Carriage return and line feed together become one space, so a two-line note fits on one
    // line.
    EXPECT_EQ(NoteArrayToText(Codes({'a', 'b', 13, 10, 'c'})), QStringLiteral("ab c"));
    // A zero code ends the text; the 'd' behind it is leftover content and must not appear.
    EXPECT_EQ(NoteArrayToText(Codes({'a', 'b', 13, 10, 'c', 0, 'd'})), QStringLiteral("ab c"));
    EXPECT_EQ(NoteArrayToText(Codes({0, 'a'})), QString());
    EXPECT_EQ(NoteArrayToRawText(Codes({'a', 13, 10, 'b'})), QStringLiteral("a\r\nb"));
    // Each code is a whole UTF-16 unit, so characters above 255 survive; reading the codes as
    // single bytes would break this.
    EXPECT_EQ(NoteArrayToText(Codes({0x00E9, 0x4E2D})), QStringLiteral("\u00E9\u4E2D"));
    // A completely filled array has no terminating zero, so the conversion has to stop at the
    // array's end.
    std::array<qint16, 128> full;
    full.fill('x');
    EXPECT_EQ(NoteArrayToText(full).size(), 128);
}

TEST(K8Notes, PutFixedWideNoteWritesTrimmedCodesThenZeros)
{
    // The 0x55 filling makes stray writes visible: bytes 15 and 272 border the field and must keep
    // it.
    QByteArray bytes(300, '\x55');
    ASSERT_TRUE(PutFixedWideNote(QStringLiteral("  abcdef  "), bytes, 16, 128));
    // Six characters take 12 bytes, low byte first, at 16 to 27. The explicit length is needed
    // because the text contains zero bytes, at which a plain C string would end. The remaining 256
    // - 12 = 244 bytes must be zeroed, or an older, longer note would show through.
    EXPECT_EQ(bytes.mid(16, 12), QByteArray("a\0b\0c\0d\0e\0f\0", 12));
    EXPECT_EQ(bytes.mid(28, 244), QByteArray(244, '\0'));
    EXPECT_EQ(bytes.at(15), '\x55');
    EXPECT_EQ(bytes.at(272), '\x55');

    QByteArray longNote(300, '\x55');
    ASSERT_TRUE(PutFixedWideNote(QString(200, QLatin1Char('z')), longNote, 16, 128));
    // 200 characters are cut to 128. The last one lands at 16 + 254 = 270, and no terminator
    // follows because the field is full.
    EXPECT_EQ(longNote.at(16 + 2 * 127), 'z');
    EXPECT_EQ(longNote.at(272), '\x55');

    QByteArray small(100, '\0');
    // The field would end at 272 in an array of 100 bytes. The call must refuse before its first
    // write, so the array stays as it was.
    EXPECT_FALSE(PutFixedWideNote(QStringLiteral("abc"), small, 16, 128));
    EXPECT_EQ(small, QByteArray(100, '\0'));
}

TEST(K8Notes, ChangingTheNoteKeepsTheFileSoundAndReplacesItWhole)
{
    const QString folder = TestScratchFolder(QStringLiteral("files"));
    const QByteArray original = BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 1));
    const QString path = WriteGeneratedFile(folder, QStringLiteral("n.QM1"), original);
    ASSERT_TRUE(ChangeUserNoteinFile(path, QStringLiteral(" New note ")).IsWritten());
    const QByteArray changed = ReadAll(path);
    ASSERT_EQ(changed.size(), original.size());
    // Only the note at 16 to 271 and the last four bytes may change. That is why the middle part
    // starts at 272 and is 276 bytes shorter than the file, 272 in front and 4 at the end.
    EXPECT_EQ(changed.left(16), original.left(16));
    EXPECT_EQ(changed.mid(272, changed.size() - 276), original.mid(272, original.size() - 276));
    // A sound result here means that the check value was brought in line with the new note; with
    // the old one the check would answer 1.
    ASSERT_EQ(CheckMeasurementFile(path).Code, 0);
    EXPECT_EQ(NoteArrayToText(CurrentFileHeader.NoteCodes), QStringLiteral("New note"));
    // Hidden files are counted too, since a temporary file may be hidden. The count has to come
    // before the next file is written to the same folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left

    EXPECT_TRUE(ChangeUserNoteinFile(folder + QStringLiteral("/none.QM1"), QStringLiteral("x")).IsRefused());
    // At 200 bytes the file ends inside the note field. The call refuses it and must leave it at
    // that length, not extend it.
    const QString shortPath = WriteGeneratedFile(folder, QStringLiteral("s.QM1"), original.left(200));
    EXPECT_TRUE(ChangeUserNoteinFile(shortPath, QStringLiteral("x")).IsRefused());
    EXPECT_EQ(ReadAll(shortPath), original.left(200));
}

TEST(K8Notes, ANoteOnAReadOnlyFolderFailsAndLeavesTheFile)
{
    // Permission bits do not stop root, so the write would succeed and the expectations below
    // would fail for no reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes anywhere";
    const QString folder = TestScratchFolder(QStringLiteral("readonly"));
    const QByteArray original = BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1));
    const QString path = WriteGeneratedFile(folder, QStringLiteral("r.QM1"), original);
    // Only the folder loses its write permission; the file keeps its own. The call fails because
    // replacing a file needs a new entry in the folder. The execute bit stays so that the file can
    // still be reached and read.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const WriteOutcome outcome = ChangeUserNoteinFile(path, QStringLiteral("x"));
    // Restored before anything is judged, so that the folder can be cleaned up and used again
    // whatever the outcome.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_TRUE(outcome.Reason.contains(QStringLiteral("r.QM1")));
    EXPECT_EQ(ReadAll(path), original);
}

// ---------------------------------------------------------------- lists

struct ListCase
{
    const char *name;
    MeasurementFileKind kind;
    quint8 channels;
    std::vector<const char *> codes;
    std::vector<int> icons;
    std::vector<const char *> shown;
};

class K8ListRows : public ::testing::TestWithParam<ListCase>
{
};

TEST_P(K8ListRows, RowsByKindAndChannels)
{
    const ListCase c = GetParam();
    GeneratedFile generated = SpectraFile(CollectorFamily::K8, 3);
    generated.Channels = c.channels;
    // The generator's number is derived from the enum value, so reordering MeasurementFileKind
    // would change which file gets built here.
    generated.Extension = int(c.kind) + 1;
    // The extension is written in lower case on purpose: the row must still be recognised, and its
    // text is the base name in capitals, ABC.
    const QString name = QStringLiteral("abc.") + KindInfo(c.kind).Extension.toLower();
    const QString path =
        WriteGeneratedFile(TestScratchFolder(QStringLiteral("files")), name, BuildMeasurementFile(generated));
    const QList<MeasurementFileItem> items = ListMeasurementFile(path, c.kind);
    // Has to be an ASSERT, because the loop uses the row number as an index into the expected
    // vectors.
    ASSERT_EQ(static_cast<size_t>(items.size()), c.codes.size());
    for (int i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].Path, path);
        EXPECT_EQ(items[i].Text, QStringLiteral("ABC"));
        EXPECT_EQ(items[i].KindCode, QString::fromLatin1(c.codes[size_t(i)]));
        EXPECT_EQ(items[i].SmallIcon, c.icons[size_t(i)]);
        EXPECT_EQ(items[i].Channels, QString::fromLatin1(c.shown[size_t(i)]));
        EXPECT_EQ(items[i].Flag, QStringLiteral("0"));
        EXPECT_TRUE(items[i].Tag.isEmpty());
        // Rows from one file are set one second apart: the first channel has the file's time, the
        // second that time plus 1/86400 day. This gives the channels different dates.
        EXPECT_NEAR(items[i].Date, SecondsToDate(generated.Seconds) + i / 86400.0, 1e-9);
    }
}

// One channel gives a single U row, two give a row per channel, and three give one combined row.
// Counts of 0 and 4 give no row at all, not an error row. Coast-down icons lie 8 above the spectra
// ones: 3 becomes 11 and 9 becomes 17.
INSTANTIATE_TEST_SUITE_P(
    Cases, K8ListRows,
    ::testing::Values(
        ListCase{"spectra_1", MeasurementFileKind::Spectra, 1, {"MU"}, {3}, {"1/1"}},
        ListCase{"spectra_2", MeasurementFileKind::Spectra, 2, {"M1", "M2"}, {5, 7}, {"1/2", "2/2"}},
        ListCase{"spectra_3", MeasurementFileKind::Spectra, 3, {"M3"}, {9}, {"3/3"}},
        ListCase{"spectra_0", MeasurementFileKind::Spectra, 0, {}, {}, {}},
        ListCase{"spectra_4", MeasurementFileKind::Spectra, 4, {}, {}, {}},
        ListCase{"envelope_2", MeasurementFileKind::Envelope, 2, {"E1", "E2"}, {5, 7}, {"1/2", "2/2"}},
        ListCase{"coast_1", MeasurementFileKind::CoastDown, 1, {"CU"}, {11}, {"1/1"}},
        ListCase{"coast_2", MeasurementFileKind::CoastDown, 2, {"C1", "C2"}, {13, 15}, {"1/2", "2/2"}},
        ListCase{"coast_3", MeasurementFileKind::CoastDown, 3, {"C3"}, {17}, {"3/3"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(K8Lists, ErrorRowsBalancingRowsAndFolderListing)
{
    const QString folder = TestScratchFolder(QStringLiteral("Spectra"));
    WriteGeneratedFile(folder, QStringLiteral("b2.qm1"), BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)));
    // The base name itself contains the letters of the extension, so cutting the extension by
    // searching for them would damage the text; AQM1B must remain whole.
    WriteGeneratedFile(folder, QStringLiteral("aqm1b.QM1"),
                       Damaged(BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 1)), FileDamage::WrongLength));
    WriteGeneratedFile(folder, QStringLiteral("c.QM2"), BuildMeasurementFile(EnvelopeFile(CollectorFamily::K8, 1)));
    int filesSeen = 0;
    const QList<MeasurementFileItem> items =
        ListMeasurementFolder(folder, MeasurementFileKind::Spectra, [&] { ++filesSeen; });
    // The callback counts all three files in the folder, including c.QM2, which is then left out
    // of the spectra rows.
    EXPECT_EQ(filesSeen, 3);
    ASSERT_EQ(items.size(), 2);
    // Rows come back ordered by name, although b2.qm1 was written first.
    EXPECT_EQ(items[0].Text, QStringLiteral("AQM1B"));
    EXPECT_EQ(QFileInfo(items[0].Path).fileName(), QStringLiteral("aqm1b.QM1"));
    EXPECT_EQ(items[0].KindCode, QStringLiteral("X"));
    EXPECT_EQ(items[0].Channels, QStringLiteral("?"));
    // A refused file still gets a row, so the user can see it; a wrong length gives code 2 in the
    // list reader.
    EXPECT_EQ(items[0].Flag, QStringLiteral("2"));
    EXPECT_EQ(items[0].SmallIcon, 2);
    EXPECT_EQ(items[0].DateText, QStringLiteral("Wrong File"));
    EXPECT_EQ(QFileInfo(items[1].Path).fileName(), QStringLiteral("b2.qm1"));
    EXPECT_EQ(items[1].KindCode, QStringLiteral("MU"));
    EXPECT_TRUE(ListMeasurementFolder(folder + QStringLiteral("/none"), MeasurementFileKind::Spectra).isEmpty());

    GeneratedFile balancing = BalancingFile(CollectorFamily::K8, 2);
    // One hour into day 10. A balancing row drops the time, so its date is 29221 + 10 = 29231
    // exactly and its text has no colon.
    balancing.Seconds = 86400 * 10 + 3600;
    const QString b = WriteGeneratedFile(folder, QStringLiteral("bal.QM4"), BuildMeasurementFile(balancing));
    const QList<MeasurementFileItem> rows = ListMeasurementFile(b, MeasurementFileKind::Balancing);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].KindCode, QStringLiteral("BA"));
    EXPECT_EQ(rows[0].Channels, QStringLiteral("P2"));
    EXPECT_EQ(rows[0].SmallIcon, 19);
    EXPECT_DOUBLE_EQ(rows[0].Date, 29231.0);
    EXPECT_EQ(rows[0].DateText, MeasurementDateText(29231.0));
    EXPECT_FALSE(rows[0].DateText.contains(QLatin1Char(':')));
}

// An unassigned row has an odd icon and a blank tag; the next even icon marks it as assigned, so
// MU with tag 7 and icon 4 is turned down. Balancing rows are the exception and may be assigned
// again, as BA with tag 5 and icon 20 shows. BA goes to M5 only, the other kinds to D5. Combined
// three-channel rows need an image such as 80, 81 or 91, where C1 is refused.
TEST(K8Lists, PairingRuleTable)
{
    const struct
    {
        const char *code;
        const char *tag;
        int icon;
        const char *node;
        int image;
        bool allowed;
    } cases[] = {
        {"MU", "", 3, "D5", 6, true},       {"M1", "", 5, "D5", 52, true},     {"E2", "", 7, "D5", 50, true},
        {"C1", "", 13, "D5", 80, false},    {"M3", "", 9, "D5", 6, false},     {"M3", "", 9, "D5", 81, true},
        {"E3", "", 9, "D5", 91, true},      {"C3", "", 17, "D5", 80, true},    {"MU", "7", 4, "D5", 6, false},
        {"MU", " ", 3, "D5", 6, true},      {"MU", "", 1, "D5", 6, false},     {"MU", "", 2, "D5", 6, false},
        {"MU", "", 3, "S5", 6, false},      {"MU", "", 3, "M5", 6, false},     {"BA", "", 19, "M5", 0, true},
        {"BA", "5", 20, "M5", 0, true},     {"BA", "", 19, "D5", 6, false},    {"BA", "", 2, "M5", 0, false},
        {"X", "", 2, "D5", 6, false},       {"X", "", 3, "D5", 6, false},
    };
    for (const auto &c : cases) {
        MeasurementFileItem item;
        item.KindCode = QString::fromLatin1(c.code);
        item.Tag = QString::fromLatin1(c.tag);
        item.SmallIcon = c.icon;
        EXPECT_EQ(TransferAllowed(item, QString::fromLatin1(c.node), c.image), c.allowed)
            << c.code << " tag '" << c.tag << "' icon " << c.icon << " on " << c.node << " image " << c.image;
    }
    // Images 80 to 82 stand for one axis each, but from 83 on the axis changes after every three
    // images. So 85 is still axis 0, where counting by remainder from 80 would give 2. Images
    // outside 80 to 91, such as 92, give -1.
    const int axes[][2] = {{80, 0}, {83, 0}, {85, 0}, {81, 1}, {86, 1}, {88, 1}, {82, 2}, {89, 2}, {91, 2}, {6, -1}, {92, -1}, {52, -1}};
    for (const auto &a : axes)
        EXPECT_EQ(TriaxialAxisOfImage(a[0]), a[1]) << a[0];
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("MU")), 1);
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("E1")), 1);
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("C2")), 2);
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("M3")), 3);
    // Zero means that the code belongs to no single channel, as for balancing and error rows.
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("BA")), 0);
    EXPECT_EQ(ChannelOfKindCode(QStringLiteral("X")), 0);
}

TEST(K8Lists, CompanionChannelAndBalancingMarks)
{
    const QString path =
        WriteGeneratedFile(TestScratchFolder(QStringLiteral("files")), QStringLiteral("two.QM1"),
                           BuildMeasurementFile(SpectraFile(CollectorFamily::K8, 2)));
    QList<MeasurementFileItem> items = ListMeasurementFile(path, MeasurementFileKind::Spectra);
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(CompanionChannelPending(items, 0));
    EXPECT_TRUE(CompanionChannelPending(items, 1));
    // The answer depends on the other row's flag, not on the row asked about. With row 1 set to 1,
    // row 1 still waits for row 0, while row 0 no longer waits. An index beyond the list gives
    // false.
    items[1].Flag = QStringLiteral("1");
    EXPECT_TRUE(CompanionChannelPending(items, 1));
    EXPECT_FALSE(CompanionChannelPending(items, 0));
    EXPECT_FALSE(CompanionChannelPending(items, 5));

    QList<MeasurementFileItem> marks(3);
    marks[0].SmallIcon = 20;
    marks[0].Tag = QStringLiteral("9");
    marks[1].SmallIcon = 19;
    marks[2].SmallIcon = 4;
    marks[2].Tag = QStringLiteral("3");
    // Only balancing rows are reset: icon 20 returns to 19 and its tag is emptied. The row with
    // icon 4 is an assigned row of another kind and has to keep its tag.
    ClearBalancingMarks(marks);
    EXPECT_EQ(marks[0].SmallIcon, 19);
    EXPECT_TRUE(marks[0].Tag.isEmpty());
    EXPECT_EQ(marks[2].SmallIcon, 4);
    EXPECT_EQ(marks[2].Tag, QStringLiteral("3"));
}

} // namespace
