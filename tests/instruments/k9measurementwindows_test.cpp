/*
 * Drives the transfer windows and the balancing report window against a scratch SQLite database
 * and generated measurement files, then checks window state, stored rows and user settings. The
 * fixture opens the database file a second time as the program's current database, so a window
 * writes through one connection and the test counts rows through the other. Cards are folders
 * registered as removable volumes, and they have to be registered before a card window loads. User
 * actions are played by setting a control and emitting its signal, and the windows' questions,
 * messages and dialogs go to callbacks or fakes set beforehand. Some tests also install
 * process-wide services or a window opener that point to local objects, and these are taken out
 * again at the end of the test.
 */
#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/usersettings.h"
#include "common/ui/frmDriveInfo.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/ui/hierarchytreewidget.h"
#include "foldervolumes.h"
#include "instruments/k8/ui/frmK8MeasurementInfo.h"
#include "instruments/k9/k9balancing.h"
#include "instruments/k9/ui/frmK8BalancingReport.h"
#include "instruments/k9/ui/frmVOVIZE9_OFF_ROUTE_FROM_QM.h"
#include "instruments/k9/ui/k9commands.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "common/windowopener.h"
#include "common/ui/windowregistry.h"
#include "measurementfilegenerator.h"
#include "reports/reportdocument.h"
#include "tests/database/measurement_fixture.h"
#include "windowbox.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The K9 windows: the card window and the measurement files window on the
// shared transfer windows, and the balancing report window.

namespace {

// Takes the place of report printing in the card window, so that a transfer in a test can ask for
// a report without printing. It keeps the date of each request and drops the other two arguments.
class NoReports : public TransferReports
{
public:
    void PrintTransferReport(quint8, double transDate, qint32) override { dates << transDate; }
    QList<double> dates;
};

// Shares one set of volumes, reports and logs between the helpers below. The callbacks given to a
// window capture this fixture, so a window must not outlive it; the tests keep their windows as
// locals, which end before the fixture does.
class K9MeasurementWindows : public MeasurementDb
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because it provides the path and the database that
        // the next lines use.
        MeasurementDb::SetUp();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        // Adds a third direction beside the base fixture's direction and other. The triaxial test
        // needs three, and it addresses them as direction, direction + 1 and direction + 2, so
        // their IDs have to follow one another.
        third = AddDirection(QStringLiteral("A"));
    }
    void TearDown() override
    {
        // The shared measurement window is unloaded while the current connection is still open,
        // and that connection is closed before the base fixture clears up its database.
        frmK8MeasurementInfo::UnloadShared();
        CurrentDatabase.Connection->Close();
        MeasurementDb::TearDown();
    }

    // Builds a K9 card window with its outside effects redirected, loads it and hands it to the
    // caller. Register the volumes first: the window looks for its card while loading, and a card
    // added later would not be the one in CardDrive.
    std::unique_ptr<frmVOVIZE9_OFF_ROUTE_FROM_QM> OpenCard()
    {
        auto w = std::make_unique<frmVOVIZE9_OFF_ROUTE_FROM_QM>(nullptr, volumes);
        // The unique_ptr owns the window. If close() deleted it as well, it would be destroyed
        // twice.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // The comma expression logs the call and then returns true, so the window sees an alarm
        // update that succeeded.
        w->Alarms.UpdateAlarmsStatus = [this] { return protocol << QStringLiteral("update"), true; };
        w->Alarms.StoreAlarmStatus = [this] { protocol << QStringLiteral("store"); };
        w->Alarms.MarkAlarmStatusStale = [this] { protocol << QStringLiteral("stale"); };
        w->Alarms.RefreshAlarmStatusBand = [this] { protocol << QStringLiteral("band"); };
        w->Reports = &reports;
        w->AskYesNo = [](const QString &) { return true; };
        w->ShowMessage = [this](const QString &m) { messages << m; };
        w->Load();
        return w;
    }

    // Clicks through the tree one key at a time, so that a parent has handled its click before its
    // child is looked up. A key that is not found is skipped without failing, and the result is
    // null only if the last key is missing or there are no steps. Callers that ignore the result
    // rely on a later check, such as the Transfer button being enabled.
    QTreeWidgetItem *Select(QTreeWidget *tree, const QStringList &steps)
    {
        QTreeWidgetItem *node = nullptr;
        for (const QString &step : steps) {
            node = FindTreeNode(tree, step);
            if (node == nullptr)
                continue;
            tree->setCurrentItem(node);
            // Setting the current item does not emit itemClicked, so the click the window listens
            // for is sent by hand.
            emit tree->itemClicked(node, 0);
        }
        return node;
    }
    // Gives the keys from plant to point and then the given key. A node key is a letter followed
    // by the database ID, so direction 7 would be reached through its plant, machine and point and
    // then D7.
    QStringList PathTo(const QString &key)
    {
        return {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine),
                QStringLiteral("P%1").arg(point), key};
    }
    // Selects a file row and sends its click. A failed ASSERT leaves this helper but not the test
    // that called it, so the test goes on with the old selection.
    void Row(K8FileTransferWindow &w, int index)
    {
        QTreeWidgetItem *row = w.ListView1->topLevelItem(index);
        ASSERT_NE(row, nullptr);
        w.ListView1->setCurrentItem(row);
        emit w.ListView1->itemClicked(row, 0);
    }

    // The user's choice of a kind of files (0 spectra, 1 envelopes, 2 coast
    // downs), of its one listed file and of the fixture's direction, and a
    // click on Transfer that shows no message.
    void TransferTheOnlyFile(K8FileTransferWindow &w, int kind)
    {
        w.Combo2->setCurrentIndex(kind);
        // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the signal
        // is sent here to make the window list the new kind.
        emit w.Combo2->activated(kind);
        ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
        Row(w, 0);
        Select(w.tvTreeView, PathTo(QStringLiteral("D%1").arg(direction)));
        ASSERT_TRUE(w.cmdTransfer->isEnabled());
        w.cmdTransfer->click();
        // The message list is not cleared between calls, so a message from an earlier step of the
        // same test fails here too.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    }

    FolderVolumes volumes;
    NoReports reports;
    QStringList protocol, messages;
    qint32 third = 0;
};

// A file with two channels fills two rows, each sent to its own direction. With automatic deletion
// on, the file has to survive the first transfer and go after the second; deleting it too early
// would lose the channel not yet stored.
TEST_F(K9MeasurementWindows, TheK9CardIsFoundByItsLabelAndAutoDeleteWaitsForBothChannels)
{
    // A K8 card is registered ahead of the K9 card, so a window that took the first removable
    // drive would pick the wrong one.
    volumes.Add(TestScratchFolder(QStringLiteral("k8card")), DriveTypeCode::Removable, QStringLiteral("VADIZO8"), 1);
    const QString card =
        volumes.Add(TestScratchFolder(QStringLiteral("k9card")), DriveTypeCode::Removable, QStringLiteral("VOVIZE9"), 2);
    // The folder name is joined on without a separator, so the card path has to end in one. The
    // folder is written in capitals here and as "Spectra" in the triaxial test, and the window has
    // to find both.
    const QString file = WriteGeneratedFile(card + QStringLiteral("SPECTRA"), QStringLiteral("two.QM1"),
                                            BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 2)));
    auto w = OpenCard();
    EXPECT_EQ(w->CardDrive, card);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("VOVIZE9 off-route measurements transfer"));
    EXPECT_EQ(w->Label1->text(), QStringLiteral("K9"));
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    // The list shows the file name in capitals and without its extension: two.QM1 becomes TWO.
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(K8FileTransferWindow::ColName), QStringLiteral("TWO"));

    w->ckAutoDelete->setChecked(true);
    Row(*w, 0);
    Select(w->tvTreeView, PathTo(QStringLiteral("D%1").arg(direction)));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    // One of the two channels is stored by now, so the file must still be there for the other.
    EXPECT_TRUE(QFile::exists(file));
    Row(*w, 1);
    Select(w->tvTreeView, PathTo(QStringLiteral("D%1").arg(other)));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);

    w->move(300, 150);
    w->close();
    // Window places are stored at 15 units a pixel, so 300 pixels from the left become 300 * 15 =
    // 4500.
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::K9CardWindowLeft), 4500.0);
    // The whole log is compared, so both order and number count: two transfers and a close leave
    // one stale and one band entry, and no update or store.
    EXPECT_EQ(protocol, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
}

// A triaxial file dropped on any direction of a triaxial group goes to the
// group's first direction as the database numbers it.
TEST_F(K9MeasurementWindows, ATriaxialFileGoesToTheGroupOfTheChosenDirection)
{
    // Makes the three directions one triaxial group numbered 0, 1 and 2. This has to happen before
    // the window loads and reads its tree.
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET Triaxial = 1, TriaxialNo = ? WHERE DirectionID = ?"),
                               {n, direction + n}));
    const QString card =
        volumes.Add(TestScratchFolder(QStringLiteral("k9card")), DriveTypeCode::Removable, QStringLiteral("VOVIZE9"), 2);
    WriteGeneratedFile(card + QStringLiteral("Spectra"), QStringLiteral("tri.QM1"),
                       BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 3)));
    auto w = OpenCard();
    Row(*w, 0);
    // The last direction of the group is chosen on purpose. A transfer that started at the clicked
    // direction would have no place for the other two channels, whereas one that starts at the
    // group's first gives each direction one row.
    Select(w->tvTreeView, PathTo(QStringLiteral("D%1").arg(third)));
    ASSERT_TRUE(w->cmdTransfer->isEnabled());
    w->cmdTransfer->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    for (const qint32 d : {direction, other, third})
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {d}), 1) << d;
}

// The K9 card window stores its files by the K9's rules: an envelope gets
// TotalRMSD 2, and a file without a measured speed FlagLong 0.
TEST_F(K9MeasurementWindows, TheCardWindowStoresAnEnvelopeByTheK9sRules)
{
    const QString card =
        volumes.Add(TestScratchFolder(QStringLiteral("k9card")), DriveTypeCode::Removable, QStringLiteral("VOVIZE9"), 2);
    GeneratedFile g = EnvelopeFile(CollectorFamily::K9, 1, 16);
    // Zero is the file's way of having no measured speed, which is what should lead to FlagLong 0
    // below.
    g.MeasSpeed = 0;
    WriteGeneratedFile(card + QStringLiteral("Envelope"), QStringLiteral("env.QM2"), BuildMeasurementFile(g));
    auto w = OpenCard();
    TransferTheOnlyFile(*w, 1); // the user's choice of "Evelope"
    const auto row = db.Select(QStringLiteral("SELECT TotalRMSD, FlagLong, Unit FROM EnvelopeData WHERE DirectionID = ?"),
                               {direction});
    // The query result is tested before its count, and exactly one row is required before the
    // columns are read by index.
    ASSERT_TRUE(row && row->Count() == 1);
    EXPECT_FLOAT_EQ(row->rows[0][0].toFloat(), 2.0f);
    EXPECT_EQ(row->rows[0][1].toInt(), 0);
    EXPECT_EQ(row->rows[0][2].toString(), QStringLiteral("gEN"));
}

// Rows stored from the K9 card name their direction's point; an envelope of
// version 102 whose filter corners name no known band leaves UnitCode alone.
TEST_F(K9MeasurementWindows, CardRowsNameTheirPointAndUnknownFilterCornersWriteNoUnitCode)
{
    const QString card =
        volumes.Add(TestScratchFolder(QStringLiteral("k9card")), DriveTypeCode::Removable, QStringLiteral("VOVIZE9"), 2);
    // Header offsets: 8 FileVersion, 275 FilterCode, 352 and 360 the band's corners.
    QByteArray envelope = BuildMeasurementFile(EnvelopeFile(CollectorFamily::K9, 1, 16));
    // The finished bytes are changed in place. The filter code is set to 7 so that it differs from
    // the column's default: if the code were copied to UnitCode, the check would read 7 instead of
    // 0.
    PatchInt32(envelope, 8, 102);
    PatchByte(envelope, 275, 7);
    PatchSingle(envelope, 352, 1000.0f);
    PatchSingle(envelope, 360, 2000.0f);
    WriteGeneratedFile(card + QStringLiteral("Envelope"), QStringLiteral("env.QM2"), envelope);
    WriteGeneratedFile(card + QStringLiteral("Coast"), QStringLiteral("run.QM3"),
                       BuildMeasurementFile(CoastDownFile(CollectorFamily::K9, 1)));
    auto w = OpenCard();
    // The envelope and the coast down lie in different folders, so each kind lists exactly one
    // file, as the helper requires. The trace tells which kind a failure inside the helper belongs
    // to.
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        TransferTheOnlyFile(*w, kind);
    }
    const auto stored = db.Select(QStringLiteral("SELECT PointID, UnitCode FROM EnvelopeData WHERE DirectionID = ?"),
                                  {direction});
    ASSERT_TRUE(stored && stored->Count() == 1);
    EXPECT_EQ(stored->rows[0][0].toInt(), point);
    EXPECT_EQ(stored->rows[0][1].toInt(), 0); // the column's default, not the filter code 7
    // The coast down is looked for in Data with FlagByte 1, while the envelope was found in
    // EnvelopeData above. Asking for the point in the same query shows that this row names it as
    // well.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ? AND FlagByte = 1 AND PointID = ?"),
                    {direction, point}),
              1);
}

// Picks 130 files, three above the limit. The window has to keep 127 of them and say so in a
// single message instead of refusing the whole pick.
TEST_F(K9MeasurementWindows, TheFilesWindowListsAtMost127FilesOfAPick)
{
    const QString folder = TestScratchFolder(QStringLiteral("picked"));
    PickingDialogs dialogs;
    const QByteArray bytes = BuildMeasurementFile(SpectraFile(CollectorFamily::K9, 1));
    // The number is padded to three digits, giving e000.QM1 to e129.QM1, so the 130 names are
    // distinct and sort in the order they were made.
    for (int i = 0; i < 130; ++i)
        dialogs.Files << WriteGeneratedFile(folder, QStringLiteral("e%1.QM1").arg(i, 3, 10, QLatin1Char('0')), bytes);
    frmVOVIZE9measFromFile w;
    // The window lives on the stack, so it must not delete itself when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // The fake dialogs answer the pick with the files listed above and record what was asked. They
    // have to be in place before Add is clicked, or a real file dialog would wait for a user.
    w.Dialogs = &dialogs;
    w.ShowMessage = [this](const QString &m) { messages << m; };
    w.Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Measurements Transfer"));
    w.cmdAdd->click();
    EXPECT_EQ(w.PickedFiles.size(), 127);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("127")));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::K9MeasurementFolder), QDir(folder).absolutePath());
    // Calling first() on an empty list is not allowed, so the test stops here if no dialog was
    // asked for.
    ASSERT_FALSE(dialogs.Requests.isEmpty());
    EXPECT_TRUE(dialogs.Requests.first().Title.contains(QStringLiteral("K9"))) << dialogs.Requests.first().Title.toStdString();
}

// The K8 and K9 measurement-files windows, opened by their tools: the frame
// is centred in the main window's client area at the first opening, its
// place is stored at the close and taken again at the next opening.
TEST_F(K9MeasurementWindows, TheFilesWindowsOpenCentredAndKeepTheirFramesPlace)
{
    // The commands are registered first, because RunCommand below finds them by name.
    RegisterK8Commands();
    RegisterK9MeasurementCommands();
    struct Case
    {
        const char *command;
        NumberKey left, top;
    };
    const Case cases[] = {
        {"ShowOffRouteFromFileK8", UserKey::K8FilesWindowLeft, UserKey::K8FilesWindowTop},
        {"ShowOffRouteFromFile", UserKey::K9FilesWindowLeft, UserKey::K9FilesWindowTop},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // Each case gets its own main window, and both openings of a case happen in it. The place
        // can therefore only be carried over by the settings, as the first window is unloaded in
        // between.
        MdiWindowOpener main;
        ASSERT_TRUE(RunCommand(QString::fromLatin1(c.command)));
        auto *w = qobject_cast<QWidget *>(main.ActiveChildWindow());
        ASSERT_NE(w, nullptr);
        QMdiSubWindow *frame = MdiWindowOpener::FrameOf(w);
        ASSERT_NE(frame, nullptr);
        const QSize area = main.Area->viewport()->size();
        // The halves are integer divisions, so with an odd difference the frame stands half a
        // pixel to the left or above the true centre.
        EXPECT_EQ(frame->pos(), QPoint((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 2));
        frame->move(90, 45);
        // The place is written at the close, so the settings are read after unloading: 90 * 15 =
        // 1350 and 45 * 15 = 675.
        ASSERT_TRUE(UnloadWindow(w));
        EXPECT_EQ(UserSettings::Instance().Get(c.left), 1350.0);
        EXPECT_EQ(UserSettings::Instance().Get(c.top), 675.0);

        ASSERT_TRUE(RunCommand(QString::fromLatin1(c.command)));
        auto *again = qobject_cast<QWidget *>(main.ActiveChildWindow());
        ASSERT_NE(again, nullptr);
        ASSERT_NE(again, w);
        // A stored place now exists and wins over centring. Stored units are turned back into
        // pixels: 1350 / 15 = 90 and 675 / 15 = 45.
        EXPECT_EQ(MdiWindowOpener::FrameOf(again)->pos(), QPoint(90, 45));
        ASSERT_TRUE(UnloadWindow(again));
        QApplication::processEvents();
    }
}

// The main window as the card window's pictures reach it.
class K9PicturesOpener : public QuietWindowOpener
{
public:
    // Counts the call instead of opening a window, so the click can be checked without a dialog to
    // close.
    void ShowAbout() override { ++aboutShown; }
    int aboutShown = 0;
};

TEST_F(K9MeasurementWindows, TheCardWindowsPicturesShowTheAboutWindowAndTheDrive)
{
    const QString card =
        volumes.Add(TestScratchFolder(QStringLiteral("k9card")), DriveTypeCode::Removable, QStringLiteral("VOVIZE9"));
    K9PicturesOpener opener;
    // The opener is a process-wide pointer to a local object. It is set before the window is made
    // and reset to null before the object goes out of scope.
    SetWindowOpener(&opener);
    const InstalledIconTheme theme;
    auto w = OpenCard();
    w->show();
    // Visibility and mouse clicks need a window that is really on the screen, so the test waits
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    for (QToolButton *picture : {w->Image1, w->Image2}) {
        EXPECT_TRUE(picture->isVisible());
        EXPECT_FALSE(picture->icon().isNull());
    }
    QTest::mouseClick(w->Image1, Qt::LeftButton);
    EXPECT_EQ(opener.aboutShown, 1);
    // The drive information, modal, on the card's drive.
    QString drive;
    // The click on the second picture does not return until the modal window closes, so the answer
    // is queued beforehand. The timer fires inside the modal window's event loop, reads the drive
    // and ends the loop with reject(). If another window or none is active, drive stays empty and
    // the comparison fails.
    QTimer::singleShot(0, [&drive] {
        if (auto *info = qobject_cast<frmDriveInfo *>(QApplication::activeModalWidget())) {
            drive = info->oDriveLetter();
            info->reject();
        }
    });
    QTest::mouseClick(w->Image2, Qt::LeftButton);
    EXPECT_EQ(drive, card);
    SetWindowOpener(nullptr);
    w->close();
}

// Balancing files picked in the files window: a machine click clears every
// balancing mark, as the root and the plants do.
TEST_F(K9MeasurementWindows, AMachineClickInTheFilesWindowClearsTheBalancingMarks)
{
    QVariant key;
    ASSERT_TRUE(db.Insert(QStringLiteral("Machine"),
                          {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QStringLiteral("Pump 2")}}, &key));
    // Insert hands back the new machine's ID, from which its tree key is built below.
    const qint32 second = key.toInt();
    const QString folder = TestScratchFolder(QStringLiteral("balancing"));
    PickingDialogs dialogs;
    GeneratedFile early = BalancingFile(CollectorFamily::K9);
    GeneratedFile late = BalancingFile(CollectorFamily::K9);
    // Three days are 3 * 86400 = 259200 seconds, so the two files fall on different days and a
    // stored record can match one of them without matching the other.
    late.Seconds = early.Seconds + 3 * 86400;
    dialogs.Files << WriteGeneratedFile(folder, QStringLiteral("a.QM4"), BuildMeasurementFile(early))
                  << WriteGeneratedFile(folder, QStringLiteral("b.QM4"), BuildMeasurementFile(late));
    frmVOVIZE9measFromFile w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Dialogs = &dialogs;
    w.ShowMessage = [this](const QString &m) { messages << m; };
    w.Load();
    // The kind is switched to balancing, index 3, before the files are added, so that the QM4
    // files are listed.
    w.Combo2->setCurrentIndex(3);
    emit w.Combo2->activated(3);
    w.cmdAdd->click();
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    // The order of the two rows is not taken for granted: the row of a.QM4 is found by its path,
    // and the other row is then 1 - a.
    int a = 0;
    if (w.ListView1->topLevelItem(1)->data(0, K8FileTransferWindow::PathRole).toString().endsWith(QStringLiteral("a.QM4")))
        a = 1;
    // The first machine holds a balancing record of a's day.
    ASSERT_TRUE(StoreBalancingFile(db, dialogs.Files[0], machine, w.ItemOf(w.ListView1->topLevelItem(a)).Date).IsWritten());
    // The row is chosen first and the machine clicked after it. The machine holds a record of that
    // day, so the row's icon becomes 20, the mark.
    Row(w, a);
    Select(w.tvTreeView, {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine)});
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(a)).SmallIcon, 20);
    Row(w, 1 - a); // the mark stays on a
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(a)).SmallIcon, 20);
    // The second machine has no balancing record. Clicking it takes the icon back to 19 and
    // empties the row's tag, although the row of a is no longer the chosen one.
    Select(w.tvTreeView, {QStringLiteral("M%1").arg(second)});
    EXPECT_EQ(w.ItemOf(w.ListView1->topLevelItem(a)).SmallIcon, 19);
    EXPECT_TRUE(w.ItemOf(w.ListView1->topLevelItem(a)).Tag.isEmpty());
    w.close();
}

// Follows two stored measurements through listing, printing and deleting. Deleting takes a
// measurement off the list but keeps its data in the database.
TEST_F(K9MeasurementWindows, TheBalancingWindowListsPrintsAndDeletesTheMarkOnly)
{
    FakePrinting printing;
    // The service registry keeps a pointer to this local fake, so both services are set to null at
    // the end, before the fake goes out of scope.
    ProvideService<ReportPrinting>(&printing);
    ProvideBalancingReportPrinter();
    const QString folder = TestScratchFolder(QStringLiteral("bal"));
    GeneratedFile generated = BalancingFile(CollectorFamily::K9, 2);
    generated.BalancingSize = 2400;
    const QString path = WriteGeneratedFile(folder, QStringLiteral("b.QM4"), BuildMeasurementFile(generated));
    // One file is stored twice for the same machine under two days, which gives two list rows. The
    // later day, 46005, is expected on top.
    ASSERT_TRUE(StoreBalancingFile(db, path, machine, 46001).IsWritten());
    ASSERT_TRUE(StoreBalancingFile(db, path, machine, 46005).IsWritten());

    frmK8BalancingReport w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Load();
    // Nothing is selected yet, so there is nothing to print, but the window can already be left.
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_TRUE(w.cmdCancel->isEnabled());
    Select(w.tvTreeView, {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine)});
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(frmK8BalancingReport::RowDay(w.ListView1->topLevelItem(0)), 46005);
    EXPECT_TRUE(w.cmdPrint->isEnabled());

    w.cmdPrint->click();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_FALSE(printing.document.TextDocument().toPlainText().isEmpty());

    {
        // The delete question in the window's own box over it: the warning
        // icon, Yes and No, Enter taking Yes.
        AnsweredMessageBoxes boxes(QMessageBox::Yes);
        // The click opens a modal question, which the object above answers with Yes; it therefore
        // has to exist before the click.
        w.cmdDelete->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        ExpectWindowBox(boxes.shown[0],
                        {"Delete this measurement?", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                         QMessageBox::Yes},
                        &w);
    }
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(frmK8BalancingReport::RowDay(w.ListView1->topLevelItem(0)), 46001);
    // The deleted record is still in NotePad with its BalancingData, and only its IsBalancing is
    // 0. The remaining measurement of day 46001 still carries its mark and is not counted, hence
    // 1.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM NotePad WHERE MachineID = ? AND IsBalancing = 0 AND "
                                   "LENGTH(BalancingData) > 0"),
                    {machine}),
              1);
    // The second question goes to this callback instead of a message box, since the answering
    // object ended with its block.
    w.AskYesNo = [](const QString &) { return true; };
    w.cmdDelete->click();
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(w.cmdPrint->isEnabled());
    EXPECT_FALSE(w.cmdDelete->isEnabled());

    // The options: saved unchecked, read back as the window's sections.
    VadizO8BalancingOptions options;
    // The sections start out checked, so the unchecking below is a real change.
    for (QCheckBox *box : options.Check1)
        EXPECT_TRUE(box->isChecked());
    options.Check1[2]->setChecked(false);
    options.cmdSave_Click();
    // The third box, index 2, belongs to the Matrix section. Vibration is read as well to show
    // that saving one box unchecked leaves another section on.
    EXPECT_EQ(StoredBalancingSections().Matrix, 0);
    EXPECT_EQ(StoredBalancingSections().Vibration, 1);

    ProvideService<ReportPrinting>(nullptr);
    ProvideService<BalancingReportPrinter>(nullptr);
}

} // namespace
