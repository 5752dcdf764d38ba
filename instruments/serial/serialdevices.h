#pragma once

#include <QString>

// Serial devices the user names by path: an adapter the system does not
// list, a pseudo-terminal. A typed path is checked before it is kept, and a
// kept path is listed with the system's ports (ListSerialPorts) from then on.

// The outcome of checking a typed device path.
struct SerialDeviceCheck
{
    bool Usable = false;
    QString Path;    // the device path as it will be kept ("/dev/ttyUSB3")
    QString Problem; // when not usable: why, naming the path, for the user
};

// Checks that `typed` opens as a serial line: a bare name ("ttyUSB3") is taken
// under /dev/; the path must lie under /dev/, exist, open for reading and
// writing, and be a terminal line (a plain file, /dev/null or a disk is
// refused). A device the user may not open names the group that gives the
// right (SerialAccessText). Nothing is kept or changed.
SerialDeviceCheck CheckSerialDevice(const QString &typed);

// Adds `path` to the per-user setting "Settings"/"SerialDevices" (";"
// between paths) unless it is there already.
void KeepSerialDevice(const QString &path);

// The sentence that tells the user how to get the right to open `path`: the
// group owning the device ("dialout" when it cannot be read) and how to join it.
QString SerialAccessText(const QString &path);
