#pragma once

#include <QString>

// Opening a file in the program the desktop associates with its type (the
// word processor for RTF). The program opens through QDesktopServices; tests
// register their own opener with ProvideService<DesktopOpener>
// (common/capabilities.h).
class DesktopOpener
{
public:
    virtual ~DesktopOpener() = default;
    // True when a program took the file.
    virtual bool OpenFile(const QString &path) = 0;
    // True when the browser took the web address.
    virtual bool OpenAddress(const QString &address)
    {
        Q_UNUSED(address);
        return false;
    }
};

// Opens `path` through the registered DesktopOpener, or the desktop's default
// program when none is registered. False when nothing opened it.
bool OpenWithDesktop(const QString &path);

// Opens a web address (http or https only) in the desktop's browser, through
// the registered DesktopOpener when there is one. False for another scheme or
// when nothing opened it.
bool OpenAddressWithDesktop(const QString &address);
