/*
 * Checks how the collector's file lists are asked for, read and filtered, first on plain strings
 * and then over a link to a simulated collector. A list reply goes from the command for its kind,
 * through the link, to the parser, which takes the lines of one route whose direction exists. An
 * empty reply means that the reading failed, whereas a bare prompt is a valid list without files.
 * The last test checks the layout and the permissions of the transfer log.
 */
#include "common/programfolder.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexlogs.h"
#include "instruments/lumex/lumexunload.h"
#include "instruments/serial/instrumentseriallink.h"
#include "lumexfixture.h"
#include "simulatedlumex.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The directions that count as existing in these tests. 13 is left out on purpose, so a
// well-formed line can name a direction that is gone.
const QSet<qint32> kDirections{12, 14, 20};

bool Exists(qint32 id)
{
    return kDirections.contains(id);
}

// Puts the ID into the text, so a test can see which direction an entry's destination was looked
// up for.
QString Names(qint32 id)
{
    return QStringLiteral("Mill\\Pump\\DE\\H%1").arg(id);
}

TEST(LumexUnloadList, TheRouteRuleTakesOnlyTheRoutesFiles)
{
    struct Case
    {
        const char *line;
        bool taken;
        qint32 direction;
        qint32 size;
        // The expected file name for lines that are taken. For the others it is not compared, and
        // some rows use it to say why the line is refused.
        const char *file;
    };
    // The route name must match exactly and be followed by a single space, so ABC and the double
    // space fail. "0012" is read as direction 12, but the file name keeps its zeros, since the
    // collector is asked for the file by that name. 1048577 is one more than 1024 * 1024.
    const Case cases[] = {
        {"AB 12 4000", true, 12, 4000, "AB 12"},
        {"AB 0012 4000", true, 12, 4000, "AB 0012"},
        {"ABC 12 4000", false, 0, 0, ""},
        {"AB  12 4000", false, 0, 0, ""},
        {"AB 12 0", false, 0, 0, ""},
        {"AB 13 4000", false, 0, 0, "direction gone"},
        {"AB 12 x", false, 0, 0, ""},
        {"AB 12 1048577", false, 0, 0, "size above the cap"},
        {"AB 12", false, 0, 0, ""},
        {"ab 12 4000", false, 0, 0, "letter case counts"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // The start values are deliberately wrong: a refused line must set the direction to 0 and
        // empty the file name, not leave behind what an earlier line gave.
        qint32 direction = -1;
        qint32 size = 0;
        QString file = QStringLiteral("old");
        EXPECT_EQ(IsFromThisRoute(QStringLiteral("AB"), QString::fromLatin1(c.line), direction, size, file, Exists),
                  c.taken);
        EXPECT_EQ(direction, c.direction);
        if (c.taken) {
            EXPECT_EQ(size, c.size);
            EXPECT_EQ(file, QString::fromLatin1(c.file));
        } else {
            EXPECT_TRUE(file.isEmpty());
        }
    }
}

TEST(LumexUnloadList, ListsStopAtTheFirstEmptyLine)
{
    // The second line has blanks around it and is still taken, trimmed. The ABC line is skipped
    // without ending the list. The empty line does end it, so "AB 20 50" is not taken although
    // direction 20 exists.
    const QString reply = QStringLiteral("AB 12 4000\r\n  AB 14 100  \r\nABC 12 5\r\n\r\nAB 20 50\r\n>");
    const LumexUnloadList list = ParseLumexMeasurementList(QStringLiteral("AB"), reply, Exists, Names);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.ListText, reply);
    EXPECT_EQ(list.Entries.at(1).ListLine, QStringLiteral("AB 14 100"));
    EXPECT_EQ(list.Entries.at(1).Destination, QStringLiteral("Mill\\Pump\\DE\\H14"));
    // Each entry starts with three units pending and no attempts. The date 0 means that no date is
    // known yet; it comes with the spectrum's header.
    EXPECT_EQ(list.Entries.at(1).Pending, 3);
    EXPECT_EQ(list.Entries.at(1).Attempts, 0);
    EXPECT_EQ(list.Entries.at(1).MeasDate, 0.0);
    EXPECT_TRUE(ParseLumexMeasurementList(QStringLiteral("AB"), QStringLiteral(">"), Exists, Names).Entries.isEmpty());
}

TEST(LumexUnloadList, ListCommandsFollowTheCollectorsVersion)
{
    // The blanks around the name must not reach the command. The two flags say whether the
    // collector names its lists and whether quick mode is on. Without naming, the plain command is
    // used. Outside quick mode the spectra command keeps its trailing space but has no name, while
    // time signals are asked for by name even then.
    const QString route = QStringLiteral(" AB ");
    EXPECT_EQ(LumexListCommand(LumexListKind::Spectra, route, false, true), QStringLiteral("TR"));
    EXPECT_EQ(LumexListCommand(LumexListKind::Spectra, route, true, true), QStringLiteral("NR AB"));
    EXPECT_EQ(LumexListCommand(LumexListKind::Spectra, route, true, false), QStringLiteral("NR "));
    EXPECT_EQ(LumexListCommand(LumexListKind::TimeSignals, route, true, false), QStringLiteral("NH AB"));
    EXPECT_EQ(LumexListCommand(LumexListKind::Envelopes, route, false, false), QStringLiteral("TG"));
}

using LumexLists = LumexLinkFixture;

TEST_F(LumexLists, ListsAreAskedByNameOfACollectorThatNamesThem)
{
    lumex.SetInformation(SimulatedLumex::NamingInformation());
    LumexInstrumentInfo info;
    // Has to come before the lists: the list functions get only the link, so it is the link that
    // remembers which commands this collector understands.
    ASSERT_TRUE(link.GetLXVersion(info));
    const QByteArray spectra("AB 12 4000\r\nAB 14 100\r\n");
    lumex.SetDirectory("NR AB", spectra);
    lumex.SetDirectory("NH AB", "AB 12 65000\r\n");
    // The reply is handed on whole, including the prompt that marks its end.
    EXPECT_EQ(GetRouteListFromLX_SP(link, 10, QStringLiteral("AB"), true), QString::fromLatin1(spectra + ">"));
    EXPECT_EQ(GetRouteListFromLX_TS(link, 10, QStringLiteral("AB")), QStringLiteral("AB 12 65000\r\n>"));
    // No envelope list was set, so the collector answers with the prompt alone: a successful
    // reading of an empty list.
    EXPECT_EQ(GetRouteListFromLX_EN(link, 10, QStringLiteral("AB")), QStringLiteral(">"));
    EXPECT_TRUE(lumex.Commands().contains("NR AB"));
    EXPECT_TRUE(lumex.Commands().contains("NG AB"));
}

TEST_F(LumexLists, OutsideQuickModeTheSpectraOfEveryRouteAreListedAndOnlyTheRoutesAreTaken)
{
    lumex.SetInformation(SimulatedLumex::NamingInformation());
    LumexInstrumentInfo info;
    ASSERT_TRUE(link.GetLXVersion(info));
    const QByteArray every("AB 12 4000\r\nABC 12 50\r\nXY 20 7\r\nAB 14 100\r\n");
    // The simulated collector also answers "NR " from this list. Two of its lines name existing
    // directions but belong to the routes ABC and XY, so only the route name can keep them out.
    lumex.SetDirectory("TR", every);
    const QString reply = GetRouteListFromLX_SP(link, 10, QStringLiteral("AB"), false);
    EXPECT_EQ(reply, QString::fromLatin1(every + ">"));
    EXPECT_TRUE(lumex.Commands().contains("NR "));
    EXPECT_FALSE(lumex.Commands().contains("TR"));
    const LumexUnloadList list = ParseLumexMeasurementList(QStringLiteral("AB"), reply, Exists, Names);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Entries.at(0).FileName, QStringLiteral("AB 12"));
    EXPECT_EQ(list.Entries.at(1).FileName, QStringLiteral("AB 14"));

    // A reply broken off before its prompt is no list; a list of malformed
    // lines is one without entries.
    struct Case
    {
        QByteArray list;
        qint64 cut;
        bool answered;
    };
    // The cut at 20 leaves the first line whole, 12 characters with its line end, and breaks the
    // second. The valid first line must not be used, because the missing prompt makes the whole
    // reply void. The other list is complete, but its lines lack a size, have no numeric direction
    // or a negative size, or consist of the name alone.
    const Case cases[] = {
        {every, 20, false},
        {"AB 12\r\nAB x 7\r\nAB 12 -5\r\n AB\r\n", -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        lumex.SetDirectory("NR ", c.list);
        lumex.SetDirectoryLimit(c.cut);
        const QString cut = GetRouteListFromLX_SP(link, 10, QStringLiteral("AB"), false);
        EXPECT_EQ(cut.isEmpty(), !c.answered);
        EXPECT_TRUE(ParseLumexMeasurementList(QStringLiteral("AB"), cut, Exists, Names).Entries.isEmpty());
    }
}

TEST_F(LumexLists, ASilentCollectorGivesNoList)
{
    lumex.SetSilent(true);
    // With no prompt the result is an empty string, not the ">" of a list without files.
    EXPECT_TRUE(GetRouteListFromLX_SP(link, 10, QStringLiteral("AB"), true).isEmpty());
}

TEST(LumexLogs, TracesAreTheOwnersAndNameNoConnection)
{
    {
        // The inner block ends the log's life before the file is read, so that everything has been
        // written and closed by then.
        LumexTransferLog log;
        ASSERT_TRUE(log.OpenLog(QString::fromLatin1(kLumexUnloadLog)));
        log.WriteHeader(QStringLiteral("Get route measurement from LX to PC"), QStringLiteral("AB"));
        log.Add2Log(QStringLiteral("<<END>>"));
    }
    QFile file(ProgramFile(QString::fromLatin1(kLumexUnloadLog)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // No group or other access may be left, neither reading nor writing by the group.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());
    const QList<QByteArray> lines = text.split('\n');
    // Fatal, because the checks below index into the lines.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines.at(0).startsWith("[Timer="));
    EXPECT_TRUE(lines.at(0).endsWith(" - Get route measurement from LX to PC"));
    EXPECT_TRUE(lines.at(2).endsWith("]<<INFO1>>"));
    EXPECT_TRUE(lines.at(3).endsWith("]<<INFO2>>"));
    EXPECT_TRUE(lines.at(4).endsWith("]RouteName=AB"));
    EXPECT_FALSE(text.contains("PWD")) << "no connection string";
}

} // namespace
