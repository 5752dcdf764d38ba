/*
 * Drives frmMaintenance against a demonstration database, to which the fixture adds a machine of
 * its own, and checks what the window deletes, refuses, says and leaves in the file. Several tests
 * use Answer to replace the window's question and message callbacks, call its click handlers
 * directly, and compare the collected texts with counts read through the shared CurrentDatabase
 * connection. Others let the real message boxes appear and answer those. A mode has to be chosen
 * before cmdOk, which starts disabled, and the collected lists grow until a test clears them. The
 * derived fixture repeats the deletions on a disk that runs out of space.
 */
#include "common/messages.h"
#include "database/maintenance.h"
#include "database/measurementcommon.h"
#include "database/ui/frmMaintenance.h"
#include "databasecontent.h"
#include "fulldisk.h"
#include "messageboxes.h"
#include "registrationfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

// The maintenance window on the demonstration database, its messages and
// questions answered by the test.
class MaintenanceWindow : public RegistryFixture
{
protected:
    // A machine with six spectra of three transfers and two notes.
    void SetUp() override
    {
        // The base set-up comes first, because the next line already needs
        // CurrentDatabase.Connection.
        RegistryFixture::SetUp();
        DbConnection &db = *CurrentDatabase.Connection;
        // Receives the id of each new row in turn. The machine and point ids are copied out before
        // the next Insert overwrites them; the last value, the direction's id, is the one the loop
        // uses.
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant")}}, &key));
        ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), key}, {QStringLiteral("Name"), QStringLiteral("Pump")}}, &key));
        const QVariant machine = key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("DE")}}, &key));
        const QVariant point = key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("H")}}, &key));
        // i / 2 is an integer division, so the six rows fall into pairs: i = 0 and 1 get TransDate
        // 45010.375, 2 and 3 get 45011.375, 4 and 5 get 45012.375. A floating-point division would
        // make six transfers out of three. MeasDate differs in every row, from 45000 to 45005.
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), key},
                                                           {QStringLiteral("PointID"), point},
                                                           {QStringLiteral("MeasDate"), 45000.0 + i},
                                                           {QStringLiteral("TransDate"), 45010.0 + i / 2 + 0.375},
                                                           {QStringLiteral("BaseLine"), 0}}));
        // These are the days of the second and third transfer without their .375, so a note and a
        // transfer of the same day are not equal as numbers.
        for (int day : {45011, 45012})
            ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("NoteDate"), day}}));
    }
    // Sends the window's texts to the lists below, so no box opens and waits for a click. The
    // lambdas hold this, so the window must not outlive the fixture; the tests keep it as a local
    // variable. yes is copied, so another answer needs a new call or a new AskYesNo.
    void Answer(frmMaintenance &w, bool yes = true)
    {
        w.AskYesNo = [this, yes](const QString &q) {
            questions << q;
            return yes;
        };
        w.ShowMessage = [this](const QString &t) { messages << t; };
        w.ShowProblem = [this](const QString &t) { problems << t; };
    }
    // Dereferences the result directly, so it suits COUNT(*), which gives a row even for an empty
    // table, and not a query that may find nothing.
    qint64 Count(const char *sql)
    {
        return CurrentDatabase.Connection->SelectValue(QString::fromLatin1(sql))->toLongLong();
    }
    // Kept apart so that a test can check by which callback a text came as well as what it says.
    QStringList questions, messages, problems;
};

// The inputs follow the chosen mode: mode 0 enables the calendar button, and going on to mode 2
// disables it again and enables Combo1.
TEST_F(MaintenanceWindow, OpensWithNoModeAndTheDefaults)
{
    frmMaintenance w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Database maintenance"));
    for (QRadioButton *option : w.Option1)
        EXPECT_FALSE(option->isChecked());
    // cmdOk is among them, so no deletion can be started before a mode is chosen.
    for (QWidget *input : std::initializer_list<QWidget *>{w.cmdOk, w.Combo1, w.Command1, w.txtStartDate, w.txtNoRecords,
                                                           w.Check1, w.Check2, w.cmdCalendar1})
        EXPECT_FALSE(input->isEnabled());
    // StartDate is a day number and is converted before the comparison. The expected text is built
    // with QLocale because the short date format depends on the system the test runs on.
    const QDate start = QDate::currentDate().addDays(-90);
    EXPECT_EQ(SerialToDateTime(w.StartDate), QDateTime(start, QTime(0, 0)));
    EXPECT_EQ(w.txtStartDate->text(), QLocale::system().toString(start, QLocale::ShortFormat));
    EXPECT_EQ(w.txtNoRecords->text(), QStringLiteral("30"));
    EXPECT_EQ(w.cmdUpdate->text(), QStringLiteral("Repair"));
    EXPECT_EQ(w.Command1->text(), QStringLiteral("Details..."));
    EXPECT_EQ(w.lblCheck2->text(), QStringLiteral("Delete associated notes"));
    // The demonstration database holds transfers: newest first.
    ASSERT_GT(w.TransferDates.size(), 1);
    // Equal sizes are the condition for using an index in Combo1 to find its date in
    // TransferDates.
    EXPECT_EQ(w.TransferDates.size(), w.Combo1->count());
    EXPECT_GT(w.TransferDates.first(), w.TransferDates.last());

    w.Label1_Click();
    EXPECT_TRUE(w.Option1[0]->isChecked());
    EXPECT_TRUE(w.cmdCalendar1->isEnabled());
    EXPECT_TRUE(w.cmdOk->isEnabled());
    w.Option1_Click(2);
    EXPECT_FALSE(w.Option1[0]->isChecked());
    EXPECT_TRUE(w.Combo1->isEnabled());
    EXPECT_FALSE(w.cmdCalendar1->isEnabled());

    // The calendar: a day picked, then closed without a pick.
    w.Label1_Click();
    w.PickStartDate = [](const QDate &) { return QDate(2020, 3, 1); };
    w.cmdCalendar1_Click();
    EXPECT_EQ(SerialToDateTime(w.StartDate).date(), QDate(2020, 3, 1));
    // The picker is handed the current start date. Returning it unchanged stands for closing the
    // calendar without a pick, so the day set just before must survive.
    w.PickStartDate = [](const QDate &start) { return start; };
    w.cmdCalendar1_Click();
    EXPECT_EQ(SerialToDateTime(w.StartDate).date(), QDate(2020, 3, 1));
    EXPECT_EQ(w.lblStart->text(), QLocale::system().toString(QDate(2020, 3, 1), QLocale::LongFormat));
}

// Mode 2 deletes the transfer selected in Combo1. Declining first shows that the question guards
// the deletion; accepting it must then shorten the list by one and refresh the band once.
TEST_F(MaintenanceWindow, RouteDeletionSummarisesRefillsAndMarksTheAlarmStatusStale)
{
    frmMaintenance w;
    Answer(w);
    const int transfers = w.TransferDates.size();
    w.Option1_Click(2);
    // No: nothing runs.
    w.AskYesNo = [](const QString &) { return false; };
    const qint64 before = Count("SELECT COUNT(*) FROM Data");
    w.cmdOk_Click();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Data"), before);
    // Brings back the recording callbacks, now agreeing. The declined question went to a lambda
    // that recorded nothing, so questions holds one entry after this second press and not two.
    Answer(w);
    w.cmdOk_Click();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.first(), QStringLiteral("Delete this measurement(s)? Would you like to proceed anyway?"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Total records deleted\r\n\r\nSpectra measurements : ")))
        << messages.first().toStdString();
    EXPECT_LT(Count("SELECT COUNT(*) FROM Data"), before);
    EXPECT_EQ(band.refreshes, 1);
    // The window must be ready for another run without being reopened: the list is read again, its
    // first entry is selected and the buttons work. The step below relies on that.
    EXPECT_EQ(w.TransferDates.size(), transfers - 1);
    EXPECT_EQ(w.Combo1->currentIndex(), 0);
    EXPECT_TRUE(w.cmdOk->isEnabled());
    EXPECT_TRUE(w.cmdCancel->isEnabled());

    // A count of 100000 per direction deletes nothing: no stale status.
    messages.clear();
    w.Option1_Click(1);
    w.txtNoRecords->setText(QStringLiteral("100000"));
    w.cmdOk_Click();
    // Comparing the whole list also proves that no summary of deleted records came along with this
    // text.
    EXPECT_EQ(messages, QStringList{QStringLiteral("No records has been deleted")});
    EXPECT_EQ(band.refreshes, 1);
}

TEST_F(MaintenanceWindow, RefusesBadCountsReadOnlyDatabasesAndTheNoneEntry)
{
    frmMaintenance w;
    Answer(w);
    const qint64 spectra = Count("SELECT COUNT(*) FROM Data");
    // Gives every note a value other than 0 first. Otherwise the check for FlagLogic=0 below could
    // not tell a refused run from one that had already reset the marks.
    ASSERT_TRUE(CurrentDatabase.Connection->Execute(QStringLiteral("UPDATE NotePad SET FlagLogic=-1")));
    w.Option1_Click(1);
    // A negative number, no number at all, one more than the largest 32-bit int (2147483647 + 1)
    // and a fraction. The message has to name the upper limit in each case.
    for (const char *text : {"-1", "abc", "2147483648", "3.5"}) {
        messages.clear();
        w.txtNoRecords->setText(QString::fromLatin1(text));
        w.cmdOk_Click();
        ASSERT_EQ(messages.size(), 1) << text;
        EXPECT_TRUE(messages.first().contains(QStringLiteral("2147483647"))) << text;
    }
    EXPECT_TRUE(questions.isEmpty()); // refused before the question
    EXPECT_EQ(Count("SELECT COUNT(*) FROM NotePad WHERE FlagLogic=0"), 0); // no mark changed

    CurrentDatabase.IsReadOnly = true;
    messages.clear();
    // A valid count, so the message that follows comes from the read-only state and not from the
    // check of the number.
    w.txtNoRecords->setText(QStringLiteral("0"));
    w.cmdOk_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("reading only")));
    messages.clear();
    w.cmdUpdate_Click();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("reading only")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Data"), spectra);
    EXPECT_EQ(band.refreshes, 0);
    // Switched back so that the refusals below are caused by the missing transfers and not by this
    // flag.
    CurrentDatabase.IsReadOnly = false;

    // No transfer left: "(none)".
    ASSERT_TRUE(CurrentDatabase.Connection->Execute(QStringLiteral("UPDATE Data SET TransDate=0")));
    // The window read its list when it was built, so it must be filled again after the UPDATE made
    // behind it. With no transfer date left, the list still gets one entry, 0.0 shown as "(none)".
    w.FillListTransferDates(*CurrentDatabase.Connection);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("(none)"));
    EXPECT_EQ(w.TransferDates, QVector<double>{0.0});
    messages.clear();
    problems.clear();
    w.Option1_Click(2);
    w.cmdOk_Click();
    w.Command1_Click();
    EXPECT_TRUE(messages.isEmpty());
    // The order tells which button gave which text: cmdOk_Click the first, Command1_Click the
    // second.
    EXPECT_EQ(problems, (QStringList{QStringLiteral("No route to be deteled!"), QStringLiteral("No downloaded route found!")}));
    EXPECT_TRUE(w.Command1->isEnabled());
}

// The boxes as the window shows them, clicked through as a user does: the
// two refusals of "(none)" with the exclamation mark, the statements of what
// was done (the summary, "No records has been deleted") without an icon.
TEST_F(MaintenanceWindow, ItsRefusalsCarryTheExclamationMarkAndItsSummariesNoIcon)
{
    frmMaintenance w;
    w.show();
    // Answer is not called in this test, so the window shows its own boxes; this object answers
    // them with Yes and records them. The record keeps growing: entries 0 and 1 belong to the
    // first run, 2 and 3 to the second, 4 and 5 to the two refusals.
    AnsweredMessageBoxes boxes(QMessageBox::Yes);
    // Keep the newest measurement of each direction: two of the six go... or
    // none; either way the outcome is told without an icon.
    QTest::mouseClick(w.Option1[1], Qt::LeftButton);
    // mouseClick aims at the centre of the widget by default. This makes sure the click really
    // chose the mode before the test goes on.
    ASSERT_TRUE(w.Option1[1]->isChecked());
    w.txtNoRecords->setText(QStringLiteral("1000"));
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Critical); // the question, with its stop icon
    EXPECT_EQ(boxes.shown[1].Text, QStringLiteral("No records has been deleted"));
    EXPECT_EQ(boxes.shown[1].Icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.shown[1].Title, ProgramTitle());

    // The fixture's direction holds six spectra, so a count of 1 leaves older ones to delete where
    // 1000 left none.
    w.txtNoRecords->setText(QStringLiteral("1"));
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_TRUE(boxes.shown[3].Text.startsWith(QStringLiteral("Total records deleted\r\n\r\n")))
        << boxes.shown[3].Text.toStdString();
    EXPECT_EQ(boxes.shown[3].Icon, QMessageBox::NoIcon);

    ASSERT_TRUE(CurrentDatabase.Connection->Execute(QStringLiteral("UPDATE Data SET TransDate=0")));
    w.FillListTransferDates(*CurrentDatabase.Connection);
    QTest::mouseClick(w.Option1[2], Qt::LeftButton);
    ASSERT_TRUE(w.Option1[2]->isChecked());
    QTest::mouseClick(w.cmdOk, Qt::LeftButton);
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    // Two clicks, two new boxes: "(none)" is refused before the question is asked, which would
    // have made seven.
    ASSERT_EQ(boxes.shown.size(), 6u);
    EXPECT_EQ(boxes.shown[4].Text, QStringLiteral("No route to be deteled!"));
    EXPECT_EQ(boxes.shown[4].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[5].Text, QStringLiteral("No downloaded route found!"));
    EXPECT_EQ(boxes.shown[5].Icon, QMessageBox::Warning);
}

TEST_F(MaintenanceWindow, RepairShowsTheSizesAndReopensTheDatabase)
{
    const QString path = CurrentDatabase.Name;
    const QString folder = QFileInfo(path).absolutePath();
    // Taken before the repair and compared after both runs, so a working or backup file left
    // behind is noticed. Hidden files count as well.
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    frmMaintenance w;
    Answer(w);
    w.cmdUpdate_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Repair and compact successfully done!\r\n\r\nInitial database file size: ")))
        << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral(" Mb\r\nFinal database file size: ")));
    EXPECT_TRUE(messages.first().endsWith(QStringLiteral(" Mb")));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
    EXPECT_EQ(unloads, 1); // the other windows, this one included, close
    EXPECT_TRUE(CurrentDatabase.IsOpen);
    EXPECT_TRUE(CurrentDatabase.Connection->IsOpen());

    // A damaged file: refused, unchanged. The damage lies on the page of the
    // measurement rows (most pages of so small a file are empty tables and
    // indexes, which a damaged tail leaves sound).
    const auto root = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = 'Data'"));
    // Page 1 of an SQLite file holds the file header and the schema table, so the table's own root
    // page must lie after it.
    ASSERT_TRUE(root && root->toLongLong() > 1);
    // Closed before the file is rewritten, so this connection does not touch it between the damage
    // and the comparison at the end.
    CurrentDatabase.Connection->Close();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // SQLite numbers pages from 1, so with the 4096-byte pages assumed here page n starts at (n -
    // 1) * 4096; a root page of 5 would start at byte 16384. The next line keeps the writes inside
    // the array.
    const qsizetype at = (root->toLongLong() - 1) * 4096;
    ASSERT_LE(at + 4096, bytes.size());
    // The first 8 bytes begin the b-tree page header and stay as they are. The page still looks
    // like one of its kind, while what follows is garbage.
    for (qsizetype i = at + 8; i < at + 4096; ++i)
        bytes[i] = static_cast<char>(0x5A);
    // The array is as long as the file, so writing it from the start replaces everything and needs
    // no truncation.
    file.seek(0);
    file.write(bytes);
    file.close();
    messages.clear();
    w.cmdUpdate_Click();
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(problems.size(), 1);
    const QString &said = problems.first();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Repair unsuccessful!\r\n"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("The database file was left as it was: ") + QDir::toNativeSeparators(path)))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("backup copy"))) << said.toStdString();
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    // Compared with the damaged content, byte for byte: a failed repair may not change even a file
    // that is already broken.
    EXPECT_EQ(again.readAll(), bytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);
}

// The question before a deletion keeps the measurements on Enter.
TEST_F(MaintenanceWindow, EnterAtTheQuestionKeepsTheMeasurements)
{
    frmMaintenance w;
    // Only this callback is replaced. The question still opens its real box, while a summary of a
    // deletion would end up in messages.
    w.ShowMessage = [this](const QString &t) { messages << t; };
    const qint64 spectra = Count("SELECT COUNT(*) FROM Data");
    w.Option1_Click(1);
    // Nothing is to be kept per direction, so an accidental Yes would show in the count of
    // spectra.
    w.txtNoRecords->setText(QStringLiteral("0"));
    QString asked;
    // Armed before cmdOk_Click, which does not return until the box is closed: the timer fires in
    // the box's own event loop and presses Return there. If no box is active, asked stays empty
    // and the check of its text fails.
    QTimer::singleShot(0, [&asked] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            asked = box->text();
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    w.cmdOk_Click();
    EXPECT_TRUE(asked.startsWith(QLatin1String("Delete this measurement(s)? "))) << asked.toStdString();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Data"), spectra);
    EXPECT_TRUE(messages.isEmpty());
}

// The maintenance window on a disk that fills while a deletion runs.
class MaintenanceWindowOnAFullDisk : public MaintenanceWindow
{
protected:
    void SetUp() override
    {
        // Comes before the base set-up, which already works on an open connection: SQLite ties a
        // connection to its VFS at the moment it is opened.
        InstallFullDiskVfs();
        MaintenanceWindow::SetUp();
    }
};

// Each mode that meets a full disk part of the way leaves the database as it
// was (nothing deleted, no mark changed) and says why.
TEST_F(MaintenanceWindowOnAFullDisk, ADeletionThatMeetsAFullDiskChangesNothing)
{
    frmMaintenance w;
    Answer(w);
    DbConnection &db = *CurrentDatabase.Connection;
    // One snapshot serves all six rounds, because each round must leave the content as it found
    // it.
    const QString before = DatabaseContent(db);
    for (int mode : {0, 1, 2}) {
        // With 0 bytes free there is no room from the start; 16384 bytes let a deletion get
        // further before it is refused, so work already done has to be taken back.
        for (qint64 freeBytes : {qint64(0), qint64(16384)}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ", free " << freeBytes);
            problems.clear();
            messages.clear();
            // Has to come before the calendar step: mode 0 enables that button, and click() does
            // nothing on a disabled one.
            w.Option1_Click(mode);
            w.txtNoRecords->setText(QStringLiteral("0"));
            if (mode == 0) {
                // A day after every measurement, picked in the calendar.
                w.PickStartDate = [](const QDate &) { return QDate(2100, 1, 1); };
                w.cmdCalendar1->click();
            }
            w.Check1->setChecked(true);
            // Brings the notes into the deletion, so the rollback has to cover them too.
            w.Check2->setChecked(true);
            {
                // Lives only in this block, so the content is read back after the object is gone.
                // The check of Refused() proves that the limit was really met; a run that wrote
                // nothing would otherwise pass unnoticed.
                DiskFull disk(freeBytes);
                w.cmdOk_Click();
                EXPECT_GT(disk.Refused(), 0);
            }
            EXPECT_EQ(DatabaseContent(db), before);
            // Either callback may carry the text, but there must be exactly one, so no summary may
            // follow the failure.
            const QStringList told = problems + messages;
            ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(told.first().startsWith(QStringLiteral("Nothing was deleted")) && told.first().contains(QStringLiteral("full")))
                << told.first().toStdString();
        }
    }
}
