/*
 * Saves settings by section and key, reads them back through GetSetting, and once compares the
 * whole store file byte for byte. That comparison needs a store that was empty when the test
 * began. SaveSetting is used where the result does not matter, TrySaveSetting where a refusal has
 * to show.
 */
#include "common/programfolder.h"
#include "common/settingsstore.h"
#include "testfolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(SettingsStore, NamesCompareWithoutCaseAndMissingEntriesGiveTheDefault)
{
    EXPECT_EQ(GetSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseID"), QStringLiteral("1")),
              QStringLiteral("1"));
    SaveSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId"), QStringLiteral("7"));
    EXPECT_EQ(GetSetting(QStringLiteral("database"), QStringLiteral("OrvDatabaseID"), QStringLiteral("1")),
              QStringLiteral("7"));
    // The new value replaces the old one although section and key are spelled in capitals. The
    // file compared below keeps the spelling of the first save, so it holds one entry and not two.
    SaveSetting(QStringLiteral("DATABASE"), QStringLiteral("ORVDATABASEID"), QStringLiteral("8"));
    EXPECT_EQ(GetSetting(QStringLiteral("Database"), QStringLiteral("OrvDatabaseId")), QStringLiteral("8"));

    // A stored empty text is a value, not a missing entry.
    SaveSetting(QStringLiteral("Names"), QStringLiteral("Plant"), QString());
    EXPECT_EQ(GetSetting(QStringLiteral("Names"), QStringLiteral("Plant"), QStringLiteral("NewPlant")), QString());

    QFile store(SettingsStoreFile());
    ASSERT_TRUE(store.open(QIODevice::ReadOnly));
    EXPECT_EQ(store.readAll(), QByteArray("[Database]\nOrvDatabaseId=8\n\n[Names]\nPlant=\n"));
    // The store belongs to its owner: neither the group nor others may have a read or write bit.
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(SettingsStoreFile()).permissions() & others);
}

TEST(SettingsStore, ValuesComeBackExactly)
{
    // Line breaks, outer spaces, quotes and backslashes would be lost or misread if they were
    // written as they are into a file of key=value lines.
    const QString values[] = {
        QStringLiteral("  padded  "),
        QStringLiteral("\"quoted\""),
        QStringLiteral("'single'"),
        QStringLiteral("two\nlines\r\nand a \\ backslash"),
        QStringLiteral("tab\tinside"),
        QStringLiteral("a=b ; not a comment"),
        QStringLiteral("/home/user/Orvanta data/"),
        QString(400, QLatin1Char('x')),
        QStringLiteral("\""),
    };
    int i = 0;
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        const QString key = QStringLiteral("Key%1").arg(i++);
        ASSERT_TRUE(TrySaveSetting(QStringLiteral("Values"), key, value));
        EXPECT_EQ(GetSetting(QStringLiteral("Values"), key, QStringLiteral("default")), value);
    }
    // Earlier entries survive later writes.
    EXPECT_EQ(GetSetting(QStringLiteral("Values"), QStringLiteral("Key0")), values[0]);
}

// An equals sign in a key or a line break in a section name could not be told from the file's own
// syntax, so such names are refused and the earlier entry must stay readable.
TEST(SettingsStore, RefusedNamesLeaveTheStoreAlone)
{
    SaveSetting(QStringLiteral("General"), QStringLiteral("AppPath"), QStringLiteral("/x"));
    EXPECT_FALSE(TrySaveSetting(QStringLiteral("General"), QStringLiteral("a=b"), QStringLiteral("1")));
    EXPECT_FALSE(TrySaveSetting(QStringLiteral("Gen\nEral"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(GetSetting(QStringLiteral("General"), QStringLiteral("AppPath")), QStringLiteral("/x"));
}
