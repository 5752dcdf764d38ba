#include "machine/ui/kinematicscommands.h"

#include "common/capabilities.h"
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
QWidget *owner()
{
    WindowOpener *opener = TheWindowOpener();
    return opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

template <typename Dialog, typename SetKey>
void registerModal(const char *name, SetKey setKey)
{
    RegisterCommand(QLatin1String(name), [setKey](const CommandArgument &a) {
        Dialog d(owner());
        setKey(d, a);
        d.exec();
    });
}

void showBearingLibrary()
{
    WindowOpener *opener = TheWindowOpener();
    QObject *active = opener ? opener->ActiveChildWindow() : nullptr;
    if (const BearingChoiceLink *spectrum = As<BearingChoiceLink>(active)) {
        auto *library = new frmBearingLibrary(owner());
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

void RegisterKinematicsCommands()
{
    registerModal<frmRefSpeed>(KinematicsDialogCommand::RefSpeed,
                               [](frmRefSpeed &d, const CommandArgument &a) { d.MachID(a.number); });
    registerModal<frmMultiply>(KinematicsDialogCommand::Multiply,
                               [](frmMultiply &d, const CommandArgument &a) { d.MachID(a.number); });
    registerModal<frmElectricMotor>(KinematicsDialogCommand::ElectricMotor,
                                    [](frmElectricMotor &d, const CommandArgument &a) { d.MachID(a.number); });
    registerModal<frmBelt>(KinematicsDialogCommand::Belt, [](frmBelt &d, const CommandArgument &a) { d.MachID(a.number); });
    registerModal<frmShaftSpeed>(KinematicsDialogCommand::ShaftSpeed,
                                 [](frmShaftSpeed &d, const CommandArgument &a) { d.PointID(a.number); });
    registerModal<frmTuratie>(KinematicsDialogCommand::Turatie, [](frmTuratie &d, const CommandArgument &a) { d.PointID(a.number); });
    registerModal<frmGear>(KinematicsDialogCommand::Gear, [](frmGear &d, const CommandArgument &a) {
        d.PointID(a.number);
        d.MachID(a.text.toInt());
    });
    RegisterCommand(QStringLiteral("ShowBearingLibrary"), std::function<void()>(showBearingLibrary));
    RegisterCommand(QStringLiteral("ToggleDefectListWindow"), std::function<void()>([] {
        frmEditAngle *box = frmEditAngle::Instance(false);
        if (box != nullptr && box->isVisible()) {
            box->close();
            return;
        }
        box = frmEditAngle::Instance();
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
        if (list->Grid1->rowCount() <= 1) {
            if (ToolWindowSource *spectrum = As<ToolWindowSource>(ToolSpectrumWindow()))
                spectrum->UpdateList();
        }
        list->show();
    }));
}
