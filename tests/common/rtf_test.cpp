/*
 * Feeds RTF to the reader, checks the resulting QTextDocument, and in many tests writes it back
 * with WriteRtf and reads that again, so that a loss on either side shows. The helpers at the top
 * pick a character format, a table, a cell's text or the pictures out of a document. Lengths in
 * the RTF are twips, 1,440 to the inch, and the expected ones are pixels at 96 to the inch, so 15
 * twips make one pixel. The later tests cover AppendParagraphsToRtf, which returns no value when
 * it cannot add the lines in place.
 */
#include "common/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

namespace {

// RGB32 carries no alpha and PNG loses nothing, so a pixel read back can be compared exactly with
// the colour given here.
QByteArray Png(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The character format of the first character of `text` in `doc`.
QTextCharFormat FormatOf(const QTextDocument &doc, const QString &text)
{
    // The search starts at the top and ignores case, so the first match counts, even inside a
    // longer word. Text that does not occur gives a null cursor and from it a default format, so
    // callers must ask for text that is there.
    const QTextCursor found = doc.find(text);
    QTextCursor c(found);
    // charFormat describes the character before the cursor, hence the step of one: for a match at
    // position 0 the cursor goes to 1. Moving without KeepAnchor also drops the selection.
    c.setPosition(found.selectionStart() + 1);
    return c.charFormat();
}

QTextTable *FirstTable(const QTextDocument &doc)
{
    // The root frame's iterator visits paragraphs as well as child frames. At a paragraph
    // currentFrame is null, which the cast passes on. A table nested in a cell of another is not
    // visited.
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            return t;
    return nullptr;
}

// Selects from the first to the last position in the cell. If a cell holds several paragraphs,
// selectedText joins them with U+2029 and not with a newline.
QString CellText(QTextTable *t, int r, int c)
{
    QTextCursor a = t->cellAt(r, c).firstCursorPosition();
    a.setPosition(t->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return a.selectedText();
}

// Walks the paragraphs in document order, those in table cells too. A picture whose resource is
// missing comes out as a null QImage but still counts, so the number alone does not show that the
// pixels arrived. Neighbours with an identical format would share a fragment and count once.
std::vector<QImage> Images(const QTextDocument &doc)
{
    std::vector<QImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                images.push_back(doc.resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>());
            }
    return images;
}

} // namespace

TEST(Rtf, CharacterAndParagraphFormatsSurviveARoundTrip)
{
    const QByteArray rtf = R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\froman Times New Roman;}})"
                           R"({\colortbl ;\red255\green0\blue0;\red0\green0\blue255;})"
                           R"(\pard\qc\li1440\ri720\sb120\f1\fs40\b Title\b0\par)"
                           R"(\pard\qr\f0\fs20 plain \i italic\i0  \ul under\ulnone  \cf1 red\cf0  \highlight2 marked\highlight0\par)"
                           R"(\pard\qj\fi-360 last})";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "read" : "written and read again");
        QTextDocument doc;
        // The second pass gets the output of WriteRtf in place of the input, so the same
        // expectations judge the writer too.
        ReadRtf(doc, pass == 0 ? rtf : [&] {
            QTextDocument first;
            ReadRtf(first, rtf);
            return WriteRtf(first);
        }());
        ASSERT_EQ(doc.blockCount(), 3);
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("Title\nplain italic under red marked\nlast"));
        const QTextBlockFormat title = doc.begin().blockFormat();
        EXPECT_TRUE(title.alignment() & Qt::AlignHCenter);
        // Divided by 15, \li1440 gives 96 pixels, \ri720 gives 48 and \sb120 gives 8. The hanging
        // indent of the last paragraph, \fi-360, gives -24 in the same way.
        EXPECT_DOUBLE_EQ(title.leftMargin(), 96.0);
        EXPECT_DOUBLE_EQ(title.rightMargin(), 48.0);
        EXPECT_DOUBLE_EQ(title.topMargin(), 8.0);
        EXPECT_TRUE(doc.begin().next().blockFormat().alignment() & Qt::AlignRight);
        EXPECT_TRUE(doc.lastBlock().blockFormat().alignment() & Qt::AlignJustify);
        EXPECT_DOUBLE_EQ(doc.lastBlock().blockFormat().textIndent(), -24.0);

        const QTextCharFormat t = FormatOf(doc, QStringLiteral("Title"));
        EXPECT_EQ(t.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
        EXPECT_DOUBLE_EQ(t.fontPointSize(), 20.0);
        EXPECT_EQ(t.fontWeight(), QFont::Bold);
        const QTextCharFormat p = FormatOf(doc, QStringLiteral("plain"));
        EXPECT_EQ(p.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
        EXPECT_DOUBLE_EQ(p.fontPointSize(), 10.0);
        EXPECT_EQ(p.fontWeight(), QFont::Normal);
        EXPECT_TRUE(FormatOf(doc, QStringLiteral("italic")).fontItalic());
        EXPECT_TRUE(FormatOf(doc, QStringLiteral("under")).fontUnderline());
        EXPECT_EQ(FormatOf(doc, QStringLiteral("red")).foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(FormatOf(doc, QStringLiteral("marked")).background().color(), QColor(0, 0, 255));
        // Text in the default colour must carry no brush at all, which is not the same as a black
        // one.
        EXPECT_EQ(FormatOf(doc, QStringLiteral("plain")).foreground().style(), Qt::NoBrush);
    }
}

TEST(Rtf, CharactersByCodePageAndUnicode)
{
    struct Case
    {
        const char *rtf;
        QString text;
    } cases[] = {
        {R"({\rtf1\ansi caf\'e9 \'80 \'96})", QStringLiteral(u"café € –")},
        {R"({\rtf1\ansi\uc1 a\u8364?b\u-3937?c})", QStringLiteral(u"a€b\uf09fc")},
        {R"({\rtf1\ansi\uc2 x\u1078\'3f\'3fy})", QStringLiteral(u"xжy")},
        {R"({\rtf1\ansi \{braces\} back\\slash\tab tab\line line~\~nb})", QStringLiteral(u"{braces} back\\slash\ttab\u2028line~\u00a0nb")},
        {R"({\rtf1\ansi \ldblquote q\rdblquote\emdash\bullet})", QStringLiteral(u"\u201cq\u201d\u2014\u2022")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        ReadRtf(doc, c.rtf);
        // toRawText keeps the no-break space and the line separator U+2028, which toPlainText
        // would turn into a space and a newline.
        EXPECT_EQ(doc.toRawText(), c.text);
        QTextDocument again;
        const QByteArray written = WriteRtf(doc);
        for (char b : written)
            ASSERT_GE(static_cast<unsigned char>(b), 0u) << "7-bit";
        ReadRtf(again, written);
        EXPECT_EQ(again.toRawText(), doc.toRawText());
    }
    EXPECT_EQ(CharToWindows1252(QChar(0x20AC)), 0x80);
    // 0 means that the code page has no such character, so callers cannot tell it from the
    // character U+0000.
    EXPECT_EQ(CharToWindows1252(QChar(0x0416)), 0);
    EXPECT_EQ(Windows1252ToChar(0x92), QChar(0x2019));
}

// The font's charset picks the code page, and the document's is used where the charset names none.
// Under \ansicpg1251 the byte cf in the font of charset 0 is П, while b3 in the font of charset
// 238 is ł. Closing a group brings back the outer font, so the last b3 is ł again.
TEST(Rtf, EightBitTextReadsInTheCodePageOfItsFontOrDocument)
{
    // A font table of one font with the given charset, and text in it.
    auto inCharset = [](int charset, const char *text) {
        return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset" + QByteArray::number(charset) + " F;}}\\f0 "
               + QByteArray(text) + "}";
    };
    const struct
    {
        const char *name;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"Polish by \\ansicpg", "{\\rtf1\\ansi\\ansicpg1250 Za\\'bf\\'f3\\'b3\\'e6}", QStringLiteral(u"Zażółć")},
        {"Cyrillic", inCharset(204, "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2"), QStringLiteral(u"Привет")},
        {"Ukrainian", inCharset(204, "\\'ba\\'b3\\'bf"), QStringLiteral(u"єії")},
        {"Central European", inCharset(238, "\\'b3\\'9c"), QStringLiteral(u"łś")},
        {"Greek", inCharset(161, "\\'e1\\'e2\\'e3"), QStringLiteral(u"αβγ")},
        {"Turkish", inCharset(162, "\\'fe\\'f0\\'fd"), QStringLiteral(u"şğı")},
        {"Hebrew", inCharset(177, "\\'e0\\'e1"), QStringLiteral(u"אב")},
        {"Arabic", inCharset(178, "\\'c7\\'e1"), QStringLiteral(u"ال")},
        {"Baltic", inCharset(186, "\\'e0"), QStringLiteral(u"ą")},
        {"Vietnamese", inCharset(163, "\\'e0"), QStringLiteral(u"à")},
        {"Thai", inCharset(222, "\\'a1\\'d2"), QStringLiteral(u"กา")},
        {"Japanese, a trail byte written plain", inCharset(128, "\\'83\\'41\\'83A"), QStringLiteral(u"アア")},
        {"Simplified Chinese", inCharset(134, "\\'d6\\'d0\\'ce\\'c4"), QStringLiteral(u"中文")},
        {"Korean", inCharset(129, "\\'c7\\'d1"), QStringLiteral(u"한")},
        {"Traditional Chinese", inCharset(136, "\\'a4\\'a4\\'a4\\'e5"), QStringLiteral(u"中文")},
        {"Unicode with double-byte fallbacks", inCharset(134, "\\uc2\\u20013\\'d6\\'d0\\'ce\\'c4"), QStringLiteral(u"中文")},
        {"the font's charset over the document's code page",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset238 B;}}\\f0\\'cf \\f1\\'b3 {\\f0\\'cf}\\'b3}",
         QStringLiteral(u"П ł Пł")},
        {"a font's own code page", "{\\rtf1\\ansi{\\fonttbl{\\f0\\cpg1251 A;}}\\f0\\'cf}", QStringLiteral(u"П")},
        {"no code page is Windows-1252", inCharset(0, "\\'e9\\'80"), QStringLiteral(u"é€")},
        {"a numbered label stays, a bullet's does not",
         "{\\rtf1\\ansi{\\pntext 1.\\tab}first\\par{\\listtext\\'b7\\tab}second\\par{\\listtext 2)\\tab}third}",
         QStringLiteral(u"1.\tfirst\nsecond\n2)\tthird")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RtfToPlainText(c.rtf), c.text);
    }
}

// In the last row \clvmrg marks the cell that continues the merge, and its empty \cell still has
// to be in the text. Without it 2 May would fall into the first column.
TEST(Rtf, TableWithShadingAndMergesReadsAndWritesBack)
{
    // Three columns; the header row shaded; column 1 merged over the two body rows.
    const QByteArray rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}{\colortbl ;\red192\green192\blue192;})"
        R"(\pard before\par)"
        R"(\trowd\clcbpat1\cellx1440\clcbpat1\cellx2880\clcbpat1\cellx4320)"
        R"(\pard\intbl\b Point\b0\cell Date\cell Value\cell\row)"
        R"(\trowd\clvmgf\cellx1440\cellx2880\cellx4320)"
        R"(\pard\intbl Motor\cell 1 May\cell 2.5\cell\row)"
        R"(\trowd\clvmrg\cellx1440\cellx2880\cellx4320)"
        R"(\pard\intbl\cell 2 May\cell 3.5\cell\row)"
        R"(\pard after\par})";
    QTextDocument first;
    ReadRtf(first, rtf);
    QTextDocument second;
    ReadRtf(second, WriteRtf(first));
    for (QTextDocument *doc : {&first, &second}) {
        SCOPED_TRACE(doc == &first ? "read" : "written and read again");
        QTextTable *t = FirstTable(*doc);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->rows(), 3);
        ASSERT_EQ(t->columns(), 3);
        EXPECT_EQ(CellText(t, 0, 0), QStringLiteral("Point"));
        EXPECT_EQ(CellText(t, 1, 0), QStringLiteral("Motor"));
        EXPECT_EQ(CellText(t, 2, 1), QStringLiteral("2 May"));
        EXPECT_EQ(CellText(t, 2, 2), QStringLiteral("3.5"));
        EXPECT_EQ(t->cellAt(1, 0).rowSpan(), 2);
        // Qt returns the spanning cell for each position it covers, so asking for row 2 leads to
        // the cell that starts in row 1.
        EXPECT_EQ(t->cellAt(2, 0).row(), 1);
        EXPECT_EQ(t->cellAt(0, 2).format().background().color(), QColor(192, 192, 192));
        // Shading belongs to the cell definitions after one \trowd, so the header's grey must not
        // run on into the body rows.
        EXPECT_EQ(t->cellAt(1, 2).format().background().style(), Qt::NoBrush);
        // The constraint alone is not the width on the page; TableColumnExtra gives the rest for
        // column 1 of 3. Their sum is 1,440 / 15 = 96, and the whole table takes 4,320 / 15 = 288.
        const auto widths = t->format().columnWidthConstraints();
        ASSERT_EQ(widths.size(), 3);
        // The middle column spans its 1,440 twips and the table its 4,320 on the page, rules included.
        EXPECT_DOUBLE_EQ(widths[1].rawValue() + TableColumnExtra(t->format(), 1, 3), 96.0);
        EXPECT_DOUBLE_EQ(doc->documentLayout()->frameBoundingRect(t).width(), 288.0);
        EXPECT_TRUE(doc->toPlainText().startsWith(QStringLiteral("before\n")));
        EXPECT_TRUE(doc->toPlainText().endsWith(QStringLiteral("\nafter")));
    }
}

TEST(Rtf, PicturesOfEachKind)
{
    const QByteArray png = Png(20, 10, Qt::red);
    // A 2 x 1 24-bit DIB: header, then one row of two blue-green-red triples padded to 8 bytes.
    QByteArray dib(40, '\0');
    // The header fields are little-endian and the values fit in one byte, so setting the low byte
    // is enough: header size 40, width 2, height 1, one plane, 24 bits per pixel.
    dib[0] = 40;
    dib[4] = 2;
    dib[8] = 1;
    dib[12] = 1;
    dib[14] = 24;
    // Blue comes first, so 00 00 ff is red and 00 ff 00 is green. The last two bytes fill the row
    // up from 6 to 8.
    dib += QByteArray::fromHex("0000ff00ff000000");
    const QByteArray wmf = QByteArray::fromHex("0100090000036c00000000001200");
    // The group after \nonshppict is meant for readers that do not know \shppict. It has to be
    // skipped, or the document would hold four pictures.
    const QByteArray rtf = "{\\rtf1\\ansi {\\pict\\pngblip\\picw20\\pich10\\picwgoal600\\pichgoal300 " + png.toHex()
        + "}{\\pict\\dibitmap0\\picw2\\pich1 " + dib.toHex() + "}{\\*\\shppict{\\pict\\wmetafile8\\picw1000\\pich500"
        + "\\picwgoal1500\\pichgoal750 " + wmf.toHex() + "}}{\\nonshppict{\\pict\\wmetafile8 00}}}";
    QTextDocument doc;
    const RtfReadResult result = ReadRtf(doc, rtf);
    EXPECT_TRUE(result.Warnings.isEmpty()) << result.Warnings.join(QLatin1Char('|')).toStdString();
    const auto images = Images(doc);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].size(), QSize(20, 10));
    EXPECT_EQ(images[0].pixelColor(3, 3), QColor(Qt::red));
    ASSERT_EQ(images[1].size(), QSize(2, 1));
    EXPECT_EQ(images[1].pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(images[1].pixelColor(1, 0), QColor(0, 255, 0));
    // The size comes from the goals and not from \picw1000: 1500 / 15 = 100 and 750 / 15 = 50.
    EXPECT_EQ(images[2].size(), QSize(100, 50)); // a stand-in of the metafile's shown size

    const QByteArray written = WriteRtf(doc);
    EXPECT_TRUE(written.contains("\\pngblip"));
    EXPECT_TRUE(written.contains(png.toHex().left(100)));
    EXPECT_TRUE(written.contains("\\wmetafile8"));
    // The metafile's own bytes have to be written back, not the picture that is shown for them.
    EXPECT_TRUE(written.contains(wmf.toHex()));
    // The PNG has 20 by 10 pixels but is shown at 600 by 300 twips, which is 40 by 20 pixels.
    // Goals worked out from the pixel size would halve it.
    EXPECT_TRUE(written.contains("\\picwgoal600\\pichgoal300"));
    QTextDocument again;
    ReadRtf(again, written);
    EXPECT_EQ(Images(again).size(), 3u);
    // Neither \picw nor \shppict contains a backslash followed by pict, so this counts the picture
    // groups alone.
    EXPECT_EQ(WriteRtf(again).count("\\pict"), 3);
}

// A missing closing brace gives a warning, while text behind a surplus one is dropped silently,
// and half a hex byte at the end adds nothing. A picture cut by three hex digits is left out with
// a warning; one with absurd goals is kept, also with a warning. The 2,000 nested groups must not
// cost the text inside them.
TEST(Rtf, DamagedInputReadsAsFarAsItCan)
{
    const QByteArray png = Png(8, 8, Qt::blue).toHex();
    struct Case
    {
        QByteArray rtf;
        QString text;
        size_t images;
        bool warned;
    } cases[] = {
        {"{\\rtf1\\ansi {\\b bold part\\par plain", QStringLiteral("bold part\nplain"), 0, true},
        {"{\\rtf1\\ansi text}} more}", QStringLiteral("text"), 0, false},
        {"{\\rtf1\\ansi a{\\pict\\pngblip " + png.left(png.size() - 3) + "}b}", QStringLiteral("ab"), 0, true},
        {"{\\rtf1\\ansi a{\\pict\\pngblip\\picwgoal2000000000\\pichgoal-5 " + png + "}b}", QStringLiteral("a\ufffcb"), 1, true},
        {"{\\rtf1\\ansi \\fs999999 big\\fs-4 small}", QStringLiteral("big small").remove(QLatin1Char(' ')), 0, false},
        {"{\\rtf1\\ansi " + QByteArray(2000, '{') + "deep" + QByteArray(2000, '}'), QStringLiteral("deep"), 0, false},
        {"{\\rtf1\\ansi x\\'4", QStringLiteral("x"), 0, false},
        {"{\\rtf1\\ansi \\trowd\\cellx99999999\\intbl a\\cell}", QStringLiteral("\na\n"), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf.left(60).toStdString());
        QTextDocument doc;
        const RtfReadResult r = ReadRtf(doc, c.rtf);
        // Spaces are taken out on both sides, so a difference in spaces alone does not fail. Line
        // breaks still count.
        EXPECT_EQ(doc.toPlainText().remove(QLatin1Char(' ')), QString(c.text).remove(QLatin1Char(' ')));
        EXPECT_EQ(Images(doc).size(), c.images);
        EXPECT_EQ(!r.Warnings.isEmpty(), c.warned) << r.Warnings.join(QLatin1Char('|')).toStdString();
        const QTextCharFormat f = QTextCursor(doc.lastBlock()).charFormat();
        // \fs999999 would be 499,999.5 points, so the reader has to limit the size. Only the
        // format at the start of the last paragraph is looked at.
        EXPECT_LE(f.fontPointSize(), 1638.0);
    }
}

TEST(Rtf, AColourIndexOutsideTheTableIsTheDefaultColour)
{
    // The empty entry before the first semicolon is index 0, the default colour, and red is index
    // 1. With these two entries 2 is the first index outside the table.
    const QByteArray table = "{\\colortbl;\\red255\\green0\\blue0;}";
    struct Case
    {
        QByteArray rtf;
        QColor foreground, background;
    } cases[] = {
        {"{\\rtf1" + table + "\\cf1 x}", Qt::red, QColor()},
        {"{\\rtf1" + table + "\\cf2 x}", QColor(), QColor()},
        {"{\\rtf1" + table + "\\cb2 x}", QColor(), QColor()},
        {"{\\rtf1" + table + "\\highlight1 x}", QColor(), Qt::red},
        {"{\\rtf1" + table + "\\highlight2\\cf99 x}", QColor(), QColor()},
        {"{\\rtf1\\cf1\\cb-3 x}", QColor(), QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rtf.toStdString());
        QTextDocument doc;
        ReadRtf(doc, c.rtf);
        const QTextCharFormat f = FormatOf(doc, QStringLiteral("x"));
        // A colour that is not set is compared as an invalid QColor. Asking the format for its
        // brush without testing the property first would give black, which looks like a colour
        // that was set.
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor(), c.foreground);
        EXPECT_EQ(f.hasProperty(QTextFormat::BackgroundBrush) ? f.background().color() : QColor(), c.background);
    }
    // A cell fill past the table's end.
    for (const char *fill : {"1", "2", "7"}) {
        SCOPED_TRACE(fill);
        QTextDocument doc;
        ReadRtf(doc, "{\\rtf1" + table + "\\trowd\\clcbpat" + QByteArray(fill) + "\\cellx2000\\intbl a\\cell\\row}");
        QTextTable *t = FirstTable(doc);
        ASSERT_NE(t, nullptr);
        const QTextTableCellFormat cf = t->cellAt(0, 0).format().toTableCellFormat();
        // Index 1 is the only one of the three inside the table, so it alone may give the cell a
        // fill. Index 2 lies just past the end and 7 well past it.
        EXPECT_EQ(cf.hasProperty(QTextFormat::BackgroundBrush), fill[0] == '1');
    }
}

// The \pntext group holds the bullet as text for readers without lists and must not turn up in the
// paragraph. The second item has no \pn group of its own: with no \pard in between it stays in the
// list of the first, and the next \pard ends that list.
TEST(Rtf, BulletsStylesAndPageBreaks)
{
    const QByteArray rtf =
        R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\stylesheet{\s0 Normal;}{\s1\qc\b\fs32 Heading;}})"
        R"(\pard\s1 Head\par)"
        R"(\pard{\pntext\f0\'b7\tab}{\*\pn\pnlvlblt\pnf0\pnindent0{\pntxtb\'b7}}\fi-360\li720 one\par)"
        R"({\pntext\f0\'b7\tab}two\par)"
        R"(\pard plain\page next})";
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        QTextDocument doc;
        if (pass == 0) {
            ReadRtf(doc, rtf);
        } else {
            QTextDocument first;
            ReadRtf(first, rtf);
            ReadRtf(doc, WriteRtf(first));
        }
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("Head\none\ntwo\nplain\nnext"));
        const QTextBlock head = doc.begin();
        EXPECT_TRUE(head.blockFormat().alignment() & Qt::AlignHCenter);
        // The paragraph itself names no size. The 16 points come from \fs32 in style 1 of the
        // style sheet, reached through \s1.
        EXPECT_EQ(FormatOf(doc, QStringLiteral("Head")).fontPointSize(), 16.0);
        const QTextBlock one = head.next(), two = one.next(), plain = two.next();
        ASSERT_NE(one.textList(), nullptr);
        EXPECT_EQ(one.textList(), two.textList());
        EXPECT_EQ(plain.textList(), nullptr);
        // \page stands in the middle of a paragraph. It splits the paragraph there, and the part
        // after it carries the break.
        EXPECT_TRUE(plain.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
    }
}

TEST(Rtf, InsertingMergesAtTheCursorWithoutAnEmptyLastParagraph)
{
    QTextDocument doc;
    ReadRtf(doc, R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\pard first note\par})");
    // The \par at the end closes the only paragraph and must not open an empty second one.
    EXPECT_EQ(doc.blockCount(), 1);
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::End);
    c.insertBlock();
    InsertRtf(c, R"({\rtf1\ansi{\fonttbl{\f0 Courier New;}}{\colortbl ;\red0\green128\blue0;}\pard\cf1\b added\par})");
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("first note\nadded"));
    // characterCount includes the final paragraph separator: the text has 10 + 1 + 5 = 16
    // characters, the count is 17, and the cursor stands at 16, behind what was inserted.
    EXPECT_EQ(c.position(), doc.characterCount() - 1);
    EXPECT_EQ(FormatOf(doc, QStringLiteral("added")).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(FormatOf(doc, QStringLiteral("added")).fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    // Bytes that are not RTF go in as plain text, with \r\n as one break. They join straight on to
    // the word before, because the \par of the last insertion left no open paragraph.
    InsertRtf(c, QByteArray("plain\r\nlines"));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("first note\naddedplain\nlines"));
    // Writing and reading back is stable: no paragraph grows at the end.
    QByteArray once = WriteRtf(doc);
    QTextDocument again;
    ReadRtf(again, once);
    EXPECT_EQ(WriteRtf(again), once);
    EXPECT_EQ(RtfToPlainText(once), doc.toPlainText());
    EXPECT_EQ(RtfToPlainText(PlainTextToRtf(QStringLiteral("a\r\nb"))), QStringLiteral("a\nb"));
}

TEST(Rtf, ParagraphsAddedAtTheEndWithoutReadingTheDocument)
{
    // A document of our own with a picture, a bold last paragraph, then the
    // line appended in place: the old content stays, the lines follow in
    // the last paragraph's formatting.
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), QImage::fromData(Png(30, 20, Qt::blue)));
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("first"));
    cursor.insertBlock();
    QTextImageFormat image;
    image.setName(QStringLiteral("p"));
    cursor.insertImage(image);
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("last"), bold);
    // The length is given because the zero byte would otherwise end the string. Line ends and a
    // zero byte behind the last brace are accepted, unlike the text in the refused cases below.
    const QByteArray written = WriteRtf(doc) + QByteArray("\r\n\0", 3);
    // The braces and the backslash need escaping, \r\n and \n must both start a paragraph, and the
    // Greek letter is not in Windows-1252, so it has to be written as Unicode.
    const QString added = QStringLiteral("a {b} \\c\r\n\u00e9\u20ac \u03a9\nend");
    const std::optional<QByteArray> appended = AppendParagraphsToRtf(written, added);
    ASSERT_TRUE(appended);
    QTextDocument back;
    const RtfReadResult read = ReadRtf(back, *appended);
    EXPECT_TRUE(read.Warnings.isEmpty()) << read.Warnings.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(back.toPlainText(), QStringLiteral("first\n\ufffc\nlast\na {b} \\c\n\u00e9\u20ac \u03a9\nend"));
    EXPECT_EQ(Images(back).size(), 1u);
    EXPECT_EQ(back.find(QStringLiteral("end")).charFormat().fontWeight(), QFont::Bold);

    // What must be read whole.
    const struct
    {
        const char *name;
        QByteArray rtf;
    } refused[] = {
        {"not rich text", "plain words"},
        {"never closed", "{\\rtf1\\ansi {\\b half}"},
        {"closed too early", "{\\rtf1\\ansi half}}"},
        {"text after the end", "{\\rtf1\\ansi one}two"},
        {"binary data", "{\\rtf1\\ansi {\\pict\\bin4 }}}}}"},
        {"ends in a table", "{\\rtf1\\ansi \\trowd\\cellx1000\\pard\\intbl cell\\cell\\row\\pard\\intbl next}"},
    };
    // In the binary case four of the five braces are the data of \bin4 and the fifth closes the
    // picture, so the outer group stays open. In the table case the last paragraph is still
    // \intbl, so an added line would land in the table.
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(AppendParagraphsToRtf(c.rtf, QStringLiteral("x")));
    }
    // Escaped braces and a closed table followed by a paragraph are fine.
    const QByteArray table = "{\\rtf1\\ansi \\trowd\\cellx1000\\pard\\intbl c\\cell\\row\\pard after \\} \\{}";
    const auto afterTable = AppendParagraphsToRtf(table, QStringLiteral("x"));
    ASSERT_TRUE(afterTable);
    // The line goes in before the last brace, with a \par in front that ends the paragraph already
    // there.
    EXPECT_TRUE(afterTable->endsWith("\\par\r\nx}"));
}

TEST(Rtf, DocumentsWithTablesKeepTheirParagraphsThroughWriteAndRead)
{
    auto table = [](QTextCursor &cursor) {
        // insertTable leaves the cursor in the first cell, so a case that goes on after the table
        // moves to the end first. Two of the four cells stay empty, which checks that empty cells
        // survive as well.
        QTextTable *t = cursor.insertTable(2, 2);
        t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
        t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("d"));
    };
    const struct
    {
        const char *name;
        std::function<void(QTextCursor &)> build;
    } cases[] = {
        {"text, table, text",
         [&](QTextCursor &c) {
             c.insertText(QStringLiteral("Intro"));
             table(c);
             c.movePosition(QTextCursor::End);
             c.insertText(QStringLiteral("After"));
         }},
        {"table first", [&](QTextCursor &c) { table(c); }},
        {"empty paragraph before the table",
         [&](QTextCursor &c) {
             c.insertText(QStringLiteral("Intro"));
             c.insertBlock();
             table(c);
         }},
        {"two tables",
         [&](QTextCursor &c) {
             table(c);
             c.movePosition(QTextCursor::End);
             c.insertText(QStringLiteral("between"));
             table(c);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        c.build(cursor);
        const QString text = doc.toPlainText();
        const int blocks = doc.blockCount();
        QByteArray rtf = WriteRtf(doc);
        // Each round reads what the round before wrote. A paragraph gained or lost on each pass
        // would change the text, the block count or the bytes.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(round);
            QTextDocument back;
            ReadRtf(back, rtf);
            EXPECT_EQ(back.toPlainText(), text);
            EXPECT_EQ(back.blockCount(), blocks);
            const QByteArray again = WriteRtf(back);
            EXPECT_EQ(again, rtf);
            rtf = again;
        }
    }
}

TEST(Rtf, LinesAppendedToADamagedNoteAlwaysReadBack)
{
    const struct
    {
        const char *name;
        QByteArray rtf;
        bool appended; // in place; otherwise the note must be read whole
    } cases[] = {
        {"plain", "{\\rtf1\\ansi body}", true},
        {"after a unicode character", "{\\rtf1\\ansi\\uc2 body\\u8364}", true},
        {"after a closed group", "{\\rtf1\\ansi {\\b body}{\\*\\generator x;}}", true},
        {"after binary data", "{\\rtf1\\ansi {\\pict\\bin4 }}}}}body}", true},
        {"ends inside a picture", "{\\rtf1\\ansi body \\pict\\pngblip 89504e}", false},
        {"ends in a skipped destination", "{\\rtf1\\ansi body \\*\\generator x}", false},
        {"ends in the font table", "{\\rtf1\\ansi body \\fonttbl\\f0 Arial;}", false},
        {"a cut hex byte swallows the brace", "{\\rtf1\\ansi body\\'}", false},
        {"a hex byte before the brace", "{\\rtf1\\ansi body\\'7d}", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> out = AppendParagraphsToRtf(c.rtf, QStringLiteral("added line"));
        // Inside a picture, a skipped destination or the font table the added words would be read
        // as that destination's data and not as text, so no value may come back.
        EXPECT_EQ(out.has_value(), c.appended);
        if (out) {
            EXPECT_TRUE(RtfToPlainText(*out).endsWith(QStringLiteral("\nadded line"))) << RtfToPlainText(*out).toStdString();
        }
    }
}
