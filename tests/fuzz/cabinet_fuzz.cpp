#include "fuzztarget.h"

#include "installer/cabfile.h"

#include <QFile>
#include <QTemporaryDir>

// The cabinet reader: counting, listing, the XML listing and extraction
// into a folder of its own (which nothing may leave).
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("input.cab"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    CabFile cab;
    cab.CabName = path;
    if (cab.FileCount() <= 0)
        return 0;
    cab.GetInfo(QString());
    cab.GetXML(QString());
    cab.Extract(QString(), folder.filePath(QStringLiteral("out")), QString());
    return 0;
}
