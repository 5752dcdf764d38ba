/*
 * Checks the drive information from its text helpers through CDriveInfo up to the frmDriveInfo
 * window. FakeVolumes answers the volume queries from tables that a test can change between reads,
 * which plays a card being pulled out or swapped. CDriveInfo asks for type, space and volume
 * information and keeps some of what it read earlier, so the order of reads matters in many
 * expectations. A few tests use the real system instead and compare with statvfs on a scratch
 * folder.
 */
#include "common/driveinfo.h"
#include "common/ui/frmDriveInfo.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

// Volumes of the test's own making, by root; a root not listed is absent.
class FakeVolumes final : public VolumeQueries
{
public:
    // An empty optional stands for a query that fails. The type is kept apart from both, because a
    // drive without a disk still reports what kind of drive it is.
    struct Volume {
        quint32 type = DriveTypeCode::Fixed;
        std::optional<VolumeSpace> space;
        std::optional<VolumeInformation> info;
    };
    QHash<QString, Volume> volumes;
    QHash<QString, quint32> typesOfAbsent; // the type an absent root reports
    QString current = QStringLiteral("/");

    QString CurrentRoot() override { return current; }
    quint32 DriveType(const QString &root) override
    {
        // A listed volume goes before typesOfAbsent; a root in neither table reports no root
        // directory.
        if (volumes.contains(root))
            return volumes.value(root).type;
        return typesOfAbsent.value(root, DriveTypeCode::NoRootDirectory);
    }
    std::optional<VolumeSpace> DiskSpace(const QString &root) override
    {
        // Nothing is returned both for an unlisted root and for a listed one whose space is empty.
        return volumes.contains(root) ? volumes.value(root).space : std::nullopt;
    }
    std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) override
    {
        return volumes.contains(root) ? volumes.value(root).info : std::nullopt;
    }
};

// The defaults suit an ordinary volume; pass flags or a length where a test depends on them.
VolumeInformation Info(const char *label, quint32 serial, const char *fileSystem, quint32 flags = 0x2,
                       quint32 maxLength = 255)
{
    VolumeInformation info;
    info.Label = QString::fromLatin1(label);
    info.SerialNumber = serial;
    info.FileSystem = QString::fromLatin1(fileSystem);
    info.FileSystemFlags = flags;
    info.MaxFilenameLength = maxLength;
    return info;
}

// FormatSize follows the default locale, which is global to the process. TearDown puts the C
// locale back so that the choice does not reach later tests.
class EnglishLocale : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

using DriveInfoTexts = EnglishLocale;

} // namespace

TEST_F(DriveInfoTexts, FormatSize)
{
    struct Case {
        quint64 size;
        bool withBytes;
        const char *expected;
    };
    // Sizes show three significant digits: 1.00, 10.0, 100. The unit is chosen before rounding, so
    // 1048575 / 1024 = 1023.999 becomes "1024 KB" and not "1.00 MB". TB is the largest unit, so
    // bigger sizes just get more digits. The byte count has thousands separators; the scaled
    // number has none.
    const Case cases[] = {
        {0, false, "0 bytes"},
        {1, true, "1 byte"},
        {1023, true, "1,023 bytes"}, // never the part in brackets below 1024
        {1024, true, "1.00 KB (1,024 bytes)"},
        {1024, false, "1.00 KB"},
        {1536, false, "1.50 KB"},
        {10240, false, "10.0 KB"},
        {10485760, false, "10.0 MB"},
        {104857600, false, "100 MB"},
        {1048575, false, "1024 KB"}, // just below a megabyte
        {1073741824ULL * 5 / 2, true, "2.50 GB (2,684,354,560 bytes)"},
        {1099511627776ULL, false, "1.00 TB"},
        {1099511627776ULL * 2048, false, "2048 TB"},
        {18446744073709551615ULL, true, "16777216 TB (18,446,744,073,709,551,615 bytes)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(FormatSize(c.size, c.withBytes), QString::fromLatin1(c.expected));
    }
}

TEST(DriveInfoTextsLocale, FormatSizeFollowsTheUsersSeparators)
{
    // German swaps the two separators: a comma before the decimals and a dot between thousands,
    // also in a plain byte count such as 1.000.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatSize(1536, true), QStringLiteral("1,50 KB (1.536 bytes)"));
    EXPECT_EQ(FormatSize(1000, false), QStringLiteral("1.000 bytes"));
    QLocale::setDefault(QLocale::c());
}

TEST(DriveInfoTextsPlain, SerialNumberAndPicture)
{
    struct Case {
        quint32 serial;
        const char *text;
    };
    // Eight hex digits, padded with zeros and split in the middle: 2748 is 0xABC and gives
    // "0000-0ABC". Serial 0 gives empty text.
    const Case serials[] = {{0, ""}, {2748, "0000-0ABC"}, {0xDC4F1234u, "DC4F-1234"}, {0xFFFFFFFFu, "FFFF-FFFF"}};
    for (const Case &c : serials) {
        SCOPED_TRACE(c.serial);
        EXPECT_EQ(SerialNumberText(c.serial), QString::fromLatin1(c.text));
    }

    struct Picture {
        quint32 type, serial;
        int expected;
    };
    // The mark DC4F counts in either half of the serial text and turns a fixed or removable drive
    // into picture 1. It has no effect on a remote or unknown drive, which stays at 0, as does a
    // type code outside the known ones, such as 77.
    const Picture pictures[] = {
        {DriveTypeCode::Fixed, 0x12345678u, 2},   {DriveTypeCode::CdRom, 0, 3},
        {DriveTypeCode::Removable, 0, 4},         {DriveTypeCode::Removable, 0xDC4F0001u, 1},
        {DriveTypeCode::Fixed, 0x0001DC4Fu, 1},   {DriveTypeCode::Fixed, 0x0DC4F000u, 2}, // "0DC4-F000" holds no DC4F
        {DriveTypeCode::Remote, 0xDC4F0001u, 0},  {DriveTypeCode::RamDisk, 0, 0},
        {DriveTypeCode::Unknown, 0xDC4F0001u, 0}, {DriveTypeCode::NoRootDirectory, 0, 0},
        {77, 0, 0},
    };
    for (const Picture &p : pictures) {
        SCOPED_TRACE(testing::Message() << p.type << " " << std::hex << p.serial);
        EXPECT_EQ(DrivePictureNumber(p.type, p.serial), p.expected);
    }

    // Indexed by type code. Code 7 lies past the last known type and falls back to the same text
    // as code 0.
    const char *texts[] = {"Unknown", "No Root Directory", "Removable", "Fixed", "Remote", "CD-ROM", "RAM Disk", "Unknown"};
    for (quint32 code = 0; code <= 7; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(DriveTypeText(code), QString::fromLatin1(texts[code]));
    }
}

TEST(DriveInfoTextsPlain, DriveRootOfADriveListEntry)
{
    struct Case {
        const char *entry, *root;
    };
    // A drive letter is made upper case and what follows the colon is replaced by a slash.
    // Otherwise a bracketed label is cut off at the end of the entry, and a closing slash is added
    // where none is there. An empty entry means the root folder.
    const Case cases[] = {
        {"e: [CARD]", "E:/"},
        {"C:\\", "C:/"},                 // a letter and a colon keep only themselves
        {"/mnt/share\\", "/mnt/share\\"}, // an entry ending in a backslash is left so
        {"/media/k8/CARD [CARD]", "/media/k8/CARD/"},
        {"/media/k8/CARD", "/media/k8/CARD/"},
        {"/media/k8/CARD/", "/media/k8/CARD/"},
        {"/media/k8/My [old] card", "/media/k8/My [old] card/"}, // brackets inside a name stay
        {"/", "/"},
        {"", "/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(NormalisedDriveRoot(QString::fromLatin1(c.entry)), QString::fromLatin1(c.root));
    }
}

TEST(CDriveInfo, StartsOnTheCurrentVolumeAndReadsAPresentDrive)
{
    FakeVolumes fake;
    fake.current = QStringLiteral("/home/");
    // The three space figures are available, free and total, in that order.
    fake.volumes.insert(QStringLiteral("/home/"), {DriveTypeCode::Fixed, VolumeSpace{10, 20, 30}, Info("HOME", 1, "ext4")});
    fake.volumes.insert(QStringLiteral("/media/card/"), {DriveTypeCode::Removable, VolumeSpace{1000, 2000, 4096},
                                                          Info("CARD", 0xDC4F0102u, "FAT", 0x8002, 255)});
    // The constructor already reads the current volume, so the fake has to be filled first. Later
    // changes to the fake are seen through drive, which means the fake must also outlive it.
    CDriveInfo drive(fake);
    EXPECT_EQ(drive.Drive(), QStringLiteral("/home/"));
    EXPECT_TRUE(drive.Present());
    EXPECT_EQ(drive.Label(), QStringLiteral("HOME"));

    // Setting the drive normalises the list entry and reads the new volume at once; no Refresh is
    // needed.
    drive.setDrive(QStringLiteral("/media/card [CARD]"));
    EXPECT_EQ(drive.Drive(), QStringLiteral("/media/card/"));
    EXPECT_TRUE(drive.Present());
    EXPECT_EQ(drive.Label(), QStringLiteral("CARD"));
    EXPECT_EQ(drive.TotalSpace(), 4096u);
    EXPECT_EQ(drive.FreeSpace(), 2000u);
    EXPECT_EQ(drive.AvailableSpace(), 1000u);
    EXPECT_EQ(drive.SerialNumberEx(), QStringLiteral("DC4F-0102"));
    // The same 32 bits as a signed decimal number: 0xDC4F0102 has its top bit set, so this text
    // starts with a minus sign.
    EXPECT_EQ(drive.SerialNumber(), QString::number(qint32(0xDC4F0102u)));
    EXPECT_TRUE(drive.FileSystemFlag(0x8000));
    EXPECT_TRUE(drive.FileSystemFlag(0x8002));
    // All bits of the mask must be set. The flags 0x8002 share 0x8000 with 0x8010 but lack 0x10,
    // so the answer is false.
    EXPECT_FALSE(drive.FileSystemFlag(0x8010));
    EXPECT_EQ(drive.DriveTypeEx(), QStringLiteral("Removable"));
    EXPECT_EQ(drive.DriveTypeNo(), 4);

    // The space figures are read again on the free and available reads only.
    fake.volumes[QStringLiteral("/media/card/")].space = VolumeSpace{500, 600, 8192};
    // Still the old total. Reading FreeSpace next refreshes the total as well, which is why the
    // same call gives 8192 two lines later; swapping these lines would change the results.
    EXPECT_EQ(drive.TotalSpace(), 4096u);
    EXPECT_EQ(drive.FreeSpace(), 600u);
    EXPECT_EQ(drive.TotalSpace(), 8192u);
}

TEST(CDriveInfo, AnAbsentDriveKeepsTheVolumeReadBefore)
{
    FakeVolumes fake;
    fake.current = QStringLiteral("/media/old/");
    fake.volumes.insert(QStringLiteral("/media/old/"),
                        {DriveTypeCode::Fixed, VolumeSpace{1, 2, 3}, Info("OLD", 0xDC4F0001u, "FAT")});
    // The card's root has a type but no volume, like a card reader with nothing in it.
    fake.typesOfAbsent.insert(QStringLiteral("/media/card/"), DriveTypeCode::Removable);
    CDriveInfo drive(fake);
    ASSERT_EQ(drive.SerialNumberValue(), 0xDC4F0001u);

    // The space query fails: the volume information is not read again, and
    // what the last volume read held stays; its serial chooses the picture.
    drive.setDrive(QStringLiteral("/media/card"));
    EXPECT_FALSE(drive.Present());
    EXPECT_EQ(drive.SerialNumberValue(), 0xDC4F0001u);
    EXPECT_EQ(drive.Label(), QStringLiteral("OLD"));
    EXPECT_EQ(drive.FileSystem(), QStringLiteral("FAT"));
    // Unlike label, serial and file system, the space figures do not survive the failed read.
    EXPECT_EQ(drive.TotalSpace(), 0u);
    // A removable drive would get picture 4, but the marked serial kept from the old volume makes
    // it 1.
    EXPECT_EQ(DrivePictureNumber(drive.DriveType(), drive.SerialNumberValue()), 1);

    // Space read but the volume refuses its information.
    fake.volumes.insert(QStringLiteral("/media/card/"), {DriveTypeCode::Removable, VolumeSpace{1, 2, 3}, std::nullopt});
    // Now the space query succeeds and the information query fails. Present needs both, and this
    // time the file name length is 0.
    drive.Refresh();
    EXPECT_FALSE(drive.Present());
    EXPECT_EQ(drive.MaxFilenameLength(), 0u);
}

TEST(CDriveInfo, TheTestsOwnFolderAgreesWithStatvfs)
{
    const QString folder = TestScratchFolder(QStringLiteral("volume"));
    // Without an argument the queries go to the real system.
    CDriveInfo drive;
    drive.setDrive(folder);
    ASSERT_TRUE(drive.Present());
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(folder).constData(), &fs), 0);
    // f_blocks counts units of f_frsize. The cast comes before the multiplication so that the
    // product is 64 bits wide on any platform. The total is compared rather than the free space,
    // which other programs may change between the two reads.
    EXPECT_EQ(drive.TotalSpace(), quint64(fs.f_blocks) * fs.f_frsize);
    EXPECT_EQ(drive.MaxFilenameLength(), quint32(fs.f_namemax));
    EXPECT_FALSE(drive.FileSystem().isEmpty());
    EXPECT_NE(drive.DriveType(), DriveTypeCode::NoRootDirectory);

    // The folder removed meanwhile: absent, no root directory; the volume
    // read before stays held.
    const QString fileSystem = drive.FileSystem();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    drive.Refresh();
    EXPECT_FALSE(drive.Present());
    EXPECT_EQ(drive.DriveType(), DriveTypeCode::NoRootDirectory);
    EXPECT_EQ(drive.FileSystem(), fileSystem);
}

// ---------------------------------------------------------------- the window

namespace {

// The order is that of w.txt: label, serial, total, free, available, file name length, file
// system, type, then three flags. The expected lists below and the fixed indices in the later
// tests depend on it.
QStringList Boxes(const frmDriveInfo &w)
{
    QStringList texts;
    for (QLineEdit *box : w.txt)
        texts << box->text();
    return texts;
}

QStringList Texts(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *t : texts)
        list << QString::fromUtf8(t);
    return list;
}

// One row of the window test: entry is the text handed to the window, and a picture of 0 means
// that no image is visible.
struct Case {
    const char *name;
    const char *entry;
    FakeVolumes::Volume volume;
    QStringList boxes;
    int picture;
};

} // namespace

TEST(frmDriveInfo, ShowsFakeVolumes)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const VolumeSpace space{1536, 2048, 1048576};
    // A volume named "FAT" shows a length of 8 although it reports 255, while "FAT32" shows the
    // reported 255. Of the flag boxes, the last follows bit 0x2 and the two before it are true for
    // 0x8010. Without a disk, the type chooses the text in the first box, and the type box is
    // still filled; a RAM disk gets no such text.
    const Case cases[] = {
        {"FAT card",
         "/media/card [K8CARD]",
         {DriveTypeCode::Removable, space, Info("K8CARD", 0x1A2B3C4Du, "FAT", 0x2, 255)},
         Texts({"K8CARD", "1A2B-3C4D", "1.00 MB (1,048,576 bytes)", "2.00 KB (2,048 bytes)", "1.50 KB (1,536 bytes)", "8",
          "FAT", "Removable", "False", "False", "True"}),
         4},
        {"FAT32 keeps its length, the marked serial picks picture 1",
         "/media/card",
         {DriveTypeCode::Fixed, space, Info("", 0x0001DC4Fu, "FAT32", 0x8010, 255)},
         Texts({"", "0001-DC4F", "1.00 MB (1,048,576 bytes)", "2.00 KB (2,048 bytes)", "1.50 KB (1,536 bytes)", "255",
          "FAT32", "Fixed", "True", "True", "False"}),
         1},
        {"network share",
         "/net/share",
         {DriveTypeCode::Remote, space, Info("share", 0, "nfs4", 0x3, 255)},
         Texts({"share", "", "1.00 MB (1,048,576 bytes)", "2.00 KB (2,048 bytes)", "1.50 KB (1,536 bytes)", "255", "nfs4",
          "Remote", "False", "False", "True"}),
         0},
        {"absent removable disk",
         "/media/card",
         {DriveTypeCode::Removable, std::nullopt, std::nullopt},
         Texts({"[Disk Not Present]", "", "", "", "", "", "", "Removable", "", "", ""}),
         4},
        {"absent disc",
         "/media/cdrom",
         {DriveTypeCode::CdRom, std::nullopt, std::nullopt},
         Texts({"[Disc Not Present]", "", "", "", "", "", "", "CD-ROM", "", "", ""}),
         3},
        {"unmapped",
         "/media/gone",
         {DriveTypeCode::NoRootDirectory, std::nullopt, std::nullopt},
         Texts({"[Drive Not Mapped]", "", "", "", "", "", "", "No Root Directory", "", "", ""}),
         0},
        {"absent RAM disk",
         "/run/ram",
         {DriveTypeCode::RamDisk, std::nullopt, std::nullopt},
         Texts({"", "", "", "", "", "", "", "RAM Disk", "", "", ""}),
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeVolumes fake;
        // Stored under the normalised root, because that is the key the window will ask for; under
        // the raw entry the fake would report no root directory.
        fake.volumes.insert(NormalisedDriveRoot(QString::fromLatin1(c.entry)), c.volume);
        frmDriveInfo w(nullptr, fake);
        w.setoDriveLetter(QString::fromLatin1(c.entry));
        // The window has to be on screen: Qt reports a child such as Image1 as visible only while
        // its window is visible too.
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("DriveInfo"));
        EXPECT_EQ(Boxes(w), c.boxes);
        EXPECT_EQ(w.ShownPicture(), c.picture);
        EXPECT_EQ(w.Image1->isVisible(), c.picture != 0);
        w.close();
    }
    QLocale::setDefault(QLocale::c());
}

TEST(frmDriveInfo, RefreshFollowsACardPulledOut)
{
    FakeVolumes fake;
    const QString root = QStringLiteral("/media/card/");
    fake.volumes.insert(root, {DriveTypeCode::Removable, VolumeSpace{1, 2, 3}, Info("K8", 0xDC4F0001u, "FAT", 2, 255)});
    frmDriveInfo w(nullptr, fake);
    w.setoDriveLetter(root);
    // Loads the form without showing it, which is enough for reading texts and clicking buttons
    // from code.
    w.Form_Load();
    EXPECT_EQ(w.txt[0]->text(), QStringLiteral("K8"));
    EXPECT_EQ(w.ShownPicture(), 1);

    // Both queries now fail while the type stays removable, as when the card leaves its reader.
    fake.volumes[root].space.reset();
    fake.volumes[root].info.reset();
    w.cmdRefresh->click();
    EXPECT_EQ(w.txt[0]->text(), QStringLiteral("[Disk Not Present]"));
    EXPECT_TRUE(w.txt[1]->text().isEmpty());
    // None of the card's figures is shown, but the serial read before still
    // chooses the picture.
    EXPECT_EQ(w.ShownPicture(), 1);
    // Another card of an unmarked serial put in, then pulled out as well.
    fake.volumes[root] = {DriveTypeCode::Removable, VolumeSpace{1, 2, 3}, Info("K9", 0x12345678u, "FAT", 2, 255)};
    w.cmdRefresh->click();
    EXPECT_EQ(w.ShownPicture(), 4);
    fake.volumes[root].space.reset();
    fake.volumes[root].info.reset();
    w.cmdRefresh->click();
    EXPECT_EQ(w.txt[0]->text(), QStringLiteral("[Disk Not Present]"));
    // The kept serial is now 0x12345678, which carries no mark, so the empty drive shows 4 where
    // it showed 1 after the first card.
    EXPECT_EQ(w.ShownPicture(), 4);
}

TEST(frmDriveInfo, TheTestsOwnFolder)
{
    const QString folder = TestScratchFolder(QStringLiteral("card"));
    frmDriveInfo w;
    w.setoDriveLetter(folder);
    w.Form_Load();
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(folder).constData(), &fs), 0);
    // The box uses the long form of the size, with the byte count in brackets.
    EXPECT_EQ(w.txt[2]->text(), FormatSize(quint64(fs.f_blocks) * fs.f_frsize, true));
    // The file system and drive type depend on the machine running the test, so it is enough that
    // they are not empty.
    EXPECT_FALSE(w.txt[6]->text().isEmpty());
    EXPECT_FALSE(w.txt[7]->text().isEmpty());
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
}
