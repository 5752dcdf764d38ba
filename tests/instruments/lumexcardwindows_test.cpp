#include "common/atomicfile.h"
#include "common/capabilities.h"
#include "common/cardlocator.h"
#include "common/drawing.h"
#include "common/ui/picturebox.h"
#include "common/rtf.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/machinenotes.h"
#include "database/routestore.h"
#include "foldervolumes.h"
#include "instruments/lumex/lumexlink.h"
#include "instruments/lumex/lumexcardimport.h"
#include "instruments/lumex/sdcardlx.h"
#include "instruments/lumex/ui/frmSelectCardPath.h"
#include "instruments/lumex/ui/frmTransferLXCardInfo.h"
#include "instruments/lumex/ui/frmTransferLXCardRoute.h"
#include "lumexcardgenerator.h"
#include "lumexcardfixture.h"
#include "windowbox.h"
#include "windowfakes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// The card folder choice, the card window's lists, unload, information,
// deletion and closing, over card folders the tests make.

TEST(LumexCardPath, TheFirstRemovableVolumeWithARouteListIsProposed)
{
    const QString base = TestScratchFolder(QStringLiteral("volumes"));
    FolderVolumes volumes;
    const QString fixed = volumes.Add(base + QStringLiteral("/fixed"), DriveTypeCode::Fixed, QStringLiteral("DISK"));
    QDir(fixed).mkpath(QStringLiteral("ROUTELST"));
    const QString stick = volumes.Add(base + QStringLiteral("/stick"), DriveTypeCode::Removable, QStringLiteral("STICK"));
    const QString card = volumes.Add(base + QStringLiteral("/card"), DriveTypeCode::Removable, QStringLiteral("LXCARD"));
    QDir(card).mkpath(QStringLiteral("routelst/x")); // copied with lower-case names
    const QString second = volumes.Add(base + QStringLiteral("/second"), DriveTypeCode::Removable, QStringLiteral("B"));
    QDir(second).mkpath(QStringLiteral("ROUTELST"));

    QString path, label;
    ASSERT_TRUE(FindRemovable(volumes, path, label));
    EXPECT_EQ(path, card);
    EXPECT_EQ(label, QStringLiteral("LXCARD"));
    EXPECT_EQ(FindDriveName(volumes, card + QStringLiteral("routelst/x")), QStringLiteral("LXCARD"));
    EXPECT_EQ(FindDriveName(volumes, stick), QStringLiteral("STICK"));
    EXPECT_TRUE(FindDriveName(volumes, QStringLiteral("/nowhere/at/all")).isEmpty());
    EXPECT_TRUE(CardFolderExists(card + QStringLiteral("ROUTELST")));
    EXPECT_FALSE(CardFileExists(QString()));
    EXPECT_FALSE(CardFileExists(card + QStringLiteral("routelst")));

    // Select on the proposed card: its root with "/" and its label; on a
    // subfolder: the folder without "/".
    frmSelectCardPath dialog(nullptr, volumes);
    EXPECT_TRUE(dialog.CancelPressed());
    EXPECT_EQ(dialog.Folder(), card);
    EXPECT_EQ(NormalisedDriveRoot(dialog.drivelist->currentText()), card);
    dialog.cmdsave_Click();
    EXPECT_FALSE(dialog.CancelPressed());
    EXPECT_EQ(dialog.PathSelect(), card);
    EXPECT_EQ(dialog.VolumeLabel(), QStringLiteral("LXCARD"));

    frmSelectCardPath sub(nullptr, volumes);
    ASSERT_TRUE(sub.SetFolder(card + QStringLiteral("routelst")));
    sub.cmdsave_Click();
    EXPECT_EQ(sub.PathSelect(), card + QStringLiteral("routelst"));

    // A drive that cannot be read keeps the folder shown; its label is empty.
    frmSelectCardPath gone(nullptr, volumes);
    const int stickEntry = gone.drivelist->findText(DriveListEntry(volumes, stick));
    ASSERT_GE(stickEntry, 0);
    QDir(stick).removeRecursively();
    gone.drivelist_Change(stickEntry);
    EXPECT_EQ(gone.Folder(), card);
    gone.cmdsave_Click();
    EXPECT_EQ(gone.PathSelect(), card);
    EXPECT_TRUE(gone.VolumeLabel().isEmpty());

    // Browse picks any folder; Cancel hands nothing back.
    frmSelectCardPath browse(nullptr, volumes);
    browse.ChooseFolder = [&fixed](const QString &) { return fixed + QStringLiteral("ROUTELST"); };
    browse.cmdBrowse_Click();
    EXPECT_EQ(browse.Folder(), fixed + QStringLiteral("ROUTELST"));
    EXPECT_EQ(NormalisedDriveRoot(browse.drivelist->currentText()), fixed);
    browse.cmdExit_Click();
    EXPECT_TRUE(browse.CancelPressed());

    // Without a card the dialog opens on the program folder.
    FolderVolumes none;
    frmSelectCardPath empty(nullptr, none);
    EXPECT_EQ(empty.Folder(), QDir::cleanPath(TestProgramFolder()));
}

namespace {

class LumexCardWindowAlarms
{
public:
    QStringList steps;
    AlarmClosingProtocol Protocol()
    {
        AlarmClosingProtocol p;
        p.UpdateAlarmsStatus = [this] { steps << QStringLiteral("update"); return true; };
        p.StoreAlarmStatus = [this] { steps << QStringLiteral("store"); };
        p.MarkAlarmStatusStale = [this] { steps << QStringLiteral("stale"); };
        p.RefreshAlarmStatusBand = [this] { steps << QStringLiteral("band"); };
        return p;
    }
};

class LumexCardWindowReports : public TransferReports
{
public:
    void PrintTransferReport(quint8, double, qint32 rowCount) override { calls << rowCount; }
    QList<qint32> calls;
};

} // namespace

// A database of register 3 with one route, and a card of three routes:
// "Pump A" of this database (two spectra, one time signal whose file is
// missing), "Fan" of database 7, "Mill" without its route file.
class LumexCardWindow : public LumexCardHierarchy
{
protected:
    void SetUp() override
    {
        LumexCardHierarchy::SetUp();
        qint32 rrid = 0, rfid = 0;
        ASSERT_TRUE(InsertRoute(db, QStringLiteral("Weekly"), RouteKind::Route, &rrid));
        ASSERT_EQ(AddMachineToRoute(db, rrid, machine, plant, rfid), RouteAddition::Added);
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        CurrentDatabase.RegisterID = 3;
        MakeCard();
    }
    // The card in `folder`, made anew; `more` adds records before the lists are written.
    void MakeCard(const std::function<void(LumexCardBuilder &)> &more = {})
    {
        QDir(folder.path()).removeRecursively();
        QDir().mkpath(folder.path());
        LumexCardBuilder card(folder.path());
        card.AddRoute("Pump A", "PUMPA001", 3, 4);
        card.AddRoute("Fan", "FAN00001", 7, 4);
        card.AddRoute("Mill", "MILL0001", 3, 4);
        QFile::remove(card.Path(QStringLiteral("ROUTELST/MILL0001.TXT")));
        LumexCardSpectrumSpec s;
        card.AddSpectrum("Pump A", dirH, "SP000001", LumexCardSpectrum(s));
        s.Time = 94000;
        card.AddSpectrum("Pump A", dirV, "SP000002", LumexCardSpectrum(s));
        card.AddTimeSignal("Pump A", dirH, "TS000001", QByteArray());
        card.AddSpectrum("Fan", dirV, "SP000003", LumexCardSpectrum(s));
        if (more)
            more(card);
        card.Write();
    }
    void TearDown() override
    {
        CurrentDatabase.Connection->Close();
        CurrentDatabase.RegisterID = 0;
        LumexCardHierarchy::TearDown();
    }

    // The window with every outside routine replaced, the card chosen.
    std::unique_ptr<frmTransferLXCardRoute> Open()
    {
        auto w = std::make_unique<frmTransferLXCardRoute>(nullptr, volumes);
        w->ChooseCard = [this](QString &p, QString &label) {
            p = folder.path();
            label = QStringLiteral("LXCARD");
            return choose;
        };
        w->AskYesNo = [this](const QString &q) {
            questions << q;
            return answer;
        };
        w->ShowMessage = [this](const QString &title, const QString &text, bool) { messages << title + u'|' + text; };
        w->ShowRouteInfo = [this](qint16 index) { infoShown << index; };
        w->ShowTransferReport = [this](qint16 index) { reportShown << index; };
        w->Alarms = alarms.Protocol();
        w->Reports = &reports;
        w->Load();
        return w;
    }
    static QStringList Names(const QTreeWidget *list)
    {
        QStringList names;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            names << list->topLevelItem(i)->text(0);
        return names;
    }

    FolderVolumes volumes;
    LumexCardWindowAlarms alarms;
    LumexCardWindowReports reports;
    bool choose = true;
    bool answer = true;
    QStringList questions, messages;
    QList<qint16> infoShown, reportShown;
};

TEST_F(LumexCardWindow, ListsTheCardsRoutesWithTheirMarks)
{
    auto w = Open();
    EXPECT_FALSE(w->cmdUnLoad->isEnabled());
    EXPECT_FALSE(w->cmdFileInfo->isEnabled());
    EXPECT_EQ(w->StatusPanel(2), QStringLiteral("Select LX SD Card path"));
    EXPECT_EQ(Names(w->lvListRoute), QStringList{QStringLiteral("Weekly")});
    EXPECT_TRUE(w->cmdRouteDetails->isEnabled());

    // Cancelling the choice changes nothing.
    choose = false;
    w->cmdSelect_Click();
    EXPECT_TRUE(w->CardPath.isEmpty());
    choose = true;
    w->cmdSelect_Click();
    EXPECT_EQ(Names(w->lvListRouteLX), (QStringList{QStringLiteral("Pump A"), QStringLiteral("Fan"), QStringLiteral("Mill")}));
    const QTreeWidget *list = w->lvListRouteLX;
    EXPECT_EQ(w->RowIcon(list->topLevelItem(0)), 1);
    EXPECT_EQ(w->RowIcon(list->topLevelItem(1)), 7);
    EXPECT_EQ(w->RowTag(list->topLevelItem(1)), QStringLiteral("X"));
    EXPECT_EQ(w->RowIcon(list->topLevelItem(2)), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("4"));
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("2"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(w->cmdUnLoad->isEnabled());
    EXPECT_TRUE(w->cmdDelete->isEnabled());
    EXPECT_EQ(w->StatusPanel(2), QStringLiteral("Ready to transfer"));
    EXPECT_EQ(w->lblDRIVE_Name->text(), QStringLiteral("LXCARD"));
    const QString shown = w->StatusPanel(1);
    EXPECT_TRUE(folder.path().size() < 54 ? shown == folder.path()
                                          : shown == QStringLiteral("...") + folder.path().right(54));

    // A route that cannot be unloaded disables Unload when clicked.
    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(2));
    w->lvListRouteLX_Click();
    EXPECT_FALSE(w->cmdUnLoad->isEnabled());

    // The database route's tree and counts.
    w->lvListRoute->setCurrentItem(w->lvListRoute->topLevelItem(0));
    w->cmdRouteDetails_Click();
    EXPECT_TRUE(w->picInfo->isVisibleTo(w.get()));
    EXPECT_TRUE(w->picInfo->text().contains(QStringLiteral("Machines to measure :1")));
    EXPECT_TRUE(w->picInfo->text().contains(QStringLiteral("Vibration measurements :2")));
    w->cmdRouteDetails_Click();
    EXPECT_FALSE(w->picInfo->isVisibleTo(w.get()));

    // A card whose route list cannot be read: the message, an empty list.
    QFile list200(folder.filePath(QStringLiteral("ROUTELST/CONVERT.TBL")));
    ASSERT_TRUE(list200.open(QIODevice::WriteOnly));
    list200.write(QByteArray(200, 'L'));
    list200.close();
    w->cmdSelect_Click();
    EXPECT_EQ(w->lvListRouteLX->topLevelItemCount(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("SD Card Error|Unable to read the route list from SD Card!"));
    EXPECT_EQ(w->StatusPanel(2), QStringLiteral("Select LX SDCard path"));
    EXPECT_FALSE(w->cmdDelete->isEnabled());
}

TEST_F(LumexCardWindow, UnloadInfoAndTheWindowsCounts)
{
    auto w = Open();
    w->cmdSelect_Click();
    // Sorted by name, the rows keep their routes: Fan first, of another database.
    w->lvListRouteLX_ColumnClick(0);
    ASSERT_EQ(Names(w->lvListRouteLX).first(), QStringLiteral("Fan"));
    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(0));
    answer = false;
    w->cmdUnLoad_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith(QStringLiteral("This route seems not to be for this database.\n\n")));
    EXPECT_TRUE(reportShown.isEmpty());

    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->findItems(QStringLiteral("Pump A"), Qt::MatchExactly).first());
    w->cmdUnLoad_Click();
    ASSERT_EQ(reportShown, QList<qint16>{0});
    EXPECT_EQ(w->StatusPanel(2), QStringLiteral("Ready to transfer"));
    EXPECT_EQ(LumexCard::CardTransferStatistics().Spectra.Transferred, 2);
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE TransDate = ?"), {w->TransferDate}), 2);

    frmTransferLXCardReport report;
    report.setRouteTable(&w->CardRouteTable);
    report.setListIndex(0);
    report.Load();
    EXPECT_EQ(report.txtTotal[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(report.txtOKFiles[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(report.txtTotal[2]->text(), QStringLiteral("0")) << "the time signal's file is missing";
    EXPECT_EQ(report.txtTotal[3]->text(), QStringLiteral("0"));
    EXPECT_EQ(report.lblRouteName->text(), QStringLiteral("Route Name: Pump A"));
    EXPECT_EQ(report.txtMeasuredRecord->text(), QStringLiteral("2"));
    EXPECT_FALSE(report.txtProblems->isHidden());
    // Unloaded again, both spectra exist.
    w->cmdUnLoad_Click();
    report.Load();
    EXPECT_EQ(report.txtOKFiles[1]->text(), QStringLiteral("2"));

    frmTransferLXCardInfo info;
    info.setRouteTable(&w->CardRouteTable);
    info.setoPath(w->CardPath);
    info.setListIndex(0);
    info.Load();
    EXPECT_EQ(info.txtTotal[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(info.txtTotal[1]->text(), info.txtMeasuredRecord->text());
    EXPECT_EQ(info.txtOKFiles[1]->text(), QStringLiteral("2"));
    EXPECT_EQ(info.txtWrongFiles[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(info.txtWrongFiles[2]->text(), QStringLiteral("1"));
    EXPECT_EQ(info.txtWrongFiles[3]->text(), QStringLiteral("0"));
    EXPECT_EQ(info.lblError->text(), QStringLiteral("Wrong measurement files in this route!"));
    info.setListIndex(2); // Mill: no route file
    info.Load();
    EXPECT_EQ(info.lblError->text(), QStringLiteral("Cannot recover data from this route!"));
    EXPECT_EQ(info.txtTotalRecord->text(), QStringLiteral("0"));
    EXPECT_EQ(info.txtTotal[1]->text(), QStringLiteral("0"));

    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->findItems(QStringLiteral("Mill"), Qt::MatchExactly).first());
    w->cmdFileInfo_Click();
    EXPECT_EQ(infoShown, QList<qint16>{2});

    // Both windows at their opening size: the kind column wider than the
    // number columns as designed (1695 and 1380 twips), every cell's text
    // whole in the font the cell has.
    for (LumexCardRouteSummary *summary : std::initializer_list<LumexCardRouteSummary *>{&info, &report}) {
        SCOPED_TRACE(summary->objectName().toStdString());
        summary->show();
        QApplication::processEvents();
        EXPECT_GE(summary->txtType[0]->width(), 113);
        for (int row = 0; row < 4; ++row) {
            EXPECT_GE(summary->txtTotal[size_t(row)]->width(), 92);
            EXPECT_GT(summary->txtType[size_t(row)]->width(), summary->txtTotal[size_t(row)]->width());
            for (QLineEdit *cell : {summary->txtType[size_t(row)], summary->txtTotal[size_t(row)],
                                    summary->txtOKFiles[size_t(row)], summary->txtWrongFiles[size_t(row)]}) {
                // The line edit's text area: its contents less the text
                // margins and the two pixels it keeps either side.
                QStyleOptionFrame option;
                option.initFrom(cell);
                option.rect = cell->rect();
                option.lineWidth = cell->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, cell);
                const QRect area = cell->style()->subElementRect(QStyle::SE_LineEditContents, &option, cell);
                const int room = area.width() - cell->textMargins().left() - cell->textMargins().right() - 2 * 2;
                EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()), room) << cell->text().toStdString();
            }
        }
        summary->hide();
    }
}

TEST_F(LumexCardWindow, DeletionReadsTheCardAgainAndClosingRunsTheAlarmSteps)
{
    auto w = Open();
    w->cmdSelect_Click();
    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(0));
    answer = false;
    w->cmdDelete_Click();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Delete route 'Pump A?")});
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("ROUTELST/PUMPA001.TXT"))));
    answer = true;
    w->cmdDelete_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Delete Route|Route 'Pump A' deleted succesfully!")));
    EXPECT_TRUE(messages.first().endsWith(
        QStringLiteral("Deleted Spectra    : 2\r\nDeleted Envelope   : 0\r\nDeleted Time-Signal: 0")));
    EXPECT_EQ(Names(w->lvListRouteLX), (QStringList{QStringLiteral("Fan"), QStringLiteral("Mill")}));
    EXPECT_EQ(w->lvListRouteLX->currentItem()->text(0), QStringLiteral("Fan"));
    EXPECT_TRUE(w->cmdSelect->isEnabled());
    EXPECT_TRUE(w->cmdExit->isEnabled());

    // Mill has lost its route file: its record goes all the same.
    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(1));
    w->cmdDelete_Click();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Delete Route|Route 'Mill' deleted succesfully!")))
        << messages.last().toStdString();
    EXPECT_EQ(Names(w->lvListRouteLX), QStringList{QStringLiteral("Fan")});

    w->ckAutoReport->setChecked(true);
    w->move(300, 150);
    w->close();
    EXPECT_EQ(reports.calls, QList<qint32>{5});
    EXPECT_EQ(alarms.steps, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::LumexCardWindowLeft), 300 * 15.0);

    // Update alarms ticked: the roll-up, its record, the band.
    alarms.steps.clear();
    auto again = Open();
    EXPECT_EQ(again->pos(), QPoint(300, 150));
    again->Check1->setChecked(true);
    again->close();
    EXPECT_EQ(alarms.steps, (QStringList{QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}));
}

// A deletion killed before each of its renames (the lists take their names
// last, each after its temporary file is synced), then the card opened and
// the route deleted again: the card ends as one uninterrupted deletion
// leaves it, with no temporary list beside the lists.
// The window's questions and messages in its own boxes over it: each with
// its icon, its buttons, the button Enter takes and, for the messages, the
// title they carry.
TEST_F(LumexCardWindow, ItsBoxesShowTheirIconsButtonsAndDefaults)
{
    auto w = std::make_unique<frmTransferLXCardRoute>(nullptr, volumes);
    w->ChooseCard = [this](QString &p, QString &label) {
        p = folder.path();
        label = QStringLiteral("LXCARD");
        return true;
    };
    w->ShowRouteInfo = [this](qint16 index) { infoShown << index; };
    w->ShowTransferReport = [this](qint16 index) { reportShown << index; };
    w->Alarms = alarms.Protocol();
    w->Reports = &reports;
    w->Load();
    w->cmdSelect_Click();
    ASSERT_EQ(Names(w->lvListRouteLX), (QStringList{QStringLiteral("Pump A"), QStringLiteral("Fan"), QStringLiteral("Mill")}));
    const auto on = [&w](int row, void (frmTransferLXCardRoute::*click)()) {
        return [&w, row, click] {
            w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(row));
            ((*w).*click)();
        };
    };
    struct Case
    {
        const char *what;
        std::function<void()> act;
        QMessageBox::StandardButton answer;
        const char *title; // of the last box of the step; nullptr: the program's
        WindowBox box;
    };
    const Case cases[] = {
        {"the delete question", on(0, &frmTransferLXCardRoute::cmdDelete_Click), QMessageBox::No, nullptr,
         {"Delete route 'Pump A?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes}},
        {"a route of another database", on(1, &frmTransferLXCardRoute::cmdUnLoad_Click), QMessageBox::No, nullptr,
         {"This route seems not to be for this database.", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
          QMessageBox::Yes}},
        {"a route deleted", on(0, &frmTransferLXCardRoute::cmdDelete_Click), QMessageBox::Yes, "Delete Route",
         {"Route 'Pump A' deleted succesfully!", QMessageBox::Information, QMessageBox::Ok, QMessageBox::Ok}},
        {"a route list that cannot be read",
         [&] {
             QFile list200(folder.filePath(QStringLiteral("ROUTELST/CONVERT.TBL")));
             ASSERT_TRUE(list200.open(QIODevice::WriteOnly));
             list200.write(QByteArray(200, 'L'));
             list200.close();
             w->cmdSelect_Click();
         },
         QMessageBox::Ok, "SD Card Error",
         {"Unable to read the route list from SD Card!", QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AnsweredMessageBoxes boxes(c.answer);
        c.act();
        ASSERT_FALSE(boxes.shown.empty());
        ExpectWindowBox(boxes.shown.back(), c.box, w.get());
        if (c.title) {
            EXPECT_EQ(boxes.shown.back().Title, QString::fromLatin1(c.title));
        }
    }
    EXPECT_TRUE(reportShown.isEmpty());
}

TEST_F(LumexCardWindow, ADeletionKilledBeforeAnyRenameIsCompletedByTheNextOne)
{
    const QString card = folder.path();
    // The fixture's card with an envelope on each of Pump A's directions.
    auto makeCard = [&] {
        MakeCard([this](LumexCardBuilder &b) {
            b.AddEnvelope("Pump A", dirH, "EN000001", LumexCardEnvelope(1, 0, {0.5f}));
            b.AddEnvelope("Pump A", dirV, "EN000002", LumexCardEnvelope(1, 0, {0.5f}));
        });
    };
    auto snapshot = [&] {
        std::map<QString, QByteArray> files;
        QDirIterator it(card, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            files[QDir(card).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
        }
        return files;
    };
    auto deletePumpA = [&](frmTransferLXCardRoute &w) {
        w.cmdSelect_Click();
        const QList<QTreeWidgetItem *> rows = w.lvListRouteLX->findItems(QStringLiteral("Pump A"), Qt::MatchExactly);
        if (rows.size() != 1)
            return false;
        w.lvListRouteLX->setCurrentItem(rows.first());
        w.cmdDelete_Click();
        return true;
    };

    makeCard();
    {
        auto w = Open();
        ASSERT_TRUE(deletePumpA(*w));
    }
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().endsWith(
        QStringLiteral("Deleted Spectra    : 2\r\nDeleted Envelope   : 2\r\nDeleted Time-Signal: 0")));
    const auto expected = snapshot();
    ASSERT_FALSE(expected.count(QStringLiteral("ROUTELST/PUMPA001.TXT")));
    ASSERT_TRUE(expected.count(QStringLiteral("ROUTEDAT/SP000003.TXT")));

    int killAt = 1;
    for (;; ++killAt) {
        SCOPED_TRACE(killAt);
        ASSERT_LE(killAt, 8);
        makeCard();
        const auto before = snapshot();
        // The deletion in a process of its own, the window opened and the
        // card chosen as the user does, ended at the `killAt`-th rename.
        auto w = Open();
        w->cmdSelect_Click();
        const QList<QTreeWidgetItem *> rows = w->lvListRouteLX->findItems(QStringLiteral("Pump A"), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        w->lvListRouteLX->setCurrentItem(rows.first());
        const pid_t pid = fork();
        if (pid == 0) {
            int renames = 0;
            SetFileBuildCheckpoint([&renames, killAt](const QString &stage) {
                if (stage == QStringLiteral("CONVERT.TBL: synced") && ++renames == killAt)
                    std::raise(SIGKILL);
                return true;
            });
            w->cmdDelete_Click();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        w.reset();
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(snapshot(), expected);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        const auto killed = snapshot();
        EXPECT_NE(killed, before);
        bool temporary = false;
        for (const auto &[name, bytes] : killed)
            temporary = temporary || name.contains(QStringLiteral(".CONVERT.TBL.part-"));
        EXPECT_TRUE(temporary) << "killed before a rename";

        // Opened again: the route is still listed, and its deletion ends the job.
        messages.clear();
        auto again = Open();
        ASSERT_TRUE(deletePumpA(*again));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Delete Route|Route 'Pump A' deleted succesfully!")))
            << messages.first().toStdString();
        EXPECT_EQ(snapshot(), expected);
        EXPECT_EQ(Names(again->lvListRouteLX), (QStringList{QStringLiteral("Fan"), QStringLiteral("Mill")}));
    }
    // The spectra, envelope, time-signal and route lists: four renames.
    EXPECT_EQ(killAt, 5);
}

// Opened by its command over the main window, the window is centred on it
// once it has its size, inside the screen, and keeps that place.
TEST_F(LumexCardWindow, OpensCentredOnTheMainWindowInsideTheScreen)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QMainWindow main;
    struct Opener : QuietWindowOpener
    {
        QObject *owner = nullptr;
        QObject *OwnerWindow() const override { return owner; }
    } opener;
    opener.owner = &main;
    SetWindowOpener(&opener);
    struct Case
    {
        const char *what;
        QRect main;
        bool centred; // else pushed inside the screen
    };
    const Case cases[] = {
        {"main window over the screen", area, true},
        {"main window in the bottom right corner",
         QRect(area.right() - 300, area.bottom() - 200, 300, 200), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UserSettings::Instance().Set(UserKey::LumexCardWindowLeft, 0.0);
        main.setGeometry(c.main);
        main.show();
        QRect shown, again;
        auto closeWhenShown = [](QRect &seen) {
            QTimer::singleShot(0, [&seen] {
                auto *w = qobject_cast<frmTransferLXCardRoute *>(QApplication::activeModalWidget());
                if (w == nullptr)
                    return;
                seen = w->frameGeometry();
                w->close();
            });
        };
        closeWhenShown(shown);
        ShowLumexCardRouteTransfer();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_GE(shown.width(), 600);
        EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x"
                                          << shown.height();
        const QRect inner(main.mapToGlobal(QPoint(0, 0)), main.size());
        if (c.centred)
            EXPECT_LE((shown.center() - inner.center()).manhattanLength(), 2);
        else
            EXPECT_EQ(shown.bottomRight(), area.bottomRight());
        // The place is kept and taken again.
        closeWhenShown(again);
        ShowLumexCardRouteTransfer();
        EXPECT_EQ(again.topLeft(), shown.topLeft());
        main.hide();
    }
    SetWindowOpener(nullptr);
}

TEST_F(LumexCardWindow, DeletionDrawsItsStepsOnTheBar)
{
    auto w = Open();
    w->cmdSelect_Click();
    w->lvListRouteLX->setCurrentItem(w->lvListRouteLX->topLevelItem(0));
    // What the bar shows when the success message comes: the last step, drawn
    // as the bar of any other window draws it.
    // Neither Esc nor closing ends the window while the deletion runs.
    QImage shown;
    w->show();
    w->ShowMessage = [&](const QString &title, const QString &, bool) {
        messages << title;
        shown = w->picProg1->image().copy();
        w->reject();
        w->close();
    };
    w->cmdDelete_Click();
    ASSERT_EQ(messages, QStringList{QStringLiteral("Delete Route")});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(alarms.steps.isEmpty()) << "the closing steps wait for the window's end";
    PictureBox expected;
    expected.resize(w->picProg1->size());
    if (auto canvas = expected.canvas())
        DrawProgressBar(*canvas, 0, QStringLiteral("Restore SD Card. Wait..."), RGB(0, 0, 192), 0);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, expected.image());
    PictureBox blank;
    blank.resize(w->picProg1->size());
    if (auto canvas = blank.canvas())
        DrawProgressBar(*canvas, 0, QStringLiteral("*"), RGB(0, 0, 192), 0);
    EXPECT_NE(shown, blank.image());
    // Once the card is read again the bar is empty.
    EXPECT_EQ(w->picProg1->image(), blank.image());
}

namespace {

// The user at the windows the card window opens modal: the card choice is
// left on the card it proposes and Select pressed; the statistics window is
// read (per kind "transferred/existing/not transferred") and closed with its
// close mark.
class LumexCardUser : public QObject
{
public:
    LumexCardUser() { qApp->installEventFilter(this); }
    ~LumexCardUser() override { qApp->removeEventFilter(this); }

    QList<QStringList> reports;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto *choice = qobject_cast<frmSelectCardPath *>(watched)) {
            QMetaObject::invokeMethod(
                choice,
                [c = QPointer<frmSelectCardPath>(choice)] {
                    if (c)
                        QTest::mouseClick(c->cmdsave, Qt::LeftButton);
                },
                Qt::QueuedConnection);
        } else if (auto *report = qobject_cast<frmTransferLXCardReport *>(watched)) {
            QStringList counts;
            for (int row = 1; row < 4; ++row)
                counts << report->txtTotal[row]->text() + u'/' + report->txtOKFiles[row]->text() + u'/'
                              + report->txtWrongFiles[row]->text();
            reports << counts;
            QMetaObject::invokeMethod(
                report,
                [r = QPointer<frmTransferLXCardReport>(report)] {
                    if (r)
                        QTest::mouseClick(r, Qt::LeftButton, {}, r->Label4->mapTo(r.data(), r->Label4->rect().center()));
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

} // namespace

// The card window as the program opens it, over a card reader's volume that
// holds the card; only its closing steps are kept out.
class LumexCardWindowAsUsed : public LumexCardWindow
{
protected:
    std::unique_ptr<frmTransferLXCardRoute> OpenAsUsed()
    {
        if (volumes.Find(QDir::cleanPath(folder.path()) + u'/') == nullptr)
            volumes.Add(folder.path(), DriveTypeCode::Removable, QStringLiteral("LXCARD"));
        auto w = std::make_unique<frmTransferLXCardRoute>(nullptr, volumes);
        w->Alarms = alarms.Protocol();
        w->Reports = &reports;
        w->Load();
        w->show();
        return w;
    }
    static void Unload(frmTransferLXCardRoute &w, const QString &route)
    {
        QTreeWidget *list = w.lvListRouteLX;
        QTreeWidgetItem *row = list->findItems(route, Qt::MatchExactly).value(0);
        ASSERT_NE(row, nullptr) << route.toStdString();
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        ASSERT_EQ(list->currentItem(), row);
        ASSERT_TRUE(w.cmdUnLoad->isEnabled());
        w.cmdUnLoad->click();
    }
    QString DayNote(double date)
    {
        double day = NoteDay(date);
        const auto note = ReadMachineNotes(db, machine, day);
        return note ? RtfToPlainText(*note) : QString();
    }
};

// Unloading a route again: what is stored is found stored, the codes-only
// file counts as transferred but its codes stand in the day's note once, and
// a time signal stored later takes its spectrum's speed and BC also when that
// spectrum was stored by an earlier unload of a card read anew.
TEST_F(LumexCardWindowAsUsed, UnloadedAgainTheCodesStandOnceAndStoredSpectraLendTheirSpeed)
{
    MakeCard([this](LumexCardBuilder &card) {
        LumexCardSpectrumSpec codes;
        codes.Fmax = 0;
        codes.Time = 93100;
        codes.Codes = "OIL LEAK";
        card.AddSpectrum("Pump A", dirH, "SP000009", LumexCardSpectrum(codes));
        card.AddTimeSignal("Pump A", dirV, "TS000002", LumexCardTimeSignal(1, QVector<float>(16384, 1.0f)));
    });
    AnsweredMessageBoxes boxes;
    LumexCardUser user;
    auto w = OpenAsUsed();
    w->cmdSelect->click();
    ASSERT_EQ(w->CardPath, QDir::cleanPath(folder.path()) + u'/');
    const auto timeSignalV = [this] {
        const auto rows = db.Select(QStringLiteral("SELECT MeasSpeed, BC FROM TimeSignalData WHERE DirectionID = ?"),
                                    {dirV});
        return rows && rows->rows.size() == 1 ? QVariantList(rows->rows.first()) : QVariantList();
    };
    struct Pass
    {
        const char *what;
        bool readAgain; // Select pressed before the unload
        const char *counts; // spectra, time signals, envelopes
        float speed, bc; // of the time signal of V
    };
    const Pass passes[] = {
        {"first unload", false, "3/0/0 1/0/0 0/0/0", 24.5f, 0.75f},
        {"again, the card as read", false, "1/2/0 1/0/0 0/0/0", 24.5f, 0.75f},
        {"again, the card read anew", true, "1/2/0 1/0/0 0/0/0", 24.5f, 0.75f},
    };
    int pass = 0;
    for (const Pass &p : passes) {
        SCOPED_TRACE(p.what);
        if (p.readAgain)
            w->cmdSelect->click();
        Unload(*w, QStringLiteral("Pump A"));
        ASSERT_EQ(user.reports.size(), ++pass);
        EXPECT_EQ(user.reports.last().join(u' '), QString::fromLatin1(p.counts));
        EXPECT_EQ(DayNote(w->TransferDate).count(QStringLiteral("OIL LEAK")), 1);
        const QVariantList ts = timeSignalV();
        ASSERT_EQ(ts.size(), 2);
        EXPECT_FLOAT_EQ(ts[0].toFloat(), p.speed);
        EXPECT_FLOAT_EQ(ts[1].toFloat(), p.bc);
        // The time signal removed from the database before the next unload.
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM TimeSignalData WHERE DirectionID = ?"), {dirV}));
    }
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data")), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

// The low-frequency line rule of a card follows the last collector that
// answered, in this run or an earlier one (its version is kept in the
// settings), so a card unloaded after a restart keeps the rule of the
// collector it came from.
TEST_F(LumexCardWindowAsUsed, LowFrequencySpectraFollowTheCollectorOfAnEarlierRun)
{
    ASSERT_FALSE(UserSettings::Instance().IsStored(UserKey::LumexLastVersion));
    struct Case
    {
        const char *version; // kept by an earlier run; nullptr: none has answered yet
        qint32 lines;
        float spacing;
    };
    const Case cases[] = {
        {nullptr, 6400, 0.03125f},
        {"LX 2.10", 6400, 0.03125f},
        {"LX 3.00 ***", 1600, 0.125f},
    };
    AnsweredMessageBoxes boxes;
    LumexCardUser user;
    qint32 time = 80000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version ? c.version : "none");
        if (c.version)
            UserSettings::Instance().Set(UserKey::LumexLastVersion, QString::fromLatin1(c.version));
        time += 100;
        MakeCard([this, time](LumexCardBuilder &card) {
            card.AddRoute("Slow", "SLOW0001", 3, 1);
            LumexCardSpectrumSpec slow;
            slow.Fmax = 200;
            slow.LineCount = 1600;
            slow.Time = time;
            card.AddSpectrum("Slow", dirV, "SP000010", LumexCardSpectrum(slow));
        });
        auto w = OpenAsUsed();
        w->cmdSelect->click();
        Unload(*w, QStringLiteral("Slow"));
        ASSERT_FALSE(user.reports.isEmpty());
        EXPECT_EQ(user.reports.last().value(0), QStringLiteral("1/0/0"));
        const auto rows = db.Select(
            QStringLiteral("SELECT NoLines, BandWidth FROM Data WHERE DirectionID = ? ORDER BY MeasDate DESC"), {dirV});
        ASSERT_TRUE(rows && !rows->IsEmpty());
        EXPECT_EQ(rows->rows.first().value(0).toInt(), c.lines);
        EXPECT_FLOAT_EQ(rows->rows.first().value(1).toFloat(), c.spacing);
    }
    EXPECT_TRUE(boxes.shown.empty());
}
