/*
 * Registers the Tahoma font files found on disk with Qt and, when the family is still unknown, has
 * the name drawn in DejaVu Sans.
 */
#include "common/programfonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

QString TahomaFontFolder()
{
    return QStringLiteral("/usr/share/wine/fonts");
}

bool AddProgramFonts()
{
    // The static initialiser runs at the first call alone; later calls return the stored answer.
    static const bool available = [] {
        bool added = false;
        for (const char *file : {"tahoma.ttf", "tahomabd.ttf"}) {
            const QString path = TahomaFontFolder() + QLatin1Char('/') + QLatin1String(file);
            if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0)
                added = true;
        }
        const QString tahoma = QStringLiteral("Tahoma");
        if (added || QFontDatabase::hasFamily(tahoma))
            return true;
        QFont::insertSubstitution(tahoma, QStringLiteral("DejaVu Sans"));
        return false;
    }();
    return available;
}
