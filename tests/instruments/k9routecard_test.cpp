/*
 * Writes route files to a card folder, then lists, checks, renames and deletes them, and compares
 * the outcomes. Calls that change the card tell a refusal, where a rule forbids the step, from a
 * failure, where the writing itself goes wrong. The fixture prepares the route database, the
 * registry and an empty ROUTE folder, and its Write helper puts a route there under a given name.
 * The last test swaps in a small message table to read the reasons for refusals in another
 * language.
 */
#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "database/messagetablefile.h"
#include "instruments/k9/routecard.h"
#include "k9routefixture.h"
#include "routecollector.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file, so callers cannot
// tell the two apart.
QByteArray K9routecardReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A card folder with its "ROUTE" folder, written through the card writer.
class K9RouteCard : public K9RouteDb
{
protected:
    void SetUp() override
    {
        K9RouteDb::SetUp();
        // The registry is opened here because Write passes it on with each export.
        OpenRegistry();
        card = TestScratchFolder(QStringLiteral("card"));
        // The folder is created before CardRouteFolder is asked for its path.
        ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("ROUTE")));
        folder = CardRouteFolder(card);
        identity.RegisterID = 5;
        identity.DatabaseName = QStringLiteral("Works");
        identity.RouteName = QStringLiteral("Pump Station North");
        // ID and name match the identity written into the files, so files made by Write count as
        // belonging to this database.
        database = {5, QStringLiteral("Works")};
    }

    // Exports the fixture's route into the card folder. Without replace, a name that is already
    // taken is refused and the existing file stays.
    RouteExportResult Write(const QString &name, bool replace = false)
    {
        return WriteRouteToCard(db, registry, RouteNodes(), DefaultRouteItemOptions(0), identity, folder, name, replace,
                                false);
    }

    QString card, folder;
    RouteFileIdentity identity;
    RouteDatabaseIdentity database;
};

TEST_F(K9RouteCard, TheWriterListsCheckRenameAndDeleteWorkInsideTheRouteFolder)
{
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/ROUTE")));
    bool adjusted = false;
    // The route name is cut to eight characters that keep both ends: "Pump Station North" becomes
    // PUMPS, a tilde and TH.
    const QString name = RouteCardFileName(identity.RouteName, &adjusted);
    ASSERT_TRUE(Write(name).IsWritten());
    EXPECT_TRUE(Write(name).Write.IsRefused()); // no leave to replace
    // The bytes are kept as the base for the altered copies below.
    const QByteArray old = K9routecardReadAll(folder + QStringLiteral("/PUMPS~TH.QMR"));
    ASSERT_TRUE(Write(name, true).IsWritten());

    // A measured copy, a file of another database and a damaged one beside it.
    CollectorMeasurement m;
    m.Record = 6, m.Seconds = 1000, m.Value = 20;
    QByteArray measured = MeasureRouteFile(old, {m});
    // Records are 512 bytes long and counted from 0, so record 2 starts at byte 1024 and this
    // changes byte 1064. The damage costs one record, not the whole file.
    measured[2 * 512 + 40] = 'x'; // record 2 damaged
    auto put = [&](const QString &file, const QByteArray &bytes) {
        QFile f(folder + QLatin1Char('/') + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    put(QStringLiteral("MEASURED.QMR"), measured);
    QByteArray damaged = old;
    // Byte 30 lies in the first record. Damage there makes the whole file invalid, which shows
    // below as icon 2 and a measured count of -1.
    damaged[30] = 'y';
    put(QStringLiteral("BAD.qmr"), damaged);
    // Neither this file, with its foreign extension, nor the empty route file after it may appear
    // in the list. BAD.qmr does, so the extension's letter case does not matter.
    put(QStringLiteral("NOTES.TXT"), "x");
    put(QStringLiteral("EMPTY.QMR"), QByteArray());

    const auto files = ListCardRouteFiles(folder, database);
    ASSERT_TRUE(files);
    QStringList rows;
    // The loop works on a copy, because the check fills in the entry and the list is const.
    for (CardRouteFile f : *files) {
        CheckCardRouteFile(folder, f);
        rows << QStringLiteral("%1 %2 %3 %4").arg(f.Name).arg(f.Icon()).arg(f.Measured).arg(f.WrongRecords);
    }
    // The columns are name, icon, measured count and wrong records. "MEASURED.QMR 7 1 1" thus has
    // the one measurement made above and the one damaged record, and the untouched route has none
    // of either.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("BAD.qmr 2 -1 0"), QStringLiteral("MEASURED.QMR 7 1 1"),
                                 QStringLiteral("PUMPS~TH.QMR 1 0 0")}));
    // The same file is validated against a database with the same ID 5 but another name. The name
    // alone is enough to make the file foreign, icon 6.
    CardRouteFile other{QStringLiteral("PUMPS~TH.QMR"), ValidateRouteFile(folder + QStringLiteral("/PUMPS~TH.QMR"),
                                                                          {5, QStringLiteral("Elsewhere")})};
    EXPECT_EQ(other.Icon(), 6);

    struct Rename
    {
        const char *from, *to;
        WriteResult result;
    };
    // New names are given without the extension, which the renaming adds. The rows run in order on
    // one folder, so the renaming that succeeds stands last: after it PUMPS~TH.QMR is gone.
    const Rename renames[] = {
        {"PUMPS~TH.QMR", "", WriteResult::Refused},
        {"PUMPS~TH.QMR", "../UP", WriteResult::Refused},
        {"PUMPS~TH.QMR", "TOOLONGNAME", WriteResult::Refused},
        {"PUMPS~TH.QMR", "MEASURED", WriteResult::Refused},
        {"BAD.qmr", "BAD", WriteResult::Refused}, // its own name in other letter case
        {"NONE.QMR", "OTHER", WriteResult::Refused},
        {"PUMPS~TH.QMR", "NORTH", WriteResult::Written},
    };
    for (const Rename &r : renames) {
        SCOPED_TRACE(r.to);
        EXPECT_EQ(RenameCardRouteFile(folder, QLatin1String(r.from), QLatin1String(r.to)).Result, r.result);
    }
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/NORTH.QMR")));
    // The path leads back to a file that exists, yet it is refused because it is not a plain name.
    // The next call deletes the same file by its name.
    EXPECT_EQ(DeleteCardRouteFile(folder, QStringLiteral("../ROUTE/NORTH.QMR")).Result, WriteResult::Refused);
    EXPECT_TRUE(DeleteCardRouteFile(folder, QStringLiteral("NORTH.QMR")).IsWritten());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/NORTH.QMR")));
}

TEST_F(K9RouteCard, AFailedCardWriteIsReportedAsAnError)
{
    // With the folder gone, the write has to end as failed, not refused, and the report must not
    // speak of success.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const RouteExportResult missing = Write(QStringLiteral("ROUND.QMR"));
    EXPECT_TRUE(missing.Write.IsFailed());
    EXPECT_TRUE(missing.Report.startsWith(QStringLiteral("Error saving the route file!")));
    EXPECT_EQ(missing.Report.indexOf(QStringLiteral("successfully")), -1);
    // A folder that cannot be read gives no list at all, which differs from the empty list of an
    // empty folder.
    EXPECT_FALSE(ListCardRouteFiles(folder, database));
    ASSERT_TRUE(QDir(card).mkdir(QStringLiteral("Route")));
    // The name points out of the route folder into the card's root. The write has to fail, and the
    // next line makes sure that no file was left in the root.
    EXPECT_TRUE(Write(QStringLiteral("../ROUND.QMR")).Write.IsFailed());
    EXPECT_TRUE(QDir(card).entryList(QDir::Files).isEmpty());
}

// A refused renaming says why, in the user's language: the reasons are
// messages of the table.
TEST_F(K9RouteCard, ARefusedRenameSaysWhyInTheUsersLanguage)
{
    ASSERT_TRUE(Write(QStringLiteral("NORTH.QMR")).IsWritten());
    // The second file exists so that renaming NORTH to SOUTH meets a name already taken.
    ASSERT_TRUE(Write(QStringLiteral("SOUTH.QMR")).IsWritten());
    SetMessageTableFile(&DatabaseMessageTableFile());
    SetMessageWarningHook([](const QString &, const QString &) {}); // a table smaller than the shipped one
    // The texts stand in language order, English first and German second, so Language 2 picks the
    // German one.
    auto row = [](qint32 number, const char *english, const char *german) {
        return MessageRow{number, {QString::fromUtf8(english), QString::fromUtf8(german)}, 1};
    };
    ASSERT_TRUE(WriteMessageTableFile(
        ProgramFile(MessageTableFileName()),
        {row(1, "English", "Deutsch"), row(2, "x", "x"),
         row(10083, "A route file name has at most 8 letters or digits before \"%1\".",
             "Ein Routendateiname hat höchstens 8 Buchstaben oder Ziffern vor \"%1\"."),
         row(10084, "The file %1 is not on the card.", "Die Datei %1 ist nicht auf der Karte."),
         row(10085, "The card holds a file %1 already.", "Die Karte hat schon eine Datei %1.")},
        {FormRow{1, QStringLiteral("General")}}));
    // The language is written before the table is loaded, because loading takes it from the
    // settings.
    ASSERT_TRUE(WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("2")));
    LoadMessageTable();
    ASSERT_EQ(MessageTable().Language, 2);
    const struct
    {
        const char *from, *to, *reason;
    } cases[] = {
        {"NORTH.QMR", "TOOLONGNAME", "Ein Routendateiname hat höchstens 8 Buchstaben oder Ziffern vor \".QMR\"."},
        {"EAST.QMR", "WEST", "Die Datei EAST.QMR ist nicht auf der Karte."},
        {"NORTH.QMR", "SOUTH", "Die Karte hat schon eine Datei SOUTH.QMR."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        const WriteOutcome outcome = RenameCardRouteFile(folder, QLatin1String(c.from), QLatin1String(c.to));
        EXPECT_TRUE(outcome.IsRefused());
        EXPECT_EQ(outcome.Reason, QString::fromUtf8(c.reason));
    }
    EXPECT_EQ(DeleteCardRouteFile(folder, QStringLiteral("EAST.QMR")).Reason,
              QStringLiteral("Die Datei EAST.QMR ist nicht auf der Karte."));
    // The loaded table is released before its file access is taken away, so later tests do not see
    // the German texts.
    ReleaseMessageTable();
    SetMessageTableFile(nullptr);
}

} // namespace
