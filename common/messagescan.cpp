#include "common/messagescan.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

enum class TokenKind { Identifier, Number, String, Punct };

struct Token
{
    TokenKind kind = TokenKind::Punct;
    QString text;     // identifier, number or punctuation character
    QByteArray value; // a string literal's value in UTF-8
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

void appendCodePoint(QByteArray &out, char32_t cp)
{
    out += QString::fromUcs4(&cp, 1).toUtf8();
}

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

class Lexer
{
public:
    explicit Lexer(const QString &source)
        : s_(source)
    {
    }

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
                while (pos_ < s_.size() && s_[pos_] != QLatin1Char('\n'))
                    ++pos_;
            } else if (startsWith("/*")) {
                pos_ += 2;
                while (pos_ < s_.size() && !startsWith("*/")) {
                    if (s_[pos_] == QLatin1Char('\n'))
                        ++line_;
                    ++pos_;
                }
                pos_ += 2;
            } else if (isIdentStart(c)) {
                const qsizetype begin = pos_;
                while (pos_ < s_.size() && isIdentChar(s_[pos_]))
                    ++pos_;
                const QString word = s_.mid(begin, pos_ - begin);
                if (pos_ < s_.size() && s_[pos_] == QLatin1Char('"') && isStringPrefix(word)) {
                    tokens.push_back(readString(word));
                } else if (pos_ < s_.size() && s_[pos_] == QLatin1Char('\'') && isStringPrefix(word)) {
                    skipChar();
                } else {
                    tokens.push_back(Token{TokenKind::Identifier, word, {}, line_});
                }
            } else if (c.isDigit()) {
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

    Token readString(const QString &prefix)
    {
        Token token{TokenKind::String, QString(), {}, line_};
        const bool raw = prefix.endsWith(QLatin1Char('R'));
        const bool wide = !prefix.isEmpty() && !prefix.startsWith(QLatin1String("u8")) && prefix != QLatin1String("R");
        ++pos_; // opening quote
        if (raw) {
            const qsizetype open = s_.indexOf(QLatin1Char('('), pos_);
            if (open < 0) {
                pos_ = s_.size();
                return token;
            }
            const QString end = QLatin1Char(')') + s_.mid(pos_, open - pos_) + QLatin1Char('"');
            const qsizetype close = s_.indexOf(end, open + 1);
            const qsizetype stop = close < 0 ? s_.size() : close;
            const QString body = s_.mid(open + 1, stop - open - 1);
            line_ += int(body.count(QLatin1Char('\n')));
            token.value = body.toUtf8();
            pos_ = close < 0 ? s_.size() : close + end.size();
        } else {
            while (pos_ < s_.size() && s_[pos_] != QLatin1Char('"')) {
                const QChar c = s_[pos_];
                if (c == QLatin1Char('\n')) // unterminated literal
                    break;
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
        return token;
    }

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

    const QString &s_;
    qsizetype pos_ = 0;
    int line_ = 1;
};

bool isPunct(const std::vector<Token> &t, size_t i, char c)
{
    return i < t.size() && t[i].kind == TokenKind::Punct && t[i].text == QLatin1Char(c);
}

// A text argument at t[i]: adjacent string literals, or a call of a
// (qualified) wrapper around one. On success `i` points past it.
bool parseText(const std::vector<Token> &t, size_t &i, QByteArray &text, int depth = 0)
{
    if (i < t.size() && t[i].kind == TokenKind::String) {
        while (i < t.size() && t[i].kind == TokenKind::String)
            text += t[i++].value;
        return true;
    }
    if (depth > 2 || i >= t.size() || t[i].kind != TokenKind::Identifier)
        return false;
    size_t j = i + 1;
    while (isPunct(t, j, ':') && isPunct(t, j + 1, ':') && j + 2 < t.size() && t[j + 2].kind == TokenKind::Identifier)
        j += 3;
    if (!isPunct(t, j, '('))
        return false;
    ++j;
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
    if (isPunct(t, i, '+'))
        ++i;
    if (i >= t.size() || t[i].kind != TokenKind::Number)
        return 0;
    QString digits = t[i].text;
    digits.remove(QLatin1Char('\''));
    if (digits.size() > 1 && digits.startsWith(QLatin1Char('0'))) // octal or hexadecimal: not ours
        return 0;
    bool ok = false;
    const qint32 number = digits.toInt(&ok);
    if (!ok)
        return 0;
    ++i;
    return number;
}

} // namespace

std::vector<ScannedMessage> ScanMessageCalls(const QString &source)
{
    std::vector<ScannedMessage> found;
    const std::vector<Token> t = Lexer(source).run();
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != TokenKind::Identifier || t[k].text != QLatin1String("GetMessageText") || !isPunct(t, k + 1, '('))
            continue;
        size_t i = k + 2;
        QByteArray text;
        if (!parseText(t, i, text) || !isPunct(t, i, ','))
            continue;
        ++i;
        const qint32 number = parseNumber(t, i);
        if (number == 0 || !isPunct(t, i, ')'))
            continue;
        found.push_back(ScannedMessage{number, QString::fromUtf8(text), t[k].line});
    }
    return found;
}

QStringList MessageSourceFiles(const QStringList &folders)
{
    QStringList files;
    for (const QString &folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = path.mid(folder.size());
            const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            bool skip = false;
            for (qsizetype p = 0; p + 1 < parts.size(); ++p) {
                if (parts[p].startsWith(QLatin1Char('.')) || parts[p].startsWith(QLatin1String("build")))
                    skip = true;
            }
            if (!skip)
                files.append(path);
        }
    }
    files.sort();
    files.removeDuplicates();
    return files;
}

std::map<qint32, QString> CollectMessages(const QStringList &files, QStringList *conflicts)
{
    std::map<qint32, QString> messages;
    std::map<qint32, QString> firstPlace;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        for (const ScannedMessage &m : ScanMessageCalls(source)) {
            const QString place = path + QLatin1Char(':') + QString::number(m.line);
            const auto [it, inserted] = messages.emplace(m.number, m.text);
            if (inserted) {
                firstPlace[m.number] = place;
            } else if (conflicts && it->second != m.text) {
                conflicts->append(QStringLiteral("%1: #%2 \"%3\" differs from \"%4\" (%5), which is kept")
                                      .arg(place)
                                      .arg(m.number)
                                      .arg(m.text, it->second, firstPlace[m.number]));
            }
        }
    }
    return messages;
}
