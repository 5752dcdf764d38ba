// Which cabinet of the download folder the installer takes.
#include "common/programsettings.h"
#include "common/signature.h"
#include "testfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The cabinets are created empty, so the choice goes by file name alone. The fallback name is
// returned even when no such file exists, as in the first and last cases.
TEST(ServicePackCabinet, OwnNumberThenFallbackThenTheNewestAbove)
{
    struct Case
    {
        const char *what;
        QList<int> present;
        int chosen;
    };
    const int own = ServicePackNumber;
    // The newest-above case holds only while FallbackCabinetNumber is neither own - 1 nor own + 1,
    // since a fallback that is present goes before a higher number.
    const Case cases[] = {
        {"none", {}, FallbackCabinetNumber},
        {"own", {own, own + 1}, own},
        {"fallback", {FallbackCabinetNumber, own + 1}, FallbackCabinetNumber},
        {"newest above own", {own - 1, own + 1, own + 3}, own + 3},
        {"only older ones", {own - 1}, FallbackCabinetNumber},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = TestScratchFolder(QStringLiteral("dl%1").arg(n++));
        for (const int number : c.present) {
            QFile file(CabinetName(folder, number));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        QFile(folder + QStringLiteral("/Patchrun99x.cab")).open(QIODevice::WriteOnly); // not a number: ignored
        EXPECT_EQ(ServicePackCabinet(folder), CabinetName(folder, c.chosen));
    }
}

} // namespace
