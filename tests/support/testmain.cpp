#include <QApplication>
#include <gmock/gmock.h>

void InstallFolderPerTest();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    InstallFolderPerTest();
    return RUN_ALL_TESTS();
}
