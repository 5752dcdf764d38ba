#include "fuzztarget.h"

#include "routes/manual/manualroute.h"

#include <QFile>
#include <QTemporaryDir>

// The manual route file's check and reading (which repairs the file in
// place), as the route view opens a file.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("route.mpr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    qint16 records = 0;
    if (CheckManualRouteFile(path, records) != 0)
        return 0;
    ManualRouteState &state = ModManualRoute();
    state = ManualRouteState{};
    state.ManualRoutePath = path;
    state.RouteRecordCount = records;
    LoadManualRouteFile();
    CountManualRoute();
    return 0;
}
