#pragma once

#include "common/messages.h"
#include "common/programfolder.h"
#include "database/messagetablefile.h"

// A message table file of one language, English, in the program folder,
// loaded as the program loads it and read through the database layer as the
// translation editor reads it; its warnings go nowhere. False when the file
// could not be written. CloseEnglishMessageTable gives both hooks back.
inline bool OpenEnglishMessageTable()
{
    SetMessageTableFile(&DatabaseMessageTableFile());
    SetMessageWarningHook([](const QString &, const QString &) {});
    if (!WriteMessageTableFile(ProgramFile(MessageTableFileName()), {MessageRow{1, {QStringLiteral("English")}, 1}},
                               {FormRow{1, QStringLiteral("General")}}))
        return false;
    LoadMessageTable();
    return true;
}

inline void CloseEnglishMessageTable()
{
    SetMessageWarningHook({});
    SetMessageTableFile(nullptr);
}
