#include "common/ini.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin).toString();
}

enum class LineKind { Other, Section, Entry };

struct ParsedLine
{
    LineKind kind = LineKind::Other;
    QString name; // section name or key
    QString value;
};

ParsedLine parseLine(const QString &text)
{
    ParsedLine parsed;
    const QString trimmed = trimBlanks(text);
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return parsed;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        parsed.kind = LineKind::Section;
        parsed.name = trimBlanks(close > 0 ? QStringView(trimmed).mid(1, close - 1) : QStringView(trimmed).mid(1));
        return parsed;
    }
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return parsed;
    parsed.name = trimBlanks(QStringView(trimmed).left(equals));
    if (parsed.name.isEmpty())
        return parsed;
    parsed.kind = LineKind::Entry;
    parsed.value = trimBlanks(QStringView(trimmed).mid(equals + 1));
    return parsed;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

// Windows-1252 when the Qt build offers it, otherwise Latin-1 (the same for
// every character but the 0x80-0x9F block).
QString decodeAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder("windows-1252");
    if (decoder.isValid()) {
        QString text = decoder(bytes);
        if (!decoder.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

std::optional<QByteArray> encodeAnsi(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    if (encoder.isValid()) {
        bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
    } else {
        bytes = text.toLatin1();
    }
    // Only a lossless round trip keeps the file as it was.
    if (decodeAnsi(bytes) != text)
        return std::nullopt;
    return bytes;
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

IniDocument::IniDocument(QByteArray newline)
    : newline_(std::move(newline))
{
}

IniDocument IniDocument::fromBytes(const QByteArray &input)
{
    IniDocument document;
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        document.bom_ = true;
        bytes.remove(0, 3);
    }
    QString text;
    if (isValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        document.encoding_ = Encoding::Windows1252;
        text = decodeAnsi(bytes);
    }

    // CR, LF and CR LF all end a line; each line keeps its own ending, so the
    // file is written back byte for byte.
    bool endingChosen = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        Line line;
        line.text = text.mid(start, end - start);
        if (end == text.size()) {
            start = end;
        } else {
            if (text[end] == QLatin1Char('\n'))
                line.ending = QByteArrayLiteral("\n");
            else if (end + 1 < text.size() && text[end + 1] == QLatin1Char('\n'))
                line.ending = QByteArrayLiteral("\r\n");
            else
                line.ending = QByteArrayLiteral("\r");
            start = end + line.ending.size();
            if (!endingChosen) {
                document.newline_ = line.ending;
                endingChosen = true;
            }
        }
        document.lines_.push_back(std::move(line));
    }
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    for (const Line &line : lines_) {
        text += line.text;
        text += QString::fromLatin1(line.ending);
    }
    QByteArray bytes;
    bool done = false;
    if (encoding_ == Encoding::Windows1252) {
        if (auto ansi = encodeAnsi(text)) {
            bytes = *ansi;
            done = true;
        }
    }
    if (!done)
        bytes = text.toUtf8();
    if (bom_)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

bool IniDocument::load(const QString &path)
{
    const QByteArray newline = newline_;
    *this = IniDocument(newline);
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    *this = fromBytes(bytes);
    if (lines_.empty() || lines_.front().ending.isEmpty())
        newline_ = newline;
    return true;
}

std::optional<std::pair<int, int>> IniDocument::findSection(const QString &section) const
{
    const int count = int(lines_.size());
    for (int i = 0; i < count; ++i) {
        const ParsedLine parsed = parseLine(lines_[size_t(i)].text);
        if (parsed.kind != LineKind::Section || !sameName(parsed.name, section))
            continue;
        int end = i + 1;
        while (end < count && parseLine(lines_[size_t(end)].text).kind != LineKind::Section)
            ++end;
        return std::make_pair(i + 1, end);
    }
    return std::nullopt;
}

int IniDocument::findKey(int begin, int end, const QString &key) const
{
    for (int i = begin; i < end; ++i) {
        const ParsedLine parsed = parseLine(lines_[size_t(i)].text);
        if (parsed.kind == LineKind::Entry && sameName(parsed.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const auto range = findSection(trimBlanks(section));
    if (!range)
        return std::nullopt;
    const int line = findKey(range->first, range->second, trimBlanks(key));
    if (line < 0)
        return std::nullopt;
    return parseLine(lines_[size_t(line)].text).value;
}

bool IniDocument::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString section = trimBlanks(sectionName);
    const QString key = trimBlanks(keyName);
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';'))
        || key.startsWith(QLatin1Char('[')))
        return false;

    const auto range = findSection(section);
    if (range) {
        const int line = findKey(range->first, range->second, key);
        if (line >= 0) {
            // Keep the key as the file spells it.
            const QString existing = parseLine(lines_[size_t(line)].text).name;
            lines_[size_t(line)].text = existing + QLatin1Char('=') + value;
            return true;
        }
        // After the section's last entry, or right after its header.
        int insertAt = range->first;
        for (int i = range->first; i < range->second; ++i) {
            if (parseLine(lines_[size_t(i)].text).kind == LineKind::Entry)
                insertAt = i + 1;
        }
        if (insertAt == int(lines_.size()) && !lines_.empty() && lines_.back().ending.isEmpty())
            lines_.back().ending = newline_;
        lines_.insert(lines_.begin() + insertAt, Line{key + QLatin1Char('=') + value, newline_});
        return true;
    }

    if (!lines_.empty()) {
        if (lines_.back().ending.isEmpty())
            lines_.back().ending = newline_;
        if (!trimBlanks(lines_.back().text).isEmpty())
            lines_.push_back(Line{QString(), newline_});
    }
    lines_.push_back(Line{QLatin1Char('[') + section + QLatin1Char(']'), newline_});
    lines_.push_back(Line{key + QLatin1Char('=') + value, newline_});
    return true;
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Line &line : lines_) {
        const ParsedLine parsed = parseLine(line.text);
        if (parsed.kind != LineKind::Section)
            continue;
        if (!names.contains(parsed.name, Qt::CaseInsensitive))
            names.append(parsed.name);
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    const auto range = findSection(trimBlanks(section));
    if (!range)
        return names;
    for (int i = range->first; i < range->second; ++i) {
        const ParsedLine parsed = parseLine(lines_[size_t(i)].text);
        if (parsed.kind == LineKind::Entry && !names.contains(parsed.name, Qt::CaseInsensitive))
            names.append(parsed.name);
    }
    return names;
}

bool SaveIniDocument(const IniDocument &document, const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before anything is written into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = document.toBytes();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ReadIniValue(const IniDocument &document, const QString &section, const QString &key,
                     const QString &defaultValue)
{
    QString text;
    if (const auto stored = document.value(section, key)) {
        text = *stored;
        if (text.size() >= 2) {
            const QChar first = text.front();
            if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && text.back() == first)
                text = text.mid(1, text.size() - 2);
        }
    } else {
        text = defaultValue;
    }
    if (text.size() > IniValueMaxLength) {
        int length = IniValueMaxLength;
        if (text[length - 1].isHighSurrogate())
            --length;
        text.truncate(length);
    }
    return trimBlanks(text);
}

QString ReadIniValue(const QString &section, const QString &key, const QString &defaultValue,
                     const QString &filePath)
{
    IniDocument document;
    if (!document.load(filePath))
        return ReadIniValue(IniDocument(), section, key, defaultValue);
    return ReadIniValue(document, section, key, defaultValue);
}

bool WriteIniValue(const QString &section, const QString &key, const QString &value, const QString &filePath)
{
    IniDocument document;
    if (!document.load(filePath))
        return false;
    if (!document.setValue(section, key, value))
        return false;
    return SaveIniDocument(document, filePath);
}
