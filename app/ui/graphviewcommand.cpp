#include "app/ui/graphviewcommand.h"

#include "app/ui/commandbar.h"
#include "app/ui/frmmain.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/overviewservices.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrend.h"
#include "views/ui/frmGraphView.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace {

// The bands the viewer hides, in the order they come back.
const char *const kBands[] = {"bandMainMenu", "bandToolBar", "bandToolSpectru", "statusBar", "bandToolAlarm",
                              "BandInstrument"};

frmMain *MainFrame()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<frmMain *>(opener->OwnerWindow()) : nullptr;
}

void RestoreMainWindow()
{
    frmMain *main = MainFrame();
    if (main == nullptr)
        return;
    main->showNormal();
    // The window system answers the end of full screen by putting the window
    // back where it was before, which would undo a placement made now.
    QCoreApplication::processEvents();
    if (SavedMainWindowRect.isValid())
        SetOuterGeometry(main, SavedMainWindowRect);
    main->raise();
    if (CommandBar *bar = main->ABar2()) {
        for (const char *band : kBands)
            bar->ShowBand(QLatin1String(band), true);
        bar->RecalcLayout();
    }
    main->MdiArea()->setBackground(main->palette().brush(QPalette::Button));
}

} // namespace

void ShowGraphView()
{
    frmMain *main = MainFrame();
    if (main == nullptr)
        return;
    main->CloseAllWindows();
    if (CommandBar *bar = main->ABar2()) {
        for (const char *band : kBands)
            bar->ShowBand(QLatin1String(band), false);
        bar->RecalcLayout();
    }
    main->MdiArea()->setBackground(Qt::black);
    GraphViewActive = true;

    auto *spectrum = new frmSpectru;
    spectrum->setIsQuickView(true);
    GraphViewSpectrum = spectrum;
    auto *trend = new frmTrend;
    trend->setIsQuickView(true);
    GraphViewTrend = trend;
    GraphViewManualTrend = nullptr;
    if (ManualEntryPanes *panes = TheService<ManualEntryPanes>()) {
        auto *pane = qobject_cast<QWidget *>(panes->CreateManualEntryPane());
        if (auto *quick = dynamic_cast<QuickViewPane *>(pane))
            quick->setIsQuickView(true);
        GraphViewManualTrend = pane;
    }
    // Made as child windows of the main window and kept out of sight until a lamp wants them.
    for (QWidget *w : {static_cast<QWidget *>(spectrum), static_cast<QWidget *>(trend), GraphViewManualTrend.data()}) {
        if (w == nullptr)
            continue;
        UseToolWindowBorder(w); // the sizable tool-window border
        main->ShowAsChildWindow(w);
        if (QWidget *frame = w->parentWidget())
            frame->hide();
        w->hide();
    }

    SavedMainWindowRect = OuterScreenRect(main);
    main->showFullScreen();
    frmGraphView::SetMainWindowRestore(&RestoreMainWindow);
    auto *viewer = new frmGraphView;
    viewer->setNivel(1);
    viewer->setId(1);
    viewer->Reface();
    viewer->ShowViewer();
}

void RegisterGraphViewCommand()
{
    RegisterCommand(QStringLiteral("ShowGraphView"), std::function<void()>(&ShowGraphView));
}
