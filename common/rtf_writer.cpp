// The rich text writer: a document to RTF with its font and colour tables,
// tables, paragraphs, runs and pictures (kept bytes given back as they came).

#include "common/rtf.h"
#include "common/rtf_parts.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

using namespace rtf_detail;

namespace {

// ---------------------------------------------------------------- writer

class RtfWriter
{
public:
    explicit RtfWriter(const QTextDocument &doc) : m_doc(doc)
    {
        m_defaultFamily = doc.defaultFont().family();
        m_defaultPoints = doc.defaultFont().pointSizeF() > 0 ? doc.defaultFont().pointSizeF() : 12;
        FontIndex(m_defaultFamily);
    }

    QByteArray Write();

private:
    int FontIndex(const QString &family)
    {
        const QString f = family.isEmpty() ? m_defaultFamily : family;
        int i = static_cast<int>(m_fonts.indexOf(f));
        if (i < 0) {
            m_fonts << f;
            i = static_cast<int>(m_fonts.size()) - 1;
        }
        return i;
    }
    int ColorIndex(const QColor &c)
    {
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        int i = static_cast<int>(m_colors.indexOf(rgb));
        if (i < 0) {
            m_colors << rgb;
            i = static_cast<int>(m_colors.size()) - 1;
        }
        return i + 1;
    }

    void Frame(const QTextFrame *frame, bool inTable);
    void Table(const QTextTable *table);
    void Block(const QTextBlock &block, bool inTable);
    void Fragment(const QTextFragment &fragment);
    void Picture(const QTextImageFormat &format);
    void Escaped(const QString &text);

    const QTextDocument &m_doc;
    QString m_defaultFamily;
    double m_defaultPoints = 12;
    QStringList m_fonts;
    QList<QRgb> m_colors;
    QByteArray m_body;
};

QByteArray RtfWriter::Write()
{
    Frame(m_doc.rootFrame(), false);
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        out.append("{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ");
        AppendEscaped(out, m_fonts.at(i));
        out.append(";}");
    }
    out.append("}\r\n{\\colortbl ;");
    for (QRgb rgb : std::as_const(m_colors))
        out.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
                   + QByteArray::number(qBlue(rgb)) + ";");
    out.append("}\r\n\\viewkind4\r\n");
    out.append(m_body);
    out.append("}\r\n");
    return out;
}

void RtfWriter::Frame(const QTextFrame *frame, bool inTable)
{
    // The items of the frame: a paragraph mark ends every paragraph but the
    // last one; a table ends its own rows.
    struct Item
    {
        QTextBlock block;
        const QTextFrame *frame = nullptr;
    };
    std::vector<Item> items;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame())
            items.push_back({QTextBlock(), child});
        else
            items.push_back({it.currentBlock(), nullptr});
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        if (items[i].frame != nullptr) {
            if (const auto *table = qobject_cast<const QTextTable *>(items[i].frame); table != nullptr && !inTable)
                Table(table);
            else
                Frame(items[i].frame, inTable); // nested tables and frames: their paragraphs
            if (inTable && !last)
                m_body.append("\\par\r\n");
            continue;
        }
        // The empty paragraph a document keeps after a closing table carries nothing.
        if (last && i > 0 && items[i - 1].frame != nullptr && items[i].block.length() <= 1 && !inTable)
            continue;
        Block(items[i].block, inTable);
        if (!last)
            m_body.append("\\par\r\n");
    }
}

void RtfWriter::Table(const QTextTable *table)
{
    const QTextTableFormat tf = table->format();
    const QList<QTextLength> constraints = tf.columnWidthConstraints();
    const int columns = table->columns();
    double available = m_doc.textWidth() > 0 ? m_doc.textWidth() : 624; // 6.5 inches
    double fixed = 0;
    int variable = 0;
    std::vector<double> widths(columns, 0);
    for (int c = 0; c < columns; ++c) {
        const QTextLength l = c < constraints.size() ? constraints[c] : QTextLength();
        if (l.type() == QTextLength::FixedLength)
            widths[c] = l.rawValue() + TableColumnExtra(tf, c, columns);
        else if (l.type() == QTextLength::PercentageLength)
            widths[c] = available * l.rawValue() / 100.0;
        else
            ++variable;
        fixed += widths[c];
    }
    for (double &w : widths)
        if (w <= 0)
            w = std::max(24.0, (available - fixed) / std::max(1, variable));

    for (int r = 0; r < table->rows(); ++r) {
        m_body.append("\\trowd\\trgaph30\\trleft0");
        double right = 0;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r)
                m_body.append("\\clvmrg");
            else if (cell.rowSpan() > 1)
                m_body.append("\\clvmgf");
            if (cell.column() != c)
                m_body.append("\\clmrg");
            else if (cell.columnSpan() > 1)
                m_body.append("\\clmgf");
            const QBrush fill = cell.format().background();
            if (fill.style() != Qt::NoBrush)
                m_body.append("\\clcbpat" + QByteArray::number(ColorIndex(fill.color())));
            m_body.append("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                          "\\clbrdrr\\brdrs\\brdrw10");
            right += widths[c];
            m_body.append("\\cellx" + QByteArray::number(qRound(right * kTwipsPerPixel)));
        }
        m_body.append("\r\n");
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() == r && cell.column() == c) {
                // The cell's paragraphs; the last one is closed by \cell.
                std::vector<QTextBlock> blocks;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (QTextFrame *child = it.currentFrame()) {
                        for (QTextBlock b = child->firstCursorPosition().block();
                             b.isValid() && b.position() < child->lastPosition(); b = b.next())
                            blocks.push_back(b);
                    } else {
                        blocks.push_back(it.currentBlock());
                    }
                }
                for (size_t i = 0; i < blocks.size(); ++i) {
                    Block(blocks[i], true);
                    if (i + 1 < blocks.size())
                        m_body.append("\\par ");
                }
                if (blocks.empty())
                    m_body.append("\\pard\\intbl");
            } else {
                m_body.append("\\pard\\intbl");
            }
            m_body.append("\\cell ");
        }
        m_body.append("\\row\r\n");
    }
}

void RtfWriter::Block(const QTextBlock &block, bool inTable)
{
    const QTextBlockFormat bf = block.blockFormat();
    m_body.append("\\pard");
    if (inTable)
        m_body.append("\\intbl");
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        m_body.append("\\qc");
    else if (a & Qt::AlignRight)
        m_body.append("\\qr");
    else if (a & Qt::AlignJustify)
        m_body.append("\\qj");
    double left = bf.leftMargin();
    double first = bf.textIndent();
    QTextList *list = block.textList();
    if (list != nullptr) {
        left += m_doc.indentWidth() * std::max(1, list->format().indent());
        first = -std::min(left, 18.0);
        m_body.append("{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}");
    }
    const auto twips = [](double px) { return QByteArray::number(qRound(px * kTwipsPerPixel)); };
    if (left != 0)
        m_body.append("\\li" + twips(left));
    if (bf.rightMargin() != 0)
        m_body.append("\\ri" + twips(bf.rightMargin()));
    if (first != 0)
        m_body.append("\\fi" + twips(first));
    if (bf.topMargin() != 0)
        m_body.append("\\sb" + twips(bf.topMargin()));
    if (bf.bottomMargin() != 0)
        m_body.append("\\sa" + twips(bf.bottomMargin()));
    if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        m_body.append("\\pagebb");
    m_body.append(' ');
    for (auto it = block.begin(); !it.atEnd(); ++it)
        Fragment(it.fragment());
    if (block.begin() == block.end()) {
        // An empty paragraph keeps the size of its mark, so the line keeps its height.
        const QTextCharFormat cf = block.charFormat();
        const double pt = cf.fontPointSize() > 0 ? cf.fontPointSize() : m_defaultPoints;
        m_body.append("\\plain\\f" + QByteArray::number(FontIndex(cf.fontFamilies().toStringList().value(0)))
                      + "\\fs" + QByteArray::number(qRound(pt * 2)) + ' ');
    }
}

void RtfWriter::Fragment(const QTextFragment &fragment)
{
    const QTextCharFormat cf = fragment.charFormat();
    QString family = cf.fontFamilies().toStringList().value(0);
    const double pt = cf.fontPointSize() > 0 ? cf.fontPointSize() : m_defaultPoints;
    QByteArray props = "\\plain\\f" + QByteArray::number(FontIndex(family)) + "\\fs"
        + QByteArray::number(std::clamp(qRound(pt * 2), 2, 3276));
    if (cf.fontWeight() >= QFont::DemiBold)
        props.append("\\b");
    if (cf.fontItalic())
        props.append("\\i");
    if (cf.fontUnderline())
        props.append("\\ul");
    if (cf.fontStrikeOut())
        props.append("\\strike");
    if (cf.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        props.append("\\super");
    else if (cf.verticalAlignment() == QTextCharFormat::AlignSubScript)
        props.append("\\sub");
    if (cf.foreground().style() != Qt::NoBrush)
        props.append("\\cf" + QByteArray::number(ColorIndex(cf.foreground().color())));
    if (cf.background().style() != Qt::NoBrush)
        props.append("\\highlight" + QByteArray::number(ColorIndex(cf.background().color())));
    m_body.append(props);
    m_body.append(' ');
    const QString text = fragment.text();
    if (cf.isImageFormat()) {
        for (int i = 0; i < text.size(); ++i)
            Picture(cf.toImageFormat());
        return;
    }
    AppendEscaped(m_body, text);
}

void AppendHex(QByteArray &out, const QByteArray &data)
{
    const QByteArray hex = data.toHex();
    for (qsizetype i = 0; i < hex.size(); i += 128) {
        out.append("\r\n");
        out.append(hex.mid(i, 128));
    }
}

void RtfWriter::Picture(const QTextImageFormat &format)
{
    const QUrl url(format.name());
    const QVariant keptValue = m_doc.resource(kKeptPictureResource, KeptUrl(format.name()));
    QVariant imageValue = m_doc.resource(QTextDocument::ImageResource, url);
    QImage image;
    if (imageValue.canConvert<QImage>())
        image = imageValue.value<QImage>();
    if (image.isNull() && imageValue.typeId() == QMetaType::QByteArray)
        image.loadFromData(imageValue.toByteArray());
    if (image.isNull() && imageValue.canConvert<QPixmap>())
        image = imageValue.value<QPixmap>().toImage();
    const double w = format.width() > 0 ? format.width() : image.width();
    const double h = format.height() > 0 ? format.height() : image.height();
    const QByteArray goal = "\\picwgoal" + QByteArray::number(qRound(w * kTwipsPerPixel)) + "\\pichgoal"
        + QByteArray::number(qRound(h * kTwipsPerPixel));
    if (keptValue.isValid()) {
        const QVariantMap kept = keptValue.toMap();
        const QString kind = kept.value(QStringLiteral("kind")).toString();
        QByteArray blip = kind == QLatin1String("png") ? "\\pngblip"
            : kind == QLatin1String("jpeg")            ? "\\jpegblip"
            : kind == QLatin1String("emf")             ? "\\emfblip"
                                                        : "\\wmetafile"
                + QByteArray::number(std::max(1, kept.value(QStringLiteral("mode")).toInt()));
        m_body.append("{\\pict" + blip + "\\picw" + QByteArray::number(kept.value(QStringLiteral("picw")).toInt())
                      + "\\pich" + QByteArray::number(kept.value(QStringLiteral("pich")).toInt()) + goal);
        AppendHex(m_body, kept.value(QStringLiteral("data")).toByteArray());
        m_body.append("}");
        return;
    }
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_body.append("{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
                  + QByteArray::number(image.height()) + goal);
    AppendHex(m_body, png);
    m_body.append("}");
}

} // namespace

QByteArray WriteRtf(const QTextDocument &document)
{
    return RtfWriter(document).Write();
}

QByteArray PlainTextToRtf(const QString &text, const QString &fontFamily, double pointSize)
{
    QTextDocument document;
    QFont font(fontFamily);
    font.setPointSizeF(pointSize);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    QTextCharFormat cf;
    cf.setFontFamilies({fontFamily});
    cf.setFontPointSize(pointSize);
    cursor.setBlockCharFormat(cf);
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), cf);
        cursor.insertText(lines.at(i), cf);
    }
    return WriteRtf(document);
}
