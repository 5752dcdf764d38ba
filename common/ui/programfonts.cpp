#include "common/ui/programfonts.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QFontDatabase>

QString TahomaFontFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

bool AddProgramFonts()
{
    static const bool available = [] {
        bool added = false;
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const QString path = TahomaFontFolder() + QLatin1Char('/') + QLatin1String(file);
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                added = true;
        }
        const QString tahoma = QStringLiteral("Tahoma");
        const bool found = added || QFontDatabase::hasFamily(tahoma);
        if (!found)
            QFont::insertSubstitution(tahoma, QStringLiteral("DejaVu Sans"));
        return found;
    }();
    // The windows are laid out for Tahoma 8.25 pt: those that set no font of
    // their own take it (or its substitute at that size) from the application.
    QFont standard(QStringLiteral("Tahoma"));
    standard.setPointSizeF(ProgramFontPointSize);
    QApplication::setFont(standard);
    return available;
}
