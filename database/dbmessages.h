#pragma once

#include <QString>

#include <functional>

// Message boxes of the database modules. The modules have no widgets: they
// hand each message to a handler that the program's windows install (it shows
// a QMessageBox; the program's own messages carry ProgramTitle() of
// common/messages.h); without one the text goes to the
// log. Messages never carry a login or password.

enum class DbMessageIcon { None, Information, Warning, Critical };

using DbMessageHandler = std::function<void(const QString &title, const QString &text, DbMessageIcon icon)>;

// Installs the handler; an empty function restores the default (log only).
void SetDbMessageHandler(DbMessageHandler handler);

// Shows one message through the handler.
void ShowDbMessage(const QString &title, const QString &text, DbMessageIcon icon);
