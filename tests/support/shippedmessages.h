#pragma once

#include "common/inisettings.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "database/messagetablefile.h"

#include <QFile>

// The message table shipped with the program, copied into the test's program
// folder and loaded in English, as the first start leaves it; released again at
// the end of the scope.
class ShippedMessagesInEnglish
{
public:
    ShippedMessagesInEnglish()
    {
        SetMessageTableFile(&DatabaseMessageTableFile());
        const QString file = ProgramFile(MessageTableFileName());
        QFile::remove(file);
        copied = QFile::copy(ShippedMessageTablePath(), file);
        WriteIni(QStringLiteral("General"), QStringLiteral("Language"), QStringLiteral("1"));
        LoadMessageTable();
    }
    ~ShippedMessagesInEnglish()
    {
        ReleaseMessageTable();
        SetMessageTableFile(nullptr);
    }
    ShippedMessagesInEnglish(const ShippedMessagesInEnglish &) = delete;
    ShippedMessagesInEnglish &operator=(const ShippedMessagesInEnglish &) = delete;

    // True when the table was found and is the one in use.
    bool Loaded() const { return copied && MessageTable().Language == 1; }

private:
    bool copied = false;
};
