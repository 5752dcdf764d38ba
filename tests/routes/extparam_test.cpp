/*
 * Sends a route's manual entry points out to a route file, fills that file in, and brings the
 * values back as rows of MEData. The fixture replaces the window's file dialog, messages and
 * closing steps with callbacks that record into lists, so a test clicks a button and then compares
 * the recorded texts, the file's bytes and the table. Import tests start from a file written by
 * the window itself or from a hand-written one, and change single keys in it before clicking.
 * Printed forms are turned into a PDF and read back with external tools; one test feeds the form
 * directly, without a window. The window points into the fixture and at its database, so it has to
 * go before either of them.
 */
#include "common/capabilities.h"
#include "common/ini.h"
#include "common/programfolder.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/picturebox.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/measurementcommon.h"
#include "database/ui/hierarchytreewidget.h"
#include "fulldisk.h"
#include "pdfpages.h"
#include "reports/reportdocument.h"
#include "routefixture.h"
#include "routes/manual/manualroutefile.h"
#include "routes/manual/manualrouteform.h"
#include "routes/manual/ui/frmExternalParam.h"
#include "routes/ui/routelist.h"
#include "windowfakes.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTreeWidget>

namespace {

// A missing, unreadable or empty file gives the same empty array, so a test that relies on the
// content has to check for it first.
QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// An existing file is replaced, and a short write counts as a failure.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Gives back standard output only, after waiting at most 60 seconds. A tool that cannot be started
// yields an empty string, which is why the PDF checks ask HavePopplerTools first.
QString RunTool(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool HavePopplerTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

} // namespace

// The manual route (ManualRouteDatabase); "Imported" holds nothing. The open
// database is register number 7, "Plant data".
class ExternalParamWindow : public ManualRouteDatabase
{
protected:
    void SetUp() override
    {
        ManualRouteDatabase::SetUp();
        // The id goes into an exported file as DatabaseID, and an import accepts only a file
        // carrying the id of the open database. It must be set before a test exports or imports.
        CurrentDatabase.RegisterID = 7;
        CurrentDatabase.OrvantaName = QStringLiteral("Plant data");
        folder = TestScratchFolder(QStringLiteral("mpr"));
        file = folder + QStringLiteral("/chosen.mpr");
        ProvideService<ReportPrinting>(&printing);
        window = MakeWindow();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The window goes first because its callbacks capture this
        // fixture and it works on db; the globals are cleared so that later tests do not see
        // register number 7.
        window.reset();
        WithdrawService<ReportPrinting>(&printing);
        CurrentDatabase.RegisterID = 0;
        CurrentDatabase.OrvantaName.clear();
        ManualRouteDatabase::TearDown();
    }
    // Builds a window whose messages end up in `shown`, each with a prefix naming the kind of box,
    // so one comparison covers text, kind and order. Tests that change the Route table call it
    // again to get a window with a fresh list.
    std::unique_ptr<frmExternalParam> MakeWindow()
    {
        auto w = std::make_unique<frmExternalParam>(nullptr, &db);
        // Reads `answer` at the moment the window asks, so a test can set it after the window was
        // made. An empty answer stands for Cancel.
        dialogs.Answer = [this](const FileDialogRequest &) { return answer; };
        w->Dialogs = &dialogs;
        w->ShowError = [this](const QString &t) { shown << QStringLiteral("error: ") + t; };
        w->ShowInformation = [this](const QString &t) { shown << QStringLiteral("info: ") + t; };
        w->AskYesNo = [this](const QString &t) {
            shown << QStringLiteral("question: ") + t;
            return answerYes;
        };
        w->ShowReport = [this](const QString &t) { shown << QStringLiteral("report: ") + t; };
        w->EditRoute = [this](qint32 id) { shown << QStringLiteral("edit %1").arg(id); };
        w->ShowPreview = [this] { printing.ShowPreview(); };
        // The comma operator records the step and then yields true, which tells the window that
        // the update was completed.
        w->Closing.UpdateAlarmsStatus = [this] { return calls << QStringLiteral("update"), true; };
        w->Closing.StoreAlarmStatus = [this] { calls << QStringLiteral("store"); };
        w->Closing.MarkAlarmStatusStale = [this] { calls << QStringLiteral("stale"); };
        w->Closing.RefreshAlarmStatusBand = [this] { calls << QStringLiteral("band"); };
        return w;
    }
    // Setting the current item in code is no click, so the click handler is called by hand to make
    // the window load the route. List items are found by a key made of R and the route's id.
    void SelectRoute(qint32 rrid)
    {
        QTreeWidgetItem *item = FindRouteListItem(window->lvListRoute, QStringLiteral("R%1").arg(rrid));
        ASSERT_NE(item, nullptr);
        window->lvListRoute->setCurrentItem(item);
        window->lvListRoute_Click();
    }
    // Writes the Weekly file to `file` through "To file".
    void WriteWeekly()
    {
        SelectRoute(weekly);
        answer = file;
        window->CmdLoad_Click();
        ASSERT_FALSE(ReadBytes(file).isEmpty());
        // Drops the export's own report, so that the test counts only messages from its own
        // clicks. The dialog requests are not cleared, which is why a later test looks at the last
        // one.
        shown.clear();
    }
    // Changes one key of a file that already exists. The rest of the file has to survive the round
    // trip byte for byte: one test sets a time to 11:00 and back to 10:30 and expects the same
    // file.
    void Edit(const QString &section, const QString &key, const QString &value)
    {
        IniDocument doc;
        ASSERT_TRUE(doc.load(file));
        ASSERT_TRUE(doc.setValue(section, key, value));
        ASSERT_TRUE(SaveIniDocument(doc, file));
    }
    // Reads the database from a separate process, so it sees what was committed and not what the
    // window's connection may still hold in an open transaction.
    QString Sqlite(const QString &sql) { return RunTool(QStringLiteral("sqlite3"), {path, sql}).trimmed(); }

    QString folder, file, answer;
    FakeDialogs dialogs;
    FakePrinting printing;
    // Declared after the fakes it points to, so that it is destroyed before them even if TearDown
    // has not released it.
    std::unique_ptr<frmExternalParam> window;
    QStringList shown, calls;
    bool answerYes = true;
};

TEST_F(ExternalParamWindow, OpensOnTheFirstRouteWithItsProcessPoints)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Transfer External Parameters"));
    // Routes only, not filters.
    ASSERT_EQ(window->lvListRoute->topLevelItemCount(), 2);
    EXPECT_EQ(RouteListRRID(window->lvListRoute->currentItem()), weekly);
    EXPECT_EQ(window->tvRoute->topLevelItem(0)->text(0), QStringLiteral("Weekly"));
    EXPECT_EQ(window->ProcessPointCount(), 2);
    EXPECT_EQ(window->picInfo->text(), QStringLiteral("Manual entry point :2"));
    EXPECT_TRUE(window->CmdLoad->isEnabled());
    EXPECT_TRUE(window->cmdPrint->isEnabled());
    EXPECT_FALSE(window->Check1->isChecked());

    // A point left out of the route is not counted.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE RPoint SET RPSpBoolean = 0 WHERE PointID = ?"), {pointQ}));
    // The row was changed behind the window, and the click makes it read the route again: of the
    // two points P and Q only P is left.
    window->lvListRoute_Click();
    EXPECT_EQ(window->ProcessPointCount(), 1);

    // An empty route shows 0 and keeps both route buttons.
    SelectRoute(imported);
    EXPECT_EQ(window->picInfo->text(), QStringLiteral("Manual entry point :0"));
    EXPECT_TRUE(window->CmdLoad->isEnabled());

    // Without routes the route buttons are off; "From file" stays.
    ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM Route")));
    // The existing window still lists the deleted routes; only a new one starts from the empty
    // table.
    auto empty = MakeWindow();
    EXPECT_EQ(empty->lvListRoute->topLevelItemCount(), 0);
    EXPECT_FALSE(empty->CmdLoad->isEnabled());
    EXPECT_FALSE(empty->cmdPrint->isEnabled());
    EXPECT_TRUE(empty->cmdUnLoad->isEnabled());
}

TEST_F(ExternalParamWindow, ToFileWritesTheRouteFileThatReadsBack)
{
    // The slash separates two uses of the name. As a proposed file name it must turn into
    // Weekly_North.mpr, while the RouteName inside the file keeps Weekly/North.
    ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Route SET RRName = ? WHERE RRID = ?"),
                           {QStringLiteral("Weekly/North"), weekly}));
    window = MakeWindow();
    answer = file;
    window->CmdLoad_Click();
    ASSERT_EQ(dialogs.Requests.size(), 1);
    const FileDialogRequest &asked = dialogs.Requests.first();
    EXPECT_TRUE(asked.Save);
    // The route name is no path.
    EXPECT_EQ(asked.FileName, QStringLiteral("Weekly_North.mpr"));
    EXPECT_EQ(asked.Title, QStringLiteral("Save As..."));
    EXPECT_EQ(asked.DefaultExt, QStringLiteral("MPR"));
    EXPECT_EQ(asked.InitDir, ProgramFolder());
    ASSERT_EQ(shown.size(), 1);
    // Only the beginning and the end are compared, because the time of execution between them
    // differs from run to run.
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("report: Time of execution ")));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("Route successfully loaded!\r\n\r\nTotal record no. 2")))
        << shown[0].toStdString();
    EXPECT_TRUE(window->CmdLoad->isEnabled());
    EXPECT_TRUE(window->lvListRoute->isEnabled());

    // The file is the hand-written one, apart from the moment it was written.
    QByteArray golden = ReadBytes(FixturePath(QStringLiteral("manualroute/weekly.mpr")));
    ASSERT_FALSE(golden.isEmpty());
    // The hand-written file has placeholders where the database assigns ids, so they are filled in
    // with the ids of this run.
    golden.replace("{R}", QByteArray::number(weekly))
        .replace("{P}", QByteArray::number(pointP))
        .replace("{Q}", QByteArray::number(pointQ))
        .replace("RouteName = Weekly", "RouteName = Weekly/North");
    QString written = QString::fromLatin1(ReadBytes(file));
    const QDateTime now = QDateTime::currentDateTime();
    // Month and day are expected without leading zeros, as in 2024/3/5.
    EXPECT_TRUE(written.contains(QStringLiteral("\r\nDate = %1/%2/%3\r\n")
                                     .arg(now.date().year())
                                     .arg(now.date().month())
                                     .arg(now.date().day())));
    // Puts the fixed moment of the hand-written file over the current one, so that the remaining
    // bytes can be compared exactly. The patterns accept only digits and their separators between
    // CRLF line ends; a malformed line would stay as it is and fail the comparison.
    written.replace(QRegularExpression(QStringLiteral("\r\nDate = [0-9/]+\r\n")), QStringLiteral("\r\nDate = 2024/3/5\r\n"));
    written.replace(QRegularExpression(QStringLiteral("\r\nTime = [0-9:]+\r\n")), QStringLiteral("\r\nTime = 9:5\r\n"));
    EXPECT_EQ(written.toLatin1(), golden);

    // Read with the same register number, 7, the file is usable. It holds two records, none of
    // them measured, because an export leaves the values to be filled in.
    const ManualRouteFileInfo info = GetRouteFileInfoManual(file, 7);
    EXPECT_EQ(info.Status, ManualRouteFileStatus::Usable);
    EXPECT_EQ(info.Records, 2);
    EXPECT_EQ(info.Measured, 0);
}

TEST_F(ExternalParamWindow, ARouteWithoutPointsOrACancelLeavesTheChosenFileAlone)
{
    // Known bytes in the chosen file, so that even a mere truncation would show.
    ASSERT_TRUE(WriteBytes(file, "keep me"));
    // Cancelled: nothing happens.
    answer.clear();
    window->CmdLoad_Click();
    EXPECT_TRUE(shown.isEmpty());

    // The first statement changes nothing; it lets both cases run the same steps, and the point
    // there is that the route Imported has no points. In the second case Weekly has its points,
    // but RPSpBoolean = 0 leaves them all out.
    struct
    {
        const char *name;
        const char *sql;
    } const cases[] = {
        {"no process point", "UPDATE Route SET RRName = RRName"},
        {"every process point left out", "UPDATE RPoint SET RPSpBoolean = 0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        ASSERT_TRUE(db.Execute(QString::fromUtf8(c.sql)));
        SelectRoute(QByteArray(c.name).startsWith("no") ? imported : weekly);
        answer = file;
        window->CmdLoad_Click();
        EXPECT_EQ(shown, QStringList{QStringLiteral("report: The route not have any measuring point!\r\n\r\n"
                                                    "Route not transferred!\r\nPlease add Manual Entry points!")});
        // The points must be counted before the file is opened for writing, since opening it would
        // already empty it.
        EXPECT_EQ(ReadBytes(file), QByteArray("keep me"));
    }
}

TEST_F(ExternalParamWindow, FromFileStoresTheValuesOnce)
{
    WriteWeekly();
    Edit(QStringLiteral("Header"), QStringLiteral("Date"), QStringLiteral("2024/3/5"));
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("10:30"));
    // A decimal comma is accepted: 12,75 is expected in the table as 12.75.
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("12,75"));
    Edit(QStringLiteral("Record0001"), QStringLiteral("UserComments"), QStringLiteral("Seal leaking"));
    Edit(QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("3.5"));
    const QByteArray filled = ReadBytes(file);

    answer = file;
    window->cmdUnLoad_Click();
    const FileDialogRequest &asked = dialogs.Requests.last();
    EXPECT_FALSE(asked.Save);
    EXPECT_EQ(asked.Title, QStringLiteral("Open a valid Manual Measurements File..."));
    ASSERT_EQ(shown.size(), 2);
    // The pair in the question is the number of records in the file and the number of those that
    // hold a usable value.
    EXPECT_EQ(shown[0], QStringLiteral("question: File to download:\r\n") + file
                            + QStringLiteral("\r\nFile Records:2/2\r\nDo you want to proceed?"));
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 2\r\nMeasurements transferred: 2"));
    // Date and time stand once in the header, as 2024/3/5 and 10:30, and together form the date
    // stored with each record.
    const double measDate = DateTimeToSerial(QDateTime(QDate(2024, 3, 5), QTime(10, 30)));
    // The condition on MeasDate leaves out the one row that was in the table before the import, so
    // that only the two new ones are compared.
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT PointID || '=' || MEValue FROM MEData WHERE MeasDate > 45001 "
                                    "ORDER BY PointID")),
              QStringLiteral("%1=12.75\n%2=3.5").arg(pointP).arg(pointQ));
    EXPECT_NEAR(Sqlite(QStringLiteral("SELECT MeasDate FROM MEData WHERE MEValue = 3.5")).toDouble(), measDate, 1e-6);

    // A second import stores nothing and says which records it kept.
    shown.clear();
    // The header is unchanged, so both records meet a value already stored for their point and
    // date. They are kept rather than doubled, and the count stays at 3: one earlier row and two
    // from the first import.
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 2\r\nMeasurements transferred: 0\r\n\r\n"
                                       "Kept, a value of that date is stored already: Record0001, Record0002"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")), QStringLiteral("3"));

    // No: nothing is stored.
    shown.clear();
    answerYes = false;
    // With a new time both records could be stored again, so it is the answer No alone that holds
    // the count at 3.
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("11:00"));
    window->cmdUnLoad_Click();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")), QStringLiteral("3"));
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("10:30"));
    // Once the time is set back the bytes equal those before the first import: importing does not
    // write to the file.
    EXPECT_EQ(ReadBytes(file), filled);
}

TEST_F(ExternalParamWindow, FromFileRefusesBadFilesAndStoresNothing)
{
    WriteWeekly();
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("7"));
    const QByteArray written = ReadBytes(file);
    // Each case replaces the first occurrence of `from` with `to`. For the bad date and time the
    // new text ends the line after the bad value and hands the old value to a key X: "Date =
    // 2024/13/40" is followed by "X = " and the former date. In the last case -99, the mark for
    // not measured, replaces the only value that was filled in.
    struct
    {
        const char *name;
        QByteArray from, to;
        QString message;
    } const cases[] = {
        {"another database", "DatabaseID = 7", "DatabaseID = 8",
         QStringLiteral("error: File ") + file + QStringLiteral("\r\ncannot be opened!")},
        {"another kind of file", "FileType = MPR", "FileType = K8",
         QStringLiteral("error: File ") + file + QStringLiteral("\r\ncannot be opened!")},
        {"bad date", "Date = ", "Date = 2024/13/40\r\nX = ", QStringLiteral("error: Measurement date missing or invalid!")},
        {"bad time", "Time = ", "Time = 25:00\r\nX = ", QStringLiteral("error: Measurement time missing or invalid!")},
        {"too many records", "Records = 2", "Records = 40000",
         QStringLiteral("error: Error opening file ") + file + QStringLiteral("\r\nTry again!")},
        {"nothing measured", "ActualValue=7", "ActualValue=-99",
         QStringLiteral("error: This route not have measurements to be transferred!")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = written;
        const qsizetype at = bytes.indexOf(c.from);
        // Guards the case itself: if the wording of the route file changed, the text would not be
        // found and the case would no longer test its fault.
        ASSERT_GE(at, 0);
        bytes.replace(at, c.from.size(), c.to);
        ASSERT_TRUE(WriteBytes(file, bytes));
        shown.clear();
        answer = file;
        window->cmdUnLoad_Click();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), c.message);
        // The single row is the one that was there before; a refused file adds none.
        EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData")), QStringLiteral("1"));
        EXPECT_EQ(ReadBytes(file), bytes);
    }
    // A file gone since it was picked is no file of this kind.
    shown.clear();
    answer = folder + QStringLiteral("/gone.mpr");
    window->cmdUnLoad_Click();
    EXPECT_EQ(shown, QStringList{QStringLiteral("error: File ") + answer + QStringLiteral("\r\ncannot be opened!")});
}

// A filled file laid out by hand as the route file is written (records P of
// M1 and Q of M2), picked as the user picks it: each record is stored or
// skipped on its own, and the summary names the skipped ones.
TEST_F(ExternalParamWindow, FromFileStoresEachRecordOnItsOwn)
{
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("manualroute/weekly.mpr")));
    ASSERT_FALSE(bytes.isEmpty());
    // Neither the route id, here not even a number, nor the database name has to match; the file
    // is still accepted. The first record gets the id of pointV, which exists but is no manual
    // entry point.
    bytes.replace("{R}", "x")
        .replace("{P}", QByteArray::number(pointV))
        .replace("{Q}", QByteArray::number(pointQ))
        .replace("DataBaseName = Plant data", "DataBaseName = Renamed");
    ASSERT_TRUE(WriteBytes(file, bytes));
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("5"));
    Edit(QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("4,5"));
    answer = file;
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("File Records:2/2"))) << shown[0].toStdString();
    // Both records hold a value, so the question counted 2/2. That the first has no matching point
    // only comes out during the transfer, which then goes on to the second.
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 2\r\nMeasurements transferred: 1\r\n\r\n"
                                       "Skipped, no manual-entry point has that PointID: Record0001"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT PointID || '=' || MEValue FROM MEData WHERE MeasDate > 45001")),
              QStringLiteral("%1=4.5").arg(pointQ));

    // A value that is no number is skipped, the other record stored.
    shown.clear();
    // Q already has a value for the previous time. Without a new time its record would be reported
    // as kept and the test would not reach the case it is about.
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("10:00"));
    Edit(QStringLiteral("Record0001"), QStringLiteral("PointID"), QString::number(pointP));
    // A single comma is read as the decimal sign, but a grouping dot together with a comma makes
    // the text no number. The question already leaves this record out and shows 2/1.
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("1.234,5"));
    Edit(QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("7"));
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("File Records:2/1"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 1\r\nMeasurements transferred: 1\r\n\r\n"
                                       "Skipped, the PointID or the value is not a number: Record0001"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData WHERE PointID = %1 AND MEValue = 7").arg(pointQ)),
              QStringLiteral("1"));

    // -99 written with decimals is not measured, to the check and to the import.
    shown.clear();
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("11:00"));
    // The mark for not measured is compared as a number, so -99.00 counts as -99. Unlike a text
    // that is no number, such a record is passed over without a line in the summary.
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("-99.00"));
    Edit(QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("8"));
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("File Records:2/1"))) << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 1\r\nMeasurements transferred: 1"));
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT count(*) FROM MEData WHERE MEValue = -99")), QStringLiteral("0"));
}

// The same window on a database that takes no more values: the first
// refusal of the database itself ends the transfer, said as a failure with
// the database's reason; nothing is stored and no later record is tried.
class ExternalParamWindowOnAFullDisk : public ExternalParamWindow
{
protected:
    void SetUp() override
    {
        // A SQLite connection keeps the file layer it was opened with, so the replacement has to
        // be installed before the base class sets up the database.
        InstallFullDiskVfs();
        ExternalParamWindow::SetUp();
    }
};

TEST_F(ExternalParamWindowOnAFullDisk, TheFirstRefusalOfTheDatabaseEndsTheTransferWithItsReason)
{
    WriteWeekly();
    Edit(QStringLiteral("Header"), QStringLiteral("Date"), QStringLiteral("2024/3/5"));
    Edit(QStringLiteral("Header"), QStringLiteral("Time"), QStringLiteral("10:30"));
    Edit(QStringLiteral("Record0001"), QStringLiteral("ActualValue"), QStringLiteral("5"));
    Edit(QStringLiteral("Record0002"), QStringLiteral("ActualValue"), QStringLiteral("4,5"));
    // Joins the id and value of each row into one text, so that a changed or deleted row would
    // show as well as an added one.
    const QString before = Sqlite(QStringLiteral("SELECT group_concat(DataID || '=' || MEValue) FROM MEData"));
    const QString head = QStringLiteral("error: Measurements to transfer: 2\r\nMeasurements transferred: 0\r\n\r\n"
                                        "The transfer stopped at Record0001: the database refused it\r\n");
    {
        // The disk is full only while this object lives. The route file and the snapshot were made
        // before it, and the comparison follows after the block.
        DiskFull disk(0);
        answer = file;
        window->cmdUnLoad_Click();
        // Shows that a write was really attempted and refused; an import that gave up earlier
        // would not have reached the disk.
        EXPECT_GT(disk.Refused(), 0);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].startsWith(head)) << shown[1].toStdString();
        // The word comes from SQLite's own error text, which the message has to pass on. The
        // read-only case below looks for "readonly" in the same way.
        EXPECT_TRUE(shown[1].contains(QStringLiteral("full"))) << shown[1].toStdString();
    }
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT group_concat(DataID || '=' || MEValue) FROM MEData")), before);

    // A database opened read-only: the same, with its own reason.
    window.reset();
    // The window works on db, so it is destroyed before the connection closes, and a new one is
    // made once the database is open again.
    db.Close();
    ASSERT_TRUE(db.OpenSqlite(path, DbOpenMode::ReadOnly));
    window = MakeWindow();
    shown.clear();
    answer = file;
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith(head)) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("readonly"))) << shown[1].toStdString();
    EXPECT_EQ(Sqlite(QStringLiteral("SELECT group_concat(DataID || '=' || MEValue) FROM MEData")), before);

    // Writable again, the file is taken whole.
    window.reset();
    db.Close();
    ASSERT_TRUE(db.OpenSqlite(path));
    window = MakeWindow();
    shown.clear();
    // This is the same file as in the two refused attempts. Had either left a record behind, it
    // would now be reported as kept and fewer than 2 would be transferred.
    window->cmdUnLoad_Click();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], QStringLiteral("info: Measurements to transfer: 2\r\nMeasurements transferred: 2"));
}

TEST_F(ExternalParamWindow, PrintLaysOutTheRouteForm)
{
    window->cmdPrint_Click();
    EXPECT_EQ(printing.shown, 1);
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(window->lvListRoute->isEnabled());
    // The checks above need no tools and have run by now; only the look at the finished PDF is
    // skipped.
    if (!HavePopplerTools())
        GTEST_SKIP() << "pdftotext and pdftoppm are needed";
    const QString pdf = folder + QStringLiteral("/form.pdf");
    ASSERT_TRUE(printing.document.WritePdf(pdf).IsWritten());
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *expected :
         {"Orvanta\u00AE Manual Entry List", "Page 1", "MANUAL POINTS LIST", "Database: Plant data", "Route: Weekly",
          "Total Records: 2", "Date(YYYY/MM/YY): ________/_____/_____", "Time(HH:MM:SS): _____:_____:_____",
          "Record: 0001", "A\\M1\\P", "12.50", "bar", "User comments for machine: M1", "Record: 0002", "A\\M2\\Q",
          "-1.00", "User comments for machine: M2"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }

    // Page 1 shows the shaded header of a value table.
    const QString stem = folder + QStringLiteral("/form");
    // Renders page 1 alone at 60 dpi, which is enough to find a filled area. pdftoppm adds the
    // page number to the stem, hence form-1.png below.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"),
                                         QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("1"), pdf, stem});
    const QImage page(stem + QStringLiteral("-1.png"));
    ASSERT_FALSE(page.isNull());
    // Set this variable to a file path to keep the rendered page for viewing.
    if (qEnvironmentVariableIsSet("ORV_KEEP_FORM"))
        page.save(qEnvironmentVariable("ORV_KEEP_FORM"));
    bool shaded = false;
    // Looks for one pixel of exactly the header's fill colour; `shaded` is in both loop conditions
    // so that the first hit ends both.
    for (int y = 0; y < page.height() && !shaded; ++y)
        for (int x = 0; x < page.width() && !shaded; ++x)
            shaded = page.pixelColor(x, y) == QColor(171, 195, 223);
    EXPECT_TRUE(shaded);
    // The value table's header (its cells may wrap) precedes the last value.
    const qsizetype table = text.indexOf(QStringLiteral("Last"), text.indexOf(QStringLiteral("A\\M1\\P")));
    ASSERT_GE(table, 0) << text.toStdString();
    // Cuts out the text between the first "Last" after the point's path and the value 12.50, so
    // that the words are looked for in the table's header and not elsewhere on the page.
    const QString header = text.mid(table, text.indexOf(QStringLiteral("12.50")) - table);
    for (const char *word : {"Actual", "measurement", "Unit"})
        EXPECT_TRUE(header.contains(QLatin1String(word))) << word << "\n" << header.toStdString();

    // Each record ends in an empty line below its last table: the next
    // record's first line lies a whole text line below the comment box.
    const QStringList layoutLines = text.split(QLatin1Char('\n'));
    const qsizetype second = layoutLines.indexOf(QRegularExpression(QStringLiteral("^\\s*Record: 0002")));
    ASSERT_GT(second, 0) << text.toStdString();
    EXPECT_TRUE(layoutLines.at(second - 1).trimmed().isEmpty()) << text.toStdString();
    const PdfPages pages = ReadPdfPages(pdf);
    // Gives the vertical position of the first line on the first page, counted as 0, that starts
    // with the text. A missing line is reported as a failure here, because the 0.0 returned could
    // pass for a real position.
    const auto topOf = [&pages](const QString &start) {
        for (const PdfLine &line : pages.lines)
            if (line.page == 0 && line.text.startsWith(start))
                return line.top;
        ADD_FAILURE() << start.toStdString();
        return 0.0;
    };
    // The two lines follow each other in the form's heading, so the distance between their tops is
    // the height of one text line.
    const double pitch = topOf(QStringLiteral("Route:")) - topOf(QStringLiteral("Database:"));
    ASSERT_GT(pitch, 10.0);
    // The caption's line, the box (1100 twips: 55 points) and the empty line.
    const double comment = topOf(QStringLiteral("User comments for machine: M1"));
    // 1100 twips at 20 to the point are 55 points, and 1 point is allowed for rounding. With a
    // line height of 12 points the next record would have to start at least 12 + 55 + 12 - 1 = 78
    // points below the caption.
    EXPECT_GE(topOf(QStringLiteral("Record: 0002")) - comment, pitch + 55.0 + pitch - 1.0);
}

TEST(ManualRouteForm, BlocksMachinesAndPages)
{
    // Machine name and unit are padded with spaces to 56 and 32 characters, so the form is tested
    // with fixed-width fields. The value 2.345 has a third decimal, so that rounding to 2,35 can
    // be seen.
    auto entry = [](qint32 n, qint32 machine, const char *machineName) {
        ManualRouteEntry e;
        e.Number = n;
        e.PointID = 100 + n;
        e.MachineID = machine;
        e.PlantName = QStringLiteral("Plant");
        e.MachineName = QString::fromUtf8(machineName).leftJustified(56);
        e.PointName = QStringLiteral("Point %1").arg(n);
        e.Unit = QStringLiteral("bar").leftJustified(32);
        e.LastValue = 2.345f;
        return e;
    };
    // A comment box closes a run of records of the same machine, not a machine as such: Fan, Fan
    // gives one box, while Fan, Pump, Fan gives three. A record with machine id 0 belongs to a
    // point that was not found and gets no box.
    struct
    {
        const char *name;
        QList<ManualRouteEntry> entries;
        QStringList boxes; // the machines whose comment box is printed, in order
    } const cases[] = {
        {"none", {}, {}},
        {"one machine twice", {entry(1, 5, "Fan"), entry(2, 5, "Fan")}, {QStringLiteral("Fan")}},
        {"a machine again after another",
         {entry(1, 5, "Fan"), entry(2, 6, "Pump"), entry(3, 5, "Fan")},
         {QStringLiteral("Fan"), QStringLiteral("Pump"), QStringLiteral("Fan")}},
        {"a point not found first", {entry(1, 0, ""), entry(2, 6, "Pump")}, {QStringLiteral("Pump")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReportDocument doc;
        doc.SetExportFile(QString());
        // The locale is passed in rather than taken from the system, so the expected decimal comma
        // does not depend on where the test runs.
        ASSERT_TRUE(PrintManualRouteForm(doc, QStringLiteral("DB"), QStringLiteral("Route"), c.entries,
                                         QLocale(QLocale::German))
                        .IsWritten());
        const QString text = doc.TextDocument().toPlainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Total Records: %1").arg(c.entries.size())));
        EXPECT_TRUE(text.contains(QStringLiteral("Time(HH:MM:SS)")));
        EXPECT_EQ(text.contains(QStringLiteral("Record: ")), !c.entries.isEmpty());
        if (!c.entries.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("2,35"))); // two decimals in the user's notation
        }
        QStringList boxes;
        // Captures up to the first space, so the padding of the names does not enter the
        // comparison.
        static const QRegularExpression caption(QStringLiteral("User comments for machine: (\\S*)"));
        for (auto m = caption.globalMatch(text); m.hasNext();)
            boxes << m.next().captured(1);
        EXPECT_EQ(boxes, c.boxes);
    }

    // A long form continues on further pages under the same header.
    QList<ManualRouteEntry> many;
    // Each entry has a machine of its own and therefore its own comment box, which makes twelve
    // records too long for one page.
    for (qint32 n = 1; n <= 12; ++n)
        many << entry(n, n, "M");
    ReportDocument doc;
    doc.SetExportFile(QString());
    PrintManualRouteForm(doc, QStringLiteral("DB"), QStringLiteral("Route"), many);
    ASSERT_GT(doc.PageCount(), 1);
    if (!HavePopplerTools())
        return;
    const QString pdf = TestScratchFolder(QStringLiteral("form")) + QStringLiteral("/long.pdf");
    ASSERT_TRUE(doc.WritePdf(pdf).IsWritten());
    // Extracts page 2 alone; otherwise the heading of page 1 would satisfy the first check.
    const QString page2 = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"),
                                                                QStringLiteral("-l"), QStringLiteral("2"), pdf,
                                                                QStringLiteral("-")});
    EXPECT_TRUE(page2.contains(QStringLiteral("Manual Entry List")));
    EXPECT_TRUE(page2.contains(QStringLiteral("Page 2")));
}

TEST_F(ExternalParamWindow, DoubleClickEditsTheRouteAndShowsTheListAfresh)
{
    SelectRoute(imported);
    // Takes the place of the recording callback and also changes the database, as a real editor
    // may do while it is open. What the window shows afterwards must come from a new read.
    window->EditRoute = [this](qint32 id) {
        shown << QStringLiteral("edit %1").arg(id);
        // The editor renamed the first route meanwhile.
        EXPECT_TRUE(db.Execute(QStringLiteral("UPDATE Route SET RRName = 'Daily' WHERE RRID = ?"), {weekly}));
    };
    window->lvListRoute_DblClick();
    EXPECT_EQ(shown, QStringList{QStringLiteral("edit %1").arg(imported)});
    // The route edited was Imported, but the list is filled anew and its first route becomes
    // current again, with its tree and point count.
    EXPECT_EQ(RouteListRRID(window->lvListRoute->currentItem()), weekly);
    EXPECT_EQ(window->tvRoute->topLevelItem(0)->text(0), QStringLiteral("Daily"));
    EXPECT_EQ(window->ProcessPointCount(), 2);

    // Clicks on a column header sort ascending first, then switch.
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QHeaderView *header = window->lvListRoute->header();
    // Sends a real mouse click to the header, since sorting hangs on the header's own handling of
    // the mouse. The position is taken from the viewport, so it stays right if the list is
    // scrolled sideways.
    const auto clickHeader = [header](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The list holds just Daily and Imported, so the first row alone tells the sort direction.
    clickHeader(0);
    EXPECT_EQ(window->lvListRoute->topLevelItem(0)->text(0), QStringLiteral("Daily"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(0);
    EXPECT_EQ(window->lvListRoute->topLevelItem(0)->text(0), QStringLiteral("Imported"));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(ExternalParamWindow, ClosingRunsTheAlarmProtocolAndKeepsThePlace)
{
    // Unticked, closing only marks the alarm status as stale and refreshes the band. Ticked, it
    // updates, stores and refreshes, but an update that does not complete ends the sequence:
    // nothing is stored or refreshed, and the window closes all the same.
    struct
    {
        bool checked;
        bool complete;
        QStringList calls;
    } const cases[] = {
        {false, true, {QStringLiteral("stale"), QStringLiteral("band")}},
        {true, true, {QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}},
        {true, false, {QStringLiteral("update")}},
    };
    for (const auto &c : cases) {
        calls.clear();
        window = MakeWindow();
        window->Check1->setChecked(c.checked);
        // Replaces the callback from MakeWindow, which reports success each time, with one that
        // reports this case's result.
        window->Closing.UpdateAlarmsStatus = [&] { return calls << QStringLiteral("update"), c.complete; };
        window->move(300, 150);
        EXPECT_TRUE(window->close());
        EXPECT_EQ(calls, c.calls);
    }
    // The next window opens where the last one closed.
    window = MakeWindow();
    EXPECT_EQ(window->pos(), QPoint(300, 150));
    // The position is kept in twips: 300 pixels at 15 twips each are 4500.
    EXPECT_EQ(UserSettings::Instance().GroupPositionTwips(QStringLiteral("TR_EXTERNAL"), QString(),
                                                          UserSettings::Edge::Left),
              4500);
}
