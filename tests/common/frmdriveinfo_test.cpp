/*
 * Checks the drive window against made-up volumes and once against the real file system. The
 * window gets its facts through the VolumeQueries interface, so FakeVolumes can supply drive type,
 * space and volume information for a root path, or leave them out to imitate an empty drive. The
 * tests set the drive, let the window load, and compare its text boxes and picture number. Since
 * the window asks the same fake again on refresh, changing the fake between two loads plays the
 * part of a card being pulled out.
 */
#include "common/ui/frmDriveInfo.h"
#include "testfolder.h"

#include <QFile>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include <sys/statvfs.h>

namespace {

class FakeVolumes final : public VolumeQueries
{
public:
    struct Volume {
        quint32 type = DriveTypeCode::Fixed;
        // Space and information are optional: an empty value stands for a drive that is there but
        // cannot be read.
        std::optional<VolumeSpace> space;
        std::optional<VolumeInformation> info;
    };
    QHash<QString, Volume> volumes;

    QString CurrentRoot() override { return QStringLiteral("/"); }
    quint32 DriveType(const QString &root) override
    {
        // The fallback is spelled out because a default Volume would report an unknown root as a
        // fixed drive.
        return volumes.value(root, Volume{DriveTypeCode::NoRootDirectory, {}, {}}).type;
    }
    std::optional<VolumeSpace> DiskSpace(const QString &root) override { return volumes.value(root).space; }
    std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) override
    {
        return volumes.value(root).info;
    }
};

VolumeInformation Info(const char *label, quint32 serial, const char *fileSystem, quint32 flags, quint32 maxLength)
{
    VolumeInformation info;
    info.Label = QString::fromLatin1(label);
    info.SerialNumber = serial;
    info.FileSystem = QString::fromLatin1(fileSystem);
    info.FileSystemFlags = flags;
    info.MaxFilenameLength = maxLength;
    return info;
}

QStringList Boxes(const frmDriveInfo &w)
{
    QStringList texts;
    // The order of the array is the order of the expected texts in the tables.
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

struct Case {
    const char *name;
    // The entry as a drive list might give it, possibly with a label in brackets after the path.
    const char *entry;
    FakeVolumes::Volume volume;
    QStringList boxes;
    // Zero means that no picture is shown.
    int picture;
};

} // namespace

TEST(frmDriveInfo, ShowsFakeVolumes)
{
    // The expected sizes group digits with commas, so the locale has to be set before the window
    // fills its boxes.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const VolumeSpace space{1536, 2048, 1048576};
    // The serial is written as two groups of four hex digits with leading zeros, 0x0001DC4F giving
    // "0001-DC4F", and a serial of zero leaves its box empty. FAT shows a name length of 8
    // although 255 is reported; FAT32 shows the reported 255. Flag 0x2 turns the last box to
    // "True", and 0x8010 the two before it. Without space and information only the drive type and,
    // for some types, a bracketed notice remain.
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
        // Declared before the window so that it is destroyed after it.
        FakeVolumes fake;
        // The key gets the same normal form as the window's lookup; under the raw entry, bracketed
        // label included, the volume would not be found.
        fake.volumes.insert(NormalisedDriveRoot(QString::fromLatin1(c.entry)), c.volume);
        frmDriveInfo w(nullptr, fake);
        w.setoDriveLetter(QString::fromLatin1(c.entry));
        // Shown for real, because isVisible() on the picture is false as long as its window is
        // hidden.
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
    // Already in normal form with its closing slash, since it serves directly as the key of the
    // fake.
    const QString root = QStringLiteral("/media/card/");
    fake.volumes.insert(root, {DriveTypeCode::Removable, VolumeSpace{1, 2, 3}, Info("K8", 0xDC4F0001u, "FAT", 2, 255)});
    frmDriveInfo w(nullptr, fake);
    w.setoDriveLetter(root);
    w.Form_Load();
    EXPECT_EQ(w.txt[0]->text(), QStringLiteral("K8"));
    // A removable drive would get picture 4, but DC4F in the serial takes precedence. Here it is
    // the upper half, in the table above the lower one.
    EXPECT_EQ(w.ShownPicture(), 1);

    // Changed in place: the type stays Removable, as with a card reader that has lost its card.
    fake.volumes[root].space.reset();
    fake.volumes[root].info.reset();
    w.cmdRefresh->click();
    EXPECT_EQ(w.txt[0]->text(), QStringLiteral("[Disk Not Present]"));
    EXPECT_TRUE(w.txt[1]->text().isEmpty());
    // The serial of the card taken out no longer chooses the picture.
    EXPECT_EQ(w.ShownPicture(), 4);
}

TEST(frmDriveInfo, TheTestsOwnFolder)
{
    const QString folder = TestScratchFolder(QStringLiteral("card"));
    frmDriveInfo w;
    w.setoDriveLetter(folder);
    w.Form_Load();
    // The word struct is needed because a function has the same name.
    struct statvfs fs {};
    ASSERT_EQ(statvfs(QFile::encodeName(folder).constData(), &fs), 0);
    // The block count is in units of f_frsize. The cast widens it before the multiplication, so a
    // large disk does not overflow where the count is a 32-bit type.
    EXPECT_EQ(w.txt[2]->text(), FormatSize(quint64(fs.f_blocks) * fs.f_frsize, true));
    // File system and drive type depend on the machine, so the test asks only that something is
    // shown.
    EXPECT_FALSE(w.txt[6]->text().isEmpty());
    EXPECT_FALSE(w.txt[7]->text().isEmpty());
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
}
