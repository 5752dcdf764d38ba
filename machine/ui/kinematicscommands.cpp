/*
 * Opens the kinematics dialogs for a given machine or point and registers three commands by name:
 * one shows the bearing library, two toggle tool windows. ShowKinematicsDialog gives way to a hook
 * if one is set; otherwise it builds the dialog for the kind asked for, hands it its keys and runs
 * it modally. The commands look up the active window or the spectrum window each time they run, so
 * they can be registered before such a window exists.
 */
#include "machine/ui/kinematicscommands.h"

#include "common/capabilities.h"
#include "common/ui/windowtitle.h"
#include "common/windowopener.h"
#include "machine/ui/frmbearinglibrary.h"
#include "machine/ui/frmbelt.h"
#include "machine/ui/frmeditangle.h"
#include "machine/ui/frmelectricmotor.h"
#include "machine/ui/frmgear.h"
#include "machine/ui/frmlistspec.h"
#include "machine/ui/frmmultiply.h"
#include "machine/ui/frmrefspeed.h"
#include "machine/ui/frmshaftspeed.h"
#include "machine/ui/frmturatie.h"
#include "machine/ui/spectrumwindowlink.h"

#include <QTableWidget>
#include <QWidget>

namespace {
// Null when there is no opener or its owner window is not a widget; the dialogs are then created
// without a parent.
QWidget *owner()
{
    WindowOpener *opener = TheWindowOpener();
    return opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

KinematicsDialogHook &Hook()
{
    // Local to the function, so it is constructed at the first use and does not depend on the
    // order in which other static objects are set up.
    static KinematicsDialogHook hook;
    return hook;
}

template <typename Dialog, typename SetKeys>
void showModal(SetKeys setKeys)
{
    Dialog d(owner());
    // The keys are set before exec, so the dialog knows its machine or point before it is shown.
    // It lives on the stack and is gone when this returns.
    setKeys(d);
    WidenToTitle(&d); // the whole title in its title bar
    d.exec();
}

// Over a window that offers a BearingChoiceLink the library opens beside it, listing for that
// window's point; otherwise it opens modally with no manufacturer or model given.
void showBearingLibrary()
{
    WindowOpener *opener = TheWindowOpener();
    QObject *active = opener ? opener->ActiveChildWindow() : nullptr;
    if (const BearingChoiceLink *spectrum = As<BearingChoiceLink>(active)) {
        auto *library = new frmBearingLibrary(owner());
        // show returns at once, so the window has to be on the heap and deletes itself on closing.
        library->setAttribute(Qt::WA_DeleteOnClose);
        library->setModal(false);
        library->show();
        library->UpDateListView(spectrum->PointID());
        return;
    }
    frmBearingLibrary library(owner());
    library.Manufacturer(QString());
    library.Model(QString());
    library.TipRotire(true);
    library.exec();
}
} // namespace

// An empty function removes the hook and brings the dialogs back.
void SetKinematicsDialogHook(KinematicsDialogHook hook)
{
    Hook() = std::move(hook);
}

// key is a machine for RefSpeed, Multiply, ElectricMotor and Belt, and a point for ShaftSpeed,
// Turatie and Gear. Of the dialogs, Gear alone uses machineId. A hook receives all three values
// and no dialog opens.
void ShowKinematicsDialog(KinematicsDialogKind which, qint32 key, qint32 machineId)
{
    if (Hook()) {
        Hook()(which, key, machineId);
        return;
    }
    switch (which) {
    case KinematicsDialogKind::RefSpeed:
        showModal<frmRefSpeed>([key](frmRefSpeed &d) { d.MachID(key); });
        break;
    case KinematicsDialogKind::Multiply:
        showModal<frmMultiply>([key](frmMultiply &d) { d.MachID(key); });
        break;
    case KinematicsDialogKind::ElectricMotor:
        showModal<frmElectricMotor>([key](frmElectricMotor &d) { d.MachID(key); });
        break;
    case KinematicsDialogKind::Belt:
        showModal<frmBelt>([key](frmBelt &d) { d.MachID(key); });
        break;
    case KinematicsDialogKind::ShaftSpeed:
        showModal<frmShaftSpeed>([key](frmShaftSpeed &d) { d.PointID(key); });
        break;
    case KinematicsDialogKind::Turatie:
        showModal<frmTuratie>([key](frmTuratie &d) { d.PointID(key); });
        break;
    case KinematicsDialogKind::Gear:
        showModal<frmGear>([key, machineId](frmGear &d) {
            d.PointID(key);
            d.MachID(machineId);
        });
        break;
    }
}

void RegisterKinematicsCommands()
{
    RegisterCommand(QStringLiteral("ShowBearingLibrary"), std::function<void()>(showBearingLibrary));
    RegisterCommand(QStringLiteral("ToggleDefectListWindow"), std::function<void()>([] {
        frmEditAngle *box = frmEditAngle::Instance(false);
        // A box that does not exist and one that is hidden are treated alike: both go on to be
        // opened.
        if (box != nullptr && box->isVisible()) {
            box->close();
            return;
        }
        box = frmEditAngle::Instance();
        // Checked at once, whether or not the window manager activates it.
        CheckWindowTools(CheckingWindow::DefectList, true);
        // The list is refreshed at each opening, before it is shown.
        if (ToolWindowSource *spectrum = As<ToolWindowSource>(ToolSpectrumWindow()))
            spectrum->RefreshListe();
        box->show();
    }));
    RegisterCommand(QStringLiteral("ToggleFrequencyListWindow"), std::function<void()>([] {
        frmListSpec *list = frmListSpec::Instance(false);
        if (list != nullptr && list->isVisible()) {
            list->close();
            return;
        }
        list = frmListSpec::Instance();
        CheckWindowTools(CheckingWindow::FrequencyList, true);
        // A grid of at most one row counts as not yet filled. With more rows the list reopens with
        // its present contents, unlike the defect list.
        if (list->Grid1->rowCount() <= 1) {
            if (ToolWindowSource *spectrum = As<ToolWindowSource>(ToolSpectrumWindow()))
                spectrum->UpdateList();
        }
        list->show();
    }));
}
