/*
 * Checks a device path typed by the user, words the refusal and adds an accepted path to the
 * user's setting. CheckSerialDevice changes no setting; KeepSerialDevice stores the path without
 * checking it, so the check has to come first.
 */
#include "instruments/serial/serialdevices.h"

#include "common/usersettings.h"
#include "instruments/serial/instrumentseriallink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

QString SerialAccessText(const QString &path)
{
    QString group = QFileInfo(path).group();
    // Joining the root group would grant far more than serial access, so it is never suggested.
    if (group.isEmpty() || group == QStringLiteral("root"))
        group = QStringLiteral("dialout");
    return QStringLiteral("This user may not open %1: add the user to the group \"%2\" "
                          "(sudo usermod -aG %2 $USER), then log in again.")
        .arg(path, group);
}

SerialDeviceCheck CheckSerialDevice(const QString &typed)
{
    SerialDeviceCheck check;
    QString path = typed.trimmed();
    if (!path.isEmpty() && !path.startsWith(QLatin1Char('/')))
        path = QStringLiteral("/dev/") + path;
    // Cleaning comes before the prefix test, so that "../etc/x", first made "/dev/../etc/x",
    // becomes "/etc/x" and is refused.
    path = QDir::cleanPath(path);
    check.Path = path;
    if (typed.trimmed().isEmpty()) {
        check.Problem = QStringLiteral("No device path was given.");
        return check;
    }
    if (!path.startsWith(QStringLiteral("/dev/"))) {
        check.Problem = QStringLiteral("%1 is not a device: a serial device lies under /dev/.").arg(path);
        return check;
    }
    const QFileInfo info(path);
    if (!info.exists()) {
        check.Problem = QStringLiteral("The device %1 does not exist.").arg(path);
        return check;
    }
    // O_NOCTTY: checking a terminal line must not make it this program's
    // controlling terminal; O_NONBLOCK: a modem line without carrier must not
    // hold the check.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because later calls may overwrite errno.
        const int error = errno;
        if (error == EACCES || error == EPERM)
            check.Problem = SerialAccessText(path);
        else
            check.Problem = QStringLiteral("The device %1 cannot be opened: %2.")
                                .arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return check;
    }
    termios settings{};
    // Reading the line settings succeeds only on a terminal, which rules out plain files and
    // /dev/null without altering the device. The descriptor is closed before the result is judged,
    // so both outcomes release it.
    const bool terminal = ::tcgetattr(fd, &settings) == 0;
    ::close(fd);
    if (!terminal) {
        check.Problem = QStringLiteral("%1 is not a serial line.").arg(path);
        return check;
    }
    check.Usable = true;
    return check;
}

void KeepSerialDevice(const QString &path)
{
    const QStringList kept = ConfiguredSerialDevices();
    if (kept.contains(path))
        return;
    QString text = UserSettings::Instance().Get(UserKey::SerialDevices).trimmed();
    // The separator is added only where one is missing: "/dev/ttyS4" and "/dev/pts/3" become
    // "/dev/ttyS4;/dev/pts/3", and an empty setting becomes the path alone.
    if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
        text += QLatin1Char(';');
    UserSettings::Instance().Set(UserKey::SerialDevices, text + path);
}
