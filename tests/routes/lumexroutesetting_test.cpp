/*
 * Drives the Lumex settings window over rows of the Direction table: a row is loaded into the
 * controls, edited there, and written back on OK or when another direction is taken. Tests prepare
 * rows with SQL and read the columns back, so display and storage are checked apart. The last two
 * tests reach the window through the service registry, as the hierarchy and route editors do. The
 * copied settings, the registered services and the default instrument are program-wide, so they
 * are set before use and put back afterwards.
 */
#include "routefixture.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/programsettings.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/hierarchyrecords.h"
#include "database/hierarchytree.h"
#include "database/ui/hierarchytreewidget.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteSetting.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routewindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The Lumex collection settings: what it shows of a stored row, what it
// stores, copy and paste, and the hierarchy editor that opens it.

namespace {

// Stands in for the alarm display and counts how often a save reports the alarm status as
// outdated.
class LumexSettingAlarms : public AlarmStatusService
{
public:
    bool MarkAlarmStatusStale() override
    {
        ++marked;
        return true;
    }
    void RefreshAlarmStatusBand() override {}
    int marked = 0;
};

} // namespace

class LumexRouteSettings : public RouteDatabase
{
protected:
    // The base fixture goes first, since it prepares the database. The copied settings outlive a
    // window, so they are blanked here; otherwise Paste could be enabled by what an earlier test
    // copied.
    void SetUp() override
    {
        RouteDatabase::SetUp();
        ProvideService<AlarmStatusService>(&alarms);
        SetWarningHook([this](const QString &text) { warnings << text; });
        CopiedDirectionSettings = DirectionSettingsRecord{};
        CopiedDirectionSettings.Levels.OverallW = AlarmLevelNotSet;
        CopiedDirectionSettings.Levels.OverallD = AlarmLevelNotSet;
    }
    // The registry holds the address of a member of this fixture, so the service is withdrawn
    // before that member goes. The hook captures this and is removed for the same reason.
    void TearDown() override
    {
        WithdrawService<AlarmStatusService>(&alarms);
        SetWarningHook(nullptr);
        CopiedDirectionSettings = DirectionSettingsRecord{};
        CopiedDirectionSettings.Levels.OverallW = AlarmLevelNotSet;
        CopiedDirectionSettings.Levels.OverallD = AlarmLevelNotSet;
        ResetServices();
    }
    // The assignments go into the statement as written, so one call can set several columns. A
    // failed ASSERT here leaves only this helper, not the test that called it.
    void Set(qint32 direction, const QString &assignments)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET ") + assignments
                                   + QStringLiteral(" WHERE DirectionID = ?"),
                               {direction}))
            << db.LastError().description.toStdString();
    }
    // A column name cannot be a bound parameter, so it is put into the text; the direction is
    // bound.
    QVariant Column(qint32 direction, const char *column)
    {
        return Value(QStringLiteral("SELECT %1 FROM Direction WHERE DirectionID = ?").arg(QLatin1String(column)),
                     {direction});
    }

    LumexSettingAlarms alarms;
    QStringList warnings;
};

TEST_F(LumexRouteSettings, ShowsTheStoredRowAndStoresItsOwnFields)
{
    // A stored RFmax, the option it should select, and the resolution then displayed, written with
    // a decimal point whatever the locale.
    struct Case
    {
        float stored;
        int option;
        const char *resolution;
    };
    frmRouteSetting lumex(&db);
    EXPECT_FALSE(lumex.cmdPaste->isEnabled()) << "nothing copied since the start";
    // 1600, 0 and 20000 all land on option 1, the one saved as 3200 further down, while 200
    // selects option 0 and 16000 option 2.
    for (const Case &c : {Case{1600, 1, "0.5"}, Case{0, 1, "0.5"}, Case{20000, 1, "0.5"}, Case{200, 0, "0.03125"},
                          Case{16000, 2, "2.5"}}) {
        SCOPED_TRACE(c.stored);
        Set(dirH, QStringLiteral("RFmax = %1").arg(c.stored));
        lumex.ShowSettingsOf(dirH);
        EXPECT_EQ(lumex.SelectedOption(), c.option);
        // The field follows the system locale, where 0.5 may read "0,5", so the expected text
        // takes the same conversion.
        EXPECT_EQ(lumex.cmbRes->text(), QLocale::system().toString(QString::fromLatin1(c.resolution).toDouble(), 'g', 6));
        EXPECT_FALSE(lumex.SettingsChanged());
        EXPECT_FLOAT_EQ(Column(dirH, "RFmax").toFloat(), c.stored) << "shown, not stored";
    }

    // No envelope, 0 envelope samples, transducer 4, 16 averages.
    Set(dirH, QStringLiteral("RFmax = 1600, RCollectEnv_FRange = 255, NarrowAL3 = 0, RTransdID = 4, RSampleNos = 16, "
                             "RCollectBC = 0, RCollectTime = 1, OverallW = 7.5"));
    // No edit is pending, so going to dirV and back writes nothing over the row just set.
    lumex.ShowSettingsOf(dirV);
    lumex.ShowSettingsOf(dirH);
    // The 255 in RCollectEnv_FRange stands for no envelope: the box is unchecked and both envelope
    // lists are disabled.
    EXPECT_FALSE(lumex.CheckEnv->isChecked());
    EXPECT_FALSE(lumex.Combo1->isEnabled());
    EXPECT_FALSE(lumex.Combo3->isEnabled());
    // A stored 0 is displayed as the lowest choice, "1".
    EXPECT_EQ(lumex.Combo3->currentText(), QStringLiteral("1"));
    EXPECT_EQ(lumex.cmbTrans->currentText(), QStringLiteral("4"));
    EXPECT_EQ(lumex.cmbNoSamp->currentText(), QStringLiteral("16"));
    EXPECT_TRUE(lumex.CheckTime->isChecked());
    EXPECT_FALSE(lumex.cmdOK->isEnabled());

    lumex.CheckEnv->setChecked(true);
    EXPECT_TRUE(lumex.Combo1->isEnabled());
    lumex.Combo1->setCurrentIndex(3);
    lumex.Combo3->setCurrentIndex(8);
    lumex.CheckBC->setChecked(true);
    EXPECT_TRUE(lumex.cmdOK->isEnabled());
    lumex.cmdOK_Click();
    EXPECT_FALSE(lumex.cmdOK->isEnabled());
    // The row held 1600, shown as option 1; saving writes that option's own value, 3200.
    // REVIV_FreqRange is the option number plus one: 2 here, and 3 once option 2 is stored.
    EXPECT_FLOAT_EQ(Column(dirH, "RFmax").toFloat(), 3200);
    EXPECT_FLOAT_EQ(Column(dirH, "RResolution").toFloat(), 0.5f);
    EXPECT_EQ(Column(dirH, "REVIV_FreqRange").toInt(), 2);
    EXPECT_EQ(Column(dirH, "REVIV_Resolution").toInt(), 3);
    EXPECT_EQ(Column(dirH, "RCollectEnv_FRange").toInt(), 3);
    EXPECT_EQ(Column(dirH, "NarrowAL3").toInt(), 255) << "256 averages in one byte";
    EXPECT_NE(Column(dirH, "RCollectBC").toInt(), 0);
    EXPECT_FLOAT_EQ(Column(dirH, "OverallW").toFloat(), 7.5f) << "the alarm part stays";
    EXPECT_EQ(alarms.marked, 1);
    // Fills the controls again, where the stored 255 has to come back as 256.
    lumex.UpdateControls();
    EXPECT_EQ(lumex.Combo3->currentText(), QStringLiteral("256"));

    // A choice of frequency is an edit; taking another direction stores it first.
    lumex.optFMax[2]->setChecked(true);
    EXPECT_EQ(lumex.cmbRes->text(), QLocale::system().toString(2.5, 'g', 6));
    EXPECT_TRUE(lumex.SettingsChanged());
    // Written before dirV is loaded, so that the window picks up both values and can carry them to
    // the other directions, although it has no control for them.
    Set(dirV, QStringLiteral("REVIV_SP_Window = 2, TotalLPF = 4")); // fields of the other instruments
    lumex.ShowSettingsOf(dirV);
    EXPECT_FLOAT_EQ(Column(dirH, "RFmax").toFloat(), 16000);
    EXPECT_EQ(Column(dirH, "REVIV_FreqRange").toInt(), 3);

    // Applied to the machine: every direction of M1, none of M2.
    const QVariant otherMachine = Column(dirM2, "RTransdID");
    lumex.cmbTrans->setCurrentIndex(9);
    lumex.AskYesNo = [](const QString &) { return true; };
    // Applies dirV's settings, the transducer just chosen included, without a press of OK first.
    lumex.Command3_Click();
    for (qint32 d : {dirH, dirV, triaxial}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(Column(d, "RTransdID").toInt(), 9);
        // The whole collection part, the fields the window does not show included.
        EXPECT_EQ(Column(d, "REVIV_SP_Window").toInt(), 2);
        EXPECT_EQ(Column(d, "TotalLPF").toInt(), 4);
    }
    EXPECT_EQ(Column(dirM2, "RTransdID"), otherMachine);

    // A triaxial direction shows only the notice.
    lumex.ShowSettingsOf(triaxial);
    // isHidden tells the widget's own state even when its window is not on screen, where isVisible
    // would be false in either case.
    EXPECT_FALSE(lumex.Frame1->isHidden());
    lumex.ShowSettingsOf(dirH);
    EXPECT_TRUE(lumex.Frame1->isHidden());
}

TEST_F(LumexRouteSettings, CopyAndPaste)
{
    Set(dirH, QStringLiteral("RFmax = 16000, RCollectEnv_FRange = 1, NarrowAL3 = 8, RTransdID = 2"));
    frmRouteSetting lumex(&db);
    lumex.ShowSettingsOf(dirH);
    lumex.cmdCopy_Click();
    // Paste becomes available in the same window at once, without showing a direction again.
    EXPECT_TRUE(lumex.cmdPaste->isEnabled());
    EXPECT_FALSE(lumex.SettingsChanged()) << "Copy is no edit";
    EXPECT_FLOAT_EQ(CopiedDirectionSettings.RFmax, 16000);
    EXPECT_EQ(CopiedDirectionSettings.Levels.OverallW, AlarmLevelNotSet) << "the alarm part is not touched";

    lumex.ShowSettingsOf(dirM2);
    // Paste only fills the controls and counts as an edit; the row of dirM2 changes with OK.
    lumex.cmdPaste_Click();
    EXPECT_TRUE(lumex.SettingsChanged());
    EXPECT_EQ(lumex.SelectedOption(), 2);
    EXPECT_EQ(lumex.Combo1->currentIndex(), 1);
    lumex.cmdOK_Click();
    EXPECT_FLOAT_EQ(Column(dirM2, "RFmax").toFloat(), 16000);
    // This test sets neither RResolution nor REVIV_FreqRange; 2.5 and 3 follow from option 2.
    EXPECT_FLOAT_EQ(Column(dirM2, "RResolution").toFloat(), 2.5f);
    EXPECT_EQ(Column(dirM2, "REVIV_FreqRange").toInt(), 3);
    EXPECT_EQ(Column(dirM2, "NarrowAL3").toInt(), 8);
    EXPECT_EQ(Column(dirM2, "RTransdID").toInt(), 2);
}

TEST_F(LumexRouteSettings, TheHierarchyEditorOpensItOnADirectionAndItFollowsTheTree)
{
    // The default instrument belongs to the whole program, so it is remembered and put back at the
    // end.
    const qint16 instrument = ProgramSettings.DefaultInstrument;
    ProgramSettings.DefaultInstrument = 0;
    // Filters left over from elsewhere could keep the nodes selected below out of the tree.
    CurrentFilter = CurrentFilterRecord{};
    TreeDateFilter = TreeDateFilterState{};
    ProvideCollectionSettingPanels();
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
    Set(dirH, QStringLiteral("RTransdID = 1"));
    // A QPointer turns null when the dialog is destroyed, so it can still be asked after the
    // editor is gone.
    QPointer<frmRouteSetting> dialog;
    {
        frmDatabaseEdit editor(&db);
        editor.AskYesNo = [](const QString &, const QString &, frmDatabaseEdit::QuestionIcon, bool) { return true; };
        editor.show();
        // A node key is a letter for the level followed by the record's ID; the path is walked
        // from the top down to the direction.
        ASSERT_TRUE(editor.SelectNode(QStringLiteral("I%1").arg(plantA)));
        ASSERT_TRUE(editor.SelectNode(QStringLiteral("M%1").arg(m1)));
        ASSERT_TRUE(editor.SelectNode(QStringLiteral("S%1").arg(pointV)));
        ASSERT_TRUE(editor.SelectNode(QStringLiteral("D%1").arg(dirH)));
        ASSERT_TRUE(editor.cmdBeltGear->isEnabled());
        editor.cmdBeltGear_Click();
        // The editor hands out no pointer to the dialog, so it is fetched from the service. The
        // cast gives null for a window of another type, which the next check catches.
        dialog = qobject_cast<frmRouteSetting *>(
            TheService<SettingsPanels>(ServiceKey(SettingsPanelKind::LumexRoute))->SettingsPanel(false));
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->DirectionID(), dirH);
        EXPECT_EQ(dialog->cmbTrans->currentText(), QStringLiteral("1"));
        EXPECT_EQ(dialog->lblPath->text(), QStringLiteral("A\\M1\\V\\H"));

        // Edited, then another direction selected: stored for the first.
        dialog->cmbTrans->setCurrentIndex(6);
        // Selecting a node is enough: the open dialog saves transducer 6 to dirH, then loads dirV.
        ASSERT_TRUE(editor.SelectNode(QStringLiteral("D%1").arg(dirV)));
        EXPECT_EQ(Column(dirH, "RTransdID").toInt(), 6);
        EXPECT_EQ(dialog->DirectionID(), dirV);

        // A new default instrument hides it.
        HideCollectionSettingsDialogs();
        EXPECT_FALSE(dialog->isVisible());
        editor.close();
    }
    // Objects given to deleteLater go only when their event is delivered, and no event loop runs
    // here, so those events are sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull() || IsUnloaded(dialog));
    // Does nothing if the dialog is already gone, since the pointer is null then.
    delete dialog.data();
    CurrentDatabase.Connection->Close();
    ProgramSettings.DefaultInstrument = instrument;
}

TEST_F(LumexRouteSettings, TheRouteEditorOpensItOnADoubleClick)
{
    const qint16 instrument = ProgramSettings.DefaultInstrument;
    ProgramSettings.DefaultInstrument = 0;
    ProvideCollectionSettingPanels();
    AddM1(weekly);
    frmRouteEdit editor(2, nullptr, &db);
    editor.setRouteID(weekly);
    editor.UpdateRoute();
    // Finds the first direction node with this label. The key is checked too because labels repeat
    // between levels: "V" names a measuring point as well as a direction. The cast at the end
    // gives both returns the same type, which the lambda needs.
    auto node = [&editor](const char *text) {
        for (QTreeWidgetItemIterator it(editor.tvRoute); *it; ++it)
            if ((*it)->text(0) == QLatin1String(text) && TreeNodeKeyOf(*it).startsWith(QLatin1Char('D')))
                return *it;
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    editor.tvRoute->setCurrentItem(node("H"));
    // Setting the current item does not stand for a click, so the handlers are called directly, in
    // the order a user's double click would bring them.
    editor.tvRoute_NodeClick();
    editor.tvRoute_DblClick();
    auto *lumex = qobject_cast<frmRouteSetting *>(
        TheService<SettingsPanels>(ServiceKey(SettingsPanelKind::LumexRoute))->SettingsPanel(false));
    ASSERT_NE(lumex, nullptr);
    EXPECT_TRUE(lumex->isVisible());
    EXPECT_EQ(lumex->DirectionID(), dirH);
    editor.tvRoute->setCurrentItem(node("V"));
    // Once the dialog is open, a single click moves it to the other direction.
    editor.tvRoute_NodeClick();
    EXPECT_EQ(lumex->DirectionID(), dirV);
    HideCollectionSettingsDialogs();
    EXPECT_FALSE(lumex->isVisible());
    // Hiding leaves the dialog alive, so it is deleted here and none remains for a later test.
    delete lumex;
    ProgramSettings.DefaultInstrument = instrument;
}
