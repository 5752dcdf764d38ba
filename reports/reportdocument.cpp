#include "reports/reportdocument.h"
#include "common/messages.h"

#include "common/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double kPixelsPerInch = 96.0;

// The tables' rules: the width of a cell's own and of the table's, pixels.
constexpr double kTableRule = 1;
QColor TableRuleColour()
{
    return QColor(96, 96, 96);
}

// The page (from 0) that height `y` lies on, pages of `pageHeight` pixels.
int PageIndexAt(double y, double pageHeight)
{
    return int(std::floor(y / pageHeight));
}

double Px(double twips)
{
    return twips / kTwipsPerPixel;
}

// The document is laid out on a device of exactly 96 dots per inch, so point
// sizes and twips agree on every screen.
QPaintDevice *LayoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(kPixelsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

Qt::Alignment AlignmentOf(int code)
{
    switch (code) {
    case ReportAlign::Centre:
        return Qt::AlignHCenter;
    case ReportAlign::Right:
    case ReportAlign::RightToo:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

quint64 CellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

double ParseWidth(QString text)
{
    text = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && v > 0 && v < 1e6 ? v : 1440;
}


// The width of the widest word of `text` in `metrics`, pixels.
double WidestWord(const QString &text, const QFontMetricsF &metrics)
{
    double widest = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace() || text.at(i) == QChar::ObjectReplacementCharacter;
        if (!space && start < 0)
            start = i;
        if (space && start >= 0) {
            widest = std::max(widest, metrics.horizontalAdvance(text.mid(start, i - start)));
            start = -1;
        }
    }
    return widest;
}

// A date, a time or a number: a line of text each of whose words holds a
// digit, or is a time's AM or PM marker ("19-Dec-2026 10:35:12 AM", "0.078").
bool IsDateOrNumber(QStringView line)
{
    const QLocale locale;
    bool digit = false;
    for (const QStringView word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); })) {
            digit = true;
            continue;
        }
        if (word.compare(QLatin1String("AM"), Qt::CaseInsensitive) != 0
            && word.compare(QLatin1String("PM"), Qt::CaseInsensitive) != 0
            && word.compare(locale.amText(), Qt::CaseInsensitive) != 0
            && word.compare(locale.pmText(), Qt::CaseInsensitive) != 0)
            return false;
    }
    return digit;
}

// The width the lines of `text` need in `metrics` (pixels): a line that is a
// date or a number whole, on one line; of other lines the widest word.
double LeastTextWidth(const QString &text, const QFontMetricsF &metrics)
{
    double least = WidestWord(text, metrics);
    static const QRegularExpression breaks(QStringLiteral("[\\n\\r\\x{2028}\\x{2029}]"));
    for (const QString &line : text.split(breaks, Qt::SkipEmptyParts)) {
        const QString trimmed = line.simplified();
        if (IsDateOrNumber(trimmed))
            least = std::max(least, metrics.horizontalAdvance(trimmed));
    }
    return least;
}

// Per column of `table`, the width its widest word needs (pixels, its cell
// padding included); cells spanning columns count for none.
std::vector<double> WordRoom(QTextTable *table)
{
    std::vector<double> room(static_cast<size_t>(std::max(0, table->columns())), 0.0);
    const double padding = 2 * std::max(0.0, table->format().cellPadding());
    QFont lastFont;
    std::optional<QFontMetricsF> metrics;
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c || cell.columnSpan() != 1)
                continue;
            for (QTextBlock b = table->document()->findBlock(cell.firstPosition());
                 b.isValid() && b.position() <= cell.lastPosition(); b = b.next())
                for (auto f = b.begin(); !f.atEnd(); ++f) {
                    const QTextFragment fragment = f.fragment();
                    const QFont font = fragment.charFormat().font();
                    if (!metrics || font != lastFont) {
                        metrics.emplace(font, LayoutDevice());
                        lastFont = font;
                    }
                    room[size_t(c)] = std::max(room[size_t(c)], LeastTextWidth(fragment.text(), *metrics) + padding);
                }
        }
    return room;
}

// Fits the fixed column widths of `tf` to `room` pixels, the table's indent
// and rules included: no column narrower than `words` (the room of its widest
// word, when given), the others narrowed in proportion to what they have
// beyond it. A table that fits keeps its width, though a column too narrow
// for its word takes from the others. When the words cannot all fit, every
// column gets its share of the room in proportion to its word. False when
// nothing changes (or the widths are not all fixed).
bool FitColumnWidths(QTextTableFormat &tf, double room, const std::vector<double> &words = {})
{
    QList<QTextLength> widths = tf.columnWidthConstraints();
    const int n = static_cast<int>(widths.size());
    if (n == 0 || room <= 0)
        return false;
    double fixed = 0, total = tf.leftMargin() + tf.rightMargin();
    std::vector<double> w(static_cast<size_t>(n), 0.0), least(static_cast<size_t>(n), 1.0);
    bool tooNarrow = false;
    for (int i = 0; i < n; ++i) {
        if (widths[i].type() != QTextLength::FixedLength)
            return false;
        w[size_t(i)] = widths[i].rawValue();
        fixed += w[size_t(i)];
        total += w[size_t(i)] + TableColumnExtra(tf, i, n);
        if (size_t(i) < words.size())
            least[size_t(i)] = std::max(1.0, std::ceil(words[size_t(i)]) + 1);
        tooNarrow = tooNarrow || w[size_t(i)] < least[size_t(i)];
    }
    if ((total <= room + 0.01 && !tooNarrow) || fixed <= 0)
        return false;
    const double target = std::min(fixed, std::max(1.0 * n, room - (total - fixed)));
    double sum = 0, slack = 0, leastSum = 0;
    for (int i = 0; i < n; ++i) {
        w[size_t(i)] = std::max(w[size_t(i)], least[size_t(i)]);
        sum += w[size_t(i)];
        slack += w[size_t(i)] - least[size_t(i)];
        leastSum += least[size_t(i)];
    }
    const double excess = sum - target;
    for (int i = 0; i < n; ++i) {
        double &v = w[size_t(i)];
        if (excess <= 0)
            continue;
        if (slack >= excess)
            v -= (v - least[size_t(i)]) * excess / slack;
        else
            v = least[size_t(i)] * target / leastSum;
    }
    for (int i = 0; i < n; ++i)
        widths[i] = QTextLength(QTextLength::FixedLength, std::max(1.0, w[size_t(i)]));
    tf.setColumnWidthConstraints(widths);
    return true;
}

// A table's new format lays the document out again from the table to its
// end: a table is narrowed only when it needs it.
void FitColumns(QTextTable *table, double room)
{
    QTextTableFormat tf = table->format();
    if (FitColumnWidths(tf, room, WordRoom(table)))
        table->setFormat(tf);
}

bool HoldsPicture(const QTextBlock &block)
{
    return block.text().contains(QChar::ObjectReplacementCharacter);
}

bool IsEmptyLine(const QTextBlock &block)
{
    return block.text().trimmed().isEmpty() && !HoldsPicture(block);
}

// Splits each paragraph of the blocks from `from` up to `end` (the end of
// the document when not valid) that a page end divides into two paragraphs
// at the first line on the next page, laid out on pages of `pageHeight`
// pixels. The layout paints a paragraph whole wherever a part of it shows:
// its line above a page top would be printed again there, in the text of the
// page although clipped. The second part goes on as the first would have: no
// space or first-line indent before it, none after the first. The cuts are
// made in one edit, which lays out again what follows the first of them.
void SplitParagraphsAtPageEnds(QTextDocument &doc, double pageHeight, const QTextBlock &from, const QTextBlock &end)
{
    QAbstractTextDocumentLayout &layout = *doc.documentLayout();
    const auto pageOf = [pageHeight](double y) { return PageIndexAt(y, pageHeight); };
    std::vector<int> cuts; // positions of the first character on the next page
    for (QTextBlock b = from; b.isValid() && b != end; b = b.next()) {
        const QTextLayout *lines = b.layout();
        if (lines == nullptr || lines->lineCount() < 2)
            continue;
        const double top = layout.blockBoundingRect(b).top();
        int page = pageOf(top + lines->lineAt(0).y() + 0.5);
        for (int i = 1; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int linePage = pageOf(top + line.y() + 0.5);
            if (linePage != page && line.textStart() > 0)
                cuts.push_back(b.position() + line.textStart());
            page = linePage;
        }
    }
    if (cuts.empty())
        return;
    QTextCursor c(&doc);
    c.beginEditBlock();
    for (auto it = cuts.rbegin(); it != cuts.rend(); ++it) {
        c.setPosition(*it);
        QTextBlockFormat rest = c.blockFormat();
        rest.setTopMargin(0);
        rest.setTextIndent(0);
        rest.clearProperty(QTextFormat::PageBreakPolicy);
        c.insertBlock(rest, c.blockCharFormat());
        QTextCursor before(c.block().previous());
        QTextBlockFormat kept = before.blockFormat();
        kept.setBottomMargin(0);
        before.setBlockFormat(kept);
    }
    c.endEditBlock();
}

// Keeps report content together across page ends, laid out on pages of
// `pageHeight` pixels:
// - a table's lead (the paragraphs between the content before it and the
//   table: its heading) stays with the header and first rows of the table,
//   and a small table with its lead and trailer (the lines right below it, such
//   as a speed line) moves to the next page whole;
// - a body row that a page end would cut moves whole below the header repeated
//   on the next page, unless it is taller than a page.
// The fixes run top to bottom: each moves only what follows it. The content is
// copied into the settler's own (empty) document a few tables at a time, and
// the tables of a copied batch are settled before the next batch comes: a fix
// then lays out again only the rest of its batch, not the rest of the
// document, and a copied batch is laid out once, below what is settled
// already. (A fix depends only on the content between the tables before and
// after its own, so the tables of a batch settle as they would one by one.)
class PageSettler
{
public:
    // A batch: tables with their runs up to about two pages of report text.
    static constexpr int kBatchCharacters = 2000;

    // `doc` is empty and has no page size yet; its pages are `pageSize`.
    PageSettler(QTextDocument &doc, QSizeF pageSize)
        : m_doc(doc), m_layout(*doc.documentLayout()), m_size(pageSize), m_page(pageSize.height())
    {
    }

    // Copies the top-level content of `source` in order: the paragraphs
    // before the first table as one fragment, then batches of tables, each
    // with the paragraphs below it, as one fragment a batch. Each copy lays
    // out again the content from the layout's nearest mark above it (about
    // two pages back) to the end: a batch of a few tables pays that once.
    void Grow(QTextDocument &source)
    {
        m_doc.setPageSize(QSizeF(0, 0));
        // The top-level tables of `source` and the last paragraph of the
        // run below each (or of the run before the first table).
        std::vector<QTextTable *> tables;
        std::vector<QTextBlock> runEnds;
        QTextBlock firstBlock, lastBlock;
        for (auto it = source.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (auto *t = qobject_cast<QTextTable *>(it.currentFrame())) {
                runEnds.push_back(lastBlock);
                tables.push_back(t);
                lastBlock = QTextBlock();
            } else if (it.currentFrame() == nullptr) {
                if (!firstBlock.isValid())
                    firstBlock = it.currentBlock();
                lastBlock = it.currentBlock();
            }
        }
        runEnds.push_back(lastBlock);
        if (!firstBlock.isValid())
            return;

        // The paragraphs before the first table.
        QTextBlock head = m_doc.lastBlock();
        const QTextBlock firstRunEnd = runEnds.front();
        if (firstRunEnd.isValid()) {
            const int to = firstRunEnd.position() + firstRunEnd.length() - 1;
            if (to > firstBlock.position())
                Append(source, firstBlock.position(), to);
            // The document's own first paragraph takes the formats of the
            // source's first one.
            QTextCursor c(head);
            if (c.blockFormat() != firstBlock.blockFormat())
                c.setBlockFormat(firstBlock.blockFormat());
            if (c.blockCharFormat() != firstBlock.charFormat())
                c.setBlockCharFormat(firstBlock.charFormat());
        }
        // The first run is laid out at once, as a whole document is; what
        // follows is laid out as it is appended.
        m_doc.setPageSize(m_size);
        m_layout.pageCount();
        TakeNewItems();

        size_t next = 0;
        while (next < tables.size()) {
            // A batch: tables with their runs until about two pages of text,
            // or up to the first table that looks to move to the next page:
            // a move lays out again what follows it in the batch, and the
            // move of the batch's last table is made in one edit with the
            // next batch's copy (see Settle), which lays out the two once.
            const int from = tables[next]->firstPosition() - 1;
            size_t last = next;
            int to = 0;
            double y = EndY();
            if (m_deferred.table) {
                // The put-off move shifts what follows the table's lead to
                // the next page top.
                const double top = m_deferred.lead.isValid() ? Rect(m_deferred.lead).top()
                                                             : m_layout.frameBoundingRect(m_deferred.table).top();
                y += (PageOf(top) + 1) * m_page - top;
            }
            // The guess ends batches while it is right at least one time in
            // three: a wrong one costs a copy more, a right one saves about
            // two.
            const bool guess = m_guessMisses < 4 || 2 * m_guessHits >= m_guessMisses;
            bool guessed = false;
            for (;;) {
                const QTextBlock end = runEnds[last + 1];
                to = end.isValid() ? end.position() + end.length() - 1 : tables[last]->lastPosition() + 1;
                if (last + 1 >= tables.size() || to - from >= kBatchCharacters)
                    break;
                if (LooksToMove(source, tables[last], runEnds[last], end, y) && guess) {
                    guessed = true;
                    break;
                }
                ++last;
            }
            Append(source, from, to);
            const size_t firstNew = m_items.size();
            TakeNewItems();
            if (m_deferred.table) {
                const Deferred d = std::exchange(m_deferred, Deferred());
                KeepRowsWhole(d.table);
            }
            for (size_t i = firstNew; i < m_items.size(); ++i)
                if (m_items[i].table)
                    Settle(int(i), last + 1 < tables.size());
            Learn(firstNew);
            SplitSettled();
            if (guessed)
                ++(m_deferred.table ? m_guessHits : m_guessMisses);
            next = last + 1;
        }
        if (m_deferred.table) {
            const Deferred d = std::exchange(m_deferred, Deferred());
            ApplyBreak(d.lead, d.table);
            KeepRowsWhole(d.table);
        }
        SplitParagraphsAtPageEnds(m_doc, m_page, m_unsplit.isValid() ? m_unsplit : m_doc.begin(), QTextBlock());
    }

private:
    // Splits the paragraphs that page ends divide in the content no later
    // fix moves: up to the end of the last table but one (what follows it may
    // still lead the last table or the tables to come). Each split lays out
    // again only from its place to the end, a few pages, where splitting the
    // whole document at the end would lay it all out again.
    void SplitSettled()
    {
        QTextTable *settled = nullptr;
        bool last = true;
        for (auto it = m_items.rbegin(); it != m_items.rend() && settled == nullptr; ++it)
            if (it->table && !std::exchange(last, false))
                settled = it->table;
        if (settled == nullptr)
            return;
        const QTextBlock end = m_doc.findBlock(settled->lastPosition() + 1);
        if (m_unsplit.isValid() && m_unsplit.position() >= end.position())
            return;
        SplitParagraphsAtPageEnds(m_doc, m_page, m_unsplit.isValid() ? m_unsplit : m_doc.begin(), end);
        m_unsplit = end;
    }

    struct Item
    {
        QTextBlock block;
        QTextTable *table = nullptr;
    };

    // Copies [from, to) of `source` to the end, in one edit with the move
    // put off by the last settled table.
    void Append(QTextDocument &source, int from, int to)
    {
        QTextCursor selection(&source);
        selection.setPosition(from);
        selection.setPosition(to, QTextCursor::KeepAnchor);
        const QTextDocumentFragment fragment(selection);
        QTextCursor end(&m_doc);
        end.beginEditBlock();
        if (m_deferred.table)
            ApplyBreak(m_deferred.lead, m_deferred.table);
        end.movePosition(QTextCursor::End);
        end.insertFragment(fragment);
        end.endEditBlock();
    }

    // The bottom of the content laid out so far (an empty paragraph right
    // below a table takes no room).
    double EndY() const
    {
        double y = 0;
        for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
            if (it->table)
                return std::max(y, m_layout.frameBoundingRect(it->table).bottom());
            if (y == 0)
                y = Rect(it->block).bottom();
        }
        return y;
    }

    // A guess of the height of a paragraph of `source` on the page from the
    // heights of those laid out so far.
    double GuessHeight(const QTextBlock &b) const
    {
        double picture = 0;
        if (HoldsPicture(b))
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
                    picture = std::max(picture, f.toImageFormat().height());
        return std::max(picture, GuessedLines(b) * m_lineHeight);
    }

    // `y` moved to the next page top by a page break before `b`.
    double GuessBreak(const QTextBlock &b, double y) const
    {
        if ((b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && !AtPageTop(y))
            return (PageOf(y) + 1) * m_page;
        return y;
    }

    static double GuessedLines(const QTextBlock &b)
    {
        return 1 + b.text().count(QChar::LineSeparator) + b.length() / 100;
    }

    // Whether `table` of `source` looks to move to the next page (a guess:
    // it only chooses where a batch ends), its lead in the run ending in
    // `leadEnd`, its trailer in the run ending in `runEnd`; `y` is the
    // guessed bottom of the run before the table and becomes the guessed
    // bottom of the run after it.
    bool LooksToMove(QTextDocument &source, QTextTable *table, const QTextBlock &leadEnd,
                     const QTextBlock &runEnd, double &y) const
    {
        // The lead as Settle walks it: up from the table to the content
        // before it, its top at the topmost paragraph that is not empty.
        double lead = 0, walked = 0;
        for (QTextBlock b = leadEnd; b.isValid() && !QTextCursor(b).currentTable(); b = b.previous()) {
            if (HoldsPicture(b))
                break;
            const QTextBlock above = b.previous();
            const bool afterTable = above.isValid() && QTextCursor(above).currentTable();
            if (afterTable && !IsEmptyLine(b))
                break;
            walked += GuessHeight(b);
            if (walked > m_page / 4)
                break;
            if (!IsEmptyLine(b))
                lead = walked;
            if ((b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) || afterTable)
                break;
        }
        double top = y - lead;
        if ((table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && !AtPageTop(y))
            y = top = (PageOf(y) + 1) * m_page;
        // A row is at least as high as its paragraphs' least line height.
        double rowHeight = m_rowHeight;
        if (const QTextTableCell cell = table->cellAt(0, 0); cell.isValid()) {
            const QTextBlockFormat bf = source.findBlock(cell.firstPosition()).blockFormat();
            if (bf.lineHeightType() == QTextBlockFormat::MinimumHeight)
                rowHeight = std::max(rowHeight, bf.lineHeight() + m_rowHeight - m_lineHeight);
        }
        const double tableHeight = table->rows() * rowHeight;
        double trailer = 0, bottom = y + tableHeight;
        y = bottom;
        bool inTrailer = true;
        for (QTextBlock b = source.findBlock(table->lastPosition() + 1); runEnd.isValid() && b.isValid();
             b = b.next()) {
            if (inTrailer
                && (IsEmptyLine(b) || HoldsPicture(b)
                    || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)))
                inTrailer = false;
            y = GuessBreak(b, y) + GuessHeight(b);
            if (inTrailer)
                trailer += GuessHeight(b);
            if (b == runEnd)
                break;
        }
        bottom += trailer;
        if (AtPageTop(top))
            return false;
        if (bottom - top <= m_page / 2)
            return PageOf(top) != PageOf(bottom - 0.5);
        return PageOf(top) != PageOf(top + lead + 3 * rowHeight);
    }

    // Learns the guessed heights from the items from `first` on.
    void Learn(size_t first)
    {
        for (size_t i = first; i < m_items.size(); ++i) {
            const Item &item = m_items[i];
            if (item.table) {
                const QRectF r = m_layout.frameBoundingRect(item.table);
                const QTextTableCell cell = item.table->cellAt(0, 0);
                const bool ordinary = cell.isValid()
                    && m_doc.findBlock(cell.firstPosition()).blockFormat().lineHeightType()
                        != QTextBlockFormat::MinimumHeight;
                if (ordinary && item.table->rows() > 0 && PageOf(r.top()) == PageOf(r.bottom() - 0.5)) {
                    m_rowSum += r.height();
                    m_rowCount += item.table->rows();
                }
            } else if (!IsEmptyLine(item.block) && !HoldsPicture(item.block)) {
                const QRectF r = Rect(item.block);
                if (PageOf(r.top()) == PageOf(r.bottom() - 0.5)) {
                    m_lineSum += r.height() / GuessedLines(item.block);
                    ++m_lineCount;
                }
            }
        }
        if (m_rowCount > 0)
            m_rowHeight = m_rowSum / m_rowCount;
        if (m_lineCount > 0)
            m_lineHeight = m_lineSum / m_lineCount;
    }

    // Adds the top-level items of the document that follow those taken
    // (the document always ends with a paragraph, the last item taken).
    void TakeNewItems()
    {
        QTextFrame *root = m_doc.rootFrame();
        QTextBlock b = m_items.empty() ? m_doc.begin() : m_items.back().block.next();
        while (b.isValid()) {
            QTextFrame *frame = QTextCursor(b).currentFrame();
            if (frame == nullptr || frame == root) {
                m_items.push_back({b, nullptr});
                b = b.next();
                continue;
            }
            while (frame->parentFrame() != nullptr && frame->parentFrame() != root)
                frame = frame->parentFrame();
            if (auto *table = qobject_cast<QTextTable *>(frame))
                m_items.push_back({QTextBlock(), table});
            b = m_doc.findBlock(frame->lastPosition() + 1);
        }
    }

    bool IsTable(int i) const { return i >= 0 && i < int(m_items.size()) && m_items[size_t(i)].table; }

    // Settles the table of item `i`, its lead above it and its trailer below.
    // The move of a small table that ends the content so far is put off to
    // the next copy when `more` is to come.
    void Settle(int i, bool more)
    {
        QTextTable *table = m_items[size_t(i)].table;
        // The lead, walking back from the table.
        QTextBlock leadFirst;
        double leadHeight = 0;
        for (int j = i - 1; j >= 0 && !IsTable(j); --j) {
            const QTextBlock b = m_items[size_t(j)].block;
            if (HoldsPicture(b))
                break;
            const bool trailerOfPrevious = IsTable(j - 1) && !IsEmptyLine(b);
            if (trailerOfPrevious)
                break;
            leadHeight += Rect(b).height();
            if (leadHeight > m_page / 4)
                break;
            if (!IsEmptyLine(b))
                leadFirst = b;
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                break;
            if (IsTable(j - 1))
                break;
        }
        // The trailer: the lines right below the table, up to an empty one.
        QTextBlock trailerLast;
        double trailerHeight = 0;
        for (int j = i + 1; j < int(m_items.size()) && !IsTable(j); ++j) {
            const QTextBlock b = m_items[size_t(j)].block;
            if (IsEmptyLine(b) || HoldsPicture(b)
                || (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
                break;
            trailerHeight += Rect(b).height();
            if (trailerHeight > m_page / 4)
                break;
            trailerLast = b;
        }
        const Move move = KeepWithLead(table, leadFirst, trailerLast);
        if (move != Move::None && BreakWanted(leadFirst, table)) {
            // A table moved whole fits on its new page: no row of it is
            // kept whole below, and the next copy may come in the same edit.
            bool putOff = more && move == Move::Whole;
            for (size_t j = size_t(i) + 1; putOff && j < m_items.size(); ++j)
                putOff = !m_items[j].table;
            if (putOff) {
                m_deferred = {leadFirst, table};
                return;
            }
            ApplyBreak(leadFirst, table);
        }
        KeepRowsWhole(table);
    }

    QRectF Rect(const QTextBlock &block) const { return m_layout.blockBoundingRect(block); }
    int PageOf(double y) const { return PageIndexAt(y, m_page); }
    bool AtPageTop(double y) const { return y - PageOf(y) * m_page < 1.0; }

    // Top and bottom of the cells that begin in row `r` (spanning cells count
    // for the top only).
    std::pair<double, double> RowExtent(QTextTable *table, int r) const
    {
        double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c)
                continue;
            top = std::min(top, Rect(m_doc.findBlock(cell.firstPosition())).top());
            if (cell.rowSpan() == 1)
                bottom = std::max(bottom, Rect(m_doc.findBlock(cell.lastPosition())).bottom());
        }
        if (bottom < top)
            bottom = top;
        return {top, bottom};
    }

    // Whether a break before `block` (or `table` when it has no lead) would
    // move anything: it is not at a page top already.
    bool BreakWanted(const QTextBlock &block, QTextTable *table) const
    {
        return !AtPageTop(block.isValid() ? Rect(block).top() : m_layout.frameBoundingRect(table).top());
    }

    void ApplyBreak(const QTextBlock &block, QTextTable *table)
    {
        if (block.isValid()) {
            QTextCursor c(block);
            QTextBlockFormat bf = c.blockFormat();
            bf.setPageBreakPolicy(bf.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
            c.setBlockFormat(bf);
            return;
        }
        QTextTableFormat tf = table->format();
        tf.setPageBreakPolicy(tf.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(tf);
    }

    // How the table with its lead and trailer wants to begin on the next
    // page: not at all, whole (it takes half a page at most) or with its
    // head (its lead, header and first rows).
    enum class Move { None, Whole, Head };

    Move KeepWithLead(QTextTable *table, const QTextBlock &leadFirst, const QTextBlock &trailerLast) const
    {
        const QRectF frame = m_layout.frameBoundingRect(table);
        const double top = leadFirst.isValid() ? Rect(leadFirst).top() : frame.top();
        const double bottom = trailerLast.isValid() ? Rect(trailerLast).bottom() : frame.bottom();
        if (AtPageTop(top))
            return Move::None;
        if (bottom - top <= m_page / 2)
            return PageOf(top) != PageOf(bottom - 0.5) ? Move::Whole : Move::None;
        const int headerRows = std::min(table->format().headerRowCount(), table->rows());
        const int lastKept = std::min(table->rows() - 1, headerRows + 1);
        if (lastKept < 0)
            return Move::None;
        const double keptBottom = RowExtent(table, lastKept).second;
        return PageOf(top) != PageOf(keptBottom - 0.5) ? Move::Head : Move::None;
    }

    void KeepRowsWhole(QTextTable *table)
    {
        const int headerRows = std::min(table->format().headerRowCount(), table->rows());
        double headerHeight = 0;
        if (headerRows > 0)
            headerHeight = RowExtent(table, headerRows - 1).second - RowExtent(table, 0).first;
        for (int r = headerRows + 1; r < table->rows(); ++r) {
            auto [top, bottom] = RowExtent(table, r);
            if (PageOf(top) == PageOf(bottom - 0.5) || bottom - top > m_page - headerHeight - 12)
                continue;
            // Lengthen the row above to the page end: the layout then starts
            // this row on the next page. The row's cells change in one edit:
            // the layout lays the document out again from there to its end
            // once for the row, not once a cell.
            const int page = PageOf(top);
            for (int attempt = 0; attempt < 4 && PageOf(top) == page; ++attempt) {
                const double push = (page + 1) * m_page - top + 1.0 + attempt;
                QTextCursor edit(&m_doc);
                edit.beginEditBlock();
                for (int c = 0; c < table->columns(); ++c) {
                    QTextTableCell cell = table->cellAt(r - 1, c);
                    if (!cell.isValid() || cell.row() != r - 1 || cell.column() != c || cell.rowSpan() != 1)
                        continue;
                    QTextTableCellFormat cf = cell.format().toTableCellFormat();
                    const double padding = cf.hasProperty(QTextFormat::TableCellBottomPadding)
                        ? cf.bottomPadding()
                        : table->format().cellPadding();
                    cf.setBottomPadding(padding + push);
                    cell.setFormat(cf);
                }
                edit.endEditBlock();
                top = RowExtent(table, r).first;
            }
        }
    }

    QTextDocument &m_doc;
    QAbstractTextDocumentLayout &m_layout;
    QSizeF m_size;
    double m_page;
    std::vector<Item> m_items;
    // A table's move put off to the next copy.
    struct Deferred
    {
        QTextBlock lead;
        QTextTable *table = nullptr;
    } m_deferred;
    // Guessed heights of a table row and of a line of text, learned.
    double m_rowHeight = 20, m_lineHeight = 17;
    double m_rowSum = 0, m_lineSum = 0;
    int m_rowCount = 0, m_lineCount = 0;
    int m_guessHits = 0, m_guessMisses = 0;
    // The first block not yet looked at for page ends that divide it.
    QTextBlock m_unsplit;
};

// The bottom of `block` as laid out, pixels: its last line at the height
// the layout gave it (a minimum line height included, which the block's
// bounding rectangle leaves out).
double LaidOutBottom(QAbstractTextDocumentLayout &layout, const QTextBlock &block)
{
    const QRectF rect = layout.blockBoundingRect(block);
    const QTextLayout *lines = block.layout();
    if (lines == nullptr || lines->lineCount() == 0)
        return rect.bottom();
    const QTextBlockFormat format = block.blockFormat();
    const double least = format.lineHeightType() == QTextBlockFormat::MinimumHeight ? format.lineHeight() : 0;
    const QTextLine last = lines->lineAt(lines->lineCount() - 1);
    return std::max(rect.bottom(),
                    rect.top() + last.y() - lines->lineAt(0).y() + std::max(last.height(), least));
}

// The lengthened rows of the tables of `doc` on pages of `pageHeight`
// pixels. The rows are painted at their own height: their blank parts white.
std::vector<LengthenedRow> LengthenedRowEnds(const QTextDocument &doc, double pageHeight)
{
    std::vector<LengthenedRow> ends;
    QAbstractTextDocumentLayout &layout = *doc.documentLayout();
    const auto pageOf = [pageHeight](double y) { return PageIndexAt(y, pageHeight); };
    for (auto it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
        auto *table = qobject_cast<QTextTable *>(it.currentFrame());
        if (table == nullptr)
            continue;
        const QRectF frame = layout.frameBoundingRect(table);
        if (pageOf(frame.top()) == pageOf(frame.bottom() - 0.5))
            continue;
        const QTextTableFormat tf = table->format();
        const double padding = std::max(0.0, tf.cellPadding());
        const double rule = std::max(0.0, tf.border());
        const int first = std::min(tf.headerRowCount(), table->rows());
        double rowTop = 0, rowBottom = 0, rowLeft = 0, rowRight = 0;
        bool known = false; // the row above has a cell of its own
        for (int r = first; r < table->rows(); ++r) {
            double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
            double left = std::numeric_limits<double>::max(), right = std::numeric_limits<double>::lowest();
            bool own = false;
            // A row's top is that of the cells that begin in it; its bottom
            // the lowest text of every cell over it, merged cells from rows
            // above included (their text may reach into this row).
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                if (!cell.isValid() || cell.column() != c)
                    continue;
                const QRectF firstBlock = layout.blockBoundingRect(doc.findBlock(cell.firstPosition()));
                left = std::min(left, firstBlock.left());
                right = std::max(right, firstBlock.right());
                bottom = std::max(bottom, LaidOutBottom(layout, doc.findBlock(cell.lastPosition())));
                if (cell.row() == r) {
                    top = std::min(top, firstBlock.top());
                    own = true;
                }
            }
            if (!own) {
                known = false;
                continue;
            }
            if (bottom < top)
                bottom = top;
            // The row above ends on an earlier page than this row begins.
            if (r > first && known && pageOf(rowTop) == pageOf(rowBottom - 0.5)
                && pageOf(top) > pageOf(rowBottom - 0.5)) {
                const double from = rowBottom + padding;
                const double to = (pageOf(rowBottom - 0.5) + 1) * pageHeight;
                // The outer rules lie outside the rectangle the layout gives
                // for the table's frame (by its margin, padding and rule); a
                // few pixels more take them whatever the rounding.
                const double outside = 4 * rule + std::max(0.0, tf.padding()) + 4;
                if (to > from)
                    ends.push_back({QRectF(QPointF(frame.left() - tf.leftMargin() - outside, from),
                                           QPointF(frame.right() + tf.rightMargin() + outside, to)),
                                    QRectF(QPointF(rowLeft - padding - rule, from),
                                           QPointF(rowRight + padding + rule, from + 2 * rule))});
            }
            rowTop = top;
            rowBottom = bottom;
            rowLeft = left;
            rowRight = right;
            known = true;
        }
    }
    return ends;
}

} // namespace

ReportDocument::ReportDocument()
{
    StartDoc();
    m_started = false;
    m_open = false;
}

ReportDocument::~ReportDocument() = default;

void ReportDocument::SetPageSize(const QPageSize &size)
{
    if (size.isValid())
        m_pageSize = size;
}

void ReportDocument::SetMargins(double left, double top, double right, double bottom)
{
    const double v[4] = {left, top, right, bottom};
    for (int i = 0; i < 4; ++i)
        m_margins[i] = std::isfinite(v[i]) ? std::clamp(v[i], 0.0, 7200.0) : 1440.0;
}

double ReportDocument::PrintableWidth() const
{
    return PageTwips().width() - m_margins[0] - m_margins[2];
}

void ReportDocument::SetExportFile(const QString &path, int format)
{
    m_exportFile = path;
    m_exportFormat = format;
}

void ReportDocument::SetTitleFont(const QString &name, double points, const QColor &colour)
{
    m_titleFont = name;
    m_titlePoints = points > 0 ? points : 8;
    m_titleColour = colour;
}

void ReportDocument::StartDoc()
{
    m_doc = std::make_unique<QTextDocument>();
    m_doc->documentLayout()->setPaintDevice(LayoutDevice());
    m_doc->setDocumentMargin(0);
    QFont font(m_font);
    font.setPointSizeF(m_points);
    m_doc->setDefaultFont(font);
    m_doc->setUndoRedoEnabled(false);
    // No page size while the report is made: the layout then leaves the
    // content alone until the pages are asked for. (A new document's size is
    // undefined, not empty, and its layout would lay out each paragraph and
    // table as it comes; the page size set at the end lays it all out anew.)
    m_doc->setPageSize(QSizeF(0, 0));
    m_open = true;
    m_started = true;
    m_exportRtf.clear();
    m_writtenFile.clear();
    m_lengthenedFor = QSizeF();
    m_reuseBlock = true;
    m_table.reset();
    m_title.clear();
    m_decoration = 0;
}

WriteOutcome ReportDocument::EndDoc()
{
    if (m_table)
        EndTable();
    m_open = false;
    FitTables();
    // The export keeps the producer's own page breaks: a word processor
    // lays out its pages itself.
    m_exportRtf = WriteRtf(*m_doc);
    SettlePages();
    if (m_exportFile.isEmpty())
        return WriteOutcome::Written();
    QSaveFile file(m_exportFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_exportRtf) < 0 || !file.commit())
        return WriteOutcome::Failed(
            GetMessageText(QStringLiteral("The report could not be saved as %1: %2"), 14387).arg(m_exportFile, file.errorString()));
    m_writtenFile = m_exportFile;
    return WriteOutcome::Written();
}

void ReportDocument::Discard()
{
    StartDoc();
    m_open = false;
    m_started = false;
}

QTextCharFormat ReportDocument::CharFormat() const
{
    QTextCharFormat cf;
    cf.setFontFamilies({m_font});
    cf.setFontPointSize(m_points > 0 ? m_points : 10);
    cf.setFontWeight(m_bold ? QFont::Bold : QFont::Normal);
    cf.setFontItalic(m_italic);
    cf.setForeground(m_colour);
    return cf;
}

QTextBlockFormat ReportDocument::BlockFormat() const
{
    QTextBlockFormat bf;
    bf.setAlignment(AlignmentOf(m_align));
    bf.setLeftMargin(Px(m_indent));
    return bf;
}

QTextCursor ReportDocument::AppendBlock()
{
    QTextCursor c(m_doc.get());
    c.movePosition(QTextCursor::End);
    if (m_reuseBlock) {
        m_reuseBlock = false;
        // A page break asked for before this block stays with it.
        QTextBlockFormat bf = BlockFormat();
        bf.setPageBreakPolicy(c.blockFormat().pageBreakPolicy());
        c.setBlockFormat(bf);
        c.setBlockCharFormat(CharFormat());
    } else {
        c.insertBlock(BlockFormat(), CharFormat());
    }
    return c;
}

void ReportDocument::Paragraph(const QString &text)
{
    if (text.isEmpty() && m_reuseBlock && FollowsTable()) {
        // The layout lays an empty paragraph right below a table over the
        // table's bottom: the paragraph after the table stays empty and the
        // empty line asked for comes below it, with a line of its own.
        m_reuseBlock = false;
    }
    QTextCursor c = AppendBlock();
    c.insertText(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator).remove(QLatin1Char('\r')),
                 CharFormat());
}

bool ReportDocument::FollowsTable() const
{
    const QTextBlock last = m_doc->lastBlock();
    return last.isValid() && last.length() <= 1
        && !(last.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) && last.previous().isValid()
        && QTextCursor(last.previous()).currentTable() != nullptr;
}

void ReportDocument::RichText(QByteArrayView rtf)
{
    QTextCursor c = AppendBlock();
    InsertRtf(c, rtf);
    m_reuseBlock = false;
    // A table at the end leaves its empty paragraph behind: the next content takes it.
    const QTextBlock previous = c.block().previous();
    m_reuseBlock = c.block().length() <= 1 && previous.isValid() && QTextCursor(previous).currentTable() != nullptr;
}

void ReportDocument::RichText(const QTextDocument &document)
{
    RichText(WriteRtf(document));
}

void ReportDocument::Picture(const QImage &image, QSizeF sizeTwips)
{
    if (image.isNull())
        return;
    QSizeF px;
    if (sizeTwips.isValid() && !sizeTwips.isEmpty()) {
        px = QSizeF(Px(sizeTwips.width()), Px(sizeTwips.height()));
    } else {
        const double dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : kPixelsPerInch;
        const double dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : kPixelsPerInch;
        px = QSizeF(image.width() * kPixelsPerInch / dpiX, image.height() * kPixelsPerInch / dpiY);
    }
    // Never wider than the printable area.
    const double room = Px(PrintableWidth() - m_indent);
    if (px.width() > room && room > 0)
        px *= room / px.width();
    const QString name = QStringLiteral("report-picture-%1").arg(++m_pictures);
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextCursor c = AppendBlock();
    QTextBlockFormat bf = c.blockFormat();
    bf.setAlignment(Qt::AlignLeft);
    c.setBlockFormat(bf);
    QTextImageFormat f;
    f.setName(name);
    f.setWidth(px.width());
    f.setHeight(px.height());
    c.insertImage(f);
}

void ReportDocument::NewPage()
{
    QTextCursor c = AppendBlock();
    QTextBlockFormat bf = c.blockFormat();
    bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.setBlockFormat(bf);
    m_reuseBlock = true;
}

QSizeF ReportDocument::PageTwips() const
{
    return m_pageSize.size(QPageSize::Millimeter) / 25.4 * 1440.0;
}

QSizeF ReportDocument::ContentSize() const
{
    const QSizeF page = PageTwips();
    // The layout counts in 1/64 pixel: a page height it can hold exactly puts
    // every page end where the painting expects it.
    const double height = std::floor(Px(page.height() - m_margins[1] - m_margins[3]) * 64.0) / 64.0;
    return QSizeF(Px(page.width() - m_margins[0] - m_margins[2]), height);
}

void ReportDocument::Layout() const
{
    const QSizeF content = ContentSize();
    if (m_doc->pageSize() != content)
        m_doc->setPageSize(content);
}

void ReportDocument::FitTables()
{
    const double room = ContentSize().width();
    for (auto it = m_doc->rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            FitColumns(t, room);
}

void ReportDocument::SettlePages()
{
    const QSizeF content = ContentSize();
    if (!(content.height() > 0)) {
        Layout();
        return;
    }
    // The pages are settled in a copy that grows at its end (see PageSettler):
    // the document as made is never laid out.
    auto settled = std::make_unique<QTextDocument>();
    settled->documentLayout()->setPaintDevice(LayoutDevice());
    settled->setUndoRedoEnabled(false);
    settled->setDefaultFont(m_doc->defaultFont());
    settled->setDocumentMargin(m_doc->documentMargin());
    settled->rootFrame()->setFrameFormat(m_doc->rootFrame()->frameFormat());
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (const QTextCharFormat f = it.fragment().charFormat(); f.isImageFormat())
                CopyPictureResources(*m_doc, *settled, f.toImageFormat().name());
    PageSettler(*settled, content).Grow(*m_doc);
    m_doc = std::move(settled);
    m_lengthenedFor = QSizeF();
}

double ReportDocument::CurrentY() const
{
    Layout();
    double height = m_doc->documentLayout()->documentSize().height();
    if (m_reuseBlock && m_doc->blockCount() > 0) {
        // The empty block waiting for content does not count.
        const QTextBlock last = m_doc->lastBlock();
        height = std::min(height, m_doc->documentLayout()->blockBoundingRect(last).top());
    }
    const double pageHeight = ContentSize().height();
    const double onPage = pageHeight > 0 ? std::fmod(std::max(0.0, height), pageHeight) : 0;
    return m_margins[1] + onPage * kTwipsPerPixel;
}

void ReportDocument::SetCurrentY(double twips)
{
    const double delta = twips - CurrentY();
    if (!(delta > 1))
        return;
    QTextCursor c = AppendBlock();
    QTextBlockFormat bf = c.blockFormat();
    bf.setLineHeight(Px(delta), QTextBlockFormat::FixedHeight);
    c.setBlockFormat(bf);
    QTextCharFormat tiny;
    tiny.setFontPointSize(1);
    c.setBlockCharFormat(tiny);
}

// ---------------------------------------------------------------- tables

void ReportDocument::StartTable()
{
    m_table.emplace();
}

void ReportDocument::AddTable(const QString &columnFormat, const QString &header, const QString &body,
                              const QColor &headerShade)
{
    if (!m_table)
        StartTable();
    Table &t = *m_table;
    t.widths.clear();
    t.centred.clear();
    for (const QString &entry : columnFormat.split(QLatin1Char('|'))) {
        QString e = entry.trimmed();
        const bool centred = e.startsWith(QLatin1Char('^'));
        if (centred || e.startsWith(QLatin1Char('<')) || e.startsWith(QLatin1Char('>')))
            e.remove(0, 1);
        t.widths.push_back(ParseWidth(e));
        t.centred.push_back(centred);
    }
    t.header = header.isEmpty() ? QStringList() : header.split(QLatin1Char('|'));
    t.body.clear();
    if (!body.isEmpty())
        for (const QString &row : body.split(QLatin1Char(';')))
            t.body.push_back(row.split(QLatin1Char('|')));
    t.headerShade = headerShade;
}

ReportDocument::CellProps &ReportDocument::Cell(int row, int column)
{
    if (!m_table)
        StartTable();
    if (row > 0 && row > static_cast<int>(m_table->body.size()) && row <= 100000)
        m_table->body.resize(row);
    return m_table->cells[CellKey(row, column)];
}

void ReportDocument::TableCell(int setting, const QVariant &value)
{
    if (!m_table)
        StartTable();
    if (setting == TableCellSetting::BodyRows)
        m_table->body.resize(std::clamp(value.toInt(), 0, 100000));
    else if (setting == TableCellSetting::RowHeight)
        m_table->rowHeight = std::clamp(value.toDouble(), 0.0, 14400.0);
}

void ReportDocument::TableCell(int setting, int row, const QVariant &value)
{
    TableCell(setting, row, 0, value);
}

void ReportDocument::TableCell(int setting, int row, int column, const QVariant &value)
{
    if (row < 0 || column < 0)
        return;
    CellProps &p = Cell(row, column);
    switch (setting) {
    case TableCellSetting::Text:
        p.text = value.toString();
        break;
    case TableCellSetting::Align:
        p.align = value.toInt();
        break;
    case TableCellSetting::FillColor:
        p.fill = value.canConvert<QColor>() && value.typeId() == QMetaType::QColor ? value.value<QColor>() : QColor();
        break;
    case TableCellSetting::TextColor:
        p.colour = value.value<QColor>();
        break;
    case TableCellSetting::Bold:
        p.bold = value.toBool();
        break;
    case TableCellSetting::Merge:
        p.merge = value.toBool();
        break;
    default:
        break;
    }
}

ReportDocument::CellProps ReportDocument::Resolved(const Table &table, int row, int column)
{
    CellProps out;
    for (const quint64 key : {CellKey(row, 0), CellKey(row, column)}) {
        const auto it = table.cells.constFind(key);
        if (it == table.cells.constEnd())
            continue;
        if (it->text && key != CellKey(row, 0))
            out.text = it->text;
        if (it->align)
            out.align = it->align;
        if (it->fill)
            out.fill = it->fill;
        if (it->colour)
            out.colour = it->colour;
        if (it->bold)
            out.bold = it->bold;
        if (it->merge)
            out.merge = it->merge;
    }
    return out;
}

void ReportDocument::EndTable()
{
    if (!m_table)
        return;
    const Table t = std::move(*m_table);
    m_table.reset();
    const int columns = std::max<int>(1, static_cast<int>(t.widths.size()));
    const bool hasHeader = !t.header.isEmpty();
    const int bodyRows = static_cast<int>(t.body.size());
    const int rows = bodyRows + (hasHeader ? 1 : 0);
    if (rows == 0)
        return;

    QTextCursor c = AppendBlock();
    // One edit block: the layout runs once for the whole table, not once a cell.
    c.beginEditBlock();
    QTextTableFormat tf;
    tf.setBorder(kTableRule);
    tf.setBorderBrush(TableRuleColour());
    tf.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tf.setCellSpacing(0);
    tf.setCellPadding(2);
    tf.setAlignment(Qt::AlignLeft);
    tf.setLeftMargin(Px(m_indent));
    tf.setHeaderRowCount(hasHeader ? 1 : 0);
    // A given width is the column's whole width on the page, its rules included.
    QList<QTextLength> widths;
    for (int col = 0; col < static_cast<int>(t.widths.size()); ++col)
        widths << QTextLength(QTextLength::FixedLength,
                              std::max(1.0, Px(t.widths[col]) - TableColumnExtra(tf, col, columns)));
    tf.setColumnWidthConstraints(widths);
    // The text of each cell, then the merges of equal neighbours.
    std::vector<std::vector<QString>> texts(rows, std::vector<QString>(columns));
    std::vector<std::vector<CellProps>> props(rows, std::vector<CellProps>(columns));
    for (int r = 0; r < rows; ++r) {
        const int modelRow = hasHeader ? r : r + 1; // row 0 is the header
        const QStringList given = modelRow == 0 ? t.header : t.body[modelRow - 1];
        for (int col = 0; col < columns; ++col) {
            props[r][col] = Resolved(t, modelRow, col + 1);
            texts[r][col] = props[r][col].text.value_or(given.value(col));
        }
    }
    const auto boldAt = [&](int r, int col) { return props[r][col].bold.value_or((hasHeader && r == 0) || m_bold); };
    // Narrowed as it is made, where it costs nothing, each column wide enough
    // for its widest word; the end of the report narrows what is still too
    // wide (tables of inserted rich text).
    {
        QFont plain = CharFormat().font(), bold = plain;
        plain.setBold(false);
        bold.setBold(true);
        const QFontMetricsF metrics[2] = {QFontMetricsF(plain, LayoutDevice()), QFontMetricsF(bold, LayoutDevice())};
        std::vector<double> words(static_cast<size_t>(columns), 0.0);
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < columns; ++col) {
                words[size_t(col)] =
                    std::max(words[size_t(col)], LeastTextWidth(texts[r][col], metrics[boldAt(r, col) ? 1 : 0]));
            }
        for (double &w : words)
            w += 2 * tf.cellPadding();
        FitColumnWidths(tf, ContentSize().width(), words);
    }
    QTextTable *table = c.insertTable(rows, columns, tf);
    std::vector<std::vector<bool>> hidden(rows, std::vector<bool>(columns, false));
    struct Span
    {
        int row, col, count;
    };
    std::vector<Span> spans;
    for (int col = 0; col < columns; ++col) {
        int r = hasHeader ? 1 : 0;
        while (r < rows) {
            int end = r + 1;
            if (props[r][col].merge.value_or(false) && !texts[r][col].isEmpty())
                while (end < rows && props[end][col].merge.value_or(false) && texts[end][col] == texts[r][col])
                    ++end;
            if (end - r > 1) {
                spans.push_back({r, col, end - r});
                for (int k = r + 1; k < end; ++k)
                    hidden[k][col] = true;
            }
            r = end;
        }
    }

    const double minHeight = Px(t.rowHeight);
    // The formats the cells share are made once a table: every new cell has
    // the same format of its own, and the texts and paragraphs differ only in
    // weight and alignment (a text colour of its own is set per cell).
    const QTextTableCellFormat newCell = table->cellAt(0, 0).format().toTableCellFormat();
    QTextTableCellFormat unfilledCell = newCell;
    unfilledCell.setVerticalAlignment(QTextCharFormat::AlignTop);
    QTextCharFormat weighted[2] = {CharFormat(), CharFormat()};
    weighted[0].setFontWeight(QFont::Normal);
    weighted[1].setFontWeight(QFont::Bold);
    std::vector<std::pair<Qt::Alignment, QTextBlockFormat>> paragraphs;
    const auto paragraph = [&](Qt::Alignment alignment) -> const QTextBlockFormat & {
        for (const auto &[a, bf] : paragraphs)
            if (a == alignment)
                return bf;
        QTextBlockFormat bf;
        bf.setAlignment(alignment);
        if (minHeight > 0)
            bf.setLineHeight(std::max(minHeight - 4, 1.0), QTextBlockFormat::MinimumHeight);
        paragraphs.emplace_back(alignment, bf);
        return paragraphs.back().second;
    };
    for (int r = 0; r < rows; ++r) {
        const bool header = hasHeader && r == 0;
        for (int col = 0; col < columns; ++col) {
            QTextTableCell cell = table->cellAt(r, col);
            const CellProps &p = props[r][col];
            const QColor fill = p.fill ? *p.fill : (header ? t.headerShade : QColor());
            if (fill.isValid()) {
                QTextTableCellFormat cf = newCell;
                cf.setBackground(fill);
                // Top: a row broken by a page end keeps its lines where the
                // layout put them, below the header repeated on the next
                // page; a centred cell would move them back over it.
                cf.setVerticalAlignment(QTextCharFormat::AlignTop);
                cell.setFormat(cf);
            } else {
                cell.setFormat(unfilledCell);
            }
            const bool bold = boldAt(r, col);
            QTextCursor cc = cell.firstCursorPosition();
            const bool centred = col < static_cast<int>(t.centred.size()) && t.centred[col];
            cc.setBlockFormat(
                paragraph(p.align ? AlignmentOf(*p.align) : (centred || header ? Qt::AlignHCenter : Qt::AlignLeft)));
            if (hidden[r][col])
                continue;
            if (p.colour && p.colour->isValid()) {
                QTextCharFormat text = weighted[bold ? 1 : 0];
                text.setForeground(*p.colour);
                cc.insertText(texts[r][col], text);
            } else {
                cc.insertText(texts[r][col], weighted[bold ? 1 : 0]);
            }
        }
    }
    for (const Span &s : spans)
        table->mergeCells(s.row, s.col, s.count, 1);
    c.endEditBlock();
    m_reuseBlock = true; // the empty paragraph after the table takes the next content
}

// ---------------------------------------------------------------- output

int ReportDocument::PageCount() const
{
    Layout();
    return std::max(1, m_doc->pageCount());
}

void ReportDocument::PaintPage(QPainter &painter, int page) const
{
    Layout();
    const QSizeF content = ContentSize();
    const double left = Px(m_margins[0]), top = Px(m_margins[1]);
    painter.save();
    painter.translate(left, top - page * content.height());
    const QRectF clip(0, page * content.height(), content.width(), content.height());
    painter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    // A line that begins where the page ends belongs to the next page: the
    // layout's own clip would still hand it to this page's text, hidden.
    context.clip = clip.adjusted(0, 0, 0, -0.01);
    context.palette.setColor(QPalette::Text, Qt::black);
    m_doc->documentLayout()->draw(&painter, context);
    // Rows lengthened to the page end end at their own height: the rest of
    // the page stays blank, the row closed by its rule.
    if (m_lengthenedFor != content) {
        m_lengthened = LengthenedRowEnds(*m_doc, content.height());
        m_lengthenedFor = content;
    }
    // The table's right rule may lie on the clip's edge: the blank parts are
    // painted over the page's margins too, inside the page's own height.
    painter.setClipRect(QRectF(-left, clip.top(), clip.width() + left + Px(m_margins[2]), clip.height()));
    for (const LengthenedRow &end : m_lengthened) {
        if (!end.blank.intersects(clip))
            continue;
        painter.fillRect(end.blank, Qt::white);
        painter.fillRect(end.rule, TableRuleColour());
    }
    painter.restore();

    if (m_title.isEmpty())
        return;
    // The title line sits in the top margin, its baseline a quarter inch above the printable area.
    painter.save();
    QFont font(m_titleFont);
    font.setPixelSize(std::max(1, qRound(m_titlePoints * kPixelsPerInch / 72.0)));
    painter.setFont(font);
    painter.setPen(m_titleColour);
    const QString text = QString(m_title).replace(QLatin1String("%d"), QString::number(page + 1));
    const QStringList parts = text.split(QLatin1Char('|'));
    const QRectF line(left, top - Px(720), content.width(), Px(360));
    const Qt::Alignment aligns[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < std::min<int>(3, static_cast<int>(parts.size())); ++i)
        painter.drawText(line, aligns[i] | Qt::AlignBottom, parts[i]);
    painter.restore();
}

bool ReportDocument::Paint(QPagedPaintDevice &device) const
{
    device.setPageLayout(QPageLayout(m_pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const double scale = device.logicalDpiX() / kPixelsPerInch;
    const int pages = PageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        painter.scale(scale, scale);
        PaintPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

WriteOutcome ReportDocument::WritePdf(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("%1 cannot be written: %2"), 14742).arg(path, file.errorString()));
    {
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Orvanta"));
        if (!Paint(writer))
            return WriteOutcome::Failed(GetMessageText(QStringLiteral("The report could not be drawn into %1."), 14743).arg(path));
    }
    if (!file.commit())
        return WriteOutcome::Failed(GetMessageText(QStringLiteral("%1 cannot be written: %2"), 14742).arg(path, file.errorString()));
    return WriteOutcome::Written();
}

QByteArray ReportDocument::Rtf() const
{
    if (m_started && !m_open)
        return m_exportRtf;
    Layout();
    return WriteRtf(*m_doc);
}
