// The tool windows that serve the plot windows close with the last of them; a
// latest-values list closes the description editor and the picture window.

#include "trend_fixture.h"

#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "windowfakes.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/trendwindows.h"

#include <QPointer>

using namespace trendtest;

namespace {

class TrendWindowClose : public TrendWindowTest
{
protected:
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TrendWindowTest::TearDown();
    }
    // A text editor, a notepad and a bearing gauge.
    static QList<QPointer<QWidget>> ServingWindows()
    {
        QList<QPointer<QWidget>> served;
        for (ServingWindowKind kind :
             {ServingWindowKind::TextEditor, ServingWindowKind::Notepad, ServingWindowKind::BearingGauge})
            served << new FakeServingWindow(kind);
        return served;
    }
    static bool Open(const QPointer<QWidget> &w) { return !w.isNull() && !IsUnloaded(w); }
};

} // namespace

TEST_F(TrendWindowClose, TheLastPlotWindowClosesTheEditorAndTheNotepad)
{
    frmTrend *a = F.Window(F.dirH);
    frmTrend *b = F.Window(F.dirH);
    QList<QPointer<QWidget>> served = ServingWindows();
    ASSERT_TRUE(UnloadWindow(a));
    for (const QPointer<QWidget> &w : served)
        EXPECT_TRUE(Open(w)) << "another trend window is open";
    ASSERT_TRUE(UnloadWindow(b));
    EXPECT_FALSE(Open(served[0]));
    EXPECT_FALSE(Open(served[1]));
    EXPECT_TRUE(Open(served[2])) << "the gauge serves the spectrum windows only";

    // An open spectrum window is a plot window too.
    frmTrend *c = F.Window(F.dirH);
    served = ServingWindows();
    const QPointer<frmSpectru> spectrum = new frmSpectru;
    ASSERT_TRUE(UnloadWindow(c));
    for (const QPointer<QWidget> &w : served)
        EXPECT_TRUE(Open(w)) << "a spectrum window is open";
}

TEST_F(TrendWindowClose, ALatestValuesListClosesTheEditorButNotTheNotepad)
{
    QList<QPointer<QWidget>> served = ServingWindows();
    QWidget list;
    list.show();
    CloseListCompanionWindows(&list);
    EXPECT_FALSE(list.isVisible());
    EXPECT_FALSE(Open(served[0]));
    EXPECT_TRUE(Open(served[1]));
    EXPECT_TRUE(Open(served[2]));
}
