/*
 * Gives each registry test a working registry and demonstration database, plus counters that show
 * what the database code did around them. SetUp installs the message handler, the server hooks and
 * the alarm service before it opens anything, then zeroes the unload counter so that a test counts
 * only its own switches. Tests change the registry through Settings() and Register() and read it
 * back through Sqlite3(), a separate process that sees only what was committed. TearDown takes the
 * handler, the hooks and the band out again, because they refer to the fixture object.
 */
#pragma once

#include "common/capabilities.h"
#include "common/programfolder.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/dbmessages.h"
#include "database/firststart.h"
#include "database/upgradeaccess.h"
#include "testfolder.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

// The connection registry "Orvanta.dat" of a fresh program folder with its
// demonstration database (RegisterID 1) open as the current database; the
// messages of the database modules and the alarm band's refreshes are
// counted.
class RegistryFixture : public ::testing::Test
{
protected:
    struct Shown
    {
        QString title, text;
        DbMessageIcon icon;
    };
    class AlarmBand : public AlarmStatusService
    {
    public:
        bool MarkAlarmStatusStale() override { return true; }
        void RefreshAlarmStatusBand() override { ++refreshes; }
        int refreshes = 0;
    };

    void SetUp() override
    {
        SetDbMessageHandler([this](const QString &t, const QString &x, DbMessageIcon i) { shown.push_back({t, x, i}); });
        SetOpenServerHooks({[this] { ++unloads; }, [] {}, {}});
        ProvideService<AlarmStatusService>(&band);
        ASSERT_TRUE(PrepareSettingsDatabase());
        ASSERT_TRUE(PrepareDemoDatabase());
        ASSERT_TRUE(OpenSettingsDatabase());
        CurrentDatabase.IsOpen = OpenServer(false, CurrentDatabase.IsReadOnly);
        ASSERT_TRUE(CurrentDatabase.IsOpen);
        unloads = 0;
    }
    void TearDown() override
    {
        // The close comes first, while the handler, the hooks and the band are still in place; the
        // record is then reset so that the next test starts from a default one.
        CloseCurrentDatabase();
        CurrentDatabase = CurrentDatabaseRecord();
        WithdrawService<AlarmStatusService>(&band);
        SetDbMessageHandler({});
        SetOpenServerHooks({});
    }

    DbConnection &Settings() { return *CurrentDatabase.SettingsDatabase; }

    // A new measurement file of the current schema in a scratch folder.
    static QString NewDatabase(const QString &name)
    {
        const QString path = TestScratchFolder(QStringLiteral("dbs")) + QLatin1Char('/') + name;
        EXPECT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        return path;
    }
    // A file of `bytes` that is no database.
    static QString DamagedFile(const QString &name)
    {
        const QString path = TestScratchFolder(QStringLiteral("damaged")) + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The array holds the 15 letters of SQLite's file signature without the closing zero byte
        // that the format requires, then 2000 bytes of 'Z', 2015 in all. The file looks like a
        // database at its start and still cannot be read as one.
        f.write(QByteArray("SQLite format 3") + QByteArray(2000, '\x5a'));
        return path;
    }

    qint32 Register(const QString &name, qint32 kind, const QString &dbName, const QString &service = QStringLiteral("MS Access"))
    {
        QVariant key;
        EXPECT_TRUE(Settings().Insert(QStringLiteral("Register"), {{QStringLiteral("OrvantaName"), name},
                                                                  {QStringLiteral("ServerID"), kind},
                                                                  {QStringLiteral("Name"), dbName},
                                                                  {QStringLiteral("Service"), service}},
                                      &key));
        return key.toInt();
    }

    // The rows of the registry as the sqlite3 program reads them, one line a
    // row ("|" between the columns).
    static QStringList Sqlite3(const char *query)
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), ProgramFile(QStringLiteral("Orvanta.dat")),
                                                 QString::fromUtf8(query)});
        // A timeout of 30 seconds or a nonzero exit code comes back as one line of text, so the
        // caller's comparison fails and prints the reason.
        if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0)
            return {QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(sqlite.readAllStandardError())};
        // Skipping empty parts drops the piece after the last newline: one row gives a list of one
        // entry, no rows give an empty list.
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::vector<Shown> shown;
    int unloads = 0;
    AlarmBand band;
};
