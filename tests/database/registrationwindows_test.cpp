/*
 * Drives the change, register and add windows and the creation wizard through their handlers and
 * widgets, then checks the registry, the current database and the state of the fields. Questions,
 * file dialogs, warnings and the add window are reached through function members that a test
 * replaces, so a test can answer them itself. Adding, renaming and removing write to the registry
 * at once, while the current database is switched or re-opened only as a window finishes. Tests of
 * the server kinds also replace the server connector, and remove it again at their end.
 */
#include "common/settingsstore.h"
#include "common/ui/frmEditItem.h"
#include "common/usersettings.h"
#include "database/hierarchytree.h"
#include "database/registrations.h"
#include "database/sqllogins.h"
#include "database/ui/frmAddDatabase.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmCreateDatabase.h"
#include "messageboxes.h"
#include "database/ui/frmRegister.h"
#include "database/ui/registeredlists.h"
#include "recordingrunner.h"
#include "registrationfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using RegistrationWindows = RegistryFixture;

// Finds a row by its registry key and not by its position, because sorting and re-reading move the
// rows. The result is null when no row has the key.
QTreeWidgetItem *RowOf(QTreeWidget *list, qint32 key)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (RegisteredListKey(list->topLevelItem(i)) == key)
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Collects the picture number of each row from top to bottom. In the test of the change window 27
// is the marked row and 1 any other.
QList<int> Pictures(QTreeWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out << RegisteredListPicture(list->topLevelItem(i));
    return out;
}

// An add window answered by the test: `fill` sets its fields, then OK.
std::function<void(frmAddDatabase &)> AddAnswer(std::function<void(frmAddDatabase &)> fill)
{
    // The returned callable owns "fill", so it stays valid after AddAnswer returns. What "fill"
    // captures by reference must still be alive when the add window runs.
    return [fill = std::move(fill)](frmAddDatabase &w) {
        fill(w);
        w.cmdOK_Click();
    };
}

} // namespace

// Marking and switching are two steps: cmdChange moves the mark in the list, and cmdFinish
// performs the switch for the marked row. The rows are the demonstration database, Second and Bad,
// in key order, and the picture lists below rely on that order.
TEST_F(RegistrationWindows, ChangeWindowMarksAndSwitches)
{
    const QString path = NewDatabase(QStringLiteral("second.ov3"));
    const qint32 second = Register(QStringLiteral("Second"), 4, path);
    const qint32 bad = Register(QStringLiteral("Bad"), 4, DamagedFile(QStringLiteral("bad.ov3")));

    frmChangeBase w;
    ASSERT_EQ(w.lvListView->topLevelItemCount(), 3);
    EXPECT_EQ(w.lvListView->headerItem()->text(0), QStringLiteral("Orvanta Name"));
    EXPECT_TRUE(w.lvListView->isColumnHidden(3));
    EXPECT_EQ(Pictures(w.lvListView), QList<int>({27, 1, 1}));
    EXPECT_EQ(w.lvListView->topLevelItem(1)->text(2), QStringLiteral("MS Access"));

    // A failed test open keeps the window and changes nothing.
    w.lvListView->setCurrentItem(RowOf(w.lvListView, bad));
    w.cmdChange_Click();
    EXPECT_EQ(Pictures(w.lvListView), QList<int>({1, 1, 27}));
    w.cmdFinish_Click();
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::DatabaseId), 1);
    EXPECT_EQ(CurrentDatabase.RegisterID, 1);
    EXPECT_EQ(unloads, 0);
    EXPECT_FALSE(shown.empty());

    // Mark and OK switch; OK takes the marked row whatever is selected.
    w.lvListView->setCurrentItem(RowOf(w.lvListView, second));
    w.cmdChange_Click();
    w.lvListView->setCurrentItem(RowOf(w.lvListView, bad));
    TreeDateFilter.Enabled = true;
    w.cmdFinish_Click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(TreeDateFilter.Enabled);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::DatabaseId), second);
    EXPECT_EQ(CurrentDatabase.RegisterID, second);
    EXPECT_EQ(CurrentDatabase.Connection->FilePath(), path);
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(band.refreshes, 1);

    // The first click on the header sorts descending, the next ascending, and
    // so on: the header takes every click.
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QHeaderView *header = w.lvListView->header();
    // A point five pixels into the first header section, at half its height. The clicks go to the
    // viewport because that is the widget which receives the mouse events of an item view.
    const QPoint name(header->sectionViewportPosition(0) + 5, header->height() / 2);
    // Of DemoOrvanta, Second and Bad, a descending sort puts Second on top and an ascending one
    // Bad.
    for (const char *first : {"Second", "Bad", "Second"}) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, name);
        EXPECT_EQ(w.lvListView->topLevelItem(0)->text(0), QLatin1String(first));
    }
}

// With an empty list there is no row to mark, so OK neither switches nor accepts. The open
// database stays open although its registration is gone.
TEST_F(RegistrationWindows, ChangeWindowWithoutRegistrationsOnlyClearsTheDateFilter)
{
    ASSERT_TRUE(Settings().Execute(QStringLiteral("DELETE FROM Register")));
    frmChangeBase w;
    EXPECT_EQ(w.lvListView->topLevelItemCount(), 0);
    TreeDateFilter.Enabled = true;
    w.cmdChange_Click();
    w.cmdFinish_Click();
    EXPECT_FALSE(TreeDateFilter.Enabled);
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(unloads, 0);
    EXPECT_TRUE(CurrentDatabase.Connection->IsOpen());
}

// One window is kept throughout, since its last written key and its re-open request carry over
// from step to step. The message list also runs through most of the test, so its single entry near
// the end proves that the other adds, the rename and the removal stayed silent.
TEST_F(RegistrationWindows, RegisterWindowAddsOverwritesRenamesAndRemoves)
{
    const QString path = NewDatabase(QStringLiteral("Plant.A.ov3"));
    frmRegister w;
    QStringList messages;
    w.ShowMessage = [&](const QString &text) { messages << text; };
    ASSERT_TRUE(w.Form_Load());
    ASSERT_EQ(w.lvListView->topLevelItemCount(), 1);

    // Add: the display name of a file is its name without folder and extension.
    w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) { a.Text2->setText(path); });
    // Plant.A.ov3 becomes Plant: the name ends at its first dot, not at its last.
    w.cmdAdd_Click();
    EXPECT_EQ(Sqlite3("SELECT RegisterID, OrvantaName, ServerID, Name, Service FROM Register WHERE RegisterID > 1"),
              QStringList{QStringLiteral("2|Plant|4|") + path + QStringLiteral("|MS Access")});
    EXPECT_EQ(w.LastWrittenKey(), 2);
    EXPECT_EQ(w.lvListView->topLevelItemCount(), 2);

    // The same name in other letters overwrites, keeping the key.
    w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) {
        a.Text2->setText(path);
        a.Text3->setText(QStringLiteral("PLANT"));
    });
    w.cmdAdd_Click();
    EXPECT_EQ(Sqlite3("SELECT RegisterID, OrvantaName FROM Register WHERE RegisterID > 1"),
              QStringList{QStringLiteral("2|PLANT")});
    // Row 2 is not the current database, so overwriting it asks for no re-open.
    EXPECT_FALSE(w.ReopenRequested());

    // Cancel writes nothing; a failed write names the registration.
    w.RunAddDatabase = [](frmAddDatabase &a) { a.cmdCancel_Click(); };
    w.cmdAdd_Click();
    // The trigger belongs to the temporary schema of this connection. It makes the insert of
    // 'Refused' fail without changing the registry file, so the sqlite3 program reads the table as
    // usual. ABORT undoes the refused statement.
    ASSERT_TRUE(Settings().Execute(QStringLiteral("CREATE TEMP TRIGGER Refuse BEFORE INSERT ON main.Register "
                                                  "WHEN NEW.OrvantaName = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) {
        a.Text2->setText(path);
        a.Text3->setText(QStringLiteral("Refused"));
    });
    w.cmdAdd_Click();
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Register"), QStringList{QStringLiteral("2")});

    // Rename onto a taken name gets "(Orv)".
    w.AskName = [](const QString &offered) {
        EXPECT_EQ(offered, QStringLiteral("PLANT"));
        return QStringLiteral("demoorvanta");
    };
    w.lvListView->setCurrentItem(RowOf(w.lvListView, 2));
    w.cmdRename_Click();
    EXPECT_EQ(Sqlite3("SELECT OrvantaName FROM Register WHERE RegisterID = 2"), QStringList{QStringLiteral("demoorvanta(Orv)")});
    EXPECT_FALSE(w.ReopenRequested());

    // Remove asks, deletes the registration and selects the first row.
    QString asked;
    w.AskYesNo = [&](const QString &q) {
        asked = q;
        return true;
    };
    w.lvListView->setCurrentItem(RowOf(w.lvListView, 2));
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The key event goes to the list itself, so this covers the keyboard way to Remove; the test
    // of the sorted list uses the button's handler.
    QCoreApplication::sendEvent(w.lvListView, &del);
    EXPECT_EQ(asked, QStringLiteral("demoorvanta(Orv) [") + path + QStringLiteral("]\nRemove database connection from the list?"));
    EXPECT_EQ(Sqlite3("SELECT RegisterID FROM Register"), QStringList{QStringLiteral("1")});
    EXPECT_EQ(w.lvListView->indexOfTopLevelItem(w.lvListView->currentItem()), 0);
    EXPECT_EQ(Sqlite3("SELECT count(*) FROM Server"), QStringList{QStringLiteral("4")});

    // Only the last add failure was reported, naming the registration.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("'Refused'")));

    // Renaming the current database re-opens it when the window closes.
    w.AskName = [](const QString &) { return QStringLiteral("Demo renamed"); };
    w.lvListView->setCurrentItem(RowOf(w.lvListView, 1));
    w.cmdRename_Click();
    // Row 1 is the current database; the rename of row 2 above left this flag false.
    EXPECT_TRUE(w.ReopenRequested());
    w.reject(); // the close box
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(CurrentDatabase.OrvantaName, QStringLiteral("Demo renamed"));
    EXPECT_TRUE(CurrentDatabase.IsOpen);
}

// A list sorted by a header click stays sorted after an Add and a Remove,
// and Remove selects the first row of the sorted list.
TEST_F(RegistrationWindows, RegisterWindowKeepsItsSortThroughAddAndRemove)
{
    frmRegister w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto names = [&w] {
        QStringList out;
        for (int i = 0; i < w.lvListView->topLevelItemCount(); ++i)
            out << w.lvListView->topLevelItem(i)->text(0);
        return out;
    };
    const auto add = [&](const char *file, const char *name) {
        const QString path = NewDatabase(QLatin1String(file));
        // The lambda captures the path and the name by reference, so it may run only within this
        // call. The next add installs a new one before it clicks.
        w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) {
            a.Text2->setText(path);
            a.Text3->setText(QLatin1String(name));
        });
        w.cmdAdd_Click();
    };
    const QString demo = names().value(0); // the demonstration database, between "Beta" and "Zeta"
    add("b.ov3", "Beta");
    QHeaderView *header = w.lvListView->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    ASSERT_EQ(names(), (QStringList{demo, QStringLiteral("Beta")})); // descending
    add("z.ov3", "Zeta");
    add("a.ov3", "Alpha");
    // Zeta and Alpha were added after the sort, and they land at the two ends of the descending
    // list instead of at the bottom in key order.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zeta"), demo, QStringLiteral("Beta"), QStringLiteral("Alpha")}));

    w.AskYesNo = [](const QString &) { return true; };
    // Index 2 is Beta. Once it is gone the selection moves to Zeta at the top, not to the
    // demonstration row, which has the lowest key.
    w.lvListView->setCurrentItem(w.lvListView->topLevelItem(2));
    w.cmdRemove_Click();
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Zeta"), demo, QStringLiteral("Alpha")}));
    EXPECT_EQ(w.lvListView->currentItem(), w.lvListView->topLevelItem(0));
}

// A Yes to the activation question is only a request, and what becomes of it depends on how both
// windows end. Cancel or Esc in the register window carries it out, the close box drops it, and
// cancelling the add window drops it before anything is written.
TEST_F(RegistrationWindows, RegisterWindowActivatesTheRegistrationWrittenLast)
{
    const QString path = NewDatabase(QStringLiteral("next.ov3"));
    {
        // Close box after a Yes: no switch.
        frmRegister w;
        ASSERT_TRUE(w.Form_Load());
        w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) {
            a.Text2->setText(path);
            a.AskYesNo = [](const QString &) { return true; };
            // The connection test runs first because a successful test is what enables Activate.
            a.TT_Click();
            a.cmdActivate_Click();
        });
        w.cmdAdd_Click();
        EXPECT_TRUE(w.ActivationRequested());
        w.reject();
        EXPECT_EQ(CurrentDatabase.RegisterID, 1);
    }
    {
        // Yes, then Cancel in the add window: nothing written, nothing switched.
        frmRegister w;
        ASSERT_TRUE(w.Form_Load());
        w.RunAddDatabase = [&](frmAddDatabase &a) {
            a.Text2->setText(path);
            a.AskYesNo = [](const QString &) { return true; };
            a.TT_Click();
            a.cmdActivate_Click();
            a.cmdCancel_Click();
            // The add window still reports the Yes after a Cancel. Only the cancel value in MName
            // says that nothing was chosen, so a caller must look at MName before it honours
            // Activate.
            EXPECT_TRUE(a.Activate());
            EXPECT_EQ(a.MName(), kEditItemCancel);
        };
        w.cmdAdd_Click();
        w.cmdFinish_Click();
        EXPECT_EQ(CurrentDatabase.RegisterID, 1);
        EXPECT_EQ(unloads, 0);
    }
    // Cancel, clicked or pressed as Esc (the Cancel button's key), switches.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "Cancel");
        const QString name = escape ? QStringLiteral("Pressed") : QStringLiteral("Next");
        // The second pass needs a name and a file of its own: the first has already switched to
        // next.ov3, and a switch to the same target would prove little.
        const QString file = escape ? NewDatabase(QStringLiteral("pressed.ov3")) : path;
        frmRegister w;
        ASSERT_TRUE(w.Form_Load());
        w.RunAddDatabase = AddAnswer([&](frmAddDatabase &a) {
            a.Text2->setText(file);
            a.Text3->setText(name);
            a.AskYesNo = [&name](const QString &q) {
                EXPECT_EQ(q, QStringLiteral("Change active database to '%1' ?").arg(name));
                return true;
            };
            a.TT_Click();
            a.cmdActivate_Click();
        });
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.cmdAdd_Click();
        const qint32 key = w.LastWrittenKey();
        ASSERT_NE(key, 0);
        // A real key press and a real click also test how the button and Esc are connected, which
        // a direct call of the handler would skip.
        if (escape)
            QTest::keyClick(w.lvListView, Qt::Key_Escape);
        else
            QTest::mouseClick(w.cmdFinish, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(UserSettings::Instance().Get(UserKey::DatabaseId), key);
        EXPECT_EQ(CurrentDatabase.RegisterID, key);
        EXPECT_EQ(CurrentDatabase.Connection->FilePath(), file);
        // The fixture's counter runs on over both passes: one refresh after the first switch, two
        // after the second.
        EXPECT_EQ(band.refreshes, escape ? 2 : 1);
    }
}

TEST_F(RegistrationWindows, TheAddWindowOpensCentredOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    frmRegister w;
    ASSERT_TRUE(w.Form_Load());
    w.show();
    w.move(screen.topLeft()); // the owner well off the screen's centre
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QRect frame;
    // The click below does not return while the modal add window is open. The timer is run by the
    // window's own event loop, measures the window from inside and then cancels it; without the
    // cancel the test would hang.
    QTimer::singleShot(0, [&frame] {
        auto *add = qobject_cast<frmAddDatabase *>(QApplication::activeModalWidget());
        ASSERT_NE(add, nullptr);
        // Lets pending show and move events finish, so that the frame is read at its final place.
        QApplication::processEvents();
        frame = add->frameGeometry();
        add->cmdCancel_Click();
    });
    QTest::mouseClick(w.cmdAdd, Qt::LeftButton);
    // An ASSERT in the lambda leaves only the lambda. The test itself has to stop here if no add
    // window was found and the frame is still empty.
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1) << frame.x() << "," << frame.y();
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1) << frame.x() << "," << frame.y();
}

TEST_F(RegistrationWindows, RegisterWindowWithoutTheRegistryDoesNotOpen)
{
    // The registry is closed before its file is removed: Windows does not normally delete a file
    // that is open, and elsewhere an open connection could go on reading the deleted one.
    CloseCurrentDatabase();
    ASSERT_TRUE(QFile::remove(ProgramFile(QStringLiteral("Orvanta.dat"))));
    frmRegister w;
    // The window's own box: plain, with OK alone, over the window.
    AnsweredMessageBoxes boxes;
    EXPECT_EQ(w.exec(), QDialog::Rejected);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Text, ProgramFile(QStringLiteral("Orvanta.dat")) + QStringLiteral(" database missing !"));
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::NoIcon);
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes.shown[0].Owner, &w);
    EXPECT_EQ(w.lvListView->topLevelItemCount(), 0);
    // The failed load must not leave a new, empty registry behind, which would hide the fact that
    // the file is missing.
    EXPECT_FALSE(QFileInfo::exists(ProgramFile(QStringLiteral("Orvanta.dat"))));
}

// Walks one window through kinds 2, 3, 4 and 1, so each row of the table also shows that the
// fields of the previous kind were set back. Kind 4 is in the table although the window opens with
// it, to check the way back to it. Kind 1 comes last because its list is examined after the loop.
TEST_F(RegistrationWindows, AddWindowLayoutFollowsTheKind)
{
    frmAddDatabase w;
    w.ListLocalDatabases = [] { return QStringList{QStringLiteral("plant1"), QStringLiteral("plant2")}; };
    // Opening: the file kind, OK, Test and Activate off.
    EXPECT_EQ(w.SelectedKind(), 4);
    EXPECT_FALSE(w.cmdOK->isEnabled());
    EXPECT_FALSE(w.TT->isEnabled());
    EXPECT_FALSE(w.cmdActivate->isEnabled());
    EXPECT_FALSE(w.Activate());
    EXPECT_EQ(w.height(), frmAddDatabase::kNormalHeight);

    struct Layout
    {
        qint32 kind;
        bool text1Shown, text1Editable, browseShown, combo2Shown;
        const char *label1, *label2, *text1;
    };
    const Layout layouts[] = {
        {2, true, true, false, false, "Server name", "Database name in server", ""},
        {3, true, true, false, false, "Service name", "Database name in server", ""},
        {4, false, true, true, false, "Server name", "Database files path", "MS Access"},
        {1, true, false, false, true, "Server name", "Database name in server", "(Local)"},
    };
    // A widget counts as visible only when its window is shown, so the window must be shown before
    // the layout checks.
    w.show();
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.kind);
        // A change of index made by code does not send the combo's activated signal, so the
        // handler is called directly afterwards.
        w.Combo1->setCurrentIndex(w.Combo1->findData(l.kind));
        w.Combo1_Click();
        EXPECT_EQ(w.Text1->isVisible(), l.text1Shown);
        EXPECT_EQ(!w.Text1->isReadOnly(), l.text1Editable);
        EXPECT_EQ(w.cmdBrowse->isVisible(), l.browseShown);
        EXPECT_EQ(w.Combo2->isVisible(), l.combo2Shown);
        EXPECT_EQ(w.Label1->text(), QString::fromUtf8(l.label1));
        EXPECT_EQ(w.Label2->text(), QString::fromUtf8(l.label2));
        EXPECT_EQ(w.Text1->text(), QString::fromUtf8(l.text1));
    }
    // Kind 1 took the local databases; choosing it again neither refills nor clears.
    EXPECT_EQ(w.Combo2->count(), 2);
    EXPECT_EQ(w.Text2->text(), QStringLiteral("plant1"));
    EXPECT_TRUE(w.cmdOK->isEnabled());
    w.Combo1_Click();
    EXPECT_EQ(w.Combo2->count(), 2);
    EXPECT_EQ(w.Text2->text(), QStringLiteral("plant1"));

    // Display names.
    struct Name
    {
        qint32 kind;
        const char *text2, *text3, *display;
    };
    const Name names[] = {
        {4, "/data/Plant.A.ov3", "", "Plant"}, {4, "/data/x.ov3", " Line 2.1 ", "Line 2"},
        {2, "plantdb", "", "plantdb"},         {2, "plantdb", " My plant ", "My plant"},
    };
    for (const Name &n : names) {
        SCOPED_TRACE(n.display);
        w.Combo1->setCurrentIndex(w.Combo1->findData(n.kind));
        w.Combo1_Click();
        // Choosing kind 2 leaves the server name empty, so it is filled in here before OK and Test
        // are expected to be enabled.
        if (n.kind == 2)
            w.Text1->setText(QStringLiteral("host"));
        w.Text2->setText(QString::fromUtf8(n.text2));
        w.Text3->setText(QString::fromUtf8(n.text3));
        EXPECT_EQ(w.DisplayName(), QString::fromUtf8(n.display));
        EXPECT_TRUE(w.cmdOK->isEnabled());
        EXPECT_TRUE(w.TT->isEnabled());
    }
    // OK hands over trimmed values.
    w.Text1->setText(QStringLiteral(" host "));
    w.Text2->setText(QStringLiteral(" plantdb "));
    w.cmdOK_Click();
    EXPECT_EQ(w.MService(), QStringLiteral("host"));
    EXPECT_EQ(w.MName(), QStringLiteral("plantdb"));
    // The kind and the display name are still those of the last entry in the table of names.
    EXPECT_EQ(w.MServerID(), 2);
    EXPECT_EQ(w.MOrvantaName(), QStringLiteral("My plant"));
}

TEST_F(RegistrationWindows, AddWindowTestShowsTheOutcomeAndEnablesActivate)
{
    const QString good = NewDatabase(QStringLiteral("fixture.ov3"));
    frmAddDatabase w;
    w.Text2->setText(DamagedFile(QStringLiteral("damaged.ov3")));
    w.TT_Click();
    EXPECT_TRUE(w.IsEnlarged());
    EXPECT_TRUE(w.Text6->toPlainText().startsWith(QLatin1String("Connection failed :\n\n    ")));
    EXPECT_FALSE(w.cmdActivate->isEnabled());

    // A field change collapses the pane; a test of a measurement file enables Activate.
    w.Text2->setText(good);
    EXPECT_FALSE(w.IsEnlarged());
    EXPECT_TRUE(w.Text6->toPlainText().isEmpty());
    w.TT_Click();
    EXPECT_EQ(w.Text6->toPlainText(), QStringLiteral("Connection OK !"));
    EXPECT_TRUE(w.cmdActivate->isEnabled());
    w.Text2->setText(QStringLiteral("/nowhere/x.ov3"));
    EXPECT_TRUE(w.cmdActivate->isEnabled()); // stays enabled
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nowhere/x.ov3")));

    // Browse takes the chosen file; a cancelled dialog changes nothing.
    w.ChooseFile = [] { return QStringLiteral(" /data/chosen.ov3 "); };
    w.cmdBrowse_Click();
    EXPECT_EQ(w.Text2->text(), QStringLiteral("/data/chosen.ov3"));
    // Qt's file dialogs return an empty string when they are cancelled, and that must not clear
    // the field.
    w.ChooseFile = [] { return QString(); };
    w.cmdBrowse_Click();
    EXPECT_EQ(w.Text2->text(), QStringLiteral("/data/chosen.ov3"));

    // Esc is Cancel.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    EXPECT_EQ(w.MName(), kEditItemCancel);
}

// ------------------------------------------------------------------ the wizard

TEST_F(RegistrationWindows, WizardPagesAndBackFollowTheWelcomeSetting)
{
    struct Case
    {
        const char *inreg; // nullptr: absent
        int openPage;
        bool backOnPage2;
    };
    // Two rules are at work: only 2 skips the welcome page, and Back works on page 2 only when the
    // setting counts as 1. An absent value, "abc" and "70000" behave as 1 does. The 7 is neither,
    // so it shows the welcome page but gives no way back to it.
    const Case cases[] = {
        {nullptr, 1, true}, {"1", 1, true}, {"2", 2, false}, {"abc", 1, true}, {"7", 1, false}, {"70000", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inreg ? c.inreg : "absent");
        // The absent case has to come first, because the later passes store a value that nothing
        // here removes.
        if (c.inreg)
            SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QString::fromUtf8(c.inreg));
        frmCreateDatabase w;
        EXPECT_EQ(w.CurrentPage, c.openPage);
        EXPECT_EQ(w.Pages->currentIndex(), c.openPage - 1);
        EXPECT_FALSE(w.cmdBack->isEnabled());
        if (c.openPage == 1)
            w.cmdNext_Click();
        EXPECT_EQ(w.CurrentPage, 2);
        EXPECT_EQ(w.cmdBack->isEnabled(), c.backOnPage2);
        // The test uses click() because a disabled button ignores it: where Back is off the page
        // stays at 2. A direct call of the handler would go around that.
        w.cmdBack->click();
        EXPECT_EQ(w.CurrentPage, c.backOnPage2 ? 1 : 2);
    }

    // Ticking the box writes "2" at once; unticking changes nothing.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QStringLiteral("1"));
    frmCreateDatabase w;
    w.Check1->setChecked(true);
    w.Check1_Click();
    EXPECT_EQ(GetSetting(QStringLiteral("Settings"), QStringLiteral("Inreg")), QStringLiteral("2"));
    w.Check1->setChecked(false);
    w.Check1_Click();
    EXPECT_EQ(GetSetting(QStringLiteral("Settings"), QStringLiteral("Inreg")), QStringLiteral("2"));
    w.cmdNext_Click();
    // The window opened with the value 1, but ticking the box stored 2, and page 2 follows the new
    // value although the box was unticked again.
    EXPECT_FALSE(w.cmdBack->isEnabled());
    // F1 and Help open the help page.
    int helps = 0;
    w.OpenHelp = [&] { ++helps; };
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &f1);
    w.cmdHelp->click();
    EXPECT_EQ(helps, 2);

    // The registry as created: four kinds, the file kind selected with its fixed fields.
    EXPECT_EQ(w.Combo1->count(), 4);
    EXPECT_EQ(w.Combo1->currentText(), QStringLiteral("MS Access"));
    EXPECT_EQ(w.txtServer->text(), QStringLiteral("MS Access"));
    EXPECT_EQ(w.TextUser->text(), QStringLiteral("admin"));
    EXPECT_FALSE(w.TextPass->isEnabled());
    EXPECT_EQ(w.txtPath->text(), ProgramFolder() + QStringLiteral("/Data"));
    // Kind 1 lets the administrator's password be typed; kind 3 hides the path.
    w.Combo1->setCurrentIndex(0);
    w.Combo1_Click();
    EXPECT_EQ(w.TextUser->text(), QStringLiteral("SA"));
    EXPECT_TRUE(w.TextPass->isEnabled());
    UserSettings::Instance().Set(UserKey::CreateDatabaseDataPath, QStringLiteral("/srv/orvanta"));
    w.Combo1_Click();
    EXPECT_EQ(w.txtPath->text(), QStringLiteral("/srv/orvanta"));
    w.txtDBName->setText(QStringLiteral("keep"));
    w.Combo1->setCurrentIndex(2);
    w.Combo1_Click();
    EXPECT_TRUE(w.txtServer->isEnabled());
    EXPECT_TRUE(w.txtServer->text().isEmpty());
    EXPECT_TRUE(w.txtPath->isHidden());
    EXPECT_EQ(w.lblDBName->text(), QStringLiteral("Database name (UserID)"));
    EXPECT_EQ(w.txtDBName->text(), QStringLiteral("keep"));

    // A blank required field gets five blanks and keeps the page.
    w.txtServer->setText(QStringLiteral("  "));
    w.cmdNext_Click();
    EXPECT_EQ(w.CurrentPage, 2);
    EXPECT_EQ(w.txtServer->text(), QStringLiteral("     "));
    // The blanks are selected, so the next character typed replaces them.
    EXPECT_EQ(w.txtServer->selectedText(), QStringLiteral("     "));
}

// Page 2 is passed with its preset fields, page 3 takes the names and the folder, and page 4 first
// shows the summary and then creates the database on a further Next. NextTag tells the two uses of
// Next apart: it is "OK" once the summary is shown and empty again after Back.
TEST_F(RegistrationWindows, WizardRefusesARegisteredNameInAnyCaseAndCreatesAnAccessFile)
{
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QStringLiteral("2"));
    const QString folder = TestScratchFolder(QStringLiteral("wizard")) + QStringLiteral("/Data");
    QStringList warnings;
    frmCreateDatabase w;
    w.ShowWarning = [&](const QString &t) { warnings << t; };
    ASSERT_EQ(w.CurrentPage, 2);
    w.cmdNext_Click();
    ASSERT_EQ(w.CurrentPage, 3);
    // The save dialog is offered the database name, so Browse waits until there is one.
    EXPECT_FALSE(w.cmdBrowse->isEnabled());
    w.txtDBName->setText(QStringLiteral("Plant1"));
    EXPECT_TRUE(w.cmdBrowse->isEnabled());
    w.ChooseSaveFile = [&](const QString &offered) {
        EXPECT_EQ(offered, QStringLiteral("Plant1"));
        return folder + QStringLiteral("/ignored.ov3");
    };
    w.cmdBrowse_Click();
    // Only the folder of the chosen file is taken over; its name does not replace the Plant1
    // already typed.
    EXPECT_EQ(w.txtPath->text(), folder);
    EXPECT_EQ(w.txtDBName->text(), QStringLiteral("Plant1"));

    // The registry holds DemoOrvanta. Blanks around the alias and other letters still make it the
    // same name, while the warning quotes the text as it was typed.
    for (const char *taken : {" demoorvanta ", "DEMOORVANTA"}) {
        SCOPED_TRACE(taken);
        warnings.clear();
        w.txtAlias->setText(QString::fromUtf8(taken));
        w.cmdNext_Click();
        EXPECT_EQ(w.CurrentPage, 3);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0], QString::fromUtf8(taken) + QStringLiteral(" A Orvanta database is already registered with same name!"));
    }
    // A blank alias takes the database name; the summary follows.
    w.txtAlias->clear();
    w.cmdNext_Click();
    ASSERT_EQ(w.CurrentPage, 4);
    EXPECT_EQ(w.txtAlias->text(), QStringLiteral("Plant1"));
    EXPECT_EQ(w.NextTag(), QStringLiteral("OK"));
    EXPECT_EQ(w.txtLog->toPlainText(), QStringLiteral("Creating database : \n\tDatabase name in server = Plant1\n\tOrvanta name = "
                                                      "Plant1\n\tServer name = MS Access.\n\nProceed to next step?"));
    // Back clears the tag; Next shows the summary again.
    w.cmdBack_Click();
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_TRUE(w.NextTag().isEmpty());
    w.cmdNext_Click();
    ASSERT_EQ(w.CurrentPage, 4);

    w.cmdNext_Click(); // the creation
    const QString path = folder + QStringLiteral("/Plant1.ov3");
    EXPECT_EQ(w.txtPath->text(), folder + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_TRUE(w.txtLog->toPlainText().endsWith(QStringLiteral("Database ") + path + QStringLiteral(" successfully created")));
    EXPECT_EQ(Sqlite3("SELECT OrvantaName, ServerID, Name FROM Register WHERE RegisterID > 1"),
              QStringList{QStringLiteral("Plant1|4|") + path});
    // Next is off once the creation has run, so a further click cannot start it again; Back
    // remains open for another database.
    EXPECT_FALSE(w.cmdNext->isEnabled());
    EXPECT_TRUE(w.cmdBack->isEnabled());
    EXPECT_TRUE(w.cmdClose->isEnabled());
    EXPECT_EQ(w.CurrentPage, 4);

    // The name now registered stops a second run on page 3.
    w.cmdBack_Click();
    warnings.clear();
    w.cmdNext_Click();
    EXPECT_EQ(w.CurrentPage, 3);
    EXPECT_EQ(warnings.size(), 1);
}

// Follows the last Next into the creators of the three server kinds, with a connector that records
// statements instead of connecting. CREATE TABLE is made to fail, so the test does not ask for a
// finished database; it looks for one statement that shows the right creator ran with the typed
// name and, for the second case, the path. From inside the connector, while a creation is running,
// it also tries to close the window.
TEST_F(RegistrationWindows, WizardHandsTheServerKindsToTheirCreators)
{
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QStringLiteral("2"));
    SetDatabaseLoginProvider([] { return DatabaseLogins{QStringLiteral("orvlogin"), QStringLiteral("stdlogin"), {}, {}, {}}; });
    QStringList journal;
    // Set only around the click that creates, so the connector never sends events to a window that
    // is not creating or no longer exists.
    frmCreateDatabase *running = nullptr;
    int escapesRefused = 0;
    SetServerConnector([&](const QString &cs) {
        // The connection string is cut at ";PWD=", so the journal, which is printed when the check
        // fails, does not show the password.
        journal << QStringLiteral("-- connect ") + cs.section(QStringLiteral(";PWD="), 0, 0);
        // Esc and the close box while a creator runs leave the window open.
        if (running != nullptr) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(running, &esc);
            running->close();
            escapesRefused += running->isVisible() ? 1 : 0;
        }
        auto runner = std::make_unique<RecordingRunner>();
        runner->journal = &journal;
        // The user's later steps fail: the Oracle creator reports 12.
        runner->FailWhen(QStringLiteral("^CREATE TABLE"), DbErrorNumber::CommandRefused);
        return std::unique_ptr<StatementRunner>(std::move(runner));
    });
    struct Case
    {
        int index; // in Combo1
        const char *server, *user, *path;
        const char *expected; // a statement the creator sends
    };
    const QString localFolder = TestScratchFolder(QStringLiteral("local"));
    // The expected texts are regular expressions inside C++ strings: four backslashes in the
    // source match one in the path, and the escaped bracket matches a plain one.
    const Case cases[] = {
        {0, nullptr, nullptr, nullptr, "CREATE DATABASE \\[Made0\\]"},
        {1, "dbhost", "sa", "D:\\SQL\\Data", "CREATE DATABASE \\[Made1\\].*D:\\\\SQL\\\\Data\\\\Made1"},
        {2, "orcl", "system", nullptr, "^DROP USER Made2 CASCADE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        journal.clear();
        frmCreateDatabase w;
        w.show();
        w.Combo1->setCurrentIndex(c.index);
        w.Combo1_Click();
        if (c.server) {
            w.txtServer->setText(QString::fromUtf8(c.server));
            w.TextUser->setText(QString::fromUtf8(c.user));
        }
        w.TextPass->setText(QStringLiteral("typed"));
        w.cmdNext_Click();
        ASSERT_EQ(w.CurrentPage, 3);
        w.txtDBName->setText(QStringLiteral("Made") + QString::number(c.index));
        // The Windows path of the second case is handed on as text, not looked up on this machine;
        // the other two cases use the scratch folder.
        w.txtPath->setText(c.path ? QString::fromUtf8(c.path) : localFolder);
        w.cmdNext_Click();
        ASSERT_EQ(w.CurrentPage, 4);
        running = &w;
        escapesRefused = 0;
        w.cmdNext_Click();
        running = nullptr;
        // More than zero shows two things: the connector ran during the creation, and the window
        // was still visible after Esc and close().
        EXPECT_GT(escapesRefused, 0);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(journal.filter(QRegularExpression(QString::fromUtf8(c.expected))).isEmpty()) << journal.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(w.IsCreating());
        EXPECT_TRUE(w.cmdClose->isEnabled());
        EXPECT_FALSE(w.cmdNext->isEnabled());
        // The typed password went to the server and nowhere else.
        EXPECT_FALSE(GetSetting(QStringLiteral("Settings"), QStringLiteral("Password")).contains(QLatin1String("typed")));
    }
    // The connector captures locals of this test by reference and the fixture does not reset it,
    // so it must be removed before they go out of scope.
    SetServerConnector({});
    SetDatabaseLoginProvider({});
}

TEST_F(RegistrationWindows, DatabaseComboListsEveryRegistrationWithItsKey)
{
    const qint32 network = Register(QStringLiteral("Network"), 2, QStringLiteral("plantdb"), QStringLiteral("dbhost"));
    const qint32 oracle = Register(QStringLiteral("Oracle"), 3, QStringLiteral("ORVUSER"), QStringLiteral("orcl"));
    QComboBox combo;
    // This entry must be gone after the fill; the count of three below shows that the combo is
    // cleared first.
    combo.addItem(QStringLiteral("stale"));
    FillDatabaseCombo(&combo, Settings());
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("DemoOrvanta"));
    EXPECT_EQ(combo.itemData(0).toInt(), 1);
    EXPECT_EQ(combo.itemText(1), QStringLiteral("Network"));
    EXPECT_EQ(combo.itemData(1).toInt(), network);
    EXPECT_EQ(combo.itemData(2).toInt(), oracle);
    DbConnection closed;
    // A registry that cannot be read also empties the combo, so no key from an earlier fill is
    // left to be chosen.
    FillDatabaseCombo(&combo, closed);
    EXPECT_EQ(combo.count(), 0);
}

TEST_F(RegistrationWindows, WizardWithoutARegistryStaysUsable)
{
    CloseCurrentDatabase();
    ASSERT_TRUE(QFile::remove(ProgramFile(QStringLiteral("Orvanta.dat"))));
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Inreg"), QStringLiteral("2"));
    QStringList warnings;
    frmCreateDatabase w;
    w.ShowWarning = [&](const QString &t) { warnings << t; };
    EXPECT_EQ(w.Combo1->count(), 0);
    EXPECT_EQ(w.CurrentPage, 1); // the welcome page, whatever "Inreg" holds
    w.cmdNext_Click();
    w.txtServer->setText(QStringLiteral("host"));
    w.TextUser->setText(QStringLiteral("sa"));
    w.cmdNext_Click();
    ASSERT_EQ(w.CurrentPage, 3);
    w.txtDBName->setText(QStringLiteral("Plant1"));
    w.txtPath->setText(QStringLiteral("/tmp"));
    w.cmdNext_Click();
    // Without any kinds in Combo1 the server and user can still be typed and page 2 lets the user
    // pass. The wizard stops only here, on page 3, for want of a server type.
    EXPECT_EQ(w.CurrentPage, 3);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QLatin1String("server type")));
    EXPECT_TRUE(w.cmdClose->isEnabled());
    EXPECT_TRUE(w.cmdBack->isEnabled());
}
