#pragma once

#include "common/writeoutcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QTextFormat>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QTextCursor;

// The report page control: every printed report is built as one paged
// document here, shown in the print preview, printed, written as PDF and, while
// an export file is named, saved as RTF when the document ends.
//
// Order of use: settings, StartDoc(), content, EndDoc(). Content flows from top
// to bottom (paragraphs, rich text, pictures, tables); the document is laid out
// in pages of the printable area by its own pagination, and the page title
// line ("|" separating left, centre and right parts, "%d" the page number) is
// drawn above the printable area of every page. When the document ends, every
// table is narrowed to the printable width (its columns in proportion, the
// cells wrapping), a heading stays on the page of the first rows of its table,
// a small table moves whole with its heading and the lines right below it, and
// a row that a page end would cut starts the next page below the repeated
// header (a row taller than a page is cut).
//
// Units: positions, widths and margins in twips (1/1440 inch); font sizes in
// points. Colours are QColor (the RGB of the reports).
//
// The table style code, the two table switches, the page decoration code and
// cell setting 40 are kept as given; the tables have one house look (thin grid,
// shaded header row repeated on every page) whatever they say.

// Paragraph and cell alignment codes.
namespace ReportAlign {
constexpr int Right = 2;
constexpr int Left = 6;
constexpr int Centre = 7;
constexpr int RightToo = 8;
} // namespace ReportAlign

// Table cell settings (row 0 is the header; body rows and columns from 1).
namespace TableCellSetting {
constexpr int BodyRows = 1;   // number of body rows (no row, no column)
constexpr int RowHeight = 7;  // twips (no row, no column); 340 by default
constexpr int Text = 18;
constexpr int Align = 19;     // ReportAlign code
constexpr int FillColor = 20; // QColor, or 0 for no fill
constexpr int TextColor = 21; // QColor
constexpr int Bold = 25;      // bool
constexpr int Merge = 33;     // bool: merge with equal neighbouring cells of the column
constexpr int Style40 = 40;   // set to 0 just before EndTable; kept
} // namespace TableCellSetting

// Export format codes: both RTF; 4 is read back by the [NTOT] placeholder, 5
// opens in a word processor.
namespace ReportExportFormat {
constexpr int TableFile = 4;
constexpr int WordProcessor = 5;
} // namespace ReportExportFormat

// A table's body row that the layout lengthened to a page end so that the
// next row starts the next page (it has no other way to start a row there):
// `blank` runs from the row's own bottom (its lowest line and cell padding)
// to the page end, over the table and its outer rules; `rule` is the row's
// bottom rule at its own height, as thick as the rules between two rows,
// over the row's cells (pixels of 1/96 inch).
struct LengthenedRow
{
    QRectF blank, rule;
};

class ReportDocument
{
public:
    ReportDocument();
    ~ReportDocument();
    ReportDocument(const ReportDocument &) = delete;
    ReportDocument &operator=(const ReportDocument &) = delete;

    // ---- page and export settings (before StartDoc)
    void SetPageSize(const QPageSize &size);
    QPageSize PageSize() const { return m_pageSize; }
    // Margins in twips; 1440 each by default.
    void SetMargins(double left, double top, double right, double bottom);
    double LeftMargin() const { return m_margins[0]; }
    double TopMargin() const { return m_margins[1]; }
    double RightMargin() const { return m_margins[2]; }
    double BottomMargin() const { return m_margins[3]; }
    // Page width minus the left and right margins, twips.
    double PrintableWidth() const;
    // Preview zoom in per cent (reports set 100).
    void SetZoom(int percent) { m_zoom = percent; }
    int Zoom() const { return m_zoom; }
    // An empty name writes no file.
    void SetExportFile(const QString &path, int format = ReportExportFormat::WordProcessor);
    QString ExportFile() const { return m_exportFile; }
    // The file the ended document was written to; empty while it is open,
    // after a failed write or when no export file was named.
    QString WrittenFile() const { return m_writtenFile; }
    int ExportFormat() const { return m_exportFormat; }
    // The page title line and its own font (name, points, colour).
    void SetPageTitle(const QString &title) { m_title = title; }
    QString PageTitle() const { return m_title; }
    void SetTitleFont(const QString &name, double points, const QColor &colour = Qt::black);
    void SetPageDecoration(int code) { m_decoration = code; }
    int PageDecoration() const { return m_decoration; }
    void SetTableStyle(int code) { m_tableStyle = code; }
    void SetTableSwitches(bool first, bool second) { m_switches = {first, second}; }

    // ---- document
    // Starts a new document, discarding the previous one.
    void StartDoc();
    // Ends the document: lays out its pages and writes the export file (when
    // named) by writing a temporary file and renaming it over the old one.
    // Failed names the file when it could not be written; the document stays.
    WriteOutcome EndDoc();
    // Discards the document (the preview closes).
    void Discard();
    bool IsDocumentOpen() const { return m_open; }
    bool HasDocument() const { return m_started; }

    // ---- text settings for the paragraphs that follow
    void SetFontName(const QString &name) { m_font = name; }
    QString FontName() const { return m_font; }
    void SetFontSize(double points) { m_points = points; }
    double FontSize() const { return m_points; }
    void SetFontBold(bool on) { m_bold = on; }
    void SetFontItalic(bool on) { m_italic = on; }
    void SetTextColor(const QColor &colour) { m_colour = colour; }
    void SetTextAlign(int code) { m_align = code; }
    int TextAlign() const { return m_align; }
    // Left indent of the paragraphs that follow, twips.
    void SetIndentLeft(double twips) { m_indent = twips; }
    double IndentLeft() const { return m_indent; }

    // ---- content
    // One paragraph; "" gives an empty line.
    void Paragraph(const QString &text);
    // RTF laid out at the current place with its own fonts, indents, tables and pictures.
    void RichText(QByteArrayView rtf);
    // The same for a document assembled elsewhere (a filled report text).
    void RichText(const QTextDocument &document);
    // A picture at the current place (left margin plus the indent), at
    // `sizeTwips` or, when empty, its own size. The flow moves below it.
    void Picture(const QImage &image, QSizeF sizeTwips = {});
    // Starts the next content on a new page.
    void NewPage();
    // The current vertical position on the page, twips from the page's top
    // edge. Setting it further down leaves that much space; the flow never
    // moves back up (a smaller value changes nothing).
    double CurrentY() const;
    void SetCurrentY(double twips);

    // ---- tables: StartTable, AddTable, TableCell settings, EndTable
    void StartTable();
    // `columnFormat`: one entry a column joined by "|", an optional "^"
    // (centred) and the width in twips (decimal point or comma). `header`:
    // the header texts joined by "|" (empty: no header row). `body`: rows
    // joined by ";", cells by "|" ("" for none: set the count with setting 1).
    void AddTable(const QString &columnFormat, const QString &header, const QString &body,
                  const QColor &headerShade = QColor());
    void TableCell(int setting, const QVariant &value);                   // BodyRows, RowHeight, Style40
    void TableCell(int setting, int row, const QVariant &value);          // the whole row
    void TableCell(int setting, int row, int column, const QVariant &value);
    void EndTable();

    // ---- output
    const QTextDocument &TextDocument() const { return *m_doc; }
    int PageCount() const;
    // Paints every page on `device` (a printer, a PDF writer), one page a sheet
    // of this document's size. False when the device cannot be painted on.
    bool Paint(QPagedPaintDevice &device) const;
    // Paints page `page` (0-based) with `painter` set to 1/96-inch units at the
    // page's top left corner.
    void PaintPage(QPainter &painter, int page) const;
    // The document as PDF.
    WriteOutcome WritePdf(const QString &path) const;
    // The document as RTF (what EndDoc exports: the pages' own breaks left out).
    QByteArray Rtf() const;

private:
    struct CellProps
    {
        std::optional<QString> text;
        std::optional<int> align;
        std::optional<QColor> fill, colour;
        std::optional<bool> bold, merge;
    };
    struct Table
    {
        std::vector<double> widths; // twips
        std::vector<bool> centred;
        QStringList header;
        std::vector<QStringList> body;
        QColor headerShade;
        double rowHeight = 340;
        QHash<quint64, CellProps> cells; // (row << 32 | column); column 0 = whole row
    };

    QTextCursor AppendBlock();
    // The last paragraph is the empty one a table leaves right below it.
    bool FollowsTable() const;
    QTextCharFormat CharFormat() const;
    QTextBlockFormat BlockFormat() const;
    void Layout() const;
    // EndDoc: fits the tables to the printable width; then keeps headings,
    // small tables and rows from being cut by page ends.
    void FitTables();
    void SettlePages();
    QSizeF ContentSize() const; // 1/96 inch
    CellProps &Cell(int row, int column);
    static CellProps Resolved(const Table &table, int row, int column);
    QSizeF PageTwips() const;

    std::unique_ptr<QTextDocument> m_doc;
    QPageSize m_pageSize{QPageSize::A4};
    double m_margins[4] = {1440, 1440, 1440, 1440};
    int m_zoom = 100;
    QString m_exportFile;
    QString m_writtenFile;
    int m_exportFormat = ReportExportFormat::WordProcessor;
    QString m_title;
    QString m_titleFont = QStringLiteral("Tahoma");
    double m_titlePoints = 8;
    QColor m_titleColour = Qt::black;
    int m_decoration = 0;
    int m_tableStyle = 0;
    std::pair<bool, bool> m_switches{false, false};

    bool m_open = false;
    bool m_started = false;
    QByteArray m_exportRtf; // the ended document as RTF
    bool m_reuseBlock = true; // the last block is empty and takes the next content
    QString m_font = QStringLiteral("Tahoma");
    double m_points = 10;
    bool m_bold = false, m_italic = false;
    QColor m_colour = Qt::black;
    int m_align = ReportAlign::Left;
    double m_indent = 0;
    std::optional<Table> m_table;
    quint64 m_pictures = 0;
    // The blank ends of rows lengthened to a page end, for pages of the size
    // they were found for (1/96 inch).
    mutable std::vector<LengthenedRow> m_lengthened;
    mutable QSizeF m_lengthenedFor;
};
