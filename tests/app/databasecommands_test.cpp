/*
 * Checks the path from a tool's name to the window it opens: the dispatch row gives the routine,
 * the command registry runs it, and the dialog that appears is identified by its object name. The
 * commands must be registered and the settings database opened before any routine runs. Each
 * window is modal, so a timer set beforehand closes it. At the end the database record and the
 * registry, both shared by the whole process, are reset.
 */
#include "app/commanddispatch.h"
#include "app/commandregistration.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/firststart.h"
#include "testfolder.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

// The database tools and status panels reach the openers of the change,
// registration, creation, maintenance and machine exchange windows, which
// show their window modally.
TEST(DatabaseCommands, ToolsAndPanelsOpenTheirWindows)
{
    ResetCommandRegistry();
    RegisterAllCommands();
    ASSERT_TRUE(PrepareSettingsDatabase());
    ASSERT_TRUE(OpenSettingsDatabase());
    struct Tool
    {
        const char *tool, *routine, *window;
    };
    const Tool tools[] = {
        {"butDChange", "ShowChangeDatabase", "frmChangeBase"},
        {"lblStaDatabase", "ShowChangeDatabase", "frmChangeBase"},
        {"butDRegistration", "ShowRegistration", "frmRegister"},
        {"lblStaServer", "ShowRegistrationFromStatusBar", "frmRegister"},
        {"butDCreate", "ShowCreateDatabase", "frmCreateDatabase"},
        {"butDMaintenanceDatabase", "ShowDatabaseMaintenance", "frmMaintenance"},
        {"butDExportDatabase", "ShowMoveDatabase", "frmMoveDatabase"},
    };
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.tool);
        const DispatchRow *row = FindDispatchRow(QString::fromLatin1(t.tool));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->target, QString::fromLatin1(t.routine));
        QString shown;
        // The timer must be set before RunCommand, which does not return while the modal window is
        // open. It fires in that window's own event loop, notes the name and rejects the dialog.
        // If no dialog appears, shown stays empty and the comparison fails.
        QTimer::singleShot(0, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                shown = dialog->objectName();
                dialog->reject();
            }
        });
        EXPECT_TRUE(RunCommand(row->target));
        EXPECT_EQ(shown, QString::fromLatin1(t.window));
    }
    CloseCurrentDatabase();
    CurrentDatabase = CurrentDatabaseRecord();
    ResetCommandRegistry();
}
