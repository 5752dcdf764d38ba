/*
 * Drives the transfer-file window and its viewers against files on disk, then checks the list, the
 * button states, the database rows, the settings and the bytes left behind. The fixture writes a
 * six-row file and names it in the settings; Open() then builds the window with hooks that record
 * prompts, reports and alarm steps in the fixture. Tests choose a tree node with Node() and a
 * record with Select() before they call the window's handlers. A derived fixture loads the
 * spectrum viewer alone from the same file. Settings live in one shared instance, so SetUp writes
 * the file name afresh before a window opens.
 */
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/usersettings.h"
#include "database/exportdatabase.h"
#include "database/machinenotes.h"
#include "database/transferfile.h"
#include "database/ui/hierarchytreewidget.h"
#include "instruments/transfer/transferspectrum.h"
#include "instruments/transfer/ui/frmFileTransfer.h"
#include "instruments/transfer/ui/frmQMSpectru.h"
#include "instruments/transfer/ui/frmQMTextShow.h"
#include "instruments/lumex/ui/frmRouteTransferFile.h"
#include "tests/database/measurement_fixture.h"
#include "transferfixture.h"
#include "windowfakes.h"
#include "focuswalk.h"
#include "messageboxes.h"

#include <QMenu>
#include <QMessageBox>
#include <QApplication>
#include <QTest>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QToolBar>
#include <QCheckBox>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

#include <csignal>

namespace {

// Stands in for the coast-down viewer behind the service interface. It keeps the last path and
// record id it was given and stays open until told to close, so a test can read what the window
// requested. The QObject argument is ignored.
class CoastDownViewerSpy : public TransferCoastDownViewer
{
public:
    void ShowTransferCoastDown(const QString &path, qint32 recordId, QObject *) override
    {
        shownPath = path;
        shown = recordId;
        open = true;
    }
    bool IsTransferCoastDownOpen() const override { return open; }
    qint32 TransferCoastDownRecord() const override { return shown; }
    // The comma runs both parts. The counter rises even when nothing is open, so closing a window
    // that never showed a coast-down record still leaves closed at 1.
    void CloseTransferCoastDown() override { open = false, ++closed; }
    QString shownPath;
    qint32 shown = 0;
    bool open = false;
    int closed = 0;
};

// A day number with a quarter day added. The fraction .25 is exact in binary, so the SQL
// comparison MeasDate = kDay finds its rows without a tolerance, and kDay + 1 or + 2 gives clearly
// later records.
constexpr double kDay = 45000.25;

// A database, and a transfer file of spectra, a coast-down record and notes
// "B" and "A", named in the settings as the window's file.
class FileTransferWindow : public MeasurementDb
{
protected:
    // Insertion order matters: the rows get record ids 1 to 6, and the list keys are a kind letter
    // plus that id, as in K1 or R3. Adding a row in between shifts the ids that the tests name.
    void SetUp() override
    {
        MeasurementDb::SetUp();
        file = NewTransferFile(QStringLiteral("listed.tr3"));
        DbConnection tr3;
        ASSERT_TRUE(tr3.OpenSqlite(file));
        // Inserts one row. The line count comes from the blob at four bytes a value, so 1600 bytes
        // give 400 lines. The six totals all differ, which lets a test tell from the overall value
        // which total was read.
        const auto add = [&](qint32 kind, double date, const QByteArray &blob, qint32 unit = 2, quint8 average = 0) {
            const float lines = float(blob.size() / 4);
            EXPECT_TRUE(tr3.Insert(QStringLiteral("Data"), {{QStringLiteral("FlagByte"), kind},
                                                            {QStringLiteral("MeasDate"), date},
                                                            {QStringLiteral("UnitCode"), unit},
                                                            {QStringLiteral("AverageCode"), int(average)},
                                                            {QStringLiteral("NoLines"), double(lines)},
                                                            {QStringLiteral("BandWidth"), 2.5},
                                                            {QStringLiteral("TotalRMSD"), 0.01},
                                                            {QStringLiteral("TotalRMSV"), 0.3},
                                                            {QStringLiteral("TotalRMSA"), 0.2},
                                                            {QStringLiteral("TotalPeakD"), 0.02},
                                                            {QStringLiteral("TotalPeakV"), 0.4},
                                                            {QStringLiteral("TotalPeakA"), 0.25},
                                                            {QStringLiteral("BC"), 1.25},
                                                            {QStringLiteral("Specdata"), blob},
                                                            {QStringLiteral("Destination"), QStringLiteral("Pump")}}));
        };
        // 400 lines at a spacing of 2.5 Hz reach 1000 Hz, the FMax that the viewer tests expect.
        // The values climb from 0 to 0.39 and start again after 40 lines, so a line's value
        // follows from its index.
        std::vector<float> lines(400);
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i] = 0.01f * float(i % 40);
        const QByteArray spectrum = EncodeStoredValues(lines.data(), qsizetype(lines.size()));
        add(0, kDay, spectrum);                                                  // K1
        add(0, kDay + 1, spectrum);                                              // K2
        add(1, kDay + 2, QByteArray(36, '\0'));                                  // R3
        add(2, kDay, Utf16(QStringLiteral("{\\rtf1\\ansi Note B\\par }")));     // B4
        add(3, kDay, Utf16(QStringLiteral("{\\rtf1\\ansi Note A\\par }")));     // A5
        add(81, kDay, spectrum);                                                 // a time signal, not listed
        tr3.Close();
        // The name has to be in the settings before Open(), because the window lists the stored
        // file by itself while it is being opened.
        UserSettings::Instance().Set(UserKey::TransferFileName, file);
        ProvideService<TransferCoastDownViewer>(&coastDown);
    }
    void TearDown() override
    {
        // The window goes first, while the coast-down service it may still call is provided; the
        // service is withdrawn after that.
        window.reset();
        WithdrawService<TransferCoastDownViewer>(&coastDown);
    }

    // Builds the window on the stored file and returns a reference that is valid until window is
    // reset or replaced. The hooks are set after construction, so whatever the constructor does
    // runs without them.
    frmFileTransfer &Open()
    {
        // The new window is built before the assignment destroys an older one. Tests that open
        // several in a row therefore reset window first, so that two never hold the same file
        // together.
        window = std::make_unique<frmFileTransfer>(nullptr, &db);
        // Replaces the question box: the text is kept in asked and the reply is the fixture's
        // answer flag as it stands at that moment, so a test can change it between two deletes.
        window->Ask = [this](const QString &q) {
            asked << q;
            return answer;
        };
        // Keeps the date and row count of a requested report and drops the first argument; nothing
        // is printed.
        window->PrintTransferReport = [this](quint8, double date, qint32 rows) { reports << qMakePair(date, rows); };
        // The comma appends the step's name and then returns true, so this step reports success.
        // The four closing hooks share one list, which keeps the order of the steps as well as
        // their number.
        window->Closing.UpdateAlarmsStatus = [this] { return calls << QStringLiteral("update"), true; };
        window->Closing.StoreAlarmStatus = [this] { calls << QStringLiteral("store"); };
        window->Closing.MarkAlarmStatusStale = [this] { calls << QStringLiteral("stale"); };
        window->Closing.RefreshAlarmStatusBand = [this] { calls << QStringLiteral("band"); };
        return *window;
    }
    // Reads the keys from top to bottom as the list shows them, so a comparison covers the order
    // as well as the contents.
    QStringList Keys() const
    {
        QStringList keys;
        for (int i = 0; i < window->lvListView->topLevelItemCount(); ++i)
            keys << TreeNodeKeyOf(window->lvListView->topLevelItem(i));
        return keys;
    }
    // Selects a record as a click would. The selection is cleared first so that one item remains
    // selected, and the click handler is called by hand because setting the current item from code
    // is no mouse click. An unknown key fails the test but does not stop it.
    void Select(const QString &key)
    {
        for (int i = 0; i < window->lvListView->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = window->lvListView->topLevelItem(i);
            if (TreeNodeKeyOf(item) == key) {
                window->lvListView->clearSelection();
                window->lvListView->setCurrentItem(item);
                item->setSelected(true);
                window->lvListView_Click();
                return;
            }
        }
        ADD_FAILURE() << "no list item " << key.toStdString();
    }
    // Returns the tree node after making it current, or null when it cannot be found. While the
    // wanted key is absent, the plant and then the machine are made current, and each step can
    // bring the next level into the tree. The lookup is repeated at the end because the node may
    // have appeared on the way.
    QTreeWidgetItem *Node(const QString &key)
    {
        // Opens the levels above a direction the way the user clicks them.
        for (const QString &k : {QStringLiteral("I%1").arg(plant), QStringLiteral("M%1").arg(machine)}) {
            // The key is searched again for each level, so nothing more is opened once the node is
            // there, and the wanted node itself is left for the final step.
            if (QTreeWidgetItem *n = FindTreeNode(window->tvTreeView, k); n && k != key && !FindTreeNode(window->tvTreeView, key))
                window->tvTreeView->setCurrentItem(n);
        }
        QTreeWidgetItem *node = FindTreeNode(window->tvTreeView, key);
        if (node != nullptr)
            window->tvTreeView->setCurrentItem(node);
        return node;
    }

    QString file;
    CoastDownViewerSpy coastDown;
    std::unique_ptr<frmFileTransfer> window;
    QStringList asked, calls;
    QList<QPair<double, qint32>> reports;
    // The reply given to the window's questions; true stands for Yes.
    bool answer = true;
};

} // namespace

TEST_F(FileTransferWindow, ListsTheStoredFileAndSetsTheButtonsByRecordAndNode)
{
    frmFileTransfer &w = Open();
    // Six rows are stored but five are listed: the time signal with kind 81 gets no item.
    EXPECT_EQ(Keys(), (QStringList{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("R3"), QStringLiteral("B4"),
                                   QStringLiteral("A5")}));
    EXPECT_EQ(w.windowTitle(), GetMessageText(QStringLiteral("Transfer"), 28) + QStringLiteral(": ") + file);
    EXPECT_EQ(w.SelectedKey(), QStringLiteral("K1"));
    EXPECT_TRUE(w.cmdDelete->isEnabled());
    EXPECT_TRUE(w.cmdShow->isEnabled());
    EXPECT_FALSE(w.cmdTransfer->isEnabled()); // the root is selected

    // A spectrum or coast-down record can be transferred to a direction but not to the node above
    // it. A note needs a machine or a node within one, so a measuring point will do for B4 while
    // the plant is too high.
    struct Case
    {
        const char *record;
        QString node;
        bool transfer;
    } cases[] = {
        {"K1", QStringLiteral("D%1").arg(direction), true},  {"K1", QStringLiteral("S%1").arg(point), false},
        {"B4", QStringLiteral("S%1").arg(point), true},      {"A5", QStringLiteral("M%1").arg(machine), true},
        {"R3", QStringLiteral("M%1").arg(machine), false},   {"R3", QStringLiteral("D%1").arg(other), true},
        {"B4", QStringLiteral("I%1").arg(plant), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " with " << c.node.toStdString());
        // The node is set before the record, so the button is judged after the record's click
        // handler has run with both choices in place.
        ASSERT_NE(Node(c.node), nullptr);
        Select(QString::fromLatin1(c.record));
        EXPECT_EQ(w.cmdTransfer->isEnabled(), c.transfer);
    }

    // Sorting by a column flips the order at every click.
    w.SortByColumn(1);
    w.SortByColumn(0);
    // R3 is dated kDay + 2 and K2 kDay + 1, while the other listed records share kDay, so R3 alone
    // can lead a list that runs from the latest date down.
    EXPECT_EQ(TreeNodeKeyOf(w.lvListView->topLevelItem(0)), QStringLiteral("R3")); // the latest date first
}

TEST_F(FileTransferWindow, ADragShowsTheRecordsDateAndArmsTheDrop)
{
    frmFileTransfer &w = Open();
    Select(QStringLiteral("R3"));
    // The flag is cleared first so that finding it set afterwards proves that making the drag
    // picture armed the drop.
    w.RecordDragArmed = false;
    const QPixmap picture = w.DragImage();
    EXPECT_FALSE(picture.isNull());
    EXPECT_TRUE(w.RecordDragArmed);
    EXPECT_EQ(w.Label6->text(), w.lvListView->currentItem()->text(0));
    // A coast-down record dropped on a machine goes nowhere, silently.
    QString warned;
    // The hook writes to a local by reference, so it has to be taken off again before the test
    // body ends.
    SetWarningHook([&warned](const QString &text) { warned = text; });
    ASSERT_NE(Node(QStringLiteral("M%1").arg(machine)), nullptr);
    w.DropOnTree(FindTreeNode(w.tvTreeView, QStringLiteral("M%1").arg(machine)));
    // Pending events are run before the checks, so that work the drop leaves in the event queue
    // has also been done by then.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.RecordCount(), 5);
    EXPECT_TRUE(warned.isEmpty());
    // Dropped on a direction it is stored there and the direction is selected.
    w.RecordDragArmed = true;
    ASSERT_NE(Node(QStringLiteral("D%1").arg(other)), nullptr);
    // The machine is made current again before the drop. Otherwise the direction would already be
    // selected by Node() and the check on the current item would prove nothing.
    w.tvTreeView->setCurrentItem(FindTreeNode(w.tvTreeView, QStringLiteral("M%1").arg(machine)));
    w.DropOnTree(FindTreeNode(w.tvTreeView, QStringLiteral("D%1").arg(other)));
    QCoreApplication::processEvents();
    EXPECT_EQ(TreeNodeKeyOf(w.tvTreeView->currentItem()), QStringLiteral("D%1").arg(other));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ? AND FlagByte = 1"), {other}), 1);
    // Five listed records less the stored one: a transfer also takes the record out of the file's
    // list.
    EXPECT_EQ(w.RecordCount(), 4);
    EXPECT_EQ(w.ImportedCount, 1);
    SetWarningHook({});
}

TEST_F(FileTransferWindow, WithoutAUsableFileTheRecordButtonsAreOff)
{
    // Three ways to have no file: no name, a name of blanks, and a name whose file does not exist.
    // They must leave the same state, an empty list with its record buttons off.
    for (const QString &stored : {QString(), QStringLiteral("   "), file + QStringLiteral(".gone")}) {
        SCOPED_TRACE(stored.toStdString());
        UserSettings::Instance().Set(UserKey::TransferFileName, stored);
        frmFileTransfer &w = Open();
        EXPECT_EQ(w.RecordCount(), 0);
        EXPECT_FALSE(w.cmdDelete->isEnabled());
        EXPECT_FALSE(w.cmdShow->isEnabled());
        EXPECT_FALSE(w.cmdTransfer->isEnabled());
        window.reset();
    }
    // A name without the extension finds the file with it; one that is no
    // transfer file is refused with a message naming it.
    frmFileTransfer &w = Open();
    QString warned;
    SetWarningHook([&warned](const QString &text) { warned = text; });
    // Cuts the four characters of ".tr3". The window still opens the file, and both its path and
    // the setting then hold the full name rather than the one that was typed.
    const QString bare = file.left(file.size() - 4);
    EXPECT_TRUE(w.ChooseFile(bare));
    EXPECT_EQ(w.TransferFilePath, file);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::TransferFileName), file);
    EXPECT_TRUE(w.cmdShow->isEnabled());
    const QString junk = TestScratchFolder(QStringLiteral("tr3")) + QStringLiteral("/junk.TR3");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    // A refused file must not reach the settings, or the next session would start with it. The
    // check below finds the earlier file still stored.
    EXPECT_FALSE(w.ChooseFile(junk));
    EXPECT_TRUE(warned.contains(QStringLiteral("junk.TR3")));
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::TransferFileName), file);
    SetWarningHook({});
}

// At the user's font every caption is whole, the controls do not overlap and
// lie inside the window, and a list with no file shows its two columns.
TEST_F(FileTransferWindow, CaptionsAreWholeAndTheEmptyListNamesItsColumns)
{
    UserSettings::Instance().Set(UserKey::TransferFileName, QString());
    frmFileTransfer &w = Open();
    // Sizes are compared after show(), since Qt applies a pending layout when a window is shown.
    w.show();
    const QList<QAbstractButton *> controls{w.cmdDelete, w.cmdShow, w.cmdFile, w.cmdTransfer,
                                            w.cmdExit,   w.Check1,  w.ckAutoReport};
    for (QAbstractButton *c : controls) {
        SCOPED_TRACE(c->text().toStdString());
        EXPECT_GE(c->width(), c->sizeHint().width());
        EXPECT_GE(c->height(), c->sizeHint().height());
        // geometry() is given in the parent's coordinates, so this comparison with the window's
        // rectangle, like the overlap check below, relies on the controls sharing the window as
        // parent.
        EXPECT_TRUE(w.rect().contains(c->geometry()));
        for (QAbstractButton *other : controls) {
            if (other != c)
                EXPECT_FALSE(c->geometry().intersects(other->geometry())) << other->text().toStdString();
        }
    }
    EXPECT_EQ(w.lvListView->topLevelItemCount(), 0);
    // An assertion, not an expectation, because the header texts read next need both columns to
    // exist.
    ASSERT_EQ(w.lvListView->columnCount(), 2);
    EXPECT_EQ(w.lvListView->headerItem()->text(0), QStringLiteral("Date"));
    EXPECT_EQ(w.lvListView->headerItem()->text(1), QStringLiteral("Destination"));
}

namespace {

// The whole content of a file, or an empty array when it cannot be opened. Used to show that a
// refused file is left byte for byte as it was.
QByteArray BytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file of the transfer layout holding one spectrum row, then changed by `sql`.
QString LayoutFileWith(const QString &name, const QStringList &sql)
{
    // Returns the path, so this helper has to use EXPECT: googletest's ASSERT macros return
    // without a value and compile in void functions only. A failed statement is reported with its
    // text and the next one still runs.
    const QString path = NewTransferFileOfLayout(name);
    DbConnection f;
    EXPECT_TRUE(f.OpenSqlite(path));
    EXPECT_TRUE(f.Execute(QStringLiteral("INSERT INTO Data (MeasDate, FlagByte, Destination) VALUES (45000.5, 0, 'P')")));
    for (const QString &statement : sql)
        EXPECT_TRUE(f.Execute(statement)) << statement.toStdString();
    return path;
}

} // namespace

// A file the window cannot list, or whose records it could store but never
// remove, is named with the reason, at choosing and at load; nothing of it is
// listed or written, and the file listed before stays the window's.
TEST_F(FileTransferWindow, AFileThatCannotBeListedIsNamedWithItsReason)
{
    const QString junk = TestScratchFolder(QStringLiteral("tr3")) + QStringLiteral("/damaged.tr3");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // SQLite's file signature is 16 bytes, the text and a closing zero. The zero is added
        // separately because a QByteArray made from a literal stops before it. The file so passes
        // as SQLite by its first bytes, and the filler after them makes the rest of its header
        // invalid.
        f.write(QByteArray("SQLite format 3") + QByteArray(1, '\0') + QByteArray(200, '\x5a'));
    }
    // The three files fail at different depths: one is no readable database, one has a trigger
    // that writes to another table on each delete, and one offers Data as a view over renamed
    // rows. The last two can be read, yet removing a record would have side effects or no table to
    // act on.
    struct Case
    {
        QString path;
        const char *reason; // a word of the reason
    } cases[] = {
        {junk, ""},
        {LayoutFileWith(QStringLiteral("trigger.tr3"),
                        {QStringLiteral("CREATE TABLE Log (x)"),
                         QStringLiteral("CREATE TRIGGER spy AFTER DELETE ON Data BEGIN INSERT INTO Log VALUES (1); END")}),
         "runs changes of its own"},
        {LayoutFileWith(QStringLiteral("view.tr3"),
                        {QStringLiteral("ALTER TABLE Data RENAME TO Rows"),
                         QStringLiteral("CREATE VIEW Data AS SELECT * FROM Rows")}),
         "not kept as records of their own"},
    };
    QString warned;
    SetWarningHook([&warned](const QString &text) { warned = text; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Taken before the first attempt and compared after the second, so both choosing the file
        // and loading it at start are covered.
        const QByteArray before = BytesOf(c.path);
        const QString name = QFileInfo(c.path).fileName();
        {
            frmFileTransfer &w = Open();
            warned.clear();
            EXPECT_FALSE(w.ChooseFile(c.path));
            EXPECT_TRUE(warned.contains(name)) << warned.toStdString();
            EXPECT_TRUE(warned.contains(QString::fromLatin1(c.reason))) << warned.toStdString();
            EXPECT_EQ(w.TransferFilePath, file);
            // The five records of the earlier file are still listed, so the refusal came before
            // the list was given up.
            EXPECT_EQ(w.RecordCount(), 5);
            EXPECT_EQ(UserSettings::Instance().Get(UserKey::TransferFileName), file);
            window.reset();
        }
        // The same file kept from an earlier session: named once the window is up.
        UserSettings::Instance().Set(UserKey::TransferFileName, c.path);
        warned.clear();
        frmFileTransfer &w = Open();
        // Nothing is reported while the window is being built. The message arrives once the event
        // loop runs, which the next two statements show.
        EXPECT_TRUE(warned.isEmpty());
        QCoreApplication::processEvents();
        EXPECT_TRUE(warned.contains(name)) << warned.toStdString();
        EXPECT_EQ(w.RecordCount(), 0);
        EXPECT_FALSE(w.cmdDelete->isEnabled());
        EXPECT_FALSE(w.cmdShow->isEnabled());
        EXPECT_EQ(BytesOf(c.path), before);
        window.reset();
        // Puts the good file back, because the first half of the next case expects it to be the
        // window's file.
        UserSettings::Instance().Set(UserKey::TransferFileName, file);
    }

    // A file that lists nothing (time signals only) leaves Delete and Show off.
    const QString signalsOnly = LayoutFileWith(QStringLiteral("signals.tr3"), {QStringLiteral("UPDATE Data SET FlagByte = 81")});
    frmFileTransfer &w = Open();
    EXPECT_TRUE(w.ChooseFile(signalsOnly));
    EXPECT_EQ(w.RecordCount(), 0);
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_FALSE(w.cmdShow->isEnabled());
    window.reset();

    // The route file window keeps its own last file and names a damaged one.
    const QString route = TestScratchFolder(QStringLiteral("tr4")) + QStringLiteral("/damaged.tr4");
    {
        QFile f(route);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a route file");
    }
    {
        // The two windows keep separate settings. At this point the other one holds a usable .tr3
        // name, so an empty path here shows that it was not picked up.
        frmRouteTransferFile routes; // the .tr3 file of the other window is not its own
        EXPECT_TRUE(routes.RouteFilePath.isEmpty());
        warned.clear();
        routes.ChooseFile(route);
        QCoreApplication::processEvents();
        EXPECT_TRUE(warned.contains(QStringLiteral("damaged.tr4"))) << warned.toStdString();
        EXPECT_EQ(routes.lvListLX->topLevelItemCount(), 0);
    }
    // The damaged file is not taken.
    EXPECT_TRUE(UserSettings::Instance().Get(UserKey::RouteTransferFileName).isEmpty());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::TransferFileName), signalsOnly);
    SetWarningHook({});
}

// An Access file is read by the reader program while the window's events run;
// Cancel in its progress ends the reader and leaves the list as it was.
TEST_F(FileTransferWindow, AnAccessFileIsReadWithTheEventsRunningAndCancelEndsTheReader)
{
    const QString folder = TestScratchFolder(QStringLiteral("reader"));
    const QString access = folder + QStringLiteral("/foreign.tr3");
    WriteAccessLookingFile(access);
    const QString pidFile = folder + QStringLiteral("/reader.pid");
    const QString script = folder + QStringLiteral("/slow-reader");
    // The shell writes its process id and then uses exec, so sleep takes over that same id. The id
    // in the file therefore belongs to the process that must be ended, with no child left behind
    // it.
    WriteReaderScript(script, QStringLiteral("echo $$ > '%1'\nexec sleep 60\n").arg(pidFile));
    SetAccessReaderProgram(script);
    // The limit is raised so that Cancel, and not the limit, ends a reader that sleeps for a
    // minute.
    SetAccessReaderTimeLimit(120000);

    frmFileTransfer &w = Open();
    w.show();
    int ticks = 0;
    bool progressShown = false;
    QTimer tick;
    tick.setInterval(20);
    // Runs from the timer inside ChooseFile, which does not return until the reading ends. It
    // cancels after at least three ticks and once the id file exists, so the reader has started
    // and the event loop has been seen running.
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks; // the window's event loop runs while the reader works
        if (QProgressDialog *progress = w.ReadingProgress(); progress && QFile::exists(pidFile) && ticks >= 3) {
            progressShown = progressShown || progress->isVisible();
            progress->cancel();
        }
    });
    tick.start();
    QString warned;
    SetWarningHook([&warned](const QString &text) { warned = text; });
    // Blocks here until the timer above cancels. False means that no file was taken, and the
    // silent warning hook shows that cancelling is not reported as an error.
    EXPECT_FALSE(w.ChooseFile(access));
    tick.stop();
    // The reader program and its limit are put back before the first assertion that could leave
    // the test early.
    SetAccessReaderProgram(QString());
    SetAccessReaderTimeLimit(0);
    EXPECT_GE(ticks, 3);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(w.ReadingProgress(), nullptr);
    EXPECT_TRUE(warned.isEmpty()) << warned.toStdString(); // the user asked for it
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    const pid_t reader = pid_t(pid.readAll().trimmed().toInt());
    ASSERT_GT(reader, 0);
    // Signal 0 sends nothing and merely tests whether the process exists. A process that has ended
    // but not been waited for would still answer 0, so -1 shows that it was also collected.
    EXPECT_EQ(::kill(reader, 0), -1); // ended (and reaped)
    EXPECT_EQ(w.TransferFilePath, file);
    EXPECT_EQ(w.RecordCount(), 5);
    SetWarningHook({});
}

// An Access file is read by one run of the reader for the window's listing,
// three transfers (with the time signal found among the rows read) and two
// records shown. The stand-in reader counts its starts and answers the table
// as the reader program writes it: the column names in order, then the rows.
TEST_F(FileTransferWindow, AnAccessFileIsReadOnceForTheListingTheTransfersAndTheViewer)
{
    const QString folder = TestScratchFolder(QStringLiteral("counted"));
    const QString access = folder + QStringLiteral("/foreign.tr3");
    WriteAccessLookingFile(access);
    const QStringList columns = {
        QStringLiteral("RecordID"),      QStringLiteral("MeasDate"),     QStringLiteral("TransDate"),
        QStringLiteral("Sensitivity"),   QStringLiteral("BC"),           QStringLiteral("Unit"),
        QStringLiteral("UnitType"),      QStringLiteral("AlarmStatus"),  QStringLiteral("Band1Val"),
        QStringLiteral("Band2Val"),      QStringLiteral("Band3Val"),     QStringLiteral("Band4Val"),
        QStringLiteral("Band5Val"),      QStringLiteral("Band6Val"),     QStringLiteral("MeasSpeed"),
        QStringLiteral("UnitCode"),      QStringLiteral("AverageCode"),  QStringLiteral("BandWidth"),
        QStringLiteral("NoLines"),       QStringLiteral("ValuePeakMaxV"), QStringLiteral("FreqPeakMaxV"),
        QStringLiteral("TotalRMSD"),     QStringLiteral("TotalRMSV"),    QStringLiteral("TotalRMSA"),
        QStringLiteral("TotalPeakD"),    QStringLiteral("TotalPeakV"),   QStringLiteral("TotalPeakA"),
        QStringLiteral("Specdata"),      QStringLiteral("BaseLine"),     QStringLiteral("FlagLogic"),
        QStringLiteral("FlagByte"),      QStringLiteral("TreeOrder"),    QStringLiteral("Destination")};
    // The values that row() builds are matched to these names by position alone, so both must have
    // 33 entries in the same order.
    ASSERT_EQ(columns.size(), 33);
    const QString answer = folder + QStringLiteral("/answer.sqlite");
    {
        DbConnection a;
        ASSERT_TRUE(a.OpenSqlite(answer, DbOpenMode::CreateNew));
        // The reader's answer has two tables: columns pairs an index with a name, and rows holds
        // the cells under the neutral names c0, c1 and so on up to c32.
        ASSERT_TRUE(a.Execute(QStringLiteral("CREATE TABLE columns (idx INTEGER, name TEXT)")));
        QStringList cells;
        for (int c = 0; c < columns.size(); ++c) {
            ASSERT_TRUE(a.Execute(QStringLiteral("INSERT INTO columns VALUES (?, ?)"), {c, columns[c]}));
            cells << QStringLiteral("c%1").arg(c);
        }
        ASSERT_TRUE(a.Execute(QStringLiteral("CREATE TABLE rows (%1)").arg(cells.join(QStringLiteral(", ")))));
        const float lines[] = {0.1f, 0.2f, 0.3f, 0.4f};
        const QByteArray spectrum = EncodeStoredValues(lines, 4);
        // Adds one 33-cell row in the order of the column list. The fourth cell from the end but
        // one is noLines' blob neighbour only by position, so inserting a value anywhere shifts
        // those after it. The placeholders are counted from the values.
        const auto row = [&](qint32 id, qint32 kind, double date, const QByteArray &blob, qint32 noLines) {
            QVariantList v;
            v << id << date << date << 100.0 << 0.5 << QStringLiteral("Route 7 North") << 0.0 << 0 << 0.0 << 0.0
              << 0.0 << 0.0 << 0.0 << 0.0 << 24.5 << 2 << 0 << 2.5 << noLines << 0.4 << 7.5 << 0.01 << 0.3 << 0.2
              << 0.02 << 0.4 << 0.25 << blob << 0 << 0 << kind << 0 << QStringLiteral("Pump");
            QStringList marks;
            for (int c = 0; c < v.size(); ++c)
                marks << QStringLiteral("?");
            EXPECT_TRUE(a.Execute(QStringLiteral("INSERT INTO rows VALUES (%1)").arg(marks.join(QStringLiteral(", "))), v));
        };
        row(1, 0, kDay, spectrum, 4);
        row(2, 0, kDay + 1, spectrum, 4);
        row(3, 1, kDay + 2, QByteArray(24, '\1'), 2);
        row(4, 0, kDay + 3, spectrum, 4);
        row(5, 0, kDay + 4, spectrum, 4);
        // Shares its date with record 1, which is how the signal is matched to that spectrum. It
        // is not listed, but it follows K1 into the database.
        row(6, 81, kDay, spectrum, 4); // the time signal of record 1
    }
    const QString count = folder + QStringLiteral("/starts");
    const QString script = folder + QStringLiteral("/counting-reader");
    WriteReaderScript(script, QStringLiteral("echo started >> '%1'\ncp '%2' \"$3\"\n").arg(count, answer));
    SetAccessReaderProgram(script);
    // One line is one start, so the newlines are counted. A count file that does not exist yet
    // means no start.
    const auto starts = [&count] {
        QFile f(count);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    };

    UserSettings::Instance().Set(UserKey::TransferFileName, access);
    frmFileTransfer &w = Open();
    EXPECT_EQ(Keys(), (QStringList{QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("R3"), QStringLiteral("K4"),
                                   QStringLiteral("K5")}));
    EXPECT_EQ(starts(), 1);
    ASSERT_NE(Node(QStringLiteral("D%1").arg(direction)), nullptr);
    // The direction stays selected throughout, so the records can follow one another. Taking one
    // out of the list must not cause a new run of the reader.
    for (const char *key : {"K1", "K2", "R3"}) {
        Select(QString::fromLatin1(key));
        w.cmdTransfer_Click();
    }
    EXPECT_EQ(w.ImportedCount, 3);
    EXPECT_EQ(Keys(), (QStringList{QStringLiteral("K4"), QStringLiteral("K5")}));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE DirectionID = ?"), {direction}), 3);
    // The signal goes to a table of its own, found here by the date it shares with K1, and so does
    // not add to the three rows counted under the direction.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM TimeSignalData WHERE MeasDate = ?"), {kDay}), 1);
    Select(QStringLiteral("K4"));
    w.cmdShow_Click();
    ASSERT_NE(w.SpectrumViewer(), nullptr);
    EXPECT_FALSE(w.SpectrumViewer()->RecordMissing);
    Select(QStringLiteral("K5"));
    // The viewer is already open, so selecting K5 is enough to load it. The record comes from the
    // rows read at the start, and the count of starts below stays at 1.
    EXPECT_EQ(w.SpectrumViewer()->SpectruID(), 5);
    EXPECT_FALSE(w.SpectrumViewer()->RecordMissing);
    EXPECT_EQ(starts(), 1);
    // A file changed on disk since (here: grown by a page) is read again.
    {
        QFile f(access);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(4096, '\0'));
    }
    Select(QStringLiteral("K4"));
    EXPECT_EQ(w.SpectrumViewer()->SpectruID(), 4);
    EXPECT_FALSE(w.SpectrumViewer()->RecordMissing);
    EXPECT_EQ(starts(), 2);
    SetAccessReaderProgram(QString());
    QFile deleted(access + QStringLiteral(".deleted"));
    ASSERT_TRUE(deleted.open(QIODevice::ReadOnly));
    // The ids of the removed records are written beside the Access file, one to a line in the
    // order of transfer. The time signal's id 6 is not among them.
    EXPECT_EQ(deleted.readAll(), QByteArray("1\n2\n3\n"));
}

TEST_F(FileTransferWindow, TransferDropAndDeleteRemoveRecordsAndClosingRunsTheProtocol)
{
    frmFileTransfer &w = Open();
    w.ckAutoReport->setChecked(true);
    ASSERT_NE(Node(QStringLiteral("D%1").arg(direction)), nullptr);
    Select(QStringLiteral("K2"));
    w.cmdTransfer_Click();
    EXPECT_EQ(w.ImportedCount, 1);
    // The stored row carries the window's own transfer date, which ties it to this run and is also
    // the date the report is given on closing.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM Data WHERE TransDate = ?"), {w.ImportTransDate}), 1);
    EXPECT_EQ(Keys(), (QStringList{QStringLiteral("K1"), QStringLiteral("R3"), QStringLiteral("B4"), QStringLiteral("A5")}));
    // K2 stood second. With it gone R3 moves up into its place and is selected, so the user can go
    // on without choosing again.
    EXPECT_EQ(w.SelectedKey(), QStringLiteral("R3")); // the record now at position 2
    EXPECT_EQ(SqliteFormatVersions(file), kWriteAheadLog); // while the window holds it

    // A note dropped on a direction goes to its machine.
    Select(QStringLiteral("B4"));
    // Arms the drop by hand in place of a drag. The drop uses the flag up, which is why the second
    // drop below changes nothing.
    w.RecordDragArmed = true;
    w.DropOnTree(FindTreeNode(w.tvTreeView, QStringLiteral("D%1").arg(direction)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.RecordDragArmed);
    double day = kDay;
    EXPECT_TRUE(QString::fromLatin1(*ReadMachineNotes(db, machine, day)).contains(QStringLiteral("Note B")));
    EXPECT_EQ(w.ImportedCount, 1); // notes are not counted
    // A drop that was not armed does nothing.
    w.DropOnTree(FindTreeNode(w.tvTreeView, QStringLiteral("D%1").arg(direction)));
    QCoreApplication::processEvents();
    // Five records less K2 and B4 leave K1, R3 and A5.
    EXPECT_EQ(w.RecordCount(), 3);

    // With No as the reply the question is asked, but the record stays. This is the first entry in
    // asked, and the delete of A5 after it makes the second.
    answer = false;
    w.cmdDelete_Click();
    EXPECT_EQ(w.RecordCount(), 3);
    answer = true;
    Select(QStringLiteral("A5"));
    w.cmdDelete_Click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[1].startsWith(GetMessageText(QStringLiteral("Delete this measurement"), 409)));
    MeasurementRecord gone;
    // Reads the file itself, to show that A5 is gone there and not merely from the list.
    EXPECT_FALSE(ReadTransferFileRecord(5, file, gone));
    Select(QStringLiteral("K1"));
    w.cmdDelete_Click();
    Select(QStringLiteral("R3"));
    w.cmdDelete_Click();
    EXPECT_EQ(w.RecordCount(), 0);
    EXPECT_FALSE(w.cmdDelete->isEnabled());
    EXPECT_FALSE(w.cmdShow->isEnabled());
    // The direction is still selected here, so it is the empty list that turns the transfer button
    // off.
    EXPECT_FALSE(w.cmdTransfer->isEnabled());

    const double transDate = w.ImportTransDate;
    w.close();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0], qMakePair(transDate, 5));
    // Check1 is left as it opens, and closing then updates the states, stores them and redraws the
    // band. With it cleared, as in the next test, they are marked stale instead.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("update"), QStringLiteral("store"), QStringLiteral("band")}));
    // The coast-down viewer is told to close although this test never opened it.
    EXPECT_EQ(coastDown.closed, 1);
    // The window gives the file up: one file in its rollback journal again,
    // holding the time signal alone.
    window.reset();
    // While the window was open the file was in write-ahead mode, whose recent changes may lie in
    // a separate log. After the window is gone the file must be complete by itself, so both the
    // mode and the absence of a log are checked.
    EXPECT_EQ(SqliteFormatVersions(file), kRollbackJournal);
    EXPECT_FALSE(SqliteLogBeside(file));
    DbConnection left;
    ASSERT_TRUE(left.OpenSqlite(file, DbOpenMode::ReadOnly));
    // group_concat joins the kinds of the remaining rows, so "81" alone proves that one row is
    // left and which kind it has.
    EXPECT_EQ(left.SelectValue(QStringLiteral("SELECT group_concat(FlagByte) FROM Data"))->toString(), QStringLiteral("81"));
}

TEST_F(FileTransferWindow, ExitClosesTheShownWindowOnceAndMarksTheStatesStale)
{
    frmFileTransfer &w = Open();
    w.show();
    w.Check1->setChecked(false);
    // Set by hand to make closing behave as after a transferred measurement, without moving a
    // record.
    w.ImportedCount = 1;
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(calls, (QStringList{QStringLiteral("stale"), QStringLiteral("band")}));
    // The steps ran when Exit closed the window. Destroying it afterwards must not run them a
    // second time.
    window.reset();
    EXPECT_EQ(calls.size(), 2); // not again when it goes
}

TEST_F(FileTransferWindow, ClosingAfterNotesOnlyRunsNoAlarmStep)
{
    frmFileTransfer &w = Open();
    ASSERT_NE(Node(QStringLiteral("M%1").arg(machine)), nullptr);
    Select(QStringLiteral("A5"));
    w.cmdTransfer_Click();
    EXPECT_EQ(w.RecordCount(), 4);
    w.Check1->setChecked(false);
    w.close();
    // The note was transferred, but notes do not raise the import count. With nothing counted,
    // closing asks for no report and touches no alarm state.
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(FileTransferWindow, OpenViewersFollowASelectionOfTheirKind)
{
    frmFileTransfer &w = Open();
    Select(QStringLiteral("K1"));
    w.cmdShow_Click();
    frmQMSpectru *spectrum = w.SpectrumViewer();
    ASSERT_NE(spectrum, nullptr);
    EXPECT_TRUE(QMSpectruOpen);
    EXPECT_EQ(spectrum->SpectruID(), 1);
    Select(QStringLiteral("K2"));
    EXPECT_EQ(spectrum->SpectruID(), 2);
    Select(QStringLiteral("R3"));
    // A coast-down record is not for the spectrum viewer, which keeps record 2. Selecting it does
    // not open its own viewer either; that takes the Show button.
    EXPECT_EQ(spectrum->SpectruID(), 2);
    EXPECT_FALSE(coastDown.open);
    w.cmdShow_Click();
    EXPECT_EQ(coastDown.shown, 3);
    EXPECT_EQ(coastDown.shownPath, file);

    Select(QStringLiteral("B4"));
    w.cmdShow_Click();
    frmQMTextShow *text = w.TextViewer();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->rtbRichTextBox->toPlainText().contains(QStringLiteral("Note B")));
    // The same text viewer is read again through the old pointer, so the selection refilled it
    // without a new window being made.
    Select(QStringLiteral("A5"));
    EXPECT_TRUE(text->rtbRichTextBox->toPlainText().contains(QStringLiteral("Note A")));

    w.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(QMSpectruOpen);
}

// Delete asks with the program's own box over the window: "Delete this
// measurement?" with the exclamation mark, Yes and No, Enter taking Yes; No
// keeps the record in the list and file.
TEST_F(FileTransferWindow, DeleteAsksWithTheExclamationMarkAndNoKeepsTheRecord)
{
    // Built directly and not through Open(), so the Ask hook is not replaced and the window shows
    // its real message box.
    frmFileTransfer w(nullptr, &db);
    w.show();
    ASSERT_EQ(w.lvListView->topLevelItemCount(), 5);
    // Has to be in place before the click: the box holds up mouseClick until it is answered.
    AnsweredMessageBoxes boxes(QMessageBox::No);
    QTest::mouseClick(w.cmdDelete, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("Delete this measurement?"));
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.shown[0].Default, QMessageBox::Yes);
    EXPECT_EQ(boxes.shown[0].Owner, &w);
    EXPECT_EQ(w.lvListView->topLevelItemCount(), 5);
    DbConnection tr3;
    ASSERT_TRUE(tr3.OpenSqlite(file));
    // Six rows against five in the list, since the time signal is stored but not listed.
    EXPECT_EQ(tr3.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Data"))->toInt(), 6);
}

TEST_F(FileTransferWindow, TheTextViewerKeepsItsPlaceUnlessMaximised)
{
    {
        frmQMTextShow first;
        EXPECT_TRUE(QMTextShowOpen);
        // There are 15 twips to a pixel here: 20 / 15 gives 1, 6540 / 15 gives 436 and 4476 / 15
        // gives 298.4, cut to 298.
        EXPECT_EQ(first.geometry(), QRect(1, 1, 436, 298)); // 20, 20, 6540 x 4476 twips
        first.setGeometry(30, 40, 500, 300);
        first.close();
    }
    EXPECT_FALSE(QMTextShowOpen);
    using Edge = UserSettings::Edge;
    // Closing stored the position in twips: 30 pixels x 15 = 450, and the width 500 x 15 = 7500.
    EXPECT_EQ(UserSettings::Instance().PositionTwips(QStringLiteral("frmQMTextShow"), Edge::Left, 0), 450);
    EXPECT_EQ(UserSettings::Instance().PositionTwips(QStringLiteral("frmQMTextShow"), Edge::Width, 0), 7500);
    {
        frmQMTextShow second;
        EXPECT_EQ(second.geometry(), QRect(30, 40, 500, 300));
        // Closing a maximised window must leave the stored size alone, or the next one would open
        // at the size of the screen. The width is still 7500 afterwards.
        second.showMaximized();
        second.close();
    }
    EXPECT_EQ(UserSettings::Instance().PositionTwips(QStringLiteral("frmQMTextShow"), Edge::Width, 0), 7500);
}

TEST_F(FileTransferWindow, TheTextViewerSavesRtfOrTextByTheName)
{
    frmFileTransfer &w = Open();
    Select(QStringLiteral("B4"));
    w.cmdShow_Click();
    frmQMTextShow *text = w.TextViewer();
    ASSERT_NE(text, nullptr);
    const QString folder = TestScratchFolder(QStringLiteral("saved"));
    QString reason;
    // The ending decides the format whatever its case, so .RTF gives rich text. A name without an
    // ending gives plain text, with Windows line ends.
    ASSERT_TRUE(text->SaveText(folder + QStringLiteral("/note.RTF"), &reason)) << reason.toStdString();
    ASSERT_TRUE(text->SaveText(folder + QStringLiteral("/note"), &reason));
    QFile rtf(folder + QStringLiteral("/note.RTF")), plain(folder + QStringLiteral("/note"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    ASSERT_TRUE(plain.open(QIODevice::ReadOnly));
    const QByteArray rtfBytes = rtf.readAll();
    EXPECT_TRUE(rtfBytes.startsWith("{\\rtf"));
    EXPECT_TRUE(rtfBytes.contains("Note B"));
    EXPECT_EQ(plain.readAll(), QByteArray("Note B\r\n"));
    // A selection is saved alone; a blank one saves the whole text.
    QTextCursor c = text->rtbRichTextBox->textCursor();
    // Characters 0 to 4 are "Note" in "Note B". KeepAnchor leaves the start in place, so moving
    // the position makes a selection.
    c.setPosition(0);
    c.setPosition(4, QTextCursor::KeepAnchor);
    text->rtbRichTextBox->setTextCursor(c);
    ASSERT_TRUE(text->SaveText(folder + QStringLiteral("/part.txt")));
    QFile part(folder + QStringLiteral("/part.txt"));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    EXPECT_EQ(part.readAll(), QByteArray("Note\r\n"));

    // The save tool offers text and rich text files.
    FakeDialogs dialogs; // cancels
    // Takes the place of the file dialog and records the request, so the filters can be read
    // without a dialog on the screen.
    text->Dialogs = &dialogs;
    ASSERT_FALSE(text->Toolbar1->actions().isEmpty());
    text->Toolbar1->actions().first()->trigger();
    ASSERT_EQ(dialogs.Requests.size(), 1);
    const QStringList filters = dialogs.Requests[0].NameFilters;
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters[0].startsWith(QStringLiteral("Text Format Files"))) << filters[0].toStdString();
    EXPECT_TRUE(filters[0].contains(QStringLiteral("*.txt")));
    EXPECT_TRUE(filters[1].startsWith(QStringLiteral("Rich text format files"))) << filters[1].toStdString();
}

// ---------------------------------------------------------------- the spectrum viewer

class SpectrumViewer : public FileTransferWindow
{
protected:
    // Builds the viewer without a transfer window. Path and record id are set first, then
    // Reface_SpectruID() loads them, because setting the id alone does not refresh the view. Call
    // it once per test: a second call would overwrite the pointer that TearDown deletes.
    frmQMSpectru &Viewer(qint32 record = 1)
    {
        viewer = new frmQMSpectru;
        viewer->resize(700, 450);
        viewer->setTransferFilePath(file);
        viewer->setSpectruID(record);
        viewer->Reface_SpectruID();
        return *viewer;
    }
    void TearDown() override
    {
        // The viewer has no parent, so the fixture owns it. Deleting the null pointer does nothing
        // when a test made no viewer.
        delete viewer;
        FileTransferWindow::TearDown();
    }
    frmQMSpectru *viewer = nullptr;
};

TEST_F(SpectrumViewer, UnitFamiliesTakeTheOverallFromTheRecordsTotals)
{
    frmQMSpectru &v = Viewer();
    ASSERT_TRUE(v.SpectruLoaded);
    // The unit code picks the family and the average picks the total, which is then converted.
    // Code 7 with average 2 doubles the peak displacement: 2 x 0.02 mm x 1000 = 40 um. Code 5 in
    // imperial units takes the RMS displacement: 0.01 mm x 1000 / 25.4 = 0.394 mils.
    struct Case
    {
        bool metric;
        quint8 code, average;
        quint8 unit;
        const char *text;
        double rms;
    } cases[] = {
        {true, 2, 0, 2, "mm/s", 0.3},          {true, 4, 1, 2, "mm/s", 0.4},
        {false, 2, 0, 4, "inch/s", 0.3 / 25.4}, {true, 7, 2, 5, "um", 2 * 0.02 * 1000},
        {false, 5, 0, 7, "mils", 0.01 * 1000 / 25.4}, {true, 1, 2, 1, "g", 0.5},
        {true, 9, 1, 9, "mV", 0.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << "/" << int(c.average) << (c.metric ? " metric" : " imperial"));
        // Both settings are made before setTipUnit(), which works out the unit and the overall
        // value from them.
        v.MetricUnits = c.metric;
        v.TipAverage = c.average;
        v.setTipUnit(c.code);
        EXPECT_EQ(v.TipUnit(), c.unit);
        EXPECT_EQ(v.Unit, QString::fromLatin1(c.text));
        EXPECT_NEAR(v.RMS, c.rms, 1e-6);
    }
    // A code outside the families keeps the unit and the overall value.
    v.setTipUnit(3);
    EXPECT_EQ(v.TipUnit(), 3);
    // "mV" and 0.02 are what the last case in the table left behind, so reordering the cases
    // changes what is expected here.
    EXPECT_EQ(v.Unit, QStringLiteral("mV"));
    EXPECT_NEAR(v.RMS, 0.02, 1e-6);
}

TEST_F(SpectrumViewer, RangeSettersScaleLadderAndTheTwentyLineRule)
{
    frmQMSpectru &v = Viewer();
    EXPECT_FLOAT_EQ(v.FMax, 1000.0f);
    EXPECT_FLOAT_EQ(v.SpectruRange(), 0.5f); // RMS 0.3
    // 1.5 is no step of the scale ladder and goes up to 2.0. That differs from the automatic 0.5,
    // so the scale counts as fixed; 0.4 below brings it back to automatic.
    v.setSpectruRange(1.5f);
    EXPECT_FLOAT_EQ(v.SpectruRange(), 2.0f);
    EXPECT_TRUE(v.FixedScale);
    v.setSpectruRange(0.4f);
    EXPECT_FALSE(v.FixedScale);
    v.setFStart(-5);
    EXPECT_FLOAT_EQ(v.FStart(), 0);
    v.setFStart(7.4f);
    EXPECT_FLOAT_EQ(v.FStart(), 5);
    v.setFEnd(5000);
    EXPECT_FLOAT_EQ(v.FEnd(), 1000);

    // At 2.5 Hz a line, 20 lines are 50 Hz. 101 to 203 merely snaps down to 100 and 202.5. 100 to
    // 125 is too narrow, so the start drops to 75. 10 to 30 would need to start at -20, so it
    // starts at 0 and the end moves up to 50.
    struct Case
    {
        float start, end, fMax, wantStart, wantEnd;
    } cases[] = {
        {-5, 2000, 1000, 0, 1000},   {101, 203, 1000, 100, 202.5f}, {100, 125, 1000, 75, 125},
        {10, 30, 1000, 0, 50},       {0, 1000, 30, 0, 30}, // fewer than 20 lines: shown whole
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        float s = c.start, e = c.end;
        LimitSpectrumRange(s, e, 2.5f, c.fMax);
        EXPECT_FLOAT_EQ(s, c.wantStart);
        EXPECT_FLOAT_EQ(e, c.wantEnd);
    }

    // Paging keeps the span and stops at the ends.
    v.setFStart(0);
    v.setFEnd(400);
    v.Desenare();
    // Pages by the span of 400 Hz: 0 to 400 becomes 400 to 800. The next page would end at 1200,
    // so it stops at 600 to 1000, and a third changes nothing. Going back gives 200 and then 0.
    v.PageFrequency(20);
    EXPECT_FLOAT_EQ(v.FStart(), 400);
    v.PageFrequency(20);
    v.PageFrequency(20);
    EXPECT_FLOAT_EQ(v.FStart(), 600);
    EXPECT_FLOAT_EQ(v.FEnd(), 1000);
    v.PageFrequency(0);
    v.PageFrequency(0);
    EXPECT_FLOAT_EQ(v.FStart(), 0);
    EXPECT_FLOAT_EQ(v.FEnd(), 400);
}

TEST_F(SpectrumViewer, LabelsCursorReadOutAndKeys)
{
    frmQMSpectru &v = Viewer();
    v.setFStart(0);
    v.setFEnd(1000);
    v.Desenare();
    ASSERT_GT(v.PlotWidth, 0);
    EXPECT_EQ(v.lblGridY[0], QStringLiteral("0.000"));
    // The axes have 20 divisions. The range 0.5 gives 0.025 for each, so label 5 reads 0.125; 1000
    // Hz gives 50 for each, so label 4 reads 200.0.
    EXPECT_EQ(v.lblGridY[5], QStringLiteral("0.125"));
    EXPECT_EQ(v.lblGridY[20], QStringLiteral("0.500"));
    EXPECT_EQ(v.lblGridX[0], QStringLiteral("0.0"));
    EXPECT_EQ(v.lblGridX[4], QStringLiteral("200.0"));
    EXPECT_EQ(v.lblGridX[20], QStringLiteral("1000.0"));
    EXPECT_EQ(v.lblAuto, QStringLiteral(" [Auto] "));
    EXPECT_TRUE(v.lblRMS.contains(QStringLiteral("0.300")));

    // A click between two lines takes the lower one.
    const double x = v.MarginLeft + 101.25 / 1000.0 * v.PlotWidth;
    v.MousePress(Qt::LeftButton, x, v.MarginTop + 500);
    EXPECT_FLOAT_EQ(v.Cursor(), 100.0f);
    ASSERT_TRUE(v.CursorShown);
    // Line 40 holds stored line 39: 0.39 mm/s.
    EXPECT_EQ(v.lblCursor, QStringLiteral("100.0 Hz - 0.3900 mm/s"));
    v.KeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_FLOAT_EQ(v.Cursor(), 102.5f);
    // With Ctrl the step is 20 lines, so 102.5 - 20 x 2.5 = 52.5.
    v.KeyDown(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(v.Cursor(), 52.5f);
    v.KeyDown(Qt::Key_5, Qt::NoModifier); // digits do nothing
    EXPECT_FLOAT_EQ(v.Cursor(), 52.5f);
    // A click on the read-out hides the cursor; the frequency stays.
    const QRectF label = v.CursorLabel;
    v.MousePress(Qt::LeftButton, v.MarginLeft + label.center().x(), v.MarginTop + label.center().y());
    EXPECT_FALSE(v.CursorShown);
    EXPECT_FLOAT_EQ(v.Cursor(), 52.5f);
    // 1000 Hz is the last line, so a step to the right leaves the range and hides the cursor. The
    // step back shows it again.
    v.setCursor(1000);
    v.KeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_FALSE(v.CursorShown);
    v.KeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_TRUE(v.CursorShown);
}

TEST_F(SpectrumViewer, HandlesStayWithinTheirLimits)
{
    frmQMSpectru &v = Viewer();
    v.setFStart(200);
    v.setFEnd(600);
    v.Desenare();
    const double top = v.MarginTop + 500;
    // The lower handle dragged far right stops 20 lines below the end.
    v.MousePress(Qt::LeftButton, v.MarginLeft + 50, top);
    EXPECT_TRUE(v.Dragging);
    v.MouseMove(Qt::LeftButton, v.MarginLeft + 50 + v.PlotWidth, top);
    v.MouseRelease(0, 0);
    EXPECT_FALSE(v.Dragging);
    // The end is at 600 Hz and 20 lines are 50 Hz, so 550 is the highest start allowed.
    EXPECT_FLOAT_EQ(v.FStart(), 550);
    // ... and far left stops at 0.
    v.MousePress(Qt::LeftButton, v.MarginLeft + 50, top);
    v.MouseMove(Qt::LeftButton, v.MarginLeft + 50 - 3000, top);
    v.MouseRelease(0, 0);
    EXPECT_FLOAT_EQ(v.FStart(), 0);
    // The upper handle never passes FMax.
    const double right = v.MarginLeft + v.PlotWidth - 50;
    v.MousePress(Qt::LeftButton, right, top);
    v.MouseMove(Qt::LeftButton, right + 3000, top);
    v.MouseRelease(0, 0);
    EXPECT_FLOAT_EQ(v.FEnd(), 1000);
    // The scale handle dragged down the whole plot gives the smallest step, Fixed.
    const double handleY = v.MarginTop + 50;
    v.MousePress(Qt::LeftButton, v.MarginLeft + v.PlotWidth / 2, handleY);
    v.MouseMove(Qt::LeftButton, v.MarginLeft + v.PlotWidth / 2, handleY + v.PlotHeight);
    v.MouseRelease(0, 0);
    EXPECT_FLOAT_EQ(v.SpectruRange(), 0.001f);
    EXPECT_TRUE(v.FixedScale);
    EXPECT_EQ(v.lblAuto, QStringLiteral(" [Fixed] "));
    // Returns to the range that fits the record's overall value and ends the fixed state that the
    // drag had set.
    v.AutoGain();
    EXPECT_FLOAT_EQ(v.SpectruRange(), 0.5f);
    EXPECT_FALSE(v.FixedScale);
}

TEST_F(SpectrumViewer, AMissingOrDamagedRecordShowsNothing)
{
    frmQMSpectru &v = Viewer(99);
    // The file has no record 99. The viewer drops the id to 0 and goes back to its plain title, so
    // nothing of the requested record appears.
    EXPECT_TRUE(v.RecordMissing);
    EXPECT_EQ(v.SpectruID(), 0);
    EXPECT_EQ(v.windowTitle(), GetMessageText(QStringLiteral("Spectrum"), 33));
    // A spectrum with a line spacing of 0 is no better.
    DbConnection tr3;
    ASSERT_TRUE(tr3.OpenSqlite(file));
    ASSERT_TRUE(tr3.Execute(QStringLiteral("UPDATE Data SET BandWidth = 0 WHERE RecordID = 2")));
    tr3.Close();
    // A good record is loaded in between, so that the flag has to be set anew by record 2.
    v.setSpectruID(1);
    v.Reface_SpectruID();
    EXPECT_FALSE(v.RecordMissing);
    v.setSpectruID(2);
    v.Reface_SpectruID();
    EXPECT_TRUE(v.RecordMissing);
    EXPECT_EQ(v.SpectruID(), 0);
    // So is a line count below 0 or above 409,600.
    for (const char *count : {"-1", "409601"}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(tr3.OpenSqlite(file));
        ASSERT_TRUE(tr3.Execute(QStringLiteral("UPDATE Data SET NoLines = %1 WHERE RecordID = 1").arg(QLatin1String(count))));
        tr3.Close();
        v.setSpectruID(1);
        v.Reface_SpectruID();
        EXPECT_TRUE(v.RecordMissing);
    }
}

TEST_F(SpectrumViewer, TheCopyIsAPictureOfTheWindow)
{
    frmQMSpectru &v = Viewer();
    v.Desenare();
    // Cleared first, so that a picture from an earlier copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    v.Copy2Clip();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.size(), v.size());
    EXPECT_TRUE(Implements<ClipboardCopy>(&v));
}

TEST_F(SpectrumViewer, RpmAndHzSwitchTheLabelsAndTheSetting)
{
    frmQMSpectru &v = Viewer();
    v.Desenare();
    ASSERT_TRUE(FrequencyInHz());
    v.ToggleFrequencyUnit();
    EXPECT_FALSE(FrequencyInHz());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Cpm);
    EXPECT_EQ(v.lblHz, RpmText() + QLatin1Char(' '));
    // The menu names the unit it would switch to, so it offers Hz while the labels are in rpm.
    EXPECT_EQ(v.mnuRPM->text(), HzText());
    EXPECT_EQ(v.lblGridX[0], QStringLiteral("0"));
    v.ToggleFrequencyUnit();
    EXPECT_TRUE(FrequencyInHz());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Hz);
    EXPECT_EQ(v.lblGridX[20], QStringLiteral("1000.0"));
}

// The buttons in the plot as the mouse gives them: the left one places the
// cursor and, on its read-out, hides it; the right one pops up the menu, on
// the read-out leaves the cursor alone, and a right double click places no
// cursor.
TEST_F(SpectrumViewer, TheLeftButtonPlacesAndHidesTheCursorTheRightOnePopsUpTheMenu)
{
    frmQMSpectru &v = Viewer();
    v.setFStart(0);
    v.setFEnd(1000);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    v.Desenare();
    ASSERT_GT(v.PlotWidth, 0);
    QWidget *plot = v.picture();
    // Turns a frequency and a height in twips into a widget position in pixels, at 15 twips to the
    // pixel. The mouse events need pixels, while the viewer's margins and plot size are in twips.
    const auto at = [&v](double hz, double yTwips) {
        return QPoint(int((v.MarginLeft + hz / 1000.0 * v.PlotWidth) / 15.0),
                      int((v.MarginTop + yTwips) / 15.0));
    };
    QTest::mouseClick(plot, Qt::LeftButton, {}, at(101.25, 500));
    EXPECT_FLOAT_EQ(v.Cursor(), 100.0f);
    ASSERT_TRUE(v.CursorShown);

    // 601.25 Hz is far from the cursor at 100 Hz, so a cursor placed by mistake would show
    // clearly.
    QTest::mouseDClick(plot, Qt::RightButton, {}, at(601.25, 500));
    EXPECT_FLOAT_EQ(v.Cursor(), 100.0f);
    EXPECT_TRUE(v.CursorShown);
    EXPECT_TRUE(v.mnuPopUp->isVisible());
    // An open popup menu takes the mouse input in Qt, so it is hidden before the next click is
    // sent to the plot.
    v.mnuPopUp->hide();

    const QRectF label = v.CursorLabel;
    const QPoint onLabel(int((v.MarginLeft + label.center().x()) / 15.0),
                         int((v.MarginTop + label.center().y()) / 15.0));
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mouseClick(plot, button, {}, onLabel);
        EXPECT_TRUE(v.CursorShown) << button;
        v.mnuPopUp->hide();
    }
    QTest::mouseClick(plot, Qt::LeftButton, {}, onLabel);
    EXPECT_FALSE(v.CursorShown);
    EXPECT_FLOAT_EQ(v.Cursor(), 100.0f);
}

TEST_F(SpectrumViewer, TheArrowKeysActWhicheverControlHasTheFocus)
{
    frmQMSpectru &v = Viewer();
    v.setFStart(0);
    v.setFEnd(1000);
    v.Desenare();
    // Starts each trial at 100 Hz and half the plot height, where an arrow key has room to move in
    // its direction and so makes a visible change.
    const auto reset = [&] {
        v.setY(float(v.PlotHeight / 2));
        v.setCursor(100);
    };
    // Left and Right move the cursor, Up and Down its read-out.
    const auto state = [&] { return QStringLiteral("%1 %2").arg(v.Cursor()).arg(v.Y()); };
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key);
        // At least one control must have been tried; otherwise the check would pass without a key
        // ever being pressed.
        EXPECT_GE(ExpectKeysActFromEveryControl(&v, reset, state, {{key}}).size(), 1u);
    }
}
