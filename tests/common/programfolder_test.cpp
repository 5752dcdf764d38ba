/*
 * Checks the program folder a test is given and how default files are copied into it. The tests
 * put files there first, then call SeedProgramFolder and look at what it left: a file already
 * present must keep its bytes, and a temporary copy beside a finished one must be gone.
 */
#include "common/programfolder.h"
#include "testfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(ProgramFolder, TestsGetTheirOwnFolderAndStore)
{
    EXPECT_EQ(ProgramFolder(), QDir::cleanPath(TestProgramFolder()));
    EXPECT_EQ(SettingsStoreFile(), TestSettingsStore());
    EXPECT_TRUE(QDir(ProgramFolder()).isEmpty());
}

TEST(ProgramFolder, SeedingCopiesDefaultsButKeepsTheUsersFiles)
{
    const QString defaults = DefaultsFolder();
    // Without a defaults folder there would be nothing to copy, and a surviving user file would
    // prove nothing.
    ASSERT_TRUE(QFileInfo(defaults).isDir()) << defaults.toStdString();
    QFile mine(ProgramFile(QStringLiteral("MessageOrv.mdb")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("user data");
    mine.close();

    EXPECT_TRUE(SeedProgramFolder());

    QFile again(ProgramFile(QStringLiteral("MessageOrv.mdb")));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("user data"));
}

// A copy killed after it got its name and before its temporary name went
// leaves both: the next seeding keeps the copy and removes the leftover.
TEST(ProgramFolder, SeedingRemovesTheLeftoverOfACopyThatWasNamed)
{
    // QFile::open creates no directories, so Help has to exist before the two files in it are
    // written.
    QDir().mkpath(ProgramFile(QStringLiteral("Help")));
    const QString copy = ProgramFile(QStringLiteral("Help/Routes.html"));
    const QString leftover = ProgramFile(QStringLiteral("Help/.Routes.html.part-GpCeXM"));
    for (const QString &path : {copy, leftover}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("page");
    }

    EXPECT_TRUE(SeedProgramFolder());

    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(leftover));
}
