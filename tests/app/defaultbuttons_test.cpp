// Enter in the dialogs as the program opens them on the demonstration
// database: in each control the Tab key reaches, Enter presses the dialog's
// default button, where its window has one, and no other button; where the
// window has none, Enter presses nothing.
#include "demoprogram.h"
#include "lumextransferwindow.h"
#include "simulatedlumex.h"
#include "whenshown.h"

#include "app/ui/frmhierachynames.h"
#include "common/capabilities.h"
#include "common/ui/frmEditItem.h"
#include "common/ui/frmSelectLanguage.h"
#include "common/usersettings.h"
#include "database/currentdatabase.h"
#include "database/ui/frmAddDatabase.h"
#include "instruments/brisel/ui/frmBRISEL_DBTree.h"
#include "machine/ui/frmCreateTemplate.h"
#include "machine/ui/frmEditTemplate.h"
#include "machine/ui/kinematicscommands.h"
#include "reports/ui/frmimport.h"
#include "routes/ui/frmRouteTransferError.h"

#include "enterpresses.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct EnterCase
{
    const char *what;
    const char *window;        // the class of the window
    const char *defaultButton; // null: the window has none
    std::function<void()> open;
};

} // namespace

// Every dialog the main window's tools open (and the instrument windows they
// open inside the main window, where Enter presses nothing either), the Lumex
// transfer window on a collector that answers, the dialogs with a default
// button of their own and the notices of the start, each opened as the
// program opens it.
TEST(DefaultButtons, EnterInEachControlPressesTheDialogsDefaultButtonAndNoOther)
{
    DemoProgram program;
    frmMain &main = program.Main();
    ASSERT_TRUE(CurrentDatabase.IsOpen);
    const auto tool = [&main](const char *name) {
        return [&main, name] { main.ABar2_ToolClick(QString::fromLatin1(name)); };
    };
    // The kinematics dialogs as the hierarchy editor opens them: a machine's
    // on its key, a point's on the point's and its machine's.
    const auto point = CurrentDatabase.Connection->Select(
        QStringLiteral("SELECT PointID, MachineID FROM Point WHERE FlagKey = '0' ORDER BY PointID LIMIT 1"));
    ASSERT_TRUE(point);
    ASSERT_FALSE(point->rows.isEmpty());
    const qint32 pointId = point->rows.first().value(0).toInt();
    const qint32 machineId = point->rows.first().value(1).toInt();
    const auto kinematics = [pointId, machineId](KinematicsDialogKind which, bool ofPoint) {
        return [=] { ShowKinematicsDialog(which, ofPoint ? pointId : machineId, machineId); };
    };
    const EnterCase cases[] = {
        // The windows whose design names a default button.
        {"About", "frmAbout", "cmdOK", tool("butHAbout")},
        {"route filter", "frmRouteFilter", "cmdChange", tool("butSetFilter")},
        {"name dialog", "frmEditItem", "Command1", [&main] { frmEditItem::Ask(&main, QStringLiteral("Fan")); }},
        {"point dialog", "frmEditItemPoint", "Command1", [&main] { frmEditItemPoint(&main).exec(); }},
        {"direction dialog", "frmEditItemDirection", "Command1", [&main] { frmEditItemDirection(&main).exec(); }},
        {"route transfer report", "frmRouteTransferError", "cmdOK",
         [&main] { ShowRouteTransferReport(&main, QStringLiteral("Route transferred."), QString(), true); }},
        {"language", "frmSelectLanguage", "&Next", [] { frmSelectLanguage(nullptr).exec(); }},
        {"tip of the day", "frmTip", "cmdNextTip", tool("butHTip")},
        {"new-version notice", "frmBetaRelease", "cmdOK",
         [] { TheService<StartupNotices>()->ShowBetaRelease(); }},
        // The windows whose design names none.
        {"Lumex route transfer file", "frmRouteTransferFile", nullptr, tool("butRouteFromFile")},
        {"manual points route view", "frmMainViewRoute", nullptr, tool("ButManualPointRoute")},
        {"Lumex card route unload", "frmTransferLXCardRoute", nullptr, tool("butRouteFromCard")},
        {"change database", "frmChangeBase", nullptr, tool("butDChange")},
        {"registration", "frmRegister", nullptr, tool("butDRegistration")},
        {"database creation", "frmCreateDatabase", nullptr, tool("butDCreate")},
        {"route editor", "frmRouteEdit", nullptr, tool("butDRouteEdit")},
        {"filter editor", "frmRouteEdit", nullptr, tool("butDFilterEdit")},
        {"maintenance", "frmMaintenance", nullptr, tool("butDMaintenanceDatabase")},
        {"default instrument", "frmShowInstrument", nullptr, tool("butSetInstrument")},
        {"template library", "frmTemplate", nullptr, tool("butSetTemplate")},
        {"bearing library", "frmBearingLibrary", nullptr, tool("butSetBearingLibrary")},
        {"inspection codes", "frmRouteInspectionCode", nullptr, tool("butSetInspCode")},
        {"options", "frmOption", nullptr, tool("butSetOptions")},
        {"view load", "frmViewLoad", nullptr, tool("butVSelection")},
        {"machine plots", "frmTrendSpecView", nullptr, tool("butVMachinePlots")},
        {"unmeasured machines", "frmReportUnmeasured", nullptr, tool("butRUnmeasured")},
        {"job report", "frmJobReport", nullptr, tool("butRJobReport")},
        {"machine report", "frmHistoryReport", nullptr, tool("butRMachineReport")},
        {"machine description report", "frmMachineReport", nullptr, tool("butRMachineDesc")},
        {"total value report", "frmReportTotal", nullptr, tool("butTotalReport")},
        {"diagnosis", "frmDiag", nullptr, tool("butRDiag")},
        {"balancing report", "frmK8BalancingReport", nullptr, tool("butRBalancing")},
        {"external parameters", "frmExternalParam", nullptr, tool("butTExternalParam")},
        {"K9 route transfer", "frmVOVIZE9TransferRoute", nullptr, tool("butFromTremo")},
        {"K8 route transfer", "frmVADIZO8TransferRoute", nullptr, tool("butFromK8")},
        {"K9 route files", "frmVOVIZE9TransferFile", nullptr, tool("butToFromFile")},
        {"K8 route files", "frmVADIZO8TransferFile", nullptr, tool("butToFromFileK8")},
        {"K9 card measurements", "frmVOVIZE9_OFF_ROUTE_FROM_QM", nullptr, tool("butREVIV1INS")},
        {"K8 card measurements", "frmVADIZO8_OFF_ROUTE_FROM_QM", nullptr, tool("butREVIV2INS")},
        {"K9 measurement files", "frmVOVIZE9measFromFile", nullptr, tool("butREVIV1FILE")},
        {"K8 measurement files", "frmVADIZO8measFromFile", nullptr, tool("butREVIV2FILE")},
        {"transfer file import", "frmFileTransfer", nullptr, tool("ToolPXFromFile")},
        {"Brisel transfer file", "frmJXFileTransfer", nullptr, tool("butJXFile")},
        {"Pendix transfer", "frmTransPX", nullptr, tool("ToolPXFromInstrument")},
        // Dialogs that other windows open.
        {"hierarchy names", "frmHierachyNames", nullptr, [&main] { frmHierachyNames(&main).exec(); }},
        {"add database", "frmAddDatabase", nullptr, [] { frmAddDatabase(nullptr).exec(); }},
        {"note import", "frmImport", nullptr, [&main] { frmImport(&main).exec(); }},
        {"template creation", "frmCreateTemplate", nullptr, [&main] { frmCreateTemplate(&main, QString()).exec(); }},
        {"template edit", "frmEditTemplate", nullptr, [&main] { frmEditTemplate(&main).exec(); }},
        {"balancing machine picker", "frmBRISEL_DBTree", nullptr, [&main] { frmBRISEL_DBTree(&main).exec(); }},
        {"reference speeds", "frmRefSpeed", nullptr, kinematics(KinematicsDialogKind::RefSpeed, false)},
        {"frequency multipliers", "frmMultiply", nullptr, kinematics(KinematicsDialogKind::Multiply, false)},
        {"electrical motor", "frmElectricMotor", nullptr, kinematics(KinematicsDialogKind::ElectricMotor, false)},
        {"belt", "frmBelt", nullptr, kinematics(KinematicsDialogKind::Belt, false)},
        {"shaft speed and bearings", "frmShaftSpeed", nullptr, kinematics(KinematicsDialogKind::ShaftSpeed, true)},
        {"point speed reference", "frmTuratie", nullptr, kinematics(KinematicsDialogKind::Turatie, true)},
        {"gear box", "frmGear", nullptr, kinematics(KinematicsDialogKind::Gear, true)},
    };
    for (const EnterCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t visited = 0;
        EXPECT_TRUE(WhenShown(
            c.window,
            [&](QWidget *w) {
                visited = ExpectEnterPressesOnly(w, c.defaultButton);
                // A dialog that closes only through its own buttons.
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog != nullptr && dialog->isVisible())
                    dialog->QDialog::done(QDialog::Rejected);
            },
            c.open))
            << "did not open";
        EXPECT_GE(visited, 2u);
        main.CloseAllWindows();
        QApplication::processEvents();
    }

    // The Lumex route transfer window, connected: its "transducer" is enabled.
    SimulatedLumex lumex;
    const QPointer<frmRouteTransfer> transfer = OpenConnectedLumexTransfer(main, lumex);
    ASSERT_NE(transfer, nullptr);
    EXPECT_GE(ExpectEnterPressesOnly(transfer, nullptr), 2u);
    transfer->close();
    EXPECT_TRUE(QTest::qWaitFor([&transfer] { return transfer == nullptr || !transfer->isVisible(); }, 5000));
    lumex.Stop();
}
