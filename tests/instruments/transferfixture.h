#pragma once

#include "database/exportdatabase.h"
#include "testfolder.h"

#include <QByteArray>
#include <QString>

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
