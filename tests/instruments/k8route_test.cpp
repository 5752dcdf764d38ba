/*
 * Exports a small route through the K8 transfer to a folder that stands for the card and to a
 * plain path, then checks the bytes, the refusals, the validation of altered copies and the import
 * of measured files. SetUp fills the database and the two identities that exports and validation
 * share; ToCard and ToFile run one transfer with different targets. The import tests export a
 * route, let MeasureRouteFile put measurements into a copy, damage or cut it, write it back,
 * import it and compare RouteUnloadStatistics with the rows. Record i starts at byte i * 512,
 * after the header, with its check value at offset 508.
 */
#include "database/machinenotes.h"
#include "database/manualentry.h"
#include "database/measurementwriters.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k9/routecard.h"
#include "instruments/k9/routeimport.h"
#include "instruments/k9/routeunloadstate.h"
#include "k9routefixture.h"
#include "routecollector.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A day number with the time as its fraction: .375 of a day is 09:00. DateToSeconds turns it into
// the seconds a record holds.
constexpr double kK8RouteMeasured = 46010.375;

// The file without what changes from run to run or between the card and the
// file writer: the version, the program's version, the creation time and the
// header's check value over them.
QByteArray K8routeComparable(QByteArray bytes)
{
    // Less than a whole header is returned as it is, so a cut file still differs from a complete
    // one.
    if (bytes.size() < 512)
        return bytes;
    // Each replacement has the length of what it replaces, so nothing after it moves and the other
    // offsets stay right.
    bytes.replace(4, 4, QByteArray(4, '\0'));
    bytes.replace(168, 6, QByteArray(6, '\0'));
    bytes.replace(176, 4, QByteArray(4, '\0'));
    // The check value covers the fields zeroed above and would differ whenever one of them does,
    // so it has to go too.
    bytes.replace(508, 4, QByteArray(4, '\0'));
    return bytes;
}

// Overwrites four bytes in place, least significant byte first, whatever the byte order of the
// machine running the test. It does not renew a check value: a caller that wants the block to stay
// valid must write offset 508 last.
void K8routePutInt32(QByteArray &bytes, int at, qint32 value)
{
    const qint32 little = qToLittleEndian(value);
    bytes.replace(at, 4, reinterpret_cast<const char *>(&little), 4);
}

// Builds a sawtooth that starts again at every 13th value: with a scale of 0.1 it climbs from 0 to
// 1.2 at index 12 and is back at 0 at index 13. n must not be negative, since it becomes an
// unsigned size.
std::vector<float> K8routeRamp(int n, float scale)
{
    std::vector<float> v(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        v[size_t(k)] = scale * float(k % 13);
    return v;
}

class K8RouteFileTest : public K9RouteDb
{
protected:
    // The base SetUp comes first because the updates below need its open database and its
    // direction. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        K9RouteDb::SetUp();
        OpenRegistry();
        folder = TestScratchFolder(QStringLiteral("k8route"));
        identity.RegisterID = 4711;
        identity.DatabaseName = QStringLiteral("Demo works");
        identity.RouteID = 12;
        identity.RouteName = QStringLiteral("Daily round");
        identity.Major = 6;
        identity.Minor = 2;
        identity.Revision = 17;
        identity.Created = DateToSeconds(46000.5);
        // Number and name repeat those in identity, so a file exported by this fixture counts as
        // coming from the same database when it is validated.
        database = {4711, QStringLiteral("Demo works")};
        // "Tacho Std" on the first direction: the K8 takes it as "Tacho Ext".
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_Tacho_Speed = 1, REVIV_Resolution = 0, "
                                              "REVIV_FreqRange = 0, RCollectTime = 1, NarrowAL6 = 2 "
                                              "WHERE DirectionID = ?"),
                               {direction}));
        // The remaining directions get resolution 0 as well, but keep the fixture's other
        // settings.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_Resolution = 0 WHERE DirectionID <> ?"),
                               {direction}));
    }

    // Stores one spectrum and three manual values, so that the exported records have earlier
    // measurements behind them. An ASSERT that fails here ends only this helper; the calling test
    // goes on.
    void AddMeasurements()
    {
        MeasurementRecord s = Spectrum(45001.5, {1, 2, 3});
        s.TotalPeakV = 2.54f;
        ASSERT_TRUE(SaveSpectrumData(db, direction, s).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, temperature, 20, 45000.5, 45001).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, speed, 24.75f, 45000.5, 45001).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, manual, 3.5f, 45000.5, 45001).IsWritten());
    }

    // An empty node list means the fixture's full route, so a test for a route without records has
    // to pass nodes that yield none, not an empty vector.
    RouteExportResult ToCard(const QString &name, bool replace = false,
                             std::vector<RouteNodeEntry> nodes = {})
    {
        return TransferROUTE2VADIZO8(db, registry, nodes.empty() ? RouteNodes() : nodes, 0, identity,
                                     K8RouteTarget::OnCard(folder, name, replace, false));
    }
    // Differs from ToCard in its target, a full path, and in replacing an existing file by
    // default.
    RouteExportResult ToFile(const QString &path, bool replace = true, std::vector<RouteNodeEntry> nodes = {})
    {
        return TransferROUTE2VADIZO8(db, registry, nodes.empty() ? RouteNodes() : nodes, 0, identity,
                                     K8RouteTarget::AtPath(path, replace));
    }

    QString folder;
    RouteFileIdentity identity;
    RouteDatabaseIdentity database;
};

// Letters are put in upper case and characters that are not allowed are dropped. A result longer
// than 8 characters keeps its first five and last two around a tilde: "Main Pump Line" gives
// MAINPUMPLINE, then MAINP~NE. Only this shortening sets adjusted; the space lost from "AB CD"
// does not. A name with nothing left gives an empty result without an extension.
TEST_F(K8RouteFileTest, CardNamesKeepLettersDigitsUnderscoreAndHyphen)
{
    struct Case
    {
        const char *route;
        const char *name;
        bool adjusted;
    };
    const Case cases[] = {
        {"AB CD", "ABCD.K8R", false},
        {"Line 2", "LINE2.K8R", false},
        {"Main Pump Line", "MAINP~NE.K8R", true},
        {"../../etc/pass:wd", "ETCPASSWD.K8R", false}, // 9 characters: shortened below
        {"a~b!c{d}", "ABCD.K8R", false},
        {"pump_1-a", "PUMP_1-A.K8R", false},
        {" / .. : ", "", false},
        {"", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        bool adjusted = false;
        const QString name = RouteCardFileName(QString::fromUtf8(c.route), &adjusted, K8RouteFiles());
        // This row's own name and flag are not compared. ETCPASSWD has 9 characters, one over the
        // limit, so it becomes ETCPA~WD and is reported as adjusted.
        if (QByteArray(c.route).startsWith("../")) {
            EXPECT_EQ(name, QStringLiteral("ETCPA~WD.K8R"));
            EXPECT_TRUE(adjusted);
            continue;
        }
        EXPECT_EQ(name, QLatin1String(c.name));
        EXPECT_EQ(adjusted, c.adjusted);
        // Whatever the name builder returns must also pass the name check, the tilde of a
        // shortened name included.
        if (!name.isEmpty()) {
            EXPECT_TRUE(IsRouteCardFileName(name, K8RouteFiles()));
        }
    }
    // Refused for a path part, a character that is not allowed, the K9 extension, a ninth
    // character, an empty base name, a slash and a colon, in this order.
    for (const char *bad : {"../A.K8R", "A!B.K8R", "A.QMR", "ABCDEFGHI.K8R", ".K8R", "A/B.K8R", "A:B.k8r"})
        EXPECT_FALSE(IsRouteCardFileName(QLatin1String(bad), K8RouteFiles())) << bad;
    // The check ignores case, although the builder produces upper case.
    EXPECT_TRUE(IsRouteCardFileName(QStringLiteral("line1.k8r"), K8RouteFiles()));
    // A name that fails the check gives no path at all, so it cannot lead out of the card folder.
    EXPECT_EQ(CardRouteFilePath(folder, QStringLiteral("../X.K8R"), K8RouteFiles()), QString());
}

// The same route goes to the card and to a file, and the two must agree byte for byte once the
// changing fields are blanked. The card copy is then compared with the stored golden file, which
// ties both to a known layout.
TEST_F(K8RouteFileTest, CardAndFileRoutesEqualTheGoldenFile)
{
    AddMeasurements();
    const RouteExportResult card = ToCard(QStringLiteral("DAILY.K8R"));
    ASSERT_TRUE(card.IsWritten()) << card.Report.toStdString();
    // The folder does not exist yet. The same call is repeated once it does, so the missing folder
    // is the only difference between failure and success.
    const RouteExportResult file = ToFile(folder + QStringLiteral("/elsewhere/Daily"));
    EXPECT_FALSE(file.IsWritten()); // no such folder: nothing written, the reason told
    EXPECT_NE(file.Report.indexOf(QStringLiteral("Error saving the route file!")), -1);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("elsewhere")));
    const RouteExportResult written = ToFile(folder + QStringLiteral("/elsewhere/Daily"));
    ASSERT_TRUE(written.IsWritten()) << written.Report.toStdString();

    const QByteArray cardBytes = RouteTestReadAll(folder + QStringLiteral("/DAILY.K8R"));
    // The path was given as "Daily"; the export added the lower-case extension.
    const QByteArray fileBytes = RouteTestReadAll(folder + QStringLiteral("/elsewhere/Daily.k8r"));
    // The header and nine records make 10 blocks of 512 bytes, followed by 4 blocks of 128: 5120 +
    // 512 = 5632 bytes.
    ASSERT_EQ(cardBytes.size(), 10 * 512 + 4 * 128);
    const auto cardHeader = ReadRouteFileHeader(cardBytes);
    const auto fileHeader = ReadRouteFileHeader(fileBytes);
    // Both headers are optional values and are dereferenced below, so the test has to stop here if
    // either is missing.
    ASSERT_TRUE(cardHeader && fileHeader);
    EXPECT_EQ(cardHeader->Header.Version, 2);
    EXPECT_EQ(fileHeader->Header.Version, 3);
    // K8routeComparable blanks the stored check values, so they have to be verified on the
    // untouched bytes.
    EXPECT_EQ(cardHeader->Header.CheckValue, cardHeader->ComputedCheckValue);
    EXPECT_EQ(fileHeader->Header.CheckValue, fileHeader->ComputedCheckValue);
    EXPECT_EQ(K8routeComparable(cardBytes), K8routeComparable(fileBytes));

    // The K8 differences: the tacho choice 1 goes as 2, no time at 416, the
    // process record's text.
    bool sawTacho = false, sawProcess = false;
    for (qint32 i = 1; i <= 9; ++i) {
        const auto record = ReadRouteRecord(cardBytes, i);
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->Damaged) << i;
        EXPECT_EQ(record->Number, i);
        EXPECT_EQ(GetInt32(cardBytes, i * 512 + 416), 0) << i;
        // Only this direction was given tacho choice 1 in SetUp.
        if (record->DirectionID == direction) {
            EXPECT_EQ(record->SpeedSensor, 2);
            sawTacho = true;
        }
        if (record->Kind == RouteRecordKind::Process) {
            EXPECT_EQ(record->DirectionName, QStringLiteral("Use Process cable"));
            sawProcess = true;
        }
    }
    // Without these flags the loop would also pass if no record had matched either condition.
    EXPECT_TRUE(sawTacho);
    EXPECT_TRUE(sawProcess);

    const QString golden = FixturePath(QStringLiteral("k8/daily-route.k8r"));
    // With the variable set, the golden file is rewritten from this run and the comparison below
    // then reads it straight back. It is stored already blanked, which is why only the card bytes
    // pass through K8routeComparable there.
    if (qEnvironmentVariableIsSet("ORVANTA_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        ASSERT_TRUE(RouteTestWriteAll(golden, K8routeComparable(cardBytes)));
    }
    EXPECT_EQ(K8routeComparable(cardBytes), RouteTestReadAll(golden));
}

// A manual-entry and a process record carry the point's range, top at
// record offset 224 and bottom at 244, on the card and in the "To file"
// export alike, in a K8 and a K9 file; the other point kinds keep theirs.
TEST_F(K8RouteFileTest, ManualAndProcessRecordsCarryTheirRangeAt224And244)
{
    // CoefFTF2 supplies the top of the range and CoefBSF2 the bottom. The values differ between
    // the two points, so swapped fields or swapped points would show.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefFTF2 = 80.5, CoefBSF2 = 2.25 WHERE PointID = ?"), {manual}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefFTF2 = 300, CoefBSF2 = -10 WHERE PointID = ?"), {process}));
    ASSERT_TRUE(ToCard(QStringLiteral("RANGE.K8R")).IsWritten());
    ASSERT_TRUE(ToFile(folder + QStringLiteral("/Range.k8r")).IsWritten());
    ASSERT_TRUE(ExportRouteFile(db, registry, RouteNodes(), DefaultRouteItemOptions(0), identity,
                                folder + QStringLiteral("/RANGE.QMR"), true)
                    .IsWritten());
    // One expected record, found by its point number rather than its position in the route.
    struct Expected
    {
        qint32 point;
        quint8 kind;
        float top, bottom;
    };
    // Temperature: 0 and its emissivity (the fixture's Z1 of 0 reads as 0.98); speed: 0 and 0.
    const Expected k8[] = {{manual, RouteRecordKind::ManualEntry, 80.5f, 2.25f},
                           {process, RouteRecordKind::Process, 300, -10},
                           {temperature, RouteRecordKind::Temperature, 0, 0.98f},
                           {speed, RouteRecordKind::Speed, 0, 0}};
    // RANGE.K8R and Range.k8r differ only in case, so the test needs a file system that tells them
    // apart to check card and file output separately.
    for (const char *file : {"RANGE.K8R", "Range.k8r", "RANGE.QMR"}) {
        SCOPED_TRACE(file);
        const QByteArray bytes = RouteTestReadAll(folder + QLatin1Char('/') + QLatin1String(file));
        int seen = 0;
        for (qint32 i = 1; i <= 9; ++i) {
            const qint32 at = i * 512;
            // The point number stands at offset 124 of a record. Records of points that are not in
            // the table are passed over.
            const qint32 pointId = GetInt32(bytes, at + 124);
            for (const Expected &e : k8) {
                if (e.point != pointId)
                    continue;
                SCOPED_TRACE(i);
                ++seen;
                EXPECT_EQ(quint8(bytes[at + 216]), e.kind);
                EXPECT_FLOAT_EQ(GetSingle(bytes, at + 224), e.top);
                EXPECT_FLOAT_EQ(GetSingle(bytes, at + 244), e.bottom);
                // The check value covers the first 508 bytes of the record, so the range fields
                // must be in place before it is computed.
                EXPECT_EQ(GetInt32(bytes, at + 508), RangeCrc16(bytes, at, at + 508));
            }
        }
        // Each of the four expected points must turn up once; a missing record would otherwise go
        // unnoticed.
        EXPECT_EQ(seen, 4);
    }
}

// Every refusal must leave the existing file as it was, even where replacing is allowed, so the
// conditions have to be settled before the old file is touched.
TEST_F(K8RouteFileTest, RefusalsLeaveAnOldFileByteIdentical)
{
    const QString cardFile = folder + QStringLiteral("/OLD.K8R");
    const QString diskFile = folder + QStringLiteral("/old.k8r");
    ASSERT_TRUE(RouteTestWriteAll(cardFile, "old card route"));
    ASSERT_TRUE(RouteTestWriteAll(diskFile, "old disk route"));
    // A node flagged true is left out. That leaves a single direction in the first list. The
    // second keeps only a 'P' node, which brings no record of its own.
    const std::vector<RouteNodeEntry> one = {{QLatin1Char('D'), direction}, {QLatin1Char('D'), other, true}};
    const std::vector<RouteNodeEntry> none = {{QLatin1Char('D'), direction, true}, {QLatin1Char('P'), point}};

    struct Case
    {
        const char *what;
        RouteExportResult result;
    };
    // The transfers run while this array is filled, in the order written, and all of them are over
    // before the first check. The checks on cases[0] and cases[3] depend on that order.
    const Case cases[] = {
        {"card, one record", ToCard(QStringLiteral("OLD.K8R"), true, one)},
        {"card, no record", ToCard(QStringLiteral("OLD.K8R"), true, none)},
        {"card, not replaced", ToCard(QStringLiteral("OLD.K8R"), false)},
        {"card, bad name", ToCard(QStringLiteral("../OLD.K8R"), true)},
        {"file, one record", ToFile(diskFile, true, one)},
        {"file, no record", ToFile(diskFile, true, none)},
        {"file, extension added", ToFile(folder + QStringLiteral("/old"), true)},
    };
    // The last row shows that leave to replace covers just the path that was given: "old" turns
    // into old.k8r, which exists, and is refused.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.IsWritten());
        EXPECT_FALSE(c.result.Report.contains(QStringLiteral("successfully")));
    }
    EXPECT_EQ(cases[0].result.Report, QStringLiteral("This Route have only one measurement and can't be loaded!"));
    // A bad name is reported as a failed write with the general saving error, unlike the
    // one-record route, which gets its own text.
    EXPECT_TRUE(cases[3].result.Write.IsFailed());
    EXPECT_TRUE(cases[3].result.Report.startsWith(QStringLiteral("Error saving the route file!")));
    EXPECT_EQ(RouteTestReadAll(cardFile), QByteArray("old card route"));
    EXPECT_EQ(RouteTestReadAll(diskFile), QByteArray("old disk route"));
    // Two files in the folder also means that no refused transfer left a partial or temporary file
    // there.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << QDir(folder).entryList(QDir::Files).join(u' ').toStdString();
}

// Starts from one good file and changes a single property in each copy, so that each answer can be
// traced to its cause. Validation and the card list are then held against the same set of files.
TEST_F(K8RouteFileTest, ValidationAnswersByExtensionHeaderAndDatabase)
{
    ASSERT_TRUE(ToCard(QStringLiteral("ROUND.K8R")).IsWritten());
    const QByteArray good = RouteTestReadAll(folder + QStringLiteral("/ROUND.K8R"));
    QByteArray badCheck = good;
    // Flips bits inside the header and leaves the check value alone, so the two no longer agree.
    badCheck[100] = char(badCheck[100] ^ 0x55);
    QByteArray other = good;
    K8routePutInt32(other, 12, 99);
    // The check value is renewed after the database number has changed; otherwise the file would
    // count as damaged and never reach the database comparison.
    K8routePutInt32(other, 508, RangeCrc16(other, 0, 508));
    // The same number under another name: another installation's first
    // database, or this one before a rename; the question decides.
    QByteArray renamed = good;
    // The 23 characters of the name and the 9 zeros fill all 32 bytes of the field, so nothing of
    // the previous name is left behind.
    HandMadeRouteFile::PutText(renamed, 16, QStringLiteral("Works before the rename\0\0\0\0\0\0\0\0\0"), 32);
    K8routePutInt32(renamed, 508, RangeCrc16(renamed, 0, 508));
    QByteArray noMark = good;
    // The check value is deliberately not renewed. The expected answer is NotRouteFile and not
    // DamagedHeader, which shows that the mark is looked at before the check value.
    K8routePutInt32(noMark, 160, 0);

    struct Case
    {
        const char *name;
        QByteArray bytes;
        RouteFileCheck check;
        const char *message; // "" for none
    };
    // Length decides as well. 100 bytes end before the mark at 160, so TINY is no route file; 200
    // bytes include the mark but not the whole header, so HALF is damaged. SHORT has a complete,
    // correct header, but its 612 bytes cannot hold the nine records it announces.
    const Case cases[] = {
        {"GOOD.K8R", good, RouteFileCheck::Valid, ""},
        {"lower.k8r", good, RouteFileCheck::Valid, ""},
        {"K9FILE.QMR", good, RouteFileCheck::NotRouteFile, "is not a VADIZO8 route file!"},
        {"NOTES.TXT", good, RouteFileCheck::NotRouteFile, "is not a VADIZO8 route file!"},
        {"NOMARK.K8R", noMark, RouteFileCheck::NotRouteFile, "is not a VADIZO8 route file!"},
        {"BADCRC.K8R", badCheck, RouteFileCheck::DamagedHeader, "Error opening file "},
        {"SHORT.K8R", good.left(512 + 100), RouteFileCheck::DamagedHeader, "Error opening file "},
        {"HALF.K8R", good.left(200), RouteFileCheck::DamagedHeader, "Error opening file "},
        {"TINY.K8R", good.left(100), RouteFileCheck::NotRouteFile, "is not a VADIZO8 route file!"},
        {"OTHER.K8R", other, RouteFileCheck::OtherDatabase, ""},
        {"RENAMED.K8R", renamed, RouteFileCheck::OtherDatabase, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(RouteTestWriteAll(path, c.bytes));
        const RouteFileValidation v = ValidateRouteFile(path, database, K8RouteFiles());
        EXPECT_EQ(v.Result, c.check);
        const QString message = RouteFileCheckMessage(v.Result, path, K8RouteFiles());
        // Valid and OtherDatabase carry no message. For both, the record count and length must be
        // filled in, since such a file can still be used.
        if (*c.message == '\0') {
            EXPECT_TRUE(message.isEmpty());
            EXPECT_EQ(v.RecordCount, 9);
            EXPECT_EQ(v.FileLength, good.size());
        } else {
            EXPECT_TRUE(message.contains(QLatin1String(c.message))) << message.toStdString();
            EXPECT_TRUE(message.contains(path));
        }
    }
    // A path without a file has an answer of its own, apart from the damaged ones.
    EXPECT_EQ(ValidateRouteFile(folder + QStringLiteral("/NONE.K8R"), database, K8RouteFiles()).Result,
              RouteFileCheck::Unreadable);
    // The card list shows the K8 files only, the damaged header among them.
    const auto listed = ListCardRouteFiles(folder, database, K8RouteFiles());
    ASSERT_TRUE(listed);
    QStringList names;
    for (const CardRouteFile &f : *listed)
        names << QStringLiteral("%1:%2").arg(f.Name).arg(f.Icon());
    // The number after each name is its icon: 1 for valid, 2 for damaged, 6 for another database.
    // The order ignores case, which puts lower.k8r between HALF and OTHER. Files with another
    // extension or without the mark are absent.
    EXPECT_EQ(names.join(u' '), QStringLiteral("BADCRC.K8R:2 GOOD.K8R:1 HALF.K8R:2 lower.k8r:1 OTHER.K8R:6 RENAMED.K8R:6 ROUND.K8R:1 SHORT.K8R:2"));
}

// Imports five measurements, one of them in a damaged record, and then imports the same file
// again. The second run must add no rows but still count the damage.
TEST_F(K8RouteFileTest, AMeasuredCardFileIsStoredOnceWithDamagedRecordsCounted)
{
    ASSERT_TRUE(ToCard(QStringLiteral("ROUND.K8R")).IsWritten());
    const QByteArray route = RouteTestReadAll(folder + QStringLiteral("/ROUND.K8R"));
    const qint32 t = DateToSeconds(kK8RouteMeasured);
    CollectorMeasurement h;
    h.Record = 1, h.Seconds = t, h.Value = 2.5f, h.BC = 1.25f, h.Speed = 24.8f;
    h.Spectrum = K8routeRamp(800, 0.1f), h.TimeSignal = K8routeRamp(256, 0.01f), h.Envelope = K8routeRamp(400, 0.02f);
    h.TimeStep = 0.5f, h.EnvelopeSpacing = 2.5f;
    h.Codes = {1, 3}, h.Note = QStringLiteral("Coupling guard \u00FCber-loose");
    CollectorMeasurement v;
    // Record 2 belongs to the direction called other; no row may appear for it once it is damaged.
    v.Record = 2, v.Seconds = t + 30, v.Value = 1.5f, v.Spectrum = K8routeRamp(800, 0.05f);
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = t + 120, temp.Value = 212;
    CollectorMeasurement rpm;
    rpm.Record = 7, rpm.Seconds = t + 180, rpm.Value = 1485;
    CollectorMeasurement oil;
    // The 300-character note has to reach the machine notes uncut, as checked further down.
    oil.Record = 8, oil.Seconds = t + 240, oil.Value = 3.25f, oil.Note = QString(300, QLatin1Char('n'));
    QByteArray measured = MeasureRouteFile(route, {h, v, temp, rpm, oil});
    // Record 2's bytes damaged after the collector wrote it.
    measured[2 * 512 + 20] = char(measured[2 * 512 + 20] ^ 0x20);
    const QString path = folder + QStringLiteral("/MEASURED.K8R");
    ASSERT_TRUE(RouteTestWriteAll(path, measured));
    ASSERT_EQ(ValidateRouteFile(path, database, K8RouteFiles()).Result, RouteFileCheck::Valid);

    RouteImportOptions options;
    // Supplies the names for the codes in the notes: code 3 must appear there as "Code 3".
    options.CodeName = [](qint32 code) { return QStringLiteral("Code %1").arg(code); };
    options.TransferDate = 46011.5;
    const RouteImportResult result = ImportRouteFile(db, path, 0, options);
    ASSERT_TRUE(result.Imported()) << result.Report.RefusedReason.toStdString();
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    EXPECT_EQ(s.TotalRecords, 9);
    EXPECT_EQ(s.MeasuredRecords, 5);
    // Both spectra are counted in the total; the one in the damaged record is counted as an error
    // instead of a transfer.
    EXPECT_EQ((std::vector<qint32>{s.Spectrum.Total, s.Spectrum.Transferred, s.Spectrum.Errors}),
              (std::vector<qint32>{2, 1, 1}));
    EXPECT_EQ(s.TimeSignal.Transferred, 1);
    EXPECT_EQ(s.Envelope.Transferred, 1);
    EXPECT_EQ(s.Temperature.Transferred, 1);
    EXPECT_EQ(s.Speed.Transferred, 1);
    EXPECT_EQ(s.ManualEntry.Transferred, 1);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {other}), 0);
    // The record holds 212 and the database gets 100: (212 - 32) * 5 / 9, Fahrenheit to Celsius.
    EXPECT_FLOAT_EQ(db.SelectValue(QStringLiteral("SELECT MEValue FROM MEData WHERE PointID = ?"), {temperature})
                        ->toFloat(),
                    100.0f);
    double day = kK8RouteMeasured;
    const auto notes = ReadMachineNotes(db, machine, day);
    ASSERT_TRUE(notes);
    const QString text = QString::fromLatin1(*notes);
    EXPECT_NE(text.indexOf(QStringLiteral("Code 3")), -1);
    EXPECT_NE(text.indexOf(QString(300, QLatin1Char('n'))), -1);

    // The rows as the database file holds them.
    QProcess sqlite;
    // this->path is the fixture's database; the plain name would mean the measured route file
    // declared above. The sqlite3 program must be on the search path, because waitForFinished
    // returns false when it could not start.
    sqlite.start(QStringLiteral("sqlite3"),
                 {this->path, QStringLiteral("SELECT (SELECT COUNT(*) FROM Data), (SELECT COUNT(*) FROM TimeSignalData), "
                                             "(SELECT COUNT(*) FROM EnvelopeData), (SELECT COUNT(*) FROM MEData);")});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    if (sqlite.exitCode() == 0) {
        // One row each for spectrum, time signal and envelope, and three manual values:
        // temperature, speed and oil.
        EXPECT_EQ(QString::fromLatin1(sqlite.readAllStandardOutput()).trimmed(), QStringLiteral("1|1|1|3"));
    }

    const qint64 rows = Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM MEData)"));
    // A repeated import still succeeds as a whole; it is the transferred total that drops to 0.
    ASSERT_TRUE(ImportRouteFile(db, path, 0, options).Imported());
    EXPECT_EQ(Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM MEData)")), rows);
    EXPECT_EQ(RouteUnloadStatistics.TransferredTotal(), 0);
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Errors, 1);
}

// A vibration record with a spectrum block of 8 bytes: one spectrum error,
// and its time signal and envelope are not read; the spectrum that is
// stored from a sound file holds its 800 lines and one zero byte.
TEST_F(K8RouteFileTest, ASpectrumBlockOfEightBytesEndsItsRecord)
{
    ASSERT_TRUE(ToCard(QStringLiteral("ROUND.K8R")).IsWritten());
    const QByteArray route = RouteTestReadAll(folder + QStringLiteral("/ROUND.K8R"));
    CollectorMeasurement h;
    h.Record = 1, h.Seconds = DateToSeconds(kK8RouteMeasured), h.Value = 2.5f;
    h.Spectrum = K8routeRamp(800, 0.1f), h.TimeSignal = K8routeRamp(256, 0.01f), h.Envelope = K8routeRamp(400, 0.02f);
    h.TimeStep = 0.5f, h.EnvelopeSpacing = 2.5f;
    const QByteArray sound = MeasureRouteFile(route, {h});
    QByteArray cut = sound;
    // Offset 332 of record 1 holds the size of its spectrum block. The record's check value is
    // renewed next, so that the block size is the only thing wrong with it.
    K8routePutInt32(cut, 512 + 332, 8);
    K8routePutInt32(cut, 512 + 508, RangeCrc16(cut, 512, 512 + 508));
    const QString path = folder + QStringLiteral("/MEASURED.K8R");
    ASSERT_TRUE(RouteTestWriteAll(path, cut));
    ASSERT_TRUE(ImportRouteFile(db, path, 0).Imported());
    const RouteUnloadStatisticsRecord &s = RouteUnloadStatistics;
    // The time signal and envelope report no errors, because reading stops at the spectrum.
    EXPECT_EQ((std::vector<qint32>{s.Spectrum.Errors, s.TimeSignal.Errors, s.Envelope.Errors}),
              (std::vector<qint32>{1, 0, 0}));
    EXPECT_EQ(s.TransferredTotal(), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT (SELECT COUNT(*) FROM Data) + (SELECT COUNT(*) FROM TimeSignalData) + "
                                   "(SELECT COUNT(*) FROM EnvelopeData)")),
              0);

    // The uncut file takes the same path, and the direction still has no stored row, so this
    // import is not a repeat.
    ASSERT_TRUE(RouteTestWriteAll(path, sound));
    ASSERT_TRUE(ImportRouteFile(db, path, 0).Imported());
    // s refers to the global statistics, so it now shows the second import.
    EXPECT_EQ(s.Spectrum.Transferred, 1);
    EXPECT_EQ(db.SelectValue(QStringLiteral("SELECT LENGTH(SpecData) FROM Data WHERE DirectionID = ?"), {direction})
                  ->toInt(),
              3201);
}

} // namespace
