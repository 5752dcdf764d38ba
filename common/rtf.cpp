// The rich text reader: RTF to a document (groups, control words, code pages,
// tables and pictures), the Windows-1252 tables and the public routines. The
// writer is in rtf_writer.cpp.

#include "common/rtf.h"
#include "common/rtf_parts.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <map>
#include <atomic>
#include <vector>

using namespace rtf_detail;

namespace {

// ---------------------------------------------------------------- Windows-1252

constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of every byte, for decoding whole files in one pass.
struct Windows1252Table
{
    // Bytes 0x80 to 0x9F go through kHigh1252, every other byte is its own code point: 0x80 gives
    // U+20AC, 0xE9 gives U+00E9. The constexpr constructor fills the array at compile time, so
    // decoding costs one lookup per byte.
    char16_t chars[256];
    constexpr Windows1252Table()
        : chars()
    {
        for (int b = 0; b < 256; ++b)
            chars[b] = b >= 0x80 && b <= 0x9F ? kHigh1252[b - 0x80] : static_cast<char16_t>(b);
    }
};
constexpr Windows1252Table kFrom1252;

// BeginGroup stops pushing at this depth and counts further braces in m_overflowDepth, which
// bounds the stack while closing braces still match their opening ones.
constexpr int kMaxGroupDepth = 400;
constexpr int kMaxColumns = 63;
// Limits the raw bytes of one picture; InsertPicture allows twice as many hex digits, since two
// digits make a byte.
constexpr qsizetype kMaxPictureBytes = 64 * 1024 * 1024;
constexpr double kMaxPicturePixels = 20000; // about 5 m at 96 dpi
// 24 half-points are 12 points, the size of text before any \fs and the size \plain returns to.
constexpr int kDefaultHalfPoints = 24;

// Atomic, so that readers on different threads still draw different numbers for their picture
// names.
std::atomic<quint64> g_pictureCounter{0};

// The Windows code page of an RTF font charset; 0 for a charset that names
// none (ANSI, default, symbol: the document's code page holds).
int CharsetCodePage(int charset)
{
    switch (charset) {
    case 238: return 1250; // Central European
    case 204: return 1251; // Cyrillic
    case 161: return 1253; // Greek
    case 162: return 1254; // Turkish
    case 177: return 1255; // Hebrew
    case 178: return 1256; // Arabic
    case 186: return 1257; // Baltic
    case 163: return 1258; // Vietnamese
    case 222: return 874;  // Thai
    case 128: return 932;  // Japanese
    case 134: return 936;  // Simplified Chinese
    case 129: return 949;  // Korean
    case 136: return 950;  // Traditional Chinese
    default: return 0;
    }
}

// The name a text decoder knows a Windows code page by.
QByteArray CodePageName(int codePage)
{
    // Code page 932 needs a name of its own; the rest follow one pattern, so 1251 becomes
    // "windows-1251".
    return codePage == 932 ? QByteArrayLiteral("windows-31j") : "windows-" + QByteArray::number(codePage);
}

// Takes 64 bits because Read gathers up to 11 digits: 99999999999 still fits here and is brought
// into range before it is narrowed to int.
int ClampInt(qint64 v, int lo, int hi)
{
    return static_cast<int>(std::clamp<qint64>(v, lo, hi));
}

// ---------------------------------------------------------------- reader state

struct CharState
{
    int font = -1; // -1: the default font (\deff)
    int halfPoints = kDefaultHalfPoints;
    bool bold = false, italic = false, underline = false, strike = false;
    int vertical = 0; // 1 superscript, -1 subscript
    int foreground = 0, background = 0; // colour table indices, 0 automatic
};

// The paragraph formatting in force in a group. ApplyBlockFormat reads it when a paragraph ends,
// so words that come after the paragraph's text still shape it. A twip is 1/1440 inch.
struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    int left = 0, right = 0, first = 0, before = 0, after = 0; // twips
    bool inTable = false;
    bool bullet = false;
    bool pageBreakBefore = false;
};

// Says where the characters and control words of a group go. A nested group starts with its
// parent's destination unless BeginGroup changes it, so groups inside a skipped one are skipped
// too until \shppict or \pn turns one back.
enum class Dest
{
    Text,
    Skip,
    FontTable,
    ColorTable,
    StyleSheet,
    StyleEntry,
    Picture,
    BulletDef,
    ListLabel, // \pntext, \listtext: a list paragraph's label
};

// The state of one open brace. BeginGroup pushes a changed copy of the parent and EndGroup pops
// it, which is how formatting set inside braces ends at the closing brace.
struct Group
{
    CharState ch;
    ParaState para;
    Dest dest = Dest::Text;
    int uc = 1;
    bool bulletSeen = false; // a \pn group that named a bullet
    int styleNumber = -1;    // StyleEntry: \s or \cs number
    bool characterStyle = false;
};

// Holds complete states, not differences: applying a character style replaces all character
// formatting, and a paragraph style replaces the paragraph formatting as well.
struct Style
{
    CharState ch;
    ParaState para;
};

// One cell of a row definition. Its words come before the \cellx that sets the right edge, stores
// the cell in m_rowDef and starts a blank one.
struct CellDef
{
    // In twips from the start of the row, not from the cell before.
    int right = 0;
    int fill = 0;
    int vmerge = 0; // 1 first of a vertical merge, 2 merged into the cell above
    int hmerge = 0; // 1 first of a horizontal merge, 2 merged into the cell left
};

// Gathered while a \pict group is read and handed to InsertPicture when the group closes. The data
// comes as hex digits or through \bin; binary data wins when both are there.
struct PictureData
{
    QByteArray kind; // "png", "jpeg", "dib", "wmf", "emf", "other"
    QByteArray hex;
    QByteArray binary;
    int picw = 0, pich = 0, goalw = 0, goalh = 0;
    int scalex = 100, scaley = 100;
    int metafileMode = 0;
};

// Where text goes: the document at the caller's cursor, or the current table cell.
struct Target
{
    QTextCursor cursor;
    bool pendingBreak = false; // a paragraph mark waits for content to follow
};

// Reads the bytes in a single pass. Characters gather in m_run, and Flush inserts them with the
// current group's formatting; Read flushes before every group brace and control word, so a change
// of formatting does not reach the text before it. Tables grow row by row and get their merges
// when they close. An object is good for one Read, which relies on the members' initial values.
class RtfReader
{
public:
    // A null cursor leaves m_doc null, which works for scanning alone: with m_scanOnly set, the
    // methods that touch the document return first.
    RtfReader(QTextCursor &cursor) : m_main{cursor, false}, m_doc(cursor.isNull() ? nullptr : cursor.document()) {}

    RtfReadResult Read(QByteArrayView bytes);
    QTextCursor FinalCursor() const { return m_main.cursor; }

    // Where text added before the brace that closes the document would go,
    // as the reader reads it: that brace's offset, or -1 when the document
    // group never closes or the text there would not be body text outside a
    // table (a destination, a table paragraph). A fallback of \uN still to be
    // skipped there is not: the added text starts with \uc1.
    static qsizetype PlainTextEnd(QByteArrayView bytes);

private:
    Group &G() { return m_stack.back(); }
    // The answer can change when PrepareContent opens or closes a table, so it must be asked for
    // again after that call.
    Target &T() { return (m_table != nullptr && G().para.inTable) ? m_cell : m_main; }

    void ControlWord(const QByteArray &word, bool hasParam, int param, QByteArrayView bytes, qsizetype &pos);
    void ControlSymbol(char c);
    void Text(QChar c);
    void TextByte(quint8 b);
    // The code page that 8-bit text is in here: the current font's charset,
    // else the document's \ansicpg, else 1252.
    int CurrentCodePage() const;
    // Decodes the 8-bit text bytes gathered so far into the current text.
    void DecodePending();
    void Flush();
    void BeginGroup();
    void EndGroup();
    void EndGroupOf(const Group &closed);

    void PrepareContent();
    void ParagraphMark();
    void ApplyBlockFormat(Target &target);
    QTextCharFormat CharFormat(const CharState &ch) const;
    void InsertPicture(const PictureData &pic);

    void StartRow();
    void ReadyCell();
    void EndCell();
    void EndRow();
    void CloseTable();

    void Warn(const QString &text)
    {
        if (m_result.Warnings.size() < 50)
            m_result.Warnings << text;
    }

    // Only the groups and their state are followed; nothing is inserted.
    bool m_scanOnly = false;
    qsizetype m_documentClose = -1; // offset of the brace that closed the document group
    bool m_closedInBody = false;    // the state there was body text outside a table

    RtfReadResult m_result;
    Target m_main;
    QTextDocument *m_doc;
    std::vector<Group> m_stack;
    int m_overflowDepth = 0;
    // Decoded text not yet inserted; it all goes in with one character format.
    QString m_run;
    int m_skipFallback = 0;
    bool m_nextPageBreak = false;

    int m_defaultFont = 0;
    QHash<int, QString> m_fonts;
    QHash<int, int> m_fontCodePages; // font number -> code page (\fcharset, \cpg)
    int m_ansiCodePage = 1252;
    // 8-bit text bytes of a code page other than 1252, decoded together (a
    // double-byte character spans two of them).
    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    std::map<int, QStringDecoder> m_decoders;
    QString m_label;         // the text of a list label being read
    bool m_labelKept = false; // this paragraph's label was kept as its text (a numbered list)
    int m_fontNumber = -1;
    QString m_fontName;
    std::vector<QColor> m_colors;
    // The colour at `index` of the colour table; invalid (the default colour)
    // for 0, for an index outside the table and for an entry without a colour.
    QColor ColorAt(int index) const
    {
        return index > 0 && index < static_cast<int>(m_colors.size()) ? m_colors[static_cast<size_t>(index)] : QColor();
    }
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;
    QHash<int, Style> m_styles;
    QString m_styleName;
    PictureData m_picture;

    // tables
    std::vector<CellDef> m_rowDef;
    CellDef m_cellDef;
    QTextTable *m_table = nullptr;
    Target m_cell;
    int m_row = -1, m_col = 0;
    bool m_rowOpen = false;
    bool m_cellReady = false; // m_cell points into cell m_col of the open row
    std::vector<int> m_vStart; // per column: first row of the running vertical merge, -1 none
    struct Merge
    {
        int row, col, rows, cols;
    };
    // Noted by EndRow and made in CloseTable: while rows are still being filled, each row and
    // column number has to name a single cell.
    std::vector<Merge> m_merges;
    // First column of the horizontal merge running in the row being ended, -1 for none.
    int m_hStart = -1;
};

RtfReadResult RtfReader::Read(QByteArrayView bytes)
{
    m_result.IsRtf = true;
    // This first entry is the document group itself, so a closing brace that meets a stack of one
    // closes the document.
    m_stack.push_back(Group{});
    qsizetype pos = 0;
    const qsizetype n = bytes.size();
    // The outer "{\rtf1": its brace opens the document group.
    while (pos < n && bytes[pos] != '{')
        ++pos;
    if (pos < n)
        ++pos;
    while (pos < n) {
        const char c = bytes[pos];
        if (c == '{') {
            ++pos;
            Flush();
            BeginGroup();
        } else if (c == '}') {
            ++pos;
            Flush();
            if (m_overflowDepth > 0) {
                --m_overflowDepth;
            } else if (m_stack.size() > 1) {
                EndGroup();
            } else {
                // the document group closed
                m_documentClose = pos - 1;
                m_closedInBody = G().dest == Dest::Text && !G().para.inTable;
                break;
            }
        } else if (c == '\\') {
            ++pos;
            if (pos >= n)
                break;
            const char d = bytes[pos];
            if ((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z')) {
                const qsizetype start = pos;
                while (pos < n && pos - start < 32
                       && ((bytes[pos] >= 'a' && bytes[pos] <= 'z') || (bytes[pos] >= 'A' && bytes[pos] <= 'Z')))
                    ++pos;
                const QByteArray word = bytes.sliced(start, pos - start).toByteArray();
                bool negative = false, hasParam = false;
                qint64 value = 0;
                if (pos < n && bytes[pos] == '-') {
                    negative = true;
                    ++pos;
                }
                int digits = 0;
                while (pos < n && bytes[pos] >= '0' && bytes[pos] <= '9') {
                    // Digits past the eleventh are read over but not added, so a long number
                    // cannot overflow 64 bits.
                    if (digits < 11)
                        value = value * 10 + (bytes[pos] - '0');
                    ++digits;
                    ++pos;
                    hasParam = true;
                }
                // One space after a control word is its delimiter and not text; a second one would
                // be text.
                if (pos < n && bytes[pos] == ' ')
                    ++pos;
                const int param = ClampInt(negative ? -value : value, -2147483647, 2147483647);
                // Text before the word goes in with the formatting it was read under: in "a\b b"
                // the first letter is inserted before ControlWord turns bold on.
                Flush();
                ControlWord(word, hasParam, param, bytes, pos);
            } else if (d == '\'') {
                ++pos;
                // Two hex digits make one byte of text, so \'e9 is 0xE9. A pair that is not hex is
                // dropped, and fewer than two remaining bytes end the reading.
                if (pos + 2 <= n) {
                    bool ok = false;
                    const int b = QByteArray(bytes.sliced(pos, 2).data(), 2).toInt(&ok, 16);
                    pos += 2;
                    if (ok)
                        TextByte(static_cast<quint8>(b));
                } else {
                    pos = n;
                }
            } else {
                ++pos;
                ControlSymbol(d);
            }
        } else {
            ++pos;
            // Line breaks merely wrap the file; a paragraph ends at a word such as \par or at a
            // backslash before the break.
            if (c == '\r' || c == '\n')
                continue;
            if (G().dest == Dest::Picture) {
                if (!m_scanOnly)
                    m_picture.hex.append(c);
                continue;
            }
            TextByte(static_cast<quint8>(c));
        }
    }
    Flush();
    if (m_stack.size() > 1 || pos >= n) {
        // Ran out of bytes inside groups: close what is open.
        if (m_stack.size() > 1)
            Warn(QStringLiteral("The rich text ends before its groups are closed."));
        // Closing a group runs its end work, so a picture whose data stops early still reaches
        // InsertPicture, which inserts it or warns.
        while (m_stack.size() > 1)
            EndGroup();
    }
    // When the document ends with a table, its merges are still waiting and are made here.
    if (m_table != nullptr)
        CloseTable();
    // A last paragraph without a mark has no block format yet; where a mark is waiting,
    // ParagraphMark has already set it.
    if (!m_main.pendingBreak)
        ApplyBlockFormat(m_main);
    return m_result;
}

qsizetype RtfReader::PlainTextEnd(QByteArrayView bytes)
{
    // Runs the same parser without a document, so that scanning and reading agree on the group
    // ends even with escaped braces, or with \bin data that contains brace bytes.
    QTextCursor none;
    RtfReader scanner(none);
    scanner.m_scanOnly = true;
    scanner.Read(bytes);
    return scanner.m_closedInBody ? scanner.m_documentClose : -1;
}

void RtfReader::BeginGroup()
{
    // Past the limit a brace is just counted. Its contents are read in the state of the deepest
    // group kept, and Read takes the count down to 0 before it pops a real group.
    if (m_stack.size() >= kMaxGroupDepth) {
        ++m_overflowDepth;
        return;
    }
    m_skipFallback = 0;
    Group g = G();
    g.bulletSeen = false;
    if (g.dest == Dest::StyleSheet) {
        // Each group directly inside the style sheet is one style. It starts from plain states and
        // from number 0, which an entry that names no number keeps.
        g.dest = Dest::StyleEntry;
        g.ch = CharState{};
        g.para = ParaState{};
        g.styleNumber = 0;
        g.characterStyle = false;
        m_styleName.clear();
    } else if (g.dest == Dest::StyleEntry || g.dest == Dest::FontTable || g.dest == Dest::ColorTable
               || g.dest == Dest::Picture || g.dest == Dest::BulletDef) {
        // nested groups of tables and pictures ({\*\panose}, {\*\blipuid}) carry nothing we read
        if (g.dest != Dest::FontTable)
            g.dest = Dest::Skip;
    }
    m_stack.push_back(g);
}

void RtfReader::EndGroup()
{
    // Copied and popped before the end work, so that in EndGroupOf G() is the parent, which
    // receives the picture, label or bullet.
    const Group closed = m_stack.back();
    m_stack.pop_back();
    m_skipFallback = 0;
    EndGroupOf(closed);
}

void RtfReader::EndGroupOf(const Group &closed)
{
    switch (closed.dest) {
    case Dest::StyleEntry:
        // Character styles are filed under -1000 minus their number, apart from paragraph styles:
        // \cs5 is kept at -1005 and \s5 at 5.
        if (G().dest == Dest::StyleSheet)
            m_styles.insert(closed.characterStyle ? -1000 - closed.styleNumber : closed.styleNumber,
                            Style{closed.ch, closed.para});
        break;
    case Dest::Picture:
        if (G().dest != Dest::Picture) {
            // The parent's paragraph state decides whether the picture goes into a table cell or
            // into the main text.
            InsertPicture(m_picture);
            m_picture = PictureData{};
        }
        break;
    case Dest::BulletDef:
        if (closed.bulletSeen && G().dest == Dest::Text)
            G().para.bullet = true;
        break;
    case Dest::ListLabel:
        // A bullet is drawn by the list; a numbered label ("1.", "a)") stays
        // as the paragraph's text, in place of a bullet.
        if (G().dest == Dest::Text && m_label.trimmed().size() > 1) {
            // Joins m_run and so stands ahead of the paragraph's own text. "1." has two characters
            // and stays; a lone bullet character is one and is dropped.
            m_run += m_label;
            m_labelKept = true;
        }
        m_label.clear();
        break;
    case Dest::FontTable:
        // Catches a name without its closing semicolon. The first name given for a number holds,
        // and since m_fontName is emptied each time, the end of the outer group adds nothing
        // twice.
        if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, m_fontName.trimmed());
        m_fontName.clear();
        break;
    default:
        break;
    }
}

void RtfReader::ControlSymbol(char c)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        TextByte(static_cast<quint8>(c));
        break;
    case '~':
        Text(QChar(0x00A0));
        break;
    case '_':
        Text(QChar(0x2011));
        break;
    case '*':
        // An optional destination: skipped unless it is one we read.
        if (G().dest == Dest::Text || G().dest == Dest::FontTable)
            G().dest = Dest::Skip;
        break;
    case '-':
        break; // optional hyphen
    case '\r':
    case '\n':
        // A backslash before a line break means the same as \par.
        Flush();
        if (G().dest == Dest::Text)
            ParagraphMark();
        break;
    default:
        break;
    }
}

void RtfReader::ControlWord(const QByteArray &word, bool hasParam, int param, QByteArrayView bytes, qsizetype &pos)
{
    Group &g = G();
    // A word without a number switches on, as \b does; \b0 gives 0 and switches off.
    const int on = hasParam ? param : 1;

    // Destinations first: they decide where everything after them goes. A
    // starred group was marked Skip by "\*"; some starred ones are read.
    if (g.dest == Dest::Skip) {
        // These two words take back the Skip that "\*" set: \shppict wraps a picture to be read,
        // \pn holds the bullet definition.
        if (word == "shppict" || word == "pn") {
            if (word == "pn")
                g.dest = Dest::BulletDef;
            else
                g.dest = Dest::Text;
        } else if (word == "bin" && hasParam) {
            // Raw bytes are jumped over even in a skipped group, since a brace or backslash among
            // them would otherwise be parsed as RTF.
            pos += std::clamp<qsizetype>(param, 0, bytes.size() - pos);
        }
        return;
    }

    if (word == "bin") {
        // The count is held to the bytes that remain, and pos moves past the data even when the
        // picture is over its limit or the word stands outside a picture.
        const qsizetype count = hasParam ? std::clamp<qsizetype>(param, 0, bytes.size() - pos) : 0;
        if (g.dest == Dest::Picture && m_picture.binary.size() + count <= kMaxPictureBytes)
            m_picture.binary.append(bytes.sliced(pos, count).toByteArray());
        pos += count;
        return;
    }

    if (g.dest == Dest::Picture) {
        if (word == "pngblip")
            m_picture.kind = "png";
        else if (word == "jpegblip")
            m_picture.kind = "jpeg";
        else if (word == "dibitmap")
            m_picture.kind = "dib";
        else if (word == "wmetafile") {
            m_picture.kind = "wmf";
            m_picture.metafileMode = on;
        } else if (word == "emfblip")
            m_picture.kind = "emf";
        else if (word == "macpict" || word == "pmmetafile" || word == "wbitmap")
            m_picture.kind = "other";
        else if (word == "picw")
            m_picture.picw = param;
        else if (word == "pich")
            m_picture.pich = param;
        else if (word == "picwgoal")
            m_picture.goalw = param;
        else if (word == "pichgoal")
            m_picture.goalh = param;
        else if (word == "picscalex")
            m_picture.scalex = param;
        else if (word == "picscaley")
            m_picture.scaley = param;
        return;
    }

    if (g.dest == Dest::FontTable) {
        if (word == "f") {
            // A new \f ends the font before it, which serves tables that list their fonts without
            // a group or semicolon for each.
            if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty() && !m_fonts.contains(m_fontNumber))
                m_fonts.insert(m_fontNumber, m_fontName.trimmed());
            m_fontNumber = param;
            m_fontName.clear();
        } else if (word == "fcharset" && m_fontNumber >= 0 && !m_fontCodePages.contains(m_fontNumber)) {
            // A charset gives a code page just where none is known yet, while \cpg below replaces
            // what is there.
            if (const int codePage = CharsetCodePage(param); codePage != 0)
                m_fontCodePages.insert(m_fontNumber, codePage);
        } else if (word == "cpg" && m_fontNumber >= 0 && param > 0) {
            m_fontCodePages.insert(m_fontNumber, param);
        }
        return;
    }
    if (g.dest == Dest::ColorTable) {
        if (word == "red")
            m_red = std::clamp(param, 0, 255), m_colorGiven = true;
        else if (word == "green")
            m_green = std::clamp(param, 0, 255), m_colorGiven = true;
        else if (word == "blue")
            m_blue = std::clamp(param, 0, 255), m_colorGiven = true;
        return;
    }
    if (g.dest == Dest::BulletDef) {
        if (word == "pnlvlblt")
            g.bulletSeen = true; // the bullet's own text (\pntxtb) is not used: we draw our own
        return;
    }

    // Destinations that start here.
    if (word == "fonttbl") {
        g.dest = Dest::FontTable;
        m_fontNumber = -1;
        m_fontName.clear();
        return;
    }
    if (word == "colortbl") {
        g.dest = Dest::ColorTable;
        // Emptied first, because \cf and its kin count the entries of this table from 0.
        m_colors.clear();
        m_red = m_green = m_blue = 0;
        m_colorGiven = false;
        return;
    }
    if (word == "stylesheet") {
        g.dest = Dest::StyleSheet;
        return;
    }
    if (word == "pict") {
        g.dest = Dest::Picture;
        m_picture = PictureData{};
        return;
    }
    if (word == "pn") {
        g.dest = Dest::BulletDef;
        return;
    }
    if (word == "pntext" || word == "listtext") {
        // A label that starts outside body text is thrown away.
        if (g.dest == Dest::Text) {
            g.dest = Dest::ListLabel;
            m_label.clear();
        } else {
            g.dest = Dest::Skip;
        }
        return;
    }
    // Destinations whose contents are no body text. \nonshppict repeats the picture of \shppict
    // for other readers, so reading both would show it twice; \fldinst holds a field's
    // instruction, while the field's result is read as ordinary text.
    if (word == "info" || word == "header" || word == "footer" || word == "headerl" || word == "headerr"
        || word == "headerf" || word == "footerl" || word == "footerr" || word == "footerf" || word == "footnote" || word == "nonshppict" || word == "fldinst" || word == "xe"
        || word == "tc" || word == "txe" || word == "template" || word == "objdata" || word == "objclass"
        || word == "listtable" || word == "listoverridetable" || word == "revtbl" || word == "rsidtbl"
        || word == "generator" || word == "themedata" || word == "colorschememapping" || word == "latentstyles"
        || word == "datastore" || word == "xmlnstbl" || word == "mmathPr" || word == "pgdsctbl") {
        g.dest = Dest::Skip;
        return;
    }

    if (g.dest == Dest::StyleSheet)
        return;
    if (g.dest == Dest::StyleEntry) {
        if (word == "s") {
            g.styleNumber = param;
            return;
        }
        if (word == "cs") {
            g.styleNumber = param;
            g.characterStyle = true;
            return;
        }
        if (word == "ds" || word == "ts") {
            g.dest = Dest::Skip;
            return;
        }
        // formatting words fall through and shape the style
    }

    // Character formatting.
    CharState &ch = g.ch;
    ParaState &para = g.para;
    if (word == "plain") {
        ch = CharState{};
    } else if (word == "f") {
        ch.font = param;
    } else if (word == "fs") {
        // Held to between 1 and 1638 points; \fs without a number leaves the size as it is.
        if (hasParam)
            ch.halfPoints = std::clamp(param, 2, 3276);
    } else if (word == "b") {
        ch.bold = on != 0;
    } else if (word == "i") {
        ch.italic = on != 0;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash"
               || word == "ulth") {
        ch.underline = on != 0;
    } else if (word == "ulnone") {
        ch.underline = false;
    } else if (word == "strike" || word == "striked") {
        ch.strike = on != 0;
    } else if (word == "super") {
        ch.vertical = 1;
    } else if (word == "sub") {
        ch.vertical = -1;
    } else if (word == "nosupersub") {
        ch.vertical = 0;
    } else if (word == "cf") {
        ch.foreground = std::max(0, param);
    } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
        ch.background = std::max(0, param);
    } else if (word == "deff") {
        m_defaultFont = param;
    } else if (word == "ansicpg") {
        if (param > 0)
            m_ansiCodePage = param;
    } else if (word == "uc") {
        g.uc = std::clamp(param, 0, 10);
    } else if (word == "cs") {
        const auto it = m_styles.constFind(-1000 - param);
        if (it != m_styles.constEnd())
            ch = it->ch;
    }
    // Paragraph formatting.
    else if (word == "pard") {
        // Clears the table and bullet flags too, so a table paragraph needs \intbl again after
        // \pard.
        para = ParaState{};
    } else if (word == "s") {
        const auto it = m_styles.constFind(param);
        if (it != m_styles.constEnd()) {
            // Being in a table is a matter of the text and not of the style, so the flag is
            // carried over the replacement.
            const bool inTable = para.inTable;
            para = it->para;
            para.inTable = inTable;
            ch = it->ch;
        }
    } else if (word == "ql") {
        para.align = Qt::AlignLeft;
    } else if (word == "qc") {
        para.align = Qt::AlignHCenter;
    } else if (word == "qr") {
        para.align = Qt::AlignRight;
    } else if (word == "qj") {
        para.align = Qt::AlignJustify;
    } else if (word == "li") {
        // Indents are held to 31680 twips, 22 inches, either way.
        para.left = std::clamp(param, -31680, 31680);
    } else if (word == "ri") {
        para.right = std::clamp(param, -31680, 31680);
    } else if (word == "fi") {
        para.first = std::clamp(param, -31680, 31680);
    } else if (word == "sb") {
        para.before = std::clamp(param, 0, 31680);
    } else if (word == "sa") {
        para.after = std::clamp(param, 0, 31680);
    } else if (word == "intbl") {
        para.inTable = true;
    } else if (word == "pagebb") {
        para.pageBreakBefore = on != 0;
    } else if (word == "ls") {
        // A list number above 0 asks for a bullet whatever the kind of list; when the label proves
        // to be a number, m_labelKept makes ApplyBlockFormat leave the bullet out.
        para.bullet = param > 0;
    }
    // Tables.
    else if (word == "trowd") {
        // The definition outlives \row, so a following row without a \trowd of its own is built
        // with the same cells.
        m_rowDef.clear();
        m_cellDef = CellDef{};
    } else if (word == "clcbpat") {
        m_cellDef.fill = std::max(0, param);
    } else if (word == "clvmgf") {
        m_cellDef.vmerge = 1;
    } else if (word == "clvmrg") {
        m_cellDef.vmerge = 2;
    } else if (word == "clmgf") {
        m_cellDef.hmerge = 1;
    } else if (word == "clmrg") {
        m_cellDef.hmerge = 2;
    } else if (word == "cellx") {
        m_cellDef.right = std::clamp(param, 0, 31680 * 4);
        // Cells past the 63rd are dropped. The blank cell set below keeps the fill and merge flags
        // of one cell from reaching the next.
        if (static_cast<int>(m_rowDef.size()) < kMaxColumns)
            m_rowDef.push_back(m_cellDef);
        m_cellDef = CellDef{};
    } else if (word == "cell") {
        if (g.dest == Dest::Text)
            EndCell();
    } else if (word == "row") {
        if (g.dest == Dest::Text)
            EndRow();
    } else if (word == "nestcell") {
        // Nested tables are not built: a tab follows each of their cells and a line separator each
        // of their rows, all as text.
        Text(QLatin1Char('\t'));
    } else if (word == "nestrow") {
        Text(QChar(QChar::LineSeparator));
    }
    // Text (a list label takes characters, not paragraph marks).
    else if (g.dest != Dest::Text
             && (g.dest != Dest::ListLabel || word == "par" || word == "sect" || word == "page" || word == "line")) {
        return;
    } else if (word == "par") {
        ParagraphMark();
    } else if (word == "sect") {
        ParagraphMark();
    } else if (word == "page") {
        ParagraphMark();
        // Set after ParagraphMark, whose ApplyBlockFormat clears the flag; the break thus falls on
        // the next paragraph and not on the one just ended.
        m_nextPageBreak = true;
    } else if (word == "line") {
        Text(QChar(QChar::LineSeparator));
    } else if (word == "tab") {
        Text(QLatin1Char('\t'));
    } else if (word == "emdash") {
        Text(QChar(0x2014));
    } else if (word == "endash") {
        Text(QChar(0x2013));
    } else if (word == "bullet") {
        Text(QChar(0x2022));
    } else if (word == "lquote") {
        Text(QChar(0x2018));
    } else if (word == "rquote") {
        Text(QChar(0x2019));
    } else if (word == "ldblquote") {
        Text(QChar(0x201C));
    } else if (word == "rdblquote") {
        Text(QChar(0x201D));
    } else if (word == "u" && hasParam) {
        Text(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
        m_skipFallback = g.uc;
        // Returning here keeps the count just set; words that run on to the last line reset it and
        // so end a fallback early.
        return;
    }
    m_skipFallback = 0;
}

int RtfReader::CurrentCodePage() const
{
    const int font = m_stack.back().ch.font >= 0 ? m_stack.back().ch.font : m_defaultFont;
    // The font's own code page goes before the document's: with charset 204 its bytes are read as
    // 1251 in a 1252 document.
    return m_fontCodePages.value(font, m_ansiCodePage);
}

void RtfReader::DecodePending()
{
    if (m_bytes.isEmpty())
        return;
    QString text;
    auto decoder = m_decoders.find(m_bytesCodePage);
    if (decoder == m_decoders.end())
        decoder = m_decoders.emplace(m_bytesCodePage, QStringDecoder(CodePageName(m_bytesCodePage).constData())).first;
    // Each batch starts from a reset decoder, so half a character left by an earlier one cannot
    // join these bytes. A code page without a decoder is read as Windows-1252.
    if (decoder->second.isValid()) {
        decoder->second.resetState();
        text = decoder->second.decode(m_bytes);
    } else {
        text = FromWindows1252(m_bytes);
    }
    m_bytes.clear();
    // The destination is looked up now, so gathered bytes have to be decoded before the group or
    // its destination changes; the Flush calls in Read see to that.
    if (G().dest == Dest::ListLabel)
        m_label += text;
    else if (G().dest == Dest::Text)
        m_run += text;
}

void RtfReader::TextByte(quint8 b)
{
    const Dest dest = G().dest;
    if (dest == Dest::Text || dest == Dest::ListLabel) {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return;
        }
        if (b == '\t') {
            Text(QLatin1Char('\t'));
            return;
        }
        if (b < 0x20)
            return;
        const int codePage = CurrentCodePage();
        // A batch is decoded in one code page, so a change of code page closes it.
        if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
            DecodePending();
        // Windows-1252 has one byte per character and needs no gathering.
        if (codePage == 1252) {
            Text(Windows1252ToChar(b));
            return;
        }
        m_bytesCodePage = codePage;
        m_bytes.append(static_cast<char>(b));
    } else if (dest == Dest::FontTable) {
        if (b == ';') {
            if (m_fontNumber >= 0 && !m_fontName.trimmed().isEmpty() && !m_fonts.contains(m_fontNumber))
                m_fonts.insert(m_fontNumber, m_fontName.trimmed());
            m_fontName.clear();
        } else if (b >= 0x20) {
            m_fontName.append(Windows1252ToChar(b));
        }
    } else if (dest == Dest::ColorTable) {
        if (b == ';') {
            // "\colortbl;\red255\green0\blue0;" makes two entries: the first has no colour and
            // stays invalid, which means automatic, and \cf1 finds red at index 1.
            m_colors.push_back(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
        }
    } else if (dest == Dest::StyleEntry) {
        if (b != ';' && b >= 0x20)
            m_styleName.append(Windows1252ToChar(b));
    } else if (dest == Dest::Picture) {
        m_picture.hex.append(static_cast<char>(b));
    }
}

void RtfReader::Text(QChar c)
{
    // Bytes still waiting were read before this character and must land in front of it.
    DecodePending();
    if (G().dest == Dest::ListLabel)
        m_label.append(c);
    else if (G().dest == Dest::Text)
        m_run.append(c);
}

void RtfReader::Flush()
{
    DecodePending();
    if (m_scanOnly) {
        m_run.clear();
        return;
    }
    if (m_run.isEmpty())
        return;
    // Has to come before T(), since it may open a row or close the table and so change the target.
    PrepareContent();
    Target &t = T();
    t.cursor.insertText(m_run, CharFormat(G().ch));
    m_run.clear();
}

// Content is about to go into the current target: close a table the text is
// not part of, open a table row it is part of, and make the paragraph that a
// waiting paragraph mark promised.
void RtfReader::PrepareContent()
{
    if (m_scanOnly)
        return;
    const bool inTable = G().para.inTable;
    // Text outside the table closes it once its last row has ended; while a row is open the table
    // stays.
    if (m_table != nullptr && !inTable && !m_rowOpen)
        CloseTable();
    if (inTable && !m_rowOpen)
        StartRow();
    if (inTable && !m_cellReady)
        ReadyCell();
    Target &t = T();
    if (t.pendingBreak) {
        // The block is made when something follows the mark, so "a\par b\par" gives two paragraphs
        // and no empty third. The default formats keep the settings of the paragraph before from
        // carrying over.
        t.cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        t.pendingBreak = false;
    }
}

void RtfReader::ParagraphMark()
{
    if (m_scanOnly)
        return;
    Flush();
    // Flush does nothing without text, so this call makes the block of an empty paragraph: the
    // second \par in "a\par\par b" needs it.
    PrepareContent();
    Target &t = T();
    ApplyBlockFormat(t);
    t.pendingBreak = true;
}

void RtfReader::ApplyBlockFormat(Target &target)
{
    if (m_scanOnly)
        return;
    const ParaState &p = G().para;
    QTextBlockFormat bf;
    bf.setAlignment(p.align);
    // Negative side margins become 0, while a negative first-line indent is kept and gives a
    // hanging indent.
    bf.setLeftMargin(std::max(0, p.left) / kTwipsPerPixel);
    bf.setRightMargin(std::max(0, p.right) / kTwipsPerPixel);
    bf.setTextIndent(p.first / kTwipsPerPixel);
    bf.setTopMargin(p.before / kTwipsPerPixel);
    bf.setBottomMargin(p.after / kTwipsPerPixel);
    if (p.pageBreakBefore || m_nextPageBreak)
        bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    m_nextPageBreak = false;
    QTextCursor &c = target.cursor;
    QTextBlock block = c.block();
    // The block may already belong to a list, for instance at the caller's cursor, and must leave
    // it before it gets its own format.
    if (QTextList *old = block.textList())
        old->remove(block);
    // A paragraph whose numbered label is kept as its text takes no bullet.
    const bool bullet = p.bullet && !m_labelKept;
    m_labelKept = false;
    if (bullet) {
        // A bullet's indent is the list's; the paragraph keeps what lies beyond it.
        const double indentPx = m_doc->indentWidth();
        bf.setLeftMargin(std::max(0.0, p.left / kTwipsPerPixel - indentPx));
        bf.setTextIndent(0);
    }
    c.setBlockFormat(bf);
    if (bullet) {
        QTextBlock previous = c.block().previous();
        // A bullet joins the list of the paragraph before it when that is a disc list, so bullets
        // in a row share one list; otherwise it starts a new one.
        QTextList *list = previous.isValid() ? previous.textList() : nullptr;
        if (list != nullptr && list->format().style() == QTextListFormat::ListDisc)
            list->add(c.block());
        else
            c.createList(QTextListFormat::ListDisc);
    }
}

QTextCharFormat RtfReader::CharFormat(const CharState &ch) const
{
    QTextCharFormat cf;
    // A font number without a name falls back to the default font; with no name there either, no
    // family is set.
    const QString family = m_fonts.value(ch.font >= 0 ? ch.font : m_defaultFont,
                                         m_fonts.value(m_defaultFont));
    if (!family.isEmpty())
        cf.setFontFamilies(QStringList{family});
    cf.setFontPointSize(ch.halfPoints / 2.0);
    cf.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(ch.italic);
    cf.setFontUnderline(ch.underline);
    cf.setFontStrikeOut(ch.strike);
    if (ch.vertical != 0)
        cf.setVerticalAlignment(ch.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                : QTextCharFormat::AlignSubScript);
    if (const QColor c = ColorAt(ch.foreground); c.isValid())
        cf.setForeground(c);
    if (const QColor c = ColorAt(ch.background); c.isValid())
        cf.setBackground(c);
    return cf;
}

// A DIB as RTF holds it (header, palette, bits) with the file header a BMP needs.
QImage DecodeDib(const QByteArray &dib)
{
    // The fields read below end within the first 36 bytes, so this check keeps each access inside
    // the data.
    if (dib.size() < 40)
        return {};
    const auto u32 = [&](int at) {
        return quint32(quint8(dib[at])) | quint32(quint8(dib[at + 1])) << 8 | quint32(quint8(dib[at + 2])) << 16
            | quint32(quint8(dib[at + 3])) << 24;
    };
    const quint32 headerSize = u32(0);
    if (headerSize < 12 || headerSize > static_cast<quint32>(dib.size()))
        return {};
    quint32 bitCount = headerSize >= 40 ? (quint32(quint8(dib[14])) | quint32(quint8(dib[15])) << 8) : 24;
    quint32 colors = headerSize >= 40 ? u32(32) : 0;
    // A count of 0 means a full palette: 8 bits per pixel give 256 colours.
    if (colors == 0 && bitCount <= 8)
        colors = 1u << bitCount;
    if (colors > 256)
        return {};
    // With a 40-byte header, compression 3 puts three 4-byte colour masks after it, which move the
    // pixels 12 bytes further on.
    quint32 masks = (headerSize == 40 && u32(16) == 3) ? 12 : 0;
    // The file header takes 14 bytes. With a 40-byte header, 8 bits per pixel and a full palette
    // the pixels start at 14 + 40 + 256 * 4 = 1078.
    const quint32 offset = 14 + headerSize + masks + colors * 4;
    QByteArray file("BM");
    const auto put32 = [&file](quint32 v) {
        for (int i = 0; i < 4; ++i)
            file.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put32(static_cast<quint32>(14 + dib.size()));
    put32(0); // two reserved words
    put32(offset);
    file.append(dib);
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

// A light grey box with a darker border, shown where a WMF or EMF picture belongs, because this
// reader does not draw metafiles. Sizes below one pixel are raised to 1, so the image is not
// empty.
QImage MetafileStandIn(double widthPx, double heightPx)
{
    QImage image(QSize(std::max(1, int(widthPx)), std::max(1, int(heightPx))), QImage::Format_RGB32);
    image.fill(QColor(230, 230, 230));
    QPainter p(&image);
    p.setPen(QColor(160, 160, 160));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    return image;
}

QByteArray FromHex(const QByteArray &hex, bool &cut)
{
    // Line breaks and other characters between the digits are dropped first. An odd count means
    // the data stops in the middle of a byte: "89504" sets cut and gives the two bytes 89 and 50.
    QByteArray digits;
    digits.reserve(hex.size());
    for (char c : hex)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            digits.append(c);
    cut = (digits.size() % 2) != 0;
    if (cut)
        digits.chop(1);
    return QByteArray::fromHex(digits);
}

void RtfReader::InsertPicture(const PictureData &pic)
{
    if (m_scanOnly)
        return;
    bool cut = false;
    QByteArray data = pic.binary.isEmpty() ? FromHex(pic.hex.left(2 * kMaxPictureBytes), cut) : pic.binary;
    if (data.isEmpty()) {
        Warn(QStringLiteral("A picture without data was left out."));
        return;
    }
    QImage image;
    // Set for the kinds whose original bytes stay in the document as a second resource, beside the
    // image that is shown.
    bool keep = false;
    if (pic.kind == "png" || pic.kind == "jpeg") {
        image.loadFromData(data, pic.kind == "png" ? "PNG" : "JPEG");
        keep = true;
    } else if (pic.kind == "dib") {
        image = DecodeDib(data);
    } else if (pic.kind == "wmf" || pic.kind == "emf") {
        keep = true;
    } else {
        image.loadFromData(data);
    }
    // A null image is expected for a metafile and counts as a failure for the other kinds alone.
    if (cut || (image.isNull() && !(pic.kind == "wmf" || pic.kind == "emf"))) {
        Warn(cut ? QStringLiteral("A picture whose data is cut off was left out.")
                 : QStringLiteral("A picture that cannot be read was left out."));
        return;
    }
    // Shown size: the goal size in twips when given, else the picture's own pixels.
    double w = pic.goalw > 0 ? pic.goalw / kTwipsPerPixel : (image.isNull() ? pic.picw : image.width());
    double h = pic.goalh > 0 ? pic.goalh / kTwipsPerPixel : (image.isNull() ? pic.pich : image.height());
    // At 96 dpi a pixel is 25.4 / 96 mm, or 26.4583 hundredths, so an extent of 2646 shows about
    // 100 pixels wide.
    if (image.isNull() && pic.goalw <= 0)
        w = pic.picw / 26.4583; // metafile extents are in 1/100 mm
    if (image.isNull() && pic.goalh <= 0)
        h = pic.pich / 26.4583;
    // The scale is a percentage held to 1 to 1000: 50 turns 200 pixels into 100.
    w *= std::clamp(pic.scalex, 1, 1000) / 100.0;
    h *= std::clamp(pic.scaley, 1, 1000) / 100.0;
    // Written as "not at least 1", so that NaN is caught as well. A width of 0 then becomes 1
    // pixel, and one of 30000 becomes 2000.
    if (!(w >= 1) || !(h >= 1) || w > kMaxPicturePixels || h > kMaxPicturePixels) {
        Warn(QStringLiteral("A picture of an impossible size was shown at a usable size."));
        w = std::clamp(std::isfinite(w) ? w : 100.0, 1.0, 2000.0);
        h = std::clamp(std::isfinite(h) ? h : 100.0, 1.0, 2000.0);
    }
    if (image.isNull())
        image = MetafileStandIn(w, h);

    const QString name = QStringLiteral("rtfpic-%1").arg(++g_pictureCounter);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    if (keep) {
        QVariantMap kept;
        kept.insert(QStringLiteral("kind"), QString::fromLatin1(pic.kind));
        kept.insert(QStringLiteral("data"), data);
        kept.insert(QStringLiteral("picw"), pic.picw);
        kept.insert(QStringLiteral("pich"), pic.pich);
        kept.insert(QStringLiteral("mode"), pic.metafileMode);
        m_doc->addResource(kKeptPictureResource, KeptUrl(name), kept);
    }
    // Text read before the picture goes in first. PrepareContent is called again because Flush
    // returns early when there is no text, and the picture may be the first content of a cell or
    // paragraph.
    Flush();
    PrepareContent();
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(w);
    f.setHeight(h);
    T().cursor.insertImage(f);
}

void RtfReader::StartRow()
{
    if (m_scanOnly)
        return;
    // A row without any \cellx still gets one column.
    const int columns = std::max<int>(1, static_cast<int>(m_rowDef.size()));
    if (m_table == nullptr) {
        // A table always follows the paragraph it is inserted in, so the
        // paragraph mark before it makes no paragraph of its own.
        m_main.pendingBreak = false;
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        tf.setCellPadding(2);
        tf.setCellSpacing(0);
        tf.setAlignment(Qt::AlignLeft);
        QList<QTextLength> widths;
        int previous = 0;
        for (const CellDef &d : m_rowDef) {
            // Edges at 1440 and 4320 give widths of 1440 and 2880 twips, and an edge that does not
            // lie beyond the one before gives 1. The room that borders and spacing take is then
            // subtracted.
            const double span = std::max(1, d.right - previous) / kTwipsPerPixel;
            widths << QTextLength(QTextLength::FixedLength,
                                  std::max(1.0, span - TableColumnExtra(tf, static_cast<int>(widths.size()), columns)));
            previous = d.right;
        }
        if (!widths.isEmpty())
            tf.setColumnWidthConstraints(widths);
        m_table = m_main.cursor.insertTable(1, columns, tf);
        m_row = 0;
        m_vStart.assign(columns, -1);
        m_merges.clear();
    } else {
        m_table->appendRows(1);
        ++m_row;
        // A row with more cells widens the whole table; a row with fewer leaves its last columns
        // empty.
        if (m_table->columns() < columns)
            m_table->appendColumns(columns - m_table->columns());
    }
    // EndRow indexes this by column, so it must grow with the table here and in ReadyCell.
    m_vStart.resize(m_table->columns(), -1);
    m_rowOpen = true;
    m_col = 0;
    m_hStart = -1;
    m_cellReady = false;
}

void RtfReader::ReadyCell()
{
    if (m_scanOnly)
        return;
    // More cells than the row defined add columns up to the limit; beyond it the index below stays
    // on the last column.
    if (m_col >= m_table->columns() && m_table->columns() < kMaxColumns) {
        m_table->appendColumns(1);
        m_vStart.resize(m_table->columns(), -1);
    }
    m_col = std::min(m_col, m_table->columns() - 1);
    m_cell = Target{m_table->cellAt(m_row, m_col).firstCursorPosition(), false};
    m_cellReady = true;
}

void RtfReader::EndCell()
{
    if (m_scanOnly)
        return;
    Flush();
    if (!G().para.inTable)
        G().para.inTable = true; // "\cell" only makes sense inside a table
    // An empty cell has had no content to open its row or cell, so both are done here; otherwise
    // \cell alone would not move on by one column.
    if (!m_rowOpen)
        StartRow();
    if (!m_cellReady)
        ReadyCell();
    // The last paragraph of a cell ends at \cell and gets its format now, unless a \par has
    // already given it one.
    if (!m_cell.pendingBreak)
        ApplyBlockFormat(m_cell);
    ++m_col;
    m_cellReady = false;
}

void RtfReader::EndRow()
{
    if (m_scanOnly)
        return;
    Flush();
    if (!m_rowOpen) {
        // A \row without cells adds an empty row to a table that exists and is ignored where there
        // is none.
        if (m_table == nullptr)
            return;
        G().para.inTable = true;
        StartRow();
    }
    const int columns = m_table->columns();
    for (int c = 0; c < columns; ++c) {
        // Columns beyond the row's definition count as plain cells, which also ends a vertical
        // merge that was running there.
        const CellDef d = c < static_cast<int>(m_rowDef.size()) ? m_rowDef[c] : CellDef{};
        QTextTableCell cell = m_table->cellAt(m_row, c);
        if (const QColor fill = ColorAt(d.fill); fill.isValid()) {
            QTextTableCellFormat cf = cell.format().toTableCellFormat();
            cf.setBackground(fill);
            cell.setFormat(cf);
        }
        // Vertical merges close when a column stops continuing them.
        if (d.vmerge != 2 && m_vStart[c] >= 0) {
            // A merge begun in row 0 and continued in rows 1 and 2 ends when row 3 does not
            // continue it: 3 - 0 = 3 rows. A single row is nothing to merge.
            if (m_row - m_vStart[c] > 1)
                m_merges.push_back({m_vStart[c], c, m_row - m_vStart[c], 1});
            m_vStart[c] = -1;
        }
        // Comes after the check above, so a new merge can begin in the very row where the old one
        // ended.
        if (d.vmerge == 1)
            m_vStart[c] = m_row;
        if (d.hmerge != 2 && m_hStart >= 0) {
            if (c - m_hStart > 1)
                m_merges.push_back({m_row, m_hStart, 1, c - m_hStart});
            m_hStart = -1;
        }
        if (d.hmerge == 1)
            m_hStart = c;
    }
    // A merge that runs to the last column meets no cell that would end it, so it is noted after
    // the loop.
    if (m_hStart >= 0 && columns - m_hStart > 1)
        m_merges.push_back({m_row, m_hStart, 1, columns - m_hStart});
    m_hStart = -1;
    m_rowOpen = false;
}

void RtfReader::CloseTable()
{
    if (m_scanOnly)
        return;
    if (m_rowOpen)
        EndRow();
    const int rows = m_table->rows();
    // Likewise, vertical merges that reach the last row have no later row to end them.
    for (int c = 0; c < static_cast<int>(m_vStart.size()); ++c)
        if (m_vStart[c] >= 0 && rows - m_vStart[c] > 1)
            m_merges.push_back({m_vStart[c], c, rows - m_vStart[c], 1});
    for (const Merge &m : m_merges)
        m_table->mergeCells(m.row, m.col, m.rows, m.cols);
    QTextCursor after(m_doc);
    // The block right after the table already exists and serves as the next paragraph, so no
    // paragraph mark is left waiting.
    after.setPosition(m_table->lastPosition() + 1);
    m_main.cursor = after;
    m_main.pendingBreak = false;
    m_table = nullptr;
    m_merges.clear();
    m_vStart.clear();
}

QString DecodeTextBytes(QByteArrayView bytes)
{
    // Windows-1252 text with accents is seldom valid UTF-8, so an error decides for it: 0xE9
    // followed by a space is no UTF-8 sequence and reads as U+00E9. Pure ASCII comes out the same
    // either way.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(bytes);
}

} // namespace

QChar Windows1252ToChar(quint8 byte)
{
    return QChar(kFrom1252.chars[byte]);
}

// Returns 0 both for U+0000 and for a character the code page lacks, so a caller has to tell the
// two apart by the input. U+20AC is found at index 0 and gives 0x80.
quint8 CharToWindows1252(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<quint8>(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == u)
            return static_cast<quint8>(0x80 + i);
    return 0;
}

QString FromWindows1252(QByteArrayView bytes)
{
    // Each byte gives one UTF-16 unit, so the text gets its final length at once and the loop
    // overwrites the uninitialised characters.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kFrom1252.chars[in[i]];
    return text;
}

QByteArray ToWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const quint8 b = c.unicode() < 0x80 ? quint8(c.unicode()) : CharToWindows1252(c);
        // A 0 from a character other than U+0000 means it has no byte and becomes '?'. The loop
        // goes by UTF-16 unit, so a surrogate pair gives two question marks.
        out[i] = b != 0 || c.unicode() == 0 ? char(b) : '?';
    }
    return bytes;
}

// Pixels that borders and spacing add to a column; the last column bears the table's outer edge as
// well. With a border of 1 and no spacing a column takes 2 pixels and the last one 4.
double TableColumnExtra(const QTextTableFormat &format, int column, int columns)
{
    const double rules = 2 * std::max(0.0, format.border());
    const double spacing = std::max(0.0, format.cellSpacing());
    return rules + spacing + (column + 1 == columns ? rules + spacing : 0.0);
}

bool IsRtf(QByteArrayView bytes)
{
    // Blanks, tabs and line breaks before the opening brace are accepted.
    qsizetype i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
        ++i;
    return bytes.sliced(i).startsWith("{\\rtf");
}

std::optional<QByteArray> AppendParagraphsToRtf(QByteArrayView rtf, const QString &text)
{
    if (!IsRtf(rtf))
        return std::nullopt;
    // The reader's own parse finds the closing brace and says what text there would be.
    const qsizetype close = RtfReader::PlainTextEnd(rtf);
    if (close < 0)
        return std::nullopt;
    // Other data after the closing brace makes the function give up; blanks, line breaks and zero
    // bytes are allowed and are copied to the result.
    for (qsizetype k = close + 1; k < rtf.size(); ++k)
        if (rtf[k] != ' ' && rtf[k] != '\r' && rtf[k] != '\n' && rtf[k] != '\t' && rtf[k] != '\0')
            return std::nullopt;
    QByteArray out;
    out.reserve(rtf.size() + text.size() * 2 + 16);
    out.append(rtf.first(close));
    // The pair is replaced before the lone carriage return, or "\r\n" would count as two breaks.
    // "a\r\nb\rc" gives three lines.
    const QStringList lines = QString(text)
                                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    out.append("\\uc1");
    for (const QString &line : lines) {
        // Each line starts with its own mark, which parts it from the text before, so an empty
        // text still adds one empty paragraph. The line break after \par ends the word and is not
        // read as text.
        out.append("\\par\r\n");
        AppendEscaped(out, line);
    }
    // Starts at the closing brace itself, so the added text lies inside the document group.
    out.append(rtf.sliced(close));
    return out;
}

RtfReadResult InsertRtf(QTextCursor &cursor, QByteArrayView rtf)
{
    if (cursor.isNull())
        return {};
    if (!IsRtf(rtf)) {
        // Bytes that are not RTF go in as plain text, one block per line; the first line continues
        // the block at the cursor.
        const QString text = DecodeTextBytes(rtf);
        const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                      .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                      .split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                cursor.insertBlock();
            cursor.insertText(lines.at(i));
        }
        return {};
    }
    // Groups all the insertions into one undo step; it must be ended after the cursor has been
    // moved.
    cursor.beginEditBlock();
    RtfReader reader(cursor);
    RtfReadResult result = reader.Read(rtf);
    const QTextCursor final = reader.FinalCursor();
    // The reader works on its own copy of the cursor, and closing a table replaces that copy, so
    // the caller's cursor is moved to the end by position.
    cursor.setPosition(final.position());
    cursor.endEditBlock();
    return result;
}

RtfReadResult ReadRtf(QTextDocument &document, QByteArrayView rtf)
{
    // Empties the document first, so what was in it does not mix with the text read.
    document.clear();
    QTextCursor cursor(&document);
    return InsertRtf(cursor, rtf);
}

void InsertPicture(QTextCursor &cursor, const QImage &picture)
{
    // Counts apart from the reader's pictures; the different name prefix keeps the two from
    // sharing a resource name.
    static std::atomic<quint64> pictures{0};
    QTextDocument *doc = cursor.document();
    if (doc == nullptr || picture.isNull())
        return;
    const QString name = QStringLiteral("inserted-picture-%1").arg(++pictures);
    doc->addResource(QTextDocument::ImageResource, QUrl(name), picture);
    const auto pixels = [](int size, int dotsPerMeter) {
        // Keeps the picture's physical size on a 96 dpi page: 600 pixels at 300 dpi show as 192.
        // An image without a resolution counts as 96 dpi and keeps its pixel size.
        const double dpi = dotsPerMeter > 0 ? dotsPerMeter * 0.0254 : 96.0;
        return size * 96.0 / dpi;
    };
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(pixels(picture.width(), picture.dotsPerMeterX()));
    f.setHeight(pixels(picture.height(), picture.dotsPerMeterY()));
    cursor.insertImage(f);
}

QString DecodeText8Bit(QByteArrayView bytes)
{
    return DecodeTextBytes(bytes);
}

QString RtfToPlainText(QByteArrayView rtf)
{
    QTextDocument document;
    ReadRtf(document, rtf);
    // A picture stands in the text as an object replacement character, which is removed here.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}
