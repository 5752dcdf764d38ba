/*
 * Checks how the card is picked out of the mounted volumes and how drives are listed by name.
 * FolderVolumes supplies the volumes: Add ties a scratch folder to a drive type, label and serial
 * and returns its root, which the tests compare with what FindCard reports. The order of the Add
 * calls is the mount order, and it decides which card wins.
 */
#include "common/cardlocator.h"
#include "foldervolumes.h"
#include "testfolder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct LocatorCase
{
    // Becomes the last part of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores.
    const char *name;
    quint32 type;
    const char *label;
    quint32 serial;
    bool ready;
    bool found;
};

// One candidate volume beside a fixed disk labelled like the card (never taken).
class CardLocatorTable : public ::testing::TestWithParam<LocatorCase>
{
};

TEST_P(CardLocatorTable, FindsOnlyReadyRemovableCardsByLabelOrSerial)
{
    const LocatorCase c = GetParam();
    // The fixed disk is added first and matches by both label and serial, so a search that
    // overlooked the drive type would return it instead of the candidate.
    FolderVolumes volumes;
    volumes.Add(TestScratchFolder(QStringLiteral("fixed")), DriveTypeCode::Fixed, QStringLiteral("VADIZO8"),
                CardSerialConstant);
    const QString root = volumes.Add(TestScratchFolder(QStringLiteral("candidate")), c.type,
                                     QString::fromLatin1(c.label), c.serial);
    volumes.Find(root)->Ready = c.ready;

    const auto card = FindCard(volumes, QStringLiteral("VADIZO8"));
    // Stops the test on a mismatch, so card is not dereferenced below when it is empty.
    ASSERT_EQ(card.has_value(), c.found);
    if (c.found) {
        EXPECT_EQ(card->Root, root);
        // The label is reported as the volume gives it: " VADIZO8 " matches but keeps its spaces.
        EXPECT_EQ(card->VolumeName, QString::fromLatin1(c.label));
        EXPECT_EQ(card->Serial, c.serial);
    }
}

// Either match is enough: "STICK" is taken with the card serial and refused with 0x12345678, while
// the right label is taken with serial 0. Neither helps a volume that is not ready or not
// removable.
INSTANTIATE_TEST_SUITE_P(
    Cases, CardLocatorTable,
    ::testing::Values(LocatorCase{"label", DriveTypeCode::Removable, "VADIZO8", 0x12345678, true, true},
                      LocatorCase{"lower_case_label", DriveTypeCode::Removable, "vadizo8", 0, true, true},
                      LocatorCase{"padded_label", DriveTypeCode::Removable, " VADIZO8 ", 0, true, true},
                      LocatorCase{"blank_label_card_serial", DriveTypeCode::Removable, "", CardSerialConstant, true,
                                  true},
                      LocatorCase{"other_label_card_serial", DriveTypeCode::Removable, "STICK", CardSerialConstant,
                                  true, true},
                      LocatorCase{"other_stick", DriveTypeCode::Removable, "STICK", 0x12345678, true, false},
                      LocatorCase{"blank_other_serial", DriveTypeCode::Removable, "", 0x12345678, true, false},
                      LocatorCase{"not_ready", DriveTypeCode::Removable, "VADIZO8", 0, false, false},
                      LocatorCase{"cd_rom", DriveTypeCode::CdRom, "VADIZO8", CardSerialConstant, true, false},
                      LocatorCase{"network", DriveTypeCode::Remote, "VADIZO8", 0, true, false}),
    [](const ::testing::TestParamInfo<LocatorCase> &info) { return std::string(info.param.name); });

TEST(CardLocator, TakesTheFirstCardInMountOrderAndIgnoresRemovedFolders)
{
    FolderVolumes volumes;
    const QString gone = volumes.Add(TestScratchFolder(QStringLiteral("gone")), DriveTypeCode::Removable,
                                     QStringLiteral("VADIZO8"));
    // Matches by serial alone, and still wins over the later volume whose label matches, so order
    // counts before the kind of match.
    const QString first = volumes.Add(TestScratchFolder(QStringLiteral("first")), DriveTypeCode::Removable, QString(),
                                      CardSerialConstant);
    volumes.Add(TestScratchFolder(QStringLiteral("second")), DriveTypeCode::Removable, QStringLiteral("VADIZO8"));
    // The folder goes but its entry stays listed, as the first candidate in mount order.
    ASSERT_TRUE(QDir(gone).removeRecursively());

    const auto card = FindCard(volumes, QStringLiteral("VADIZO8"));
    ASSERT_TRUE(card.has_value());
    EXPECT_EQ(card->Root, first);
    EXPECT_FALSE(IsRemovableDrive(volumes, gone));
    EXPECT_TRUE(IsRemovableDrive(volumes, first));
    EXPECT_FALSE(IsRemovableDrive(volumes, QString()));
}

TEST(CardLocator, NoVolumesListedFindsNothingAndTheCardSerialKeepsItsPicture)
{
    FolderVolumes volumes;
    EXPECT_FALSE(FindCard(volumes, QStringLiteral("VADIZO8")).has_value());
    // The card serial selects picture 1, where a removable disk with an unmarked serial gets 4.
    EXPECT_EQ(DrivePictureNumber(DriveTypeCode::Removable, CardSerialConstant), 1);
}

TEST(CardLocator, DriveListEntriesNameTheLabelAndNormaliseBackToTheRoot)
{
    FolderVolumes volumes;
    const QString card = volumes.Add(TestScratchFolder(QStringLiteral("card")), DriveTypeCode::Removable,
                                     QStringLiteral("VADIZO8"));
    const QString disk = volumes.Add(TestScratchFolder(QStringLiteral("disk")), DriveTypeCode::Fixed, QString());
    const QStringList entries = DriveListEntries(volumes);
    ASSERT_EQ(entries.size(), 2);
    // The label follows the root in brackets; a volume without a label is listed by its root
    // alone.
    EXPECT_EQ(entries.at(0), card + QStringLiteral(" [VADIZO8]"));
    EXPECT_EQ(entries.at(1), disk);
    EXPECT_EQ(NormalisedDriveRoot(entries.at(0)), card);
    EXPECT_EQ(NormalisedDriveRoot(entries.at(1)), disk);
}

} // namespace
