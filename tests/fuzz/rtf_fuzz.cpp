#include "fuzztarget.h"

#include "common/rtf.h"

#include <QTextDocument>

// The RTF reader, the writer on what it read, and appending to the bytes.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    ReadRtf(document, bytes);
    QTextDocument again;
    ReadRtf(again, WriteRtf(document));
    if (const auto appended = AppendParagraphsToRtf(bytes, QStringLiteral("x")))
        RtfToPlainText(*appended);
    return 0;
}
