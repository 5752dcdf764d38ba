#include "common/messages.h"

// Placeholder until the message table lands: every text comes back in English.
QString GetMessageText(const QString &defaultText, qint32)
{
    return defaultText;
}
