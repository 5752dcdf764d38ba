// The bearings of a spectrum window's point through the tool windows: the
// toolbox's contact angle and save, and picks in the linked bearing library.

#include "toolbox_link_fixture.h"

#include "database/bearinglibrary.h"
#include "machine/ui/frmbearinglibrary.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

using namespace spectrumtest;

namespace {

using ToolboxLinkBearings = BearingWindow;

// Reads from the database and not from a window, so a test can tell a saved change from one that
// is only displayed. Index 0 is bearing 1.
PointBearings Stored(Fixture &f)
{
    PointBearings b;
    EXPECT_TRUE(ReadPointBearings(f.Db(), f.pointP1.toInt(), b));
    return b;
}

} // namespace

TEST_F(ToolboxLinkBearings, AnAngleChangeRecomputesTheOwnerAndSaveUpdatesEveryWindowOfThePoint)
{
    // Shown last, so this window becomes the one the toolbox works on; the fixture's own window is
    // the other one of the same point.
    frmSpectru *second = ShowWindow(SpectrumPlotKind::Spectrum, f.AddSpectrum(f.dirV, false));
    ASSERT_EQ(LastSpectrumWindow(), second);
    frmEditAngle *box = frmEditAngle::Instance();
    box->NodeClick(Node(QStringLiteral("D13")));
    ASSERT_EQ(box->ToolboxBearing(), 1);

    // The control counts tenths of a degree.
    box->UpDown1->setValue(150); // 15.0 degrees
    // 0.2 times cos 15° is 0.1932. The outer race factor 2.5 x (1 - 0.1932) is 2.0170, or about
    // 50.43 Hz at 25 Hz; at angle 0 it is 2.0, which gives the 50 Hz the other window still shows.
    const double rc = 0.2 * std::cos(15.0 * 3.14159265358 / 180.0);
    const float bpfo = float(25.0 * 2.5 * (1.0 - rc));
    EXPECT_NEAR(second->Drawing().DefectTable.at(13).Frequency, bpfo, 1e-3);
    EXPECT_FLOAT_EQ(EntryFrequency(13), 50.0f); // the other window waits for the save
    EXPECT_EQ(box->Text1->text(), QStringLiteral("15.0"));
    // The change lives in the owner window alone until the save, so the stored coefficient keeps
    // its old value.
    EXPECT_NEAR(Stored(f)[0].CoefBPFO, 2.0, 1e-6);

    box->cmdSave->click();
    EXPECT_NEAR(Stored(f)[0].CoefBPFO, 2.5 * (1.0 - rc), 1e-5);
    EXPECT_NEAR(Stored(f)[0].StoredFTF, (1.0 - rc) / 2.0, 1e-5);
    EXPECT_NEAR(EntryFrequency(13), bpfo, 1e-3);
    // Entry 16 is the cage frequency of the same bearing, about 10.09 Hz; it depends on the angle
    // too and must be refreshed with entry 13.
    EXPECT_NEAR(EntryFrequency(16), float(25.0 * (1.0 - rc) / 2.0), 1e-3);
}

TEST_F(ToolboxLinkBearings, AfterLibraryPicksForTwoPlacesSaveWritesThePlacePickedLast)
{
    ASSERT_TRUE(BearingLibrary::Create(BearingLibrary::DefaultPath()));
    {
        // Lives only in this block, so it is gone before the form is built and works with the same
        // library.
        BearingLibrary lib;
        ASSERT_EQ(lib.Open(), BearingLibraryOpen::Opened);
        ManufacturerRecord skf, fag;
        skf.MANUFACTUR = QStringLiteral("SKF");
        fag.MANUFACTUR = QStringLiteral("FAG");
        // Fills in the ID of the record, which AddBearingModel needs below; the manufacturers
        // therefore have to be added first.
        lib.AddManufacturer(skf.MANUFACTUR, &skf.ManufactID);
        lib.AddManufacturer(fag.MANUFACTUR, &fag.ManufactID);
        lib.AddBearingModel(skf, QStringLiteral("6205"), 2.0, 3.0, 0.4, 2.4);
        lib.AddBearingModel(fag, QStringLiteral("NU206"), 3.6, 5.4, 0.4, 2.4);
    }
    frmBearingLibrary library;
    library.UpDateListView(f.pointP1.toInt());
    ASSERT_EQ(library.SelectedBearingRow(), 1);

    // A pick goes place, manufacturer, model. It changes the window's bearing for that place at
    // once, without writing to the database.
    library.ChooseBearingRow(3);
    library.Manufacturer(QStringLiteral("FAG"));
    library.Model(QStringLiteral("NU206"));
    EXPECT_EQ(w->SelectedBearing(), 3);
    EXPECT_EQ(w->BearProducer(), QStringLiteral("FAG"));
    // r = 0.2, c = 1, 9 elements: BPFO 3.6 at 25 Hz; FTF follows the geometry.
    EXPECT_NEAR(EntryFrequency(21), 90.0f, 1e-3);
    EXPECT_NEAR(EntryFrequency(24), 10.0f, 1e-3);

    // Moving to place 2 leaves the pick for place 3 pending in the window; the save does not
    // collect it.
    library.ChooseBearingRow(2);
    library.Manufacturer(QStringLiteral("SKF"));
    library.Model(QStringLiteral("6205"));
    EXPECT_EQ(w->SelectedBearing(), 2);
    // Nothing is written before the save.
    EXPECT_EQ(Stored(f)[2].BearType.trimmed(), QStringLiteral("-"));

    library.SaveChoice();
    // Places count from 1 and the array from 0: b[1] is the place picked last, b[2] the earlier
    // pick.
    const PointBearings b = Stored(f);
    EXPECT_EQ(b[0].BearType, QStringLiteral("6205"));
    EXPECT_EQ(b[1].BearProducer, QStringLiteral("SKF"));
    EXPECT_EQ(b[1].BearType, QStringLiteral("6205"));
    EXPECT_NEAR(b[1].CoefBPFO, 2.0, 1e-5);
    // The first pick (place 3) is not written: only the selected place is.
    EXPECT_EQ(b[2].BearProducer.trimmed(), QStringLiteral("-"));
    EXPECT_EQ(b[2].BearType.trimmed(), QStringLiteral("-"));
    EXPECT_EQ(b[3].BearType.trimmed(), QStringLiteral("-"));
}

TEST_F(ToolboxLinkBearings, UpdateWritesOnlyTheBearingChosenInTheToolbox)
{
    PointBearings stored = Stored(f);
    // Gives place 3 the geometry of bearing 1 under another type name, so both start from the same
    // coefficients and only their angles tell them apart.
    stored[2] = stored[0];
    stored[2].BearType = QStringLiteral("6305");
    ASSERT_TRUE(SavePointBearings(f.Db(), f.pointP1.toInt(), stored, 3));
    // The window holds its own copy of the bearings and sees the new place only after this reload.
    w->RefreshAgain();

    frmEditAngle *box = frmEditAngle::Instance();
    box->NodeClick(Node(QStringLiteral("D13")));
    ASSERT_EQ(box->ToolboxBearing(), 1);
    box->UpDown1->setValue(150); // bearing 1 at 15.0 degrees, in the window only
    const double rc1 = 0.2 * std::cos(15.0 * 3.14159265358 / 180.0);
    EXPECT_NEAR(EntryFrequency(13), float(25.0 * 2.5 * (1.0 - rc1)), 1e-3);

    // Choosing an entry of bearing 3 moves the selection in the toolbox and in the window, and
    // with it the target of the save.
    box->NodeClick(Node(QStringLiteral("D21")));
    ASSERT_EQ(box->ToolboxBearing(), 3);
    ASSERT_EQ(w->SelectedBearing(), 3);
    box->UpDown1->setValue(200); // bearing 3 at 20.0 degrees
    box->cmdSave->click();

    // 0.2 times cos 20° is 0.1879, so the factor becomes 2.0302, clearly apart from the 2.0170 of
    // bearing 1 within the tolerance of 1e-5.
    const double rc3 = 0.2 * std::cos(20.0 * 3.14159265358 / 180.0);
    const PointBearings b = Stored(f);
    EXPECT_NEAR(b[0].CoefBPFO, 2.0, 1e-6); // bearing 1's change is not written
    EXPECT_NEAR(b[0].StoredFTF, 0.4, 1e-6);
    EXPECT_EQ(b[2].BearType, QStringLiteral("6305"));
    EXPECT_NEAR(b[2].CoefBPFO, 2.5 * (1.0 - rc3), 1e-5);
    EXPECT_NEAR(b[2].StoredFTF, (1.0 - rc3) / 2.0, 1e-5);
    // The window keeps bearing 1's change until it is reloaded.
    EXPECT_NEAR(EntryFrequency(13), float(25.0 * 2.5 * (1.0 - rc1)), 1e-3);
}

TEST_F(ToolboxLinkBearings, AReloadDiscardsUnsavedChanges)
{
    w->SetBearTeta(1, 0.5f);
    EXPECT_NE(EntryFrequency(13), 50.0f);
    w->SetBearTeta(0, 0.5f); // no bearing: nothing
    // Reads the stored bearings again, which replaces the changed angle and brings entry 13 back
    // to 50 Hz.
    w->RefreshAgain();
    EXPECT_FLOAT_EQ(EntryFrequency(13), 50.0f);
    // A save straight after the reload must write back the stored values; a leftover of the
    // dropped angle would show up in the coefficient below.
    ASSERT_TRUE(w->SaveBearings()); // writes the selected place only
    EXPECT_NEAR(Stored(f)[0].CoefBPFO, 2.0, 1e-6);
}
