#pragma once

#include <QString>
#include <QtGlobal>

// Every text the user sees is asked for by its English wording and its message
// number (0: no message of its own, the text comes back unchanged). Returns the
// text in the language chosen for this run.
QString GetMessageText(const QString &defaultText, qint32 messageNumber);
