/*
 * Drives the K8 route windows end to end without a real card, file dialog or message box. The
 * fixture makes a program database and two folders that act as a fixed disk and a removable card,
 * and Replace turns each window's questions, messages and alarm steps into entries of lists that
 * the tests read. Data goes round in a circle: CmdLoad writes a route file from the database,
 * MeasureRouteFile puts collector values into its bytes, and cmdUnLoad reads them back and leaves
 * its counts in RouteUnloadStatistics. Those statistics and CurrentDatabase are shared by the
 * whole program, so their state carries over from step to step. The later tests look at pixels
 * instead: icons, progress bars and the unload summary.
 */
#include "common/cardlocator.h"
#include "common/sysinfo.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/routestore.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/k8/route/ui/frmVADIZO8SDCardInfo.h"
#include "instruments/k8/route/ui/frmVADIZO8ShowMess.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferFile.h"
#include "instruments/k8/route/ui/frmVADIZO8TransferRoute.h"
#include "instruments/k9/routeunloadstate.h"
#include "instruments/k9/ui/frmVOVIZE9ShowMess.h"
#include "routes/routetree.h"
#include "routes/ui/routetreewidget.h"
#include "common/capabilities.h"
#include "common/usersettings.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/windowregistry.h"
#include "common/drawing.h"
#include "common/types.h"
#include "common/ui/picturebox.h"
#include "foldervolumes.h"
#include "k9routefixture.h"
#include "routecollector.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cstring>
#include <gtest/gtest.h>

namespace {

// Takes the place of the report printer. Each call becomes one text of alarm kind and row count,
// so "0 5" stands for kind 0 with five rows.
class K8routewindowsReports : public TransferReports
{
public:
    void PrintTransferReport(quint8 alarmKind, double transDate, qint32 rowCount) override
    {
        // The date is left out of the text, so expectations on calls do not depend on it.
        calls << QStringLiteral("%1 %2").arg(alarmKind).arg(rowCount);
        Q_UNUSED(transDate);
    }
    QStringList calls;
};

// The K8 windows over the fixture database with one route holding the
// whole machine, and a K8 card made of a folder.
class K8RouteWindows : public K9RouteDb
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because the program database is opened over what it has set
        // up; TearDown undoes the two in the opposite order.
        K9RouteDb::SetUp();
        OpenProgramDatabase();
        folder = TestScratchFolder(QStringLiteral("k8files"));
        // The fixed disk is added before the card, and the drive list keeps that order: index 0 is
        // the disk and index 1 the card in the tests that switch drives.
        disk = volumes.Add(TestScratchFolder(QStringLiteral("k8disk")), DriveTypeCode::Fixed, QStringLiteral("DATA"));
        // The returned root is used as a bare prefix: paths are built as root + "Route/...", with
        // no separator put between.
        root = volumes.Add(TestScratchFolder(QStringLiteral("k8cardroot")) + QStringLiteral("/VADIZO8"),
                           DriveTypeCode::Removable, QStringLiteral("vadizo8"));
        // The statistics outlive a window and its closing depends on them: with no unload counted,
        // closing runs no alarm step. A value left by an earlier test would change that.
        RouteUnloadStatistics = {};
    }
    void TearDown() override
    {
        CloseProgramDatabase();
        RouteUnloadStatistics = {};
        K9RouteDb::TearDown();
    }

    // A template, since it serves both the card window and the file window by the hook names they
    // have in common. The hooks capture the fixture, so a window must not outlive its test.
    template <typename Window>
    void Replace(Window &w)
    {
        // The answer is read when the question comes, not when the hook is set, so a test can
        // switch between Yes and No on a window that is already open.
        w.AskYesNo = [this](const QString &q) {
            questions << q;
            return answer;
        };
        w.ShowMessage = [this](const QString &m) { messages << m; };
        w.ShowReport = [this](const QString &r) { reports << r; };
        w.ShowUnloadInformation = [this](const QStringList &) { informationShown = true; };
        w.Reports = &transferReports;
        // The four alarm hooks add to one list, which lets a test check their order as well as
        // whether they ran.
        w.Alarms.UpdateAlarmsStatus = [this] {
            alarmSteps << QStringLiteral("update");
            return true;
        };
        w.Alarms.StoreAlarmStatus = [this] { alarmSteps << QStringLiteral("store"); };
        w.Alarms.MarkAlarmStatusStale = [this] { alarmSteps << QStringLiteral("stale"); };
        w.Alarms.RefreshAlarmStatusBand = [this] { alarmSteps << QStringLiteral("band"); };
    }

    // Builds the card window with its hooks in place before Load runs, so that whatever Load shows
    // or asks reaches the lists. The caller owns the window, which has no parent.
    std::unique_ptr<frmVADIZO8TransferRoute> OpenCard()
    {
        auto w = std::make_unique<frmVADIZO8TransferRoute>(nullptr, volumes);
        Replace(*w);
        // Copied after Replace, so this question too is recorded and gets the fixture's answer;
        // copied earlier it would still be the window's own function.
        w->AskYesByDefault = w->AskYesNo;
        // Warnings join the ordinary messages in one list, so the tests see them in the order they
        // came.
        w->ShowWarning = [this](const QString &m) { messages << m; };
        w->AskName = [this](const QString &) { return newName; };
        w->ShowRouteInformation = [this](const QString &p) { shownFiles << p; };
        w->ShowDriveInformation = [this](const QString &d) { shownDrives << d; };
        w->Load();
        return w;
    }

    // Gives the names in the order of Files(), so comparing with a list checks the sorting as well
    // as the content.
    QStringList Names(const frmVADIZO8TransferRoute &w)
    {
        QStringList names;
        for (const CardRouteFile &f : w.Files())
            names << f.Name;
        return names;
    }

    QString folder, disk, root;
    FolderVolumes volumes;
    // Used by the file window, whose paths come from a dialog; the tests set its Answer function
    // before each transfer.
    FakeDialogs dialogs;
    K8routewindowsReports transferReports;
    QStringList questions, messages, reports, alarmSteps, shownFiles, shownDrives;
    bool informationShown = false;
    bool answer = true;
    // What the faked name prompt returns at the next rename.
    QString newName;
};

TEST_F(K8RouteWindows, TheCardWindowLoadsChecksUnloadsRenamesAndDeletes)
{
    // One window and one card serve the whole test, and each step starts from the files and the
    // selection that the step before has left.
    auto w = OpenCard();
    EXPECT_TRUE(w->CardPresent);
    EXPECT_EQ(w->lblDRIVE_Type->text(), QStringLiteral("microSD"));
    EXPECT_TRUE(QDir(root + QStringLiteral("Route")).exists()); // made at load
    EXPECT_TRUE(w->CmdLoad->isEnabled());
    EXPECT_FALSE(w->CardActionsEnabled);
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());
    EXPECT_EQ(w->RouteRecordCount, 9);

    // The blank goes and eight characters stay: the first five, a tilde and the last two, so
    // MORNINGROUND becomes MORNI~ND.
    w->CmdLoad_Click(); // "Morning round": shortened
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Route name too long!")));
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("MORNI~ND.K8R")});
    ASSERT_EQ(reports.size(), 1);
    EXPECT_NE(reports[0].indexOf(QStringLiteral("Route successfully loaded!")), -1);
    EXPECT_TRUE(w->CardActionsEnabled);
    const QString path = root + QStringLiteral("Route/MORNI~ND.K8R");
    const QByteArray written = RouteTestReadAll(path);
    // The card window writes header version 2, while the file window writes version 3 for the same
    // route.
    EXPECT_EQ(ReadRouteFileHeader(written)->Header.Version, 2);

    // Overwriting asks; No keeps the file.
    answer = false;
    w->CmdLoad_Click();
    EXPECT_TRUE(questions.last().contains(QStringLiteral("Overwrite it?")));
    // Still the one report of the first load: a refused overwrite does not report a success.
    EXPECT_EQ(reports.size(), 1);
    answer = true;

    // A file with a damaged header and a file of another extension beside it.
    ASSERT_TRUE(RouteTestWriteAll(root + QStringLiteral("Route/AAA.K8R"), written.left(300)));
    // A byte for byte copy of a good route; the extension alone keeps it out of the list below.
    ASSERT_TRUE(RouteTestWriteAll(root + QStringLiteral("Route/ROUND.QMR"), written));
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    QByteArray measured = MeasureRouteFile(written, {temp});
    // Record n starts at n * 512, so this flips the lowest bit of byte 1546, inside record 3. The
    // measurement is in record 6, which stays intact and can still be unloaded.
    measured[3 * 512 + 10] = char(measured[3 * 512 + 10] ^ 1);
    ASSERT_TRUE(RouteTestWriteAll(path, measured));
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    EXPECT_EQ(Names(*w), (QStringList{QStringLiteral("AAA.K8R"), QStringLiteral("MORNI~ND.K8R")}));
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("MORNI~ND.K8R"));
    // The record count of a file whose header cannot be read shows as a question mark.
    EXPECT_EQ(w->lvListVADIZO8->topLevelItem(0)->text(1), QStringLiteral("?"));
    w->lvListVADIZO8->setCurrentItem(w->lvListVADIZO8->topLevelItem(0));
    // Setting the current item from code does not emit itemClicked, so the signal is given by hand
    // to stand for a real click.
    w->lvListVADIZO8->itemClicked(w->lvListVADIZO8->topLevelItem(0), 0);
    EXPECT_FALSE(w->cmdCheckRoute->isEnabled()); // the damaged header cannot be checked
    EXPECT_FALSE(w->cmdUnLoad->isEnabled());
    // -1 tells that no check was possible, which keeps it apart from a check that ran and found
    // nothing.
    EXPECT_EQ(w->CheckRoute(true), -1);
    w->lvListVADIZO8->setCurrentItem(w->lvListVADIZO8->topLevelItem(1));
    w->lvListVADIZO8->itemClicked(w->lvListVADIZO8->topLevelItem(1), 0);
    EXPECT_TRUE(w->cmdCheckRoute->isEnabled());

    // Check: one measured, one wrong record.
    messages.clear();
    EXPECT_EQ(w->CheckRoute(true), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("has 1  wrong record(s)"))) << messages[0].toStdString();
    // Column 2 holds the number of measured records, here the one in record 6. It is a question
    // mark until a check has read the file.
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(2), QStringLiteral("1"));
    // Row and Files() index go together: index 1 is the second row. Icon 7 is a file of this
    // database in which a check found damaged records.
    EXPECT_EQ(w->Files()[1].Icon(), 7);

    // Info: the viewer on the checked file; Unload stores the value.
    w->cmdFileInfo_Click();
    EXPECT_EQ(shownFiles, QStringList{QDir(root + QStringLiteral("Route")).filePath(QStringLiteral("MORNI~ND.K8R"))});
    w->cmdUnLoad_Click();
    EXPECT_TRUE(informationShown);
    EXPECT_EQ(RouteUnloadStatistics.Temperature.Transferred, 1);
    EXPECT_EQ(RouteUnloadStatistics.ErrorTotal(), 0); // the damaged record was not measured
    // Compared byte for byte, so even a mark set in the file by the unload would show.
    EXPECT_EQ(RouteTestReadAll(path), measured); // the unload only reads

    // Rename: unsafe characters dropped, blanks removed, long names shortened.
    struct Rename
    {
        const char *typed;
        const char *name;
    };
    // The three renames act on one file in turn: MORNI~ND becomes ETCX, then MYROUTE, then
    // LONGR~ME. In the first the dots and slashes go, leaving etcx, so the typed path cannot lead
    // out of the Route folder. LONGROUTENAME has 13 letters and is cut to LONGR, a tilde and ME.
    for (const Rename &r : {Rename{"../../etc/x", "ETCX.K8R"}, Rename{" my route ", "MYROUTE.K8R"},
                            Rename{"LONGROUTENAME", "LONGR~ME.K8R"}}) {
        newName = QLatin1String(r.typed);
        w->cmdRename_Click();
        EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(0), QLatin1String(r.name));
        EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Route/") + QLatin1String(r.name)));
    }
    // AAA.K8R is the damaged file written above; its name counts as taken although its content is
    // unusable.
    newName = QStringLiteral("AAA");
    messages.clear();
    w->cmdRename_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Route/AAA.k8r file already exist!\r\nChoose another name for the file")))
        << messages[0].toStdString();
    // Its own name in other letter case: taken too, and the card keeps the file.
    QTreeWidgetItem *const renamed = w->lvListVADIZO8->currentItem();
    // The row is looked up by name, so the step does not rely on where the renames have left it.
    for (int r = 0; r < w->lvListVADIZO8->topLevelItemCount(); ++r)
        if (w->lvListVADIZO8->topLevelItem(r)->text(0) == QStringLiteral("AAA.K8R"))
            w->lvListVADIZO8->setCurrentItem(w->lvListVADIZO8->topLevelItem(r));
    ASSERT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("AAA.K8R"));
    newName = QStringLiteral("aaa");
    messages.clear();
    w->cmdRename_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Route/aaa.k8r file already exist!\r\nChoose another name for the file")))
        << messages[0].toStdString();
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("AAA.K8R"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Route/AAA.K8R")));
    w->lvListVADIZO8->setCurrentItem(renamed);
    // Blanks and slashes are both dropped, so nothing is left to name the file with and it keeps
    // the name it had.
    newName = QStringLiteral(" / ");
    w->cmdRename_Click();
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("LONGR~ME.K8R"));

    // Sorting by name turns at each click.
    w->lvListVADIZO8_ColumnClick(0);
    w->lvListVADIZO8_ColumnClick(0);
    EXPECT_EQ(w->lvListVADIZO8->topLevelItem(0)->text(0), QStringLiteral("LONGR~ME.K8R"));

    // Delete asks, then removes the file.
    w->lvListVADIZO8->setCurrentItem(w->lvListVADIZO8->topLevelItem(0));
    w->cmdDelete_Click();
    EXPECT_TRUE(questions.last().startsWith(QStringLiteral("Do you really want to delete this route?")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("Route/LONGR~ME.K8R")));
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("AAA.K8R")});
    // Only its row went: the first row left is selected, damaged or not,
    // and what cannot act on a damaged file is off.
    EXPECT_TRUE(w->CardActionsEnabled);
    EXPECT_EQ(w->lvListVADIZO8->currentItem(), w->lvListVADIZO8->topLevelItem(0));
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_FALSE(w->cmdUnLoad->isEnabled());
    EXPECT_FALSE(w->cmdCheckRoute->isEnabled());

    // Details widens the window; the card picture shows the drive.
    EXPECT_FALSE(w->DetailsShown());
    w->cmdRouteDetails_Click();
    EXPECT_TRUE(w->DetailsShown());
    w->Image2->click();
    EXPECT_EQ(shownDrives.size(), 1);

    w->ckAutoReport->setChecked(true);
    // Positions are stored in twips at 15 to a pixel, so 40 pixels from the left become 600.
    w->move(40, 30);
    w->close();
    // With ckAutoReport set, closing prints the transfer report: one call, alarm kind 0, five
    // rows.
    EXPECT_EQ(transferReports.calls, QStringList{QStringLiteral("0 5")});
    EXPECT_DOUBLE_EQ(UserSettings::Instance().Get(UserKey::K8RouteCardWindowLeft), 40 * 15);
    // Closing after an unload marks the alarm status stale and then refreshes the band; it does
    // not work the alarms out here, as "update" and "store" are missing. The file window's close
    // differs in this.
    EXPECT_EQ(alarmSteps, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
}

TEST_F(K8RouteWindows, AFailedCardWriteSaysSoAndTheDriveListChoosesTheCard)
{
    auto w = OpenCard();
    // The folder was made when the window loaded and must go first, since a plain file cannot be
    // created under a name that a folder holds.
    ASSERT_TRUE(QDir(root + QStringLiteral("Route")).removeRecursively());
    QFile blocker(root + QStringLiteral("Route"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    w->CmdLoad_Click();
    ASSERT_FALSE(messages.isEmpty());
    // The last message is the one to look at, because the notice about the shortened name comes
    // before the write is tried.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error saving the route file!")));
    EXPECT_TRUE(reports.isEmpty());
    // A failed write must leave no row for a file that is not there, and the window must be usable
    // again, which the enabled exit button shows.
    EXPECT_TRUE(w->Files().isEmpty());
    EXPECT_TRUE(w->cmdExit->isEnabled());

    // A fixed disk is no card; the card again lists its files.
    w->Drive1->setCurrentIndex(0);
    EXPECT_FALSE(w->CardPresent);
    EXPECT_FALSE(w->CmdLoad->isEnabled());
    EXPECT_TRUE(w->StatusText->text().endsWith(QStringLiteral("(None)")));
    w->Drive1->setCurrentIndex(1);
    EXPECT_TRUE(w->CardPresent);
    EXPECT_EQ(w->CardDriveType, QStringLiteral("Removable"));

    // Closing with no unload in this run: no alarm step.
    w->close();
    EXPECT_TRUE(alarmSteps.isEmpty());
}

TEST_F(K8RouteWindows, WithoutACardNothingCanBeLoadedAndAnotherDatabasesFileAsks)
{
    // A volume set with nothing in it stands for a computer on which no drive can be a card.
    FolderVolumes none;
    frmVADIZO8TransferRoute empty(nullptr, none);
    // The hooks that OpenCard adds are not needed here, as this window is loaded and looked at but
    // no button is clicked.
    Replace(empty);
    empty.Load();
    EXPECT_FALSE(empty.CardPresent);
    EXPECT_FALSE(empty.CmdLoad->isEnabled());
    EXPECT_FALSE(empty.cmdUnLoad->isEnabled());

    auto w = OpenCard();
    w->CmdLoad_Click();
    // Changed after the load, so the file on the card carries the earlier number and now counts as
    // another database's. The list is read again below to judge it by the new number.
    CurrentDatabase.RegisterID = 78;
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    EXPECT_EQ(w->Files().first().Icon(), 6);
    answer = false;
    questions.clear();
    w->cmdUnLoad_Click();
    ASSERT_FALSE(questions.isEmpty());
    // The question comes before anything is unloaded, and No ends the unload there: the summary is
    // not shown.
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("This route seems not to be for this database.")));
    EXPECT_FALSE(informationShown);
}

// Each card file shows the picture of what it is: a small spectrum on a
// green screen (this database's file), on a red one (its header check
// failed), on a grey one (another database's), and the green or grey screen
// with a red warning triangle once a check found damaged records.
TEST_F(K8RouteWindows, EachCardFileShowsThePictureOfWhatItIs)
{
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString path = root + QStringLiteral("Route/MORNI~ND.K8R");
    const QByteArray written = RouteTestReadAll(path);
    ASSERT_FALSE(written.isEmpty());
    // A file with a damaged header, and one whose measured record 3 is damaged.
    ASSERT_TRUE(RouteTestWriteAll(root + QStringLiteral("Route/AAA.K8R"), written.left(300)));
    CollectorMeasurement temp;
    temp.Record = 6, temp.Seconds = DateToSeconds(46010.5), temp.Value = 212;
    // Record 6 gets the measurement and record 3 the flipped bit, so BBB has one measured record
    // and one damaged record that are not the same.
    QByteArray measured = MeasureRouteFile(written, {temp});
    measured[3 * 512 + 10] = char(measured[3 * 512 + 10] ^ 1);
    ASSERT_TRUE(RouteTestWriteAll(root + QStringLiteral("Route/BBB.K8R"), measured));

    QMap<int, QImage> seen; // icon number: the picture its row shows
    // Gives null when no row has the name; look turns that into a failure.
    const auto row = [&w](const char *name) -> QTreeWidgetItem * {
        for (int r = 0; r < w->lvListVADIZO8->topLevelItemCount(); ++r)
            if (w->lvListVADIZO8->topLevelItem(r)->text(0) == QLatin1String(name))
                return w->lvListVADIZO8->topLevelItem(r);
        return nullptr;
    };
    // Checks the icon number and keeps the picture under it. An ASSERT in a lambda leaves only the
    // lambda, so the test goes on after a missing row and the contains() check further down
    // catches the gap.
    const auto look = [&](const char *name, int icon) {
        SCOPED_TRACE(name);
        QTreeWidgetItem *item = row(name);
        ASSERT_NE(item, nullptr);
        // The row's place in the list serves as index into Files(), as both are in the same order.
        EXPECT_EQ(w->Files()[w->lvListVADIZO8->indexOfTopLevelItem(item)].Icon(), icon);
        // Brought to one pixel format, so that comparing two images compares their pixels and not
        // how they are stored.
        seen[icon] = item->icon(0).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const auto check = [&](const char *name) {
        w->lvListVADIZO8->setCurrentItem(row(name));
        messages.clear();
        w->CheckRoute(false);
    };
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    look("MORNI~ND.K8R", 1);
    look("AAA.K8R", 2);
    // The check has to come before the look: the triangle belongs to the result of a check, and
    // the list alone does not give it.
    check("BBB.K8R");
    look("BBB.K8R", 7);
    // The same files as another database has them.
    CurrentDatabase.RegisterID = 78;
    // Reading the list again drops the earlier check results, so BBB is checked a second time
    // before icon 8 can show.
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    look("MORNI~ND.K8R", 6);
    check("BBB.K8R");
    look("BBB.K8R", 8);

    struct Picture
    {
        int icon;
        QColor screen;
        bool triangle;
    };
    const Picture pictures[] = {
        {1, QColor(0x43, 0xa0, 0x47), false}, {2, QColor(0xe5, 0x39, 0x35), false},
        {6, QColor(0x9e, 0x9e, 0x9e), false}, {7, QColor(0x43, 0xa0, 0x47), true},
        {8, QColor(0x9e, 0x9e, 0x9e), true},
    };
    // Sums the differences of red, green and blue. The limit of 40 allows for smoothed edges but
    // is wide enough to take the red screen for the triangle's red: 18 + 10 + 6 = 34. The triangle
    // is therefore looked for at (9, 13), where icon 2 must show another colour than its screen.
    const auto near = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    };
    for (const Picture &p : pictures) {
        SCOPED_TRACE(p.icon);
        ASSERT_TRUE(seen.contains(p.icon));
        const QImage &image = seen[p.icon];
        // The screen's colour left of the spectrum's first line; the triangle's red low on the right.
        EXPECT_TRUE(near(image.pixelColor(2, 4), p.screen)) << image.pixelColor(2, 4).name().toStdString();
        EXPECT_EQ(near(image.pixelColor(9, 13), QColor(0xd3, 0x2f, 0x2f)), p.triangle)
            << image.pixelColor(9, 13).name().toStdString();
        // Each picture is compared with the other four, as two kinds of file that looked alike
        // would pass the colour checks of neither reader nor test.
        for (const Picture &other : pictures)
            if (other.icon != p.icon)
                EXPECT_NE(image, seen[other.icon]) << "the same picture as " << other.icon;
    }
}

TEST_F(K8RouteWindows, TheCardWindowsPicturesMenuAndDoubleClicks)
{
    auto w = OpenCard();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TREMO K8 Route Transfer"));
    EXPECT_EQ(w->CmdLoad->toolTip(), QStringLiteral("Load the selected route from the database to TREMO K8"));
    // Narrow at opening; Details widens to 11385 twips and back.
    EXPECT_LT(w->width() * 15, 11385);
    w->cmdRouteDetails_Click();
    EXPECT_GE(w->width() * 15, 11385);
    w->cmdRouteDetails_Click();
    EXPECT_FALSE(w->DetailsShown());

    // The computer picture: the system text, also as its tool tip.
    QStringList shown;
    // OpenCard does not replace this hook, so it is set here before the picture is clicked.
    w->ShowInformation = [&](const QString &t) { shown << t; };
    w->Image1->click();
    EXPECT_EQ(shown, QStringList{WindowsVersionText()});
    EXPECT_EQ(w->Image1->toolTip(), WindowsVersionText());

    // A double click on a route opens its editor.
    QList<qint32> edited;
    w->EditRoute = [&](qint32 id) { edited << id; };
    ASSERT_EQ(w->lvListRoute->topLevelItemCount(), 1);
    // The signal is emitted directly, which tests the connection without depending on where the
    // row is drawn.
    emit w->lvListRoute->itemDoubleClicked(w->lvListRoute->topLevelItem(0), 0);
    EXPECT_EQ(edited.size(), 1);

    // Two files: a damaged one and a route written by Load.
    w->CmdLoad_Click();
    const QString route = root + QStringLiteral("Route/");
    ASSERT_TRUE(RouteTestWriteAll(route + QStringLiteral("AAA.K8R"),
                                  RouteTestReadAll(route + QStringLiteral("MORNI~ND.K8R")).left(300)));
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    ASSERT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("MORNI~ND.K8R"));

    // The menu's items act as the buttons: Show Route info checks, then opens
    // the viewer; a double click opens it without the check.
    ASSERT_NE(w->mnuFile, nullptr);
    EXPECT_EQ(w->mnuFile->actions().size(), 4);
    w->mnuRoute->trigger();
    EXPECT_EQ(shownFiles, QStringList{route + QStringLiteral("MORNI~ND.K8R")});
    // A new file has no measurements, so a check turns the question mark into 0; that change is
    // the proof that the menu item ran one.
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(2), QStringLiteral("0")); // checked
    // Read again to bring back the question mark; otherwise a double click that did check could
    // not be told from one that did not.
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    emit w->lvListVADIZO8->itemDoubleClicked(w->lvListVADIZO8->currentItem(), 0);
    EXPECT_EQ(shownFiles.size(), 2);
    EXPECT_EQ(w->lvListVADIZO8->currentItem()->text(2), QStringLiteral("?")); // not checked
    newName = QStringLiteral("EVENING");
    w->mnuRename->trigger();
    EXPECT_TRUE(QFileInfo::exists(route + QStringLiteral("EVENING.K8R")));

    // The damaged file can be neither checked nor shown, but it can be renamed and deleted.
    w->lvListVADIZO8->setCurrentItem(w->lvListVADIZO8->topLevelItem(0));
    ASSERT_EQ(w->lvListVADIZO8->currentItem()->text(0), QStringLiteral("AAA.K8R"));
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());
    EXPECT_FALSE(w->cmdCheckRoute->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    // The count of shown files stays at 2: a double click on the damaged file is ignored, as the
    // disabled button would have it.
    emit w->lvListVADIZO8->itemDoubleClicked(w->lvListVADIZO8->currentItem(), 0);
    EXPECT_EQ(shownFiles.size(), 2);
    w->mnuDelete->trigger();
    EXPECT_FALSE(QFileInfo::exists(route + QStringLiteral("AAA.K8R")));
    EXPECT_EQ(Names(*w), QStringList{QStringLiteral("EVENING.K8R")});

    w->move(50, 20);
    w->close();
    // Compared with the window's real y and not with 20, so the check also holds where the window
    // system has moved the window a little. The window object is still there after close, as the
    // test owns it.
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("VADIZO8_4"), QString(),
                                                          UserSettings::Edge::Top),
              std::optional<int>(w->y() * 15));
}

// The record of `directionId` in a route file (vibration kinds), by the
// DirectionID at record offset 168; 0 when there is none.
qint32 K8routewindowsRecordOf(const QByteArray &file, qint32 directionId)
{
    // Starts at 1 because the header takes the first 512 bytes. The bound takes whole records
    // only, so a cut-off last record is not read past its end.
    for (qint32 i = 1; (i + 1) * 512 <= file.size(); ++i)
        if (GetInt32(file, i * 512 + 168) == directionId && quint8(file[i * 512 + 216]) == RouteRecordKind::Direction)
            return i;
    return 0;
}

// Load writes the direction's stored envelope band into the record (offset
// 243, with the collect flag at 218), also a band number above 9, and its
// transducer sensitivity at 224 (an empty one as the column's default, 100);
// the new file's row says at once that none of its records is measured, and
// the report tells of the shortened name.
TEST_F(K8RouteWindows, ALoadedRouteIsListedUnmeasuredAndCarriesTheStoredEnvelopeBand)
{
    auto w = OpenCard();
    // One row of the table: the envelope value and sensitivity put into the database, and what the
    // record must then hold. A null sensitivity is stored as NULL.
    struct Case
    {
        float stored;
        int filter, collect;
        QVariant sensitivity;
        float written;
    };
    // 255 means no envelope: filter 0 with the flag off. Band 0 also writes filter 0, so only the
    // collect flag tells the two apart. A missing sensitivity becomes 100, but a stored 0.0 stays
    // 0 and is not taken for missing.
    const Case cases[] = {{255, 0, 0, QVariant(), 100}, {0, 0, 1, 2.5, 2.5f}, {4, 4, 1, QVariant(), 100},
                          {9, 9, 1, 0.0, 0}, {12, 12, 1, QVariant(), 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Changed while the window is open: each click on Load must read the direction from the
        // database again and not use values kept from before.
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET NarrowAL6 = ?, REVIV_TransSensitivity = ? "
                                              "WHERE DirectionID = ?"),
                               {c.stored, c.sensitivity, direction}));
        reports.clear();
        w->CmdLoad_Click(); // the second time on: overwritten after the question
        ASSERT_EQ(reports.size(), 1);
        EXPECT_TRUE(reports[0].endsWith(QStringLiteral("Total record no. 9\r\n\r\nFile name too long.Automatically "
                                                       "adjusted!")))
            << reports[0].toStdString();
        const QByteArray file = RouteTestReadAll(root + QStringLiteral("Route/MORNI~ND.K8R"));
        const qint32 r = K8routewindowsRecordOf(file, direction);
        // 0 would mean that no such record was found, and the offsets below would then read the
        // header.
        ASSERT_GT(r, 0);
        EXPECT_EQ(quint8(file[r * 512 + 243]), c.filter);
        EXPECT_EQ(quint8(file[r * 512 + 218]), c.collect);
        float sensitivity = 0;
        // Copied out as bytes, since a float at this place in a byte array need not be aligned for
        // a direct read.
        std::memcpy(&sensitivity, file.constData() + r * 512 + 224, 4);
        EXPECT_FLOAT_EQ(sensitivity, c.written);
        ASSERT_EQ(w->lvListVADIZO8->topLevelItemCount(), 1);
        const QTreeWidgetItem *row = w->lvListVADIZO8->topLevelItem(0);
        QStringList columns;
        // The row reads name, 9 records, 0 measured, and so on. The 0 in place of a question mark
        // shows that a file just written needs no check to be known as unmeasured.
        for (int k = 0; k < 6; ++k)
            columns << row->text(k);
        EXPECT_EQ(columns.join(u'|'), QStringLiteral("MORNI~ND.K8R|9|0|1|0|0"));
    }
    // Listed again, the file is unchecked once more.
    ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
    EXPECT_EQ(w->lvListVADIZO8->topLevelItem(0)->text(2), QStringLiteral("?"));
}

// A record whose spectrum was unloaded before brings its missing time signal
// and envelope in a second unload; its codes and note reach the machine's
// note of the day once.
TEST_F(K8RouteWindows, ASecondUnloadForMissingBlocksLeavesTheDayNoteAsTheFirstWroteIt)
{
    // Sets the direction up to ask for an envelope band and a time signal as well as the spectrum,
    // so that a first unload without them leaves something missing.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET NarrowAL6 = 2, RCollectTime = 1, REVIV_Resolution = 0 "
                                          "WHERE DirectionID = ?"),
                           {direction}));
    auto w = OpenCard();
    w->CmdLoad_Click();
    const QString path = root + QStringLiteral("Route/MORNI~ND.K8R");
    const QByteArray route = RouteTestReadAll(path);
    const qint32 r = K8routewindowsRecordOf(route, direction);
    ASSERT_GT(r, 0);
    const double day = 46010.375;
    CollectorMeasurement m;
    // The first measurement has a spectrum but leaves TimeSignal and Envelope empty. Codes and
    // note stay in m for the second unload, where a repeated entry in the day's note would show.
    m.Record = r, m.Seconds = DateToSeconds(day), m.Value = 2.5f, m.Speed = 24.8f;
    m.Codes = {1, 3}, m.Note = QStringLiteral("Guard loose, noisy coupling");
    m.Spectrum.assign(800, 0.25f);
    m.TimeStep = 0.5f, m.EnvelopeSpacing = 2.5f;
    // Starts from the unmeasured route each time, so each file holds just what m has at that
    // moment. The list is read again after the write, and the flag is reset so that it speaks for
    // this unload alone.
    auto unload = [&](const CollectorMeasurement &measured) {
        ASSERT_TRUE(RouteTestWriteAll(path, MeasureRouteFile(route, {measured})));
        ASSERT_TRUE(w->ShowFileList(w->RouteFolder()));
        informationShown = false;
        w->cmdUnLoad_Click();
        EXPECT_TRUE(informationShown);
    };
    unload(m);
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 1);
    // The day is passed as a copy that is set anew before the second read, so both reads start
    // from the same moment.
    double noteDay = day;
    const auto first = ReadMachineNotes(db, machine, noteDay);
    ASSERT_TRUE(first);
    EXPECT_EQ(QString::fromLatin1(*first).count(QStringLiteral("Guard loose")), 1);

    // Time and spectrum stay as they were, so the second file is the same measurement with two
    // more blocks.
    m.TimeSignal.assign(256, 0.01f);
    m.Envelope.assign(400, 0.02f);
    unload(m);
    // The statistics count one unload and are not running totals. The spectrum falls from 1 to 0
    // because it is already stored, and the two new blocks count 1 each.
    EXPECT_EQ(RouteUnloadStatistics.Spectrum.Transferred, 0);
    EXPECT_EQ(RouteUnloadStatistics.TimeSignal.Transferred, 1);
    EXPECT_EQ(RouteUnloadStatistics.Envelope.Transferred, 1);
    noteDay = day;
    const auto second = ReadMachineNotes(db, machine, noteDay);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
}

// A read of the route tree that fails leaves its level empty and keeps the
// levels read before it (a route table made unreadable for the time of one
// click on the route).
TEST_F(K8RouteWindows, ARouteTreeKeepsTheLevelsReadBeforeAFailedRead)
{
    auto w = OpenCard();
    // Writes the tree as a text of key letters, each node after its parent, so that one string
    // comparison checks the levels and their order.
    auto letters = [&w] {
        QString seen;
        for (QTreeWidgetItemIterator it(w->tvRoute); *it; ++it)
            seen += TreeNodeKeyOf(*it).left(1);
        return seen;
    };
    QTreeWidgetItem *route = w->lvListRoute->topLevelItem(0);
    ASSERT_NE(route, nullptr);
    const QString whole = letters();
    // Without points and directions in the tree at the start, the cases below could pass without
    // having shown any loss.
    ASSERT_TRUE(whole.contains(QLatin1Char('D')) && whole.contains(QLatin1Char('T'))) << whole.toStdString();
    // Takes the given letters out of the whole tree's text and keeps the order of the rest.
    auto without = [&whole](const QString &gone) {
        QString kept;
        for (QChar c : whole)
            if (!gone.contains(c))
                kept += c;
        return kept;
    };
    struct Case
    {
        const char *table;
        QString shown;
        int rootPicture;
    };
    // Each table lies a level above the one before, so its loss takes more away: RDirection the D
    // nodes, RPoint also what is listed with the points, RMachine all below F, and RPlant
    // everything but the root, whose picture then changes to the empty route's.
    const Case cases[] = {{"RDirection", without(QStringLiteral("D")), RoutePicture::Route},
                          {"RPoint", without(QStringLiteral("DSTZH")), RoutePicture::Route},
                          {"RMachine", QStringLiteral("RF"), RoutePicture::Route},
                          {"RPlant", QStringLiteral("R"), RoutePicture::EmptyRoute}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QLatin1String(c.table);
        // A table name cannot be bound as a query parameter, so it is put into the text of the
        // statement.
        ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(table)));
        w->lvListRoute->setCurrentItem(route);
        emit w->lvListRoute->itemClicked(route, 0);
        // Put back before the results are checked, so that the next case loses its own table and
        // no other.
        ASSERT_TRUE(db.Execute(QStringLiteral("ALTER TABLE %1Away RENAME TO %1").arg(table)));
        EXPECT_EQ(letters(), c.shown);
        ASSERT_GT(w->tvRoute->topLevelItemCount(), 0);
        EXPECT_EQ(RouteNodePicture(w->tvRoute->topLevelItem(0)), c.rootPicture);
        EXPECT_EQ(w->tvRoute->currentItem(), w->tvRoute->topLevelItem(0));
    }
    // With the tables in place, the same click brings the full tree back: a failed read leaves
    // nothing behind that spoils the next one.
    emit w->lvListRoute->itemClicked(route, 0);
    EXPECT_EQ(letters(), whole);
}

TEST_F(K8RouteWindows, TheFileWindowWritesVersionThreeAndReadsTheMeasurementsBack)
{
    // Two values chosen to be easy to find in the file: 80.5 must appear as the top of the range
    // and 2.25 as the bottom.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Point SET CoefFTF2 = 80.5, CoefBSF2 = 2.25 WHERE PointID = ?"), {manual}));
    frmVADIZO8TransferFile w;
    // The window is a local variable, so closing it must not delete it.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.Dialogs = &dialogs;
    Replace(w);
    w.Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("VADIZO8 Route File Transfer"));
    ASSERT_EQ(w.lvListRoute->topLevelItemCount(), 1);

    const QString path = folder + QStringLiteral("/Morning round.k8r");
    // A file already stands under the chosen name, so the load also has to replace old content.
    ASSERT_TRUE(RouteTestWriteAll(path, "old"));
    // The dialog is offered the route's full name: the shortening to eight characters belongs to
    // the card and not to a file saved on disk.
    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_TRUE(request.Save);
        EXPECT_EQ(request.FileName, QStringLiteral("Morning round.k8r"));
        EXPECT_EQ(request.DefaultExt, QStringLiteral("K8R"));
        return path;
    };
    w.TransferROUTE2VADIZO8(1, QStringLiteral("Morning round"));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_NE(reports[0].indexOf(QStringLiteral("Route successfully loaded!")), -1) << reports[0].toStdString();
    const QByteArray written = RouteTestReadAll(path);
    ASSERT_GT(written.size(), 512);
    EXPECT_EQ(ReadRouteFileHeader(written)->Header.Version, 3);
    // The manual-entry record carries the point's range: top at 224, bottom at 244.
    bool sawManual = false;
    for (qint32 at = 512; at + 512 <= written.size(); at += 512) {
        // Offset 216 holds the record's kind and 124 the point's ID; both have to match, as the
        // route has other manual or measured records to pass over.
        if (quint8(written[at + 216]) != RouteRecordKind::ManualEntry || GetInt32(written, at + 124) != manual)
            continue;
        sawManual = true;
        EXPECT_FLOAT_EQ(GetSingle(written, at + 224), 80.5f);
        EXPECT_FLOAT_EQ(GetSingle(written, at + 244), 2.25f);
    }
    // Guards the loop above, which would pass without a single comparison if no record matched.
    EXPECT_TRUE(sawManual);

    CollectorMeasurement oil;
    oil.Record = 8, oil.Seconds = DateToSeconds(46010.5), oil.Value = 3.25f;
    // The measured copy gets its own name, and the file that Load wrote stays unmeasured.
    const QString back = folder + QStringLiteral("/BACK.K8R");
    ASSERT_TRUE(RouteTestWriteAll(back, MeasureRouteFile(written, {oil})));
    dialogs.Answer = [&](const FileDialogRequest &request) {
        EXPECT_FALSE(request.Save);
        return back;
    };
    w.cmdUnLoad_Click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(informationShown);
    EXPECT_EQ(RouteUnloadStatistics.ManualEntry.Transferred, 1);

    // A file of the K9 collector is not read here.
    const QString k9 = folder + QStringLiteral("/BACK.QMR");
    // The content is the very file that was just unloaded without complaint, so the refusal rests
    // on the extension.
    ASSERT_TRUE(RouteTestWriteAll(k9, RouteTestReadAll(back)));
    dialogs.Answer = [&](const FileDialogRequest &) { return k9; };
    w.cmdUnLoad_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("File ") + k9 + QStringLiteral("\r\nis not a VADIZO8 route file!"));

    w.Check1->setChecked(true);
    w.close();
    // With Check1 set, the close after an unload works out the alarms, stores them and then
    // refreshes the band, in this order, where the card window only marks them stale.
    EXPECT_EQ(alarmSteps, (QStringList{QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}));
}

// While the items of the route are read from the database, before the file
// is written, the bar says so and fills from the right, in the file window
// and in the card window alike; afterwards it shows the percentage again.
TEST_F(K8RouteWindows, WhileARouteIsPreparedTheBarSaysSoAndFillsFromTheRight)
{
    // Collects the different pictures the bar goes through. A timer of 0 fires whenever events are
    // handled, so it sees the bar during a load only when the load itself lets events through. An
    // unchanged picture is not stored again.
    auto watchBars = [](PictureBox *bar, std::vector<QImage> &seen, QTimer &watch) {
        QObject::connect(&watch, &QTimer::timeout, [bar, &seen] {
            if (seen.empty() || seen.back() != bar->image())
                seen.push_back(bar->image().copy());
        });
        watch.start(0);
    };
    // Draws the bar that should be seen with the same drawing function and at the same size, so
    // whole images can be compared. The canvas ends with the if, before the image is read.
    auto expected = [](const PictureBox *like, float fraction, const QString &text, qint16 fromRight) {
        PictureBox bar;
        bar.resize(like->size());
        if (auto canvas = bar.canvas())
            DrawProgressBar(*canvas, fraction, text, RGB(0, 0, 192), fromRight);
        return bar.image();
    };
    auto drawn = [](const std::vector<QImage> &seen, const QImage &image) {
        return std::find(seen.begin(), seen.end(), image) != seen.end();
    };
    const QString preparing = QStringLiteral("Preparing route definition");

    frmVADIZO8TransferFile file;
    file.setAttribute(Qt::WA_DeleteOnClose, false);
    file.Dialogs = &dialogs;
    Replace(file);
    file.show();
    file.Load();
    // The fractions below rest on this: with nine records the first step fills 1/9 of the bar.
    ASSERT_EQ(file.RouteRecordCount, 9);
    dialogs.Answer = [&](const FileDialogRequest &) { return folder + QStringLiteral("/Morning round.k8r"); };
    std::vector<QImage> fileBars;
    QTimer fileWatch;
    watchBars(file.picProg1, fileBars, fileWatch);
    // The click returns only when the load is over, so the watch must be running before it and can
    // be stopped right after.
    QTest::mouseClick(file.CmdLoad, Qt::LeftButton);
    fileWatch.stop();
    ASSERT_EQ(reports.size(), 1);
    ASSERT_NE(reports[0].indexOf(QStringLiteral("Route successfully loaded!")), -1) << reports[0].toStdString();
    EXPECT_TRUE(drawn(fileBars, expected(file.picProg1, 0, preparing, 1)));
    EXPECT_TRUE(drawn(fileBars, expected(file.picProg1, 1.0f / 9.0f, preparing, 1)));
    // The same fraction drawn from the left with the "*" text must not occur, which shows that
    // preparing does not use the ordinary bar. At the end the ordinary bar is back at zero.
    EXPECT_FALSE(drawn(fileBars, expected(file.picProg1, 1.0f / 9.0f, QStringLiteral("*"), 0)));
    EXPECT_EQ(file.picProg1->image(), expected(file.picProg1, 0, QStringLiteral("*"), 0));

    reports.clear();
    // The card window goes through the same steps; it needs no dialog, as the card's folder is its
    // target.
    auto card = OpenCard();
    card->show();
    ASSERT_TRUE(card->CmdLoad->isEnabled());
    std::vector<QImage> cardBars;
    QTimer cardWatch;
    watchBars(card->picProg1, cardBars, cardWatch);
    QTest::mouseClick(card->CmdLoad, Qt::LeftButton);
    cardWatch.stop();
    ASSERT_EQ(reports.size(), 1);
    ASSERT_NE(reports[0].indexOf(QStringLiteral("Route successfully loaded!")), -1) << reports[0].toStdString();
    EXPECT_TRUE(drawn(cardBars, expected(card->picProg1, 0, preparing, 1)));
    EXPECT_TRUE(drawn(cardBars, expected(card->picProg1, 1.0f / 9.0f, preparing, 1)));
    EXPECT_FALSE(drawn(cardBars, expected(card->picProg1, 1.0f / 9.0f, QStringLiteral("*"), 0)));
    EXPECT_EQ(card->picProg1->image(), expected(card->picProg1, 0, QStringLiteral("*"), 0));
}

// Opened by its tool, centred; its close stores the frame's place as its
// own and leaves the K9 window's place alone.
TEST_F(K8RouteWindows, TheFileWindowKeepsItsOwnFramesPlace)
{
    MdiWindowOpener main;
    UserSettings &settings = UserSettings::Instance();
    // The K9 window's place gets values unlike those the K8 window will store, so a write to the
    // wrong section would show.
    settings.SetGroupPositionTwips(QStringLiteral("VOVIZE9_3"), QString(), UserSettings::Edge::Left, 15);
    settings.SetGroupPositionTwips(QStringLiteral("VOVIZE9_3"), QString(), UserSettings::Edge::Top, 30);
    frmVADIZO8TransferFile *w = ShowVadizO8FileTransfer();
    ASSERT_NE(w, nullptr);
    // The window is made and loaded by the function above, so its hooks can be replaced only now,
    // in time for the close.
    Replace(*w);
    QMdiSubWindow *frame = MdiWindowOpener::FrameOf(w);
    ASSERT_NE(frame, nullptr);
    const QSize area = main.Area->viewport()->size();
    EXPECT_EQ(frame->pos(), QPoint((area.width() - frame->width()) / 2, (area.height() - frame->height()) / 2));
    frame->move(60, 20);
    // The window is not used after this point; what remains to check is read from the settings.
    ASSERT_TRUE(UnloadWindow(w));
    auto stored = [&settings](const char *section, UserSettings::Edge edge) {
        return settings.GroupPositionTwips(QString::fromLatin1(section), QString(), edge);
    };
    // The frame was moved to (60, 20), and at 15 twips to a pixel that is 900 and 300.
    EXPECT_EQ(stored("VADIZO8_3", UserSettings::Edge::Left), std::optional<int>(900));
    EXPECT_EQ(stored("VADIZO8_3", UserSettings::Edge::Top), std::optional<int>(300));
    EXPECT_EQ(stored("VOVIZE9_3", UserSettings::Edge::Left), std::optional<int>(15));
    EXPECT_EQ(stored("VOVIZE9_3", UserSettings::Edge::Top), std::optional<int>(30));
}

// The summaries as the K8 and K9 unloads show them, by what they paint: the
// title and the headings bold; the K8's title centred and navy, its headings
// on light yellow and its note that nothing was transferred bold.
TEST_F(K8RouteWindows, TheUnloadSummaryPaintsItsTitleHeadingsAndNoteAsDesigned)
{
    RouteUnloadStatistics.TotalRecords = 9;
    RouteUnloadStatistics.MeasuredRecords = 2;
    RouteUnloadStatistics.Temperature = {1, 0, 1}; // nothing transferred: the note shows
    // The function pointer opens a modal summary and returns when it is closed; k8 says which
    // class and design to expect.
    struct Case
    {
        const char *name;
        void (*show)(QWidget *owner, const QStringList &problems);
        bool k8;
    };
    const Case cases[] = {{"K8", &ShowVadizO8UnloadInformation, true}, {"K9", &ShowRouteUnloadInformation, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        // The summary blocks the test while it is open, so the checks run from a timer inside its
        // event loop.
        QTimer look;
        look.setInterval(20);
        QObject::connect(&look, &QTimer::timeout, [&] {
            // The K8 summary derives from the K9 one, so this cast fits both, and the class name
            // checked below tells them apart.
            auto *summary = qobject_cast<frmVOVIZE9ShowMess *>(QApplication::activeModalWidget());
            if (looked || summary == nullptr || !QTest::qWaitForWindowExposed(summary))
                return;
            looked = true;
            const QImage shown = summary->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const qreal ratio = shown.devicePixelRatio();
            // The grabbed image counts device pixels and the label's geometry logical ones;
            // without the ratio the areas would be off on a scaled screen.
            const auto area = [&](const QLabel *label) {
                return QRect(label->mapTo(summary, QPoint(0, 0)) * ratio, label->size() * ratio);
            };
            const auto distance = [](QColor a, QColor b) {
                return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
            };
            // The pixels of the label's text: those far from its background.
            const auto ink = [&](const QLabel *label) {
                const QRect r = area(label);
                // The label's corner is taken as its background, as the text does not reach it.
                const QColor background = shown.pixelColor(r.topLeft());
                QRect box;
                for (int y = r.top(); y <= r.bottom(); ++y)
                    for (int x = r.left(); x <= r.right(); ++x)
                        if (distance(shown.pixelColor(x, y), background) > 200)
                            box |= QRect(x, y, 1, 1);
                return box;
            };
            // Painted bold: the text's ink as wide as the bold font's, not the regular one's.
            const auto paintedBold = [&](const QLabel *label) {
                QFont bold = label->font(), regular = label->font();
                bold.setBold(true);
                regular.setBold(false);
                const int painted = ink(label).width();
                const int boldWidth = QFontMetrics(bold).tightBoundingRect(label->text()).width() * ratio;
                const int regularWidth = QFontMetrics(regular).tightBoundingRect(label->text()).width() * ratio;
                // Asks which width is nearer and not for an exact match, as painted ink and font
                // metrics can differ by a pixel.
                return std::abs(painted - boldWidth) < std::abs(painted - regularWidth);
            };
            EXPECT_EQ(summary->inherits("frmVADIZO8ShowMess"), c.k8);
            EXPECT_EQ(summary->Label1->text(), QStringLiteral("Route Unload Information"));
            EXPECT_TRUE(paintedBold(summary->Label1)) << "title";
            for (QLabel *heading : {summary->txtType[0], summary->txtTotal[0], summary->txtTransferred[0],
                                    summary->txtError[0]})
                EXPECT_TRUE(paintedBold(heading)) << heading->text().toStdString();
            // A row's name is painted regular.
            EXPECT_FALSE(paintedBold(summary->txtType[4]));
            if (c.k8) {
                const QRect text = ink(summary->Label1);
                ASSERT_FALSE(text.isEmpty());
                // Two logical pixels of play are allowed, since rounding and the shapes of the
                // outer letters move the middle of the ink.
                EXPECT_LE(std::abs(text.center().x() - area(summary->Label1).center().x()), 2 * ratio) << "title";
                int navy = 0, black = 0;
                for (int y = text.top(); y <= text.bottom(); ++y)
                    for (int x = text.left(); x <= text.right(); ++x) {
                        // Navy is 128 away from black by this measure, so with a limit of 40 no
                        // pixel counts as both.
                        navy += distance(shown.pixelColor(x, y), QColor(0, 0, 0x80)) < 40 ? 1 : 0;
                        black += distance(shown.pixelColor(x, y), QColor(Qt::black)) < 40 ? 1 : 0;
                    }
                EXPECT_GT(navy, 20) << "title";
                EXPECT_EQ(black, 0) << "title";
                for (QLabel *heading : {summary->txtType[0], summary->txtTotal[0], summary->txtTransferred[0],
                                        summary->txtError[0]})
                    EXPECT_EQ(shown.pixelColor(area(heading).topLeft()), QColor(255, 255, 192))
                        << heading->text().toStdString();
                ASSERT_TRUE(summary->Label4->isVisible());
                EXPECT_EQ(summary->Label4->text(), QStringLiteral("This route don't have untransferred measurements!"));
                EXPECT_TRUE(paintedBold(summary->Label4)) << "note";
            }
            // Closes the summary, which ends its event loop and lets the call to show return.
            summary->imgClose->click();
        });
        look.start();
        c.show(nullptr, {});
        look.stop();
        // If the summary had never come up, none of the checks in the timer would have run and the
        // test would pass unseen; this makes it fail.
        EXPECT_TRUE(looked);
    }
}

TEST_F(K8RouteWindows, TheUnloadSummaryAndTheCardInformationAreTheK8s)
{
    RouteUnloadStatistics.TotalRecords = 9;
    RouteUnloadStatistics.MeasuredRecords = 2;
    RouteUnloadStatistics.Temperature = {1, 0, 1};
    // Created after the statistics are filled, as Load puts their values into the cells.
    frmVADIZO8ShowMess summary;
    summary.Load();
    EXPECT_EQ(summary.txtTotalRecord->text(), QStringLiteral("9"));
    EXPECT_EQ(summary.txtError[4]->text(), QStringLiteral("1"));
    // The window is not shown yet, so isVisible would say no; isVisibleTo asks whether the note
    // would show together with it.
    EXPECT_TRUE(summary.Label4->isVisibleTo(&summary));
    // As it shows: the headings on light yellow, the counts on white, the
    // errors on light red.
    summary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
    const QImage shown = summary.grab().toImage();
    // The colour most of a cell's pixels show: its background beside the text.
    const auto background = [&summary, &shown](const QLabel *cell) {
        const QRect area(cell->mapTo(&summary, QPoint(0, 0)) * shown.devicePixelRatio(),
                         cell->size() * shown.devicePixelRatio());
        QMap<QRgb, int> seen;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++seen[shown.pixel(x, y)];
        QRgb most = 0;
        // Starts from the value 0, a fully transparent colour that an opaque picture does not
        // have. Its count is 0, so the first colour found replaces it.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > seen.value(most))
                most = it.key();
        return QColor(most);
    };
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        // Row 0 holds the headings, in one colour across all four columns; in the seven rows below
        // it the error column differs from the rest.
        const QColor counts = row == 0 ? QColor(255, 255, 192) : QColor(Qt::white);
        EXPECT_EQ(background(summary.txtType[size_t(row)]), counts);
        EXPECT_EQ(background(summary.txtTotal[size_t(row)]), counts);
        EXPECT_EQ(background(summary.txtTransferred[size_t(row)]), counts);
        EXPECT_EQ(background(summary.txtError[size_t(row)]), row == 0 ? QColor(255, 255, 192) : QColor(255, 192, 192));
    }
    summary.close();

    struct Case
    {
        const char *label;
        quint32 type, serial;
        bool card;
        quint8 picture;
    };
    // A removable drive is the card by its label or by its serial number; one is enough. The K9
    // label makes it picture 4 and no K8 card, and the fixed disk gets picture 2.
    const Case cases[] = {
        {"vadizo8", DriveTypeCode::Removable, 0, true, 1},
        {"", DriveTypeCode::Removable, CardSerialConstant, true, 1},
        {"VOVIZE9", DriveTypeCode::Removable, 7, false, 4},
        {"DATA", DriveTypeCode::Fixed, 7, false, 2},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        FolderVolumes drives;
        const QString where = drives.Add(TestScratchFolder(QStringLiteral("k8drive%1").arg(n++)), c.type,
                                         QLatin1String(c.label), c.serial);
        frmVADIZO8SDCardInfo info(nullptr, drives);
        info.setoDriveLetter(where);
        // 9 is none of the expected pictures, so the check fails if GetDriveInfo leaves it unset.
        quint8 picture = 9;
        EXPECT_EQ(info.GetDriveInfo(picture), c.card);
        EXPECT_EQ(picture, c.picture);
        info.Form_Load();
        EXPECT_EQ(info.windowTitle(), QStringLiteral("TREMO K8"));
        EXPECT_EQ(info.Label1[1]->text().endsWith(QStringLiteral(" (TREMO K8)")), c.card);
        EXPECT_EQ(info.Label2->text(), QStringLiteral("K8"));
        EXPECT_EQ(info.windowType(), Qt::Tool);
        EXPECT_EQ(info.size(), QSize(312, 199)); // 4680 x 2985 twips
        // Equal limits mean the user cannot resize the window.
        EXPECT_EQ(info.minimumSize(), info.maximumSize());
    }
}

} // namespace
