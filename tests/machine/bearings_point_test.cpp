/*
 * Takes the shaft speed dialog through picking, clearing, saving and cancelling the bearings of a
 * measuring point. Its ShowLibrary callback replaces the user's visit to the library window, so a
 * Picker can choose or cancel in code. Picks stay in the dialog until OK writes them, and the
 * tests confirm this by reopening the dialog or reading the point back from the database.
 */
#include "kinematics_fixture.h"
#include "library_fixture.h"

#include "database/bearinglibrary.h"
#include "machine/kinematicsedit.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmshaftspeed.h"

#include <QLabel>
#include <QRadioButton>
#include <QTreeWidget>

namespace {
using PointBearingsDialog = KinematicsDatabase;

void writePointLibrary()
{
    WriteBearingLibrary({{"SKF", "6205", 3.5848, 5.4152, 0.39828, 2.35675},
                         {"SKF", "6309", 3.0, 5.0, 0.375, 2.0},
                         {"FAG", "NU206", 5.8, 8.2, 0.41, 3.1}});
}

// Picks `manufacturer` / `model` in the library as the user would and saves;
// an empty manufacturer cancels.
struct Picker
{
    QString manufacturer, model;
    bool outerRace = false;
    // Follows the user's order: maker, then model, then the race if it is the outer one, and
    // saving last.
    void operator()(frmBearingLibrary &library) const
    {
        if (manufacturer.isEmpty()) {
            library.CancelChoice();
            return;
        }
        library.Manufacturer(manufacturer);
        library.Model(model);
        if (outerRace)
            library.TipRotire(false);
        library.SaveChoice();
    }
};

// Column 1 holds maker and model as one text, and empty places are included, so list index 0 is
// place 1.
QStringList rows(const frmShaftSpeed &d)
{
    QStringList out;
    for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
        out << d.ListView1->topLevelItem(i)->text(1);
    return out;
}
} // namespace

TEST_F(PointBearingsDialog, LibraryPicksInTwoPlacesAreAllSavedAndSeenOnReopening)
{
    writePointLibrary();
    // Sets the speed to 5 turns per second; with the point's ratio of 1.0 the dialog shows 5.00,
    // and 300 once switched to turns per minute.
    SetKinematics([](MachineKinematicsRecord &r) { r.ValueRPM = 5; });
    const qint32 point = SpeedPoint(QStringLiteral("P1"), 1.0f);
    // Fixes the stored unit before Form_Load reads it, so the first speed shown does not depend on
    // an earlier choice.
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("CPM"), QStringLiteral("0"));
    {
        frmShaftSpeed d;
        d.PointID(point);
        d.Form_Load();
        EXPECT_EQ(d.Label17->text(), QStringLiteral("5.00"));
        EXPECT_EQ(rows(d), QStringList(4, QStringLiteral("- -")));
        d.SelectRow(2);
        d.ShowLibrary = Picker{QStringLiteral("SKF"), QStringLiteral("6205")};
        d.ChooseFromLibrary();
        EXPECT_EQ(d.SelectedRow(), 2);
        EXPECT_EQ(d.Label5[0]->text(), QStringLiteral("3.5848"));
        // The frequency is factor times speed: 3.5848 × 5 = 17.924, shown with two decimals.
        EXPECT_EQ(d.Label12[0]->text(), QStringLiteral("17.92"));
        // The pick in place 2 must survive a move to another row and a second pick, as OK saves
        // both together.
        d.SelectRow(4);
        d.ShowLibrary = Picker{QStringLiteral("FAG"), QStringLiteral("NU206"), true};
        d.ChooseFromLibrary();
        EXPECT_EQ(d.Label16->text(), QStringLiteral("Rotating outer race"));
        d.Option1[0]->setChecked(true);
        EXPECT_EQ(d.Label17->text(), QStringLiteral("300"));
        d.OK();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    }
    frmShaftSpeed again;
    again.PointID(point);
    again.Form_Load();
    // A new dialog reads from the database, so this shows what OK stored and not what the first
    // dialog still held.
    EXPECT_EQ(rows(again), (QStringList{QStringLiteral("- -"), QStringLiteral("SKF 6205"), QStringLiteral("- -"),
                                        QStringLiteral("FAG NU206")}));
    const PointBearingRecord &b2 = again.Bearings()[1];
    EXPECT_FLOAT_EQ(float(b2.CoefBPFO), 3.5848f);
    EXPECT_TRUE(b2.BearInner);
    // The library has no ball count; it follows from BPFO + BPFI = 3.5848 + 5.4152 = 9.
    EXPECT_NEAR(b2.NosOfBalls, 9.0f, 0.01f);
    const PointBearingRecord &b4 = again.Bearings()[3];
    EXPECT_FALSE(b4.BearInner);
    EXPECT_FLOAT_EQ(float(b4.CoefBPFI), 8.2f);
    EXPECT_EQ(again.Option1[0]->isChecked(), true); // the unit choice outlasts the dialog
}

TEST_F(PointBearingsDialog, PickingAModelThePointHasReplacesItsPlaceAndCancelOrClearThenCancelChangeNothing)
{
    writePointLibrary();
    const qint32 point = SpeedPoint(QStringLiteral("P1"), 1.0f);
    PointBearings stored;
    ASSERT_TRUE(ReadPointBearings(db, point, stored));
    ApplyLibraryBearing(stored, 0, QStringLiteral("SKF"), QStringLiteral("6205"), {3.5848, 5.4152, 0.39828, 2.35675},
                        true);
    ASSERT_TRUE(SavePointBearings(db, point, stored, 0));

    frmShaftSpeed d;
    d.PointID(point);
    d.Form_Load();
    d.SelectRow(3);
    d.ShowLibrary = Picker{QStringLiteral("SKF"), QStringLiteral("6205")};
    d.ChooseFromLibrary();
    EXPECT_EQ(d.SelectedRow(), 1); // the point's own 6205, not a copy in place 3
    EXPECT_EQ(rows(d).at(2), QStringLiteral("- -"));
    // A default Picker has an empty maker and therefore cancels; place 1 must keep its bearing.
    d.ShowLibrary = Picker{};
    d.ChooseFromLibrary();
    EXPECT_EQ(rows(d).at(0), QStringLiteral("SKF 6205"));
    // Place 1 is still selected from the pick above, so that is the place cleared, in the dialog
    // only.
    d.Clear();
    EXPECT_EQ(rows(d).at(0), QStringLiteral("- -"));
    d.reject();
    PointBearings back;
    // Rejecting the dialog must leave the database as it was, so the 6205 is still there.
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    EXPECT_EQ(back[0].BearType, QStringLiteral("6205"));

    frmShaftSpeed clearing;
    clearing.PointID(point);
    clearing.Form_Load();
    // No row was selected here, so Clear works on place 1, the initial selection.
    clearing.Clear();
    clearing.OK();
    ASSERT_TRUE(ReadPointBearings(db, point, back));
    // A cleared place is saved with "-" as its maker, zero factors and the inner race turning, not
    // with its former values.
    EXPECT_EQ(back[0].BearProducer, QStringLiteral("-"));
    EXPECT_EQ(back[0].CoefBPFO, 0.0);
    EXPECT_TRUE(back[0].BearInner);
}

TEST_F(PointBearingsDialog, AMissingLibraryOrPointChangesNothingAndOkOnAMissingPointSaysSo)
{
    const qint32 point = SpeedPoint(QStringLiteral("P1"), 1.0f);
    frmShaftSpeed d;
    d.PointID(point);
    d.Form_Load();
    // Proves that the callback ran; without it the check inside could be skipped unnoticed. No
    // library was written in this test, yet the window is still offered and reports the missing
    // file itself.
    bool shown = false;
    d.ShowLibrary = [&shown](frmBearingLibrary &library) {
        shown = true;
        EXPECT_TRUE(library.MissingFile());
    };
    d.ChooseFromLibrary();
    EXPECT_TRUE(shown);
    EXPECT_EQ(rows(d).at(0), QStringLiteral("- -"));

    frmShaftSpeed missing;
    missing.ShowError = [this](const QString &text, const QString &) { errors << text; };
    // An id that no point has: loading gives a speed of 0 without an error, and only OK reports
    // the problem, once, and does not accept the dialog.
    missing.PointID(point + 50);
    missing.Form_Load();
    EXPECT_EQ(missing.ShaftSpeed(), 0.0f);
    missing.OK();
    EXPECT_NE(missing.result(), QDialog::Accepted);
    EXPECT_EQ(errors.size(), 1);
}
