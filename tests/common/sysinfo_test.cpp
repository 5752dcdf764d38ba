/*
 * Checks how a set of facts about a Windows system is turned into its display name and word size.
 * The helpers build such facts by value and can be nested: a base system is made first, then a
 * product type, product number or architecture is laid over it. Two table tests pass the results
 * to WindowsVersionText, one with a case for each numbered row and one with cases close to the
 * rows' limits. The last test covers the text for the system it runs on, so it has no fixed
 * expected name there.
 */
#include "common/sysinfo.h"

#include <QRegularExpression>
#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

WindowsVersionRecord Version(quint32 platform, quint32 major, quint32 minor, quint32 build = 0)
{
    // Product type, suite mask and service pack keep the record's defaults; WithExtended fills
    // them in where a case needs them.
    WindowsVersionRecord r;
    r.PlatformId = platform;
    r.Major = major;
    r.Minor = minor;
    r.Build = build;
    return r;
}

// A system whose basic and extended queries both answer with this version.
WindowsFacts System(quint32 platform, quint32 major, quint32 minor, quint32 build = 0)
{
    WindowsFacts f;
    f.Basic = Version(platform, major, minor, build);
    // Both answers start out equal. Cases that need them to differ change or reset one of them
    // afterwards.
    f.Extended = f.Basic;
    return f;
}

// The extended answer must be present, because it is dereferenced without a check: apply this to
// the result of System, not after WithoutExtended. The facts are taken by value, so a shared base
// such as `xp` is not changed.
WindowsFacts WithExtended(WindowsFacts f, quint8 productType, quint16 suite = 0, const char *servicePack = "")
{
    f.Extended->ProductType = productType;
    f.Extended->SuiteMask = suite;
    f.Extended->ServicePack = QString::fromLatin1(servicePack);
    return f;
}

WindowsFacts WithoutExtended(WindowsFacts f)
{
    f.Extended.reset();
    return f;
}

WindowsFacts WithProduct(WindowsFacts f, quint32 number)
{
    // Leaving this unset is a case of its own, a product query that failed, and differs from
    // setting an unknown number such as 99.
    f.ProductInfo = number;
    return f;
}

WindowsFacts On64Bit(WindowsFacts f, quint16 architecture = 9)
{
    f.NativeArchitecture = architecture;
    return f;
}

// One table case; `name` is used just to label a failure.
struct Row
{
    const char *name;
    WindowsFacts facts;
    const char *expected;
};

} // namespace

TEST(WindowsVersionText, EveryRowOfTheTable)
{
    const WindowsFacts xp = System(2, 5, 1, 2600);
    // Product type 1 is a workstation and 3 a server. No product number is set here, so row 15 can
    // use `vista` as it is for the failed query.
    const WindowsFacts vista = WithExtended(System(2, 6, 0, 6000), 1);
    const WindowsFacts vistaServer = WithExtended(System(2, 6, 0, 6000), 3);
    const WindowsFacts nt5 = WithExtended(System(2, 5, 0, 2195), 3);
    // The three metric flags are read when the extended query gave no answer. With an answer
    // present, XP would be named "Windows XP Plus" before they count.
    WindowsFacts xpMedia = WithoutExtended(xp);
    xpMedia.MediaCenter = true;
    WindowsFacts xpStarter = WithoutExtended(xp);
    xpStarter.Starter = true;
    WindowsFacts xpTablet = WithoutExtended(xp);
    xpTablet.TabletPc = true;

    // Row 8 also carries product 6, so it shows that the service pack text wins over Vista
    // Business. Rows 18 to 23 differ by suite bits, and `nt5` without any falls through to row 28.
    // The two spaces in row 29 are part of the expected text and must not be tidied away.
    const Row rows[] = {
        {"1 XP SP2", WithExtended(xp, 1, 0, "Service Pack 2"), "Windows XP Service Pack 2 (x32)"},
        {"2 XP SP3", WithExtended(xp, 1, 0, "Service Pack 3"), "Windows XP Service Pack 3 (x32)"},
        {"3 XP with extended query", WithExtended(xp, 1, 0, "Service Pack 1"), "Windows XP Plus (x32)"},
        {"4 XP media centre", xpMedia, "Windows XP Media Center Edition (x32)"},
        {"5 XP starter", xpStarter, "Windows XP Starter Edition (x32)"},
        {"6 XP tablet", xpTablet, "Windows XP Tablet PC Edition (x32)"},
        {"7 XP", WithoutExtended(xp), "Windows XP (x32)"},
        {"8 Vista SP1", WithProduct(WithExtended(vista, 1, 0, "Service Pack 1"), 6),
         "Windows Vista Service Pack 1 (x32)"},
        {"9 Vista Business 6", WithProduct(vista, 6), "Windows Vista Business (x32)"},
        {"9 Vista Business 16", WithProduct(vista, 16), "Windows Vista Business (x32)"},
        {"10 Vista Ultimate 1", WithProduct(vista, 1), "Windows Vista Ultimate (x32)"},
        {"10 Vista Ultimate 28", WithProduct(vista, 28), "Windows Vista Ultimate (x32)"},
        {"11 Vista Home Server", WithProduct(vista, 19), "Windows Vista Home Server (x32)"},
        {"12 Vista Home Basic 2", WithProduct(vista, 2), "Windows Vista Home Basic (x32)"},
        {"12 Vista Home Basic 5", WithProduct(vista, 5), "Windows Vista Home Basic (x32)"},
        {"13 Vista Home Premium 3", WithProduct(vista, 3), "Windows Vista Home Premium (x32)"},
        {"13 Vista Home Premium 26", WithProduct(vista, 26), "Windows Vista Home Premium (x32)"},
        {"14 Vista Enterprise 4", WithProduct(vista, 4), "Windows Vista Enterprise (x32)"},
        {"14 Vista Enterprise 27", WithProduct(vista, 27), "Windows Vista Enterprise (x32)"},
        {"15 Vista workstation, unknown product", WithProduct(vista, 99), "Windows Vista Plus (x32)"},
        {"15 Vista workstation, product query failed", vista, "Windows Vista Plus (x32)"},
        {"16 Vista server, unknown product", WithProduct(vistaServer, 99), "Windows Vista (x32)"},
        {"17 Seven", On64Bit(WithExtended(System(2, 6, 1, 7601), 1)), "Windows 7 (x64)"},
        {"18 BackOffice", WithExtended(nt5, 3, 0x0004), "Windows BackOffice Server (x32)"},
        {"19 Blade", WithExtended(System(2, 5, 2, 3790), 3, 0x0400), "Windows Blade Server (x32)"},
        {"20 Enterprise", WithExtended(nt5, 3, 0x0002), "Windows Enterprise Server (x32)"},
        {"21 Small Business", WithExtended(nt5, 3, 0x0001), "Windows Small Business Server (x32)"},
        {"22 Business Restricted", WithExtended(nt5, 3, 0x0020), "Windows Business Restricted Server (x32)"},
        {"23 Terminal", WithExtended(nt5, 3, 0x0010), "Windows Terminal Server (x32)"},
        {"24 95 OSR2", WithoutExtended(System(1, 4, 0, 1111)), "Windows 95 OSR2 (x32)"},
        {"25 95", WithoutExtended(System(1, 4, 0, 950)), "Windows 95 (x32)"},
        {"26 98", WithoutExtended(System(1, 4, 10, 1998)), "Windows 98 (x32)"},
        {"27 ME", WithoutExtended(System(1, 4, 90, 3000)), "Windows ME (x32)"},
        {"28 NT4 Plus", nt5, "Windows NT4 Plus (x32)"},
        {"29 nothing answers", WindowsFacts{}, "Windows  Unknown System (x32)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowsVersionText(row.facts), QString::fromLatin1(row.expected));
    }
}

// The cases just beside the rows' conditions, where a careless reading of the
// table picks the wrong row.
TEST(WindowsVersionText, BoundariesOfTheRows)
{
    const WindowsFacts xp = System(2, 5, 1, 2600);
    // The suite bit 0x0002 gives Enterprise Server for product type 3 in the main table; with type
    // 1 it must fall through to NT4 Plus.
    WindowsFacts enterpriseWorkstation = WithExtended(System(2, 5, 0), 1, 0x0002);
    // One build below the limit of 2600, so even a matching service pack text does not make it XP.
    WindowsFacts earlyXp = WithExtended(System(2, 5, 1, 2599), 1, 0, "Service Pack 2");
    // With the service pack row ruled out, product 6 still yields Vista Business, although the
    // product type is 3.
    WindowsFacts vistaNoProduct = WithExtended(System(2, 6, 0), 3, 0, "Service Pack 1");
    vistaNoProduct.ProductInfo = 6; // the service pack row needs a workstation
    // The architecture value is set but must not count for version 5.0, so the text ends in (x32).
    WindowsFacts oldSystem64 = On64Bit(System(2, 5, 0));
    // The name and the word size depend on different answers. The extended one still says 6.1
    // workstation, hence Windows 7, while the missing basic one reads as version 0.0, so the
    // architecture is not considered and the text ends in (x32).
    WindowsFacts failedBasic64 = On64Bit(WithExtended(System(2, 6, 1), 1));
    failedBasic64.Basic.reset();
    // Product numbers count for version 6.0 alone, and type 3 keeps this 6.1 system from being
    // named Windows 7.
    WindowsFacts productWithoutVista = WithProduct(WithExtended(System(2, 6, 1), 3), 6);
    // The flag is set while an extended answer is present, which has to make it ineffective.
    WindowsFacts xpMediaWithExtended = WithExtended(xp, 1);
    xpMediaWithExtended.MediaCenter = true;

    // Numeric limits are tried one step off: build 3791 instead of 3790 for Blade, and 1997 where
    // 98 needs 1998 or more. The suite mask 0x0100 is a set bit that no row uses, so it must act
    // like an empty mask.
    const Row rows[] = {
        {"service pack text in lower case", WithExtended(xp, 1, 0, "service pack 2"), "Windows XP Plus (x32)"},
        {"service pack text anywhere in the field", WithExtended(xp, 1, 0, "Build Service Pack 3 (x)"),
         "Windows XP Service Pack 3 (x32)"},
        {"build below 2600 is no XP", earlyXp, "Windows NT4 Plus (x32)"},
        {"extended query stops the metrics", xpMediaWithExtended, "Windows XP Plus (x32)"},
        {"Vista server with the service pack", vistaNoProduct, "Windows Vista Business (x32)"},
        {"product number outside Vista", productWithoutVista, "Windows NT4 Plus (x32)"},
        {"6.2 workstation with terminal bit", WithExtended(System(2, 6, 2), 1, 0x0010), "Windows Terminal Server (x32)"},
        {"6.2 workstation without suite bits", WithExtended(System(2, 6, 2), 1, 0x0100), "Windows NT4 Plus (x32)"},
        {"enterprise bit on a workstation", enterpriseWorkstation, "Windows NT4 Plus (x32)"},
        {"blade needs build 3790", WithExtended(System(2, 5, 2, 3791), 3, 0x0400), "Windows NT4 Plus (x32)"},
        {"95 with another build", WithoutExtended(System(1, 4, 0, 1212)), "Windows  Unknown System (x32)"},
        {"98 needs a build above 1997", WithoutExtended(System(1, 4, 10, 1997)), "Windows  Unknown System (x32)"},
        {"NT 3.51 is not NT", WithExtended(System(2, 3, 51), 1, 0x0004), "Windows  Unknown System (x32)"},
        {"version 5.0 is not asked its architecture", oldSystem64, "Windows NT4 Plus (x32)"},
        {"Itanium is 64-bit", On64Bit(WithExtended(System(2, 6, 1), 1), 6), "Windows 7 (x64)"},
        {"x86 is 32-bit", On64Bit(WithExtended(System(2, 6, 1), 1), 0), "Windows 7 (x32)"},
        {"a failed basic query reads as zeros", failedBasic64, "Windows 7 (x32)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowsVersionText(row.facts), QString::fromLatin1(row.expected));
    }
}

TEST(WindowsVersionText, RunningSystemNamesItselfAndItsWordSize)
{
    struct Case {
        const char *architecture;
        const char *suffix;
    };
    // Both 64-bit names must map to (x64), so a test for "x86_64" alone would fail on arm64.
    const Case cases[] = {{"x86_64", " (x64)"}, {"arm64", " (x64)"}, {"i386", " (x32)"}, {"arm", " (x32)"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.architecture);
        EXPECT_EQ(SystemVersionText(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QString::fromLatin1(c.architecture)),
                  QStringLiteral("Debian GNU/Linux 12 (bookworm)") + QString::fromLatin1(c.suffix));
    }

    // The real name depends on the machine, so the checks are limited to its start, a non-empty
    // name followed by one of the two suffixes, and the same text on a second call.
    const QString text = WindowsVersionText();
    EXPECT_TRUE(text.startsWith(QSysInfo::prettyProductName())) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral(".+ \\(x(64|32)\\)$")).match(text).hasMatch()) << text.toStdString();
    EXPECT_EQ(WindowsVersionText(), text);
}
