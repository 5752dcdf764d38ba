#pragma once

#include <QString>

#include <functional>

class QWidget;

// Tells the user of a failure, such as the database's reason for a read or a
// write it refused: a warning box over `parent`, or the hook while one is set
// (tests set one to see the text).
void ShowWarning(QWidget *parent, const QString &text);
// The same under a title of its own in place of the program's.
void ShowWarning(QWidget *parent, const QString &text, const QString &title);
// A plain message: the program's title, the text and an OK button, no icon
// (or the hook while one is set).
void ShowPlainMessage(QWidget *parent, const QString &text);
// An error that stopped the work: the same with the critical icon.
void ShowError(QWidget *parent, const QString &text, const QString &title);

using WarningHook = std::function<void(const QString &text)>;
void SetWarningHook(WarningHook hook);
