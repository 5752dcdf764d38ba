/*
 * Checks the bearing editor, which converts between the factors BPFO, BPFI, FTF and BSF and the
 * dimensions ratio, element count and contact angle. One of the two groups is the input and the
 * other shows the result, and Option1 decides which. A test fills the boxes through the Editor
 * struct, runs Accept or cancels, and then reads the RetValue getters, where the name "CaNcEl"
 * means that nothing was accepted. Refusals go into a list instead of a message box, so a refused
 * Accept can be checked without blocking.
 */
#include "machine/ui/frmeditbearing.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct Editor
{
    Editor()
    {
        dlg.ShowRefusal = [this](const QString &text) { refusals << text; };
    }
    // Gives the factors in the order BPFO, BPFI, FTF, BSF used throughout these tests. The dialog
    // works out the dimensions from the setters alone, without having to be shown.
    void factors(double bpfo, double bpfi, double ftf, double bsf)
    {
        dlg.EditBPFI(bpfi);
        dlg.EditBPFO(bpfo);
        dlg.EditFTF(ftf);
        dlg.EditBSF(bsf);
    }
    // The mode is switched first, because in factor mode these boxes hold results and are
    // read-only. The values are passed as text so that an empty box or "0.2x" can be tried as
    // well.
    void dimensions(const char *ratio, const char *elements, const char *angle)
    {
        dlg.Option1[1]->click();
        dlg.Text2->setText(QString::fromLatin1(ratio));
        dlg.Text4->setText(QString::fromLatin1(elements));
        dlg.Text5->setText(QString::fromLatin1(angle));
    }
    // Reads several boxes at once, so that one failed comparison prints the whole group.
    QStringList texts(std::initializer_list<QLineEdit *> boxes) const
    {
        QStringList out;
        for (QLineEdit *b : boxes)
            out << b->text();
        return out;
    }
    frmEditBearing dlg;
    QStringList refusals;
};
} // namespace

TEST(frmEditBearing, FactorsGiveTheGeometryAndBack)
{
    Editor e;
    // These factors have an exact solution: 3.6 + 5.4 = 9 elements, 1 - 2 x 0.4 = 0.2 for ratio
    // times cosine, and (1 - 0.04) / (2 x 2.4) = 0.2 for the ratio, so the cosine is 1 and the
    // angle 0.
    e.factors(3.6, 5.4, 0.4, 2.4);
    EXPECT_EQ(e.texts({e.dlg.Text2, e.dlg.Text4, e.dlg.Text5}),
              QStringList({QStringLiteral("0.2000"), QStringLiteral("9.0000"), QStringLiteral("0.0000")}));
    EXPECT_TRUE(e.dlg.SketchShown());
    EXPECT_TRUE(e.dlg.Text2->isReadOnly());
    EXPECT_FALSE(e.dlg.Text6->isReadOnly());

    // Dimension mode, 10 elements at the 0 degrees on the screen.
    e.dlg.Option1[1]->click();
    EXPECT_FALSE(e.dlg.Text2->isReadOnly());
    EXPECT_TRUE(e.dlg.Text6->isReadOnly());
    // Editing a dimension updates the factors at once: 10 / 2 x (1 - 0.2) = 4 and 10 / 2 x (1 +
    // 0.2) = 6.
    e.dlg.Text4->setText(QStringLiteral("10"));
    EXPECT_EQ(e.dlg.Text6->text(), QStringLiteral("4.0000"));
    EXPECT_EQ(e.dlg.Text7->text(), QStringLiteral("6.0000"));

    // A factor box changed in dimension mode is not read back.
    e.dlg.Text6->setText(QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(e.dlg.WorkingFactors().BPFO, 4.0);
}

TEST(frmEditBearing, GeometryGivesTheFactors)
{
    Editor e;
    // At 15 degrees ratio times cosine is 0.19319. That gives 4.5 x 0.80681 = 3.6307 for BPFO,
    // 0.80681 / 2 = 0.4034 for FTF and (1 - 0.03732) / 0.4 = 2.4067 for BSF.
    e.dimensions("0.2", "9", "15");
    EXPECT_EQ(e.texts({e.dlg.Text6, e.dlg.Text7, e.dlg.Text8, e.dlg.Text9}),
              QStringList({QStringLiteral("3.6307"), QStringLiteral("5.3693"), QStringLiteral("0.4034"),
                           QStringLiteral("2.4067")}));
    e.dlg.EditString(QStringLiteral("6205"));
    e.dlg.show();
    e.dlg.Accept();
    EXPECT_TRUE(e.refusals.isEmpty());
    EXPECT_EQ(e.dlg.result(), QDialog::Accepted);
    EXPECT_EQ(e.dlg.RetValueName(), QStringLiteral("6205"));
    EXPECT_NEAR(e.dlg.RetValueBPFO(), 3.6307, 5e-5);
    EXPECT_NEAR(e.dlg.RetValueBSF(), 2.4067, 5e-5);
}

TEST(frmEditBearing, NewModelAndExactFactors)
{
    Editor e;
    // No bearing can be worked out from four zeros, so the dimension boxes stay empty and the
    // sketch is hidden, while the factor boxes still show the zeros.
    e.factors(0, 0, 0, 0);
    EXPECT_EQ(e.texts({e.dlg.Text2, e.dlg.Text4, e.dlg.Text5}), QStringList({QString(), QString(), QString()}));
    EXPECT_FALSE(e.dlg.SketchShown());
    EXPECT_EQ(e.dlg.Text6->text(), QStringLiteral("0.0000"));
    EXPECT_EQ(e.dlg.Text9->text(), QStringLiteral("0.0000"));

    Editor exact;
    // The box shows 3.1235, yet Accept must return 3.123456789. Opening and accepting a model
    // without touching its factors must not round them to the four decimals on the screen.
    exact.factors(3.123456789, 4.876543211, 0.39, 2.0);
    EXPECT_EQ(exact.dlg.Text6->text(), QStringLiteral("3.1235"));
    exact.dlg.EditString(QStringLiteral("X 1"));
    exact.dlg.show();
    // The blanks around the name come back unchanged, so the editor does not trim it.
    exact.dlg.Text1->setText(QStringLiteral(" X 1 "));
    exact.dlg.Accept();
    EXPECT_EQ(exact.dlg.RetValueName(), QStringLiteral(" X 1 "));
    EXPECT_DOUBLE_EQ(exact.dlg.RetValueBPFO(), 3.123456789);
    EXPECT_DOUBLE_EQ(exact.dlg.RetValueBPFI(), 4.876543211);
}

// OK takes the factors whatever bearing they describe (no range is checked);
// it refuses only factors that are no numbers, which a failed derivation from
// the dimensions leaves (d/D emptied or 0), and a box text that is no number.
TEST(frmEditBearing, OkTakesAnyFactorsButThoseOfAFailedDerivation)
{
    struct Case
    {
        const char *name;
        const char *ratio, *elements, *angle;
        bool accepted;
    } dimensionCases[] = {
        {"d/D emptied", "", "9", "0", false},
        {"d/D not a number", "0.2x", "9", "0", false},
        {"ball as wide as the pitch", "1", "9", "0", true},
        {"ball wider", "1.3", "9", "0", true},
        {"no rolling elements", "0.2", "0", "0", true},
        {"half a rolling element", "0.2", "0.5", "0", true},
        {"angle over 90", "0.2", "9", "91", true},
    };
    for (const Case &c : dimensionCases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.dlg.EditString(QStringLiteral("6205"));
        e.dlg.show();
        e.dimensions(c.ratio, c.elements, c.angle);
        // Copied before Accept, so that the returned values can be compared with what the dialog
        // held just before OK.
        const BearingFactors shown = e.dlg.WorkingFactors();
        e.dlg.Accept();
        // A refusal gives one message, keeps the dialog open and leaves the name as the cancel
        // mark, so a caller that checks the name takes over nothing.
        EXPECT_EQ(e.refusals.size(), c.accepted ? 0 : 1);
        EXPECT_EQ(e.dlg.RetValueName(), c.accepted ? QStringLiteral("6205") : QStringLiteral("CaNcEl"));
        EXPECT_EQ(e.dlg.isVisible(), !c.accepted);
        if (c.accepted) {
            EXPECT_DOUBLE_EQ(e.dlg.RetValueBPFO(), shown.BPFO);
            EXPECT_DOUBLE_EQ(e.dlg.RetValueBSF(), shown.BSF);
        }
    }
    struct FactorCase
    {
        const char *name;
        // These go in as factors and must come back exactly, even when no sensible dimensions
        // belong to them. In the last case (1 - 0.04) / (2 x 0.4) = 1.2 would be a ball wider than
        // the pitch circle.
        double bpfo, bpfi, ftf, bsf;
    } factorCases[] = {
        {"all zero (new model)", 0, 0, 0, 0},
        {"no cage factor", 3.6, 5.4, 0, 2.4},
        {"outer above inner: angle over 90", 5.4, 3.6, 0.6, 2.4},
        {"BSF too small for the ratio", 3.6, 5.4, 0.4, 0.4},
    };
    for (const FactorCase &c : factorCases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.factors(c.bpfo, c.bpfi, c.ftf, c.bsf);
        e.dlg.EditString(QStringLiteral("X"));
        e.dlg.show();
        e.dlg.Accept();
        EXPECT_TRUE(e.refusals.isEmpty());
        EXPECT_EQ(e.dlg.RetValueName(), QStringLiteral("X"));
        EXPECT_DOUBLE_EQ(e.dlg.RetValueBPFO(), c.bpfo);
        EXPECT_DOUBLE_EQ(e.dlg.RetValueBPFI(), c.bpfi);
        EXPECT_DOUBLE_EQ(e.dlg.RetValueFTF(), c.ftf);
        EXPECT_DOUBLE_EQ(e.dlg.RetValueBSF(), c.bsf);
    }
    // A factor box with a text that is no number: refused, the text selected.
    Editor e;
    e.factors(3.6, 5.4, 0.4, 2.4);
    e.dlg.show();
    // Text8 is the FTF box and the dialog is still in factor mode, so its text is input. Selecting
    // the refused text lets the user type over it.
    e.dlg.Text8->setText(QStringLiteral("abc"));
    e.dlg.Accept();
    EXPECT_EQ(e.refusals.size(), 1);
    EXPECT_EQ(e.dlg.Text8->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(e.dlg.RetValueName(), QStringLiteral("CaNcEl"));
    // An emptied factor box counts as 0.
    e.dlg.Text8->clear();
    e.dlg.Accept();
    EXPECT_EQ(e.refusals.size(), 1);
    EXPECT_EQ(e.dlg.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(e.dlg.RetValueFTF(), 0.0);
    EXPECT_DOUBLE_EQ(e.dlg.RetValueBPFO(), 3.6);
}

TEST(frmEditBearing, CaptionAndCancel)
{
    Editor e;
    e.dlg.CapName(QStringLiteral("New bearing"));
    e.dlg.EditString(QString());
    e.dlg.show();
    EXPECT_EQ(e.dlg.windowTitle(), QStringLiteral("New bearing"));
    // Hiding first makes the next show() a real one, after which the title must be the new caption
    // followed by the name. A caption of blanks falls back to a default text.
    e.dlg.hide();
    e.dlg.CapName(QStringLiteral("Edit bearing:"));
    e.dlg.EditString(QStringLiteral("6205"));
    e.dlg.show();
    EXPECT_EQ(e.dlg.windowTitle(), QStringLiteral("Edit bearing:6205"));
    EXPECT_EQ(e.dlg.Text1->text(), QStringLiteral("6205"));
    e.dlg.hide();
    e.dlg.CapName(QStringLiteral("  "));
    e.dlg.show();
    EXPECT_EQ(e.dlg.windowTitle(), QStringLiteral("Enter new name for: 6205"));

    e.factors(3.6, 5.4, 0.4, 2.4);
    // Text typed before Esc must not leak into the result: the name getter gives the cancel mark
    // and not "typed".
    e.dlg.Text1->setText(QStringLiteral("typed"));
    QTest::keyClick(&e.dlg, Qt::Key_Escape);
    EXPECT_EQ(e.dlg.RetValueName(), QStringLiteral("CaNcEl"));
    EXPECT_FALSE(e.dlg.isVisible());
}

TEST(frmEditBearing, NumberBoxesTakeOnlyNumbers)
{
    Editor e;
    e.dlg.show();
    // Text4 can be typed into only in dimension mode. Of the five keys the letters and the minus
    // sign are dropped, which leaves 12.
    e.dlg.Option1[1]->click();
    e.dlg.Text4->clear();
    QTest::keyClicks(e.dlg.Text4, QStringLiteral("1a2-x"));
    EXPECT_EQ(e.dlg.Text4->text(), QStringLiteral("12"));
    // The name box takes any text.
    QTest::keyClicks(e.dlg.Text1, QStringLiteral("6205-2RS"));
    EXPECT_EQ(e.dlg.Text1->text(), QStringLiteral("6205-2RS"));
}

// Esc typed into a number box reaches the dialog's cancel button; Enter there
// only beeps and leaves the dialog open.
TEST(frmEditBearing, EscInANumberBoxCancelsEnterDoesNot)
{
    Editor e;
    e.dlg.EditString(QStringLiteral("6205"));
    e.dlg.show();
    e.dlg.Option1[1]->click();
    e.dlg.Text4->setFocus();
    QTest::keyClick(e.dlg.Text4, Qt::Key_Return);
    // Both checks are needed, because a refused Accept would also leave the dialog open. The empty
    // refusal list shows that Enter did not run Accept at all.
    EXPECT_TRUE(e.dlg.isVisible());
    EXPECT_TRUE(e.refusals.isEmpty());
    QTest::keyClick(e.dlg.Text4, Qt::Key_Escape);
    EXPECT_FALSE(e.dlg.isVisible());
    EXPECT_EQ(e.dlg.result(), QDialog::Rejected);
    EXPECT_EQ(e.dlg.RetValueName(), QStringLiteral("CaNcEl"));
}

// The name box selects its whole text each time it is entered, not only when
// the dialog opens.
TEST(frmEditBearing, TheNameBoxSelectsItsTextWhenEntered)
{
    Editor e;
    e.factors(3.6, 5.4, 0.4, 2.4);
    e.dlg.EditString(QStringLiteral("6205"));
    e.dlg.show();
    e.dlg.activateWindow();
    // Keyboard focus needs an active window, so the test waits for that before looking at which
    // box has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e.dlg));
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.dlg.Text1->hasFocus(); }));
    QTest::mouseClick(e.dlg.Text6, Qt::LeftButton, Qt::NoModifier, e.dlg.Text6->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return e.dlg.Text6->hasFocus(); }));
    // The selection has to be gone in between, otherwise the final check could pass on what was
    // selected when the dialog opened.
    EXPECT_TRUE(e.dlg.Text1->selectedText().isEmpty());
    QTest::mouseClick(e.dlg.Text1, Qt::LeftButton, Qt::NoModifier, e.dlg.Text1->rect().center());
    // A click in a line edit normally places the cursor and drops the selection. The selection
    // made on entering must therefore survive the click, and the test polls for it since it may
    // arrive a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return e.dlg.Text1->selectedText() == QStringLiteral("6205"); }));
}
