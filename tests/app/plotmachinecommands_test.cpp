// The machine commands on the plot window in front: the description editor
// shown and pointed at the window's machine, and the machine picture of the
// trend-like windows.

#include "app/plotmachinecommands.h"
#include "common/capabilities.h"
#include "common/machinewindowsync.h"
#include "common/windowopener.h"
#include "database/ui/frmPictView.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace plotmachinetest {

// A plot window of the kind the commands look at: its machine, and
// Refresh_Notepad handing it to the companions as the real windows do.
class PlotWindow : public QWidget, public PlotMachineSource, public ChildWindowOfKind
{
    Q_OBJECT
public:
    explicit PlotWindow(ChildWindowKind kind) : m_kind(kind) {}
    qint32 machine = 0;
    int refreshes = 0;
    ChildWindowKind ChildKind() const override { return m_kind; }
    qint32 PlotMachineID() const override { return machine; }
    void Refresh_Notepad() override
    {
        ++refreshes;
        SyncMachineWindows(machine);
    }

private:
    ChildWindowKind m_kind;
};

class Opener : public WindowOpener
{
public:
    QObject *active = nullptr;
    QObject *ActiveChildWindow() const override { return active; }
    void ShowAsChildWindow(QObject *) override {}
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override {}
    QObject *OwnerWindow() const override { return nullptr; }
};

// The editor as the commands see it: which machine it was shown on, and the
// machine the companions were on at that moment.
class Descriptions : public DescriptionEditor
{
public:
    QList<qint32> shown;
    void ShowMachineDescription(qint32 machineId) override { shown << machineId; }
    void ShowTemplateDescription(const QString &, qint32) override {}
};

class PlotMachineCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetWindowOpener(&opener);
        ProvideService<DescriptionEditor>(&descriptions);
        RegisterPlotMachineCommands();
        SyncMachineWindows(0);
    }
    void TearDown() override
    {
        ResetCommandRegistry();
        ProvideService<DescriptionEditor>(nullptr);
        SetWindowOpener(nullptr);
        SyncMachineWindows(0);
        if (frmPictView *picture = frmPictView::Instance(false))
            picture->done(0);
    }

    Opener opener;
    Descriptions descriptions;
};

TEST_F(PlotMachineCommands, EveryDescriptionToolShowsTheEditorOnTheMachineOfTheWindowInFront)
{
    PlotWindow waterfall(ChildWindowKind::Waterfall);
    waterfall.machine = 12;
    PlotWindow trend(ChildWindowKind::Trend);
    trend.machine = 34;
    QWidget other; // a child window that hands no machine over
    const char *commands[] = {"ShowSpectrumMachineDescription", "ShowTrendMachineDescription",
                              "ShowMeasurementListMachineDescription", "ShowBandListMachineDescription"};
    for (const char *command : commands) {
        SCOPED_TRACE(command);
        SyncMachineWindows(7);
        descriptions.shown.clear();
        waterfall.refreshes = trend.refreshes = 0;

        // Whatever the tool's window kind, the window in front decides.
        opener.active = &waterfall;
        ASSERT_TRUE(RunCommand(QString::fromLatin1(command)));
        EXPECT_EQ(descriptions.shown, QList<qint32>{7}); // shown on the machine it follows ...
        EXPECT_EQ(waterfall.refreshes, 1);                // ... then moved on by the window
        EXPECT_EQ(SyncedMachineId(), 12);

        // A second call keeps one editor and follows the next window in front.
        opener.active = &trend;
        RunCommand(QString::fromLatin1(command));
        EXPECT_EQ(descriptions.shown, (QList<qint32>{7, 12}));
        EXPECT_EQ(trend.refreshes, 1);
        EXPECT_EQ(SyncedMachineId(), 34);

        // No window in front, or one without a machine: shown, machine kept.
        for (QObject *active : {static_cast<QObject *>(nullptr), static_cast<QObject *>(&other)}) {
            opener.active = active;
            RunCommand(QString::fromLatin1(command));
            EXPECT_EQ(descriptions.shown.last(), 34);
            EXPECT_EQ(SyncedMachineId(), 34);
        }
        EXPECT_EQ(waterfall.refreshes + trend.refreshes, 2);
    }

    // Without the editor's provider the commands do nothing.
    ProvideService<DescriptionEditor>(nullptr);
    opener.active = &waterfall;
    waterfall.refreshes = 0;
    RunCommand(QStringLiteral("ShowTrendMachineDescription"));
    EXPECT_EQ(waterfall.refreshes, 0);
}

TEST_F(PlotMachineCommands, TheTrendPictureToolShowsTheMachineOfTrendLikeWindowsOnly)
{
    frmPictView *picture = frmPictView::Instance();
    const auto databaseReader = picture->ReadPicture;
    int reads = 0;
    picture->ReadPicture = [&](qint32 machineId, qint32 &fileSize) {
        ++reads;
        fileSize = 100 + machineId;
        return QImage(8, 8, QImage::Format_RGB32);
    };
    const ChildWindowKind kinds[] = {ChildWindowKind::Trend,           ChildWindowKind::ManualEntryTrend,
                                     ChildWindowKind::BandTrend,       ChildWindowKind::Waterfall,
                                     ChildWindowKind::EnvelopeWaterfall, ChildWindowKind::Spectrum,
                                     ChildWindowKind::MeasurementList, ChildWindowKind::BandList,
                                     ChildWindowKind::QuickView,       ChildWindowKind::CoastDown};
    const bool trendLike[] = {true, true, true, true, true, false, false, false, false, false};
    std::unique_ptr<PlotWindow> windows[std::size(kinds)];
    for (size_t i = 0; i < std::size(kinds); ++i)
        windows[i] = std::make_unique<PlotWindow>(kinds[i]);
    qint32 machine = 40;
    for (size_t i = 0; i < std::size(windows); ++i) {
        SCOPED_TRACE(int(kinds[i]));
        picture->setNr(1);
        windows[i]->machine = ++machine;
        opener.active = windows[i].get();
        ASSERT_TRUE(RunCommand(QStringLiteral("ShowTrendMachinePicture")));
        EXPECT_EQ(picture->Nr(), trendLike[i] ? machine : 1);
    }

    // The same machine twice: its picture is read once.
    picture->setNr(0);
    reads = 0;
    opener.active = windows[4].get();
    RunCommand(QStringLiteral("ShowTrendMachinePicture"));
    RunCommand(QStringLiteral("ShowTrendMachinePicture"));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(picture->FileSize(), 100 + windows[4]->machine);

    // No window in front: nothing.
    opener.active = nullptr;
    picture->setNr(2);
    RunCommand(QStringLiteral("ShowTrendMachinePicture"));
    EXPECT_EQ(picture->Nr(), 2);
    picture->ReadPicture = databaseReader;
}

} // namespace plotmachinetest

#include "plotmachinecommands_test.moc"
