/*
 * Tests the three naming dialogs for items, points and directions, both by calling their handlers
 * directly and by sending keys and clicks to a shown dialog. Each dialog is given EditString
 * before it is loaded or shown, and leaves its result in public fields for the caller to read
 * afterwards. Cancelling is reported as the text CaNcEl in the result field, and a blank name
 * gives the same result. The same dialog object can be used repeatedly, because each showing
 * resets its options and result.
 */
#include "common/programsettings.h"
#include "common/ui/frmEditItem.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Shows `dialog` modally and lets `act` work on it once it is up.
template <typename Dialog>
void RunModal(Dialog &dialog, std::function<void(Dialog &)> act)
{
    // Queued before exec, which blocks until the dialog closes; the timer then fires inside the
    // dialog's event loop. act has to close the dialog, or exec never returns.
    QTimer::singleShot(0, [&dialog, act] { act(dialog); });
    dialog.exec();
}
} // namespace

TEST(EditItem, OkGivesTheTypedNameOrTheCancelTextForBlanks)
{
    struct Case
    {
        QString typed;
        QString result;
    };
    // Only a name made of nothing but blanks becomes the cancel text. Other names are returned
    // untrimmed, and the lower-case "cancel" is a name like any other.
    const Case cases[] = {
        {QString(), QStringLiteral("CaNcEl")},
        {QStringLiteral("   "), QStringLiteral("CaNcEl")},
        {QStringLiteral(" Pump 1 "), QStringLiteral(" Pump 1 ")},
        {QStringLiteral("O'Neil"), QStringLiteral("O'Neil")},
        {QStringLiteral("CaNcEl"), QStringLiteral("CaNcEl")},
        {QStringLiteral("cancel"), QStringLiteral("cancel")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        frmEditItem dialog;
        dialog.EditString = QStringLiteral("Old");
        // The dialog is never shown here, so the load and activate steps that come with showing
        // are called by hand, in that order.
        dialog.Form_Load();
        dialog.Form_Activate();
        EXPECT_EQ(dialog.Text1->text(), QStringLiteral("Old"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Enter new name for : Old"));
        dialog.Text1->setText(c.typed);
        dialog.Command1_Click();
        EXPECT_EQ(dialog.RetValue, c.result);
    }
}

TEST(EditItem, EnterIsOkAndEscapeOrCloseIsCancel)
{
    frmEditItem dialog;
    dialog.EditString = QString();
    RunModal<frmEditItem>(dialog, [](frmEditItem &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Enter new name for : "));
        EXPECT_TRUE(d.Text1->hasSelectedText() || d.Text1->text().isEmpty());
        QTest::keyClicks(d.Text1, QStringLiteral("Typed"));
        // Return is pressed in the text field, not on the button, so this checks that OK is the
        // dialog's default.
        QTest::keyClick(d.Text1, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.RetValue, QStringLiteral("Typed"));

    // Every showing starts from the cancel text again.
    dialog.EditString = QStringLiteral("Kept");
    RunModal<frmEditItem>(dialog, [](frmEditItem &d) {
        // The field held "Typed" after the previous run, so the showing itself must have reset it.
        EXPECT_EQ(d.RetValue, QStringLiteral("CaNcEl"));
        QTest::keyClick(d.Text1, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.RetValue, QStringLiteral("CaNcEl"));

    RunModal<frmEditItem>(dialog, [](frmEditItem &d) { d.close(); });
    EXPECT_EQ(dialog.RetValue, QStringLiteral("CaNcEl"));
    // Names longer than the 255 characters of a name column cannot be typed.
    EXPECT_EQ(dialog.Text1->maxLength(), 255);
}

TEST(EditItemPoint, KindFollowsTheOptionAlsoOnCancel)
{
    frmEditItemPoint dialog;
    dialog.EditString = QStringLiteral("NewPoint");
    dialog.Form_Load();
    dialog.Form_Activate();
    EXPECT_EQ(dialog.TipPunct, 0);
    EXPECT_EQ(dialog.Option1[2]->text(), QStringLiteral("Temperature measurement"));
    dialog.Option1_Click(3);
    dialog.Command2_Click();
    // The kind is kept even though the dialog was cancelled. A caller has to look at RetValue
    // before it uses TipPunct.
    EXPECT_EQ(dialog.TipPunct, 3);
    EXPECT_EQ(dialog.RetValue, QStringLiteral("CaNcEl"));

    // Loading again drops the 3 left from the cancelled round and returns to option 0.
    dialog.Form_Load();
    dialog.Form_Activate();
    EXPECT_EQ(dialog.TipPunct, 0);
    EXPECT_TRUE(dialog.Option1[0]->isChecked());
    // A click on the real radio button, where the first round called the handler, so the
    // connection between the two is covered too.
    dialog.Option1[2]->click();
    dialog.Command1_Click();
    EXPECT_EQ(dialog.TipPunct, 2);
    EXPECT_EQ(dialog.RetValue, QStringLiteral("NewPoint"));
}

TEST(EditItemDirection, TriaxialOptionUsesTheDefaultNamesAndNeedsAllThree)
{
    // The names offered for a triaxial group come from the program settings, so they are set
    // before the dialog uses them.
    ProgramSettings.HierarchyNames.DirectionX = QStringLiteral("DirX");
    ProgramSettings.HierarchyNames.DirectionY = QStringLiteral("DirY");
    ProgramSettings.HierarchyNames.DirectionZ = QStringLiteral("DirZ");
    frmEditItemDirection dialog;
    dialog.EditString = QStringLiteral("Offered");
    dialog.show();
    EXPECT_FALSE(dialog.Text1[1]->isVisible());
    EXPECT_FALSE(dialog.Label1->isVisible());
    dialog.Text1[0]->setText(QStringLiteral("Typed"));
    dialog.Option1_Click(1);
    EXPECT_EQ(dialog.TipDirectie, 1);
    EXPECT_EQ(dialog.Text1[0]->text(), QStringLiteral("DirX"));
    EXPECT_TRUE(dialog.Text1[2]->isVisible());
    EXPECT_TRUE(dialog.Label1->isVisible());
    // Back to single-axis: the offered name, not the typed one.
    dialog.Option1_Click(0);
    // Switching the option refills the first field, so "Typed" is lost in both directions.
    EXPECT_EQ(dialog.Text1[0]->text(), QStringLiteral("Offered"));
    EXPECT_FALSE(dialog.Text1[1]->isVisible());

    // A triaxial OK with a blank Z: a cancel, and Y and Z are not written.
    dialog.Option1_Click(1);
    // Marker texts, which show whether OK wrote to these fields at all.
    dialog.RetValueY = QStringLiteral("untouched");
    dialog.RetValueZ = QStringLiteral("untouched");
    dialog.Text1[2]->setText(QStringLiteral("  "));
    dialog.Command1_Click();
    EXPECT_EQ(dialog.RetValueX, QStringLiteral("CaNcEl"));
    EXPECT_EQ(dialog.RetValueY, QStringLiteral("untouched"));

    // Showing the dialog again returns it to single-axis, so the triaxial option is chosen once
    // more and brings back the default names, including the Z that was blanked.
    dialog.show();
    dialog.Option1_Click(1);
    dialog.Command1_Click();
    EXPECT_EQ(dialog.RetValueX, QStringLiteral("DirX"));
    EXPECT_EQ(dialog.RetValueY, QStringLiteral("DirY"));
    EXPECT_EQ(dialog.RetValueZ, QStringLiteral("DirZ"));

    // A single-axis OK writes only X.
    dialog.show();
    dialog.Text1[0]->setText(QStringLiteral(" Axial "));
    dialog.Command1_Click();
    EXPECT_EQ(dialog.TipDirectie, 0);
    EXPECT_EQ(dialog.RetValueX, QStringLiteral(" Axial "));
    // Z still holds the value of the triaxial round. A caller may read Y and Z only when
    // TipDirectie is 1.
    EXPECT_EQ(dialog.RetValueZ, QStringLiteral("DirZ"));
}

// The three dialogs open with a fixed border, as wide as their caption needs;
// the direction dialog's frame has room for the three names of a triaxial
// group, which the option shows.
TEST(EditItem, TheDialogsOpenWithAFixedBorder)
{
    const QString longName = QStringLiteral("A rather long name of a machine in the boiler house");
    frmEditItem item;
    frmEditItemPoint point;
    frmEditItemDirection direction;
    // Each dialog is paired with the address of its own EditString, so one loop can set the name
    // and show the dialog for all three.
    const std::pair<QDialog *, QString *> dialogs[] = {
        {&item, &item.EditString}, {&point, &point.EditString}, {&direction, &direction.EditString}};
    for (const auto &[dialog, editString] : dialogs) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        for (const QString &name : {QStringLiteral("Old"), QStringLiteral("Cooling Water Pump P-101"), longName}) {
            *editString = name;
            dialog->show();
            // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
            // They must be set anew at each showing, as the width follows the caption.
            EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
            EXPECT_EQ(dialog->size(), dialog->minimumSize());
            // (Its title as the window manager draws it: WindowFrames.TitlesShowWhole* of the app's tests.)
            dialog->hide();
        }
    }
    direction.EditString = QStringLiteral("Offered");
    direction.show();
    const QSize opened = direction.size();
    // Choosing triaxial reveals two more name fields. The dialog may not grow for them, so the
    // room must have been there from the start.
    direction.Option1[1]->click();
    QApplication::processEvents();
    EXPECT_EQ(direction.size(), opened);
    for (QLineEdit *box : direction.Text1) {
        EXPECT_TRUE(box->isVisible());
        // A field squeezed below its minimum height would cut off its text, even though it counts
        // as visible.
        EXPECT_GE(box->height(), box->minimumSizeHint().height());
        EXPECT_TRUE(direction.rect().contains(box->geometry()));
    }
    EXPECT_TRUE(direction.rect().contains(direction.Command1->geometry()));
}
