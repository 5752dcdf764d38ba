/*
 * Drives the link's commands against a simulated collector and checks both what a call hands back
 * and what the simulator logged on its side. Tests built on the fixture talk over the wire, while
 * the parsing, naming and window tests work in memory. Some state outlives a single call: the
 * current information, the stored version and the named-list rule are global, and the stop flag,
 * the progress callbacks and the simulator's answers stay as set. Steps inside a test therefore
 * depend on their order.
 */
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexroutes.h"
#include "instruments/lumex/ui/frmLXInfo.h"
#include "instruments/serial/instrumentseriallink.h"
#include "lumexfixture.h"
#include "simulatedlumex.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Ten transducer lines, slots 0 to 9, in the order code, unit, sensitivity, name. Slot 0 has two
// blanks inside its name, which must survive parsing, and slot 9 has unit 12, for which the window
// shows a question mark.
QList<QByteArray> Transducers()
{
    QList<QByteArray> lines;
    lines << "3 2 100 Shaft probe  A";
    for (int i = 1; i < 9; ++i)
        lines << QByteArray::number(i) + " 0 10.5 ACC" + QByteArray::number(i);
    lines << "9 12 1 Odd";
    return lines;
}

using LumexLinkTest = LumexLinkFixture;

TEST(LumexInformation, RepliesAreReadInMemory)
{
    LumexInstrumentInfo info;
    info.Transducers[5].Sensitivity = 7.0f;
    const QByteArray reply = SimulatedLumex::InformationReply("LX 2.10 ***", 512, "18/12/2026 06:30:00", Transducers());
    ASSERT_TRUE(ParseLumexInfo(reply + ">", info));
    EXPECT_EQ(info.Version, QStringLiteral("LX 2.10 ***"));
    // The reply counts memory in kilobytes and the field in bytes: 512 x 1024 = 524288.
    EXPECT_EQ(info.Memory, 524288);
    EXPECT_EQ(info.Clock, QDateTime(QDate(2026, 12, 18), QTime(6, 30, 0)));
    EXPECT_EQ(info.Transducers[0].Code, 3);
    EXPECT_EQ(info.Transducers[0].Unit, 2);
    EXPECT_FLOAT_EQ(info.Transducers[0].Sensitivity, 100.0f);
    EXPECT_EQ(info.Transducers[0].Name, QStringLiteral("Shaft probe  A"));
    EXPECT_FLOAT_EQ(info.Transducers[5].Sensitivity, 10.5f);
    EXPECT_EQ(info.Transducers[9].Unit, 12);

    // A line whose numbers cannot be read keeps the previous values.
    QList<QByteArray> bad = Transducers();
    // Here x and y are no numbers and 300 is not accepted as a unit, so code 1 and unit 0 stay
    // from the copied info. The name is taken even so, and the clock text "x" leaves the earlier
    // clock.
    bad[1] = "x 300 y Renamed";
    LumexInstrumentInfo again = info;
    ASSERT_TRUE(ParseLumexInfo(SimulatedLumex::InformationReply("V", 1, "x", bad) + ">", again));
    EXPECT_EQ(again.Transducers[1].Code, 1);
    EXPECT_EQ(again.Transducers[1].Unit, 0);
    EXPECT_EQ(again.Transducers[1].Name, QStringLiteral("Renamed"));
    EXPECT_EQ(again.Clock, info.Clock);

    // Fewer than four lines: the first three are taken, the reply fails.
    LumexInstrumentInfo shortInfo;
    // A false return does not mean an untouched structure: the memory line is stored before the
    // failure, 2048 x 1024 = 2097152.
    EXPECT_FALSE(ParseLumexInfo("V1\r\n2048\r\n18/12/2026 06:30:00\r\n>", shortInfo));
    EXPECT_EQ(shortInfo.Memory, 2097152);
    EXPECT_FALSE(ParseLumexInfo("", shortInfo));
}

TEST_F(LumexLinkTest, InformationSetsTheNamedListRuleAndKeepsItForTheCard)
{
    lumex.SetInformation(SimulatedLumex::InformationReply("LX 3.00 ***", 1500000 / 1024, "18/12/2026 06:30:00",
                                                          Transducers()));
    LumexInstrumentInfo info;
    ASSERT_TRUE(link.GetLXVersion(info));
    EXPECT_TRUE(NamedListSupported());
    EXPECT_EQ(CurrentLumexInfo().Version, QStringLiteral("LX 3.00 ***"));
    EXPECT_EQ(CurrentLumexInfo().MemoryMB, 1);
    EXPECT_EQ(CurrentLumexInfo().Transducers[0].Name, QStringLiteral("Shaft probe  A"));
    EXPECT_EQ(StoredLumexVersion(), QStringLiteral("LX 3.00 ***"));
    EXPECT_EQ(lumex.Commands().value(1), QByteArray("I"));

    lumex.SetInformation(SimulatedLumex::InformationReply("LX 2.10", 512, "18/12/2026 06:30:00", Transducers()));
    ASSERT_TRUE(link.GetLXVersion(info));
    EXPECT_FALSE(NamedListSupported());

    // A failed command keeps the rule and empties the version.
    lumex.SetInformation("LX 3.00 ***\r\n512\r\n");
    EXPECT_FALSE(link.GetLXVersion(info));
    EXPECT_TRUE(info.Version.isEmpty());
    EXPECT_EQ(info.Memory, 0);
    EXPECT_FALSE(NamedListSupported());
}

TEST(LumexNamedList, BeforeAnyAnswerTheStoredVersionDecides)
{
    // The asterisks count wherever they stand: here they are in the middle, in the replies above
    // at the end.
    SetStoredLumexVersion(QStringLiteral("LX *** 4"));
    EXPECT_TRUE(NamedListSupported());
    SetStoredLumexVersion(QStringLiteral("LX 4"));
    EXPECT_FALSE(NamedListSupported());
}

TEST_F(LumexLinkTest, FileReadsHandBackWholeFilesOnly)
{
    QByteArray spectrum(4000, '\0');
    // The pattern repeats after 251 bytes, a prime, so a lost or doubled block of a round size
    // shifts the data. It also holds the prompt character '>' at offset 62, so a read that ended
    // at a prompt would come back short.
    for (qsizetype i = 0; i < spectrum.size(); ++i)
        spectrum[i] = char(i % 251);
    lumex.AddFile("TR", "SP1", spectrum);
    lumex.AddFile("TH", "TS1", spectrum.left(1000) + "extra");
    lumex.AddFile("TG", "EN1", spectrum.left(500));

    QList<qint64> progress;
    link.Progress = [&progress](qint64 received, qint64) { progress << received; };
    QByteArray data;
    ASSERT_TRUE(link.GetDataFromLX_SP(QStringLiteral("SP1"), data, 4000));
    EXPECT_EQ(data, spectrum);
    EXPECT_FALSE(progress.isEmpty());
    const QList<QByteArray> commands = lumex.Commands();
    const qsizetype get = commands.indexOf("GSP1");
    // Guards the two look-backs below, since at() needs a valid index. Mode and type have to be
    // set right before the file is requested.
    ASSERT_GE(get, 2);
    EXPECT_EQ(commands.at(get - 2), QByteArray("MB"));
    EXPECT_EQ(commands.at(get - 1), QByteArray("TR"));
    EXPECT_NE(commands.last(), QByteArray("@")) << "no attention after a whole spectrum";

    // A header read takes the first bytes, then brings the collector back.
    progress.clear();
    ASSERT_TRUE(link.GetDataFromLX_SP(QStringLiteral("SP1"), data, 104));
    EXPECT_EQ(data, spectrum.left(104));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(lumex.Commands().last(), QByteArray("@"));

    // Streamed reads: DataSize + 1 bytes, the last the byte after the file or 0.
    ASSERT_TRUE(link.GetDataFromLX_TS(QStringLiteral("TS1"), data, 1000));
    EXPECT_EQ(data, spectrum.left(1000) + "e");
    ASSERT_TRUE(link.GetDataFromLX_EN(QStringLiteral("EN1"), data, 500));
    EXPECT_EQ(data, spectrum.left(500) + QByteArray(1, '\0'));
}

TEST_F(LumexLinkTest, FailedReadsHandBackNothing)
{
    lumex.AddFile("TR", "SP1", QByteArray(3000, 'x'));
    lumex.AddFile("TH", "TS1", QByteArray(3000, 'y'));
    const QByteArray untouched("kept");

    struct Case
    {
        const char *what;
        qint64 size;
        qint64 sendLimit;
        bool streamed;
        bool escape;
    };
    const Case cases[] = {
        {"a size above the cap is refused before anything is asked", kLumexMaxFileBytes + 1, -1, false, false},
        {"a size of zero", 0, -1, true, false},
        {"Esc mid-file", 3000, 1200, false, true},
        {"Esc mid-file, streamed", 3000, 1200, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With 1200 of 3000 bytes as the limit the read cannot complete, so the stop raised by the
        // callback at 1200 is what ends it.
        lumex.SetSendLimit(c.sendLimit);
        lumex.ClearLog();
        // The previous case can leave the stop set, and a leftover stop would make the next case
        // fail for the wrong reason.
        port.StopRequested = false;
        link.Progress = [&](qint64 received, qint64) {
            if (c.escape && received >= 1200)
                port.StopRequested = true;
        };
        QByteArray data = untouched;
        const bool ok = c.streamed ? link.GetDataFromLX_TS(QStringLiteral("TS1"), data, c.size)
                                   : link.GetDataFromLX_SP(QStringLiteral("SP1"), data, c.size);
        EXPECT_FALSE(ok);
        EXPECT_EQ(data, untouched);
        EXPECT_FALSE(link.FailureText().isEmpty());
        if (!c.escape)
            EXPECT_TRUE(lumex.ReceivedBytes().isEmpty());
        else
            EXPECT_TRUE(port.StopRequested) << "the stop stays for the rest of the run";
    }
}

TEST_F(LumexLinkTest, RouteDefinitionsAreSentWholeAndNeedTheirPrompt)
{
    const QString definition = QStringLiteral("P Line_1_weekly\r\n[1 1 \"F1 Mill\" \"F1M1P1D1 101\"]");
    ASSERT_TRUE(link.PutRouteDefinition2LX(definition));
    ASSERT_EQ(lumex.Definitions().size(), 1);
    EXPECT_EQ(lumex.Definitions().first(), definition.toLatin1());
    EXPECT_EQ(lumex.Commands().value(0), QByteArray("TL"));

    // Longer than a piece: every byte arrives, in order.
    QString longer = QStringLiteral("P LONG\r\n[1 300 ");
    while (longer.size() < 5000)
        longer += QStringLiteral("\"F1M1P1D1 %1 a b c\" ").arg(longer.size());
    longer += u']';
    ASSERT_TRUE(link.PutRouteDefinition2LX(longer));
    EXPECT_EQ(lumex.Definitions().last(), longer.toLatin1());

    lumex.SetDefinitionAnswer(SimulatedLumex::DefinitionAnswer::Refuse);
    EXPECT_FALSE(link.PutRouteDefinition2LX(definition));
    EXPECT_EQ(link.FailureText(), QStringLiteral("The collector refused the route definition."));

    // Only the prompt is a load: a collector silent once the text has
    // arrived has not taken the route when the user stops the wait. The
    // overall bar runs from a tenth with "Sending route..." and is left empty.
    lumex.SetDefinitionAnswer(SimulatedLumex::DefinitionAnswer::Silent);
    QList<float> bar;
    QStringList texts;
    link.SendProgress = [&](float fraction, const QString &text) {
        bar << fraction;
        texts << text;
        // The refused text was recorded as the third, so this one is the fourth. Stopping once it
        // is recorded puts the stop into the wait for the answer and not into the sending.
        if (lumex.Definitions().size() == 4)
            port.StopRequested = true;
    };
    EXPECT_FALSE(link.PutRouteDefinition2LX(definition));
    EXPECT_EQ(lumex.Definitions().size(), 4);
    ASSERT_GE(bar.size(), 3);
    EXPECT_FLOAT_EQ(bar.first(), 0.1f);
    EXPECT_EQ(texts.first(), QStringLiteral("Sending route..."));
    EXPECT_EQ(texts.last(), QStringLiteral("*"));
    EXPECT_FLOAT_EQ(bar.last(), 0.0f);
    EXPECT_EQ(link.FailureText(),
              QStringLiteral("The wait for the collector's answer to the route definition was stopped."));

    // Nor is silence until the wait's limit.
    link.SendProgress = {};
    // The stop is sticky and must be cleared. The callback went first, since four definitions stay
    // recorded until the next arrives and it would raise the stop again.
    port.StopRequested = false;
    EXPECT_FALSE(link.PutRouteDefinition2LX(definition));
    EXPECT_EQ(lumex.Definitions().size(), 5);
    EXPECT_EQ(link.FailureText(), QStringLiteral("The collector did not confirm the route definition."));

    // A stop before the text is sent whole is no load, and sends nothing.
    port.StopRequested = true;
    EXPECT_FALSE(link.PutRouteDefinition2LX(definition));
    EXPECT_EQ(lumex.Definitions().size(), 5);
}

TEST_F(LumexLinkTest, RoutesAreErasedByNameAfterTheRouteType)
{
    EXPECT_TRUE(link.ErasePXListRoute(QStringLiteral("Line_1_weekly")));
    EXPECT_EQ(lumex.Erased(), QList<QByteArray>{"Line_1_weekly"});
    EXPECT_EQ(lumex.Commands(), (QList<QByteArray>{"TL", "ELine_1_weekly"}));

    lumex.SetDirectory("TL", "Line_1_weekly 7 12 3\r\nOther 2 5 5\r\n");
    QString list;
    ASSERT_TRUE(link.SetPXMode(QStringLiteral("MT")));
    ASSERT_TRUE(link.SetPXType(QStringLiteral("TL")));
    QList<double> seconds;
    link.DirectoryProgress = [&seconds](double elapsed) { seconds << elapsed; };
    ASSERT_TRUE(link.GetPXDirectory(list));
    // The reply whole, its prompt included.
    EXPECT_EQ(list, QStringLiteral("Line_1_weekly 7 12 3\r\nOther 2 5 5\r\n>"));
    EXPECT_FALSE(seconds.isEmpty());
    // Starts at -1 so that the 0 below must come from the parser, which does not count the closing
    // prompt as a malformed line.
    int malformed = -1;
    const QList<InstrumentRouteEntry> routes = ParseLumexRouteDirectory(list, &malformed);
    ASSERT_EQ(routes.size(), 2);
    EXPECT_EQ(routes.at(1).Name, QStringLiteral("Other"));
    EXPECT_EQ(routes.at(1).DatabaseId, 2);
    EXPECT_EQ(malformed, 0);
}

TEST(LumexRouteNames, TrimLXAndLocations)
{
    struct Case
    {
        const char *in;
        int limit;
        bool spaces;
        const char *out;
    };
    const Case cases[] = {
        {"  Line 1 weekly ", 18, true, "Line_1_weekly"},
        {"Pump @ \"A\"", 18, false, "Pump o `A`"},
        {"ABCDEFGHIJKLMNOPQR", 18, true, "ABCDEFGHIJKLMNOPQR"},
        {"ABCDEFGHIJKLMNOPQRS", 18, true, "ABCDEFGHI~KLMNOPQRS"},
        {"\tTab ", 18, true, "\tTab"},
    };
    // Blanks at both ends go, inner ones turn into underscores when spaces is set, and "@" and
    // double quotes are swapped for "o" and backticks. The tab case shows that the trimming is
    // confined to blanks.
    for (const Case &c : cases)
        EXPECT_EQ(TrimLX(QString::fromLatin1(c.in), c.limit, c.spaces), QString::fromLatin1(c.out)) << c.in;
    EXPECT_TRUE(SameLumexRoute(QStringLiteral("LINE_1_WEEKLY"), QStringLiteral("Line 1 weekly")));

    auto Qs = [](const char *text) { return QString::fromLatin1(text); };
    // Numbers are handed out by first appearance, per level and without regard to the parent:
    // "pump 3" in the new plant "Yard" is again M1, while the new point "Motor NDE" becomes P2.
    // Matching ignores case. The tables keep their state between calls, so the order of these
    // calls fixes the numbers.
    RouteLocationTables tables;
    EXPECT_EQ(tables.GetRouteLocation(Qs("Mill"), Qs("Pump 3"), Qs("Motor DE"), Qs("Horizontal")), QStringLiteral("F1M1P1D1"));
    EXPECT_EQ(tables.GetRouteLocation(Qs("MILL"), Qs("Pump 3"), Qs("Motor DE"), Qs("Vertical")), QStringLiteral("F1M1P1D2"));
    EXPECT_EQ(tables.GetRouteLocation(Qs("Yard"), Qs("pump 3"), Qs("Motor NDE"), Qs("horizontal")), QStringLiteral("F2M1P2D1"));
    // Two plants but three entries: numbering starts at 1, so F1 sits at index 1, under its first
    // spelling "Mill" and not "MILL".
    EXPECT_EQ(tables.PlantNameTable.size(), 3);
    EXPECT_EQ(tables.PlantNameTable.at(1).Name, QStringLiteral("Mill"));

    int malformed = 0;
    // One good line, then "broken" and the x of B count as malformed. Reading ends at the prompt,
    // so C and D appear neither as entries nor as malformed lines.
    const auto entries = ParseLumexRouteDirectory(QStringLiteral("A 1 2 3\r\nbroken\r\nB 1 x 3\r\n>\r\nC 1 1 1\r\nD 1 1 1"),
                                                  &malformed);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(malformed, 2);
}

TEST(LumexInfoWindow, ShowsTheLastAnswer)
{
    LumexInstrumentInfo info;
    ASSERT_TRUE(ParseLumexInfo(
        SimulatedLumex::InformationReply("LX 2.10", 512, "18/12/2026 06:30:42", Transducers()) + ">", info));
    // The window shows the shared information as it is when constructed, so the fields have to be
    // filled first.
    CurrentLumexInfo().Version = info.Version;
    CurrentLumexInfo().MemoryMB = 1;
    CurrentLumexInfo().Clock = info.Clock;
    CurrentLumexInfo().Transducers = info.Transducers;
    frmLXInfo window;
    // A fixed tool window with an inner size of 6555 x 6120 twips.
    EXPECT_EQ(window.windowType(), Qt::Tool);
    EXPECT_EQ(window.size(), QSize(437, 408));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.Label2->text(), QStringLiteral("LX 2.10"));
    EXPECT_EQ(window.Label4->text(), QStringLiteral("1 Mb"));
    // The clock in the general date form: the short date and the time to the second.
    EXPECT_EQ(window.Label6->text(),
              QLocale().toString(QDate(2026, 12, 18), QLocale::ShortFormat) + QStringLiteral(" 06:30:42"));
    EXPECT_EQ(window.lblName.value(0)->text(), QStringLiteral("Shaft probe  A"));
    EXPECT_EQ(window.lblType.value(0)->text(), QStringLiteral("VEL"));
    EXPECT_EQ(window.lblUnit.value(0)->text(), QStringLiteral("mm/s"));
    // The type text follows the unit and not the code: slot 9 has code 9, which GetType would name
    // VOLTM, but unit 12 has no name.
    EXPECT_EQ(window.lblType.value(9)->text(), QStringLiteral("?"));
    EXPECT_EQ(window.lblUnit.value(9)->text(), QStringLiteral("?"));
    EXPECT_EQ(frmLXInfo::GetType(7), QStringLiteral("DISPL"));
    EXPECT_EQ(frmLXInfo::GetType(5), QStringLiteral("DISP"));
    EXPECT_EQ(frmLXInfo::GetType(9), QStringLiteral("VOLTM"));
}

} // namespace
