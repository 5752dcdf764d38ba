/*
 * Exports the fixture's route into a scratch folder and compares the bytes, the report text and
 * the files left on disk with expected values. The fixture opens a measurement database and a
 * registry of inspection codes; a test may then add measurements, codes or damaged rows before it
 * calls the export with a list of route nodes. Results are read back through the route file
 * readers or at raw offsets. A refusal, decided before the target is touched, is told apart from a
 * failure of the file system. Card file names and the transfer report are checked without a
 * database.
 */
#include "database/manualentry.h"
#include "database/measurementwriters.h"
#include "instruments/k9/routeexport.h"
#include "k9routefixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives a text of its own, so a comparison can tell it from an empty
// file.
QByteArray K9routeexportReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The header without what changes from run to run: the program's version,
// the creation time and the header's check value over them.
QByteArray WithoutVersionAndTime(QByteArray bytes)
{
    bytes.replace(168, 6, QByteArray(6, '\0'));
    bytes.replace(176, 4, QByteArray(4, '\0'));
    bytes.replace(508, 4, QByteArray(4, '\0'));
    return bytes;
}

class K9RouteExport : public K9RouteDb
{
protected:
    void SetUp() override
    {
        // The base has to run first: it creates the points and axes whose keys AddMeasurements and
        // RouteNodes use.
        K9RouteDb::SetUp();
        OpenRegistry();
        folder = TestScratchFolder(QStringLiteral("export"));
        identity.RegisterID = 4711;
        identity.DatabaseName = QStringLiteral("Demo works");
        identity.RouteID = 12;
        identity.RouteName = QStringLiteral("Daily round");
        identity.Major = 6;
        identity.Minor = 2;
        identity.Revision = 17;
        identity.Created = DateToSeconds(46000.5);
    }

    // The other direction, two of the axes and the process point get nothing here, so the export
    // meets points with and without a stored measurement.
    void AddMeasurements()
    {
        MeasurementRecord s = Spectrum(45001.5, {1, 2, 3});
        s.TotalPeakV = 2.54f;
        ASSERT_TRUE(SaveSpectrumData(db, direction, s).IsWritten());
        MeasurementRecord a = Spectrum(45002.25, {4, 5, 6});
        ASSERT_TRUE(SaveSpectrumData(db, axes[1], a).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, temperature, 20, 45000.5, 45001).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, speed, 24.75f, 45000.5, 45001).IsWritten());
        ASSERT_TRUE(SaveManualValue(db, manual, 3.5f, 45000.5, 45001).IsWritten());
    }

    RouteExportResult Export(const QString &name, bool replace = false)
    {
        return ExportRouteFile(db, registry, RouteNodes(), DefaultRouteItemOptions(0), identity,
                               folder + QLatin1Char('/') + name, replace);
    }

    QString folder;
    RouteFileIdentity identity;
};

TEST_F(K9RouteExport, TheFixtureRouteGivesTheGoldenFile)
{
    AddMeasurements();
    const RouteExportResult r = Export(QStringLiteral("Daily.qmr"));
    ASSERT_TRUE(r.IsWritten()) << r.Report.toStdString();
    const QByteArray bytes = K9routeexportReadAll(folder + QStringLiteral("/Daily.qmr"));
    // One header block and nine records of 512 bytes, then four codes of 128: 5120 + 512 = 5632
    // bytes.
    ASSERT_EQ(bytes.size(), 10 * 512 + 4 * 128);

    const auto header = ReadRouteFileHeader(bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->Header.FileLength, bytes.size());
    // Twelve nodes go in; the one R node and the two P nodes give no record, which leaves nine.
    EXPECT_EQ(header->Header.RecordCount, 9);
    EXPECT_EQ(header->Header.CodeCount, 4);
    EXPECT_EQ(header->Header.CheckValue, header->ComputedCheckValue);
    // The code list has a check value of its own, taken from the end of record 9 at (9 + 1) * 512
    // = 5120 to the end of the file.
    EXPECT_EQ(header->Header.CodesCheckValue, RangeCrc16(bytes, 5120, bytes.size()));
    EXPECT_EQ(header->Header.Major, 6);
    EXPECT_EQ(header->Header.Created, DateToSeconds(46000.5));
    const auto codes = ReadRouteCodes(bytes, 9, 4);
    ASSERT_TRUE(codes);
    EXPECT_EQ((*codes)[3].CodeName, QStringLiteral("Bearing super-heated"));
    // Hides the fixture's array of the same name. RouteNodes lists the axes as 2, 0, 1, and the
    // file must hold them as 0, 1, 2.
    QStringList axes;
    for (qint32 i = 1; i <= 9; ++i) {
        const auto record = ReadRouteRecord(bytes, i);
        ASSERT_TRUE(record);
        EXPECT_FALSE(record->Damaged) << i;
        if (record->Kind == RouteRecordKind::TriaxialAxis)
            axes << QString::number(record->Axis);
    }
    EXPECT_EQ(axes.join(QLatin1Char(',')), QStringLiteral("0,1,2"));
    // The report opens with the execution time, which differs between runs, so parts of it are
    // compared and not the whole.
    EXPECT_NE(r.Report.indexOf(QStringLiteral("Route successfully loaded!")), -1);
    EXPECT_TRUE(r.Report.endsWith(QStringLiteral("Total record no. 9")));

    const QString golden = FixturePath(QStringLiteral("k9/daily-route.qmr"));
    // With this variable set the golden file is written anew first, and the comparison below then
    // reads that new copy; a normal run compares with the stored one.
    if (qEnvironmentVariableIsSet("ORVANTA_WRITE_GOLDEN")) {
        QDir().mkpath(QFileInfo(golden).absolutePath());
        WriteAll(golden, WithoutVersionAndTime(bytes));
    }
    EXPECT_EQ(WithoutVersionAndTime(bytes), K9routeexportReadAll(golden));
}

TEST_F(K9RouteExport, RefusedRoutesLeaveAnOldFileWhole)
{
    const QString path = folder + QStringLiteral("/Old.qmr");
    WriteAll(path, "old route");
    struct Case
    {
        const char *name;
        std::vector<RouteNodeEntry> nodes;
        const char *report;
    };
    // The first route has one excluded direction and a P node, which leaves no record; the second
    // leaves exactly one. Both are refused, each with its own text.
    const Case cases[] = {
        {"only excluded items", {{QLatin1Char('D'), direction, true}, {QLatin1Char('P'), point}},
         "The route not have any measuring point!\r\n\r\nRoute not transferred!\r\nPlease add direction!"},
        {"one record", {{QLatin1Char('D'), direction}},
         "This Route have only one measurement and can't be loaded!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Replacing is allowed here, so the refusal comes from the route itself and not from the
        // file already in place.
        const RouteExportResult r =
            ExportRouteFile(db, registry, c.nodes, DefaultRouteItemOptions(0), identity, path, true);
        EXPECT_FALSE(r.IsWritten());
        EXPECT_TRUE(r.Write.IsRefused());
        EXPECT_EQ(r.Report, QLatin1String(c.report));
        EXPECT_EQ(K9routeexportReadAll(path), QByteArray("old route"));
    }

    // Without leave to replace, the old file stays and the write is refused.
    const RouteExportResult kept = Export(QStringLiteral("Old.qmr"));
    EXPECT_TRUE(kept.Write.IsRefused());
    EXPECT_EQ(K9routeexportReadAll(path), QByteArray("old route"));
    const RouteExportResult replaced = Export(QStringLiteral("Old.qmr"), true);
    EXPECT_TRUE(replaced.IsWritten());
    // No measurements were added in this test, yet the size equals that of the golden route:
    // records have a fixed length whatever they hold.
    EXPECT_EQ(K9routeexportReadAll(path).size(), 10 * 512 + 4 * 128);
    // Hidden files are listed too, so a temporary file left beside the target would show.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Old.qmr")});
}

TEST_F(K9RouteExport, MoreCodesThanTheCollectorTakesAreRefusedWithAMessage)
{
    ASSERT_TRUE(registry.BeginTransaction());
    // The numbers 65 to 316 are 252 codes; with the four already in the registry that makes 256,
    // one more than the limit.
    for (int no = 65; no <= 316; ++no)
        ASSERT_TRUE(registry.Insert(QStringLiteral("Code"), {{QStringLiteral("CodeNo"), no},
                                                             {QStringLiteral("CodeName"), QStringLiteral("C%1").arg(no)}}));
    ASSERT_TRUE(registry.Commit());
    const RouteExportResult r = Export(QStringLiteral("Codes.qmr"));
    EXPECT_EQ(r.Assembly.Status, RouteAssemblyStatus::TooManyCodes);
    EXPECT_NE(r.Report.indexOf(QStringLiteral("at most 255 inspection codes; 256 are named")), -1);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Codes.qmr")));
}

TEST_F(K9RouteExport, AFolderThatCannotTakeTheFileIsAnErrorNotASuccess)
{
    // The subfolder does not exist and the export must not create it. This counts as failed, not
    // refused: the route is in order but the file cannot be written.
    const RouteExportResult r = ExportRouteFile(db, registry, RouteNodes(), DefaultRouteItemOptions(0), identity,
                                                folder + QStringLiteral("/missing/Daily.qmr"), true);
    EXPECT_TRUE(r.Write.IsFailed());
    EXPECT_TRUE(r.Report.startsWith(QStringLiteral("Error saving the route file!")));
    EXPECT_EQ(r.Report.indexOf(QStringLiteral("successfully")), -1);
}

TEST(K9RouteCardNames, RouteNamesBecomeShortCardNamesInsideTheRouteFolder)
{
    struct Case
    {
        const char *route;
        const char *file;
        bool adjusted;
    };
    // In these cases spaces, punctuation and the umlaut are dropped and the rest is put in upper
    // case. More than eight characters become the first five, a tilde and the last two:
    // PUMPSTATIONNORTH gives PUMPS~TH. The flag reports this shortening alone, so a dropped space
    // does not set it.
    const Case cases[] = {
        {"Line 1", "LINE1.QMR", false},
        {"Pump Station North", "PUMPS~TH.QMR", true},
        {"../../etc/x", "ETCX.QMR", false},
        {"a\\b:c*d?e", "ABCDE.QMR", false},
        {"12345678", "12345678.QMR", false},
        {"123456789", "12345~89.QMR", true},
        {"   ", "", false},
        {"..", "", false},
        {"Mühle 2", "MHLE2.QMR", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        // Starts as the opposite of the expected value, so a function that does not set it fails
        // the check.
        bool adjusted = !c.adjusted;
        const QString name = RouteCardFileName(QString::fromUtf8(c.route), &adjusted);
        EXPECT_EQ(name, QLatin1String(c.file));
        EXPECT_EQ(adjusted, c.adjusted);
        if (!name.isEmpty()) {
            EXPECT_TRUE(IsRouteCardFileName(name));
        }
    }
    for (const char *bad : {"../A.QMR", "TOOLONGNAME.QMR", "A.TXT", ".QMR", "A B.QMR", "a/b.qmr"})
        EXPECT_FALSE(IsRouteCardFileName(QLatin1String(bad))) << bad;
    EXPECT_TRUE(IsRouteCardFileName(QStringLiteral("line1.qmr")));
}

TEST(K9RouteReports, TheTransferReportSaysWhatWasWritten)
{
    EXPECT_EQ(RouteTransferReportText(1.25, 12, 0, false),
              QStringLiteral("Time of execution 1.25 seconds\r\nRoute successfully loaded!\r\n\r\nTotal record no. 12"));
    EXPECT_EQ(RouteTransferReportText(0.5, 3, 1, false),
              QStringLiteral("Time of execution 0.50 seconds\r\nRoute loaded with errors!\r\n\r\nTotal record no. 3\r\n"
                             "1 bad records in this route"));
    EXPECT_TRUE(RouteTransferReportText(0, 3, 0, true).endsWith(QStringLiteral("File name too long. Automatically adjusted!")));
}

} // namespace

TEST_F(K9RouteExport, AZeroSensitivityAndAManualPointWithoutItsRowAreWrittenAsStored)
{
    // A transducer sensitivity of 0 goes as 0; the manual-entry point whose
    // row is gone keeps its record, the records after it their numbers.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_TransSensitivity = 0 WHERE DirectionID = ?"),
                           {direction}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_TransSensitivity = 2.5 WHERE DirectionID = ?"),
                           {other}));
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Point WHERE PointID = ?"), {manual}));
    const std::vector<RouteNodeEntry> nodes = {{QLatin1Char('D'), direction},
                                               {QLatin1Char('D'), other},
                                               {QLatin1Char('H'), manual},
                                               {QLatin1Char('T'), temperature},
                                               {QLatin1Char('H'), process}};
    const QString path = folder + QStringLiteral("/Gone.qmr");
    const RouteExportResult r =
        ExportRouteFile(db, registry, nodes, DefaultRouteItemOptions(0), identity, path, true);
    ASSERT_TRUE(r.IsWritten()) << r.Report.toStdString();
    const QByteArray bytes = K9routeexportReadAll(path);
    // The reads below go through constData, which checks no bounds, so the header and five records
    // must be there: 6 * 512 = 3072 bytes.
    ASSERT_GE(bytes.size(), 6 * 512);
    const auto int32At = [&](qsizetype at) { return qFromLittleEndian<qint32>(bytes.constData() + at); };
    const auto singleAt = [&](qsizetype at) { return qFromLittleEndian<float>(bytes.constData() + at); };
    // Texts of `width` characters of two bytes each, low byte first.
    const auto textAt = [&](qsizetype at, int width) {
        QString text;
        for (int k = 0; k < width; ++k)
            text += QChar(qFromLittleEndian<quint16>(bytes.constData() + at + 2 * k));
        return text;
    };
    EXPECT_EQ(int32At(148), 5); // the header's record count
    // Record i starts at 512 * i and holds its own number in its first four bytes, so a skipped
    // record would show as a gap or a shift.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(int32At(512 * i), i) << "record " << i;
    EXPECT_EQ(singleAt(512 + 224), 0.0f);
    EXPECT_EQ(singleAt(2 * 512 + 224), 2.5f);
    const qsizetype gone = 3 * 512;
    EXPECT_EQ(quint8(bytes[gone + 216]), 0);   // kind
    EXPECT_EQ(quint8(bytes[gone + 220]), 0);   // unit code
    EXPECT_EQ(textAt(gone + 356, 16).trimmed().remove(QChar(0)), QString()); // unit text
    EXPECT_EQ(textAt(gone + 172, 18), QStringLiteral("Use Process cable "));
    EXPECT_EQ(textAt(gone + 128, 20).trimmed().remove(QChar(0)), QString()); // no point name
    EXPECT_EQ(int32At(gone + 168), manual);
    EXPECT_EQ(quint8(bytes[4 * 512 + 216]), 1); // the temperature after it
    EXPECT_EQ(quint8(bytes[5 * 512 + 216]), 4); // the process point
}
