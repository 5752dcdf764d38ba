/*
 * Drives the route viewer over generated files and reads back its labels, pictures and buttons.
 * Measured writes a K8 or K9 route into the fixture's folder, adds measurements to records 1 and 8
 * and damages record 2. The first tests load the form directly by setting the file name and then
 * calling Form_Load. The later ones open it modally, where a timer queued beforehand must do the
 * checks and close the window, or start it from the K9 card window through the RouteFileViewer
 * service.
 */
#include "common/capabilities.h"
#include "database/currentdatabase.h"
#include "database/manualentry.h"
#include "instruments/k8/route/k8routefiles.h"
#include "instruments/k8/route/ui/frmRouteShow.h"
#include "instruments/k9/routeexport.h"
#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"
#include "foldervolumes.h"
#include "k9routefixture.h"
#include "routecollector.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The day number for 19-12-2025 with .375 of a day, 09:00, which is the date text expected in the
// viewer.
constexpr double kK8RouteShowMeasured = 46010.375;

// Takes the viewer's place and only notes the paths, so a click on the info button can be checked
// without a modal window holding up the test.
class K8RouteShowRecorder final : public RouteFileViewer
{
public:
    void ShowRouteFile(const QString &path, QObject *owner) override
    {
        shown << path;
        Q_UNUSED(owner);
    }
    QStringList shown;
};

// A K8 and a K9 file of the fixture route, measured and with one record
// damaged.
class K8RouteShow : public K9RouteDb
{
protected:
    // The database name is longer than its field on purpose. The viewer shows at most 31
    // characters; the 31st here is a space, so the trimmed label reads "A database name that fills
    // the".
    void SetUp() override
    {
        K9RouteDb::SetUp();
        OpenRegistry();
        folder = TestScratchFolder(QStringLiteral("routeshow"));
        identity.RegisterID = 4711;
        identity.DatabaseName = QStringLiteral("A database name that fills the whole field of 32");
        identity.RouteID = 3;
        identity.RouteName = QStringLiteral("Morning round");
        ASSERT_TRUE(SaveManualValue(db, manual, 3.5f, 45000.5, 45001).IsWritten());
    }

    // Writes the route, measures it in memory and overwrites the file with the result. It uses
    // EXPECT because it returns a value, and ASSERT works only in functions returning void. folder
    // is read at each call, so a test can redirect the output by changing it first.
    QString Measured(const QString &name, bool k8)
    {
        const QString path = folder + QLatin1Char('/') + name;
        const RouteExportResult r = k8 ? TransferROUTE2VADIZO8(db, registry, RouteNodes(), 0, identity,
                                                                K8RouteTarget::AtPath(path, true))
                                       : ExportRouteFile(db, registry, RouteNodes(), DefaultRouteItemOptions(0),
                                                         identity, path, true);
        EXPECT_TRUE(r.IsWritten()) << r.Report.toStdString();
        CollectorMeasurement h;
        h.Record = 1, h.Seconds = DateToSeconds(kK8RouteShowMeasured), h.Value = 2.5f, h.BC = 1.25f,
        h.Speed = 24.8f;
        CollectorMeasurement oil;
        oil.Record = 8, oil.Seconds = DateToSeconds(kK8RouteShowMeasured) + 60, oil.Value = 3.25f;
        QByteArray bytes = MeasureRouteFile(RouteTestReadAll(path), {h, oil});
        // The record's check value stays as it was and no longer matches. Record 2 has no
        // measurement, so the viewer's measured count remains 2.
        bytes[2 * 512 + 30] = char(bytes[2 * 512 + 30] ^ 0x11); // record 2 damaged
        EXPECT_TRUE(RouteTestWriteAll(path, bytes));
        return path;
    }

    QString folder;
    RouteFileIdentity identity;
};

TEST_F(K8RouteShow, K8AndK9FilesShowTheirRecordsAndTheDamagedOne)
{
    // Both formats must look the same in the viewer, so one set of expectations serves for both.
    for (bool k8 : {true, false}) {
        SCOPED_TRACE(k8 ? "K8" : "K9");
        frmRouteShow w;
        // The name must be set before Form_Load, which reads the file and shows record 1.
        w.setRouteFileName(Measured(k8 ? QStringLiteral("ROUND.K8R") : QStringLiteral("ROUND.QMR"), k8));
        w.Form_Load();
        EXPECT_EQ(w.lblDatabase->text(), identity.DatabaseName.left(31).trimmed());
        EXPECT_EQ(w.lblRecords->text(), QStringLiteral("9"));
        EXPECT_EQ(w.lblMeasured->text(), QStringLiteral("2"));
        EXPECT_EQ(w.lblTransfered->text(), QStringLiteral("NO"));
        EXPECT_EQ(w.lblRouteName->text(), QStringLiteral("Morning round (Record No: 1)"));
        EXPECT_EQ(w.lblRouteThree->text(), QStringLiteral("Plant A\\Pump 1\\Motor DE/H"));
        EXPECT_EQ(w.lblDate->text(), QStringLiteral("19-12-2025 09:00:00"));
        EXPECT_EQ(w.lblValueV->text(), QStringLiteral("2.50"));
        EXPECT_EQ(w.MeasuredPicture(), 8);
        EXPECT_FALSE(w.cmdPrev->isEnabled());
        EXPECT_TRUE(w.cmdNext->isEnabled());

        // A damaged record is still a stop on the way. Its fields are emptied, so the value of
        // record 1 does not remain on screen.
        w.cmdNext_Click();
        EXPECT_EQ(w.lblRouteThree->text(), QStringLiteral("Wrong record - Bad CRC!"));
        EXPECT_EQ(w.KindPicture(), 9);
        EXPECT_TRUE(w.lblValueV->text().isEmpty());
        EXPECT_TRUE(w.cmdPrev->isEnabled());

        while (w.CurrentRecord() < 8)
            w.cmdNext_Click();
        // The manual-entry point: its unit text from where the writers put it.
        EXPECT_EQ(w.lblUnit->text(), QStringLiteral("litres of oil h"));
        EXPECT_EQ(w.KindPicture(), 5);
        EXPECT_EQ(w.lblValueV->text(), QStringLiteral("3.25"));
        // Back to record 7, the speed point, which was never measured: picture 7 instead of 8, and
        // a text in place of the date.
        w.cmdPrev_Click();
        EXPECT_EQ(w.lblUnit->text(), QStringLiteral("RPM"));
        EXPECT_EQ(w.lblDate->text(), QStringLiteral("(Un-measured)"));
        EXPECT_EQ(w.MeasuredPicture(), 7);
        // From record 7 the clicks lead to 8 and 9; the third must not go past the end.
        w.cmdNext_Click();
        w.cmdNext_Click();
        w.cmdNext_Click();
        EXPECT_EQ(w.CurrentRecord(), 9);
        EXPECT_FALSE(w.cmdNext->isEnabled());
    }
}

TEST_F(K8RouteShow, AHeaderThatPromisesMoreRecordsReachesOnlyThoseInTheFile)
{
    const QString path = Measured(QStringLiteral("CUT.K8R"), true);
    // 2148 bytes hold the header, records 1 to 3 and the first 100 bytes of record 4. The label
    // still shows the header's 9, but only the 3 complete records can be reached.
    EXPECT_TRUE(RouteTestWriteAll(path, RouteTestReadAll(path).left(4 * 512 + 100)));
    frmRouteShow w;
    w.setRouteFileName(path);
    w.Form_Load();
    EXPECT_EQ(w.lblRecords->text(), QStringLiteral("9"));
    EXPECT_EQ(w.RecordTotal(), 3);
    // More clicks than there are records, so that running past the last one would show.
    for (int i = 0; i < 5; ++i)
        w.cmdNext_Click();
    EXPECT_EQ(w.CurrentRecord(), 3);

    frmRouteShow missing;
    missing.setRouteFileName(folder + QStringLiteral("/NONE.K8R"));
    missing.Form_Load();
    EXPECT_TRUE(missing.lblRouteName->text().contains(QStringLiteral("cannot be read")));
    EXPECT_FALSE(missing.cmdNext->isEnabled());
}

TEST_F(K8RouteShow, WithASingleRecordNextStaysEnabledUntilItsFirstClick)
{
    HandMadeRouteFile single;
    single.Records = 1;
    const QString path = folder + QStringLiteral("/ONE.QMR");
    ASSERT_TRUE(RouteTestWriteAll(path, single.Bytes()));
    // As the card windows open it: modal, on the file.
    bool nextAtOpening = false, nextAfterClick = true, seen = false;
    qint32 recordAfterClick = 0;
    QString title;
    // Has to be queued before the viewer opens, because the modal call below does not return until
    // the window closes. It runs inside that window's event loop, and reject() is what lets the
    // test continue.
    QTimer::singleShot(0, [&] {
        auto *viewer = qobject_cast<frmRouteShow *>(QApplication::activeModalWidget());
        if (viewer == nullptr)
            return;
        seen = true;
        title = viewer->lblRouteName->text();
        nextAtOpening = viewer->cmdNext->isEnabled();
        QTest::mouseClick(viewer->cmdNext, Qt::LeftButton);
        nextAfterClick = viewer->cmdNext->isEnabled();
        recordAfterClick = viewer->CurrentRecord();
        viewer->reject();
    });
    ShowRouteFileInformation(path, nullptr);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("Hand made (Record No: 1)"));
    EXPECT_TRUE(nextAtOpening);
    EXPECT_FALSE(nextAfterClick);
    EXPECT_EQ(recordAfterClick, 1);
}

TEST_F(K8RouteShow, TheK9CardWindowsInfoOpensTheViewer)
{
    // The card window works on the global connections, not on the fixture's own, so both are
    // opened on the fixture's files and closed again at the end.
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registry.FilePath()));
    FolderVolumes volumes;
    // Presents an ordinary folder as a removable volume. The returned root already ends in a
    // separator, which is why "Route" is appended directly below.
    const QString root = volumes.Add(TestScratchFolder(QStringLiteral("k9card")) + QStringLiteral("/VOVIZE9"),
                                     DriveTypeCode::Removable, QStringLiteral("VOVIZE9"));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Route")));
    // Redirects Measured, so the route lands where the card window looks for it.
    folder = root + QStringLiteral("Route");
    Measured(QStringLiteral("ROUND.QMR"), false);

    {
        frmVOVIZE9TransferRoute w(nullptr, volumes);
        w.Load();
        EXPECT_FALSE(w.cmdFileInfo->isEnabled()); // no viewer provided
    }
    K8RouteShowRecorder recorder;
    // Provided before the second window is loaded; the first has just shown that the info button
    // stays disabled without a viewer.
    ProvideService<RouteFileViewer>(&recorder);
    {
        frmVOVIZE9TransferRoute w(nullptr, volumes);
        QStringList messages;
        // Replaces the message box before Load, so every message from loading onwards is collected
        // and none waits for a user.
        w.ShowMessage = [&messages](const QString &m) { messages << m; };
        w.Load();
        ASSERT_TRUE(w.cmdFileInfo->isEnabled());
        w.cmdFileInfo->click();
        // Checked first: the damaged record is reported, then the viewer opens.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].endsWith(QStringLiteral("has 1  wrong record(s)"))) << messages[0].toStdString();
        EXPECT_EQ(recorder.shown, QStringList{folder + QStringLiteral("/ROUND.QMR")});
    }
    // The service refers to a local object, so it must be withdrawn before the recorder goes out
    // of scope.
    WithdrawService<RouteFileViewer>(&recorder);

    // The window's own service opens the viewer modally on that file.
    ProvideRouteFileViewer();
    QString shownPath;
    // Queued first for the same reason as in the single-record test. shownPath stays empty if no
    // viewer comes up.
    QTimer::singleShot(0, [&shownPath] {
        if (auto *viewer = qobject_cast<frmRouteShow *>(QApplication::activeModalWidget())) {
            shownPath = viewer->RouteFileName();
            viewer->reject();
        }
    });
    TheService<RouteFileViewer>()->ShowRouteFile(folder + QStringLiteral("/ROUND.QMR"), nullptr);
    EXPECT_EQ(shownPath, folder + QStringLiteral("/ROUND.QMR"));
    // Clears the service, which would otherwise outlast this test and enable the info button in
    // windows that expect no viewer.
    ProvideService<RouteFileViewer>(nullptr);
    CurrentDatabase.Connection->Close();
    CurrentDatabase.SettingsDatabase->Close();
}

} // namespace
