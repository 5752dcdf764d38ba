/*
 * Runs Qt's event loop between Main and EndProgram, or returns 1 if Main fails.
 */
#include "app/entry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanta"));
    if (!Main())
        return 1;
    const int code = app.exec();
    EndProgram();
    return code;
}
