#pragma once

#include "database/connection.h"
#include "database/exportdatabase.h"
#include "testfolder.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// What the transfer-file tests share: a new, empty transfer file in the
// test's folder, and note texts stored as the collectors store them.

inline QString NewTransferFile(const QString &name)
{
    const QString path = TestScratchFolder(QStringLiteral("tr3")) + QLatin1Char('/') + name;
    EXPECT_TRUE(CreateExportDatabase(path));
    return path;
}

// A note's text as 16-bit characters, low byte first.
inline QByteArray Utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
    return bytes;
}

// A transfer file made by another program: the SQLite form of table Data as
// its column table gives it (33 columns in their order, Access types carried
// as SQLite's, Unit 20 and Destination 255 characters), written here column by
// column rather than by this program's own file creation.
inline QString NewTransferFileOfLayout(const QString &name)
{
    static const char *const columns[] = {
        "RecordID INTEGER PRIMARY KEY AUTOINCREMENT", "MeasDate DATETIME DEFAULT 0", "TransDate DATETIME",
        "Sensitivity DOUBLE DEFAULT 0", "BC DOUBLE DEFAULT 0",
        "Unit TEXT DEFAULT 'Spectrum' CHECK (length(Unit) <= 20)", "UnitType FLOAT DEFAULT 0",
        "AlarmStatus INTEGER DEFAULT 0", "Band1Val DOUBLE DEFAULT 0", "Band2Val DOUBLE DEFAULT 0",
        "Band3Val DOUBLE DEFAULT 0", "Band4Val DOUBLE DEFAULT 0", "Band5Val DOUBLE DEFAULT 0",
        "Band6Val DOUBLE DEFAULT 0", "MeasSpeed DOUBLE DEFAULT 0", "UnitCode TINYINT DEFAULT 2",
        "AverageCode TINYINT DEFAULT 0", "BandWidth FLOAT DEFAULT 0", "NoLines INTEGER DEFAULT 0",
        "ValuePeakMaxV FLOAT DEFAULT 0", "FreqPeakMaxV FLOAT DEFAULT 0", "TotalRMSD FLOAT DEFAULT 0",
        "TotalRMSV FLOAT DEFAULT 0", "TotalRMSA FLOAT DEFAULT 0", "TotalPeakD FLOAT DEFAULT 0",
        "TotalPeakV FLOAT DEFAULT 0", "TotalPeakA FLOAT DEFAULT 0", "Specdata BLOB", "BaseLine BOOLEAN DEFAULT 0",
        "FlagLogic BOOLEAN DEFAULT 0", "FlagByte TINYINT DEFAULT 0", "TreeOrder INTEGER DEFAULT 0",
        "Destination TEXT CHECK (length(Destination) <= 255)"};
    const QString path = TestScratchFolder(QStringLiteral("tr3")) + QLatin1Char('/') + name;
    QStringList parts;
    for (const char *c : columns)
        parts << QString::fromLatin1(c);
    DbConnection file;
    EXPECT_TRUE(file.OpenSqlite(path, DbOpenMode::CreateNew));
    EXPECT_TRUE(file.Execute(QStringLiteral("CREATE TABLE Data (%1)").arg(parts.join(QStringLiteral(", ")))));
    return path;
}

// Bytes 18 and 19 of an SQLite file's header, its write and read format
// versions: 1, 1 for a file in a rollback journal, 2, 2 for one in the
// write-ahead log; and whether the log or its index stands beside the file.
inline QByteArray SqliteFormatVersions(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.seek(18) ? f.read(2) : QByteArray();
}
inline bool SqliteLogBeside(const QString &path)
{
    return QFile::exists(path + QStringLiteral("-wal")) || QFile::exists(path + QStringLiteral("-shm"));
}
inline const QByteArray kRollbackJournal("\x01\x01", 2), kWriteAheadLog("\x02\x02", 2);

// A file that begins as an Access (Jet) file does: "Standard Jet DB" at offset
// 4 of a 4 KB page; the reader program decides what it holds.
inline void WriteAccessLookingFile(const QString &path)
{
    QByteArray jet(4096, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(jet);
}

// A shell script at `path` that only its owner may run, standing in for the
// Access reader program ($1 the file, $2 the table, $3 the answer to write).
inline void WriteReaderScript(const QString &path, const QString &body)
{
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("#!/bin/sh\n") + body.toUtf8());
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
