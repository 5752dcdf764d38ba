#include "common/sysinfo.h"

#include <QStringList>
#include <QSysInfo>

namespace {

using Record = std::optional<WindowsVersionRecord>;

// Major version a with minor version b or more, or a later major version.
bool VersionAtLeast(const WindowsVersionRecord &r, quint32 major, quint32 minor)
{
    return r.Major > major || (r.Major == major && r.Minor >= minor);
}

bool Is(const Record &r, quint32 platform, quint32 major, quint32 minor)
{
    return r && r->PlatformId == platform && r->Major == major && r->Minor == minor;
}

// The three prerequisites the rows are stated in.
bool IsNt(const WindowsFacts &f)
{
    return f.Basic && f.Basic->PlatformId == 2 && f.Basic->Major >= 4;
}

bool IsXp(const WindowsFacts &f)
{
    return Is(f.Basic, 2, 5, 1) && f.Basic->Build >= 2600;
}

bool IsVista(const WindowsFacts &f)
{
    return Is(f.Extended, 2, 6, 0);
}

bool ServicePackHas(const WindowsFacts &f, const char *text)
{
    return f.Extended && f.Extended->ServicePack.contains(QLatin1String(text), Qt::CaseSensitive);
}

bool SuiteHas(const WindowsFacts &f, quint16 bit)
{
    return f.Extended && (f.Extended->SuiteMask & bit) != 0;
}

bool ProductIs(const WindowsFacts &f, std::initializer_list<quint32> numbers)
{
    if (!IsVista(f) || !f.ProductInfo)
        return false;
    for (quint32 n : numbers)
        if (*f.ProductInfo == n)
            return true;
    return false;
}

bool VistaWorkstation(const WindowsFacts &f)
{
    return IsVista(f) && f.Extended->ProductType == 1;
}

QString EditionText(const WindowsFacts &f)
{
    const bool xp = IsXp(f);
    const bool nt = IsNt(f);
    if (xp && ServicePackHas(f, "Service Pack 2"))
        return QStringLiteral("XP Service Pack 2");
    if (xp && ServicePackHas(f, "Service Pack 3"))
        return QStringLiteral("XP Service Pack 3");
    if (xp && f.Extended && f.Extended->PlatformId == 2 && VersionAtLeast(*f.Extended, 5, 1))
        return QStringLiteral("XP Plus");
    if (xp && f.MediaCenter)
        return QStringLiteral("XP Media Center Edition");
    if (xp && f.Starter)
        return QStringLiteral("XP Starter Edition");
    if (xp && f.TabletPc)
        return QStringLiteral("XP Tablet PC Edition");
    if (xp)
        return QStringLiteral("XP");
    if (VistaWorkstation(f) && ServicePackHas(f, "Service Pack 1"))
        return QStringLiteral("Vista Service Pack 1");
    if (ProductIs(f, {6, 16}))
        return QStringLiteral("Vista Business");
    if (ProductIs(f, {1, 28}))
        return QStringLiteral("Vista Ultimate");
    if (ProductIs(f, {19}))
        return QStringLiteral("Vista Home Server");
    if (ProductIs(f, {2, 5}))
        return QStringLiteral("Vista Home Basic");
    if (ProductIs(f, {3, 26}))
        return QStringLiteral("Vista Home Premium");
    if (ProductIs(f, {4, 27}))
        return QStringLiteral("Vista Enterprise");
    if (VistaWorkstation(f))
        return QStringLiteral("Vista Plus");
    if (IsVista(f))
        return QStringLiteral("Vista");
    if (Is(f.Extended, 2, 6, 1) && f.Extended->ProductType == 1)
        return QStringLiteral("7");
    if (nt && SuiteHas(f, 0x0004))
        return QStringLiteral("BackOffice Server");
    if (Is(f.Basic, 2, 5, 2) && f.Basic->Build == 3790 && SuiteHas(f, 0x0400))
        return QStringLiteral("Blade Server");
    if (nt && f.Extended && f.Extended->ProductType == 3 && SuiteHas(f, 0x0002))
        return QStringLiteral("Enterprise Server");
    if (nt && SuiteHas(f, 0x0001))
        return QStringLiteral("Small Business Server");
    if (nt && SuiteHas(f, 0x0020))
        return QStringLiteral("Business Restricted Server");
    if (nt && SuiteHas(f, 0x0010))
        return QStringLiteral("Terminal Server");
    if (Is(f.Basic, 1, 4, 0) && f.Basic->Build == 1111)
        return QStringLiteral("95 OSR2");
    if (Is(f.Basic, 1, 4, 0) && f.Basic->Build == 950)
        return QStringLiteral("95");
    if (Is(f.Basic, 1, 4, 10) && f.Basic->Build > 1997)
        return QStringLiteral("98");
    if (Is(f.Basic, 1, 4, 90) && f.Basic->Build >= 3000)
        return QStringLiteral("ME");
    if (nt)
        return QStringLiteral("NT4 Plus");
    return QStringLiteral(" Unknown System");
}

// The architecture is asked only of systems of version 5.1 or later; a failed
// query reads as zeros and so as an older system.
bool Is64Bit(const WindowsFacts &f)
{
    const WindowsVersionRecord basic = f.Basic.value_or(WindowsVersionRecord{});
    if (basic.PlatformId != 2 || !VersionAtLeast(basic, 5, 1))
        return false;
    return f.NativeArchitecture == 6 || f.NativeArchitecture == 9;
}

QString BitnessSuffix(bool is64)
{
    return is64 ? QStringLiteral(" (x64)") : QStringLiteral(" (x32)");
}

} // namespace

QString WindowsVersionText(const WindowsFacts &facts)
{
    return QStringLiteral("Windows ") + EditionText(facts) + BitnessSuffix(Is64Bit(facts));
}

QString SystemVersionText(const QString &prettyName, const QString &cpuArchitecture)
{
    static const QStringList wide = {QStringLiteral("x86_64"),    QStringLiteral("ia64"),   QStringLiteral("arm64"),
                                     QStringLiteral("mips64"),    QStringLiteral("power64"), QStringLiteral("riscv64"),
                                     QStringLiteral("sparcv9"),   QStringLiteral("s390x"),  QStringLiteral("loongarch64")};
    return prettyName + BitnessSuffix(wide.contains(cpuArchitecture));
}

QString WindowsVersionText()
{
    static const QString text =
        SystemVersionText(QSysInfo::prettyProductName(), QSysInfo::currentCpuArchitecture());
    return text;
}
