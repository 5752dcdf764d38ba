#include "fuzztarget.h"

#include "common/ini.h"

// The INI reader in both encodings, then keys written into the first
// section, a new one and the first section's last key, and the whole written back.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const IniEncoding encoding : {IniEncoding::Detect, IniEncoding::Windows1252}) {
        IniDocument document = IniDocument::fromBytes(bytes, encoding);
        const QStringList sections = document.sections();
        if (!sections.isEmpty()) {
            const QStringList keys = document.keys(sections.first());
            ReadIniValue(document, sections.first(), keys.isEmpty() ? QStringLiteral("k") : keys.last(), QString());
            document.setValue(sections.first(), QStringLiteral("Added"), QStringLiteral("1"));
            if (!keys.isEmpty())
                document.setValue(sections.first(), keys.first(), QStringLiteral("changed"));
        }
        document.setValue(QStringLiteral("New section"), QStringLiteral("k"), QStringLiteral("v"));
        IniDocument::fromBytes(document.toBytes(), encoding);
    }
    return 0;
}
