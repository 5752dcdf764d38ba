#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTextTableFormat>

#include <optional>

class QImage;
class QTextCursor;
class QTextDocument;

// Rich text as the program keeps it (notes, machine descriptions, report texts,
// the report export): RTF to and from QTextDocument, for what the program and
// the common word processors write:
// - characters: font (\fonttbl), size, bold, italic, underline, strike-through,
//   superscript and subscript, text and background colour (\colortbl);
//   8-bit text (\'xx and plain bytes) in the code page of the current
//   font's \fcharset or \cpg, else the document's \ansicpg, else
//   Windows-1252 (double-byte code pages decoded as pairs), \uN a UTF-16
//   unit (with \ucN fallbacks skipped), \binN raw bytes;
// - paragraphs: alignment, left, right and first-line indents, space before
//   and after, bullets (\pnlvlblt, Word's \ls lists), page breaks, the
//   paragraph and character styles of the style sheet (\s, \cs);
// - tables: \trowd rows of \cellx cells with fill colour (\clcbpat), vertical
//   (\clvmgf/\clvmrg) and horizontal (\clmgf/\clmrg) merges;
// - pictures: PNG, JPEG and device-independent bitmaps (\dibitmap) are shown;
//   Windows and enhanced metafiles, which cannot be drawn here, are shown as a
//   grey box of their size and written back byte for byte. PNG and JPEG are
//   written back as they came; every other picture is written as PNG.
// Numbered-list labels (\pntext, \listtext "1.") are kept as the
// paragraph's text; a bullet's label is drawn by the list instead.
// Field results, object results and hyperlink texts are kept as text; headers,
// footers, document information and unknown "\*" destinations are skipped.
//
// Damaged input never fails the reader: unbalanced braces end the text where
// the bytes end, a picture whose hex is cut off is dropped, absurd sizes are
// clamped; each is noted in the warnings.

// Sizes: RTF counts twips (1/1440 inch); the document counts pixels of 1/96 inch.
constexpr double kTwipsPerPixel = 15.0;

// A fixed column of a text table takes more room on the page than its width
// constraint: the layout adds the cell's two rules and its spacing to every
// column, and the table's own two rules and outer spacing once. This is what
// the column at `column` of `columns` adds; a column meant to span `w` pixels
// on the page is constrained to `w` less this, and one constrained to `c`
// spans `c` plus this.
double TableColumnExtra(const QTextTableFormat &format, int column, int columns);

struct RtfReadResult
{
    bool IsRtf = false;       // the bytes began with "{\rtf"
    QStringList Warnings;     // what could not be read, in reading order
};

// True when `bytes` (after leading blanks) start with "{\rtf".
bool IsRtf(QByteArrayView bytes);

// Inserts `rtf` at `cursor` (merged with its own formatting, as a paste would),
// leaving the cursor behind the inserted text. The last paragraph mark of the
// RTF closes its last paragraph and adds no empty one. Bytes that are not RTF
// are inserted as plain text (Windows-1252 unless valid UTF-8), CR LF and LF
// starting new paragraphs.
RtfReadResult InsertRtf(QTextCursor &cursor, QByteArrayView rtf);

// Replaces the content of `document` by `rtf` (the document's default font is
// left as it was).
RtfReadResult ReadRtf(QTextDocument &document, QByteArrayView rtf);

// Gives `target` the resources the picture named `name` of `source` draws
// from (its image and the bytes kept for writing it back), when `source` has
// them.
void CopyPictureResources(const QTextDocument &source, QTextDocument &target, const QString &name);

// The whole document as one RTF document (7-bit text, "\r\n" line ends kept
// short); the last paragraph has no paragraph mark of its own.
QByteArray WriteRtf(const QTextDocument &document);

// `rtf` with `text` added as plain paragraphs at its end, without building
// the document: a paragraph mark and the text go before the brace that closes
// the document, so they take the paragraph and character properties in force
// there (CR LF, CR and LF start further paragraphs). The brace and the state
// there are found by the reader's own parse. Nothing (std::nullopt) for bytes
// that are not RTF, whose document group does not close, that carry anything
// but blanks after the closing brace, or where the text would not read as
// body text outside a table (inside a picture, a skipped destination, a
// table's last paragraph): those must be read whole.
std::optional<QByteArray> AppendParagraphsToRtf(QByteArrayView rtf, const QString &text);

// An RTF document holding `text` as plain paragraphs in the font `fontFamily`
// at `pointSize` (the empty note of a new day, a plain line for a note).
QByteArray PlainTextToRtf(const QString &text, const QString &fontFamily = QStringLiteral("Arial"),
                          double pointSize = 10);

// Inserts `picture` at `cursor` in place of its selection, at the size its
// resolution gives (96 dots per inch when it has none), as a resource of the
// cursor's document under a name of its own; WriteRtf writes it as PNG.
void InsertPicture(QTextCursor &cursor, const QImage &picture);

// The plain text of RTF bytes (paragraphs joined by "\n"; pictures dropped).
QString RtfToPlainText(QByteArrayView rtf);

// Text bytes of a file as text: UTF-8 when they are valid UTF-8, otherwise
// Windows-1252.
QString DecodeText8Bit(QByteArrayView bytes);

// Windows-1252: the character of one byte (undefined bytes map to the C1
// control of the same number), and the byte of a character (0 when it has none).
QChar Windows1252ToChar(quint8 byte);
quint8 CharToWindows1252(QChar c);
// A whole text the same way: every byte its character, and every character
// its byte ("?" for a character Windows-1252 has no byte for).
QString FromWindows1252(QByteArrayView bytes);
QByteArray ToWindows1252(QStringView text);
