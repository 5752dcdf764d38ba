// The tool windows that serve the spectrum windows close with the last of them.

#include "window_fixture.h"

#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "windowfakes.h"
#include "machine/ui/frmlistspec.h"

#include <QPointer>

using namespace spectrumtest;

namespace {

class SpectrumWindowClose : public WindowTest
{
protected:
    void TearDown() override
    {
        // Widgets released through deleteLater are destroyed only when their deferred-delete
        // events are delivered, so this flushes them before the base class tears down the rest.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::TearDown();
    }
};

} // namespace

TEST_F(SpectrumWindowClose, TheLastSpectrumWindowUnloadsTheToolWindowsServingIt)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *first = ShowWindow(SpectrumPlotKind::Spectrum, id);
    frmSpectru *second = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // A QPointer turns null when its widget is destroyed, so the checks after each unload can ask
    // about a window that may already be gone.
    QList<QPointer<QWidget>> served;
    for (ServingWindowKind kind : {ServingWindowKind::TextEditor, ServingWindowKind::Notepad,
                                   ServingWindowKind::BearingGauge, ServingWindowKind::SpectrumColours})
        served << new FakeServingWindow(kind);
    QPointer<QWidget> list = frmListSpec::Instance();
    ASSERT_FALSE(list.isNull());

    ASSERT_TRUE(UnloadWindow(first));
    // The null test comes first, so IsUnloaded is asked only about a widget that still exists.
    for (const QPointer<QWidget> &w : served)
        EXPECT_FALSE(w.isNull() || IsUnloaded(w)) << "while a spectrum window stays open";
    EXPECT_FALSE(IsUnloaded(list));

    ASSERT_TRUE(UnloadWindow(second));
    // Here a window may be destroyed already or merely unloaded with its deletion pending; once
    // the events below are delivered, only null passes.
    for (const QPointer<QWidget> &w : served)
        EXPECT_TRUE(w.isNull() || IsUnloaded(w));
    EXPECT_TRUE(list.isNull() || IsUnloaded(list));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<QWidget> &w : served)
        EXPECT_TRUE(w.isNull());
}
