#include "common/programfolder.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    SeedProgramFolder();
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Orvanta"));
    frame.resize(1024, 720);
    frame.show();
    return app.exec();
}
