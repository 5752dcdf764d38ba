/*
 * Drives the bearing library window while it is linked to a measuring point and checks what it
 * sends to the spectrum window. Tests prepare a point's bearings in the database, register a fake
 * spectrum window through the global provider, then link the library with UpDateListView. The fake
 * keeps each call as a line of text, so the tests compare row, maker, model, factors and turning
 * race in one string. The provider outlives a test and refers to the test's objects, so the tests
 * clear it at their end.
 */
#include "kinematics_fixture.h"
#include "library_fixture.h"

#include "common/ui/windowregistry.h"
#include "database/bearinglibrary.h"
#include "machine/kinematicsedit.h"
#include "machine/spectrumlink.h"
#include "machine/ui/frmbearinglibrary.h"
#include "toolbox_fakespectrum.h"

#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {
void writeLibrary()
{
    WriteBearingLibrary({{"SKF", "6205", 3.5, 5.5, 0.4, 2.5}, {"FAG", "NU206", 6, 8, 0.5, 3}});
}

class BearingLibraryLink : public KinematicsDatabase
{
protected:
    // The library and a point with FAG NU206 as bearing 1 and SKF 6205 as bearing 3.
    qint32 PointWithBearingsOneAndThree()
    {
        writeLibrary();
        const qint32 point = Point(machine);
        PointBearings b;
        EXPECT_TRUE(ReadPointBearings(db, point, b));
        ApplyLibraryBearing(b, 0, QStringLiteral("FAG"), QStringLiteral("NU206"), {6, 8, 0.5, 3}, true);
        ApplyLibraryBearing(b, 2, QStringLiteral("SKF"), QStringLiteral("6205"), {3.5, 5.5, 0.4, 2.5}, true);
        EXPECT_TRUE(SavePointBearings(db, point, b, 0));
        return point;
    }
    // `w` linked to `point`, shown, sending its choices to `spectrum`.
    void ShowLinked(frmBearingLibrary &w, qint32 point)
    {
        SetLastSpectrumWindowProvider([this] { return &spectrum; });
        w.UpDateListView(point);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    frmSpectru spectrum;
};
} // namespace

TEST_F(BearingLibraryLink, ALinkedLibraryListsThePointsBearingsAndSendsEveryChoiceToTheSpectrumWindow)
{
    const qint32 point = PointWithBearingsOneAndThree();

    // Hides the fixture's member of the same name. The provider refers to this local object, so it
    // is cleared before the test returns.
    frmSpectru spectrum;
    SetLastSpectrumWindowProvider([&spectrum] { return &spectrum; });
    frmBearingLibrary w;
    // Taken before linking, as the window grows when the list of the point's bearings is shown.
    const int narrow = w.width();
    w.UpDateListView(point);
    EXPECT_GT(w.width(), narrow);
    // All four places are listed, used or not; an empty one reads "- -".
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(0), QStringLiteral("- -"));
    EXPECT_EQ(w.SelectedBearingRow(), 1);
    EXPECT_EQ(w.Model(), QStringLiteral("NU206"));
    ASSERT_FALSE(spectrum.calls.isEmpty());
    // The numbers are BPFO, BPFI, FTF and BSF in the order the bearing was stored, after the row
    // number and names. This call came from linking alone, before any choice.
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("1 FAG NU206 6 8 0.5 3 inner"));

    spectrum.calls.clear();
    w.ChooseBearingRow(3);
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("3 SKF 6205 3.5 5.5 0.4 2.5 inner"));
    // Changing the race resends the whole bearing for row 3 with the same factors; only the last
    // word differs.
    w.TipRotire(false);
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("3 SKF 6205 3.5 5.5 0.4 2.5 outer"));
    w.SaveChoice();
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("SaveBearings"));
    SetLastSpectrumWindowProvider({});
}

// The arrow keys in the point's bearings choose rows as clicks do: the lists
// follow the row's bearing, and later picks go to that row.
TEST_F(BearingLibraryLink, TheArrowKeysInThePointsBearingsChooseTheRowsBearing)
{
    const qint32 point = PointWithBearingsOneAndThree();

    frmBearingLibrary w;
    ASSERT_NO_FATAL_FAILURE(ShowLinked(w, point));
    ASSERT_EQ(w.SelectedBearingRow(), 1);
    w.ListView1->setFocus();
    // Focus arrives through the event loop, so the test waits for it before sending keys.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ListView1->hasFocus(); }));
    // The first press lands on row 2, which has no bearing, and the second on row 3.
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    QTest::keyClick(w.ListView1, Qt::Key_Down);
    ASSERT_EQ(w.SelectedBearingRow(), 3);
    EXPECT_EQ(w.Manufacturer(), QStringLiteral("SKF"));
    EXPECT_EQ(w.Model(), QStringLiteral("6205"));
    // The highlighted entry in the model list must follow too, not just the value that Model
    // returns.
    EXPECT_EQ(w.DBList2->currentItem()->text(), QStringLiteral("6205"));
    ASSERT_FALSE(spectrum.calls.isEmpty());
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("3 SKF 6205 3.5 5.5 0.4 2.5 inner"));
    QTest::keyClick(w.ListView1, Qt::Key_Home);
    ASSERT_EQ(w.SelectedBearingRow(), 1);
    EXPECT_EQ(w.Model(), QStringLiteral("NU206"));
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("1 FAG NU206 6 8 0.5 3 inner"));
    SetLastSpectrumWindowProvider({});
}

// A bearing row without a bearing takes the model already shown by a click
// on that model, or the maker's first model by a click on the maker.
TEST_F(BearingLibraryLink, AClickOnTheChosenModelOrMakerSendsItForTheSelectedBearing)
{
    writeLibrary();
    const qint32 point = Point(machine);
    PointBearings b;
    ASSERT_TRUE(ReadPointBearings(db, point, b));
    ApplyLibraryBearing(b, 0, QStringLiteral("SKF"), QStringLiteral("6205"), {3.5, 5.5, 0.4, 2.5}, true);
    ASSERT_TRUE(SavePointBearings(db, point, b, 0));

    frmBearingLibrary w;
    ASSERT_NO_FATAL_FAILURE(ShowLinked(w, point));
    ASSERT_EQ(w.Model(), QStringLiteral("6205"));
    // Bearing 2 has none: its row keeps the maker and model shown.
    QTreeWidgetItem *second = w.ListView1->topLevelItem(1);
    ASSERT_NE(second, nullptr);
    // Item views take mouse events on their viewport, and visualItemRect is given in viewport
    // coordinates, so the click must go there and not to the widget itself.
    QTest::mouseClick(w.ListView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.ListView1->visualItemRect(second).center());
    ASSERT_EQ(w.SelectedBearingRow(), 2);
    auto click = [](QListWidget *list, const QString &text) {
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        // The entry must already be current: such a click changes no selection, so the window has
        // to react to the click itself to send anything.
        ASSERT_EQ(list->currentItem(), items.first()); // the one already chosen
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items.first()).center());
    };
    spectrum.calls.clear();
    ASSERT_NO_FATAL_FAILURE(click(w.DBList2, QStringLiteral("6205")));
    // Exactly one call: a click handled both as a click and as a selection change would send the
    // bearing twice.
    ASSERT_EQ(spectrum.calls.size(), 1);
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("2 SKF 6205 3.5 5.5 0.4 2.5 inner"));
    spectrum.calls.clear();
    // SKF has only the 6205 in this library, so its first model is the one already shown.
    ASSERT_NO_FATAL_FAILURE(click(w.DBList1, QStringLiteral("SKF")));
    ASSERT_EQ(spectrum.calls.size(), 1);
    EXPECT_EQ(spectrum.calls.last(), QStringLiteral("2 SKF 6205 3.5 5.5 0.4 2.5 inner"));
    SetLastSpectrumWindowProvider({});
}

TEST_F(BearingLibraryLink, UnlinkedOrAnotherKindOfWindowCallsNothingAndCancelReloadsTheLinkedWindow)
{
    writeLibrary();
    frmSpectru spectrum;
    QWidget other;
    {
        SetLastSpectrumWindowProvider([&spectrum] { return &spectrum; });
        frmBearingLibrary w;
        const int narrow = w.width();
        // Point 0 means no link: the window keeps its width and sends nothing, although a spectrum
        // window is available.
        w.UpDateListView(0);
        EXPECT_EQ(w.width(), narrow);
        w.Manufacturer(QStringLiteral("FAG"));
        w.SaveChoice();
        EXPECT_TRUE(spectrum.calls.isEmpty());
    }
    {
        // The provider set in the block above is still in force, so this linked window reaches the
        // same `spectrum`.
        frmBearingLibrary w;
        w.UpDateListView(Point(machine));
        w.CancelChoice();
        EXPECT_EQ(spectrum.calls.last(), QStringLiteral("RefreshAgain"));
        // After a cancel, Manufacturer returns this marker in place of a maker's name, so a caller
        // can tell a cancel from a choice.
        EXPECT_EQ(w.Manufacturer(), QStringLiteral("CaNcEl"));
    }
    {
        // Drops the calls of the previous block; otherwise its RefreshAgain would fail the check
        // for an empty list.
        spectrum.calls.clear();
        SetLastSpectrumWindowProvider([&other] { return &other; });
        frmBearingLibrary w;
        w.UpDateListView(Point(machine, QStringLiteral("P2")));
        w.SaveChoice();
        EXPECT_TRUE(spectrum.calls.isEmpty());
    }
    // The provider still refers to the local `other`, which is destroyed when the test returns.
    SetLastSpectrumWindowProvider({});
}

