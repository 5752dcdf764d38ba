// The frequency list filled by a spectrum window: the largest peaks with the
// defect frequencies they match.

#include "toolbox_link_fixture.h"

#include "common/mainwindowstate.h"
#include "machine/ui/frmlistspec.h"

using namespace spectrumtest;

namespace {
using ToolboxLinkList = BearingWindow;
} // namespace

TEST_F(ToolboxLinkList, TheListShowsTheLargestPeaksWithTheirIdentification)
{
    // The hidden list is filled when it is shown, with what the window gave it last.
    frmListSpec *list = frmListSpec::Instance(false);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());
    list->show();
    EXPECT_EQ(list->windowTitle(), w->windowTitle());
    const QVector<QStringList> rows = list->DataRows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_LE(rows.size(), 30);
    EXPECT_EQ(rows[0][0], QStringLiteral("1"));
    EXPECT_EQ(rows[1][0], QStringLiteral("2"));
    EXPECT_NEAR(rows[1][1].toDouble(), 50.0, 0.7);
    EXPECT_TRUE(rows[1][3].contains(QStringLiteral("BPFO(SKF-6205)"))) << rows[1][3].toStdString();
    EXPECT_NEAR(rows[0][1].toDouble(), 25.0, 1.25);

    // While the trend windows move their spectrum windows, the list is left alone.
    frmSpectru *other = ShowWindow(SpectrumPlotKind::Spectrum, 0);
    EXPECT_EQ(list->DataRows().size(), 0);
    ToolWindowRefreshEnabled = false;
    w->RefreshListe();
    EXPECT_EQ(list->DataRows().size(), 0);
    EXPECT_EQ(LastSpectrumWindow(), other);
    ToolWindowRefreshEnabled = true;
    w->RefreshListe();
    EXPECT_EQ(list->DataRows(), rows);
    list->close();
}

TEST_F(ToolboxLinkList, AHiddenListShowsTheLastWindowsListAsItWasGivenOnceShown)
{
    frmListSpec *list = frmListSpec::Instance();
    list->hide();
    // Another window gives the hidden list its empty list, then the trend
    // windows move the first one without refreshing the tool windows.
    frmSpectru *other = ShowWindow(SpectrumPlotKind::Spectrum, 0);
    ToolWindowRefreshEnabled = false;
    w->RefreshListe();
    ToolWindowRefreshEnabled = true;
    EXPECT_EQ(LastSpectrumWindow(), other);
    list->show();
    EXPECT_EQ(list->windowTitle(), other->windowTitle());
    EXPECT_EQ(list->DataRows().size(), 0);
    // Hidden again, the first window's list waits for the next showing.
    list->hide();
    w->RefreshListe();
    EXPECT_EQ(list->DataRows().size(), 0);
    list->show();
    EXPECT_EQ(list->windowTitle(), w->windowTitle());
    EXPECT_GE(list->DataRows().size(), 2);
    list->close();
}
