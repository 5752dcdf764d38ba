// The tool windows that serve the plot windows are in the list of open windows
// (so that closing every window closes them too) and close with the last plot
// window they serve: the notepad with the last trend or spectrum window, the
// colour dialog of a kind with the last window whose colours it sets.

#include "tests/views/overview_fixture.h"

#include "common/machinewindowsync.h"
#include "common/ui/windowregistry.h"
#include "reports/ui/frmnotepad.h"
#include "spectrum/spectrumstate.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "trend/ui/frmbandtrend.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/frmtrend.h"

#include <QMdiSubWindow>
#include <QPointer>

#include <gtest/gtest.h>

using namespace overviewtest;

namespace {

class ServingWindows : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Build();
        ASSERT_FALSE(HasFatalFailure());
        RegisterReportCommands();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CloseEverything();
    }

    frmTrend *OpenTrend()
    {
        frmTrend *trend = F.Window(F.dirH);
        host.ShowAsChildWindow(trend);
        return trend;
    }
    // The notepad as its tool shows it.
    QPointer<frmNotePad> ShowNotepad()
    {
        EXPECT_TRUE(RunCommand(QStringLiteral("ToggleNotepad")));
        EXPECT_TRUE(NotepadShown);
        return QPointer<frmNotePad>(&frmNotePad::Instance());
    }
    // Open: not deleted and not unloaded, and in the list of open windows.
    static bool Open(QWidget *w) { return w != nullptr && OpenWindows().contains(w); }
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Fixture F;
    MdiHost host;
};

} // namespace

TEST_F(ServingWindows, ClosingTheTrendClosesItsNotepadAndItsColourDialog)
{
    frmTrend *trend = OpenTrend();
    const QPointer<frmNotePad> notepad = ShowNotepad();
    const QPointer<ColourSettingDialog> colours = ShowColourDialog(ColourDialogKind::Trend);
    ASSERT_TRUE(Open(notepad));
    ASSERT_TRUE(Open(colours));
    EXPECT_TRUE(notepad->isVisible());

    ASSERT_TRUE(UnloadWindow(trend));
    EXPECT_FALSE(Open(notepad));
    EXPECT_FALSE(Open(colours));
    EXPECT_FALSE(NotepadShown);
    Settle();
    EXPECT_TRUE(notepad.isNull());
    EXPECT_TRUE(colours.isNull());
    EXPECT_TRUE(OpenWindows().isEmpty());

    // The notepad's tool makes a new one afterwards.
    OpenTrend();
    const QPointer<frmNotePad> again = ShowNotepad();
    ASSERT_FALSE(again.isNull());
    EXPECT_TRUE(again->isVisible());
    EXPECT_TRUE(Open(again));
}

TEST_F(ServingWindows, AnotherPlotWindowKeepsThemOpen)
{
    frmTrend *first = OpenTrend();
    frmTrend *second = OpenTrend();
    const QPointer<frmNotePad> notepad = ShowNotepad();
    const QPointer<ColourSettingDialog> colours = ShowColourDialog(ColourDialogKind::Trend);
    ASSERT_TRUE(UnloadWindow(first));
    Settle();
    EXPECT_TRUE(Open(notepad));
    EXPECT_TRUE(Open(colours));
    ASSERT_TRUE(UnloadWindow(second));
    Settle();
    EXPECT_TRUE(notepad.isNull());
    EXPECT_TRUE(colours.isNull());
}

TEST_F(ServingWindows, ClosingTheSpectrumClosesItsNotepadAndItsColourDialog)
{
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, F.dataIds.back());
    ASSERT_NE(spectrum, nullptr);
    const QPointer<frmNotePad> notepad = ShowNotepad();
    const QPointer<ColourSettingDialog> colours = ShowColourDialog(ColourDialogKind::Spectrum);
    ASSERT_TRUE(Open(notepad));
    ASSERT_TRUE(Open(colours));

    ASSERT_TRUE(UnloadWindow(spectrum));
    Settle();
    EXPECT_TRUE(notepad.isNull());
    EXPECT_TRUE(colours.isNull());
    EXPECT_FALSE(NotepadShown);
}

// The notepad opens on the machine of the window in front, even when another
// window pointed the machine windows elsewhere since that one came to the front.
TEST_F(ServingWindows, TheNotepadOpensOnTheMachineOfTheWindowInFront)
{
    frmTrend *trend = OpenTrend(); // "Fan"
    frmSpectru *spectrum = OpenSpectrumWindow(SpectrumPlotKind::Spectrum, F.axialIds.back()); // "Pump"
    ASSERT_NE(spectrum, nullptr);
    ASSERT_EQ(host.ActiveChildWindow(), spectrum);
    SyncMachineWindows(F.machine.toInt()); // e.g. a list or tree elsewhere
    QPointer<frmNotePad> notepad = ShowNotepad();
    EXPECT_EQ(notepad->NrMach(), F.pump.toInt());
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleNotepad")));
    EXPECT_FALSE(NotepadShown);
    Settle();

    host.area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(trend->parentWidget()));
    ASSERT_EQ(host.ActiveChildWindow(), trend);
    SyncMachineWindows(F.pump.toInt());
    notepad = ShowNotepad();
    EXPECT_EQ(notepad->NrMach(), F.machine.toInt());
}

TEST_F(ServingWindows, ClosingTheBandTrendClosesItsColourDialog)
{
    auto *band = new frmBandTrend;
    host.ShowAsChildWindow(band);
    const QPointer<ColourSettingDialog> colours = ShowColourDialog(ColourDialogKind::BandTrend);
    ASSERT_TRUE(Open(colours));
    ASSERT_TRUE(UnloadWindow(band));
    Settle();
    EXPECT_TRUE(colours.isNull());
}
