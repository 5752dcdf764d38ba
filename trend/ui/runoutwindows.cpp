/*
 * Opens coast-down windows and ties them to named commands and to a service that other code can
 * ask for. OpenRunOutWindow makes a new window on each call, while the transfer viewer keeps
 * driving the window that TheTransferCoastDownWindow returns. The grid and export commands look up
 * the active child window when they run, and do nothing when it is no FrequencyResponsePlot.
 */
#include "trend/ui/runoutwindows.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "trend/ui/frmpxrunout.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmselcolor.h"

namespace {

QObject *ActiveChild()
{
    WindowOpener *o = TheWindowOpener();
    return o ? o->ActiveChildWindow() : nullptr;
}

class TransferViewer : public TransferCoastDownViewer
{
public:
    void ShowTransferCoastDown(const QString &path, qint32 recordId, QObject *owner) override
    {
        frmPXRunOut *w = TheTransferCoastDownWindow();
        // Reparenting hides a widget in Qt, so show() has to come after it. Qt::Window keeps the
        // window top-level although it has a parent. An owner that is no widget leaves the parent
        // as it was.
        if (auto *parent = qobject_cast<QWidget *>(owner); parent != nullptr && w->parentWidget() != parent)
            w->setParent(parent, Qt::Window);
        w->show();
        w->raise();
        // Path and record are both set before RefaceRunOut, which comes last.
        w->setTransferFilePath(path);
        w->setRunOutID(recordId);
        w->RefaceRunOut();
    }
    bool IsTransferCoastDownOpen() const override { return PXRunOutOpen(); }
    qint32 TransferCoastDownRecord() const override { return TheTransferCoastDownWindow()->RunOutID(); }
    void CloseTransferCoastDown() override
    {
        if (PXRunOutOpen())
            TheTransferCoastDownWindow()->close();
    }
};

TransferViewer &Viewer()
{
    // Built at the first call and kept until the program ends, so the pointer registered as the
    // service stays valid.
    static TransferViewer viewer;
    return viewer;
}

} // namespace

frmRunOut *OpenRunOutWindow(qint32 dataId)
{
    auto *w = new frmRunOut;
    // The record is set and loaded before the window is shown.
    w->setIDRunOut(dataId);
    w->RefaceRunOut();
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(w);
    else
        w->show();
    return w;
}

void RegisterRunOutCommands()
{
    RegisterCommand(QStringLiteral("OpenRunOutWindow"), [](const CommandArgument &a) { OpenRunOutWindow(a.number); });
    RegisterCommand(QStringLiteral("ToggleRunOutGrid"), std::function<void()>([] {
                        if (FrequencyResponsePlot *p = As<FrequencyResponsePlot>(ActiveChild()))
                            p->setShowGrid(!p->ShowGrid());
                    }));
    RegisterCommand(QStringLiteral("ChangeRunOutRpmHz"), std::function<void()>([] {
                        // The new unit is set and saved before anything redraws.
                        const bool inHz = !FrequencyInHz();
                        SetFrequencyInHz(inHz);
                        UserSettings::Instance().Set(UserKey::FrequencyDisplay,
                                                     inHz ? FrequencyUnit::Hz : FrequencyUnit::Cpm);
                        if (WindowOpener *o = TheWindowOpener())
                            o->RefreshAllForms();
                        // This loop runs even without a window opener. The list holds windows that
                        // have the interface, hence no null check on the cast.
                        for (QWidget *w : OpenWindowsWith<FrequencyResponsePlot>())
                            dynamic_cast<FrequencyResponsePlot *>(w)->Grafic();
                    }));
    RegisterCommand(QStringLiteral("ShowRunOutColorDialog"),
                    std::function<void()>([] { ShowColourDialog(ColourDialogKind::RunOut); }));
    RegisterCommand(QStringLiteral("ExportRunOutData"), std::function<void()>([] {
                        if (FrequencyResponsePlot *p = As<FrequencyResponsePlot>(ActiveChild()))
                            p->ExportData();
                    }));
    ProvideService<TransferCoastDownViewer>(&Viewer());
}
