/*
 * Registers the K9 measurement windows as named commands, so that other code can open them by
 * name. Each command builds its window when it runs and looks up the owner or opener at that
 * moment, not at registration. Load comes before show in each newly built window.
 */
#include "instruments/k9/ui/k9commands.h"

#include "common/windowopener.h"
#include "instruments/k9/k9balancing.h"
#include "instruments/k9/ui/frmK8BalancingReport.h"
#include "instruments/k9/ui/frmVOVIZE9_OFF_ROUTE_FROM_QM.h"
#include "common/ui/windowregistry.h"

#include <QGuiApplication>
#include <QPointer>

namespace {

// Gives nullptr when there is no opener or its owner is not a widget; the window is then created
// without a parent.
QWidget *Owner()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

} // namespace

void RegisterK9MeasurementCommands()
{
    ProvideBalancingReportPrinter();
    RegisterCommand(QStringLiteral("ShowOffRouteVOVIZE9"), std::function<void()>([] {
                        auto *window = new frmVOVIZE9_OFF_ROUTE_FROM_QM(Owner());
                        // Modality is set before show because Qt does not apply a change to a
                        // window already visible.
                        window->setWindowModality(Qt::ApplicationModal);
                        window->Load();
                        window->show();
                    }));
    RegisterCommand(QStringLiteral("ShowOffRouteFromFile"), std::function<void()>([] {
                        auto *window = new frmVOVIZE9measFromFile;
                        // Without an opener the window stays parentless and opens as a top-level
                        // window.
                        if (WindowOpener *opener = TheWindowOpener())
                            opener->ShowAsChildWindow(window);
                        window->Load();
                        window->show();
                    }));
    RegisterCommand(QStringLiteral("ShowBalancingReport"), std::function<void()>([] {
                        // One window: the command brings an open one to the front.
                        static QPointer<frmK8BalancingReport> open;
                        // The QPointer turns null when the window is destroyed, so the next
                        // command builds a new one instead of touching a dead pointer.
                        if (open) {
                            open->raise();
                            open->activateWindow();
                            return;
                        }
                        open = new frmK8BalancingReport(Owner());
                        open->Load();
                        CentreOuter(open.data(), nullptr);
                        open->show();
                    }));
}
