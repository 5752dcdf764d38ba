#pragma once

#include "app/ui/frmmain.h"
#include "common/usersettings.h"
#include "instruments/lumex/ui/frmRouteTransfer.h"
#include "simulatedlumex.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

// Opens the Lumex route transfer window with its tool, on the serial line of
// `lumex` (started here, its clock the computer's, so that nothing is asked on
// connecting), and waits until it has connected. The window connects in a wait
// of its own once shown: it is waited for from here, not from within that wait.
// Null when it did not open or did not connect; `ready` may ask more of it
// (its frame, say) before it counts as connected.
template <typename Ready>
QPointer<frmRouteTransfer> OpenConnectedLumexTransfer(frmMain &main, SimulatedLumex &lumex, Ready ready)
{
    lumex.SetInformation(SimulatedLumex::InformationOfNow());
    lumex.Start();
    UserSettings::Instance().Set(UserKey::SerialDevices, lumex.DevicePath());
    UserSettings::Instance().Set(UserKey::PXSerialPort, lumex.DevicePath());
    main.ABar2_ToolClick(QStringLiteral("butRouteFromLX"));
    QPointer<frmRouteTransfer> transfer;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *shown = qobject_cast<frmRouteTransfer *>(w); shown != nullptr && shown->isVisible())
            transfer = shown;
    if (transfer == nullptr)
        return nullptr;
    if (!QTest::qWaitFor([&] { return transfer == nullptr || (transfer->Connected && ready(transfer.data())); }, 20000)
        || transfer == nullptr)
        return nullptr;
    return transfer;
}

inline QPointer<frmRouteTransfer> OpenConnectedLumexTransfer(frmMain &main, SimulatedLumex &lumex)
{
    return OpenConnectedLumexTransfer(main, lumex, [](frmRouteTransfer *) { return true; });
}
