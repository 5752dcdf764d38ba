#include "instruments/lumex/lumexcard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace LumexCard;

QByteArray Record(char state, const QByteArray &text, const QByteArray &file, const QByteArray &tail = "TXTL")
{
    QByteArray record(128, '\0');
    record[0] = state;
    record.replace(1, qMin<qsizetype>(text.size(), 95), text.left(95));
    record.replace(96, file.size(), file);
    record.replace(104, tail.size(), tail);
    return record;
}

QByteArray RouteFile(qint32 databaseId, qint32 total)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 4; ++i) {
        bytes[i] = char((quint32(databaseId) >> (24 - 8 * i)) & 255);
        bytes[4 + i] = char((quint32(total) >> (24 - 8 * i)) & 255);
    }
    return bytes;
}

class LumexCardFolder : public ::testing::Test
{
protected:
    void Write(const char *folder, const char *name, const QByteArray &bytes)
    {
        const QString sub = QString::fromLatin1(folder);
        if (!sub.isEmpty())
            QDir(card.path()).mkpath(sub);
        QFile file(QDir(QDir(card.path()).filePath(sub)).filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir card;
};

TEST_F(LumexCardFolder, RoutesListsAndItemsAreReadOnce)
{
    Write("ROUTELST", "CONVERT.TBL",
          Record('L', "Pump A", "PUMPA001") + Record('l', "Fan", "FAN00001") + Record(char(229), "Gone", "GONE0001")
              + Record('L', "Wrong", "WRONG001", "XXXX") + QByteArray(128, '\0') + Record('L', "Mill", "MILL0001"));
    Write("ROUTELST", "PUMPA001.TXT", RouteFile(3, 12));
    Write("ROUTELST", "fan00001.txt", RouteFile(7, 1)); // copied with a lower-case name
    Write("ROUTEDAT", "CONVERT.TBL",
          Record('R', "Pump A 45", "SP000001") + Record('R', "PUMP A 46", "SP000002")
              + Record('R', "Fan 9", "SP000003") + Record('R', "Fan 10", "SP000004") + QByteArray(128, '\0')
              + Record('R', "Pump A 47", "SP000005"));
    Write("R-ENVDAT", "CONVERT.TBL", Record('G', "Pump A 45", "EN000001") + Record('G', "Pump A 99", "EN000002"));
    Write("R-TIMDAT", "CONVERT.TBL",
          Record('H', "Pump A 46", "TS000001", "TXTH") + Record('H', "Fan 9", "TS000002", "TXTH")
              + Record('H', "Fan 10", "TS000003", "TXTX"));

    QList<CardRouteEntry> table;
    EXPECT_EQ(FillRouteStructure(card.path(), table), 3);
    ASSERT_EQ(table.size(), 3);
    const CardRouteEntry &pump = table.at(0);
    EXPECT_EQ(pump.RouteName, QStringLiteral("Pump A"));
    EXPECT_EQ(pump.RouteFile, QStringLiteral("PUMPA001.TXT"));
    EXPECT_EQ(pump.RouteDatabaseID, QStringLiteral("3"));
    EXPECT_EQ(pump.TotalRecords, 12);
    EXPECT_FALSE(pump.Unrecoverable);
    ASSERT_EQ(pump.SpectrumCount(), 2);
    EXPECT_EQ(pump.Spectra.at(1).DirectionID, 46);
    EXPECT_EQ(pump.Spectra.at(1).MeasFile, QStringLiteral("SP000002.TXT"));
    ASSERT_EQ(pump.EnvelopeCount(), 1) << "no envelope of a direction without a spectrum";
    EXPECT_EQ(pump.TimeSignalCount(), 1);

    const CardRouteEntry &fan = table.at(1);
    EXPECT_TRUE(fan.Unrecoverable) << "two spectra, a total of one";
    EXPECT_EQ(fan.MeasuredRecords, 2);
    EXPECT_FALSE(fan.HasTimeSignals) << "a record without its mark leaves the route without time signals";

    EXPECT_EQ(table.at(2).Status, 3);
    EXPECT_TRUE(table.at(2).Unrecoverable);
}

TEST_F(LumexCardFolder, BadListsLeaveTheTableAlone)
{
    QList<CardRouteEntry> table(1);
    EXPECT_EQ(FillRouteStructure(card.path(), table), 1) << "missing";
    Write("ROUTELST", "CONVERT.TBL", QByteArray(200, 'L'));
    EXPECT_EQ(FillRouteStructure(card.path(), table), 1) << "not whole records";
    EXPECT_EQ(table.size(), 1);
    Write("ROUTELST", "CONVERT.TBL", QByteArray());
    EXPECT_EQ(FillRouteStructure(card.path(), table), 0);
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(LumexCardFolder, NamesFromRecordsStayInTheirFolder)
{
    for (const char *name : {"../x.TXT", "a/b.TXT", "..", "", ".hidden", "A B.TXT"})
        EXPECT_TRUE(CardFilePath(card.path(), kSpectrumFolder, QString::fromLatin1(name)).isEmpty()) << name;
    EXPECT_EQ(CardFilePath(card.path(), kSpectrumFolder, QStringLiteral("SP~00001.TXT")),
              QDir(card.path()).filePath(QStringLiteral("ROUTEDAT/SP~00001.TXT")));

    // A route record naming a file outside its folder is a route that cannot be read.
    Write("ROUTELST", "CONVERT.TBL", Record('L', "Escape", "../../x"));
    Write("", "x.TXT", RouteFile(1, 5));
    QList<CardRouteEntry> table;
    FillRouteStructure(card.path(), table);
    ASSERT_EQ(table.size(), 1);
    EXPECT_TRUE(table.first().Unrecoverable);
    EXPECT_TRUE(table.first().RouteDatabaseID.isEmpty());
}

} // namespace
