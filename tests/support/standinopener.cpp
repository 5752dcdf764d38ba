/*
 * Writes one shell script under many opener names into a temporary folder, puts that folder at the
 * front of PATH, and reads back the record file the scripts append to. The record is on disk, so
 * calls made by child processes show up too. InstallStandInOpener has to run first: the other
 * functions take their paths from g_opener, which is null until then.
 */
#include "standinopener.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_opener;

QString recordPath()
{
    return g_opener->path() + QStringLiteral("/opened");
}
} // namespace

void InstallStandInOpener()
{
    g_opener = std::make_unique<QTemporaryDir>();
    const QString bin = g_opener->path() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    // The names Qt looks for to open a file or a web address, and the
    // browsers and office programs themselves; xdg-open, found first on
    // PATH, is the one taken.
    const QByteArray script = "#!/bin/sh\n"
                              "# A test's stand-in for the desktop's opener: writes down what it got, opens nothing.\n"
                              "printf '%s\\n' \"$*\" >> '"
                              + QFile::encodeName(recordPath()) + "'\n";
    for (const char *name : {"xdg-open", "kfmclient", "gnome-open", "sensible-browser", "x-www-browser", "firefox",
                             "firefox-esr", "google-chrome", "mozilla", "opera", "soffice", "libreoffice"}) {
        QFile file(bin + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly)) {
            file.write(script);
            file.close();
            // A PATH search passes over files without the execute bit.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    const QByteArray path = qgetenv("PATH");
    // With PATH empty or unset no colon is added, since an empty entry in PATH means the current
    // directory.
    qputenv("PATH", QFile::encodeName(bin) + (path.isEmpty() ? QByteArray() : QByteArray(":") + path));
    const QByteArray opener = QFile::encodeName(bin + QStringLiteral("/xdg-open"));
    qputenv("BROWSER", opener);
    qputenv("DEFAULT_BROWSER", opener);
}

// Has to run before QApplication is constructed, which is when Qt reads the theme and scaling
// variables.
void LeaveTheDesktopSessionOut()
{
    // A bus address where no bus listens: nothing connects, and with an
    // address set nothing autolaunches one either.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(g_opener->path() + QStringLiteral("/no-bus")));
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_ACCESSIBILITY"})
        qunsetenv(name);
}

QStringList StandInOpenerCalls()
{
    // The record exists only once a script has run, so a failed open gives an empty list.
    QFile record(recordPath());
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool WaitForStandInOpener(const QString &tail, int ms)
{
    // Each poll rereads the whole record, so an entry written before this call matches as well.
    return QTest::qWaitFor([&] {
        for (const QString &call : StandInOpenerCalls()) {
            if (call.endsWith(tail))
                return true;
        }
        return false;
    }, ms);
}

void ClearStandInOpener()
{
    // Deleting is enough: the script's >> creates the file again at the next call.
    QFile::remove(recordPath());
}
