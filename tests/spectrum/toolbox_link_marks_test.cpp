// The defect-frequency toolbox on a real spectrum window: the window fills the
// tree and the bearing frame, a ticked node switches its marks on the plot,
// the sideband base reaches the defect table.

#include "toolbox_link_fixture.h"

#include "machine/defecttoolbox.h"
#include "common/plotcanvas.h"
#include "common/ui/picturebox.h"
#include "machine/spectrumlink.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using namespace spectrumtest;

namespace {

using ToolboxLinkMarks = BearingWindow;

// Pixels of the bearing-mark colour in the picture columns around frequency f.
int BearingPixelsAt(const frmSpectru &w, float f)
{
    const QImage &image = w.picSpectru()->image();
    const QColor colour = OleColorToQColor(w.ColorBearing());
    const int x = int(std::lround(w.GetX_SP(f) / 15.0));
    int count = 0;
    for (int c = std::max(0, x - 1); c <= std::min(image.width() - 1, x + 1); ++c) {
        for (int r = 0; r < image.height(); ++r) {
            if (image.pixelColor(c, r) == colour)
                ++count;
        }
    }
    return count;
}

} // namespace

TEST_F(ToolboxLinkMarks, TheWindowFillsTheToolboxAndBecomesItsOwner)
{
    frmEditAngle *box = frmEditAngle::Instance(false);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());
    // The hidden toolbox is filled when it is shown.
    box->show();
    EXPECT_EQ(LastSpectrumWindow(), w);
    EXPECT_EQ(LastSpectrumWindowObject(), w);
    EXPECT_EQ(box->Label5->text(), w->windowTitle());
    ASSERT_NE(Node(QStringLiteral("BEAR")), nullptr);
    for (const char *key : {"D13", "D14", "D15", "D16"}) {
        SCOPED_TRACE(key);
        QTreeWidgetItem *n = Node(QLatin1String(key));
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->parent(), Node(QStringLiteral("BEAR")));
        EXPECT_EQ(n->checkState(0), Qt::Unchecked);
    }
    EXPECT_TRUE(Node(QStringLiteral("D14"))->text(0).endsWith(QStringLiteral("= 75.0000 Hz")));
    // The selected bearing 1 in the bearing frame: c = 1 is a contact angle of 0.
    EXPECT_EQ(w->SelectedBearing(), 1);
    EXPECT_EQ(box->lblBearName->text(), QStringLiteral("SKF - 6205"));
    EXPECT_EQ(box->UpDown1->value(), 0);
    EXPECT_DOUBLE_EQ(w->BPFI(), 3.0);

    // A window without a measurement empties the tree and still takes the toolbox.
    frmSpectru *empty = ShowWindow(SpectrumPlotKind::Spectrum, 0);
    EXPECT_EQ(LastSpectrumWindow(), empty);
    EXPECT_EQ(box->TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(box->Label5->text().isEmpty());
    EXPECT_EQ(box->ModeHeight(), 0);
}

TEST_F(ToolboxLinkMarks, ATickedBearingEntryIsMarkedAtItsFrequencyAndHarmonicUntilUnticked)
{
    // A new window has every mark off.
    EXPECT_EQ(w->DefectCursorType(), QString(256, QLatin1Char('0')));
    EXPECT_FLOAT_EQ(EntryFrequency(14), 75.0f);
    EXPECT_EQ(BearingPixelsAt(*w, 75.0f), 0);
    EXPECT_EQ(BearingPixelsAt(*w, 150.0f), 0);

    QTreeWidgetItem *bpfi = Node(QStringLiteral("D14"));
    ASSERT_NE(bpfi, nullptr);
    bpfi->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(w->GetBitFromDefectCursor(14 + 6));
    EXPECT_FALSE(w->GetBitFromDefectCursor(5));
    EXPECT_GT(BearingPixelsAt(*w, 75.0f), 20);
    EXPECT_GT(BearingPixelsAt(*w, 150.0f), 20); // second harmonic (one harmonic by default)
    EXPECT_EQ(BearingPixelsAt(*w, 60.0f), 0);   // BSF not ticked
    // The click part of the tick: the bearing frame opens and the cursor goes
    // to the entry's frequency.
    EXPECT_EQ(frmEditAngle::Instance()->ModeHeight(), 2);
    EXPECT_EQ(frmEditAngle::Instance()->ToolboxBearing(), 1);
    EXPECT_FLOAT_EQ(w->Cursor(), 75.0f);

    // The tree refilled by a refresh keeps the tick.
    w->RefreshListe();
    ASSERT_NE(Node(QStringLiteral("D14")), nullptr);
    EXPECT_EQ(Node(QStringLiteral("D14"))->checkState(0), Qt::Checked);

    Node(QStringLiteral("D14"))->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(w->GetBitFromDefectCursor(14 + 6));
    EXPECT_EQ(BearingPixelsAt(*w, 75.0f), 0);
}

TEST_F(ToolboxLinkMarks, TheFtfSidebandBaseReachesTheDefectTableAtTheNextRedraw)
{
    frmEditAngle *box = frmEditAngle::Instance();
    EXPECT_FLOAT_EQ(w->Drawing().DefectTable.at(14).SidebandFrequency, 25.0f);
    box->optSide[1]->click();
    EXPECT_TRUE(SidebandBaseFTF);
    EXPECT_FLOAT_EQ(w->Drawing().DefectTable.at(14).SidebandFrequency, 10.0f);
    box->optSide[0]->click();
    EXPECT_FLOAT_EQ(w->Drawing().DefectTable.at(14).SidebandFrequency, 25.0f);
}
