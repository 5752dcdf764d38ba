/*
 * Reads C++ sources as plain text, reduces each message box it finds to a few comparable words,
 * and compares them with table rows. Masked() first gives a copy in which brackets and commas can
 * be counted; ReadBoxCalls() finds calls on that copy and cuts their arguments from the source at
 * the same offsets. Compare() then lines up the boxes and rows of one file, both in source order.
 * Defaults that the code leaves to Qt are measured once by opening real boxes, which needs a
 * running QApplication.
 */
#include "common/messagescan.h"
#include "testfolder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// Every message box the program's sources open, read from the code, against
// the tables in tests/fixtures/messageboxes/*.tsv: its first message number,
// icon, buttons, default button and owner. A table names the folders it
// covers ("# covers: app/"); boxes of other folders are not checked.

namespace boxscan {
namespace {

// ------------------------------------------------------------------ source text

// The source with comments blanked and the insides of string and character
// literals replaced by 'x' (line breaks kept), so that brackets and commas
// can be counted on it at the same offsets as in the source.
QString Masked(const QString &source)
{
    // The scan reads the untouched source and writes into this copy, one character for one
    // character. Both texts therefore keep the same length, which ArgumentsAt() needs when it
    // finds a position in one and cuts from the other.
    QString out = source;
    const qsizetype n = source.size();
    auto blank = [&out](qsizetype from, qsizetype to, QChar with) {
        for (qsizetype k = from; k < to; ++k) {
            if (out[k] != QLatin1Char('\n'))
                out[k] = with;
        }
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = source[i];
        const QChar next = i + 1 < n ? source[i + 1] : QChar();
        if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
            // The line break itself is not part of the comment; a comment on the last line ends
            // with the text.
            qsizetype end = source.indexOf(QLatin1Char('\n'), i);
            if (end < 0)
                end = n;
            blank(i, end, QLatin1Char(' '));
            i = end;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            qsizetype end = source.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
            blank(i, end, QLatin1Char(' '));
            i = end;
        } else if (c == QLatin1Char('R') && next == QLatin1Char('"')
                   && (i == 0 || !(source[i - 1].isLetterOrNumber() || source[i - 1] == QLatin1Char('_'))
                       || source[i - 1] == QLatin1Char('u') || source[i - 1] == QLatin1Char('8')
                       || source[i - 1] == QLatin1Char('L'))) {
            // What stands between the quote and '(' is the raw literal's delimiter, and the
            // literal ends only at ')' plus that delimiter plus a quote. In R"(raw "text")" the
            // delimiter is empty, so the inner quotes do not end it. The parentheses of the
            // literal are masked too and do not count as brackets later.
            const qsizetype open = source.indexOf(QLatin1Char('('), i + 2);
            if (open < 0)
                break;
            const QString close = QLatin1Char(')') + source.mid(i + 2, open - i - 2) + QLatin1Char('"');
            qsizetype end = source.indexOf(close, open);
            end = end < 0 ? n : end + close.size();
            blank(i + 2, end - 1, QLatin1Char('x'));
            i = end;
        } else if (c == QLatin1Char('"')
                   || (c == QLatin1Char('\'') && (i == 0 || !source[i - 1].isLetterOrNumber()))) {
            // A single quote right after a letter or digit does not get here, so the separator in
            // 1'000 opens no literal.
            qsizetype k = i + 1;
            // A backslash skips the character after it, so an escaped quote does not close the
            // literal. That step can carry k past the end of the text, hence the std::min below. A
            // line break ends the search too, which keeps a stray quote from masking what follows
            // its line.
            while (k < n && source[k] != c && source[k] != QLatin1Char('\n'))
                k += source[k] == QLatin1Char('\\') ? 2 : 1;
            blank(i + 1, std::min(k, n), QLatin1Char('x'));
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

int LineAt(const QString &source, qsizetype offset)
{
    return int(source.left(offset).count(QLatin1Char('\n'))) + 1;
}

struct Argument
{
    QString text; // as written in the source
    qsizetype from = 0;
};

// The arguments of the call whose '(' is at `open` in the masked text, and
// the offset just after its ')'.
std::vector<Argument> ArgumentsAt(const QString &source, const QString &masked, qsizetype open, qsizetype *end)
{
    // Brackets are counted on the masked text and the arguments cut from the source, since the
    // masked one has lost its literals. For "(a, g(b, c), {d, e})" the first bracket brings the
    // depth to 1, the commas inside g() and the braces stand at depth 2, and three arguments come
    // out.
    std::vector<Argument> args;
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype k = open; k < masked.size(); ++k) {
        const QChar c = masked[k];
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')) {
            if (--depth == 0) {
                // Empty brackets give no argument at all, while an empty piece after a comma still
                // counts as one. The helper readers tell overloads apart by this count.
                const QString last = source.mid(start, k - start).trimmed();
                if (!last.isEmpty() || !args.empty())
                    args.push_back({last, start});
                if (end != nullptr)
                    *end = k + 1;
                return args;
            }
        } else if (c == QLatin1Char(',') && depth == 1) {
            args.push_back({source.mid(start, k - start).trimmed(), start});
            start = k + 1;
        }
    }
    // The bracket is not closed: the arguments finished so far are returned, and the end is the
    // end of the text.
    if (end != nullptr)
        *end = masked.size();
    return args;
}

// ------------------------------------------------------------------ values

struct Box
{
    // "-" is a value of its own, for a box whose text asks no numbered message; the tables use the
    // same sign.
    QString message = QStringLiteral("-");
    // An empty icon means that it could not be read, while "none" is a box without an icon. The
    // same holds for the buttons, and ReadBoxCalls() turns an empty one into a problem.
    QString icon;
    QString buttons;
    QString defaultButton; // empty: none set, Qt chooses
    QString owner;
    QString problem;       // why a value cannot be read
};

// How Qt's QMessageBox picks the default of each button set when the code
// sets none: through the static functions and through the constructor.
struct QtDefaults
{
    // Both maps are keyed by the text ButtonsName() gives, such as "Yes+No". They are kept apart
    // because the two ways of opening a box may have different defaults.
    std::map<QString, QString> ofStatic;
    std::map<QString, QString> ofConstructor;
};

// The order of this list is the order in which names are joined, so it decides how a button set is
// written. A table has to use the same order, "Yes+No" and not "No+Yes", or its row will not
// match.
const std::vector<std::pair<QMessageBox::StandardButton, QString>> &ButtonNames()
{
    static const std::vector<std::pair<QMessageBox::StandardButton, QString>> names{
        {QMessageBox::Ok, QStringLiteral("Ok")},         {QMessageBox::Save, QStringLiteral("Save")},
        {QMessageBox::SaveAll, QStringLiteral("SaveAll")}, {QMessageBox::Open, QStringLiteral("Open")},
        {QMessageBox::Yes, QStringLiteral("Yes")},       {QMessageBox::YesToAll, QStringLiteral("YesToAll")},
        {QMessageBox::No, QStringLiteral("No")},         {QMessageBox::NoToAll, QStringLiteral("NoToAll")},
        {QMessageBox::Abort, QStringLiteral("Abort")},   {QMessageBox::Retry, QStringLiteral("Retry")},
        {QMessageBox::Ignore, QStringLiteral("Ignore")}, {QMessageBox::Close, QStringLiteral("Close")},
        {QMessageBox::Cancel, QStringLiteral("Cancel")}, {QMessageBox::Discard, QStringLiteral("Discard")},
        {QMessageBox::Help, QStringLiteral("Help")},     {QMessageBox::Apply, QStringLiteral("Apply")},
        {QMessageBox::Reset, QStringLiteral("Reset")},
    };
    return names;
}

// The order in the source does not matter: "No | Yes" and "Yes | No" both give "Yes+No".
QString ButtonsName(QMessageBox::StandardButtons buttons)
{
    QStringList names;
    for (const auto &[button, name] : ButtonNames()) {
        if (buttons.testFlag(button))
            names << name;
    }
    return names.join(QLatin1Char('+'));
}

// "QMessageBox::Yes | QMessageBox::No" as "Yes+No"; empty when the
// expression is anything but standard buttons joined by '|'.
QString ReadButtons(const QString &expression)
{
    // Each part between the bars has to be a plain qualified name. A variable, a call or a cast
    // does not match and makes the whole expression unreadable.
    static const QRegularExpression one(QStringLiteral("^\\s*QMessageBox::(\\w+)\\s*$"));
    QMessageBox::StandardButtons buttons;
    for (const QString &part : expression.split(QLatin1Char('|'))) {
        const auto m = one.match(part);
        if (!m.hasMatch())
            return {};
        bool known = false;
        for (const auto &[button, name] : ButtonNames()) {
            if (name == m.captured(1)) {
                buttons |= button;
                known = true;
            }
        }
        // NoButton is not in the list of names but is a valid enumerator, so it passes and adds
        // nothing. Any other unknown name gives the empty result.
        if (!known && m.captured(1) != QLatin1String("NoButton"))
            return {};
    }
    // NoButton alone becomes "none", so that callers can tell it from the empty text of an
    // unreadable expression.
    return buttons == QMessageBox::NoButton ? QStringLiteral("none") : ButtonsName(buttons);
}

// The icon an enumerator names, whatever its enumeration: "QMessageBox::
// Warning", "DbMessageIcon::Critical", "UpdateMessageIcon::Exclamation".
QString ReadIcon(const QString &expression)
{
    // At least one "::" is required and the last name counts. A plain variable such as "icon"
    // therefore gives an empty result instead of a guess.
    static const QRegularExpression enumerator(QStringLiteral("^\\s*(?:\\w+::)+(\\w+)\\s*$"));
    // Different enumerations share one set of words here: Exclamation is a warning and Error is
    // critical. A name that is missing from this map reads as an unreadable icon.
    static const std::map<QString, QString> icons{
        {QStringLiteral("NoIcon"), QStringLiteral("none")},       {QStringLiteral("None"), QStringLiteral("none")},
        {QStringLiteral("Information"), QStringLiteral("information")},
        {QStringLiteral("Warning"), QStringLiteral("warning")},   {QStringLiteral("Exclamation"), QStringLiteral("warning")},
        {QStringLiteral("Critical"), QStringLiteral("critical")}, {QStringLiteral("Error"), QStringLiteral("critical")},
        {QStringLiteral("Question"), QStringLiteral("question")},
    };
    const auto m = enumerator.match(expression);
    if (!m.hasMatch())
        return {};
    const auto it = icons.find(m.captured(1));
    return it != icons.end() ? it->second : QString();
}

// The main window's names as an owner; no parent is the screen; any other
// widget is a window of the program (or a widget in one).
QString ReadOwner(const QString &expression)
{
    static const QStringList main{QStringLiteral("MainWindow()"), QStringLiteral("MainOwnerWindow()"),
                                  QStringLiteral("ReportOwnerWindow()")};
    // Blanks are removed completely, so a call written with inner spaces or across lines still
    // equals the names above.
    QString e = expression.simplified();
    e.remove(QLatin1Char(' '));
    // An argument that was not given arrives as an empty text and counts as the screen, just like
    // an explicit null.
    if (e.isEmpty() || e == QLatin1String("nullptr") || e == QLatin1String("0") || e == QLatin1String("{}"))
        return QStringLiteral("screen");
    if (main.contains(e))
        return QStringLiteral("main");
    return QStringLiteral("window");
}

// What a file's text knows of messages: the shapes of its helpers and those
// of the program's headers, and its whole-number constants.
struct MessageContext
{
    std::vector<MessageShape> shapes;
    std::map<QString, QString> constants;
};

MessageContext ContextOf(const QString &source, const std::vector<MessageShape> &headerShapes)
{
    // The file's own shapes are added to those of the headers, so a call is recognised whether its
    // routine is declared in a header or is a local helper of this file.
    MessageContext context;
    context.shapes = headerShapes;
    const std::vector<MessageShape> own = ScanMessageShapes(source);
    context.shapes.insert(context.shapes.end(), own.begin(), own.end());
    // Plain decimal constants that end at the semicolon are collected: "constexpr qint32 kSaved =
    // 77;" stores "77" under kSaved. Computed values do not match, and a name defined twice keeps
    // its last value.
    static const QRegularExpression constant(
        QStringLiteral("\\b(?:constexpr|const)\\s+(?:std::)?(?:qint32|int|quint32|long)\\s+(\\w+)\\s*=\\s*(\\d+)\\s*;"));
    for (auto it = constant.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        context.constants[m.captured(1)] = m.captured(2);
    }
    return context;
}

// The number of the first message a text expression asks through the table:
// the first call "name(<literal>, <number>)" the message scanner takes for a
// message (a number-0 text is asked as one too); "-" when it asks none.
QString FirstMessage(const QString &expression, const MessageContext &context)
{
    // The pattern is a name, a bracket, one or more adjacent literals, possibly inside a wrapper
    // such as QStringLiteral(...), then a comma and a number or a constant's name. It needs the
    // literals themselves, so it runs on source text and not on the masked copy.
    static const QRegularExpression call(QStringLiteral(
        "\\b[A-Za-z_]\\w*\\s*\\(\\s*(?:\\w+(?:::\\w+)?\\s*\\(\\s*)?(?:(?:u8|u|L)?\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+(?:_s)?"
        "\\s*\\)?\\s*,\\s*(\\d[\\d']*|[A-Za-z_]\\w*)\\s*\\)"));
    for (auto it = call.globalMatch(expression); it.hasNext();) {
        const auto m = it.next();
        QString number = m.captured(1);
        // Digit separators go first, so 1'000 is compared as 1000.
        number.remove(QLatin1Char('\''));
        if (!number[0].isDigit()) {
            const auto constant = context.constants.find(number);
            // The name is no known constant, so this call gives no number; the search goes on with
            // the next one in the expression.
            if (constant == context.constants.end())
                continue;
            number = constant->second;
        }
        // The scanner skips number-0 texts: ask it with another number.
        QString asked = m.captured(0);
        // The scanner gets the same call with a digit in place of the constant: msg("Saved",
        // kSaved) is asked as msg("Saved", 77). The offsets of the capture refer to the whole
        // expression, so the start of the match is taken off.
        asked.replace(m.capturedStart(1) - m.capturedStart(0), m.capturedLength(1),
                      number == QLatin1String("0") ? QStringLiteral("1") : number);
        // The scanner decides by the known shapes whether this routine asks a message. The number
        // returned is the one in the code, so a number-0 text gives "0" although it was asked with
        // 1.
        if (!ScanMessageCalls(asked, context.shapes).empty())
            return number;
    }
    return QStringLiteral("-");
}

// ------------------------------------------------------------------ helpers

// A routine or hook that shows a box whose values its call gives: where it
// applies (a path prefix, empty for everywhere), the file that holds its own
// box (whose values come from its parameters), and how its call gives them
// (nothing when the arguments are not this routine's).
struct BoxHelper
{
    // A name can stand for several routines: AskYesNo has three entries, told apart by the path in
    // `under` and by the number of arguments.
    QString name;
    QString under;
    QString body;
    std::function<std::optional<Box>(const std::vector<Argument> &args, const QtDefaults &qt)> read;
    // Helpers whose text comes first set this to 0; reading the wrong argument would give "-" or
    // another message's number.
    std::size_t text = 1; // the argument of the text
};

// Lets a reader ask for an optional argument without checking the count. An absent one reads like
// an empty argument.
QString Arg(const std::vector<Argument> &args, std::size_t index)
{
    return index < args.size() ? args[index].text : QString();
}

// Builds a complete box except for its message, which ReadBoxCalls() fills in from the helper's
// text argument. An icon passed as empty stays empty and is reported there.
std::optional<Box> Fixed(QString icon, QString owner, QString buttons = QStringLiteral("Ok"),
                         QString defaultButton = QStringLiteral("Ok"))
{
    Box box;
    box.icon = std::move(icon);
    box.owner = std::move(owner);
    box.buttons = std::move(buttons);
    box.defaultButton = std::move(defaultButton);
    return box;
}

const std::vector<BoxHelper> &BoxHelpers()
{
    static const std::vector<BoxHelper> helpers{
        // common/ui/warning.h: (owner, text[, title]).
        {QStringLiteral("ShowWarning"), QString(), QStringLiteral("common/ui/warning.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             // The number of arguments tells this routine from others of the same name. With one
             // argument, as in ShowWarning(msg("A hook of one argument", 10)), the call is no box
             // here and is passed over without a failure.
             if (args.size() < 2 || args.size() > 3)
                 return std::nullopt;
             return Fixed(QStringLiteral("warning"), ReadOwner(args[0].text));
         }},
        {QStringLiteral("ShowError"), QString(), QStringLiteral("common/ui/warning.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 3)
                 return std::nullopt;
             return Fixed(QStringLiteral("critical"), ReadOwner(args[0].text));
         }},
        {QStringLiteral("ShowPlainMessage"), QString(), QStringLiteral("common/ui/warning.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 2)
                 return std::nullopt;
             return Fixed(QStringLiteral("none"), ReadOwner(args[0].text));
         }},
        // database/dbmessages.h: (title, text, icon), shown over the main window.
        {QStringLiteral("ShowDbMessage"), QString(), QStringLiteral("app/application.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 3)
                 return std::nullopt;
             return Fixed(ReadIcon(args[2].text), QStringLiteral("main"));
         }},
        // app/modftp.h: (icon, text[, buttons[, title]]) over the active window.
        {QStringLiteral("ShowUpdateMessage"), QString(), QStringLiteral("app/modftp.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() < 2 || args.size() > 4)
                 return std::nullopt;
             // The button argument is compared by its ending, with the "::" in front, so the name
             // of the enumeration does not matter and "::YesNo" does not match "::YesNoDefaultNo".
             if (Arg(args, 2).endsWith(QLatin1String("::YesNoDefaultNo")))
                 return Fixed(ReadIcon(args[0].text), QStringLiteral("window"), QStringLiteral("Yes+No"),
                              QStringLiteral("No"));
             if (Arg(args, 2).endsWith(QLatin1String("::YesNo")))
                 return Fixed(ReadIcon(args[0].text), QStringLiteral("window"), QStringLiteral("Yes+No"),
                              QStringLiteral("Yes"));
             // A button argument of another form gives a box with empty values and not
             // std::nullopt. The box then carries a problem and shows up as a failure, where
             // std::nullopt would drop it.
             if (args.size() > 2 && !Arg(args, 2).endsWith(QLatin1String("::Ok")))
                 return Fixed(QString(), QStringLiteral("window"), QString(), QString());
             return Fixed(ReadIcon(args[0].text), QStringLiteral("window"));
         }},
        // The database creation's refusal: (log, text, icon), as its message.
        {QStringLiteral("Refuse"), QStringLiteral("database/servercreation"), QStringLiteral("database/servercreation.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 3)
                 return std::nullopt;
             return Fixed(ReadIcon(args[2].text), QStringLiteral("main"));
         }},
        // The database editor's question: (text, title, icon, Yes the default).
        {QStringLiteral("AskYesNo"), QStringLiteral("machine/ui/frmDatabaseEdit"),
         QStringLiteral("machine/ui/frmDatabaseEdit.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 4)
                 return std::nullopt;
             // The default can be read only from a literal true or false. For a variable it stays
             // empty, and ReadBoxCalls() reports that the default cannot be read.
             const QString yes = Arg(args, 3);
             return Fixed(ReadIcon(args[2].text), QStringLiteral("window"), QStringLiteral("Yes+No"),
                          yes == QLatin1String("true") ? QStringLiteral("Yes")
                              : yes == QLatin1String("false") ? QStringLiteral("No") : QString());
         },
         0},
        // The alarm settings' question: (text, Yes the default).
        {QStringLiteral("AskYesNo"), QStringLiteral("alarms/ui/frmAlarmSetting"),
         QStringLiteral("alarms/ui/frmAlarmSetting.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 2)
                 return std::nullopt;
             const QString yes = Arg(args, 1);
             return Fixed(QStringLiteral("question"), QStringLiteral("window"), QStringLiteral("Yes+No"),
                          yes == QLatin1String("true") ? QStringLiteral("Yes")
                              : yes == QLatin1String("false") ? QStringLiteral("No") : QString());
         },
         0},
        // The band name window's question and message: (text, title, icon).
        {QStringLiteral("AskYesNo"), QStringLiteral("spectrum/ui/frmbandname"),
         QStringLiteral("spectrum/ui/frmbandname.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &qt) -> std::optional<Box> {
             if (args.size() != 3)
                 return std::nullopt;
             // The routine's box sets no default of its own, so the answer is whatever Qt picks
             // for Yes+No through the constructor. If that set was not measured, the default stays
             // empty and becomes a problem.
             const auto d = qt.ofConstructor.find(QStringLiteral("Yes+No"));
             return Fixed(ReadIcon(args[2].text), QStringLiteral("window"), QStringLiteral("Yes+No"),
                          d != qt.ofConstructor.end() ? d->second : QString());
         },
         0},
        {QStringLiteral("ShowMessage"), QStringLiteral("spectrum/ui/frmbandname"),
         QStringLiteral("spectrum/ui/frmbandname.cpp"),
         [](const std::vector<Argument> &args, const QtDefaults &) -> std::optional<Box> {
             if (args.size() != 3)
                 return std::nullopt;
             return Fixed(ReadIcon(args[2].text), QStringLiteral("window"));
         },
         0},
    };
    return helpers;
}

// ------------------------------------------------------------------ the reader

struct BoxCall
{
    int line = 0;
    Box box;
};

bool StartsCall(const QString &masked, qsizetype at)
{
    // A call, not a declaration or definition: what stands before the name
    // (past its qualifiers, "ns::") is an operator, a bracket, a member
    // access or a keyword ("return", "else"), not a type.
    auto isWord = [&masked](qsizetype i) { return masked[i].isLetterOrNumber() || masked[i] == QLatin1Char('_'); };
    // Walks back over any chain of "ns::" to what stands before the whole name. For "void
    // Window::ShowError(" it passes "Window::" and meets the word "void"; for "?
    // ::ShowPlainMessage(" it passes the bare "::" and meets '?', which makes it a call.
    qsizetype k = at - 1;
    for (;;) {
        while (k >= 0 && masked[k].isSpace())
            --k;
        // Both colons are needed: the single one after "case 3" is no qualifier, and the name
        // behind it starts a call.
        if (k < 1 || masked[k] != QLatin1Char(':') || masked[k - 1] != QLatin1Char(':'))
            break;
        k -= 2;
        while (k >= 0 && masked[k].isSpace())
            --k;
        while (k >= 0 && isWord(k))
            --k;
    }
    if (k < 0)
        return true;
    const QChar c = masked[k];
    if (isWord(k)) {
        qsizetype s = k;
        while (s > 0 && isWord(s - 1))
            --s;
        // A word before the name is normally the return type of a declaration. These keywords are
        // the exceptions, as in "return AskYesNo(...)".
        static const QStringList keywords{QStringLiteral("return"), QStringLiteral("else"), QStringLiteral("do")};
        return keywords.contains(masked.mid(s, k - s + 1));
    }
    if (c == QLatin1Char('>'))
        return k > 0 && masked[k - 1] == QLatin1Char('-'); // "->", not a template's type
    // '*' and '&' are read as the end of a return type and '~' as a destructor.
    return c != QLatin1Char('*') && c != QLatin1Char('&') && c != QLatin1Char('~');
}

// Every message box the source text opens, in source order. `path` is the
// file's path from the source root (it selects the hooks of its window);
// a box whose values come from its routine's parameters is left out in the
// routine's own file, and has a `problem` elsewhere.
std::vector<BoxCall> ReadBoxCalls(const QString &source, const QString &path, const QtDefaults &qt,
                                  const std::vector<MessageShape> &headerShapes = {})
{
    // Calls are looked for in the masked text, so a box that stands in a comment or inside a
    // literal is not found.
    const QString masked = Masked(source);
    const MessageContext context = ContextOf(source, headerShapes);
    std::vector<BoxCall> calls;
    // True when this file holds the own box of one of the helpers. In such a file a box that
    // cannot be read is dropped, since its values are the routine's parameters; boxes with
    // readable values stay.
    bool isBody = false;
    for (const BoxHelper &helper : BoxHelpers())
        isBody = isBody || helper.body == path;
    auto add = [&](qsizetype at, Box box) {
        // A problem found earlier is kept, as it is more exact than the two general ones set here.
        if (box.problem.isEmpty()) {
            if (box.icon.isEmpty())
                box.problem = QStringLiteral("its icon cannot be read");
            else if (box.buttons.isEmpty())
                box.problem = QStringLiteral("its buttons cannot be read");
        }
        if (!box.problem.isEmpty() && isBody)
            return;
        calls.push_back({LineAt(source, at), box});
    };
    // Looks the set up by its written form. A set that was not measured becomes a problem that
    // names the place where it has to be added; no default is guessed.
    auto qtDefault = [&qt](const std::map<QString, QString> &of, Box &box) {
        const auto it = of.find(box.buttons);
        if (it != of.end())
            box.defaultButton = it->second;
        else
            box.problem = QStringLiteral("Qt's default of %1 was not measured (MeasureQtDefaults)").arg(box.buttons);
    };

    // QMessageBox::warning(owner, title, text[, buttons[, default]]) and kin.
    static const QRegularExpression statics(
        QStringLiteral("\\bQMessageBox\\s*::\\s*(warning|information|question|critical)\\s*\\("));
    // QMessageBox box(...); / new QMessageBox(...), with its setters.
    static const QRegularExpression object(
        QStringLiteral("\\bQMessageBox\\s+(\\w+)\\s*(\\(|\\{|;)|\\b(\\w+)\\s*=\\s*new\\s+QMessageBox\\s*(\\(|;)"));
    static const QRegularExpression helperName(QStringLiteral("\\b(\\w+)\\s*\\("));

    struct Found
    {
        qsizetype at;
        Box box;
    };
    // Three searches fill this list one after the other, each in its own order. The offsets let it
    // be put into source order afterwards.
    std::vector<Found> found;

    for (auto it = statics.globalMatch(masked); it.hasNext();) {
        const auto m = it.next();
        // The pattern ends with the opening bracket, so the last character of the match is where
        // the argument list starts.
        const std::vector<Argument> args = ArgumentsAt(source, masked, m.capturedEnd(0) - 1, nullptr);
        Box box;
        box.icon = m.captured(1); // the function's name is the icon's
        box.owner = ReadOwner(Arg(args, 0));
        // The third argument is the text. A message asked for the title does not count: with
        // msg("Title", 5) as title and msg("Own", 0) in the text, the box has message 0.
        box.message = FirstMessage(Arg(args, 2), context);
        box.buttons = args.size() > 3 ? ReadButtons(args[3].text) : QStringLiteral("Ok");
        if (args.size() > 4) {
            box.defaultButton = ReadButtons(args[4].text);
            // NoButton as the default means that the code sets none, so it is cleared and Qt's
            // choice is looked up below.
            if (box.defaultButton == QLatin1String("none"))
                box.defaultButton.clear();
            else if (box.defaultButton.isEmpty() || box.defaultButton.contains(QLatin1Char('+')))
                box.problem = QStringLiteral("its default button cannot be read");
        }
        // Unreadable buttons are left out here, so that add() can report them and not a missing
        // measurement.
        if (box.problem.isEmpty() && box.defaultButton.isEmpty() && !box.buttons.isEmpty())
            qtDefault(qt.ofStatic, box);
        found.push_back({m.capturedStart(0), box});
    }

    for (auto it = object.globalMatch(masked); it.hasNext();) {
        const auto m = it.next();
        // The third capture is filled only by the "= new QMessageBox" form; the declaration form
        // has its name and opener in the first two.
        const bool isNew = !m.captured(3).isEmpty();
        const QString name = isNew ? m.captured(3) : m.captured(1);
        const QString opener = isNew ? m.captured(4) : m.captured(2);
        Box box;
        // A box made without arguments has no icon, no buttons and no parent. The constructor
        // arguments and then the setters replace these start values.
        box.icon = QStringLiteral("none");
        box.buttons = QStringLiteral("none");
        box.owner = QStringLiteral("screen");
        // The search for setters starts behind the declaration: after the semicolon, or after the
        // closing bracket that ArgumentsAt() reports.
        qsizetype from = m.capturedEnd(0);
        if (opener != QLatin1String(";")) {
            const std::vector<Argument> args = ArgumentsAt(source, masked, m.capturedEnd(0) - 1, &from);
            // One argument is the parent. Three or more are icon, title, text, buttons and parent
            // in that order.
            if (args.size() == 1) {
                box.owner = ReadOwner(args[0].text);
            } else if (args.size() >= 3) {
                box.icon = ReadIcon(args[0].text);
                box.message = FirstMessage(args[2].text, context);
                if (args.size() > 3)
                    box.buttons = ReadButtons(args[3].text);
                if (args.size() > 4)
                    box.owner = ReadOwner(args[4].text);
            }
        }
        // Its setters, up to the end of the block that declares it.
        int depth = 0;
        // The block ends at the first closing brace that has no opening one after the declaration.
        // Nested blocks are included, but a box of the same name in a later function is not
        // reached.
        qsizetype end = from;
        for (; end < masked.size(); ++end) {
            if (masked[end] == QLatin1Char('{'))
                ++depth;
            else if (masked[end] == QLatin1Char('}') && --depth < 0)
                break;
        }
        const QRegularExpression setter(QStringLiteral("\\b%1\\s*(?:\\.|->)\\s*(setIcon|setStandardButtons|"
                                                       "setDefaultButton|setText|setParent|addButton)\\s*\\(")
                                            .arg(name));
        // The setters are searched in a cut-out piece, so their offsets count from `from`, which
        // is added back to find the bracket in the full text. They are applied in source order,
        // and a later call of the same setter wins.
        for (auto s = setter.globalMatch(masked.mid(from, end - from)); s.hasNext();) {
            const auto sm = s.next();
            const std::vector<Argument> args = ArgumentsAt(source, masked, from + sm.capturedEnd(0) - 1, nullptr);
            const QString what = sm.captured(1);
            if (what == QLatin1String("setIcon")) {
                box.icon = ReadIcon(Arg(args, 0));
            } else if (what == QLatin1String("setStandardButtons")) {
                box.buttons = ReadButtons(Arg(args, 0));
            } else if (what == QLatin1String("setDefaultButton")) {
                box.defaultButton = ReadButtons(Arg(args, 0));
                if (box.defaultButton.isEmpty() || box.defaultButton.contains(QLatin1Char('+')))
                    box.problem = QStringLiteral("its default button cannot be read");
            } else if (what == QLatin1String("setText")) {
                box.message = FirstMessage(Arg(args, 0), context);
            } else if (what == QLatin1String("setParent")) {
                box.owner = ReadOwner(Arg(args, 0));
            } else {
                // Buttons added one by one have no standard name to compare with a row, so the box
                // is reported instead.
                box.problem = QStringLiteral("it has buttons of its own");
            }
        }
        if (box.buttons == QLatin1String("none"))
            box.buttons = QStringLiteral("Ok"); // Qt adds an OK button to a box without buttons
        // This comes after the setters and after the OK button was filled in, because the lookup
        // needs the final button set. The box `later` in the test gets its default No this way.
        if (box.problem.isEmpty() && box.defaultButton.isEmpty() && !box.buttons.isEmpty())
            qtDefault(qt.ofConstructor, box);
        found.push_back({m.capturedStart(0), box});
    }

    for (auto it = helperName.globalMatch(masked); it.hasNext();) {
        const auto m = it.next();
        // The pattern matches any word before a bracket, so declarations and definitions of the
        // helpers have to be sorted out here.
        if (!StartsCall(masked, m.capturedStart(1)))
            continue;
        for (const BoxHelper &helper : BoxHelpers()) {
            if (helper.name != m.captured(1) || !path.startsWith(helper.under))
                continue;
            const std::vector<Argument> args = ArgumentsAt(source, masked, m.capturedEnd(0) - 1, nullptr);
            std::optional<Box> box = helper.read(args, qt);
            // An entry that refuses the arguments does not end the search; a further entry of the
            // same name may accept them. The break below then keeps one call from being counted
            // twice.
            if (!box)
                continue;
            box->message = FirstMessage(Arg(args, helper.text), context);
            // Helpers do not fall back on qtDefault(), so an empty default here means that their
            // argument could not be read.
            if (box->problem.isEmpty() && box->defaultButton.isEmpty())
                box->problem = QStringLiteral("its default button cannot be read");
            found.push_back({m.capturedStart(1), *box});
            break;
        }
    }

    // Compare() relies on source order to pair boxes that have the same message number, most of
    // all the many with "-".
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.at < b.at; });
    for (const Found &f : found)
        add(f.at, f.box);
    return calls;
}

// ------------------------------------------------------------------ Qt's defaults

// Opens a box of each button set used without a default, through a static
// function and through the constructor, and presses Return: the button it
// answers is the one Qt made the default.
QtDefaults MeasureQtDefaults()
{
    // A button set that the code uses without a default has to stand here, or its boxes are
    // reported as not measured.
    const std::vector<QMessageBox::StandardButtons> sets{
        QMessageBox::Ok,
        QMessageBox::Ok | QMessageBox::Cancel,
        QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Retry | QMessageBox::Cancel,
        QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
    };
    QtDefaults qt;
    for (const QMessageBox::StandardButtons buttons : sets) {
        for (const bool isStatic : {true, false}) {
            QString answered;
            // Opening the box blocks until it is answered. The timer is queued first and fires
            // inside the box's own event loop, where the box is the active modal widget. The box
            // still exists there, since the call that opened it has not returned, so the clicked
            // button can be read.
            QTimer::singleShot(0, [&answered] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (box == nullptr)
                    return;
                QTest::keyClick(box, Qt::Key_Return);
                if (box->clickedButton() != nullptr) {
                    answered = ButtonsName(box->standardButton(box->clickedButton()));
                } else {
                    // Return pressed no button, so there is no default. The box still has to be
                    // closed, or exec() would not return.
                    answered = QStringLiteral("none");
                    box->buttons().first()->click();
                }
            });
            if (isStatic) {
                QMessageBox::warning(nullptr, QStringLiteral("Default"), QStringLiteral("Which?"), buttons);
            } else {
                QMessageBox box(QMessageBox::Warning, QStringLiteral("Default"), QStringLiteral("Which?"), buttons);
                box.exec();
            }
            (isStatic ? qt.ofStatic : qt.ofConstructor)[ButtonsName(buttons)] = answered;
        }
    }
    return qt;
}

// ------------------------------------------------------------------ the tables

struct Row
{
    // Written as "name:line" with lines from 1, so that a failure leads to the row.
    QString table; // file name and line, for the failures
    QString file;
    QString message;
    QString icon;
    QString buttons;
    QString defaultButton;
    QString owner;
};

struct Tables
{
    QStringList covered; // folders, "app/"
    std::vector<Row> rows;
    QStringList problems;
};

Tables ReadTables(const QString &folder)
{
    Tables tables;
    // Sorting by name fixes the order of the rows when several tables hold rows for one source
    // file; within a table they keep their order.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(folder + QLatin1Char('/') + name);
        if (!file.open(QIODevice::ReadOnly)) {
            tables.problems << name + QStringLiteral(": cannot be read");
            continue;
        }
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString line = lines[i];
            const QString place = name + QLatin1Char(':') + QString::number(i + 1);
            if (line.trimmed().isEmpty())
                continue;
            if (line.startsWith(QLatin1Char('#'))) {
                // The pattern demands a slash at the end of the folder. IsCovered() compares by
                // prefix, and without the slash "app" would also cover "apples/". Other lines that
                // start with '#' are plain remarks.
                static const QRegularExpression covers(QStringLiteral("^#\\s*covers:\\s*(\\S+/)\\s*$"));
                const auto m = covers.match(line);
                if (m.hasMatch())
                    tables.covered << m.captured(1);
                continue;
            }
            const QStringList f = line.split(QLatin1Char('\t'));
            // A broken row is reported and left out, so its box also shows up as one without a
            // row.
            if (f.size() != 7) {
                tables.problems << place + QStringLiteral(": %1 fields where a row has 7").arg(f.size());
                continue;
            }
            // The first six fields are used; the seventh has to be there, but its content is not
            // read.
            tables.rows.push_back({place, f[0], f[1], f[2], f[3], f[4], f[5]});
        }
    }
    return tables;
}

bool IsCovered(const QStringList &covered, const QString &file)
{
    return std::any_of(covered.begin(), covered.end(), [&file](const QString &c) { return file.startsWith(c); });
}

QString Values(const QString &message, const Box &box)
{
    // The values stand in the order of a row's fields after the file, parted by tabs, so a failure
    // can be held against the table directly.
    return QStringList{message, box.icon, box.buttons, box.defaultButton, box.owner}.join(QLatin1Char('\t'));
}

// One file's calls against its rows, both in source order: paired by their
// message numbers in order, alike boxes before differing ones (the best
// common run), the rest unpaired.
void Compare(const QString &file, const std::vector<BoxCall> &calls, const std::vector<const Row *> &rows,
             QStringList &failures)
{
    const std::size_t n = calls.size();
    const std::size_t m = rows.size();
    // Scores a pair: 0 when the message numbers differ and no pair is possible, 3 when all values
    // agree, 2 when only the message does.
    auto alike = [&](std::size_t i, std::size_t j) {
        const Box &c = calls[i].box;
        const Row &r = *rows[j];
        if (c.message != r.message)
            return 0;
        return c.icon == r.icon && c.buttons == r.buttons && c.defaultButton == r.defaultButton && c.owner == r.owner
            ? 3
            : 2;
    };
    // run[i][j] is the best total for the calls from i and the rows from j on. The extra line and
    // column stay 0 for an empty rest, and the loops go backwards because an entry needs its later
    // neighbours. With one call and two rows of its message, the first differing and the second
    // alike, pairing the first gives 2 and skipping it gives 3, so the call goes to the second
    // row.
    std::vector<std::vector<int>> run(n + 1, std::vector<int>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;) {
        for (std::size_t j = m; j-- > 0;) {
            const int pair = alike(i, j);
            run[i][j] = std::max({pair > 0 ? run[i + 1][j + 1] + pair : 0, run[i + 1][j], run[i][j + 1]});
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    auto callPlace = [&file](const BoxCall &c) { return file + QLatin1Char(':') + QString::number(c.line); };
    auto noRow = [&](const BoxCall &c) {
        failures << callPlace(c) + QStringLiteral(": box without its row (reads ") + file + QLatin1Char('\t')
                        + Values(c.box.message, c.box) + QLatin1Char(')')
                    + (c.box.problem.isEmpty() ? QString() : QStringLiteral("; ") + c.box.problem);
    };
    auto noCall = [&](const Row *r) {
        failures << r->table + QStringLiteral(": row without its call in ") + file + QStringLiteral(" (message ")
                        + r->message + QLatin1Char(')');
    };
    while (i < n && j < m) {
        const int pair = alike(i, j);
        // A pair is taken only if it is part of a best total; otherwise one side is skipped
        // without loss. This has to use the same scores as the table above, or the walk would
        // leave the best run.
        if (pair > 0 && run[i][j] == run[i + 1][j + 1] + pair) {
            const Box &c = calls[i].box;
            const Row &r = *rows[j];
            // A box that could not be read is reported with its reason alone; comparing its
            // incomplete values would say nothing more.
            if (!c.problem.isEmpty()) {
                failures << callPlace(calls[i]) + QStringLiteral(": ") + c.problem;
            } else if (c.icon != r.icon || c.buttons != r.buttons || c.defaultButton != r.defaultButton
                       || c.owner != r.owner) {
                failures << callPlace(calls[i]) + QStringLiteral(": the box is ") + Values(c.message, c)
                                + QStringLiteral(", its row at ") + r.table + QStringLiteral(" gives ")
                                + QStringList{r.message, r.icon, r.buttons, r.defaultButton, r.owner}.join(
                                    QLatin1Char('\t'));
            }
            ++i;
            ++j;
        } else if (run[i][j] == run[i + 1][j]) {
            noRow(calls[i++]);
        } else {
            noCall(rows[j++]);
        }
    }
    // One side has run out, so whatever is left on the other has no partner.
    for (; i < n; ++i)
        noRow(calls[i]);
    for (; j < m; ++j)
        noCall(rows[j]);
}

QtDefaults &CachedQtDefaults()
{
    // The static runs the measurement on first use only, as it opens twelve boxes: six button
    // sets, two ways each.
    static QtDefaults qt = MeasureQtDefaults();
    return qt;
}

QtDefaults FixedDefaults()
{
    QtDefaults qt;
    // The two ways differ for Yes+No, so a test shows which map the reader took. Ok+Cancel is in
    // neither map, which gives the "not measured" problem in the expected list.
    qt.ofStatic = {{QStringLiteral("Ok"), QStringLiteral("Ok")}, {QStringLiteral("Yes+No"), QStringLiteral("Yes")}};
    qt.ofConstructor = {{QStringLiteral("Ok"), QStringLiteral("Ok")}, {QStringLiteral("Yes+No"), QStringLiteral("No")}};
    return qt;
}

} // namespace

// The reader on the shapes the code writes its boxes in.
TEST(MessageBoxScan, ReadsTheBoxesOfTheCodesShapes)
{
    const QString source = QStringLiteral(R"cpp(
        // QMessageBox::warning(this, title, GetMessageText(QStringLiteral("commented"), 901));
        constexpr qint32 kSaved = 77;
        auto msg = [](const char *english, qint32 number) { return GetMessageText(QLatin1String(english), number); };
        void ShowWarning(QWidget *parent, const QString &text); void Window::ShowError(QWidget *w, const QString &t, int) {}
        void f() {
            QMessageBox::warning(this, ProgramTitle(), GetMessageText(QStringLiteral("Plain"), 12));
            if (QMessageBox::question(MainWindow(), msg("Title", 5), msg("Own", 0) + msg("Second", 6),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes) {}
            QMessageBox::critical(nullptr, t, QStringLiteral("A literal (with, commas)"), QMessageBox::Ok | QMessageBox::Cancel);
            QMessageBox box(QMessageBox::Critical, ProgramTitle(), msg("Saved", kSaved), QMessageBox::Yes | QMessageBox::No, this);
            box.setDefaultButton(QMessageBox::No);
            box.exec();
            {
                QMessageBox later;
                later.setIcon(QMessageBox::Information);
                later.setText(GetMessageText(QStringLiteral("Set later"), 8));
                later.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
                later.exec();
            }
            auto *made = new QMessageBox(QMessageBox::Question, t, text, QMessageBox::Yes | QMessageBox::No, window);
            made->open();
            ShowWarning(ReportOwnerWindow(), reason);
            ShowWarning(this, GetMessageText(QStringLiteral("Titled"), 9), title);
            ShowWarning(msg("A hook of one argument", 10));
            ShowError(this, text, GetMessageText(QStringLiteral("Error"), 227));
            ShowError(text, title);
            if (failed) ShowWarning(this, text); else ShowPlainMessage(this, text);
            ShowPlainMessage(this, R"(raw "text")");
            ShowDbMessage(ProgramTitle(), msg("Database", 11), DbMessageIcon::Critical);
            ShowUpdateMessage(UpdateMessageIcon::Question, text, UpdateMessageButtons::YesNoDefaultNo);
            ShowUpdateMessage(UpdateMessageIcon::Exclamation, text);
            QMessageBox odd(icon, t, text, QMessageBox::Ok, this);
            QMessageBox custom(QMessageBox::Warning, t, text, QMessageBox::NoButton, this);
            custom.addButton(QStringLiteral("Mine"), QMessageBox::AcceptRole);
            ok ? ::ShowPlainMessage(this, a) : view->ShowWarning(this, b);
            switch (kind) { case 3: ShowWarning(this, text); break; case Kind::Plain: ShowPlainMessage(this, t); }
        }
    )cpp");
    const QtDefaults qt = FixedDefaults();
    // The path lies under no helper's folder and is no helper's own file, so just the helpers
    // without a path apply and problems are kept.
    std::vector<QString> got;
    for (const BoxCall &c : ReadBoxCalls(source, QStringLiteral("reports/ui/some.cpp"), qt))
        got.push_back(QString::number(c.line) + QLatin1Char(' ') + Values(c.box.message, c.box)
                      + (c.box.problem.isEmpty() ? QString() : QStringLiteral(" / ") + c.box.problem));
    const std::vector<QString> expected{
        QStringLiteral("7 12\twarning\tOk\tOk\twindow"),
        QStringLiteral("8 0\tquestion\tYes+No\tNo\tmain"),
        QStringLiteral("10 -\tcritical\tOk+Cancel\t\tscreen / Qt's default of Ok+Cancel was not measured "
                       "(MeasureQtDefaults)"),
        QStringLiteral("11 77\tcritical\tYes+No\tNo\twindow"),
        QStringLiteral("15 8\tinformation\tYes+No\tNo\tscreen"), // the constructor's Qt default
        QStringLiteral("21 -\tquestion\tYes+No\tNo\twindow"),
        QStringLiteral("23 -\twarning\tOk\tOk\tmain"),
        QStringLiteral("24 9\twarning\tOk\tOk\twindow"),
        QStringLiteral("26 -\tcritical\tOk\tOk\twindow"),
        QStringLiteral("28 -\twarning\tOk\tOk\twindow"),
        QStringLiteral("28 -\tnone\tOk\tOk\twindow"),
        QStringLiteral("29 -\tnone\tOk\tOk\twindow"),
        QStringLiteral("30 11\tcritical\tOk\tOk\tmain"),
        QStringLiteral("31 -\tquestion\tYes+No\tNo\twindow"),
        QStringLiteral("32 -\twarning\tOk\tOk\twindow"),
        QStringLiteral("33 -\t\tOk\tOk\twindow / its icon cannot be read"),
        QStringLiteral("34 -\twarning\tOk\t\twindow / it has buttons of its own"),
        QStringLiteral("36 -\tnone\tOk\tOk\twindow"),
        QStringLiteral("36 -\twarning\tOk\tOk\twindow"),
        QStringLiteral("37 -\twarning\tOk\tOk\twindow"),
        QStringLiteral("37 -\tnone\tOk\tOk\twindow"),
    };
    EXPECT_EQ(got, expected);
}

// A routine's own box, whose values are its parameters', is no box of its
// file: its calls are the boxes.
TEST(MessageBoxScan, LeavesOutTheBoxesOfTheRoutinesThatTakeTheirValues)
{
    const QString body = QStringLiteral(R"cpp(
        void Handler(DbMessageIcon icon) {
            QMessageBox box(IconOf(icon), title, text, QMessageBox::Ok, MainWindow());
            box.exec();
            QMessageBox::information(main, QStringLiteral("Orvanta"), QStringLiteral("A notice"));
        }
    )cpp");
    const auto inBody = ReadBoxCalls(body, QStringLiteral("app/application.cpp"), FixedDefaults());
    ASSERT_EQ(inBody.size(), 1u);
    EXPECT_EQ(inBody[0].line, 5);
    // Under another path the same text gives both boxes, the first with a problem.
    EXPECT_EQ(ReadBoxCalls(body, QStringLiteral("app/other.cpp"), FixedDefaults()).size(), 2u);
}

// Every box of the covered folders has its row, with its values, and every
// row its box.
TEST(MessageBoxScan, EveryBoxOfTheCoveredFoldersIsAsItsRowGivesIt)
{
    // The slash at the end makes the paths cut off below start directly with the folder,
    // "app/...", as in the tables.
    const QString root = SourceRoot() + QLatin1Char('/');
    const Tables tables = ReadTables(FixturePath(QStringLiteral("messageboxes")));
    EXPECT_TRUE(tables.problems.isEmpty()) << tables.problems.join(QLatin1Char('\n')).toStdString();
    // Without a covered folder the loop over the sources would compare nothing.
    ASSERT_FALSE(tables.covered.isEmpty());

    QStringList folders;
    static const QStringList notProgram{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("tools")};
    for (const QString &name : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!notProgram.contains(name) && !name.startsWith(QLatin1String("build")) && !name.startsWith(QLatin1Char('.')))
            folders << root + name;
    }
    const QStringList files = MessageSourceFiles(folders);
    // The shapes of all headers have to be known before the first file is read for boxes, since a
    // source may call a helper from any of them. Hence one loop that loads and a later one that
    // checks.
    std::vector<MessageShape> headerShapes;
    std::map<QString, QString> sources;
    for (const QString &path : files) {
        QFile file(path);
        // A file that cannot be opened is passed over here; a row that names it then fails as
        // having no source file.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString relative = path.mid(root.size());
        sources[relative] = QString::fromUtf8(file.readAll());
        if (path.endsWith(QLatin1String(".h"))) {
            const auto shapes = ScanMessageShapes(sources[relative]);
            headerShapes.insert(headerShapes.end(), shapes.begin(), shapes.end());
        }
    }

    // The pointers refer to the rows inside `tables`, which is const and lives longer than this
    // map.
    std::map<QString, std::vector<const Row *>> rowsOf;
    QStringList failures;
    for (const Row &row : tables.rows) {
        if (!IsCovered(tables.covered, row.file))
            failures << row.table + QStringLiteral(": ") + row.file + QStringLiteral(" lies in no covered folder");
        else if (sources.find(row.file) == sources.end())
            failures << row.table + QStringLiteral(": no source file ") + row.file;
        rowsOf[row.file].push_back(&row);
    }
    const QtDefaults &qt = CachedQtDefaults();
    int checked = 0;
    for (const auto &[file, source] : sources) {
        if (!IsCovered(tables.covered, file))
            continue;
        const std::vector<BoxCall> calls = ReadBoxCalls(source, file, qt, headerShapes);
        checked += int(calls.size());
        // For a file without rows, rowsOf[file] gives an empty list, so each of its boxes is
        // reported as lacking a row.
        Compare(file, calls, rowsOf[file], failures);
    }
    // Guards against a run that passes because no box was found.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " differences:\n"
                                    << failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace boxscan
