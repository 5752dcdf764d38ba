/*
 * Parses INI text into lines, looks values up, edits them and writes the text back with untouched
 * lines as they were. One string holds the characters and each line stores offsets into it; an
 * edit appends new text and points the line there. Lines are grouped in blocks: block 0 holds what
 * comes before the first section header, each later block begins with its header, and a map leads
 * from a folded section name to the first block of that name. The functions taking a path load the
 * document afresh at each call.
 */
#include "common/ini.h"

#include "common/rtf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <iterator>

namespace {

bool isBlank(QChar c)
{
    // Other white space, such as a no-break space, therefore stays part of a name or value.
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The result is a view into the same characters, not a copy; classify relies on this when it
// subtracts pointers to get offsets.
QStringView trimBlanksView(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString trimBlanks(QStringView text)
{
    return trimBlanksView(text).toString();
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

char16_t asciiFolded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// Case folding of ASCII only lowers A-Z, so ASCII names skip the Unicode tables.
QString foldedName(QStringView name)
{
    // These names are the keys of the section map. findSection folds short ASCII names by itself
    // and must arrive at the same text, or a section would not be found.
    if (!isAscii(name))
        return name.toString().toCaseFolded();
    QString folded(name.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    for (qsizetype i = 0; i < name.size(); ++i)
        out[i] = asciiFolded(name[i].unicode());
    return folded;
}

// Names compare code unit by code unit after folding (so names of different
// lengths always differ); non-ASCII characters can fold onto ASCII ones (the
// Kelvin sign onto "k") and go through the full comparison.
bool sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (asciiFolded(x) != asciiFolded(y))
            return false;
    }
    return true;
}

// A line break inside a name or value would split it into two lines at the next load, so setValue
// refuses it.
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
    // Latin-1 gives every byte a character, so decoding has a result for any input.
    return QString::fromLatin1(bytes);
}

// Gives nullopt when the text does not survive the conversion, which makes toBytes turn to UTF-8.
std::optional<QByteArray> encodeAnsi(const QString &text)
{
    QStringEncoder encoder("windows-1252");
    QByteArray bytes;
    if (encoder.isValid()) {
        bytes = encoder(text);
        if (encoder.hasError())
            return std::nullopt;
    } else {
        // toLatin1 does not report characters it cannot hold; the comparison below finds them.
        bytes = text.toLatin1();
    }
    // Only a lossless round trip keeps the file as it was.
    if (decodeAnsi(bytes) != text)
        return std::nullopt;
    return bytes;
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
    // keep it and wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works only when its result is turned into a QString, so this otherwise unused
    // text is needed before hasError can tell anything.
    const QString text = decoder(bytes);
    return !decoder.hasError();
}

} // namespace

// `newline` is the ending for lines that have none of their own from a file.
IniDocument::IniDocument(QByteArray newline)
    : newline_(std::move(newline))
{
}

// Sets the kind of a line and where its name and value lie. The offsets count from the start of
// the line, not of the whole text, so they hold wherever the line is stored.
void IniDocument::classify(Line &line, QStringView text)
{
    line.kind = Kind::Other;
    line.nameFrom = line.nameLength = line.valueFrom = line.valueLength = 0;
    const QStringView trimmed = trimBlanksView(text);
    // Blank lines and comments stay Kind::Other: lookups pass over them, but they are still
    // written back.
    if (trimmed.isEmpty() || trimmed.front() == QLatin1Char(';'))
        return;
    const auto place = [&text](QStringView part, qint32 &from, qint32 &length) {
        from = part.isEmpty() ? 0 : qint32(part.data() - text.data());
        length = qint32(part.size());
    };
    if (trimmed.front() == QLatin1Char('[')) {
        // The last bracket closes the name: "[a]b]" is section "a]b", and in "[a] x" the rest is
        // ignored. Without a closing bracket everything after "[" is the name.
        const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
        line.kind = Kind::Section;
        place(trimBlanksView(close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1)), line.nameFrom, line.nameLength);
        return;
    }
    // The first "=" divides the line, so "a=b=c" is key "a" with value "b=c". A line without "="
    // or with nothing before it is no entry, though it is kept.
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return;
    const QStringView name = trimBlanksView(trimmed.left(equals));
    if (name.isEmpty())
        return;
    line.kind = Kind::Entry;
    place(name, line.nameFrom, line.nameLength);
    place(trimBlanksView(trimmed.mid(equals + 1)), line.valueFrom, line.valueLength);
}

QStringView IniDocument::textOf(const Line &line) const
{
    return QStringView(text_).mid(line.from, line.length);
}

QStringView IniDocument::nameOf(const Line &line) const
{
    return textOf(line).mid(line.nameFrom, line.nameLength);
}

QByteArrayView IniDocument::endingOf(const Line &line) const
{
    switch (line.ending) {
    case Ending::None:
        return {};
    case Ending::Lf:
        return "\n";
    case Ending::Cr:
        return "\r";
    case Ending::CrLf:
        return "\r\n";
    // Such a line has no fixed ending: it takes whatever newline_ is when the ending is asked for.
    case Ending::Newline:
        break;
    }
    return newline_;
}

IniDocument::Line IniDocument::newLine(const QString &text, Ending ending)
{
    Line line;
    // Taken before the text is appended: with 20 characters stored, "k=v" gets from 20 and length
    // 3. Characters of a replaced line stay in text_ but are no longer written, since toBytes
    // follows the lines. Appending may move the string, so views taken earlier must not be used
    // afterwards.
    line.from = text_.size();
    line.length = qint32(text.size());
    line.ending = ending;
    text_ += text;
    classify(line, text);
    return line;
}

// `sections` only reserves room in the map. Block 0 is left out because it has no header; every
// other block must have its header in front.
void IniDocument::indexSections(qsizetype sections)
{
    sectionAt_.clear();
    sectionAt_.reserve(sections);
    for (int b = 1; b < int(blocks_.size()); ++b) {
        QString name = foldedName(nameOf(blocks_[size_t(b)].front()));
        if (!sectionAt_.contains(name)) // the first section of a name counts
            sectionAt_.insert(std::move(name), b);
    }
}

// Looks backwards past empty blocks, such as block 0 of a file that begins with a section; nullptr
// means that the document has no lines.
IniDocument::Line *IniDocument::lastLine()
{
    for (auto it = blocks_.rbegin(); it != blocks_.rend(); ++it)
        if (!it->empty())
            return &it->back();
    return nullptr;
}

int IniDocument::lineCount() const
{
    size_t count = 0;
    for (const auto &block : blocks_)
        count += block.size();
    return int(count);
}

IniDocument IniDocument::fromBytes(const QByteArray &input, IniEncoding encoding)
{
    IniDocument document;
    QString &text = document.text_;
    // With this encoding the bytes are taken as they come: no byte order mark is looked for and
    // UTF-8 is not tried.
    if (encoding == IniEncoding::Windows1252) {
        document.encoding_ = Encoding::Windows1252Only;
        text = FromWindows1252(input);
    } else {
        QByteArray bytes = input;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            // Remembered so that toBytes can put the mark back.
            document.bom_ = true;
            bytes.remove(0, 3);
        }
        // UTF-8 is tried first because its rules are strict: text in a one-byte code page with
        // accented letters seldom passes, while plain ASCII is the same in both.
        if (isValidUtf8(bytes)) {
            text = QString::fromUtf8(bytes);
        } else {
            document.encoding_ = Encoding::Windows1252;
            text = decodeAnsi(bytes);
        }
    }

    // CR, LF and CR LF all end a line; each line keeps its own ending, so the
    // file is written back byte for byte.
    bool endingChosen = false;
    qsizetype sections = 0;
    document.blocks_.front().reserve(size_t(std::count(input.begin(), input.end(), '\n')) + 1);
    qsizetype start = 0;
    const QChar *chars = text.constData();
    // "[a]", CR LF, "k=v" leaves block 0 empty and gives block 1 two lines, the header from 0 and
    // the entry from 5, the latter without an ending. A text that ends in a line break yields no
    // extra empty line.
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && chars[end] != QLatin1Char('\n') && chars[end] != QLatin1Char('\r'))
            ++end;
        Line line;
        line.from = start;
        line.length = qint32(end - start);
        if (end == text.size()) {
            start = end;
        } else {
            if (chars[end] == QLatin1Char('\n'))
                line.ending = Ending::Lf;
            else if (end + 1 < text.size() && chars[end + 1] == QLatin1Char('\n'))
                line.ending = Ending::CrLf;
            else
                line.ending = Ending::Cr;
            const QByteArrayView ending = document.endingOf(line);
            start = end + ending.size();
            // The first ending in the file becomes the one for added lines, so they match the
            // file.
            if (!endingChosen) {
                document.newline_ = ending.toByteArray();
                endingChosen = true;
            }
        }
        classify(line, QStringView(chars + line.from, line.length));
        // The new block must be opened before the line is stored, so that the header becomes its
        // first line.
        if (line.kind == Kind::Section) {
            ++sections;
            document.blocks_.emplace_back();
        }
        document.blocks_.back().push_back(std::move(line));
    }
    document.indexSections(sections);
    return document;
}

QByteArray IniDocument::toBytes() const
{
    QString text;
    text.reserve(text_.size() + 2 * qsizetype(lineCount()));
    for (const auto &block : blocks_) {
        for (const Line &line : block) {
            text += textOf(line);
            text += QLatin1StringView(endingOf(line));
        }
    }
    // Here there is no change to UTF-8, whatever the text contains.
    if (encoding_ == Encoding::Windows1252Only)
        return ToWindows1252(text);
    QByteArray bytes;
    bool done = false;
    if (encoding_ == Encoding::Windows1252) {
        // If an edit brought in a character the code page lacks, such as a Greek omega, the whole
        // file is written as UTF-8.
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

bool IniDocument::load(const QString &path, IniEncoding encoding)
{
    // Both assignments to *this replace every member, so the caller's newline is saved here and
    // restored below if the file shows none.
    const QByteArray newline = newline_;
    *this = IniDocument(newline);
    // Set before the file is looked at, so that a document for a missing file is later written in
    // the encoding asked for.
    if (encoding == IniEncoding::Windows1252)
        encoding_ = Encoding::Windows1252Only;
    QFile file(path);
    // A missing file is no failure: the document is empty and ready to be filled.
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    *this = fromBytes(bytes, encoding);
    const Line *first = nullptr;
    for (const auto &block : blocks_) {
        if (!block.empty()) {
            first = &block.front();
            break;
        }
    }
    // True for an empty file or a single line without an ending, where fromBytes had nothing to
    // choose from.
    if (first == nullptr || first->ending == Ending::None)
        newline_ = newline;
    return true;
}

int IniDocument::findSection(QStringView section) const
{
    // Short ASCII names are folded on the stack and looked up without a copy.
    char16_t buffer[64];
    QString folded;
    if (section.size() <= qsizetype(std::size(buffer)) && isAscii(section)) {
        for (qsizetype i = 0; i < section.size(); ++i)
            buffer[i] = asciiFolded(section[i].unicode());
        // fromRawData does not copy: `folded` points into `buffer`, which therefore has to outlive
        // the lookup.
        folded = QString::fromRawData(reinterpret_cast<const QChar *>(buffer), section.size());
    } else {
        folded = foldedName(section);
    }
    const auto found = sectionAt_.constFind(folded);
    return found == sectionAt_.constEnd() ? -1 : found.value();
}

int IniDocument::findKey(int block, QStringView key) const
{
    const std::vector<Line> &lines = blocks_[size_t(block)];
    // Starts behind the header, so `block` must not be 0. Of repeated keys the first one counts.
    for (int i = 1; i < int(lines.size()); ++i) {
        const Line &line = lines[size_t(i)];
        if (line.kind == Kind::Entry && sameName(nameOf(line), key))
            return i;
    }
    return -1;
}

// The view points into the document's own text and is good only until the document is changed or
// destroyed. nullopt means no such section or key; "k=" gives an empty view instead.
std::optional<QStringView> IniDocument::valueView(QStringView section, QStringView key) const
{
    const int block = findSection(trimBlanksView(section));
    if (block < 0)
        return std::nullopt;
    const int line = findKey(block, trimBlanksView(key));
    if (line < 0)
        return std::nullopt;
    const Line &entry = blocks_[size_t(block)][size_t(line)];
    return textOf(entry).mid(entry.valueFrom, entry.valueLength);
}

std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    // Copied, so the result outlives later edits.
    if (const auto found = valueView(section, key))
        return found->toString();
    return std::nullopt;
}

bool IniDocument::setValue(const QString &sectionName, const QString &keyName, const QString &value)
{
    const QString section = trimBlanks(sectionName);
    const QString key = trimBlanks(keyName);
    // Everything is checked before the first change, so a refused call leaves the document as it
    // was.
    if (section.isEmpty() || key.isEmpty() || hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    // Such names would not come back: key "a=b" would be read as key "a", and one starting with
    // ";" as a comment.
    if (section.contains(QLatin1Char(']')) || key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char(';'))
        || key.startsWith(QLatin1Char('[')))
        return false;

    const int block = findSection(section);
    if (block >= 0) {
        std::vector<Line> &lines = blocks_[size_t(block)];
        const int line = findKey(block, key);
        if (line >= 0) {
            // Keep the key as the file spells it.
            Line &entry = lines[size_t(line)];
            // Only the spelling of the key is kept. Indentation and blanks around "=" go: "  Key =
            // 1" set to 2 becomes "Key=2".
            const QString text = nameOf(entry).toString() + QLatin1Char('=') + value;
            entry = newLine(text, entry.ending);
            return true;
        }
        // After the section's last entry, or right after its header.
        int insertAt = 1;
        // With a header, one entry and a blank line, insertAt ends as 2: the new entry goes before
        // the blank line, which still separates the next section.
        for (int i = 1; i < int(lines.size()); ++i) {
            if (lines[size_t(i)].kind == Kind::Entry)
                insertAt = i + 1;
        }
        // Only the last line of the document can lack an ending. It needs one when the new entry
        // follows it, or both would run together in one line.
        if (block + 1 == int(blocks_.size()) && insertAt == int(lines.size()) && endingOf(lines.back()).isEmpty())
            lines.back().ending = Ending::Newline;
        lines.insert(lines.begin() + insertAt, newLine(key + QLatin1Char('=') + value));
        return true;
    }

    // A new section goes to the end of the document, set off by one blank line unless the last
    // line is already blank. A document without lines gets neither.
    if (Line *last = lastLine()) {
        if (endingOf(*last).isEmpty())
            last->ending = Ending::Newline;
        if (!trimBlanksView(textOf(*last)).isEmpty())
            blocks_.back().push_back(newLine(QString()));
    }
    // Must run before emplace_back: the present number of blocks is the index the new block is
    // about to get.
    sectionAt_.insert(foldedName(section), int(blocks_.size()));
    blocks_.emplace_back();
    blocks_.back().push_back(newLine(QLatin1Char('[') + section + QLatin1Char(']')));
    blocks_.back().push_back(newLine(key + QLatin1Char('=') + value));
    return true;
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (int b = 1; b < int(blocks_.size()); ++b) {
        const Line &header = blocks_[size_t(b)].front();
        // Lists a repeated section once, in the spelling of its first header, which is also the
        // block that lookups use.
        if (sectionAt_.value(foldedName(nameOf(header)), -1) == b)
            names.append(nameOf(header).toString());
    }
    return names;
}

QStringList IniDocument::keys(const QString &section) const
{
    QStringList names;
    const int block = findSection(trimBlanks(section));
    if (block < 0)
        return names;
    for (const Line &line : blocks_[size_t(block)]) {
        if (line.kind != Kind::Entry)
            continue;
        const QString name = nameOf(line).toString();
        // Keys that differ only in case are one key, listed as first spelled.
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}

bool SaveIniDocument(const IniDocument &document, const QString &path)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    // QSaveFile writes to a temporary file that replaces the target only in commit, so the old
    // file survives a failure before that.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Restrict the temporary file before anything is written into it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = document.toBytes();
    // A short write, as on a full disk, must not reach commit.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QString ReadIniValue(const IniDocument &document, const QString &section, const QString &key,
                     const QString &defaultValue)
{
    const auto stored = document.valueView(section, key);
    // A key that is present but empty gives an empty text, not the default.
    QStringView text = stored ? *stored : QStringView(defaultValue);
    // One pair of equal quotes is taken off stored values, never off the default. The length test
    // stops a lone quote from counting as both ends.
    if (stored && text.size() >= 2) {
        const QChar first = text.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && text.back() == first)
            text = text.mid(1, text.size() - 2);
    }
    if (text.size() > IniValueMaxLength) {
        int length = IniValueMaxLength;
        // The limit counts UTF-16 units; a cut in the middle of a surrogate pair would leave half
        // a character, so its first half goes too.
        if (text[length - 1].isHighSurrogate())
            --length;
        text.truncate(length);
    }
    // Trimming comes after the quotes are removed, so quotes do not protect blanks: a stored "' x
    // '" gives "x".
    text = trimBlanksView(text);
    // The default as it came needs no copy.
    if (!stored && text.size() == defaultValue.size())
        return defaultValue;
    return text.toString();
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
    // Must stop here: after a failed load the document is empty, and saving it would replace the
    // file's contents with this one value.
    if (!document.load(filePath))
        return false;
    if (!document.setValue(section, key, value))
        return false;
    return SaveIniDocument(document, filePath);
}
