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

// The texts asked with the number written 0 (GetMessageText(QStringLiteral("…"), 0),
// a helper of the shapes above, a table row with 0): shown in English in
// every language. Their number is 0.
std::vector<ScannedMessage> ScanOwnTextCalls(const QString &source, const std::vector<MessageShape> &visible = {});

// The .cpp and .h files under `folders` (recursively, hidden folders and
// folders whose name begins with "build" skipped), sorted by path.
QStringList MessageSourceFiles(const QStringList &folders);

// A number stands for one text: every caller of a number asks it with the
// same English words, and the shipped table's builder refuses a number asked
// with two (MessageTextClashes below). Numbers 10001 to 10199 are the
// program's own additions to the table: texts of windows whose words once
// shared a number with another window's different words (each has a number
// of its own there, so that each window shows its own words in every
// language), and texts the card windows show that the table lacked.

// Every message found over `files` read in the given order, in that order.
struct MessageUse
{
    qint32 number = 0;
    QString text;
    QString place; // "file:line"
};
std::vector<MessageUse> CollectMessageUses(const QStringList &files);
// The texts asked with number 0 over `files`, as ScanOwnTextCalls finds them.
std::vector<MessageUse> CollectOwnTextUses(const QStringList &files);

// Number -> English text over `files` read in the given order. A number has
// one text: each later use of it with a different text is reported in
// `conflicts`, when it is given, as "file:line: message <number> "<text>"
// differs from "<first text>" at <file:line of the first use>".
std::map<qint32, QString> CollectMessages(const QStringList &files, QStringList *conflicts = nullptr);

// One line "file:line: error: message <number> "<text>" differs from "<kept>"
// asked at <file:line>" for each use of a number whose text differs from the
// text most of the number's uses ask (on a tie, the text met first), naming
// where that text is asked first; empty when every number has one text.
QStringList MessageTextClashes(const std::vector<MessageUse> &uses);

// Helpers that hand a text on to the user: a function, method or lambda with
// a QString parameter that its body puts into a failure reason (assigns it
// to a reason or error, "*cause = why"), hands to a reason or a message box
// (Refused, Failed, Refuse, MissingRow, SetError, Skip, Warn, ShowWarning,
// ShowError, ShowMessage, ShowPlainMessage, ShowInfo, AskYesNo,
// QMessageBox::…) or to another such helper, returns in a result's braces
// when it is named as a reason ("return {status, reason};"), or returns joined to other words by a
// separator only ("return fileName + QStringLiteral(": ") + sentence;").
// A helper whose body asks GetMessageText is a message helper (above), not one
// of these. A lambda is seen from its definition to the end of its block; a
// function in its whole file, and in every file when it is defined in a header.
struct TextHelper
{
    QString Name;
    int TextIndex = 0; // argument position of the text
    int Count = 0;     // parameters
    int Required = 0;  // parameters without a default
    int ScopeFirstLine = 0; // lambdas: the lines that see it; 0: the whole file
    int ScopeLastLine = 0;
    bool Member = false; // defined as Class::Name: elsewhere only its calls on an
                         // object or class (x.Name(…), x->Name(…), C::Name(…)) are its
};

// The helpers defined in one source text; `known` are those it sees from
// elsewhere (a helper handing its text to one of them is one too).
std::vector<TextHelper> ScanTextHelpers(const QString &source, const std::vector<TextHelper> &known = {});

// The string literals handed to a helper (of `visible` or of the source
// itself) in its text's place: the literals of that argument itself or
// inside a string wrapper (QStringLiteral, QLatin1String, QString::fromUtf8,
// tr…), both sides of a choice (a ? "x" : "y") and each part of a joined
// text, but not those inside another call (.arg(…), a nested helper, which
// is read on its own). Number 0; in source order.
std::vector<ScannedMessage> ScanHelperTexts(const QString &source, const std::vector<TextHelper> &visible = {});

// The string literals of the calls that show a text or hand on a failure's
// words, read whole: a window's text setters (setText, setToolTip,
// setWindowTitle, setPlaceholderText, setStatusTip, setWhatsThis, setTitle,
// addAction, addItem, setHeaderLabel(s), showMessage), new QLabel,
// QPushButton, QCheckBox, QRadioButton, QGroupBox, QToolButton or QAction,
// the message boxes (ShowError, ShowWarning, ShowPlainMessage, ShowInfo,
// ShowInformation, ShowMessage, AskYesNo, QMessageBox::…) and the reasons
// (Refused, Refuse, SetError): every argument, over lines, both sides of a
// choice, each part of a join and each element of a brace list, read as
// ScanHelperTexts reads a helper's text. Number 0; in source order.
std::vector<ScannedMessage> ScanShownTexts(const QString &source);
