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
