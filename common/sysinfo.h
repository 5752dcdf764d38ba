#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The operating-system text (module modSysInfo) shown on the splash window
// and as the tool tip and message of the transfer windows' system picture.
// Nothing in the program compares it or decides anything on it.

// A version record as the Windows version query reports it. `ServicePack`
// is the whole 128-character service-pack field, searched case-sensitively.
struct WindowsVersionRecord
{
    quint32 PlatformId = 0; // 1: the 95/98/ME family, 2: the NT family
    quint32 Major = 0;
    quint32 Minor = 0;
    quint32 Build = 0; // compared as the whole 32-bit value reported
    QString ServicePack; // extended query only
    quint16 SuiteMask = 0; // extended query only
    quint8 ProductType = 0; // extended query only: 1 workstation, 3 server
};

// What the decision table is decided on. A query that failed is nullopt.
struct WindowsFacts
{
    std::optional<WindowsVersionRecord> Basic;
    std::optional<WindowsVersionRecord> Extended;
    // The product type number; nullopt when the query answered 0.
    std::optional<quint32> ProductInfo;
    bool TabletPc = false;    // system metric 86
    bool MediaCenter = false; // system metric 87
    bool Starter = false;     // system metric 88
    // The native processor architecture: 6 (Itanium) and 9 (x64) are 64-bit.
    quint16 NativeArchitecture = 0;
};

// "Windows " + the edition text of the first row of the version table that
// the facts satisfy (" Unknown System" when none does) + " (x64)" or " (x32)".
// Never fails: a failed query only makes its tests false.
QString WindowsVersionText(const WindowsFacts &facts);

// The text of the running system. Windows facts are not available here, so
// it is the system's own name followed by " (x64)" or " (x32)" by the
// processor's word size, e.g. "Debian GNU/Linux 12 (bookworm) (x64)". Worked
// out once and kept.
QString WindowsVersionText();

// The text of a system named `prettyName` on the processor architecture
// `cpuArchitecture` (as QSysInfo names them: "x86_64", "i386", "arm64" ...).
QString SystemVersionText(const QString &prettyName, const QString &cpuArchitecture);
