#include "installer/ui/frmServicePack.h"

#include <QApplication>

// Patchrun: installs the service pack downloaded into Orvanta's program
// folder. It takes no arguments; its one window is the whole program.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Patchrun"));
    frmServicePack window;
    window.show();
    return app.exec();
}
