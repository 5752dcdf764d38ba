/*
 * Reads C++ source as a flat row of tokens to find which message numbers are asked for with which
 * English text, and which literal texts are shown without a number. Lexer makes the tokens, and
 * the scanners walk them by index, with splitGroup finding bracket partners and arguments.
 * scanShapes first learns which functions and structs pair a number with a text; scan then reads
 * calls, brace lists and tables through those shapes. The functions that take file lists add the
 * shapes of included headers. A second family follows helpers that pass a QString on to whatever
 * shows it.
 */
#include "common/messagescan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Comments, white space and character literals yield no token at all, so brackets or quotes inside
// them cannot disturb the bracket matching done on the tokens.
enum class TokenKind { Identifier, Number, String, Punct };

// Punctuation is stored one character per token: "::" is two ':' tokens, "->" is '-' then '>', and
// "==" is two '='. That is why later checks test several neighbouring tokens for one operator. A
// string literal leaves text empty and carries its content in value.
struct Token
{
    TokenKind kind = TokenKind::Punct;
    QString text;     // identifier, number or punctuation character
    QByteArray value; // a string literal's value in UTF-8
    // The line on which the token starts, counted from 1; a raw string that spans lines keeps its
    // first line.
    int line = 0;
};

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Goes through QString so that one code point becomes its UTF-8 bytes: U+00E9 is appended as the
// two bytes C3 A9.
void appendCodePoint(QByteArray &out, char32_t cp)
{
    out += QString::fromUcs4(&cp, 1).toUtf8();
}

// Gives -1 for a character that is no hex digit, which readEscape uses as the end of an escape.
// 'a' gives 0 + 10 = 10 and 'F' gives 5 + 10 = 15.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A single run() moves pos_ through the source once; the helper methods continue from that shared
// position and leave it past what they consumed. Nothing is preprocessed, so a directive comes out
// as '#' followed by ordinary tokens, and both branches of an #if are seen.
class Lexer
{
public:
    explicit Lexer(const QString &source)
        : s_(source)
    {
    }

    // The order of the tests matters: comments are tried before the punctuation branch, which
    // would otherwise take the '/', and a word is read whole before deciding whether it is the
    // prefix of a literal. Each branch advances pos_, which is what ends the loop.
    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c == QLatin1Char('\n')) {
                ++line_;
                ++pos_;
            } else if (c.isSpace()) {
                ++pos_;
            } else if (startsWith("//")) {
                // Stops in front of the newline so that the first branch counts the line.
                while (pos_ < s_.size() && s_[pos_] != QLatin1Char('\n'))
                    ++pos_;
            } else if (startsWith("/*")) {
                pos_ += 2;
                while (pos_ < s_.size() && !startsWith("*/")) {
                    if (s_[pos_] == QLatin1Char('\n'))
                        ++line_;
                    ++pos_;
                }
                // Steps over the closing mark. In an unterminated comment this lands past the end,
                // which the loop condition accepts.
                pos_ += 2;
            } else if (isIdentStart(c)) {
                const qsizetype begin = pos_;
                while (pos_ < s_.size() && isIdentChar(s_[pos_]))
                    ++pos_;
                const QString word = s_.mid(begin, pos_ - begin);
                // A prefix belongs to the literal when the quote follows directly: L"x" becomes
                // one String token, while NAME"x" gives an Identifier and then a String.
                if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"') && isStringPrefix(word)) {
                    tokens.push_back(readString(word));
                } else if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'') && isStringPrefix(word)) {
                    skipChar();
                } else {
                    tokens.push_back(Token{TokenKind::Identifier, word, {}, line_});
                }
            } else if (c.isDigit()) {
                // Digit separators and suffix letters stay inside the token, so 12'000 is one
                // Number. Without the apostrophe in the test below, the rest would be taken for a
                // character literal and dropped.
                const qsizetype begin = pos_;
                while (pos_ < s_.size()
                       && (isIdentChar(s_[pos_]) || s_[pos_] == QLatin1Char('.') || s_[pos_] == QLatin1Char('\'')))
                    ++pos_;
                tokens.push_back(Token{TokenKind::Number, s_.mid(begin, pos_ - begin), {}, line_});
            } else if (c == QLatin1Char('"')) {
                tokens.push_back(readString(QString()));
            } else if (c == QLatin1Char('\'')) {
                skipChar();
            } else {
                tokens.push_back(Token{TokenKind::Punct, QString(c), {}, line_});
                ++pos_;
            }
        }
        return tokens;
    }

private:
    bool startsWith(const char *text) const
    {
        return QStringView(s_).mid(pos_).startsWith(QLatin1String(text));
    }

    static bool isStringPrefix(const QString &word)
    {
        static const QStringList prefixes{QStringLiteral("u8"), QStringLiteral("u"),   QStringLiteral("U"),
                                          QStringLiteral("L"),  QStringLiteral("R"),   QStringLiteral("u8R"),
                                          QStringLiteral("uR"), QStringLiteral("UR"),  QStringLiteral("LR")};
        return prefixes.contains(word);
    }

    // Moves past a character literal without emitting a token. The backslash case steps over the
    // escaped character as well, so '\'' ends at its third quote, not its second.
    void skipChar()
    {
        ++pos_; // opening quote
        while (pos_ < s_.size() && s_[pos_] != QLatin1Char('\'') && s_[pos_] != QLatin1Char('\n')) {
            if (s_[pos_] == QLatin1Char('\\'))
                ++pos_;
            ++pos_;
        }
        ++pos_;
    }

    // Called with pos_ on the opening quote and the prefix already consumed. The token's value is
    // the decoded content, and pos_ ends up behind the closing quote and any suffix.
    Token readString(const QString &prefix)
    {
        Token token{TokenKind::String, QString(), {}, line_};
        const bool raw = prefix.endsWith(QLatin1Char('R'));
        // Wide means u, U, L and their raw forms. It decides what a numeric escape stands for: a
        // code point in a wide literal, a single byte in a narrow or u8 one.
        const bool wide = !prefix.isEmpty() && !prefix.startsWith(QLatin1String("u8")) && prefix != QLatin1String("R");
        ++pos_; // opening quote
        if (raw) {
            // In a raw literal the characters between the quote and '(' are the delimiter, and the
            // literal ends at ')' plus delimiter plus quote. For R"x(a)b)x" the end mark is )x"
            // and the value is a)b.
            const qsizetype open = s_.indexOf(QLatin1Char('('), pos_);
            if (open < 0) {
                pos_ = s_.size();
                return token;
            }
            const QString end = QLatin1Char(')') + s_.mid(pos_, open - pos_) + QLatin1Char('"');
            const qsizetype close = s_.indexOf(end, open + 1);
            // An unterminated raw literal takes the rest of the source as its content.
            const qsizetype stop = close < 0 ? s_.size() : close;
            const QString body = s_.mid(open + 1, stop - open - 1);
            // run() does not see the newlines inside the body, so they are added to the line count
            // here. The token has already taken its starting line.
            line_ += int(body.count(QLatin1Char('\n')));
            token.value = body.toUtf8();
            pos_ = close < 0 ? s_.size() : close + end.size();
        } else {
            while (pos_ < s_.size() && s_[pos_] != QLatin1Char('"')) {
                const QChar c = s_[pos_];
                if (c == QLatin1Char('\n')) // unterminated literal
                    break;
                // readEscape reads the character after the backslash, so a backslash that ends the
                // source is kept as an ordinary character instead.
                if (c == QLatin1Char('\\') && pos_ + 1 < s_.size()) {
                    ++pos_;
                    readEscape(token.value, wide);
                } else {
                    token.value += QString(c).toUtf8();
                    ++pos_;
                }
            }
            ++pos_; // closing quote
        }
        // A user-defined literal suffix (u"…"_s) belongs to the literal.
        while (pos_ < s_.size() && isIdentChar(s_[pos_]))
            ++pos_;
        // With the suffix consumed, u"a"_s u"b"_s leaves two neighbouring String tokens, which
        // parseText can join.
        return token;
    }

    // Expects pos_ on the character after the backslash and leaves it past the whole escape.
    void readEscape(QByteArray &out, bool wide)
    {
        const QChar c = s_[pos_];
        switch (c.unicode()) {
        case 'n': out += '\n'; ++pos_; return;
        case 't': out += '\t'; ++pos_; return;
        case 'r': out += '\r'; ++pos_; return;
        case 'a': out += '\a'; ++pos_; return;
        case 'b': out += '\b'; ++pos_; return;
        case 'f': out += '\f'; ++pos_; return;
        case 'v': out += '\v'; ++pos_; return;
        case 'x': {
            ++pos_;
            // Takes hex digits for as long as they last, as C++ does. The wide u"\xE9" names the
            // code point U+00E9 and so gives the bytes C3 A9, whereas the narrow "\xC3\xA9" gives
            // the same two bytes one at a time.
            uint value = 0;
            while (pos_ < s_.size() && hexValue(s_[pos_]) >= 0) {
                value = value * 16 + uint(hexValue(s_[pos_]));
                ++pos_;
            }
            if (wide)
                appendCodePoint(out, char32_t(value));
            else
                out += char(value & 0xFF);
            return;
        }
        case 'u':
        case 'U': {
            const int digits = c == QLatin1Char('u') ? 4 : 8;
            ++pos_;
            uint value = 0;
            for (int i = 0; i < digits && pos_ < s_.size() && hexValue(s_[pos_]) >= 0; ++i, ++pos_)
                value = value * 16 + uint(hexValue(s_[pos_]));
            appendCodePoint(out, char32_t(value));
            return;
        }
        default:
            break;
        }
        // Octal, three digits at most: \101 is (1 * 8 + 0) * 8 + 1 = 65, the letter A, and a digit
        // after the third is ordinary text. This also covers \0.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('7')) {
            uint value = 0;
            for (int i = 0; i < 3 && pos_ < s_.size() && s_[pos_] >= QLatin1Char('0') && s_[pos_] <= QLatin1Char('7');
                 ++i, ++pos_)
                value = value * 8 + (s_[pos_].unicode() - '0');
            if (wide)
                appendCodePoint(out, char32_t(value));
            else
                out += char(value & 0xFF);
            return;
        }
        // \\, \", \', \? and anything unknown: the character itself.
        out += QString(c).toUtf8();
        ++pos_;
    }

    // A reference, so the source string must outlive the lexer. The tokens hold their own text and
    // can be used after the lexer is gone.
    const QString &s_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

// An index outside the vector simply gives false. Callers rely on this to look ahead past the end
// and also behind: i - 1 with i == 0 wraps to the largest size_t and fails the bounds test.
bool isPunct(const std::vector<Token> &t, size_t i, char c)
{
    return i < t.size() && t[i].kind == TokenKind::Punct && t[i].text == QLatin1Char(c);
}

// A text argument at t[i]: adjacent string literals, or a call of a
// (qualified) wrapper around one. On success `i` points past it.
bool parseText(const std::vector<Token> &t, size_t &i, QByteArray &text, int depth = 0)
{
    // A literal is tested before the depth limit, so three nested wrappers around a text are still
    // accepted, as in A(B(C("x"))), but not a fourth.
    if (i < t.size() && t[i].kind == TokenKind::String) {
        while (i < t.size() && t[i].kind == TokenKind::String)
            text += t[i++].value;
        return true;
    }
    if (depth > 2 || i >= t.size() || t[i].kind != TokenKind::Identifier)
        return false;
    // Steps over qualifiers three tokens at a time, so that QString::fromLatin1 leaves j on the
    // '('.
    size_t j = i + 1;
    while (isPunct(t, j, ':') && isPunct(t, j + 1, ':') && j + 2 < t.size() && t[j + 2].kind == TokenKind::Identifier)
        j += 3;
    if (!isPunct(t, j, '('))
        return false;
    ++j;
    // inner and j are local so that a failure leaves the caller's text and i untouched. The ')'
    // has to follow the literal directly, which refuses wrappers with a second argument.
    QByteArray inner;
    if (!parseText(t, j, inner, depth + 1) || !isPunct(t, j, ')'))
        return false;
    text += inner;
    i = j + 1;
    return true;
}

// A decimal message number at t[i] ("12", "12'000" or "+12"); 0 when not one.
qint32 parseNumber(const std::vector<Token> &t, size_t &i)
{
    // The result 0 covers both a written 0 and no number at all. The index tells them apart: it
    // moves past a written 0, but stays in front of a token that is not a decimal number.
    if (isPunct(t, i, '+'))
        ++i;
    if (i >= t.size() || t[i].kind != TokenKind::Number)
        return 0;
    QString digits = t[i].text;
    digits.remove(QLatin1Char('\''));
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) // octal or hexadecimal: not ours
        return 0;
    bool ok = false;
    // toInt fails on suffixes (12u), fractions (1.5) and values beyond 32 bits, all of which then
    // count as no number.
    const qint32 number = digits.toInt(&ok);
    if (!ok)
        return 0;
    ++i;
    return number;
}

// The tokens between t[open] (an opening bracket) and its closing partner,
// split at the top-level `separator`; `close` receives the partner's index.
// Angle brackets count only when `angles` is set (parameter lists and struct
// bodies, where template arguments hold commas).
std::vector<std::pair<size_t, size_t>> splitGroup(const std::vector<Token> &t, size_t open, char separator,
                                                  size_t &close, bool angles = false)
{
    // The pairs are half-open token ranges. An empty part between two separators is kept, so that
    // later parts keep their position, but an empty last one is dropped: {1, 2,} gives two parts
    // and () gives none. When the bracket is not closed, the result is empty and close is
    // t.size(), which callers test for.
    std::vector<std::pair<size_t, size_t>> parts;
    int depth = 0;
    size_t begin = open + 1;
    for (size_t i = open + 1; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::Punct)
            continue;
        const QChar c = t[i].text.at(0);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{') || (angles && c == QLatin1Char('<'))) {
            ++depth;
        } else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}')
                   || (angles && c == QLatin1Char('>'))) {
            // At depth 0 the first closing bracket is taken as the partner; its kind is not
            // compared with that of the opening one.
            if (depth == 0) {
                if (i > begin)
                    parts.emplace_back(begin, i);
                close = i;
                return parts;
            }
            --depth;
        } else if (depth == 0 && c == QLatin1Char(separator)) {
            parts.emplace_back(begin, i);
            begin = i + 1;
        }
    }
    close = t.size();
    return {};
}

// Looks for c outside nested brackets, angle brackets included. An opening bracket that is itself
// the wanted character counts while the depth is still 0: "void run()" has a top-level '(', but
// "std::function<void()> f" has not.
bool hasTopLevel(const std::vector<Token> &t, std::pair<size_t, size_t> part, char c)
{
    int depth = 0;
    for (size_t i = part.first; i < part.second; ++i) {
        if (t[i].kind != TokenKind::Punct)
            continue;
        const QChar p = t[i].text.at(0);
        if (p == QLatin1Char('(') || p == QLatin1Char('[') || p == QLatin1Char('{') || p == QLatin1Char('<')) {
            if (depth == 0 && p == QLatin1Char(c))
                return true;
            ++depth;
        } else if (p == QLatin1Char(')') || p == QLatin1Char(']') || p == QLatin1Char('}') || p == QLatin1Char('>')) {
            --depth;
        } else if (depth == 0 && p == QLatin1Char(c)) {
            return true;
        }
    }
    return false;
}

// The declared name of a parameter or field and its type words: the last
// identifier before a default ("= …" or "{…}").
bool declaration(const std::vector<Token> &t, std::pair<size_t, size_t> part, QString &name, QStringList &typeWords)
{
    // Cuts the default off first: in "const QString &text = other" the range ends before the '=',
    // which leaves text as the last identifier.
    size_t end = part.second;
    for (size_t i = part.first; i < part.second; ++i) {
        if (isPunct(t, i, '=') || isPunct(t, i, '{')) {
            end = i;
            break;
        }
    }
    // Array bounds after the name.
    while (end > part.first && isPunct(t, end - 1, ']')) {
        // Goes back over one "[5]" to what stands before it, once per dimension.
        while (end > part.first && !isPunct(t, end - 1, '['))
            --end;
        if (end > part.first)
            --end;
    }
    if (end == part.first || t[end - 1].kind != TokenKind::Identifier)
        return false;
    name = t[end - 1].text;
    for (size_t j = part.first; j + 1 < end; ++j) {
        if (t[j].kind == TokenKind::Identifier)
            typeWords << t[j].text;
    }
    // With no type word in front, this was a lone identifier, such as an argument of a call. That
    // is how callers tell the parameters of a definition from a call like f(a, b).
    return !typeWords.isEmpty();
}

// One matching word is enough, so "const int" and "unsigned long" both qualify, and so does
// std::int32_t, whose words are std and int32_t.
bool isNumberType(const QStringList &words)
{
    static const QStringList types{QStringLiteral("int"),     QStringLiteral("qint32"), QStringLiteral("qint16"),
                                   QStringLiteral("quint16"), QStringLiteral("long"),   QStringLiteral("short"),
                                   QStringLiteral("int32_t"), QStringLiteral("unsigned")};
    for (const QString &w : words) {
        if (types.contains(w))
            return true;
    }
    return false;
}

// The words hold identifiers without '*' or '&', so "const char *english" qualifies through the
// word char.
bool isTextType(const QStringList &words)
{
    static const QStringList types{QStringLiteral("char"), QStringLiteral("QString"), QStringLiteral("QLatin1String"),
                                   QStringLiteral("QStringView"), QStringLiteral("QByteArray")};
    for (const QString &w : words) {
        if (types.contains(w))
            return true;
    }
    return false;
}

// "message2" -> "2"; the role words of message numbers and of English texts.
bool roleName(const QString &name, const QStringList &roles, QString &suffix)
{
    // After the role there must be nothing or a digit: "text2" gives the suffix "2", while
    // "textColor" is not accepted as the role "text".
    for (const QString &role : roles) {
        if (name.startsWith(role) && (name.size() == role.size() || name.at(role.size()).isDigit())) {
            suffix = name.mid(role.size());
            return true;
        }
    }
    return false;
}

// The message shapes of one declaration list (parameters or fields).
void shapesOf(const std::vector<std::pair<QString, QStringList>> &decls, const QString &owner, bool isStruct,
              std::vector<MessageShape> &out)
{
    static const QStringList numberRoles{QStringLiteral("messageNumber"), QStringLiteral("MessageNumber"),
                                         QStringLiteral("message"),       QStringLiteral("Message"),
                                         QStringLiteral("number")};
    static const QStringList textRoles{QStringLiteral("english"), QStringLiteral("English"), QStringLiteral("defaultText"),
                                       QStringLiteral("DefaultText"), QStringLiteral("text"), QStringLiteral("Text"),
                                       QStringLiteral("tip")};
    // Pairs each number with the first text that bears the same suffix. For (int message1, int
    // message2, const char *english1, const char *english2) this yields the index pairs (0, 2) and
    // (1, 3), both with Count 4.
    for (size_t n = 0; n < decls.size(); ++n) {
        QString numberSuffix;
        if (!isNumberType(decls[n].second) || !roleName(decls[n].first, numberRoles, numberSuffix))
            continue;
        for (size_t x = 0; x < decls.size(); ++x) {
            QString textSuffix;
            if (x != n && isTextType(decls[x].second) && roleName(decls[x].first, textRoles, textSuffix)
                && textSuffix == numberSuffix) {
                out.push_back(MessageShape{owner, isStruct, int(n), int(x), int(decls.size())});
                break;
            }
        }
    }
}

// The fields of the struct body opening at t[open], in order, as (name, type
// words); `close` receives the closing brace. Member functions and nested
// declarations are left out, or keep an empty place when `placeholders` is
// set (a table's brace lists count fields by position).
std::vector<std::pair<QString, QStringList>> structFields(const std::vector<Token> &t, size_t open, size_t &close,
                                                          bool placeholders)
{
    std::vector<std::pair<QString, QStringList>> fields;
    for (const auto &part : splitGroup(t, open, ';', close, false)) {
        if (t[part.first].kind == TokenKind::Identifier) {
            static const QStringList skipped{QStringLiteral("static"), QStringLiteral("using"),
                                             QStringLiteral("enum"), QStringLiteral("friend"),
                                             QStringLiteral("struct"), QStringLiteral("class"),
                                             QStringLiteral("typedef")};
            // A part that opens with one of these words gives no field, and no empty place either,
            // even with placeholders set.
            if (skipped.contains(t[part.first].text))
                continue;
        }
        if (hasTopLevel(t, part, '(')) {
            // A member function, or a pointer to one ("void (W::*run)();").
            if (placeholders)
                fields.emplace_back(QString(), QStringList());
            continue;
        }
        // "type a, b;" declares two fields.
        size_t first = part.first;
        // The test for a second ':' keeps a type such as std::string whole, as only a single ':'
        // ends an access label.
        while (first + 1 < part.second && t[first].kind == TokenKind::Identifier && isPunct(t, first + 1, ':')
               && !isPunct(t, first + 2, ':'))
            first += 2; // public:, private:, protected:
        size_t begin = first;
        // Remembers the type for later names. In "int a, b" the first piece declares a with the
        // word int; the second, a bare b, fails in declaration() and takes over the same words.
        QStringList typeWords;
        for (size_t i = first; i <= part.second; ++i) {
            if (i == part.second || isPunct(t, i, ',')) {
                QString name;
                QStringList words;
                if (declaration(t, {begin, i}, name, words)) {
                    typeWords = words;
                } else if (!typeWords.isEmpty() && i > begin) {
                    name = t[i - 1].kind == TokenKind::Identifier ? t[i - 1].text : QString();
                    words = typeWords;
                }
                if (!name.isEmpty())
                    fields.emplace_back(name, words);
                else if (placeholders)
                    fields.emplace_back(QString(), QStringList());
                begin = i + 1;
            }
        }
    }
    return fields;
}

// Arrays of literal numbers and of literal texts ("const qint32 tabMessages[5]
// = {388, 28};"), by name: a call that passes name[i] and other[i] pairs them
// element by element.
struct LiteralArrays
{
    // An array enters these maps only when all its elements were literals of one kind, so position
    // e here is element e in the source.
    std::map<QString, std::vector<qint32>> numbers;
    std::map<QString, std::vector<QByteArray>> texts;
};

// The body "{ … }" that follows a parameter list closing at `close`, as the
// open and close brace positions; {0, 0} when a declaration or call follows.
std::pair<size_t, size_t> bodyAfter(const std::vector<Token> &t, size_t close)
{
    // Steps over words such as const, noexcept or override. The other marks end the search, which
    // is how a call is told from a definition: in "if (known(x)) {" the ')' after known(x) stops
    // it before the brace is reached.
    size_t i = close + 1;
    while (i < t.size() && !isPunct(t, i, '{') && !isPunct(t, i, ';') && !isPunct(t, i, ',') && !isPunct(t, i, ')')
           && !isPunct(t, i, '(') && !isPunct(t, i, '=') && !isPunct(t, i, '.'))
        ++i;
    if (!isPunct(t, i, '{'))
        return {0, 0};
    // A closing brace cannot have index 0, so callers test the second value against 0 to learn
    // whether there is a body.
    size_t end = 0;
    splitGroup(t, i, ';', end);
    return end < t.size() ? std::pair<size_t, size_t>(i, end) : std::pair<size_t, size_t>(0, 0);
}

// The shape a helper's body shows: GetMessageText(<text parameter …>,
// <number parameter>) inside it pairs those two parameters, whatever their names.
bool bodyShape(const std::vector<Token> &t, std::pair<size_t, size_t> body,
               const std::vector<std::pair<QString, QStringList>> &decls, const QString &owner,
               std::vector<MessageShape> &out)
{
    // Given Tell(int id, const QString &s) with GetMessageText(s, id) in its body, this finds
    // number 0 and text 1 and adds a shape named Tell with Count 2.
    for (size_t k = body.first; k + 1 < body.second; ++k) {
        if (t[k].kind != TokenKind::Identifier || t[k].text != QLatin1String("GetMessageText") || !isPunct(t, k + 1, '('))
            continue;
        size_t close = 0;
        const auto parts = splitGroup(t, k + 1, ',', close);
        // The number has to be one bare token, since it is compared with the parameter names as it
        // stands.
        if (parts.size() != 2 || parts[1].second != parts[1].first + 1)
            continue;
        int number = -1, text = -1;
        for (size_t d = 0; d < decls.size(); ++d) {
            if (decls[d].first == t[parts[1].first].text && isNumberType(decls[d].second))
                number = int(d);
            // The text parameter may sit inside a wrapper call, so all identifiers of the first
            // argument are compared.
            for (size_t i = parts[0].first; i < parts[0].second; ++i)
                if (t[i].kind == TokenKind::Identifier && t[i].text == decls[d].first && isTextType(decls[d].second))
                    text = int(d);
        }
        if (number >= 0 && text >= 0) {
            out.push_back(MessageShape{owner, false, number, text, int(decls.size())});
            return true;
        }
    }
    return false;
}

// Functions, lambdas and structs of the source that carry a message number
// and its English text side by side, its whole-number constants and its
// arrays of literals.
void scanShapes(const std::vector<Token> &t, std::vector<MessageShape> &shapes, std::map<QString, qint32> &constants,
                LiteralArrays *arrays = nullptr)
{
    // Moves on by one token even after a group was handled, so calls and structs nested inside
    // others are met in their own turn.
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        // Parameter lists: name( ... ) and name = [ ... ]( ... ).
        if (isPunct(t, k + 1, '(') && (t[k].kind == TokenKind::Identifier || isPunct(t, k, ']'))) {
            QString owner = t[k].text;
            if (isPunct(t, k, ']')) {
                // For a lambda, goes back from the ']' over the capture list to find "name = [".
                // The test b < 2 guards the two look-behinds. A subscript followed by a call, or a
                // lambda passed straight as an argument, has no such name and is passed over.
                size_t b = k;
                while (b > 0 && !isPunct(t, b, '['))
                    --b;
                if (b < 2 || !isPunct(t, b - 1, '=') || t[b - 2].kind != TokenKind::Identifier)
                    continue;
                owner = t[b - 2].text;
            }
            size_t close = 0;
            // Angle brackets are counted here so that the comma in "std::map<int, QString> m" does
            // not split one parameter in two.
            const auto parts = splitGroup(t, k + 1, ',', close, true);
            // A parameter the reader cannot declare (a member-function
            // pointer) keeps its place empty; only a body can then give the shape.
            std::vector<std::pair<QString, QStringList>> decls;
            size_t declared = 0;
            for (const auto &part : parts) {
                QString name;
                QStringList words;
                if (declaration(t, part, name, words)) {
                    ++declared;
                    decls.emplace_back(name, words);
                } else {
                    // The empty entry preserves the index of the parameters after it, and that
                    // index is what a shape records.
                    decls.emplace_back(QString(), QStringList());
                }
            }
            // Arguments of a call, being literals or lone names, fail in declaration(), so this
            // threshold separates parameter lists from calls. A body that pairs two parameters
            // takes precedence over their names; the names decide when no such body was found and
            // all parameters were readable.
            if (declared >= 2 || (declared == parts.size() && declared > 0)) {
                const auto body = bodyAfter(t, close);
                const bool shaped = body.second != 0 && bodyShape(t, body, decls, owner, shapes);
                if (!shaped && declared == parts.size())
                    shapesOf(decls, owner, false, shapes);
            }
            continue;
        }
        // Structs: struct Name [: bases] { fields }.
        if (t[k].kind == TokenKind::Identifier && (t[k].text == QLatin1String("struct") || t[k].text == QLatin1String("class"))
            && t[k + 1].kind == TokenKind::Identifier) {
            // Goes over any base classes to the brace. Meeting a ';' first means there is no body
            // here, as in a forward declaration.
            size_t open = k + 2;
            while (open < t.size() && !isPunct(t, open, '{') && !isPunct(t, open, ';'))
                ++open;
            if (!isPunct(t, open, '{'))
                continue;
            size_t close = 0;
            const auto fields = structFields(t, open, close, false);
            shapesOf(fields, t[k + 1].text, true, shapes);
            continue;
        }
        // Arrays of literals: Name[…] = { … };
        if (arrays != nullptr && t[k].kind == TokenKind::Identifier && isPunct(t, k + 1, '[')) {
            size_t i = k + 2;
            while (i < t.size() && !isPunct(t, i, ']'))
                ++i;
            if (isPunct(t, i + 1, '=') && isPunct(t, i + 2, '{')) {
                size_t close = 0;
                const auto parts = splitGroup(t, i + 2, ',', close);
                std::vector<qint32> numbers;
                std::vector<QByteArray> texts;
                for (const auto &part : parts) {
                    size_t j = part.first;
                    QByteArray text;
                    if (parseText(t, j, text) && j == part.second) {
                        texts.push_back(text);
                        continue;
                    }
                    // Starts afresh from the part's first token. The comparison with "0" is needed
                    // because parseNumber also returns 0 for something that is not a number.
                    j = part.first;
                    const qint32 n = parseNumber(t, j);
                    if (j == part.second && (n != 0 || t[part.first].text == QLatin1String("0")))
                        numbers.push_back(n);
                }
                // Both lists are compared with the number of parts. A single element of another
                // kind leaves the whole array out, since the indices after it would no longer line
                // up.
                if (!parts.empty() && texts.size() == parts.size())
                    arrays->texts[t[k].text] = texts;
                else if (!parts.empty() && numbers.size() == parts.size())
                    arrays->numbers[t[k].text] = numbers;
            }
        }
        // Constants: [constexpr|const] <integer type> Name = 123;
        if (t[k].kind == TokenKind::Identifier && isPunct(t, k + 1, '=') && k > 0 && t[k - 1].kind == TokenKind::Identifier
            && isNumberType({t[k - 1].text})) {
            // Reads "int kSaved = 42;" with k on the name and the type word just before it. Scopes
            // are not followed: a name defined again takes the later value. A zero is not stored,
            // because 0 means no number to those who read the map.
            size_t i = k + 2;
            const qint32 value = parseNumber(t, i);
            if (value != 0 && isPunct(t, i, ';'))
                constants[t[k].text] = value;
        }
    }
}

// A message number argument: a decimal literal or a known constant.
qint32 numberArgument(const std::vector<Token> &t, std::pair<size_t, size_t> part,
                      const std::map<QString, qint32> &constants)
{
    // The final comparison demands that the argument was consumed whole: "12 + n" starts with a
    // number but still gives 0.
    size_t i = part.first;
    qint32 number = parseNumber(t, i);
    if (number == 0 && part.second == part.first + 1 && t[part.first].kind == TokenKind::Identifier) {
        const auto c = constants.find(t[part.first].text);
        if (c != constants.end()) {
            number = c->second;
            i = part.second;
        }
    }
    return i == part.second ? number : 0;
}

// True when the entire argument is a text; a literal followed by more, such as "a" + name, is
// refused.
bool textArgument(const std::vector<Token> &t, std::pair<size_t, size_t> part, QByteArray &text)
{
    size_t i = part.first;
    return parseText(t, i, text) && i == part.second;
}

// "name[index]" (the whole argument, or inside one wrapper call such as
// QLatin1String(name[i])): the array's name and the index's first token.
bool elementArgument(const std::vector<Token> &t, std::pair<size_t, size_t> part, QString &array, size_t &index)
{
    // The shortest form, name[i], is four tokens. A plain wrapper around the element is peeled off
    // first, which reduces QLatin1String(names[i]) to names[i].
    size_t i = part.first;
    size_t end = part.second;
    if (end - i >= 4 && t[i].kind == TokenKind::Identifier && isPunct(t, i + 1, '(') && isPunct(t, end - 1, ')')
        && isPunct(t, i + 3, '[')) {
        i += 2;
        end -= 1;
    }
    if (end - i < 4 || t[i].kind != TokenKind::Identifier || !isPunct(t, i + 1, '[') || !isPunct(t, end - 1, ']'))
        return false;
    array = t[i].text;
    index = i + 2;
    return true;
}

// The field an argument reads from a table's element: "var.field" or
// "table[i].field", the whole argument or inside wrapper calls such as
// QString::fromLatin1(t.english); empty when it reads none. `var` is the
// name a range-for binds to the element, `table` the table's own name.
QString elementField(const std::vector<Token> &t, std::pair<size_t, size_t> part, const QString &var,
                     const QString &table)
{
    size_t i = part.first;
    size_t end = part.second;
    for (;;) {
        // Each turn removes one wrapper call, qualified or not, until what is left is not a call.
        size_t j = i;
        if (j >= end || t[j].kind != TokenKind::Identifier)
            break;
        ++j;
        while (isPunct(t, j, ':') && isPunct(t, j + 1, ':') && j + 2 < end && t[j + 2].kind == TokenKind::Identifier)
            j += 3;
        if (!isPunct(t, j, '(') || !isPunct(t, end - 1, ')'))
            break;
        size_t close = 0;
        splitGroup(t, j, ',', close);
        // The last ')' must be the partner of this '('. In "f(a) + g(b)" the argument also ends in
        // ')', yet it is not a single call.
        if (close != end - 1)
            break;
        i = j + 1;
        end -= 1;
    }
    // Exactly var, '.' and field, three tokens; a longer path such as row.a.b is not followed.
    if (end - i == 3 && !var.isEmpty() && t[i].kind == TokenKind::Identifier && t[i].text == var && isPunct(t, i + 1, '.')
        && t[i + 2].kind == TokenKind::Identifier)
        return t[i + 2].text;
    // The form table[i].field takes at least six tokens. Measuring from the partner of '[' allows
    // a longer index, as in table[order[i]].field.
    if (end - i >= 6 && t[i].kind == TokenKind::Identifier && t[i].text == table && isPunct(t, i + 1, '[')) {
        size_t close = 0;
        splitGroup(t, i + 1, ',', close);
        if (close + 3 == end && isPunct(t, close + 1, '.') && t[close + 2].kind == TokenKind::Identifier)
            return t[close + 2].text;
    }
    return QString();
}

// A table of structs initialised in place: "struct { … } const name[] = {
// {…}, … };" or "Row name[] = { … };" with Row a struct of the source.
struct StructTable
{
    QString name;
    std::vector<std::pair<QString, QStringList>> fields;
    size_t open = 0, close = 0; // the initialiser's braces
};

// The initialiser "= { … }" or "{ … }" after the declarator "name[…]" at
// t[at]; {0, 0} when none follows.
std::pair<size_t, size_t> tableInitialiser(const std::vector<Token> &t, size_t at)
{
    // Expects t[at] to be the declared name. Without '[' after it this is no array, so a single
    // struct value is not taken for a table.
    if (!isPunct(t, at + 1, '['))
        return {0, 0};
    size_t close = 0;
    splitGroup(t, at + 1, ',', close);
    size_t open = close + 1;
    if (isPunct(t, open, '='))
        ++open;
    if (!isPunct(t, open, '{'))
        return {0, 0};
    size_t end = 0;
    splitGroup(t, open, ',', end);
    return end < t.size() ? std::pair<size_t, size_t>(open, end) : std::pair<size_t, size_t>(0, 0);
}

// Goes through the source once, so a named struct has to be defined above the table that uses it.
// The tables come out in source order, which scan relies on when it looks for the next table of
// the same name.
std::vector<StructTable> structTables(const std::vector<Token> &t)
{
    std::map<QString, std::vector<std::pair<QString, QStringList>>> named;
    std::vector<StructTable> tables;
    static const QStringList qualifiers{QStringLiteral("const"), QStringLiteral("constexpr"), QStringLiteral("static"),
                                        QStringLiteral("inline")};
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].kind != TokenKind::Identifier)
            continue;
        if (t[k].text == QLatin1String("struct") && isPunct(t, k + 1, '{')) {
            size_t close = 0;
            // Placeholders are on because rows are read by position: a field that cannot be read
            // still has to take up its place in front of the others.
            auto fields = structFields(t, k + 1, close, true);
            size_t at = close + 1;
            while (at < t.size() && t[at].kind == TokenKind::Identifier && qualifiers.contains(t[at].text))
                ++at;
            if (at >= t.size() || t[at].kind != TokenKind::Identifier)
                continue;
            const auto init = tableInitialiser(t, at);
            if (init.second != 0)
                tables.push_back(StructTable{t[at].text, std::move(fields), init.first, init.second});
            continue;
        }
        if ((t[k].text == QLatin1String("struct") || t[k].text == QLatin1String("class"))
            && t[k + 1].kind == TokenKind::Identifier) {
            size_t open = k + 2;
            while (open < t.size() && !isPunct(t, open, '{') && !isPunct(t, open, ';'))
                ++open;
            if (isPunct(t, open, '{')) {
                size_t close = 0;
                // A struct defined again under the same name replaces the earlier one for the
                // tables that follow.
                named[t[k + 1].text] = structFields(t, open, close, true);
            }
            continue;
        }
        const auto type = named.find(t[k].text);
        if (type != named.end() && t[k + 1].kind == TokenKind::Identifier) {
            const auto init = tableInitialiser(t, k + 1);
            // The fields are copied here, not moved, as further tables may use the same struct.
            if (init.second != 0)
                tables.push_back(StructTable{t[k + 1].text, type->second, init.first, init.second});
        }
    }
    return tables;
}

// With `ownTexts` the calls whose number is written 0 instead: the texts
// asked with no number, shown in English in every language.
std::vector<ScannedMessage> scan(const std::vector<Token> &t, const std::vector<MessageShape> &shapes,
                                 const std::map<QString, qint32> &constants, const LiteralArrays &arrays,
                                 bool ownTexts = false)
{
    std::vector<ScannedMessage> found;
    // Tries to read one pair at the given positions of an argument list or brace list and adds
    // what it finds to found. A position beyond the end is ignored, which happens when defaulted
    // arguments are left out.
    auto take = [&](const std::vector<std::pair<size_t, size_t>> &parts, int numberIndex, int textIndex, int line) {
        if (size_t(std::max(numberIndex, textIndex)) >= parts.size())
            return;
        QByteArray text;
        const auto numberPart = parts[size_t(numberIndex)];
        const qint32 number = numberArgument(t, numberPart, constants);
        // numberArgument returns 0 for an unreadable argument too, so an own text requires the
        // single token 0 to be written there.
        const bool zero = numberPart.second == numberPart.first + 1 && t[numberPart.first].text == QLatin1String("0");
        if ((ownTexts ? zero : number != 0) && textArgument(t, parts[size_t(textIndex)], text)) {
            found.push_back(ScannedMessage{number, QString::fromUtf8(text), line});
            return;
        }
        // Parallel arrays indexed alike: texts[i] with numbers[i].
        QString numberArray, textArray;
        size_t numberAt = 0, textAt = 0;
        if (!elementArgument(t, parts[size_t(numberIndex)], numberArray, numberAt)
            || !elementArgument(t, parts[size_t(textIndex)], textArray, textAt) || t[numberAt].text != t[textAt].text)
            return;
        const auto numbers = arrays.numbers.find(numberArray);
        const auto texts = arrays.texts.find(textArray);
        if (numbers == arrays.numbers.end() || texts == arrays.texts.end())
            return;
        // With ids {388, 28} and names {"A", "B"}, one call that passes names[i] and ids[i] yields
        // 388 with "A" and 28 with "B", both at the line of the call. Entries past the end of the
        // shorter array are ignored. An entry whose number is 0 is left to the ownTexts mode, and
        // the others to the normal one.
        for (size_t e = 0; e < numbers->second.size() && e < texts->second.size(); ++e)
            if ((numbers->second[e] == 0) == ownTexts)
                found.push_back(ScannedMessage{numbers->second[e], QString::fromUtf8(texts->second[e]), line});
    };
    // The definition of a shape's function passes through here as well, but its arguments are
    // declarations, not literals, so take finds nothing in them.
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].kind == TokenKind::Identifier && isPunct(t, k + 1, '(')) {
            const bool direct = t[k].text == QLatin1String("GetMessageText");
            bool shaped = false;
            for (const MessageShape &s : shapes)
                shaped = shaped || (!s.IsStruct && s.Name == t[k].text);
            if (!direct && !shaped)
                continue;
            size_t close = 0;
            const auto parts = splitGroup(t, k + 1, ',', close);
            if (direct) {
                // take expects the number's position first and the text's second. For
                // GetMessageText(text, number) these are 1 and 0.
                if (parts.size() == 2)
                    take(parts, 1, 0, t[k].line);
                continue;
            }
            for (const MessageShape &s : shapes) {
                // Fewer arguments than Count are allowed because of defaults; more of them mean
                // another function of the same name.
                if (!s.IsStruct && s.Name == t[k].text && int(parts.size()) <= s.Count)
                    take(parts, s.NumberIndex, s.TextIndex, t[k].line);
            }
        } else if (isPunct(t, k, '{')) {
            size_t close = 0;
            const auto parts = splitGroup(t, k, ',', close);
            // A ';' at the top level marks a block of statements. Other brace lists are tried
            // against each struct shape, as the list itself does not name its type.
            if (parts.empty() || hasTopLevel(t, {k + 1, close}, ';'))
                continue;
            for (const MessageShape &s : shapes) {
                if (s.IsStruct && int(parts.size()) <= s.Count)
                    take(parts, s.NumberIndex, s.TextIndex, t[k].line);
            }
        }
    }
    // Tables of structs whose elements a call hands on field by field: the
    // call's number and text fields pair each element's number with its text.
    const std::vector<StructTable> tables = structTables(t);
    // Kept apart from found, so that rows already read through a struct shape can be recognised
    // before the two lists are joined.
    std::vector<ScannedMessage> fromTables;
    // Looks between from and to for calls that read two fields of the table, then applies that
    // pair to the table's rows. With a known shape Show(number, text), the fields (id, text) and
    // the call Show(row.id, row.text), the row {12, "Saved"} gives 12 with "Saved", at the line of
    // the row and not of the call.
    auto takeTable = [&](const StructTable &table, const QString &var, size_t from, size_t to) {
        for (size_t k = from; k + 1 < to; ++k) {
            if (t[k].kind != TokenKind::Identifier || !isPunct(t, k + 1, '('))
                continue;
            std::vector<std::pair<int, int>> places; // number and text argument
            if (t[k].text == QLatin1String("GetMessageText"))
                places.emplace_back(1, 0);
            for (const MessageShape &s : shapes)
                if (!s.IsStruct && s.Name == t[k].text)
                    places.emplace_back(s.NumberIndex, s.TextIndex);
            if (places.empty())
                continue;
            size_t close = 0;
            const auto args = splitGroup(t, k + 1, ',', close);
            for (const auto &[numberArg, textArg] : places) {
                if (size_t(std::max(numberArg, textArg)) >= args.size())
                    continue;
                // An argument that reads no field gives an empty name. The isEmpty tests below are
                // needed because placeholder fields have empty names too and would otherwise match
                // it.
                const QString numberField = elementField(t, args[size_t(numberArg)], var, table.name);
                const QString textField = elementField(t, args[size_t(textArg)], var, table.name);
                int numberIndex = -1, textIndex = -1;
                for (size_t f = 0; f < table.fields.size(); ++f) {
                    if (!numberField.isEmpty() && table.fields[f].first == numberField)
                        numberIndex = int(f);
                    if (!textField.isEmpty() && table.fields[f].first == textField)
                        textIndex = int(f);
                }
                if (numberIndex < 0 || textIndex < 0)
                    continue;
                size_t end = 0;
                for (const auto &element : splitGroup(t, table.open, ',', end)) {
                    if (!isPunct(t, element.first, '{'))
                        continue;
                    size_t elementClose = 0;
                    const auto fields = splitGroup(t, element.first, ',', elementClose);
                    // take writes to found, so whatever it added is copied to fromTables and found
                    // is cut back to its former length.
                    const size_t before = found.size();
                    take(fields, numberIndex, textIndex, t[element.first].line);
                    fromTables.insert(fromTables.end(), found.begin() + std::ptrdiff_t(before), found.end());
                    found.resize(before);
                }
            }
        }
    };
    for (size_t n = 0; n < tables.size(); ++n) {
        const StructTable &table = tables[n];
        // for (… var : table) statement, and table[i].field, up to the next
        // table of that name.
        size_t limit = t.size();
        // Several functions may each have a local table of the same name. A use that comes after
        // the next one opens belongs to that table, so the search stops there.
        for (size_t m = n + 1; m < tables.size() && limit == t.size(); ++m)
            if (tables[m].name == table.name)
                limit = tables[m].open;
        for (size_t k = table.close; k + 1 < limit; ++k) {
            if (t[k].kind != TokenKind::Identifier || t[k].text != QLatin1String("for") || !isPunct(t, k + 1, '('))
                continue;
            size_t close = 0;
            splitGroup(t, k + 1, ';', close);
            // Reads a range-for backwards from its ')': for (const auto &row : rows) has row, ':'
            // and rows as the last three tokens inside. Two colons would belong to a qualified
            // name instead. The test close < 3 keeps the subtractions from wrapping.
            if (close < 3 || close >= t.size() || t[close - 1].text != table.name || !isPunct(t, close - 2, ':')
                || isPunct(t, close - 3, ':') || t[close - 3].kind != TokenKind::Identifier)
                continue;
            const QString var = t[close - 3].text;
            size_t end = close + 1;
            if (isPunct(t, end, '{')) {
                // splitGroup takes the opening index by value, so end can serve as its input and
                // receive the closing brace as well.
                splitGroup(t, end, ';', end);
            } else {
                // Without braces the loop's body is one statement, which ends at the first ';'
                // outside brackets.
                int depth = 0;
                while (end < t.size() && !(depth == 0 && isPunct(t, end, ';'))) {
                    if (isPunct(t, end, '(') || isPunct(t, end, '{') || isPunct(t, end, '['))
                        ++depth;
                    else if (isPunct(t, end, ')') || isPunct(t, end, '}') || isPunct(t, end, ']'))
                        --depth;
                    ++end;
                }
            }
            takeTable(table, var, close + 1, std::min(end + 1, limit));
        }
        // The empty var turns off the var.field form and leaves table[i].field. This range covers
        // the loops above a second time; what is found twice is removed below.
        takeTable(table, QString(), table.close, limit);
    }
    for (const ScannedMessage &m : fromTables) {
        // A row such as {12, "Saved"} may have been found as a struct's brace list already. Both
        // ways report the line of the row's '{', so equal number, text and line identify the same
        // row. As found grows during this loop, repeats within fromTables are dropped too.
        const bool known = std::any_of(found.begin(), found.end(), [&m](const ScannedMessage &f) {
            return f.number == m.number && f.text == m.text && f.line == m.line;
        });
        if (!known)
            found.push_back(m);
    }
    // Stable, so that messages on one line stay in the order in which they were found.
    std::stable_sort(found.begin(), found.end(),
                     [](const ScannedMessage &a, const ScannedMessage &b) { return a.line < b.line; });
    return found;
}

} // namespace

// The constants are gathered and then dropped, and with no arrays given that step is skipped: a
// header passes on its shapes, not its values.
std::vector<MessageShape> ScanMessageShapes(const QString &source)
{
    std::vector<MessageShape> shapes;
    std::map<QString, qint32> constants;
    scanShapes(Lexer(source).run(), shapes, constants);
    return shapes;
}

namespace {

// Makes two passes over the same tokens, because the shapes must be complete before scan starts: a
// function may be called above its definition. The source's own shapes are added to the visible
// ones, while constants and arrays come from this source alone.
std::vector<ScannedMessage> scanSource(const QString &source, const std::vector<MessageShape> &visible, bool ownTexts)
{
    const std::vector<Token> t = Lexer(source).run();
    std::vector<MessageShape> shapes = visible;
    std::map<QString, qint32> constants;
    LiteralArrays arrays;
    scanShapes(t, shapes, constants, &arrays);
    return scan(t, shapes, constants, arrays, ownTexts);
}

} // namespace

std::vector<ScannedMessage> ScanMessageCalls(const QString &source, const std::vector<MessageShape> &visible)
{
    return scanSource(source, visible, false);
}

// The entries all carry number 0, since this mode accepts a pair only where a 0 stands in the
// number's place.
std::vector<ScannedMessage> ScanOwnTextCalls(const QString &source, const std::vector<MessageShape> &visible)
{
    return scanSource(source, visible, true);
}

QStringList MessageSourceFiles(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Just the part below the given folder is tested, so a folder that itself lies under a
            // hidden or build directory is still searched.
            const QString relative = path.mid(folder.size());
            const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            bool skip = false;
            // Stops before the last part, the file name: build/x.cpp is skipped while build.cpp is
            // kept. The test goes by prefix, so a directory build-debug counts as well.
            for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
                if (parts[p].startsWith(QLatin1Char('.')) || parts[p].startsWith(QLatin1String("build")))
                    skip = true;
            }
            if (!skip)
                files.append(path);
        }
    }
    // A fixed order makes the results repeatable, as CollectMessages, and MessageTextClashes on a
    // tie, go by which use comes first. Duplicates arise when the given folders overlap.
    files.sort();
    files.removeDuplicates();
    return files;
}

namespace {

std::vector<MessageUse> collectUses(const QStringList &files, bool ownTexts)
{
    // Matches includes in double quotes at the start of a line; those in angle brackets are not
    // followed.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    auto includesOf = [](const QString &source) {
        QStringList names;
        // Reduced to the bare file name, which is the key of the header maps, so "common/a.h" and
        // "a.h" reach the same entry.
        for (auto it = include.globalMatch(source); it.hasNext();)
            names << QFileInfo(it.next().captured(1)).fileName();
        return names;
    };
    // Shapes declared in a header are seen by every file that includes it,
    // directly or through other headers.
    std::map<QString, QString> sources;
    std::map<QString, std::vector<MessageShape>> headerShapes; // by file name
    std::map<QString, QStringList> headerIncludes;
    for (const QString &path : files) {
        QFile file(path);
        // A file that cannot be opened gets no entry in sources, and the second loop then passes
        // over it without a report.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        sources[path] = source;
        // All headers are read before the first use is collected, because a file may include one
        // that comes later in the list.
        if (path.endsWith(QLatin1String(".h"))) {
            const QString name = QFileInfo(path).fileName();
            // Headers of the same name in different folders share one entry, so their shapes and
            // includes add up.
            auto &list = headerShapes[name];
            const auto shapes = ScanMessageShapes(source);
            list.insert(list.end(), shapes.begin(), shapes.end());
            headerIncludes[name] << includesOf(source);
        }
    }

    std::vector<MessageUse> uses;
    for (const QString &path : files) {
        const auto source = sources.find(path);
        if (source == sources.end())
            continue;
        std::vector<MessageShape> visible;
        // Each header name is followed once, which also ends the walk when headers include one
        // another.
        QSet<QString> seen;
        QStringList pending = includesOf(source->second);
        while (!pending.isEmpty()) {
            const QString header = pending.takeLast();
            if (seen.contains(header))
                continue;
            seen.insert(header);
            const auto shapes = headerShapes.find(header);
            if (shapes != headerShapes.end())
                visible.insert(visible.end(), shapes->second.begin(), shapes->second.end());
            const auto next = headerIncludes.find(header);
            if (next != headerIncludes.end())
                pending << next->second;
        }
        // The file's own shapes need not be in visible, as scanSource finds them itself.
        for (const ScannedMessage &m : scanSource(source->second, visible, ownTexts))
            uses.push_back(MessageUse{m.number, m.text, path + QLatin1Char(':') + QString::number(m.line)});
    }
    return uses;
}

} // namespace

std::vector<MessageUse> CollectMessageUses(const QStringList &files)
{
    return collectUses(files, false);
}

std::vector<MessageUse> CollectOwnTextUses(const QStringList &files)
{
    return collectUses(files, true);
}

// Keeps one text per number, the one met first in the order of files. A later use with another
// text does not change it but is described in conflicts, which may be null when the caller does
// not want the list.
std::map<qint32, QString> CollectMessages(const QStringList &files, QStringList *conflicts)
{
    std::map<qint32, QString> messages;
    std::map<qint32, QString> firstPlace;
    for (const MessageUse &use : CollectMessageUses(files)) {
        const auto [it, inserted] = messages.emplace(use.number, use.text);
        if (inserted) {
            firstPlace[use.number] = use.place;
        } else if (conflicts && it->second != use.text) {
            // The texts go in through one arg() call with three values, which substitutes them in
            // a single pass, so a %1 inside a message's text stays as it is.
            conflicts->append(QStringLiteral("%1: message %2 \"%3\" differs from \"%4\" at %5")
                                  .arg(use.place)
                                  .arg(use.number)
                                  .arg(use.text, it->second, firstPlace[use.number]));
        }
    }
    return messages;
}

// "place: error: …" for each use of a number whose text differs from the
// text most of the number's uses ask (the first of them on a tie), naming
// where that text is asked first.
QStringList MessageTextClashes(const std::vector<MessageUse> &uses)
{
    struct Text
    {
        int count = 0;
        size_t first = 0; // index of its first use
    };
    // Message number, then text, then the uses of that text. If a number is asked as "Save" twice
    // and as "Store" once, "Save" is the kept text, and the "Store" use is reported along with the
    // place of the first "Save".
    std::map<qint32, std::map<QString, Text>> texts;
    for (size_t i = 0; i < uses.size(); ++i) {
        Text &text = texts[uses[i].number][uses[i].text];
        // The count is still 0 at a text's first use, so first keeps the lowest index.
        if (text.count++ == 0)
            text.first = i;
    }
    QStringList clashes;
    for (const MessageUse &use : uses) {
        // The loop above entered each of these numbers, so the lookup adds nothing and at least
        // one text is there; kept is therefore set after the loop below.
        const auto &ofNumber = texts[use.number];
        if (ofNumber.size() < 2)
            continue;
        const Text *kept = nullptr;
        for (const auto &[text, seen] : ofNumber) {
            // Ties go by first because the map is ordered by text; without that test the
            // alphabetically first text would win.
            if (!kept || seen.count > kept->count || (seen.count == kept->count && seen.first < kept->first))
                kept = &seen;
        }
        const MessageUse &keptUse = uses[kept->first];
        if (use.text == keptUse.text)
            continue;
        clashes << QStringLiteral("%1: error: message %2 \"%3\" differs from \"%4\" asked at %5")
                       .arg(use.place)
                       .arg(use.number)
                       .arg(use.text, keptUse.text, keptUse.place);
    }
    return clashes;
}

namespace {

// Like isPunct, false for an index out of range, including i - 1 wrapped around at i == 0.
bool isIdentifier(const std::vector<Token> &t, size_t i, const char *word)
{
    return i < t.size() && t[i].kind == TokenKind::Identifier && t[i].text == QLatin1String(word);
}

// The call shapes that show or hand on a failure's words whatever they are.
bool isReasonSink(const std::vector<Token> &t, size_t i)
{
    static const QSet<QString> sinks{
        QStringLiteral("Refused"),     QStringLiteral("Failed"),      QStringLiteral("Refuse"),
        QStringLiteral("MissingRow"),  QStringLiteral("SetError"),    QStringLiteral("Skip"),
        QStringLiteral("Warn"),        QStringLiteral("ShowWarning"), QStringLiteral("ShowError"),
        QStringLiteral("ShowMessage"), QStringLiteral("ShowPlainMessage"), QStringLiteral("ShowInfo"),
        QStringLiteral("AskYesNo")};
    if (i >= t.size() || t[i].kind != TokenKind::Identifier)
        return false;
    if (sinks.contains(t[i].text))
        return true;
    // Accepts static calls such as QMessageBox::warning, where i is on warning and the class name
    // stands three tokens earlier, behind two ':' tokens.
    return i >= 3 && isPunct(t, i - 1, ':') && isPunct(t, i - 2, ':') && isIdentifier(t, i - 3, "QMessageBox");
}

// A name that holds a failure's words: reason, m_error, errorText, *cause…
bool isReasonName(const QString &name)
{
    // The match is not tied to the start of the name, so lastError and m_reason both qualify.
    // "Message" needs its capital: errorMessage counts, message does not. The word description
    // counts only as the whole name.
    static const QRegularExpression reason(
        QStringLiteral("(?:[Rr]eason|[Ee]rror|[Cc]ause|[Ww]hy|Message|^description$)"));
    return reason.match(name).hasMatch();
}

// Looks for the name as a variable in its own right within the half-open range. After '.' or "->"
// it is a member of something else: for the name text, neither label.text nor row->text counts.
bool mentions(const std::vector<Token> &t, size_t first, size_t last, const QString &name)
{
    for (size_t i = first; i < last && i < t.size(); ++i)
        if (t[i].kind == TokenKind::Identifier && t[i].text == name
            && !(i > 0 && (isPunct(t, i - 1, '.') || (isPunct(t, i - 1, '>') && isPunct(t, i - 2, '-')))))
            return true;
    return false;
}

// Gives the index of the ';' that ends the statement, or of the bracket that closes the group
// around it, or last when neither comes. Semicolons within nested brackets, as in a lambda's body,
// do not end the statement.
size_t statementEnd(const std::vector<Token> &t, size_t from, size_t last)
{
    int depth = 0;
    for (size_t i = from; i < last; ++i) {
        if (t[i].kind != TokenKind::Punct)
            continue;
        const QChar c = t[i].text.at(0);
        if (c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}'))
            --depth;
        else if (depth <= 0 && c == QLatin1Char(';'))
            return i;
        if (depth < 0)
            return i;
    }
    return last;
}

// At most one mark followed by at least one white-space character: ": ", ", " and a lone newline
// qualify, while ":" alone and " and " do not.
bool isSeparatorLiteral(const QByteArray &value)
{
    static const QRegularExpression separator(QStringLiteral("^[:;,.!?-]?\\s+$"));
    return separator.match(QString::fromUtf8(value)).hasMatch();
}

// A literal without an ASCII letter, such as "%1: ", does not count as words.
bool hasWordLiteral(const std::vector<Token> &t, size_t first, size_t last)
{
    static const QRegularExpression letter(QStringLiteral("[A-Za-z]"));
    for (size_t i = first; i < last; ++i)
        if (t[i].kind == TokenKind::String && letter.match(QString::fromUtf8(t[i].value)).hasMatch())
            return true;
    return false;
}

// A function or named lambda that has a body and at least one QString parameter. These are the
// candidates among which ScanTextHelpers looks for helpers.
struct HelperDefinition
{
    QString name;
    // All parameters. A call fits when it passes between required and count arguments.
    int count = 0;
    int required = 0;
    std::vector<std::pair<int, QString>> texts; // position and name of each QString parameter
    // Token indices of the body's opening and closing brace.
    std::pair<size_t, size_t> body;
    // The lines between which a lambda can be called. Both stay 0 for a function, which stands for
    // no limit.
    int scopeFirstLine = 0, scopeLastLine = 0;
    // Set when the definition has a qualified name, as in Window::refuse(...) { ... }.
    bool member = false;
};

std::vector<HelperDefinition> helperDefinitions(const std::vector<Token> &t)
{
    // "if (...) {" has the same form as the definition of a function called if, so such words are
    // excluded by name.
    static const QSet<QString> keywords{QStringLiteral("if"),     QStringLiteral("for"),    QStringLiteral("while"),
                                        QStringLiteral("switch"), QStringLiteral("catch"),  QStringLiteral("return"),
                                        QStringLiteral("sizeof"), QStringLiteral("decltype")};
    std::vector<HelperDefinition> out;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Identifier || keywords.contains(t[i].text))
            continue;
        size_t open = 0;
        bool lambda = false;
        if (isPunct(t, i + 1, '(')) {
            open = i + 1;
        } else if (isPunct(t, i + 1, '=') && isPunct(t, i + 2, '[') && i > 0 && isIdentifier(t, i - 1, "auto")) {
            // For "auto say = [&](...)" the capture list is skipped to reach the parameters, so
            // that both forms go on alike from the '('.
            size_t captureEnd = 0;
            splitGroup(t, i + 2, ',', captureEnd);
            if (!isPunct(t, captureEnd + 1, '('))
                continue;
            open = captureEnd + 1;
            lambda = true;
        } else {
            continue;
        }
        size_t close = 0;
        const auto params = splitGroup(t, open, ',', close, true);
        if (close >= t.size())
            continue;
        const auto body = bodyAfter(t, close);
        if (body.second == 0)
            continue;
        HelperDefinition d{t[i].text, int(params.size()), 0, {}, body};
        d.member = !lambda && i >= 3 && isPunct(t, i - 1, ':') && isPunct(t, i - 2, ':') && t[i - 3].kind == TokenKind::Identifier;
        for (size_t p = 0; p < params.size(); ++p) {
            // Ends as the position after the last parameter without a default: (const QString
            // &what, int n = 0) has count 2 and required 1.
            if (!hasTopLevel(t, params[p], '='))
                d.required = int(p) + 1;
            QString name;
            QStringList words;
            if (declaration(t, params[p], name, words) && words.contains(QLatin1String("QString")))
                d.texts.emplace_back(int(p), name);
        }
        if (d.texts.empty())
            continue;
        if (lambda) {
            // Starting behind the lambda's own '}', finds the brace that closes the block around
            // it. Blocks opened later raise and lower the depth, and the first '}' that takes it
            // below 0 ends the scope. Without such a brace the scope runs to the last token.
            int depth = 0;
            size_t end = body.second + 1;
            for (; end < t.size(); ++end) {
                if (isPunct(t, end, '{'))
                    ++depth;
                else if (isPunct(t, end, '}') && --depth < 0)
                    break;
            }
            d.scopeFirstLine = t[body.second].line;
            d.scopeLastLine = end < t.size() ? t[end].line : t.back().line;
        }
        out.push_back(d);
    }
    return out;
}

bool handsOn(const std::vector<Token> &t, const HelperDefinition &d, const QString &p,
             const std::vector<TextHelper> &helpers)
{
    // Decides whether the text given for p ends up as a failure's words: stored under a reason's
    // name, passed to a sink or another helper, or returned. One such statement in the body is
    // enough; further uses of p do not count against it.
    const size_t first = d.body.first + 1, last = d.body.second;
    for (size_t i = first; i < last; ++i) {
        // A reason or error set from it: reason = …p…; *cause = p; errors << p.
        const bool assigns = isPunct(t, i + 1, '=') && !isPunct(t, i + 2, '=');
        // Operators arrive as single characters, so += is '+' then '=' and << is two '<'. The test
        // above for a second '=' keeps == from passing as an assignment.
        const bool appends = (isPunct(t, i + 1, '+') && isPunct(t, i + 2, '='))
                          || (isPunct(t, i + 1, '<') && isPunct(t, i + 2, '<'));
        if (t[i].kind == TokenKind::Identifier && (assigns || appends)) {
            // A '*' at the start of a statement writes through a pointer, as in "*cause = p;" or
            // "if (cause) *cause = p;". In "QString *x = p" a type name precedes the '*', so there
            // the variable's own name has to qualify.
            const bool dereferenced = isPunct(t, i - 1, '*')
                                   && (isPunct(t, i - 2, ';') || isPunct(t, i - 2, '{') || isPunct(t, i - 2, '}')
                                       || isPunct(t, i - 2, ')'));
            if ((dereferenced || isReasonName(t[i].text)) && mentions(t, i + 2, statementEnd(t, i + 2, last), p))
                return true;
        }
        if (t[i].kind == TokenKind::Identifier && isPunct(t, i + 1, '(')) {
            size_t close = 0;
            const auto args = splitGroup(t, i + 1, ',', close);
            if (isReasonSink(t, i) && mentions(t, i + 2, close, p))
                return true;
            // The call must fit the known helper in name and argument count, and p must appear in
            // the very argument that this helper hands on.
            for (const TextHelper &h : helpers)
                if (h.Name == t[i].text && size_t(h.TextIndex) < args.size() && int(args.size()) <= h.Count
                    && int(args.size()) >= h.Required
                    && mentions(t, args[size_t(h.TextIndex)].first, args[size_t(h.TextIndex)].second, p))
                    return true;
        }
        if (isIdentifier(t, i, "return")) {
            const size_t end = statementEnd(t, i + 1, last);
            if (!mentions(t, i + 1, end, p))
                continue;
            // Skips a type name before the brace, so that return {false, reason} and return
            // Result{false, reason} are treated alike. p has to be named like a reason here,
            // because other objects can be built from a QString in the same way.
            size_t j = i + 1;
            while (j < end && (t[j].kind == TokenKind::Identifier || isPunct(t, j, ':')))
                ++j;
            if (isPunct(t, j, '{') && isReasonName(p) && !hasWordLiteral(t, i + 1, end))
                return true;
            // A join such as name + ": " + p adds nothing but punctuation, so the caller's words
            // are still what is returned. A literal that is not a separator makes the result a
            // sentence of the helper's own and rules it out.
            bool joined = false, separators = false, words = false;
            for (size_t k = i + 1; k < end; ++k) {
                joined = joined || isPunct(t, k, '+');
                if (t[k].kind == TokenKind::String)
                    (isSeparatorLiteral(t[k].value) ? separators : words) = true;
            }
            if (joined && separators && !words)
                return true;
        }
    }
    return false;
}

// The literals of one argument that are its words: its own, those inside a
// string wrapper or a brace list, both sides of a choice, each part of a join;
// not those inside another call.
void argumentLiterals(const std::vector<Token> &t, std::pair<size_t, size_t> argument, std::vector<ScannedMessage> &out)
{
    static const QSet<QString> wrappers{QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"),
                                        QStringLiteral("QLatin1StringView"), QStringLiteral("fromLatin1"),
                                        QStringLiteral("fromUtf8"), QStringLiteral("QString"), QStringLiteral("tr"),
                                        QStringLiteral("QStringView")};
    const auto [first, last] = argument;
    std::vector<bool> open; // a bracket each: true where its literals count
    for (size_t k = first; k < last; ++k) {
        if (isPunct(t, k, '(')) {
            // A parenthesis counts when a wrapper's name stands right before it. In
            // QStringLiteral("Lost %1").arg("x") the first literal is taken and "x" is not, since
            // arg is no wrapper.
            open.push_back(k > first && t[k - 1].kind == TokenKind::Identifier && wrappers.contains(t[k - 1].text));
        } else if (isPunct(t, k, '{') || isPunct(t, k, '[')) {
            open.push_back(true);
        } else if ((isPunct(t, k, ')') || isPunct(t, k, '}') || isPunct(t, k, ']')) && !open.empty()) {
            open.pop_back();
        } else if (t[k].kind == TokenKind::String
                   && std::all_of(open.begin(), open.end(), [](bool counts) { return counts; })) {
            QByteArray text;
            // Adjacent literals make one text, reported at the line of the first of them.
            const int line = t[k].line;
            while (k < last && t[k].kind == TokenKind::String)
                text += t[k++].value;
            // The loop above stopped one past the last literal. Stepping back lets the for loop's
            // own increment land on that token, which may be a bracket that has to be counted.
            --k;
            out.push_back(ScannedMessage{0, QString::fromUtf8(text), line});
        }
    }
}

} // namespace

std::vector<TextHelper> ScanTextHelpers(const QString &source, const std::vector<TextHelper> &known)
{
    const std::vector<Token> t = Lexer(source).run();
    const std::vector<HelperDefinition> defs = helperDefinitions(t);
    std::vector<TextHelper> found;
    // The known helpers take part in the search but are not returned; found holds what this source
    // adds.
    std::vector<TextHelper> seen = known;
    // Repeats until a pass adds nothing, because a helper may hand its text to one that is
    // recognised later. With A written above B, A calling B and B setting a reason, the first pass
    // finds B and the second finds A. The loop ends because a parameter already in found is not
    // added again.
    for (bool more = true; more;) {
        more = false;
        for (const HelperDefinition &d : defs) {
            // A helper that asks GetMessageText itself deals in numbered messages, so it is left
            // out here.
            bool asksTable = false;
            for (size_t i = d.body.first; i < d.body.second; ++i)
                asksTable = asksTable || isIdentifier(t, i, "GetMessageText");
            if (asksTable)
                continue;
            for (const auto &[index, name] : d.texts) {
                // Count is part of the comparison, so overloads with different numbers of
                // parameters are kept apart.
                const auto same = [&](const TextHelper &h) { return h.Name == d.name && h.TextIndex == index && h.Count == d.count; };
                if (std::any_of(found.begin(), found.end(), same) || !handsOn(t, d, name, seen))
                    continue;
                const TextHelper h{d.name, index, d.count, d.required, d.scopeFirstLine, d.scopeLastLine, d.member};
                found.push_back(h);
                seen.push_back(h);
                more = true;
            }
        }
    }
    return found;
}

std::vector<ScannedMessage> ScanHelperTexts(const QString &source, const std::vector<TextHelper> &visible)
{
    const std::vector<Token> t = Lexer(source).run();
    std::vector<TextHelper> helpers = visible;
    // The visible helpers are passed on because a helper of this source may hand its text to one
    // of them.
    std::vector<TextHelper> own = ScanTextHelpers(source, visible);
    for (TextHelper &h : own)
        h.Member = false; // its own file calls it by its name alone
    helpers.insert(helpers.end(), own.begin(), own.end());
    std::vector<ScannedMessage> out;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Identifier || !isPunct(t, i + 1, '('))
            continue;
        size_t close = 0;
        const auto args = splitGroup(t, i + 1, ',', close);
        if (close >= t.size() || bodyAfter(t, close).second != 0) // a definition
            continue;
        std::vector<int> places;
        for (const TextHelper &h : helpers) {
            // Lines are counted from 1, so a ScopeFirstLine of 0 cannot be a real line and means
            // no limit.
            const bool inScope = h.ScopeFirstLine == 0 || (t[i].line >= h.ScopeFirstLine && t[i].line <= h.ScopeLastLine);
            // The ':' admits a qualified call, Class::name(...), and the last test reads "->",
            // which is two tokens.
            const bool onObject = i > 0 && (isPunct(t, i - 1, '.') || isPunct(t, i - 1, ':')
                                             || (isPunct(t, i - 1, '>') && isPunct(t, i - 2, '-')));
            // A member helper from elsewhere counts only when called on an object or through a
            // qualifier, as its bare name could be a different function here. The find keeps a
            // position from being entered twice when several helpers fit the same call.
            if (h.Name == t[i].text && inScope && size_t(h.TextIndex) < args.size() && int(args.size()) <= h.Count
                && int(args.size()) >= h.Required && (!h.Member || onObject)
                && std::find(places.begin(), places.end(), h.TextIndex) == places.end())
                places.push_back(h.TextIndex);
        }
        // Gives the literals in argument order, whatever the order of the helpers.
        std::sort(places.begin(), places.end());
        for (const int place : places)
            argumentLiterals(t, args[size_t(place)], out);
    }
    return out;
}

// Goes by the called name alone, with no knowledge of helpers, and takes the literals of all
// arguments: addItem("A", "B") reports both. As they come from argumentLiterals, the entries have
// number 0.
std::vector<ScannedMessage> ScanShownTexts(const QString &source)
{
    static const QSet<QString> setters{
        QStringLiteral("setText"),         QStringLiteral("setToolTip"),     QStringLiteral("setWindowTitle"),
        QStringLiteral("setPlaceholderText"), QStringLiteral("setStatusTip"), QStringLiteral("setWhatsThis"),
        QStringLiteral("setTitle"),        QStringLiteral("addAction"),      QStringLiteral("addItem"),
        QStringLiteral("setHeaderLabel"),  QStringLiteral("setHeaderLabels"), QStringLiteral("showMessage"),
        QStringLiteral("ShowInformation"), QStringLiteral("Refused"),        QStringLiteral("Refuse"),
        QStringLiteral("SetError")};
    // These are classes, so they count where the name follows new: new QLabel("Name", this)
    // reports "Name".
    static const QSet<QString> widgets{QStringLiteral("QLabel"),      QStringLiteral("QPushButton"),
                                       QStringLiteral("QCheckBox"),   QStringLiteral("QRadioButton"),
                                       QStringLiteral("QGroupBox"),   QStringLiteral("QToolButton"),
                                       QStringLiteral("QAction")};
    const std::vector<Token> t = Lexer(source).run();
    std::vector<ScannedMessage> out;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Identifier || !isPunct(t, i + 1, '('))
            continue;
        // Four of the names that isReasonSink accepts are not treated as showing a text here. Its
        // QMessageBox calls are, with the title as well as the text. At i == 0 the look-behind for
        // new wraps and gives false.
        const bool shows = setters.contains(t[i].text) || (isReasonSink(t, i) && t[i].text != QLatin1String("Failed")
                                                            && t[i].text != QLatin1String("MissingRow")
                                                            && t[i].text != QLatin1String("Skip")
                                                            && t[i].text != QLatin1String("Warn"))
                        || (widgets.contains(t[i].text) && isIdentifier(t, i - 1, "new"));
        if (!shows)
            continue;
        size_t close = 0;
        const auto args = splitGroup(t, i + 1, ',', close);
        if (close >= t.size() || bodyAfter(t, close).second != 0) // a definition
            continue;
        for (const auto &arg : args)
            argumentLiterals(t, arg, out);
    }
    return out;
}
