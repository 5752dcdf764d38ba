/*
 * Drives the windows that carry measuring routes between the database and a route file, or the
 * card of a K9 or K8 collector. A route goes from the fixture database through a window into a
 * file in a scratch folder, gets measurements written into its bytes as the collector would do it,
 * and is read back into the database. The fixtures replace the windows' callbacks with recorders
 * before Load runs, while the box tests leave them alone and answer real message boxes.
 * CurrentDatabase and RouteUnloadStatistics are shared by the whole process, so they are set for
 * each test and the statistics are cleared again. A file's owner is decided from CurrentDatabase,
 * which is why many tests switch its number between 77 and 78.
 */
#include "common/capabilities.h"
#include "common/messages.h"
#include "common/cardlocator.h"
#include "common/programicons.h"
#include "common/sysinfo.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/routetree.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routelist.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "instruments/k9/ui/frmVOVIZE9TransferFile.h"
#include "instruments/k9/ui/frmVOVIZE9TransferRoute.h"
#include "instruments/k9/ui/frmVOVIZE9SDCardInfo.h"
#include "instruments/k9/ui/k9commands.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"
#include "instruments/k8/route/ui/k8routecommands.h"
#include "instruments/k8/ui/frmVADIZO8_OFF_ROUTE_FROM_QM.h"
#include "common/atomicfile.h"
#include "common/windowopener.h"
#include "common/ui/folderstatusbar.h"
#include "common/ui/frmEditItem.h"
#include "filemode.h"
#include "foldervolumes.h"
#include "k9routefixture.h"
#include "windowbox.h"
#include "routecollector.h"
#include "windowfakes.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cstring>

namespace {

class K9windowsFakeReports : public TransferReports
{
public:
    // Kept as "kind rows", for example "0 5". The date is left out, so a test compares the kind
    // and the row count alone.
    void PrintTransferReport(quint8 alarmKind, double transDate, qint32 rowCount) override
    {
        calls << QStringLiteral("%1 %2").arg(alarmKind).arg(rowCount);
        Q_UNUSED(transDate);
    }
    QStringList calls;
};

// The route-file window over the fixture database with one route holding
// the whole machine.
class K9Windows : public K9RouteDb
{
protected:
    // The base fixture comes first because it provides the database and its path. The windows work
    // through CurrentDatabase and the tests mostly through db, so a change made through db must be
    // stored before a window reads it.
    void SetUp() override
    {
        K9RouteDb::SetUp();
        OpenRegistry();
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ASSERT_TRUE(CurrentDatabase.SettingsDatabase->OpenSqlite(registry.FilePath()));
        CurrentDatabase.OrvantaName = QStringLiteral("Test database");
        // A route file written from here carries this number and the name above. Tests change the
        // number to 78 to make the same file look foreign.
        CurrentDatabase.RegisterID = 77;
        qint32 rrid = 0, rfid = 0;
        // AddMachineToRoute needs the RRID that InsertRoute hands back, so the two calls cannot
        // change places.
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Morning round"), RouteKind::Route, &rrid));
        ASSERT_EQ(AddMachineToRoute(db, rrid, machine, plant, rfid), RouteAddition::Added);
        folder = TestScratchFolder(QStringLiteral("files"));
        // The counts outlive a window and decide what closing it does, so what an earlier test
        // left would change the alarm steps seen here.
        RouteUnloadStatistics = {};
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the connections opened here are closed before the
        // base fixture takes down its own part.
        CurrentDatabase.Connection->Close();
        CurrentDatabase.SettingsDatabase->Close();
        RouteUnloadStatistics = {};
        K9RouteDb::TearDown();
    }

    // A window with every outside routine replaced.
    frmVOVIZE9TransferFile *Open()
    {
        auto *w = new frmVOVIZE9TransferFile;
        // Callers keep the window in a unique_ptr and still read it after close(). With the
        // attribute on, close() would delete it and the pointer would delete it a second time.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->Dialogs = &dialogs;
        // Questions are recorded and answered Yes, so a test can tell from the list how often and
        // in which order the window asked.
        w->AskYesNo = [this](const QString &q) {
            questions << q;
            return true;
        };
        w->ShowMessage = [this](const QString &m) { messages << m; };
        w->ShowReport = [this](const QString &r) { reports << r; };
        w->ShowUnloadInformation = [this](const QStringList &problems) {
            informationShown = true;
            problemsShown = problems;
        };
        w->Reports = &transferReports;
        // The four alarm steps write into one list, so a test can compare both which steps ran and
        // their order.
        w->Alarms.UpdateAlarmsStatus = [this] {
            alarmSteps << QStringLiteral("update");
            return true;
        };
        w->Alarms.StoreAlarmStatus = [this] { alarmSteps << QStringLiteral("store"); };
        w->Alarms.MarkAlarmStatusStale = [this] { alarmSteps << QStringLiteral("stale"); };
        w->Alarms.RefreshAlarmStatusBand = [this] { alarmSteps << QStringLiteral("band"); };
        // Load comes last so that whatever it asks, shows or reads already goes through the
        // replaced routines.
        w->Load();
        return w;
    }

    // The route file at `path` as the collector leaves it after its round:
    // record 6, a temperature point, measured. Empty when it cannot be read.
    static QByteArray WithTemperatureMeasured(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        CollectorMeasurement temp;
        // Record numbers in a route file count from 1, as the header takes the place of record 0.
        // The file itself is not changed here; the caller decides where the returned bytes go.
        temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
        return MeasureRouteFile(file.readAll(), {temp});
    }

    QString folder;
    FakeDialogs dialogs;
    K9windowsFakeReports transferReports;
    QStringList questions, messages, reports, alarmSteps, problemsShown;
    // The callback sets this and neither Open nor OpenCard clears it. A test that unloads more
    // than once has to reset it between the unloads.
    bool informationShown = false;
};

TEST_F(K9Windows, TheRouteIsWrittenToAFileAndItsMeasurementsReadBack)
{
    std::unique_ptr<frmVOVIZE9TransferFile> w(Open());
    ASSERT_EQ(w->lvListRoute->topLevelItemCount(), 1);
    EXPECT_TRUE(w->CmdLoad->isEnabled());
    // Nine records: five vibration directions (H, V and three axes) and one each for temperature,
    // speed, manual entry and process.
    EXPECT_EQ(w->RouteRecordCount, 9);
    EXPECT_TRUE(w->picInfo->text().startsWith(QStringLiteral("Machines to measure :1\n\nVibration measurements :5")));

    const QString path = folder + QStringLiteral("/Morning round.qmr");
    // The answer is asked for while CmdLoad_Click runs, so the expectations on the request are
    // checked inside it. The proposed name is the route's name with .qmr added.
    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_TRUE(request.Save);
        EXPECT_EQ(request.FileName, QStringLiteral("Morning round.qmr"));
        return path;
    };
    {
        // A file of the user's: the mode a new file gets, not a private one.
        ScopedUmask mask(022);
        w->CmdLoad_Click();
    }
    // A new file starts from 0666 and the mask 022 takes away the write bits of group and others,
    // which leaves 0644. A private temporary file renamed into place would show 0600 instead.
    EXPECT_EQ(FileModeBits(path), mode_t(0644));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_NE(reports[0].indexOf(QStringLiteral("Route successfully loaded!")), -1) << reports[0].toStdString();
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("Total record no. 9")));
    EXPECT_TRUE(w->CmdLoad->isEnabled());

    const QByteArray measured = WithTemperatureMeasured(path);
    ASSERT_FALSE(measured.isEmpty());
    // The measured bytes go into a second file, so the unload depends on the file picked in the
    // dialog and not on the one the window wrote last.
    const QString back = folder + QStringLiteral("/BACK.QMR");
    QFile out(back);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(measured);
    // Closing flushes the buffered bytes; without it the window could read a file that is still
    // short.
    out.close();

    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_FALSE(request.Save);
        return back;
    };
    w->cmdUnLoad_Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    // Number and name match the open database, so the one question left is the confirmation with
    // the record count.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_NE(questions[0].indexOf(QStringLiteral("File Records:9")), -1);
    EXPECT_TRUE(informationShown);
    // Eight of the nine records came back unmeasured and count neither as measured nor as
    // transferred.
    EXPECT_EQ(RouteUnloadStatistics.Temperature.Transferred, 1);
    EXPECT_EQ(RouteUnloadStatistics.MeasuredRecords, 1);

    // Closing: the report when asked, then the alarm states marked stale.
    w->ckAutoReport->setChecked(true);
    w->close();
    // One call with alarm kind 0 and 5 rows, in the text form the fake report keeps.
    EXPECT_EQ(transferReports.calls, QStringList{QStringLiteral("0 5")});
    // The "update" and "store" steps must be absent from the list: closing marks the states as
    // stale and refreshes the band, it does not work the alarms out again.
    EXPECT_EQ(alarmSteps, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
}

TEST_F(K9Windows, FilesOfAnotherDatabaseAskAndDamagedFilesAreNamed)
{
    std::unique_ptr<frmVOVIZE9TransferFile> w(Open());
    const QString path = folder + QStringLiteral("/R.qmr");
    dialogs.Answer = [&](const FileDialogRequest &) { return path; };
    w->CmdLoad_Click();
    // The file was written under number 77, so changing the open database's number makes the same
    // file foreign without touching its bytes.
    CurrentDatabase.RegisterID = 78;
    w->cmdUnLoad_Click();
    // The database question comes first; Yes leads on to the usual confirmation, which makes two.
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("This route seems not to be for this database.")));

    QFile file(path);
    // ReadWrite keeps the rest of the file. WriteOnly alone would cut it to nothing and test a
    // different fault.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Byte 20 lies in the header block of 512 bytes, so the damage is found on opening, before any
    // record is read.
    file.seek(20);
    file.write("x");
    file.close();
    w->cmdUnLoad_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Error opening file ") + path + QStringLiteral("\r\nTry again!"));
    // A file that is no route file, and one gone since it was picked: the path, then the reason.
    const QString notes = folder + QStringLiteral("/NOTES.TXT");
    QFile text(notes);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("x");
    text.close();
    dialogs.Answer = [&](const FileDialogRequest &) { return notes; };
    w->cmdUnLoad_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("File ") + notes + QStringLiteral("\r\nis not a VOVIZE9 route file!"));
    const QString gone = folder + QStringLiteral("/GONE.QMR");
    dialogs.Answer = [&](const FileDialogRequest &) { return gone; };
    w->cmdUnLoad_Click();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], QStringLiteral("File ") + gone + QStringLiteral("\r\ncannot be opened!"));

    // No unload measured anything: closing runs no alarm step.
    RouteUnloadStatistics = {};
    w->close();
    // The statistics were cleared just before closing. In the round trip test one measured record
    // was enough to bring the "stale" and "band" steps.
    EXPECT_TRUE(alarmSteps.isEmpty());
}

// The route file window's own boxes over it: its two questions take Yes
// with Enter, a damaged file is told under the stop icon with OK alone.
TEST_F(K9Windows, TheRouteFileWindowsBoxesShowTheirIconButtonsAndDefault)
{
    frmVOVIZE9TransferFile w;
    // The window lives on the stack here, so it must not delete itself when it closes.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Dialogs = &dialogs;
    // AskYesNo and ShowMessage are left as the window sets them, because the boxes behind them are
    // what is tested. The report and the unload information are replaced so that they open no
    // window of their own.
    w.ShowReport = [this](const QString &r) { reports << r; };
    w.ShowUnloadInformation = [this](const QStringList &) { informationShown = true; };
    w.Reports = &transferReports;
    w.Alarms.MarkAlarmStatusStale = [] {};
    w.Alarms.RefreshAlarmStatusBand = [] {};
    w.Load();
    const QString path = folder + QStringLiteral("/R.qmr");
    dialogs.Answer = [&](const FileDialogRequest &) { return path; };
    w.CmdLoad_Click();
    ASSERT_EQ(reports.size(), 1);
    struct Case
    {
        const char *what;
        // Runs just before the unload and changes the database number or the file. The cases share
        // one file, so the one that damages it has to come last.
        std::function<void()> before;
        WindowBox box; // the last box of the unload
    };
    const Case cases[] = {
        {"a file to download", [] {},
         {"File to download:", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}},
        {"a file of another database", [] { CurrentDatabase.RegisterID = 78; },
         {"This route seems not to be for this database.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes}},
        {"a damaged file",
         [&path] {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(20);
             file.write("x");
         },
         {"Error opening file ", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // No ends the unload at the first question, which keeps each case to a single box. The
        // stop box has OK as its one button.
        AnsweredMessageBoxes boxes(QMessageBox::No);
        w.cmdUnLoad_Click();
        // Put back after each case, or the damaged file would be judged against number 78 as well.
        CurrentDatabase.RegisterID = 77;
        ASSERT_EQ(boxes.shown.size(), 1u);
        ExpectWindowBox(boxes.shown[0], c.box, &w);
    }
    // Both questions got No and the damaged file cannot be read, so no case may have got as far as
    // the unload information.
    EXPECT_FALSE(informationShown);
    RouteUnloadStatistics = {};
    w.close();
}

// A file belongs to the open database by its register number and its name
// (offsets 12 and 16): the first database of every installation is number 1,
// so another installation's file carries the same number under another name.
// A file of another name or number asks the question first, and Yes takes it
// (a file written before the database was renamed here).
TEST_F(K9Windows, AFileBelongsToTheOpenDatabaseByItsNumberAndName)
{
    struct Case
    {
        const char *file;
        qint32 databaseId;
        const char *databaseName;
        // True when the number or the name differs. Letter case in the name does not count: "TEST
        // DATABASE" passes for "Test database" without the question.
        bool asksAboutDatabase;
    };
    // The open database is number 77, "Test database"; the records are
    // left unmeasured.
    const Case cases[] = {
        {"SAME.QMR", 77, "Test database", false},
        {"OTHERCASE.QMR", 77, "TEST DATABASE", false},
        {"INSTALL.QMR", 77, "Another installation's works", true},
        {"RENAMED.QMR", 77, "Name before the rename", true},
        {"OTHER.QMR", 78, "Test database", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Built byte by byte instead of written by the window, so the number and name in the
        // header can be chosen freely.
        HandMadeRouteFile file;
        file.RegisterID = c.databaseId;
        file.DatabaseName = QString::fromLatin1(c.databaseName);
        file.Records = 2;
        out.write(file.Bytes());
        out.close();
        // These members belong to the fixture and would carry the questions of the previous case
        // into the counts below.
        questions.clear();
        messages.clear();
        informationShown = false;
        std::unique_ptr<frmVOVIZE9TransferFile> w(Open());
        dialogs.Answer = [&](const FileDialogRequest &request) {
            EXPECT_FALSE(request.Save);
            return path;
        };
        w->cmdUnLoad_Click();
        // Example: OTHER.QMR asks about the database and then confirms "File Records:2"; SAME.QMR
        // goes straight to the confirmation.
        ASSERT_EQ(questions.size(), c.asksAboutDatabase ? 2 : 1);
        EXPECT_EQ(questions[0].startsWith(QStringLiteral("This route seems not to be for this database.")),
                  c.asksAboutDatabase);
        EXPECT_NE(questions.last().indexOf(QStringLiteral("File Records:2")), -1) << questions.last().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(informationShown);
        // The statistics are not cleared in this loop, yet the total is 2 after each case: an
        // unload starts its counts afresh and does not add to the last ones. Unmeasured records
        // count in the total too.
        EXPECT_EQ(RouteUnloadStatistics.TotalRecords, 2);
        w->close();
    }
}

TEST_F(K9Windows, TheUnloadInformationShowsTheCountsAndWhatWasNotStored)
{
    RouteUnloadStatistics.TotalRecords = 9;
    RouteUnloadStatistics.MeasuredRecords = 3;
    // Spectrum is row 1 of the window's arrays: one transferred and one failed, which the two
    // boxes with index 1 show below.
    RouteUnloadStatistics.Spectrum = {2, 1, 1};
    frmVOVIZE9ShowMess window;
    // The list of problems comes in through Load, while the counts are read from the shared
    // statistics.
    window.Load({QStringLiteral("Record 1 (Motor DE H): the spectrum was not stored: zero totals")});
    EXPECT_EQ(window.txtTotalRecord->text(), QStringLiteral("9"));
    EXPECT_EQ(window.txtType[2]->text(), QStringLiteral("Time-signal"));
    EXPECT_EQ(window.txtTransferred[1]->text(), QStringLiteral("1"));
    EXPECT_EQ(window.txtError[1]->text(), QStringLiteral("1"));
    EXPECT_FALSE(window.Label4->isVisibleTo(&window));
    EXPECT_TRUE(window.txtProblems->isVisibleTo(&window));

    RouteUnloadStatistics.Spectrum.Transferred = 0;
    // Loaded again without problems and with no spectrum transferred: the notice appears although
    // an error is still counted, and the problem list is hidden again.
    window.Load();
    EXPECT_TRUE(window.Label4->isVisibleTo(&window));
    EXPECT_EQ(window.Label4->text(), QStringLiteral("This route don't have untransferred measurements!"));
    EXPECT_FALSE(window.txtProblems->isVisibleTo(&window));
}

TEST_F(K9Windows, TheInstrumentTreeShowsDirectionsByKeyWithTheirPicturesAndTags)
{
    // SetUp keeps the route's id in a local variable, so it is read back; the fixture has one
    // route at this time.
    const qint32 rrid = db.SelectValue(QStringLiteral("SELECT RRID FROM Route"))->toInt();
    // Route order against key order, one axis and the speed point left out.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RDirection SET RDIndex = 100 - DirectionID")));
    // RDIndex was just set to 100 minus the id, which turns the route's order against the key
    // order. The names expected below stand in key order, so sorting by RDIndex would fail.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RDirection SET RDSpBoolean = 0 WHERE DirectionID = ?"), {axes[1]}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPSpBoolean = 0 WHERE PointID = ?"), {speed}));
    QTreeWidget tree;
    FillInstrumentRouteTree(db, &tree, rrid, QStringLiteral("Morning round"));
    QStringList directions, pictures, tags;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        // A node's key begins with a letter for its kind. The three letters pick the points and
        // directions and pass over the levels above them.
        const QString key = TreeNodeKeyOf(*it);
        if (key.startsWith(QLatin1Char('D')) || key.startsWith(QLatin1Char('Z')) || key.startsWith(QLatin1Char('S'))) {
            directions << (*it)->text(0);
            pictures << QString::number(RouteNodePicture(*it));
            // The three lists are filled side by side, so the same index in each means the same
            // node; index 5 is Axis 1, the axis left out.
            tags << RouteNodeTag(*it);
        }
    }
    EXPECT_EQ(directions.join(QLatin1Char(',')), QStringLiteral("Motor DE,H,V,Tri,Axis 0,Axis 1,Axis 2,Shaft speed"));
    EXPECT_EQ(pictures.join(QLatin1Char(',')), QStringLiteral("5,6,6,5,80,92,82,67"));
    EXPECT_EQ(tags[3], QString()); // a vibration point's tag stays empty
    // A node left out of the route carries its id followed by "Ex", and its picture differs as
    // well: 92 for Axis 1 between 80 and 82.
    EXPECT_EQ(tags[5], QStringLiteral("%1Ex").arg(axes[1]));
    EXPECT_EQ(tags[7], QStringLiteral("%1Ex").arg(speed));
    EXPECT_EQ(tree.currentItem(), tree.topLevelItem(0));

    FillInstrumentRouteTree(db, &tree, 0, QStringLiteral("none"));
    // The id 0 fills nothing and does not clear either, so the tree still shows the route from
    // before.
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Morning round"));
    qint32 empty = 0;
    ASSERT_TRUE(InsertRoute(db, QStringLiteral("Empty"), RouteKind::Route, &empty));
    FillInstrumentRouteTree(db, &tree, empty, QStringLiteral("Empty"));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 0);
    // A route without machines is still shown as a single top node, with its own picture.
    EXPECT_EQ(RouteNodePicture(tree.topLevelItem(0)), RoutePicture::EmptyRoute);
}

// The card window over a folder mounted as the collector's card.
class K9CardWindow : public K9Windows
{
protected:
    void SetUp() override
    {
        K9Windows::SetUp();
        // Add hands back the root as the windows see it, ending in a slash; later paths append
        // "ROUTE/" to it directly.
        root = volumes.Add(TestScratchFolder(QStringLiteral("cardroot")) + QStringLiteral("/VOVIZE9"),
                           DriveTypeCode::Removable, QStringLiteral("VOVIZE9"));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("ROUTE")));
    }

    std::unique_ptr<frmVOVIZE9TransferRoute> OpenCard()
    {
        // The window is given the fake volumes in its constructor, so the real drives of the
        // machine play no part.
        auto w = std::make_unique<frmVOVIZE9TransferRoute>(nullptr, volumes);
        w->AskYesNo = [this](const QString &q) {
            questions << q;
            // Read from the fixture at the time of the question, so a test can switch between Yes
            // and No while the window is open.
            return answer;
        };
        // Copies the function just set, so it has to follow that assignment. Both sorts of
        // question then land in one list and get the same answer, whatever their default button.
        w->AskYesByDefault = w->AskYesNo;
        // Plain messages and warnings share one list. A test that cares about the icon has to use
        // the window's real boxes.
        w->ShowMessage = [this](const QString &m) { messages << m; };
        w->ShowWarning = [this](const QString &m) { messages << m; };
        w->ShowReport = [this](const QString &r) { reports << r; };
        // Returns newName at the time of the call; a test sets it before it clicks Rename.
        w->AskName = [this](const QString &) { return newName; };
        w->ShowUnloadInformation = [this](const QStringList &) { informationShown = true; };
        w->Reports = &transferReports;
        w->Alarms.MarkAlarmStatusStale = [this] { alarmSteps << QStringLiteral("stale"); };
        w->Alarms.RefreshAlarmStatusBand = [this] { alarmSteps << QStringLiteral("band"); };
        w->Load();
        return w;
    }

    QStringList Names(const frmVOVIZE9TransferRoute &w)
    {
        QStringList names;
        // Taken from the window's own file list and not from the folder, so a file changed behind
        // the window's back is missed until ShowFileList runs again.
        for (const CardRouteFile &f : w.Files())
            names << f.Name;
        return names;
    }

    // The collector's round written into the card file.
    void MeasureOnTheCard(const QString &path)
    {
        // The bytes are read in full before the file is opened for truncation. A failed ASSERT
        // leaves this helper alone and the calling test goes on.
        const QByteArray measured = WithTemperatureMeasured(path);
        ASSERT_FALSE(measured.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(measured);
    }

    // The windows work on this object, so it must outlive them. As a member of the fixture it
    // does, since windows local to a test are gone before it.
    FolderVolumes volumes;
    QString root;
    bool answer = true;
    QString newName;
};

TEST_F(K9CardWindow, LoadCheckRenameUnloadAndDeleteOnTheCard)
{
    auto w = OpenCard();
    EXPECT_TRUE(w->CardReady);
    EXPECT_EQ(w->CardDriveType, QStringLiteral("Removable"));
    EXPECT_TRUE(w->CmdLoad->isEnabled());
    // The card is ready but holds no file: loading is possible while the tools that need a file
    // are off.
    EXPECT_FALSE(w->CardFilesPresent);
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());

    {
        // 0666 under the mask 027 leaves 0640, which the check after the load expects.
        ScopedUmask mask(027);
        w->CmdLoad_Click(); // "Morning round" is 12 characters: the name is shortened
    }
    // The card's file takes the mode of a new file of the user.
    EXPECT_EQ(FileModeBits(root + QStringLiteral("ROUTE/MORNI~ND.QMR")), mode_t(0640));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Route name too long!")));
    // "Morning round" without its blank has 12 characters and a card name has 8: the first five, a
    // tilde and the last two, in capitals, make MORNI~ND.
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.QMR")});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("File name too long. Automatically adjusted!")));

    // Load over the old file: asked first; No keeps it as it was.
    const QString path = root + QStringLiteral("ROUTE/MORNI~ND.QMR");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept from the first load. The measurement is later worked into these bytes, so the record
    // numbers are those of the file the window wrote.
    const QByteArray written = file.readAll();
    file.close();
    answer = false;
    w->CmdLoad_Click();
    EXPECT_TRUE(questions.last().contains(QStringLiteral("Overwrite it?")));
    // Still one report: after No the load ends without writing. After Yes the second report below
    // shows that it ran through.
    EXPECT_EQ(reports.size(), 1);
    answer = true;
    w->CmdLoad_Click();
    EXPECT_EQ(reports.size(), 2);

    // The collector measures it; Check shows it, Unload stores it.
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MeasureRouteFile(written, {temp}));
    file.close();
    // The call gives 0 for a file without wrong records. The measured count goes separately into
    // the file list and into column 2 of the row.
    EXPECT_EQ(w->CheckRoute(false), 0);
    EXPECT_EQ(w->Files().first().Measured, 1);
    EXPECT_EQ(w->lvListVOVIZE9->topLevelItem(0)->text(2), QStringLiteral("1"));
    w->cmdUnLoad_Click();
    EXPECT_TRUE(informationShown);
    EXPECT_EQ(RouteUnloadStatistics.Temperature.Transferred, 1);

    // A name that leads out of the route folder is refused and the file keeps its old name. The
    // plain "MONDAY" after it is taken and gets the extension.
    newName = QStringLiteral("../OUT");
    w->cmdRename_Click();
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.QMR")});
    newName = QStringLiteral("MONDAY");
    w->cmdRename_Click();
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MONDAY.QMR")});
    w->cmdDelete_Click();
    EXPECT_TRUE(Names(*w).isEmpty());
    // The deleted file was the last one, so the button has nothing left to act on.
    EXPECT_FALSE(w->cmdDelete->isEnabled());

    w->close();
    // The unload above stored a measured record, and so closing runs the two alarm steps.
    EXPECT_EQ(alarmSteps, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
}

TEST_F(K9CardWindow, AFailedCardWriteAddsNoRowAndSaysSo)
{
    auto w = OpenCard();
    // The folder goes after the window has found the card, so the load starts normally and fails
    // at the write.
    ASSERT_TRUE(QDir(root + QStringLiteral("ROUTE")).removeRecursively());
    w->CmdLoad_Click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error saving the route file!")));
    EXPECT_TRUE(reports.isEmpty());
    // The list gets its new row after a successful write; a row for a file that was never made
    // would offer tools with nothing behind them.
    EXPECT_TRUE(w->Files().isEmpty());
}

TEST_F(K9CardWindow, WithoutACardNothingCanBeLoaded)
{
    // No drive at all, not even a fixed one, so the window finds nothing to select and CardDrive
    // stays empty.
    FolderVolumes none;
    frmVOVIZE9TransferRoute w(nullptr, none);
    w.Load();
    EXPECT_FALSE(w.CardReady);
    EXPECT_FALSE(w.CmdLoad->isEnabled());
    EXPECT_FALSE(w.cmdUnLoad->isEnabled());
    EXPECT_TRUE(w.CardDrive.isEmpty());
}

TEST_F(K9CardWindow, TheCardInformationNamesTheCollectorsCard)
{
    struct Case
    {
        const char *label;
        quint32 type, serial;
        bool card;
        quint8 picture;
        const char *typeLine;
    };
    // Either sign is enough for a card: the label VOVIZE9 with serial 0, or CardSerialConstant
    // with an empty label. A removable drive with neither keeps its plain type and picture 4.
    const Case cases[] = {
        {"VOVIZE9", DriveTypeCode::Removable, 0, true, 1, "Drive Type: microSDCard"},
        {"", DriveTypeCode::Removable, CardSerialConstant, true, 1, "Drive Type: microSDCard"},
        {"STICK", DriveTypeCode::Removable, 7, false, 4, "Drive Type: Removable"},
        {"DATA", DriveTypeCode::Fixed, 7, false, 2, "Drive Type: HDD"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FolderVolumes drives;
        // The counter gives each case its own scratch folder, so the drives do not share files.
        const QString where = drives.Add(TestScratchFolder(QStringLiteral("drive%1").arg(n++)), c.type,
                                         QLatin1String(c.label), c.serial);
        frmVOVIZE9SDCardInfo info(nullptr, drives);
        info.setoDriveLetter(where);
        // None of the cases expects 9, so a call that fails to set the picture is noticed.
        quint8 picture = 9;
        EXPECT_EQ(info.GetDriveInfo(picture), c.card);
        EXPECT_EQ(picture, c.picture);
        info.Form_Load();
        EXPECT_EQ(info.Label1[0]->text(), QLatin1String(c.typeLine));
        EXPECT_EQ(info.Label1[1]->text().endsWith(QStringLiteral(" (TREMO K9)")), c.card);
        // A fixed tool window with a client area of 4680 x 2985 twips.
        EXPECT_EQ(info.windowType(), Qt::Tool);
        // One pixel is 15 twips: 4680 / 15 = 312 and 2985 / 15 = 199. Equal minimum and maximum
        // sizes keep the user from resizing the window.
        EXPECT_EQ(info.size(), QSize(312, 199));
        EXPECT_EQ(info.minimumSize(), info.maximumSize());
    }
}

// Collectors' cards mounted where a desktop mounts them.
class K9windowsMountedCards final : public VolumeQueries
{
public:
    explicit K9windowsMountedCards(QStringList roots) : m_roots(std::move(roots)) {}
    // Takes the first root, so the list given to the constructor must not be empty.
    QString CurrentRoot() override { return m_roots.first(); }
    quint32 DriveType(const QString &root) override
    {
        // A path that is not in the list gets the "no root directory" type; the two queries below
        // answer it with nullopt. The text must match exactly, with its slash at the end.
        return m_roots.contains(root) ? DriveTypeCode::Removable : DriveTypeCode::NoRootDirectory;
    }
    std::optional<VolumeSpace> DiskSpace(const QString &root) override
    {
        if (!m_roots.contains(root))
            return std::nullopt;
        return VolumeSpace{1u << 20, 1u << 20, 1u << 30};
    }
    std::optional<VolumeInformation> ReadVolumeInformation(const QString &root) override
    {
        if (!m_roots.contains(root))
            return std::nullopt;
        VolumeInformation info;
        // This label alone makes the information window treat the volume as the collector's card.
        info.Label = QStringLiteral("VOVIZE9");
        info.SerialNumber = 0x1234abcd;
        info.FileSystem = QStringLiteral("FAT");
        return info;
    }
    QStringList MountedRoots() override { return m_roots; }

private:
    QStringList m_roots;
};

// Every line of the card information shows whole at the window's fixed
// size, the drive's line too, whatever the length of the card's mount
// point: beside the card's picture, none covers another.
TEST_F(K9CardWindow, TheCardInformationShowsEveryLineWhole)
{
    // From short to long mount points; the long ones make the drive line wrap, where lines could
    // be cut off or overlap. The last entry is the scratch folder and is served by the fixture's
    // volumes.
    const QStringList mounts{QStringLiteral("/media/card/"), QStringLiteral("/media/technician/VOVIZE9/"),
                             QStringLiteral("/run/media/maintenance-technician/VOVIZE9/"), root};
    K9windowsMountedCards desktop(mounts);
    for (const QString &mount : mounts) {
        SCOPED_TRACE(mount.toStdString());
        std::unique_ptr<frmVOVIZE9SDCardInfo> info;
        if (mount == root)
            info = std::make_unique<frmVOVIZE9SDCardInfo>(nullptr, volumes);
        else
            info = std::make_unique<frmVOVIZE9SDCardInfo>(nullptr, desktop);
        info->setoDriveLetter(mount);
        info->Form_Load();
        info->show();
        // Visibility and positions are final once the window is on screen, so measuring before
        // this would read values from before the layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(info.get()));
        EXPECT_EQ(info->size(), QSize(312, 199));
        // The mount point is shown in capitals, with the suffix that marks a collector's card.
        EXPECT_EQ(info->Label1[1]->text(), QStringLiteral("Drive Unit: ") + mount.toUpper() + QStringLiteral(" (TREMO K9)"));
        ASSERT_TRUE(info->Image1->isVisible());
        // Maps a widget into the window's coordinates, because labels with different parents could
        // not be compared by their own positions.
        const auto rect = [&info](const QWidget *w) { return QRect(w->mapTo(info.get(), QPoint()), w->size()); };
        const QRect window = info->rect();
        for (QLabel *line : info->Label1) {
            SCOPED_TRACE(line->text().toStdString());
            ASSERT_TRUE(line->isVisible());
            const QRect at = rect(line);
            EXPECT_TRUE(window.contains(at));
            EXPECT_FALSE(at.intersects(rect(info->Image1)));
            EXPECT_FALSE(at.intersects(rect(info->cmdExit)));
            // Each pair of lines is compared, so an overlap shows wherever the layout places it.
            for (QLabel *other : info->Label1)
                if (other != line)
                    EXPECT_FALSE(at.intersects(rect(other)));
            // The text, broken where the line breaks it, takes no more room than the line has.
            const QRect needed = QFontMetrics(line->font()).boundingRect(
                QRect(0, 0, line->width(), 10000), (line->wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft,
                line->text());
            // The text is measured in a box as wide as the label and 10000 high, so wrapping is
            // limited by the width alone. A needed height above the label's height would mean a
            // line is cut off.
            EXPECT_LE(needed.width(), line->width());
            EXPECT_LE(needed.height(), line->height());
        }
        info->close();
    }
}

TEST_F(K9CardWindow, ADriveChosenByHandIsTakenOnlyWhenRemovable)
{
    const QString stick = volumes.Add(TestScratchFolder(QStringLiteral("stick")), DriveTypeCode::Removable,
                                      QStringLiteral("STICK"));
    const QString disk = volumes.Add(TestScratchFolder(QStringLiteral("disk")), DriveTypeCode::Fixed,
                                     QStringLiteral("DATA"));
    auto w = OpenCard();
    // Three drives are listed, the card and the two added here; on opening the card is chosen
    // although the stick is removable too.
    ASSERT_EQ(w->Drive1->count(), 3);
    EXPECT_EQ(w->Drive1->currentText(), DriveListEntry(volumes, root));
    EXPECT_TRUE(w->Drive1->isEnabled());

    // Another removable drive: taken whatever its name, its route folder made.
    w->Drive1_Change(DriveListEntry(volumes, stick));
    EXPECT_TRUE(w->CardReady);
    EXPECT_EQ(w->CardDrive, stick);
    EXPECT_EQ(w->lblDRIVE_Name->text(), QStringLiteral("STICK"));
    EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("Removable"));
    EXPECT_TRUE(QFileInfo(stick + QStringLiteral("Route")).isDir());
    // The status text shows the path in capitals, while the folder on the drive is called "Route".
    EXPECT_TRUE(w->StatusText->text().endsWith(QDir::toNativeSeparators(stick + QStringLiteral("Route")).toUpper()));
    EXPECT_TRUE(w->CmdLoad->isEnabled()); // LoadEnabled from the route list's last click
    w->CmdLoad_Click();
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.QMR")});
    EXPECT_TRUE(w->cmdDelete->isEnabled());

    // A fixed disk, or an entry that names no mounted drive: the no-card state.
    for (const QString &entry : {DriveListEntry(volumes, disk), QStringLiteral("/nowhere/")}) {
        SCOPED_TRACE(entry.toStdString());
        // Goes back to the stick first, so each entry starts from a ready drive with a file
        // listed. Otherwise the second entry would pass on the empty state the first one left.
        w->Drive1_Change(DriveListEntry(volumes, stick));
        w->Drive1_Change(entry);
        EXPECT_FALSE(w->CardReady);
        EXPECT_FALSE(w->CardFilesPresent);
        EXPECT_EQ(w->lvListVOVIZE9->topLevelItemCount(), 0);
        EXPECT_TRUE(w->lblDRIVE_Name->text().isEmpty());
        EXPECT_TRUE(w->lblDRIVE_Type->text().isEmpty());
        EXPECT_TRUE(w->StatusText->text().endsWith(QStringLiteral(": (None)")));
        for (QWidget *b : std::initializer_list<QWidget *>{w->CmdLoad, w->cmdUnLoad, w->cmdDelete, w->cmdRename,
                                                           w->cmdCheckRoute, w->cmdFileInfo})
            EXPECT_FALSE(b->isEnabled());
        // Details shows a route of the database, so it does not depend on a card.
        EXPECT_TRUE(w->cmdRouteDetails->isEnabled());
    }
    // Back on the card.
    w->Drive1_Change(DriveListEntry(volumes, root));
    EXPECT_TRUE(w->CardReady);
    // The card reads "microSD", while the stick with its foreign name read "Removable" above.
    EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("microSD"));
}

// A card copied to disk: picked with Browse (its own folder or its route
// folder), listed and written to as a card, shown as written, and offered
// again when the window opens without a card.
TEST_F(K9CardWindow, ACardCopiedToDiskIsPickedWithBrowseAndKept)
{
    // The path has no slash at its end; the window adds one, which the expectations on CardDrive
    // include.
    const QString copy = TestScratchFolder(QStringLiteral("Copy of my Card"));
    ASSERT_TRUE(QDir(copy).mkpath(QStringLiteral("Route")));
    QStringList starts;
    QString picked = copy;
    auto w = OpenCard();
    // Takes the place of the folder dialog. It notes where the dialog would open and returns the
    // folder set in picked.
    w->PickFolder = [&](const QString &start) {
        starts << start;
        return picked;
    };
    const struct
    {
        const char *what;
        QString pick;
    } cases[] = {{"the copy", copy}, {"its route folder", copy + QStringLiteral("/Route")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Back to the real card before each pick, so the second pick cannot pass on what the first
        // one left behind.
        w->Drive1_Change(DriveListEntry(volumes, root));
        picked = c.pick;
        w->cmdBrowse->click();
        EXPECT_TRUE(w->CardReady);
        // Both picks lead to the same card: choosing the route folder itself goes up to the folder
        // above it. The drive list still shows the folder as it was picked.
        EXPECT_EQ(w->CardDrive, copy + QLatin1Char('/'));
        EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("Folder"));
        EXPECT_EQ(w->lblDRIVE_Name->text(), QStringLiteral("Copy of my Card"));
        EXPECT_EQ(w->Drive1->currentText(), QDir::toNativeSeparators(c.pick));
        EXPECT_TRUE(w->StatusText->text().endsWith(QDir::toNativeSeparators(copy + QStringLiteral("/Route"))))
            << w->StatusText->text().toStdString();
    }
    EXPECT_EQ(starts, (QStringList{QDir::homePath(), copy})); // each Browse opens where the last one chose
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::K9RouteCardFolder), copy + QStringLiteral("/Route"));
    w->CmdLoad_Click();
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.QMR")});
    EXPECT_TRUE(QFile::exists(copy + QStringLiteral("/Route/MORNI~ND.QMR")));
    w->close();

    // No card at the next opening: the copy is chosen again; a cancelled Browse keeps it.
    FolderVolumes noCard;
    // This window gets no drives at all, so the one way to a ready card is the folder kept in the
    // user settings.
    frmVOVIZE9TransferRoute again(nullptr, noCard);
    again.ShowMessage = [this](const QString &m) { messages << m; };
    again.Alarms.MarkAlarmStatusStale = [] {};
    again.Alarms.RefreshAlarmStatusBand = [] {};
    again.Load();
    EXPECT_TRUE(again.CardReady);
    EXPECT_EQ(again.CardDrive, copy + QLatin1Char('/'));
    EXPECT_EQ(Names(again), QStringList{QStringLiteral("MORNI~ND.QMR")});
    again.PickFolder = [&](const QString &start) {
        starts << start;
        // An empty path is what a cancelled folder dialog returns.
        return QString();
    };
    again.cmdBrowse->click();
    // Browse opens at the route folder, the last pick before the other window was closed, so the
    // choice survives from one window to the next.
    EXPECT_EQ(starts.last(), copy + QStringLiteral("/Route"));
    EXPECT_EQ(again.CardDrive, copy + QLatin1Char('/'));

    // The name column is sized once the window has its size: half the list, and the whole name.
    again.show();
    again.resize(1000, 460);
    // The resize reaches the list through events; without them the column widths would still be
    // those from before.
    QApplication::processEvents();
    QTreeWidget *list = again.lvListVOVIZE9;
    // One pixel is allowed for rounding half of an odd width.
    EXPECT_GE(list->columnWidth(0), list->viewport()->width() / 2 - 1);
    EXPECT_GT(list->columnWidth(0), QFontMetrics(list->font()).horizontalAdvance(list->topLevelItem(0)->text(0)));
    EXPECT_NEAR(list->columnWidth(1), list->viewport()->width() * 0.23, 1.0);
    again.close();
}

TEST_F(K9CardWindow, DetailsAndPictureToolsAndSortedColumns)
{
    auto w = OpenCard();
    // Narrow at opening, whatever place was stored; Details widens and narrows.
    EXPECT_FALSE(w->IsWide());
    EXPECT_TRUE(w->tvRoute->isHidden());
    // Compared in twips: 11385 / 15 = 759 pixels is the wide form, so a narrow window must stay
    // below that.
    EXPECT_LT(w->width() * 15, 11385);
    w->cmdRouteDetails_Click();
    EXPECT_TRUE(w->IsWide());
    EXPECT_FALSE(w->tvRoute->isHidden());
    EXPECT_FALSE(w->picInfo->isHidden());
    EXPECT_GE(w->width() * 15, 11385);
    w->cmdRouteDetails_Click();
    EXPECT_FALSE(w->IsWide());
    EXPECT_TRUE(w->tvRoute->isHidden());

    QStringList shown, drives;
    // Both callbacks are set after opening, since they are needed at the clicks and not during
    // Load.
    w->ShowInformation = [&](const QString &t) { shown << t; };
    w->ShowDrive = [&](const QString &d) { drives << d; };
    w->Image1_Click();
    w->Image2_Click();
    EXPECT_EQ(shown, QStringList{WindowsVersionText()});
    EXPECT_EQ(w->Image1->toolTip(), WindowsVersionText());
    // Image2 hands over the entry of the drive chosen in the list, not a bare path.
    EXPECT_EQ(drives, QStringList{DriveListEntry(volumes, root)});

    // Two card files; a header click sorts, the next one flips the order, and
    // the file tools keep working on the row that is selected.
    w->CmdLoad_Click();
    const QString folder = root + QStringLiteral("ROUTE/");
    // Copied before the measurement is written, so ANOTHER.QMR stays unmeasured and the two rows
    // can be told apart.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("MORNI~ND.QMR"), folder + QStringLiteral("ANOTHER.QMR")));
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    {
        QFile file(folder + QStringLiteral("MORNI~ND.QMR"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray measured = MeasureRouteFile(file.readAll(), {temp});
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(measured);
    }
    // The files were changed outside the window, so the list has to be read again before it is
    // compared.
    w->ShowFileList(w->RouteFolder());
    auto order = [&] {
        QStringList rows;
        for (int r = 0; r < w->lvListVOVIZE9->topLevelItemCount(); ++r)
            rows << w->lvListVOVIZE9->topLevelItem(r)->text(0);
        return rows;
    };
    ASSERT_EQ(order(), (QStringList{QStringLiteral("ANOTHER.QMR"), QStringLiteral("MORNI~ND.QMR")}));
    // Emits the header's signal directly in place of a mouse click. The list starts in ascending
    // order, so the first click turns it to descending.
    emit w->lvListVOVIZE9->header()->sectionClicked(0);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("MORNI~ND.QMR"), QStringLiteral("ANOTHER.QMR")}));
    emit w->lvListVOVIZE9->header()->sectionClicked(0);
    EXPECT_EQ(order(), (QStringList{QStringLiteral("ANOTHER.QMR"), QStringLiteral("MORNI~ND.QMR")}));
    emit w->lvListVOVIZE9->header()->sectionClicked(0);
    w->lvListVOVIZE9->setCurrentItem(w->lvListVOVIZE9->topLevelItem(0)); // MORNI~ND.QMR, now first
    messages.clear();
    EXPECT_EQ(w->CheckRoute(true), 0);
    // The check reaches the selected row wherever sorting has put it. The other row keeps its "?",
    // which means not checked yet.
    EXPECT_EQ(w->lvListVOVIZE9->topLevelItem(0)->text(2), QStringLiteral("1"));
    EXPECT_EQ(w->lvListVOVIZE9->topLevelItem(1)->text(2), QStringLiteral("?"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("Route file:\r\n") + QDir::toNativeSeparators(folder + QStringLiteral("MORNI~ND.QMR"))
                               + QStringLiteral("\r\nhas no any error!"));
    // The argument decides whether the result is shown: false checks the file and adds no message.
    EXPECT_EQ(w->CheckRoute(false), 0);
    EXPECT_EQ(messages.size(), 1);

    // The database's route list sorts the same way.
    qint32 rrid = 0;
    ASSERT_TRUE(InsertRoute(db, QStringLiteral("Afternoon"), RouteKind::Route, &rrid));
    w->Load();
    ASSERT_EQ(w->lvListRoute->topLevelItemCount(), 2);
    emit w->lvListRoute->header()->sectionClicked(0);
    const QString first = w->lvListRoute->topLevelItem(0)->text(0);
    emit w->lvListRoute->header()->sectionClicked(0);
    // With two routes a reversed order has to bring a different name to the top, whichever way the
    // first click sorted.
    EXPECT_NE(w->lvListRoute->topLevelItem(0)->text(0), first);
}

// Both card windows as their commands open them (shown, then loaded): the
// status bar names the chosen folder beside an open folder (picture 3), or
// "(None)" beside a question mark in a speech bubble (picture 4), at the
// window's bottom; Details widens the window from 7620 to 11385 twips and
// narrows it back to 7620.
TEST_F(K9CardWindow, TheStatusBarShowsTheFolderBesideItsPictureAndDetailsTogglesTheWidth)
{
    // Both cards now sit in the same volumes, so each window has to pick out its own by name.
    const QString k8root = volumes.Add(TestScratchFolder(QStringLiteral("k8cardroot")) + QStringLiteral("/VADIZO8"),
                                       DriveTypeCode::Removable, QStringLiteral("VADIZO8"));
    ASSERT_TRUE(QDir(k8root).mkpath(QStringLiteral("Route")));
    FolderVolumes none;
    struct Case
    {
        const char *name;
        bool k8, card;
    };
    const Case cases[] = {{"K9 with its card", false, true}, {"K9 without a card", false, false},
                          {"K8 with its card", true, true}, {"K8 without a card", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VolumeQueries &drives = c.card ? static_cast<VolumeQueries &>(volumes) : none;
        // The K8 window derives from the K9 window, so one pointer type and one set of checks
        // serve both.
        std::unique_ptr<frmVOVIZE9TransferRoute> w;
        if (c.k8)
            w = std::make_unique<frmVADIZO8TransferRoute>(nullptr, drives);
        else
            w = std::make_unique<frmVOVIZE9TransferRoute>(nullptr, drives);
        w->ShowMessage = [this](const QString &m) { messages << m; };
        w->show();
        w->Load();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        const QString folder = c.k8 ? k8root + QStringLiteral("Route") : root + QStringLiteral("ROUTE");
        const QString text = c.card ? QStringLiteral("Selected Directory: ") + QDir::toNativeSeparators(folder)
                                    : QStringLiteral("Selected Directory: (None)");
        EXPECT_EQ(w->StatusText->text(), text);
        const int picture = c.card ? 3 : 4;
        EXPECT_EQ(w->StatusBar1->Picture(), picture);
        QLabel *shownPicture = w->StatusBar1->PictureLabel;
        ASSERT_TRUE(shownPicture->isVisible());
        EXPECT_EQ(shownPicture->pixmap().toImage(), FolderStatusIcon(picture).pixmap(16, 16).toImage());
        // Guards the comparison above it: if both numbers gave the same picture, a wrong picture
        // would pass unnoticed.
        EXPECT_NE(FolderStatusIcon(3).pixmap(16, 16).toImage(), FolderStatusIcon(4).pixmap(16, 16).toImage());
        // Painted beside the text, in the bar along the window's bottom.
        const QRect at(shownPicture->mapTo(w.get(), QPoint()), shownPicture->size());
        const QImage painted = w->grab(at).toImage().convertToFormat(QImage::Format_RGB32);
        // One pixel, two to the right of the picture's top right corner, gives the colour of the
        // bare bar.
        const QRgb background = w->grab(QRect(at.topRight() + QPoint(2, 0), QSize(1, 1))).toImage().pixel(0, 0);
        int ink = 0;
        // Counts the pixels that differ from the bar. A label that is visible but paints nothing
        // would give about 0, and more than 30 is taken as a picture.
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                ink += painted.pixel(x, y) != background ? 1 : 0;
        EXPECT_GT(ink, 30) << "no picture painted";
        EXPECT_LT(at.right(), w->StatusText->mapTo(w.get(), QPoint()).x());
        // The bar's top plus its height equals the window's height, so nothing lies below it.
        EXPECT_EQ(w->StatusBar1->mapTo(w.get(), QPoint()).y() + w->StatusBar1->height(), w->height());

        // 7620 / 15 = 508 pixels, and 11385 / 15 = 759 after the click on Details.
        EXPECT_EQ(w->width(), 7620 / 15);
        const int height = w->height();
        QTest::mouseClick(w->cmdRouteDetails, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(w->width(), 11385 / 15);
        EXPECT_TRUE(w->tvRoute->isVisible());
        QTest::mouseClick(w->cmdRouteDetails, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(w->width(), 7620 / 15);
        EXPECT_FALSE(w->tvRoute->isVisible());
        // Opening and closing the details must change the width alone.
        EXPECT_EQ(w->height(), height);
        w->close();
    }
}

TEST_F(K9CardWindow, RenamingFollowsTheCardsNameRules)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString folder = root + QStringLiteral("ROUTE/");
    // The lower-case name is on purpose: it shows that a clash is found whatever the letter case.
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("MORNI~ND.QMR"), folder + QStringLiteral("other.qmr")));
    w->ShowFileList(w->RouteFolder());
    ASSERT_EQ(Names(*w), (QStringList{QStringLiteral("MORNI~ND.QMR"), QStringLiteral("other.qmr")}));
    // Compares names exactly. A name that is not listed leaves the selection as it was, so current
    // has to follow each rename.
    const auto select = [&](const QString &name) {
        for (int r = 0; r < w->lvListVOVIZE9->topLevelItemCount(); ++r)
            if (w->lvListVOVIZE9->topLevelItem(r)->text(0) == name)
                w->lvListVOVIZE9->setCurrentItem(w->lvListVOVIZE9->topLevelItem(r));
    };
    messages.clear();
    struct Case
    {
        const char *typed;
        const char *message; // "" none
        QStringList names;
    };
    // The rows build on each other, as the folder is not reset. "monday route" has 11 characters
    // without its blank and becomes MONDA~TE; "tues day" fits once the blank is gone and becomes
    // TUESDAY without a message.
    const Case cases[] = {
        {"MORNI~ND", "", {QStringLiteral("MORNI~ND.QMR"), QStringLiteral("other.qmr")}}, // the same name
        // Its own name in other letter case: taken, and nothing changes on the card.
        {"morni~nd", "ROUTE/morni~nd.qmr file already exist!\r\nChoose another name for the file",
         {QStringLiteral("MORNI~ND.QMR"), QStringLiteral("other.qmr")}},
        {"CaNcEl", "", {QStringLiteral("MORNI~ND.QMR"), QStringLiteral("other.qmr")}},
        {"Other", "file already exist!\r\nChoose another name for the file",
         {QStringLiteral("MORNI~ND.QMR"), QStringLiteral("other.qmr")}},
        {"monday route", "File name too long!\r\nRoute name automatically adjusted!",
         {QStringLiteral("MONDA~TE.QMR"), QStringLiteral("other.qmr")}},
        {"tues day", "", {QStringLiteral("TUESDAY.QMR"), QStringLiteral("other.qmr")}},
    };
    QString current = QStringLiteral("MORNI~ND.QMR");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        select(current);
        newName = QLatin1String(c.typed);
        w->cmdRename_Click();
        if (*c.message == 0)
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(!messages.isEmpty() && messages.first().endsWith(QLatin1String(c.message)))
                << messages.join(QLatin1Char('|')).toStdString();
        QStringList names = Names(*w);
        // Both lists are sorted the same way, so the comparison is about which files exist and not
        // about the order of the rows.
        names.sort(Qt::CaseInsensitive);
        QStringList expected = c.names;
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, expected);
        // Picks the file that is not other.qmr. After "tues day" the sorted list is other.qmr,
        // TUESDAY.QMR, so the last one is taken; before that the wanted file came first.
        current = expected.first().startsWith(QLatin1Char('o')) ? expected.last() : expected.first();
    }
}

// Answers each message box the window shows with Enter and keeps what it showed.
class K9MessageBoxes : public QObject
{
public:
    // Plain copies, because the box is gone by the time a test looks at them.
    struct Shown
    {
        QMessageBox::Icon Icon;
        QString Text;
        QMessageBox::StandardButton Default;
    };
    // A modal box keeps the test's call from returning, so the answer has to come from a timer
    // that runs inside the box's own event loop.
    K9MessageBoxes()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // A box that is not on screen yet is left for the next tick, 10 milliseconds later,
            // since a key sent too early could be lost.
            if (box == nullptr || !box->isVisible())
                return;
            QPushButton *def = box->defaultButton();
            // Noted before the key is sent, because Enter closes the box. A box without a default
            // button is kept as NoButton.
            shown.push_back({box->icon(), box->text(), def != nullptr ? box->standardButton(def) : QMessageBox::NoButton});
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start(10);
    }
    std::vector<Shown> shown;

private:
    QTimer m_timer;
};

TEST_F(K9CardWindow, TheOverwriteQuestionDefaultsToNoAndTheShortenedNameWarns)
{
    // The window's own questions and messages, answered with Enter.
    frmVOVIZE9TransferRoute w(nullptr, volumes);
    // The question and message callbacks stay as the window sets them; the report is replaced, so
    // it shows no box and is not counted.
    w.ShowReport = [this](const QString &r) { reports << r; };
    w.Alarms.MarkAlarmStatusStale = [] {};
    w.Alarms.RefreshAlarmStatusBand = [] {};
    w.show();
    w.Load();
    K9MessageBoxes boxes;
    QTest::mouseClick(w.CmdLoad, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.shown[0].Text.startsWith(QStringLiteral("Route name too long!"))) << boxes.shown[0].Text.toStdString();
    ASSERT_EQ(reports.size(), 1);
    const QString path = root + QStringLiteral("ROUTE/MORNI~ND.QMR");
    // The collector has measured the file: Enter on the question keeps it.
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    const QByteArray measured = MeasureRouteFile(RouteTestReadAll(path), {temp});
    // Written behind the window's back, as when the card comes back from a round. Losing these
    // bytes would lose measurements.
    ASSERT_TRUE(RouteTestWriteAll(path, measured));
    QTest::mouseClick(w.CmdLoad, Qt::LeftButton);
    // The second click adds two boxes to the first one: the warning about the name and then the
    // overwrite question.
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[1].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[2].Icon, QMessageBox::Question);
    EXPECT_TRUE(boxes.shown[2].Text.endsWith(QStringLiteral("Overwrite it?")));
    EXPECT_EQ(boxes.shown[2].Default, QMessageBox::No);
    // The bytes are the same as before the click: Enter took No and the load stopped before
    // writing.
    EXPECT_EQ(RouteTestReadAll(path), measured);
    EXPECT_EQ(reports.size(), 1);
    w.close();
}

// Each box of the card window as the window shows it over itself: its
// icon, its buttons and the button Enter takes. The questions that keep the
// card as it is by default are only the overwrite question; deleting and
// unloading a file of another database take Yes with Enter.
TEST_F(K9CardWindow, EachBoxShowsItsIconButtonsAndDefaultOverTheWindow)
{
    frmVOVIZE9TransferRoute w(nullptr, volumes);
    w.ShowReport = [this](const QString &r) { reports << r; };
    w.ShowUnloadInformation = [this](const QStringList &) { informationShown = true; };
    w.Alarms.MarkAlarmStatusStale = [] {};
    w.Alarms.RefreshAlarmStatusBand = [] {};
    w.show();
    w.Load();
    const QString path = root + QStringLiteral("ROUTE/MORNI~ND.QMR");
    struct Case
    {
        const char *what;
        // The step that brings up the box. The steps share one card file and run in the order of
        // the table.
        std::function<void()> act;
        QMessageBox::StandardButton answer;
        WindowBox box; // the last box the step shows
    };
    // Makes a step from a button: the inner function keeps the pointer and does the click when the
    // case runs.
    const auto click = [](QAbstractButton *b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    // Each step needs what the earlier ones left: the first load makes the file, the second finds
    // it there, and No at the delete question keeps it for the two cases after that.
    const Case cases[] = {
        {"the route name shortened", click(w.CmdLoad), QMessageBox::Ok,
         {"Route name too long!", QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok}},
        {"the file already on the card", click(w.CmdLoad), QMessageBox::No,
         {"Route file MORNI~ND.QMR exist!", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No}},
        {"a check without wrong records", click(w.cmdCheckRoute), QMessageBox::Ok,
         {"Route file:", QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok}},
        {"the delete question", click(w.cmdDelete), QMessageBox::No,
         {"Do you really want to delete this route?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes}},
        {"a file of another database",
         [&] {
             // The number is changed before the listing, because the listing reads the file's
             // header and settles whose file it is. It is put back at once for the next step.
             CurrentDatabase.RegisterID = 78;
             w.ShowFileList(w.RouteFolder());
             QTest::mouseClick(w.cmdUnLoad, Qt::LeftButton);
             CurrentDatabase.RegisterID = 77;
         },
         QMessageBox::No,
         {"This route seems not to be for this database.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes}},
        {"a deletion that fails",
         [&] {
             // Listed again under number 77 and then removed from the folder, so the row is still
             // there when Delete looks for the file.
             w.ShowFileList(w.RouteFolder());
             ASSERT_TRUE(QFile::remove(path)); // the card changed meanwhile
             QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
         },
         QMessageBox::Yes, {"Error during deletion", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnsweredMessageBoxes boxes(c.answer);
        c.act();
        ASSERT_FALSE(boxes.shown.empty());
        // The last box is compared because a step may show several: the second load warns about
        // the name before it asks, and the failing deletion asks first and then reports.
        ExpectWindowBox(boxes.shown.back(), c.box, &w);
    }
    EXPECT_FALSE(informationShown);
    w.close();
}

TEST_F(K9CardWindow, DoubleClicksOpenTheEditorAndTheViewerAndADamagedFileIsRenamedAndDeleted)
{
    const QString folder = root + QStringLiteral("ROUTE/");
    HandMadeRouteFile good;
    // Both files are on the card before the window opens, so its first listing holds them.
    ASSERT_TRUE(RouteTestWriteAll(folder + QStringLiteral("ROUND.QMR"), good.Bytes()));
    HandMadeRouteFile damaged;
    damaged.DamagedHeader = true;
    ASSERT_TRUE(RouteTestWriteAll(folder + QStringLiteral("AAA.QMR"), damaged.Bytes()));
    auto w = OpenCard();
    QStringList viewed;
    QList<qint32> edited;
    w->ShowRouteInformation = [&](const QString &p) { viewed << p; };
    w->EditRoute = [&](qint32 id) { edited << id; };
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    // Sends a click and then a double click, as the real thing arrives: the first one selects the
    // row and the second opens it. The positions hold only while the window is on screen.
    const auto dblClick = [](QTreeWidget *list, QTreeWidgetItem *item) {
        const QPoint at = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    };
    // Looks the row up afresh by name, since a listing may replace the items and an older pointer
    // would then be stale.
    const auto row = [&](const QString &name) -> QTreeWidgetItem * {
        for (int r = 0; r < w->lvListVOVIZE9->topLevelItemCount(); ++r)
            if (w->lvListVOVIZE9->topLevelItem(r)->text(0) == name)
                return w->lvListVOVIZE9->topLevelItem(r);
        return nullptr;
    };

    // A route: its editor, then the list filled again.
    ASSERT_EQ(w->lvListRoute->topLevelItemCount(), 1);
    dblClick(w->lvListRoute, w->lvListRoute->topLevelItem(0));
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(edited[0], RouteListRRID(w->lvListRoute->topLevelItem(0)));

    // A card file: the viewer, without a check; Info checks it first.
    ASSERT_NE(row(QStringLiteral("ROUND.QMR")), nullptr);
    dblClick(w->lvListVOVIZE9, row(QStringLiteral("ROUND.QMR")));
    EXPECT_EQ(viewed, QStringList{folder + QStringLiteral("ROUND.QMR")});
    // "?" after the viewer shows that the double click ran no check; Info turns it into "0",
    // checked and nothing measured.
    EXPECT_EQ(row(QStringLiteral("ROUND.QMR"))->text(2), QStringLiteral("?"));
    QTest::mouseClick(w->cmdFileInfo, Qt::LeftButton);
    EXPECT_EQ(viewed.size(), 2);
    EXPECT_EQ(row(QStringLiteral("ROUND.QMR"))->text(2), QStringLiteral("0"));

    // The file whose header is damaged: no viewer, no check, no unload; Rename and Delete work.
    QTreeWidgetItem *bad = row(QStringLiteral("AAA.QMR"));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->text(1), QStringLiteral("?"));
    dblClick(w->lvListVOVIZE9, bad);
    EXPECT_EQ(viewed.size(), 2);
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());
    EXPECT_FALSE(w->cmdUnLoad->isEnabled());
    EXPECT_FALSE(w->cmdCheckRoute->isEnabled());
    ASSERT_TRUE(w->cmdRename->isEnabled());
    ASSERT_TRUE(w->cmdDelete->isEnabled());
    newName = QStringLiteral("broken");
    // Rename works on the file's name alone, so the damaged contents do not matter. "broken"
    // becomes BROKEN.QMR.
    QTest::mouseClick(w->cmdRename, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("BROKEN.QMR")));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("AAA.QMR")));
    ASSERT_NE(row(QStringLiteral("BROKEN.QMR")), nullptr);
    w->lvListVOVIZE9->setCurrentItem(row(QStringLiteral("BROKEN.QMR")));
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("BROKEN.QMR")));
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("ROUND.QMR")});
    w->close();
}

// The little-endian 32-bit float of a route file at byte `at`.
static float K9windowsSingleAt(const QByteArray &b, int at)
{
    // Each byte goes through quint8 first: where char is signed, a byte of 0x80 or more would
    // otherwise spread ones into the bytes above it.
    const quint32 bits = quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
        | quint32(quint8(b[at + 3])) << 24;
    float v;
    // Copies the bit pattern into the float. Reading the integer through a float pointer would
    // break the language's aliasing rules.
    std::memcpy(&v, &bits, 4);
    return v;
}

TEST_F(K9CardWindow, ManualAndProcessRecordsCarryThePointsRangeOnTheCardAndInAFile)
{
    // The values can be held exactly in a float, so they come back unchanged from the file.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefFTF2 = 80.5, CoefBSF2 = 2.25 WHERE PointID = ?"), {manual}));
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefFTF2 = 120, CoefBSF2 = -5 WHERE PointID = ?"), {process}));
    // Written onto the card by Load and into a file by "To file".
    auto card = OpenCard();
    QTest::mouseClick(card->CmdLoad, Qt::LeftButton);
    const QByteArray onCard = RouteTestReadAll(root + QStringLiteral("ROUTE/MORNI~ND.QMR"));
    std::unique_ptr<frmVOVIZE9TransferFile> fileWindow(Open());
    const QString path = folder + QStringLiteral("/Morning round.qmr");
    dialogs.Answer = [&](const FileDialogRequest &) { return path; };
    QTest::mouseClick(fileWindow->CmdLoad, Qt::LeftButton);
    const QByteArray inFile = RouteTestReadAll(path);

    // Takes the low byte of each two-byte character, which is enough for these Latin texts.
    // Reading stops at the first zero character and the blanks around the text are cut off.
    const auto text = [](const QByteArray &b, int at, int characters) {
        QString s;
        for (int i = 0; i < characters; ++i)
            s += QChar(char16_t(quint8(b[at + 2 * i])));
        return s.section(QChar(0), 0, 0).trimmed(); // the writers pad with blanks
    };
    for (const QByteArray &bytes : {onCard, inFile}) {
        SCOPED_TRACE(&bytes == &onCard ? "card" : "file");
        // The header and nine records of 512 bytes, so the offsets read below lie inside the file.
        ASSERT_GE(bytes.size(), 10 * 512);
        int manualRecords = 0, processRecords = 0;
        for (int n = 1; n <= 9; ++n) {
            // Record n starts at n * 512, as the header fills the first block. Byte 216 of a
            // record holds its kind: 3 for manual entry and 4 for process.
            const int p = n * 512;
            const int kind = quint8(bytes[p + 216]);
            if (kind == 3) {
                ++manualRecords;
                EXPECT_FLOAT_EQ(K9windowsSingleAt(bytes, p + 224), 80.5f);
                EXPECT_FLOAT_EQ(K9windowsSingleAt(bytes, p + 244), 2.25f);
                EXPECT_EQ(text(bytes, p + 172, 20), QStringLiteral("Manual Entry point"));
            } else if (kind == 4) {
                ++processRecords;
                EXPECT_FLOAT_EQ(K9windowsSingleAt(bytes, p + 224), 120.0f);
                EXPECT_FLOAT_EQ(K9windowsSingleAt(bytes, p + 244), -5.0f);
                EXPECT_EQ(text(bytes, p + 172, 20), QStringLiteral("Use Process cable"));
            }
        }
        // Without these counts the loop would also pass if neither kind were found in the file.
        EXPECT_EQ(manualRecords, 1);
        EXPECT_EQ(processRecords, 1);
    }
}

// A direction whose transducer sensitivity is empty goes with the column's
// default, 100, at record offset 224; its stored envelope band goes as
// stored at offset 243, also a band above 9 (255: none, 0); on the card by
// Load and into a file by "To file".
TEST_F(K9CardWindow, AnEmptySensitivityGoesAsAHundredAndTheEnvelopeBandAsStored)
{
    const auto recordOf = [](const QByteArray &b, qint32 key) {
        // The condition keeps the whole record inside the data, so a file that was cut short ends
        // the search instead of reading past its end.
        for (int n = 1; (n + 1) * 512 <= b.size(); ++n) {
            const int p = n * 512;
            const qint32 at168 = qint32(quint32(quint8(b[p + 168])) | quint32(quint8(b[p + 169])) << 8
                                        | quint32(quint8(b[p + 170])) << 16 | quint32(quint8(b[p + 171])) << 24);
            // The kind must match as well, so a record of another kind that holds the same number
            // at offset 168 is passed over.
            if (at168 == key && quint8(b[p + 216]) == RouteRecordKind::Direction)
                return p;
        }
        // 0 is the place of the header and never that of a record, so it can stand for "not
        // found".
        return 0;
    };
    struct Case
    {
        bool emptySensitivity;
        float band;
        float sensitivity;
        int filter;
    };
    // First row: NULL for the sensitivity gives 100 and band 12 stays 12. Third row: band 255 is
    // written as 0. The sensitivity switches between NULL and 2.5 from row to row, so a value left
    // from the load before would be caught.
    const Case cases[] = {{true, 12, 100, 12}, {false, 4, 2.5f, 4}, {true, 255, 100, 0}, {false, 200, 2.5f, 200}};
    auto card = OpenCard();
    std::unique_ptr<frmVOVIZE9TransferFile> fileWindow(Open());
    const QString path = folder + QStringLiteral("/Morning round.qmr");
    dialogs.Answer = [&](const FileDialogRequest &) { return path; };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.band);
        // An empty QVariant is bound as NULL, which is the empty sensitivity meant here and not a
        // 0.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET REVIV_TransSensitivity = ?, NarrowAL6 = ? "
                                              "WHERE DirectionID = ?"),
                               {c.emptySensitivity ? QVariant() : QVariant(2.5), c.band, direction}));
        QTest::mouseClick(card->CmdLoad, Qt::LeftButton); // the second time on: overwritten after the question
        QTest::mouseClick(fileWindow->CmdLoad, Qt::LeftButton);
        const QByteArray onCard = RouteTestReadAll(root + QStringLiteral("ROUTE/MORNI~ND.QMR"));
        const QByteArray inFile = RouteTestReadAll(path);
        for (const QByteArray &bytes : {onCard, inFile}) {
            SCOPED_TRACE(&bytes == &onCard ? "card" : "file");
            const int p = recordOf(bytes, direction);
            ASSERT_GT(p, 0);
            EXPECT_FLOAT_EQ(K9windowsSingleAt(bytes, p + 224), c.sensitivity);
            EXPECT_EQ(quint8(bytes[p + 243]), c.filter);
        }
    }
}

TEST_F(K9CardWindow, AProcessPointsDirectionNameComesFromItsOwnMessageInAFileAndOnTheCard)
{
    // The route file written by "To file" names a process point with message
    // 9376, the card writer with message 9345 (both "Use Process cable ").
    std::vector<qint32> asked;
    // Notes the number of each message looked up. The two messages have the same text, so the
    // file's contents could not tell which one was used.
    SetMessageLookupHook([&asked](qint32 number, const QString &) { asked.push_back(number); });
    const auto askedFor = [&asked](qint32 number) { return std::count(asked.begin(), asked.end(), number) > 0; };

    std::unique_ptr<frmVOVIZE9TransferFile> fileWindow(Open());
    const QString path = folder + QStringLiteral("/Process round.qmr");
    dialogs.Answer = [&](const FileDialogRequest &) { return path; };
    // Opening the window looks up messages of its own; clearing here leaves those of the load
    // alone.
    asked.clear();
    QTest::mouseClick(fileWindow->CmdLoad, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(askedFor(9376));
    EXPECT_FALSE(askedFor(9345));

    auto card = OpenCard();
    asked.clear();
    QTest::mouseClick(card->CmdLoad, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("ROUTE/MORNI~ND.QMR")));
    EXPECT_TRUE(askedFor(9345));
    EXPECT_FALSE(askedFor(9376));
    // The hook holds a reference to the local list, so it has to be gone before the test returns.
    SetMessageLookupHook({});
}

TEST_F(K9CardWindow, AnOverwriteThatFailsOnTheWayKeepsTheMeasuredFile)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString path = root + QStringLiteral("ROUTE/MORNI~ND.QMR");
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    // A measured file is at stake: an overwrite that fails half way must not cost the
    // measurements.
    const QByteArray measured = MeasureRouteFile(RouteTestReadAll(path), {temp});
    ASSERT_TRUE(RouteTestWriteAll(path, measured));
    // The card fails at each stage before the new file takes the old one's
    // name; the answer is Yes.
    for (const char *stage : {"created", "built", "synced"}) {
        SCOPED_TRACE(stage);
        messages.clear();
        const QString failing = QStringLiteral("MORNI~ND.QMR: ") + QLatin1String(stage);
        // The checkpoint reports each stage as "name: stage". False at the chosen one makes the
        // write fail there, and the other stages pass.
        SetFileBuildCheckpoint([failing](const QString &at) { return at != failing; });
        w->CmdLoad_Click();
        // Taken off before the checks, so no later write in this process is stopped by it.
        SetFileBuildCheckpoint({});
        EXPECT_TRUE(questions.last().contains(QStringLiteral("Overwrite it?")));
        EXPECT_EQ(RouteTestReadAll(path), measured);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error saving the route file!")))
            << messages.last().toStdString();
        // Hidden files are included, so a temporary file left over from the failed write would be
        // found.
        EXPECT_EQ(QDir(root + QStringLiteral("ROUTE")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("MORNI~ND.QMR")});
        EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.QMR")});
    }
}

TEST_F(K9CardWindow, BothCardWindowsShowTheirPicturesAndArrowsPointTheWayOfTheTransfer)
{
    const InstalledIconTheme theme;
    auto k9 = OpenCard();
    // The K8 window over the same drives (no K8 card among them).
    auto k8 = std::make_unique<frmVADIZO8TransferRoute>(nullptr, volumes);
    k8->ShowMessage = [this](const QString &m) { messages << m; };
    k8->Load();
    // Both windows are handled through the common base class, which holds all the controls checked
    // here.
    for (frmVOVIZE9TransferRoute *w : {k9.get(), static_cast<frmVOVIZE9TransferRoute *>(k8.get())}) {
        SCOPED_TRACE(w == k9.get() ? "K9" : "K8");
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        // The computer beside the database, the card beside its drive list.
        for (QToolButton *picture : {w->Image1, w->Image2}) {
            EXPECT_TRUE(picture->isVisible());
            EXPECT_FALSE(picture->icon().isNull());
        }
        const auto left = [w](const QWidget *c) { return c->mapTo(w, QPoint()).x(); };
        EXPECT_LT(left(w->Image2), left(w->cmdUnLoad));
        EXPECT_GT(left(w->Image1), left(w->cmdUnLoad));
        // The card on the left, the database on the right.
        EXPECT_LT(left(w->lvListVOVIZE9), left(w->lvListRoute));
        // Icons cannot be compared with each other, so both are drawn at the same size and their
        // pixels are compared.
        const auto picture = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
        EXPECT_EQ(picture(w->cmdUnLoad->icon()), picture(ProgramIcon(QStringLiteral("go-next"))));  // card to database: right
        EXPECT_EQ(picture(w->CmdLoad->icon()), picture(ProgramIcon(QStringLiteral("go-previous")))); // database to card: left
        // If the theme were missing both icons, the two comparisons above could pass on the same
        // empty picture.
        EXPECT_NE(picture(w->cmdUnLoad->icon()), picture(w->CmdLoad->icon()));
        w->close();
    }
}

// Unload from the card checks a file not checked yet first and asks only for
// a file of another database (the listing read its header); a file gone
// since the listing has nothing to transfer.
TEST_F(K9CardWindow, UnloadChecksAFileFirstAndAsksOnlyForAnotherDatabase)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString path = root + QStringLiteral("ROUTE/MORNI~ND.QMR");
    // The file is measured behind the window's back; the listing after it puts the row at "?", not
    // checked.
    MeasureOnTheCard(path);
    w->ShowFileList(w->RouteFolder());
    ASSERT_EQ(w->lvListVOVIZE9->topLevelItem(0)->text(2), QStringLiteral("?"));
    questions.clear();
    messages.clear();
    ASSERT_TRUE(w->cmdUnLoad->isEnabled());
    w->cmdUnLoad->click();
    // The number in column 2 comes from the check that Unload ran by itself, as the test has not
    // called one.
    EXPECT_EQ(w->lvListVOVIZE9->topLevelItem(0)->text(2), QStringLiteral("1"));
    // A file of this database without wrong records: no question, no message.
    EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(informationShown);
    EXPECT_EQ(RouteUnloadStatistics.MeasuredRecords, 1);
    EXPECT_EQ(RouteUnloadStatistics.Temperature.Transferred, 1);

    // A file of another database: that one question; No reads nothing.
    CurrentDatabase.RegisterID = 78;
    // The open database has a new number, so the file is listed again to have its header compared
    // with it.
    w->ShowFileList(w->RouteFolder());
    ASSERT_EQ(w->lvListVOVIZE9->topLevelItem(0)->text(3), QStringLiteral("0"));
    questions.clear();
    informationShown = false;
    RouteUnloadStatistics = {};
    answer = false;
    w->cmdUnLoad->click();
    EXPECT_EQ(questions, QStringList{QStringLiteral(
                             "This route seems not to be for this database.\r\n\r\nDo you want proceed anyway?")});
    EXPECT_FALSE(informationShown);
    // The statistics were cleared before the click, so 0 shows that No stopped the unload before
    // any record was read.
    EXPECT_EQ(RouteUnloadStatistics.TotalRecords, 0);
    answer = true;
    questions.clear();
    w->cmdUnLoad->click();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(informationShown);
    // The same file with Yes: all nine records are gone through, though one of them is measured.
    EXPECT_EQ(RouteUnloadStatistics.TotalRecords, 9);

    // The file taken off the card after the listing and its check.
    CurrentDatabase.RegisterID = 77;
    w->ShowFileList(w->RouteFolder());
    // A check made while the file was there must not be trusted later: the file goes right after
    // it, and Unload has to notice.
    ASSERT_GE(w->CheckRoute(false), 0);
    ASSERT_TRUE(QFile::remove(path));
    questions.clear();
    messages.clear();
    informationShown = false;
    w->cmdUnLoad->click();
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("This route not have measurements to be transferred!")))
        << messages[0].toStdString();
    EXPECT_FALSE(informationShown);
}

// Delete removes the file and its row alone: the rows left keep what their
// checks found, and the first of them is selected.
TEST_F(K9CardWindow, DeleteRemovesOnlyItsRowAndTheOthersKeepTheirChecks)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString folder = root + QStringLiteral("ROUTE/");
    // The copies sort before the original, which puts the row to be deleted in the middle of
    // three.
    for (const char *copy : {"AFTER.QMR", "LATER.QMR"})
        ASSERT_TRUE(QFile::copy(folder + QStringLiteral("MORNI~ND.QMR"), folder + QLatin1String(copy)));
    w->ShowFileList(w->RouteFolder());
    ASSERT_EQ(Names(*w), (QStringList{QStringLiteral("AFTER.QMR"), QStringLiteral("LATER.QMR"),
                                      QStringLiteral("MORNI~ND.QMR")}));
    // Selects the row by a real mouse click. A failed ASSERT leaves just this function, so the
    // test itself would go on.
    const auto click = [&w](int row) {
        QTreeWidgetItem *item = w->lvListVOVIZE9->topLevelItem(row);
        QTest::mouseClick(w->lvListVOVIZE9->viewport(), Qt::LeftButton, {},
                          w->lvListVOVIZE9->visualItemRect(item).center());
        ASSERT_EQ(w->lvListVOVIZE9->currentItem(), item);
    };
    w->show();
    // Rows 0 and 2 are checked and row 1 is not, so the deleted row is the one without a result.
    for (int row : {0, 2}) {
        click(row);
        ASSERT_EQ(w->CheckRoute(false), 0);
    }
    click(1);
    answer = true;
    QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("LATER.QMR")));
    ASSERT_EQ(Names(*w), (QStringList{QStringLiteral("AFTER.QMR"), QStringLiteral("MORNI~ND.QMR")}));
    // "0" is what the checks found. Filling the whole list again after the deletion would have put
    // these rows back to "?".
    for (int row : {0, 1})
        EXPECT_EQ(w->lvListVOVIZE9->topLevelItem(row)->text(2), QStringLiteral("0")) << row;
    // A row is selected again without a click, so the file tools stay usable and the loop below
    // can delete twice in a row.
    EXPECT_EQ(w->lvListVOVIZE9->currentItem(), w->lvListVOVIZE9->topLevelItem(0));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_TRUE(w->cmdUnLoad->isEnabled());

    // The last two go; the buttons then have nothing to act on.
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(w->cmdDelete, Qt::LeftButton);
    EXPECT_TRUE(Names(*w).isEmpty());
    EXPECT_FALSE(w->CardFilesPresent);
    for (QWidget *b : std::initializer_list<QWidget *>{w->cmdUnLoad, w->cmdDelete, w->cmdRename, w->cmdCheckRoute,
                                                      w->cmdFileInfo})
        EXPECT_FALSE(b->isEnabled());
    w->close();
}

TEST_F(K9CardWindow, AFailedDeletionForgetsTheCardAndClosingStoresThePlace)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    ASSERT_TRUE(w->CardFilesPresent);
    // Kept to show later that a failed deletion leaves the text in the status bar alone.
    const QString status = w->StatusText->text();
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("ROUTE/MORNI~ND.QMR"))); // the card changed meanwhile
    messages.clear();
    w->cmdDelete_Click();
    EXPECT_EQ(questions.last(), QStringLiteral("Do you really want to delete this route?"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error during deletion\r\nCheck connection and try again!")));
    // The file was listed but could not be deleted, so the window no longer counts on the card:
    // the list is emptied and loading is off.
    EXPECT_FALSE(w->CardReady);
    EXPECT_FALSE(w->CardFilesPresent);
    EXPECT_FALSE(w->CmdLoad->isEnabled());
    EXPECT_EQ(w->lvListVOVIZE9->topLevelItemCount(), 0);
    EXPECT_EQ(w->StatusText->text(), status);

    w->move(40, 30);
    w->close();
    // Places are stored in twips, 15 to a pixel. The comparison uses where the window really is,
    // since the desktop may not have put it exactly at 40, 30.
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("VOVIZE9_4"), QString(),
                                                          UserSettings::Edge::Left),
              std::optional<int>(w->x() * 15));
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("VOVIZE9_4"), QString(),
                                                          UserSettings::Edge::Top),
              std::optional<int>(w->y() * 15));
}

// The main window's MDI area as the instrument commands reach it.
class K9MdiOpener : public QuietWindowOpener
{
public:
    // The area is shown at once, so the child windows added later can appear on screen and take
    // mouse clicks.
    K9MdiOpener() { area.resize(1100, 760); area.show(); }
    void ShowAsChildWindow(QObject *window) override
    {
        // An object that is not a widget is left out. addSubWindow returns the new frame, and the
        // frame is what gets the size.
        if (auto *w = qobject_cast<QWidget *>(window))
            area.addSubWindow(w)->resize(760, 480);
    }
    QMdiArea area;
};

TEST_F(K9Windows, ExitClosesTheFrameOfEveryInstrumentChildWindow)
{
    // Starts from an empty registry, so the commands run here are those registered in the next
    // lines.
    ResetCommandRegistry();
    RegisterK9Commands();
    RegisterK9MeasurementCommands();
    RegisterK8Commands();
    RegisterK8RouteCommands();
    K9MdiOpener opener;
    SetWindowOpener(&opener);
    for (const char *command : {"ShowVovizE9FileTransfer", "ShowVadizO8FileTransfer", "ShowOffRouteFromFile",
                                "ShowOffRouteFromFileK8"}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(RunCommand(QLatin1String(command)));
        // Exactly one frame: the window of the previous command has to be gone before the next one
        // opens.
        ASSERT_EQ(opener.area.subWindowList().size(), 1);
        QMdiSubWindow *frame = opener.area.subWindowList().first();
        QPushButton *exit = nullptr;
        // The windows have different classes, so the button is found by its text and not through a
        // member.
        for (QPushButton *b : frame->widget()->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Exit"))
                exit = b;
        ASSERT_NE(exit, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        QTest::mouseClick(exit, Qt::LeftButton);
        // Waits up to 200 times 10 milliseconds, about two seconds. Deferred deletions are sent by
        // hand, because waiting inside the test does not always let Qt carry them out.
        for (int i = 0; i < 200 && !opener.area.subWindowList().isEmpty(); ++i) {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(10);
        }
        EXPECT_TRUE(opener.area.subWindowList().isEmpty());
    }
    // The opener is a local object, so the pointer to it is taken back before it is destroyed.
    SetWindowOpener(nullptr);
    ResetCommandRegistry();
}

TEST_F(K9Windows, TheFileWindowOpensCentredAndStoresItsPlace)
{
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    // Stores a left edge of 15 twips, one pixel. The window must open in the centre all the same.
    UserSettings::Instance().SetGroupPositionTwips(QStringLiteral("VOVIZE9_3"), QString(), UserSettings::Edge::Left, 15);
    auto *w = new frmVOVIZE9TransferFile;
    QMdiSubWindow *frame = area.addSubWindow(w);
    frame->resize(700, 420);
    w->Alarms.MarkAlarmStatusStale = [] {};
    w->Alarms.RefreshAlarmStatusBand = [] {};
    w->Load();
    // The frame's parent is the area's viewport, and its size is the one to centre in.
    const QWidget *viewport = frame->parentWidget();
    EXPECT_EQ(frame->x(), (viewport->width() - frame->width()) / 2);
    EXPECT_EQ(frame->y(), (viewport->height() - frame->height()) / 2);
    frame->move(20, 10);
    // Runs the closing steps without closing, so the window and its frame still exist afterwards.
    w->RunClosing();
    // The frame was moved to 20, 10: 20 * 15 = 300 twips from the left and 10 * 15 = 150 from the
    // top.
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("VOVIZE9_3"), QString(),
                                                          UserSettings::Edge::Left),
              std::optional<int>(300));
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("VOVIZE9_3"), QString(),
                                                          UserSettings::Edge::Top),
              std::optional<int>(150));
}

} // namespace
