/*
 * Drives the settings windows through their widgets and click handlers against a test database,
 * then reads the Direction rows back with SQL to see what was stored. A typical path is Set for
 * the stored row, ShowSettingsOf to load it, a change to a widget, and then a click handler or
 * another ShowSettingsOf to save. The alarm service, the warning hook and the copied settings are
 * shared across windows, so the fixture replaces or empties them before a test and takes its own
 * hooks out afterwards. Later tests carry values between windows, spread one direction's settings
 * over a machine, move a real pointer over shown windows, and follow the selection of the route
 * editor.
 */
#include "routefixture.h"

#include "common/capabilities.h"
#include "common/programsettings.h"
#include "common/ui/warning.h"
#include "database/hierarchyrecords.h"
#include "database/ui/hierarchytreewidget.h"
#include "routes/ui/frmRouteEdit.h"
#include "routes/ui/frmRouteSettingBRISEL.h"
#include "routes/ui/frmTremoRouteSetting.h"
#include "routes/ui/routetreewidget.h"
#include "routes/ui/routewindows.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// The collection settings windows of the Brisel meter and the Tremo K8 and
// K9 collectors: what they show of a stored row, what they store, and what
// they leave alone.

namespace {

// Stands in for the alarm service and counts how often a window reports the alarm status as
// outdated. Tests compare the count with the saves that reached the database, so a refused save
// must leave it unchanged.
class CountingAlarmStatus : public AlarmStatusService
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

// Moves the pointer to `at` of `target` through the window system, as the
// pointer moves over a shown window.
void HoverAt(QWidget *target, QPoint at)
{
    // windowHandle() is null until the top-level widget has a native window, so the target's
    // window must have been shown before. The assertion leaves only this helper; the calling test
    // goes on with its next line.
    QWindow *window = target->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    // mouseMove takes window coordinates here, so the point goes from the target to the screen and
    // from there into the window.
    QTest::mouseMove(window, window->mapFromGlobal(target->mapToGlobal(at)));
    QApplication::processEvents();
}

// A point of `area`'s own background: no child of it lies there.
QPoint BackgroundPointOf(const QWidget *area)
{
    // Scans in steps of 3 pixels, starting 2 pixels inside the edge. Asking the area alone is not
    // enough: a sibling lying over it, such as a warning box, would take the pointer, so the
    // window must name the area as the topmost widget too. The window itself cannot be passed as
    // area, since childAt never returns the widget it is called on.
    for (int y = 2; y < area->height(); y += 3)
        for (int x = 2; x < area->width(); x += 3)
            if (area->childAt(x, y) == nullptr && area->window()->childAt(area->mapTo(area->window(), QPoint(x, y))) == area)
                return {x, y};
    ADD_FAILURE() << "no background in " << area->objectName().toStdString();
    return {};
}

} // namespace

// The service and the warning hook both point into this object, so TearDown has to remove them
// before it is destroyed; a window that warned later would otherwise write to a dead list.
class CollectionSettings : public RouteDatabase
{
protected:
    void SetUp() override
    {
        RouteDatabase::SetUp();
        ProvideService<AlarmStatusService>(&alarms);
        SetWarningHook([this](const QString &text) { warnings << text; });
        // The copied settings are a global that outlives a test. Without the reset, a copy made by
        // an earlier test could leave cmdPaste enabled where a test expects it off.
        CopiedDirectionSettings = DirectionSettingsRecord{};
        // Marked as not set so that a test can tell a copy of the collection part from one that
        // also carries alarm levels.
        CopiedDirectionSettings.Levels.OverallW = AlarmLevelNotSet;
        CopiedDirectionSettings.Levels.OverallD = AlarmLevelNotSet;
    }
    void TearDown() override
    {
        WithdrawService<AlarmStatusService>(&alarms);
        SetWarningHook(nullptr);
        ResetServices();
    }
    // Changes the stored row behind the windows' backs, so it has to run before the ShowSettingsOf
    // that should see it. The assignments go into the SQL text as they are, which means text
    // values need their own quotes; only the id is bound.
    void Set(qint32 direction, const QString &assignments)
    {
        ASSERT_TRUE(db.Execute(QStringLiteral("UPDATE Direction SET ") + assignments + QStringLiteral(" WHERE DirectionID = ?"),
                               {direction}))
            << db.LastError().description.toStdString();
    }
    // The column name is put into the text because SQL can bind values but not identifiers.
    QVariant Column(qint32 direction, const char *column)
    {
        return Value(QStringLiteral("SELECT %1 FROM Direction WHERE DirectionID = ?").arg(QLatin1String(column)),
                     {direction});
    }

    CountingAlarmStatus alarms;
    QStringList warnings;
};

TEST_F(CollectionSettings, TremoShowsTheStoredCodes)
{
    // NarrowAL6 = 255 stands for no envelope: the check box is off and the band list disabled,
    // although the list still shows an entry. RSampleNos = 255 shows as 256, and NarrowAL3 = 0
    // still has to show a sample count, here 1.
    Set(dirH, QStringLiteral("REVIV_FreqRange = 2, REVIV_Resolution = 3, NarrowAL6 = 255, RSampleNos = 255, "
                             "NarrowAL3 = 0, NarrowAL4 = 0, REVIV_Transducer = 5, REVIV_MeasureRPM = 1"));
    frmVADIZO8RouteSetting k8(&db);
    EXPECT_FALSE(k8.cmdPaste->isEnabled()); // nothing copied since start-up
    k8.ShowSettingsOf(dirH);
    EXPECT_EQ(k8.cmbFreqRange->currentText(), QStringLiteral(" 3200 Hz"));
    EXPECT_EQ(k8.cmbLines->currentText(), QStringLiteral(" 6400"));
    // 3200 Hz spread over 6400 lines is 0.5 Hz a line.
    EXPECT_EQ(k8.lblCalcResolution->text(), QStringLiteral("0.50"));
    EXPECT_FALSE(k8.CheckEnv->isChecked());
    EXPECT_FALSE(k8.Combo1->isEnabled());
    EXPECT_EQ(k8.Combo1->currentText(), QStringLiteral("0.6 -  1.2 KHz"));
    EXPECT_EQ(k8.cmbNoSampleSpectrum->currentText(), QStringLiteral("256"));
    EXPECT_EQ(k8.cmbNoSampleEnv->currentText(), QStringLiteral("1"));
    EXPECT_EQ(k8.Combo2->currentText(), QStringLiteral(" 500"));
    EXPECT_EQ(k8.cmbTrans->currentText(), QStringLiteral("Transducer #2"));
    EXPECT_FALSE(k8.cmdOK->isEnabled()); // loading is no edit
    EXPECT_TRUE(k8.lblPath->text().endsWith(QStringLiteral("A\\M1\\V\\H")));

    // A user-defined transducer measuring velocity cannot collect envelopes.
    k8.cmbTrans->setCurrentIndex(4);
    k8.cmbTransUnit->setCurrentIndex(1);
    EXPECT_FALSE(k8.EnvelopeAllowed());
    EXPECT_TRUE(k8.cmdOK->isEnabled());
    // The box is already ticked from the stored row, so a label click that toggled it would leave
    // it unticked here.
    k8.Label11_Click();
    EXPECT_TRUE(k8.CheckMeasSpeed->isChecked()); // the label alone changes no box
}

// Takes pending edits through three fates: saved when another direction is shown, refused by the
// database, and saved when the same direction is shown again. The mark count follows the writes
// that went through, so it reads 1, still 1, then 2.
TEST_F(CollectionSettings, SavingWritesTheDirectionAndMarksAlarmsOnlyWhenWritten)
{
    frmVOVIZE9RouteSetting k9(&db);
    k9.ShowSettingsOf(dirH);
    k9.cmbLines->setCurrentIndex(0);
    k9.cmbFreqRange->setCurrentIndex(0);
    ASSERT_TRUE(k9.SettingsChanged());

    // Handing over another direction stores the edits for the one shown, alone.
    k9.ShowSettingsOf(dirV);
    // The list index is stored as a code, 0, while RFmax and RResolution beside it take plain
    // numbers. A save has to keep these columns in step.
    EXPECT_EQ(Column(dirH, "REVIV_Resolution").toInt(), 0);
    EXPECT_FLOAT_EQ(Column(dirH, "RFmax").toFloat(), 200);
    EXPECT_FLOAT_EQ(Column(dirH, "RResolution").toFloat(), 0.03125F);
    // Had the edits gone to the direction being loaded instead of the one shown, this would be 0
    // as well.
    EXPECT_NE(Column(dirV, "REVIV_Resolution").toInt(), 0);
    EXPECT_EQ(alarms.marked, 1);

    // A refused write keeps the edits pending and names the direction.
    ASSERT_TRUE(db.Execute(QStringLiteral(
        "CREATE TRIGGER frozen BEFORE UPDATE ON Direction BEGIN SELECT RAISE(ABORT, 'frozen'); END")));
    k9.cmbLines->setCurrentIndex(1);
    // The trigger aborts each UPDATE of Direction but leaves SELECT working, so loading still
    // succeeds and only the save fails.
    k9.cmdOK_Click();
    EXPECT_TRUE(k9.SettingsChanged());
    EXPECT_TRUE(k9.cmdOK->isEnabled());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("\\V")));
    EXPECT_EQ(alarms.marked, 1);
    // Nor does another direction take over.
    k9.ShowSettingsOf(dirH);
    // ShowSettingsOf saves first and gives up the change of direction when that fails. Moving on
    // would drop the edits still pending for dirV.
    EXPECT_EQ(k9.DirectionID(), dirV);
    ASSERT_TRUE(db.Execute(QStringLiteral("DROP TRIGGER frozen")));
    k9.ShowSettingsOf(dirV); // the same direction: its pending edits are stored first
    EXPECT_EQ(Column(dirV, "REVIV_Resolution").toInt(), 1);
    EXPECT_EQ(alarms.marked, 2);
}

// The edit is made on the middle one of three consecutive ids. A save that wrote only the shown
// member, or counted upwards from it, would miss at least one row.
TEST_F(CollectionSettings, ATriaxialMemberWritesItsGroupAnd256As255)
{
    // Membership of the group outweighs the stored transducer: 1 is in the row, yet the list shows
    // Triaxial and is locked, and the save writes 3 to the three members.
    Set(triaxial + 1, QStringLiteral("REVIV_Transducer = 1"));
    frmVOVIZE9RouteSetting k9(&db);
    k9.ShowSettingsOf(triaxial + 1);
    EXPECT_EQ(k9.cmbTrans->currentText(), QStringLiteral("Triaxial"));
    EXPECT_FALSE(k9.cmbTrans->isEnabled());
    // Index 8 is the entry for 256 samples, which the column keeps as 255. The envelope count
    // below uses the same rule.
    k9.cmbNoSampleSpectrum->setCurrentIndex(8);
    k9.CheckEnv->setChecked(true);
    k9.Combo1->setCurrentIndex(2);
    k9.cmbNoSampleEnv->setCurrentIndex(8);
    k9.cmdOK_Click();
    for (qint32 member : {triaxial, triaxial + 1, triaxial + 2}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(Column(member, "RSampleNos").toInt(), 255);
        EXPECT_EQ(Column(member, "NarrowAL3").toInt(), 255);
        // NarrowAL6 is switch and choice in one: it holds the band's code while envelopes are
        // collected and 255 when they are not.
        EXPECT_EQ(Column(member, "NarrowAL6").toInt(), 2);
        EXPECT_EQ(Column(member, "REVIV_Transducer").toInt(), 3);
    }
    // Read back, 255 shows as 256.
    k9.UpdateControls();
    EXPECT_EQ(k9.cmbNoSampleEnv->currentText(), QStringLiteral("256"));
}

// The copied settings build up across windows: a Copy overwrites the fields its own window handles
// and leaves the others from the copy before. Here K8 supplies range, window and band, then Brisel
// replaces the range, so K9 pastes a mixture of the two.
TEST_F(CollectionSettings, CopyAndPasteAcrossTheDialogs)
{
    Set(dirH, QStringLiteral("REVIV_FreqRange = 4, REVIV_SP_Window = 2, NarrowAL6 = 9, RFmax = 16000"));
    frmVADIZO8RouteSetting k8(&db);
    k8.ShowSettingsOf(dirH);
    k8.cmdCopy_Click();
    EXPECT_TRUE(k8.cmdPaste->isEnabled());
    EXPECT_FALSE(k8.SettingsChanged()); // Copy is no edit
    EXPECT_EQ(CopiedDirectionSettings.Levels.OverallW, AlarmLevelNotSet);

    frmRouteSettingBRISEL brisel(&db);
    brisel.ShowSettingsOf(dirV);
    brisel.optFMax[0]->setChecked(true);
    brisel.cmdCopy_Click();

    frmVOVIZE9RouteSetting k9(&db);
    // Something has been copied by now, but a window that shows no direction yet has nothing to
    // paste into.
    EXPECT_FALSE(k9.cmdPaste->isEnabled());
    k9.ShowSettingsOf(dirM2);
    // Pasting only leaves a pending edit in the window; the row of dirM2 is written by cmdOK_Click
    // further down.
    k9.cmdPaste_Click();
    EXPECT_TRUE(k9.SettingsChanged());
    // The range from the Brisel copy, the window and envelope band from the K8 copy.
    EXPECT_EQ(k9.cmbFreqRange->currentIndex(), 0);
    EXPECT_EQ(k9.Combo8->currentIndex(), 2);
    EXPECT_EQ(k9.Combo1->currentText(), QStringLiteral("275 - 2200 Hz"));
    k9.cmdOK_Click();
    EXPECT_FLOAT_EQ(Column(dirM2, "RFmax").toFloat(), 200);
    EXPECT_EQ(Column(dirM2, "REVIV_SP_Window").toInt(), 2);
}

// Apply gives every direction of the machine the edited direction's whole
// collection part, with the fields of the other instruments that the Brisel
// window does not show; each direction keeps its own alarm part, and the
// other machine is not touched.
TEST_F(CollectionSettings, BriselAppliesTheWholeCollectionPartToTheMachine)
{
    // Columns of the collection part the Brisel window does not show:
    // the edited direction's value, and another direction's before Apply.
    struct Field
    {
        const char *column;
        const char *edited;
        const char *other;
    };
    // The two values differ in each entry, so a column forgotten by Apply would keep dirV's own
    // value and fail the comparison below. The texts go straight into SQL, hence the inner quotes
    // around the unit names.
    const Field fields[] = {
        {"RCollectTime", "1", "0"},         {"RSampleNos", "16", "64"},       {"RTransdID", "4", "1"},
        {"NarrowAL3", "8", "2"},            {"NarrowAL5", "7.5", "1.5"},      {"NarrowAL6", "7", "3"},
        {"REVIV_Transducer", "5", "2"},     {"REVIV_TransType", "1", "0"},    {"REVIV_TransSensitivity", "100", "50"},
        {"REVIV_UnitName", "'mm/s'", "'g'"}, {"REVIV_Trans_Power", "1", "0"}, {"REVIV_SP_HI_PASS", "2", "1"},
        {"REVIV_SP_Sync", "1", "0"},        {"REVIV_Tacho_Speed", "1", "0"},  {"REVIV_MeasureRPM", "1", "0"},
        {"REVIV_SP_AverageType", "2", "1"}, {"REVIV_SP_Window", "2", "1"},    {"REVIV_Speed_Teeth", "60", "30"},
    };
    QStringList edited, other;
    for (const Field &f : fields) {
        edited << QStringLiteral("%1 = %2").arg(QLatin1String(f.column), QLatin1String(f.edited));
        other << QStringLiteral("%1 = %2").arg(QLatin1String(f.column), QLatin1String(f.other));
    }
    Set(dirH, edited.join(QStringLiteral(", ")) + QStringLiteral(", OverallW = 7.5"));
    Set(dirV, other.join(QStringLiteral(", ")) + QStringLiteral(", OverallW = 3.5"));
    const QVariant otherMachine = Column(dirM2, "RFmax");
    const QVariant otherMachineWindow = Column(dirM2, "REVIV_SP_Window");

    frmRouteSettingBRISEL brisel(&db);
    brisel.ShowSettingsOf(dirH);
    brisel.optFMax[2]->setChecked(true);
    brisel.CheckEnv->setChecked(true);
    // Answers the confirmation in place of a modal box, which would block the test.
    brisel.AskYesNo = [](const QString &) { return true; };
    // The edits were not saved with OK first. Apply has to take them from the widgets and store
    // them for dirH as well as for the rest of the machine.
    brisel.Command3_Click();
    for (qint32 d : {dirH, dirV, triaxial}) {
        SCOPED_TRACE(d);
        EXPECT_FLOAT_EQ(Column(d, "RFmax").toFloat(), 16000);
        EXPECT_EQ(Column(d, "RCollectEnv_FRange").toInt(), 1);
    }
    for (const Field &f : fields) {
        SCOPED_TRACE(f.column);
        EXPECT_EQ(Column(dirV, f.column).toString().trimmed(), Column(dirH, f.column).toString().trimmed());
    }
    // Equal rows alone would also pass if dirV's values had been copied onto dirH. The fixed 2
    // shows that the edited direction won.
    EXPECT_EQ(Column(dirV, "REVIV_SP_Window").toInt(), 2);
    EXPECT_EQ(Column(triaxial + 1, "REVIV_SP_Window").toInt(), 2);
    EXPECT_FLOAT_EQ(Column(dirV, "OverallW").toFloat(), 3.5f) << "the alarm part stays each direction's own";
    EXPECT_EQ(Column(dirM2, "RFmax"), otherMachine);
    EXPECT_EQ(Column(dirM2, "REVIV_SP_Window"), otherMachineWindow);
    // One Apply marks the alarms once, however many rows it wrote.
    EXPECT_EQ(alarms.marked, 1);

    // No on the question writes nothing.
    brisel.optFMax[0]->setChecked(true);
    brisel.AskYesNo = [](const QString &) { return false; };
    brisel.Command3_Click();
    EXPECT_FLOAT_EQ(Column(dirV, "RFmax").toFloat(), 16000);
}

TEST_F(CollectionSettings, BriselShowsOptionsAndCoversTriaxialDirections)
{
    struct Case
    {
        float stored;
        int option;
    };
    frmRouteSettingBRISEL brisel(&db);
    // The stored maximum need not be a value the window itself writes. 200 shows option 0, 1600
    // option 1 and 3201 option 2, while 16001, just above the 16000 that option 2 writes, shows
    // option 1.
    for (const Case &c : {Case{200, 0}, Case{1600, 1}, Case{3201, 2}, Case{16001, 1}}) {
        SCOPED_TRACE(c.stored);
        Set(dirH, QStringLiteral("RFmax = %1, NarrowAL4 = 750").arg(c.stored));
        brisel.ShowSettingsOf(dirH);
        EXPECT_EQ(brisel.SelectedOption(), c.option);
        EXPECT_EQ(brisel.cmbBearingHPF->currentText(), QStringLiteral(" 500"));
        // The list shows 500 for a stored 750, and that must not count as an edit; otherwise
        // merely looking at a row would rewrite it when the next direction is shown.
        EXPECT_FALSE(brisel.SettingsChanged());
    }
    brisel.optFMax[0]->setChecked(true);
    brisel.cmbTotalLPF->setCurrentIndex(3);
    // isHidden is asked because this window is never shown: isVisible would be false for the sign
    // whatever the list says.
    EXPECT_FALSE(brisel.imgTotalLPF->isHidden());
    brisel.cmbTotalLPF->setCurrentIndex(2);
    EXPECT_TRUE(brisel.imgTotalLPF->isHidden());
    brisel.cmdOK_Click();
    EXPECT_FLOAT_EQ(Column(dirH, "RFmax").toFloat(), 200);
    // Now the 750 does become 500, since a save caused by other edits writes what the lists show.
    EXPECT_FLOAT_EQ(Column(dirH, "NarrowAL4").toFloat(), 500);

    brisel.ShowSettingsOf(triaxial);
    EXPECT_FALSE(brisel.Frame1->isHidden());
    brisel.ShowSettingsOf(dirH);
    EXPECT_TRUE(brisel.Frame1->isHidden());
}

// The warning boxes show while the pointer is on their signs and hide once
// it moves over the background around them; over another control they stay.
TEST_F(CollectionSettings, WarningBoxesFollowThePointerOverSignsAndBackground)
{
    {
        frmRouteSettingBRISEL brisel(&db);
        brisel.ShowSettingsOf(dirH);
        brisel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&brisel));
        brisel.optFMax[0]->setChecked(true);
        brisel.cmbTotalLPF->setCurrentIndex(3);
        ASSERT_TRUE(brisel.imgTotalLPF->isVisible());
        QWidget *background = brisel.cmbTotalLPF->parentWidget()->parentWidget(); // the controls' panel
        QApplication::processEvents();
        // The box shows over the controls: the window keeps its size.
        const QSize opened = brisel.size();
        // Two rounds because the pointer can leave in two ways, over the panel's background or
        // over the window's margin. The second round also shows that a hidden box comes back.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            HoverAt(brisel.imgTotalLPF, brisel.imgTotalLPF->rect().center());
            EXPECT_TRUE(brisel.txtTextWarning->isVisible());
            QApplication::processEvents();
            EXPECT_EQ(brisel.size(), opened);
            EXPECT_TRUE(brisel.rect().contains(brisel.txtTextWarning->geometry()));
            // Its three lines whole, without scrolling.
            const QFontMetrics metrics(brisel.txtTextWarning->font());
            EXPECT_GE(brisel.txtTextWarning->viewport()->height(), 3 * metrics.lineSpacing());
            for (const QString &line : brisel.txtTextWarning->toPlainText().split(QLatin1Char('\n')))
                EXPECT_LE(metrics.horizontalAdvance(line), brisel.txtTextWarning->viewport()->width()) << line.toStdString();
            HoverAt(brisel.imgTotalLPF, brisel.imgTotalLPF->rect().topLeft());
            EXPECT_TRUE(brisel.txtTextWarning->isVisible());
            HoverAt(brisel.cmbSpectraHPF, brisel.cmbSpectraHPF->rect().center());
            EXPECT_TRUE(brisel.txtTextWarning->isVisible());
            // BackgroundPointOf serves for the panel only; for the margin the area would be the
            // window itself, which it cannot find, so a fixed point near the corner is used.
            if (round == 0)
                HoverAt(background, BackgroundPointOf(background));
            else
                HoverAt(&brisel, QPoint(2, 2)); // the window's margin
            EXPECT_FALSE(brisel.txtTextWarning->isVisible());
            QApplication::processEvents();
            EXPECT_EQ(brisel.size(), opened);
        }
    }
    {
        Set(dirH, QStringLiteral("NarrowAL6 = 0"));
        frmVADIZO8RouteSetting k8(&db);
        k8.ShowSettingsOf(dirH);
        k8.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&k8));
        ASSERT_TRUE(k8.Image1->isVisible());
        HoverAt(k8.Image1, k8.Image1->rect().center());
        EXPECT_TRUE(k8.Text1->isVisible());
        HoverAt(k8.Combo1, k8.Combo1->rect().center());
        EXPECT_TRUE(k8.Text1->isVisible());
        HoverAt(k8.FrameEnvelope, BackgroundPointOf(k8.FrameEnvelope));
        EXPECT_FALSE(k8.Text1->isVisible());

        // The window has two signs, each with its own text. Text1 is hidden from the background of
        // FrameEnvelope, txtTextWarning from that of Frame1, and neither frame may hide the
        // other's text.
        k8.ShowSettingsOf(triaxial);
        ASSERT_TRUE(k8.imgTotalLPF->isVisible());
        HoverAt(k8.imgTotalLPF, k8.imgTotalLPF->rect().center());
        EXPECT_TRUE(k8.txtTextWarning->isVisible());
        HoverAt(k8.FrameEnvelope, BackgroundPointOf(k8.FrameEnvelope));
        EXPECT_TRUE(k8.txtTextWarning->isVisible()); // another frame's background
        HoverAt(k8.Frame1, BackgroundPointOf(k8.Frame1));
        EXPECT_FALSE(k8.txtTextWarning->isVisible());
    }
}

TEST_F(CollectionSettings, TheRouteEditorOpensAndFollowsTheDefaultInstrumentsWindow)
{
    ProvideCollectionSettingPanels();
    // With this value the double click is expected to open the VovizE9Route panel that is fetched
    // below.
    ProgramSettings.DefaultInstrument = 2;
    AddM1(weekly);
    frmRouteEdit editor(2, nullptr, &db);
    editor.setRouteID(weekly);
    editor.UpdateRoute();
    // Matching the text alone could hit an item of another level with the same name, so the key
    // must start with D as well.
    auto node = [&editor](const char *text) {
        for (QTreeWidgetItemIterator it(editor.tvRoute); *it; ++it)
            if ((*it)->text(0) == QLatin1String(text) && TreeNodeKeyOf(*it).startsWith(QLatin1Char('D')))
                return *it;
        // The cast gives both returns one type; a bare nullptr would stop the lambda's return type
        // from being deduced.
        return static_cast<QTreeWidgetItem *>(nullptr);
    };
    editor.tvRoute->setCurrentItem(node("H"));
    editor.tvRoute_NodeClick();
    editor.tvRoute_DblClick();
    auto *k9 = qobject_cast<TremoRouteSettingWindow *>(
        TheService<SettingsPanels>(ServiceKey(SettingsPanelKind::VovizE9Route))->SettingsPanel(false));
    ASSERT_NE(k9, nullptr);
    EXPECT_TRUE(k9->isVisible());
    EXPECT_EQ(k9->DirectionID(), dirH);
    EXPECT_EQ(k9->parentWidget(), &editor); // usable beside the modal editor

    // An excluded direction is followed by its hierarchy key.
    editor.tvRoute->setCurrentItem(node("V"));
    editor.AddRemoveItem();
    editor.tvRoute_NodeClick();
    EXPECT_EQ(k9->DirectionID(), dirV);

    // The filter editor opens nothing on a double click.
    frmRouteEdit filters(4, nullptr, &db);
    filters.tvRoute_DblClick();
    HideCollectionSettingsDialogs();
    EXPECT_FALSE(k9->isVisible());
    // A child deleted before its parent removes itself from the parent's list, so the editor's
    // destructor will not touch it again.
    delete k9;
}
