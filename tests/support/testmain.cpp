#include "common/ui/defaultbuttons.h"
#include "common/ui/programfonts.h"
#include "standinopener.h"

#include <QApplication>
#include <gmock/gmock.h>

void InstallFolderPerTest();

int main(int argc, char **argv)
{
    // Off screen, but for the runs on a real X server under a window manager
    // (support/wmrun.sh), which name their platform.
    const QByteArray platform = qgetenv("ORVANTA_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArray("offscreen") : platform);
    // Before anything could open a file or start a program.
    InstallStandInOpener();
    LeaveTheDesktopSessionOut();
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    // The fonts the program adds at its start, for the windows and reports
    // that the tests open without it.
    AddProgramFonts();
    // Enter in the dialogs, as the program leaves it at its start.
    LeaveEnterToTheDefaultButton();
    InstallFolderPerTest();
    return RUN_ALL_TESTS();
}
