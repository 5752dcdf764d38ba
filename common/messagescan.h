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
// and the like), and whose number is a decimal literal other than 0. Comments
// are skipped; calls with other arguments (variables, expressions) are skipped.

struct ScannedMessage
{
    qint32 number = 0;
    QString text;
    int line = 0; // 1-based line of the call
};

// The calls found in one source text, in source order.
std::vector<ScannedMessage> ScanMessageCalls(const QString &source);

// The .cpp and .h files under `folders` (recursively, hidden folders and
// folders whose name begins with "build" skipped), sorted by path.
QStringList MessageSourceFiles(const QStringList &folders);

// Number -> English text over `files` read in the given order; for a number
// met with several texts the first one is kept, and each later different text
// is reported in `conflicts` as "file:line: #number ..." when it is given.
std::map<qint32, QString> CollectMessages(const QStringList &files, QStringList *conflicts = nullptr);
