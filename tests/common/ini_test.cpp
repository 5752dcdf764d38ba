#include "common/ini.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = TestScratchFolder(QStringLiteral("ini")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kSample = "; settings of the installation\r\n"
                           "[General]\r\n"
                           "Language=2\r\n"
                           "  translateMode =  1  \r\n"
                           "Language=5\r\n"
                           "; TranslateMode=9 is only a comment\r\n"
                           "Empty=\r\n"
                           "Quoted=\"  padded  \"\r\n"
                           "Single='x'\r\n"
                           "free text line\r\n"
                           "\r\n"
                           "[Default Instrument]\r\n"
                           "Type = 3\r\n"
                           "[general]\r\n"
                           "Second=section\r\n"
                           "Language=6\r\n";

} // namespace

TEST(IniRead, PrivateProfileReadingRule)
{
    const QString path = writeFile(QStringLiteral("sample.ini"), kSample);
    struct Case
    {
        const char *section;
        const char *key;
        const char *def;
        const char *expected;
    } cases[] = {
        {"General", "Language", "1", "2"},           // the first entry of a key counts
        {"GENERAL", "LANGUAGE", "1", "2"},           // names compare without case
        {" General ", " Language ", "1", "2"},       // blanks around names are not part of them
        {"General", "TranslateMode", "0", "1"},      // blanks around key, "=" and value dropped
        {"General", "Empty", "default", ""},         // present and empty: the empty text
        {"General", "Missing", "default", "default"}, // missing key: the default
        {"Nowhere", "Language", "  padded default ", "padded default"},
        {"General", "Quoted", "", "padded"},         // matching quotes removed, then blanks
        {"General", "Single", "", "x"},
        {"General", "free text line", "d", "d"},     // a line without "=" is no entry
        {"Default Instrument", "Type", "0", "3"},
        {"General", "Second", "none", "none"},       // only the first section of a name is read
        {"general", "; TranslateMode", "d", "d"},    // comments are no entries
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ReadIniValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString::fromUtf8(c.def), path),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(ReadIniValue(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"),
                           path + QStringLiteral(".missing")),
              QStringLiteral("1"));
}

TEST(IniRead, ValuesAndDefaultsAreCutTo254Characters)
{
    const QString longValue = QString(300, QLatin1Char('a'));
    QString cutAtBlank = QString(253, QLatin1Char('b')) + QStringLiteral(" tail");
    const QString path = writeFile(QStringLiteral("long.ini"), "[S]\nLong=" + longValue.toUtf8() + "\nBlank="
                                                                   + cutAtBlank.toUtf8() + "\nExact="
                                                                   + QString(254, QLatin1Char('c')).toUtf8() + "\n");
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("Long"), QString(), path), QString(254, QLatin1Char('a')));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("Exact"), QString(), path),
              QString(254, QLatin1Char('c')));
    // The cut leaves a trailing blank, which the reader removes.
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("Blank"), QString(), path),
              QString(253, QLatin1Char('b')));
    EXPECT_EQ(ReadIniValue(QStringLiteral("S"), QStringLiteral("Missing"), longValue, path).size(), IniValueMaxLength);
}

TEST(IniWrite, OneKeyChangesOnlyItsLine)
{
    const QString path = writeFile(QStringLiteral("keep.ini"), kSample);
    ASSERT_TRUE(WriteIniValue(QStringLiteral("GENERAL"), QStringLiteral("LANGUAGE"), QStringLiteral("4"), path));
    QByteArray expected = kSample;
    expected.replace("Language=2\r\n", "Language=4\r\n"); // the key keeps the file's spelling
    EXPECT_EQ(readFile(path), expected);
    EXPECT_EQ(ReadIniValue(QStringLiteral("General"), QStringLiteral("Language"), QString(), path), QStringLiteral("4"));

    // A new key goes after the section's last entry; a new section to the end.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("Default Instrument"), QStringLiteral("Port"), QStringLiteral("2"), path));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("Version"), QStringLiteral("Major"), QStringLiteral("4"), path));
    ASSERT_TRUE(WriteIniValue(QStringLiteral("General"), QStringLiteral("Added"), QStringLiteral("yes"), path));
    expected.replace("Type = 3\r\n", "Type = 3\r\nPort=2\r\n");
    expected.replace("Single='x'\r\n", "Single='x'\r\nAdded=yes\r\n");
    expected += "\r\n[Version]\r\nMajor=4\r\n";
    EXPECT_EQ(readFile(path), expected);
}

TEST(IniWrite, LineEndingsEncodingAndAMissingFinalLineBreakAreKept)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"lf", "[A]\nx=1\n; note\n", "[A]\nx=1\ny=2\n; note\n"},
        {"no final break", "[A]\r\nx=1", "[A]\r\nx=1\r\ny=2\r\n"},
        {"windows-1252", "[A]\r\nname=Fran\xE7ois\r\n", "[A]\r\nname=Fran\xE7ois\r\ny=2\r\n"},
        {"utf-8 bom", "\xEF\xBB\xBF[A]\nx=\xC3\xA9\n", "\xEF\xBB\xBF[A]\nx=\xC3\xA9\ny=2\n"},
        {"empty file", "", "[A]\r\ny=2\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QString::fromUtf8(c.name), c.before);
        ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"), path));
        EXPECT_EQ(readFile(path), c.after);
    }
    const QString ansi = writeFile(QStringLiteral("ansi.ini"), "[A]\r\nname=Fran\xE7ois\r\n");
    EXPECT_EQ(ReadIniValue(QStringLiteral("A"), QStringLiteral("name"), QString(), ansi), QStringLiteral("François"));
    // A text Windows-1252 cannot hold turns the file into UTF-8 rather than losing it.
    ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("Ω"), ansi));
    EXPECT_EQ(readFile(ansi), QByteArray("[A]\r\nname=Fran\xC3\xA7ois\r\nz=\xCE\xA9\r\n"));
}

// CR, LF and CR LF end a line alike: the value never holds the CR, and a key
// added after a line keeps every byte of the lines before it.
TEST(IniWrite, EveryLineEndReadsAndWritesAlike)
{
    struct Case
    {
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"lf", "[A]\nk=1\n", "[A]\nk=1\ny=2\n"},
        {"crlf", "[A]\r\nk=1\r\n", "[A]\r\nk=1\r\ny=2\r\n"},
        {"lone cr", "[A]\rk=1\r", "[A]\rk=1\ry=2\r"},
        {"lone cr last", "[A]\r\nk=1\r", "[A]\r\nk=1\ry=2\r\n"},
        {"none at the end", "[A]\nk=1", "[A]\nk=1\ny=2\n"},
        {"mixed", "[A]\r\nk=1\rj=3\n", "[A]\r\nk=1\rj=3\ny=2\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(QStringLiteral("ends-") + QString::fromUtf8(c.name), c.before);
        EXPECT_EQ(ReadIniValue(QStringLiteral("A"), QStringLiteral("k"), QString(), path), QStringLiteral("1"));
        ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"), path));
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(ReadIniValue(QStringLiteral("A"), QStringLiteral("k"), QString(), path), QStringLiteral("1"));
        // Changing a key touches its own line only.
        ASSERT_TRUE(WriteIniValue(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("5"), path));
        QByteArray changed = c.after;
        changed.replace("k=1", "k=5");
        EXPECT_EQ(readFile(path), changed);
    }
}

TEST(IniWrite, RefusesWhatWouldBreakTheFileAndLeavesItAlone)
{
    const QString path = writeFile(QStringLiteral("refuse.ini"), kSample);
    EXPECT_FALSE(WriteIniValue(QStringLiteral("General"), QStringLiteral("a=b"), QStringLiteral("1"), path));
    EXPECT_FALSE(WriteIniValue(QStringLiteral("Gen]eral"), QStringLiteral("a"), QStringLiteral("1"), path));
    EXPECT_FALSE(WriteIniValue(QStringLiteral("General"), QStringLiteral(";a"), QStringLiteral("1"), path));
    EXPECT_FALSE(WriteIniValue(QStringLiteral("General"), QStringLiteral("a"), QStringLiteral("1\r\n[X]"), path));
    EXPECT_FALSE(WriteIniValue(QString(), QStringLiteral("a"), QStringLiteral("1"), path));
    EXPECT_EQ(readFile(path), kSample);

    // A path that cannot be read as a file is not replaced by a new file.
    const QString folder = TestScratchFolder(QStringLiteral("a-folder"));
    EXPECT_FALSE(WriteIniValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"), folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(IniWrite, ReplacesTheFileWholeWithOwnerOnlyMode)
{
    const QString folder = TestScratchFolder(QStringLiteral("new"));
    const QString path = folder + QStringLiteral("/sub/new.ini");
    ASSERT_TRUE(WriteIniValue(QStringLiteral("SQL"), QStringLiteral("PSW"), QStringLiteral("secret"), path));
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                                | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    EXPECT_EQ(QDir(folder + QStringLiteral("/sub")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("new.ini")});
}

TEST(IniDocument, ListsSectionsAndKeysInFileOrder)
{
    const IniDocument doc = IniDocument::fromBytes(kSample);
    EXPECT_EQ(doc.sections(), (QStringList{QStringLiteral("General"), QStringLiteral("Default Instrument")}));
    EXPECT_EQ(doc.keys(QStringLiteral("general")),
              (QStringList{QStringLiteral("Language"), QStringLiteral("translateMode"), QStringLiteral("Empty"),
                           QStringLiteral("Quoted"), QStringLiteral("Single")}));
    EXPECT_EQ(doc.toBytes(), kSample);
}

// Held to Windows-1252, every byte is a character and every line is written
// back byte for byte, also bytes that would read as UTF-8 or that
// Windows-1252 leaves undefined; a new text goes in as Windows-1252.
TEST(IniWrite, AFileHeldToWindows1252KeepsItsBytes)
{
    const struct
    {
        const char *name;
        QByteArray before;
        const char *value; // written as key y of [A] (UTF-8 here)
        QByteArray after;
        const char *read;  // what key x of [A] reads as (UTF-8 here)
    } cases[] = {
        {"looks like utf-8", "[A]\r\nx=\xC3\xA9\r\n", "\xC3\xA9", "[A]\r\nx=\xC3\xA9\r\ny=\xE9\r\n", "\xC3\x83\xC2\xA9"},
        {"undefined bytes", "[A]\r\nx=\x81\x8D\x9D\r\n", "\xE2\x82\xAC", "[A]\r\nx=\x81\x8D\x9D\r\ny=\x80\r\n",
         "\xC2\x81\xC2\x8D\xC2\x9D"},
        {"byte-order mark", "\xEF\xBB\xBF[B]\nx=1\n[A]\nx=2\n", "1", "\xEF\xBB\xBF[B]\nx=1\n[A]\nx=2\ny=1\n", "2"},
        {"no byte for it", "[A]\nx=1\n", "\xCE\xA9", "[A]\nx=1\ny=?\n", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document = IniDocument::fromBytes(c.before, IniEncoding::Windows1252);
        EXPECT_EQ(document.toBytes(), c.before);
        EXPECT_EQ(ReadIniValue(document, QStringLiteral("A"), QStringLiteral("x"), QString()), QString::fromUtf8(c.read));
        ASSERT_TRUE(document.setValue(QStringLiteral("A"), QStringLiteral("y"), QString::fromUtf8(c.value)));
        EXPECT_EQ(document.toBytes(), c.after);

        const QString path = writeFile(QStringLiteral("held.ini"), c.before);
        IniDocument loaded;
        ASSERT_TRUE(loaded.load(path, IniEncoding::Windows1252));
        ASSERT_TRUE(loaded.setValue(QStringLiteral("A"), QStringLiteral("y"), QString::fromUtf8(c.value)));
        ASSERT_TRUE(SaveIniDocument(loaded, path));
        EXPECT_EQ(readFile(path), c.after);
    }
}

// Sections are found by name however many there are, and keys added in the
// middle of the file leave the sections after them where they are.
TEST(IniDocument, ManySectionsStayFoundAfterKeysAreAdded)
{
    QByteArray bytes;
    for (int i = 1; i <= 300; ++i)
        bytes += "[S" + QByteArray::number(i) + "]\nk=" + QByteArray::number(i) + "\n";
    bytes += "[s7]\nk=shadowed\n";
    IniDocument document = IniDocument::fromBytes(bytes);
    for (int i : {2, 150, 299})
        ASSERT_TRUE(document.setValue(QStringLiteral("S%1").arg(i), QStringLiteral("added"), QStringLiteral("x")));
    ASSERT_TRUE(document.setValue(QStringLiteral("New"), QStringLiteral("k"), QStringLiteral("n")));
    for (int i = 1; i <= 300; ++i)
        ASSERT_EQ(document.value(QStringLiteral("s%1").arg(i), QStringLiteral("K")), QString::number(i)) << i;
    EXPECT_EQ(document.value(QStringLiteral("S150"), QStringLiteral("added")), QStringLiteral("x"));
    EXPECT_EQ(document.value(QStringLiteral("new"), QStringLiteral("k")), QStringLiteral("n"));
    EXPECT_EQ(document.sections().size(), 301);
    EXPECT_EQ(document.keys(QStringLiteral("S299")), (QStringList{QStringLiteral("k"), QStringLiteral("added")}));
}

// Held to Windows-1252, each byte reads as its own character (the block
// 0x80-0x9F included) and the document gives every byte back.
TEST(IniDocument, EveryWindows1252ByteReadsAsItsCharacter)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    const QByteArray bytes = "[A]\r\nx=" + all + "\r\nz=1\n";
    IniDocument document = IniDocument::fromBytes(bytes, IniEncoding::Windows1252);
    const QString value = document.value(QStringLiteral("A"), QStringLiteral("x")).value_or(QString());
    ASSERT_EQ(value.size(), all.size());
    const struct
    {
        quint8 byte;
        char16_t character;
    } known[] = {{0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
                 {0x92, 0x2019}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}};
    for (const auto &k : known) {
        SCOPED_TRACE(int(k.byte));
        EXPECT_EQ(value[all.indexOf(char(k.byte))], QChar(k.character));
    }
    EXPECT_EQ(document.toBytes(), bytes);
    ASSERT_TRUE(document.setValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("2")));
    EXPECT_EQ(document.toBytes(), "[A]\r\nx=" + all + "\r\nz=2\n");
}

// Section and key names match whatever their characters: ASCII, other
// letters that fold, characters that fold onto ASCII letters (the Kelvin
// sign onto "k"), and long names.
TEST(IniDocument, NamesMatchWithoutRegardToCase)
{
    const QString longName = QStringLiteral("Section ") + QString(70, QLatin1Char('x'));
    const QByteArray bytes = "[K\xC4LTE]\r\nKelvin=1\r\nGr\xD6\xDF" "e=2\r\n[" + longName.toLatin1() + "]\r\nlong=3\r\n";
    const IniDocument document = IniDocument::fromBytes(bytes, IniEncoding::Windows1252);
    const struct
    {
        const char *section; // UTF-8 here
        const char *key;
        const char *value; // nullptr: not found
    } cases[] = {
        {"K\xC3\x84LTE", "Kelvin", "1"},
        {"k\xC3\xA4lte", "KELVIN", "1"},
        {"\xE2\x84\xAA\xC3\x84LTE", "\xE2\x84\xAA" "elvin", "1"}, // Kelvin sign
        {"kalte", "Kelvin", nullptr},
        {"K\xC3\x84LTE", "Kelvi", nullptr},
        {"K\xC3\x84LTE", "Kelvins", nullptr},
        {"K\xC3\x84LTE", "gr\xC3\xB6\xC3\x9F" "e", "2"},
        {"K\xC3\x84LTE", "GROSSE", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        const auto found = document.value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        ASSERT_EQ(found.has_value(), c.value != nullptr);
        if (c.value) {
            EXPECT_EQ(*found, QString::fromUtf8(c.value));
        }
    }
    EXPECT_EQ(document.value(longName.toUpper(), QStringLiteral("LONG")), QStringLiteral("3"));
    EXPECT_FALSE(document.value(longName + QLatin1Char('x'), QStringLiteral("long")));
}

// A copy keeps its own lines when either is changed.
TEST(IniDocument, ACopyIsChangedApart)
{
    const IniDocument original = IniDocument::fromBytes("[A]\nx=1\n", IniEncoding::Windows1252);
    IniDocument copy = original;
    ASSERT_TRUE(copy.setValue(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")));
    ASSERT_TRUE(copy.setValue(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("3")));
    EXPECT_EQ(original.toBytes(), QByteArray("[A]\nx=1\n"));
    EXPECT_EQ(copy.toBytes(), QByteArray("[A]\nx=2\n\n[B]\ny=3\n"));
}
