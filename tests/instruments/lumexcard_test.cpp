#include "instruments/lumex/lumexcard.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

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

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A card with the routes Pump A and Fan; Pump A has three spectra (two files
// on the card), two envelopes and no time signal, and a spectrum record left
// by an earlier deletion of a route of its name.
class LumexCardDeletion : public LumexCardFolder
{
protected:
    void SetUp() override
    {
        Write("ROUTELST", "CONVERT.TBL", Record('L', "Fan", "FAN00001") + Record('L', "Pump A", "PUMPA001"));
        Write("ROUTELST", "PUMPA001.TXT", RouteFile(3, 12));
        Write("ROUTELST", "FAN00001.TXT", RouteFile(3, 12));
        QByteArray old = Record('R', "Pump A 44", "OLD00001");
        old[0] = char(229);
        old[96] = char(229);
        Write("ROUTEDAT", "CONVERT.TBL",
              old + Record('R', "Pump A 45", "SP000001") + Record('R', "PUMP A 46", "SP000002")
                  + Record('R', "Fan 9", "SP000003") + Record('R', "Pump A 47", "SP000004"));
        Write("ROUTEDAT", "SP000001.TXT", "a");
        Write("ROUTEDAT", "SP000002.TXT", "b");
        Write("ROUTEDAT", "SP000003.TXT", "c");
        Write("R-ENVDAT", "CONVERT.TBL", Record('G', "Pump A 45", "EN000001") + Record('G', "Pump A 46", "EN000002"));
        Write("R-ENVDAT", "EN000001.TXT", "d");
        Write("R-ENVDAT", "EN000002.TXT", "e");
        Write("R-TIMDAT", "CONVERT.TBL", Record('H', "Fan 9", "TS000001", "TXTH"));
    }
    QString Path(const char *relative) { return QDir(card.path()).filePath(QString::fromLatin1(relative)); }
};

TEST_F(LumexCardDeletion, OnlyBytesZeroAnd96OfTheRoutesRecordsChange)
{
    const QByteArray spectraBefore = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    const QByteArray timeBefore = ReadAll(Path("R-TIMDAT/CONVERT.TBL"));
    DeleteCounts counts;
    ASSERT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts), 0);
    EXPECT_EQ(counts.Spectra, 2);
    EXPECT_EQ(counts.Envelopes, 2);
    EXPECT_EQ(counts.TimeSignals, 0);
    EXPECT_FALSE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/FAN00001.TXT")));
    EXPECT_FALSE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000003.TXT")));

    const QByteArray spectraAfter = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    ASSERT_EQ(spectraAfter.size(), spectraBefore.size());
    QList<qsizetype> changed;
    for (qsizetype i = 0; i < spectraAfter.size(); ++i) {
        if (spectraAfter.at(i) != spectraBefore.at(i))
            changed << i;
    }
    EXPECT_EQ(changed, (QList<qsizetype>{128, 128 + 96, 256, 256 + 96, 512, 512 + 96}));
    EXPECT_EQ(quint8(spectraAfter.at(128)), 229);
    EXPECT_EQ(ReadAll(Path("R-TIMDAT/CONVERT.TBL")), timeBefore);

    QList<CardRouteEntry> table;
    FillRouteStructure(card.path(), table);
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.first().RouteName, QStringLiteral("Fan"));
}

TEST_F(LumexCardDeletion, FaultsFoundBeforeAnythingChanges)
{
    struct Case
    {
        const char *what;
        const char *route;
        const char *file;
        qint16 code;
    };
    const Case cases[] = {
        {"no record of the route", "Mill", "MILL0001.TXT", 5},
        {"the route file named by another record", "Pump A", "FAN00001.TXT", 5},
    };
    for (const Case &c : cases) {
        DeleteCounts counts;
        QString cause;
        EXPECT_EQ(DeleteRoute(card.path(), QString::fromLatin1(c.route), QString::fromLatin1(c.file), counts, &cause),
                  c.code)
            << c.what;
        EXPECT_FALSE(cause.isEmpty()) << c.what;
    }
    // A spectrum record of the route under another letter: nothing is touched.
    const QByteArray list = ReadAll(Path("ROUTEDAT/CONVERT.TBL"));
    QByteArray wrong = list;
    wrong[512] = 'X';
    Write("ROUTEDAT", "CONVERT.TBL", wrong);
    const QByteArray routes = ReadAll(Path("ROUTELST/CONVERT.TBL"));
    DeleteCounts counts;
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts), 8);
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_EQ(ReadAll(Path("ROUTELST/CONVERT.TBL")), routes);
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
    EXPECT_EQ(DeleteRouteErrorText(8), QStringLiteral("Error #8 Card fault - Card is Write protected"));
}

TEST_F(LumexCardDeletion, EachListWalkedIsReportedRecordByRecord)
{
    struct Step
    {
        double Fraction;
        QString Label;
    };
    QList<Step> steps;
    const DeleteProgress progress = [&steps](double fraction, const QString &label) { steps.append({fraction, label}); };
    // Two route records, five spectrum records, two envelope records, one
    // time-signal record: each reported before it is looked at.
    const QString route = QStringLiteral("Extract Route list"), spectra = QStringLiteral("Extract Spectrum list"),
                  envelopes = QStringLiteral("Extract Envelope list"), restore = QStringLiteral("Restore SD Card. Wait...");
    const QList<std::pair<double, QString>> expected = {
        {0.0, route},    {0.5, route},     {0.0, spectra},   {0.2, spectra}, {0.4, spectra},
        {0.6, spectra},  {0.8, spectra},   {0.0, envelopes}, {0.5, envelopes},
        {0.0, spectra}, // the time-signal list, under the spectrum label
        {0.0, restore}, // before the time-signal list is written
    };
    DeleteCounts counts;
    ASSERT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts, nullptr, progress),
              0);
    ASSERT_EQ(steps.size(), expected.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        EXPECT_DOUBLE_EQ(steps.at(i).Fraction, expected.at(i).first) << i;
        EXPECT_EQ(steps.at(i).Label, expected.at(i).second) << i;
    }

    // A fault in the spectrum list ends the walks there; nothing is restored.
    steps.clear();
    Write("ROUTELST", "CONVERT.TBL", Record('L', "Fan", "FAN00001"));
    Write("R-ENVDAT", "CONVERT.TBL", QByteArray(100, 'G'));
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Fan"), QStringLiteral("FAN00001.TXT"), counts, nullptr, progress),
              10);
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.first().Label, route);
    EXPECT_EQ(steps.last().Label, spectra);
    for (const Step &step : steps) {
        EXPECT_NE(step.Label, restore);
        EXPECT_NE(step.Label, envelopes) << "a list of a bad length is not walked";
    }
}

TEST_F(LumexCardDeletion, AReadOnlyCopyStaysAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders";
    const QByteArray routes = ReadAll(Path("ROUTELST/CONVERT.TBL"));
    QFile::setPermissions(Path("ROUTELST"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    DeleteCounts counts;
    QString cause;
    EXPECT_EQ(DeleteRoute(card.path(), QStringLiteral("Pump A"), QStringLiteral("PUMPA001.TXT"), counts, &cause), 5);
    QFile::setPermissions(Path("ROUTELST"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(cause.contains(QStringLiteral("PUMPA001.TXT")));
    EXPECT_TRUE(QFile::exists(Path("ROUTELST/PUMPA001.TXT")));
    EXPECT_EQ(ReadAll(Path("ROUTELST/CONVERT.TBL")), routes);
    EXPECT_TRUE(QFile::exists(Path("ROUTEDAT/SP000001.TXT")));
}

} // namespace
