#pragma once

// A report's PDF read back as words with their boxes (pdftotext -bbox), grouped
// into lines, and the page faults a printed report must not show.

#include "documenttables.h"
#include "testfolder.h"

#include "reports/reportdocument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

struct PdfWord
{
    int page; // from 0
    QRectF box; // points, from the page's top left corner
    QString text;
};

struct PdfLine
{
    int page;
    double top, bottom, left;
    QString text; // the words from left to right, joined by blanks
};

struct PdfPages
{
    std::vector<QSizeF> sizes; // points
    std::vector<PdfWord> words;
    std::vector<PdfLine> lines; // page by page, top to bottom

    int PageCount() const { return int(sizes.size()); }
    std::vector<PdfLine> LinesOf(int page) const
    {
        std::vector<PdfLine> out;
        for (const PdfLine &l : lines)
            if (l.page == page)
                out.push_back(l);
        return out;
    }
};

inline PdfPages ReadPdfPages(const QString &pdf)
{
    PdfPages out;
    const QString html = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression token(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            out.sizes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
            continue;
        }
        const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
        QString text = m.captured(7);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.words.push_back({int(out.sizes.size()) - 1, QRectF(topLeft, bottomRight), text});
    }
    // Lines: words of a page whose vertical middles lie within half a word's height.
    for (int page = 0; page < out.PageCount(); ++page) {
        std::vector<PdfWord> words;
        for (const PdfWord &w : out.words)
            if (w.page == page)
                words.push_back(w);
        std::sort(words.begin(), words.end(),
                  [](const PdfWord &a, const PdfWord &b) { return a.box.center().y() < b.box.center().y(); });
        std::vector<std::vector<PdfWord>> groups;
        for (const PdfWord &w : words) {
            if (!groups.empty()) {
                const PdfWord &first = groups.back().front();
                if (std::abs(w.box.center().y() - first.box.center().y()) < first.box.height() / 2) {
                    groups.back().push_back(w);
                    continue;
                }
            }
            groups.push_back({w});
        }
        for (std::vector<PdfWord> &g : groups) {
            std::sort(g.begin(), g.end(), [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
            PdfLine line{page, g.front().box.top(), g.front().box.bottom(), g.front().box.left(), QString()};
            QStringList texts;
            for (const PdfWord &w : g) {
                line.top = std::min(line.top, w.box.top());
                line.bottom = std::max(line.bottom, w.box.bottom());
                texts << w.text;
            }
            line.text = texts.join(QLatin1Char(' '));
            out.lines.push_back(line);
        }
    }
    return out;
}

// What a report's pages must not show, one text per fault:
// - a word beyond the margins (`marginPoints`: left, top, right, bottom; the
//   page title line above the top margin is allowed);
// - a line matching `heading` as the last line of a page that has another page
//   after it (a heading torn from the table below it);
// - a line matching `trailer` as the first line below the page title (a line
//   torn from the table above it);
// - below a repeated table header at the top of a page (the lines matching
//   `header`), a first line that does not match `rowStart` (the rest of a cut
//   row);
// - a line of a page printed again above the top margin of the next page
//   (hidden by the clip, but in the text of the page).
// An empty expression checks nothing.
struct PageRules
{
    double margins[4] = {72, 72, 72, 72};
    QRegularExpression heading, trailer, header, rowStart;
};

inline QStringList PageLayoutFaults(const PdfPages &pdf, const PageRules &rules)
{
    QStringList faults;
    const double slack = 1.0;
    for (const PdfWord &w : pdf.words) {
        const QSizeF page = pdf.sizes.at(size_t(w.page));
        if (w.box.left() < rules.margins[0] - slack || w.box.right() > page.width() - rules.margins[2] + slack
            || w.box.bottom() > page.height() - rules.margins[3] + slack)
            faults << QStringLiteral("page %1: \"%2\" beyond the margins at x %3 to %4, y to %5")
                          .arg(w.page + 1)
                          .arg(w.text)
                          .arg(w.box.left())
                          .arg(w.box.right())
                          .arg(w.box.bottom());
    }
    const auto valid = [](const QRegularExpression &e) { return !e.pattern().isEmpty(); };
    for (int page = 1; page < pdf.PageCount(); ++page) {
        QStringList before; // the lines of the page before, its title line aside
        for (const PdfLine &l : pdf.LinesOf(page - 1))
            if (l.top >= rules.margins[1] - slack)
                before << l.text;
        for (const PdfLine &l : pdf.LinesOf(page))
            if (l.top < rules.margins[1] - slack && before.contains(l.text))
                faults << QStringLiteral("page %1: \"%2\" of the page before again above the top margin, y %3")
                              .arg(page + 1)
                              .arg(l.text)
                              .arg(l.top);
    }
    for (int page = 0; page < pdf.PageCount(); ++page) {
        std::vector<PdfLine> lines;
        for (const PdfLine &l : pdf.LinesOf(page))
            if (l.top >= rules.margins[1] - slack) // below the page title
                lines.push_back(l);
        if (lines.empty())
            continue;
        if (valid(rules.heading) && page + 1 < pdf.PageCount() && rules.heading.match(lines.back().text).hasMatch())
            faults << QStringLiteral("page %1 ends with the heading \"%2\"").arg(page + 1).arg(lines.back().text);
        if (page == 0)
            continue;
        if (valid(rules.trailer) && rules.trailer.match(lines.front().text).hasMatch())
            faults << QStringLiteral("page %1 begins with \"%2\"").arg(page + 1).arg(lines.front().text);
        if (valid(rules.header) && valid(rules.rowStart) && rules.header.match(lines.front().text).hasMatch()) {
            size_t first = 1;
            while (first < lines.size() && rules.header.match(lines[first].text).hasMatch())
                ++first;
            if (first < lines.size() && !rules.rowStart.match(lines[first].text).hasMatch())
                faults << QStringLiteral("page %1 begins with a cut row \"%2\"").arg(page + 1).arg(lines[first].text);
        }
    }
    return faults;
}

// The words of the table cells of `doc` that `pages` (its PDF) does not show
// whole: a word broken inside its cell shows as two pieces on two lines.
inline QStringList SplitCellWords(const QTextDocument &doc, const PdfPages &pages)
{
    QStringList shown;
    for (const PdfWord &w : pages.words)
        shown << w.text;
    shown.removeDuplicates();
    std::sort(shown.begin(), shown.end());
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{2028}\\x{2029}\\x{fffc}]+"));
    QStringList split;
    for (QTextTable *t : DocumentTables(doc))
        for (int r = 0; r < t->rows(); ++r)
            for (int c = 0; c < t->columns(); ++c)
                for (const QString &word : TableCellText(t, r, c).split(blanks, Qt::SkipEmptyParts))
                    if (!std::binary_search(shown.begin(), shown.end(), word) && !split.contains(word))
                        split << word;
    return split;
}

// The pages of the PDF `pdf` as pictures of `dpi` dots per inch (pdftoppm).
inline std::vector<QImage> PdfPageImages(const QString &pdf, int dpi = 72)
{
    const QString folder = QFileInfo(pdf).absolutePath() + QStringLiteral("/pages-") + QFileInfo(pdf).baseName();
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    ToolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, folder + QStringLiteral("/p")});
    std::vector<QImage> pages;
    QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("p-*.png")}, QDir::Files, QDir::Name))
        pages.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return pages;
}

// The runs of pixels of `colour` down column `x` of `image`: top and height.
inline std::vector<std::pair<int, int>> ColourRuns(const QImage &image, int x, QRgb colour, int tolerance = 40)
{
    std::vector<std::pair<int, int>> runs;
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour))
                   + std::abs(qBlue(p) - qBlue(colour))
               <= tolerance;
    };
    int start = -1;
    for (int y = 0; y <= image.height(); ++y) {
        const bool in = y < image.height() && near(image.pixel(x, y));
        if (in && start < 0)
            start = y;
        if (!in && start >= 0) {
            runs.emplace_back(start, y - start);
            start = -1;
        }
    }
    return runs;
}

// The pages of `pdf` (read as `pages`) from `firstPage` on (from 0), the
// last aside, that show anything below their last line of text, from
// `rowPoints` under it down to the bottom margin: a row drawn taller down to
// the page end, or the rules of an empty band under the last row. Pages that
// end in a picture have no place here. One text per page.
inline QStringList PageEndFaults(const QString &pdf, const PdfPages &pages, const PageRules &rules,
                                 int firstPage = 0, double rowPoints = 10)
{
    QStringList faults;
    const std::vector<QImage> images = PdfPageImages(pdf, 72); // a pixel a point
    if (int(images.size()) != pages.PageCount())
        return {QStringLiteral("%1 page pictures of %2 pages").arg(images.size()).arg(pages.PageCount())};
    for (int page = firstPage; page + 1 < pages.PageCount(); ++page) {
        double lowest = 0;
        for (const PdfLine &l : pages.LinesOf(page))
            lowest = std::max(lowest, l.bottom);
        const QImage &image = images[size_t(page)];
        const int to = int(image.height() - rules.margins[3]);
        int drawn = -1;
        for (int y = int(std::ceil(lowest + rowPoints)); y < to && drawn < 0; ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) < 235 || qGreen(p) < 235 || qBlue(p) < 235) {
                    drawn = y;
                    break;
                }
            }
        if (drawn >= 0)
            faults << QStringLiteral("page %1: drawn at y %2 below its last line (%3), down to the page end")
                          .arg(page + 1)
                          .arg(drawn)
                          .arg(lowest);
    }
    return faults;
}

// The PDF that PrintedPages writes for `name`.
inline QString PrintedPdf(const QString &name)
{
    return TestScratchFolder(name) + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

// The pages of `doc` as its PDF shows them; the PDF is written as `name`.pdf
// in a scratch folder of that name.
inline PdfPages PrintedPages(const ReportDocument &doc, const QString &name)
{
    const QString pdf = PrintedPdf(name);
    EXPECT_TRUE(doc.WritePdf(pdf).IsWritten());
    return ReadPdfPages(pdf);
}

// One failure naming every page fault of `pages`, none when there is none.
inline void ExpectNoPageFaults(const PdfPages &pages, const PageRules &rules)
{
    const QStringList faults = PageLayoutFaults(pages, rules);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}
