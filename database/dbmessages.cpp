/*
 * Keeps one message handler for the whole process and passes messages to it, or to the Qt log
 * while the handler is empty.
 */
#include "database/dbmessages.h"

#include <QtDebug>

namespace {
DbMessageHandler &Handler()
{
    static DbMessageHandler handler;
    return handler;
}
} // namespace

void SetDbMessageHandler(DbMessageHandler handler)
{
    Handler() = std::move(handler);
}

void ShowDbMessage(const QString &title, const QString &text, DbMessageIcon icon)
{
    if (Handler()) {
        Handler()(title, text, icon);
        return;
    }
    qInfo().noquote() << title << ":" << text;
}
