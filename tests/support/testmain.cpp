#include "common/ui/programfonts.h"

#include <QApplication>
#include <gmock/gmock.h>

void InstallFolderPerTest();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    // The fonts the program adds at its start, for the windows and reports
    // that the tests open without it.
    AddProgramFonts();
    InstallFolderPerTest();
    return RUN_ALL_TESTS();
}
