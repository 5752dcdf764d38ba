#include "databaseedit_fixture.h"

#include "common/capabilities.h"
#include "common/settingsstore.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "machine/databaseeditdata.h"
#include "machine/ui/kinematicscommands.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QTimer>

// Placement of a settings window beside the editor, in twips.
TEST(DatabaseEditPlacement, WindowGoesRightOfTheEditorWhenItFits)
{
    struct Case
    {
        // Inputs of one placement. The right edge of the main window is mainLeft + mainWidth, here
        // 1000 + 20000 = 21000, and the fit is judged against it.
        float mainLeft, mainWidth, editorTop, editorWidth, windowWidth;
        SettingsWindowKind kind;
        bool fits;
        // Expected left and top. A window that fits starts 5 units right of the editor: 1500 +
        // 8200 + 5 = 9705. One that does not is set back from the main window's right edge with
        // 100 to spare: 21000 - 11301 - 100 = 9599, or 21000 - 15000 - 100 = 5900, where it
        // overlaps the editor.
        float windowLeft, windowTop;
    };
    // Main window at 1000, 20000 wide; the editor goes to 1500, 8200 wide.
    const Case cases[] = {
        {1000, 20000, 700, 8200, 11300, SettingsWindowKind::Alarm, true, 9705, 700},     // 21000 = 1500 + 8200 + 11300
        {1000, 20000, 700, 8200, 11301, SettingsWindowKind::Alarm, false, 9599, 700},    // one unit too wide
        {1000, 20000, 700, 8200, 5000, SettingsWindowKind::LumexOrBrisel, true, 9705, 1000},
        {1000, 20000, 700, 8200, 15000, SettingsWindowKind::LumexOrBrisel, false, 5900, 700},
        {1000, 20000, 700, 8200, 5000, SettingsWindowKind::TremoK8K9, true, 9705, 10},
        {1000, 20000, 700, 8200, 5000, SettingsWindowKind::ManualEntry, true, 9705, 700},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.windowWidth);
        const SideBySidePlacement p =
            PlaceBesideEditor(c.mainLeft, c.mainWidth, c.editorTop, c.editorWidth, c.windowWidth, c.kind);
        // The editor's left edge does not depend on the window's width or kind: it is 1500 in the
        // rows that fit and in those that do not.
        EXPECT_FLOAT_EQ(p.EditorLeft, 1500);
        EXPECT_EQ(p.Fits, c.fits);
        EXPECT_FLOAT_EQ(p.WindowLeft, c.windowLeft);
        // The kind decides the top only when the window fits: LumexOrBrisel then gets 1000 and
        // TremoK8K9 gets 10, while Alarm and ManualEntry keep the editor's 700. The LumexOrBrisel
        // row that does not fit is back at 700.
        EXPECT_FLOAT_EQ(p.WindowTop, c.windowTop);
    }
}

// The settings buttons open the kinematics dialogs with the selected item's keys.
TEST_F(DatabaseEditTest, SettingsButtonsOpenTheKinematicsDialogsWithTheItemKeys)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    QStringList calls;
    // The hook receives the requests in place of real dialogs. Each call becomes one line of kind,
    // key and machine id, so the final comparison checks order and number of calls as well as
    // their arguments.
    SetKinematicsDialogHook([&calls](KinematicsDialogKind which, qint32 key, qint32 machineId) {
        calls << QStringLiteral("%1 %2 %3").arg(int(which)).arg(key).arg(machineId);
    });
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    EXPECT_TRUE(e.cmdMultiply->isEnabled());
    e.cmdMultiply_Click();
    e.cmdBeltGear_Click();
    // From here the same belt/gear button means something else: at a machine it asked for Belt
    // with the machine's key, at a point it asks for Gear with the point's key and the machine's
    // id.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("S%1").arg(point)));
    EXPECT_TRUE(e.cmdBeltGear->isEnabled());
    e.cmdBeltGear_Click();
    e.cmdSpeedAlarm_Click();
    e.cmdMultiply_Click(); // nothing at a point
    // The hook holds a reference to the local list, so it is cleared before the list goes out of
    // scope.
    SetKinematicsDialogHook({});
    auto row = [](KinematicsDialogKind which, qint32 key, qint32 machineId) {
        return QStringLiteral("%1 %2 %3").arg(int(which)).arg(key).arg(machineId);
    };
    EXPECT_EQ(calls, (QStringList{row(KinematicsDialogKind::Multiply, machine, 0), row(KinematicsDialogKind::Belt, machine, 0),
                                  row(KinematicsDialogKind::Gear, point, machine), row(KinematicsDialogKind::Turatie, point, 0)}));
}

TEST_F(DatabaseEditTest, PopupToolsFollowTheSelectedLevel)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    const qint32 direction = Direction(point, QStringLiteral("H"));
    frmDatabaseEdit &e = Editor();
    QHash<QString, bool> shown;
    // Keeps the states of the latest popup only. A tool missing from the hash reads as false
    // through value(), so the EXPECT_FALSE checks below accept both a hidden and an unlisted tool.
    e.ShowPopupBand = [&shown](const QString &band, const QHash<QString, bool> &states, const QPoint &) {
        EXPECT_EQ(band, QStringLiteral("popTreeView"));
        shown = states;
    };
    // No node has been selected yet: adding is offered, deleting is not.
    e.tvTreeView_RightClick(QPoint());
    EXPECT_TRUE(shown.value(QStringLiteral("butTVAdd")));
    EXPECT_FALSE(shown.value(QStringLiteral("butTVDelete")));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    e.tvTreeView_RightClick(QPoint());
    EXPECT_TRUE(shown.value(QStringLiteral("butTVRename")));
    // No machine has been copied in this test, so there is nothing to paste.
    EXPECT_FALSE(shown.value(QStringLiteral("butTVPaste")));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(direction)));
    e.tvTreeView_RightClick(QPoint());
    EXPECT_FALSE(shown.value(QStringLiteral("butTVAdd")));
    EXPECT_TRUE(shown.value(QStringLiteral("butTVDelete")));
    EXPECT_FALSE(shown.value(QStringLiteral("butTVShow")));
}

// The editor's own name dialog, answered by typing into it as a user would.
TEST_F(DatabaseEditTest, RenameThroughTheNameDialog)
{
    const qint32 plant = Plant(QStringLiteral("Old"));
    frmDatabaseEdit editorWithDialogs(&db);
    editorWithDialogs.AskYesNo = {};
    ASSERT_TRUE(editorWithDialogs.SelectNode(QStringLiteral("I%1").arg(plant)));
    QString caption;
    // Queued before the rename starts, because cmdRename_Click does not return until the modal
    // dialog is closed. The timer fires inside the dialog's own event loop, where the dialog is
    // the active modal widget.
    QTimer::singleShot(0, [&caption] {
        auto *dialog = qobject_cast<frmEditItem *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Copied out now, since the dialog is finished by the time the caption is compared.
        caption = dialog->windowTitle();
        dialog->Text1->setText(QStringLiteral("New name"));
        dialog->Command1->click();
    });
    editorWithDialogs.cmdRename_Click();
    EXPECT_EQ(caption, QStringLiteral("Enter new name for : Old"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Name FROM Plant WHERE PlantID = ?"), {plant}).toString(),
              QStringLiteral("New name"));
}

TEST_F(DatabaseEditTest, WindowPlaceIsStoredAndRestoredInTwips)
{
    {
        // The inner block ends the first window's life before the stored values are read and a
        // second window is built from them.
        frmDatabaseEdit e(&db);
        e.show();
        e.setGeometry(40, 60, 700, 500);
        e.close();
    }
    // Settings hold twips at 15 to the pixel: 40 * 15 = 600 for the left edge and 700 * 15 = 10500
    // for the width. Restoring divides again and must give the same pixels.
    EXPECT_EQ(GetSetting(QStringLiteral("DatabaseEdit"), QStringLiteral("Left")), QStringLiteral("600"));
    EXPECT_EQ(GetSetting(QStringLiteral("DatabaseEdit"), QStringLiteral("Width")), QStringLiteral("10500"));
    frmDatabaseEdit again(&db);
    again.show();
    EXPECT_EQ(again.geometry(), QRect(40, 60, 700, 500));
}

TEST_F(DatabaseEditTest, OpenerCommandsReachTheOneEditor)
{
    Plant(QStringLiteral("P"));
    // The commands work on the program-wide connection, not on the fixture's db, so that one is
    // opened on the same file here and closed at the end.
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    RegisterDatabaseEditCommands();
    EXPECT_TRUE(IsCommandRegistered(QStringLiteral("frmDatabaseEdit.mnuAdd")));
    for (const char *routine : {"frmDatabaseEdit.mnuCopy", "frmDatabaseEdit.MnuPaste", "frmDatabaseEdit.mnuCopyToTemplate",
                                "frmDatabaseEdit.mnuCopyFromTemplate", "frmDatabaseEdit.cmdZoom",
                                "frmDatabaseEdit.cmdBrowse", "frmDatabaseEdit.cmdDeletePicture", "ShowTemplateLibrary"})
        EXPECT_TRUE(IsCommandRegistered(QLatin1String(routine))) << routine;
    // With false the function only looks for an existing window, so null proves that registering
    // the commands opened none.
    EXPECT_EQ(DatabaseEditWindow(false), nullptr);
    ASSERT_TRUE(RunCommand(QStringLiteral("ShowDatabaseEdit")));
    frmDatabaseEdit *first = DatabaseEditWindow(false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Running the command again must find the open editor and not build a second one.
    RunCommand(QStringLiteral("ShowDatabaseEdit"));
    EXPECT_EQ(DatabaseEditWindow(false), first);
    EXPECT_TRUE(UnloadWindow(first));
    EXPECT_EQ(DatabaseEditWindow(false), nullptr);
    CurrentDatabase.Connection->Close();
}

// A stand-in for the alarm settings window of another subsystem, and its provider.
class frmAlarmSetting : public QWidget, public HierarchySettingsPanel
{
    Q_OBJECT
public:
    qint32 DirectionID = 0;
    // Every key the window was told to show, in order, so that a repeated or missing call is
    // visible.
    QList<int> shownFor;
    // Tells the editor which direction is on display; 0 until the first ShowSettingsOf.
    qint32 ShownKey() const override { return DirectionID; }
    void ShowSettingsOf(qint32 key) override
    {
        DirectionID = key;
        shownFor << key;
    }
    void SetPathText(const QString &) override {}
};

class AlarmSettingPanels : public SettingsPanels
{
public:
    QPointer<frmAlarmSetting> window;
    // Returns the open window, or null when there is none and create is false. That lets a caller
    // ask about the window without opening it.
    QObject *SettingsPanel(bool create) override
    {
        if (!window && create) {
            window = new frmAlarmSetting;
            // Closing deletes the widget, which resets the QPointer, so a later request with
            // create set builds a new window.
            window->setAttribute(Qt::WA_DeleteOnClose);
            RegisterOpenWindow(window);
        }
        return window.data();
    }
};

TEST_F(DatabaseEditTest, AlarmSettingsWindowFollowsDirectionsAndClosesWithTheirDelete)
{
    const qint32 plant = Plant(QStringLiteral("P"));
    const qint32 machine = Machine(plant, QStringLiteral("M"));
    const qint32 point = Point(machine, QStringLiteral("Bearing"));
    const qint32 h = Direction(point, QStringLiteral("H"));
    const qint32 v = Direction(point, QStringLiteral("V"));
    frmDatabaseEdit &e = Editor();
    ASSERT_TRUE(e.SelectNode(QStringLiteral("I%1").arg(plant)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("M%1").arg(machine)));
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(h)));
    EXPECT_FALSE(e.cmdSpeedAlarm->isEnabled()); // nobody provides the window yet

    AlarmSettingPanels panels;
    // The service is looked up by type and kind. The direction is selected again afterwards, and
    // the button's state is read after that selection.
    ProvideService<SettingsPanels>(&panels, ServiceKey(SettingsPanelKind::Alarm));
    // A reference to the provider's own QPointer, so it turns null here too when the window is
    // deleted.
    QPointer<frmAlarmSetting> &window = panels.window;
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(h)));
    EXPECT_TRUE(e.cmdSpeedAlarm->isEnabled());
    EXPECT_EQ(window, nullptr); // nothing opens by itself
    e.cmdSpeedAlarm_Click();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->shownFor, QList<int>{h});

    // While it is open it takes each newly selected direction.
    ASSERT_TRUE(e.SelectNode(QStringLiteral("D%1").arg(v)));
    EXPECT_EQ(window->shownFor, (QList<int>{h, v}));

    // Deleting the direction it shows closes it.
    answers = {true};
    e.cmdDelete_Click();
    // No event loop runs in the test, so deletions posted by the close are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || IsUnloaded(window));
    delete window.data();
    // The registration points at a local object and must be withdrawn before that object is
    // destroyed.
    WithdrawService<SettingsPanels>(&panels, ServiceKey(SettingsPanelKind::Alarm));
}

#include "databaseedit_settings_test.moc"
