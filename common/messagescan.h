#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <map>
#include <vector>

// Collects the English texts of the message table from the program's source:
// every call GetMessageText(<text>, <number>) whose text is a string literal,
// written plainly ("…"), with a prefix (u"…", u8"…", L"…"), with a suffix
// (u"…"_s), as adjacent literals ("a" "b"), or inside a wrapper call
// (QStringLiteral("…"), QString::fromUtf8("…"), QLatin1String("…"), tr("…")
// and the like), and whose number is a decimal literal other than 0 or a
// whole-number constant of the file ("constexpr qint32 kName = 123;").
// Comments are skipped; calls with other arguments (variables, expressions)
// are skipped.
//
// Number tables and helpers are found by their shape: a function, method or
// lambda with an integer parameter named message, Message, messageNumber or
// number and a text parameter (char, QString, QLatin1String) named english,
// English, defaultText, text, Text or tip (a digit after both pairs them:
// message2 with english2), and a struct with fields named so. Calls of such a
// function, and brace lists no longer than such a struct, with a literal
// number and text in those places give messages too. A shape declared in a
// header counts in the files that include it.

struct MessageShape
{
    QString Name;        // function, lambda or struct name
    bool IsStruct = false;
    int NumberIndex = 0; // argument or field position of the number
    int TextIndex = 0;   // and of the English text
    int Count = 0;       // parameters or fields
};

// The shapes declared in one source text.
std::vector<MessageShape> ScanMessageShapes(const QString &source);

struct ScannedMessage
{
    qint32 number = 0;
    QString text;
    int line = 0; // 1-based line of the call
};

// The messages found in one source text, in source order; `visible` adds the
// shapes of the headers it includes.
std::vector<ScannedMessage> ScanMessageCalls(const QString &source, const std::vector<MessageShape> &visible = {});

// The .cpp and .h files under `folders` (recursively, hidden folders and
// folders whose name begins with "build" skipped), sorted by path.
QStringList MessageSourceFiles(const QStringList &folders);

// Number -> English text over `files` read in the given order; for a number
// met with several texts the first one is kept, and each later different text
// is reported in `conflicts` as "file:line: #number ..." when it is given.
std::map<qint32, QString> CollectMessages(const QStringList &files, QStringList *conflicts = nullptr);
