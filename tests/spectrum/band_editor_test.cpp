// The band definition editor: loading, cell editing through its delegates, and
// its commands, read back from the database.

#include "band_fixture.h"
#include "messageboxes.h"

#include "common/capabilities.h"
#include "common/usersettings.h"
#include "database/narrowband.h"
#include "spectrum/ui/frmbandname.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <memory>

using namespace bandtest;

namespace {

class BandEditorTest : public BandTest
{
protected:
    void SetUp() override
    {
        BandTest::SetUp();
        BandCopyBuffer = BandCopyBufferTexts();
    }

    std::unique_ptr<frmBandName> Editor(const QVariant &direction)
    {
        auto w = std::make_unique<frmBandName>();
        w->AskYesNo = [this](const QString &text, const QString &, QMessageBox::Icon) {
            questions << text;
            return answer;
        };
        w->ShowMessage = [this](const QString &text, const QString &, QMessageBox::Icon) { messages << text; };
        w->setDirectionID(direction.toInt());
        w->Load();
        w->show();
        return w;
    }

    // Opens the cell's editor and commits `text` (typed or chosen).
    static void EditCell(frmBandName &w, int row, int column, const QString &text)
    {
        QTableWidget *grid = w.Grid();
        grid->setCurrentCell(row - 1, column);
        grid->edit(grid->model()->index(row - 1, column));
        QWidget *editor = grid->findChild<QLineEdit *>();
        if (auto *list = grid->findChild<QComboBox *>()) {
            list->setCurrentIndex(list->findText(text));
            editor = list;
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(text);
        }
        ASSERT_NE(editor, nullptr);
        w.Fg2_GotFocus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A band in slot 1: "Calculated", BPFO1, multiplier 1, gap 1, active.
    void DefineBand(frmBandName &w, int row, const QString &name)
    {
        EditCell(w, row, BandGridColumn::Type, QStringLiteral("Calculated"));
        EditCell(w, row, BandGridColumn::Name, name);
        EditCell(w, row, BandGridColumn::Reference, QStringLiteral("BPFO1"));
        EditCell(w, row, BandGridColumn::Multiply, QStringLiteral("1"));
        EditCell(w, row, BandGridColumn::Gap, QStringLiteral("1.0"));
        EditCell(w, row, BandGridColumn::Active, QStringLiteral("Yes"));
    }

    std::vector<NarrowBandDefinition> Stored(const QVariant &direction)
    {
        return ReadNarrowBands(F.Db(), direction.toInt()).ValueOr({});
    }

    QStringList questions, messages;
    bool answer = true;
};

TEST_F(BandEditorTest, ADirectionWithoutDefinitionsOpensWithEmptySlots)
{
    auto w = Editor(F.dirH);
    EXPECT_EQ(w->CellText(1, BandGridColumn::Active), QStringLiteral("No"));
    EXPECT_EQ(w->CellText(32, BandGridColumn::Frequency), QStringLiteral("0.0"));
    EXPECT_EQ(w->CellText(5, BandGridColumn::CalcID), QStringLiteral("-1"));
    EXPECT_EQ(w->CellText(5, BandGridColumn::SpeedID), QStringLiteral("-1"));
    EXPECT_EQ(w->CellText(0, BandGridColumn::Name), QStringLiteral("Band name"));
    EXPECT_EQ(w->CellText(BandGridCellIndex(7, 0)), QStringLiteral("7"));
    EXPECT_TRUE(w->Grid()->isColumnHidden(BandGridColumn::CalcID));
    EXPECT_TRUE(w->Grid()->isColumnHidden(BandGridColumn::SpeedID));
    EXPECT_EQ(w->AlarmUnitLabel()->text(), QStringLiteral("Alarm unit: mm/sec RMS"));
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("Works/Pump/P1/H")));
    EXPECT_FALSE(w->IsModified());
}

TEST_F(BandEditorTest, EditsKeepTheHiddenCodesInStepAndAreStoredByTheSave)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("Outer race"));
    EXPECT_EQ(w->CellText(1, BandGridColumn::CalcID), QStringLiteral("0"));
    EXPECT_EQ(w->CellText(1, BandGridColumn::SpeedID), QStringLiteral("17"));
    EXPECT_EQ(w->CellText(1, BandGridColumn::Frequency), QStringLiteral("175.00"));
    EXPECT_TRUE(w->IsModified());
    w->cmdSave_Click();
    EXPECT_FALSE(w->IsModified());
    const auto rows = Stored(F.dirH);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows[0].BandName, QStringLiteral("Outer race"));
    EXPECT_EQ(rows[0].SpeedTypeID, 17);
    EXPECT_EQ(rows[0].SpeedCalcID, 0);
    EXPECT_FLOAT_EQ(rows[0].Gap, 1.0f);
    EXPECT_TRUE(rows[0].BandEnable);
    EXPECT_EQ(rows[1].BandName, QStringLiteral("-"));

    // Opened again: the stored texts, and a gap that is no list item keeps its value.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE NarrowBand SET Gap = 2.5 WHERE ID = ?"), {rows[0].ID}));
    auto again = Editor(F.dirH);
    EXPECT_EQ(again->CellText(1, BandGridColumn::Key), QString::number(rows[0].ID));
    EXPECT_EQ(again->CellText(1, BandGridColumn::Reference), QStringLiteral("BPFO1"));
    EXPECT_EQ(again->CellText(1, BandGridColumn::Multiply), QStringLiteral("1.000"));
    EXPECT_EQ(again->CellText(1, BandGridColumn::Gap), QStringLiteral("2.5"));
    QTableWidget *grid = again->Grid();
    grid->setCurrentCell(0, BandGridColumn::Gap);
    grid->edit(grid->model()->index(0, BandGridColumn::Gap));
    ASSERT_NE(grid->findChild<QComboBox *>(), nullptr);
    EXPECT_EQ(grid->findChild<QComboBox *>()->currentText(), QStringLiteral("2.5"));
    again->Fg2_GotFocus();
    EXPECT_EQ(again->CellText(1, BandGridColumn::Gap), QStringLiteral("2.5"));
    EXPECT_FALSE(again->IsModified());
}

TEST_F(BandEditorTest, PasteStoresTheCopiedSlotsInAnotherMachinesDirection)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("Outer race"));
    w->cmdCopy_Click();
    w->close(); // asks, answered yes: stored
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(Stored(F.dirH).size(), 32u);

    // A machine without bearings: the copied reference name is unknown there.
    QVariant machine, point, direction;
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), F.plant},
                                                          {QStringLiteral("Name"), QStringLiteral("Fan")}},
                              &machine));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Point"), {{QStringLiteral("MachineID"), machine},
                                                        {QStringLiteral("Name"), QStringLiteral("F1")}},
                              &point));
    ASSERT_TRUE(F.Db().Insert(QStringLiteral("Direction"), {{QStringLiteral("PointID"), point},
                                                            {QStringLiteral("Name"), QStringLiteral("H")}},
                              &direction));
    auto other = Editor(direction);
    EXPECT_TRUE(other->PasteButton()->isEnabled());
    other->cmdPaste_Click();
    EXPECT_FALSE(other->IsModified());
    const auto rows = Stored(direction);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_EQ(rows[0].BandName, QStringLiteral("Outer race"));
    EXPECT_EQ(rows[0].SpeedTypeID, 0);
}

TEST_F(BandEditorTest, CopyToAllWritesTheOtherDirectionsOnly)
{
    auto w = Editor(F.dirV);
    DefineBand(*w, 3, QStringLiteral("BPFO"));
    w->cmdCopyToAll_Click();
    EXPECT_TRUE(w->IsModified()); // its own direction is not stored by the copy
    EXPECT_TRUE(Stored(F.dirV).empty());
    for (const QVariant &d : {F.dirH, F.dirA}) {
        const auto rows = Stored(d);
        ASSERT_EQ(rows.size(), 32u);
        EXPECT_EQ(rows[2].BandName, QStringLiteral("BPFO"));
        EXPECT_EQ(rows[2].SpeedTypeID, 17);
    }
    w->close();
}

TEST_F(BandEditorTest, DeleteEmptiesTheSelectionAndStoresIt)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("One"));
    DefineBand(*w, 2, QStringLiteral("Two"));
    w->cmdSave_Click();

    // One empty cell: a warning, nothing else.
    w->Grid()->setCurrentCell(9, BandGridColumn::Name);
    w->Grid()->setRangeSelected(QTableWidgetSelectionRange(9, BandGridColumn::Name, 9, BandGridColumn::Name), true);
    w->cmdDelete_Click();
    EXPECT_EQ(messages.size(), 1);

    // The Type cell of slot 1 takes its hidden code with it.
    w->Grid()->clearSelection();
    w->Grid()->setRangeSelected(QTableWidgetSelectionRange(0, BandGridColumn::Type, 0, BandGridColumn::Type), true);
    w->cmdDelete_Click();
    EXPECT_EQ(Stored(F.dirH)[0].SpeedCalcID, -1);

    // Slot 2 whole.
    w->Grid()->clearSelection();
    w->Grid()->setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, BandGridColumns - 1), true);
    w->cmdDelete_Click();
    const auto rows = Stored(F.dirH);
    EXPECT_EQ(rows[1].BandName, QStringLiteral("-"));
    EXPECT_EQ(rows[1].SpeedTypeID, -1);
    EXPECT_FALSE(rows[1].BandEnable);
    EXPECT_EQ(rows[0].BandName, QStringLiteral("One"));
    EXPECT_FALSE(w->IsModified());
}

TEST_F(BandEditorTest, AutomaticAlarmsSetLevelsFromTheBaseline)
{
    // Baseline: a peak at the 175 Hz of BPFO1 (line 700 of 0.25 Hz).
    F.AddSpectrum(F.dirH, 46000, BandFixture::PeakLines(700, 1.0f, 1200), 0.25f, true);
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("BPFO"));
    EditCell(*w, 2, BandGridColumn::Warning, QStringLiteral("9")); // no reference: left as it is
    answer = true;
    w->cmdAlarm_Click();
    const auto rows = Stored(F.dirH);
    ASSERT_EQ(rows.size(), 32u);
    const float value = std::sqrt(1.0f + 0.25f + 0.25f); // the band over 174..176 Hz
    EXPECT_NEAR(rows[0].Warning, value * 1.3f, 0.006f);
    EXPECT_NEAR(rows[0].Danger, value * 1.7f, 0.006f);
    EXPECT_FLOAT_EQ(rows[1].Warning, 9.0f);
    EXPECT_FALSE(w->IsModified());
}

// The automatic alarms as the window asks and tells: the question with the
// exclamation icon, the error of a direction without a baseline with the
// critical one, both under the command's own title.
TEST_F(BandEditorTest, AutomaticAlarmsAskWithTheExclamationAndFailWithTheCriticalIcon)
{
    auto w = std::make_unique<frmBandName>();
    w->setDirectionID(F.dirH.toInt());
    w->Load();
    w->show();
    DefineBand(*w, 1, QStringLiteral("BPFO"));
    const QString title = QStringLiteral("Automatic Alarms setting");
    AnsweredMessageBoxes boxes(QMessageBox::Yes);
    QTest::mouseClick(w->AlarmButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(boxes.shown[0].Title, title);
    EXPECT_TRUE(boxes.shown[0].Text.startsWith(QStringLiteral("This action will change the existing alarm settings")));
    EXPECT_EQ(boxes.shown[1].Icon, QMessageBox::Critical);
    EXPECT_EQ(boxes.shown[1].Title, title);
    EXPECT_EQ(boxes.shown[1].Text, QStringLiteral("Error durring reading BaseLine spectrum or BaseLine spectrum not "
                                                  "set.\r\nAlarm setting aborted!"));
    // Yes and No with Yes the default, then OK; both centred on the editor.
    EXPECT_EQ(boxes.shown[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(boxes.shown[0].Default, QMessageBox::Yes);
    EXPECT_EQ(boxes.shown[1].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(boxes.shown[1].Default, QMessageBox::Ok);
    for (const AnsweredMessageBoxes::Shown &box : boxes.shown)
        EXPECT_EQ(box.Owner, w.get());
    EXPECT_TRUE(Stored(F.dirH).empty());

    // With a baseline the same question, answered Yes, sets and stores the levels.
    F.AddSpectrum(F.dirH, 46000, BandFixture::PeakLines(700, 1.0f, 1200), 0.25f, true);
    boxes.shown.clear();
    QTest::mouseClick(w->AlarmButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(Stored(F.dirH).size(), 32u);
    EXPECT_FALSE(w->IsModified());
}

TEST_F(BandEditorTest, AutomaticAlarmsWithoutABaselineChangeNothing)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("BPFO"));
    answer = true;
    w->cmdAlarm_Click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("Error durring reading BaseLine spectrum")));
    EXPECT_TRUE(Stored(F.dirH).empty());
    EXPECT_TRUE(w->IsModified());
    answer = false;
    w->close(); // asked, answered no: closes without storing
    EXPECT_TRUE(Stored(F.dirH).empty());
    EXPECT_FALSE(w->isVisible());
}

TEST(BandGridTexts, AutomaticLevelRule)
{
    const std::tuple<float, const char *, const char *> cases[] = {
        {0.005f, "0.02", "0.03"}, {0.0f, "0.02", "0.03"}, {0.01f, "0.01", "0.02"}, {1.0f, "1.30", "1.70"}};
    for (const auto &[value, warning, danger] : cases) {
        SCOPED_TRACE(value);
        QString w, d;
        AutomaticBandLevels(value, w, d);
        EXPECT_EQ(w, QLatin1String(warning));
        EXPECT_EQ(d, QLatin1String(danger));
    }
}

TEST(BandGridTexts, SlotTextsAsTheSaveStoresThem)
{
    BandReferenceTable table;
    table.Row(1) = {QStringLiteral("RPM"), QStringLiteral("25.000")};
    BandGridTexts grid;
    using namespace BandGridColumn;
    auto cell = [&](int c) -> QString & { return grid[size_t(BandGridCellIndex(1, c))]; };
    cell(Name) = QStringLiteral("   ");
    cell(Multiply) = QStringLiteral("12,5");
    cell(Gap) = QStringLiteral("1.5.2");
    cell(Warning) = QStringLiteral("abc");
    cell(Active) = QStringLiteral("yes");
    cell(Reference) = QStringLiteral("RPM");
    NarrowBandDefinition d = BandSlotFromGrid(grid, 1, table);
    EXPECT_EQ(d.BandName, QStringLiteral("-"));
    EXPECT_FLOAT_EQ(d.Multiply, 12.5f);
    EXPECT_FLOAT_EQ(d.Gap, 1.5f);
    EXPECT_FLOAT_EQ(d.Warning, 0.0f);
    EXPECT_FALSE(d.BandEnable);
    EXPECT_EQ(d.SpeedCalcID, 0); // an empty code text
    EXPECT_EQ(d.SpeedTypeID, 1);
    cell(Reference) = QStringLiteral("gone");
    EXPECT_EQ(BandSlotFromGrid(grid, 1, table).SpeedTypeID, 0);
    cell(Reference).clear();
    EXPECT_EQ(BandSlotFromGrid(grid, 1, table).SpeedTypeID, -1);
}

TEST_F(BandEditorTest, TheHierarchyEditorReachesTheEditorThroughItsService)
{
    ResetServices();
    EXPECT_FALSE(HasService<BandNameDialog>());
    ProvideBandNameDialog();
    EXPECT_TRUE(HasService<BandNameDialog>());
    ResetServices();
}

} // namespace

TEST_F(BandEditorTest, ATypedGapIsStoredAndLettersAreRefused)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("Outer race"));
    QTableWidget *grid = w->Grid();
    const struct
    {
        const char *typed;
        const char *shown;
        float stored;
    } cases[] = {{"0.125", "0.125", 0.125f}, {"2,5", "2.5", 2.5f}, {"x7", "7.0", 7.0f}, {"", "7.0", 7.0f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        grid->setCurrentCell(0, BandGridColumn::Gap);
        grid->edit(grid->model()->index(0, BandGridColumn::Gap));
        auto *list = grid->findChild<QComboBox *>();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isEditable());
        list->lineEdit()->clear();
        QTest::keyClicks(list->lineEdit(), QString::fromLatin1(c.typed));
        w->Fg2_GotFocus();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w->CellText(1, BandGridColumn::Gap), QString::fromLatin1(c.shown));
    }
    w->cmdSave_Click();
    const auto rows = Stored(F.dirH);
    ASSERT_FALSE(rows.empty());
    EXPECT_FLOAT_EQ(rows[0].Gap, 7.0f);
}

TEST_F(BandEditorTest, AtItsDefaultSizeNoColumnButtonOrLabelIsClipped)
{
    auto w = Editor(F.dirH);
    QCoreApplication::processEvents();
    QTableWidget *grid = w->Grid();
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the grid";
    for (QPushButton *b : w->findChildren<QPushButton *>()) {
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_GE(b->width(), b->sizeHint().width());
        EXPECT_TRUE(w->rect().contains(b->geometry()));
    }
    for (QLabel *l : w->findChildren<QLabel *>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        SCOPED_TRACE(l->text().toStdString());
        EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()));
        for (QPushButton *b : w->findChildren<QPushButton *>())
            EXPECT_FALSE(l->geometry().intersects(b->geometry())) << b->text().toStdString();
    }
    // The commands show their pictures with their tool tips; a command whose
    // picture the theme lacks shows its tool tip as its text.
    const QList<QPushButton *> commands = w->findChildren<QPushButton *>();
    EXPECT_EQ(commands.size(), 7);
    for (QPushButton *b : commands) {
        SCOPED_TRACE(b->toolTip().toStdString());
        EXPECT_FALSE(b->toolTip().isEmpty());
        EXPECT_EQ(b->text(), b->icon().isNull() ? b->toolTip() : QString());
    }
}

// Levels are stored metric; the grid shows and takes them in the unit system
// chosen, through the one level rule, and a level nobody touched keeps its
// stored value exactly.
TEST(BandGridTexts, LevelsGoThroughTheLevelRuleOfTheChosenUnits)
{
    const struct
    {
        qint32 alarmUnit;
        bool metric;
        float stored;
        const char *shown;
        const char *typed;
        float typedStored;
    } cases[] = {
        {1, true, 2.5f, "2.50", "4", 4.0f},        {1, false, 2.5f, "0.098", "0.2", 5.08f},
        {0, false, 25.4f, "1.000", "1", 25.4f},    {2, false, 10.0f, "0.394", "1", 25.4f},
        {3, false, 0.5f, "0.500", "0.7", 0.7f},    {1, false, 0.0f, "0.000", "0", 0.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.alarmUnit) + (c.metric ? " metric" : " imperial"));
        const AlarmLevelUnits units{c.alarmUnit, c.metric, false};
        EXPECT_EQ(BandLevelText(c.stored, units), QLatin1String(c.shown));
        EXPECT_EQ(BandLevelFromText(QLatin1String(c.shown), units, &c.stored), c.stored);
        EXPECT_NEAR(BandLevelFromText(QLatin1String(c.typed), units, &c.stored), c.typedStored, 1e-4);
    }
    // Automatic levels are computed on the metric value and shown converted.
    BandGridTexts grid;
    std::array<float, BandSlotCount> values;
    values.fill(-1.0f);
    values[0] = 25.4f;
    ApplyBaselineBandLevels(grid, values, AlarmLevelUnits{1, false, false});
    EXPECT_EQ(grid[size_t(BandGridCellIndex(1, BandGridColumn::Warning))], QStringLiteral("1.300"));
    EXPECT_EQ(grid[size_t(BandGridCellIndex(1, BandGridColumn::Danger))], QStringLiteral("1.700"));
}

TEST_F(BandEditorTest, UnderImperialUnitsTheEditorNamesTheUnitAndStoresMetricLevels)
{
    const UnitSystem before = UserSettings::Instance().Get(UserKey::DisplayUnits);
    UserSettings::Instance().Set(UserKey::DisplayUnits, UnitSystem::Imperial);
    {
        auto w = Editor(F.dirH);
        EXPECT_EQ(w->AlarmUnitLabel()->text(), QStringLiteral("Alarm unit: inch/sec RMS"));
        DefineBand(*w, 1, QStringLiteral("Outer race"));
        EditCell(*w, 1, BandGridColumn::Warning, QStringLiteral("0.1"));
        EditCell(*w, 1, BandGridColumn::Danger, QStringLiteral("0.2"));
        w->cmdSave_Click();
    }
    auto rows = Stored(F.dirH);
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows[0].Warning, 2.54f, 1e-4);
    EXPECT_NEAR(rows[0].Danger, 5.08f, 1e-4);
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE NarrowBand SET Warning = 2.5 WHERE ID = ?"), {rows[0].ID}));
    {
        auto w = Editor(F.dirH);
        EXPECT_EQ(w->CellText(1, BandGridColumn::Warning), QStringLiteral("0.098"));
        EXPECT_EQ(w->CellText(1, BandGridColumn::Danger), QStringLiteral("0.200"));
        EditCell(*w, 1, BandGridColumn::Name, QStringLiteral("Outer race 2"));
        w->cmdSave_Click();
    }
    rows = Stored(F.dirH);
    EXPECT_EQ(rows[0].BandName, QStringLiteral("Outer race 2"));
    EXPECT_FLOAT_EQ(rows[0].Warning, 2.5f); // untouched: no drift through the shown form
    UserSettings::Instance().Set(UserKey::DisplayUnits, before);
}

namespace {

// The editor shown over the grid's cell, if any.
QWidget *OpenEditor(QTableWidget *grid)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *w : grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && (qobject_cast<QLineEdit *>(w) != nullptr || qobject_cast<QComboBox *>(w) != nullptr))
            return w;
    }
    return nullptr;
}

void ClickCell(QTableWidget *grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The keys and clicks of the grid: Enter, Ctrl+Enter and a single click open
// the cell's editor with its text; Up and Down in a text box, Left and Right in
// a list commit and move, and at the end of their range commit and stay.
TEST_F(BandEditorTest, KeysAndClicksOpenCommitAndMoveTheCellEditor)
{
    auto w = Editor(F.dirH);
    DefineBand(*w, 1, QStringLiteral("Outer race"));
    DefineBand(*w, 2, QStringLiteral("Inner race"));
    QTableWidget *grid = w->Grid();
    w->activateWindow();
    grid->setFocus();
    ASSERT_EQ(OpenEditor(grid), nullptr);

    // Ctrl+Enter on the name of slot 1: the text box with the name, caret at its end.
    grid->setCurrentCell(0, BandGridColumn::Name);
    QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
    auto *edit = qobject_cast<QLineEdit *>(OpenEditor(grid));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Outer race"));
    EXPECT_EQ(edit->cursorPosition(), edit->text().size());
    // Up on the first slot commits and closes; the cell stays current.
    QTest::keyClicks(edit, QStringLiteral(" 2"));
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(w->CellText(1, BandGridColumn::Name), QStringLiteral("Outer race 2"));
    EXPECT_EQ(grid->currentRow(), 0);
    EXPECT_TRUE(w->SaveButton()->isEnabled());

    // Enter on a multiplier opens it with the cell's text; Down commits and moves down.
    grid->setCurrentCell(0, BandGridColumn::Multiply);
    QTest::keyClick(grid, Qt::Key_Enter);
    edit = qobject_cast<QLineEdit *>(OpenEditor(grid));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), w->CellText(1, BandGridColumn::Multiply));
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("3"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(w->CellText(1, BandGridColumn::Multiply), QStringLiteral("3"));
    EXPECT_EQ(grid->currentRow(), 1);
    // Up from slot 2 commits and moves up, without opening the next cell's editor.
    QTest::keyClick(grid, Qt::Key_Return);
    edit = qobject_cast<QLineEdit *>(OpenEditor(grid));
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(grid->currentRow(), 0);

    // A single click opens the editor; on a column without one nothing opens.
    ClickCell(grid, 1, BandGridColumn::Warning);
    ASSERT_NE(qobject_cast<QLineEdit *>(OpenEditor(grid)), nullptr);
    ClickCell(grid, 1, BandGridColumn::Frequency);
    EXPECT_EQ(OpenEditor(grid), nullptr);

    // "Active", the last list: a click opens it, Down changes the choice and Right
    // commits and stays.
    ClickCell(grid, 1, BandGridColumn::Active);
    auto *list = qobject_cast<QComboBox *>(OpenEditor(grid));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("Yes"));
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentText(), QStringLiteral("No"));
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(w->CellText(2, BandGridColumn::Active), QStringLiteral("No"));
    EXPECT_EQ(grid->currentColumn(), BandGridColumn::Active);
    // Left from it commits and moves to the Danger column.
    QTest::keyClick(grid, Qt::Key_Return);
    list = qobject_cast<QComboBox *>(OpenEditor(grid));
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(grid->currentColumn(), BandGridColumn::Danger);
    // Right from the type list reaches the name; Left from it stays (the code
    // column before it is not shown).
    grid->setCurrentCell(1, BandGridColumn::Type);
    QTest::keyClick(grid, Qt::Key_Return);
    list = qobject_cast<QComboBox *>(OpenEditor(grid));
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Left);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(grid->currentColumn(), BandGridColumn::Type);
    QTest::keyClick(grid, Qt::Key_Return);
    list = qobject_cast<QComboBox *>(OpenEditor(grid));
    ASSERT_NE(list, nullptr);
    QTest::keyClick(list, Qt::Key_Right);
    EXPECT_EQ(grid->currentColumn(), BandGridColumn::Name);

    // Escape closes without writing.
    QTest::keyClick(grid, Qt::Key_Return);
    edit = qobject_cast<QLineEdit *>(OpenEditor(grid));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("x"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(OpenEditor(grid), nullptr);
    EXPECT_EQ(w->CellText(2, BandGridColumn::Name), QStringLiteral("Inner race"));
}

// Save follows the editors' focus: an editor that loses the focus with another
// text than it had when it got it enables Save, whether its text was written or
// not; one that loses it with its text unchanged does not, even where the
// commit writes a cell that was empty. The editor as the hierarchy editor
// opens it (its service), worked by keys.
TEST_F(BandEditorTest, SaveIsEnabledByAnEditorsTextAtItsFocus)
{
    using namespace BandGridColumn;
    ResetServices();
    ProvideBandNameDialog();
    const struct
    {
        const char *name;
        int column;
        std::function<void(QTableWidget *)> keys;
        QString cell; // the cell afterwards (row 1)
        bool saveEnabled;
    } cases[] = {
        {"Escape after a change keeps the text", Name,
         [](QTableWidget *grid) {
             QTest::keyClick(grid, Qt::Key_Return, Qt::ControlModifier);
             QWidget *edit = OpenEditor(grid);
             ASSERT_NE(edit, nullptr);
             QTest::keyClicks(edit, QStringLiteral("Fan"));
             QTest::keyClick(edit, Qt::Key_Escape);
         },
         QString(), true},
        {"an empty type cell written as Calculated", Type,
         [](QTableWidget *grid) {
             QTest::keyClick(grid, Qt::Key_Return);
             auto *list = qobject_cast<QComboBox *>(OpenEditor(grid));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->currentText(), QStringLiteral("Calculated"));
             QTest::keyClick(list, Qt::Key_Return);
         },
         QStringLiteral("Calculated"), false},
        {"a character typed opens and changes the text", Multiply,
         [](QTableWidget *grid) {
             QTest::keyClicks(grid, QStringLiteral("7"));
             QWidget *edit = OpenEditor(grid);
             ASSERT_NE(edit, nullptr);
             QTest::keyClick(edit, Qt::Key_Return);
         },
         QStringLiteral("7"), true},
        {"opened and left unchanged", Name,
         [](QTableWidget *grid) {
             QTest::keyClick(grid, Qt::Key_Return);
             QWidget *edit = OpenEditor(grid);
             ASSERT_NE(edit, nullptr);
             QTest::keyClick(edit, Qt::Key_Return);
         },
         QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto *w = qobject_cast<frmBandName *>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            ran = true;
            // Closed whatever the checks find, so that the editor's run ends.
            const std::unique_ptr<frmBandName, void (*)(frmBandName *)> closing(
                w, [](frmBandName *d) { d->done(QDialog::Rejected); });
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            QTableWidget *grid = w->Grid();
            grid->setFocus();
            grid->setCurrentCell(0, c.column);
            ASSERT_FALSE(w->SaveButton()->isEnabled());
            c.keys(grid);
            QCoreApplication::processEvents(); // the commit Enter posts
            EXPECT_EQ(OpenEditor(grid), nullptr);
            EXPECT_EQ(w->CellText(1, c.column), c.cell);
            if (c.column == Type)
                EXPECT_EQ(w->CellText(1, CalcID), QStringLiteral("0"));
            EXPECT_EQ(w->SaveButton()->isEnabled(), c.saveEnabled);
        });
        TheService<BandNameDialog>()->ShowBandName(F.dirH.toInt());
        EXPECT_TRUE(ran);
    }
    ResetServices();
}
