/*
 * Drives the machine exchange window over two database files: machines are placed from the source
 * tree into a destination plant, then saved, which copies them with the data the tick boxes allow.
 * Placing only adds a waiting node to the destination tree; nothing is written until the save.
 * Most tests set a control and then call its handler directly, in the order a user would, with
 * messages collected in a list. The outcome is read from the tree, the messages and the
 * destination tables.
 */
#include "database/alarmdata.h"
#include "database/ui/frmMoveDatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "database/ui/registeredlists.h"
#include "common/messages.h"
#include "messageboxes.h"
#include "registrationfixture.h"
#include "statementtrace.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

// Two registered database files: the source with a plant of two machines
// (spectra, one a baseline; a manual value; a note with its text), the
// destination with an empty plant.
class MoveDatabase : public RegistryFixture
{
protected:
    void SetUp() override
    {
        // The base has to be set up first, since NewDatabase and Register work on what it
        // prepares.
        RegistryFixture::SetUp();
        sourcePath = NewDatabase(QStringLiteral("source.ov3"));
        destinationPath = NewDatabase(QStringLiteral("destination.ov3"));
        sourceKey = Register(QStringLiteral("Source"), ServerKind::AccessFile, sourcePath);
        destinationKey = Register(QStringLiteral("Destination"), ServerKind::AccessFile, destinationPath);
        DbConnection db;
        ASSERT_TRUE(db.OpenSqlite(sourcePath));
        // Insert puts the new row's key here, overwriting the last one, so the plant, machine and
        // point keys are saved before the next insert.
        QVariant key;
        ASSERT_TRUE(db.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Works")}}, &key));
        const QVariant plant = key;
        for (const char *name : {"Pump", "Fan"}) {
            ASSERT_TRUE(db.Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant}, {QStringLiteral("Name"), QString::fromLatin1(name)}}, &key));
            machines << key.toInt();
            const QVariant machine = key;
            ASSERT_TRUE(db.Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine}, {QStringLiteral("Name"), QStringLiteral("DE")}, {QStringLiteral("FlagKey"), QStringLiteral("1")}}, &key));
            const QVariant point = key;
            ASSERT_TRUE(db.Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point}, {QStringLiteral("Name"), QStringLiteral("H")}}, &key));
            // `key` still holds the direction, as these inserts do not ask for a key back. Each
            // machine gets three spectra dated 45000.5, 45001.5 and 45002.5, and only the first is
            // a baseline.
            for (int i = 0; i < 3; ++i)
                ASSERT_TRUE(db.Insert(QStringLiteral("Data"), {{QStringLiteral("DirectionID"), key},
                                                               {QStringLiteral("PointID"), point},
                                                               {QStringLiteral("MeasDate"), 45000.5 + i},
                                                               {QStringLiteral("BaseLine"), i == 0 ? 1 : 0}}));
            ASSERT_TRUE(db.Insert(QStringLiteral("MEData"), {{QStringLiteral("PointID"), point}, {QStringLiteral("MeasDate"), 45001.0}, {QStringLiteral("MEValue"), 2.0}}));
            ASSERT_TRUE(db.Insert(QStringLiteral("NotePad"), {{QStringLiteral("MachineID"), machine},
                                                              {QStringLiteral("NoteDate"), 45001},
                                                              {QStringLiteral("Notes"), QByteArray("note text")}}));
        }
        DbConnection dest;
        ASSERT_TRUE(dest.OpenSqlite(destinationPath));
        ASSERT_TRUE(dest.Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Depot")}}, &key));
        destinationPlant = key.toInt();
        // Starts with the update flag cleared, so a flag found set later can only come from the
        // save.
        ASSERT_TRUE(StoreAlarmStatusAt(dest, false, 45000.0));
    }

    // findData gives -1 for an id that is not in the list, which leaves the combo with nothing
    // chosen. Callers run the combo's click handler themselves afterwards.
    static void Choose(QComboBox *combo, qint32 registerId)
    {
        combo->setCurrentIndex(combo->findData(registerId));
    }
    // Only makes the node current; the NodeClick handler is called separately.
    static void Click(QTreeWidget *tree, const QString &key)
    {
        tree->setCurrentItem(FindTreeNode(tree, key));
    }
    // Source and destination open, the first source machine selected, the
    // destination plant selected.
    void Open(frmMoveDatabase &w)
    {
        // Without this, a message would open a modal box and the test would wait for an answer.
        // The window must not outlive the fixture, whose list the lambda writes to.
        w.ShowMessage = [this](const QString &t) { messages << t; };
        Choose(w.cmbSource, sourceKey);
        w.cmbSource_Click();
        Choose(w.cmbDestination, destinationKey);
        w.cmbDestination_Click();
        Click(w.tvTreeSource, QStringLiteral("I1"));
        w.tvTreeSource_NodeClick();
        Click(w.tvTreeSource, QStringLiteral("M%1").arg(machines.first()));
        w.tvTreeSource_NodeClick();
        Click(w.tvTreeDestination, QStringLiteral("I%1").arg(destinationPlant));
        w.tvTreeDestination_NodeClick();
    }
    // Reads through another process, so it sees only what was committed to the file. Several rows
    // come back on one line, parted by spaces.
    QString Destination(const QString &query) const
    {
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), destinationPath, query});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
    }

    QString sourcePath, destinationPath;
    qint32 sourceKey = 0, destinationKey = 0, destinationPlant = 0;
    QList<qint32> machines;
    QStringList messages;
};

TEST_F(MoveDatabase, OpensWithNothingChosenAndTheOptionsTicked)
{
    frmMoveDatabase w;
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Machine exchange"));
    EXPECT_EQ(w.cmbSource->currentIndex(), -1);
    // SetUp registers two databases, so at least one more entry has to come from elsewhere.
    EXPECT_GE(w.cmbSource->count(), 3);
    for (QPushButton *b : {w.cmdMove, w.cmdRemove, w.cmdOK, w.cmdSave})
        EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(w.ck1->isChecked() && w.ck2->isChecked() && w.ck3->isChecked());
    EXPECT_FALSE(w.ck3->isEnabled());
    // setChecked alone does not stand for the click, so the handler is called too. ck3 can be
    // changed only while ck2 is off; with ck2 on it stays ticked and locked.
    w.ck2->setChecked(false);
    w.ck2_Click();
    EXPECT_TRUE(w.ck3->isEnabled());
    w.ck2->setChecked(true);
    w.ck2_Click();
    EXPECT_FALSE(w.ck3->isEnabled());
    EXPECT_TRUE(w.ck3->isChecked());

    // A registration whose file is missing: "No active connection".
    const qint32 missing = Register(QStringLiteral("Gone"), ServerKind::AccessFile, QStringLiteral("/nonexistent/x.ov3"));
    // The combo was filled when the window was made, before this registration, so it must be
    // filled again for findData to find the id.
    FillDatabaseCombo(w.cmbDestination, Settings());
    Choose(w.cmbDestination, missing);
    w.cmbDestination_Click();
    ASSERT_EQ(w.tvTreeDestination->topLevelItemCount(), 1);
    EXPECT_EQ(w.tvTreeDestination->topLevelItem(0)->text(0), QStringLiteral("No active connection"));
    EXPECT_EQ(w.lblDBNameD->text(), QStringLiteral("Database name: "));
}

TEST_F(MoveDatabase, PlacesOnceAndCopiesWithEachOptionRow)
{
    // One row of options with what the save should leave in the destination. The expected values
    // are texts because they are compared with the sqlite3 program's output.
    struct Case
    {
        const char *name;
        bool notes, measurements, reference;
        const char *data, *manual, *notesLeft; // in the destination afterwards
    };
    // With measurements on, all three spectra of the machine and its manual value are copied. With
    // only the reference on, the single baseline spectrum comes over, and with both off none does.
    // The "|" in the last row is removed before comparing and so means an empty text.
    const Case cases[] = {
        {"everything", true, true, true, "3", "1", "note text"},
        {"references and note dates", false, false, true, "1", "0", ""},
        {"machine only", false, false, false, "0", "0", ""},
        {"dates of the notes with the measurements", false, true, true, "3", "1", "|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest runs SetUp once per test, not per turn of this loop, so each case tears the
        // fixture down, removes its files and builds it again. Both lists are cleared because
        // SetUp appends to `machines` and the message counts below start from zero.
        TearDown();
        QFile::remove(ProgramFile(QStringLiteral("Orvanta.dat")));
        QFile::remove(DemoDatabasePath());
        QFile::remove(TestScratchFolder(QStringLiteral("dbs")) + QStringLiteral("/source.ov3"));
        QFile::remove(TestScratchFolder(QStringLiteral("dbs")) + QStringLiteral("/destination.ov3"));
        machines.clear();
        messages.clear();
        SetUp();
        frmMoveDatabase w;
        Open(w);
        EXPECT_TRUE(w.cmdSave->isEnabled());
        ASSERT_TRUE(w.cmdMove->isEnabled());
        w.cmdMove_Click();
        // A waiting node is keyed by N and the machine's id in the source, as it has no row in the
        // destination yet.
        const QString placedKey = QStringLiteral("N%1").arg(machines.first());
        QTreeWidgetItem *placed = FindTreeNode(w.tvTreeDestination, placedKey);
        ASSERT_NE(placed, nullptr);
        // The NEW tag marks a node that is still to be copied. The save clears it and changes the
        // picture from 40 to 4.
        EXPECT_EQ(frmMoveDatabase::NodeTag(placed), QStringLiteral("NEW"));
        EXPECT_EQ(placed->data(0, TreePictureRole).toInt(), 40);
        EXPECT_EQ(placed->text(0), QStringLiteral("Pump"));
        // The next machine is selected; placing the first again is refused.
        EXPECT_EQ(TreeNodeKeyOf(w.tvTreeSource->currentItem()), QStringLiteral("M%1").arg(machines.last()));
        // Placing moved the selection on to the second machine, so the first must be selected
        // again to provoke the refusal.
        Click(w.tvTreeSource, QStringLiteral("M%1").arg(machines.first()));
        w.cmdMove_Click();
        EXPECT_EQ(messages, QStringList{QStringLiteral("This machine already moved!")});

        w.ck1->setChecked(c.notes);
        w.ck2->setChecked(c.measurements);
        // Run before ck3 is set, because this handler decides ck3's state from ck2.
        w.ck2_Click();
        w.ck3->setChecked(c.reference);
        w.cmdSave_Click();
        // The refusal above and the report of the save, nothing more.
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("1 machine copied into "))) << messages.last().toStdString();
        EXPECT_TRUE(messages.last().endsWith(QStringLiteral(":\r\nPump (") + placed->parent()->text(0) + QLatin1Char(')')))
            << messages.last().toStdString();
        EXPECT_EQ(frmMoveDatabase::NodeTag(placed), QString());
        EXPECT_EQ(placed->data(0, TreePictureRole).toInt(), 4);
        EXPECT_FALSE(w.cmdSave->isEnabled());
        // Both connections are closed before the files are read from outside the window.
        w.SourceConnection->Close();
        w.DestinationConnection->Close();

        EXPECT_EQ(Destination(QStringLiteral("SELECT Name FROM Machine WHERE PlantID=%1").arg(destinationPlant)), QStringLiteral("Pump"));
        EXPECT_EQ(Destination(QStringLiteral("SELECT COUNT(*) FROM Data")), QString::fromLatin1(c.data));
        EXPECT_EQ(Destination(QStringLiteral("SELECT COUNT(*) FROM MEData")), QString::fromLatin1(c.manual));
        // Notes was stored as bytes, so the cast makes the program print it as text.
        EXPECT_EQ(Destination(QStringLiteral("SELECT CAST(Notes AS TEXT) FROM NotePad")), QString::fromLatin1(c.notesLeft).remove(QLatin1Char('|')));
        // The note's row is copied when either option is on. With measurements but no notes it
        // arrives without its text, so this is 1 while the text above is empty.
        EXPECT_EQ(Destination(QStringLiteral("SELECT COUNT(*) FROM NotePad")),
                  QString::fromLatin1(c.notes || c.measurements ? "1" : "0"));
        EXPECT_EQ(Destination(QStringLiteral("SELECT FlagMustUpdate <> 0 FROM AlarmStatus")), QStringLiteral("1"));
        // The source keeps its machines and rows.
        DbConnection source;
        ASSERT_TRUE(source.OpenSqlite(sourcePath, DbOpenMode::ReadOnly));
        EXPECT_EQ(source.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Machine"))->toInt(), 2);
        // Two machines with three spectra each: the save copies and takes nothing away.
        EXPECT_EQ(source.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Data"))->toInt(), 6);
    }
}

TEST_F(MoveDatabase, AFailedCopyKeepsItsNodeWaitingAndASaveOfNothingLeavesTheStatus)
{
    frmMoveDatabase w;
    Open(w);
    // Nothing placed: nothing copied, the status stays.
    w.cmdSave_Click();
    // The flag is set only when a machine was really copied, so an empty save must leave it
    // cleared.
    EXPECT_FALSE(ReadAlarmStatus(*w.DestinationConnection)->FlagMustUpdate);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("No machine was copied: none is placed"))) << messages[0].toStdString();
    messages.clear();
    Click(w.tvTreeSource, QStringLiteral("M%1").arg(machines.first()));
    w.cmdMove_Click();
    // The source machine is gone before the save.
    ASSERT_TRUE(w.SourceConnection->Execute(QStringLiteral("DELETE FROM Machine WHERE MachineID=?"), {machines.first()}));
    w.cmdSave_Click();
    QTreeWidgetItem *placed = FindTreeNode(w.tvTreeDestination, QStringLiteral("N%1").arg(machines.first()));
    ASSERT_NE(placed, nullptr);
    // Still tagged NEW, so the node remains waiting after the failure instead of passing for
    // copied.
    EXPECT_EQ(frmMoveDatabase::NodeTag(placed), QStringLiteral("NEW"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Not copied:\r\nPump ("))) << messages[0].toStdString();
    // The fixed text is 22 characters long. With a plant shown as "Depot" that makes 27, so a
    // longer message must carry a reason after the colon.
    EXPECT_GT(messages[0].size(), QStringLiteral("Not copied:\r\nPump (): ").size() + placed->parent()->text(0).size())
        << "no reason given";
    EXPECT_EQ(w.DestinationConnection->SelectValue(QStringLiteral("SELECT COUNT(*) FROM Machine"))->toInt(), 0);
    EXPECT_FALSE(ReadAlarmStatus(*w.DestinationConnection)->FlagMustUpdate);
    // Remove takes the node back.
    Click(w.tvTreeDestination, QStringLiteral("N%1").arg(machines.first()));
    w.tvTreeDestination_NodeClick();
    EXPECT_TRUE(w.cmdRemove->isEnabled());
    w.cmdRemove_Click();
    EXPECT_EQ(FindTreeNode(w.tvTreeDestination, QStringLiteral("N%1").arg(machines.first())), nullptr);
}

// The busy pointer shows while a machine is written into the destination and
// is gone when the save has ended.
TEST_F(MoveDatabase, TheBusyPointerShowsWhileAMachineIsCopied)
{
    frmMoveDatabase w;
    Open(w);
    w.cmdMove_Click();
    // Attached after Open, since the destination connection has to be there first, and after the
    // placing, so that only the save is traced.
    StatementTrace trace(*w.DestinationConnection);
    ASSERT_TRUE(trace.Installed());
    int inserts = 0, busy = 0;
    // Runs during the save for each traced statement. Other statements are left out, so only the
    // inserts have to fall under the busy pointer.
    trace.OnStatement = [&](const QString &sql) {
        if (!sql.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
            return;
        ++inserts;
        const QCursor *cursor = QApplication::overrideCursor();
        busy += cursor && cursor->shape() == Qt::WaitCursor ? 1 : 0;
    };
    w.cmdSave_Click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("1 machine copied into "))) << messages.last().toStdString();
    // Without this, a save that inserted nothing would pass the next check as 0 equals 0.
    EXPECT_GT(inserts, 0);
    EXPECT_EQ(busy, inserts);
    // Null means that every override set during the save was also restored; one left over would
    // keep the pointer busy.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Placing a machine a second time, clicked through as a user does: the box
// says so with the program's title, an OK button and no icon.
TEST_F(MoveDatabase, TheRefusalOfASecondPlacingCarriesNoIcon)
{
    frmMoveDatabase w;
    // Saved before Open replaces it with the collecting lambda and put back after, so that the
    // real box appears in this test.
    const auto ownBox = w.ShowMessage; // the window's own message box
    Open(w);
    w.ShowMessage = ownBox;
    w.show();
    ASSERT_TRUE(w.cmdMove->isEnabled());
    QTest::mouseClick(w.cmdMove, Qt::LeftButton);
    Click(w.tvTreeSource, QStringLiteral("M%1").arg(machines.first()));
    // Must exist before the second click: the box is modal, and mouseClick would not return until
    // something answers it. It also records what was shown.
    AnsweredMessageBoxes boxes;
    QTest::mouseClick(w.cmdMove, Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, QStringLiteral("This machine already moved!"));
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.shown[0].Title, ProgramTitle());
}
