/*
 * Drives the defect toolbox window against a frmSpectru that records the calls made on it as
 * strings, so the tests can check both which calls arrive and in what order. The fixture makes
 * that owner the last spectrum window, fills the tree with three families of defect frequencies
 * and removes both again at the end. Tests click nodes, move the arrows or enter an angle, then
 * compare the owner's calls, the stored settings and the widgets. Units, settings and the owner
 * provider are global state, so a test sets what it depends on before it acts.
 */
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/settingsstore.h"
#include "machine/defecttoolbox.h"
#include "machine/spectrumlink.h"
#include "machine/ui/frmeditangle.h"
#include "toolbox_fakespectrum.h"

#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// The toolbox with an owner and a tree of shaft speeds, belt and bearing 3.
class Toolbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetHzText(QStringLiteral("Hz"));
        SetRpmText(QStringLiteral("RPM"));
        SetFrequencyInHz(true);
        // The provider captures this fixture, so TearDown has to replace it before the fixture is
        // gone.
        SetLastSpectrumWindowProvider([this] { return &owner; });
        box = frmEditAngle::Instance();
        box->FillTree(QStringLiteral("Pump - P1"), nodes(QStringLiteral("24.7500 Hz")));
    }
    void TearDown() override
    {
        // The window is deleted while the provider still answers with a living owner; only then is
        // the provider emptied.
        delete box;
        SetLastSpectrumWindowProvider({});
    }
    static QVector<DefectToolNode> nodes(const QString &speedText)
    {
        // Each entry holds key, parent key, text, tag and check state. A family has an empty
        // parent key and stands before its children. The frequency is given only inside the text.
        return {{QStringLiteral("SPED"), QString(), QStringLiteral("Shaft speeds [Defined]"), 1, false},
                {QStringLiteral("D3"), QStringLiteral("SPED"), QStringLiteral("Shaft = ") + speedText, 9, false},
                {QStringLiteral("BELT"), QString(), QStringLiteral("Belt"), 3, false},
                {QStringLiteral("D7"), QStringLiteral("BELT"), QStringLiteral("Belt = 10.4700 Hz"), 13, true},
                {QStringLiteral("BEAR"), QString(), QStringLiteral("Bearing(s)"), 5, true},
                {QStringLiteral("D22"), QStringLiteral("BEAR"), QStringLiteral("BPFI 3 = 135.0000 Hz"), 28, false}};
    }
    QTreeWidgetItem *node(const QString &key)
    {
        // Finds an item by the key kept in the user data of column 0. An unknown key gives null,
        // which the tests would dereference, so keys must match those in nodes().
        for (QTreeWidgetItemIterator it(box->TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == key)
                return *it;
        return nullptr;
    }

    // The 7 is the point: Save reaches another window built with 7 but not one built with 8.
    frmSpectru owner{7};
    frmEditAngle *box = nullptr;
};
} // namespace

TEST_F(Toolbox, NodeClicksMoveTheCursorAndShowTheCountsOfTheirFamily)
{
    // Set before the bearing node is clicked, because the upper limit of UpDown2 is expected to
    // follow it.
    ProgramSettings.BearingHarmonics = 100;
    ProgramSettings.GearSidebands = 3;
    box->NodeClick(node(QStringLiteral("D3")));
    EXPECT_FLOAT_EQ(owner.Cursor(), 24.75f);
    // The mode height follows the node: 0 for a family heading, 1 for a shaft speed with harmonics
    // only, 2 for a bearing.
    EXPECT_EQ(box->ModeHeight(), 1);
    EXPECT_TRUE(box->UpDown2->isEnabled());
    EXPECT_FALSE(box->UpDown3->isEnabled());
    EXPECT_TRUE(box->Text3->text().isEmpty());

    box->NodeClick(node(QStringLiteral("SPED")));
    // A family heading carries no frequency, and the cursor is expected at -1.
    EXPECT_FLOAT_EQ(owner.Cursor(), -1.0f);
    EXPECT_EQ(box->ModeHeight(), 0);
    EXPECT_FALSE(box->UpDown2->isEnabled());

    box->NodeClick(node(QStringLiteral("D22")));
    EXPECT_EQ(box->ToolboxBearing(), 3);
    EXPECT_EQ(box->ModeHeight(), 2);
    EXPECT_EQ(box->UpDown2->maximum(), 100);
    EXPECT_TRUE(owner.calls.contains(QStringLiteral("UpDateAngle 3")));

    // The same speed in the other unit: the text has a thousands comma, and 1,485.0 / 60 = 24.75,
    // so the cursor is expected in Hz whatever unit is shown.
    SetFrequencyInHz(false);
    box->FillTree(QStringLiteral("Pump - P1"), nodes(QStringLiteral("1,485.0 RPM")));
    box->NodeClick(node(QStringLiteral("D3")));
    EXPECT_FLOAT_EQ(owner.Cursor(), 24.75f);
}

TEST_F(Toolbox, CountsAreStoredForTheSelectedFamilyAndChecksReachTheOwnersMarks)
{
    box->NodeClick(node(QStringLiteral("D7")));
    // Drops the calls of the node click, so that what follows comes from the counts.
    owner.calls.clear();
    box->UpDown2->setValue(4);
    EXPECT_EQ(ProgramSettings.NoHarmBelt, 4);
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("NoHarmBelt")), QStringLiteral("4"));
    box->UpDown3->setValue(2);
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("NoSideBelt")), QStringLiteral("2"));
    EXPECT_EQ(owner.calls.last(), QStringLiteral("Desenare 0"));
    // The tree's checks: belt entry (tag 13) and bearing family (tag 5) on.
    EXPECT_EQ(owner.DefectCursorType.left(14), QStringLiteral("00001000000010"));

    node(QStringLiteral("D3"))->setCheckState(0, Qt::Checked); // a user's check
    EXPECT_EQ(owner.DefectCursorType.at(8), QLatin1Char('1'));
    EXPECT_EQ(owner.calls.last(), QStringLiteral("Desenare 0"));

    box->optSide[1]->click();
    EXPECT_TRUE(SidebandBaseFTF);
    box->optSide[0]->click();
    EXPECT_FALSE(SidebandBaseFTF);
}

TEST_F(Toolbox, ContactAngleFromTheOwnerDoesNotActBackAndAnEnteredAngleIsApplied)
{
    box->NodeClick(node(QStringLiteral("D22")));
    owner.calls.clear();
    box->ShowBearing(12.34f, QStringLiteral("SKF - 6205"));
    // The arrows count tenths of a degree, so 12.34 is held as 123 and shown as 12.3.
    EXPECT_EQ(box->UpDown1->value(), 123);
    EXPECT_EQ(box->Text1->text(), QStringLiteral("12.3"));
    // Showing an angle sets the arrows from code; if that were passed on, the owner would get its
    // own angle back, rounded to a tenth.
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_TRUE(AngleChangeEnabled);

    // One value above the limit, one below zero and one that is no number; each leaves the arrows
    // at 123. The limit itself, 45, is accepted further down.
    for (const char *refused : {"45.1", "-3", "abc"}) {
        SCOPED_TRACE(refused);
        box->Text1->setText(QLatin1String(refused));
        box->AngleEntered();
        EXPECT_EQ(box->UpDown1->value(), 123);
    }
    box->Text1->setText(QStringLiteral("45"));
    box->AngleEntered();
    EXPECT_EQ(box->UpDown1->value(), 450);
    // cos 45 degrees is 0.7071. The calls were last cleared before ShowBearing, so the exact list
    // also shows that the refused entries reached the owner with nothing.
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("SetBearTeta 3 0.7071"), QStringLiteral("Desenare 0"),
                                         QStringLiteral("RefreshListe")}));
}

// The arrows of the contact angle and of the counts carry no text of their
// own: the values are read in the boxes beside them. A click on the angle's
// up arrow steps it by 0.1 degree.
TEST_F(Toolbox, TheArrowsOfTheAngleAndTheCountsHaveNoTextOfTheirOwn)
{
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    box->NodeClick(node(QStringLiteral("D22")));
    box->ShowBearing(12.34f, QStringLiteral("SKF - 6205"));
    const std::pair<QSpinBox *, QLineEdit *> pairs[] = {
        {box->UpDown1, box->Text1}, {box->UpDown2, box->Text2}, {box->UpDown3, box->Text3}};
    for (const auto &[updown, text] : pairs) {
        ASSERT_TRUE(updown->isVisible());
        // A QSpinBox keeps its text in a child QLineEdit, which has to be hidden for the arrows to
        // stand alone.
        for (const QLineEdit *edit : updown->findChildren<QLineEdit *>())
            EXPECT_FALSE(edit->isVisible());
        EXPECT_LT(updown->width(), text->width());
        EXPECT_LE(updown->width(), 2 * updown->height());
    }
    QSpinBox *arrows = box->UpDown1;

    // The up arrow, as the user clicks it.
    QStyleOptionSpinBox option;
    // The option is filled by hand because initStyleOption of the spin box is protected. The style
    // then tells where the up arrow lies, so the click does not rest on a fixed position.
    option.initFrom(arrows);
    option.rect = arrows->rect();
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up = arrows->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, arrows);
    ASSERT_TRUE(arrows->rect().contains(up.center()));
    owner.calls.clear();
    QTest::mouseClick(arrows, Qt::LeftButton, Qt::NoModifier, up.center());
    EXPECT_EQ(arrows->value(), 124);
    ASSERT_FALSE(owner.calls.isEmpty());
    EXPECT_EQ(owner.calls.first(), QStringLiteral("SetBearTeta 3 0.9767")); // cos 12.4 degrees
}

TEST_F(Toolbox, SaveWritesTheOwnersBearingAndGivesTheAngleToEveryWindowOfThePoint)
{
    // Neither window is handed to the toolbox; Save has to find the one with the same point by
    // itself.
    frmSpectru samePoint(7);
    frmSpectru otherPoint(8);
    box->NodeClick(node(QStringLiteral("D22")));
    box->ShowBearing(0.0f, QString());
    owner.calls.clear();
    box->Save();
    // The bearing is written once, by the owner. The angle and the redraw then go to the owner and
    // to samePoint, and cos 0 gives 1.0000.
    EXPECT_EQ(owner.calls, (QStringList{QStringLiteral("SaveBearings"), QStringLiteral("SetBearTeta 3 1.0000"),
                                         QStringLiteral("Desenare 0")}));
    EXPECT_EQ(samePoint.calls, (QStringList{QStringLiteral("SetBearTeta 3 1.0000"), QStringLiteral("Desenare 0")}));
    EXPECT_TRUE(otherPoint.calls.isEmpty());
}

TEST_F(Toolbox, WithoutAnOwnerNothingIsCalledButCountsAreStored)
{
    // Replaces the provider after SetUp has filled the tree, so the tree is complete and only the
    // owner is absent.
    SetLastSpectrumWindowProvider([] { return nullptr; });
    box->NodeClick(node(QStringLiteral("D7")));
    box->UpDown2->setValue(3);
    box->Save();
    EXPECT_TRUE(owner.calls.isEmpty());
    EXPECT_EQ(GetSetting(QStringLiteral("Spectrum"), QStringLiteral("NoHarmBelt")), QStringLiteral("3"));
    box->EmptyTree();
    EXPECT_EQ(box->TreeView1->topLevelItemCount(), 0);
    EXPECT_EQ(box->ModeHeight(), 0);
}

// The caption and the counts in Arial 7.5, the contact angle in Arial 8.25
// bold, as the window is designed; the half points are kept.
TEST_F(Toolbox, TheSmallTextsKeepTheirHalfPointSizes)
{
    const struct
    {
        QWidget *widget;
        double points;
        bool bold;
    } cases[] = {{box->Label5, 7.5, false}, {box->Text2, 7.5, false}, {box->Text3, 7.5, false}, {box->Text1, 8.25, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        // pointSizeF is needed here, as pointSize returns a whole number and would lose the half
        // point. The family is the one asked for, so Arial need not be installed.
        EXPECT_DOUBLE_EQ(c.widget->font().pointSizeF(), c.points);
        EXPECT_EQ(c.widget->font().bold(), c.bold);
        EXPECT_EQ(c.widget->font().family(), QStringLiteral("Arial"));
    }
}
