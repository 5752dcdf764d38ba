/*
 * Checks that the kinematics windows can be reached by command name, and that each toggle opens
 * its window, has a fake spectrum window fill it and closes it again on the second run.
 */
#include "common/windowopener.h"
#include "machine/spectrumlink.h"
#include "machine/ui/frmeditangle.h"
#include "machine/ui/frmlistspec.h"
#include "machine/ui/kinematicscommands.h"
#include "toolbox_fakespectrum.h"

#include <gtest/gtest.h>

TEST(ToolboxCommands, TheLibraryAndToolWindowsAreReachableByTheirCommandNames)
{
    RegisterKinematicsCommands();
    for (const char *name : {"ShowBearingLibrary", "ToggleDefectListWindow", "ToggleFrequencyListWindow"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(IsCommandRegistered(QLatin1String(name)));
    }
}

TEST(ToolboxCommands, TogglesShowTheToolWindowsFilledByTheSpectrumWindowAndCloseThem)
{
    RegisterKinematicsCommands();
    frmSpectru spectrum;
    SetLastSpectrumWindowProvider([&spectrum] { return &spectrum; });
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleFrequencyListWindow")));
    ASSERT_NE(frmListSpec::Instance(false), nullptr);
    EXPECT_TRUE(frmListSpec::Instance(false)->isVisible());
    ASSERT_TRUE(RunCommand(QStringLiteral("ToggleDefectListWindow")));
    EXPECT_TRUE(frmEditAngle::Instance(false)->isVisible());
    EXPECT_EQ(spectrum.calls, (QStringList{QStringLiteral("UpdateList"), QStringLiteral("RefreshListe")}));
    RunCommand(QStringLiteral("ToggleFrequencyListWindow"));
    RunCommand(QStringLiteral("ToggleDefectListWindow"));
    // Closing only queues the deletion, and no event loop runs here to carry it out, so the queued
    // deletes are sent by hand before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(frmListSpec::Instance(false), nullptr);
    EXPECT_EQ(frmEditAngle::Instance(false), nullptr);
    // The provider refers to the local spectrum window, so it is cleared before that window goes
    // out of scope.
    SetLastSpectrumWindowProvider({});
}
